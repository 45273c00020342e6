// Running numbers of the project page in the window the program shows: the RMA number of a
// new history entry through the RMA button and its menu item, the next one for the next
// entry, the order numbers of a project and of a device on their sub-pages, and an entry that
// has its number already.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/extlibs.h"
#include "testutil.h"
#include "projectpage_fixture.h"
#include "ui/components.h"

using namespace vorak;

namespace {

using test::ProjektFixture;

// Drives the real project page: each test clicks a number button, hides the popup it opens,
// triggers the menu item directly, then compares the dataset field and the counter rows in param.
// The menu popNrCode is shared by the history, order and cost estimate buttons, so the tests also
// check which of its items are visible or enabled.
class ServiceCodesWindow : public test::ProjectPageTest {
protected:
    // The project is located before the history tab is shown, so the entries added later belong to
    // Netzteil; settle() comes last so that callers can click at once.
    void openHistory() {
        openProjects();
        showTab("pgProjMain", "tabPProjekt");
        locate(ProjektFixture::Netzteil);
        showTab("pgProjekt", "tabPHistorie");
        settle();
    }
    // Creates, numbers and saves one entry. The ASSERT checks need a void function and leave only
    // this helper when they fail; the calling test carries on.
    void newEntryWithNumber(const QString& name) {
        click("spHNew1");
        type("DBEdit53", name);
        click("spGetRMACode");
        auto* menu = control<QMenu>("popNrCode");
        menu->hide();
        auto* item = control<QAction>("mnHistRMA");
        ASSERT_TRUE(item->isVisible());
        ASSERT_TRUE(item->isEnabled());
        // From a history button the shared menu must not offer the order number item.
        EXPECT_FALSE(control<QAction>("mnProjAuftrag")->isVisible());
        item->trigger();
        click("spHSave1");
    }
};

TEST_F(ServiceCodesWindow, RmaNumbersOfNewEntriesCountUp) {
    openHistory();
    newEntryWithNumber(QStringLiteral("Rueckl A"));
    // table() joins the columns with a bar: the pattern, the last count and the last number
    // issued. Six # signs give six digits, so count 1 becomes RMA000001.
    EXPECT_EQ(table(QStringLiteral("SELECT ValText, ValInt, ValMemo FROM param WHERE ParNr=13")),
              (QStringList{"RMA######|1|RMA000001"}));
    EXPECT_EQ(table(QStringLiteral("SELECT RepNr FROM historie WHERE Bezeichnung='Rueckl A'")), (QStringList{"RMA000001"}));
    newEntryWithNumber(QStringLiteral("Rueckl B"));
    EXPECT_EQ(table(QStringLiteral("SELECT RepNr FROM historie WHERE Bezeichnung='Rueckl B'")), (QStringList{"RMA000002"}));
    // an entry with its number: the item is off and nothing is drawn
    click("spGetRMACode");
    control<QMenu>("popNrCode")->hide();
    EXPECT_FALSE(control<QAction>("mnHistRMA")->isEnabled());
    // Triggering the disabled item must have no effect: the counter stays at 2 after two entries,
    // so no third number is lost.
    control<QAction>("mnHistRMA")->trigger();
    EXPECT_EQ(table(QStringLiteral("SELECT ValInt FROM param WHERE ParNr=13")), (QStringList{"2"}));
}

// The extras page's list is built after the project page: its RMA button still offers the number.
TEST_F(ServiceCodesWindow, ExtrasListsRmaButtonOffersTheNumber) {
    openProjects();
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraHistorie");
    settle();
    click("spHNew");
    click("spGetRMACode1");
    auto* menu = control<QMenu>("popNrCode");
    menu->hide();
    // The new entry has no number yet, so the item must be enabled. It is not triggered here, so
    // this test draws no number.
    EXPECT_TRUE(control<QAction>("mnHistRMA")->isVisible());
    EXPECT_TRUE(control<QAction>("mnHistRMA")->isEnabled());
}

TEST_F(ServiceCodesWindow, OrderNumbersOfProjectsAndDevices) {
    openProjects();
    showTab("pgProjMain", "tabPProjekt");
    locate(ProjektFixture::Netzteil);
    click("spProjAuftragFct");
    control<QMenu>("popNrCode")->hide();
    control<QAction>("mnProjAuftrag")->trigger();
    TDataSet* p = dataset("qProjekt");
    EXPECT_EQ(p->FieldByName(QStringLiteral("Auftrag"))->AsString(), QStringLiteral("P000001"));
    // The menu item only fills the field and leaves the record in edit state; the number reaches
    // the table with Post().
    EXPECT_EQ(p->State(), TDataSetState::Edit) << "not posted";
    p->Post();
    showTab("pgProjMain", "tabPGeraet");
    locate(ProjektFixture::Messgeraet, "qPGeraet");
    click("spPGeraetAuftragFct");
    control<QMenu>("popNrCode")->hide();
    control<QAction>("mnProjAuftrag")->trigger();
    EXPECT_EQ(dataset("qPGeraet")->FieldByName(QStringLiteral("Auftrag"))->AsString(), QStringLiteral("G000001"));
    // Projects and devices count separately, so both rows stand at 1 instead of one at 2. The
    // device record has not been posted explicitly, yet its number already counts as drawn.
    EXPECT_EQ(table(QStringLiteral("SELECT ParNr, ValInt FROM param WHERE ParNr IN (16, 21) ORDER BY ParNr")),
              (QStringList{"16|1", "21|1"}));
}

TEST_F(ServiceCodesWindow, CostEstimateOrderNumbersByButtonAndRightButton) {
    openProjects();
    // Two estimates for the two cases: 901 has no order number and may draw one, 902 already
    // carries KV-7 and must not. They are inserted before the estimate tabs are opened.
    exec({"INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (901, 101, 'KV Netzteil', 0)",
          "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status, Auftrag) VALUES (902, 106, 'KV Messgerät', 0, 'KV-7')"});
    showTab("pgProjMain", "tabPProjekt");
    locate(ProjektFixture::Netzteil);
    showTab("pgProjekt", "tabPKost");
    settle();
    locate(901, "qPKost");
    click("spGetKVCode");
    auto* menu = control<QMenu>("popNrCode");
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // menu and item are kept for the second half, where the device page's button opens the same
    // menu.
    auto* item = control<QAction>("mnKVAuftrag");
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(item->isEnabled());
    EXPECT_FALSE(control<QAction>("mnHistRMA")->isVisible());
    EXPECT_FALSE(control<QAction>("mnProjAuftrag")->isVisible());
    item->trigger();
    TDataSet* k = dataset("qPKost");
    EXPECT_EQ(k->FieldByName(QStringLiteral("Auftrag"))->AsString(), QStringLiteral("KV000001"));
    k->Post();
    EXPECT_EQ(table(QStringLiteral("SELECT Auftrag FROM kosten WHERE ID=901")), (QStringList{"KV000001"}));

    // the device's estimate has its number: the right button shows the item switched off
    showTab("pgProjMain", "tabPGeraet");
    locate(ProjektFixture::Messgeraet, "qPGeraet");
    showTab("pgGeraet", "tabPGKost");
    settle();
    locate(902, "qPGKost");
    auto* button = control<QWidget>("spGetPGKVCode");
    // Only a release is sent, with no press before it, because the right button's menu opens on
    // release. The Shift case runs first, while the menu is still hidden, so its check can't be
    // met by a menu left open.
    QTest::mouseRelease(button, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_FALSE(menu->isVisible()) << "with a key held the right button does nothing";
    QTest::mouseRelease(button, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_FALSE(item->isEnabled());
    item->trigger();
    // The one number drawn is KV000001 for estimate 901; triggering the disabled item for 902
    // leaves the count at 1.
    EXPECT_EQ(table(QStringLiteral("SELECT ValInt FROM param WHERE ParNr=15")), (QStringList{"1"}));
}

// The history's RMA button with a library that issues the numbers itself.
TEST_F(ServiceCodesWindow, RmaNumbersFromTheLibraryAndItsErrorsLogged) {
    test::TempDir dir;
    const QString module = test::BuildExtLibModule(dir.path(), QStringLiteral("librma.so"), QStringLiteral("extlib_rma_module.c"));
    ASSERT_FALSE(module.isEmpty()) << "cannot build the test module (no C compiler?)";
    // Any library already loaded is dropped before the path changes; GetExtFunctions then fills
    // ExtFunctionList from the new module.
    UnloadExtLib(true);
    ExtLibPath = module;
    QString functions;
    GetExtFunctions(functions);
    ASSERT_TRUE(ExtFunctionList.contains(QStringLiteral("RMACode")));
    // The library settings are global, so the destructor resets them for later tests, even if a
    // check ends this one early. Being declared after dir, it is destroyed first, and the module
    // is unloaded before its directory goes.
    struct Back {
        ~Back() {
            UnloadExtLib(true);
            ExtLibPath.clear();
            ExtFunctionList.clear();
        }
    } back;
    openHistory();
    TDataSet* h = dataset("qHist1");
    click("spHNew1");
    type("DBEdit53", QStringLiteral("Rueckl C"));
    click("spGetRMACode");
    EXPECT_FALSE(control<QMenu>("popNrCode")->isVisible()) << "the library answers, no menu";
    EXPECT_EQ(h->FieldByName(QStringLiteral("RepNr"))->AsString(), QStringLiteral("RMA-X1"));
    // an error answer is logged and changes nothing
    h->FieldByName(QStringLiteral("RepNr"))->SetAsString(QStringLiteral("busy"));
    // The entry now holds "busy", for which the test module answers with an error. The field must
    // keep its value and the answer must appear in the log.
    click("spGetRMACode");
    EXPECT_EQ(h->FieldByName(QStringLiteral("RepNr"))->AsString(), QStringLiteral("busy"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("E: DLL Error: busy"))) << logLines().join('\n').toStdString();
    h->FieldByName(QStringLiteral("RepNr"))->SetAsString(QStringLiteral("7"));
    click("spHSave1");
    // read-only mode: asked, not stored
    MainState().ReadOnlyMode = true;
    // The handler is called by name with the button as sender, not through a click. The mode is
    // switched back before the checks, so a failing one can't leave it on.
    CallHandler(frm_, QStringLiteral("spGetRMACodeClick"), control<QObject>("spGetRMACode"));
    MainState().ReadOnlyMode = false;
    EXPECT_EQ(h->FieldByName(QStringLiteral("RepNr"))->AsString(), QStringLiteral("7"));
    EXPECT_EQ(table(QStringLiteral("SELECT RepNr FROM historie WHERE Bezeichnung='Rueckl C'")), (QStringList{"7"}));
    // The RMA counter row is absent, not merely unchanged: numbers from the library never touch
    // param in this run.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM param WHERE ParNr=13")), 0) << "no own number drawn";
}

}  // namespace
