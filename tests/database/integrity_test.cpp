// Integrity checks on SQLite: deleted, nulled and reported references, the stop on parts
// without a type, numbered duplicate names, NULL flags and orphaned pictures.
#include <gtest/gtest.h>

#include "database/alter.h"
#include "database/indexes.h"
#include "database/integrity.h"
#include "schema_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Fixture of six valid rows with ID 1, in which the variant hangs on the part and the part on the
// type. A run over it alone finds nothing, so whatever a test sees reported comes from the rows it
// adds. Added rows in these six tables need an ID from 2 upwards.
class Integrity : public ::testing::Test {
protected:
    // Inserts run from the referenced row to the referring one: type 1, then part 1 with
    // tree_typ_ID 1, then variant 1 with Bauteil_ID 1. The tables must exist first, and a failed
    // insert here is fatal, so the test body is not run on half a fixture.
    void SetUp() override {
        s = ScratchDb::sqlite(dir.file(QStringLiteral("i.sq3")));
        createTables(*s);
        for (const char* sql : {"INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'Widerstände')",
                                "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'R1')",
                                "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (1, 1, 'SMD')",
                                "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Lieferant')",
                                "INSERT INTO projekt (ID, Bezeichnung) VALUES (1, 'P1')",
                                "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'K1')"})
            ASSERT_TRUE(s->exec(QString::fromUtf8(sql))) << sql;
        q.reset(CreateQuery(s->conn.get()));
    }
    // ASSERT_TRUE returns from this helper at the first failing statement, so the remaining ones
    // in the list are not executed. The calling test is marked as failed but carries on after the
    // call.
    void exec(std::initializer_list<const char*> sqls) {
        for (const char* sql : sqls) ASSERT_TRUE(s->exec(QString::fromUtf8(sql))) << sql;
    }
    // Members are destroyed in reverse order: the query goes before the connection it was created
    // on, and the database before the directory that holds its file. Keep this order when adding
    // members.
    test::TempDir dir;
    std::unique_ptr<ScratchDb> s;
    std::unique_ptr<TZQuery> q;
};

}  // namespace

TEST_F(Integrity, CleanDatabasePasses) {
    LogCapture log;
    EXPECT_TRUE(CheckIntegrity(*q, dbtSQLite));
    EXPECT_TRUE(log.has(QStringLiteral("Start check integrity")));
    // A run must close the transaction it works in, on success as well as after the stop tested
    // further down.
    EXPECT_FALSE(s->conn->InTransaction());
}

TEST_F(Integrity, MissingTablesAreCreatedAndMp3OnlyWithItsOption) {
    exec({"DROP TABLE wissen"});
    LogCapture log;
    // Creating a missing table does not count as a broken reference, so the result stays true
    // although wissen had to be added.
    EXPECT_TRUE(CheckIntegrity(*q, dbtSQLite));
    const CapturedLine* l = log.find(QStringLiteral("CheckIntegrity: W: Table missing: wissen"));
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->colour, int(clLogNote));
    EXPECT_FALSE(log.has(QStringLiteral("CheckIntegrity: W: Table missing: mp3")));
    // The query asks for both names, so the single row proves two things: wissen was created, and
    // mp3 was neither there before nor added by a run without the option.
    EXPECT_EQ(s->column(QStringLiteral("SELECT name FROM sqlite_master WHERE name IN ('wissen', 'mp3')")), QStringList{"wissen"});
    EXPECT_TRUE(CheckIntegrity(*q, dbtSQLite, true));
    // The log still holds the lines of the first run. Since the mp3 line was absent above, it can
    // only stem from this second call.
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity: W: Table missing: mp3")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'mp3'")), QStringList{"1"});
}

