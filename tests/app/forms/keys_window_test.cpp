// The main window's keyboard as the program shows it: function keys, Ctrl combinations,
// bookmarks, character commands and the scan buffer, with keys sent to the real window and
// the routines of other pages replaced by recording handlers.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "app/forms/fMain.h"
#include "app/forms/mainkeys.h"
#include "orders/forms/fAdrInline.h"
#include "parts/listfillers.h"
#include "mainwindow_fixture.h"
#include "ui/datasource.h"
#include "ui/deferredtimer.h"
#include "ui/deletepolicy.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/fAuswahl.h"
#include "ui/forms/focustimer.h"

using namespace vorak;

namespace {

// Character code 1 is also the text that Ctrl+A produces, so the start of a scan and a select-all
// look the same when they arrive. Only the timing of what follows can tell them apart, which the
// scan buffer tests below depend on.
const QChar kStart(char16_t(1));

// Counts the key presses that reach a control.
class KeyRecorder : public QObject {
public:
    // Qt asks event filters on the application object before those on the receiving control, so a
    // key swallowed there is never recorded. Destroying the recorder also removes the filter.
    explicit KeyRecorder(QObject* target) { target->installEventFilter(this); }
    QList<int> keys;
    QString text;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            keys << static_cast<QKeyEvent*>(e)->key();
            text += static_cast<QKeyEvent*>(e)->text();
        }
        // Returning false lets the event go on, so watching a control does not change what it does
        // with the key.
        return false;
    }
};

// Holds the window's key and handler objects for a test, along with helpers that send synthetic
// keys and replace handlers. The key and handler pointers stay null until begin() has run.
class KeysTest : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // With manual driving, due timers run when a test calls poll(). Time limits can then be
        // checked to the millisecond, and pending requests stay visible until polled.
        TDeferredTimer::setManualDriving(true);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        TDeferredTimer::setManualDriving(false);
        // The level is global and outlives the window. Resetting it here also covers a test that
        // stopped at a failed ASSERT before its own reset.
        SetDeleteProtectionLevel(0);
    }
    // All three variants belong to part 2, so tests that need variants locate ID 2 first. The
    // dataset is opened after the inserts so that it reads the new rows.
    void seedParts() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'BC557')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (3, 1, 'BD139')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 2, 'TO-92', 0, 0)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (11, 2, 'SOT-23', 0, 0)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (12, 2, 'TO-18', 0, 0)",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
    }
    void begin() {
        // The window exists only after start(), so both lookups through frm_ have to come later.
        ASSERT_NO_FATAL_FAILURE(start());
        frm_->show();
        QApplication::processEvents();
        keys = TMainKeys::Of(frm_);
        handlers = TMainHandlers::Of(frm_);
        ASSERT_TRUE(keys && handlers);
    }
    // A key press sent where the keyboard would send it; true when the control received it.
    bool press(QWidget* w, int key, Qt::KeyboardModifiers mods = {}, const QString& text = {}, quint32 scan = 0) {
        // The recorder lives only for this call. A key that is held back and delivered to the
        // control later therefore counts as not received here.
        KeyRecorder rec(w);
        // The scan argument goes in as the native scan code, which identifies the physical key
        // even when the layout reports another character. The release that follows is not counted,
        // because the recorder looks at presses only.
        QKeyEvent down(QEvent::KeyPress, key, mods, scan, 0, 0, text);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, mods, scan, 0, 0, text);
        QApplication::sendEvent(w, &up);
        return !rec.keys.isEmpty();
    }
    bool ctrl(QWidget* w, char letter) {
        // Takes lower-case letters only. For 'd' the offset is 3, which gives Key_D and the
        // control character 4; for 'a' the text is character 1, the same as kStart.
        return press(w, Qt::Key_A + (letter - 'a'), Qt::ControlModifier, QString(QChar(char16_t(letter - 'a' + 1))));
    }
    QString mainPage() const { return frm_->pgMain->ActivePage()->objectName(); }
    QString active(const char* pc) {
        auto* p = control<TPageControl>(pc);
        // A missing control or a control without an active page gives an empty string, so a
        // comparison fails instead of crashing.
        return p && p->ActivePage() ? p->ActivePage()->objectName() : QString();
    }
    // A handler of another page, replaced by one that records its sender's name.
    void record(const QString& name) {
        // Entries read "handler:sender", for example "spDeleteClick:spBDelete", and a null sender
        // is written as "nil". The replaced routine does not run, so its side effects are absent
        // too.
        RegisterHandler(frm_, name, [this, name](QObject* s) {
            calls << name + QLatin1Char(':') + (s ? s->objectName() : QStringLiteral("nil"));
        });
    }
    // An edit of the window, on a sheet, with the focus.
    QLineEdit* editOn(const char* sheet, const char* name = "edTestKeys") {
        auto* s = control<QWidget>(sheet);
        // The sheet is the parent and owns the edit. The name matters because it shows up in
        // recorded calls when the focused control is the sender.
        auto* e = new QLineEdit(s);
        e->setObjectName(QLatin1String(name));
        e->show();
        focus(e);
        return e;
    }
    void focus(QWidget* w) {
        // The active control is named to the handlers directly, in addition to setFocus(). It
        // stays set until the next focus() call, even if later keys are sent to another widget.
        handlers->ActiveControlOverride = w;
        w->setFocus();
    }
    TMainKeys* keys = nullptr;
    TMainHandlers* handlers = nullptr;
    QStringList calls;
};

// ---- function keys ---------------------------------------------------------------------

