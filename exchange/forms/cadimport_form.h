#pragma once
// "Import CAD CSV" (mnPPImportCAD) in the project positions' menu popPPExp:
// mnPPImportCADClick reads a CAD parts or placement list chosen with the open dialog
// oDlgCsv into the positions of the project shown, in one transaction. Logic in
// exchange/cadimport.h.
//
//   WireCadImport(mainWindow, {positions, projectId});
#include <functional>

class QWidget;

namespace vorak {

class TProjektPositions;

struct TCadImportHost {
    std::function<TProjektPositions*()> positions;  // the project tab's position list
    std::function<qint64()> projectId;              // GetProjektID (0: none)
};

void WireCadImport(QWidget* form, const TCadImportHost& host);

}  // namespace vorak
