/*
 * Checks three small electronics calculators that take typed text and return formatted text: the
 * LM317 regulator, Ohm's law with power, and wavelength against frequency. The LM317 and the
 * antenna are tested in both directions. Input that cannot be calculated must give empty text, not
 * a number or an error.
 */
#include <gtest/gtest.h>

#include "extras/calcsmall.h"
#include "testutil.h"

using namespace vorak;

TEST(SmallCalculators, Lm317BothWays) {
    const vorak::test::ScopedDecimalSeparator comma(QLatin1Char(','));
    // Vout is 1.25 * (1 + R2 / R1), so 240 and 720 give 5. A typed 0 for R2 is valid and leaves
    // 1,25, whereas an empty R2 gives no result.
    struct Case {
        const char *r1, *r2, *vout;
    } const forward[] = {{"240", "720", "5"}, {"240", "0", "1,25"}, {"0", "720", ""}, {"", "720", ""},
                         {"240", "", ""},     {"330", "1000", "5,04"}, {"x", "720", ""}};
    for (const Case& c : forward) EXPECT_EQ(Lm317Vout(c.r1, c.r2), QString::fromUtf8(c.vout)) << c.r1 << "/" << c.r2;
    // The same formula solved for R2: (12 / 1.25 - 1) * 240 is 2064. At exactly 1,25 the answer is
    // 0, not empty.
    struct Back {
        const char *vout, *r1, *r2;
    } const back[] = {{"12", "240", "2064"}, {"5", "240", "720"}, {"1,25", "240", "0"},
                      {"1", "240", ""},  // below the reference: no resistor
                      {"", "240", ""},   {"12", "", ""}};
    for (const Back& c : back) EXPECT_EQ(Lm317R2(c.vout, c.r1), QString::fromUtf8(c.r2)) << c.vout << "/" << c.r1;
}

TEST(SmallCalculators, OhmsLawAndPower) {
    const vorak::test::ScopedDecimalSeparator comma(QLatin1Char(','));
    struct Case {
        const char *u, *r, *i, *p;
        const char* shown;  // U R I P
        const char* enabled;
    } const cases[] = {
        {"12", "6", "", "", "12,0 6,0 2,0 24,0", "1100"},
        {"", "4", "", "100", "20,0 4,0 5,0 100,0", "0101"},
        {"10", "", "2", "", "10,0 5,0 2,0 20,0", "1010"},
        {"10", "", "", "50", "10,0 2,0 5,0 50,0", "1001"},
        {"", "", "2", "8", "4,0 2,0 2,0 8,0", "0011"},
        {"", "3", "2", "", "6,0 3,0 2,0 12,0", "0110"},
        {"1", "3", "", "", "1,0 3,0 0,333333 0,3333", "1100"},
        {"12", "", "", "", "   ", "1111"},  // one value: nothing yet, all open
        {"12", "0", "", "", "   ", "1100"},  // a division by 0 shows nothing
    };
    for (const Case& c : cases) {
        const UripResult r = CalcUrip(c.u, c.r, c.i, c.p);
        // Four empty results join to three blanks, which is the expected text of the last two
        // rows.
        EXPECT_EQ(QStringList({r.u, r.r, r.i, r.p}).join(' '), QString::fromUtf8(c.shown)) << c.u << c.r << c.i << c.p;
        QString en;
        for (bool e : r.enabled) en += e ? '1' : '0';
        EXPECT_EQ(en, QLatin1String(c.enabled));
    }
}

TEST(SmallCalculators, AntennaBothWays) {
    const vorak::test::ScopedDecimalSeparator comma(QLatin1Char(','));
    // The light speed of 299792458 m/s divided by 5.1 GHz is 58.7828 mm.
    const AntennaResult ghz = AntennaFromFrequency("5,1", 3, 0);  // GHz → mm
    EXPECT_EQ(ghz.value, QStringLiteral("58,7828"));
    EXPECT_EQ(ghz.quarter, QStringLiteral("14,6957"));
    EXPECT_EQ(AntennaFromFrequency("5,1", 3, 1).value, QStringLiteral("5,8783"));  // cm
    const AntennaResult am = AntennaFromFrequency("1", 2, 2);  // 1 MHz in m
    EXPECT_EQ(am.value, QStringLiteral("299,7925"));
    EXPECT_EQ(am.half, QStringLiteral("149,8962"));
    EXPECT_EQ(am.sixteenth, QStringLiteral("18,7370"));
    EXPECT_EQ(AntennaFromFrequency("0", 3, 0).value, QString());  // no division by 0
    // A unit index of -1 also gives empty text.
    EXPECT_EQ(AntennaFromFrequency("5", -1, 0).value, QString());
    // Here value is a frequency, while the fractions remain lengths: half of 2 m is 1 m.
    const AntennaResult back = AntennaFromWavelength("2", 2, 2);  // 2 m → MHz
    EXPECT_EQ(back.value, QStringLiteral("149,8962"));
    EXPECT_EQ(back.half, QStringLiteral("1,0000"));  // fractions in the typed unit
    EXPECT_EQ(back.eighth, QStringLiteral("0,2500"));
    EXPECT_EQ(AntennaFromWavelength("0", 2, 2).value, QString());
}
