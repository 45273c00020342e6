/*
 * Checks the two halves of storing a window's place: turning stored text into bounds and a window
 * state, and moving bounds until they lie in a work area. The parser gets the current bounds and
 * state as fallbacks, so incomplete text still gives a usable result. Bounds are left, top, right,
 * bottom, not sizes.
 */
#include <gtest/gtest.h>

#include "ui/formplace.h"

using namespace vorak;

namespace {

const TBounds kWork{0, 0, 1600, 1000};

TEST(Placement, ParseBoundsText) {
    const TBounds cur{10, 20, 810, 620};
    struct C {
        const char* text;
        TBounds bounds;
        int state;
        bool six;
    } cases[] = {
        {"100;50;900;650;0;0", {100, 50, 900, 650}, 0, true},
        {"100;50;300;100;2;1", {100, 50, 580, 290}, 2, true},   // 480 x 240 minimums
        {"x;50;;650;s;0", {10, 50, 810, 650}, 1, true},          // non-numbers keep the current edge / state
        {"100;50;900;650;0", {10, 20, 810, 620}, 1, false},      // five parts: only fitted
        {"", {10, 20, 810, 620}, 1, false},
    };
    // Current state 1 goes in, so a 1 coming out means the text supplied no usable state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const TBoundsText t = ParseBoundsText(QString::fromLatin1(c.text), cur, 1);
        EXPECT_EQ(t.bounds, c.bounds);
        EXPECT_EQ(t.windowState, c.state);
        EXPECT_EQ(t.sixParts, c.six);
    }
}

// Bounds that fit are shifted with their size kept: 800..1400 is 600 high and becomes 400..1000.
// Bounds larger than the area are cut to it.
TEST(Placement, FitIntoWorkArea) {
    struct C {
        const char* what;
        TBounds in, out;
    } cases[] = {
        {"inside", {100, 100, 900, 700}, {100, 100, 900, 700}},
        {"above and left", {-50, -30, 750, 570}, {0, 0, 800, 600}},
        {"below the work area", {100, 800, 900, 1400}, {100, 400, 900, 1000}},
        {"right of it", {1200, 100, 2000, 700}, {800, 100, 1600, 700}},
        {"taller and wider", {-10, -10, 2000, 1300}, {0, 0, 1600, 1000}},
        {"larger, starting inside", {200, 100, 2500, 1500}, {0, 0, 1600, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FitBoundsToWorkArea(c.in, kWork), c.out);
    }
}

TEST(Placement, FitIntoOffsetWorkArea) {
    // The area starts at 1600, 30, so the 800 x 600 window must stop at that corner, not at zero.
    const TBounds work{1600, 30, 3520, 1080};
    EXPECT_EQ(FitBoundsToWorkArea({1500, 0, 2300, 600}, work), (TBounds{1600, 30, 2400, 630}));
}

TEST(Placement, FormatBoundsText) {
    EXPECT_EQ(FormatBoundsText({-8, 12, 1200, 900}, 2, 1), QStringLiteral("-8;12;1200;900;2;1"));
}

}  // namespace
