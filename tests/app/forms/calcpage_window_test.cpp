// The calculator page on the real main window: the currency converter with its table-file
// keys, the stopwatch and countdown on the fake clock, the media keys, the special
// characters and the calculator window buttons with recording factories.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QTest>

#include "extras/calcpage.h"
#include "extras/forms/calcsmallwindows.h"
#include "extras/forms/calcwindows.h"
#include "extras/forms/fCalcLCD.h"
#include "extras/forms/fCalcW.h"
#include "extras/extrashost.h"
#include "ui/windowbounds.h"
#include "foundation/configvalues.h"
#include "database/dataset.h"
#include "ui/forms/dbgrid.h"
#include <QTableWidget>
#include "extras/lcdpreview.h"
#include "extras/forms/pagecalc.h"
#include "foundation/numberformat.h"
#include "mainwindow_fixture.h"
#include "projects/data/forms/fPPosTest.h"
#include "ui/deferredtimer.h"
#include "ui/pagebuttons_new.h"

namespace vorak::test {

// Puts the calculator page under test in the real main window, with time and sound under the
// test's control. A test first calls start(), then openCalc(), and from there reads and drives the
// page's controls by name. The timer advances through second(), and beeps are counted in beeps_
// instead of being heard. The stopwatch tests compare the display from shown() and the button
// states from enabling() after each step. Hooks and factories a test replaces are process-wide, so
// they have to be put back before the objects they capture disappear.
class CalcPageWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Manual driving is set before any test calls start(), so the window's timer is already
        // under poll() when the page first uses it.
        TDeferredTimer::setManualDriving(true);
        savedBeep_ = TPageCalc::Beep();
        // Beep() hands out a reference to the stored function, so assigning here replaces the
        // sound for the whole process. The lambda captures this fixture.
        TPageCalc::Beep() = [this] { ++beeps_; };
    }
    void TearDown() override {
        // The counting lambda points at this fixture, so the saved function has to return before
        // the fixture dies. Otherwise a beep in a later test would write into freed memory.
        TPageCalc::Beep() = savedBeep_;
        TDeferredTimer::setManualDriving(false);
        MainWindowTest::TearDown();
    }
    // The outer tab has to be shown before the inner one, and both need the window that start()
    // creates.
    void openCalc() {
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraCalc");
    }
    QString text(const char* edit) { return control<QLineEdit>(edit)->text(); }
    QString shown() { return control<QLabel>("lbTime")->text(); }
    // One second of the timer on the fake clock.
    void second() {
        // The clock moves first and the timer is polled after it. In the other order the poll
        // would still see the old time and the tick would come one call late.
        clock_.advanceMs(1000);
        control<TDeferredTimer>("tmr")->poll();
    }
    // The four states in the order entry field, start, pause, stop. The defaulted comparison lets
    // one EXPECT_EQ check them together, so a wrong button cannot hide behind a right one.
    struct Enabling {
        bool edTime, start, pause, stop;
        bool operator==(const Enabling&) const = default;
    };
    Enabling enabling() {
        return {control<QWidget>("edTime")->isEnabled(), control<QWidget>("spTimerStart")->isEnabled(),
                control<QWidget>("spTimerPause")->isEnabled(), control<QWidget>("spTimerStop")->isEnabled()};
    }
    FakeClock clock_;
    int beeps_ = 0;
    std::function<void()> savedBeep_;
};

