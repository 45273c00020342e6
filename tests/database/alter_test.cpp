// Schema alteration helpers: statement texts per dialect, the SQLite table rebuild with
// its indexes, and the server forms on PostgreSQL, MariaDB and Firebird.
#include <gtest/gtest.h>

#include "database/alter.h"
#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "schema_testdb.h"

using namespace vorak;
using namespace vorak::test;


// The first character decides: an opening bracket gets its closing partner even when given alone,
// while other characters close with themselves.
TEST(AlterTexts, QuotePairRule) {
    EXPECT_EQ(QuotePair(QStringLiteral("[]")), std::make_pair(QStringLiteral("["), QStringLiteral("]")));
    EXPECT_EQ(QuotePair(QStringLiteral("[")), std::make_pair(QStringLiteral("["), QStringLiteral("]")));
    EXPECT_EQ(QuotePair(QStringLiteral("`")), std::make_pair(QStringLiteral("`"), QStringLiteral("`")));
    EXPECT_EQ(QuotePair(QStringLiteral("\"")), std::make_pair(QStringLiteral("\""), QStringLiteral("\"")));
}

TEST(AlterTexts, CreateNewFieldPerDialect) {
    // One row is one column to add in one dialect. The expected list holds the pieces of a single
    // statement, so leading blanks and the order of the pieces count too.
    struct Case {
        int type;
        const char* column;
        const char* typeWord;
        // Column behind which the new one is placed. The one row that fills it is MySQL, where it
        // becomes the AFTER piece.
        const char* after;
        bool nullable;
        const char* def;
        QStringList expected;
        // Whether the caller has to reconnect before using the new column. In these rows MySQL and
        // Firebird do without it.
        bool reconnect;
    };
    // Type words are translated per dialect: BLOB becomes LONGBLOB on MySQL and BYTEA on
    // PostgreSQL. The match is case-sensitive on MySQL, where VARCHAR(50) gains a collation and
    // varchar(50) does not. PostgreSQL folds the column name to lower case and Firebird to upper
    // case, and both leave a nullable column without the word NULL. AendDatum turns into NOT NULL
    // with the current time as default on MySQL and PostgreSQL, although the row asks for a
    // nullable column.
    const Case cases[] = {
        {dbtSQLite, "Verwandt", "INTEGER", "", false, "1", {"ALTER TABLE `bauteil` ADD Verwandt INTEGER", " NOT NULL", "DEFAULT 1"}, true},
        {dbtMySQL, "Info", "TEXT", "Name", true, "", {"ALTER TABLE `bauteil` ADD `Info` TEXT COLLATE utf8_unicode_ci", " NULL", " AFTER `Name`"}, false},
        {dbtMySQL, "Info", "VARCHAR(50)", "", false, "", {"ALTER TABLE `bauteil` ADD `Info` VARCHAR(50) COLLATE utf8_unicode_ci", " NOT NULL"}, false},
        {dbtMySQL, "Info", "varchar(50)", "", true, "", {"ALTER TABLE `bauteil` ADD `Info` varchar(50)", " NULL"}, false},
        {dbtMySQL, "Bild", "BLOB", "", true, "", {"ALTER TABLE `bauteil` ADD `Bild` LONGBLOB", " NULL"}, false},
        {dbtMySQL, "AendDatum", "DATETIME", "", true, "",
         {"ALTER TABLE  `bauteil` ADD  `AendDatum` TIMESTAMP ON UPDATE CURRENT_TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP"}, false},
        {dbtMsSQL, "Info", "VARCHAR(40)", "", true, "", {"ALTER TABLE [bauteil] ADD [Info] NVARCHAR(40) COLLATE Latin1_General_100_CI_AS_SC", " NULL"}, true},
        {dbtMsSQL, "Info", "TEXT", "", false, "", {"ALTER TABLE [bauteil] ADD [Info] NVARCHAR(MAX) COLLATE Latin1_General_100_CI_AS_SC", " NOT NULL"}, true},
        {dbtSybase, "Tag", "DATE", "", true, "0", {"ALTER TABLE [bauteil] ADD [Tag] DATETIME", " NULL", "DEFAULT 0"}, true},
        {dbtPostgreSQL, "Preis", "DOUBLE", "", true, "", {"ALTER TABLE \"bauteil\" ADD \"preis\" DOUBLE PRECISION"}, true},
        {dbtPostgreSQL, "Bild", "BLOB", "", false, "", {"ALTER TABLE \"bauteil\" ADD \"bild\" BYTEA", " NOT NULL"}, true},
        {dbtPostgreSQL, "AendDatum", "DATETIME", "", true, "",
         {"ALTER TABLE  \"bauteil\" ADD  AENDDATUM TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP"}, true},
        {dbtFirebird, "TecData", "JSON", "", true, "", {"ALTER TABLE \"BAUTEIL\" ADD \"TECDATA\" BLOB SUB_TYPE 1 SEGMENT SIZE 80"}, false},
        {dbtFirebird, "Preis", "DOUBLE", "", false, "0", {"ALTER TABLE \"BAUTEIL\" ADD \"PREIS\" DOUBLE PRECISION", "DEFAULT 0", " NOT NULL"}, false},
        {dbtFirebird, "Datum", "DATETIME", "", true, "", {"ALTER TABLE \"BAUTEIL\" ADD \"DATUM\" TIMESTAMP"}, false},
    };
    for (const Case& c : cases) {
        // The identifier quotes are state outside the call, so each case sets those of its own
        // dialect: backticks, brackets or double quotes.
        ScopedQuotes quotes(c.type);
        // Starts as the opposite of the expected value, so a call that leaves the flag untouched
        // fails in both directions.
        bool reconnect = !c.reconnect;
        EXPECT_EQ(altersql::CreateNewField(QStringLiteral("bauteil"), QLatin1String(c.column), QLatin1String(c.typeWord),
                                           QLatin1String(c.after), c.type, c.nullable, QLatin1String(c.def), &reconnect),
                  c.expected)
            << c.type << " " << c.column << " " << c.typeWord;
        EXPECT_EQ(reconnect, c.reconnect) << c.type;
    }
}

