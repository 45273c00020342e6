// The calculator page on the real main window: the currency converter with its table-file
// keys, the stopwatch and countdown on the fake clock, the media keys, the special
// characters and the calculator window buttons with recording factories.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include "extras/calcpage.h"
#include "extras/forms/calcsmallwindows.h"
#include "extras/forms/calcwindows.h"
#include "extras/forms/pagecalc.h"
#include "foundation/numberformat.h"
#include "mainwindow_fixture.h"
#include "projects/data/forms/fPPosTest.h"
#include "ui/deferredtimer.h"
#include "ui/pagebuttons_new.h"

namespace vorak::test {

class CalcPageWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        TDeferredTimer::setManualDriving(true);
        savedBeep_ = TPageCalc::Beep();
        TPageCalc::Beep() = [this] { ++beeps_; };
    }
    void TearDown() override {
        TPageCalc::Beep() = savedBeep_;
        TDeferredTimer::setManualDriving(false);
        MainWindowTest::TearDown();
    }
    void useTableFile(const QByteArray& lines) {
        QFile t(dir_.file(QStringLiteral("Tables.txt")));
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(lines);
        t.close();
        writeIni("[Programm]\nTableFile=" + dir_.file(QStringLiteral("Tables.txt")).toUtf8() + "\n");
    }
    void openCalc() {
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraCalc");
    }
    QString text(const char* edit) { return control<QLineEdit>(edit)->text(); }
    QString shown() { return control<QLabel>("lbTime")->text(); }
    // One second of the timer on the fake clock.
    void second() {
        clock_.advanceMs(1000);
        control<TDeferredTimer>("tmr")->poll();
    }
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
    const ScopedDecimalSeparator comma(QLatin1Char(','));
    ASSERT_NO_FATAL_FAILURE(useTableFile("edExKurs.Text=2\nedExVal.Text=10\n"));
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    EXPECT_EQ(control<TTabSheet>("tabExtraCalc")->caption(), QStringLiteral("Rechner"));
    EXPECT_EQ(text("edExtraExchErgebnis1"), QStringLiteral("5,00"));
    EXPECT_EQ(text("edExtraExchErgebnis2"), QStringLiteral("20,00"));
    type("edExKurs", QStringLiteral("3"));
    EXPECT_EQ(text("edExtraExchErgebnis1"), QStringLiteral("3,3333"));
    EXPECT_EQ(text("edExtraExchErgebnis2"), QStringLiteral("30,00"));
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
    EXPECT_EQ(text("edExtraExchErgebnis1"), QStringLiteral("0.00"));
    type("edExKurs", QStringLiteral("2"));
    type("edExVal", QStringLiteral("10"));
    QTest::keyClicks(control<QLineEdit>("edExtraExchErgebnis1"), QStringLiteral("7"));
    EXPECT_EQ(text("edExtraExchErgebnis1"), QStringLiteral("5,00"));
}

TEST_F(CalcPageWindow, StopwatchAndCountdown) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    EXPECT_EQ(shown(), QStringLiteral("00:00:00"));
    EXPECT_EQ(enabling(), (Enabling{true, true, false, false}));  // idle
    type("edTime", QStringLiteral("00:00"));
    click("spTimerStart");
    EXPECT_EQ(enabling(), (Enabling{false, false, true, true}));  // running
    for (const char* t : {"00:00:01", "00:00:02", "00:00:03"}) {
        second();
        EXPECT_EQ(shown(), QLatin1String(t));
    }
    EXPECT_EQ(beeps_, 0);
    click("spTimerStop");
    EXPECT_EQ(enabling(), (Enabling{true, true, false, false}));

    type("edTime", QStringLiteral("0:05"));
    click("spTimerStart");
    EXPECT_EQ(shown(), QStringLiteral("00:00:05"));
    second();
    second();
    click("spTimerPause");
    EXPECT_EQ(enabling(), (Enabling{false, true, false, true}));  // paused
    second();
    second();
    EXPECT_EQ(shown(), QStringLiteral("00:00:03"));
    click("spTimerStart");
    second();
    EXPECT_EQ(shown(), QStringLiteral("00:00:02"));
    second();
    second();
    EXPECT_EQ(shown(), QStringLiteral("00:00:00"));
    EXPECT_EQ(beeps_, 1);
    EXPECT_EQ(enabling(), (Enabling{false, false, false, true}));  // alarm
    second();
    second();
    EXPECT_EQ(beeps_, 3);
    EXPECT_EQ(shown(), QStringLiteral("00:00:00"));
    click("spTimerStop");
    EXPECT_EQ(enabling(), (Enabling{true, true, false, false}));
    click("spTimerStart");
    EXPECT_EQ(shown(), QStringLiteral("00:00:05")) << "stop and start begin again";
    second();
    EXPECT_EQ(beeps_, 3);
}

