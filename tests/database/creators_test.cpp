// Schema creation: a new SQLite file, the second run, a failing creator, single tables,
// compaction, and the full creation on PostgreSQL, MariaDB and Firebird.
#include <gtest/gtest.h>

#include <QSet>
#include <QSqlDatabase>
#include <QUuid>

#include "database/creators.h"
#include "database/indexes.h"
#include "schema_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Sets drop order and duplicates, so a name that two of the sources in expectedIndexes deliver
// still counts once. Tests that care about order or repeated rows compare the lists directly
// instead.
QSet<QString> toSet(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }

// Keeps the order of TableDefs(), which need not be alphabetical. Compare the result as a set, or
// sort it first as expectedFullCreationTwice's caller side does with its own copy.
QStringList expectedTables(bool mp3) {
    QStringList l;
    for (const TableDef& t : TableDefs())
        if (!t.optional || mp3) l << t.tableName();
    return l;
}

// The tables' own indexes and the full index set.
QStringList expectedIndexes(bool mp3) {
    // Three sources are joined here, and the mp3 switch affects just the first one, through
    // expectedTables. The other two lists are added whole in both cases.
    QStringList l;
    for (const QString& t : expectedTables(mp3))
        for (const IndexDef& d : TableIndexes(t)) l << d.name();
    for (const IndexDef& d : AllIndexes()) l << d.name();
    for (const ExtraIndexDef& d : ExtraIndexes(dbtSQLite)) l << d.name;  // our own beside the schema's list
    return l;
}

// Gives every test its own SQLite file in its own temporary directory. The order of the members
// matters: they are destroyed in reverse, so the database object goes before the directory that
// holds its file.
class SqliteCreation : public ::testing::Test {
protected:
    void SetUp() override { s = ScratchDb::sqlite(dir.file(QStringLiteral("n.sq3"))); }
    // The hook is set through a free function and is not tied to the fixture. Emptying it here
    // keeps a test that ends early from handing its throwing hook to the next one.
    void TearDown() override { SetCreatorHook({}); }
    QStringList tables() {
        // CreateTables leaves the connection closed, so the helper reconnects on demand.
        // sqlite_master also lists SQLite's internal sqlite_sequence table; with no filter here,
        // its presence would break the comparisons.
        if (!s->conn->Connected()) s->conn->Connect();
        return s->column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    }
    QStringList indexes() {
        if (!s->conn->Connected()) s->conn->Connect();
        // SQLite makes its own indexes for UNIQUE and some PRIMARY KEY clauses and names them
        // sqlite_autoindex_..., so the filter leaves those that were created by name.
        return s->column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_%'"));
    }
    test::TempDir dir;
    FakeClock clock;
    std::unique_ptr<ScratchDb> s;
};

}  // namespace

TEST_F(SqliteCreation, NewFileGetsEveryTableButMp3WithItsIndexesAndTheVersionRow) {
    // Taken before the creation and compared at the end: a successful run has to leave the trace
    // as deep as it found it.
    const int depth = TraceDepth();
    LogCapture log;
    CreateTables(*s->conn, dbtSQLite);
    EXPECT_FALSE(s->conn->Connected());
    // This call also reopens the connection that CreateTables closed. The direct s->column queries
    // below depend on that, so it has to stay ahead of them.
    EXPECT_EQ(toSet(tables()), toSet(expectedTables(false)));
    for (const TableDef& t : TableDefs()) {
        if (t.optional) continue;
        QStringList cols = s->column(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(t.tableName()));
        EXPECT_EQ(cols, t.columnNames()) << t.name;
    }
    EXPECT_EQ(toSet(indexes()), toSet(expectedIndexes(false)));
    // sqlite_master keeps the text of the CREATE statements, so a count of 0 shows that no foreign
    // key clause went into the SQLite schema.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%REFERENCES%'")), QStringList{"0"});
    // One joined string per row, compared with a list of one, checks the number, name and value
    // and also that param holds no second row. A NULL in any part would make the whole string
    // NULL.
    EXPECT_EQ(s->column(QStringLiteral("SELECT ParNr || '|' || ParName || '|' || ValText FROM param")),
              QStringList{"1|DB-Version|V4.2.23A04"});
    EXPECT_EQ(log.countStartingWith(QStringLiteral("Create Table \"")), expectedTables(false).size());
    EXPECT_TRUE(log.has(QStringLiteral("Create Table \"adr\"")));
    EXPECT_TRUE(log.has(QStringLiteral("CreateIndex (adr,ID_ID_Bezeichnung)")));
    EXPECT_TRUE(log.has(QStringLiteral("Set database version.")));
    EXPECT_EQ(TraceDepth(), depth);
}

