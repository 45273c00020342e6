// The page "Datenbank" of the configuration dialog through a fake of its controls: the
// protocol rules, the client library choice, the connection test on SQLite files, the
// creation statements of every dialect, the database list and creation on the test
// servers, and the maintenance entries on an SQLite main database.
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "config/konfig_db.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dbtypes.h"
#include "database/integrity.h"
#include "database/tabledefs.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "testdb.h"
#include "testutil.h"
#include "ui/colors.h"

using namespace vorak;

namespace {

// Stands in for the page's widgets with one map per property. A control that was never set reads
// as enabled, visible, clDefault, index 0 and empty text, so an expectation of such a value also
// holds when the page did not touch the control. Tests write the maps directly to play the user
// and read them through the getters.
struct FakeControls : TKonfigDbControls {
    std::map<KDb, QString> text, hint;
    std::map<KDb, bool> enabled, visible;
    std::map<KDb, TColor> colour;
    std::map<KDb, int> left, width, itemIndex;
    QList<KDb> focused;
    // waitDepth goes up and down with the wait cursor: 0 at the end means that every switch on was
    // matched by a switch off. maxWait keeps the peak, so 0 there means that the cursor was never
    // switched on.
    int repaints = 0, waitDepth = 0, maxWait = 0;
    // No value stands for a file dialog that the user cancelled.
    std::optional<QString> pickAnswer;
    // Grows by two entries for each call, first the directory and then the file.
    QStringList pickedFrom;
    QList<QStringList> lists;
    int menus = 0;

