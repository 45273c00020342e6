// Running numbers: the pattern engine on a fixed clock, and drawing from the settings row on
// every engine (one transaction, two clients never share a number).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSet>
#include <cstdio>

#include "../database/schema_testdb.h"
#include "foundation/clock.h"
#include "orders/runningnumber.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Shared by the client, which draws this many numbers, and by the parent test, which expects twice
// as many different ones.
constexpr int kClientDraws = 50;
const QString kDefault = QStringLiteral("$Dyyyy$/$Dmm$/EK######");

// The time is fixed at 9:15, so a "mm" read as minutes would print 15 where the tests expect the
// month.
QDateTime DayAt(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(9, 15, 0)); }

TEST(RunningNumber, PatternTable) {
    // Each run of "#" prints the whole number, padded with zeros to the length of the run: 42 in
    // "KV##-####" gives "KV42-0042". "$A$" and "$Da$" print the year in two digits, the month as
    // one hexadecimal digit and the day in two: 3 October 2025 is "25A03", 24 December 2024
    // "24C24". A "$D$" that is empty or blank prints nothing.
    const struct {
        const char* format;
        qint64 n;
        QDateTime now;
        const char* text;
    } cases[] = {
        {"$Dyyyy$/$Dmm$/EK######", 1, DayAt(2024, 12, 5), "2024/12/EK000001"},
        {"$Dyyyy$/$Dmm$/EK######", 2, DayAt(2024, 12, 5), "2024/12/EK000002"},
        {"KV##-####", 42, DayAt(2024, 12, 5), "KV42-0042"},
        {"EK###", 1235, DayAt(2024, 12, 5), "EK1235"},  // a longer number is never cut
        {"$Da$-##", 1, DayAt(2025, 10, 3), "25A03-01"},
        {"$DA$", 1, DayAt(2025, 10, 3), "25A03"},
        {"x$D$y", 1, DayAt(2025, 10, 3), "xy"},
        {"x$D  $y", 1, DayAt(2025, 10, 3), "xy"},
        {"$Dyyyy", 1, DayAt(2025, 10, 3), "$Dyyyy"},  // no closing "$": stays
        {"$A$-$A$", 1, DayAt(2024, 12, 24), "24C24-24C24"},
        {"$A$", 1, DayAt(2009, 1, 9), "09109"},
        {"FIX", 7, DayAt(2024, 12, 24), "FIX"},
        {"$Ddd.mm.yy$ #", 3, DayAt(2026, 2, 1), "01.02.26 3"},
        // the formats as users enter them for service, cost-estimate and order numbers
        {"RMA######", 42, DayAt(2024, 3, 5), "RMA000042"},
        {"$Dyyyy$/$Dmm$/EK######", 42, DayAt(2024, 3, 5), "2024/03/EK000042"},
        {"KV##-$A$", 42, DayAt(2024, 3, 5), "KV42-24305"},
        {"P#", 42, DayAt(2024, 3, 5), "P42"},
        {"####-##", 7, DayAt(2024, 3, 5), "0007-07"},
        {"RMA######", 1234567, DayAt(2024, 3, 5), "RMA1234567"},
        {"$Dyy$-$A$", 1, DayAt(2023, 10, 4), "23-23A04"},
        {"A$D$B", 1, DayAt(2023, 10, 4), "AB"},
        {"$Da$", 1, DayAt(2023, 10, 4), "23A04"},
        {"$da$", 1, DayAt(2023, 10, 4), "$da$"},  // "$D" is matched with case, its part "a" without
        {"KV######", 0, DayAt(2024, 3, 5), "KV000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatRunningNumber(QString::fromUtf8(c.format), c.n, c.now), QString::fromUtf8(c.text)) << c.format;
}

class RunningNumberDraw : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        if (kind == QLatin1String("sqlite")) {
            db = test::ScratchDb::sqlite(dir.file("draw.sq3"));
        } else {
            VORAK_REQUIRE_SERVER(server, GetParam());
            QString error;
            db = test::ScratchDb::server(server, &error);
            ASSERT_TRUE(db) << error.toStdString();
        }
        test::createTables(*db, {"param"});
    }
    QString Draw(TZConnection& c) { return DrawRunningNumber(c, 11, QStringLiteral("BestellAuftragFormat"), kDefault); }
    // Several rows would be joined with "|" and a missing row gives an empty string, so each
    // comparison also checks that exactly one row 11 exists.
    QString Row(const char* column) {
        const QStringList v = db->column(QStringLiteral("SELECT %1 FROM param WHERE ParNr=11").arg(QLatin1String(column)));
        return v.join(QLatin1Char('|'));
    }
    // Set for the life of the fixture, so the date parts of the default format come out as
    // 2024/12.
    test::FakeClock clock{DayAt(2024, 12, 5)};
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
};

TEST_P(RunningNumberDraw, MissingRowIsCreatedAndCounts) {
    // The table is empty here: the first draw has to insert the row with the default format before
    // it can count.
    EXPECT_EQ(Draw(*db->conn), "2024/12/EK000001");
    EXPECT_EQ(Row("ParName"), "BestellAuftragFormat");
    EXPECT_EQ(Row("ValText"), kDefault);
    EXPECT_EQ(Row("ValInt"), "1");
    // ValInt keeps the last counter and ValMemo the text made from it.
    EXPECT_EQ(Row("ValMemo"), "2024/12/EK000001");
    EXPECT_EQ(Draw(*db->conn), "2024/12/EK000002");
    EXPECT_EQ(Row("ValInt"), "2");
    EXPECT_EQ(Row("ValMemo"), "2024/12/EK000002");
}

