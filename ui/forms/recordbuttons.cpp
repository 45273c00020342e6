/*
 * Carries out Cancel, Copy and Delete clicks on the dataset that the host assigns to the clicked
 * button, and keeps the user's column order when a page dataset closes. Install() wires buttons,
 * handler names and close hooks once; a click then passes through RunReported into a member, which
 * asks host_ for the dataset and branches on its state and name. For the type tree the members
 * share TypNewPending and TypOldText of the host: spCopyClick sets them, and spAbortClick reads
 * them to tell a new type from a renamed one.
 */
#include "ui/forms/recordbuttons.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>
#include <QRegularExpression>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "database/dataset.h"
#include "database/handlers.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/pagebuttons.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// A null dataset counts as not being edited, so the result of a failed look-up can be passed in
// directly.
bool editing(const TDataSet* ds) {
    return ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert);
}

// The special cases below hang on this exact, case-sensitive name; renaming a dataset component
// switches its case off without any error.
bool is(const TDataSet& ds, const char* name) { return ds.Name() == QLatin1String(name); }

// Walks the whole tree, parents before children, and returns the first item whose id matches. An
// invalid id finds nothing, but an id of 0 would match an item that carries no id, since missing
// data also reads as 0.
QTreeWidgetItem* itemOfId(QTreeWidget* tv, const QVariant& id) {
    if (!tv || !id.isValid()) return nullptr;
    for (QTreeWidgetItemIterator it(tv); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toLongLong() == id.toLongLong()) return *it;
    return nullptr;
}

// A closed or empty dataset, a missing ID field and a NULL all give an invalid QVariant. Callers
// rely on that: itemOfId() then finds nothing, and setField in copyCompletion() clears its field.
QVariant currentId(const TDataSet& ds) {
    TField* f = ds.Active() && !ds.IsEmpty() ? ds.FindField(QStringLiteral("ID")) : nullptr;
    return f && !f->IsNull() ? f->AsVariant() : QVariant();
}

// Display updates of a dataset suspended for a scope.
class ControlsOff {
public:
    // Null is allowed and makes the guard do nothing, so spCopyClick can create it in every case
    // and still suspend just the datasets on its list.
    explicit ControlsOff(TDataSet* ds) : ds_(ds) {
        if (ds_) ds_->DisableControls();
    }
    // Runs on early returns and exceptions too, so a copy that fails halfway does not leave the
    // controls switched off.
    ~ControlsOff() {
        if (ds_) ds_->EnableControls();
    }
    // A copied guard would call EnableControls() twice for one DisableControls().
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    TDataSet* ds_;
};

}  // namespace

// The form owns this object as its parent, and the object name set here is what Of() searches for.
// The host is held by reference and has to outlive it.
TRecordButtons::TRecordButtons(QWidget* form, RecordButtonsHost& host) : QObject(form), form_(form), host_(host) {
    setObjectName(QStringLiteral("RecordButtons"));
}

// The hook set by Install() captures this, so it must not stay behind. An instance that was never
// installed leaves the hook of another one alone.
TRecordButtons::~TRecordButtons() {
    if (MainState().nameRequiredPage && installed_) MainState().nameRequiredPage = {};
}

// Looks at direct children only, so an instance belonging to a nested window is not returned by
// mistake. A null form gives nullptr.
TRecordButtons* TRecordButtons::Of(const QObject* form) {
    return form ? form->findChild<TRecordButtons*>(QStringLiteral("RecordButtons"), Qt::FindDirectChildrenOnly) : nullptr;
}

QObject* TRecordButtons::Component(const QString& name) const { return FindComponent(form_, name); }

// A component of another type becomes nullptr in the cast, so callers need a single null check.
TDataSet* TRecordButtons::Dataset(const QString& name) const { return dynamic_cast<TDataSet*>(Component(name)); }

bool TRecordButtons::Call(const QString& handler, QObject* sender) { return CallHandler(form_, handler, sender); }

// Looked up anew on each use; callers test for nullptr, so a window without a type tree works as
// well.
QTreeWidget* TRecordButtons::tvTyp() const { return FindComponentAs<QTreeWidget>(form_, QStringLiteral("tvTyp")); }

