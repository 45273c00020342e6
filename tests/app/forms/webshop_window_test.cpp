// "Webabfrage" of a supplier row in the program: the web price window made by the parts
// page for the row's distributor, the fake Farnell service answering, and OK taking the
// designation, description and the checked price tiers over into the variant and the
// supplier's price rows.
#include <QAbstractButton>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "fakehttpserver.h"
#include "mainwindow_fixture.h"
#include "techdata/forms/fWebShop.h"
#include "techdata/httpclient.h"
#include "techdata/webabfrage.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

class WebShopProgram : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        SetHttpSslConfiguration(FakeHttpServer::clientSsl());
    }
    void TearDown() override {
        WebShopExecSeam() = [](TfrmWebShop& w) { return w.exec(); };
        MainWindowTest::TearDown();
        SetHttpSslConfiguration(std::nullopt);
        ResetWebshop();
        WebEndpoints() = TWebEndpoints();
    }
    // A part with one variant and two price tiers of one Farnell number.
    void seed() {
        exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (101, 'Farnell', 1)",
              "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Timer')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (201, 1, 'NE555')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID) VALUES (301, 201)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis) "
              "VALUES (401, 201, 301, 101, '1234567', 1, 0.9)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis) "
              "VALUES (402, 201, 301, 101, '1234567', 100, 0.3)"});
        WebFarnell.ApiKey = QStringLiteral("CanaryFarnellKey9Q");
        WebFarnell.Country = QStringLiteral("de");
        WebFarnell.AdrID = 101;
        WebEndpoints().FarnellUrl = server.base();
        server.route("GET", "/catalog/products", {200, {}, FakeHttpServer::fixture("web/farnell_product.json")});
    }
    FakeHttpServer server{FakeHttpServer::Mode::Tls};
};

TEST_F(WebShopProgram, FarnellTiersTakenOverFromTheOffersPage) {
    start();
    seed();
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showTab("pgBauteil", "tabBLief");
    bool current = false;
    int rows = -1;
    bool okEnabled = false;
    qint64 checkedVariant = 0;
    WebShopExecSeam() = [&](TfrmWebShop& w) {
        current = frmWebShop == &w;
        checkedVariant = w.BauteilVarianteID;
        w.FormShow();
        w.tmrStartTimer();
        rows = w.lstPreis->topLevelItemCount();
        okEnabled = w.btnOK->isEnabled();
        w.btnOK->click();
        return w.result();
    };
    auto* web = control<QAbstractButton>("spBLiefWeb");
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(web->isEnabled());
    click("spBLiefWeb");
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    EXPECT_TRUE(current);
    EXPECT_EQ(checkedVariant, 301);
    EXPECT_EQ(rows, 1);
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(frmWebShop, nullptr);
    // tier 1 updated, tier 100 not offered any more
    EXPECT_EQ(table(QStringLiteral("SELECT ID, EPMenge, EPreisM, EPreis, MengeEP, VPEMenge, DivMenge FROM bauteiladr")),
              QStringList{"401|1|0.5|0.5|1|5|1"});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM bauteiladr WHERE WDatum IS NOT NULL")).toInt(), 1);
    // the variant had no designation: designation and article number from the reply, the
    // description into the remark
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, ArtikelNr, Bemerkung, Handbuch FROM bauteilvariante")),
              QStringList{"NE555P|NE555P|NE555P - Timer, 100 kHz, DIP-8|NULL"});
    for (const QString& line : logLines()) EXPECT_FALSE(line.contains("CanaryFarnellKey9Q")) << line.toStdString();
}

TEST_F(WebShopProgram, CancelChangesNothing) {
    start();
    seed();
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showTab("pgBauteil", "tabBLief");
    WebShopExecSeam() = [](TfrmWebShop& w) {
        w.FormShow();
        w.tmrStartTimer();
        return int(QDialog::Rejected);
    };
    click("spBLiefWeb");
    EXPECT_EQ(table(QStringLiteral("SELECT ID, EPMenge, EPreis FROM bauteiladr ORDER BY ID")),
              (QStringList{"401|1|0.9", "402|100|0.3"}));
    EXPECT_EQ(frmWebShop, nullptr);
}

}  // namespace
