/*
 * Builds the SELECT statements that find stock rows for a part variant, optionally with its
 * related variants, and reads their result into plain rows that can be searched and summed.
 * PositionSql writes the variant ID into the text, while CheckSql and BoxSql leave it as the
 * parameter :VID for Read to bind. The rows are a snapshot: the query is closed before Read
 * returns. StockLedger then adds up what is still free in them.
 */
#include "projects/data/stockcandidates.h"

#include <algorithm>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"

namespace vorak {

namespace {

// The IS NULL tests are needed because NULL NOT IN (...) is not true in SQL, so rows without a
// status or box would otherwise vanish.
const QString kRowNotBlocked = QStringLiteral(" AND (Status IS NULL OR Status NOT IN (1,4))");
const QString kBoxNotBlocked = QStringLiteral(" AND (Kiste_ID IS NULL OR Kiste_ID NOT IN (SELECT ID FROM kiste WHERE Status = 8))");

// Continues a condition whose "AND (" is still open; the last line closes it. The Art test here
// applies to the variant asked for, while that of the stock row's own variant is made in
// checkHead. If the inner SELECT finds nothing or NULL, no related variant matches.
QStringList relatedBlock() {
    return {QStringLiteral("OR"),
            QStringLiteral(" b.BauteilVariante_ID IN"),
            QStringLiteral(" ("),
            QStringLiteral("   SELECT ID FROM bauteilvariante"),
            QStringLiteral("   WHERE BauteilVerwandt_ID ="),
            QStringLiteral("   ("),
            QStringLiteral("     SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID = :VID "),
            QStringLiteral("       AND ((Art <> 1) OR (Art IS NULL)) "),
            QStringLiteral("   )"),
            QStringLiteral(" )"),
            QStringLiteral(")")};
}

// The first five lines of the check statement, with the blocked-row conditions of a
// take-out right after them.
QStringList checkHead(bool takeOut) {
    QStringList l{QStringLiteral("SELECT b.*, v.Art AS VArt"), QStringLiteral("FROM bauteilkiste b"),
                  QStringLiteral("LEFT JOIN bauteilvariante v ON (b.BauteilVariante_ID = v.ID)"),
                  QStringLiteral("WHERE"), QStringLiteral(" ((v.Art <> 1) OR (v.Art IS NULL))")};
    if (takeOut) {
        // The same conditions as the two constants above, qualified with b because the statement
        // joins a second table.
        l << QStringLiteral(" AND (b.Status IS NULL OR b.Status NOT IN (1,4))")
          << QStringLiteral(" AND (b.Kiste_ID IS NULL OR b.Kiste_ID NOT IN (SELECT ID FROM kiste WHERE Status = 8))");
    }
    return l;
}

// NULL and a missing field both read as 0, so the rows carry no separate mark for "not set".
double asDouble(TField* f) { return f && !f->IsNull() ? f->AsFloat() : 0.0; }
qint64 asInt(TField* f) { return f && !f->IsNull() ? f->AsLargeInt() : 0; }

}  // namespace

QStringList StockCandidates::PositionSql(int variantId, bool related) {
    const QString v = QString::number(variantId);
    // The parenthesis opened after WHERE is closed in the line with Menge > 0. It keeps the OR of
    // the related variants inside, so the stock and blocking conditions apply to them too.
    QStringList l{QStringLiteral("SELECT ID, Menge, MengeV, AendDatum, Bauteil_ID, BauteilVariante_ID, Kiste_ID"),
                  QStringLiteral("FROM bauteilkiste"), QStringLiteral("WHERE (BauteilVariante_ID=") + v};
    if (related)
        l << QStringLiteral("OR") << QStringLiteral("(") << QStringLiteral(" BauteilVariante_ID IN")
          << QStringLiteral(" (") << QStringLiteral("   SELECT ID FROM bauteilvariante")
          << QStringLiteral("   WHERE BauteilVerwandt_ID =") << QStringLiteral("   (")
          << QStringLiteral("     SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID=") + v
          << QStringLiteral("   )") << QStringLiteral("   AND ((Art <> 1) OR (Art IS NULL))") << QStringLiteral(" )")
          << QStringLiteral(")");
    l << QStringLiteral(") AND Menge > 0") << kRowNotBlocked << kBoxNotBlocked;
    return l;
}

QStringList StockCandidates::CheckSql(bool related) {
    QStringList l = checkHead(true);
    l << QStringLiteral(" AND (b.Menge > 0)") << QStringLiteral(" AND (")
      << QStringLiteral(" (b.BauteilVariante_ID = :VID )");
    // relatedBlock brings its own closing parenthesis, hence exactly one of the two branches may
    // add it.
    if (related) l << relatedBlock();
    else l << QStringLiteral(")");
    return l;
}

// The two switches are independent: without takeOut blocked rows are included, and without
// withStock empty ones are too.
QStringList StockCandidates::BoxSql(bool takeOut, bool withStock) {
    QStringList l = checkHead(takeOut);
    if (withStock) l << QStringLiteral(" AND (b.Menge > 0)");
    l << QStringLiteral(" AND (") << QStringLiteral(" (b.BauteilVariante_ID = :VID )") << QStringLiteral(")");
    return l;
}

void StockCandidates::AddRelatedBlock(QStringList& lines) {
    // Removes the closing parenthesis so that the OR lands inside the variant condition. This fits
    // statements ending in a line that is exactly ")", as BoxSql and CheckSql(false) produce;
    // calling it twice would add the block twice.
    if (!lines.isEmpty() && lines.last() == QLatin1String(")")) lines.removeLast();
    lines << relatedBlock();
}

StockCandidates StockCandidates::Read(TZConnection& conn, const QStringList& sql, int vid) {
    StockCandidates c;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql.join(QLatin1Char('\n')));
    // PositionSql has no :VID, so the parameter is looked up and skipped when absent; ForPosition
    // can therefore pass 0.
    if (TParam* p = q->FindParam(QStringLiteral("VID"))) p->SetAsInteger(vid);
    q->Open();
    // The fields are fetched once and read the current row on each pass of the loop.
    TField* id = q->FieldByName(QStringLiteral("ID"));
    TField* menge = q->FieldByName(QStringLiteral("Menge"));
    TField* mengeV = q->FieldByName(QStringLiteral("MengeV"));
    TField* part = q->FieldByName(QStringLiteral("Bauteil_ID"));
    TField* variant = q->FieldByName(QStringLiteral("BauteilVariante_ID"));
    TField* box = q->FieldByName(QStringLiteral("Kiste_ID"));
    for (q->First(); !q->Eof(); q->Next())
        c.rows_ << StockCandidateRow{asInt(id), asDouble(menge), asDouble(mengeV), int(asInt(part)), int(asInt(variant)),
                                     asInt(box)};
    q->Close();
    return c;
}

