#pragma once
// The record picker and the type picker behind their seams while a wired main window
// exists: the windows, the type tree of the types page, the stock painter, the status
// texts and the registration of the open picker for re-activation.
namespace vorak {

class TfrmMain;

void InstallPickers(TfrmMain* frm);
void UninstallPickers();

}  // namespace vorak
