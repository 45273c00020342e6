/*
 * Runs one record list of the project page, for projects or for devices, with its query, tree and
 * grid. A newly selected tree node is queued in TreePending; ChangeAsyncCall later calls the
 * kind's check-post routine, reloads the list through DoOpen and moves to the record noted in the
 * shared SelectID. Opening fires AfterOpen, which sets buttons and combos and rebuilds the tree
 * unless TreeBusy is set. rebuilding_ keeps selections made by the code itself from queueing
 * another load. CreateComponents has to run first, and the names that differ between the kinds
 * come from Info().
 */
#include "projects/data/forms/projektrecords_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDragMoveEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSplitter>
#include <QStandardItemModel>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/updatestatements.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "techdata/tecdataframe.h"
#include "projects/data/projektrecords.h"
#include "projects/data/projektstate.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/mainpage.h"
#include "ui/datasetscope.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Each node carries its record ID under this role, and all lookups between tree and list go
// through it; 0 is the "*" node.
constexpr int kIdRole = Qt::UserRole;
// The sort key is kept apart from the visible text, so that the order of the nodes can differ from
// plain name order.
constexpr int kSortRole = Qt::UserRole + 1;

// Leaves the running dataset event by an exception, so the post or delete that fired it does not
// go on. Callers with something to tell the user show their message first.
[[noreturn]] void RefuseSilently() {
    TraceClear();
    throw SilentAbort();
}

QStandardItem* MakeNode(qint64 id, const QString& text) {
    auto* item = new QStandardItem(text);
    item->setData(qlonglong(id), kIdRole);
    // "*" sorts before every name
    item->setData(id == 0 ? QString() : QStringLiteral("~") + text, kSortRole);
    item->setEditable(false);
    return item;
}

// Adds the nodes in the order given and goes down into the children of each, so the tree has the
// depth of the loaded data.
void AddChildren(QStandardItem* parent, const std::vector<ProjektTreeNode>& nodes) {
    for (const ProjektTreeNode& n : nodes) {
        QStandardItem* item = MakeNode(n.id, n.text);
        parent->appendRow(item);
        AddChildren(item, n.children);
    }
}

// Gives the base record of any row without moving the cursor. A version row with ID 12 and
// ID_ID_Version 7 gives 7; if ID_ID_Version is null or 0, the row is a base record itself and
// gives 12.
qint64 RowBase(const TDataSet& ds, int row) {
    const QVariant v = ds.RowValue(row, ds.FindField(QStringLiteral("ID_ID_Version")));
    if (!v.isNull() && v.toLongLong() >= 1) return v.toLongLong();
    return ds.RowValue(row, ds.FindField(QStringLiteral("ID"))).toLongLong();
}

}  // namespace

// ---- tree view ----------------------------------------------------------------------------

TProjektTreeView::TProjektTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Has to follow setDragDropMode, which switches dragging on for this mode. mouseMoveEvent
    // enables it again while Ctrl is held.
    setDragEnabled(false);
}

// No value means the empty area beside the nodes, which differs from 0, the ID of the "*" node.
std::optional<qint64> TProjektTreeView::idAt(const QPoint& pos) const {
    const QModelIndex i = indexAt(pos);
    if (!i.isValid()) return std::nullopt;
    return i.data(kIdRole).toLongLong();
}

// A drag from another application has no source object and is therefore not taken for the grid.
bool TProjektTreeView::fromGrid(const QObject* source) const { return source && qobject_cast<const TDBGrid*>(source); }

void TProjektTreeView::mousePressEvent(QMouseEvent* e) {
    // Called before the base class changes the selection, so the pressed node's ID already stands
    // in SelectID when the selection change is queued.
    if (const std::optional<qint64> id = idAt(e->position().toPoint()); id && OnMouseDown) OnMouseDown(*id);
    QTreeView::mousePressEvent(e);
}

void TProjektTreeView::mouseMoveEvent(QMouseEvent* e) {
    // dragging a node needs Ctrl, and never in read-only mode
    const bool ro = ReadOnlyMode && ReadOnlyMode();
    // Set before the base class handles the move, because that is where a drag would start.
    setDragEnabled((e->modifiers() & Qt::ControlModifier) && !ro);
    QTreeView::mouseMoveEvent(e);
}

