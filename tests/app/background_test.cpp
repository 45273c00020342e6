#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include <sys/stat.h>

#include "app/background.h"
#include "foundation/dialogs.h"
#include "foundation/inifile.h"
#include "testutil.h"

using namespace vorak;

namespace {

TEST(Background, StatusTexts) {
    EXPECT_EQ(TerminalCounterText(12, 7), QStringLiteral("E: 12 / A: 7"));
    // The step name goes in parentheses at the end; an empty one drops the parentheses as well.
    EXPECT_EQ(ConnectFailureMessage("timeout", "DB-Connect"), QStringLiteral("Error: Cannot open database! timeout (DB-Connect)"));
    EXPECT_EQ(ConnectFailureMessage("x", ""), QStringLiteral("Error: Cannot open database! x"));
    EXPECT_EQ(ConnectRetryInterval(true), 100);
    EXPECT_EQ(ConnectRetryInterval(false), 15000);
    // Names starting with "Load" occur in both lists, so that word alone does not decide whether a
    // step is logged.
    for (const char* n : {"DB-Connect", "Test/Update", "Load translate slLanguage", "qAdr", "FillcboBLagerLib"})
        EXPECT_TRUE(IsLoggedSubStep(n)) << n;
    for (const char* n : {"Load param AdrKontakt", "Load param", "BauteilOpen", ""}) EXPECT_FALSE(IsLoggedSubStep(n)) << n;
    const auto lines = IncompleteStartLines();
    // Stops the test on a wrong count, because the checks below index up to entry 4.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], (TLogLine{"E: Error on INIT EXE. Sorry cannot use Vorak!", clLogError}));
    EXPECT_TRUE(lines[0].text.isEmpty() && lines[4].text.isEmpty());
}

TEST(Background, ServerVersionAndPacketWarning) {
    EXPECT_EQ(ServerVersionQuery(0), QString());
    EXPECT_EQ(ServerVersionQuery(3), QStringLiteral("SELECT VERSION();"));
    EXPECT_EQ(ServerVersionQuery(6), QStringLiteral("SELECT @@version"));
    EXPECT_EQ(ServerVersionSuffix(3, true, true, "16.1"), QStringLiteral(" / PostgreSQL: 16.1"));
    EXPECT_EQ(ServerVersionSuffix(9, false, false, ""), QStringLiteral(" / UnknownDB Typ"));
    // The limit is 16777216, which is 16 * 1024 * 1024, and it is inclusive: one byte less gives
    // the warning, the limit itself gives an empty text.
    EXPECT_EQ(PacketWarning("max_allowed_packet", "16777215"),
              QStringLiteral("W: max_allowed_packet=16777215 >> Vorak need a value with: 16777216"));
    EXPECT_EQ(PacketWarning("max_allowed_packet", "16777216"), QString());
    EXPECT_EQ(PacketWarning("max_allowed_packet", "67108864"), QString());
}

TEST(Background, BackupStatusOfRow8) {
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0));
    // DateToDays counts whole days, so adding 0.5 means noon, the same time of day as now.
    const double t1 = DateToDays(QDate(2026, 3, 13)) + 0.5;  // 13.03.2026 12:00, one day old
    const double old = DateToDays(QDate(2026, 3, 11)) + 0.5;  // exactly three days
    // Age is judged before state: a row exactly three days old gives the too-old line although its
    // state is 2, and its memo is left out. State 3 adds the memo line by line and skips blank
    // lines, so the three-line memo gives two extra entries. The unlisted state 7 reads as 0.
    struct Case {
        double t;
        int state;
        QVariant memo;
        std::vector<TLogLine> expected;
    } const cases[] = {
        {old, 2, QStringLiteral("x"),
         {{"E: VorakBackup: backup ERROR, too old, check your backup system (11.03.2026 12:00)", clLogError}}},
        {t1, 1, QVariant(), {{"VorakBackup: 1:backup active (13.03.2026 12:00)", clLogNote}}},
        {t1, 2, QVariant(), {{"VorakBackup: 2:backup IO (13.03.2026 12:00)", clLogSuccess}}},
        {t1, 3, QStringLiteral("disk full\n   \nretry later"),
         {{"E: VorakBackup: 3:backup ERROR (13.03.2026 12:00)", clLogError}, {" disk full", clLogError},
          {" retry later", clLogError}}},
        {t1, 7, QVariant(), {{"VorakBackup: 0:no backup (13.03.2026 12:00)", clLogNote}}},
    };
    for (const Case& c : cases) EXPECT_EQ(BackupStatusLines(now, c.t, c.state, c.memo), c.expected) << c.state;
}

