#pragma once
// The position lists' services from the main window: the line total of the shared
// handlers for the unit price, and the masters of the parts page's position side grids.
namespace vorak {

class TfrmMain;
class TMainHandlers;

void WireProjectPositions(TfrmMain& frm, TMainHandlers& handlers);

}  // namespace vorak
