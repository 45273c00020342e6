// The boxes page in the window the program shows: new boxes and their checks, the status
// buttons, deleting a box, and the content buttons, which book every change through the
// stock service with a journal row per changed stock row.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "app/forms/mainhandlers.h"
#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"
#include "parts/forms/fKisteTausch.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmodel.h"

using namespace vorak;

namespace {

// Part "BC547" (1) with variant 10; box "Kiste A" (1, being checked, the box of project 5)
// holds the variant in A3 (row 100: 10 pieces to be counted) and B1 (row 101: 4 pieces);
// box "Regal" (2) holds it in row 102 (10 pieces).
class BoxesWindow : public test::MainWindowTest {
protected:
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (1, 'Kiste A', 7)",
            "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (2, 'Regal', 0)",
            "INSERT INTO projekt (ID, Bezeichnung, BKiste_ID) VALUES (5, 'P5', 1)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
            "VALUES (100, 1, 10, 1, 'A3', 10, 0, 6)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, MengeV, Status) "
            "VALUES (101, 1, 10, 1, 'B1', 4, 0, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, Status) "
            "VALUES (102, 1, 10, 2, 10, 0, 0)",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgMain", "tabKiste");
        kiste = dataset("qKiste");
        content = dataset("qKisteB");
        ASSERT_TRUE(kiste && content);
        if (kiste->Active()) kiste->Refresh();
        else wiring_->OpenDataset(QStringLiteral("qKiste"));
        ASSERT_TRUE(kiste->Active());
    }
    // Box 2 as current while it holds no stock row (the delete button is offered), then its
    // row 102 stored into it again behind the page's back.
    void selectBox2EmptyThenRefilled() {
        select(2);
        EXPECT_FALSE(control<QWidget>("spKDelete")->isEnabled()) << "box 2 holds row 102";
        exec("UPDATE bauteilkiste SET Kiste_ID=NULL WHERE ID=102");
        select(1);
        select(2);
        ASSERT_TRUE(control<QWidget>("spKDelete")->isEnabled());
        exec("UPDATE bauteilkiste SET Kiste_ID=2 WHERE ID=102");
    }
    // Deletes box 2 with its button: the box goes, a stock row stored into it meanwhile stays
    // without a box.
    void deleteBoxKeepsItsRows() {
        selectBox2EmptyThenRefilled();
        click("spKDelete");
        EXPECT_EQ(column(QStringLiteral("SELECT ID FROM kiste ORDER BY ID")), (QList<QVariant>{1}));
        EXPECT_EQ(rows(QStringLiteral("SELECT ID, Kiste_ID, Menge FROM bauteilkiste WHERE ID=102")), QStringList{"102|NULL|10"});
    }
    // Makes a box current and its content row (stock row) the selected one.
    void select(int box, qint64 row = 0) {
        ASSERT_TRUE(kiste->Locate(QStringLiteral("ID"), box));
        ASSERT_TRUE(content->Active());
        if (row) {
            ASSERT_TRUE(content->Locate(QStringLiteral("BauteilKiste_ID"), qlonglong(row)));
        }
    }
    // Selects the target of a move in the list of the variant's stock rows.
    void target(qint64 row) {
        TDataSet* side = dataset("qLagerKKiste");
        ASSERT_TRUE(side && side->Active());
        ASSERT_TRUE(side->Locate(QStringLiteral("ID"), qlonglong(row)));
    }
    QStringList rows(const QString& sql) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(sql);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList values;
            for (int i = 0; i < q->FieldCount(); ++i)
                values << (q->Fields(i)->IsNull() ? QStringLiteral("NULL") : QString::number(q->Fields(i)->AsFloat()));
            out << values.join(QLatin1Char('|'));
        }
        return out;
    }
    // Quantity, counter and status of the stock rows, by ID.
    QStringList stock() { return rows(QStringLiteral("SELECT ID, Menge, MengeV, Status FROM bauteilkiste ORDER BY ID")); }
    // PMMenge, Menge, part, variant and project of the journal rows, oldest first.
    QStringList journal() {
        return rows(QStringLiteral("SELECT PMMenge, Menge, Bauteil_ID, BauteilVariante_ID, Projekt_ID "
                                   "FROM bauteilbewegung ORDER BY ID"));
    }
    void correct(const QString& typed) {
        type("edKKorr", typed);
        click("spKKorr");
    }
    // The content cases every engine must answer alike.
    void contentCases() {
        select(1, 100);
        correct(QStringLiteral("7"));
        EXPECT_EQ(stock(), (QStringList{"100|7|3|0", "101|4|0|0", "102|10|0|0"}));
        EXPECT_EQ(journal(), (QStringList{"-3|7|1|10|5"}));
        EXPECT_EQ(value(QStringLiteral("SELECT BauteilKiste_ID FROM bauteilbewegung")).toInt(), 100);
        // two compartments of one variant: the selected one changes
        select(1, 101);
        correct(QStringLiteral("3"));
        EXPECT_EQ(stock(), (QStringList{"100|7|3|0", "101|3|1|0", "102|10|0|0"}));
        // moving out takes the stored quantity, not the shown one
        exec("UPDATE bauteilkiste SET Menge=6 WHERE ID=101");
        select(1, 101);
        target(102);
        click("spKOutBox");
        EXPECT_EQ(stock(), (QStringList{"100|7|3|0", "102|16|0|0"}));
        EXPECT_EQ(journal().mid(2), (QStringList{"6|16|1|10|5", "-6|0|1|10|5"}));
        // removing books the whole row out
        select(1, 100);
        click("spKDel");
        EXPECT_EQ(stock(), (QStringList{"102|16|0|0"}));
        EXPECT_EQ(journal().last(), QStringLiteral("-7|0|1|10|5"));
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    }
    TDataSet* kiste = nullptr;
    TDataSet* content = nullptr;
};

