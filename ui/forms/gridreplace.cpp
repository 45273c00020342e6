/*
 * Swaps a form's list view for a TDBGrid under the same name, parent and layout place; if the name
 * already belongs to a TDBGrid, only its data source changes.
 */
#include "ui/forms/gridreplace.h"

#include <QLayout>
#include <QTableView>

#include "ui/components.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

TDBGrid* ReplaceWithDBGrid(QObject* form, const QString& name, TDataSource* ds) {
    if (auto* grid = FindComponentAs<TDBGrid>(form, name)) {  // the page made it a data grid already
        grid->SetDataSource(ds);
        return grid;
    }
    auto* old = FindComponentAs<QTableView>(form, name);
    QWidget* parent = old ? old->parentWidget() : qobject_cast<QWidget*>(form);
    auto* grid = new TDBGrid(parent);
    if (old) {
        // Frees the name first, so old view and new grid never share it.
        old->setObjectName(QString());
        // replaceWidget hands the old layout item to the caller, who must delete it.
        if (QLayout* l = parent ? parent->layout() : nullptr)
            if (QLayoutItem* it = l->replaceWidget(old, grid)) delete it;
        delete old;
    }
    grid->setObjectName(name);
    RegisterComponent(form, grid);
    grid->SetDataSource(ds);
    return grid;
}

TDBGrid* FindDBGrid(QObject* form, const QString& name) { return FindComponentAs<TDBGrid>(form, name); }

void ApplyGridColumnWidths(TDBGrid* grid) {
    if (grid) grid->ApplyColumnWidths();
}

}  // namespace vorak
