// The version and order tabs of the project page in the window the program shows: the list
// with "<aktuell>" last and its disabled panel, the changed positions, the status buttons and
// the save, the record rules, the part chooser, the user-name double click, the caption
// cache, the order list with the archive box and the jumps to the orders and parts pages.
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "database/connection.h"
#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"
#include "partpicker_fake.h"
#include "projects/data/projektrecords.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/pagebuttons_new.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

// The part picker as a user answers it: the chosen part and variant and a typed search text.
using ScriptedPicker = test::PartPickerFake;

// Drives the main window against a real database and checks both what the datasets show and what
// SQL then finds in the tables. A test starts the window, seeds the rows and only then opens a
// tab, because the tree click and the tab change read the detail lists; a server, where one is
// used, is chosen before the start. Controls are worked by their names, and rows() and
// statements() turn the outcome into values to compare. The same steps run on three databases
// through one shared helper, and the order tests reuse the whole fixture through a derived class.
class PVersWindow : public test::MainWindowTest {
protected:
    // The picker a test installs is a local of the test body and is gone by now, so the global
    // pointer is cleared before the base class takes the window down.
    void TearDown() override {
        AuswahlPicker::setInstance(nullptr);
        test::MainWindowTest::TearDown();
    }
    // "Netzteil" (101) with "Rev A" (301, status 2) and its version row; positions stamped
    // with Rev A, unstamped and stamped 0; order lines of Netzteil with Archiv NULL, 0, 1.
    void seed() {
        // the servers check the part's type
        if (number(QStringLiteral("SELECT COUNT(*) FROM tree_typ WHERE ID=1")) == 0)
            exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Typ')");
        // (the orphan, whose parent is missing, only where no foreign key refuses it)
        ProjektFixture::seed([this](const QString& sql) {
            // The orphan is recognised by its name in the SQL text, so the fixture's row has to
            // keep the name 'Waise' for this to work.
            if (!scratch_ || !sql.contains(QLatin1String("'Waise'"))) exec(sql);
        });
        // The IDs carry the expectations below: 302 has status 0 against the 2 of 301, so a status
        // filter can part them; 303 belongs to another project and is the one that gets deleted;
        // 901 is the only order line with a variant; 904 hangs on project 106 and must not show up
        // among the orders of 101.
        exec({"INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Status) VALUES (302, 101, 'Rev B', 0)",
              "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Status) VALUES (303, 107, 'Sonde A', 1)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, ProjektVersion_ID) VALUES (711, 101, 'T1', 'T1', 301)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, ProjektVersion_ID) VALUES (712, 101, 'T2', 'T2', 301)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol) VALUES (713, 101, 'T3', 'T3')",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, ProjektVersion_ID) VALUES (714, 101, 'D1', 'D1', 0)",
              "INSERT INTO bestellen (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung) "
              "VALUES (901, 101, 401, 201, 'Modul offen')",
              "INSERT INTO bestellen (ID, Projekt_ID, Bezeichnung, Archiv) VALUES (902, 101, 'Schrauben', 0)",
              "INSERT INTO bestellen (ID, Projekt_ID, Bauteil_ID, Bezeichnung, Archiv) VALUES (903, 101, 401, 'Modul alt', 1)",
              "INSERT INTO bestellen (ID, Projekt_ID, Bezeichnung) VALUES (904, 106, 'Sondenkabel')"});
    }
    // Works from the outside in: the main page, for the device tree also its own tab, then the
    // node, and the detail tab last. The tree has to be on the visible tab before its node can be
    // clicked.
    void openTab(const char* tree, const char* node, const char* pageControl, const char* sheet) {
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        if (QLatin1String(tree) == QLatin1String("tvPGeraet")) showTab("pgProjMain", "tabPGeraet");
        // Node names such as "Messgerät" hold umlauts, so the bytes are read as UTF-8.
        clickNode(tree, QString::fromUtf8(node));
        showTab(pageControl, sheet);
        settle();
    }
    void openVersions() {
        start();
        seed();
        openTab("tvProjekt", "Netzteil", "pgProjekt", "tabPVersion");
    }
    // Reads one column by row index instead of stepping through the records, so a test can check
    // the current record afterwards. A missing or closed dataset gives the single entry "closed",
    // which cannot be mistaken for an empty list in a failed comparison.
    QStringList rows(const char* ds, const char* field) {
        TDataSet* d = dataset(ds);
        QStringList out;
        if (!d || !d->Active()) return {QStringLiteral("closed")};
        TField* f = d->FieldByName(QLatin1String(field));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowValue(r, f).toString();
        return out;
    }
    TDataSet* vers() { return dataset("qPVers"); }
    // A failed ASSERT leaves only this helper; the calling test runs on with whatever record is
    // current.
    void locate(const char* ds, qint64 id) { ASSERT_TRUE(dataset(ds)->Locate(QStringLiteral("ID"), qlonglong(id))); }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    bool down(const char* name) { return control<TSpeedButton>(name)->Down(); }
    // The list, a status saved and a new version: the statements the servers run differently.
    void serverCases() {
        // The seed writes no row with ID 0; the list adds it for the current state, after the
        // stored versions.
        ASSERT_EQ(rows("qPVers", "ID"), (QStringList{"302", "301", "0"}));
        locate("qPVers", 0);
        EXPECT_EQ(vers()->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("<aktuell>"));
        // D1 has ID 714 and T3 has 713, so the expected order follows the names and not the IDs.
        EXPECT_EQ(rows("qPVersB", "Bezeichnung"), (QStringList{"D1", "T3"}));
        locate("qPVers", 301);
        EXPECT_EQ(rows("qPVersB", "Bezeichnung"), (QStringList{"T1", "T2"}));
        // The status button only edits the record; the save button posts it, taking 301 from
        // status 2 to 4.
        click("spPVersStorno");
        click("spPVSave");
        EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektversion WHERE ID=301")), 4);
        // Only the name is typed. The status 0 and the project 101 found below must therefore come
        // from the defaults of a new record.
        vers()->Append();
        vers()->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Rev C"));
        click("spPVSave");
        EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektversion WHERE Bezeichnung='Rev C'")), 0);
        EXPECT_EQ(number(QStringLiteral("SELECT Projekt_ID FROM projektversion WHERE Bezeichnung='Rev C'")), 101);
        CallHandler(frm_, QStringLiteral("qPVersDoOpen"), nullptr);
        EXPECT_EQ(rows("qPVers", "Bezeichnung").last(), QStringLiteral("<aktuell>"));
        // Four rows: Rev C, 302, 301 and the added row 0.
        EXPECT_EQ(rows("qPVers", "ID").size(), 4);
        variantPickerCases();
    }
    // The variant combo: a variant is stored with its codes; one deleted after the combo was
    // filled writes nothing and the combo shows the row's variant again.
    void variantPickerCases() {
        // Version 301 starts on variant 201, so that choosing 202 is a real change. Both rows are
        // written by SQL past the open dataset, which is why the list is opened again before the
        // combo is used.
        exec({"INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung, ArtikelNr, ArtikelNr2, Barcode) "
              "VALUES (202, 401, 0, 0, 'Bestückt', 'V-200', 'V-200-B', '4711')",
              "UPDATE projektversion SET Bauteil_ID=401, BauteilVariante_ID=201 WHERE ID=301"});
        CallHandler(frm_, QStringLiteral("qPVersDoOpen"), nullptr);
        locate("qPVers", 301);
        settle();
        auto* cases = control<QComboBox>("cboPVersCase");
        ASSERT_GE(cases->findData(qlonglong(202)), 0);
        cases->setCurrentIndex(cases->findData(qlonglong(202)));
        // The change handler is called by name after the index is set, in place of a user's
        // choice; it puts the variant into the record, and the save below writes it.
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboPVersCaseChange"), cases));
        click("spPVSave");
        // Barcode and ArtikelNr2 were never typed; they come from the row of variant 202.
        EXPECT_EQ(table(QStringLiteral("SELECT BauteilVariante_ID, Barcode, ArtikelNr2 FROM projektversion WHERE ID=301")),
                  QStringList{QStringLiteral("202|4711|V-200-B")});
        // No variant 299 exists in the table, so this entry looks like one that was deleted after
        // the combo had been filled.
        cases->addItem(QStringLiteral("gelöscht"), qlonglong(299));
        cases->setCurrentIndex(cases->count() - 1);
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboPVersCaseChange"), cases));
        EXPECT_EQ(vers()->State(), TDataSetState::Browse) << "nothing written";
        EXPECT_EQ(vers()->FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt(), 202);
        // The stale entry is gone from the combo and 202 is selected again, in step with the
        // unchanged record.
        EXPECT_EQ(cases->findData(qlonglong(299)), -1);
        EXPECT_EQ(cases->currentData().toLongLong(), 202);
    }
    // Statements on the version table while action runs.
    int statements(const std::function<void()>& action) {
        // Counts through a listener on the connection, so statements sent by datasets and handlers
        // are included. One that names both tables counts once. The listener holds a reference to
        // the local counter and must be removed before the return.
        int n = 0;
        const int id = DB().AddStatementListener([&n](const QString& sql, StatementKind) {
            if (sql.contains(QLatin1String("projektversion"), Qt::CaseInsensitive) ||
                sql.contains(QLatin1String("projektpos"), Qt::CaseInsensitive))
                ++n;
        });
        action();
        DB().RemoveStatementListener(id);
        return n;
    }
};

}  // namespace

