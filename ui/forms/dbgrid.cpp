#include "ui/forms/dbgrid.h"

#include <QHeaderView>

namespace vorak {

TDBGrid::TDBGrid(QWidget* parent) : QTableView(parent) {
    setModel(&model_);
    model_.AttachSelectionModel(selectionModel());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(&model_, &TDBGridModel::centreRowRequested, this, [this](int row) {
        if (row >= 0 && row < model_.rowCount()) scrollTo(model_.index(row, 0), QAbstractItemView::PositionAtCenter);
    });
    connect(&model_, &TDBGridModel::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < model_.rowCount()) scrollTo(model_.index(row, 0), QAbstractItemView::EnsureVisible);
    });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { ApplyColumnWidths(); });
}

void TDBGrid::SetDataSource(TDataSource* ds) {
    model_.SetDataSource(ds);
    ApplyColumnWidths();
}

void TDBGrid::ApplyColumnWidths() {
    const int cw = fontMetrics().averageCharWidth();
    for (int c = 0; c < model_.columnCount(); ++c) setColumnWidth(c, model_.DisplayWidthPx(c, cw));
}

}  // namespace vorak
