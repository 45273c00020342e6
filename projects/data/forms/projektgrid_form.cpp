// The project and device grids (cell colours, in-grid editors, click, double click and the
// drag mode) and the buttons of the records' detail panels: order-number functions, part
// choice, stock-booking menu, calculator, detail toggle, maintenance interval and dates.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include "database/dataset.h"
#include "projects/data/forms/listhelpers.h"
#include "database/handlers.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/data/projektrecords.h"
#include "projects/data/projektstate.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/calculatordialog.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/mainhost.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

namespace {

// Reads a whole number from the current row and gives 0 for a closed list, an unknown field or a
// null value. An empty list also gives 0, except during an insert, when the first record being
// typed in already has values to read. The caller cannot tell a missing value from a stored 0.
qint64 IntOf(const TDataSet& ds, const char* name) {
    if (!ds.Active() || (ds.IsEmpty() && ds.State() != TDataSetState::Insert)) return 0;
    const TField* f = ds.FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Compares without regard to case, so the column branches in SelectEditor and the version check of
// the cell colours do not depend on how the result set spells a name.
bool Is(const QString& n, const char* name) { return n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The grid's drag mode follows Ctrl while the mouse moves (grdProjektMouseMove).
class DragModeFilter : public QObject {
public:
    // The view is also the filter's parent, so Qt deletes the filter together with the grid and
    // the plain view_ pointer stays valid for as long as the filter exists.
    DragModeFilter(QAbstractItemView* view, std::function<bool()> readOnly)
        : QObject(view), view_(view), readOnly_(std::move(readOnly)) {}
    // The filter runs before the view sees the event, so the drag switch is already right when the
    // view decides whether this press or move starts a drag. Releasing Ctrl turns dragging off
    // with the next mouse event.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonPress) {
            const auto mods = static_cast<QMouseEvent*>(e)->modifiers();
            // readOnly_ is asked only while Ctrl is held, and an empty function counts as
            // writable. With Ctrl down in read-only mode the result is still false, so no drag
            // starts.
            view_->setDragEnabled((mods & Qt::ControlModifier) && !(readOnly_ && readOnly_()));
        }
        // False hands the event on to the grid. Returning true would swallow the press, and
        // selecting or clicking a cell would stop working.
        return false;
    }

private:
    QAbstractItemView* view_;
    std::function<bool()> readOnly_;
};

// The right-button release of the order-number button with no key held.
class RightReleaseFilter : public QObject {
public:
    // The parent passed in is the watched button, which therefore owns the filter. The handler fn_
    // gets the watched object as its sender.
    RightReleaseFilter(QObject* parent, std::function<void(QObject*)> fn) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            // A release with Shift, Ctrl or Alt held is ignored; the modifiers must be exactly
            // none. The event is passed on in either case, so the button's own handling goes on.
            if (m->button() == Qt::RightButton && m->modifiers() == Qt::NoModifier) RunLogged([&] { fn_(watched); });
        }
        return false;
    }

private:
    std::function<void(QObject*)> fn_;
};

}  // namespace

// Opens a menu at the lower left corner of a widget: for a button 24 pixels high, its local point
// (0, 24) is turned into screen coordinates. An unknown menu or a null widget ends the call before
// LastPopupPos is touched, so the sender must really be a widget for a menu to appear.
void TProjektRecords::Popup(const char* menuName, QWidget* below) {
    auto* menu = FindAs<QMenu>(menuName);
    if (!menu || !below) return;
    LastPopupPos = below->mapToGlobal(QPoint(0, below->height()));
    // When ShowPopup is set, it gets the menu and the position in place of the real popup.
    // QMenu::popup returns at once, so the caller goes on before the user has chosen an entry.
    if (ShowPopup)
        ShowPopup(menu, LastPopupPos);
    else
        menu->popup(LastPopupPos);
}

// ---- grid ---------------------------------------------------------------------------------------