// The road of a new user: a new box named in the detail panel and saved.
TEST_F(BoxesWindow, NewBoxIsSavedAndOfferedToTheStockRows) {
    start();
    seed();
    click("spKNew");
    ASSERT_EQ(kiste->State(), TDataSetState::Insert);
    type("DBEdit16", QStringLiteral("Kiste 1"));
    click("spKSave");
    EXPECT_EQ(kiste->State(), TDataSetState::Browse);
    EXPECT_EQ(column(QStringLiteral("SELECT Status FROM kiste WHERE Bezeichnung='Kiste 1'")), (QList<QVariant>{0}));
    // the stock rows' box combo lists it
    auto* cbo = control<QComboBox>("cboKiste");
    ASSERT_NE(cbo, nullptr);
    EXPECT_GE(cbo->findText(QStringLiteral("Kiste 1")), 0);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// The road of a new user: a new box, then the variant put into its compartment 1/1 with
// nothing in it, from the parts page's stock rows.
TEST_F(BoxesWindow, NewBoxTakesTheVariantInACompartment) {
    start();
    seed();
    click("spKNew");
    type("DBEdit16", QStringLiteral("Kiste 1"));
    click("spKSave");
    const int box = value(QStringLiteral("SELECT ID FROM kiste WHERE Bezeichnung='Kiste 1'")).toInt();
    ASSERT_GT(box, 0);

    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBKiste");
    TDataSet* rowsOfVariant = dataset("qBKiste");
    ASSERT_TRUE(rowsOfVariant && rowsOfVariant->Active());
    click("spBKNew");
    ASSERT_EQ(rowsOfVariant->State(), TDataSetState::Insert);
    auto* grid = control<TDBGrid>("grdBKiste");
    ASSERT_NE(grid, nullptr);
    auto columnOf = [&](const char* field) {
        return grid->Model().ColumnOf(rowsOfVariant->FieldByName(QLatin1String(field)));
    };
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : 0;
    // the box column offers the boxes by name
    const QModelIndex boxCell = grid->model()->index(row, columnOf("Kiste_ID"));
    ASSERT_TRUE(boxCell.isValid());
    grid->setCurrentIndex(boxCell);
    grid->edit(boxCell);
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget() ? QApplication::focusWidget() : nullptr);
    if (!combo) combo = grid->findChild<QComboBox*>(QStringLiteral("GridCombo"));
    ASSERT_NE(combo, nullptr);
    // the user steps to the box's entry: the combo reports the choice
    const int item = combo->findText(QStringLiteral("Kiste 1"));
    ASSERT_GT(item, 0);
    combo->setCurrentIndex(item - 1);
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), item);
    QTest::keyClick(combo, Qt::Key_Return);
    // the compartment's positions typed into their cells
    for (const char* field : {"LagerPosX", "LagerPosY"}) {
        const QModelIndex cell = grid->model()->index(row, columnOf(field));
        ASSERT_TRUE(cell.isValid()) << field;
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(e, nullptr) << field;
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("1"));
        QTest::keyClick(e, Qt::Key_Tab);
    }
    click("spBKSave");
    EXPECT_EQ(rowsOfVariant->State(), TDataSetState::Browse);
    EXPECT_EQ(rows(QStringLiteral("SELECT BauteilVariante_ID, LagerPosX, LagerPosY, Menge FROM bauteilkiste WHERE Kiste_ID=%1")
                       .arg(box)),
              QStringList{"10|1|1|0"});
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

