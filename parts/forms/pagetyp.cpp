/*
 * Keeps the type tree tvTyp, the table behind it (qTyp) and the part list of the selected type
 * (qTypB) in step. Selecting a node moves qTyp, whose data change rebuilds the part list, its
 * package boxes and pictures; renaming or moving a node writes back through qTyp and then renews
 * the parts page's copy tvBTyp, which filters the parts. While the page is hidden a rebuild is
 * only noted and made up for on showing. The parts page's controls and the search page's query
 * must exist before CreateComponents, and TypTreeOpen fills the trees afterwards.
 */
#include "parts/forms/pagetyp.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QLabel>
#include <QGridLayout>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/listfillers_form.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/typtreeview.h"
#include "parts/variantcolors.h"
#include "techdata/forms/fSuchTecDataInline.h"
#include "ui/forms/dbcontrols.h"
#include "parts/partspage.h"
#include "parts/typpage.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/mainhost.h"
#include "ui/pagebuttons_new.h"
#include "ui/typauswahl.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// 0 means no node. The "*" entry of tvBTyp carries 0 too, so code that searches by ID must rule
// out 0 first, or FindByData returns that entry.
qint64 IdOf(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toLongLong() : 0; }

QTreeWidgetItem* FindByData(QTreeWidgetItem* item, qint64 id) {
    // Depth first: the node itself, then each child's whole subtree. item must not be null; the
    // tree overload passes only existing top-level nodes.
    if (IdOf(item) == id) return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* f = FindByData(item->child(i), id)) return f;
    return nullptr;
}

QTreeWidgetItem* FindByData(QTreeWidget* tree, qint64 id) {
    if (!tree) return nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* f = FindByData(tree->topLevelItem(i), id)) return f;
    return nullptr;
}

// Sets a field that the user may not edit.
void SetLiftedValue(TField* f, const QVariant& v) {
    // The caller must have put the dataset into edit or insert mode; only the field's own write
    // lock is lifted here. The old flag, not simply true, comes back on both ways out, so a field
    // that was writable stays so. A null variant clears the field.
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    try {
        if (v.isNull()) f->Clear();
        else f->SetAsVariant(v);
    } catch (...) {
        f->SetReadOnly(ro);
        throw;
    }
    f->SetReadOnly(ro);
}

// The ID sits in UserRole of column 0, where IdOf reads it. The editable flag is needed although
// the tree has no edit triggers: editItem in mnTypEditClick opens no editor on a node without it.
QTreeWidgetItem* NewNode(const QString& text, qint64 id) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}

QTreeWidgetItem* CopyNodes(const TTypTree& tree, qint64 id) {
    QTreeWidgetItem* item = NewNode(tree.Text(id), id);
    for (qint64 c : tree.Children(id)) item->addChild(CopyNodes(tree, c));
    return item;
}

void ToPickerNodes(const QTreeWidgetItem* item, std::vector<TypAuswahlNode>& out) {
    // Picker nodes take the ID as int, so type IDs have to fit in its range. The children are
    // collected into n before n is moved into out.
    TypAuswahlNode n{int(IdOf(item)), item->text(0), {}};
    for (int i = 0; i < item->childCount(); ++i) ToPickerNodes(item->child(i), n.children);
    out.push_back(std::move(n));
}

// The in-place editor of tvTyp: reports the begin, the accepted text and the end.
class TTypEditDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    std::function<void(const QModelIndex&)> OnEditing;
    std::function<void(const QModelIndex&, const QString&)> OnEdited;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // OnEditing comes first: it puts qTyp into edit mode and notes the node's ID. Editor is
        // mutable because Qt declares createEditor const; being a QPointer it turns null by itself
        // when the editor is destroyed, which qTypBeforeCancel uses to see whether an edit is
        // open.
        if (OnEditing) OnEditing(index);
        Editor = QStyledItemDelegate::createEditor(parent, option, index);
        return Editor;
    }
    mutable QPointer<QWidget> Editor;  // the open editor
    // Overridden so that the typed text does not go straight into the tree: an empty name, say,
    // must leave the node as it was, and that is decided in tvTypEdited.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        // the handler writes the node's text itself
        if (auto* e = qobject_cast<QLineEdit*>(editor); e && OnEdited) OnEdited(index, e->text());
    }
};

}  // namespace

