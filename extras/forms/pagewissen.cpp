/*
 * Shows and edits the rows of table wissen through one query and one data source, which feed a
 * topic tree, a detail panel and a grid. Creation builds the controls, wires the dataset events
 * and leaves the page in its closed state; DoOpenWissen or the search then sets the SQL and opens
 * the query. Opening refreshes the topic list and the tree. The status filter and the search
 * change the SQL, whereas the topic filter is a predicate on the rows already loaded. Before a
 * post the page notes whether the topic changed, and the event after it uses that note to decide
 * on rebuilding the tree.
 */
#include "extras/forms/pagewissen.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "extras/forms/topicpicker.h"
#include "extras/wissen.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "techdata/tecdataframe.h"
#include "ui/colors.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"

namespace vorak {

namespace {

// Climbs from the item to its top-level ancestor and prepends on the way, so the texts read from
// the root down. A null item gives an empty list.
QStringList NodeTexts(const QTreeWidgetItem* item) {
    QStringList texts;
    for (; item; item = item->parent()) texts.prepend(item->text(0));
    return texts;
}

// Recursive: a null parent puts the nodes at the top level, and the children then go below the
// item just added. The item is attached before the descent, so it already belongs to the tree.
void AddNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TopicNode>& nodes) {
    for (const TopicNode& n : nodes) {
        auto* item = new QTreeWidgetItem(QStringList{n.text});
        if (parent) parent->addChild(item);
        else tree->addTopLevelItem(item);
        AddNodes(item, tree, n.children);
    }
}

// Descends one level per segment and returns the deepest node that matches. With only A/B in the
// tree, the path "A/B/C" yields node B; if not even the first segment is found, the result is
// null.
QTreeWidgetItem* FindPath(QTreeWidget* tree, const QString& path) {
    QTreeWidgetItem* found = nullptr;
    // The text of the node for all topics is compared whole instead of being split at slashes.
    const QStringList segs = path == kWissenAllNode ? QStringList{path} : path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A path of blanks stands for the node of notes without a topic, while an empty path names no
    // node. Hence the test for blank but not empty.
    if (path.trimmed().isEmpty() && !path.isEmpty()) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == kWissenNoTopicNode) return tree->topLevelItem(i);
        return nullptr;
    }
    for (const QString& seg : segs) {
        QTreeWidgetItem* next = nullptr;
        const int count = found ? found->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem* c = found ? found->child(i) : tree->topLevelItem(i);
            if (c->text(0) == seg) next = c;
        }
        // Stopping here keeps the last node found, so a topic that has vanished falls back to its
        // nearest remaining ancestor.
        if (!next) break;
        found = next;
    }
    return found;
}

}  // namespace

// The data change handler captures this page, so it is detached before the members are destroyed
// and can't call back into a half-dismantled object.
TPageWissen::~TPageWissen() {
    if (ds_) ds_->OnDataChange = nullptr;
    // the in-grid topic combo is bound to dsWissen, which goes first
    if (editors_) editors_->ReleaseDataSources();
}

// Finds the control by its name at the time of the call; a name that isn't found is ignored.
void TPageWissen::SetEnabled(const char* name, bool on) {
    if (auto* w = FindAs<QWidget>(QLatin1String(name))) w->setEnabled(on);
}

// A button that can't be found counts as not pressed.
bool TPageWissen::Down(const char* name) const {
    auto* b = FindAs<TSpeedButton>(QLatin1String(name));
    return b && b->Down();
}

// Looks the menu up anew at each call, because the window may replace it. Without a menu the list
// is empty and the loops over it do nothing.
QList<QAction*> TPageWissen::StatusActions() const {
    auto* m = FindAs<TPopupMenu>(QStringLiteral("popWissenStatus"));
    return m ? m->actions() : QList<QAction*>();
}

// Writes an open edit back before the visible rows change. The topic filter's entry points call it
// first, so that a record in edit isn't filtered away under the user.
void TPageWissen::PostPending() {
    if (q_ && q_->Active() && Editing(*q_)) q_->Post();
}

// The order matters: the controls bind to ds_, so query and data source must exist before
// BuildControls. The query isn't opened here; that is left to DoOpenWissen or the search.
void TPageWissen::CreateComponents() {
    q_ = std::make_unique<TZQuery>();
    q_->SetName(QStringLiteral("qWissen"));
    q_->SetConnection(&DB());
    q_->SetUpdateTable(QStringLiteral("wissen"));
    q_->SQL().SetText(QStringLiteral("SELECT * FROM wissen\nORDER BY Bezeichnung"));
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QStringLiteral("dsWissen"));
    ds_->SetDataSet(q_.get());
    ds_->SetAutoEdit(true);
    RegisterComponent(Owner(), q_.get());
    RegisterComponent(Owner(), ds_.get());
    Tab()->setCaption(QStringLiteral("Wissen"));
    Tab()->setProperty("HelpContext", 9300);
    BuildControls();
    WireDataset();
    // No close event has happened yet, so the handler is called by hand to disable the buttons
    // that need an open dataset.
    AfterClose();
}

