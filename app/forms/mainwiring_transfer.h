#pragma once
// The hosts of the exchange windows on the main window: the database transfer
// (exchange/forms/transfer_form.h), the list exports, the CAD import, the template exports
// and the basket files of the menus, and the HTML prints (exchange/forms/print_form.h).
namespace vorak {

class TfrmMain;

void InstallTransferHosts(TfrmMain* frm);
void WirePrints(TfrmMain* frm);

}  // namespace vorak
