#pragma once
// The peg solitaire without widgets: the cross of 125 holes (five blocks of 5 × 5 on a
// 15 × 15 grid, numbered block by block, row by row), the neighbour table, the jumps and
// their undo. Holes are numbered 1..125; 0 stands for none.
#include <QString>
#include <array>

namespace vorak {

class TZConnection;

// Grid position of a hole and the hole at a position (0 off the board).
struct TPegPos {
    int row, column;
};
TPegPos PegPos(int hole);
int PegHoleAt(int row, int column);

// Per hole: the adjacent hole up, right, down, left, then the hole two steps away in the same
// directions; both entries of a direction are 0 when the far hole is off the board.
extern const int Nachbarn[125][8];

// The picture of a hole: 0 empty, 1 peg, 2 selected peg, 3 emptied by an undo.
enum class TPegPicture { Empty = 0, Peg = 1, Selected = 2, Undone = 3 };

struct TPegGame {
    std::array<int, 126> tag{}; // 1: a peg in the hole (index 1..125)
    int selected = 0;
    int pegs = 124;
    int best = 124;
    int marked = 0;
    std::array<std::array<int, 3>, 126> zuege{}; // start, between, landing
    int top = 0;

    TPegGame() { Neu(); }
    void Neu();
    // A click on a hole; returns true when it made a jump that lowered the best result.
    bool Click(int hole);
    void Undo();
    TPegPicture Picture(int hole) const;
};

// The best result in param 102: 124 without a row.
int ReadSpielPBest(TZConnection& db);
// Writes the best result, appending the row (102, "SpielP") when there is none.
void WriteSpielPBest(TZConnection& db, int best);
// The help message's lines.
QString SpielPInfo(int best, int pegs);

} // namespace vorak
