/*
 * Holds a data grid's decisions as plain functions: how far the wheel moves, how a title click
 * changes the sort, how columns are ordered and sized, and how cells are coloured. Results depend
 * on the arguments alone, except for the remainder that WheelAccumulator keeps between events.
 * GridDrawColorSort refines a CellColors value of the kind GridDrawColor returns.
 */
#include "ui/dbgridrules.h"

#include <algorithm>

namespace vorak {

// row counts from 1 at the top. With Ctrl the move aims at the far edge of the neighbouring page:
// at row 3 of 10, down gives 2 * 10 - 3 = 17 and up gives -(10 + 3 - 1) = -12.
int WheelFirstMove(WheelDirection dir, bool ctrl, int row, int visibleRows) {
    if (!ctrl) return dir == WheelDirection::Down ? 1 : -1;
    if (dir == WheelDirection::Down) return row < visibleRows ? 2 * visibleRows - row : visibleRows;
    return -(visibleRows + row - 1);
}

// Brings the cursor back to its old screen row after a full first move: from row 3, 17 down ends
// on row 10, so -7 follows, a net 10. A first move cut short asks for one more step the same way.
int WheelSecondMove(WheelDirection dir, bool ctrl, int wanted, int moved, int row, int rowAfter) {
    if (!ctrl) return 0;
    if (dir == WheelDirection::Down) return moved == wanted ? row - rowAfter : 1;
    return -moved == -wanted ? row - 1 : -1;
}

WheelOutcome WheelNotch(WheelDirection dir, bool ctrl, int row, int visibleRows, int before, int after) {
    int pos = before;                  // index of the current record
    const int last = before + after;   // index of the last record
    int screen = row;
    auto move = [&](int distance) {
        const int target = std::clamp(pos + distance, 0, last);
        const int moved = target - pos;
        pos = target;
        // The record at index pos cannot stand lower than row pos + 1, which limits the row near
        // the start of the data.
        screen = std::clamp(screen + moved, 1, std::max(1, std::min(visibleRows, pos + 1)));
        return moved;
    };
    const int first = WheelFirstMove(dir, ctrl, row, visibleRows);
    const int moved = move(first);
    if (ctrl) {
        const int second = WheelSecondMove(dir, ctrl, first, moved, row, screen);
        if (second != 0) move(second);
    }
    return {pos - before, screen};
}

// Keeps what is short of a full notch of 120 for the next event: three deltas of 50 return 0, 0
// and -1 and leave 30.
int WheelAccumulator::add(int angleDelta) {
    pending_ += angleDelta;
    const int notches = pending_ / 120;
    pending_ -= notches * 120;
    return -notches;
}

QStringList SplitSortFields(const QString& sortedFields) {
    if (sortedFields.isEmpty()) return {};
    return sortedFields.split(u';');
}

// Repeated clicks cycle through three states. With an ID field, "Name;ID" and a click on Ort give
// "Ort;Name;ID" with type 0; the next click sets type 1; the third drops Ort, back to "Name;ID"
// with type 0.
SortState NextSortOnTitleClick(const SortState& current, const QString& fieldName, bool datasetHasIdField) {
    QStringList list = SplitSortFields(current.sortedFields);
    const QString first = list.isEmpty() ? QString() : list.first();
    if (first != fieldName) {
        while (list.size() > 1) list.removeLast();
        list.insert(0, fieldName);
        if (datasetHasIdField) list.append(QStringLiteral("ID"));
        return {list.join(u';'), 0};
    }
    if (current.sortType != 1) return {current.sortedFields, 1};
    if (!list.isEmpty()) list.removeFirst();
    return {list.join(u';'), 0};
}

int SortFieldRank(const QString& sortedFields, const QString& fieldName) {
    const QStringList list = SplitSortFields(sortedFields);
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list[i].compare(fieldName, Qt::CaseInsensitive) == 0) return i == 0 ? 0 : 1;
    return -1;
}

// to is the index in the finished list, since the insert follows the removal: A,B,C,D from 0 to 2
// gives B,C,A,D.
QStringList MovedColumnOrder(QStringList columnFields, int from, int to) {
    if (from < 0 || from >= columnFields.size() || to < 0 || to >= columnFields.size()) return columnFields;
    const QString moved = columnFields.takeAt(from);
    columnFields.insert(to, moved);
    return columnFields;
}

