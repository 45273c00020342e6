#pragma once
// The distributor settings the parts page reads: the address IDs of the three distributor
// records (param ParNr 40 rows "Farnell" and "Mouser", ParNr 42), which InitWebshop
// (techdata/webabfrage.h) loads.
#include <QString>

#include "techdata/webabfrage.h"

namespace vorak {

struct WebshopIds {
    qint64 farnell = 0, mouser = 0, digikey = 0;
};

// The address IDs of WebFarnell, WebMouser and WebDigiKey as loaded now.
WebshopIds CurrentWebshopIds();

// spBLiefWeb: an open offer with an order number at one of the configured distributors.
bool WebshopButtonEnabled(bool offerOpen, const QString& bestellNr, qint64 adrId, const WebshopIds& ids);

}  // namespace vorak
