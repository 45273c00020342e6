// The document lists of a project and of a device in the window the program shows: the list
// the tab opens for the record of the tree, a new document stored through the buttons, the
// empty name, the source row that shows and takes the register document, the source row
// whose register document went, the delete that takes the version rows along, the version
// view, and the read-only mode.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/doku_fixture.h"
#include "database/connection.h"
#include "database/handlers.h"
#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmodel.h"

using namespace vorak;

namespace {

// Works on the lists of a project (qPDoku) and of a device (qPGDoku). Helpers with a dataset name
// default to the project list; each test calls open first.
class DocumentListsWindow : public test::MainWindowTest {
protected:
    // "Netzteil" (101): "Eigenes" (11) and "Plan" (12, linked to "Schaltplan", a source row
    // with an empty own name, its version copy 14); "Messgerät" (106): "Plan" (13).
    void open(const char* tree = "tvProjekt", const char* node = "Netzteil") {
        // Starts the window, seeds the rows, shapes them and ends on the document sheet of the
        // chosen node. The changes are made before the window is shown, so the lists find them
        // when they open.
        start();
        test::DokuFixture::seed([this](const QString& sql) { exec(sql); });
        // The empty name of row 12 shows whether a text comes from the register. Rows 11 and
        // document 1 get different manuals, so the manual button has a file to open on both kinds
        // of row.
        exec({"UPDATE projektdoku SET QuelleDoku=1, Bezeichnung='' WHERE ID=12",
              "UPDATE projektdoku SET Status=3, Handbuch='eigen.txt' WHERE ID=11",
              "UPDATE doku SET Handbuch='plan.pdf' WHERE ID=1"});
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        // Compares the text of the tree's name, not the pointer, and so decides which pages are
        // shown.
        const bool device = QLatin1String(tree) == QLatin1String("tvPGeraet");
        // The device tree lies on its own sheet, which has to be in front before a node can be
        // clicked.
        if (device) showTab("pgProjMain", "tabPGeraet");
        clickNode(tree, QString::fromUtf8(node));
        if (device) showTab("pgGeraet", "tabPGDoku");
        else showTab("pgProjekt", "tabPPDoku");
        settle();
    }
    TDataSet* list(const char* name = "qPDoku") { return dataset(name); }
    // Gives "closed" for a missing or closed list, so that it cannot be mistaken for an open list
    // without rows. The cursor is not moved.
    QStringList ids(const char* name = "qPDoku") {
        TDataSet* d = list(name);
        if (!d || !d->Active()) return {QStringLiteral("closed")};
        QStringList out;
        TField* f = d->FieldByName(QStringLiteral("ID"));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowValue(r, f).toString();
        return out;
    }
    void go(qint64 id, const char* name = "qPDoku") {
        ASSERT_TRUE(list(name)->Locate(QStringLiteral("ID"), qlonglong(id)));
        settle();
    }
    // A widget also counts as disabled when one of its parents is, so this tells whether the user
    // can use it.
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    // The in-grid editor the grid offers for the current row's cell of field.
    QWidget* editorFor(const char* gridName, const char* field) {
        auto* grid = control<TDBGrid>(gridName);
        TDataSet* ds = grid->DataSet();
        const int col = grid->Model().ColumnOf(ds->FieldByName(QLatin1String(field)));
        // RecNo counts from 1 and the model's rows from 0. The current row has to be in the list,
        // as an empty one has no cell to edit.
        const QModelIndex at = grid->model()->index(ds->RecNo() - 1, col);
        // Asks the delegate directly, without opening the editor in the grid. The editor belongs
        // to the viewport and goes with it; the result can be null.
        return grid->itemDelegate()->createEditor(grid->viewport(), QStyleOptionViewItem(), at);
    }
    bool down(const char* name) { return control<TSpeedButton>(name)->Down(); }
    // What the servers run differently: the joined list, a new row, the source row's name
    // taken on post, the delete with its version rows.
    void serverCase() {
        // Sorted by the row's own name: the empty one of row 12 comes before "Eigenes". The
        // version copy 14 is left out.
        EXPECT_EQ(ids(), (QStringList{"12", "11"}));
        click("spPPDNew");
        type("dbedPPDokuBez", QStringLiteral("Pruefplan"));
        click("spPPDSave");
        // The project comes from the tree; the status and the source flag are stored as 0, not as
        // NULL.
        EXPECT_EQ(table(QStringLiteral("SELECT Projekt_ID, Status, QuelleDoku FROM projektdoku WHERE Bezeichnung='Pruefplan'")),
                  QStringList{"101|0|0"});
        go(12);
        list()->Edit();
        // The value does not matter here. The row needs some change, so that saving posts it and
        // the name is taken over.
        list()->FieldByName(QStringLiteral("Kennz"))->SetAsString(QStringLiteral("1"));
        click("spPPDSave");
        EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung FROM projektdoku WHERE ID=12")), QStringList{"Schaltplan"});
        EXPECT_EQ(list()->FieldByName(QStringLiteral("DokuBez"))->AsString(), QStringLiteral("Schaltplan"));
        click("spPPDDelete");
        // Row 14 is the version copy of row 12 and must go with it; the register document they
        // came from stays.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektdoku WHERE ID IN (12, 14)")), 0);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku WHERE ID=1")), 1);
    }
};

TEST_F(DocumentListsWindow, StoresAndDeletesOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // The server is chosen before open, because open starts the window on the database in use.
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(open());
    serverCase();
}

TEST_F(DocumentListsWindow, StoresAndDeletesOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mysql");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(open());
    serverCase();
}

TEST_F(DocumentListsWindow, TheProjectListShowsItsRowsAndTheSourceRow) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(ids(), (QStringList{"12", "11"})) << "the main rows of Netzteil by name, the version copy left out";
    TDataSet* q = list();
    EXPECT_EQ(q->FieldByName(QStringLiteral("Bauteil"))->DisplayLabel(), QStringLiteral("Bauteil"));
    // The key is hidden in the grid, while the name belonging to it is shown in DokuBez.
    EXPECT_FALSE(q->FieldByName(QStringLiteral("Doku_ID"))->Visible());
    EXPECT_TRUE(q->FieldByName(QStringLiteral("DokuBez"))->Visible());
    EXPECT_FALSE(q->FieldByName(QStringLiteral("DokuArchiv"))->Visible());
    // The status is set through the buttons and not typed into the grid.
    EXPECT_TRUE(q->FieldByName(QStringLiteral("Status"))->ReadOnly());

