/*
 * Builds the SQL text for the lists of boxes, stock rows and variants, works out from a snapshot
 * of the page's state which moves are allowed, and books stock between bauteilkiste rows. The
 * statement builders and the enabling test run no statement themselves. The three moves share one
 * pattern: open a StockTransaction, read the rows again under lock, work out the amount from the
 * locked stock, book it and commit. The state behind the buttons may be out of date by then, so a
 * move relies on its own locked read. A given row that is gone ends the move before any booking,
 * with vanished set.
 */
#include "projects/data/projectbox.h"

#include <algorithm>
#include <cmath>

#include "foundation/clock.h"

namespace vorak {

namespace {

constexpr int kFirebird = 2;

QString Joined(const QList<qint64>& ids) {
    QStringList s;
    for (qint64 id : ids) s << QString::number(id);
    return s.join(QLatin1Char(','));
}

// The related-variant block of both part lists.
QStringList RelatedLines(qint64 v) {
    // The block is an OR at the end of the caller's WHERE, so an AND added after it would bind to
    // this branch alone. When the variant's BauteilVerwandt_ID is NULL, the comparison matches
    // nothing and only the variant's own rows remain.
    return {QStringLiteral("OR ("),
            QStringLiteral(" b.BauteilVariante_ID IN"),
            QStringLiteral(" ("),
            QStringLiteral("   SELECT ID FROM bauteilvariante"),
            QStringLiteral("   WHERE BauteilVerwandt_ID ="),
            QStringLiteral("   ("),
            QStringLiteral("     SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID = ") + QString::number(v),
            QStringLiteral("   )"),
            QStringLiteral("))")};
}

// The tolerance is absolute for small values and relative to b above 1: 1e-9 for b = 0.3, 5e-6 for
// b = 5000. Quantities that differ only by binary rounding count as equal.
bool Exact(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b)); }

}  // namespace

QString ProjectBoxVanishedText() { return QStringLiteral("Umbuchung nicht möglich: Lagerplatz existiert nicht mehr."); }

QString ProjectBoxProjectsSQL(const QList<qint64>& projektIds) {
    QList<qint64> once;
    for (qint64 id : projektIds)
        if (!once.contains(id)) once << id;
    // An empty IN () is not valid standard SQL, so an empty list becomes IN (0) and the statement
    // can still run.
    return QStringLiteral("SELECT ID, Kiste_ID, BKiste_ID FROM projekt WHERE ID IN (") +
           (once.isEmpty() ? QStringLiteral("0") : Joined(once)) + QLatin1Char(')');
}

QList<qint64> ProjectBoxIds(const QList<std::pair<qint64, qint64>>& kisteAndBKiste) {
    QList<qint64> out;
    // The pairs (5, 0) and (5, 8) give 5, 8: the 0 means no box and the second 5 is a repeat.
    for (const auto& [k, b] : kisteAndBKiste)
        for (qint64 id : {k, b})
            if (id > 0 && !out.contains(id)) out << id;
    return out;
}

QString ProjectBoxKisteSQL(const QList<qint64>& boxIds) {
    return QStringLiteral("SELECT * FROM kiste WHERE ID IN (") + (boxIds.isEmpty() ? QStringLiteral("0") : Joined(boxIds)) +
           QLatin1Char(')');
}

QStringList ProjectBoxRowsSQL(qint64 variantId, bool canVerwandt) {
    QStringList l{QStringLiteral("SELECT b.* FROM bauteilkiste b WHERE b.BauteilVariante_ID=") + QString::number(variantId)};
    if (canVerwandt) l << RelatedLines(variantId);
    return l;
}

QStringList ProjectBoxStockSQL(qint64 variantId, bool canVerwandt) {
    // bauteilkiste has a Status of its own, so the box's is renamed KStatus to stay apart from the
    // one in b.*. The left join keeps stock rows without a box, with NULL in the box columns.
    QStringList l{
        QStringLiteral("SELECT b.*, k.Bezeichnung AS KBez, k.Lagerort, k.Status AS KStatus FROM bauteilkiste b"),
        QStringLiteral("LEFT JOIN kiste k ON (k.ID=b.Kiste_ID)"),
        QStringLiteral("LEFT JOIN bauteilvariante v ON (b.BauteilVariante_ID = v.ID)"),
        QStringLiteral("WHERE b.BauteilVariante_ID=") + QString::number(variantId)};
    if (canVerwandt) l << RelatedLines(variantId);
    return l;
}

