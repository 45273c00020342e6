// The cost-estimate tabs of the project page in the window the program shows: the list of a
// project's estimates with the history and position combos, the name check, the lines with
// their numbers, sums and the estimate's total, the delete of an estimate with its links
// (also on the servers with their foreign keys), the order button of a line.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "mainwindow_fixture.h"
#include "testutil.h"
#include "ui/components.h"
#include "ui/colors.h"
#include "ui/deletepolicy.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/components.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

// Fixture for the estimates of projects and of devices. A test runs start() and seed(), then
// openProject() or openDevice(), which click their way to the page as a user does; openNetzteil()
// bundles this for project 101. deleteCases() is shared by the three delete tests, so each engine
// has to give the same result.
class CostEstimatesWindow : public test::MainWindowTest {
protected:
    // "Netzteil" (101): "KV Netzteil" (801, status 0, discount 10, lines of 15 and 20) and
    // "KV alt" (802, status 3); "Verstärker" (105): "KV Netzteil" (803); the device
    // "Messgerät" (106): "KV Gerät" (804) with one line. A history row and the single
    // devices U1 (estimate and line 811) and U2 (line 811 only) point at "KV Netzteil".
    void seed() {
        // Inserted only where it is missing, as a second row with ID 1 would collide with the
        // first.
        if (number(QStringLiteral("SELECT COUNT(*) FROM tree_typ WHERE ID=1")) == 0)
            exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Typ')");
        // With scratch_ set, the statements of the shared seed that mention 'Waise' are skipped;
        // the others run in both cases.
        ProjektFixture::seed([this](const QString& sql) {
            if (!scratch_ || !sql.contains(QLatin1String("'Waise'"))) exec(sql);
        });
        exec({"INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol) VALUES (711, 101, 'T1', 'T1')",
              "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status, Rabatt, GPreis) "
              "VALUES (801, 101, 'KV Netzteil', 0, 10, 31.5)",
              "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (802, 101, 'KV alt', 3)",
              "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (803, 105, 'KV Netzteil', 0)",
              "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status, GPreis) VALUES (804, 106, 'KV Gerät', 0, 5)",
              "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Status, Menge, VPreis, VPSum, "
              "Bauteil_ID, BauteilVariante_ID, ProjektPos_ID) VALUES (811, 101, 801, 1, 'Modul', 0, 1, 15, 15, 401, 201, 711)",
              "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Status, Menge, VPreis, VPSum) "
              "VALUES (812, 101, 801, 2, 'Arbeit', 0, 2, 10, 20)",
              "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Status, Menge, VPreis, VPSum) "
              "VALUES (841, 106, 804, 1, 'Sonde', 0, 1, 5, 5)",
              "INSERT INTO historie (ID, Projekt_ID, Kosten_ID, Bezeichnung) VALUES (851, 101, 801, 'Angebot geschickt')",
              "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, Kosten_ID, KostenPos_ID) "
              "VALUES (502, 101, 'U1', 801, 811)",
              "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, KostenPos_ID) VALUES (503, 105, 'U2', 811)",
              "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung, KostenPos_ID) VALUES (504, 106, 'U3', 841)"});
    }
    // May be called again within a test to change to another project. The name is decoded as UTF-8
    // because of names such as "Verstärker".
    void openProject(const char* name) {
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        clickNode("tvProjekt", QString::fromUtf8(name));
        showTab("pgProjekt", "tabPKost");
        settle();
    }
    // A device is a row of the same project table (106) but has its own tree, tabs and datasets:
    // qPGKost and qPGKostPos instead of qPKost and qPKostPos.
    void openDevice() {
        frm_->show();
        showTab("pgMain", "tabProjekt");
        showTab("pgProjMain", "tabPGeraet");
        settle();
        clickNode("tvPGeraet", QStringLiteral("Messgerät"));
        showTab("pgGeraet", "tabPGKost");
        settle();
    }
    void openNetzteil() {
        start();
        seed();
        openProject("Netzteil");
    }
    // A dataset that is missing or not open gives the single entry "closed", so it cannot be
    // mistaken for an open list without rows, which gives an empty result.
    QStringList rows(const char* ds, const char* field) {
        TDataSet* d = dataset(ds);
        if (!d || !d->Active()) return {QStringLiteral("closed")};
        QStringList out;
        TField* f = d->FieldByName(QLatin1String(field));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowValue(r, f).toString();
        return out;
    }
    // A combo that is not found gives an empty list, so comparing two combos by their items alone
    // would also pass when both are missing; the test that does this also asks for more than one
    // item.
    QStringList items(const char* combo) {
        QStringList out;
        auto* c = control<QComboBox>(combo);
        for (int i = 0; c && i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    TDataSet* kost() { return dataset("qPKost"); }
    TDataSet* lines() { return dataset("qPKostPos"); }
    TField* field(TDataSet* d, const char* name) { return d->FieldByName(QLatin1String(name)); }
    // Finds a row only in the list as it is loaded now. The ASSERT leaves just this helper: the
    // test goes on with the record that was current before and is marked as failed.
    void locate(const char* ds, qint64 id) { ASSERT_TRUE(dataset(ds)->Locate(QStringLiteral("ID"), qlonglong(id))); }
    // Hands back the raw variant, so a NULL can be told from 0 or an empty text with isNull().
    QVariant cell(const QString& sql) { return value(sql); }
    // The estimate delete with its links: the cases every engine runs.
    void deleteCases() {
        // The steps are the same for every engine: first the refusal in the dialog, then the
        // delete and a look at each table that pointed at the estimate or its lines.
        locate("qPKost", 801);
        dialogs_.yesAnswers = {false};
        click("spPKDelete");
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kostenpos WHERE Kosten_ID=801")), 2) << "No deletes nothing";
        EXPECT_EQ(number(QStringLiteral("SELECT Kosten_ID FROM historie WHERE ID=851")), 801);
        // The question is asked again for the second click, so its answer is set anew.
        dialogs_.yesAnswers = {true};
        click("spPKDelete");
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kosten WHERE ID=801")), 0);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kostenpos WHERE Kosten_ID=801")), 0);
        // The rows that pointed at the estimate stay and only lose the link. Device 502 pointed at
        // both the estimate and the line, so both of its columns are asked.
        EXPECT_TRUE(cell(QStringLiteral("SELECT Kosten_ID FROM historie WHERE ID=851")).isNull());
        EXPECT_TRUE(cell(QStringLiteral("SELECT Kosten_ID FROM projekteinzel WHERE ID=502")).isNull());
        EXPECT_TRUE(cell(QStringLiteral("SELECT KostenPos_ID FROM projekteinzel WHERE ID=502")).isNull());
        EXPECT_TRUE(cell(QStringLiteral("SELECT KostenPos_ID FROM projekteinzel WHERE ID=503")).isNull());
        EXPECT_EQ(rows("qPKost", "Bezeichnung"), QStringList{"KV alt"});
    }
};

}  // namespace

