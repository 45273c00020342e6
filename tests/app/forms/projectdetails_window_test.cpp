// The detail panels of the project page's lists, the extras history and the orders page in the
// window the program shows: the memos of positions, versions, cost estimates and their lines,
// history entries and single devices typed with line breaks and stored; the single devices'
// record bar; the jump buttons beside a position's and an order line's part, variant, project
// and supplier landing on their record.
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTest>
#include <QComboBox>
#include <QTreeView>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "projectpage_fixture.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

// Drives the project, extras and orders pages of the main window through its own controls and
// checks the result in the tables or in the current record of a data set. Each test opens the
// projects first and then seeds, because seeding refreshes lists that are already open. From there
// a test shows a page, moves the list to a seeded row by its ID and clicks the button under test.
// The IDs in the case tables and queries are those of the seeded rows, so both have to change
// together.
class ProjectDetailsWindow : public test::ProjectPageTest {
protected:
    // The rows hang on project 101, device 106, part 401 and variant 201, which are not inserted
    // here and must already exist. History row 852 has no project and serves the extras page.
    // Order 901 carries a part, a variant, a project and two different suppliers, so every jump
    // button of the orders page has a target.
    void seed() {
        exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (3, 'Muster', 1, 0)",
              "INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (4, 'Zweiter', 1, 0)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, Bauteil_ID, BauteilVariante_ID) "
              "VALUES (711, 101, 'T1', 'T1', 401, 201)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID) "
              "VALUES (721, 106, 'S1', 401, 201)",
              "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Status) VALUES (302, 101, 'Rev B', 0)",
              "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Status) VALUES (305, 106, 'Gerät A', 0)",
              "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (801, 101, 'KV Netzteil', 0)",
              "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (804, 106, 'KV Gerät', 0)",
              "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Status, Menge) "
              "VALUES (811, 101, 801, 1, 'Modul', 0, 1)",
              "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Status, Menge) "
              "VALUES (841, 106, 804, 1, 'Sonde', 0, 1)",
              "INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum, Status) VALUES (851, 101, 'Brummt', '2026-01-05', 0)",
              "INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum, Status) VALUES (852, NULL, 'Allgemein', '2026-01-06', 0)",
              "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung) VALUES (502, 101, 'U1')",
              "INSERT INTO bestellen (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Lief1_Adr_ID, Lief2_Adr_ID, "
              "Bezeichnung, Status) VALUES (901, 101, 401, 201, 3, 4, 'Modul offen', 0)"});
        // the part and address lists opened before the rows came
        for (const char* list : {"qBauteil", "qAdr"})
            if (TDataSet* d = dataset(list); d && d->Active()) d->Refresh();
    }
    // The project "Netzteil" or the device "Messgerät" shown, then the sheets of the path.
    void show(bool device, std::initializer_list<std::pair<const char*, const char*>> path) {
        // The record is chosen before the sheets of the path are shown, so they come up with that
        // project or device current.
        showTab("pgMain", "tabProjekt");
        if (device) {
            showTab("pgProjMain", "tabPGeraet");
            clickNode("tvPGeraet", QStringLiteral("Messgerät"));
        } else {
            showTab("pgProjMain", "tabPProjekt");
            clickNode("tvProjekt", QStringLiteral("Netzteil"));
        }
        // Pairs are applied from the outside in, and an empty path stays on the tree's page. A
        // path may also leave that page again: the single devices start with pgProjMain and so
        // replace the sheet set above.
        for (const auto& [pc, sheet] : path) showTab(pc, sheet);
        settle();
    }
};

