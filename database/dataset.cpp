// The dataset's buffer and cursor: field definitions, the store and the edit buffer, opening,
// closing and refreshing, moving the cursor, bookmarks, master-detail and the memory dataset.
#include "database/dataset.h"

#include <algorithm>
#include <limits>

#include "database/columnstore.h"
#include "database/dataset_internal.h"
#include "foundation/uErrMessages.h"

namespace vorak {

using namespace dsinternal;

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(QObject* owner) : QObject(owner), store_(std::make_unique<ColumnStore>()) {}

// The link to the master goes first. The links in links_ are not owned and may outlive the
// dataset, so their pointer back is cleared.
TDataSet::~TDataSet() {
    masterLink_.reset();
    for (TDataLink* l : links_) l->linked_ = nullptr;
}

void TDataSet::Fire(const Handler& h) {
    if (h) h(*this);
}

// Open and Close bypass this method: they set state_ directly and send StateChange themselves once
// cursor and view are consistent.
void TDataSet::SetState(TDataSetState s) {
    if (state_ == s) return;
    state_ = s;
    NotifyLinks(TDataEvent::StateChange);
}

// While controls are disabled events are dropped, not queued, and UpdateData does not reach the
// links either. EnableControls makes up for it with one LayoutChange.
void TDataSet::NotifyLinks(TDataEvent e, TField* f, int row) {
    if (disableCount_ > 0) {
        if (e != TDataEvent::UpdateData) pendingChange_ = true;
        return;
    }
    // A handler may add or remove links, so the loop runs over a copy. A link removed during the
    // round is skipped by the search below, and one added waits for the next event.
    const auto copy = links_;
    for (TDataLink* l : copy)
        if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->DataEvent(e, f, row);
}

// Between BeginFieldChanges and EndFieldChanges several changes are collected into one event. A
// closed dataset sends nothing, as Open reports the layout anyway.
void TDataSet::FieldLayoutChanged() {
    if (fieldChangeDepth_ > 0) {
        fieldChangePending_ = true;
        return;
    }
    if (Active()) NotifyLinks(TDataEvent::LayoutChange);
}

// Brackets may nest: at depth 2 the first call just counts down, and the second sends at most one
// LayoutChange. A call without a matching begin is ignored.
void TDataSet::EndFieldChanges() {
    if (fieldChangeDepth_ == 0 || --fieldChangeDepth_ > 0) return;
    const bool pending = fieldChangePending_;
    // Cleared before the links are told, so a handler that opens a new bracket starts without the
    // old request.
    fieldChangePending_ = false;
    if (pending && Active()) NotifyLinks(TDataEvent::LayoutChange);
}

// A link belongs to one dataset at a time, so it is taken from its former one first. Null and
// links already registered are ignored; ownership stays with the caller.
void TDataSet::AddLink(TDataLink* l) {
    if (!l || std::find(links_.begin(), links_.end(), l) != links_.end()) return;
    if (l->linked_ && l->linked_ != this) l->linked_->RemoveLink(l);
    l->linked_ = this;
    links_.push_back(l);
}

void TDataSet::RemoveLink(TDataLink* l) {
    std::erase(links_, l);
    if (l && l->linked_ == this) l->linked_ = nullptr;
}

void TDataSet::DisableControls() { ++disableCount_; }

// Calls nest with DisableControls. The last one sends LayoutChange whether or not an event was
// held back, so links reread everything.
void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        pendingChange_ = false;
        NotifyLinks(TDataEvent::LayoutChange);
    }
}

void TDataSet::RequestCentreRow() { NotifyLinks(TDataEvent::CentreRow, nullptr, cur_); }

TField* TDataSet::FindField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->name_.compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(Name(), name));
    return f;
}

QStringList TDataSet::FieldNames() const {
    QStringList l;
    for (const auto& f : fields_) l << f->name_;
    return l;
}

// On an open dataset the column is appended to the store at once, so the column numbers of the
// other fields stay valid. Existing rows are marked stale and get their value at the next read.
TField* TDataSet::AddCalcField(const QString& name, TFieldKind kind, int size) {
    if (FindField(name)) throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    fields_.push_back(std::make_unique<TField>(this, name, kind, size, true));
    TField* f = fields_.back().get();
    if (Active()) {
        f->column_ = store_->AddColumn(storeTypeFor(kind));
        std::fill(calcValid_.begin(), calcValid_.end(), 0);
        // The edit buffers are indexed by store column and must grow with the store, or reading
        // the new field during an edit would run past their end.
        if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) {
            buffer_.resize(store_->ColumnCount());
            old_.resize(store_->ColumnCount());
            changed_.resize(store_->ColumnCount());
        }
        NotifyLinks(TDataEvent::LayoutChange);
    }
    return f;
}

