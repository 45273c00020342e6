// The box window's moving and editing on the program's schema: what each operation leaves
// in bauteilkiste and bauteilvariante, what the tree then shows, and the two place dialogs.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <gtest/gtest.h>

#include "../bauteil_fixture.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "parts/forms/fKisteTausch.h"
#include "parts/forms/fKisteTauschDlg.h"
#include "parts/forms/fKisteTauschFach.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// Records what the window says and answers its questions from a queue, oldest answer first. A test
// fills answers before the operation that asks.
class ScriptedDialogs : public Dialogs {
public:
    void message(const QString&, const QString& text, DialogKind) override { messages << text; }
    DialogButton choose(const QString& caption, const QString& text, DialogKind, const QList<DialogButton>& buttons) override {
        questions << caption + QLatin1Char('|') + text;
        // Without a scripted answer the last offered button is returned, so an unexpected question
        // does not block the test; it still shows up in questions.
        if (answers.empty()) return buttons.last();
        const DialogButton a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList messages, questions;
    std::deque<DialogButton> answers;
};

// Part 1 with variants 10 and 11; part 2 without a variant; part 3 with variant 30 and no
// stock. Box K (1) holds A1 (rows 10: variant 10, 11: variant 11), A1 X:2 (12) and X:3
// without a LagerNr (13); box L (2) holds A1 (20); rows 30 (no place), 31 (Z9 X:1) lie in no
// box, row 32 in box 0.
class BoxMoveTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        // The hook that fills the generic columns before a post is global and has to be installed
        // here, otherwise AendDatum of a new variant would stay NULL. TearDown removes it again.
        SetDefaultBeforePost(qryBeforePost);
        Dialogs::setInstance(&dialogs);
        seed();
    }
    // The rows above, a new window on them, no scripted answers.
    void seed() {
        // The old window goes first, so it does not hold open queries on rows that are deleted
        // below. seed() can thus be called again within a test, once per case.
        w.reset();
        // Assigning a fresh object empties messages, questions and answers together; the
        // registered pointer stays the same.
        dialogs = ScriptedDialogs();
        Dialogs::setInstance(&dialogs);
        TfrmKisteTauschFach::SetRunner({});
        // Rows that refer to others are deleted before the ones they refer to, and inserted in the
        // opposite order.
        for (const char* sql : {
                 "DELETE FROM bauteilkiste", "DELETE FROM bauteilvariante", "DELETE FROM bauteil", "DELETE FROM kiste",
                 "DELETE FROM tree_typ", "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'NE555')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (3, 1, 'TL431')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (10, 1, 'TO-92')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (11, 1, 'SOT-23')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (30, 3, 'SOT-23')",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'K')",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (2, 'L')",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosX, Menge) VALUES "
                 "(10, 1, 10, 1, 'A1', NULL, 5), (11, 1, 11, 1, 'A1', NULL, 6), (12, 1, 10, 1, 'A1', 2, 7), "
                 "(13, 1, 10, 1, NULL, 3, 8), (20, 1, 11, 2, 'A1', NULL, 9), (30, 1, 10, NULL, NULL, NULL, 1), "
                 "(31, 1, 11, NULL, 'Z9', 1, 2), (32, 1, 10, 0, NULL, NULL, 3)",
             })
            conn.ExecSQL(QString::fromLatin1(sql));
        // Created last, so that the window finds the new rows when it loads its tree and lists.
        w = std::make_unique<TfrmKisteTausch>(nullptr, &conn);
    }
    void TearDown() override {
        // The window is destroyed while the connection, the hooks and the dialogs still exist. The
        // runners are static and would otherwise carry over into the next test.
        w.reset();
        TfrmKisteTauschFach::SetRunner({});
        TfrmKisteTauschDlg::SetRunner({});
        SetDefaultBeforePost({});
        Dialogs::setInstance(nullptr);
    }
    // Looks nodes up by the label shown: a box by its name, a compartment as "A1 X:2", and "*" for
    // the stock without a box. An empty text means the box node itself, and a missing node gives
    // null, which some tests expect.
    QTreeWidgetItem* node(const QString& box, const QString& text = {}) {
        for (int i = 0; i < w->tvKiste->topLevelItemCount(); ++i) {
            QTreeWidgetItem* b = w->tvKiste->topLevelItem(i);
            if (b->text(0) != box) continue;
            if (text.isEmpty()) return b;
            for (int c = 0; c < b->childCount(); ++c)
                if (b->child(c)->text(0) == text) return b->child(c);
        }
        return nullptr;
    }
    QStringList children(const QString& box) {
        QStringList out;
        if (QTreeWidgetItem* b = node(box))
            for (int c = 0; c < b->childCount(); ++c) out << b->child(c)->text(0);
        return out;
    }
    void selectNode(const QString& box, const QString& text = {}) {
        QTreeWidgetItem* n = node(box, text);
        ASSERT_NE(n, nullptr) << box.toStdString() << " " << text.toStdString();
        // Changing the current item is what makes the window load the content list for this node,
        // as a click would.
        w->tvKiste->setCurrentItem(n);
    }
    // The rows of a list whose field has the values: the first is made current, the others
    // (and the current one again when also is true) selected in the grid.
    void pick(TDBGrid* grid, TDataSet* ds, const char* field, const QList<qint64>& values, bool also = false) {
        // Row numbers are collected first, because Locate moves the current record with each call.
        // Afterwards the first value is made current again and the others are added to the grid's
        // selection.
        QList<int> rows;
        for (qint64 v : values) {
            ASSERT_TRUE(ds->Locate(QLatin1String(field), v)) << v;
            rows << ds->CurrentRow();
        }
        ds->GotoRow(rows.first());
        // Lets pending events run before rows are selected, so a late reaction to the change of
        // the current record does not interfere with the selection.
        QApplication::processEvents();
        // Starts at 1 because the current record counts for an operation even when it is not
        // selected. With also set it is selected as well and must not be handled twice.
        for (int i = also ? 0 : 1; i < rows.size(); ++i)
            grid->selectionModel()->select(grid->model()->index(rows[i], 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // One string per row, its fields joined by "|". NULL is written out as a word, so it can be
    // told apart from an empty text.
    QStringList rows(const QString& sql) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(sql);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList values;
            for (int i = 0; i < q->FieldCount(); ++i)
                values << (q->Fields(i)->IsNull() ? QStringLiteral("NULL") : q->Fields(i)->AsString());
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    // Kiste_ID, LagerNr, X, Y, Z of a stock row.
    QString place(int id) {
        // Reads from the table and not from the window, so it shows what was really stored. A row
        // that does not exist gives an empty string.
        const QStringList r = rows(QStringLiteral("SELECT Kiste_ID, LagerNr, LagerPosX, LagerPosY, LagerPosZ FROM bauteilkiste "
                                                  "WHERE ID=") + QString::number(id));
        return r.value(0);
    }
    QStringList content() {
        // Walks the content list itself, which leaves its cursor at the end. A test that needs a
        // certain current row afterwards has to pick or select it again.
        QStringList out;
        for (w->qInhalt->First(); !w->qInhalt->Eof(); w->qInhalt->Next())
            out << w->qInhalt->FieldByName(QStringLiteral("ID"))->AsString();
        std::sort(out.begin(), out.end());
        return out;
    }
    static void answerFach(const QString& nr, const QString& x = {}) {
        // Stands in for the modal dialog: fills its fields and presses OK. nr and x are captured
        // by value because the runner is used long after this function has returned.
        TfrmKisteTauschFach::SetRunner([nr, x](TfrmKisteTauschFach& d) {
            d.edLagerNr->setText(nr);
            d.edLagerPosX->setText(x);
            d.btnOK->click();
            return d.result();
        });
    }
    int stockRows() { return rows(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste")).value(0).toInt(); }

    test::TempDir dir;
    TZConnection conn{QStringLiteral("boxmove_test")};
    ScriptedDialogs dialogs;
    // Declared last and so destroyed first, ahead of the connection it works on.
    std::unique_ptr<TfrmKisteTausch> w;
};

TEST_F(BoxMoveTest, RemovingContentRows) {
    selectNode("K", "A1");
    // Row 10 is the current record and row 11 merely selected; the button has to handle both.
    pick(w->grdInhalt, w->qInhalt, "ID", {10, 11});
    w->btnBauteilKisteEntf->click();
    EXPECT_EQ(place(10), QStringLiteral("NULL|NULL|NULL|NULL|NULL"));
    EXPECT_EQ(place(11), QStringLiteral("NULL|NULL|NULL|NULL|NULL"));
    // Row 12 has the same box and LagerNr but lies at X 2, which makes it another compartment.
    EXPECT_EQ(place(12), QStringLiteral("1|A1|2|NULL|NULL")) << "only the picked rows";
    EXPECT_TRUE(content().isEmpty());
    selectNode("*");
    EXPECT_TRUE(content().contains(QStringLiteral("10")) && content().contains(QStringLiteral("11")));

    selectNode("K", "A1 X:2");
    // Taking a row out of its compartment clears LagerNr and positions and leaves Kiste_ID,
    // whereas the button used above clears the box as well.
    w->btnBauteilFachEntf->click();
    EXPECT_EQ(place(12), QStringLiteral("1|NULL|NULL|NULL|NULL")) << "the box stays";
    selectNode("K");
    // The box node lists the rows that lie in the box without a compartment. Row 13 is in K too,
    // but under X:3, so row 12 is alone here.
    EXPECT_EQ(content(), QStringList{"12"});
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('\n').toStdString();
}

TEST_F(BoxMoveTest, PuttingPartsIntoAPlace) {
    struct Case {
        const char* what;
        QString box, fach;
        QList<qint64> kids;  // part-list rows by KID (the first current); 0 none
        QString checkSql;
        QStringList expected;
        int newRows;
    };
    // In the first case row 20 goes to the box node, which also clears its A1. In the second, row
    // 31 loses its X 1, because the place is taken over as a whole. In the third all three rows
    // belong to variant 10, so just the current row 12 moves.
    const Case cases[] = {
        {"a variant whose row shows row 20 into L", "L", "", {20}, "SELECT ID, Kiste_ID, LagerNr FROM bauteilkiste WHERE ID=20",
         {"20|2|NULL"}, 0},
        {"two rows of different variants, each its own row", "L", "A1", {10, 31},
         "SELECT ID, Kiste_ID, LagerNr, LagerPosX FROM bauteilkiste WHERE ID IN (10, 31) ORDER BY ID",
         {"10|2|A1|NULL", "31|2|A1|NULL"}, 0},
        {"three rows of one variant adjacent: the current one", "L", "", {12, 30, 32},
         "SELECT ID, Kiste_ID FROM bauteilkiste WHERE ID IN (12, 30, 32) ORDER BY ID", {"12|2", "30|NULL", "32|0"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        selectNode(c.box, c.fach);
        // Compared as a difference, since an existing stock row must be moved and not copied.
        const int before = stockRows();
        pick(w->grdBauteil, w->qBauteil, "KID", c.kids);
        w->btnBauteilInFach->click();
        EXPECT_EQ(rows(c.checkSql), c.expected);
        EXPECT_EQ(stockRows() - before, c.newRows);
    }
}

TEST_F(BoxMoveTest, PuttingAPartWithoutVariantCreatesVariantAndStockRow) {
    selectNode("K", "A1");
    // Part 2 appears in the part list although it has no variant and no stock row, so it is
    // located by the part's ID.
    ASSERT_TRUE(w->qBauteil->Locate(QStringLiteral("BID"), 2));
    w->btnBauteilInFach->click();
    // AendDatum is reduced to a yes or no, because its value is the time of the run.
    const QStringList variant = rows(QStringLiteral("SELECT ID, Bezeichnung, AendDatum IS NOT NULL FROM bauteilvariante WHERE Bauteil_ID=2"));
    ASSERT_EQ(variant.size(), 1);
    const QString vid = variant[0].section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(variant[0].section(QLatin1Char('|'), 1), QStringLiteral("NULL|1")) << "only the part and the generic columns";
    // The new stock row belongs to the new variant and takes its place from the selected node K /
    // A1. Its quantity stays NULL, not 0.
    EXPECT_EQ(rows(QStringLiteral("SELECT Bauteil_ID, Kiste_ID, LagerNr, LagerPosX, Menge FROM bauteilkiste WHERE BauteilVariante_ID=") + vid),
              QStringList{"2|1|A1|NULL|NULL"});
    // a variant without stock gets a row too, the quantity unwritten
    ASSERT_TRUE(w->qBauteil->Locate(QStringLiteral("VID"), 30));
    selectNode("L");
    w->btnBauteilInFach->click();
    EXPECT_EQ(rows(QStringLiteral("SELECT Bauteil_ID, Kiste_ID, LagerNr, Menge FROM bauteilkiste WHERE BauteilVariante_ID=30")),
              QStringList{"3|2|NULL|NULL"});
    // shown in the list again
    EXPECT_TRUE(w->qBauteil->Locate(QStringLiteral("VID"), 30));
    // The node L shows the new row alone; row 20 lies in L as well, but in compartment A1.
    EXPECT_EQ(content().size(), 1);
}

TEST_F(BoxMoveTest, RenamingACompartmentMovesItsRows) {
    selectNode("K", "A1");
    // The node is remembered by pointer to check that renaming changes the label of this very item
    // instead of building a new one.
    QTreeWidgetItem* a1 = w->tvKiste->currentItem();
    const int index = node("K")->indexOfChild(a1);
    answerFach(QStringLiteral("B2"), QStringLiteral("1"));
    w->btnFachRen->click();
    // Rows 10 and 11 were at A1 without a position and move together. Row 12 keeps A1, since its X
    // 2 makes it a different compartment.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, LagerNr, LagerPosX FROM bauteilkiste WHERE Kiste_ID=1 ORDER BY ID")),
              (QStringList{"10|B2|1", "11|B2|1", "12|A1|2", "13|NULL|3"}));
    EXPECT_EQ(place(20), QStringLiteral("2|A1|NULL|NULL|NULL")) << "other boxes untouched";
    EXPECT_EQ(a1->text(0), QStringLiteral("B2 X:1"));
    EXPECT_EQ(node("K")->indexOfChild(a1), index) << "no re-sort";
    // a compartment without LagerNr: the rows under the NULL flags
    selectNode("K", "X:3");
    // This compartment is known by X 3 alone. Its row has to be found by LagerNr being NULL, which
    // a plain comparison in SQL does not match.
    answerFach(QStringLiteral("C1"));
    w->btnFachRen->click();
    EXPECT_EQ(place(13), QStringLiteral("1|C1|NULL|NULL|NULL"));
    // cancelled: nothing
    selectNode("K", "C1");
    // Returns Cancel without touching the fields, so the rename must end before any write.
    TfrmKisteTauschFach::SetRunner([](TfrmKisteTauschFach&) { return int(TfrmKisteTauschFach::Cancel); });
    w->btnFachRen->click();
    EXPECT_EQ(place(13), QStringLiteral("1|C1|NULL|NULL|NULL"));
}

TEST_F(BoxMoveTest, AddingACompartment) {
    int statements = 0;
    // Counts the writes on the connection. A compartment is no row of its own but just a place
    // named in stock rows, so adding one may change the tree and nothing in the database.
    const int listener = conn.AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.startsWith(QLatin1String("UPDATE")) || sql.startsWith(QLatin1String("INSERT"))) ++statements;
    });
    selectNode("K", "A1 X:2");
    // With a compartment selected, the new one belongs to the same box. A1 is already there in K,
    // so its node is selected and no second one appears.
    answerFach(QStringLiteral("A1"));
    w->btnFachAdd->click();
    EXPECT_EQ(w->tvKiste->currentItem(), node("K", "A1")) << "the existing node";
    EXPECT_EQ(children("K").size(), 3);
    selectNode("L");
    answerFach(QStringLiteral("Q7"), QStringLiteral("4"));
    w->btnFachAdd->click();
    EXPECT_EQ(children("L"), (QStringList{"A1", "Q7 X:4"}));
    EXPECT_EQ(w->tvKiste->currentItem(), node("L", "Q7 X:4"));
    EXPECT_EQ(statements, 0);
    // The listener refers to the local counter and has to be gone before that counter is; the move
    // below would also be counted.
    conn.RemoveStatementListener(listener);
    // the new compartment takes stock
    ASSERT_TRUE(w->qBauteil->Locate(QStringLiteral("KID"), 30));
    w->btnBauteilInFach->click();
    // The place is taken from the new node, which until now had no row behind it.
    EXPECT_EQ(place(30), QStringLiteral("2|Q7|4|NULL|NULL"));
    EXPECT_EQ(content(), QStringList{"30"});
}

TEST_F(BoxMoveTest, MovingContentWithTheDialog) {
    // The first argument is the index in the box list filled below: 0 is the empty entry, 1 is K
    // and 2 is L.
    auto answer = [](int boxIndexText, const QString& nr) {
        TfrmKisteTauschDlg::SetRunner([boxIndexText, nr](TfrmKisteTauschDlg& d) {
            d.cboKiste->setCurrentIndex(boxIndexText);
            d.cboLagerNr->setCurrentText(nr);
            d.btnOK->click();
            return d.result();
        });
    };
    // The function that fills the box list is replaced so that index and box ID are known. It is
    // shared by later windows, so the test resets it at the end.
    TfrmKisteTauschDlg::Fillcbo() = [](const QString&, QComboBox* c, const QString&) {
        c->addItem(QString(), 0);
        c->addItem(QStringLiteral("K"), 1);
        c->addItem(QStringLiteral("L"), 2);
    };
    selectNode("*");
    answer(2, QStringLiteral("C3"));
    w->btnFachMove->setEnabled(true);
    w->btnFachMoveClick();
    // Both ways of having no box count for "*": Kiste_ID NULL in rows 30 and 31, and 0 in row 32.
    // Row 31 also loses its Z9 and X 1.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, LagerNr, LagerPosX FROM bauteilkiste WHERE Kiste_ID=2 ORDER BY ID")),
              (QStringList{"20|A1|NULL", "30|C3|NULL", "31|C3|NULL", "32|C3|NULL"}))
        << "every row without a box, also those with place values";
    EXPECT_EQ(w->tvKiste->currentItem(), node("L", "C3"));
    EXPECT_EQ(children("L"), (QStringList{"A1", "C3"}));
    EXPECT_EQ(content(), (QStringList{"30", "31", "32"}));
    // to the empty box entry: box 0
    selectNode("L", "A1");
    answer(0, QString());
    w->btnFachMoveClick();
    // The empty entry stores box 0, while dropping something on "*" stores NULL. Both are shown as
    // having no box.
    EXPECT_EQ(place(20), QStringLiteral("0|NULL|NULL|NULL|NULL"));
    TfrmKisteTauschDlg::Fillcbo() = {};
}

TEST_F(BoxMoveTest, DraggingACompartmentToAnotherBox) {
    // K's A1 is dragged to L, which already has an A1, so the window asks. No merges rows 10 and
    // 11 into it, Yes moves them under the name given in the next dialog, and Cancel leaves the
    // tree and the rows alone.
    struct Case {
        const char* what;
        std::deque<DialogButton> answers;
        QString renameTo;
        QStringList rowsOfL, childrenOfL;
        bool moved;
    };
    const Case cases[] = {
        {"No: merged into L's A1", {DialogButton::No}, {}, {"10|A1", "11|A1", "20|A1"}, {"A1"}, true},
        {"Yes and B5: moved as B5", {DialogButton::Yes}, QStringLiteral("B5"), {"10|B5", "11|B5", "20|A1"}, {"A1", "B5"}, true},
        {"Cancel: nothing", {DialogButton::Cancel}, {}, {"20|A1"}, {"A1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seed();
        dialogs.answers = c.answers;
        if (!c.renameTo.isEmpty()) answerFach(c.renameTo);
        selectNode("K", "A1");
        EXPECT_TRUE(w->tvKisteDragOver(KisteTauschArea::Tree, node("L")));
        w->tvKisteDragDrop(KisteTauschArea::Tree, node("L"));
        // Comparing the whole list also proves that the question was asked once.
        EXPECT_EQ(dialogs.questions,
                  QStringList{"Lager-Nr/Fach existiert|Lager-Nr/Fach existiert bereits in der Kiste. Soll das Fach umbenannt werden?"});
        EXPECT_EQ(rows(QStringLiteral("SELECT ID, LagerNr FROM bauteilkiste WHERE Kiste_ID=2 ORDER BY ID")), c.rowsOfL);
        EXPECT_EQ(children("L"), c.childrenOfL);
        // The node disappears from K exactly when the move went through; the other compartments of
        // K stay.
        EXPECT_EQ(node("K", "A1") == nullptr, c.moved);
        if (c.moved) {
            EXPECT_EQ(w->tvKiste->currentItem()->parent(), node("L"));
        }
    }
}

TEST_F(BoxMoveTest, DraggingACompartmentOntoItsBoxOrTheBoxlessNode) {
    selectNode("K", "A1 X:2");
    EXPECT_FALSE(w->tvKisteDragOver(KisteTauschArea::Tree, node("K")));
    // The drop handler is called although the drag was refused, to show that it makes the same
    // check itself and does not rely on the drag-over answer.
    w->tvKisteDragDrop(KisteTauschArea::Tree, node("K"));
    EXPECT_EQ(place(12), QStringLiteral("1|A1|2|NULL|NULL"));
    EXPECT_FALSE(w->tvKisteDragOver(KisteTauschArea::Tree, node("L", "A1"))) << "only onto a box";
    EXPECT_TRUE(w->tvKisteDragOver(KisteTauschArea::Tree, node("*")));
    w->tvKisteDragDrop(KisteTauschArea::Tree, node("*"));
    // "*" means without a box, and a compartment makes no sense without one, so LagerNr and X are
    // cleared together with Kiste_ID.
    EXPECT_EQ(place(12), QStringLiteral("NULL|NULL|NULL|NULL|NULL"));
    EXPECT_EQ(children("K"), (QStringList{"X:3", "A1"}));
    // the freed entry refers to no node; adding the old place makes a new node again
    int cleared = 0;
    for (const auto& e : w->FachList)
        if (!e.second) ++cleared;
    EXPECT_EQ(cleared, 0) << "the entry is reused by the moved node";
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(BoxMoveTest, DraggingRowsOntoNodesAndLists) {
    selectNode("K", "A1");
    pick(w->grdInhalt, w->qInhalt, "ID", {11, 10});
    w->tvKisteDragDrop(KisteTauschArea::Inhalt, node("L", "A1"));
    EXPECT_EQ(place(10), QStringLiteral("2|A1|NULL|NULL|NULL"));
    EXPECT_EQ(place(11), QStringLiteral("2|A1|NULL|NULL|NULL"));
    EXPECT_EQ(w->tvKiste->currentItem(), node("L", "A1"));
    // After the drop the target node becomes current, so its list shows the two moved rows beside
    // row 20, which was there before.
    EXPECT_EQ(content(), (QStringList{"10", "11", "20"}));
    // onto a box: the old compartment values stay
    pick(w->grdInhalt, w->qInhalt, "ID", {20});
    w->tvKisteDragDrop(KisteTauschArea::Inhalt, node("K"));
    // A box node names no compartment, so here just Kiste_ID changes from 2 to 1 and A1 is kept.
    // Putting a part into a box with the button clears the compartment instead.
    EXPECT_EQ(place(20), QStringLiteral("1|A1|NULL|NULL|NULL"));
    // onto "*": no box, no place
    selectNode("K", "A1 X:2");
    w->tvKisteDragDrop(KisteTauschArea::Inhalt, node("*"));
    EXPECT_EQ(place(12), QStringLiteral("NULL|NULL|NULL|NULL|NULL"));
    // content onto the part list: out of the box
    selectNode("K", "X:3");
    EXPECT_TRUE(w->grdBauteilDragOver(KisteTauschArea::Inhalt));
    w->grdBauteilDragDrop(KisteTauschArea::Inhalt);
    EXPECT_EQ(place(13), QStringLiteral("NULL|NULL|NULL|NULL|NULL"));
    // part-list rows onto the content list and onto a node
    selectNode("L", "A1");
    ASSERT_TRUE(w->qBauteil->Locate(QStringLiteral("KID"), 30));
    // The target is the node selected in the tree, L / A1, since the content list itself has no
    // place of its own.
    w->grdInhaltDragDrop(KisteTauschArea::Bauteil);
    EXPECT_EQ(place(30), QStringLiteral("2|A1|NULL|NULL|NULL"));
    ASSERT_TRUE(w->qBauteil->Locate(QStringLiteral("KID"), 31));
    w->tvKisteDragDrop(KisteTauschArea::Bauteil, node("*"));
    EXPECT_EQ(place(31), QStringLiteral("NULL|NULL|NULL|NULL|NULL"));
    EXPECT_EQ(w->tvKiste->currentItem(), node("*"));
    // read-only: nothing accepted, nothing done
    w->DoSetReadOnly(true);
    selectNode("L", "A1");
    EXPECT_FALSE(w->tvKisteDragOver(KisteTauschArea::Inhalt, node("K")));
    // The drop handlers are called directly and have to respect read-only themselves, not just the
    // drag-over check.
    w->tvKisteDragDrop(KisteTauschArea::Inhalt, node("K"));
    w->grdBauteilDragDrop(KisteTauschArea::Inhalt);
    EXPECT_EQ(place(30), QStringLiteral("2|A1|NULL|NULL|NULL"));
    EXPECT_FALSE(w->DragStarts(w->grdInhalt, Qt::NoModifier));
    w->DoSetReadOnly(false);
    EXPECT_TRUE(w->DragStarts(w->grdInhalt, Qt::NoModifier));
    // With Shift held, pressing on the grid does not begin a drag, even when the window may be
    // edited.
    EXPECT_FALSE(w->DragStarts(w->grdInhalt, Qt::ShiftModifier));
}

TEST_F(BoxMoveTest, DroppedDataOfTheWindowReachesTheHandlers) {
    w->show();
    selectNode("K", "A1 X:2");
    QWidget* viewport = w->grdBauteil->viewport();
    // what the viewport's event filter gets from a drop
    QObject* filter = w.get();
    auto* data = new QMimeData;
    // The data carries the name of the source grid under the window's own format, which is how the
    // drop handler learns where the rows come from.
    data->setData(QStringLiteral("application/x-vorak-kistetausch-source"), "grdInhalt");
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // The filter is called directly, so the test needs no real drag and drop by the platform.
    filter->eventFilter(viewport, &drop);
    EXPECT_EQ(place(12), QStringLiteral("NULL|NULL|NULL|NULL|NULL"));
    // foreign data is refused
    selectNode("K", "A1");
    QMimeData other;
    // The same word as plain text: what counts is the format, not the content.
    other.setText(QStringLiteral("grdInhalt"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &other, Qt::LeftButton, Qt::NoModifier);
    filter->eventFilter(viewport, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QDropEvent foreign(QPointF(5, 5), Qt::MoveAction, &other, Qt::LeftButton, Qt::NoModifier);
    filter->eventFilter(viewport, &foreign);
    EXPECT_EQ(place(10), QStringLiteral("1|A1|NULL|NULL|NULL"));
    // QDropEvent does not take ownership of its data.
    delete data;
}

TEST_F(BoxMoveTest, AFailingStatementLeavesEveryRowAndReportsIt) {
    conn.ExecSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON bauteilkiste WHEN OLD.ID = 10 "
                                "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END"));
    selectNode("K", "A1");
    // The order matters: row 11 is updated successfully before row 10 fails, so the test can tell
    // a rollback from an operation that simply stopped at the first row.
    pick(w->grdInhalt, w->qInhalt, "ID", {11, 10});  // 11 first, then 10 fails
    w->btnBauteilKisteEntf->click();
    EXPECT_EQ(place(10), QStringLiteral("1|A1|NULL|NULL|NULL"));
    EXPECT_EQ(place(11), QStringLiteral("1|A1|NULL|NULL|NULL"));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("refused by trigger"))) << dialogs.messages[0].toStdString();
    // The list is read again after the failure and does not go on showing the rows as removed.
    EXPECT_EQ(content(), (QStringList{"10", "11"})) << "the list shows what is stored";
    EXPECT_FALSE(conn.InTransaction());
}

// ---- the place dialogs -------------------------------------------------------------------

// The dialogs on the same rows (the move dialog lists their compartments).
class BoxDialogs : public BoxMoveTest {};

TEST_F(BoxDialogs, MoveDialogListsBoxesAndCompartments) {
    TfrmKisteTauschDlg::Fillcbo() = [](const QString& table, QComboBox* c, const QString&) {
        EXPECT_EQ(table, QStringLiteral("kiste"));
        c->addItem(QString(), 0);
        c->addItem(QStringLiteral("K"), 1);
    };
    TfrmKisteTauschDlg d(nullptr, &conn);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Inhalt verschieben"));
    EXPECT_EQ(d.property("HelpContext").toInt(), 1110);
    ASSERT_EQ(d.cboKiste->count(), 2);
    EXPECT_EQ(d.cboKiste->itemText(0), QString());
    // the source of "*": box 0, the empty entry; its list holds the rows of box 0 or none
    d.Fach.Kiste_ID = 0;
    d.FormShow();
    EXPECT_EQ(d.cboKiste->currentIndex(), 0);
    QStringList items;
    for (int i = 0; i < d.cboLagerNr->count(); ++i) items << d.cboLagerNr->itemText(i);
    // Box 0 covers the rows with no box too. Of rows 30, 31 and 32 just 31 has a LagerNr, which
    // gives the single entry Z9.
    EXPECT_EQ(items, QStringList{"Z9"});
    d.cboKiste->setCurrentIndex(1);
    items.clear();
    for (int i = 0; i < d.cboLagerNr->count(); ++i) items << d.cboLagerNr->itemText(i);
    // Rows 10, 11 and 12 share A1, and row 13 has no LagerNr.
    EXPECT_EQ(items, QStringList{"A1"}) << "distinct, no empty value";
    EXPECT_FALSE(d.q->Active());
    // a source whose box is not listed, shown with its place
    InitFachRec(d.Fach);
    // Box 9 is not in the list, so no entry can be selected, yet the label is built from the
    // record's own name and place.
    d.Fach = FachFromValues(9, QStringLiteral("Alt"), QStringLiteral("B1"), 3, QVariant(), QVariant());
    d.FormShow();
    EXPECT_EQ(d.cboKiste->currentIndex(), -1);
    EXPECT_EQ(d.lbVon->text(), QStringLiteral("Alt / B1 X:3"));
    EXPECT_EQ(d.cboLagerNr->currentText(), QStringLiteral("B1"));
    EXPECT_EQ(d.edLagerPosX->text(), QStringLiteral("3"));
    EXPECT_EQ(d.edLagerPosY->text(), QString());
    // OK: blanks are no LagerNr, no box entry is box 0
    d.cboLagerNr->setCurrentText(QStringLiteral("   "));
    d.edLagerPosX->clear();
    d.edLagerPosY->setText(QStringLiteral("7"));
    d.btnOKClick();
    EXPECT_TRUE(d.Fach.LagerNrNull);
    EXPECT_TRUE(d.Fach.LagerPosXNull);
    EXPECT_EQ(d.Fach.LagerPosY, 7);
    EXPECT_FALSE(d.Fach.LagerPosYNull);
    // With no box selected OK writes 0, so the former 9 does not survive.
    EXPECT_EQ(d.Fach.Kiste_ID, 0);
    EXPECT_EQ(d.Fach.Kiste, QStringLiteral("Alt")) << "the name is not the dialog's";
    TfrmKisteTauschDlg::Fillcbo() = {};
}

TEST_F(BoxDialogs, PlaceDialogsTakeOnlyIntegerPositionsAndEnterCancels) {
    TfrmKisteTauschFach f(nullptr);
    TfrmKisteTauschDlg d(nullptr, &conn);
    for (QLineEdit* e : {f.edLagerPosX, f.edLagerPosZ, d.edLagerPosY}) {
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("a-1b2c"));
        // From "a-1b2c" the letters are dropped and the leading minus is kept, giving "-12".
        // Negative positions are therefore allowed.
        EXPECT_EQ(e->text(), QStringLiteral("-12")) << e->objectName().toStdString();
        e->clear();
        QTest::keyClicks(e, QStringLiteral("abc"));
        EXPECT_EQ(e->text(), QString());
    }
    EXPECT_EQ(f.windowTitle(), QStringLiteral("LagerNr/Fach"));
    EXPECT_TRUE(f.edKiste->isReadOnly());
    f.Fach = FachFromValues(1, QStringLiteral("K"), QStringLiteral("A1"), QVariant(), QVariant(), QVariant());
    f.FormShow();
    EXPECT_EQ(f.edKiste->text(), QStringLiteral("K"));
    f.edLagerNr->setText(QStringLiteral("B9"));
    f.show();
    // Return leaves the dialog as cancelled and does not press OK, so the typed B9 is not taken
    // over into Fach.
    QTest::keyClick(f.edLagerNr, Qt::Key_Return);
    EXPECT_EQ(f.result(), int(TfrmKisteTauschFach::Cancel));
    EXPECT_EQ(f.Fach.LagerNr, QStringLiteral("A1")) << "Fach unchanged";
}

}  // namespace
