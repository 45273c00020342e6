/*
 * Shows a dataset in a table view and turns mouse, wheel, key and header actions into dataset
 * operations. The dataset holds the lasting state: a title click changes its sort, and dragging or
 * resizing a header section is stored in the fields' index and display width, from which the
 * columns are then laid out again. Flags filter out the header signals which that layout work
 * raises. The delegate paints cells from the model and the dataset's current row, takes colours
 * from hooks or the generic rules, and opens memo columns as read-only text.
 */
#include "ui/forms/dbgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QWheelEvent>

#include "foundation/clock.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/fielddisplay.h"

namespace vorak {

// Written by the delegate when it paints the focused cell, in that grid's viewport coordinates.
// One rectangle serves all grids, and it keeps its last value after the focus has gone.
QRect& FocusedCellRect() {
    static QRect rect;
    return rect;
}

namespace {

bool isBlobKind(TFieldKind k) {
    switch (k) {
        case TFieldKind::Blob: case TFieldKind::Memo: case TFieldKind::Graphic: case TFieldKind::FmtMemo:
        case TFieldKind::ParadoxOle: case TFieldKind::DBaseOle: case TFieldKind::TypedBinary:
        case TFieldKind::OraBlob: case TFieldKind::OraClob: case TFieldKind::WideMemo:
            return true;
        default:
            return false;
    }
}

// Whatever is not a TZQuery counts as in memory, a null pointer included.
bool isInMemory(const TDataSet* ds) { return dynamic_cast<const TZQuery*>(ds) == nullptr; }

// Reads one painted row for the generic colour rule.
class ModelRowView : public GridRowView {
public:
    // Reads the given row by number instead of moving the dataset to it, so painting does not
    // change the current record. The dataset is not owned; the view is made for a single colour
    // lookup.
    ModelRowView(TDataSet* ds, int row) : ds_(ds), row_(row) {}
    bool hasField(const QString& name) const override { return ds_->FindField(name) != nullptr; }
    QVariant value(const QString& name) const override {
        const TField* f = ds_->FindField(name);
        return f ? ds_->RowValue(row_, f) : QVariant();
    }
    bool hasRecords() const override { return !ds_->IsEmpty(); }

private:
    TDataSet* ds_;
    int row_;
};

void runGuarded(QObject* sender, const std::function<void()>& action) { RunReported(sender, action); }

// Column titles of a grid. A column wider than the part of it in view (a long text column at
// the grid's edge, or one scrolled half out) keeps its title in the part that is shown: the
// title is centred there, not in the whole column, where it would lie out of sight.
class TitleHeader : public QHeaderView {
public:
    explicit TitleHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        const QRect shown = rect.intersected(viewport()->rect());
        QHeaderView::paintSection(painter, shown.isEmpty() ? rect : shown, logicalIndex);
    }
};

}  // namespace

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    // The header is replaced before any signal is connected, as connections made to the default
    // header would be lost with it.
    setHorizontalHeader(new TitleHeader(this));
    setModel(&model_);
    // setModel creates a new selection model, so attaching has to come after it.
    model_.AttachSelectionModel(selectionModel());
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setItemDelegate(new TDBGridDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Rows share this height, and VisibleRowCount divides the viewport height by it.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(false);
    // Qt's own sorting stays off; a title click sorts the dataset through grdTitleClick instead.
    setSortingEnabled(false);
    connect(&model_, &TDBGridModel::updateDataRequested, this, [this] { CommitOpenEditor(); });
    // a row is brought into view in the column the user is in, else in the first column shown
    // (the columns may have been moved, so that is not always the model's first)
    auto rowIndex = [this](int row) {
        int column = currentIndex().isValid() ? currentIndex().column() : -1;
        if (column < 0) column = horizontalHeader()->logicalIndex(0);
        return model_.index(row, column < 0 ? 0 : column);
    };
    connect(&model_, &TDBGridModel::centreRowRequested, this, [this, rowIndex](int row) {
        if (row >= 0 && row < model_.rowCount()) scrollTo(rowIndex(row), QAbstractItemView::PositionAtCenter);
    });
    connect(&model_, &TDBGridModel::currentRowChanged, this, [this, rowIndex](int row) {
        if (row >= 0 && row < model_.rowCount()) scrollTo(rowIndex(row), QAbstractItemView::EnsureVisible);
    });
    // New or reset columns start with default section widths, so the fields' widths are applied
    // again.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { ApplyColumnWidths(); });
    connect(&model_, &QAbstractItemModel::columnsInserted, this, [this] { ApplyColumnWidths(); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        runGuarded(this, [&] { grdTitleClick(logical); });
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TDBGrid::onSectionMoved);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TDBGrid::onSectionResized);
    // a release over a title reaches the mouse-up handler like one over a cell
    horizontalHeader()->viewport()->installEventFilter(this);
    // scrolling moves the painted titles; the ones cut at the edges are placed anew
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, horizontalHeader()->viewport(),
            qOverload<>(&QWidget::update));
}

