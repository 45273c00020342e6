#pragma once
// The webcam scan: one thread beside the user-interface thread that opens the video device
// through zbar's processor (zbar shows its own video window and decodes every frame) and
// hands every newly confirmed symbol to the user-interface thread. It ends on "q"/"Q" in the
// video window, when that window closes, or on Terminate (noticed within 200 ms).
//
//   auto* t = new TThreadZBar();               // runs at once and deletes itself when done
//   t->OnScan = [](const QString& text, int type) { ... };   // user-interface thread
//   t->OnTerminate = [] { ... };                               // user-interface thread
//   ZBarThread = t;
//
// The thread never waits for the user-interface thread: scans and the error line are queued
// calls carrying copies, and ZBarFinished is set by the thread itself right before it ends.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>

#include "foundation/shutdownworker.h"
#include "media/zbarapi.h"

namespace vorak {

class TThreadZBar : public QThread, public TShutdownWorker {
public:
    static constexpr int StackSize = 4194304;
    static constexpr int WaitMs = 200;  // the key wait between two looks at a termination request

    explicit TThreadZBar(ZBarApi& api = ZBarApi::Library(), const QString& device = QString(), bool display = true);

    void Terminate() override { requestInterruption(); }
    bool Suspended() const override { return false; }
    void Resume() override {}
    bool Finished() const override;

    std::function<void(const QString& text, int symType)> OnScan;
    std::function<void()> OnTerminate;

protected:
    void run() override;

private:
    friend void ZBarDataHandler(zbar::zbar_image_t* image, const void* userdata);
    void Execute();
    void DoScan();      // queues OnScan with copies of FText and FSymType
    void DoLogError();  // queues the log line FErrorMsg
    void DoFinished();  // ZBarFinished
    bool SetUpFailed(const QString& message);

    ZBarApi& api_;
    const QString device_;
    const bool display_;
    QString FErrorMsg;
    QString FText;
    int FSymType = 0;
    void* FProcessor = nullptr;
};

// The running thread (cleared by its OnTerminate's owner), and whether it has ended.
extern QPointer<TThreadZBar> ZBarThread;
extern std::atomic<bool> ZBarFinished;
// The distinct codes the webcam read since its last start.
QStringList& WebcamCodes();
// The webcam thread as the shutdown sees it: the running one, or none.
TShutdownWorker* ZBarWorker();

// The image handler registered with the processor (userdata: the thread).
void ZBarDataHandler(zbar::zbar_image_t* image, const void* userdata);
// The symbols of an image that count: newly confirmed (count 0) and not partial (type 1).
void ZBarHandleSymbols(ZBarApi& api, const void* image, const std::function<void(const QString& text, int symType)>& scan);

}  // namespace vorak
