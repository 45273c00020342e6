/*
 * Plans how a position's need is taken from stock and then books that plan. PlanPositionBooking
 * runs its checks in order and returns at the first that fails, with the reason in stop. It then
 * looks for one row that covers the whole need, and otherwise asks the picker until nothing is
 * left. It only collects picks; ApplyPositionBooking turns each into a withdrawal through the
 * stock service.
 */
#include "projects/data/posbooking.h"

#include <algorithm>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "parts/stock.h"
#include "ui/auswahl.h"

namespace vorak {

int PosBookingPlan::status() const { return StockIsZero(rest, need) ? 3 : 4; }

QString PosBookingGuardCaption() { return QStringLiteral("Lagerbuchung"); }

QString PosBookingGuardText() {
    return QStringLiteral("Die Position ist bereits gebucht (Status „fertig“). Trotzdem erneut vom Lager abbuchen?");
}

// 2.5 per unit with 4 units open gives 10; with 0 units open it gives 2.5.
double PosBookingNeed(double menge, int mengeOffen) { return menge * double(std::max(1, mengeOffen)); }

PosBookingPlan PlanPositionBooking(TZConnection& conn, const PosBookingInput& in) {
    PosBookingPlan plan;
    if (in.variantId < 1) return plan;
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(QStringLiteral("SELECT ID, Art FROM bauteilvariante WHERE ID=") + QString::number(in.variantId));
        q->Open();
        if (q->IsEmpty()) return plan;
        TField* art = q->FieldByName(QStringLiteral("Art"));
        // Checked before the rebooking question, so nobody is asked about labour time. A NULL Art
        // counts as a stocked part.
        if (!art->IsNull() && art->AsInteger() == 1) {
            plan.stop = PosBookingStop::LabourTime;
            return plan;
        }
    }
    if (in.status == 3 && !Dialogs::instance().yesNo(PosBookingGuardCaption(), PosBookingGuardText())) {
        plan.stop = PosBookingStop::Declined;
        return plan;
    }
    const StockCandidates rows = StockCandidates::ForPosition(conn, in.variantId, in.verwandt);
    if (rows.Empty()) {
        plan.stop = PosBookingStop::NoCandidates;
        return plan;
    }
    plan.need = PosBookingNeed(in.menge, in.mengeOffen);
    plan.rest = plan.need;
    // Compared with the sum of all candidates first, so the picker does not open for a need they
    // cannot meet together.
    if (!StockAtLeast(rows.Sum(), plan.need)) {
        plan.stop = PosBookingStop::TooLittle;
        return plan;
    }
    plan.stop = PosBookingStop::Planned;
    auto whole = [&](const StockCandidateRow& r) {
        plan.picks << PosBookingPick{r, plan.need};
        plan.rest = 0;
    };
    // the row selected under the position, then the record's box, when one covers the need
    if (in.selectedRow >= 1)
        if (const StockCandidateRow* r = rows.Find(in.selectedRow); r && StockAtLeast(r->menge, plan.need)) {
            whole(*r);
            return plan;
        }
    // Kept even when the box holds too little for the whole need: it then becomes the preselected
    // row in the picker.
    const StockCandidateRow* boxRow = in.preferredBox > 0 ? rows.FindBox(in.preferredBox) : nullptr;
    if (boxRow && StockAtLeast(boxRow->menge, plan.need)) {
        whole(*boxRow);
        return plan;
    }

    // The candidate rows keep the quantities they were loaded with, so the ledger records what
    // earlier picks have already taken from each.
    StockLedger ledger;
    TAuswahlParams p;
    p.Mode = 9;
    p.BauteilID = in.bauteilId;
    p.VarianteID = in.variantId;
    p.UseVerwandt = in.verwandt;
    p.IsMenge = true;
    p.UseAllTyp = false;
    p.ShowCancel = true;
    p.BKisteID = int(boxRow ? boxRow->id : in.preselectId);
    plan.usedPicker = true;
    // With a need of 10 and rows of 6 and 5, the first pick takes 6 and leaves 4, and the second
    // takes min(5, 4) = 4.
    while (!StockIsZero(plan.rest, plan.need)) {
        p.Menge = plan.rest;
        p.OfferedRows.clear();
        // Rows used up by earlier picks are no longer offered.
        for (const StockCandidateRow& r : rows.Rows())
            if (ledger.freeOf(r) > StockTolerance(plan.need)) p.OfferedRows << r.id;
        const std::optional<TAuswahlParams> r = p.OfferedRows.isEmpty() ? std::nullopt : AuswahlPicker::instance().pick(p);
        const StockCandidateRow* chosen = r ? rows.Find(r->BKisteID) : nullptr;
        // Cancelling, or choosing a row that was not offered, drops the earlier picks too: a plan
        // covers the whole need or nothing.
        if (!chosen || !p.OfferedRows.contains(chosen->id)) {
            plan.stop = PosBookingStop::Cancelled;
            plan.picks.clear();
            plan.rest = plan.need;
            return plan;
        }
        const double q = std::min(ledger.freeOf(*chosen), plan.rest);
        ledger.add(chosen->id, q);
        plan.rest -= q;
        // Subtracting doubles can leave a tiny remainder; it is set to exactly 0.
        if (StockIsZero(plan.rest, plan.need)) plan.rest = 0;
        // one withdrawal per row: a second pick of the same row adds to it
        auto same = std::find_if(plan.picks.begin(), plan.picks.end(),
                                 [&](const PosBookingPick& k) { return k.row.id == chosen->id; });
        if (same != plan.picks.end()) same->q += q;
        else plan.picks << PosBookingPick{*chosen, q};
    }
    return plan;
}

void ApplyPositionBooking(StockService& stock, const PosBookingInput& in, const PosBookingPlan& plan) {
    StockTransaction t(stock);
    // A plan that stopped early has no picks, so nothing is booked for it.
    for (const PosBookingPick& k : plan.picks) {
        StockMovement refs;
        refs.BauteilID = k.row.bauteilId;
        refs.BauteilVarianteID = k.row.varianteId;
        refs.ProjektID = in.projektId;
        refs.ProjektPosID = in.positionId;
        StockBookOptions options;
        // Stock may have changed between plan and booking, so the planned quantity is demanded
        // again here.
        options.requireAtLeast = k.q;
        stock.book(k.row.id, -k.q, refs, options);
    }
    t.commit();
}

}  // namespace vorak
