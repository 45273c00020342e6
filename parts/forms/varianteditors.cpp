#include "parts/forms/varianteditors.h"

#include <QComboBox>

#include "database/dataset.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/grideditors.h"

namespace vorak {

namespace {

QComboBox* PlainCombo(QObject* sender) {
    auto* c = qobject_cast<QComboBox*>(sender);
    return c && !qobject_cast<TDBComboBox*>(sender) ? c : nullptr;
}

void Prepare(TField* field, const std::function<void(TDataSet&)>& appendNew) {
    TDataSet& ds = *field->DataSet();
    if (NoRecords(ds)) {
        if (appendNew) appendNew(ds);
        else ds.Append();
    } else {
        EditIfBrowsing(ds);
    }
}

void StoreIndex(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew, bool emptyIsNull) {
    if (!field || !field->DataSet()) return;
    Prepare(field, appendNew);
    QComboBox* c = PlainCombo(sender);
    if (!c) return;
    const int i = c->currentIndex();
    if (emptyIsNull && i <= 0) field->Clear();
    else field->SetAsInteger(i);
}

}  // namespace

void qBLagerSMDEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew) {
    StoreIndex(sender, field, appendNew, false);
}
void qBLagerArtEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew) {
    StoreIndex(sender, field, appendNew, false);
}
void qBLagerRoHSEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew) {
    StoreIndex(sender, field, appendNew, true);
}
void cboBVariBWareChange(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew) {
    StoreIndex(sender, field, appendNew, true);
}

VariantGridEditors::VariantGridEditors(GridEditors* editors, QObject* owner) : QObject(owner), editors_(editors) {}

void VariantGridEditors::grdBVariSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor) {
    editor = nullptr;
    if (!field || (ReadOnlyMode && ReadOnlyMode())) return;
    if (editors_->grdSelectEditor(grid, field, editor) && editor) return;
    editor = nullptr;
    // the handlers find the field by name in the variant's dataset, which the grid may
    // have reopened since
    TDataSet* ds = field->DataSet();
    const QString name = field->FieldName();
    auto is = [&name](const char* n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
    using Store = void (*)(QObject*, TField*, const std::function<void(TDataSet&)>&);
    auto handler = [this, ds, name](Store store) {
        return [this, ds, name, store](QObject* sender) {
            const std::function<void()> run = [&] {
                if (TField* f = ds ? ds->FindField(name) : nullptr) store(sender, f, AppendNew);
            };
            if (Guard) Guard(run);
            else run();
        };
    };
    if (is("SMD")) {
        editors_->SelectEditorJaNein(handler(&qBLagerSMDEdit), field, editor);
        return;
    }
    struct List {
        const char* field;
        QComboBox** holder;
        int text;
        bool empty;
        Store store;
    };
    const List lists[] = {{"RoHS", &rohs_, 63, true, &qBLagerRoHSEdit},
                          {"BWare", &bware_, 67, true, &cboBVariBWareChange},
                          {"Art", &art_, 84, false, &qBLagerArtEdit}};
    for (const List& l : lists)
        if (is(l.field)) {
            if (editors_->SelectEditorLangList(*l.holder, editor, field, l.text, l.empty))
                HandlersOf(*l.holder).OnChange = handler(l.store);
            else
                editor = nullptr;
            return;
        }
}

}  // namespace vorak