// Only the source is checked on entering; whether the node under the mouse accepts the record is
// decided anew for each move.
void TProjektTreeView::dragEnterEvent(QDragEnterEvent* e) {
    if (e->source() == this || fromGrid(e->source()))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TProjektTreeView::dragMoveEvent(QDragMoveEvent* e) {
    const bool grid = fromGrid(e->source());
    // Without an OnDragOver function no drop is accepted. The node may be missing when the mouse
    // is over the empty area; the function gets that as an empty value and has to decide on it.
    if ((e->source() == this || grid) && OnDragOver && OnDragOver(grid, idAt(e->position().toPoint())))
        e->acceptProposedAction();
    else
        e->ignore();
}

void TProjektTreeView::dropEvent(QDropEvent* e) {
    const bool grid = fromGrid(e->source());
    if (e->source() != this && !grid) return e->ignore();
    const std::optional<qint64> target = idAt(e->position().toPoint());
    // The base class is not called for the drop. If the drag ended as a move, the view it started
    // from would remove the dragged rows itself afterwards.
    e->setDropAction(Qt::IgnoreAction);  // the model is rebuilt, never moved by the view
    e->accept();
    if (OnDragDrop) OnDragDrop(grid, target);
}

// ---- records ------------------------------------------------------------------------------

TProjektRecords::TProjektRecords(QWidget* owner, RecordKind kind, ProjectSharedState& shared)
    : QObject(owner), owner_(owner), kind_(kind), shared_(shared) {}

// Takes the handlers off before the members are destroyed. A query closing during its own
// destruction would otherwise call AfterClose on an object that is already being taken apart.
TProjektRecords::~TProjektRecords() {
    if (ds_) ds_->OnDataChange = nullptr;
    if (q_) {
        q_->AfterClose = nullptr;
        q_->BeforeClose = nullptr;
        q_->AfterOpen = nullptr;
    }
}

// Looks the name up among the window's components, so controls of other pages are found as well.
// The result may be null, and callers have to test it.
QObject* TProjektRecords::Find(const char* name) const { return FindComponent(owner_, QLatin1String(name)); }

// Without a main host the mode counts as writable.
bool TProjektRecords::ReadOnlyMode() const { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

// Takes a widget or, failing that, an action of that name, so the button lists of the record kinds
// may hold either. A name that does not exist is passed over.
void TProjektRecords::Enable(const char* name, bool on) {
    if (auto* w = FindAs<QWidget>(name))
        w->setEnabled(on);
    else if (auto* a = FindAs<QAction>(name))
        a->setEnabled(on);
}

// Builds in a fixed order: data objects, widgets, events, routines by name. The tree and the grid
// must exist before their handlers are wired, and the closing AfterClose puts the buttons into the
// state of a closed list. Meant to run once per object.
void TProjektRecords::CreateComponents() {
    const RecordKindInfo& k = Info();
    q_ = std::make_unique<TZQuery>();
    q_->SetName(QLatin1String(k.query));
    q_->SetConnection(&DB());
    q_->SetUpdateTable(QStringLiteral("projekt"));
    u_ = std::make_unique<TZUpdateSQL>();
    u_->setObjectName(QLatin1String(k.updateObject));
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QLatin1String(k.dataSource));
    ds_->SetDataSet(q_.get());
    ds_->SetAutoEdit(true);
    // The window knows these three by name, but the unique_ptr members keep owning them.
    for (QObject* o : std::initializer_list<QObject*>{q_.get(), u_.get(), ds_.get()}) RegisterComponent(owner_, o);
    // a part that no order line names is named by the project's part combo
    if (kind_ == RecordKind::Project)
        MainFieldDisplay().PartFallbacks.cboProjektBauteil = {
            [w = QPointer<QWidget>(owner_)] {
                // The field display may still ask after the window is gone. The QPointer is null
                // by then, and the answer is 0 entries.
                auto* c = w ? FindComponentAs<QComboBox>(w, QStringLiteral("cboProjektBauteil")) : nullptr;
                return c ? c->count() : 0;
            },
            [w = QPointer<QWidget>(owner_)](qint64 id) -> std::optional<QString> {
                auto* c = w ? FindComponentAs<QComboBox>(w, QStringLiteral("cboProjektBauteil")) : nullptr;
                // A part that is not in the combo gives no value and not an empty name, so the
                // caller can tell the two apart.
                const int i = c ? c->findData(qlonglong(id)) : -1;
                if (i < 0) return std::nullopt;
                return c->itemText(i);
            }};

    auto* sheet = FindAs<TTabSheet>(k.tab);
    auto* overview = FindAs<TTabSheet>(k.overviewTab);
    if (sheet) sheet->setCaption(QString::fromUtf8(k.tabCaption));
    // the top panel holds the record buttons: the generic handlers find the query through it
    auto* top = MakeComponent<TPanel>(owner_, QLatin1String(k.topPanel), sheet);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* text, bool checkable = false) {
        return MakeBarButton(owner_, name, text, text, top, bar, checkable);
    };
    auto* spNew = button(k.btnNew, "Neu");
    button(k.btnCopy, "Kopieren");
    auto* spSave = button(k.btnSave, "Speichern");
    button(k.btnAbort, "Abbrechen");
    button(k.btnDelete, "Löschen");
    button(k.btnPrint, "Drucken");
    button(k.btnExp, "Import/Export");
    // the quick search: the button holds the mode (down: the list filtered by the text)
    auto* filter = button(k.filterButton, "Y", true);
    filter->setToolTip(QStringLiteral("Filter auf Projekt"));
    auto* quick = MakeComponent<QLineEdit>(owner_, QLatin1String(k.quickEdit), top);
    quick->setToolTip(QStringLiteral("Schnellsuche"));
    bar->addWidget(quick, 1);
    // Without a tab sheet the panel still exists and can be found by name, but is placed nowhere.
    // On the sheet it goes above what is already there.
    if (sheet) {
        auto* col = qobject_cast<QVBoxLayout*>(sheet->layout());
        if (col) col->insertWidget(0, top);
    }
    // An existing version menu keeps its state. The tag of a new one starts at 0, and DoOpen reads
    // that tag as the version setting of the list.
    if (!Find(k.versionMenu)) {
        auto* menu = MakeComponent<QAction>(owner_, QLatin1String(k.versionMenu), owner_);
        menu->setText(QStringLiteral("Version Zeigen"));
        SetTag(menu, 0);
    }

    // overview: tree | grid over the name
    auto* split = new QSplitter(Qt::Horizontal, overview);
    tree_ = MakeComponent<TProjektTreeView>(owner_, QLatin1String(k.tree), split);
    model_ = new QStandardItemModel(tree_);
    model_->setSortRole(kSortRole);
    tree_->setModel(model_);
    auto* right = new QWidget(split);
    auto* rightCol = new QVBoxLayout(right);
    rightCol->setContentsMargins(0, 0, 0, 0);
    grid_ = MakeComponent<TDBGrid>(owner_, QLatin1String(k.grid), right);
    grid_->SetDataSource(ds_.get());
    grid_->SetDrawMode(TGridDrawMode::Generic);
    // the drag mode follows Ctrl (grdProjektMouseMove)
    grid_->setDragEnabled(false);
    rightCol->addWidget(grid_, 1);
    BuildDetail(right, rightCol);
    split->addWidget(tree_);
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    if (overview) {
        auto* col = qobject_cast<QVBoxLayout*>(overview->layout());
        // An existing column layout of the overview page is used further; only a page without one
        // gets a new layout.
        if (!col) {
            col = new QVBoxLayout(overview);
            col->setContentsMargins(2, 2, 2, 2);
        }
        col->addWidget(split, 1);
    }

    // dataset events
    TZQuery& q = *q_;
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q.AfterOpen = [this](TDataSet&) {
        // Labels, visibility and texts are set on each opening, and before the grid gets its data
        // source again, so that it meets the finished fields.
        BindFieldProperties();
        if (grid_) {
            grid_->SetDataSource(grid_->DataSource());
            grid_->ApplyColumnWidths();
        }
        AfterOpen();
    };
    q.AfterClose = [this](TDataSet&) { AfterClose(); };
    q.AfterEdit = [this](TDataSet&) { AfterEdit(); };
    // This copies the function assigned above. Changing AfterEdit later would not change
    // AfterInsert; the same holds for AfterCancel, which takes over AfterPost below.
    q.AfterInsert = q.AfterEdit;
    q.OnNewRecord = [this](TDataSet&) { NewRecord(); };
    // The two Ask events hold the checks and questions that can refuse, while BeforePost and
    // BeforeDelete do the work that goes along with the write.
    q.BeforePostAsk = [this](TDataSet&) { BeforePostAsk(); };
    q.BeforePost = [this](TDataSet&) { BeforePost(); };
    q.AfterPost = [this](TDataSet&) { AfterPost(); };
    q.AfterCancel = q.AfterPost;
    q.BeforeCancel = [this](TDataSet&) { BeforeCancel(); };
    q.BeforeDeleteAsk = [this](TDataSet&) { BeforeDeleteAsk(); };
    q.BeforeDelete = [this](TDataSet&) { BeforeDelete(); };
    q.AfterDelete = [this](TDataSet&) { AfterDelete(); };
    ds_->OnDataChange = [this](TDataSource& source, TField*) { RunLogged([&] { DataChange(&source); }); };

    // tree events
    tree_->ReadOnlyMode = [this] { return ReadOnlyMode(); };
    tree_->OnMouseDown = [this](qint64 id) { MouseDown(id); };
    tree_->OnDragOver = [this](bool g, std::optional<qint64> t) { return DragOver(g, t); };
    tree_->OnDragDrop = [this](bool g, std::optional<qint64> t) { RunLogged([&] { DragDrop(g, t); }); };
    // The connection belongs to the selection model created by setModel above. The tree is
    // therefore refilled by clearing the model, for a new model would bring a new selection model
    // without this connection.
    QObject::connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                     [this](const QModelIndex&, const QModelIndex& previous) {
                         if (treeTag_ == 0 && previous.isValid()) State().TreePrevNode = previous.data(kIdRole).toLongLong();
                         // Selections made while the tree is being rebuilt or set by code do not
                         // load the list.
                         if (!rebuilding_) SelectionChanged();
                     });

    // buttons: New and Save are the window's generic buttons by name; Abort, Copy and
    // Delete are bound by the main window's handlers
    QObject::connect(spNew, &QAbstractButton::clicked, this,
                     [this, spNew] { RunLogged([&] { CallHandler(owner_, QStringLiteral("spNewClick"), spNew); }); });
    QObject::connect(spSave, &QAbstractButton::clicked, this,
                     [this, spSave] { RunLogged([&] { CallHandler(owner_, QStringLiteral("spSaveClick"), spSave); }); });
    if (auto* spPrint = FindAs<QAbstractButton>(k.btnPrint))
        QObject::connect(spPrint, &QAbstractButton::clicked, this,
                         [this, spPrint] { RunLogged([&] { CallHandler(owner_, QStringLiteral("spPrintClick"), spPrint); }); });
    // the record's extras menu below the button: one routine for both, the sender names the
    // menu (spPGExp: popPGExp, else popPExp)
    if (auto* spExp = FindAs<QAbstractButton>(k.btnExp))
        QObject::connect(spExp, &QAbstractButton::clicked, this,
                         [this, spExp] { RunLogged([&] { CallHandler(owner_, QStringLiteral("spPExpClick"), spExp); }); });
    // the page's filter click reopens through the tree's queued change
    QObject::connect(filter, &QAbstractButton::clicked, this, [this, filter] {
        RunLogged([&] { CallHandler(owner_, QLatin1String(Info().filterButton) + QStringLiteral("Click"), filter); });
    });

    // routines by name
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(owner_, QLatin1String(n), [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    // Without a NodeID property on the sender -1 is passed, and DoOpen then takes the node
    // selected in the tree.
    named(k.doOpen, [this](QObject* s) {
        // a sender carrying a node ID (the version menu passes none): the node selected
        DoOpen(s && s->property("NodeID").isValid() ? s->property("NodeID").toLongLong() : -1);
    });
    named(k.treeRefresh, [this](QObject*) { TreeRefresh(); });
    const QString prefix = QLatin1String(k.handlerPrefix);
    RegisterHandler(owner_, prefix + QStringLiteral("VersionTypEdit"), [this](QObject* s) { RunLogged([&] { VersionTypEdit(s); }); });
    WireStateHandlers();
    WireGridHandlers();
    // Nothing is open yet, so this only brings buttons, lists and combos into the state they have
    // after a real close.
    AfterClose();
}

// Runs after each opening. Fields are looked up with FindField and passed over if absent, so the
// list may lack some of these columns.
void TProjektRecords::BindFieldProperties() {
    TZQuery& q = *q_;
    struct Label {
        const char* field;
        const char* text;
    };
    static const Label kLabels[] = {{"ProjektVersion_ID", "Version"}, {"Bauteil_ID", "Bauteil"},
                                    {"BauteilVariante_ID", "Variante"}, {"Kiste_ID", "Kiste"},
                                    {"BKiste_ID", "BKiste"},         {"Adr_ID", "Adresse"},
                                    {"ArtikelNr", "Lager ArtikelNr"}, {"ArtikelNr2", "Lager ArtikelNr 2"}};
    for (const Label& l : kLabels)
        if (TField* f = q.FindField(QLatin1String(l.field))) f->SetDisplayLabel(QLatin1String(l.text));
    // These fields are closed to typing in the grid and the details. The code itself still sets
    // Typ and BKisteStatus for a new record, through WriteLocked.
    for (const char* n : {"ID", "ID_ID_Version", "ProjektVersion_ID", "Typ", "Status", "Intervall", "BKisteStatus"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetReadOnly(true);
    // the tree shows the parent and the version column the version: their links, the picture
    // link and the common columns stay out of the list
    for (const char* n : {"ID_ID", "ID_ID_Version", "Foto_ID", "IDGUID", "IDGUIDT", "Geloescht", "TecData"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetVisible(false);
    for (const char* n : {"Termin", "Wartung"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetDisplayFormat(QStringLiteral("dd.mm.yy"));
    if (TField* f = q.FindField(QStringLiteral("VPreis"))) f->SetDisplayFormat(QStringLiteral("0.00###"));
    if (TField* f = q.FindField(QStringLiteral("MengeLager"))) f->SetDisplayFormat(QStringLiteral("0"));
    const std::pair<const char*, int> tags[] = {{"VersionTyp", 122}, {"OptA", 64}, {"OptB", 65}, {"OptC", 66}};
    FieldDisplay& fd = MainFieldDisplay();
    for (const auto& [n, tag] : tags)
        if (TField* f = q.FindField(QLatin1String(n))) {
            // The tag chooses the language list for the cell text. SelectEditor uses the same
            // numbers for the in-grid combos, so a change must be made in both places.
            f->SetTag(tag);
            fd.BindFieldText(f, FieldText::slLanguage);
        }
    fd.BindFieldText(q, QStringLiteral("Termin"), FieldText::Datum);
    fd.BindFieldText(q, QStringLiteral("Wartung"), FieldText::Datum);
    fd.BindFieldText(q, QStringLiteral("Handbuch"), FieldText::Handbuch);
    fd.BindFieldText(q, QStringLiteral("Beschreibung"), FieldText::Beschreibung);
    fd.BindFieldText(q, QStringLiteral("TecData"), FieldText::Beschreibung);
    fd.BindFieldText(q, QStringLiteral("Bauteil_ID"), FieldText::Bauteil_ID);
    fd.BindFieldText(q, QStringLiteral("BauteilVariante_ID"), FieldText::BauteilVariante_ID);
    fd.BindFieldText(q, QStringLiteral("Adr_ID"), FieldText::Adr_ID);
    fd.BindFieldText(q, QStringLiteral("AendDatum"), FieldText::AendDatum);
    fd.BindFieldText(q, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    if (TField* f = q.FindField(QStringLiteral("Status")))
        f->OnGetText = [](TField& field, QString& text, bool) { text = ProjektStatusText(field.AsVariant()); };
    if (TField* f = q.FindField(QStringLiteral("Typ")))
        f->OnGetText = [&q](TField& field, QString& text, bool) { text = ProjektTypText(q.IsEmpty(), field.AsVariant()); };
    if (TField* f = q.FindField(QStringLiteral("ProjektVersion_ID")))
        f->OnGetText = [this](TField& field, QString& text, bool) {
            text = ProjektVersionText(shared_.Versions, *q_->Connection(), field.AsVariant());
        };
    for (const char* n : {"Kiste_ID", "BKiste_ID"})
        if (TField* f = q.FindField(QLatin1String(n)))
            f->OnGetText = [this](TField& field, QString& text, bool) {
                // qProjektKiste_IDGetText: the name from the box combo of the parts page
                text.clear();
                // Null and 0 both mean no box and stay blank, without a look at the combo.
                if (field.IsNull() || field.AsLargeInt() == 0) return;
                auto* cbo = FindAs<QComboBox>("cboKiste");
                if (!cbo) return;
                int i = cbo->findData(qlonglong(field.AsLargeInt()));
                // A box missing from the combo has the list loaded once more and is looked up a
                // second time. If it is still not there, the text stays empty.
                if (i < 0 && Fillcbo) {
                    Fillcbo(QStringLiteral("kiste"), cbo, QString());
                    i = cbo->findData(qlonglong(field.AsLargeInt()));
                }
                if (i >= 0) text = cbo->itemText(i);
            };
}

qint64 TProjektRecords::BaseId() const { return ProjektBaseId(q_.get()); }

void TProjektRecords::SetTabVisibility() {
    // The tabs that depend on a stored record are hidden while there is no base ID, as on an empty
    // list.
    const bool on = BaseId() > 0;
    for (const QString& t : Info().dependentTabs)
        if (auto* sheet = FindComponentAs<TTabSheet>(owner_, t)) sheet->setTabVisible(on);
}

// The filter leaves only base records in the combos: a version has ID_ID_Version set and does not
// appear. Signals are blocked so that the refill is not taken for a choice. The selection has to
// be set again afterwards, which SelectComboItems does.
void TProjektRecords::RefillCombos(const QStringList& combos) {
    if (!Fillcbo) return;
    for (const QString& c : combos)
        if (auto* cbo = FindComponentAs<QComboBox>(owner_, c)) {
            const QSignalBlocker block(cbo);
            Fillcbo(QStringLiteral("projekt"), cbo, QStringLiteral("ID_ID_Version IS NULL"));
        }
}

// Only those of the three known combos that are also in the list passed in are set; other names in
// it are ignored.
void TProjektRecords::SelectComboItems(const QStringList& combos) {
    // combo, the list whose current Projekt_ID it shows, whether its hint follows the item
    struct Follow {
        const char *combo, *list;
        bool hint;
    };
    static const Follow kFollow[] = {
        {"cboProjekt", "qHist", false}, {"cboBestellProjekt", "qBestell", true}, {"cboPEProjekt", "qPEinzel", true}};
    for (const Follow& f : kFollow) {
        if (!combos.contains(QLatin1String(f.combo))) continue;
        auto* cbo = FindAs<QComboBox>(f.combo);
        if (!cbo) continue;
        auto* list = dynamic_cast<TDataSet*>(Find(f.list));
        const TField* id = list && list->Active() && !list->IsEmpty() ? list->FindField(QStringLiteral("Projekt_ID")) : nullptr;
        const QSignalBlocker block(cbo);
        // A closed or empty list, a null Projekt_ID or a project missing from the combo leaves the
        // combo without a selection.
        cbo->setCurrentIndex(id && !id->IsNull() ? cbo->findData(qlonglong(id->AsLargeInt())) : -1);
        if (f.hint) {
            cbo->setToolTip(cbo->currentText());
            // The hint appears from entry 1 on; with no selection or entry 0 it is switched off.
            SetShowHint(cbo, cbo->currentIndex() > 0);
        }
    }
}

void TProjektRecords::SetDeleteEnable() {
    // SetspPDeleteEnable: the base ID's node in the tree must have no children, whether a
    // node is selected or not; a record the tree does not show passes
    const QStandardItem* node = NodeOf(BaseId());
    // Three cases are passed on: no node for this record, a node without children, and a node with
    // children.
    const std::optional<bool> children = node ? std::optional<bool>(node->rowCount() > 0) : std::nullopt;
    Enable(Info().btnDelete, ProjektDeleteEnabled(ReadOnlyMode(), Row(), children));
}

// ---- opening ------------------------------------------------------------------------------

void TProjektRecords::DoOpen(qint64 nodeId) {
    // Loads the list for a tree node: 0 stands for no restriction to a node, 1 and above for that
    // record with its sub-records, -1 for the node now selected. Close and Open fire AfterClose
    // and AfterOpen within this call, so the buttons and dependent lists have already been handled
    // when it returns.
    const RecordKindInfo& k = Info();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.doOpen));
    TZQuery& q = *q_;
    // Held to the end of the function, so the controls do not follow the closing, the opening and
    // the moves of the cursor one by one.
    const ControlsOff off(q);
    qint64 prevId = 0, prevBase = 0;
    if (q.Active()) {
        // The current record must be noted before Close, because its fields cannot be read
        // afterwards. An empty list leaves both IDs at 0, and no record is looked for later.
        if (!q.IsEmpty()) {
            prevId = q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
            prevBase = BaseId();
        }
        q.Close();
    }
    // With no node selected the list opens unrestricted, as for the "*" node.
    if (nodeId == -1) nodeId = SelectedNodeId().value_or(0);
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    // The type index of the connection in use goes first; the global one serves only while the
    // connection's is negative.
    const int type = conn.TypeIndex() >= 0 ? conn.TypeIndex() : DataBaseTypeIndex;
    ProjektListInput in;
    in.kind = kind_;
    if (nodeId >= 1) in.nodeIds = CollectSubRecords(conn, nodeId);
    auto* filter = FindAs<QAbstractButton>(k.filterButton);
    auto* quick = FindAs<QLineEdit>(k.quickEdit);
    // The quick search filters only while its button is down. The text is passed on either way,
    // and ProjektListSQL decides by the flag.
    in.quickSearch = filter && filter->isChecked();
    in.quickText = quick ? quick->text() : QString();
    in.versionShown = Find(k.versionMenu) ? Tag(Find(k.versionMenu)) : 0;
    in.previousBase = prevBase;
    in.dbType = type;
    // For the other types the field list stays empty, and ProjektRefreshSQL below gets it that
    // way.
    if (type >= 4 && type <= 7) in.fieldList = GetFieldList(QStringLiteral("projekt"), QStringLiteral("p."));
    const SqlText sql = ProjektListSQL(in);
    q.SQL().SetText(sql.text());
    for (const auto& [n, v] : sql.params) q.ParamByName(n)->SetValue(v);
    const QStringList refresh = ProjektRefreshSQL(type, in.fieldList);
    q.RefreshSQL().SetText(refresh.join(QLatin1Char('\n')));
    u_->Statements.refreshSQL = refresh.join(QLatin1Char('\n'));
    q.Open();
    // Goes back to the record shown before. If row 12, a version of 7, is no longer listed, the
    // kinds with reopenFallback try the base record 7 and then a row whose ID_ID_Version is 7. If
    // nothing fits, the cursor stays where the opening left it.
    if (prevId > 0) {
        bool found = q.Locate(QStringLiteral("ID"), qlonglong(prevId));
        if (!found && k.reopenFallback)
            found = q.Locate(QStringLiteral("ID"), qlonglong(prevBase)) ||
                    q.Locate(QStringLiteral("ID_ID_Version"), qlonglong(prevBase));
        if (found) q.RequestCentreRow();
    }
}

// ---- dataset handlers ---------------------------------------------------------------------

void TProjektRecords::AfterOpen() {
    // Brings the page into line with the newly opened list: buttons first, then combos and
    // dependent lists, then tabs and tree. It also runs for openings started by the tree, where
    // TreeBusy makes the TreeRefresh at the end return at once.
    const RecordKindInfo& k = Info();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.handlerPrefix) + QStringLiteral("AfterOpen"));
    TZQuery& q = *q_;
    // the address combo of the details lists every address
    if (auto* adr = FindAs<QComboBox>(projektStateNames(kind_).adrCombo); adr && adr->count() == 0 && Fillcbo) {
        const QSignalBlocker block(adr);
        Fillcbo(QStringLiteral("adr"), adr, QString());
    }
    // A list just opened has no change to save or cancel.
    Enable(k.btnSave, false);
    Enable(k.btnAbort, false);
    Enable(k.btnNew, !ReadOnlyMode());
    Enable(k.btnCopy, !ReadOnlyMode());
    SetDeleteEnable();
    Enable(k.btnPrint, true);
    Enable(k.btnExp, true);
    for (const QString& b : k.furtherButtons) Enable(b.toLatin1().constData(), true);
    RefillCombos(k.combosAfterOpen);
    // The history list is closed, so it cannot go on showing entries of the record that was
    // current before.
    if (auto* hist = dynamic_cast<TDataSet*>(Find(k.historyList)); hist && hist->Active()) hist->Close();
    const qint64 base = BaseId();
    auto* pg = FindAs<TPageControl>(k.subTabs);
    const bool overview = pg && pg->ActivePage() && pg->ActivePage()->objectName() == QLatin1String(k.overviewTab);
    // While the overview is in front the dependent lists are not touched. On another sub page, or
    // without a page control, they are brought to the current record at once.
    if (!overview)
        for (const auto& [list, routine] : k.reopenedLists) {
            auto* d = dynamic_cast<TDataSet*>(Find(list));
            TField* f = d && d->Active() && !d->IsEmpty() ? d->FindField(QStringLiteral("Projekt_ID")) : nullptr;
            // A list is opened if it is closed or its lines carry another Projekt_ID. With lines
            // of project 7 and base 9 the routine is called; with base 7 it is not. An open list
            // without rows is left as it is.
            if (!d || !d->Active() || (f && f->AsLargeInt() != base)) CallHandler(owner_, QLatin1String(routine), &q);
        }
    // the service history's project choice follows its current entry
    SelectComboItems({QStringLiteral("cboProjekt")});
    SetTabVisibility();
    // Comes last, and does nothing when the tree itself started this opening.
    TreeRefresh();
}

// Undoes what an open list had enabled: buttons off, dependent lists closed, combos emptied.
// CreateComponents also calls it directly to set the starting state.
void TProjektRecords::AfterClose() {
    const RecordKindInfo& k = Info();
    for (const char* b : {k.btnAbort, k.btnSave, k.btnNew, k.btnCopy, k.btnDelete, k.btnPrint, k.btnExp}) Enable(b, false);
    for (const QString& b : k.furtherButtons) Enable(b.toLatin1().constData(), false);
    for (const QString& l : k.listsClosedOnClose)
        if (auto* d = dynamic_cast<TDataSet*>(FindComponent(owner_, l)); d && d->Active()) d->Close();
    for (const QString& c : k.combosEmptiedOnClose)
        if (auto* cbo = FindComponentAs<QComboBox>(owner_, c)) {
            // Emptying a combo would otherwise be reported as a change of its selection.
            const QSignalBlocker block(cbo);
            cbo->clear();
        }
    if (auto* frame = dynamic_cast<TTecDataShowFrame*>(FindComponent(owner_, TecDataFrameName(QLatin1String(k.tecDataFrame))))) frame->UpdateTecData(false);
}

// Serves edit and insert alike. The tabs are checked again because a record just being inserted
// may have no ID yet for them to depend on.
void TProjektRecords::AfterEdit() {
    Enable(Info().btnAbort, true);
    Enable(Info().btnSave, true);
    SetTabVisibility();
}

void TProjektRecords::NewRecord() {
    const RecordKindInfo& k = Info();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.handlerPrefix) + QStringLiteral("NewRecord"));
    TZQuery& q = *q_;
    // the parent field may still be locked by the versioned record shown before the new one
    if (const std::optional<qint64> node = SelectedNodeId(); node && *node > 0)
        WriteLocked(q.FieldByName(QStringLiteral("ID_ID")), qlonglong(*node));
    // BindFieldProperties has made Typ and BKisteStatus read-only, so a plain assignment is not
    // the way here.
    WriteLocked(q.FieldByName(QStringLiteral("Typ")), k.typ);
    WriteLocked(q.FieldByName(QStringLiteral("BKisteStatus")), 0);
    if (auto* pg = FindAs<TPageControl>(k.subTabs))
        if (auto* sheet = FindAs<TTabSheet>(k.overviewTab)) pg->setActivePage(sheet);
    // a new record has no pictures yet
    if (TBildList* strip = PictureStrip ? PictureStrip(QLatin1String(k.pictureStrip)) : nullptr)
        strip->SetFotoID(false, 0, 0, 0, 0, 0, 0);
    // Only if the user was typing in the quick search does the cursor move to the name field, so
    // that further typing goes into the new record. Focus elsewhere is left alone.
    auto* quick = FindAs<QWidget>(k.quickEdit);
    if (quick && quick->hasFocus())
        if (auto* name = FindAs<QWidget>(k.nameEdit)) tmrSetFocus(name);
}

// Checks the record before the post: the name must not be empty, and a duplicate name needs a
// decision by the user. RefuseSilently stops the post in both cases.
void TProjektRecords::BeforePostAsk() {
    const RecordKindInfo& k = Info();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.handlerPrefix) + QStringLiteral("BeforePost"));
    TZQuery& q = *q_;
    // The text is normalised first, so the empty check and the search for duplicates look at the
    // name in the form it will be stored in.
    qryNormaliseText(q);
    const QString name = q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    if (name.isEmpty()) {
        // Both page levels are brought to the front before the name field is given the focus,
        // since a field on a hidden page cannot take it.
        if (auto* pg = FindAs<TPageControl>("pgMain"))
            if (auto* sheet = FindAs<TTabSheet>("tabProjekt")) pg->setActivePage(sheet);
        if (auto* pg = FindAs<TPageControl>("pgProjMain"))
            if (auto* sheet = FindAs<TTabSheet>(k.tab)) pg->setActivePage(sheet);
        if (auto* edit = FindAs<QWidget>(k.nameEdit)) tmrSetFocus(edit);
        Dialogs::instance().message(QStringLiteral("Vorak"), ProjektLangText(k.textNameMissing), DialogKind::Warning);
        RefuseSilently();
    }
    TField* idField = q.FieldByName(QStringLiteral("ID"));
    // A record not yet stored has null in these fields and passes 0 for them.
    const qint64 id = idField->IsNull() ? 0 : idField->AsLargeInt();
    TField* v = q.FieldByName(QStringLiteral("ID_ID_Version"));
    const qint64 idv = v->IsNull() ? 0 : v->AsLargeInt();
    const qint64 found = FindDuplicateName(*q.Connection(), kind_, name, id, idv);
    // Yes drops the entry and goes to the record found; No lets the post go on, so two records may
    // share a name if the user wants it.
    if (found > 0 && Dialogs::instance().yesNo(ProjektLangText(k.textDuplicateCaption), ProjektLangText(k.textDuplicateQuestion))) {
        q.DisableControls();
        // The destructor resets the flag and the controls on every way out, including an exception
        // from Cancel and the one RefuseSilently throws at the end.
        struct Restore {
            TProjektRecords* self;
            TZQuery& q;
            ~Restore() {
                self->suspendCancelQuestion_ = false;
                q.EnableControls();
            }
        } restore{this, q};
        suspendCancelQuestion_ = true;  // no cancel question for this one cancel
        q.Cancel();
        suspendCancelQuestion_ = false;
        // An active filter could hide the record found, so it is taken off before the search.
        if (q.Filtered()) q.SetFiltered(false);
        if (q.Locate(QStringLiteral("ID"), qlonglong(found))) q.RequestCentreRow();
        // The entry has been cancelled, so the post that called this handler has nothing left to
        // write and must not continue.
        RefuseSilently();
    }
}

