// The demo database on the user's road through the stock check and the production booking:
// "Netzteil" (3 open units) checked against the stock of "Lager A" and "Lager B", its missing
// part ordered, one unit booked as produced, the shortage of two more refused, and parts
// moved into the project box "Projektkiste NT" and back. Rows read back as the program
// wrote them.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "database/dataset.h"
#include "projectcheck_fixture.h"
#include "projects/data/forms/ppostest_kiste.h"
#include "ui/auswahl.h"

using namespace vorak;

namespace {

const QString kRoadUnknownStock = QStringLiteral(
    "Es sind Bauteile ohne bekanntem Lagerbestand in der Liste. Wollen Sie diese Bauteile ebenfall mit bestellen?");

class DemoRoad : public test::ProjectCheckWindowTest {
protected:
    // The projects page with "Netzteil" chosen in the tree.
    void openNetzteil() {
        start();
        AuswahlPicker::setInstance(&picker);
        bench::FillDemoDb(DB());
        if (TDataSet* parts = dataset("qBauteil")) parts->Refresh();
        showProjects();
        selectProject(QStringLiteral("Netzteil"));
    }
    // "box|quantity" of every stock row of the power supply's parts and product
    QStringList stock() {
        return table(QStringLiteral("SELECT k.Bezeichnung, b.Menge FROM bauteilkiste b JOIN kiste k ON k.ID=b.Kiste_ID"
                                    " WHERE b.BauteilVariante_ID IN (1, 2, 4) ORDER BY b.ID"));
    }
    QStringList counters() {
        return table(QStringLiteral("SELECT MengeOffen, MengeFertig FROM projekt WHERE Bezeichnung='Netzteil' AND ID_ID_Version IS NULL"));
    }
    int journalRows() { return value(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung")).toInt(); }
    test::QueuePicker picker;
};

class StockCheckDemo : public DemoRoad {};
class ProdBookingDemo : public DemoRoad {};

}  // namespace

TEST_F(StockCheckDemo, DemoProjectAndItsMissingPart) {
    ASSERT_NO_FATAL_FAILURE(openNetzteil());
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    const QList<QTreeWidgetItem*> node = w->tvProj->findItems(QStringLiteral("Netzteil (3x)"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(node.size(), 1);
    EXPECT_EQ(node.first()->data(0, TfrmPPosTest::kStateRole).toInt(), 1);
    // BC547C's only stock lies in the blocked box: its stock is unknown, not 0
    EXPECT_EQ(parts(*w), (QStringList{"BC547B: 15/11/-4", "BC547C: 3//"}));

    // without "Lager A" only "Regal 1" counts
    w->pgMain->setActivePage(w->tabLagerort);
    QListWidgetItem* lagerA = w->chkLstLagerort->findItems(QStringLiteral("Lager A"), Qt::MatchExactly).value(0);
    ASSERT_NE(lagerA, nullptr);
    lagerA->setCheckState(Qt::Unchecked);
    w->pgMain->setActivePage(w->tabBauteil);
    settle();
    EXPECT_EQ(parts(*w).value(0), QStringLiteral("BC547B: 15/1/-14"));
    w->pgMain->setActivePage(w->tabLagerort);
    lagerA->setCheckState(Qt::Checked);
    w->pgMain->setActivePage(w->tabBauteil);
    settle();
    ASSERT_EQ(parts(*w).value(0), QStringLiteral("BC547B: 15/11/-4"));

    // "Alle fehlende": Yes to the open order line of BC547B, No to the unknown stock
    const int before = value(QStringLiteral("SELECT MAX(ID) FROM bestellen")).toInt();
    dialogs_.yesAnswers = {true, false};
    press(*w, "btnBestellBauteilAll");
    EXPECT_EQ(dialogs_.questions.count(kRoadUnknownStock), 1);
    EXPECT_EQ(table(QStringLiteral("SELECT Menge, Projekt_ID FROM bestellen WHERE ID > %1").arg(before)),
              QStringList{QStringLiteral("4|1")});
}

TEST_F(ProdBookingDemo, ProducedUnitRefusedShortageAndMovesThroughTheProjectBox) {
    ASSERT_NO_FATAL_FAILURE(openNetzteil());
    showTab("pgProjekt", "tabPPos");
    settle();
    ASSERT_TRUE(dataset("qPPos") && dataset("qPPos")->Active());
    EXPECT_EQ(stock(), (QStringList{"Box 4|10", "Regal 1|1", "Sperrkiste|4", "Fertigware|0"}));

    // one unit: T2 (BC547C, related allowed) from "Regal 1", then T1 and T3 from "Box 4",
    // the only row of BC547B with stock left
    const QString histBefore = table(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM historie")).value(0);
    dialogs_.inputs.push_back(QStringLiteral("1"));
    dialogs_.defaultYes = true;
    picker.rows = {2, 1};
    run("mnProjMengeBucheX");
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(stock(), (QStringList{"Box 4|5", "Regal 1|0", "Sperrkiste|4", "Fertigware|1"}));
    EXPECT_EQ(counters(), QStringList{"2|1"});
    // the run's one history row beside the demo's own service entries
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, Beschreibung FROM historie WHERE ID > %1 ORDER BY ID").arg(histBefore)),
              QStringList{"Buche Menge nach Produktion|Menge: 1"});

    // the two units left need ten BC547B: the shortage is asked for, Abort books nothing
    const int journal = journalRows();
    dialogs_.choiceAnswers = {DialogButton::Abort};
    run("mnProjMengeBuche");
    ASSERT_EQ(dialogs_.choices.size(), 1);
    EXPECT_TRUE(dialogs_.choices.first().startsWith(QStringLiteral("Buche Menge nach Produktion|NICHT genügend Bauteile")));
    EXPECT_EQ(stock(), (QStringList{"Box 4|5", "Regal 1|0", "Sperrkiste|4", "Fertigware|1"}));
    EXPECT_EQ(counters(), QStringList{"2|1"});
    EXPECT_EQ(journalRows(), journal);

    // three BC547B from "Box 4" into the project box and back out, the emptied row deleted
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->qPBauteil->Locate(QStringLiteral("VBez"), QStringLiteral("BC547B")));
    w->pgMain->setActivePage(w->tabKiste);
    settle();
    TPPosTestKiste* k = PPosTestKiste(w);
    ASSERT_NE(k, nullptr);
    ASSERT_TRUE(k->qKiste->Active());
    ASSERT_EQ(k->qKiste->RecordCount(), 1);
    EXPECT_EQ(k->qKiste->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("Projektkiste NT"));
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("Kiste_ID"), 1));
    k->edKMenge->setText(QStringLiteral("3"));
    press(*k->spKInBox->parentWidget(), "spKInBox");
    EXPECT_EQ(table(QStringLiteral("SELECT k.Bezeichnung, b.Menge FROM bauteilkiste b JOIN kiste k ON k.ID=b.Kiste_ID"
                                   " WHERE b.BauteilVariante_ID=1 ORDER BY b.ID")),
              (QStringList{"Box 4|2", "Regal 1|0", "Projektkiste NT|3"}));
    EXPECT_EQ(table(QStringLiteral("SELECT PMMenge, Projekt_ID FROM bauteilbewegung WHERE ID > (SELECT MAX(ID) - 2 FROM"
                                   " bauteilbewegung) ORDER BY PMMenge")),
              (QStringList{"-3|1", "3|1"}));
    ASSERT_TRUE(k->chkKDel->isChecked());
    ASSERT_TRUE(k->qLKiste2->Locate(QStringLiteral("Kiste_ID"), 1));
    k->edKMenge->setText(QStringLiteral("3"));
    press(*k->spKOutBox->parentWidget(), "spKOutBox");
    EXPECT_EQ(table(QStringLiteral("SELECT k.Bezeichnung, b.Menge FROM bauteilkiste b JOIN kiste k ON k.ID=b.Kiste_ID"
                                   " WHERE b.BauteilVariante_ID=1 ORDER BY b.ID")),
              (QStringList{"Box 4|5", "Regal 1|0"}));
}
