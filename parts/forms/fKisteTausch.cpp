/*
 * Builds the window for moving stock between boxes and compartments and keeps its three panes in
 * step. BuildTree fills the tree and FachList, whose indexes the compartment nodes carry, and
 * OpenBauteil loads the part list. A change of the tree's current node reaches tvKisteChange,
 * which reopens qInhalt for that node and decides which buttons are enabled; a row change in the
 * part list refreshes the pictures. OpenKisteTausch is the way in: it makes the window or finds
 * the open one through CurrentKisteTausch, sets the read-only state, positions it and then shows
 * or raises it.
 */
#include "parts/forms/fKisteTausch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "foundation/configvalues.h"
#include "media/bildlist.h"
#include "ui/gridlayout.h"
#include "media/forms/bildstrip.h"
#include "parts/kiste.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

namespace {

// The node data: -1 the pseudo box, a box's ID on root nodes, the FachList index below.
constexpr int kValue = Qt::UserRole;

// A widget created with a QSplitter as parent becomes its next pane, so the order of the calls is
// the order from left to right. The new layout is handed back through the reference, which lets
// the caller reuse one variable for pane after pane.
QWidget* Column(QWidget* parent, const char* name, const QString& header, QVBoxLayout*& layout) {
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    layout = new QVBoxLayout(w);
    layout->setContentsMargins(2, 2, 2, 2);
    if (!header.isEmpty()) layout->addWidget(new QLabel(header, w));
    return w;
}

}  // namespace

// Returns a reference so that callers can assign the pointer as well as read it. The pointer owns
// nothing: OpenKisteTausch holds the window, and both its guard and the window's destructor reset
// the pointer.
KisteTauschWindow*& CurrentKisteTausch() {
    static KisteTauschWindow* current = nullptr;
    return current;
}

// The cast also yields nullptr when another implementation of KisteTauschWindow, such as a test's
// fake, is the current one.
TfrmKisteTausch* frmKisteTausch() { return dynamic_cast<TfrmKisteTausch*>(CurrentKisteTausch()); }

// The static is filled with the defaults on the first call and handed out by reference, so a
// replaced function stays in place for later openings. KisteTauschWindow is not itself a dialog,
// hence the casts across to QDialog; an implementation that is no dialog is neither run nor raised
// by the defaults.
KisteTauschShow& KisteTauschSeam() {
    static KisteTauschShow seam{
        [](QWidget* owner) -> std::unique_ptr<KisteTauschWindow> { return std::make_unique<TfrmKisteTausch>(owner); },
        [](KisteTauschWindow& w) {
            if (auto* d = dynamic_cast<QDialog*>(&w)) d->exec();
        },
        [](KisteTauschWindow& w) {
            if (auto* d = dynamic_cast<QDialog*>(&w)) {
                d->raise();
                d->activateWindow();
            }
        }};
    return seam;
}