void TDataSet::ResetStore() { store_->Clear(); }

// Starts a new column list while keeping the field objects, so pointers and handlers held by the
// program survive a reopen when the column comes back. A column_ of -1 means not in the current
// result.
void TDataSet::BeginFieldDefs() {
    store_->Clear();
    fieldSeen_.assign(fields_.size(), false);
    defOrder_.clear();
    for (auto& f : fields_) f->column_ = -1;
}

// Reuses the field of an earlier open if this round has not claimed it yet, else adds a suffix.
// For a result with two columns ID the first takes ID, the second finds it claimed and becomes
// ID_1. On the next open both find their old objects again. A calculated field of the same name
// also forces the suffix.
TField* TDataSet::DefineField(const QString& name, TFieldKind kind, int size, const QString& origin) {
    QString n = name;
    for (int k = 1;; ++k) {
        TField* existing = FindField(n);
        if (!existing) break;
        const int idx = existing->Index();
        if (!existing->calculated_ && idx < int(fieldSeen_.size()) && !fieldSeen_[idx]) {
            existing->kind_ = kind;
            existing->size_ = size;
            existing->origin_ = origin;
            existing->name_ = n;
            existing->column_ = store_->AddColumn(storeTypeFor(kind));
            fieldSeen_[idx] = true;
            defOrder_.push_back(existing);
            return existing;
        }
        n = name + QLatin1Char('_') + QString::number(k);
    }
    fields_.push_back(std::make_unique<TField>(this, n, kind, size, false));
    TField* f = fields_.back().get();
    f->origin_ = origin;
    f->column_ = store_->AddColumn(storeTypeFor(kind));
    fieldSeen_.push_back(true);
    defOrder_.push_back(f);
    return f;
}

void TDataSet::EndFieldDefs() {
    QStringList names;
    for (const TField* f : defOrder_) names << f->name_.toLower();
    // The same columns as at the last open keep the order the program may have given them
    // (Index); another column list takes the order of the new result.
    const bool sameColumns = names == lastDefNames_;
    std::vector<std::unique_ptr<TField>> kept;
    std::vector<std::pair<int, std::unique_ptr<TField>>> calculated;
    // Calculated fields get their store columns here, behind those of the result. Fields of an
    // earlier result that were not defined again are not moved to the new list.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto& f = fields_[i];
        if (f->calculated_) {
            f->column_ = store_->AddColumn(storeTypeFor(f->kind_));
            if (sameColumns)
                kept.push_back(std::move(f));
            else
                calculated.emplace_back(int(i), std::move(f));
        } else if (sameColumns && i < fieldSeen_.size() && fieldSeen_[i]) {
            kept.push_back(std::move(f));
        }
    }
    if (!sameColumns) {
        // Takes the fields in the order DefineField saw them. Calculated ones are then inserted at
        // their old index, limited to the list's end: old index 5 among three fields becomes 3.
        std::vector<std::unique_ptr<TField>> byDef;
        for (TField* d : defOrder_)
            for (auto& f : fields_)
                if (f.get() == d) byDef.push_back(std::move(f));
        kept = std::move(byDef);
        // calculated fields keep their place among the fields
        for (auto& [at, f] : calculated) kept.insert(kept.begin() + std::min(at, int(kept.size())), std::move(f));
    }
    // Frees the fields left behind in the old list; pointers to them become invalid here.
    fields_ = std::move(kept);
    fieldSeen_.clear();
    defOrder_.clear();
    lastDefNames_ = names;
}

void TDataSet::ClearFieldDefs(bool keepCalculated) {
    std::erase_if(fields_, [&](const auto& f) { return !(keepCalculated && f->calculated_); });
}

// Translates a row as shown (after filter and sort) into its row in the store; -1 when out of
// range.
int TDataSet::StoreRowOf(int viewRow) const {
    if (viewRow < 0 || viewRow >= int(view_.size())) return -1;
    return view_[viewRow];
}

bool TDataSet::IsNewRow(int row) const { return state_ == TDataSetState::Insert && row == insertPos_; }