TEST_F(CalcPageWindow, ConverterKeepsItsValuesInTheTableFile) {
    // The separator is in force before start(), because the page already formats its results while
    // it loads the stored values.
    const ScopedDecimalSeparator comma(QLatin1Char(','));
    ASSERT_NO_FATAL_FAILURE(useTableFile("edExKurs.Text=2\nedExVal.Text=10\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    EXPECT_EQ(control<TTabSheet>("tabExtraCalc")->caption(), QStringLiteral("Rechner"));
    // The first result divides the value by the rate, the second multiplies them: 10 / 2 = 5,00
    // and 10 * 2 = 20,00.
    EXPECT_EQ(text("edExtraExchErgebnis1"), QStringLiteral("5,00"));
    EXPECT_EQ(text("edExtraExchErgebnis2"), QStringLiteral("20,00"));
    type("edExKurs", QStringLiteral("3"));
    // 10 / 3 does not come out even and is shown with four decimals, while 5,00 and 30,00 keep
    // two.
    EXPECT_EQ(text("edExtraExchErgebnis1"), QStringLiteral("3,3333"));
    EXPECT_EQ(text("edExtraExchErgebnis2"), QStringLiteral("30,00"));
    // The file is read only after the window has stopped, so the check covers what is left on disk
    // for the next start. The value 10 was never typed here and still has to be there beside the
    // new rate.
    stop();
    QFile t(dir_.file(QStringLiteral("Tables.txt")));
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    const QByteArray bytes = t.readAll();
    EXPECT_TRUE(bytes.contains("edExKurs.Text=3")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("edExVal.Text=10"));
}

TEST_F(CalcPageWindow, ResultFieldIsOverwrittenByTheRecomputation) {
    const ScopedDecimalSeparator comma(QLatin1Char(','));
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    EXPECT_EQ(text("edExKurs"), QStringLiteral("1,00"));
    // The point, although the comma is in force, marks this as the field's starting text. Computed
    // results carry the comma, as the 5,00 below.
    EXPECT_EQ(text("edExtraExchErgebnis1"), QStringLiteral("0.00"));
    type("edExKurs", QStringLiteral("2"));
    type("edExVal", QStringLiteral("10"));
    // The key goes into a result field. The page answers by computing 10 / 2 again, so the typed 7
    // is gone by the time the text is read.
    QTest::keyClicks(control<QLineEdit>("edExtraExchErgebnis1"), QStringLiteral("7"));
    EXPECT_EQ(text("edExtraExchErgebnis1"), QStringLiteral("5,00"));
}

TEST_F(CalcPageWindow, StopwatchAndCountdown) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    EXPECT_EQ(shown(), QStringLiteral("00:00:00"));
    EXPECT_EQ(enabling(), (Enabling{true, true, false, false}));  // idle
    // A time of zero makes the start button count upwards; any other time used in this test counts
    // down from it.
    type("edTime", QStringLiteral("00:00"));
    click("spTimerStart");
    EXPECT_EQ(enabling(), (Enabling{false, false, true, true}));  // running
    for (const char* t : {"00:00:01", "00:00:02", "00:00:03"}) {
        second();
        EXPECT_EQ(shown(), QLatin1String(t));
    }
    // Counting up from zero must not be mistaken for a countdown that has run out, which would
    // beep.
    EXPECT_EQ(beeps_, 0);
    click("spTimerStop");
    EXPECT_EQ(enabling(), (Enabling{true, true, false, false}));

    type("edTime", QStringLiteral("0:05"));
    click("spTimerStart");
    // The full time is on display at once, before the first tick.
    EXPECT_EQ(shown(), QStringLiteral("00:00:05"));
    second();
    second();
    click("spTimerPause");
    EXPECT_EQ(enabling(), (Enabling{false, true, false, true}));  // paused
    // These two seconds pass while paused and must not count: 5 - 2 leaves 3 on the display
    // however long the pause lasts.
    second();
    second();
    EXPECT_EQ(shown(), QStringLiteral("00:00:03"));
    // Start after a pause goes on from 3 and does not read the entry field again, so one second
    // later the display says 2.
    click("spTimerStart");
    second();
    EXPECT_EQ(shown(), QStringLiteral("00:00:02"));
    // Two more seconds take 2 to 0, and reaching zero gives the first beep.
    second();
    second();
    EXPECT_EQ(shown(), QStringLiteral("00:00:00"));
    EXPECT_EQ(beeps_, 1);
    // In the alarm only stop is left enabled. Pause and start stay off until the alarm has been
    // ended.
    EXPECT_EQ(enabling(), (Enabling{false, false, false, true}));  // alarm
    // The alarm repeats with each tick, so two more seconds make 1 + 2 = 3 beeps, while the
    // display stays at zero and does not go negative.
    second();
    second();
    EXPECT_EQ(beeps_, 3);
    EXPECT_EQ(shown(), QStringLiteral("00:00:00"));
    click("spTimerStop");
    EXPECT_EQ(enabling(), (Enabling{true, true, false, false}));
    click("spTimerStart");
    EXPECT_EQ(shown(), QStringLiteral("00:00:05")) << "stop and start begin again";
    // One second into the new countdown the counter still reads 3, so stopping really ended the
    // alarm.
    second();
    EXPECT_EQ(beeps_, 3);
}

TEST_F(CalcPageWindow, MediaKeysDriveTheStopwatch) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    type("edTime", QStringLiteral("0:10"));
    // Sends press and release straight to the main window, not to a focused child, so the form's
    // own key handling is what gets tested. Pending events are processed before the caller looks
    // at the buttons.
    auto key = [this](Qt::Key k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(frm_, &press);
        QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
        QCoreApplication::sendEvent(frm_, &release);
        QCoreApplication::processEvents();
    };
    key(Qt::Key_MediaTogglePlayPause);
    EXPECT_EQ(enabling(), (Enabling{false, false, true, true}));
    second();
    // The same key starts, pauses and resumes, depending on the state it meets. One second before
    // the pause and one after it leave 10 - 2 = 8.
    key(Qt::Key_MediaTogglePlayPause);
    EXPECT_EQ(enabling(), (Enabling{false, true, false, true}));
    key(Qt::Key_MediaTogglePlayPause);
    second();
    EXPECT_EQ(shown(), QStringLiteral("00:00:08"));
    key(Qt::Key_MediaStop);
    EXPECT_EQ(enabling(), (Enabling{true, true, false, false}));
}