TEST_F(BoxesWindow, NewBoxNeedsANameAndOffersTheExistingOne) {
    start();
    seed();
    // no name: the message, the record stays in insert
    click("spKNew");
    click("spKSave");
    EXPECT_EQ(kiste->State(), TDataSetState::Insert);
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0], QStringLiteral("Bitte Kisten Bezeichnung eingeben!"));
    // the name of a box that exists: Yes jumps to it without the cancel question
    type("DBEdit16", QStringLiteral("Regal"));
    click("spKSave");
    EXPECT_EQ(dialogs_.questions,
              QStringList{QStringLiteral("Kiste existiert bereits. Wollen Sie zu dem Datensatz springen?")});
    EXPECT_EQ(dialogs_.captions.size(), 1);
    EXPECT_EQ(kiste->State(), TDataSetState::Browse);
    EXPECT_EQ(kiste->FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kiste WHERE Bezeichnung='Regal'")), 1);
    // No goes on with the post; the schema's unique box names refuse the second box: the
    // error is shown and the new box stays in insert with its name
    click("spKNew");
    type("DBEdit16", QStringLiteral("Regal"));
    dialogs_.yesAnswers = {false};
    click("spKSave");
    EXPECT_EQ(dialogs_.questions.size(), 2);
    ASSERT_EQ(dialogs_.messages.size(), 2);
    EXPECT_TRUE(dialogs_.messages[1].contains(QStringLiteral("kiste"), Qt::CaseInsensitive)) << dialogs_.messages[1].toStdString();
    EXPECT_EQ(kiste->State(), TDataSetState::Insert);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kiste WHERE Bezeichnung='Regal'")), 1);
}

// "P" asks whether every row of the box is to be counted again; Yes marks them at once,
// before the box itself is saved.
TEST_F(BoxesWindow, CheckingStatusMarksTheRowsOfTheBox) {
    start();
    seed();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        select(2);
        dialogs_.yesAnswers = {yes};
        click("spKPruefen");
        ASSERT_EQ(dialogs_.questions.size(), yes ? 2 : 1);
        EXPECT_TRUE(dialogs_.questions.last().startsWith(QStringLiteral("Soll der Status aller Kisten/Lager")));
        EXPECT_EQ(kiste->State(), TDataSetState::Edit);
        EXPECT_EQ(value(QStringLiteral("SELECT Status FROM bauteilkiste WHERE ID=102")).toInt(), yes ? 6 : 0);
        EXPECT_EQ(value(QStringLiteral("SELECT Status FROM kiste WHERE ID=2")).toInt(), 0);
        EXPECT_EQ(value(QStringLiteral("SELECT Status FROM bauteilkiste WHERE ID=100")).toInt(), 6);  // other box
        click("spKAbort");
    }
    // saved, the box shows the correction panel
    dialogs_.yesAnswers = {false};
    click("spKPruefen");
    click("spKSave");
    EXPECT_EQ(value(QStringLiteral("SELECT Status FROM kiste WHERE ID=2")).toInt(), 7);
    EXPECT_TRUE(control<QWidget>("panKBauteil")->isVisible());
    select(1);
    click("spKFrei");
    click("spKSave");
    EXPECT_FALSE(control<QWidget>("panKBauteil")->isVisible());
}

