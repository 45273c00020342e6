#pragma once
// One label of the label sheet: its lines (code line, storage-place header, part lines with
// their details), fitting them into the cell by font size, merging and splitting, and
// drawing them with a 1D barcode or a DataMatrix as the first line. Geometry in device
// pixels of the printer.
//
//   LabelBuilder b(settings, geometry, measurer, &conn);
//   b.SetupLabelBarcode();                      // once per run
//   LabelLines lines = b.BuildLabelLines(rows); // the rows of one label
//   b.DrawLabel(painter, lines, left, top);     // fitted and clipped to its cell
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "labels/barcodeencoder.h"
#include "labels/labelsheet.h"

class QPainter;

namespace vorak {

class TextMeasurer;
class TZConnection;

// One row of the print query.
struct LabelRow {
    qint64 ID = 0;  // part
    QVariant LagerNr, LagerPosX, LagerPosY, LagerPosZ;
    QString Bez, LBez, CBez, ABez;
    qint64 LID = 0;  // variant
    qint64 KID = 0;  // stock row
};

// The run's sizes: the label in mm, the resolution in pixels per mm, the cell (LW x LH) and
// the widest text line TW in pixels.
struct LabelGeometry {
    double W = 0, H = 0;
    double dpmmX = 0, dpmmY = 0;
    int LW = 0, LH = 0, TW = 0;
};
LabelGeometry MakeLabelGeometry(double W, double H, int dpiX, int dpiY);

inline constexpr int kLabelMinFontSize = 5;  // FMinFontSize

struct LabelLines {
    QStringList lines;
    std::vector<bool> unsplittable;
    bool codeLine = false;  // lines[0] is "~" + code + "~"
    int codeSide = 0;       // the DataMatrix side in pixels; 0 without a 2D code
};

// The ISO/IEC 15434 message (format 06) of a stock row: "I" + variant when there is no stock
// row, "1I" + stock row, "2I" + box; empty without any of them.
QString Label2DText(qint64 vid, qint64 kid, qint64 kiid);

// The EAN-13 text to encode for a label code: padded with "0" to 12 digits (zint adds the
// check digit) or cut to 13. A 13-digit text whose last digit is not its check digit gives
// an empty text and the log line "W: EAN13 check digit wrong: <code>".
QString Ean13LabelText(const QString& code);

class LabelBuilder {
public:
    LabelBuilder(const LabelSheetSettings& settings, const LabelGeometry& geometry, const TextMeasurer& measurer,
                 TZConnection* conn);

    double moduleMm = 0;                         // param 25 "2DCodePixelSize"
    std::function<void(const QString&)> memLog;  // every completed line, when shown

    // The 1D drawer of the run: kind and narrow bar width.
    void SetupLabelBarcode();
    int Modul() const { return modul_; }
    // The code of the label whose first row is given; for 2D also the symbol side.
    QString GetLabelCode(const LabelRow& first, int* side = nullptr) const;
    LabelLines BuildLabelLines(const std::vector<const LabelRow*>& rows) const;

    struct Fit {
        int fontSize = 0;
        int lineSlots = 0;       // n: lines plus the code's extra lines
        int lineHeight = 0;  // at fontSize
    };
    // Lowers the font, merges and splits lines (in place) so the label fits its height.
    Fit FitLabel(LabelLines& l) const;
    // Fits and draws the label into the cell at (left, top); nothing leaves the cell.
    void DrawLabel(QPainter& p, LabelLines l, int left, int top) const;

private:
    QFont font(int size) const;
    int width(const QString& text, int size) const;
    int lineHeight(int size) const;
    bool anyHeaderField() const;
    int side2D(const QString& text) const;
    void drawLinear(QPainter& p, const QString& code, int left, int top, int& U, int lh, int size) const;
    int shrinkAndCut(QString& text, int size) const;

    const LabelSheetSettings& s_;
    LabelGeometry g_;
    const TextMeasurer& m_;
    TZConnection* conn_;
    BarcodeKind kind_ = BarcodeKind::Code128B;
    int modul_ = 1;
};

}  // namespace vorak
