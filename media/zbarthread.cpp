#include "media/zbarthread.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "foundation/uErrMessages.h"

namespace vorak {

QPointer<TThreadZBar> ZBarThread;
std::atomic<bool> ZBarFinished{true};  // no thread counts as ended

QStringList& WebcamCodes() {
    static QStringList codes;
    return codes;
}

namespace {

constexpr int SymbolPartial = 1;  // ZBAR_PARTIAL
constexpr int ErrorClosed = 10;   // ZBAR_ERR_CLOSED: the video window was closed

// Looks at the running thread through ZBarThread on every call, so it never holds a thread
// that has deleted itself.
class TZBarShutdownWorker : public TShutdownWorker {
public:
    void Terminate() override {
        if (ZBarThread) ZBarThread->Terminate();
    }
    bool Suspended() const override { return false; }
    void Resume() override {}
    bool Finished() const override { return ZBarFinished.load(); }
};

}  // namespace

TShutdownWorker* ZBarWorker() {
    static TZBarShutdownWorker worker;
    return ZBarThread ? &worker : nullptr;
}

TThreadZBar::TThreadZBar(ZBarApi& api, const QString& device, bool display) : api_(api), device_(device), display_(display) {
    ZBarFinished = false;
    setStackSize(uint(StackSize));
    // OnTerminate and the deletion run in the user-interface thread, after the thread ended
    connect(
        this, &QThread::finished, this,
        [this] {
            if (OnTerminate) OnTerminate();
            deleteLater();
        },
        Qt::QueuedConnection);
    start();
}

bool TThreadZBar::Finished() const { return ZBarFinished.load(); }

void TThreadZBar::run() {
    try {
        Execute();
    } catch (...) {
        // a failing library ends the scan without a line; OnTerminate still tells the window
    }
    DoFinished();
}

void TThreadZBar::DoScan() {
    QMetaObject::invokeMethod(
        this,
        [this, text = FText, type = FSymType] {
            if (OnScan) OnScan(text, type);
        },
        Qt::QueuedConnection);
}

void TThreadZBar::DoLogError() {
    QMetaObject::invokeMethod(
        this, [msg = FErrorMsg] { WriteLog(msg, 0, clNone); }, Qt::QueuedConnection);
}

void TThreadZBar::DoFinished() { ZBarFinished = true; }

// A failed set-up: the line logged, the processor given back.
bool TThreadZBar::SetUpFailed(const QString& message) {
    FErrorMsg = message;
    DoLogError();
    api_.ProcessorSetDataHandler(FProcessor, nullptr, nullptr);
    api_.ProcessorDestroy(FProcessor);
    FProcessor = nullptr;
    return false;
}

void TThreadZBar::Execute() {
    FProcessor = api_.ProcessorCreate(0);  // zbar works inside this thread
    if (!FProcessor) {
        FErrorMsg = QStringLiteral("E: ZBar, unable to allocate memory.");
        DoLogError();
        return;
    }
    api_.ProcessorSetDataHandler(FProcessor, &ZBarDataHandler, this);
    if (api_.ProcessorInit(FProcessor, device_, display_) != 0 || (display_ && api_.ProcessorSetVisible(FProcessor, 1) != 0)) {
        const int code = api_.ErrorSpew(FProcessor, 0);
        SetUpFailed(code == 1 ? QStringLiteral("E: Webcam nicht gefunden oder angeschlossen!")
                              : QStringLiteral("E: ZBar zbar_processor_init(): ") + QString::number(code));
        return;
    }
    if (api_.ProcessorSetActive(FProcessor, 1) != 0) {
        SetUpFailed(QStringLiteral("E: ZBar zbar_processor_set_active(): ") + QString::number(api_.ErrorSpew(FProcessor, 0)));
        return;
    }
    bool active = true;
    bool quit = false;
    for (;;) {
        const int key = api_.ProcessorUserWait(FProcessor, WaitMs);
        if (key == 0) {  // the time-out: no key
            if (isInterruptionRequested()) break;
            continue;
        }
        if (key < 0) {
            msleep(10);
            break;
        }
        if (key == 'q' || key == 'Q') {
            quit = true;
            break;
        }
        if (key == ' ') {
            active = !active;
            if (api_.ProcessorSetActive(FProcessor, active ? 1 : 0) != 0) break;
        }
        msleep(10);
        if (isInterruptionRequested()) break;
    }
    api_.ProcessorSetDataHandler(FProcessor, nullptr, nullptr);
    // a stop asked for by the main window gives the video window and the device back as well
    if (quit || isInterruptionRequested() || api_.ErrorCode(FProcessor) == ErrorClosed) api_.ProcessorDestroy(FProcessor);
    FProcessor = nullptr;
}

void ZBarHandleSymbols(ZBarApi& api, const void* image, const std::function<void(const QString&, int)>& scan) {
    for (const void* s = api.ImageFirstSymbol(image); s; s = api.SymbolNext(s)) {
        if (api.SymbolGetCount(s) != 0) continue;  // uncertain yet, or seen before
        const int type = api.SymbolGetType(s);
        if (type == SymbolPartial) continue;
        scan(api.SymbolGetData(s), type);
    }
}

void ZBarDataHandler(zbar::zbar_image_t* image, const void* userdata) {
    auto* t = static_cast<TThreadZBar*>(const_cast<void*>(userdata));
    if (!t) return;
    ZBarHandleSymbols(t->api_, image, [t](const QString& text, int type) {
        t->FSymType = type;
        t->FText = text;
        t->DoScan();
    });
}

}  // namespace vorak
