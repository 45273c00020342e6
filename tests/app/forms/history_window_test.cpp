// The service history lists and the single devices of the project page in the window the
// program shows: the project history with its effort sum, a new entry stored through the
// buttons with the project's defaults, the effort typed as hours and minutes, the done-version
// stamp on the list the edit shows, the cross refresh with the global list; a new single device
// with its defaults, its project chosen in the combo, a save without project refused, the delete
// that takes the unit's history along (and keeps it when the unit's delete fails), the status
// cell colours.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "testutil.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/version.h"
#include "ui/auswahl.h"
#include "ui/fielddisplay_handlers.h"
#include "foundation/uErrMessages.h"
#include "projectpage_fixture.h"
#include "projects/data/forms/currentrow.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

using test::ProjektFixture;

// The IDs of the three units that seedHistory inserts. The SQL texts repeat them as literals, so
// both have to change together.
constexpr qint64 U1 = 701, U2 = 702, U3 = 703;

// Opens the project page with a known set of history entries and units. The helpers differ in what
// is visible when the rows arrive: a list that was opened earlier has to be opened again to show
// them.
class HistoryWindow : public test::ProjectPageTest {
protected:
    // Netzteil (101) gets three entries: 801 with a NULL status and effort 1.5, 802 with status 0
    // and 2.25, 803 done and without effort. Project 106 gets 804. Unit 701 belongs to 101, 702 to
    // no project, 703 to 106. Units stand before their own entries because the servers check
    // foreign keys.
    void seedHistory() {
        exec({
            "INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum, Status, FStatus, Aufwand) "
            "VALUES (801, 101, 'Lötstelle', '2026-01-05', NULL, 0, 1.5)",
            "INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum, Status, FStatus, Aufwand) "
            "VALUES (802, 101, 'Trafo brummt', '2026-02-05', 0, 1, 2.25)",
            "INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum, Status, FStatus, Aufwand, FDatum, FVersion) "
            "VALUES (803, 101, 'Neue Platine', '2026-03-01', 3, 4, NULL, '2026-03-01', 'V2')",
            "INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum, Status, FStatus) "
            "VALUES (804, 106, 'Kalibrierung', '2026-01-10', 1, 3)",
            "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, Status, SNr, Barcode, Bauteil_ID, BauteilVariante_ID) "
            "VALUES (701, 101, 'U1', 5, '1', 'B1', 401, 201)",
            "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, SNr) VALUES (702, NULL, 'U2', '2')",
            "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, Status, SNr) VALUES (703, 106, 'U3', 6, '3')",
            "INSERT INTO historie (ID, Projekteinzel_ID, Bezeichnung, Datum, Status, FStatus, Aufwand) "
            "VALUES (811, 701, 'U1 Reparatur', '2026-01-02', 0, 0, 0.5)",
            "INSERT INTO historie (ID, Projekteinzel_ID, Bezeichnung, Datum, Status, FStatus) "
            "VALUES (812, 701, 'U1 Prüfung', '2026-01-03', 3, 0)",
            "INSERT INTO historie (ID, Projekteinzel_ID, Bezeichnung, Datum, Status, FStatus) "
            "VALUES (813, 703, 'U3 Reparatur', '2026-01-04', 0, 0)",
        });
    }
    // The rows are inserted before the history tab is shown, so the list reads them when it opens.
    // Afterwards entry 803, the newest, is the current row.
    void openHistory() {
        openProjects();
        seedHistory();
        showTab("pgProjMain", "tabPProjekt");
        locate(ProjektFixture::Netzteil);
        showTab("pgProjekt", "tabPHistorie");
        settle();
    }
    void openUnits() {
        openProjects();
        seedHistory();
        showTab("pgProjMain", "tabPEinzelgeraet");
        showTab("pgProjektEinzel", "tabPEUebers");
        ASSERT_NE(dataset("qPEinzel"), nullptr);
        // the list opened with the page, before the units and their part were there
        MainFieldDisplay().ClearPartNameCache();
        MainFieldDisplay().ClearVariantCaches();
        // Opens the list again, now with the seeded units and with the cleared names looked up
        // afresh.
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPEinzel"), nullptr));
        settle();
    }
    // The rows of the project history as "ID|Status".
    QStringList statusRows() { return table(QStringLiteral("SELECT ID, Status FROM historie WHERE Projekt_ID=101 ORDER BY ID")); }
    // Reads the loaded rows by index in the order the list shows them. A closed or unknown list
    // returns "closed", which a check for an empty list cannot mistake for no rows.
    QStringList names(const char* list) {
        TDataSet* d = dataset(list);
        if (!d || !d->Active()) return {QStringLiteral("closed")};
        QStringList out;
        TField* f = d->FieldByName(QStringLiteral("Bezeichnung"));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowValue(r, f).toString();
        return out;
    }
};

// Checks what a selection on the project list sets in motion: the rows, the sum, the buttons for
// the current row and their changes when another row becomes current.
TEST_F(HistoryWindow, ProjectHistoryOpensWithItsEffortSum) {
    openHistory();
    EXPECT_EQ(names("qHist1"), (QStringList{"Neue Platine", "Trafo brummt", "Lötstelle"}))
        << "the project's rows, newest first, without the device's and the units' rows";
    // the sum counts every row of the project: 1.5 + 2.25 (the NULL effort adds nothing)
    EXPECT_EQ(control<QLabel>("lbAufwandSum")->text(), QStringLiteral("(3.75)"));
    auto* edit = control<QLineEdit>("edPHist1Aufwand");
    // The label follows the width of the effort edit with a gap of 6 pixels, so it is compared
    // with the edit and not with a fixed position.
    EXPECT_EQ(control<QLabel>("lbAufwandSum")->x(), edit->x() + edit->width() + 6);
    // the current row's status and kind buttons, the done-date filter enabled by its FDatum
    EXPECT_TRUE(control<QAbstractButton>("spHist1Fertig")->isChecked());
    // Entry 803 carries kind 4. That one value checks this button and also appears as "OPL" in the
    // list.
    EXPECT_TRUE(control<QAbstractButton>("spHist1BugO")->isChecked());
    EXPECT_TRUE(control<QWidget>("spHist1FilterDatumF")->isEnabled());
    EXPECT_TRUE(control<QWidget>("spHist1FilterVersionF")->isEnabled());
    TDataSet* h = dataset("qHist1");
    EXPECT_EQ(h->FieldByName(QStringLiteral("FStatus"))->DisplayText(), QStringLiteral("OPL"));
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(801)));
    settle();
    EXPECT_EQ(h->FieldByName(QStringLiteral("Status"))->DisplayText(), QString()) << "a NULL status shows nothing";
    EXPECT_TRUE(control<QAbstractButton>("spHist1Hist")->isChecked()) << "NULL reads as 0";
    // Entry 801 has no done date, so there is nothing the filter could take from it.
    EXPECT_FALSE(control<QWidget>("spHist1FilterDatumF")->isEnabled());
    // The stored 1.5 is shown with two decimals.
    EXPECT_EQ(control<QLineEdit>("edPHist1Aufwand")->text(), QStringLiteral("1.50"));

    // the device's history lists the device's row
    showTab("pgProjMain", "tabPGeraet");
    locate(ProjektFixture::Messgeraet, "qPGeraet");
    showTab("pgGeraet", "tabPGHistorie");
    settle();
    EXPECT_EQ(names("qHist2"), (QStringList{"Kalibrierung"}));
    // Entry 804 has no effort, and the sum of nothing but NULL is shown as 0.
    EXPECT_EQ(control<QLabel>("lbAufwandSum2")->text(), QStringLiteral("(0)"));
}