// Without a connection the window works on DB(). The order matters: the queries and data sources
// must exist before BuildTree and OpenBauteil, and PictureList before the part list opens, because
// opening it can already report a row. The signals are connected last, so filling the tree and
// restoring the layout trigger none of the slots.
TfrmKisteTausch::TfrmKisteTausch(QWidget* owner, TZConnection* conn) : QDialog(owner), conn_(conn ? conn : &DB()) {
    setObjectName(QStringLiteral("frmKisteTausch"));
    setWindowTitle(QStringLiteral("Lager-Nr/Fach tauschen"));
    setProperty("HelpContext", 1160);
    auto* layout = new QHBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(split);
    QVBoxLayout* l = nullptr;
    QWidget* left = Column(split, "panLeft", QStringLiteral("Kiste / Lager-Nr/Fach"), l);
    panLeft = left;
    tvKiste = new QTreeWidget(left);
    tvKiste->setObjectName(QStringLiteral("tvKiste"));
    tvKiste->setHeaderHidden(true);
    l->addWidget(tvKiste);
    QWidget* middle = Column(split, "panMitte", QStringLiteral("Inhalt von Kiste / Lager-Nr/Fach"), l);
    grdInhalt = new TDBGrid(middle);
    grdInhalt->setObjectName(QStringLiteral("grdInhalt"));
    l->addWidget(grdInhalt, 1);
    // the moving and editing buttons; their handlers are registered by name on the owner
    const std::pair<QPushButton**, std::pair<const char*, const char*>> actions[] = {
        {&btnBauteilKisteEntf, {"btnBauteilKisteEntf", "Bauteil aus Kiste entfernen"}},
        {&btnBauteilInFach, {"btnBauteilInFach", "Bauteil in Lagerfach hinzufügen"}},
        {&btnFachAdd, {"btnFachAdd", "Lagerfach hinzufügen"}},
        {&btnBauteilFachEntf, {"btnBauteilFachEntf", "Bauteil aus Lagerfach entfernen"}},
        {&btnFachRen, {"btnFachRen", "Lagerfach umbenennen"}},
        {&btnFachMove, {"btnFachMove", "Inhalt nach Kiste / Lager-Nr verschieben"}},
    };
    // The buttons start disabled because no node is selected yet; DoSetReadOnly and tvKisteChange
    // enable them later.
    for (const auto& [member, names] : actions) {
        auto* b = new QPushButton(QString::fromUtf8(names.second), middle);
        const QString name = QLatin1String(names.first);
        b->setObjectName(name);
        b->setEnabled(false);
        // The handler name is the object name plus "Click", so btnFachAdd calls btnFachAddClick.
        // It is looked up on the parent widget, or on this window when it has no parent. Renaming
        // a button here therefore breaks the call unless the registered handler is renamed too.
        connect(b, &QPushButton::clicked, this, [this, b, name] {
            CallHandler(parentWidget() ? static_cast<QObject*>(parentWidget()) : this, name + QStringLiteral("Click"), b);
        });
        l->addWidget(b);
        *member = b;
    }
    btnClose = new QPushButton(QStringLiteral("Schließen"), middle);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    l->addWidget(btnClose);
    QWidget* right = Column(split, "panRight", QStringLiteral("Bauteil-Liste"), l);
    panRight = right;
    grdBauteil = new TDBGrid(right);
    grdBauteil->setObjectName(QStringLiteral("grdBauteil"));
    l->addWidget(grdBauteil, 1);
    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Schnellsuche"), right));
    edSuch = new QLineEdit(right);
    edSuch->setObjectName(QStringLiteral("edSuch"));
    search->addWidget(edSuch, 1);
    l->addLayout(search);
    panImg = new QWidget(right);
    panImg->setObjectName(QStringLiteral("panImg"));
    panImg->setMinimumHeight(90);
    l->addWidget(panImg);
    left->setMinimumWidth(50);
    right->setMinimumWidth(221);
    resize(1000, 600);

    qInhalt = CreateROQuery(conn_);
    qInhalt->setParent(this);
    qInhalt->SetName(QStringLiteral("qInhalt"));
    qBauteil = CreateROQuery(conn_);
    qBauteil->setParent(this);
    qBauteil->SetName(QStringLiteral("qBauteil"));
    for (TZReadOnlyQuery* q : {qInhalt, qBauteil}) q->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    dsInhalt_ = new TDataSource(this);
    dsInhalt_->SetDataSet(qInhalt);
    dsInhalt_->SetAutoEdit(false);
    dsBauteil_ = new TDataSource(this);
    dsBauteil_->SetDataSet(qBauteil);
    dsBauteil_->SetAutoEdit(false);
    grdInhalt->SetDataSource(dsInhalt_);
    grdBauteil->SetDataSource(dsBauteil_);
    for (TDBGrid* g : {grdInhalt, grdBauteil}) {
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->SetDrawMode(TGridDrawMode::Sort);  // the sort column's tint on the default painting
        // rows are picked with Ctrl and Shift for the moving operations
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        // Several rows can be selected at once, so an operation on a grid has to consider the
        // selection and not just the query's current row.
        g->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    PictureList = new TBildStrip(panImg, conn_, nullptr, nullptr, QString());
    PictureList->setParent(panImg);
    // A null field stands for a change of the row or of the whole data set; a change to one field
    // leaves the pictures alone.
    dsBauteil_->OnDataChange = [this](TDataSource&, TField* field) {
        if (!field) dsBauteilDataChange();
    };
    BuildTree();
    OpenBauteil();
    RegisterMoveHandlers();
    WireDrags();
    BuildMenus();
    RegisterComponent(this, qInhalt);
    RegisterComponent(this, qBauteil);
    {
        // The work area comes from the owner's screen, since this window has not been shown yet;
        // the primary screen is the fallback, and with no screen at all an empty rectangle is
        // passed.
        QScreen* s = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
        RestoreLayout(s ? s->availableGeometry() : QRect());
    }
    // keys of a scan typed while the window is open go on to the main window
    setProperty("ScanForwarding", true);

    connect(tvKiste, &QTreeWidget::currentItemChanged, this, [this] { tvKisteChange(); });
    connect(grdInhalt, &QAbstractItemView::doubleClicked, this, [this] { grdInhaltDblClick(); });
    connect(edSuch, &QLineEdit::textChanged, this, [this] { edSuchChange(); });
    // The value 2 differs from both QDialog::Accepted (1) and QDialog::Rejected (0), so callers
    // must not test the result against Rejected to detect this button.
    connect(btnClose, &QPushButton::clicked, this, [this] { done(2); });  // btnCloseClick: the cancel result
    // the controls by name, for the language files and the text dump
    RegisterNamedChildren(this);
}

// The event filters come off first so that events sent while the grids are torn down no longer
// reach this window's eventFilter. The rest depends on order as well: the layout is saved while
// the grids and their columns still exist.
TfrmKisteTausch::~TfrmKisteTausch() {
    if (CurrentKisteTausch() == this) CurrentKisteTausch() = nullptr;
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(tvKiste), static_cast<QAbstractItemView*>(grdInhalt),
                                 static_cast<QAbstractItemView*>(grdBauteil)})
        v->viewport()->removeEventFilter(this);
    SaveLayout();
    delete PictureList;  // before the panel holding its pictures
    // The data source is still alive here and may report another change; dsBauteilDataChange
    // returns early on the null pointer.
    PictureList = nullptr;
    // the grids and data sources go before the queries they show
    delete grdInhalt;
    delete grdBauteil;
    delete dsInhalt_;
    delete dsBauteil_;
}

