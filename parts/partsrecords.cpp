/*
 * Builds the SELECT texts behind the parts page's lists and turns single field values into the
 * short texts, marks and list indexes shown there. Nothing is kept between calls: the builders
 * return text plus the values to bind, and the caller runs it. Typed search text and type names
 * travel as bound parameters, while IDs are written into the SQL as numbers. Three functions query
 * the connection they are given: ReadLagerCase, LagerCaseTextOf and ProjektName. The first two
 * share one SQL builder and one row reader, so a variant gets the same wording from the list and
 * from a single look-up.
 */
#include "parts/partsrecords.h"

#include <memory>

#include "database/likepattern.h"
#include "database/queryfactory.h"
#include "foundation/numberformat.h"
#include "parts/bkiste.h"
#include "parts/supplierprices.h"
#include "ui/fielddisplay.h"

namespace vorak {

// The order term is glued directly to "ORDER BY", so it has to bring its own leading space. The
// conditions are joined by OR only and need no brackets as long as nothing is added with AND.
SqlText BauteilFilterSQL(bool filterDown, const QString& search, const QString& orderTerm) {
    SqlText r;
    r.lines << QStringLiteral("SELECT * FROM bauteil ");
    if (filterDown && !search.isEmpty() && search != QLatin1String("**")) {
        bool isInt = false;
        const qint64 n = search.toLongLong(&isInt);
        r.lines << QStringLiteral("WHERE Bezeichnung LIKE :Like1") << QStringLiteral(" OR Info LIKE :Like1")
                << QStringLiteral(" OR Beschreibung LIKE :Like1");
        // A search of "42" matches the text columns or the record with ID 42; "4a2", "0" and "-5"
        // search the texts only, because the whole input must parse as a number of at least 1.
        if (isInt && n >= 1) r.lines << QStringLiteral(" OR ID=") + QString::number(n);
        r.params.push_back({QStringLiteral("Like1"), WildcardLikePattern(search)});
    }
    r.lines << QStringLiteral("ORDER BY") + orderTerm;
    return r;
}

// NULL, invalid and 0 all become 0 first. Package 7 gives Gehause_ID = 7; no package gives
// Gehause_ID = 0 OR Gehause_ID IS NULL, since an SQL-style comparison with 0 would not find the
// NULL rows.
TFilter VariantPackageFilter(const QVariant& gehauseId) {
    const qint64 g = gehauseId.isValid() && !gehauseId.isNull() ? gehauseId.toLongLong() : 0;
    TFilter f = TFilterExpr::Compare(QStringLiteral("Gehause_ID"), TFilterExpr::Op::Eq, qlonglong(g));
    if (g == 0) f = TFilterExpr::Or(f, TFilterExpr::IsNull(QStringLiteral("Gehause_ID")));
    return f;
}

// Up to two bracketed conditions are combined: the text search and the package type. The brackets
// matter because both may contain OR, which binds weaker than the AND between them. For the type,
// the pressed filter button takes precedence over the parTyp argument.
SqlText GehauseSQL(bool filterCaseDown, bool filterCaseTypDown, const QString& search, const QString& parTyp,
                   const QString& currentTyp, const QString& orderTerm) {
    SqlText r;
    r.lines << QStringLiteral("SELECT * FROM gehause ");
    // Holds the keyword for the next condition: WHERE until one has been written, AND afterwards.
    // This keeps the statement valid when the type condition stands alone.
    QString w = QStringLiteral("WHERE");
    bool isInt = false;
    const qint64 n = search.toLongLong(&isInt);
    if (filterCaseDown && !search.isEmpty() && search != QLatin1String("**")) {
        r.lines << w + QStringLiteral("( Bezeichnung LIKE :Like1");
        // The type column is searched only while the list is not already narrowed to one type by
        // the button or by parTyp.
        if (!filterCaseTypDown && parTyp.isEmpty()) r.lines << QStringLiteral(" OR Typ LIKE :Like1");
        for (const char* col : {"Normbez", "Herstellerbez", "Library", "LibraryRef", "Info", "Bemerkung"})
            r.lines << QStringLiteral(" OR %1 LIKE :Like1").arg(QLatin1String(col));
        if (isInt && n >= 1) r.lines << QStringLiteral(" OR ID=") + QString::number(n);
        r.lines << QStringLiteral(")");
        r.params.push_back({QStringLiteral("Like1"), WildcardLikePattern(search)});
        w = QStringLiteral("AND");
    }
    if (filterCaseTypDown) {
        r.lines << w + QStringLiteral("(Typ = :ParTyp ");
        // With no current type, the rows whose type is an empty string and those whose type is
        // NULL belong together, and the equality alone would miss the NULL ones.
        if (currentTyp.isEmpty()) r.lines << QStringLiteral(" OR Typ IS NULL");
        r.lines << QStringLiteral(")");
        r.params.push_back({QStringLiteral("ParTyp"), currentTyp});
    } else if (!parTyp.isEmpty()) {
        r.lines << w + QStringLiteral("(Typ = :ParTyp )");
        r.params.push_back({QStringLiteral("ParTyp"), parTyp});
        r.pressFilterCaseTyp = true;
    }
    r.lines << QStringLiteral("ORDER BY") + orderTerm;
    return r;
}

// The join to bauteilkiste yields one row per stock row, and grouping by variant folds them into
// one. Stock rows of 10 and 30 at an EPreis of 0.5 give Menge 40 and GPreis 20. A variant without
// stock rows still appears through the LEFT JOIN, with NULL in both sums. A plain column added to
// the SELECT must also go into GROUP BY, or databases that enforce it reject the statement.
QStringList GehauseBSQL(qint64 gehauseId) {
    return {QStringLiteral("SELECT b.ID AS Bauteil_ID, l.ID AS BauteilVariante_ID, b.Bezeichnung AS Bezeichnung,"),
            QStringLiteral("b.Beschreibung, l.Bezeichnung AS LBez, l.EPreis, Sum(m.Menge) AS Menge, (Sum(m.Menge) * l.EPreis) AS GPreis,"),
            QStringLiteral("l.Bemerkung,"),
            QStringLiteral("l.RoHS, l.Kennz, l.Gewicht, l.Barcode, l.SMD, l.ArtikelNr, l.ArtikelNr2, l.Status"),
            QStringLiteral("FROM bauteilvariante l"),
            QStringLiteral("LEFT JOIN bauteil b ON (b.ID = l.Bauteil_ID)"),
            QStringLiteral("LEFT JOIN bauteilkiste m ON (l.ID = m.BauteilVariante_ID)"),
            QStringLiteral("WHERE l.Gehause_ID = ") + QString::number(gehauseId),
            QStringLiteral("GROUP BY l.ID, b.ID, b.Bezeichnung, b.Beschreibung, l.Bezeichnung, l.EPreis,"),
            QStringLiteral(" l.Bemerkung, l.RoHS, l.Kennz, l.Gewicht, l.Barcode, l.SMD, l.ArtikelNr, l.ArtikelNr2, l.Status"),
            QStringLiteral("ORDER BY Bezeichnung, LBez")};
}

SqlText BBestellSQL(qint64 partId, qint64 variantId) {
    SqlText r;
    r.lines << QStringLiteral("SELECT * FROM bestellen WHERE Bauteil_ID=") + QString::number(partId);
    if (variantId >= 1) r.lines << QStringLiteral(" AND BauteilVariante_ID=") + QString::number(variantId);
    return r;
}

// The LEFT JOIN keeps movements that have no order; their Auftrag is NULL. The newest movements
// come first.
SqlText BBewegungSQL(qint64 partId, qint64 variantId) {
    SqlText r;
    r.lines << QStringLiteral("SELECT w.*,b.Auftrag") << QStringLiteral("FROM bauteilbewegung w")
            << QStringLiteral("LEFT JOIN bestellen b ON (b.ID=w.Bestellen_ID) ")
            << QStringLiteral("WHERE w.Bauteil_ID=") + QString::number(partId);
    if (variantId >= 1) r.lines << QStringLiteral(" AND w.BauteilVariante_ID=") + QString::number(variantId);
    r.lines << QStringLiteral("ORDER BY Datum DESC");
    return r;
}

// Version and project are joined with LEFT JOIN, so a position stays listed when either is not
// found. The last condition starts without a space and relies on the lines being joined by line
// breaks.
SqlText BProjektSQL(qint64 partId, qint64 variantId, bool onlyCurrent) {
    SqlText r;
    r.lines << QStringLiteral("SELECT p.*, v.Bezeichnung AS PVBezeichnung, v.Version AS PVVersion, t.MengeOffen ")
            << QStringLiteral(" FROM projektpos p ")
            << QStringLiteral(" LEFT JOIN projektversion v ON (v.ID = p.Projektversion_ID)")
            << QStringLiteral(" LEFT JOIN projekt t ON (t.ID = p.Projekt_ID)")
            << QStringLiteral(" WHERE p.Bauteil_ID=") + QString::number(partId);
    if (variantId >= 1) r.lines << QStringLiteral(" AND p.BauteilVariante_ID=") + QString::number(variantId);
    if (onlyCurrent) r.lines << QStringLiteral("AND p.ID_ID_Version IS NULL");
    return r;
}

// The first figure is the price times the price quantity, where anything below 2 counts as 1; the
// second is the price divided by the pack quantity, or the plain price when that is 0, which
// avoids a division by zero. Price 2.5, quantity 10 and pack 5 with a comma as separator give "=
// 25,00 / á 0,50".
QString LiefSumText(double ePreis, double epMenge, double vpeMenge, QChar sep) {
    const double t = ePreis * (epMenge < 2 ? 1.0 : epMenge);
    const double u = vpeMenge != 0 ? ePreis / vpeMenge : ePreis;
    auto fmt = [sep](double v) {
        // Shows at least two and at most five decimals. The pattern has no thousands separator, so
        // the replacement below touches only the decimal one.
        QString s = FormatFloat(QStringLiteral("0.00###"), v);
        const QChar process = DecimalSeparator();
        if (process != sep) s.replace(process, sep);
        return s;
    };
    return QStringLiteral("= ") + fmt(t) + QStringLiteral(" / \u00e1 ") + fmt(u);
}

// Parts left out leave no gap: "A1", NULL, 3, 0, NULL gives "A1:3:0". A 0 is kept as text, and the
// result does not tell which of the later parts was missing.
QString LocationText(const QVariant& kbez, const QVariant& lagernr, const QVariant& x, const QVariant& y,
                     const QVariant& z) {
    QString s;
    for (const QVariant* v : {&kbez, &lagernr, &x, &y, &z}) {
        if (v->isNull() || !v->isValid()) continue;
        const QString t = v->toString();
        if (t.isEmpty()) continue;
        if (!s.isEmpty()) s += QLatin1Char(':');
        s += t;
    }
    return s;
}

// Stored positions count from 1 and marks from 0, so X 3 and Y 2 give (2, 1, 0). A negative value
// is not treated as missing but ends up at 0.
std::optional<CellMark> PositionMark(const QVariant& x, const QVariant& y) {
    const int px = x.isNull() ? 0 : x.toInt();
    const int py = y.isNull() ? 0 : y.toInt();
    if (px == 0 || py == 0) return std::nullopt;
    return CellMark{std::max(0, px - 1), std::max(0, py - 1), 0};
}

QStringList SideGridSQL(SideGrid grid) {
    QStringList l = {QStringLiteral("SELECT b.*, k.Bezeichnung as KBez, k.Lagerort, k.Status AS KStatus,"),
                     QStringLiteral("  v.ArtikelNr AS VArtikelNr, v.ArtikelNr2 AS VArtikelNr2, v.Barcode AS VBarcode "),
                     QStringLiteral("FROM bauteilkiste b"), QStringLiteral("LEFT JOIN kiste k ON (b.Kiste_ID = k.ID)"),
                     QStringLiteral("LEFT JOIN bauteilvariante v ON (b.BauteilVariante_ID = v.ID)")};
    // This form has :VID as its only parameter; the others also expect :ParUseVerwandt, which must
    // be bound for them.
    if (grid == SideGrid::Bestell) {
        l << QStringLiteral("WHERE :VID = b.BauteilVariante_ID ");
        return l;
    }
    const bool pos = grid == SideGrid::PPos || grid == SideGrid::PGPos;
    const QString par = pos ? QStringLiteral(":ParBauteilVariante_ID") : QStringLiteral(":VID");
    // Adds the stock of all variants sharing the requested variant's BauteilVerwandt_ID. If that
    // value is NULL, the comparison matches nothing and only the variant's own rows remain, even
    // with :ParUseVerwandt = 1.
    const QStringList related = {QStringLiteral("OR"),
                                 QStringLiteral("("),
                                 QStringLiteral("  1 = :ParUseVerwandt "),
                                 QStringLiteral("AND"),
                                 QStringLiteral(" b.BauteilVariante_ID IN"),
                                 QStringLiteral(" ("),
                                 QStringLiteral("   SELECT ID FROM bauteilvariante "),
                                 QStringLiteral("   WHERE BauteilVerwandt_ID ="),
                                 QStringLiteral("   ("),
                                 QStringLiteral("     SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID = ") + par + QLatin1Char(' '),
                                 QStringLiteral("   )"),
                                 QStringLiteral(" )"),
                                 QStringLiteral(")")};
    // Own and related rows are the whole condition here, so their OR needs no outer brackets; the
    // project grids below AND it with the box status and therefore do.
    if (!pos) {
        l << QStringLiteral("WHERE") << QStringLiteral(" b.BauteilVariante_ID = ") + par + QLatin1Char(' ') << related;
        return l;
    }
    // blocked boxes (status 8) are left out for own and related rows alike; a row without
    // box or with a box without status stays
    l << QStringLiteral("WHERE (k.Status IS NULL OR k.Status <> 8) AND (")
      << QStringLiteral(" b.BauteilVariante_ID = ") + par + QLatin1Char(' ') << related << QStringLiteral(")");
    return l;
}

// The empty item in front shifts the entries so that the first one has index 1 and 0 means no
// choice.
QStringList BWareItems(const QString& text67) {
    QStringList items = SplitStrict(text67);
    items.prepend(QString());
    return items;
}

// The stored value is itself the item index, and itemCount includes the empty item. With three
// entries the count is 4: value 3 selects item 3, while 4, -1 and NULL select item 0.
int BWareIndex(const QVariant& value, int itemCount) {
    const int v = value.isNull() ? 0 : value.toInt();
    return (v >= 0 && v < itemCount) ? v : 0;
}

// The result runs parallel to sets, one flag per entry in the same order. For variant 5, non-empty
// sets showing 5 and 7 give true and false; an empty set stays false even for -1.
std::vector<bool> RefreshQLagerChoice(qint64 variantId, const std::vector<SideSetState>& sets) {
    std::vector<bool> out(sets.size(), false);
    if (!(variantId > 0 || variantId == -1)) return out;
    for (size_t i = 0; i < sets.size(); ++i)
        out[i] = !sets[i].empty && (variantId == -1 || sets[i].currentVariant == variantId);
    return out;
}

// The article number is dropped when it occurs anywhere in the name, not only when both are equal:
// "BC547 rot" with "bc547" stays "BC547 rot". "Rot", "A-1" and package "0805" give "Rot / A-1 /
// 0805".
QString LagerCaseEntryText(const QString& bez, const QString& artikelNr, qint64 gehauseId, const QString& cbez) {
    QString t = bez;
    if (!artikelNr.isEmpty() && !t.toUpper().contains(artikelNr.toUpper())) {
        if (!t.isEmpty()) t += QStringLiteral(" / ");
        t += artikelNr;
    }
    if (gehauseId > 0) {
        if (!t.isEmpty()) t += QStringLiteral(" / ");
        t += cbez;
    }
    return t;
}

QStringList LagerCaseSQL(qint64 id, bool byVariant) {
    QStringList l = {QStringLiteral("SELECT v.*, c.Bezeichnung AS CBez FROM bauteilvariante v "),
                     QStringLiteral(" LEFT JOIN gehause c ON (c.ID = v.Gehause_ID)")};
    if (byVariant) {
        l << QStringLiteral(" WHERE v.ID=") + QString::number(id);
    } else {
        l << QStringLiteral(" WHERE v.Bauteil_ID=") + QString::number(id) << QStringLiteral(" ORDER BY Bezeichnung, ArtikelNr, CBez");
    }
    return l;
}

namespace {

// The package name is read as CBez because Bezeichnung is already the variant's own name. Rows of
// kind 1 are skipped here rather than in the SQL, so both callers can use the same statement
// builder.
TLagerCaseList ReadLagerCaseRows(TZConnection& conn, const QStringList& sql, bool skipKindOne) {
    TLagerCaseList out;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql.join(QLatin1Char('\n')));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        if (skipKindOne && q->FieldByName(QStringLiteral("Art"))->AsInteger() == 1) continue;
        out.append({LagerCaseEntryText(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(),
                                       q->FieldByName(QStringLiteral("ArtikelNr"))->AsString(),
                                       q->FieldByName(QStringLiteral("Gehause_ID"))->AsLargeInt(),
                                       q->FieldByName(QStringLiteral("CBez"))->AsString()),
                    q->FieldByName(QStringLiteral("ID"))->AsInteger()});
    }
    return out;
}

}  // namespace

