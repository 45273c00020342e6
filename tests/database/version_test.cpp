// Schema version: parsing, the steps a version needs, the check's causes with their log
// lines, the refusal lines and the upgrade log.
#include <gtest/gtest.h>

#include "database/dbtypes.h"
#include "database/version.h"
#include "foundation/dialogs.h"
#include "schema_testdb.h"
#include "upgrade_testutil.h"

using namespace vorak;
using namespace vorak::test;

TEST(DBVersionText, ParsesOptionalVAndHexBuild) {
    struct Case {
        const char* text;
        int major, minor, build;  // -1: malformed
    };
    const Case cases[] = {{"V4.2.23A04", 4, 2, 0x23A04}, {"v4.2.23a04", 4, 2, 0x23A04}, {"4.0.19C30", 4, 0, 0x19C30},
                          {"V4.9.FFFFF", 4, 9, 0xFFFFF}, {"V3.1.1", 3, 1, 1},            {"V4.2", -1, 0, 0},
                          {"V4", -1, 0, 0},              {"Vx.2.1", -1, 0, 0},            {"V4.2.ZZ", -1, 0, 0},
                          {"", -1, 0, 0}};
    for (const Case& c : cases) {
        const auto v = ParseDBVersion(QLatin1String(c.text));
        if (c.major < 0) {
            EXPECT_FALSE(v.has_value()) << c.text;
            continue;
        }
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->major, c.major) << c.text;
        EXPECT_EQ(v->minor, c.minor) << c.text;
        EXPECT_EQ(v->build, c.build) << c.text;
    }
}

TEST(DBVersionText, StepsByThreshold) {
    struct Case {
        const char* text;
        std::vector<int> steps;
    };
    const Case cases[] = {
        {"V4.2.23A04", {}},
        {"V4.0.19C30", {66, 67, 68, 69, 70, 71, 72, 73, 74}},
        {"V4.0.19C31", {67, 68, 69, 70, 71, 72, 73, 74}},
        {"V4.1.21B16", {70, 71, 72, 73, 74}},
        {"V4.1.22000", {71, 72, 73, 74}},
        {"V3.1.10000", {66, 67, 68, 69, 70, 71, 72, 73, 74}},
        {"V4.9.FFFFF", {}},
        {"V4.3.00001", {}},
        {"V4.2.23816", {74}},
    };
    for (const Case& c : cases) EXPECT_EQ(StepsForVersion(*ParseDBVersion(QLatin1String(c.text))), c.steps) << c.text;
    EXPECT_EQ(StepTargetVersion(66), QStringLiteral("V4.0.19C31"));
    EXPECT_EQ(StepTargetVersion(74), QStringLiteral("V4.2.23A04"));
}

TEST(DBVersionText, RefusalLinesPerCause) {
    struct Case {
        DBCheckCause cause;
        QStringList lines;
    };
    const Case cases[] = {
        {{DBCheckCause::NewerThanProgram, 0, {}},
         {"E: Database is newer as this Vorak program. Cannot open the database!", "E: Please update Vorak to a newer version."}},
        {{DBCheckCause::TooOld, 0, {}}, {"E: Database is too old for this Vorak program. Cannot open the database!"}},
        {{DBCheckCause::Unreadable, 0, {}}, {"E: Cannot read the database version. Cannot open the database!"}},
        {{DBCheckCause::Malformed, 0, "V4.2"}, {"E: Database version is not readable: V4.2"}},
        {{DBCheckCause::NewerThanMain, 0, {}}, {"E: Database is newer than the main database. Cannot open it!"}},
        {{DBCheckCause::Busy, 0, {}}, {"E: Database check is already running."}},
        {{DBCheckCause::StepFailed, 70, {}}, {"E: Database-Update Nr. 70 failed. Cannot open the database!"}},
    };
    const QString dashes(31, QLatin1Char('-'));
    for (const Case& c : cases) {
        const QStringList expected = QStringList{QString(), dashes} + c.lines + QStringList{dashes, QString()};
        EXPECT_EQ(DBCheckRefusalLines(c.cause), expected) << c.cause.kind;
    }
    EXPECT_TRUE(DBCheckRefusalLines({DBCheckCause::Usable, 0, {}}).isEmpty());
}