TPageTyp::TPageTyp(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {}

TPageTyp::~TPageTyp() {
    if (dsTyp_) dsTyp_->OnDataChange = nullptr;
}

// BuildMenu and Register look up dbedTyp, spBauteilTyp, tvBTyp and qSuch by name and skip what
// they do not find, so the pages that make those must be created earlier. The queries and sources
// come before BuildTree, which binds its controls to them. The last call puts the buttons into the
// state of a closed table.
void TPageTyp::CreateComponents() {
    CreatePageControls();
    qTyp_ = std::make_unique<TZQuery>();
    qTyp_->SetName(QStringLiteral("qTyp"));
    qTyp_->SetConnection(&DB());
    qTyp_->SQL().SetText(QStringLiteral("SELECT * FROM tree_typ\nORDER BY ID, ID_ID"));
    qTypB_ = std::make_unique<TZReadOnlyQuery>();
    qTypB_->SetName(QStringLiteral("qTypB"));
    qTypB_->SetConnection(&DB());
    dsTyp_ = std::make_unique<TDataSource>();
    dsTyp_->setObjectName(QStringLiteral("dsTyp"));
    dsTyp_->SetDataSet(qTyp_.get());
    dsTypB_ = std::make_unique<TDataSource>();
    dsTypB_->setObjectName(QStringLiteral("dsTypB"));
    dsTypB_->SetDataSet(qTypB_.get());
    for (QObject* o : std::initializer_list<QObject*>{qTyp_.get(), qTypB_.get(), dsTyp_.get(), dsTypB_.get()})
        RegisterComponent(Owner(), o);

    TZQuery& q = *qTyp_;
    q.BeforeOpen = qryBeforeOpen;
    UseGenericDelete(q);
    q.BeforeClose = [this](TDataSet& ds) { CallHandler(Owner(), QStringLiteral("qryBeforeClose"), &ds); };
    q.AfterOpen = [this](TDataSet&) { qTypAfterOpen(); };
    q.AfterClose = [this](TDataSet&) { qTypAfterClose(); };
    q.AfterEdit = q.AfterInsert = [this](TDataSet&) { qTypAfterEdit(); };
    // Post, cancel and delete end in the same place: back in browse mode, with saving and aborting
    // off and the names in both trees matched to the record.
    q.AfterPost = q.AfterCancel = q.AfterDelete = [this](TDataSet&) { qTypAfterPost(); };
    q.BeforeCancel = [this](TDataSet&) { qTypBeforeCancel(); };
    q.BeforePost = [this](TDataSet& ds) { qTypBeforePost(ds); };
    qTypB_->BeforeOpen = qryBeforeOpen;
    dsTyp_->OnDataChange = [this](TDataSource&, TField* f) { Guarded([this, f] { dsTypDataChange(f); }); };

    BuildTree();
    BuildDetail();
    BuildMenu();
    Register();
    qTypAfterClose();
}

void TPageTyp::SetConnection(TZConnection* conn) {
    // Both queries are closed before the connection changes; closing qTyp empties the tree through
    // qTypAfterClose. Nothing is reopened here: TypTreeOpen opens qTyp and rebuilds the tree on
    // the new connection.
    qTyp_->Close();
    qTypB_->Close();
    qTyp_->SetConnection(conn);
    qTypB_->SetConnection(conn);
}

void TPageTyp::BuildTree() {
    QWidget* page = Tab();
    page->installEventFilter(this);  // the part list of a type changed while hidden opens on showing
    QBoxLayout* bar = Bar(page);
    const std::pair<const char*, const char*> buttons[] = {
        {"spTNew", "Neuer Datensatz"}, {"spTCopy", "Neuer Unterdatensatz"}, {"spTSave", "Speichern"},
        {"spTAbort", "Abbrechen"},     {"spTDelete", "Lösche Datensatz"},   {"spTPrint", "Drucken"}};
    for (const auto& [name, hint] : buttons) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), page);
        b->setText(QString::fromUtf8(hint));
        b->setToolTip(QString::fromUtf8(hint));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    }
    bar->addStretch(1);
    auto* split = new QSplitter(Qt::Horizontal, page);
    tvTyp_ = Make<TTypTreeView>(QStringLiteral("tvTyp"), split);
    tvTyp_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvTyp_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* delegate = new TTypEditDelegate(tvTyp_);
    tvTyp_->setItemDelegate(delegate);
    delegate->OnEditing = [this](const QModelIndex& i) { Guarded([this, i] { tvTypEditing(tvTyp_->itemFromIndex(i)); }); };
    delegate->OnEdited = [this](const QModelIndex& i, const QString& text) {
        Guarded([this, i, text] {
            QString s = text;
            tvTypEdited(tvTyp_->itemFromIndex(i), s);
        });
    };
    // RevertModelCache is the hint Qt sends for Escape, so it means the edit was discarded. After
    // Enter the text has already come in through setModelData, and the closing then needs no
    // further step.
    QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, this,
                     [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                         Guarded([this, hint] { tvTypEditingEnd(hint == QAbstractItemDelegate::RevertModelCache); });
                     });
    QObject::connect(tvTyp_, &QTreeWidget::currentItemChanged, this,
                     [this](QTreeWidgetItem* node) { Guarded([this, node] { tvTypChange(node); }); });
    QObject::connect(tvTyp_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        Guarded([this, pos] {
            // the node under the mouse becomes the selection; none clears it
            QTreeWidgetItem* node = tvTyp_->itemAt(pos);
            tvTyp_->setCurrentItem(node);
            if (!node) tvTyp_->clearSelection();
            popTypPopup();
        });
        popTyp_->popup(tvTyp_->viewport()->mapToGlobal(pos));
    });
    tvTyp_->OnMouseDown = [this](QTreeWidgetItem* node) { Guarded([this, node] { tvTypMouseDown(node); }); };
    tvTyp_->OnDragOver = [this](QObject* source, QTreeWidgetItem* node) { return tvTypDragOver(source, node); };
    tvTyp_->OnDragDrop = [this](QObject* source, QTreeWidgetItem* node) {
        Guarded([this, source, node] { tvTypDragDrop(source, node); });
    };
    auto* left = new QWidget(split);
    auto* leftCol = new QVBoxLayout(left);
    leftCol->setContentsMargins(0, 0, 0, 0);
    // Taken out of the splitter again: left then holds entry 0 and right entry 1, which is what
    // the two stretch factors at the end expect.
    tvTyp_->setParent(left);
    leftCol->addWidget(tvTyp_, 1);
    // the type's pictures (the window's strip "BildTyp")
    auto* typBild = Make<TPanel>(QStringLiteral("panTypBild"), left);
    typBild->setFixedHeight(120);
    leftCol->addWidget(typBild);
    split->addWidget(left);

    auto* right = new QWidget(split);
    auto* col = new QVBoxLayout(right);
    col->setContentsMargins(0, 0, 0, 0);
    // the type's own fields and the defaults its new variants take
    auto* typDetail = Make<TPanel>(QStringLiteral("panTypDetail"), right);
    auto* typForm = new QGridLayout(typDetail);
    typForm->setContentsMargins(0, 0, 0, 0);
    typForm->setVerticalSpacing(2);
    // A field takes two grid columns, the caption at column and the edit right of it: (1, 2) puts
    // "Kurzbez.:" in column 2 and its edit in column 3. That is why columns 1 and 3 get the
    // stretch.
    auto typEdit = [&](const char* name, const char* field, const char* caption, int row, int column) {
        auto* e = Make<TDBEdit>(QLatin1String(name), typDetail);
        e->SetDataSource(dsTyp_.get());
        e->SetDataField(QLatin1String(field));
        typForm->addWidget(new QLabel(QString::fromUtf8(caption), typDetail), row, column);
        typForm->addWidget(e, row, column + 1);
        return e;
    };
    typEdit("DBEdit31", "Bezeichnung", "Bezeichnung:", 0, 0);
    typEdit("dbedTypBarFormat", "BarFormat", "Barcode-Format:", 0, 2);
    auto* typLib = Make<TDBComboBox>(QStringLiteral("cboTypLib"), typDetail);
    typLib->SetDataSource(dsTyp_.get());
    typLib->SetDataField(QStringLiteral("VLibrary"));
    typForm->addWidget(new QLabel(QStringLiteral("Library:"), typDetail), 1, 0);
    typForm->addWidget(typLib, 1, 1);
    typEdit("dbedTypVBezKurz", "VBezKurz", "Kurzbez.:", 1, 2);
    typEdit("dbedTypVInfo", "VInfo", "Info:", 2, 0);
    typForm->setColumnStretch(1, 1);
    typForm->setColumnStretch(3, 1);
    col->addWidget(typDetail);
    auto* typMemo = Make<TDBMemo>(QStringLiteral("DBMemoTyp"), right);
    typMemo->SetDataSource(dsTyp_.get());
    typMemo->SetDataField(QStringLiteral("Bemerkung"));
    typMemo->setMaximumHeight(70);
    col->addWidget(new QLabel(QStringLiteral("Bemerkung:"), right));
    col->addWidget(typMemo);
    auto* views = new QHBoxLayout;
    auto* nur = Make<QRadioButton>(QStringLiteral("rbTypAnsichtNur"), right);
    nur->setText(QStringLiteral("&Nur gewählter Typ"));
    nur->setChecked(true);
    auto* alle = Make<QRadioButton>(QStringLiteral("rbTypAnsichtAlle"), right);
    alle->setText(QStringLiteral("&gewählter samt Untertypen"));
    views->addWidget(nur);
    views->addWidget(alle);
    views->addStretch(1);
    col->addLayout(views);
    // the technical-data rows of the list
    auto* tecBar = new QHBoxLayout;
    auto* spTec = Make<TSpeedButton>(QStringLiteral("spTypFTecData"), right);
    spTec->setText(QStringLiteral("TecData"));
    spTec->setToolTip(QStringLiteral("Technische Daten"));
    spTec->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tecBar->addWidget(spTec);
    auto* spInfo = Make<TSpeedButton>(QStringLiteral("spTypInfoEtikett"), right);
    spInfo->setText(QStringLiteral("Info"));
    spInfo->setToolTip(QStringLiteral("Drucke Etikett"));
    spInfo->setToolButtonStyle(Qt::ToolButtonTextOnly);
    spInfo->setEnabled(false);
    tecBar->addWidget(spInfo);
    tecBar->addStretch(1);
    // the technical-data rows of the list with their bar
    auto* tecPanel = Make<TPanel>(QStringLiteral("panTypTecData"), right);
    auto* tecCol = new QVBoxLayout(tecPanel);
    tecCol->setContentsMargins(0, 0, 0, 0);
    tecCol->addLayout(tecBar);
    panTypFTecData_ = Make<TPanel>(QStringLiteral("panTypFTecData"), tecPanel);
    tecCol->addWidget(panTypFTecData_);
    col->addWidget(tecPanel);
    QObject::connect(spTec, &QAbstractButton::clicked, this, [this] { Guarded([this] { spTypFTecDataClick(); }); });
    QObject::connect(spInfo, &QAbstractButton::clicked, this,
                     [this, spInfo] { Guarded([this, spInfo] { CallHandler(Owner(), QStringLiteral("spInfoEtikett"), spInfo); }); });
    // Changing the view toggles both buttons; only the one that goes on acts, so the list is built
    // once. nur was checked before this connection and starts nothing.
    for (QRadioButton* rb : {nur, alle})
        QObject::connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on) Guarded([this] { rbTypAnsichtChange(); });
        });
    auto* lower = new QHBoxLayout;
    auto* grid = Make<TDBGrid>(QStringLiteral("grdTypBaut"), right);
    grid->SetDataSource(dsTypB_.get());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The columns of the list follow the technical-data rows and may differ from one opening to
    // the next, so the grid is given its source again and then its widths.
    qTypB_->AfterOpen = [grid](TDataSet&) {
        grid->SetDataSource(grid->DataSource());
        grid->ApplyColumnWidths();
    };
    QObject::connect(grid, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { grdTypBautDblClick(); }); });
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);  // Ctrl starts dragging a part onto a type
    // grdTypBautDrawColumnCell: the status in the colour of its button
    grid->SetDrawMode(TGridDrawMode::Generic);
    // Colours only the Status column; nullopt means no colour for the other cells. The value is
    // read for the painted row, which need not be the current record of the dataset.
    grid->OnPageColor = [](TDBGrid& g, TField* field, int row) -> std::optional<TColor> {
        TDataSet* ds = g.DataSet();
        if (!ds || !field || field->FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) != 0) return std::nullopt;
        return VariantStatusColor(ds->RowValue(row, field));
    };
    dsTypB_->OnDataChange = [this](TDataSource&, TField* f) {
        if (!f) Guarded([this] { dsTypBDataChange(); });
    };
    lower->addWidget(grid, 1);
    panTypCase_ = Make<TPanel>(QStringLiteral("panTypCase"), right);
    auto* caseCol = new QVBoxLayout(panTypCase_);
    caseCol->setContentsMargins(0, 0, 0, 0);
    chkTypCase_ = Make<TCheckGroup>(QStringLiteral("chkTypCase"), panTypCase_);
    chkTypCase_->setTitle(QStringLiteral("Filter Gehäuse"));
    caseCol->addWidget(chkTypCase_);
    caseCol->addStretch(1);
    panTypCase_->installEventFilter(this);
    lower->addWidget(panTypCase_);
    // the selected row's technical data (tcsiTyp) and pictures (strip "BildTypDet")
    auto* detail = new QWidget(right);
    auto* detailCol = new QVBoxLayout(detail);
    detailCol->setContentsMargins(0, 0, 0, 0);
    detailCol->addWidget(Make<TPanel>(QStringLiteral("panTypTecData1"), detail), 1);
    auto* detBild = Make<TPanel>(QStringLiteral("panTypBildDet"), detail);
    detBild->setFixedHeight(120);
    detailCol->addWidget(detBild);
    detail->setMinimumWidth(180);
    lower->addWidget(detail);
    col->addLayout(lower, 1);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 3);
    Column(page)->addWidget(split, 1);

    // A name not found is passed over, so the buttons must be made before this point. A click
    // hands the button itself to the window's handler as sender.
    auto act = [this](const char* name, const char* handler) {
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(name)))
            QObject::connect(b, &QAbstractButton::clicked, this, [this, b, handler] {
                Guarded([this, b, handler] { CallHandler(Owner(), QLatin1String(handler), b); });
            });
    };
    // Copy, Abort and Delete are the window's generic buttons
    act("spTNew", "spNewClick");
    act("spTSave", "spSaveClick");
    act("spTPrint", "spPrintClick");
}