TEST_F(CalcPageWindow, SpecialCharactersCopyOnDoubleClick) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    // Runs through the page's own table, so a character added there is checked here without a
    // change to the test.
    for (const SpecialCharacter& c : SpecialCharacters()) {
        auto* e = control<QLineEdit>(c.edit);
        ASSERT_NE(e, nullptr) << c.edit;
        // fromUcs4 takes a pointer and a length. The array has no terminating zero, so the length
        // 1 must be passed.
        const char32_t code[] = {c.code};
        EXPECT_EQ(e->text(), QString::fromUcs4(code, 1)) << c.edit;
        EXPECT_EQ(e->toolTip(), CodePointHint(c.code)) << c.edit;
        EXPECT_TRUE(e->isReadOnly());
    }
    EXPECT_EQ(control<QLineEdit>("edDemo")->text().at(0).unicode(), 0x2126);
    // The hint gives the code point in decimal and, on a second line, in hex: 182 is 0xB6.
    EXPECT_EQ(control<QLineEdit>("edDemo1")->toolTip(), QStringLiteral("182\n0xB6"));
    auto* ohm = control<QLineEdit>("edDemo");
    // Emptied first, so that text left over from earlier cannot satisfy the check after the double
    // click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseDClick(ohm, Qt::LeftButton);
    // The bytes are U+2126 in UTF-8. Comparing bytes tells the ohm sign apart from the Greek
    // capital omega, which looks the same.
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), QByteArray("\xe2\x84\xa6"));
    EXPECT_EQ(ohm->selectedText(), ohm->text());
}