TEST_P(RunningNumberDraw, NullCounterAndPatternWithoutDigits) {
    // ValInt is left out and therefore NULL, which counts as 0. The row's own format "FIX" wins
    // over the default that Draw passes.
    ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText) VALUES (11, 'BestellAuftragFormat', 'FIX')")));
    EXPECT_EQ(Draw(*db->conn), "FIX");
    EXPECT_EQ(Row("ValInt"), "1");  // the counter advances without "#" too
    ASSERT_TRUE(db->exec(QStringLiteral("UPDATE param SET ValText='KV##-####', ValInt=41 WHERE ParNr=11")));
    // The draw reads format and counter from the row again, so a change made in between takes
    // effect: 41 becomes 42.
    EXPECT_EQ(Draw(*db->conn), "KV42-0042");
}

// Two programs draw at the same time: each client is this test binary started again with
// the client test below, on its own connection to the scratch database.
TEST_P(RunningNumberDraw, TwoClientsNeverShareANumber) {
    if (QLatin1String(GetParam()) == QLatin1String("sqlite")) GTEST_SKIP() << "one writer on a file";
    // The row exists before the clients start, so they compete for the counter and not for
    // creating the row. The format has no date, because the fake clock of this process does not
    // reach the clients.
    ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValInt, ValText) VALUES (11, 'B', 0, 'N#')")));
    QProcess clients[2];
    // Both clients are started before either is waited for; waiting inside this loop would run
    // them one after the other.
    for (QProcess& p : clients) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The value is "engine:database", which the client splits at the first colon.
        env.insert(QStringLiteral("VORAK_DRAW_CLIENT"), QLatin1String(GetParam()) + QLatin1Char(':') + db->conn->Database());
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=RunningNumberDrawClient.Draw")});
    }
    QSet<QString> all;
    for (QProcess& p : clients) {
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // The client's output also holds the lines of the test framework, so just those with the
        // prefix "drawn " are taken, and mid(6) cuts that prefix off.
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("drawn "))) all.insert(line.mid(6));
    }
    // The set drops duplicates, so one shared number would leave fewer than 100 entries. The
    // counter at 100 shows in addition that no draw was lost.
    EXPECT_EQ(all.size(), 2 * kClientDraws);
    EXPECT_EQ(Row("ValInt"), QString::number(2 * kClientDraws));
}

INSTANTIATE_TEST_SUITE_P(Engines, RunningNumberDraw, ::testing::Values("sqlite", "postgresql", "mariadb"));

// One client of TwoClientsNeverShareANumber; does nothing unless started by it.
TEST(RunningNumberDrawClient, Draw) {
    const QString target = qEnvironmentVariable("VORAK_DRAW_CLIENT");
    // In a normal run of the whole binary the variable is not set, and the test is skipped.
    if (target.isEmpty()) GTEST_SKIP() << "started by TwoClientsNeverShareANumber";
    const QString kind = target.section(QLatin1Char(':'), 0, 0);
    VORAK_REQUIRE_SERVER(server, kind.toLatin1().constData());
    TZConnection c(QStringLiteral("draw_client"));
    // The engine name "mariadb" is no protocol of its own here: whatever is not "postgresql"
    // connects as "mysql".
    c.SetProtocol(kind == QLatin1String("postgresql") ? QStringLiteral("postgresql") : QStringLiteral("mysql"));
    c.SetUserTypeIndex(kind == QLatin1String("postgresql") ? dbtPostgreSQL : dbtMySQL);
    c.SetHostName(server.host);
    c.SetPort(server.port);
    // Takes everything after the first colon, so a colon within the database name would survive.
    c.SetDatabase(target.section(QLatin1Char(':'), 1));
    c.SetUser(server.user);
    c.SetPassword(server.password);
    c.Connect();
    for (int i = 0; i < kClientDraws; ++i)
        std::printf("drawn %s\n", qPrintable(DrawRunningNumber(c, 11, QStringLiteral("B"), QStringLiteral("N#"))));
    // Output into a pipe is buffered, so it is pushed out here at once.
    std::fflush(stdout);
}

TEST(RunningNumberDrawFailure, RefusedUpdateLeavesTheCounter) {
    test::TempDir dir;
    auto db = test::ScratchDb::sqlite(dir.file("refuse.sq3"));
    test::createTables(*db, {"param"});
    ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValInt, ValText) VALUES (11, 'B', 5, 'N#')")));
    // The trigger refuses just the write of ValMemo. Whether the counter is written along with it
    // or before it, the transaction has to be rolled back for ValInt to stay at 5.
    ASSERT_TRUE(db->exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE OF ValMemo ON param BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    EXPECT_ANY_THROW(DrawRunningNumber(*db->conn, 11, QStringLiteral("B"), QStringLiteral("N#")));
    EXPECT_EQ(db->column(QStringLiteral("SELECT ValInt FROM param WHERE ParNr=11")), QStringList{"5"});
    // The failed draw must not leave its transaction open on the connection, which the caller goes
    // on using.
    EXPECT_FALSE(db->conn->InTransaction());
}

}  // namespace