TEST_F(SqliteCreation, Mp3OptionAddsTheTableAndItsSevenIndexes) {
    // The third argument switches on the optional table, which the calls with two arguments leave
    // out.
    CreateTables(*s->conn, dbtSQLite, true);
    EXPECT_EQ(toSet(tables()), toSet(expectedTables(true)));
    EXPECT_EQ(toSet(indexes()), toSet(expectedIndexes(true)));
}

TEST_F(SqliteCreation, SecondRunCreatesNothingAndKeepsOneVersionRow) {
    CreateTables(*s->conn, dbtSQLite);
    // The capture starts after the first run, so the count of 0 below covers the second run alone.
    LogCapture log;
    CreateTables(*s->conn, dbtSQLite);
    EXPECT_EQ(log.countStartingWith(QStringLiteral("Create Table")), 0);
    // The run has closed the connection again, and s->column is called directly here rather than
    // through tables(), which would reconnect by itself.
    s->conn->Connect();
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM param WHERE ParNr=1")), QStringList{"1"});
}

TEST_F(SqliteCreation, FileHoldingBauteilGetsNothing) {
    // The lower-case createTables is the test helper that makes just the named tables;
    // CreateTables is the code under test. With bauteil present it must add nothing at all, not
    // even param with its version row.
    createTables(*s, {QStringLiteral("bauteil")});
    CreateTables(*s->conn, dbtSQLite);
    EXPECT_EQ(tables(), QStringList{"bauteil"});
}

TEST_F(SqliteCreation, FailingCreatorLeavesNoTableNoTransactionAndReportsTheError) {
    // The hook receives the table name and throws at historie, partway through the creation, so
    // that tables made before it would show up if they were not taken back.
    SetCreatorHook([](const QString& t) {
        if (t == QLatin1String("historie")) throw Exception(QStringLiteral("disk full"));
    });
    try {
        CreateTables(*s->conn, dbtSQLite);
        // Reached just when CreateTables returns normally. Without it, a swallowed error would let
        // the test pass, because the check of the message sits in the handler.
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("disk full"));
    }
    TraceClear();
    EXPECT_FALSE(s->conn->Connected());
    EXPECT_FALSE(s->conn->InTransaction());
    SetCreatorHook({});
    // A second connection to the same file proves two things. Its CREATE TABLE would fail if the
    // first connection still held a write lock, and finding probe alone shows that no table from
    // the broken run stayed in the file.
    auto other = ScratchDb::sqlite(dir.file(QStringLiteral("n.sq3")));
    EXPECT_TRUE(other->exec(QStringLiteral("CREATE TABLE probe (x INTEGER)")));
    EXPECT_EQ(other->column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")), QStringList{"probe"});
}

TEST_F(SqliteCreation, OtherTypesAreLeftAlone) {
    // Starting from a closed connection makes the check in the loop meaningful: CreateTables must
    // return for these types without leaving a connection open. tables() then reconnects and finds
    // the file empty.
    s->conn->Disconnect();
    for (int type : {dbtMySQL, dbtFirebird, dbtPostgreSQL, dbtMsSQL}) {
        CreateTables(*s->conn, type);
        EXPECT_FALSE(s->conn->Connected()) << type;
    }
    EXPECT_TRUE(tables().isEmpty());
}