    // an own row: its texts, status and files
    go(11);
    EXPECT_EQ(control<QLineEdit>("dbedPPDokuBez")->text(), QStringLiteral("Eigenes"));
    EXPECT_FALSE(control<QLineEdit>("dbedPPDokuBez")->isReadOnly());
    EXPECT_TRUE(down("spPPDokuPrototyp"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("Prototyp"));
    EXPECT_TRUE(enabled("spHandbuch17Exec"));
    // The jump needs a linked register document, which this row does not have.
    EXPECT_FALSE(enabled("spGotoDoku1"));
    EXPECT_FALSE(enabled("chkPPDokuQuelle")) << "no linked document";
    EXPECT_TRUE(enabled("spPPDokuDatum"));

    // the source row shows the register document, read-only
    go(12);
    // The row's own name is empty, so this text can come from the register document alone.
    EXPECT_EQ(control<QLineEdit>("dbedPPDokuBez")->text(), QStringLiteral("Schaltplan"));
    EXPECT_TRUE(control<QLineEdit>("dbedPPDokuBez")->isReadOnly());
    EXPECT_TRUE(down("spPPDokuFreigabe")) << "the register document's status";
    EXPECT_TRUE(enabled("spHandbuch17Exec")) << "the register document's manual";
    EXPECT_TRUE(enabled("chkPPDokuQuelle"));
    EXPECT_TRUE(enabled("spGotoDoku1"));
    EXPECT_FALSE(enabled("spPPDokuDatum"));
    // The field holds the ID 1; its display text is the name of that document.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Doku_ID"))->DisplayText(), QStringLiteral("Schaltplan"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("DokuStatus"))->DisplayText(), QStringLiteral("Freigabe erteilt"));
    EXPECT_EQ(control<QComboBox>("cboPPDoku")->currentText(), QStringLiteral("Schaltplan"));

    // posting takes the register document's name into the row's own
    q->Edit();
    // Just a change to post. The name is not touched here, so the one stored below was set by the
    // post itself.
    q->FieldByName(QStringLiteral("Kennz"))->SetAsString(QStringLiteral("1"));
    click("spPPDSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, QuelleDoku FROM projektdoku WHERE ID=12")),
              QStringList{"Schaltplan|1"});
    // back on an own row the edits show the row's own texts again
    go(11);
    // The source row had switched the edits to the register's texts, and they have to be switched
    // back when the cursor leaves it.
    EXPECT_EQ(control<QLineEdit>("dbedPPDokuBez")->text(), QStringLiteral("Eigenes"));
}