void TPageWissen::BuildControls() {
    QWidget* page = Tab();
    auto* col = Column(page);
    auto* top = Make<TPanel>(QStringLiteral("panTopWissen"), page);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    col->addWidget(top);
    QObject* owner = Owner();
    // Connects a button to a handler registered by name with the owner. The name is resolved at
    // the click, not here. The lambda keeps the bare pointer, so the handler name must be a string
    // literal or live as long as the button.
    auto generic = [this](TSpeedButton* b, const char* handler) {
        QObject::connect(b, &QAbstractButton::clicked, this,
                         [this, b, handler] { Guarded([&] { CallHandler(Owner(), QLatin1String(handler), b); }); });
    };
    generic(MakeBarButton(owner, "spWNew", "Neu", "Neuer Eintrag", top, bar), "spNewClick");
    MakeBarButton(owner, "spWCopy", "Kopie", "Eintrag kopieren", top, bar);
    generic(MakeBarButton(owner, "spWSave", "Speichern", "Eintrag speichern", top, bar), "spSaveClick");
    MakeBarButton(owner, "spWAbort", "Abbruch", "Änderung verwerfen", top, bar);
    MakeBarButton(owner, "spWDelete", "Löschen", "Eintrag löschen", top, bar);
    generic(MakeBarButton(owner, "spWPrint", "Drucken", "Drucken", top, bar), "spPrintClick");
    TSpeedButton* search = MakeBarButton(owner, "spFilterWissen", "Y", "Filter auf Bauteil", top, bar, true);
    QObject::connect(search, &QAbstractButton::clicked, this, [this, search] { Guarded([&] { spFilterWissenClick(search); }); });
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsucheWissen"), top);
    quick->setToolTip(QStringLiteral("Schnellsuche"));
    quick->setMaximumWidth(200);
    bar->addWidget(quick);
    // textEdited reports typing by the user but not text set by code, so a programmatic change of
    // the field starts no search.
    QObject::connect(quick, &QLineEdit::textEdited, this, [this] { Guarded([this] { edSchnellsucheWissenChange(); }); });
    // Enter flips the filter button and then calls its handler directly, so the key has the same
    // effect as a click on the button.
    QObject::connect(quick, &QLineEdit::returnPressed, this, [this, search] {
        Guarded([&] {
            search->setDown(!search->Down());
            spFilterWissenClick(search);
        });
    });
    bar->addStretch(1);

    auto* split = new QSplitter(Qt::Horizontal, page);
    tv_ = Make<QTreeWidget>(QStringLiteral("tvWissen"), split);
    tv_->setHeaderHidden(true);
    tv_->setMaximumWidth(700);
    tv_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Covers the mouse, the keyboard and selection by code. CalcWissenTree blocks this signal
    // while it rebuilds the tree.
    QObject::connect(tv_, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { tvWissenChange(); }); });
    auto* right = new QWidget(split);
    auto* rcol = new QVBoxLayout(right);
    rcol->setContentsMargins(0, 0, 0, 0);
    auto* det = Make<TPanel>(QStringLiteral("panWissenDet"), right);
    auto* grid = new QGridLayout(det);
    grid->setContentsMargins(2, 2, 2, 2);
    // the labels named, each with its control as buddy
    auto label = [&](const char* name, const char* caption, QWidget* buddy) {
        auto* l = Make<QLabel>(QLatin1String(name), det);
        l->setText(QString::fromUtf8(caption));
        l->setBuddy(buddy);
        return l;
    };
    auto edit = [&](const char* name, const char* field) {
        auto* e = Make<TDBEdit>(QLatin1String(name), det);
        e->SetDataSource(ds_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto text = [&](const char* name, const char* field) {
        auto* t = Make<TDBText>(QLatin1String(name), det);
        t->SetDataSource(ds_.get());
        t->SetDataField(QLatin1String(field));
        return t;
    };
    auto speed = [&](const char* name, const char* caption, const char* hint, bool checkable = false) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), det);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setCheckable(checkable);
        return b;
    };
    // The running grid row. The label is placed with r and the field after it with r++, so
    // swapping the two calls of a pair would put the label one row too low.
    int r = 0;
    grid->addWidget(new QLabel(QStringLiteral("ID"), det), r, 0);
    auto* ids = new QHBoxLayout;
    ids->addWidget(text("DBText30", "ID"));
    ids->addWidget(text("DBText31", "AendDatum"));
    grid->addLayout(ids, r++, 1);
    TDBEdit* name = edit("DBEdit68", "Bezeichnung");
    grid->addWidget(label("lbWissenBez", "Bezeichnung", name), r, 0);
    grid->addWidget(name, r++, 1);
    auto* themaRow = new QHBoxLayout;
    cboThema_ = Make<TDBComboBox>(QStringLiteral("cboWissenThema"), det);
    grid->addWidget(label("lbWissenThema", "Thema", cboThema_), r, 0);
    cboThema_->SetDataSource(ds_.get());
    cboThema_->SetDataField(QStringLiteral("Thema"));
    cboThema_->setMaxVisibleItems(16);
    // Routes the combo's key presses through eventFilter, which holds back plain arrow keys while
    // browsing.
    cboThema_->installEventFilter(this);
    themaRow->addWidget(cboThema_, 1);
    TSpeedButton* themaFilter = speed("spFilterWissenThema", "Y", "Filter auf Variante", true);
    // A left click filters by the current row's topic; with this policy a right click arrives as a
    // signal instead and opens the topic picker.
    themaFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(themaFilter, &QAbstractButton::clicked, this, [this] { Guarded([this] { spFilterWissenThemaClick(); }); });
    QObject::connect(themaFilter, &QWidget::customContextMenuRequested, this,
                     [this] { Guarded([this] { mnWissenFilterClick(); }); });
    themaRow->addWidget(themaFilter);
    grid->addLayout(themaRow, r++, 1);
    grid->addWidget(label("lbProjektHistStatus1", "Status", nullptr), r, 0);
    auto* statusRow = new QHBoxLayout;
    // One button per status value, 0 to 6. The names spWissenStat0 to spWissenStat6 are a
    // contract: qWissenStatusGetText and dsWissenDataChange find the buttons by them.
    for (int i = 0; i <= 6; ++i) {
        const QByteArray name = "spWissenStat" + QByteArray::number(i);
        TSpeedButton* b = speed(name.constData(), "", "", true);
        b->setText(QString::number(i));
        // The tooltip doubles as the display text of the status: qWissenStatusGetText reads it for
        // the Status field. Here it starts out as the bare number.
        b->setToolTip(QString::number(i));
        // Qt groups auto-exclusive buttons by their parent, so pressing one status releases the
        // others. The filter buttons in the same panel aren't auto-exclusive and stay independent.
        b->setAutoExclusive(true);
        // The tag holds the status value that spWissenStatusClick writes into the record.
        SetTag(b, i);
        // A colour of 0 means that the status has none, and the button keeps its normal palette.
        if (const TColor c = WissenStatusColor(i)) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::Button, ToQColor(c));
            b->setPalette(pal);
            b->setAutoFillBackground(true);
        }
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b] { Guarded([&] { spWissenStatusClick(b); }); });
        statusRow->addWidget(b);
    }
    TSpeedButton* statusFilter = speed("spWissenFilterS", "Y", "Filter auf aktuellen Status", true);
    statusFilter->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(statusFilter, &QAbstractButton::clicked, this,
                     [this, statusFilter] { Guarded([&] { spWissenFilterSClick(statusFilter); }); });
    QObject::connect(statusFilter, &QWidget::customContextMenuRequested, this, [this, statusFilter] {
        Guarded([&] {
            // the menu by name: the window may build it anew (a language change)
            if (auto* m = FindAs<TPopupMenu>(QStringLiteral("popWissenStatus")))
                m->popup(statusFilter->mapToGlobal(QPoint(0, statusFilter->height())));
        });
    });
    statusRow->addWidget(statusFilter);
    TSpeedButton* infoLabel = speed("spWInfoEtikett", "E", "Drucke Etikett");
    ConnectInfoLabelButton(Owner(), infoLabel);
    statusRow->addWidget(infoLabel);
    statusRow->addStretch(1);
    grid->addLayout(statusRow, r++, 1);
    TDBEdit* info = edit("DBEdit123", "Info");
    grid->addWidget(label("lbWissenInfo", "Info", info), r, 0);
    grid->addWidget(info, r++, 1);
    TDBEdit* handbuch = edit("dbedHandbuch5", "Handbuch");
    grid->addWidget(label("lbWissenHandbuch", "Handbuch", handbuch), r, 0);
    auto* manual = new QHBoxLayout;
    manual->addWidget(handbuch, 1);
    manual->addWidget(speed("spHandbuch5", "...", "Handbuch auswählen"));
    manual->addWidget(speed("spHandbuch5Exec", "»", "Handbuch öffnen"));
    grid->addLayout(manual, r++, 1);
    auto memo = [&](const char* name, const char* field) {
        auto* m = Make<TDBMemo>(QLatin1String(name), det);
        m->SetDataSource(ds_.get());
        m->SetDataField(QLatin1String(field));
        return m;
    };
    TDBMemo* description = memo("DBMemoWissen", "Beschreibung");
    grid->addWidget(label("lbWissenBez1", "Beschreibung", description), r, 0);
    grid->addWidget(description, r++, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bemerkung"), det), r, 0);
    grid->addWidget(memo("DBMemoWissenBem", "Bemerkung"), r++, 1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(Make<TPanel>(QStringLiteral("panWTecData"), det), 1);
    // dsWissenDataChange looks this panel up by name and reads the picture strip from its BildList
    // property.
    auto* bild = Make<TPanel>(QStringLiteral("panWissenBild"), det);
    bild->setFixedHeight(120);
    lower->addWidget(bild, 1);
    grid->addLayout(lower, r++, 0, 1, 2);
    rcol->addWidget(det);
    auto* grd = qobject_cast<TDBGrid*>(MakeDBGrid(Owner(), QStringLiteral("grdWissen"), right));
    // The factory's widget may not be a TDBGrid; the page then goes without a grid, and editors_
    // isn't created here.
    if (grd) {
        grd->SetDataSource(ds_.get());
        grd->SetDrawMode(TGridDrawMode::Generic);
        WireGridEditors(grd);
        rcol->addWidget(grd, 1);
    }
    split->addWidget(right);
    split->setStretchFactor(1, 3);
    col->addWidget(split, 1);

    // Publishes a method under a name for callers that know the page only by handler names. The
    // function is copied into the registered lambda, since the registration outlives this call.
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named("DoOpenWissen", [this](QObject*) { DoOpenWissen(); });
    named("spFilterWissenClick", [this](QObject* s) { spFilterWissenClick(s); });
    named("spFilterWissenThemaClick", [this](QObject*) { spFilterWissenThemaClick(); });
    named("dsWissenDataChange", [this](QObject*) { dsWissenDataChange(); });
    named("mnWissenFilterClick", [this](QObject*) { mnWissenFilterClick(); });
    // the status filter's menu (popWissenStatus) is the window's, built from the status buttons
    named("mnWissenStatusClick", [this](QObject* s) { mnWissenStatusClick(qobject_cast<QAction*>(s)); });
    // Three names lead to one method; grdWissenSelectEditor composes them from the letter of the
    // option field.
    for (const char* n : {"qWissenOptAEdit", "qWissenOptBEdit", "qWissenOptCEdit"})
        named(n, [this](QObject* s) { qWissenOptEdit(s); });
}

// Creates the editor helper and puts a delegate in front of the grid that asks
// grdWissenSelectEditor which editor a cell gets.
void TPageWissen::WireGridEditors(QAbstractItemView* grid) {
    editors_ = new GridEditors(this);
    editors_->spNewClick = [this, grid](TDataSet&) { CallHandler(Owner(), QStringLiteral("spNewClick"), grid); };
    // The grid's present delegate is handed over before setItemDelegate replaces it, so the new
    // one can build on it.
    auto* delegate = new CellPaintingEditorDelegate(editors_, grid, grid->itemDelegate());
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        Guarded([&] { grdWissenSelectEditor(g, field, editor); });
    };
    grid->setItemDelegate(delegate);
}

