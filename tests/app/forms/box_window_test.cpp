// The box window's own handling in the window the program shows: the jump from a content row
// to the main window's variant list, a scan typed into the window, and the main window's
// read-only toggle while the window is open.
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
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
    void open(const std::function<void(TfrmKisteTausch&)>& drive) {
        start();
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (11, 1, 'SOT-23', 0, 0)",
              "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (1, 'Kiste A', 0)",
              "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
              "VALUES (100, 1, 11, 1, 'A3', 10, 0, 0)",
              "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
              "VALUES (101, 1, 10, 1, 'B1', 4, 0, 0)"});
        openOn("ID", 1, drive);
    }
    QString activeTab(const char* pageControl) {
        auto* pg = control<TPageControl>(pageControl);
        return pg && pg->currentWidget() ? pg->currentWidget()->objectName() : QString();
    }
};

TEST_F(BoxWindow, GotoFromAContentRowShowsTheVariantInTheMainWindow) {
    qint64 variant = 0, part = 0;
    QString page, sub;
    bool stillOpen = false;
    open([&](TfrmKisteTausch& w) {
        w.tvKiste->setCurrentItem(node(w, {}, "A3"));
        ASSERT_FALSE(w.qInhalt->IsEmpty());
        w.popInhPopup();
        QAction* go = w.popInh->findChild<QAction*>(QStringLiteral("mnGotoBauteil2"));
        ASSERT_TRUE(go && go->isEnabled());
        go->trigger();
        part = dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        variant = dataset("qBVari")->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        page = activeTab("pgMain");
        sub = activeTab("pgBauteil");
        stillOpen = frmKisteTausch() == &w;
        EXPECT_EQ(frm_->OpenDialogForm, &w) << "re-activating the program raises the window";
        EXPECT_EQ(w.qBauteil->FieldByName(QStringLiteral("KID"))->AsLargeInt(), 100) << "the window's part list too";
    });
    EXPECT_EQ(part, 1);
    EXPECT_EQ(variant, 11);
    EXPECT_EQ(page, QStringLiteral("tabBauteil"));
    EXPECT_EQ(sub, QStringLiteral("tabBGehause"));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(frm_->OpenDialogForm, nullptr) << "cleared with the window";
}

TEST_F(BoxWindow, ReadOnlyToggleWhileOpenReachesTheWindow) {
    std::vector<bool> states;
    open([&](TfrmKisteTausch& w) {
        w.tvKiste->setCurrentItem(node(w, {}, "A3"));
        states.push_back(w.btnBauteilKisteEntf->isEnabled());
        frm_->ToggleReadOnly();
        states.push_back(w.ReadOnly());
        states.push_back(w.btnBauteilKisteEntf->isEnabled());
        states.push_back(w.DragStarts(w.grdBauteil, Qt::NoModifier));
        frm_->ToggleReadOnly();
        states.push_back(w.ReadOnly());
    });
    EXPECT_EQ(states, (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(BoxWindow, ScanTypedIntoTheWindowPositionsThePartList) {
    qint64 before = 0, after = 0;
    int selected = -1;
    open([&](TfrmKisteTausch& w) {
        ASSERT_TRUE(w.qBauteil->Locate(QStringLiteral("VID"), 10));
        before = w.qBauteil->FieldByName(QStringLiteral("VID"))->AsLargeInt();
        w.grdBauteil->selectAll();
        test::FakeClock clock;
        TDeferredTimer::setManualDriving(true);
        QWidget* target = w.grdBauteil;
        auto send = [&](int key, Qt::KeyboardModifiers mods, const QString& text) {
            QKeyEvent down(QEvent::KeyPress, key, mods, 0, 0, 0, text);
            QApplication::sendEvent(target, &down);
            QKeyEvent up(QEvent::KeyRelease, key, mods, 0, 0, 0, text);
            QApplication::sendEvent(target, &up);
            clock.advanceMs(10);
        };
        send(Qt::Key_A, Qt::ControlModifier, QString(QChar(char16_t(1))));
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