TEST_F(DocumentListsWindow, NewDocumentsAndTheEmptyName) {
    ASSERT_NO_FATAL_FAILURE(open());
    click("spPPDNew");
    ASSERT_EQ(list()->State(), TDataSetState::Insert);
    type("dbedPPDokuBez", QStringLiteral("Pruefplan"));
    click("spPPDSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Projekt_ID, Status, QuelleDoku FROM projektdoku WHERE Bezeichnung='Pruefplan'")),
              QStringList{"101|0|0"});
    // The two rows of the project and the new one.
    EXPECT_EQ(ids().size(), 3);

    // an empty name: the message, the page shown, the row still new
    showTab("pgProjekt", "tabPUebers");
    click("spPPDNew");
    click("spPPDSave");
    // value returns an empty string when there was no message at all, so the check fails without
    // reading outside the list.
    EXPECT_EQ(dialogs_.messages.value(dialogs_.messages.size() - 1), QStringLiteral("Bitte Bezeichnung eingeben!"));
    // The refusal keeps the new row open, so the user can add the name and save again.
    EXPECT_EQ(list()->State(), TDataSetState::Insert);
    EXPECT_EQ(control<TPageControl>("pgProjekt")->ActivePage()->objectName(), QStringLiteral("tabPPDoku"));
    click("spPPDAbort");
    // Rows 11, 12 and 14 and "Pruefplan" make 4. The aborted row would be the fifth.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektdoku WHERE Projekt_ID=101")), 4);
}

TEST_F(DocumentListsWindow, ASourceRowWithoutItsDocumentIsRefusedWithTheMessage) {
    ASSERT_NO_FATAL_FAILURE(open());
    go(12);
    // the register document went (its delete unlinked the row)
    exec("UPDATE projektdoku SET Doku_ID=NULL WHERE ID=12");
    TDataSet* q = list();
    q->Refresh();
    go(12);
    EXPECT_EQ(q->FieldByName(QStringLiteral("DokuStatus"))->DisplayText(), QString());
    q->Edit();
    q->FieldByName(QStringLiteral("Kennz"))->SetAsString(QStringLiteral("1"));
    // The messages add up during a test, so the count before the click is needed to see that
    // exactly one was added.
    const int messages = dialogs_.messages.size();
    click("spPPDSave");
    ASSERT_EQ(dialogs_.messages.size(), messages + 1);
    EXPECT_EQ(dialogs_.messages.last(), QStringLiteral("Bitte Bezeichnung eingeben!")) << "no database error";
    // The edit stays open, so nothing the user entered is lost by the refusal.
    EXPECT_EQ(q->State(), TDataSetState::Edit);
    // with a name of its own it is stored, no longer as a source row
    WriteLocked(q->FieldByName(QStringLiteral("Bezeichnung")), QStringLiteral("Plan alt"));
    click("spPPDSave");
    // The post also turns the flag from 1 to 0, because a row without a register document has
    // nothing to take its texts from.
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, QuelleDoku FROM projektdoku WHERE ID=12")),
              QStringList{"Plan alt|0"});
}

TEST_F(DocumentListsWindow, DeleteTakesTheVersionRowsButNotTheRegisterDocument) {
    ASSERT_NO_FATAL_FAILURE(open());
    go(12);
    ASSERT_TRUE(enabled("spPPDDelete"));
    // Queues a single No. The second click finds the queue empty and gets the default answer,
    // which lets the delete go on.
    dialogs_.yesAnswers = {false};
    click("spPPDDelete");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektdoku WHERE ID IN (12, 14)")), 2) << "No keeps it";
    click("spPPDDelete");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektdoku WHERE ID IN (12, 14)")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku WHERE ID=1")), 1);
    EXPECT_EQ(ids(), QStringList{"11"});
    // with the delete button off a delete ends silently
    control<QWidget>("spPPDDelete")->setEnabled(false);
    // Called on the dataset, past the button. The disabled button still forbids it, and
    // SilentAbort ends the call.
    EXPECT_THROW(list()->Delete(), SilentAbort);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektdoku WHERE ID=11")), 1);
}

