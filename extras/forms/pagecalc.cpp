/*
 * Builds the calculator tab and runs its currency converter, stopwatch, special character fields
 * and the buttons that open further windows. CreateComponents makes the controls, connects them
 * and registers most handlers by name with Owner(), so that an event usually goes through
 * CallHandler to a named handler and from there to a method of the page. The methods find their
 * controls by name again instead of keeping pointers. The stopwatch state lives in stopwatch_, is
 * driven by tmr_ and is copied to the controls by ShowStopwatch after each change.
 */
#include "extras/forms/pagecalc.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "extras/forms/calcsmallwindows.h"
#include "extras/forms/fCalcLCD.h"
#include "extras/forms/fCalcW.h"
#include "extras/forms/calcwindows.h"
#include "ui/datasource.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/deferredtimer.h"
#include "ui/forms/calculatordialog.h"
#include "ui/forms/components.h"
#include "ui/forms/inputfilters_edit.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

namespace {

// Entering a special-character field selects it, also by a click; a double click copies.
class DemoFieldFilter : public QObject {
public:
    // The edit is the filter's parent, so the filter is deleted together with the field it
    // watches.
    DemoFieldFilter(QLineEdit* edit, std::function<void()> dblClick) : QObject(edit), dblClick_(std::move(dblClick)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        auto* edit = static_cast<QLineEdit*>(watched);
        // Selecting is put off until the event loop runs again, because the mouse press that
        // brought the focus is handled after FocusIn and would set the cursor and drop the
        // selection. With edit as context, the call is dropped if the field is deleted first.
        if (e->type() == QEvent::FocusIn) QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        if (e->type() == QEvent::MouseButtonDblClick) {
            dblClick_();
            // Swallows the double click, so the line edit's own word selection does not run after
            // the callback.
            return true;
        }
        return false;
    }

private:
    std::function<void()> dblClick_;
};

// One button that opens a calculator window. The name serves as object name and, with "Click"
// added, as handler name: "btnCalcR" gives "btnCalcRClick". The captions are UTF-8.
struct WindowButton {
    const char* name;
    const char* caption;
    CalcWindowKind kind;
};
const WindowButton kWindowButtons[] = {
    {"btnCalcR", "Spannungsteiler", CalcWindowKind::R},
    {"btnCalcLM317", "LM317 / LM350", CalcWindowKind::LM317},
    {"btnCalcURIP", "U R I P", CalcWindowKind::URIP},
    {"btnCalcAntenne", "Antennenrechner", CalcWindowKind::Lambda},
    {"btnCalcW", "TecData Teile", CalcWindowKind::W},
    {"btnCalcLCD", "LCD Display", CalcWindowKind::LCD},
};

}  // namespace

// Returns a reference to the stored function, so a caller can replace the sound. An empty function
// is allowed, since tmrTimer tests it before the call.
std::function<void()>& TPageCalc::Beep() {
    static std::function<void()> beep = [] { QApplication::beep(); };
    return beep;
}

std::function<void(QWidget*)>& TPageCalc::RunCalculator() {
    static std::function<void(QWidget*)> run = [](QWidget* parent) {
        RunCalculatorDialog(parent, QStringLiteral("Taschenrechner"), 0);
    };
    return run;
}

TPageCalc::~TPageCalc() = default;