TEST_F(BoxesWindow, ContentButtonsBookTheSelectedRow) {
    start();
    seed();
    contentCases();
}

TEST_F(BoxesWindow, ContentButtonsOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    start();
    seed();
    contentCases();
}

TEST_F(BoxesWindow, ContentButtonsOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    start();
    seed();
    contentCases();
}

TEST_F(BoxesWindow, CorrectionOfOddInput) {
    start();
    seed();
    struct Case {
        const char* typed;
        QStringList stock;  // rows 100 and 101 afterwards
        int journalRows;
        bool warned;
    } const cases[] = {
        {"10", {"100|10|0|6", "101|4|0|0"}, 0, false},    // the shown quantity: nothing to change
        {"2*", {"100|10|0|6", "101|4|0|0"}, 0, true},     // no number: the warning, nothing changes
        {"2,5", {"100|2.5|7.5|0", "101|4|0|0"}, 1, false}, // either separator
        {"-5", {"100|0|10|0", "101|4|0|0"}, 2, false},    // below 0 counts 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialogs_.messages.clear();
        select(1, 100);
        correct(QString::fromLatin1(c.typed));
        EXPECT_EQ(stock().mid(0, 2), c.stock);
        EXPECT_EQ(journal().size(), c.journalRows);
        EXPECT_EQ(!dialogs_.messages.isEmpty(), c.warned);
        if (c.warned) {
            ASSERT_FALSE(dialogs_.messages.isEmpty());
            EXPECT_EQ(dialogs_.messages[0], QStringLiteral("Ungültige Menge: ") + QLatin1String(c.typed));
        }
    }
}

// A move needs another stock row that still exists; a failing journal takes it all back.
TEST_F(BoxesWindow, MoveOutIsRefusedOrRolledBackAsAWhole) {
    start();
    seed();
    const QStringList before = stock();
    select(1, 101);
    // a place in the box shown is no target: the button is off
    auto* out = control<QWidget>("spKOutBox");
    ASSERT_TRUE(out);
    target(101);
    EXPECT_FALSE(out->isEnabled());
    target(100);
    EXPECT_FALSE(out->isEnabled());
    click("spKOutBox");
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    EXPECT_EQ(stock(), before);
    // the target went away after it was chosen
    target(102);
    EXPECT_TRUE(out->isEnabled());
    exec("DELETE FROM bauteilkiste WHERE ID=102");
    click("spKOutBox");
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0], QStringLiteral("Umbuchung nicht möglich: kein anderer Lagerplatz gewählt."));
    EXPECT_EQ(stock(), before.mid(0, 2));
    EXPECT_TRUE(journal().isEmpty());
    // the journal refuses its row: both rows stay as they were
    exec("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, Status) "
         "VALUES (103, 1, 10, 2, 10, 0, 0)");
    exec("CREATE TRIGGER t BEFORE INSERT ON bauteilbewegung BEGIN SELECT RAISE(ABORT, 'kein Journal'); END");
    content->Refresh();
    select(1, 101);
    dataset("qLagerKKiste")->Refresh();
    target(103);
    click("spKOutBox");
    EXPECT_EQ(dialogs_.messages.size(), 2);
    EXPECT_TRUE(dialogs_.messages.last().contains(QStringLiteral("kein Journal"))) << dialogs_.messages.last().toStdString();
    EXPECT_EQ(stock(), (QStringList{"100|10|0|6", "101|4|0|0", "103|10|0|0"}));
    EXPECT_TRUE(journal().isEmpty());
}

