/*
 * Tests delayed focus changes and the keyboard handling of tree views. The fixture drives the
 * deferred timer by hand: a test makes a request, moves the fake clock on and calls poll(), which
 * returns true when the timer fires. The tree tests need no fixture and call tmrTVOnTimer and
 * tvKeyDown directly, then look at the tree's state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"
#include "ui/forms/focustimer.h"
#include "ui/vkeys.h"

using namespace vorak;

namespace {

// Holds a shown window with two tab pages, so a test can aim the focus at a visible edit or at one
// on the page behind.
class FocusTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // From here on poll() decides when a timer fires, so no test waits in real time. TearDown
        // must switch this back because the setting is static.
        TDeferredTimer::setManualDriving(true);
        auto* layout = new QVBoxLayout(&window);
        tabs = new QTabWidget(&window);
        layout->addWidget(tabs);
        auto* page1 = new QWidget;
        auto* page2 = new QWidget;
        auto* l1 = new QVBoxLayout(page1);
        auto* l2 = new QVBoxLayout(page2);
        first = new QLineEdit;
        first->setObjectName(QStringLiteral("edFirst"));
        second = new QLineEdit;
        second->setObjectName(QStringLiteral("edSecond"));
        hidden = new QLineEdit;
        hidden->setObjectName(QStringLiteral("edHidden"));
        l1->addWidget(first);
        l1->addWidget(second);
        // The first page added to a QTabWidget becomes the current one, so this edit on the second
        // page stays invisible.
        l2->addWidget(hidden);
        tabs->addTab(page1, QStringLiteral("A"));
        tabs->addTab(page2, QStringLiteral("B"));
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override {
        TDeferredTimer::setManualDriving(false);
        LogLevel = 0;
        PendingHelpContext = 0;
        // A hook set by a test may capture that test's locals by reference, and those are gone by
        // now.
        SetLogHook({});
    }
    test::FakeClock clock;
    QWidget window;
    QTabWidget* tabs = nullptr;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QLineEdit* hidden = nullptr;
    // Declared after window, so it is destroyed while the window it points to still exists.
    TFocusTimer timer{&window};
};

}  // namespace

TEST_F(FocusTimerTest, LaterRequestReplacesTheFirstAndFiresAfter800Ms) {
    timer.tmrSetFocus(first);
    clock.advanceMs(300);
    timer.tmrSetFocus(second);
    // Now 1099 ms after the first request but 799 ms after the second. No firing here shows that
    // the second request restarted the wait; one more millisecond completes the 800.
    clock.advanceMs(799);
    EXPECT_FALSE(timer.Timer()->poll());
    clock.advanceMs(1);
    EXPECT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(QApplication::focusWidget(), second);
    EXPECT_EQ(timer.Timer()->objectName(), QStringLiteral("tmrFocus"));
    // The timer fires once per request, so a long wait afterwards brings nothing.
    clock.advanceMs(2000);
    EXPECT_FALSE(timer.Timer()->poll());
}

TEST_F(FocusTimerTest, HiddenTargetGetsNoFocusAndTracesFail) {
    first->setFocus();
    QStringList log;
    SetLogHook([&](const QString& msg, int, TColor) { log << msg; });
    LogLevel = 2;
    timer.tmrSetFocus(hidden);
    clock.advanceMs(800);
    // The timer still fires for an invisible target; just the focus change fails, and the log
    // names the edit concerned.
    ASSERT_TRUE(timer.Timer()->poll());
    EXPECT_NE(QApplication::focusWidget(), hidden);
    EXPECT_TRUE(log.join(u'\n').contains(QStringLiteral("tmrFocusOnTimer Fail: edHidden"))) << log.join(u'\n').toStdString();
}

TEST_F(FocusTimerTest, DeletedTargetIsDroppedAndPendingHelpOpensOnce) {
    QList<int> opened;
    timer.LaunchCHMHelp = [&](int context) { opened << context; };
    auto* temp = new QLineEdit(&window);
    timer.tmrSetFocus(temp);
    // The target dies while the request is pending. The timer must still fire without touching it,
    // and go on to the pending help context.
    delete temp;
    PendingHelpContext = 9850;
    clock.advanceMs(800);
    ASSERT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(opened, QList<int>{9850});
    EXPECT_EQ(PendingHelpContext, 0);
    // PendingHelpContext is 0 by now, so this second run must not open the help again and the list
    // keeps its single entry.
    timer.StartForPendingHelp();
    clock.advanceMs(800);
    timer.Timer()->poll();
    EXPECT_EQ(opened, QList<int>{9850});
}

TEST(FocusTimerTree, RebuildMarksAreReleased) {
    QWidget w;
    auto* tv = new QTreeView(&w);
    tv->setObjectName(QStringLiteral("tvWissen"));
    tv->setProperty("Tag", 2);
    TDeferredTimer t(&w, QStringLiteral("tmrTV"), 400);
    t.start();
    // Called directly, without waiting out the 400 ms. The handler has to clear the tree's Tag
    // from 2 to 0 and stop the timer passed to it.
    tmrTVOnTimer(&w, &t);
    EXPECT_EQ(tv->property("Tag").toInt(), 0);
    EXPECT_FALSE(t.isActive());
}

TEST(FocusTimerTree, KeyTable) {
    // One key press with the expected expansion of three nodes. The scan code matters when Shift
    // turns the key into an asterisk: with 35 it counts as plus, with 17 it does not. The keypad
    // modifier rules out plus even with Shift held.
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        quint32 scan;
        bool select;
        bool rootExpanded, childExpanded, otherExpanded;
    };
    const Case cases[] = {
        {"Shift+plus expands the node and its descendants", Qt::Key_Plus, Qt::ShiftModifier, 0, true, true, true, false},
        {"Shift on the plus key reports * (German layout)", Qt::Key_Asterisk, Qt::ShiftModifier, 35, true, true, true,
         false},
        {"Ctrl+Shift+plus expands every node", Qt::Key_Plus, Qt::ShiftModifier | Qt::ControlModifier, 0, true, true,
         true, true},
        {"keypad plus does nothing", Qt::Key_Plus, Qt::ShiftModifier | Qt::KeypadModifier, 86, true, false, false,
         false},
        {"plain plus does nothing", Qt::Key_Plus, Qt::NoModifier, 0, true, false, false, false},
        {"Shift+8 (asterisk elsewhere) does nothing", Qt::Key_Asterisk, Qt::ShiftModifier, 17, true, false, false,
         false},
        {"without a selection nothing happens", Qt::Key_Plus, Qt::ShiftModifier, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The tree is root > child > leaf beside other > x. The nodes checked all have children,
        // so each of them can be expanded, and "other" shows whether a key reached beyond the
        // selected branch.
        QStandardItemModel model;
        auto* root = new QStandardItem(QStringLiteral("root"));
        auto* child = new QStandardItem(QStringLiteral("child"));
        child->appendRow(new QStandardItem(QStringLiteral("leaf")));
        root->appendRow(child);
        auto* other = new QStandardItem(QStringLiteral("other"));
        other->appendRow(new QStandardItem(QStringLiteral("x")));
        model.appendRow(root);
        model.appendRow(other);
        QTreeView tv;
        tv.setModel(&model);
        if (c.select) tv.setCurrentIndex(root->index());
        const QKeyEvent ev(QEvent::KeyPress, c.key, c.mods, c.scan, 0, 0);
        tvKeyDown(&tv, ev);
        EXPECT_EQ(tv.isExpanded(root->index()), c.rootExpanded) << c.name;
        EXPECT_EQ(tv.isExpanded(child->index()), c.childExpanded) << c.name;
        EXPECT_EQ(tv.isExpanded(other->index()), c.otherExpanded) << c.name;
    }

    QStandardItemModel model;
    auto* root = new QStandardItem(QStringLiteral("root"));
    root->appendRow(new QStandardItem(QStringLiteral("leaf")));
    model.appendRow(root);
    QTreeView tv;
    tv.setModel(&model);
    tv.expandAll();
    // The selected node is a leaf with nothing to collapse, so a collapsed root shows that
    // Ctrl+Shift+minus works on the tree and not just on the selection.
    tv.setCurrentIndex(root->child(0)->index());
    const QKeyEvent minus(QEvent::KeyPress, Qt::Key_Minus, Qt::ShiftModifier | Qt::ControlModifier, 61, 0, 0);
    EXPECT_TRUE(tvKeyDown(&tv, minus));
    EXPECT_FALSE(tv.isExpanded(root->index()));
}
