/*
 * Holds the rules for supplier offers: default values, corrections before a record is stored, and
 * removal. The unit-price rule is a pure function that qBAdrBeforePostCorrections applies to the
 * record map. Deleting runs a list of prepared statements and the final DELETE through
 * StockService inside one StockTransaction. Asking the user is a separate step that
 * DeleteSupplierOffer does not perform, so the caller has to do it first.
 */
#include "parts/supplierprices.h"

#include "foundation/dialogs.h"
#include "parts/stock.h"
#include "parts/stocktexts.h"

namespace vorak {

UnitPriceRule qBAdrEPreisMChange(const QVariant& ePreisM, const QVariant& mengeEP, bool editing) {
    UnitPriceRule r;
    if (ePreisM.isNull() || mengeEP.isNull() || !ePreisM.isValid() || !mengeEP.isValid()) return r;
    const double price = ePreisM.toDouble();
    const double qty = mengeEP.toDouble();
    // The negated comparisons also reject NaN, which a plain test for <= 0 would let through.
    if (!(qty > 0) || !(price > 0)) return r;
    r.applies = true;
    // A price of 10 for a quantity of 4 gives 2.5. Outside editing the rule still reports that it
    // applies, but leaves the value unset so that nothing is written.
    if (editing) r.ePreis = price / qty;
    return r;
}

std::optional<QVariantMap> qBAdrNewRecordValues(int partId, int variantId) {
    if (variantId < 1) return std::nullopt;
    return QVariantMap{{QStringLiteral("Bauteil_ID"), partId},       {QStringLiteral("BauteilVariante_ID"), variantId},
                       {QStringLiteral("Adr_ID"), 0},                {QStringLiteral("VPEMenge"), 1.0},
                       {QStringLiteral("EPMenge"), 1},               {QStringLiteral("DivMenge"), 1.0}};
}

void qBAdrBeforePostCorrections(QVariantMap& rec, int partId, bool editing) {
    if (rec.value(QStringLiteral("Bauteil_ID")).toInt() < 1) rec[QStringLiteral("Bauteil_ID")] = partId;
    const QVariant tier = rec.value(QStringLiteral("EPMenge"));
    // A NULL or missing price tier is left as it is; only a set value below 1 is raised, so 0.5
    // becomes 1. The packing unit is treated likewise, but keeps fractions above 0.
    if (!tier.isNull() && tier.isValid() && tier.toDouble() < 1) rec[QStringLiteral("EPMenge")] = 1;
    const QVariant vpe = rec.value(QStringLiteral("VPEMenge"));
    if (!vpe.isNull() && vpe.isValid() && !(vpe.toDouble() > 0)) rec[QStringLiteral("VPEMenge")] = 1.0;
    const UnitPriceRule rule =
        qBAdrEPreisMChange(rec.value(QStringLiteral("EPreisM")), rec.value(QStringLiteral("MengeEP")), editing);
    if (rule.ePreis) rec[QStringLiteral("EPreis")] = *rule.ePreis;
}

// The order of the three loops matters. The supplier choice is cleared while the order lines still
// point to the offer; once the second loop has set that reference to NULL, the first condition
// would find nothing. Each loop runs for both supplier slots, with %1 as the slot number and %2 as
// the offer ID.
QStringList qBAdrDeleteStatements(qint64 offerId) {
    const QString r = QString::number(offerId);
    const QString open = QStringLiteral("  AND COALESCE(Status,0) = 0 AND (Archiv=0 OR Archiv IS NULL)");
    QStringList s;
    for (int n = 1; n <= 2; ++n) {
        s << QStringLiteral("UPDATE bestellen SET UseLief12 = 0\n WHERE Lief%1_BauteilAdr_ID = %2\n  AND UseLief12 = %1 "
                            "AND COALESCE(Status,0) = 0 AND (Archiv=0 OR Archiv IS NULL)")
                 .arg(n)
                 .arg(r);
    }
    for (int n = 1; n <= 2; ++n) {
        // Open order lines lose all data of this supplier slot, and the pack amount goes back to
        // the plain quantity.
        s << QStringLiteral("UPDATE bestellen SET Lief%1_BauteilAdr_ID = NULL,\n Lief%1_Adr_ID = NULL, Lief%1_MengeVPE = "
                            "Menge, Lief%1_EPreis = NULL,\n Lief%1_GPreis = 0, Lief%1_BestellNr = NULL\n WHERE "
                            "Lief%1_BauteilAdr_ID = %2\n")
                     .arg(n)
                     .arg(r) +
                 open;
    }
    for (int n = 1; n <= 2; ++n) {
        // Order lines with a status above 0 or in the archive lose just the reference; the price,
        // order number and amounts copied into them stay as a record.
        s << QStringLiteral("UPDATE bestellen SET Lief%1_BauteilAdr_ID = NULL\n WHERE Lief%1_BauteilAdr_ID = %2\n  AND "
                            "(Status > 0 OR Archiv = 1)")
                 .arg(n)
                 .arg(r);
    }
    return s;
}

void DeleteSupplierOffer(StockService& service, qint64 offerId, const std::function<void()>& deletePictures) {
    StockTransaction t(service);
    if (deletePictures) deletePictures();
    for (const QString& sql : qBAdrDeleteStatements(offerId)) service.exec(sql);
    // The offer goes last, after the order lines have been detached from it. An exception in any
    // earlier step leaves the function before commit.
    service.exec(QStringLiteral("DELETE FROM bauteiladr WHERE ID=") + QString::number(offerId));
    t.commit();
}

bool AskDeleteRecord() { return Dialogs::instance().yesNo(QStringLiteral("Löschen"), StockUiText(9)); }

QString qBAdrBauteilVariante_IDGetText(const QList<QPair<QString, int>>& slLagerCase, const QVariant& variantId) {
    const int id = variantId.toInt();
    if (variantId.isNull() || id <= 0) return QString();
    for (const auto& item : slLagerCase)
        if (item.second == id) return item.first;
    return QString();
}

}  // namespace vorak