// Creates the "*" node first and then one node per box with its compartments below it. SelectKiste
// relies on "*" being the first top-level node.
void TfrmKisteTausch::BuildTree() {
    // Clearing the tree changes its current item; without the blocker a rebuild would run
    // tvKisteChange on a half-filled tree.
    const QSignalBlocker block(tvKiste);
    tvKiste->clear();
    auto* none = new QTreeWidgetItem(tvKiste, QStringList{QStringLiteral("*")});
    none->setData(0, kValue, qint64(-1));
    std::unique_ptr<TZReadOnlyQuery> boxes(CreateROQuery(conn_));
    boxes->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    boxes->SQL().SetText(KisteTauschBoxSQL());
    boxes->Open();
    // One query serves all boxes in turn, so for each box it is closed, given its new text and
    // parameter, and opened again.
    std::unique_ptr<TZReadOnlyQuery> places(CreateROQuery(conn_));
    places->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    for (boxes->First(); !boxes->Eof(); boxes->Next()) {
        const qint64 id = boxes->Fields(0)->AsLargeInt();
        const QString name = boxes->Fields(1)->AsString();
        auto* node = new QTreeWidgetItem(tvKiste, QStringList{name});
        node->setData(0, kValue, id);
        places->Close();
        places->SQL().SetText(KisteTauschFachSQL(id));
        places->ParamByName(QStringLiteral("Empty"))->SetValue(QStringLiteral(""));  // the empty text, not NULL
        places->Open();
        for (places->First(); !places->Eof(); places->Next()) {
            // A NULL column is passed on as an invalid QVariant, which keeps it distinct from an
            // empty text both in the stored place and in the node's caption.
            auto value = [&](int i) { return places->Fields(i)->IsNull() ? QVariant() : places->Fields(i)->AsVariant(); };
            const TKisteFach f = FachFromValues(id, name, value(0), value(1), value(2), value(3));
            auto* child = new QTreeWidgetItem(node, QStringList{BuildFachText1(value(0), value(1), value(2), value(3))});
            // The size before the append is the index the new entry will get: with five entries
            // present the node stores 5 and its entry lands at index 5. The two statements must
            // stay in this order, and entries must not be removed from the middle of the list, or
            // the nodes would point at the wrong places.
            child->setData(0, kValue, qint64(FachList.size()));
            FachList.append({f, child});
        }
    }
}