void TProjektRecords::WireGridHandlers() {
    // Runs from CreateComponents once grid_ and tree_ exist. The buttons are bound to routine
    // names that are looked up at the click, so RegisterProjektButtons may register those routines
    // later.
    const ProjektStateNames& n = projektStateNames(kind_);
    const bool project = kind_ == RecordKind::Project;
    // grdProjektDrawColumnCell: both grids; only values, caches and colours in memory
    grid_->SetDrawTraceName(QStringLiteral("TfrmMain.grdProjektDrawColumnCell"));
    // Called for a cell being painted, so the values come from RowValue with the painted row and
    // the list's current record is not moved. Without a dataset or field it returns no colours.
    // ProjektCellColors decides from the collected input alone.
    grid_->OnCellColors = [this](TDBGrid& g, TField* field, int row, const CellState& state) -> std::optional<CellColors> {
        TDataSet* ds = g.DataSet();
        if (!ds || !field) return std::nullopt;
        ProjektCellInput in;
        in.field = field->FieldName();
        in.value = ds->RowValue(row, field);
        in.listEmpty = ds->IsEmpty();
        // A row whose ID is missing or null is passed on as a row without a record, so the colour
        // rule can tell it from a stored one.
        const QVariant id = ds->RowValue(row, ds->FindField(QStringLiteral("ID")));
        in.rowHasId = id.isValid() && !id.isNull();
        const QVariant version = ds->RowValue(row, ds->FindField(QStringLiteral("ProjektVersion_ID")));
        // A null version becomes 0, so the colour rule gets a plain number in both cases.
        in.rowVersionId = version.isNull() ? 0 : version.toLongLong();
        in.locked = State().LockFields.record.contains(in.field);
        in.fieldReadOnly = field->ReadOnly();
        in.fieldIsBlob = field->DataType() == TFieldKind::Memo || field->DataType() == TFieldKind::Blob;
        // The version's status sits in a list parallel to the version IDs: a version found at
        // position 3 takes statuses[3]. The bounds check covers a status list shorter than the ID
        // list; an unknown version leaves versionStatus at its default.
        if (Is(in.field, "ProjektVersion_ID") && !in.value.isNull()) {
            const int i = shared_.Versions.indexOf(in.value.toLongLong());
            if (i >= 0 && i < shared_.Versions.statuses.size()) in.versionStatus = shared_.Versions.statuses[i];
        }
        // The date the grid supplies for painting goes before the clock, which is asked only when
        // the grid has none. Date colours thus follow PaintDate where it is set.
        in.today = g.PaintDate().isValid() ? g.PaintDate() : Clock::instance().today();
        return ProjektCellColors(in, state);
    };

    editors_ = new GridEditors(this);
    editors_->spNewClick = [this](TDataSet&) { CallHandler(owner_, QStringLiteral("spNewClick"), grid_); };
    // The grid's present delegate is handed to the new one, so it has to be read here, before
    // setItemDelegate puts the new delegate in its place.
    auto* delegate = new CellPaintingEditorDelegate(editors_, grid_, grid_->itemDelegate());
    // The editor is returned through the reference. If SelectEditor leaves it null, this callback
    // offers no editor for the cell.
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        RunLogged([&] { SelectEditor(g, field, editor); });
    };
    grid_->setItemDelegate(delegate);

    QObject::connect(grid_, &QAbstractItemView::clicked, this, [this] { RunLogged([this] { GridCellClick(); }); });
    QObject::connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { RunLogged([this] { GridDblClick(); }); });
    // Double clicking a project node does the same as double clicking a grid row. The device tree
    // gets no such connection.
    if (project)
        QObject::connect(tree_, &QAbstractItemView::doubleClicked, this, [this] { RunLogged([this] { GridDblClick(); }); });
    // The filter sits on the viewport because the mouse events of an item view arrive there and
    // not at the view itself.
    grid_->viewport()->installEventFilter(new DragModeFilter(grid_, [this] { return ReadOnlyMode(); }));

    // the buttons of the detail panel
    auto clicked = [this](const char* button, const char* handler) {
        // A button that this kind does not have is skipped. The button itself is passed as sender,
        // which the shared routines need: kindOf in RegisterProjektButtons tells device from
        // project by the sender's object name.
        if (auto* b = FindAs<QAbstractButton>(button))
            QObject::connect(b, &QAbstractButton::clicked, this,
                             [this, b, handler] { CallHandler(owner_, QLatin1String(handler), b); });
    };
    clicked(n.orderFunctions, "spProjAuftragFctClick");
    clicked(n.calcButton, "spProjektCalcClick");
    clicked(n.intervalButton, "spProjIntervallClick");
    clicked(n.deadlineButton, "spProjTerminClick");
    clicked(n.maintenanceButton, "spProjWartungClick");
    clicked(n.partButton, project ? "spProjektBauteilClick" : "spPGeraetBauteilClick");
    if (project) clicked(n.detailToggle, "spProjektDetClick");
    // The right-button release calls a routine of its own name, which RegisterProjektButtons maps
    // to the same AuftragFctClick as the left click.
    if (auto* b = FindAs<QWidget>(n.orderFunctions))
        b->installEventFilter(new RightReleaseFilter(b, [this](QObject* s) {
            CallHandler(owner_, QStringLiteral("spProjAuftragFctMouseUp"), s);
        }));
}