void TPageTyp::BuildDetail() {
    // the type's own fields are edited through the page's data-aware controls (qTyp's source)
}

void TPageTyp::BuildMenu() {
    popTyp_ = Make<TPopupMenu>(QStringLiteral("popTyp"), Owner());
    auto item = [this](const char* name, const char* caption, std::function<void()> fn) {
        auto* a = Make<QAction>(QLatin1String(name), popTyp_);
        a->setText(QString::fromUtf8(caption));
        popTyp_->addAction(a);
        QObject::connect(a, &QAction::triggered, this, [fn] { Guarded(fn); });
        return a;
    };
    // A menu entry runs a window handler by name and passes the matching toolbar button as sender,
    // so the handler sees the same sender as for a click on that button. The button is looked up
    // when the entry is chosen, not when the menu is built.
    auto generic = [this](const char* handler, const char* button) {
        return [this, handler, button] { CallHandler(Owner(), QLatin1String(handler), Find(QLatin1String(button))); };
    };
    item("mnTypNeu", "Neuer Eintrag", generic("spNewClick", "spTNew"));
    item("mnTypNeuU", "Neuer Untereintrag", generic("spCopyClick", "spTCopy"));
    item("mnTypEdit", "Editieren", [this] { mnTypEditClick(); });
    item("mnTypDelete", "Löschen", generic("spDeleteClick", "spTDelete"));
    item("mnTypCut", "Ausschneiden Typ", [this] { mnTypCutClick(); });
    item("mnTypInsert", "Einfügen Typ", [this] { mnTypInsertClick(); })->setEnabled(false);
    item("mnTypExpand", "Alle erweitern", [this] { mnTypExpandClick(); });
    item("mnTypCollapse", "Alle verkleinern", [this] { mnTypCollapseClick(); });

    // the parts page's type button and its menu
    auto* popBTyp = Make<TPopupMenu>(QStringLiteral("popBTyp"), Owner());
    auto* aend = Make<QAction>(QStringLiteral("mnBTypAend"), popBTyp);
    aend->setText(QStringLiteral("Typ ändern"));
    auto* gehe = Make<QAction>(QStringLiteral("mnBTypGoto"), popBTyp);
    gehe->setText(QStringLiteral("Gehe zu Typ"));
    popBTyp->addAction(aend);
    popBTyp->addAction(gehe);
    QObject::connect(aend, &QAction::triggered, this, [this] { Guarded([this] { mnBTypAendClick(); }); });
    QObject::connect(gehe, &QAction::triggered, this, [this] { Guarded([this] { mnBTypGotoClick(); }); });
    QObject::connect(popBTyp, &QMenu::aboutToShow, this, [this] { Guarded([this] { popBTypPopup(); }); });
    if (auto* typEdit = FindAs<QWidget>(QStringLiteral("dbedTyp"))) typEdit->installEventFilter(this);
    if (auto* sp = FindAs<QAbstractButton>(QStringLiteral("spBauteilTyp")))
        QObject::connect(sp, &QAbstractButton::clicked, this, [this, sp] { Guarded([this, sp] { spBauteilTypClick(sp); }); });
    // This copied tree acts through its change handler: whoever sets its current item filters the
    // parts list. dbedTypDblClick and UnfilterBauteil rely on that.
    if (QTreeWidget* btyp = tvBTyp())
        QObject::connect(btyp, &QTreeWidget::currentItemChanged, this,
                         [this](QTreeWidgetItem* node) { Guarded([this, node] { tvBTypChange(node); }); });
}

void TPageTyp::Register() {
    auto reg = [this](const char* name, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(name), [fn](QObject* s) { Guarded([fn, s] { fn(s); }); });
    };
    reg("TypTreeOpen", [this](QObject*) { TypTreeOpen(); });
    reg("TypTreeCopyToBTyp", [this](QObject*) { TypTreeCopyToBTyp(); });
    reg("tvTypChange", [this](QObject*) { tvTypChange(tvTyp_->currentItem()); });
    reg("dsTypDataChange", [this](QObject*) { dsTypDataChange(nullptr); });
    reg("RefreshTyp", [this](QObject*) { RefreshTyp(); });
    reg("UnfilterBauteil", [this](QObject*) { UnfilterBauteil(); });
    reg("mnTypExpandClick", [this](QObject*) { mnTypExpandClick(); });
    reg("mnTypCollapseClick", [this](QObject*) { mnTypCollapseClick(); });
    reg("mnBTypGotoClick", [this](QObject*) { mnBTypGotoClick(); });
    reg("popBTypPopup", [this](QObject*) { popBTypPopup(); });
    reg("dbedTypDblClick", [this](QObject*) { dbedTypDblClick(); });
    reg("spTypFTecDataClick", [this](QObject*) { spTypFTecDataClick(); });
    reg("dsTypBDataChange", [this](QObject*) { dsTypBDataChange(); });
    reg("mnBTypAendClick", [this](QObject*) { mnBTypAendClick(); });
    reg("spBauteilTypClick", [this](QObject* s) { spBauteilTypClick(s); });
    reg("panTypCaseResize", [this](QObject*) { panTypCaseResize(); });
    // the library combo of the types page, filled at start-up
    reg("FillcboTypLib", [this](QObject*) { FillcboTypLib(FindAs<QComboBox>(QStringLiteral("cboTypLib")), DB()); });
    // the search page's type column shows the path
    if (auto* such = dynamic_cast<TDataSet*>(Find(QStringLiteral("qSuch"))))
        such->AfterOpen = [this, such, prev = such->AfterOpen](TDataSet& ds) {
            // The search page's own AfterOpen step is in prev and must still run. The text handler
            // is set again at every opening, on the field found then.
            if (prev) prev(ds);
            if (TField* f = such->FindField(QStringLiteral("tree_typ_ID")))
                f->OnGetText = [this](TField& fld, QString& text, bool display) { qBauteiltree_typ_IDGetText(fld, text, display); };
        };
}

