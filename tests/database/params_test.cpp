// The settings table: default rows, statistics rows, the read-only statement runner,
// backup-state lines, counters and the distributor settings text.
#include <gtest/gtest.h>

#include "database/params.h"
#include "schema_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Gives each test its own SQLite file with four tables. Besides param, the statistics defaults
// read bauteil, bauteilvariante and bauteilkiste, so a test that runs those statements finds them.
class ParamTable : public ::testing::Test {
protected:
    void SetUp() override {
        s = ScratchDb::sqlite(dir.file(QStringLiteral("p.sq3")));
        createTables(*s, {QStringLiteral("param"), QStringLiteral("bauteil"), QStringLiteral("bauteilvariante"),
                          QStringLiteral("bauteilkiste")});
    }
    // Declared before s on purpose: members are destroyed in reverse order, so the database object
    // goes before the folder that holds its file.
    test::TempDir dir;
    // No test calls it, yet the AendDatum check expects the fixed minute 2026-03-14T10:30, which a
    // running clock could not give.
    FakeClock clock;
    std::unique_ptr<ScratchDb> s;
};

}  // namespace

TEST_F(ParamTable, DefaultsAppendExactlyTheDialogSettingsOnce) {
    const auto added = EnsureParamDefaults(*s->conn);
    EXPECT_FALSE(added.empty());
    const QStringList rows = s->column(QStringLiteral(
        "SELECT ParNr || '|' || IFNULL(ParName,'-') || '|' || IFNULL(ValText,'null') || '|' || IFNULL(ValInt,'null') || '|' || "
        "IFNULL(ValFloat,'null') || '|' || IFNULL(ValMemo,'null') FROM param ORDER BY ParNr, ParName"));
    const QStringList expected = {
        "4|Proxy||null|null|null",
        "10|BarcodeFormat|######KKKKKK|1|null|null",
        "11|BestellAuftragFormat|$Dyyyy$/$Dmm$/EK######|0|null|null",
        "12|ISO9001Konform|null|0|null|null",
        "13|RMANrFormat|RMA######|0|null|null",
        "14|DateFormat||null|null|null",
        "15|KVNrFormat|KV######|0|null|null",
        "16|ProjektAuftragFormat|P######|0|null|null",
        "17|VerzBauteil|null|null|null|null",
        "18|VerzProjekt|null|null|null|null",
        "23|TecData|null|null|null|null",
        "24|PEBarcodeFormat|PPPPBBBBBBVVVVVV######|null|null|null",
        "25|2DCodePixelSize|null|null|0.0|null",
        "31|BauteilVarianteInfo|null|null|null|null",
        "32|BauteilMengeGrund|null|null|null|null",
        "33|BauteilKisteInfo|null|null|null|null",
        "34|EinzelInfo|null|null|null|null",
        "40|Farnell|null|-1|null|null",
        "40|Mouser|null|-1|null|null",
        "41|NexarAPI|null|null|null|null",
        "42|DigiKeyAPI|null|-1|null|null",
    };
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM param WHERE AendDatum IS NULL OR IDGUID IS NULL")), QStringList{"0"});
    // The first 16 characters reach to the minute. One distinct value means that every appended
    // row carries the same time stamp.
    EXPECT_EQ(s->column(QStringLiteral("SELECT DISTINCT substr(AendDatum, 1, 16) FROM param")), QStringList{"2026-03-14T10:30"});
    // A second run finds everything; a deleted Mouser row alone comes back.
    EXPECT_TRUE(EnsureParamDefaults(*s->conn).empty());
    ASSERT_TRUE(s->exec(QStringLiteral("DELETE FROM param WHERE ParNr=40 AND ParName='Mouser'")));
    // The Farnell row with number 40 is still there, so a check by ParNr alone would find nothing
    // to add. A default row is identified by number and name together.
    const auto again = EnsureParamDefaults(*s->conn);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0], std::make_pair(40, QStringLiteral("Mouser")));
}

// Two rows share number 25, and the value of the one inserted first, 2.5, is returned. A NULL
// value and a missing row both give 0.0, so a caller cannot tell these cases from a stored zero.
TEST_F(ParamTable, GetParamFloatGivesZeroForMissingRowsAndNull) {
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ParNr, ValFloat) VALUES (25, 2.5)")));
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ParNr, ValFloat) VALUES (25, 9.0)")));
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ParNr, ValFloat) VALUES (2, NULL)")));
    EXPECT_DOUBLE_EQ(GetParamFloat(25, s->conn.get()), 2.5);
    EXPECT_DOUBLE_EQ(GetParamFloat(2, s->conn.get()), 0.0);
    EXPECT_DOUBLE_EQ(GetParamFloat(99, s->conn.get()), 0.0);
}