TEST_F(Integrity, BrokenReferencesAreDeletedNulledOrLeftAsTheirKindAsks) {
    // One row for each kind of damage: Adr_ID 0 in a required column, a part 99 that does not
    // exist, a part 0 in an optional column, and unknown addresses 77 and 55. The second rows of
    // bauteiladr and bauteilkiste are valid and must survive, which shows that deletion hits
    // single rows.
    exec({"INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID) VALUES (1, 1, 0), (2, 1, 1)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID) SELECT 3, 1, NULL WHERE 0",  // NOT NULL column: no NULL row possible
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID) VALUES (1, 99, 1, 1), (2, 1, 1, 1)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID) VALUES (1, 1, 0)",
          "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, AdrK_ID) VALUES (1, 1, 'KV', 77)",
          "INSERT INTO bestellen (ID, Lief2_Adr_ID, Lief1_Adr_ID) VALUES (1, 55, 1)"});
    LogCapture log;
    EXPECT_FALSE(CheckIntegrity(*q, dbtSQLite));
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM bauteiladr")), QStringList{"2"});
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity: delete bauteiladr.ID[1] Adr_ID is 0")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM bauteilkiste")), QStringList{"2"});
    // A required reference to a missing row is logged with the value that was not found, while the
    // zero case above names the ID of the deleted row instead.
    const CapturedLine* del = log.find(QStringLiteral("CheckIntegrity W: Del bauteilkiste: bauteil_ID=99"));
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->colour, 0x00AFAF);
    // IFNULL turns SQL NULL into the text 'null', so a nulled column can be told from an empty
    // string or a remaining 0.
    EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(Bauteil_ID, 'null') FROM projektpos")), QStringList{"null"});
    // Zero in an optional reference is turned into NULL without a log line. A value such as 77 in
    // kosten is nulled too, but reported.
    EXPECT_EQ(log.countStartingWith(QStringLiteral("CheckIntegrity W: projektpos")), 0);
    EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(AdrK_ID, 'null') FROM kosten")), QStringList{"null"});
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity W: kosten: adrK_ID=77")));
    // Both supplier columns of the same row are read together: Lief2 with 55 is cleared and Lief1
    // with the existing address 1 stays, giving "null:1". The repair works on the column, not on
    // the row.
    EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(Lief2_Adr_ID, 'null') || ':' || Lief1_Adr_ID FROM bestellen")), QStringList{"null:1"});
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity W: bestellen: Lief2_adr_ID=55")));
    // Repaired: the next run finds nothing.
    EXPECT_TRUE(CheckIntegrity(*q, dbtSQLite));
}

TEST_F(Integrity, PartWithoutTypeStopsTheCheckAndIsKept) {
    // Part 2 points to type 42, which does not exist. The bauteilkiste row with part 99 is bait: a
    // completed run would delete it, so its survival shows that the stop undid the whole run.
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 42, 'Ohne Typ')",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID) VALUES (7, 99, 1)"});
    LogCapture log;
    try {
        CheckIntegrity(*q, dbtSQLite);
        // Reached only when no exception came. ADD_FAILURE is not fatal, so the state of the
        // tables is still checked afterwards.
        ADD_FAILURE() << "no stop";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), IntegrityStopText());
    }
    // An exception can leave entries on the trace, because the routines it passes through do not
    // get to their normal end. Clearing keeps them out of the tests that follow in the same
    // process.
    TraceClear();
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity E: Nicht alle \"Bauteile-F2\" sind mit Typen hinterlegt!")));
    // Two parts are expected, R1 and the one without a type: unlike other rows with a broken
    // required reference, a part is not deleted.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM bauteil")), QStringList{"2"});
    // Everything of the stopped run is rolled back.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste")), QStringList{"1"});
    EXPECT_FALSE(s->conn->InTransaction());
}

TEST_F(Integrity, ReferencesIntoAnEmptyTableAreTested) {
    // The fixture puts no row into kosten, so Kosten_ID 5 points into an empty table. A check that
    // skipped empty targets would leave the 5 in place and return true.
    exec({"INSERT INTO historie (ID, Bezeichnung, Kosten_ID) VALUES (1, 'H', 5)"});
    EXPECT_FALSE(CheckIntegrity(*q, dbtSQLite));
    EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(Kosten_ID, 'null') FROM historie")), QStringList{"null"});
}