TEST_F(PVersWindow, ListShowsVersionsNewestFirstAndTheCurrentStateLast) {
    openVersions();
    ASSERT_EQ(rows("qPVers", "ID"), (QStringList{"302", "301", "0"}));
    // The first record, 302, is current after opening; its stored status 0 is shown as text.
    EXPECT_EQ(vers()->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("nicht freigegeben"));
    locate("qPVers", 0);
    EXPECT_EQ(vers()->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("<aktuell>"));
    EXPECT_EQ(vers()->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("<aktuell>"));
    // With row 0 current there is no record to edit, so the panel, the grid and the buttons for
    // part and date are all locked. The lock follows the current record and is lifted again on 301
    // below.
    EXPECT_FALSE(enabled("panMainPVers"));
    EXPECT_TRUE(control<TDBGrid>("grdPVers")->Model().ReadOnly());
    EXPECT_FALSE(enabled("spPVersBauteil"));
    EXPECT_FALSE(enabled("spPVersDatum"));
    EXPECT_EQ(rows("qPVersB", "Bezeichnung"), (QStringList{"D1", "T3"})) << "positions with mark 0 or none";

    locate("qPVers", 301);
    EXPECT_TRUE(enabled("panMainPVers"));
    EXPECT_FALSE(control<TDBGrid>("grdPVers")->Model().ReadOnly());
    EXPECT_TRUE(enabled("spPVersBauteil"));
    EXPECT_TRUE(enabled("spPVersDFreig"));
    EXPECT_TRUE(down("spPVersFreigabe"));
    EXPECT_FALSE(down("spPVersNichtFrg"));
    EXPECT_EQ(rows("qPVersB", "Bezeichnung"), (QStringList{"T1", "T2"}));
    // moving within the shown version reads nothing again
    EXPECT_EQ(statements([this] { CallHandler(frm_, QStringLiteral("dsPVersDataChange"), nullptr); }), 0);
    // the filter on the current status keeps the current state
    click("spPVersFilter");
    EXPECT_TRUE(down("spPVersFilter"));
    // The filter takes its status from the record that was current at the click: 301 has status 2,
    // so 302 with status 0 drops out.
    EXPECT_EQ(rows("qPVers", "ID"), (QStringList{"301", "0"}));
    // (on the current state the filter button is off with the panel)
    vers()->Last();
    // isEnabledTo() also takes in the parents up to the window, so it reports the button as off
    // when only its panel is disabled.
    EXPECT_FALSE(control<QWidget>("spPVersFilter")->isEnabledTo(frm_));
    // Back to a real version first, since the button cannot be clicked while row 0 is current.
    locate("qPVers", 301);
    click("spPVersFilter");
    EXPECT_EQ(rows("qPVers", "ID"), (QStringList{"302", "301", "0"}));
}

