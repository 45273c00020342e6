/*
 * Runs the order lines page: one query on the table bestellen feeds the grid, the line editors, an
 * order number tree and a block of totals. Most filters meet in spBestelltFilterSQLClick, which
 * closes the query and opens it with new SQL; date and project go through spBestelltFilterClick,
 * which filters the rows already loaded. Opening the query renews buttons, totals, tree and stock
 * grid through qBestellAfterOpen. Filter values live in the tags of the buttons, and controls are
 * found by name, so they must be created before the binding steps run. A post exchanges the line's
 * share of the totals instead of adding everything up again where it can.
 */
#include "orders/forms/pagebestell.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "orders/bestellanzeige.h"
#include "parts/listfillers.h"
#include "parts/partspage.h"
#include "ui/colors.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/layoutsteps.h"
#include "ui/forms/partcombos.h"
#include "ui/layoutrules.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// Double click and Enter on the delivered-amount edit.
class Menge1Keys : public QObject {
public:
    Menge1Keys(std::function<void()> fill, QObject* parent) : QObject(parent), fill_(std::move(fill)) {}
    // Returns false in each case, so the edit still handles the key or double click itself after
    // fill_ has run.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) {
            fill_();
        } else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) fill_();
        }
        return false;
    }

private:
    std::function<void()> fill_;
};

// Return in the quick search toggles the search button; "*" presses it.
class QuickSearchKeys : public QObject {
public:
    QuickSearchKeys(std::function<void()> toggle, std::function<void()> star, QObject* parent)
        : QObject(parent), toggle_(std::move(toggle)), star_(std::move(star)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the number pad carries KeypadModifier, so that bit is masked out before the
        // test for "no modifier". Both Enter keys toggle, while Shift+Return or Ctrl+Return does
        // not.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            toggle_();
        else if (k->text() == QLatin1String("*"))
            QTimer::singleShot(0, this, star_);  // after the "*" is in the text
        return false;
    }

private:
    std::function<void()> toggle_, star_;
};

}  // namespace

