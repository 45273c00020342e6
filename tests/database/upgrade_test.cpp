// The whole upgrade from an old version: a fixture at V4.0.19C30 (or later) upgraded on
// SQLite, PostgreSQL and MariaDB and compared with a fresh creation; the safety copies,
// the progress window, a step failing midway, and the upgrade log with the log file.
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/indexes.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "database/upgrade.h"
#include "database/upgrade_fixture.h"
#include "database/version.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "schema_testdb.h"
#include "upgrade_testutil.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Every row of a statement, its columns joined by "|" (NULL as empty).
QStringList rows(ScratchDb& s, const QString& sql) {
    // Runs directly on the Qt connection. A failed statement comes back as a single "<error>" row,
    // so the comparison in the caller fails and prints the database's message.
    QSqlQuery q(s.conn->Handle());
    QStringList out;
    if (!q.exec(sql)) return {QStringLiteral("<error> ") + q.lastError().text()};
    while (q.next()) {
        QStringList cols;
        // NULL and an empty text look alike in the result. A row 2, 2, NULL, 50 becomes "2|2||50".
        for (int i = 0; i < q.record().count(); ++i) cols << (q.isNull(i) ? QString() : q.value(i).toString());
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

// Leaves out what the engine adds itself: SQLite's own tables, and on the servers other schemas or
// databases. The last branch is MariaDB's catalog query, so this function does not serve Firebird.
QStringList tableNames(ScratchDb& s) {
    QStringList t;
    if (s.type == dbtSQLite)
        t = s.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"));
    else if (s.type == dbtPostgreSQL)
        t = s.column(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname='public'"));
    else
        t = s.column(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE()"));
    // Engines store the case of unquoted names differently. Lower case and sorting make lists from
    // any of them comparable.
    for (QString& n : t) n = n.toLower();
    t.sort();
    return t;
}

// Column names in their stored order, lower case.
QStringList tableColumns(ScratchDb& s, const QString& table) {
    // The table name is compared with the catalog as given, so callers pass it in lower case, the
    // form in which PostgreSQL stores unquoted names. The order matters for the MariaDB
    // comparison, so unlike the other helpers this one does not sort.
    QStringList c;
    if (s.type == dbtSQLite)
        c = s.column(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    else if (s.type == dbtPostgreSQL)
        c = s.column(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema='public' AND "
                                    "table_name='%1' ORDER BY ordinal_position")
                         .arg(table));
    else
        c = s.column(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                                    "TABLE_NAME='%1' ORDER BY ORDINAL_POSITION")
                         .arg(table));
    for (QString& n : c) n = n.toLower();
    return c;
}

// Index names from the catalog, lower case, sorted; the keys' own indexes left out.
QStringList indexNames(ScratchDb& s) {
    // MariaDB lists one row per indexed column, hence the DISTINCT. Firebird pads its catalog
    // names with blanks, hence the TRIM, and its system flag may be NULL, which counts as a user's
    // index.
    QStringList n;
    if (s.type == dbtSQLite)
        n = s.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_%'"));
    else if (s.type == dbtPostgreSQL)
        n = s.column(QStringLiteral("SELECT indexname FROM pg_indexes WHERE schemaname='public' AND indexname NOT LIKE '%_pkey'"));
    else if (s.type == dbtMySQL)
        n = s.column(QStringLiteral("SELECT DISTINCT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA=DATABASE() "
                                    "AND INDEX_NAME <> 'PRIMARY'"));
    else
        n = s.column(QStringLiteral("SELECT TRIM(rdb$index_name) FROM rdb$indices WHERE COALESCE(rdb$system_flag, 0) = 0 "
                                    "AND rdb$index_name NOT STARTING WITH 'RDB$'"));
    for (QString& x : n) x = x.toLower();
    n.sort();
    return n;
}

// The foreign keys from the catalog as "table.column>referenced table", lower case, sorted.
QStringList foreignKeys(ScratchDb& s) {
    // Every type but PostgreSQL takes the MariaDB query, so this is for those two servers.
    // PostgreSQL spreads a key over three catalog views, which are joined by the constraint's
    // name.
    QStringList n;
    if (s.type == dbtPostgreSQL)
        n = s.column(QStringLiteral(
            "SELECT tc.table_name || '.' || k.column_name || '>' || u.table_name FROM information_schema.table_constraints tc "
            "JOIN information_schema.key_column_usage k ON k.constraint_name=tc.constraint_name AND k.table_schema=tc.table_schema "
            "JOIN information_schema.constraint_column_usage u ON u.constraint_name=tc.constraint_name AND "
            "u.table_schema=tc.table_schema WHERE tc.constraint_type='FOREIGN KEY' AND tc.table_schema='public'"));
    else
        n = s.column(QStringLiteral("SELECT CONCAT(TABLE_NAME, '.', COLUMN_NAME, '>', REFERENCED_TABLE_NAME) FROM "
                                    "information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA=DATABASE() AND "
                                    "REFERENCED_TABLE_NAME IS NOT NULL"));
    for (QString& x : n) x = x.toLower();
    n.sort();
    return n;
}

// The upgraded database's index names, those that still carry the old stock table's name
// read as the new table's (bauteillager became bauteilvariante and keeps the indexes it had;
// MariaDB then makes no second index on the same column).
QStringList upgradedIndexNames(ScratchDb& s) {
    QStringList n = indexNames(s);
    // Replaces the 12 characters of "bauteillager" and leaves the underscore, so
    // bauteillager_bauteil_id_ix is read as bauteilvariante_bauteil_id_ix.
    for (QString& x : n)
        if (x.startsWith(QLatin1String("bauteillager_"))) x.replace(0, 12, QStringLiteral("bauteilvariante"));
    // An engine can hold both the old index and a new one on the same column, and after renaming
    // the two names are equal. The list is sorted again because renaming moves names out of order.
    n.removeDuplicates();
    n.sort();
    return n;
}

// Everything but PostgreSQL gets the backtick. A Firebird test that needs double quotes has to
// pass PostgreSQL's type.
void useQuotesOf(int type) {
    QuoteChar = type == dbtPostgreSQL ? QStringLiteral("\"") : QStringLiteral("`");
}

// Runs the version check as a program start would: the table list, the steps and the quote must be
// in place before CheckDBUpdate. It returns the cause and leaves the connection open, so callers
// can query straight away.
DBCheckCause upgrade(ScratchDb& s, LogCapture& log) {
    InitTableList();
    RegisterUpgradeSteps();
    UpdateRunning = false;
    useQuotesOf(s.type);
    DBCheckCause cause;
    const bool ok = CheckDBUpdate(s.conn.get(), s.type, &cause);
    // The return value and the cause must tell the same story: true goes with Usable and false
    // with any other kind.
    EXPECT_EQ(ok, cause.kind == DBCheckCause::Usable);
    // Adds the whole captured log to the failure, since the cause alone does not say which
    // statement went wrong.
    if (!ok)
        for (const auto& l : log.lines) ADD_FAILURE() << l.text.toStdString();
    if (!s.conn->Connected()) s.conn->Connect();
    return cause;
}

// Creates the complete current schema to compare against. The creation code reads its connection,
// type and quotes from globals, so they must be set for this database first. SchemaConnection is a
// plain pointer and owns nothing.
void freshCreation(ScratchDb& s) {
    SchemaConnection = s.conn.get();
    SchemaDBType = s.type;
    std::tie(QuoteOpen, QuoteClose) = QuotePair(s.type == dbtPostgreSQL ? QStringLiteral("\"") : QStringLiteral("`"));
    std::unique_ptr<TZQuery> q(CreateQuery(s.conn.get()));
    CreateTables2(*q, s.type, s.type == dbtMySQL, false);
}

// What the upgraded fixture holds: the stock in box rows, the movements pointing at
// them, the statistics in the new tables, the orphan's stock in the upgrade log.
void expectUpgradedRows(ScratchDb& s) {
    // The version text must be that of the last step, whatever version the fixture started from.
    EXPECT_EQ(rows(s, QStringLiteral("SELECT ValText FROM param WHERE ParNr=1")), QStringList{"V4.2.23A04"});
    // One row per variant that had stock. Variant 1 lies in box 1 with 100 pieces under A1 and has
    // no date; variant 2 has 50 pieces and no box, which shows as the empty third field.
    EXPECT_EQ(rows(s, QStringLiteral("SELECT BauteilVariante_ID, Bauteil_ID, Kiste_ID, Menge, Lagernr, Haltbar FROM bauteilkiste "
                                     "ORDER BY BauteilVariante_ID")),
              (QStringList{"1|1|1|100|A1|", "2|2||50|B2|2031-05-01"}));
    // The join demands both the box row and the same variant. A movement that points nowhere or at
    // another variant's stock drops out of the list, so "1" and "2" mean that both were linked
    // correctly.
    EXPECT_EQ(rows(s, QStringLiteral("SELECT b.ID FROM bauteilbewegung b JOIN bauteilkiste k ON k.ID = b.BauteilKiste_ID "
                                     "AND k.BauteilVariante_ID = b.BauteilVariante_ID ORDER BY b.ID")),
              (QStringList{"1", "2"}));
    // In rows 2 and 4 the memo repeats the statement and must name the new tables too. Row 3 has a
    // note of the user's in the memo, which must come through unchanged.
    EXPECT_EQ(rows(s, QStringLiteral("SELECT ValInt, ParName, ValText, ValMemo FROM param WHERE ParNr=20 ORDER BY ValInt")),
              (QStringList{
                  "2|Summe Varianten:|SELECT COUNT(ID) FROM bauteilvariante|SELECT COUNT(ID) FROM bauteilvariante",
                  "3|Menge Bauteile:|SELECT SUM(Menge) FROM \"bauteilkiste\"|eigene Notiz",
                  "4|Lagerwert (Menge*EPreis):|SELECT SUM(v.EPreis * k.Menge) FROM bauteilvariante v LEFT JOIN bauteilkiste k ON "
                  "(k.BauteilVariante_ID = v.ID)|SELECT SUM(v.EPreis * k.Menge) FROM bauteilvariante v LEFT JOIN bauteilkiste k ON "
                  "(k.BauteilVariante_ID = v.ID)"}));
    // value(0) gives an empty text when there is no row, so the checks below fail normally instead
    // of reading past the list.
    const QString memo = rows(s, QStringLiteral("SELECT ValMemo FROM param WHERE ParNr=1")).value(0);
    EXPECT_TRUE(memo.contains(QStringLiteral(
        "W: Update66: stock not moved, part missing: bauteilvariante.ID=4, Bauteil_ID=99, Kiste_ID=1, LagerNr=X9, Menge=7, "
        "MengeV=NULL, MengeMin=NULL, Haltbar=NULL, BWare=NULL")))
        << memo.left(2000).toStdString();
    static const QRegularExpression dated(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    // Each line needs its own date and time, so an entry that wraps onto a second line or leaves a
    // blank one would fail here.
    for (const QString& l : memo.split(QLatin1Char('\n'))) EXPECT_TRUE(dated.match(l).hasMatch()) << l.toStdString();
    // The fixture's SetUp sets this to 0, so a 4 must come from the run under test.
    EXPECT_EQ(PendingHelpContext, 4);
}

// Holds the global state the upgrade reads or changes. SetUp gives it known values and TearDown
// undoes what a test left behind, also after a failed assertion.
class FullUpgrade : public ::testing::Test {
protected:
    void SetUp() override {
        PendingHelpContext = 0;
        savedTableFile = TableFile;
        // The upgrade deletes the file that TableFile names. Pointing it into the temporary
        // directory keeps a real layout file out of reach and lets a test check the deletion.
        TableFile = dir.file(QStringLiteral("Vorak.tbl"));
        QFile f(TableFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Layout]\n");
    }
    // Clears steps 66 to 74 and puts the backtick back, because upgrade leaves the steps
    // registered and the quote of the last database type set.
    void TearDown() override {
        TableFile = savedTableFile;
        PendingHelpContext = 0;
        QuoteChar = QStringLiteral("`");
        for (int n = 66; n <= 74; ++n) SetUpdateStep(n, {});
    }
    vorak::test::TempDir dir;
    QString savedTableFile;
};

}  // namespace

TEST_F(FullUpgrade, OldSQLiteFileReachesTheCurrentSchema) {
    const QString file = dir.file(QStringLiteral("o.sq3"));
    auto s = ScratchDb::sqlite(file);
    BuildUpgradeFixture(*s->conn, dbtSQLite, QStringLiteral("V4.0.19C30"));
    // An outside file is opened untrusted; the steps do not need its stored SQL trusted.
    s->conn->Disconnect();
    // The flag is set between closing and opening, so the upgrade runs on a connection that was
    // opened with it.
    s->conn->SetUntrusted(true);
    s->conn->Connect();
    // A copy already there from an earlier attempt is kept as it is.
    {
        // Stands for the copy of an earlier attempt. Its content is compared at the end, since the
        // mere existence of the file would prove nothing.
        QFile f(file + "_UP70");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("frueher");
    }
    RecordingProgress progress;
    LogCapture log;
    // An ASSERT, because all that follows describes a finished upgrade and would only add noise
    // after a failed one.
    ASSERT_EQ(upgrade(*s, log).kind, DBCheckCause::Usable);
    EXPECT_TRUE(log.has(QStringLiteral("Database Version: V4.0.19C30")));
    EXPECT_TRUE(log.has(QStringLiteral("New Database Version: V4.2.23A04")));
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity -> Fixed")));
    // Points into the captured lines, so it is used at once. It stays null when no such line was
    // logged, which the ASSERT catches before it is read.
    const CapturedLine* orphan = nullptr;
    for (const auto& l : log.lines)
        if (l.text.startsWith(QStringLiteral("W: Update66: stock not moved"))) orphan = &l;
    ASSERT_NE(orphan, nullptr);
    // The note colour separates this line from an error: stock without a part is reported and the
    // upgrade goes on.
    EXPECT_EQ(orphan->colour, int(clLogNote));
    expectUpgradedRows(*s);
    EXPECT_FALSE(QFile::exists(TableFile));

    // Same tables and columns as a new file. SQLite appends added columns at the end, so
    // only the sets compare: the order differs in adr, bauteil, bauteiladr, bauteilbewegung,
    // bauteilvariante, bestellen, foto, gehause, historie, kiste, kosten, kostenpos,
    // projekt, projekteinzel, projektpos, tree_typ and wissen (PostgreSQL likewise);
    // MariaDB's order is the new database's in every table.
    auto fresh = ScratchDb::sqlite(dir.file(QStringLiteral("n.sq3")));
    freshCreation(*fresh);
    // The column comparison goes through the tables of the new file, so both sides must have the
    // same tables first.
    ASSERT_EQ(tableNames(*s), tableNames(*fresh));
    for (const QString& t : tableNames(*fresh)) {
        const QStringList a = tableColumns(*s, t), b = tableColumns(*fresh, t);
        EXPECT_EQ(QSet<QString>(a.begin(), a.end()), QSet<QString>(b.begin(), b.end())) << t.toStdString();
    }
    // A new file has the indexes of the upgraded one.
    EXPECT_EQ(indexNames(*fresh).join(' ').toStdString(), upgradedIndexNames(*s).join(' ').toStdString());
    // The lists above are equal, so looking in the new file covers both. Without this, two
    // databases that both lack the index would pass.
    EXPECT_TRUE(indexNames(*fresh).contains(QStringLiteral("projektpos_bauteilvariante_id_ix")));
    // The full index set, the rebuilt tables' indexes included.
    const QStringList indexes = s->column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"));
    // Here the names are compared in their original case, unlike in indexNames, because the
    // catalog answer is used as it comes.
    for (const IndexDef& d : AllIndexes()) EXPECT_TRUE(indexes.contains(d.name())) << d.name().toStdString();
    // Counts the indexes found. The loop above goes through the definitions and would still pass
    // if they shrank; the fixed 7 would not.
    int single = 0;
    for (const IndexDef& d : TableIndexes(QStringLiteral("projekteinzel"))) single += indexes.contains(d.name()) ? 1 : 0;
    EXPECT_EQ(single, 7);

    // Step 70 is left out because its file was there beforehand, so its existence says nothing.
    // Its content is checked below instead.
    for (int n : {66, 68, 69, 71, 72, 73, 74}) EXPECT_TRUE(QFile::exists(file + "_UP" + QString::number(n))) << n;
    EXPECT_FALSE(QFile::exists(file + "_UP67"));
    EXPECT_EQ(readFileBytes(file + "_UP70"), QByteArray("frueher"));

    // Progress window for 66–70 only, each advanced through all its stages.
    QStringList expected;
    // Pairs of step and progress maximum. The maximum ends the expected start text, and steps 71
    // to 74 must add no entry at all.
    for (const auto& [n, max] : {std::pair{66, 16}, {67, 5}, {68, 2}, {69, 2}, {70, 2}})
        expected << QStringLiteral("Mache Update %1|\nVorak - Datenbankupdate %1\nMache Update der Datenbank, bitte warten.|%2").arg(n).arg(max);
    EXPECT_EQ(progress.starts, expected);
    // The number of advances equals the maximum in each window, so every bar runs to its end and
    // not past it.
    EXPECT_EQ(progress.advances, (std::vector<int>{16, 5, 2, 2, 2}));
}

namespace {

// The PostgreSQL and MariaDB tests share this. It needs two empty scratch databases of the same
// type: s is upgraded from the fixture and fresh receives the current schema as the yardstick.
void upgradeOnServer(ScratchDb& s, ScratchDb& fresh) {
    BuildUpgradeFixture(*s.conn, s.type, QStringLiteral("V4.0.19C30"));
    LogCapture log;
    ASSERT_EQ(upgrade(s, log).kind, DBCheckCause::Usable);
    EXPECT_TRUE(log.has(QStringLiteral("New Database Version: V4.2.23A04")));
    expectUpgradedRows(s);
    freshCreation(fresh);
    // Must hold before the column loop, which takes its table names from fresh and looks them up
    // in both.
    ASSERT_EQ(tableNames(s), tableNames(fresh));
    EXPECT_EQ(indexNames(fresh).join(' ').toStdString(), upgradedIndexNames(s).join(' ').toStdString());
    EXPECT_TRUE(indexNames(fresh).contains(QStringLiteral("projektpos_bauteilvariante_id_ix")));
    // the keys of a new database, the one the last steps add on their new columns included
    EXPECT_EQ(foreignKeys(s).join(' ').toStdString(), foreignKeys(fresh).join(' ').toStdString());
    // The equality above would also hold if both databases lacked this key, so it is asked for by
    // name.
    EXPECT_TRUE(foreignKeys(s).contains(QStringLiteral("historie.projekteinzel_id>projekteinzel")));
    for (const QString& t : tableNames(fresh)) {
        const QStringList a = tableColumns(s, t), b = tableColumns(fresh, t);
        if (s.type == dbtMySQL) {
            // MariaDB places added columns with AFTER, so the order is the new file's.
            EXPECT_EQ(a, b) << t.toStdString();
        } else {
            // PostgreSQL appends added columns at the end, like SQLite.
            EXPECT_EQ(QSet<QString>(a.begin(), a.end()), QSet<QString>(b.begin(), b.end())) << t.toStdString();
        }
    }
}

}  // namespace

TEST_F(FullUpgrade, OldPostgreSQLDatabaseReachesTheCurrentSchema) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    SCHEMA_SCRATCH_SERVER(fresh, "postgresql");
    upgradeOnServer(*s, *fresh);
}

TEST_F(FullUpgrade, OldMariaDBDatabaseReachesTheCurrentSchema) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    SCHEMA_SCRATCH_SERVER(fresh, "mariadb");
    upgradeOnServer(*s, *fresh);
}

// --- A step failing midway --------------------------------------------------------------

namespace {

// Shared by the SQLite and PostgreSQL tests, both of which can roll back table changes. The
// fixture starts a step before 70, so the test also shows that an earlier step stays finished when
// a later one fails.
void failStep70AndResume(ScratchDb& s) {
    BuildUpgradeFixture(*s.conn, s.type, QStringLiteral("V4.0.21212"));
    InitTableList();
    RegisterUpgradeSteps();
    useQuotesOf(s.type);
    UpdateRunning = false;
    // Throws at stage 1 of step 70, when its columns have been added but the step is not finished.
    // Other steps and stages pass through.
    SetUpdateStageHook([](int step, int stage) {
        if (step == 70 && stage == 1) throw Exception(QStringLiteral("Abbruch nach den Spalten"));
    });
    // Takes the place of the message boxes, so the failure message is recorded and does not wait
    // for a click.
    ScriptedDialogs dialogs;
    DBCheckCause cause;
    {
        LogCapture log;
        EXPECT_FALSE(CheckDBUpdate(s.conn.get(), s.type, &cause));
        EXPECT_TRUE(log.has(QStringLiteral("Error: Database-Update Nr. 70 error! Make the update manually.")));
    }
    // Must be cleared before the second check, which would otherwise fail at the same point.
    SetUpdateStageHook({});
    EXPECT_EQ(cause, (DBCheckCause{DBCheckCause::StepFailed, 70, {}}));
    EXPECT_FALSE(UpdateRunning);
    // The failed check closes the connection itself, which is why the test has to connect again
    // before reading.
    EXPECT_FALSE(s.conn->Connected());
    EXPECT_EQ(dialogs.messages, QStringList{"Update Datenbank|Datenbank-Update Nr. 70 fehlgeschlagen! Führen Sie den Update manuell aus."});
    s.conn->Connect();
    // Neither the fixture's V4.0.21212 nor the current version: the step before 70 has stored its
    // own result, and the next check starts from there.
    EXPECT_EQ(rows(s, QStringLiteral("SELECT ValText FROM param WHERE ParNr=1")), QStringList{"V4.0.21501"});
    // tableColumns returns lower case, so the names looked for are written in lower case too.
    const QStringList adr = tableColumns(s, QStringLiteral("adr"));
    for (const char* c : {"epreis", "vpreis", "tecdata"}) EXPECT_FALSE(adr.contains(QLatin1String(c))) << c;
    EXPECT_FALSE(tableColumns(s, QStringLiteral("kiste")).contains(QStringLiteral("status")));
    EXPECT_FALSE(tableColumns(s, QStringLiteral("wissen")).contains(QStringLiteral("tecdata")));
    const QString memo = rows(s, QStringLiteral("SELECT ValMemo FROM param WHERE ParNr=1")).value(0);
    // The start line belongs to the rolled back step and is still in the memo, so the log is saved
    // apart from the step's transaction.
    EXPECT_TRUE(memo.contains(QStringLiteral("Do Update 70 from Database.")));
    EXPECT_TRUE(memo.contains(QStringLiteral("Error: Database-Update Nr. 70 error! Make the update manually.")));
    // The text of the exception follows the error line, so the memo keeps the reason for the
    // failure as well as the step number.
    EXPECT_TRUE(memo.contains(QStringLiteral("  SQL: Abbruch nach den Spalten")));
    // Nothing of the step is left open: another connection writes at once.
    {
        auto other = s.second();
        // Without a limit, PostgreSQL would wait for a lock left behind and the test would hang.
        // With it, the insert fails after five seconds.
        if (s.type == dbtPostgreSQL) other->ExecSQL(QStringLiteral("SET lock_timeout = '5s'"));
        // One affected row proves that the write went through. The row is stored while kiste has
        // no Status column and is read again after the resumed run.
        EXPECT_EQ(other->ExecSQL(QStringLiteral("INSERT INTO kiste (ID, Bezeichnung) VALUES (2, 'Kiste 2')")), 1);
    }
    // The next check resumes at 70.
    LogCapture log;
    EXPECT_TRUE(CheckDBUpdate(s.conn.get(), s.type, &cause)) << cause.kind;
    // Step 69 must not run again, as its version is already stored; step 70 starts from its
    // beginning.
    EXPECT_FALSE(log.has(QStringLiteral("Do Update 69 from Database.")));
    EXPECT_TRUE(log.has(QStringLiteral("Do Update 70 from Database.")));
    EXPECT_TRUE(log.has(QStringLiteral("New Database Version: V4.2.23A04")));
    if (!s.conn->Connected()) s.conn->Connect();
    // Box 2 came in between the two runs, and the resumed step has to give it a Status like the
    // older rows.
    EXPECT_EQ(rows(s, QStringLiteral("SELECT Status FROM kiste WHERE ID=2")), QStringList{"0"});
}

}  // namespace

TEST_F(FullUpgrade, Step70FailingMidwayOnSQLiteRollsBackAndResumes) {
    auto s = ScratchDb::sqlite(dir.file(QStringLiteral("f.sq3")));
    failStep70AndResume(*s);
}

TEST_F(FullUpgrade, Step70FailingMidwayOnPostgreSQLRollsBackAndResumes) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    failStep70AndResume(*s);
}