// Reads one store cell as a variant; a null cell gives an invalid one. Calculated values are
// brought up to date first, except while the calculation handler runs: it sees what is stored so
// far, and no second calculation starts.
QVariant TDataSet::StoreValue(int row, const TField* f) const {
    if (row < 0 || f->column_ < 0) return {};
    if (f->calculated_ && !inCalc_) EnsureCalc(row);
    const int c = f->column_;
    const ColumnStore& s = *store_;
    if (s.IsNull(c, row)) return {};
    switch (s.Type(c)) {
        case StoreType::Int: return qlonglong(s.Int(c, row));
        case StoreType::Bool: return s.Int(c, row) != 0;
        case StoreType::Float: return s.Float(c, row);
        case StoreType::Text: return s.Text(c, row);
        case StoreType::Blob: return s.Bytes(c, row);
        case StoreType::Date: return QDate::fromJulianDay(s.Int(c, row));
        case StoreType::Time: return QTime::fromMSecsSinceStartOfDay(int(s.Int(c, row)));
        case StoreType::DateTime: {
            // local date and time as julian day and milliseconds of the day
            const qint64 v = s.Int(c, row);
            // Rounds the day down for negative values too, so the time part stays within 0 and
            // kMsPerDay - 1. For v = -1 the day is -1 and the time kMsPerDay - 1; plain division
            // would give day 0 and a negative time.
            const qint64 jd = v >= 0 ? v / kMsPerDay : -((-v + kMsPerDay - 1) / kMsPerDay);
            return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(int(v - jd * kMsPerDay)));
        }
        case StoreType::Variant: return s.Variant(c, row);
    }
    return {};
}

void TDataSet::StorePut(int column, int row, const QVariant& v) { putStore(*store_, column, row, v); }

// To be called after the values of a store row were replaced: its calculated fields are marked
// stale before the links read again.
void TDataSet::StoreRowReread(int storeRow) {
    if (storeRow >= 0 && storeRow < int(calcValid_.size())) calcValid_[storeRow] = 0;
    NotifyLinks(TDataEvent::RowChanged, nullptr, cur_);
    NotifyLinks(TDataEvent::DataChange);
}

// Writes a date given as text straight into the store, in the encoding StoreValue decodes; a Date
// column drops the time part. False means another column type or unreadable text, and the cell is
// unchanged.
bool TDataSet::StoreDateText(int column, int row, const QString& text) {
    const StoreType t = store_->Type(column);
    if (t != StoreType::Date && t != StoreType::DateTime) return false;
    qint64 jd = 0;
    int ms = 0;
    if (!parseStoredDateTime(text, &jd, &ms)) return false;
    store_->SetInt(column, row, t == StoreType::Date ? jd : jd * kMsPerDay + ms);
    return true;
}

// Calculates a row when it is first read, not when it is loaded. calcValid_ holds one flag per
// store row; rows added since the last sizing start as not calculated.
void TDataSet::EnsureCalc(int row) const {
    if (!OnCalcFields || row < 0) return;
    if (row >= int(calcValid_.size())) calcValid_.resize(store_->RowCount(), 0);
    if (calcValid_[row]) return;
    bool any = false;
    for (const auto& f : fields_) any |= f->calculated_;
    if (!any) return;
    calcValid_[row] = 1;
    // Cleared first so that a field the handler does not set reads as null and not as the previous
    // result.
    for (const auto& f : fields_)
        if (f->calculated_) store_->SetNull(f->column_, row);
    RunCalcFields(row);
}

// Directs the handler's field access to one row through ctxRow_: -2 stands for the edit buffer, 0
// and above for a store row. The former inCalc_ is restored even on an exception, which keeps
// nested runs right.
void TDataSet::RunCalcFields(int ctxRow) const {
    auto* self = const_cast<TDataSet*>(this);
    CtxGuard g(self->ctxRow_, ctxRow);
    const bool wasCalc = inCalc_;
    inCalc_ = true;
    try {
        OnCalcFields(*self);
    } catch (...) {
        inCalc_ = wasCalc;
        throw;
    }
    inCalc_ = wasCalc;
}

// The context row comes before the state: while a row is being edited, another row can still be
// read from the store. Without a context the edit buffer counts, then the cursor row. No row gives
// an invalid value.
QVariant TDataSet::CurrentValue(const TField* f) const {
    if (f->column_ < 0) return {};
    if (ctxRow_ == -2) return buffer_[f->column_];
    if (ctxRow_ >= 0) return StoreValue(ctxRow_, f);
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return buffer_[f->column_];
    if (state_ == TDataSetState::Inactive || cur_ < 0) return {};
    return StoreValue(view_[cur_], f);
}

