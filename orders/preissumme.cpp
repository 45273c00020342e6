/*
 * Works out a price row's total and stores it, but only while the quantity's record is in edit or
 * insert state.
 */
#include "orders/preissumme.h"

#include <optional>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "orders/preisstaffel.h"

namespace vorak {

namespace {

bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

}  // namespace

void CalcPreisSumme(TField* unitPrice, TField* quantity, TField* discount, TField* total) {
    TraceScope trace(QStringLiteral("CalcPreisSumme"));
    if (!quantity || !total || !unitPrice || !editing(quantity->DataSet())) return;
    const std::optional<double> t =
        CalcPreisSummeValue(unitPrice->AsVariant(), quantity->AsVariant(), discount ? discount->AsVariant() : QVariant());
    const bool ro = total->ReadOnly();
    // The flag is lifted for this write alone, so a total locked against typing can still be
    // calculated; an equal value or an already empty field isn't written again.
    total->SetReadOnly(false);
    if (!t) {
        if (!total->IsNull()) total->Clear();
    } else if (total->IsNull() || total->AsFloat() != *t) {
        total->SetAsFloat(*t);
    }
    total->SetReadOnly(ro);
}

}  // namespace vorak