TEST_F(CostEstimatesWindow, OpensTheEstimatesOfTheProjectWithItsCombos) {
    openNetzteil();
    // The order is not that of the IDs: 802 comes before 801. Estimate 803 has the same name as
    // 801 but belongs to project 105 and must not appear.
    EXPECT_EQ(rows("qPKost", "Bezeichnung"), (QStringList{"KV alt", "KV Netzteil"}));
    EXPECT_TRUE(items("cboH1Kost").contains(QStringLiteral("KV Netzteil")));
    EXPECT_TRUE(items("cboH1Kost").contains(QStringLiteral("KV alt")));
    // The position combo of the estimate lines and that of the history offer the same entries, as
    // both name the positions of this project.
    EXPECT_EQ(items("cboPKPPos"), items("cboH1Pos"));
    EXPECT_GT(items("cboPKPPos").size(), 1);
    // the status shows through its button, the lines follow the estimate
    locate("qPKost", 802);
    // Status 3 is stored as a number; the field shows its word and the matching button is down.
    EXPECT_EQ(field(kost(), "Status")->DisplayText(), QStringLiteral("geliefert"));
    EXPECT_TRUE(control<TSpeedButton>("spPKSGeliefert")->Down());
    // Estimate 802 has no lines, so a list that did not follow the estimate would still show those
    // of another one.
    EXPECT_EQ(rows("qPKostPos", "Nr"), QStringList{});
    locate("qPKost", 801);
    EXPECT_EQ(rows("qPKostPos", "Bezeichnung"), (QStringList{"Modul", "Arbeit"}));
    // The line stores only the ID 711. Its field shows the very text the combo has for that ID, so
    // grid and combo name a position alike.
    EXPECT_EQ(field(lines(), "ProjektPos_ID")->DisplayText(), control<QComboBox>("cboPKPPos")->itemText(
                                                                  control<QComboBox>("cboPKPPos")->findData(711)));
    // a reopen keeps the current estimate
    CallHandler(frm_, QStringLiteral("DoOpenKosten"), nullptr);
    // 801 is the second row; a reopen that simply went to the top would land on 802.
    EXPECT_EQ(field(kost(), "ID")->AsLargeInt(), 801);
    // the device tab lists the device's own
    openDevice();
    // Only the estimate of device 106 shows; those of project 101, opened before, are not carried
    // over.
    EXPECT_EQ(rows("qPGKost", "Bezeichnung"), QStringList{"KV Gerät"});
    EXPECT_EQ(rows("qPGKostPos", "Bezeichnung"), QStringList{"Sonde"});
}