TEST_F(CalcPageWindow, MediaKeysDriveTheStopwatch) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    type("edTime", QStringLiteral("0:10"));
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
    for (const SpecialCharacter& c : SpecialCharacters()) {
        auto* e = control<QLineEdit>(c.edit);
        ASSERT_NE(e, nullptr) << c.edit;
        const char32_t code[] = {c.code};
        EXPECT_EQ(e->text(), QString::fromUcs4(code, 1)) << c.edit;
        EXPECT_EQ(e->toolTip(), CodePointHint(c.code)) << c.edit;
        EXPECT_TRUE(e->isReadOnly());
    }
    EXPECT_EQ(control<QLineEdit>("edDemo")->text().at(0).unicode(), 0x2126);
    EXPECT_EQ(control<QLineEdit>("edDemo1")->toolTip(), QStringLiteral("182\n0xB6"));
    auto* ohm = control<QLineEdit>("edDemo");
    QGuiApplication::clipboard()->clear();
    QTest::mouseDClick(ohm, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toUtf8(), QByteArray("\xe2\x84\xa6"));
    EXPECT_EQ(ohm->selectedText(), ohm->text());
}

TEST_F(CalcPageWindow, WindowButtonsOpenOneWindowEach) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    EXPECT_FALSE(control<QWidget>("btnCalcW")->isEnabled()) << "no window of its kind yet";
    EXPECT_TRUE(control<QWidget>("btnCalcR")->isEnabled());
    EXPECT_TRUE(control<QWidget>("btnCalcLCD")->isHidden());
    int made = 0;
    QWidget* owner = nullptr;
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
    frmCalcR->hide();
    click("btnCalcR");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(frmCalcR->isVisible());

    int finders = 0;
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
    QPointer<QWidget> check = new TfrmPPosTest(frm_, &DB());
    ASSERT_EQ(frmPPosTest(), check.data());
    CallHandler(frm_, QStringLiteral("FreeKeptWindows"), nullptr);
    EXPECT_TRUE(r.isNull());
    EXPECT_TRUE(check.isNull());
    EXPECT_TRUE(frmCalcR.isNull());
    EXPECT_FALSE(frmClacW.isNull());
    delete frmClacW.data();
    SetCalcWindowFactory(CalcWindowKind::W, {});
    EXPECT_FALSE(control<QWidget>("btnCalcW")->isEnabled());
    SetCalcWindowFactory(CalcWindowKind::R, {});
    EXPECT_FALSE(control<QWidget>("btnCalcR")->isEnabled());
    RegisterSmallCalculators();
    EXPECT_TRUE(control<QWidget>("btnCalcR")->isEnabled());
}

TEST_F(CalcPageWindow, CalculatorAndCalendarDialogs) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    int calculators = 0, calendars = 0;
    auto savedCalc = TPageCalc::RunCalculator();
    TPageCalc::RunCalculator() = [&](QWidget* parent) {
        ++calculators;
        EXPECT_EQ(parent, frm_);
    };
    auto savedCal = CurrentCalendarPicker();
    SetCalendarPicker([&](const QDate& d) -> std::optional<QDate> {
        ++calendars;
        EXPECT_EQ(d, QDate::currentDate());
        return d.addDays(3);
    });
    const QString before = text("edExKurs");
    click("btnCalculator");
    click("btnCalendar");
    EXPECT_EQ(calculators, 1);
    EXPECT_EQ(calendars, 1);
    EXPECT_EQ(text("edExKurs"), before);
    TPageCalc::RunCalculator() = savedCalc;
    SetCalendarPicker(savedCal);
}

}  // namespace vorak::test