void TDBGrid::SetDataSource(TDataSource* ds) {
    model_.SetDataSource(ds);
    ApplyColumnWidths();
}

TDataSet* TDBGrid::DataSet() const {
    TDataSource* ds = model_.DataSource();
    return ds ? ds->DataSet() : nullptr;
}

int TDBGrid::CharW() const { return CharWidthFromMX(fontMetrics().horizontalAdvance(QStringLiteral("MX"))); }

void TDBGrid::ApplyColumnWidths() {
    // setColumnWidth emits sectionResized. Without the flag the handler would convert the pixels
    // back and store them in the fields, so merely showing a dataset could alter its display
    // widths.
    applyingWidths_ = true;
    const int cw = CharW();
    for (int c = 0; c < model_.columnCount(); ++c) {
        const TField* f = model_.ColumnField(c);
        if (f) setColumnWidth(c, ColumnPixelWidth(f->DisplayWidth(), cw));
    }
    applyingWidths_ = false;
}

void TDBGrid::SetRowHighlight(bool on) {
    rowHighlight_ = on;
    viewport()->update();
}

void TDBGrid::SetDrawMode(TGridDrawMode mode) {
    drawMode_ = mode;
    viewport()->update();
}

// One-based position of the current record counted from the top visible row, or 0 when there is
// none. With row 20 at the top and row 22 current, both zero-based, the result is 3. A record
// scrolled out of view gives a value below 1 or above the visible count.
int TDBGrid::Row() const {
    const TDataSet* ds = DataSet();
    if (!ds || ds->CurrentRow() < 0) return 0;
    const int top = rowAt(0);
    if (top < 0) return 1;
    return ds->CurrentRow() - top + 1;
}

int TDBGrid::VisibleRowCount() const {
    // Rows scroll per item and have one height, so this is what the viewport can hold.
    const int h = verticalHeader()->defaultSectionSize();
    return h > 0 ? std::max(1, viewport()->height() / h) : 1;
}

// The grid's hook goes first and can consume the step. A false result makes wheelEvent fall back
// to ordinary scrolling.
bool TDBGrid::wheel(WheelDirection dir, Qt::KeyboardModifiers shift) {
    const auto& hook = dir == WheelDirection::Down ? OnMouseWheelDown : OnMouseWheelUp;
    if (hook && hook(shift)) return true;
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active() || !DataSource()->Enabled()) return false;
    const bool ctrl = shift & Qt::ControlModifier;
    // Position and page size are taken before the first move, because the view can scroll along
    // with the record. With Ctrl, the second move depends on how far the first one really got and
    // on the position it led to, hence the fresh Row() call below.
    const int r = Row();
    const int v = VisibleRowCount();
    const int first = WheelFirstMove(dir, ctrl, r, v);
    const int moved = ds->MoveBy(first);
    if (ctrl) {
        const int second = WheelSecondMove(dir, ctrl, first, moved, r, Row());
        if (second != 0) ds->MoveBy(second);
    }
    return true;
}