// During an edit or insert old_ holds the values from before it; otherwise the old value is the
// current one.
QVariant TDataSet::CurrentOldValue(const TField* f) const {
    if (f->column_ < 0) return {};
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return old_[f->column_];
    return CurrentValue(f);
}

// Two separate paths: inside the calculation handler just calculated fields may be set, outside it
// just the others. The calculation path skips validation, change flags and events.
void TDataSet::SetCurrentValue(TField* f, const QVariant& v) {
    if (f->column_ < 0) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (inCalc_) {
        if (!f->calculated_)
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified while calculating").arg(f->name_));
        const QVariant cv = f->Convert(v);
        if (ctxRow_ == -2)
            buffer_[f->column_] = cv;
        else if (ctxRow_ >= 0)
            putStore(*store_, f->column_, ctxRow_, cv);
        return;
    }
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name()));
    if (f->readOnly_ || f->calculated_)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->name_));
    const QVariant cv = f->Convert(v);
    const QVariant prev = buffer_[f->column_];
    buffer_[f->column_] = cv;
    // The validator sees the new value through the field. If it throws, the former value returns
    // and neither changed_ nor modified_ is touched.
    if (f->OnValidate) {
        try {
            f->OnValidate(*f);
        } catch (...) {
            buffer_[f->column_] = prev;
            throw;
        }
    }
    changed_[f->column_] = true;
    modified_ = true;
    // Runs before OnChange so that its handler reads calculated fields that already match the new
    // value.
    if (OnCalcFields) RunCalcFields(-2);
    if (f->OnChange) f->OnChange(*f);
    NotifyLinks(TDataEvent::RecordChange, f, cur_);
}

QVariant TDataSet::RowValue(int row, const TField* f) const {
    if (row < 0 || row >= int(view_.size())) return {};
    if (row == cur_ && (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)) return buffer_[f->column_];
    return StoreValue(view_[row], f);
}

// Text of any view row without moving the cursor: for other rows ctxRow_ points at the store row
// during the call, so no scroll events fire.
QString TDataSet::RowDisplayText(int row, TField* f) {
    if (row < 0 || row >= int(view_.size())) return {};
    if (row == cur_ && (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)) return f->DisplayText();
    if (state_ == TDataSetState::Browse && row == cur_) return f->DisplayText();
    CtxGuard g(ctxRow_, view_[row]);
    return f->DisplayText();
}

QString TDataSet::RowText(int row, TField* f) {
    if (row < 0 || row >= int(view_.size())) return {};
    if (row == cur_) return f->Text();
    CtxGuard g(ctxRow_, view_[row]);
    return f->Text();
}

// Rebuilds the list of visible rows as store row numbers. With four store rows and row 1 deleted
// it is 0, 2, 3 before sorting. The cursor is not adjusted; callers must set cur_ afterwards.
void TDataSet::BuildView() {
    view_.clear();
    const int n = store_->RowCount();
    calcValid_.resize(n, 0);
    view_.reserve(n);
    for (int r = 0; r < n; ++r)
        if (!store_->Deleted(r) && RowMatchesFilter(r)) view_.push_back(r);
    ApplySortToView();
}

void TDataSet::Open() {
    if (Active()) return;
    Fire(BeforeOpen);
    // field set-up of the handlers below goes out with the layout change at the end
    struct FieldChanges {
        TDataSet& ds;
        explicit FieldChanges(TDataSet& d) : ds(d) { ds.BeginFieldChanges(); }
        ~FieldChanges() {
            if (--ds.fieldChangeDepth_ == 0) ds.fieldChangePending_ = false;
        }
    };
    // Holds back layout events until the reset near the end, which discards them because a full
    // LayoutChange follows. On an exception the destructor restores the depth.
    std::optional<FieldChanges> quiet(std::in_place, *this);
    const bool keep = KeepsRowsOnClose() && store_->ColumnCount() > 0;
    if (!keep) {
        BeginFieldDefs();
        try {
            InternalOpen();
        } catch (...) {
            // The field list must be completed on failure too, as fields_ and the helper lists are
            // in mid-change. state_ is still Inactive, so the dataset counts as closed.
            EndFieldDefs();
            store_->ClearRows();
            throw;
        }
        EndFieldDefs();
        calcValid_.assign(store_->RowCount(), 0);
    } else {
        // The store still has its rows and columns; just fields added since then need a column.
        for (auto& f : fields_)
            if (f->column_ < 0) f->column_ = store_->AddColumn(storeTypeFor(f->kind_));
        calcValid_.assign(store_->RowCount(), 0);
    }
    BuildView();
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    modified_ = false;
    // Set before AfterOpen so that the handler finds an open dataset, and directly so that the
    // links hear of it after the handlers are done.
    state_ = TDataSetState::Browse;
    Fire(AfterOpen);
    Fire(AfterScroll);
    quiet.reset();
    NotifyLinks(TDataEvent::LayoutChange);
    NotifyLinks(TDataEvent::StateChange);
}

