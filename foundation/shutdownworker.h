#pragma once
// A worker thread as the main window's shutdown sees it. The thread sets its finished flag at
// the very end of its work, so the waits must process events.
namespace vorak {

class TShutdownWorker {
public:
    virtual ~TShutdownWorker() = default;
    virtual void Terminate() = 0;  // request to stop
    virtual bool Suspended() const = 0;
    virtual void Resume() = 0;
    virtual bool Finished() const = 0;
};

}  // namespace vorak
