/*
 * Runs a 4 × 4 tile board in single steps and keeps the best score in one database row. Step
 * shifts a tile by at most one cell per call, so a full move is a series of calls with the same
 * direction until a call moves nothing; lineStart, moving and movedThisKey carry the state between
 * those calls. When Step reports ended, AddNew places the next tile, and Over tells whether a move
 * is left. Step raises best in memory, while Read2048Best and Write2048Best go through the same
 * SELECT to reach the stored row.
 */
#include "extras/game2048.h"

#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/KvUtilK.h"

namespace vorak {

namespace {

// Source and target cell of position j on line i.
void Cells(int d, int i, int j, int& source, int& target) {
    // For 0 and 2 the line i is a row, for 1 and 3 a column. With d = 1, i = 2, j = 1 the source
    // is cell 6 and the target cell 2, the one above it.
    switch (d) {
    case 0:
        source = 4 * i + j, target = 4 * i + j - 1;
        break;
    case 1:
        source = 4 * j + i, target = 4 * (j - 1) + i;
        break;
    case 2:
        source = 4 * i + j, target = 4 * i + j + 1;
        break;
    default:
        source = 4 * j + i, target = 4 * (j + 1) + i;
        break;
    }
}

const QString kSelect = QStringLiteral("SELECT * FROM param WHERE ParNr=101");

} // namespace

T2048Step T2048Board::Step(int d) {
    T2048Step out;
    // A new move begins only when the previous step moved nothing. The scan starts next to the
    // edge the tiles run to, at 1 for left and up and at 2 for right and down, so the target stays
    // on the board.
    if (!moving && d >= 0)
        lineStart.fill(d <= 1 ? 1 : 2);
    moving = false;
    if (d >= 0 && d <= 3) {
        const bool forward = d <= 1; // left and up scan upward
        for (int i = 0; i < 4; ++i) {
            for (int j = lineStart[i]; forward ? j <= 3 : j >= 0; j += forward ? 1 : -1) {
                int source = 0, target = 0;
                Cells(d, i, j, source, target);
                if (cells[source] == 0)
                    continue;
                if (cells[target] == cells[source]) {
                    // Later steps start beyond the merged pair, so a merged tile doesn't merge
                    // again in the same move. Moving left, 2 2 2 2 becomes 4 2 2 0, then 4 4 0 0,
                    // and stays there instead of turning into 8.
                    lineStart[i] = forward ? j + 1 : j - 1;
                    cells[target] += cells[source];
                    score += cells[target];
                    cells[source] = 0;
                    moving = true;
                    out.merged.push_back(target);
                } else if (cells[target] == 0) {
                    cells[target] = cells[source];
                    cells[source] = 0;
                    moving = true;
                }
                // A blocked tile is listed too, although neither of its cells changed.
                out.changed.push_back(source);
                out.changed.push_back(target);
            }
        }
    }
    timerTag = moving ? d : -1;
    // This gathers over the steps, because the last step of a move shifts nothing itself and must
    // still know that an earlier one did.
    movedThisKey = movedThisKey || moving;
    if (score > best) {
        best = score;
        out.newBest = true;
    }
    out.ended = !moving && movedThisKey;
    return out;
}

int T2048Board::AddNew(const T2048Random& random) {
    bool empty = false;
    for (int v : cells)
        empty = empty || v == 0;
    // A full board has to leave here, as the draw below repeats until it hits an empty cell and
    // would never end.
    if (!empty)
        return -1;
    int cell = random(16);
    while (cell < 0 || cell > 15 || cells[cell] != 0)
        cell = random(16);
    // Draws 80 to 99 give a 4, so one new tile in five is a 4. The value is drawn after the cell,
    // an order a scripted random source depends on.
    cells[cell] = random(100) >= 80 ? 4 : 2;
    return cell;
}

void T2048Board::Clear() {
    cells.fill(0);
    moving = false;
    score = 0;
}

bool T2048Board::Over() const {
    for (int k = 0; k < 16; ++k) {
        if (cells[k] == 0)
            return false;
        // Looking right and down covers each pair of neighbours once. The test on k % 4 keeps cell
        // 3 from being compared with cell 4, which lies in the next row.
        if (k % 4 < 3 && cells[k] == cells[k + 1])
            return false;
        if (k < 12 && cells[k] == cells[k + 4])
            return false;
    }
    return true;
}

std::optional<T2048Rgb> TileColor(int value) {
    switch (value) {
    case 2:
        return T2048Rgb{238, 228, 218};
    case 4:
        return T2048Rgb{237, 224, 200};
    case 8:
        return T2048Rgb{242, 177, 121};
    case 16:
        return T2048Rgb{244, 149, 99};
    case 32:
        return T2048Rgb{246, 124, 95};
    case 64:
        return T2048Rgb{246, 94, 59};
    case 128:
        return T2048Rgb{237, 207, 114};
    case 256:
        return T2048Rgb{237, 203, 97};
    case 512:
        return T2048Rgb{237, 200, 80};
    case 1024:
        return T2048Rgb{237, 197, 63};
    case 2048:
        return T2048Rgb{237, 195, 46};
    case 4096:
        return T2048Rgb{92, 226, 92};
    case 8192:
        return T2048Rgb{117, 239, 117};
    case 16384:
    case 32768:
    case 65536:
        return T2048Rgb{64, 64, 255};
    default:
        return std::nullopt;
    }
}

T2048Rgb TileFontColor(int value) {
    return value > 4 ? T2048Rgb{249, 246, 242} : T2048Rgb{119, 110, 101};
}

std::optional<T2048Best> Read2048Best(TZConnection& db) {
    std::unique_ptr<TZQuery> q(CreateQuery(&db));
    q->SQL().SetText(kSelect);
    q->Open();
    std::optional<T2048Best> out;
    // Without a row the result stays empty, which a caller can tell apart from a stored score of
    // 0.
    if (!q->IsEmpty())
        out = T2048Best{q->FieldByName(QStringLiteral("ValInt"))->AsInteger(),
                        q->FieldByName(QStringLiteral("ValText"))->AsString()};
    q->Close();
    return out;
}

void Write2048Best(TZConnection& db, int best, const QString& login) {
    std::unique_ptr<TZQuery> q(CreateQuery(&db));
    q->BeforePost = nullptr; // the row is written as it is
    q->SQL().SetText(kSelect);
    q->Open();
    if (q->IsEmpty()) {
        q->Append();
        q->FieldByName(QStringLiteral("ParNr"))->SetAsInteger(101);
        q->FieldByName(QStringLiteral("ParName"))->SetAsString(QStringLiteral("Spiel2048"));
    }
    TField* valInt = q->FieldByName(QStringLiteral("ValInt"));
    // A fresh row has no score yet and counts as 0, so a best of 0 adds no record line, though the
    // new row is still posted below.
    const int stored = valInt->IsNull() ? 0 : valInt->AsInteger();
    if (stored < best) {
        TStringList memo;
        memo.SetText(q->FieldByName(QStringLiteral("ValMemo"))->AsString());
        memo.Insert(0, QString::number(best) + QLatin1Char(' ') + login);
        // After Append the dataset is already in insert state; only an existing row has to be
        // switched to editing.
        if (q->State() != TDataSetState::Edit && q->State() != TDataSetState::Insert)
            q->Edit();
        valInt->SetAsInteger(best);
        q->FieldByName(QStringLiteral("ValText"))->SetAsString(login);
        q->FieldByName(QStringLiteral("ValMemo"))->SetAsString(memo.Text());
    }
    // An existing row whose score was not beaten was never put into edit state and is left
    // unwritten.
    if (q->State() == TDataSetState::Edit || q->State() == TDataSetState::Insert)
        q->Post();
    q->Close();
}

QString Login2048() {
    return qEnvironmentVariable("USER");
}

} // namespace vorak
