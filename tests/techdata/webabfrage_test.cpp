// The distributor request layer against the fake server: settings rows, the exact requests
// of Farnell, Mouser and Digi-Key, the one-entry cache, the Digi-Key token and the guard that
// keeps credentials off plain HTTP.
#include "techdata/webabfrage.h"

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "webfixture.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

// Adds a way to write settings rows to the common web fixture. The tests work on the global
// records WebFarnell, WebMouser and WebDigiKey, and the order in which these are filled matters.
class Webabfrage : public test::WebTest {
protected:
    // ParNr 40 holds Farnell and Mouser, told apart by name, and ParNr 42 holds Digi-Key without a
    // name. The last argument goes to ValInt and comes back as AdrID. The text is put between the
    // quotes as it is, so it must not contain an apostrophe.
    void param(int id, int parNr, const char* name, const QString& valText, int adr) {
        DB().ExecSQL(QStringLiteral("INSERT INTO param (ID, ParNr, ParName, ValText, ValInt) VALUES (%1, %2, %3, '%4', %5)")
                         .arg(id)
                         .arg(parNr)
                         .arg(name ? QStringLiteral("'%1'").arg(QLatin1String(name)) : QStringLiteral("NULL"), valText)
                         .arg(adr));
    }
};

TEST_F(Webabfrage, SettingsRowsLoadIntoTheRecords) {
    struct Case {
        const char* name;
        QString valText;
        bool loaded;
    };
    // TAB-separated, strict, CSV-unquoted, trimmed
    EXPECT_TRUE(ReadFarnellRow(WebFarnell, QStringLiteral(" de \t\"k\"\"ey\""), 5));
    // Blanks around a field are cut, and the quoted field "k""ey" loses its outer quotes while the
    // doubled one becomes a single quote.
    EXPECT_EQ(WebFarnell.Country, "de");
    EXPECT_EQ(WebFarnell.ApiKey, "k\"ey");
    EXPECT_EQ(WebFarnell.AdrID, 5);
    for (const Case& c : {Case{"Mouser", QStringLiteral("DE\tkey"), false},
                          Case{"Mouser", QStringLiteral("DE\tEUR\tkey"), true},
                          Case{"Mouser", QStringLiteral("DE EUR key"), false}}) {
        // A new record for each case shows that a refused row leaves nothing behind: AdrID stays 0
        // and the key empty. Mouser needs three fields separated by TABs; blanks between them do
        // not count.
        TWebabfrage w;
        EXPECT_EQ(ReadMouserRow(w, c.valText, 7), c.loaded) << c.valText.toStdString();
        EXPECT_EQ(w.AdrID, c.loaded ? 7 : 0);
        EXPECT_EQ(w.ApiKey, c.loaded ? "key" : "");
        if (c.loaded) {
            EXPECT_EQ(w.Language, "DE");
            EXPECT_EQ(w.Currency, "EUR");
        }
    }
    // InitWebshop reads the Farnell row only while the key is empty, so without this reset the row
    // written below would be ignored.
    WebFarnell.Reset();

    param(1, 40, "Farnell", "uk\tfkey", 3);
    param(2, 40, "Mouser", "DE\tmkey", 4);  // two entries only: unconfigured
    param(3, 42, nullptr, "cid|csecret", 9);
    // For Digi-Key, ValMemo holds the token and ValFloat its expiry as a day number.
    DB().ExecSQL("UPDATE param SET ValFloat = 46000.5, ValMemo = 'tok' WHERE ID = 3");
    InitWebshop(DB());
    EXPECT_EQ(WebFarnell.AdrID, 3);
    EXPECT_EQ(WebFarnell.ApiKey, "fkey");
    EXPECT_EQ(WebMouser.AdrID, 0);
    EXPECT_EQ(WebDigiKey.ClientId, "cid");
    EXPECT_EQ(WebDigiKey.Token, "tok");
    EXPECT_DOUBLE_EQ(WebDigiKey.TokenExpiry, 46000.5);
    // A row with only ID and secret is enough. The currency stays empty in the record, and the
    // default is filled in when the request is made.
    EXPECT_TRUE(WebDigiKey.Currency.isEmpty());

    // Farnell and Mouser while their key is empty only; Digi-Key on every call
    DB().ExecSQL("UPDATE param SET ValInt = 77, ValText = 'fr' || char(9) || 'other' WHERE ID = 1");
    // The fields after the secret are currency, site and language. A sixth one does not keep the
    // row from loading.
    DB().ExecSQL("UPDATE param SET ValInt = 78, ValMemo = 'tok2', ValText = 'acid|bsecret|USD|US|en|extra' WHERE ID = 3");
    InitWebshop(DB());
    // The row now says 77, but the record already has a key and keeps its 3.
    EXPECT_EQ(WebFarnell.AdrID, 3);
    EXPECT_EQ(WebDigiKey.AdrID, 78);
    EXPECT_EQ(WebDigiKey.Token, "tok2");
    EXPECT_EQ(WebDigiKey.Currency, "USD");
    EXPECT_EQ(WebDigiKey.Language, "en");

    DB().Disconnect();
    WebDigiKey.AdrID = 1;
    InitWebshop(DB());  // not connected: nothing changes
    EXPECT_EQ(WebDigiKey.AdrID, 1);
    DB().Connect();
}