// Chooses the in-place editor for a cell. The common choice of GridEditors comes first, then the
// topic combo, then the language lists of OptA to OptC. A null editor on return means that this
// page offers none.
void TPageWissen::grdWissenSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor) {
    editor = nullptr;
    if (MainState().ReadOnlyMode || !field || !editors_) return;
    editors_->ReadOnlyMode = false;
    // A true result alone isn't enough: without an editor the search goes on with the page's own
    // fields.
    if (editors_->grdSelectEditor(grid, field, editor) && editor) return;
    editor = nullptr;
    const QString name = field->FieldName();
    if (name.compare(QLatin1String("Thema"), Qt::CaseInsensitive) == 0) {
        if (!cboThema_) return;
        TDBComboBox* c = editors_->GetGridDBCombo();
        // The grid's shared combo is set up after the panel's topic combo and placed in the
        // focused cell. Source and field are then set explicitly, so that it edits the cell's own
        // column.
        CopyObject(cboThema_, c, editors_->FocusedCellRect);
        c->SetDataSource(ds_.get());
        c->SetDataField(field->FieldName());
        editor = c;
        return;
    }
    static const char* const opts[] = {"OptA", "OptB", "OptC"};
    // The index ties field, holder, list number and handler together: i = 1 means OptB,
    // optHolders_[1], list 80 and the handler qWissenOptBEdit.
    for (int i = 0; i < 3; ++i) {
        if (name.compare(QLatin1String(opts[i]), Qt::CaseInsensitive) != 0) continue;
        if (!editors_->SelectEditorLangList(optHolders_[i], editor, field, 79 + i, true)) {
            editor = nullptr;
            return;
        }
        const QString handler = QStringLiteral("qWissenOpt") + QLatin1Char(char('A' + i)) + QStringLiteral("Edit");
        // The change goes through the registered name instead of a direct call, so a handler
        // registered under that name is the one that runs.
        HandlersOf(optHolders_[i]).OnChange = [this, handler](QObject* s) { CallHandler(Owner(), handler, s); };
        return;
    }
}

