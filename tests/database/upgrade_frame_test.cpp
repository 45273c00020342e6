/*
 * Tests the upgrade from its single parts up to complete runs of the last steps. The fixture makes
 * an SQLite file whose param row with ParNr 1 holds the database version in ValText and the
 * upgrade log in ValMemo. UpdateStepFrame wraps one step in a transaction and writes both fields
 * at its end, while CheckDBUpdate reads the version and runs the registered steps from there.
 * Results are read back from that row, from the table columns and from the "_UP" copies beside the
 * file. Registered steps and UpdateRunning are global, so each test that uses them sets them up
 * and clears the steps again.
 */
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "database/upgrade.h"
#include "database/version.h"
#include "foundation/uErrMessages.h"
#include "schema_testdb.h"
#include "upgrade_testutil.h"

using namespace vorak;
using namespace vorak::test;

namespace {

class UpgradeFrame : public ::testing::Test {
protected:
    void SetUp() override {
        // A real file is needed, not an in-memory database, because the safety copies are made
        // beside it.
        file = dir.file(QStringLiteral("f.sq3"));
        s = ScratchDb::sqlite(file);
        // Just param exists at first. Tests that run real steps add the old tables those steps
        // work on.
        createTables(*s, {QStringLiteral("param")});
        ASSERT_TRUE(s->exec(QStringLiteral(
            "INSERT INTO param (ParNr, ParName, ValText, ValMemo) VALUES (1, 'DB-Version', 'V4.0.19C30', 'alt')")));
    }
    // Runs a new query on the fixture's own connection each time, so it sees the row as it stands
    // now. The column name is pasted into the statement and must be a plain identifier.
    QString read(const char* column) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(s->conn.get()));
        q->SQL().SetText(QStringLiteral("SELECT %1 FROM param WHERE ParNr=1").arg(QLatin1String(column)));
        q->Open();
        const QString v = q->Fields(0)->AsString();
        q->Close();
        return v;
    }
    // Declared before s so that it is destroyed after it: the connection closes before the
    // directory with the file is removed.
    test::TempDir dir;
    QString file;
    std::unique_ptr<ScratchDb> s;
};

}  // namespace

TEST(UpgradeProgress, MaximaOfTheLongSteps) {
    // The 2 for step 68 comes back as the last part of the progress start text in the frame test
    // below. A 0 is the answer for a step without stages to count, and for 65 as well.
    const std::pair<int, int> cases[] = {{66, 16}, {67, 5}, {68, 2}, {69, 2}, {70, 2}, {71, 0}, {74, 0}, {65, 0}};
    for (const auto& [step, max] : cases) EXPECT_EQ(UpdateProgressMaximum(step), max) << step;
}

TEST_F(UpgradeFrame, CopyIsMadeOnceAndNeverForStep67) {
    struct Case {
        int step;
        bool copied;
    };
    const Case cases[] = {{66, true}, {67, false}, {74, true}};
    for (const Case& c : cases) {
        const QString copy = file + "_UP" + QString::number(c.step);
        // A non-empty result means a copy was made now. It is compared together with the file on
        // disk, so step 67 must both report nothing and leave nothing behind.
        EXPECT_EQ(!CopyBeforeUpdateStep(*s->conn, dbtSQLite, c.step).isEmpty(), c.copied) << c.step;
        EXPECT_EQ(QFile::exists(copy), c.copied) << c.step;
    }
    // A copy already there keeps its content.
    const QString existing = file + "_UP70";
    {
        // The inner block closes the file, and so writes out its content, before the copy function
        // looks at it.
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("frueher");
    }
    // An empty result here means that nothing new was copied. The content check below shows that
    // the earlier file was not overwritten.
    EXPECT_TRUE(CopyBeforeUpdateStep(*s->conn, dbtSQLite, 70).isEmpty());
    EXPECT_EQ(readFileBytes(existing), QByteArray("frueher"));
    // Servers keep no copy.
    EXPECT_TRUE(CopyBeforeUpdateStep(*s->conn, dbtPostgreSQL, 71).isEmpty());
    // The connection still belongs to the SQLite file, so it is the type argument alone that
    // suppresses the copy.
    EXPECT_FALSE(QFile::exists(file + "_UP71"));
}

