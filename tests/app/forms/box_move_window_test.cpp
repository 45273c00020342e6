// Moving stock in the box window on the demo database, in the window the program shows: the
// window is opened with the boxes page's "Fächer" button and driven while it is shown; its
// buttons reach their routines by name through the main window.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "database/connection.h"
#include "box_window_fixture.h"
#include "parts/forms/fKisteTausch.h"
#include "parts/forms/fKisteTauschDlg.h"
#include "parts/forms/fKisteTauschFach.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// "Kiste 1" of the demo holds BC547A in A3 and B1.
class BoxMoveWindow : public test::BoxWindowTest {
protected:
    // The window runs inside openOn, and drive is called while it is shown. Tests collect values
    // there in captured variables and check most of them after the window has closed.
    void openOnKiste1(const std::function<void(TfrmKisteTausch&)>& drive, bool readOnly = false) {
        start();
        bench::FillDemoDb(DB());
        openOn("Bezeichnung", QStringLiteral("Kiste 1"), drive, readOnly);
    }
    // Box K (1) holds rows 100 and 101 in A1, row 102 lies in no box, box L (2) is empty:
    // the rename, the move of "*" and a removal whose second statement fails, on the engine
    // the test connected to; refuse creates what makes an update of row 101 fail.
    void engineCases(std::initializer_list<const char*> refuse) {
        start();
        // Rows 100 and 101 have no LagerPosX, while row 102 has a compartment and positions
        // without a box. This shows both how a rename sets a position and how a move clears one.
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
              "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (1, 'K', 0)",
              "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (2, 'L', 0)",
              "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
              "VALUES (100, 1, 10, 1, 'A1', 1, 0, 0)",
              "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
              "VALUES (101, 1, 10, 1, 'A1', 2, 0, 0)",
              "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosX, Menge, MengeV, Status) "
              "VALUES (102, 1, 10, NULL, 'Z9', 4, 3, 0, 0)"});
        QStringList afterRename, afterMove, afterFailure;
        // Gives each row as id, box, compartment and X position joined by bars, with NULL spelled
        // out. Taken after each step, it shows exactly which step changed what.
        auto places = [this] {
            return table(QStringLiteral("SELECT ID, Kiste_ID, LagerNr, LagerPosX FROM bauteilkiste ORDER BY ID"));
        };
        openOn("ID", 1, [&](TfrmKisteTausch& w) {
            w.tvKiste->setCurrentItem(node(w, "K", "A1"));
            // The runner is set before the click, because the dialog opens and has to be answered
            // within the click.
            TfrmKisteTauschFach::SetRunner([](TfrmKisteTauschFach& d) {
                d.edLagerNr->setText(QStringLiteral("B2"));
                d.edLagerPosX->setText(QStringLiteral("1"));
                d.btnOK->click();
                return d.result();
            });
            QTest::mouseClick(w.btnFachRen, Qt::LeftButton);
            afterRename = places();
            w.tvKiste->setCurrentItem(node(w, "*"));
            TfrmKisteTauschDlg::SetRunner([](TfrmKisteTauschDlg& d) {
                d.cboKiste->setCurrentIndex(d.cboKiste->findText(QStringLiteral("L")));
                d.cboLagerNr->setCurrentText(QStringLiteral("C3"));
                d.btnOK->click();
                return d.result();
            });
            // Called by name because the move button is disabled on the node "*", where a mouse
            // click would do nothing.
            CallHandler(frm_, QStringLiteral("btnFachMoveClick"), w.btnFachMove);
            afterMove = places();
            // The trigger is created this late because the rename also updates row 101 and would
            // have been refused.
            for (const char* sql : refuse) DB().ExecSQL(QString::fromUtf8(sql));
            w.tvKiste->setCurrentItem(node(w, "K", "B2"));
            ASSERT_TRUE(w.qInhalt->Locate(QStringLiteral("ID"), 100));
            w.grdInhalt->selectAll();  // 100 first, then 101 fails
            QTest::mouseClick(w.btnBauteilKisteEntf, Qt::LeftButton);
            afterFailure = places();
        });
        // Both rows of the compartment move from A1 to B2 and get the X position 1. Row 102 lies
        // in no box and stays as it was.
        EXPECT_EQ(afterRename, (QStringList{"100|1|B2|1", "101|1|B2|1", "102|NULL|Z9|4"}));
        // Row 102 lands in box 2, compartment C3. Its old X position 4 is cleared, because the
        // dialog was given none for the new place.
        EXPECT_EQ(afterMove, (QStringList{"100|1|B2|1", "101|1|B2|1", "102|2|C3|NULL"}));
        EXPECT_EQ(afterFailure, afterMove) << "nothing of the removal stays";
        ASSERT_EQ(dialogs_.messages.size(), 1);
        EXPECT_TRUE(dialogs_.messages[0].contains(QStringLiteral("refused by trigger"))) << dialogs_.messages[0].toStdString();
        // The failed removal must also end its transaction, or later statements would still run
        // inside it.
        EXPECT_FALSE(DB().InTransaction());
    }
    // A subselect by name, so the tests don't depend on the id the demo data gives the box.
    QString kiste1() { return QStringLiteral("(SELECT ID FROM kiste WHERE Bezeichnung='Kiste 1')"); }
};

