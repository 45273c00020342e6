#pragma once
// Supplier offers of a variant (table bauteiladr): the unit-price rule, the defaults and
// corrections before posting, and deleting an offer together with the order lines that
// use it. No widgets: the page's handlers call these.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace vorak {

class StockService;

// The unit-price rule: applies when EPreisM and MengeEP are both set and above 0.
struct UnitPriceRule {
    bool applies = false;          // EPreis read-only, price edit shown with clBtnFace
    std::optional<double> ePreis;  // the value to store (only while editing or inserting)
};
UnitPriceRule qBAdrEPreisMChange(const QVariant& ePreisM, const QVariant& mengeEP, bool editing);

// Values of a new offer; nullopt when there is no current variant (silent abort).
std::optional<QVariantMap> qBAdrNewRecordValues(int partId, int variantId);

// Corrections before posting, in order: part, price tier, packing unit, unit price.
void qBAdrBeforePostCorrections(QVariantMap& record, int partId, bool editing);

// The six UPDATE statements that detach the order lines from offer R. An order line
// whose Status is NULL counts as open.
QStringList qBAdrDeleteStatements(qint64 offerId);

// Deletes offer R in one transaction: pictures (callback), the six UPDATEs, the row.
// The question comes first (AskDeleteRecord); throws StockError on a database error,
// with everything rolled back.
void DeleteSupplierOffer(StockService& service, qint64 offerId, const std::function<void()>& deletePictures = {});

// The generic delete question ("Löschen", UI text 9); true = Yes.
bool AskDeleteRecord();

// Variant text of an offer from the part's variant list (text, variant ID); empty for an
// ID of 0 or less or one not in the list.
QString qBAdrBauteilVariante_IDGetText(const QList<QPair<QString, int>>& slLagerCase, const QVariant& variantId);

}  // namespace vorak
