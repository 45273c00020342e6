// The game 2048 without its window: moves as tables of rows (one direction written out, the
// others mirrored), the new tile's draws, the colours, the end test and the best-score row
// on every engine.
#include <gtest/gtest.h>

#include <deque>

#include "extras/game2048.h"
#include "param_engines.h"

using namespace vorak;

namespace {

// Plays a whole move: steps until one moves nothing; returns the number of moving steps.
int Play(T2048Board& b, int d) {
    b.movedThisKey = false;
    int steps = 0;
    b.Step(d);
    while (b.moving) {
        ++steps;
        b.Step(b.timerTag);
    }
    return steps;
}

// Cell of position p (0..3) on the line in direction d's own order (left: columns 0..3).
int CellOf(int d, int line, int p) {
    switch (d) {
    case 0:
        return 4 * line + p;
    case 1:
        return 4 * p + line;
    case 2:
        return 4 * line + 3 - p;
    default:
        return 4 * (3 - p) + line;
    }
}

TEST(Game2048Board, MovesInEveryDirection) {
    const struct {
        std::array<int, 4> row;
        std::array<int, 4> result;
        int score;
        int steps;
    } cases[] = {
        {{2, 2, 2, 2}, {4, 4, 0, 0}, 8, 2},   {{4, 4, 8, 8}, {8, 16, 0, 0}, 24, 2},
        {{2, 2, 4, 0}, {4, 4, 0, 0}, 4, 1}, // the merged tile does not merge again
        {{0, 2, 2, 2}, {4, 2, 0, 0}, 4, 2},   {{0, 0, 0, 2}, {2, 0, 0, 0}, 0, 3},
        {{2, 4, 8, 16}, {2, 4, 8, 16}, 0, 0},
    };
    for (int d = 0; d < 4; ++d)
        for (const auto& c : cases) {
            T2048Board b;
            for (int line = 0; line < 4; ++line)
                for (int p = 0; p < 4; ++p)
                    b.cells[CellOf(d, line, p)] = line == 2 ? c.row[p] : 0;
            EXPECT_EQ(Play(b, d), c.steps)
                << "direction " << d << " row " << c.row[0] << c.row[1] << c.row[2] << c.row[3];
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(b.cells[CellOf(d, 2, p)], c.result[p]) << "direction " << d << " p " << p;
            EXPECT_EQ(b.score, c.score);
            EXPECT_EQ(b.best, c.score);
            EXPECT_EQ(b.timerTag, -1);
            EXPECT_EQ(b.movedThisKey, c.steps > 0);
        }
}

TEST(Game2048Board, StepReportsMergesAndTheEnd) {
    T2048Board b;
    b.best = 100;
    b.cells = {2, 2, 0, 0};
    T2048Step s = b.Step(0);
    EXPECT_EQ(s.merged, std::vector<int>{0});
    EXPECT_EQ(s.changed, (std::vector<int>{1, 0}));
    EXPECT_TRUE(b.moving);
    EXPECT_EQ(b.timerTag, 0);
    EXPECT_FALSE(s.ended);
    EXPECT_FALSE(s.newBest);
    s = b.Step(b.timerTag);
    EXPECT_TRUE(s.ended); // the move changed the board: a tile is due
    EXPECT_EQ(b.timerTag, -1);
    // a move that changes nothing wants no tile
    b.movedThisKey = false;
    EXPECT_FALSE(b.Step(0).ended);
}

TEST(Game2048Board, NewTileDrawsUntilAnEmptyCell) {
    const struct {
        std::vector<int> draws;
        int cell;
        int value;
    } cases[] = {
        {{0, 5, 80}, 5, 4}, // 0 is taken
        {{0, 0, 7, 79}, 7, 2},
        {{3, 99}, 3, 4},
        {{3, 0}, 3, 2},
    };
    for (const auto& c : cases) {
        T2048Board b;
        b.cells[0] = 8;
        std::deque<int> draws(c.draws.begin(), c.draws.end());
        std::vector<int> ranges;
        const int cell = b.AddNew([&](int n) {
            ranges.push_back(n);
            const int v = draws.front();
            draws.pop_front();
            return v;
        });
        EXPECT_EQ(cell, c.cell);
        EXPECT_EQ(b.cells[c.cell], c.value);
        EXPECT_TRUE(draws.empty());
        EXPECT_EQ(ranges.back(), 100);
    }
    T2048Board full;
    full.cells.fill(2);
    EXPECT_EQ(full.AddNew([](int) -> int {
        ADD_FAILURE() << "no draw on a full board";
        return 0;
    }),
              -1);
}

TEST(Game2048Board, OverOnlyWhenFullWithoutEqualNeighbours) {
    T2048Board b;
    b.cells = {2, 4, 2, 4, 4, 2, 4, 2, 2, 4, 2, 4, 4, 2, 4, 2};
    EXPECT_TRUE(b.Over());
    b.cells[15] = 4; // equal to its left neighbour
    EXPECT_FALSE(b.Over());
    b.cells[15] = 2;
    b.cells[12] = 2; // equal to the cell above
    EXPECT_FALSE(b.Over());
    b.cells[12] = 0;
    EXPECT_FALSE(b.Over());
}

TEST(Game2048Board, Colours) {
    const struct {
        int value;
        std::optional<T2048Rgb> back;
        T2048Rgb font;
    } cases[] = {
        {2, T2048Rgb{238, 228, 218}, {119, 110, 101}},
        {4, T2048Rgb{237, 224, 200}, {119, 110, 101}},
        {8, T2048Rgb{242, 177, 121}, {249, 246, 242}},
        {2048, T2048Rgb{237, 195, 46}, {249, 246, 242}},
        {4096, T2048Rgb{92, 226, 92}, {249, 246, 242}},
        {8192, T2048Rgb{117, 239, 117}, {249, 246, 242}},
        {16384, T2048Rgb{64, 64, 255}, {249, 246, 242}},
        {32768, T2048Rgb{64, 64, 255}, {249, 246, 242}},
        {65536, T2048Rgb{64, 64, 255}, {249, 246, 242}},
        {131072, std::nullopt, {249, 246, 242}},
        {0, std::nullopt, {119, 110, 101}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TileColor(c.value), c.back) << c.value;
        EXPECT_EQ(TileFontColor(c.value), c.font) << c.value;
    }
}

class Game2048Best : public test::ParamEngineTest {
protected:
    // ParName|ValInt|ValText|ValMemo of each row 101 (NULL shown as "null")
    QStringList Rows() {
        QStringList parts;
        for (const char* c : {"ParName", "ValInt", "ValText", "ValMemo"}) {
            const QString col = QLatin1String(c);
            const QStringList nulls =
                db->column(QStringLiteral("SELECT COUNT(*) FROM param WHERE ParNr=101 AND %1 IS NULL").arg(col));
            const QStringList values = db->column(QStringLiteral("SELECT %1 FROM param WHERE ParNr=101").arg(col));
            if (values.size() != 1)
                return values;
            parts << (nulls.value(0) == QLatin1String("1") ? QStringLiteral("null") : values[0]);
        }
        return {parts.join(QLatin1Char('|'))};
    }
};

TEST_P(Game2048Best, ClosingWritesTheRecord) {
    // no row: one is made, without a score
    EXPECT_FALSE(Read2048Best(*db->conn));
    Write2048Best(*db->conn, 0, QStringLiteral("anna"));
    EXPECT_EQ(Rows(), QStringList{"Spiel2048|null|null|null"});
    db->exec(QStringLiteral("UPDATE param SET ValInt=64, ValText='bob', ValMemo='64 bob' WHERE ParNr=101"));
    // a best at or below the stored one changes nothing
    Write2048Best(*db->conn, 64, QStringLiteral("anna"));
    EXPECT_EQ(Rows(), QStringList{"Spiel2048|64|bob|64 bob"});
    Write2048Best(*db->conn, 128, QStringLiteral("anna"));
    EXPECT_EQ(Rows(), QStringList{"Spiel2048|128|anna|128 anna\n64 bob\n"});
    const auto best = Read2048Best(*db->conn);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->score, 128);
    EXPECT_EQ(best->holder, QStringLiteral("anna"));
}

TEST_P(Game2048Best, NewRowWithAScoreAndNoLogin) {
    Write2048Best(*db->conn, 8, QString());
    EXPECT_EQ(Rows(), QStringList{"Spiel2048|8|null|8 \n"}); // an empty text field is stored as NULL
}

INSTANTIATE_TEST_SUITE_P(Engines, Game2048Best, ::testing::Values("sqlite", "postgresql", "mariadb"));

} // namespace
