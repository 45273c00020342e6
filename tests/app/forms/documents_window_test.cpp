// The document register of the project page in the window the program shows: the list as
// the tab opens it, a new document stored through the buttons (a name with "%" beside a
// similar one), the duplicate question with both answers, the empty name, the archive box
// moving the version rows along, the delete that unlinks the project documents, and the list
// of projects and devices that use a document.
#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include "../../projects/data/doku_fixture.h"
#include "database/connection.h"
#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"
#include "ui/components.h"
#include "ui/colors.h"
#include "ui/dbgridrules.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// Drives the document register through its own buttons, fields and check box, then reads the doku
// and projektdoku rows back to see what was stored. openRegister() starts the program, fills the
// database from the shared fixture and opens the tab; archiveCase() and deleteCase() hold the
// steps that run alike on SQLite, PostgreSQL and MariaDB. A server test has to choose its server
// before openRegister(), because the program starts in there. The inherited dialogs_ hands out
// prepared answers and records what was asked, so a test sets its answers before the click that
// needs them.
class DocumentsWindow : public test::MainWindowTest {
protected:
    void openRegister() {
        start();
        // The rows go in after the start and before the tab is shown, so the list already holds
        // them when the tab opens it.
        test::DokuFixture::seed([this](const QString& sql) { exec(sql); });
        frm_->show();
        showTab("pgMain", "tabProjekt");
        showTab("pgProjMain", "tabPDoku");
        settle();
    }
    // Several rounds, so that work posted while one round runs is done before the test reads a
    // dataset.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    TDataSet* doku() { return dataset("qDoku"); }
    // Reads the rows by index instead of stepping the cursor, so callers can check current() right
    // afterwards.
    QStringList names(const char* ds = "qDoku") {
        TDataSet* d = dataset(ds);
        // The single entry "closed" keeps a missing or closed dataset apart from an open list
        // without rows when a comparison fails.
        if (!d || !d->Active()) return {QStringLiteral("closed")};
        QStringList out;
        TField* f = d->FieldByName(QStringLiteral("Bezeichnung"));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowValue(r, f).toString();
        return out;
    }
    // A failed ASSERT leaves only this helper: the test counts as failed, but the calling code
    // runs on.
    void go(qint64 id) {
        ASSERT_TRUE(doku()->Locate(QStringLiteral("ID"), qlonglong(id)));
        settle();
    }
    // While a new row is open this gives the typed text, which is how the duplicate test sees that
    // the input was kept.
    QString current() { return doku()->FieldByName(QStringLiteral("Bezeichnung"))->AsString(); }
    // The archive box on "Schaltplan" and the save: its versions follow it.
    void archiveCase() {
        go(1);
        auto* box = control<QCheckBox>("dbPDokuArchiv");
        ASSERT_TRUE(box->isEnabled());
        // Only row 1 is touched by hand. Its versions 2 and 3 start with NULL and 0, the values
        // the failing-write test reads back, and must both end at 1.
        click("dbPDokuArchiv");
        click("spPDSave");
        EXPECT_EQ(table(QStringLiteral("SELECT ID, Archiv FROM doku WHERE ID IN (1, 2, 3) ORDER BY ID")),
                  (QStringList{"1|1", "2|1", "3|1"}));
        EXPECT_EQ(names(), (QStringList{"Handbuch", "Layout"})) << "the archived row left the view";
        EXPECT_EQ(current(), QStringLiteral("Layout")) << "the last row gives way to the one before it";
        // a versioned row keeps the archive box, its edits are frozen
        EXPECT_TRUE(box->isEnabled());
        EXPECT_TRUE(control<QLineEdit>("dbedDokuBez")->isReadOnly());
        EXPECT_FALSE(control<QWidget>("spHandbuch15")->isEnabled());
    }
    // Deleting "Schaltplan": No keeps it, Yes takes its versions and unlinks the project documents.
    void deleteCase() {
        go(1);
        EXPECT_EQ(names("qDokuB"), (QStringList{"Messgerät", "Netzteil"})) << "projects and devices that use it";
        TDataSet* users = dataset("qDokuB");
        EXPECT_TRUE(users->FieldByName(QStringLiteral("Bezeichnung"))->Visible());
        EXPECT_FALSE(users->FieldByName(QStringLiteral("ID"))->Visible());
        EXPECT_FALSE(users->FieldByName(QStringLiteral("ArtikelNr"))->Visible());
        // One prepared No: it answers the first click. The second click finds the list used up and
        // the delete goes through.
        dialogs_.yesAnswers = {false};
        click("spPDDelete");
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku")), 6) << "No deletes nothing";
        click("spPDDelete");
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku WHERE ID IN (1, 2, 3)")), 0);
        // The project documents themselves stay, four rows before and after; only their reference
        // to the deleted document is emptied.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektdoku WHERE Doku_ID IS NOT NULL")), 0);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektdoku")), 4);
        // with the delete button off a delete ends silently
        control<QWidget>("spPDDelete")->setEnabled(false);
        // Taken before the call, so that the equal count below proves that no question was asked.
        const int questions = dialogs_.questions.size();
        // Called on the dataset, since a disabled button takes no click: the delete itself must
        // look at the button's state and end by SilentAbort.
        EXPECT_THROW(doku()->Delete(), SilentAbort);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku")), 3);
        EXPECT_EQ(dialogs_.questions.size(), questions);
    }
};

