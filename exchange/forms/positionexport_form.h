#pragma once
// The position menus' exports: popPPExpPopup (registered by name, run when popPPExp opens:
// the enable rules of the menu's items and the template submenu mnExpVorlage1 "Export
// Vorlage" with one item per "ProjektExp_*.ini" of the template directory),
// mnExpVorlage1Click (the template export of the project's or the device's positions) and
// mnPPExpMaterialClick ("Export Lagerliste" of popPPExp and popPGPExp: the stock list through
// the template "MaterialListe_1.htm"). Logic in exchange/positionexport.h and
// exchange/stocklist.h.
//
//   WirePositionExport(mainWindow, {projectId, listEnv});
#include <functional>

#include "exchange/htmlprint_data.h"

class QWidget;

namespace vorak {

struct TPositionExportHost {
    std::function<qint64()> projectId;        // GetProjektID (0: none)
    std::function<ListPrintEnv()> listEnv;    // the list printer's environment of the window
};

void WirePositionExport(QWidget* form, const TPositionExportHost& host);

}  // namespace vorak