// ShowPopup is a replaceable function; the default uses popup, which returns at once, and not
// exec, which would wait for the menu to close.
TPageBestell::TPageBestell(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {
    ShowPopup = [](QMenu* m, const QPoint& at) { m->popup(at); };
}

// These callbacks lead back into the page. They are taken off first, so that what the query or the
// data source fires while being torn down does not reach a page that is half gone.
TPageBestell::~TPageBestell() {
    if (dsBestell_) dsBestell_->OnDataChange = nullptr;
    if (qBestell_) {
        qBestell_->AfterClose = nullptr;
        qBestell_->BeforeClose = nullptr;
        qBestell_->AfterScroll = nullptr;
    }
}

// A button that does not exist counts as not pressed, so its filter is simply off.
bool TPageBestell::Down(const char* name) const {
    auto* b = FindAs<QAbstractButton>(QLatin1String(name));
    return b && b->isChecked();
}

// Moves the button without signals. Code that calls this has to run the matching filter itself, as
// the click handlers below do.
void TPageBestell::SetDown(const char* name, bool down) {
    if (auto* b = FindAs<QAbstractButton>(QLatin1String(name))) {
        const QSignalBlocker block(b);
        b->setChecked(down);
    }
}

// Without a main host the page counts as writable.
bool TPageBestell::ReadOnlyMode() const { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

// Reads a field of the current line. An empty dataset has no line to read, except during an
// insert, when the new line exists but does not count as a row yet. Otherwise the result is an
// invalid variant, which toLongLong turns into 0; callers therefore treat an ID of 0 as "no line".
QVariant TPageBestell::Value(const char* field) const {
    const TZQuery& q = *qBestell_;
    if (!q.Active() || (q.IsEmpty() && q.State() != TDataSetState::Insert)) return {};
    TField* f = q.FindField(QLatin1String(field));
    return f ? f->AsVariant() : QVariant();
}

qint64 TPageBestell::CurrentVariant() const { return Value("BauteilVariante_ID").toLongLong(); }

// Stores an edit in progress. The filter methods call it first, because they close or narrow the
// dataset under the line being edited.
void TPageBestell::PostPending() {
    if (Editing(*qBestell_)) qBestell_->Post();
}

// Picks one font height for all the totals, from the room between captions and values and the
// height of the group box. It depends on finished positions and widths, so it runs as a layout
// step and not while the controls are being made.
void TPageBestell::LayOutSums() {
    auto widget = [this](const char* name) { return FindComponentAs<QWidget>(Owner(), QLatin1String(name)); };
    auto* offen = qobject_cast<QLabel*>(widget("lbBestSumOffen"));
    auto* sumO = widget("lbBestSumO");
    auto* grp = widget("grpSum");
    auto* bez = widget("lbBestBez");
    if (!offen || !sumO || !grp || !bez) return;
    int widest = 0;
    for (const char* n : OrderSumCaptionLabels())
        if (QWidget* l = widget(n)) widest = std::max(widest, l->width());
    // pixelSize is -1 for a font that was set in points; the height from the font metrics stands
    // in then. The same holds for the name label, whose font is the upper limit.
    const int h = OrderSumFontHeight(offen->font().pixelSize() > 0 ? offen->font().pixelSize() : QFontMetrics(offen->font()).height(),
                                     sumO->x(), offen->x(), widest, grp->contentsRect().height(),
                                     bez->font().pixelSize() > 0 ? bez->font().pixelSize() : QFontMetrics(bez->font()).height());
    // No usable height, for example while the box has no room yet, leaves the fonts as they are.
    if (h <= 0) return;
    for (const char* n : OrderSumLabels())
        if (QWidget* l = widget(n)) {
            QFont f = l->font();
            f.setPixelSize(h);
            l->setFont(f);
        }
}

// Builds the page in a fixed order: query and data source, controls, then events and named
// routines. BindDatasetEvents and the later steps look controls up by name and partly use them
// without a null check, so they cannot move ahead of the creation.
void TPageBestell::CreateComponents() {
    CreatePageControls();
    qBestell_ = std::make_unique<TZQuery>();
    qBestell_->SetName(QStringLiteral("qBestell"));
    qBestell_->SetConnection(&DB());
    qBestell_->SetUpdateTable(QStringLiteral("bestellen"));
    qBestell_->SetFetchOnDemand(true);
    AddBestellCalcFields(*qBestell_);
    dsBestell_ = std::make_unique<TDataSource>();
    dsBestell_->setObjectName(QStringLiteral("dsBestell"));
    dsBestell_->SetDataSet(qBestell_.get());
    dsBestell_->SetAutoEdit(true);
    // Query and data source are not widgets, so they are registered with the owner to be found by
    // name like the controls.
    RegisterComponent(Owner(), qBestell_.get());
    RegisterComponent(Owner(), dsBestell_.get());
    // the line display of the page follows every change
    AttachDataChange(true);

    CreateTopBar();
    QWidget* page = Tab();
    auto* main = Make<TPanel>(QStringLiteral("panBestMain"), page);
    auto* mainColumn = Column(main);
    auto* split = new QSplitter(Qt::Horizontal, main);
    auto* tree = Make<QTreeWidget>(QStringLiteral("tvBestell"), split);
    tree->setHeaderHidden(true);
    // The tag is the counter of CalcBestellTree; 0 means that the next call may rebuild the tree.
    SetTag(tree, 0);
    auto* right = new QSplitter(Qt::Vertical, split);
    auto* grid = Make<TDBGrid>(QStringLiteral("grdBestell"), right);
    grid->SetDataSource(dsBestell_.get());
    grid->SetDrawMode(TGridDrawMode::Generic);
    auto* kiste = Make<TPanel>(QStringLiteral("panBestellKiste"), right);
    kiste->setMinimumHeight(60);
    {
        // the boxes that hold the line's variant (the parts page's stock list, joined in by the
        // wiring) with the picture strip of the current box beside them
        auto* row = new QHBoxLayout(kiste);
        row->setContentsMargins(0, 0, 0, 0);
        auto* stock = Make<TDBGrid>(QStringLiteral("grdLagerBestell"), kiste);
        stock->SetDrawMode(TGridDrawMode::Generic);
        row->addWidget(stock, 1);
        auto* pictures = Make<TPanel>(QStringLiteral("panBestellKisteBild"), kiste);
        pictures->setMinimumWidth(80);
        row->addWidget(pictures);
    }
    right->addWidget(grid);
    right->addWidget(kiste);
    right->setStretchFactor(0, 4);
    right->setStretchFactor(1, 1);
    // The handle between the grid and the box panel. It gets a name because spBestelltKisteClick
    // hides it together with the panel.
    if (QSplitterHandle* h = right->handle(1)) {
        h->setObjectName(QStringLiteral("Splitter76"));
        RegisterComponent(Owner(), h);
    }
    split->addWidget(tree);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    mainColumn->addWidget(split, 1);
    CreateLinePanels(main);
    Column(page)->addWidget(main, 1);
    AddLayoutStep(Owner(), this, [this] { LayOutSums(); });

    BindDatasetEvents();
    RegisterRoutines();
    BindLineControls();
    CreateBookingControls();
    CreateNumberControls();
    // The query is still closed here, so the page starts with its buttons and line panels
    // disabled.
    SetOpenButtons(false);
    MainFieldDisplay().OrdersArchiveShown = [this] { return Down("spBestelltArchiv"); };
    // a part that no order line names is named by the part combo of the order line
    MainFieldDisplay().PartFallbacks.cboBestellBauteil = {
        [w = QPointer<QWidget>(Owner())] {
            // The callback holds the window through a QPointer: once the window is gone it reports
            // 0 items instead of touching a deleted object.
            auto* c = w ? FindComponentAs<QComboBox>(w, QStringLiteral("cboBestellBauteil")) : nullptr;
            return c ? c->count() : 0;
        },
        [w = QPointer<QWidget>(Owner())](qint64 id) -> std::optional<QString> {
            auto* c = w ? FindComponentAs<QComboBox>(w, QStringLiteral("cboBestellBauteil")) : nullptr;
            // findData gives -1 for an ID that the combo does not hold. The answer is then no
            // value, which differs from an item with an empty text.
            const int i = c ? c->findData(qlonglong(id)) : -1;
            if (i < 0) return std::nullopt;
            return c->itemText(i);
        }};
}

// Creates the button row, the quick search and the menus opened from it. Most buttons get their
// clicks later in BindDatasetEvents, by the names given here, so a name changed in one place must
// change in the other.
void TPageBestell::CreateTopBar() {
    QWidget* page = Tab();
    auto* top = Make<TPanel>(QStringLiteral("panTopBestell"), page);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* text, const char* hint, bool checkable = false) {
        return MakeBarButton(Owner(), name, text, hint, top, bar, checkable);
    };
    button("spONew", "Neu", "Neuer Datensatz");
    button("spOCopy", "Kopieren", "Kopiere Datensatz");
    button("spOSave", "Speichern", "Speichern");
    button("spOAbort", "Abbrechen", "Abbrechen");
    button("spODelete", "Löschen", "Löschen");
    button("spOPrint", "Drucken", "Drucken");
    MakeInfoLabelButton(Owner(), "spOInfoEtikett", top, bar);
    button("spOExp", "Import/Export", "Import/Export");
    button("spBestelltArchiv", "Archiv", "Archivierte Bestellungen anzeigen", true);
    button("spBestellFilterLief1", "L1", "Filter auf Lieferant 1", true);
    button("spBestellFilterLief2", "L2", "Filter auf Lieferant 2", true);
    button("spBestellFilterAuftrag", "Auftrag", "Filter auf Auftrag", true);
    button("spBestellFilterDatum", "Datum", "Filter ab Status-Datum", true);
    button("spBestellFilterProjekt", "Projekt", "Filter auf Projekt", true);
    button("spBestelltFilter", "Status", "Filter auf Status", true);
    for (const BestellStatusButton& s : kBestellStatusButtons) {
        auto* b = button(s.name, s.caption, s.hint, true);
        // The tag carries the status value of the button. The button's hint matters too: the
        // Status column shows it as its text, see qBestellAfterOpen.
        SetTag(b, s.value);
        b->setAutoExclusive(false);
    }
    button("spBestelltFilterSuch", "Filter", "Filter auf Suchtext", true);
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsucheBest"), top);
    quick->setPlaceholderText(QStringLiteral("Schnellsuche"));
    bar->addWidget(quick, 1);
    auto* kiste = button("spBestelltKiste", "Lager", "Lagerplätze anzeigen", true);
    // Pressed from the start, in step with the box panel, which is visible when created.
    kiste->setChecked(true);
    button("spBestelltScanner", "Scanner", "Scanner-Modus", true);
    auto* det = button("spBestellDet", "▲", "Details", true);
    det->setChecked(true);
    Column(page)->addWidget(top);
    // One menu for two buttons: the order number menu and the project menu both clear and refill
    // it before it opens.
    Make<TPopupMenu>(QStringLiteral("popBProj"), page);
    // the archive menu and the scanner button's 2D code menu
    auto* archive = Make<TPopupMenu>(QStringLiteral("popOAr"), page);
    auto* sicht = Make<QAction>(QStringLiteral("mnOArchivSicht"), archive);
    sicht->setText(QStringLiteral("Sichtbare archivieren"));
    archive->addAction(sicht);
    QObject::connect(sicht, &QAction::triggered, this, [this] { Guarded([this] { mnOArchivSichtClick(); }); });
    auto* code = Make<TPopupMenu>(QStringLiteral("pop2D"), page);
    auto* print = Make<QAction>(QStringLiteral("mn2DDruck"), code);
    print->setText(QStringLiteral("Drucke 2D Barcode"));
    code->addAction(print);
    QObject::connect(print, &QAction::triggered, this,
                     [this, print] { Guarded([this, print] { CallHandler(Owner(), QStringLiteral("mnLGBarcDruckClick"), print); }); });
}

// Builds the three panels below the grid: the line itself, its suppliers with the delivery
// booking, and the totals. The edits are bound to dsBestell_, while the check boxes are plain ones
// whose clicks are written to the dataset by hand.
void TPageBestell::CreateLinePanels(QWidget* parent) {
    auto* lines = new QWidget(parent);
    auto* row = new QHBoxLayout(lines);
    row->setContentsMargins(0, 0, 0, 0);
    auto* pan = Make<TPanel>(QStringLiteral("panBestell"), lines);
    auto* form = new QFormLayout(pan);
    // Makes an edit bound to one field of the order line; its text then follows the dataset
    // without further code.
    auto edit = [&](QWidget* on, const char* name, const char* field) {
        auto* e = Make<TDBEdit>(QLatin1String(name), on);
        e->SetDataSource(dsBestell_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    // the name's label: the order sums' font is never larger than its font
    auto* bez = Make<QLabel>(QStringLiteral("lbBestBez"), pan);
    bez->setText(QStringLiteral("Bezeichnung"));
    form->addRow(bez, edit(pan, "dbedBestellBez", "Bezeichnung"));
    auto* auftrag = Make<TDBComboBox>(QStringLiteral("dbcboBestellAuftrag"), pan);
    auftrag->setEditable(true);
    auftrag->SetDataSource(dsBestell_.get());
    auftrag->SetDataField(QStringLiteral("Auftrag"));
    auto* fct = Make<TSpeedButton>(QStringLiteral("spBestAuftragFct"), pan);
    fct->setText(QStringLiteral("..."));
    fct->setToolTip(QStringLiteral("Auftrag Funktionen"));
    auto* auftragRow = new QHBoxLayout;
    auftragRow->setContentsMargins(0, 0, 0, 0);
    auftragRow->addWidget(auftrag, 1);
    auftragRow->addWidget(fct);
    auto* auftragLabel = Make<QLabel>(QStringLiteral("lbBestAuftrag"), pan);
    auftragLabel->setText(QStringLiteral("Auftrag"));
    auftragLabel->setBuddy(auftrag);
    form->addRow(auftragLabel, auftragRow);
    auto* menge = edit(pan, "dbedBestellMenge", "Menge");
    auto* mengeLabel = Make<QLabel>(QStringLiteral("lbBestMenge"), pan);
    mengeLabel->setText(QStringLiteral("Menge"));
    mengeLabel->setBuddy(menge);
    form->addRow(mengeLabel, menge);
    // A plain check box, not a data bound one: dbBestArchivClick writes its state to the field
    // Archiv.
    auto* archiv = Make<QCheckBox>(QStringLiteral("dbBestArchiv"), pan);
    archiv->setText(QStringLiteral("Archivieren"));
    form->addRow(QString(), archiv);
    row->addWidget(pan, 2);

    auto* lief = Make<TPanel>(QStringLiteral("panBestellLief"), lines);
    auto* lform = new QFormLayout(lief);
    auto* chk1 = Make<QCheckBox>(QStringLiteral("chkBestellLief1"), lief);
    chk1->setText(QStringLiteral("Lieferant 1"));
    auto* chk2 = Make<QCheckBox>(QStringLiteral("chkBestellLief2"), lief);
    chk2->setText(QStringLiteral("Lieferant 2"));
    lform->addRow(chk1, edit(lief, "dbedBestellLief1Nr", "Lief1_BestellNr"));
    lform->addRow(chk2, edit(lief, "dbedBestellLief2Nr", "Lief2_BestellNr"));
    auto* menge1 = edit(lief, "dbedBestellMenge1", "Lief_MengeVPE");
    auto* menge1Label = Make<QLabel>(QStringLiteral("lbBestMengeLief"), lief);
    menge1Label->setText(QStringLiteral("Lief MengeVPE"));
    menge1Label->setBuddy(menge1);
    lform->addRow(menge1Label, menge1);
    auto* liefBuch = Make<QPushButton>(QStringLiteral("btnBestellLiefBuch"), lief);
    liefBuch->setText(QStringLiteral("&Als geliefert buchen"));
    auto* lagerBuch = Make<QPushButton>(QStringLiteral("btnBestellLagerBuch"), lief);
    lagerBuch->setText(QStringLiteral("&In Lager buchen"));
    auto* books = new QHBoxLayout;
    books->addWidget(liefBuch);
    books->addWidget(lagerBuch);
    // where the stock row chosen in the side grid lies (box and compartment), set by the grid
    auto* inKiste = Make<QLabel>(QStringLiteral("lbBestInKiste"), lief);
    lform->addRow(inKiste, books);
    row->addWidget(lief, 2);

    auto* info = Make<TPanel>(QStringLiteral("panBestellInfo"), lines);
    auto* iform = new QVBoxLayout(info);
    iform->setContentsMargins(0, 0, 0, 0);
    CreateTotals(info);
    row->addWidget(info, 1);
    // Needs all three panels, so it comes after they are filled.
    CreateLineControls(pan, lief, info);
    Column(parent)->addWidget(lines);

    auto click = [this](QAbstractButton* b, std::function<void()> fn) {
        // clicked fires for a click but not for setChecked, so setting a box from code does not
        // come back here as an edit.
        QObject::connect(b, &QAbstractButton::clicked, this, [fn] { Guarded(fn); });
    };
    click(chk1, [this] { chkBestellLiefClick(1); });
    click(chk2, [this] { chkBestellLiefClick(2); });
    click(archiv, [this] { dbBestArchivClick(); });
    // textChanged also fires when the dataset puts a new value into the edit, so the booking
    // buttons and the colour follow a change of line as well as typing.
    QObject::connect(menge1, &QLineEdit::textChanged, this, [this] { Guarded([this] { dbedBestellMenge1Change(); }); });
    // The edit is the parent of the key filter and deletes it along with itself.
    menge1->installEventFilter(new Menge1Keys([this] { Guarded([this] { dbedBestellMenge1DblClick(); }); }, menge1));
}

void TPageBestell::CreateTotals(QWidget* parent) {
    auto* grp = Make<QGroupBox>(QStringLiteral("grpSum"), parent);
    grp->setTitle(QStringLiteral("Summe"));
    auto* g = new QGridLayout(grp);
    // Caption label, its text and the label of the value. ShowBestellSumme fills the value labels
    // by these names and LayOutSums measures the captions, so a renamed label would silently stay
    // empty or unscaled.
    const struct {
        const char* caption;
        const char* text;
        const char* value;
    } rows[] = {{"lbBestSumOffen", "offen", "lbBestSumO"},           {"lbBestSumBestellt", "bestellt", "lbBestSumB"},
                {"lbBestSumGeliefert", "geliefert", "lbBestSumG"},   {"lbBestSumAll", "Status <alle>", "lbBestSumAlle"},
                {"lbBestSumAnz", "Anzahl Pos", "lbBestSumA"},        {"lbBestSumMenge", "Anzahl Menge", "lbBestSumM"},
                {"lbBestSumMengeVPE", "Anzahl Menge VPE", "lbBestSumV"}};
    int r = 0;
    for (const auto& row : rows) {
        auto* c = Make<QLabel>(QLatin1String(row.caption), grp);
        c->setText(QString::fromUtf8(row.text));
        auto* v = Make<QLabel>(QLatin1String(row.value), grp);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(c, r, 0);
        // The row number moves on only with the second cell, which keeps caption and value side by
        // side.
        g->addWidget(v, r++, 1);
    }
    Column(parent)->addWidget(grp);
}

// Connects the query's events and the buttons to the methods of the page. The tree and the quick
// search are used without a null check, so the controls must exist by now.
void TPageBestell::BindDatasetEvents() {
    TZQuery& q = *qBestell_;
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q.AfterOpen = [this](TDataSet&) { qBestellAfterOpen(); };
    q.AfterClose = [this](TDataSet&) { qBestellAfterClose(); };
    q.AfterEdit = [this](TDataSet&) { qBestellAfterEdit(); };
    // A new line needs the same as an edited one: Save and Abort become available.
    q.AfterInsert = q.AfterEdit;
    q.AfterPost = [this](TDataSet&) { qBestellAfterPost(); };
    // A deleted line has no share to exchange any more. Dropping postShare_ makes the shared
    // after-post routine add up the totals in full.
    q.AfterDelete = [this](TDataSet&) {
        postShare_.reset();
        qBestellAfterPost();
    };
    // A cancelled edit must not leave a share behind, or a later post could subtract it from the
    // totals.
    q.AfterCancel = [this](TDataSet&) {
        postShare_.reset();
        qBestellAfterCancel();
    };
    q.AfterScroll = [this](TDataSet&) { qBestellAfterScroll(); };
    q.OnNewRecord = [this](TDataSet&) { qBestellNewRecord(); };
    // Two separate steps: BeforePostAsk may still refuse the post with a message, before the
    // transaction; qryBeforePost then runs for the post itself.
    q.BeforePostAsk = [this](TDataSet&) { qBestellBeforePost(); };
    q.BeforePost = qryBeforePost;
    q.OnCalcFields = [this](TDataSet&) { qBestellCalcFields(); };

    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdBestell"));
    // A refresh can leave the grid with other column widths, so they are applied again; without a
    // grid nothing happens.
    q.AfterRefresh = [grid](TDataSet&) {
        if (grid) grid->ApplyColumnWidths();
    };
    // The handler gets the button as sender, since several buttons share a method that tells them
    // apart by it. Names without a button are skipped.
    auto click = [this](const char* name, std::function<void(QObject*)> fn) {
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(name)))
            QObject::connect(b, &QAbstractButton::clicked, this, [fn, b] { Guarded([&] { fn(b); }); });
    };
    // Five buttons, one method: it takes the filter value that fits the sender from the current
    // line and reopens the query.
    for (const char* n : {"spBestelltFilter", "spBestelltFilterSuch", "spBestellFilterAuftrag", "spBestellFilterLief1",
                          "spBestellFilterLief2"})
        click(n, [this](QObject* s) { spBestelltFilterSQLClick(s); });
    click("spBestelltArchiv", [this](QObject* s) { spBestelltArchivClick(s); });
    click("spBestellFilterDatum", [this](QObject*) { spBestellFilterDatumClick(); });
    click("spBestellFilterProjekt", [this](QObject*) { spBestellFilterProjektClick(); });
    click("spBestelltKiste", [this](QObject*) { spBestelltKisteClick(); });
    click("spBestelltScanner", [this](QObject*) { spBestelltScannerClick(); });
    // New and Save are the window's generic buttons by name; Abort, Copy and Delete are
    // bound by the main window's handlers
    click("spONew", [this](QObject* s) { CallHandler(Owner(), QStringLiteral("spNewClick"), s); });
    click("spOSave", [this](QObject* s) { CallHandler(Owner(), QStringLiteral("spSaveClick"), s); });
    click("spOPrint", [this](QObject* s) { CallHandler(Owner(), QStringLiteral("spPrintClick"), s); });

    // the right button opens the menus (no modifier key)
    auto rightClick = [this](const char* name, std::function<void(QObject*)> fn) {
        auto* b = FindAs<QWidget>(QLatin1String(name));
        if (!b) return;
        b->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(b, &QWidget::customContextMenuRequested, this, [fn, b] {
            if (QApplication::keyboardModifiers() == Qt::NoModifier) Guarded([&] { fn(b); });
        });
    };
    rightClick("spBestellFilterAuftrag", [this](QObject*) { spBestellFilterAuftragMouseUp(); });
    rightClick("spBestellFilterProjekt", [this](QObject*) { spBestellFilterProjektMouseUp(); });
    rightClick("spBestellFilterLief1", [this](QObject* s) { spBestellFilterMouseUp(s); });
    rightClick("spBestellFilterLief2", [this](QObject* s) { spBestellFilterMouseUp(s); });
    rightClick("spBestelltFilter", [this](QObject*) { spBestelltFilterMouseUp(); });
    rightClick("spBestelltScanner", [this](QObject*) { spBestelltScannerMouseUp(); });
    rightClick("spBestelltArchiv", [this](QObject*) { spBestelltArchivMouseUp(); });

    auto* tree = FindAs<QTreeWidget>(QStringLiteral("tvBestell"));
    QObject::connect(tree, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { tvBestellChange(); }); });
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheBest"));
    QObject::connect(quick, &QLineEdit::textChanged, this, [this] { Guarded([this] { edSchnellsucheBestChange(); }); });
    quick->installEventFilter(new QuickSearchKeys(
        [this] {
            Guarded([this] {
                auto* b = FindAs<QAbstractButton>(QStringLiteral("spBestelltFilterSuch"));
                // SetDown blocks signals and sends no click, so the filter is run by hand. The new
                // state is the opposite of the present one: up becomes down and filters, down
                // becomes up and shows the lines again.
                SetDown("spBestelltFilterSuch", !b->isChecked());
                spBestelltFilterSQLClick(b);
            });
        },
        [this] {
            Guarded([this] {
                // With the button already down, the changed text has run the filter through
                // edSchnellsucheBestChange, and a second run would be wasted.
                if (Down("spBestelltFilterSuch")) return;
                SetDown("spBestelltFilterSuch", true);
                spBestelltFilterSQLClick(nullptr);
            });
        },
        quick));
}

