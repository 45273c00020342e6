/*
 * Moves order lines between the order page's query and a CSV basket file, in both directions.
 * WireBasket makes one TBasketForm for the window and registers its two handlers by name; the
 * object asks its host for the order page at each call and keeps no data of its own between calls.
 * Both directions write through the page's own query inside one transaction, with its controls
 * off, and go back to the line that was current. When a write fails, the list is reread and the
 * exception goes on to the caller.
 */
#include "exchange/forms/basket_form.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QSaveFile>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "exchange/basket.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "orders/forms/fStatus.h"
#include "orders/forms/pagebestell.h"
#include "orders/supplierexport.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

// The static is made on the first call and shared by the whole process, and the reference lets a
// caller set or clear it. While it is empty, mnImpBestClick runs the dialog itself.
std::function<int(TfrmStatus&)>& BasketStatusExecSeam() {
    static std::function<int(TfrmStatus&)> seam;
    return seam;
}

namespace {

// Qt stacks override cursors, so each one set needs its own restore; the destructor does that on a
// normal return and on an exception alike.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A query without a connection of its own falls back to DB(), so that the reads and the
// transaction around the writes have a connection to run on.
TZConnection& connOf(TZQuery& q) { return q.Connection() ? *q.Connection() : DB(); }

// A negative index counts as not set and gives the global type instead.
int typeOf(TZConnection& c) {
    const int t = c.TypeIndex();
    return t >= 0 ? t : DataBaseTypeIndex;
}

bool readOnly() {
    TMainHost* h = TMainHost::instance();
    return h && h->ReadOnlyMode();
}

// The list again after a failed write, on the line it showed.
void reopenAt(TZQuery& q, qint64 id) {
    // A half-made edit is dropped before the reread. An id of 0 means that the list was empty, so
    // nothing is located then.
    if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert) q.Cancel();
    if (q.Active()) q.Refresh();
    if (id > 0) q.Locate(QStringLiteral("ID"), qlonglong(id));
}

class TBasketForm {
public:
    TBasketForm(QWidget* form, TBasketHost host) : form_(form), host_(std::move(host)) {}