bool TDBGrid::DoMouseWheelDown(Qt::KeyboardModifiers shift) { return wheel(WheelDirection::Down, shift); }
bool TDBGrid::DoMouseWheelUp(Qt::KeyboardModifiers shift) { return wheel(WheelDirection::Up, shift); }

void TDBGrid::wheelEvent(QWheelEvent* event) {
    TDataSet* ds = DataSet();
    if (!ds || !ds->Active()) {
        QTableView::wheelEvent(event);
        return;
    }
    // A positive count means down. Zero runs no step but still accepts the event, so the table
    // does not scroll by itself between steps.
    const int notches = wheelAcc_.add(event->angleDelta().y());
    bool handled = true;
    runGuarded(this, [&] {
        for (int i = 0; i < std::abs(notches) && handled; ++i)
            handled = notches > 0 ? DoMouseWheelDown(event->modifiers()) : DoMouseWheelUp(event->modifiers());
    });
    if (!handled) {
        QTableView::wheelEvent(event);
        return;
    }
    event->accept();
}

namespace {

// Fallback for grids whose own OnMouseUp is empty, shared by the whole application.
TDBGrid::MouseUpHandler& gridMouseUp() {
    static TDBGrid::MouseUpHandler h;
    return h;
}

}  // namespace

void SetGridMouseUpHandler(TDBGrid::MouseUpHandler handler) { gridMouseUp() = std::move(handler); }

const TDBGrid::MouseUpHandler& GridMouseUpHandler() { return gridMouseUp(); }

bool TDBGrid::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease && watched == horizontalHeader()->viewport()) {
        auto* me = static_cast<QMouseEvent*>(event);
        const MouseUpHandler& h = OnMouseUp ? OnMouseUp : gridMouseUp();
        if (h) {
            const QPoint global = horizontalHeader()->viewport()->mapToGlobal(me->position().toPoint());
            // In the grid viewport's coordinates a title lies above the first row. A y that does
            // not come out negative is set to -1, because ZoneAt recognises a title by its
            // negative y.
            QPoint pos = viewport()->mapFromGlobal(global);
            if (pos.y() >= 0) pos.setY(-1);
            // The event is gone when the queued call runs, so its values are copied. The handler
            // is looked up again at that time, since it may have been replaced or cleared
            // meanwhile.
            const Qt::MouseButton button = me->button();
            const Qt::KeyboardModifiers mods = me->modifiers();
            // after the header has finished with the release (sorting, moving)
            QMetaObject::invokeMethod(
                this, [this, button, mods, pos] {
                    const MouseUpHandler& handler = OnMouseUp ? OnMouseUp : gridMouseUp();
                    if (handler) runGuarded(this, [&] { handler(*this, button, mods, pos); });
                },
                Qt::QueuedConnection);
        }
    }
    return QTableView::eventFilter(watched, event);
}

// The column is reported even when the zone is None, for instance below the last row, and is -1
// where there is no column. Handlers can pass the position they received straight to this method.
TGridZone TDBGrid::ZoneAt(const QPoint& pos, int* column) const {
    const int c = columnAt(pos.x());
    if (column) *column = c;
    if (c < 0) return TGridZone::None;
    if (pos.y() < 0) return TGridZone::Title;
    return indexAt(pos).isValid() ? TGridZone::Cell : TGridZone::None;
}

TColumnButtonStyle TDBGrid::ButtonStyle(const QString& fieldName) const {
    return checkBoxFields_.contains(fieldName, Qt::CaseInsensitive) ? TColumnButtonStyle::CheckBox : TColumnButtonStyle::Auto;
}

void TDBGrid::SetButtonStyle(const QString& fieldName, TColumnButtonStyle style) {
    // Old entries go first, whatever their letter case, so a field is listed at most once; Auto is
    // simply the absence of an entry. The loop runs backwards because a removal shifts the later
    // indexes.
    for (int i = int(checkBoxFields_.size()) - 1; i >= 0; --i)
        if (checkBoxFields_.at(i).compare(fieldName, Qt::CaseInsensitive) == 0) checkBoxFields_.removeAt(i);
    if (style == TColumnButtonStyle::CheckBox) checkBoxFields_ << fieldName;
    viewport()->update();
}