void TPageWissen::qWissenOptEdit(QObject* sender) {
    if (editors_) editors_->qOptABCEdit(sender);
}

// Returning true swallows the key, so the combo never sees it.
bool TPageWissen::eventFilter(QObject* watched, QEvent* event) {
    // cboWissenKeyDown: the arrows would step through the topics and edit the note
    if (watched == cboThema_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool arrow = k->key() == Qt::Key_Left || k->key() == Qt::Key_Up || k->key() == Qt::Key_Right ||
                           k->key() == Qt::Key_Down;
        // Stops just the plain arrows, and just in browse state. The keypad flag is masked out, as
        // Qt may set it on arrow keys. Alt+Down has a real modifier and passes, as do the arrows
        // once the record is in edit or insert.
        if (arrow && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && q_ && q_->Active() &&
            q_->State() == TDataSetState::Browse)
            return true;
    }
    return TMainPage::eventFilter(watched, event);
}

// Connects the query's events to the page. This has to happen before the first open, because
// AfterOpen sets up the fields and fills the topic list and the tree.
void TPageWissen::WireDataset() {
    TZQuery& q = *q_;
    q.BeforeOpen = qryBeforeOpen;
    UseGenericDelete(q);
    q.BeforeClose = [this](TDataSet& ds) { CallHandler(Owner(), QStringLiteral("qryBeforeClose"), &ds); };
    q.AfterOpen = [this](TDataSet&) { AfterOpen(); };
    q.AfterClose = [this](TDataSet&) { AfterClose(); };
    q.AfterEdit = q.AfterInsert = [this](TDataSet&) {
        SetEnabled("spWAbort", true);
        SetEnabled("spWSave", true);
    };
    // Post, cancel and delete all end an edit and share one handler, which resets the buttons and
    // rebuilds the tree if a topic change was noted.
    q.AfterPost = q.AfterCancel = q.AfterDelete = [this](TDataSet&) { AfterPost(); };
    q.BeforePostAsk = [this](TDataSet&) { BeforePostAsk(); };
    q.BeforePost = [this](TDataSet&) { BeforePost(); };
    // The technical data frame drops its selection before the common cancel step runs.
    q.BeforeCancel = [this](TDataSet& ds) {
        if (auto* f = dynamic_cast<TTecDataShowFrame*>(Find(QStringLiteral("tcsiWissen")))) f->ClearSelection();
        qryBeforeCancel(ds);
    };
    q.OnNewRecord = [this](TDataSet&) { NewRecord(); };
    // A null field means that the whole record changed. Of the single fields just Status, Handbuch
    // and Info cause a refresh, as the controls set in dsWissenDataChange depend on them; typing
    // in other fields costs nothing.
    ds_->OnDataChange = [this](TDataSource&, TField* f) {
        if (f && f->FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) != 0 &&
            f->FieldName().compare(QLatin1String("Handbuch"), Qt::CaseInsensitive) != 0 &&
            f->FieldName().compare(QLatin1String("Info"), Qt::CaseInsensitive) != 0)
            return;
        Guarded([this] { dsWissenDataChange(); });
    };
}