// Follows one insert through a refusal and a correction, then checks the two cases that must pass:
// a record keeping its own name, and a name that is taken only in another project. The name has to
// be unique per project, not in the whole table.
TEST_F(CostEstimatesWindow, NameCheckAndNewEstimateDefaults) {
    // The clock stands still at 10 May 2026 from before the window opens, so the offer date of a
    // new estimate can be compared with a fixed day.
    test::FakeClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
    openNetzteil();
    // a second "KV Netzteil" in the same project is refused, the edit stays
    click("spPKNew");
    type("DBEdit37", QStringLiteral("KV Netzteil"));
    click("spPKSave");
    // An empty list has no last(), so the test ends here if no message came.
    ASSERT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_EQ(dialogs_.messages.last(), QStringLiteral("Bezeichnung existiert bereits. Gleiche Bezeichnungen sind nicht erlaubt."));
    EXPECT_EQ(dialogs_.captions.last(), QStringLiteral("Kostenvoranschlag"));
    EXPECT_EQ(kost()->State(), TDataSetState::Insert);
    EXPECT_FALSE(control<TTabSheet>("tabPKPos")->TabVisible()) << "no lines before the estimate is stored";
    // The refused record is still in insert, so the name is corrected in place instead of starting
    // a new estimate.
    type("DBEdit37", QStringLiteral("KV neu"));
    click("spPKSave");
    EXPECT_EQ(kost()->State(), TDataSetState::Browse);
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM kosten WHERE Bezeichnung='KV neu'")), 0);
    // Status 0, the project and the offer date were never typed in; they are filled in for the new
    // record.
    EXPECT_EQ(number(QStringLiteral("SELECT Projekt_ID FROM kosten WHERE Bezeichnung='KV neu'")), 101);
    EXPECT_EQ(cell(QStringLiteral("SELECT DAngebot FROM kosten WHERE Bezeichnung='KV neu'")).toDate(), QDate(2026, 5, 10));
    EXPECT_TRUE(control<TTabSheet>("tabPKPos")->TabVisible());
    // renaming an estimate to its own name passes
    locate("qPKost", 801);
    kost()->Edit();
    // The name is set to what it already is, so the check has to leave the record's own row out of
    // its search. The order number in the next line changes for real and proves that the save went
    // through.
    field(kost(), "Bezeichnung")->SetAsString(QStringLiteral("KV Netzteil"));
    field(kost(), "Auftrag")->SetAsString(QStringLiteral("A-1"));
    click("spPKSave");
    EXPECT_EQ(kost()->State(), TDataSetState::Browse);
    EXPECT_EQ(cell(QStringLiteral("SELECT Auftrag FROM kosten WHERE ID=801")).toString(), QStringLiteral("A-1"));
    // the same name in another project is stored
    openProject("Verstärker");
    click("spPKNew");
    type("DBEdit37", QStringLiteral("KV alt"));
    click("spPKSave");
    // One in project 101 from the seed (802) and the new one in project 105.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kosten WHERE Bezeichnung='KV alt'")), 2);
}