TEST_F(Webabfrage, FarnellUrlIsExactAndEncoded) {
    // The fake server has to speak TLS, because the request functions refuse an endpoint that is
    // not https.
    FakeHttpServer server(FakeHttpServer::Mode::Tls);
    server.route("GET", "/catalog/products", {200, {}, R"({"keywordSearchReturn":{"numberOfResults":1}})"});
    WebEndpoints().FarnellUrl = server.base();
    // Each special character here would change the query if sent raw: "&" would start a new
    // parameter and "=" could split one. They go out as %26 and %3D, the blank as %20. In the
    // search text "/" becomes %2F and "+" becomes %2B, since a raw plus may be read as a blank.
    WebFarnell.ApiKey = "k&y =";
    WebFarnell.Country = "de";
    WebFarnell.SearchText = "1234/56+";
    // The client is put into the record before the call and dropped after it. The Mouser test
    // below shows the other way, where no client is left in the record after a call.
    WebFarnell.Http = std::make_unique<HttpClient>();
    ASSERT_TRUE(WebAbfrageFarnell());
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].target,
              "/catalog/products?callInfo.apiKey=k%26y%20%3D&callInfo.responseDataFormat=JSON&callInfo.omitXmlSchema=1"
              "&storeInfo.id=de.farnell.com&resultsSettings.responseGroup=medium&term=id:1234%2F56%2B");
    EXPECT_EQ(server.requests[0].header("User-Agent"),
              "Mozilla/5.0 (X11; Linux x86_64; rv:102.0) Gecko/20100101 Firefox/102.0");
    ASSERT_TRUE(WebFarnell.Json);
    EXPECT_EQ((*WebFarnell.Json)["keywordSearchReturn"]["numberOfResults"], 1);
    EXPECT_EQ(WebFarnell.ResultCode, 200);
    // The key must be hidden in its encoded form too, because that is how it stands in the
    // address.
    EXPECT_FALSE(WebFarnell.MaskedUrl().contains("k%26y"));
    EXPECT_TRUE(WebFarnell.MaskedUrl().contains("callInfo.apiKey=*****&"));
    WebFarnell.Http.reset();

    // a reply that is no JSON reaches the caller, and is not taken as a success
    server.route("GET", "/catalog/products", {200, {}, "<html>busy</html>"});
    // The search text differs from the one before, so the call cannot be answered from the result
    // already in the record and has to read the new reply.
    WebFarnell.SearchText = "777";
    WebFarnell.Http = std::make_unique<HttpClient>();
    EXPECT_THROW(WebAbfrageFarnell(), Exception);
    // The cleared flag marks the failed call, so the record does not pass for a good result later.
    EXPECT_FALSE(WebFarnell.LastOk);
    WebFarnell.Http.reset();
}

