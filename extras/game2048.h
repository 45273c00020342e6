#pragma once
// The sliding-tile game 2048 without widgets: the 4 × 4 board, one step of a move, the new
// tile, the tile colours, the end test and the best-score row (param 101).
// Cell k = 4·row + column; directions 0 left, 1 up, 2 right, 3 down, −1 none.
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vorak {

class TZConnection;

// Uniform draws 0..n−1; the window seeds it from the clock, tests script it.
using T2048Random = std::function<int(int n)>;

struct T2048Step {
    std::vector<int> changed; // cells whose caption is renewed, in scan order
    std::vector<int> merged;  // targets of merges (each gets a "1" animation)
    bool newBest = false;     // the score passed the best score in this step
    bool ended = false;       // the move ended and changed the board: a tile is due
};

struct T2048Board {
    std::array<int, 16> cells{};
    std::array<int, 4> lineStart{};
    bool moving = false;
    bool movedThisKey = false;
    int score = 0;
    int best = 0;
    int timerTag = -1; // the direction of the running move, −1 when none

    // One step of a move in direction d (d < 0: none).
    T2048Step Step(int d);
    // A new tile on an empty cell: the cell, or −1 when the board is full.
    int AddNew(const T2048Random& random);
    // Every cell empty, score 0, no move running; the best score stays.
    void Clear();
    // No empty cell and no equal neighbours in a row or a column.
    bool Over() const;
};

struct T2048Rgb {
    int r, g, b;
    bool operator==(const T2048Rgb&) const = default;
};
// The background of a tile; none for values without a colour (the shadow colour).
std::optional<T2048Rgb> TileColor(int value);
T2048Rgb TileFontColor(int value);

// The best score row: the score and its holder (0 and "" without a row).
struct T2048Best {
    int score = 0;
    QString holder;
};
std::optional<T2048Best> Read2048Best(TZConnection& db);
// Closing: creates a missing row, and records a best above the stored one (first line of
// the record list "<best> <login>").
void Write2048Best(TZConnection& db, int best, const QString& login);
// The login name stored with a record: USER, "" when unset.
QString Login2048();

} // namespace vorak
