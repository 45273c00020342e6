#pragma once
// Booking an order line's delivery: counting it as delivered and storing it into a stock
// row of the ordered variant, without widgets. The page reads the line into
// TLagerBuchLine, asks first (storage-place picker) through PlanLagerBuchung, then books
// in one transaction through ExecuteLagerBuchung; its post of the line joins it.
//
//   TLagerBuchLine line = ...;                        // the line's values before the click
//   TLagerBuchPlan plan = PlanLagerBuchung(stock, line, sideGrid);
//   if (plan.aborted) { warn(kLagerBuchAbgebrochen); return; }
//   TLagerBuchResult r = ExecuteLagerBuchung(stock, line, plan, [&](const TLagerBuchResult& r) { post(r); });
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "orders/angebote.h"
#include "parts/stock.h"

namespace vorak {

// The values of the line the bookings read.
struct TLagerBuchLine {
    qint64 id = 0;
    qint64 bauteilId = 0;
    qint64 variantId = 0;
    qint64 projektId = 0;
    double menge = 0;
    int status = 0;
    int useLief12 = 0;
    double lief1EPreis = 0, lief2EPreis = 0;
    qint64 lief1Offer = 0, lief2Offer = 0;
    double liefMengeVPE = 0;  // packing units arriving now
    double liefSum = 0;       // Lief_MengeVPESum
    double lagerSum = 0;      // Lager_MengeVPESum
    double packSize = 1;      // the chosen offer's packing size (at least 1)
    QString auftrag, fracht;

    // The chosen supplier's price per packing unit (0 without a supplier) and offer.
    double Price() const;
    qint64 Offer() const;
};

// Packing size of a supplier's offer: the VPEMenge of the offer table's entry at the
// combo's index when the line's offer ID is above 0; otherwise, or when not above 0, 1.
double BestellPackSize(qint64 offerId, const TBestellAngebote& offers, int comboIndex);

// "Als geliefert buchen": the new delivered sum and status of the line.
struct TLiefBuchResult {
    double liefSum = 0;
    int status = 0;
};
// nullopt when the arriving amount is not above 0.
std::optional<TLiefBuchResult> LiefBuchen(const TLagerBuchLine& line);

// Where the stock goes: decided before any write.
struct TLagerBuchPlan {
    bool stock = false;       // a stock row of the variant is booked
    bool createRow = false;   // the variant has no stock row yet: an empty one is made first
    qint64 rowId = 0;         // the chosen row (stock && !createRow)
    bool aborted = false;     // the user's choice gives no row of the variant: nothing is written
};

// The row chosen in the orders page's side grid, when that grid is shown.
struct TLagerBuchSideGrid {
    bool shown = false;
    qint64 rowId = 0;
};

// Reads the variant and its rows (Geloescht IS NULL) and chooses the row: side grid, the
// only row, or the storage-place picker. A variant without stock bookkeeping (no variant,
// Art 1, deleted) gives a plan that books the counters only.
TLagerBuchPlan PlanLagerBuchung(StockService& stock, const TLagerBuchLine& line, const TLagerBuchSideGrid& sideGrid,
                                bool usePicker = true);

// What the booking did to the line.
struct TLagerBuchResult {
    double lagerSum = 0;
    int status = 0;
    qint64 kisteId = 0;  // the stock row, set only when a price per piece was booked
    bool stocked = false;
    qint64 rowId = 0;    // the booked stock row
    double amount = 0;   // pieces booked
    double pricePerPiece = 0;
};

// The warning of an aborted booking.
QString LagerBuchAbgebrochenText();

// One transaction (joining an open one): offer price, variant price, stock row with its
// journal row, then postLine with the line's new values. Any error rolls all of it back
// and propagates. step is told the trace step reached.
TLagerBuchResult ExecuteLagerBuchung(StockService& stock, const TLagerBuchLine& line, const TLagerBuchPlan& plan,
                                     const std::function<void(const TLagerBuchResult&)>& postLine,
                                     const std::function<void(const QString&)>& step = {});

// New variant price per piece after storing amount at price: the average weighted by
// quantity over the stock before, or the price when the stock or the old price is not
// above 0 (or NULL).
double LagerBuchVariantPrice(double stockBefore, const QVariant& oldPrice, double amount, double price);

// The packing units still to store of a line in status 1, 2 or 5: ordered - stored; 0
// for other states or when nothing is left.
double LagerBuchRest(int status, double ordered, double lagerSum);

}  // namespace vorak