TEST_F(CalcPageWindow, WindowButtonsOpenOneWindowEach) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    EXPECT_TRUE(control<QWidget>("btnCalcW")->isEnabled()) << "the finder's own factory";
    EXPECT_TRUE(control<QWidget>("btnCalcR")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnCalcLCD")->isHidden());
    int made = 0;
    QWidget* owner = nullptr;
    // Replaces the registered factory with one that counts its calls. It sets frmCalcR itself,
    // which is how the button finds the window again. It captures locals by reference and must be
    // replaced before the test ends.
    SetCalcWindowFactory(CalcWindowKind::R, [&](QWidget* o) {
        ++made;
        owner = o;
        auto* w = new QWidget(o, Qt::Window);
        frmCalcR = w;
        return w;
    });
    EXPECT_TRUE(control<QWidget>("btnCalcR")->isEnabled());
    click("btnCalcR");
    ASSERT_EQ(made, 1);
    EXPECT_EQ(owner, frm_);
    ASSERT_TRUE(frmCalcR);
    EXPECT_TRUE(frmCalcR->isVisible());
    click("btnCalcR");
    EXPECT_EQ(made, 1) << "a visible window is raised, not made again";
    // A hidden window still exists, so the button shows it again and the factory count stays at 1.
    frmCalcR->hide();
    click("btnCalcR");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(frmCalcR->isVisible());

    int finders = 0;
    // The same rule for the finder: one hide and a second click must not make a second window.
    SetCalcWindowFactory(CalcWindowKind::W, [&](QWidget* o) {
        ++finders;
        return frmClacW = new QWidget(o, Qt::Window);
    });
    click("btnCalcW");
    frmClacW->hide();
    click("btnCalcW");
    EXPECT_EQ(finders, 1);
    EXPECT_TRUE(frmClacW->isVisible());

    // the kept windows of every page go at shutdown (the stock check of the projects page
    // too); the finder is not among them
    QPointer<QWidget> r = frmCalcR.data();
    // r and check are guarded pointers of the test's own. They turn null only when the windows are
    // really deleted, which the global pointers alone would not prove, since those could simply
    // have been cleared.
    QPointer<QWidget> check = new TfrmPPosTest(frm_, &DB());
    ASSERT_EQ(frmPPosTest(), check.data());
    CallHandler(frm_, QStringLiteral("FreeKeptWindows"), nullptr);
    EXPECT_TRUE(r.isNull());
    EXPECT_TRUE(check.isNull());
    EXPECT_TRUE(frmCalcR.isNull());
    // The finder survives the handler, so the test deletes it by hand on the next line.
    EXPECT_FALSE(frmClacW.isNull());
    delete frmClacW.data();
    // An empty function takes the factory away, and the button on the open page is disabled at
    // once, without reopening the page.
    SetCalcWindowFactory(CalcWindowKind::W, {});
    EXPECT_FALSE(control<QWidget>("btnCalcW")->isEnabled());
    SetCalcWindowFactory(CalcWindowKind::R, {});
    EXPECT_FALSE(control<QWidget>("btnCalcR")->isEnabled());
    // Brings back the real factories. This also drops the lambdas that refer to this test's local
    // variables, and later tests find the buttons working again.
    RegisterSmallCalculators();
    RegisterValueFinder();
    EXPECT_TRUE(control<QWidget>("btnCalcR")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnCalcW")->isEnabled());
}

TEST_F(CalcPageWindow, CalculatorAndCalendarDialogs) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    int calculators = 0, calendars = 0;
    auto savedCalc = TPageCalc::RunCalculator();
    // The replacement only counts and checks that the main window is passed as parent, so no
    // calculator is opened during the test.
    TPageCalc::RunCalculator() = [&](QWidget* parent) {
        ++calculators;
        EXPECT_EQ(parent, frm_);
    };
    auto savedCal = CurrentCalendarPicker();
    // The picker has to be offered today's date. It answers with a day three days later, so a page
    // that wrote the choice into a field would show a change.
    SetCalendarPicker([&](const QDate& d) -> std::optional<QDate> {
        ++calendars;
        EXPECT_EQ(d, QDate::currentDate());
        return d.addDays(3);
    });
    // The rate field is compared before and after: neither the calculator nor the chosen date may
    // touch it.
    const QString before = text("edExKurs");
    click("btnCalculator");
    click("btnCalendar");
    EXPECT_EQ(calculators, 1);
    EXPECT_EQ(calendars, 1);
    EXPECT_EQ(text("edExKurs"), before);
    // Both replacements hold references to locals of this test, so they are put back before it
    // returns.
    TPageCalc::RunCalculator() = savedCalc;
    SetCalendarPicker(savedCal);
}

