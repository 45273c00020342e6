#pragma once
// The distributor settings the parts page reads: the address IDs configured for Farnell
// and Mouser (param ParNr 40, by ParName) and Digi-Key (ParNr 42), loaded once.
#include <QString>

namespace vorak {

class TZConnection;

struct WebshopIds {
    qint64 farnell = 0, mouser = 0, digikey = 0;
};

// Loads the settings on the first call; later calls return what was read.
const WebshopIds& InitWebshop(TZConnection& conn);
// Forgets what was read (a new database, tests).
void ResetWebshop();

// spBLiefWeb: an open offer with an order number at one of the configured distributors.
bool WebshopButtonEnabled(bool offerOpen, const QString& bestellNr, qint64 adrId, const WebshopIds& ids);

}  // namespace vorak
