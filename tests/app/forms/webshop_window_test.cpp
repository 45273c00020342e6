// "Webabfrage" of a supplier row in the program: the web price window made by the parts
// page for the row's distributor, the fake Farnell service answering, and OK taking the
// designation, description and the checked price tiers over into the variant and the
// supplier's price rows.
#include <QAbstractButton>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "fakehttpserver.h"
#include "foundation/KvUtilK.h"
#include "mainwindow_fixture.h"
#include "recordinglauncher.h"
#include "techdata/forms/fWebShop.h"
#include "techdata/httpclient.h"
#include "techdata/webabfrage.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

class WebShopProgram : public test::MainWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        writeIni({});
        if (QLatin1String(GetParam()) != QLatin1String("sqlite")) {
            VORAK_REQUIRE_SERVER(server, GetParam());
            ASSERT_NO_FATAL_FAILURE(useServer(server));
        }
        SetHttpSslConfiguration(FakeHttpServer::clientSsl());
    }
    void TearDown() override {
        WebShopExecSeam() = [](TfrmWebShop& w) { return w.exec(); };
        MainWindowTest::TearDown();
        SetHttpSslConfiguration(std::nullopt);
        ResetWebshop();
        WebEndpoints() = TWebEndpoints();
    }
    // A part with one variant and two price tiers of one Farnell number; the fake service
    // answers with reply (the Farnell fixture when empty).
    void seed(const QByteArray& reply = {}) {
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
        WebEndpoints().FarnellUrl = fake.base();
        fake.route("GET", "/catalog/products",
                     {200, {}, reply.isEmpty() ? FakeHttpServer::fixture("web/farnell_product.json") : reply});
    }
    // "Web" on the parts page's offers of the seeded part; the window runs its query and the
    // user answers it as answer does (the dialog's result).
    void pressWeb(std::function<int(TfrmWebShop&)> answer) {
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        showTab("pgBauteil", "tabBLief");
        WebShopExecSeam() = [answer](TfrmWebShop& w) {
            w.FormShow();
            w.tmrStartTimer();
            return answer(w);
        };
        click("spBLiefWeb");
    }
    static int PressOk(TfrmWebShop& w) {
        w.btnOK->click();
        return w.result();
    }
    FakeHttpServer fake{FakeHttpServer::Mode::Tls};
};

TEST_P(WebShopProgram, FarnellTiersTakenOverFromTheOffersPage) {
    start();
    seed();
    bool current = false;
    int rows = -1;
    bool okEnabled = false;
    qint64 checkedVariant = 0;
    // a click reaches the window only through the enabled button
    pressWeb([&](TfrmWebShop& w) {
        current = frmWebShop == &w;
        checkedVariant = w.BauteilVarianteID;
        rows = w.lstPreis->topLevelItemCount();
        okEnabled = w.btnOK->isEnabled();
        return PressOk(w);
    });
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

TEST_P(WebShopProgram, CancelChangesNothing) {
    start();
    seed();
    pressWeb([](TfrmWebShop&) { return int(QDialog::Rejected); });
    EXPECT_EQ(table(QStringLiteral("SELECT ID, EPMenge, EPreis FROM bauteiladr ORDER BY ID")),
              (QStringList{"401|1|0.9", "402|100|0.3"}));
    EXPECT_EQ(frmWebShop, nullptr);
}

// The boxes decide where designation, description and datasheet go; unchecked prices write none.
TEST_P(WebShopProgram, VariantDataByTheBoxes) {
    start();
    seed();
    pressWeb([](TfrmWebShop& w) {
        w.chkHerstellerBez->setChecked(false);
        w.chkArtikelNr->setChecked(false);
        w.chkPreis->setChecked(false);
        w.lstDatenb->topLevelItem(0)->setCheckState(0, Qt::Checked);
        w.chkDatenb->setChecked(true);
        return PressOk(w);
    });
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    // an empty designation takes the description; the checked link becomes the datasheet
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, ArtikelNr, Bemerkung, Handbuch FROM bauteilvariante")),
              QStringList{"NE555P - Timer, 100 kHz, DIP-8|NULL|NULL|https://www.farnell.test/ds/ne555.pdf"});
    EXPECT_EQ(table(QStringLiteral("SELECT ID, EPMenge, EPreis FROM bauteiladr ORDER BY ID")),
              (QStringList{"401|1|0.9", "402|100|0.3"}));
}

