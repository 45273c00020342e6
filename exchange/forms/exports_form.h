#pragma once
// The list exports of the main window: "Export CSV-Format" and "Export XML-Format" in the
// export menus popExp, popPExp (project list), popPPExp (project positions), popPGExp
// (device list), popPGPExp (device positions), and the grid context menu's
// mnPopExportCsv. mnExpCSVClick and mnExpXMLClick are registered by name; they write the
// list of the focused control (or of the menu's list) through the save dialogs sDlgCsv and
// sDlgXml. Logic in exchange/gridexport.h. The parts page's exports (popBExp) and the
// project export file (mnPExport of popPExp) live here too.
//
//   WireExports(mainWindow, {findQuery});
#include <functional>

class QObject;
class QWidget;

namespace vorak {

class TDataSet;

struct TExportsHost {
    // The page dataset of a control or of the active control (for a menu item); throws when
    // none belongs to it.
    std::function<TDataSet*(QObject*)> findQuery;
    // The base project of the current project record (0 for none).
    std::function<qint64()> projectId;
};

void WireExports(QWidget* form, const TExportsHost& host);
// popPExpPopup (registered by WireExports and run when popPExp opens).
void PrepareProjectExportMenu(QWidget* form, const TExportsHost& host);

}  // namespace vorak