void TPageTyp::OpenPendingTypB() {
    if (!typBPending_) return;
    // The mark goes first; dsTypDataChange sets it again only when called for a hidden page, which
    // forced_ rules out here. Back takes forced_ down even if the rebuild throws, otherwise later
    // changes would load the list of a hidden page.
    typBPending_ = false;
    // the list as the page would show it now, also while the page is still hidden
    LastTypBKey = 0;
    forced_ = true;
    struct Back {
        bool& f;
        ~Back() { f = false; }
    } back{forced_};
    dsTypDataChange(nullptr);
}

bool TPageTyp::eventFilter(QObject* o, QEvent* e) {
    if (o == Tab() && e->type() == QEvent::Show && typBPending_) Guarded([this] { OpenPendingTypB(); });
    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdTypBaut"));
    if (grid && o == grid->viewport() && e->type() == QEvent::MouseMove) {
        // a part is dragged onto a type only with Ctrl held, never in the read-only mode
        const bool ro = TMainHost::instance() && TMainHost::instance()->ReadOnlyMode();
        // Dragging is switched on or off with each mouse move before the grid sees the event, so a
        // drag without Ctrl keeps its normal meaning.
        grid->setDragEnabled((static_cast<QMouseEvent*>(e)->modifiers() & Qt::ControlModifier) && !ro);
    } else if (o == Find(QStringLiteral("dbedTyp")) && e->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { dbedTypDblClick(); });
        return true;
    } else if (o == Find(QStringLiteral("dbedTyp")) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool handled = false;
        Guarded([&] { handled = dbedTypKeyDown(k->key(), k->modifiers()); });
        if (handled) return true;
    } else if (o == panTypCase_ && e->type() == QEvent::Resize) {
        Guarded([this] { panTypCaseResize(); });
    } else if (e->type() == QEvent::KeyPress && o == Find(QStringLiteral("grdTypBaut"))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            Guarded([this] { grdTypBautDblClick(); });
            return true;
        }
    }
    return TMainPage::eventFilter(o, e);
}

// ---- helpers -----------------------------------------------------------------------------

void TPageTyp::SetEnabled(const char* name, bool on) {
    QObject* o = Find(QLatin1String(name));
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
    if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
}

qint64 TPageTyp::CurrentTypID() const {
    const TZQuery& q = *qTyp_;
    if (!q.Active() || q.IsEmpty()) return 0;
    return q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
}

void TPageTyp::LocateTyp(qint64 id) {
    // Moving qTyp triggers dsTypDataChange and with it a new part list, so a record that is
    // already current is not located again.
    if (qTyp_->Active() && CurrentTypID() != id) qTyp_->Locate(QStringLiteral("ID"), qlonglong(id));
}

PageButtonsHost* TPageTyp::ButtonsHost() const {
    for (QObject* c : Owner()->children())
        if (auto* h = dynamic_cast<PageButtonsHost*>(c)) return h;
    return nullptr;
}

TZQuery* TPageTyp::Bauteil() const { return dynamic_cast<TZQuery*>(Find(QStringLiteral("qBauteil"))); }

QTreeWidget* TPageTyp::tvBTyp() const { return FindAs<QTreeWidget>(QStringLiteral("tvBTyp")); }

QString TPageTyp::TypPath(qint64 typId) const { return tvTyp_ ? tvTyp_->Index().Path(typId) : QString(); }

void TPageTyp::qBauteiltree_typ_IDGetText(TField& field, QString& text, bool) const {
    std::optional<TraceScope> t;  // every painted cell: traced in the detailed level only
    if (LogLevel == 1) t.emplace(QStringLiteral("TfrmMain.qBauteiltree_typ_IDGetText"));
    text = field.IsNull() ? QString() : TypPath(field.AsLargeInt());
}

// ---- tree --------------------------------------------------------------------------------

void TPageTyp::TypTreeOpen() {
    TraceScope t(QStringLiteral("TfrmMain.TypTreeOpen"));
    tvTyp_->clear();
    TZQuery& q = *qTyp_;
    if (!q.Active()) q.Open();
    std::vector<TypRow> rows;
    TField* id = q.FieldByName(QStringLiteral("ID"));
    TField* parent = q.FieldByName(QStringLiteral("ID_ID"));
    TField* text = q.FieldByName(QStringLiteral("Bezeichnung"));
    // The rows are read by number and not by walking the cursor with First and Next, whose row
    // changes would each lead into dsTypDataChange.
    rows.reserve(size_t(q.ViewRowCount()));
    for (int r = 0; r < q.ViewRowCount(); ++r)
        rows.push_back({q.RowValue(r, id).toLongLong(), q.RowValue(r, parent).toLongLong(), q.RowValue(r, text).toString()});
    TTypTree tree;
    tree.Build(rows);
    QList<QTreeWidgetItem*> top;
    // Children(0) are the top-level types. With rows (1, NULL), (2, 1) and (3, 1) it gives 1, and
    // CopyNodes hangs 2 and 3 below it; a NULL parent reads as 0 here.
    for (qint64 i : tree.Children(0)) top << CopyNodes(tree, i);
    {
        const QSignalBlocker block(tvTyp_);  // the model still reports the rows to the index
        tvTyp_->addTopLevelItems(top);
        tvTyp_->sortItems(0, Qt::AscendingOrder);
    }
    if (CutTypID > 0 && !tvTyp_->ItemOf(CutTypID)) CutTypID = 0;
    if (tvTyp_->topLevelItemCount() > 0) {
        // The current node is cleared first so that the second call is a real change and
        // tvTypChange runs, even if the first node was current already.
        tvTyp_->setCurrentItem(nullptr);
        tvTyp_->setCurrentItem(tvTyp_->topLevelItem(0));
    }
    TypTreeCopyToBTyp();
}

void TPageTyp::TypTreeCopyToBTyp() {
    TraceScope t(QStringLiteral("TfrmMain.TypTreeCopyToBTyp"));
    if (QTreeWidget* btyp = tvBTyp()) {
        btyp->setUpdatesEnabled(false);
        // clear deletes the nodes, so the selection is kept as an ID and looked up among the
        // clones. If that type is gone, or "*" was selected, "*" becomes current.
        std::optional<qint64> remembered;
        if (QTreeWidgetItem* c = btyp->currentItem()) remembered = IdOf(c);
        {
            const QSignalBlocker block(btyp);
            btyp->clear();
            QList<QTreeWidgetItem*> top;
            // "*" has to stay the first top-level entry: tvBTypChange and UnfilterBauteil take
            // entry 0 as the one for no filter.
            auto* star = new QTreeWidgetItem(QStringList{QStringLiteral("*")});
            star->setData(0, Qt::UserRole, 0);
            top << star;
            for (int i = 0; i < tvTyp_->topLevelItemCount(); ++i) top << tvTyp_->topLevelItem(i)->clone();
            btyp->addTopLevelItems(top);
            btyp->expandAll();
            QTreeWidgetItem* sel = remembered && *remembered != 0 ? FindByData(btyp, *remembered) : nullptr;
            btyp->setCurrentItem(sel ? sel : star);
        }
        btyp->setUpdatesEnabled(true);
        // Signals were blocked during the rebuild, so the filter is applied once by hand. It has
        // to be renewed even for the same type, because its set of subtypes may have changed.
        tvBTypChange(btyp->currentItem());
    }
    // the parts list shows type paths: they follow the tree
    if (TZQuery* b = Bauteil()) b->RecalcFields();
}