// A failing write leaves the variant and every price row as they were, and says so.
TEST_P(WebShopProgram, FailedTakeOverKeepsEverything) {
    if (QLatin1String(GetParam()) != QLatin1String("sqlite")) GTEST_SKIP() << "the failing trigger is SQLite's";
    start();
    seed(R"({"premierFarnellPartNumberReturn": {"numberOfResults": 1, "products": [{
        "translatedManufacturerPartNumber": "NE555P", "prices": [{"from": 1, "to": 9, "cost": 0.5},
        {"from": 10, "to": 99, "cost": 0.4}, {"from": 100, "to": 999, "cost": 0.25}]}]}})");
    exec("CREATE TRIGGER no_cheap BEFORE UPDATE ON bauteiladr WHEN NEW.EPreisM = 0.25 "
         "BEGIN SELECT RAISE(ABORT, 'price refused'); END");
    pressWeb(PressOk);
    EXPECT_TRUE(dialogs_.messages.join('\n').contains("price refused")) << dialogs_.messages.join('\n').toStdString();
    EXPECT_EQ(table(QStringLiteral("SELECT ID, EPMenge, EPreis, EPreisM FROM bauteiladr ORDER BY ID")),
              (QStringList{"401|1|0.9|NULL", "402|100|0.3|NULL"}));
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, ArtikelNr FROM bauteilvariante")), QStringList{"NULL|NULL"});
    EXPECT_EQ(frmWebShop, nullptr);
}

// The part search and homepage buttons of the parts page's sub-pages open their addresses.
class WebLinksProgram : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        writeIni("[Web]\nOctopartUrl=https://parts.test\nNexarApiUrl=https://nexar.test/\n");
        ExternalLauncher::setInstance(&launcher);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        ExternalLauncher::setInstance(nullptr);
        WebEndpoints() = TWebEndpoints();
    }
    void seed() {
        exec({"INSERT INTO adr (ID, Bezeichnung, Hersteller, Internet) VALUES (101, 'Maker', 1, 'www.maker.test/p/<BESTELLNR>')",
              "INSERT INTO adr (ID, Bezeichnung, Lieferant, Internet) VALUES (102, 'Shop', 1, 'shop.test/?s=<BESTELLNR>')",
              "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Timer')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (201, 1, 'NE555 µ')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, ArtikelNr, Adr_ID) "
              "VALUES (301, 201, 'DIP8 & Co', 'NE555P', 101)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) "
              "VALUES (401, 201, 301, 102, 'A#1')",
              "INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Lief1_Adr_ID, Lief1_BestellNr, Lief2_Adr_ID, "
              "Lief2_BestellNr, Bezeichnung, Status) VALUES (501, 201, 301, 102, 'B 1/2', 101, 'X9', 'NE555', 0)"});
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
    }
    void press(const char* name) {
        auto* b = control<QAbstractButton>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->toolTip().isEmpty());
        b->setEnabled(true);
        b->click();
        QCoreApplication::processEvents();
    }
    test::OpenedLauncher launcher;
};

TEST_F(WebLinksProgram, PartSearchAndHomepages) {
    start();
    seed();
    EXPECT_EQ(WebEndpoints().NexarApiUrl, "https://nexar.test");
    EXPECT_EQ(WebEndpoints().NexarIdentityUrl, "https://identity.nexar.com");
    struct Case {
        const char* tab;
        const char* button;
        const char* opened;
    };
    for (const Case& c : {Case{"tabBBauteil", "spBauteilOctopart", "https://parts.test/search?q=NE555%20%B5&start=0"},
                          Case{"tabBGehause", "spBLagerOctopart", "https://parts.test/search?q=DIP8%20%26%20Co&start=0"},
                          Case{"tabBGehause", "spBLagerArtOctopart", "https://parts.test/search?q=NE555P&start=0"},
                          Case{"tabBLief", "spBLiefOctopart", "https://parts.test/search?q=A%231&start=0"},
                          Case{"tabBGehause", "spGotoHerstOnline", "https://www.maker.test/p/NE555P"},
                          Case{"tabBLief", "spGotoLiefArtikelNrOnline", "https://shop.test/?s=NE555P"},
                          // the order line's suppliers: the order page adds "http://" to an address without one
                          Case{"tabBestell", "spGotoBestL1Online", "http://shop.test/?s=B%201%2F2"},
                          Case{"tabBestell", "spGotoBestL2Online", "http://www.maker.test/p/X9"}}) {
        launcher.opened.clear();
        if (QLatin1String(c.tab) == QLatin1String("tabBestell")) {
            showTab("pgMain", "tabBestell");
            ASSERT_TRUE(CallHandler(frm_, QStringLiteral("BestellNoFilter"), nullptr));
            ASSERT_TRUE(dataset("qBestell")->Locate(QStringLiteral("ID"), qlonglong(501)));
            QCoreApplication::processEvents();
        } else {
            showTab("pgBauteil", c.tab);
        }
        press(c.button);
        EXPECT_EQ(launcher.opened, QStringList{QString::fromUtf8(c.opened)}) << c.button << " " << launcher.opened.join(" ").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WebShopProgram, ::testing::Values("sqlite", "postgresql", "mariadb"));

}  // namespace
