// The peg solitaire opened from the information page of the real main window: the help
// message at the start and on F1, jumps by clicks on the holes, the record in param 102,
// undo by Ctrl+Z only, Esc hiding, and the cross-shaped region.
#include <QPushButton>
#include <QToolButton>

#include "extras/forms/fSpielP.h"
#include "mainwindow_fixture.h"

namespace vorak::test {

// Plays the peg solitaire through real clicks and keys. open() brings the main window up and
// clicks the button on the information page, hole() clicks a hole by its number, and picture() and
// label() read what the board shows. All of them reach the game through the global frmSpielP, so
// open() has to come first. A jump takes two clicks, the peg and then its target, and a new best
// result goes into param 102.
class SpielPWindow : public MainWindowTest {
protected:
    void TearDown() override {
        MainWindowTest::TearDown();
        // The game window may outlive the main window, so it is deleted here to give the next test
        // a fresh one. Deleting a null pointer does nothing.
        delete frmSpielP.data();
    }
    TfrmSpielP* open() {
        if (!frm_->isVisible()) {
            frm_->show();
            // Keys and clicks need a window that is really on the screen, so this waits until it
            // is exposed.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(frm_));
        }
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraInfo");
        click("btnSpielP");
        EXPECT_TRUE(frmSpielP);
        return frmSpielP.data();
    }
    void hole(int n) {
        auto* b = FindComponentAs<QToolButton>(frmSpielP.data(), QStringLiteral("SP_%1").arg(n));
        ASSERT_NE(b, nullptr) << n;
        b->click();
    }
    int picture(int n) { return frmSpielP->Hole(n)->property("picture").toInt(); }
    QString label(const char* name) { return FindComponentAs<QLabel>(frmSpielP.data(), QLatin1String(name))->text(); }
};

TEST_F(SpielPWindow, OpensWithHelpAndKeepsTheFirstRecord) {
    ASSERT_NO_FATAL_FAILURE(start());
    exec({"DELETE FROM param WHERE ParNr=102"});
    TfrmSpielP* w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Spiel"));
    ASSERT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(
        dialogs_.messages.last().startsWith(QStringLiteral("Bester Spielestand: 124\nRestliche Steine:    124\n")));
    EXPECT_EQ(Tag(w->Hole(63)), 0);
    EXPECT_EQ(Tag(w->Hole(1)), 1);
    // Hole 63 is in column 7 and row 7 counted from 0, on a grid of 32 pixels with a margin of 8:
    // 8 + 32 x 7 = 232.
    EXPECT_EQ(w->Hole(63)->geometry().topLeft(), QPoint(8 + 32 * 7, 8 + 32 * 7));
    EXPECT_TRUE(w->mask().contains(QPoint(170, 5)));
    // The corner lies outside the cross and is cut from the window, while (170, 5) above belongs
    // to its upper arm.
    EXPECT_FALSE(w->mask().contains(QPoint(5, 5)));
    hole(61);
    EXPECT_EQ(picture(61), 2);
    // The peg from 61 jumps over 62 into the empty 63: 63 is filled, 62 is emptied, and 124 pegs
    // become 123.
    hole(63);
    EXPECT_EQ(Tag(w->Hole(63)), 1);
    EXPECT_EQ(Tag(w->Hole(62)), 0);
    EXPECT_EQ(picture(63), 2);
    EXPECT_EQ(label("Noch"), QStringLiteral("Noch 123 Steine"));
    EXPECT_EQ(label("Best"), QStringLiteral("Bester Spielestand: 123"));
    // The row was deleted at the start, so the first jump has to create it, name included.
    EXPECT_EQ(table(QStringLiteral("SELECT ParName, ValInt FROM param WHERE ParNr=102")), QStringList{"SpielP|123"});
    // F1 shows the help with the present state
    QTest::keyClick(w, Qt::Key_F1);
    EXPECT_TRUE(
        dialogs_.messages.last().startsWith(QStringLiteral("Bester Spielestand: 123\nRestliche Steine:    123\n")));
}

TEST_F(SpielPWindow, CtrlZUndoesCtrlShiftZNotEscHides) {
    ASSERT_NO_FATAL_FAILURE(start());
    TfrmSpielP* w = open();
    ASSERT_TRUE(w);
    hole(53);
    hole(63);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    // Still 123: with Shift held the key must not undo anything.
    EXPECT_EQ(w->Game().pegs, 123);
    QTest::keyClick(w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w->Game().pegs, 124);
    EXPECT_EQ(picture(63), 3); // yellow until the next click
    EXPECT_EQ(picture(53), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT ValInt FROM param WHERE ParNr=102")), 123); // the record stays
    QTest::keyClick(w, Qt::Key_F2);
    // The marks are gone: 63 shows as an empty hole and 53 as a plain peg.
    EXPECT_EQ(picture(63), 0);
    EXPECT_EQ(picture(53), 1);
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    click("btnSpielP");
    // Esc only hid the window, so the button brings back the same object.
    EXPECT_EQ(frmSpielP.data(), w);
    EXPECT_TRUE(w->isVisible());
}

} // namespace vorak::test
