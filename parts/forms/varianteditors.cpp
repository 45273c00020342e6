/*
 * Supplies the in-place editors for the grid of part variants and writes the choices made in them
 * to the dataset. grdBVariSelectEditor picks the editor by field name: a list combo, a copy of a
 * combo on the page, or a data-aware combo for Library and Pinout. List choices go through
 * StoreIndex, which gets a record ready and stores the entry's index; copied combos run the
 * handler of the page's combo instead.
 */
#include "parts/forms/varianteditors.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "parts/storagepanel.h"
#include "ui/forms/dbgrid.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/grideditors.h"

namespace vorak {

namespace {

// Gives nullptr for a data-aware combo, so StoreIndex then only gets the dataset ready and writes
// no index.
QComboBox* PlainCombo(QObject* sender) {
    auto* c = qobject_cast<QComboBox*>(sender);
    return c && !qobject_cast<TDBComboBox*>(sender) ? c : nullptr;
}

// Has to run before the field is written: an empty dataset gets a new record, through appendNew if
// set, and otherwise EditIfBrowsing is applied. The field must have a dataset, which StoreIndex
// checks first.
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
    // With emptyIsNull, entry 0 is the blank one: index 0, or -1 for no choice, gives NULL, while
    // 2 is stored as 2. Without it, 0 is a value like the others.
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
void qBKisteEinzelEdit(QObject* sender, TField* field, const std::function<void(TDataSet&)>& appendNew) {
    StoreIndex(sender, field, appendNew, false);
}

VariantGridEditors::VariantGridEditors(GridEditors* editors, QObject* owner) : QObject(owner), editors_(editors) {}

// A copy of one of the page's plain combos in the grid's plain combo: the entry of the
// variant's idField is selected, a choice runs the named handler of the page's combo.
bool VariantGridEditors::CopyComboOf(const char* source, const char* handler, const char* idField, TField* field,
                                     QWidget*& editor) {
    QComboBox* from = FindCombo ? FindCombo(QLatin1String(source)) : nullptr;
    if (!from) return false;
    const QString name = QLatin1String(handler);
    const auto own = HandlersOf(from).OnChange;
    if (!own && !(HasNamed && HasNamed(name))) return false;  // a choice would store nothing
    QComboBox* c = editors_->GetGridCombo();
    CopyObject(from, c, editors_->FocusedCellRect);
    HandlersOf(c).OnChange = [this, name, own](QObject* sender) {
        const std::function<void()> run = [&] {
            // The named handler goes first; the page combo's own one steps in when CallNamed is
            // not set or returns false. The lambda refers to locals, so Guard has to call it
            // before returning and must not keep it for later.
            if (!(CallNamed && CallNamed(name, sender)) && own) own(sender);
        };
        if (Guard) Guard(run);
        else run();
    };
    // Looked up by name because the edited column may be Gehause while the entries carry the IDs
    // of Gehause_ID. With a NULL or unknown ID the index stays -1 and nothing is selected.
    TField* id = field->DataSet() ? field->DataSet()->FindField(QLatin1String(idField)) : nullptr;
    int index = -1;
    if (id && !id->IsNull())
        for (int i = 0; i < c->count(); ++i)
            if (c->itemData(i).toLongLong() == id->AsLargeInt()) index = i;
    // Keeps the preselection from being taken for a choice by the user.
    const QSignalBlocker block(c);
    c->setCurrentIndex(index);
    editor = c;
    return true;
}

void VariantGridEditors::SelectPinoutEditor(QAbstractItemView* grid, TField* field, QWidget*& editor) {
    auto* dbGrid = qobject_cast<TDBGrid*>(grid);
    // Built on first use and then kept, so the query runs once; a value that turns up later is
    // added further down.
    if (!pinout_) {
        pinout_ = new TDBComboBox;
        pinout_->setObjectName(QStringLiteral("GridPinoutCombo"));
        editors_->KeepShared(pinout_);
        editors_->Park(pinout_);
        auto* ds = dynamic_cast<TZQuery*>(field->DataSet());
        TZConnection* conn = ds ? ds->Connection() : nullptr;
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn ? conn : &DB()));
        q->SQL().Add(QStringLiteral("SELECT DISTINCT Pinout FROM bauteilvariante ORDER BY Pinout"));
        q->Open();
        const QSignalBlocker block(pinout_);
        pinout_->addItem(QString());
        // The blank entry is already in place, so empty values are skipped to avoid a second one.
        for (q->First(); !q->Eof(); q->Next())
            if (const QString v = q->Fields(0)->AsString(); !v.isEmpty()) pinout_->addItem(v);
        // cboBLagerDown: arrow keys do not step through the items while the variant browses
        HandlersOf(pinout_).OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers m) {
            // Turns the arrow keys into the virtual key codes 37 to 40; other keys give 0 and pass
            // through untouched.
            const int vk = key == Qt::Key_Left ? 37 : key == Qt::Key_Up ? 38 : key == Qt::Key_Right ? 39 : key == Qt::Key_Down ? 40 : 0;
            TField* f = pinout_->Field();
            if (vk && ArrowKeySwallowed(vk, m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier,
                                        f && f->DataSet() && f->DataSet()->State() == TDataSetState::Browse))
                key = 0;
        };
    }
    if (dbGrid) pinout_->SetDataSource(dbGrid->DataSource());
    pinout_->SetDataField(field->FieldName());
    const QString value = field->AsString();
    {
        const QSignalBlocker block(pinout_);
        // The whole text must match, including case. With the entries blank, A and C and the value
        // B, the search gives -1 and B goes in at 1, right below the blank; an empty value finds
        // the blank at 0.
        int index = pinout_->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index < 0) {
            pinout_->insertItem(1, value);
            index = 1;
        }
        pinout_->setCurrentIndex(index);
    }
    if (QComboBox* detail = FindCombo ? FindCombo(QStringLiteral("cboBVariPinout")) : nullptr;
        detail && detail->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        const QSignalBlocker block(detail);
        detail->insertItem(std::min(1, int(detail->count())), value);
    }
    pinout_->setGeometry(editors_->FocusedCellRect);
    editor = pinout_;
}

