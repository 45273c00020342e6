// Writing through a dataset: Edit, Insert, Append, Post, Cancel and Delete, the write
// transaction around a post and the defaults of a dataset that cannot write.
#include "database/dataset.h"

#include "database/columnstore.h"
#include "database/dataset_internal.h"
#include "foundation/uErrMessages.h"

namespace vorak {

using namespace dsinternal;

void TDataSet::Edit() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return;
    if (readOnly_) throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
    FetchAllRows();  // a list being written holds all its rows
    if (view_.empty()) {
        Insert();
        return;
    }
    Fire(BeforeEdit);
    const int row = view_[cur_];
    EnsureCalc(row);
    const int cols = store_->ColumnCount();
    buffer_.assign(cols, {});
    for (const auto& f : fields_) buffer_[f->column_] = StoreValue(row, f.get());
    old_ = buffer_;
    changed_.assign(cols, false);
    modified_ = false;
    SetState(TDataSetState::Edit);
    Fire(AfterEdit);
}

void TDataSet::Insert() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (readOnly_) throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
    CheckBrowseMode();
    FetchAllRows();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    const int pos = cur_ < 0 ? 0 : cur_;
    // Append sets insertPos_ beforehand through the flag below
    const int at = appendPending_ ? int(view_.size()) : pos;
    appendPending_ = false;
    view_.insert(view_.begin() + at, -1);
    insertPos_ = at;
    cur_ = at;
    eof_ = bof_ = false;
    const int cols = store_->ColumnCount();
    buffer_.assign(cols, {});
    old_.assign(cols, {});
    changed_.assign(cols, false);
    state_ = TDataSetState::Insert;
    try {
        Fire(OnNewRecord);
        if (OnCalcFields) RunCalcFields(-2);
    } catch (...) {
        view_.erase(view_.begin() + at);
        insertPos_ = -1;
        cur_ = view_.empty() ? -1 : std::min(at, int(view_.size()) - 1);
        state_ = TDataSetState::Browse;
        throw;
    }
    modified_ = false;
    NotifyLinks(TDataEvent::RowInserted, nullptr, at);
    NotifyLinks(TDataEvent::StateChange);
    Fire(AfterInsert);
    Fire(AfterScroll);
    NotifyLinks(TDataEvent::DataChange);
}

void TDataSet::Append() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    CheckBrowseMode();
    appendPending_ = true;
    try {
        Insert();
    } catch (...) {
        appendPending_ = false;
        throw;
    }
}

void TDataSet::Post() {
    // an editor that hands its value over by posting, or a handler that posts, while this Post
    // runs: the value is in the record buffer, which this Post writes once
    if (posting_) return;
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name()));
    posting_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{posting_};
    NotifyLinks(TDataEvent::UpdateData);
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return;  // a control cancelled the edit
    // questions first: the transaction below holds only the statements
    Fire(BeforePostAsk);
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return;  // the question cancelled the edit
    const bool inserting = state_ == TDataSetState::Insert;
    std::vector<QVariant> reread;
    {
        std::optional<TransactionGuard> tx;
        if (!handlerWritesRecord_) OpenWriteTransaction(tx);
        Fire(BeforePost);
        for (const auto& f : fields_)
            if (f->required_ && !f->calculated_ && isNull(buffer_[f->column_]))
                throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel()));
        if (handlerWritesRecord_) OpenWriteTransaction(tx);
        InternalPost(inserting, buffer_, changed_, reread);
        if (tx) tx->Commit();
    }
    if (reread.size() != buffer_.size()) reread = buffer_;
    int row;
    if (inserting) {
        row = store_->AppendRow();
        calcValid_.resize(store_->RowCount(), 0);
        view_[insertPos_] = row;
        cur_ = insertPos_;
        insertPos_ = -1;
    } else {
        row = view_[cur_];
    }
    for (const auto& f : fields_)
        if (!f->calculated_) putStore(*store_, f->column_, row, reread[f->column_]);
    calcValid_[row] = 0;
    buffer_.clear();
    old_.clear();
    changed_.clear();
    modified_ = false;
    state_ = TDataSetState::Browse;
    posting_ = false;  // what follows the write may edit and post the record again
    NotifyLinks(TDataEvent::RowChanged, nullptr, cur_);
    NotifyLinks(TDataEvent::StateChange);
    Fire(AfterPost);
    NotifyLinks(TDataEvent::DataChange);
}

void TDataSet::Cancel() {
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return;
    Fire(BeforeCancel);
    const bool inserting = state_ == TDataSetState::Insert;
    int removed = -1;
    if (inserting) {
        removed = insertPos_;
        view_.erase(view_.begin() + insertPos_);
        insertPos_ = -1;
        const int n = int(view_.size());
        cur_ = n == 0 ? -1 : std::min(removed, n - 1);
        eof_ = bof_ = n == 0;
    }
    buffer_.clear();
    old_.clear();
    changed_.clear();
    modified_ = false;
    state_ = TDataSetState::Browse;
    if (removed >= 0) NotifyLinks(TDataEvent::RowRemoved, nullptr, removed);
    NotifyLinks(TDataEvent::StateChange);
    Fire(AfterCancel);
    NotifyLinks(TDataEvent::DataChange);
}

void TDataSet::Delete() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (state_ == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (readOnly_) throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
    FetchAllRows();
    if (view_.empty()) throw EDatabaseError(QStringLiteral("%1: Cannot delete from an empty dataset").arg(Name()));
    Fire(BeforeDeleteAsk);  // questions first, as for a post
    if (!Active() || view_.empty()) return;
    const int pos = cur_;
    const int row = view_[pos];
    {
        std::optional<TransactionGuard> tx;
        if (!handlerWritesRecord_) OpenWriteTransaction(tx);
        Fire(BeforeDelete);
        if (handlerWritesRecord_) OpenWriteTransaction(tx);
        InternalDelete(row);
        if (tx) tx->Commit();
    }
    store_->SetDeleted(row);
    view_.erase(view_.begin() + pos);
    const int n = int(view_.size());
    cur_ = n == 0 ? -1 : std::min(pos, n - 1);
    eof_ = n == 0 || pos >= n;
    bof_ = n == 0;
    buffer_.clear();
    old_.clear();
    changed_.clear();
    modified_ = false;
    const bool wasEdit = state_ != TDataSetState::Browse;
    state_ = TDataSetState::Browse;
    NotifyLinks(TDataEvent::RowRemoved, nullptr, pos);
    if (wasEdit) NotifyLinks(TDataEvent::StateChange);
    Fire(AfterDelete);
    Fire(AfterScroll);
    NotifyLinks(TDataEvent::DataChange);
}

void TDataSet::OpenWriteTransaction(std::optional<TransactionGuard>& tx) {
    TZConnection* c = TransactionConnection();
    if (c && c->Connected()) tx.emplace(*c);
}

void TDataSet::InternalPost(bool, const std::vector<QVariant>&, const std::vector<bool>&, std::vector<QVariant>&) {
    throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
}

void TDataSet::InternalDelete(int) {
    throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
}

}  // namespace vorak
