// The label printer: choice by name, label lengths, and single DataMatrix labels on the
// recording, PDF and image devices.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "foundation/uErrMessages.h"
#include "labels/barcodeencoder.h"
#include "labels/labeldevice.h"
#include "labels/labelprinter.h"
#include "testutil.h"
#include "../labels_testdb.h"

using namespace vorak;

namespace {

// Runs a LabelPrinter against a device that records, writes a PDF or paints an image, with a
// FakeCatalog for the installed printers and a printDialog callback answering for the user.
// Print2DCode encodes the text, asks the dialog, sets the tape length and draws all copies in one
// job; the tests then look at the recorded operations, the lengths, the log or the finished file.
// The environment is registered while statics are initialised, before the tests run, and
// GoogleTest owns and deletes it.
const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new test::QuietLog);

class FakeCatalog : public PrinterCatalog {
public:
    explicit FakeCatalog(QStringList names, QString current = {}) : names_(std::move(names)), current_(std::move(current)) {}
    QStringList printers() const override { return names_; }
    QString current() const override { return current_; }
    // Takes any name, installed or not, and never fails, so current() simply shows the last choice
    // made.
    bool select(const QString& name) override {
        current_ = name;
        return true;
    }

private:
    QStringList names_;
    QString current_;
};

// The hook points into this object, so the destructor has to replace it. It sets an empty hook and
// does not bring back an earlier one, so a Logged inside the life of another would leave the outer
// one deaf.
struct Logged {
    Logged() { SetLogHook([this](const QString& m, int, TColor) { lines << m; }); }
    ~Logged() { SetLogHook([](const QString&, int, TColor) {}); }
    QStringList lines;
};

// 50 digits are 25 codewords: a DataMatrix of 22 x 22 modules.
const QString kCode22 = QStringLiteral("01234567890123456789012345678901234567890123456789");

// Keeps the drawing order, so that images[i] is copy i.
std::vector<LabelOp> opsOf(const RecordingLabelDevice& d, LabelOp::Kind kind) {
    std::vector<LabelOp> out;
    for (const LabelOp& op : d.ops)
        if (op.kind == kind) out.push_back(op);
    return out;
}

TEST(LabelPrinter, ChoosesByPrefixOrderOncePerRun) {
    // QL names win over PT names wherever they stand in the installed list, with or without
    // "Brother" in front.
    struct Case {
        QStringList installed;
        QString chosen;
    } const cases[] = {
        {{QStringLiteral("HP"), QStringLiteral("Brother PT-P700"), QStringLiteral("Brother QL-820NWB")}, QStringLiteral("Brother QL-820NWB")},
        {{QStringLiteral("PT-9700"), QStringLiteral("QL-700")}, QStringLiteral("QL-700")},
        {{QStringLiteral("QL-700")}, QStringLiteral("QL-700")},
        {{QStringLiteral("brother ql-500"), QStringLiteral("HP")}, QStringLiteral("HP")},  // case-sensitive: stays
    };
    for (const Case& c : cases) {
        RecordingLabelDevice device;
        // Starts on HP, so a run that finds no label printer can be seen to leave the choice
        // alone.
        FakeCatalog catalog(c.installed, QStringLiteral("HP"));
        LabelPrinter printer(device, catalog);
        printer.SelectLabelPrinter();
        EXPECT_EQ(catalog.current(), c.chosen) << c.installed.join(QLatin1Char(',')).toStdString();
        // Set after the first call even when no name matched, as in the last case.
        EXPECT_EQ(printer.dialogTag, 1);
        // the user picks another printer in the dialog; the next print keeps it
        catalog.select(QStringLiteral("HP"));
        printer.SelectLabelPrinter();
        EXPECT_EQ(catalog.current(), QStringLiteral("HP"));
    }
}

TEST(LabelPrinter, SelectingAbortsARunningJob) {
    RecordingLabelDevice device;
    FakeCatalog catalog({});
    LabelPrinter printer(device, catalog);
    // The job is opened on the device directly, so that the printer finds one running that it did
    // not start.
    ASSERT_TRUE(device.begin());
    printer.SelectLabelPrinter();
    EXPECT_FALSE(device.printing());
    ASSERT_FALSE(device.ops.empty());
    EXPECT_EQ(device.ops.back().kind, LabelOp::Abort);
}