// The detail toggles in the bars of the three history lists: "▲" and the second detail panel
// shown while down, the outer panel at least as high as what it holds; the next start finds
// each toggle as it was left.
TEST_F(HistoryWindow, DetailTogglesShowTheSecondPanelAndAreKeptForTheNextStart) {
    // One row for each of the three lists: the way to the tab, then the toggle, the outer panel,
    // the bar and the two detail panels.
    struct Case {
        const char* mainTab;
        const char* book;
        const char* tab;
        const char* button;
        const char* outer;
        const char* top;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"tabPProjekt", "pgProjekt", "tabPHistorie", "spHist1Det", "panHist1", "panTopProjektHist", "panPHistDet",
         "panPHistDet2"},
        {"tabPGeraet", "pgGeraet", "tabPGHistorie", "spHist2Det", "panHist2", "panTopProjektGHist", "panPGHistDet",
         "panPGHistDet2"},
        {"tabPEinzelgeraet", "pgProjektEinzel", "tabPEHistorie", "spHist3Det", "panHist3", "panTopProjektEHist",
         "panPEHistDet", "panPEHistDet2"},
    };
    // The toggles work without entries, so nothing is seeded here.
    openProjects();
    frm_->resize(1200, 900);
    // The three lists lie on different pages, and isVisible() is true only when every parent is
    // visible too. Each case therefore shows its page first.
    auto show = [this](const Case& c) {
        showTab("pgProjMain", c.mainTab);
        showTab(c.book, c.tab);
        settle();
    };
    for (const Case& c : cases) {
        show(c);
        auto* b = control<TSpeedButton>(c.button);
        auto* second = control<QWidget>(c.second);
        auto* outer = control<QWidget>(c.outer);
        ASSERT_TRUE(b && second && outer) << c.button;
        EXPECT_TRUE(control<QWidget>(c.top)->isAncestorOf(b)) << c.button << " sits in the list's bar";
        EXPECT_EQ(b->text(), QStringLiteral("▼")) << c.button;
        EXPECT_FALSE(second->isVisible()) << c.button;
        click(c.button);
        settle();
        EXPECT_TRUE(b->Down()) << c.button;
        EXPECT_EQ(b->text(), QStringLiteral("▲")) << c.button;
        EXPECT_TRUE(second->isVisible()) << c.button;
        auto h = [this](const char* n) { return control<QWidget>(n)->height(); };
        // The outer panel has to be at least as high as bar, first panel and second panel
        // together, or the second one would be cut off.
        EXPECT_GE(outer->minimumHeight(), h(c.top) + h(c.first) + second->sizeHint().height()) << c.button;
        // Writes a picture for each toggle only when VORAK_SHOTS names a folder. A normal run does
        // not depend on it.
        if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty())
            frm_->grab().save(shots + QStringLiteral("/history-toggle-") + QLatin1String(c.button) + QStringLiteral(".png"));
        // The second click restores the starting state, so the clicks further down decide alone
        // what is kept for the next start.
        click(c.button);
        settle();
        EXPECT_EQ(b->text(), QStringLiteral("▼")) << c.button;
        EXPECT_FALSE(second->isVisible()) << c.button;
    }
    // the project's and the single devices' toggles left down, the device's up
    for (const Case& c : {cases[0], cases[2]}) {
        show(c);
        click(c.button);
    }
    // Ends the program's window and starts it again, so the states below can only come from what
    // was stored.
    stop();
    start();
    frm_->show();
    frm_->resize(1200, 900);
    showTab("pgMain", "tabProjekt");
    for (const Case& c : cases) {
        // Compares addresses to find the middle entry. This works because the loop refers to the
        // elements of cases itself. The loop before the restart runs over copies.
        const bool down = &c != &cases[1];
        show(c);
        EXPECT_EQ(control<TSpeedButton>(c.button)->Down(), down) << c.button;
        EXPECT_EQ(control<TSpeedButton>(c.button)->text(), down ? QStringLiteral("▲") : QStringLiteral("▼")) << c.button;
        EXPECT_EQ(control<QWidget>(c.second)->isVisible(), down) << c.button;
    }
}

// The list and its sum treat a NULL status differently under the same filter, and this test fixes
// both results.
TEST_F(HistoryWindow, StatusFilterOnlyHistorieKeepsNullRowsButTheSumDoesNot) {
    openHistory();
    auto* menu = control<QMenu>("popHistStatus1");
    ASSERT_NE(menu, nullptr);
    QList<QAction*> items = menu->actions();
    ASSERT_GE(items.size(), 7);
    for (QAction* a : items) a->setChecked(Tag(a) == 0);
    // Setting the button from code does not open the list, so the opening handler is called
    // afterwards by hand.
    control<TSpeedButton>("spHist1Filter")->setDown(true);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenHist1"), nullptr));
    settle();
    EXPECT_EQ(names("qHist1"), (QStringList{"Trafo brummt", "Lötstelle"})) << "status 0 and NULL";
    // Without the filter the sum would be 3.75. Entry 801 is listed, but its 1.5 is left out.
    EXPECT_EQ(control<QLabel>("lbAufwandSum")->text(), QStringLiteral("(2.25)")) << "the NULL status row never counts";
}

// Follows a new entry from the button to the stored row, then tries one without a name.
TEST_F(HistoryWindow, NewEntryTakesTheProjectsDefaults) {
    // The entry takes today's date by default, so the clock is fixed to get 01.06.2026 in the
    // stored row. It has to live until the entry has been saved.
    test::FakeClock clock(QDateTime(QDate(2026, 6, 1), QTime(10, 0)));
    openHistory();
    click("spHNew1");
    TDataSet* h = dataset("qHist1");
    ASSERT_EQ(h->State(), TDataSetState::Insert);
    // The status is set only through its buttons and the defaults. The field is unlocked for the
    // default and has to be locked again before the user can type.
    EXPECT_TRUE(h->FieldByName(QStringLiteral("Status"))->ReadOnly()) << "read-only again after the defaults";
    type("DBEdit53", QStringLiteral("Luefter tauschen"));
    // Hours and minutes become a decimal number of hours: 1 + 30/60 = 1.5.
    type("edPHist1Aufwand", QStringLiteral("1:30"));
    click("spHSave1");
    EXPECT_EQ(h->State(), TDataSetState::Browse);
    EXPECT_EQ(table(QStringLiteral("SELECT Projekt_ID, Projekt, Datum, Status, FStatus, Aufwand, Projekteinzel_ID FROM historie "
                                   "WHERE Bezeichnung='Luefter tauschen'")),
              (QStringList{"101|Netzteil|01.06.2026|0|0|1.5|NULL"}));
    // The sum is read again after the save: 3.75 + 1.5 = 5.25.
    EXPECT_EQ(control<QLabel>("lbAufwandSum")->text(), QStringLiteral("(5.25)"));
    // a name is required
    click("spHNew1");
    click("spHSave1");
    // The refused save leaves the new row open, so the user can add the name.
    EXPECT_EQ(h->State(), TDataSetState::Insert);
    EXPECT_TRUE(dialogs_.messages.join('|').contains(QStringLiteral("Bitte Bezeichnung eingeben!")));
}

TEST_F(HistoryWindow, GridsShowTheirColumnsUnderTheirTitles) {
    openHistory();
    // Collects the titles from the grid's model, which holds only the columns that are shown. An
    // unknown grid gives an empty list.
    auto headers = [this](const char* grid) {
        QStringList out;
        auto* g = control<TDBGrid>(grid);
        if (!g) return out;
        for (int c = 0; c < g->model()->columnCount(); ++c) out << g->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    };
    const QStringList project = headers("grdHist1");
    for (const char* shown : {"ProjektPos", "Kostenv.", "Kontakt", "Projekt Bez.", "B/F", "Seriennummer", "Datum fertig", "RMA"})
        EXPECT_TRUE(project.contains(QString::fromUtf8(shown))) << shown << ": " << project.join('|').toStdString();
    // Both spellings of the deletion flag are named, so the column stays hidden whichever one the
    // table uses.
    for (const char* hidden : {"ID", "Foto_ID", "Adr_ID", "Adresse", "Projekt", "Projekt_ID", "Einzelgerät", "Projekteinzel_ID",
                               "GPreis", "AendDatum", "IDGUID", "IDGUIDT", "ProjektPos_ID", "Kosten_ID", "AdrK_ID",
                               "Geloescht", "Gelöscht"})
        EXPECT_FALSE(project.contains(QString::fromUtf8(hidden))) << hidden;
    showTab("pgProjMain", "tabPEinzelgeraet");
    showTab("pgProjektEinzel", "tabPEHistorie");
    settle();
    const QStringList single = headers("grdHist3");
    // With an empty list all the checks for hidden columns would pass without proving anything.
    ASSERT_FALSE(single.isEmpty());
    EXPECT_TRUE(single.contains(QStringLiteral("Kontakt"))) << single.join('|').toStdString();
    for (const char* hidden :
         {"Projekt", "ProjektPos", "Kostenv.", "Einzelgerät", "Projekteinzel_ID", "ID", "Geloescht", "Gelöscht"})
        EXPECT_FALSE(single.contains(QString::fromUtf8(hidden))) << hidden << ": " << single.join('|').toStdString();
}

TEST_F(HistoryWindow, EffortKeysOfAReadOnlyWindowAreDropped) {
    openHistory();
    // The mode belongs to the whole program, so it is switched off again before the checks.
    MainState().ReadOnlyMode = true;
    auto* edit = control<QLineEdit>("edPHist1Aufwand");
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("7"));
    MainState().ReadOnlyMode = false;
    // The key must not even start an edit. An open edit would show as a state other than Browse.
    EXPECT_EQ(dataset("qHist1")->State(), TDataSetState::Browse);
    // The current row is 803, whose effort is NULL.
    EXPECT_EQ(edit->text(), QStringLiteral("")) << "the shown NULL effort stays";
}

