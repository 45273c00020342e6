// "Scanner Analyse" offscreen: what a scanner typing into the window leaves in the event log,
// the hex dump and the memo; the pause toggle; the test codes' pictures; the 1D print.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "labels/barcodeencoder.h"
#include "labels/forms/fScaner.h"
#include "labels/labeldevice.h"
#include "labels/labelprinter.h"
#include "foundation/KvUtilK.h"
#include "ui/forms/components.h"
#include "ui/gridlayout.h"

using namespace vorak;

namespace {

// Feeds the scanner window with synthetic key events and checks what its lists, memo, clipboard
// and printer receive. A scan is sent to the event log list and is logged at once, while the raw
// dump and the memo are filled later by a timer step, which most tests here call directly to avoid
// waiting. The print tests hand the window a recording device and a printer with a one-entry
// catalog before they press the print button. The pictures are judged only by whether they are
// blank.
class OnePrinter : public PrinterCatalog {
public:
    QStringList printers() const override { return {QStringLiteral("Recorder")}; }
    QString current() const override { return QStringLiteral("Recorder"); }
    bool select(const QString&) override { return true; }
};

QStringList items(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

// Every pixel of the picture is white.
bool blank(const QLabel* img) {
    const QImage i = img->pixmap().toImage();
    // A label without a picture counts as blank too, so a code that was never set and one left
    // white give the same answer.
    if (i.isNull()) return true;
    for (int y = 0; y < i.height(); ++y)
        for (int x = 0; x < i.width(); ++x)
            if (i.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
}

// Opens a fresh window for each test, so recorded data and the pause toggle do not carry over.
class ScannerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        w_ = std::make_unique<TfrmScaner>(nullptr);
        w_->show();
        // Handles the events queued by show() before a test looks at sizes or pictures.
        QCoreApplication::processEvents();
    }
    template <class T>
    T* part(const char* name) {
        // The result is null unless both the object name and the widget type match.
        return w_->findChild<T*>(QLatin1String(name));
    }
    // Types text as a keyboard scanner does: one key press per character, into the focused list.
    void scan(const QString& text) {
        // Events go straight to the list, so the test does not depend on the window really having
        // the keyboard focus.
        QWidget* target = part<QListWidget>("logKey");
        for (QChar c : text) {
            // ASCII letters and digits get the code of their upper-case key, 'a' giving 65; other
            // characters get 0 and are known by their text alone. sendEvent delivers at once, so
            // the log can be read as soon as scan() returns.
            const int key = c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode()) : 0;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    }
    // Saves a picture of the window when VORAK_SHOTS names a directory; without the variable it
    // does nothing.
    void shot(const char* name) {
        if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty())
            w_->grab().save(shots + QStringLiteral("/scanner-") + QLatin1String(name) + QStringLiteral(".png"));
    }
    std::unique_ptr<TfrmScaner> w_;
};

}  // namespace

TEST_F(ScannerWindow, LayoutAndTestCodes) {
    EXPECT_EQ(w_->windowTitle(), QStringLiteral("Scanner Analyse"));
    EXPECT_EQ(w_->size(), QSize(1150, 542));
    EXPECT_EQ(w_->property("HelpContext").toInt(), 590);
    auto* pg = part<TPageControl>("pgMain");
    ASSERT_EQ(pg->count(), 3);
    EXPECT_EQ((QStringList{pg->tabText(0), pg->tabText(1), pg->tabText(2)}),
              (QStringList{QStringLiteral("2D"), QStringLiteral("2D-Sonderzeichen"), QStringLiteral("1D")}));
    EXPECT_TRUE(part<TSpeedButton>("spConnect")->Down());
    EXPECT_EQ(part<QLabel>("lbKey")->text(), QStringLiteral("Key Events (KeyDown/KresPress):"));
    // The label shows the control characters of the test code as visible signs: RS as ₪, GS as ↔
    // and EOT as ‡. The raw string is compared further down.
    EXPECT_EQ(part<QLabel>("lbCode")->text(), QString::fromUtf8("[)>₪06↔PVorak↔1PVorak12345↔1VVorak₪‡"));
    // The shown code follows the selected tab, so the same label must now hold the 1D digits.
    pg->setCurrentIndex(2);
    EXPECT_EQ(part<QLabel>("lbCode")->text(), QStringLiteral("12345678"));
    EXPECT_TRUE(ScanerCode2DSonder().contains(QChar(0x2126)));
    // The literal is split after the escapes because a hexadecimal escape goes on through
    // following hex digits; "\x1e06" in one piece would be a single escape.
    EXPECT_EQ(ScanerCode2D().toUtf8(), QByteArray("[)>\x1e" "06\x1dPVorak\x1d" "1PVorak12345\x1d" "1VVorak\x1e\x04"));
    // the pictures: both DataMatrix codes and the 1D code drawn
    EXPECT_FALSE(blank(part<QLabel>("img2D")));
    EXPECT_FALSE(blank(part<QLabel>("img2DSonder")));
    EXPECT_FALSE(blank(part<QLabel>("img1D")));
    pg->setCurrentIndex(0);
    shot("codes");
}

