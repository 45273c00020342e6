#include "app/forms/mainwiring_transfer.h"

#include <QAction>
#include <QBoxLayout>
#include <QTimer>

#include "app/background.h"
#include "app/forms/fMain.h"
#include "database/connection.h"
#include "database/dbtypes.h"
#include "app/forms/mainhandlers.h"
#include "exchange/forms/cadviews_form.h"
#include "exchange/forms/basket_form.h"
#include "exchange/forms/cadimport_form.h"
#include "exchange/forms/exports_form.h"
#include "exchange/forms/positionexport_form.h"
#include "exchange/forms/print_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "exchange/forms/fImportExport.h"
#include "foundation/configvalues.h"
#include "foundation/startvalues.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

void showLogPage(TfrmMain* frm) {
    auto* pg = FindComponentAs<TPageControl>(frm, QStringLiteral("pgMain"));
    auto* tab = FindComponentAs<TTabSheet>(frm, QStringLiteral("tabExtras"));
    if (pg && tab) pg->setActivePage(tab);
    auto* sub = FindComponentAs<TPageControl>(frm, QStringLiteral("pgExtra"));
    auto* log = FindComponentAs<TTabSheet>(frm, QStringLiteral("tabExtraLog"));
    if (sub && log) sub->setActivePage(log);
}

// The transfer window, modal; an import makes the main window reload everything. The
// background timer is off while it is open and comes back unless in backup mode.
void mnDBExportClick(TfrmMain* frm, QObject* sender) {
    TraceScope trace(QStringLiteral("TfrmMain.mnDBExportClick"));
    frm->tmrBackground->stop();
    struct TimerBack {
        TfrmMain* frm;
        ~TimerBack() {
            frm->unsetCursor();
            if (!BackupMode) frm->tmrBackground->start();
        }
    } timerBack{frm};
    TfrmImportExport::Options o;
    o.db = &DB();
    o.dbType = DataBaseTypeIndex;
    o.backupMode = BackupMode;
    o.backupTarget = BackupTarget;
    o.mp3Option = MP3Enabled;
    o.readOnly = frm->ReadOnlyMode();
    o.logMsg = [frm](const QString& text, int kind, int colour) { frm->LogMsg(text, kind, colour); };
    o.showLog = [frm] { showLogPage(frm); };
    int result = 0;
    QString backupError;
    {
        TfrmImportExport w(frm, o);
        result = w.exec();
        backupError = w.BackupError();
    }
    if (result == 8) CallHandler(frm, QStringLiteral("btnDebugOeffnenClick"), sender);
    if (!backupError.isEmpty()) throw Exception(backupError);
}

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

void WireTransfer(TfrmMain* frm) {
    RegisterHandler(frm, QStringLiteral("mnDBExportClick"), [frm](QObject* sender) { mnDBExportClick(frm, sender); });

    // the export menu with the database transfer
    auto* pop = FindComponentAs<TPopupMenu>(frm, QStringLiteral("popExp"));
    if (!pop) pop = MakeComponent<TPopupMenu>(frm, QStringLiteral("popExp"), frm);
    auto* item = FindComponentAs<QAction>(frm, QStringLiteral("mnDBExport"));
    if (!item) item = MakeComponent<QAction>(frm, QStringLiteral("mnDBExport"), frm);
    item->setText(QStringLiteral("Exportiere/Importiere Datenbank"));
    // after the console's list exports, before the KiCad view entry
    if (auto* kicad = FindComponentAs<QAction>(frm, QStringLiteral("mnDBKiCADSQL")); kicad && pop->actions().contains(kicad))
        pop->insertAction(kicad, item);
    else
        pop->addAction(item);
    QObject::connect(item, &QAction::triggered, frm, [frm, item] {
        try {
            CallHandler(frm, QStringLiteral("mnDBExportClick"), item);
        } catch (const std::exception& e) {
            frm->LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, int(clLogError));
        }
    });

    // the CAD views below it; popExpPopup shows those the database type takes
    RegisterCadViewHandlers(frm);
    AddCadViewItems(frm, pop);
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

    // spExpClick: the menu below the speed button that asks for it
    if (!HasHandler(frm, QStringLiteral("spExpClick")))
        RegisterHandler(frm, QStringLiteral("spExpClick"), [frm, pop](QObject* sender) {
            auto* b = qobject_cast<TSpeedButton*>(sender);
            if (!b) return;
            auto* pg = FindComponentAs<TPageControl>(frm, QStringLiteral("pgMain"));
            SetTag(pop, pg ? pg->currentIndex() : 0);
            pop->popup(b->mapToGlobal(QPoint(0, b->height())));
        });

    // the console page's button
    auto* sp = FindComponentAs<TSpeedButton>(frm, QStringLiteral("spDExp"));
    auto* top = FindComponentAs<QWidget>(frm, QStringLiteral("panTopDebug"));
    if (sp && top) {
        auto* bar = qobject_cast<QBoxLayout*>(top->layout());
        if (!bar) {
            bar = new QHBoxLayout(top);
            bar->setContentsMargins(2, 0, 2, 0);
            bar->addStretch(1);
        }
        sp->setParent(top);
        sp->setText(QStringLiteral("Import/Export"));
        bar->insertWidget(0, sp);
        sp->show();
        QObject::connect(sp, &TSpeedButton::clicked, frm, [frm, sp] {
            try {
                CallHandler(frm, QStringLiteral("spExpClick"), sp);
            } catch (const std::exception& e) {
                frm->LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, int(clLogError));
            }
        });
    }
}

void WirePrints(TfrmMain* frm) { WirePrinting(frm, printHost(frm)); }

}  // namespace vorak
