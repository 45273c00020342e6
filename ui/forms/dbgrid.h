#pragma once
// The data grid of every window: a QTableView over a TDBGridModel whose current row is the
// dataset cursor. On top of the model it adds wheel paging (one record per notch, one page
// with Ctrl), sorting by a title click, column moves and user resizes written back into the
// dataset's fields, the shared cell colours and the no-delete / disable-insert options.
//   auto* g = new TDBGrid(parent); g->setObjectName("grdBauteil"); g->SetDataSource(&ds);
#include <QDate>
#include <QRect>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>

#include "ui/colors.h"
#include "ui/dbgridrules.h"
#include "ui/gridmodel.h"

class QLineEdit;

namespace vorak {

class TDBGrid;

// Cell colouring of a grid.
enum class TGridDrawMode {
    Generic,  // grdDrawColumnCell: page colour table, background, sort tint
    Sort,     // grdSortDrawColumnCell: sort tint only
    Plain,    // the model's default painting
};

// TfrmMain.grdMouseUp: the mouse-release handler every grid without its own OnMouseUp
// calls (the grid context menu installs it).
void SetGridMouseUpHandler(std::function<void(TDBGrid&, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)> handler);

// The shared handler (for a grid's own OnMouseUp that hands some clicks on to it).
const std::function<void(TDBGrid&, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)>& GridMouseUpHandler();

// The rectangle of the cell last painted focused (TfrmMain.FocusedCellRect).
QRect& FocusedCellRect();

// The button style of a grid column: a check box shows a field's value as a tick.
enum class TColumnButtonStyle { Auto, CheckBox };

// Where a mouse position (viewport coordinates; a title lies above them, y < 0) falls.
enum class TGridZone { None, Title, Cell };

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    void SetDataSource(TDataSource* ds);
    TDataSource* DataSource() const { return model_.DataSource(); }
    TDataSet* DataSet() const;
    TDBGridModel& Model() { return model_; }
    // Column widths from the fields' DisplayWidth × CharW; writes nothing back.
    void ApplyColumnWidths();

    // Grid options.
    bool NoDelete() const { return noDelete_; }
    void SetNoDelete(bool on) { noDelete_ = on; }
    bool DisableInsert() const { return disableInsert_; }
    void SetDisableInsert(bool on) { disableInsert_ = on; }
    bool RowHighlight() const { return rowHighlight_; }
    void SetRowHighlight(bool on);
    TGridDrawMode DrawMode() const { return drawMode_; }
    void SetDrawMode(TGridDrawMode mode);

    // Grid state as the wheel rules read it.
    int Row() const;              // screen row of the current record, first visible row = 1
    int VisibleRowCount() const;  // fully visible data rows
    int CharW() const;            // width of "MX" div 2
    // The day the cells are coloured for: read once per paint, not per cell.
    QDate PaintDate() const;

    // Hooks. A wheel hook that returns true handled the notch.
    std::function<bool(Qt::KeyboardModifiers)> OnMouseWheelDown;
    std::function<bool(Qt::KeyboardModifiers)> OnMouseWheelUp;
    // Page-specific background of a cell (step 2 of the colour pipeline); nullopt = none.
    std::function<std::optional<TColor>(TDBGrid&, TField*, int row)> OnPageColor;
    // A page's own brush and font of a cell in place of the page colour and the shared
    // selection and read-only shading (the sort tint still follows); nullopt = as usual.
    std::function<std::optional<CellColors>(TDBGrid&, TField*, int row, const CellState&)> OnCellColors;
    // The name a cell's drawing enters the trace with, only at LogLevel 1 (it runs for every
    // painted cell): "grdDrawColumnCell" unless the page names its own draw handler.
    const QString& DrawTraceName() const { return drawTraceName_; }
    void SetDrawTraceName(const QString& name) { drawTraceName_ = name; }
    // Mouse release on the grid (OnMouseUp); unset: the shared handler of every grid
    // (TfrmMain.grdMouseUp, see SetGridMouseUpHandler).
    using MouseUpHandler = std::function<void(TDBGrid&, Qt::MouseButton, Qt::KeyboardModifiers, QPoint)>;
    MouseUpHandler OnMouseUp;
    // The zone and the column (-1: none) of a position as the mouse-up handler gets it.
    TGridZone ZoneAt(const QPoint& pos, int* column = nullptr) const;
    // Column button style by field name (any case); Auto unless set.
    TColumnButtonStyle ButtonStyle(const QString& fieldName) const;
    void SetButtonStyle(const QString& fieldName, TColumnButtonStyle style);

