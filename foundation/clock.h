#pragma once
// The program's one source of time. Everything that reads the wall clock or waits
// asks Clock::instance(), so tests can put a controllable clock in its place.
#include <QDateTime>

namespace vorak {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const;               // local time
    QDate today() const { return now().date(); }

    static Clock& instance();
    // Installs a replacement (not owned); nullptr restores the system clock.
    static void setInstance(Clock* clock);
};

}  // namespace vorak