void TDBGrid::mouseReleaseEvent(QMouseEvent* event) {
    // The base class handles the release first, so the handler sees the selection as the click
    // left it.
    QTableView::mouseReleaseEvent(event);
    const MouseUpHandler& h = OnMouseUp ? OnMouseUp : gridMouseUp();
    if (!h) return;
    const QPoint pos = event->position().toPoint();
    runGuarded(this, [&] { h(*this, event->button(), event->modifiers(), pos); });
}

// While painting, this is the date read at the start of the pass, so its cells agree even across
// midnight. Outside a paint the clock is asked directly.
QDate TDBGrid::PaintDate() const { return paintDate_.isValid() ? paintDate_ : Clock::instance().today(); }

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // openingTrigger_ tells code running inside the base call how the editor is being opened. The
    // former value is put back instead of a fixed one, so a nested call leaves the outer one
    // intact.
    const EditTrigger before = openingTrigger_;
    openingTrigger_ = trigger;
    const bool opened = QTableView::edit(index, trigger, event);
    openingTrigger_ = before;
    return opened;
}

void TDBGrid::paintEvent(QPaintEvent* event) {
    paintDate_ = Clock::instance().today();
    QTableView::paintEvent(event);
    paintDate_ = QDate();
}

// A post started elsewhere (a save button that takes no focus) would otherwise store the row
// without what was typed into the cell of the current row.
void TDBGrid::CommitOpenEditor() {
    if (state() != QAbstractItemView::EditingState) return;
    TDataSet* ds = DataSet();
    // An editor on another row does not hold input for the dataset's current record.
    if (!ds || currentIndex().row() != ds->CurrentRow()) return;
    // The editor is a direct child of the viewport, but the focus may sit in a widget nested
    // inside it, so the search climbs upwards. With the focus outside the grid it ends at null and
    // nothing is committed.
    QWidget* w = QApplication::focusWidget();
    while (w && w->parentWidget() != viewport()) w = w->parentWidget();
    if (w) commitData(w);
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        // Accepted before noDelete_ is tested, so with deletion turned off the key press ends here
        // and does not reach the table view.
        event->accept();
        if (noDelete_) return;
        TDataSet* ds = DataSet();
        if (ds && ds->Active() && !ds->IsEmpty()) runGuarded(this, [&] { ds->Delete(); });
        return;
    }
    // Insert counts only without modifiers; combinations such as Shift+Insert go on to the base
    // class.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (disableInsert_) return;
        TDataSet* ds = DataSet();
        if (ds && ds->Active()) runGuarded(this, [&] { ds->Insert(); });
        return;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::grdTitleClick(int column) {
    TDataSet* ds = DataSet();
    TField* field = model_.ColumnField(column);
    if (!DataSource() || !ds || !field || field->FieldName().isEmpty() || !ds->Active()) return;
    // The field component is named after its dataset and column ("qBauteilBezeichnung").
    const QString name = QStringLiteral("grdTitleClick_") + ds->Name() + u'.' + ds->Name() + field->FieldName();
    // For dataset "qBauteil" and field "Bezeichnung" the name is
    // "grdTitleClick_qBauteil.qBauteilBezeichnung".
    TraceScope trace(name);
    // A record being edited is posted before the sort changes. If the post fails, the failure is
    // logged here and not passed on, and the sort stays as it was.
    if (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert) {
        try {
            ds->Post();
        } catch (...) {
            WriteLog(QStringLiteral("E: Cannot post ") + name, 0, 0xC0C0FF);
            trace.leave();
            return;
        }
    }
    trace.rename(QStringLiteral("GotoZeos"));
    const SortState next = NextSortOnTitleClick({ds->SortedFields(), ds->SortType()}, field->FieldName(),
                                                ds->FindField(QStringLiteral("ID")) != nullptr);
    ds->SetSortedFields(next.sortedFields);
    ds->SetSortType(next.sortType);
    trace.rename(name);
    if (OnSortChanged) OnSortChanged(*this);
    viewport()->update();
}