// ValInt is the position of a statistics row. Position 2 is taken, so only 1, 3 and 4 are added;
// the user's own text at 2 and the extra row at 7 stay as they were. Appended rows carry their
// statement in ValText and again in ValMemo.
TEST_F(ParamTable, StatisticsRowsAreAppendedOnlyForMissingPositions) {
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ParNr, ValInt, ParName, ValText) VALUES (20, 2, 'Eigene', 'SELECT 2')")));
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ParNr, ValInt, ParName, ValText) VALUES (20, 7, 'Mehr', 'SELECT 7')")));
    EXPECT_EQ(EnsureStatisticsRows(*s->conn), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(s->column(QStringLiteral("SELECT ValInt || '|' || ParName || '|' || ValText || '|' || IFNULL(ValMemo,'null') FROM param "
                                       "WHERE ParNr=20 ORDER BY ValInt")),
              (QStringList{"1|Summe Bauteile:|SELECT COUNT(ID) FROM bauteil|SELECT COUNT(ID) FROM bauteil",
                           "2|Eigene|SELECT 2|null",
                           "3|Menge Bauteile:|SELECT SUM(Menge) FROM bauteilkiste|SELECT SUM(Menge) FROM bauteilkiste",
                           "4|Lagerwert (Menge*EPreis):|SELECT SUM(v.EPreis * k.Menge) FROM bauteilvariante v LEFT JOIN bauteilkiste k ON "
                           "(k.BauteilVariante_ID = v.ID)|SELECT SUM(v.EPreis * k.Menge) FROM bauteilvariante v LEFT JOIN bauteilkiste k "
                           "ON (k.BauteilVariante_ID = v.ID)",
                           "7|Mehr|SELECT 7|null"}));
    EXPECT_TRUE(EnsureStatisticsRows(*s->conn).empty());
}

// A semicolon inside a string or comment does not end the statement, and one at the end may be
// followed by a comment, but a second one is refused. Leading comments are skipped before the
// first word is read, and that word must match whole: SELECTION fails. An unclosed string is
// refused too.
TEST(StatisticsStatement, OnlyOneSelectOrWithStatementPassesTheCheck) {
    struct Case {
        const char* sql;
        bool ok;
    };
    const Case cases[] = {
        {"SELECT COUNT(ID) FROM bauteil", true},
        {"  -- Zahl\n /* Teile */ select count(*) from bauteil;  -- fertig", true},
        {"WITH x AS (SELECT 1 AS v) SELECT v FROM x", true},
        {"SELECT ';' || Bezeichnung FROM bauteil", true},
        {"SELECT 1 /* ; DELETE */", true},
        {"DELETE FROM bauteil", false},
        {"SELECT 1; DELETE FROM bauteil", false},
        {"SELECT 1;;", false},
        {"SELECTION FROM x", false},
        {"/* SELECT */ UPDATE bauteil SET Kennz=1", false},
        {"", false},
        {"SELECT 'open", false},
    };
    // CheckReadOnlyStatement returns the reason for refusal, so an empty text means that the
    // statement passed.
    for (const Case& c : cases) EXPECT_EQ(CheckReadOnlyStatement(QString::fromUtf8(c.sql)).isEmpty(), c.ok) << c.sql;
}