void TPageTyp::tvTypChange(QTreeWidgetItem* node) {
    TZQuery& q = *qTyp_;
    PageButtonsHost* host = ButtonsHost();
    if (host) host->TypOldText.clear();
    // Going to another node drops an unsaved edit. TypEditNode is cleared before Cancel because
    // qTypAfterPost, which also runs after a cancel, leaves the text in tvTyp alone while it is
    // set. As long as the edited node itself is current, the edit goes on and the record must not
    // move.
    if (Editing(q) && (!node || IdOf(node) != TypEditNode)) {
        TypEditNode = 0;
        q.Cancel();
    }
    if (!node || Editing(q)) return;
    if (host) host->TypNewPending = false;
    LocateTyp(IdOf(node));
    SetDeleteButton(node);
}

void TPageTyp::SetDeleteButton(QTreeWidgetItem* node) {
    TZQuery& q = *qTyp_;
    // Three conditions that need no statement come first: a leaf, a writable table, an open one.
    // Only then is the database asked whether a part still uses the type; one row is enough for
    // the answer. tvTypChange, the only caller, has ruled out a null node.
    bool on = node->childCount() == 0 && !q.ReadOnly() && q.Active();
    if (on) {
        std::unique_ptr<TZReadOnlyQuery> used(CreateROQuery(q.Connection()));
        used->SQL().SetText(QStringLiteral("SELECT ID FROM bauteil WHERE tree_typ_ID = ") + QString::number(IdOf(node)));
        SQLAddLimitOne(*used, DataBaseTypeIndex);
        used->Open();
        on = used->IsEmpty();
    }
    SetEnabled("spTDelete", on);
}

void TPageTyp::tvBTypChange(QTreeWidgetItem* node) {
    TZQuery* b = Bauteil();
    if (!b || !b->Active()) return;
    if (Editing(*b)) b->Post();
    QTreeWidget* btyp = tvBTyp();
    if (!btyp || btyp->topLevelItemCount() == 0 || !node || node == btyp->topLevelItem(0)) {
        b->SetFiltered(false);
        b->SetFilter(nullptr);
        b->setProperty(kTypFilterIdsProperty, QVariant());
    } else {
        // The filter covers the node and everything below it. A node 4 with children 5 and 6,
        // where 6 has the child 9, gives the IDs 4, 5, 6, 9. The lambda is a std::function because
        // it calls itself.
        QList<qint64> ids{IdOf(node)};
        std::function<void(QTreeWidgetItem*)> below = [&](QTreeWidgetItem* n) {
            for (int i = 0; i < n->childCount(); ++i) {
                ids << IdOf(n->child(i));
                below(n->child(i));
            }
        };
        below(node);
        b->SetFilter(TypFilter(ids));
        b->SetFiltered(true);
        QVariantList typeIds;
        for (qint64 id : ids) typeIds << id;
        // The same IDs are left on the dataset as a property. They must change together with the
        // filter, and an invalid variant, as set above, means that no type filter is on.
        b->setProperty(kTypFilterIdsProperty, typeIds);
    }
    if (auto* s = FindAs<TTabSheet>(QStringLiteral("tabBBauteil")); s && s->PageControl()) s->PageControl()->setActivePage(s);
}

void TPageTyp::tvTypEditing(QTreeWidgetItem* node) {
    if (!node) return;
    // The old name and the ID are noted before the record goes into edit mode. TypEditNode tells
    // tvTypChange which node may stay current while the edit is open; going to another node
    // cancels it.
    if (PageButtonsHost* host = ButtonsHost()) host->TypOldText = node->text(0);
    TypEditNode = IdOf(node);
    if (!Editing(*qTyp_)) qTyp_->Edit();
}

void TPageTyp::tvTypEditingEnd(bool cancel) {
    // An accepted edit has been handled by tvTypEdited already. cancelling_ is set while
    // qTypBeforeCancel closes the editor itself; without it the closing would start a second
    // Cancel within the first.
    if (cancel && !cancelling_ && Editing(*qTyp_)) qTyp_->Cancel();
}

void TPageTyp::tvTypEdited(QTreeWidgetItem* node, QString& S) {
    TypEditNode = 0;
    TZQuery& q = *qTyp_;
    if (!node) return;
    if (!S.isEmpty()) {
        // Finds the record by the node's ID before writing, so that the name goes to the type
        // whose node was edited. TypEditNode is 0 by now, which lets qTypAfterPost carry the new
        // name into both trees; the sort and the renewed copy then put it in its place.
        LocateTyp(IdOf(node));
        if (!Editing(q)) q.Edit();
        q.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(S);
        q.Post();
        node->setText(0, S);
        tvTyp_->sortItems(0, Qt::AscendingOrder);
        TypTreeCopyToBTyp();
        return;
    }
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"))) pg->setActivePage(Tab());
    // An empty name is not stored and the node keeps its text; S is given the name the record
    // still has.
    S = q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    Dialogs::instance().message(QApplication::applicationName(), GetLangText(38));
}

void TPageTyp::tvTypMouseDown(QTreeWidgetItem* node) {
    if (!node) {
        tvTyp_->clearSelection();
        return;
    }
    tvTyp_->setCurrentItem(node);
    // Clicking the node that is already current raises no change signal, so a record that has
    // moved elsewhere is brought back here.
    if (CurrentTypID() != IdOf(node)) LocateTyp(IdOf(node));
}

bool TPageTyp::tvTypDragOver(QObject* source, QTreeWidgetItem* node) {
    // Accepts only rows of grdTypBaut over a real node and with the part list open. tvTypDragDrop
    // asks the same question again before it writes.
    return source && source == Find(QStringLiteral("grdTypBaut")) && qTypB_->Active() && node;
}