TEST_F(Webabfrage, MouserRestRequestAndReplies) {
    FakeHttpServer server(FakeHttpServer::Mode::Tls);
    WebEndpoints().MouserApiUrl = server.base();
    WebMouser.ApiKey = "mk";
    struct Case {
        const char* search;
        QByteArray reply;
        bool ok;
        const char* error;
        int requests;  // in all so far
    };
    // The cases build on each other through the global record, so their order matters. The third
    // and fourth reply differ only in the XML declaration: with it in front the reply is refused
    // as "Response Error", without it the same root element is accepted.
    const Case cases[] = {
        {"<&x>", "<SearchResponseRoot><Errors/></SearchResponseRoot>", true, "", 1},
        {"<&x>", "", true, "", 1},  // the same search again: from the record
        {"NE555", "<?xml version=\"1.0\"?><SearchResponseRoot/>", false, "Response Error", 2},
        {"NE555", "<SearchResponseRoot/>", true, "", 3},  // after a failure: sent again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // An empty reply in the table means that no request is expected, so the route is left as
        // it was and the request count stays at 1.
        if (!c.reply.isEmpty()) server.route("POST", "/api/v1/search/partnumber", {200, {}, c.reply});
        WebMouser.SearchText = c.search;
        EXPECT_EQ(WebAbfrageMouser(), c.ok);
        EXPECT_EQ(WebMouser.ErrorText, c.error);
        EXPECT_EQ(server.requests.size(), c.requests);
        // A parsed document is there on success only. After the failed third case the earlier one
        // must be gone, so that a caller cannot take it for the current answer.
        EXPECT_EQ(WebMouser.Xml.has_value(), c.ok);
        EXPECT_FALSE(WebMouser.Http);
    }
    const auto& r = server.requests[0];
    // The key travels in the query, while the part number is in the XML body, where "<&x>" has to
    // be escaped to keep the document well formed.
    EXPECT_EQ(r.target, "/api/v1/search/partnumber?apiKey=mk");
    EXPECT_EQ(r.body,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SearchByPartRequestRoot><SearchByPartRequest>"
              "<mouserPartNumber>&lt;&amp;x&gt;</mouserPartNumber><partSearchOptions>Exact</partSearchOptions>"
              "</SearchByPartRequest></SearchByPartRequestRoot>");
    EXPECT_EQ(r.header("Content-Type"), "text/xml");
    EXPECT_EQ(r.header("accept"), "text/xml");
    EXPECT_EQ(WebMouser.Answer, "<SearchResponseRoot/>");

    // no exchange at all
    const quint16 port = server.port();
    // Port 1 stands for an address where no server answers. Should the fake server itself have
    // been given port 1, port 2 is used instead.
    WebEndpoints().MouserApiUrl = QStringLiteral("https://localhost:%1").arg(port == 1 ? 2 : 1);
    WebMouser.SearchText = "other";
    EXPECT_FALSE(WebAbfrageMouser());
    EXPECT_EQ(WebMouser.ErrorText, "Error on Query!");
    // Result code 0 tells a call without any HTTP answer from one that the server refused.
    EXPECT_EQ(WebMouser.ResultCode, 0);
}