// Follows the total from the line's fields to the estimate. With the estimate in browse the new
// total is stored at once; with the estimate in edit it only goes into the field and waits for the
// user's own save.
TEST_F(CostEstimatesWindow, LinesKeepTheEstimateTotal) {
    openNetzteil();
    locate("qPKost", 801);
    showTab("pgPKost", "tabPKPos");
    // a new line: the next number, quantity 1, no sum yet
    click("spPKPNew");
    ASSERT_EQ(lines()->State(), TDataSetState::Insert);
    // The seeded lines have the numbers 1 and 2.
    EXPECT_EQ(field(lines(), "Nr")->AsInteger(), 3);
    EXPECT_EQ(field(lines(), "Menge")->AsFloat(), 1.0);
    EXPECT_TRUE(field(lines(), "VPSum")->IsNull());
    type("DBEdit38", QStringLiteral("Kabel"));
    type("dbedPKostPosMenge", QStringLiteral("2"));
    type("dbedPKostPosVPreis", QStringLiteral("10"));
    type("dbedPKostPosRabatt", QStringLiteral("25"));
    control<QWidget>("DBEdit38")->setFocus();  // the edit hands its text to the field on leaving
    // 2 x 10 = 20, less 25 % = 15. The sum is there before the line is saved.
    EXPECT_DOUBLE_EQ(field(lines(), "VPSum")->AsFloat(), 15.0);
    click("spPKPSave");
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT VPSum FROM kostenpos WHERE Bezeichnung='Kabel'")), 15.0);
    // (15 + 20 + 15) less 10 %, posted at once while the estimate was in browse
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT GPreis FROM kosten WHERE ID=801")), 45.0);
    EXPECT_EQ(kost()->State(), TDataSetState::Browse);
    // an estimate in edit gets the total but stays in edit
    kost()->Edit();
    // Any change would do; the pending text makes it plain that the estimate holds work the user
    // has not saved yet.
    field(kost(), "Auftrag")->SetAsString(QStringLiteral("A-2"));
    locate("qPKostPos", 812);
    lines()->Edit();
    field(lines(), "VPreis")->SetAsFloat(20);
    lines()->Post();
    EXPECT_EQ(kost()->State(), TDataSetState::Edit);
    // 70 less the estimate's 10 % is 63. The field has it already, while the database keeps the 45
    // of the earlier save because the estimate was not posted.
    EXPECT_DOUBLE_EQ(field(kost(), "GPreis")->AsFloat(), 63.0);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT GPreis FROM kosten WHERE ID=801")), 45.0);
    // the discount recomputes without posting
    field(kost(), "Rabatt")->SetAsFloat(0);
    // With the discount at 0 the full 70 remains.
    EXPECT_DOUBLE_EQ(field(kost(), "GPreis")->AsFloat(), 70.0);
    // Brings the estimate back to browse, so the totals of the following deletes are stored at
    // once again.
    kost()->Post();
    // an empty name is refused with the message; the name edit gets the focus
    click("spPKPNew");
    click("spPKPSave");
    EXPECT_EQ(dialogs_.messages.last(), QStringLiteral("Bitte Bezeichnung eingeben!"));
    EXPECT_EQ(lines()->State(), TDataSetState::Insert);
    EXPECT_EQ(control<TPageControl>("pgPKost")->ActivePage()->objectName(), QStringLiteral("tabPKPos"));
    // The refused line is still in insert and has to be given up before another line can be chosen
    // for the delete.
    lines()->Cancel();
    // a deleted line is unlinked from the single devices; deleting every line leaves 0
    locate("qPKostPos", 811);
    click("spPKPDelete");
    EXPECT_TRUE(cell(QStringLiteral("SELECT KostenPos_ID FROM projekteinzel WHERE ID=503")).isNull());
    // Only the link to the line is cleared; the device keeps its link to the estimate, which still
    // exists.
    EXPECT_EQ(number(QStringLiteral("SELECT Kosten_ID FROM projekteinzel WHERE ID=502")), 801);
    while (!lines()->IsEmpty()) click("spPKPDelete");
    // Without lines the total is a stored 0, not the sum left from the last line.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT GPreis FROM kosten WHERE ID=801")), 0.0);
    // numbers are not reused
    click("spPKPNew");
    // The number follows from the lines present: after 1 and 2 it was 3, and with none left it
    // starts at 1.
    EXPECT_EQ(field(lines(), "Nr")->AsInteger(), 1) << "the first line of an estimate without lines";
}

// Runs on the database the fixture uses when no server is chosen; the same cases follow on the
// servers.
TEST_F(CostEstimatesWindow, DeletingAnEstimateUnlinksItsLinesAndHistory) {
    openNetzteil();
    deleteCases();
}

// On a server with foreign keys a link still pointing at 801 or 811 could make it refuse the
// delete, so the history and the devices have to be unlinked before the rows go.
TEST_F(CostEstimatesWindow, DeleteOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    openNetzteil();
    deleteCases();
}

// Same cases and same order of calls as on the other server: useServer() comes first because
// openNetzteil() starts the program and seeds right away.
TEST_F(CostEstimatesWindow, DeleteOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mysql");
    useServer(server);
    openNetzteil();
    deleteCases();
}

// The trigger refuses the last word of the delete, the removal of the estimate itself. Everything
// belonging to it must then be as before: the estimate, its two lines, the link of the history row
// and that of the single device. The user's open history edit is separate from this and must not
// be lost with the rollback.
TEST_F(CostEstimatesWindow, AFailingDeleteChangesNothingButKeepsTheHistoryEdit) {
    openNetzteil();
    exec("CREATE TRIGGER kosten_keep BEFORE DELETE ON kosten BEGIN SELECT RAISE(ABORT, 'kept'); END");
    // the history list as its tab shows it (opened here: its routine is the history tab's)
    auto* hist = dynamic_cast<TZQuery*>(dataset("qHist1"));
    ASSERT_NE(hist, nullptr);
    hist->SQL().SetText(QStringLiteral("SELECT * FROM historie WHERE Projekt_ID=101"));
    hist->Open();
    ASSERT_TRUE(hist->Locate(QStringLiteral("ID"), 851));
    // The edit is left unposted when the delete is clicked. Its text can therefore only be in the
    // database afterwards if the delete posted it, outside the changes that were taken back.
    hist->Edit();
    hist->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Angebot angenommen"));
    locate("qPKost", 801);
    dialogs_.yesAnswers = {true};
    click("spPKDelete");
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kosten WHERE ID=801")), 1);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kostenpos WHERE Kosten_ID=801")), 2);
    // The row's new text is stored, yet its link to the estimate is back: two changes to one row
    // with different fates.
    EXPECT_EQ(number(QStringLiteral("SELECT Kosten_ID FROM historie WHERE ID=851")), 801);
    EXPECT_EQ(number(QStringLiteral("SELECT KostenPos_ID FROM projekteinzel WHERE ID=503")), 811);
    EXPECT_EQ(cell(QStringLiteral("SELECT Bezeichnung FROM historie WHERE ID=851")).toString(),
              QStringLiteral("Angebot angenommen"));
    // The trigger's own text has to reach the log, so the cause of the failed delete can be found
    // there.
    EXPECT_TRUE(logLines().join('\n').contains(QLatin1String("kept")));
}

