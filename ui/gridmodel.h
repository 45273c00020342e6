#pragma once
// Table model over a data source for QTableView: visible fields in Index order, headers
// from DisplayLabel, the shown text through OnGetText (display text), an editor's text
// through OnGetText asked for the edit text (Qt::UserRole: the stored value), edits through OnSetText (AutoEdit enters
// Edit; moving to another row posts). The current record follows the selection model and
// the other way round. A dataset reading on demand gives the rows read so far; the view
// fetches more as it scrolls to the end.
//
//   TDBGridModel m; m.SetDataSource(&ds); view->setModel(&m);
//   m.AttachSelectionModel(view->selectionModel());
//   connect(&m, &TDBGridModel::centreRowRequested, ...);
#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "ui/datasource.h"

namespace vorak {

class TDBGridModel : public QAbstractTableModel, private TDataSourceClient {
    Q_OBJECT
public:
    explicit TDBGridModel(QObject* parent = nullptr);
    ~TDBGridModel() override;

    void SetDataSource(TDataSource* ds);
    TDataSource* DataSource() const { return source_; }
    TField* ColumnField(int column) const;
    int ColumnOf(const TField* f) const;
    int DisplayWidthPx(int column, int charWidth) const;  // DisplayWidth in pixels
    void AttachSelectionModel(QItemSelectionModel* sel);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool r) { readOnly_ = r; }
    // Calculated columns whose cells a grid's own in-grid editor edits (it writes the field
    // behind the shown name); other calculated columns stay read-only.
    void SetEditableCalculated(const QStringList& names) { editableCalculated_ = names; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A list read on demand: the view asks for the next rows when it reaches the last.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    void currentRowChanged(int row);
    void centreRowRequested(int row);
    // The dataset is about to post: an open cell editor hands its text to the field now.
    void updateDataRequested();

private:
    void SourceEvent(TDataEvent event, TField* field, int row) override;
    void RebuildColumns();
    void SyncSelection();
    void OnSelectionCurrentChanged(const QModelIndex& current);

    TDataSource* source_ = nullptr;
    std::vector<TField*> columns_;
    int rows_ = 0;
    // while a row change is announced, the dataset already shows the new rows: the model
    // maps its old row numbers onto them
    int pendingInsert_ = -1;
    int pendingRemove_ = -1;
    int ViewRow(int modelRow) const;
    bool readOnly_ = false;
    QStringList editableCalculated_;
    bool syncing_ = false;
    bool followingView_ = false;  // the record follows the view's cursor
    int changing_ = 0;  // changes being announced (no fetch from their handlers)
    QPointer<QItemSelectionModel> sel_;
};

}  // namespace vorak