// A second call binds nothing and returns an empty list; otherwise each button would run its
// member twice per click.
QStringList TRecordButtons::Install() {
    QStringList bound;
    if (installed_) return bound;
    installed_ = true;
    using Member = void (TRecordButtons::*)(QObject*);
    const std::pair<const char*, Member> named[] = {
        {"spAbortClick", &TRecordButtons::spAbortClick},
        {"spCopyClick", &TRecordButtons::spCopyClick},
        {"spDeleteClick", &TRecordButtons::spDeleteClick},
    };
    // A handler already registered under the name wins, which is why the pages have to register
    // theirs before this runs. The init-capture is needed because a structured binding cannot be
    // captured directly before C++20.
    for (const auto& [name, member] : named)
        if (!HasHandler(form_, QLatin1String(name)))
            RegisterHandler(form_, QLatin1String(name), [this, m = member](QObject* s) { (this->*m)(s); });
    // New and Save have no member here; they go to the free functions, which work on the same
    // host.
    if (!HasHandler(form_, QStringLiteral("spNewClick")))
        RegisterHandler(form_, QStringLiteral("spNewClick"), [this](QObject* s) { vorak::spNewClick(host_, s); });
    if (!HasHandler(form_, QStringLiteral("spSaveClick")))
        RegisterHandler(form_, QStringLiteral("spSaveClick"), [this](QObject* s) { vorak::spSaveClick(host_, s); });
    // the common before-close handler for datasets with a close handler of their own
    RegisterHandler(form_, QStringLiteral("qryBeforeClose"), [this](QObject* s) {
        // The sender arrives as a plain QObject; one that is no dataset is ignored.
        if (auto* d = dynamic_cast<TDataSet*>(s)) qryBeforeClose(*d);
    });

    // The generic buttons of the top panels: Cancel, Copy and Delete by their names,
    // unless a page gave the button a handler of its own.
    static const QRegularExpression generic(QStringLiteral("^sp[A-Z][A-Za-z]*?(Abort|Copy|Delete)\\d*$"));
    // The pattern wants at least one capital letter between "sp" and the kind: spBCopy1 splits
    // into sp, B, Copy, 1 and is bound as Copy, while a plain spCopy does not match.
    for (QObject* o : OwnedComponents(form_)) {
        auto* b = qobject_cast<QAbstractButton*>(o);
        if (!b) continue;
        const QRegularExpressionMatch m = generic.match(b->objectName());
        // A page claims a button by registering its name plus "Click", for spBCopy1 the name
        // spBCopy1Click.
        if (!m.hasMatch() || HasHandler(form_, b->objectName() + QStringLiteral("Click"))) continue;
        const QString kind = m.captured(1);
        // Delete needs no test of its own, since the pattern lets no fourth kind through.
        Member member = kind == QLatin1String("Abort")  ? &TRecordButtons::spAbortClick
                        : kind == QLatin1String("Copy") ? &TRecordButtons::spCopyClick
                                                        : &TRecordButtons::spDeleteClick;
        // Button and member are captured by value because the locals are gone when the click
        // comes. With this as context object, Qt drops the connection when the instance is
        // destroyed.
        connect(b, &QAbstractButton::clicked, this, [this, b, member] { RunReported(b, [&] { (this->*member)(b); }); });
        bound << b->objectName();
    }
    if (auto* copy1 = FindComponentAs<QToolButton>(form_, QStringLiteral("spBCopy1"))) {
        // With this policy Qt emits customContextMenuRequested on a right click instead of asking
        // the button for a menu.
        copy1->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal reports a position but no mouse button, so RightButton is passed as a
        // constant to satisfy the test in spBCopy1MouseUp.
        connect(copy1, &QWidget::customContextMenuRequested, this,
                [this, copy1] { RunReported(copy1, [&] { spBCopy1MouseUp(copy1, Qt::RightButton); }); });
    }

    // The page datasets keep the user's column order when they close.
    for (QObject* o : OwnedComponents(form_))
        if (auto* ds = dynamic_cast<TZQuery*>(o); ds && !ds->BeforeClose)
            ds->BeforeClose = [this](TDataSet& d) { qryBeforeClose(d); };
    MainState().nameRequiredPage = [this](TDataSet& ds) { return NameRequiredPage(ds); };
    return bound;
}

