// The web price window against the fake distributor servers (TLS, the test CA trusted):
// start conditions, the three queries, the variant check, the datasheet list, the supplier
// page and the secrets that never reach the window.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <iostream>
#include <memory>

#include "../webfixture.h"
#include "recordinglauncher.h"
#include "techdata/forms/fWebShop.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

// Distinctive texts that occur nowhere else, so finding one in the window or the log can only mean
// that a secret was shown.
const char* const kFarnellKey = "CanaryFarnellKey9Q";
const char* const kMouserKey = "CanaryMouserKey7Z";
const char* const kDigiSecret = "CanaryDigiSecret5W";
const char* const kDigiToken = "CanaryDigiToken3X";

QColor Base(const QWidget* w) { return w->palette().color(QPalette::Base); }

// Lists an item before its children, depth first. The expected lists in RawTrees depend on this
// order, which also flattens the levels.
void CollectTexts(const QTreeWidgetItem* item, QStringList& out) {
    out << item->text(0);
    for (int i = 0; i < item->childCount(); ++i) CollectTexts(item->child(i), out);
}
QStringList TreeTexts(const QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) CollectTexts(tree->topLevelItem(i), out);
    return out;
}
QStringList TopTexts(const QTreeWidget* tree) {
    QStringList out;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
    return out;
}

// Runs the window against one local TLS server that plays all three distributors. SetUp prepares
// tables, credentials and addresses before a window exists; tests then add routes and call open or
// query.
class WebShopWindow : public test::WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        DB().ExecSQL("CREATE TABLE translate (ID INTEGER PRIMARY KEY, BezName VARCHAR(100), Current VARCHAR(200), "
                     "SWTyp INTEGER)");
        DB().ExecSQL("CREATE TABLE bauteilvariante (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(100), "
                     "ArtikelNr VARCHAR(50), Bemerkung VARCHAR(100), Handbuch VARCHAR(250))");
        // Variant 1 has all four target columns empty and variant 2 has them all filled, the two
        // outcomes of the variant check that decides which boxes come up checked.
        DB().ExecSQL("INSERT INTO bauteilvariante (ID, Bezeichnung, ArtikelNr, Bemerkung, Handbuch) "
                     "VALUES (1, NULL, NULL, NULL, NULL), (2, 'Timer', 'NE555', 'alt', 'old.pdf')");
        // All three services lead to the same server, so its request list shows everything that
        // was sent, whichever distributor was asked.
        WebEndpoints().FarnellUrl = server.base();
        WebEndpoints().MouserApiUrl = server.base();
        WebEndpoints().DigiKeyApiUrl = server.base();
        // The last argument is the address number that later selects the distributor: 3 is Farnell
        // and 4 is Mouser. DigiKey gets 5 from the param row below.
        ReadFarnellRow(WebFarnell, QStringLiteral("de\t") + QLatin1String(kFarnellKey), 3);
        ReadMouserRow(WebMouser, QStringLiteral("DE\tEUR\t") + QLatin1String(kMouserKey), 4);
        // This row has to be in the table before InitWebshop runs, since the DigiKey access data
        // comes from there and not from a direct call as with the other two.
        DB().ExecSQL(QStringLiteral("INSERT INTO param (ID, ParNr, ValText, ValInt) VALUES (9, 42, 'cid|%1', 5)")
                         .arg(QLatin1String(kDigiSecret)));
        InitWebshop(DB());
        // The DigiKey token is not registered here, as it arrives only with a reply;
        // expectNoSecrets looks for it all the same.
        RegisterSecret(QLatin1String(kFarnellKey));
        RegisterSecret(QLatin1String(kMouserKey));
        RegisterSecret(QLatin1String(kDigiSecret));
        ExternalLauncher::setInstance(&launcher);
    }
    void TearDown() override {
        // The window goes first, while the launcher, the database and the other things it uses are
        // still in place.
        window.reset();
        ExternalLauncher::setInstance(nullptr);
        // SupplierPage sets this process-wide function, so it is cleared to keep it out of later
        // tests.
        WebShopUrlBestnr() = nullptr;
        WebTest::TearDown();
    }
    TfrmWebShop& open(qint32 adr, const QStringList& orderNr, qint64 variant = 1, int typ = 0) {
        window = std::make_unique<TfrmWebShop>();
        // The fields must be filled before FormShow, which checks them and starts the timer only
        // when the start conditions hold.
        window->Typ = typ;
        window->AdressID = adr;
        window->BauteilVarianteID = variant;
        window->LiefName = QStringLiteral("Distributor");
        window->OrderNr = orderNr;
        window->FormShow();
        return *window;
    }
    // The window opened and its query run as the start timer runs it.
    TfrmWebShop& query(qint32 adr, const QStringList& orderNr, qint64 variant = 1) {
        TfrmWebShop& w = open(adr, orderNr, variant);
        EXPECT_TRUE(w.tmrStart->isActive());
        // Calling the handler directly avoids waiting for the timer, and the reply is already in
        // the window when this returns.
        w.tmrStartTimer();
        return w;
    }
    void routeDigiKey(int status, const QByteArray& body) {
        // The status given applies to the product reply alone. The token request succeeds, so a
        // failing status tests the product query and not the login.
        server.route("POST", "/v1/oauth2/token",
                     {200, {}, QByteArray(R"({"access_token":")") + kDigiToken + R"(","expires_in":1800})"});
        server.route("GET", "/products/v4/search/311-4.70KCRCT-ND/productdetails", {status, {}, body});
    }
    // No secret in anything the window or the log shows.
    void expectNoSecrets(const TfrmWebShop& w) {
        // Collects every tree item, the memo, the status line and the log, then searches each text
        // for all four secrets. Call it after the query, when there is something to search.
        QStringList shown = TreeTexts(w.TVJSON);
        shown << w.memTest->toPlainText() << w.edStatus->text() << logTexts();
        for (const char* secret : {kFarnellKey, kMouserKey, kDigiSecret, kDigiToken})
            for (const QString& s : shown) EXPECT_FALSE(s.contains(QLatin1String(secret))) << s.toStdString();
    }

    FakeHttpServer server{FakeHttpServer::Mode::Tls};
    test::OpenedLauncher launcher;
    std::unique_ptr<TfrmWebShop> window;
};

