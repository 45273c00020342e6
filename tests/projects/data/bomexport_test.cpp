// The bill-of-materials lines: grouping by variant, else by exact value and case; positions of
// status 5 left out; NULL quantities add nothing; lines in the order of their first position.
#include <gtest/gtest.h>

#include "projects/data/bomexport.h"

using namespace vorak;

namespace {

BomPosition Pos(const char* symbol, qint64 variant, QVariant menge, const char* wert = "",
                const char* gehause = "", int status = 0) {
    BomPosition p;
    p.symbol = symbol;
    p.varianteId = variant;
    p.menge = menge;
    p.wert = wert;
    p.gehause = gehause;
    p.status = status;
    return p;
}

struct Expected {
    QString symbol;
    double menge;
};

TEST(BomExport, GroupsPositionsIntoLines) {
    struct Case {
        const char* name;
        std::vector<BomPosition> positions;
        std::vector<Expected> lines;
    };
    const Case cases[] = {
        {"one variant",
         {Pos("R1", 7, 1), Pos("R2", 7, 1), Pos("R5", 7, 2)},
         {{"R1, R2, R5", 4}}},
        {"same value and case without variant",
         {Pos("C1", 0, 1, "100n", "0603"), Pos("C2", 0, 3, "100n", "0603")},
         {{"C1, C2", 4}}},
        {"other case",
         {Pos("C1", 0, 1, "100n", "0603"), Pos("C2", 0, 1, "100n", "0805")},
         {{"C1", 1}, {"C2", 1}}},
        {"value compared exactly",
         {Pos("C1", 0, 1, "100n", "0603"), Pos("C2", 0, 1, "100N", "0603")},
         {{"C1", 1}, {"C2", 1}}},
        {"status 5 left out",
         {Pos("R1", 7, 1), Pos("R2", 7, 5, "", "", 5), Pos("R3", 8, 1, "", "", 5)},
         {{"R1", 1}}},
        {"NULL quantity adds 0",
         {Pos("R1", 7, QVariant()), Pos("R2", 7, 2)},
         {{"R1, R2", 2}}},
        {"order of first appearance",
         {Pos("R1", 7, 1), Pos("C1", 0, 1, "100n", "0603"), Pos("R2", 7, 1),
          Pos("C2", 0, 1, "100n", "0603")},
         {{"R1, R2", 2}, {"C1, C2", 2}}},
        {"a variant and a free position of the same value stay apart",
         {Pos("R1", 7, 1, "10k", "0603"), Pos("R2", 0, 1, "10k", "0603")},
         {{"R1", 1}, {"R2", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<BomLine> lines = BuildBomLines(c.positions);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].symbol, c.lines[i].symbol);
            EXPECT_DOUBLE_EQ(lines[i].menge, c.lines[i].menge);
        }
    }
}

TEST(BomExport, LineTakesValueOfItsLastPositionAndPartOfItsFirst) {
    BomPosition a = Pos("R1", 7, 1, "10k", "0603");
    a.bauteil = "Widerstand";
    a.bauteilId = 3;
    a.verwandt = 0;
    BomPosition b = Pos("R2", 7, 1, "10k 1%", "0805");
    b.bauteil = "anderer";
    b.bauteilId = 4;
    b.verwandt = 1;
    const std::vector<BomLine> lines = BuildBomLines({a, b});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].wert, "10k 1%");
    EXPECT_EQ(lines[0].gehause, "0805");
    EXPECT_EQ(lines[0].verwandt, 1);
    EXPECT_EQ(lines[0].bauteil, "Widerstand");
    EXPECT_EQ(lines[0].bauteilId, 3);
    EXPECT_EQ(lines[0].varianteId, 7);
}

}  // namespace
