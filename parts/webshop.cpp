/*
 * Copies the loaded distributor address IDs into a plain value, so that the button rule depends on
 * its arguments alone.
 */
#include "parts/webshop.h"

namespace vorak {

WebshopIds CurrentWebshopIds() { return {WebFarnell.AdrID, WebMouser.AdrID, WebDigiKey.AdrID}; }

bool WebshopButtonEnabled(bool offerOpen, const QString& bestellNr, qint64 adrId, const WebshopIds& ids) {
    // IDs below 1 are refused first, otherwise an address ID of 0 would match a distributor whose
    // ID is still 0.
    if (!offerOpen || bestellNr.isEmpty() || adrId < 1) return false;
    return adrId == ids.farnell || adrId == ids.mouser || adrId == ids.digikey;
}

}  // namespace vorak
