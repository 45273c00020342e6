// The layout recalculation's pure rules: the master minimum with its cap and the two font
// rules.
#include <gtest/gtest.h>

#include "ui/layoutrules.h"

using namespace vorak;

TEST(LayoutRules, MasterMinimumAndCap) {
    // The minimum is the sum of its parts: 30+120+0+24 = 174, and a second detail of 60 makes it
    // 234.
    EXPECT_EQ(MasterMinHeight(30, 120, 0, 24), 174);
    EXPECT_EQ(MasterMinHeight(30, 120, 60, 24), 234);
    // The cap lies 16 below the sheet height, 600-16 = 584. Smaller values pass unchanged, and 584
    // itself stays, so capping twice does no harm.
    EXPECT_EQ(CapMasterMinHeight(234, 600), 234);
    EXPECT_EQ(CapMasterMinHeight(700, 600), 584);
    EXPECT_EQ(CapMasterMinHeight(584, 600), 584);
    EXPECT_EQ(CapMasterMinHeight(700, 0), 700);  // a sheet not laid out yet caps nothing
}

TEST(LayoutRules, OrderSumFontHeight) {
    struct Case {
        const char* name;
        int font, sumOLeft, offenLeft, widest, client, bez;
        int expected;
    };
    // A seventh of the group is 70/7 = 10 and 140/7 = 20. In the third case scaling gives about
    // 30*90/100 = 27, so the 10 wins; in the last case the 20 is held to the order name's 13.
    const std::vector<Case> cases = {
        {"captions wider than their column: scaled", 12, 80, 0, 100, 140, 13, 8},
        {"captions fit: a seventh of the group", 12, 120, 0, 100, 70, 13, 10},
        {"scaled, but at most a seventh of the group", 30, 90, 0, 100, 70, 40, 10},
        {"never above the order name's font", 12, 120, 0, 100, 140, 13, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderSumFontHeight(c.font, c.sumOLeft, c.offenLeft, c.widest, c.client, c.bez), c.expected) << c.name;
    EXPECT_EQ(OrderSumLabels().size(), 14u);
}

TEST(LayoutRules, MarkingCodeRules) {
    EXPECT_EQ(SmdCodeRowHeight(15), 17);
    const auto width = [](int px) { return 12 * px; };
    // Height 9 needs 108 and height 8 needs 96. The result 7, which needs 84, agrees with a limit
    // of 100-5 = 95. With only 20 available even height 5 needs 60, and the lowering still stops
    // there.
    EXPECT_EQ(SmdLabelFontHeight(9, 100, 5, width), 7);   // lowered until it fits
    EXPECT_EQ(SmdLabelFontHeight(5, 20, 5, width), 5);    // already at 5: not lowered
    EXPECT_EQ(SmdLabelFontHeight(12, 20, 5, width), 5);   // never below 5
    EXPECT_EQ(SmdLabelFontHeight(6, 200, 5, width), 6);   // fits: unchanged
}

// Rows are matched by the master's name: the second registration differs only in detail2 and takes
// the place of the first, so the table grows by one. The table is shared by the whole process,
// hence the removal at the end.
TEST(LayoutRules, RegisteredMasterReplacesItsRow) {
    const size_t before = MasterRows().size();
    RegisterMasterRow({"test", "panTestMaster", "panTestTop", {"panTestDet"}, {}, "edTestFirst"});
    RegisterMasterRow({"test", "panTestMaster", "panTestTop", {"panTestDet"}, "panTestDet2", "edTestFirst"});
    EXPECT_EQ(MasterRows().size(), before + 1);
    EXPECT_EQ(MasterRows().back().detail2, "panTestDet2");
    UnregisterMasterRow("panTestMaster");
    EXPECT_EQ(MasterRows().size(), before);
}