TEST_F(KeysTest, FunctionKeysSwitchPagesOnlyWithoutModifiers) {
    begin();
    const char* pages[] = {"tabBauteil", "tabProjekt", "tabBestell", "tabSuche", "tabCase",
                           "tabKiste",   "tabTyp",     "tabAdr",     "tabExtras"};
    // Runs from F10 (i = 8, tabExtras) down to F2 (i = 0, tabBauteil). Ending on tabBauteil
    // matters, because the modifier checks below expect that page to stay in front.
    for (int i = 8; i >= 0; --i) {
        EXPECT_FALSE(press(frm_, Qt::Key_F2 + i));
        EXPECT_EQ(mainPage(), QLatin1String(pages[i]));
    }
    // F4 alone would open tabBestell (index 2), so remaining on tabBauteil shows that the modifier
    // blocked the switch.
    for (Qt::KeyboardModifiers m : {Qt::ShiftModifier, Qt::AltModifier}) {
        press(frm_, Qt::Key_F4, m);
        EXPECT_EQ(mainPage(), QStringLiteral("tabBauteil"));
    }
}

// Enter is swallowed on tabSuche and leaves its request as a bit in the search timer's tag. The
// timer is not polled here, so the bit can still be read; other bits are left out of the check.
TEST_F(KeysTest, EnterOnTheSearchPageRequestsTheFoundRecord) {
    begin();
    showTab("pgMain", "tabSuche");
    QLineEdit* e = editOn("tabSuche");
    EXPECT_FALSE(press(e, Qt::Key_Return, {}, QStringLiteral("\r")));
    EXPECT_TRUE(handlers->SearchTimer().Tag() & 2);
    // elsewhere Enter reaches the control
    showTab("pgMain", "tabKiste");
    QLineEdit* k = editOn("tabKiste", "edOther");
    EXPECT_TRUE(press(k, Qt::Key_Return, {}, QStringLiteral("\r")));
}

// Binds an extra edit to the real AendDatum field of qBauteil, so date keys act on a live dataset.
// Tests call prepare() instead of begin().
class DateKeys : public KeysTest {
protected:
    void prepare(bool emptyList) {
        begin();
        if (!emptyList) seedParts();
        parts = dataset("qBauteil");
        // This must hold for the empty list as well: without seedParts() nothing here opens the
        // dataset, so it has to be open from the start of the window.
        ASSERT_TRUE(parts && parts->Active());
        // the change stamp stands in for a date field the user may edit
        parts->FieldByName(QStringLiteral("AendDatum"))->SetReadOnly(false);
        source = new TDataSource(frm_);
        source->SetDataSet(parts);
        edit = new TDBEdit(control<QWidget>("tabBauteil"));
        edit->setObjectName(QStringLiteral("dbedTestDate"));
        edit->SetDataSource(source);
        edit->SetDataField(QStringLiteral("AendDatum"));
        edit->setReadOnly(false);
        edit->show();
        focus(edit);
    }
    // Cleans up before the base class does. The dataset leaves its edit state while the window
    // still stands, and the checks for null cover a prepare() that stopped early.
    void TearDown() override {
        // a pending edit of the stand-in field is not the subject here
        if (parts && (parts->State() == TDataSetState::Edit || parts->State() == TDataSetState::Insert)) parts->Cancel();
        // The edit refers to the source, so it goes first. Both have parents in the window and
        // must be deleted before those parents could delete them a second time.
        delete edit;
        delete source;
        KeysTest::TearDown();
    }
    TDataSet* parts = nullptr;
    TDataSource* source = nullptr;
    TDBEdit* edit = nullptr;
};