    // After a title click changed the sort order (position lists update their labels).
    std::function<void(TDBGrid&)> OnSortChanged;

    // The wheel handling of one notch; false when not handled (inactive data link).
    bool DoMouseWheelDown(Qt::KeyboardModifiers shift);
    bool DoMouseWheelUp(Qt::KeyboardModifiers shift);

    // The shared handlers (TfrmMain.grdTitleClick / grdColumnMoved / grdColumnSized).
    void grdTitleClick(int column);
    void grdColumnMoved(int fromColumn, int toColumn);
    void grdColumnSized();

    // What started the cell editor being opened now (AllEditTriggers when code opened it, or
    // Tab moved on to the next cell); NoEditTriggers outside an opening.
    EditTrigger OpeningTrigger() const { return openingTrigger_; }
    using QTableView::edit;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CommitOpenEditor();
    bool wheel(WheelDirection dir, Qt::KeyboardModifiers shift);
    void onSectionMoved(int logical, int oldVisual, int newVisual);
    void onSectionResized(int logical, int oldSize, int newSize);

    TDBGridModel model_;
    WheelAccumulator wheelAcc_;
    bool noDelete_ = false;
    bool disableInsert_ = false;
    bool rowHighlight_ = false;
    bool applyingWidths_ = false;
    bool restoringHeader_ = false;
    TGridDrawMode drawMode_ = TGridDrawMode::Generic;
    QDate paintDate_;
    QStringList checkBoxFields_;
    QString drawTraceName_ = QStringLiteral("grdDrawColumnCell");
    EditTrigger openingTrigger_ = NoEditTriggers;
};

// The colour pipeline of TDBGrid cells: init, page colour, background, sort tint, fill, text.
class TDBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TDBGridDelegate(TDBGrid* grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The colours a cell gets (what paint fills and writes with).
    CellColors CellColorsFor(const QModelIndex& index, bool hasFocus) const;
    // The text a cell shows: the model's text, in the generic mode with the memo rule
    // (TfrmMain.DrawColumnCellMemo) for description and remark memos.
    QString CellText(const QModelIndex& index) const;
    // A memo column's cell opens read-only (IsMemoColumn); a read-only editor stores nothing.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    TDBGrid* grid_;
};

// Cell state of index in grid: selected = the current cell, focused = the current cell
// while the grid has focus, row highlight = the other cells of the current row.
CellState GridCellState(const TDBGrid& grid, const QModelIndex& index, bool gridHasFocus);

// TfrmMain.DrawColumnCellMemo: a field named "Beschreibung" or "Bemerkung" (any case)
// without a text handler of its own is drawn as qBeschreibungGetText shows it.
bool MemoRuleApplies(const TField* field);

// A memo column: a field named "Beschreibung" or "Bemerkung" (any case). Its cell is never
// edited as one line: a grid edits it in the memo editor or shows it read-only.
bool IsMemoColumn(const TField* field);
// The read-only text of a memo cell: the stored text with every line feed shown as "¶".
QString MemoCellText(const TField* field);
// A read-only one-line editor showing text, for a cell that is read, not typed into.
QLineEdit* ReadOnlyCellEdit(QWidget* parent, const QString& text);

// Page colour of the generic handler for a painted row of a grid's dataset.
std::optional<TColor> GenericGridPageColor(TDBGrid& grid, TField* field, int row);

}  // namespace vorak