// Picks the editor for the focused cell in stages: first the refusals, then the general editors of
// GridEditors, and last the columns that need a combo of their own. Every way out that offers
// nothing leaves editor null, so the caller has to test it.
void TProjektRecords::SelectEditor(QAbstractItemView* g, TField* field, QWidget*& editor) {
    editor = nullptr;
    if (!field) return;
    const ProjektStateNames& n = projektStateNames(kind_);
    const QString name = field->FieldName();
    // read-only mode offers no in-grid editor, the box column included
    if (ReadOnlyMode()) return;
    auto* part = FindAs<QComboBox>(n.partCombo);
    // BKiste_ID passes this gate even when its field is read-only or the part combo is disabled.
    // For the other columns a disabled part combo closes the in-grid editing altogether; if that
    // combo does not exist, only the field's own read-only flag counts.
    if (!Is(name, "BKiste_ID") && (field->ReadOnly() || (part && !part->isEnabled()))) return;
    editors_->ReadOnlyMode = false;
    // The general editors win if they report success and really deliver a widget. Otherwise editor
    // is set back to null, so that nothing left by a half-successful attempt is taken for the
    // result.
    if (editors_->grdSelectEditor(g, field, editor) && editor) return;
    editor = nullptr;
    // Fills the shared grid combo as a copy of a detail combo, placed on the focused cell. The
    // columns using it share one widget, so each call sets it up afresh. Null comes back if the
    // source combo does not exist.
    auto copyOf = [&](const char* comboName) -> QComboBox* {
        auto* source = FindAs<QComboBox>(comboName);
        if (!source) return nullptr;
        QComboBox* c = editors_->GetGridCombo();
        CopyObject(source, c, editors_->FocusedCellRect);
        return c;
    };
    if (Is(name, "Bauteil_ID")) {
        editor = copyOf(n.partCombo);
    } else if (Is(name, "BauteilVariante_ID")) {
        editor = copyOf(n.caseCombo);
    } else if (Is(name, "Kiste_ID") || Is(name, "BKiste_ID")) {
        auto* boxes = FindAs<QComboBox>("cboKiste");
        if (!boxes) return;
        // An empty box list is loaded on first use. The blocker keeps the filling from being taken
        // as a choice by whoever listens to the parts page's combo.
        if (boxes->count() == 0 && Fillcbo) {
            const QSignalBlocker block(boxes);
            Fillcbo(QStringLiteral("kiste"), boxes, QString());
        }
        // the copy gets the field's box; the parts page's combo stays as it was
        QComboBox* c = editors_->GetGridCombo();
        CopyObject(boxes, c, editors_->FocusedCellRect);
        // A null field gives -1, as does a box missing from the list; both then show entry 0. A
        // box found at position 2 is shown as entry 2.
        const int at = field->IsNull() ? -1 : c->findData(qlonglong(field->AsLargeInt()));
        {
            // Showing the stored box must not look like a choice: an unblocked index change could
            // reach a change handler and write to the record before the user has done anything.
            const QSignalBlocker block(c);
            c->setCurrentIndex(at >= 0 ? at : 0);
        }
        c->setProperty("Field", name);
        // cboGrdKisteChange: the chosen box into the field, 0 clears it
        HandlersOf(c).OnChange = [this, name](QObject* s) {
            RunLogged([&] {
                auto* box = qobject_cast<QComboBox*>(s);
                TZQuery& q = *q_;
                // The list may have been closed or switched to read-only while the editor was
                // open; the choice is then dropped.
                if (!box || !q.Active() || q.ReadOnly()) return;
                // The record must be in edit or insert state before the field is written. A record
                // already being edited stays as it is.
                EditIfBrowsing(q);
                TField* f = q.FieldByName(name);
                const qint64 id = box->currentIndex() >= 0 ? box->currentData().toLongLong() : 0;
                // Only IDs above 0 are stored. With entry data 0 or no entry at all the field
                // becomes null, so an empty box is null and not 0.
                if (id > 0) WriteLocked(f, qlonglong(id));
                else WriteLocked(f, QVariant());
            });
        };
        GuardArrowKeysWhileBrowsing(c, q_.get());
        editor = c;
    } else if (Is(name, "Adr_ID")) {
        // This column borrows the address combo of the details. If that combo is missing, no
        // editor is offered.
        QComboBox* c = copyOf(n.adrCombo);
        if (!c) return;
        // the project grid writes through cboAdrProjChange; the device keeps its combo's handler
        if (kind_ == RecordKind::Project)
            HandlersOf(c).OnChange = [this](QObject* s) { CallHandler(owner_, QStringLiteral("cboAdrProjChange"), s); };
        editor = c;
    } else if (Is(name, "OptA") || Is(name, "OptB") || Is(name, "OptC")) {
        // The number names the language list and, less 64, the slot of the kept combo: OptB gives
        // 65 and slot 1. BindFieldProperties tags the fields with the same three numbers, so cell
        // text and drop-down come from one list.
        const int text = Is(name, "OptA") ? 64 : Is(name, "OptB") ? 65 : 66;
        // A reference into optHolders_, so that SelectEditorLangList works on the slot itself and
        // each of the three columns has its own combo.
        QComboBox*& holder = optHolders_[text - 64];
        if (!editors_->SelectEditorLangList(holder, editor, field, text, true)) return;
        HandlersOf(holder).OnChange = [this](QObject* s) { RunLogged([&] { editors_->qOptABCEdit(s); }); };
    } else if (Is(name, "VersionTyp")) {
        // 122 is the tag BindFieldProperties gives this field. If the list cannot be offered, the
        // function ends with no change handler attached.
        if (!editors_->SelectEditorLangList(versionTypHolder_, editor, field, 122, true)) return;
        // The routine's name is built from the kind's prefix in the same way as in
        // CreateComponents, which registers it; both places must stay in step.
        const QString handler = QLatin1String(Info().handlerPrefix) + QStringLiteral("VersionTypEdit");
        HandlersOf(versionTypHolder_).OnChange = [this, handler](QObject* s) { CallHandler(owner_, handler, s); };
    }
}

