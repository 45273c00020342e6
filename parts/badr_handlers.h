#pragma once
// Handlers of the supplier-offer dataset qBAdr on the dataset layer: defaults of a new
// offer, corrections before posting, the unit-price rule on the fields and the delete
// that detaches the order lines in the delete's transaction.
#include <QStringList>
#include <functional>

#include "database/dataset.h"
#include "parts/stock.h"
#include "ui/colors.h"

namespace vorak {

// The statement lines of qBAdr (parameter :BauteilVarianteID).
QStringList qBAdrSQL();
// The calculated supplier name (Adr) and variant text (BauteilVariante); before the first open.
void DefineBAdrCalcFields(TDataSet& q);
// The list's columns in their order with their titles and formats; keys and common
// columns hidden.
void ApplyBAdrFieldProperties(TDataSet& q);

struct BAdrPageContext {
    std::function<int()> qBauteilID;
    std::function<int()> qBVariID;
    std::function<void(TColor)> setPriceEditColor;  // dbedLiefEPreis: clBtnFace or clDefault
    std::function<void()> clearSupplierTextCache;    // orders page display cache
    std::function<void(qint64 offerId)> deletePictures;
    std::function<void()> refreshBestell;            // qBestell refresh keeping its row
};

class TBAdrHandlers {
public:
    TBAdrHandlers(StockService& service, TDataSet& qBAdr, BAdrPageContext context);

    // Binds OnNewRecord, BeforePost, BeforeDelete, AfterDelete and, once the fields
    // exist (after the first open), the change handlers of EPreisM and MengeEP.
    void install();
    void installFieldHandlers();

    void qBAdrNewRecord(TDataSet& ds);
    void qBAdrBeforePost(TDataSet& ds);
    void qBAdrBeforeDelete(TDataSet& ds);
    // The unit-price rule (also called by the data-change handler with no sender).
    void qBAdrEPreisMChange(TField* Sender = nullptr);

private:
    StockService& s_;
    TDataSet& q_;
    BAdrPageContext ctx_;
    bool deleted_ = false;
};

}  // namespace vorak
