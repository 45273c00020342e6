// The type tree's ID index, the types page's refresh and insert rules, and the layout of
// its package filter, without widgets.
#include "parts/typpage.h"
#include "parts/typtree.h"

#include <gtest/gtest.h>

using namespace vorak;

namespace {

// A / A/B / A/B/C and an unrelated D.
constexpr qint64 A = 1, B = 2, C = 3, D = 4;

// C is listed before its parent B, and B after the unrelated D, so the fixture itself needs Build
// to accept rows in any order. It returns a fresh tree, so a test can move and remove nodes
// without affecting the others.
TTypTree Fixture() {
    TTypTree t;
    t.Build({{C, B, "C"}, {A, 0, "A"}, {D, 0, "D"}, {B, A, "B"}});
    return t;
}

}  // namespace

TEST(TypeTreeIndex, PathsFromTheTopLevelDown) {
    const TTypTree t = Fixture();
    // For 0, a negative ID and an ID that is not in the tree, the path is empty, so callers need
    // no check beforehand.
    const std::pair<qint64, const char*> cases[] = {{A, "A"}, {C, "A/B/C"}, {0, ""}, {-1, ""}, {999, ""}};
    for (const auto& [id, path] : cases) EXPECT_EQ(t.Path(id), QString::fromUtf8(path)) << id;
}

TEST(TypeTreeIndex, BuildPlacesLateParentsAndLeavesOutOrphansAndCycles) {
    TTypTree t;
    // children before their parents, an orphan (parent 77), a cycle 8 <-> 9, a NULL parent as 0
    t.Build({{5, 6, "Kind"}, {6, 7, "Mitte"}, {7, 0, "Wurzel"}, {10, 77, "Waise"}, {8, 9, "x"}, {9, 8, "y"},
             {11, 0, "Anderer"}});
    EXPECT_EQ(t.Path(5), "Wurzel/Mitte/Kind");
    // Nodes 5, 6, 7 and 11 remain: the orphan 10 and the pair 8 and 9 cannot be reached from the
    // top level and are not counted.
    EXPECT_EQ(t.Count(), 4);
    for (qint64 gone : {10, 8, 9}) EXPECT_FALSE(t.Contains(gone)) << gone;
    EXPECT_EQ(t.Children(0), (QList<qint64>{11, 7}));  // by text: Anderer, Wurzel
}

TEST(TypeTreeIndex, ChangesKeepThePathsInStep) {
    TTypTree t = Fixture();
    // Only B is moved, yet C's path changes too, from A/B/C to D/B/C, because the subtree travels
    // with its root.
    ASSERT_TRUE(t.Move(B, D));
    EXPECT_EQ(t.Path(C), "D/B/C");
    EXPECT_TRUE(t.Children(A).isEmpty());
    // C now lies below D, so this move would close a loop and cut the branch off from the top
    // level.
    EXPECT_FALSE(t.Move(D, C)) << "never into its own subtree";
    EXPECT_FALSE(t.Move(B, B));
    t.Rename(B, "Bipolar");
    EXPECT_EQ(t.Path(C), "D/Bipolar/C");
    ASSERT_TRUE(t.Insert(5, C, "E"));
    EXPECT_FALSE(t.Insert(5, A, "again")) << "an ID is one node";
    EXPECT_FALSE(t.Insert(6, 999, "no parent"));
    // The nodes form a chain under D, and each parent comes before its child. Node 5 is there
    // once, still under C, so the refused second insert did not move it.
    EXPECT_EQ(t.Descendants(D), (QList<qint64>{B, C, 5}));
    // Removing B takes C and 5 with it, while D, the parent, stays.
    t.Remove(B);
    for (qint64 gone : {B, C, qint64(5)}) EXPECT_EQ(t.Path(gone), QString()) << gone;
    EXPECT_EQ(t.Path(D), "D");
    // Parent 0 is the top level. Moving D there succeeds although it already is a top-level node,
    // and the order by text is A, then D.
    ASSERT_TRUE(t.Move(D, 0));
    EXPECT_EQ(t.Children(0), (QList<qint64>{A, D}));
}