// A change saved in the project's history has to reach the global list when both stand on the same
// row, and must leave it alone otherwise.
TEST_F(HistoryWindow, CrossRefreshRunsTheGlobalListsDisplayOnceForTheSameRow) {
    openHistory();
    int shown = 0;
    // Replaces the global list's display handler by a counter. The refresh calls it without a
    // sender, which tells it apart from a call by the data source.
    RegisterHandler(frm_, QStringLiteral("dsHistDataChange"), [&shown](QObject* s) {
        EXPECT_EQ(s, nullptr);
        ++shown;
    });
    TDataSet* global = dataset("qHist");
    auto* gq = dynamic_cast<TZQuery*>(global);
    gq->Close();
    // The global list gets a plain query over all entries, so 802 is in it whatever filters the
    // program would set.
    gq->SQL().SetText(QStringLiteral("SELECT * FROM historie ORDER BY Datum DESC"));
    gq->Open();
    ASSERT_TRUE(global->Locate(QStringLiteral("ID"), qlonglong(802)));
    TDataSet* h = dataset("qHist1");
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(802)));
    h->Edit();
    h->FieldByName(QStringLiteral("Info"))->SetAsString(QStringLiteral("x"));
    h->Post();
    // Exactly one call: the refresh and the display must not each trigger one of their own.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(global->FieldByName(QStringLiteral("Info"))->AsString(), QStringLiteral("x")) << "refreshed on its row";
    // The project list moves to 801 while the global list stays on 802. The same kind of change is
    // then saved without a further call.
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(801)));
    h->Edit();
    h->FieldByName(QStringLiteral("Info"))->SetAsString(QStringLiteral("y"));
    h->Post();
    EXPECT_EQ(shown, 1) << "the global list stands on another row";
}

// Three lists have a done-version edit. A double click has to write into the list its own edit
// belongs to, here the one of the single devices.
TEST_F(HistoryWindow, VersionStampWritesTheListTheEditShows) {
    openUnits();
    // The stamp applies only to a project of this name, so unit U3's project is renamed.
    exec(QStringLiteral("UPDATE projekt SET Bezeichnung='vorak' WHERE ID=106"));
    control<QComboBox>("cboPEProjekt")->clear();  // filled again with the new name when empty
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPEinzel"), nullptr));
    TDataSet* units = dataset("qPEinzel");
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U3)));
    showTab("pgProjektEinzel", "tabPEHistorie");
    settle();
    EXPECT_EQ(names("qHist3"), (QStringList{"U3 Reparatur"}));
    auto* edit = control<QLineEdit>("DBEdit182");
    QTest::mouseDClick(edit, Qt::LeftButton);
    TDataSet* h3 = dataset("qHist3");
    EXPECT_EQ(h3->FieldByName(QStringLiteral("FVersion"))->AsString(), QStringLiteral("V") + ProgramVersionText());
    TDataSet* h1 = dataset("qHist1");
    // The project history may be closed at this point. If it is open, the stamp must not have
    // started an edit there.
    EXPECT_TRUE(!h1->Active() || h1->State() == TDataSetState::Browse) << "the project history is untouched";
    // a version present: unchanged
    h3->FieldByName(QStringLiteral("FVersion"))->SetAsString(QStringLiteral("1.0"));
    // A second double click finds "1.0" and keeps it: only an empty version is filled.
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(h3->FieldByName(QStringLiteral("FVersion"))->AsString(), QStringLiteral("1.0"));
}

// Unit U2 has neither a project nor entries, so the first key in the effort edit has to create the
// row it writes to.
TEST_F(HistoryWindow, SingleDeviceEffortTypedAsHoursAndMinutes) {
    openUnits();
    TDataSet* units = dataset("qPEinzel");
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U2)));
    showTab("pgProjektEinzel", "tabPEHistorie");
    settle();
    TDataSet* h3 = dataset("qHist3");
    ASSERT_TRUE(h3->Active());
    EXPECT_TRUE(h3->IsEmpty());
    // a key on the empty list appends a row for the unit
    type("edPHist3Aufwand", QStringLiteral("1:30"));
    // The typed effort is already in the new row, and the name is added before saving.
    EXPECT_EQ(h3->State(), TDataSetState::Insert);
    type("DBEdit60", QStringLiteral("Gehaeuse gerissen"));
    click("spHSave3");
    // The entry belongs to the unit alone: its Projekt_ID stays NULL, and 1:30 is stored as 1.5
    // with status 0.
    EXPECT_EQ(table(QStringLiteral("SELECT Projekteinzel_ID, Projekt_ID, Aufwand, Status FROM historie WHERE Projekteinzel_ID=702")),
              (QStringList{"702|NULL|1.5|0"}));
    EXPECT_EQ(control<QLabel>("lbAufwandSum3")->text(), QStringLiteral("(1.50)"));
}

// A unit may be started without a project but not stored without one.
TEST_F(HistoryWindow, NewUnitTakesItsDefaultsAndNeedsAProject) {
    openUnits();
    EXPECT_EQ(names("qPEinzel"), (QStringList{"Verstärker 1", "U1", "U2", "U3"})) << "ordered by SNr";
    click("spPENew");
    TDataSet* units = dataset("qPEinzel");
    ASSERT_EQ(units->State(), TDataSetState::Insert);
    // The default status is stored as 0 and shown as "Lager".
    EXPECT_EQ(units->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("Lager"));
    type("dbedPEinzelBez", QStringLiteral("U4"));
    click("spPESave");
    // The row stays open after the refusal, so choosing a project and saving again completes the
    // same unit.
    EXPECT_EQ(units->State(), TDataSetState::Insert) << "no project: the post is refused";
    EXPECT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projekteinzel WHERE Bezeichnung='U4'")), 0);
    auto* projekt = control<QComboBox>("cboPEProjekt");
    // The combo keeps the project IDs as item data, which makes the lookup independent of the
    // order of the names.
    const int netzteil = projekt->findData(qlonglong(ProjektFixture::Netzteil));
    ASSERT_GE(netzteil, 0);
    // For this combo the change of the index is enough to write the project into the row. The code
    // combos of the history need the activated signal.
    projekt->setCurrentIndex(netzteil);
    click("spPESave");
    EXPECT_EQ(table(QStringLiteral("SELECT Projekt_ID, Status, Menge FROM projekteinzel WHERE Bezeichnung='U4'")),
              (QStringList{"101|0|1"}));
    // The name shown in the list follows the stored project ID.
    EXPECT_EQ(units->FieldByName(QStringLiteral("Projekt"))->AsString(), QStringLiteral("Netzteil"));
}

// Deleting a unit also deletes its history, and both have to happen together or not at all. The
// steps are: answer No, a unit delete that the database refuses, a delete that works and a delete
// that is not allowed.
TEST_F(HistoryWindow, DeletingAUnitTakesItsHistoryAlong) {
    openUnits();
    TDataSet* units = dataset("qPEinzel");
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U1)));
    settle();
    dialogs_.yesAnswers = {false};
    click("spPEDelete");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM historie WHERE Projekteinzel_ID=701")), 2) << "No keeps both";
    // a failing unit delete keeps the history too
    exec(QStringLiteral("CREATE TRIGGER no_u1 BEFORE DELETE ON projekteinzel WHEN OLD.ID=701 "
                        "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    dialogs_.yesAnswers = {true};
    QStringList errors;  // what the program's error handler shows
    // An error raised in a click ends in the program's handler and not in the test, so it is
    // collected there.
    const int handler = AddApplicationExceptionHandler([&](QObject*, const std::exception& e) { errors << ExceptionMessage(e); });
    click("spPEDelete");
    // The handler refers to the local list, so it must be gone before the test ends.
    RemoveApplicationExceptionHandler(handler);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projekteinzel WHERE ID=701")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM historie WHERE Projekteinzel_ID=701")), 2);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("kept"))) << errors[0].toStdString();
    exec(QStringLiteral("DROP TRIGGER no_u1"));
    dialogs_.yesAnswers = {true};
    // Sets the unit again, so the delete does not depend on where the refused attempt left the
    // list.
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U1)));
    click("spPEDelete");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projekteinzel WHERE ID=701")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM historie WHERE Projekteinzel_ID=701")), 0);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM historie WHERE Projekteinzel_ID=703")), 1) << "other units keep theirs";
    // the delete button hidden: refused without a question
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U3)));
    control<QWidget>("spPEDelete")->hide();
    // The number of questions is noted before the call, because the refusal has to come before the
    // user is asked.
    const int asked = dialogs_.questions.size();
    // The dataset itself refuses the delete, so other ways to Delete() are stopped as well.
    // SilentAbort ends the call without a message.
    EXPECT_THROW(units->Delete(), SilentAbort);
    EXPECT_EQ(dialogs_.questions.size(), asked);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projekteinzel WHERE ID=703")), 1);
}

