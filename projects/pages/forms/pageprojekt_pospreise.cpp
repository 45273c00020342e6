// The positions' parts and prices: the part button of a project or device position, the
// part for all positions the package-variant filter shows, a new part made from an unlinked
// position and given to its twins, the unit prices of all linked positions from the parts,
// and the device's position total as the price of the variant that stands for it. The
// actions that write many rows run in one transaction: an error leaves nothing of them.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/fBauteilNeu.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/data/partlinks.h"
#include "projects/data/pospreise.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

bool HasRows(const TDataSet& d) { return d.Active() && !d.IsEmpty(); }

qint64 IdOf(const TDataSet* d, const char* name) {
    const TField* f = d && HasRows(*d) ? d->FindField(QLatin1String(name)) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

bool ReadOnly() { return MainState().ReadOnlyMode; }

void SelectById(QComboBox* c, qint64 id) {
    if (!c) return;
    const QSignalBlocker block(c);
    c->setCurrentIndex(c->findData(qlonglong(id)));
}

void SetId(TDataSet& d, const char* name, qint64 id) {
    TField* f = d.FieldByName(QLatin1String(name));
    if (id > 0) f->SetAsLargeInt(id);
    else f->Clear();
}

struct BusyCursor {
    BusyCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor() {
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::restoreOverrideCursor();
    }
};

// The part picker of a position: parts mode at the lower left corner of the anchor, with its
// hint as caption, preset from the position and the page's last search text, which it keeps
// on OK.
std::optional<TAuswahlParams> PickPart(const TDataSet& pos, QWidget* anchor) {
    TAuswahlParams p;
    p.Mode = 1;
    p.BauteilID = int(IdOf(&pos, "Bauteil_ID"));
    p.VarianteID = int(IdOf(&pos, "BauteilVariante_ID"));
    p.caption = anchor && !anchor->toolTip().isEmpty() ? anchor->toolTip() : QStringLiteral("Auswahl Bauteil");
    p.SuchText = AuswahlSuchText();
    if (anchor) p.topLeft = anchor->mapToGlobal(QPoint(0, anchor->height()));
    std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    if (r) AuswahlSuchText() = r->SuchText;
    return r;
}

bool SameChoice(const TDataSet& pos, const TAuswahlParams& r) {
    return r.BauteilID == IdOf(&pos, "Bauteil_ID") && r.VarianteID == IdOf(&pos, "BauteilVariante_ID");
}

// One user action writing many positions: the current ID remembered, the display off and
// the busy cursor for its time, one transaction. On an error everything is rolled back,
// the list read again on the remembered row and the error passed on to be reported.
void BulkEdit(TProjektPositions& list, const QString& trace, const std::function<void()>& body) {
    TraceScope t(trace);
    TZQuery& q = list.Query();
    const BusyCursor busy;
    const qint64 remembered = IdOf(&q, "ID");
    const ControlsOff quiet(q);
    try {
        TransactionGuard tx(*q.Connection());
        body();
        tx.Commit();
    } catch (...) {
        try {
            const bool ask = MainState().QueryCancel;
            MainState().QueryCancel = false;
            if (Editing(q)) q.Cancel();
            MainState().QueryCancel = ask;
            list.DoOpen();
            if (remembered > 0) q.Locate(QStringLiteral("ID"), qlonglong(remembered));
        } catch (...) {
        }
        throw;
    }
    if (remembered > 0 && q.Locate(QStringLiteral("ID"), qlonglong(remembered))) q.RequestCentreRow();
}

}  // namespace

