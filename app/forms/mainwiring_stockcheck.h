#pragma once
// The stock-check window's services from the main window: order lines through the orders
// page, the order number, the jump to a part and the version status texts.
namespace vorak {

class TfrmMain;

// Installs the window's host; once, after WireJumps.
void WireStockCheck(TfrmMain* frm);

}  // namespace vorak
