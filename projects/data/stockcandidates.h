#pragma once
// The stock rows a booking of the project page may take from or put into: the one rule
// shared by the position booking and the production check and booking. Taking out sees
// only rows with stock, never rows of labour-time variants (Art 1), rows marked
// "Gesperrt" (1) or "Nicht verwenden" (4), or rows in a blocked box (kiste.Status 8);
// related variants of the BauteilVerwandt_ID group only when the caller allows them.
// Putting in sees every row of the variant.
//
//   StockCandidates c = StockCandidates::ForPosition(conn, variant, verwandt);
//   if (StockAtLeast(c.Sum(), need)) ...
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorak {

class TZConnection;

// One stock row as the bookings read it.
struct StockCandidateRow {
    qint64 id = 0;
    double menge = 0;
    double mengeV = 0;
    int bauteilId = 0;
    int varianteId = 0;
    qint64 kisteId = 0;
};

class StockCandidates {
public:
    // The statement of the position booking (variant and flag as integers in the text).
    static QStringList PositionSql(int variantId, bool related);
    // The statement of the production check (parameter :VID).
    static QStringList CheckSql(bool related);
    // The box statement of the production booking before any related variant is added
    // (parameter :VID): takeOut adds the blocked-row conditions, withStock " AND (b.Menge > 0)".
    static QStringList BoxSql(bool takeOut, bool withStock);
    // Adds the related-variant block to a box statement: drops its last line ")" and
    // appends the block from "OR" to ")".
    static void AddRelatedBlock(QStringList& lines);

    // Reads a statement; :VID is bound to vid when the text holds it.
    static StockCandidates Read(TZConnection& conn, const QStringList& sql, int vid);
    static StockCandidates ForPosition(TZConnection& conn, int variantId, bool related);

    const QList<StockCandidateRow>& Rows() const { return rows_; }
    bool Empty() const { return rows_.isEmpty(); }
    int Count() const { return int(rows_.size()); }
    const StockCandidateRow* Find(qint64 id) const;
    const StockCandidateRow* FindBox(qint64 kisteId) const;
    QList<qint64> Ids() const;
    // Sum of Menge over the rows.
    double Sum() const;

private:
    QList<StockCandidateRow> rows_;
};

// Quantities already planned per stock row during one run, so that two lines never plan
// the same pieces. A row's free stock is its Menge less what is planned from it.
class StockLedger {
public:
    double planned(qint64 rowId) const { return planned_.value(rowId, 0.0); }
    void add(qint64 rowId, double q) { planned_[rowId] += q; }
    double freeOf(const StockCandidateRow& row) const { return row.menge - planned(row.id); }
    // Sum of free stock over rows (a fully planned row counts as empty).
    double freeSum(const StockCandidates& c) const;

private:
    QHash<qint64, double> planned_;
};

}  // namespace vorak
