// The main window's log writer without widgets: kinds, list, status, day file, threads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <vector>

#include "foundation/logmsg.h"
#include "testutil.h"

using namespace vorak;

namespace {

// LogMsg only queues its line, so the tests call this before they look at the list, the status
// text or the day file.
void drain() { QCoreApplication::processEvents(); }

// oldPath takes its value from LogPath before SetUp changes the global, which is what lets
// TearDown put it back. The directory and the clock are declared before log, so they exist when it
// is built and are destroyed after it. The clock stands still at 10:30:00 on 14 March 2026, hence
// the prefix "10:30:00 " and the file name "260314 Log.txt" in the tests below.
struct LogFixture : ::testing::Test {
    test::TempDir dir;
    test::FakeClock clock{QDateTime(QDate(2026, 3, 14), QTime(10, 30, 0))};
    QString oldPath = LogPath;
    TMainLog log;
    void SetUp() override {
        LogPath = dir.path() + "/";
        log.LogToFile = true;
    }
    void TearDown() override { LogPath = oldPath; }
    QByteArray dayFile(const char* yymmdd = "260314") {
        return test::readFileBytes(dir.file(QString::fromLatin1(yymmdd) + " Log.txt"));
    }
};

}  // namespace

TEST_F(LogFixture, KindsDecideListFileAndStatus) {
    struct Case {
        int kind;
        bool listed;
        bool filed;
    };
    // Kinds up to 0 go to the list and the file, kind 1 to the list alone, and kinds from 2
    // upwards to the file alone. After the last case the list therefore holds three lines (-5, 0,
    // 1) and the file four (-5, 0, 2, 7).
    const Case cases[] = {{-5, true, true}, {0, true, true}, {1, true, false}, {2, false, true}, {7, false, true}};
    int expectedLines = 0;
    QByteArray expectedFile;
    for (const auto& c : cases) {
        const QString msg = QString("kind %1").arg(c.kind);
        log.LogMsg(msg, c.kind, clLogError);
        drain();
        if (c.listed) ++expectedLines;
        if (c.filed) expectedFile += "10:30:00 " + msg.toUtf8() + "\n";
        EXPECT_EQ(log.model().count(), expectedLines) << c.kind;
        EXPECT_EQ(log.model().statusText(), msg) << c.kind;  // every kind sets the status text
        EXPECT_EQ(dayFile(), expectedFile) << c.kind;
    }
    EXPECT_EQ(log.model().line(0), "10:30:00 kind -5");
}

TEST_F(LogFixture, NoFileWhenLoggingToFileIsOff) {
    log.LogToFile = false;
    log.LogMsg("x", 0, 0);
    drain();
    EXPECT_EQ(log.model().count(), 1);
    EXPECT_FALSE(QFile::exists(dir.file("260314 Log.txt")));
}

TEST_F(LogFixture, LineIsQueuedNotWrittenAtOnce) {
    log.LogMsg("later", 0, 0);
    EXPECT_EQ(log.model().count(), 0);
    drain();
    EXPECT_EQ(log.model().count(), 1);
}

TEST_F(LogFixture, ColourGoesToItemAndStatusTag) {
    log.LogMsg("red", 0, clLogError);
    drain();
    EXPECT_EQ(log.model().lineColor(0), clLogError);
    EXPECT_EQ(log.model().statusTag(), clLogError);
    // The model keeps the colour as a BGR number and converts it for the view. Colour 0 means no
    // colour, so the second line further down has no background value at all.
    EXPECT_EQ(log.model().data(log.model().index(0), Qt::BackgroundRole).value<QColor>(), bgrToQColor(clLogError));
    log.LogMsg("plain", 0, 0);
    drain();
    EXPECT_EQ(log.model().statusTag(), 0u);
    EXPECT_FALSE(log.model().data(log.model().index(1), Qt::BackgroundRole).isValid());
}

// Pausing holds back the list line only; the file and the status text go on as before.
TEST_F(LogFixture, PauseKeepsFileAndStatus) {
    log.model().setPaused(true);
    log.LogMsg("while paused", 0, 0);
    drain();
    EXPECT_EQ(log.model().count(), 0);
    EXPECT_EQ(log.model().statusText(), "while paused");
    EXPECT_EQ(dayFile(), QByteArray("10:30:00 while paused\n"));
}