TEST_F(SqliteCreation, CreateOneTableIgnoresCaseAndUnknownNames) {
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    LogCapture log;
    CreateOneTable(*q, QStringLiteral("ADR"), dbtSQLite);
    CreateOneTable(*q, QStringLiteral("Mp3"), dbtSQLite);
    // A name outside the schema must neither create a table nor throw, since an exception would
    // fail the test here.
    CreateOneTable(*q, QStringLiteral("lager"), dbtSQLite);
    EXPECT_EQ(tables(), (QStringList{"adr", "mp3"}));
    // Comparing a set with its own intersection is a subset test: the found indexes must all be
    // among the expected ones. Plain equality cannot hold, because expectedIndexes covers the
    // whole schema and two tables exist here.
    EXPECT_EQ(toSet(indexes()), toSet(expectedIndexes(true)) & toSet(indexes()));
    // The exact number completes the subset test above: adr's own indexes plus the seven of mp3. A
    // missing index would pass the subset test but not this one.
    EXPECT_EQ(indexes().size(), qsizetype(TableIndexes(QStringLiteral("adr")).size() + 7));
    // Two tables come out of the three calls, yet one log line is expected to start with this
    // text.
    EXPECT_EQ(log.countStartingWith(QStringLiteral("Create Table")), 1);
}

TEST_F(SqliteCreation, VaccumRunsOnSqliteAndOnlyLogsForOtherFamilies) {
    createTables(*s, {QStringLiteral("param")});
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    int statements = 0;
    // The listener writes to a local counter by reference, so it is removed by its id before the
    // test ends; the connection belongs to the fixture and lives longer.
    const int id = s->conn->AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.contains(QStringLiteral("VACUUM")) || sql.contains(QStringLiteral("OPTIMIZE"))) ++statements;
    });
    LogCapture log;
    VaccumDB(*q, dbtSQLite);
    EXPECT_EQ(statements, 1);
    // The connection is still SQLite; the type argument alone chooses the branch. The statement
    // count therefore stays at 1, while the log reaches 4 lines, one from SQLite and three from
    // this loop.
    for (int type : {dbtFirebird, dbtMsSQL, dbtSybaseMsSQL}) VaccumDB(*q, type);
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(log.countStartingWith(QStringLiteral("VaccumDB")), 4);
    s->conn->RemoveStatementListener(id);
}

TEST(CreationTexts, PostgresIfFunctionLines) {
    const QStringList l = PgIfFunctionLines();
    // Stops the test on a wrong size, because the loop below indexes l[i] up to 8.
    ASSERT_EQ(l.size(), 9);
    const int blanks[] = {0, 0, 2, 4, 2, 4, 2, 0, 0};
    for (int i = 0; i < 9; ++i) {
        int n = 0;
        while (n < l[i].size() && l[i][n] == QLatin1Char(' ')) ++n;
        // Checks the exact indentation of each line. At i = 3, for example, the loop above must
        // count four blanks; three or five both fail.
        EXPECT_EQ(n, blanks[i]) << i;
    }
    EXPECT_EQ(l.last(), QStringLiteral("$$ LANGUAGE plpgsql;"));
}

// --- Servers --------------------------------------------------------------------------

