/*
 * Checks the arithmetic of a voltage divider, where Uges lies across R1 and R2 in series and Ufb
 * is the share across R2. DividerTable is tested for the rows it builds from two voltages,
 * TFixOrder for which quantities stay fixed, and CrossCheck for which value it recomputes from the
 * fixed flags and the sender. Results are compared as display text, so rounding and units are
 * tested along with the maths.
 */
#include <gtest/gtest.h>

#include "extras/calcdivider.h"
#include "testutil.h"

using namespace vorak;

TEST(VoltageDivider, E12Table) {
    const vorak::test::ScopedDecimalSeparator comma(QLatin1Char(','));
    const std::vector<DividerRow> rows = DividerTable(5, 1.25);
    // ASSERT stops the test here if the size differs, because rows[11] is indexed below. In row 0,
    // 1.25 V over 1 KOhm gives 1.25 mA, and the remaining 3.75 V then need 3 KOhm.
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].r2, QStringLiteral("1,0 KOhm"));
    EXPECT_EQ(rows[0].current, QStringLiteral("1,25 mA"));
    EXPECT_EQ(rows[0].r1, QStringLiteral("3,0 KOhm"));
    EXPECT_EQ(rows[11].r2, QStringLiteral("8,2 KOhm"));
    EXPECT_EQ(rows[11].current, QStringLiteral("0,152 mA"));
    EXPECT_EQ(rows[11].r1, QStringLiteral("24,6 KOhm"));
    // At 1.25 V and below no voltage is left for R1, so its text must stay empty.
    for (double uges : {1.25, 1.0})
        for (const DividerRow& r : DividerTable(uges, 1.25)) EXPECT_TRUE(r.r1.isEmpty()) << uges;
}

TEST(VoltageDivider, AtMostThreeFixedTheOldestReleased) {
    TFixOrder order({kUges, kUfb});
    EXPECT_EQ(order.Tick(kR1), -1);  // three fixed
    // A fourth tick exceeds the limit of three, so the key ticked longest ago is released and
    // returned; -1 means that nothing was released.
    EXPECT_EQ(order.Tick(kR2), kUges);
    EXPECT_EQ(order.Order(), (std::vector<int>{kUfb, kR1, kR2}));
    order.Untick(kR1);
    EXPECT_EQ(order.Tick(kUges), -1);
    EXPECT_EQ(order.Tick(kUfb), -1);  // ticked again: moved to the end
    EXPECT_EQ(order.Order(), (std::vector<int>{kR2, kUges, kUfb}));
    EXPECT_EQ(order.Tick(kR1), kR2);
}

TEST(VoltageDivider, CrossCheckCases) {
    const vorak::test::ScopedDecimalSeparator comma(QLatin1Char(','));
    struct Case {
        double u, uf, r1, r2;
        const char* fixed;  // U Uf R1 R2
        int sender;
        // The quantity that gets recomputed, or -1 when none is; text and current are then
        // expected empty.
        int written;
        const char* text;
        const char* current;
    } const cases[] = {
        // case 1: R1 and Uges fixed
        {5, 1.25, 3000, 0, "1110", kR1, kR2, "1000", "1,25mA"},
        {5, 1.25, 3000, 500, "1011", kR1, kUfb, "0,625", "1,25mA"},
        {5, 0, 3000, 1000, "1010", kR1, kUfb, "1,25", "1,25mA"},
        {5, 5, 3000, 0, "1110", kR1, -1, "", ""},  // no current: nothing to divide by
        // case 2: R2 and Ufb fixed
        {12, 1.25, 0, 1000, "0101", kUges, kR1, "8600", "1,25mA"},
        {6, 1.25, 3000, 1000, "0111", kR2, kUges, "5", "1,25mA"},
        {0, 1.25, 3000, 1000, "0111", kR2, -1, "", ""},  // Uges is not made from nothing
        // case 3: R1 and R2 fixed
        {10, 0, 3000, 1000, "0011", kUges, kUfb, "2,5", "2,5mA"},
        {0, 2, 3000, 1000, "0011", kUfb, kUges, "8", "2mA"},
        {0, 0, 3000, 1000, "0011", kR1, -1, "", ""},
        // case 4: sender Uges or R1
        {5, 1.25, 3000, 0, "0100", kUges, kR2, "1000", "1,25mA"},
        {5, 1.25, 3000, 2000, "0000", kR1, kUfb, "2,5", "1,25mA"},
        // case 5: the other senders
        {5, 1.25, 0, 1000, "1000", kR2, kR1, "3000", "1,25mA"},
        {6, 1.25, 3000, 1000, "0000", kUfb, kUges, "5", "1,25mA"},
        // below Ufb: stop
        {1, 1.25, 3000, 1000, "1100", kUges, -1, "", ""},
        {2, 1.25, 0, 0, "1100", kUges, -1, "", ""},
    };
    // Worked through for the first row: (5 - 1.25) / 3000 is 1.25 mA, and 1.25 V divided by that
    // makes R2 1000.
    for (const Case& c : cases) {
        CrossCheckInput in;
        in.v[0] = c.u, in.v[1] = c.uf, in.v[2] = c.r1, in.v[3] = c.r2;
        for (int k = 0; k < 4; ++k) in.fixed[k] = c.fixed[k] == '1';
        // A Uges of 0 in the table stands for an empty field.
        in.uEmpty = c.u == 0;
        in.sender = c.sender;
        const CrossCheckResult r = CrossCheck(in);
        const std::string at = std::to_string(c.u) + "/" + std::to_string(c.uf) + "/" + std::to_string(c.r1) + "/" +
                               std::to_string(c.r2) + " " + c.fixed;
        EXPECT_EQ(r.written, c.written) << at;
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << at;
        EXPECT_EQ(r.current, QString::fromUtf8(c.current)) << at;
    }
    EXPECT_EQ(CurrentText(1.5), QStringLiteral("1,5A"));
    EXPECT_EQ(CurrentText(0.000012), QString::fromUtf8("12µA"));
    EXPECT_EQ(CurrentText(0.0000001), QString());
}
