// spPEBauteilClick: the part and variant of a single device chosen in the part picker; the
// variant's purchase price becomes the unit price.
#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>
#include <memory>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "orders/angebote.h"
#include "projects/data/forms/currentrow.h"
#include "projects/data/forms/einzel_form.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

void TEinzelList::WirePartPicker() {
    // The button's click goes through CallHandler under this name instead of calling PartClick
    // directly, so the handler can be called by name even when the form has no spPEBauteil button.
    RegisterHandler(owner_, QStringLiteral("spPEBauteilClick"), [this](QObject* s) { RunLogged([&] { PartClick(s); }); });
    if (auto* b = FindAs<QAbstractButton>("spPEBauteil"))
        QObject::connect(b, &QAbstractButton::clicked, this,
                         [this, b] { CallHandler(owner_, QStringLiteral("spPEBauteilClick"), b); });
}

// Needs an open, writable row set; otherwise it returns before the picker shows. It changes fields
// of the current row but does not post, so the row stays in edit or insert state for the caller or
// user to save.
void TEinzelList::PartClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spPEBauteilClick"));
    TZQuery& q = *q_;
    if (!q.Active() || q.ReadOnly() || MainState().ReadOnlyMode) return;
    auto* button = qobject_cast<QWidget*>(sender);
    TAuswahlParams p;
    p.Mode = 1;
    p.BauteilID = int(RowInt(&q, "Bauteil_ID"));
    p.VarianteID = int(RowInt(&q, "BauteilVariante_ID"));
    p.caption = button && !button->toolTip().isEmpty() ? button->toolTip() : QStringLiteral("Auswahl Bauteil");
    p.SuchText = AuswahlSuchText();
    if (button) p.topLeft = button->mapToGlobal(QPoint(0, button->height()));
    const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    if (!r) return;
    AuswahlSuchText() = r->SuchText;
    // The search text is kept even if the choice is unchanged, but the row is not put into edit
    // state for it.
    if (r->BauteilID == p.BauteilID && r->VarianteID == p.VarianteID) return;
    // An empty set gets a new row, an existing row goes into edit state, and a row already being
    // edited is left as it is.
    if (q.IsEmpty() && q.State() == TDataSetState::Browse) q.Append();
    else if (!Editing(q)) q.Edit();
    auto store = [&](const char* name, qint64 id) {
        TField* f = q.FieldByName(QLatin1String(name));
        // An id of 0 or less is stored as null, not as a number.
        if (id > 0) f->SetAsLargeInt(id);
        else f->Clear();
    };
    store("Bauteil_ID", r->BauteilID);
    store("BauteilVariante_ID", r->VarianteID);
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    if (auto* part = FindAs<QComboBox>("cboPEBauteil")) {
        // Filling the boxes from code must not set off their change handlers. An id missing from
        // the box gives index -1, which leaves it with no selection.
        const QSignalBlocker block(part);
        part->setCurrentIndex(part->findData(qlonglong(r->BauteilID)));
    }
    // FillcboCase: the part's variants, the chosen one selected
    if (auto* cbo = FindAs<QComboBox>("cboPECase")) {
        const TCaseItems items = FillCaseItems(conn, r->BauteilID);
        const QSignalBlocker block(cbo);
        cbo->clear();
        for (int i = 0; i < items.texts.size(); ++i) cbo->addItem(items.texts[i], qlonglong(items.objects[i]));
        cbo->setCurrentIndex(cbo->findData(qlonglong(r->VarianteID)));
    }
    shownBauteil_ = r->BauteilID;
    shownVariante_ = r->VarianteID;
    // the variant's purchase price, none for a variant that is gone
    std::unique_ptr<TZReadOnlyQuery> v(CreateROQuery(&conn));
    v->SQL().SetText(QStringLiteral("SELECT Bezeichnung, Barcode, ArtikelNr, VPreis, Art FROM bauteilvariante WHERE ID=") +
                     QString::number(qint64(r->VarianteID)));
    v->Open();
    TField* price = q.FieldByName(QStringLiteral("EPreis"));
    // No matching variant and a null VPreis both clear EPreis, so the price of the former part
    // cannot stay behind.
    if (v->IsEmpty() || v->FieldByName(QStringLiteral("VPreis"))->IsNull()) price->Clear();
    else price->SetAsFloat(v->FieldByName(QStringLiteral("VPreis"))->AsFloat());
}

}  // namespace vorak
