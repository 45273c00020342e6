/*
 * Takes over editing of the stock rows shown in qBKiste and writes them through the stock service
 * instead of the dataset's own post and delete. Beginning an edit or a new row sets
 * BKisteMengeOld, which the check before posting hands to the service together with the field
 * values. After the write the dataset is reopened and placed on the stored row. Run as dataset
 * events, post and delete end in a SilentAbort, so the row is not written a second time.
 */
#include "parts/bkiste_handlers.h"

#include "foundation/uErrMessages.h"
#include "parts/supplierprices.h"

namespace vorak {

// Lists the variant's own rows and those of variants with the same BauteilVerwandt_ID. The first
// condition is needed on its own: when BauteilVerwandt_ID is NULL the comparison in the sub-select
// matches nothing, and the own rows would be lost.
QStringList qBKisteSQL() {
    return {QStringLiteral("SELECT b.*, k.Lagerort, k.Status AS KStatus FROM bauteilkiste b"),
            QStringLiteral("LEFT JOIN kiste k ON (b.Kiste_ID = k.ID)"),
            QStringLiteral("WHERE"),
            QStringLiteral("b.BauteilVariante_ID = :BauteilVarianteID"),
            QStringLiteral("OR"),
            QStringLiteral("b.BauteilVariante_ID IN"),
            QStringLiteral("("),
            QStringLiteral("SELECT ID FROM bauteilvariante"),
            QStringLiteral("WHERE BauteilVerwandt_ID ="),
            QStringLiteral("("),
            QStringLiteral("SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID = :BauteilVarianteID"),
            QStringLiteral(")"),
            QStringLiteral(")")};
}

namespace {
// One hook for the whole process, built on first use; an empty one switches the call off.
StockRowSavedHook& savedHook() {
    static StockRowSavedHook hook;
    return hook;
}
}  // namespace

void SetStockRowSavedHook(StockRowSavedHook hook) { savedHook() = std::move(hook); }

TBKisteHandlers::TBKisteHandlers(StockService& service, TDataSet& qBKiste, BKistePageContext context)
    : s_(service), q_(qBKiste), ctx_(std::move(context)) {}

void TBKisteHandlers::install() {
    // the check and the delete write the row themselves
    q_.SetHandlerWritesRecord(true);
    // The lambdas capture this, so the object must stay at its address as long as the dataset can
    // fire them.
    q_.BeforeEdit = [this](TDataSet& ds) { qBKisteBeforeEdit(ds); };
    q_.OnNewRecord = [this](TDataSet& ds) { qBKisteNewRecord(ds); };
    q_.BeforePost = [this](TDataSet& ds) { qBKisteBeforePost(&ds); };
    q_.BeforeDelete = [this](TDataSet& ds) { qBKisteBeforeDelete(ds); };
}

void TBKisteHandlers::qBKisteBeforeEdit(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qBKisteBeforeEdit"));
    BKisteMengeOld = ds.FieldByName(QStringLiteral("Menge"))->AsFloat();
}

namespace {
void setLocked(TDataSet& ds, const QString& name, const QVariant& v) {
    TField* f = ds.FieldByName(name);
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    f->SetAsVariant(v);
    f->SetReadOnly(ro);
}
}  // namespace

void TBKisteHandlers::qBKisteNewRecord(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qBKisteNewRecord"));
    setLocked(ds, QStringLiteral("BauteilVariante_ID"), ctx_.qBVariID ? ctx_.qBVariID() : 0);
    setLocked(ds, QStringLiteral("Bauteil_ID"), ctx_.qBauteilID ? ctx_.qBauteilID() : 0);
    setLocked(ds, QStringLiteral("Status"), 0);
    setLocked(ds, QStringLiteral("Einzel"), 0);
    setLocked(ds, QStringLiteral("Menge"), 0.0);
    setLocked(ds, QStringLiteral("MengeV"), 0.0);
    // A new row has no earlier quantity; without the reset, that of the last edited row would go
    // into the check.
    BKisteMengeOld = 0;
}

void TBKisteHandlers::qBKisteBeforePost(TDataSet* DataSet) {
    TraceScope trace(QStringLiteral("qBKisteBeforePost"));
    // Works on the bound dataset; the parameter only tells whether the dataset fired the call.
    TDataSet& ds = q_;
    StockRowEdit edit;
    edit.insert = ds.State() == TDataSetState::Insert;
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TField* f = ds.Fields(i);
        if (f->Calculated()) continue;
        QVariant v = f->AsVariant();
        // Texts trimmed, empty texts stored as NULL.
        if (v.typeId() == QMetaType::QString) {
            const QString t = v.toString().trimmed();
            v = t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
        }
        edit.values[f->FieldName()] = v;
    }
    // A new row goes in with ID 0; the service returns the stored ID in r.id, which Locate uses
    // below.
    edit.id = edit.insert ? 0 : ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    edit.mengeOld = BKisteMengeOld;
    edit.art = ctx_.qBVariArt ? ctx_.qBVariArt() : 0;

    const QString lagernr = edit.values.value(QStringLiteral("Lagernr")).toString();
    if (!lagernr.isEmpty() && ctx_.addLagerNr) ctx_.addLagerNr(lagernr);

    // The check writes the row itself in its own transaction (the dataset runs this
    // handler outside one, see install).
    const StockCheckResult r = s_.checkPost(edit);

    // Drop the dataset's own pending change and show the row as stored.
    const TDataSet::Handler beforeCancel = ds.BeforeCancel;
    // Detached for this one Cancel, which only discards the typed values after a successful save
    // and must not run the page's cancel handling.
    ds.BeforeCancel = nullptr;
    ds.Cancel();
    ds.BeforeCancel = beforeCancel;
    ds.DisableControls();
    // A failing reload must still undo DisableControls before the error goes on.
    try {
        ds.Close();
        ds.Open();
        ds.Locate(QStringLiteral("ID"), r.id);
    } catch (...) {
        ds.EnableControls();
        throw;
    }
    ds.EnableControls();
    BVariRefreshPending = true;
    if (savedHook()) {
        auto value = [&](const char* column) {  // server drivers may report the names in lower case
            for (auto it = edit.values.cbegin(); it != edit.values.cend(); ++it)
                if (it.key().compare(QLatin1String(column), Qt::CaseInsensitive) == 0) return it.value();
            return QVariant();
        };
        // Taken from the collected edit, not from the reloaded dataset; a row without a box passes
        // 0.
        savedHook()(value("Kiste_ID").toLongLong(), value("Lagernr"));
    }
    trace.leave();
    if (DataSet) {
        TraceClear();
        throw SilentAbort();
    }
}

void TBKisteHandlers::qBKisteBeforeDelete(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qBKisteBeforeDelete"));
    if (!AskDeleteRecord()) {
        TraceClear();
        throw SilentAbort();
    }
    const qint64 id = ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    s_.deleteRow(id, [&] {
        if (ctx_.deletePictures) ctx_.deletePictures(id);
    });
    // Takes the deleted row out of the view; the abort then keeps the dataset's own delete from
    // running as well.
    ds.Refresh();
    TraceClear();
    throw SilentAbort();
}

}  // namespace vorak
