// The sub-page switch of the parts page (pgBauteilChange): the shown sub-page's list brought up
// to date, its focus and a pending stock-row edit booked when the boxes sub-page is left.
#include <QComboBox>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/pagebauteil.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/pagechangehost.h"

namespace vorak {

namespace {

// A null dataset counts as not being edited, so the result of a failed lookup can be passed
// straight in.
bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

// A missing, closed or empty dataset, an unknown column and a NULL all give an invalid QVariant,
// so two such cases compare as equal in the checks below.
QVariant fieldValue(const TDataSet* ds, const char* name) {
    TField* f = ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QLatin1String(name)) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

TDataSet* dataset(QObject* form, const QString& name) { return dynamic_cast<TDataSet*>(FindComponent(form, name)); }

// The variants are stale when they were read for another part than the current one. An open but
// empty variant list counts as stale too while a part with an ID is current, because its side of
// the comparison is an invalid value.
bool variantsStale(QObject* form) {
    TDataSet* vari = dataset(form, QStringLiteral("qBVari"));
    TDataSet* part = dataset(form, QStringLiteral("qBauteil"));
    return !vari || !vari->Active() || fieldValue(vari, "Bauteil_ID") != fieldValue(part, "ID");
}

void refreshPart(QObject* form) {
    CallHandler(form, QStringLiteral("qBauteilAfterScroll"), nullptr);
    CallHandler(form, QStringLiteral("dsBauteilDataChange"), nullptr);
}

}  // namespace

void TPageBauteil::pgBauteilChange(QObject* sender) {
    if (!PageChange || !PageChange->DBConnected()) return;
    TraceScope trace(QStringLiteral("pgBauteilChange"));
    QWidget* form = Owner();
    auto* pgB = FindAs<TPageControl>(QStringLiteral("pgBauteil"));
    // Without an active page the name stays empty. It then matches none of the sub-page branches,
    // yet still passes the two tests for "not this sub-page".
    const QString sub = pgB && pgB->ActivePage() ? pgB->ActivePage()->objectName() : QString();
    TDataSet* part = dataset(form, QStringLiteral("qBauteil"));
    auto* vari = dynamic_cast<TZQuery*>(dataset(form, QStringLiteral("qBVari")));
    if (sub != QLatin1String("tabBBauteil") && part && part->Active()) {
        if (variantsStale(form) && vari && vari->FindParam(QStringLiteral("BauteilID"))) {
            // The query is closed before its parameter changes and opened again to read the new
            // part's variants: with part 12 current and variants of part 7 loaded, BauteilID
            // becomes 12.
            vari->Close();
            vari->ParamByName(QStringLiteral("BauteilID"))->SetValue(fieldValue(part, "ID"));
            vari->Open();
            // A part without variants still differs after the reopening, and then the part's own
            // handlers are run.
            if (fieldValue(vari, "Bauteil_ID") != fieldValue(part, "ID")) refreshPart(form);
        }
        // A property that was never set reads as an invalid QVariant, so a part with an ID then
        // counts as changed.
        if (fieldValue(part, "ID") != form->property("dsBauteilDataChangeLastID"))
            CallHandler(form, QStringLiteral("dsBauteilDataChange"), nullptr);
    }
    PageChange->pgChange(sender);
    const bool ro = PageChange->ReadOnlyMode();
    // Read after the possible reopening above, so it belongs to the row the variants stand on now.
    const QVariant variant = fieldValue(vari, "ID");
    auto refreshIfStale = [form] {
        if (variantsStale(form)) refreshPart(form);
    };
    if (sub == QLatin1String("tabBLief")) {
        refreshIfStale();
        CallHandler(form, QStringLiteral("FillslLagerCase"), nullptr);
        CallHandler(form, QStringLiteral("dsBAdrDataChange"), nullptr);
        PageChange->FocusLater(ro ? QStringLiteral("dbedLiefBestNr") : QStringLiteral("cboAdr"));
    } else if (sub == QLatin1String("tabBGehause")) {
        PageChange->FocusLater(ro ? QStringLiteral("dbedBautVarBez") : QStringLiteral("cboCase"));
        CallHandler(form, QStringLiteral("qLagerBVarSetVID"), nullptr);
        if (vari && vari->Active()) {
            // StockChanged works once: an open list with rows is read again and the flag is
            // cleared. An open empty list just clears it, and a closed list leaves it set for a
            // later visit.
            if (!vari->IsEmpty() && StockChanged) {
                const QVariant keep = variant;
                vari->Close();
                vari->Open();
                // Reopening can leave the cursor on another row, so the former variant is sought
                // again by its ID.
                if (fieldValue(vari, "ID") != keep) vari->Locate(QStringLiteral("ID"), keep);
            }
            StockChanged = false;
        }
    } else if (sub == QLatin1String("tabBBestell")) {
        // The variant is handed over in a member before DoOpenBBestell is called, since the call
        // by name passes no value.
        PreselectBBestell = variant;
        refreshIfStale();
        CallHandler(form, QStringLiteral("FillslLagerCase"), nullptr);
        CallHandler(form, QStringLiteral("DoOpenBBestell"), nullptr);
    } else if (sub == QLatin1String("tabBKiste")) {
        CallHandler(form, QStringLiteral("FillslLagerCase"), nullptr);
        TDataSet* projekt = dataset(form, QStringLiteral("qProjekt"));
        if (!projekt || !projekt->Active())
            PageChange->Fillcbo(QStringLiteral("projekt"), FindAs<QComboBox>(QStringLiteral("cboBestellProjekt")),
                                QStringLiteral("ID_ID_Version IS NULL"));
        CallHandler(form, QStringLiteral("FormNeuberechnung"), nullptr);
    } else if (sub == QLatin1String("tabBProjekt")) {
        PreselectBProjekt = variant;
        refreshIfStale();
        TDataSet* projekt = dataset(form, QStringLiteral("qProjekt"));
        if (!projekt || !projekt->Active())
            PageChange->Fillcbo(QStringLiteral("projekt"), FindAs<QComboBox>(QStringLiteral("cboBestellProjekt")),
                                QStringLiteral("ID_ID_Version IS NULL"));
        CallHandler(form, QStringLiteral("FillslLagerCase"), nullptr);
        CallHandler(form, QStringLiteral("DoOpenBProjekt"), nullptr);
    } else if (sub == QLatin1String("tabBBeweg")) {
        PreselectBBewegung = variant;
        refreshIfStale();
        CallHandler(form, QStringLiteral("FillslLagerCase"), nullptr);
        CallHandler(form, QStringLiteral("DoOpenBBewegung"), nullptr);
    }
    CallHandler(form, QStringLiteral("FormNeuberechnung"), nullptr);
    // leaving the boxes sub-page books a pending quantity edit through the stock check
    if (sub != QLatin1String("tabBKiste") && editing(dataset(form, QStringLiteral("qBKiste"))))
        CallHandler(form, QStringLiteral("qBKisteBeforePost"), nullptr);
}

}  // namespace vorak
