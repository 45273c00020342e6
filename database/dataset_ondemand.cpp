// Reading on demand: the rows of an open result read after Open, as the cursor, a grid or
// the idle time needs them; whatever needs the whole result reads the rest first.
#include "database/dataset.h"

#include <algorithm>
#include <limits>

#include "database/columnstore.h"

namespace vorak {

bool TDataSet::HasMoreRows() const { return Active() && InternalHasMoreRows(); }

void TDataSet::AppendFetchedRows() {
    const int first = int(view_.size());
    const int n = store_->RowCount();
    calcValid_.resize(n, 0);
    // rows are read on demand only without sort or filter, so the view is the store's order
    for (int r = view_.empty() ? 0 : view_.back() + 1; r < n; ++r) view_.push_back(r);
    if (int(view_.size()) > first) NotifyLinks(TDataEvent::RowsFetched, nullptr, first);
}

int TDataSet::FetchMoreRows(int rows) {
    if (rows <= 0 || !HasMoreRows()) return 0;
    const int before = int(view_.size());
    try {
        InternalFetchRows(rows);
    } catch (...) {
        AppendFetchedRows();  // the rows read before the failure stay
        throw;
    }
    AppendFetchedRows();
    return int(view_.size()) - before;
}

void TDataSet::FetchAllRows() {
    while (HasMoreRows()) FetchMoreRows(std::numeric_limits<int>::max());
}

void TDataSet::EnsureRowsRead(int rows) {
    constexpr int kBatch = 256;
    while (int(view_.size()) < rows && HasMoreRows()) FetchMoreRows(std::max(kBatch, rows - int(view_.size())));
}

}  // namespace vorak