// Both arguments are visual positions. They can index the model's column order directly because
// onSectionMoved puts the header back into logical order after a drag, so the two orders agree
// when the next one starts.
void TDBGrid::grdColumnMoved(int fromColumn, int toColumn) {
    TDataSet* ds = DataSet();
    if (!ds) return;
    TraceScope trace(QStringLiteral("grdColumnMoved"));
    QStringList names;
    for (int c = 0; c < model_.columnCount(); ++c) {
        const TField* f = model_.ColumnField(c);
        names << (f ? f->FieldName() : QString());
    }
    names = MovedColumnOrder(names, fromColumn, toColumn);
    for (int j = 0; j < names.size(); ++j) {
        TField* f = ds->FieldByName(names[j]);  // raises for a name the dataset lacks
        f->SetIndex(j);
    }
}

// Stores the widths of all visible columns, not just of the one that was dragged.
void TDBGrid::grdColumnSized() {
    TDataSet* ds = DataSet();
    if (!ds) return;
    const int cw = CharW();
    // Without a character width there is no basis for turning pixels into characters.
    if (cw < 1) return;
    // Read every width first: writing a field's width re-applies the widths of all columns.
    std::vector<std::pair<TField*, int>> widths;
    for (int c = 0; c < model_.columnCount(); ++c) {
        TField* f = model_.ColumnField(c);
        // A hidden column reports a width of 0, which would replace its real display width.
        if (f && !isColumnHidden(c)) widths.emplace_back(f, columnWidth(c));
    }
    for (const auto& [f, px] : widths) f->SetDisplayWidth(ColumnDisplayWidth(px, cw, f->DisplayLabel(), f->DisplayWidth()));
}

void TDBGrid::onSectionMoved(int /*logical*/, int oldVisual, int newVisual) {
    // The moveSection calls below emit sectionMoved again; the flag keeps them from being taken
    // for user drags.
    if (restoringHeader_) return;
    runGuarded(this, [&] { grdColumnMoved(oldVisual, newVisual); });
    // The fields now carry the order: back to logical order and rebuild the columns.
    restoringHeader_ = true;
    QHeaderView* h = horizontalHeader();
    // Works from left to right, so settled positions stay put. If column 0 of three was dragged to
    // the end, the sections stand as 1, 2, 0; section 0 is fetched from position 2 to position 0,
    // which already gives 0, 1, 2. This also runs after a failed field update, so the header then
    // returns to the model's order.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (logical != visual) h->moveSection(h->visualIndex(visual), visual);
    }
    restoringHeader_ = false;
    TDataSource* src = DataSource();
    // The source is detached and attached again so that the model builds its columns from the new
    // field order.
    model_.SetDataSource(nullptr);
    model_.SetDataSource(src);
    ApplyColumnWidths();
}

void TDBGrid::onSectionResized(int, int, int) {
    // Widths set by ApplyColumnWidths or changed during the restore are not user input and must
    // not reach the fields.
    if (applyingWidths_ || restoringHeader_) return;
    runGuarded(this, [&] { grdColumnSized(); });
}

// The row comes from the dataset and the column from the view, so the mark follows the current
// record even where the view's own current row differs. The two marks exclude each other: the
// current cell is selected, and the other cells of its row can get the row highlight.
CellState GridCellState(const TDBGrid& grid, const QModelIndex& index, bool gridHasFocus) {
    CellState s;
    const QModelIndex cur = grid.currentIndex();
    const TDataSet* ds = grid.DataSet();
    const int curRow = ds ? ds->CurrentRow() : cur.row();
    if (index.row() == curRow && cur.isValid() && index.column() == cur.column()) {
        s.selected = true;
        s.focused = gridHasFocus;
    } else if (index.row() == curRow && grid.RowHighlight()) {
        s.rowHighlight = true;
    }
    return s;
}

// An empty result means that there is no dataset or field, or that no rule chose a colour; the
// delegate then keeps the window colour.
std::optional<TColor> GenericGridPageColor(TDBGrid& grid, TField* field, int row) {
    TDataSet* ds = grid.DataSet();
    if (!ds || !field) return std::nullopt;
    const ModelRowView view(ds, row);
    return GenericPageColor(field->FieldName(), view, grid.PaintDate());
}

