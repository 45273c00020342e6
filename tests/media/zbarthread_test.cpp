// The webcam thread over a scripted zbar (keys, set-up results, symbol lists) and over the real
// library without a camera: what it reports, what it logs, when it ends and that it always
// gives the processor back.
#include "media/zbarthread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <deque>
#include <gtest/gtest.h>

#include "foundation/uErrMessages.h"

using namespace vorak;

namespace {

// The symbols form a linked list through next, as the library's do. The strings belong to the
// test, so it has to keep the symbols alive while the thread reads them.
struct FakeSymbol {
    int count;
    int type;
    QString data;
    const FakeSymbol* next = nullptr;
};

// A processor that answers as scripted; user_wait pops the next key or waits out its time-out.
class ScriptedZBar : public ZBarApi {
public:
    bool createFails = false;
    // activeFailsAt is the index of the set_active call that fails, counted from 0, and -1 means
    // none; activeResult applies to the other calls.
    int initResult = 0, visibleResult = 0, activeResult = 0, activeFailsAt = -1;
    int spew = 0, errorCode = 0;
    std::deque<int> keys;
    std::function<void()> onWait;  // runs inside the first wait (the handler is registered then)

    // Atomic because it is counted in the thread and read from the test.
    std::atomic<int> destroyed{0};
    std::vector<int> activeCalls;
    ZBarImageHandler handler = nullptr;
    const void* userdata = nullptr;
    // Only the address is used, as a processor handle that is not null.
    int processor = 0;

    void* ProcessorCreate(int) override { return createFails ? nullptr : &processor; }
    void ProcessorDestroy(void*) override { ++destroyed; }
    int ProcessorInit(void*, const QString&, bool) override { return initResult; }
    void ProcessorSetDataHandler(void*, ZBarImageHandler h, const void* u) override { handler = h, userdata = u; }
    int ProcessorSetVisible(void*, int) override { return visibleResult; }
    int ProcessorSetActive(void*, int active) override {
        activeCalls.push_back(active);
        // The call has already been noted, so its index is the size less one, and a failed call
        // appears in activeCalls too.
        if (int(activeCalls.size()) - 1 == activeFailsAt) return -1;
        return activeResult;
    }
    int ProcessorUserWait(void*, int timeoutMs) override {
        // The hook is taken out before it is called, so later waits do not run it again.
        if (onWait) std::exchange(onWait, {})();
        if (keys.empty()) {
            // Sleeping for the whole time-out makes an idle wait take as long as a real one, and 0
            // reports that no key came.
            QThread::msleep(ulong(timeoutMs));
            return 0;
        }
        const int k = keys.front();
        keys.pop_front();
        return k;
    }
    int ErrorSpew(const void*, int) override { return spew; }
    int ErrorCode(const void*) override { return errorCode; }
    // The image handed to the handler is itself the first symbol in disguise, so the pointer is
    // passed on unchanged.
    const void* ImageFirstSymbol(const void* image) override { return image; }
    const void* SymbolNext(const void* s) override { return static_cast<const FakeSymbol*>(s)->next; }
    int SymbolGetCount(const void* s) override { return static_cast<const FakeSymbol*>(s)->count; }
    int SymbolGetType(const void* s) override { return static_cast<const FakeSymbol*>(s)->type; }
    QString SymbolGetData(const void* s) override { return static_cast<const FakeSymbol*>(s)->data; }
};

// The real library, counting the processors it gives back.
class CountingZBar : public ZBarApi {
public:
    int destroyed = 0;
    // The call goes on to the real library after counting, so the processor is really released.
    void ProcessorDestroy(void* p) override {
        ++destroyed;
        ZBarApi::ProcessorDestroy(p);
    }
};

// Collects what one run of the thread reports. Its callbacks hold a pointer to this object, so it
// has to outlive the thread.
struct CamRun {
    QStringList log;
    std::vector<std::pair<QString, int>> scans;
    bool terminated = false;
    bool scansInMainThread = true;

