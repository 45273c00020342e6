#pragma once
// Booking the current position out of stock from the project and device pages: the
// position status menu popPosStatus with its default item mnPPBuchen ("Lagerbuchung"),
// the status buttons that open it, the stock panels under the position lists and the
// handler mnPPBuchenClick.
namespace vorak {

class TfrmMain;

void WirePositionBooking(TfrmMain& frm);

}  // namespace vorak