TEST_F(ScannerWindow, ScannedSeparatorsAreNamedInTheLogAndShownAsSignsInTheMemo) {
    // Six characters, one of them the separator RS, so six key-down and six key-press lines are
    // expected below.
    scan(QStringLiteral("[)>\x1e" "06"));
    const QStringList log = items(part<QListWidget>("logKey"));
    // A key-press line gives the character, or the bracketed name of a control character, then its
    // byte in hexadecimal and decimal.
    EXPECT_TRUE(log.contains(QStringLiteral("KP: [RS]  1E 30"))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("KP: [  5B 91")));
    EXPECT_EQ(log.filter(QStringLiteral("KD: ")).size(), 6);
    EXPECT_EQ(log.filter(QStringLiteral("KP: ")).size(), 6);
    EXPECT_TRUE(part<QPlainTextEdit>("memVorak")->toPlainText().isEmpty()) << "shown 100 ms after the last character";
    // The memo is filled by a timer, which needs a running event loop. This macro keeps processing
    // events until the text matches, with two seconds as the upper limit.
    QTRY_COMPARE_WITH_TIMEOUT(part<QPlainTextEdit>("memVorak")->toPlainText(), QString::fromUtf8("[)>₪06"), 2000);
    // The hex part is padded to 48 columns, room for 16 bytes of two digits and a blank, so the
    // text column stays aligned. Control characters appear there as a middle dot.
    EXPECT_EQ(items(part<QListWidget>("lstRaw")),
              QStringList{QStringLiteral("5B 29 3E 1E 30 36").leftJustified(48) + QString::fromUtf8(" [)>·06")});
    shot("recorded");
}

TEST_F(ScannerWindow, MultiByteCharacterIsOneLineWithAllItsBytes) {
    scan(QString::fromUtf8("ä\r"));
    const QStringList kp = items(part<QListWidget>("logKey")).filter(QStringLiteral("KP: "));
    // The two UTF-8 bytes of ä, C3 and A4, belong to one key press and so share one line, each in
    // hexadecimal and decimal.
    EXPECT_EQ(kp, (QStringList{QString::fromUtf8("KP: ä  C3 195 A4 164"), QStringLiteral("KP: [CR]  0D 13")}));
    // Runs the timer's step by hand, so the dump and the memo are filled without waiting.
    w_->tmrShowTimer();
    // The dump shows bytes one by one, so ä turns into the two signs Ã¤. The memo decodes them
    // together and shows ä again, with the carriage return as ¶.
    EXPECT_EQ(items(part<QListWidget>("lstRaw")),
              QStringList{QStringLiteral("C3 A4 0D ").leftJustified(48) + QLatin1Char(' ') + QString::fromUtf8("Ã¤·")});
    EXPECT_EQ(part<QPlainTextEdit>("memVorak")->toPlainText(), QString::fromUtf8("ä¶"));
}

// Checks the line format without a window: key in hexadecimal and decimal, its name padded to 12
// characters, then the set of shift keys. Key 300 shows that a code of three hex digits still fits
// the columns.
TEST(ScannerLines, KeyDownLine) {
    struct Case {
        int key;
        quint32 shift;
        const char* line;
    } const cases[] = {
        {13, 0, "KD: 0D 13   VK_RETURN    []"},
        {16, ShiftBit(ssShift), "KD: 10 16   VK_SHIFT     [ssShift]"},
        {65, ShiftBit(ssShift) | ShiftBit(ssCtrl), "KD: 41 65   VK_A         [ssShift,ssCtrl]"},
        {300, 0, "KD: 12C 300  ____________ []"},
    };
    for (const Case& c : cases) {
        QString want = QString::fromLatin1(c.line);
        // The name for key 300 is taken from KeyCodeToName. The VK_ lines enter this branch too,
        // but they hold no run of twelve underscores and stay as they are.
        if (want.contains(QLatin1Char('_'))) want.replace(QStringLiteral("____________"), KeyCodeToName(300).leftJustified(12));
        EXPECT_EQ(ScanerKeyDownLine(c.key, c.shift), want) << c.key;
    }
}

