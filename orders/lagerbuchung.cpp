/*
 * Books a delivered order line into stock, in two stages. PlanLagerBuchung only reads, apart from
 * asking the user for a row if needed, and settles which stock row takes the parts;
 * ExecuteLagerBuchung then writes offer price, stock movement, variant price and order line inside
 * one transaction. The plan has to come first, and its row is checked again before booking because
 * the data may have changed in between. LiefBuchen separately works out the delivered sum and
 * status. Delivered and stocked sums count packs, while the ordered quantity is compared in
 * pieces.
 */
#include "orders/lagerbuchung.h"

#include <QSqlQuery>
#include <algorithm>

#include "parts/bewegung.h"
#include "ui/auswahl.h"

namespace vorak {

namespace {

bool Positive(const QVariant& v) { return v.isValid() && !v.isNull() && v.toDouble() > 0.0; }

// The variant's stock rows that can take a booking, in ID order.
QList<qint64> VariantRows(StockService& s, qint64 variantId) {
    // Sorted by ID so that the row order is stable; rows marked as deleted are left out.
    QSqlQuery k = s.exec(QStringLiteral("SELECT ID, Bauteil_ID, Menge, MengeV FROM bauteilkiste WHERE BauteilVariante_ID = ") +
                         QString::number(variantId) + QStringLiteral("\n AND Geloescht IS NULL ORDER BY ID"));
    QList<qint64> rows;
    while (k.next()) rows << k.value(0).toLongLong();
    return rows;
}

// The variant when it is kept in stock; its price in price.
bool StockKeptVariant(StockService& s, qint64 variantId, QVariant* price = nullptr) {
    // The IS NULL test is needed because in SQL NULL <> 1 is not true, and variants without an Art
    // would otherwise drop out.
    QSqlQuery v = s.exec(QStringLiteral("SELECT ID, EPreis FROM bauteilvariante WHERE ID = ") + QString::number(variantId) +
                         QStringLiteral("\n AND (Art<>1 OR Art IS NULL) AND Geloescht IS NULL"));
    if (!v.next()) return false;
    if (price) *price = v.value(1);
    return true;
}

class LagerBuchAbort : public StockError {
public:
    LagerBuchAbort() : StockError(LagerBuchAbgebrochenText()) {}
};

}  // namespace

// Without a chosen supplier, price and offer are both 0, and ExecuteLagerBuchung then leaves the
// offer and the variant's price untouched.
double TLagerBuchLine::Price() const { return useLief12 == 1 ? lief1EPreis : useLief12 == 2 ? lief2EPreis : 0.0; }
qint64 TLagerBuchLine::Offer() const { return useLief12 == 1 ? lief1Offer : useLief12 == 2 ? lief2Offer : 0; }

// Falls back to 1 for a missing offer, an index outside the list or a size that is not positive,
// so callers can multiply and divide by it.
double BestellPackSize(qint64 offerId, const TBestellAngebote& offers, int comboIndex) {
    if (offerId <= 0 || comboIndex < 0 || comboIndex >= int(offers.size())) return 1.0;
    const double v = offers[size_t(comboIndex)].VPEMenge;
    return v > 0.0 ? v : 1.0;
}

// Nothing delivered gives no result. Otherwise, with 100 pieces ordered in packs of 10, a first
// delivery of 4 packs gives 40 and status 5; 6 more make 100 and status 2. A sum still not above
// zero keeps the old status.
std::optional<TLiefBuchResult> LiefBuchen(const TLagerBuchLine& line) {
    if (!(line.liefMengeVPE > 0.0)) return std::nullopt;
    TLiefBuchResult r;
    r.liefSum = line.liefSum + line.liefMengeVPE;
    const double pack = line.packSize > 0.0 ? line.packSize : 1.0;
    r.status = line.status;
    if (r.liefSum * pack >= line.menge)
        r.status = 2;
    else if (r.liefSum > 0.0)
        r.status = 5;
    return r;
}

QString LagerBuchAbgebrochenText() { return QStringLiteral("Einlagern abgebrochen: kein Lagerplatz der Variante gewählt."); }

TLagerBuchPlan PlanLagerBuchung(StockService& stock, const TLagerBuchLine& line, const TLagerBuchSideGrid& sideGrid,
                                bool usePicker) {
    TLagerBuchPlan plan;
    if (line.variantId <= 0 || !StockKeptVariant(stock, line.variantId)) return plan;
    plan.stock = true;
    const QList<qint64> rows = VariantRows(stock, line.variantId);
    if (rows.isEmpty()) {
        plan.createRow = true;
        return plan;
    }
    // A shown side grid decides even when the variant has a single row; the picker is asked only
    // if there are several rows and no grid.
    if (sideGrid.shown) {
        plan.rowId = sideGrid.rowId;
    } else if (rows.size() < 2) {
        plan.rowId = rows.first();
    } else if (usePicker) {
        TAuswahlParams p;
        p.Mode = 9;
        p.BauteilID = int(line.bauteilId);
        p.VarianteID = int(line.variantId);
        p.Menge = line.liefMengeVPE * std::max(1.0, line.packSize);
        if (const auto r = AuswahlPicker::instance().pick(p)) plan.rowId = r->BKisteID;
    }
    // Catches a cancelled pick as well as a grid row that belongs to another variant or is
    // deleted.
    if (!rows.contains(plan.rowId)) {
        plan.rowId = 0;
        plan.aborted = true;
    }
    return plan;
}

// Average weighted by quantity: 100 pieces at 0.10 plus 50 at 0.16 give 18 / 150 = 0.12. Without
// earlier stock or an old price the new price counts alone, and a total of zero never becomes a
// divisor.
double LagerBuchVariantPrice(double stockBefore, const QVariant& oldPrice, double amount, double price) {
    if (stockBefore <= 0.0 || !Positive(oldPrice) || stockBefore + amount <= 0.0) return price;
    return (stockBefore * oldPrice.toDouble() + amount * price) / (stockBefore + amount);
}

// Only statuses 1, 2 and 5 leave a remainder; stocking more than ordered gives 0, not a negative
// number.
double LagerBuchRest(int status, double ordered, double lagerSum) {
    if (status != 1 && status != 2 && status != 5) return 0.0;
    return std::max(0.0, ordered - lagerSum);
}

TLagerBuchResult ExecuteLagerBuchung(StockService& stock, const TLagerBuchLine& line, const TLagerBuchPlan& plan,
                                     const std::function<void(const TLagerBuchResult&)>& postLine,
                                     const std::function<void(const QString&)>& step) {
    auto mark = [&step](const QString& s) {
        if (step) step(s);
    };
    // Thrown before the transaction starts, so an aborted plan writes nothing.
    if (plan.aborted) throw LagerBuchAbort();
    const double pack = line.packSize > 0.0 ? line.packSize : 1.0;
    const double price = line.Price();
    const qint64 offer = line.Offer();

    StockTransaction t(stock);
    // the offer takes the price paid
    if (offer > 0) {
        QSqlQuery o = stock.exec(QStringLiteral("SELECT ID, EPreisM, MengeEP, EPreis, Adr_ID FROM bauteiladr\n WHERE ID=") +
                                 QString::number(offer));
        mark(QStringLiteral("2"));
        if (o.next()) {
            const QVariant epm = o.value(1), mengeEP = o.value(2);
            const QString adr = o.value(4).toString();
            // Releases the select before the update on the same row; the values needed were copied
            // out beforehand.
            o.finish();
            mark(QStringLiteral("3.%1.%2").arg(offer).arg(adr));
            QString sql = QStringLiteral("UPDATE bauteiladr SET EPreis= :P1 ");
            QVariantMap b{{QStringLiteral("P1"), price}};
            // EPreisM follows as quantity times price, such as 10 × 0.25 = 2.50, but only where
            // both old values are positive.
            if (Positive(epm) && Positive(mengeEP)) {
                sql += QStringLiteral("\n, EPreisM= :P2 ");
                b[QStringLiteral("P2")] = mengeEP.toDouble() * price;
            }
            sql += QStringLiteral("\nWHERE ID=") + QString::number(offer);
            stock.exec(sql, b);
            mark(QStringLiteral("4.%1").arg(offer));
        }
    }

    TLagerBuchResult r;
    r.status = line.status;
    QVariant oldPrice;
    mark(QStringLiteral("5"));
    // Checks the variant again and fetches its old price for the average. If it is not kept in
    // stock, the booking is skipped, yet the line's stocked sum below still grows.
    if (plan.stock && StockKeptVariant(stock, line.variantId, &oldPrice)) {
        mark(QStringLiteral("6"));
        qint64 row = plan.rowId;
        if (plan.createRow) {
            StockButtons buttons(stock);
            row = buttons.AddEmptyBKiste(int(line.variantId));
            mark(QStringLiteral("8"));
        }
        mark(QStringLiteral("9"));
        // Read afresh so that a row just created is included and one deleted since planning is
        // refused.
        const QList<qint64> rows = VariantRows(stock, line.variantId);
        if (!rows.contains(row)) throw LagerBuchAbort();
        // the stock before the booking: the rows a booking can go to
        QSqlQuery sq = stock.exec(QStringLiteral("SELECT SUM(Menge) AS M FROM bauteilkiste WHERE BauteilVariante_ID=") +
                                  QString::number(line.variantId) + QStringLiteral(" AND Geloescht IS NULL"));
        const double before = sq.next() && !sq.value(0).isNull() ? sq.value(0).toDouble() : 0.0;
        sq.finish();
        mark(QStringLiteral("12"));
        // From packs to pieces: 3 packs of 10 at 2.50 book 30 pieces at 0.25.
        const double amount = line.liefMengeVPE * pack;
        const double perPiece = price / pack;
        StockMovement refs;
        refs.BestellenID = int(line.id);
        refs.ProjektID = int(line.projektId);
        refs.Fracht = line.fracht;
        refs.EPreis = perPiece > 0.0 ? perPiece : 0.0;
        if (stock.mengeGrund() > 0) refs.Grund = line.auftrag;
        stock.book(row, amount, refs);
        mark(QStringLiteral("13"));
        // A delivery without a price must not pull down the variant's average.
        if (perPiece > 0.0) {
            mark(QStringLiteral("14"));
            stock.exec(QStringLiteral("UPDATE bauteilvariante SET EPreis= :EP WHERE ID=") + QString::number(line.variantId),
                       {{QStringLiteral("EP"), LagerBuchVariantPrice(before, oldPrice, amount, perPiece)}});
            r.kisteId = row;
            mark(QStringLiteral("16"));
        }
        r.stocked = true;
        r.rowId = row;
        r.amount = amount;
        r.pricePerPiece = perPiece;
        mark(QStringLiteral("18"));
    }
    mark(QStringLiteral("19"));
    r.lagerSum = line.lagerSum + line.liefMengeVPE;
    if (r.lagerSum * pack >= line.menge) r.status = 3;
    // Runs before the commit, so an exception while posting the line leaves without committing the
    // stock booking.
    if (postLine) postLine(r);
    mark(QStringLiteral("21"));
    t.commit();
    return r;
}

}  // namespace vorak