void TPageProjekt::CreatePositionPrices() {
    auto named = [this](const char* name, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(name), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named("spPPBauteilClick", [this](QObject* s) { PositionPartClick(RecordKind::Project, s); });
    named("spPGPBauteilClick", [this](QObject* s) { PositionPartClick(RecordKind::Device, s); });
    named("mnPPSetBauteilClick", [this](QObject*) { SetPartOnShownPositions(); });
    named("spBauteilNeu1Click", [this](QObject*) { NewPartFromPosition(); });
    named("mnPPEPreisClick", [this](QObject*) { RefreshUnitPrices(RecordKind::Project); });
    named("mnPGPEPreisClick", [this](QObject*) { RefreshUnitPrices(RecordKind::Device); });
    named("mnPGPEPreisInClick", [this](QObject*) { DevicePriceIn(); });
}

void TPageProjekt::AssignPart(RecordKind kind, qint64 part, qint64 variant) {
    TProjektPositions* list = Positions(kind);
    TZQuery& q = list->Query();
    const PositionKindInfo& k = positionKindInfo(kind);
    if (!Editing(q)) q.Edit();
    // the part as the combo gives it (its handler writes the names), then the variant
    auto* partCombo = FindAs<QComboBox>(QLatin1String(k.partCombo));
    SelectById(partCombo, part);
    if (partCombo) CallHandler(Owner(), QLatin1String(k.partCombo) + QStringLiteral("Change"), partCombo);
    if (!Editing(q)) q.Edit();
    // a part the combo does not list yet is stored all the same
    if (IdOf(&q, "Bauteil_ID") != part) SetId(q, "Bauteil_ID", part);
    SetId(q, "BauteilVariante_ID", variant);
    SelectById(FindAs<QComboBox>(QLatin1String(k.caseCombo)), variant);
    SetId(q, "BauteilVariante_ID", variant);
    AssignPositionVariant(q.Connection() ? *q.Connection() : DB(), q, variant, list->CalcTotal);
}

void TPageProjekt::PositionPartClick(RecordKind kind, QObject* sender) {
    const bool project = kind == RecordKind::Project;
    TraceScope t(QLatin1String(project ? "TfrmMain.spPPBauteilClick" : "TfrmMain.spPGPBauteilClick"));
    TZQuery& q = Positions(kind)->Query();
    if (!HasRows(q)) return;
    auto* anchor = qobject_cast<QWidget*>(sender);
    if (!anchor) anchor = FindAs<QWidget>(QLatin1String(project ? "spPPBauteil" : "spPGPBauteil"));
    const std::optional<TAuswahlParams> r = PickPart(q, anchor);
    if (!r || SameChoice(q, *r)) return;
    // the position is left in edit for the user to save or cancel
    AssignPart(kind, r->BauteilID, r->VarianteID);
}

void TPageProjekt::SetPartOnShownPositions() {
    TraceScope t(QStringLiteral("TfrmMain.mnPPSetBauteilClick"));
    TProjektPositions* list = Positions(RecordKind::Project);
    TZQuery& q = list->Query();
    auto* filter = FindAs<TSpeedButton>(QStringLiteral("spFilterGehVariante"));
    if (!filter || !filter->Down() || !HasRows(q) || ReadOnly()) return;
    const std::optional<TAuswahlParams> r = PickPart(q, FindAs<QWidget>(QStringLiteral("spPPBauteil")));
    if (!r || SameChoice(q, *r)) return;
    BulkEdit(*list, QStringLiteral("TfrmMain.mnPPSetBauteilClick_Set"), [&] {
        if (Editing(q)) q.Post();
        // the rows shown first: the change may take a row out of the filter or the sort
        for (const qint64 id : ShownIds(q)) {
            if (!q.Locate(QStringLiteral("ID"), qlonglong(id))) continue;
            AssignPart(RecordKind::Project, r->BauteilID, r->VarianteID);
            q.Post();
        }
    });
}

void TPageProjekt::NewPartFromPosition() {
    TraceScope t(QStringLiteral("TfrmMain.spBauteilNeu1Click"));
    TProjektPositions* list = Positions(RecordKind::Project);
    TZQuery& q = list->Query();
    if (!HasRows(q) || IdOf(&q, "Bauteil_ID") >= 1 || IdOf(&q, "BauteilVariante_ID") >= 1) return;
    const PositionTexts texts = PositionTextsOf(q);
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    const std::optional<BauteilNeuResult> made =
        OpenBauteilNeu(Owner(), texts.bezeichnung, texts.wert, texts.gehause, texts.artikelNr, &conn);
    if (!made) return;
    BulkEdit(*list, QStringLiteral("TfrmMain.spBauteilNeu1Click_Set"), [&] {
        if (!Editing(q)) q.Edit();
        // the lookups and combos learn the new part
        CallHandler(Owner(), QStringLiteral("pgMainChange"), nullptr);
        if (!Editing(q)) q.Edit();
        SetId(q, "Bauteil_ID", made->BauteilID);
        SetId(q, "BauteilVariante_ID", made->VariID);
        q.Post();
        // the positions with the same texts and no part get it too
        for (const qint64 id : SameUnlinkedPositions(q, texts)) {
            if (!q.Locate(QStringLiteral("ID"), qlonglong(id))) continue;
            q.Edit();
            SetId(q, "Bauteil_ID", made->BauteilID);
            SetId(q, "BauteilVariante_ID", made->VariID);
            q.Post();
        }
    });
}

void TPageProjekt::RefreshUnitPrices(RecordKind kind) {
    const bool project = kind == RecordKind::Project;
    TraceScope t(QLatin1String(project ? "TfrmMain.mnPPEPreisClick" : "TfrmMain.mnPGPEPreisClick"));
    TProjektPositions* list = Positions(kind);
    TZQuery& q = list->Query();
    if (ReadOnly() || !HasRows(q)) return;
    if (!Dialogs::instance().yesNo(GetLangText(74), GetLangText(75))) return;
    const qint64 owner = project ? GetProjektID() : GetPGeraetID();
    BulkEdit(*list, QLatin1String(project ? "TfrmMain.mnPPEPreisClick_Set" : "TfrmMain.mnPGPEPreisClick_Set"), [&] {
        // an edit in progress is saved first: the list is read again afterwards
        if (Editing(q)) q.Post();
        RefreshPositionPrices(q.Connection() ? *q.Connection() : DB(), owner);
        // hidden rows were written too: the list is read again
        list->DoOpen();
    });
    list->CalcSumme();
}

void TPageProjekt::DevicePriceIn() {
    TraceScope t(QStringLiteral("TfrmMain.mnPGPEPreisInClick"));
    if (ReadOnly()) return;
    auto* device = dynamic_cast<TDataSet*>(FindComponent(Owner(), QStringLiteral("qPGeraet")));
    const qint64 variant = IdOf(device, "BauteilVariante_ID");
    TProjektPositions* list = Positions(RecordKind::Device);
    TZQuery& positions = list->Query();
    // the label is written by the sum routine first: a list not open gives no total to store
    if (variant <= 0 || !positions.Active()) return;
    list->CalcSumme();
    auto* label = FindAs<QLabel>(QLatin1String(positionKindInfo(RecordKind::Device).sumLabel));
    const double total = PositionTotalOfLabel(label ? label->text() : QString());
    TZConnection& conn = positions.Connection() ? *positions.Connection() : DB();
    conn.ExecSQL(ProductPriceSQL(variant), {{QStringLiteral("EP"), total}});
    RefreshPartsOf(device);
}

void TPageProjekt::RefreshPartsOf(const TDataSet* record) {
    auto* parts = dynamic_cast<TDataSet*>(FindComponent(Owner(), QStringLiteral("qBVari")));
    const qint64 part = IdOf(record, "Bauteil_ID");
    if (parts && part > 0 && part == IdOf(parts, "Bauteil_ID"))
        CallHandler(Owner(), QStringLiteral("RefreshBauteil"), nullptr);
}

}  // namespace vorak
