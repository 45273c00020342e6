#pragma once
// Grid over a data source: a QTableView with a TDBGridModel, column widths from
// DisplayWidth, the current row in step with the dataset, centred on request.
//   auto* g = new TDBGrid(parent); g->setObjectName("grdBauteil"); g->SetDataSource(&ds);
#include <QTableView>

#include "ui/gridmodel.h"

namespace vorak {

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget* parent = nullptr);
    void SetDataSource(TDataSource* ds);
    TDataSource* DataSource() const { return model_.DataSource(); }
    TDBGridModel& Model() { return model_; }
    void ApplyColumnWidths();

private:
    TDBGridModel model_;
};

}  // namespace vorak
