#pragma once
// A stock-location side grid: a read-only list of the stock rows that hold the variant of
// a page's current record, with its data source, picture strip and the rows it remembers.
// The five pages that show one each own an instance; the page puts a grid over Source.
//
//   TSideGrid g(SideGrid::BVar, "qLagerBVar", conn);
//   g.Master = [] { return SideGridMaster{currentVariant, false}; };
//   g.SetVID(variantId, true);     // >= 1 opens on the master's variant, else closes
#include <QString>
#include <functional>
#include <vector>

#include "database/dataset.h"
#include "media/bildlist.h"
#include "parts/partsrecords.h"
#include "ui/datasource.h"

namespace vorak {

// The master record's variant (and its Verwandt flag for the position grids).
struct SideGridMaster {
    qint64 variant = 0;
    bool useVerwandt = false;
};

// The boxes page's content row whose variant and part pictures follow the side row's.
struct SideGridContent {
    qint64 variant = 0;
    qint64 part = 0;
};

class TSideGrid {
public:
    // queryName e.g. "qLagerBVar"; the data source is "ds" + the name without "q".
    TSideGrid(SideGrid kind, const QString& queryName, TZConnection* conn);
    ~TSideGrid();
    TSideGrid(const TSideGrid&) = delete;
    TSideGrid& operator=(const TSideGrid&) = delete;

    const SideGrid Kind;
    TZReadOnlyQuery Query;
    TDataSource Source;
    TBildList Strip;
    qint64 LastShownID = -1;  // row last shown; -1 after closing
    // Row current when the set was last closed (qLagerBVar: the stock tab's own counter).
    int ClosedRowID = 0;
    int* ClosedRow = &ClosedRowID;

    // Where the parameters come from (0 until the master page exists).
    std::function<SideGridMaster()> Master;
    // qLagerKKiste: the box shown on the boxes page, whose row is located after opening.
    std::function<qint64()> ShownKisteID;
    // qLagerKKiste: the content row of that box (its variant and part add picture sets).
    std::function<SideGridContent()> Content;
    // The location text of the current row (lbBestInKiste caption, edBLMenge hint).
    std::function<void(const QString&)> OnLocationText;

    // Close, then open on the master's variant when variantId >= 1; else clear the strip
    // and stay closed. useVerwandt: ParUseVerwandt of qLagerBVar and qLagerKKiste.
    void SetVID(qint64 variantId, bool useVerwandt = false);
    // Re-reads the rows keeping the current one.
    void RefreshKeepingRow();
    // The current row's variant (0 when empty or closed).
    qint64 CurrentVariant() const;
    bool Empty() const { return !Query.Active() || Query.IsEmpty(); }

    void SetConnection(TZConnection* conn) {
        conn_ = conn;
        Query.SetConnection(conn);
    }

    // The data-change step: location text, strip, mark; only when the row changed.
    void ShowCurrentRow();

private:
    static void ShowLocationColumns(TDataSet& ds);
    void SetParams();
    TZConnection* conn_;
    bool useVerwandt_ = false;
    qint64 setterVariant_ = 0;
};

// RefreshQLager over qLagerBestell, qLagerPPos, qLagerPGPos and qLagerBVar (in this
// order; nullptr entries are skipped): -1 all non-empty sets, v the sets whose current row
// has variant v, 0 none.
void RefreshQLager(qint64 variantId, const std::vector<TSideGrid*>& sets);

}  // namespace vorak
