// The in-grid editors of the three document grids (register, project and device documents),
// their Ja/Nein combos, and the double click from a using project to its document row.
#include <QAbstractItemView>
#include <QComboBox>
#include <QMetaObject>

#include "database/dataset.h"
#include "database/handlers.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/forms/dokulist_form.h"
#include "projects/data/projektrecords.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/mainpage.h"

namespace vorak {

namespace {

// Ignores case, so a column is matched however the dataset spells its name.
bool Is(const TField* f, const char* name) { return f->FieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// Gives 0, 1 or 2 for the three option columns and -1 for other columns. The number serves both as
// the index into the holders array and as the offset added to the fallback list number.
int OptIndex(const TField* f) { return Is(f, "OptA") ? 0 : Is(f, "OptB") ? 1 : Is(f, "OptC") ? 2 : -1; }

// A closed or empty dataset, a missing field and a null all read as 0, so a caller that needs a
// real record only has to test for a value above 0.
qint64 IntOf(const TDataSet& ds, const char* name) {
    const TField* f = ds.Active() && !ds.IsEmpty() ? ds.FindField(QLatin1String(name)) : nullptr;
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// The option columns: the handler's own combo per column from the field's text list.
bool OptionEditor(GridEditors& editors, std::array<QComboBox*, 3>& holders, TField* field, int fallback,
                  QWidget*& editor) {
    const int i = OptIndex(field);
    if (i < 0) return false;
    // A fallback of 124 becomes 124, 125 or 126 by column. A fallback of 0 stays 0 for all three
    // instead of turning into 1 and 2 for the later columns.
    if (!editors.SelectEditorLangList(holders[size_t(i)], editor, field, fallback ? fallback + i : 0, true)) {
        editor = nullptr;
        // True means that the field is an option column, not that an editor exists; a caller has
        // to look at editor itself.
        return true;
    }
    // The change handler runs after this call has returned, so it keeps a plain pointer to the
    // editors object. Assigning OnChange on each selection replaces the former handler, so one
    // choice does not run it twice.
    GridEditors* e = &editors;
    HandlersOf(holders[size_t(i)]).OnChange = [e](QObject* s) { RunLogged([&] { e->qOptABCEdit(s); }); };
    return true;
}

// A copy of a page's combo in the shared in-grid combo.
void ComboCopy(GridEditors& editors, QComboBox* source, bool dataAware, QWidget*& editor) {
    // Without a source the caller's editor stays as it was; both grids set it to null beforehand,
    // so the cell gets no combo.
    if (!source) return;
    QComboBox* c = dataAware ? editors.GetGridDBCombo() : editors.GetGridCombo();
    CopyObject(source, c, editors.FocusedCellRect);
    editor = c;
}

}  // namespace

// ---- the register ---------------------------------------------------------------------------

void TDokuRegister::CreateGridEditors() {
    // Only the in-cell editors depend on the grid. The named handlers further down are registered
    // with or without it.
    if (grid_) {
        editors_ = new GridEditors(this);
        // The delegate is given the one the grid has now, so it must be built before
        // setItemDelegate replaces that one.
        auto* delegate = new CellPaintingEditorDelegate(editors_, grid_, grid_->itemDelegate());
        // grdPDokuSelectEditor
        delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
            editor = nullptr;
            if (DokuReadOnlyMode() || !field) return;
            editors_->ReadOnlyMode = false;
            // The shared choice comes first and wins only if it returns true and also delivers an
            // editor. Otherwise editor is cleared again before the columns of this grid are tried.
            if (editors_->grdSelectEditor(g, field, editor) && editor) return;
            editor = nullptr;
            if (Is(field, "Archiv") || Is(field, "AutoNr")) {
                // The lambda keeps this pointer after the call has ended. That holds because it
                // points to a string literal; text taken from the field name would be gone by
                // then.
                const char* name = Is(field, "Archiv") ? "Archiv" : "AutoNr";
                editors_->SelectEditorJaNein([this, name](QObject* s) { RunLogged([&] { FlagEdit(s, name); }); }, field,
                                             editor);
            } else if (Is(field, "Thema")) {
                ComboCopy(*editors_, FindAs<QComboBox>(QStringLiteral("cboDokuThema")), true, editor);
            } else {
                OptionEditor(*editors_, optHolders_, field, 124, editor);
            }
        };
        grid_->setItemDelegate(delegate);
    }
    RegisterHandler(owner_, QStringLiteral("qDokuArchivEdit"), [this](QObject* s) { RunLogged([&] { FlagEdit(s, "Archiv"); }); });
    RegisterHandler(owner_, QStringLiteral("qDokuAutoNrChange"), [this](QObject* s) { RunLogged([&] { FlagEdit(s, "AutoNr"); }); });
    RegisterHandler(owner_, QStringLiteral("grdPDokuBDblClick"), [this](QObject*) { RunLogged([this] { UsersDblClick(); }); });
    if (auto* users = FindAs<TDBGrid>(QStringLiteral("grdPDokuB")))
        QObject::connect(users, &QAbstractItemView::doubleClicked, this, [this] { RunLogged([this] { UsersDblClick(); }); });
}

// Takes the Ja/Nein choice of the page's controls as well as of the in-grid combo. FlagComboEdit
// does the work and receives a callback that starts a new document through spNewClick, with
// panTopPDoku as the sender.
void TDokuRegister::FlagEdit(QObject* sender, const char* name) {
    TZQuery& q = *q_;
    if (!q.Active() || DokuReadOnlyMode()) return;
    TField* field = q.FindField(QLatin1String(name));
    if (!field) return;
    // The sender need not be a combo; then the comparison below is skipped. For a combo the item
    // index is the flag value and null counts as 0: item 0 on a null field returns at once, item 0
    // on a field holding 1 goes on.
    auto* combo = qobject_cast<QComboBox*>(sender);
    // an unchanged value starts no edit
    if (combo && !q.IsEmpty() && combo->currentIndex() == (field->IsNull() ? 0 : field->AsInteger())) return;
    // A read-only field stops the edit only if there is a row. On an empty list the choice passes,
    // so that the callback can still create one.
    if (field->ReadOnly() && !q.IsEmpty()) return;
    FlagComboEdit(sender, field, [this](TDataSet&) {
        CallHandler(owner_, QStringLiteral("spNewClick"), Find(QStringLiteral("panTopPDoku")));
    });
}

void TDokuRegister::UsersDblClick() {
    TraceScope t(QStringLiteral("TfrmMain.grdPDokuBDblClick"));
    const qint64 id = IntOf(*users_, "ID");
    if (id <= 0 || !GotoRecord) return;
    // Typ 0 or null means a project, other values mean a device.
    const bool device = IntOf(*users_, "Typ") != 0;
    // The document's ID is read before the jump and travels by value, because the queued search no
    // longer looks at the register's current row.
    const qint64 document = IntOf(*q_, "ID");
    GotoRecord(id, device);
    // the tree hands the record over queued; the search follows once it has
    QMetaObject::invokeMethod(this, [this, id, device, document] { RunLogged([&] { ShowUsingRow(id, device, document); }); },
                              Qt::QueuedConnection);
}

// Second half of the double click. It does nothing unless the record asked for is the one now
// shown, so a jump that failed or was overtaken does not move another record's list.
void TDokuRegister::ShowUsingRow(qint64 id, bool device, qint64 document) {
    const RecordKindInfo& k = kindInfo(device ? RecordKind::Device : RecordKind::Project);
    if (ProjektBaseId(dynamic_cast<TDataSet*>(Find(QLatin1String(k.query)))) != id) return;
    auto* list = dynamic_cast<TDataSet*>(Find(QLatin1String(device ? "qPGDoku" : "qPDoku")));
    if (!list || !list->Active()) {
        // A list that is not open yet is opened through its named handler and then looked up
        // again, since the test below needs the dataset as it is after opening.
        CallHandler(owner_, QLatin1String(device ? "DoOpenPGDoku" : "DoOpenPDoku"), nullptr);
        list = dynamic_cast<TDataSet*>(Find(QLatin1String(device ? "qPGDoku" : "qPDoku")));
    }
    // The search goes by the register document's ID, not by the ID of the list row. If the record
    // does not use the document, the page stays where it is.
    if (!list || !list->Locate(QStringLiteral("Doku_ID"), qlonglong(document))) return;
    list->RequestCentreRow();
    auto* pages = FindAs<TPageControl>(QLatin1String(k.subTabs));
    auto* sheet = FindAs<TTabSheet>(QLatin1String(device ? "tabPGDoku" : "tabPPDoku"));
    if (pages && sheet) pages->setActivePage(sheet);
}

// ---- the project and device documents ---------------------------------------------------------

void TProjektDokuList::CreateGridEditors() {
    const QString qn = QLatin1String(K().qPrefix);
    // The names are made from the prefix, such as qPDokuAutoNrEdit for the project list. They are
    // registered before the grid is tested, so they exist without a grid too.
    RegisterHandler(owner_, qn + QStringLiteral("QuelleDokuEdit"), [this](QObject* s) { RunLogged([&] { FlagEdit(s, "QuelleDoku"); }); });
    RegisterHandler(owner_, qn + QStringLiteral("AutoNrEdit"), [this](QObject* s) { RunLogged([&] { FlagEdit(s, "AutoNr"); }); });
    if (!grid_) return;
    editors_ = new GridEditors(this);
    auto* delegate = new CellPaintingEditorDelegate(editors_, grid_, grid_->itemDelegate());
    // grdPPDokuSelectEditor / grdPGDokuSelectEditor
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        editor = nullptr;
        if (DokuReadOnlyMode() || !field) return;
        editors_->ReadOnlyMode = false;
        if (editors_->grdSelectEditor(g, field, editor) && editor) return;
        editor = nullptr;
        const DokuListKindInfo& k = K();
        if (Is(field, "Doku_ID") || Is(field, "Doku")) {
            // Enable switches this combo off for a locked row, so testing it here keeps the grid
            // from offering a document choice that the panel refuses.
            auto* doc = FindAs<QComboBox>(k.docCombo);
            if (doc && doc->isEnabled()) ComboCopy(*editors_, doc, false, editor);
        } else if (Is(field, "Thema")) {
            ComboCopy(*editors_, FindAs<QComboBox>(k.topicCombo), true, editor);
        } else if (Is(field, "QuelleDoku") || Is(field, "AutoNr")) {
            const char* name = Is(field, "QuelleDoku") ? "QuelleDoku" : "AutoNr";
            editors_->SelectEditorJaNein([this, name](QObject* s) { RunLogged([&] { FlagEdit(s, name); }); }, field,
                                         editor);
        } else if (Is(field, "Bauteil_ID") || Is(field, "Bauteil")) {
            ComboCopy(*editors_, FindAs<QComboBox>(k.partCombo), false, editor);
        } else if (Is(field, "BauteilVariante_ID") || Is(field, "BauteilVariante")) {
            ComboCopy(*editors_, FindAs<QComboBox>(k.caseCombo), false, editor);
        } else {
            // the device grid's lists come from the fields' Tags alone
            OptionEditor(*editors_, optHolders_, field, kind_ == RecordKind::Project ? 124 : 0, editor);
        }
    };
    grid_->setItemDelegate(delegate);
}

// Unlike the register's version, this one does not compare the choice with the stored value first.
// The read-only test again applies only if there is a row, and the callback for a new row names
// the grid as the sender.
void TProjektDokuList::FlagEdit(QObject* sender, const char* name) {
    TZQuery& q = *q_;
    if (!q.Active() || DokuReadOnlyMode()) return;
    TField* field = q.FindField(QLatin1String(name));
    if (!field || (field->ReadOnly() && !q.IsEmpty())) return;
    FlagComboEdit(sender, field, [this](TDataSet&) {
        CallHandler(owner_, QStringLiteral("spNewClick"), grid_.data());
    });
}

}  // namespace vorak
