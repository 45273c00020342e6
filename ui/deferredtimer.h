#pragma once
// A one-shot timer whose due time comes from Clock::instance(), so tests drive it with a
// FakeClock and poll() instead of waiting. In the program a QTimer fires it.
//   TDeferredTimer t(this, "tmrFocus", 800); connect(&t, &TDeferredTimer::timeout, ...);
//   t.start();   // (re)starts: fires 800 ms after the latest start
#include <QDateTime>
#include <QObject>
#include <QTimer>

namespace vorak {

class TDeferredTimer : public QObject {
    Q_OBJECT
public:
    TDeferredTimer(QObject* parent, const QString& name, int intervalMs);

    int interval() const { return interval_; }
    void setInterval(int ms) { interval_ = ms; }
    bool isActive() const { return active_; }
    void start();  // restarts the countdown
    void stop();
    // Fires when active and the clock has reached the due time; returns true when it fired.
    bool poll();
    QDateTime dueTime() const { return due_; }

    // Tests: no real timer is started; only poll() fires.
    static void setManualDriving(bool manual);
    static bool manualDriving();

signals:
    void timeout();

private:
    void fire();

    int interval_;
    bool active_ = false;
    QDateTime due_;
    QTimer timer_;
};

}  // namespace vorak
