// The shutdown of the serial terminal: its port closed when connected, both threads ended
// (their done flags come through the user-interface thread), then the threads freed; and the
// webcam thread the shutdown stops and waits for.
#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "extras/terminalsession.h"
#include "media/zbarthread.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

class TTermWorker : public TShutdownWorker {
public:
    explicit TTermWorker(bool receiver) : receiver_(receiver) {}
    void Terminate() override { TTermSession::instance().Terminate(); }
    bool Suspended() const override { return false; }
    void Resume() override {}
    bool Finished() const override {
        const TTermSession& s = TTermSession::instance();
        return receiver_ ? s.ReceiverDone() : s.DisplayDone();
    }

private:
    bool receiver_;
};

}  // namespace

bool TMainWiring::TerminalConnected() const {
    auto* b = frm_ ? FindComponentAs<TSpeedButton>(frm_, QStringLiteral("spTermConnect")) : nullptr;
    return b && b->Down();
}

void TMainWiring::CloseTerminalPort() { TTermSession::instance().Close(); }

TShutdownWorker* TMainWiring::ReceiveThread() {
    static TTermWorker w(true);
    return TTermSession::instance().Started() ? &w : nullptr;
}

TShutdownWorker* TMainWiring::DisplayThread() {
    static TTermWorker w(false);
    return TTermSession::instance().Started() ? &w : nullptr;
}

void TMainWiring::FreeTerminalPort() { TTermSession::instance().Free(); }

TShutdownWorker* TMainWiring::WebcamThread() { return ZBarWorker(); }

}  // namespace vorak
