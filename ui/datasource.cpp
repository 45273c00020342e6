/*
 * Passes dataset events on to attached controls and to listeners of the source. The dataset calls
 * DataEvent through the link made in SetDataSet; clients are told first, then the callback runs,
 * then the Qt signal is emitted. lastState_ holds the state last taken note of, so an unchanged
 * state is not announced again. A disabled source drops events and reads as Inactive.
 */
#include "ui/datasource.h"

#include <algorithm>

namespace vorak {

TDataSource::TDataSource(QObject* parent) : QObject(parent) {}

TDataSource::~TDataSource() {
    if (dataSet_) dataSet_->RemoveLink(this);
}

void TDataSource::SetDataSet(TDataSet* ds) {
    if (dataSet_ == ds) return;
    if (dataSet_) dataSet_->RemoveLink(this);
    dataSet_ = ds;
    if (ds) ds->AddLink(this);
    // Taken before the event, so that attaching a dataset is announced as a layout change and not
    // also as a state change.
    lastState_ = State();
    DataEvent(TDataEvent::LayoutChange, nullptr, -1);
}

void TDataSource::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // One full refresh makes up for the events dropped while disabled; disabling itself sends
    // nothing.
    if (e) DataEvent(TDataEvent::LayoutChange, nullptr, -1);
}

TDataSetState TDataSource::State() const {
    return dataSet_ && enabled_ ? dataSet_->State() : TDataSetState::Inactive;
}

bool TDataSource::Edit() {
    if (!dataSet_ || !enabled_) return false;
    if (autoEdit_ && dataSet_->State() == TDataSetState::Browse) dataSet_->Edit();
    // Read after the attempt; a dataset already in Edit or Insert counts as editable even without
    // AutoEdit.
    return dataSet_->State() == TDataSetState::Edit || dataSet_->State() == TDataSetState::Insert;
}

void TDataSource::AddClient(TDataSourceClient* c) {
    if (c && std::find(clients_.begin(), clients_.end(), c) == clients_.end()) clients_.push_back(c);
}

void TDataSource::RemoveClient(TDataSourceClient* c) { std::erase(clients_, c); }

void TDataSource::DataEvent(TDataEvent event, TField* field, int row) {
    if (!enabled_) return;
    const auto copy = clients_;
    // A client may detach itself or others while being told. The copy keeps the loop valid, and
    // the second lookup skips a client removed meanwhile, whose pointer may no longer be valid.
    for (TDataSourceClient* c : copy)
        if (std::find(clients_.begin(), clients_.end(), c) != clients_.end()) c->SourceEvent(event, field, row);
    const TDataSetState now = State();
    switch (event) {
        case TDataEvent::StateChange:
            if (now != lastState_) {
                lastState_ = now;
                if (OnStateChange) OnStateChange(*this);
                emit stateChanged();
            }
            break;
        case TDataEvent::DataChange:
        case TDataEvent::RecordChange:
            if (OnDataChange) OnDataChange(*this, field);
            emit dataChanged(field);
            break;
        case TDataEvent::Scroll:
            if (OnDataChange) OnDataChange(*this, nullptr);
            emit dataChanged(nullptr);
            break;
        case TDataEvent::LayoutChange:
            if (OnDataChange) OnDataChange(*this, nullptr);
            emit dataChanged(nullptr);
            if (now != lastState_) {
                lastState_ = now;
                if (OnStateChange) OnStateChange(*this);
                emit stateChanged();
            }
            break;
        default: break;
    }
}

void SetMasterSource(TDataSet& detail, TDataSource* master) {
    detail.SetMasterDataSet(master ? master->DataSet() : nullptr);
}

}  // namespace vorak