StockCandidates StockCandidates::ForPosition(TZConnection& conn, int variantId, bool related) {
    return Read(conn, PositionSql(variantId, related), 0);
}

// The pointer leads into this object's own list, so it must not outlive the object or a change of
// its rows. An unknown ID gives nullptr.
const StockCandidateRow* StockCandidates::Find(qint64 id) const {
    for (const StockCandidateRow& r : rows_)
        if (r.id == id) return &r;
    return nullptr;
}

// Several rows may share a box; the first in query order wins. Rows without a box were read as 0,
// so 0 finds the first of those.
const StockCandidateRow* StockCandidates::FindBox(qint64 kisteId) const {
    for (const StockCandidateRow& r : rows_)
        if (r.kisteId == kisteId) return &r;
    return nullptr;
}

QList<qint64> StockCandidates::Ids() const {
    QList<qint64> ids;
    for (const StockCandidateRow& r : rows_) ids << r.id;
    return ids;
}

double StockCandidates::Sum() const {
    double s = 0;
    for (const StockCandidateRow& r : rows_) s += r.menge;
    return s;
}

double StockLedger::freeSum(const StockCandidates& c) const {
    double s = 0;
    // Clamped row by row, so an overdrawn row does not eat into the others: free amounts of 5 and
    // -2 give 5, not 3.
    for (const StockCandidateRow& r : c.Rows()) s += std::max(0.0, freeOf(r));
    return s;
}

}  // namespace vorak
