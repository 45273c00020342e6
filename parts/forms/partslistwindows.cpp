/*
 * Each call builds a list or related-parts window on the stack, fills it from its arguments, shows
 * it and, except for the document list, copies the outcome into a plain result before the window
 * is destroyed. Callers going through PartsToolWindows reach these windows once
 * InstallPartsListWindows has run; ShowDocumentVersionList is called directly.
 */
#include "parts/forms/partslistwindows.h"

#include "database/dataset.h"
#include "parts/bverwandt.h"
#include "parts/forms/fBVerwandt.h"
#include "parts/forms/fBauteil.h"
#include "ui/forms/modalresult.h"

namespace vorak {

namespace {

// Yields 0 both for a field the list lacks and for a NULL value, so callers cannot tell the two
// apart.
qint64 IdOf(const TDataSet& ds, const char* field) {
    const TField* f = ds.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// The part and variant of the list's current row.
PartListChoice ChosenRow(const TDataSet& ds) {
    PartListChoice c;
    // The field's presence decides, not its value: a list with a NULL BID gives part 0 and does
    // not fall back to Bauteil_ID.
    c.partId = ds.FindField(QStringLiteral("BID")) ? IdOf(ds, "BID") : IdOf(ds, "Bauteil_ID");
    c.variantId = ds.FindField(QStringLiteral("BauteilVariante_ID")) ? IdOf(ds, "BauteilVariante_ID") : IdOf(ds, "ID");
    return c;
}

}  // namespace

std::optional<PartListChoice> TPartsListWindows::ShowList(QWidget* owner, const PartListRequest& request) {
    TfrmBauteil w(owner, conn_);
    w.setWindowTitle(request.caption.isEmpty() ? w.windowTitle() : request.caption);
    w.setProperty("HelpContext", request.helpContext);
    switch (request.kind) {
    case PartListRequest::Inventory:
        w.SetList(ListQuery::Inventory);
        w.LocateBauteilID = int(request.partId);
        break;
    case PartListRequest::Movements:
        w.SetList(ListQuery::Movements);
        w.LocateBauteilID = int(request.partId);
        break;
    case PartListRequest::Barcodes:
        w.SetList(ListQuery::Barcodes);
        w.qryBarc->SQL().SetText(request.sql.join(QLatin1Char('\n')));
        // Parameters count from zero: three barcodes fill BC0, BC1 and BC2, so the request's SQL
        // must use these names.
        for (int i = 0; i < request.barcodes.size(); ++i)
            w.qryBarc->ParamByName(QStringLiteral("BC") + QString::number(i))->SetValue(request.barcodes.at(i));
        break;
    }
    if (ShowBauteilList(w) != mrOk) return std::nullopt;
    const TDataSet* ds = w.List();
    // Confirming an empty or closed list counts as no choice.
    if (!ds || !ds->Active() || ds->IsEmpty()) return std::nullopt;
    return ChosenRow(*ds);
}

VerwandtAnswer TPartsListWindows::ShowVerwandt(QWidget* owner, qint64 variantId, qint64 preset) {
    TfrmBVerwandt w(owner, conn_);
    w.VarianteID = variantId;
    w.VerwandtID = preset;
    w.FormShow();
    VerwandtAnswer a;
    a.result = BVerwandtExecSeam()(w);
    // Any result other than OK or No becomes a cancel, yet both groups below are still filled in.
    if (a.result != kVerwandtOk && a.result != kVerwandtNo) a.result = kVerwandtCancel;
    a.group = w.VerwandtID;
    a.shownLast = w.CurrentGroup();
    return a;
}

void InstallPartsListWindows() {
    // Static because setInstance receives its address, which must outlive this call.
    static TPartsListWindows windows;
    PartsToolWindows::setInstance(&windows);
}

void ShowDocumentVersionList(QWidget* owner, const QString& caption, const QStringList& sql, int helpContext) {
    TfrmBauteil w(owner);
    w.setWindowTitle(caption);
    w.setProperty("HelpContext", helpContext);
    w.SetList(ListQuery::Documents);
    w.qryDoku->SQL().SetText(sql.join(QLatin1Char('\n')));
    ShowBauteilList(w);
}

}  // namespace vorak
