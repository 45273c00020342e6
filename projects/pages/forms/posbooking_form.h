#pragma once
// Booking the current position out of stock from the project and device pages: the
// position status menu popPosStatus with its default item mnPPBuchen ("Lagerbuchung"),
// the status buttons that open it, the stock panels under the position lists and the
// handler mnPPBuchenClick.
class QWidget;

namespace vorak {

class TPageBauteil;
class TPageProjekt;

// frm is the window whose components carry the names; page and parts the pages it made.
void WirePositionBooking(QWidget& frm, TPageProjekt* page, TPageBauteil* parts);

}  // namespace vorak