TEST_F(DocumentsWindow, NewDocumentsAndTheDuplicateQuestion) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    EXPECT_EQ(names(), (QStringList{"Handbuch", "Layout", "Schaltplan"}));
    // As a LIKE pattern "100%" would also match "100 Ohm". With this row present, saving "100%"
    // without a duplicate question shows that "%" is taken literally.
    exec("INSERT INTO doku (ID, Bezeichnung) VALUES (7, '100 Ohm')");

    click("spPDNew");
    type("dbedDokuBez", QStringLiteral("100%"));
    click("spPDSave");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku WHERE Bezeichnung='100%'")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM doku WHERE Bezeichnung='100%'")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT Archiv FROM doku WHERE Bezeichnung='100%'")), 0);
    EXPECT_TRUE(dialogs_.choices.isEmpty());

    // an archived namesake is no duplicate
    click("spPDNew");
    doku()->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Stückliste"));
    click("spPDSave");
    // Two rows: the archived one from the fixture and the one just saved.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku WHERE Bezeichnung='Stückliste'")), 2);

    // an active one is: No keeps the input, Yes shows the existing document
    click("spPDNew");
    // Written in lower case on purpose: the check must find "Schaltplan" whatever the case.
    type("dbedDokuBez", QStringLiteral("schaltplan"));
    dialogs_.choiceAnswers = {DialogButton::No};
    click("spPDSave");
    ASSERT_EQ(dialogs_.choices.size(), 1);
    // A choice is recorded as caption and text joined by "|".
    EXPECT_EQ(dialogs_.choices[0], QStringLiteral("Dokumentation existiert|Dokumentation existiert bereits. Wollen Sie "
                                                  "zu dem Datensatz springen?"));
    // After No the insert stays open, so the same save button can raise the question again below.
    EXPECT_EQ(doku()->State(), TDataSetState::Insert);
    EXPECT_EQ(current(), QStringLiteral("schaltplan"));
    dialogs_.choiceAnswers = {DialogButton::Yes};
    const int questions = dialogs_.questions.size();
    click("spPDSave");
    EXPECT_EQ(doku()->State(), TDataSetState::Browse);
    EXPECT_EQ(current(), QStringLiteral("Schaltplan"));
    EXPECT_EQ(dialogs_.questions.size(), questions) << "cancelled without the cancel question";
    // SQLite compares text by case here, so the existing "Schaltplan" is not counted and 0 means
    // that the typed row was dropped.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku WHERE Bezeichnung='schaltplan'")), 0);

    // an empty name is refused with the message, the row stays new
    click("spPDNew");
    click("spPDSave");
    // value() gives an empty string for an index out of range, so without any message this check
    // fails instead of reading past the list.
    EXPECT_EQ(dialogs_.messages.value(dialogs_.messages.size() - 1), QStringLiteral("Bitte Bezeichnung eingeben!"));
    EXPECT_EQ(doku()->State(), TDataSetState::Insert);
    // Ends the open insert before go(5) moves to another row.
    click("spPDAbort");

    // a new topic joins the topic list behind the empty item
    go(5);
    auto* topic = control<QComboBox>("cboDokuThema");
    doku()->Edit();
    doku()->FieldByName(QStringLiteral("Thema"))->SetAsString(QStringLiteral("EMV"));
    click("spPDSave");
    EXPECT_EQ(topic->itemText(0), QString());
    EXPECT_EQ(topic->itemText(1), QStringLiteral("EMV"));
}