// The order matters at the end: the controls must exist under their names before the handlers look
// them up, and the closing calls bring the buttons, the start time, the stopwatch and the results
// in line with the initial texts.
void TPageCalc::CreateComponents() {
    TTabSheet* tab = Tab();
    tab->setCaption(QStringLiteral("Rechner"));
    auto* row = new QHBoxLayout;
    Column(tab)->addLayout(row);

    // currency converter
    auto* exchange = Make<QGroupBox>(QStringLiteral("grpExtraExchange"), QStringLiteral("Währungsrechner"), tab);
    auto* eg = new QGridLayout(exchange);
    eg->setHorizontalSpacing(8);
    auto label = [this](const char* name, const char* text, QWidget* parent) {
        auto* l = Make<QLabel>(QLatin1String(name), QString::fromUtf8(text), parent);
        return l;
    };
    auto* kurs = Make<QLineEdit>(QStringLiteral("edExKurs"), QStringLiteral("1,00"), exchange);
    auto* betrag = Make<QLineEdit>(QStringLiteral("edExVal"), QStringLiteral("0"), exchange);
    auto* erg1 = Make<QLineEdit>(QStringLiteral("edExtraExchErgebnis1"), exchange);
    auto* erg2 = Make<QLineEdit>(QStringLiteral("edExtraExchErgebnis2"), exchange);
    eg->addWidget(label("lbExtraExchKurs", "Kurs", exchange), 0, 0);
    eg->addWidget(kurs, 0, 1);
    eg->addWidget(label("lbExtraExchBetrag", "Betrag", exchange), 1, 0);
    eg->addWidget(betrag, 1, 1);
    eg->addWidget(label("lbExtraExchErg", "Ergebnis", exchange), 2, 0);
    eg->addWidget(erg1, 2, 1);
    eg->addWidget(erg2, 3, 1);
    for (QLineEdit* e : {kurs, betrag}) InstallNumberKeys(e, NumberEdit::Float);
    row->addWidget(exchange);

    // stopwatch and countdown
    auto* timer = Make<QGroupBox>(QStringLiteral("grpTimer"), QStringLiteral("Timer"), tab);
    auto* tg = new QGridLayout(timer);
    tg->setHorizontalSpacing(8);
    auto* time = Make<QLineEdit>(QStringLiteral("edTime"), QStringLiteral("00:00"), timer);
    time->setMaxLength(9);
    auto* timeLabel = new QLabel(QStringLiteral("Start &Zeit"), timer);
    timeLabel->setBuddy(time);
    tg->addWidget(timeLabel, 0, 0);
    tg->addWidget(time, 0, 1);
    tg->addWidget(new QLabel(QStringLiteral("H:M:S"), timer), 0, 2);
    auto* shown = Make<QLabel>(QStringLiteral("lbTime"), QStringLiteral("00:00:00"), timer);
    QFont big = shown->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    shown->setFont(big);
    tg->addWidget(shown, 1, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    auto* start = MakeBarButton(Owner(), "spTimerStart", "\u25B6", "Start", timer, buttons);
    auto* pause = MakeBarButton(Owner(), "spTimerPause", "\u275A\u275A", "Pause", timer, buttons);
    auto* stop = MakeBarButton(Owner(), "spTimerStop", "\u25A0", "Stop", timer, buttons);
    buttons->addStretch(1);
    tg->addLayout(buttons, 2, 0, 1, 3);
    // The interval is one second. The timer is not started here but by spTimerStartClick, and
    // tmrTimer starts it again after each tick that counts.
    tmr_ = new TDeferredTimer(Owner(), QStringLiteral("tmr"), 1000);
    RegisterComponent(Owner(), tmr_);
    row->addWidget(timer);

    // special characters
    auto* chars = new QWidget(tab);
    auto* cg = new QGridLayout(chars);
    int i = 0;
    for (const SpecialCharacter& c : SpecialCharacters()) {
        // An array of one UTF-32 code, passed with its length, so it needs no terminator and also
        // works for characters above U+FFFF, which take two QChars.
        const char32_t code[] = {c.code};
        auto* e = Make<QLineEdit>(QLatin1String(c.edit), QString::fromUcs4(code, 1), chars);
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignCenter);
        e->setToolTip(CodePointHint(c.code));
        e->setMaximumWidth(40);
        QPalette p = e->palette();
        p.setColor(QPalette::Base, ToQColor(clBtnFace));
        e->setPalette(p);
        e->installEventFilter(new DemoFieldFilter(e, [this, e] { Guarded([&] { edDemoDblClick(e); }); }));
        // Six fields a row: the eighth character has i = 7 and goes to row 1, column 1.
        cg->addWidget(e, i / 6, i % 6);
        ++i;
    }
    row->addWidget(chars, 0, Qt::AlignTop);

    // the window buttons
    auto* windows = new QGridLayout;
    int b = 0;
    // The buttons fill two columns, and b runs on after the loop: six entries take rows 0 to 2, so
    // the calculator lands in row 3, column 0 and the calendar beside it.
    for (const WindowButton& w : kWindowButtons) {
        auto* btn = Make<QPushButton>(QLatin1String(w.name), QString::fromUtf8(w.caption), tab);
        windows->addWidget(btn, b / 2, b % 2);
        ++b;
        const QString handler = QLatin1String(w.name) + QStringLiteral("Click");
        const CalcWindowKind kind = w.kind;
        RegisterHandler(Owner(), handler, [this, kind](QObject*) {
            Guarded([&] { OpenCalcWindow(kind, qobject_cast<QWidget*>(Owner())); });
        });
        // The click goes through the registered name rather than straight to OpenCalcWindow, so
        // whatever is registered under that name for Owner() is what runs.
        QObject::connect(btn, &QAbstractButton::clicked, this,
                         [this, btn, handler] { CallHandler(Owner(), handler, btn); });
    }
    // The button is only hidden: it keeps its grid cell number and its handler, and
    // UpdateWindowButtons still finds it.
    if (auto* lcd = FindAs<QWidget>(QStringLiteral("btnCalcLCD"))) lcd->hide();
    auto* calculator = Make<QPushButton>(QStringLiteral("btnCalculator"), QStringLiteral("Taschenrechner"), tab);
    auto* calendar = Make<QPushButton>(QStringLiteral("btnCalendar"), QStringLiteral("Kalender"), tab);
    windows->addWidget(calculator, b / 2, b % 2);
    ++b;
    windows->addWidget(calendar, b / 2, b % 2);
    row->addLayout(windows);
    row->addStretch(1);
    CreateSmdGroup(tab, Column(tab));

    // events
    for (QLineEdit* e : {kurs, betrag, erg1, erg2})
        QObject::connect(e, &QLineEdit::textChanged, this,
                         [this, e] { CallHandler(Owner(), QStringLiteral("edExKursChange"), e); });
    QObject::connect(time, &QLineEdit::textChanged, this, [this] { Guarded([this] { edTimeChange(); }); });
    auto click = [this](QAbstractButton* button, const char* handler) {
        QObject::connect(button, &QAbstractButton::clicked, this,
                         [this, button, h = QLatin1String(handler)] { CallHandler(Owner(), h, button); });
    };
    click(start, "spTimerStartClick");
    click(pause, "spTimerPauseClick");
    click(stop, "spTimerStopClick");
    QObject::connect(tmr_, &TDeferredTimer::timeout, this, [this] { CallHandler(Owner(), QStringLiteral("tmrTimer"), tmr_); });
    click(calculator, "btnCalculatorClick");
    click(calendar, "btnCalendarClick");

    auto named = [this](const char* n, std::function<void()> fn) {
        // The inner function holds its own copy of fn, as the parameter is gone by the time the
        // handler runs.
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject*) { Guarded(fn); });
    };
    named("edExKursChange", [this] { edExKursChange(); });
    named("edTimeChange", [this] { edTimeChange(); });
    named("spTimerStartClick", [this] { spTimerStartClick(); });
    named("spTimerPauseClick", [this] { spTimerPauseClick(); });
    named("spTimerStopClick", [this] { spTimerStopClick(); });
    named("tmrTimer", [this] { tmrTimer(); });
    named("btnCalculatorClick", [this] { btnCalculatorClick(); });
    named("btnCalendarClick", [this] { btnCalendarClick(); });
    AddKeptWindowsStep(Owner(), [] { FreeCalcWindows(); });
    // Set before the three registrations below, so that a change of the factories reported by them
    // already reaches the buttons. The direct call after them covers the state at the start in any
    // case.
    SetCalcFactoriesChanged([this] { UpdateWindowButtons(); });
    RegisterSmallCalculators();
    RegisterLcdPreview();
    RegisterValueFinder();
    UpdateWindowButtons();
    // The text "00:00" was set before textChanged was connected, so the tag that spTimerStartClick
    // reads has to be filled here once.
    edTimeChange();
    ShowStopwatch();
    edExKursChange();
}