TEST(AlterTexts, RenameDropAndCreateStatementLayout) {
    {
        ScopedQuotes quotes(dbtMsSQL);
        // The outer list holds whole statements and each inner list the pieces of one. SQL Server
        // needs two: sp_rename changes the name only, so the new type and NOT NULL follow in an
        // ALTER COLUMN that already uses the new name b.
        EXPECT_EQ(altersql::RenameField(QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("varchar(20)"), dbtMsSQL, false),
                  (QList<QStringList>{{"EXEC sp_rename 't.a', 'b', 'COLUMN'"},
                                      {"ALTER TABLE [t] ALTER COLUMN [b]", " Nvarchar(20) COLLATE Latin1_General_100_CI_AS_SC", " NOT NULL"}}));
        // The table name is a bound parameter in the condition, but part of the text in DROP
        // TABLE, since an identifier cannot be bound.
        EXPECT_EQ(altersql::DropTable(QStringLiteral("t"), dbtMsSQL),
                  (QStringList{"IF EXISTS(SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = :TblName )", "DROP TABLE [t]"}));
        EXPECT_EQ(altersql::DropField(QStringLiteral("t"), QStringLiteral("a"), dbtMsSQL), (QStringList{"ALTER TABLE [t]", " DROP COLUMN [a]"}));
    }
    {
        ScopedQuotes quotes(dbtMySQL);
        // MySQL renames and declares anew in one CHANGE, so the full type and NULL rule must be
        // repeated or the column would lose them.
        EXPECT_EQ(altersql::RenameField(QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("TEXT"), dbtMySQL, true),
                  (QList<QStringList>{{"ALTER TABLE `t`", " CHANGE `a` ", "`b` ", "TEXT CHARACTER SET utf8 COLLATE utf8_unicode_ci NULL DEFAULT NULL"}}));
        // With equal names the CHANGE still names the column twice; this is how only the
        // declaration is altered.
        EXPECT_EQ(altersql::RenameField(QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("VARCHAR(9)"), dbtMySQL, false),
                  (QList<QStringList>{{"ALTER TABLE `t`", " CHANGE `a` ", "`a` ", "VARCHAR(9) COLLATE utf8_unicode_ci ", "NOT NULL"}}));
    }
    // The text is split at line breaks, with or without a carriage return. Column names gain
    // backticks, Wert keeps the pair it has, and AendDatum stays bare. The closing parenthesis
    // moves up to the last column, so that each remaining line starts the statement or holds a
    // column.
    EXPECT_EQ(altersql::CreateTableLines(QStringLiteral("CREATE TABLE t (ID INTEGER NOT NULL PRIMARY KEY,\nName VARCHAR(10),\r\n`Wert` DOUBLE,\nAendDatum DATETIME\n)")),
              (QStringList{"CREATE TABLE t (", " `ID` INTEGER NOT NULL PRIMARY KEY,", " `Name` VARCHAR(10),", " `Wert` DOUBLE,", " AendDatum DATETIME )"}));
}

