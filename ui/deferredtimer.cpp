/*
 * Runs a one-shot countdown that can end through the QTimer or through poll(); both lead to
 * fire(), which emits timeout() at most once per start().
 */
#include "ui/deferredtimer.h"

#include <atomic>

#include "foundation/clock.h"

namespace vorak {

namespace {
std::atomic<bool> g_manual{false};
}

void TDeferredTimer::setManualDriving(bool manual) { g_manual.store(manual); }
bool TDeferredTimer::manualDriving() { return g_manual.load(); }

TDeferredTimer::TDeferredTimer(QObject* parent, const QString& name, int intervalMs)
    : QObject(parent), interval_(intervalMs) {
    setObjectName(name);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (active_) fire();
    });
}

void TDeferredTimer::start() {
    active_ = true;
    due_ = Clock::instance().now().addMSecs(interval_);
    if (!manualDriving()) timer_.start(interval_);
}

void TDeferredTimer::stop() {
    active_ = false;
    timer_.stop();
}

bool TDeferredTimer::poll() {
    if (!active_ || Clock::instance().now() < due_) return false;
    fire();
    return true;
}

void TDeferredTimer::fire() {
    // Cleared before the signal goes out, so a slot that calls start() again keeps its new
    // countdown.
    active_ = false;
    timer_.stop();
    emit timeout();
}

}  // namespace vorak
