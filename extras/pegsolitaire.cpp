/*
 * Holds the board geometry, the rules of a jump and its undo, and the storage of the best result.
 * PegPos and PegHoleAt convert between hole numbers and grid cells through the same two block
 * tables. TPegGame works on hole numbers alone: Click looks up a jump in Nachbarn, changes tag and
 * completes the record at zuege[top], and Undo plays the last record back. The game does not touch
 * the database; a caller has to carry best between it and ReadSpielPBest or WriteSpielPBest.
 */
#include "extras/pegsolitaire.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"

namespace vorak {

namespace {

// Top row and, below, leftmost column of each block, indexed by (hole - 1) / 25. Their order fixes
// the hole numbers, so it must agree with the numbers written in Nachbarn.
constexpr int kBlockRow[5] = {0, 5, 5, 5, 10};
constexpr int kBlockColumn[5] = {5, 0, 5, 10, 5};
const QString kSelect = QStringLiteral("SELECT * FROM param WHERE ParNr=102");

} // namespace

// clang-format off
const int Nachbarn[125][8] = {
    {0, 2, 6, 0, 0, 3, 11, 0}, {0, 3, 7, 0, 0, 4, 12, 0}, {0, 4, 8, 2, 0, 5, 13, 1},
    {0, 0, 9, 3, 0, 0, 14, 2}, {0, 0, 10, 4, 0, 0, 15, 3}, {0, 7, 11, 0, 0, 8, 16, 0},
    {0, 8, 12, 0, 0, 9, 17, 0}, {0, 9, 13, 7, 0, 10, 18, 6}, {0, 0, 14, 8, 0, 0, 19, 7},
    {0, 0, 15, 9, 0, 0, 20, 8}, {6, 12, 16, 0, 1, 13, 21, 0}, {7, 13, 17, 0, 2, 14, 22, 0},
    {8, 14, 18, 12, 3, 15, 23, 11}, {9, 0, 19, 13, 4, 0, 24, 12}, {10, 0, 20, 14, 5, 0, 25, 13},
    {11, 17, 21, 0, 6, 18, 51, 0}, {12, 18, 22, 0, 7, 19, 52, 0}, {13, 19, 23, 17, 8, 20, 53, 16},
    {14, 0, 24, 18, 9, 0, 54, 17}, {15, 0, 25, 19, 10, 0, 55, 18}, {16, 22, 51, 0, 11, 23, 56, 0},
    {17, 23, 52, 0, 12, 24, 57, 0}, {18, 24, 53, 22, 13, 25, 58, 21}, {19, 0, 54, 23, 14, 0, 59, 22},
    {20, 0, 55, 24, 15, 0, 60, 23}, {0, 27, 31, 0, 0, 28, 36, 0}, {0, 28, 32, 0, 0, 29, 37, 0},
    {0, 29, 33, 27, 0, 30, 38, 26}, {0, 30, 34, 28, 0, 51, 39, 27}, {0, 51, 35, 29, 0, 52, 40, 28},
    {0, 32, 36, 0, 0, 33, 41, 0}, {0, 33, 37, 0, 0, 34, 42, 0}, {0, 34, 38, 32, 0, 35, 43, 31},
    {0, 35, 39, 33, 0, 56, 44, 32}, {0, 56, 40, 34, 0, 57, 45, 33}, {31, 37, 41, 0, 26, 38, 46, 0},
    {32, 38, 42, 0, 27, 39, 47, 0}, {33, 39, 43, 37, 28, 40, 48, 36}, {34, 40, 44, 38, 29, 61, 49, 37},
    {35, 61, 45, 39, 30, 62, 50, 38}, {36, 42, 0, 0, 31, 43, 0, 0}, {37, 43, 0, 0, 32, 44, 0, 0},
    {38, 44, 0, 42, 33, 45, 0, 41}, {39, 45, 0, 43, 34, 66, 0, 42}, {40, 66, 0, 44, 35, 67, 0, 43},
    {41, 47, 0, 0, 36, 48, 0, 0}, {42, 48, 0, 0, 37, 49, 0, 0}, {43, 49, 0, 47, 38, 50, 0, 46},
    {44, 50, 0, 48, 39, 71, 0, 47}, {45, 71, 0, 49, 40, 72, 0, 48}, {21, 52, 56, 30, 16, 53, 61, 29},
    {22, 53, 57, 51, 17, 54, 62, 30}, {23, 54, 58, 52, 18, 55, 63, 51}, {24, 55, 59, 53, 19, 76, 64, 52},
    {25, 76, 60, 54, 20, 77, 65, 53}, {51, 57, 61, 35, 21, 58, 66, 34}, {52, 58, 62, 56, 22, 59, 67, 35},
    {53, 59, 63, 57, 23, 60, 68, 56}, {54, 60, 64, 58, 24, 81, 69, 57}, {55, 81, 65, 59, 25, 82, 70, 58},
    {56, 62, 66, 40, 51, 63, 71, 39}, {57, 63, 67, 61, 52, 64, 72, 40}, {58, 64, 68, 62, 53, 65, 73, 61},
    {59, 65, 69, 63, 54, 86, 74, 62}, {60, 86, 70, 64, 55, 87, 75, 63}, {61, 67, 71, 45, 56, 68, 101, 44},
    {62, 68, 72, 66, 57, 69, 102, 45}, {63, 69, 73, 67, 58, 70, 103, 66}, {64, 70, 74, 68, 59, 91, 104, 67},
    {65, 91, 75, 69, 60, 92, 105, 68}, {66, 72, 101, 50, 61, 73, 106, 49}, {67, 73, 102, 71, 62, 74, 107, 50},
    {68, 74, 103, 72, 63, 75, 108, 71}, {69, 75, 104, 73, 64, 96, 109, 72}, {70, 96, 105, 74, 65, 97, 110, 73},
    {0, 77, 81, 55, 0, 78, 86, 54}, {0, 78, 82, 76, 0, 79, 87, 55}, {0, 79, 83, 77, 0, 80, 88, 76},
    {0, 0, 84, 78, 0, 0, 89, 77}, {0, 0, 85, 79, 0, 0, 90, 78}, {0, 82, 86, 60, 0, 83, 91, 59},
    {0, 83, 87, 81, 0, 84, 92, 60}, {0, 84, 88, 82, 0, 85, 93, 81}, {0, 0, 89, 83, 0, 0, 94, 82},
    {0, 0, 90, 84, 0, 0, 95, 83}, {81, 87, 91, 65, 76, 88, 96, 64}, {82, 88, 92, 86, 77, 89, 97, 65},
    {83, 89, 93, 87, 78, 90, 98, 86}, {84, 0, 94, 88, 79, 0, 99, 87}, {85, 0, 95, 89, 80, 0, 100, 88},
    {86, 92, 0, 70, 81, 93, 0, 69}, {87, 93, 0, 91, 82, 94, 0, 70}, {88, 94, 0, 92, 83, 95, 0, 91},
    {89, 0, 0, 93, 84, 0, 0, 92}, {90, 0, 0, 94, 85, 0, 0, 93}, {91, 97, 0, 75, 86, 98, 0, 74},
    {92, 98, 0, 96, 87, 99, 0, 75}, {93, 99, 0, 97, 88, 100, 0, 96}, {94, 0, 0, 98, 89, 0, 0, 97},
    {95, 0, 0, 99, 90, 0, 0, 98}, {71, 102, 106, 0, 66, 103, 111, 0}, {72, 103, 107, 0, 67, 104, 112, 0},
    {73, 104, 108, 102, 68, 105, 113, 101}, {74, 0, 109, 103, 69, 0, 114, 102}, {75, 0, 110, 104, 70, 0, 115, 103},
    {101, 107, 111, 0, 71, 108, 116, 0}, {102, 108, 112, 0, 72, 109, 117, 0}, {103, 109, 113, 107, 73, 110, 118, 106},
    {104, 0, 114, 108, 74, 0, 119, 107}, {105, 0, 115, 109, 75, 0, 120, 108}, {106, 112, 116, 0, 101, 113, 121, 0},
    {107, 113, 117, 0, 102, 114, 122, 0}, {108, 114, 118, 112, 103, 115, 123, 111}, {109, 0, 119, 113, 104, 0, 124, 112},
    {110, 0, 120, 114, 105, 0, 125, 113}, {111, 117, 0, 0, 106, 118, 0, 0}, {112, 118, 0, 0, 107, 119, 0, 0},
    {113, 119, 0, 117, 108, 120, 0, 116}, {114, 0, 0, 118, 109, 0, 0, 117}, {115, 0, 0, 119, 110, 0, 0, 118},
    {116, 122, 0, 0, 111, 123, 0, 0}, {117, 123, 0, 0, 112, 124, 0, 0}, {118, 124, 0, 122, 113, 125, 0, 121},
    {119, 0, 0, 123, 114, 0, 0, 122}, {120, 0, 0, 124, 115, 0, 0, 123},
};
// clang-format on

TPegPos PegPos(int hole) {
    // hole must be 1..125, as the block index is not checked. Hole 63 gives i = 62, block 2 and
    // offset 12 in it, so row 5 + 12 / 5 = 7 and column 5 + 62 % 5 = 7, the centre.
    const int i = hole - 1;
    return {kBlockRow[i / 25] + i % 25 / 5, kBlockColumn[i / 25] + i % 5};
}

int PegHoleAt(int row, int column) {
    if (row < 0 || row > 14 || column < 0 || column > 14)
        return 0;
    // The blocks do not overlap, so at most one matches. Cell (7, 7) lies in block 2 and gives 25
    // * 2 + 5 * 2 + 2 + 1 = 63, the inverse of PegPos.
    for (int b = 0; b < 5; ++b)
        if (row >= kBlockRow[b] && row < kBlockRow[b] + 5 && column >= kBlockColumn[b] && column < kBlockColumn[b] + 5)
            return 25 * b + 5 * (row - kBlockRow[b]) + column - kBlockColumn[b] + 1;
    // The four 5 × 5 corners of the grid belong to no block.
    return 0;
}

// Starts a new game but leaves best alone. The old records in zuege may stay: with top = 0 there
// is nothing to undo, and a record is complete before top moves past it.
void TPegGame::Neu() {
    tag.fill(1);
    // Index 0 stands for no hole. Without it and the centre hole 63, the 126 entries leave the 124
    // pegs counted below.
    tag[0] = 0;
    tag[63] = 0;
    pegs = 124;
    top = 0;
    selected = 0;
    marked = 0;
}

// A jump takes a click on a peg and one on the empty landing hole; the landed peg stays selected,
// so a further jump with it needs one click. False covers a selection, a refused click and a jump
// that does not beat best.
bool TPegGame::Click(int hole) {
    if (hole < 1 || hole > 125)
        return false;
    marked = 0;
    if (tag[size_t(hole)] == 1) {
        selected = hole;
        // Notes the start of the next jump in advance; choosing another peg overwrites it. While a
        // peg is selected, this entry equals selected, and the jump below relies on that, as it
        // fills in just entries 1 and 2.
        zuege[size_t(top)][0] = hole;
        return false;
    }
    if (selected == 0)
        return false;
    const int* row = Nachbarn[selected - 1];
    // Entries 4 to 7 are the landing holes and 0 to 3 the holes between, in the same order of
    // directions. hole is at least 1, so the 0 entries cannot match. From 53 to 63 the match is d
    // = 2, with 58 between.
    for (int d = 0; d < 4; ++d) {
        if (row[4 + d] != hole)
            continue;
        const int between = row[d];
        if (tag[size_t(between)] != 1)
            return false;
        tag[size_t(between)] = 0;
        tag[size_t(selected)] = 0;
        tag[size_t(hole)] = 1;
        selected = hole;
        --pegs;
        zuege[size_t(top)][1] = between;
        zuege[size_t(top)][2] = hole;
        // Each jump removes one peg and needs two, so 124 pegs allow at most 123 jumps; the limit
        // keeps top within the 126 records.
        if (top < 125)
            ++top;
        zuege[size_t(top)][0] = hole;
        // best falls as soon as the jump is made, and Undo does not raise it again.
        if (pegs < best) {
            best = pegs;
            return true;
        }
        return false;
    }
    return false;
}

void TPegGame::Undo() {
    if (top <= 0)
        return;
    --top;
    const auto& z = zuege[size_t(top)];
    tag[size_t(z[2])] = 0;
    marked = z[2];
    tag[size_t(z[1])] = 1;
    tag[size_t(z[0])] = 1;
    // The peg is selected at its old hole, which zuege[top][0] still holds, so a new jump from
    // there can reuse this record.
    selected = z[0];
    ++pegs;
}

TPegPicture TPegGame::Picture(int hole) const {
    // The peg is tested first, so a marked hole shows as Undone only while it is empty.
    if (tag[size_t(hole)] == 1)
        return hole == selected ? TPegPicture::Selected : TPegPicture::Peg;
    return hole == marked ? TPegPicture::Undone : TPegPicture::Empty;
}

int ReadSpielPBest(TZConnection& db) {
    std::unique_ptr<TZQuery> q(CreateQuery(&db));
    q->SQL().SetText(kSelect);
    q->Open();
    // 124 is the peg count at the start, so with this value in best the first jump already
    // improves it.
    const int best = q->IsEmpty() ? 124 : q->FieldByName(QStringLiteral("ValInt"))->AsInteger();
    q->Close();
    return best;
}

void WriteSpielPBest(TZConnection& db, int best) {
    std::unique_ptr<TZQuery> q(CreateQuery(&db));
    q->BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
    q->SQL().SetText(kSelect);
    q->Open();
    if (q->IsEmpty()) {
        q->Append();
        q->FieldByName(QStringLiteral("ParNr"))->SetAsInteger(102);
        q->FieldByName(QStringLiteral("ParName"))->SetAsString(QStringLiteral("SpielP"));
    } else {
        // An existing row keeps its ParNr and ParName; ValInt is the one field set here.
        q->Edit();
    }
    q->FieldByName(QStringLiteral("ValInt"))->SetAsInteger(best);
    q->Post();
    q->Close();
}

QString SpielPInfo(int best, int pegs) {
    return QStringList{QStringLiteral("Bester Spielestand: ") + QString::number(best),
                       QStringLiteral("Restliche Steine:    ") + QString::number(pegs),
                       QString(),
                       QStringLiteral("Tastaturbelegung:"),
                       QStringLiteral("F1         - Hilfe"),
                       QStringLiteral("F2         - Neues Spiel"),
                       QStringLiteral("ESC      - Ende"),
                       QStringLiteral("Ctrl + Z - Ein Zug zurück"),
                       QString(),
                       QStringLiteral("Über einen Stein drüber springen, dann verschwindet einer.")}
        .join(QLatin1Char('\n'));
}

} // namespace vorak