// --- SQLite rebuild -------------------------------------------------------------------

class SqliteAlter : public ::testing::Test {
protected:
    // Prepares what a table rebuild could lose: two rows, three indexes and a view that reads the
    // table. The quantities 2.5 and 7 add up to the 9.5 that later checks look for.
    void SetUp() override {
        s = ScratchDb::sqlite(dir.file(QStringLiteral("a.sq3")));
        createTables(*s, {QStringLiteral("bauteilkiste")});
        q.reset(CreateQuery(s->conn.get()));
        // Kiste_ID stands alone in one index and second in the Barcode index, so renaming or
        // dropping it has to be noticed at any position of a column list.
        for (const char* sql : {"CREATE INDEX bauteilkiste_Kiste_ID_IX ON bauteilkiste(Kiste_ID)",
                                "CREATE INDEX bauteilkiste_Lagernr_IX ON bauteilkiste(Lagernr)",
                                "CREATE INDEX bauteilkiste_Barcode_IX ON bauteilkiste(Barcode, Kiste_ID)",
                                "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, Lagernr, Barcode) VALUES (1, 10, 11, 5, 2.5, 'A1', 'X')",
                                "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, Lagernr, Barcode) VALUES (2, 20, 21, 6, 7, 'B2', 'Y')",
                                "CREATE VIEW lagerliste AS SELECT ID, Menge FROM bauteilkiste"})
            ASSERT_TRUE(s->exec(QLatin1String(sql))) << sql;
    }
    // Joins each index name with its stored SQL, so a comparison notices a lost index as well as a
    // changed column list.
    QStringList indexes() {
        return s->column(QStringLiteral("SELECT name || ':' || sql FROM sqlite_master WHERE type='index' AND tbl_name='bauteilkiste' ORDER BY name"));
    }
    // Gives each column as name, declared type and NOT NULL flag, for example "Lagernr VARCHAR(60)
    // 1" for a column that refuses NULL.
    QStringList columns() { return s->column(QStringLiteral("SELECT name || ' ' || type || ' ' || \"notnull\" FROM pragma_table_info('bauteilkiste')")); }
    // Members are destroyed in reverse order: the query goes first, then the database, then the
    // quotes, and the directory with the file last. Moving dir below s would remove the file while
    // the database is still open.
    test::TempDir dir;
    ScopedQuotes quotes{dbtSQLite};
    std::unique_ptr<ScratchDb> s;
    std::unique_ptr<TZQuery> q;
};

