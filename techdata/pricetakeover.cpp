/*
 * Turns the rows checked in a web price result into a write plan for one order number, without
 * touching the database. Each checked row that belongs to the number becomes one write, paired
 * with an existing row by quantity. Existing rows whose quantity no write claimed become the
 * candidates for deletion.
 */
#include "techdata/pricetakeover.h"

#include "foundation/sqlliterals.h"

namespace vorak {

namespace {

// The whole trimmed text must be an integer: "25" gives 25, while "25 pcs" and "" give def.
qint64 IntOr(const QString& text, qint64 def) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : def;
}

}  // namespace

bool PriceRowBelongs(const TWebPriceRow& row, bool numberColumnHidden, const QString& bestellNr) {
    if (numberColumnHidden || row.subItems.size() < 2) return true;
    return row.subItems[1].trimmed() == bestellNr.trimmed();
}

TPriceNumberPlan PlanPriceTakeOver(const TWebShopResult& r, int index, const std::vector<TExistingPrice>& existing) {
    TPriceNumberPlan plan;
    plan.bestellNr = r.OrderNr.value(index);
    std::vector<TExistingPrice> left = existing;
    bool anyChecked = false;
    for (const TWebPriceRow& row : r.Prices) {
        if (!row.checked || !PriceRowBelongs(row, !r.ShowPackageColumns, plan.bestellNr)) continue;
        anyChecked = true;
        TPriceRowWrite w;
        w.epMenge = IntOr(row.caption, 0);
        w.ePreisM = StrToFloatDefAny(row.subItems.value(0), 0);
        // A row too short to have the column takes the result-wide quantity; a cell that is there
        // but unreadable counts as 1.
        w.vpeMenge = row.subItems.size() >= 5 ? int(IntOr(row.subItems[4], 1)) : r.MengeVPE;
        w.divMenge = row.subItems.size() >= 4 ? int(IntOr(row.subItems[3], 1)) : r.MengeDiv;
        for (const TExistingPrice& e : existing)
            if (e.epMenge == w.epMenge) {
                w.id = e.id;
                break;
            }
        std::erase_if(left, [&w](const TExistingPrice& e) { return e.epMenge == w.epMenge; });
        plan.writes.push_back(w);
    }
    // With existing quantities 1, 10 and 100 and the tiers 1 and 10 checked, only the row for 100
    // is deleted.
    if (index == 0 || anyChecked)
        for (const TExistingPrice& e : left) plan.deletes.push_back(e.id);
    return plan;
}

}  // namespace vorak
