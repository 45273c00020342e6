#pragma once
// The database transfer on the main window: the export menu popExp with mnDBExport
// ("Exportiere/Importiere Datenbank"), the console page's button spDExp that opens it
// (spExpClick), and the handler mnDBExportClick that shows the transfer window (also run
// by the unattended backup's background start). WirePrints installs the main window as the
// host of the HTML prints (exchange/forms/print_form.h).
namespace vorak {

class TfrmMain;

void WireTransfer(TfrmMain* frm);
void WirePrints(TfrmMain* frm);

}  // namespace vorak