TEST_F(SqliteAlter, RenameFieldWithEqualNamesKeepsRowsAndIndexesAndChangesTheDeclaration) {
    const QStringList before = indexes();
    // SQLite has no statement that changes a column's declared type, so equal names still lead to
    // a rebuild. The last argument false makes the column NOT NULL.
    RenameField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("Lagernr"), QStringLiteral("Lagernr"), QStringLiteral("VARCHAR(60)"), dbtSQLite, false);
    EXPECT_TRUE(columns().contains(QStringLiteral("Lagernr VARCHAR(60) 1")));
    EXPECT_EQ(columns().size(), qsizetype(FindTableDef(u"bauteilkiste")->columns.size()));
    // The quantity inserted as 7 reads 7.0 because the column stores floating-point values; the
    // copy must keep that.
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID || ':' || Lagernr || ':' || Menge FROM bauteilkiste ORDER BY ID")),
              (QStringList{"1:A1:2.5", "2:B2:7.0"}));
    EXPECT_EQ(indexes(), before);
    // Renaming a table in SQLite can make views follow the renamed one. A sum of 9.5 shows that
    // the view still finds a table with both rows.
    EXPECT_EQ(s->column(QStringLiteral("SELECT SUM(Menge) FROM lagerliste")), QStringList{"9.5"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%_old'")), QStringList{"0"});
}

TEST_F(SqliteAlter, RenameFieldWithANewNameMovesValuesAndIndex) {
    RenameField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("Kiste_ID"), QStringLiteral("Box_ID"), QStringLiteral("INTEGER"), dbtSQLite, true);
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID || ':' || Box_ID FROM bauteilkiste ORDER BY ID")), (QStringList{"1:5", "2:6"}));
    const QStringList idx = indexes();
    // The index keeps its own name, although Kiste_ID is part of it, and only the column list
    // changes to Box_ID. A plain replacement over the whole statement would rename the index too.
    EXPECT_TRUE(idx.contains(QStringLiteral("bauteilkiste_Kiste_ID_IX:CREATE INDEX bauteilkiste_Kiste_ID_IX ON bauteilkiste(Box_ID)")))
        << idx.join('\n').toStdString();
    EXPECT_TRUE(idx.contains(QStringLiteral("bauteilkiste_Barcode_IX:CREATE INDEX bauteilkiste_Barcode_IX ON bauteilkiste(Barcode, Box_ID)")));
    EXPECT_EQ(idx.size(), 3);
}

TEST_F(SqliteAlter, RenameOfTheLastColumnKeepsTheStatementClosed) {
    // AendDatum is the last column, so its definition is followed by the closing parenthesis
    // instead of a comma. Replacing it must leave the parenthesis in place.
    RenameField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("AendDatum"), QStringLiteral("AendDatum"), QStringLiteral("DATETIME"), dbtSQLite, true);
    EXPECT_EQ(columns().last(), QStringLiteral("AendDatum DATETIME 0"));
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste")), QStringList{"2"});
}

TEST_F(SqliteAlter, DropFieldOfTheLastColumnMovesTheParenthesisAndKeepsOtherIndexes) {
    // Without AendDatum the column before it, Geloescht, becomes the last one and has to end the
    // statement where it had a comma.
    DropField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("AendDatum"), dbtSQLite);
    EXPECT_EQ(columns().last(), QStringLiteral("Geloescht INTEGER 0"));
    // None of the three indexes uses AendDatum, so all of them must come back after the rebuild.
    EXPECT_EQ(indexes().size(), 3);
    // This takes two indexes along: the one on Kiste_ID alone and the Barcode index that has it as
    // second column. An index naming a missing column could not be created again.
    DropField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("Kiste_ID"), dbtSQLite);
    EXPECT_EQ(s->column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='bauteilkiste' ORDER BY name")),
              QStringList{"bauteilkiste_Lagernr_IX"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID || ':' || Lagernr FROM bauteilkiste ORDER BY ID")), (QStringList{"1:A1", "2:B2"}));
    // The view selects ID and Menge only, so it must still work after both drops.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM lagerliste")), QStringList{"2"});
}

TEST_F(SqliteAlter, RebuildInsideARolledBackTransactionLeavesTheTableAsBefore) {
    const QStringList cols = columns();
    const QStringList idx = indexes();
    // SQLite undoes schema changes with a rollback, but only while the transaction stays open. A
    // commit inside either rebuild would make its changes permanent and the comparisons below
    // would fail.
    s->conn->BeginExclusive();
    DropField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("Menge"), dbtSQLite);
    RenameField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("Lagernr"), QStringLiteral("Fach"), QStringLiteral("VARCHAR(40)"), dbtSQLite, true);
    s->conn->Rollback();
    EXPECT_EQ(columns(), cols);
    EXPECT_EQ(indexes(), idx);
    // The column Menge was dropped inside the transaction, so 9.5 shows that its values came back
    // and not just its declaration.
    EXPECT_EQ(s->column(QStringLiteral("SELECT SUM(Menge) FROM bauteilkiste")), QStringList{"9.5"});
}