// The server is chosen before openVersions(), because that call already starts the window and
// writes the rows.
TEST_F(PVersWindow, ListAndSaveOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    openVersions();
    serverCases();
}

TEST_F(PVersWindow, ListAndSaveOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mysql");
    useServer(server);
    openVersions();
    serverCases();
}

// Chooses no server and so runs on the fixture's own database; the steps and the expected values
// are those of the two server tests.
TEST_F(PVersWindow, ListAndSaveOnSQLite) {
    openVersions();
    serverCases();
}

TEST_F(PVersWindow, VersionViewStillListsTheChangedPositions) {
    start();
    seed();
    openTab("tvProjekt", "Netzteil", "pgProjekt", "tabPVersion");
    // "Version Zeigen" on Rev A: the project's current row is its version row
    SetTag(control<QAction>("mnPVersZeig"), int(ProjektFixture::RevA));
    // The project list is opened again after the tag is set, so that it is read with Rev A as the
    // chosen version.
    CallHandler(frm_, QStringLiteral("qProjektDoOpen"), nullptr);
    settle();
    // The current project row now carries the ID of the version row, while version 301 and its
    // positions are stored under project 101. The version list has to find its way back to that
    // base project to show T1 and T2.
    ASSERT_TRUE(dataset("qProjekt")->Locate(QStringLiteral("ID"), qlonglong(ProjektFixture::NetzteilRevA)));
    CallHandler(frm_, QStringLiteral("qPVersDoOpen"), nullptr);
    locate("qPVers", 301);
    EXPECT_EQ(rows("qPVersB", "Bezeichnung"), (QStringList{"T1", "T2"}));
}

