// The value series of the part generator and the names it makes of them.
#include <gtest/gtest.h>

#include "parts/eserie.h"

using namespace vorak;

namespace {

// The series are compared by size, strict order and inclusion. E24 and E48 are not paired, because
// the standard's two-digit values are not all contained in the three-digit series.
TEST(ESeries, TablesHaveTheirSizeAndAscend) {
    const std::pair<const char*, size_t> sizes[] = {{"E3", 3},   {"E6", 6},     {"E12", 12},  {"E24", 24}, {"E48", 48},
                                                    {"E96", 96}, {"E192", 192}, {"0..9", 10}, {"0..99", 100}};
    for (const auto& [name, n] : sizes) {
        // The size check is fatal for the test, so the neighbour comparison below runs on a table
        // of the expected length.
        const std::vector<double> v = ESeriesValues(name);
        ASSERT_EQ(v.size(), n) << name;
        for (size_t i = 1; i < v.size(); ++i) EXPECT_LT(v[i - 1], v[i]) << name << " " << i;
    }
    // every coarser series is part of the finer one
    for (const auto& [coarse, fine] : {std::pair{"E3", "E6"}, {"E6", "E12"}, {"E12", "E24"}, {"E48", "E96"}, {"E96", "E192"}}) {
        const std::vector<double> f = ESeriesValues(fine);
        for (double c : ESeriesValues(coarse))
            EXPECT_NE(std::find(f.begin(), f.end(), c), f.end()) << coarse << " " << c << " not in " << fine;
    }
    // An unknown series name gives an empty list and no error.
    EXPECT_TRUE(ESeriesValues("X").empty());
}

// The number of decimals follows series and factor: E24 shows 1.0 at factor 1, E96 shows 10.0 at
// factor 10, E12 shows 100 at factor 100. The "0..9" and "0..99" series ignore the "K" and the
// blanks, and "0..99" pads to two digits, as in R00Ohm.
TEST(ESeries, Names) {
    const struct {
        const char* series;
        int factor;
        const char* first;
        const char* last;
        int count;
    } cases[] = {
        {"E24", 1, "R 1.0 KOhm", "R 9.1 KOhm", 24},  {"E96", 10, "R 10.0 KOhm", "R 97.6 KOhm", 96},
        {"E12", 100, "R 100 KOhm", "R 820 KOhm", 12}, {"E48", 1, "R 1.00 KOhm", "R 9.53 KOhm", 48},
        {"E6", 10, "R 10 KOhm", "R 68 KOhm", 6},      {"0..99", 1, "R00Ohm", "R99Ohm", 100},
        {"0..9", 10, "R0Ohm", "R90Ohm", 10},
    };
    for (const auto& c : cases) {
        const QStringList n = ESeriesNames(c.series, c.factor, "K", "R", "Ohm", '.');
        ASSERT_EQ(n.size(), c.count) << c.series;
        EXPECT_EQ(n.first(), c.first) << c.series;
        EXPECT_EQ(n.last(), c.last) << c.series;
    }
    EXPECT_EQ(ESeriesNames("0..9", 10, "K", "R", "Ohm", '.')[1], "R10Ohm");
    // E192 contains 9.20 and not the 9.19 that rounding the geometric formula would give.
    EXPECT_TRUE(ESeriesNames("E192", 1, "K", "R", "Ohm", '.').contains("R 9.20 KOhm"));
    EXPECT_FALSE(ESeriesNames("E192", 1, "K", "R", "Ohm", '.').contains("R 9.19 KOhm"));
    EXPECT_TRUE(ESeriesNames("E12", 1, "K", "R", "Ohm", ',').contains("R 4,7 KOhm"));
    // With an empty prefix the unit follows the blank directly.
    EXPECT_EQ(ESeriesNames("E3", 1, "", "C", "F", '.').first(), "C 1.0 F");
}

}  // namespace