TEST_F(SqliteAlter, MissingTargetsWriteNothing) {
    // The depth is compared after the two calls that find nothing to do, so leaving them early
    // must also undo any trace level they opened.
    const int depth = TraceDepth();
    LogCapture log;
    DropTable(*q, QStringLiteral("gibtsnicht"), dbtSQLite);
    DropField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("Gibtsnicht"), dbtSQLite);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(TraceDepth(), depth);
    // The flag is shared by all callers and is only useful here from a known start, since
    // CreateNewField sets it when a reconnect is due.
    ReconnectNeeded = false;
    // The column exists as Menge, and the lookup ignores case. The call writes its trace line
    // nevertheless, unlike the two drops above, but adds nothing and asks for no reconnect.
    CreateNewField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("MENGE"), QStringLiteral("DOUBLE"), {}, dbtSQLite);
    EXPECT_FALSE(ReconnectNeeded);
    EXPECT_TRUE(log.has(QStringLiteral("CreateNewField (bauteilkiste,MENGE,DOUBLE)")));
    // SQLite accepts a new NOT NULL column only with a default other than NULL. The default also
    // fills the rows already there, so row 1 reads 1.
    CreateNewField(*q, QStringLiteral("bauteilkiste"), QStringLiteral("Verwandt"), QStringLiteral("INTEGER"), {}, dbtSQLite, false, QStringLiteral("1"));
    EXPECT_TRUE(ReconnectNeeded);
    EXPECT_EQ(s->column(QStringLiteral("SELECT Verwandt FROM bauteilkiste WHERE ID = 1")), QStringList{"1"});
    // Cleared so that later tests do not inherit the request.
    ReconnectNeeded = false;
}

// --- Servers --------------------------------------------------------------------------