// Remembers part and variant before closing and looks them up again afterwards. With BID 12 and
// VID 40 it searches for VID 40; with VID 0 it searches for BID 12. On the first load both are 0
// and no search is made. A variant with several stock rows may come back on a different one of
// them, as the stock row itself is not remembered.
void TfrmKisteTausch::OpenBauteil() {
    qint64 bid = 0, vid = 0;
    if (qBauteil->Active() && !qBauteil->IsEmpty()) {
        bid = qBauteil->FieldByName(QStringLiteral("BID"))->AsLargeInt();
        vid = qBauteil->FieldByName(QStringLiteral("VID"))->AsLargeInt();
    }
    // The controls stay disabled until the row is found again, so the grid does not show the
    // closed query or the jump from the first row.
    qBauteil->DisableControls();
    qBauteil->Close();
    qBauteil->SQL().SetText(KisteTauschBauteilSQL());
    qBauteil->Open();
    ApplyBauteilFields();
    if (bid > 0 && (vid < 1 ? qBauteil->Locate(QStringLiteral("BID"), bid) : qBauteil->Locate(QStringLiteral("VID"), vid)))
        qBauteil->RequestCentreRow();
    qBauteil->EnableControls();
    grdBauteil->SetDataSource(dsBauteil_);
}

// Runs on row changes of the part list and makes two lookups through conn_, one for the part's
// picture and one for the package's. An empty or closed list clears the strip so that no picture
// of the previous row remains.
void TfrmKisteTausch::dsBauteilDataChange() {
    if (!PictureList) return;
    if (!qBauteil->Active() || qBauteil->IsEmpty()) {
        PictureList->Clear();
        return;
    }
    const qint64 bid = qBauteil->FieldByName(QStringLiteral("BID"))->AsLargeInt();
    const qint64 vid = qBauteil->FieldByName(QStringLiteral("VID"))->AsLargeInt();
    PictureList->SetFotoID(true, TBildList::GetBauteilFotoID(*conn_, bid), bid, 0, TBildList::GetGehauseFotoID(*conn_, vid), 0, 0);
}

void TfrmKisteTausch::ApplyBauteilFields() {
    // the fields stay with the query across reloads: set them up once
    if (bauteilFieldsSet_) return;
    bauteilFieldsSet_ = true;
    // Hidden from the grid but still needed in the query: OpenBauteil, ScanPosition and the
    // picture lookup read or search these two fields.
    for (const char* n : {"BID", "VID"})
        if (TField* f = qBauteil->FindField(QLatin1String(n))) f->SetVisible(false);
    const std::pair<const char*, int> widths[] = {{"BauteilBez", 12}, {"VariBez", 11}, {"CBez", 10},
                                                  {"Kiste", 12},      {"KBez", 10},    {"LagerNr", 10}};
    for (const auto& [n, w] : widths)
        if (TField* f = qBauteil->FindField(QLatin1String(n))) f->SetDisplayWidth(w);
    if (TField* f = qBauteil->FindField(QStringLiteral("CBez"))) f->SetDisplayLabel(QStringLiteral("Gehäuse"));
    // Shows up to four decimals without trailing zeros: 3 stays 3, and 2.50 becomes 2.5.
    if (TField* f = qBauteil->FindField(QStringLiteral("Menge"))) f->SetDisplayFormat(QStringLiteral("0.####"));
}

// Sets the five buttons from the flag alone, without looking at the tree; tvKisteChange applies
// the rules of the selected node when it next runs. It reads readOnly_, so the state should be set
// before a node is selected.
void TfrmKisteTausch::DoSetReadOnly(bool readOnly) {
    qInhalt->SetReadOnly(readOnly);
    qBauteil->SetReadOnly(readOnly);
    readOnly_ = readOnly;
    for (QWidget* w : {static_cast<QWidget*>(tvKiste), static_cast<QWidget*>(grdInhalt), static_cast<QWidget*>(grdBauteil)})
        w->setProperty("DragMode", readOnly ? QStringLiteral("dmManual") : QStringLiteral("dmAutomatic"));
    // editable again: the five actions are offered again (btnFachMove keeps its state)
    for (QPushButton* b : {btnBauteilKisteEntf, btnBauteilFachEntf, btnBauteilInFach, btnFachAdd, btnFachRen})
        b->setEnabled(!readOnly);
}