// With B cut, B itself, its child C and its present parent A are refused, while D is accepted. No
// selection means the top level: that is refused for A, which is already there, but offered for B.
// A read-only page, an empty cut (0) and an unknown cut ID (999) switch the command off.
TEST(TypeTreeRules, InsertIsOfferedOnlyOutsideTheCutTypeAndItsParent) {
    const TTypTree t = Fixture();
    struct Case {
        qint64 cut;
        std::optional<qint64> selected;
        bool readOnly;
        bool offered;
    } cases[] = {
        {B, B, false, false},  {B, C, false, false}, {B, A, false, false},  {B, D, false, true},
        {A, std::nullopt, false, false},            {B, std::nullopt, false, true},
        {B, D, true, false},   {0, D, false, false}, {999, D, false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypInsertEnabled(t, c.cut, c.selected, c.readOnly), c.offered)
            << c.cut << " on " << c.selected.value_or(-1) << " ro " << c.readOnly;
}

// The post matters if either the new or the old type of the part falls within the shown types, so
// a part moved from B to D still refreshes the list of B. With sub-types on, the whole subtree
// counts: C is found under A, D is not. With no node selected the part's type does not matter, but
// a closed list is never refreshed.
TEST(TypeTreeRules, RefreshOfThePartListOnlyWhenThePostConcernsIt) {
    const TTypTree t = Fixture();
    struct Case {
        bool open, sub;
        std::optional<qint64> selected;
        qint64 qTypID, part, old;
        bool refresh;
        const char* what;
    } cases[] = {
        {true, false, B, B, D, B, true, "part moved B -> D, seen through OldTypID"},
        {true, false, B, B, D, D, false, "a part of D changed"},
        {true, false, B, B, B, 0, true, "a new part of B"},
        {true, true, A, A, C, C, true, "a part of C, two levels below A"},
        {true, true, A, A, D, D, false, "a part of D under A"},
        {true, true, std::nullopt, 0, D, D, true, "no node selected"},
        {false, true, std::nullopt, 0, D, D, false, "list closed"},
    };
    for (const Case& c : cases) {
        RefreshTypState s;
        s.typBOpen = c.open;
        s.withSubTypes = c.sub;
        s.selected = c.selected;
        s.qTypID = c.qTypID;
        s.partTypID = c.part;
        s.oldTypID = c.old;
        EXPECT_EQ(RefreshTypWanted(s, t), c.refresh) << c.what;
    }
}

// The width is columns * (item width + 18) + 44, so three columns of 50 give 3 * 68 + 44 = 248. A
// single column is at least the caption width less 34 wide, here 66, unless an item such as the
// 120 one is wider. When one column does not fit, alignTop is false and the height is that of the
// panel.
TEST(TypeTreeRules, PackageFilterLayout) {
    const QList<int> twelve(12, 50);
    struct Case {
        int n;
        QList<int> widths;
        int captionWidth, panelHeight;
        TypCaseLayout expected;
    } cases[] = {
        // twelve items of height 13: one column needs 12 * 20 + 40 = 280
        {12, twelve, 100, 400, {true, 280, 1, 1 * (66 + 18) + 44}},  // one column: max(50, 100 - 34)
        {12, twelve, 100, 100, {false, 100, 3, 3 * (50 + 18) + 44}},
        {12, twelve, 100, 60, {false, 60, 4, 4 * (50 + 18) + 44}},
        {12, twelve, 100, 40, {false, 40, 6, 6 * (50 + 18) + 44}},  // not even five columns fit
        {0, {}, 100, 400, {true, 40, 1, 1 * (66 + 18) + 44}},       // no items: the caption's width
        {2, {10, 120}, 100, 400, {true, 80, 1, 1 * (120 + 18) + 44}},
    };
    for (const Case& c : cases) {
        const TypCaseLayout l = TypCaseResize(c.n, 13, c.widths, c.captionWidth, c.panelHeight);
        EXPECT_EQ(l, c.expected) << c.n << " items, panel " << c.panelHeight << ": top " << l.alignTop << " h "
                                 << l.height << " c " << l.columns << " w " << l.width;
    }
}
