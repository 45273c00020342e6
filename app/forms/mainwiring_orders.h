#pragma once
// The orders page's services from the main window: the price total of the shared handlers
// and the parts page's side grid of stock places.
namespace vorak {

class TfrmMain;
class TMainHandlers;

void WireOrdersPage(TfrmMain& frm, TMainHandlers& handlers);

}  // namespace vorak
