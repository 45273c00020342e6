#pragma once
// In-grid editors of the parts page's part list and stock rows, chosen by the column's field
// name (any case):
// - grdBauteil: Library through a copy of the library combo cboBauteilLib, the type path
//   tree_typ read-only, the description and remark memos in the memo editor; keys read-only.
// - grdBKiste (after the shared key and memo step): BWare through BWareGridCombo (an empty
//   entry, then the grades of UI text 67: entry n is grade n), LagerNr through a copy of the
//   compartment combo cboLagerNr.
//
//   InstallPartListEditors(frm, grdBauteil, qBauteil, readOnlyMode);
//   if (QWidget* e = StockGradeEditor(editors, bwareHolder, field, appendNew)) editor = e;
#include <QString>
#include <functional>

class QComboBox;
class QObject;
class QWidget;

namespace vorak {

class GridEditors;
class TDBGrid;
class TDataSet;
class TField;

// grdBauteilSelectEditor on the part list; frm: the main window (its memo editor, its
// library combo by name).
void InstallPartListEditors(QObject* frm, TDBGrid* grid, TDataSet& qBauteil, std::function<bool()> readOnlyMode);

// The grade editor of a stock row (made on first use into holder, kept by editors): the entry of the row's
// grade (the empty one for none or a value beyond the list); a choice stores entry n as n and
// the empty entry as NULL, on an empty list after appendNew made the row.
QWidget* StockGradeEditor(GridEditors* editors, QComboBox*& holder, TField* field,
                          const std::function<void(TDataSet&)>& appendNew);

// The compartment editor of a stock row: the shared combo as a copy of cboLagerNr showing the
// row's compartment; a choice or typed text stores it (empty: NULL).
QWidget* StockCompartmentEditor(GridEditors* editors, QComboBox* cboLagerNr, TField* field);

}  // namespace vorak
