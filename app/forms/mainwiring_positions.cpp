/*
 * Gives the project and device position lists their line total and hands their master records to
 * the parts page's side grids.
 */
#include "app/forms/mainwiring_positions.h"

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "projects/data/forms/positions_form.h"
#include "projects/pages/forms/pageprojekt.h"

namespace vorak {

void WireProjectPositions(TfrmMain& frm, TMainHandlers& handlers) {
    TPageProjekt* page = frm.PageProjekt;
    if (!page) return;
    TProjektPositions* pPos = page->Positions(RecordKind::Project);
    TProjektPositions* pgPos = page->Positions(RecordKind::Device);
    // Either list may be missing; the other is still wired.
    for (TProjektPositions* p : {pPos, pgPos})
        if (p)
            p->CalcTotal = [&handlers](TField* price, TField* quantity, TField* discount, TField* total) {
                handlers.CalcPreisSumme(price, quantity, discount, total);
            };
    TPageBauteil* parts = frm.PageBauteil;
    if (!parts) return;
    // The lambda keeps the bare list pointer, so the list must live as long as the parts page can
    // ask for its master.
    if (pPos) parts->Logic().PPosMaster = [pPos] { return pPos->Master(); };
    if (pgPos) parts->Logic().PGPosMaster = [pgPos] { return pgPos->Master(); };
}

}  // namespace vorak
