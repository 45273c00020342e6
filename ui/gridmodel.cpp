/*
 * Presents a dataset to a Qt table view and keeps the view's cursor and the dataset's current
 * record on the same row. Columns and the row count are cached; SourceEvent turns the dataset's
 * events into Qt's begin/end announcements and updates the cache between them. Cursor moves in the
 * view go through OnSelectionCurrentChanged to GotoRow, and record moves come back through
 * SyncSelection. The flags syncing_ and followingView_ keep these two paths from triggering each
 * other, and changing_ holds back fetching while a change is being announced.
 */
#include "ui/gridmodel.h"

#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {
// Counts a change the model is announcing for as long as it lives.
struct Announcing {
    int& n;
    explicit Announcing(int& c) : n(c) { ++n; }
    ~Announcing() { --n; }
};
}  // namespace

TDBGridModel::TDBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

TDBGridModel::~TDBGridModel() {
    // The source holds a pointer to this client, so it has to be removed here. source_ is a plain
    // pointer: the source must outlive the model or be detached with SetDataSource(nullptr).
    if (source_) source_->RemoveClient(this);
}

void TDBGridModel::SetDataSource(TDataSource* ds) {
    const Announcing a(changing_);
    beginResetModel();
    if (source_) source_->RemoveClient(this);
    source_ = ds;
    if (ds) ds->AddClient(this);
    RebuildColumns();
    endResetModel();
    SyncSelection();
}

// Call it between beginResetModel and endResetModel, since it replaces columns and rows at once.
// The cached TField pointers are valid until the dataset's fields change, which is why
// LayoutChange runs it again. A closed dataset keeps its columns as headers with no rows; a
// disabled source gives neither.
void TDBGridModel::RebuildColumns() {
    columns_.clear();
    rows_ = 0;
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    if (!ds || !source_->Enabled()) return;
    for (int i = 0; i < ds->FieldCount(); ++i)
        if (ds->Fields(i)->Visible()) columns_.push_back(ds->Fields(i));
    rows_ = ds->Active() ? ds->ViewRowCount() : 0;
}

TField* TDBGridModel::ColumnField(int column) const {
    return column >= 0 && column < int(columns_.size()) ? columns_[column] : nullptr;
}

int TDBGridModel::ColumnOf(const TField* f) const {
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i] == f) return i;
    return -1;
}

int TDBGridModel::DisplayWidthPx(int column, int charWidth) const {
    TField* f = ColumnField(column);
    return f ? f->DisplayWidth() * charWidth + 8 : 0;
}

int TDBGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int TDBGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

// Maps a row number the view still uses to the dataset's row while a change is being announced.
// With an insert at 2, model row 2 is already dataset row 3. With a removal at 2, model row 3 is
// dataset row 2, and row 2 itself is gone (-1), so data returns nothing for it.
int TDBGridModel::ViewRow(int r) const {
    if (pendingInsert_ >= 0 && r >= pendingInsert_) return r + 1;
    if (pendingRemove_ >= 0) {
        if (r == pendingRemove_) return -1;
        if (r > pendingRemove_) return r - 1;
    }
    return r;
}

QVariant TDBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_) return {};
    const int row = ViewRow(index.row());
    if (row < 0) return {};
    TField* f = ColumnField(index.column());
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    if (!f || !ds) return {};
    try {
        switch (role) {
            case Qt::DisplayRole: return ds->RowDisplayText(row, f);
            // an editor starts with the field's text, never with what the cell shows (a memo's
            // one cut line, a formatted number): storing that back would change the value
            case Qt::EditRole: return ds->RowText(row, f);
            case Qt::UserRole: return ds->RowValue(row, f);  // the stored value
            case Qt::TextAlignmentRole: {
                const TFieldAlignment a = f->Alignment();
                const Qt::Alignment h = a == TFieldAlignment::Right ? Qt::AlignRight
                                        : a == TFieldAlignment::Center ? Qt::AlignHCenter
                                                                       : Qt::AlignLeft;
                return QVariant::fromValue(int(h | Qt::AlignVCenter));
            }
            default: return {};
        }
    } catch (const std::exception& e) {
        // Painting asks for many cells, so a failing one is shown empty instead of letting the
        // exception run through Qt.
        return {};
    }
}