// Each case shows its sheet, types two lines into the memo of one seeded row, saves and reads the
// column back. The seeded rows leave these columns unset, since the comparison expects the typed
// text and nothing else. Row 851 is used twice, but for two different columns.
TEST_F(ProjectDetailsWindow, MemosStoreTheirLineBreaks) {
    openProjects();
    seed();
    struct Case {
        const char* memo;
        bool device;
        std::vector<std::pair<const char*, const char*>> path;
        const char* toggle;  // the second detail panel's toggle, when the memo is on it
        const char* list;
        qint64 id;
        const char* save;
        // Query for the one column the memo edits, so the check sees what reached the table and
        // not what the control still shows.
        const char* stored;
    } cases[] = {
        {"DBMemoProjektPos", false, {{"pgProjekt", "tabPPos"}}, "spPPosDet", "qPPos", 711, "spPSave1",
         "SELECT Bemerkung FROM projektpos WHERE ID=711"},
        {"DBMemoProjektGPos", true, {{"pgGeraet", "tabPGPos"}}, "spPGPosDet", "qPGPos", 721, "spPGSave1",
         "SELECT Bemerkung FROM projektpos WHERE ID=721"},
        {"DBMemoProjektVers", false, {{"pgProjekt", "tabPVersion"}}, nullptr, "qPVers", 302, "spPVSave",
         "SELECT Beschreibung FROM projektversion WHERE ID=302"},
        {"DBMemoProjektGVers", true, {{"pgGeraet", "tabPGVersion"}}, nullptr, "qPGVers", 305, "spPGVSave",
         "SELECT Beschreibung FROM projektversion WHERE ID=305"},
        {"DBMemoProjektK", false, {{"pgProjekt", "tabPKost"}, {"pgPKost", "tabPKUeb"}}, nullptr, "qPKost", 801,
         "spPKSave", "SELECT Beschreibung FROM kosten WHERE ID=801"},
        {"DBMemoProjektKPos", false, {{"pgProjekt", "tabPKost"}, {"pgPKost", "tabPKPos"}}, nullptr, "qPKostPos", 811,
         "spPKPSave", "SELECT Beschreibung FROM kostenpos WHERE ID=811"},
        {"DBMemoProjektGK", true, {{"pgGeraet", "tabPGKost"}, {"pgPGKost", "tabPGKUeb"}}, nullptr, "qPGKost", 804,
         "spPGKSave", "SELECT Beschreibung FROM kosten WHERE ID=804"},
        {"DBMemoProjektGKPos", true, {{"pgGeraet", "tabPGKost"}, {"pgPGKost", "tabPGKPos"}}, nullptr, "qPGKostPos",
         841, "spPGKPSave", "SELECT Beschreibung FROM kostenpos WHERE ID=841"},
        {"DBMemoHist1K", false, {{"pgProjekt", "tabPHistorie"}}, "spHist1Det", "qHist1", 851, "spHSave1",
         "SELECT KundeBes FROM historie WHERE ID=851"},
        {"DBMemoHist1R", false, {{"pgProjekt", "tabPHistorie"}}, "spHist1Det", "qHist1", 851, "spHSave1",
         "SELECT RepBes FROM historie WHERE ID=851"},
        {"DBMemoPEinzel", false, {{"pgProjMain", "tabPEinzelgeraet"}, {"pgProjektEinzel", "tabPEUebers"}},
         "spPEinzelDet", "qPEinzel", 502, "spPESave", "SELECT Bemerkung FROM projekteinzel WHERE ID=502"},
    };
    // Shared by the case table and the extras history; it expects the right sheet to be shown
    // already. A failing ASSERT leaves only this lambda, so the loop goes on with the next case.
    auto typeLines = [this](const Case& c) {
        if (c.toggle) {
            auto* t = control<QAbstractButton>(c.toggle);
            ASSERT_NE(t, nullptr);
            // The toggle keeps its state between cases. The second memo of row 851 finds
            // spHist1Det already down, and another click would close the panel again.
            if (!t->isChecked()) click(c.toggle);
        }
        TDataSet* list = dataset(c.list);
        ASSERT_TRUE(list && list->Active()) << c.list;
        ASSERT_TRUE(list->Locate(QStringLiteral("ID"), qlonglong(c.id)));
        settle();
        auto* memo = control<QPlainTextEdit>(c.memo);
        ASSERT_NE(memo, nullptr);
        // isVisibleTo looks at the sheets and panels between the memo and the form, so a closed
        // detail panel or a wrong sheet fails here.
        EXPECT_TRUE(memo->isVisibleTo(frm_));
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("Zeile eins"));
        // Return goes in as a real key press, so the memo itself has to turn it into a line break;
        // the stored text is expected to hold a single \n there.
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("Zeile zwei"));
        click(c.save);
        EXPECT_EQ(value(QString::fromLatin1(c.stored)).toString(), QStringLiteral("Zeile eins\nZeile zwei"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memo);
        // show() takes an initializer_list, which the vector in the case cannot be passed as. It
        // therefore gets an empty path to select the record, and the next line walks the sheets.
        show(c.device, {});
        for (const auto& [pc, sheet] : c.path) showTab(pc, sheet);
        settle();
        typeLines(c);
    }
    // the extras page's history: the customer's and the repair report
    for (const auto& [memo, field] : {std::pair{"DBMemoHistK", "KundeBes"}, std::pair{"DBMemoHistR", "RepBes"}}) {
        SCOPED_TRACE(memo);
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraHistorie");
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenHist"), nullptr));
        // typeLines reads neither the device flag nor the path, so they stay false and empty. The
        // joined query, for example "SELECT KundeBes FROM historie WHERE ID=852", lives in a
        // temporary that lasts until this call ends; a Case kept longer would hold a dangling
        // pointer.
        typeLines({memo, false, {}, "spHistDet", "qHist", 852, "spHSave",
                   (QByteArray("SELECT ") + field + " FROM historie WHERE ID=852").constData()});
    }
}