    // Starts the thread and processes events until its OnTerminate ran (at most 3 s).
    void start(ZBarApi& api, const QString& device = QString(), bool display = true,
               const std::function<void(TThreadZBar*)>& whileRunning = {}) {
        // The hook is set before the thread is created, so that a line from an early failure is
        // not lost, and cleared at the end because it refers to this run.
        SetLogHook([this](const QString& msg, int, TColor) { log << msg; });
        // The thread is not deleted here; it deletes itself once it has ended.
        auto* t = new TThreadZBar(api, device, display);
        t->OnScan = [this](const QString& text, int type) {
            // One call from another thread turns this to false for good.
            scansInMainThread = scansInMainThread && QThread::currentThread() == qApp->thread();
            scans.emplace_back(text, type);
        };
        t->OnTerminate = [this] { terminated = true; };
        ZBarThread = t;
        // This runs before events are processed here, so the callback sees the thread while
        // OnTerminate has not yet been handled.
        if (whileRunning) whileRunning(t);
        QElapsedTimer clock;
        clock.start();
        while (!terminated && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Processing events by hand does not carry out deferred deletions, so they are sent
        // explicitly. Without this ZBarThread would still point to the ended thread when start
        // returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetLogHook({});
    }
};

}  // namespace

// The list runs from a to e and is declared backwards because each symbol needs the address of the
// next. A negative count is uncertain, a positive one was seen before, and type 1 is partial; only
// c and e pass, in list order.
TEST(ZBarThread, HandlerReportsOnlyNewlyConfirmedWholeSymbols) {
    const FakeSymbol e{0, 64, QStringLiteral("qr")};
    const FakeSymbol d{3, 128, QStringLiteral("seen before"), &e};
    const FakeSymbol c{0, 128, QStringLiteral("12345"), &d};
    const FakeSymbol b{0, 1, QStringLiteral("partial"), &c};
    const FakeSymbol a{-1, 128, QStringLiteral("uncertain"), &b};
    ScriptedZBar api;
    std::vector<std::pair<QString, int>> got;
    ZBarHandleSymbols(api, &a, [&](const QString& text, int type) { got.emplace_back(text, type); });
    const std::vector<std::pair<QString, int>> want = {{QStringLiteral("12345"), 128}, {QStringLiteral("qr"), 64}};
    EXPECT_EQ(got, want);
}

// Each script fails one step of the set-up, and each failure must leave exactly one log line.
// Where the processor could not be created, there is none to give back. An error number of 1 at
// the init step gets the message about the missing webcam; another number is written out.
TEST(ZBarThread, SetUpFailuresLogTheirLineEndAndGiveTheProcessorBack) {
    struct Case {
        const char* what;
        std::function<void(ScriptedZBar&)> script;
        const char* line;
        int destroyed;
    };
    const Case cases[] = {
        {"no memory", [](ScriptedZBar& z) { z.createFails = true; }, "E: ZBar, unable to allocate memory.", 0},
        {"no camera", [](ScriptedZBar& z) { z.initResult = -1, z.spew = 1; }, "E: Webcam nicht gefunden oder angeschlossen!", 1},
        {"init", [](ScriptedZBar& z) { z.initResult = -1, z.spew = 4; }, "E: ZBar zbar_processor_init(): 4", 1},
        {"visible", [](ScriptedZBar& z) { z.visibleResult = -1, z.spew = 8; }, "E: ZBar zbar_processor_init(): 8", 1},
        {"active", [](ScriptedZBar& z) { z.activeResult = -1, z.spew = 3; }, "E: ZBar zbar_processor_set_active(): 3", 1},
    };
    for (const Case& c : cases) {
        ScriptedZBar api;
        c.script(api);
        CamRun run;
        run.start(api);
        EXPECT_TRUE(run.terminated) << c.what;
        EXPECT_TRUE(ZBarFinished) << c.what;
        EXPECT_EQ(run.log, QStringList{QString::fromUtf8(c.line)}) << c.what;
        EXPECT_EQ(api.destroyed, c.destroyed) << c.what;
        EXPECT_TRUE(ZBarThread.isNull()) << c.what;  // deleted itself
    }
}

// Keys other than space and q or Q are ignored, as x shows. A space turns the camera off and on in
// turn, so two of them after the start give 1, 0, 1. These endings write nothing to the log.
TEST(ZBarThread, KeysPauseResumeAndQuit) {
    struct Case {
        const char* what;
        std::deque<int> keys;
        int errorCode;
        int activeFailsAt;
        std::vector<int> active;  // set_active calls: the start, then each space
        int destroyed;
    };
    const Case cases[] = {
        {"q after two spaces", {'x', ' ', ' ', 'q'}, 0, -1, {1, 0, 1}, 1},
        {"Q", {'Q'}, 0, -1, {1}, 1},
        {"window closed", {-1}, 10, -1, {1}, 1},
        {"wait failed", {-1}, 0, -1, {1}, 0},
        {"pause failed", {' ', 'q'}, 0, 1, {1, 0}, 0},
    };
    for (const Case& c : cases) {
        ScriptedZBar api;
        api.keys = c.keys;
        // A wait that returns -1 is told apart by this code: 10 stands for the closed window.
        api.errorCode = c.errorCode;
        // Index 1 is the first call after the start, so it is the pause that fails, and the q
        // behind it is never reached.
        api.activeFailsAt = c.activeFailsAt;
        CamRun run;
        run.start(api);
        EXPECT_TRUE(run.terminated) << c.what;
        EXPECT_TRUE(run.log.isEmpty()) << c.what;
        EXPECT_EQ(api.activeCalls, c.active) << c.what;
        EXPECT_EQ(api.destroyed, c.destroyed) << c.what;
        // A handler left registered could be called with the pointer of a thread that no longer
        // exists.
        EXPECT_EQ(api.handler, nullptr) << c.what;  // unregistered at the end
    }
}

TEST(ZBarThread, SymbolsReachTheMainThreadAsCopies) {
    ScriptedZBar api;
    const FakeSymbol second{0, 13, QStringLiteral("4006381333931")};
    const FakeSymbol first{0, 128, QStringLiteral("Vorak"), &second};
    // Runs in the webcam thread during its first wait, the way the library would report an image,
    // and hands back the userdata the thread registered.
    api.onWait = [&api, &first] { api.handler(reinterpret_cast<zbar::zbar_image_t*>(const_cast<FakeSymbol*>(&first)), api.userdata); };
    // The q is taken in that same wait, so the thread ends right after the symbols were reported
    // and they have to arrive all the same.
    api.keys = {'q'};
    CamRun run;
    run.start(api);
    const std::vector<std::pair<QString, int>> want = {{QStringLiteral("Vorak"), 128}, {QStringLiteral("4006381333931"), 13}};
    EXPECT_EQ(run.scans, want);
    EXPECT_TRUE(run.scansInMainThread);
}

TEST(ZBarThread, TerminationRequestEndsTheWaitWithinItsTimeOut) {
    ScriptedZBar api;  // no keys: every wait times out
    QElapsedTimer clock;
    qint64 endedAfter = -1;
    CamRun run;
    run.start(api, QString(), true, [&](TThreadZBar*) {
        // Gives the thread time to get into its wait, so that the request meets a waiting thread
        // and not one still starting.
        QThread::msleep(50);
        TShutdownWorker* w = ZBarWorker();
        // A failure here leaves only the lambda. endedAfter then stays -1, and the check after the
        // run reports it.
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->Finished());
        clock.start();
        // Terminate only asks. The loop below handles no events, so the worker has to finish
        // without help from the main thread.
        w->Terminate();
        while (!w->Finished() && clock.elapsed() < 2000) QThread::msleep(5);
        endedAfter = clock.elapsed();
    });
    EXPECT_GE(endedAfter, 0);
    // The limit is well above one wait's time-out but far below the 2000 ms at which the loop
    // gives up.
    EXPECT_LT(endedAfter, 300);
    EXPECT_TRUE(run.terminated);
    EXPECT_EQ(api.destroyed, 1);
    EXPECT_EQ(ZBarWorker(), nullptr);
}

TEST(ZBarThread, RealLibraryWithoutADeviceLogsTheInitErrorAndEnds) {
    CountingZBar api;
    CamRun run;
    // The display is off so that the run needs no window, and the device path does not exist, so
    // the set-up fails with the real library as well.
    run.start(api, QStringLiteral("/dev/nonexistent"), false);
    EXPECT_TRUE(run.terminated);
    EXPECT_TRUE(ZBarFinished);
    ASSERT_EQ(run.log.size(), 1);
    // Which of the two lines appears depends on the error the library gives for the missing
    // device, so both are accepted.
    EXPECT_TRUE(run.log[0].startsWith(QStringLiteral("E: ZBar zbar_processor_init(): ")) ||
                run.log[0] == QStringLiteral("E: Webcam nicht gefunden oder angeschlossen!"))
        << run.log[0].toStdString();
    EXPECT_EQ(api.destroyed, 1);
}