// Enables each window button only while a factory for its kind is registered. A button that is not
// found is skipped.
void TPageCalc::UpdateWindowButtons() {
    for (const WindowButton& w : kWindowButtons)
        if (auto* b = FindAs<QWidget>(QLatin1String(w.name))) b->setEnabled(HasCalcWindowFactory(w.kind));
}

// ---- currency converter -----------------------------------------------------------------

void TPageCalc::edExKursChange() {
    auto* kurs = FindAs<QLineEdit>(QStringLiteral("edExKurs"));
    auto* betrag = FindAs<QLineEdit>(QStringLiteral("edExVal"));
    auto* erg1 = FindAs<QLineEdit>(QStringLiteral("edExtraExchErgebnis1"));
    auto* erg2 = FindAs<QLineEdit>(QStringLiteral("edExtraExchErgebnis2"));
    // All four fields are needed, so nothing is calculated or written if one of them is missing.
    if (!kurs || !betrag || !erg1 || !erg2) return;
    const ExchangeResult r = ExchangeResults(kurs->text(), betrag->text());
    // written without their change handler: no re-entry
    const QSignalBlocker b1(erg1), b2(erg2);
    erg1->setText(r.divided);
    erg2->setText(r.multiplied);
}

// ---- stopwatch --------------------------------------------------------------------------

