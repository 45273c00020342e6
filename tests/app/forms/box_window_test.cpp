// The box window's own handling in the window the program shows: the jump from a content row
// to the main window's variant list, a scan typed into the window, and the main window's
// read-only toggle while the window is open.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "box_window_fixture.h"
#include "parts/forms/fKisteTausch.h"
#include "ui/deferredtimer.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// Part "BC547" (1) with variants 10 "TO-92" and 11 "SOT-23"; box "Kiste A" (1) holds
// variant 11 in A3 (row 100), variant 10 in B1 (row 101).
class BoxWindow : public test::BoxWindowTest {
protected:
    // Seeds the data, then hands drive to openOn, which runs it inside the button click. The
    // window has therefore come and gone when open returns, and locals that drive captured by
    // reference can be checked after it.
    void open(const std::function<void(TfrmKisteTausch&)>& drive, std::initializer_list<const char*> more = {}) {
        start();
        // Rows go in parents first, because each later row names earlier ones by ID: type, part,
        // variants, box, then the two stock rows.
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (11, 1, 'SOT-23', 0, 0)",
              "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (1, 'Kiste A', 0)",
              "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
              "VALUES (100, 1, 11, 1, 'A3', 10, 0, 0)",
              "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
              "VALUES (101, 1, 10, 1, 'B1', 4, 0, 0)"});
        // Extra rows must be stored before openOn, which opens or refreshes the box list and then
        // shows the window that reads them. Without extra rows the list is empty.
        exec(more);
        openOn("ID", 1, drive);
    }
    // Gives an empty string when the page control is not found or has no current page, so a
    // comparison with a tab name fails instead of dereferencing null.
    QString activeTab(const char* pageControl) {
        auto* pg = control<TPageControl>(pageControl);
        return pg && pg->currentWidget() ? pg->currentWidget()->objectName() : QString();
    }
};

