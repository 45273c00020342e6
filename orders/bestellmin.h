#pragma once
// The reorder list: stock rows at or below their minimum with the open orders of their
// variant, split by the orders' status; the marks and quantities the user sets, kept per
// row identity (variant, stock row, status) so that they stay with their row in any order.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "database/connection.h"

namespace vorak {

// The statement of the list, the same for every database.
QStringList BestellMinSql();

struct TBestellMinKey {
    qint64 variant = 0, kiste = 0;
    int status = -1;  // -1: no open order
    bool operator==(const TBestellMinKey&) const = default;
};
inline size_t qHash(const TBestellMinKey& k, size_t seed = 0) { return ::qHash(k.variant * 31 + k.kiste * 7 + k.status, seed); }

struct TBestellMinRow {
    TBestellMinKey key;
    qint64 part = 0, oid = 0;
    QString bezeichnung, vbez, gehause, kiste, lagerNr;
    double menge = 0, mengeMin = 0, mengeBest = 0;
    std::optional<double> projSum;  // read when first shown
    bool projSumRead = false;
    bool marked = false;
    double orderQty = 0;
};

// The status column's text: "n. Best." (no order), the status buttons' hints 0..5, "???".
QString BestellMinStatusText(int status);
// The cell colour of a column ($00BBGGRR), nullopt for the grid's normal colour.
std::optional<unsigned> BestellMinColor(const QString& column, const TBestellMinRow& row);
// The project demand column: "" or "30 (Rest -18)".
QString BestellMinProjSumText(const TBestellMinRow& row);

class TBestellMinList {
public:
    // Reads the list with the initial marks (no open order and below the minimum) and
    // quantities (the variant's usual order quantity).
    void Load(TZConnection& conn);
    std::vector<TBestellMinRow>& Rows() { return rows_; }
    // Sorts by a column's values (marks and quantities go along).
    void SortBy(const QString& column, bool ascending = true);
    void MarkAll(bool on);
    // The project demand of a row, read once (only rows that are shown ask).
    void ReadProjSum(TZConnection& conn, TBestellMinRow& row);

private:
    std::vector<TBestellMinRow> rows_;
};

}  // namespace vorak