TEST_F(Webabfrage, MouserSoapBodiesAreBuiltButNotSent) {
    WebEndpoints().MouserNamespace = "http://ns.test/service";
    // A local record is enough for the body tests, since building the body uses only what the
    // record holds and the namespace from the endpoints.
    TWebabfrage w;
    w.ApiKey = "P&1";
    w.SearchText = "A<B";
    // Lines end with a carriage return alone. The check for "\n" further down guards this for the
    // whole body.
    const QString head =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r"
        "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r"
        "<soap:Header>\r<MouserHeader xmlns=\"http://ns.test/service\">\r<AccountInfo>\r<PartnerID>P&amp;1</PartnerID>\r"
        "</AccountInfo>\r</MouserHeader>\r</soap:Header>\r<soap:Body>\r";
    const QString tail = "</soap:Body>\r</soap:Envelope>\r";
    // With country, language and currency empty, the short operation is used. Key and part number
    // are escaped, so "P&1" becomes "P&amp;1".
    EXPECT_EQ(MouserSoapBody(w), head +
                                     " <SearchByPartNumber xmlns=\"http://ns.test/service\">\r"
                                     "  <mouserPartNumber>A&lt;B</mouserPartNumber>\r"
                                     "<partSearchOptions>Exact</partSearchOptions>\r"
                                     " </SearchByPartNumber>\r" +
                                     tail);
    // Once these three are filled, the longer operation with country, currency and language is
    // built. The double quotes around the values are part of the text sent, so a quote inside a
    // value is escaped as &quot; while the outer ones stay raw.
    w.Country = "DE";
    w.Language = "DE";
    w.Currency = "E\"R";
    EXPECT_EQ(MouserSoapBody(w), head +
                                     " <SearchByMouserPartnumberWithCountryCurrencyLanguage xmlns=\"http://ns.test/service\">\r"
                                     "  <mouserPartNumber>A&lt;B</mouserPartNumber>\r"
                                     "<partSearchOptions>Exact</partSearchOptions>\r"
                                     "  <CountryCode>\"DE\"</CountryCode>\r"
                                     "  <CurrencyCode>\"E&quot;R\"</CurrencyCode>\r"
                                     "  <LanguageCode>\"DE\"</LanguageCode>\r"
                                     " </SearchByMouserPartnumberWithCountryCurrencyLanguage>\r" +
                                     tail);
    EXPECT_FALSE(MouserSoapBody(w).contains('\n'));

    FakeHttpServer server;
    WebEndpoints().MouserSoapUrl = server.base();
    // Without TLS the Mouser call takes the SOAP way. It still fills Url, but returns false and
    // puts the same notice into the log and into ErrorText. The running server is there to show
    // that nothing arrives.
    SSLAvailable = false;
    WebMouser.ApiKey = "mk";
    WebMouser.SearchText = "x";
    EXPECT_FALSE(WebAbfrageMouser());
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(WebMouser.Url, server.base() + "/service/searchapi.asmx");
    EXPECT_TRUE(logTexts().contains(QString::fromUtf8(kMouserNoTls)));
    EXPECT_EQ(WebMouser.ErrorText, QString::fromUtf8(kMouserNoTls));
    EXPECT_TRUE(WebMouser.ErrorText.contains(QStringLiteral("nicht gesendet")));
}

TEST_F(Webabfrage, CredentialsNeverGoToPlainHttp) {
    FakeHttpServer server;  // plain HTTP
    // All three routes would answer with success. A request that slipped through would therefore
    // turn up in the list of the server and could also make its call return true.
    server.route("GET", "/catalog/products", {200, {}, "{}"});
    server.route("POST", "/api/v1/search/partnumber", {200, {}, "<SearchResponseRoot/>"});
    server.route("POST", "/v1/oauth2/token", {200, {}, R"({"access_token":"t"})"});
    WebEndpoints().FarnellUrl = server.base();
    WebEndpoints().MouserApiUrl = server.base();
    WebEndpoints().DigiKeyApiUrl = server.base();
    // The row brings ID and secret but no token, so the token call has reason to send a request
    // and is stopped by the endpoint check alone.
    param(3, 42, nullptr, "cid|csecret", 9);
    InitWebshop(DB());
    WebFarnell.ApiKey = WebMouser.ApiKey = "key";
    WebFarnell.SearchText = WebMouser.SearchText = "1";
    EXPECT_FALSE(WebAbfrageFarnell());
    EXPECT_FALSE(WebAbfrageMouser());
    EXPECT_FALSE(AbfrageDigikeyOAuth(DB()));
    EXPECT_TRUE(server.requests.isEmpty());
    for (const char* service : {"Farnell", "Mouser", "DigiKey"})
        EXPECT_EQ(colorOf(QStringLiteral("E: %1: endpoint not https, request not sent").arg(service)), clLogError) << service;
    // Mouser puts the general query error into its record, the same text as for a server that
    // cannot be reached. The exact reason is in the log line.
    EXPECT_EQ(WebMouser.ErrorText, "Error on Query!");
}

