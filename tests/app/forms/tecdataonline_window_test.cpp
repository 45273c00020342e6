// "Webabfrage technische Daten" in the program: the variants' frame opens it for the Digi-Key
// offer, the fake Digi-Key service (TLS, the test CA) answers with the product details, the
// parameters are mapped to own names and OK writes them, the distributor's block, the part
// number and the manufacturer into the variant, and remembers the mapping.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "fakehttpserver.h"
#include "foundation/clock.h"
#include "mainwindow_fixture.h"
#include "techdata/forms/fTecDataOnline.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "techdata/httpclient.h"
#include "techdata/webabfrage.h"
#include "testutil.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

// Marker strings that seed() stores as the client secret and the token. Their odd spelling makes a
// hit in noCanary() unambiguous, and kToken is also what the Authorization header must carry.
const char* kSecret = "CanarySecretQ7w";
const char* kToken = "CanaryTokenZ3p";

// Column 0 of each item, depth first and parents before children, so a whole tree can be compared
// as one flat list.
QStringList TreeTexts(const QTreeWidget* t) {
    QStringList out;
    // A lambda held by auto cannot name itself; going through std::function, captured by
    // reference, lets walk call itself.
    std::function<void(const QTreeWidgetItem*)> walk = [&](const QTreeWidgetItem* i) {
        out << i->text(0);
        for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
    };
    for (int i = 0; i < t->topLevelItemCount(); ++i) walk(t->topLevelItem(i));
    return out;
}

// A position without an item reads as an empty string, so a row of five unset cells joins to
// "||||" instead of dereferencing null.
QString Cell(const QTableWidget* g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }

// Common ground of the window's tests. seed() fills the database and opens the frame; after that a
// test goes either through the frame's menu with query() or straight to the window with direct().
// The TLS configuration, the endpoints and the exec seam are shared by the whole process, so
// TearDown() has to put them back.
class TecDataOnlineWindow : public test::MainWindowTest {
protected:
    // The client must accept the fake server's certificate before the first request; SSLAvailable
    // is set explicitly because one test switches it off.
    void SetUp() override {
        MainWindowTest::SetUp();
        SetHttpSslConfiguration(FakeHttpServer::clientSsl());
        SSLAvailable = true;
    }
    // Puts the process-wide state back. The seam goes first: the function query() left there may
    // hold references to locals of the finished test body. The endpoints get a fresh default
    // object, so no later test talks to this test's server.
    void TearDown() override {
        TecDataOnlineExecSeam() = [](TfrmTecDataOnline& w) { return w.exec(); };
        MainWindowTest::TearDown();
        SetHttpSslConfiguration(std::nullopt);
        ResetWebshop();
        WebEndpoints() = TWebEndpoints();
        SSLAvailable = true;
    }
    // A variant with a Digi-Key offer "RC-ND", the manufacturer Yageo and a valid stored token.
    void seed(const char* tecData = R"({ "Tol [%]" : "5", "$Old$" : [{ "Name" : "n", "Value" : "v" }] })") {
        // Later checks rely on these IDs: 7 is the distributor, 20 the manufacturer the take-over
        // must find, and 10 (below) the variant being written.
        exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (7, 'Digi-Key', 1)",
              "INSERT INTO adr (ID, Bezeichnung, Hersteller) VALUES (20, 'Yageo', 1)",
              "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Passiv')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'R')"});
        // The JSON is bound as a parameter because it contains quotes and colons, which must not
        // be read as part of the statement.
        DB().ExecSQL("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, TecData) "
                     "VALUES (10, 1, 'R0805', 0, 0, :T)",
                     {{"T", QString::fromUtf8(tecData)}});
        // The order number has to equal the one in the path routed below, otherwise the fake has
        // no product details for it.
        exec("INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (30, 1, 10, 7, 'RC-ND')");
        // ValText holds client ID and secret separated by "|", ValMemo the token. ValFloat is a
        // day number one day ahead of the clock, which keeps the token valid and lets the tests
        // count exactly one request, with none for a new token.
        DB().ExecSQL("INSERT INTO param (ParNr, ParName, ValText, ValInt, ValFloat, ValMemo) "
                     "VALUES (42, 'DigiKeyAPI', :V, 7, :F, :M)",
                     {{"V", QStringLiteral("CanaryClientK9|") + QLatin1String(kSecret)},
                      {"F", DateTimeToDayNumber(Clock::instance().now()) + 1},
                      {"M", QLatin1String(kToken)}});
        // The stored mapping has one "ID<number>=<own name>" line per parameter. Only 1234 is
        // known here, so 5678 arrives without an own name and the test has to map it.
        exec(QString::fromUtf8("INSERT INTO param (ParNr, ParName, ValMemo) VALUES (43, 'DigiKeyTecData', 'ID1234=Widerstand [\u2126]')"));
        // The address takes effect per query, not once at the start: FailedQueriesReportTheirCause
        // changes it between two calls of direct().
        WebEndpoints().DigiKeyApiUrl = fake.base();
        fake.route("GET", "/products/v4/search/RC-ND/productdetails", {200, {}, FakeHttpServer::fixture("web/digikey_tecdata.json")});
        InitWebshop(DB());
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
        frame = dynamic_cast<TfrmTecDataShowInline*>(frm_->FindMainComponent(TecDataFrameName("tcsiBVari")));
        ASSERT_NE(frame, nullptr);
    }
    // "Webabfrage" of the frame's menu; answer runs once the query has run.
    void query(std::function<int(TfrmTecDataOnline&)> answer) {
        // Stands in for w.exec(), so no modal loop blocks the test. FormShow() must have started
        // the timer; calling its handler by hand runs the query at once, and answer then sees the
        // filled window. What answer returns is taken as the dialog's result.
        TecDataOnlineExecSeam() = [answer](TfrmTecDataOnline& w) {
            w.FormShow();
            EXPECT_TRUE(w.tmrStart->isActive());
            w.tmrStartTimer();
            return answer(w);
        };
        // The click opens the popup as a user would; it is hidden again so that it does not stay
        // open while the action is triggered from code.
        QTest::mouseClick(frame->spTecDataVorl, Qt::LeftButton);
        frame->popTecV->hide();
        ASSERT_TRUE(frame->mnTecVWeb->isEnabled());
        frame->mnTecVWeb->trigger();
    }
    // The window opened by hand for order number nr at the Digi-Key address.
    TfrmTecDataOnline& direct(const QString& nr, int adr = 7) {
        // The constructor is relied on to set the global pointer, which is dereferenced right
        // after. A second call in the same test gets the same window back, so references from
        // earlier calls still point to it.
        if (!frmTecDataOnline) new TfrmTecDataOnline(frm_);
        TfrmTecDataOnline& w = *frmTecDataOnline;
        // All inputs have to be in place before FormShow(), which decides from them whether the
        // query timer starts.
        w.VarianteID = 10;
        w.AdrID = adr;
        w.Typ = 2;
        w.LiefName = QStringLiteral("Digi-Key");
        // An empty number becomes an empty list, not a list with one empty entry.
        w.BestellNr = nr.isEmpty() ? QStringList() : QStringList{nr};
        w.FormShow();
        // With missing inputs the timer stays off and the query must not be forced.
        if (w.tmrStart->isActive()) w.tmrStartTimer();
        return w;
    }
    // Looks for the secret and the token where a user or a support log could show them: the log,
    // the reply tree and the status line. The window is optional, since a test may call this
    // without having opened one.
    void noCanary() {
        QStringList seen = logLines();
        if (frmTecDataOnline) seen << TreeTexts(frmTecDataOnline->TVJSON) << frmTecDataOnline->edStatus->text();
        for (const QString& s : seen) {
            EXPECT_FALSE(s.contains(QLatin1String(kSecret))) << s.toStdString();
            EXPECT_FALSE(s.contains(QLatin1String(kToken))) << s.toStdString();
        }
    }
    // A new server for each test, so requests counts only what that test caused.
    FakeHttpServer fake{FakeHttpServer::Mode::Tls};
    // Null until seed() has opened the page and found the frame.
    TfrmTecDataShowInline* frame = nullptr;
};

// The take-over writes the variant and two settings rows: run on every engine CI starts.
class TecDataOnlineWindowOn : public TecDataOnlineWindow, public ::testing::WithParamInterface<const char*> {
protected:
    // The base class has already set up the sqlite case; the other engines are switched to here,
    // before the test body calls start() and seed().
    void SetUp() override {
        TecDataOnlineWindow::SetUp();
        if (QLatin1String(GetParam()) != QLatin1String("sqlite")) {
            writeIni({});
            VORAK_REQUIRE_SERVER(server, GetParam());
            ASSERT_NO_FATAL_FAILURE(useServer(server));
        }
    }
};