    FakeControls() {
        // The maintenance questions use these menu captions as their titles, so the tests expect
        // the same words in front of the "|".
        text[KDb::mnCheck] = QStringLiteral("Prüfe Datenintegrität");
        text[KDb::mnCheckFoto] = QStringLiteral("Prüfe nicht verwendete Bilder");
        text[KDb::mnVaccuumDB] = QStringLiteral("Datenbank verkleinern (VACUUM)");
        // With these numbers the function button belongs at 100 + 150 + 8 = 258 while the create
        // button is shown, and at 100 when it is hidden.
        left[KDb::btnErzeugeDB] = 100;
        width[KDb::btnErzeugeDB] = 150;
    }
    QString Text(KDb c) const override { return text.count(c) ? text.at(c) : QString(); }
    void SetText(KDb c, const QString& t) override { text[c] = t; }
    bool Enabled(KDb c) const override { return enabled.count(c) ? enabled.at(c) : true; }
    void SetEnabled(KDb c, bool on) override { enabled[c] = on; }
    bool Visible(KDb c) const override { return visible.count(c) ? visible.at(c) : true; }
    void SetVisible(KDb c, bool on) override { visible[c] = on; }
    TColor Color(KDb c) const override { return colour.count(c) ? colour.at(c) : clDefault; }
    void SetColor(KDb c, TColor v) override { colour[c] = v; }
    QString Hint(KDb c) const override { return hint.count(c) ? hint.at(c) : QString(); }
    void SetHint(KDb c, const QString& h) override { hint[c] = h; }
    int ItemIndex(KDb c) const override { return itemIndex.count(c) ? itemIndex.at(c) : 0; }
    int Left(KDb c) const override { return left.count(c) ? left.at(c) : 0; }
    int Width(KDb c) const override { return width.count(c) ? width.at(c) : 0; }
    void SetLeft(KDb c, int l) override { left[c] = l; }
    void Focus(KDb c) override { focused << c; }
    void Repaint() override { ++repaints; }
    void SetWaitCursor(bool on) override {
        waitDepth += on ? 1 : -1;
        maxWait = std::max(maxWait, waitDepth);
    }
    std::optional<QString> PickDatabaseFile(const QString& dir, const QString& file) override {
        pickedFrom << dir << file;
        return pickAnswer;
    }
    void ShowDatabaseList(const QStringList& names) override { lists << names; }
    void ShowMaintenanceMenu() override { ++menus; }
};

// Log lines (text and colour) while it lives, and the errors handed to the application.
struct LogAndErrors {
    struct Line {
        QString text;
        TColor colour;
    };
    // Both hooks capture this object, so it has to stay where it was built. There is one log hook:
    // a second recorder inside the life of the first would take over its lines, and its destructor
    // would leave no hook at all. The tests therefore let one end before the next begins.
    LogAndErrors() {
        SetLogHook([this](const QString& m, int, TColor c) { lines.push_back({m, c}); });
        handler = AddApplicationExceptionHandler([this](QObject*, const std::exception& e) { errors << ExceptionMessage(e); });
    }
    ~LogAndErrors() {
        RemoveApplicationExceptionHandler(handler);
        SetLogHook({});
    }
    QStringList texts() const {
        QStringList out;
        for (const Line& l : lines) out << l.text;
        return out;
    }
    // Gives the first line with this prefix, or null. The pointer leads into the vector, so it
    // holds only until another line is logged or the lines are cleared.
    const Line* starting(const QString& prefix) const {
        for (const Line& l : lines)
            if (l.text.startsWith(prefix)) return &l;
        return nullptr;
    }
    std::vector<Line> lines;
    QStringList errors;
    int handler = 0;
};

struct KonfigDialogs : Dialogs {
    bool answer = true;
    QStringList asked;
    bool yesNo(const QString& caption, const QString& text) override {
        asked << caption + QLatin1Char('|') + text;
        return answer;
    }
    // Registers itself as the instance for all dialogs and withdraws on destruction, so only one
    // such object may live at a time.
    KonfigDialogs() { Dialogs::setInstance(this); }
    ~KonfigDialogs() override { Dialogs::setInstance(nullptr); }
};

struct LibraryProbeScope {
    explicit LibraryProbeScope(LibraryProbe p) { SetLibraryProbe(std::move(p)); }
    // Sets an empty probe and not the previous one. With two scopes in one test the later probe
    // simply replaces the earlier, and after both have ended none is left.
    ~LibraryProbeScope() { SetLibraryProbe({}); }
};

struct LogLevelScope {
    // The old level is stored before the new one is set. A test may then assign LogLevel freely,
    // since the destructor goes back to the stored value.
    explicit LogLevelScope(int level) : old(LogLevel) { LogLevel = level; }
    ~LogLevelScope() { LogLevel = old; }
    int old;
};

// Statement texts a connection runs while the recorder lives.
struct Statements {
    explicit Statements(TZConnection& c) : conn(c) {
        // The listener writes into this object, so the recorder must end before the connection
        // does. Declaring it after the connection ensures that.
        id = c.AddStatementListener([this](const QString& sql, StatementKind) { list << sql; });
    }
    ~Statements() { conn.RemoveStatementListener(id); }
    // Ignores leading blanks and letter case, so the count does not depend on how a statement is
    // laid out.
    int startingWith(const QString& prefix) const {
        int n = 0;
        for (const QString& s : list)
            if (s.trimmed().startsWith(prefix, Qt::CaseInsensitive)) ++n;
        return n;
    }
    TZConnection& conn;
    int id = 0;
    QStringList list;
};

// Runs statements on a file through a connection of its own, apart from the code under test;
// SQLite creates the file if it is missing. A failed ASSERT leaves only this helper: the test is
// marked as failed, but the caller goes on.
void sqliteExec(const QString& file, const QStringList& sqls) {
    const QString name = QStringLiteral("konfigdb_fixture");
    {
        // The inner block makes sure that the database object and the query are gone before
        // removeDatabase(), which Qt requires to come after the last use of the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& s : sqls) ASSERT_TRUE(q.exec(s)) << s.toStdString() << q.lastError().text().toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Returns the first column of the result as text. A failing statement yields one row that starts
// with "<error> ", so the reason shows up in the comparison; a file that cannot be opened yields
// an empty list.
QStringList sqliteColumn(const QString& file, const QString& sql) {
    const QString name = QStringLiteral("konfigdb_view");
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next()) out << q.value(0).toString();
            else
                out << QStringLiteral("<error> ") + q.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- protocol rules

TEST(KonfigDbProtocol, ChangingTheProtocolAdaptsFieldsButtonsAndPort) {
    // The steps run in order on one page, so state carries over. A null portBefore keeps the port
    // left by the step before: step 2 still holds "5432" from step 1, and only its hint changes to
    // "3306". An empty port, in contrast, is filled with the default of the protocol.
    struct Step {
        const char* protocol;
        int iso;           // item of cboISO9001
        bool globalShown;  // page "Globale Params" visible
        const char* portBefore;
        const char* port, *hint;
        bool serverFields, listButton, create;
    };
    // The list button disappears for MySQL and MariaDB when an ISO item other than 0 is chosen and
    // the global page is visible; one of the two is not enough, as the rows ("mysql", 2, true) and
    // ("mysql", 2, false) show. SQLite keeps the button in the same state, and "oracle" has
    // neither list nor creation.
    const Step steps[] = {
        {"postgresql-9", 0, false, "", "5432", "5432", true, true, true},
        {"mysql", 0, false, nullptr, "5432", "3306", true, true, true},  // the entered port stays
        {"sqlite-3", 0, false, "", "", "", false, true, false},
        {"SQLITE", 2, true, "", "", "", false, true, false},
        {"oracle", 0, false, "", "", "", true, false, false},
        {"mysql", 2, true, "", "3306", "3306", true, false, true},
        {"mysql", 2, false, "", "3306", "3306", true, true, true},
        {"FreeTDS_MsSQL>=2005", 0, false, "", "1433", "1433", true, true, true},
        {"MariaDB-10", 1, true, "4000", "4000", "3306", true, false, true},
    };
    FakeControls ui;
    TZConnection dbTest(QStringLiteral("konfigdb_rules"));
    TKonfigDbPage page(ui, dbTest);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.protocol);
        ui.text[KDb::cboProtocol] = QLatin1String(s.protocol);
        if (s.portBefore) ui.text[KDb::edPort] = QLatin1String(s.portBefore);
        ui.itemIndex[KDb::cboISO9001] = s.iso;
        ui.visible[KDb::tabGlobal] = s.globalShown;
        // An old message is planted so that the check at the end of the step can see it being
        // cleared.
        ui.text[KDb::lbMsgDB] = QStringLiteral("old");
        page.cboProtocolChange();
        EXPECT_EQ(ui.Text(KDb::edPort), QLatin1String(s.port));
        EXPECT_EQ(ui.Hint(KDb::edPort), QLatin1String(s.hint));
        for (KDb c : {KDb::edHost, KDb::edPort, KDb::edUser, KDb::edPasswort}) EXPECT_EQ(ui.Enabled(c), s.serverFields);
        EXPECT_EQ(ui.Visible(KDb::spDatabaseOpen), s.listButton);
        EXPECT_EQ(ui.Visible(KDb::btnErzeugeDB), s.create);
        // The function button moves into the place of the create button when that one is hidden:
        // 258 with it, 100 without.
        EXPECT_EQ(ui.Left(KDb::spDatabaseFct), s.create ? 100 + 150 + 8 : 100);
        EXPECT_EQ(ui.Text(KDb::lbMsgDB), QString());
    }
    EXPECT_EQ(dbTest.Protocol(), QStringLiteral("mysql-5"));  // the rules look nothing up
    EXPECT_EQ(dbTest.Catalog(), QStringLiteral("vorak"));
}

// After an ISO change the list button is shown for SQLite and for names beginning with "mysql" in
// any case, the latter unless an ISO item is chosen while the global page is visible. "postgresql"
// and "MariaDB-10" lose the button even with item 0 and the page hidden, although
// cboProtocolChange() shows it for "postgresql-9" in that state. Both rules are pinned, so they
// cannot be merged without failing one of the two tests.
TEST(KonfigDbProtocol, IsoChoiceUsesTheNarrowerMysqlRuleAndFieldChangesClearTheWarning) {
    struct Case {
        const char* protocol;
        int iso;
        bool globalShown, listButton;
    };
    const Case cases[] = {
        {"mysql-5", 0, true, true},     {"MySQLD-5", 1, false, true}, {"mysql", 1, true, false},
        {"postgresql", 0, false, false}, {"MariaDB-10", 0, false, false}, {"sqlite-3", 1, true, true},
    };
    FakeControls ui;
    TZConnection dbTest(QStringLiteral("konfigdb_iso"));
    TKonfigDbPage page(ui, dbTest);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        ui.text[KDb::cboProtocol] = QLatin1String(c.protocol);
        // Runs with the ISO item and page state of the previous case; the values of this case are
        // set afterwards, so the expected result has to come from cboISO9001Change().
        page.cboProtocolChange();
        ui.itemIndex[KDb::cboISO9001] = c.iso;
        ui.visible[KDb::tabGlobal] = c.globalShown;
        page.cboISO9001Change();
        EXPECT_EQ(ui.Visible(KDb::spDatabaseOpen), c.listButton);
    }
    // Plants the marks of a failed test; an edit of the database field must remove the colour and
    // the message together.
    ui.colour[KDb::edDatabase] = clFieldWarning;
    ui.text[KDb::lbMsgDB] = QStringLiteral("Connecting failed!");
    page.edDatabaseChange();
    EXPECT_EQ(ui.Color(KDb::edDatabase), clDefault);
    EXPECT_EQ(ui.Text(KDb::lbMsgDB), QString());
}

// ---------------------------------------------------------------- client library