// Starts each test with a TLS server and a loaded Digi-Key row that has only ID and secret. The
// secret contains "&" so that its encoding is tested along the way.
class DigiKeyToken : public Webabfrage {
protected:
    // The base set-up has to run first, because the row is written to its database and the
    // endpoint is changed after it. The server is a member and already exists at this point, so
    // its address is known.
    void SetUp() override {
        Webabfrage::SetUp();
        WebEndpoints().DigiKeyApiUrl = server.base();
        param(3, 42, nullptr, "cid|sec&ret", 9);
        InitWebshop(DB());
    }
    // Writes to the database only, not to WebDigiKey; the token call picks the values up from
    // there. The 17 digits matter: a second is about 0.0000116 of a day, and the six digits used
    // by default would round a day number such as 46000.5 far more coarsely.
    void storeToken(const QString& token, qint64 secondsFromNow) {
        DB().ExecSQL(QStringLiteral("UPDATE param SET ValMemo = '%1', ValFloat = %2 WHERE ID = 3")
                         .arg(token)
                         .arg(DateTimeToDayNumber(clock.now().addSecs(secondsFromNow)), 0, 'g', 17));
    }
    // Reads the row with its own query, so a test sees what was really saved and not what the
    // record in memory says.
    QVariant stored(const char* column) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT %1 FROM param WHERE ID = 3").arg(QLatin1String(column)));
        q->Open();
        return q->Fields(0)->AsVariant();
    }
    // The tests compute expiry times from this clock and compare within 1e-9 of a day, which is
    // less than a tenth of a millisecond. Real time passing between call and check would break
    // that.
    test::FakeClock clock;
    FakeHttpServer server{FakeHttpServer::Mode::Tls};
};

TEST_F(DigiKeyToken, CachedWhileValidRequestedWhenExpired) {
    server.route("POST", "/v1/oauth2/token", {200, {}, R"({"access_token":"CanaryToken3X","expires_in":1800})"});
    // One second of validity left is enough to use the stored token without any request. One
    // second past the expiry, further down, leads to a new one.
    storeToken("old", 1);
    EXPECT_TRUE(AbfrageDigikeyOAuth(DB()));
    EXPECT_EQ(WebDigiKey.Token, "old");
    EXPECT_TRUE(server.requests.isEmpty());

    storeToken("old", -1);
    EXPECT_TRUE(AbfrageDigikeyOAuth(DB()));
    ASSERT_EQ(server.requests.size(), 1);
    const auto& r = server.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.body, "client_id=cid&client_secret=sec%26ret&grant_type=client_credentials");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(r.header("accept"), "*/*");
    EXPECT_EQ(WebDigiKey.Token, "CanaryToken3X");
    // The server grants 1800 seconds and 1790 are stored, so the token is given up ten seconds
    // early and does not run out on the way to the server.
    const double expected = DateTimeToDayNumber(clock.now().addSecs(1790));
    EXPECT_NEAR(WebDigiKey.TokenExpiry, expected, 1e-9);
    // The new token is in the row as well as in the record, so the next call can use it without
    // asking again.
    EXPECT_EQ(stored("ValMemo").toString(), "CanaryToken3X");
    EXPECT_NEAR(stored("ValFloat").toDouble(), expected, 1e-9);
    EXPECT_FALSE(WebDigiKey.Http);
    // The token has to reach the UPDATE as a bound value. Written into the SQL text it would show
    // up wherever statements are logged.
    for (const QString& s : statements) EXPECT_FALSE(s.contains("CanaryToken3X")) << s.toStdString();
    for (const QString& l : logTexts()) EXPECT_FALSE(l.contains("CanaryToken3X")) << l.toStdString();
}

