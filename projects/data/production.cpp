/*
 * Turns a record's position list into booking lines and writes a finished production run. The
 * positions are read with the list's own SQL under a reduced filter, and those that count are
 * merged per variant into lines meant for the stock planner, which lowers their Menge.
 * ApplyProductionRun then joins the stock changes, the history row and the counters in one
 * transaction. ProductionShortfallText belongs after the run, because it reads the rests still in
 * the lines.
 */
#include "projects/data/production.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "parts/stock.h"

namespace vorak {

namespace {

// A missing column and NULL both read as 0, so callers cannot tell them from a stored 0.
int IntOf(TDataSet& q, const char* name) {
    TField* f = q.FindField(QLatin1String(name));
    return f && !f->IsNull() ? int(f->AsLargeInt()) : 0;
}

double DoubleOf(TDataSet& q, const char* name) {
    TField* f = q.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Rest of a line below this counts as booked (rounding residue of summed quantities).
bool HasRest(double rest, double need) { return rest > 1e-9 * std::max(1.0, std::abs(need)); }

QString NameOf(StockService& s, const char* table, int id) {
    if (id <= 0) return QString();
    QSqlQuery q = s.exec(QStringLiteral("SELECT Bezeichnung FROM ") + QLatin1String(table) + QStringLiteral(" WHERE ID=") +
                         QString::number(id));
    return q.next() ? q.value(0).toString() : QString();
}

}  // namespace

PositionListInput ProductionSetInput(PositionListInput in, const QString& storedChoice) {
    // A fresh filter drops the view restrictions by leaving them at their defaults; only the
    // version is carried over, and each stored name is added as a variant.
    PositionFilter f;
    f.versionShown = in.filter.versionShown;
    for (const QString& name : SplitStoredChoice(storedChoice)) f.variants.push_back({name, true});
    in.filter = f;
    in.filtered = true;
    in.related.clear();
    return in;
}

QList<ProductionPosition> ReadProductionSet(TZConnection& conn, const PositionListInput& in) {
    const SqlText sql = PositionListSQL(in);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql.text());
    for (const auto& [n, v] : sql.params) q->ParamByName(n)->SetValue(v);
    q->Open();
    QList<ProductionPosition> out;
    for (q->First(); !q->Eof(); q->Next()) {
        ProductionPosition p;
        p.id = IntOf(*q, "ID");
        p.bauteilId = IntOf(*q, "Bauteil_ID");
        p.varianteId = IntOf(*q, "BauteilVariante_ID");
        p.art = IntOf(*q, "Art");
        p.status = IntOf(*q, "Status");
        p.menge = DoubleOf(*q, "Menge");
        p.verwandt = IntOf(*q, "Verwandt") != 0;
        out << p;
    }
    return out;
}

// A device position with status 5 is booked, the same one in a project is not; a missing variant
// or an Art of 1 rules it out in both.
bool ProductionPositionCounts(RecordKind kind, const ProductionPosition& p) {
    if (p.varianteId < 1 || p.art == 1) return false;
    return kind == RecordKind::Device || (p.status != 5 && p.status != 6);
}

int FinishedPositionCount(RecordKind kind, const QList<ProductionPosition>& positions) {
    int n = 0;
    for (const ProductionPosition& p : positions)
        if (ProductionPositionCounts(kind, p) && p.status == 3) ++n;
    return n;
}

QList<TPPosMenge> CollectProductionLines(RecordKind kind, qint64 baseId, int units,
                                               const QList<ProductionPosition>& positions, bool skipFinished) {
    QList<TPPosMenge> lines;
    for (const ProductionPosition& p : positions) {
        if (!ProductionPositionCounts(kind, p) || (skipFinished && p.status == 3)) continue;
        const double quantity = p.menge * units;
        // Lines with the same variant but different Verwandt stay apart, because substitutes are
        // permitted per line. With 10 units, positions of 2 and 3 that agree in both become 20,
        // then 50 in a single line.
        auto same = std::find_if(lines.begin(), lines.end(),
                                 [&p](const TPPosMenge& l) { return l.VID == p.varianteId && l.Verwandt == p.verwandt; });
        if (same != lines.end())
            same->AddMenge(quantity);
        else
            lines.emplace_back(int(baseId), int(p.id), p.bauteilId, p.varianteId, quantity, p.verwandt, 0.0);
    }
    return lines;
}

QString FinishedPositionsQuestion(int count) {
    return QString::number(count) +
           QStringLiteral(" Positionen haben bereits den Status „fertig“. Ja: diese auslassen, Nein: mitbuchen, "
                          "Abbrechen: nichts buchen.");
}

// Text such as "3,5" or a number too large for int gives 0, which ProductionUnitsValid then
// refuses.
int ParseProductionUnits(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool ProductionUnitsValid(int units, int open) { return units >= 1 && units <= open; }

QString NoOpenUnitsText() { return QStringLiteral("Keine offenen Einheiten: es ist nichts zu buchen."); }

// The negative quantity makes the planner treat the line as a put-in: 3 units become -3. A total
// above 0 can then also become the variant's new EPreis.
std::optional<TPPosMenge> FinishedUnitsLine(const ProductionRecord& r, int units, double total) {
    if (r.varianteId < 1) return std::nullopt;
    return TPPosMenge(int(r.baseId), 0, r.bauteilId, r.varianteId, -double(units), false, total);
}

qint64 WriteHistoryRow(StockService& s, const HistoryRow& row) {
    const QDateTime now = Clock::instance().now();
    QVariantMap v{{QStringLiteral("IDGUID"), StockNewGuid()},
                  {QStringLiteral("IDGUIDT"), StockDayNumber(now)},
                  {QStringLiteral("Bezeichnung"), row.bezeichnung},
                  {QStringLiteral("Beschreibung"), row.beschreibung},
                  {QStringLiteral("Projekt"), row.projekt.left(100)},
                  {QStringLiteral("Status"), row.status},
                  {QStringLiteral("FStatus"), row.fStatus},
                  {QStringLiteral("AendDatum"), now}};
    if (row.projektId > 0) v[QStringLiteral("Projekt_ID")] = row.projektId;
    if (row.datum.isValid()) v[QStringLiteral("Datum")] = row.datum;
    if (row.fDatum.isValid()) v[QStringLiteral("FDatum")] = row.fDatum;
    StockTransaction t(s);
    const qint64 id = s.insertRow(QStringLiteral("historie"), v);
    t.commit();
    return id;
}

// The units are written as given, so they have to pass ProductionUnitsValid before the call. An
// empty applyStock is allowed and skips the stock part.
void ApplyProductionRun(StockService& s, const ProductionRun& run, const std::function<void()>& applyStock) {
    StockTransaction t(s);
    if (applyStock) applyStock();
    WriteHistoryRow(s, run.history);
    QVariantMap b{{QStringLiteral("u1"), run.units},
                  {QStringLiteral("u2"), run.units},
                  {QStringLiteral("AendDatum"), Clock::instance().now()}};
    // The counters change relative to the stored values, so a count read earlier is not written
    // back. COALESCE is needed because NULL plus a number is NULL: with MengeFertig NULL,
    // MengeOffen 10 and 4 units the row ends at 4 and 6.
    s.exec(QStringLiteral("UPDATE projekt SET MengeFertig = COALESCE(MengeFertig,0) + :u1, "
                          "MengeOffen = COALESCE(MengeOffen,0) - :u2, AendDatum = :AendDatum WHERE ID=") +
               QString::number(run.record.rowId),
           b);
    t.commit();
}

QString ProductionShortfallText(StockService& s, const QList<TPPosMenge>& lines) {
    QStringList out;
    for (const TPPosMenge& l : lines) {
        // Menge serves as both rest and need, so the limit is 1e-9 for quantities up to 1 and
        // grows with larger ones. A negative Menge is never listed.
        if (!HasRest(l.Menge, l.Menge)) continue;
        out << NameOf(s, "bauteil", l.BID) + QLatin1Char(' ') + NameOf(s, "bauteilvariante", l.VID) + QStringLiteral(": ") +
                   StockFormatQuantity(l.Menge);
    }
    if (out.isEmpty()) return QString();
    return QStringLiteral("Nicht gebucht:\n") + out.join(QLatin1Char('\n'));
}

}  // namespace vorak