// Null gives an empty text, 0 to 6 the tooltip of the matching status button, and other values the
// number itself: 9 is shown as "9".
QString TPageWissen::qWissenStatusGetText(const QVariant& status) const {
    if (status.isNull() || !status.isValid()) return {};
    const int s = status.toInt();
    if (s >= 0 && s <= 6)
        if (auto* b = FindAs<TSpeedButton>(QStringLiteral("spWissenStat") + QString::number(s))) return b->toolTip();
    return QString::number(s);
}

// Runs after each open, including the reopen by a filter, and sets up the field properties and
// display texts again before the lists and buttons follow.
void TPageWissen::AfterOpen() {
    TraceScope t(QStringLiteral("TfrmMain.qWissenAfterOpen"));
    TZQuery& q = *q_;
    if (TField* f = q.FindField(QStringLiteral("Status"))) {
        // Keeps the grid from editing the status directly; spWissenStatusClick lifts the lock for
        // its own write.
        f->SetReadOnly(true);
        f->OnGetText = [this](TField& fld, QString& text, bool) { text = qWissenStatusGetText(fld.AsVariant()); };
    }
    for (const char* n : {"ID", "Foto_ID", "TecData", "AendDatum", "IDGUID", "IDGUIDT", "OptA", "OptB", "OptC"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetVisible(false);
    // The same list as above without OptA, OptB and OptC: those start hidden but stay writable,
    // since the grid has editors for them.
    for (const char* n : {"ID", "Foto_ID", "TecData", "AendDatum", "IDGUID", "IDGUIDT"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetReadOnly(true);
    FieldDisplay& fd = MainFieldDisplay();
    for (const char* n : {"Beschreibung", "Bemerkung"}) fd.BindFieldText(q, QLatin1String(n), FieldText::Beschreibung);
    fd.BindFieldText(q, QStringLiteral("Handbuch"), FieldText::Handbuch);
    // The tags 79 to 81 are the list numbers that grdWissenSelectEditor passes as 79 + i, so
    // display and editor use the same lists. Change both places together.
    const std::pair<const char*, int> opts[] = {{"OptA", 79}, {"OptB", 80}, {"OptC", 81}};
    for (const auto& [n, tag] : opts)
        if (TField* f = q.FindField(QLatin1String(n))) {
            f->SetTag(tag);
            fd.BindFieldText(f, FieldText::slLanguage);
        }
    SetEnabled("spWSave", false);
    SetEnabled("spWNew", !q.ReadOnly());
    SetEnabled("spWCopy", !q.ReadOnly());
    SetEnabled("spWDelete", !q.ReadOnly() && !q.IsEmpty());
    SetEnabled("spWPrint", true);
    if (cboThema_) {
        // Refilling the list must not look like input by the user, so the signals are held back
        // and the edit text is put back at the end.
        const QSignalBlocker block(cboThema_);
        const QString keep = cboThema_->currentText();
        cboThema_->clear();
        // The empty first entry lets the user clear the topic. BeforePostAsk relies on it when it
        // inserts new topics at index 1.
        cboThema_->addItem(QString());
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection()));
        r->SQL().SetText(QStringLiteral("SELECT DISTINCT Thema FROM wissen\nORDER BY Thema"));
        r->Open();
        QString before;
        for (r->First(); !r->Eof(); r->Next()) {
            const QString t = r->Fields(0)->AsString();
            // Null and empty topics are skipped, as the empty entry already stands for them.
            // Comparing with the previous row suffices because the rows come sorted.
            if (!t.isEmpty() && t != before) cboThema_->addItem(t);
            before = t;
        }
        cboThema_->setEditText(keep);
    }
    // An empty topic tells the rebuild to keep the node that is selected now.
    CalcWissenTree(QString());
    dsWissenDataChange();
}

// Besides real closes this also serves CreateComponents, which calls it to set the initial state.
void TPageWissen::AfterClose() {
    for (const char* n : {"spWAbort", "spWSave", "spWNew", "spWCopy", "spWDelete", "spWPrint", "spHandbuch5"})
        SetEnabled(n, false);
    if (auto* f = dynamic_cast<TTecDataShowFrame*>(Find(QStringLiteral("tcsiWissen")))) f->UpdateTecData(false);
}

void TPageWissen::AfterPost() {
    TZQuery& q = *q_;
    SetEnabled("spWAbort", false);
    SetEnabled("spWSave", false);
    SetEnabled("spWDelete", !q.ReadOnly() && !q.IsEmpty());
    if (treeDirty_) {
        // If no node was selected, the rebuild shouldn't select one either, so the noted topic is
        // dropped. Otherwise the tree moves to the topic just posted.
        if (!tv_ || !tv_->currentItem()) lastThema_.clear();
        CalcWissenTree(lastThema_);
    }
}

// The node's path as WissenNodePath forms it from the texts and from whether the node has
// children. Without a current node it is empty.
QString TPageWissen::SelectedNodePath() const {
    QTreeWidgetItem* node = tv_ ? tv_->currentItem() : nullptr;
    return node ? WissenNodePath(NodeTexts(node), node->childCount() > 0) : QString();
}

// A new note starts with the topic of the selected node. A blank path trims to nothing and leaves
// Thema unset.
void TPageWissen::NewRecord() {
    TraceScope t(QStringLiteral("TfrmMain.qWissenNewRecord"));
    if (!tv_ || !tv_->currentItem()) return;
    const QString path = SelectedNodePath().trimmed();
    if (TField* f = q_->FindField(QStringLiteral("Thema")); f && !path.isEmpty()) f->SetAsString(path);
}

// Settles the final topic and notes in treeDirty_ and lastThema_ what AfterPost needs. It must
// happen here, while OldValue still holds the topic before the edit.
void TPageWissen::BeforePostAsk() {
    TraceScope t(QStringLiteral("TfrmMain.qWissenBeforePost"));
    TZQuery& q = *q_;
    qryNormaliseText(q);
    TField* thema = q.FieldByName(QStringLiteral("Thema"));
    // The node for all topics is no topic of its own, so its text is stored as null.
    if (thema->AsString() == kWissenAllNode) thema->Clear();
    const QString topic = thema->AsString();
    const QVariant old = thema->OldValue();
    // A null old value counts as empty. From null to "" the tree stays as it is; from "A" to "A/B"
    // it is due for a rebuild. An insert marks it in any case.
    treeDirty_ = q.State() == TDataSetState::Insert || (old.isNull() ? QString() : old.toString()) != topic;
    lastThema_ = topic;
    // Makes a new topic selectable at once, without waiting for the next open. It goes right
    // behind the empty entry, out of sorted order until AfterOpen refills the list.
    if (cboThema_ && !topic.isEmpty() && cboThema_->findText(topic) < 0) {
        const QSignalBlocker block(cboThema_);
        const QString edit = cboThema_->currentText();
        if (cboThema_->count() > 1) cboThema_->insertItem(1, topic);
        else cboThema_->addItem(topic);
        cboThema_->setEditText(edit);
    }
    qryBezBeforePostAsk(q);
}

void TPageWissen::BeforePost() {
    TraceScope t(QStringLiteral("TfrmMain.qWissenBeforePost"));
    qryBeforePost(*q_);
    if (auto* f = dynamic_cast<TTecDataShowFrame*>(Find(QStringLiteral("tcsiWissen")))) f->TecDataSaveParam();
}

// Rebuilds the tree from the distinct topics in the table and restores the selection: the given
// topic, or the current node if thema is empty.
void TPageWissen::CalcWissenTree(const QString& thema) {
    if (!tv_) return;
    TraceScope t(QStringLiteral("CalcWissenTree"));
    // throttled: a rebuild within the timer's period after another is skipped
    if (Tag(tv_) > 0) {
        // The tag works as a one-step lock. A build at tag 0 raises it to 1; the next call finds
        // 1, lowers it to 0 and returns without building; the call after that builds again. A
        // skipped call leaves treeDirty_ as it was.
        SetTag(tv_, Tag(tv_) - 1);
        return;
    }
    SetTag(tv_, Tag(tv_) + 1);
    QString keep = thema;
    bool expanded = false;
    if (keep.isEmpty())
        if (QTreeWidgetItem* cur = tv_->currentItem()) {
            // The selection is kept as text, because clear() below deletes the items. Whether the
            // node was expanded is carried over just in this case, not for a given topic.
            keep = NodeTexts(cur).join(QLatin1Char('/'));
            expanded = cur->isExpanded();
        }
    QList<QVariant> topics;
    // Without a connection the topic list stays empty and the tree is built from that.
    if (q_->Connection() && q_->Connection()->Connected()) {
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q_->Connection()));
        r->SQL().SetText(QStringLiteral("SELECT DISTINCT Thema FROM wissen\nORDER BY Thema"));
        r->Open();
        for (r->First(); !r->Eof(); r->Next()) topics << r->Fields(0)->AsVariant();
    }
    {
        // Clearing and reselecting would otherwise trigger tvWissenChange, which posts a pending
        // edit and sets the topic filter.
        const QSignalBlocker block(tv_);
        tv_->setUpdatesEnabled(false);
        tv_->clear();
        AddNodes(nullptr, tv_, WissenTreeNodes(topics));
        // FindPath may return an ancestor if the old node is gone, so the selection moves up
        // instead of getting lost.
        if (QTreeWidgetItem* sel = keep.isEmpty() ? nullptr : FindPath(tv_, keep)) {
            tv_->setCurrentItem(sel);
            sel->setExpanded(expanded);
        }
        tv_->setUpdatesEnabled(true);
    }
    if (auto* timer = FindAs<QTimer>(QStringLiteral("tmrTV")); timer && Tag(tv_) > 0) timer->start();
    treeDirty_ = false;
}