// The content row's quantity stands in the correction field; a typed other value enables the
// correction, moving to another row shows that row's quantity again.
TEST_F(BoxesWindow, ContentRowShowsItsQuantity) {
    start();
    seed();
    auto* amount = control<QLineEdit>("edKKorr");
    auto* korr = control<QWidget>("spKKorr");
    ASSERT_TRUE(amount && korr);
    select(1, 100);
    EXPECT_EQ(amount->text(), QStringLiteral("10"));
    EXPECT_FALSE(korr->isEnabled());
    type("edKKorr", QStringLiteral("8"));
    EXPECT_TRUE(korr->isEnabled());
    select(1, 101);
    EXPECT_EQ(amount->text(), QStringLiteral("4"));
    EXPECT_FALSE(korr->isEnabled());
    EXPECT_EQ(stock(), (QStringList{"100|10|0|6", "101|4|0|0", "102|10|0|0"}));
}

// The side grid's pictures: the side row's own and its box's, then the content row's variant
// and part, read-only, with the side row's place marked; nothing once the list is empty.
TEST_F(BoxesWindow, SideRowPicturesFollowTheContentRow) {
    start();
    seed();
    exec({"UPDATE bauteil SET Foto_ID=9 WHERE ID=1", "UPDATE bauteilvariante SET Foto_ID=8 WHERE ID=10",
          "UPDATE kiste SET Foto_ID=7 WHERE ID=2", "UPDATE bauteilkiste SET Foto_ID=5, LagerPosX=2, LagerPosY=3 WHERE ID=102"});
    const TBildList* strip = nullptr;
    for (const auto& s : frm_->PictureStrips)
        if (s->Name == QLatin1String("BildKKiste")) strip = s.get();
    ASSERT_NE(strip, nullptr);
    select(1, 100);
    dataset("qLagerKKiste")->Refresh();
    target(102);
    EXPECT_TRUE(strip->ReadOnly);
    EXPECT_EQ((std::vector<qint64>{strip->FotoID, strip->FotoID2, strip->FotoID3, strip->FotoID4}),
              (std::vector<qint64>{5, 7, 8, 9}));
    ASSERT_TRUE(strip->Position.has_value());
    EXPECT_EQ(*strip->Position, (TBildList::Mark{1, 2, 0}));
    // a side row without pictures in a box without any still shows the content row's
    target(100);
    EXPECT_EQ((std::vector<qint64>{strip->FotoID, strip->FotoID2, strip->FotoID3, strip->FotoID4}),
              (std::vector<qint64>{0, 0, 8, 9}));
    EXPECT_FALSE(strip->Position.has_value());
    // an empty box closes the side grid and empties its strip
    exec("INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (3, 'Leer', 0)");
    kiste->Refresh();
    select(3);
    EXPECT_EQ((std::vector<qint64>{strip->FotoID, strip->FotoID2, strip->FotoID3, strip->FotoID4}),
              (std::vector<qint64>{0, 0, 0, 0}));
}

TEST_F(BoxesWindow, DeletedBoxLeavesItsRowsWithoutABox) {
    start();
    seed();
    deleteBoxKeepsItsRows();
}

TEST_F(BoxesWindow, DeletedBoxLeavesItsRowsWithoutABoxOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    start();
    seed();
    deleteBoxKeepsItsRows();
}

// A box a project names cannot go: the database refuses, the rows keep their box.
TEST_F(BoxesWindow, DeletingABoxOfAProjectOnPostgreSQLChangesNothing) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    start();
    seed();
    exec("UPDATE projekt SET Kiste_ID=2 WHERE ID=5");
    selectBox2EmptyThenRefilled();
    QStringList errors;  // what the program's error handler shows
    const int handler = AddApplicationExceptionHandler([&](QObject*, const std::exception& e) { errors << ExceptionMessage(e); });
    click("spKDelete");
    RemoveApplicationExceptionHandler(handler);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("foreign key"))) << errors[0].toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM kiste ORDER BY ID")), (QList<QVariant>{1, 2}));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Kiste_ID FROM bauteilkiste WHERE ID=102")), QStringList{"102|2"});
}

}  // namespace