void TProjektRecords::BeforePost() {
    const RecordKindInfo& k = Info();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.handlerPrefix) + QStringLiteral("BeforePost"));
    TZQuery& q = *q_;
    qryBeforePost(q);
    const QString name = q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    // Renames the node in place, so a mere change of name needs no rebuilt tree. A new record has
    // no node yet; AfterPost finds it missing and rebuilds.
    if (q.State() == TDataSetState::Edit)
        if (QStandardItem* node = NodeOf(ProjektBaseId(&q)); node && node->text() != name) {
            node->setText(name);
            node->setData(QStringLiteral("~") + name, kSortRole);
            // Sorting moves the nodes about; the blocker keeps that from being taken as a new
            // selection and loading the list during the post.
            const QSignalBlocker block(tree_->selectionModel());
            model_->sort(0);
        }
    // The technical data frame hands over its values while the record can still be written.
    if (auto* frame = dynamic_cast<TTecDataShowFrame*>(FindComponent(owner_, TecDataFrameName(QLatin1String(k.tecDataFrame))))) frame->TecDataSaveParam();
}

// Also runs after a cancel and, through AfterDelete, after a delete, so it cannot assume that a
// record exists.
void TProjektRecords::AfterPost() {
    const RecordKindInfo& k = Info();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.handlerPrefix) + QStringLiteral("AfterPost"));
    TZQuery& q = *q_;
    Enable(k.btnAbort, false);
    Enable(k.btnSave, false);
    const qint64 base = BaseId();
    SetTabVisibility();
    // Refilling loses the selection, so the combos are filled first and then set to the project of
    // their list again.
    RefillCombos(k.combosAfterPost);
    SelectComboItems(k.combosAfterPost);
    QStandardItem* node = NodeOf(base);
    // A node on the top level has no parent item and counts as 0, the same as a record whose ID_ID
    // is null. The two sides can therefore be compared directly.
    const qint64 parent = node && node->parent() ? node->parent()->data(kIdRole).toLongLong() : 0;
    TField* idId = q.Active() && !q.IsEmpty() ? q.FindField(QStringLiteral("ID_ID")) : nullptr;
    const qint64 recordParent = idId && !idId->IsNull() ? idId->AsLargeInt() : 0;
    // The tree is rebuilt only if the record has no node or hangs under another parent: with the
    // node below 5 and ID_ID now 8 it is loaded anew. An ordinary change keeps the tree and its
    // open branches.
    if (!node || base == 0 || parent != recordParent) {
        State().SelectID = base;
        TreeRefresh();
    }
    SetDeleteEnable();
}