void TProjektRecords::GridCellClick() {
    // grdProjektCellClick: Shift opens the tree down to the record's node
    if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier)) return;
    // Without a base ID, as on an empty list, there is no node to look for.
    const qint64 base = BaseId();
    if (base <= 0) return;
    QStandardItem* node = NodeOf(base);
    // Starts at the parent, so the nodes above the record are opened while the node itself is
    // neither expanded nor selected. A record without a node in the tree ends the loop before its
    // first pass.
    for (QStandardItem* p = node ? node->parent() : nullptr; p; p = p->parent()) tree_->expand(p->index());
}

// Leads from a record to its positions page. The sub tab is switched first, then the positions
// list is opened if it does not already show this record.
void TProjektRecords::GridDblClick() {
    const RecordKindInfo& k = Info();
    const bool project = kind_ == RecordKind::Project;
    TraceScope t(project ? QStringLiteral("TfrmMain.grdProjektDblClick") : QStringLiteral("TfrmMain.grdPGeraetDblClick"));
    DataChange(nullptr);
    auto* pos = FindAs<TTabSheet>(project ? "tabPPos" : "tabPGPos");
    // A missing or hidden positions tab ends the double click here, with no page change and no
    // list opened.
    if (!pos || !pos->TabVisible()) return;
    if (auto* pg = FindAs<TPageControl>(k.subTabs)) pg->setActivePage(pos);
    // The list is opened again when it is closed or its lines belong to another record. With lines
    // of record 7 and base ID 7 it is left alone. An open but empty list reads as 0, which differs
    // from 7, so it is opened again.
    auto* list = dynamic_cast<TDataSet*>(Find(project ? "qPPos" : "qPGPos"));
    if (!list || !list->Active() || IntOf(*list, "Projekt_ID") != BaseId())
        CallHandler(owner_, project ? QStringLiteral("qPPosDoOpen") : QStringLiteral("qPGPosDoOpen"), q_.get());
    if (project) CallHandler(owner_, QStringLiteral("FormNeuberechnung"), nullptr);
}

