/*
 * Matches production lines with stock rows in two phases. Planning reads the candidate rows of a
 * line, settles on a single row or the preferred box where that covers the need, and otherwise
 * asks the picker; it lowers the lines' Menge and collects plan rows without writing. One
 * StockLedger serves the whole planning run, so a row's free stock shrinks as lines claim it. The
 * apply turns the plan into price updates and stock bookings inside a transaction. Reporting comes
 * last, since it needs the rows found below 0 and the rests that planning left in the lines.
 */
#include "projects/data/prodstock.h"

#include <QSqlQuery>
#include <cmath>
#include <memory>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "parts/bewegung.h"
#include "parts/stock.h"
#include "ui/auswahl.h"

namespace vorak {

namespace {

constexpr TColor kWarnColor = 0xA0FFFF;

QString Num(double v) { return QString::number(v, 'g', 12); }

bool Zero(double v) { return StockIsZero(v, v); }

// The planning of one line: its box query, the rows it shows and the plan it adds to.
class LinePlanner {
public:
    LinePlanner(TZConnection& conn, TPPosMenge& line, int index, StockLedger& ledger, ProdPlan& plan, bool force)
        : conn_(conn), line_(line), index_(index), ledger_(ledger), plan_(plan), force_(force) {
        // The direction is fixed here because booking brings Menge to 0, after which its sign no
        // longer tells a take-out from a put-in.
        takeOut_ = line.Menge > 0;
        q_.sql = StockCandidates::BoxSql(takeOut_, takeOut_ && !force);
        Reopen();
    }

    // Replaces rows_, so row pointers taken from Rows() or WithFreeStock() before the call must
    // not be used afterwards. Planned quantities are not in the database; they stay deducted
    // through the ledger, which is not reset here.
    void Reopen() { rows_ = StockCandidates::Read(conn_, q_.sql, line_.VID); }
    bool AddRelated() {
        // substitutes only for lines that allow them
        if (!line_.Verwandt || !VerwandtSqlClause(q_)) return false;
        Reopen();
        return true;
    }
    bool RelatedAdded() const { return q_.Tag == 1; }
    const StockCandidates& Rows() const { return rows_; }
    double Free(const StockCandidateRow& r) const { return ledger_.freeOf(r); }
    double FreeSum() const { return ledger_.freeSum(rows_); }
    bool Covers(const StockCandidateRow& r) const { return StockAtLeast(Free(r), line_.Menge); }
    // Rows the picker offers: for a take-out without force the rows with free stock.
    QList<qint64> Offered() const {
        QList<qint64> ids;
        for (const StockCandidateRow& r : rows_.Rows())
            if (!takeOut_ || force_ || Free(r) > StockTolerance(r.menge)) ids << r.id;
        return ids;
    }
    QList<const StockCandidateRow*> WithFreeStock() const {
        QList<const StockCandidateRow*> out;
        for (const StockCandidateRow& r : rows_.Rows())
            if (Free(r) > StockTolerance(r.menge)) out << &r;
        return out;
    }