void TProjektRecords::BeforeCancel() {
    if (auto* frame = dynamic_cast<TTecDataShowFrame*>(FindComponent(owner_, TecDataFrameName(QLatin1String(Info().tecDataFrame))))) frame->ClearSelection();
    // The question is left out only for the cancel that BeforePostAsk makes itself, since the user
    // has just answered there.
    if (!suspendCancelQuestion_) qryBeforeCancel(*q_);
}

// Refuses a delete before anything is changed, and notes where the cursor goes afterwards. The
// order matters: the button's state, then devices and sub-records, and last the general question.
void TProjektRecords::BeforeDeleteAsk() {
    const RecordKindInfo& k = Info();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.handlerPrefix) + QStringLiteral("BeforeDelete"));
    TZQuery& q = *q_;
    auto* del = FindAs<QWidget>(k.btnDelete);
    // The button's state counts for each way of deleting, not just for a click on it, so what
    // SetDeleteEnable has forbidden stays forbidden here.
    if (!del || !del->isEnabled()) RefuseSilently();
    const qint64 base = BaseId();
    TZConnection& conn = *q.Connection();
    const QString caption = FindAs<TTabSheet>(k.tab) ? FindAs<TTabSheet>(k.tab)->caption() : QString::fromUtf8(k.tabCaption);
    if (HasSingleDevices(conn, base)) {
        Dialogs::instance().message(caption, ProjektLangText(160), DialogKind::Error);
        RefuseSilently();
    }
    // Asks the database and not the tree, which may be older than the data.
    if (HasSubRecords(conn, base)) {
        Dialogs::instance().message(
            caption, QStringLiteral("Diesem Datensatz sind Unterprojekte zugeordnet; er kann daher nicht gelöscht werden."),
            DialogKind::Error);
        RefuseSilently();
    }
    // the neighbour the list and the tree go to afterwards
    const int row = q.CurrentRow();
    // Versions of the record being deleted are no fit neighbours, so base IDs are compared. With
    // bases 5, 7, 7, 9 and the cursor on the first 7, the next row is also 7 and the one before
    // gives 5; on the second 7 the next row gives 9. Without a fitting neighbour SelectID stays as
    // it is.
    if (row + 1 < q.RecordCount() && RowBase(q, row + 1) != base)
        State().SelectID = RowBase(q, row + 1);
    else if (row > 0 && RowBase(q, row - 1) != base)
        State().SelectID = RowBase(q, row - 1);
    qryBeforeDeleteAsk(q);
}