namespace {

// Shared body of the three server tests. It adds columns to a table, repeats one addition in
// another case and then adds the change time column to a second table, taking the dialect from the
// scratch database.
void addColumnsOnServer(ScratchDb& s) {
    ScopedQuotes quotes(s.type);
    createTables(s, {QStringLiteral("param")});
    std::unique_ptr<TZQuery> q(CreateQuery(s.conn.get()));
    struct Add {
        const char* column;
        const char* type;
        bool nullable;
        const char* def;
    };
    // The type words cover the translations, with VARCHAR in both spellings. Flag is the one NOT
    // NULL column and therefore brings a default.
    const Add adds[] = {{"Notiz", "TEXT", true, ""},     {"Kurz", "VARCHAR(50)", true, ""}, {"Klein", "varchar(50)", true, ""},
                        {"Wert", "DOUBLE", true, ""},    {"Flag", "INTEGER", false, "0"},   {"Tag", "DATE", true, ""},
                        {"Daten", "BLOB", true, ""},     {"Info", "JSON", true, ""},        {"Zeit", "DATETIME", true, ""}};
    for (const Add& a : adds)
        CreateNewField(*q, QStringLiteral("param"), QLatin1String(a.column), QLatin1String(a.type), QStringLiteral("ParNr"), s.type,
                       a.nullable, QLatin1String(a.def));
    for (const Add& a : adds) EXPECT_TRUE(TableFieldExists(*q, QStringLiteral("param"), QLatin1String(a.column), s.type)) << a.column;
    // Flag is left out on purpose: the row can only go in if the default 0 reached the server
    // along with NOT NULL.
    ExecQuerySQL(*q, QStringLiteral("INSERT INTO param (ParNr) VALUES (5)"));
    EXPECT_EQ(s.column(QStringLiteral("SELECT Flag FROM param WHERE ParNr = 5")), QStringList{"0"});
    // Existing column in another case: nothing happens.
    int alters = 0;
    // Counts the statements that begin with ALTER, so zero proves that the existing column was
    // recognised and not merely that an error was swallowed. The listener refers to a local
    // counter and must be removed before this function ends.
    const int id = s.conn->AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.startsWith(QStringLiteral("ALTER"))) ++alters;
    });
    ReconnectNeeded = false;
    CreateNewField(*q, QStringLiteral("param"), QStringLiteral("NOTIZ"), QStringLiteral("TEXT"), {}, s.type);
    EXPECT_EQ(alters, 0);
    EXPECT_FALSE(ReconnectNeeded);
    s.conn->RemoveStatementListener(id);
    // The change time column has a form of its own on MySQL and PostgreSQL: every insert stamps it.
    ASSERT_TRUE(s.exec(QStringLiteral("CREATE TABLE zusatz (ID INTEGER NOT NULL PRIMARY KEY)")));
    CreateNewField(*q, QStringLiteral("zusatz"), QStringLiteral("AendDatum"), QStringLiteral("DATETIME"), {}, s.type);
    EXPECT_TRUE(TableFieldExists(*q, QStringLiteral("zusatz"), QStringLiteral("AendDatum"), s.type));
    // Firebird is checked for the column's existence only; no stamp is expected from an insert
    // there.
    if (s.type != dbtFirebird) {
        ExecQuerySQL(*q, QStringLiteral("INSERT INTO zusatz (ID) VALUES (1)"));
        EXPECT_EQ(s.column(QStringLiteral("SELECT COUNT(*) FROM zusatz WHERE AendDatum IS NOT NULL")), QStringList{"1"});
    }
}

}  // namespace

TEST(AlterOnServers, PostgresAddsColumns) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    addColumnsOnServer(*s);
}

TEST(AlterOnServers, MariaDbAddsColumns) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    addColumnsOnServer(*s);
}

TEST(AlterOnServers, FirebirdAddsColumns) {
    // Declared before the database so that the directory outlives it.
    test::TempDir dir;
    SCHEMA_SCRATCH_FIREBIRD(s, dir);
    addColumnsOnServer(*s);
}

TEST(AlterOnServers, PostgresEqualNameRenameChangesTypeAndNullOnly) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    ScopedQuotes quotes(dbtPostgreSQL);
    createTables(*s, {QStringLiteral("param")});
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (3, '42')")));
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    // The name stays, while the type grows to 300 characters and NULL becomes forbidden. The value
    // 42 has to survive, so the column may not be dropped and added again without a copy.
    RenameField(*q, QStringLiteral("param"), QStringLiteral("ValText"), QStringLiteral("ValText"), QStringLiteral("VARCHAR(300)"), dbtPostgreSQL, false);
    // PostgreSQL stores unquoted names in lower case and the catalog compares plain strings, hence
    // valtext.
    EXPECT_EQ(s->column(QStringLiteral("SELECT data_type || ' ' || character_maximum_length || ' ' || is_nullable FROM information_schema.columns "
                                       "WHERE table_name = 'param' AND column_name = 'valtext'")),
              QStringList{"character varying 300 NO"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT ValText FROM param")), QStringList{"42"});
    // The same number of columns as in the definition shows that no helper column was left behind.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM information_schema.columns WHERE table_name = 'param'")),
              QStringList{QString::number(FindTableDef(u"param")->columns.size())});
}