void TPageTyp::tvTypDragDrop(QObject* source, QTreeWidgetItem* node) {
    TraceScope t(QStringLiteral("TfrmMain.tvTypDragDrop"));
    TZReadOnlyQuery& b = *qTypB_;
    if (!node || !tvTypDragOver(source, node) || b.IsEmpty()) return;
    const QString typ = QString::number(IdOf(node));
    const QString part = QString::number(b.FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt());
    // integers from the database only; the part's own type is left alone
    b.Connection()->ExecSQL(QStringLiteral("UPDATE bauteil SET Tree_Typ_ID=") + typ + QStringLiteral(" WHERE ID=") + part +
                                  QStringLiteral(" AND Tree_Typ_ID<>") + typ);
    b.Refresh();
    if (auto* adr = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBAdr")))) RefreshKeepID(*adr);
    // the moved part's row of the parts list too: its type, its path and the type filter
    if (TZQuery* parts = Bauteil(); parts && parts->Active()) RefreshKeepID(*parts);
    CallHandler(Owner(), QStringLiteral("RefreshBauteil"), nullptr);
}

// ---- popTyp ------------------------------------------------------------------------------

void TPageTyp::popTypPopup() {
    TZQuery& q = *qTyp_;
    QTreeWidgetItem* sel = tvTyp_->currentItem();
    const bool ro = q.ReadOnly();
    for (const char* n : {"mnTypCut", "mnTypNeuU", "mnTypEdit"}) SetEnabled(n, sel && !ro);
    SetEnabled("mnTypNeu", q.Active() && !ro);
    if (CutTypID > 0 && !tvTyp_->ItemOf(CutTypID)) CutTypID = 0;  // the cut type is gone
    // No selection is a valid target and is kept apart from an ID: inserting then puts the cut
    // type at top level.
    const std::optional<qint64> selected = sel ? std::optional<qint64>(IdOf(sel)) : std::nullopt;
    SetEnabled("mnTypInsert", TypInsertEnabled(tvTyp_->Index(), CutTypID, selected, ro));
    if (sel) LocateTyp(IdOf(sel));
    // Called by hand because the selection may not have changed, yet the delete button has to be
    // judged anew; mnTypDelete then copies that button's state. This call must therefore stay
    // before the last line.
    tvTypChange(sel);
    auto* del = FindAs<QWidget>(QStringLiteral("spTDelete"));
    SetEnabled("mnTypDelete", sel && del && del->isEnabled() && !ro);
}

void TPageTyp::mnTypCutClick() {
    QTreeWidgetItem* sel = tvTyp_->currentItem();
    // Only the ID is remembered, and the tree stays as it is until mnTypInsertClick moves the
    // node. 0 means nothing is cut.
    CutTypID = qTyp_->Active() && sel ? IdOf(sel) : 0;
}

void TPageTyp::mnTypInsertClick() {
    TZQuery& q = *qTyp_;
    if (!q.Active() || CutTypID <= 0) return;
    QTreeWidgetItem* cut = tvTyp_->ItemOf(CutTypID);
    if (!cut) {
        CutTypID = 0;
        return;
    }
    // The current node is the new parent, none means top level. With type 7 cut from under 3 and 5
    // selected, the node moves below 5, qTyp goes to 7 and its ID_ID changes from 3 to 5. A target
    // inside the subtree of 7 is refused, as the branch would lose its link to the root.
    QTreeWidgetItem* target = tvTyp_->currentItem();
    if (target && tvTyp_->Index().InSubtree(IdOf(target), CutTypID)) return;  // never into itself
    QTreeWidgetItem* oldParent = cut->parent();
    // Detaches the node with its whole branch and hangs it below under, or at top level for
    // nullptr. Signals are blocked so that taking it out does not make tvTypChange react to a
    // passing selection. It is used a second time to undo the move.
    auto place = [this, cut](QTreeWidgetItem* under) {
        const QSignalBlocker block(tvTyp_);
        if (QTreeWidgetItem* p = cut->parent()) p->removeChild(cut);
        else tvTyp_->takeTopLevelItem(tvTyp_->indexOfTopLevelItem(cut));
        if (under) under->addChild(cut);
        else tvTyp_->addTopLevelItem(cut);
        tvTyp_->sortItems(0, Qt::AscendingOrder);
    };
    place(target);
    tvTyp_->setCurrentItem(cut);
    const qint64 id = IdOf(cut);
    LocateTyp(id);
    if (CurrentTypID() != id) return;
    const qint64 newParent = cut->parent() ? IdOf(cut->parent()) : 0;
    TField* idId = q.FieldByName(QStringLiteral("ID_ID"));
    if (newParent == idId->AsLargeInt()) return;
    try {
        if (!Editing(q)) q.Edit();
        // A top-level type has NULL as parent, not 0, so 0 is turned into an empty variant, which
        // makes SetLiftedValue clear the field.
        SetLiftedValue(idId, newParent >= 1 ? QVariant(qlonglong(newParent)) : QVariant());
        q.Post();
    } catch (...) {
        // the table keeps the old parent: so does the tree
        if (Editing(q)) q.Cancel();
        place(oldParent);
        tvTyp_->setCurrentItem(cut);
        throw;
    }
    TypTreeCopyToBTyp();
}

void TPageTyp::mnTypEditClick() {
    if (QTreeWidgetItem* sel = tvTyp_->currentItem()) tvTyp_->editItem(sel, 0);
}

void TPageTyp::mnTypExpandClick() { tvTyp_->expandAll(); }

void TPageTyp::mnTypCollapseClick() { tvTyp_->collapseAll(); }

// ---- qTyp events -------------------------------------------------------------------------

void TPageTyp::qTypAfterOpen() {
    TZQuery& q = *qTyp_;
    SetEnabled("spTAbort", false);
    SetEnabled("spTSave", false);
    SetEnabled("spTNew", !q.ReadOnly());
    SetEnabled("spTCopy", !q.ReadOnly());
    SetEnabled("spTDelete", !q.ReadOnly() && !q.IsEmpty());
    SetEnabled("spTPrint", true);
}

void TPageTyp::qTypAfterClose() {
    for (const char* n : {"spTNew", "spTCopy", "spTSave", "spTAbort", "spTDelete", "spTPrint"}) SetEnabled(n, false);
    if (tvTyp_) tvTyp_->clear();
}

void TPageTyp::qTypAfterEdit() {
    SetEnabled("spTAbort", true);
    SetEnabled("spTSave", true);
}

void TPageTyp::qTypAfterPost() {
    TZQuery& q = *qTyp_;
    SetEnabled("spTAbort", false);
    SetEnabled("spTSave", false);
    SetEnabled("spTDelete", !q.ReadOnly() && !q.IsEmpty());
    if (auto* bv = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBVTyp"))); bv && bv->Active()) bv->Refresh();
    const qint64 id = CurrentTypID();
    // Reached after the last type was deleted as well, where no record is left to read a name
    // from.
    if (id <= 0) return;
    const QString name = q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    if (QTreeWidgetItem* n = FindByData(tvBTyp(), id)) n->setText(0, name);
    // a name posted from the detail fields reaches the tree and its paths too
    if (QTreeWidgetItem* n = tvTyp_->ItemOf(id); n && n->text(0) != name && TypEditNode == 0) {
        n->setText(0, name);
        if (TZQuery* b = Bauteil()) b->RecalcFields();
    }
}

void TPageTyp::qTypBeforeCancel() {
    if (!Editing(*qTyp_) || !tvTyp_->currentItem()) return;
    // A cancel can come from elsewhere while the in-place editor is open. Closing it with
    // RevertModelCache drops its text; the closing reports to tvTypEditingEnd, which sees
    // cancelling_ and stays out. Without an open editor there is nothing to do.
    auto* d = dynamic_cast<TTypEditDelegate*>(tvTyp_->itemDelegate());
    if (!d || !d->Editor) return;
    // the edit ends discarded; the cancel under way is this one
    cancelling_ = true;
    emit d->closeEditor(d->Editor, QAbstractItemDelegate::RevertModelCache);
    cancelling_ = false;
}

void TPageTyp::qTypBeforePost(TDataSet& ds) {
    // 0 in ID_ID is turned into NULL, the form a top-level type has in the table. It comes before
    // qryBeforePost, which then sees the final value.
    TField* idId = ds.FieldByName(QStringLiteral("ID_ID"));
    if (!idId->IsNull() && idId->AsLargeInt() == 0) SetLiftedValue(idId, QVariant());
    qryBeforePost(ds);
}

// ---- the part list of the type -----------------------------------------------------------

void TPageTyp::dsTypDataChange(TField* field) {
    TraceScope t(QStringLiteral("TfrmMain.dsTypDataChange"));
    TZQuery& q = *qTyp_;
    TZReadOnlyQuery& b = *qTypB_;
    auto* alle = FindAs<QAbstractButton>(QStringLiteral("rbTypAnsichtAlle"));
    const bool withSub = alle && alle->isChecked();
    if (!q.Active()) {
        b.Close();
        LastTypBKey = 0;
        return;
    }
    // A rebuild runs several statements, so for a hidden page the request is only noted.
    // OpenPendingTypB makes up for it on showing and sets forced_ to pass this test.
    if (!forced_ && (!Tab() || !Tab()->isVisible())) {
        typBPending_ = true;
        return;
    }
    typBPending_ = false;
    const qint64 typId = CurrentTypID();
    // One number holds type and view: type 42 gives 42 alone and 100042 with subtypes. That keeps
    // the two apart as long as type IDs stay below 100000. If the key is unchanged, an edit of a
    // single field (field set) rebuilds nothing; a null field goes on to the rebuild.
    const qint64 key = typId + (withSub ? 100000 : 0);
    if (key == LastTypBKey && field) return;
    LastTypBKey = key;
    BildTyp.SetFotoID(false, q.IsEmpty() ? 0 : q.FieldByName(QStringLiteral("Foto_ID"))->AsLargeInt(), 0, 0, 0, 0, 0);

    std::vector<TTecDataCriterion> criteria;
    for (TfrmSuchTecDataInline* row : lstTypTecData) criteria.push_back(row->Criterion());
    const QList<qint64> sub = withSub ? tvTyp_->Index().Descendants(typId) : QList<qint64>();
    const TypBStatements sql = TypBSQL(DataBaseTypeIndex, typId, sub, criteria);
    auto bind = [&sql](TZQuery& query) {
        for (const auto& [name, value] : sql.params)
            if (TParam* p = query.FindParam(name)) p->SetValue(value);
    };
    t.rename(QStringLiteral("dsTypDataChange_1"));
    b.Close();
    b.SQL().SetText(sql.typB.join(QLatin1Char('\n')));
    bind(b);
    DropSortOfGoneTecData(b, TecDataColumnNames(criteria));
    b.Open();
    t.rename(QStringLiteral("dsTypDataChange_2"));
    // The filter may still hold the packages ticked for the former list. It is dropped here and
    // built again by chkTypCaseItemClick once the boxes match the new type.
    b.SetFiltered(false);
    b.SetFilter(nullptr);
    struct Prop { const char* name; const char* label; bool visible; };
    static const Prop props[] = {{"Bauteil_ID", "ID", false},    {"BauteilVariante_ID", "VID", false},
                                 {"LBez", "Variante", true},     {"LEinheit", "Einheit", false},
                                 {"Gehause", "Gehäuse", true},   {"SMD_Text", "SMD Aufdruck", true},
                                 {"ArtikelNr", nullptr, false},  {"ArtikelNr2", nullptr, false}};
    for (const Prop& p : props)
        if (TField* f = b.FindField(QLatin1String(p.name))) {
            if (p.label) f->SetDisplayLabel(QString::fromUtf8(p.label));
            f->SetVisible(p.visible);
        }
    BindVariantStatusText(b);
    // of several rows on one parameter only the first shows its column
    TecDataSetupFields(b, criteria);

    // The ticked captions are saved before setItems replaces the boxes, so a choice survives the
    // change of type where the package exists there too. With SOT23 ticked and the new names DIP8
    // and SOT23, box 1 is ticked again; taking a hit out of checked means one old tick sets one
    // box.
    QStringList checked;
    for (int i = 0; i < chkTypCase_->itemCount(); ++i)
        if (chkTypCase_->Checked(i)) checked << chkTypCase_->Items().at(i);
    QStringList names;
    {
        // freed on every path
        std::unique_ptr<TZReadOnlyQuery> pq(CreateROQuery(q.Connection()));
        pq->SQL().SetText(sql.packages.join(QLatin1Char('\n')));
        bind(*pq);
        pq->Open();
        t.rename(QStringLiteral("dsTypDataChange_3"));
        for (pq->First(); !pq->Eof(); pq->Next())
            if (const QString n = pq->Fields(0)->AsString(); !n.isEmpty()) names << n;
    }
    t.rename(QStringLiteral("dsTypDataChange_4"));
    chkTypCase_->hide();
    chkTypCase_->setItems(names);
    for (int i = 0; i < names.size(); ++i) {
        const qsizetype at = checked.indexOf(names.at(i));
        if (at >= 0) {
            checked.removeAt(at);
            chkTypCase_->setChecked(i, true);
        }
        QObject::connect(chkTypCase_->button(i), &QAbstractButton::clicked, this,
                         [this] { Guarded([this] { chkTypCaseItemClick(); }); });
    }
    panTypCaseResize();
    chkTypCase_->show();
    t.rename(QStringLiteral("dsTypDataChange_5"));
    // Ticking boxes from code raises no clicked signal, so the filter has to be applied here. The
    // row details follow last, as the filter decides which row is current.
    chkTypCaseItemClick();
    dsTypBDataChange();
}

void TPageTyp::dsTypBDataChange() {
    std::optional<TraceScope> t;  // follows every row change: traced above level 0 only
    if (LogLevel > 0) t.emplace(QStringLiteral("TfrmMain.dsTypBDataChange"));
    TZReadOnlyQuery& b = *qTypB_;
    const bool rows = b.Active() && !b.IsEmpty();
    const bool vinfo = qTyp_->Active() && !qTyp_->IsEmpty() && !qTyp_->FieldByName(QStringLiteral("VInfo"))->AsString().isEmpty();
    SetEnabled("spTypInfoEtikett", rows && vinfo);
    // tcsiTyp follows BauteilVariante_ID of the row by itself
    if (!rows) {
        BildTypDet.SetFotoID(true, 0, 0, 0, 0, 0, 0);
        return;
    }
    TZConnection& conn = *b.Connection();
    const qint64 vid = b.FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt();
    const qint64 part = b.FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt();
    BildTypDet.SetFotoID(true, TBildList::GetBVarianteFotoID(conn, vid), 0, 0, TBildList::GetBauteilFotoID(conn, part),
                         TBildList::GetGehauseFotoID(conn, vid), 0);
}

void TPageTyp::AttachPictureStrips(const std::function<TBildList*(const char* name)>& strip) {
    BildTyp.SetDisplay(strip("BildTyp"));
    BildTypDet.SetDisplay(strip("BildTypDet"));
}

// ---- technical-data rows -----------------------------------------------------------------

void TPageTyp::spTypFTecDataClick() {
    // The size of lstTypTecData is the index of the new row, so it is appended right after. A
    // changed criterion and a removed row both lead to dsTypDataChange(nullptr), where the list is
    // built with the criteria of the rows then present.
    auto* row = TfrmSuchTecDataInline::AddRow(
        panTypFTecData_, int(lstTypTecData.size()), [this](QObject*) { Guarded([this] { TypTecDataChange(); }); },
        [this](QObject*, int index) { FreeTypTecData(index); });
    lstTypTecData.push_back(row);
}

void TPageTyp::TypTecDataChange() { dsTypDataChange(nullptr); }

void TPageTyp::FreeTypTecData(int index) {
    TraceScope t(QStringLiteral("FreeTypTecData_") + QString::number(index));
    if (!TfrmSuchTecDataInline::RemoveRow(lstTypTecData, index, panTypFTecData_)) return;
    dsTypDataChange(nullptr);
}

void TPageTyp::chkTypCaseItemClick() {
    TZReadOnlyQuery& b = *qTypB_;
    if (!b.Active()) return;
    TFilter f;
    // Ticks are combined with OR: DIP8 and SOT23 let rows of either package through. f starts
    // empty, and if no box is ticked it stays so and the filter is switched off, which shows the
    // rows of all packages.
    for (int i = 0; i < chkTypCase_->itemCount(); ++i)
        if (chkTypCase_->Checked(i)) {
            TFilter one = TFilterExpr::Compare(QStringLiteral("Gehause"), TFilterExpr::Op::Eq, chkTypCase_->Items().at(i));
            f = f ? TFilterExpr::Or(f, one) : one;
        }
    if (f) {
        b.SetFilter(f);
        b.SetFiltered(true);
    } else {
        b.SetFiltered(false);
        b.SetFilter(nullptr);
    }
}

void TPageTyp::panTypCaseResize() {
    // setFixedWidth at the end can raise a resize that comes back here through eventFilter.
    // caseResizeAttached_ is down during that call, so the inner one returns at once instead of
    // laying out again.
    if (!caseResizeAttached_ || !panTypCase_ || !chkTypCase_) return;
    const QFontMetrics fm(panTypCase_->font());
    QList<int> widths;
    const QStringList items = chkTypCase_->Items();
    for (const QString& s : items) widths << fm.horizontalAdvance(s);
    // The line height is measured on "ig", which reaches both above the small letters and below
    // the baseline.
    const TypCaseLayout l = TypCaseResize(int(items.size()), fm.boundingRect(QStringLiteral("ig")).height(), widths,
                                          fm.horizontalAdvance(chkTypCase_->title()), panTypCase_->height());
    chkTypCase_->setColumns(l.columns);
    if (l.alignTop) chkTypCase_->setFixedHeight(l.height);
    else {
        // Undoes the fixed height an earlier call may have set; otherwise the group would keep it.
        chkTypCase_->setMinimumHeight(0);
        chkTypCase_->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    caseResizeAttached_ = false;
    panTypCase_->setFixedWidth(l.width);
    caseResizeAttached_ = true;
}

void TPageTyp::rbTypAnsichtChange() { dsTypDataChange(nullptr); }

void TPageTyp::RefreshTyp() {
    TraceScope t(QStringLiteral("TfrmMain.RefreshTyp"));
    // Only gathers what is on show: list open, view, selected node, record, type of the current
    // part and OldTypID of the parts page. RefreshTypWanted decides from that with the tree index,
    // so a change of the rule belongs there and not here. Values that cannot be read keep their
    // defaults.
    RefreshTypState s;
    s.typBOpen = qTypB_->Active();
    auto* alle = FindAs<QAbstractButton>(QStringLiteral("rbTypAnsichtAlle"));
    s.withSubTypes = alle && alle->isChecked();
    s.selected = tvTyp_->SelectedID();
    s.qTypID = CurrentTypID();
    if (TZQuery* b = Bauteil(); b && b->Active() && !b->IsEmpty())
        s.partTypID = b->FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt();
    for (QObject* c : Owner()->children())
        if (auto* p = dynamic_cast<TPageBauteil*>(c)) s.oldTypID = p->Logic().Data.OldTypID;
    if (RefreshTypWanted(s, tvTyp_->Index())) qTypB_->Refresh();
}

void TPageTyp::UnfilterBauteil() {
    TraceScope t(QStringLiteral("TfrmMain.UnfilterBauteil"));
    TZQuery* b = Bauteil();
    if (b && Editing(*b)) b->Post();
    QTreeWidget* btyp = tvBTyp();
    QTreeWidgetItem* before = btyp ? btyp->currentItem() : nullptr;
    // Selecting "*" runs tvBTypChange, which clears the filter and its ID property. No signal
    // comes if "*" was current already, hence the separate SetFiltered(false).
    if (btyp && btyp->topLevelItemCount() > 0) btyp->setCurrentItem(btyp->topLevelItem(0));
    if (b) b->SetFiltered(false);
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterBauteil"));
    if (filter && filter->isChecked()) {
        {
            const QSignalBlocker block(filter);
            filter->setChecked(false);
        }
        CallHandler(Owner(), QStringLiteral("spFilterBauteilClick"), nullptr);
        QCoreApplication::processEvents();
    } else if (btyp && btyp->currentItem() != before) {
        QCoreApplication::processEvents();
    }
}

void TPageTyp::grdTypBautDblClick() {
    TZReadOnlyQuery& t = *qTypB_;
    if (!t.Active() || t.IsEmpty()) return;
    // Both IDs are read before UnfilterBauteil, which runs other handlers and pending events, so
    // the hit is fixed by then.
    const qint64 part = t.FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt();
    const QVariant vari = t.FieldByName(QStringLiteral("BauteilVariante_ID"))->AsVariant();
    UnfilterBauteil();
    TZQuery* b = Bauteil();
    if (b && b->Active() && b->Locate(QStringLiteral("ID"), qlonglong(part))) b->RequestCentreRow();
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain")))
        pg->setActivePage(FindAs<TTabSheet>(QStringLiteral("tabBauteil")));
    auto show = [this](const char* tab) {
        if (auto* s = FindAs<TTabSheet>(QLatin1String(tab)); s && s->PageControl()) s->PageControl()->setActivePage(s);
    };
    if (vari.isNull()) {
        show("tabBBauteil");
    } else {
        if (auto* v = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBVari"))); v && v->Active())
            v->Locate(QStringLiteral("ID"), vari);
        show("tabBGehause");
    }
    QCoreApplication::processEvents();
}

// ---- the type of the current part --------------------------------------------------------

void TPageTyp::spBauteilTypClick(QObject* sender) {
    auto* button = qobject_cast<TSpeedButton*>(sender);
    if (!button) return;
    TZQuery* b = Bauteil();
    if (!b || !b->Active()) return;
    // A record being inserted counts as present even if the dataset reports empty. The menu with
    // change and go to is offered only for a part outside insert mode that has a type; a new part
    // or type 0 goes straight to the picker.
    const qint64 typ = b->IsEmpty() && b->State() != TDataSetState::Insert
                           ? 0
                           : b->FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt();
    auto* pop = FindAs<QMenu>(QStringLiteral("popBTyp"));
    if (b->State() != TDataSetState::Insert && typ != 0 && pop)
        pop->popup(button->mapToGlobal(button->rect().bottomLeft()));
    else
        mnBTypAendClick();
}

void TPageTyp::mnBTypAendClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnBTypAendClick"));
    TZQuery* b = Bauteil();
    if (!b || !b->Active() || (b->IsEmpty() && b->State() != TDataSetState::Insert)) return;
    TField* typField = b->FieldByName(QStringLiteral("tree_typ_ID"));
    const qint64 current = typField->AsLargeInt();
    TypAuswahlRequest req;
    QTreeWidget* btyp = tvBTyp();
    if (btyp)
        for (int i = 0; i < btyp->topLevelItemCount(); ++i)
            if (IdOf(btyp->topLevelItem(i)) != 0) ToPickerNodes(btyp->topLevelItem(i), req.nodes);  // without "*"
    // Preselection: the part's own type if the tree has it, else the type selected in tvBTyp, else
    // nothing. "*" is left out of the nodes and is not preselected, as ID 0 is no type.
    if (FindTypAuswahlNode(req.nodes, int(current))) req.selectedId = int(current);
    else if (QTreeWidgetItem* sel = btyp ? btyp->currentItem() : nullptr; sel && IdOf(sel) != 0)
        req.selectedId = int(IdOf(sel));
    req.ShowBild = true;
    req.LayoutNr = 1;
    if (auto* sp = FindAs<QWidget>(QStringLiteral("spBauteilTyp"))) req.topLeft = sp->mapToGlobal(sp->rect().bottomLeft());
    const std::optional<TypAuswahlResult> r = TypAuswahlPicker::instance().pick(req);
    // Cancelled, invalid or unchanged choices return before Edit, so the part is not put into edit
    // mode for nothing. A new type is only entered into the record and not posted here.
    if (!r || r->TypID <= 0 || r->TypID == current) return;
    if (!Editing(*b)) b->Edit();
    SetLiftedValue(typField, qlonglong(r->TypID));  // the calculated path follows the value
}

void TPageTyp::popBTypPopup() {
    TZQuery* b = Bauteil();
    TField* f = b && b->Active() && !b->IsEmpty() ? b->FindField(QStringLiteral("tree_typ_ID")) : nullptr;
    SetEnabled("mnBTypGoto", f && f->AsLargeInt() > 0);
}

void TPageTyp::dbedTypDblClick() {
    TZQuery* b = Bauteil();
    QTreeWidget* btyp = tvBTyp();
    if (!b || !b->Active() || b->IsEmpty() || !btyp || btyp->topLevelItemCount() == 0) return;
    // Works as a switch. For a part of type 12, the first call selects node 12 in tvBTyp and so
    // filters the list; the next finds 12 selected and goes back to "*". A part without type, or
    // with one not in the tree, changes nothing.
    const qint64 typ = b->FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt();
    QTreeWidgetItem* root = btyp->topLevelItem(0);
    QTreeWidgetItem* sel = btyp->currentItem();
    // the filtering itself is the tree's change handler
    if (sel && sel != root && IdOf(sel) == typ) btyp->setCurrentItem(root);
    else if (QTreeWidgetItem* node = typ > 0 ? FindByData(btyp, typ) : nullptr) btyp->setCurrentItem(node);
}

bool TPageTyp::dbedTypKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // The numeric Enter key brings KeypadModifier along; with that removed it counts as plain
    // Enter. true tells eventFilter to swallow the key, which for Ctrl+Enter happens even with the
    // button disabled; other combinations, such as Shift+Enter, go on to the field.
    shift &= ~Qt::KeypadModifier;
    if (shift == Qt::NoModifier) {
        dbedTypDblClick();
        return true;
    }
    if (shift == Qt::ControlModifier) {
        auto* sp = FindAs<QWidget>(QStringLiteral("spBauteilTyp"));
        if (sp && sp->isEnabled()) spBauteilTypClick(sp);
        return true;
    }
    return false;
}

void TPageTyp::mnBTypGotoClick() {
    TZQuery* b = Bauteil();
    if (!b || !b->Active() || b->IsEmpty()) return;
    const qint64 typ = b->FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt();
    QTreeWidgetItem* node = typ > 0 ? tvTyp_->ItemOf(typ) : nullptr;
    if (!node) return;
    // The node is selected before the page is shown. If the page is still hidden, the new part
    // list is only marked as pending and is then built by the Show event.
    tvTyp_->setCurrentItem(node);
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"))) pg->setActivePage(Tab());
}

}  // namespace vorak