TEST(LabelPrinter, ALengthEqualToADieCutSizeOfTheTapeGrowsByOneTenth) {
    RecordingLabelDevice device(254, 254);  // 10 pixels per millimetre
    FakeCatalog catalog({});
    LabelPrinter printer(device, catalog);
    // One tenth of a millimetre is added to every length asked for, before the comparison with the
    // die-cut sizes.
    printer.extraLength = 1;
    device.setPaperNames(QStringLiteral("62mm x 100m"), {QStringLiteral("62mm x 100m"), QStringLiteral("62mm x 29mm")});
    EXPECT_EQ(printer.SetPaperLength(289), 291);  // 289 + 1 = 29.0 mm: a die-cut size
    EXPECT_EQ(printer.SetPaperLength(291), 292);
    EXPECT_EQ(printer.SetPaperLength(1), 2);      // rounded up
    // With A4 chosen, the 62mm x 29mm in the list is not a size of the current tape, so 290 stays
    // as it is.
    device.setPaperNames(QStringLiteral("A4"), {QStringLiteral("62mm x 29mm")});
    EXPECT_EQ(printer.SetPaperLength(289), 290);
    EXPECT_EQ(device.labelLengths.back(), 290);
    EXPECT_TRUE(device.portrait());
}

TEST(LabelPrinter, AutomaticModuleAt300DpiStacksTheCopiesOnOneTape) {
    // The log line expected below has "43.8 mm" with a point, which must not depend on the
    // system's locale.
    test::ScopedDecimalSeparator point(QLatin1Char('.'));
    ASSERT_EQ(EncodeBarcode(BarcodeKind::DataMatrix, kCode22).width, 22);
    RecordingLabelDevice device(300, 300);
    FakeCatalog catalog({});
    LabelPrinter printer(device, catalog);
    int asked = 0;
    printer.printDialog = [&](LabelDevice& d) {
        ++asked;
        // The copies chosen in the dialog are drawn one below the other on a single label; the
        // device is then set back to 1, or it would print the whole strip three times.
        d.setCopies(3);
        return true;
    };
    Logged log;
    ASSERT_TRUE(printer.Print2DCode(kCode22, {}));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(device.copies(), 1);
    const auto images = opsOf(device, LabelOp::Image);
    ASSERT_EQ(images.size(), 3u);
    const int width = device.printableRect().width();
    const double twoMm = 2 * 300 / 25.4;
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 22 modules and one quiet module on each side make 24, times 6 px.
        EXPECT_EQ(images[i].rect.size(), QSizeF(144, 144));  // 6 px per module, one module of quiet zone
        EXPECT_EQ(images[i].rect.x(), (width - 144) / 2);
        // Copies follow each other every 179.6 px: 144 for the code, 6 above, 6 below and 23.6 for
        // the 2 mm between them.
        EXPECT_NEAR(images[i].rect.y(), 6 + i * (144 + 6 + 6 + twoMm), 1.0);
    }
    // 3 x (144 + 12) + 2 x 2 mm = 515.2 px = 43.7 mm, rounded up, plus the extra tenth
    EXPECT_EQ(device.labelLengths.back(), 438);
    EXPECT_EQ(log.lines.filter(QStringLiteral("Printer: ")),
              QStringList{QStringLiteral("Printer: Recorder  DPI X 300  Y 300  PaperLen 43.8 mm")});
    EXPECT_EQ(device.ops.back().kind, LabelOp::End);
}

TEST(LabelPrinter, TheTextLineShrinksToTheTapeAndIsCentred) {
    RecordingLabelDevice device(300, 300);
    FakeCatalog catalog({});
    LabelPrinter printer(device, catalog);
    FixedTextMeasurer fixed(300);
    // The printer keeps only a pointer, so the measurer has to live until printing is done.
    printer.measurer = &fixed;
    const int width = device.printableRect().width();
    // 14 x 300 / 72 = 58.3 px, taken as 58.
    EXPECT_EQ(printer.FitTextFont(QStringLiteral("VORAK"), width).pixelSize(), 58);            // 14 pt
    EXPECT_EQ(printer.FitTextFont(QString(100, QLatin1Char('x')), width).pixelSize(), 18);    // stops at 4 pt
    printer.printDialog = [](LabelDevice&) { return true; };
    ASSERT_TRUE(printer.Print2DCode(QStringLiteral("VORAK-TEST"), QStringLiteral("VORAK")));
    const auto texts = opsOf(device, LabelOp::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, QStringLiteral("VORAK"));
    EXPECT_EQ(texts[0].font.pixelSize(), 58);
    // The fixed measurer counts 0.6 of the font size per character: five letters are 174 px wide.
    EXPECT_NEAR(texts[0].pos.x(), (width - 5 * 0.6 * 58) / 2, 0.5);
    const auto images = opsOf(device, LabelOp::Image);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_GT(texts[0].pos.y(), images[0].rect.bottom());
}