// The colour belongs to the status cell, not to the whole row: the same row returns no colour for
// the name column.
TEST_F(HistoryWindow, UnitStatusCellsInTheirColours) {
    openUnits();
    auto* grid = control<TDBGrid>("grdPGEinzel");
    TDataSet* units = dataset("qPEinzel");
    TField* status = units->FieldByName(QStringLiteral("Status"));
    // The colour callback takes a row index, and the order of the list is not fixed here, so the
    // row is looked up by ID. The result is -1 when the unit is not listed.
    auto rowOf = [&](qint64 id) {
        for (int r = 0; r < units->RecordCount(); ++r)
            if (units->RowValue(r, units->FieldByName(QStringLiteral("ID"))).toLongLong() == id) return r;
        return -1;
    };
    ASSERT_TRUE(grid->OnPageColor);
    // Unit U3 has status 6 and unit U1 has status 5, and each gets a colour of its own.
    EXPECT_EQ(grid->OnPageColor(*grid, status, rowOf(U3)), std::optional<TColor>(0x82CAC9u));
    EXPECT_EQ(grid->OnPageColor(*grid, status, rowOf(U1)), std::optional<TColor>(0xA0FFA0u));
    EXPECT_EQ(grid->OnPageColor(*grid, units->FieldByName(QStringLiteral("Bezeichnung")), rowOf(U1)), std::nullopt);
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U1)));
    EXPECT_EQ(status->DisplayText(), QStringLiteral("fertig"));
    // The text is made from variant 201 of the unit. The column itself stores only the ID.
    EXPECT_EQ(units->FieldByName(QStringLiteral("BauteilVariante"))->AsString(), QStringLiteral("Standard (V-100)"));
    EXPECT_TRUE(units->FieldByName(QStringLiteral("Kosten"))->IsNull()) << "no estimate: NULL";
    // The number in the button's name matches the status value: 5 for U1, shown as "fertig".
    EXPECT_TRUE(control<QAbstractButton>("spPE5")->isChecked());
}

}  // namespace

// A status button changes the open row only. The database is read in between to show that nothing
// is stored before the save.
TEST_F(HistoryWindow, StatusButtonStoresTheStatusOnSaveAndNotInReadOnlyMode) {
    openHistory();
    TDataSet* h = dataset("qHist1");
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(802)));
    settle();
    click("spHist1Fertig");
    EXPECT_EQ(h->State(), TDataSetState::Edit) << "edited, not posted";
    // Asks the database and not the dataset, which already holds the new status.
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM historie WHERE ID=802")), 0);
    click("spHist1Bug");  // the kind it has already: nothing more
    click("spHSave1");
    // Status 3 comes from the button, and kind 1 is the value the entry had before.
    EXPECT_EQ(table(QStringLiteral("SELECT Status, FStatus FROM historie WHERE ID=802")), (QStringList{"3|1"}));
    EXPECT_TRUE(h->FieldByName(QStringLiteral("Status"))->ReadOnly());
    // read-only: nothing stored, the buttons show the stored value again
    MainState().ReadOnlyMode = true;
    // The click switches the buttons on the screen first, so in read-only mode they have to be set
    // back to the stored status.
    click("spHist1Offen");
    MainState().ReadOnlyMode = false;
    EXPECT_EQ(h->State(), TDataSetState::Browse);
    EXPECT_TRUE(control<QAbstractButton>("spHist1Fertig")->isChecked());
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM historie WHERE ID=802")), 3);
}

// The filter button takes its status from the current row, and the menu changes the choice
// afterwards. Nothing ticked and everything ticked both list all entries, but only the second
// releases the button.
TEST_F(HistoryWindow, StatusFilterButtonAndMenuReopenTheList) {
    openHistory();
    TDataSet* h = dataset("qHist1");
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(803)));  // "fertig"
    settle();
    click("spHist1Filter");
    EXPECT_TRUE(control<TSpeedButton>("spHist1Filter")->Down());
    // The current row has status 3, and it is the only one with that value.
    EXPECT_EQ(names("qHist1"), (QStringList{"Neue Platine"}));
    auto* menu = control<QMenu>("popHistStatus1");
    QAction* fertig = nullptr;
    // The entries are found by their tag, which holds the status value. Only checkable ones count,
    // so the sub-menu at the end is left out.
    for (QAction* a : menu->actions())
        if (a->isCheckable() && Tag(a) == 3) fertig = a;
    ASSERT_NE(fertig, nullptr);
    // Triggering a ticked entry removes its tick and opens the list again.
    fertig->trigger();  // unticked: nothing ticked, every row
    EXPECT_TRUE(control<TSpeedButton>("spHist1Filter")->Down());
    EXPECT_EQ(names("qHist1").size(), 3);
    // the menu ends with the change sub-menu, which never filters
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* last = menu->actions().last();
    ASSERT_NE(last->menu(), nullptr);
    EXPECT_EQ(last->text(), QStringLiteral("Ändere alle sichtabe Statusse"));
    for (QAction* a : menu->actions())
        if (a->isCheckable() && !a->isChecked()) a->trigger();
    EXPECT_FALSE(control<TSpeedButton>("spHist1Filter")->Down()) << "all ticked: the button is up";
    // the kind filter on a "Bug" row
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(802)));
    settle();
    // Entry 802 has kind 1, and no other entry of this project has it.
    click("spHist1FilterBF");
    EXPECT_EQ(names("qHist1"), (QStringList{"Trafo brummt"}));
}

// Covers the filter on the done date and the change of status for all listed rows, first with the
// filter on and then for all three rows with one that fails.
TEST_F(HistoryWindow, DoneDateFilterAndTheBulkStatusOfTheVisibleRows) {
    openHistory();
    TDataSet* h = dataset("qHist1");
    // a row without done date: the button is released again
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(802)));
    settle();
    // The button is normally disabled on such a row. It is enabled by force to reach the handler's
    // own check.
    control<TSpeedButton>("spHist1FilterDatumF")->setEnabled(true);
    click("spHist1FilterDatumF");
    EXPECT_FALSE(control<TSpeedButton>("spHist1FilterDatumF")->Down());
    EXPECT_EQ(names("qHist1").size(), 3);
    // on 1.3.2026: only that row, and the sum follows
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(803)));
    settle();
    click("spHist1FilterDatumF");
    EXPECT_TRUE(control<TSpeedButton>("spHist1FilterDatumF")->Down());
    EXPECT_EQ(names("qHist1"), (QStringList{"Neue Platine"}));
    EXPECT_EQ(Tag(control<QObject>("spHist1FilterDatumF")), 46082);
    // Only 803 is left in the list, and it has no effort, so the sum is 0.
    EXPECT_EQ(control<QLabel>("lbAufwandSum")->text(), QStringLiteral("(0)"));
    // "testen" for the visible rows: No changes nothing, Yes only the listed row
    QMenu* sub = control<QMenu>("popHistStatus1")->actions().last()->menu();
    ASSERT_NE(sub, nullptr);
    QAction* testen = nullptr;
    for (QAction* a : sub->actions())
        if (Tag(a) == 6) testen = a;
    ASSERT_NE(testen, nullptr);
    dialogs_.yesAnswers = {false};
    testen->trigger();
    EXPECT_EQ(statusRows(), (QStringList{"801|NULL", "802|0", "803|3"}));
    dialogs_.yesAnswers = {true};
    // The change follows the filtered list: 803 becomes 6, while 801 and 802 belong to the same
    // project and keep their status.
    testen->trigger();
    EXPECT_EQ(statusRows(), (QStringList{"801|NULL", "802|0", "803|6"}));
    // The list is opened again after the change and has to return to the row it stood on.
    EXPECT_EQ(h->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 803);
    // a failing row: nothing changes, the error is shown, the list is usable
    control<TSpeedButton>("spHist1FilterDatumF")->setDown(false);
    CallHandler(frm_, QStringLiteral("FilterHist1"), nullptr);
    EXPECT_EQ(names("qHist1").size(), 3);
    // Only the update of 802 fails. 801 must still be NULL afterwards, wherever it stands in the
    // order of the updates.
    exec(QStringLiteral("CREATE TRIGGER no_802 BEFORE UPDATE ON historie WHEN OLD.ID=802 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    dialogs_.yesAnswers = {true};
    dialogs_.messages.clear();
    testen->trigger();
    EXPECT_EQ(statusRows(), (QStringList{"801|NULL", "802|0", "803|6"}));
    EXPECT_TRUE(dialogs_.messages.join('|').contains(QStringLiteral("refused"))) << dialogs_.messages.join('|').toStdString();
    // The list is frozen while the rows are written. If an error skipped the release, the grid
    // would stay without updates.
    EXPECT_FALSE(h->ControlsDisabled());
    EXPECT_EQ(h->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 803);
}

// The procedure is stored as the position in its list, the estimate as the ID of the chosen entry.
// Both have to come back as text.
TEST_F(HistoryWindow, CodeCombosStoreTheirEntryAndShowItsText) {
    openHistory();
    TDataSet* h = dataset("qHist1");
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(802)));
    settle();
    auto* vorg = control<QComboBox>("cboH1Vorg");
    const int loet = vorg->findText(QStringLiteral("Lötfehler"));
    // The position is the stored code, so the order of the combo's entries must not change.
    ASSERT_EQ(loet, 4);
    vorg->setCurrentIndex(loet);
    // The handler listens to activated, which Qt emits only for a choice by the user. Setting the
    // index alone would store nothing.
    emit vorg->activated(loet);
    // the estimates' combo as its list fills it: the empty entry first
    auto* kost = control<QComboBox>("cboH1Kost");
    kost->clear();
    // The empty entry carries 0, and choosing it has to store NULL and not an ID of 0.
    kost->addItem(QString(), qlonglong(0));
    kost->addItem(QStringLiteral("KV Netzteil"), qlonglong(55));
    kost->setCurrentIndex(1);
    emit kost->activated(1);
    EXPECT_EQ(h->FieldByName(QStringLiteral("Kosten_ID"))->DisplayText(), QStringLiteral("KV Netzteil"));
    kost->setCurrentIndex(0);
    emit kost->activated(0);
    click("spHSave1");
    // The estimate was first set to 55 and then to the empty entry, so only the NULL reaches the
    // database.
    EXPECT_EQ(table(QStringLiteral("SELECT Vorgehen, Kosten_ID FROM historie WHERE ID=802")), (QStringList{"4|NULL"}));
    EXPECT_EQ(h->FieldByName(QStringLiteral("Vorgehen"))->DisplayText(), QStringLiteral("Lötfehler"));
    // codes outside the lists show nothing, NULL the empty entry
    exec(QStringLiteral("UPDATE historie SET Vorgehen=8, Abrechnung=3 WHERE ID=801"));
    exec(QStringLiteral("UPDATE historie SET Vorgehen=-1, Abrechnung=4 WHERE ID=803"));
    // The codes were written past the dataset, so it has to read its rows again.
    h->Refresh();
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(801)));
    EXPECT_EQ(h->FieldByName(QStringLiteral("Vorgehen"))->DisplayText(), QString());
    // 3 is still a valid code here, while 4 in entry 803 lies outside the list and shows nothing.
    EXPECT_EQ(h->FieldByName(QStringLiteral("Abrechnung"))->DisplayText(), QStringLiteral("Kostenpflichtig"));
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(803)));
    EXPECT_EQ(h->FieldByName(QStringLiteral("Vorgehen"))->DisplayText(), QString());
    EXPECT_EQ(h->FieldByName(QStringLiteral("Abrechnung"))->DisplayText(), QString());
}