// Neither posts nor cancels an edit itself: the buffers are simply cleared. A caller that wants
// the changes kept calls CheckBrowseMode first, as MasterChanged does.
void TDataSet::Close() {
    if (!Active()) return;
    Fire(BeforeClose);
    InternalClose();
    if (!KeepsRowsOnClose()) store_->ClearRows();
    view_.clear();
    buffer_.clear();
    old_.clear();
    changed_.clear();
    cur_ = -1;
    insertPos_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    state_ = TDataSetState::Inactive;
    Fire(AfterClose);
    NotifyLinks(TDataEvent::LayoutChange);
    NotifyLinks(TDataEvent::StateChange);
}

// Store rows are just marked and calculated when read; the row being edited has no such flag, so
// it is calculated at once.
void TDataSet::RecalcFields() {
    if (!Active()) return;
    std::fill(calcValid_.begin(), calcValid_.end(), 0);
    if ((state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) && OnCalcFields) RunCalcFields(-2);
    NotifyLinks(TDataEvent::LayoutChange);
}

void TDataSet::Refresh() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    CheckBrowseMode();
    Fire(BeforeRefresh);
    // Taken before the rows are replaced, to find the same record again afterwards.
    const TBookmark b = GetBookmark();
    const int oldCur = cur_;
    if (!KeepsRowsOnClose()) {
        BeginFieldDefs();
        try {
            InternalRefresh();
            // the row to return to may be anywhere in the result
            while (InternalHasMoreRows()) InternalFetchRows(std::numeric_limits<int>::max());
        } catch (...) {
            // After a failed refresh the dataset stays open but empty, with no cursor row, and the
            // error goes on to the caller.
            EndFieldDefs();
            store_->ClearRows();
            view_.clear();
            cur_ = -1;
            eof_ = bof_ = true;
            NotifyLinks(TDataEvent::LayoutChange);
            throw;
        }
        EndFieldDefs();
        calcValid_.assign(store_->RowCount(), 0);
    } else {
        std::fill(calcValid_.begin(), calcValid_.end(), 0);
    }
    BuildView();
    cur_ = -1;
    if (b.Valid()) {
        // Rows may have other numbers after rereading, so the ID decides where there is one, else
        // the store row.
        for (int i = 0; i < int(view_.size()) && cur_ < 0; ++i) {
            if (b.id.isValid()) {
                if (TField* idf = FindField(QStringLiteral("ID")); idf && StoreValue(view_[i], idf) == b.id) cur_ = i;
            } else if (view_[i] == b.row) {
                cur_ = i;
            }
        }
    }
    // If the record is gone the cursor stays near its old place: old row 7 with five rows left
    // becomes 4.
    if (cur_ < 0 && !view_.empty()) cur_ = std::clamp(oldCur, 0, int(view_.size()) - 1);
    eof_ = bof_ = view_.empty();
    Fire(AfterRefresh);
    NotifyLinks(TDataEvent::LayoutChange);
}

// Reads the rest of the result first, which can be costly; IsEmpty answers without that. The row
// being inserted is not counted.
int TDataSet::RecordCount() const {
    const_cast<TDataSet*>(this)->FetchAllRows();
    const int n = int(view_.size());
    return state_ == TDataSetState::Insert ? n - 1 : n;
}

bool TDataSet::IsEmpty() const {
    // a result still being read has rows in the view already (its first read gave some)
    const int n = int(view_.size());
    return (state_ == TDataSetState::Insert ? n - 1 : n) == 0;
}

