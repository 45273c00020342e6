// "Nexar Webabfrage" in the program: opened by the offers' "Nexar" button with the variant's
// texts as proposals, the token from the settings row or the fake identity service, the
// search answered by the fake GraphQL service (TLS, the test CA), sellers and tiers chosen,
// and the checked tiers taken over as the supplier's price rows in one transaction.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "fakehttpserver.h"
#include "foundation/clock.h"
#include "foundation/orderedjson.h"
#include "mainwindow_fixture.h"
#include "recordinglauncher.h"
#include "techdata/forms/fNexarQuery.h"
#include "techdata/httpclient.h"
#include "techdata/webabfrage.h"
#include "testutil.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

// Drives the price query window from the offers page of the main window and checks what it sends,
// shows, logs and writes. seed() fills the database and points both service addresses at one fake
// server; open() clicks the button and runs a test's steps in place of the modal loop; the test
// then compares requests, lists and tables. The steps return the dialog result, so a test decides
// itself how the window ends. Endpoints, TLS setup and the exec hook outlive a fixture, so
// TearDown puts them back.
const char* kSecret = "CanaryNexSecretR4t";
// The settings row written by seed() and the fake identity service carry this same text, so a
// stored token is told from a requested one by the number and paths of the requests.
const char* kToken = "CanaryNexTokenB8m";

// Flattens the top-level rows into one string each, the first cols cells joined by '|' and a '+'
// added when column 0 is checked: a checked Zeta with stock 1200 gives "Zeta|1200+", an unchecked
// Alpha "Alpha|5". One comparison thus covers order, text and check state.
QStringList treeItems(const QTreeWidget* t, int cols) {
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = t->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < cols; ++c) cells << it->text(c);
        out << cells.join('|') + (it->checkState(0) == Qt::Checked ? "+" : "");
    }
    return out;
}

// Lists the part choices in the button group's order and marks the chosen one with '*', so a
// comparison also shows which part is preselected.
QStringList Radios(const TfrmNexarQuery& w) {
    QStringList out;
    for (QAbstractButton* b : w.rgBezGroup->buttons()) out << b->text() + (b->isChecked() ? "*" : "");
    return out;
}

class NexarWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Needed before a request goes out: the fake server speaks TLS with a test certificate,
        // which the default configuration has no reason to accept.
        SetHttpSslConfiguration(FakeHttpServer::clientSsl());
    }
    void TearDown() override {
        // The hook set by open() refers to local variables of that call, so it is replaced by the
        // plain exec() before the main window is taken down.
        NexarQueryExecSeam() = [](TfrmNexarQuery& w) { return w.exec(); };
        MainWindowTest::TearDown();
        SetHttpSslConfiguration(std::nullopt);
        WebEndpoints() = TWebEndpoints();
    }
    // Variant 10 of part "NE555" with rows of Zeta and Other; the settings row 41 with a
    // token valid until expiry (day number; 0: none stored).
    void seed(double expiry, const QString& valText = QStringLiteral("CanaryNexId|") + QLatin1String(kSecret)) {
        // Address 51 carries the seller name "Mid" in Firma only, and there is no address for
        // Alpha at all. Rows 601 and 602 are the supplier rows a take-over for Zeta must replace;
        // 603 belongs to another supplier and must survive it.
        exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (50, 'Zeta', 1)",
              "INSERT INTO adr (ID, Bezeichnung, Firma, Lieferant) VALUES (51, 'Mid Holding', 'Mid', 1)",
              "INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (52, 'Other', 1)",
              "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Timer')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'NE555')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, ArtikelNr, Art, Status) "
              "VALUES (10, 1, 'NE555P DIP', 'ne555p', 0, 0)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis) "
              "VALUES (601, 1, 10, 50, 'OLD', 1, 0.9)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis) "
              "VALUES (602, 1, 10, 50, 'OLD', 100, 0.5)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis) "
              "VALUES (603, 1, 10, 52, 'KEEP', 1, 0.7)"});
        // ValText holds client id and secret separated by '|'. With expiry 0 the memo is bound as
        // NULL, so no token is stored; with a positive expiry the token is there even when the day
        // number lies in the past.
        DB().ExecSQL("INSERT INTO param (ParNr, ParName, ValText, ValFloat, ValMemo) VALUES (41, 'NexarAPI', :V, :F, :M)",
                     {{"V", valText}, {"F", expiry}, {"M", expiry > 0 ? QVariant(QLatin1String(kToken)) : QVariant()}});
        // One server plays both services; the paths /graphql and /connect/token keep them apart,
        // and fake.requests therefore shows the order of calls across the two.
        WebEndpoints().NexarApiUrl = fake.base();
        WebEndpoints().NexarIdentityUrl = fake.base();
        fake.route("POST", "/graphql", {200, {}, FakeHttpServer::fixture("web/nexar_search.json")});
        fake.route("POST", "/connect/token", {200, {}, QByteArray("{\"access_token\": \"") + kToken + "\", \"expires_in\": 3600}"});
        // Opened after the inserts, so that the parts list and the offers page have the seeded
        // rows to show before the button is clicked.
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBLief");
    }
    // Day numbers count days, so Now() + 1 is a token good for one more day.
    static double Now() { return DateTimeToDayNumber(Clock::instance().now()); }
    // "Nexar" on the offers page; steps run while the window is shown.
    void open(const std::function<int(TfrmNexarQuery&)>& steps) {
        // Without this flag a click that never reaches the window would leave the test's result
        // variables at their defaults and skip the checks inside the steps unnoticed.
        bool ran = false;
        NexarQueryExecSeam() = [&](TfrmNexarQuery& w) {
            ran = true;
            return steps(w);
        };
        // The steps run inside this click, which is why the locals captured by reference are still
        // alive and ran can be checked on the next line.
        click("spBLiefNexar");
        ASSERT_TRUE(ran);
    }
    // Compares the whole text of column 0. It returns null for a seller not listed, and the
    // callers use the result at once, so a search has to have filled the list first.
    static QTreeWidgetItem* seller(TfrmNexarQuery& w, const QString& name) {
        for (int i = 0; i < w.lstAdr->topLevelItemCount(); ++i)
            if (w.lstAdr->topLevelItem(i)->text(0) == name) return w.lstAdr->topLevelItem(i);
        return nullptr;
    }
    // Gathers the log, the dialog messages and, if a window is given, the texts of its raw reply
    // tree, then fails on each one containing the secret or the token. Call it at the end of a
    // test, when everything has been written.
    void noCanary(const TfrmNexarQuery* w) {
        QStringList seen = logLines();
        if (w) {
            // A std::function and not auto, because the lambda calls itself for the children and
            // has to be captured by name.
            std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* i) {
                seen << i->text(0);
                for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
            };
            for (int i = 0; i < w->tvRoh->topLevelItemCount(); ++i) walk(w->tvRoh->topLevelItem(i));
        }
        seen << dialogs_.messages;
        for (const QString& s : seen) {
            EXPECT_FALSE(s.contains(QLatin1String(kSecret))) << s.toStdString();
            EXPECT_FALSE(s.contains(QLatin1String(kToken))) << s.toStdString();
        }
    }
    // Built with the fixture object, before SetUp runs, so seed() can already ask it for its base
    // address.
    FakeHttpServer fake{FakeHttpServer::Mode::Tls};
};

// The take-over and the address creation write SQL: run on every engine CI starts.
class NexarWindowOn : public NexarWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        NexarWindow::SetUp();
        if (QLatin1String(GetParam()) != QLatin1String("sqlite")) {
            writeIni({});
            VORAK_REQUIRE_SERVER(server, GetParam());
            // A fatal failure inside useServer() returns from that function only; the wrapper ends
            // SetUp too, so the test does not go on against the wrong engine.
            ASSERT_NO_FATAL_FAILURE(useServer(server));
        }
    }
};

