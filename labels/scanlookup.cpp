/*
 * Turns scanned values into database IDs through chains of look-ups that run from the most exact
 * key to the loosest, and files a stock row into a box. Two chains stand side by side: ResolvePart
 * stops looking once it has a part and yields a single ScanIds, while OrderCandidates gathers
 * variant and order lists that go into Orders, whose rows ScanOrderClass then ranks. The small
 * box, package, type and address queries take an ID from such a result and answer 0 for none.
 * Nothing is cached between calls; the connection is the one thing the methods share.
 */
#include "labels/scanlookup.h"

#include <QSqlQuery>
#include <QVariant>

#include "database/connection.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "labels/labelquery.h"

namespace vorak {

namespace {

// A NULL column arrives here as 0 and is dropped, so an order without a variant adds no candidate:
// 0, 12, 12 leaves just 12.
void addUnique(QList<qint64>* list, qint64 id) {
    if (id > 0 && !list->contains(id)) list->append(id);
}

QString joinIds(const QList<qint64>& ids) {
    QStringList parts;
    for (qint64 id : ids) parts << QString::number(id);
    return parts.join(QStringLiteral(", "));
}

}  // namespace

// The lower the class, the sooner Calc2DScanBestellung tries the order. With k = "A17" and the
// same auftrag, status 5 gives 1, status 3 gives 2, another status such as 4 gives 3, and an
// archived row gives 4 whatever its status. An empty k must not match, or orders with an empty
// auftrag would move to the front.
int ScanOrderClass(const ScanOrderRow& row, const QString& k) {
    const bool kMatch = !k.isEmpty() && k == row.auftrag;
    if (kMatch && !row.archiv) {
        if (row.status == 1 || row.status == 5) return 1;
        if (row.status == 2 || row.status == 3) return 2;
        return 3;
    }
    if (kMatch) return 4;
    return row.archiv ? 6 : 5;
}

// 4 and 6 are the classes ScanOrderClass gives to archived rows, so the two functions have to
// change together.
bool ScanOrderClassArchiv(int cls) { return cls == 4 || cls == 6; }

// Runs a statement on the connection as the page queries do (LIKE case rule of the database).
static QSqlQuery run(TZConnection& conn, const QString& sql, const NamedValues& values = {}) {
    return RunLabelQuery(conn, AdaptSQL(sql, conn.TypeIndex()), values);
}

// The value bound to :B must have gone through EscapeLike, since the clause and the escape signs
// belong together. A "%" that is meant to work as a wildcard is put on after the escaping.
static QString likeB(TZConnection& conn, const QString& column) {
    return column + QStringLiteral(" LIKE :B") + LikeEscapeClause(conn.TypeIndex());
}

// One query fetches the variants that match in one of four columns, and the choice among them is
// made here. Supplier order numbers are tried only if no variant matched.
ScanIds ScanLookup::Find1D(const QString& code) {
    ScanIds ids;
    const QString esc = LikeEscapeClause(conn_.TypeIndex());
    QSqlQuery q = run(conn_,
                      QStringLiteral("SELECT ID, Bauteil_ID, Bezeichnung, Barcode, ArtikelNr, ArtikelNr2 FROM bauteilvariante WHERE "
                                     "Bezeichnung LIKE :Such") + esc +
                          QStringLiteral(" OR Barcode LIKE :Such") + esc + QStringLiteral(" OR ArtikelNr LIKE :Such") + esc +
                          QStringLiteral(" OR ArtikelNr2 LIKE :Such") + esc,
                      {{QStringLiteral("Such"), EscapeLike(code)}});
    // priority: Barcode, ArtikelNr, ArtikelNr2 equal to the code, else the first row
    std::optional<std::pair<qint64, qint64>> first, best[3];
    while (q.next()) {
        const std::pair<qint64, qint64> row{q.value(1).toLongLong(), q.value(0).toLongLong()};
        if (!first) first = row;
        // c = 0, 1, 2 reads the columns Barcode, ArtikelNr, ArtikelNr2. This comparison is
        // case-sensitive even where LIKE is not, so "bc547b" fetched for "BC547B" can win only as
        // the first row. The null test keeps a NULL column from equalling an empty code.
        for (int c = 0; c < 3; ++c)
            if (!best[c] && !q.value(3 + c).isNull() && q.value(3 + c).toString() == code) best[c] = row;
    }
    // Example: row 1 has the code as Bezeichnung, row 2 as ArtikelNr, row 3 as Barcode. Row 3 is
    // chosen, without it row 2, and row 1 if neither exists.
    std::optional<std::pair<qint64, qint64>> chosen = best[0] ? best[0] : best[1] ? best[1] : best[2] ? best[2] : first;
    if (chosen) {
        ids.bauteil = chosen->first;
        ids.variant = chosen->second;
        return ids;
    }
    QSqlQuery a = run(conn_, QStringLiteral("SELECT ID, Bauteil_ID, BauteilVariante_ID FROM bauteiladr WHERE BestellNr LIKE :Such") + esc,
                      {{QStringLiteral("Such"), EscapeLike(code)}});
    if (a.next()) {
        ids.bauteil = a.value(1).toLongLong();
        ids.variant = a.value(2).toLongLong();
    }
    return ids;
}

ScanIds ScanLookup::ResolvePart(const ScanValues& v) {
    ScanIds ids;
    // Takes part and variant from the first row, at the column positions given. Without a row ids
    // stays untouched, so an earlier hit survives a failed look-up.
    auto take = [&](const QString& sql, const QVariant& b, int bauteilCol, int variantCol) {
        QSqlQuery q = run(conn_, sql, {{QStringLiteral("B"), b}});
        if (!q.next()) return false;
        ids.bauteil = q.value(bauteilCol).toLongLong();
        ids.variant = q.value(variantCol).toLongLong();
        return true;
    };
    // A row whose part and variant are both NULL or 0 does not count as a hit, and the next step
    // still gets its turn.
    auto found = [&] { return ids.bauteil > 0 || ids.variant > 0; };
    if (const qint64 i = v.number(ScanValues::I); i > 0)
        take(QStringLiteral("SELECT ID, Bauteil_ID FROM bauteilvariante WHERE ID= :B AND Geloescht IS NULL"), i, 1, 0);
    if (!found() && v.given(ScanValues::B))
        take(QStringLiteral("SELECT ID, Bauteil_ID FROM bauteilvariante WHERE ") + likeB(conn_, QStringLiteral("Barcode")) +
                 QStringLiteral(" AND Geloescht IS NULL"),
             EscapeLike(v.value(ScanValues::B)), 1, 0);
    if (const qint64 pos = v.number(ScanValues::I3); pos > 0) {
        QSqlQuery q = run(conn_,
                          QStringLiteral("SELECT ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID FROM projektpos WHERE ID= :B AND "
                                         "Geloescht IS NULL"),
                          {{QStringLiteral("B"), pos}});
        if (q.next()) {
            ids.projekt = q.value(1).toLongLong();
            ids.pos = pos;
            ids.bauteil = q.value(2).toLongLong();
            ids.variant = q.value(3).toLongLong();
        }
    }
    if (const qint64 e = v.number(ScanValues::I4); e > 0) {
        // Kept even if the query finds no row, as Calc2DScanBauteilGoto accepts a single device
        // without a part.
        ids.einzel = e;
        take(QStringLiteral("SELECT ID, Bauteil_ID, BauteilVariante_ID FROM projekteinzel WHERE ID= :B AND Geloescht IS NULL"), e, 1, 2);
    }
    if (!found() && v.given(ScanValues::P3))
        take(QStringLiteral("SELECT DISTINCT Bauteil_ID, BauteilVariante_ID FROM bauteiladr WHERE BestellNr= :B AND Geloescht IS NULL"),
             v.value(ScanValues::P3), 0, 1);
    auto byNumbers = [&](int row, bool withBarcode) {
        if (found() || !v.given(row)) return;
        const QString value = EscapeLike(v.value(row));
        QStringList columns = {QStringLiteral("ArtikelNr"), QStringLiteral("ArtikelNr2")};
        if (withBarcode) columns << QStringLiteral("Barcode");
        columns << QStringLiteral("Bezeichnung");
        for (const QString& c : columns) {
            if (found()) return;
            take(QStringLiteral("SELECT ID, Bauteil_ID FROM bauteilvariante WHERE ") + likeB(conn_, c) +
                     QStringLiteral(" AND Geloescht IS NULL"),
                 value, 1, 0);
        }
        // The leading "%" joins after the escaping and so stays a wildcard: 4711 also finds the
        // order number AB-4711, but not 4711-X.
        if (!found())
            take(QStringLiteral("SELECT DISTINCT Bauteil_ID, BauteilVariante_ID FROM bauteiladr WHERE ") +
                     likeB(conn_, QStringLiteral("BestellNr")) + QStringLiteral(" AND Geloescht IS NULL"),
                 QLatin1Char('%') + value, 0, 1);
    };
    byNumbers(ScanValues::P1, false);
    byNumbers(ScanValues::P, true);
    // bkiste is passed on even when the part is already known, because the parts page uses it to
    // go to the stock row. The row's own part is the last resort.
    if (v.given(ScanValues::I1)) {
        ids.bkiste = v.number(ScanValues::I1);
        if (!found() && ids.bkiste > 0)
            take(QStringLiteral("SELECT ID, Bauteil_ID, BauteilVariante_ID FROM bauteilkiste WHERE ID = :B AND Geloescht IS NULL"),
                 ids.bkiste, 1, 2);
    }
    return ids;
}

// The first row decides: with 5 pieces in box 2 and 40 in box 9 the answer is 9. Boxless rows are
// filtered out, else a large one would hide a real box behind a 0.
qint64 ScanLookup::BoxOfVariant(qint64 variant) {
    if (variant <= 0) return 0;
    QSqlQuery q = run(conn_,
                      QStringLiteral("SELECT Kiste_ID, Menge FROM bauteilkiste WHERE NOT(Kiste_ID IS NULL) AND BauteilVariante_ID= :B "
                                     "ORDER BY Menge DESC"),
                      {{QStringLiteral("B"), variant}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// A row without a box gives 0 in both modes: it is either filtered out or its NULL reads as 0.
qint64 ScanLookup::BoxOfStockRow(qint64 bkiste, bool onlyBoxed) {
    if (bkiste <= 0) return 0;
    QSqlQuery q = run(conn_,
                      QStringLiteral("SELECT Kiste_ID FROM bauteilkiste WHERE ") +
                          (onlyBoxed ? QStringLiteral("NOT(Kiste_ID IS NULL) AND ") : QString()) + QStringLiteral("ID= :B"),
                      {{QStringLiteral("B"), bkiste}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 ScanLookup::GehauseOfVariant(qint64 variant) {
    QSqlQuery q = run(conn_, QStringLiteral("SELECT Gehause_ID FROM bauteilvariante WHERE ID= :B"), {{QStringLiteral("B"), variant}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 ScanLookup::TypOfBauteil(qint64 bauteil) {
    QSqlQuery q = run(conn_, QStringLiteral("SELECT Tree_Typ_ID FROM bauteil WHERE ID= :B"), {{QStringLiteral("B"), bauteil}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 ScanLookup::AdrOfVariant(qint64 variant) {
    QSqlQuery q = run(conn_, QStringLiteral("SELECT Adr_ID FROM bauteilvariante WHERE ID= :B"), {{QStringLiteral("B"), variant}});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// A variant whose own BauteilVerwandt_ID is NULL gets an empty list, because "= NULL" holds for no
// row. Art IS NULL is asked for separately, since Art<>1 alone would drop those rows. The order of
// the list is left to the database.
QList<qint64> ScanLookup::RelatedVariants(qint64 variant) {
    QList<qint64> out;
    QSqlQuery q = run(conn_,
                      QStringLiteral("SELECT l.ID AS ID FROM bauteilvariante l\n"
                                     "WHERE l.ID <> :VID \n"
                                     " AND l.ID IN\n"
                                     "   (SELECT ID FROM bauteilvariante WHERE BauteilVerwandt_ID =\n"
                                     "     (SELECT BauteilVerwandt_ID FROM bauteilvariante WHERE ID= :VID )\n"
                                     "     AND (Art<>1 OR Art IS NULL) AND Geloescht IS NULL\n"
                                     "   )"),
                      {{QStringLiteral("VID"), variant}});
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}

void ScanLookup::OrderCandidates(const ScanValues& v, QList<qint64>* variants, QList<qint64>* orders) {
    auto addAll = [&](const QString& sql, const QVariant& b) {
        QSqlQuery q = run(conn_, sql, {{QStringLiteral("B"), b}});
        while (q.next()) addUnique(variants, q.value(0).toLongLong());
    };
    if (const qint64 i = v.number(ScanValues::I); i > 0)
        addAll(QStringLiteral("SELECT ID FROM bauteilvariante WHERE ID= :B AND Geloescht IS NULL"), i);
    if (v.given(ScanValues::B))
        addAll(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Barcode= :B AND Geloescht IS NULL"), v.value(ScanValues::B));
    if (variants->isEmpty() && orders->isEmpty() && v.given(ScanValues::P3)) {
        QSqlQuery q = run(conn_,
                          QStringLiteral("SELECT ID, BauteilVariante_ID FROM bestellen WHERE (Lief1_BestellNr= :B OR Lief2_BestellNr= :B )"
                                         " AND Geloescht IS NULL AND Archiv=0"),
                          {{QStringLiteral("B"), v.value(ScanValues::P3)}});
        while (q.next()) {
            addUnique(orders, q.value(0).toLongLong());
            addUnique(variants, q.value(1).toLongLong());
        }
        if (variants->isEmpty())
            addAll(QStringLiteral("SELECT DISTINCT BauteilVariante_ID FROM bauteiladr WHERE BestellNr= :B AND Geloescht IS NULL"),
                   v.value(ScanValues::P3));
    }
    auto byNumbers = [&](int row, bool withBarcode) {
        if (!variants->isEmpty() || !v.given(row)) return;
        const QString value = EscapeLike(v.value(row));
        QStringList columns = {QStringLiteral("ArtikelNr"), QStringLiteral("ArtikelNr2")};
        if (withBarcode) columns << QStringLiteral("Barcode");
        columns << QStringLiteral("Bezeichnung");
        // Unlike ResolvePart there is no stop between the columns: hits by ArtikelNr and by
        // Bezeichnung both become candidates, and addUnique drops the repeats.
        for (const QString& c : columns)
            addAll(QStringLiteral("SELECT ID FROM bauteilvariante WHERE ") + likeB(conn_, c) + QStringLiteral(" AND Geloescht IS NULL"),
                   value);
        if (variants->isEmpty())
            addAll(QStringLiteral("SELECT DISTINCT BauteilVariante_ID FROM bauteiladr WHERE ") +
                       likeB(conn_, QStringLiteral("BestellNr")) + QStringLiteral(" AND Geloescht IS NULL"),
                   QLatin1Char('%') + value);
    };
    byNumbers(ScanValues::P1, false);
    byNumbers(ScanValues::P, true);
}

// With both lists filled a row must satisfy both: variants {5} and orders {9} return order 9 only
// if it is for variant 5. Archived orders are included and left to ScanOrderClass.
QList<ScanOrderRow> ScanLookup::Orders(const QList<qint64>& variants, const QList<qint64>& orders) {
    QList<ScanOrderRow> out;
    // Without this exit the statement would have no restriction and return every undeleted order.
    if (variants.isEmpty() && orders.isEmpty()) return out;
    // the IDs are numbers the look-ups returned, never scanned text
    QString sql = QStringLiteral("SELECT ID, Status, BauteilVariante_ID, Auftrag, Archiv FROM bestellen WHERE (Geloescht IS NULL)");
    if (!variants.isEmpty()) sql += QStringLiteral(" AND BauteilVariante_ID IN (") + joinIds(variants) + QLatin1Char(')');
    if (!orders.isEmpty()) sql += QStringLiteral(" AND ID IN (") + joinIds(orders) + QLatin1Char(')');
    QSqlQuery q = run(conn_, sql);
    while (q.next()) {
        ScanOrderRow r;
        r.id = q.value(0).toLongLong();
        r.status = q.value(1).toInt();
        r.variant = q.value(2).toLongLong();
        r.auftrag = q.value(3).toString();
        r.archiv = q.value(4).toInt() != 0;
        out << r;
    }
    return out;
}

bool ScanLookup::BoxExists(qint64 kiste) {
    if (kiste <= 0) return false;
    QSqlQuery q = run(conn_, QStringLiteral("SELECT ID FROM kiste WHERE ID = :id"), {{QStringLiteral("id"), kiste}});
    return q.next();
}

// Kiste_ID IS NULL inside the UPDATE is the decisive test: if the row got a box after it was
// displayed, 0 rows change and that box stays. The target box is looked up first, so that the row
// is not pointed at a missing one.
bool ScanLookup::FileIntoBox(qint64 bkiste, qint64 kiste) {
    if (bkiste <= 0 || !BoxExists(kiste)) return false;
    TransactionGuard tx(conn_);
    const int n = conn_.ExecSQL(
        QStringLiteral("UPDATE bauteilkiste SET Kiste_ID = :k, AendDatum = :now WHERE ID = :id AND Kiste_ID IS NULL"),
        {{QStringLiteral("k"), kiste}, {QStringLiteral("now"), Clock::instance().now()}, {QStringLiteral("id"), bkiste}});
    tx.Commit();
    return n == 1;
}

}  // namespace vorak
