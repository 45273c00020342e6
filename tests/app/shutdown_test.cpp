/*
 * Runs FormDestroy against a recording host and compares the order of its steps with an expected
 * log. The host and its workers write to one list, so posts, thread calls and freeing steps appear
 * as a single sequence. Real threads test the waiting: their end is reported only through the main
 * thread's event queue, so a wait that processes no events would not see it. Further cases cover
 * the modes, failing posts, a thread that hangs and an error while freeing.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>

#include <atomic>

#include "app/shutdown.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;

namespace {

// A worker whose flag is set only through a call queued to the main thread.
class QueuedWorker : public TShutdownWorker {
public:
    // The members are initialised before the body runs, stop_ included although it is declared
    // after thread_, so the thread may start here.
    QueuedWorker(QStringList& log, QString name, bool suspended) : log_(log), name_(std::move(name)), suspended_(suspended) {
        // A queued call runs in the thread its receiver lives in, so finished_ is set by the main
        // thread's event loop and not by the worker.
        receiver_.moveToThread(QCoreApplication::instance()->thread());
        thread_ = QThread::create([this] {
            while (!stop_) QThread::msleep(5);
            // The pause puts the end clearly after Terminate, so the caller really has to wait for
            // it.
            QThread::msleep(30);
            QMetaObject::invokeMethod(&receiver_, [this] { finished_ = true; }, Qt::QueuedConnection);
        });
        if (!suspended_) thread_->start();
    }
    // Ends the thread even when shutdown did not ask it to. stop_ is set first, so a thread
    // started only here leaves its loop at once; wait comes before delete because destroying a
    // running QThread is fatal.
    ~QueuedWorker() override {
        stop_ = true;
        if (!thread_->isRunning() && suspended_) thread_->start();
        thread_->wait();
        delete thread_;
    }
    void Terminate() override {
        log_ << name_ + ".Terminate";
        stop_ = true;
    }
    bool Suspended() const override { return suspended_; }
    // Suspended means that the thread was not started yet. After an earlier Terminate stop_ is
    // already true, and the thread goes straight to its end.
    void Resume() override {
        log_ << name_ + ".Resume";
        suspended_ = false;
        thread_->start();
    }
    // May be polled many times; reported_ lets only the first true answer into the log, at the
    // moment the waiting code learns of it.
    bool Finished() const override {
        if (finished_ && !reported_) {
            reported_ = true;
            log_ << name_ + ".Finished";
        }
        return finished_;
    }

private:
    QStringList& log_;
    QString name_;
    bool suspended_;
    QObject receiver_;
    QThread* thread_ = nullptr;
    // Written by the main thread and read by the worker, hence atomic. finished_ is touched on the
    // main thread only.
    std::atomic<bool> stop_{false};
    bool finished_ = false;
    mutable bool reported_ = false;
};

// Steps log their name when called. The defaults describe a program with writable, connected
// databases, no terminal and no worker threads, for which the thread getters return null.
class RecordingShutdown : public TShutdownHost {
public:
    QStringList log;
    bool dbExp = true, db = true, readOnly = false, terminal = false;
    std::vector<TPendingPost> queries, frames;
    std::unique_ptr<QueuedWorker> receive, display, webcam;
    bool failFreeLists = false;

    void FreeKeptWindows() override { log << "FreeKeptWindows"; }
    void WriteTableFile() override { log << "WriteTableFile"; }
    bool DBExpConnected() const override { return dbExp; }
    void DisconnectDBExp() override { log << "DisconnectDBExp"; }
    bool DBConnected() const override { return db; }
    bool ReadOnlyMode() const override { return readOnly; }
    std::vector<TPendingPost> PendingQueries() override { return queries; }
    std::vector<TPendingPost> PendingContactFrames() override { return frames; }
    void DisconnectDB() override { log << "DisconnectDB"; }
    void FreeSqlMonitor() override { log << "FreeSqlMonitor"; }
    void FreeTimers() override { log << "FreeTimers"; }
    void FreePageLists() override { log << "FreePageLists"; }
    bool TerminalConnected() const override { return terminal; }
    void CloseTerminalPort() override { log << "CloseTerminalPort"; }
    TShutdownWorker* ReceiveThread() override { return receive.get(); }
    TShutdownWorker* DisplayThread() override { return display.get(); }
    void FreeTerminalPort() override { log << "FreeTerminalPort"; }
    void FreeTermCustomItems() override { log << "FreeTermCustomItems"; }
    TShutdownWorker* WebcamThread() override { return webcam.get(); }
    void FreeGlobalLists() override {
        // Throws before logging, so the failed step leaves no entry.
        if (failFreeLists) throw Exception("list already freed");
        log << "FreeGlobalLists";
    }
    void ReleaseAudio() override { log << "ReleaseAudio"; }
    void FreeMP3AndDialogs() override { log << "FreeMP3AndDialogs"; }
    void FreeWorkObjects() override { log << "FreeWorkObjects"; }
    void ClearMainForm() override { log << "ClearMainForm"; }

    // The name is logged before action runs, so a post that throws still appears, followed by its
    // Cancel. The lambdas hold this, so the entries must not be used after the host is gone.
    TPendingPost post(const QString& name, std::function<void()> action = {}) {
        return {name, [this, name, action] {
                    log << "Post " + name;
                    if (action) action();
                },
                [this, name] { log << "Cancel " + name; }};
    }
};

// The steps after FreeTimers in normal and read-only mode, without terminal or threads. Backup
// mode runs only the last two of them.
const QStringList kTail = {"FreePageLists", "FreeTerminalPort", "FreeTermCustomItems", "FreeGlobalLists",
                           "ReleaseAudio",  "FreeMP3AndDialogs", "FreeWorkObjects",    "ClearMainForm"};

// Read-only mode neither posts nor cancels the pending records, though it does disconnect. Backup
// mode posts them but leaves out WriteTableFile and most of the tail.
TEST(Shutdown, StepOrderPerMode) {
    TraceClear();
    struct Case {
        const char* mode;
        bool backup, readOnly;
        QStringList expected;
    } const cases[] = {
        {"normal", false, false,
         QStringList{"FreeKeptWindows", "WriteTableFile", "DisconnectDBExp", "Post qBauteil", "Post frame Kontakt",
                     "DisconnectDB", "FreeSqlMonitor", "FreeTimers"} + kTail},
        {"read-only", false, true,
         QStringList{"FreeKeptWindows", "WriteTableFile", "DisconnectDBExp", "DisconnectDB", "FreeSqlMonitor",
                     "FreeTimers"} + kTail},
        {"backup", true, false,
         {"FreeKeptWindows", "DisconnectDBExp", "Post qBauteil", "Post frame Kontakt", "DisconnectDB", "FreeSqlMonitor",
          "FreeTimers", "FreeWorkObjects", "ClearMainForm"}},
    };
    for (const Case& c : cases) {
        RecordingShutdown h;
        h.readOnly = c.readOnly;
        h.queries = {h.post("qBauteil")};
        h.frames = {h.post("frame Kontakt")};
        bool hooked = false;
        // hooked stays false only if FormDestroy sends nothing through the hook and also removes
        // it before WriteLog is called below.
        SetLogHook([&](const QString&, int, TColor) { hooked = true; });
        FormDestroy(h, c.backup);
        EXPECT_EQ(h.log, c.expected) << c.mode;
        const QString oldPath = LogPath;
        test::TempDir logDir;
        // Redirected for this one call, so the day file lands in the temporary directory; the old
        // path is back before that directory goes.
        LogPath = logDir.path() + QLatin1Char('/');
        WriteLog(QStringLiteral("after"));  // the day file, no longer the main window
        LogPath = oldPath;
        EXPECT_FALSE(hooked) << c.mode;
        EXPECT_EQ(TraceDepth(), 0);
    }
}

// A post that throws is cancelled and the next one still runs. qAdr succeeds and therefore has no
// Cancel.
TEST(Shutdown, FailingPostIsCancelledAndShutdownGoesOn) {
    RecordingShutdown h;
    QStringList logged;
    h.queries = {h.post("qBestellung", [] { throw SilentAbort(); }),
                 h.post("qProjekt", [] { throw Exception("Feld Bezeichnung fehlt"); }), h.post("qAdr")};
    h.frames = {h.post("frame Lieferant", [] { throw Exception("Frame"); })};
    SetLogHook([&](const QString& m, int, TColor) { logged << m; });
    FormDestroy(h, false);
    // the silently refused record is dropped too: the disconnect would refuse it again
    const QStringList expected = {"FreeKeptWindows", "WriteTableFile",  "DisconnectDBExp", "Post qBestellung",
                                  "Cancel qBestellung", "Post qProjekt", "Cancel qProjekt", "Post qAdr",
                                  "Post frame Lieferant", "Cancel frame Lieferant", "DisconnectDB"};
    EXPECT_EQ(h.log.mid(0, expected.size()), expected);
    EXPECT_EQ(h.log.last(), QStringLiteral("ClearMainForm"));
    // Three posts fail but only two are logged: SilentAbort drops its record without a message.
    ASSERT_EQ(logged.filter(QStringLiteral("ErrRaise: ")).size(), 2);
    EXPECT_TRUE(logged.filter(QStringLiteral("ErrRaise: "))[0].contains(QStringLiteral("Feld Bezeichnung fehlt")));
    EXPECT_EQ(TraceDepth(), 0);
}

// Both terminal threads are told to end before either is waited for. display must also be resumed,
// since a thread that does not run could not report its end. The webcam thread follows once the
// terminal is freed.
TEST(Shutdown, WaitsForThreadsInOrderThroughQueuedFlags) {
    RecordingShutdown h;
    h.terminal = true;
    h.receive = std::make_unique<QueuedWorker>(h.log, "receive", false);
    h.display = std::make_unique<QueuedWorker>(h.log, "display", true);
    h.webcam = std::make_unique<QueuedWorker>(h.log, "webcam", false);
    QElapsedTimer t;
    t.start();
    FormDestroy(h, false);
    EXPECT_LT(t.elapsed(), 10000);
    const QStringList expected = {"FreePageLists",     "CloseTerminalPort", "receive.Terminate", "display.Terminate",
                                  "display.Resume",    "receive.Finished",  "display.Finished",  "FreeTerminalPort",
                                  "FreeTermCustomItems", "webcam.Terminate", "webcam.Finished",  "FreeGlobalLists"};
    const int from = h.log.indexOf("FreePageLists");
    // A missing step would give -1 and make the comparison below meaningless.
    ASSERT_GE(from, 0);
    EXPECT_EQ(h.log.mid(from, expected.size()), expected);
}

// A webcam thread that hangs in its driver: it never ends, whatever it is asked.
class HangingWorker : public TShutdownWorker {
public:
    void Terminate() override {}
    bool Suspended() const override { return false; }
    void Resume() override {}
    bool Finished() const override { return false; }
};

TEST(Shutdown, HangingWebcamThreadIsGivenUpAfterTheBound) {
    struct Host : RecordingShutdown {
        HangingWorker cam;
        TShutdownWorker* WebcamThread() override { return &cam; }
        int WebcamWaitMs() const override { return 150; }
    } h;
    QStringList logged;
    SetLogHook([&](const QString& msg, int, TColor) { logged << msg; });
    QElapsedTimer t;
    t.start();
    FormDestroy(h, false);
    const qint64 took = t.elapsed();
    // The hook refers to the local list, so it must not outlive the test.
    SetLogHook({});
    // The lower limit shows that the bound was waited out. The upper one lies below the default of
    // 2000 ms, so a wait that ignored the override would fail.
    EXPECT_GE(took, 150);
    EXPECT_LT(took, 1500);
    EXPECT_TRUE(logged.contains(QStringLiteral("W: ZBar thread did not end")));
    EXPECT_EQ(h.log.mid(h.log.indexOf("FreeTermCustomItems") + 1, 2), (QStringList{"FreeGlobalLists", "ReleaseAudio"}));
    EXPECT_EQ(RecordingShutdown().WebcamWaitMs(), 2000);
}

// The exception also skips ReleaseAudio, which follows in the same guarded group, but the last two
// steps still run. The trace depth must return to 0 although the group was left by an exception.
TEST(Shutdown, ErrorWhileFreeingEndsOnlyThatStep) {
    RecordingShutdown h;
    h.failFreeLists = true;
    FormDestroy(h, false);
    EXPECT_FALSE(h.log.contains("ReleaseAudio"));
    EXPECT_EQ(h.log.mid(h.log.size() - 2), (QStringList{"FreeWorkObjects", "ClearMainForm"}));
    EXPECT_EQ(TraceDepth(), 0);
}

}  // namespace
