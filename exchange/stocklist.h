#pragma once
// The stock list of a position list: one row per distinct part (the variant, or without one
// the exact Wert and Gehause), the quantities summed and the designators joined by ", ";
// not fitted positions (Status 5) left out. Under each row the template shows the stock
// rows of the variant and of its related variants (StockListSql, parameter VID).
#include <QStringList>

namespace vorak {

class TDataSet;
class TMemDataset;

// Defines list with the columns of positions (kind, size, label, alignment, visibility and
// float formats) and fills it from every row of positions; the current row of positions is
// left where the walk ended.
void CollectStockList(TDataSet& positions, TMemDataset& list);

// The stock query, a line per entry.
QStringList StockListSql();

}  // namespace vorak
