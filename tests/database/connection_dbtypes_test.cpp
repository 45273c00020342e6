// Protocol check, start-up resolution, client library choice, login prompt, SQL monitor,
// connections and transactions.
#include <gtest/gtest.h>

#include <QFile>

#include "dataset_testutil.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/dbtypes.h"
#include "foundation/dialogs.h"

using namespace vorak;

TEST(ConnectionTypes, TablesOfTypes) {
    // The position in the name list is the type number. Protocols form a longer list of their own
    // and carry that number with them: the ninth one, at index 8, belongs to type 5.
    EXPECT_EQ(DBTypeNames().size(), 8);
    EXPECT_EQ(DBTypeNames().at(5), "FreeTDS MsSQL");
    ASSERT_EQ(DBProtocols().size(), 9u);
    EXPECT_EQ(DBProtocols()[5].name, "MariaDB-10");
    EXPECT_EQ(DBProtocols()[8].number, 5);
    // The spelling depends on the type: lower case for 1, upper case for 2. Type 8 lies past the
    // last of the eight names and gives an empty text.
    EXPECT_EQ(DBCodePage(1), "utf8");
    EXPECT_EQ(DBCodePage(2), "UTF8");
    EXPECT_EQ(DBCodePage(8), "");
    EXPECT_EQ(HighlightForType(2), SqlHighlight::sqlStandard);
    EXPECT_EQ(HighlightForType(7), SqlHighlight::sqlSybase);
    // The schema settings are shared variables, so the checks below only hold right after this
    // reset.
    ResetSchemaState();
    EXPECT_EQ(QuoteOpen, "`");
    EXPECT_EQ(UpdateLogLine, -1);
    EXPECT_EQ(SchemaConnection, nullptr);
}

