/*
 * Moves the keyboard focus after a delay and handles two tree view jobs of the main window. A
 * request stores its target and restarts a single timer made on first use; the tick then focuses
 * the target if it can take the focus, and opens a pending help page. The free tmrSetFocus reaches
 * that timer through one guarded pointer, so SetMainFocusTimer has to run before it has an effect.
 * The tree functions work on their arguments alone and do not use the focus timer.
 */
#include "ui/forms/focustimer.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "ui/vkeys.h"

namespace vorak {

TFocusTimer::TFocusTimer(QObject* owner) : QObject(owner) {}

void TFocusTimer::ensureTimer() {
    if (timer_) return;
    timer_ = new TDeferredTimer(parent() ? parent() : this, QStringLiteral("tmrFocus"), 800);
    connect(timer_, &TDeferredTimer::timeout, this, &TFocusTimer::tmrFocusOnTimer);
}

// Requests at 0 ms and 500 ms give a single focus change at about 1300 ms, on the second control.
// A null control drops a waiting target.
void TFocusTimer::tmrSetFocus(QWidget* control) {
    TraceScope trace(QStringLiteral("tmrSetFocus.") + (control ? control->objectName() : QString()));
    ensureTimer();
    timer_->stop();
    target_ = control;
    timer_->start();
}

void TFocusTimer::StartForPendingHelp() {
    ensureTimer();
    timer_->start();
}

bool TFocusTimer::CanFocus(const QWidget* c) {
    return c && c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus && c->window() &&
           c->window()->isVisible();
}

void TFocusTimer::tmrFocusOnTimer() {
    TraceScope trace(QStringLiteral("tmrFocusOnTimer"));
    if (timer_) timer_->stop();
    if (QWidget* c = target_) {
        target_ = nullptr;
        if (LogLevel > 1) trace.rename(QStringLiteral("tmrFocusOnTimer: ") + c->objectName());
        // A target hidden or disabled during the wait is dropped, not retried; a destroyed one
        // already reads as null above.
        if (CanFocus(c)) {
            c->setFocus(Qt::OtherFocusReason);
        } else if (LogLevel > 1) {
            trace.rename(QStringLiteral("tmrFocusOnTimer Fail: ") + c->objectName());
        }
    }
    target_ = nullptr;
    if (PendingHelpContext > 0) {
        const int context = PendingHelpContext;
        // Zeroed before the call, so a tick arriving while the help opens does not open the same
        // page again.
        PendingHelpContext = 0;
        if (LaunchCHMHelp) LaunchCHMHelp(context);
    }
}

namespace {

QPointer<TFocusTimer>& mainFocusTimer() {
    static QPointer<TFocusTimer> t;
    return t;
}

void clearTreeRebuildMarks(QWidget* window) {
    if (!window) return;
    for (const char* name : {"tvBestell", "tvWissen", "tvMP3"})
        if (QObject* tv = window->findChild<QObject*>(QLatin1String(name))) tv->setProperty("Tag", 0);
}

}  // namespace

TFocusTimer* MainFocusTimer() { return mainFocusTimer(); }
void SetMainFocusTimer(TFocusTimer* timer) { mainFocusTimer() = timer; }

void tmrSetFocus(QWidget* control) {
    if (TFocusTimer* t = MainFocusTimer()) t->tmrSetFocus(control);
}

void tmrTVOnTimer(QWidget* window, TDeferredTimer* tmrTV) {
    clearTreeRebuildMarks(window);
    if (tmrTV) tmrTV->stop();
}

void tmrTVOnTimer(QWidget* window, QTimer* tmrTV) {
    clearTreeRebuildMarks(window);
    if (tmrTV) tmrTV->stop();
}

namespace {

// Works from the leaves up, so the nodes inside a branch are closed too and stay closed when the
// branch is opened again.
void collapseRecursively(QTreeView* tv, const QModelIndex& index) {
    const QAbstractItemModel* m = tv->model();
    for (int r = 0; r < m->rowCount(index); ++r) collapseRecursively(tv, m->index(r, 0, index));
    if (index.isValid()) tv->collapse(index);
}

}  // namespace

bool tvKeyDown(QObject* sender, const QKeyEvent& event) {
    auto* tv = qobject_cast<QTreeView*>(sender);
    if (!tv || !tv->model()) return false;
    const QModelIndex node = tv->currentIndex();
    if (!node.isValid() || !tv->selectionModel() || !tv->selectionModel()->isSelected(node)) return false;
    const int vk = VirtualKeyOf(event);
    if (vk != VK_OEM_PLUS && vk != VK_OEM_MINUS) return false;
    // Keypad and similar bits are masked out so that the exact comparisons below can match; Alt
    // and Meta stay in, so Ctrl+Alt with plus does nothing.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool expand = vk == VK_OEM_PLUS;
    if (mods == Qt::ShiftModifier || mods == Qt::ControlModifier) {
        if (expand)
            tv->expandRecursively(node);
        else
            collapseRecursively(tv, node);
        return true;
    }
    if (mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (expand)
            tv->expandAll();
        else
            tv->collapseAll();
        return true;
    }
    return false;
}

}  // namespace vorak