TEST_F(BoxWindow, GotoFromAContentRowShowsTheVariantInTheMainWindow) {
    // These start at values the checks after open reject. An ASSERT in the lambda leaves only the
    // lambda, so a drive cut short also shows up there.
    qint64 variant = 0, part = 0;
    QString page, sub;
    bool stillOpen = false;
    open([&](TfrmKisteTausch& w) {
        // An empty box name makes node look through the boxes in tree order and return the first
        // compartment called A3.
        w.tvKiste->setCurrentItem(node(w, {}, "A3"));
        ASSERT_FALSE(w.qInhalt->IsEmpty());
        // Called directly instead of opening the menu, so the action is looked up and its enabled
        // state read without a menu waiting for input.
        w.popInhPopup();
        QAction* go = w.popInh->findChild<QAction*>(QStringLiteral("mnGotoBauteil2"));
        ASSERT_TRUE(go && go->isEnabled());
        go->trigger();
        // Read while the window is still shown, which proves that the main window moves at once
        // and not only after closing.
        part = dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        variant = dataset("qBVari")->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        page = activeTab("pgMain");
        sub = activeTab("pgBauteil");
        stillOpen = frmKisteTausch() == &w;
        EXPECT_EQ(frm_->OpenDialogForm, &w) << "re-activating the program raises the window";
        EXPECT_EQ(w.qBauteil->FieldByName(QStringLiteral("KID"))->AsLargeInt(), 100) << "the window's part list too";
    });
    EXPECT_EQ(part, 1);
    // Row 100 in A3 holds variant 11, while B1 holds variant 10 of the same part, so the part
    // alone would not prove the jump.
    EXPECT_EQ(variant, 11);
    EXPECT_EQ(page, QStringLiteral("tabBauteil"));
    EXPECT_EQ(sub, QStringLiteral("tabBGehause"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(frm_->OpenDialogForm, nullptr) << "cleared with the window";
}

TEST_F(BoxWindow, ReadOnlyToggleWhileOpenReachesTheWindow) {
    // states records the window before, during and after read-only, in push order; again collects
    // only what must work once editing is back.
    std::vector<bool> states, again;
    open([&](TfrmKisteTausch& w) {
        w.tvKiste->setCurrentItem(node(w, {}, "A3"));
        states.push_back(w.btnBauteilKisteEntf->isEnabled());
        // The toggle goes to the main window, not to w, so the following reads show whether the
        // change was passed on.
        frm_->ToggleReadOnly();
        states.push_back(w.ReadOnly());
        states.push_back(w.btnBauteilKisteEntf->isEnabled());
        states.push_back(w.DragStarts(w.grdBauteil, Qt::NoModifier));
        frm_->ToggleReadOnly();
        states.push_back(w.ReadOnly());
        // editable again: the five actions are offered again
        for (QPushButton* b : {w.btnBauteilKisteEntf, w.btnBauteilFachEntf, w.btnBauteilInFach, w.btnFachAdd, w.btnFachRen})
            again.push_back(b->isEnabled());
        again.push_back(w.DragStarts(w.grdBauteil, Qt::NoModifier));
    });
    // In order: button on, ReadOnly() true, button off, no drag, ReadOnly() false.
    EXPECT_EQ(states, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(again, std::vector<bool>(6, true));
}

// Two content rows picked with Ctrl and dragged with the mouse onto the "*" node: both leave
// the box, the row that was not picked stays. The mouse moves in small steps as a hand does,
// so the first moves come before the drag starts; a drag let go outside every list moves
// nothing.
TEST_F(BoxWindow, DraggingSeveralPickedRowsMovesAllOfThem) {
    QStringList before, places;
    QList<qint64> picked;
    open(
        [&](TfrmKisteTausch& w) {
            w.show();
            QCoreApplication::processEvents();
            w.tvKiste->setCurrentItem(node(w, {}, "A3"));
            // A3 holds row 100 from the common data plus 102 and 103 from the extra rows below.
            ASSERT_EQ(w.qInhalt->ViewRowCount(), 3);
            QWidget* rows = w.grdInhalt->viewport();
            auto rowAt = [&](int r) { return w.grdInhalt->visualRect(w.grdInhalt->model()->index(r, 0)).center(); };
            auto pick = [&] {
                // The plain click replaces whatever was selected and the Ctrl click adds the third
                // row, so pick gives the same two rows each time it is called.
                QTest::mouseClick(rows, Qt::LeftButton, {}, rowAt(0));
                QTest::mouseClick(rows, Qt::LeftButton, Qt::ControlModifier, rowAt(2));
            };
            const QString sql = QStringLiteral("SELECT ID, Kiste_ID, LagerNr FROM bauteilkiste ORDER BY ID");
            QTreeWidgetItem* target = node(w, "*");
            ASSERT_TRUE(target);
            // Kept in global coordinates because the tree and the content list are different
            // widgets; drag maps the point back into the list's viewport.
            const QPoint onTarget = w.tvKiste->viewport()->mapToGlobal(w.tvKiste->visualItemRect(target).center());
            // press on a picked row, move in steps, over the place, let go there; the list
            // pressed on holds the mouse until it is let go, so it gets every move and the release
            auto drag = [&](QPoint global) {
                const QPoint start = rowAt(0);
                QTest::mousePress(rows, Qt::LeftButton, {}, start);
                // Qt's default start distance for a drag is 10 pixels: offsets 1 to 8 stay below
                // it and 30 goes past it.
                for (int dy : {1, 2, 4, 8, 30}) QTest::mouseMove(rows, start + QPoint(0, dy));
                QTest::mouseMove(rows, rows->mapFromGlobal(global) - QPoint(0, 1));
                QTest::mouseMove(rows, rows->mapFromGlobal(global));
                QTest::mouseRelease(rows, Qt::LeftButton, {}, rows->mapFromGlobal(global));
                QCoreApplication::processEvents();
            };
            pick();
            ASSERT_EQ(w.grdInhalt->selectionModel()->selectedRows().size(), 2);
            drag(w.btnFachAdd->mapToGlobal(w.btnFachAdd->rect().center()));
            before = table(sql);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);

            pick();
            // The IDs are read before the drag, since the moved rows leave this list. Sorting them
            // afterwards makes the check independent of the display order.
            for (const QModelIndex& i : w.grdInhalt->selectionModel()->selectedRows())
                picked << w.qInhalt->RowValue(i.row(), w.qInhalt->FieldByName(QStringLiteral("ID"))).toLongLong();
            std::sort(picked.begin(), picked.end());
            drag(onTarget);
            places = table(sql);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        },
        {"INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
         "VALUES (102, 1, 10, 1, 'A3', 2, 0, 0)",
         "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
         "VALUES (103, 1, 11, 1, 'A3', 1, 0, 0)"});
    EXPECT_EQ(before, (QStringList{"100|1|A3", "101|1|B1", "102|1|A3", "103|1|A3"})) << "let go outside the lists";
    EXPECT_EQ(picked, (QList<qint64>{100, 102}));
    // A row that was moved loses both its box and its compartment; 103, which lay between the
    // picked rows, keeps both.
    EXPECT_EQ(places, (QStringList{"100|NULL|NULL", "101|1|B1", "102|NULL|NULL", "103|1|A3"}));
}

TEST_F(BoxWindow, ScanTypedIntoTheWindowPositionsThePartList) {
    qint64 before = 0, after = 0;
    int selected = -1;
    open([&](TfrmKisteTausch& w) {
        // Starts on variant 10 so that ending on 11 can only come from a change of row.
        ASSERT_TRUE(w.qBauteil->Locate(QStringLiteral("VID"), 10));
        before = w.qBauteil->FieldByName(QStringLiteral("VID"))->AsLargeInt();
        w.grdBauteil->selectAll();
        test::FakeClock clock;
        // With manual driving and the fake clock, the search timer is run by the poll below and
        // not by real time passing.
        TDeferredTimer::setManualDriving(true);
        QWidget* target = w.grdBauteil;
        auto send = [&](int key, Qt::KeyboardModifiers mods, const QString& text) {
            QKeyEvent down(QEvent::KeyPress, key, mods, 0, 0, 0, text);
            QApplication::sendEvent(target, &down);
            QKeyEvent up(QEvent::KeyRelease, key, mods, 0, 0, 0, text);
            QApplication::sendEvent(target, &up);
            clock.advanceMs(10);
        };
        // The scan begins with character 1, which arrives as Ctrl+A. Item views take that key as
        // "select all", which is why the selection is checked at the end.
        send(Qt::Key_A, Qt::ControlModifier, QString(QChar(char16_t(1))));
        // Letters and digits get their key code, for example 'I' is Key_A + 8, and other
        // characters get 0 and count by their text alone. The literal is split after \x1E because
        // a hex escape swallows following hex digits, here the 06.
        for (QChar c : QStringLiteral("[)>\x1E" "06\x1DI11\x1E\x04"))
            send(c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : 0,
                 {}, QString(c));
        clock.advanceMs(1000);
        TMainHandlers* h = TMainHandlers::Of(frm_);
        ASSERT_NE(h, nullptr);
        if (h->SearchTimer().Timer()) h->SearchTimer().Timer()->poll();
        QApplication::processEvents();
        TDeferredTimer::setManualDriving(false);
        after = w.qBauteil->FieldByName(QStringLiteral("VID"))->AsLargeInt();
        selected = int(w.grdBauteil->selectionModel()->selectedRows().size());
    });
    EXPECT_EQ(before, 10);
    EXPECT_EQ(after, 11);
    EXPECT_LE(selected, 1);
}

}  // namespace