// The single devices are a list of their own on another page. A line delete changes their rows in
// the database, so an open list has to be read again and must stay on the row it was on.
TEST_F(CostEstimatesWindow, DeviceLineDeleteRefreshesTheSingleDevices) {
    start();
    seed();
    openDevice();
    // the single-device list as its page shows it (opened here: its routine is that page's)
    auto* einzel = dynamic_cast<TZQuery*>(dataset("qPEinzel"));
    ASSERT_NE(einzel, nullptr);
    einzel->SQL().SetText(QStringLiteral("SELECT * FROM projekteinzel ORDER BY ID"));
    einzel->Open();
    ASSERT_TRUE(einzel->Locate(QStringLiteral("ID"), 504));
    showTab("pgPGKost", "tabPGKPos");
    settle();
    dialogs_.yesAnswers = {true};
    click("spPGKPDelete");
    EXPECT_TRUE(cell(QStringLiteral("SELECT KostenPos_ID FROM projekteinzel WHERE ID=504")).isNull());
    EXPECT_EQ(einzel->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 504);
    // Asked from the open dataset, not the database: the old 841 would still stand here if the
    // list had not been read again.
    EXPECT_TRUE(einzel->FieldByName(QStringLiteral("KostenPos_ID"))->IsNull());
    // 841 was the only line of 804, so the total falls from 5 to 0 on the device page as well.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT GPreis FROM kosten WHERE ID=804")), 0.0);
}

TEST_F(CostEstimatesWindow, VariantsAreReadAgainOnlyForAnotherPart) {
    openNetzteil();
    locate("qPKost", 801);
    // Gives 812 the same part as 811, so a step between the two lines does not change the part.
    exec("UPDATE kostenpos SET Bauteil_ID=401 WHERE ID=812");
    // The part was set by plain SQL; the reopen brings it into the line dataset.
    CallHandler(frm_, QStringLiteral("DoOpenKosten"), nullptr);
    locate("qPKostPos", 811);
    int reads = 0;
    // The read of the variants is recognised by this piece of its SQL text. Whoever rewords that
    // query has to change the text here too, or the count says nothing.
    const int id = DB().AddStatementListener([&reads](const QString& sql, StatementKind) {
        if (sql.contains(QLatin1String("l.Bauteil_ID = "), Qt::CaseInsensitive)) ++reads;
    });
    locate("qPKostPos", 812);
    // Two changes of the line, 811 to 812 and back, both with part 401: the variants already read
    // serve for both.
    locate("qPKostPos", 811);
    DB().RemoveStatementListener(id);
    EXPECT_EQ(reads, 0);
}

TEST_F(CostEstimatesWindow, OrderButtonsOfTheLinesOrderTheirPart) {
    // Numbers typed or shown during this test use the point whatever the machine's locale says.
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    openNetzteil();
    locate("qPKost", 801);
    showTab("pgPKost", "tabPKPos");
    locate("qPKostPos", 811);
    // The button is switched by the current line; queued events have to run before its state is
    // asked.
    QCoreApplication::processEvents();
    auto* order = control<QAbstractButton>("btnBestellBauteil5");
    ASSERT_NE(order, nullptr);
    // isVisibleTo() asks whether the button would show whenever the form does, so a hidden tab or
    // parent in between counts as hidden.
    EXPECT_TRUE(order->isVisibleTo(frm_));
    ASSERT_TRUE(order->isEnabled());
    click("btnBestellBauteil5");
    TDataSet* orders = dataset("qBestell");
    ASSERT_EQ(orders->State(), TDataSetState::Insert);
    EXPECT_EQ(orders->FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt(), 401);
    EXPECT_EQ(orders->FieldByName(QStringLiteral("Projekt_ID"))->AsLargeInt(), 101);
    // The order is given up again, so the second button below starts from a list in browse and not
    // from this pending insert.
    orders->Cancel();
    // a line without part leaves the button off
    locate("qPKostPos", 812);
    EXPECT_FALSE(order->isEnabled());
    // the device's lines have their own button
    exec("UPDATE kostenpos SET Bauteil_ID=401 WHERE ID=841");
    openDevice();
    showTab("pgPGKost", "tabPGKPos");
    QCoreApplication::processEvents();
    ASSERT_TRUE(control<QAbstractButton>("btnBestellBauteil7")->isEnabled());
    click("btnBestellBauteil7");
    ASSERT_EQ(orders->State(), TDataSetState::Insert);
    // The project of the order is the device 106, not project 101 that the other page still shows.
    EXPECT_EQ(orders->FieldByName(QStringLiteral("Projekt_ID"))->AsLargeInt(), 106);
    orders->Cancel();
}