TEST(ConnectionTypes, CheckProtocollTable) {
    // One configured text with the type number it gives and what the connection holds afterwards.
    struct Case {
        const char* text;
        int type;
        const char* protocol;  // after the check
        const char* codepage;
    };
    // A text is either a known protocol, matched without regard to case and replaced by its usual
    // spelling, or a list of name, type, quote and code page. In the list form a type that is no
    // number or out of range, such as x, 9 or -1, becomes 0, and a missing code page leaves the
    // old one. Two parts are too few: "foo;bar" gives -1 and changes nothing.
    const std::vector<Case> cases = {
        {"MSSQL", 5, "FreeTDS_MsSQL>=2005", "UTF-8"},
        {"mssql", 5, "FreeTDS_MsSQL>=2005", "UTF-8"},
        {"FreeTDS_MsSQL>=2005", 5, "FreeTDS_MsSQL>=2005", "UTF-8"},
        {"SQLITE-3", 0, "sqlite-3", "UTF-8"},
        {"MariaDB-10", 1, "MariaDB-10", "utf8"},
        {"postgresql-9", 3, "postgresql-9", "UTF8"},
        {"firebird;2;;UTF8", 2, "firebird", "UTF8"},
        {"firebird;2;", 2, "firebird", "keep"},
        {"foo;bar", -1, "keep-protocol", "keep"},
        {"foo;x;[", 0, "foo", "keep"},
        {"foo;9;`", 0, "foo", "keep"},
        {"foo;-1;`;latin1", 0, "foo", "latin1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TZConnection conn("chk");
        // The two markers make it visible whether the check wrote a value or left the connection
        // alone.
        conn.SetProtocol("keep-protocol");
        conn.SetClientCodepage("keep");
        EXPECT_EQ(CheckProtocoll(c.text, conn), c.type);
        EXPECT_EQ(conn.Protocol(), c.protocol);
        EXPECT_EQ(conn.ClientCodepage(), c.codepage);
    }
}

TEST(ConnectionTypes, StartupResolution) {
    struct Case {
        const char* text;
        int type;
        const char* quote;
        bool userNote;
    };
    // The quote comes from the third part when there is one. In "firebird;2;;UTF8" that part is
    // empty and the type's own double quote is used, while "firebird;2;`;UTF8" overrides it. The
    // note about a user-defined protocol appears for these lists, but not for "a;b", which is too
    // short to be accepted.
    const std::vector<Case> cases = {
        {"sqlite-3", 0, "`", false},       {"MariaDB-10", 1, "`", false}, {"postgresql-9", 3, "\"", false},
        {"mssql", 5, "\"", false},         {"firebird;2;;UTF8", 2, "\"", true},
        {"firebird;2;`;UTF8", 2, "`", true}, {"foo;x;[", 0, "[", true},  {"a;b", 0, "`", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dstest::Log log;
        TZConnection db("startup");
        // A value that no case expects, so each case proves that the resolution set the quote
        // itself.
        QuoteChar = "?";
        ResolveStartupProtocol(c.text, db, 1);
        EXPECT_EQ(DataBaseTypeIndex, c.type);
        EXPECT_EQ(QuoteChar, c.quote);
        const QString note = QStringLiteral("W: Userdefined DB.Protocol=") + c.text;
        EXPECT_EQ(log.has(note), c.userNote);
        for (const auto& l : log.lines) {
            if (l.text == note) { EXPECT_EQ(l.colour, 0xA0FFFF); }
        }
        EXPECT_TRUE(log.has("Connection.ClientCodepage=" + db.ClientCodepage()));
        // A refused text does not stop the start: the connection falls back to sqlite-3, matching
        // type 0.
        if (QString(c.text) == "a;b") { EXPECT_EQ(db.Protocol(), "sqlite-3"); }
    }
    dstest::Log quiet;
    TZConnection db("startup0");
    // The same call with 0 as last argument must work without writing a line.
    ResolveStartupProtocol("sqlite-3", db, 0);
    EXPECT_TRUE(quiet.lines.empty());
    // Both variables are shared with other tests, and the loop above leaves them changed.
    DataBaseTypeIndex = 0;
    QuoteChar = "`";
}

TEST(ConnectionTypes, ClientLibrarySearch) {
    struct Case {
        const char* protocol;
        QStringList loadable;
        const char* expected;
    };
    // The order of the search decides, not the order of the loadable list. In the second case
    // libmariadbclient.so.21 wins over libmysqlclient.so.19, so higher numbers come first. The
    // numbers 14 and 31 lie outside the range tried and lead to an empty location, as does a
    // library of another database.
    const std::vector<Case> cases = {
        {"MariaDB-10", {"libmysqlclient.so.21", "libmariadbclient.so.21"}, "libmysqlclient.so.21"},
        {"mysql-5", {"libmariadbclient.so.21", "libmysqlclient.so.19"}, "libmariadbclient.so.21"},
        {"mysql", {"libmariadb.so", "libmysqlclient.so.30"}, "libmariadb.so"},
        {"mysql", {"libmysqlclient.so.14", "libmysqlclient.so.31"}, ""},
        {"sqlite-3", {"libsqlite3.so.0"}, "libsqlite3.so.0"},
        {"sqlite-3", {}, ""},
        {"postgresql-9", {"libmysqlclient.so"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        QStringList tried;
        // Replaces real loading, so the result does not depend on what is installed, and notes
        // each name asked for. It refers to variables of this loop pass and must not stay set
        // after the loop.
        SetLibraryProbe([&](const QString& n) {
            tried << n;
            return c.loadable.contains(n);
        });
        dstest::Log log;
        TZConnection conn("lib");
        conn.SetProtocol(c.protocol);
        conn.SetDatabase("/data/x.db");
        conn.SetHostName("srv");
        conn.SetPort(3306);
        DBBeforeConnect(&conn, 1);
        EXPECT_EQ(conn.LibraryLocation(), c.expected);
        EXPECT_FALSE(conn.AutoEncodeStrings());
        if (*c.expected) { EXPECT_TRUE(log.has(QStringLiteral("Use LibraryLocation: ") + c.expected)); }
        const bool sqlite = QString(c.protocol).startsWith("sqlite");
        // For SQLite the log shows the file alone; for servers it shows host, database and port.
        const QString dbPart = sqlite ? "/data/x.db" : "srv:/data/x.db:3306";
        EXPECT_TRUE(log.has(QStringLiteral("DB.LibraryLocation: ") + c.expected + " .Protocol: " + c.protocol + " .Database: " + dbPart));
        // A search without a hit has to go through all 36 names before it gives up.
        if (QString(c.protocol) == "mysql" && !*c.expected) { EXPECT_EQ(tried.size(), 4 + 32); }
    }
    SetLibraryProbe({});
    TZConnection s("lib2");
    s.SetProtocol("sqlite-3");
    DBBeforeConnect(&s, 0);
    // No host was set, so the call fills in localhost.
    EXPECT_EQ(s.HostName(), "localhost");
}

TEST(ConnectionTypes, ConfiguredLibraryLocation) {
    test::TempDir dir;
    // This file exists but cannot be loaded, which is a different case from a file that is
    // missing.
    const QString notLib = dir.file("libfake.so");
    test::writeFileBytes(notLib, "not a library");
    struct Case {
        QString configured;
        QString expected;
        QString logLine;
    };
    // A leading exclamation mark takes the path unchecked, even though nothing lies there. Without
    // it a file that fails to load is reported and the location emptied, while a missing file or
    // an empty setting empties it silently.
    const std::vector<Case> cases = {
        {"!" + dir.file("libnone.so"), dir.file("libnone.so"), "Set LibraryLocation without test: " + dir.file("libnone.so")},
        {notLib, "", "E: Cannot load library LibraryLocation: " + notLib},
        {dir.file("missing.so"), "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.configured.toStdString());
        dstest::Log log;
        TZConnection conn("loc");
        // A leftover value, so that an empty result means it was cleared and not just never set.
        conn.SetLibraryLocation("old");
        ApplyLibraryLocation(c.configured, conn, 1);
        EXPECT_EQ(conn.LibraryLocation(), c.expected);
        if (c.logLine.isEmpty()) {
            EXPECT_TRUE(log.lines.empty());
        } else {
            EXPECT_TRUE(log.has(c.logLine));
        }
    }
    EXPECT_TRUE(CanLoadLibrary("libc.so.6"));
    EXPECT_FALSE(CanLoadLibrary(notLib));
    EXPECT_FALSE(CanLoadLibrary("libdoesnotexist.so.99"));
}

TEST(ConnectionTypes, ExportConnectionTakesMainLocation) {
    test::TempDir dir;
    // Both connections are shared by the whole program, which is why the end of the test
    // disconnects and clears the locations again.
    TZConnection& main = DB();
    main.SetProtocol("sqlite-3");
    main.SetDatabase(dir.file("main.db"));
    main.SetLibraryLocation("/opt/lib/libsqlite3.so.0");
    main.Connect();
    TZConnection& exp = DBExp();
    // With no location of its own, the export connection has to take over that of the main one.
    exp.SetLibraryLocation("");
    DBBeforeConnect(&exp, 0);
    EXPECT_EQ(exp.LibraryLocation(), "/opt/lib/libsqlite3.so.0");
    EXPECT_EQ(exp.Database(), ":memory:");
    main.Disconnect();
    main.SetLibraryLocation("");
    exp.SetLibraryLocation("");
}

namespace {
// Stands in for the user: it keeps what the prompt was given and returns the prepared answer. An
// empty answer acts as cancel.
class ScriptedDialogs : public Dialogs {
public:
    std::optional<LoginAnswer> answer;
    QString caption, prompt, user, refusal;
    std::optional<LoginAnswer> login(const QString& c, const QString& p, const QString& u, const QString& r) override {
        caption = c;
        prompt = p;
        user = u;
        refusal = r;
        return answer;
    }
};
}  // namespace

// The prompt proposes the configured user and hands on what was typed; cancel changes
// nothing and closes no window.
TEST(ConnectionTypes, LoginPrompt) {
    ScriptedDialogs dlg;
    // The instance and the redraw hook below both refer to locals of this test, so both are reset
    // before it ends.
    Dialogs::setInstance(&dlg);
    int redraws = 0;
    MainWindow().redraw = [&] { ++redraws; };
    QString user = "u", pw;
    dlg.answer = LoginAnswer{"lager", "geheim"};
    EXPECT_TRUE(DBLogin(user, pw, "abgewiesen"));
    EXPECT_EQ(user, "lager");
    EXPECT_EQ(pw, "geheim");
    EXPECT_EQ(dlg.caption, "Passwort eingeben");
    EXPECT_EQ(dlg.prompt, "Bitte geben Sie das Zugangspasswort ein");
    EXPECT_EQ(dlg.user, "u");
    EXPECT_EQ(dlg.refusal, "abgewiesen");
    // The window is redrawn once after an accepted answer; the cancelled prompt further down must
    // not add another redraw.
    EXPECT_EQ(redraws, 1);
    dlg.answer.reset();
    EXPECT_FALSE(DBLogin(user, pw));
    EXPECT_EQ(pw, "geheim");
    EXPECT_EQ(redraws, 1);
    MainWindow() = MainWindowHooks{};
    Dialogs::setInstance(nullptr);
}

// A connection with the prompt on asks before it opens, asks again after a refusal with the
// server's answer, and once open reconnects without asking; cancel throws ELoginCancelled.
TEST(ConnectionTypes, LoginPromptOfAConnection) {
    test::TempDir dir;
    TZConnection c(QStringLiteral("login_prompt"));
    c.SetProtocol(QStringLiteral("sqlite-3"));
    c.SetDatabase(dir.file(QStringLiteral("a.sq3")));
    c.SetLoginPrompt(true);
    QStringList asked;
    // Allows one accepted login: the first call sees 1 and returns true, the next sees 0 and
    // returns false, which counts as cancel.
    int answers = 1;
    c.OnLogin = [&](TZConnection&, QString& user, QString& password, const QString& refusal) {
        asked << user + QLatin1Char('|') + refusal;
        password = QStringLiteral("typed");
        return answers-- > 0;
    };
    c.Connect();
    EXPECT_TRUE(c.Connected());
    EXPECT_TRUE(c.PasswordFromLogin());
    // Opening successfully switches the prompt off and keeps the typed password, so the reconnect
    // below finds all it needs and the count of questions stays at 1.
    EXPECT_FALSE(c.LoginPrompt());
    EXPECT_EQ(c.Password(), QStringLiteral("typed"));
    c.Disconnect();
    c.Connect();
    EXPECT_EQ(asked.size(), 1);
    c.Disconnect();
    // A password set by the program is no longer one from the login, so the mark goes. The prompt
    // has to be switched on again to be asked a second time.
    c.SetPassword(QString());
    EXPECT_FALSE(c.PasswordFromLogin());
    c.SetLoginPrompt(true);
    EXPECT_THROW(c.Connect(), ELoginCancelled);
    EXPECT_FALSE(c.Connected());
    EXPECT_EQ(asked.size(), 2);
}

TEST(ConnectionTypes, MonitorLinesMaskSecrets) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // The leading time is cut off. Statements on param hide their texts for ID 4 and 40 but not
    // for 5, and a 4 in the value with ID 7 hides nothing. A column name containing Passwort hides
    // all texts of the statement, Name included, and the doubled quote in 'it''s' counts as part
    // of one text.
    const std::vector<Case> cases = {
        {"2026-03-14 10:30:00 SELECT 1", "SqlMon: SELECT 1"},
        {"2026-03-14 10:30:00 UPDATE param SET Wert='abc' WHERE ID=40", "SqlMon: UPDATE param SET Wert='*****' WHERE ID=40"},
        {"2026-03-14 10:30:00 UPDATE param SET Wert='abc' WHERE ID=4", "SqlMon: UPDATE param SET Wert='*****' WHERE ID=4"},
        {"2026-03-14 10:30:00 UPDATE param SET Wert='abc' WHERE ID=5", "SqlMon: UPDATE param SET Wert='abc' WHERE ID=5"},
        {"2026-03-14 10:30:00 UPDATE param SET Wert='4' WHERE ID=7", "SqlMon: UPDATE param SET Wert='4' WHERE ID=7"},
        {"2026-03-14 10:30:00 UPDATE adr SET Passwort='it''s', Name='x' WHERE ID=1",
         "SqlMon: UPDATE adr SET Passwort='*****', Name='*****' WHERE ID=1"},
        {"2026-03-14 10:30:00 UPDATE adr SET WLanPasswort='w' WHERE ID=2", "SqlMon: UPDATE adr SET WLanPasswort='*****' WHERE ID=2"},
    };
    for (const auto& c : cases) {
        dstest::Log log;
        zMonLogTrace(c.text);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].text, c.logged);
        EXPECT_EQ(log.lines[0].kind, 0);
    }
}

TEST(Connection, StatementHookSeesTextNotValues) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE s (ID INTEGER, Passwort VARCHAR(20))");
    dstest::Log log;
    test::FakeClock clock;
    const int mon = AttachSqlMonitor(*db->conn);
    dstest::Statements st(*db->conn);
    // The value travels as a bound parameter, so listeners receive only the placeholder and there
    // is nothing to mask.
    db->conn->ExecSQL("INSERT INTO s VALUES (1, :pw)", {{"pw", "topsecret"}});
    // Removed by its number; the second listener remains attached until it goes out of scope.
    db->conn->RemoveStatementListener(mon);
    ASSERT_EQ(st.list.size(), 1u);
    EXPECT_EQ(st.list[0], "INSERT INTO s VALUES (1, :pw)");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "SqlMon: INSERT INTO s VALUES (1, :pw)");
    for (const auto& l : log.lines) EXPECT_FALSE(l.text.contains("topsecret"));
}

