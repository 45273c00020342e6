/*
 * Takes the main window down through callbacks on a host object, so the order is fixed here while
 * the host does the work. FormDestroy posts open edits just before the main connection closes,
 * then stops the worker threads before freeing the port and lists. Waiting for a worker keeps the
 * event loop running. Backup mode skips the table file and the whole terminal, webcam and audio
 * block.
 */
#include "app/shutdown.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"

namespace vorak {

void TShutdownHost::WaitPass() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(10);
}

void StopWorker(TShutdownHost&, TShutdownWorker* w) {
    if (!w) return;
    // The stop request comes before Resume, so a suspended worker already carries it when it
    // wakes.
    w->Terminate();
    if (w->Suspended()) w->Resume();
}

void WaitWorker(TShutdownHost& host, TShutdownWorker* w) {
    if (!w) return;
    while (!w->Finished()) host.WaitPass();
}

bool WaitWorker(TShutdownHost& host, TShutdownWorker* w, int boundMs) {
    if (!w) return true;
    QElapsedTimer clock;
    clock.start();
    while (!w->Finished()) {
        // Finished is tested before the clock, so a worker that is already done gives true even
        // with boundMs 0. With 2000, a pass begun at 1995 ms still runs and the next test gives
        // up.
        if (clock.elapsed() >= boundMs) return false;
        host.WaitPass();
    }
    return true;
}

namespace {

void cancelGuarded(const TPendingPost& p) {
    if (!p.Cancel) return;
    // A cancel that throws is only traced, so the remaining records still get their turn.
    RunGuarded(
        p.Cancel,
        [&p](const std::exception& c) { TraceRaise(&c, QStringLiteral(" (FormDestroy: cancel ") + p.name + QLatin1Char(')')); },
        TGuardTrace::AsThrown);
}

// A record its check refuses is dropped: left pending, closing its query at the disconnect
// would run the check again and end the shutdown half-way (connection open, the window
// still the owner of new queries). A check that aborts silently has told the user.
void postGuarded(const TPendingPost& p) {
    if (!p.Post) return;
    const bool posted = RunGuarded(
        p.Post, [&p](const std::exception& e) { TraceRaise(&e, QStringLiteral(" (FormDestroy: post ") + p.name + QLatin1Char(')')); },
        TGuardTrace::AsThrown);
    if (!posted) cancelGuarded(p);
}

}  // namespace

void FormDestroy(TShutdownHost& host, bool backupMode) {
    TraceScope trace(QStringLiteral("FormDestroy"));
    host.FreeKeptWindows();
    if (!backupMode) host.WriteTableFile();
    if (host.DBExpConnected()) host.DisconnectDBExp();
    if (host.DBConnected()) {
        if (!host.ReadOnlyMode()) {
            for (const TPendingPost& p : host.PendingQueries()) postGuarded(p);
            // Collected only after the queries above have been posted.
            for (const TPendingPost& p : host.PendingContactFrames()) postGuarded(p);
        }
        host.DisconnectDB();
    }
    host.FreeSqlMonitor();
    host.FreeTimers();
    if (!backupMode) {
        // Remembered so that the catch below can close the trace levels an exception left open.
        const int depth = TraceDepth();
        try {
            host.FreePageLists();
            if (host.TerminalConnected()) host.CloseTerminalPort();
            TShutdownWorker* receive = host.ReceiveThread();
            if (receive) {
                // Both threads are asked to stop before either is waited for, so they wind down
                // side by side.
                StopWorker(host, receive);
                StopWorker(host, host.DisplayThread());
                WaitWorker(host, receive);
                WaitWorker(host, host.DisplayThread());
            }
            host.FreeTerminalPort();
            host.FreeTermCustomItems();
            if (TShutdownWorker* cam = host.WebcamThread()) {
                StopWorker(host, cam);
                if (!WaitWorker(host, cam, host.WebcamWaitMs())) WriteLog(QStringLiteral("W: ZBar thread did not end"));
            }
            host.FreeGlobalLists();
            host.ReleaseAudio();
            host.FreeMP3AndDialogs();
        } catch (...) {
            // freeing only: an error ends this step without a message
            while (TraceDepth() > depth) TraceLeave();
        }
    }
    host.FreeWorkObjects();
    // Left by hand, because the log hook goes next.
    trace.leave();
    SetLogHook({});
    host.ClearMainForm();
}

}  // namespace vorak
