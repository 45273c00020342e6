/*
 * Links positions to part variants, refreshes the stored prices of a whole project and finds rows
 * in an open position list. AssignPositionVariant changes the current row of a dataset and leaves
 * the posting to its caller, while RefreshPositionPrices writes straight to projektpos within one
 * transaction. Both follow the same price rule, the variant's own price first and then the tier
 * from OfferTierPrice, so a change to that rule has to reach PositionUnitPrice and the refresh
 * alike. The row searches at the end read the dataset's view without moving its current row by a
 * call of their own.
 */
#include "projects/data/pospreise.h"

#include <QHash>
#include <QPair>
#include <memory>
#include <optional>
#include <vector>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

qint64 IntOf(const QVariant& v) { return IsNull(v) ? 0 : v.toLongLong(); }

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// A value written past the field's read-only flag (the display locks some columns).
void Put(TDataSet& ds, const char* name, const QVariant& v) {
    // A field that the dataset lacks is skipped silently, so lists with fewer columns can use the
    // same code.
    TField* f = ds.FindField(QLatin1String(name));
    if (!f) return;
    const bool locked = f->ReadOnly();
    f->SetReadOnly(false);
    if (IsNull(v)) f->Clear();
    else f->SetAsVariant(v);
    f->SetReadOnly(locked);
}

QString Text(const TDataSet& ds, int row, const char* name) {
    const TField* f = ds.FindField(QLatin1String(name));
    const QVariant v = f ? ds.RowValue(row, f) : QVariant();
    return IsNull(v) ? QString() : v.toString();
}

// A missing field, a NULL and a stored 0 all come back as 0.
qint64 Id(const TDataSet& ds, int row, const char* name) {
    const TField* f = ds.FindField(QLatin1String(name));
    return f ? IntOf(ds.RowValue(row, f)) : 0;
}

}  // namespace

// Copies the variant's data into the current row. The variant's ID itself is not written here:
// PositionUnitPrice reads Bauteil_ID and BauteilVariante_ID from the row, so the caller has to set
// them beforehand.
void AssignPositionVariant(TZConnection& conn, TDataSet& ds, qint64 variant, const CalcTotalFn& calcTotal) {
    if (!Editing(ds)) ds.Edit();
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
    r->SQL().SetText(QStringLiteral("SELECT SMD, Gehause_ID, Barcode, ArtikelNr, EPreis, Art FROM bauteilvariante WHERE ID=") +
                     QString::number(variant));
    r->Open();
    const bool found = !r->IsEmpty();
    // a variant deleted meanwhile gives empty values
    auto stored = [&](const char* column) { return found ? r->FieldByName(QLatin1String(column))->AsVariant() : QVariant(); };
    Put(ds, "SMD", stored("SMD"));
    Put(ds, "Barcode", stored("Barcode"));
    Put(ds, "ArtikelNr", stored("ArtikelNr"));
    Put(ds, "EPreis", stored("EPreis"));
    // The total is computed here already because PositionUnitPrice returns early when the price it
    // finds equals the one just written, and GPreis would then keep its old value.
    if (calcTotal)
        calcTotal(ds.FindField(QStringLiteral("EPreis")), ds.FindField(QStringLiteral("Menge")),
                  ds.FindField(QStringLiteral("Rabatt")), ds.FindField(QStringLiteral("GPreis")));
    Put(ds, "Art", stored("Art"));
    // Read before the Close, since stored takes its values from the open result.
    const qint64 package = IntOf(stored("Gehause_ID"));
    r->Close();
    // Without a package on the variant the row keeps the Gehause text it had.
    if (package > 0) {
        r->SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM gehause WHERE ID=") + QString::number(package));
        r->Open();
        if (!r->IsEmpty()) Put(ds, "Gehause", r->Fields(0)->AsVariant());
        r->Close();
    }
    // Matters above all when the variant has no price of its own: the offers then replace the NULL
    // or 0 copied above.
    PositionUnitPrice(ds, calcTotal);
}

// RefreshPositionPrices reads these columns by index, so their order is fixed. Only positions with
// both a part and a variant take part.
QStringList PositionPriceRefreshSQL(qint64 owner) {
    return {QStringLiteral("SELECT ID, EPreis, GPreis, Menge, Bauteil_ID, BauteilVariante_ID"),
            QStringLiteral(" FROM projektpos WHERE Projekt_ID=") + QString::number(owner),
            QStringLiteral(" AND Bauteil_ID>0 AND BauteilVariante_ID>0")};
}