// Works out box and compartment from the node, reopens qInhalt for them and sets the buttons. For
// a box node fach stays nullptr, which asks for the content of the whole box. In an editable
// window an empty box leaves adding a compartment and, if the part list has rows, adding a part;
// removing, renaming and moving are off.
void TfrmKisteTausch::tvKisteChange() {
    QTreeWidgetItem* node = tvKiste->currentItem();
    if (!node) {
        for (QPushButton* b : {btnBauteilKisteEntf, btnBauteilFachEntf, btnBauteilInFach, btnFachAdd, btnFachRen})
            b->setEnabled(false);
        return;
    }
    QTreeWidgetItem* box = node->parent() ? node->parent() : node;
    const bool compartment = node != box;
    btnFachAdd->setEnabled(!readOnly_);
    btnFachRen->setEnabled(!readOnly_ && compartment);
    if (LogLevel > 0)
        WriteLog(QStringLiteral("KT: ") + box->text(0) + (compartment ? QStringLiteral("|") + node->text(0) : QString()));
    const qint64 boxId = box->data(0, kValue).toLongLong();
    const bool all = boxId == -1;  // the "*" node: stock rows without a box
    if (all) {
        btnFachAdd->setEnabled(false);
        btnFachRen->setEnabled(false);
    }
    const TKisteFach* fach = nullptr;
    if (compartment) {
        const qint64 index = node->data(0, kValue).toLongLong();
        if (index >= 0 && index < FachList.size()) fach = &FachList[int(index)].first;
        if (fach && LogLevel > 0)
            WriteLog(QStringLiteral("KT: Data: ") + QString::number(index) + QStringLiteral(" L: ") + BuildFachText2(*fach));
    }
    if (!fach && LogLevel > 0) WriteLog(QStringLiteral("KT: Data nil"));
    // Has to be read before the query is closed below; 0 means there is no row to return to.
    const qint64 kept = qInhalt->Active() && !qInhalt->IsEmpty() ? qInhalt->FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    QString lagerNr;
    const QString sql = KisteTauschInhaltSQL(boxId, fach, &lagerNr);
    qInhalt->Close();
    qInhalt->SQL().SetText(sql);
    // A null QString would not be the same as an empty text in the comparison, so the parameter is
    // given an explicit empty text when the statement builder left lagerNr unset.
    qInhalt->ParamByName(QStringLiteral("LagerNr"))->SetValue(lagerNr.isNull() ? QStringLiteral("") : lagerNr);
    qInhalt->Open();
    if (TField* f = qInhalt->FindField(QStringLiteral("ID"))) f->SetVisible(false);
    if (TField* f = qInhalt->FindField(QStringLiteral("VBez"))) f->SetDisplayLabel(QStringLiteral("VarianteBez"));
    if (TField* f = qInhalt->FindField(QStringLiteral("CBez"))) f->SetDisplayLabel(QStringLiteral("Gehäuse"));
    if (TField* f = qInhalt->FindField(QStringLiteral("Menge"))) f->SetDisplayFormat(QStringLiteral("0.####"));
    grdInhalt->SetDataSource(dsInhalt_);
    // Done for the first node shown and not again, so later selections do not load the stored
    // columns over changes made in the meantime. The resolution is ScreenPpi if set, otherwise
    // that of the window's screen, otherwise that of the widget.
    if (!inhaltLayoutLoaded_) {
        // the content's fields exist once it is open: its kept columns now
        inhaltLayoutLoaded_ = true;
        if (!TableFile.isEmpty())
            LoadGridLayoutOf(this, qInhalt, TableFile, TableSaveSort,
                             ScreenPpi > 0 ? ScreenPpi : (screen() ? int(screen()->logicalDotsPerInch()) : logicalDpiY()));
    }
    if (kept > 0 && qInhalt->Locate(QStringLiteral("ID"), kept)) qInhalt->RequestCentreRow();
    // Taking stock out needs rows, a real box and an editable window. Rows under "*" belong to no
    // box, so nothing can be removed or moved from there.
    const bool remove = !qInhalt->IsEmpty() && !all && !readOnly_;
    btnBauteilKisteEntf->setEnabled(remove);
    btnBauteilFachEntf->setEnabled(remove && compartment);
    btnBauteilInFach->setEnabled(qBauteil->Active() && !qBauteil->IsEmpty() && !all && !readOnly_);
    btnFachMove->setEnabled(remove);
}

// The caller chooses the key field. False means that the list is closed or has no such row.
bool TfrmKisteTausch::LocateBauteil(const QString& field, qint64 value) {
    if (!qBauteil->Active() || !qBauteil->Locate(field, value)) return false;
    qBauteil->RequestCentreRow();
    return true;
}

