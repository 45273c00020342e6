/*
 * Prints one DataMatrix code with an optional text line as a strip of stacked copies, whose length
 * is worked out before the job starts. Print2DCode drives the rest: it selects the printer, draws
 * the code once to learn its module count, shows the dialog, fits module and font to the printable
 * width, sets the paper length and then draws. Page sizes are read after the dialog, because the
 * dialog receives the device and may change it. dialogTag carries the printer choice from one call
 * to the next.
 */
#include "labels/labelprinter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cmath>
#include <memory>

#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "labels/datamatrix.h"
#include "labels/labeldevice.h"

namespace vorak {

QStringList LabelPrinterPrefixes() {
    return {QStringLiteral("Brother QL"), QStringLiteral("Brother PT"), QStringLiteral("QL-"), QStringLiteral("PT-")};
}

QString PreferredLabelPrinter(const QStringList& printers) {
    for (const QString& prefix : LabelPrinterPrefixes())
        for (const QString& p : printers)
            if (p.startsWith(prefix, Qt::CaseSensitive)) return p;
    return {};
}

std::optional<int> ParseExtraLabelLength(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double mm = t.toDouble(&ok);
    if (!ok || !std::isfinite(mm)) return std::nullopt;
    return int(std::clamp<long>(std::lround(mm * 10), 0, 100));
}

QString FormatExtraLabelLength(int tenths) { return FormatFloat(QStringLiteral("0.0"), tenths / 10.0); }

LabelPrinter::LabelPrinter(LabelDevice& device, PrinterCatalog& catalog) : device_(device), catalog_(catalog) {}

void LabelPrinter::SelectLabelPrinter() {
    // The abort comes before the dialogTag test, so a running job is dropped on later calls too,
    // not just on the one that selects.
    if (device_.printing()) device_.abort();
    if (dialogTag >= 1) return;
    dialogTag = 1;
    const QString name = PreferredLabelPrinter(catalog_.printers());
    if (!name.isEmpty()) catalog_.select(name);
}

// At 254 dpi (10 pixels per mm) 330 pixels give 330 tenths, and extraLength 1 makes it 331.
int LabelPrinter::SetPaperLength(int pixels) {
    // a whole number of tenths, the rounding error of the division aside
    int tenths = int(std::ceil(pixels * 10.0 / device_.pixelsPerMmY() - 1e-9)) + extraLength;
    const QString paper = device_.paperName();
    bool tapeWidth = false;
    if (pixels > 0 && paper.mid(2, 2) == QLatin1String("mm")) {
        bool ok = false;
        const int width = paper.left(2).toInt(&ok);
        // toInt alone would also take a sign or a blank, such as "+9", so both characters must be
        // digits.
        tapeWidth = ok && width > 0 && paper[0].isDigit() && paper[1].isDigit();
    }
    if (tapeWidth) {
        const QString prefix = paper.left(4) + QStringLiteral(" x ");
        for (const QString& offered : device_.paperNames()) {
            if (!offered.startsWith(prefix)) continue;
            bool ok = false;
            const int length = offered.mid(7, 2).toInt(&ok);
            // With the paper "62mm x 29mm" the prefix is the 7 characters "62mm x ", the length 29
            // is read at position 7, and a label of 290 tenths becomes 291. Three-digit lengths
            // fail the "mm" test at position 9 and are passed over. After one step tenths is no
            // multiple of ten, so no second offer can match.
            if (ok && length >= 10 && offered.mid(9, 2) == QLatin1String("mm") && length * 10 == tenths) ++tenths;
        }
    }
    device_.setPortrait();
    device_.setLabelLength(tenths);
    return tenths;
}

QFont LabelPrinter::FitTextFont(const QString& text, double width) const {
    std::unique_ptr<FontTextMeasurer> own;
    const TextMeasurer* m = measurer;
    if (!m) m = (own = std::make_unique<FontTextMeasurer>(device_.paintDevice())).get();
    const int dpi = device_.resolutionY();
    QFont font(fontFamily);
    int height = int(std::lround(14.0 * dpi / 72.0));
    font.setPixelSize(height);
    // At 300 dpi the font starts at 58 pixels and stops at 18 at the latest, where 18 * 72 / 300 =
    // 4.32 rounds to 4. A long text can therefore still be wider than width on return.
    while (m->textWidth(font, text) > width && std::lround(height * 72.0 / dpi) > 4 && height > 1) {
        --height;
        font.setPixelSize(height);
    }
    return font;
}

bool LabelPrinter::Print2DCode(const QString& code, const QString& text) {
    if (code.isEmpty()) return false;
    SelectLabelPrinter();
    QImage bitmap(100, 100, QImage::Format_RGB32);
    QString error;
    // This drawing just tests the code and yields n; the printed bitmap is drawn again once the
    // module size is known.
    const int n = DrawDatamatrix(bitmap, code, &error);
    if (n <= 0) {
        WriteLog(QStringLiteral("E: DataMatrix: ") + error, 0, clLogError);
        return false;
    }
    device_.setPortrait();
    const bool ok = printDialog ? printDialog(device_) : Dialogs::instance().printDialog(device_);
    if (!ok) {
        QImage small((n + 2) * 4, (n + 2) * 4, QImage::Format_RGB32);
        DrawDatamatrix(small, code);
        if (toClipboard)
            toClipboard(small);
        else if (qGuiApp)
            QGuiApplication::clipboard()->setImage(small);
        return false;
    }
    const int copies = std::max(1, device_.copies());
    // The copies are drawn one below the other in a single job, so the device must print that job
    // once. The count has to be read before it is reset here.
    device_.setCopies(1);
    // A provisional length, which also sets portrait, before the rectangles are read; the real one
    // follows when the content has been measured.
    SetPaperLength(10);

    const double ppmmX = device_.pixelsPerMmX();
    const double ppmmY = device_.pixelsPerMmY();
    const QRect paper = device_.paperRect();
    const QRect printable = device_.printableRect();

    int module = DatamatrixModule(ppmmX, moduleMm);
    // The symbol takes n + 2 modules across. With n = 18 and 200 printable pixels fit is 10, so a
    // wished module of 12 shrinks to 10 and side becomes 200.
    const int fit = printable.width() / (n + 2);
    if (fit < module) module = fit;
    if (module < 1) {
        WriteLog(QStringLiteral("E: DataMatrix: the label is too narrow for the code"), 0, clLogError);
        return false;
    }
    const int side = (n + 2) * module;

    std::unique_ptr<FontTextMeasurer> own;
    const TextMeasurer* m = measurer;
    if (!m) m = (own = std::make_unique<FontTextMeasurer>(device_.paintDevice())).get();
    QFont font;
    double textHeight = 0;
    if (!text.isEmpty()) {
        font = FitTextFont(text, printable.width());
        textHeight = m->lineHeight(font) + 0.5 * ppmmY;
    }

    // Unprintable edges, then the copies, then 2 mm between copies. For example, edges of 30, side
    // 120, module 10, no text, 2 copies and 10 pixels per mm give 30 + 140 * 2 + 20 = 330 pixels.
    // The steps of y in the drawing loop must add up to the same height per copy, or the last copy
    // runs off the label.
    const double lengthPx = (paper.y() + paper.height() - printable.y() - printable.height()) + (printable.y() - paper.y()) +
                            (side + 2.0 * module + textHeight) * copies + 2.0 * ppmmY * (copies - 1);
    const int tenths = SetPaperLength(int(std::ceil(lengthPx)));
    WriteLog(QStringLiteral("Printer: %1  DPI X %2  Y %3  PaperLen %4 mm")
                 .arg(device_.printerName())
                 .arg(device_.resolutionX())
                 .arg(device_.resolutionY())
                 .arg(FormatFloat(QStringLiteral("0.#"), tenths / 10.0)),
             0);

    bitmap = QImage(side, side, QImage::Format_RGB32);
    DrawDatamatrix(bitmap, code);
    try {
        // A failed begin or end is thrown so that the one handler below aborts the job and logs
        // the reason.
        if (!device_.begin()) throw Exception(QStringLiteral("the print job cannot start on ") + device_.printerName());
        QPainter& p = device_.painter();
        double y = module;
        for (int copy = 0; copy < copies; ++copy) {
            p.drawImage(QRect((printable.width() - side) / 2, int(std::lround(y)), side, side), bitmap);
            y += side + module;
            if (!text.isEmpty()) {
                p.setFont(font);
                p.setPen(Qt::black);
                double x = (printable.width() - m->textWidth(font, text)) / 2;
                // A text that fills the width, or is wider, starts at the left edge instead of at
                // a negative x.
                if (x < 2) x = 0;
                p.drawText(QRectF(x, y, printable.width() - x, m->lineHeight(font)), Qt::AlignLeft | Qt::AlignTop, text);
                y += textHeight;
            }
            y += module + 2.0 * ppmmY;
        }
        if (!device_.end()) throw Exception(QStringLiteral("the print job did not end"));
    } catch (const std::exception& e) {
        device_.abort();
        WriteLog(QStringLiteral("E: Print2DCode: ") + ExceptionMessage(e), 0, clLogError);
        return false;
    }
    return true;
}

}  // namespace vorak