TEST_F(UpgradeFrame, EndWritesVersionFinishLineAndUpgradeLog) {
    // Both recorders exist before the frame so that they catch what it reports from its
    // construction on.
    LogCapture log;
    RecordingProgress progress;
    {
        // The inner block destroys the frame before the results are checked. The single finish
        // counted below therefore covers End and the destructor together.
        UpdateStepFrame frame(*s->conn, dbtSQLite, 68);
        // Constructing the frame opens the transaction and End closes it. Work done between the
        // two belongs to the step.
        EXPECT_TRUE(s->conn->InTransaction());
        frame.Log(QStringLiteral("W: etwas"), 0xA0FFFF);
        // One advance out of a maximum of two: End must finish the window even when not all stages
        // were reported.
        frame.Advance();
        frame.End();
        EXPECT_FALSE(s->conn->InTransaction());
    }
    EXPECT_TRUE(log.has(QStringLiteral("Do Update 68 from Database.")));
    EXPECT_TRUE(log.has(QStringLiteral("Update 68 finish.")));
    // End replaces V4.0.19C30 with the version that step 68 leads to.
    EXPECT_EQ(read("ValText"), StepTargetVersion(68));
    const QString memo = read("ValMemo");
    // The log is appended, so the earlier text stays in front and the lines of this step follow
    // it.
    EXPECT_TRUE(memo.startsWith(QStringLiteral("alt")));
    EXPECT_TRUE(memo.contains(QStringLiteral("W: etwas")));
    EXPECT_TRUE(memo.contains(QStringLiteral("Update 68 finish.")));
    ASSERT_EQ(progress.starts.size(), 1);
    // The recorder joins caption, text and maximum with "|", so the final 2 is the step's progress
    // maximum.
    EXPECT_EQ(progress.starts[0],
              QStringLiteral("Mache Update 68|\nVorak - Datenbankupdate 68\nMache Update der Datenbank, bitte warten.|2"));
    EXPECT_EQ(progress.advanced, 1);
    EXPECT_EQ(progress.finished, 1);
    EXPECT_TRUE(QFile::exists(file + "_UP68"));
}

TEST_F(UpgradeFrame, StepWithoutProgressWindowAndAbandonedStepRollsBack) {
    RecordingProgress progress;
    {
        UpdateStepFrame frame(*s->conn, dbtSQLite, 72);
        // Written inside the frame's open transaction, so the rollback has to take it back. An
        // implausible version makes it obvious if it survives.
        SetDBVersion(*s->conn, QStringLiteral("V9.9.99999"));
        // Left without End: the caller rolls the step back.
        s->conn->Rollback();
    }
    EXPECT_TRUE(progress.starts.isEmpty());
    // The old version and the untouched memo show that destroying a frame without End writes
    // neither field.
    EXPECT_EQ(read("ValText"), QStringLiteral("V4.0.19C30"));
    EXPECT_EQ(read("ValMemo"), QStringLiteral("alt"));
}

// --- The last steps on an SQLite file at V4.2.23501 ---------------------------------------

namespace {

QStringList columnsOf(ScratchDb& s, const QString& table) {
    QStringList names;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(s.conn.get()));
    q->SQL().SetText(QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
    q->Open();
    while (!q->Eof()) {
        names << q->Fields(0)->AsString();
        q->Next();
    }
    q->Close();
    return names;
}

}  // namespace

