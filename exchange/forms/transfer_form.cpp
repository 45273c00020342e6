/*
 * Puts the database transfer into the main window's menus and runs its dialog. WireTransfer
 * registers handlers under names and then sets up the menu entry and the console button, which
 * reach the code through CallHandler with those names instead of a direct call. A click on the
 * entry so passes from the action to the named handler and on to mnDBExportClick, which stops the
 * timer, fills the dialog's options, runs it modally and acts on its result. Errors leave that
 * handler as exceptions; the two signal connections turn them into log lines.
 */
#include "exchange/forms/transfer_form.h"

#include <QAction>
#include <QBoxLayout>
#include <QTimer>

#include "database/connection.h"
#include "database/dbtypes.h"
#include "exchange/forms/cadviews_form.h"
#include "exchange/forms/fImportExport.h"
#include "foundation/configvalues.h"
#include "foundation/startvalues.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Without a TMainHost instance the message is dropped, so callers need no check of their own.
void logMsg(const QString& text, int kind, int colour) {
    if (TMainHost* main = TMainHost::instance()) main->LogMsg(text, kind, colour);
}

// Switches two nested page controls, the outer one first. Each pair is checked by itself, so a
// missing component skips only its own step.
void showLogPage(QWidget* frm) {
    auto* pg = FindComponentAs<TPageControl>(frm, QStringLiteral("pgMain"));
    auto* tab = FindComponentAs<TTabSheet>(frm, QStringLiteral("tabExtras"));
    if (pg && tab) pg->setActivePage(tab);
    auto* sub = FindComponentAs<TPageControl>(frm, QStringLiteral("pgExtra"));
    auto* log = FindComponentAs<TTabSheet>(frm, QStringLiteral("tabExtraLog"));
    if (sub && log) sub->setActivePage(log);
}

// The transfer window, modal; an import makes the main window reload everything. The
// background timer is off while it is open and comes back unless in backup mode.
void mnDBExportClick(QWidget* frm, const TTransferHost& host, QObject* sender) {
    TraceScope trace(QStringLiteral("TfrmMain.mnDBExportClick"));
    if (host.backgroundTimer) host.backgroundTimer->stop();
    // The destructor gives back cursor and timer on every way out, the throw at the end included.
    // The dialog lives in an inner block that ends earlier, so the timer starts again only after
    // the dialog is destroyed.
    struct TimerBack {
        QWidget* frm;
        QTimer* timer;
        ~TimerBack() {
            frm->unsetCursor();
            if (!BackupMode && timer) timer->start();
        }
    } timerBack{frm, host.backgroundTimer};
    TfrmImportExport::Options o;
    o.db = &DB();
    o.dbType = DataBaseTypeIndex;
    o.backupMode = BackupMode;
    o.backupTarget = host.backupTarget ? host.backupTarget() : QString();
    o.mp3Option = MP3Enabled;
    const TMainHost* main = TMainHost::instance();
    o.readOnly = main && main->ReadOnlyMode();
    o.logMsg = logMsg;
    o.showLog = [frm] { showLogPage(frm); };
    int result = 0;
    // Copied out of the dialog because the text is needed after the dialog's block has ended.
    QString backupError;
    {
        TfrmImportExport w(frm, o);
        result = w.exec();
        backupError = w.BackupError();
    }
    if (result == 8) CallHandler(frm, QStringLiteral("btnDebugOeffnenClick"), sender);
    // Raised after the call for result 8, so that call is made even when the backup reported an
    // error.
    if (!backupError.isEmpty()) throw Exception(backupError);
}

}  // namespace

void WireTransfer(QWidget* frm, const TTransferHost& host) {
    // The lambda keeps its own copy of host, but the copy holds a bare timer pointer: the timer
    // must live as long as the handler can be called.
    RegisterHandler(frm, QStringLiteral("mnDBExportClick"),
                    [frm, host](QObject* sender) { mnDBExportClick(frm, host, sender); });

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
    // Qt does not support exceptions that leave a slot, so they end here as a log line. Other
    // callers of the handler get the exception itself.
    QObject::connect(item, &QAction::triggered, frm, [frm, item] {
        try {
            CallHandler(frm, QStringLiteral("mnDBExportClick"), item);
        } catch (const std::exception& e) {
            logMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, int(clLogError));
        }
    });

    // the CAD views below it; popExpPopup shows those the database type takes
    RegisterCadViewHandlers(frm);
    AddCadViewItems(frm, pop);
    // spExpClick: the menu below the speed button that asks for it
    if (!HasHandler(frm, QStringLiteral("spExpClick")))
        RegisterHandler(frm, QStringLiteral("spExpClick"), [frm, pop](QObject* sender) {
            auto* b = qobject_cast<TSpeedButton*>(sender);
            if (!b) return;
            auto* pg = FindComponentAs<TPageControl>(frm, QStringLiteral("pgMain"));
            // The tag is set before the menu opens, so code that runs on opening already finds the
            // index of the current main page, or 0 without pgMain.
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
            // The stretch goes in first; insertWidget at 0 then puts the button before it, which
            // keeps the button at the left edge.
            bar->addStretch(1);
        }
        sp->setParent(top);
        sp->setText(QStringLiteral("Import/Export"));
        bar->insertWidget(0, sp);
        // setParent hides a widget, so the button has to be shown again explicitly.
        sp->show();
        QObject::connect(sp, &TSpeedButton::clicked, frm, [frm, sp] {
            try {
                CallHandler(frm, QStringLiteral("spExpClick"), sp);
            } catch (const std::exception& e) {
                logMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, int(clLogError));
            }
        });
    }
}

}  // namespace vorak