TEST(Background, CaptionPlaceholderAndIniWrite) {
    // A file database is shown as protocol and path, a server database as protocol, host and name.
    EXPECT_EQ(ReplaceDbPlaceholder("Lager %DB%", "sqlite-3", "", "/d/Vorak.sq3", true), QStringLiteral("Lager sqlite-3:/d/Vorak.sq3"));
    EXPECT_EQ(ReplaceDbPlaceholder("%DB%", "postgresql-9", "h", "vorak", false), QStringLiteral("postgresql-9:h:vorak"));
    test::TempDir dir;
    const QString ini = dir.file("vorak.ini");
    // Starts with a byte order mark and has a second section, so the comparison below can show
    // that both survive the write.
    test::writeFileBytes(ini, "\xEF\xBB\xBF[Programm]\nCaption=(%DB%)\n[DB]\nPassword=geheim\n");
    ::chmod(QFile::encodeName(ini).constData(), 0644);
    QStringList log;
    EXPECT_TRUE(WriteCaptionToIni(ini, "Lager %DB%", [&](const QString& l) { log << l; }));
    EXPECT_EQ(log, QStringList{"Set parameter [Programm] Caption=Lager %DB%"});
    // The caption is stored with its placeholder unresolved, and a blank line now separates the
    // two sections.
    EXPECT_EQ(test::readFileBytes(ini), QByteArray("\xEF\xBB\xBF[Programm]\nCaption=Lager %DB%\n\n[DB]\nPassword=geheim\n"));
    struct stat st {};
    ::stat(QFile::encodeName(ini).constData(), &st);
    // The file was set to 0644 above and contains a password entry; after the write only the owner
    // may read or change it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(WriteCaptionToIni(dir.file("missing.ini"), "x", {}));
}

TEST(Background, TableListAndTranslateStatement) {
    // Names are compared without regard to case. The result keeps the order and spelling of the
    // first list, hence "bauteil" before "adr".
    EXPECT_EQ(PruneTableList({"bauteil", "mp3", "adr", "MP3Tag"}, {"ADR", "Bauteil"}), (QStringList{"bauteil", "adr"}));
    // The column name Current is quoted for types 2 and 5 and bare for types 1 and 3.
    EXPECT_TRUE(TranslateStatement(5).contains("\"Current\" IS NULL"));
    EXPECT_TRUE(TranslateStatement(2).startsWith("SELECT ID, BezName, \"Current\" FROM translate \n"));
    EXPECT_TRUE(TranslateStatement(3).contains("NOT (Current IS NULL)"));
    EXPECT_TRUE(TranslateStatement(1).startsWith("SELECT ID, BezName, Current FROM translate \n"));
}

// The birthday is moved into today's year if it then falls no later than tomorrow, otherwise into
// the year before: on 14 March 2026 the 15th stays in 2026 and the 16th goes to 2025. In a year
// without 29 February the 28th takes its place.
TEST(Background, BirthdayYear) {
    struct {
        QDate birthday, today, expected;
    } const rows[] = {
        {{1980, 3, 15}, {2026, 3, 14}, {2026, 3, 15}},
        {{1980, 3, 16}, {2026, 3, 14}, {2025, 3, 16}},
        {{1980, 2, 29}, {2027, 2, 27}, {2027, 2, 28}},
        {{1980, 2, 29}, {2028, 2, 28}, {2028, 2, 29}},
        {{1980, 1, 1}, {2026, 12, 31}, {2027 - 1, 1, 1}},
    };
    for (const auto& r : rows) EXPECT_EQ(BirthdayInReminderYear(r.birthday, r.today), r.expected) << r.birthday.toString().toStdString();
}

