#pragma once
// The label printer of continuous-tape labels: chosen once per run by name, label lengths
// in tenths of a millimetre, and single DataMatrix labels (one code with an optional text
// line, as many copies as the print dialog asks, stacked on one tape).
//
//   LabelPrinter printer(device, catalog);
//   printer.moduleMm = GetParamFloat(25);
//   printer.extraLength = DruckInfoEtikettAdd;
//   bool printed = printer.Print2DCode(code, text);
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vorak {

class LabelDevice;
class TextMeasurer;

// The installed printers; select changes the printer of the device the catalog serves.
class PrinterCatalog {
public:
    virtual ~PrinterCatalog() = default;
    virtual QStringList printers() const = 0;
    virtual QString current() const = 0;
    virtual bool select(const QString& name) = 0;
};

// Label printers by the beginning of their name, in this order.
QStringList LabelPrinterPrefixes();  // "Brother QL", "Brother PT", "QL-", "PT-"
// The first installed printer of the most preferred prefix (case-sensitive); empty: none.
QString PreferredLabelPrinter(const QStringList& printers);

// The extra label length entered in millimetres ("1,5" or "1.5") as tenths, clamped to
// 0..100; nullopt for a text that is not a number. FormatExtraLabelLength is the "0.0"
// form of tenths for the edit field.
std::optional<int> ParseExtraLabelLength(const QString& text);
QString FormatExtraLabelLength(int tenths);

class LabelPrinter {
public:
    LabelPrinter(LabelDevice& device, PrinterCatalog& catalog);

    // Aborts a running job; the first call of the run selects the preferred label printer.
    void SelectLabelPrinter();
    // The label length of a height in vertical pixels, in tenths of a millimetre (rounded
    // up, plus extraLength; one more when it equals a die-cut size of the current tape);
    // sets portrait orientation.
    int SetPaperLength(int pixels);
    // Prints code as DataMatrix with text under it; true when printed. A cancelled print
    // dialog puts the code (4 px per module) on the clipboard instead.
    bool Print2DCode(const QString& code, const QString& text);

    int dialogTag = 0;        // the print dialog's Tag: 1 once the label printer was chosen
    double moduleMm = 0;      // param 25; below 0.254 the module size is automatic
    int extraLength = 1;      // DruckInfoEtikettAdd, tenths of a millimetre
    QString fontFamily = QStringLiteral("DejaVu Sans");
    const TextMeasurer* measurer = nullptr;  // default: the device's font metrics
    std::function<bool(LabelDevice&)> printDialog;       // default: the dialog seam
    std::function<void(const QImage&)> toClipboard;     // default: the application clipboard

    // The font of the text line: 14 pt shrunk one pixel at a time while wider than width
    // and above 4 pt.
    QFont FitTextFont(const QString& text, double width) const;

private:
    LabelDevice& device_;
    PrinterCatalog& catalog_;
};

}  // namespace vorak