void TProjektRecords::BeforeDelete() {
    const RecordKindInfo& k = Info();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.handlerPrefix) + QStringLiteral("BeforeDelete"));
    TZQuery& q = *q_;
    // The pictures go first, while the record that refers to them still exists.
    qryDeleteFoto(q);
    // the dependants go in the delete's transaction: a failure keeps everything
    DeleteProjektDependants(kind_, *q.Connection(), BaseId());
    // Only the kinds with this flag have the query's read-only state set again from the general
    // mode.
    if (k.restoreReadOnlyAfterDelete) q.SetReadOnly(ReadOnlyMode());
}

void TProjektRecords::AfterDelete() {
    const RecordKindInfo& k = Info();
    // after the commit: the global history list follows
    if (auto* hist = dynamic_cast<TDataSet*>(Find("qHist")); hist && hist->Active()) {
        // Notes the current history entry before the refresh. If the page's own history list
        // stands on the same entry, its data-change routine is called, so that the display for it
        // is renewed.
        const QVariant before = hist->IsEmpty() ? QVariant() : hist->FieldByName(QStringLiteral("ID"))->AsVariant();
        hist->Refresh();
        auto* own = dynamic_cast<TDataSet*>(Find(k.historyList));
        if (own && own->Active() && !own->IsEmpty() && own->FieldByName(QStringLiteral("ID"))->AsVariant() == before)
            CallHandler(owner_, QStringLiteral("dsHistDataChange"), own);
    }
    AfterPost();
    // AfterPost rebuilds only if the record now current does not match its node. That record may
    // match while the deleted one still has a node, so the tree is loaded here in any case.
    TreeRefresh();
}