TEST(AlterOnServers, PostgresRenameTableInsideATransaction) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    ScopedQuotes quotes(dbtPostgreSQL);
    // The plain INTEGER key owns no sequence, unlike the key of param. In PostgreSQL one failed
    // statement blocks the rest of the transaction, so trying to rename a missing sequence
    // unprotected would spoil the steps that follow.
    ASSERT_TRUE(s->exec(QStringLiteral("CREATE TABLE bauteillager (ID INTEGER PRIMARY KEY, Menge DOUBLE PRECISION)")));
    createTables(*s, {QStringLiteral("param")});
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    {
        TransactionGuard tx(*s->conn);
        RenameTable(*q, QStringLiteral("bauteillager"), QStringLiteral("lagerneu"), dbtPostgreSQL);  // no sequence
        RenameTable(*q, QStringLiteral("param"), QStringLiteral("param2"), dbtPostgreSQL);           // with sequence
        // ID is left out, so its default has to work under the new table name, still inside the
        // same transaction.
        ExecQuerySQL(*q, QStringLiteral("INSERT INTO param2 (ParNr) VALUES (1)"));
        tx.Commit();
    }
    EXPECT_EQ(s->column(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname='public' ORDER BY 1")),
              (QStringList{"lagerneu", "param2"}));
    // The sequence must follow the table to param2_id_seq; otherwise later code that derives its
    // name from the table would not find it.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relname = 'param2_id_seq'")), QStringList{"1"});
}

namespace {

// Rename and drop forms of each server: a column renamed and re-declared, a column and a
// table dropped, a table renamed (Firebird renames nothing).
void renameAndDropOnServer(ScratchDb& s) {
    ScopedQuotes quotes(s.type);
    createTables(s, {QStringLiteral("param")});
    ASSERT_TRUE(s.exec(QStringLiteral("CREATE TABLE bauteillager (ID INTEGER NOT NULL PRIMARY KEY, Menge DOUBLE PRECISION)")));
    // ID is given explicitly, so this row does not depend on how a server generates keys.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO param (ID, ParNr, ValText, Land) VALUES (1, 3, '42', 'DE')")));
    std::unique_ptr<TZQuery> q(CreateQuery(s.conn.get()));
    // On Firebird both rename calls leave everything as it was, so the expectations turn around:
    // Wert must not appear and bauteillager keeps its name. Dropping works the same on all
    // servers.
    const bool renames = s.type != dbtFirebird;
    RenameField(*q, QStringLiteral("param"), QStringLiteral("ValText"), QStringLiteral("Wert"), QStringLiteral("VARCHAR(300)"), s.type, true);
    EXPECT_EQ(TableFieldExists(*q, QStringLiteral("param"), QStringLiteral("Wert"), s.type), renames);
    if (renames) {
        EXPECT_EQ(s.column(QStringLiteral("SELECT Wert FROM param")), QStringList{"42"});
    }
    // ParNr is checked as well as Land, because a drop that removed more than the named column
    // would pass the first check alone.
    DropField(*q, QStringLiteral("param"), QStringLiteral("Land"), s.type);
    EXPECT_FALSE(TableFieldExists(*q, QStringLiteral("param"), QStringLiteral("Land"), s.type));
    EXPECT_TRUE(TableFieldExists(*q, QStringLiteral("param"), QStringLiteral("ParNr"), s.type));
    RenameTable(*q, QStringLiteral("bauteillager"), QStringLiteral("lagerneu"), s.type);
    // From here on the name is the one the table really has, so that the drop meets an existing
    // table on Firebird too.
    const QString table = renames ? QStringLiteral("lagerneu") : QStringLiteral("bauteillager");
    EXPECT_TRUE(TableExists(*q, table, s.type));
    // Capturing starts after the renames, so the line looked for can only come from DropTable.
    LogCapture log;
    DropTable(*q, table, s.type);
    EXPECT_FALSE(TableExists(*q, table, s.type));
    EXPECT_TRUE(log.has(QStringLiteral("DropTable (") + table + QLatin1Char(')')));
}

}  // namespace

TEST(AlterOnServers, PostgresRenamesAndDrops) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    renameAndDropOnServer(*s);
}

TEST(AlterOnServers, MariaDbRenamesAndDrops) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    renameAndDropOnServer(*s);
}

TEST(AlterOnServers, FirebirdDropsAndRenamesNothing) {
    test::TempDir dir;
    SCHEMA_SCRATCH_FIREBIRD(s, dir);
    renameAndDropOnServer(*s);
}
