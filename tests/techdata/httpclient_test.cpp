// The blocking HTTP client against the fake server: what goes on the wire, manual redirects,
// certificates, timeout, one request at a time, the proxy of param row 4 and the secret mask.
#include "techdata/httpclient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>

#include "techdata/webproxy.h"
#include "webfixture.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

// Runs the blocking client against fake servers and compares what the servers recorded with what
// the client left in ResultCode, Document and ErrorText. HTTPMethod reports whether an exchange
// took place: a 302 counts as success, while a rejected certificate, a timeout, a closed port or
// an abort gives false and ResultCode 0. Busy and AbortRunning are static, so the limit of one
// request covers separate HttpClient objects. The proxy cases write row ParNr 4 of param first and
// then let InitHttpSend carry it into the client.
class HttpClientTest : public test::WebTest {};

TEST_F(HttpClientTest, SendsMethodHeadersAgentTypeAndBodyAsGiven) {
    FakeHttpServer server;
    server.route("POST", "/echo", {201, {{"X-Reply", "yes"}}, "answer"});
    HttpClient http;
    http.Headers << "accept: text/xml" << "X-DIGIKEY-Client-Id: abc";
    http.UserAgent = "Agent/1.0";
    http.MimeType = "text/xml";
    // Document carries the request body in and the reply out: "<a/>" here, "answer" after the
    // call. A caller that posts again with the same object has to set it again.
    http.Document = "<a/>";
    // The escaped %26 must reach the server unchanged. Decoded on the way it would become a bare &
    // and end the value of y.
    ASSERT_TRUE(http.HTTPMethod("POST", server.base() + "/echo?x=1&y=%26"));
    EXPECT_EQ(http.ResultCode, 201);
    EXPECT_EQ(http.Document, "answer");
    // The server sent "X-Reply"; the look-up ignores case.
    EXPECT_EQ(http.ResponseHeader("x-reply"), "yes");
    ASSERT_EQ(server.requests.size(), 1);
    const auto& r = server.requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, "/echo?x=1&y=%26");
    EXPECT_EQ(r.header("accept"), "text/xml");
    EXPECT_EQ(r.header("X-DIGIKEY-Client-Id"), "abc");
    EXPECT_EQ(r.header("User-Agent"), "Agent/1.0");
    EXPECT_EQ(r.header("Content-Type"), "text/xml");
    EXPECT_EQ(r.body, "<a/>");
}