// A running edit is cancelled and that ends the click. Without one, only qTyp with a selected node
// has something to undo: a type just added is deleted, a renamed one gets its old text back.
void TRecordButtons::spAbortClick(QObject* sender) {
    TDataSet* ds = host_.FindQuery(sender);
    if (!ds) return;
    TraceScope trace(QStringLiteral("spAbortClick_") + ds->Name());
    if (editing(ds)) {
        // Has to come before Cancel(), while the inserted record is still the current one.
        if (ds->State() == TDataSetState::Insert) qryDeleteFoto(*ds);
        ds->Cancel();
        return;
    }
    QTreeWidget* tv = tvTyp();
    QTreeWidgetItem* node = tv ? tv->currentItem() : nullptr;
    if (!is(*ds, "qTyp") || !node) return;
    // This pair of values is what spCopyClick leaves behind. Pending with an old text, or neither
    // of the two, matches no branch, and the click does nothing.
    if (host_.TypNewPending && host_.TypOldText.isEmpty()) {
        // the new type still has its first text: it goes without the delete question
        host_.TypNewPending = false;
        // Both handlers are saved before they are emptied. They go back on the normal path and in
        // the catch block, because otherwise a failing Delete() would leave later deletes of qTyp
        // without their question.
        const TDataSet::Handler ask = ds->BeforeDeleteAsk, before = ds->BeforeDelete;
        ds->BeforeDeleteAsk = {};
        ds->BeforeDelete = {};
        try {
            ds->Delete();
        } catch (...) {
            ds->BeforeDeleteAsk = ask;
            ds->BeforeDelete = before;
            throw;
        }
        ds->BeforeDeleteAsk = ask;
        ds->BeforeDelete = before;
        // Comes after Delete(), so an exception there leaves the node in the tree. Destroying the
        // item also takes it out of the tree.
        delete node;
        // The dataset now stands on a neighbouring record, and the selection follows it; with no
        // record left the tree keeps its own choice.
        if (QTreeWidgetItem* now = itemOfId(tv, currentId(*ds))) tv->setCurrentItem(now);
    } else if (!host_.TypNewPending && !host_.TypOldText.isEmpty()) {
        node->setText(0, host_.TypOldText);
        // The old text may belong at another place in the order than the new one did.
        tv->sortItems(0, Qt::AscendingOrder);
        ds->Edit();
        ds->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(host_.TypOldText);
        ds->Post();
        host_.TypTreeCopyToBTyp();
    }
}

// During an edit the button cancels that edit instead of deleting, so removing the record takes a
// second click. Types have their own path, because their tree nodes must go together with the
// record.
void TRecordButtons::spDeleteClick(QObject* sender) {
    if (host_.RefuseEdit(EditKind::Delete)) return;
    TDataSet* ds = host_.FindQuery(sender);
    if (!ds || !ds->Active() || NoRecords(*ds)) return;
    TraceScope trace(QStringLiteral("spDeleteClick_") + ds->Name());
    if (editing(ds)) {
        ds->Cancel();
        return;
    }
    if (is(*ds, "qTyp")) {
        QTreeWidget* tv = tvTyp();
        QTreeWidgetItem* node = tv ? tv->currentItem() : nullptr;
        // A type with children stays: destroying its item would take the child items along.
        if (!node || node->childCount() > 0) return;
        const qint64 id = node->data(0, Qt::UserRole).toLongLong();
        // Read now, because node is gone by the time the next selection is chosen.
        QTreeWidgetItem* parent = node->parent();
        if (id != 0 && currentId(*ds).toLongLong() != id) ds->Locate(QStringLiteral("ID"), id);
        ds->Delete();  // the before-delete handler asks
        delete node;
        // The parent is preferred; a top-level type has none, so the node of the dataset's new
        // current record is taken.
        if (QTreeWidgetItem* next = parent ? parent : itemOfId(tv, currentId(*ds))) tv->setCurrentItem(next);
        if (id != 0) {
            auto* btyp = FindComponentAs<QTreeWidget>(form_, QStringLiteral("tvBTyp"));
            // Both a missing tree and an unknown id give nullptr here, and deleting nullptr does
            // nothing.
            delete itemOfId(btyp, id);
            if (btyp && !btyp->currentItem() && btyp->topLevelItemCount() > 0)
                btyp->setCurrentItem(btyp->topLevelItem(0));
        }
        return;
    }
    // The click is dropped silently; copyCompletion() sets this flag from the host's read-only
    // mode.
    if (is(*ds, "qBKiste") && ds->ReadOnly()) return;
    ds->Delete();
}

