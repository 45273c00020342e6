/*
 * Reads a CAD list file into the positions of the project shown. The menu item calls the handler
 * by name; the handler parses the whole file first, then lifts the list's filters and hands the
 * table to ImportCadTable together with callbacks into the form. All rows go into one transaction.
 * After success the list is rebuilt through the event loop, after a failure at once, before the
 * exception is passed on.
 */
#include "exchange/forms/cadimport_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QSignalBlocker>

#include "database/connection.h"
#include "database/dataset.h"
#include "exchange/cadimport.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "projects/data/forms/positions_form.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// The destructor also runs when reading or importing throws, so the wait cursor does not stay
// behind.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Selects the entry carrying this ID without sending the combo's signals; a caller that wants the
// change handler has to run it itself. If the ID is not in the list, the selection stays and the
// result is false.
bool selectById(QComboBox* combo, qint64 id) {
    if (!combo) return false;
    const int at = combo->findData(QVariant::fromValue<qlonglong>(id));
    if (at < 0) return false;
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(at);
    return true;
}

class TCadImportForm {
public:
    TCadImportForm(QWidget* form, TCadImportHost host) : form_(form), host_(std::move(host)) {}

    // Asked twice: when the menu opens, to enable the item, and again in the handler, because that
    // can be called by name without the menu.
    bool allowed() const {
        TMainHost* main = TMainHost::instance();
        TProjektPositions* p = host_.positions ? host_.positions() : nullptr;
        return p && !(main && main->ReadOnlyMode()) && !p->VersionView() && projectId() > 0;
    }

    void mnPPImportCADClick() {
        TraceScope trace(QStringLiteral("TfrmMain.mnPPImportCADClick"));
        if (!allowed()) return;
        const auto file = Dialogs::instance().chooseOpenFile(QStringLiteral("List.csv"), QStringLiteral("List.csv"),
                                                             QStringLiteral("CSV/STK-Datei|*.csv;*.stk"));
        if (!file) return;
        WaitCursor cursor;
        QFile f(*file);
        if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Datei kann nicht gelesen werden: ") + *file);
        const std::optional<CadTable> table = ParseCadText(DecodeCadBytes(f.readAll()));
        if (!table) return;
        // Without a symbol column nothing is imported and no filter is touched; the list is only
        // rebuilt.
        if (MapCadColumns(table->header).symbol < 0) {
            queueReopen();
            return;
        }
        TProjektPositions* positions = host_.positions();
        TZQuery& q = positions->Query();
        // Must come before current is read and before the import: the import works on this query,
        // and lifting the filters calls a handler that may change its rows and its current line.
        releaseFilters();
        const qint64 current = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
        // The guard and the switched-off controls end with this block, so the catch block already
        // works on the state after the transaction.
        try {
            const ControlsOff off(q);
            TransactionGuard tx(DB());
            ImportCadTable(DB(), q, projectId(), *table, importHost(*positions));
            tx.Commit();
        } catch (...) {
            // nothing of the file stays: the list shows the stored rows again
            if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert) {
                // The BeforeCancel handler is taken off for this one Cancel, so it cannot
                // interfere with dropping the half-made row, and is put back afterwards.
                auto beforeCancel = q.BeforeCancel;
                q.BeforeCancel = nullptr;
                q.Cancel();
                q.BeforeCancel = beforeCancel;
            }
            // Called directly and not queued as on success, because the former line has to be
            // located in the rebuilt list before the exception leaves.
            CallHandler(form_, QStringLiteral("qPPosDoOpen"), nullptr);
            if (current > 0 && q.Active()) q.Locate(QStringLiteral("ID"), qlonglong(current));
            throw;
        }
        queueReopen();
    }