// Returns the number of positions written, not of those examined. The positions, own prices and
// offers are loaded first, so the loop needs no query per position.
int RefreshPositionPrices(TZConnection& conn, qint64 owner) {
    TraceScope t(QStringLiteral("RefreshPositionPrices"));
    TransactionGuard tx(conn);
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    struct Row {
        qint64 id = 0, part = 0, variant = 0;
        QVariant ePreis, menge;
    };
    std::vector<Row> rows;
    q->SQL().SetText(PositionPriceRefreshSQL(owner).join(QLatin1Char('\n')));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({q->Fields(0)->AsLargeInt(), IntOf(q->Fields(4)->AsVariant()), IntOf(q->Fields(5)->AsVariant()),
                        q->Fields(1)->AsVariant(), q->Fields(3)->AsVariant()});
    // Closed before the same query object takes its next statement.
    q->Close();
    // the variants' own prices and their offers, each read once for all rows
    const QString variants = QStringLiteral("(SELECT BauteilVariante_ID FROM projektpos WHERE Projekt_ID=") +
                             QString::number(owner) + QStringLiteral(" AND Bauteil_ID>0 AND BauteilVariante_ID>0)");
    // Holds 0 for a NULL price; a variant missing from the table gets the same 0 as default below,
    // and both lead on to the offers.
    QHash<qint64, double> own;
    q->SQL().SetText(QStringLiteral("SELECT ID, EPreis FROM bauteilvariante WHERE ID IN ") + variants);
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        own.insert(q->Fields(0)->AsLargeInt(), q->Fields(1)->IsNull() ? 0.0 : q->Fields(1)->AsFloat());
    q->Close();
    // Keyed by variant and part together, since one variant's offers can belong to different
    // parts. Rows are appended in the order read, which keeps the EPMenge order that
    // OfferTierPrice needs within each key.
    QHash<QPair<qint64, qint64>, std::vector<UnitPriceOffer>> offers;
    q->SQL().SetText(QStringLiteral("SELECT BauteilVariante_ID, Bauteil_ID, EPreis, EPMenge, VPEMenge FROM bauteiladr WHERE "
                                    "BauteilVariante_ID IN ") +
                     variants + QStringLiteral("\nORDER BY BauteilVariante_ID, Bauteil_ID, EPMenge DESC, EPreis ASC"));
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        offers[{q->Fields(0)->AsLargeInt(), q->Fields(1)->AsLargeInt()}].push_back(
            {q->Fields(2)->AsVariant(), q->Fields(3)->AsVariant(), q->Fields(4)->AsVariant()});
    q->Close();
    int written = 0;
    for (const Row& r : rows) {
        std::optional<double> price = own.value(r.variant, 0.0);
        // An own price of 0 counts as none. No entry under the key leaves price empty, which means
        // clearing; an offer found without a price gives 0, which is written.
        if (*price == 0) {
            const auto found = offers.constFind({r.variant, r.part});
            price = found == offers.constEnd() ? std::nullopt
                                               : OfferTierPrice(*found, IsNull(r.menge) ? 0.0 : r.menge.toDouble());
        }
        const QString where = QStringLiteral(" WHERE ID=") + QString::number(r.id);
        if (!price) {
            // without offers the price and its total are cleared
            if (IsNull(r.ePreis)) continue;
            conn.ExecSQL(QStringLiteral("UPDATE projektpos SET EPreis=NULL, GPreis=NULL") + where);
        } else {
            // Rows whose price is unchanged are not written and not counted.
            if (!IsNull(r.ePreis) && r.ePreis.toDouble() == *price) continue;
            // Without a quantity there is no total, so GPreis becomes NULL; otherwise a price of
            // 2.5 and a quantity of 4 store 10.
            if (IsNull(r.menge))
                conn.ExecSQL(QStringLiteral("UPDATE projektpos SET EPreis= :EP, GPreis=NULL") + where, {{QStringLiteral("EP"), *price}});
            else
                conn.ExecSQL(QStringLiteral("UPDATE projektpos SET EPreis= :EP, GPreis= :GP") + where,
                             {{QStringLiteral("EP"), *price}, {QStringLiteral("GP"), *price * r.menge.toDouble()}});
        }
        ++written;
    }
    // Reached only after the last row, so the updates are committed together.
    tx.Commit();
    return written;
}

// NULL and missing fields become empty texts, just as in Text, so that SameUnlinkedPositions can
// compare the two directly.
PositionTexts PositionTextsOf(const TDataSet& ds) {
    auto text = [&ds](const char* name) {
        const TField* f = ds.FindField(QLatin1String(name));
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    return {text("Bezeichnung"), text("Wert"), text("Gehause"), text("ArtikelNr")};
}

// Finds the positions with neither part nor variant whose four texts all equal the given ones,
// case included. The IDs come in reverse view order, from the last row up.
QList<qint64> SameUnlinkedPositions(TDataSet& ds, const PositionTexts& texts) {
    QList<qint64> ids;
    if (!ds.Active()) return ids;
    ds.FetchAllRows();
    for (int r = ds.ViewRowCount() - 1; r >= 0; --r) {
        if (Id(ds, r, "Bauteil_ID") != 0 || Id(ds, r, "BauteilVariante_ID") != 0) continue;
        if (Text(ds, r, "Bezeichnung") != texts.bezeichnung || Text(ds, r, "Wert") != texts.wert ||
            Text(ds, r, "Gehause") != texts.gehause || Text(ds, r, "ArtikelNr") != texts.artikelNr)
            continue;
        // A row without an ID yet, such as one not stored, cannot be addressed later and is left
        // out.
        if (const qint64 id = Id(ds, r, "ID"); id > 0) ids << id;
    }
    return ids;
}

// Gives the IDs in the order of the view; a closed dataset gives an empty list. The rows are
// fetched in full before they are counted.
QList<qint64> ShownIds(TDataSet& ds) {
    QList<qint64> ids;
    if (!ds.Active()) return ids;
    ds.FetchAllRows();
    for (int r = 0; r < ds.ViewRowCount(); ++r)
        if (const qint64 id = Id(ds, r, "ID"); id > 0) ids << id;
    return ids;
}

// Turns a displayed total back into a number, with 0 as the fallback for a text that is none.
double PositionTotalOfLabel(const QString& text) { return StrToFloatDefAny(text, 0); }

}  // namespace vorak