// ---- buttons ------------------------------------------------------------------------------------

void TProjektRecords::AuftragFctClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spProjAuftragFctClick"));
    auto* menu = FindAs<QMenu>("popNrCode");
    if (!menu) return;
    // popNrCode is one menu for the whole window and holds three entries. The two that do not
    // belong to this button are hidden on each opening, and mnProjAuftrag is shown again below.
    for (const char* hidden : {"mnHistRMA", "mnKVAuftrag"})
        if (auto* a = FindAs<QAction>(hidden)) a->setVisible(false);
    auto* item = FindAs<QAction>("mnProjAuftrag");
    if (item) {
        TZQuery& q = *q_;
        // The field is read only when the list is open and has a row; otherwise the value stays an
        // empty variant.
        const QVariant order = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("Auftrag"))->AsVariant() : QVariant();
        item->setVisible(true);
        // A new order number is offered only while the record has none, so an existing number
        // cannot be replaced from this entry. An empty list and read-only mode grey it out too.
        item->setEnabled(q.Active() && !q.IsEmpty() && order.toString().isEmpty() && !ReadOnlyMode());
        // Both kinds use the same menu entry, so the query it shall work on is attached at each
        // opening. A value left from the last opening could belong to the other kind.
        item->setProperty("TagObject", QVariant::fromValue<QObject*>(&q));
    }
    Popup("popNrCode", qobject_cast<QWidget*>(sender));
}

void TProjektRecords::PartClick(QObject* sender) {
    // spProjektBauteilClick / spPGeraetBauteilClick: the part picker at the button; only the
    // part and the variant are taken
    TraceScope t(QLatin1String(kind_ == RecordKind::Project ? "TfrmMain.spProjektBauteilClick" : "TfrmMain.spPGeraetBauteilClick"));
    // Takes the current part and variant to the picker and writes back what differs. No result
    // from the picker leaves the record and the remembered search text as they were.
    TZQuery& q = *q_;
    if (!q.Active()) return;
    const ProjektStateNames& n = projektStateNames(kind_);
    auto* button = qobject_cast<QWidget*>(sender);
    TAuswahlParams p;
    p.Mode = 1;
    p.BauteilID = int(IntOf(q, "Bauteil_ID"));
    p.VarianteID = int(IntOf(q, "BauteilVariante_ID"));
    p.caption = button && !button->toolTip().isEmpty() ? button->toolTip() : QStringLiteral("Auswahl Bauteil");
    p.SuchText = AuswahlSuchText();
    if (button) p.topLeft = button->mapToGlobal(QPoint(0, button->height()));
    const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    if (!r) return;
    // Stored before the comparison below, so the search text is remembered even when the same part
    // is picked again.
    AuswahlSuchText() = r->SuchText;
    // An unchanged choice must not put the record into edit mode, or the user would be left with a
    // change to save that is none.
    if (r->BauteilID == p.BauteilID && r->VarianteID == p.VarianteID) return;
    EditIfBrowsing(q);
    if (auto* part = FindAs<QComboBox>(n.partCombo)) {
        {
            // The combo is set silently and its change routine is then called by hand, so that
            // routine runs from here once. The routine is named after the combo with "Change"
            // appended.
            const QSignalBlocker block(part);
            part->setCurrentIndex(part->findData(qlonglong(r->BauteilID)));
        }
        CallHandler(owner_, QLatin1String(n.partCombo) + QStringLiteral("Change"), part);
    }
    // Written after the part's change routine, so the picked variant is the value that stays,
    // whatever that routine did to the field. A variant of 0 is stored as null.
    TField* variant = q.FieldByName(QStringLiteral("BauteilVariante_ID"));
    if (r->VarianteID > 0) variant->SetAsLargeInt(r->VarianteID);
    else variant->Clear();
    if (auto* c = FindAs<QComboBox>(n.caseCombo)) {
        // The case combo is refilled only if the variant is not among its entries. The selection
        // afterwards is silent, since the field has already been written; a variant still not
        // found leaves the combo without a selection.
        if (c->findData(qlonglong(r->VarianteID)) < 0) FillCase(r->BauteilID, r->VarianteID);
        const QSignalBlocker block(c);
        c->setCurrentIndex(c->findData(qlonglong(r->VarianteID)));
    }
}

