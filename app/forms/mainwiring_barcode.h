#pragma once
// The barcode menus of the main window: popBarcode ("Erzeuge Barcode", "Überprüfe Barcode",
// "Drucke 2D Barcode"), opened by spBLBarFormat (variants of the parts page) and
// spKBarFormat (boxes page), and popPEBarcode ("Erzeuge Barcode") of the single devices.
//
//   WireBarcodeMenus(frm);
//   ShowPEBarcodeMenu(frm, button, qPEinzel);   // the single-device page's button
//   WireInfoLabels(frm, MakeInfoLabelHost(frm));  // the information labels (after the menus)
#include <memory>

class QWidget;

namespace vorak {

class TDataSet;
class TfrmMain;
class InfoLabelHost;

void WireBarcodeMenus(TfrmMain* frm);
// Shows popPEBarcode below button for the dataset (kept as the menu's dataset).
void ShowPEBarcodeMenu(TfrmMain* frm, QWidget* button, TDataSet* dataset);
// The main window as the information labels see it.
std::unique_ptr<InfoLabelHost> MakeInfoLabelHost(TfrmMain* frm);

}  // namespace vorak
