#include "parts/forms/webshopopener.h"

#include <QCoreApplication>
#include <QDialog>

#include "techdata/forms/fWebShop.h"

namespace vorak {

std::optional<TWebShopResult> OpenWebShop(QWidget* owner, const TWebShopRequest& request) {
    TfrmWebShop* w = frmWebShop ? frmWebShop : new TfrmWebShop(owner);
    w->Typ = request.typ;
    w->AdressID = request.adrId;
    w->BauteilVarianteID = request.variantId;
    w->LiefName = request.liefName;
    w->OrderNr = {request.bestellNr};
    const bool ok = WebShopExecSeam()(*w) == QDialog::Accepted;
    std::optional<TWebShopResult> result;
    if (ok) result = w->Result();
    delete w;
    QCoreApplication::processEvents();
    return result;
}

}  // namespace vorak