TEST_F(LogFixture, TenThousandLinesAndTheFollowRule) {
    auto& m = log.model();
    // empty list, nothing selected: the first line gets selected
    m.appendLine("0", 0);
    EXPECT_EQ(m.selectedIndex(), 0);
    // Together with the line "0" this fills the list to exactly MaxLines.
    for (int i = 1; i < TLogListModel::MaxLines; ++i) m.appendLine(QString::number(i), 0);
    EXPECT_EQ(m.count(), 10000);
    EXPECT_EQ(m.selectedIndex(), 9999);  // followed to the end
    // One line beyond the limit drops "0", so row 0 now holds "1" and row 9999 holds "10000". The
    // last row was selected, so the selection stays on the end.
    m.appendLine("10000", 0);
    EXPECT_EQ(m.count(), 10000);
    EXPECT_EQ(m.line(0), "1");
    EXPECT_EQ(m.line(9999), "10000");
    EXPECT_EQ(m.selectedIndex(), 9999);

    // an earlier line selected: no following, the index moves with the dropped line
    m.setSelectedIndex(5000);
    // Row 5000 holds "5001" here because one line was already dropped. Dropping another moves that
    // text to row 4999, and the selection has to go with it.
    m.appendLine("10001", 0);
    EXPECT_EQ(m.selectedIndex(), 4999);
    EXPECT_EQ(m.line(m.selectedIndex()), "5001");
}

TEST_F(LogFixture, LineQueuedBeforeMidnightLandsInEarlierDayFile) {
    clock.set(QDateTime(QDate(2026, 3, 14), QTime(23, 59, 59)));
    log.LogMsg("late", 0, 0);
    // Time and day are taken when LogMsg is called, not when the queue is emptied: no file for the
    // 15th may appear.
    clock.set(QDateTime(QDate(2026, 3, 15), QTime(0, 0, 1)));
    drain();
    EXPECT_EQ(dayFile("260314"), QByteArray("23:59:59 late\n"));
    EXPECT_FALSE(QFile::exists(dir.file("260315 Log.txt")));
}

TEST_F(LogFixture, TwoWorkerThreadsKeepTheirOwnOrder) {
    constexpr int perThread = 200;
    auto worker = [&](const QString& tag) {
        // The tag is captured by value because the worker's parameter is gone by the time the
        // thread runs; log outlives the threads and is captured by reference.
        return QThread::create([&, tag] {
            for (int i = 0; i < perThread; ++i) log.LogMsg(tag + QString::number(i), 1, 0);
        });
    };
    std::unique_ptr<QThread> a(worker("a")), b(worker("b"));
    a->start();
    b->start();
    // Both threads must have ended before the queue is drained, or lines could still be missing
    // from the count of 400.
    a->wait();
    b->wait();
    drain();
    ASSERT_EQ(log.model().count(), 2 * perThread);
    int nextA = 0, nextB = 0;
    for (int i = 0; i < log.model().count(); ++i) {
        // Nine characters are skipped: the eight of "10:30:00" and the space after them. How the
        // two threads interleave is left open; within each tag the numbers must rise by one from
        // 0.
        const QString msg = log.model().line(i).mid(9);
        if (msg.startsWith('a'))
            EXPECT_EQ(msg.mid(1).toInt(), nextA++);
        else
            EXPECT_EQ(msg.mid(1).toInt(), nextB++);
    }
    EXPECT_EQ(nextA, perThread);
    EXPECT_EQ(nextB, perThread);
}

TEST_F(LogFixture, HookForwardsWriteLogToTheQueue) {
    SetLogHook(log.hook());
    WriteLog("via hook", 0, clLogNote);
    // The hook is removed before the queue is drained, and the line still arrives because WriteLog
    // has already queued it. It must not stay installed once the fixture's log is destroyed.
    SetLogHook({});
    drain();
    ASSERT_EQ(log.model().count(), 1);
    EXPECT_EQ(log.model().line(0), "10:30:00 via hook");
    EXPECT_EQ(log.model().lineColor(0), clLogNote);
}
