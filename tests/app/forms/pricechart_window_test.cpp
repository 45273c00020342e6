// The price chart from the window the program shows: "Chart" on the parts page's supplier
// sub-page with the curves of the variant and its related variants, a double click in the
// chart's list selecting that offer; "Chart" on the orders page; the orders page's part
// search buttons opening the search in the browser.
#include <QAbstractButton>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "mainwindow_fixture.h"
#include "parts/forms/fChart.h"
#include "techdata/webabfrage.h"

using namespace vorak;

namespace {

class Browser : public ExternalLauncher {
public:
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
    QStringList opened;
};

class PriceChartWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ExternalLauncher::setInstance(&browser);
        // the window as it would be shown: its curves and list; then the user's double click
        PriceChartExecSeam() = [this](TfrmChart& w) {
            w.FormShow();
            ++shown;
            caption = w.windowTitle();
            titles.clear();
            for (int i = 0; i < w.chrtList->count(); ++i) titles << w.chrtList->item(i)->text();
            points.clear();
            for (const TfrmChart::Curve& c : w.KurveList()) points.push_back(c.points);
            marks = w.QuantityAxis()->categoriesLabels();
            // With VORAK_SHOTS naming a folder: the window as the user sees it
            if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty()) {
                w.resize(900, 560);
                w.show();
                for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
                w.grab().save(shots + QStringLiteral("/chart-") +
                              QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                              QStringLiteral(".png"));
            }
            listShown = w.chrtList->isVisibleTo(&w);
            legendShown = w.Chart->legend()->isVisible();
            if (pickRow >= 0) w.chrtListDblClick(pickRow);
        };
    }
    void TearDown() override {
        PriceChartExecSeam() = [](TfrmChart& w) { w.exec(); };
        ExternalLauncher::setInstance(nullptr);
        MainWindowTest::TearDown();
    }
    void seed() {
        exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (3, 'Muster', 1), (4, 'bauer', 1)",
              "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547'), (2, 1, 'BC548')",
              // 5 and 7 form a group of related variants across two parts
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, BauteilVerwandt_ID) VALUES "
              "(5, 1, 'BC547B', 9), (6, 1, 'BC547C', NULL), (7, 2, 'BC548B', 9)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) VALUES "
              "(10, 1, 5, 3, 'M-547', 1, 0.20, 1), (11, 1, 5, 3, 'M-547', 10, 25, 100), "
              "(12, 1, 6, 3, 'M-C', 1, 0.30, 1), (20, 2, 7, 4, 'B-548', 0, 0.15, 1)"});
    }
    Browser browser;
    int shown = 0;
    int pickRow = -1;
    QString caption;
    QStringList titles, marks;
    bool listShown = false, legendShown = false;
    std::vector<std::vector<std::pair<double, double>>> points;
};

TEST_F(PriceChartWindow, QuantityAxisMarkedBetweenTheDecades) {
    start();
    seed();
    exec({"INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) VALUES "
          "(30, 1, 6, 4, 'B-C', 10, 0.25, 1), (31, 1, 6, 4, 'B-C', 100, 0.2, 1)"});
    exec({"DELETE FROM bauteiladr WHERE ID=12"});
    exec({"INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) VALUES "
          "(32, 1, 6, 4, 'B-C', 1, 0.3, 1)"});
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    frm_->show();
    showTab("pgMain", "tabBauteil");
    ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), 1));
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), 6));
    showTab("pgBauteil", "tabBLief");
    click("spBChart");
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(marks, (QStringList{"1", "2", "3", "5", "10", "25", "50", "100"}));
    EXPECT_EQ(titles, QStringList{"bauer: B-C"});
    EXPECT_FALSE(listShown) << "one curve and its labels: the legend names it";
    EXPECT_TRUE(legendShown);
}

TEST_F(PriceChartWindow, SupplierPageChartShowsTheGroupAndSelectsTheChosenOffer) {
    start();
    seed();
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    frm_->show();
    showTab("pgMain", "tabBauteil");
    ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), 1));
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), 5));
    showTab("pgBauteil", "tabBLief");
    ASSERT_TRUE(dataset("qBAdr")->Active());
    ASSERT_FALSE(dataset("qBAdr")->IsEmpty());

    const QString variantCaption = control<QLineEdit>("edLagerCase")->text();
    pickRow = 1;  // the related variant's curve
    click("spBChart");
    ASSERT_EQ(shown, 1);
    // the variant's own curve first, then the related variant's; not BC547C's
    EXPECT_EQ(titles, QStringList({"Muster: M-547", "bauer: B-548"}));
    ASSERT_EQ(points.size(), 2u);
    // 1 piece at 0.20, 10 packs of 100 at 0.25 a piece, drawn on to the largest quantity
    EXPECT_EQ(points[0], (std::vector<std::pair<double, double>>{{1, 0.20}, {1000, 0.25}}));
    EXPECT_EQ(points[1], (std::vector<std::pair<double, double>>{{1, 0.15}, {1000, 0.15}}));
    EXPECT_EQ(caption, variantCaption);
    // the chosen offer belongs to the other part: the page follows it
    EXPECT_EQ(dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 2);
    EXPECT_EQ(dataset("qBVari")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 7);
    EXPECT_EQ(dataset("qBAdr")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 20);
}

TEST_F(PriceChartWindow, OrdersPageChartAndPartSearch) {
    writeIni("[Web]\nOctopartUrl=https://parts.test/\n");
    start();
    seed();
    exec({"UPDATE bauteiladr SET BestellNr='M 547µ' WHERE BestellNr='M-547'"});
    frm_->show();
    showTab("pgMain", "tabBestell");
    // a new line of the variant, as the user makes it
    click("spONew");
    for (const auto& [combo, text] : {std::pair{"cboBestellBauteil", "BC547"}, std::pair{"cboBestellCase", "BC547B"}}) {
        auto* c = control<QComboBox>(combo);
        ASSERT_NE(c, nullptr);
        const int i = c->findText(QString::fromUtf8(text));
        ASSERT_GE(i, 0) << combo;
        c->setCurrentIndex(i);
        emit c->activated(i);
        QCoreApplication::processEvents();
    }
    const QString order = dataset("qBestell")->FieldByName(QStringLiteral("Lief1_BestellNr"))->AsString();
    ASSERT_EQ(order, QString::fromUtf8("M 547µ"));
    EXPECT_TRUE(control<QAbstractButton>("spBestChart")->isEnabled()) << "the chart of a line not saved yet";

    click("spOSave");
    ASSERT_EQ(dataset("qBestell")->State(), TDataSetState::Browse);
    pickRow = 0;
    ASSERT_TRUE(control<QAbstractButton>("spBestChart")->isEnabled());
    click("spBestChart");
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(titles, QStringList({QString::fromUtf8("Muster: M 547µ")}));  // without related variants
    EXPECT_TRUE(control<QWidget>("tabBestell")->isVisible()) << "no jump from the orders page";

    click("spBestellOctopart1");
    QMetaObject::invokeMethod(control<QAbstractButton>("spBestellOctopart2"), "click");  // no order number: nothing
    EXPECT_EQ(browser.opened, QStringList({"https://parts.test/search?q=M%20547%B5&start=0"}));
}

}  // namespace
