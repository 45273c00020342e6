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
            orders->grdBBestellDblClick(dynamic_cast<TDataSet*>(FindComponent(&frm, QStringLiteral("qBBestell"))));
        });
    TPageBauteil* parts = frm.PageBauteil;
    if (!parts) return;
    orders->qLagerBestellSetVID = [parts](qint64 variant) { parts->Logic().qLagerBestellSetVID(variant); };
    parts->Logic().BestellMaster = [orders] { return SideGridMaster{orders->CurrentVariant(), false}; };
    parts->Logic().OfferTextCacheClear = [orders] { orders->ClearOfferCache(); };
}

}  // namespace vorak
