#pragma once
// Checking and booking a list of production lines (TPPosMenge) against the stock rows:
// a positive Menge is taken out, a negative one put in. The booking is planned first
// (every question and pick asked, nothing written) and then applied in one transaction,
// so a failure or a cancelled run leaves the stock as it was.
//
//   ProdContext ctx{...};
//   int short = ProjMengePruefe(conn, lines);                 // 0: every line covered
//   ProdOutcome out = ProjMengeBuche(stock, lines, ctx, false);  // plan + apply + report
//
// A caller that books more in the same transaction (the finished units, a history row)
// runs the steps apart:
//   ProdPlan plan = planProduction(conn, lines, ctx, force);
//   { StockTransaction t(stock); applyProduction(stock, plan); ...; t.commit(); }
//   ProdOutcome out = reportProduction(plan, lines);
#include <QList>
#include <QString>
#include <functional>

#include "projects/data/RecordKind.h"
#include "projects/data/stockcandidates.h"
#include "projects/data/uPPos.h"

namespace vorak {

class StockService;
class TZConnection;

// What the routines need of the page: the record's box preference and the captions of
// the storage-place picker.
struct ProdContext {
    RecordKind kind = RecordKind::Project;
    // The record's box when its base ID is in ProjKisteList and its Kiste_ID is 1 or more;
    // 0: no preference.
    qint64 preferredBox = 0;
    // Caption for a line that puts into stock: the record's name, ": ", part, " ", package.
    QString putInCaption;
    // Caption for a line that takes out (the position's name, part and package).
    std::function<QString(const TPPosMenge&)> takeOutCaption;
    // Advanced by one per line (the progress bar); may be empty.
    std::function<void()> advance;
    // Pending events processed after each picker; may be empty.
    std::function<void()> processEvents;
    // True when the application is terminating (ends the picks of a line).
    std::function<bool()> terminating;
};

// One planned change of a stock row; q > 0 takes out, q < 0 puts in.
struct ProdPlanRow {
    int line = 0;        // index into the caller's list
    qint64 rowId = 0;    // 0: a put-in line without row (created in the apply)
    int bauteilId = 0;
    int varianteId = 0;
    int projektId = 0;
    int projektPosId = 0;
    double q = 0;
    bool force = false;  // the row may go below 0
};

struct ProdPlan {
    QList<ProdPlanRow> rows;
    QList<std::pair<int, double>> prices;  // variant ID, EPreis of a put-in line
};

// After a run: the lines not booked fully (their rest in Menge) and the rows below 0.
struct ProdOutcome {
    QList<TPPosMenge> unbooked;
    QList<std::pair<int, int>> negative;  // part, variant of a row left below 0
};

// The stock found for every line with Menge > 0 into its MengeLager (related variants
// only for lines with Verwandt); the VID of the last short line, 0 when all are covered.
int ProjMengePruefe(TZConnection& conn, QList<TPPosMenge>& lines);

// Plans every line, last to first, through the picker seam where the rows are not
// unambiguous. Lowers each line's Menge by what is planned (force: MengeLager too).
// Writes nothing.
ProdPlan planProduction(TZConnection& conn, QList<TPPosMenge>& lines, const ProdContext& ctx, bool force);

// Writes the plan through the stock service, joining the caller's transaction (or in one
// of its own): the variant prices, then every row change; a put-in line without row gets
// one. A take-out row that no longer holds its planned quantity (unless forced) throws
// StockError. Returns the rows left below 0.
QList<std::pair<int, int>> applyProduction(StockService& stock, const ProdPlan& plan);

// After the commit: "W: Lager negativ: ..." per row below 0 and "W: Nicht gebucht: ..."
// per take-out line with a rest; the outcome for the caller.
ProdOutcome reportProduction(const QList<std::pair<int, int>>& negative, const QList<TPPosMenge>& lines);

// planProduction + applyProduction in one transaction + reportProduction. A database
// error rolls the run back and propagates.
ProdOutcome ProjMengeBuche(StockService& stock, QList<TPPosMenge>& lines, const ProdContext& ctx, bool force);

// The box statement of one line and whether the related variants were added (the
// query's Tag); VerwandtSqlClause adds them once.
struct ProdBoxQuery {
    QStringList sql;
    int Tag = 0;
};
// Adds the related block unless it is already added; true when it added it.
bool VerwandtSqlClause(ProdBoxQuery& q);

}  // namespace vorak
