#pragma once
// The distributor basket files of the orders page's menu popOExp: "Reichelt Exportieren"
// (mnExpReicheltClick: the open lines of the distributor into "Warenkorb.csv", then on
// request marked as ordered) and "Bestellung Importieren" (mnImpBestClick: a basket file
// into the order lines with the options of TfrmStatus). Both are registered by name; each
// writes its rows in one transaction. Logic in exchange/basket.h.
//
//   WireBasket(mainWindow, {orders page});
#include <functional>

class QWidget;

namespace vorak {

class TfrmStatus;
class TPageBestell;

struct TBasketHost {
    std::function<TPageBestell*()> page;
};

void WireBasket(QWidget* form, const TBasketHost& host);

// Shows the import's options dialog and gives its modal result (tests answer it).
std::function<int(TfrmStatus&)>& BasketStatusExecSeam();

}  // namespace vorak