namespace {

// Returns the user tables sorted and, for MariaDB and Firebird, in lower case, so that they can be
// compared with the sorted schema names. Firebird keeps its names padded with blanks, hence the
// TRIM. Any type other than the first two is queried as Firebird.
QStringList serverTables(ScratchDb& s) {
    if (s.type == dbtPostgreSQL)
        return s.column(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public' ORDER BY tablename"));
    if (s.type == dbtMySQL) return s.column(QStringLiteral("SELECT LOWER(TABLE_NAME) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() ORDER BY 1"));
    return s.column(QStringLiteral("SELECT LOWER(TRIM(rdb$relation_name)) FROM rdb$relations WHERE rdb$system_flag = 0 ORDER BY 1"));
}

// Counts the foreign keys in the server's own catalogue. value(0) on an empty list gives an empty
// string, which toInt turns into 0.
int constraintCount(ScratchDb& s) {
    if (s.type == dbtPostgreSQL)
        return s.column(QStringLiteral("SELECT COUNT(*) FROM information_schema.referential_constraints")).value(0).toInt();
    if (s.type == dbtMySQL)
        return s.column(QStringLiteral("SELECT COUNT(*) FROM information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE()"))
            .value(0)
            .toInt();
    return s.column(QStringLiteral("SELECT COUNT(*) FROM rdb$relation_constraints WHERE rdb$constraint_type = 'FOREIGN KEY'")).value(0).toInt();
}

void expectFullCreationTwice(ScratchDb& s, bool constraints) {
    FakeClock clock;
    std::unique_ptr<TZQuery> q(CreateQuery(s.conn.get()));
    // The first flag is true just for MySQL and just in this first run; the second run passes
    // false. The MariaDB test looks for its reconnect between the tables and the keys in the log
    // of this call.
    CreateTables2(*q, s.type, s.type == dbtMySQL, false);
    QStringList expected = expectedTables(false);
    expected.sort();
    EXPECT_EQ(serverTables(s), expected);
    const int keys = constraintCount(s);
    if (constraints)
        EXPECT_GT(keys, 70);
    else
        EXPECT_EQ(keys, 0);
    const QStringList stamp = s.column(QStringLiteral("SELECT AendDatum FROM param WHERE ParNr=1"));
    // Moves the fake clock on by 3,600,000 ms, one hour. Without the step both runs could write
    // the same AendDatum, and the comparison at the end could not tell a rewritten row from an
    // untouched one.
    clock.advanceMs(3600 * 1000);
    CreateTables2(*q, s.type, false, false);
    EXPECT_EQ(serverTables(s), expected);
    // The same number as after the first run: the second run must neither add a key twice nor lose
    // one.
    EXPECT_EQ(constraintCount(s), keys);
    EXPECT_EQ(s.column(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1")), QStringList{"V4.2.23A04"});
    // Overwritten, not duplicated.
    const QStringList restamped = s.column(QStringLiteral("SELECT AendDatum FROM param WHERE ParNr=1"));
    // Has to come before the comparison, because an empty list or one with two rows would also
    // differ from the first stamp.
    ASSERT_EQ(restamped.size(), 1);
    EXPECT_NE(restamped, stamp);
}

}  // namespace

TEST(CreationOnServers, PostgresTwiceAndTheIfFunction) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    expectFullCreationTwice(*s, true);
    // The quotes keep the upper-case name, which PostgreSQL would otherwise fold to lower case. As
    // 1 > 0 holds, the function returns its second argument, 2.
    EXPECT_EQ(s->column(QStringLiteral("SELECT \"IF\"(1 > 0, 2, 3)")), QStringList{"2"});
}

TEST(CreationOnServers, MariaDbTwiceReconnectingBeforeTheKeys) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    LogCapture log;
    // Writes a marker into the same log as the creation, so the moment of the reconnect can be
    // compared with the other lines by position.
    s->conn->AfterConnect = [](TZConnection&) { dblog::Write(QStringLiteral("<reconnected>")); };
    expectFullCreationTwice(*s, true);
    qsizetype last = -1, reconnect = -1, keys = -1;
    for (qsizetype i = 0; i < qsizetype(log.lines.size()); ++i) {
        const QString& t = log.lines[i].text;
        // Creation runs twice, so the "< 0" guards keep the first position of each line and the
        // order is judged on the first run.
        if (t == QLatin1String("Create Table \"storeteile\"") && last < 0) last = i;
        if (t == QLatin1String("<reconnected>") && reconnect < 0) reconnect = i;
        if (t == QLatin1String("CreateAllForeignKeys") && keys < 0) keys = i;
    }
    EXPECT_LT(last, reconnect);
    // A marker that was not found stays at -1. A missing reconnect therefore fails the comparison
    // above, and a missing key step fails this one.
    EXPECT_LT(reconnect, keys);
}

TEST(CreationOnServers, PostgresOneTableByNameInAnyCase) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    CreateOneTable(*q, QStringLiteral("ADR"), dbtPostgreSQL);
    CreateOneTable(*q, QStringLiteral("lager"), dbtPostgreSQL);
    EXPECT_EQ(serverTables(*s), QStringList{"adr"});
    // PostgreSQL names the index behind a primary key with the ending pkey. Leaving it out makes
    // the count comparable with TableIndexes, which is the expected value here.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE tablename = 'adr' AND indexname NOT LIKE '%pkey'")),
              QStringList{QString::number(TableIndexes(QStringLiteral("adr")).size())});
}