TEST(Connection, DriversAndConnectStrings) {
    struct Case {
        const char* protocol;
        const char* driver;
    };
    for (const Case& c : {Case{"sqlite-3", "QSQLITE"}, Case{"MariaDB-10", "QMYSQL"}, Case{"mysqld-5", "QMYSQL"},
                          Case{"postgresql-9", "QPSQL"}, Case{"firebird-3.0", "QIBASE"}, Case{"interbase-6", "QIBASE"},
                          Case{"FreeTDS_MsSQL>=2005", "QODBC"}, Case{"mssql", "QODBC"}, Case{"sybase", "QODBC"}})
        EXPECT_EQ(TZConnection::DriverFor(c.protocol), c.driver) << c.protocol;
    // An unknown protocol must throw instead of falling back to some driver, and the message has
    // to name it so that the setting can be found.
    try {
        TZConnection::DriverFor("oracle-9");
        FAIL() << "unknown protocol accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("oracle-9"));
    }
    TZConnection c("tds");
    // This sets protocol and code page together; the code page shows up below as ClientCharset.
    CheckProtocoll("mssql", c);
    c.SetHostName("srv");
    c.SetPort(1433);
    c.SetDatabase("lager");
    c.SetUser("sa");
    c.SetPassword("pw");
    EXPECT_EQ(c.FreeTDSConnectString(),
              "Driver=FreeTDS;Server=srv;Port=1433;Database=lager;UID=sa;PWD=pw;ClientCharset=UTF-8;TDS_Version=7.4");
    // The same connection changes its family here, and with it the protocol version in the string:
    // 5.0 for Sybase, 7.4 for SQL Server.
    CheckProtocoll("sybase;6;\"", c);
    EXPECT_TRUE(c.FreeTDSConnectString().endsWith("TDS_Version=5.0"));
    EXPECT_EQ(c.Family(), SqlFamily::Sybase);
}