    void mnExpReicheltClick() {
        TraceScope t(QStringLiteral("TfrmMain.mnExpReicheltClick"));
        TPageBestell* page = host_.page ? host_.page() : nullptr;
        if (!page) return;
        TZQuery& q = page->qBestell();
        if (!q.Active() || q.IsEmpty()) return;
        TZConnection& conn = connOf(q);
        const qint64 distributor = GetReicheltID(conn);
        Dialogs& d = Dialogs::instance();
        if (distributor == 0) {
            d.message(QString(), GetLangText(20));
            return;
        }
        // ReadBasketCandidates gets the connection and not this query, so a line still in edit
        // must be stored first or the file would miss its changes.
        if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert) q.Post();
        const BasketExport e = BuildBasketExport(ReadBasketCandidates(conn, distributor), distributor);
        // Yes jumps to the first incomplete line and ends without a file; No goes on with the
        // lines that BuildBasketExport did deliver.
        if (e.firstIncomplete > 0 && d.yesNo(GetLangText(17), GetLangText(77))) {
            if (q.Locate(QStringLiteral("ID"), qlonglong(e.firstIncomplete))) q.RequestCentreRow();
            return;
        }
        if (e.lines.isEmpty()) {
            d.message(QString(), GetLangText(19));
            return;
        }
        const auto file = d.chooseSaveFile(QStringLiteral("Exportieren"), QStringLiteral("Warenkorb.csv"),
                                           QStringLiteral("CSV-Datei|*.csv"), QStringLiteral(".csv"));
        if (!file) return;
        QSaveFile out(*file);
        // QSaveFile writes to a temporary file and replaces the target only in commit(), so a
        // failure in any of the three steps leaves an existing file as it was.
        if (!out.open(QIODevice::WriteOnly) || out.write(BasketFileBytes(e.lines)) < 0 || !out.commit())
            throw Exception(QStringLiteral("Datei kann nicht geschrieben werden: ") + *file);
        // The file is already written here and stays, whatever the answer; only the marking is
        // left out. In read-only mode the question is not even asked.
        if (readOnly() || !d.yesNo(GetLangText(17), GetLangText(18))) return;
        // the written lines ordered from their slot, all or none
        const qint64 current = q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
        // tx and off live inside the try block, so the transaction has ended and the controls are
        // on again before the catch block rereads the list.
        try {
            const ControlsOff off(q);
            TransactionGuard tx(conn);
            for (const auto& [id, slot] : e.written) {
                // A written line that the list does not show is passed over, and the remaining
                // ones are still marked.
                if (!q.Locate(QStringLiteral("ID"), qlonglong(id))) continue;
                q.Edit();
                TField* status = q.FieldByName(QStringLiteral("Status"));
                // The field's lock is lifted for the one assignment and then set back to its
                // former value, so a field that was writable before does not end up locked.
                const bool locked = status->ReadOnly();
                status->SetReadOnly(false);
                status->SetAsInteger(1);
                status->SetReadOnly(locked);
                q.FieldByName(QStringLiteral("UseLief12"))->SetAsInteger(slot);
                q.Post();
            }
            tx.Commit();
        } catch (...) {
            reopenAt(q, current);
            throw;
        }
        if (current > 0) q.Locate(QStringLiteral("ID"), qlonglong(current));
    }

    void mnImpBestClick() {
        TraceScope t(QStringLiteral("TfrmMain.mnImpBestClick"));
        TPageBestell* page = host_.page ? host_.page() : nullptr;
        if (!page) return;
        auto* adr1 = FindComponentAs<QComboBox>(form_, QStringLiteral("cboBestellAdr1"));
        if (!adr1 || adr1->count() <= 1) return;
        TZQuery& q = page->qBestell();
        TZConnection& conn = connOf(q);
        const qint64 distributor = GetReicheltID(conn);
        const auto file = Dialogs::instance().chooseOpenFile(QStringLiteral("Importieren"), QStringLiteral("Warenkorb.csv"),
                                                             QStringLiteral("CSV-Datei|*.csv"));
        if (!file) return;
        TfrmStatus dlg(form_);
        // the supplier address of each entry (an offer's entry carries the offer)
        for (int i = 0; i < adr1->count(); ++i) {
            if (adr1->itemText(i).isEmpty()) continue;
            // Entries and offers are matched by index. With 4 entries and 3 offers, entry 3 gets
            // address 0 and is left out, as is an entry without text.
            const qint64 adr = i < int(page->BestellAngebote.size()) ? page->BestellAngebote[size_t(i)].Adr_ID : 0;
            if (adr > 0) dlg.cboAdrLief->addItem(adr1->itemText(i), QVariant::fromValue<qlonglong>(adr));
        }
        // findData gives -1 for an address that is not in the list; the first entry is selected
        // then.
        const int pre = dlg.cboAdrLief->findData(QVariant::fromValue<qlonglong>(distributor));
        dlg.cboAdrLief->setCurrentIndex(pre >= 0 ? pre : 0);
        const int modal = BasketStatusExecSeam() ? BasketStatusExecSeam()(dlg) : dlg.exec();
        StatusImportResult r = dlg.Result();
        r.modalResult = modal == QDialog::Accepted ? 1 : 2;
        if (!ImportWanted(r)) return;
        const qint64 supplier = ImportSupplier(r, distributor);
        QFile f(*file);
        if (!f.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Datei kann nicht gelesen werden: ") + *file);
        const QStringList lines = BasketFileLines(f.readAll());
        WaitCursor cursor;
        const qint64 current = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
        {
            // Unlike in the export, off stands outside the try block: the reread after a failure
            // runs with the controls still off. They come back at the end of this block, before
            // the supplier list is filled again.
            const ControlsOff off(q);
            try {
                TransactionGuard tx(conn);
                ImportBasketLines(conn, q, lines, r, supplier, typeOf(conn), [page] { page->CalcPreisstaffel(false); });
                tx.Commit();
            } catch (...) {
                reopenAt(q, current);
                throw;
            }
            if (current > 0) q.Locate(QStringLiteral("ID"), qlonglong(current));
        }
        page->FillcboBestellLief();
    }

private:
    QWidget* form_;
    TBasketHost host_;
};

}  // namespace

void WireBasket(QWidget* form, const TBasketHost& host) {
    // Both lambdas hold the shared pointer, so the object lives as long as one of the registered
    // handlers does.
    auto basket = std::make_shared<TBasketForm>(form, host);
    RegisterHandler(form, QStringLiteral("mnExpReicheltClick"), [basket](QObject*) { basket->mnExpReicheltClick(); });
    RegisterHandler(form, QStringLiteral("mnImpBestClick"), [basket](QObject*) { basket->mnImpBestClick(); });
}

}  // namespace vorak