void VariantGridEditors::grdBVariSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor) {
    editor = nullptr;
    if (!field || (ReadOnlyMode && ReadOnlyMode())) return;
    // The general editors come first; the fields below are handled only when those offer none.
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
    // The blank flag must agree with the store function: RoHS and BWare have a blank entry and
    // store index 0 as NULL, Art has none and stores 0 as a value.
    const List lists[] = {{"RoHS", &rohs_, 63, true, &qBLagerRoHSEdit},
                          {"BWare", &bware_, 67, true, &cboBVariBWareChange},
                          {"Art", &art_, 84, false, &qBLagerArtEdit}};
    for (const List& l : lists)
        if (is(l.field)) {
            // The handler is set anew at each call, since it carries the dataset and field name of
            // that call.
            if (editors_->SelectEditorLangList(*l.holder, editor, field, l.text, l.empty))
                HandlersOf(*l.holder).OnChange = handler(l.store);
            else
                editor = nullptr;
            return;
        }
    if (is("Gehause_ID") || is("Gehause")) {
        if (!CopyComboOf("cboCase", "cboCaseChange", "Gehause_ID", field, editor)) editor = nullptr;
    } else if (is("Adr_ID") || is("Adr")) {
        if (!CopyComboOf("cboAdrLG", "cboAdrLGChange", "Adr_ID", field, editor)) editor = nullptr;
    } else if (is("Library")) {
        QComboBox* from = FindCombo ? FindCombo(QStringLiteral("cboBLagerLib")) : nullptr;
        auto* dbGrid = qobject_cast<TDBGrid*>(grid);
        if (!from || !dbGrid) return;
        // the page's library combo is a plain one: its entries go into the data-aware editor
        TDBComboBox* c = editors_->GetGridDBCombo();
        {
            // The list is refilled each time to follow the page's combo; blocking keeps the
            // clearing and filling from being taken for edits.
            const QSignalBlocker block(c);
            c->clear();
            for (int i = 0; i < from->count(); ++i) c->addItem(from->itemText(i), from->itemData(i));
        }
        c->SetDataSource(dbGrid->DataSource());
        c->SetDataField(field->FieldName());
        c->setGeometry(editors_->FocusedCellRect);
        editor = c;
    } else if (is("Pinout")) {
        SelectPinoutEditor(grid, field, editor);
    }
}

}  // namespace vorak
