#pragma once
// Information labels: a user template of one record ("$BEZEICHNUNG$\n$B$\n$~B20$$A$")
// expanded over the record's fields into styled lines, a 1D barcode, pictures and a 2D code,
// then laid out on a continuous-tape label of the computed length.
//
//   InfoLabelSources src;                        // row view, linked records, clock, settings
//   InfoLabel label = ExpandInfoLabel(tpl, src);
//   InfoLabelLayout lay = LayoutInfoLabel(label, measurer, dpiX, dpiY, printableWidth);
//   DrawInfoLabel(device.painter(), label, lay, copies);
//
// The expansion scans the template once from the left: a value put in is never expanded
// again. Linked records are read by table name only when the name is one of the schema's
// tables, and by integer key.
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "labels/barcodeencoder.h"

namespace vorak {

class TextMeasurer;

// A record's field text by name (looked up case-insensitively); nullopt: no such field.
using InfoRowView = std::function<std::optional<QString>(const QString& field)>;

struct InfoLabelSources {
    InfoRowView row;
    // The tables of the schema (any case); only these are read as linked records.
    QStringList tables;
    // The record of table (lower case, as in the schema list) with key id; an empty view: none.
    std::function<InfoRowView(const QString& table, qint64 id)> linked;
    // BAUTEIL.TREE_TYP_ID: the type path of a type id.
    std::function<QString(qint64 id)> typePath;
    QDateTime now;
    int barWidthSetting = 1;  // param 10, already clamped
    // The box label settings (kiste.ParEtikett) of a box id; empty: none.
    std::function<QString(qint64 boxId)> boxSettings;
};

// "26C14": two-digit year, month as one hex digit, two-digit day.
QString InfoDateCode(const QDate& d);

// The 1D code of "$B$": kind from the box settings or automatic, bar width in mm.
struct InfoBarcode {
    bool present = false;
    BarcodeKind kind = BarcodeKind::Code128B;
    QString text;
    double moduleMm = 0.25;
};
// codeKind: 0 automatic, 1 I2of5, 2 Code 128, 3 EAN-13, 4 Code 39, others none;
// widthIndex 0..4 → 0.125, 0.25, 0.5, 1, 2 mm, others 0.25 mm.
InfoBarcode ChooseInfoBarcode(const QString& code, int codeKind, int widthIndex);
// Items 6 (kind) and 8 (width) of box label settings, when more than four items are left
// after the format items; false: the settings do not say.
bool InfoBoxCodeSettings(const QString& parEtikett, int* codeKind, int* widthIndex);

struct InfoLine {
    enum Kind { Text, Barcode, Picture } kind = Text;
    QString text;
    Qt::Alignment align = Qt::AlignHCenter;
    bool bold = false, italic = false, underline = false, strike = false;
    int size = 14;
    qint64 pictureId = 0;  // Picture: the foto row; 0 = the record's Foto_ID
    bool logo = false;
    QImage image;          // Picture: filled by the caller; null = the line is dropped
};

struct InfoLabel {
    std::vector<InfoLine> lines;
    InfoBarcode barcode;
    bool code2D = false;       // "$B2D$" or "$B2D+$"
    bool code2DFixed = false;  // "$B2D+$": with the fixed elements
    bool empty() const { return lines.empty() && !code2D; }
};

// The line texts between the template and its lines: "\\" → "\", "\n", "\r", "¶" and real
// line ends split lines.
QStringList SplitInfoTemplate(const QString& text);
// Replaces the placeholders of one line (fields, dates, linked records, "$$").
QString ExpandInfoPlaceholders(const QString& line, const InfoLabelSources& src, InfoLabel* label = nullptr);
// The whole template: "$ID$", VInfo2 appended by the caller, placeholders, styles, barcode,
// pictures; trimmed, empty lines dropped.
InfoLabel ExpandInfoLabel(const QString& tpl, const InfoLabelSources& src);
// Takes "$~…$" markers out of text into the line's style.
void ApplyInfoLineStyle(InfoLine& line);

// The fitted label in device pixels.
struct InfoLabelLayout {
    struct Item {
        int top = 0;      // from the top of one copy
        int height = 0;
        QFont font;       // Text
        int textWidth = 0;  // Text: its width in the font
        int ascent = 0;     // Text: from the line's top to its baseline
        int module = 0;   // Barcode: px per module
        QSize imageSize;  // Picture
    };
    std::vector<Item> items;  // one per line
    BarcodeSymbol barcode;    // the "$B$" symbol, encoded once
    int side2D = 0, module2D = 0;
    int height = 0;           // of one copy
};
InfoLabelLayout LayoutInfoLabel(const InfoLabel& label, const TextMeasurer& m, int dpiX, int dpiY, int printableWidth,
                                const BarcodeSymbol* code2D, const QString& fontFamily = QStringLiteral("DejaVu Sans"),
                                double moduleMm2D = 0);
// Draws copies of the label one below the other, 2 mm apart, in the printable rectangle's
// coordinates; the 2D symbol (when given) under the lines.
void DrawInfoLabel(QPainter& p, const InfoLabel& label, const InfoLabelLayout& lay, int printableWidth, int dpiY,
                   int copies, const BarcodeSymbol* code2D);
// The tape length in pixels for copies: 2 mm between copies, plus the unprintable margins.
int InfoLabelLengthPixels(const InfoLabelLayout& lay, int copies, int dpiY, int margins);

}  // namespace vorak
