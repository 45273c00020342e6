#pragma once
// Booking a production run without widgets: the positions of the production set (the
// version shown and the stored assembly-variant choice, whatever the list's view filters
// show), the booking lines they make, the finished units' line, and the apply that writes
// the stock changes, the service-history row and the record's counters in one transaction.
//
//   PositionListInput in = ProductionSetInput(listInput, storedChoice);
//   auto lines = CollectProductionLines(kind, baseId, units, ReadProductionSet(conn, in), false);
//   ... the stock plan (questions, picks) ...
//   ApplyProductionRun(stock, run, [&] { /* the planned stock changes */ });
#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>


#include "parts/stock.h"
#include "projects/data/RecordKind.h"
#include "projects/data/positionlist.h"
#include "projects/data/uPPos.h"

namespace vorak {

class TZConnection;

// One position as the production run reads it.
struct ProductionPosition {
    qint64 id = 0;
    int bauteilId = 0;
    int varianteId = 0;
    int art = 0;     // the position's own Art
    int status = 0;  // NULL reads 0
    double menge = 0;
    bool verwandt = false;
};

// The list's input turned into the production set's: the version shown and the stored
// choice (whole names) stay, the view filters (related variants, status, SMD, side) go.
PositionListInput ProductionSetInput(PositionListInput listInput, const QString& storedChoice);
// The positions of that set in the list's order (by Bezeichnung).
QList<ProductionPosition> ReadProductionSet(TZConnection& conn, const PositionListInput& in);

// A position that is booked: a variant, its own Art not 1; the project form leaves the
// statuses 5 and 6 out, the device form takes any status.
bool ProductionPositionCounts(RecordKind kind, const ProductionPosition& p);
// Positions that count and are already "fertig" (status 3).
int FinishedPositionCount(RecordKind kind, const QList<ProductionPosition>& positions);
// One line per (variant, Verwandt) in the order met; quantity = Menge x units; a line
// summing several positions has ProjektPos_ID 0. skipFinished leaves status 3 out.
QList<TPPosMenge> CollectProductionLines(RecordKind kind, qint64 baseId, int units,
                                               const QList<ProductionPosition>& positions, bool skipFinished);

// The question when the set holds positions already booked one by one.
QString FinishedPositionsQuestion(int count);

// The number of units typed for a partial run: an integer, 0 when it cannot be read.
int ParseProductionUnits(const QString& text);
// Units a run may book: 1 up to the open units.
bool ProductionUnitsValid(int units, int open);
// The booking of a record without open units: nothing to book, and nothing was typed wrong.
QString NoOpenUnitsText();

// The record a run books.
struct ProductionRecord {
    RecordKind kind = RecordKind::Project;
    qint64 rowId = 0;   // the current row (base or version row): its counters change
    qint64 baseId = 0;  // Projekt_ID of the lines and of the history row
    QString name;       // Bezeichnung
    int bauteilId = 0;
    int varianteId = 0;
    int mengeOffen = 0;
};

// The finished units' line: -units of the record's own variant at the positions' total as
// unit price; none when the record has no variant.
std::optional<TPPosMenge> FinishedUnitsLine(const ProductionRecord& r, int units, double total);

// One row of the service history.
struct HistoryRow {
    qint64 projektId = 0;
    QString projekt;
    QString bezeichnung;
    QString beschreibung;
    QDate datum, fDatum;
    int status = 0, fStatus = 0;
};
// Appends the row (joins the open transaction); returns its ID.
qint64 WriteHistoryRow(StockService& s, const HistoryRow& row);

struct ProductionRun {
    ProductionRecord record;
    int units = 0;
    HistoryRow history;
};
// One transaction: applyStock (the planned stock changes), the history row, then the
// record's counters (MengeFertig + units, MengeOffen - units, AendDatum) as one relative
// update. An error rolls everything back and propagates.
void ApplyProductionRun(StockService& s, const ProductionRun& run, const std::function<void()>& applyStock);

// After a run: "Nicht gebucht:" and one line per line with a rest, "<part> <variant>: <rest>";
// empty when every line was booked.
QString ProductionShortfallText(StockService& s, const QList<TPPosMenge>& lines);

}  // namespace vorak
