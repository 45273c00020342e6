#pragma once
// What the web price window's OK writes into a supplier's price rows (bauteiladr), as a
// plan per order number: which existing rows are updated, which are appended, which go.
//
//   for (int i = 0; i < r.OrderNr.size(); ++i) {
//       TPriceNumberPlan plan = PlanPriceTakeOver(r, i, existingRowsOf(r.OrderNr[i]));
//       write(plan);
//   }
#include <QString>
#include <vector>

#include "techdata/webshopresult.h"

namespace vorak {

// An existing price row of the supplier and order number: its ID and EPMenge.
struct TExistingPrice {
    qint64 id = 0;
    qint64 epMenge = 0;
};

// One row to write: id 0 appends.
struct TPriceRowWrite {
    qint64 id = 0;
    double ePreisM = 0;  // price per MengeEP (always 1) pieces
    qint64 epMenge = 0;  // quantity from which the price applies
    int vpeMenge = 1;
    int divMenge = 1;
};

struct TPriceNumberPlan {
    QString bestellNr;
    std::vector<TPriceRowWrite> writes;
    std::vector<qint64> deletes;  // rows whose tier was not taken over
};

// A price row belongs to an order number: the number column is hidden, the row names no
// number, or it names this one (trimmed).
bool PriceRowBelongs(const TWebPriceRow& row, bool numberColumnHidden, const QString& bestellNr);

// The plan for r.OrderNr[index]. Existing rows are matched by EPMenge against the row's
// "Ab Menge" as an integer. The supplier row's own number (index 0) and every number with a
// checked tier lose the rows whose tier was not taken over; a number the reply added that has
// no checked tier keeps its rows.
TPriceNumberPlan PlanPriceTakeOver(const TWebShopResult& r, int index, const std::vector<TExistingPrice>& existing);

}  // namespace vorak