void TProjektRecords::BuchClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spProjektBuchClick"));
    DataChange(nullptr);
    auto* main = FindAs<TPageControl>("pgProjMain");
    // The query for the booking menu is chosen by the page in front and not by the button that was
    // pressed. It is attached as TagObject before the menu opens, so the menu's routines can read
    // it.
    const bool projects = main && main->ActivePage() && main->ActivePage()->objectName() == QLatin1String("tabPProjekt");
    if (auto* menu = Find("popPMenge"))
        menu->setProperty("TagObject", QVariant::fromValue<QObject*>(Find(projects ? "qProjekt" : "qPGeraet")));
    Popup("popPMenge", qobject_cast<QWidget*>(sender));
}

void TProjektRecords::DetClick(QObject* sender) {
    // spProjektDetClick: the part panel below the details; the layout restore passes no sender
    const ProjektStateNames& n = projektStateNames(kind_);
    auto* toggle = FindAs<TSpeedButton>(n.detailToggle);
    auto* outer = FindAs<QWidget>(n.outerPanel);
    auto* part = FindAs<QWidget>(n.partPanel);
    // The toggle and both panels are needed for the arithmetic below; if one is missing, the
    // layout is left untouched.
    if (!toggle || !outer || !part) return;
    TraceScope t(QStringLiteral("TfrmMain.spProjektDetClick"));
    toggle->setFont(QFont(QStringLiteral("Arial"), toggle->font().pointSize()));
    // A control that does not exist counts with height 0, so it takes no part in the sum.
    auto height = [this](const char* name) {
        auto* w = FindAs<QWidget>(name);
        return w ? w->height() : 0;
    };
    ProjektDetailInput in;
    in.down = toggle->Down();
    in.userClick = sender != nullptr;
    in.top = height(Info().topPanel);
    in.detail = height(n.detailPanel);
    // The size hint is used and not the actual height, because a panel that is still hidden may
    // not have been laid out yet.
    in.part = part->sizeHint().height();
    in.name = height(Info().nameEdit);
    in.outer = outer->height();
    const ProjektDetailLayout l = DecideProjektDetail(in);
    toggle->setText(l.caption);
    part->setVisible(l.partShown);
    // The minimum must be set before the resize, because Qt does not let a widget shrink below it.
    // With an old minimum of 200 and a new height and minimum of 120, resizing first would stop at
    // 200.
    outer->setMinimumHeight(l.minimum);
    if (l.outer != in.outer) outer->resize(outer->width(), l.outer);
    CallHandler(owner_, QStringLiteral("FormNeuberechnung"), nullptr);
}

void TProjektRecords::IntervallClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spProjIntervallClick"));
    Popup("popPIntv", qobject_cast<QWidget*>(sender));
}

// ---- the handlers both kinds share --------------------------------------------------------------