void TProjektRecords::VersionTypEdit(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(Info().handlerPrefix) + QStringLiteral("VersionTypEdit"));
    TZQuery& q = *q_;
    if (!q.Active()) return;
    // Choosing a type in an empty list starts a record. The New routine is tried first, and Append
    // is used only if that did not lead to an edit or insert.
    if (NoRecords(q)) {
        CallHandler(owner_, QStringLiteral("spNewClick"), grid_);
        if (!Editing(q)) q.Append();
    } else {
        EditIfBrowsing(q);
    }
    if (auto* c = qobject_cast<QComboBox*>(sender)) {
        TField* f = q.FieldByName(QStringLiteral("VersionTyp"));
        // The entry's position is the stored number: entry 3 stores 3. Entry 0 and no selection
        // store null.
        if (c->currentIndex() > 0)
            f->SetAsInteger(c->currentIndex());
        else
            f->Clear();
    }
}

// ---- tree ---------------------------------------------------------------------------------

QStandardItem* TProjektRecords::NodeOf(qint64 id) const {
    // Searches the whole tree from the first node down and stops at the first hit. It gives null
    // for an unknown ID. The item belongs to the model and is gone after the next TreeRefresh, so
    // it must not be kept across one.
    if (!model_) return nullptr;
    const QModelIndexList hits =
        model_->match(model_->index(0, 0), kIdRole, qlonglong(id), 1, Qt::MatchExactly | Qt::MatchRecursive);
    return hits.isEmpty() ? nullptr : model_->itemFromIndex(hits.first());
}