// The single place where the topic filter is set or removed; it keeps topicFilter_, the button and
// the query's filter in step. No value means no filter.
void TPageWissen::ApplyTopicFilter(std::optional<TopicFilter> f) {
    topicFilter_ = std::move(f);
    if (auto* b = FindAs<TSpeedButton>(QStringLiteral("spFilterWissenThema"))) {
        const QSignalBlocker block(b);
        b->setDown(topicFilter_.has_value());
    }
    if (topicFilter_) {
        // the two filter buttons of the panel: at most one is down
        if (auto* s = FindAs<TSpeedButton>(QStringLiteral("spWissenFilterS")); s && s->Down()) {
            // Releasing the status filter also ticks its whole menu again and reopens the query,
            // so the predicate below works on rows of every status in the menu.
            s->setDown(false);
            for (QAction* a : StatusActions()) a->setChecked(true);
            DoOpenWissen();
        }
        // The predicate is set before filtering is switched on, and in the other branch removed
        // after it is switched off. So the query never filters without a predicate.
        q_->SetFilter(TopicFilterPredicate(*topicFilter_));
        q_->SetFiltered(true);
    } else {
        q_->SetFiltered(false);
        q_->SetFilter(nullptr);
    }
}

void TPageWissen::tvWissenChange() {
    TraceScope t(QStringLiteral("TfrmMain.tvWissenChange"));
    PostPending();
    const QString path = SelectedNodePath();
    // The test is on the untrimmed path: an empty one removes the filter, whereas a blank one
    // trims to "" and sets a filter with an empty topic.
    if (path.isEmpty()) ApplyTopicFilter(std::nullopt);
    else ApplyTopicFilter(TopicFilter{path.trimmed(), false});
}