QStringList ProjectBoxLabelSQL(int dbType) {
    // ProjSum is a sub-select tied to b.ID, so a variant with several stock rows in the outer join
    // does not have its project demand multiplied. The test for a NULL P.Status is needed because
    // NOT (NULL IN (5, 6)) is unknown and would drop those positions.
    const QStringList projSum{
        QStringLiteral("  (SELECT SUM(P.Menge * K.MengeOffen) AS ProjSum FROM projektpos P"),
        QStringLiteral("   LEFT JOIN projekt K ON ((K.ID = P.Projekt_ID OR K.ID_ID_Version = P.Projekt_ID) AND "
                       "((P.ProjektVersion_ID = K.ProjektVersion_ID) OR ((P.ProjektVersion_ID = K.ProjektVersion_ID) OR "
                       "(P.ProjektVersion_ID IS NULL AND K.ProjektVersion_ID IS NULL))) AND (K.Typ=0 OR K.Typ IS NULL))"),
        QStringLiteral("   WHERE P.BauteilVariante_ID = b.ID AND (NOT(P.Status IN (5, 6)) OR P.Status IS NULL)"),
        QStringLiteral("  ) AS ProjSum, t.VInfo, x.Bezeichnung AS BBezeichnung")};
    QStringList l;
    if (dbType == kFirebird) {
        // Firebird cannot group b.*: the stock sums as sub-selects, no grouping
        l << QStringLiteral("SELECT b.*, (SELECT SUM(l.Menge) FROM bauteilkiste l WHERE l.BauteilVariante_ID = b.ID) AS Menge,")
          << QStringLiteral("  (SELECT SUM(l.MengeMin) FROM bauteilkiste l WHERE l.BauteilVariante_ID = b.ID) AS MengeMin,");
    } else {
        l << QStringLiteral("SELECT b.*, SUM(l.Menge) AS Menge, SUM(l.MengeMin) AS MengeMin,");
    }
    l << QStringLiteral("  c.Bezeichnung AS Gehause, c.Gewicht AS GehGewicht, c.SMD AS GehSMD, v.Bezeichnung AS Verwandt,")
      << QStringLiteral("  a.Bezeichnung AS Adr,") << projSum << QStringLiteral("FROM bauteilvariante b")
      << QStringLiteral("LEFT JOIN gehause c ON (c.ID = b.Gehause_ID)");
    // This join and the GROUP BY below hang on the same test and belong together: the SUMs over l
    // need both, while the sub-selects of the other branch need neither.
    if (dbType != kFirebird) l << QStringLiteral("LEFT JOIN bauteilkiste l ON (l.BauteilVariante_ID = b.ID)");
    l << QStringLiteral("LEFT JOIN bauteilverwandt v ON (v.ID = b.BauteilVerwandt_ID)")
      << QStringLiteral("LEFT JOIN adr a ON (a.ID = b.Adr_ID)") << QStringLiteral("LEFT JOIN bauteil x ON (x.ID = b.Bauteil_ID)")
      << QStringLiteral("LEFT JOIN tree_typ t ON (t.ID = x.Tree_Typ_ID)");
    if (dbType != kFirebird) l << QStringLiteral("GROUP BY b.ID, c.ID, v.ID, a.Bezeichnung");
    l << QStringLiteral("ORDER BY Bezeichnung");
    return l;
}

ProjectBoxButtons ProjectBoxEnabling(const ProjectBoxState& s) {
    ProjectBoxButtons b;
    if (!s.writable) return b;  // every move and correction writes stock
    // Both lists can stand on the same bauteilkiste row; the ID comparison rules out moving a row
    // onto itself.
    const bool possible = s.boxRowsOpen && s.stockRowsOpen && !s.stockRowsEmpty && s.boxRowId != s.stockRowId &&
                          s.partId > 0 && s.variantId > 0 && s.boxId > 0 && s.stockRowId > 0;
    b.inBox = possible && s.stockRowMenge > 0;
    // moveOut books between exactly the two rows it is given, so equal variants are required here.
    // moveIn finds the box row by the source's variant itself, which is why inBox has no such
    // test.
    b.outBox = possible && s.boxRowId > 0 && s.boxRowMenge > 0 && s.boxRowVariant == s.stockRowVariant;
    b.correction = s.boxId > 0 && s.boxStatus == 7;
    return b;
}

ProjectBoxMoves::Row ProjectBoxMoves::lock(qint64 rowId) {
    Row r;
    if (rowId <= 0) return r;
    QSqlQuery q = s_.exec(s_.lockedReadSql(rowId));
    if (!q.next()) return r;
    r.found = true;
    // Columns are read by position, so the column order of lockedReadSql and these indexes must
    // change together. A NULL quantity counts as 0.
    r.menge = q.value(1).isNull() ? 0.0 : q.value(1).toDouble();
    r.bauteil = q.value(3).toInt();
    r.variante = q.value(4).toInt();
    q.finish();
    return r;
}