TEST_F(UpgradeFrame, Steps72To74AddTheirColumnsKeepDataAndReachTheCurrentVersion) {
    // Reduced tables with a few columns each are enough, because the steps add columns to what
    // they find. The version set last makes the check begin at step 72, and the two inserted rows
    // show whether data survives.
    const char* oldTables[] = {
        "CREATE TABLE adr (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(80))",
        "CREATE TABLE gehause (ID INTEGER PRIMARY KEY, Typ VARCHAR(50), SMD INTEGER)",
        "CREATE TABLE projekt (ID INTEGER PRIMARY KEY, Termin DATE)",
        "CREATE TABLE projekteinzel (ID INTEGER PRIMARY KEY, BauteilVariante_ID INTEGER)",
        "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Lieferant')",
        "INSERT INTO gehause (ID, Typ, SMD) VALUES (1, 'SOT23', 1)",
        "UPDATE param SET ValText='V4.2.23501'",
    };
    for (const char* sql : oldTables) ASSERT_TRUE(s->exec(QLatin1String(sql))) << sql;
    RegisterUpgradeSteps();
    // Global, and a check that finds it set is refused as busy, so a value left by another test
    // must not leak in.
    UpdateRunning = false;
    LogCapture log;
    DBCheckCause cause;
    const bool ok = CheckDBUpdate(s->conn.get(), dbtSQLite, &cause);
    // The steps are cleared before the assertion, because a failing ASSERT leaves the test at once
    // and would keep them registered.
    for (int n = 72; n <= 74; ++n) SetUpdateStep(n, {});
    ASSERT_TRUE(ok) << cause.kind;
    EXPECT_TRUE(log.has(QStringLiteral("New Database Version: V4.2.23A04")));
    struct Expect {
        const char* table;
        QStringList columns;
    };
    const Expect expects[] = {
        {"adr", {"ID", "Bezeichnung", "Status"}},
        {"gehause", {"ID", "Typ", "SMD", "Status", "TecData", "VersatzX", "VersatzY", "VersatzZ", "VersatzRZ"}},
        {"projekt", {"ID", "Termin", "Status"}},
        {"projekteinzel", {"ID", "BauteilVariante_ID", "Kiste_ID"}},
    };
    for (const Expect& e : expects) {
        QStringList got = columnsOf(*s, QLatin1String(e.table));
        // Compared as sets, so the place of an added column does not matter here.
        EXPECT_EQ(QSet<QString>(got.begin(), got.end()), QSet<QString>(e.columns.begin(), e.columns.end())) << e.table;
    }
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(s->conn.get()));
    q->SQL().SetText(QStringLiteral("SELECT Bezeichnung, Status FROM adr WHERE ID=1"));
    q->Open();
    EXPECT_EQ(q->Fields(0)->AsString(), QStringLiteral("Lieferant"));
    // The row existed before the column did, so 0 shows what the step gives to old rows.
    EXPECT_EQ(q->Fields(1)->AsInteger(), 0);
    q->Close();
    // Each step makes its own copy, named after its number.
    for (int n = 72; n <= 74; ++n) EXPECT_TRUE(QFile::exists(file + "_UP" + QString::number(n))) << n;
    // One memo holds the lines of all steps, from the start of the first to the finish of the
    // last.
    const QString memo = read("ValMemo");
    EXPECT_TRUE(memo.contains(QStringLiteral("Do Update 72 from Database.")));
    EXPECT_TRUE(memo.contains(QStringLiteral("Update 74 finish.")));
}

// --- From V4.1.21B16: steps 70 to 74, a failure midway in 70 and the resumed run ---------