// The same pattern as in the history list, here for the units: status buttons, the filter taken
// from the current row and a menu that depends on the row.
TEST_F(HistoryWindow, UnitStatusButtonsFilterAndBarcodeMenu) {
    openUnits();
    TDataSet* units = dataset("qPEinzel");
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U3)));
    settle();
    click("spPE3");
    EXPECT_EQ(units->State(), TDataSetState::Edit);
    click("spPESave");
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projekteinzel WHERE ID=703")), 3);
    // the status filter on a "bestellt" unit: only those
    click("spPEFilter");
    EXPECT_TRUE(control<TSpeedButton>("spPEFilter")->Down());
    // Unit U3 was just saved with status 3. U1 has 5 and U2 has none, so neither fits.
    EXPECT_EQ(names("qPEinzel"), (QStringList{"U3"}));
    // every item unticked: still down, every unit
    for (QAction* a : control<QMenu>("popPEFilter")->actions())
        if (a->isCheckable() && a->isChecked()) a->trigger();
    EXPECT_TRUE(control<TSpeedButton>("spPEFilter")->Down());
    // The three seeded units and the one that the project page already had.
    EXPECT_EQ(names("qPEinzel").size(), 4);
    click("spPEFilter");
    EXPECT_FALSE(control<TSpeedButton>("spPEFilter")->Down());
    // the barcode menu: generating only for a unit without barcode
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U3)));
    settle();
    click("spPEBarFormat");
    auto* menu = control<QMenu>("popPEBarcode");
    // The open menu would catch the next clicks. Its actions keep the state that was set when it
    // opened, so they can be checked after it is hidden.
    menu->hide();
    EXPECT_TRUE(control<QAction>("mnPEBarcGen")->isEnabled());
    EXPECT_TRUE(control<QAction>("mnPEBarcFilter")->isEnabled());
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U1)));
    settle();
    click("spPEBarFormat");
    menu->hide();
    // Unit U1 already has the barcode B1, so no new one may be generated.
    EXPECT_FALSE(control<QAction>("mnPEBarcGen")->isEnabled());
    // the barcode filter: the units with U1's barcode
    control<QAction>("mnPEBarcFilter")->trigger();
    // The filter compares with the barcode of the current unit, and B1 occurs once.
    EXPECT_EQ(names("qPEinzel"), (QStringList{"U1"}));
}

// Choosing the project fills in the unit's price from the project's positions, and the total
// follows from quantity and discount.
TEST_F(HistoryWindow, UnitPriceFromTheProjectsVariantPositions) {
    openUnits();
    // The project lists its variants with "|" between them. Of the four positions, 901 and 902
    // count with 2 + 3 = 5. 903 belongs to variant C, and 904 has variant A but status 5.
    exec({"UPDATE projekt SET Variante='A|B' WHERE ID=101",
          "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Variante, Menge, GPreis, Status) VALUES (901, 101, 'a', 'A', 1, 2.0, 0)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Variante, Menge, GPreis, Status) VALUES (902, 101, 'b', 'B', 1, 3.0, 1)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Variante, Menge, GPreis, Status) VALUES (903, 101, 'c', 'C', 1, 5.0, 0)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Variante, Menge, GPreis, Status) VALUES (904, 101, 'd', 'A', 1, 7.0, 5)"});
    TDataSet* units = dataset("qPEinzel");
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U2)));
    settle();
    auto* projekt = control<QComboBox>("cboPEProjekt");
    projekt->setCurrentIndex(projekt->findData(qlonglong(ProjektFixture::Netzteil)));
    EXPECT_EQ(units->FieldByName(QStringLiteral("Projekt_ID"))->AsLargeInt(), ProjektFixture::Netzteil);
    EXPECT_DOUBLE_EQ(units->FieldByName(QStringLiteral("EPreis"))->AsFloat(), 5.0)
        << "A and B, not C nor the finished A" << dialogs_.messages.join('|').toStdString();
    // the quantity and discount make the total
    units->FieldByName(QStringLiteral("Menge"))->SetAsFloat(2);
    units->FieldByName(QStringLiteral("Rabatt"))->SetAsFloat(10);
    // Two pieces at 5.0 make 10, and a discount of 10 percent leaves 9.0.
    EXPECT_DOUBLE_EQ(units->FieldByName(QStringLiteral("GPreis"))->AsFloat(), 9.0);
    click("spPESave");
    EXPECT_EQ(table(QStringLiteral("SELECT Projekt_ID, EPreis, GPreis FROM projekteinzel WHERE ID=702")), (QStringList{"101|5|9"}));
}

namespace {

// The history's go-to, extras and in-grid editing with an estimate and two positions of
// "Netzteil" (one of them hidden by the position status filter).
class HistoryEntryWindow : public HistoryWindow {
protected:
    // Each project has an estimate with one line, so a list that ignores the project would show
    // one entry too many. Entry 805 points to estimate 901 and to position 911, whose status 3
    // lets a filter on status 0 hide it.
    void seedTargets() {
        exec({
            "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (901, 101, 'KV Netzteil', 0)",
            "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (902, 106, 'KV Messgerät', 0)",
            "INSERT INTO kostenpos (ID, Kosten_ID, Bezeichnung, Menge) VALUES (921, 901, 'Gehäuse', 1)",
            "INSERT INTO kostenpos (ID, Kosten_ID, Bezeichnung, Menge) VALUES (922, 902, 'Sonde', 1)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, Menge, Status) VALUES (911, 101, 'Trafo', 'T1', 1, 3)",
            "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, Menge, Status) VALUES (912, 101, 'Sicherung', 'F1', 1, 0)",
            "INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum, Status, FStatus, Kosten_ID, ProjektPos_ID, Info) "
            "VALUES (805, 101, 'Angebot Trafo', '2026-04-01', 0, 0, 901, 911, 'Lager 3')",
        });
    }
    // The project history of "Netzteil" with the targets there before the page opens its lists.
    void openEntries() {
        openProjects();
        seedHistory();
        seedTargets();
        showTab("pgProjMain", "tabPProjekt");
        locate(ProjektFixture::Netzteil);
        showTab("pgProjekt", "tabPHistorie");
        settle();
    }
    // Names the page a go-to ended on. An unknown page control or one without an active page gives
    // an empty text.
    QString active(const char* pageControl) {
        auto* pg = FindComponentAs<TPageControl>(frm_, QLatin1String(pageControl));
        return pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    }
    // Returns to the history tab first, because the go-to buttons leave it, and then selects the
    // entry.
    void onEntry(qint64 id) {
        showTab("pgProjekt", "tabPHistorie");
        settle();
        ASSERT_TRUE(dataset("qHist1")->Locate(QStringLiteral("ID"), qlonglong(id)));
        settle();
    }
    // Starts editing the cell of field in the current row of grid; the editor that opened.
    QWidget* editCell(const char* gridName, const char* list, const char* field) {
        auto* grid = control<TDBGrid>(gridName);
        TDataSet* ds = dataset(list);
        // An unknown grid or list returns null without a message of its own, so the callers check
        // the result before they use it.
        if (!grid || !ds) return nullptr;
        // The grid's columns do not match the order of the fields, so the column is looked up
        // through the field.
        const QModelIndex cell =
            grid->model()->index(ds->CurrentRow(), grid->Model().ColumnOf(ds->FieldByName(QLatin1String(field))));
        if (!cell.isValid()) return nullptr;
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        // the editor the grid opened stands in its viewport
        for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w))) return w;
        // Says whether the cell was editable at all, which separates a locked column from an
        // editor of an unexpected kind.
        ADD_FAILURE() << "no editor on " << field << " (editable: "
                      << bool(grid->model()->flags(cell) & Qt::ItemIsEditable) << ")";
        return nullptr;
    }
};

}  // namespace