void TPageCalc::edTimeChange() {
    // The parsed start time is kept in the field's tag, and spTimerStartClick takes it from there
    // without parsing the text again.
    if (auto* e = FindAs<QLineEdit>(QStringLiteral("edTime"))) SetTag(e, ParseStartTime(e->text()));
}

// Copies the stopwatch's state to the controls and changes nothing in the stopwatch itself. It
// must run after each state change, or the buttons would offer steps that belong to the previous
// state.
void TPageCalc::ShowStopwatch() {
    const TStopwatch::Controls c = stopwatch_.Enabling();
    auto enable = [this](const char* n, bool on) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(on);
    };
    enable("edTime", c.edTime);
    enable("spTimerStart", c.start);
    enable("spTimerPause", c.pause);
    enable("spTimerStop", c.stop);
    if (auto* l = FindAs<QLabel>(QStringLiteral("lbTime"))) l->setText(StopwatchText(stopwatch_.Counter()));
}

// The stopwatch changes state before ShowStopwatch reads it, and the timer starts last, so the
// first tick comes a full interval after the start.
void TPageCalc::spTimerStartClick() {
    stopwatch_.Start(Tag(Find(QStringLiteral("edTime"))));
    ShowStopwatch();
    tmr_->start();
}

// The timer is stopped before the state changes. A tick that still arrives afterwards is dropped
// by the state test in tmrTimer.
void TPageCalc::spTimerPauseClick() {
    tmr_->stop();
    stopwatch_.Pause();
    ShowStopwatch();
}

void TPageCalc::spTimerStopClick() {
    tmr_->stop();
    stopwatch_.Stop();
    ShowStopwatch();
}

// Handles one tick and then starts the timer again, so the chain ends as soon as a tick finds the
// stopwatch neither running nor in alarm. The alarm state has to pass the test too, because ticks
// go on during an alarm. When Tick returns true the sound is played, provided Beep() holds a
// function.
void TPageCalc::tmrTimer() {
    const TStopwatch::State before = stopwatch_.state();
    if (before != TStopwatch::State::Running && before != TStopwatch::State::Alarm) return;
    if (stopwatch_.Tick() && Beep()) Beep()();
    ShowStopwatch();
    tmr_->start();  // one tick a second while on
}

// ---- special characters and dialogs -----------------------------------------------------

void TPageCalc::edDemoDblClick(QLineEdit* edit) {
    if (!edit) return;
    // The selection shows the user what was copied; the clipboard gets the whole text regardless
    // of it.
    edit->selectAll();
    QGuiApplication::clipboard()->setText(edit->text());
}

void TPageCalc::btnCalculatorClick() {
    // An emptied function makes the button do nothing instead of throwing std::bad_function_call.
    if (RunCalculator()) RunCalculator()(qobject_cast<QWidget*>(Owner()));
}

void TPageCalc::btnCalendarClick() {
    // The picker is bound by reference and tested first, so without one the click has no effect.
    // It opens on today's date.
    if (CalendarPicker& pick = CurrentCalendarPicker()) pick(QDate::currentDate());
}

}  // namespace vorak