// Installs itself as the global dialog instance for its lifetime, so messages are collected and no
// window waits for an answer.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs() { Dialogs::setInstance(this); }
    ~ScriptedDialogs() override { Dialogs::setInstance(nullptr); }
    void message(const QString&, const QString& text, DialogKind) override { shown << text; }
    QStringList shown;
};

// Answers the reminder run with fixed captions and with names read from the fixture's database; db
// must therefore be set before a run.
class Host : public TReminderHost {
public:
    QString LangText(int n) const override { return n == 58 ? QStringLiteral("Termin Erreicht") : QString(); }
    QString Caption(const QString& c) const override {
        if (c == "tabAdr") return "Adressen";
        // The "&" is the shortcut mark of a label; the expected message has the word without it.
        if (c == "lbAdrGebDatum") return "&Geburtstag";
        if (c == "tabExtraHistorie") return "Historie";
        if (c == "tabProjekt") return "Projekte";
        return c;
    }
    // Keeps the sequence of calls, so a test can see that the timer was switched off first and on
    // again afterwards.
    void SetTimerEnabled(bool on) override { timer << on; }
    QString ShowAddress(qint64 id) override { return nameOf("adr", id); }
    QString ShowContact(qint64, qint64 id) override { return nameOf("adr", id); }
    QString ShowHistory(qint64 id) override { return nameOf("historie", id); }
    QString ShowProject(qint64 id) override { return nameOf("projekt", id); }
    void SetGuidCheckDue() override { guidDue = true; }
    QString nameOf(const char* table, qint64 id) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT Bezeichnung FROM %1 WHERE ID=%2").arg(table).arg(id));
        // A missing row gives an empty name.
        return q.next() ? q.value(0).toString() : QString();
    }
    QSqlDatabase db;
    QList<bool> timer;
    bool guidDue = false;
};

class Reminders : public ::testing::Test {
protected:
    void SetUp() override {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reminder_test"));
        db.setDatabaseName(dir.file("r.sq3"));
        ASSERT_TRUE(db.open());
        for (const char* sql : {"CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ParName TEXT, ValText TEXT, "
                                "ValInt INTEGER, ValMemo TEXT, ValFloat REAL, AendDatum TEXT)",
                                "CREATE TABLE adr (ID INTEGER PRIMARY KEY, ID_ID INTEGER, Bezeichnung TEXT, GebDatum TEXT)",
                                "CREATE TABLE historie (ID INTEGER PRIMARY KEY, Bezeichnung TEXT, Datum TEXT)",
                                "CREATE TABLE projekt (ID INTEGER PRIMARY KEY, Bezeichnung TEXT, Typ INTEGER, Termin TEXT)"})
            exec(sql);
        host.db = db;
    }
    void TearDown() override {
        // Both copies of the connection have to be gone before removeDatabase, because Qt warns
        // about a connection that is still in use and its queries stop working.
        host.db = QSqlDatabase();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("reminder_test"));
    }
    void exec(const QString& sql) {
        QSqlQuery q(db);
        // ASSERT leaves only this helper; the calling test goes on with the failure recorded.
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    // Replaces row 2, so that there is one stored day however often a test sets it.
    void lastRun(const QDate& d) {
        exec("DELETE FROM param WHERE ParNr=2");
        exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValFloat) VALUES (2, 'LastTestTermin', %1)").arg(DateToDays(d)));
    }
    double storedDay() { return GetParamFloat(db, 2); }

    test::TempDir dir;
    QSqlDatabase db;
    Host host;
    ScriptedDialogs dialogs;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 0))};
};