TEST_F(ScannerWindow, NothingIsRecordedWhileTheToggleIsUpAndClearEmptiesAll) {
    auto* connect = part<TSpeedButton>("spConnect");
    // Something must be recorded and shown first, or the emptiness after the clear button would
    // prove nothing.
    scan(QStringLiteral("1"));
    w_->tmrShowTimer();
    ASSERT_FALSE(items(part<QListWidget>("logKey")).isEmpty());
    QTest::mouseClick(part<TSpeedButton>("spClear"), Qt::LeftButton);
    EXPECT_TRUE(items(part<QListWidget>("logKey")).isEmpty());
    EXPECT_TRUE(items(part<QListWidget>("lstRaw")).isEmpty());
    EXPECT_TRUE(part<QPlainTextEdit>("memVorak")->toPlainText().isEmpty());
    EXPECT_TRUE(w_->Data().isEmpty());

    // The toggle starts pressed, so one click releases it and pauses the recording. The scan that
    // follows must reach neither the log nor the data buffer.
    QTest::mouseClick(connect, Qt::LeftButton);
    ASSERT_FALSE(connect->Down());
    scan(QStringLiteral("12345678\r"));
    EXPECT_TRUE(items(part<QListWidget>("logKey")).isEmpty());
    EXPECT_TRUE(w_->Data().isEmpty());
}

TEST_F(ScannerWindow, WithoutADataMatrixTheTwoDImagesStayBlank) {
    // A window of its own is needed: the one from SetUp has already been shown with its pictures
    // drawn.
    TfrmScaner w(nullptr);
    // Set before show(), so it is in place when the pictures are built. Returning 0 reports that
    // there is no DataMatrix; the 1D picture does not depend on it and is still drawn.
    w.buildDatamatrix = [](QImage&, const QString&) { return 0; };
    w.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(blank(w.findChild<QLabel*>(QStringLiteral("img2D"))));
    EXPECT_TRUE(blank(w.findChild<QLabel*>(QStringLiteral("img2DSonder"))));
    EXPECT_FALSE(blank(w.findChild<QLabel*>(QStringLiteral("img1D"))));
}

TEST_F(ScannerWindow, OneDPrintShrinksTheModuleToThePage) {
    struct Case {
        int printableWidth;
        int module;  // pixels per module at 300 dpi
    } const cases[] = {
        {2000, 6},  // 0.5 mm fits
        {60, 1},    // narrower than the code at any module: 1 px
    };
    // Width of the code in modules. The expected image width is this count times the pixels per
    // module, so the test does not fix the length of the code itself.
    const int modules = EncodeBarcode(BarcodeKind::Interleaved2of5, ScanerCode1D()).width;
    for (const Case& c : cases) {
        RecordingLabelDevice device(300, 300);
        // The printable area is 10 px in from the left and right edges and 100 px shorter than the
        // paper; those 100 px enter the label length checked below.
        device.setPaper(QRect(0, 0, c.printableWidth + 20, 4000), QRect(10, 30, c.printableWidth, 3900));
        OnePrinter catalog;
        LabelPrinter printer(device, catalog);
        // Keeps a configured extra length out of the expected value.
        printer.extraLength = 0;
        printer.printDialog = [](LabelDevice&) { return true; };
        // Device and printer live for this pass alone, so both pointers must be set anew before
        // the click.
        w_->device = &device;
        w_->printer = &printer;
        part<TPageControl>("pgMain")->setCurrentIndex(2);
        QStringList logged;
        SetLogHook([&](const QString& m, int, TColor) { logged << m; });
        QTest::mouseClick(part<TSpeedButton>("spPrint"), Qt::LeftButton);
        // The hook refers to the local list, so it is removed before that list goes out of scope.
        SetLogHook({});
        const auto image = std::find_if(device.ops.begin(), device.ops.end(), [](const LabelOp& op) { return op.kind == LabelOp::Image; });
        ASSERT_NE(image, device.ops.end()) << c.printableWidth;
        EXPECT_EQ(int(image->rect.width()), modules * c.module) << c.printableWidth;
        EXPECT_EQ(int(image->rect.height()), 94) << "8 mm at 300 dpi";
        // Centred on the printable width. For the narrow page the value is negative: the code
        // sticks out on both sides rather than being cut down to nothing.
        EXPECT_EQ(int(image->rect.left()), (c.printableWidth - modules * c.module) / 2);
        // 94 px plus the 100 px the printer cannot print on: 194 px = 16.5 mm
        ASSERT_FALSE(device.labelLengths.empty());
        // Lengths are handed over in tenths of a millimetre, so 16.5 mm arrives as 165.
        EXPECT_EQ(device.labelLengths.back(), 165);
        EXPECT_EQ(logged, QStringList{QStringLiteral("Printer: Recorder  DPI X 300  Y 300  PaperLen 16.5 mm")});
        EXPECT_EQ(device.jobs, 1);
    }
}