// --- The upgrade log and the log file ---------------------------------------------------

TEST_F(FullUpgrade, LogFileGetsTheEarlierLogBeforeTheFirstStepOnlyAndTheMemoStaysBelowTheLimit) {
    // The fixture's version leaves steps 73 and 74 to run. Two steps are enough to see that the
    // earlier log is written once and not before each step.
    auto s = ScratchDb::sqlite(dir.file(QStringLiteral("l.sq3")));
    BuildUpgradeFixture(*s->conn, dbtSQLite, QStringLiteral("V4.2.23628"));
    QStringList old;
    // Each line has 74 characters and a line break, so 800 lines give 800 * 75 - 1 = 59999. That
    // is just below the limit of 60000, and any line the upgrade adds forces old ones out.
    for (int i = 0; old.join(QLatin1Char('\n')).size() < 59950; ++i)
        old << QStringLiteral("26.01.01 08:00:00 alte Zeile %1 ").arg(i, 4, 10, QLatin1Char('0')) + QString(40, QLatin1Char('x'));
    ASSERT_TRUE(s->exec(QStringLiteral("UPDATE param SET ValMemo='%1' WHERE ParNr=1").arg(old.join(QLatin1Char('\n')))));

    bool logToFile = false;
    std::vector<bool> switched;
    // Three functions stand in for the program's log: the lines logged so far, whether logging to
    // the file is on, and the switch for it. Each switch is recorded so its order can be checked.
    UpgradeLog() = {[] { return QStringList{"10:00:00 Vorak startet", "10:00:01 Connect"}; }, [&] { return logToFile; },
                    [&](bool on) {
                        logToFile = on;
                        switched.push_back(on);
                    }};
    // Set to 0 so that step 73 counts as the first one begun, whatever tests ran before. The
    // earlier log goes into the file just before the first step.
    UpdateStepsBegun = 0;
    LogCapture log;
    const DBCheckCause cause = upgrade(*s, log);
    // The functions refer to local variables of this test, so they are removed before an ASSERT
    // can leave it.
    UpgradeLog() = {};
    ASSERT_EQ(cause.kind, DBCheckCause::Usable);

    std::vector<QString> fileOnly;
    // Stays -1 until the first step's line is met. A separator found later would see an index of 0
    // or more and fail.
    int firstStep = -1;
    for (std::size_t i = 0; i < log.lines.size(); ++i) {
        if (log.lines[i].kind == 2) fileOnly.push_back(log.lines[i].text);
        if (firstStep < 0 && log.lines[i].text == QLatin1String("Do Update 73 from Database.")) firstStep = int(i);
        if (log.lines[i].text == QLatin1String("---------")) {
            EXPECT_LT(firstStep, 0) << "after the first step";
        }
    }
    // The earlier lines arrive without their time of day: "10:00:00 Vorak startet" becomes "Vorak
    // startet".
    EXPECT_EQ(fileOnly, (std::vector<QString>{"---------", "Vorak startet", "Connect"}));
    // One on and off pair for each of the two steps. Logging was off before, so it must be off
    // again after each step and not stay on between them.
    EXPECT_EQ(switched, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(logToFile);

    const QString memo = rows(*s, QStringLiteral("SELECT ValMemo FROM param WHERE ParNr=1")).value(0);
    EXPECT_LE(memo.size(), 60000);
    // The shortened memo still begins with a complete date, so whole lines were removed. The next
    // check shows that they went from the front, the oldest first.
    EXPECT_TRUE(memo.startsWith(QStringLiteral("26.01.01 08:00:00 alte Zeile ")));
    EXPECT_FALSE(memo.startsWith(QStringLiteral("26.01.01 08:00:00 alte Zeile 0000")));
    EXPECT_TRUE(memo.endsWith(QStringLiteral(" Update 74 finish.")));
    EXPECT_TRUE(memo.contains(QStringLiteral(" Do Update 73 from Database.")));
}

// --- Single steps on SQLite ---------------------------------------------------------------

TEST_F(FullUpgrade, Step67RemovesZeroReferencesRebuildsIndexesAndRefusesASecondCheck) {
    // V4.0.19C31 makes the run begin with step 67, so the zero references are not first touched by
    // step 66. The first trace below confirms the start.
    auto s = ScratchDb::sqlite(dir.file(QStringLiteral("z.sq3")));
    BuildUpgradeFixture(*s->conn, dbtSQLite, QStringLiteral("V4.0.19C31"));
    // Zeros where a key should be. Movement 3 has no variant and address link 2 has no address,
    // and both rows must go; link 1 has all its keys and must stay. The stock of variant 2 keeps
    // its row and loses just the box number. The index is one that the rebuild has to remove.
    const char* zeroRows[] = {
        "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES (3, 1, 0, 1)",
        "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Lieferant')",
        "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID) VALUES (1, 1, 1, 1)",
        "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID) VALUES (2, 1, 0, 1)",
        "UPDATE bauteilkiste SET Kiste_ID=0 WHERE BauteilVariante_ID=2",
        "CREATE INDEX Adr_Bezeichnung_IX ON adr(Bezeichnung)",
    };
    for (const char* sql : zeroRows) ASSERT_TRUE(s->exec(QLatin1String(sql))) << sql;
    QStringList traces;
    // Stage 1 is a point inside a running step, so TraceNames shows there which step is on the
    // trace. The first must be 67 and the last 70.
    SetUpdateStageHook([&](int, int stage) {
        if (stage == 1) traces << TraceNames().join(QLatin1Char('|'));
    });
    // Pending messages run while a step works; a check they start is refused.
    std::vector<DBCheckCause::Kind> nested;
    // Starts a second check on the same connection in the middle of a step, as a click could while
    // messages are processed. Each refusal is collected.
    MainWindow().processMessages = [&] {
        DBCheckCause c;
        if (!CheckDBUpdate(s->conn.get(), dbtSQLite, &c)) nested.push_back(c.kind);
    };
    LogCapture log;
    const DBCheckCause cause = upgrade(*s, log);
    // The hook refers to local variables, so it goes before the ASSERT below can end the test.
    MainWindow().processMessages = {};
    SetUpdateStageHook({});
    ASSERT_EQ(cause.kind, DBCheckCause::Usable);
    for (const char* line : {"Delete from bauteilbewegung where BauteilVariante_ID=0", "Delete from bauteiladr where BauteilVariante_ID=0 OR Bauteil_ID=0",
                             "Update bauteilkiste where Kiste_ID=0", "CheckIntegrity -> Fixed"})
        EXPECT_TRUE(log.has(QLatin1String(line))) << line;
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM bauteilbewegung ORDER BY ID")), (QStringList{"1", "2"}));
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM bauteiladr")), QStringList{"1"});
    // The row is still there and its box number is NULL, which rows shows as an empty text. A
    // deleted row would give an empty list instead.
    EXPECT_EQ(rows(*s, QStringLiteral("SELECT Kiste_ID FROM bauteilkiste WHERE BauteilVariante_ID=2")), QStringList{""});
    const QStringList indexes = s->column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index'"));
    EXPECT_FALSE(indexes.contains(QStringLiteral("Adr_Bezeichnung_IX")));
    for (const IndexDef& d : AllIndexes()) EXPECT_TRUE(indexes.contains(d.name())) << d.name().toStdString();
    EXPECT_EQ(PendingHelpContext, 4);
    // Makes sure that messages were processed at all, since the loop below would pass on an empty
    // list without checking anything.
    EXPECT_FALSE(nested.empty());
    for (DBCheckCause::Kind k : nested) EXPECT_EQ(k, DBCheckCause::Busy);
    ASSERT_FALSE(traces.isEmpty());
    EXPECT_TRUE(traces[0].endsWith(QStringLiteral("Update67"))) << traces[0].toStdString();
    EXPECT_TRUE(traces.last().endsWith(QStringLiteral("Update70"))) << traces.last().toStdString();
}

TEST_F(FullUpgrade, Step69RenewsPackageLibraryRefOnlyAtBuild21408AndRenewsTheExchangeTables) {
    struct Case {
        const char* version;
        QStringList libraryRef;  // after the upgrade
    };
    // Two neighbouring builds mark the border: at 21408 the package's old LibraryRef is emptied,
    // at 21407 "alt" survives. Everything else in the loop must come out the same for both.
    const Case cases[] = {{"V4.0.21408", {""}}, {"V4.0.21407", {"alt"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // One file per version, because the first pass leaves its database at the current version
        // with nothing to upgrade.
        auto s = ScratchDb::sqlite(dir.file(QLatin1String(c.version) + QStringLiteral(".sq3")));
        BuildUpgradeFixture(*s->conn, dbtSQLite, QLatin1String(c.version));
        // Confirms that the fixture lacks the column, so finding it afterwards is the work of the
        // upgrade.
        ASSERT_FALSE(tableColumns(*s, QStringLiteral("storeuser")).contains(QStringLiteral("handbuch")));
        ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, LibraryRef) VALUES (1, 'SOT23', 'alt')")));
        ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO storeuser (ID, ID_SERVER, UserName) VALUES (1, 1, 'alt')")));
        LogCapture log;
        ASSERT_EQ(upgrade(*s, log).kind, DBCheckCause::Usable);
        EXPECT_EQ(rows(*s, QStringLiteral("SELECT LibraryRef FROM gehause WHERE ID=1")), c.libraryRef);
        EXPECT_TRUE(tableColumns(*s, QStringLiteral("gehause")).contains(QStringLiteral("libraryref")));
        EXPECT_TRUE(tableColumns(*s, QStringLiteral("storeuser")).contains(QStringLiteral("handbuch")));
        // The row inserted above is gone in both cases: the table is made anew and its content is
        // not carried over.
        EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM storeuser")), QStringList{"0"});
    }
}

// Firebird databases exist only at the current version (older programs could not create
// them): the check reads the version and runs no step.
TEST_F(FullUpgrade, FirebirdAtTheCurrentVersionIsUsableWithoutAStep) {
    SCHEMA_SCRATCH_FIREBIRD(s, dir);
    createTables(*s, {QStringLiteral("param")});
    ASSERT_EQ(s->conn->ExecSQL(QStringLiteral("INSERT INTO param (ID, ParNr, ParName, ValText) VALUES (1, 1, 'DB-Version', 'V4.2.23A04')")), 1);
    // Set by hand, because this test calls CheckDBUpdate directly and not through upgrade.
    // TearDown puts the backtick back.
    QuoteChar = QStringLiteral("\"");
    RegisterUpgradeSteps();
    UpdateRunning = false;
    LogCapture log;
    DBCheckCause cause;
    EXPECT_TRUE(CheckDBUpdate(s->conn.get(), dbtFirebird, &cause)) << cause.kind;
    EXPECT_TRUE(log.has(QStringLiteral("Database Version: V4.2.23A04")));
    // Counts by the start of the line, so a step of any number would be noticed.
    EXPECT_EQ(log.countStartingWith(QStringLiteral("Do Update ")), 0);
    EXPECT_EQ(log.countStartingWith(QStringLiteral("New Database Version: ")), 0);
}

// No old Firebird database exists to upgrade: a new one already has what the upgrade's
// index pass would give it.
TEST_F(FullUpgrade, FirebirdNewDatabaseHasTheIndexesOfTheIndexPass) {
    SCHEMA_SCRATCH_FIREBIRD(s, dir);
    freshCreation(*s);
    // Taken before the index pass, so that the comparison shows whether the pass added or removed
    // any name.
    const QStringList created = indexNames(*s);
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    CreateAllIndex(*q, dbtFirebird);
    EXPECT_EQ(indexNames(*s).join(' ').toStdString(), created.join(' ').toStdString());
}

// MariaDB commits DDL at once, so a failed step keeps part of its work; running it again
// finishes it without moving any stock twice.
TEST_F(FullUpgrade, Step66FailingAfterTheStockMoveOnMariaDBResumesWithoutDoubleStock) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    BuildUpgradeFixture(*s->conn, s->type, QStringLiteral("V4.0.19C30"));
    InitTableList();
    RegisterUpgradeSteps();
    useQuotesOf(s->type);
    UpdateRunning = false;
    // Stage 9 of step 66 comes after the stock has been moved into bauteilkiste, the worst moment
    // to stop: repeating the move blindly would double it.
    SetUpdateStageHook([](int step, int stage) {
        if (step == 66 && stage == 9) throw Exception(QStringLiteral("Abbruch nach dem Umlagern"));
    });
    ScriptedDialogs dialogs;
    DBCheckCause cause;
    EXPECT_FALSE(CheckDBUpdate(s->conn.get(), s->type, &cause));
    SetUpdateStageHook({});
    EXPECT_EQ(cause, (DBCheckCause{DBCheckCause::StepFailed, 66, {}}));
    s->conn->Connect();
    // The version is still the old one although the box rows below already exist. That is the
    // half-done state in which the next check starts step 66 again.
    EXPECT_EQ(rows(*s, QStringLiteral("SELECT ValText FROM param WHERE ParNr=1")), QStringList{"V4.0.19C30"});
    EXPECT_EQ(rows(*s, QStringLiteral("SELECT COUNT(*) FROM bauteilkiste")), QStringList{"2"});
    LogCapture log;
    // No hook this time, and upgrade sets up the globals again. The expected rows are those of an
    // undisturbed run, with 100 and 50 pieces in one row each.
    ASSERT_EQ(upgrade(*s, log).kind, DBCheckCause::Usable);
    expectUpgradedRows(*s);
}

// --- Indexes of our own -----------------------------------------------------------------

namespace {

// Adds the engine name as a parameter to FullUpgrade, so its SetUp and TearDown also apply to each
// engine's run.
class ExtraIndexesOn : public FullUpgrade, public ::testing::WithParamInterface<const char*> {};

// Any name other than the first three is taken as Firebird, so a misspelt engine would not be
// noticed here.
int typeOf(const char* kind) {
    const QLatin1String k(kind);
    return k == QLatin1String("sqlite") ? dbtSQLite : k == QLatin1String("postgresql") ? dbtPostgreSQL
                                                  : k == QLatin1String("mariadb")      ? dbtMySQL
                                                                                        : dbtFirebird;
}

// Returns the names in the order of their definitions. Callers sort them before comparing with
// extrasIn.
QStringList extraNames(int type) {
    QStringList n;
    for (const ExtraIndexDef& d : ExtraIndexes(type)) n << d.name;
    return n;
}

// Filters indexNames, so the result is in lower case and already sorted.
QStringList extrasIn(ScratchDb& s) {
    QStringList n;
    for (const QString& x : indexNames(s))
        if (IsExtraIndexName(x)) n << x;
    return n;
}

}  // namespace

// A new database holds them; the version check of a database at the current version puts back
// one dropped by hand and leaves a complete set as it is.
TEST_P(ExtraIndexesOn, NewDatabaseHoldsThemAndTheCheckRepairsADroppedOne) {
    std::unique_ptr<ScratchDb> s;
    SCHEMA_SCRATCH_ENGINE(s, GetParam(), dir, "x.sq3");
    const int type = typeOf(GetParam());
    // Firebird quotes names with double quotes, as PostgreSQL does, so it borrows that type here.
    useQuotesOf(type == dbtFirebird ? dbtPostgreSQL : type);
    freshCreation(*s);
    QStringList expected = extraNames(type);
    expected.sort();
    EXPECT_EQ(extrasIn(*s), expected);
    // Skips after the comparison and not before it, so an engine without extra indexes is still
    // checked to have none.
    if (expected.isEmpty()) GTEST_SKIP() << "the foreign keys' own indexes serve MariaDB";

    // MariaDB keeps index names per table and needs the table in DROP INDEX. The other engines
    // find the index by its name alone.
    const QString drop = type == dbtMySQL ? QStringLiteral("DROP INDEX vx_projekt_id_id_version ON projekt")
                                          : QStringLiteral("DROP INDEX vx_projekt_id_id_version");
    s->conn->ExecSQL(drop);
    // Confirms that the index is really gone, so the full list after the check must come from the
    // repair.
    ASSERT_FALSE(extrasIn(*s).contains(QStringLiteral("vx_projekt_id_id_version")));
    LogCapture log;
    ASSERT_EQ(upgrade(*s, log).kind, DBCheckCause::Usable);
    EXPECT_EQ(extrasIn(*s), expected);
    // The repair must go through without a warning, which would begin with this text.
    EXPECT_EQ(log.countStartingWith(QStringLiteral("W: Index ")), 0);
    // a second check finds nothing to make
    EXPECT_EQ(CreateExtraIndexes(*s->conn, type), 0);
}

// The engine name becomes the end of the test name, so a failure shows at once where it happened.
INSTANTIATE_TEST_SUITE_P(Engines, ExtraIndexesOn, ::testing::Values("sqlite", "postgresql", "mariadb", "firebird"),
                         [](const auto& info) { return std::string(info.param); });

// An old file gains them with its upgrade, and the lists that need them read through them.
TEST_F(FullUpgrade, ExtraIndexesComeWithTheUpgradeAndServeTheirStatements) {
    auto s = ScratchDb::sqlite(dir.file(QStringLiteral("old.sq3")));
    BuildUpgradeFixture(*s->conn, dbtSQLite, QStringLiteral("V4.0.19C30"));
    // The old file must start without them, otherwise finding them later would prove nothing about
    // the upgrade.
    EXPECT_TRUE(extrasIn(*s).isEmpty());
    LogCapture log;
    ASSERT_EQ(upgrade(*s, log).kind, DBCheckCause::Usable);
    QStringList expected = extraNames(dbtSQLite);
    expected.sort();
    EXPECT_EQ(extrasIn(*s), expected);
    struct Case {
        const char* sql;
        const char* index;
    };
    // One case each for a plain column, an expression and a sort with a limit. SQLite uses an
    // index on an expression just when the statement contains the same expression, so
    // UPPER(Bezeichnung) has to be written as it is in the index.
    const Case cases[] = {
        {"SELECT ID FROM projekt WHERE ID_ID_Version=3", "vx_projekt_id_id_version"},
        {"SELECT ID FROM bauteil ORDER BY UPPER(Bezeichnung)", "vx_bauteil_upper_bezeichnung"},
        {"SELECT AendDatum FROM bauteil\nORDER BY AendDatum DESC LIMIT 1", "vx_bauteil_aenddatum"},
    };
    for (const Case& c : cases) {
        QSqlQuery q(s->conn->Handle());
        // Asks for the plan without running the statement. Field 3 of each plan row is the
        // readable text that names the index used.
        ASSERT_TRUE(q.exec(QStringLiteral("EXPLAIN QUERY PLAN ") + QLatin1String(c.sql))) << c.sql;
        QStringList plan;
        while (q.next()) plan << q.value(3).toString();
        // Checks for the index name alone, not the whole wording of the plan, which differs
        // between SQLite releases.
        EXPECT_TRUE(plan.join(' ').contains(QLatin1String(c.index))) << c.sql << ": " << plan.join('|').toStdString();
    }
}
