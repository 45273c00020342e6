#pragma once
// The rules behind the shared data grid, free of widgets: mouse-wheel paging, the sort
// cycle of a title click, column order and width write-back, and the cell colour steps.
// The grid widget (ui/forms/dbgrid.h) feeds them the grid's state and applies the result.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "ui/colors.h"

namespace vorak {

// ---- mouse wheel -------------------------------------------------------------------------

enum class WheelDirection { Down, Up };  // Down = towards the user = next records

// First cursor move of a wheel notch. row: the current record's screen row (first visible
// row = 1); visibleRows: fully visible data rows.
int WheelFirstMove(WheelDirection dir, bool ctrl, int row, int visibleRows);
// Second move after the first one moved `moved` of `wanted` records; rowAfter is the screen
// row after the first move. 0 = no second move.
int WheelSecondMove(WheelDirection dir, bool ctrl, int wanted, int moved, int row, int rowAfter);

struct WheelOutcome {
    int recordDelta = 0;  // net records the cursor moved (negative = backwards)
    int screenRow = 0;    // screen row of the cursor afterwards
};
// The whole notch over a grid that scrolls only as far as needed to keep the cursor visible:
// before/after are the records before and after the current one.
WheelOutcome WheelNotch(WheelDirection dir, bool ctrl, int row, int visibleRows, int before, int after);

// Turns wheel angle deltas into notches (120 units each); touchpad deltas are collected.
class WheelAccumulator {
public:
    // Returns the number of whole notches, positive towards the user (angle delta < 0).
    int add(int angleDelta);
    void reset() { pending_ = 0; }

private:
    int pending_ = 0;
};

// ---- title click sort --------------------------------------------------------------------

struct SortState {
    QString sortedFields;  // "Bezeichnung;ID"
    int sortType = 0;      // 0 ascending, 1 descending
    bool operator==(const SortState&) const = default;
};
SortState NextSortOnTitleClick(const SortState& current, const QString& fieldName, bool datasetHasIdField);
QStringList SplitSortFields(const QString& sortedFields);  // strict split at ";", empty gives none
// 0 = first sort field, 1 = a later one, -1 = not sorted (field names compared ignoring case).
int SortFieldRank(const QString& sortedFields, const QString& fieldName);

// ---- column move and size ----------------------------------------------------------------

// Field names of the columns in their order after moving the column at `from` to `to`
// (both 0-based data column indices; the grid has no indicator column).
QStringList MovedColumnOrder(QStringList columnFields, int from, int to);

// "MX" width div 2.
constexpr int CharWidthFromMX(int mxWidth) { return mxWidth / 2; }
// New display width of a sized column: pixels div charW, at least the label's UTF-8 length.
// A charW below 1 leaves currentWidth unchanged.
int ColumnDisplayWidth(int pixelWidth, int charW, const QString& displayLabel, int currentWidth);
// Pixel width of a (re)created column.
constexpr int ColumnPixelWidth(int displayWidth, int charW) { return displayWidth * (charW < 1 ? 1 : charW); }

// ---- cell colours ------------------------------------------------------------------------

struct CellState {
    bool selected = false;
    bool focused = false;
    bool rowHighlight = false;
};

struct CellColors {
    TColor brush = clWindow;
    TColor font = clDefault;  // clDefault: the grid's normal text colour
};

// Background step: brush is the colour after the page-specific step (clWindow when none).
CellColors GridDrawColor(TColor brush, const CellState& state, bool datasetEmpty, bool checkReadOnly,
                         bool fieldReadOnly, bool fieldIsBlob, bool shade);
// Sort tint and font colour; inMemory datasets keep their colours.
CellColors GridDrawColorSort(CellColors colors, const CellState& state, bool inMemoryDataset,
                             const QString& sortedFields, const QString& fieldName);

// Birthday column: B is this year's day of the birthday (28 February in years without a
// 29th); today green, tomorrow yellow, yesterday red, white otherwise and for no date.
TColor BirthdayColor(const std::optional<QDate>& birthday, const QDate& today);
TColor AddressStatusColor(int status);  // address and contact rows (dataset has GebDatum)
TColor OtherStatusColor(int status);

// What the generic colour rule reads of the current row of a grid's dataset.
class GridRowView {
public:
    virtual ~GridRowView() = default;
    virtual bool hasField(const QString& name) const = 0;  // ignoring case
    virtual QVariant value(const QString& name) const = 0;
    virtual bool hasRecords() const = 0;
};

// Page colour of the generic handler for a column, or nullopt when no rule applies.
std::optional<TColor> GenericPageColor(const QString& fieldName, const GridRowView& row, const QDate& today);

}  // namespace vorak