TEST_P(TecDataOnlineWindowOn, ProductDetailsMappedAndTakenOverIntoTheVariant) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    start();
    seed();
    // the name as the reply writes it (LIKE keeps the engine's case rule)
    exec("UPDATE adr SET Bezeichnung='YAGEO' WHERE ID=20");
    // Filled inside the callback and compared after query() returns, so the checks do not depend
    // on what the window holds once it is closed.
    QStringList grid;
    QString kategorie;
    bool abge = false, eol = true, herst = false, artikel = false;
    query([&](TfrmTecDataOnline& w) {
        // The columns are parameter ID, name, value, own name and own value.
        for (int r = 0; r < w.grdData->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << Cell(w.grdData, r, c);
            grid << cells.join('|');
        }
        // isHidden() asks for the widget's own flag. isVisible() would not do, because it also
        // needs a shown window and exec() does not run here.
        abge = !w.edAbge->isHidden();
        eol = !w.edEOL->isHidden();
        herst = w.chkHersteller->isEnabled() && w.chkHersteller->isChecked();
        artikel = w.chkArtikelNr->isEnabled() && w.chkArtikelNr->isChecked();
        // the tolerance mapped by hand: the own value follows
        w.grdData->setCurrentCell(2, 3);
        EXPECT_FALSE(w.cboVeTecData->isHidden());
        // Setting the text is enough to recompute the own value: "±1%" under "Tol [%]" becomes
        // "1", without sign and unit.
        w.cboVeTecData->setEditText("Tol [%]");
        EXPECT_EQ(Cell(w.grdData, 2, 4), "1");
        EXPECT_TRUE(w.btnOK->isEnabled());
        w.btnOK->click();
        return w.result();
    });
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    // Row 1 is blank, which puts the tolerance in row 2, the row edited above. The blank row is
    // not stored: six grid rows give five entries in the "$Digi-Key$" block below. The resistance
    // goes from "4.7 kOhms" to "4,7k" in the grid and to "4700" in the database.
    EXPECT_EQ(grid, (QStringList{QString::fromUtf8("1234|Resistance|4.7 kOhms|Widerstand [\u2126]|4,7k"), "||||",
                                 QString::fromUtf8("5678|Tolerance|±1%||"), "|Serie|RC||",
                                 "|Kategorie|Resistors/Chip/Thick Film||", "|RohsStatus|ROHS3 Compliant||"}))
        << grid.join('\n').toStdString();
    EXPECT_TRUE(abge);
    EXPECT_FALSE(eol);  // "EndOfLife" is no boolean in the reply
    EXPECT_TRUE(herst);
    EXPECT_TRUE(artikel);
    // the stored token was sent, no token request
    ASSERT_EQ(fake.requests.size(), 1);
    EXPECT_EQ(fake.requests[0].header("Authorization"), QByteArray("Bearer ") + kToken);
    // plain numbers for the prefix unit, the old block replaced by the distributor's
    EXPECT_EQ(value("SELECT TecData FROM bauteilvariante WHERE ID=10").toString(),
              QString::fromUtf8(R"({ "Tol [%]" : "1", "Widerstand [)" "\u2126" R"(]" : "4700", "$Digi-Key$" : [)"
                                R"({ "ID" : "1234", "Name" : "Resistance", "Value" : "4.7 kOhms" }, )"
                                R"({ "ID" : "5678", "Name" : "Tolerance", "Value" : "±1%" }, )"
                                R"({ "Name" : "Serie", "Value" : "RC" }, )"
                                R"({ "Name" : "Kategorie", "Value" : "Resistors/Chip/Thick Film" }, )"
                                R"({ "Name" : "RohsStatus", "Value" : "ROHS3 Compliant" }] })"))
        << value("SELECT TecData FROM bauteilvariante WHERE ID=10").toString().toStdString();
    // Adr_ID 20 comes from matching the reply's manufacturer name against the address row.
    EXPECT_EQ(table("SELECT ArtikelNr, Adr_ID FROM bauteilvariante WHERE ID=10"), QStringList{"RC0805FR-074K7L|20"});
    // ParNr 23 collects the own names in use, one per line; the row did not exist before the
    // take-over.
    EXPECT_EQ(value("SELECT ValMemo FROM param WHERE ParNr=23").toString(), QString::fromUtf8("Tol [%]\nWiderstand [\u2126]"));
    // The known line is kept and the new assignment is added to it.
    EXPECT_EQ(value("SELECT ValMemo FROM param WHERE ParNr=43").toString(),
              QString::fromUtf8("ID1234=Widerstand [\u2126]\nID5678=Tol [%]"));
    // the frame shows the variant as stored
    ASSERT_GE(frame->veTecData->rowCount(), 2);
    // Row 1 follows "Tol [%]" in row 0. The stored "4700" is turned back into the prefixed form
    // with the decimal comma for display.
    EXPECT_EQ(frame->veTecData->item(1, 1)->text(), "4,7k");
    noCanary();
}

