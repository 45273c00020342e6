/*
 * Joins the orders page with the shared handlers and the parts page through callbacks. The orders
 * page gets its price total, its stock service and the state of the stock side grid; the parts
 * page gets the current order variant and a way to clear the offer texts. Both pages must exist
 * before the call, since a missing one ends the wiring at that point.
 */
#include "app/forms/mainwiring_orders.h"

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "orders/forms/pagebestell.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

void WireOrdersPage(TfrmMain& frm, TMainHandlers& handlers) {
    TPageBestell* orders = frm.PageBestell;
    if (!orders) return;
    // The handlers are captured by reference and must outlive the page's use of this callback.
    orders->CalcPreisSumme = [&handlers](TField* price, TField* packs, TField* discount, TField* total) {
        handlers.CalcPreisSumme(price, packs, discount, total);
    };
    // the order grids of the other pages: colours, and a double click shows the line
    if (auto* grid = FindComponentAs<TDBGrid>(&frm, QStringLiteral("grdAdrBest"))) orders->SetBestellCellDrawing(*grid);
    for (const char* n : {"grdBBestell", "grdPBestell", "grdPGBestell"})
        if (auto* grid = FindComponentAs<TDBGrid>(&frm, QLatin1String(n))) TPageBestell::SetBPBestellCellDrawing(*grid);
    if (auto* grid = FindComponentAs<TDBGrid>(&frm, QStringLiteral("grdBBestell")))
        QObject::connect(grid, &QAbstractItemView::doubleClicked, orders, [orders, grid] { orders->grdBBestellDblClick(grid->DataSet()); });
    if (auto* button = FindComponentAs<QAbstractButton>(&frm, QStringLiteral("spGotoBestell")))
        QObject::connect(button, &QAbstractButton::clicked, orders, [orders, &frm] {
            // The dataset is looked up at each click; if it is not found, the page receives
            // nullptr.
            orders->grdBBestellDblClick(dynamic_cast<TDataSet*>(FindComponent(&frm, QStringLiteral("qBBestell"))));
        });
    TPageBauteil* parts = frm.PageBauteil;
    if (!parts) return;
    orders->qLagerBestellSetVID = [parts](qint64 variant) { parts->Logic().qLagerBestellSetVID(variant); };
    // the bookings of a delivery: the parts page's stock service, side grid and refreshes
    orders->StockOf = [parts] { return &parts->Logic().Stock; };
    orders->LagerBestellRow = [parts, orders] {
        TSideGrid& g = parts->Logic().qLagerBestell;
        TLagerBuchSideGrid r;
        auto* kiste = FindComponentAs<QAbstractButton>(orders->Owner(), QStringLiteral("spBestelltKiste"));
        // The grid counts as shown when the toggle is down and its query is open. A hidden or
        // empty grid reports row 0, which stands for no row.
        r.shown = kiste && kiste->isChecked() && g.Query.Active();
        r.rowId = r.shown && !g.Query.IsEmpty() ? g.Query.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
        return r;
    };
    orders->RefreshQLager = [parts](qint64 variant) { parts->Logic().RefreshQLager(variant); };
    orders->RefreshBauteil = [parts] { parts->Logic().Data.RefreshBauteil(); };
    parts->Logic().BestellMaster = [orders] { return SideGridMaster{orders->CurrentVariant(), false}; };
    parts->Logic().OfferTextCacheClear = [orders] { orders->ClearOfferCache(); };
}

}  // namespace vorak