// Copies by value: capture the record, end its edit, let spNewClick create a new record, write the
// captured values into it, then correct what must differ. The order is fixed, since spNewClick
// leaves the source record.
void TRecordButtons::spCopyClick(QObject* sender) {
    if (host_.RefuseEdit(EditKind::Copy)) return;
    TDataSet* ds = host_.FindQuery(sender);
    if (!ds || !ds->Active() || NoRecords(*ds)) return;
    TraceScope trace(QStringLiteral("spCopyClick_") + ds->Name());
    if (is(*ds, "qTyp")) {
        // on the types page a copy is a new child "<Neuer Eintrag>" of the selected type
        QTreeWidget* tv = tvTyp();
        QTreeWidgetItem* selected = tv ? tv->currentItem() : nullptr;
        // Without a selection this stays 0, and the new type gets NULL as its parent; a selected
        // type with id 12 gives ID_ID = 12.
        const qint64 parentId = selected ? selected->data(0, Qt::UserRole).toLongLong() : 0;
        const QString text = host_.LangText(10);
        ds->Append();
        ds->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(text);
        TField* idId = ds->FieldByName(QStringLiteral("ID_ID"));
        const bool ro = idId->ReadOnly();
        // The read-only flag is lifted for this one assignment and put back before Post().
        idId->SetReadOnly(false);
        if (parentId >= 1) idId->SetAsLargeInt(parentId);
        else idId->Clear();
        idId->SetReadOnly(ro);
        ds->Post();
        // The node takes its id from the posted record, so Post() has to come first.
        host_.TypAddNodeAndEdit(selected, text, ds->FieldByName(QStringLiteral("ID"))->AsLargeInt());
        // An empty old text together with the pending flag lets a following Cancel remove the type
        // without asking.
        host_.TypOldText.clear();
        host_.TypNewPending = true;
        host_.TypTreeCopyToBTyp();
        return;
    }
    static const char* const kSuspended[] = {"qBestell", "qPDoku", "qPGDoku", "qBKiste", "qProjekt", "qPGeraet"};
    bool suspend = false;
    for (const char* n : kSuspended) suspend = suspend || is(*ds, n);
    // Lives until the method returns, so display updates also stay off during copyCompletion().
    const ControlsOff off(suspend ? ds : nullptr);

    TDataSet* vari = Dataset(QStringLiteral("qBVari"));
    const QVariant variantId = vari ? currentId(*vari) : QVariant();
    // Taken before the edit is ended and before spNewClick runs, as both can change the current
    // record.
    const std::vector<CapturedField> captured = CaptureRecordText(*ds, variantId);
    if (editing(ds)) {
        // A read-only dataset drops its pending edit; any other saves it before the new record
        // starts.
        if (ds->ReadOnly()) ds->Cancel();
        else ds->Post();
    }
    // Asked after the edit has ended, because cancelling the insert of a sole record leaves the
    // dataset empty. Nothing is written into the new record then.
    const bool hadRows = !ds->IsEmpty();
    // the source box as the copied row had it (the new row switches it off)
    const char* check = is(*ds, "qPDoku") ? "chkPPDokuQuelle" : is(*ds, "qPGDoku") ? "chkPGDokuQuelle" : nullptr;
    auto* chk = check ? qobject_cast<QWidget*>(Component(QLatin1String(check))) : nullptr;
    const bool sourceBox = chk && chk->isEnabled();
    // The dataset itself is passed as sender, not the button.
    vorak::spNewClick(host_, ds);
    if (hadRows) WriteCapturedRecord(*ds, captured, sourceBox);
    // Runs last so that its values, such as Status 0, replace the copied ones.
    copyCompletion(*ds);
}

void SelectComboById(QObject* form, const QString& combo, const QString& dataset, const QString& field, bool hint) {
    auto* cbo = FindComponentAs<QComboBox>(form, combo);
    TDataSet* ds = dynamic_cast<TDataSet*>(FindComponent(form, dataset));
    TField* f = ds && ds->Active() ? ds->FindField(field) : nullptr;
    if (!cbo) return;
    // Blocks all signals of the combo, so code that depends on its change has to be called
    // separately, as copyCompletion() does with FillcboCase.
    const QSignalBlocker block(cbo);
    // A value missing from the list also gives -1, which leaves the combo without a selection.
    const int i = f && !f->IsNull() ? cbo->findData(f->AsVariant().toInt()) : -1;
    cbo->setCurrentIndex(i);
    if (hint) {
        cbo->setToolTip(cbo->currentText());
        // The tip is switched on from the second entry onwards; index 0 and no selection count as
        // no choice.
        SetShowHint(cbo, cbo->currentIndex() > 0);
    }
}