bool TDBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || readOnly_) return false;
    TField* f = ColumnField(index.column());
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    // Calculated fields are refused here even when flags lets the grid open an editor on them,
    // because that editor writes the field behind the name itself.
    if (!f || !ds || f->ReadOnly() || f->Calculated() || !ds->CanModify()) return false;
    bool edited = false;
    const bool finished = RunReported(this, [&] {
        // The record has to be on the edited row before Edit, or the text would go into another
        // record.
        if (ds->CurrentRow() != index.row()) ds->GotoRow(index.row());
        edited = source_->Edit();
        if (edited) f->SetText(value.toString());
    });
    return finished && edited;
}

QVariant TDBGridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal) {
        TField* f = ColumnField(section);
        return f ? QVariant(f->DisplayLabel()) : QVariant();
    }
    return section + 1;
}

Qt::ItemFlags TDBGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    TField* f = ColumnField(index.column());
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    const bool calculatedOk =
        f && (!f->Calculated() || editableCalculated_.contains(f->FieldName(), Qt::CaseInsensitive));
    // With AutoEdit off, a cell is editable only while the dataset is already in Edit or Insert.
    if (!readOnly_ && f && ds && !f->ReadOnly() && calculatedOk && ds->CanModify() &&
        (source_->AutoEdit() || ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert))
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool TDBGridModel::canFetchMore(const QModelIndex& parent) const {
    TDataSet* ds = source_ && source_->Enabled() ? source_->DataSet() : nullptr;
    return !parent.isValid() && changing_ == 0 && ds && ds->HasMoreRows();
}

void TDBGridModel::fetchMore(const QModelIndex& parent) {
    TDataSet* ds = source_ && source_->Enabled() ? source_->DataSet() : nullptr;
    // not from a handler of a change the model is announcing (the view asks again later)
    if (parent.isValid() || !ds || changing_ > 0) return;
    constexpr int kRowsPerFetch = 256;
    // rows_ is not changed here; the RowsFetched event announces the new rows and updates it.
    RunReported(this, [&] { ds->FetchMoreRows(kRowsPerFetch); });
}

void TDBGridModel::AttachSelectionModel(QItemSelectionModel* sel) {
    // Cuts the former view off, so its cursor no longer moves the record. A view gets a new
    // selection model on setModel, so attach after that call.
    if (sel_) disconnect(sel_, nullptr, this, nullptr);
    sel_ = sel;
    if (sel)
        connect(sel, &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex& cur, const QModelIndex&) { OnSelectionCurrentChanged(cur); });
    SyncSelection();
}

void TDBGridModel::OnSelectionCurrentChanged(const QModelIndex& current) {
    if (syncing_ || !current.isValid()) return;
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    // A move to another column in the same row ends here and does not touch the dataset.
    if (!ds || !ds->Active() || current.row() == ds->CurrentRow()) return;
    // the view moved its cursor: it makes the selection itself (a Ctrl or Shift click adds to
    // it); the view is moved back only when the record did not follow
    followingView_ = true;
    RunReported(this, [&] { ds->GotoRow(current.row()); });
    // Must be cleared before the check below, because SyncSelection returns at once while it is
    // set.
    followingView_ = false;
    if (!sel_ || ds->CurrentRow() != sel_->currentIndex().row()) SyncSelection();
}