TEST_F(UpgradeFrame, Step70FailingMidwayRollsBackAndALaterCheckResumes) {
    // The tables that steps 70 to 74 change, each with just a few columns, except for the one left
    // out on purpose. The rows in bauteilkiste, kiste and projekt are there to receive default
    // values later.
    const char* oldTables[] = {
        "CREATE TABLE adr (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(80), IBAN VARCHAR(40), ZType VARCHAR(50))",
        "CREATE TABLE bauteilvariante (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(80), Barcode VARCHAR(40), LibraryRef VARCHAR(70))",
        "CREATE TABLE bauteilkiste (ID INTEGER PRIMARY KEY, Status INTEGER)",
        "CREATE TABLE bauteiladr (ID INTEGER PRIMARY KEY, Bemerkung VARCHAR(250))",
        "CREATE TABLE tree_typ (ID INTEGER PRIMARY KEY, Bemerkung VARCHAR(250))",
        "CREATE TABLE projekt (ID INTEGER PRIMARY KEY, Kiste_ID INTEGER, Termin DATE, Variante VARCHAR(50))",
        "CREATE TABLE kiste (ID INTEGER PRIMARY KEY, Nummer VARCHAR(20))",
        "CREATE TABLE kosten (ID INTEGER PRIMARY KEY, DAbnahme DATE)",
        "CREATE TABLE kostenpos (ID INTEGER PRIMARY KEY, DLief DATE)",
        "CREATE TABLE foto (ID INTEGER PRIMARY KEY, PosY0 INTEGER)",
        "CREATE TABLE historie (ID INTEGER PRIMARY KEY, ProjektPos_ID INTEGER)",
        "CREATE TABLE gehause (ID INTEGER PRIMARY KEY, Typ VARCHAR(50), SMD INTEGER)",
        "CREATE TABLE projekteinzel (ID INTEGER PRIMARY KEY, BauteilVariante_ID INTEGER)",
        "INSERT INTO bauteilkiste (ID, Status) VALUES (1, 0)",
        "INSERT INTO kiste (ID, Nummer) VALUES (1, 'K1')",
        "INSERT INTO projekt (ID, Kiste_ID) VALUES (1, 1)",
        "UPDATE param SET ValText='V4.1.21B16'",
    };
    for (const char* sql : oldTables) ASSERT_TRUE(s->exec(QLatin1String(sql))) << sql;
    // "wissen" is missing: step 70 fails at its last column, after sixteen were added.
    RegisterUpgradeSteps();
    UpdateRunning = false;
    DBCheckCause cause;
    {
        // Each run has its own capture, so the messages of the failed run cannot satisfy the
        // checks on the second.
        LogCapture log;
        EXPECT_FALSE(CheckDBUpdate(s->conn.get(), dbtSQLite, &cause));
        EXPECT_TRUE(log.has(QStringLiteral("Error: Database-Update Nr. 70 error! Make the update manually.")));
    }
    // The cause carries the number of the failed step, and its last member stays empty.
    EXPECT_EQ(cause, (DBCheckCause{DBCheckCause::StepFailed, 70, {}}));
    EXPECT_FALSE(UpdateRunning);
    // A failed check leaves the connection closed, so it is opened again before anything is read.
    s->conn->Connect();
    EXPECT_FALSE(s->conn->InTransaction());
    EXPECT_EQ(read("ValText"), QStringLiteral("V4.1.21B16"));
    // The error line is in the memo although the step was rolled back, so the log must reach the
    // row outside the step's transaction.
    EXPECT_TRUE(read("ValMemo").contains(QStringLiteral("Error: Database-Update Nr. 70 error! Make the update manually.")));
    // EPreis and Status were added before the failure. SQLite rolls back table changes with the
    // transaction, so they must be gone as well.
    EXPECT_FALSE(columnsOf(*s, QStringLiteral("adr")).contains(QStringLiteral("EPreis")));
    EXPECT_FALSE(columnsOf(*s, QStringLiteral("kiste")).contains(QStringLiteral("Status")));
    // Another connection writes at once: no transaction was left open.
    {
        // Box 2 does more than test for locks. It is stored before kiste has a Status column, and
        // the resumed step must fill that column for it.
        auto other = ScratchDb::sqlite(file);
        EXPECT_TRUE(other->exec(QStringLiteral("INSERT INTO kiste (ID, Nummer) VALUES (2, 'K2')")));
    }

    // Supplies what step 70 lacked, so the same step can now run to its end.
    ASSERT_TRUE(s->exec(QStringLiteral("CREATE TABLE wissen (ID INTEGER PRIMARY KEY, Handbuch VARCHAR(250))")));
    {
        LogCapture log;
        const bool ok = CheckDBUpdate(s->conn.get(), dbtSQLite, &cause);
        EXPECT_TRUE(ok) << cause.kind;
        EXPECT_TRUE(log.has(QStringLiteral("Do Update 70 from Database.")));
        EXPECT_TRUE(log.has(QStringLiteral("New Database Version: V4.2.23A04")));
    }
    for (int n = 70; n <= 74; ++n) SetUpdateStep(n, {});
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(s->conn.get()));
    // Three single-value subqueries in one row. A missing source row would give NULL, which the
    // loop below catches.
    q->SQL().SetText(QStringLiteral("SELECT (SELECT Status FROM kiste WHERE ID=2), (SELECT Einzel FROM bauteilkiste WHERE ID=1), "
                                    "(SELECT BKisteStatus FROM projekt WHERE ID=1)"));
    q->Open();
    for (int i = 0; i < 3; ++i) {
        // NULL is checked separately, so that the 0 has to be a stored value and not a NULL read
        // as a number.
        EXPECT_FALSE(q->Fields(i)->IsNull()) << i;
        EXPECT_EQ(q->Fields(i)->AsInteger(), 0) << i;
    }
    q->Close();
    EXPECT_TRUE(columnsOf(*s, QStringLiteral("historie")).contains(QStringLiteral("Projekteinzel_ID")));
    EXPECT_TRUE(columnsOf(*s, QStringLiteral("bauteilvariante")).contains(QStringLiteral("Status")));
}

