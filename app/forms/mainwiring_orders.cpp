#include "app/forms/mainwiring_orders.h"

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "orders/forms/pagebestell.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"

namespace vorak {

void WireOrdersPage(TfrmMain& frm, TMainHandlers& handlers) {
    TPageBestell* orders = frm.PageBestell;
    if (!orders) return;
    orders->CalcPreisSumme = [&handlers](TField* price, TField* packs, TField* discount, TField* total) {
        handlers.CalcPreisSumme(price, packs, discount, total);
    };
    TPageBauteil* parts = frm.PageBauteil;
    if (!parts) return;
    orders->qLagerBestellSetVID = [parts](qint64 variant) { parts->Logic().qLagerBestellSetVID(variant); };
    parts->Logic().BestellMaster = [orders] { return SideGridMaster{orders->CurrentVariant(), false}; };
    parts->Logic().OfferTextCacheClear = [orders] { orders->ClearOfferCache(); };
}

}  // namespace vorak