// Publishes the page's routines under their names, so CallHandler can reach them by string. A name
// here is an interface: mnBAuftragClick, for one, calls BestellNoFilter this way.
void TPageBestell::RegisterRoutines() {
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    // the window's page switching calls it by name and guards it
    RegisterHandler(Owner(), QStringLiteral("pgMainChangeBestell"), [this](QObject*) { pgMainChangeBestell(); });
    AddPartCombos(Owner(), {QStringLiteral("cboBestellBauteil")});
    named("spBestelltFilterSQLClick", [this](QObject* s) { spBestelltFilterSQLClick(s); });
    named("spBestelltArchivClick", [this](QObject* s) { spBestelltArchivClick(s); });
    named("spBestelltFilterClick", [this](QObject*) { spBestelltFilterClick(); });
    named("mnBestFiltClick", [this](QObject* s) { mnBestFiltClick(s); });
    named("spBestelltKisteClick", [this](QObject*) { spBestelltKisteClick(); });
    named("CalcBestellSumme", [this](QObject*) { CalcBestellSumme(); });
    named("CalcBestellTree", [this](QObject*) { CalcBestellTree(); });
    named("chkBestellLiefSetCheck", [this](QObject*) { chkBestellLiefSetCheck(); });
    named("dbedBestellMenge1Change", [this](QObject*) { dbedBestellMenge1Change(); });
    named("mnBAuftragClick", [this](QObject* s) { mnBAuftragClick(s); });
    named("mnBProjClick", [this](QObject* s) { mnBProjClick(s); });
    named("mnBestellFilterClick", [this](QObject* s) { mnBestellFilterClick(s); });
    // every filter off; the archive button as sender keeps the archive view
    named("BestellNoFilter", [this](QObject* s) { BestellNoFilter(s && s == Find(QStringLiteral("spBestelltArchiv"))); });
}

// ---- the filter ---------------------------------------------------------------------------