namespace {

// Expects an existing, empty bauteil table: the counts 2 and 1 further down rely on the two rows
// inserted here. The caller supplies writingWith because databases differ in how a WITH statement
// can write.
void expectRunnerChangesNothing(ScratchDb& s, const QString& writingWith) {
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO bauteil (tree_typ_ID, Bezeichnung) VALUES (1, 'R1')")));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO bauteil (tree_typ_ID, Bezeichnung) VALUES (1, 'R2')")));
    const StatementResult count = RunStatisticsStatement(*s.conn, QStringLiteral("SELECT COUNT(ID) FROM bauteil"));
    EXPECT_TRUE(count.ok) << count.error.toStdString();
    EXPECT_EQ(count.value.toInt(), 2);
    const StatementResult refused = RunStatisticsStatement(*s.conn, QStringLiteral("DELETE FROM bauteil"));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());
    EXPECT_FALSE(RunStatisticsStatement(*s.conn, QStringLiteral("SELECT 1; DELETE FROM bauteil")).ok);
    // A WITH statement that writes passes the text check; the read-only run stops it.
    const StatementResult sneaky = RunStatisticsStatement(*s.conn, writingWith);
    EXPECT_FALSE(sneaky.ok);
    EXPECT_FALSE(sneaky.error.isEmpty());
    // This one passes the text check and fails only in the database, so it covers the error path
    // after the read-only run has begun.
    const StatementResult bad = RunStatisticsStatement(*s.conn, QStringLiteral("SELECT nosuchcolumn FROM bauteil"));
    EXPECT_FALSE(bad.ok);
    EXPECT_FALSE(bad.error.isEmpty());
    EXPECT_EQ(s.column(QStringLiteral("SELECT COUNT(*) FROM bauteil")), QStringList{"2"});
    // The runner has to end its transaction after failures as well. PostgreSQL, for one, rejects
    // further statements in a failed transaction until it is rolled back.
    EXPECT_FALSE(s.conn->InTransaction());
    // The connection writes normally afterwards.
    EXPECT_TRUE(s.exec(QStringLiteral("DELETE FROM bauteil WHERE Bezeichnung = 'R2'")));
    EXPECT_EQ(s.column(QStringLiteral("SELECT COUNT(*) FROM bauteil")), QStringList{"1"});
}

}  // namespace

TEST_F(ParamTable, StatisticsRunnerOnSqliteChangesNothing) {
    // SQLite accepts WITH in front of a DELETE but no writing statement inside the WITH part, so
    // the write is the main statement here.
    expectRunnerChangesNothing(*s, QStringLiteral("WITH d AS (SELECT 1) DELETE FROM bauteil"));
}

TEST(StatisticsRunner, OnPostgresChangesNothing) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    createTables(*s, {QStringLiteral("bauteil")});
    // PostgreSQL allows a DELETE inside the WITH part. The main statement is then a plain SELECT,
    // and only the read-only run can reveal the write.
    expectRunnerChangesNothing(*s, QStringLiteral("WITH d AS (DELETE FROM bauteil RETURNING ID) SELECT COUNT(*) FROM d"));
}

TEST(BackupState, LinesByAgeAndState) {
    const QDateTime now(QDate(2026, 3, 14), QTime(10, 30));
    // Ages are subtracted as days with a fraction: 2.4 days are 2 days, 9 hours and 36 minutes,
    // which leads from 14.03. 10:30 back to 12.03. 00:54.
    const double dayNow = DateTimeToDayNumber(now);
    struct Case {
        double age;  // days
        int state;
        std::vector<std::pair<QString, TColor>> expected;
    };
    const QString recent = QStringLiteral("(12.03.2026 00:54)");  // now - 2.4 days
    // At 3.0 days the age outweighs the state: even state 2 gives the single "too old" line,
    // without the message text. At 2.4 days the state picks text and colour, and the unknown state
    // 7 reads like 0.
    const Case cases[] = {
        {3.0, 2, {{"E: VorakBackup: backup ERROR, too old, check your backup system (11.03.2026 10:30)", clLogError}}},
        {2.4, 1, {{"VorakBackup: 1:backup active " + recent, clLogNote}, {" Platte voll", clLogError}}},
        {2.4, 2, {{"VorakBackup: 2:backup IO " + recent, clLogSuccess}, {" Platte voll", clLogError}}},
        {2.4, 3, {{"E: VorakBackup: 3:backup ERROR " + recent, clLogError}, {" Platte voll", clLogError}}},
        {2.4, 0, {{"VorakBackup: 0:no backup " + recent, clLogNote}, {" Platte voll", clLogError}}},
        {2.4, 7, {{"VorakBackup: 0:no backup " + recent, clLogNote}, {" Platte voll", clLogError}}},
    };
    for (const Case& c : cases) {
        // The message ends in blank lines and a line of spaces. None of them may become a log line
        // of its own, so just " Platte voll" follows the state line.
        const auto lines = BackupStateLines(dayNow - c.age, c.state, QStringLiteral("Platte voll\n\n   \r\n"), now);
        std::vector<std::pair<QString, TColor>> got;
        for (const auto& l : lines) got.emplace_back(l.text, l.color);
        EXPECT_EQ(got, c.expected) << c.age << "/" << c.state;
    }
    // A NULL message adds nothing, which leaves the state line alone.
    EXPECT_EQ(BackupStateLines(dayNow - 1, 2, QVariant(), now).size(), 1u);
}