TEST_F(Integrity, DuplicateNamesGetTheNextFreeNumbers) {
    // Part 5 already holds "C 2", so the numbering of the three "C" parts has to step over it: ID
    // 2 becomes "C 1", ID 3 becomes "C 3" and ID 4 becomes "C 4". In tree_typ one pair shares a
    // NULL parent and the other shares parent 1.
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'C'), (3, 1, 'C'), (4, 1, 'C'), (5, 1, 'C 2')",
          "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (2, NULL, 'Widerstände'), (3, 1, 'SMD'), (4, 1, 'SMD')"});
    LogCapture log;
    EXPECT_FALSE(CheckDoubleEntry(*q, dbtSQLite));
    EXPECT_EQ(s->column(QStringLiteral("SELECT Bezeichnung FROM bauteil WHERE ID BETWEEN 2 AND 5 ORDER BY ID")),
              (QStringList{"C 1", "C 3", "C 4", "C 2"}));
    EXPECT_TRUE(log.has(QStringLiteral("Error in \"Bauteil-F2\", same description found!")));
    EXPECT_TRUE(log.has(QStringLiteral("   -> \"C\"")));
    EXPECT_TRUE(log.has(QStringLiteral("     - Rename: ID.3 \"C\" to \"C 3\"")));
    // The two root types count as duplicates although their parent is NULL, which plain SQL
    // equality would not match. The first holder of a name is numbered too, rather than keeping
    // the bare name.
    EXPECT_EQ(s->column(QStringLiteral("SELECT Bezeichnung FROM tree_typ ORDER BY ID")).join('|').toStdString(),
              "Widerstände 1|Widerstände 2|SMD 1|SMD 2");
    // The new names must not collide with each other or with existing ones, so a second run has
    // nothing left to rename.
    EXPECT_TRUE(CheckDoubleEntry(*q, dbtSQLite));
}

