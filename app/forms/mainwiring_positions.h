#pragma once
// The position lists' services from the main window: the line total of the shared
// handlers for the unit price, and the masters of the parts page's position side grids.
namespace vorak {

class TfrmMain;
class TMainHandlers;

void WireProjectPositions(TfrmMain& frm, TMainHandlers& handlers);
// A click on a placement picture of the project's (device's) strip picks the nearest
// position: BildOnClickProjekt / BildOnClickPGeraet. Runs once the strips exist.
void WirePositionPictureClicks(TfrmMain& frm);

}  // namespace vorak