// The quick search finds a box by the beginning of its name in any case, else by the
// beginning of its barcode in the same case; no match keeps the box, an empty text goes to
// the first one.
TEST_F(BoxesWindow, QuickSearchByNameThenBarcode) {
    start();
    exec({"INSERT INTO kiste (ID, Bezeichnung, Status, Barcode) VALUES (3, 'Zeta', 0, 'KI-9')"});
    seed();
    auto* quick = control<QLineEdit>("edSchnellsucheKiste");
    ASSERT_NE(quick, nullptr);
    EXPECT_TRUE(quick->isEnabled());
    struct Case {
        const char* text;
        int box;
    };
    const Case cases[] = {
        {"reg", 2},   // name, other case
        {"Ki", 1},    // a name beats the barcode that also begins so
        {"KI-", 3},   // barcode
        {"ze", 3},    // name
        {"ki-", 1},   // a barcode in another case: the box "ki" found stays
        {"Regx", 2},  // nothing: the box "Reg" found stays
        {"", 1},      // the first box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        type("edSchnellsucheKiste", QString::fromLatin1(c.text));
        EXPECT_EQ(kiste->FieldByName(QStringLiteral("ID"))->AsInteger(), c.box);
    }
}

// The compartment button opens the box and compartment window on the current box; the box
// list keeps its row afterwards.
TEST_F(BoxesWindow, CompartmentButtonOpensTheWindowOnTheBox) {
    start();
    seed();
    KisteTauschShow saved = KisteTauschSeam();
    QString node;
    QStringList content;
    int shown = 0;
    KisteTauschSeam().Exec = [&](KisteTauschWindow& w) {
        ++shown;
        auto& frm = dynamic_cast<TfrmKisteTausch&>(w);
        node = frm.tvKiste->currentItem() ? frm.tvKiste->currentItem()->text(0) : QString();
        for (frm.qInhalt->First(); !frm.qInhalt->Eof(); frm.qInhalt->Next())
            content << frm.qInhalt->FieldByName(QStringLiteral("ID"))->AsString();
    };
    select(2);
    auto* fach = control<QAbstractButton>("spKFach");
    ASSERT_NE(fach, nullptr);
    EXPECT_TRUE(fach->isEnabled());
    click("spKFach");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(node, QStringLiteral("Regal"));
    EXPECT_EQ(content, (QStringList{"102"}));  // the box's row without a compartment
    EXPECT_EQ(CurrentKisteTausch(), nullptr);
    EXPECT_EQ(kiste->FieldByName(QStringLiteral("ID"))->AsInteger(), 2);
    KisteTauschSeam() = saved;
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// From the parts page's stock rows the window opens on the row's compartment with the row
// selected in the content and the variant in the part list.
TEST_F(BoxesWindow, StockTabCompartmentButtonOpensTheWindowOnTheRow) {
    start();
    seed();
    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBKiste");
    TDataSet* rowsOfVariant = dataset("qBKiste");
    ASSERT_TRUE(rowsOfVariant && rowsOfVariant->Active());
    ASSERT_TRUE(rowsOfVariant->Locate(QStringLiteral("ID"), 101));
    KisteTauschShow saved = KisteTauschSeam();
    QString node, parent;
    qint64 row = 0, variant = 0;
    KisteTauschSeam().Exec = [&](KisteTauschWindow& w) {
        auto& frm = dynamic_cast<TfrmKisteTausch&>(w);
        QTreeWidgetItem* current = frm.tvKiste->currentItem();
        ASSERT_NE(current, nullptr);
        node = current->text(0);
        parent = current->parent() ? current->parent()->text(0) : QString();
        row = frm.qInhalt->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        variant = frm.qBauteil->FieldByName(QStringLiteral("VID"))->AsLargeInt();
    };
    click("spBKFach");
    KisteTauschSeam() = saved;
    EXPECT_EQ(parent, QStringLiteral("Kiste A"));
    EXPECT_EQ(node, QStringLiteral("B1"));
    EXPECT_EQ(row, 101);
    EXPECT_EQ(variant, 10);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// The window's moving buttons follow the selected node: nothing to add or rename on "*",
// everything on a compartment with content; read-only turns them off at once, the move
// button with the next selection.
TEST_F(BoxesWindow, BoxWindowButtonsFollowTheNodeAndTheReadOnlyState) {
    start();
    seed();
    KisteTauschShow saved = KisteTauschSeam();
    using States = std::vector<bool>;
    std::vector<States> seen;
    KisteTauschSeam().Exec = [&](KisteTauschWindow& w) {
        auto& frm = dynamic_cast<TfrmKisteTausch&>(w);
        auto states = [&frm] {
            States out;
            for (QPushButton* b : {frm.btnFachAdd, frm.btnFachRen, frm.btnBauteilKisteEntf, frm.btnBauteilFachEntf,
                                   frm.btnBauteilInFach, frm.btnFachMove})
                out.push_back(b->isEnabled());
            return out;
        };
        frm.tvKiste->setCurrentItem(frm.tvKiste->topLevelItem(0));  // "*"
        seen.push_back(states());
        QTreeWidgetItem* a3 = nullptr;
        for (int i = 0; i < frm.tvKiste->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* box = frm.tvKiste->topLevelItem(i); box->text(0) == QLatin1String("Kiste A"))
                for (int c = 0; c < box->childCount(); ++c)
                    if (box->child(c)->text(0) == QLatin1String("A3")) a3 = box->child(c);
        ASSERT_NE(a3, nullptr);
        frm.tvKiste->setCurrentItem(a3);
        seen.push_back(states());
        frm.tvKiste->setCurrentItem(a3->parent());  // the box: its rows without a compartment (none)
        seen.push_back(states());
        frm.tvKiste->setCurrentItem(a3);
        frm.DoSetReadOnly(true);
        seen.push_back(states());
        frm.tvKiste->setCurrentItem(a3->parent());
        frm.tvKiste->setCurrentItem(a3);
        seen.push_back(states());
    };
    select(1);
    click("spKFach");
    KisteTauschSeam() = saved;
    // add, rename, remove from box, remove from compartment, put into place, move content
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0][0], false);
    EXPECT_EQ(seen[0][1], false);
    EXPECT_EQ(seen[0][2], false) << "nothing is removed from \"*\"";
    EXPECT_EQ(seen[0][4], false) << "nothing is put into \"*\"";
    EXPECT_EQ(seen[1], (States{true, true, true, true, true, true}));
    EXPECT_EQ(seen[2], (States{true, false, false, false, true, false}));
    EXPECT_EQ(seen[3], (States{false, false, false, false, false, true}));
    EXPECT_EQ(seen[4], (States{false, false, false, false, false, false}));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// A part code scanned while the window is open puts its part list on the scanned variant,
// without a multi-selection.
TEST_F(BoxesWindow, ScanInTheWindowShowsTheVariantInThePartList) {
    start();
    exec({"INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (11, 1, 'SOT-23', 0, 0)",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, Status) "
          "VALUES (103, 1, 11, 2, 1, 0, 0)"});
    seed();
    KisteTauschShow saved = KisteTauschSeam();
    qint64 before = 0, after = 0;
    int selected = -1;
    KisteTauschSeam().Exec = [&](KisteTauschWindow& w) {
        auto& frm = dynamic_cast<TfrmKisteTausch&>(w);
        ASSERT_TRUE(frm.qBauteil->Locate(QStringLiteral("VID"), 10));
        frm.grdBauteil->selectAll();
        before = frm.qBauteil->FieldByName(QStringLiteral("VID"))->AsLargeInt();
        frm_->setProperty("ScanBuffer", QStringLiteral("\x01[)>\x1E" "06\x1DI11\x1E\x04"));
        TMainHandlers* h = TMainHandlers::Of(frm_);
        ASSERT_NE(h, nullptr);
        h->SearchTimer().StartSuchTimer(4);
        h->SearchTimer().tmrSucheOnTimer();
        after = frm.qBauteil->FieldByName(QStringLiteral("VID"))->AsLargeInt();
        selected = int(frm.grdBauteil->selectionModel()->selectedRows().size());
    };
    select(1);
    click("spKFach");
    KisteTauschSeam() = saved;
    EXPECT_EQ(before, 10);
    EXPECT_EQ(after, 11);
    EXPECT_LE(selected, 1) << "at most the current row stays selected";
}