TEST_F(Integrity, NullFlagsAreCorrectedWithTheirLine) {
    // Kunde is NULL in the new row, Privat in both rows. Lieferant is not set to NULL by any
    // statement here and serves as the counter-check that a column without NULL gets no line.
    exec({"INSERT INTO adr (ID, Bezeichnung, Kunde) VALUES (2, 'X', NULL)", "UPDATE adr SET Privat = NULL"});
    LogCapture log;
    // Corrected flags leave the result true, in contrast to the reference, duplicate and picture
    // checks, which return false once they had to change something.
    EXPECT_TRUE(CheckDefaultValue(*q, dbtSQLite));
    EXPECT_TRUE(log.has(QStringLiteral("Table adr.Kunde has NULL values -> corrected")));
    EXPECT_TRUE(log.has(QStringLiteral("Table adr.Privat has NULL values -> corrected")));
    EXPECT_FALSE(log.has(QStringLiteral("Table adr.Lieferant has NULL values -> corrected")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM adr WHERE Kunde IS NULL OR Privat IS NULL")), QStringList{"0"});
}

TEST_F(Integrity, UnreferencedPicturesGoWithTheirChain) {
    // ID_ID links the pictures into two chains, 2 to 1 and 4 to 3. The address refers to 3, so
    // that chain stays including 4, which no address names directly; 1 and 2 have no user and go
    // together.
    exec({"INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (1, NULL, 'png'), (2, 1, 'png'), (3, NULL, 'png'), (4, 3, 'png')",
          "UPDATE adr SET Foto_ID = 3"});
    LogCapture log;
    EXPECT_FALSE(CheckFotos(*q, dbtSQLite));
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM foto ORDER BY ID")), (QStringList{"3", "4"}));
    EXPECT_TRUE(log.has(QStringLiteral(" Foto delete: 1")));
    EXPECT_TRUE(CheckFotos(*q, dbtSQLite));
}

// --- MS SQL columns (no server here: the database work is replaced by a transcript of the
// statements the real routines write) -------------------------------------------------

namespace {

// Replaces the operations behind CheckMsSQLFields with recorders. Statement text still comes from
// the schemasql and altersql builders, so the tests compare real SQL in its real order. The
// lambdas capture this and the address of ops is registered globally, so an instance must stay
// where it was constructed.
struct MsTranscript {
    explicit MsTranscript(std::vector<msfields::Column> rows) : rows(std::move(rows)) {
        ops.columns = [this](TZQuery&, const QStringList& lines) {
            columnQueries << lines;
            // The constructor parameter has the same name and was moved from, so the member has to
            // be reached through this.
            return this->rows;
        };
        // QMap::value gives an empty string for an unknown key, which stands for a column without
        // an index. Keys have the form "table.column".
        ops.indexOf = [this](TZQuery&, const QString& t, const QString& c) { return indexes.value(t + '.' + c); };
        ops.dropIndex = [this](TZQuery&, const QString& t, const QString& name) { statements << schemasql::DropIndex(dbtMsSQL, t, name); };
        ops.redefine = [this](TZQuery&, const QString& t, const QString& c, const QString& type, bool nullable) {
            // The throw comes before anything is recorded, so the failing column leaves no ALTER
            // in the transcript. The trace entry is left open on purpose, to let the test see
            // whether the caller restores the depth.
            if (failing == t + '.' + c) {
                TraceEnter(QStringLiteral("RenameField (x)"));  // as a failing routine leaves it
                throw Exception(QStringLiteral("Cannot alter column"));
            }
            // Old and new name are the same, so the rename routine merely redeclares the type and
            // nullability. Each inner list holds the pieces of one statement and is joined before
            // recording.
            for (const QStringList& l : altersql::RenameField(t, c, c, type, dbtMsSQL, nullable)) statements << l.join(QString());
        };
        ops.createIndex = [this](TZQuery&, const QString& t, const QString& c, bool unique, const QString& c2) {
            statements << schemasql::CreateIndex(dbtMsSQL, t, c, unique, c2).join(QString());
        };
        msfields::SetOpsForTest(&ops);
    }
    // Takes the registered pointer back before ops is destroyed; otherwise later calls would run
    // through a dangling pointer.
    ~MsTranscript() { msfields::SetOpsForTest(nullptr); }
    std::vector<msfields::Column> rows;
    QMap<QString, QString> indexes;
    QString failing;
    QStringList statements;
    QList<QStringList> columnQueries;
    msfields::Ops ops;
};

}  // namespace

TEST(MsSQLFields, ColumnQueryIsTheFixedStatementOverTheTableList) {
    EXPECT_EQ(msfields::ColumnQueryLines({QStringLiteral("mp3"), QStringLiteral("wissen"), QStringLiteral("param")}),
              (QStringList{" SELECT OBJECT_NAME(c.object_id) AS table_name, c.name AS column_name, c.column_id,",
                           " t.name AS type_name, c.max_length, c.is_nullable, c.collation_name",
                           " FROM sys.columns AS c",
                           " JOIN sys.types AS t ON c.user_type_id=t.user_type_id",
                           " WHERE (t.name LIKE 'text' OR t.name LIKE 'ntext' OR t.name LIKE 'varchar' OR "
                           "Not(c.collation_name LIKE 'Latin1_General_100_CI_AS_SC'))",
                           "   AND (OBJECT_NAME(c.object_id) IN ('mp3', 'wissen', 'param'))",
                           " ORDER BY c.column_id"}));
}

TEST(MsSQLFields, NeutralTypeCountsCharactersNotBytes) {
    // SQL Server gives max_length in bytes. nvarchar and nchar use two per character, so 100
    // becomes 50, while varchar 40 stays 40. The value -1 means MAX, and for text and ntext the 16
    // is no text length. NVARCHAR(n) ends at 4000, so varchar 5000 and 8000 become TEXT, whereas
    // nvarchar 8000 still fits as 4000.
    const std::pair<msfields::Column, const char*> cases[] = {
        {{"t", "c", "varchar", 40, true}, "VARCHAR(40)"},   {{"t", "c", "nvarchar", 100, true}, "VARCHAR(50)"},
        {{"t", "c", "nchar", 20, true}, "VARCHAR(10)"},     {{"t", "c", "varchar", -1, true}, "TEXT"},
        {{"t", "c", "text", 16, true}, "TEXT"},             {{"t", "c", "ntext", 16, true}, "TEXT"},
        {{"t", "c", "varchar", 8000, true}, "TEXT"},        {{"t", "c", "varchar", 5000, true}, "TEXT"},
        {{"t", "c", "nvarchar", 8000, true}, "VARCHAR(4000)"},
    };
    for (const auto& [c, expected] : cases) EXPECT_EQ(msfields::NeutralType(c), QLatin1String(expected)) << c.typeName.toStdString() << c.maxLength;
}

TEST(MsSQLFields, ColumnsAreRedeclaredAroundTheirIndexesAndAFailureGoesOn) {
    test::TempDir dir;
    auto s = ScratchDb::sqlite(dir.file(QStringLiteral("m.sq3")));
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    ScopedQuotes quotes(dbtMsSQL);
    // Four columns, four paths: NOT NULL with a unique index over two columns, a text column
    // without an index, an indexed column whose change fails, and one placed after the failure to
    // show that the loop goes on.
    MsTranscript ms({{"adr", "Bezeichnung", "varchar", 100, false},
                     {"bauteil", "Notiz", "text", 16, true},
                     {"kiste", "Bezeichnung", "nvarchar", 80, true},
                     {"gehause", "Bezeichnung", "varchar", 60, true}});
    // The description is separated by semicolons: index name, UNIQUE or nothing, then the columns.
    // For adr this must lead to a unique index on ID_ID and Bezeichnung, not just on the column
    // being changed.
    ms.indexes[QStringLiteral("adr.Bezeichnung")] = QStringLiteral("adr_ID_ID_Bezeichnung_IX;UNIQUE;ID_ID;Bezeichnung;");
    ms.indexes[QStringLiteral("kiste.Bezeichnung")] = QStringLiteral("kiste_Bezeichnung_IX;;Bezeichnung;");
    ms.failing = QStringLiteral("kiste.Bezeichnung");
    LogCapture log;
    const int depth = TraceDepth();
    // Called with the FreeTDS type while the transcript builds its text for dbtMsSQL, so this also
    // covers that the FreeTDS variant is treated as MS SQL.
    CheckMsSQLFields(*q, dbtFreeTDSMsSQL);
    EXPECT_EQ(TraceDepth(), depth);
    ASSERT_EQ(ms.columnQueries.size(), 1);
    EXPECT_EQ(ms.columnQueries[0], msfields::ColumnQueryLines(TableList()));
    const QString c = QStringLiteral(" COLLATE Latin1_General_100_CI_AS_SC");
    // An index is dropped before its column is altered and created again afterwards. For kiste the
    // ALTER is missing but the CREATE INDEX is there: a failed change must not cost the table its
    // index. The varchar 100 of adr keeps its length and its NOT NULL, and TEXT comes out as
    // NVARCHAR(MAX).
    EXPECT_EQ(ms.statements,
              (QStringList{schemasql::MsSQLDropIndex(QStringLiteral("adr"), QStringLiteral("adr_ID_ID_Bezeichnung_IX")),
                           "ALTER TABLE [adr] ALTER COLUMN [Bezeichnung] NVARCHAR(100)" + c + " NOT NULL",
                           schemasql::CreateIndex(dbtMsSQL, QStringLiteral("adr"), QStringLiteral("ID_ID"), true, QStringLiteral("Bezeichnung")).join(QString()),
                           "ALTER TABLE [bauteil] ALTER COLUMN [Notiz] NVARCHAR(MAX)" + c + " NULL",
                           schemasql::MsSQLDropIndex(QStringLiteral("kiste"), QStringLiteral("kiste_Bezeichnung_IX")),
                           schemasql::CreateIndex(dbtMsSQL, QStringLiteral("kiste"), QStringLiteral("Bezeichnung"), false, {}).join(QString()),
                           "ALTER TABLE [gehause] ALTER COLUMN [Bezeichnung] NVARCHAR(60)" + c + " NULL"}));
    QStringList lines;
    for (const auto& l : log.lines) lines << l.text;
    // The whole log is compared, so bauteil and gehause, which have no index and no error, must
    // pass without a line.
    EXPECT_EQ(lines, (QStringList{"=================", "Check columns from MsSQL (text, ntext, varchar => nvarchar)...",
                                  " Index found: adr_ID_ID_Bezeichnung_IX;UNIQUE;ID_ID;Bezeichnung;", " Index found: kiste_Bezeichnung_IX;;Bezeichnung;",
                                  "E: CheckMsSQLFields(kiste,Bezeichnung) Cannot alter column"}));
    EXPECT_EQ(log.find(QStringLiteral("E: CheckMsSQLFields(kiste,Bezeichnung) Cannot alter column"))->colour, int(clLogError));
    EXPECT_FALSE(s->conn->InTransaction());
}

TEST(MsSQLFields, NothingForTheOtherTypes) {
    test::TempDir dir;
    auto s = ScratchDb::sqlite(dir.file(QStringLiteral("m.sq3")));
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    MsTranscript ms({{"adr", "Bezeichnung", "varchar", 100, false}});
    LogCapture log;
    // For these types the routine has to return before the column query and before its heading,
    // hence the empty log.
    for (int type : {dbtSQLite, dbtMySQL, dbtFirebird, dbtPostgreSQL}) CheckMsSQLFields(*q, type);
    EXPECT_TRUE(ms.columnQueries.isEmpty());
    EXPECT_TRUE(ms.statements.isEmpty());
    EXPECT_TRUE(log.lines.empty());
}

// --- Required references on PostgreSQL (NOT NULL columns are enforced there too) ------

namespace {

// Valid base rows plus four broken ones, each with ID 1: address 0, variant 99, cost 0 and part 0.
// The caller's ScratchDb must outlive the returned query, which uses its connection. EXPECT_TRUE
// is used because the fatal ASSERT macros cannot return from a function with a result.
std::unique_ptr<TZQuery> pgFixture(ScratchDb& s) {
    createTables(s);
    for (const char* sql : {"INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'Widerstände')",
                            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'R1')",
                            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (1, 1, 'SMD')",
                            "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Lieferant')", "INSERT INTO projekt (ID, Bezeichnung) VALUES (1, 'P1')",
                            "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung) VALUES (1, 1, 'KV')",
                            "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID) VALUES (1, 1, 0), (2, 1, 1)",
                            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID) VALUES (1, 1, 99), (2, 1, 1)",
                            "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Bezeichnung) VALUES (1, 1, 0, 'a'), (2, 1, 1, 'b')",
                            "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID) VALUES (1, 1, 0)"})
        EXPECT_TRUE(s.exec(QString::fromUtf8(sql))) << sql;
    return std::unique_ptr<TZQuery>(CreateQuery(s.conn.get()));
}

}  // namespace