TEST(DBVersionText, UpgradeLogIsDatedAndKeptBelowTheLimit) {
    const QDate day(2026, 3, 14);
    EXPECT_EQ(AppendUpgradeLog({}, {"10:30:00 Do Update 66 from Database."}, day), QStringLiteral("26.03.14 10:30:00 Do Update 66 from Database."));
    QStringList old;
    for (int i = 0; i < 1200; ++i) old << QStringLiteral("26.01.01 line %1 ").arg(i, 4, 10, QLatin1Char('0')) + QString(30, QLatin1Char('x'));
    const QString memo = old.join(QLatin1Char('\n'));
    ASSERT_GT(memo.size(), 55000);
    const QString out = AppendUpgradeLog(memo, QStringList(200, QStringLiteral("new line")), day);
    EXPECT_LE(out.size(), 60000);
    EXPECT_TRUE(out.endsWith(QStringLiteral("26.03.14 new line")));
    EXPECT_FALSE(out.startsWith(QStringLiteral("26.01.01 line 0000")));
    EXPECT_TRUE(out.split(QLatin1Char('\n')).first().startsWith(QStringLiteral("26.01.01 line ")));
}

// --- The check on SQLite ----------------------------------------------------------------

namespace {

class VersionCheck : public ::testing::Test {
protected:
    void SetUp() override {
        s = ScratchDb::sqlite(dir.file(QStringLiteral("v.sq3")));
        createTables(*s, {QStringLiteral("param")});
        for (int n = 66; n <= 74; ++n)
            SetUpdateStep(n, [this, n](TZConnection& c, int) {
                ran.push_back(n);
                if (n == failAt) throw Exception(QStringLiteral("kaputt"));
                c.ExecSQL(QStringLiteral("UPDATE param SET ValText = :v WHERE ParNr = 1"), {{QStringLiteral("v"), StepTargetVersion(n)}});
            });
        UpdateRunning = false;
    }
    void TearDown() override {
        for (int n = 66; n <= 74; ++n) SetUpdateStep(n, {});
        UpdateRunning = false;
    }
    void setVersion(const char* v) {
        ASSERT_TRUE(s->exec(QStringLiteral("DELETE FROM param")));
        if (v) {
            ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText) VALUES (1, 'DB-Version', '%1')").arg(QLatin1String(v))));
        }
    }
    test::TempDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<ScratchDb> s;
    std::vector<int> ran;
    int failAt = 0;
};

}  // namespace

TEST_F(VersionCheck, CausesStepsAndLogLines) {
    struct Case {
        const char* version;  // nullptr: no row
        DBCheckCause::Kind kind;
        std::vector<int> steps;
        bool newVersionLine;
        bool connectedAfter;
    };
    const Case cases[] = {
        {"V4.2.23A04", DBCheckCause::Usable, {}, false, true},
        {"v4.2.23a04", DBCheckCause::Usable, {}, false, true},
        {"V4.0.19C30", DBCheckCause::Usable, {66, 67, 68, 69, 70, 71, 72, 73, 74}, true, true},
        {"V4.1.21B16", DBCheckCause::Usable, {70, 71, 72, 73, 74}, true, true},
        {"V4.1.22000", DBCheckCause::Usable, {71, 72, 73, 74}, true, true},
        {"V3.1.10000", DBCheckCause::Usable, {66, 67, 68, 69, 70, 71, 72, 73, 74}, true, true},
        {"V4.9.FFFFF", DBCheckCause::Usable, {}, false, true},
        {"V3.0.10000", DBCheckCause::TooOld, {}, false, false},
        {"V5.0.00001", DBCheckCause::NewerThanProgram, {}, false, false},
        {"V4.2", DBCheckCause::Malformed, {}, false, true},
        {nullptr, DBCheckCause::Unreadable, {}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version ? c.version : "<none>");
        if (!s->conn->Connected()) s->conn->Connect();
        setVersion(c.version);
        ran.clear();
        LogCapture log;
        DBCheckCause cause;
        const bool ok = CheckDBUpdate(s->conn.get(), dbtSQLite, &cause);
        EXPECT_EQ(ok, c.kind == DBCheckCause::Usable);
        EXPECT_EQ(cause.kind, c.kind);
        EXPECT_EQ(ran, c.steps);
        EXPECT_FALSE(UpdateRunning);
        EXPECT_EQ(s->conn->Connected(), c.connectedAfter);
        if (c.version) {
            EXPECT_TRUE(log.has(QStringLiteral("Database Version: ") + QString::fromLatin1(c.version).toUpper()));
        }
        EXPECT_EQ(log.has(QStringLiteral("New Database Version: V4.2.23A04")), c.newVersionLine);
        EXPECT_EQ(log.countStartingWith(QStringLiteral("New Database Version: ")), c.newVersionLine ? 1 : 0);
        if (c.kind == DBCheckCause::TooOld) {
            for (const QString& l : TooOldLines()) {
                const CapturedLine* got = log.find(l);
                ASSERT_NE(got, nullptr) << l.toStdString();
                EXPECT_EQ(got->colour, int(clLogError));
            }
        }
        if (c.kind == DBCheckCause::Unreadable) {
            EXPECT_TRUE(log.has(QStringLiteral("Error: Cannot read databse version! Abort Update-Feature")));
        }
        if (c.kind == DBCheckCause::Malformed) {
            EXPECT_EQ(log.lines.size(), 1u);
        }
    }
}