// --- Steps 72 to 74 on the test servers ---------------------------------------------------

namespace {

// Expects a scratch database that holds an empty param table, with QuoteChar already fitting the
// server. The version row is therefore inserted here, not updated as in the SQLite tests. A failed
// ASSERT leaves just this function, so the caller still gets to its own clean-up.
void runLastStepsOnServer(ScratchDb& s) {
    const char* oldTables[] = {
        "CREATE TABLE adr (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(80))",
        "CREATE TABLE gehause (ID INTEGER PRIMARY KEY, Typ VARCHAR(50), SMD INTEGER)",
        "CREATE TABLE projekt (ID INTEGER PRIMARY KEY, Termin DATE)",
        "CREATE TABLE projekteinzel (ID INTEGER PRIMARY KEY, BauteilVariante_ID INTEGER)",
        "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Lieferant')",
        "INSERT INTO param (ParNr, ParName, ValText) VALUES (1, 'DB-Version', 'V4.2.23501')",
    };
    for (const char* sql : oldTables) ASSERT_TRUE(s.exec(QLatin1String(sql))) << sql;
    RegisterUpgradeSteps();
    UpdateRunning = false;
    LogCapture log;
    DBCheckCause cause;
    const bool ok = CheckDBUpdate(s.conn.get(), s.type, &cause);
    for (int n = 70; n <= 74; ++n) SetUpdateStep(n, {});
    // The cause names little more than the step, so the captured log is added to the failure
    // output to show the server's message.
    if (!ok)
        for (const auto& l : log.lines) ADD_FAILURE() << l.text.toStdString();
    ASSERT_TRUE(ok) << cause.kind;
    EXPECT_TRUE(log.has(QStringLiteral("New Database Version: V4.2.23A04")));
    // The check may have closed the connection, and the queries below need it open.
    if (!s.conn->Connected()) s.conn->Connect();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(s.conn.get()));
    q->SQL().SetText(QStringLiteral("SELECT Status FROM adr WHERE ID=1"));
    q->Open();
    EXPECT_EQ(q->Fields(0)->AsInteger(), 0);
    q->Close();
    // The table is empty, so the test is that the server accepts the new column names and returns
    // three fields.
    q->SQL().SetText(QStringLiteral("SELECT VersatzRZ, TecData, Status FROM gehause"));
    q->Open();
    EXPECT_EQ(q->FieldCount(), 3);
    q->Close();
    // No value is compared: selecting the column is the check, since a server rejects an unknown
    // column name.
    q->SQL().SetText(QStringLiteral("SELECT Kiste_ID FROM projekteinzel"));
    q->Open();
    q->Close();
}

}  // namespace

TEST(UpgradeOnServer, LastStepsOnPostgreSQL) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    createTables(*s, {QStringLiteral("param")});
    // QuoteChar is global. The old value is put back so that later tests do not build their
    // statements with the PostgreSQL quote.
    const QString savedQuote = QuoteChar;
    QuoteChar = QStringLiteral("\"");  // the quote a PostgreSQL configuration carries
    runLastStepsOnServer(*s);
    QuoteChar = savedQuote;
}

TEST(UpgradeOnServer, LastStepsOnMariaDB) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    createTables(*s, {QStringLiteral("param")});
    runLastStepsOnServer(*s);
}