TEST_F(BoxMoveWindow, RenameRemoveAndMoveThroughTheButtons) {
    qint64 a3Row = 0;
    QString renamedText;
    bool underStar = false;
    openOnKiste1([&](TfrmKisteTausch& w) {
        // The node is kept over the rename and its text read afterwards, so the rename has to
        // change this tree item itself. Code that rebuilt the tree instead would leave the pointer
        // dangling.
        QTreeWidgetItem* b1 = node(w, "Kiste 1", "B1");
        ASSERT_NE(b1, nullptr);
        w.tvKiste->setCurrentItem(b1);
        TfrmKisteTauschFach::SetRunner([](TfrmKisteTauschFach& d) {
            EXPECT_EQ(d.edKiste->text(), QStringLiteral("Kiste 1"));
            d.edLagerNr->setText(QStringLiteral("C7"));
            d.btnOK->click();
            return d.result();
        });
        ASSERT_TRUE(w.btnFachRen->isEnabled());
        QTest::mouseClick(w.btnFachRen, Qt::LeftButton);
        renamedText = b1->text(0);

        QTreeWidgetItem* a3 = node(w, "Kiste 1", "A3");
        ASSERT_NE(a3, nullptr);
        w.tvKiste->setCurrentItem(a3);
        ASSERT_FALSE(w.qInhalt->IsEmpty());
        // The id is remembered because the row can't be found by its place once it has left the
        // box.
        a3Row = w.qInhalt->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        ASSERT_TRUE(w.btnBauteilKisteEntf->isEnabled());
        QTest::mouseClick(w.btnBauteilKisteEntf, Qt::LeftButton);
        // The node "*" lists the rows without a box, where the removed one has to turn up now.
        w.tvKiste->setCurrentItem(node(w, "*"));
        for (w.qInhalt->First(); !w.qInhalt->Eof(); w.qInhalt->Next())
            if (w.qInhalt->FieldByName(QStringLiteral("ID"))->AsLargeInt() == a3Row) underStar = true;

        // everything without a box into "Kiste 1"
        TfrmKisteTauschDlg::SetRunner([](TfrmKisteTauschDlg& d) {
            EXPECT_EQ(d.cboKiste->itemText(0), QString()) << "the empty entry first";
            const int k1 = d.cboKiste->findText(QStringLiteral("Kiste 1"));
            // Greater than 0 rules out both a missing box, which gives -1, and the empty entry at
            // index 0.
            EXPECT_GT(k1, 0);
            d.cboKiste->setCurrentIndex(k1);
            d.btnOK->click();
            return d.result();
        });
        // the button follows the remove button, off on "*"; the routine by name moves "*" too
        EXPECT_FALSE(w.btnFachMove->isEnabled());
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("btnFachMoveClick"), w.btnFachMove));
        // After the move the tree stands on the target box, so the user sees where the parts went.
        EXPECT_EQ(w.tvKiste->currentItem(), node(w, "Kiste 1"));
    });
    EXPECT_EQ(renamedText, QStringLiteral("C7 X:2 Y:1")) << "the positions kept";
    EXPECT_TRUE(underStar);
    // Both NULL and 0 count as no box, so the two are checked together.
    EXPECT_EQ(table(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste WHERE Kiste_ID IS NULL OR Kiste_ID=0")), QStringList{"0"});
    EXPECT_EQ(table(QStringLiteral("SELECT DISTINCT LagerNr FROM bauteilkiste WHERE Kiste_ID=") + kiste1() +
                    QStringLiteral(" AND LagerNr IS NOT NULL ORDER BY LagerNr")),
              QStringList{"C7"}) << "A3's row left the box, then came back without a place";
    // The first 1 says that the row is back in "Kiste 1", the second that it has no compartment
    // there.
    EXPECT_EQ(table(QStringLiteral("SELECT Kiste_ID=") + kiste1() + QStringLiteral(", LagerNr IS NULL FROM bauteilkiste WHERE ID=") +
                    QString::number(a3Row)),
              QStringList{"1|1"});
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

TEST_F(BoxMoveWindow, RenameKeepsTheOtherCompartment) {
    openOnKiste1([&](TfrmKisteTausch& w) {
        w.tvKiste->setCurrentItem(node(w, "Kiste 1", "B1"));
        TfrmKisteTauschFach::SetRunner([](TfrmKisteTauschFach& d) {
            d.edLagerNr->setText(QStringLiteral("C7"));
            d.btnOK->click();
            return d.result();
        });
        QTest::mouseClick(w.btnFachRen, Qt::LeftButton);
    });
    // Just B1 was selected for the rename, so A3 in the same box must keep its name.
    EXPECT_EQ(table(QStringLiteral("SELECT DISTINCT LagerNr FROM bauteilkiste WHERE Kiste_ID=") + kiste1() +
                    QStringLiteral(" ORDER BY LagerNr")),
              (QStringList{"A3", "C7"}));
}

TEST_F(BoxMoveWindow, ReadOnlyOffersNoMoveAndRunsNoStatement) {
    int writes = 0;
    int listener = 0;
    std::vector<bool> enabled;
    openOnKiste1([&](TfrmKisteTausch& w) {
        // Added once the window is open, so the statements that fill the demo database are not
        // counted. It looks for statements starting with UPDATE or INSERT.
        listener = DB().AddStatementListener([&](const QString& sql, StatementKind) {
            if (sql.startsWith(QLatin1String("UPDATE")) || sql.startsWith(QLatin1String("INSERT"))) ++writes;
        });
        EXPECT_TRUE(w.ReadOnly());
        // The box is selected first and then its compartment A3, which holds a part. An ordinary
        // window allows removing there, so the disabled buttons come from read-only mode and not
        // from an empty selection.
        w.tvKiste->setCurrentItem(node(w, "Kiste 1"));
        w.tvKiste->setCurrentItem(node(w, "Kiste 1", "A3"));
        for (QPushButton* b : {w.btnBauteilKisteEntf, w.btnBauteilInFach, w.btnFachAdd, w.btnBauteilFachEntf, w.btnFachRen,
                               w.btnFachMove})
            enabled.push_back(b->isEnabled());
        // the routines by name do nothing either
        for (const char* name : {"btnBauteilKisteEntfClick", "btnBauteilFachEntfClick", "btnBauteilInFachClick",
                                 "btnFachRenClick", "btnFachMoveClick"})
            CallHandler(frm_, QLatin1String(name), nullptr);
        // Dragging is a further way to move parts that doesn't pass through the buttons, so it is
        // tried as well.
        w.tvKisteDragDrop(KisteTauschArea::Inhalt, node(w, "*"));
        // The listener refers to local variables of the test and is removed before they go out of
        // scope.
        DB().RemoveStatementListener(listener);
    }, true);
    // Comparing with six false values checks the number of buttons as well as their state.
    EXPECT_EQ(enabled, std::vector<bool>(6, false));
    EXPECT_EQ(writes, 0);
}

TEST_F(BoxMoveWindow, RenameMoveAndFailedRemovalOnSQLite) {
    // In SQLite, ABORT undoes the failing statement but keeps the transaction and its earlier
    // changes. The update of row 100 thus disappears only if the program rolls back itself.
    engineCases({"CREATE TRIGGER refuse BEFORE UPDATE ON bauteilkiste WHEN OLD.ID = 101 "
                 "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END"});
}

TEST_F(BoxMoveWindow, RenameMoveAndFailedRemovalOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // The server is chosen before engineCases, because start() inside it makes the connection.
    useServer(server);
    // PostgreSQL needs a function for the trigger, hence two statements in this order. RETURN NEW
    // lets the update of row 100 through; returning NULL from a BEFORE trigger would silently skip
    // the row.
    engineCases({"CREATE OR REPLACE FUNCTION refuse_101() RETURNS trigger AS $$ BEGIN IF OLD.ID = 101 THEN "
                 "RAISE EXCEPTION 'refused by trigger'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql",
                 "CREATE TRIGGER refuse BEFORE UPDATE ON bauteilkiste FOR EACH ROW EXECUTE FUNCTION refuse_101()"});
}

TEST_F(BoxMoveWindow, RenameMoveAndFailedRemovalOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    // SQLSTATE 45000 is the general code for errors raised by the user's own SQL. The whole
    // trigger body goes to the server as one statement, so its inner semicolons need no other
    // delimiter.
    engineCases({"CREATE TRIGGER refuse BEFORE UPDATE ON bauteilkiste FOR EACH ROW BEGIN IF OLD.ID = 101 THEN "
                 "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by trigger'; END IF; END"});
}

}  // namespace