// Sets the fields that must not carry over from the source record and brings the combos in line
// with the new one. A dataset not named here keeps the copied values as they are.
void TRecordButtons::copyCompletion(TDataSet& ds) {
    // Skips a field the dataset lacks, writes past a read-only flag and restores it, and turns a
    // null value into NULL.
    auto setField = [&ds](const char* name, const QVariant& v) {
        TField* f = ds.FindField(QLatin1String(name));
        if (!f) return;
        const bool ro = f->ReadOnly();
        f->SetReadOnly(false);
        if (v.isNull()) f->Clear();
        else f->SetAsVariant(v);
        f->SetReadOnly(ro);
    };
    if (is(ds, "qBKiste")) {
        TDataSet* vari = Dataset(QStringLiteral("qBVari"));
        // The new record goes to the variant selected now; without one the field is cleared.
        setField("BauteilVariante_ID", vari ? currentId(*vari) : QVariant());
        ds.SetReadOnly(host_.ReadOnlyMode());
    } else if (is(ds, "qBestell")) {
        auto* part = FindComponentAs<QComboBox>(form_, QStringLiteral("cboBestellBauteil"));
        auto* variant = FindComponentAs<QComboBox>(form_, QStringLiteral("cboBestellCase"));
        {
            // The order matters: the part is selected first, FillcboCase then runs for the variant
            // combo, and only afterwards is the variant's entry looked up. QSignalBlocker accepts
            // null pointers, so a missing combo does no harm here.
            const QSignalBlocker b1(part), b2(variant);
            SelectComboById(form_, QStringLiteral("cboBestellBauteil"), ds.Name(), QStringLiteral("Bauteil_ID"), true);
            Call(QStringLiteral("FillcboCase"), variant);
            // Index 0 or -1 means no part is chosen, and then there is no variant to pick either.
            if (variant && part)
                variant->setEnabled(part->currentIndex() > 0 && !host_.ReadOnlyMode() && part->isEnabled());
            SelectComboById(form_, QStringLiteral("cboBestellCase"), ds.Name(), QStringLiteral("BauteilVariante_ID"), true);
        }
        setField("Status", 0);
        Call(QStringLiteral("FillcboBestellLief"));
        Call(QStringLiteral("dsBestellDataChange"));
        host_.FocusLater(QStringLiteral("dbedBestellMenge"));
    } else if (is(ds, "qPPos")) {
        SelectComboById(form_, QStringLiteral("cboPPosCase"), ds.Name(), QStringLiteral("BauteilVariante_ID"), false);
    } else if (is(ds, "qPVers")) {
        SelectComboById(form_, QStringLiteral("cboPVersCase"), ds.Name(), QStringLiteral("BauteilVariante_ID"), false);
    } else if (is(ds, "qPEinzel")) {
        setField("Status", 0);
        // The empty QVariant makes setField clear each of these, so the copy starts without the
        // source's entries.
        for (const char* n : {"Adr_ID", "AdrK_ID", "PrueferD", "Pruefer", "DLief", "Service", "ServiceD"})
            setField(n, QVariant());
    }
}

// Opens popPosMove at the lower left corner of the button: with a height of 24 the menu starts at
// the button's own point (0, 24).
void TRecordButtons::spBCopy1MouseUp(QObject* sender, Qt::MouseButton button) {
    if (button != Qt::RightButton || !sender || sender->objectName() != QLatin1String("spBCopy1")) return;
    TraceScope trace(QStringLiteral("spBCopy1MouseUp"));
    auto* b = qobject_cast<QWidget*>(sender);
    auto* menu = FindComponentAs<QMenu>(form_, QStringLiteral("popPosMove"));
    if (!b || !menu) return;
    // Set before the menu opens, so that the value is in place when an item is clicked.
    SetTag(menu, 1);
    host_.PopupAt(menu, b->mapToGlobal(QPoint(0, b->height())));
}