// Two things share the status here: the buttons that set it and the rule on what may be deleted.
// At level 1 the estimate's status decides for its lines too, so both delete buttons are watched.
TEST_F(CostEstimatesWindow, StatusButtonsWriteTheStatusAndTheDeleteProtectionHidesDelete) {
    openNetzteil();
    locate("qPKost", 801);
    click("spPKSBestellt");
    EXPECT_EQ(kost()->State(), TDataSetState::Edit) << "a status is set, not posted";
    click("spPKSave");
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM kosten WHERE ID=801")), 5);
    EXPECT_EQ(field(kost(), "Status")->DisplayText(), QStringLiteral("bestellt"));
    showTab("pgPKost", "tabPKPos");
    locate("qPKostPos", 812);
    click("spPKPTest");
    click("spPKPSave");
    // On a line spPKPTest stands for 5, the number spPKSBestellt writes on an estimate: estimates
    // and lines have separate lists of statuses.
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM kostenpos WHERE ID=812")), 5);
    // at protection level 1 only estimates in "Angebot" and their lines can go
    const int level = DeleteProtectionLevel();
    // The level is global to the program; the value found before is put back at the end for the
    // tests that follow.
    SetDeleteProtectionLevel(1);
    // Changing the level does not touch the record, so the handler that judges the buttons is
    // called by hand.
    CallHandler(frm_, QStringLiteral("dsPKostDataChange"), nullptr);
    // (a hidden sheet hides its buttons too: the buttons' own state is asked)
    EXPECT_TRUE(control<QWidget>("spPKDelete")->isHidden());
    EXPECT_TRUE(control<QWidget>("spPKPDelete")->isHidden());
    locate("qPKost", 802);
    locate("qPKost", 801);
    exec("UPDATE kosten SET Status=0 WHERE ID=801");
    // The status went back to 0 by plain SQL; without the refresh the handler would still judge by
    // the 5 in the dataset.
    kost()->Refresh();
    CallHandler(frm_, QStringLiteral("dsPKostDataChange"), nullptr);
    EXPECT_EQ(field(kost(), "Status")->AsInteger(), 0);
    EXPECT_FALSE(control<QWidget>("spPKPDelete")->isHidden());
    SetDeleteProtectionLevel(0);
    locate("qPKost", 802);
    // At level 0 the status no longer matters: 802 has status 3 and can be deleted.
    EXPECT_FALSE(control<QWidget>("spPKDelete")->isHidden());
    SetDeleteProtectionLevel(level);
}

namespace {

// The editor a grid picks for a column of the current row (nullptr: its own).
QWidget* editorFor(TDBGrid* grid, TDataSet* q, const char* field) {
    // Calls the same hook the delegate holds for the grid, without opening an editor on screen.
    // The result is nullptr when the grid has another delegate, when no hook is set, or when the
    // hook leaves the editor unset, so a test that expects an editor should first see one.
    auto* d = dynamic_cast<GridEditorDelegate*>(grid->itemDelegate());
    if (!d || !d->OnSelectEditor) return nullptr;
    QWidget* editor = nullptr;
    d->OnSelectEditor(grid, q->FieldByName(QLatin1String(field)), editor);
    return editor;
}

}  // namespace

// Asks the grids' hooks directly for the editor of a column and the colour of a cell, first with
// editing allowed and then in read-only mode.
TEST_F(CostEstimatesWindow, GridEditorsAndColours) {
    test::FakeClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
    openNetzteil();
    locate("qPKost", 801);
    auto* grid = control<TDBGrid>("grdPKostUeb");
    ASSERT_NE(grid, nullptr);
    QWidget* adr = editorFor(grid, kost(), "Adr_ID");
    ASSERT_NE(adr, nullptr);
    // The tags tell the two editors apart: -1 for the address column, -2 for the contact column.
    EXPECT_EQ(Tag(adr), -1);
    QWidget* contact = editorFor(grid, kost(), "AdrK_ID");
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(Tag(contact), -2);
    // the kind of a line: the three kinds, no empty entry; choosing one stores it
    showTab("pgPKost", "tabPKPos");
    auto* lineGrid = control<TDBGrid>("grdPKostDet");
    auto* art = qobject_cast<QComboBox*>(editorFor(lineGrid, lines(), "Art"));
    ASSERT_NE(art, nullptr);
    QStringList kinds;
    for (int i = 0; i < art->count(); ++i) kinds << art->itemText(i);
    // The list is compared whole, so an additional empty entry would fail here.
    EXPECT_EQ(kinds, (QStringList{"Bauteil", "Arbeitszeit", "Kleinmaterial"}));
    EXPECT_NE(editorFor(lineGrid, lines(), "Bauteil_ID"), nullptr);
    // The same columns that had an editor above must now have none. The flag is shared program
    // state and is set back before the test goes on.
    MainState().ReadOnlyMode = true;
    EXPECT_EQ(editorFor(grid, kost(), "Adr_ID"), nullptr);
    EXPECT_EQ(editorFor(lineGrid, lines(), "Art"), nullptr);
    MainState().ReadOnlyMode = false;
    // the status and deadline colours of the estimate grid
    exec("UPDATE kosten SET DGueltig='2026-05-11', Status=7 WHERE ID=801");
    // Status and date were written past the dataset and have to be read before the colours are
    // asked.
    kost()->Refresh();
    locate("qPKost", 801);
    ASSERT_TRUE(grid->OnPageColor);
    // Taken after the refresh and the locate, as the colour hook wants the row number of 801 as it
    // is now.
    const int row = kost()->CurrentRow();
    // The offer is valid until 11 May and the clock stands at 10 May, so the deadline is one day
    // away and the cell is coloured.
    EXPECT_EQ(grid->OnPageColor(*grid, field(kost(), "DGueltig"), row), std::optional<TColor>(0x00A0FFFF));
    EXPECT_EQ(grid->OnPageColor(*grid, field(kost(), "Status"), row), std::optional<TColor>(clBtnFace));
    // Status 7 has no word of its own, so the number itself is shown.
    EXPECT_EQ(field(kost(), "Status")->DisplayText(), QStringLiteral("7"));
    // No delivery date is set on 801, and a cell without a colour of its own gives nullopt.
    EXPECT_EQ(grid->OnPageColor(*grid, field(kost(), "DLief"), row), std::nullopt);
}