private:
    qint64 projectId() const { return host_.projectId ? host_.projectId() : 0; }

    // the list rebuilt with its filters and sums once the handler has returned
    void queueReopen() {
        // The call runs later from the event loop. The guarded pointer turns null if the form is
        // deleted in the meantime, and the lambda then does nothing.
        QPointer<QWidget> form = form_;
        QMetaObject::invokeMethod(
            form_,
            [form] {
                if (form) RunReported(form, [&] { CallHandler(form, QStringLiteral("qPPosDoOpen"), nullptr); });
            },
            Qt::QueuedConnection);
    }

    // every position of the project in the list: the related and status filters up, no
    // variant ticked
    void releaseFilters() {
        auto* related = FindComponentAs<TSpeedButton>(form_, QStringLiteral("spFilterGehVariante"));
        auto* status = FindComponentAs<TSpeedButton>(form_, QStringLiteral("spFilterPPStatus"));
        auto* variants = FindComponentAs<QMenu>(form_, QStringLiteral("popPPosV"));
        // One pressed button or one ticked variant is enough. If there is none, the list already
        // shows every position and the rebuild is saved.
        bool filtered = (related && related->Down()) || (status && status->Down());
        if (variants)
            for (QAction* a : variants->actions()) filtered = filtered || (a->isCheckable() && a->isChecked());
        if (!filtered) return;
        for (TSpeedButton* b : {related, status})
            if (b) b->setDown(false);
        if (variants)
            for (QAction* a : variants->actions()) a->setChecked(false);
        // The buttons and ticks above are all reset first, so that this single call sees the final
        // state.
        CallHandler(form_, QStringLiteral("mnPPosVarianteClick"), nullptr);
    }

    CadImportHost importHost(TProjektPositions& positions) const {
        CadImportHost h;
        QWidget* form = form_;
        // The part comes first and its change handler runs only if the part was found. The variant
        // is then looked up in the case list as that handler left it; the other order would search
        // the list of the previous part.
        h.takePart = [form](TDataSet&, qint64 part, qint64 variant) {
            auto* parts = FindComponentAs<QComboBox>(form, QStringLiteral("cboPPosBauteil"));
            if (selectById(parts, part)) CallHandler(form, QStringLiteral("cboPPosBauteilChange"), parts);
            selectById(FindComponentAs<QComboBox>(form, QStringLiteral("cboPPosCase")), variant);
        };
        // positions is captured by reference, so the returned host must not outlive it. The click
        // handler passes the host straight into ImportCadTable, which keeps to that.
        h.priceChange = [&positions](TDataSet& ds) {
            if (positions.CalcTotal)
                positions.CalcTotal(ds.FindField(QStringLiteral("EPreis")), ds.FindField(QStringLiteral("Menge")),
                                    ds.FindField(QStringLiteral("Rabatt")), ds.FindField(QStringLiteral("GPreis")));
        };
        h.log = [](const QString& line) {
            if (TMainHost* main = TMainHost::instance()) main->LogMsg(line);
        };
        return h;
    }

    QWidget* form_;
    TCadImportHost host_;
};

}  // namespace

void WireCadImport(QWidget* form, const TCadImportHost& host) {
    // Held by the registered handler and by the aboutToShow connection; either of them keeps the
    // object alive.
    auto cad = std::make_shared<TCadImportForm>(form, host);
    RegisterHandler(form, QStringLiteral("mnPPImportCADClick"), [cad](QObject*) { cad->mnPPImportCADClick(); });
    auto* pop = FindComponentAs<TPopupMenu>(form, QStringLiteral("popPPExp"));
    if (!pop) pop = MakeComponent<TPopupMenu>(form, QStringLiteral("popPPExp"), form);
    auto* item = FindComponentAs<QAction>(form, QStringLiteral("mnPPImportCAD"));
    if (!item) item = MakeComponent<QAction>(form, QStringLiteral("mnPPImportCAD"), form);
    item->setText(QStringLiteral("Import CAD CSV"));
    // Removing before adding puts an item that is already in the menu at its end.
    pop->removeAction(item);
    pop->addAction(item);
    // The handler is called by its name when the item fires, and RunReported stands around the
    // call because an exception must not escape into Qt's signal delivery.
    QObject::connect(item, &QAction::triggered, form,
                     [form, item] { RunReported(item, [&] { CallHandler(form, QStringLiteral("mnPPImportCADClick"), item); }); });
    // enabled outside read-only mode while the tab shows no version
    QObject::connect(pop, &QMenu::aboutToShow, form, [cad, item] { item->setEnabled(cad->allowed()); });
}

}  // namespace vorak