// Covers the whole path once: proposals before the search, the lists after it, the quantity limit,
// and the rows written by OK. Three sellers show the three outcomes: Zeta is taken over, Mid is
// unchecked by hand, and Alpha is checked but has no address.
TEST_P(NexarWindowOn, SearchListsSellersAndTiersAndTakesZetaOver) {
    test::ScopedDecimalSeparator point(QLatin1Char('.'));
    start();
    seed(Now() + 1);
    QStringList proposals, radios, sellers, tiers, limited;
    QString hits;
    open([&](TfrmNexarQuery& w) {
        for (int i = 0; i < w.cboSuche->count(); ++i) proposals << w.cboSuche->itemText(i);
        w.spSuche->click();
        hits = w.lbHits->text();
        radios = Radios(w);
        sellers = treeItems(w.lstAdr, 2);
        tiers = treeItems(w.lstPreis, 5);
        w.cboMengeMax->setCurrentText("100");
        // Qt emits activated for a user's choice but not for setCurrentText(), so the signal is
        // sent by hand to make the window filter its tiers.
        emit w.cboMengeMax->activated(w.cboMengeMax->currentIndex());
        limited = treeItems(w.lstPreis, 3);
        // The limit of 100 hid Mid's tier from 250 on; going back to "alle" lets the take-over
        // start from the full list.
        w.cboMengeMax->setCurrentText("alle");
        emit w.cboMengeMax->activated(w.cboMengeMax->currentIndex());
        // only Zeta's tiers, and a checked tier of a seller without address
        seller(w, "Mid")->setCheckState(0, Qt::Unchecked);
        seller(w, "Alpha")->setCheckState(0, Qt::Checked);
        for (int i = 0; i < w.lstPreis->topLevelItemCount(); ++i)
            if (w.lstPreis->topLevelItem(i)->text(0) == "Alpha") w.lstPreis->topLevelItem(i)->setCheckState(0, Qt::Checked);
        // Clicking OK runs the take-over while the window still exists; result() then hands the
        // caller what exec() would have returned.
        w.btnOK->click();
        return w.result();
    });
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    // The order number OLD stands on two seeded rows but is proposed once.
    EXPECT_EQ(proposals, (QStringList{"ne555p", "NE555P DIP", "NE555", "OLD"}));
    EXPECT_EQ(hits, "3");
    EXPECT_EQ(radios, (QStringList{"NE555P*", "NE555N"}));  // the part without tiers is not listed
    // Mid and Zeta have supplier addresses and come checked; Alpha has none, comes unchecked, and
    // its tiers are missing from the list below until it is checked.
    EXPECT_EQ(sellers, (QStringList{"Mid|many+", "Zeta|1200+", "Alpha|5"}));
    EXPECT_EQ(tiers, (QStringList{"Mid||1|9.00|n.v.+", "Mid|M-9|1|0.30|n.v.+", "Mid|M-9|250|0.25|n.v.+", "Zeta|Z-555|1|0.1235|1200+",
                                  "Zeta|Z-555|10|1.50|1200+"}))
        << tiers.join('\n').toStdString();
    EXPECT_EQ(limited, (QStringList{"Mid||1+", "Mid|M-9|1+", "Zeta|Z-555|1+", "Zeta|Z-555|10+"})) << limited.join('\n').toStdString();
    ASSERT_EQ(fake.requests.size(), 1);  // the stored token, no token request
    EXPECT_EQ(fake.requests[0].header("Authorization"), QByteArray("Bearer ") + kToken);
    EXPECT_EQ(fake.requests[0].header("User-Agent"), "curl/7.81.0");
    // Zeta's rows replaced, the other supplier's kept, nothing without a supplier
    EXPECT_EQ(table("SELECT Adr_ID, BestellNr, EPMenge, EPreisM, EPreis, MengeEP, VPEMenge, DivMenge FROM bauteiladr "
                    "WHERE Adr_ID=50 ORDER BY EPMenge"),
              (QStringList{"50|Z-555|1|0.1235|0.1235|1|100|5", "50|Z-555|10|1.5|1.5|1|100|5"}));
    EXPECT_EQ(table("SELECT ID, BestellNr, EPreis FROM bauteiladr WHERE Adr_ID<>50"), QStringList{"603|KEEP|0.7"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM bauteiladr WHERE Adr_ID=50 AND WDatum IS NOT NULL").toInt(), 2);
    // New rows are expected, not the old ones rewritten: the ids 601 and 602 must be gone, and no
    // row may have been stored under address 0 for Alpha.
    EXPECT_EQ(value("SELECT COUNT(*) FROM bauteiladr WHERE Adr_ID=0 OR ID IN (601, 602)").toInt(), 0);
    EXPECT_TRUE(logLines().contains("W: Nexar: no supplier address for Alpha, tiers not taken over"))
        << logLines().join('\n').toStdString();
    noCanary(frmNexarQuery);
}

TEST_F(NexarWindow, ExpiredTokenIsRequestedAndStoredWithItsMargin) {
    start();
    seed(1.0);  // long expired
    // Fixes the time at 10:00, so the stored expiry can be computed exactly.
    test::FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
    open([&](TfrmNexarQuery& w) {
        w.spSuche->click();
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(fake.requests.size(), 2);
    EXPECT_EQ(fake.requests[0].path, "/connect/token");
    EXPECT_EQ(fake.requests[0].body, QByteArray("grant_type=client_credentials&client_id=CanaryNexId&client_secret=") + kSecret +
                                         "&scope=supply.domain");
    EXPECT_EQ(fake.requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(fake.requests[1].header("Authorization"), QByteArray("Bearer ") + kToken);
    // The reply grants 3600 seconds, which would end at 11:00; the stored value is two minutes
    // earlier, 10:58. The tolerance of 1e-7 days is about 9 milliseconds.
    EXPECT_NEAR(number("SELECT ValFloat FROM param WHERE ParNr=41"),
                DateTimeToDayNumber(QDateTime(QDate(2026, 3, 2), QTime(10, 58))), 1e-7);
    EXPECT_EQ(value("SELECT ValMemo FROM param WHERE ParNr=41").toString(), kToken);
    // the rows are not taken over after Abbruch
    EXPECT_EQ(value("SELECT COUNT(*) FROM bauteiladr WHERE Adr_ID=50").toInt(), 2);
    noCanary(frmNexarQuery);
}

TEST_F(NexarWindow, MissingCredentialsSendNothing) {
    start();
    // No '|' and so no secret, and no stored token either: the search has to stop before the
    // network.
    seed(0, QStringLiteral("id"));
    QString hits;
    open([&](TfrmNexarQuery& w) {
        w.spSuche->click();
        hits = w.lbHits->text();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(fake.requests.isEmpty());
    EXPECT_EQ(hits, "n.v.");
    const QStringList lines = logLines();
    // indexOf gives -1 for a missing line, so the check below demands both messages, the cause
    // before its consequence.
    const qsizetype a = lines.indexOf("E: Nexar parameter error"), b = lines.indexOf("E: Nexar cannot receive AccessToken");
    EXPECT_TRUE(a >= 0 && b > a) << lines.join('\n').toStdString();
}

// The search text reaches the query as a GraphQL string, in a body that is JSON.
TEST_F(NexarWindow, SearchTextIsEscapedInsideAValidBody) {
    start();
    seed(Now() + 1);
    open([&](TfrmNexarQuery& w) {
        // Quote, backslash and line break each need escaping twice, once for the GraphQL string
        // and once for the JSON body around it.
        w.cboSuche->setEditText(QStringLiteral("a\"b\\c\n"));
        w.spSuche->click();
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(fake.requests.size(), 1);
    const std::optional<OrderedJson> body = ParseOrderedJson(QString::fromUtf8(fake.requests[0].body));
    ASSERT_TRUE(body && body->is_object() && body->contains("query"));
    const QString query = QString::fromStdString((*body)["query"].get<std::string>());
    // Parsing the body has removed the JSON layer, so the GraphQL escapes must still be visible
    // here: a\"b\\c\n with the backslashes as characters.
    EXPECT_TRUE(query.contains(QStringLiteral("q: \"a\\\"b\\\\c\\n\""))) << query.toStdString();
    EXPECT_TRUE(query.contains(QStringLiteral("currency: \"EUR\"")));
}

TEST_F(NexarWindow, WrongRepliesAreNamedAndListNothing) {
    start();
    seed(Now() + 1);
    struct Case {
        QByteArray reply;
        const char* hits;
        const char* message;
    };
    // The replies break off at successive depths: no hits, a hit count with results that are no
    // array, JSON without data, and no JSON. A count that could be read is still shown, as the 2
    // in the second case.
    const Case cases[] = {
        {R"({"data": {"supSearchMpn": {"hits": 0, "results": []}}})", "0", "E: Nexar wrong data received \"hits\""},
        {R"({"data": {"supSearchMpn": {"hits": 2, "results": {}}}})", "2", "E: Nexar wrong data received \"results\""},
        {R"({"errors": [{"message": "bad"}]})", "n.v.", "E: Nexar wrong data received \"data\""},
        {"<html>down</html>", "n.v.", "E: Nexar wrong data received \"data\""}};
    for (const Case& c : cases) {
        fake.route("POST", "/graphql", {200, {}, c.reply});
        QString hits;
        // Starting at -1 keeps the comparisons with 0 from passing if the steps did not run.
        int parts = -1, prices = -1;
        open([&](TfrmNexarQuery& w) {
            w.spSuche->click();
            hits = w.lbHits->text();
            parts = int(w.rgBezGroup->buttons().size());
            prices = w.lstPreis->topLevelItemCount();
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(hits, QLatin1String(c.hits)) << c.reply.constData();
        EXPECT_EQ(parts, 0) << c.reply.constData();
        EXPECT_EQ(prices, 0) << c.reply.constData();
        EXPECT_TRUE(logLines().contains(QLatin1String(c.message))) << c.reply.constData();
    }
}

TEST_P(NexarWindowOn, CreatingTheSupplierAddressMarksOrInserts) {
    start();
    seed(Now() + 1);
    // Takes the supplier mark from Zeta's address, so that Zeta exists as an address but not as a
    // supplier when the window opens.
    exec("UPDATE adr SET Lieferant=0 WHERE ID=50");
    open([&](TfrmNexarQuery& w) {
        w.spSuche->click();
        // Zeta's address is no supplier: marked as one, no second address
        w.lstAdr->setCurrentItem(seller(w, "Zeta"));
        EXPECT_TRUE(w.btnAdrAdd->isEnabled());
        w.btnAdrAdd->click();
        EXPECT_EQ(seller(w, "Zeta")->checkState(0), Qt::Checked);
        w.lstAdr->setCurrentItem(seller(w, "Alpha"));
        w.btnAdrAdd->click();
        EXPECT_FALSE(w.btnAdrAdd->isEnabled());
        return int(QDialog::Rejected);
    });
    // Alpha's id is assigned by the engine and is therefore looked up, while Zeta must keep 50.
    EXPECT_EQ(table("SELECT ID, Bezeichnung, Lieferant FROM adr WHERE Bezeichnung IN ('Zeta', 'Alpha') ORDER BY Bezeichnung"),
              (QStringList{QString::number(value("SELECT ID FROM adr WHERE Bezeichnung='Alpha'").toInt()) + "|Alpha|1",
                           "50|Zeta|1"}));
    // Three seeded addresses and Alpha's make four; a second address for Zeta would make five.
    EXPECT_EQ(value("SELECT COUNT(*) FROM adr").toInt(), 4);
}

// A failing insert leaves Zeta's old rows, and the window stays open.
TEST_F(NexarWindow, FailedTakeOverKeepsTheOldRows) {
    start();
    seed(Now() + 1);
    // The price 1.5 belongs to Zeta's tier from 10 pieces, so one of its two tiers is refused
    // while the other could be stored. RAISE is SQLite's syntax, so this test stays on the default
    // engine.
    exec("CREATE TRIGGER no_tier BEFORE INSERT ON bauteiladr WHEN NEW.EPreisM = 1.5 "
         "BEGIN SELECT RAISE(ABORT, 'tier refused'); END");
    bool accepted = true;
    open([&](TfrmNexarQuery& w) {
        w.spSuche->click();
        seller(w, "Mid")->setCheckState(0, Qt::Unchecked);
        w.btnOK->click();
        // Read straight after the click, because the steps return Rejected themselves and that
        // value says nothing about the window.
        accepted = w.result() == QDialog::Accepted;
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(dialogs_.messages.join('\n').contains("tier refused")) << dialogs_.messages.join('\n').toStdString();
    EXPECT_EQ(table("SELECT ID FROM bauteiladr ORDER BY ID"), (QStringList{"601", "602", "603"}));
}

TEST_F(NexarWindow, Screenshot) {
    test::ScopedDecimalSeparator point(QLatin1Char('.'));
    start();
    seed(Now() + 1);
    open([&](TfrmNexarQuery& w) {
        w.spSuche->click();
        // The hook replaces exec(), so nothing has shown the window yet; showing it and running
        // the event loop a few times lets layout and painting settle before the grab.
        w.show();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        const QString shots = qEnvironmentVariable("VORAK_SHOTS");
        QTemporaryDir scratch;  // without a shots folder the picture is only checked to save
        EXPECT_TRUE(w.grab().save((shots.isEmpty() ? scratch.path() : shots) + QStringLiteral("/nexar.png")));
        w.hide();
        return int(QDialog::Rejected);
    });
}

INSTANTIATE_TEST_SUITE_P(Engines, NexarWindowOn, ::testing::Values("sqlite", "postgresql", "mariadb"));

}  // namespace