// Lists the IDs from the direct parent up to the top, without the item itself; null and top-level
// items give an empty list.
QList<qint64> TProjektRecords::AncestorsOf(QStandardItem* item) const {
    QList<qint64> out;
    for (QStandardItem* p = item ? item->parent() : nullptr; p; p = p->parent()) out << p->data(kIdRole).toLongLong();
    return out;
}

// No value means that nothing is selected; 0 means the "*" node. Callers that do not care turn the
// first into the second.
std::optional<qint64> TProjektRecords::SelectedNodeId() const {
    if (!tree_) return std::nullopt;
    const QModelIndex i = tree_->currentIndex();
    if (!i.isValid()) return std::nullopt;
    return i.data(kIdRole).toLongLong();
}

// Selecting a node counts as a change and queues a load of the list, unless rebuilding_ is set
// around the call. False means the ID has no node, and the old selection remains.
bool TProjektRecords::SelectNode(qint64 id) {
    QStandardItem* node = NodeOf(id);
    if (!node) return false;
    tree_->setCurrentIndex(node->index());
    return true;
}

void TProjektRecords::ClearTree() {
    if (!model_) return;
    // Set while the model is cleared, so the vanishing selection does not queue a load; the
    // destructor below resets it even if clearing throws.
    rebuilding_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{rebuilding_};
    model_->clear();
}

// Loads the tree anew and selects the node that was selected before. Expanded branches are not
// kept, so callers that need one open have to expand it afterwards.
void TProjektRecords::TreeRefresh() {
    // TreeBusy is set while a reload started from the tree is running; rebuilding then would take
    // away the node being worked on.
    if (State().TreeBusy || !tree_) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(Info().treeRefresh));
    const std::optional<qint64> remembered = SelectedNodeId();
    // The data is read before the model is cleared, so a failed query leaves the old tree
    // standing.
    const std::vector<ProjektTreeNode> nodes = LoadProjektTree(q_->Connection() ? *q_->Connection() : DB(), kind_);
    rebuilding_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{rebuilding_};
    tree_->setUpdatesEnabled(false);
    model_->clear();
    QStandardItem* root = MakeNode(0, QStringLiteral("*"));
    model_->appendRow(root);
    // The records are added beside the "*" node and not below it, so a record without a parent has
    // no parent item. AfterPost relies on this.
    AddChildren(model_->invisibleRootItem(), nodes);
    tree_->setCurrentIndex(root->index());
    // If the remembered node is gone, the selection is cleared and does not stay on "*". Without a
    // remembered node the "*" node remains selected.
    if (remembered && *remembered != 0) {
        if (QStandardItem* n = NodeOf(*remembered))
            tree_->setCurrentIndex(n->index());
        else
            tree_->selectionModel()->clearCurrentIndex();
    }
    tree_->setUpdatesEnabled(true);
}

