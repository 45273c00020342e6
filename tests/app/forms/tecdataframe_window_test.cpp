// The technical-data frames in the window the program shows: the variants' frame bound to
// qBVari (edit mode, saving, templates, "Löschen", the name editor, Return and Ctrl keys,
// "Webabfrage"), and the read-only frame of the project positions fed by variant ID.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "mainwindow_fixture.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "techdata/webabfrage.h"
#include "testutil.h"
#include "ui/colors.h"

using namespace vorak;

namespace {

// A member of a JSON object without the outer braces, so that a test can append it after its own
// names and close the object itself. In view mode the frame shows its entry as a row x with the
// value y; in edit mode that row is hidden, yet saving must keep the block as the last member.
const QString kBlock = QStringLiteral(R"("$Digi-Key$" : [{ "Name" : "x", "Value" : "y" }])");

// Tests how the frame turns the JSON text in TecData into rows and back. After start(), seed()
// stores the text for variant 10, opens the datasets and finds the frame; tick() turns on edit
// mode and save() posts the record. Tests compare three places: the cells through shown(), the
// state of the dataset vari, and the column itself through stored(). Those differ by design, since
// cells may show rounded or prefixed values while the column holds plain numbers.
class TecDataFrameWindow : public test::MainWindowTest {
protected:
    // Both resets undo state kept outside the fixture: the runner may hold references to a test's
    // locals, and the web shop settings may still carry the address ID a test assigned.
    void TearDown() override {
        SetTecDataOnlineRunner({});
        ResetWebshop();
        MainWindowTest::TearDown();
    }
    // One part BC547 with the variant BC547B (ID 10) holding text (NULL when empty).
    void seed(const QString& text) {
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')"});
        // The text is bound as a parameter, so its quotes need no escaping. An empty string is
        // turned into a null QVariant and stored as NULL, which the frame treats as a record
        // without data.
        DB().ExecSQL("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, TecData) "
                     "VALUES (10, 1, 'BC547B', 0, 0, :T)",
                     {{"T", text.isEmpty() ? QVariant() : QVariant(text)}});
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
        vari = dataset("qBVari");
        frame = dynamic_cast<TfrmTecDataShowInline*>(frm_->FindMainComponent(TecDataFrameName("tcsiBVari")));
        ASSERT_TRUE(vari && frame) << logLines().join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(vari->Active());
    }
    QStringList shown(int col = 0) const {
        QStringList out;
        for (int r = 0; r < frame->veTecData->rowCount(); ++r) out << frame->veTecData->item(r, col)->text();
        return out;
    }
    // Asks the database and not the dataset, so an edit shows up here only after save().
    QVariant stored() { return value(QStringLiteral("SELECT TecData FROM bauteilvariante WHERE ID=10")); }
    // A click toggles, so this is for view mode only: with the box already ticked it would switch
    // edit mode off and the check would fail. Saving ends edit mode, hence the second call in
    // tests that go on afterwards.
    void tick() {
        QTest::mouseClick(frame->chkTecEdit, Qt::LeftButton);
        ASSERT_TRUE(frame->chkTecEdit->isChecked());
    }
    // Post needs a record in an edit state. Changes made in the frame have usually put it there
    // already; after a mere tick() it may still be in Browse, and Edit() is called first.
    void save() {
        if (vari->State() == TDataSetState::Browse) vari->Edit();
        vari->Post();
    }
    // The template button's menu, opened as a click opens it.
    QAction* menuItem(const QString& text) {
        QTest::mouseClick(frame->spTecDataVorl, Qt::LeftButton);
        frame->popTecV->hide();
        for (QAction* a : frame->popTecV->actions())
            if (a->text() == text) return a;
        return nullptr;
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(frame->veTecData, Qt::Key(k), m); }

    // A name typed and a template row changed, saved: the text and the registry as stored.
    void editAndSaveOnServer() {
        test::ScopedDecimalSeparator comma(QLatin1Char(','));
        seed(R"({ "a" : "1", )" + kBlock + " }");
        tick();
        frame->veTecData->item(0, 1)->setText("2,2k");
        save();
        EXPECT_EQ(stored().toString(), R"({ "a" : "2200", )" + kBlock + " }");
        EXPECT_EQ(value("SELECT ValMemo FROM param WHERE ParNr=23").toString(), "a");
        EXPECT_EQ(shown(1), (QStringList{"2200", "y"}));  // no unit, no prefix
    }