TEST_F(WebShopWindow, FarnellRows) {
    // The separator is process-wide and must be set before the query, because the prices are
    // formatted while the reply is read. The end of the test sets the point again.
    SetDecimalSeparator(QLatin1Char(','));
    server.route("GET", "/catalog/products", {200, {}, FakeHttpServer::fixture("web/farnell_product.json")});
    TfrmWebShop& w = query(3, {"1234567"});
    EXPECT_EQ(frmWebShop, &w);
    ASSERT_EQ(w.lstPreis->topLevelItemCount(), 1);
    for (int i = 0; i < w.lstPreis->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = w.lstPreis->topLevelItem(i);
        std::cout << (row->text(0) + " | " + row->text(1) + " | " + row->text(2)).toStdString() << std::endl;
    }
    const QTreeWidgetItem* row = w.lstPreis->topLevelItem(0);
    EXPECT_EQ(row->text(0) + " | " + row->text(1) + " | " + row->text(2), "1 | 0,50 | 1234567");
    EXPECT_EQ(row->checkState(0), Qt::Checked);
    // With a single order number the number column stays hidden; Screenshot covers the case with
    // several, where it is shown.
    EXPECT_TRUE(w.lstPreis->isColumnHidden(2));
    EXPECT_TRUE(w.btnOK->isEnabled());
    EXPECT_TRUE(w.chkPreis->isChecked());
    EXPECT_EQ(w.edInStock->text(), "120");
    EXPECT_EQ(w.edHerstellerBez->text(), "NE555P");
    EXPECT_EQ(w.iMengeVPE, 5);
    EXPECT_EQ(w.memTest->toPlainText(), "iMengeVPE: 5\niMengeDiv: 1");
    EXPECT_TRUE(w.edStatus->isHidden());
    EXPECT_EQ(TopTexts(w.TVJSON), (QStringList{"WebQuery HttpGET", "premierFarnellPartNumberReturn"}));
    // The request is listed with its address, but the key in it is replaced by asterisks.
    EXPECT_TRUE(w.TVJSON->topLevelItem(0)->child(0)->text(0).contains("callInfo.apiKey=*****"));
    // Once the query is over the busy cursor must be gone and the request object released; the
    // test for a reply that is not JSON checks the same after an error.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(WebFarnell.Http);
    expectNoSecrets(w);

    // the variant check read variant 1 (all targets empty): the boxes stay as the reply set them
    EXPECT_TRUE(w.chkHerstellerBez->isChecked() && w.chkHerstellerBez->isEnabled());
    EXPECT_TRUE(w.chkLiefBeschr->isChecked());

    // the same number again: the last answer, no second request
    w.tmrStartTimer();
    EXPECT_EQ(server.requests.size(), 1);
    // Still one row, so running the query again replaces the list and does not append to it.
    EXPECT_EQ(w.lstPreis->topLevelItemCount(), 1);

    const TWebShopResult r = w.Result();
    ASSERT_EQ(r.Prices.size(), 1u);
    // The sub items begin with the second column, so the price comes first and the quantity from
    // column 0 is not among them.
    EXPECT_EQ(r.Prices[0].subItems, (QStringList{"0,50", "1234567", "EACH", "1", "5"}));
    window.reset();
    EXPECT_EQ(frmWebShop, nullptr);
    SetDecimalSeparator(QLatin1Char('.'));
}

