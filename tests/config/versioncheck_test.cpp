/*
 * Checks the version check from the request address to the stored list. A server on loopback plays
 * the public one: PrepareVersionCheck makes sure that the param row has an identifier and builds
 * the address, TVersionCheck fetches the XML over HTTPS, and the parsed list goes into ValMemo. A
 * later list that differs also opens the window, which the tests count through a hook. The server
 * address is global, so it has to be set before each check and put back afterwards.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>

#include "config/versioncheck.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Without the environment variable the directory is derived from the path of this source file, two
// levels up.
QString tlsFile(const char* name) {
    QString src = qEnvironmentVariable("VORAK_SOURCE_DIR");
    if (src.isEmpty()) src = QFileInfo(QStringLiteral(__FILE__)).absoluteDir().absoluteFilePath("../..");
    return src + QStringLiteral("/tests/data/tls/") + QString::fromLatin1(name);
}

// EXPECT_TRUE is used because ASSERT_TRUE can only stand in a function that returns void.
QByteArray fileBytes(const QString& p) {
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << p.toStdString();
    return f.readAll();
}

// HTTPS on loopback: answers every request with the given status and body.
class LoopbackServer {
public:
    explicit LoopbackServer(const char* certName) {
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        c.setLocalCertificate(QSslCertificate(fileBytes(tlsFile(certName) + ".pem")));
        c.setPrivateKey(QSslKey(fileBytes(tlsFile(certName) + ".key"), QSsl::Rsa));
        c.setPeerVerifyMode(QSslSocket::VerifyNone);  // the server does not ask for a client certificate
        server.setSslConfiguration(c);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [this] {
            // One signal may stand for several waiting connections, so the loop takes them until
            // none is left.
            while (auto* s = qobject_cast<QSslSocket*>(server.nextPendingConnection())) {
                QObject::connect(s, &QSslSocket::readyRead, s, [this, s] {
                    request += s->readAll();
                    // A request can arrive in pieces. The answer waits for the blank line that
                    // ends the headers; a GET has no body after it.
                    if (!request.contains("\r\n\r\n")) return;
                    ++requests;
                    const QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " +
                                            QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
                    s->write(head + body);
                    // The socket closes only after the pending bytes are written, so the answer is
                    // not cut off.
                    s->disconnectFromHost();
                });
            }
        });
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost));
    }
    // The server listens without naming a port, so the system picks a free one and the address has
    // to ask for it.
    QString base() const { return QStringLiteral("https://localhost:%1").arg(server.serverPort()); }

    QSslServer server;
    // Status and body are read when a request is answered, so a test can change them between two
    // checks. The request text, in contrast, keeps growing over all requests to this server.
    QByteArray status = "200 OK";
    QByteArray body;
    QByteArray request;
    int requests = 0;
};

// Only the children of the first Vorak element count: neither X under Andere nor Late in the
// second Vorak may reach the parsed list.
const QByteArray kList =
    "<?xml version=\"1.0\"?><Versionen><Andere><X V=\"0\" MD5=\"0\"/></Andere>"
    "<Vorak><Linux V=\"4.2.24827\" MD5=\"abc123\" Datum=\"2026-01-01\"/><Win V=\"4.2.24900\" MD5=\"DEF456\"/></Vorak>"
    "<Vorak><Late V=\"9\" MD5=\"9\"/></Vorak></Versionen>";

class VersionCheckRun : public ::testing::Test {
protected:
    void SetUp() override {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("version_test"));
        db.setDatabaseName(dir.file("v.sq3"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ParName TEXT, ValText TEXT, "
                           "ValInt INTEGER, ValMemo TEXT, ValFloat REAL, AendDatum TEXT)"));
        store = std::make_unique<TSqlVersionStore>(db);
        hooks.btnInfoVersionClick = [this] { ++windows; };
        hooks.LogMsg = [this](const QString& m, int, quint32) { log << m; };
        QSslConfiguration c = QSslConfiguration::defaultConfiguration();
        // This replaces the list of accepted authorities with the test one, so a certificate that
        // it did not sign fails the handshake.
        c.setCaCertificates({QSslCertificate(fileBytes(tlsFile("ca.pem")))});
        hooks.ssl = c;
    }
    // removeDatabase expects that nothing uses the connection any more, so the store goes first
    // and then the fixture's own handle. The server address and VersionCheckURL are global and
    // would leak into the next test.
    void TearDown() override {
        store.reset();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("version_test"));
        SetVersionServer(QStringLiteral(VORAK_VERSION_SERVER));
        VersionCheckURL.clear();
    }
    // one check against the server; true when it stored
    bool check(LoopbackServer& s) {
        // The address is built from the server setting, so that is set before the row is prepared.
        // The spy is attached before Start so that no signal is missed, and its wait runs the
        // event loop in which the loopback server answers.
        SetVersionServer(s.base());
        PrepareVersionCheck(*store, 0);
        TVersionCheck c(*store, hooks);
        QSignalSpy done(&c, &TVersionCheck::finished);
        c.Start();
        EXPECT_TRUE(done.wait(10000));
        return !done.isEmpty() && done.first().first().toBool();
    }
    // A missing row reads as a default one; tests that need to tell the two apart call
    // store->Read() themselves.
    TVersionRow row() { return store->Read().value_or(TVersionRow{}); }

    test::TempDir dir;
    QSqlDatabase db;
    std::unique_ptr<TSqlVersionStore> store;
    TVersionHooks hooks;
    int windows = 0;
    QStringList log;
};

// The list becomes one line of version and checksum for each entry, with the letter case kept. A
// Vorak element one level deeper, or a text that is no XML, gives an empty string. An identifier
// needs its braces and hexadecimal digits, and the one made of zeros is refused.
TEST(VersionCheckText, AddressAndListDocument) {
    EXPECT_TRUE(VersionServer().startsWith("https://"));
    EXPECT_EQ(MakeVersionCheckURL("{A}", 3), VersionServer() + "/download/version.php?P={A}&O=L64&V=4.2.24827&T=3");
    EXPECT_EQ(ParseVersionList(kList), QStringLiteral("4.2.24827 abc123\n4.2.24900 DEF456\n"));
    EXPECT_EQ(ParseVersionList("<a><Vorak/></a>"), QString());
    EXPECT_EQ(ParseVersionList("<a><Other><Vorak V=\"1\" MD5=\"2\"/></Other></a>"), QString());
    EXPECT_EQ(ParseVersionList("kein xml"), QString());
    struct {
        const char* text;
        bool valid;
    } const guids[] = {{"{3F2504E0-4F89-11D3-9A0C-0305E82C3301}", true}, {"{00000000-0000-0000-0000-000000000000}", false},
                       {"3F2504E0-4F89-11D3-9A0C-0305E82C3301", false},  {"{3F2504E0-4F89-11D3-9A0C-0305E82C33ZZ}", false},
                       {"", false}};
    for (const auto& g : guids) EXPECT_EQ(IsValidGuidText(g.text), g.valid) << g.text;
}

// Covers no row, the identifier made of zeros and plain garbage. Replacing the identifier keeps
// the other values, so ValInt stays 5, while a new row starts at 0.
TEST_F(VersionCheckRun, IdentifierIsCreatedOrReplaced) {
    for (const char* stored : {"", "{00000000-0000-0000-0000-000000000000}", "kaputt"}) {
        QSqlQuery q(db);
        q.exec("DELETE FROM param");
        if (*stored) {
            q.prepare("INSERT INTO param (ParNr, ParName, ValText, ValInt) VALUES (3, 'VersionCheck', ?, 5)");
            q.addBindValue(QString::fromLatin1(stored));
            ASSERT_TRUE(q.exec());
        }
        const QString url = PrepareVersionCheck(*store, 3);
        const TVersionRow r = row();
        EXPECT_TRUE(IsValidGuidText(r.ValText)) << stored;
        EXPECT_EQ(r.ValInt, *stored ? 5 : 0);
        EXPECT_EQ(url, MakeVersionCheckURL(r.ValText, 3));
        const QString again = r.ValText;
        PrepareVersionCheck(*store, 3);
        EXPECT_EQ(row().ValText, again);  // a valid identifier stays
    }
}

// ValInt counts the stored lists: 0 when the row is prepared, 1 after the first list, still 1 when
// just the letter case differs, and 2 after a real change. Only that last step has an older list
// to differ from and opens the window.
TEST_F(VersionCheckRun, FirstListStoredSilentlyThenChangeOpensWindow) {
    LoopbackServer s("server");
    s.body = kList;
    ASSERT_TRUE(check(s));
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(row().ValMemo.value_or(""), QStringLiteral("4.2.24827 abc123\n4.2.24900 DEF456\n"));
    EXPECT_EQ(row().ValInt, 1);  // the row of the start-up got its first list
    // %7B is the encoded opening brace of the identifier.
    EXPECT_TRUE(s.request.startsWith("GET /download/version.php?P=%7B")) << s.request.left(80).toStdString();
    EXPECT_TRUE(s.request.contains("&O=L64&V=4.2.24827&T=0 HTTP/1.1"));
    EXPECT_TRUE(s.request.contains("User-Agent: Mozilla/5.0 (X11; Linux x86_64; rv:102.0) Gecko/20100101 Firefox/102.0"));
    EXPECT_TRUE(log.contains("Test for new version"));

    // letter case only: nothing changes
    s.body = QByteArray(kList).replace("abc123", "ABC123");
    EXPECT_FALSE(check(s));
    EXPECT_EQ(windows, 0);
    EXPECT_EQ(row().ValInt, 1);

    s.body = QByteArray(kList).replace("4.2.24900", "4.3.1");
    ASSERT_TRUE(check(s));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(row().ValInt, 2);
}

// The cases share one database, so a list stored by one of them would show in the later ones too.
// The row itself exists, because preparing the check creates it with its identifier; just ValMemo
// has to stay unset.
TEST_F(VersionCheckRun, BadAnswersStoreNothing) {
    struct Case {
        const char* what;
        const char* cert;
        QByteArray status, body;
    } const cases[] = {
        {"404 with a list", "server", "404 Not Found", kList},
        {"untrusted certificate", "untrusted", "200 OK", kList},
        {"no Vorak element", "server", "200 OK", "<a><b V=\"1\" MD5=\"2\"/></a>"},
        {"empty body", "server", "200 OK", ""},
    };
    for (const Case& c : cases) {
        LoopbackServer s(c.cert);
        s.status = c.status;
        s.body = c.body;
        EXPECT_FALSE(check(s)) << c.what;
        EXPECT_FALSE(row().ValMemo.has_value()) << c.what;
        EXPECT_EQ(windows, 0) << c.what;
    }
}

// Here the answer is passed in directly and no connection is made. An empty answer does not even
// create the row. Two different lists leave ValInt at 1, where the fetched check above reaches 2,
// and no window opens for the change.
TEST_F(VersionCheckRun, StreamFormStoresWithoutWindow) {
    VersionCheck(*store, hooks, QByteArray());
    EXPECT_FALSE(store->Read().has_value());
    VersionCheck(*store, hooks, kList);
    ASSERT_TRUE(store->Read().has_value());
    EXPECT_TRUE(IsValidGuidText(row().ValText));
    VersionCheck(*store, hooks, QByteArray(kList).replace("abc123", "xyz"));
    EXPECT_EQ(row().ValInt, 1);
    EXPECT_EQ(windows, 0);
}

}  // namespace
