#pragma once
// The CAD items of the export menu popExp: "CAD KiCAD View SQL erzeugen" (mnDBKiCADSQL) and
// "CAD AltiumView SQL erzeugen" (mnDBAltiumSQL) below the separator mnDBAltiumTrenn, shown
// for the database types that take their SQL (popExpPopup). Their handlers put the view SQL
// into the SQL console's first editor; the KiCad one also writes "Vorak.kicad_dbl" into the
// temporary directory. Logic in exchange/cadviews.h.
//
//   RegisterCadViewHandlers(mainWindow);      // popExpPopup, mnDBKiCADSQLClick, mnDBAltiumSQLClick
//   AddCadViewItems(mainWindow, popExp);      // the items after mnDBExport, wired to them
class QMenu;
class QObject;
class QWidget;

namespace vorak {

void RegisterCadViewHandlers(QWidget* form);
void AddCadViewItems(QWidget* form, QMenu* popExp);

}  // namespace vorak