TEST(CreationOnServers, FirebirdTwiceWithoutConstraints) {
    test::TempDir dir;
    SCHEMA_SCRATCH_FIREBIRD(s, dir);
    expectFullCreationTwice(*s, false);
}

// --- Designer positions for phpMyAdmin ------------------------------------------------

namespace {

// A scratch configuration database in phpMyAdmin's layout next to the scratch database.
struct DesignerDb {
    // Twelve hex digits of a UUID keep parallel runs apart and need no quoting. The checks are
    // EXPECT because gtest's ASSERT macros return from the function and cannot be used in a
    // constructor.
    explicit DesignerDb(ScratchDb& s, bool withCoordsXY = true) : s(s), name(QStringLiteral("vks_pma_") + QUuid::createUuid().toString(QUuid::Id128).left(12)) {
        EXPECT_TRUE(s.exec(QStringLiteral("CREATE DATABASE ") + name));
        EXPECT_TRUE(s.exec(QStringLiteral("CREATE TABLE %1.pma__pdf_pages (db_name VARCHAR(64) NOT NULL DEFAULT '', "
                                          "page_nr INT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY, page_descr VARCHAR(50) NOT NULL DEFAULT '')")
                               .arg(name)));
        // The key spans database, table and page, so a table can stand once on each page. A second
        // export to the same page must replace the old rows, or its inserts would collide with
        // them.
        EXPECT_TRUE(s.exec(QStringLiteral("CREATE TABLE %1.pma__table_coords (db_name VARCHAR(64) NOT NULL DEFAULT '', "
                                          "table_name VARCHAR(64) NOT NULL DEFAULT '', pdf_page_number INT NOT NULL DEFAULT 0, %2"
                                          "PRIMARY KEY (db_name, table_name, pdf_page_number))")
                               .arg(name, withCoordsXY ? QStringLiteral("x FLOAT UNSIGNED NOT NULL DEFAULT 0, y FLOAT UNSIGNED NOT NULL DEFAULT 0, ")
                                                       : QString())));
    }
    // Drops the database through the referenced ScratchDb, so a DesignerDb must be declared after
    // it and destroyed before it.
    ~DesignerDb() { s.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name); }
    QStringList pages() { return s.column(QStringLiteral("SELECT CONCAT(page_nr, ':', db_name, ':', page_descr) FROM %1.pma__pdf_pages ORDER BY page_nr").arg(name)); }
    QStringList coords(const QString& where) {
        return s.column(QStringLiteral("SELECT CONCAT(table_name, ':', pdf_page_number, ':', x, ':', y) FROM %1.pma__table_coords WHERE %2 ORDER BY table_name")
                            .arg(name, where));
    }
    ScratchDb& s;
    QString name;
};

// Builds the same strings as DesignerDb::coords. The lists are compared in order, so
// DesignerCoords() has to deliver its tables in the order in which the server sorts table_name.
QStringList expectedCoords(int page) {
    QStringList l;
    for (const DesignerCoord& c : DesignerCoords()) l << QStringLiteral("%1:%2:%3:%4").arg(QLatin1String(c.table)).arg(page).arg(c.x).arg(c.y);
    return l;
}

}  // namespace