TEST_F(DateKeys, SpaceOnAnEmptyDateSetsToday) {
    // The clock says 15:20 while the expected value is 00:00 of the same day, so the test would
    // notice a time of day slipping into the field.
    test::FakeClock clock(QDateTime(QDate(2026, 5, 4), QTime(15, 20)));
    prepare(false);
    ASSERT_TRUE(parts->FieldByName(QStringLiteral("AendDatum"))->IsNull());

    // The key alone puts the dataset into the edit state and fills the field. Nothing is posted,
    // and TearDown() cancels the change.
    EXPECT_FALSE(press(edit, Qt::Key_Space, {}, QStringLiteral(" ")));
    EXPECT_EQ(parts->State(), TDataSetState::Edit);
    EXPECT_EQ(parts->FieldByName(QStringLiteral("AendDatum"))->AsDateTime(), QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    // a filled field: the space goes on
    EXPECT_TRUE(press(edit, Qt::Key_Space, {}, QStringLiteral(" ")));
}

// Without a record there is nothing to fill. The space goes on to the control and the field stays
// null.
TEST_F(DateKeys, SpaceInAnEmptyListReachesTheEdit) {
    prepare(true);
    ASSERT_TRUE(parts->IsEmpty());
    EXPECT_TRUE(press(edit, Qt::Key_Space, {}, QStringLiteral(" ")));
    EXPECT_TRUE(parts->FieldByName(QStringLiteral("AendDatum"))->IsNull());
}

TEST_F(DateKeys, KeypadPlusAndMinusStepADay) {
    prepare(false);
    TField* f = parts->FieldByName(QStringLiteral("AendDatum"));
    parts->Edit();
    // 2024 is a leap year, so one step from 28 February gives the 29th, and two steps back give
    // the 27th. The 18:00 has to survive each step.
    f->SetAsDateTime(QDateTime(QDate(2024, 2, 28), QTime(18, 0)));
    // The keypad key differs from the main plus below in both modifier and scan code (86 against
    // 35), although the text is "+" for both.
    EXPECT_FALSE(press(edit, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"), 86));
    EXPECT_EQ(f->AsDateTime(), QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
    EXPECT_FALSE(press(edit, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"), 82));
    EXPECT_FALSE(press(edit, Qt::Key_Minus, Qt::KeypadModifier, QStringLiteral("-"), 82));
    EXPECT_EQ(f->AsDateTime(), QDateTime(QDate(2024, 2, 27), QTime(18, 0)));
    // the plus of the main keyboard is typed
    EXPECT_TRUE(press(edit, Qt::Key_Plus, {}, QStringLiteral("+"), 35));
    parts->Cancel();
}

TEST_F(DateKeys, KeypadPlusDoesNothingInReadOnlyMode) {
    prepare(false);
    // The date is written by SQL and read by Refresh(), not set through Edit(). The dataset is
    // thus in Browse when the key arrives, and the final state check can show that the key started
    // no edit.
    exec("UPDATE bauteil SET AendDatum='2024-02-28 18:00:00'");
    parts->Refresh();
    TField* f = parts->FieldByName(QStringLiteral("AendDatum"));
    ASSERT_FALSE(f->IsNull());
    const QDateTime before = f->AsDateTime();
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    edit->setReadOnly(false);  // the mode alone decides
    press(edit, Qt::Key_Plus, Qt::KeypadModifier, QStringLiteral("+"), 86);
    EXPECT_EQ(f->AsDateTime(), before);
    EXPECT_EQ(parts->State(), TDataSetState::Browse);
}

// F12 moves forward and F11 back: from ID 2 to 3, again 3 at the end of the list, then back to 2.
// On tabTyp and tabExtraLog the key is left to the control.
TEST_F(KeysTest, F11StepsTheMainListButNotOnTypesOrLogPages) {
    begin();
    seedParts();
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    QLineEdit* e = editOn("tabBauteil");
    EXPECT_FALSE(press(e, Qt::Key_F12));
    EXPECT_EQ(parts->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    EXPECT_FALSE(press(e, Qt::Key_F12));  // at the last: stays, still consumed
    EXPECT_EQ(parts->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    EXPECT_FALSE(press(e, Qt::Key_F11));
    EXPECT_EQ(parts->FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    showTab("pgMain", "tabTyp");
    EXPECT_TRUE(press(editOn("tabTyp", "edTyp"), Qt::Key_F11));
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraLog");
    EXPECT_TRUE(press(editOn("tabExtraLog", "edLog"), Qt::Key_F11));
}

TEST_F(KeysTest, CtrlFunctionKeysCycleSubPagesSkippingHiddenOnes) {
    begin();
    auto* pg = control<TPageControl>("pgBauteil");
    // Four pages are the minimum for this layout. Hiding index 1 and the last leaves 0 and 2
    // visible, and the start at PageCount - 2 is then index 2. With three pages the start itself
    // would be the hidden tab 1.
    ASSERT_GE(pg->PageCount(), 4);
    // All tabs are made visible first, so the result does not depend on what the window hid while
    // starting.
    for (int i = 0; i < pg->PageCount(); ++i) pg->setTabVisible(i, true);
    pg->setTabVisible(1, false);
    pg->setTabVisible(pg->PageCount() - 1, false);
    pg->setCurrentIndex(pg->PageCount() - 2);
    EXPECT_FALSE(press(frm_, Qt::Key_F2, Qt::ControlModifier));
    EXPECT_EQ(pg->currentIndex(), 0);  // the hidden last tab skipped, wrapped
    EXPECT_FALSE(press(frm_, Qt::Key_F9, Qt::ControlModifier));
    // Going forward from 0 the hidden 1 is passed over, which gives 2.
    EXPECT_EQ(pg->currentIndex(), 2);  // any of F2..F10 does it, skipping the hidden tab 1
    // the orders page has none: consumed, nothing moves
    showTab("pgMain", "tabBestell");
    QLineEdit* e = editOn("tabBestell");
    EXPECT_FALSE(press(e, Qt::Key_F5, Qt::ControlModifier));
    EXPECT_EQ(mainPage(), QStringLiteral("tabBestell"));
}

// Unlike the Ctrl function keys, Ctrl+PageDown does not wrap. On the last tab the index stays and
// the key is passed to the control.
TEST_F(KeysTest, CtrlPageDownStopsAtTheLastTab) {
    begin();
    showTab("pgMain", "tabExtras");
    auto* pg = control<TPageControl>("pgExtra");
    pg->setCurrentIndex(pg->PageCount() - 2);
    QLineEdit* e = editOn(pg->currentWidget()->objectName().toLatin1().constData());
    EXPECT_FALSE(press(e, Qt::Key_PageDown, Qt::ControlModifier));
    EXPECT_EQ(pg->currentIndex(), pg->PageCount() - 1);
    // The page has changed, so a second edit is created on the new sheet to keep the focused
    // control on the visible page.
    QLineEdit* last = editOn(pg->currentWidget()->objectName().toLatin1().constData(), "edLast");
    EXPECT_TRUE(press(last, Qt::Key_PageDown, Qt::ControlModifier));
    EXPECT_EQ(pg->currentIndex(), pg->PageCount() - 1);
    EXPECT_FALSE(press(last, Qt::Key_PageUp, Qt::ControlModifier));
    EXPECT_EQ(pg->currentIndex(), pg->PageCount() - 2);
}

TEST_F(KeysTest, PlayPauseClicksTheFirstEnabledStopwatchButton) {
    begin();
    for (const char* n : {"spTimerStart", "spTimerPause", "spTimerStop"}) {
        // The states are set by hand because they decide which button is clicked. With all three
        // enabled and Start then disabled, Pause is the first one left. The recording handlers do
        // not change the states between the two presses.
        control<QToolButton>(n)->setEnabled(true);  // the calculator page's buttons
        record(QLatin1String(n) + QStringLiteral("Click"));
    }
    control<QToolButton>("spTimerStart")->setEnabled(false);  // running
    EXPECT_FALSE(press(frm_, Qt::Key_MediaTogglePlayPause));
    EXPECT_EQ(calls, QStringList{QStringLiteral("spTimerPauseClick:spTimerPause")});
    calls.clear();
    EXPECT_FALSE(press(frm_, Qt::Key_MediaStop));
    EXPECT_EQ(calls, QStringList{QStringLiteral("spTimerStopClick:spTimerStop")});
}

// ---- bookmarks ---------------------------------------------------------------------------

TEST_F(KeysTest, BookmarkReturnsToPagePartAndVariant) {
    // Ctrl+Shift+digit saves a bookmark and Ctrl+digit returns to it. The slot belongs to the
    // physical key: scan code 10 is slot 1, 12 is slot 3 and 13 is slot 4.
    begin();
    seedParts();
    QLineEdit* e = editOn("tabBauteil");
    EXPECT_TRUE(press(e, Qt::Key_3, Qt::ControlModifier, QStringLiteral("3"), 12));  // nothing saved yet
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    showTab("pgBauteil", "tabBGehause");
    TDataSet* vari = dataset("qBVari");
    ASSERT_TRUE(vari && vari->Active());
    ASSERT_TRUE(vari->Locate(QStringLiteral("ID"), 11));
    // With Shift the reported key is "#", not 3, so slot 3 can only come from scan code 12. The
    // key still reaches the control after saving.
    EXPECT_TRUE(press(e, Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("#"), 12));
    // -1 marks a bookmark that can be returned to. The test below shows 0 for one that was stored
    // without an open list.
    EXPECT_EQ(keys->ShortCuts[3].Valid, -1);
    EXPECT_EQ(keys->ShortCuts[3].Query, QStringLiteral("qBauteil"));
    press(frm_, Qt::Key_F8);
    ASSERT_EQ(mainPage(), QStringLiteral("tabTyp"));
    // Both the page and the record are moved away first, otherwise the return to part 2 would
    // prove nothing.
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 1));
    press(frm_, Qt::Key_3, Qt::ControlModifier, QStringLiteral("3"), 12);
    EXPECT_EQ(mainPage(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(active("pgBauteil"), QStringLiteral("tabBGehause"));
    EXPECT_EQ(parts->FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    EXPECT_EQ(vari->FieldByName(QStringLiteral("ID"))->AsInteger(), 11);
}

// Two special cases: a page whose list is closed gets Valid 0 and is not returned to, while a tool
// page has no list at all, stores an empty Query and can still be returned to.
TEST_F(KeysTest, BookmarkOfAClosedListOrAToolPage) {
    begin();
    // Ctrl+Shift+1 on a German layout: Qt reports "!", the key is the digit row's "1"
    showTab("pgMain", "tabAdr");
    TDataSet* adr = dataset("qAdr");
    if (adr && adr->Active()) adr->Close();
    press(frm_, Qt::Key_Exclam, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("!"), 10);
    EXPECT_EQ(keys->ShortCuts[1].Valid, 0);
    EXPECT_EQ(keys->ShortCuts[1].PageMain, QStringLiteral("tabAdr"));
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraCalc");
    press(frm_, Qt::Key_Dollar, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("$"), 13);
    EXPECT_EQ(keys->ShortCuts[4].Valid, -1);
    EXPECT_TRUE(keys->ShortCuts[4].Query.isEmpty());
    // The sub-page is changed before leaving, so tabExtraCalc at the end can only come from the
    // bookmark.
    showTab("pgExtra", "tabExtraLog");
    showTab("pgMain", "tabKiste");
    press(frm_, Qt::Key_1, Qt::ControlModifier, QStringLiteral("1"), 10);  // Valid 0: nothing
    EXPECT_EQ(mainPage(), QStringLiteral("tabKiste"));
    press(frm_, Qt::Key_4, Qt::ControlModifier, QStringLiteral("4"), 13);
    EXPECT_EQ(mainPage(), QStringLiteral("tabExtras"));
    EXPECT_EQ(active("pgExtra"), QStringLiteral("tabExtraCalc"));
}

// ---- character commands -------------------------------------------------------------------

TEST_F(KeysTest, DeleteAndCopyFollowPageModeAndLevel) {
    // Ctrl+D deletes and Ctrl+G copies. Which object is passed as sender depends on the page: the
    // buttons spBDelete and spBCopy on tabBBauteil, the focused control on tabKiste.
    begin();
    seedParts();
    record(QStringLiteral("spDeleteClick"));
    record(QStringLiteral("spCopyClick"));
    showTab("pgBauteil", "tabBBeweg");
    QLineEdit* e = editOn("tabBBeweg");
    EXPECT_FALSE(ctrl(e, 'd'));  // swallowed, nothing
    EXPECT_TRUE(calls.isEmpty());
    // The keys still go to the edit on tabBBeweg. Only the active sub-page has changed, so that is
    // what makes the commands work.
    showTab("pgBauteil", "tabBBauteil");
    ctrl(e, 'd');
    ctrl(e, 'g');
    EXPECT_EQ(calls, (QStringList{QStringLiteral("spDeleteClick:spBDelete"), QStringLiteral("spCopyClick:spBCopy")}));
    calls.clear();
    showTab("pgMain", "tabKiste");
    QLineEdit* k = editOn("tabKiste", "edKiste");
    ctrl(k, 'd');
    EXPECT_EQ(calls, QStringList{QStringLiteral("spDeleteClick:edKiste")});  // the focused control
    calls.clear();
    SetDeleteProtectionLevel(1);
    EXPECT_FALSE(ctrl(k, 'd'));
    EXPECT_FALSE(ctrl(k, 'g'));
    // The level goes back to 0 so that read-only mode is the only thing blocking the next two
    // keys. The empty call list at the end covers all four blocked presses.
    SetDeleteProtectionLevel(0);
    frm_->ToggleReadOnly();
    EXPECT_FALSE(ctrl(k, 'd'));
    EXPECT_FALSE(ctrl(k, 'g'));
    EXPECT_TRUE(calls.isEmpty()) << calls.join(' ').toStdString();
}

TEST_F(KeysTest, ExtrasMenuQuickSearchAndNew) {
    begin();
    record(QStringLiteral("spBExpClick"));
    record(QStringLiteral("spNewClick"));
    // The recorded call names its sender, so a button with this name has to exist; it is made only
    // if the window has none.
    if (!FindComponent(frm_, QStringLiteral("spBExp"))) MakeComponent<QToolButton>(frm_, QStringLiteral("spBExp"));
    QLineEdit* e = editOn("tabBauteil");
    EXPECT_FALSE(ctrl(e, 'e'));
    EXPECT_EQ(calls, QStringList{QStringLiteral("spBExpClick:spBExp")});
    showTab("pgMain", "tabKiste");
    EXPECT_TRUE(ctrl(editOn("tabKiste", "edKiste"), 'e'));  // no extras menu: passes
    // Ctrl+F: the quick search gets the focus 800 ms later, its text selected
    auto* quick = control<QLineEdit>("edSchnellsucheKiste");
    ASSERT_NE(quick, nullptr);
    quick->setEnabled(true);
    quick->setText(QStringLiteral("Regal"));
    quick->deselect();
    test::FakeClock clock;
    // The key is sent to the edit on tabBauteil while tabKiste is in front, yet the quick search
    // of tabKiste is chosen. Its text is selected at once; only the focus waits for the timer.
    EXPECT_FALSE(ctrl(e, 'f'));
    EXPECT_EQ(quick->selectedText(), QStringLiteral("Regal"));
    ASSERT_TRUE(MainFocusTimer() && MainFocusTimer()->Timer());
    EXPECT_EQ(MainFocusTimer()->Target(), quick);
    clock.advanceMs(800);
    EXPECT_TRUE(MainFocusTimer()->Timer()->poll());
    // Ctrl+N on the extras page does nothing
    calls.clear();
    showTab("pgMain", "tabExtras");
    EXPECT_FALSE(ctrl(editOn("tabExtras", "edX"), 'n'));
    EXPECT_TRUE(calls.isEmpty());
}

// The focused grid belongs to qBauteil, but with tabBKiste open Ctrl+S also runs the routine of
// qBKiste. It is called without a sender, hence "nil".
TEST_F(KeysTest, SaveOnTheStockTabCommitsThePendingStockRow) {
    begin();
    seedParts();
    record(QStringLiteral("qBKisteBeforePost"));
    showTab("pgBauteil", "tabBKiste");
    auto* grid = control<QWidget>("grdBauteil");  // the parts list: its dataset is qBauteil
    focus(grid);
    EXPECT_FALSE(ctrl(grid, 's'));
    EXPECT_EQ(calls, QStringList{QStringLiteral("qBKisteBeforePost:nil")});
}

TEST_F(KeysTest, RefreshReopensTheVariantsOnTheSameRecord) {
    begin();
    seedParts();
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    showTab("pgBauteil", "tabBGehause");
    TDataSet* vari = dataset("qBVari");
    ASSERT_TRUE(vari->Active());
    ASSERT_TRUE(vari->Locate(QStringLiteral("ID"), 12));
    exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (13, 2, 'DIE', 0, 0)");
    // The row was added behind the dataset's back, so it still counts 3. Only reopening brings the
    // fourth, and the position must still be ID 12 afterwards.
    ASSERT_EQ(vari->RecordCount(), 3);
    auto* grid = control<QWidget>("grdBVari");
    ASSERT_NE(grid, nullptr);
    focus(grid);
    EXPECT_FALSE(press(grid, Qt::Key_R, Qt::ControlModifier, QString(QChar(char16_t(18)))));
    EXPECT_EQ(vari->RecordCount(), 4);
    EXPECT_EQ(vari->FieldByName(QStringLiteral("ID"))->AsInteger(), 12);
}

// Ctrl+R reads the address names again everywhere, the variant and part names again only on
// the pages whose lists show them.
TEST_F(KeysTest, RefreshEmptiesTheLookUpListsOfThePage) {
    begin();
    seedParts();
    FieldDisplay& fd = MainFieldDisplay();
    int offerClears = 0;
    const auto offersBefore = ClearListeOfferTexts();
    // The hook is global and the lambda refers to a local counter, so the earlier value has to be
    // put back before the test function ends.
    ClearListeOfferTexts() = [&] { ++offerClears; };
    auto fill = [&] {
        fd.AdrMainList.add(1, QStringLiteral("Reichelt"));
        fd.AdrContactList.add(2, QStringLiteral("Frau Maier"));
        fd.Caches().VariantTextCache().add(10, QStringLiteral("BC557 TO-92"));
        fd.Caches().PartNameCache().add(2, QStringLiteral("BC557"));
    };

    fill();
    showTab("pgMain", "tabKiste");
    wiring_->OpenDataset(QStringLiteral("qKiste"));
    QLineEdit* box = editOn("panTopKiste");
    EXPECT_FALSE(press(box, Qt::Key_R, Qt::ControlModifier, QString(QChar(char16_t(18)))));
    EXPECT_TRUE(fd.AdrMainList.isEmpty());
    EXPECT_TRUE(fd.AdrContactList.isEmpty());
    // On tabKiste only the two address lists are emptied: the variant and part caches each keep
    // their entry, and the offer texts are not cleared.
    EXPECT_EQ(fd.Caches().VariantTextCache().count(), 1);
    EXPECT_EQ(fd.Caches().PartNameCache().count(), 1);
    EXPECT_EQ(offerClears, 0);

    // The address lists are empty after the first round and need filling again, so that the second
    // round has something to clear.
    fill();
    showTab("pgMain", "tabBauteil");
    auto* grid = control<QWidget>("grdBauteil");
    ASSERT_NE(grid, nullptr);
    focus(grid);
    EXPECT_FALSE(press(grid, Qt::Key_R, Qt::ControlModifier, QString(QChar(char16_t(18)))));
    EXPECT_TRUE(fd.AdrMainList.isEmpty());
    EXPECT_TRUE(fd.Caches().VariantTextCache().isEmpty());
    EXPECT_TRUE(fd.Caches().PartNameCache().isEmpty());
    EXPECT_EQ(offerClears, 1);
    ClearListeOfferTexts() = offersBefore;
}

// Names read from the database of an earlier connection are not shown for this one: the
// look-up texts are read again once the window has connected.
TEST_F(KeysTest, ConnectingForgetsTheLookUpTextsOfAnEarlierDatabase) {
    FieldDisplay& fd = MainFieldDisplay();
    // The lists are filled before begin(), while this test's window is not yet connected, so they
    // stand for leftovers of an earlier connection.
    fd.AdrMainList.add(1, QStringLiteral("Alt GmbH"));
    fd.AdrContactList.add(2, QStringLiteral("Herr Alt"));
    fd.Caches().VariantTextCache().add(10, QStringLiteral("Alt TO-92"));
    fd.Caches().PartNameCache().add(2, QStringLiteral("Alt"));
    begin();
    EXPECT_TRUE(fd.AdrMainList.isEmpty());
    EXPECT_TRUE(fd.AdrContactList.isEmpty());
    EXPECT_TRUE(fd.Caches().VariantTextCache().isEmpty());
    EXPECT_TRUE(fd.Caches().PartNameCache().isEmpty());
    seedParts();
    // The cache has to read variant 10 again from the current database: "TO-92" from seedParts(),
    // not the old "Alt TO-92".
    EXPECT_EQ(fd.Caches().VariantLong(10), QStringLiteral("TO-92"));
}

// The routine finds its record again by the ID field, so a query without that column makes it
// throw. With the column, the query sees the row inserted after opening (1 becomes 2) and stays on
// ID 1.
TEST_F(KeysTest, PostRefreshKeepIDNeedsAnIdField) {
    begin();
    exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')");
    TZQuery q;
    q.SetConnection(&DB());
    q.SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM tree_typ"));
    q.Open();
    EXPECT_THROW(TMainKeys::PostRefreshKeepID(q), std::exception);
    TZQuery withId;
    withId.SetConnection(&DB());
    withId.SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung FROM tree_typ ORDER BY ID"));
    withId.Open();
    exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (2, 'Passive')");
    TMainKeys::PostRefreshKeepID(withId);
    EXPECT_EQ(withId.RecordCount(), 2);
    EXPECT_EQ(withId.FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
}

TEST_F(KeysTest, BackReturnsThroughThePageHistory) {
    begin();
    QLineEdit* e = editOn("tabBauteil");
    // The history is set by hand so that the counts below do not depend on the page switches made
    // while the window started.
    frm_->slTabLast.clear();
    EXPECT_TRUE(ctrl(e, 't'));  // empty history: the character passes
    // An entry is a path of one character per level: the main page, then the sub-page. "00" is
    // tabBauteil with its first sub-page.
    frm_->slTabLast = QStringList{QStringLiteral("00")};
    press(frm_, Qt::Key_F6);
    press(frm_, Qt::Key_F7);
    ASSERT_EQ(mainPage(), QStringLiteral("tabKiste"));
    // One entry plus two page switches makes three. Two Ctrl+T take them off again until "00" is
    // left.
    EXPECT_EQ(frm_->slTabLast.size(), 3);
    EXPECT_FALSE(ctrl(frm_, 't'));
    EXPECT_EQ(mainPage(), QStringLiteral("tabCase"));
    ctrl(frm_, 't');
    EXPECT_EQ(mainPage(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(frm_->slTabLast, QStringList{QStringLiteral("00")});
    // a path past ten tabs: extras page, its twelfth sub-page if there is one
    auto* extra = control<TPageControl>("pgExtra");
    const int sub = extra->PageCount() - 1;
    // "8" is the index of tabExtras. The sub-page index has to fit into one character even beyond
    // 9, which is why PageIndexChar() builds it. Ctrl+T goes to the entry at the end of the list.
    frm_->slTabLast << QStringLiteral("8") + PageIndexChar(sub);
    ctrl(frm_, 't');
    EXPECT_EQ(mainPage(), QStringLiteral("tabExtras"));
    EXPECT_EQ(extra->currentIndex(), sub);
}

TEST_F(KeysTest, ContactFrameGetsTheCharacterAfterTheCommand) {
    begin();
    showTab("pgMain", "tabAdr");
    auto* frame = new TfrmAdrInline(frm_->PageAdr, control<QWidget>("tabAdr"));
    frame->show();
    auto* e = FindComponentAs<QLineEdit>(frame, QStringLiteral("DBEdit124"));
    ASSERT_TRUE(e);
    focus(e);
    // Here the command runs and the key still reaches the control, whereas most commands in these
    // tests swallow it.
    EXPECT_TRUE(ctrl(e, 'w'));
    EXPECT_EQ(mainPage(), QStringLiteral("tabExtras"));
    EXPECT_EQ(active("pgExtra"), QStringLiteral("tabExtraWissen"));
}

TEST_F(KeysTest, CtrlCCopiesTheSelection) {
    begin();
    QClipboard* clip = QGuiApplication::clipboard();
    clip->setText(QStringLiteral("before"));
    auto* list = new QListWidget(control<QWidget>("tabBauteil"));
    list->addItems({QStringLiteral("a"), QStringLiteral("b")});
    list->show();
    focus(list);
    list->clearSelection();
    // With nothing selected the key is consumed all the same, but the clipboard must keep its old
    // text.
    EXPECT_FALSE(ctrl(list, 'c'));
    EXPECT_EQ(clip->text(), QStringLiteral("before"));
    list->item(1)->setSelected(true);
    ctrl(list, 'c');
    EXPECT_EQ(clip->text(), QStringLiteral("b"));
    QLineEdit* e = editOn("tabBauteil");
    e->setText(QStringLiteral("R1 10k"));
    // Three characters from position 3 of "R1 10k" are "10k".
    e->setSelection(3, 3);
    ctrl(e, 'c');
    EXPECT_EQ(clip->text(), QStringLiteral("10k"));
}

TEST_F(KeysTest, CtrlBTogglesReadOnlyThroughTheLock) {
    begin();
    ASSERT_FALSE(frm_->ReadOnlyMode());
    EXPECT_FALSE(ctrl(editOn("tabBauteil"), 'b'));
    EXPECT_TRUE(frm_->ReadOnlyMode());
    // The first Ctrl+B switched read-only mode on. With startRO at 2 the second one can no longer
    // switch it off.
    frm_->Config.startRO = 2;
    ctrl(frm_, 'b');
    EXPECT_TRUE(frm_->ReadOnlyMode());
}

// ---- scan buffer ----------------------------------------------------------------------------

class ScanBufferWindow : public KeysTest {
protected:
    void prepare() {
        begin();
        // Stands in for the decoder: it notes the buffer, reports the scan as accepted and empties
        // the buffer. Without the emptying, later characters would still be treated as part of a
        // scan.
        RegisterHandler(frm_, QStringLiteral("Calc2DScan"), [this](QObject*) {
            decoded << frm_->property("ScanBuffer").toString();
            frm_->setProperty("ScanAccepted", true);
            frm_->setProperty("ScanBuffer", QString());
        });
        edit = editOn("tabBauteil", "edScanTarget");
        edit->setText(QStringLiteral("abc"));
        edit->deselect();
    }
    // Handles kStart and letters only; digits go through typeDigitOrLetter(). Upper case is
    // carried by the text alone, without a Shift modifier, so 'q' and 'Q' both use Key_Q.
    void typeChar(QWidget* w, QChar c) {
        if (c == kStart)
            press(w, Qt::Key_A, Qt::ControlModifier, QString(kStart));
        else
            press(w, Qt::Key_A + (c.toUpper().unicode() - 'A'), {}, QString(c));
    }
    void typeDigitOrLetter(QWidget* w, QChar c) {
        if (c.isDigit())
            press(w, Qt::Key_0 + (c.unicode() - '0'), {}, QString(c));
        else
            typeChar(w, c);
    }
    // False means that there is no timer yet or that it is not due.
    bool pollSearch() { return handlers->SearchTimer().Timer() && handlers->SearchTimer().Timer()->poll(); }
    // As a member the clock exists before SetUp() runs, so the window starts under it and time
    // moves only through advanceMs().
    test::FakeClock clock;
    QLineEdit* edit = nullptr;
    QStringList decoded;
};

// Seven characters 10 ms apart all go into the buffer and none into the edit. The decoder is due
// 800 ms after the last one: not at 799, but at 800.
TEST_F(ScanBufferWindow, ScannerBurstGoesToTheDecoder) {
    prepare();
    typeChar(edit, kStart);
    for (QChar c : QStringLiteral("A12345")) {
        clock.advanceMs(10);
        typeDigitOrLetter(edit, c);
    }
    EXPECT_EQ(keys->Scan2DBuffer(), QString(kStart) + QStringLiteral("A12345"));
    EXPECT_EQ(edit->text(), QStringLiteral("abc"));
    EXPECT_FALSE(edit->hasSelectedText());
    clock.advanceMs(799);
    EXPECT_FALSE(pollSearch());
    clock.advanceMs(1);
    EXPECT_TRUE(pollSearch());
    EXPECT_EQ(decoded, QStringList{QString(kStart) + QStringLiteral("A12345")});
    // the decoder emptied the buffer: typing is typing again
    clock.advanceMs(100);
    typeChar(edit, QLatin1Char('z'));
    EXPECT_EQ(edit->text(), QStringLiteral("abcz"));
}

// A lone Ctrl+A is held back until the scanner gap has passed without another character. Then it
// is delivered late as a normal select-all, and nothing reaches the decoder.
TEST_F(ScanBufferWindow, CtrlAAloneSelectsAfterTheScannerGap) {
    prepare();
    typeChar(edit, kStart);
    EXPECT_FALSE(edit->hasSelectedText());
    EXPECT_TRUE(keys->Check2DFormUTF8KeyPress(QChar(char16_t(0))));  // forwarding while held
    clock.advanceMs(ScanCollector::kScannerGapMs);
    EXPECT_TRUE(keys->PendingTimer()->poll());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
    EXPECT_TRUE(keys->Scan2DBuffer().isEmpty());
    clock.advanceMs(800);
    pollSearch();
    EXPECT_TRUE(decoded.isEmpty());
}

// The held Ctrl+A has to be delivered before the 'x'. It selects "abc", and the 'x' replaces it;
// in the other order the text would be "abcx".
TEST_F(ScanBufferWindow, TypingAfterCtrlAReplacesTheText) {
    prepare();
    typeChar(edit, kStart);
    clock.advanceMs(200);  // the timer has not run: the next character releases it
    typeChar(edit, QLatin1Char('x'));
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    EXPECT_TRUE(keys->Scan2DBuffer().isEmpty());
}

TEST_F(ScanBufferWindow, CtrlAHeldDownSelectsEachTime) {
    prepare();
    int selects = 0;
    // A recorder of its own is needed here, because the ones in press() are gone by the time a
    // held key is delivered.
    auto* rec = new KeyRecorder(edit);
    for (int i = 0; i < 5; ++i) {
        typeChar(edit, kStart);
        clock.advanceMs(33);
    }
    // No further key follows the fifth press, so it comes out only when the pending timer is
    // polled.
    clock.advanceMs(ScanCollector::kScannerGapMs);
    keys->PendingTimer()->poll();
    for (int k : rec->keys) selects += k == Qt::Key_A ? 1 : 0;
    EXPECT_EQ(selects, 5);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("abc"));
    EXPECT_TRUE(keys->Scan2DBuffer().isEmpty());
    delete rec;
}

// After 1500 ms without a poll, the next character ends the scan and is typed itself. The
// collected Ctrl+A and 'q' are dropped: the result is "abcA", neither "abcqA" nor a replaced "A".
TEST_F(ScanBufferWindow, LateCharacterEndsTheScanAndIsTyped) {
    prepare();
    typeChar(edit, kStart);
    clock.advanceMs(10);
    typeChar(edit, QLatin1Char('q'));
    ASSERT_FALSE(keys->Scan2DBuffer().isEmpty());
    clock.advanceMs(1500);  // the search timer is held
    typeChar(edit, QLatin1Char('A'));
    EXPECT_TRUE(keys->Scan2DBuffer().isEmpty());
    EXPECT_EQ(edit->text(), QStringLiteral("abcA"));
}

TEST_F(ScanBufferWindow, OrdersScannerButtonCollectsBrackets) {
    prepare();
    showTab("pgMain", "tabBestell");
    auto* scanner = control<QAbstractButton>("spBestelltScanner");
    ASSERT_NE(scanner, nullptr);
    QLineEdit* e = editOn("tabBestell", "edBestScan");
    scanner->setCheckable(true);
    scanner->setChecked(false);
    press(e, Qt::Key_BracketLeft, {}, QStringLiteral("["));
    EXPECT_EQ(e->text(), QStringLiteral("["));
    EXPECT_TRUE(keys->Scan2DBuffer().isEmpty());
    scanner->setChecked(true);
    press(e, Qt::Key_BracketLeft, {}, QStringLiteral("["));
    // The single bracket is left from the first press. The second one went into the buffer,
    // because the scanner button was checked by then.
    EXPECT_EQ(e->text(), QStringLiteral("["));
    EXPECT_EQ(keys->Scan2DBuffer(), QStringLiteral("["));
}

TEST_F(ScanBufferWindow, PickerForwardsAScanToTheMainWindow) {
    prepare();
    // The dialog is on the stack although the window is its parent, so it is destroyed at the end
    // of the test body, before the window could delete it.
    QDialog picker(frm_);
    auto* search = new QLineEdit(&picker);
    new QVBoxLayout(&picker);
    picker.layout()->addWidget(search);
    ASSERT_TRUE(AuswahlHooks().RegisterOpenDialog);
    AuswahlHooks().RegisterOpenDialog(&picker);  // as the picker does when it is shown
    picker.show();
    typeChar(search, kStart);
    for (QChar c : QStringLiteral("B7")) {
        clock.advanceMs(10);
        typeDigitOrLetter(search, c);
    }
    EXPECT_EQ(keys->Scan2DBuffer(), QString(kStart) + QStringLiteral("B7"));
    EXPECT_TRUE(search->text().isEmpty());
    // no scan: the picker's own typing stays its own
    clock.advanceMs(800);
    // The poll lets the decoder take the scan and empty the buffer. Without it the 'k' would still
    // meet an open scan.
    pollSearch();
    clock.advanceMs(100);
    typeChar(search, QLatin1Char('k'));
    EXPECT_EQ(search->text(), QStringLiteral("k"));
    // The hook outlives the test, so it must not keep a pointer to the local dialog.
    AuswahlHooks().RegisterOpenDialog(nullptr);
}

}  // namespace

