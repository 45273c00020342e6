#pragma once
// The main window's side of the barcode menus (labels/forms/barcodemenus_form.h): the
// barcode generator of the window's run and the menus' host; and the main window as the
// information labels see it.
//
//   InstallBarcodeMenus(frm);
//   WireInfoLabels(frm, MakeInfoLabelHost(frm));  // the information labels (after the menus)
#include <memory>

namespace vorak {

class TfrmMain;
class InfoLabelHost;

void InstallBarcodeMenus(TfrmMain* frm);
// The main window as the information labels see it.
std::unique_ptr<InfoLabelHost> MakeInfoLabelHost(TfrmMain* frm);

}  // namespace vorak
