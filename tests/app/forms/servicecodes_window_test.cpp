// Running numbers of the project page in the window the program shows: the RMA number of a
// new history entry through the RMA button and its menu item, the next one for the next
// entry, the order numbers of a project and of a device on their sub-pages, and an entry that
// has its number already.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "projectpage_fixture.h"
#include "ui/components.h"

using namespace vorak;

namespace {

using test::ProjektFixture;

class ServiceCodesWindow : public test::ProjectPageTest {
protected:
    void openHistory() {
        openProjects();
        showTab("pgProjMain", "tabPProjekt");
        locate(ProjektFixture::Netzteil);
        showTab("pgProjekt", "tabPHistorie");
        settle();
    }
    void newEntryWithNumber(const QString& name) {
        click("spHNew1");
        type("DBEdit53", name);
        click("spGetRMACode");
        auto* menu = control<QMenu>("popNrCode");
        menu->hide();
        auto* item = control<QAction>("mnHistRMA");
        ASSERT_TRUE(item->isVisible());
        ASSERT_TRUE(item->isEnabled());
        EXPECT_FALSE(control<QAction>("mnProjAuftrag")->isVisible());
        item->trigger();
        click("spHSave1");
    }
};

TEST_F(ServiceCodesWindow, RmaNumbersOfNewEntriesCountUp) {
    openHistory();
    newEntryWithNumber(QStringLiteral("Rueckl A"));
    EXPECT_EQ(table(QStringLiteral("SELECT ValText, ValInt, ValMemo FROM param WHERE ParNr=13")),
              (QStringList{"RMA######|1|RMA000001"}));
    EXPECT_EQ(table(QStringLiteral("SELECT RepNr FROM historie WHERE Bezeichnung='Rueckl A'")), (QStringList{"RMA000001"}));
    newEntryWithNumber(QStringLiteral("Rueckl B"));
    EXPECT_EQ(table(QStringLiteral("SELECT RepNr FROM historie WHERE Bezeichnung='Rueckl B'")), (QStringList{"RMA000002"}));
    // an entry with its number: the item is off and nothing is drawn
    click("spGetRMACode");
    control<QMenu>("popNrCode")->hide();
    EXPECT_FALSE(control<QAction>("mnHistRMA")->isEnabled());
    control<QAction>("mnHistRMA")->trigger();
    EXPECT_EQ(table(QStringLiteral("SELECT ValInt FROM param WHERE ParNr=13")), (QStringList{"2"}));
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
    EXPECT_EQ(p->State(), TDataSetState::Edit) << "not posted";
    p->Post();
    showTab("pgProjMain", "tabPGeraet");
    locate(ProjektFixture::Messgeraet, "qPGeraet");
    click("spPGeraetAuftragFct");
    control<QMenu>("popNrCode")->hide();
    control<QAction>("mnProjAuftrag")->trigger();
    EXPECT_EQ(dataset("qPGeraet")->FieldByName(QStringLiteral("Auftrag"))->AsString(), QStringLiteral("G000001"));
    EXPECT_EQ(table(QStringLiteral("SELECT ParNr, ValInt FROM param WHERE ParNr IN (16, 21) ORDER BY ParNr")),
              (QStringList{"16|1", "21|1"}));
}

TEST_F(ServiceCodesWindow, CostEstimateOrderNumbersByButtonAndRightButton) {
    openProjects();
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
    QTest::mouseRelease(button, Qt::RightButton, Qt::ShiftModifier);
    EXPECT_FALSE(menu->isVisible()) << "with a key held the right button does nothing";
    QTest::mouseRelease(button, Qt::RightButton);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    EXPECT_FALSE(item->isEnabled());
    item->trigger();
    EXPECT_EQ(table(QStringLiteral("SELECT ValInt FROM param WHERE ParNr=15")), (QStringList{"1"}));
}

}  // namespace