TEST(IntegrityOnPostgres, RequiredReferencesAreDeletedNotNulled) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    ScopedQuotes quotes(dbtPostgreSQL);
    auto q = pgFixture(*s);
    LogCapture log;
    EXPECT_FALSE(CheckIntegrity(*q, dbtPostgreSQL));
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity: delete bauteiladr.ID[1] Adr_ID is 0")));
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity W: Del bauteilkiste: bauteilvariante_ID=99")));
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity W: Del kostenpos: kosten_ID=0")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM bauteiladr")), QStringList{"2"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM bauteilkiste")), QStringList{"2"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM kostenpos")), QStringList{"2"});
    // Bauteil_ID in projektpos is optional, so its row stays and the 0 becomes NULL. PostgreSQL
    // has no IFNULL, and COALESCE needs matching types, hence -1 instead of the text used on
    // SQLite.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COALESCE(Bauteil_ID, -1) FROM projektpos")), QStringList{"-1"});
    EXPECT_FALSE(s->conn->InTransaction());
    EXPECT_TRUE(CheckIntegrity(*q, dbtPostgreSQL));
}

TEST(IntegrityOnPostgres, PartWithoutTypeStopsAndTheRunIsRolledBack) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    ScopedQuotes quotes(dbtPostgreSQL);
    auto q = pgFixture(*s);
    // Adds the part with the unknown type 42 to the rows that are already broken, so the run has
    // both something to repair and a reason to stop.
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 42, 'Ohne Typ')")));
    LogCapture log;
    try {
        CheckIntegrity(*q, dbtPostgreSQL);
        ADD_FAILURE() << "no stop";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), IntegrityStopText());
    }
    TraceClear();
    EXPECT_EQ(log.find(QStringLiteral("CheckIntegrity E: Nicht alle \"Bauteile-F2\" sind mit Typen hinterlegt!"))->colour, int(clLogError));
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM bauteil")), QStringList{"2"});
    // Row 1 with Adr_ID 0 is deleted by a completed run, as the previous test shows. Two rows here
    // mean that no such deletion outlived the stop.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM bauteiladr")), QStringList{"2"});
    EXPECT_FALSE(s->conn->InTransaction());
}