// Fields that are absent ("id|secret") and fields that are present but empty ("id|secret|||") both
// fall back to EUR, DE and de.
TEST(DigiKeyText, EmptyFieldsReadAsDefaults) {
    struct Case {
        const char* text;
        const char* currency;
        const char* site;
        const char* language;
    };
    const Case cases[] = {{"", "EUR", "DE", "de"},
                          {"id|secret", "EUR", "DE", "de"},
                          {"id|secret|||", "EUR", "DE", "de"},
                          {"id|secret|USD|US|en|x", "USD", "US", "en"}};
    for (const Case& c : cases) {
        const DigiKeySettings d = ParseDigiKeyText(QLatin1String(c.text));
        EXPECT_EQ(d.currency, QLatin1String(c.currency)) << c.text;
        EXPECT_EQ(d.site, QLatin1String(c.site)) << c.text;
        EXPECT_EQ(d.language, QLatin1String(c.language)) << c.text;
    }
    // The first five items have fixed places; whatever follows is kept in order in rest.
    EXPECT_EQ(ParseDigiKeyText(QStringLiteral("id|secret|USD|US|en|x|y")).rest, (QStringList{"x", "y"}));
    EXPECT_EQ(ParseDigiKeyText(QStringLiteral("id|secret")).clientSecret, QStringLiteral("secret"));
}

TEST(ParamRegistry, CredentialsAndCopyRule) {
    // These are the numbers of the Proxy, Farnell, Mouser, NexarAPI and DigiKeyAPI default rows.
    // The refused numbers include the neighbours 3, 5 and 43, so a range that is one too wide
    // shows up.
    for (int nr : {4, 40, 41, 42}) EXPECT_TRUE(IsCredentialParam(nr)) << nr;
    for (int nr : {1, 3, 5, 11, 43}) EXPECT_FALSE(IsCredentialParam(nr)) << nr;
    EXPECT_FALSE(ParamRowCopied(1));
    EXPECT_TRUE(ParamRowCopied(2));
}

// ValInt holds the number issued last. Without a row 21 the first call appends it and returns 1,
// and the second returns 2, which is also what the row then stores.
TEST_F(ParamTable, IssueNumberAppendsTheDefaultRowAndCounts) {
    EXPECT_EQ(IssueNumber(*s->conn, 21), 1);
    EXPECT_EQ(IssueNumber(*s->conn, 21), 2);
    EXPECT_EQ(s->column(QStringLiteral("SELECT ParName || '|' || ValText || '|' || ValInt FROM param WHERE ParNr=21")),
              QStringList{"GeraetAuftragFormat|G######|2"});
    // A NULL counter counts as zero, so the first number from such a row is 1.
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText, ValInt) VALUES (16, 'ProjektAuftragFormat', 'P######', NULL)")));
    EXPECT_EQ(IssueNumber(*s->conn, 16), 1);
}

namespace {
void expectDistinctNumbersFromTwoConnections(ScratchDb& s) {
    createTables(s, {QStringLiteral("param")});
    auto other = s.second();
    QList<qint64> seen;
    // The calls alternate, so each connection must see the number the other has just stored. The
    // very first call also has to append row 11, which the second connection then has to find.
    for (int i = 0; i < 10; ++i) {
        seen << IssueNumber(*s.conn, 11);
        seen << IssueNumber(*other, 11);
    }
    QList<qint64> sorted = seen;
    std::sort(sorted.begin(), sorted.end());
    // In a sorted list equal numbers are neighbours. Twenty different whole numbers from 1 to 20
    // also leave no room for a gap.
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted.front(), 1);
    EXPECT_EQ(sorted.back(), 20);
}
}  // namespace

TEST(IssueNumberOnServers, PostgresTwoConnectionsGetDistinctNumbers) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    expectDistinctNumbersFromTwoConnections(*s);
}

TEST(IssueNumberOnServers, MariaDbTwoConnectionsGetDistinctNumbers) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    expectDistinctNumbersFromTwoConnections(*s);
}
