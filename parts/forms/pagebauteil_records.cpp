// The record buttons of the supplier offers and of the stock rows, and the stock grid's
// double click on a row of a related variant.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>

#include "foundation/uErrMessages.h"
#include "parts/bkiste.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

namespace {

bool RecordEdited(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// Runs fn after the handler the event has now.
void ChainAfter(TDataSet::Handler& event, std::function<void()> fn) {
    event = [prev = event, fn = std::move(fn)](TDataSet& ds) {
        if (prev) prev(ds);
        fn();
    };
}

qint64 RowIdOf(const TDataSet& ds, const char* field) {
    if (!ds.Active() || ds.IsEmpty()) return 0;
    const TField* f = ds.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

}  // namespace

// spBNew2 … spBDelete2 beside the print button: New and Save run the window's generic
// handlers, Copy, Abort and Delete are bound by their names with the window's buttons.
void TPageBauteil::BuildOfferButtons(QWidget* sheet, QBoxLayout* bar) {
    TPartsPage& L = *logic_;
    const std::tuple<const char*, const char*, const char*> buttons[] = {
        {"spBNew2", "Neu", "Neuer Datensatz"},       {"spBCopy2", "Kopieren", "Kopiere Datensatz"},
        {"spBSave2", "Speichern", "Speichern"},      {"spBAbort2", "Abbrechen", "Abbrechen"},
        {"spBDelete2", "Löschen", "Löschen"}};
    for (const auto& [name, text, hint] : buttons) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), sheet);
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setEnabled(false);
        bar->addWidget(b);
    }
    for (const auto& [name, handler] : {std::pair<const char*, const char*>{"spBNew2", "spNewClick"}, {"spBSave2", "spSaveClick"}}) {
        auto* b = FindAs<QAbstractButton>(QLatin1String(name));
        QObject::connect(b, &QAbstractButton::clicked, this,
                         [this, b, h = QLatin1String(handler)] { Guarded([&] { CallHandler(Owner(), h, b); }); });
    }
    TZQuery& q = L.qBAdrQ;
    for (TDataSet::Handler* e : {&q.AfterOpen, &q.AfterInsert, &q.AfterEdit, &q.AfterPost, &q.AfterCancel, &q.AfterDelete,
                                 &q.AfterScroll, &q.AfterRefresh})
        ChainAfter(*e, [this] { UpdateOfferButtons(false); });
    ChainAfter(q.AfterClose, [this] { UpdateOfferButtons(true); });
}

// qBAdrAfterOpen, qBAdrAfterClose, qBAdrAfterEdit and qBAdrAfterPost in one: New and Copy
// while the offers can be written, Delete also needs a row, Save and Abort while one is edited.
void TPageBauteil::UpdateOfferButtons(bool closed) {
    const TZQuery& q = logic_->qBAdrQ;
    const bool open = !closed && q.Active();
    const bool writable = open && !q.ReadOnly() && !ReadOnlyMode();
    const bool editing = open && RecordEdited(q);
    SetEnabled(QStringLiteral("spBNew2"), writable);
    SetEnabled(QStringLiteral("spBCopy2"), writable);
    SetEnabled(QStringLiteral("spBDelete2"), writable && !q.IsEmpty());
    SetEnabled(QStringLiteral("spBSave2"), editing && writable);
    SetEnabled(QStringLiteral("spBAbort2"), editing);
    SetEnabled(QStringLiteral("spBPrint2"), open);
}

// qBKisteAfterScroll (also after open, insert, edit, cancel and close).
void TPageBauteil::UpdateStockRowButtons() {
    const TZQuery& q = logic_->qBKisteQ;
    BKisteState s;
    s.open = q.Active();
    s.empty = !s.open || q.IsEmpty();
    s.editing = s.open && RecordEdited(q);
    s.readOnly = q.ReadOnly() || ReadOnlyMode();
    const qint64 variant = RowIdOf(q, "BauteilVariante_ID");
    s.rowOfCurrentVariant = s.empty || variant == 0 || variant == logic_->VariID();
    const BKisteButtons b = qBKisteAfterScrollButtons(s);
    const std::pair<const char*, bool> states[] = {{"spBKNew", b.spBKNew},       {"spBKCopy", b.spBKCopy},
                                                   {"spBKSave", b.spBKSave},     {"spBKAbort", b.spBKAbort},
                                                   {"spBKDelete", b.spBKDelete}, {"spBKPrint", b.spBKPrint},
                                                   {"spBKFach", b.spBKFach}};
    for (const auto& [name, on] : states) SetEnabled(QLatin1String(name), on);
    // the row's variant (the current one or a related one)
    SetEnabled(QStringLiteral("spGotoKisteLager"), variant != 0);
}

void TPageBauteil::WireStockRowButtons(TDBGrid* stock) {
    TZQuery& q = logic_->qBKisteQ;
    for (TDataSet::Handler* e : {&q.AfterOpen, &q.AfterRefresh, &q.AfterClose, &q.AfterScroll, &q.AfterInsert, &q.AfterEdit,
                                 &q.AfterCancel})
        ChainAfter(*e, [this] { UpdateStockRowButtons(); });
    UpdateStockRowButtons();
    RegisterHandler(Owner(), QStringLiteral("grdBKisteDblClick"), [this](QObject*) { Guarded([this] { grdBKisteDblClick(); }); });
    QObject::connect(stock, &QAbstractItemView::doubleClicked, this,
                     [this, stock] { CallHandler(Owner(), QStringLiteral("grdBKisteDblClick"), stock); });
}

// A row of a related variant shows that variant; a row of the current one does nothing.
void TPageBauteil::grdBKisteDblClick() {
    TraceScope t(QStringLiteral("TfrmMain.grdBKisteDblClick"));
    const TZQuery& q = logic_->qBKisteQ;
    const qint64 variant = RowIdOf(q, "BauteilVariante_ID");
    if (variant <= 0 || variant == logic_->VariID() || !GotoBauteil) return;
    GotoBauteil(RowIdOf(q, "Bauteil_ID"), variant, 0);
}

}  // namespace vorak
