// Maintenance intervals: the code's unit and count, and the next maintenance date per unit
// with the day cut to the end of the new month, invalid codes and dates past the calendar.
#include <gtest/gtest.h>

#include "projects/data/interval.h"

using namespace vorak;

TEST(Interval, CodesAndTheirValidity) {
    struct Case {
        const char* code;
        char unit;
        qint64 count;
        bool valid;
    };
    // An unreadable count comes back as -1 ("M", "Mx"), while "M0" and "W-2" keep the number they
    // state and fail only in valid(). The unit is kept even when it is not accepted, as in "X5",
    // and its case matters: "m3" is no "M3". The empty code yields a blank as unit.
    const Case cases[] = {{"M6", 'M', 6, true},   {"D10", 'D', 10, true}, {"T1", 'T', 1, true},  {"J2", 'J', 2, true},
                          {"m3", 'm', 3, false},  {"M", 'M', -1, false},  {"M0", 'M', 0, false}, {"Mx", 'M', -1, false},
                          {"", ' ', -1, false},   {"X5", 'X', 5, false},  {"W-2", 'W', -2, false}};
    for (const Case& c : cases) {
        const IntervalCode p = ParseInterval(QString::fromLatin1(c.code));
        EXPECT_EQ(p.unit, QLatin1Char(c.unit)) << c.code;
        EXPECT_EQ(p.count, c.count) << c.code;
        EXPECT_EQ(p.valid(), c.valid) << c.code;
    }
    EXPECT_EQ(IntervalText(QLatin1Char('M'), 6), QStringLiteral("M6"));
}

TEST(Interval, NextMaintenancePerUnit) {
    struct Case {
        const char* code;
        QDate from, next;
    };
    // Month and year steps keep the day where the target month has it: "Y4" from 29 Feb 2024 stays
    // on the 29th, "Y1" is cut to the 28th. T and D both step days, Y and J both step years.
    const Case cases[] = {
        {"M1", QDate(2025, 1, 31), QDate(2025, 2, 28)},   {"M1", QDate(2024, 1, 31), QDate(2024, 2, 29)},
        {"M3", QDate(2024, 11, 15), QDate(2025, 2, 15)},  {"M12", QDate(2024, 5, 10), QDate(2025, 5, 10)},
        {"M14", QDate(2024, 12, 20), QDate(2026, 2, 20)}, {"Y1", QDate(2024, 2, 29), QDate(2025, 2, 28)},
        {"Y4", QDate(2024, 2, 29), QDate(2028, 2, 29)},   {"J1", QDate(2024, 3, 1), QDate(2025, 3, 1)},
        {"W2", QDate(2026, 12, 25), QDate(2027, 1, 8)},   {"T10", QDate(2026, 1, 1), QDate(2026, 1, 11)},
        {"D10", QDate(2026, 1, 1), QDate(2026, 1, 11)},   {"M3", QDate(2026, 11, 15), QDate(2027, 2, 15)},
        {"M1", QDate(2026, 3, 31), QDate(2026, 4, 30)},
    };
    for (const Case& c : cases) {
        const std::optional<QDate> n = NextMaintenance(QString::fromLatin1(c.code), c.from);
        // Stops the test on an empty result, because reading *n from an empty optional is
        // undefined.
        ASSERT_TRUE(n.has_value()) << c.code;
        EXPECT_EQ(*n, c.next) << c.code << " from " << c.from.toString(Qt::ISODate).toStdString();
    }
    for (const char* invalid : {"m3", "M", "M0", "Mx", ""})
        EXPECT_FALSE(NextMaintenance(QString::fromLatin1(invalid), QDate(2026, 1, 1))) << invalid;
}

TEST(Interval, DatesPastTheCalendarAreNone) {
    const QDate today(2026, 12, 1);
    // The second count does not even fit 64 bits, while "Y7974" is a plain number that just leads
    // to 2026 + 7974 = 10000.
    for (const char* code : {"Y99999999999", "M99999999999999999999", "D99999999999", "W9999999999999", "Y7974"})
        EXPECT_FALSE(NextMaintenance(QString::fromLatin1(code), today)) << code;
    EXPECT_EQ(NextMaintenance(QStringLiteral("Y7973"), today), QDate(9999, 12, 1));
    // Year 9999 is the last one accepted: the same step from 1 December would reach January 10000
    // and gives no date.
    EXPECT_EQ(NextMaintenance(QStringLiteral("M1"), QDate(9999, 11, 30)), QDate(9999, 12, 30));
    EXPECT_FALSE(NextMaintenance(QStringLiteral("M1"), QDate(9999, 12, 1)));
}