// The label sets a minimum in UTF-8 bytes, not characters: "Größe" counts 7, so 40 pixels at 8 per
// character give 7, not 5.
int ColumnDisplayWidth(int pixelWidth, int charW, const QString& displayLabel, int currentWidth) {
    if (charW < 1) return currentWidth;
    return std::max(pixelWidth / charW, static_cast<int>(displayLabel.toUtf8().size()));
}

CellColors GridDrawColor(TColor brush, const CellState& state, bool datasetEmpty, bool checkReadOnly,
                         bool fieldReadOnly, bool fieldIsBlob, bool shade) {
    if (state.selected || state.focused) return {clNavy, clWindow};
    if (datasetEmpty) return {clWindow, clDefault};
    TColor c = brush;
    // The three reasons share one darkening, on the window background only; a row highlight adds
    // its own. A white background goes from 255 to 240 to 225.
    if (c == clWindow && ((checkReadOnly && fieldReadOnly) || fieldIsBlob || shade)) c = DarkenColor(c, 15);
    if (state.rowHighlight) c = DarkenColor(c, 15);
    return {c, clDefault};
}

CellColors GridDrawColorSort(CellColors colors, const CellState& state, bool inMemoryDataset,
                             const QString& sortedFields, const QString& fieldName) {
    if (inMemoryDataset) return colors;
    if (!state.selected && !state.focused) {
        const int rank = SortFieldRank(sortedFields, fieldName);
        if (rank == 0) colors.brush = TintSortColor(colors.brush, 32);
        else if (rank == 1) colors.brush = TintSortColor(colors.brush, 10);
    }
    // Selected cells get here too, so their font is chosen anew to suit the brush.
    if (colors.brush != clDefault) colors.font = ContrastFontColor(colors.brush);
    return colors;
}

TColor BirthdayColor(const std::optional<QDate>& birthday, const QDate& today) {
    if (!birthday || !birthday->isValid()) return clWhite;
    QDate b(today.year(), birthday->month(), birthday->day());
    // Only 29 February can fail here, in a common year; it then counts as 28 February.
    if (!b.isValid()) b = QDate(today.year(), 2, 28);
    if (b == today) return 0xA0FFA0;
    if (b == today.addDays(1)) return 0xA0FFFF;
    if (b == today.addDays(-1)) return 0xA0A0FF;
    return clWhite;
}

TColor AddressStatusColor(int status) {
    static constexpr TColor colors[] = {clBtnFace, 0xA0FFA0, 0xA0FFFF, 0xA0A0FF, 0xFFC0FF, 0xFFA0A0, 0x82CAC9, 0x00B0FF};
    // The limit protects the table index, so it must change together with the table length.
    if (status < 0 || status > 7) return clBtnFace;
    return colors[status];
}

TColor OtherStatusColor(int status) {
    static constexpr TColor colors[] = {clBtnFace, 0xA0A0FF, 0xA0FFFF, 0xA0FFA0, 0xFFA0A0, 0x82CAC9, 0xFFC0FF};
    if (status <= 0 || status > 6) return clBtnFace;
    return colors[status];
}

std::optional<TColor> GenericPageColor(const QString& fieldName, const GridRowView& row, const QDate& today) {
    auto is = [&](const char* name) { return fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("GebDatum")) {
        const QVariant v = row.value(fieldName);
        std::optional<QDate> birthday;
        if (!v.isNull() && v.isValid()) {
            const QDate d = v.toDate();
            if (d.isValid()) birthday = d;
        }
        return BirthdayColor(birthday, today);
    }
    if (is("Status") || is("FStatus")) {
        const QVariant v = row.value(fieldName);
        if (!v.isNull() && v.isValid()) {
            const int status = v.toInt();
            return row.hasField(QStringLiteral("GebDatum")) ? AddressStatusColor(status) : OtherStatusColor(status);
        }
    }
    if (is("RepBes") || is("KundeBes")) {
        if (row.hasRecords()) return clBtnFace;
    }
    if (is("Projekt_ID") || is("Projekteinzel_ID")) {
        const QString a = QStringLiteral("Projekt_ID"), b = QStringLiteral("Projekteinzel_ID");
        if (row.hasField(a) && row.hasField(b)) {
            const QString other = is("Projekt_ID") ? b : a;
            if (row.value(other).toInt() > 0) return clBtnFace;
        }
    }
    // A null status also ends here, whereas a null GebDatum has already returned clWhite.
    return std::nullopt;
}

}  // namespace vorak