ProjectBoxMove ProjectBoxMoves::moveIn(qint64 sourceRowId, qint64 boxId, double wanted, int projektId) {
    ProjectBoxMove r;
    // Written as a negation so that NaN is refused along with 0 and negative amounts.
    if (!(wanted > 0) || boxId <= 0) return r;
    StockTransaction t(s_);
    const Row source = lock(sourceRowId);
    if (!source.found) {
        r.vanished = true;
        return r;
    }
    // the box's row of the source's variant, locked too
    QSqlQuery k = s_.exec(QStringLiteral("SELECT ID FROM bauteilkiste WHERE Kiste_ID=") + QString::number(boxId) +
                          QStringLiteral(" AND BauteilVariante_ID=") + QString::number(source.variante) +
                          QStringLiteral(" AND ID<>") + QString::number(sourceRowId) + QStringLiteral(" ORDER BY ID"));
    // With several rows of the variant in the box, the lowest ID is taken. The source row is
    // excluded, as it may lie in the same box.
    qint64 target = k.next() ? k.value(0).toLongLong() : 0;
    k.finish();
    // The row may have been deleted between the select and the lock; then a new one is inserted
    // below.
    if (target > 0 && !lock(target).found) target = 0;
    // Wanted 5 with 3 in stock moves 3; a stock of -2 is capped to 0 and nothing is booked.
    r.moved = std::min(wanted, std::max(0.0, source.menge));
    if (!(r.moved > 0)) {
        t.commit();
        return r;
    }
    if (target <= 0) {
        const QDateTime now = Clock::instance().now();
        // The new row starts at 0 because the booking below adds the amount; inserting it filled
        // would count it twice.
        target = s_.insertRow(QStringLiteral("bauteilkiste"), {{QStringLiteral("Bauteil_ID"), source.bauteil},
                                                              {QStringLiteral("BauteilVariante_ID"), source.variante},
                                                              {QStringLiteral("Kiste_ID"), boxId},
                                                              {QStringLiteral("Menge"), 0.0},
                                                              {QStringLiteral("MengeV"), 0.0},
                                                              {QStringLiteral("Status"), 0},
                                                              {QStringLiteral("Einzel"), 0},
                                                              {QStringLiteral("AendDatum"), now},
                                                              {QStringLiteral("IDGUID"), StockNewGuid()},
                                                              {QStringLiteral("IDGUIDT"), StockDayNumber(now)}});
    }
    r.boxRowId = target;
    StockMovement refs;
    refs.ProjektID = projektId;
    s_.book(target, r.moved, refs);
    s_.book(sourceRowId, -r.moved, refs);
    t.commit();
    return r;
}

ProjectBoxMove ProjectBoxMoves::moveOut(qint64 boxRowId, qint64 destRowId, double wanted, int projektId,
                                        bool deleteWhenEmpty) {
    ProjectBoxMove r;
    r.boxRowId = boxRowId;
    if (!(wanted > 0) || boxRowId == destRowId) return r;
    StockTransaction t(s_);
    Row box, dest;
    // both rows locked in ID order, so two opposite moves cannot deadlock
    for (qint64 id : {std::min(boxRowId, destRowId), std::max(boxRowId, destRowId)})
        (id == boxRowId ? box : dest) = lock(id);
    if (!box.found || !dest.found) {
        r.vanished = true;
        return r;
    }
    r.moved = std::min(wanted, std::max(0.0, box.menge));
    if (!(r.moved > 0)) {
        t.commit();
        return r;
    }
    StockMovement refs;
    refs.ProjektID = projektId;
    s_.book(boxRowId, -r.moved, refs);
    // The tolerance catches a rounding remainder: a row of 0.1 + 0.2 less a wanted 0.3 leaves
    // about 5.6e-17, which counts as empty.
    if (deleteWhenEmpty && (box.menge < r.moved || Exact(box.menge, r.moved))) {
        s_.exec(QStringLiteral("DELETE FROM bauteilkiste WHERE ID=") + QString::number(boxRowId));
        r.boxRowDeleted = true;
    }
    s_.book(destRowId, r.moved, refs);
    t.commit();
    return r;
}

ProjectBoxMove ProjectBoxMoves::correct(qint64 boxRowId, double newQty, int projektId, bool deleteWhenEmpty) {
    ProjectBoxMove r;
    r.boxRowId = boxRowId;
    const double qty = std::max(0.0, std::isfinite(newQty) ? newQty : 0.0);
    StockTransaction t(s_);
    const Row row = lock(boxRowId);
    if (!row.found) {
        r.vanished = true;
        return r;
    }
    // An unchanged count ends here without a booking, so it leaves no journal row.
    if (Exact(row.menge, qty)) {
        t.commit();
        return r;
    }
    // The difference is booked, not the new quantity: 12 in stock and 9 counted gives -3.
    r.moved = qty - row.menge;
    StockMovement refs;
    refs.ProjektID = projektId;
    s_.book(boxRowId, r.moved, refs);
    if (deleteWhenEmpty && qty == 0.0) {
        s_.exec(QStringLiteral("DELETE FROM bauteilkiste WHERE ID=") + QString::number(boxRowId));
        r.boxRowDeleted = true;
    }
    t.commit();
    return r;
}

}  // namespace vorak