// Counts from 1; 0 means no row or a row still being inserted.
int TDataSet::RecNo() const {
    if (cur_ < 0 || state_ == TDataSetState::Insert) return 0;
    return cur_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
    if (!Active() || view_.empty()) return;
    EnsureRowsRead(recNo);
    GotoRow(recNo - 1);
}

// Leaving the current row can shift the target. With an empty new row at 2 and target 5, dropping
// the new row makes it 4; if the row was posted the size is unchanged and 5 stays.
void TDataSet::GotoRow(int row) {
    const int before = int(view_.size());
    const bool inserting = state_ == TDataSetState::Insert;
    const int insPos = insertPos_;
    CheckBrowseMode();
    if (inserting && int(view_.size()) < before && row > insPos) --row;  // the empty new row was dropped
    if (view_.empty()) return;
    EnsureRowsRead(row < std::numeric_limits<int>::max() ? row + 1 : row);
    MoveTo(std::clamp(row, 0, int(view_.size()) - 1), true);
}

// UpdateData comes first so that controls can write their pending input into the fields, which
// decides modified_. An untouched new row is cancelled. If Post throws, the caller's move does not
// take place.
void TDataSet::LeaveRowIfEditing() {
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) {
        NotifyLinks(TDataEvent::UpdateData);
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::CheckBrowseMode() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    LeaveRowIfEditing();
}

// Limits the target to the view and clears both end flags unless the view is empty. First, Last
// and MoveBy therefore set bof_ or eof_ after this call.
void TDataSet::MoveTo(int target, bool events) {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (events) Fire(BeforeScroll);
    const int n = int(view_.size());
    cur_ = n == 0 ? -1 : std::clamp(target, 0, n - 1);
    eof_ = bof_ = n == 0;
    if (events) Fire(AfterScroll);
    NotifyLinks(TDataEvent::Scroll, nullptr, cur_);
}

void TDataSet::First() {
    CheckBrowseMode();
    MoveTo(0, true);
    bof_ = true;
}

void TDataSet::Last() {
    CheckBrowseMode();
    // The last row is known once the whole result has been read.
    FetchAllRows();
    MoveTo(int(view_.size()) - 1, true);
    eof_ = true;
}