TEST(Connection, FailedConnectNamesTheTargetNotThePassword) {
    VORAK_REQUIRE_SERVER(p, "postgresql");
    TZConnection c("bad");
    c.SetProtocol("postgresql-9");
    c.SetHostName(p.host);
    c.SetPort(p.port);
    c.SetDatabase(p.database);
    c.SetUser(p.user);
    // The server must really check passwords; one that lets local users in without would connect
    // and fail the test.
    c.SetPassword("wrong-secret-xyz");
    try {
        c.Connect();
        FAIL() << "connected with a wrong password";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(p.database));
        EXPECT_FALSE(e.Message().contains("wrong-secret-xyz"));
    }
    EXPECT_FALSE(c.Connected());
}

TEST(Connection, TransactionGuardRollsBackAndJoins) {
    auto db = dstest::sqliteDb();
    TZConnection& c = *db->conn;
    c.ExecSQL("CREATE TABLE g (v INTEGER)");
    // Opens a new query on each call, so the number is read from the table again and not from an
    // earlier result.
    auto count = [&] {
        TZReadOnlyQuery q;
        q.SetConnection(&c);
        q.SQL().SetText("SELECT COUNT(*) AS n FROM g");
        q.Open();
        return q.FieldByName("n")->AsInteger();
    };
    {
        // The guard owns the transaction because none was open. Leaving the block without Commit
        // rolls back, so the count stays 0.
        TransactionGuard tx(c);
        EXPECT_TRUE(tx.Owns());
        c.ExecSQL("INSERT INTO g VALUES (1)");
    }
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(c.InTransaction());
    {
        TransactionGuard outer(c);
        {
            // Joins the open transaction instead of starting another. Its Commit therefore ends
            // nothing, and the row is kept only once the outer guard commits.
            TransactionGuard inner(c);
            EXPECT_FALSE(inner.Owns());
            c.ExecSQL("INSERT INTO g VALUES (2)");
            inner.Commit();
        }
        EXPECT_TRUE(c.InTransaction());
        outer.Commit();
    }
    EXPECT_EQ(count(), 1);
    // Outside a guard the rules are strict: committing with no transaction and starting one inside
    // another both throw.
    EXPECT_THROW(c.Commit(), EDatabaseError);
    c.StartTransaction();
    EXPECT_THROW(c.StartTransaction(), EDatabaseError);
    c.Rollback();
    dstest::Statements st(c);
    c.BeginExclusive();
    EXPECT_EQ(st.transactions.back(), "BEGIN EXCLUSIVE TRANSACTION");
    c.ExecSQL("INSERT INTO g VALUES (3)");
    c.Commit();
    // Rows 2 and 3 are stored; row 1 went with the first guard.
    EXPECT_EQ(count(), 2);
}