// The first reply is reused even though its window was cancelled: the second run shows all six
// rows while the server has still seen one request.
TEST_F(TecDataOnlineWindow, SameNumberAgainIsAnsweredWithoutARequest) {
    start();
    seed();
    int rows = 0;
    query([](TfrmTecDataOnline&) { return int(QDialog::Rejected); });
    query([&](TfrmTecDataOnline& w) {
        rows = w.grdData->rowCount();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(fake.requests.size(), 1);
    EXPECT_EQ(rows, 6);
    // Abbruch wrote nothing
    EXPECT_EQ(value("SELECT ArtikelNr FROM bauteilvariante WHERE ID=10").toString(), QString());
    EXPECT_EQ(value("SELECT COUNT(*) FROM param WHERE ParNr=23").toInt(), 0);
}

// Replies without data and exchanges that fail: the status line and the log say which.
TEST_F(TecDataOnlineWindow, FailedQueriesReportTheirCause) {
    start();
    seed();
    fake.route("GET", "/products/v4/search/GONE/productdetails", {404, {}, "{\"status\": 404}"});
    fake.route("GET", "/products/v4/search/HTML/productdetails", {200, {}, "<html>busy</html>"});
    // This server would deliver a good reply, so only its certificate can make the query fail.
    FakeHttpServer untrusted{FakeHttpServer::Mode::UntrustedTls};
    untrusted.route("GET", "/products/v4/search/TLS/productdetails", {200, {}, FakeHttpServer::fixture("web/digikey_tecdata.json")});
    struct Case {
        const char* nr;
        QString base;
        const char* status;
    };
    // Nothing is expected to listen on port 1, so the connection fails without any HTTP status,
    // reported as 0.
    const QString closed = QStringLiteral("https://localhost:1");
    // A reply that arrives but holds no usable data keeps its HTTP status, even 200; without a
    // completed exchange the status is 0.
    const Case cases[] = {{"GONE", fake.base(), "E: DigiKeyAPI no data (404)"},
                          {"HTML", fake.base(), "E: DigiKeyAPI no data (200)"},
                          {"PORT", closed, "E: DigiKeyAPI no answer (0)"},
                          {"TLS", untrusted.base(), "E: DigiKeyAPI no answer (0)"}};
    for (const Case& c : cases) {
        WebEndpoints().DigiKeyApiUrl = c.base;
        TfrmTecDataOnline& w = direct(QLatin1String(c.nr));
        EXPECT_EQ(w.edStatus->text(), QLatin1String(c.status)) << c.nr;
        EXPECT_FALSE(w.edStatus->isHidden()) << c.nr;
        EXPECT_EQ(w.grdData->rowCount(), 0) << c.nr;
        EXPECT_FALSE(w.btnOK->isEnabled()) << c.nr;
        EXPECT_TRUE(logLines().contains(QLatin1String(c.status))) << c.nr;
        EXPECT_TRUE(TreeTexts(w.TVJSON).contains("WebQuery HttpGET")) << c.nr;
        // The failure paths must also take back the wait cursor, or the program would keep showing
        // it.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.nr;
    }
    // The connection was dropped during the TLS handshake, before a request, and with it the
    // token, was sent.
    EXPECT_TRUE(untrusted.requests.isEmpty());
    noCanary();
}

TEST_F(TecDataOnlineWindow, MissingInputsAndTlsLibraryStopBeforeAnyRequest) {
    start();
    seed();
    // Both inputs are missing, and both are reported: the check does not stop at the first one.
    TfrmTecDataOnline& w = direct(QString(), 0);
    EXPECT_FALSE(w.tmrStart->isActive());
    EXPECT_FALSE(w.spGotoLiefOnline->isEnabled());
    EXPECT_EQ(TreeTexts(w.TVJSON), (QStringList{"Error: AdressID is <= 0", "Error: OrderNr is empty"}));
    // Now the inputs are complete, so only the missing library can hold the request back.
    // TearDown() sets the flag again.
    SSLAvailable = false;
    direct(QStringLiteral("RC-ND"));
    EXPECT_EQ(w.edStatus->text(), "OpenSSL DLL's V3 not installed!");
    EXPECT_TRUE(fake.requests.isEmpty());
}

// The manufacturer from the reply is matched as a literal name; a "%" matches nothing more.
TEST_F(TecDataOnlineWindow, ManufacturerMatchIsLiteral) {
    start();
    seed();
    QByteArray reply = FakeHttpServer::fixture("web/digikey_tecdata.json");
    // The quotes are part of the search text, so only the complete JSON string is exchanged. As a
    // LIKE pattern "Ya%" would match the seeded "Yageo" and enable the box.
    reply.replace("\"YAGEO\"", "\"Ya%\"");
    fake.route("GET", "/products/v4/search/PCT/productdetails", {200, {}, reply});
    TfrmTecDataOnline& w = direct(QStringLiteral("PCT"));
    EXPECT_EQ(w.edHersteller->text(), "Ya%");
    EXPECT_FALSE(w.chkHersteller->isEnabled());
    EXPECT_FALSE(w.chkHersteller->isChecked());
    // the same manufacturer already on the variant: offered, not ticked
    exec("UPDATE bauteilvariante SET Adr_ID=20, ArtikelNr='RC0805FR-074K7L' WHERE ID=10");
    // The unchanged reply again, in the same window that w refers to.
    TfrmTecDataOnline& again = direct(QStringLiteral("RC-ND"));
    EXPECT_TRUE(again.chkHersteller->isEnabled());
    EXPECT_FALSE(again.chkHersteller->isChecked());
    EXPECT_FALSE(again.chkArtikelNr->isEnabled());  // the number is the variant's already
}

// A failing write keeps the variant as it was and the window open with its data.
TEST_F(TecDataOnlineWindow, FailedTakeOverKeepsEverything) {
    start();
    seed(R"({ "Tol [%]" : "5" })");
    // RAISE(ABORT) is SQLite's own syntax, so this test stays on the default engine. seed() has
    // already created row 43, so saving the mapping is an UPDATE and hits the trigger.
    exec("CREATE TRIGGER no_map BEFORE UPDATE ON param WHEN NEW.ParNr = 43 BEGIN SELECT RAISE(ABORT, 'mapping refused'); END");
    // Starts as true so that the test fails if the callback never runs.
    bool closed = true;
    int rows = 0;
    query([&](TfrmTecDataOnline& w) {
        w.grdData->setCurrentCell(2, 3);
        w.cboVeTecData->setEditText("Tol [%]");
        w.btnOK->click();
        closed = w.result() == QDialog::Accepted;
        rows = w.grdData->rowCount();
        return w.result();
    });
    EXPECT_FALSE(closed);
    EXPECT_EQ(rows, 6);
    EXPECT_TRUE(dialogs_.messages.join('\n').contains("mapping refused")) << dialogs_.messages.join('\n').toStdString();
    EXPECT_EQ(table("SELECT TecData, ArtikelNr, Adr_ID FROM bauteilvariante WHERE ID=10"),
              QStringList{R"({ "Tol [%]" : "5" }|NULL|NULL)"});
    // The list of names is undone together with the variant: the take-over is all or nothing.
    EXPECT_EQ(value("SELECT COUNT(*) FROM param WHERE ParNr=23").toInt(), 0);
}

TEST_F(TecDataOnlineWindow, Screenshot) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    start();
    seed();
    TfrmTecDataOnline& w = direct(QStringLiteral("RC-ND"));
    w.spView->click();
    for (int i = 0; i < w.TVJSON->topLevelItemCount(); ++i)
        if (w.TVJSON->topLevelItem(i)->text(0) == "Product") w.TVJSON->topLevelItem(i)->setExpanded(true);
    w.show();
    // A few rounds of the event loop let layout and painting finish before the picture is taken.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    const QString shots = qEnvironmentVariable("VORAK_SHOTS");
    QTemporaryDir scratch;  // without a shots folder the picture is only checked to save
    const QString dir = shots.isEmpty() ? scratch.path() : shots;
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/tecdataonline.png")));
    EXPECT_TRUE(TreeTexts(w.TVJSON).contains("Product"));
    w.hide();
}

// Only the TEST_P above runs once per engine; the TEST_F cases use the plain fixture and run once.
INSTANTIATE_TEST_SUITE_P(Engines, TecDataOnlineWindowOn, ::testing::Values("sqlite", "postgresql", "mariadb"));

}  // namespace