TEST(KonfigDbLibrary, MysqlClientFoundAfterEveryEarlierCandidateAndLogged) {
    const QStringList all = ClientLibraryCandidates(QStringLiteral("MariaDB-10"));
    // Four names without a version, then two names for each of the 16 versions from 30 down to 15,
    // which makes 36.
    ASSERT_EQ(all.size(), 4 + 2 * 16);
    EXPECT_EQ(all.mid(0, 6), (QStringList{"libmysqlclient.so", "libmariadbclient.so", "libmysql.so", "libmariadb.so",
                                          "libmysqlclient.so.30", "libmariadbclient.so.30"}));
    EXPECT_EQ(all.last(), QStringLiteral("libmariadbclient.so.15"));
    EXPECT_EQ(ClientLibraryCandidates(QStringLiteral("sqlite-3")), QStringList{"libsqlite3.so.0"});
    // PostgreSQL has no candidates, so its library location stays empty in the last part of this
    // test.
    EXPECT_TRUE(ClientLibraryCandidates(QStringLiteral("postgresql-9")).isEmpty());

    QStringList tried;
    // Accepts a single name and notes each one it is asked for, which makes the order of the
    // search and the point where it stops visible.
    LibraryProbeScope probe([&](const QString& n) {
        tried << n;
        return n == QLatin1String("libmariadbclient.so.18");
    });
    LogLevelScope level(1);
    LogAndErrors log;
    FakeControls ui;
    TZConnection dbTest(QStringLiteral("konfigdb_lib"));
    TKonfigDbPage page(ui, dbTest);
    // The settings go straight into the connection, because dbTestBeforeConnect() works on the
    // connection it is handed and the fields of the page are left empty here.
    dbTest.SetProtocol(QStringLiteral("mysql"));
    dbTest.SetHostName(QStringLiteral("dbhost"));
    dbTest.SetDatabase(QStringLiteral("vorak"));
    dbTest.SetPort(3306);
    dbTest.SetUser(QStringLiteral("anna"));
    dbTest.SetPassword(QStringLiteral("geheim"));
    page.dbTestBeforeConnect(dbTest);
    // Builds the names up to the hit: the first 4, then 2 for each version from 30 to 18, so 4 +
    // 26 = 30 probes. Versions 17 to 15 must not be tried any more.
    QStringList expected = all.mid(0, 4);
    for (int v = 30; v >= 18; --v)
        expected << QStringLiteral("libmysqlclient.so.%1").arg(v) << QStringLiteral("libmariadbclient.so.%1").arg(v);
    expected.removeLast();
    expected << QStringLiteral("libmariadbclient.so.18");
    EXPECT_EQ(tried, expected);
    EXPECT_EQ(dbTest.LibraryLocation(), QStringLiteral("libmariadbclient.so.18"));
    EXPECT_FALSE(dbTest.AutoEncodeStrings());
    // A server database is logged as host:name:port, here "dbhost:vorak:3306". The list is
    // compared as a whole, so a line that revealed the user or the password would fail the test.
    EXPECT_EQ(log.texts(), (QStringList{"Use LibraryLocation: libmariadbclient.so.18",
                                        "DB.LibraryLocation: libmariadbclient.so.18 .Protocol: mysql .Database: dbhost:vorak:3306"}));

    // SQLite: its library, the host "localhost", the file as database; nothing below level 1.
    log.lines.clear();
    tried.clear();
    TZConnection lite(QStringLiteral("konfigdb_lib2"));
    lite.SetProtocol(QStringLiteral("sqlite-3"));
    lite.SetDatabase(QStringLiteral("/data/vorak.sq3"));
    // Takes the place of the first probe, which would have rejected this name.
    LibraryProbeScope probe2([](const QString& n) { return n == QLatin1String("libsqlite3.so.0"); });
    page.dbTestBeforeConnect(lite);
    EXPECT_EQ(lite.HostName(), QStringLiteral("localhost"));
    EXPECT_EQ(log.texts(), (QStringList{"Use LibraryLocation: libsqlite3.so.0",
                                        "DB.LibraryLocation: libsqlite3.so.0 .Protocol: sqlite-3 .Database: /data/vorak.sq3"}));
    // Lowers the level set by the scope above, which still restores the original one at the end.
    LogLevel = 0;
    log.lines.clear();
    TZConnection pg(QStringLiteral("konfigdb_lib3"));
    pg.SetProtocol(QStringLiteral("postgresql"));
    page.dbTestBeforeConnect(pg);
    EXPECT_TRUE(pg.LibraryLocation().isEmpty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(KonfigDbLibrary, WithTheMainWindowTheMainRuleTakesOverTheMainLibrary) {
    test::TempDir dir;
    const QString mainFile = dir.file(QStringLiteral("main.sq3"));
    // DB() is shared by the whole program and may still be connected from an earlier test, so it
    // is disconnected before its settings change.
    DB().Disconnect();
    CheckProtocoll(QStringLiteral("sqlite-3"), DB());
    DB().SetDatabase(mainFile);
    // The candidate search offers only "libsqlite3.so.0" for SQLite. This path can therefore reach
    // dbTest only by being taken over from DB().
    DB().SetLibraryLocation(QStringLiteral("/opt/own/libsqlite3.so"));
    DB().Connect();
    FakeControls ui;
    TZConnection dbTest(QStringLiteral("konfigdb_libmain"));
    TKonfigDbPage page(ui, dbTest);
    page.MainWindow = true;
    dbTest.SetProtocol(QStringLiteral("sqlite-3"));
    page.dbTestBeforeConnect(dbTest);
    EXPECT_EQ(dbTest.LibraryLocation(), QStringLiteral("/opt/own/libsqlite3.so"));
    EXPECT_TRUE(DB().Connected());
    EXPECT_EQ(DB().Database(), mainFile);
    // Both settings would otherwise carry over to later tests through the shared connection.
    DB().Disconnect();
    DB().SetLibraryLocation(QString());
}

// ---------------------------------------------------------------- connection test

TEST(KonfigDbTest, SqliteFixturesGiveLampAndMessage) {
    test::TempDir dir;
    const QString empty = dir.file(QStringLiteral("empty.sq3"));
    // SQLite accepts a file of zero bytes as a database without tables, so the connection succeeds
    // but there is no param table to read.
    test::writeFileBytes(empty, {});
    const QString noRow = dir.file(QStringLiteral("norow.sq3"));
    // The table exists but has no row with ParNr 1, which is the row that holds the version.
    sqliteExec(noRow, {"CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ValText VARCHAR(50))",
                       "INSERT INTO param (ParNr, ValText) VALUES (2, 'x')"});
    const QString current = dir.file(QStringLiteral("current.sq3"));
    sqliteExec(current, {"CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ValText VARCHAR(50))",
                         "INSERT INTO param (ParNr, ValText) VALUES (1, 'V4.2.23A04')"});
    const QString newer = dir.file(QStringLiteral("newer.sq3"));
    // A version above the current one is expected to be shown as it stands, without an error.
    sqliteExec(newer, {"CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ValText VARCHAR(50))",
                       "INSERT INTO param (ParNr, ValText) VALUES (1, 'V9.9')"});
    // the whole path is lowered, so the directory must be lower case itself
    const QString lcDir = QDir::tempPath().toLower() + QStringLiteral("/vorak_konfigdb_") +
                          QUuid::createUuid().toString(QUuid::Id128).left(12).toLower();
    ASSERT_TRUE(QDir().mkpath(lcDir));
    // Removes the directory on every way out of the test, also when an ASSERT ends it early; it
    // lies outside the TempDir, which would not cover it.
    struct RemoveDir {
        QString path;
        ~RemoveDir() { QDir(path).removeRecursively(); }
    } removeLcDir{lcDir};
    const QString lower = lcDir + QStringLiteral("/db.sq3");
    sqliteExec(lower, {"CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ValText VARCHAR(50))",
                       "INSERT INTO param (ParNr, ValText) VALUES (1, 'V4.2.20')"});
    const QString garbage = dir.file(QStringLiteral("garbage.sq3"));
    // 54 characters times 20 give 1080 bytes, more than the 100 bytes of an SQLite header. The
    // content is therefore read and refused as no database, in contrast to the empty file above.
    test::writeFileBytes(garbage, QByteArray("this is not a database, only text that is long enough ").repeated(20));

    // The main connection is another file and stays as it is.
    const QString mainFile = dir.file(QStringLiteral("main.sq3"));
    DB().Disconnect();
    CheckProtocoll(QStringLiteral("sqlite-3"), DB());
    DB().SetDatabase(mainFile);
    DB().Connect();

    // Two outcomes are kept apart. With warned, the field is marked and focused, and neither lamp
    // nor message is set. With errorLine, the connection was tried and failed, so the lamp shows
    // it and the log gets a line that starts with "E: ".
    struct Case {
        QString field;
        TColor lamp;
        const char* message;
        QString fieldAfter;
        bool warned, errorLine;
    };
    const QString upper = lcDir + QStringLiteral("/DB.SQ3");
    // The second row shows that blanks around the path are removed from the field as well. In the
    // row with upper, only the spelling "DB.SQ3" is wrong: the lowered path exists, is used, and
    // replaces the typed one in the field.
    const Case cases[] = {
        {empty, clLampConnected, "DB-Connection IO, no tables!", empty, false, false},
        {QStringLiteral("  ") + noRow + QStringLiteral(" "), clLampDone, "DB-Version: ERROR!", noRow, false, false},
        {current, clLampDone, "DB-Version: V4.2.23A04", current, false, false},
        {newer, clLampDone, "DB-Version: V9.9", newer, false, false},
        {QStringLiteral("/no/such.sq3"), clDefault, "", QStringLiteral("/no/such.sq3"), true, false},
        {QString(), clDefault, "", QString(), true, false},
        {upper, clLampDone, "DB-Version: V4.2.20", lower, false, false},
        {garbage, clLampFailed, "Connecting failed!", garbage, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        FakeControls ui;
        TZConnection dbTest(QStringLiteral("konfigdb_test"));
        TKonfigDbPage page(ui, dbTest);
        // With the main window present the page may look at DB(), so each case also checks at its
        // end that DB() is still connected to its own file.
        page.MainWindow = true;
        ui.text[KDb::cboProtocol] = QStringLiteral("sqlite-3");
        ui.text[KDb::edDatabase] = c.field;
        LogAndErrors log;
        page.btnTestDBClick();
        EXPECT_EQ(ui.Color(KDb::shTest), c.lamp);
        EXPECT_EQ(ui.Text(KDb::lbMsgDB), QLatin1String(c.message));
        EXPECT_EQ(ui.Text(KDb::edDatabase), c.fieldAfter);
        EXPECT_EQ(ui.Color(KDb::edDatabase), c.warned ? clFieldWarning : clDefault);
        EXPECT_EQ(ui.focused, c.warned ? QList<KDb>{KDb::edDatabase} : QList<KDb>{});
        // A repaint is expected exactly when the test gets past the check of the field and on to
        // the connection.
        EXPECT_EQ(ui.repaints > 0, !c.warned);
        // Holds for the failing file too: the wait cursor and the connection must be released
        // after an error.
        EXPECT_EQ(ui.waitDepth, 0);
        EXPECT_FALSE(dbTest.Connected());
        const LogAndErrors::Line* e = log.starting(QStringLiteral("E: "));
        EXPECT_EQ(e != nullptr, c.errorLine);
        if (e) {
            EXPECT_EQ(e->colour, clLogError);
        }
        // The failure is reported in the log and by the lamp, and must not reach the handler for
        // application errors as well.
        EXPECT_TRUE(log.errors.isEmpty());
        EXPECT_TRUE(DB().Connected());
        EXPECT_EQ(DB().Database(), mainFile);
    }
    // SQLite can create a missing file when it opens one, so a mistyped path must be refused
    // before the connection is tried.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/no/such.sq3")));
    DB().Disconnect();
}

TEST(KonfigDbTest, SqliteListButtonPicksAFileAndNothingElse) {
    FakeControls ui;
    TZConnection dbTest(QStringLiteral("konfigdb_pick"));
    TKonfigDbPage page(ui, dbTest);
    ui.text[KDb::cboProtocol] = QStringLiteral("sqlite-3");
    ui.text[KDb::edDatabase] = QStringLiteral("/data/old/vorak.sq3");
    ui.text[KDb::lbMsgDB] = QStringLiteral("old");
    ui.pickAnswer = QStringLiteral("/data/new.sq3");
    // The file dialog is to start in the directory of the present entry and with that entry
    // preselected, hence the two values expected below.
    page.spDatabaseOpenClick();
    EXPECT_EQ(ui.pickedFrom, (QStringList{"/data/old", "/data/old/vorak.sq3"}));
    EXPECT_EQ(ui.Text(KDb::edDatabase), QStringLiteral("/data/new.sq3"));
    EXPECT_EQ(ui.Text(KDb::lbMsgDB), QString());
    // A cancelled choice leaves the field with the path picked before.
    ui.pickAnswer.reset();
    page.spDatabaseOpenClick();
    EXPECT_EQ(ui.Text(KDb::edDatabase), QStringLiteral("/data/new.sq3"));
    // a protocol the lookup does not know does nothing at all
    ui.text[KDb::cboProtocol] = QStringLiteral("oracle");
    page.spDatabaseOpenClick();
    // Two calls with two entries each; the click with "oracle" has added none.
    EXPECT_EQ(ui.pickedFrom.size(), 4);
    EXPECT_TRUE(ui.lists.isEmpty());
    // A name chosen from the database list goes into the field just as a picked file does.
    page.mnDB(QStringLiteral("lager2"));
    EXPECT_EQ(ui.Text(KDb::edDatabase), QStringLiteral("lager2"));
}

// ---------------------------------------------------------------- statements

TEST(KonfigDbStatements, GoldenTextForEveryType) {
    // Each row gives, for one numeric type, the creation statement, the database to connect to
    // before the new one exists, the list statement and the default port. Types 0, 2 and -1 yield
    // empty text throughout. Types 4 to 7 share the SQL Server statements, but only 4 and 5 have a
    // port.
    struct Case {
        int type;
        const char* name;
        const char* create;
        const char* system;
        const char* list;
        const char* port;
    };
    // The quoting follows the place where the name stands. Inside an identifier its closing quote
    // is doubled: v`x;y becomes `v``x;y`. SQL Server uses the name twice with different rules:
    // v]x'y;z becomes N'v]x''y;z' as a string, where the apostrophe is doubled, and [v]]x'y;z] as
    // an identifier, where the bracket is.
    const Case cases[] = {
        {0, "vorak", "", "", "", ""},
        {1, "vorak", "CREATE DATABASE IF NOT EXISTS `vorak` DEFAULT CHARACTER SET utf8 COLLATE utf8_unicode_ci", "information_schema",
         "SHOW DATABASES", "3306"},
        {1, "v`x;y", "CREATE DATABASE IF NOT EXISTS `v``x;y` DEFAULT CHARACTER SET utf8 COLLATE utf8_unicode_ci",
         "information_schema", "SHOW DATABASES", "3306"},
        {2, "vorak", "", "", "", ""},
        {3, "vorak", "CREATE DATABASE \"vorak\" ENCODING 'UTF8'", "postgres",
         "SELECT datname FROM pg_database WHERE datistemplate = false AND datname<>'postgres'", "5432"},
        {3, "v\"x'y", "CREATE DATABASE \"v\"\"x'y\" ENCODING 'UTF8'", "postgres",
         "SELECT datname FROM pg_database WHERE datistemplate = false AND datname<>'postgres'", "5432"},
        {4, "vorak",
         "IF NOT EXISTS (SELECT name FROM sys.databases WHERE name = N'vorak') CREATE DATABASE [vorak] COLLATE "
         "Latin1_General_100_CI_AS_SC",
         "master", "SELECT name FROM sys.databases WHERE NOT(name IN ('master', 'tempdb', 'model', 'msdb'))", "1433"},
        {5, "v]x'y;z",
         "IF NOT EXISTS (SELECT name FROM sys.databases WHERE name = N'v]x''y;z') CREATE DATABASE [v]]x'y;z] COLLATE "
         "Latin1_General_100_CI_AS_SC",
         "master", "SELECT name FROM sys.databases WHERE NOT(name IN ('master', 'tempdb', 'model', 'msdb'))", "1433"},
        {6, "l\u00e4ger",
         "IF NOT EXISTS (SELECT name FROM sys.databases WHERE name = N'l\u00e4ger') CREATE DATABASE [l\u00e4ger] COLLATE "
         "Latin1_General_100_CI_AS_SC",
         "master", "SELECT name FROM sys.databases WHERE NOT(name IN ('master', 'tempdb', 'model', 'msdb'))", ""},
        {7, "vorak",
         "IF NOT EXISTS (SELECT name FROM sys.databases WHERE name = N'vorak') CREATE DATABASE [vorak] COLLATE "
         "Latin1_General_100_CI_AS_SC",
         "master", "SELECT name FROM sys.databases WHERE NOT(name IN ('master', 'tempdb', 'model', 'msdb'))", ""},
        {-1, "vorak", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.name);
        const QString name = QString::fromUtf8(c.name);
        // The names and creation texts are decoded as UTF-8 because of the row with the umlaut;
        // the other columns are plain ASCII.
        EXPECT_EQ(konfigdb::CreateDatabaseSQL(c.type, name), QString::fromUtf8(c.create));
        EXPECT_EQ(konfigdb::SystemDatabase(c.type), QLatin1String(c.system));
        EXPECT_EQ(konfigdb::DatabaseListSQL(c.type), QLatin1String(c.list));
        EXPECT_EQ(konfigdb::DefaultPort(c.type), QLatin1String(c.port));
    }
    // The column is lowered but the parameter is not, so the caller has to bind a name that is
    // already in lower case.
    EXPECT_EQ(konfigdb::PgDatabaseLookupSQL(), QStringLiteral("SELECT datname FROM pg_catalog.pg_database WHERE LOWER(datname)= :N1"));
    EXPECT_EQ(konfigdb::VersionSQL(), QStringLiteral("SELECT ID, ParNr, ValText FROM param WHERE ParNr=1"));
}

TEST(KonfigDbStatements, CreationDoesNothingWithoutServerTypeOrName) {
    // SQLite, a protocol the lookup does not know, and an empty name send nothing.
    struct Case {
        const char* protocol;
        const char* field;
        bool warned;
    };
    // A type without creation on a server ends silently even though a name is given. For a server
    // type a name of blanks counts as empty and marks the field.
    const Case cases[] = {{"sqlite-3", "x.sq3", false}, {"oracle", "vorak", false}, {"postgresql", "   ", true}, {"mysql", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        FakeControls ui;
        TZConnection dbTest(QStringLiteral("konfigdb_nocreate"));
        TKonfigDbPage page(ui, dbTest);
        ui.text[KDb::cboProtocol] = QLatin1String(c.protocol);
        ui.text[KDb::edDatabase] = QLatin1String(c.field);
        // Should the page go on to connect by mistake, it would try port 1 on this machine and no
        // test server, and the checks below would notice the attempt.
        ui.text[KDb::edHost] = QStringLiteral("127.0.0.1");
        ui.text[KDb::edPort] = QStringLiteral("1");
        Statements st(dbTest);
        LogAndErrors log;
        page.btnErzeugeDBClick();
        EXPECT_TRUE(st.list.isEmpty());
        EXPECT_TRUE(log.lines.empty());
        EXPECT_TRUE(log.errors.isEmpty());
        EXPECT_EQ(ui.Color(KDb::edDatabase), c.warned ? clFieldWarning : clDefault);
        // The wait cursor may not even be switched on for a moment, since the refusal comes before
        // any work.
        EXPECT_EQ(ui.maxWait, 0);
    }
}

// ---------------------------------------------------------------- test servers

namespace {

// The page set to a test server, and the databases the test creates, dropped at its end.
class ServerPage {
public:
    explicit ServerPage(const test::ServerParams& p) : params(p), page(ui, dbTest) {
        // Only "postgresql" is told apart; any other protocol is treated as MariaDB in the whole
        // class.
        pg = p.protocol == QLatin1String("postgresql");
        ui.text[KDb::cboProtocol] = pg ? QStringLiteral("postgresql-9") : QStringLiteral("MariaDB-10");
        ui.text[KDb::edHost] = p.host;
        ui.text[KDb::edPort] = QString::number(p.port);
        ui.text[KDb::edUser] = p.user;
        ui.text[KDb::edPasswort] = p.password;
        // Eight hexadecimal digits of a random UUID keep the names of test runs apart that use the
        // same server at the same time.
        suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
    }
    // Runs also when an ASSERT has ended the helper early. The page's connection is closed first,
    // since an open session can keep a database from being dropped.
    ~ServerPage() {
        dbTest.Disconnect();
        for (const QString& d : created) drop(d);
    }
    // Notes the name in lower case, the form in which the page creates it, but returns it in the
    // case of the stem, so callers convert it as they need. The name is noted before anything is
    // created; drop() uses IF EXISTS, so an unused name does no harm.
    QString scratch(const QString& stem) {
        created << (stem + QLatin1Char('_') + suffix).toLower();
        return stem + QLatin1Char('_') + suffix;
    }
    // Runs on the server's test database through a connection of its own.
    QStringList column(const QString& sql, const QString& database = {}) {
        // The suffix makes the connection name distinct for each page. As in the SQLite helpers,
        // the block below ends the use of the connection before it is removed.
        const QString name = QStringLiteral("konfigdb_admin_") + suffix;
        QStringList out;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(pg ? QStringLiteral("QPSQL") : QStringLiteral("QMYSQL"), name);
            db.setHostName(params.host);
            db.setPort(params.port);
            db.setDatabaseName(database.isEmpty() ? params.database : database);
            db.setUserName(params.user);
            db.setPassword(params.password);
            if (!db.open()) {
                out << QStringLiteral("<error> ") + db.lastError().text();
            } else {
                QSqlQuery q(db);
                if (q.exec(sql))
                    while (q.next()) out << q.value(0).toString();
                else
                    out << QStringLiteral("<error> ") + q.lastError().text();
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }
    QStringList databases() {
        return column(pg ? QStringLiteral("SELECT datname FROM pg_database ORDER BY 1") : QStringLiteral("SHOW DATABASES"));
    }
    void drop(const QString& d) {
        // The name is quoted for its dialect, 3 for PostgreSQL and 1 for MariaDB, so that a
        // hostile name is dropped as one name and not read as SQL. FORCE ends sessions that are
        // still open on the database. The result is ignored.
        column(pg ? QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(konfigdb::DatabaseIdent(3, d))
                  : QStringLiteral("DROP DATABASE IF EXISTS %1").arg(konfigdb::DatabaseIdent(1, d)));
    }

    test::ServerParams params;
    bool pg = false;
    QString suffix;
    QStringList created;
    // The order of these members matters: page is built from ui and dbTest, so it must be declared
    // after them and is destroyed before them.
    FakeControls ui;
    TZConnection dbTest{QStringLiteral("konfigdb_server")};
    TKonfigDbPage page;
};

// Goes through the life of one database: list, creation, version test, list again, and a refused
// login. The later steps use the database made by the earlier ones, so their order cannot be
// changed. A failed ASSERT ends only this helper, after which ServerPage still drops the database.
void expectListedAndCreated(const test::ServerParams& p) {
    ServerPage s(p);
    const QString name = s.scratch(QStringLiteral("vorak_t1"));
    // the list: the server's own test database; PostgreSQL without "postgres" and templates
    s.page.spDatabaseOpenClick();
    ASSERT_EQ(s.ui.lists.size(), 1);
    const QStringList listed = s.ui.lists[0];
    EXPECT_TRUE(listed.contains(p.database)) << listed.join(QLatin1Char(',')).toStdString();
    if (s.pg) {
        EXPECT_FALSE(listed.contains(QStringLiteral("postgres")));
        EXPECT_FALSE(listed.contains(QStringLiteral("template1")));
    } else {
        EXPECT_TRUE(listed.contains(QStringLiteral("information_schema")));  // unfiltered
    }
    EXPECT_FALSE(s.dbTest.Connected());
    EXPECT_EQ(s.ui.waitDepth, 0);

    // creation: the field in lower case, tables and the version row in the new database
    s.ui.text[KDb::edDatabase] = QStringLiteral(" ") + name.toUpper() + QStringLiteral(" ");
    {
        LogAndErrors log;
        Statements st(s.dbTest);
        s.page.btnErzeugeDBClick();
        // Ends the helper on an error, because the lines below take the last log line and would
        // need at least one to exist.
        ASSERT_TRUE(log.errors.isEmpty()) << log.errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(s.ui.Text(KDb::edDatabase), name.toLower());
        EXPECT_EQ(s.ui.Text(KDb::lbMsgDB), QStringLiteral("Database and tables are\r\nsuccessfully created."));
        EXPECT_EQ(st.startingWith(QStringLiteral("CREATE DATABASE")), 1);
        const QStringList texts = log.texts();
        EXPECT_EQ(texts.value(0), QStringLiteral("----"));
        EXPECT_EQ(texts.value(1), QStringLiteral("Start create Database and tables ") + p.host + QLatin1Char('.') + name.toLower());
        const LogAndErrors::Line& last = log.lines.back();
        EXPECT_EQ(last.text, QStringLiteral("Database and tables successfully created ") + p.host + QLatin1Char('.') + name.toLower());
        EXPECT_EQ(last.colour, clLogSuccess);
        EXPECT_FALSE(s.dbTest.Connected());
    }
    // Read through a connection that the page does not know, so this shows that the tables are in
    // the new database and not in the one the page was connected to before.
    EXPECT_EQ(s.column(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1"), name.toLower()), QStringList{CurrentSchemaVersion()});
    EXPECT_EQ(s.column(QStringLiteral("SELECT COUNT(*) FROM bauteil"), name.toLower()), QStringList{"0"});

    // the test button shows that version, and the list now holds the new database
    s.page.btnTestDBClick();
    EXPECT_EQ(s.ui.Text(KDb::lbMsgDB), QStringLiteral("DB-Version: ") + CurrentSchemaVersion());
    EXPECT_EQ(s.ui.Color(KDb::shTest), clLampDone);
    s.page.spDatabaseOpenClick();
    ASSERT_EQ(s.ui.lists.size(), 2);
    EXPECT_TRUE(s.ui.lists[1].contains(name.toLower()));

    // a wrong password: red lamp, the server's reason in the log without the password
    s.ui.text[KDb::edPasswort] = QStringLiteral("wrong-pw-4711");
    {
        LogAndErrors log;
        s.page.btnTestDBClick();
        EXPECT_EQ(s.ui.Color(KDb::shTest), clLampFailed);
        EXPECT_EQ(s.ui.Text(KDb::lbMsgDB), QStringLiteral("Connecting failed!"));
        const LogAndErrors::Line* e = log.starting(QStringLiteral("E: "));
        ASSERT_NE(e, nullptr);
        // The prefix "E: " takes three characters, so more than four means that a reason follows
        // it.
        EXPECT_GT(e->text.size(), 4);
        for (const QString& t : log.texts()) EXPECT_FALSE(t.contains(QStringLiteral("wrong-pw-4711"))) << t.toStdString();
    }
}

// A hostile name creates exactly that database or fails cleanly; nothing else runs.
void expectHostileName(const test::ServerParams& p, const QString& stem) {
    // Creates a database whose name contains quotes and SQL text. Either outcome is accepted,
    // success or a logged error, as long as exactly one CREATE DATABASE is sent, no DROP is sent
    // and the server's test database is still there.
    ServerPage s(p);
    const QString name = s.scratch(stem).toLower();
    // Taken before the creation, to find out afterwards which names are new.
    const QStringList before = s.databases();
    s.ui.text[KDb::edDatabase] = name;
    LogAndErrors log;
    Statements st(s.dbTest);
    s.page.btnErzeugeDBClick();
    const QStringList after = s.databases();
    EXPECT_TRUE(after.contains(p.database));
    EXPECT_EQ(st.startingWith(QStringLiteral("CREATE DATABASE")), 1);
    EXPECT_EQ(st.startingWith(QStringLiteral("DROP")), 0);
    if (s.ui.Text(KDb::lbMsgDB) == QLatin1String("ERROR!")) {
        // On failure the reason is logged under this prefix, and no half-made database may remain.
        EXPECT_NE(log.starting(QStringLiteral("ErrRaise: ")), nullptr);
        EXPECT_FALSE(after.contains(name));
    } else {
        EXPECT_EQ(s.ui.Text(KDb::lbMsgDB), QStringLiteral("Database and tables are\r\nsuccessfully created."));
        // other tests create databases meanwhile: only those with this test's suffix count
        QStringList added = after;
        for (const QString& d : before) added.removeAll(d);
        // If the name were cut at a quote or semicolon, a database with a different name would
        // appear. Exactly one new name with this suffix, equal to the one asked for, rules that
        // out.
        EXPECT_EQ(added.filter(s.suffix), QStringList{name});
        EXPECT_EQ(s.column(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1"), name), QStringList{CurrentSchemaVersion()});
    }
    EXPECT_TRUE(log.errors.isEmpty()) << log.errors.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

TEST(KonfigDbServer, PostgresListCreateAndTestVersion) {
    VORAK_REQUIRE_SERVER(p, "postgresql");
    expectListedAndCreated(p);
}

TEST(KonfigDbServer, MariaDbListCreateAndTestVersion) {
    VORAK_REQUIRE_SERVER(p, "mariadb");
    expectListedAndCreated(p);
}

// PostgreSQL has no CREATE DATABASE IF NOT EXISTS, so the page looks the name up first, regardless
// of case. An existing database is then used as it is and only gets its tables.
TEST(KonfigDbServer, PostgresExistingNameInAnyCaseSendsNoCreate) {
    VORAK_REQUIRE_SERVER(p, "postgresql");
    ServerPage s(p);
    const QString name = s.scratch(QStringLiteral("vorak_t2")).toLower();
    // An empty list means that the statement succeeded; an error would have given a row.
    ASSERT_TRUE(s.column(QStringLiteral("CREATE DATABASE ") + name).isEmpty());
    s.ui.text[KDb::edDatabase] = name.toUpper();
    LogAndErrors log;
    Statements st(s.dbTest);
    s.page.btnErzeugeDBClick();
    ASSERT_TRUE(log.errors.isEmpty()) << log.errors.join(QLatin1Char('\n')).toStdString();
    // The field holds the name in capitals, so a lookup that respected case would miss the
    // database and send a CREATE here.
    EXPECT_EQ(st.startingWith(QStringLiteral("CREATE DATABASE")), 0);
    EXPECT_EQ(st.startingWith(QStringLiteral("SELECT datname FROM pg_catalog.pg_database")), 1);
    EXPECT_EQ(s.ui.Text(KDb::lbMsgDB), QStringLiteral("Database and tables are\r\nsuccessfully created."));
    EXPECT_EQ(s.column(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1"), name), QStringList{CurrentSchemaVersion()});
}

// The first name breaks out of a quoted identifier if the quote is not doubled. The second adds an
// apostrophe, a second statement against the test database and a comment that would hide the rest.
// The suffix is appended to both, so each call has a name of its own.
TEST(KonfigDbServer, PostgresHostileNames) {
    VORAK_REQUIRE_SERVER(p, "postgresql");
    expectHostileName(p, QStringLiteral("v\"x"));
    expectHostileName(p, QStringLiteral("v'\"; drop database vorak_test; --"));
}

// The same two patterns with the backtick, the quote for identifiers in MariaDB.
TEST(KonfigDbServer, MariaDbHostileNames) {
    VORAK_REQUIRE_SERVER(p, "mariadb");
    expectHostileName(p, QStringLiteral("v`x"));
    expectHostileName(p, QStringLiteral("v'`; drop database vorak_test; --"));
}

// ---------------------------------------------------------------- maintenance entries

namespace {

// The main database: a full SQLite schema with one type, one part and one box; the page
// set to the same file.
class MaintenanceSqlite : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.file(QStringLiteral("main.sq3"));
        TZConnection c(QStringLiteral("konfigdb_schema"));
        c.SetProtocol(QStringLiteral("sqlite-3"));
        c.SetDatabase(file);
        // The schema must exist before the rows are inserted, and both are done before DB() opens
        // the file. Type 0 selects the SQLite form.
        CreateTables(c, 0);
        // The part refers to type 1, so this starting state passes the integrity check. Later
        // tests break exactly this link or add rows that nothing refers to.
        sqliteExec(file, {"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
                          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')"});
        DB().Disconnect();
        CheckProtocoll(QStringLiteral("sqlite-3"), DB());
        DB().SetDatabase(file);
        DB().Connect();
        // the program prunes the table list to the tables of its database; start from all
        SetTableList({});
        InitTableList();
        page.MainWindow = true;
        ui.text[KDb::cboProtocol] = QStringLiteral("sqlite-3");
        ui.text[KDb::edDatabase] = file;
    }
    // DB() outlives the fixture, so it lets go of the file before the temporary directory is
    // removed.
    void TearDown() override { DB().Disconnect(); }

    // Declared first and so destroyed last, after the connection that uses a file in it. page
    // again has to follow ui and dbTest.
    test::TempDir dir;
    QString file;
    FakeControls ui;
    TZConnection dbTest{QStringLiteral("konfigdb_maint")};
    TKonfigDbPage page{ui, dbTest};
    KonfigDialogs dialogs;
};

}  // namespace

TEST_F(MaintenanceSqlite, IntegrityAndPictureChecksReportTheirOutcome) {
    // A null fixture means that the check runs on the file as it stands, and a null question that
    // the text is not compared again, since the row before has already done so for the same
    // handler. The rows depend on their order: each undamaged run comes before the one that adds a
    // bad row.
    struct Case {
        const char* fixture;  // run on the file before the check
        void (TKonfigDbPage::*handler)();
        const char* question;
        const char* logLine;
        const char* message;
    };
    const Case cases[] = {
        {nullptr, &TKonfigDbPage::mnCheckClick,
         "Prüfe Datenintegrität|Wollen Sie wirklich die Prüfung der Datenintegrität ausführen?\nDiese Prüfung korrigiert automatisch die Datenbank.",
         " Check integrity -> IO", "IO"},
        {"INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (5, 99, 'lose')", &TKonfigDbPage::mnCheckClick, nullptr,
         " Check integrity -> Errors are fixed, please close and reopen Vorak", "Errors are fixed, please close and reopen Vorak"},
        {nullptr, &TKonfigDbPage::mnCheckFotoClick,
         "Prüfe nicht verwendete Bilder|Wollen Sie wirklich die Prüfung der Bilder durchführen?\nDiese Prüfung löscht automatisch nicht verwendete Bilder.",
         " Check fotos -> IO", "IO"},
        {"INSERT INTO foto (ID, Bezeichnung, BildTyp) VALUES (9, 'alt', 'png')", &TKonfigDbPage::mnCheckFotoClick, nullptr,
         " Check fotos -> some not used fotos are deleted.", "some not used fotos are deleted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        if (c.fixture) sqliteExec(file, {QString::fromUtf8(c.fixture)});
        // The recorder belongs to the fixture and would otherwise keep the questions of the rows
        // before.
        dialogs.asked.clear();
        LogAndErrors log;
        (page.*c.handler)();
        ASSERT_TRUE(log.errors.isEmpty()) << log.errors.join(QLatin1Char('\n')).toStdString();
        if (c.question) {
            EXPECT_EQ(dialogs.asked, QStringList{QString::fromUtf8(c.question)});
        }
        EXPECT_EQ(ui.Text(KDb::lbMsgDB), QLatin1String(c.message));
        const QStringList texts = log.texts();
        EXPECT_TRUE(texts.contains(QStringLiteral("----")));
        EXPECT_EQ(texts.last(), QLatin1String(c.logLine)) << texts.join(QLatin1Char('\n')).toStdString();
        // The check opens dbTest for its own use and has to close it again, while DB() stays
        // connected throughout.
        EXPECT_FALSE(dbTest.Connected());
        EXPECT_EQ(dbTest.Catalog(), QString());  // SQLite: no catalog
    }
    // The message alone does not prove the repair, so the file itself is read: both rows added by
    // the fixtures must be gone.
    EXPECT_EQ(sqliteColumn(file, QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID=9")), QStringList{"0"});
    EXPECT_EQ(sqliteColumn(file, QStringLiteral("SELECT COUNT(*) FROM bauteilvariante WHERE ID=5")), QStringList{"0"});
    EXPECT_TRUE(DB().Connected());

    // A part whose type is gone stops the check: the error reaches the application, no result.
    sqliteExec(file, {"UPDATE bauteil SET tree_typ_ID=77 WHERE ID=1"});
    ui.text[KDb::lbMsgDB] = QStringLiteral("old");
    LogAndErrors log;
    page.mnCheckClick();
    EXPECT_EQ(log.errors, QStringList{IntegrityStopText()});
    EXPECT_EQ(ui.Text(KDb::lbMsgDB), QString());
    EXPECT_FALSE(log.texts().contains(QStringLiteral(" Check integrity -> IO")));
    EXPECT_FALSE(dbTest.Connected());
}

TEST_F(MaintenanceSqlite, NoSendsNothingAndBadSettingsFailAtTheConnect) {
    // An unused picture is the bait: had a check run in spite of the refusal or the bad settings,
    // it would be deleted, which the last line of the test would show.
    sqliteExec(file, {"INSERT INTO foto (ID, Bezeichnung, BildTyp) VALUES (9, 'alt', 'png')"});
    dialogs.answer = false;
    for (auto handler : {&TKonfigDbPage::mnCheckClick, &TKonfigDbPage::mnCheckFotoClick, &TKonfigDbPage::mnVaccuumDBClick}) {
        LogAndErrors log;
        // Both connections are watched, so a statement sent on either one would be noticed after a
        // No.
        Statements onMain(DB());
        Statements onTest(dbTest);
        (page.*handler)();
        EXPECT_TRUE(log.lines.empty());
        EXPECT_TRUE(onMain.list.isEmpty());
        EXPECT_TRUE(onTest.list.isEmpty());
        EXPECT_FALSE(dbTest.Connected());
    }
    // The questions add up over the loop: each of the three handlers has asked exactly once.
    EXPECT_EQ(dialogs.asked.size(), 3);

    // Settings that do not connect: the error reaches the application, the database stays.
    dialogs.answer = true;
    // SQLite can create a missing file but not a missing directory, so opening this path must
    // fail.
    ui.text[KDb::edDatabase] = dir.file(QStringLiteral("no/such/dir/x.sq3"));
    for (auto handler : {&TKonfigDbPage::mnCheckClick, &TKonfigDbPage::mnCheckFotoClick, &TKonfigDbPage::mnForeignKeyClick}) {
        LogAndErrors log;
        Statements onMain(DB());
        (page.*handler)();
        EXPECT_EQ(log.errors.size(), 1);
        EXPECT_TRUE(onMain.list.isEmpty());
        // The separator line is written only once the connection stands, so its absence shows that
        // the work did not begin.
        EXPECT_FALSE(log.texts().contains(QStringLiteral("----")));
        EXPECT_FALSE(dbTest.Connected());
    }
    EXPECT_EQ(sqliteColumn(file, QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID=9")), QStringList{"1"});
}

TEST_F(MaintenanceSqlite, VacuumLogsStartAndFinishAndTheMenuOffersByType) {
    {
        LogAndErrors log;
        page.mnVaccuumDBClick();
        ASSERT_TRUE(log.errors.isEmpty()) << log.errors.join(QLatin1Char('\n')).toStdString();
        const QStringList texts = log.texts();
        // Two opening lines and the closing one make three at the least. The ASSERT also makes
        // sure that last() has something to return.
        ASSERT_GE(texts.size(), 3);
        EXPECT_EQ(texts.mid(0, 2), (QStringList{"----", " Vacuum DB Start"}));
        EXPECT_EQ(texts.last(), QStringLiteral(" Vacuum DB Finish."));
        EXPECT_EQ(ui.Text(KDb::lbMsgDB), QString());
    }
    struct Case {
        const char* protocol;
        bool designer, mssql;
    };
    // Whether an entry is offered depends on the protocol selected at the moment the menu opens,
    // so one page is used for all cases and each must also undo what the previous one left
    // visible.
    for (const Case& c : {Case{"sqlite-3", false, false}, Case{"mysql", true, false}, Case{"MariaDB-10", true, false},
                          Case{"postgresql", false, false}, Case{"FreeTDS_MsSQL>=2005", false, true}, Case{"oracle", false, false}}) {
        SCOPED_TRACE(c.protocol);
        ui.text[KDb::cboProtocol] = QLatin1String(c.protocol);
        page.popDBFctPopup();
        EXPECT_EQ(ui.Visible(KDb::mnMyDesigner), c.designer);
        EXPECT_EQ(ui.Visible(KDb::mnMsSQLFeld), c.mssql);
    }
    // the menu only with the main window and the button enabled
    page.spDatabaseFctClick();
    ui.enabled[KDb::spDatabaseFct] = false;
    page.spDatabaseFctClick();
    ui.enabled[KDb::spDatabaseFct] = true;
    page.MainWindow = false;
    page.spDatabaseFctClick();
    // Of the three clicks only the first counts: the second finds the button disabled, the third
    // no main window.
    EXPECT_EQ(ui.menus, 1);
}

TEST_F(MaintenanceSqlite, DesignerNeedsMysqlAndAName) {
    // The type is checked before the name. For MySQL the blank name marks and focuses the field,
    // and nothing is sent or logged.
    ui.text[KDb::cboProtocol] = QStringLiteral("mysql");
    ui.text[KDb::edDatabase] = QStringLiteral("   ");
    LogAndErrors log;
    Statements st(dbTest);
    page.mnMyDesignerClick();
    EXPECT_EQ(ui.Color(KDb::edDatabase), clFieldWarning);
    EXPECT_EQ(ui.focused, QList<KDb>{KDb::edDatabase});
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(st.list.isEmpty());
    EXPECT_TRUE(log.errors.isEmpty());
    // other types do nothing, not even the warning
    ui.colour.clear();
    // The name is still blank here, so a warning would appear if the name were checked before the
    // type.
    ui.text[KDb::cboProtocol] = QStringLiteral("sqlite-3");
    page.mnMyDesignerClick();
    EXPECT_EQ(ui.Color(KDb::edDatabase), clDefault);
    EXPECT_TRUE(log.lines.empty());
}