// The 2D test code takes the configured extra label length ("Zusätzliche Etikett Länge").
TEST_F(ScannerWindow, TwoDPrintAddsTheExtraLabelLength) {
    // The extra length is a global setting; it is kept here and put back after the loop for the
    // tests that follow.
    const int saved = DruckInfoEtikettAdd;
    std::vector<int> lengths;
    for (int extra : {0, 25}) {
        RecordingLabelDevice device(300, 300);
        device.setPaper(QRect(0, 0, 720, 4000), QRect(10, 30, 700, 3900));
        OnePrinter catalog;
        LabelPrinter printer(device, catalog);
        printer.printDialog = [](LabelDevice&) { return true; };
        w_->device = &device;
        w_->printer = &printer;
        // Set after the printer was created, so the test also relies on the value being read at
        // printing time and not in the constructor.
        DruckInfoEtikettAdd = extra;
        part<TPageControl>("pgMain")->setCurrentIndex(0);  // 2D
        QTest::mouseClick(part<TSpeedButton>("spPrint"), Qt::LeftButton);
        ASSERT_FALSE(device.labelLengths.empty()) << extra;
        EXPECT_EQ(device.jobs, 1) << extra;
        lengths.push_back(device.labelLengths.back());
    }
    DruckInfoEtikettAdd = saved;
    ASSERT_EQ(lengths.size(), 2u);
    // Comparing the two lengths cancels out the size of the code and the unprintable part; what
    // remains is the extra 25.
    EXPECT_EQ(lengths[1] - lengths[0], 25);
}

TEST_F(ScannerWindow, CopyTakesTheControlLastPressed) {
    scan(QStringLiteral("12"));
    w_->tmrShowTimer();
    auto* copy = w_->findChild<QAction*>(QStringLiteral("mnCopy"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), QStringLiteral("Kopiere in Zwischenablage"));
    QClipboard* clip = QGuiApplication::clipboard();
    // Lists and text edits receive mouse events on their viewport, so the press goes there. It
    // marks the control from which the copy action takes its text.
    QTest::mousePress(part<QListWidget>("lstRaw")->viewport(), Qt::LeftButton);
    copy->trigger();
    EXPECT_EQ(clip->text(), QStringLiteral("31 32").leftJustified(48) + QStringLiteral(" 12"));
    QTest::mousePress(part<QPlainTextEdit>("memVorak")->viewport(), Qt::LeftButton);
    copy->trigger();
    EXPECT_EQ(clip->text(), QStringLiteral("12"));
    QTest::mousePress(part<QListWidget>("logKey")->viewport(), Qt::LeftButton);
    copy->trigger();
    // Key releases add no lines, and a trailing line break would make this five parts.
    EXPECT_EQ(clip->text().split(QLatin1Char('\n')).size(), 4);  // KD and KP of both digits
    auto* img = part<QLabel>("img2D");
    // A double click on the picture copies the image itself, without the menu action.
    QTest::mouseDClick(img, Qt::LeftButton);
    EXPECT_EQ(clip->image().size(), img->pixmap().size());
    EXPECT_FALSE(clip->image().isNull());
}