// Asks the grid's colour handler directly instead of reading pixels. brush() first makes the row
// current, because the row index it passes is taken from the dataset's position.
TEST_F(DocumentsWindow, GridPaintsStatusAndFrozenRows) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    auto* grid = control<TDBGrid>("grdPDoku");
    ASSERT_TRUE(grid && grid->OnCellColors);
    auto brush = [&](const char* field, qint64 id) -> TColor {
        go(id);
        // RecNo counts from 1 and the handler's row from 0, so the first record is passed as row
        // 0.
        const std::optional<CellColors> c =
            grid->OnCellColors(*grid, doku()->FieldByName(QLatin1String(field)), doku()->RecNo() - 1, CellState{});
        // Stands for "the handler gave no colour"; it equals none of the colours expected below.
        return c ? c->brush : TColor(0xFFFFFFFFu);
    };
    EXPECT_EQ(brush("Status", 1), TColor(0x00A0FFA0u)) << "Schaltplan, released";
    // The released colour belongs to the status cell alone; the other cells of the row keep the
    // window colour.
    EXPECT_EQ(brush("Bezeichnung", 1), clWindow);
    EXPECT_EQ(brush("Bezeichnung", 6), clBtnFace) << "Layout has a version: frozen";
    EXPECT_EQ(brush("Status", 6), TColor(0x00A0FFFFu)) << "the status keeps its colour";
}

TEST_F(DocumentsWindow, FailingWriteKeepsTheVersionsWhereTheyWere) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    // The trigger refuses row 1 only and lets updates of versions 2 and 3 pass. RAISE(ABORT) takes
    // back just the failing statement, so version rows written earlier return to their old values
    // only through a rollback by the program.
    exec("CREATE TRIGGER doku_refuse BEFORE UPDATE ON doku WHEN NEW.ID = 1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    go(1);
    click("dbPDokuArchiv");
    click("spPDSave");
    // Row 2 must read NULL again, not 0: the old values come back exactly.
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Archiv FROM doku WHERE ID IN (1, 2, 3) ORDER BY ID")),
              (QStringList{"1|0", "2|NULL", "3|0"}))
        << "the version rows' update went back with the failing write";
    EXPECT_EQ(doku()->State(), TDataSetState::Edit) << "the input stays";
}

TEST_F(DocumentsWindow, FailingUnlinkKeepsTheDocumentAndItsVersions) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    // Every update of projektdoku fails, so the three links to document 1 cannot be emptied and
    // the delete must leave all six documents in place.
    exec("CREATE TRIGGER projektdoku_refuse BEFORE UPDATE ON projektdoku BEGIN SELECT RAISE(ABORT, 'refused'); END");
    go(1);
    click("spPDDelete");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku")), 6);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektdoku WHERE Doku_ID = 1")), 3);
}


TEST_F(DocumentsWindow, ArchiveBoxTakesTheVersionsAlongOnSQLite) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    archiveCase();
}

TEST_F(DocumentsWindow, DeleteUnlinksTheProjectDocumentsOnSQLite) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    deleteCase();
}

// The macro introduces the variable server; useServer() must take it before openRegister() starts
// the program.
TEST_F(DocumentsWindow, ArchiveBoxTakesTheVersionsAlongOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(openRegister());
    archiveCase();
}

TEST_F(DocumentsWindow, DeleteUnlinksTheProjectDocumentsOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(openRegister());
    deleteCase();
}

// The MariaDB server is asked for under the name "mysql"; the steps are the same as on SQLite.
TEST_F(DocumentsWindow, ArchiveBoxTakesTheVersionsAlongOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mysql");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(openRegister());
    archiveCase();
}

TEST_F(DocumentsWindow, DeleteUnlinksTheProjectDocumentsOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mysql");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(openRegister());
    deleteCase();
}

}  // namespace