TEST_F(WebShopWindow, StartTimerFiresAfterShowing) {
    server.route("GET", "/catalog/products", {200, {}, FakeHttpServer::fixture("web/farnell_product.json")});
    window = std::make_unique<TfrmWebShop>();
    window->Typ = 0;
    window->AdressID = 3;
    window->OrderNr = {"1234567"};
    // Unlike query, this shows the window for real and lets the event loop fire the timer, which
    // must be stopped afterwards so that the query is not repeated.
    window->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->lstPreis->topLevelItemCount() == 1; }, 5000));
    EXPECT_FALSE(window->tmrStart->isActive());
}

TEST_F(WebShopWindow, MissingStartConditionsAreListed) {
    struct Case {
        qint32 adr;
        QStringList orderNr;
        int typ;
        QStringList lines;
    };
    // Problems are collected, not cut off at the first: the last case breaks all three conditions
    // and expects the lines in the order address, order number, type.
    for (const Case& c : {Case{3, {""}, 0, {"Error: OrderNr is empty"}}, Case{3, {"1"}, -1, {"Error: Typ is < 0"}},
                          Case{0, {}, -1, {"Error: AdressID is <= 0", "Error: OrderNr is empty", "Error: Typ is < 0"}}}) {
        TfrmWebShop& w = open(c.adr, c.orderNr, 1, c.typ);
        EXPECT_EQ(TopTexts(w.TVJSON), c.lines);
        EXPECT_FALSE(w.tmrStart->isActive());
        EXPECT_FALSE(w.spGotoLiefOnline->isEnabled());
        // A field has the marking colour exactly when its own value is missing. value(0) yields an
        // empty string for an empty list too, so the first and the last case both count as missing
        // an order number.
        EXPECT_EQ(Base(w.edBestNr) == ToQColor(0xA0A0FF), c.orderNr.value(0).isEmpty());
        EXPECT_EQ(Base(w.edLief) == ToQColor(0xA0A0FF), c.adr == 0);
    }
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(WebShopWindow, AddressOfNoDistributorSendsNothing) {
    // Address 77 is positive, so the start conditions hold and the timer starts, but it belongs to
    // none of the three distributors.
    TfrmWebShop& w = query(77, {"1"});
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(w.lstPreis->topLevelItemCount(), 0);
    EXPECT_EQ(w.TVJSON->topLevelItemCount(), 0);
}

TEST_F(WebShopWindow, FarnellReplyThatIsNotJson) {
    // The status is 200, so the error can come only from parsing the body.
    server.route("GET", "/catalog/products", {200, {}, "<html>busy</html>"});
    TfrmWebShop& w = query(3, {"1234567"});
    EXPECT_EQ(w.edStatus->text(), "E: Farnell reply is not JSON");
    EXPECT_FALSE(w.edStatus->isHidden());
    EXPECT_EQ(colorOf("E: Farnell reply is not JSON"), clLogError);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(WebFarnell.Http);
    EXPECT_FALSE(w.btnOK->isEnabled());
}

TEST_F(WebShopWindow, DigiKeyStatusAndVariations) {
    routeDigiKey(404, R"({"title":"Not Found"})");
    TfrmWebShop& w = query(5, {"311-4.70KCRCT-ND"});
    EXPECT_EQ(w.edStatus->text(), "E: DigiKeyAPI no data (404)");
    EXPECT_FALSE(w.edStatus->isHidden());
    EXPECT_EQ(colorOf("E: DigiKeyAPI no data (404)"), clLogError);
    // Both steps are listed, as the token was granted before the product request failed.
    EXPECT_EQ(TopTexts(w.TVJSON), (QStringList{"WebQuery AccessToken", "WebQuery HttpGET"}));
    // The token takes up the whole line, so nothing but the asterisks remains.
    EXPECT_EQ(w.TVJSON->topLevelItem(0)->child(0)->text(0), "*****");
    expectNoSecrets(w);
}

TEST_F(WebShopWindow, Screenshot) {
    SetDecimalSeparator(QLatin1Char(','));
    QByteArray reply = FakeHttpServer::fixture("web/digikey_variations.json");
    // Marks the fixture's product as discontinued, which is what brings up edAbge further down
    // while edEOL stays hidden.
    reply.replace("\"Discontinued\": false", "\"Discontinued\": true");
    routeDigiKey(200, reply);
    TfrmWebShop& w = query(5, {"311-4.70KCRCT-ND"}, 2);
    ASSERT_EQ(w.lstPreis->topLevelItemCount(), 4);
    EXPECT_EQ(w.lstPreis->topLevelItem(0)->text(2), "311-4.70KCRCT-ND");
    EXPECT_EQ(w.lstPreis->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(w.lstPreis->topLevelItem(2)->checkState(0), Qt::Unchecked);
    // The query was started with one order number; the reply's variations extend the list to
    // three, spread over four price rows.
    EXPECT_EQ(w.OrderNr.size(), 3);
    EXPECT_FALSE(w.lstPreis->isColumnHidden(2));
    EXPECT_FALSE(w.lstPreis->isColumnHidden(3));
    EXPECT_TRUE(w.lstPreis->isColumnHidden(4));
    EXPECT_FALSE(w.edAbge->isHidden());
    EXPECT_TRUE(w.edEOL->isHidden());
    EXPECT_EQ(w.ProductUrl, "https://www.digikey.test/en/products/detail/yageo/RC0805FR-074K7L/727676");
    // variant 2 holds all four targets: every box unchecked but enabled
    for (QCheckBox* c : {w.chkHerstellerBez, w.chkArtikelNr, w.chkLiefBeschr, w.chkDatenb}) {
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    }
    EXPECT_TRUE(w.btnOK->isEnabled());
    expectNoSecrets(w);

    w.show();
    w.spView->click();
    EXPECT_TRUE(w.spView->isChecked());
    EXPECT_FALSE(w.panTVJSON->isHidden());
    // Opens the product branch so that the picture shows its content.
    for (int i = 0; i < w.TVJSON->topLevelItemCount(); ++i)
        if (w.TVJSON->topLevelItem(i)->text(0) == "Product") w.TVJSON->topLevelItem(i)->setExpanded(true);
    QApplication::processEvents();
    const QString dir = QDir::currentPath() + QStringLiteral("/test-output");
    // Saving a picture does not create folders, so the output folder must exist first.
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/webshop.png")));
    w.spView->click();
    EXPECT_TRUE(w.panTVJSON->isHidden());
    SetDecimalSeparator(QLatin1Char('.'));
}

TEST_F(WebShopWindow, VariantZeroDisablesTheVariantBoxes) {
    server.route("GET", "/catalog/products", {200, {}, FakeHttpServer::fixture("web/farnell_product.json")});
    // Without a variant there is no record to write to, so three boxes are switched off.
    // chkArtikelNr also starts unchecked but can still be chosen.
    TfrmWebShop& w = query(3, {"1234567"}, 0);
    for (QCheckBox* c : {w.chkHerstellerBez, w.chkLiefBeschr, w.chkDatenb}) {
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    }
    EXPECT_FALSE(w.chkArtikelNr->isChecked());
    EXPECT_TRUE(w.chkArtikelNr->isEnabled());
    EXPECT_TRUE(w.btnOK->isEnabled());
}

TEST_F(WebShopWindow, MouserQueryAndDatasheetList) {
    server.route("POST", "/api/v1/search/partnumber", {200, {}, FakeHttpServer::fixture("web/mouser_rest.xml")});
    TfrmWebShop& w = query(4, {"595-NE555DR"});
    EXPECT_EQ(TopTexts(w.TVJSON), (QStringList{"WebQuery HttpPOST", "SearchResponseRoot"}));
    const QTreeWidgetItem* request = w.TVJSON->topLevelItem(0);
    // Stops the test before child(1) is used on a request with too few lines.
    ASSERT_GE(request->childCount(), 2);
    EXPECT_TRUE(request->child(0)->text(0).contains("apiKey=*****"));
    EXPECT_GE(request->child(1)->childCount(), 1);  // one child per body line
    EXPECT_EQ(w.lstPreis->topLevelItemCount(), 2);
    expectNoSecrets(w);

    ASSERT_EQ(w.lstDatenb->topLevelItemCount(), 2);
    QTreeWidgetItem* first = w.lstDatenb->topLevelItem(0);
    QTreeWidgetItem* second = w.lstDatenb->topLevelItem(1);
    // Checking the second row takes the mark off the first, so at most one datasheet is chosen.
    first->setCheckState(0, Qt::Checked);
    second->setCheckState(0, Qt::Checked);
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
    EXPECT_EQ(second->checkState(0), Qt::Checked);

    // The row's position is needed for the mouse event, so the window has to be shown and laid out
    // first.
    w.show();
    QApplication::processEvents();
    const QPoint at = w.lstDatenb->visualItemRect(first).center();
    first->setCheckState(0, Qt::Checked);
    QTest::mouseRelease(w.lstDatenb->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_TRUE(w.chkDatenb->isChecked());  // takes the row's state

    // With the box disabled, the same release clears the row's mark instead, and the box ends
    // unchecked.
    w.chkDatenb->setEnabled(false);
    QTest::mouseRelease(w.lstDatenb->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(first->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(w.chkDatenb->isChecked());

    // the selected link opens
    EXPECT_FALSE(w.spGotoDataOnline->isEnabled());
    w.lstDatenb->setCurrentItem(first);
    ASSERT_TRUE(w.spGotoDataOnline->isEnabled());
    w.spGotoDataOnline->click();
    EXPECT_EQ(launcher.opened, (QStringList{"https://www.ti.test/lit/ds/ne555.pdf"}));
}

// Without a TLS library the plain-HTTP variant is not sent: the error line and the log say why.
TEST_F(WebShopWindow, MouserWithoutTlsSaysWhyNothingWasAsked) {
    server.route("POST", "/api/v1/search/partnumber", {200, {}, FakeHttpServer::fixture("web/mouser_rest.xml")});
    // Switched off just for the query and put back before the checks, because the flag is shared
    // by the whole process.
    SSLAvailable = false;
    TfrmWebShop& w = query(4, {"595-NE555DR"});
    SSLAvailable = true;
    // A matching route was registered, so an empty list means that nothing was sent, not that
    // nobody answered.
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_FALSE(w.edStatus->isHidden());
    EXPECT_EQ(w.edStatus->text(), QString::fromUtf8(kMouserNoTls));
    EXPECT_TRUE(w.edStatus->text().contains(QStringLiteral("TLS")));
    EXPECT_EQ(colorOf(QString::fromUtf8(kMouserNoTls)), clLogError);
    EXPECT_EQ(w.lstPreis->topLevelItemCount(), 0);
    expectNoSecrets(w);
}

TEST_F(WebShopWindow, SupplierPage) {
    struct Case {
        QString productUrl;
        QString nr;
        QStringList opened;
    };
    WebShopUrlBestnr() = [](qint64 adr, const QString& nr) {
        return adr == 77 ? QStringLiteral("www.shop.test/Übersicht/a?n=") + nr : QString();
    };
    // A product address takes precedence and the function is asked only when there is none. The
    // last case opens nothing: a refused scheme does not fall back to the supplier address,
    // although one exists for 77.
    for (const Case& c : {Case{"https://x.test/p/1", "1", {"https://x.test/p/1"}},
                          Case{"", QStringLiteral("A 1"), {"http://www.shop.test/Uebersicht/a?n=A%201"}},
                          Case{"javascript:x", "1", {}}}) {
        launcher.opened.clear();
        TfrmWebShop& w = open(77, {c.nr});
        // Keeps the start timer from running a query of its own while the test sets ProductUrl.
        w.tmrStart->stop();
        w.ProductUrl = c.productUrl;
        w.spGotoLiefOnline->click();
        EXPECT_EQ(launcher.opened, c.opened) << launcher.opened.join(" ").toStdString();
    }
}

TEST_F(WebShopWindow, RawTrees) {
    // These arguments fail the start conditions, which leaves error lines in the tree; they are
    // cleared before the raw data goes in.
    TfrmWebShop& w = open(0, {});
    w.TVJSON->clear();
    w.ShowJSONData_(nullptr, *ParseOrderedJson(R"({"a":1,"b":[true,null]})"), 0);
    // Array entries become items named by their index, starting at 0, followed by the value: true
    // appears after 0 and null after 1.
    EXPECT_EQ(TreeTexts(w.TVJSON), (QStringList{"a", "1", "b", "0", "true", "1", "null"}));
    // an edit puts the text back
    QTreeWidgetItem* a = w.TVJSON->topLevelItem(0);
    a->setText(0, "changed");
    EXPECT_EQ(a->text(0), "a");

    w.TVJSON->clear();
    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(QByteArray(R"(<P n="v"><Q>t</Q></P>)"))));
    w.ShowXMLData_(nullptr, doc.documentElement(), 0);
    // Child elements come before attributes, so Q and its text precede n, although n stands first
    // in the source.
    EXPECT_EQ(TreeTexts(w.TVJSON), (QStringList{"P", "Q", "t", "n", "n=v"}));
}

}  // namespace
