#pragma once
// Data source: connects a dataset to bound controls and grids.
//
//   TDataSource ds; ds.SetDataSet(q.get()); ds.SetAutoEdit(true);
//   ds.OnDataChange = [](TDataSource&, TField* f) { ... };     // f == nullptr: whole record
//   edit->SetDataSource(&ds); edit->SetDataField("Bezeichnung");
//   SetMasterSource(*detailQuery, &masterSource);              // master-detail
#include <QObject>
#include <functional>
#include <vector>

#include "database/dataset.h"

namespace vorak {

// A control or grid attached to a data source.
class TDataSourceClient {
public:
    virtual ~TDataSourceClient() = default;
    virtual void SourceEvent(TDataEvent event, TField* field, int row) = 0;
};

class TDataSource : public QObject, private TDataLink {
    Q_OBJECT
public:
    explicit TDataSource(QObject* parent = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet* ds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool a) { autoEdit_ = a; }
    TDataSetState State() const;

    // Enters Edit when AutoEdit is set and the dataset is browsing; true when editable.
    bool Edit();

    std::function<void(TDataSource&, TField* field)> OnDataChange;
    std::function<void(TDataSource&)> OnStateChange;

    void AddClient(TDataSourceClient* c);
    void RemoveClient(TDataSourceClient* c);

signals:
    void dataChanged(vorak::TField* field);
    void stateChanged();

private:
    void DataEvent(TDataEvent event, TField* field, int row) override;

    TDataSet* dataSet_ = nullptr;
    bool enabled_ = true;
    bool autoEdit_ = true;
    TDataSetState lastState_ = TDataSetState::Inactive;
    std::vector<TDataSourceClient*> clients_;
};

void SetMasterSource(TDataSet& detail, TDataSource* master);

}  // namespace vorak
