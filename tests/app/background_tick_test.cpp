/*
 * Drives the background state machine tick by tick with a host that records what it is told, and
 * compares the log lines, timer settings and flags left behind. In the normal case a single tick
 * connects, tests the database, opens the data sets and runs the reminders. The fixture supplies a
 * SQLite file holding just a param table. Tests of other outcomes build their own host and
 * machine, on that file or on a server address. Log lines reach the tests by two ways: the global
 * log hook and the host's LogMsg.
 */
#include <deque>
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>

#include "app/background.h"
#include "app/background_tick.h"
#include "database/connection.h"
#include "testdb.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Holds real database connections but replaces everything visible by recorded values. The flags
// complete, hadSort and exportFails and the check callback are set before a tick to steer its
// course.
class FakeBackgroundHost : public TBackgroundHost {
public:
    FakeBackgroundHost() : db_("bg_db"), exp_("bg_exp") {}
    void TimerSetEnabled(bool on) override { timerOn = on; }
    void TimerSetInterval(int ms) override { interval = ms; }
    // Both lists grow together, so the index of a line also finds its colour.
    void LogMsg(const QString& msg, TColor color) override { lines << msg; colors << color; }
    TZConnection& DB() override { return db_; }
    TZConnection& DBExp() override { return exp_; }
    bool CreationComplete() const override { return complete; }
    void ShowLog(bool disable) override { disabled = disable; logShown = true; }
    void AppendStartupError(const QString& l) override { startupErrors << l; }
    bool CheckDBUpdate(TZConnection& db, int type, DBCheckCause* cause) override {
        // Without a callback the database counts as usable.
        if (check) return check(db, cause);
        (void)type;
        return true;
    }
    QStringList DBCheckRefusalLines(const DBCheckCause& cause) override {
        // The one telling line is entry 2 of the five; the refusal test expects just this entry
        // among the start-up errors.
        return {"", "-------------------------------", QStringLiteral("E: refused %1 %2").arg(int(cause.kind)).arg(cause.step),
                "-------------------------------", ""};
    }
    void SetCaption(const QString& c, const QString& t) override { caption = c; title = t; }
    void SetISO9001Konform(int v) override { iso << v; }
    void OpenDataset(const QString& n) override { datasets << n; }
    // The answer tells whether a sort order was dropped, which decides how soon a failed connect
    // is tried again.
    bool ClearQuerySorts() override { return hadSort; }
    void RunReminders() override { ++reminders; }
    void RunVersionCheck() override { ++versionChecks; }
    void Export() override {
        ++exports;
        // Simulates a failing export, which the machine has to turn into a failed backup instead
        // of letting it escape the tick.
        if (exportFails) throw Exception("disk full");
    }
    void CloseWindow() override { closed = true; }
    void SwitchReadOnly() override { readOnly = true; }

    QStringList lines;
    QList<TColor> colors;
    QStringList startupErrors, datasets;
    QList<int> iso;
    QString caption, title;
    bool timerOn = false, complete = true, disabled = false, logShown = false, hadSort = false, exportFails = false;
    bool closed = false, readOnly = false;
    int interval = 0, reminders = 0, versionChecks = 0, exports = 0;
    std::function<bool(TZConnection&, DBCheckCause*)> check;

private:
    TZConnection db_, exp_;
};

