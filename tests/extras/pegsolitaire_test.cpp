// The peg solitaire without its window: the neighbour table against the grid, jumps,
// selections and undo over hole numbers, and the best result in param 102 on every engine.
#include <gtest/gtest.h>

#include "extras/pegsolitaire.h"
#include "param_engines.h"

using namespace vorak;

namespace {

TEST(PegSolitaireBoard, NeighbourTableFollowsTheGrid) {
    const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, 1, 0, -1};
    for (int n = 1; n <= 125; ++n) {
        const TPegPos p = PegPos(n);
        ASSERT_EQ(PegHoleAt(p.row, p.column), n);
        for (int d = 0; d < 4; ++d) {
            const int far = PegHoleAt(p.row + 2 * dr[d], p.column + 2 * dc[d]);
            const int near = far ? PegHoleAt(p.row + dr[d], p.column + dc[d]) : 0;
            EXPECT_EQ(Nachbarn[n - 1][d], near) << n << " direction " << d;
            EXPECT_EQ(Nachbarn[n - 1][4 + d], far) << n << " direction " << d;
        }
    }
    EXPECT_EQ(PegPos(63).row, 7);
    EXPECT_EQ(PegPos(63).column, 7);
    // upward from the second hole of the left arm's top row and from the top arm's second row
    EXPECT_EQ(Nachbarn[26][0], 0);
    EXPECT_EQ(Nachbarn[26][4], 0);
    EXPECT_EQ(Nachbarn[5][0], 0);
    EXPECT_EQ(Nachbarn[5][4], 0);
}

TEST(PegSolitaireBoard, ClicksThatChangeNothing) {
    const struct {
        const char* what;
        std::vector<int> clicks;
        int emptied; // made empty first (0: none)
    } cases[] = {
        {"an empty hole without a selection", {63}, 0},
        {"not two away in a line", {60, 63}, 0},
        {"two away over an empty hole", {61, 63}, 62},
        {"a corner's jump off the board", {27, 63}, 0},
    };
    for (const auto& c : cases) {
        TPegGame g;
        if (c.emptied)
            g.tag[size_t(c.emptied)] = 0;
        for (size_t i = 0; i + 1 < c.clicks.size(); ++i)
            g.Click(c.clicks[i]);
        const TPegGame before = g;
        EXPECT_FALSE(g.Click(c.clicks.back()));
        EXPECT_EQ(g.tag, before.tag) << c.what;
        EXPECT_EQ(g.pegs, before.pegs) << c.what;
        EXPECT_EQ(g.selected, before.selected) << c.what;
        EXPECT_EQ(g.top, before.top) << c.what;
    }
}

TEST(PegSolitaireBoard, JumpsOnWithTheLandingPegAndUndoesBack) {
    TPegGame g;
    const auto start = g.tag;
    // three jumps, the last peg jumping on at once from where it landed
    for (int click : {53, 63, 18, 53, 21, 23, 58})
        g.Click(click);
    EXPECT_EQ(g.pegs, 120);
    EXPECT_EQ(g.best, 120);
    EXPECT_EQ(g.top, 4);
    EXPECT_EQ(g.selected, 58);
    EXPECT_EQ(g.Picture(58), TPegPicture::Selected);
    EXPECT_EQ(g.Picture(53), TPegPicture::Empty);
    for (int i = 0; i < 4; ++i)
        g.Undo();
    EXPECT_EQ(g.tag, start);
    EXPECT_EQ(g.pegs, 124);
    EXPECT_EQ(g.best, 120); // undo never raises the best
    EXPECT_EQ(g.selected, 53);
    EXPECT_EQ(g.Picture(63), TPegPicture::Undone);
    g.Undo(); // nothing left
    EXPECT_EQ(g.tag, start);
    EXPECT_EQ(g.Picture(63), TPegPicture::Undone);
    g.Click(1); // the next click forgets the mark
    EXPECT_EQ(g.Picture(63), TPegPicture::Empty);
    // undo, then a new game: no mark is left
    g.Click(53);
    g.Click(63);
    g.Undo();
    g.Neu();
    EXPECT_EQ(g.marked, 0);
    EXPECT_EQ(g.selected, 0);
    EXPECT_EQ(g.Picture(63), TPegPicture::Empty);
}

TEST(PegSolitaireBoard, HelpLines) {
    EXPECT_EQ(
        SpielPInfo(120, 123),
        QStringLiteral("Bester Spielestand: 120\nRestliche Steine:    123\n\nTastaturbelegung:\nF1         - Hilfe\n"
                       "F2         - Neues Spiel\nESC      - Ende\nCtrl + Z - Ein Zug zurück\n\n"
                       "Über einen Stein drüber springen, dann verschwindet einer."));
}

class PegSolitaireBest : public test::ParamEngineTest {};

TEST_P(PegSolitaireBest, FirstRecordMakesTheRowLaterOnesUpdateIt) {
    EXPECT_EQ(ReadSpielPBest(*db->conn), 124);
    WriteSpielPBest(*db->conn, 123);
    EXPECT_EQ(db->column(QStringLiteral("SELECT ParName FROM param WHERE ParNr=102")), QStringList{"SpielP"});
    EXPECT_EQ(ReadSpielPBest(*db->conn), 123);
    WriteSpielPBest(*db->conn, 100);
    EXPECT_EQ(db->column(QStringLiteral("SELECT ValInt FROM param WHERE ParNr=102")), QStringList{"100"});
    EXPECT_EQ(db->column(QStringLiteral("SELECT COUNT(*) FROM param WHERE AendDatum IS NOT NULL")), QStringList{"1"});
}

INSTANTIATE_TEST_SUITE_P(Engines, PegSolitaireBest, ::testing::Values("sqlite", "postgresql", "mariadb"));

} // namespace