TEST_F(HttpClientTest, LeavesRedirectsToTheCaller) {
    FakeHttpServer server;
    server.redirect("/old", "/new");
    server.route("GET", "/new", {200, {}, "new"});
    HttpClient http;
    ASSERT_TRUE(http.HTTPMethod("GET", server.base() + "/old"));
    EXPECT_EQ(http.ResultCode, 302);
    // Location comes back exactly as sent, here relative, so the caller has to resolve it against
    // the address it asked for.
    EXPECT_EQ(http.ResponseHeader("Location"), "/new");
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(HttpClientTest, VerifiesCertificates) {
    struct Case {
        FakeHttpServer::Mode mode;
        bool exchanged;
    };
    for (const Case& c : {Case{FakeHttpServer::Mode::Tls, true}, Case{FakeHttpServer::Mode::UntrustedTls, false}}) {
        FakeHttpServer server(c.mode);
        server.route("GET", "/x", {200, {}, "secret data"});
        HttpClient http;
        EXPECT_EQ(http.HTTPMethod("GET", server.base() + "/x"), c.exchanged);
        EXPECT_EQ(http.ResultCode, c.exchanged ? 200 : 0);
        // With the rejected certificate the server records no request at all: the client gives up
        // in the handshake, before the request line or a header leaves.
        EXPECT_EQ(server.requests.size(), c.exchanged ? 1 : 0);
        if (!c.exchanged) {
            EXPECT_TRUE(http.Document.isEmpty());
            EXPECT_FALSE(http.ErrorText.isEmpty());
        }
    }
}

TEST_F(HttpClientTest, TimesOutAndFailsOnAClosedPort) {
    QTcpServer silent;  // accepts and never answers
    // No port is given, so the system picks a free one. It also completes the connection by
    // itself, so the client connects and then waits until TimeoutMs ends the call.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    HttpClient http;
    http.TimeoutMs = 300;
    EXPECT_FALSE(http.HTTPMethod("GET", QStringLiteral("http://127.0.0.1:%1/x").arg(silent.serverPort())));
    EXPECT_EQ(http.ResultCode, 0);
    // Read before close(), because serverPort() gives 0 once the server no longer listens.
    const quint16 closed = silent.serverPort();
    silent.close();
    EXPECT_FALSE(http.HTTPMethod("GET", QStringLiteral("http://127.0.0.1:%1/x").arg(closed)));
    EXPECT_EQ(http.ResultCode, 0);
    // Both failures must free the request slot, or later requests would be refused.
    EXPECT_FALSE(HttpClient::Busy());
}

TEST_F(HttpClientTest, RefusesASecondRequestWhileOneRunsAndAborts) {
    FakeHttpServer server;
    // Large enough that progress can be reported while the transfer is still running.
    server.route("GET", "/big", {200, {}, QByteArray(200000, 'x')});
    server.route("GET", "/other", {200, {}, "o"});
    HttpClient first, second;
    // Starts as true so that the test fails if the progress handler never runs.
    bool secondResult = true;
    bool busySeen = false;
    // The handler runs inside first's blocking call, which is how a second request can be tried
    // while one is running.
    QObject::connect(&first, &HttpClient::progress, [&](qint64) {
        // busySeen also keeps the body to one run: after the first report the later ones return
        // here.
        if (busySeen) return;
        busySeen = HttpClient::Busy();
        secondResult = second.HTTPMethod("GET", server.base() + "/other");
        // Hits the request of first, since second was refused and has nothing running.
        HttpClient::AbortRunning();
    });
    EXPECT_FALSE(first.HTTPMethod("GET", server.base() + "/big"));
    EXPECT_TRUE(busySeen);
    EXPECT_FALSE(secondResult);
    EXPECT_EQ(first.ResultCode, 0);  // aborted: no exchange
    EXPECT_TRUE(logTexts().contains("W: Web request still running"));
    EXPECT_EQ(colorOf("W: Web request still running"), clLogNote);
    // The refused request was not queued either: nothing for /other reached the server.
    for (const auto& r : server.requests) EXPECT_NE(r.path, "/other");
    EXPECT_TRUE(second.HTTPMethod("GET", server.base() + "/other"));  // free again afterwards
}

TEST_F(HttpClientTest, ProxyOfSettingsRowFour) {
    FakeHttpServer origin;
    origin.route("GET", "/ds", {200, {}, "direct"});
    FakeHttpServer proxy(FakeHttpServer::Mode::Proxy);
    proxy.proxyCredentials = "pxuser:CanaryProxyPw5W";
    proxy.route("GET", "/ds", {200, {}, "through proxy"});
    struct Case {
        // 0 is stored as it is and switches the proxy off. A negative value is replaced below by
        // the fake proxy's port, which is known only at run time.
        int port;
        // The user on the first line, the password on the second.
        const char* memo;
        bool viaProxy;
    };
    for (const Case& c : {Case{0, "pxuser\npw", false}, Case{-1, "pxuser\nCanaryProxyPw5W", true}}) {
        SCOPED_TRACE(c.port);
        DB().ExecSQL("DELETE FROM param");
        DB().ExecSQL(QStringLiteral("INSERT INTO param (ID, ParNr, ValText, ValInt, ValMemo) VALUES (1, 4, '127.0.0.1', %1, '%2')")
                         .arg(c.port < 0 ? proxy.port() : c.port)
                         .arg(QString::fromLatin1(c.memo)));
        HttpClient http;
        InitHttpSend(DB(), http, "1.1");
        // The proxy's request list lives across the cases, so only the growth since this point is
        // checked.
        const int before = proxy.requests.size();
        ASSERT_TRUE(http.HTTPMethod("GET", origin.base() + "/ds"));
        EXPECT_EQ(http.Document, c.viaProxy ? "through proxy" : "direct");
        if (c.viaProxy) {
            // Credentials go out only when the proxy asks for them: the first request carries
            // none, the second repeats it with the Basic header.
            ASSERT_EQ(proxy.requests.size() - before, 2);
            // A proxy gets the full address as target, whereas the origin server gets only the
            // path "/ds".
            EXPECT_EQ(proxy.requests[before].target, (origin.base() + "/ds").toLatin1());
            EXPECT_TRUE(proxy.requests[before].header("Proxy-Authorization").isEmpty());
            EXPECT_EQ(proxy.requests[before + 1].header("Proxy-Authorization"),
                      "Basic " + QByteArray("pxuser:CanaryProxyPw5W").toBase64());
        } else {
            EXPECT_EQ(proxy.requests.size(), before);
            EXPECT_EQ(origin.requests.last().target, "/ds");
        }
    }
    // a partial row: no proxy
    for (const char* row : {"INSERT INTO param (ID, ParNr, ValText, ValInt) VALUES (1, 4, '', 8080)",
                            "INSERT INTO param (ID, ParNr, ValText, ValInt) VALUES (1, 4, 'proxy', NULL)"}) {
        DB().ExecSQL("DELETE FROM param");
        DB().ExecSQL(row);
        // Host and port are both needed: an empty host with port 8080 gives no proxy, nor does a
        // host whose port is NULL.
        EXPECT_FALSE(ReadHttpProxy(DB())) << row;
    }
}

TEST_F(HttpClientTest, VersionCheckManagerGetsTheSameProxy) {
    DB().ExecSQL("INSERT INTO param (ID, ParNr, ValText, ValInt, ValMemo) VALUES (1, 4, 'px.example', 3128, 'u')");
    QNetworkAccessManager nam;
    InitHttpSend(DB(), nam);
    EXPECT_EQ(nam.proxy().type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(nam.proxy().hostName(), "px.example");
    EXPECT_EQ(nam.proxy().port(), 3128);
    EXPECT_EQ(nam.proxy().user(), "u");
    // A memo of one line sets the user and leaves the password empty.
    EXPECT_TRUE(nam.proxy().password().isEmpty());
}

TEST(MaskSecrets, KeysIdsSecretsAndTokens) {
    // A value registered here is to be masked wherever it stands, also percent-encoded as
    // Tok%2Fen%2B1. The apiKey values below were not registered and are found by their parameter
    // name, up to the next & or the end.
    RegisterSecret("Tok/en+1");
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"https://h/catalog/products?callInfo.apiKey=abc&x=1", "https://h/catalog/products?callInfo.apiKey=*****&x=1"},
        {"https://h/api/v1/search/partnumber?apiKey=k%26y", "https://h/api/v1/search/partnumber?apiKey=*****"},
        {"Authorization: Bearer Tok/en+1", "Authorization: Bearer *****"},
        {"token=Tok%2Fen%2B1", "token=*****"},
        {"nothing secret", "nothing secret"},
    };
    for (const Case& c : cases) EXPECT_EQ(MaskSecrets(c.in), c.out) << c.in;
}

}  // namespace