    // Plans the line's rest against a row: force off takes at most the row's free stock,
    // force on the whole rest (the row may go below 0).
    void Book(const StockCandidateRow& r, bool force) {
        double q = line_.Menge;
        if (!takeOut_) {
            // A put-in does not depend on free stock, so the whole negative quantity goes to the
            // row at once, without a ledger entry or a force mark.
            line_.Menge = 0;
            force = false;
        } else if (force) {
            line_.Menge -= q;
            line_.MengeLager -= q;
        } else {
            // A row already below 0 counts as empty; a negative q would turn the take-out into a
            // put-in. With a need of 10 and 4 free, 4 is planned and 6 stays in Menge.
            const double free = std::max(0.0, Free(r));
            if (StockAtLeast(free, q)) {
                line_.Menge = 0;
            } else {
                q = free;
                line_.Menge -= q;
            }
        }
        if (Zero(line_.Menge)) line_.Menge = 0;
        if (q == 0.0) return;
        if (takeOut_) ledger_.add(r.id, q);
        plan_.rows << ProdPlanRow{index_, r.id, r.bauteilId, r.varianteId, line_.Projekt_ID, line_.ProjektPos_ID, q, force};
    }
    // A put-in line without any row: the apply creates one.
    void BookNewRow() {
        plan_.rows << ProdPlanRow{index_, 0, line_.BID, line_.VID, line_.Projekt_ID, line_.ProjektPos_ID, line_.Menge, false};
        line_.Menge = 0;
    }
    bool TakeOut() const { return takeOut_; }

private:
    TZConnection& conn_;
    TPPosMenge& line_;
    int index_;
    StockLedger& ledger_;
    ProdPlan& plan_;
    bool force_;
    bool takeOut_ = false;
    ProdBoxQuery q_;
    StockCandidates rows_;
};

bool VariantExists(TZConnection& conn, int variantId) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT * FROM bauteilvariante WHERE ID=") + QString::number(variantId));
    q->Open();
    return q->RecordCount() == 1;
}

// Asks only when the clear cases fail: a lone covering row, then the preferred box, then a new row
// for a put-in without candidates, and last the picker. What a take-out cannot place stays in
// line.Menge for the report.
void PlanLine(TZConnection& conn, QList<TPPosMenge>& lines, int index, StockLedger& ledger, ProdPlan& plan,
              const ProdContext& ctx, bool force) {
    TPPosMenge& line = lines[index];
    if (Zero(line.Menge)) return;
    LinePlanner p(conn, line, index, ledger, plan, force);
    if (p.Rows().Empty()) p.AddRelated();
    // Only put-in lines carry a price to the variant, and only if its record exists; an EPreis of
    // 0 leaves the stored price alone.
    if (line.EPreis > 0 && line.Menge < 0 && VariantExists(conn, line.VID)) plan.prices << std::pair{line.VID, line.EPreis};

    // unambiguous: one row or the record's box covering the line
    if (p.Rows().Count() == 1 && p.Covers(p.Rows().Rows().first())) {
        // The row covers the need, yet force still matters: it marks the plan row, so that the
        // apply accepts a result below 0 if the stock has fallen since.
        p.Book(p.Rows().Rows().first(), force);
        return;
    }
    if (ctx.preferredBox > 0)
        if (const StockCandidateRow* r = p.Rows().FindBox(ctx.preferredBox); r && p.Covers(*r)) {
            p.Book(*r, force);
            return;
        }
    if (!p.TakeOut() && p.Rows().Empty()) {
        p.BookNewRow();
        return;
    }
    double sum = p.FreeSum();
    if (!StockAtLeast(sum, line.Menge) && !p.RelatedAdded() && p.AddRelated()) sum = p.FreeSum();
    if (sum <= StockTolerance(line.Menge) && p.TakeOut() && !force) return;

    TAuswahlParams params;
    params.Mode = 9;
    params.BauteilID = line.BID;
    params.VarianteID = line.VID;
    params.BKisteID = 0;
    const bool onlyStock = p.TakeOut() && !force;
    params.IsMenge = onlyStock;
    params.UseAllTyp = !onlyStock;
    params.caption = p.TakeOut() ? (ctx.takeOutCaption ? ctx.takeOutCaption(line) : QString()) : ctx.putInCaption;

    std::optional<StockCandidateRow> remembered;
    int counter = p.Rows().Count();
    // The counter bounds the picker rounds, so repeated cancels or unusable picks end the loop.
    // With 2 rows and a line without substitutes, two cancels end it and leave Menge as it was.
    while (!Zero(line.Menge) && counter >= 1) {
        params.UseVerwandt = p.RelatedAdded();
        params.ShowCancel = !p.RelatedAdded();
        params.Menge = std::fabs(line.Menge);
        params.OfferedRows = p.Offered();
        if (params.OfferedRows.isEmpty()) break;
        const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(params);
        if (ctx.processEvents) ctx.processEvents();
        if (!r) {
            // The first cancel widens the choice to the substitutes, if the line allows them, and
            // restarts the counter from the new list: 3 rows found leave 2 more rounds.
            if (!p.RelatedAdded() && p.AddRelated()) counter = p.Rows().Count();
            --counter;
            continue;
        }
        const StockCandidateRow* chosen = p.Rows().Find(r->BKisteID);
        if (!chosen || !params.OfferedRows.contains(chosen->id)) {
            --counter;
            continue;
        }
        // Kept as a copy, since the Reopen below replaces the rows that chosen points into.
        remembered = *chosen;
        // Force applies at once only to a sole row; with several, each pick first uses up free
        // stock so that the next row can be asked for.
        p.Book(*chosen, force && p.Rows().Count() == 1);
        if (line.Menge <= 0) {
            --counter;
            continue;
        }
        p.Reopen();
        if (p.FreeSum() <= StockTolerance(line.Menge) || (ctx.terminating && ctx.terminating())) break;
        const QList<const StockCandidateRow*> left = p.WithFreeStock();
        if (left.size() == 1 && p.Covers(*left.first())) {
            p.Book(*left.first(), false);
            remembered.reset();
            break;
        }
        --counter;
    }
    // Force puts what is left on the last picked row. For a need of 10 with 4 and 3 free, picking
    // both plans 4 and 3, then the remaining 3 go on the second row as well, which ends at -3.
    if (force && remembered && line.Menge > 0 && !Zero(line.Menge)) p.Book(*remembered, true);
}

}  // namespace