// The go-to buttons have to reach their target even when the target's own list is filtered, and
// have to stay where they are when it does not exist.
TEST_F(HistoryEntryWindow, GoToTheEntrysEstimateAndItsPositionPastTheStatusFilter) {
    openEntries();
    onEntry(805);
    click("spH1GotoKost");
    EXPECT_EQ(active("pgProjekt"), QStringLiteral("tabPKost"));
    EXPECT_EQ(active("pgPKost"), QStringLiteral("tabPKUeb"));
    // Being on the right page is not enough: the list has to stand on the entry's estimate too.
    EXPECT_EQ(RowInt(dataset("qPKost"), "ID"), 901);

    // the position list filtered on status 0 hides the entry's position T1 (status 3)
    showTab("pgProjekt", "tabPPos");
    settle();
    // The filter takes the status of the current position, so a position with status 0 is chosen
    // first.
    ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("ID"), qlonglong(912)));
    settle();
    click("spFilterPPStatus");
    settle();
    // Shows that the filter really hides the target. Without this check the go-to below could
    // succeed without clearing anything.
    ASSERT_FALSE(dataset("qPPos")->Locate(QStringLiteral("ID"), qlonglong(911)));
    onEntry(805);
    click("spH1GotoPPos");
    EXPECT_EQ(active("pgProjekt"), QStringLiteral("tabPPos"));
    EXPECT_EQ(RowInt(dataset("qPPos"), "ID"), 911) << "found once the filter was cleared";
    EXPECT_FALSE(control<TSpeedButton>("spFilterPPStatus")->Down());

    // a position that is not there: the page stays
    exec(QStringLiteral("UPDATE historie SET ProjektPos_ID=999, Kosten_ID=998 WHERE ID=805"));
    // The new IDs were written directly, so the list has to read the entry again before the
    // buttons use it.
    dataset("qHist1")->Refresh();
    onEntry(805);
    click("spH1GotoPPos");
    click("spH1GotoKost");
    EXPECT_EQ(active("pgProjekt"), QStringLiteral("tabPHistorie"));
}

// The global list holds entries of projects, devices and single units, and each kind needs its own
// way to the target.
TEST_F(HistoryEntryWindow, GlobalListGoesToTheProjectsEstimateButNotFromADevice) {
    openEntries();
    // The device has an estimate too. The go-to therefore stops at the project, not for want of an
    // estimate.
    exec(QStringLiteral("INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum, Kosten_ID) "
                        "VALUES (806, 106, 'Sonde tauschen', '2026-04-02', 902)"));
    auto* global = dynamic_cast<TZQuery*>(dataset("qHist"));
    ASSERT_NE(global, nullptr);
    global->Close();
    // All entries in one list, so the three kinds can be reached by moving the current row.
    global->SQL().SetText(QStringLiteral("SELECT * FROM historie ORDER BY Datum DESC"));
    global->Open();
    // a device's entry: GotoProjekt finds no project of that ID, so nothing follows
    showTab("pgProjekt", "tabPHistorie");
    ASSERT_TRUE(global->Locate(QStringLiteral("ID"), qlonglong(806)));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spHGotoKostClick"), nullptr));
    EXPECT_EQ(active("pgProjekt"), QStringLiteral("tabPHistorie"));
    // the project's entry: its estimate on the overview
    ASSERT_TRUE(global->Locate(QStringLiteral("ID"), qlonglong(805)));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spHGotoKostClick"), nullptr));
    EXPECT_EQ(active("pgProjekt"), QStringLiteral("tabPKost"));
    EXPECT_EQ(RowInt(dataset("qPKost"), "ID"), 901);
    // the entry of a single device shows the unit (the units' list showing every unit)
    showTab("pgProjMain", "tabPEinzelgeraet");
    // A filter left on could hide unit U1, and the go-to would then have nothing to stop at.
    for (const char* b : {"spFilterPEinzel", "spPEFilterProjekt", "spPEFilterBauteil"}) control<TSpeedButton>(b)->setDown(false);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPEinzel"), nullptr));
    // The list is put on another unit first. Standing on U1 at the end can then only come from the
    // go-to.
    ASSERT_TRUE(dataset("qPEinzel")->Locate(QStringLiteral("ID"), qlonglong(U3)));
    showTab("pgProjMain", "tabPProjekt");
    exec(QStringLiteral("UPDATE historie SET Projekteinzel_ID=701 WHERE ID=811"));
    global->Refresh();
    ASSERT_TRUE(global->Locate(QStringLiteral("ID"), qlonglong(811)));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spGotoProjektEinzelClick"), nullptr));
    EXPECT_EQ(active("pgProjMain"), QStringLiteral("tabPEinzelgeraet"));
    EXPECT_EQ(RowInt(dataset("qPEinzel"), "ID"), U1);
}

// One menu serves the buttons of several lists, so its state has to be set from the right list
// each time it opens.
TEST_F(HistoryEntryWindow, ExtrasMenuOffersTheInfoLabelOnlyWithAnInfo) {
    openEntries();
    auto* label = control<QAction>("mnHInfoEtikett");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Drucke Etikett \"Info\""));
    auto* menu = control<QMenu>("popHExp");
    // Entry 805 has the info "Lager 3", entry 801 has none.
    for (const auto& [id, enabled] : {std::pair{qint64(805), true}, std::pair{qint64(801), false}}) {
        onEntry(id);
        click("spHExp1");
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(label->isEnabled(), enabled) << id;
        auto* b = control<QWidget>("spHExp1");
        // The place is compared in screen coordinates, because a popup menu is a window of its
        // own.
        EXPECT_EQ(menu->pos(), b->mapToGlobal(QPoint(0, b->height()))) << "below the button's lower left corner";
        menu->hide();
    }
    // the device list's button asks its own list
    showTab("pgProjMain", "tabPGeraet");
    locate(ProjektFixture::Messgeraet, "qPGeraet");
    showTab("pgGeraet", "tabPGHistorie");
    settle();
    exec(QStringLiteral("UPDATE historie SET Info='Kalibrierschein' WHERE ID=804"));
    // The project list still stands on 801, which has no info. An enabled label action can only
    // come from the device list.
    dataset("qHist2")->Refresh();
    click("spHExp2");
    EXPECT_TRUE(label->isEnabled());
    menu->hide();
}

// The version edit and the done-version edit sit in the same row but fill different fields, and
// both act only in a project with the program's name.
TEST_F(HistoryEntryWindow, VersionEditStampsTheProgramsVersionOnlyForVorak) {
    openHistory();
    exec(QStringLiteral("UPDATE projekt SET Bezeichnung='vorak' WHERE ID=101"));
    // The name is compared with the loaded project row, so the row has to be read again after the
    // rename.
    dataset("qProjekt")->Refresh();
    settle();
    TDataSet* h = dataset("qHist1");
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(802)));
    settle();
    QTest::mouseDClick(control<QLineEdit>("DBEdit54"), Qt::LeftButton);
    EXPECT_EQ(h->FieldByName(QStringLiteral("Version"))->AsString(), QStringLiteral("V") + ProgramVersionText());
    EXPECT_TRUE(h->FieldByName(QStringLiteral("FVersion"))->IsNull()) << "the done version is DBEdit76's";
    h->FieldByName(QStringLiteral("Version"))->SetAsString(QStringLiteral("1.0"));
    QTest::mouseDClick(control<QLineEdit>("DBEdit54"), Qt::LeftButton);
    EXPECT_EQ(h->FieldByName(QStringLiteral("Version"))->AsString(), QStringLiteral("1.0")) << "a version present stays";
    // Drops the open edit, so leaving the page finds nothing to save.
    h->Cancel();
    // another project's name: nothing
    showTab("pgProjMain", "tabPGeraet");
    locate(ProjektFixture::Messgeraet, "qPGeraet");
    showTab("pgGeraet", "tabPGHistorie");
    settle();
    QTest::mouseDClick(control<QLineEdit>("DBEdit109"), Qt::LeftButton);
    // The device's project has another name, so the double click must not even start an edit.
    EXPECT_EQ(dataset("qHist2")->State(), TDataSetState::Browse);
    EXPECT_TRUE(dataset("qHist2")->FieldByName(QStringLiteral("Version"))->IsNull());
}

