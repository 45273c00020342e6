/*
 * Closes a fixed set of datasets, drops the cached lists and the project tree, and then loads
 * everything again through the callbacks of the host and through handlers looked up by name.
 * WireReload puts this run behind one handler name and adds a button whose click calls that same
 * name, so the button and other callers take the same path. Components and handlers that are not
 * there are skipped.
 */
#include "extras/forms/reloadall_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "parts/listfillers.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// The lists in the order they are closed: parts and orders first, the project list last.
constexpr const char* kClosedLists[] = {"qBauteil", "qBestell", "qSuch", "qGehause", "qKiste", "qAdr",
                                        "qTyp",     "qHist",    "qWissen", "qProjekt"};

void callIfBuilt(QObject* form, const char* name) {
    // pages that are not built have no opener yet; their lists stay closed
    if (HasHandler(form, QLatin1String(name))) CallHandler(form, QLatin1String(name), nullptr);
}

}  // namespace

void ReopenAll(QWidget* frm_, const TReloadHost& host) {
    if (!frm_) return;
    TraceScope trace(QStringLiteral("TfrmMain.btnDebugOeffnenClick"));
    host.timerSetEnabled(false);
    // The destructor switches the timer on again on every way out, also when connecting or opening
    // throws. It does so even if the timer was off before the call.
    struct TimerBack {
        const TReloadHost* h;
        ~TimerBack() { h->timerSetEnabled(true); }
    } timerBack{&host};

    // A name without a component, or one that is no dataset, gives a null pointer here and is
    // passed over.
    for (const char* name : kClosedLists)
        if (auto* d = dynamic_cast<TDataSet*>(FindComponent(frm_, QLatin1String(name)))) d->Close();
    // windows kept between uses are made afresh on their next use
    callIfBuilt(frm_, "FreeKeptWindows");
    // Pending events are handled while the lists are closed and the timer is off, before the tree
    // is emptied.
    QApplication::processEvents();
    if (auto* tree = FindComponentAs<QTreeWidget>(frm_, QStringLiteral("tvProjekt"))) tree->clear();
    ClearListe(true);
    // the cached names of cost estimates and their lines are read afresh
    callIfBuilt(frm_, "ClearKostNameCache");

    TZConnection& db = vorak::DB();
    // An open connection is kept; only a closed one is connected again.
    if (!db.Connected()) db.Connect();
    host.openDataset(QStringLiteral("qAdr"));
    host.openDataset(QStringLiteral("qGehause"));
    host.openDataset(QStringLiteral("qKiste"));
    host.openDataset(QStringLiteral("TypTreeOpen"));
    callIfBuilt(frm_, "spBestelltFilterSQLClick");
    host.openBauteil();
    callIfBuilt(frm_, "ProjektTreeRefresh");
    callIfBuilt(frm_, "qProjektDoOpen");
    callIfBuilt(frm_, "DoOpenHist");
    callIfBuilt(frm_, "DoOpenWissen");
    // This line is reached only if no opener threw.
    host.logMsg(QStringLiteral("Database connected."), clLogSuccess);
}

void WireReload(QWidget* frm_, const TReloadHost& host) {
    // The host is captured by value because the handler outlives this call. It is registered
    // before the panel is looked up, so the name works without the button too.
    RegisterHandler(frm_, QStringLiteral("btnDebugOeffnenClick"), [frm_, host](QObject*) { ReopenAll(frm_, host); });
    auto* top = FindComponentAs<QWidget>(frm_, QStringLiteral("panTopDebug"));
    if (!top) return;
    auto* bar = qobject_cast<QBoxLayout*>(top->layout());
    if (!bar) {
        bar = new QHBoxLayout(top);
        bar->setContentsMargins(2, 0, 2, 0);
        bar->addStretch(1);
    }
    auto* b = MakeComponent<QPushButton>(frm_, QStringLiteral("btnDebugOeffnen"), top);
    b->setText(QStringLiteral("&Alles Öffnen"));
    b->setToolTip(QStringLiteral("Mit dieser Taste können alle Tabellen (andere Reiter) aktualisiert werden"));
    // Index 0 is in front of the stretch, so the button stays at the left edge.
    bar->insertWidget(0, b);
    // Exceptions must not leave a Qt slot, so the click turns them into an error line. Callers
    // using the handler name get the exception itself.
    QObject::connect(b, &QAbstractButton::clicked, frm_, [frm_, host, b] {
        try {
            CallHandler(frm_, QStringLiteral("btnDebugOeffnenClick"), b);
        } catch (const std::exception& e) {
            host.logError(QStringLiteral("E: ") + ExceptionMessage(e));
        }
    });
}

}  // namespace vorak