TEST_F(DigiKeyToken, FailuresAndMissingCredentials) {
    struct Case {
        FakeHttpServer::Reply reply;
        const char* error;
        double expiryDays;  // after now; < 0: unchanged
    };
    const Case cases[] = {
        {{500, {}, "{}"}, "E: DigiKeyAPI no token (500)", -1},
        {{200, {}, R"({"token_type":"x"})"}, "", -1},                 // no access_token: nothing changes
        {{200, {}, R"({"access_token":"t2"})"}, "", 0.9986111111111111},  // no expires_in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Each case starts with an expired, empty token in the row and a cleared record. Otherwise
        // the token of one case would answer the next without a request.
        storeToken("", -10);
        WebDigiKey.Token.clear();
        WebDigiKey.TokenExpiry = 0;
        server.route("POST", "/v1/oauth2/token", c.reply);
        EXPECT_EQ(AbfrageDigikeyOAuth(DB()), c.expiryDays > 0);
        EXPECT_EQ(WebDigiKey.ErrorText, c.error);
        if (*c.error) {
            EXPECT_EQ(colorOf(c.error), clLogError);
        }
        // A failed call must leave the expiry alone, so the 0 set above is expected again.
        const double expiry = c.expiryDays > 0 ? DateTimeToDayNumber(clock.now()) + c.expiryDays : 0;
        EXPECT_NEAR(WebDigiKey.TokenExpiry, expiry, 1e-9);
    }
    WebDigiKey.ClientSecret.clear();
    // The cases above have already sent requests, so the number is compared with this one and not
    // with zero.
    const qsizetype before = server.requests.size();
    EXPECT_FALSE(AbfrageDigikeyOAuth(DB()));
    // The record still held "t2" from the last case. Without a secret the call fails and also
    // clears the token, so no later request can go out with it.
    EXPECT_TRUE(WebDigiKey.Token.isEmpty());
    EXPECT_EQ(colorOf("E: DigiKeyAPI parameter error"), clLogError);
    EXPECT_EQ(server.requests.size(), before);
}

TEST_F(DigiKeyToken, ProductDetailsHeadersWithTheDefaultLocale) {
    server.route("GET", "/products/v4/search/296-1395-5-ND%2FX/productdetails", {200, {}, R"({"Product":{}})"});
    // The token is valid for another hour, so the call below only loads it into the record. The
    // single request counted later is therefore the product request.
    storeToken("CanaryToken3X", 3600);
    ASSERT_TRUE(AbfrageDigikeyOAuth(DB()));
    WebDigiKey.Http = std::make_unique<HttpClient>();
    // The slash belongs to the part number and is sent as %2F. Raw, it would split the path into
    // one more segment and address something else.
    WebDigiKey.SearchText = "296-1395-5-ND/X";
    ASSERT_TRUE(WebAbfrageDigikey());
    ASSERT_EQ(server.requests.size(), 1);
    const auto& r = server.requests[0];
    EXPECT_EQ(r.target, "/products/v4/search/296-1395-5-ND%2FX/productdetails");
    EXPECT_EQ(r.header("Authorization"), "Bearer CanaryToken3X");
    EXPECT_EQ(r.header("X-DIGIKEY-Client-Id"), "cid");
    // The settings row has no locale fields, so currency, site and language fall back to EUR, DE
    // and de.
    EXPECT_EQ(r.header("X-DIGIKEY-Locale-Currency"), "EUR");
    EXPECT_EQ(r.header("X-DIGIKEY-Locale-Site"), "DE");
    EXPECT_EQ(r.header("X-DIGIKEY-Locale-Language"), "de");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(WebDigiKey.ResultCode, 200);
    ASSERT_TRUE(WebDigiKey.Json && WebDigiKey.Json->is_object());
    EXPECT_FALSE(WebDigiKey.MaskedUrl().contains("CanaryToken3X"));
    // the same number again: from the record
    EXPECT_TRUE(WebAbfrageDigikey());
    EXPECT_EQ(server.requests.size(), 1);
    WebDigiKey.Http.reset();
}