TEST(Connection, SavepointKeepsPostgreSQLTransactionUsable) {
    VORAK_REQUIRE_SERVER(p, "postgresql");
    auto db = dstest::serverDb(p);
    TZConnection& c = *db->conn;
    const QString t = db->table("h2ds_sp");
    c.ExecSQL("CREATE TABLE " + t + " (v INTEGER)");
    c.StartTransaction();
    c.ExecSQL("INSERT INTO " + t + " VALUES (1)");
    // In PostgreSQL a failed statement makes the whole transaction refuse further work. The
    // savepoint limits the damage to this call, which reports the failure as false instead of
    // throwing, so the rows before and after it can still be committed.
    EXPECT_FALSE(c.TrySavepoint([&] { c.ExecSQL("SELECT no_such_column FROM " + t); }));
    EXPECT_TRUE(c.TrySavepoint([&] { c.ExecSQL("INSERT INTO " + t + " VALUES (2)"); }));
    c.Commit();
    TZReadOnlyQuery q;
    q.SetConnection(&c);
    q.SQL().SetText("SELECT COUNT(*) AS n FROM " + t);
    q.Open();
    EXPECT_EQ(q.FieldByName("n")->AsInteger(), 2);
}

TEST(Connection, UntrustedSQLiteFile) {
    test::TempDir dir;
    TZConnection c("untrusted");
    c.SetProtocol("sqlite-3");
    c.SetDatabase(dir.file("outside.db"));
    // Set before Connect, because the restrictions are already expected on the freshly opened
    // connection.
    c.SetUntrusted(true);
    c.Connect();
    TZReadOnlyQuery q;
    q.SetConnection(&c);
    q.SQL().SetText("PRAGMA trusted_schema");
    q.Open();
    // With 0 SQLite does not let views and triggers stored in the file call functions that are not
    // marked as harmless.
    EXPECT_EQ(q.Fields(0)->AsInteger(), 0);
    EXPECT_THROW(c.ExecSQL("SELECT load_extension('libm.so.6')"), EDatabaseError);
    // defensive mode refuses writing the schema table directly
    c.ExecSQL("CREATE TABLE x (a INTEGER)");
    c.ExecSQL("PRAGMA writable_schema=ON");
    EXPECT_THROW(c.ExecSQL("UPDATE sqlite_master SET sql='x' WHERE name='x'"), EDatabaseError);
}
