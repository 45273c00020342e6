/*
 * Opens the two web windows of the parts page and hands data between them and the page. The price
 * window takes one request, gives one result and is deleted at the end of the call. The Nexar
 * window stays alive between calls and remembers its variant in BauteilVarianteID.
 */
#include "parts/forms/webshopopener.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "parts/partspage.h"
#include "techdata/forms/fNexarQuery.h"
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
    // Read the result before the delete below, which takes the window's data with it.
    if (ok) result = w->Result();
    delete w;
    QCoreApplication::processEvents();
    return result;
}

void OpenNexarQuery(QWidget* owner, TPartsPage& page) {
    TraceScope t(QStringLiteral("TfrmMain.spBLiefNexarClick"));
    // 1
    if (!frmNexarQuery) new TfrmNexarQuery(owner);
    // The pointer from new is not kept, so the constructor has to set frmNexarQuery itself.
    TfrmNexarQuery& w = *frmNexarQuery;
    // 2: another variant starts afresh
    const qint64 variant = page.VariID();
    if (variant != w.BauteilVarianteID) {
        w.Clear();
        w.cboSuche->clear();
        w.BauteilID = page.Data.PartID();
        w.BauteilVarianteID = variant;
        auto text = [](TDataSet& ds, const char* name) {
            // A closed or empty dataset or a missing field gives an empty text, so no supplier row
            // is needed here.
            const TField* f = ds.Active() && !ds.IsEmpty() ? ds.FindField(QLatin1String(name)) : nullptr;
            return f ? f->AsString() : QString();
        };
        for (const char* n : {"ArtikelNr", "ArtikelNr2", "Bezeichnung", "BezKurz", "Barcode"}) w.AddSuchString(text(page.qBVari, n));
        w.AddSuchString(text(page.qBauteil, "Bezeichnung"));
        w.AddSuchString(text(page.qBAdrQ, "BestellNr"));
        // With no proposals the index is -1 and itemText(0) is empty, which blanks the edit text.
        w.cboSuche->setCurrentIndex(w.cboSuche->count() > 0 ? 0 : -1);
        w.cboSuche->setEditText(w.cboSuche->itemText(0));
    }
    // 3
    if (NexarQueryExecSeam()(w) == QDialog::Accepted && page.qBAdrQ.Active()) RefreshKeepID(page.qBAdrQ);
}

}  // namespace vorak