TDBGridDelegate::TDBGridDelegate(TDBGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

// A value from OnCellColors settles the cell and skips the page colour. If OnPageColor is set, it
// replaces the generic rule even when it returns nothing, which leaves the window colour. The sort
// rule comes last in both cases, so it can still adjust what a hook chose.
CellColors TDBGridDelegate::CellColorsFor(const QModelIndex& index, bool hasFocus) const {
    TDataSet* ds = grid_->DataSet();
    TField* f = grid_->Model().ColumnField(index.column());
    const CellState state = GridCellState(*grid_, index, hasFocus);
    CellColors colors{clWindow, clDefault};
    if (!ds || !f) return colors;
    const bool inMemory = isInMemory(ds);
    if (grid_->DrawMode() == TGridDrawMode::Generic && grid_->OnCellColors) {
        if (auto c = grid_->OnCellColors(*grid_, f, index.row(), state))
            return GridDrawColorSort(*c, state, inMemory, ds->SortedFields(), f->FieldName());
    }
    if (grid_->DrawMode() == TGridDrawMode::Generic) {
        TColor brush = clWindow;
        if (grid_->OnPageColor) {
            if (auto c = grid_->OnPageColor(*grid_, f, index.row())) brush = *c;
        } else if (auto c = GenericGridPageColor(*grid_, f, index.row())) {
            brush = *c;
        }
        colors = GridDrawColor(brush, state, ds->IsEmpty(), true, f->ReadOnly(), isBlobKind(f->DataType()),
                               false);
    }
    return GridDrawColorSort(colors, state, inMemory, ds->SortedFields(), f->FieldName());
}

// A field with its own OnGetText supplies its own display text, so the one-line cut leaves it
// alone.
bool MemoRuleApplies(const TField* field) {
    if (!field || field->OnGetText) return false;
    const QString& n = field->FieldName();
    return n.compare(QLatin1String("Beschreibung"), Qt::CaseInsensitive) == 0 ||
           n.compare(QLatin1String("Bemerkung"), Qt::CaseInsensitive) == 0;
}

// Goes by field name alone, without the OnGetText exception of MemoRuleApplies: a column with its
// own text handler still opens read-only.
bool IsMemoColumn(const TField* field) {
    if (!field) return false;
    const QString& n = field->FieldName();
    return n.compare(QLatin1String("Beschreibung"), Qt::CaseInsensitive) == 0 ||
           n.compare(QLatin1String("Bemerkung"), Qt::CaseInsensitive) == 0;
}

// A line edit shows a single line, so line feeds become visible pilcrow signs: "a", line feed, "b"
// reads "a¶b". The result is for viewing and must not be written back to the field.
QString MemoCellText(const TField* field) {
    QString text = field ? field->AsString() : QString();
    text.replace(QLatin1Char('\n'), QChar(0x00B6));
    return text;
}

// The read-only flag is also the mark by which setEditorData and setModelData recognise this
// editor. If it were writable, the pilcrow text could end up in the record.
QLineEdit* ReadOnlyCellEdit(QWidget* parent, const QString& text) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QStringLiteral("GridMemoView"));
    e->setReadOnly(true);
    e->setText(text);
    return e;
}

QWidget* TDBGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const {
    // a memo is read in its cell and edited in the memo editor or the detail memo
    TField* field = grid_->Model().ColumnField(index.column());
    if (IsMemoColumn(field)) return ReadOnlyCellEdit(parent, MemoCellText(field));
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void TDBGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // createEditor has already filled in the memo text; the base class would replace it with the
    // model's edit value.
    if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->isReadOnly()) return;
    QStyledItemDelegate::setEditorData(editor, index);
}

void TDBGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    // CommitOpenEditor can lead here for an open memo cell as well, and the return keeps the
    // substituted line breaks out of the data.
    if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->isReadOnly()) return;  // nothing was typed
    QStyledItemDelegate::setModelData(editor, model, index);
}