TBestellFilter TPageBestell::Filter() const {
    // Collects the filter from the buttons, their tags, the quick search and the status menu. It
    // is read afresh on each call, so list, totals and tree work from the same state as long as no
    // button moves between them.
    TBestellFilter f;
    f.archiv = Down("spBestelltArchiv");
    f.liefDown = Down("spBestellFilterLief1");
    // The supplier ID is kept in the first button's tag for both buttons, and the first button
    // also tells whether the filter is on. That works because the methods that press one of them
    // bring the other into step.
    f.liefID = Tag(Find(QStringLiteral("spBestellFilterLief1")));
    f.suchDown = Down("spBestelltFilterSuch");
    if (auto* e = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheBest"))) f.such = e->text();
    f.statusDown = Down("spBestelltFilter");
    // The tag of a menu item is its status value, so the filter gets the values of the checked
    // items.
    if (auto* m = FindAs<QMenu>(QStringLiteral("popBestell")))
        for (QAction* a : m->actions())
            if (a->isChecked()) f.checked.push_back(Tag(a));
    f.auftragDown = Down("spBestellFilterAuftrag");
    f.auftrag = BestellAuftragFilter;
    f.datumDown = Down("spBestellFilterDatum");
    f.datumTag = Tag(Find(QStringLiteral("spBestellFilterDatum")));
    f.projektDown = Down("spBestellFilterProjekt");
    f.projektTag = Tag(Find(QStringLiteral("spBestellFilterProjekt")));
    f.scanIDs = BestellScanIDs;
    return f;
}

// Rebuilds the SQL from the filter and reopens the query. The sender tells which value to take
// from the current line first: supplier, order number, tree node or status. A null sender takes
// nothing and reruns the filter as it stands, which callers use after setting tags or check marks
// themselves.
void TPageBestell::spBestelltFilterSQLClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spBestelltFilterSQLClick"));
    TZQuery& q = *qBestell_;
    // Comes first, because the query is closed further down and the values read from the current
    // line should be the stored ones.
    PostPending();
    auto* lief1 = FindAs<QAbstractButton>(QStringLiteral("spBestellFilterLief1"));
    auto* lief2 = FindAs<QAbstractButton>(QStringLiteral("spBestellFilterLief2"));
    auto* auftrag = FindAs<QAbstractButton>(QStringLiteral("spBestellFilterAuftrag"));
    auto* tree = FindAs<QTreeWidget>(QStringLiteral("tvBestell"));
    // 2. the supplier of the pressed column, both buttons alike
    if (sender && (sender == lief1 || sender == lief2)) {
        const bool down = static_cast<QAbstractButton*>(sender)->isChecked();
        // Pressing spBestellFilterLief2 on a line with Lief2_Adr_ID 7 puts 7 into the first
        // button's tag and presses the first button too. Releasing either one releases both.
        SetTag(lief1, Value(sender == lief1 ? "Lief1_Adr_ID" : "Lief2_Adr_ID").toInt());
        SetDown(sender == lief1 ? "spBestellFilterLief2" : "spBestellFilterLief1", down);
    }
    // 3. the order number of the current line
    if (sender && sender == auftrag) {
        BestellAuftragFilter = Value("Auftrag").toString();
        // Clearing the selection with signals on would call tvBestellChange and with it this
        // method again, in the middle of the first run.
        const QSignalBlocker block(tree);
        tree->setCurrentItem(nullptr);
        tree->clearSelection();
    }
    // 4. the order number of the chosen node
    if (sender && sender == tree) {
        const int node = SelectedNode();
        if (node != TBestellTree::None) {
            // Node 0 lifts the order number filter, and another node sets it: node 3 presses the
            // button and takes the filter text that the tree holds for node 3. Without a current
            // node nothing changes.
            const bool down = node != 0;
            SetDown("spBestellFilterAuftrag", down);
            BestellAuftragFilter = down ? tree_.AuftragFilter(node) : QString();
        }
    }
    // 5. the status of the current line only
    if (sender && sender == Find(QStringLiteral("spBestelltFilter")))
        if (auto* m = FindAs<QMenu>(QStringLiteral("popBestell"))) {
            // With the button up, or with no line to go by, all statuses are checked. Otherwise
            // only the status of the current line stays checked; on a line with status 1 that is
            // the item with tag 1. A null status checks none.
            const bool all = !q.Active() || q.IsEmpty() || !Down("spBestelltFilter");
            const QVariant status = Value("Status");
            for (QAction* a : m->actions()) a->setChecked(all || (!status.isNull() && Tag(a) == status.toInt()));
        }
    // 6. the line to return to
    const qint64 id = Value("ID").toLongLong();
    // Keeps grid and edits from following each step of closing and reopening. The calls are
    // counted in pairs, so the catch block also enables the controls before it passes the error
    // on.
    q.DisableControls();
    try {
        q.Close();
        const int type = q.Connection() ? q.Connection()->TypeIndex() : DataBaseTypeIndex;
        // The statement that rereads a single line depends on the kind of database. It is built
        // again only when that kind differs from the last one, while the list statement below is
        // built on each run.
        if (type != sqlType_) {
            // the refresh of a new line by its ID, in the form the database groups
            fieldList_ = type >= 4 && type <= 7 ? GetFieldList(QStringLiteral("bestellen"), QStringLiteral("b.")) : QString();
            q.RefreshSQL().Clear();
            for (const QString& l : BestellRefreshSQL(type, fieldList_)) q.RefreshSQL().Add(l);
            sqlType_ = type;
        }
        // The values travel as parameters next to the text. The names in sql.params must match
        // those in the statement, since each is looked up by name.
        const SqlText sql = BestellListSQL(Filter(), type, fieldList_);
        q.SQL().SetText(sql.text());
        for (const auto& [name, value] : sql.params) q.ParamByName(name)->SetValue(value);
        q.Open();
    } catch (...) {
        q.EnableControls();
        throw;
    }
    // Back to the line that was current before. If the new filter no longer shows it, the cursor
    // stays where Open has put it.
    if (id > 0 && q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
    q.EnableControls();
}

// Filters by date and project inside the loaded rows, without new SQL. The totals are added up
// again afterwards because their filter contains both values.
void TPageBestell::spBestelltFilterClick() {
    TraceScope t(QStringLiteral("TfrmMain.spBestelltFilterClick"));
    PostPending();
    TBestellClientFilter f;
    if (Down("spBestellFilterDatum")) f.datum = Tag(Find(QStringLiteral("spBestellFilterDatum")));
    // A released project button loses its project, so the tag is 0 whenever that filter is off.
    if (Down("spBestellFilterProjekt"))
        f.projekt = Tag(Find(QStringLiteral("spBestellFilterProjekt")));
    else
        SetTag(Find(QStringLiteral("spBestellFilterProjekt")), 0);
    // The text of the filter is kept beside the predicate that the dataset uses.
    clientFilterText_ = f.Text();
    qBestell_->SetFilter(f.Predicate());
    qBestell_->SetFiltered(f.Active());
    CalcBestellSumme();
}

void TPageBestell::spBestelltArchivClick(QObject* sender) {
    // With a sender the list is read again for the archive or the current lines. A null sender
    // skips that and only renews the state of the supplier controls.
    if (sender) {
        // Emptied before the query reopens, so the names shown in the new list are not taken from
        // the cache of the old one.
        MainFieldDisplay().ClearPartNameCache();
        spBestelltFilterSQLClick(sender);
    }
    CallHandler(Owner(), QStringLiteral("SetBestellLiefEnable"), nullptr);
}

void TPageBestell::spBestellFilterDatumClick() {
    const QVariant d = Value("SDatum");
    const QDate day = d.toDate();
    // The tag is an integer, so the date goes into it as a day number with the time of day cut
    // off; a line without a valid date gives 0.
    SetTag(Find(QStringLiteral("spBestellFilterDatum")),
           day.isValid() ? int(DateTimeToDayNumber(QDateTime(day, QTime(0, 0)))) : 0);
    spBestelltFilterClick();
}

void TPageBestell::spBestellFilterProjektClick() {
    // The tag must be set before the filter runs, because spBestelltFilterClick reads the project
    // from it. A line without a project gives 0.
    SetTag(Find(QStringLiteral("spBestellFilterProjekt")), Value("Projekt_ID").toInt());
    spBestelltFilterClick();
    CalcBestellTree();
}

void TPageBestell::mnBestFiltClick(QObject* item) {
    auto* a = qobject_cast<QAction*>(item);
    auto* m = FindAs<QMenu>(QStringLiteral("popBestell"));
    if (!a || !m) return;
    // the item's check mark has toggled when it was triggered
    bool unchecked = false;
    // The status button is down as long as at least one item is unchecked. With all items checked
    // there is nothing to filter and the button comes up.
    for (QAction* x : m->actions()) unchecked = unchecked || !x->isChecked();
    SetDown("spBestelltFilter", unchecked);
    // The null sender matters here: with the button as sender the check marks just chosen would be
    // replaced by the status of the current line.
    spBestelltFilterSQLClick(nullptr);
}

// The text works in two ways: with the filter button down each change reopens the query, with the
// button up it only moves the cursor to a matching line.
void TPageBestell::edSchnellsucheBestChange() {
    PostPending();
    if (Down("spBestelltFilterSuch")) {
        spBestelltFilterSQLClick(nullptr);
        return;
    }
    TZQuery& q = *qBestell_;
    if (!q.Active()) return;
    const QString text = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheBest"))->text();
    if (text.isEmpty()) {
        q.First();
        return;
    }
    // Matches the start of the name without regard to case: "wid" goes to the first line whose
    // name begins with "Wid". Without a match the cursor stays.
    if (q.Locate(QStringLiteral("Bezeichnung"), text, loCaseInsensitive | loPartialKey)) q.RequestCentreRow();
}

void TPageBestell::spBestelltKisteClick() {
    const bool down = Down("spBestelltKiste");
    for (const char* n : {"panBestellKiste", "Splitter76"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setVisible(down);
}

void TPageBestell::spBestelltScannerClick() {
    // The scanned IDs go before the filter runs, since Filter() copies them; the other way round
    // the list would be opened with the old scan once more. BestellScanFilter is cleared last
    // because the line above still tests it.
    BestellScanIDs.reset();
    if (!Down("spBestelltScanner") && BestellScanFilter) spBestelltFilterSQLClick(nullptr);
    BestellScanFilter = false;
}

// ---- menus ---------------------------------------------------------------------------

void TPageBestell::AddMenuItem(QMenu* menu, const QString& caption, int tag, void (TPageBestell::*handler)(QObject*)) {
    QAction* a = menu->addAction(caption);
    SetTag(a, tag);
    // The handler receives the action as sender and reads the tag or the caption from it, so both
    // carry the filter value of the item.
    QObject::connect(a, &QAction::triggered, this, [this, a, handler] { Guarded([this, a, handler] { (this->*handler)(a); }); });
}

void TPageBestell::Popup(const char* button, QMenu* menu) {
    auto* b = FindAs<QWidget>(QLatin1String(button));
    // A missing button or a menu without items opens nothing, and LastPopupPos keeps its old
    // value.
    if (!b || !menu || menu->isEmpty()) return;
    LastPopupPos = b->mapToGlobal(QPoint(0, b->height()));
    ShowPopup(menu, LastPopupPos);
}

void TPageBestell::spBestellFilterAuftragMouseUp() {
    auto* menu = FindAs<QMenu>(QStringLiteral("popBProj"));
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(qBestell_->Connection() ? qBestell_->Connection() : &DB()));
    // The order numbers are read from the table and not from the loaded lines, so the menu also
    // offers numbers that the present filter hides. Only the archive view narrows them.
    q->SQL().SetText(QStringList{QStringLiteral("SELECT DISTINCT Auftrag FROM bestellen WHERE"),
                                 Down("spBestelltArchiv") ? QStringLiteral(" Archiv=1") : QStringLiteral(" Archiv=0 OR Archiv IS NULL"),
                                 QStringLiteral("  ORDER BY Auftrag")}
                         .join(QLatin1Char('\n')));
    q->Open();
    // Without a result the menu is left as it was and does not open.
    if (!menu || q->IsEmpty()) return;
    menu->clear();
    auto add = [this, menu](const QString& caption, int tag) { AddMenuItem(menu, caption, tag, &TPageBestell::mnBAuftragClick); };
    q->First();
    // An empty first entry gets one blank menu item, which stands for lines without an order
    // number. The loop skips blank values, so null and an empty string do not add a second one.
    if (q->Fields(0)->AsString().isEmpty()) add(QString(), 0);
    for (; !q->Eof(); q->Next())
        if (!q->Fields(0)->AsString().isEmpty()) add(q->Fields(0)->AsString(), 0);
    Popup("spBestellFilterAuftrag", menu);
}

void TPageBestell::mnBAuftragClick(QObject* item) {
    auto* a = qobject_cast<QAction*>(item);
    if (!a) return;
    // Takes off the other filters first, as the wanted order number may be on a line they hide.
    // The archive button as sender keeps the archive view.
    CallHandler(Owner(), QStringLiteral("BestellNoFilter"), Find(QStringLiteral("spBestelltArchiv")));
    TZQuery& q = *qBestell_;
    const QString caption = a->text();
    // Moves the cursor to a line with the chosen number, because the filter method reads the
    // number from the current line and not from the menu. The blank item looks for null. If no
    // line is found, the button stays up and no filter is run.
    const bool found = q.Active() && (caption.isEmpty() ? q.Locate(QStringLiteral("Auftrag"), QVariant())
                                                        : q.Locate(QStringLiteral("Auftrag"), caption));
    SetDown("spBestellFilterAuftrag", found);
    if (found) spBestelltFilterSQLClick(Find(QStringLiteral("spBestellFilterAuftrag")));
}

void TPageBestell::spBestellFilterProjektMouseUp() {
    auto* menu = FindAs<QMenu>(QStringLiteral("popBProj"));
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(qBestell_->Connection() ? qBestell_->Connection() : &DB()));
    q->SQL().SetText(QStringList{QStringLiteral("SELECT DISTINCT b.Projekt_ID, p.Bezeichnung FROM bestellen b"),
                                 QStringLiteral(" LEFT JOIN projekt p ON (p.ID = b.Projekt_ID)"),
                                 QStringLiteral(" WHERE Projekt_ID > 0 AND "),
                                 Down("spBestelltArchiv") ? QStringLiteral(" Archiv=1") : QStringLiteral(" (Archiv=0 OR Archiv IS NULL)"),
                                 QStringLiteral(" ORDER BY p.Bezeichnung")}
                         .join(QLatin1Char('\n')));
    q->Open();
    if (!menu || q->IsEmpty()) return;
    menu->clear();
    auto add = [this, menu](const QString& caption, int tag) { AddMenuItem(menu, caption, tag, &TPageBestell::mnBProjClick); };
    add(QString(), 0);
    // Column 1, the project name, becomes the caption and column 0, its ID, the tag. The blank
    // item added before the loop has tag 0.
    for (q->First(); !q->Eof(); q->Next()) add(q->Fields(1)->AsString(), q->Fields(0)->AsInteger());
    Popup("spBestellFilterProjekt", menu);
}

void TPageBestell::mnBProjClick(QObject* item) {
    if (!item) return;
    SetDown("spBestellFilterProjekt", true);
    // Set by hand after SetDown, so the project comes from the menu item and not from the current
    // line as it does with a click on the button.
    SetTag(Find(QStringLiteral("spBestellFilterProjekt")), Tag(item));
    spBestelltFilterClick();
}

// Offers the suppliers that occur in the loaded lines, from both supplier columns. The dataset
// itself is walked for this, so the controls are switched off and the current line is found again
// by its ID at the end.
void TPageBestell::spBestellFilterMouseUp(QObject* sender) {
    TZQuery& q = *qBestell_;
    if (!q.Active() || q.IsEmpty() || !qobject_cast<TSpeedButton*>(sender)) return;
    auto* menu = FindAs<QMenu>(QStringLiteral("popBestellLief"));
    if (!menu) menu = Make<TPopupMenu>(QStringLiteral("popBestellLief"), Tab());
    menu->clear();
    const qint64 id = Value("ID").toLongLong();
    std::vector<std::pair<QString, qint64>> suppliers;
    q.DisableControls();
    try {
        for (q.First(); !q.Eof(); q.Next())
            for (int s : {1, 2}) {
                const qint64 adr = q.FieldByName(QStringLiteral("Lief%1_Adr_ID").arg(s))->AsLargeInt();
                const QString text = q.FieldByName(QStringLiteral("Lief%1_Adr").arg(s))->DisplayText();
                if (adr <= 0 || text.isEmpty()) continue;
                // A supplier is listed once by ID, with the first text found. If a line names
                // supplier 7 first and 9 second and the next one 9 and 7, the menu still has two
                // items.
                if (std::none_of(suppliers.begin(), suppliers.end(), [adr](const auto& p) { return p.second == adr; }))
                    suppliers.emplace_back(text, adr);
            }
        q.Locate(QStringLiteral("ID"), qlonglong(id));
    } catch (...) {
        q.EnableControls();
        throw;
    }
    q.EnableControls();
    // Sorted by name without regard to case; suppliers with equal names keep the order in which
    // they were found.
    std::stable_sort(suppliers.begin(), suppliers.end(),
                     [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    for (const auto& [text, adr] : suppliers) AddMenuItem(menu, text, int(adr), &TPageBestell::mnBestellFilterClick);
    // Both supplier buttons share the menu, so the sender's name decides below which one it opens.
    Popup(sender->objectName().toLatin1().constData(), menu);
}

void TPageBestell::mnBestellFilterClick(QObject* item) {
    if (!item || Tag(item) <= 0) return;
    // The supplier goes into the first button's tag and both buttons go down. The null sender then
    // keeps the filter method from replacing it with the supplier of the current line.
    SetTag(Find(QStringLiteral("spBestellFilterLief1")), Tag(item));
    SetDown("spBestellFilterLief1", true);
    SetDown("spBestellFilterLief2", true);
    spBestelltFilterSQLClick(nullptr);
}

void TPageBestell::spBestelltFilterMouseUp() { Popup("spBestelltFilter", FindAs<QMenu>(QStringLiteral("popBestell"))); }

void TPageBestell::spBestelltScannerMouseUp() {
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"));
    // Opens the menu only while this page is the one on show.
    if (!pg || pg->ActivePage() != Tab()) return;
    if (auto* item = FindAs<QAction>(QStringLiteral("mn2DDruck")))
        item->setEnabled(Value("BauteilVariante_ID").toLongLong() >= 1 && Value("Bauteil_ID").toLongLong() >= 1);
    Popup("spBestelltScanner", FindAs<QMenu>(QStringLiteral("pop2D")));
}

void TPageBestell::spBestelltArchivMouseUp() {
    const TZQuery& q = *qBestell_;
    if (auto* item = FindAs<QAction>(QStringLiteral("mnOArchivSicht")))
        item->setEnabled(!ReadOnlyMode() && q.Active() && !q.IsEmpty() && !Down("spBestelltArchiv"));
    Popup("spBestelltArchiv", FindAs<QMenu>(QStringLiteral("popOAr")));
}

// ---- totals and tree ------------------------------------------------------------------

void TPageBestell::CalcBestellSumme() {
    TraceScope t(QStringLiteral("TfrmMain.CalcBestellSumme"));
    const TBestellFilter f = Filter();
    const TBestellSumme s = CalcBestellSummeOn(qBestell_->Connection() ? *qBestell_->Connection() : DB(), f);
    // summe_ remembers the totals with the key of their filter, as the base for the exchange after
    // a post. A calculation that was stopped is shown but not kept, because adding to an
    // incomplete total would carry the gap along.
    summe_.reset();
    if (!s.stopped) summe_ = std::make_pair(BestellSummeKey(f), s);
    ShowBestellSumme(s);
}

// Updates the totals after a post by replacing the share of the one line, which saves adding up
// the whole table. Whenever the stored share does not fit, it falls back to CalcBestellSumme.
void TPageBestell::CalcBestellSummeAfterPost() {
    // The share is taken out of the member at once, so it can serve for one post only.
    const std::optional<std::pair<qint64, TBestellSumme>> before = std::exchange(postShare_, std::nullopt);
    TZQuery& q = *qBestell_;
    const TBestellFilter f = Filter();
    // The exchange holds only if a share was noted, the totals on show belong to the same filter
    // and the cursor is still on the posted line. A new line has no share and so takes the full
    // way.
    if (!before || !summe_ || summe_->first != BestellSummeKey(f) || q.IsEmpty() || Value("ID").toLongLong() != before->first ||
        before->first <= 0) {
        CalcBestellSumme();
        return;
    }
    TraceScope t(QStringLiteral("TfrmMain.CalcBestellSumme"));
    const TBestellSumme after = CalcBestellSummeOn(q.Connection() ? *q.Connection() : DB(), f, before->first);
    if (after.stopped) {
        CalcBestellSumme();
        return;
    }
    TBestellSumme& s = summe_->second;
    // Old share out, new share in: if the total is 100.00 and the line goes from 12.00 to 15.00,
    // 100.00 - 12.00 + 15.00 gives 103.00.
    s.Add(before->second, -1.0);
    s.Add(after, 1.0);
    ShowBestellSumme(s);
}

void TPageBestell::ShowBestellSumme(const TBestellSumme& s) {
    auto set = [this](const char* n, const QString& text) {
        // A label that is not there is skipped. Amounts show two decimals, quantities up to three
        // and no trailing zeros, so 3 appears as 3 and not as 3.000.
        if (auto* l = FindAs<QLabel>(QLatin1String(n))) l->setText(text);
    };
    set("lbBestSumO", FormatFloat(QStringLiteral("0.00"), s.value[0]));
    set("lbBestSumB", FormatFloat(QStringLiteral("0.00"), s.value[1]));
    set("lbBestSumG", FormatFloat(QStringLiteral("0.00"), s.value[2]));
    set("lbBestSumAlle", FormatFloat(QStringLiteral("0.00"), s.All()));
    set("lbBestSumA", QString::number(s.count));
    set("lbBestSumM", FormatFloat(QStringLiteral("0.###"), s.menge));
    set("lbBestSumV", FormatFloat(QStringLiteral("0.###"), s.mengeVPE));
}

int TPageBestell::SelectedNode() const {
    auto* tree = FindAs<QTreeWidget>(QStringLiteral("tvBestell"));
    QTreeWidgetItem* it = tree ? tree->currentItem() : nullptr;
    if (!it) return TBestellTree::None;
    // The item carries the index of its node, which is the same index in tree_.Nodes() and in
    // items_. It is valid until the next rebuild.
    return it->data(0, Qt::UserRole).toInt();
}

// Adds a widget item for each node that has none yet. items_ runs parallel to the nodes, so its
// size is the index of the first new one; after a clear that is all of them, after a saved order
// just the added ones.
void TPageBestell::SyncTreeItems() {
    auto* tree = FindAs<QTreeWidget>(QStringLiteral("tvBestell"));
    if (!tree) return;
    const auto& nodes = tree_.Nodes();
    // New top-level nodes are built apart with their children and handed to the tree
    // together; a child of a node the tree shows already goes in at once.
    QList<QTreeWidgetItem*> tops;
    for (size_t i = items_.size(); i < nodes.size(); ++i) {
        const auto& n = nodes[i];
        QTreeWidgetItem* it = nullptr;
        if (n.parent == TBestellTree::None) {
            it = new QTreeWidgetItem();
            tops << it;
        } else {
            // The parent is looked up in items_, so a node must come after its parent in the list.
            it = new QTreeWidgetItem(items_[size_t(n.parent)]);
        }
        it->setText(0, n.text);
        it->setData(0, Qt::UserRole, int(i));
        items_.push_back(it);
    }
    tree->addTopLevelItems(tops);
}

void TPageBestell::CalcBestellTree() {
    auto* tree = FindAs<QTreeWidget>(QStringLiteral("tvBestell"));
    if (!tree) return;
    // 1. a rebuild within the timer's wait is swallowed
    if (Tag(tree) > 0) {
        SetTag(tree, Tag(tree) - 1);
        return;
    }
    SetTag(tree, Tag(tree) + 1);
    TraceScope t(QStringLiteral("TfrmMain.CalcBestellTree"));
    // 2. the selected node by its path
    const int selected = SelectedNode();
    // Kept as a path, since the node indices are given out anew by the rebuild. It must be read
    // before the lists are cleared below, as must the expanded state.
    const QString path = selected == TBestellTree::None ? QString() : tree_.Path(selected);
    const bool expanded = selected != TBestellTree::None && items_[size_t(selected)]->isExpanded();
    // 3. empty tree and lists
    const QSignalBlocker block(tree);
    tree->setUpdatesEnabled(false);
    tree->clear();
    items_.clear();
    tree_.Clear();
    auto* cbo = FindAs<QComboBox>(QStringLiteral("dbcboBestellAuftrag"));
    std::optional<QSignalBlocker> cboBlock;
    QString shown;
    if (cbo) {
        // The combo is refilled with its signals blocked, so emptying it does not pass for an
        // input by the user. Its typed text is kept and put back after the refill.
        cboBlock.emplace(cbo);
        shown = cbo->currentText();
        cbo->clear();
    }
    try {
        // 4.-6. the order numbers
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(qBestell_->Connection() ? qBestell_->Connection() : &DB()));
        q->SQL().SetText(BestellTreeSQL(Filter()).join(QLatin1Char('\n')));
        q->Open();
        QStringList orders;
        for (q->First(); !q->Eof(); q->Next()) {
            // Null and empty order numbers go into the tree as an empty string, but not into the
            // combo's list.
            const QString a = q->Fields(0)->IsNull() ? QString() : q->Fields(0)->AsString();
            if (!a.isEmpty()) orders << a;
            tree_.AddOrder(a);
        }
        if (cbo) cbo->addItems(orders);
    } catch (...) {
        // After an error the nodes read so far get their items, so items_ and the nodes match
        // again, and the tree is allowed to paint before the error goes on.
        SyncTreeItems();
        tree->setUpdatesEnabled(true);
        throw;
    }
    SyncTreeItems();
    if (cbo && cbo->isEditable()) cbo->setEditText(shown);
    // 7. the selection as it was
    if (!path.isEmpty()) {
        // An order number that is gone from the list has no path any more; the tree then stays
        // without a current item.
        const int node = tree_.FindPath(path);
        if (node != TBestellTree::None) {
            tree->setCurrentItem(items_[size_t(node)]);
            items_[size_t(node)]->setExpanded(expanded);
        }
    }
    // 8.
    tree->setUpdatesEnabled(true);
    auto* tmr = FindAs<QTimer>(QStringLiteral("tmrTV"));
    bool marked = false;
    // The timer is shared by three trees, so it starts when at least one of them has its tag set,
    // not only this one.
    for (const char* n : {"tvBestell", "tvWissen", "tvMP3"}) marked = marked || Tag(Find(QLatin1String(n))) > 0;
    if (tmr && marked) tmr->start();
}

// The tree as sender makes the filter method take the order number from the chosen node.
void TPageBestell::tvBestellChange() { spBestelltFilterSQLClick(FindAs<QTreeWidget>(QStringLiteral("tvBestell"))); }

// ---- dataset events ---------------------------------------------------------------------

void TPageBestell::SetOpenButtons(bool open) {
    TZQuery& q = *qBestell_;
    auto enable = [this](const char* n, bool on) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(on);
    };
    // With the query closed, the listed buttons and the line panels go off together, and the rest
    // of the method is skipped.
    if (!open) {
        for (const char* n : {"spOAbort", "spOSave", "spONew", "spOCopy", "spODelete", "spOPrint", "spOExp", "spBestTerm1",
                              "spBestTerm2", "spBestellBauteil", "btnBestellLiefBuch", "btnBestellLagerBuch", "spHandbuch9",
                              "spBestellResetStaffel", "spBestellCalc", "spBestAuftragFct", "spBestellLief1SetStaffel",
                              "spBestellLief2SetStaffel", "panBestell", "panBestellLief", "panBestellInfo"})
            enable(n, false);
        return;
    }
    // Abort and Save stay off until qBestellAfterEdit turns them on. New and Copy need a writable
    // query, Delete also needs a line. Printing and export work on a read-only one too.
    const bool rw = !q.ReadOnly();
    enable("spOAbort", false);
    enable("spOSave", false);
    enable("spONew", rw);
    enable("spOCopy", rw);
    enable("spODelete", rw && !q.IsEmpty());
    enable("spOPrint", true);
    enable("spOExp", true);
    for (const char* n : {"panBestell", "panBestellLief", "panBestellInfo"}) enable(n, true);
}

void TPageBestell::ShowVariantStock(bool force) {
    const qint64 variant = CurrentVariant();
    // the grid already shows the rows of this variant: a change within the line or a line
    // of the same variant reads them not again (bookings refresh them themselves)
    if (!force && stockVariant_ == variant) {
        // Same variant as before: nothing to do if there is none or its rows are loaded. If the
        // stock query has been closed meanwhile, the call goes on and loads them again.
        auto* grid = dynamic_cast<TDataSet*>(Find(QStringLiteral("qLagerBestell")));
        if (variant < 1 || (grid && grid->Active())) return;
    }
    stockVariant_ = variant;
    if (qLagerBestellSetVID) qLagerBestellSetVID(variant);
}

// Prepares the freshly opened query: field properties, texts and change handlers first, while the
// controls are off, then buttons, totals, tree and stock grid, which read the finished fields.
void TPageBestell::qBestellAfterOpen() {
    TraceScope t(QStringLiteral("TfrmMain.qBestellAfterOpen"));
    TZQuery& q = *qBestell_;
    inPreisstaffel_ = false;
    q.DisableControls();
    ApplyBestellFieldProperties(q);
    if (TField* f = q.FindField(QStringLiteral("Geloescht"))) f->SetVisible(false);
    if (TField* f = q.FindField(QStringLiteral("Status")))
        f->OnGetText = [this](TField& field, QString& text, bool) {
            // The general status text is the default. If the button of this status has a hint,
            // that hint replaces it, so column and button name the status alike. A null status
            // keeps the default.
            text = BestellStatusText(field.AsVariant());
            if (field.IsNull()) return;
            for (const BestellStatusButton& s : kBestellStatusButtons)
                if (s.value == field.AsInteger())
                    if (auto* b = FindAs<QWidget>(QLatin1String(s.name)); b && !b->toolTip().isEmpty()) text = b->toolTip();
        };
    // the variant's status as the hint of its button
    BindVariantStatusText(q, QStringLiteral("LStatus"));
    if (TField* f = q.FindField(QStringLiteral("UseLief12")))
        f->OnGetText = [this](TField& field, QString& text, bool) {
            auto* c1 = FindAs<QCheckBox>(QStringLiteral("chkBestellLief1"));
            auto* c2 = FindAs<QCheckBox>(QStringLiteral("chkBestellLief2"));
            // The text depends on the captions of the two supplier boxes, read at the time of
            // display; a missing box counts as an empty caption.
            text = BestellUseLief12Text(field.AsVariant(), c1 ? c1->text() : QString(), c2 ? c2->text() : QString());
        };
    // Choosing another variant in the line reloads the stock grid at once, without waiting for the
    // post.
    if (TField* f = q.FindField(QStringLiteral("BauteilVariante_ID")))
        f->OnChange = [this](TField&) { ShowVariantStock(); };
    for (int supplier : {1, 2})
        if (TField* f = q.FindField(QStringLiteral("Lief%1_BestellNr").arg(supplier)))
            f->OnChange = [this, supplier](TField&) { qBestellLief_BestellNrChange(supplier); };
    BindLineFields();
    FieldDisplay& d = MainFieldDisplay();
    for (const char* n : {"SDatum", "Termin1", "Termin2"}) d.BindFieldText(q, QLatin1String(n), FieldText::Datum);
    d.BindFieldText(q, QStringLiteral("Archiv"), FieldText::JaNein);
    d.BindFieldText(q, QStringLiteral("Bemerkung"), FieldText::Beschreibung);
    d.BindFieldText(q, QStringLiteral("Handbuch"), FieldText::Handbuch);
    d.BindFieldText(q, QStringLiteral("AendDatum"), FieldText::AendDatum);
    d.BindFieldText(q, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    q.EnableControls();
    if (auto* grid = FindAs<TDBGrid>(QStringLiteral("grdBestell"))) {
        grid->SetDataSource(grid->DataSource());
        grid->ApplyColumnWidths();
    }
    SetOpenButtons(true);
    CalcBestellSumme();
    CalcBestellTree();
    // Forced, because a reopened list may land on the same variant while its stock rows are out of
    // date.
    ShowVariantStock(true);
    lastAuftrag_ = Value("Auftrag").toString();
    // The booking buttons depend on the current line and the entered amount, so they are set after
    // SetOpenButtons has enabled the panels around them.
    dbedBestellMenge1Change();
}

void TPageBestell::qBestellAfterClose() {
    SetOpenButtons(false);
    // 0 stands for no variant. It is both remembered and passed on, so the stock grid does not
    // keep the rows of a line that is no longer there.
    stockVariant_ = 0;
    if (qLagerBestellSetVID) qLagerBestellSetVID(0);
}

void TPageBestell::qBestellAfterEdit() {
    for (const char* n : {"spOAbort", "spOSave"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(true);
}

void TPageBestell::qBestellAfterScroll() {
    // Notes the order number with which the cursor came onto the line; qBestellAfterPost compares
    // against it to see whether the post brought a new one.
    lastAuftrag_ = Value("Auftrag").toString();
    ShowVariantStock();
}

void TPageBestell::qBestellNewRecord() {
    TZQuery& q = *qBestell_;
    // 1. the part, variant and supplier combos back to their empty item
    for (const char* n : {"cboBestellBauteil", "cboBestellCase", "cboBestellAdr1", "cboBestellAdr2"})
        if (auto* c = FindAs<QComboBox>(QLatin1String(n))) {
            // The combos are reset with signals blocked, so the change of index does not write
            // into the line that is just being set up.
            const QSignalBlocker block(c);
            c->setCurrentIndex(c->count() > 0 ? 0 : -1);
            c->setToolTip(QString());
            SetShowHint(c, false);
        }
    // 2. the start values
    WriteLocked(q.FieldByName(QStringLiteral("Status")), 0);
    q.FieldByName(QStringLiteral("Archiv"))->SetAsInteger(0);
    q.FieldByName(QStringLiteral("SDatum"))->SetAsVariant(Clock::instance().today());
    q.FieldByName(QStringLiteral("UseLief12"))->SetAsInteger(0);
    WriteLocked(q.FieldByName(QStringLiteral("Lief1_GPreis")), 0.0);
    WriteLocked(q.FieldByName(QStringLiteral("Lief2_GPreis")), 0.0);
    // 3. the order number of the selected tree node
    const QString auftrag = tree_.NewLineAuftrag(SelectedNode());
    if (!auftrag.isEmpty()) q.FieldByName(QStringLiteral("Auftrag"))->SetAsString(auftrag);
    // 4.
    auto* quick = FindAs<QWidget>(QStringLiteral("edSchnellsucheBest"));
    // If the focus is in the quick search, typing would go on filtering; it moves to the name, the
    // field that a post requires.
    if (quick && quick->hasFocus())
        if (auto* name = FindAs<QWidget>(QStringLiteral("dbedBestellBez"))) tmrSetFocus(name);
}

// Checks and completes the line before it is stored. An error thrown here stops the post, and the
// dataset stays in its edit state.
void TPageBestell::qBestellBeforePost() {
    TraceScope t(QStringLiteral("TfrmMain.qBestellBeforePost"));
    TZQuery& q = *qBestell_;
    // before the post's transaction: the fields made ready and the name required; the
    // stamps come in it
    qryNormaliseText(q);
    TField* auftrag = q.FieldByName(QStringLiteral("Auftrag"));
    // A lone "*" is not kept as an order number; the field becomes null.
    if (auftrag->AsString() == QLatin1String("*")) auftrag->Clear();
    for (const char* n : {"Lief1_Adr_ID", "Lief1_BauteilAdr_ID", "Lief2_Adr_ID", "Lief2_BauteilAdr_ID"}) {
        TField* f = q.FieldByName(QLatin1String(n));
        // The ID fields may be read-only. The lock is lifted for ID0Test, which gets the field to
        // work on, and then put back as it was, so a field that was writable stays writable.
        const bool ro = f->ReadOnly();
        f->SetReadOnly(false);
        ID0Test(f);
        f->SetReadOnly(ro);
    }
    if (q.FieldByName(QStringLiteral("Bezeichnung"))->AsString().isEmpty()) {
        // Brings the page to the front before the message, since a post can be triggered from
        // elsewhere, and asks for the focus on the empty field. SilentAbort then ends the post
        // after the user has already been told the reason.
        if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"))) pg->setActivePage(Tab());
        if (auto* name = FindAs<QWidget>(QStringLiteral("dbedBestellBez"))) tmrSetFocus(name);
        Dialogs::instance().message(QStringLiteral("Vorak"), GetLangText(27), DialogKind::Warning);
        TraceClear();
        throw SilentAbort();
    }
    // the edited line's share of the totals as stored, while the totals on show are current
    postShare_.reset();
    const qint64 id = Value("ID").toLongLong();
    // Only an edit of a stored line has an old share. It is read from the database, which still
    // holds the line as before the post, and only if the totals on show belong to the present
    // filter.
    if (q.State() == TDataSetState::Edit && id > 0 && summe_ && summe_->first == BestellSummeKey(Filter())) {
        const TBestellSumme share = CalcBestellSummeOn(q.Connection() ? *q.Connection() : DB(), Filter(), id);
        if (!share.stopped) postShare_ = std::make_pair(id, share);
    }
}

// Shared by post, delete and cancel. It renews the buttons, rereads the line, brings the totals up
// to date, lets an archived line go, and then informs the lists of other pages that show the same
// order.
void TPageBestell::qBestellAfterPost() {
    TraceScope t(QStringLiteral("TfrmMain.qBestellAfterPost"));
    TZQuery& q = *qBestell_;
    // 1.
    for (const char* n : {"spOAbort", "spOSave"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(false);
    if (auto* w = FindAs<QWidget>(QStringLiteral("spODelete"))) w->setEnabled(!q.ReadOnly() && !q.IsEmpty());
    // The buttons above are set in any case; the rest needs an open query.
    if (!q.Active()) return;
    const QString auftrag = Value("Auftrag").toString();
    // Copied now, because moving the cursor further down runs qBestellAfterScroll, which
    // overwrites lastAuftrag_. Part and project are read here for the same reason: later the
    // cursor may be on another line.
    const QString before = lastAuftrag_;  // the number when the cursor came onto the line
    const QVariant part = Value("Bauteil_ID"), project = Value("Projekt_ID");
    // 2. the line as the database has it, with its joined columns
    if (!q.IsEmpty()) q.RefreshRecord();
    // 3.
    CalcBestellSummeAfterPost();
    // 4. an archived line leaves the list: the cursor goes to its neighbour
    if (!q.IsEmpty() && Value("Archiv").toInt() == 1) {
        qint64 id = Value("ID").toLongLong();
        q.Next();
        // An unchanged ID after Next means the line was the last. Then the line before it becomes
        // the target, or 0, which means none, if it was the only one.
        if (Value("ID").toLongLong() == id) {
            q.Prior();
            const qint64 prior = Value("ID").toLongLong();
            id = prior != id ? prior : 0;
        }
        q.Refresh();
        if (id > 0 && q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
    }
    // 5. the order lists of the parts and project pages
    auto* bbestell = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBBestell")));
    auto* bauteil = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBauteil")));
    // The part page's list is reloaded only if it is open and its current part is the one of this
    // line; a line without a part concerns no part page.
    if (bbestell && bbestell->Active() && bauteil && bauteil->Active() && !bauteil->IsEmpty() && !part.isNull() &&
        bauteil->FieldByName(QStringLiteral("ID"))->AsLargeInt() == part.toLongLong())
        CallHandler(Owner(), QStringLiteral("DoOpenBBestell"), nullptr);
    auto* pbestell = dynamic_cast<TDataSet*>(Find(QStringLiteral("qPBestell")));
    auto* projekt = dynamic_cast<TDataSet*>(Find(QStringLiteral("qProjekt")));
    // The same test for the project page, with the project of the line.
    if (pbestell && pbestell->Active() && projekt && projekt->Active() && !projekt->IsEmpty() && !project.isNull() &&
        projekt->FieldByName(QStringLiteral("ID"))->AsLargeInt() == project.toLongLong())
        CallHandler(Owner(), QStringLiteral("DoOpenPBestell"), nullptr);
    // 6. a new order number joins the tree
    if (!auftrag.isEmpty() && auftrag != before && tree_.AddSavedOrder(auftrag)) SyncTreeItems();
}

void TPageBestell::qBestellAfterCancel() {
    // First the common part, which turns Save and Abort off and rereads the line; the combos then
    // follow the values as stored.
    qBestellAfterPost();
    TZQuery& q = *qBestell_;
    // A cancelled insert into an empty list leaves no line, so the combos go back to their first
    // item, or to none if they are empty. With a line they are filled from it instead.
    if (!q.Active() || q.IsEmpty()) {
        for (const char* n : {"cboBestellBauteil", "cboBestellCase", "cboBestellAdr1", "cboBestellAdr2", "cboBestellProjekt"})
            if (auto* c = FindAs<QComboBox>(QLatin1String(n))) {
                const QSignalBlocker block(c);
                c->setCurrentIndex(c->count() > 0 ? 0 : -1);
                c->setToolTip(QString());
                SetShowHint(c, false);
            }
    } else {
        CallHandler(Owner(), QStringLiteral("FillcboBestellLief"), nullptr);
        CallHandler(Owner(), QStringLiteral("FillcboCase"), Find(QStringLiteral("cboBestellCase")));
    }
    // Called last, so that the line display sees the combos in their final state.
    CallHandler(Owner(), QStringLiteral("dsBestellDataChange"), nullptr);
}

void TPageBestell::qBestellCalcFields() {
    TZQuery& q = *qBestell_;
    TField* id = q.FindField(QStringLiteral("ID"));
    TraceScope t(QStringLiteral("qBestellCalcFields(") + (id ? id->AsString() : QString()) + QLatin1Char(')'));
    CalcOrderLineNames(q);
    FieldDisplay& d = MainFieldDisplay();
    // The offer text comes from the page's own cache, for both suppliers alike; the first argument
    // is the ID field, the second receives the text.
    const auto offer = [this](TField& f, QString& v) { qBestellBauteilAdr_IDGetText(f, v); };
    SetOrderCalcText(q, "Lief1_BauteilAdr", "Lief1_BauteilAdr_ID", offer);
    SetOrderCalcText(q, "Lief2_BauteilAdr", "Lief2_BauteilAdr_ID", offer);
    // The project name comes from the shared field display, which the lambda can hold by reference
    // because it is called within this method.
    SetOrderCalcText(q, "Projekt", "Projekt_ID", [&d](TField& f, QString& v) { d.qBestellProjekt_IDGetText(f, v, true); });
}

// Finds the text of a supplier's offer by its ID. This runs for the calculated fields of each
// line, so texts are cached in offerTexts_, and a long list switches from single reads to one read
// of all offers.
void TPageBestell::qBestellBauteilAdr_IDGetText(TField& field, QString& text) {
    const qint64 id = field.IsNull() ? 0 : field.AsLargeInt();
    text.clear();
    if (id == 0) return;
    // A cached ID is answered at once. When all offers have been read, an ID that is not in the
    // cache does not exist, so the text stays empty without another query.
    if (auto it = offerTexts_.constFind(id); it != offerTexts_.constEnd() || offersWhole_) {
        if (it != offerTexts_.constEnd()) text = it.value();
        return;
    }
    // the offers are read as the cells ask for them; a list that asks for many reads them all
    constexpr int kOfferRowReads = 256;
    // The first 256 misses read one offer each; the 257th reads the whole table, after which no
    // further reads are needed.
    const bool whole = ++offerReads_ > kOfferRowReads;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(qBestell_->Connection() ? qBestell_->Connection() : &DB()));
    q->SQL().SetText((whole ? BestellOfferSQL() : BestellOfferRowSQL()).join(QLatin1Char('\n')));
    // Only the statement for a single row has the parameter ID.
    if (!whole) q->ParamByName(QStringLiteral("ID"))->SetValue(id);
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        offerTexts_.insert(q->Fields(0)->AsLargeInt(), BestellOfferText(q->Fields(1)->AsVariant(), q->Fields(2)->AsVariant(),
                                                                       q->Fields(3)->AsVariant(), q->Fields(4)->AsVariant()));
    // From here on a miss is final. After a single read without a result an empty text is cached
    // instead, so the same unknown ID is not asked for again.
    if (whole) offersWhole_ = true;
    else if (!offerTexts_.contains(id)) offerTexts_.insert(id, QString());
    text = offerTexts_.value(id);
}

void TPageBestell::qBestellLief_BestellNrChange(int supplier) {
    TZQuery& q = *qBestell_;
    const QString p = QStringLiteral("Lief%1_").arg(supplier);
    TField* vpe = q.FieldByName(p + QStringLiteral("MengeVPE"));
    // Derives the number of packs from the order number, the offer and the amount of the line. No
    // value means that the present one is to stay.
    const std::optional<double> packs =
        BestellNrMengeVPE(vpe->AsFloat(), q.FieldByName(p + QStringLiteral("BauteilAdr_ID"))->AsVariant(),
                          q.FieldByName(p + QStringLiteral("BestellNr"))->AsString(), q.FieldByName(QStringLiteral("Menge"))->AsFloat());
    if (!packs) return;
    WriteLocked(vpe, *packs);
    // The total price depends on the packs, so it is recalculated after they are written, with the
    // fields of the same supplier. The function is optional and skipped when not set.
    if (CalcPreisSumme)
        CalcPreisSumme(q.FieldByName(p + QStringLiteral("EPreis")), vpe, q.FieldByName(p + QStringLiteral("Rabatt")),
                       q.FieldByName(p + QStringLiteral("GPreis")));
}

// ---- controls of the line -------------------------------------------------------------

void TPageBestell::chkBestellLiefSetCheck() {
    // One field drives both boxes: with UseLief12 at 2, box 1 is cleared and box 2 checked. Null
    // or 0 clears both.
    const QVariant u = Value("UseLief12");
    for (int s : {1, 2})
        if (auto* c = FindAs<QCheckBox>(QStringLiteral("chkBestellLief%1").arg(s))) {
            const QSignalBlocker block(c);
            c->setChecked(!u.isNull() && u.toInt() == s);
        }
}

void TPageBestell::chkBestellLiefClick(int supplier) {
    auto* c = FindAs<QCheckBox>(QStringLiteral("chkBestellLief%1").arg(supplier));
    TZQuery& q = *qBestell_;
    if (c && c->isEnabled() && q.Active()) {
        // A checked box stores its supplier number, an unchecked one 0. Checking box 2 while 1 is
        // stored writes 2, and the sync at the end then clears box 1.
        const int state = c->isChecked() ? supplier : 0;
        const QVariant u = Value("UseLief12");
        // The dataset goes into edit state only for a real change. A null field counts as a change
        // even for 0.
        if (u.isNull() || u.toInt() != state) {
            if (!Editing(q)) q.Edit();
            q.FieldByName(QStringLiteral("UseLief12"))->SetAsInteger(state);
        }
    }
    // Runs in any case, so a click that could not be stored is taken back on the screen.
    chkBestellLiefSetCheck();
}

void TPageBestell::dbBestArchivClick() {
    auto* box = FindAs<QCheckBox>(QStringLiteral("dbBestArchiv"));
    TZQuery& q = *qBestell_;
    if (!box || !q.Active()) return;
    // The tag is 1 for as long as the box writes its value, and goes back to 0 on the normal way
    // as well as after an error.
    SetTag(box, 1);
    try {
        if (!Editing(q)) {
            // In an empty list there is no line to edit, so the click starts a new one.
            if (q.IsEmpty())
                q.Append();
            else
                q.Edit();
        }
        q.FieldByName(QStringLiteral("Archiv"))->SetAsInteger(box->isChecked() ? 1 : 0);
    } catch (...) {
        SetTag(box, 0);
        throw;
    }
    SetTag(box, 0);
}

// Sets the booking buttons and the colour of the amount edit from the line and the text as typed,
// before it is stored. It has to be called again whenever the line or its amounts change.
void TPageBestell::dbedBestellMenge1Change() {
    auto* edit = FindAs<QLineEdit>(QStringLiteral("dbedBestellMenge1"));
    if (!edit) return;
    const TBestellLieferung l = BestellLieferungOf(*qBestell_, ReadOnlyMode());
    double entered = 0.0;
    // Text that is not a number, an empty edit included, counts as 0 for the buttons. The colour
    // is derived from the text itself.
    if (!TryStrToFloat(edit->text(), entered)) entered = 0.0;
    if (auto* b = FindAs<QWidget>(QStringLiteral("btnBestellLiefBuch"))) b->setEnabled(l.LiefBuchEnabled(entered));
    if (auto* b = FindAs<QWidget>(QStringLiteral("btnBestellLagerBuch"))) b->setEnabled(l.LagerBuchEnabled(entered));
    UpdateBookingButtons();
    const std::optional<unsigned> colour = l.MengeColor(edit->text());
    QPalette p = edit->palette();
    // Without a colour the base goes back to the application's palette; the edit's own palette may
    // still hold the colour set last time.
    p.setColor(QPalette::Base, colour ? ToQColor(TColor(*colour)) : QApplication::palette(edit).color(QPalette::Base));
    edit->setPalette(p);
    edit->setProperty("Color", colour ? QVariant(qlonglong(*colour)) : QVariant());
}

// Fills in the amount still to be delivered; double click and Enter in the amount edit lead here.
// No rest means there is nothing to fill in.
void TPageBestell::dbedBestellMenge1DblClick() {
    TZQuery& q = *qBestell_;
    const std::optional<double> rest = BestellLieferungOf(q, ReadOnlyMode()).Rest();
    if (!rest) return;
    TField* f = q.FieldByName(QStringLiteral("Lief_MengeVPE"));
    // An amount that is already right is not written again, so the line does not go into edit
    // state for nothing.
    if (!f->IsNull() && f->AsFloat() == *rest) return;
    if (!Editing(q)) q.Edit();
    f->SetAsFloat(*rest);
}

}  // namespace vorak
