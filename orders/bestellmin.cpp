/*
 * Builds the list of part variants whose stock in a box is at or below its minimum, together with
 * what is already on order. Load has to run first: it fills the rows from one query and then adds
 * the usual order quantities in batches. ReadProjSum completes a single row on request, and
 * BestellMinProjSumText stays empty until that has happened. The text and colour functions work on
 * a loaded row and have a separate case for the negative status that Load sets when no matching
 * order exists.
 */
#include "orders/bestellmin.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/sqlliterals.h"
#include "parts/bvari.h"
#include "ui/uitexts.h"

namespace vorak {

// Grouping by variant, box and order status gives a row for each combination: a variant with
// orders in states 0 and 1 appears twice per box, and each box row carries the full order sum. The
// status and archive conditions sit in the join and not in the WHERE, so a variant without such an
// order stays in the list with a NULL Status. The WHERE on the box amounts drops variants without
// a box.
QStringList BestellMinSql() {
    return {
        QStringLiteral("SELECT MAX(b.ID) AS Bauteil_ID, v.ID AS BauteilVariante_ID, MAX(o.ID) AS OID, o.Status AS Status,"),
        QStringLiteral("  MAX(b.Bezeichnung) AS Bezeichnung, MAX(v.Bezeichnung) AS VBez, MAX(c.Bezeichnung) AS Gehause,"),
        QStringLiteral("  MAX(x.Bezeichnung) AS Kiste, MAX(k.LagerNr) AS LagerNr, MAX(k.Menge) AS Menge, MAX(k.MengeMin) AS MengeMin,"),
        QStringLiteral("  k.ID AS KID, SUM(o.Menge) AS MengeBest"),
        QStringLiteral(" , 0 AS MengeBestellen, 1 AS PosBestell"),
        QStringLiteral("FROM bauteilvariante v"),
        QStringLiteral("LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)"),
        QStringLiteral("LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID = v.ID)"),
        QStringLiteral("LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)"),
        QStringLiteral("LEFT JOIN kiste x ON (x.ID = k.Kiste_ID)"),
        QStringLiteral("LEFT JOIN bestellen o ON (o.BauteilVariante_ID = v.ID AND o.Status <= 2 AND (o.Archiv=0 OR o.Archiv IS NULL))"),
        QStringLiteral("WHERE k.MengeMin >= k.Menge AND (k.MengeMin > 0) AND NOT(k.MengeMin IS NULL)"),
        QStringLiteral("GROUP BY v.ID, k.ID, o.Status"),
        QStringLiteral("ORDER BY Bezeichnung, VBez, Gehause, Status"),
    };
}

QString BestellMinStatusText(int status) {
    // Indexed by the status value, so the order must follow the numbers and not the status menu,
    // which puts 5 after 1.
    static const char* const hints[] = {"offen", "bestellt", "geliefert", "eingelagert", "später", "Teillieferung"};
    if (status < 0) return GetLangText(39);
    if (status <= 5) return QString::fromUtf8(hints[status]);
    return QStringLiteral("???");
}

std::optional<unsigned> BestellMinColor(const QString& column, const TBestellMinRow& row) {
    constexpr unsigned btnFace = 0x8000000F;
    if (column == QLatin1String("Status")) {
        static const unsigned c[] = {0x00A0A0FF, 0x00A0FFFF, 0x00A0FFA0, 0x00FFA0A0, 0x0082CAC9, 0x00FFC0FF};
        if (row.key.status < 0) return 0x00FF66FFu;
        return row.key.status <= 5 ? c[row.key.status] : btnFace;
    }
    // The query returns only rows with MengeMin at or above Menge, so unequal means below the
    // minimum: 10 in stock with a minimum of 10 is yellow, 7 is red.
    if (column == QLatin1String("MengeMin")) return row.mengeMin == row.menge ? 0x00A0FFFFu : 0x00A0A0FFu;
    if (column == QLatin1String("PosBestell") || column == QLatin1String("MengeBestellen")) return std::nullopt;
    return btnFace;
}

QString BestellMinProjSumText(const TBestellMinRow& row) {
    if (!row.projSum) return {};
    const long long d = std::llround(*row.projSum);
    // Both amounts are rounded before the subtraction, so the two figures shown add up to the
    // rounded stock: 12.4 in stock and a sum of 5.6 show 6 and 12 - 6 = 6. The second figure turns
    // negative when the sum exceeds the stock.
    return QString::number(d) + QStringLiteral(" (") + GetLangText(107) + QLatin1Char(' ') +
           QString::number(std::llround(row.menge) - d) + QLatin1Char(')');
}

void TBestellMinList::Load(TZConnection& conn) {
    rows_.clear();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(BestellMinSql().join(QLatin1Char('\n')));
    q->Open();
    auto num = [&q](const char* f) {
        TField* x = q->FieldByName(QLatin1String(f));
        return x->IsNull() ? 0.0 : x->AsFloat();
    };
    auto id = [&q](const char* f) {
        TField* x = q->FieldByName(QLatin1String(f));
        return x->IsNull() ? qint64(0) : x->AsLargeInt();
    };
    auto text = [&q](const char* f) { return q->FieldByName(QLatin1String(f))->AsVariant().toString(); };
    for (q->First(); !q->Eof(); q->Next()) {
        TBestellMinRow r;
        r.key.variant = id("BauteilVariante_ID");
        r.key.kiste = id("KID");
        TField* st = q->FieldByName(QStringLiteral("Status"));
        // NULL comes from the outer join and must stay distinct from 0, which is a real order
        // state.
        r.key.status = st->IsNull() ? -1 : st->AsInteger();
        r.part = id("Bauteil_ID");
        r.oid = id("OID");
        r.bezeichnung = text("Bezeichnung");
        r.vbez = text("VBez");
        r.gehause = text("Gehause");
        r.kiste = text("Kiste");
        r.lagerNr = text("LagerNr");
        r.menge = num("Menge");
        r.mengeMin = num("MengeMin");
        r.mengeBest = num("MengeBest");
        // Preselects the rows that have no matching order and are truly below the minimum; stock
        // exactly at the minimum is listed but not marked.
        r.marked = r.key.status < 0 && r.menge < r.mengeMin;
        rows_.push_back(r);
    }
    // the variants' usual order quantities, read as text, a few hundred variants per statement
    std::unique_ptr<TZReadOnlyQuery> v(CreateROQuery(&conn));
    constexpr size_t chunk = 500;
    // Keeps the IN list bounded: 1200 rows are read as 0 to 499, 500 to 999 and 1000 to 1199. A
    // variant may occur several times in a list, which does not change the result.
    for (size_t at = 0; at < rows_.size(); at += chunk) {
        const size_t end = std::min(rows_.size(), at + chunk);
        QStringList ids;
        for (size_t i = at; i < end; ++i) ids << QString::number(rows_[i].key.variant);
        v->Close();
        v->SQL().SetText(QStringLiteral("SELECT ID, MengeBestellen FROM bauteilvariante\n WHERE ID IN (") +
                         ids.join(QLatin1Char(',')) + QLatin1Char(')'));
        v->Open();
        QHash<qint64, double> qty;
        for (v->First(); !v->Eof(); v->Next())
            qty.insert(v->Fields(0)->AsLargeInt(), StrToFloatDefAny(v->Fields(1)->AsVariant().toString(), 0.0));
        // Every row of a variant gets its quantity. A missing or non-positive one leaves orderQty
        // at its initial value.
        for (size_t i = at; i < end; ++i)
            if (const double m = qty.value(rows_[i].key.variant, 0.0); m > 0.0) rows_[i].orderQty = m;
    }
}

void TBestellMinList::ReadProjSum(TZConnection& conn, TBestellMinRow& row) {
    if (row.projSumRead) return;
    // Set before the query runs, so a row whose query fails or finds nothing is not asked again.
    // Load builds new rows and thereby allows a new read.
    row.projSumRead = true;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ") + ProjSumSelectLines(QString::number(row.key.variant)).join(QLatin1Char('\n')));
    q->Open();
    if (q->IsEmpty() || q->Fields(0)->IsNull()) return;
    const double d = StrToFloatDefAny(q->Fields(0)->AsVariant().toString(), 0.0);
    // A sum of 0 is left unset, so the row shows no project text at all.
    if (d != 0.0) row.projSum = d;
}

void TBestellMinList::SortBy(const QString& column, bool ascending) {
    // Texts are compared in upper case, so case does not affect the order. An unknown column gives
    // an empty key for each row, which makes all rows equal and leaves the list as it is.
    auto key = [&column](const TBestellMinRow& r) -> QVariant {
        if (column == QLatin1String("Bezeichnung")) return r.bezeichnung.toUpper();
        if (column == QLatin1String("VBez")) return r.vbez.toUpper();
        if (column == QLatin1String("Gehause")) return r.gehause.toUpper();
        if (column == QLatin1String("Kiste")) return r.kiste.toUpper();
        if (column == QLatin1String("LagerNr")) return r.lagerNr.toUpper();
        if (column == QLatin1String("Menge")) return r.menge;
        if (column == QLatin1String("MengeMin")) return r.mengeMin;
        if (column == QLatin1String("MengeBest")) return r.mengeBest;
        if (column == QLatin1String("Status")) return r.key.status;
        return {};
    };
    // The stable sort keeps the previous order among equal rows, so sorting by one column and then
    // another nests the two. Descending tests c > 0 instead of reversing the list, which keeps
    // ties in place there too.
    std::stable_sort(rows_.begin(), rows_.end(), [&](const TBestellMinRow& a, const TBestellMinRow& b) {
        const QVariant x = key(a), y = key(b);
        const int c = QVariant::compare(x, y) == QPartialOrdering::Less ? -1 : QVariant::compare(x, y) == QPartialOrdering::Greater ? 1 : 0;
        return ascending ? c < 0 : c > 0;
    });
}

void TBestellMinList::MarkAll(bool on) {
    // Replaces the preselection made by Load, including rows that already have an order.
    for (TBestellMinRow& r : rows_) r.marked = on;
}

}  // namespace vorak
