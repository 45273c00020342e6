#pragma once
// The parts page's web price query of a supplier row (spBLiefWebClick): the distributor of
// the row, the window opened through a seam, and on OK the take-over of the chosen variant
// data and price tiers, in one transaction.
#include <QString>
#include <functional>
#include <optional>

#include "techdata/webshopresult.h"

namespace vorak {

class TDataSet;
class TZConnection;

// What the opener gives the web price window.
struct TWebShopRequest {
    int typ = -1;              // 0 Farnell, 1 Mouser, 2 Digi-Key
    qint32 adrId = 0;
    qint64 variantId = 0;
    QString liefName;
    QString bestellNr;
};

// Opens the part search page for the text of ds's field; nothing for a closed dataset, a
// missing or NULL field or an empty text.
void OctopartOpen(TDataSet* ds, const QString& field);

// The distributor of a supplier address: 0 Farnell, 1 Mouser, 2 Digi-Key, -1 none.
int WebShopTyp(qint64 adrId);

// Writes the chosen data of the window into the variant (qBVari, located by variantId) and
// the supplier's price rows. Runs in one transaction: on an error nothing stays and the
// error is raised. priceSum gives EPreis of (EPreisM, MengeEP).
void TakeOverWebShop(TZConnection& conn, TDataSet& qBVari, const TWebShopResult& r, qint64 variantId, qint64 partId,
                     qint32 adrId, const std::function<double(double, double)>& priceSum);

}  // namespace vorak