    // Both are set by seed() and belong to the main window; they are null before that.
    TDataSet* vari = nullptr;
    TfrmTecDataShowInline* frame = nullptr;
};

}  // namespace

TEST_F(TecDataFrameWindow, ViewShowsTheBlockGreyEditWithoutChangeKeepsEveryValue) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    start();
    const QString text = QString::fromUtf8(R"({ "C [F]" : "0,1234567", "R [Ω]" : "4700", )") + kBlock + " }";
    seed(text);
    EXPECT_FALSE(frame->panTopRO->isVisible());
    EXPECT_TRUE(frame->panTopEd->isVisible());
    EXPECT_EQ(shown(), (QStringList{"C [F]", QString::fromUtf8("R [Ω]"), "x"}));
    // shown rounded, stored untouched
    EXPECT_EQ(shown(1), (QStringList{"0,123457", "4,7k", "y"}));
    // Grid counts rows from 1 and the table widget from 0, so grid row 3, the first one of the
    // block, is the widget's row 2 checked for grey below.
    EXPECT_EQ(frame->Grid.FirstArrayRow, 3);
    EXPECT_EQ(frame->veTecData->item(2, 0)->background().color(), ToQColor(clBtnFace));
    EXPECT_NE(frame->veTecData->item(1, 0)->background().color(), ToQColor(clBtnFace));

    tick();
    EXPECT_EQ(shown(), (QStringList{"C [F]", QString::fromUtf8("R [Ω]")}));
    // Ticking alone counts as a modification, so the save below really rewrites the field from the
    // rows. That makes the comparison meaningful: 0,1234567 must come back in full although the
    // cell showed 0,123457, and 4700 although it showed 4,7k.
    EXPECT_TRUE(frame->Modified());
    save();
    // the field was rewritten from the rows: the same digits, the block still last
    EXPECT_EQ(stored().toString(), text);
    EXPECT_FALSE(frame->chkTecEdit->isChecked() && vari->State() != TDataSetState::Browse);
}

TEST_F(TecDataFrameWindow, AddedNameIsStoredParsedRegisteredOnceAndShownWithPrefix) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    start();
    seed(QString());
    // The registry starts with the name in lower case. Saving Spannung [V] later must not add it a
    // second time, while Widerstand [Ω] is new and gets appended.
    exec("INSERT INTO param (ParNr, ParName, ValMemo) VALUES (23, 'TecData', 'spannung [v]')");
    tick();
    QAction* add = menuItem("Hinzufügen");
    ASSERT_TRUE(add && add->isVisible());
    add->trigger();
    ASSERT_EQ(frame->veTecData->rowCount(), 1);
    frame->veTecData->setCurrentCell(0, 0);
    ASSERT_TRUE(frame->cboVeTecData->isVisible());
    // quotes are not typed
    QTest::keyClicks(frame->cboVeTecData->lineEdit(), "Wider\"stand [");
    // keyClicks() passes its characters on as Latin-1, which has no omega, so the rest of the name
    // is inserted directly. The cell must follow the editor at once, before Return is pressed.
    frame->cboVeTecData->lineEdit()->insert(QString::fromUtf8("Ω]"));
    EXPECT_EQ(frame->veTecData->item(0, 0)->text(), QString::fromUtf8("Widerstand [Ω]"));
    EXPECT_NE(vari->State(), TDataSetState::Browse);
    QTest::keyClick(frame->cboVeTecData->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(frame->veTecData->currentColumn(), 1);
    frame->veTecData->item(0, 1)->setText("4,7k");
    // a second row whose name is in the registry in another case
    frame->Grid.AppendRow();
    frame->Grid.Row(2).Name = "Spannung [V]";
    frame->Grid.Row(2).Value = "5";
    save();
    EXPECT_EQ(stored().toString(), QString::fromUtf8(R"({ "Widerstand [Ω]" : "4700", "Spannung [V]" : "5" })"));
    EXPECT_EQ(value("SELECT ValMemo FROM param WHERE ParNr=23").toString(),
              QString::fromUtf8("spannung [v]\nWiderstand [Ω]"));
    // leaving and coming back shows the prefix again
    EXPECT_FALSE(frame->chkTecEdit->isChecked());
    // Closing and reopening makes the frame rebuild its rows from the stored text. The stored 4700
    // must come back as 4,7k, while 5 needs no prefix.
    vari->Close();
    vari->Open();
    EXPECT_EQ(shown(1), (QStringList{"4,7k", "5"}));
}

