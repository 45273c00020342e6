/*
 * Resolves the clock anew on each call: an installed replacement wins, a null pointer selects the
 * built-in object.
 */
#include "foundation/clock.h"

namespace vorak {

namespace {
Clock g_systemClock;
Clock* g_clock = nullptr;
}  // namespace

QDateTime Clock::now() const { return QDateTime::currentDateTime(); }

Clock& Clock::instance() { return g_clock ? *g_clock : g_systemClock; }

void Clock::setInstance(Clock* clock) { g_clock = clock; }

}  // namespace vorak
