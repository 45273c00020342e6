#pragma once
// Deferred focus (TfrmMain.tmrSetFocus / tmrFocus), the tree rebuild timer tmrTV and the
// expand/collapse keys of the main window's tree views.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "ui/deferredtimer.h"

class QKeyEvent;
class QTimer;
class QTreeView;

namespace vorak {

class TFocusTimer : public QObject {
    Q_OBJECT
public:
    explicit TFocusTimer(QObject* owner);

    // Focuses control 800 ms later; a later request replaces it and restarts the wait.
    void tmrSetFocus(QWidget* control);
    void tmrFocusOnTimer();
    TDeferredTimer* Timer() const { return timer_; }  // nullptr before the first request
    QWidget* Target() const { return target_; }
    // Starts the timer without a target (the window's activation with a pending help page).
    void StartForPendingHelp();

    // Opens the help at a context (LaunchCHMHelp); called once for a pending help context.
    std::function<void(int)> LaunchCHMHelp;

    // Visible, enabled, with a focus policy, and its window shown.
    static bool CanFocus(const QWidget* control);

private:
    void ensureTimer();

    TDeferredTimer* timer_ = nullptr;
    QPointer<QWidget> target_;
};

// The main window's focus timer (nullptr before the main window made it).
TFocusTimer* MainFocusTimer();
void SetMainFocusTimer(TFocusTimer* timer);
// TfrmMain.tmrSetFocus through the main window's focus timer; nothing without one.
void tmrSetFocus(QWidget* control);

// tmrTVOnTimer: the rebuild marks (property "Tag") of tvBestell, tvWissen and tvMP3 below
// window are set to 0 and the timer is stopped.
void tmrTVOnTimer(QWidget* window, TDeferredTimer* tmrTV);
void tmrTVOnTimer(QWidget* window, QTimer* tmrTV);

// TfrmMain.tvKeyDown: Shift or Ctrl with the main-keyboard plus/minus expands/collapses the
// selected node with all its descendants, Ctrl+Shift the whole tree. Needs a tree view
// with a current node. The key is not consumed; returns true when it acted.
bool tvKeyDown(QObject* sender, const QKeyEvent& event);

}  // namespace vorak