void TProjektRecords::SelectionChanged() {
    const std::optional<qint64> node = SelectedNodeId();
    if (!node || treeTag_ == 2) return;
    // The newest node is put in front. After quick changes to 5 and then 9 the list is 9, 5: the
    // first queued call opens 9 and empties the list, and the second finds nothing to do.
    State().TreePending.prepend(*node);
    // Queued, so the list is reloaded only after the tree has finished the mouse or key event that
    // changed the selection.
    QMetaObject::invokeMethod(this, [this] { RunLogged([this] { ChangeAsyncCall(); }); }, Qt::QueuedConnection);
}

void TProjektRecords::ChangeAsyncCall() {
    ProjectPageState& s = State();
    if (s.TreePending.isEmpty()) return;
    // A set flag swallows one call and is used up by it.
    if (s.TreeSkipOnce) {
        s.TreeSkipOnce = false;
        return;
    }
    const qint64 node = s.TreePending.first();
    // Emptied before the work starts, so a node selected while the list loads is queued anew and
    // not lost.
    s.TreePending.clear();
    if (treeTag_ == 2) return;
    // queued before a rebuild: the node of the same ID in the tree now; none (its row was
    // deleted meanwhile) → nothing
    if (node != 0 && !NodeOf(node)) return;
    const RecordKindInfo& k = Info();
    TraceScope t(QStringLiteral("tv") + QLatin1String(k.handlerPrefix).mid(1) + QStringLiteral("ChangeAsyncCall"));
    // Must come before DoOpen, which closes the query and with it any record still being edited.
    // If the routine throws, the list stays open as it was, since nothing below has started.
    CallHandler(owner_, kind_ == RecordKind::Project ? QStringLiteral("CheckPostProjekt") : QStringLiteral("CheckPostPGeraet"),
                nullptr);
    // DoOpen fires AfterOpen, whose TreeRefresh would replace the tree in the middle of handling
    // its selection; the flag stops that and is reset on every way out.
    s.TreeBusy = true;
    struct Busy {
        ProjectPageState& s;
        ~Busy() { s.TreeBusy = false; }
    } busy{s};
    TZQuery& q = *q_;
    qint64 previousBase = q.Active() ? BaseId() : 0;
    DoOpen(node);
    // SelectID has the first word: the pressed node, or the record left there by a post, delete or
    // drop. If it is not in the new list, it is set to 0 and the block below looks for another
    // record.
    if (s.SelectID > 0) {
        if (q.Locate(QStringLiteral("ID"), qlonglong(s.SelectID)))
            q.RequestCentreRow();
        else
            s.SelectID = 0;
    }
    if (s.SelectID == 0) {
        // Second choice is the node's own record, third the base record shown before. With node 7
        // in the list previousBase is cleared, so the last search does not move the cursor away
        // again; for the "*" node only the third applies.
        if (node > 0 && q.Locate(QStringLiteral("ID"), qlonglong(node))) {
            q.RequestCentreRow();
            previousBase = 0;
        }
        if (previousBase > 0 && q.Locate(QStringLiteral("ID"), qlonglong(previousBase))) q.RequestCentreRow();
    }
    // The wish is used up; left standing, it would steer the next change of node as well.
    s.SelectID = 0;
    rebuilding_ = true;
    // Puts the selection on the node just loaded, with rebuilding_ set so that this does not queue
    // another load.
    SelectNode(node);
    rebuilding_ = false;
}

void TProjektRecords::Changing() {
    if (treeTag_ == 0) State().TreePrevNode = SelectedNodeId();
}

// Overwrites what an earlier post or delete left in SelectID, so the pressed node decides which
// record is shown. The "*" node gives 0, which means no wish.
void TProjektRecords::MouseDown(qint64 id) { State().SelectID = id; }

// Decides for a drag from the grid with the base record of the current row, and for one from the
// tree with the selected node. The nodes above the target are passed along, so the rule can
// compare the dragged record with them.
bool TProjektRecords::DragOver(bool fromGrid, std::optional<qint64> target) {
    QStandardItem* targetNode = target ? NodeOf(*target) : nullptr;
    const QList<qint64> ancestors = AncestorsOf(targetNode);
    if (fromGrid) {
        if (!q_->Active()) return false;
        return ProjektDropAccepted(BaseId(), target, ancestors);
    }
    const std::optional<qint64> selected = SelectedNodeId();
    return selected && ProjektDropAccepted(*selected, target, ancestors);
}

void TProjektRecords::DragDrop(bool fromGrid, std::optional<qint64> target) {
    // Checked again at the drop, because the state may have changed since the last move and the
    // drop handler is called without such a check.
    if (!target || !DragOver(fromGrid, target)) return;
    TraceScope t(QStringLiteral("TfrmMain.tv") + QLatin1String(Info().handlerPrefix).mid(1) + QStringLiteral("DragDrop"));
    TZQuery& q = *q_;
    // the dragged node's record, or the base record of the grid's row: never a version row
    const qint64 record = fromGrid ? BaseId() : SelectedNodeId().value_or(0);
    // Open changes are posted before the move. If the post is refused by an exception, nothing has
    // been moved yet.
    if (Editing(q)) q.Post();
    const ReparentService::Result r =
        ReparentService::move(q.Connection() ? *q.Connection() : DB(), kind_, record, *target, ReadOnlyMode());
    // The list and the tree are reloaded only after a real move; with another result both stay as
    // they are.
    if (r != ReparentService::Result::Moved) return;
    State().SelectID = record;
    Relocate(record);
    TreeRefresh();
    // The rebuilt tree is collapsed, so the branch down to the moved record is opened again; the
    // node has to be looked up anew because the old items are gone.
    if (QStandardItem* n = NodeOf(record))
        for (QStandardItem* p = n->parent(); p; p = p->parent()) tree_->expand(p->index());
}

// Loads the list for the node still selected and puts the cursor on the given record, if that list
// contains it. The tree is left out here, since DragDrop rebuilds it right afterwards.
void TProjektRecords::Relocate(qint64 id) {
    TZQuery& q = *q_;
    const ControlsOff off(q);
    State().TreeBusy = true;
    DoOpen(-1);
    State().TreeBusy = false;
    if (q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
}

}  // namespace vorak
