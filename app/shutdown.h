#pragma once
// The main window's destruction (TfrmMain.FormDestroy) without widgets: the order of the
// steps, which of them run in backup and read-only mode, the guarded posts and the waits for
// the worker threads. TfrmMain implements TShutdownHost; tests use a recording fake.
#include <QString>

#include <functional>
#include <vector>

#include "foundation/shutdownworker.h"

namespace vorak {

// A dataset with a pending edit (open and in edit or insert state).
struct TPendingPost {
    QString name;
    std::function<void()> Post;    // may throw; SilentAbort counts as done
    std::function<void()> Cancel;  // drops the edit
};

class TShutdownHost {
public:
    virtual ~TShutdownHost() = default;
    // 2: TfrmDruckEtikett ... TfrmVersion, frmSplash, SqlCompletionWords, TfrmPPosTest
    virtual void FreeKeptWindows() {}
    virtual void WriteTableFile() {}                 // 3
    virtual bool DBExpConnected() const { return false; }
    virtual void DisconnectDBExp() {}                // 4
    virtual bool DBConnected() const { return false; }
    virtual bool ReadOnlyMode() const { return false; }
    // 5.1: updatable queries of the window in component order, then the contact frames
    virtual std::vector<TPendingPost> PendingQueries() { return {}; }
    virtual std::vector<TPendingPost> PendingContactFrames() { return {}; }
    virtual void DisconnectDB() {}                   // 5.2
    virtual void FreeSqlMonitor() {}                 // 6
    virtual void FreeTimers() {}                     // 7: tmrFocus, tmrSuche
    // 8 (not in backup mode; an error ends step 8 silently)
    virtual void FreePageLists() {}                  // 8.1
    virtual bool TerminalConnected() const { return false; }  // spTermConnect down
    virtual void CloseTerminalPort() {}              // 8.2
    virtual TShutdownWorker* ReceiveThread() { return nullptr; }  // TThreadSer
    virtual TShutdownWorker* DisplayThread() { return nullptr; }  // TThreadSerDisp
    virtual void FreeTerminalPort() {}               // 8.4
    virtual void FreeTermCustomItems() {}            // 8.5
    virtual TShutdownWorker* WebcamThread() { return nullptr; }   // TThreadZBar
    // How long the shutdown waits for the webcam thread, which may hang inside the camera
    // driver; past it the shutdown goes on and logs "W: ZBar thread did not end".
    virtual int WebcamWaitMs() const { return 2000; }
    virtual void FreeGlobalLists() {}                // 8.7
    virtual void ReleaseAudio() {}                   // 8.8
    virtual void FreeMP3AndDialogs() {}              // 8.9
    virtual void FreeWorkObjects() {}                // 9 (also in backup mode)
    virtual void ClearMainForm() {}                  // 10: frmMain := nil
    // One pass of a wait loop: pending events (default: the application's), then 10 ms.
    virtual void WaitPass();
};

// Runs the steps. Each pending post runs in its own guard: the silent abort counts as done,
// any other error is logged through TraceRaise and that edit is cancelled; the disconnect
// and the thread stops always follow.
void FormDestroy(TShutdownHost& host, bool backupMode);

// Requests w to stop (resuming it when suspended) and waits for its finished flag.
void StopWorker(TShutdownHost& host, TShutdownWorker* w);
void WaitWorker(TShutdownHost& host, TShutdownWorker* w);
// The same for at most boundMs; false when w had not finished by then.
bool WaitWorker(TShutdownHost& host, TShutdownWorker* w, int boundMs);

}  // namespace vorak