TEST(DesignerCoords, MariaDbPageIsReusedAndANewDatabaseGetsTheNextPage) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    DesignerDb pma(*s);
    const QString db = s->conn->Database();
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    // The export works through a second connection. The number of registered names, taken here and
    // compared at the end, shows that it was removed again.
    const qsizetype connections = QSqlDatabase::connectionNames().size();
    LogCapture log;
    ExportDesignerCoords(*q, dbtMySQL, pma.name);
    EXPECT_TRUE(log.has(QStringLiteral("PhpMyAdmin: designer infos created.")));
    EXPECT_EQ(pma.pages(), QStringList{"1:" + db + ":Vorak Tables"});
    EXPECT_EQ(pma.coords(QStringLiteral("db_name = '%1'").arg(db)), expectedCoords(1));
    // Twice: the page found by name is reused and its positions replaced.
    ASSERT_TRUE(s->exec(QStringLiteral("UPDATE %1.pma__table_coords SET x = 1").arg(pma.name)));
    ExportDesignerCoords(*q, dbtMySQL, pma.name);
    EXPECT_EQ(pma.pages().size(), 1);
    // The condition 1=1 reads every row, so stale positions, or ones written to another page,
    // would show up too. The UPDATE above had set x to 1, and just a real rewrite restores the
    // expected values.
    EXPECT_EQ(pma.coords(QStringLiteral("1=1")), expectedCoords(1));
    // Another database, not yet listed, after pages 1 and 7: page 8.
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO %1.pma__pdf_pages (db_name, page_nr, page_descr) VALUES ('fremd', 7, 'x')").arg(pma.name)));
    // Gives page 1 to another database name, so the export finds no page for the current one and
    // has to create it. The new number follows the highest, 7, and does not fill the gap at 2.
    ASSERT_TRUE(s->exec(QStringLiteral("UPDATE %1.pma__pdf_pages SET db_name = 'alt' WHERE page_nr = 1").arg(pma.name)));
    ExportDesignerCoords(*q, dbtMySQL, pma.name);
    EXPECT_EQ(pma.pages().last(), "8:" + db + ":Vorak Tables");
    EXPECT_EQ(pma.coords(QStringLiteral("pdf_page_number = 8")), expectedCoords(8));
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), connections);
}

TEST(DesignerCoords, MariaDbMissingDatabaseWarnsAndAFailureFreesTheSecondConnection) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    const qsizetype connections = QSqlDatabase::connectionNames().size();
    {
        LogCapture log;
        ExportDesignerCoords(*q, dbtMySQL, QStringLiteral("vks_pma_gibtsnicht"));
        const CapturedLine* w = log.find(QStringLiteral("W: phpMyAdmin not exists in the database"));
        // ASSERT rather than EXPECT, because the next line dereferences the pointer. The missing
        // database itself is no error for the caller: a log line and no exception.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->colour, int(clLogNote));
    }
    DesignerDb broken(*s, false);  // the positions table lacks x and y: the INSERT fails
    EXPECT_ANY_THROW(ExportDesignerCoords(*q, dbtMySQL, broken.name));
    TraceClear();
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), connections);
    // Other types do nothing at all.
    LogCapture log;
    // The connection is still MariaDB and the named database exists, so the type argument alone
    // makes the call return without a log line.
    ExportDesignerCoords(*q, dbtPostgreSQL, broken.name);
    EXPECT_TRUE(log.lines.empty());
}

// --- Compaction on the servers ----------------------------------------------------------

namespace {

// Makes two small tables, runs VaccumDB and returns the compaction statements that reached the
// connection, in the order they were sent. The listener fills a local list by reference and is
// removed before the function returns.
QStringList compactionStatements(ScratchDb& s) {
    // Sets the identifier quotes for this server type while the function runs; on MariaDB the
    // expected statements carry backticks.
    ScopedQuotes quotes(s.type);
    createTables(s, {QStringLiteral("param"), QStringLiteral("tree_typ")});
    std::unique_ptr<TZQuery> q(CreateQuery(s.conn.get()));
    QStringList seen;
    const int id = s.conn->AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.startsWith(QStringLiteral("VACUUM")) || sql.startsWith(QStringLiteral("OPTIMIZE"))) seen << sql;
    });
    LogCapture log;
    VaccumDB(*q, s.type);
    s.conn->RemoveStatementListener(id);
    EXPECT_TRUE(log.has(QStringLiteral("VaccumDB")));
    return seen;
}

}  // namespace

TEST(CompactionOnServers, PostgresVacuumsOutsideATransaction) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    // PostgreSQL refuses VACUUM inside a transaction block, so the call has to reach the server
    // with none open. One statement without a table name covers the whole database.
    EXPECT_EQ(compactionStatements(*s), QStringList{"VACUUM"});
}

TEST(CompactionOnServers, MariaDbOptimizesEveryTable) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    EXPECT_EQ(compactionStatements(*s), (QStringList{"OPTIMIZE TABLE `param`", "OPTIMIZE TABLE `tree_typ`"}));
}

TEST(CompactionOnServers, FirebirdOnlyLogs) {
    test::TempDir dir;
    SCHEMA_SCRATCH_FIREBIRD(s, dir);
    EXPECT_TRUE(compactionStatements(*s).isEmpty());
}