TEST_F(TecDataFrameWindow, DeleteSetsTheColumnToNull) {
    start();
    seed(R"({ "a" : "1" })");
    EXPECT_FALSE(menuItem("Löschen")->isVisible());  // view mode
    tick();
    QAction* del = menuItem("Löschen");
    ASSERT_TRUE(del->isVisible());
    del->trigger();
    EXPECT_EQ(frame->veTecData->rowCount(), 0);
    save();
    // Deleting must leave NULL and not an empty object; the frame then sees no data and no longer
    // offers the entry.
    EXPECT_TRUE(stored().isNull());
    // nothing left to delete
    tick();
    EXPECT_FALSE(menuItem("Löschen")->isVisible());
}

TEST_F(TecDataFrameWindow, TemplatesMergeIntoTheRecordOrFillAnEmptyOne) {
    start();
    seed(R"({ "b" : "9", "c" : "3", )" + kBlock + " }");
    exec({"INSERT INTO param (ParNr, ParName, ValText, ValInt, ValMemo) VALUES (27, 'TecDataDef', 'Diode', 1, "
          "'{ \"a\" : \"1\", \"b\" : \"2\" }')",
          "INSERT INTO param (ParNr, ParName, ValText, ValInt, ValMemo) VALUES (27, 'TecDataDef', 'Alpha', 0, '{}')"});
    QTest::mouseClick(frame->spTecDataVorl, Qt::LeftButton);
    frame->popTecV->hide();
    const QList<QAction*> items = frame->popTecV->actions();
    ASSERT_GE(items.size(), 2);
    // the last of "ORDER BY ValInt, ValText" first
    EXPECT_EQ(items[0]->text(), "Diode");
    EXPECT_EQ(items[1]->text(), "Alpha");
    // Choosing a template switches to edit mode by itself. Merging a=1, b=2 into b=9, c=3 adds
    // only the missing a, and b keeps its 9. The block is not among the rows now but must survive
    // the save.
    items[0]->trigger();
    EXPECT_TRUE(frame->chkTecEdit->isChecked());
    EXPECT_EQ(shown(), (QStringList{"a", "b", "c"}));
    save();
    EXPECT_EQ(stored().toString(), R"({ "a" : "1", "b" : "9", "c" : "3", )" + kBlock + " }");

    // a record without data takes the template text as it is
    exec("UPDATE bauteilvariante SET TecData=NULL WHERE ID=10");
    // The odd spacing and the blank in front of the 2 are there to tell a copied text from a
    // rewritten one: parsing and writing it again would give the usual spacing.
    exec("UPDATE param SET ValMemo='{\"a\":\"1\",  \"b\":\" 2\"}' WHERE ValText='Diode'");
    vari->Refresh();
    menuItem("Diode")->trigger();
    EXPECT_EQ(vari->FieldByName("TecData")->AsString(), R"({"a":"1",  "b":" 2"})");
}

TEST_F(TecDataFrameWindow, ReturnWrapsInViewModeAndAppendsInEditMode) {
    start();
    seed(R"({ "a" : "1", "b" : "2" })");
    frame->veTecData->setFocus();
    // The last cell of the last row, where Return has no next cell to go to. View mode wraps to
    // the first row and adds nothing; edit mode appends row 2 and puts the cursor on its name.
    frame->veTecData->setCurrentCell(1, 1);
    key(Qt::Key_Return);
    EXPECT_EQ(frame->veTecData->currentRow(), 0);
    EXPECT_EQ(frame->veTecData->rowCount(), 2);
    tick();
    frame->veTecData->setCurrentCell(1, 1);
    key(Qt::Key_Return);
    EXPECT_EQ(frame->veTecData->rowCount(), 3);
    EXPECT_EQ(frame->veTecData->currentRow(), 2);
    EXPECT_EQ(frame->veTecData->currentColumn(), 0);
}

