#pragma once
// Handlers of the stock-row dataset qBKiste: remembering the quantity when an edit
// begins, the defaults of a new row, the central check before posting and the delete.
// The check writes the row itself through the stock service and then reloads qBKiste on
// the written row; as the dataset's own BeforePost it ends with the silent abort.
#include <QString>
#include <QStringList>
#include <functional>

#include "database/dataset.h"
#include "parts/stock.h"

namespace vorak {

// The 13 lines of qBKiste's statement; parameter :BauteilVarianteID used twice.
QStringList qBKisteSQL();

// What the handlers need of the parts page.
struct BKistePageContext {
    std::function<int()> qBVariID;      // current variant
    std::function<int()> qBauteilID;    // current part
    std::function<int()> qBVariArt;     // kind of the current variant (1 = no stock)
    std::function<void(const QString& lagernr)> addLagerNr;  // cboLagerNr (index 1)
    std::function<void(qint64 rowId)> deletePictures;         // picture clean-up of a deleted row
};

// Runs after a stock row was saved, with its box and compartment number (the label dialog
// brings its compartment list up to date); installed by the main window.
using StockRowSavedHook = std::function<void(qint64 kisteId, const QVariant& lagernr)>;
void SetStockRowSavedHook(StockRowSavedHook hook);

class TBKisteHandlers {
public:
    TBKisteHandlers(StockService& service, TDataSet& qBKiste, BKistePageContext context);

    // Binds BeforeEdit, OnNewRecord, BeforePost and BeforeDelete of qBKiste.
    void install();

    void qBKisteBeforeEdit(TDataSet& ds);
    void qBKisteNewRecord(TDataSet& ds);
    // The central check. DataSet nullptr: commits a pending edit or insert of qBKiste and
    // returns normally (callers test the state first). As the event it ends with the
    // silent abort. On an error the row stays in edit or insert with the typed values.
    void qBKisteBeforePost(TDataSet* DataSet);
    void qBKisteBeforeDelete(TDataSet& ds);

    double BKisteMengeOld = 0;
    bool BVariRefreshPending = false;
    int LagerBVarLastID = 0;

private:
    StockService& s_;
    TDataSet& q_;
    BKistePageContext ctx_;
};

}  // namespace vorak
