/*
 * Joins the project page's lists with services from elsewhere in the main window: picture strips,
 * jumps to other records, the price total and the parts page's stock. WireProjectPositions stores
 * these as callbacks, so control later runs from a list through its callback into the window or
 * the parts page. The callbacks keep plain pointers to pages, which therefore have to outlive the
 * lists. WirePositionPictureClicks is a separate step that turns clicks on two of the strips into
 * calls of handlers by name.
 */
#include "projects/pages/forms/projectpositions_form.h"

#include "media/forms/bildstrip.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/pagetyp.h"
#include "parts/partspage.h"
#include "projects/data/forms/dokulist_form.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/forms/production_form.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/forms/einzel_form.h"
#include "projects/data/forms/history_form.h"
#include "projects/data/forms/kosten_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "projects/data/positionlist.h"
#include "ui/components.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

// Each list is optional and skipped when the page does not have it. Only the page is required;
// without the parts page the joins up to that check are still made and the stock joins are left
// out.
void WireProjectPositions(QWidget& frm, const TProjectPositionsWiring& wiring) {
    TPageProjekt* page = wiring.page;
    if (!page) return;
    TProjektPositions* pPos = page->Positions(RecordKind::Project);
    TProjektPositions* pgPos = page->Positions(RecordKind::Device);
    // the window's picture strips by name, made after the pages
    const std::function<TBildList*(const QString&)> strips = wiring.pictureStrip;
    for (RecordKind kind : {RecordKind::Project, RecordKind::Device})
        if (TProjektRecords* r = page->Records(kind)) r->PictureStrip = strips;
    if (TDokuRegister* d = page->Documents()) d->PictureStrip = strips;
    if (THistoryLists* h = page->History()) {
        h->SetPictureStrips(strips);
        h->GotoProjekt = wiring.gotoProjekt;
        h->GotoEinzelgerat = wiring.gotoEinzelgerat;
    }
    if (TEinzelList* e = page->SingleDevices()) {
        e->PictureStrip = strips;
        e->CalcTotal = wiring.calcPreisSumme;
    }
    if (TDokuRegister* d = page->Documents()) {
        d->PictureStrip = strips;
        // The two jumps are copied into the lambda, so it does not depend on the wiring struct.
        // The check comes first because calling an empty std::function throws.
        d->GotoRecord = [goProjekt = wiring.gotoProjekt, goGeraet = wiring.gotoGeraet](qint64 id, bool device) {
            if (device ? !goGeraet : !goProjekt) return;
            device ? goGeraet(id) : goProjekt(id);
        };
    }
    for (RecordKind kind : {RecordKind::Project, RecordKind::Device})
        if (TProjektDokuList* d = page->DocumentList(kind)) d->PictureStrip = strips;
    for (TProjektPositions* p : {pPos, pgPos})
        if (p) {
            p->PictureStrip = strips;
            // The name is asked of the page at each call, so the list does not hold a text that
            // may have changed.
            p->ProjektName = [page](const QVariant& id) { return page->ProjektIdText(id); };
            // Without a types page the path is simply empty.
            p->TypPath = [types = wiring.types](qint64 id) { return types ? types->TypPath(id) : QString(); };
        }
    for (RecordKind kind : {RecordKind::Project, RecordKind::Device})
        if (TProjektKosten* k = page->Kosten(kind)) {
            k->PictureStrip = strips;
            k->CalcTotal = wiring.calcPreisSumme;
        }
    for (TProjektPositions* p : {pPos, pgPos})
        if (p)
            p->CalcTotal = wiring.calcPreisSumme;
    TPageBauteil* parts = wiring.parts;
    // All that follows reaches into the parts page's logic.
    if (!parts) return;
    // The master is fetched at each call and not stored, so the side grid gets the one valid at
    // that moment.
    if (pPos) parts->Logic().PPosMaster = [pPos] { return pPos->Master(); };
    if (pgPos) parts->Logic().PGPosMaster = [pgPos] { return pgPos->Master(); };
    // This pointer is captured by the lambdas below; it refers to a member of the parts page and
    // is valid only as long as that page.
    TPartsPage* logic = &parts->Logic();
    // the production bookings go through the parts page's stock service and refresh its lists
    if (TProductionCommands* production = page->Production()) {
        production->StockOf = [logic] { return &logic->Stock; };
        production->RefreshQLager = [logic](qint64 variant) { logic->RefreshQLager(variant); };
    }
    // the parts page's positions of a part: their status in the texts and colours of the positions tab
    TZQuery& bProjekt = logic->qBProjekt;
    // The handler already set is moved into the new one and runs first, so earlier work on opening
    // is kept. The text callback is set again after each open.
    bProjekt.AfterOpen = [previous = bProjekt.AfterOpen, form = &frm](TDataSet& ds) {
        if (previous) previous(ds);
        if (TField* f = ds.FindField(QStringLiteral("Status")))
            f->OnGetText = [form](TField& field, QString& text, bool) {
                text = PositionStatusGetText(form, field.AsVariant());
            };
    };
    // The parts page's grid takes its cell colours from the same function family as the status
    // texts, with the window passed in to find what they need.
    if (auto* grid = FindComponentAs<TDBGrid>(&frm, QStringLiteral("grdBProjekt"))) {
        grid->OnPageColor = [form = &frm](TDBGrid& g, TField* field, int row) {
            return PositionGridCellColor(form, g, field, row);
        };
        grid->SetDrawTraceName(QStringLiteral("TfrmMain.grdPPosDrawColumnCell"));
    }
    // StockList hands out the stock query as it stands, while ShowStock below first switches it to
    // the given variant and then returns the same query.
    if (pPos) pPos->StockList = [logic]() -> TDataSet* { return &logic->qLagerPPos.Query; };
    if (pgPos) pgPos->StockList = [logic]() -> TDataSet* { return &logic->qLagerPGPos.Query; };
    if (pPos)
        pPos->ShowStock = [logic](qint64 variant, bool verwandt) -> TDataSet* {
            // The variant is set before the query is returned, so the caller already gets the rows
            // for it; verwandt is passed on unchanged.
            logic->qLagerPPos.SetVID(variant, verwandt);
            return &logic->qLagerPPos.Query;
        };
    if (pgPos)
        pgPos->ShowStock = [logic](qint64 variant, bool verwandt) -> TDataSet* {
            logic->qLagerPGPos.SetVID(variant, verwandt);
            return &logic->qLagerPGPos.Query;
        };
}

void WirePositionPictureClicks(QWidget& frm, const std::vector<TBildStrip*>& pictureStrips) {
    for (TBildStrip* strip : pictureStrips) {
        // Only these two strips lead to a position; the others keep the click handling they have.
        // The routine is a string literal, so the pointer may be captured beyond this loop.
        const char* routine = strip->Name == QLatin1String("BildProjekt")   ? "BildOnClickProjekt"
                              : strip->Name == QLatin1String("BildPGeraet") ? "BildOnClickPGeraet"
                                                                            : nullptr;
        if (!routine) continue;
        strip->OnImageClick = [&frm, routine](TBildStrip&, int top, double x, double y) {
            // Carries the click to the handler as the dynamic properties Top, X and Y. It lives on
            // the stack for this call only, so the handler must not keep the sender.
            QObject click;
            click.setProperty("Top", top);
            click.setProperty("X", x);
            click.setProperty("Y", y);
            CallHandler(&frm, QLatin1String(routine), &click);
        };
    }
}

}  // namespace vorak