// Works in two ways. With the filter button down, each change runs the search query again;
// otherwise the cursor jumps to the first Bezeichnung that begins with the text, ignoring case. If
// nothing matches, the row stays.
void TPageWissen::edSchnellsucheWissenChange() {
    auto* e = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheWissen"));
    if (!e) return;
    if (Down("spFilterWissen")) {
        spFilterWissenClick(e);
        return;
    }
    if (!q_->Active()) return;
    if (e->text().isEmpty()) q_->First();
    else if (q_->Locate(QStringLiteral("Bezeichnung"), e->text(), loCaseInsensitive | loPartialKey))
        q_->RequestCentreRow();
}

// Closes the query, replaces its SQL by the search statement and opens it again. The current ID is
// remembered first, because closing loses the row; 0 stands for no row.
void TPageWissen::spFilterWissenClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spFilterWissenClick"));
    TZQuery& q = *q_;
    const qint64 back = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    q.Close();
    auto* e = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheWissen"));
    // The escape clause for LIKE depends on the kind of database, so the connection's type goes
    // into the statement.
    const int type = q.Connection() ? q.Connection()->TypeIndex() : 0;
    const SqlText sql = WissenSearchSQL(Down("spFilterWissen"), e ? e->text() : QString(), LikeEscapeClause(type));
    q.SQL().SetText(sql.text());
    // The values can be bound just after SetText, as the parameters belong to the new statement.
    for (const auto& [n, v] : sql.params) q.ParamByName(n)->SetValue(v);
    q.Open();
    // A caller that passes no sender doesn't want the old row back. If the row is no longer in the
    // result, the cursor stays where the open put it.
    if (sender && back > 0 && q.Locate(QStringLiteral("ID"), qlonglong(back))) q.RequestCentreRow();
}

// Opens the query with the SQL for the status filter: the state of its button plus tag and tick of
// each menu item. The previous row is found again by its ID if it is still in the result.
void TPageWissen::DoOpenWissen() {
    TraceScope t(QStringLiteral("TfrmMain.DoOpenWissen"));
    TZQuery& q = *q_;
    const qint64 back = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    q.Close();
    StatusMenuItems items;
    for (QAction* a : StatusActions()) items.push_back({Tag(a), a->isChecked()});
    const SqlText sql = WissenOpenSQL(Down("spWissenFilterS"), items);
    q.SQL().SetText(sql.text());
    q.Open();
    if (back > 0 && q.Locate(QStringLiteral("ID"), qlonglong(back))) q.RequestCentreRow();
}

// The ticks are adjusted just when the filter button itself is the sender; other callers keep them
// and merely reopen.
void TPageWissen::spWissenFilterSClick(QObject* sender) {
    auto* b = FindAs<TSpeedButton>(QStringLiteral("spWissenFilterS"));
    if (b && sender == b) {
        if (b->Down()) {
            // Pressing the button narrows the menu to the current row's status: with status 3 just
            // the item tagged 3 stays ticked. Without a row, 0 is used.
            const int status = q_->Active() && !q_->IsEmpty() ? q_->FieldByName(QStringLiteral("Status"))->AsInteger() : 0;
            for (QAction* a : StatusActions()) a->setChecked(Tag(a) == status);
            // at most one of the panel's two filters is down
            if (topicFilter_) ApplyTopicFilter(std::nullopt);
        } else {
            for (QAction* a : StatusActions()) a->setChecked(true);
        }
    }
    DoOpenWissen();
}