void RegisterProjektButtons(QWidget* owner, TProjektRecords* project, TProjektRecords* device) {
    // the kind of a sender: the device's buttons by their names, everything else the project
    auto kindOf = [project, device](QObject* s) {
        // A null or unknown sender counts as the project's. The names compared are those of the
        // device's buttons, so a button added to a shared routine must also be added to this list
        // to reach the device.
        if (s && device) {
            const ProjektStateNames& n = projektStateNames(RecordKind::Device);
            for (const char* b : {n.orderFunctions, n.bookButton, n.calcButton, n.intervalButton, n.deadlineButton,
                                  n.maintenanceButton, n.partButton})
                if (s->objectName() == QLatin1String(b)) return device;
        }
        return project;
    };
    auto byPage = [owner, project, device] {
        // The order-number routines go by the page in front and not by the sender. Without a page
        // control, an active page or a device object the project is taken.
        auto* main = FindComponentAs<TPageControl>(owner, QStringLiteral("pgProjMain"));
        const bool projects = !main || !main->ActivePage() || main->ActivePage()->objectName() == QLatin1String("tabPProjekt");
        return projects || !device ? project : device;
    };
    auto named = [owner](const char* name, std::function<void(QObject*)> fn) {
        RegisterHandler(owner, QLatin1String(name), [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    // project is used without a test in these routines and must not be null; device may be null,
    // and then nothing is registered under its own names.
    named("spProjAuftragFctClick", [byPage](QObject* s) { byPage()->AuftragFctClick(s); });
    named("spProjAuftragFctMouseUp", [byPage](QObject* s) { byPage()->AuftragFctClick(s); });
    named("spProjektBauteilClick", [project](QObject* s) { project->PartClick(s); });
    if (device) named("spPGeraetBauteilClick", [device](QObject* s) { device->PartClick(s); });
    named("spProjektBuchClick", [kindOf](QObject* s) { kindOf(s)->BuchClick(s); });
    named("spProjektCalcClick", [kindOf](QObject* s) {
        TraceScope t(QStringLiteral("TfrmMain.spProjektCalcClick"));
        if (TProjektRecords* r = kindOf(s); r->RunCalculator) r->RunCalculator();
    });
    named("spProjektDetClick", [project](QObject* s) { project->DetClick(s); });
    named("spProjIntervallClick", [kindOf](QObject* s) { kindOf(s)->IntervallClick(s); });
    // Registers one routine each for the two date fields. f is captured by value because the
    // routines outlive the loop.
    for (const char* field : {"Termin", "Wartung"}) {
        const QString f = QLatin1String(field);
        named(f == QLatin1String("Termin") ? "spProjTerminClick" : "spProjWartungClick", [kindOf, f](QObject* s) {
            TZQuery& q = kindOf(s)->Query();
            // The calendar works on the field of the sender's own query, looked up at the click; a
            // closed query is left alone.
            if (q.Active()) CalendarClick(q.FindField(f));
        });
    }
    // the menus the buttons open
    auto menu = [owner](const char* name) {
        // An existing menu of that name is reused with the entries it has, so the routine can add
        // to a menu created elsewhere.
        auto* m = FindComponentAs<TPopupMenu>(owner, QLatin1String(name));
        if (!m) m = MakeComponent<TPopupMenu>(owner, QLatin1String(name), owner);
        return m;
    };
    auto item = [owner](QMenu* m, const char* name, const char* text, const char* handler) {
        // An entry that already exists is neither added twice nor connected again; it keeps its
        // text and its place. New entries follow the order of the calls below.
        if (FindComponent(owner, QLatin1String(name))) return;
        auto* a = MakeComponent<QAction>(owner, QLatin1String(name), owner);
        a->setText(QString::fromUtf8(text));
        m->addAction(a);
        // each item's routine comes with its own work
        QObject::connect(a, &QAction::triggered, m, [owner, a, handler] {
            // An entry whose routine nobody has registered does nothing when chosen. handler is
            // captured as a bare pointer, so the calls below have to pass string literals.
            if (HasHandler(owner, QLatin1String(handler))) CallHandler(owner, QLatin1String(handler), a);
        });
    };
    TPopupMenu* nr = menu("popNrCode");
    item(nr, "mnHistRMA", "Nächste RMA Nummer", "mnHistRMAClick");
    item(nr, "mnKVAuftrag", "Nächste Auftrags Nummer", "mnKVAuftragClick");
    item(nr, "mnProjAuftrag", "Nächste Auftrags Nummer", "mnProjAuftragClick");
    TPopupMenu* intv = menu("popPIntv");
    item(intv, "mnPIntvEinstell", "Einstellung Intervall", "mnPIntvEinstellClick");
    item(intv, "mnPIntvWart", "Wartung durchgeführt", "mnPIntvWartClick");
    // The default calculator is set only where RunCalculator is still empty, so a function
    // assigned earlier is kept.
    for (TProjektRecords* r : {project, device})
        if (r && !r->RunCalculator)
            r->RunCalculator = [owner] { RunCalculatorDialog(owner, QStringLiteral("Taschenrechner"), 0); };
}

}  // namespace vorak