// Saves a pending edit, then carries the grid's visible column order over to the fields. If Post()
// throws, the order is not taken.
void TRecordButtons::qryBeforeClose(TDataSet& ds) {
    TraceScope trace(QStringLiteral("qryBeforeClose_") + ds.Name());
    if (editing(&ds)) ds.Post();
    TDBGrid* grid = nullptr;
    const QString gridName = GridOfDataset(ds.Name());
    if (!gridName.isEmpty()) {
        grid = FindComponentAs<TDBGrid>(form_, gridName);
    } else {
        // Datasets without a fixed grid name use the first grid of the form that shows them.
        for (QObject* o : OwnedComponents(form_))
            if (auto* g = qobject_cast<TDBGrid*>(o); g && g->DataSet() == &ds) {
                grid = g;
                break;
            }
    }
    // Filter and button are reset together so that they agree at the next opening; this stands
    // before the return below because it is needed without a grid too.
    if (is(ds, "qBVari")) {
        ds.SetFiltered(false);
        if (auto* f = FindComponentAs<TSpeedButton>(form_, QStringLiteral("spFilterVGeh"))) f->setDown(false);
    }
    // A grid found by name may be showing another dataset, whose columns must not set the order
    // here.
    if (!grid || grid->DataSet() != &ds) return;
    // the fields take the grid's visual column order
    QHeaderView* h = grid->horizontalHeader();
    std::vector<TField*> order;
    // With columns A, B, C, where B was dragged to the front and C is hidden, the logical indexes
    // come as 1, 0, 2 and order becomes B, A.
    for (int visual = 0; visual < h->count(); ++visual) {
        const int logical = h->logicalIndex(visual);
        if (grid->isColumnHidden(logical)) continue;
        if (TField* f = grid->Model().ColumnField(logical)) order.push_back(f);
    }
    // one layout change for the whole order: each move alone would make every control bound to
    // the dataset redraw and refill its lists
    ds.BeginFieldChanges();
    // Goes upwards so that a field already placed is not shifted again. For the order B, A the
    // first step moves B from 1 to 0; A then stands at 1 and is left alone.
    for (int i = 0; i < int(order.size()); ++i)
        if (order[i]->Index() != i) order[i]->SetIndex(i);
    ds.EndFieldChanges();
}

// Reached through the MainState() hook. A dataset that is not in the table gives an empty string
// and moves no page.
QString TRecordButtons::NameRequiredPage(TDataSet& ds) {
    struct Target {
        const char* dataset;
        std::vector<const char*> pages;  // pairs: page control, sheet
        const char* focus;
        const char* tree;
    };
    static const Target kTargets[] = {
        {"qHist", {"pgMain", "tabExtras", "pgExtra", "tabExtraHistorie"}, "DBEdit62", nullptr},
        {"qHist1", {"pgMain", "tabProjekt", "pgProjMain", "tabPProjekt", "pgProjekt", "tabPHistorie"}, "DBEdit57",
         "tvProjekt"},
        {"qHist2", {"pgMain", "tabProjekt", "pgProjMain", "tabPGeraet", "pgGeraet", "tabPGHistorie"}, "DBEdit106",
         "tvPGeraet"},
        {"qWissen", {"pgMain", "tabExtras", "pgExtra", "tabExtraWissen"}, "DBEdit68", nullptr},
    };
    for (const Target& t : kTargets) {
        if (ds.Name() != QLatin1String(t.dataset)) continue;
        QString caption;
        // The pairs run from the outer page control to the inner one, so the caption left at the
        // end is that of the innermost sheet found, for qHist1 that of tabPHistorie.
        for (std::size_t i = 0; i + 1 < t.pages.size(); i += 2) {
            auto* pc = FindComponentAs<TPageControl>(form_, QLatin1String(t.pages[i]));
            auto* sheet = FindComponentAs<TTabSheet>(form_, QLatin1String(t.pages[i + 1]));
            if (pc && sheet) pc->setActivePage(sheet);
            if (sheet) caption = sheet->caption();
        }
        host_.FocusLater(QLatin1String(t.focus));
        if (t.tree) {
            // the tree goes back to the record's node; its changing handler stays out meanwhile
            auto* tv = FindComponentAs<QTreeWidget>(form_, QLatin1String(t.tree));
            // Both trees are searched by Projekt_ID; without that field the tree keeps its
            // selection.
            TField* owner = ds.FindField(QStringLiteral("Projekt_ID"));
            if (tv && owner) {
                const QSignalBlocker block(tv);
                SetTag(tv, 2);
                QTreeWidgetItem* node = itemOfId(tv, owner->AsVariant());
                if (node && tv->currentItem() != node) tv->setCurrentItem(node);
                SetTag(tv, 0);
            }
        }
        return caption;
    }
    return {};
}

}  // namespace vorak
