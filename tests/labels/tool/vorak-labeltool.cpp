// Renders labels through the program's own code, for looking at them and for decoders:
//   vorak-labeltool 2d --text VORAK-TEST [--dpi 300] [--caption TEXT] --out dm.png
//   vorak-labeltool 1d --kind CODE128 --text 000123 [--module 3] [--height 80] --out c.png
//   vorak-labeltool sheet --db demo.sq3 --box "Box 4" [--fach "A3 X:2 Y:5"] --settings '<ParEtikett>'
//                   [--dpi 300[x600]] --out sheet.png|sheet.pdf
// 2d writes the code alone as a square PNG (the module size a 2D label gets at that
// resolution); with --label, or to a file ending ".pdf", the whole tape label is printed.
#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

#include <cmath>

#include "foundation/uErrMessages.h"

#include "labels/barcodeencoder.h"
#include "labels/datamatrix.h"
#include "labels/labeldevice.h"
#include "database/connection.h"
#include "labels/labelprinter.h"
#include "labels/labelsheetrun.h"
#include "parts/kiste.h"

using namespace vorak;

namespace {

// Reads the command line in main and follows one of three paths: sheet loads a box from an SQLite
// database and prints it through a LabelSheetRun, 1d encodes and saves a bar code, and 2d saves a
// bare code or prints a tape label through LabelPrinter. Both printing paths pick a PDF or an
// image device by the ending of the output file and answer the print dialog with a callback that
// accepts at once, so no user is needed. Errors found on the way go through fail, whose 1 becomes
// the exit code. NoPrinters is the empty catalog that LabelPrinter is built with.
class NoPrinters : public PrinterCatalog {
public:
    QStringList printers() const override { return {}; }
    QString current() const override { return {}; }
    bool select(const QString&) override { return false; }
};

// Returns the exit code as well as printing, so a caller can report and leave in one statement.
int fail(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return 1;
}

// The label sheet of a box on an A4 page without margins, as the dialog prints it.
int sheet(const QCommandLineParser& p) {
    const QString out = p.value(QStringLiteral("out"));
    // "300x600" splits into 300 across and 600 down; "300" has one part, which then serves both
    // directions. Text that is no number turns into 0 and is refused by the range check below.
    const QStringList dpi = p.value(QStringLiteral("dpi")).split(QLatin1Char('x'));
    const int dpiX = dpi.value(0).toInt();
    const int dpiY = dpi.size() > 1 ? dpi[1].toInt() : dpiX;
    if (dpiX < 72 || dpiX > 2400 || dpiY < 72 || dpiY > 2400) return fail(QStringLiteral("dpi out of range"));
    // Declared outside the try block so that it outlives the run, which gets only a pointer to it.
    TZConnection conn;
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetDatabase(p.value(QStringLiteral("db")));
    try {
        conn.Connect();
        LabelSheetSettings s;
        // The loop doesn't stop at a match, so of several boxes with the same name the last one
        // read is used.
        for (const auto& [id, name] : ReadLabelBoxes(conn))
            if (name == p.value(QStringLiteral("box"))) {
                s.kisteId = id;
                s.kisteName = name;
            }
        // An id of 0 or less is read as "no box matched".
        if (s.kisteId <= 0) return fail(QStringLiteral("no box with stock places named ") + p.value(QStringLiteral("box")));
        ReadParEtikett(p.value(QStringLiteral("settings")), s);
        if (p.isSet(QStringLiteral("fach"))) {
            for (const KisteFach& f : ReadFachList(conn, s.kisteId)) {
                // A null column goes in as an empty QVariant, so BuildFachText1 can tell a missing
                // coordinate from a stored one.
                auto v = [](bool isNull, const QVariant& value) { return isNull ? QVariant() : value; };
                // Compartments are compared by their finished text, not by their fields, so the
                // argument must match it character for character, blanks included.
                if (BuildFachText1(v(f.LagerNrNull, f.LagerNr), v(f.LagerPosXNull, f.LagerPosX), v(f.LagerPosYNull, f.LagerPosY),
                                   v(f.LagerPosZNull, f.LagerPosZ)) == p.value(QStringLiteral("fach"))) {
                    s.fachChosen = true;
                    s.fach = f;
                }
            }
            if (!s.fachChosen) return fail(QStringLiteral("no compartment ") + p.value(QStringLiteral("fach")));
        }
        const LabelPaper a4{QStringLiteral("A4"), QSizeF(210, 297), dpiX, dpiY, {}};
        std::unique_ptr<LabelDevice> device;
        if (out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            device = std::make_unique<PdfLabelDevice>(out, a4);
        else
            device = std::make_unique<ImageLabelDevice>(out, a4);
        // Measures on the output's own paint device, so that text widths belong to the resolution
        // printed at; the device must therefore exist first.
        FontTextMeasurer measurer(device->paintDevice());
        // Messages of the run go to stderr, which leaves stdout to the one result line at the end.
        LabelSheetRun run(s, *device, measurer, [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
        run.conn = &conn;
        run.printDialog = [](LabelDevice&) { return true; };
        const LabelSheetResult r = run.Run();
        if (!r.printed()) return fail(QStringLiteral("nothing printed"));
        std::printf("%d labels on %d pages\n", r.labels, r.pages);
    } catch (const std::exception& e) {
        // Exceptions from connecting, reading or printing end here as a message and exit code 1
        // instead of ending the program abnormally.
        return fail(ExceptionMessage(e));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to happen before the QGuiApplication is constructed, because that is when Qt chooses its
    // platform plugin. A platform set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser p;
    p.addPositionalArgument(QStringLiteral("mode"), QStringLiteral("2d or 1d"));
    p.addOption({QStringLiteral("text"), QStringLiteral("text to encode"), QStringLiteral("text")});
    p.addOption({QStringLiteral("caption"), QStringLiteral("text line under a 2D code"), QStringLiteral("text")});
    p.addOption({QStringLiteral("kind"), QStringLiteral("I2OF5, CODE128, EAN13, CODE39"), QStringLiteral("kind"), QStringLiteral("CODE128")});
    p.addOption({QStringLiteral("dpi"), QStringLiteral("resolution"), QStringLiteral("dpi"), QStringLiteral("300")});
    p.addOption({QStringLiteral("module"), QStringLiteral("pixels per module (1d)"), QStringLiteral("px"), QStringLiteral("3")});
    p.addOption({QStringLiteral("height"), QStringLiteral("bar height in pixels (1d)"), QStringLiteral("px"), QStringLiteral("80")});
    p.addOption({QStringLiteral("label"), QStringLiteral("print the whole 2D label")});
    p.addOption({QStringLiteral("out"), QStringLiteral("output file"), QStringLiteral("file")});
    p.addOption({QStringLiteral("db"), QStringLiteral("SQLite database (sheet)"), QStringLiteral("file")});
    p.addOption({QStringLiteral("box"), QStringLiteral("box name (sheet)"), QStringLiteral("name")});
    p.addOption({QStringLiteral("fach"), QStringLiteral("compartment as the dialog lists it (sheet)"), QStringLiteral("text")});
    p.addOption({QStringLiteral("settings"), QStringLiteral("stored label settings (sheet)"), QStringLiteral("text")});
    // Ends the program itself with a message when it meets an unknown option, so the code below
    // sees only options declared above.
    p.process(app);
    const QStringList args = p.positionalArguments();
    const QString out = p.value(QStringLiteral("out"));
    // Handled before the general check because a sheet takes its content from the database and has
    // no --text, which that check demands.
    if (args.size() == 1 && args[0] == QLatin1String("sheet")) {
        if (out.isEmpty() || !p.isSet(QStringLiteral("db")) || !p.isSet(QStringLiteral("box")) || !p.isSet(QStringLiteral("settings")))
            return fail(QStringLiteral("usage: vorak-labeltool sheet --db FILE --box NAME --settings TEXT [--dpi X[xY]] --out FILE"));
        return sheet(p);
    }
    if (args.size() != 1 || out.isEmpty() || p.value(QStringLiteral("text")).isEmpty())
        return fail(QStringLiteral("usage: vorak-labeltool 2d|1d --text TEXT --out FILE"));
    const QString text = p.value(QStringLiteral("text"));

    if (args[0] == QLatin1String("1d")) {
        const QString k = p.value(QStringLiteral("kind")).toUpper();
        BarcodeKind kind = BarcodeKind::Code128;
        // CODE128 matches none of the three assignments and keeps the value set above; the last
        // branch only refuses unknown names.
        if (k == QLatin1String("I2OF5")) kind = BarcodeKind::Interleaved2of5;
        else if (k == QLatin1String("EAN13")) kind = BarcodeKind::Ean13;
        else if (k == QLatin1String("CODE39")) kind = BarcodeKind::Code39;
        else if (k != QLatin1String("CODE128")) return fail(QStringLiteral("unknown kind ") + k);
        const BarcodeSymbol s = EncodeBarcode(kind, text);
        if (!s.ok()) return fail(s.error);
        if (!RenderLinear(s, p.value(QStringLiteral("module")).toInt(), p.value(QStringLiteral("height")).toInt()).save(out))
            return fail(QStringLiteral("cannot write ") + out);
        return 0;
    }
    if (args[0] != QLatin1String("2d")) return fail(QStringLiteral("unknown mode ") + args[0]);

    // Only a single number works here: "300x600" converts to 0 and is refused as out of range.
    const int dpi = p.value(QStringLiteral("dpi")).toInt();
    if (dpi < 72 || dpi > 2400) return fail(QStringLiteral("dpi out of range"));
    const bool pdf = out.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    if (!pdf && !p.isSet(QStringLiteral("label"))) {
        QString error;
        QImage probe(100, 100, QImage::Format_RGB32);
        // Drawn once on a scratch image just for the return value, the number of modules per side,
        // from which the size of the real image follows. Zero or less means the text could not be
        // drawn.
        const int m = DrawDatamatrix(probe, text, &error);
        if (m <= 0) return fail(error);
        // Pixels per module for about 0.495 mm, but at least 6: 300 dpi gives 5.85, rounded to 6;
        // 600 dpi gives 11.69, so 12; 203 dpi gives 4 and is raised to 6.
        const int module = std::max(6, int(std::lround(dpi / 25.4 * 0.495)));
        // Two modules are added to each dimension: with 12 modules of 6 pixels the image is 14 * 6
        // = 84 pixels square.
        QImage code((m + 2) * module, (m + 2) * module, QImage::Format_RGB32);
        DrawDatamatrix(code, text);
        if (!code.save(out)) return fail(QStringLiteral("cannot write ") + out);
        return 0;
    }
    const LabelPaper tape{QStringLiteral("62mm x 100m"), QSizeF(62, 100), dpi, dpi, {}};
    std::unique_ptr<LabelDevice> device;
    if (pdf)
        device = std::make_unique<PdfLabelDevice>(out, tape);
    else
        device = std::make_unique<ImageLabelDevice>(out, tape);
    NoPrinters catalog;
    LabelPrinter printer(*device, catalog);
    printer.printDialog = [](LabelDevice&) { return true; };
    if (!printer.Print2DCode(text, p.value(QStringLiteral("caption")))) return fail(QStringLiteral("nothing printed"));
    return 0;
}