TEST_F(PVersWindow, StatusButtonsEditAndSaveWrites) {
    openVersions();
    locate("qPVers", 301);
    // the stored status changes nothing
    click("spPVersFreigabe");
    // Version 301 already has status 2, the value of this button, so the record does not even
    // enter the edit state.
    EXPECT_EQ(vers()->State(), TDataSetState::Browse);
    click("spPVersPrototyp");
    EXPECT_EQ(vers()->State(), TDataSetState::Edit);
    EXPECT_EQ(vers()->FieldByName(QStringLiteral("Status"))->AsInteger(), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektversion WHERE ID=301")), 2) << "not posted yet";
    EXPECT_TRUE(enabled("spPVSave"));
    click("spPVSave");
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektversion WHERE ID=301")), 3);
    EXPECT_TRUE(down("spPVersPrototyp"));
    // read-only: only the button of the stored status goes down again
    vers()->SetReadOnly(true);
    // The click would store status 4, which the read-only dataset refuses, so the buttons must be
    // set from the record again and not stay as clicked.
    click("spPVersStorno");
    EXPECT_EQ(vers()->State(), TDataSetState::Browse);
    EXPECT_TRUE(down("spPVersPrototyp"));
    EXPECT_FALSE(down("spPVersStorno"));
    vers()->SetReadOnly(false);
}

TEST_F(PVersWindow, RecordRules) {
    openVersions();
    const double before = number(QStringLiteral("SELECT COUNT(*) FROM projektversion"));
    // the current state cannot be posted: no statement, no message
    locate("qPVers", 0);
    // Row 0 can be put into the edit state and changed; the refusal comes only when it is posted.
    // A changed field gives the save something it could have written.
    vers()->Edit();
    vers()->FieldByName(QStringLiteral("Version"))->SetAsString(QStringLiteral("9"));
    EXPECT_EQ(statements([this] { click("spPVSave"); }), 0);
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    // Drops the typed 9, so that the pending edit is not carried along when the cursor moves to
    // 301.
    vers()->Cancel();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektversion")), before);
    // a project version is never deleted
    locate("qPVers", 301);
    // The button is hidden for projects, and the dataset refuses a direct Delete() as well, so the
    // rule does not rest on the button alone.
    EXPECT_FALSE(control<QWidget>("spPVDelete")->isVisibleTo(frm_));
    EXPECT_THROW(vers()->Delete(), SilentAbort);
    TraceClear();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektversion WHERE ID=301")), 1);
    // a new version: status 0, the base ID, the driver's new ID
    vers()->Append();
    EXPECT_EQ(vers()->FieldByName(QStringLiteral("Status"))->AsInteger(), 0);
    // The value is the project's base ID, set by the new record itself before anything is typed.
    EXPECT_EQ(vers()->FieldByName(QStringLiteral("Projekt_ID"))->AsLargeInt(), ProjektFixture::Netzteil);
    vers()->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Rev C"));
    click("spPVSave");
    // The || joins text here, but MariaDB by default reads it as a logical OR, so this form of the
    // query does not belong in serverCases().
    EXPECT_EQ(column(QStringLiteral("SELECT Projekt_ID || '|' || Status FROM projektversion WHERE Bezeichnung='Rev C'")),
              QList<QVariant>{QStringLiteral("101|0")});
    // 303 is the highest ID the seed wrote. After the save the record already holds the ID the
    // database gave it.
    EXPECT_GT(vers()->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 303);
}

TEST_F(PVersWindow, PostingAVersionDropsItsCaption) {
    openVersions();
    VersionTextCache& cache = frm_->PageProjekt->Shared().Versions;
    // The first request reads the caption and leaves it in the cache, which the next check needs
    // as its starting point.
    EXPECT_EQ(ProjektVersionText(cache, DB(), 301), QStringLiteral("Rev A (1 A)"));
    ASSERT_GE(cache.indexOf(301), 0);
    locate("qPVers", 301);
    vers()->Edit();
    vers()->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Rev A1"));
    click("spPVSave");
    // The post removes the entry instead of correcting it; a negative index means the version is
    // not cached.
    EXPECT_LT(cache.indexOf(301), 0);
    EXPECT_EQ(statements([&] { EXPECT_EQ(ProjektVersionText(cache, DB(), 301), QStringLiteral("Rev A1 (1 A)")); }), 1);
    // The request above cost one statement and filled the cache again, so this one is answered
    // without the database.
    EXPECT_EQ(statements([&] { ProjektVersionText(cache, DB(), 301); }), 0);
}

TEST_F(PVersWindow, DeviceVersionIsDeletedAfterTheQuestion) {
    start();
    seed();
    // a device without sub-devices may be deleted, and so may its versions
    openTab("tvPGeraet", "Messgerät Sonde", "pgGeraet", "tabPGVersion");
    // 303 is stored under the device "Messgerät Sonde"; the device list gets the same added row 0
    // as the project list.
    ASSERT_EQ(rows("qPGVers", "ID"), (QStringList{"303", "0"}));
    locate("qPGVers", 303);
    ASSERT_TRUE(control<QWidget>("spPGVDelete")->isVisibleTo(frm_)) << "delete buttons shown without ISO 9001";
    // Holds a single answer, No, which the first click uses up. The second click finds none
    // waiting and its question counts as Yes, so the row is deleted.
    dialogs_.yesAnswers = {false};
    click("spPGVDelete");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektversion WHERE ID=303")), 1) << "answered No";
    click("spPGVDelete");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektversion WHERE ID=303")), 0);
    EXPECT_EQ(dialogs_.questions.last(), QStringLiteral("Wollen Sie wirklich den Datensatz löschen?"));
}

TEST_F(PVersWindow, PartChooserCopiesTheVariantCodes) {
    ScriptedPicker picker;
    openVersions();
    AuswahlPicker::setInstance(&picker);  // in place of the window the wiring installed
    // Only variant 202 gets a row with codes; 299, used in the second case, has none.
    exec({"INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung, ArtikelNr, ArtikelNr2, Barcode) "
          "VALUES (202, 401, 0, 0, 'Bestückt', 'V-200', 'V-200-B', '4711')"});
    locate("qPVers", 301);
    struct Case {
        const char* name;
        std::pair<int, int> choice;
        const char* codes;  // Barcode|ArtikelNr|ArtikelNr2 after the save
    };
    // The order matters. The second case starts with the codes of the first in the record, so its
    // empty columns prove that old codes are cleared. It also leaves 401 and 299 stored, which the
    // repeated choice after the loop relies on.
    const Case cases[] = {{"part and variant", {401, 202}, "401|202|4711|V-200|V-200-B"},
                          {"a variant without row", {401, 299}, "401|299|||"}};
    for (const Case& c : cases) {
        picker.answer = c.choice;
        // The case name doubles as the typed search text, so each round leaves a different text to
        // look for.
        picker.typed = QString::fromUtf8(c.name);
        click("spPVersBauteil");
        EXPECT_EQ(picker.asked.Mode, 1) << c.name;
        EXPECT_EQ(picker.asked.caption, QStringLiteral("Auswahl Bauteil"));
        EXPECT_EQ(vers()->State(), TDataSetState::Edit) << c.name << ": nothing posted";
        click("spPVSave");
        // COALESCE is needed because one NULL would make the whole joined text NULL. A NULL code
        // and an empty one therefore look the same here.
        EXPECT_EQ(column(QStringLiteral("SELECT Bauteil_ID || '|' || BauteilVariante_ID || '|' || COALESCE(Barcode, '') || '|' || "
                                        "COALESCE(ArtikelNr, '') || '|' || COALESCE(ArtikelNr2, '') FROM projektversion WHERE ID=301")),
                  QList<QVariant>{QString::fromUtf8(c.codes)})
            << c.name;
        EXPECT_EQ(AuswahlSuchText(), QString::fromUtf8(c.name));
    }
    // the same choice changes nothing but keeps the search text
    picker.typed = QStringLiteral("noch einmal");
    click("spPVersBauteil");
    // The chooser is handed the record's present part and the text typed last time. Its answer is
    // still 401 and 299 from the last case, equal to what is stored, so no edit begins.
    EXPECT_EQ(picker.asked.BauteilID, 401);
    EXPECT_EQ(picker.asked.SuchText, QStringLiteral("a variant without row"));
    EXPECT_EQ(vers()->State(), TDataSetState::Browse);
    EXPECT_EQ(AuswahlSuchText(), QStringLiteral("noch einmal"));
}

TEST_F(PVersWindow, UserNameDoubleClick) {
    // Set before the window starts, so the name is in place whenever the program reads it.
    qputenv("USER", "pruefer1");
    openVersions();
    locate("qPVers", 301);
    auto* edit = control<TDBEdit>("dbedPVersPruefer");
    vers()->SetReadOnly(true);
    // On a read-only dataset the double click must neither open an edit nor fill the field.
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(vers()->State(), TDataSetState::Browse);
    EXPECT_TRUE(vers()->FieldByName(QStringLiteral("Pruefer"))->IsNull());
    vers()->SetReadOnly(false);
    // The same double click on a writable dataset enters the name but does not post it; that is
    // left to the save button.
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(vers()->State(), TDataSetState::Edit);
    EXPECT_EQ(vers()->FieldByName(QStringLiteral("Pruefer"))->AsString(), QStringLiteral("pruefer1"));
    click("spPVSave");
    EXPECT_EQ(value(QStringLiteral("SELECT Pruefer FROM projektversion WHERE ID=301")).toString(), QStringLiteral("pruefer1"));
}

TEST_F(PVersWindow, FilterMenuAndDateButtons) {
    openVersions();
    // an item of the status menu unticked: the filter goes down and the list follows
    auto* menu = control<TPopupMenu>("popPVersStatus");
    // The entry at index 2 belongs to status 2, the status of Rev A. Unticking it hides 301 and
    // keeps 302 and row 0.
    ASSERT_EQ(menu->actions().size(), 6);
    EXPECT_EQ(menu->actions().at(2)->text(), QStringLiteral("Freigabe erteilt"));
    menu->actions().at(2)->trigger();
    settle();
    EXPECT_TRUE(down("spPVersFilter"));
    EXPECT_EQ(rows("qPVers", "ID"), (QStringList{"302", "0"}));
    // With the entry ticked again nothing is filtered out, so the button comes up and the full
    // list returns.
    menu->actions().at(2)->trigger();
    settle();
    EXPECT_FALSE(down("spPVersFilter"));
    EXPECT_EQ(rows("qPVers", "ID"), (QStringList{"302", "301", "0"}));
    // the date buttons go through the calendar
    QDate shown;
    SetCalendarPicker([&shown](const QDate& initial) -> std::optional<QDate> {
        shown = initial;
        return QDate(2026, 3, 14);
    });
    locate("qPVers", 301);
    click("spPVersDFreig");
    EXPECT_EQ(vers()->State(), TDataSetState::Edit);
    EXPECT_EQ(vers()->FieldByName(QStringLiteral("FreigeberD"))->AsDate(), QDate(2026, 3, 14));
    click("spPVSave");
    // Only the beginning is compared, so a time part after the stored date would not matter.
    EXPECT_TRUE(value(QStringLiteral("SELECT FreigeberD FROM projektversion WHERE ID=301")).toString().startsWith(
        QStringLiteral("2026-03-14")));
    // The calendar picker is global and holds a reference to the local variable above, so it must
    // be removed before the test ends.
    SetCalendarPicker({});
}

TEST_F(PVersWindow, FilterButtonsOpenTheirMenusBelowThemOnTheRightButton) {
    openVersions();
    QStringList shown;
    // The hook notes the menu's name in place of showing the menu, so the test needs no one to
    // close it.
    frm_->PageProjekt->ShowPopup = [&shown](QMenu* m, const QPoint&) { shown << m->objectName(); };
    auto* filter = control<TSpeedButton>("spPVersFilter");
    // A release alone is enough, as the menus hang on the button's mouse-up handler.
    QTest::mouseRelease(filter, Qt::RightButton);
    // The place is the button's lower left corner. x() and y() are relative to the parent, hence
    // the mapping through the parent widget.
    EXPECT_EQ(frm_->PageProjekt->LastPopupPos,
              filter->parentWidget()->mapToGlobal(QPoint(filter->x(), filter->y() + filter->height())));
    EXPECT_FALSE(down("spPVersFilter")) << "the right button changes no filter";
    EXPECT_EQ(rows("qPVers", "ID"), (QStringList{"302", "301", "0"}));
    // The device tab is not open in this test, so its handler is called by name; the list of names
    // then shows that each button has its own menu.
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spPGVersFilterMouseUp"), control<TSpeedButton>("spPGVersFilter")));
    EXPECT_EQ(shown, (QStringList{"popPVersStatus", "popPGVersStatus"}));
}

// ---- orders ---------------------------------------------------------------------------------

namespace {
// Adds nothing to the fixture; it gives the order tests a suite name of their own.
class PBestellWindow : public PVersWindow {};
}  // namespace

TEST_F(PBestellWindow, OrderListWithAndWithoutTheArchive) {
    start();
    seed();
    openTab("tvProjekt", "Netzteil", "pgProjekt", "tabPBestell");
    TDataSet* orders = dataset("qPBestell");
    // 901 has no Archiv value and 902 has 0: both count as current lines. 903 with Archiv 1
    // appears only once the box is ticked.
    EXPECT_EQ(rows("qPBestell", "ID"), (QStringList{"901", "902"}));
    // The list's tag holds the ID of the project whose orders it shows.
    EXPECT_EQ(Tag(orders), ProjektFixture::Netzteil);
    locate("qPBestell", 902);
    click("chkPBestellArchiv");
    EXPECT_EQ(rows("qPBestell", "ID"), (QStringList{"901", "902", "903"}));
    EXPECT_EQ(orders->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 902) << "the line is kept";
    EXPECT_TRUE(enabled("spGotoBestell1"));
    EXPECT_FALSE(enabled("spGotoLager3")) << "a line without variant";
    locate("qPBestell", 901);
    EXPECT_TRUE(enabled("spGotoLager3"));
    // a part the parts list does not show: the page stays
    click("spGotoLager3");
    // The part was seeded after the window had started, and qBauteil is not refreshed here, so the
    // jump does not find 401. The next test refreshes the list first.
    EXPECT_EQ(control<TPageControl>("pgMain")->ActivePage()->objectName(), QStringLiteral("tabProjekt"));
}

TEST_F(PBestellWindow, JumpsToTheOrdersAndPartsPages) {
    start();
    seed();
    dataset("qBauteil")->Refresh();  // the fixture's part in the parts list
    openTab("tvProjekt", "Netzteil", "pgProjekt", "tabPBestell");
    click("chkPBestellArchiv");
    // an archived line while the orders page shows current lines: the archive first
    locate("qPBestell", 903);
    click("spGotoBestell1");
    auto* main = control<TPageControl>("pgMain");
    EXPECT_EQ(main->ActivePage()->objectName(), QStringLiteral("tabBestell"));
    EXPECT_TRUE(down("spBestelltArchiv"));
    EXPECT_EQ(dataset("qBestell")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 903);
    // a current line switches back
    showTab("pgMain", "tabProjekt");
    locate("qPBestell", 901);
    auto* grid = control<TDBGrid>("grdPBestell");
    // The grid's signal is sent directly. 901 is the first row, so the index (0, 0) and the
    // located record mean the same line.
    emit grid->doubleClicked(grid->model()->index(0, 0));
    settle();
    EXPECT_EQ(main->ActivePage()->objectName(), QStringLiteral("tabBestell"));
    EXPECT_FALSE(down("spBestelltArchiv"));
    EXPECT_EQ(dataset("qBestell")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 901);
    // a line the orders page hides: its filters go first
    showTab("pgMain", "tabProjekt");
    TDataSet* list = dataset("qBestell");
    // This filter turns away all records, so the jump can reach 902 only by switching the filter
    // off.
    list->OnFilterRecord = [](TDataSet&) { return false; };
    list->SetFiltered(true);
    locate("qPBestell", 902);
    click("spGotoBestell1");
    EXPECT_FALSE(list->Filtered());
    EXPECT_EQ(list->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 902);
    list->OnFilterRecord = nullptr;
    // a line without variant: the part, on its own tab
    showTab("pgMain", "tabProjekt");
    // Puts the parts page on tabBBauteil beforehand, so the check after the jump has a known
    // starting tab. A line with a variant, tried last, must move on to tabBGehause instead.
    showTab("pgBauteil", "tabBBauteil");
    showTab("pgMain", "tabProjekt");
    locate("qPBestell", 903);
    EXPECT_FALSE(enabled("spGotoLager3"));  // the routine itself, as a jump by name runs it
    // The button is disabled because 903 has a part but no variant, and a click would do nothing,
    // so the handler is called by name.
    CallHandler(frm_, QStringLiteral("spGotoLager3Click"), control<QWidget>("spGotoLager3"));
    EXPECT_EQ(main->ActivePage()->objectName(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(control<TPageControl>("pgBauteil")->ActivePage()->objectName(), QStringLiteral("tabBBauteil"));
    EXPECT_EQ(dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 401);
    // the part and variant of a line on the parts page
    showTab("pgMain", "tabProjekt");
    locate("qPBestell", 901);
    click("spGotoLager3");
    EXPECT_EQ(main->ActivePage()->objectName(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(control<TPageControl>("pgBauteil")->ActivePage()->objectName(), QStringLiteral("tabBGehause"));
    EXPECT_EQ(dataset("qBVari")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 201);
}

TEST_F(PBestellWindow, DeviceOrdersFollowTheirOwnList) {
    start();
    seed();
    openTab("tvPGeraet", "Messgerät", "pgGeraet", "tabPGBestell");
    EXPECT_EQ(rows("qPGBestell", "ID"), QStringList{"904"});
    EXPECT_EQ(Tag(dataset("qPGBestell")), ProjektFixture::Messgeraet);
    EXPECT_TRUE(enabled("spGotoBestell3"));
    // 904 names neither a part nor a variant, so the jump to the order is offered and the one to
    // the parts page is not.
    EXPECT_FALSE(enabled("spGotoLager5"));
}