// The project and device lists, the estimates, their lines, the part's supplier offers and
// the boxes page's stock rows of the variant under the titles the user reads: keys, links and the common columns out of sight, the
// supplier and the variant by name.
TEST_F(CostEstimatesWindow, GridsShowTheirColumnsUnderTheirTitles) {
    openNetzteil();
    exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (31, 'Muster', 1)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge, DivMenge) "
          "VALUES (901, 401, 201, 31, 'M-100', 10, 0.5, 100, 1)",
          "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (41, 'Kiste A', 0)",
          "UPDATE bauteilkiste SET Kiste_ID=41, LagerNr='A3' WHERE ID=601"});
    // Reads the titles from the grid's model. A missing grid or one without a model gives an empty
    // list, which the loop below rejects before it compares; otherwise every hidden title would
    // count as properly absent.
    auto headers = [this](const char* grid) {
        QStringList out;
        auto* g = control<TDBGrid>(grid);
        if (!g || !g->model()) return out;
        for (int c = 0; c < g->model()->columnCount(); ++c) out << g->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    };
    auto showLines = [this] {
        locate("qPKost", 801);
        showTab("pgPKost", "tabPKPos");
        settle();
    };
    auto showPositions = [this] {
        showTab("pgProjekt", "tabPPos");
        settle();
    };
    // The order matters: the variants follow the current part and the offers are shown for both,
    // so the part is located before its variant and the tab is opened last.
    auto showOffers = [this] {
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        showTab("pgMain", "tabBauteil");
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), qlonglong(ProjektFixture::Bauteil)));
        ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), qlonglong(ProjektFixture::Variante)));
        showTab("pgBauteil", "tabBLief");
        settle();
    };
    // a line's part that no order line names shows by its name all the same
    // (not the current part of the parts list: the project's part combo names it)
    {
        // Has to run before showOffers(), which makes this very part the current one in the parts
        // list. The name could then come from there, and the check would no longer prove that it
        // is found without it.
        TDataSet* parts = dataset("qBauteil");
        ASSERT_FALSE(parts && parts->Active() && !parts->IsEmpty() &&
                     parts->FieldByName(QStringLiteral("ID"))->AsLargeInt() == ProjektFixture::Bauteil);
        showLines();
        auto* grid = control<TDBGrid>("grdPKostDet");
        const int part = int(headers("grdPKostDet").indexOf(QStringLiteral("Bauteil")));
        ASSERT_GE(part, 0);
        locate("qPKostPos", 811);
        // RecNo() counts from 1, the rows of the model from 0.
        const int row = dataset("qPKostPos")->RecNo() - 1;
        EXPECT_EQ(grid->model()->index(row, part).data().toString(), QStringLiteral("Verstärker-Modul"));
    }
    auto showBoxes = [this] {
        showTab("pgMain", "tabKiste");
        TDataSet* boxes = dataset("qKiste");
        ASSERT_NE(boxes, nullptr);
        // Box 41 was inserted after the program started, so a list already open does not know it
        // and is read again.
        if (boxes->Active()) boxes->Refresh();
        else wiring_->OpenDataset(QStringLiteral("qKiste"));
        ASSERT_TRUE(boxes->Locate(QStringLiteral("ID"), qlonglong(41)));
        settle();
        ASSERT_TRUE(dataset("qLagerKKiste")->Active());
    };
    // show brings up the page that fills the grid; it is empty where openNetzteil() has already
    // done so. A title that is in neither list is not checked, so a new column passes until it is
    // entered in one of them.
    struct Case {
        const char* grid;
        std::function<void()> show;
        std::vector<const char*> shown, hidden;
    };
    // The hidden lists name raw fields as well as titles such as "Bauteil ID", so a link column is
    // caught under either name. What is hidden depends on the grid: "Bauteil" is wanted among the
    // lines but not among the offers, which belong to one part anyway.
    const Case cases[] = {
        {"grdProjekt", [] {}, {"ID", "Bezeichnung", "Version", "Bauteil", "Variante", "Kiste", "Adresse"},
         {"IDGUID", "IDGUIDT", "Geloescht", "ID_ID", "ID_ID_Version", "ProjektVersion_ID", "Foto_ID", "TecData"}},
        {"grdPGeraet", [] {}, {"ID", "Bezeichnung", "Version", "Bauteil", "Variante", "Kiste", "Adresse"},
         {"IDGUID", "IDGUIDT", "Geloescht", "ID_ID", "ID_ID_Version", "ProjektVersion_ID", "Foto_ID", "TecData"}},
        {"grdPKostUeb", [] {}, {"ID", "Bezeichnung", "Adresse", "Kontakt", "Status", "G-Preis", "Auftrag-Nr", "Angebot"},
         {"IDGUID", "IDGUIDT", "Geloescht", "Projekt_ID", "Foto_ID", "Handbuch", "Adr_ID", "AdrK_ID"}},
        {"grdPKostDet", showLines, {"ID", "Nr", "Bezeichnung", "Bauteil", "BauteilVariante", "Menge", "VPreis", "VPSum"},
         {"IDGUID", "IDGUIDT", "Geloescht", "Projekt_ID", "Kosten_ID", "ProjektPos_ID", "ProjektPos", "Foto_ID",
          "Bauteil_ID", "BauteilVariante_ID", "Handbuch", "Info", "Art", "LZNummer", "LArtikelNr2"}},
        {"grdPPos", showPositions,
         {"Bezeichnung", "Status", "Bauteil", "Variante", "Symbol", "Wert", "Gehäuse", "Menge"},
         {"ID", "ID_ID", "Projekt_Pos_ID", "ID_ID_Version", "Version", "Projekt", "IDGUID", "IDGUIDT", "Geloescht",
          "Gelöscht", "Foto_ID", "Bauteil ID", "Variante ID", "Bauteil_ID", "BauteilVariante_ID", "Druck"}},
        {"grdBLief", showOffers, {"Adresse", "Variante", "Bestell-Nr", "Einzelpreis", "Ab Menge", "VPE", "Stückelung", "Bemerkung"},
         {"ID", "IDGUID", "IDGUIDT", "Bauteil", "Bauteil_ID", "Adr_ID", "Adresse ID", "BauteilVariante_ID", "Variante ID",
          "Foto_ID", "AendDatum", "WDatum", "Webabfrage Datum", "ArtikelNr", "Lager ArtikelNr", "Geloescht"}},
        {"grdKKiste", showBoxes, {"Kiste", "Lagernr", "X", "Y", "Z", "Menge", "Min", "Status", "ArtikelNr", "Lagerort"},
         {"ID", "IDGUID", "IDGUIDT", "Bauteil_ID", "BauteilVariante_ID", "Kiste_ID", "KBez", "KStatus", "VArtikelNr"}},
    };
    for (const Case& c : cases) {
        c.show();
        const QStringList titles = headers(c.grid);
        // Puts the grid's name and all its titles into each failure message of this round, as the
        // lines below are the same for every grid.
        SCOPED_TRACE(std::string(c.grid) + ": " + titles.join('|').toStdString());
        ASSERT_FALSE(titles.isEmpty());
        for (const char* t : c.shown) EXPECT_TRUE(titles.contains(QString::fromUtf8(t))) << t;
        // contains() compares whole titles, so a hidden "ID" is not found inside "Variante ID";
        // each has to be listed by itself.
        for (const char* t : c.hidden) EXPECT_FALSE(titles.contains(QString::fromUtf8(t))) << t;
    }
    // the offer's supplier and variant are named in their columns
    auto* offers = control<TDBGrid>("grdBLief");
    ASSERT_NE(offers, nullptr);
    const QStringList titles = headers("grdBLief");
    // indexOf() gives -1 for a missing title; the two checks below stop the test before that could
    // be used as a column.
    const int adr = int(titles.indexOf(QStringLiteral("Adresse"))), variant = int(titles.indexOf(QStringLiteral("Variante")));
    ASSERT_GE(adr, 0);
    ASSERT_GE(variant, 0);
    EXPECT_EQ(offers->model()->index(0, adr).data().toString(), QStringLiteral("Muster"));
    // Only the beginning is fixed, since more text may follow the variant's name in this column.
    EXPECT_TRUE(offers->model()->index(0, variant).data().toString().startsWith(QStringLiteral("Standard")))
        << offers->model()->index(0, variant).data().toString().toStdString();
}