TEST_F(DocumentListsWindow, VersionViewListsTheFamilyWithoutRecordButtons) {
    ASSERT_NO_FATAL_FAILURE(open());
    go(12);
    // setDown just sets the button's state, so the list is opened again by hand to apply it.
    control<TSpeedButton>("spPPDVersion")->setDown(true);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPDoku"), nullptr));
    settle();
    // Main row and version copy of one document; "Eigenes" belongs to another family and is left
    // out.
    EXPECT_EQ(ids(), (QStringList{"12", "14"}));
    EXPECT_EQ(list()->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 12) << "back on the row";
    for (const char* b : {"spPPDNew", "spPPDCopy", "spPPDDelete"}) EXPECT_FALSE(enabled(b)) << b;
    control<TSpeedButton>("spPPDVersion")->setDown(false);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPDoku"), nullptr));
    settle();
    EXPECT_EQ(ids(), (QStringList{"12", "11"}));
    EXPECT_TRUE(enabled("spPPDNew"));
}

TEST_F(DocumentListsWindow, TheDeviceListIsTheTwin) {
    // The same steps as for the project, in brief, with the device's own dataset and controls.
    ASSERT_NO_FATAL_FAILURE(open("tvPGeraet", "Messgerät"));
    // The device owns row 13 alone, so the rows of "Netzteil" must not show up here.
    EXPECT_EQ(ids("qPGDoku"), QStringList{"13"});
    EXPECT_EQ(control<QLineEdit>("dbedPGDokuBez")->text(), QStringLiteral("Plan"));
    EXPECT_TRUE(enabled("chkPGDokuQuelle")) << "a linked document";
    click("spPGDNew");
    type("dbedPGDokuBez", QStringLiteral("Kalibrierung"));
    click("spPGDSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Projekt_ID, Status FROM projektdoku WHERE Bezeichnung='Kalibrierung'")),
              QStringList{"106|0"});
}

TEST_F(DocumentListsWindow, TheReadOnlyModeLocksTheRowAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(open());
    go(11);
    // The double click works with the pointer's position, and a test cannot rely on the real
    // mouse. The hook puts it near the left end of the status bar.
    frm_->PointerPos = [this] { return frm_->stBar->mapToGlobal(QPoint(5, 3)); };
    // The double click toggles: the first one locks the window, the second one below opens it
    // again.
    frm_->stBarDblClick(frm_->stBar);
    ASSERT_TRUE(frm_->ReadOnlyMode());
    settle();
    EXPECT_TRUE(control<QLineEdit>("dbedPPDokuBez")->isReadOnly());
    EXPECT_TRUE(control<QPlainTextEdit>("DBMemoPPDoku")->isReadOnly());
    for (const char* n : {"spPPDokuDatum", "spHandbuch17", "cboPPDoku", "cboPPDokuBauteil", "spPPDNew", "spPPDCopy"})
        EXPECT_FALSE(enabled(n)) << n;
    frm_->stBarDblClick(frm_->stBar);
    ASSERT_FALSE(frm_->ReadOnlyMode());
    settle();
    EXPECT_FALSE(control<QLineEdit>("dbedPPDokuBez")->isReadOnly());
    for (const char* n : {"spPPDokuDatum", "spHandbuch17", "cboPPDoku", "cboPPDokuBauteil", "spPPDNew"})
        EXPECT_TRUE(enabled(n)) << n;
}

