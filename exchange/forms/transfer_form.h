#pragma once
// The database transfer on the main window: the export menu popExp with mnDBExport
// ("Exportiere/Importiere Datenbank") and the CAD view items after it, the console page's
// button spDExp that opens it (spExpClick), and the handler mnDBExportClick that shows the
// transfer window (also run by the unattended backup's background start). The read-only
// mode and the log come through TMainHost.
//
//   WireTransfer(mainWindow, {mainWindow->tmrBackground, [] { return BackupTarget; }});
#include <QString>
#include <functional>

class QTimer;
class QWidget;

namespace vorak {

// What the transfer needs of the main window beyond its components.
struct TTransferHost {
    QTimer* backgroundTimer = nullptr;        // stopped while the window is open
    std::function<QString()> backupTarget;    // the unattended backup's target
};

void WireTransfer(QWidget* frm, const TTransferHost& host);

}  // namespace vorak