// Creates U9 beside the seeded row 502, so that after the delete the counts tell the removed
// record from one that must stay.
TEST_F(ProjectDetailsWindow, SingleDevicesRecordBarMakesSavesAndDeletes) {
    openProjects();
    seed();
    show(false, {{"pgProjMain", "tabPEinzelgeraet"}, {"pgProjektEinzel", "tabPEUebers"}});
    // the record bar is the page's bar, with the detail toggle on it
    for (const char* b : {"spPENew", "spPESave", "spPEDelete", "spPEinzelDet"})
        EXPECT_EQ(control<QWidget>(b)->parentWidget(), control<QWidget>("panTopPEinzelg1")) << b;
    EXPECT_TRUE(control<QWidget>("panTopPEinzelg1")->isVisibleTo(frm_));
    EXPECT_FALSE(control<QWidget>("panPEDet2")->isVisibleTo(frm_));
    click("spPEinzelDet");
    EXPECT_TRUE(control<QWidget>("panPEDet2")->isVisibleTo(frm_));
    click("spPENew");
    type("dbedPEinzelBez", QStringLiteral("U9"));
    // the project it belongs to, chosen as the user does
    auto* project = control<QComboBox>("cboPEProjekt");
    ASSERT_NE(project, nullptr);
    const int at = project->findText(QStringLiteral("Netzteil"));
    // findText returns -1 when the project is not in the list.
    ASSERT_GE(at, 0);
    project->setCurrentIndex(at);
    // setCurrentIndex does not emit activated, which Qt sends only for a choice made by the user.
    // Without this line, code listening for that signal would miss the selection.
    emit project->activated(at);
    settle();
    click("spPESave");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM projekteinzel WHERE Bezeichnung='U9'")).toInt(), 1);
    EXPECT_FALSE(control<QWidget>("spPESave")->isEnabled());
    // Has to be set before the delete click, because a question is answered while the click is
    // being handled.
    dialogs_.defaultYes = true;
    click("spPEDelete");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM projekteinzel WHERE Bezeichnung='U9'")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM projekteinzel WHERE ID=502")).toInt(), 1);
}

// Each case puts a source record in place, clicks one jump button and checks both the page reached
// and the current record of the target data set.
TEST_F(ProjectDetailsWindow, JumpButtonsLandOnTheirRecord) {
    openProjects();
    seed();
    struct Case {
        const char* button;
        const char* page;  // "positions", "device positions" or "orders"
        // The variant buttons are checked in qBVari although the page they lead to is tabBauteil,
        // so data set and sheet are given separately.
        const char* target;
        qint64 id;
        const char* sheet;
    } cases[] = {
        {"spGotoBauteil1", "positions", "qBauteil", 401, "tabBauteil"},
        {"spGotoBauteilLG1", "positions", "qBVari", 201, "tabBauteil"},
        {"spGotoBauteil7", "device positions", "qBauteil", 401, "tabBauteil"},
        {"spGotoBauteilLG7", "device positions", "qBVari", 201, "tabBauteil"},
        {"spGotoBauteil", "orders", "qBauteil", 401, "tabBauteil"},
        {"spGotoBauteilLG", "orders", "qBVari", 201, "tabBauteil"},
        {"spGotoProjektBestell", "orders", "qProjekt", 101, "tabProjekt"},
        {"spGotoAdrL1", "orders", "qAdr", 3, "tabAdr"},
        {"spGotoAdrL2", "orders", "qAdr", 4, "tabAdr"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const QLatin1String page(c.page);
        if (page == QLatin1String("orders")) {
            showTab("pgMain", "tabBestell");
            // Runs before the Locate, which needs order 901 to be in the list.
            ASSERT_TRUE(CallHandler(frm_, QStringLiteral("BestellNoFilter"), nullptr));
            ASSERT_TRUE(dataset("qBestell")->Locate(QStringLiteral("ID"), qlonglong(901)));
        } else {
            // "device positions" leads to Messgerät, sheet tabPGPos and row 721 in qPGPos;
            // "positions" leads to Netzteil, sheet tabPPos and row 711 in qPPos.
            const bool device = page == QLatin1String("device positions");
            show(device, {{device ? "pgGeraet" : "pgProjekt", device ? "tabPGPos" : "tabPPos"}});
            ASSERT_TRUE(dataset(device ? "qPGPos" : "qPPos")->Locate(QStringLiteral("ID"), qlonglong(device ? 721 : 711)));
        }
        settle();
        auto* b = control<QAbstractButton>(c.button);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isVisibleTo(frm_));
        EXPECT_TRUE(b->isEnabled());
        click(c.button);
        settle();
        auto* main = FindComponentAs<TPageControl>(frm_, QStringLiteral("pgMain"));
        ASSERT_TRUE(main && main->ActivePage());
        // No case starts on the sheet it expects, so a button that does nothing fails here.
        EXPECT_EQ(main->ActivePage()->objectName(), QLatin1String(c.sheet));
        TDataSet* target = dataset(c.target);
        ASSERT_TRUE(target && target->Active());
        // The two suppliers of the order have different IDs, 3 and 4, so a button that follows the
        // other supplier's column is noticed.
        EXPECT_EQ(target->FieldByName(QStringLiteral("ID"))->AsLargeInt(), c.id);
    }
}

}  // namespace