// The address has its birthday tomorrow, yet the first run stays silent: it only stores today as
// the starting point.
TEST_F(Reminders, FirstStartCreatesRow2AndShowsNothing) {
    exec("INSERT INTO adr VALUES (1, NULL, 'Firma', '1970-03-15')");
    EXPECT_FALSE(RunDailyReminders(db, host));
    EXPECT_EQ(storedDay(), DateToDays(QDate(2026, 3, 14)));
    EXPECT_TRUE(dialogs.shown.isEmpty());
    EXPECT_FALSE(host.guidDue);
}

TEST_F(Reminders, ContactBirthdayTomorrowNamesAddressAndContact) {
    exec("INSERT INTO adr VALUES (1, NULL, 'Elektro Huber', NULL)");
    // ID_ID 1 makes this row a contact of address 1, which is why the message names the address
    // first and then the contact.
    exec("INSERT INTO adr VALUES (2, 1, 'Anna Huber', '1985-03-15')");
    exec("INSERT INTO adr VALUES (3, NULL, 'Zweite GmbH', '1990-03-15 00:00:00')");
    lastRun(QDate(2026, 3, 13));
    EXPECT_TRUE(RunDailyReminders(db, host));
    EXPECT_EQ(dialogs.shown, QStringList{"Termin Erreicht\nAdressen, Geburtstag\nElektro Huber, Anna Huber"});
    EXPECT_EQ(host.timer, (QList<bool>{false, true}));
    EXPECT_TRUE(host.guidDue);
    EXPECT_EQ(storedDay(), DateToDays(QDate(2026, 3, 14)));
    // the same day again: nothing
    dialogs.shown.clear();
    // The stored day now equals today, so the second run returns false before showing anything.
    EXPECT_FALSE(RunDailyReminders(db, host));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// History entries and projects are reported on the day itself, not one day ahead like birthdays.
// The entry of 10 March lies before the last run, project 2 has Typ 1, and project 3 is due only
// tomorrow, so these three stay out.
TEST_F(Reminders, HistoryDateAndProjectDeadline) {
    exec("INSERT INTO historie VALUES (1, 'Wartung Pumpe', '2026-03-14 08:00:00')");
    exec("INSERT INTO historie VALUES (2, 'Alt', '2026-03-10')");
    exec("INSERT INTO projekt VALUES (1, 'Verstaerker', 0, '2026-03-14')");
    exec("INSERT INTO projekt VALUES (2, 'Vorlage', 1, '2026-03-14')");
    exec("INSERT INTO projekt VALUES (3, 'Morgen', NULL, '2026-03-15')");
    lastRun(QDate(2026, 3, 13));
    EXPECT_TRUE(RunDailyReminders(db, host));
    EXPECT_EQ(dialogs.shown, (QStringList{"Termin Erreicht\nHistorie\nWartung Pumpe", "Termin Erreicht\nProjekte\nVerstaerker"}));
}

TEST_F(Reminders, LeapDayBirthdayOnTheDayBeforeTheTwentyEighth) {
    // Moves the clock to the day before 28 February of a year without a leap day, where the
    // birthday of the 29th is due.
    clock.set(QDateTime(QDate(2027, 2, 27), QTime(9, 0)));
    exec("INSERT INTO adr VALUES (1, NULL, 'Schaltjahr', '1980-02-29')");
    lastRun(QDate(2027, 2, 26));
    EXPECT_TRUE(RunDailyReminders(db, host));
    EXPECT_EQ(dialogs.shown, QStringList{"Termin Erreicht\nAdressen, Geburtstag\nSchaltjahr"});
}

TEST_F(Reminders, ParamFloatIsBound) {
    // A missing row and a stored NULL both read as 0, so a caller cannot tell them apart.
    EXPECT_EQ(GetParamFloat(db, 99), 0.0);
    exec("INSERT INTO param (ParNr, ValFloat) VALUES (40, 2.5)");
    exec("INSERT INTO param (ParNr, ValFloat) VALUES (41, NULL)");
    EXPECT_EQ(GetParamFloat(db, 40), 2.5);
    EXPECT_EQ(GetParamFloat(db, 41), 0.0);
    EXPECT_EQ(BackupExitStatus(true), 0);
    EXPECT_EQ(BackupExitStatus(false), 1);
}

}  // namespace