TLagerCaseList ReadLagerCase(TZConnection& conn, qint64 partId) {
    TLagerCaseList out{{QString(), 0}};
    out += ReadLagerCaseRows(conn, LagerCaseSQL(partId, false), true);
    return out;
}

// The list is searched first, and the database is asked only for a missing variant. The text built
// then is not added to the list, so each further call for that variant queries again.
QString LagerCaseTextOf(TZConnection& conn, const TLagerCaseList& list, qint64 variantId, bool buildMissing) {
    if (variantId < 1) return QString();
    for (const auto& item : list)
        if (item.second == variantId) return item.first;
    if (!buildMissing) return QString();
    // Kind 1 is not skipped here, so a variant that ReadLagerCase left out of the list still gets
    // its text.
    const TLagerCaseList one = ReadLagerCaseRows(conn, LagerCaseSQL(variantId, true), false);
    return one.isEmpty() ? QString() : one.first().first;
}

QString qBLagerGehause_IDGetText(const QVariant& gehauseId, const QList<QPair<QString, int>>& cboCase) {
    // the same item look-up as the box names of the stock rows
    return qBKisteKiste_IDGetText(gehauseId, cboCase);
}

QString qBBewBestellen_IDGetText(const QVariant& bestellenId) {
    return !bestellenId.isNull() && bestellenId.toLongLong() >= 1 ? QStringLiteral("Ja") : QString();
}

QString qBBewProjekt_IDGetText(const QVariant& projektId, const QVariant& bestellenId) {
    if (projektId.isNull() || projektId.toLongLong() < 1) return QString();
    // Asks the order text itself, so both columns agree on what counts as an order: project 4 with
    // order 0 or NULL shows "Ja", with order 9 nothing.
    return qBBewBestellen_IDGetText(bestellenId).isEmpty() ? QStringLiteral("Ja") : QString();
}

QString ProjektName(TZConnection& conn, qint64 projektId) {
    if (projektId < 1) return QString();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM projekt WHERE ID=") + QString::number(projektId));
    q->Open();
    // An unknown ID returns no row, so emptiness is checked before the first field is read.
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

}  // namespace vorak