void TDBGridModel::SyncSelection() {
    if (!sel_ || followingView_) return;
    TDataSet* ds = source_ ? source_->DataSet() : nullptr;
    const int row = ds && ds->Active() ? ds->CurrentRow() : -1;
    syncing_ = true;
    // The record may lie outside the rows the model has announced; then the view has no cursor
    // rather than an invalid index.
    if (row < 0 || row >= rows_ || columns_.empty()) {
        sel_->clearSelection();
        sel_->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    } else {
        // Keeps the user's column, limited to the last one: column 5 becomes 2 when three columns
        // are left.
        const int col = sel_->currentIndex().isValid() ? std::min(sel_->currentIndex().column(), int(columns_.size()) - 1) : 0;
        // Nothing is set when the row is already current and selected, because ClearAndSelect
        // would drop the other rows of a multiple selection.
        if (sel_->currentIndex().row() != row || !sel_->isRowSelected(row, QModelIndex()))
            sel_->setCurrentIndex(index(row, col), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    syncing_ = false;
}

void TDBGridModel::SourceEvent(TDataEvent event, TField* field, int row) {
    switch (event) {
        case TDataEvent::LayoutChange:
            {
                const Announcing a(changing_);
                beginResetModel();
                RebuildColumns();
                endResetModel();
            }
            SyncSelection();
            break;
        case TDataEvent::RowInserted:
            // An insert may come right behind the last row (row equal to rows_); a removal must
            // hit an existing one.
            if (row < 0 || row > rows_) break;
            pendingInsert_ = row;
            {
                const Announcing a(changing_);
                beginInsertRows(QModelIndex(), row, row);
                // The mapping ends before endInsertRows, whose handlers already use the new row
                // numbers. rows_ grows after beginInsertRows, as Qt expects the old count until
                // then.
                pendingInsert_ = -1;
                ++rows_;
                endInsertRows();
            }
            SyncSelection();
            break;
        case TDataEvent::RowRemoved:
            if (row < 0 || row >= rows_) break;
            pendingRemove_ = row;
            // the view moves its current index off the removed row; the dataset has already
            // chosen the row that follows, so that move must not scroll it
            syncing_ = true;
            {
                const Announcing a(changing_);
                beginRemoveRows(QModelIndex(), row, row);
                pendingRemove_ = -1;
                --rows_;
                endRemoveRows();
            }
            syncing_ = false;
            SyncSelection();
            break;
        case TDataEvent::RowChanged:
        case TDataEvent::RecordChange:
        case TDataEvent::DataChange:
        case TDataEvent::StateChange: {
            TDataSet* ds = source_ ? source_->DataSet() : nullptr;
            // An event without a row means the current record.
            const int r = row >= 0 ? row : ds ? ds->CurrentRow() : -1;
            if (r >= 0 && r < rows_ && !columns_.empty()) {
                // Without a field, or with one that has no column, the whole row is repainted.
                const int c = field ? ColumnOf(field) : -1;
                if (c >= 0)
                    emit dataChanged(index(r, c), index(r, c));
                else
                    emit dataChanged(index(r, 0), index(r, int(columns_.size()) - 1));
            }
            break;
        }
        case TDataEvent::Scroll: {
            // Comes before the signal, so its receivers find the view's cursor already on the new
            // record.
            SyncSelection();
            TDataSet* ds = source_ ? source_->DataSet() : nullptr;
            emit currentRowChanged(ds ? ds->CurrentRow() : -1);
            break;
        }
        case TDataEvent::RowsFetched: {
            TDataSet* ds = source_ ? source_->DataSet() : nullptr;
            const int n = ds && ds->Active() ? ds->ViewRowCount() : 0;
            // row has to equal the count the model knows, otherwise the new rows cannot be
            // announced as an append and everything is reset. With rows_ 256, row 256 and 512 rows
            // now, rows 256 to 511 are inserted.
            if (row != rows_) {
                const Announcing a(changing_);
                beginResetModel();
                RebuildColumns();
                endResetModel();
                SyncSelection();
            } else if (n > rows_) {
                const Announcing a(changing_);
                beginInsertRows(QModelIndex(), rows_, n - 1);
                rows_ = n;
                endInsertRows();
                SyncSelection();
            }
            break;
        }
        case TDataEvent::CentreRow: emit centreRowRequested(row); break;
        case TDataEvent::UpdateData: emit updateDataRequested(); break;
        default: break;
    }
}

}  // namespace vorak