// The grid's editors take their entries and their effect from the detail controls beside the list,
// so both ways of editing have to give the same result.
TEST_F(HistoryEntryWindow, GridEditorsCopyTheDetailCombosAndShareTheEffortEdit) {
    openHistory();
    TDataSet* h = dataset("qHist1");
    ASSERT_TRUE(h->Locate(QStringLiteral("ID"), qlonglong(801)));
    settle();
    // the contact column: a copy of the contact combo telling the address handlers "contact"
    auto* contact = qobject_cast<QComboBox*>(editCell("grdHist1", "qHist1", "AdrK_ID"));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(Tag(contact), -2);
    // The same number of entries shows that the list was copied and not left empty.
    EXPECT_EQ(contact->count(), control<QComboBox>("cboH1Adr1")->count());
    // the procedure column writes through the detail combo
    auto* proc = qobject_cast<QComboBox*>(editCell("grdHist1", "qHist1", "Vorgehen"));
    ASSERT_NE(proc, nullptr);
    EXPECT_EQ(proc->count(), control<QComboBox>("cboH1Vorg")->count());
    proc->setCurrentIndex(4);
    // As with the detail combo, only activated counts as a choice. The copy passes it on, so the
    // combo and the field both change.
    emit proc->activated(4);
    EXPECT_EQ(control<QComboBox>("cboH1Vorg")->currentIndex(), 4);
    EXPECT_EQ(h->FieldByName(QStringLiteral("Vorgehen"))->AsInteger(), 4);
    // the effort: typed as hours and minutes, shown in the detail edit, stored on leaving
    auto* effort = qobject_cast<QLineEdit*>(editCell("grdHist1", "qHist1", "Aufwand"));
    ASSERT_NE(effort, nullptr);
    EXPECT_EQ(effort->text(), QStringLiteral("1.50"));
    effort->selectAll();
    // The "x" is not an effort key and is dropped while typing. 1:15 becomes 1 + 15/60 = 1.25 when
    // the cell is left.
    QTest::keyClicks(effort, QStringLiteral("1:15x"));
    EXPECT_EQ(effort->text(), QStringLiteral("1:15")) << "the effort keys only";
    EXPECT_EQ(control<QLineEdit>("edPHist1Aufwand")->text(), QStringLiteral("1:15"));
    // Return closes the editor, and only then does the text become a number in the field.
    QTest::keyClick(effort, Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(h->FieldByName(QStringLiteral("Aufwand"))->AsFloat(), 1.25);
    click("spHSave1");
    EXPECT_EQ(table(QStringLiteral("SELECT Vorgehen, Aufwand FROM historie WHERE ID=801")), (QStringList{"4|1.25"}));
    // the unit history's grid shares the same edit
    showTab("pgProjMain", "tabPEinzelgeraet");
    showTab("pgProjektEinzel", "tabPEUebers");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPEinzel"), nullptr));
    settle();
    ASSERT_TRUE(dataset("qPEinzel")->Locate(QStringLiteral("ID"), qlonglong(U1)));
    showTab("pgProjektEinzel", "tabPEHistorie");
    settle();
    auto* unitEffort = qobject_cast<QLineEdit*>(editCell("grdHist3", "qHist3", "aufwand"));
    // Compares the pointers: both grids use one and the same edit, so it is handed from grid to
    // grid and must not be deleted together with an editor.
    EXPECT_EQ(unitEffort, effort);
    // read-only mode: the grid's own editor, no copy
    MainState().ReadOnlyMode = true;
    QWidget* plain = editCell("grdHist3", "qHist3", "Vorgehen");
    MainState().ReadOnlyMode = false;
    // The cast also accepts null, so either a plain editor or none passes here.
    EXPECT_FALSE(qobject_cast<QComboBox*>(plain));
    if (plain) QTest::keyClick(plain, Qt::Key_Escape);
}

// The editors in the unit list depend on each other: the unit's project decides which estimates
// are offered, and the chosen estimate decides which lines.
TEST_F(HistoryEntryWindow, UnitGridOffersTheProjectsEstimatesAndTheirLines) {
    openProjects();
    seedHistory();
    seedTargets();
    showTab("pgProjMain", "tabPEinzelgeraet");
    showTab("pgProjektEinzel", "tabPEUebers");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPEinzel"), nullptr));
    settle();
    TDataSet* units = dataset("qPEinzel");
    // a unit without project: the estimate combo has nothing to offer
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U2)));
    settle();
    auto* none = qobject_cast<QComboBox*>(editCell("grdPGEinzel", "qPEinzel", "Kosten"));
    ASSERT_NE(none, nullptr);
    // Disabled and empty, so no estimate of another project can be chosen for a unit without one.
    EXPECT_FALSE(none->isEnabled());
    EXPECT_EQ(none->count(), 0);
    // U1 of "Netzteil": that project's estimates only, then the estimate's lines
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U1)));
    settle();
    auto* cost = qobject_cast<QComboBox*>(editCell("grdPGEinzel", "qPEinzel", "Kosten"));
    ASSERT_NE(cost, nullptr);
    ASSERT_TRUE(cost->isEnabled());
    // The two combos are told apart by their tag: -1 for the estimates, -2 for the lines.
    EXPECT_EQ(Tag(cost), -1);
    // The empty entry and "KV Netzteil". The estimate of project 106 is not offered.
    ASSERT_EQ(cost->count(), 2);
    EXPECT_EQ(cost->itemText(1), QStringLiteral("KV Netzteil"));
    cost->setCurrentIndex(1);
    emit cost->activated(1);
    EXPECT_EQ(RowInt(units, "Kosten_ID"), 901);
    auto* line = qobject_cast<QComboBox*>(editCell("grdPGEinzel", "qPEinzel", "KostenPos"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(Tag(line), -2);
    ASSERT_EQ(line->count(), 2);
    EXPECT_EQ(line->itemText(1), QStringLiteral("Gehäuse"));
    line->setCurrentIndex(1);
    emit line->activated(1);
    control<TDBGrid>("grdPGEinzel")->setFocus();  // the user leaves the cell
    settle();
    click("spPESave");
    // Both choices are stored as IDs, and the list shows the line's name again below.
    EXPECT_EQ(table(QStringLiteral("SELECT Kosten_ID, KostenPos_ID FROM projekteinzel WHERE ID=701")), (QStringList{"901|921"}));
    EXPECT_EQ(units->FieldByName(QStringLiteral("KostenPos"))->AsString(), QStringLiteral("Gehäuse"));
    // the option column through its list, the project column a copy of the project combo
    auto* project = qobject_cast<QComboBox*>(editCell("grdPGEinzel", "qPEinzel", "Projekt"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->count(), control<QComboBox>("cboPEProjekt")->count());
    // read-only mode: no editor of ours
    MainState().ReadOnlyMode = true;
    QWidget* plain = editCell("grdPGEinzel", "qPEinzel", "Kosten");
    MainState().ReadOnlyMode = false;
    EXPECT_NE(plain, cost);
    if (plain) QTest::keyClick(plain, Qt::Key_Escape);
}

// The names of the estimates are cached. A simple refresh of the list keeps them, while the full
// reload has to drop them.
TEST_F(HistoryEntryWindow, FullReloadReadsTheEstimatesNamesAfresh) {
    openProjects();
    seedHistory();
    seedTargets();
    // Set before the list opens, so the first read already looks up the name.
    exec(QStringLiteral("UPDATE projekteinzel SET Kosten_ID=901 WHERE ID=701"));
    showTab("pgProjMain", "tabPEinzelgeraet");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPEinzel"), nullptr));
    TDataSet* units = dataset("qPEinzel");
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U1)));
    EXPECT_EQ(units->FieldByName(QStringLiteral("Kosten"))->AsString(), QStringLiteral("KV Netzteil"));
    // Renames the estimate behind the program's back, so the cache does not hear of it.
    exec(QStringLiteral("UPDATE kosten SET Bezeichnung='KV Netzteil neu' WHERE ID=901"));
    units->Refresh();
    EXPECT_EQ(units->FieldByName(QStringLiteral("Kosten"))->AsString(), QStringLiteral("KV Netzteil")) << "the cached name";
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("btnDebugOeffnenClick"), nullptr));
    settle();
    // Fetched again after the reload, which may also have left the list closed. It is opened below
    // only in that case.
    units = dataset("qPEinzel");
    if (!units->Active()) {
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPEinzel"), nullptr));
    }
    units->Refresh();
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U1)));
    EXPECT_EQ(units->FieldByName(QStringLiteral("Kosten"))->AsString(), QStringLiteral("KV Netzteil neu"));
}