bool VerwandtSqlClause(ProdBoxQuery& q) {
    if (q.Tag == 1) return false;
    q.Tag = 1;
    StockCandidates::AddRelatedBlock(q.sql);
    return true;
}

int ProjMengePruefe(TZConnection& conn, QList<TPPosMenge>& lines) {
    TraceScope t(QStringLiteral("ProjMengePruefe"));
    int result = 0;
    for (TPPosMenge& line : lines) {
        if (!(line.Menge > 0)) continue;
        line.MengeLager = StockCandidates::Read(conn, StockCandidates::CheckSql(line.Verwandt), line.VID).Sum();
        if (!StockAtLeast(line.MengeLager, line.Menge)) result = line.VID;
    }
    return result;
}

ProdPlan planProduction(TZConnection& conn, QList<TPPosMenge>& lines, const ProdContext& ctx, bool force) {
    TraceScope t(QStringLiteral("ProjMengeBuche"));
    ProdPlan plan;
    StockLedger ledger;
    // Later lines claim shared stock first: with 5 in one row and two lines needing 4 each, the
    // last line gets its 4 and the first finds 1 free.
    for (int i = int(lines.size()) - 1; i >= 0; --i) {
        if (ctx.advance) ctx.advance();
        PlanLine(conn, lines, i, ledger, plan, ctx, force);
    }
    return plan;
}

QList<std::pair<int, int>> applyProduction(StockService& stock, const ProdPlan& plan) {
    QList<std::pair<int, int>> negative;
    StockTransaction t(stock);
    for (const auto& [variant, price] : plan.prices)
        stock.exec(QStringLiteral("UPDATE bauteilvariante SET EPreis = :EPreis, AendDatum = :AendDatum WHERE ID=") +
                       QString::number(variant),
                   {{QStringLiteral("EPreis"), price}, {QStringLiteral("AendDatum"), Clock::instance().now()}});
    StockButtons buttons(stock);
    for (const ProdPlanRow& r : plan.rows) {
        qint64 id = r.rowId;
        if (id == 0) id = buttons.AddEmptyBKiste(r.varianteId);
        if (id == 0)
            throw StockError(QStringLiteral("Kein Lagereintrag für BauteilVariante.ID:") + QString::number(r.varianteId));
        StockMovement refs;
        refs.BauteilID = r.bauteilId;
        refs.BauteilVarianteID = r.varianteId;
        refs.ProjektID = r.projektId;
        refs.ProjektPosID = r.projektPosId;
        StockBookOptions options;
        // Stock may have changed between plan and apply, so an unforced take-out demands that the
        // row still holds its quantity. A put-in needs neither option.
        if (r.q > 0) {
            if (r.force) options.allowNegative = true;
            else options.requireAtLeast = r.q;
        }
        // The sign flips here: a planned take-out of 5 is booked as -5, a put-in of -3 as +3.
        const StockBooking b = stock.book(id, -r.q, refs, options);
        if (b.newMenge < -StockTolerance(r.q)) {
            const std::pair<int, int> key{r.bauteilId, r.varianteId};
            if (!negative.contains(key)) negative << key;
        }
    }
    t.commit();
    return negative;
}

ProdOutcome reportProduction(const QList<std::pair<int, int>>& negative, const QList<TPPosMenge>& lines) {
    ProdOutcome out;
    out.negative = negative;
    for (const auto& [part, variant] : negative)
        WriteLog(QStringLiteral("W: Lager negativ: Bauteil.ID:") + QString::number(part) +
                     QStringLiteral(" BauteilVariante.ID:") + QString::number(variant),
                 0, kWarnColor);
    for (const TPPosMenge& line : lines)
        if (line.Menge > 0 && !Zero(line.Menge)) {
            WriteLog(QStringLiteral("W: Nicht gebucht: BauteilVariante.ID:") + QString::number(line.VID) +
                         QStringLiteral(" Rest:") + Num(line.Menge),
                     0, kWarnColor);
            out.unbooked << line;
        }
    return out;
}

ProdOutcome ProjMengeBuche(StockService& stock, QList<TPPosMenge>& lines, const ProdContext& ctx, bool force) {
    // Planning lowers the Menge of the lines, so a copy is kept and put back on an error; a
    // repeated call then starts from the full quantities.
    const QList<TPPosMenge> before = lines;
    try {
        TZConnection* conn = stock.connection();
        if (!conn) throw StockError("ProjMengeBuche needs the program's connection");
        const ProdPlan plan = planProduction(*conn, lines, ctx, force);
        QList<std::pair<int, int>> negative;
        {
            StockTransaction t(stock);
            negative = applyProduction(stock, plan);
            t.commit();
        }
        return reportProduction(negative, lines);
    } catch (...) {
        lines = before;
        throw;
    }
}

}  // namespace vorak