// Returns the distance really moved. On the last of three rows Next wants row 3, stays on 2, sets
// eof_ and gives 0, which is what ends a loop on Eof. Reaching the last row alone does not set it.
int TDataSet::MoveBy(int distance) {
    const int before = cur_;
    const int oldSize = int(view_.size());
    CheckBrowseMode();
    int start = cur_;
    if (int(view_.size()) < oldSize && distance > 0) --start;  // an empty new row was dropped
    // Row 11 needs 12 rows read, hence the + 1. The number is formed in 64 bits and capped so that
    // a very large distance does not overflow it.
    if (distance > 0) EnsureRowsRead(int(std::min<qint64>(qint64(start) + distance + 1, std::numeric_limits<int>::max())));
    const int n = int(view_.size());
    const int want = start + distance;
    MoveTo(want, true);
    if (distance > 0 && want > n - 1) eof_ = true;
    if (distance < 0 && want < 0) bof_ = true;
    if (n == 0) eof_ = bof_ = true;
    return cur_ - (before < 0 ? 0 : before);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

// Keeps the store row and, where a field ID has a value, the ID, which still fits after a refresh.
// Without a cursor row, or with one not in the store, the bookmark is invalid.
TBookmark TDataSet::GetBookmark() const {
    TBookmark b;
    if (cur_ < 0 || cur_ >= int(view_.size()) || view_[cur_] < 0) return b;
    b.row = view_[cur_];
    if (TField* idf = FindField(QStringLiteral("ID")); idf && !idf->calculated_) {
        const QVariant v = StoreValue(b.row, idf);
        if (!isNull(v)) b.id = v;
    }
    return b;
}

bool TDataSet::BookmarkValid(const TBookmark& b) const {
    if (!b.Valid()) return false;
    const_cast<TDataSet*>(this)->FetchAllRows();
    // Without an ID in the bookmark, or without that field, the store row is compared instead.
    TField* idf = b.id.isValid() ? FindField(QStringLiteral("ID")) : nullptr;
    for (int r : view_) {
        if (r < 0) continue;
        if (idf ? StoreValue(r, idf) == b.id : r == b.row) return true;
    }
    return false;
}

// When the record is not found the cursor does not move to another row, but a pending edit has
// already been posted or cancelled.
bool TDataSet::GotoBookmark(const TBookmark& b) {
    if (!b.Valid() || !Active()) return false;
    CheckBrowseMode();
    FetchAllRows();
    TField* idf = b.id.isValid() ? FindField(QStringLiteral("ID")) : nullptr;
    for (int i = 0; i < int(view_.size()); ++i) {
        const int r = view_[i];
        if (idf ? StoreValue(r, idf) == b.id : r == b.row) {
            MoveTo(i, true);
            return true;
        }
    }
    return false;
}

namespace {
// Sits in the master's link list and passes on events that mean another row or changed data.
// StateChange and RecordChange are left out, so typing in a master field does not reopen the
// detail.
class MasterLink : public TDataLink {
public:
    explicit MasterLink(TDataSet* detail) : detail_(detail) {}
    void DataEvent(TDataEvent e, TField*, int) override {
        if (e == TDataEvent::Scroll || e == TDataEvent::LayoutChange || e == TDataEvent::RowChanged ||
            e == TDataEvent::RowRemoved || (e == TDataEvent::DataChange))
            notify_(detail_);
    }
    // Must be set before the link is added, since an empty function throws when called.
    std::function<void(TDataSet*)> notify_;

private:
    TDataSet* detail_;
};
}  // namespace

// The old link is dropped first; null just detaches. Parameters are not filled here but at the
// master's next event.
void TDataSet::SetMasterDataSet(TDataSet* master) {
    masterLink_.reset();
    master_ = master;
    if (!master) return;
    auto link = std::make_unique<MasterLink>(this);
    link->notify_ = [](TDataSet* d) { d->MasterChanged(); };
    master->AddLink(link.get());
    masterLink_ = std::move(link);
}

void TDataSet::MasterChanged() {
    // Asks the link and not master_: a destroyed master clears the link's pointer, while master_
    // would keep the old address.
    TDataSet* m = masterLink_ ? masterLink_->LinkedDataSet() : nullptr;
    if (!m) return;
    auto* q = dynamic_cast<TZQuery*>(this);
    if (!q) return;
    // Stops a second run when an event arrives while the detail is being reopened.
    if (masterRefreshing_) return;
    masterRefreshing_ = true;
    try {
        // Parameters are matched with master fields by name, so :ID takes the master's ID. One
        // without a matching field keeps its value; a closed master gives null.
        for (TParam* p : q->Params()) {
            TField* mf = m->FindField(p->Name());
            if (mf) p->SetValue(m->Active() ? mf->AsVariant() : QVariant());
        }
        // An edit in the detail is finished before the close, which would discard it. A closed
        // master leaves the detail closed; an open one opens it even if it was closed before.
        if (Active()) {
            CheckBrowseMode();
            Close();
        }
        if (m->Active()) Open();
    } catch (...) {
        masterRefreshing_ = false;
        throw;
    }
    masterRefreshing_ = false;
}

// ---------------------------------------------------------------- TMemDataset

TMemDataset::TMemDataset(QObject* owner) : TDataSet(owner) {}

// Rebuilds the columns from the full definition list, which empties the store: define the fields
// before adding rows. Fields added earlier keep their objects, so pointers to them stay valid.
TField* TMemDataset::AddField(const QString& name, TFieldKind kind, int size) {
    if (Active()) throw EDatabaseError(QStringLiteral("%1: Cannot add fields to an open dataset").arg(Name()));
    defs_.push_back({name, kind, size});
    ResetStore();
    BeginFieldDefs();
    for (const Def& d : defs_) DefineField(d.name, d.kind, d.size);
    EndFieldDefs();
    return FieldByName(name);
}

// Closes the dataset and drops rows and definitions; calculated fields stay.
void TMemDataset::ClearFields() {
    if (Active()) Close();
    defs_.clear();
    ResetStore();
    ClearFieldDefs(true);
}

// Called by Open between BeginFieldDefs and EndFieldDefs, so naming the columns is enough here.
void TMemDataset::InternalOpen() {
    for (const Def& d : defs_) DefineField(d.name, d.kind, d.size);
}

// No server can alter the values, so the posted buffer is handed back as the reread row.
void TMemDataset::InternalPost(bool, const std::vector<QVariant>& buffer, const std::vector<bool>&,
                               std::vector<QVariant>& reread) {
    reread = buffer;
}

void TMemDataset::InternalDelete(int) {}
}  // namespace vorak