TEST(LabelPrinter, CancelPutsTheCodeOnTheClipboardAndAnEmptyCodeDoesNothing) {
    RecordingLabelDevice device(300, 300);
    FakeCatalog catalog({});
    LabelPrinter printer(device, catalog);
    int asked = 0;
    printer.printDialog = [&](LabelDevice&) { ++asked; return false; };
    QImage clip;
    printer.toClipboard = [&](const QImage& img) { clip = img; };
    EXPECT_FALSE(printer.Print2DCode(kCode22, QStringLiteral("text")));
    // 24 modules with the quiet zone, at 4 px each: 96 x 96 px whatever the device's resolution.
    EXPECT_EQ(clip.size(), QSize(24 * 4, 24 * 4));
    // Pixel 2, 2 lies in the quiet zone, which covers the first 4 px, so it must be white and not
    // transparent or black.
    EXPECT_EQ(clip.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(device.jobs, 0);

    // Emptied so that the check at the end can tell whether the second call put anything there.
    clip = {};
    EXPECT_FALSE(printer.Print2DCode({}, QStringLiteral("text")));
    // Still 1: an empty code returns before the dialog is shown.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(clip.isNull());
}

TEST(LabelPrinter, TextZintRefusesIsLoggedAndNothingPrinted) {
    RecordingLabelDevice device;
    FakeCatalog catalog({});
    LabelPrinter printer(device, catalog);
    bool asked = false;
    // The assignment is meant: it notes the call and accepts the dialog in one go.
    printer.printDialog = [&](LabelDevice&) { return asked = true; };
    Logged log;
    // A DataMatrix holds at most 3116 digits, so 4000 cannot be encoded. This comes out before the
    // user is asked anything.
    EXPECT_FALSE(printer.Print2DCode(QString(4000, QLatin1Char('9')), {}));
    EXPECT_FALSE(asked);
    ASSERT_EQ(log.lines.filter(QStringLiteral("E: DataMatrix: ")).size(), 1);
}

TEST(LabelDevice, PdfPagesTakeTheLabelLength) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("label.pdf"));
    {
        PdfLabelDevice device(file, {QStringLiteral("62mm x 100m"), QSizeF(62, 100), 300, 300, {}});
        FakeCatalog catalog({});
        LabelPrinter printer(device, catalog);
        printer.printDialog = [](LabelDevice&) { return true; };
        ASSERT_TRUE(printer.Print2DCode(QStringLiteral("VORAK-TEST"), QStringLiteral("VORAK-TEST")));
    }
    // The block above has destroyed the device, so nothing is still writing to the file when it is
    // read.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pdf = f.readAll();
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    const auto match = box.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(match.hasMatch());
    // A MediaBox is given in points, 72 to the inch: 62 mm are 175.7.
    EXPECT_NEAR(match.captured(1).toDouble(), 62 / 25.4 * 72, 0.5);
    // 40 mm are 113.4 points, the 100 mm of the paper would be 283.5.
    EXPECT_LT(match.captured(2).toDouble(), 40 / 25.4 * 72);  // the tape, not the 100 mm paper
}

TEST(LabelDevice, ImagePagesDecodeAsTheCode) {
    if (QStandardPaths::findExecutable(QStringLiteral("dmtxread")).isEmpty()) GTEST_SKIP() << "dmtxread missing (dmtx-utils)";
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("label.png"));
    ImageLabelDevice device(file, {{}, QSizeF(62, 100), 300, 300, QMarginsF(3, 3, 3, 3)});
    FakeCatalog catalog({});
    LabelPrinter printer(device, catalog);
    printer.printDialog = [](LabelDevice& d) {
        d.setCopies(2);
        return true;
    };
    ASSERT_TRUE(printer.Print2DCode(QStringLiteral("VORAK-TEST"), {}));
    // Two copies, yet one file: they share a page just as they share the tape.
    ASSERT_EQ(device.files(), QStringList{file});
    const QImage page(file);
    EXPECT_EQ(page.width(), device.paperRect().width());
    EXPECT_LT(page.height(), device.paperRect().width());  // two small codes: shorter than wide
    QProcess p;
    // -N1 stops after the first code found. Without it the second copy could be read as well and
    // the output would hold the text twice.
    p.start(QStringLiteral("dmtxread"), {QStringLiteral("-N1"), file});
    p.waitForFinished(30000);
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("VORAK-TEST"));
}

}  // namespace
