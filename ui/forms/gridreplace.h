#pragma once
// Data grids in the places of a window's list views: a TDBGrid put over a data source where
// the list view registered under a name stood, found by name, and its stored column widths.
#include <QString>

class QObject;

namespace vorak {

class TDataSource;
class TDBGrid;

// Puts a TDBGrid over ds in the place of the list view registered as name on form.
TDBGrid* ReplaceWithDBGrid(QObject* form, const QString& name, TDataSource* ds);
TDBGrid* FindDBGrid(QObject* form, const QString& name);
void ApplyGridColumnWidths(TDBGrid* grid);

}  // namespace vorak