// Unique strings as key, secret, token and proxy password through every request, failures
// included: none of them in a log line, a statement, an error or exception text, a shown URL.
TEST_F(Webabfrage, SecretsNeverShow) {
    const QStringList canaries = {"CanaryKey7Q", "CanarySecret9Z", "CanaryToken3X", "CanaryProxyPw5W"};
    FakeHttpServer server(FakeHttpServer::Mode::Tls);
    // The error reply repeats the key, so a message that quotes the text of the server would show
    // it unless it is masked.
    server.route("GET", "/catalog/products", {500, {}, "Fehler CanaryKey7Q"});
    server.route("POST", "/api/v1/search/partnumber", {200, {}, "<x/>"});
    server.route("POST", "/v1/oauth2/token", {500, {}, "{}"});
    WebEndpoints().FarnellUrl = WebEndpoints().MouserApiUrl = WebEndpoints().DigiKeyApiUrl = server.base();
    // This row is the proxy: address, port 1, and in the memo the user and the password on two
    // lines. Its password is one of the strings looked for.
    DB().ExecSQL("INSERT INTO param (ID, ParNr, ValText, ValInt, ValMemo) VALUES (1, 4, '127.0.0.1', 1, 'u\nCanaryProxyPw5W')");
    param(2, 40, "Farnell", "de\tCanaryKey7Q", 3);
    param(3, 40, "Mouser", "DE\tEUR\tCanaryKey7Q", 4);
    param(4, 42, nullptr, "CanaryClient|CanarySecret9Z", 9);
    // Day number 1 is long past, so the stored token counts as expired and the call below has to
    // ask for a new one.
    DB().ExecSQL("UPDATE param SET ValMemo = 'CanaryToken3X', ValFloat = 1 WHERE ID = 4");
    statements.clear();  // the program's own statements from here on
    InitWebshop(DB());
    QStringList shown;
    WebFarnell.SearchText = WebMouser.SearchText = WebDigiKey.SearchText = "1";
    // Whether the call throws does not matter here. If it does, the message joins the texts that
    // are searched.
    try {
        WebAbfrageFarnell();
    } catch (const std::exception& e) {
        shown << ExceptionMessage(e);
    }
    WebAbfrageMouser();
    AbfrageDigikeyOAuth(DB());  // through the proxy on port 1: no exchange
    // The token call failed, so the token is set by hand with an expiry far in the future. The
    // product request then has a token that could leak.
    WebDigiKey.Token = "CanaryToken3X";
    WebDigiKey.TokenExpiry = 1e9;
    WebDigiKey.Http = std::make_unique<HttpClient>();  // direct: the server has no such product
    try {
        WebAbfrageDigikey();
    } catch (const std::exception& e) {
        shown << ExceptionMessage(e);
    }
    WebDigiKey.Http.reset();
    for (const TWebabfrage* w : {&WebFarnell, &WebMouser, &WebDigiKey}) shown << w->MaskedUrl() << w->ErrorText;
    shown << logTexts() << statements;
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(shown.isEmpty());
    for (const QString& line : shown)
        for (const QString& c : canaries) EXPECT_FALSE(line.contains(c)) << line.toStdString();
    // Masking works on any text once the secrets are known from the settings. It covers the client
    // ID too, although that is not among the strings searched for above.
    EXPECT_EQ(MaskSecrets("CanaryClient CanarySecret9Z CanaryToken3X CanaryProxyPw5W"), "***** ***** ***** *****");
}

// Characters of a search text cannot add query parameters to the part search address.
TEST(OctopartSearch, TextIsOneQueryValue) {
    struct Case {
        const char* text;
        const char* query;
    };
    // The text is encoded as Latin-1 where that is possible, so "µ" is the single byte %B5; "Ω" is
    // not in Latin-1 and goes out as UTF-8, %CE%A9. "Ö" is written out as "Oe". A percent sign
    // becomes %25, and "-", ".", "_" and "~" stay as they are.
    for (const Case& c : {Case{"word µ", "word%20%B5"}, Case{"a&b=c#d", "a%26b%3Dc%23d"}, Case{"50%", "50%25"},
                          Case{"Ölfilter-1.5_x~", "Oelfilter-1.5_x~"}, Case{"Ω", "%CE%A9"}}) {
        // The encoded query is inserted with one arg call. A second one would take parts such as
        // %20 for placeholders of its own.
        EXPECT_EQ(OctopartSearchUrl("https://o.test", QString::fromUtf8(c.text)),
                  QStringLiteral("https://o.test/search?q=%1&start=0").arg(QLatin1String(c.query)))
            << c.text;
    }
}

}  // namespace
