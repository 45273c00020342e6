#pragma once
// The layout recalculation of the main window (FormNeuberechnung, registered by name) and the
// window bounds kept for the table file while the window is in normal state.
//   WireLayout(frm);   // once, after the pages are built
namespace vorak {

class TfrmMain;

void WireLayout(TfrmMain* frm);
// TfrmMain.FormNeuberechnung: nothing while the window is minimised.
void FormNeuberechnung(TfrmMain* frm);

}  // namespace vorak