namespace {

// The demo database: "Kiste 1", the placement box of "Verstärker", holds BC547A in A3 (10)
// and B1 (4); the three variants of BC547 show the three demand colours.
class BoxesDemo : public BoxesWindow {
protected:
    void open() {
        start();
        bench::FillDemoDb(DB());
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
    }
    // The demand cell's colour of a variant in the variants grid.
    TColor projSum(qint64 variant) {
        auto* grid = control<TDBGrid>("grdBVari");
        TDataSet* q = dataset("qBVari");
        TDBGridDelegate painter(grid);
        int row = -1, col = -1;
        for (int r = 0; r < q->ViewRowCount(); ++r)
            if (q->RowValue(r, q->FieldByName(QStringLiteral("ID"))).toLongLong() == variant) row = r;
        for (int c = 0; c < grid->Model().columnCount(); ++c)
            if (grid->Model().ColumnField(c)->FieldName() == QLatin1String("ProjSum")) col = c;
        EXPECT_TRUE(row >= 0 && col >= 0) << variant;
        return painter.CellColorsFor(grid->Model().index(row, col), false).brush;
    }
};

}  // namespace

TEST_F(BoxesDemo, DemandColoursAndTheCountOfKiste1) {
    open();
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(parts->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("BC547")));
    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBGehause");
    ASSERT_TRUE(dataset("qBVari")->Active());
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), 2));  // a cell not in the current row
    EXPECT_EQ(projSum(5), TColor(0x00A0FFFF)) << "BC547A: 14 less 6 is its minimum 8";
    EXPECT_EQ(projSum(1), TColor(0x00A0A0FF)) << "BC547B: 11 less 15";
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), 5));
    EXPECT_EQ(projSum(2), TColor(0x00A0FFA0)) << "BC547C: 4 less 1";

    showTab("pgMain", "tabKiste");
    kiste = dataset("qKiste");
    content = dataset("qKisteB");
    if (kiste->Active()) kiste->Refresh();
    else wiring_->OpenDataset(QStringLiteral("qKiste"));
    ASSERT_TRUE(kiste->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("Kiste 1")));
    EXPECT_TRUE(control<QWidget>("panKBauteil")->isVisible());
    ASSERT_TRUE(content->Locate(QStringLiteral("LagerNr"), QStringLiteral("B1")));
    correct(QStringLiteral("3"));
    EXPECT_EQ(table(QStringLiteral("SELECT LagerNr, Menge FROM bauteilkiste WHERE Kiste_ID=(SELECT ID FROM kiste WHERE "
                                   "Bezeichnung='Kiste 1') ORDER BY LagerNr")),
              (QStringList{"A3|10", "B1|3"}));
    EXPECT_EQ(table(QStringLiteral("SELECT PMMenge, Menge, Projekt_ID FROM bauteilbewegung ORDER BY ID DESC LIMIT 1")),
              QStringList{"-1|3|2"});

    // "P" on another box marks its rows to be counted
    ASSERT_TRUE(kiste->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("Regal 1")));
    dialogs_.yesAnswers = {true};
    click("spKPruefen");
    click("spKSave");
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT Status FROM bauteilkiste WHERE Kiste_ID=2")), (QList<QVariant>{6}));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}