// Walks the nodes and not FachList, because the list can hold entries whose node has been removed.
// If the node found is already the current one, Qt sends no change signal and the content is not
// reloaded.
bool TfrmKisteTausch::SelectFach(const TKisteFach& place) {
    for (int i = 0; i < tvKiste->topLevelItemCount(); ++i) {
        QTreeWidgetItem* box = tvKiste->topLevelItem(i);
        for (int c = 0; c < box->childCount(); ++c) {
            QTreeWidgetItem* node = box->child(c);
            const qint64 index = node->data(0, kValue).toLongLong();
            if (index < 0 || index >= FachList.size() || !SamePlace(FachList[int(index)].first, place)) continue;
            tvKiste->setCurrentItem(node);  // runs tvKisteChange
            tvKiste->scrollToItem(node);
            return true;
        }
    }
    return false;
}

// Starts at 1 to skip the "*" node, so a boxId of -1 finds nothing.
bool TfrmKisteTausch::SelectKiste(qint64 boxId) {
    for (int i = 1; i < tvKiste->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* box = tvKiste->topLevelItem(i); box->data(0, kValue).toLongLong() == boxId) {
            tvKiste->setCurrentItem(box);
            tvKiste->scrollToItem(box);
            return true;
        }
    return false;
}

// Searches just the content now loaded, so the box or compartment holding the row must have been
// selected first.
bool TfrmKisteTausch::LocateInhalt(qint64 stockRowId) {
    if (!qInhalt->Active() || !qInhalt->Locate(QStringLiteral("ID"), stockRowId)) return false;
    qInhalt->RequestCentreRow();
    return true;
}

// The ID of a content row is the KID of the same stock row in the part list, which links the two
// grids.
void TfrmKisteTausch::grdInhaltDblClick() {
    if (!qInhalt->Active() || qInhalt->IsEmpty()) return;
    const qint64 id = qInhalt->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    if (id > 0 && qBauteil->Active() && qBauteil->Locate(QStringLiteral("KID"), id)) qBauteil->RequestCentreRow();
}

// The old selection is cleared first so that rows picked earlier are not carried into the next
// operation. Pending events are handled before the method returns, so other slots may have run by
// then.
void TfrmKisteTausch::ScanPosition(qint64 variant) {
    grdBauteil->clearSelection();
    if (qBauteil->Active() && qBauteil->Locate(QStringLiteral("VID"), variant)) qBauteil->RequestCentreRow();
    QCoreApplication::processEvents();
}

// Searches on each keystroke by the beginning of the name, ignoring case: "bc5" finds "BC547".
// Without a match the list stays where it is, and an emptied field goes back to the first row.
void TfrmKisteTausch::edSuchChange() {
    if (!qBauteil->Active()) return;
    const QString text = edSuch->text();
    if (text.isEmpty()) {
        qBauteil->First();
        return;
    }
    if (qBauteil->Locate(QStringLiteral("BauteilBez"), text, loCaseInsensitive | loPartialKey)) qBauteil->RequestCentreRow();
}

// Empty until something is installed, so it has to be tested before it is called.
std::function<void(QWidget* owner, QWidget* window)>& KisteTauschRegisterOpen() {
    static std::function<void(QWidget*, QWidget*)> hook;
    return hook;
}

// With a window already open, owned stays empty: that window gets the new read-only state and
// target, is raised, and false is returned while the earlier call keeps ownership. Otherwise the
// call blocks in Exec and the window is destroyed on return.
bool OpenKisteTausch(QWidget* owner, bool readOnly, const KisteTauschTarget& target) {
    KisteTauschShow& seam = KisteTauschSeam();
    KisteTauschWindow* w = CurrentKisteTausch();
    std::unique_ptr<KisteTauschWindow> owned;
    if (!w) {
        owned = seam.Create(owner);
        w = owned.get();
        CurrentKisteTausch() = w;
        if (auto* window = dynamic_cast<QWidget*>(w); window && KisteTauschRegisterOpen())
            KisteTauschRegisterOpen()(owner, window);  // a pointer that clears itself with the window
    }
    // Declared after owned and therefore destroyed before it: the global pointer is cleared while
    // the window still exists, also when an exception leaves the function. It is needed for
    // implementations whose destructor does not reset the pointer.
    struct Clear {
        bool owned;
        ~Clear() {
            if (owned) CurrentKisteTausch() = nullptr;
        }
    } clear{owned != nullptr};
    // Comes before positioning, because a node selected there runs tvKisteChange, which enables
    // the buttons according to this state.
    w->DoSetReadOnly(readOnly);
    PositionKisteTausch(*w, target);
    if (!owned) {
        if (seam.Raise) seam.Raise(*w);
        return false;
    }
    if (seam.Exec) seam.Exec(*w);
    return true;
}

}  // namespace vorak