void TPageWissen::mnWissenStatusClick(QAction* item) {
    if (!item) return;
    // the menu toggles the tick itself (its items are checkable)
    bool any = false;
    // The filter counts as active as soon as one item is unticked; with the whole menu ticked the
    // button goes up again.
    for (QAction* a : StatusActions()) any = any || !a->isChecked();
    if (auto* b = FindAs<TSpeedButton>(QStringLiteral("spWissenFilterS"))) b->setDown(any);
    DoOpenWissen();
}

// The click has already toggled the button, so its state tells what is wanted: down takes the
// topic of the current row, up removes the filter.
void TPageWissen::spFilterWissenThemaClick() {
    PostPending();
    if (Down("spFilterWissenThema")) {
        const QString thema =
            q_->Active() && !q_->IsEmpty() ? q_->FieldByName(QStringLiteral("Thema"))->AsString() : QString();
        ApplyTopicFilter(TopicFilter{thema, false});
    } else {
        ApplyTopicFilter(std::nullopt);
    }
}

void TPageWissen::mnWissenFilterClick() {
    // The picker starts with the filter in force or, if there is none, with the topic of the
    // current row.
    const QString current = topicFilter_ && q_->Filtered()
                                ? TopicFilterText(*topicFilter_)
                                : (q_->Active() && !q_->IsEmpty() ? q_->FieldByName(QStringLiteral("Thema"))->AsString()
                                                                  : QString());
    QString result;
    TThemaPickerArgs args;
    args.sender = Find(QStringLiteral("spFilterWissenThema"));
    args.table = QStringLiteral("wissen");
    args.current = current;
    args.allowSubItems = true;
    args.conn = q_->Connection();
    // Any result other than 1 leaves the filter and a pending edit untouched; the edit is posted
    // after the choice has been made.
    if (BuildThemaFilterMenu(args, result) != 1) return;
    PostPending();
    ApplyTopicFilter(TopicFilterFromText(result));
}

// Writes the button's status into the current record and leaves the record in edit, so the user
// still has to save or cancel. On an empty dataset it starts a new record.
void TPageWissen::spWissenStatusClick(TSpeedButton* sender) {
    if (!sender || !q_->Active()) return;
    TZQuery& q = *q_;
    if (q.ReadOnly()) {
        // The click has already moved the pressed state to another button; the refresh moves it
        // back to the status of the record.
        dsWissenDataChange();
        return;
    }
    const int tag = Tag(sender);
    TField* status = q.FieldByName(QStringLiteral("Status"));
    // The same status again starts no edit. Null is kept apart from 0: a record without a status
    // shows button 0 as pressed, yet a click on it still stores 0.
    if (!q.IsEmpty() && !status->IsNull() && status->AsInteger() == tag) return;
    if (q.IsEmpty()) q.Append();
    else if (!Editing(q)) q.Edit();
    CallHandler(Owner(), QStringLiteral("CheckActiveControlToDB"), nullptr);
    // AfterOpen made the field read-only, so the lock is opened for this one assignment and closed
    // right after it.
    status->SetReadOnly(false);
    status->SetAsInteger(tag);
    status->SetReadOnly(true);
}

// Brings the buttons, the technical data frame and the picture strip in line with the current
// record. An empty dataset counts as empty texts, status 0 and ID 0.
void TPageWissen::dsWissenDataChange() {
    TZQuery& q = *q_;
    if (!q.Active()) return;
    const bool empty = q.IsEmpty();
    auto text = [&](const char* n) { return empty ? QString() : q.FieldByName(QLatin1String(n))->AsString(); };
    SetEnabled("spHandbuch5Exec", !text("Handbuch").isEmpty());
    SetEnabled("spHandbuch5", !MainState().ReadOnlyMode && !empty);
    SetEnabled("spWInfoEtikett", !text("Info").isEmpty());
    const int status = empty ? 0 : q.FieldByName(QStringLiteral("Status"))->AsInteger();
    if (auto* b = FindAs<TSpeedButton>(QStringLiteral("spWissenStat") + QString::number(status))) b->setDown(true);
    if (auto* f = dynamic_cast<TTecDataShowFrame*>(Find(QStringLiteral("tcsiWissen")))) f->UpdateTecData(false);
    const qint64 id = empty ? 0 : q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    // The pictures are loaded again just when the ID changes. Edits of Status, Handbuch or Info
    // also arrive here and would otherwise reload the strip each time.
    if (id != stripId_) {
        stripId_ = id;
        auto* host = FindAs<QWidget>(QStringLiteral("panWissenBild"));
        // The property holds an untyped pointer that is cast without a check, so whoever sets
        // BildList must store a TBildStrip there. An unset property gives null and is skipped.
        if (auto* strip = host ? static_cast<TBildStrip*>(host->property("BildList").value<void*>()) : nullptr)
            strip->SetFotoID(false, empty ? 0 : q.FieldByName(QStringLiteral("Foto_ID"))->AsLargeInt(), 0, 0, 0, 0, 0);
    }
}

}  // namespace vorak