class BackgroundTick : public ::testing::Test {
protected:
    void SetUp() override {
        // The hook refers to the fixture object, so TearDown must remove it before the object is
        // gone.
        SetLogHook([this](const QString& m, int, TColor) { hooked << m; });
        file = dir.file("Vorak.sq3");
        {
            // The inner block ends the lives of d and q, so that no handle is left when
            // removeDatabase runs.
            QSqlDatabase d = QSqlDatabase::addDatabase("QSQLITE", "bg_setup");
            d.setDatabaseName(file);
            ASSERT_TRUE(d.open());
            QSqlQuery q(d);
            ASSERT_TRUE(q.exec("CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ParName TEXT, ValText TEXT, "
                               "ValInt INTEGER, ValMemo TEXT, ValFloat REAL, AendDatum TEXT)"));
            d.close();
        }
        QSqlDatabase::removeDatabase("bg_setup");
        host.DB().SetProtocol("sqlite-3");
        host.DB().SetDatabase(file);
        // Only the path is set here; the test that needs the ini file writes it itself.
        machine.IniFileName = dir.file("vorak.ini");
        machine.IniCaption = "(%DB%)";
    }
    void TearDown() override {
        // Closes the file while its temporary directory still exists, since dir is destroyed only
        // after TearDown.
        host.DB().Disconnect();
        SetLogHook({});
    }
    void exec(const QString& sql) {
        QSqlQuery q(host.DB().Handle());
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    QStringList all() const { return hooked + host.lines; }

    test::TempDir dir;
    QString file;
    QStringList hooked;
    FakeBackgroundHost host;
    // Declared after host because it is built on it: members are created in this order and
    // destroyed in reverse.
    TBackgroundMachine machine{host};
};

TEST_F(BackgroundTick, ConnectsSqliteInOrder) {
    machine.StartReadOnly = true;
    machine.Tick();
    // This first line goes through the global hook, while the later ones arrive in host.lines.
    EXPECT_EQ(hooked.value(0), QStringLiteral("Connect database..."));
    const int v = host.lines.indexOf(QRegularExpression("DB\\.Version: SQLite-DLL: 3\\.\\d+\\.\\d+"));
    const int c = host.lines.indexOf("Database connected.");
    ASSERT_GE(v, 0) << host.lines.join('\n').toStdString();
    EXPECT_GT(c, v);
    EXPECT_EQ(host.colors[c], clLogSuccess);
    EXPECT_TRUE(host.DB().Connected());
    // The list is compared as a whole, so the order in which the data sets are opened is part of
    // the check.
    EXPECT_EQ(host.datasets, (QStringList{"qAdr", "qGehause", "FillcboCaseLib", "qKiste", "TypTreeOpen", "qBauteil",
                                          "FillcboBLagerLib"}));
    QSqlQuery q(host.DB().Handle());
    // SQLite normally starts a connection with foreign keys off, so the 1 shows that connecting
    // switched them on.
    ASSERT_TRUE(q.exec("PRAGMA foreign_keys") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_TRUE(host.readOnly);
    // The wish is used up by the first successful start, so later ticks do not switch again.
    EXPECT_FALSE(machine.StartReadOnly);
    EXPECT_EQ(machine.Tag, 1);
    // The regular pace after a successful start, in milliseconds.
    EXPECT_EQ(host.interval, 6000);
    EXPECT_TRUE(host.timerOn);
    EXPECT_EQ(host.reminders, 1);
}

TEST_F(BackgroundTick, DatabaseCaptionAndIsoFromParam) {
    test::writeFileBytes(machine.IniFileName, "\xEF\xBB\xBF[Programm]\nCaption=(%DB%)\n");
    // The host's own connection is borrowed to insert the rows and closed again, so that the tick
    // below still has to connect by itself.
    host.DB().Connect();
    exec("INSERT INTO param (ParNr, ValText) VALUES (5, 'Lager %DB%')");
    exec("INSERT INTO param (ParNr, ValInt) VALUES (12, 1)");
    host.DB().Disconnect();
    machine.ISO9001Konform = 0;
    machine.Tick();
    // The caption in param row 5 replaces "(%DB%)" from the ini file. The window shows the
    // resolved text, while the machine and the ini file keep the form with the placeholder.
    EXPECT_EQ(host.caption, QStringLiteral("Lager sqlite-3:") + file + " - Vorak V4.2.24827-64");
    EXPECT_EQ(host.title, QStringLiteral("Vorak - Lager sqlite-3:") + file);
    EXPECT_EQ(machine.IniCaption, QStringLiteral("Lager %DB%"));
    EXPECT_TRUE(test::readFileBytes(machine.IniFileName).contains("Caption=Lager %DB%\n"));
    struct stat st {};
    ::stat(QFile::encodeName(machine.IniFileName).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Row 12 raises the level from 0 to 1, and the host is told once.
    EXPECT_EQ(host.iso, QList<int>{1});
    EXPECT_TRUE(host.lines.contains("Parameter param.ISO9001Konform=1"));

    // a higher configured value is never lowered
    FakeBackgroundHost h2;
    h2.DB().SetDatabase(file);
    TBackgroundMachine m2(h2);
    // Configured 2 against the stored 1: the machine keeps 2 and does not call the host.
    m2.ISO9001Konform = 2;
    m2.Tick();
    EXPECT_TRUE(h2.iso.isEmpty());
    EXPECT_EQ(m2.ISO9001Konform, 2);
    h2.DB().Disconnect();
}

// Port 1 of the local machine stands for a server that cannot be reached, so the test needs none
// running.
TEST_F(BackgroundTick, UnreachableServerRetriesLater) {
    for (bool sorted : {false, true}) {
        FakeBackgroundHost h;
        h.hadSort = sorted;
        h.DB().SetProtocol("postgresql-9");
        h.DB().SetHostName("127.0.0.1");
        h.DB().SetPort(1);
        h.DB().SetDatabase("vorak");
        h.DB().SetUser("vorak");
        h.DB().SetPassword("x");
        TBackgroundMachine m(h);
        m.DataBaseTypeIndex = 3;
        m.Tick();
        ASSERT_FALSE(h.lines.isEmpty());
        const QString last = h.lines.filter("Error: Cannot open database! ").value(0);
        EXPECT_TRUE(last.endsWith(" (DB-Connect)")) << last.toStdString();
        // The same line is both logged and handed over as a start-up error, and it appears there
        // once.
        EXPECT_EQ(h.startupErrors, QStringList{last});
        // If the host had a sort order to drop, the next try follows after 100 ms, otherwise after
        // 15 seconds.
        EXPECT_EQ(h.interval, sorted ? 100 : 15000);
        EXPECT_TRUE(h.timerOn);
        EXPECT_EQ(h.reminders, 0);
        // A failed connect is no final state: with the timer on and Stopped false, the next tick
        // may try again.
        EXPECT_FALSE(m.Stopped);
        // Each trace level entered must also be left on the failure path, or the depth would grow
        // with every retry.
        EXPECT_EQ(TraceDepth(), 0);
    }
}

// A server without a stored password: the prompt asks, a refused try asks again with the
// server's answer; Cancel leaves one line, no start-up error and no retry until the user asks.
TEST_F(BackgroundTick, CancelledLoginWaitsForTheUser) {
    FakeBackgroundHost h;
    h.DB().SetProtocol("postgresql-9");
    h.DB().SetHostName("127.0.0.1");
    h.DB().SetPort(1);
    h.DB().SetDatabase("vorak");
    h.DB().SetUser("vorak");
    QStringList refusals;
    // The first prompt is confirmed, the second cancelled. Once the list is empty, further prompts
    // count as cancelled too.
    std::deque<bool> answers{true, false};
    h.DB().OnLogin = [&](TZConnection&, QString&, QString& password, const QString& refusal) {
        refusals << refusal;
        password = QStringLiteral("getippt");
        const bool a = !answers.empty() && answers.front();
        if (!answers.empty()) answers.pop_front();
        return a;
    };
    TBackgroundMachine m(h);
    m.DataBaseTypeIndex = 3;
    m.Tick();
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_TRUE(refusals.at(0).isEmpty());
    EXPECT_FALSE(refusals.at(1).isEmpty());
    // The refusal text is shown to the user, so the typed password must not appear in it.
    EXPECT_FALSE(refusals.at(1).contains(QStringLiteral("getippt")));
    EXPECT_EQ(h.lines.filter("Login cancelled").size(), 1) << h.lines.join('\n').toStdString();
    EXPECT_TRUE(h.startupErrors.isEmpty());
    // Cancelling leaves the timer at its regular pace instead of the retry interval.
    EXPECT_EQ(h.interval, 6000);
    EXPECT_TRUE(h.timerOn);
    EXPECT_TRUE(m.LoginCancelled);
    EXPECT_FALSE(m.Stopped);
    EXPECT_EQ(TraceDepth(), 0);
    // A further tick must not bring the prompt back; only RetryConnect lifts the hold, and the
    // tick after it asks for the third time.
    m.Tick();
    EXPECT_EQ(refusals.size(), 2);
    m.RetryConnect();
    m.Tick();
    EXPECT_EQ(refusals.size(), 3);
    // The callback refers to locals declared after h, which are destroyed before it, so it is
    // removed first.
    h.DB().OnLogin = nullptr;
}

// Runs the same expectations over three refusals and one exception: the machine stops for good,
// opens no data sets and leaves the database closed and unlocked.
TEST_F(BackgroundTick, RefusedDatabaseStopsTheStart) {
    struct Case {
        const char* what;
        DBCheckCause::Kind kind;
        bool throws;
    } const cases[] = {{"newer", DBCheckCause::NewerThanProgram, false},
                       {"too old", DBCheckCause::TooOld, false},
                       {"failing step", DBCheckCause::StepFailed, false},
                       {"exception", DBCheckCause::Usable, true}};
    for (const Case& c : cases) {
        FakeBackgroundHost h;
        h.DB().SetDatabase(file);
        // Begins a transaction and inserts row 99 before failing. The refusing cases roll back and
        // disconnect themselves; the throwing case leaves both to the machine.
        h.check = [&](TZConnection& db, DBCheckCause* cause) -> bool {
            db.StartTransaction();
            db.ExecSQL("INSERT INTO param (ParNr) VALUES (99)");
            if (c.throws) throw Exception("step broke");
            db.Rollback();
            db.Disconnect();
            cause->kind = c.kind;
            cause->step = 70;
            return false;
        };
        TBackgroundMachine m(h);
        m.Tick();
        EXPECT_TRUE(m.Stopped) << c.what;
        EXPECT_TRUE(h.disabled) << c.what;
        EXPECT_FALSE(h.timerOn) << c.what;
        EXPECT_FALSE(h.lines.contains("Database connected.")) << c.what;
        EXPECT_EQ(h.datasets.size(), 0) << c.what;
        ASSERT_EQ(h.startupErrors.size(), 1) << c.what;
        if (c.throws) {
            EXPECT_TRUE(h.lines.contains("E: Error on Test/Update Database. (step broke)"));
        } else {
            const QStringList expected = h.DBCheckRefusalLines(DBCheckCause{c.kind, 70, {}});
            EXPECT_EQ(h.startupErrors.value(0), expected[2]);
            // The whole refusal block must stand at the end of the log, with nothing after it.
            EXPECT_EQ(h.lines.mid(h.lines.size() - expected.size()), expected) << c.what;
        }
        EXPECT_FALSE(h.DB().Connected());
        // A stopped machine must ignore further ticks, seen here by the log no longer growing.
        const int before = h.lines.size();
        m.Tick();
        EXPECT_EQ(h.lines.size(), before) << "no further tick: " << c.what;
        // nothing of the failed step is left open: another connection can write
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "bg_other");
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // SQLite allows one writer at a time, so a transaction left open by the failed step would
        // make this insert fail.
        EXPECT_TRUE(q.exec("INSERT INTO param (ParNr) VALUES (98)")) << q.lastError().text().toStdString();
        // Row 99 must be gone in each case, which shows that the step was undone and not committed
        // on closing.
        q.exec("SELECT COUNT(*) FROM param WHERE ParNr=99");
        q.next();
        EXPECT_EQ(q.value(0).toInt(), 0) << c.what;
        // The query and the handle are released before removal, because the next case adds the
        // same connection name again.
        q = QSqlQuery();
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase("bg_other");
    }
}

// In backup mode one tick does everything: it connects, exports, closes the window and stops
// without reminders. The exit status is 0 only if the export went through; a failing export and an
// incomplete start both give 1.
TEST_F(BackgroundTick, BackupRunEndsWithItsStatus) {
    struct Case {
        const char* what;
        bool complete, exportFails;
        int status;
    } const cases[] = {{"success", true, false, 0}, {"export error", true, true, 1}, {"incomplete", false, false, 1}};
    for (const Case& c : cases) {
        FakeBackgroundHost h;
        h.DB().SetDatabase(file);
        h.complete = c.complete;
        h.exportFails = c.exportFails;
        TBackgroundMachine m(h);
        m.BackupMode = true;
        m.Tick();
        EXPECT_TRUE(h.closed) << c.what;
        EXPECT_EQ(BackupExitStatus(m.BackupSucceeded), c.status) << c.what;
        EXPECT_EQ(h.reminders, 0) << c.what;
        EXPECT_TRUE(m.Stopped) << c.what;
        if (!c.complete) {
            EXPECT_TRUE(h.lines.contains("E: Error on INIT EXE. Sorry cannot use Vorak!"));
        }
        h.DB().Disconnect();
        EXPECT_EQ(TraceDepth(), 0) << c.what;
    }
}

TEST_F(BackgroundTick, VersionCheckOnTick21Only) {
    machine.VersionCheckOn = true;
    // Goes on beyond the tick that checks, to show that the check does not repeat. Tag grows by
    // one with each tick and ends at 25.
    for (int i = 0; i < 25; ++i) machine.Tick();
    EXPECT_EQ(host.versionChecks, 1);
    EXPECT_EQ(machine.Tag, 25);
}

TEST_F(BackgroundTick, MariaDbPacketSizeWarning) {
    VORAK_REQUIRE_SERVER(srv, "mariadb");
    QSqlDatabase admin = QSqlDatabase::addDatabase("QMYSQL", "bg_admin");
    admin.setHostName(srv.host);
    admin.setPort(srv.port);
    admin.setDatabaseName(srv.database);
    admin.setUserName(srv.user);
    admin.setPassword(srv.password);
    ASSERT_TRUE(admin.open()) << admin.lastError().text().toStdString();
    QSqlQuery q(admin);
    ASSERT_TRUE(q.exec("SELECT @@global.max_allowed_packet") && q.next());
    // The test changes a setting of the whole server, so the old value is kept and written back at
    // the end.
    const qint64 original = q.value(0).toLongLong();
    struct Case {
        qint64 value;
        bool warns;
    } const cases[] = {{16777215, true}, {16777216, false}};
    // The lower value is rounded to 16383 * 1024 = 16776192 and must warn; 16777216 is already a
    // multiple of 1024 and must not.
    for (const Case& c : cases) {
        ASSERT_TRUE(q.exec(QStringLiteral("SET GLOBAL max_allowed_packet=%1").arg(c.value))) << q.lastError().text().toStdString();
        // the server rounds the value down to a multiple of 1024
        ASSERT_TRUE(q.exec("SELECT @@global.max_allowed_packet") && q.next());
        const qint64 actual = q.value(0).toLongLong();
        // A new connection for each case, because a session takes over the global value when it
        // connects.
        FakeBackgroundHost h;
        h.DB().SetProtocol("mysql");
        h.DB().SetHostName(srv.host);
        h.DB().SetPort(srv.port);
        h.DB().SetDatabase(srv.database);
        h.DB().SetUser(srv.user);
        h.DB().SetPassword(srv.password);
        TBackgroundMachine m(h);
        m.DataBaseTypeIndex = 1;
        m.Tick();
        // Built from the value read back, since the warning quotes what the server reports and not
        // what was requested.
        const QString warning = QStringLiteral("W: max_allowed_packet=%1 >> Vorak need a value with: 16777216").arg(actual);
        EXPECT_EQ(h.lines.contains(warning), c.warns) << c.value << "\n" << h.lines.join('\n').toStdString();
        EXPECT_FALSE(h.lines.filter(QRegularExpression("^DB\\.Version: SQLite-DLL: .* / MySQL: ")).isEmpty());
        h.DB().Disconnect();
    }
    q.exec(QStringLiteral("SET GLOBAL max_allowed_packet=%1").arg(original));
    q = QSqlQuery();
    admin.close();
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase("bg_admin");
    TraceClear();
}

}  // namespace