namespace {

constexpr int kCellTextMargin = 3;

// The cut applies in Generic mode only; the other modes get the text unchanged.
QString memoRuleText(const TDBGrid& grid, TField* field, const QString& shown) {
    if (grid.DrawMode() != TGridDrawMode::Generic || !MemoRuleApplies(field)) return shown;
    return MemoOneLine(shown, MemoCut::Characters);
}

}  // namespace

// This is the text that paint draws outside Plain mode; Plain cells get theirs from
// initStyleOption.
QString TDBGridDelegate::CellText(const QModelIndex& index) const {
    return memoRuleText(*grid_, grid_->Model().ColumnField(index.column()), index.data(Qt::DisplayRole).toString());
}

void TDBGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // Read once, so a change of LogLevel during the paint cannot leave a TraceEnter without its
    // TraceLeave. Both ways out of this method close the trace.
    const bool traced = LogLevel == 1;
    if (traced) TraceEnter(grid_->DrawTraceName());
    const bool hasFocus = grid_->hasFocus();
    const CellColors colors = grid_->DrawMode() == TGridDrawMode::Plain ? CellColors{clWindow, clDefault}
                                                                         : CellColorsFor(index, hasFocus);
    const CellState state = GridCellState(*grid_, index, hasFocus);
    if (state.focused) FocusedCellRect() = grid_->visualRect(index);
    TField* field = grid_->Model().ColumnField(index.column());
    // Tested before the draw mode, so a check box column looks like one in Plain mode too.
    if (field && grid_->ButtonStyle(field->FieldName()) == TColumnButtonStyle::CheckBox) {
        // a check box column: the tick in the middle of the cell
        painter->fillRect(option.rect, ToQColor(colors.brush));
        QStyleOptionButton box;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect indicator = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget);
        // Moves the indicator's centre onto the cell's centre. For a cell at 100,40 sized 60 by 20
        // the centre is 129,49; an indicator of 13 by 13 at 0,0 has its centre at 6,6, so the box
        // starts at 123,43.
        box.rect = QRect(option.rect.center() - indicator.center(), indicator.size());
        TDataSet* ds = grid_->DataSet();
        bool on = false;
        if (ds) {
            const QVariant v = index.data(Qt::UserRole);
            // NULL, 0 and the texts "0" and "false" show no tick. Other texts follow
            // QVariant::toBool, where any non-empty one counts as true.
            on = v.isValid() && !v.isNull() && v.toString() != QLatin1String("0") && v.toBool();
        }
        box.state = QStyle::State_Enabled | (on ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
        if (traced) TraceLeave();
        return;
    }
    if (grid_->DrawMode() == TGridDrawMode::Plain) {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        // Without these two flags the style draws no selection or focus mark, so the current cell
        // looks like its neighbours.
        opt.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
        painter->fillRect(opt.rect, ToQColor(colors.brush));
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    } else {
        // Fill and one line of text, cut at the cell's edge: the cell needs nothing else the
        // style would draw, and a text is shaped once.
        const QString text = CellText(index);
        const QVariant align = index.data(Qt::TextAlignmentRole);
        // Without an alignment from the model, text stands left and vertically centred.
        // TextSingleLine turns line breaks into spaces, so a multi-line value stays on one line.
        const int flags = (align.isValid() ? align.toInt() : int(Qt::AlignLeft | Qt::AlignVCenter)) | Qt::TextSingleLine;
        // The margin applies to the text alone: a cell 100 pixels wide leaves 94 for it, while the
        // fill covers the full width.
        const QRect r = option.rect.adjusted(kCellTextMargin, 0, -kCellTextMargin, 0);
        painter->save();
        painter->fillRect(option.rect, ToQColor(colors.brush));
        painter->setFont(option.font);
        // clDefault means that no rule chose a font colour, so the palette's text colour is used.
        painter->setPen(colors.font != clDefault ? ToQColor(colors.font) : option.palette.color(QPalette::Text));
        painter->drawText(r, flags, text);
        painter->restore();
    }
    if (traced) TraceLeave();
}

}  // namespace vorak