TEST_F(VersionCheck, ACheckWhileOneRunsIsBusy) {
    setVersion("V4.2.23A04");
    UpdateRunning = true;
    DBCheckCause cause;
    EXPECT_FALSE(CheckDBUpdate(s->conn.get(), dbtSQLite, &cause));
    EXPECT_EQ(cause.kind, DBCheckCause::Busy);
    EXPECT_TRUE(UpdateRunning);
}

TEST_F(VersionCheck, AFailingStepStopsAtTheLastGoodVersionAndResumesLater) {
    setVersion("V4.0.21212");
    failAt = 70;
    LogCapture log;
    DBCheckCause cause;
    EXPECT_FALSE(CheckDBUpdate(s->conn.get(), dbtSQLite, &cause));
    EXPECT_EQ(cause, (DBCheckCause{DBCheckCause::StepFailed, 70, {}}));
    EXPECT_EQ(ran, (std::vector<int>{69, 70}));
    EXPECT_FALSE(UpdateRunning);
    EXPECT_FALSE(s->conn->Connected());
    EXPECT_EQ(dialogs.messages, QStringList{"Update Datenbank|Datenbank-Update Nr. 70 fehlgeschlagen! Führen Sie den Update manuell aus."});
    EXPECT_TRUE(log.has(QStringLiteral("Error: Database-Update Nr. 70 error! Make the update manually.")));
    s->conn->Connect();
    EXPECT_EQ(s->column(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1")), QStringList{"V4.0.21501"});
    failAt = 0;
    ran.clear();
    EXPECT_TRUE(CheckDBUpdate(s->conn.get(), dbtSQLite, &cause));
    EXPECT_EQ(ran, (std::vector<int>{70, 71, 72, 73, 74}));
}

TEST_F(VersionCheck, SecondaryFileNewerThanTheMainDatabaseIsRefused) {
    TZConnection& main = DB();
    const QString oldProtocol = main.Protocol(), oldDb = main.Database();
    auto mainFile = ScratchDb::sqlite(dir.file(QStringLiteral("main.sq3")));
    createTables(*mainFile, {QStringLiteral("param")});
    ASSERT_TRUE(mainFile->exec(QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (1, 'V4.1.21B17')")));
    main.SetProtocol(QStringLiteral("sqlite-3"));
    main.SetDatabase(dir.file(QStringLiteral("main.sq3")));
    main.Connect();
    setVersion("V4.2.23A04");
    DBCheckCause cause;
    EXPECT_FALSE(CheckDBUpdate(s->conn.get(), dbtSQLite, &cause));
    EXPECT_EQ(cause.kind, DBCheckCause::NewerThanMain);
    main.Disconnect();
    main.SetProtocol(oldProtocol);
    main.SetDatabase(oldDb);
}