TEST_F(CalcPageWindow, LcdPreviewWindowDrawsWhatTheControlsSay) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    auto* button = control<QPushButton>("btnCalcLCD");
    EXPECT_TRUE(button->isHidden());
    ASSERT_TRUE(button->isEnabled()) << "the window's factory is registered";
    // The button is hidden, so it is clicked through its own click(), which needs an enabled
    // button but not a visible one.
    button->click();
    auto* w = dynamic_cast<TfrmCalcLCD*>(frmCalcLCD.data());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("LCD Grafik-Display"));
    // Asks for the pixmap anew on each call, because a change in the controls replaces the
    // picture.
    auto size = [&] { return w->imgLCD->pixmap().size(); };
    // Each LCD pixel is drawn as a square of 5 by 5, so 132 by 32 gives 660 by 160.
    EXPECT_EQ(size(), QSize(132 * 5, 32 * 5));

    QTest::keyClicks(w->edSizeX, QStringLiteral("a-"));
    EXPECT_EQ(w->edSizeX->text(), QStringLiteral("132")) << "only digits are typed";
    // Selecting everything makes the first digit replace the old 132. The width becomes 20 * 5 =
    // 100 and the height stays at 160.
    w->edSizeX->selectAll();
    QTest::keyClicks(w->edSizeX, QStringLiteral("20"));
    EXPECT_EQ(size(), QSize(100, 160));

    // Pairs of font size and grey setting with the expected state of chk8Bit and edKontrast. Grey
    // switches both off, size 0 switches off only chk8Bit, and a size that is no number behaves
    // like 11 and not like 0.
    struct Case {
        const char* sizeF;
        bool grey;
        bool squeezeOn, contrastOn;
    } cases[] = {{"11", false, true, true}, {"11", true, false, false}, {"0", false, false, true}, {"x", false, true, true}};
    for (const Case& c : cases) {
        w->edSizeF->setText(QLatin1String(c.sizeF));
        // A click toggles, so it is made only when the box differs from the case.
        if (w->chkPixGrau->isChecked() != c.grey) w->chkPixGrau->click();
        EXPECT_EQ(w->chk8Bit->isEnabled(), c.squeezeOn) << c.sizeF << " grey " << c.grey;
        EXPECT_EQ(w->edKontrast->isEnabled(), c.contrastOn) << c.sizeF << " grey " << c.grey;
    }
    w->edSizeF->setText(QStringLiteral("11"));

    // a typed line turns LCD pixels dark; an empty text leaves the grid alone
    auto darkPixels = [&] {
        // Converted to a fixed format so that pixel() can be compared directly with qRgb values.
        const QImage img = w->imgLCD->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        // Takes one sample per LCD pixel, at offset 1 of each 5 by 5 cell. A dark LCD pixel
        // therefore counts once and not once per screen pixel.
        for (int y = 1; y < img.height(); y += 5)
            for (int x = 1; x < img.width(); x += 5) n += img.pixel(x, y) == qRgb(0, 0, 0);
        return n;
    };
    EXPECT_EQ(darkPixels(), 0);
    QTest::keyClicks(w->memTest, QStringLiteral("Ag"));
    EXPECT_GT(darkPixels(), 0);
    // a narrow letter lights fewer columns than a wide one; bold never fewer pixels
    auto darkColumns = [&] {
        const QImage img = w->imgLCD->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        int n = 0;
        for (int x = 1; x < img.width(); x += 5) {
            bool dark = false;
            // The inner loop ends at the first dark sample, since one is enough to count the
            // column.
            for (int y = 1; y < img.height() && !dark; y += 5) dark = img.pixel(x, y) == qRgb(0, 0, 0);
            n += dark;
        }
        return n;
    };
    w->memTest->setPlainText(QStringLiteral("I"));
    const int narrow = darkColumns();
    w->memTest->setPlainText(QStringLiteral("W"));
    EXPECT_LT(narrow, darkColumns());
    for (const char* text : {"W", "Ag", "x1"}) {
        w->memTest->setPlainText(QLatin1String(text));
        const int normal = darkPixels();
        // Bold is switched on for the second measurement and off again below, so the next text
        // starts from the normal weight.
        w->chkBold->click();
        EXPECT_GE(darkPixels(), normal) << text;
        w->chkBold->click();
    }
    // a dark pixel's fifth column keeps the background
    {
        const QImage img = w->imgLCD->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        int checked = 0;
        // Visits whole cells only. Offset 1 tells whether the cell is dark, and offset 4 is its
        // fifth column, the gap that keeps neighbouring pixels apart.
        for (int y = 0; y + 5 <= img.height(); y += 5)
            for (int x = 0; x + 5 <= img.width(); x += 5)
                if (img.pixel(x + 1, y + 1) == qRgb(0, 0, 0)) {
                    ++checked;
                    EXPECT_EQ(img.pixel(x + 4, y + 1), LcdBackground().rgb()) << x << "," << y;
                }
        // Without this the loop could pass by finding no dark cell at all.
        EXPECT_GT(checked, 0);
    }
    // the largest LCD the edits admit gives an empty picture and the window goes on
    w->edSizeX->setText(QStringLiteral("99999"));
    // At 5 screen pixels each, 99999 would mean a picture 499995 wide and high. The label gets a
    // null pixmap instead.
    w->edSizeY->setText(QStringLiteral("99999"));
    EXPECT_TRUE(w->imgLCD->pixmap().isNull());
    // A width of zero gives no picture either, even with a valid height. The next valid size draws
    // again, so the empty state is not final.
    w->edSizeX->setText(QStringLiteral("0"));
    w->edSizeY->setText(QStringLiteral("32"));
    EXPECT_TRUE(w->imgLCD->pixmap().isNull());
    w->edSizeX->setText(QStringLiteral("20"));
    EXPECT_EQ(size(), QSize(100, 160));

    w->rbLCDStretched->click();
    EXPECT_TRUE(w->imgLCD->hasScaledContents());
    w->rbLCDNormal->click();
    EXPECT_FALSE(w->imgLCD->hasScaledContents());

    w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    EXPECT_FALSE(w->isVisible());
    // The close button only hid the window, so this click must bring back the same object.
    // FreeKeptWindows below is what deletes it.
    button->click();
    EXPECT_EQ(frmCalcLCD.data(), w) << "the hidden window is shown again";
    EXPECT_TRUE(w->isVisible());
    CallHandler(frm_, QStringLiteral("FreeKeptWindows"), nullptr);
    EXPECT_TRUE(frmCalcLCD.isNull());
}