TEST_F(TecDataFrameWindow, CtrlUpDownMoveWithinTheRows) {
    start();
    seed(R"({ "a" : "1", "b" : "2", "c" : "3" })");
    tick();
    ASSERT_EQ(vari->State(), TDataSetState::Browse);
    // Ctrl+Up in the top row and Ctrl+Down in the bottom row have nowhere to go. They must neither
    // change the order nor put the record into Edit, which is why the state is checked along with
    // the names.
    frame->veTecData->setCurrentCell(0, 1);
    key(Qt::Key_Up, Qt::ControlModifier);
    frame->veTecData->setCurrentCell(2, 1);
    key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(frame->Grid.Names(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(vari->State(), TDataSetState::Browse);
    frame->veTecData->setCurrentCell(2, 1);
    key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(frame->Grid.Names(), (QStringList{"a", "c", "b"}));
    EXPECT_EQ(vari->State(), TDataSetState::Edit);
    save();
    EXPECT_EQ(stored().toString(), R"({ "a" : "1", "c" : "3", "b" : "2" })");
}

TEST_F(TecDataFrameWindow, NameEditorLeavesOutTheNamesInUse) {
    start();
    seed(R"({ "Bauform" : "TO-92", "Strom [A]" : "0,1" })");
    exec("INSERT INTO param (ParNr, ParName, ValMemo) VALUES (23, 'TecData', 'bauform\nStrom [A]\nTemp [°C]')");
    // not in view mode
    frame->veTecData->setCurrentCell(1, 0);
    EXPECT_FALSE(frame->cboVeTecData->isVisible());
    tick();
    frame->veTecData->setCurrentCell(1, 0);
    ASSERT_TRUE(frame->cboVeTecData->isVisible());
    QStringList items;
    for (int i = 0; i < frame->cboVeTecData->count(); ++i) items << frame->cboVeTecData->itemText(i);
    // The list starts with an empty entry and leaves out bauform, because another row has that
    // name in another case. The current row's own name stays in, or the editor could not show it
    // as selected.
    EXPECT_EQ(items, (QStringList{"", "Strom [A]", QString::fromUtf8("Temp [°C]")}));
    EXPECT_EQ(frame->cboVeTecData->currentText(), "Strom [A]");
    EXPECT_EQ(frame->cboVeTecData->toolTip(), "Strom [A]");
}

TEST_F(TecDataFrameWindow, ANameAnotherRowHasIsRefusedAndTheRowKeepsItsName) {
    start();
    seed(R"({ "Bauform" : "TO-92", "Strom [A]" : "0,1" })");
    tick();
    frame->veTecData->setCurrentCell(1, 0);
    ASSERT_TRUE(frame->cboVeTecData->isVisible());
    // Setting the text does not yet decide anything; the check for a duplicate comes when the
    // current cell changes. The refusal shows one message and puts Strom [A] back.
    frame->cboVeTecData->setEditText("bauform");  // typed: the same name in another case
    frame->veTecData->setCurrentCell(0, 1);        // leaving the cell ends the name's edit
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_TRUE(dialogs_.messages.first().contains("bauform"));
    EXPECT_EQ(shown(), (QStringList{"Bauform", "Strom [A]"}));
    // a new name is taken as typed
    frame->veTecData->setCurrentCell(1, 0);
    frame->cboVeTecData->setEditText("Strom max [A]");
    frame->veTecData->setCurrentCell(0, 1);
    EXPECT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(shown(), (QStringList{"Bauform", "Strom max [A]"}));
    save();
    const QString text = stored().toString();
    EXPECT_TRUE(text.contains(R"("Bauform" : "TO-92")")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"("Strom max [A]")")) << text.toStdString();
    EXPECT_FALSE(text.contains(R"("bauform")")) << text.toStdString();
}

TEST_F(TecDataFrameWindow, WebQueryNeedsADigiKeyRowAndHandsItOver) {
    start();
    seed(R"({ "a" : "1" })");
    // The only order row belongs to address 8. Configuring address 7 is therefore not enough to
    // enable the query until row 30 is added for it.
    exec({"INSERT INTO adr (ID, Bezeichnung) VALUES (7, 'Digi-Key')",
          "INSERT INTO adr (ID, Bezeichnung) VALUES (8, 'Farnell')",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (31, 1, 10, 8, '123')"});
    QAction* web = menuItem("Webabfrage");
    ASSERT_NE(web, nullptr);
    EXPECT_TRUE(web->isVisible());
    // no Digi-Key address configured
    EXPECT_FALSE(web->isEnabled());
    WebDigiKey.AdrID = 7;
    EXPECT_FALSE(menuItem("Webabfrage")->isEnabled());  // no row at that address
    exec("INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (30, 1, 10, 7, 'BC547B-ND')");
    web = menuItem("Webabfrage");
    ASSERT_TRUE(web->isEnabled());
    // The entry carries the ID of the order row it will query, here 30 and not 31.
    EXPECT_EQ(Tag(web), 30);
    std::vector<TTecDataOnlineRequest> asked;
    // Takes the place of the online window and runs within trigger(), so the request can be
    // checked right after it. It writes to the table past the dataset; returning true tells the
    // frame that data was stored, and only a refresh can bring the row x into view.
    SetTecDataOnlineRunner([&](const TTecDataOnlineRequest& r) {
        asked.push_back(r);
        // the window stores the distributor's block
        exec(QStringLiteral("UPDATE bauteilvariante SET TecData='{ \"a\" : \"1\", ") + kBlock + " }' WHERE ID=10");
        return true;
    });
    web->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].VarianteID, 10);
    EXPECT_EQ(asked[0].AdrID, 7);
    EXPECT_EQ(asked[0].BestellNr, QStringList{"BC547B-ND"});
    EXPECT_EQ(asked[0].LiefName, "Digi-Key");
    EXPECT_EQ(asked[0].Typ, 2);
    // refreshed, on the same record
    EXPECT_EQ(vari->FieldByName("ID")->AsInteger(), 10);
    EXPECT_EQ(shown(), (QStringList{"a", "x"}));
}

TEST_F(TecDataFrameWindow, FedFrameIsReadOnlyAndReadsAVariantOnce) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    start();
    seed(R"({ "R [Ω]" : "4700" })");
    auto* pos = dynamic_cast<TfrmTecDataShowInline*>(frm_->FindMainComponent(TecDataFrameName("tcsiPPos")));
    ASSERT_NE(pos, nullptr);
    EXPECT_TRUE(pos->ReadOnly);
    // isVisibleTo() asks whether the panel would show if the frame did. The positions' page is not
    // open here, so isVisible() would be false for both panels and prove nothing.
    EXPECT_FALSE(pos->panTopEd->isVisibleTo(pos));
    EXPECT_TRUE(pos->panTopRO->isVisibleTo(pos));
    EXPECT_FALSE(pos->spTecDataVorl->isEnabled());
    int selects = 0;
    // Counts only the reads of a variant by its ID; the UPDATE between the two calls does not
    // contain the searched text. The listener refers to the local counter and is removed before
    // the checks.
    const int id = DB().AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.contains(QLatin1String("FROM bauteilvariante WHERE ID"))) ++selects;
    });
    pos->SetTecDataI(10);
    exec("UPDATE bauteilvariante SET TecData='{ \"b\" : \"2\" }' WHERE ID=10");
    // The same ID again must not read again, so the frame goes on showing 4,7k although the table
    // now holds other data. Feeding another ID, such as the missing 99 below, does replace the
    // rows.
    pos->SetTecDataI(10);
    DB().RemoveStatementListener(id);
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(pos->veTecData->rowCount(), 1);
    EXPECT_EQ(pos->veTecData->item(0, 1)->text(), "4,7k");
    // a variant that is gone shows nothing
    pos->SetTecDataI(99);
    EXPECT_EQ(pos->veTecData->rowCount(), 0);
}

