#include "app/forms/mainwiring_transfer.h"

#include "app/background.h"
#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "exchange/forms/basket_form.h"
#include "exchange/forms/cadimport_form.h"
#include "exchange/forms/exports_form.h"
#include "exchange/forms/positionexport_form.h"
#include "exchange/forms/print_form.h"
#include "exchange/forms/transfer_form.h"
#include "projects/pages/forms/pageprojekt.h"

namespace vorak {

namespace {

TPrintHost printHost(TfrmMain* frm) {
    TPrintHost host;
    host.findQuery = [frm](QObject* sender) {
        TMainHandlers* h = TMainHandlers::Of(frm);
        return h ? h->FindQuery(sender) : nullptr;
    };
    host.projectId = [frm]() -> qint64 { return frm->PageProjekt ? frm->PageProjekt->GetProjektID() : 0; };
    host.boxInfoDefault = [] { return BauteilKisteInfo; };
    host.dateFormat = [] { return ParamDateFormat; };
    return host;
}

}  // namespace

void InstallTransferHosts(TfrmMain* frm) {
    // the export menu popExp with the database transfer and the CAD views
    WireTransfer(frm, {frm->tmrBackground, [] { return BackupTarget; }});
    // the list exports of this menu, the project page's menus and the grid context menu
    TExportsHost exportsHost;
    exportsHost.findQuery = [frm](QObject* sender) {
        TMainHandlers* h = TMainHandlers::Of(frm);
        return h ? h->FindQuery(sender) : nullptr;
    };
    exportsHost.projectId = [frm]() -> qint64 { return frm->PageProjekt ? frm->PageProjekt->GetProjektID() : 0; };
    WireExports(frm, exportsHost);
    // the CAD parts-list import of the project positions' menu
    TCadImportHost cadHost;
    cadHost.positions = [frm]() -> TProjektPositions* {
        return frm->PageProjekt ? frm->PageProjekt->Positions(RecordKind::Project) : nullptr;
    };
    cadHost.projectId = exportsHost.projectId;
    WireCadImport(frm, cadHost);
    // the template exports and the stock list of the position menus
    WirePositionExport(frm, {exportsHost.projectId, [frm] { return print::Env(frm, printHost(frm)); }});
    // the distributor basket files of the orders page's menu
    WireBasket(frm, {[frm] { return frm->PageBestell; }});
}

void WirePrints(TfrmMain* frm) { WirePrinting(frm, printHost(frm)); }

}  // namespace vorak