TEST_F(CalcPageWindow, ValueFinderListsTheVariantsInTheRangeAndFeedsTheDivider) {
    const test::ScopedDecimalSeparator comma(QLatin1Char(','));
    // An empty table file means no remembered value name, which the check for an inactive query
    // below depends on.
    ASSERT_NO_FATAL_FAILURE(useTableFile(""));
    ASSERT_NO_FATAL_FAILURE(start());
    // Parameter 23 holds the value names, one per line, which gives the two entries of the box.
    // The resistances are stored as text in JSON, one with a decimal comma. R22k has no package,
    // and P has no resistance and must stay out of the list.
    exec({"INSERT INTO param (ParNr, ParName, ValMemo) VALUES (23, 'TecData', 'Leistung\nWiderstand')",
          "INSERT INTO gehause (ID, Bezeichnung) VALUES (1, 'TO92'), (2, '0805')",
          "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (7, 'Widerstand')",
          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 7, 'Widerstand')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Gehause_ID, Bezeichnung, Art, Status, TecData) VALUES "
          "(1, 1, 1, 'R1k', 0, 0, '{\"Widerstand\":\"1000\"}'), (2, 1, 2, 'R4k7', 0, 0, '{\"Widerstand\":\"4700,0\"}'), "
          "(3, 1, 2, 'R10k', 0, 0, '{\"Widerstand\":\"10000\"}'), "
          "(4, 1, NULL, 'R22k', 0, 0, '{\"Widerstand\":\"22000\"}'), (5, 1, 1, 'P', 0, 0, '{\"Leistung\":\"0,25\"}')"});
    openCalc();
    ASSERT_TRUE(control<QWidget>("btnCalcW")->isEnabled());
    click("btnCalcW");
    TfrmClacW* w = ValueFinder();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Werte Auswahl"));
    EXPECT_EQ(w->cboTecData->count(), 2);
    EXPECT_FALSE(w->qVari->Active()) << "no name, no query";
    // Walks the whole query and leaves the cursor at its end, so a caller that needs a certain row
    // has to move there afterwards.
    auto names = [&] {
        QStringList out;
        if (!w->qVari->Active()) return out;
        for (w->qVari->First(); !w->qVari->Eof(); w->qVari->Next())
            out << w->qVari->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        return out;
    };
    w->cboTecData->setCurrentText(QStringLiteral("Widerstand"));
    // The order is by number. Sorted as text, 10000 would come before 4700.
    EXPECT_EQ(names(), (QStringList{"R1k", "R4k7", "R10k", "R22k"}));
    EXPECT_EQ(w->qVari->FieldByName(QStringLiteral("TD_Wert"))->DisplayLabel(), QStringLiteral("Widerstand"));
    ASSERT_EQ(w->typCaseItems.size(), 3u) << "no package, 0805, TO92";
    // The bounds understand the k suffix and include both ends: 1000 and 10000 stay, 22000 goes.
    w->edMin->setText(QStringLiteral("1k"));
    w->edMax->setText(QStringLiteral("10k"));
    EXPECT_EQ(names(), (QStringList{"R1k", "R4k7", "R10k"}));
    EXPECT_EQ(w->typCaseItems.size(), 3u) << "the bounds keep the package list";
    QCheckBox* p0805 = nullptr;
    for (QCheckBox* c : w->typCaseItems)
        if (c->text() == QLatin1String("0805")) p0805 = c;
    ASSERT_NE(p0805, nullptr);
    // R1k lies in the range but sits in TO92, so ticking 0805 leaves R4k7 and R10k.
    p0805->click();
    EXPECT_EQ(names(), (QStringList{"R4k7", "R10k"}));
    std::vector<double> values;
    for (const TValues& v : w->Values()) values.push_back(v.Value);
    EXPECT_EQ(values, (std::vector<double>{1000, 4700, 10000})) << "the package filter is the grid's only";

    // the divider lists the finder's values and picks R1 among them
    click("btnCalcR");
    auto* divider = dynamic_cast<TfrmCalcR*>(frmCalcR.data());
    ASSERT_NE(divider, nullptr);
    // Clearing the upper bound while the divider is open must reach it: 22k comes back and makes
    // four rows. The ticked 0805 does not reduce them.
    w->edMax->clear();
    ASSERT_EQ(divider->grdCalc->rowCount(), 4);
    auto cellText = [&](int r, int c) { return divider->grdCalc->item(r, c) ? divider->grdCalc->item(r, c)->text() : QString(); };
    EXPECT_EQ(cellText(0, 0), QStringLiteral("1k"));
    EXPECT_EQ(cellText(3, 0), QStringLiteral("22k"));
    // First row, with 1k as the lower resistor: 1,25 V / 1k = 1,25 mA, and the remaining 3,75 V
    // ask for 3k. The list has no 3k, so 4,7k is taken, and (4700 - 3000) / 4700 gives the 36,17
    // percent.
    divider->edUGes->setText(QStringLiteral("5"));
    divider->edUFB->setText(QStringLiteral("1,25"));
    EXPECT_EQ(cellText(0, 1), QStringLiteral("1,25m"));
    EXPECT_EQ(cellText(0, 2), QStringLiteral("4,7k"));
    EXPECT_EQ(cellText(0, 3), QStringLiteral("36,17"));

    // a double click shows the variant on the parts page (through the main window's jump)
    struct Recorder : TExtrasHost {
        QStringList jumps;
        void GotoBauteil(qint64 b, qint64 v, qint64 k) override { jumps << QStringLiteral("%1/%2/%3").arg(b).arg(v).arg(k); }
    } recorder;
    TExtrasHost* saved = ExtrasHost();
    // The recorder is a local object, so it is the host only for the one double click and the
    // saved host returns right after it.
    SetExtrasHost(&recorder);
    // names() left the cursor at the end. The first row under the 0805 filter is R4k7, variant 2
    // of part 1, hence 1/2/0.
    w->qVari->First();
    emit w->grdWBaut->doubleClicked(w->grdWBaut->model()->index(0, 0));
    SetExtrasHost(saved);
    EXPECT_EQ(recorder.jumps, QStringList{"1/2/0"}) << "R4k7, the first of 0805 from 1k";

    // the chosen name outlives the window
    w->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
    EXPECT_FALSE(w->isVisible());
    // The window is deleted, not just hidden, so the next click has to build a new one that can
    // know the name only from the table file.
    delete w;
    EXPECT_EQ(ReadTableFileValue(TableFile, QStringLiteral("frmClacW.WertSelect")).value_or(QString()),
              QStringLiteral("Widerstand"));
    click("btnCalcW");
    ASSERT_NE(ValueFinder(), nullptr);
    EXPECT_EQ(ValueFinder()->cboTecData->currentText(), QStringLiteral("Widerstand"));
    EXPECT_TRUE(ValueFinder()->qVari->Active());
    // The finder is not freed with the kept windows, so the test removes it itself.
    delete ValueFinder();
}

}  // namespace vorak::test
