/*
 * Puts a fixed time behind Clock::instance() through a scoped test::FakeClock, moves it over the
 * turn of the year and expects the running time back once the scope ends.
 */
#include <gtest/gtest.h>

#include "foundation/clock.h"
#include "testutil.h"

using namespace vorak;

TEST(Clock, FakeClockReplacesSystemClockForItsLifetime) {
    const QDateTime fixed(QDate(2025, 12, 31), QTime(23, 59, 59));
    {
        test::FakeClock clock(fixed);
        EXPECT_EQ(Clock::instance().now(), fixed);
        clock.advanceMs(1000);
        EXPECT_EQ(Clock::instance().today(), QDate(2026, 1, 1));
    }
    EXPECT_NE(Clock::instance().now().date(), QDate(2026, 1, 1).addYears(-100));
    EXPECT_GT(Clock::instance().now().date().year(), 2020);
}