TEST_F(DocumentListsWindow, JaNeinEditorsOfTheGrids) {
    ASSERT_NO_FATAL_FAILURE(open());
    go(11);
    // the project grid's flag: chosen in the grid, stored with the post
    auto* combo = qobject_cast<QComboBox*>(editorFor("grdPPDoku", "AutoNr"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->objectName(), QStringLiteral("GridJaNeinCombo"));
    // Setting the index does not send activated, so the signal follows by hand. Index 0 is "Nein",
    // index 1 is "Ja", and the index is what gets stored.
    combo->setCurrentIndex(1);
    emit combo->activated(1);  // the user's pick
    // The choice alone starts the edit; nothing is written before the save.
    EXPECT_EQ(list()->State(), TDataSetState::Edit);
    click("spPPDSave");
    EXPECT_EQ(number(QStringLiteral("SELECT AutoNr FROM projektdoku WHERE ID=11")), 1);

    // the register's: the same value starts no edit, another is stored with the post
    exec("UPDATE doku SET AutoNr=1 WHERE ID=5");
    showTab("pgProjMain", "tabPDoku");
    settle();
    TDataSet* doku = dataset("qDoku");
    ASSERT_TRUE(doku->Locate(QStringLiteral("ID"), 5));
    // Stands in for the editor in the grid: the handler gets the combo as its sender and reads the
    // choice from it.
    QComboBox same;
    same.addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
    same.setCurrentIndex(1);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qDokuAutoNrChange"), &same));
    EXPECT_EQ(doku->State(), TDataSetState::Browse);
    same.setCurrentIndex(0);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qDokuAutoNrChange"), &same));
    EXPECT_EQ(doku->State(), TDataSetState::Edit);
    click("spPDSave");
    EXPECT_EQ(number(QStringLiteral("SELECT AutoNr FROM doku WHERE ID=5")), 0);

    // in the read-only mode only the plain editor is left
    showTab("pgProjMain", "tabPProjekt");
    showTab("pgProjekt", "tabPPDoku");
    // Sets the mode directly, without the status bar, so the controls are not locked on the way
    // and the checks below depend on the flag itself.
    MainState().ReadOnlyMode = true;
    QWidget* plain = editorFor("grdPPDoku", "AutoNr");
    // No editor at all is as good as a plain one; just the combo must not be offered.
    EXPECT_TRUE(!plain || plain->objectName() != QLatin1String("GridJaNeinCombo"));
    QComboBox ja;
    ja.addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
    // Row 11 got 1 above, so "Nein" would be a real change there. If the state stays Browse, the
    // mode is what stopped it.
    ja.setCurrentIndex(0);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qPDokuAutoNrEdit"), &ja));
    EXPECT_EQ(list()->State(), TDataSetState::Browse) << "the handler checks the mode itself";
    // The state is shared by the whole program, so the mode must not stay on for what runs after
    // this.
    MainState().ReadOnlyMode = false;
}

TEST_F(DocumentListsWindow, AFlagOnTheEmptyDeviceListMakesTheRow) {
    ASSERT_NO_FATAL_FAILURE(open("tvPGeraet", "Messgerät"));
    exec("DELETE FROM projektdoku WHERE ID=13");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPGDoku"), nullptr));
    // A precondition: with a row left, the flag would be an edit and not a new row.
    ASSERT_TRUE(list("qPGDoku")->IsEmpty());
    QComboBox ja;
    ja.addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
    ja.setCurrentIndex(1);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qPGDokuAutoNrEdit"), &ja));
    TDataSet* q = list("qPGDoku");
    // There is no row to edit, so the choice of "Ja" has to begin one itself.
    EXPECT_EQ(q->State(), TDataSetState::Insert);
    EXPECT_EQ(q->FieldByName(QStringLiteral("AutoNr"))->AsInteger(), 1);
    // The new row already belongs to the device chosen in the tree, before anything is saved.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Projekt_ID"))->AsInteger(), 106);
}

TEST_F(DocumentListsWindow, DoubleClickOnAUsingProjectShowsItsDocumentRow) {
    ASSERT_NO_FATAL_FAILURE(open());
    showTab("pgProjMain", "tabPDoku");
    settle();
    ASSERT_TRUE(dataset("qDoku")->Locate(QStringLiteral("ID"), 1));
    settle();
    TDataSet* users = dataset("qDokuB");
    // This list holds the projects and devices that use the document, so 106 is the ID of
    // "Messgerät" and not that of its document row.
    ASSERT_TRUE(users->Locate(QStringLiteral("ID"), 106));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("grdPDokuBDblClick"), nullptr));
    // The jump changes pages and chooses a node before the document list is in place, so it gets
    // more rounds than usual.
    for (int i = 0; i < 10; ++i) settle();
    // 106 is a device, so the jump has to end on the device sheet and not on the project's, with
    // the cursor on its document row 13.
    EXPECT_EQ(control<TPageControl>("pgProjMain")->ActivePage()->objectName(), QStringLiteral("tabPGeraet"));
    EXPECT_EQ(control<TPageControl>("pgGeraet")->ActivePage()->objectName(), QStringLiteral("tabPGDoku"));
    EXPECT_EQ(list("qPGDoku")->FieldByName(QStringLiteral("ID"))->AsInteger(), 13);
}

}  // namespace