namespace {

// The writes of many rows at once as the servers run them: the unit's delete with its
// history, and the status of every listed entry, both taken back whole by a refusing trigger.
class HistoryServerWindow : public HistoryWindow {
protected:
    // A trigger refusing the statement on the row with the ID.
    void refuse(const char* table, const char* when, qint64 id) {
        // The trigger is named after its table, which is how allowAgain finds it without being
        // told anything else.
        const QString t = QLatin1String(table), w = QLatin1String(when), n = QStringLiteral("refuse_") + t;
        // PostgreSQL keeps the body of a trigger in a function, which gets the same name. It is
        // created without replacing an old one, so a test can refuse each table only once there.
        if (pg_) {
            exec(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF OLD.ID = %2 THEN "
                                "RAISE EXCEPTION 'refused'; END IF; RETURN %3; END $$ LANGUAGE plpgsql")
                     .arg(n)
                     .arg(id)
                     .arg(w == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW")));
            // The row that the function returns matters: a BEFORE trigger returning NULL skips the
            // row without an error. In a delete NEW is empty, so OLD is returned, while an update
            // has to return NEW.
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()").arg(n, w, t));
        } else {
            // MariaDB takes the body directly and raises the error with SIGNAL. 45000 is the SQL
            // state for errors defined by the user.
            exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW BEGIN IF OLD.ID = %4 THEN "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END")
                     .arg(n, w, t)
                     .arg(id));
        }
    }
    // PostgreSQL wants the table named when a trigger is dropped, MariaDB only the trigger.
    void allowAgain(const char* table) {
        const QString n = QStringLiteral("refuse_") + QLatin1String(table);
        exec(pg_ ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(n, QLatin1String(table)) : QStringLiteral("DROP TRIGGER %1").arg(n));
    }
    // openHistory on a server: the parts' type row first, the orphan left out (foreign keys)
    void openServerHistory() {
        start();
        // Inserted only when it is not there, so the rows can also be put into a database that
        // already has this type.
        if (number(QStringLiteral("SELECT COUNT(*) FROM tree_typ WHERE ID=1")) == 0)
            exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Typ')");
        // Runs the same seed as the other tests but skips the statement with 'Waise', whose row
        // refers to nothing and would break a foreign key.
        ProjektFixture::seed([this](const QString& sql) {
            if (!sql.contains(QLatin1String("'Waise'"))) exec(sql);
        });
        frm_->show();
        showTab("pgMain", "tabProjekt");
        seedHistory();
        showTab("pgProjMain", "tabPProjekt");
        locate(ProjektFixture::Netzteil);
        showTab("pgProjekt", "tabPHistorie");
        settle();
    }
    // The same steps for both servers. First the bulk status, then the delete of a unit, each once
    // refused and once allowed, and the second attempt works on the rows that the first one left
    // unchanged.
    void serverCases() {
        // the status of every listed entry: a refused row takes all back
        openServerHistory();
        QMenu* sub = control<QMenu>("popHistStatus1")->actions().last()->menu();
        ASSERT_NE(sub, nullptr);
        QAction* testen = nullptr;
        for (QAction* a : sub->actions())
            if (Tag(a) == 6) testen = a;
        ASSERT_NE(testen, nullptr);
        refuse("historie", "UPDATE", 802);
        dialogs_.yesAnswers = {true};
        testen->trigger();
        // All three rows have their old status, not only the refused one. A row updated before the
        // error has to be rolled back.
        EXPECT_EQ(statusRows(), (QStringList{"801|NULL", "802|0", "803|3"}));
        EXPECT_TRUE(dialogs_.messages.join('|').contains(QStringLiteral("refused"))) << dialogs_.messages.join('|').toStdString();
        EXPECT_FALSE(dataset("qHist1")->ControlsDisabled());
        allowAgain("historie");
        dialogs_.yesAnswers = {true};
        testen->trigger();
        // No filter is on, so all three listed entries change, the one with NULL included.
        EXPECT_EQ(statusRows(), (QStringList{"801|6", "802|6", "803|6"}));

        // the unit's delete: refused, it keeps its history; allowed, the history goes along
        showTab("pgProjMain", "tabPEinzelgeraet");
        showTab("pgProjektEinzel", "tabPEUebers");
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPEinzel"), nullptr));
        settle();
        TDataSet* units = dataset("qPEinzel");
        ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U1)));
        settle();
        refuse("projekteinzel", "DELETE", U1);
        QStringList errors;
        const int handler = AddApplicationExceptionHandler([&](QObject*, const std::exception& e) { errors << ExceptionMessage(e); });
        dialogs_.yesAnswers = {true};
        click("spPEDelete");
        RemoveApplicationExceptionHandler(handler);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projekteinzel WHERE ID=701")), 1);
        // The entries 811 and 812 are still there, although only the delete of the unit was
        // refused.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM historie WHERE Projekteinzel_ID=701")), 2);
        EXPECT_EQ(errors.size(), 1);
        allowAgain("projekteinzel");
        ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U1)));
        dialogs_.yesAnswers = {true};
        click("spPEDelete");
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projekteinzel WHERE ID=701")), 0);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM historie WHERE Projekteinzel_ID=701")), 0);
        // Shows that the delete was limited to the entries of U1.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM historie WHERE Projekteinzel_ID=703")), 1);
    }
    // Chooses the SQL dialect for the triggers and has to be set before serverCases. False means
    // MariaDB.
    bool pg_ = false;
};

}  // namespace

TEST_F(HistoryServerWindow, BulkStatusAndUnitDeleteOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    pg_ = true;
    // The server has to be set before serverCases, because the program is started in there.
    useServer(server);
    serverCases();
}

TEST_F(HistoryServerWindow, BulkStatusAndUnitDeleteOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mysql");
    // pg_ stays false here, which selects the MariaDB form of the triggers.
    useServer(server);
    serverCases();
}

namespace {

// The part picker as the user answers it: the part and variant chosen, or cancelled.
class UnitPartPicker : public AuswahlPicker {
public:
    // Registers itself as the program's picker for as long as it lives, so a local object in the
    // test is enough and the destructor takes it out again.
    UnitPartPicker() { AuswahlPicker::setInstance(this); }
    ~UnitPartPicker() override { AuswahlPicker::setInstance(nullptr); }
    // Notes each request before answering. The reply is a copy of the request with part and
    // variant replaced, so everything else returns as it was sent.
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        asked.push_back(p);
        if (!answer) return std::nullopt;
        TAuswahlParams r = p;
        r.BauteilID = answer->first;
        r.VarianteID = answer->second;
        return r;
    }
    // Empty means that the user cancels. Otherwise it holds the part ID and then the variant ID.
    std::optional<std::pair<int, int>> answer;
    // Also filled when the picker is cancelled, so its size shows how often the user was asked.
    std::vector<TAuswahlParams> asked;
};

}  // namespace

// Unit U3 starts without a part. The picker is cancelled, then answers with a variant, with the
// same one again and with one that does not exist.
TEST_F(HistoryEntryWindow, PartPickerSetsTheUnitsPartVariantAndPrice) {
    openUnits();
    // The price the unit is expected to take over. It is set here so that 4.5 can only come from
    // variant 201.
    exec(QStringLiteral("UPDATE bauteilvariante SET VPreis=4.5 WHERE ID=201"));
    UnitPartPicker picker;
    TDataSet* units = dataset("qPEinzel");
    ASSERT_TRUE(units->Locate(QStringLiteral("ID"), qlonglong(U3)));
    settle();
    // cancelled: nothing
    click("spPEBauteil");
    ASSERT_EQ(picker.asked.size(), 1u);
    EXPECT_EQ(picker.asked[0].Mode, 1);
    EXPECT_EQ(picker.asked[0].caption, QStringLiteral("Auswahl Bauteil"));
    // Cancelling must not leave an open edit behind.
    EXPECT_EQ(units->State(), TDataSetState::Browse);
    // the variant chosen: part, variant and its purchase price
    picker.answer = std::pair{401, 201};
    click("spPEBauteil");
    EXPECT_EQ(RowInt(units, "Bauteil_ID"), 401);
    EXPECT_EQ(RowInt(units, "BauteilVariante_ID"), 201);
    EXPECT_DOUBLE_EQ(units->FieldByName(QStringLiteral("EPreis"))->AsFloat(), 4.5);
    // The variant combo follows the picker, although the user did not touch it.
    EXPECT_EQ(control<QComboBox>("cboPECase")->currentData().toLongLong(), 201);
    click("spPESave");
    EXPECT_EQ(table(QStringLiteral("SELECT Bauteil_ID, BauteilVariante_ID, EPreis FROM projekteinzel WHERE ID=703")),
              (QStringList{"401|201|4.5"}));
    // the same choice again changes nothing; a variant that is gone clears the price
    click("spPEBauteil");
    // The unit already has this part and variant, so no edit is started and nothing has to be
    // saved.
    EXPECT_EQ(units->State(), TDataSetState::Browse);
    // There is no variant 299. The old price would belong to another variant, so it is set to NULL
    // and not kept.
    picker.answer = std::pair{401, 299};
    click("spPEBauteil");
    EXPECT_EQ(picker.asked.back().VarianteID, 201) << "the picker starts on the unit's variant";
    EXPECT_TRUE(units->FieldByName(QStringLiteral("EPreis"))->IsNull());
    units->Cancel();
    // read-only mode: the picker is not asked
    MainState().ReadOnlyMode = true;
    const size_t before = picker.asked.size();
    // The handler is called directly, so its own check of the mode is tested and not just the
    // state of the button.
    CallHandler(frm_, QStringLiteral("spPEBauteilClick"), control<QObject>("spPEBauteil"));
    MainState().ReadOnlyMode = false;
    EXPECT_EQ(picker.asked.size(), before);
}