TEST_F(TecDataFrameWindow, ReadOnlyModeLocksTheBoundFramesAndDropsEditMode) {
    start();
    seed(R"({ "a" : "1" })");
    // Edit mode is switched on first so that the change to read-only has something to drop.
    // Switching back unlocks the bound frame, whereas the fed one is read-only in either mode.
    tick();
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    EXPECT_TRUE(frame->ReadOnly);
    EXPECT_FALSE(frame->chkTecEdit->isChecked());
    EXPECT_TRUE(frame->panTopRO->isVisibleTo(frame));
    EXPECT_FALSE(frame->spTecDataVorl->isEnabled());
    frm_->ToggleReadOnly();
    EXPECT_FALSE(frame->ReadOnly);
    EXPECT_TRUE(frame->panTopEd->isVisibleTo(frame));
    // the fed frames stay read-only
    auto* pos = dynamic_cast<TfrmTecDataShowInline*>(frm_->FindMainComponent(TecDataFrameName("tcsiPPos")));
    ASSERT_NE(pos, nullptr);
    EXPECT_TRUE(pos->ReadOnly);
}

TEST_F(TecDataFrameWindow, SavesOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // The server has to be chosen before start(), which opens the program on the configured
    // database.
    useServer(server);
    start();
    editAndSaveOnServer();
}

TEST_F(TecDataFrameWindow, SavesOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    start();
    editAndSaveOnServer();
}
