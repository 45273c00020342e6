/*
 * Builds the widgets of the parts page and joins them to the page logic in logic_.
 * CreateComponents makes the logic first, registers its datasets and sources with the window,
 * builds the sub-pages and at the end registers the routines by name. User actions run a method
 * here directly or go through CallHandler with a routine name that is looked up at the moment of
 * the call. The logic reaches the widgets through the accessors in the last part, which find a
 * control by name and tolerate a missing one. Checked buttons, combo indexes, tags and dataset
 * states are the shared state, and the handlers read them afresh on each call.
 */
#include "parts/forms/pagebauteil.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <exception>
#include <memory>

#include "database/connection.h"
#include "database/queryfactory.h"
#include "database/dbtypes.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/bewegung_manipanel.h"
#include "parts/forms/gridcolors.h"
#include "parts/forms/partstools_form.h"
#include "parts/forms/statusbuttons.h"
#include "parts/forms/partgrideditors.h"
#include "parts/forms/varianteditors.h"
#include "parts/forms/webshopopener.h"
#include "parts/forms/typtreeview.h"
#include "parts/partspage.h"
#include "ui/colors.h"
#include "ui/forms/components.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// An order button of a list: its row onto the order proposal list (the orders page wires it).
void AddOrderButton(QObject* owner, const char* name, QWidget* parent, QBoxLayout* bar) {
    // The button starts disabled and gets no click connection here, so it stays dead until the
    // code that finds it by name has both connected and enabled it.
    auto* b = MakeComponent<QPushButton>(owner, QLatin1String(name), parent);
    b->setText(QStringLiteral("Bestellen"));
    b->setToolTip(QString::fromUtf8("Bauteil in Bestellvorschlag übernehmen"));
    b->setEnabled(false);
    bar->addWidget(b);
}

// The captions hold umlauts as UTF-8 and must be read with QString::fromUtf8; the sheet names are
// plain ASCII and go through QLatin1String.
const std::pair<const char*, const char*> kSubCaptions[] = {
    {"tabBBauteil", "Bauteil"},           {"tabBGehause", "Gehäuse/Variante"}, {"tabBKiste", "Kiste/Lager"},
    {"tabBLief", "Lieferanten"},          {"tabBBestell", "Bestellungen"},     {"tabBProjekt", "Projekte"},
    {"tabBBeweg", "Lagerbewegung"}};

// F1 on a sub-page opens its own page of the help (the parts list the page's own)
const std::pair<const char*, int> kSubHelpContexts[] = {{"tabBBauteil", 1000}, {"tabBGehause", 1150}, {"tabBKiste", 1100},
                                                        {"tabBLief", 1200},    {"tabBBestell", 1300}, {"tabBProjekt", 1400},
                                                        {"tabBBeweg", 1500}};

// True while the current row is open for changes, an appended row included. The handlers ask this
// before they post, because a browsed row has nothing to store.
bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// Swallows the arrow keys without Shift, Ctrl or Alt while the combo's dataset browses.
class TComboArrowGuard : public QObject {
public:
    // The parent is the watched combo, so Qt deletes the filter together with it. The dataset is
    // only borrowed: it must not be null and must outlive the filter, since each key press reads
    // it.
    TComboArrowGuard(QObject* parent, const TDataSet* ds) : QObject(parent), ds_(ds) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        // Returning true ends the event here, before the combo can move its selection; any other
        // key takes the normal way.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (ComboArrowSwallowed(*ds_, k->key(), k->modifiers())) return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    const TDataSet* ds_;
};

}  // namespace

// logic_ is still null after construction; CreateComponents makes it. That is why the setters
// below test it first.
TPageBauteil::TPageBauteil(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {}

// The grid editors bound to the page's data sources let go of them before those go.
TPageBauteil::~TPageBauteil() {
    // This has to happen in the destructor body. Members such as logic_, which holds the data
    // sources, are destroyed after the body, while the editors are child objects that Qt deletes
    // later still, in the QObject base. The search covers direct children only, so a GridEditors
    // object must be created with the page itself as its parent.
    for (GridEditors* e : findChildren<GridEditors*>(Qt::FindDirectChildrenOnly)) e->ReleaseDataSources();
}

// Before CreateComponents has run there is no logic to take the function, and it is dropped
// without notice. Callers must therefore set it afterwards; the same holds for the two setters
// that follow.
void TPageBauteil::SetUrlBestnr(std::function<QString(TZConnection&, qint64, const QString&)> fn) {
    if (logic_) logic_->UrlBestnr = std::move(fn);
}

void TPageBauteil::SetPreisSumme(std::function<double(double, double)> fn) {
    if (logic_) logic_->PreisSumme = std::move(fn);
}

void TPageBauteil::SetProjektIdText(std::function<QString(const QVariant&)> fn) {
    if (logic_) logic_->ProjektIdText = std::move(fn);
}


// Creates a grid on a data source and hooks the AfterOpen of the dataset behind it. The source
// must already have its dataset at this point, otherwise no hook is set. The hook keeps the plain
// grid pointer, so the dataset must not be opened once the grid is gone.
TDBGrid* TPageBauteil::Grid(const QString& name, QWidget* parent, TDataSource* ds) {
    auto* g = Make<TDBGrid>(name, parent);
    g->SetDataSource(ds);
    // the open handlers set the fields' labels and visibility: the columns follow them
    if (TDataSet* d = ds->DataSet())
        d->AfterOpen = [g, ds, prev = d->AfterOpen](TDataSet& set) {
            // The earlier handler runs first because it sets the labels and visibility; setting
            // the source again then rebuilds the columns from them, and the widths are applied to
            // the rebuilt columns.
            if (prev) prev(set);
            g->SetDataSource(ds);
            g->ApplyColumnWidths();
        };
    return g;
}

// AdjustToContents lets the combo follow its items each time they are refilled; Qt's default
// measures them only when the combo is first shown.
QComboBox* TPageBauteil::Combo(const QString& name, QWidget* parent) {
    auto* c = Make<QComboBox>(name, parent);
    c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return c;
}

void TPageBauteil::CreateComponents() {
    CreatePageControls();
    logic_ = std::make_unique<TPartsPage>(&DB(), this);
    // The lambdas below capture L by reference. As L is itself a reference, they are bound to the
    // TPartsPage object and not to this local name, so they stay valid after the method returns,
    // for as long as logic_ lives.
    TPartsPage& L = *logic_;
    L.RunWebShop = [this](const TWebShopRequest& r) { return OpenWebShop(Owner(), r); };
    // the datasets and sources under their names, before the window makes stand-ins
    for (QObject* o : std::initializer_list<QObject*>{
             &L.qBauteil, &L.qBVari, &L.Data.qBVTyp, &L.qBKisteQ, &L.qBAdrQ, &L.qBBestell, &L.qBBew, &L.qBProjekt,
             &L.dsBauteil, &L.dsBVari, &L.dsBKiste, &L.dsBAdr, &L.dsBBestell, &L.dsBBew, &L.dsBProjekt})
        RegisterComponent(Owner(), o);
    // Each side grid carries its own query and source as members; both are registered so that they
    // can be found by name like the datasets above.
    for (TSideGrid* g : {&L.qLagerBVar, &L.qLagerBestell, &L.qLagerKKiste, &L.qLagerPPos, &L.qLagerPGPos}) {
        RegisterComponent(Owner(), &g->Query);
        RegisterComponent(Owner(), &g->Source);
    }
    L.qBauteil.setProperty("wiredByPage", true);
    L.dsBauteil.SetAutoEdit(true);
    // "+" on a new variant saves it first, as the variant page's save button does
    L.SaveVariant = [this, &L] {
        CallHandler(Owner(), QStringLiteral("spSaveClick"), Find(QStringLiteral("spBSave1")));
        // Lets work that the save routine has queued run before the state is tested on the next
        // line.
        QCoreApplication::processEvents();
        // A row still in insert state here was not stored by the named routine, for instance
        // because none is registered. It is posted directly, so that the booking finds a saved
        // variant.
        if (L.qBVari.State() == TDataSetState::Insert) L.qBVari.Post();
    };

    // A name without a sheet is passed over, here and in the help loop below, so a table entry may
    // stay when its sheet is absent.
    for (const auto& [name, caption] : kSubCaptions)
        if (TTabSheet* s = Sheet(QLatin1String(name))) s->setCaption(QString::fromUtf8(caption));
    for (const auto& [name, context] : kSubHelpContexts)
        if (TTabSheet* s = Sheet(QLatin1String(name))) s->setProperty("HelpContext", context);

    // The parts list: New, Copy and Delete, the quick search and the grid.
    TTabSheet* list = Sheet(QStringLiteral("tabBBauteil"));
    // The panel name comes from the sheet name: "tabBBauteil" gives "panTopBauteil".
    QBoxLayout* bar = TopPanel(list, TopPanelOf(list->objectName()));
    const std::pair<const char*, const char*> buttons[] = {
        {"spBNew", "Neu"}, {"spBCopy", "Kopieren"}, {"spBDelete", "Löschen"}, {"spBSave", "Speichern"}, {"spBAbort", "Abbrechen"},
        {"spBEtikett", "Etikett"}, {"spBExp", "Import/Export"}};
    // From this table, this method connects clicks for spBNew, spBSave and spBExp only. The object
    // names are what other code uses to find the buttons, so renaming one cuts its wiring without
    // a compile error.
    for (const auto& [name, text] : buttons) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), list);
        b->setText(QString::fromUtf8(text));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    }
    AddPrintButton("spBPrint", list, bar);
    AddWebButton("spBauteilOctopart", list, bar, "Octopart", "Öffne Octopart Teileabfrage");
    MakeInfoLabelButton(Owner(), "spBInfoEtikett", list, bar);
    // the extras menu of the list (popBExp, filled by the exports)
    if (auto* exp = FindAs<TSpeedButton>(QStringLiteral("spBExp")))
        QObject::connect(exp, &QAbstractButton::clicked, this,
                         [this, exp] { Guarded([&] { CallHandler(Owner(), QStringLiteral("spBExpClick"), exp); }); });
    auto* typ = Make<TSpeedButton>(QStringLiteral("spBauteilTyp"), list);
    typ->setText(QStringLiteral("Typ"));
    typ->setToolTip(QStringLiteral("Auswahl Typ"));
    typ->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(typ);
    AddOrderButton(Owner(), "btnBestellBauteil1", list, bar);
    // the part's type path; its keys and double click are the types page's
    auto* typEdit = Make<TDBEdit>(QStringLiteral("dbedTyp"), list);
    typEdit->SetDataSource(&L.dsBauteil);
    typEdit->SetDataField(QStringLiteral("tree_typ"));
    typEdit->SetControlReadOnly(true);
    // The checked state of this button is the filter state itself; there is no separate flag, and
    // the handlers read it from the button.
    auto* filter = Make<TSpeedButton>(QStringLiteral("spFilterBauteil"), list);
    filter->setText(QStringLiteral("Y"));
    filter->setToolTip(QStringLiteral("Filter auf Bauteil"));
    filter->setCheckable(true);
    filter->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(filter);
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsuche"), list);
    quick->setPlaceholderText(QStringLiteral("Schnellsuche"));
    bar->addWidget(quick, 1);
    // Qt emits clicked after the button has toggled, so the handler already sees the new state. A
    // setChecked in code emits no clicked, which is why code that switches the filter has to call
    // the handler as well.
    QObject::connect(filter, &QAbstractButton::clicked, this, [this, filter] { Guarded([&] { spFilterBauteilClick(filter); }); });
    // textChanged also fires when code sets the text. The field is passed as sender, and
    // edSchnellsucheChange uses that to tell typing from other calls.
    QObject::connect(quick, &QLineEdit::textChanged, this, [this, quick] { Guarded([&] { edSchnellsucheChange(quick); }); });
    // The page's eventFilter sees the keys before the field does; that is how Enter, Shift+Enter
    // and "*" get their meaning in the quick search.
    quick->installEventFilter(this);
    // the type tree (a copy of the types page's, headed by "*") filters the list
    auto* split = new QSplitter(Qt::Horizontal, list);
    auto* types = Make<QTreeWidget>(QStringLiteral("tvBTyp"), split);
    types->setHeaderHidden(true);
    split->addWidget(types);
    TDBGrid* parts = Grid(QStringLiteral("grdBauteil"), split, &L.dsBauteil);
    SetBauteilCellDrawing(*parts);
    // The read-only mode is handed over as a function and not as a value, so a later switch takes
    // effect without installing the editors again.
    InstallPartListEditors(Owner(), parts, L.qBauteil, [this] { return ReadOnlyMode(); });
    split->addWidget(parts);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    Column(list)->addWidget(split, 1);
    // the part's pictures below the list (the window's strip "BildBauteil" fills it)
    auto* pictures = Make<TPanel>(QStringLiteral("panBauteilBild"), list);
    pictures->setFixedHeight(120);
    Column(list)->addWidget(pictures);
    // Connects a button by its name and runs the routine through Guarded. If no such button exists
    // nothing is connected, so the call must come after the button has been made.
    auto act = [this](const char* name, std::function<void()> fn) {
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(name)))
            QObject::connect(b, &QAbstractButton::clicked, this, [this, fn] { Guarded(fn); });
    };
    // Without a host instance nothing is refused and the edit goes ahead.
    auto refused = [](EditKind k) { return TMainHost::instance() && TMainHost::instance()->RefuseEdit(k); };
    act("spBNew", [&L, refused] {
        if (L.qBauteil.Active() && !refused(EditKind::New)) L.qBauteil.Append();
    });
    // Abort, Copy and Delete are the window's generic buttons; saving goes through spSaveClick
    act("spBSave", [this, &L] {
        // A false result from CallHandler leads to the fallback: the row is posted directly, but
        // only while it is being edited. The same pattern, named routine first and dataset second,
        // recurs for New and Save on the other sub-pages.
        if (!CallHandler(Owner(), QStringLiteral("spSaveClick"), Find(QStringLiteral("spBSave"))) && Editing(L.qBauteil))
            L.qBauteil.Post();
    });

    BuildVariants();
    BuildLists();
    BuildDetails();
    tools_ = new TPartsTools(this, L);
    tools_->Build();

    // Registering last is enough, because the connections made above hold only names and look the
    // routine up when they fire.
    RegisterRoutines();
}

// Publishes the page's routines under fixed names so that other pages, the main window and the
// connections in this class can call them. The names are plain strings: each must match the text
// used in the CallHandler calls, and the compiler checks none of them.
void TPageBauteil::RegisterRoutines() {
    TPartsPage& L = *logic_;
    // Wraps each routine in Guarded, so a call by name gets the same treatment as a click that is
    // connected directly.
    auto reg = [this](const char* name, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(name), [fn = std::move(fn)](QObject* sender) { Guarded([&] { fn(sender); }); });
    };
    // the sub-page switch; the window's page switching calls it by name and guards it
    RegisterHandler(Owner(), QStringLiteral("pgBauteilChange"), [this](QObject* sender) { pgBauteilChange(sender); });
    reg("RefreshBauteil", [&L](QObject*) { L.Data.RefreshBauteil(); });
    reg("spFilterBauteilClick", [this](QObject* sender) { spFilterBauteilClick(sender); });
    reg("edSchnellsucheChange", [this](QObject* sender) { edSchnellsucheChange(sender); });
    reg("spFilterVGehClick", [this](QObject*) { spFilterVGehClick(); });
    // A call by name carries no mouse button, so the right button is filled in; with another one
    // the method would return at once.
    reg("spFilterVGehMouseUp", [this](QObject*) { spFilterVGehMouseUp(Qt::RightButton); });
    reg("popBVariPopup", [this](QObject*) { popBVariPopup(); });
    reg("mnpopBVariClick", [this](QObject* sender) { mnpopBVariClick(sender); });
    reg("qBauteilAfterScroll", [&L](QObject*) { L.Data.qBauteilAfterScroll(nullptr); });
    reg("dsBauteilDataChange", [&L](QObject*) { L.dsBauteilDataChange(nullptr); });
    reg("dsBVariDataChange", [&L](QObject*) { L.dsBVariDataChange(nullptr); });
    reg("spBLagerS0Click", [this](QObject* s) { spBLagerS0Click(s); });
    reg("dsBAdrDataChange", [&L](QObject*) { L.dsBAdrDataChange(nullptr); });
    reg("FillslLagerCase", [&L](QObject*) { L.FillslLagerCase(); });
    reg("CalcBLagerSumMenge", [&L](QObject*) { L.CalcBLagerSumMenge(); });
    reg("qLagerBVarSetVID", [&L](QObject*) { L.qLagerBVarSetVID(L.VariID(), true); });
    // the sub-page switch opens the lists on the current variant
    reg("DoOpenBBestell", [&L](QObject*) {
        L.BBestellVariID = L.VariID();
        L.DoOpenBBestell();
    });
    reg("DoOpenBProjekt", [&L](QObject*) {
        L.BProjektVariID = L.VariID();
        L.DoOpenBProjekt();
    });
    reg("DoOpenBBewegung", [&L](QObject*) {
        L.BBewegVariID = L.VariID();
        L.DoOpenBBewegung();
    });
    reg("cboBBestellCaseChange", [&L](QObject*) { L.cboBBestellCaseChange(); });
    reg("cboBBewegCaseChange", [&L](QObject*) { L.cboBBewegCaseChange(); });
    reg("cboBProjektCaseChange", [&L](QObject*) { L.cboBProjektCaseChange(); });
    reg("chkBProjektAktChange", [&L](QObject*) { L.chkBProjektAktChange(); });
    reg("qBKisteBeforePost", [&L](QObject*) {
        // The before-post step works on a row with pending changes. When it is called by name
        // while the list is only browsed, it is left out.
        if (Editing(L.qBKisteQ)) L.BKiste.qBKisteBeforePost(nullptr);
    });
    // the read-only switch and the data changes run the enabling of both stock panels
    reg("edLagerManiChange", [&L](QObject*) {
        L.dsBVariDataChange(nullptr);
        L.UpdateKisteMani();
    });
    reg("edKisteManiChange", [&L](QObject*) { L.UpdateKisteMani(); });
    // the stock buttons; the scanner commands call them by these names too
    reg("spBLiefWebClick", [&L](QObject*) { L.spBLiefWebClick(); });
    reg("spBLiefNexarClick", [this, &L](QObject*) { OpenNexarQuery(Owner(), L); });
    // The four Octopart routines differ in the dataset and in the column used as search text: the
    // designation of the part or variant, the article number, or the order number. Their names are
    // the button names plus "Click", which is how AddWebButton forms them.
    reg("spBauteilOctopartClick", [&L](QObject*) { OctopartOpen(&L.qBauteil, QStringLiteral("Bezeichnung")); });
    reg("spBLagerOctopartClick", [&L](QObject*) { OctopartOpen(&L.qBVari, QStringLiteral("Bezeichnung")); });
    reg("spBLagerArtOctopartClick", [&L](QObject*) { OctopartOpen(&L.qBVari, QStringLiteral("ArtikelNr")); });
    reg("spBLiefOctopartClick", [&L](QObject*) { OctopartOpen(&L.qBAdrQ, QStringLiteral("BestellNr")); });
    reg("btnLagerManiMClick", [this](QObject*) { LagerMani(-1); });
    reg("btnLagerManiPClick", [this](QObject*) { LagerMani(+1); });
    reg("btnKisteManiMClick", [this](QObject*) { KisteMani(-1); });
    reg("btnKisteManiPClick", [this](QObject*) { KisteMani(+1); });
    reg("spBVarKisteClick", [this](QObject*) {
        // The panel follows the checked state of the button, so the button must have been toggled
        // before this routine is called by name.
        auto* b = FindAs<QAbstractButton>(QStringLiteral("spBVarKiste"));
        if (auto* p = FindAs<QWidget>(QStringLiteral("panBVarKiste")); p && b) p->setVisible(b->isChecked());
    });
}

// Reopens the parts list with a statement built from the filter button and the quick search text.
// With a sender, the row that was current before is sought again and centred; with a null sender
// the list stays where the open leaves it. If the old row no longer matches the filter, Locate
// fails and nothing more happens.
void TPageBauteil::spFilterBauteilClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spFilterBauteilClick"));
    TZQuery& q = logic_->qBauteil;
    // Read before the close, as the row is gone afterwards. 0 stands for a closed or empty list
    // and suppresses the search at the end.
    const qint64 id = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    // Pending changes are stored first; the close below would otherwise end the edit.
    if (Editing(q)) q.Post();
    q.DisableControls();
    // Switches the controls on again on every way out, also when Close or Open throws. The flag
    // makes the call in now() happen once, so the destructor does nothing after an explicit now().
    struct Resume {
        TZQuery& q;
        bool on = true;
        void now() {
            if (on) q.EnableControls();
            on = false;
        }
        ~Resume() { now(); }
    } resume{q};
    q.Close();
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsuche"));
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterBauteil"));
    const SqlText sql = BauteilFilterSQL(filter && filter->isChecked(), quick ? quick->text() : QString(),
                                         NoCaseExpr(DataBaseTypeIndex, QStringLiteral("Bezeichnung")));
    q.SQL().SetText(sql.text());
    // The parameters exist only once the text that names them is set, so this loop has to stay
    // between SetText and Open.
    for (const auto& [name, value] : sql.params) q.ParamByName(name)->SetValue(value);
    q.Open();
    // The controls come back before the row is sought, so that the grid takes part in the move and
    // in the centring.
    resume.now();
    if (sender && id > 0 && q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
}

// Works in two ways. With the filter button down the text narrows the list through a new
// statement; with the button up the list stays whole and only the current row moves to the best
// match.
void TPageBauteil::edSchnellsucheChange(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.edSchnellsucheChange"));
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsuche"));
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterBauteil"));
    const bool down = filter && filter->isChecked();
    // Only a change that comes from the field itself is delayed. Another sender, or none, passes
    // this test and runs the filter at once, which lets the same routine serve as the delayed
    // call.
    if (down && sender && sender == quick) {
        // the filter runs once the typing has paused
        if (StartSuchTimer) StartSuchTimer(8);
        return;
    }
    if (down) {
        spFilterBauteilClick(sender);
        return;
    }
    TZQuery& q = logic_->qBauteil;
    if (!q.Active()) return;
    const QString text = quick ? quick->text() : QString();
    // An emptied field goes back to the first row instead of searching for an empty text.
    if (text.isEmpty()) {
        q.First();
        return;
    }
    // The search matches the start of the name and ignores case: "bc5" finds a row named "BC547".
    if (q.Locate(QStringLiteral("Bezeichnung"), text, loCaseInsensitive | loPartialKey)) {
        q.RequestCentreRow();
        return;
    }
    bool isInt = false;
    // Numbers are tried as an ID only after the name search has failed. "120" first looks for a
    // name that begins with 120 and then for the part with ID 120. Text that is no whole number or
    // does not fit 64 bits clears isInt; 0 and negative values are left out by the test.
    const qint64 n = text.toLongLong(&isInt);
    if (isInt && n > 0 && q.Locate(QStringLiteral("ID"), qlonglong(n))) q.RequestCentreRow();
}

// Switches the package filter of the variant list to the state of its button. The package is taken
// from the current variant, so whoever wants another package must move to a row of that package
// first, as mnpopBVariClick does.
void TPageBauteil::spFilterVGehClick() {
    TraceScope t(QStringLiteral("TfrmMain.spFilterVGehClick"));
    TZQuery& v = logic_->qBVari;
    if (!v.Active()) return;
    // A changed part row is stored before the variant list below it changes.
    if (Editing(logic_->qBauteil)) logic_->qBauteil.Post();
    auto* b = FindAs<QAbstractButton>(QStringLiteral("spFilterVGeh"));
    const bool down = b && b->isChecked();
    if (down) {
        // With no variant to read from, an empty QVariant goes into the filter instead of a field
        // value of a missing row.
        const QVariant g = v.IsEmpty() ? QVariant() : v.FieldByName(QStringLiteral("Gehause_ID"))->AsVariant();
        v.SetFilter(VariantPackageFilter(g));
    } else {
        v.SetFilter(nullptr);
    }
    // The condition is set before the filter is switched on, so no stale condition is applied in
    // between.
    v.SetFiltered(down);
}

void TPageBauteil::spFilterVGehMouseUp(Qt::MouseButton button) {
    if (button != Qt::RightButton) return;
    TraceScope t(QStringLiteral("TfrmMain.spFilterVGehMouseUp"));
    auto* b = FindAs<QWidget>(QStringLiteral("spFilterVGeh"));
    auto* pop = FindAs<QMenu>(QStringLiteral("popBVari"));
    if (!b || !pop) return;
    SetTag(pop, 1);
    // Showing the menu emits aboutToShow, which runs popBVariPopup and fills it just before it
    // appears. The point (0, height) puts the menu directly under the button.
    pop->popup(b->mapToGlobal(QPoint(0, b->height())));
}

// Rebuilds the menu with the packages that occur among the variants of the current part. The IN
// condition yields each package once: a part with three variants in two packages gets two entries.
// Each entry carries its package ID as tag, which mnpopBVariClick reads back.
void TPageBauteil::popBVariPopup() {
    TraceScope t(QStringLiteral("TfrmMain.popBVariPopup"));
    auto* pop = FindAs<QMenu>(QStringLiteral("popBVari"));
    if (!pop) return;
    // Cleared before the part is checked, so without a current part the menu is empty and does not
    // keep the packages of the part before.
    pop->clear();
    const qint64 part = logic_->Data.PartID();
    if (part < 1) return;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&logic_->Conn()));
    q->SQL().SetText(QStringList{QStringLiteral("SELECT g.ID, g.Bezeichnung FROM gehause g"),
                                 QStringLiteral("WHERE g.ID IN (SELECT v.Gehause_ID FROM bauteilvariante v WHERE v.Bauteil_ID=") +
                                     QString::number(part) + QStringLiteral(")"),
                                 QStringLiteral("ORDER BY Bezeichnung")}
                         .join(QLatin1Char('\n')));
    q->Open();
    for (q->First(); !q->Eof(); q->Next()) {
        QAction* a = pop->addAction(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString());
        SetTag(a, int(q->FieldByName(QStringLiteral("ID"))->AsLargeInt()));
        QObject::connect(a, &QAction::triggered, this, [this, a] { CallHandler(Owner(), QStringLiteral("mnpopBVariClick"), a); });
    }
}

// Filters the variant list by the package in the sender's tag. It first moves to a variant with
// that package and then runs spFilterVGehClick, which takes its condition from the current row. A
// tag of 0 or less, a closed list or a missing button ends the routine without a change.
void TPageBauteil::mnpopBVariClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.mnpopBVariClick"));
    const int tag = sender ? Tag(sender) : 0;
    TZQuery& v = logic_->qBVari;
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterVGeh"));
    if (tag <= 0 || !v.Active() || !filter) return;
    bool found = v.Locate(QStringLiteral("Gehause_ID"), tag);
    if (!found) {
        // the package filter hides it: the whole list first
        filter->setChecked(false);
        // setChecked alone does not run the click routine, so it is called by hand to really lift
        // the filter before the second search.
        spFilterVGehClick();
        found = v.Locate(QStringLiteral("Gehause_ID"), tag);
    }
    // When no variant has the package, the button ends up released and the call below leaves the
    // list unfiltered.
    filter->setChecked(found);
    spFilterVGehClick();
}

// Handles Enter in the quick search and returns true when the key has been used up. Plain Enter
// toggles the filter, Shift+Enter opens the variant page; Enter with Ctrl or Alt is left to the
// field.
bool TPageBauteil::edSchnellsucheKeyDown(int key, Qt::KeyboardModifiers shift) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // The Enter key of the number pad also reports the keypad modifier. Masking it out lets that
    // key count as plain Enter; without the mask the comparison with NoModifier would fail.
    const Qt::KeyboardModifiers mods = shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterBauteil"));
    if (mods == Qt::NoModifier && filter) {
        filter->setChecked(!filter->isChecked());
        spFilterBauteilClick(filter);
        return true;
    }
    if (mods == Qt::ShiftModifier) {
        ShowSubPage(QStringLiteral("tabBGehause"));
        return true;
    }
    return false;
}

// A "*" switches the filter on if it is off. The key is not consumed: the filter first runs with
// the text as it was, then the field inserts the character and its textChanged starts the delayed
// filter.
void TPageBauteil::edSchnellsucheKeyPress(const QString& text) {
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterBauteil"));
    if (text != QLatin1String("*") || !filter || filter->isChecked()) return;
    filter->setChecked(true);
    spFilterBauteilClick(filter);
}

// Only key presses meant for the quick search are looked at, and the event type is tested first to
// spare the search by name on all other events. A used key stops here; everything else goes on to
// the base class.
bool TPageBauteil::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress && o == Find(QStringLiteral("edSchnellsuche"))) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool used = false;
        Guarded([&] {
            used = edSchnellsucheKeyDown(k->key(), k->modifiers());
            if (!used) edSchnellsucheKeyPress(k->text());
        });
        if (used) return true;
    }
    return TMainPage::eventFilter(o, e);
}

// Books the amount in the field on the current variant: sign is -1 for taking out and +1 for
// putting in. The text is passed on as typed, and a missing field counts as empty text. KisteMani
// does the same for a stock row.
void TPageBauteil::LagerMani(int sign) {
    auto* edit = FindAs<QLineEdit>(QStringLiteral("edLagerMani"));
    logic_->LagerMani(sign, edit ? edit->text() : QString());
}

void TPageBauteil::KisteMani(int sign) {
    auto* edit = FindAs<QLineEdit>(QStringLiteral("edKisteMani"));
    logic_->KisteMani(sign, edit ? edit->text() : QString());
}

// Offers the rows that KisteManiPopupItems selects as sources for a transfer to the current stock
// row. The amount in the field is used to build the entries. In read-only mode, or when one of the
// controls is missing, no menu opens.
void TPageBauteil::KisteManiPopup() {
    TPartsPage& L = *logic_;
    auto* edit = FindAs<QLineEdit>(QStringLiteral("edKisteMani"));
    auto* plus = FindAs<QWidget>(QStringLiteral("btnKisteManiP"));
    auto* pop = FindAs<QMenu>(QStringLiteral("popKisteMani"));
    if (!edit || !plus || !pop || ReadOnlyMode()) return;
    pop->clear();
    const QString amount = edit->text();
    const QList<KisteManiItem> items =
        KisteManiPopupItems(L.KisteManiRows(), L.CurrentBKisteID(), ParseTransferAmount(amount));
    for (const KisteManiItem& item : items) {
        QAction* a = pop->addAction(item.caption);
        SetTag(a, int(item.id));
        // The row ID and the plain caption are copied into the lambda, because the item list is
        // gone by the time an entry is chosen.
        QObject::connect(a, &QAction::triggered, this, [this, id = item.id, reason = item.plainCaption] {
            Guarded([&] {
                // The amount is read again at the click, so the transfer uses what the field holds
                // then and not the amount from when the menu was built.
                auto* e = FindAs<QLineEdit>(QStringLiteral("edKisteMani"));
                logic_->KisteManiTransfer(id, e ? e->text() : QString(), reason);
            });
        });
    }
    // Nothing to choose from means no menu, instead of an empty one under the button.
    if (items.isEmpty()) return;
    // The tag keeps the ID of the stock row for which the menu was opened.
    SetTag(pop, int(L.CurrentBKisteID()));
    pop->popup(plus->mapToGlobal(QPoint(0, plus->height())));
}

// Makes a button for a web page. The click is connected only if the name contains "Octopart"; the
// routine is then the name plus "Click", so "spBLiefOctopart" calls "spBLiefOctopartClick".
// Buttons with other names, such as spGotoLiefOnline, are created without a click here.
void TPageBauteil::AddWebButton(const char* name, QWidget* parent, QBoxLayout* bar, const char* text, const char* hint) {
    auto* b = Make<TSpeedButton>(QLatin1String(name), parent);
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    const QString routine = QLatin1String(name) + QStringLiteral("Click");
    if (routine.contains(QLatin1String("Octopart")))
        QObject::connect(b, &QAbstractButton::clicked, this,
                         [this, b, routine] { Guarded([&] { CallHandler(Owner(), routine, b); }); });
}

// A list's print button: the page list printed by the main window (spPrintClick); its
// right button opens the information-label menu.
void TPageBauteil::AddPrintButton(const char* name, QWidget* parent, QBoxLayout* bar) {
    auto* b = Make<TSpeedButton>(QLatin1String(name), parent);
    b->setText(QStringLiteral("Drucken"));
    b->setToolTip(QStringLiteral("Drucken"));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    // The button travels along as sender, which lets the one print routine tell the lists apart.
    QObject::connect(b, &QAbstractButton::clicked, this,
                     [this, b] { Guarded([&] { CallHandler(Owner(), QStringLiteral("spPrintClick"), b); }); });
}

// Gives the name of the top panel for a sheet, or null for a sheet outside the table. tabBKiste is
// left out because BuildStockRowButtons makes its panel itself. The result points to a string
// literal and stays valid for the whole run.
const char* TPageBauteil::TopPanelOf(const QString& sheet) {
    static const std::pair<const char*, const char*> panels[] = {
        {"tabBBauteil", "panTopBauteil"}, {"tabBGehause", "panTopBLager"},   {"tabBLief", "panTopBLief"},
        {"tabBBestell", "panTopBBestell"}, {"tabBProjekt", "panTopBProjekt"}, {"tabBBeweg", "panTopBBuch"}};
    for (const auto& [tab, panel] : panels)
        if (sheet == QLatin1String(tab)) return panel;
    return nullptr;
}

// Makes the named panel and puts it at position 0 of the sheet's column, so it stands above
// whatever the column already holds. The returned layout belongs to the panel and must not be
// deleted by the caller.
QHBoxLayout* TPageBauteil::TopPanel(TTabSheet* sheet, const char* name) {
    auto* top = Make<TPanel>(QLatin1String(name), sheet);
    top->setFrameShape(QFrame::NoFrame);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 2, 0, 2);
    Column(sheet)->insertWidget(0, top);
    return bar;
}

void TPageBauteil::BuildVariants() {
    TPartsPage& L = *logic_;
    TTabSheet* sheet = Sheet(QStringLiteral("tabBGehause"));
    QBoxLayout* bar = TopPanel(sheet, TopPanelOf(sheet->objectName()));
    const std::pair<const char*, const char*> buttons[] = {{"spBNew1", "Neu"},         {"spBCopy1", "Kopieren"},
                                                           {"spBSave1", "Speichern"}, {"spBAbort1", "Abbrechen"},
                                                           {"spBDelete1", "Löschen"}};
    for (const auto& [name, text] : buttons) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), sheet);
        b->setText(QString::fromUtf8(text));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    }
    AddPrintButton("spBPrint1", sheet, bar);
    AddWebButton("spBLagerOctopart", sheet, bar, "Octopart", "Öffne Octopart Teileabfrage");
    AddWebButton("spBLagerArtOctopart", sheet, bar, "Octopart ArtNr", "Öffne Octopart Teileabfrage");
    AddWebButton("spGotoHerstOnline", sheet, bar, "Hersteller", "Gehe zu Homepage Hersteller");
    MakeInfoLabelButton(Owner(), "spVInfoEtikett", sheet, bar);
    AddOrderButton(Owner(), "btnBestellBauteil2", sheet, bar);
    // the package filter of the list; its right click offers the packages of the part's variants
    auto* vgeh = Make<TSpeedButton>(QStringLiteral("spFilterVGeh"), sheet);
    vgeh->setText(QStringLiteral("Y"));
    vgeh->setToolTip(QString::fromUtf8("Filter auf aktuelles Gehäuse"));
    vgeh->setCheckable(true);
    vgeh->setToolButtonStyle(Qt::ToolButtonTextOnly);
    vgeh->setContextMenuPolicy(Qt::CustomContextMenu);
    bar->addWidget(vgeh);
    // An existing menu of that name is reused. In both cases the fill routine is tied to
    // aboutToShow, so the entries are made anew at each opening.
    if (!Find(QStringLiteral("popBVari"))) Make<TPopupMenu>(QStringLiteral("popBVari"), sheet);
    if (auto* pop = FindAs<QMenu>(QStringLiteral("popBVari")))
        QObject::connect(pop, &QMenu::aboutToShow, this, [this] { CallHandler(Owner(), QStringLiteral("popBVariPopup"), nullptr); });
    QObject::connect(vgeh, &QAbstractButton::clicked, this, [this] { Guarded([this] { spFilterVGehClick(); }); });
    QObject::connect(vgeh, &QWidget::customContextMenuRequested, this,
                     [this] { Guarded([this] { spFilterVGehMouseUp(Qt::RightButton); }); });
    AddStatusButtons(Owner(), sheet, bar, VariantStatusButtons());
    // spBLagerS0Click: the buttons are the only way to change the variant's status
    for (const PartsStatusButton& b : VariantStatusButtons())
        if (auto* w = FindAs<QAbstractButton>(QLatin1String(b.name)))
            QObject::connect(w, &QAbstractButton::clicked, this, [this, w] { Guarded([this, w] { spBLagerS0Click(w); }); });
    QComboBox* bware = Combo(QStringLiteral("cboBVariBWare"), sheet);
    bware->setEnabled(false);
    bar->addWidget(bware);
    // the variant's grade; on an empty list the generic New makes the variant first
    QObject::connect(bware, &QComboBox::activated, this, [this, bware] {
        Guarded([this, bware] {
            TZQuery& v = logic_->qBVari;
            if (ReadOnlyMode() || !v.Active() || v.ReadOnly()) return;
            // Remembered before the change, because the callback below may create a new variant,
            // and its display resets the combo. The index is then put back with the signals
            // blocked, so that it does not count as a new choice.
            const int chosen = bware->currentIndex();
            cboBVariBWareChange(bware, v.FieldByName(QStringLiteral("BWare")), [this, bware, chosen](TDataSet& ds) {
                if (!CallHandler(Owner(), QStringLiteral("spNewClick"), Find(QStringLiteral("grdBVari")))) ds.Append();
                // the new variant's display reset the combo
                const QSignalBlocker block(bware);
                bware->setCurrentIndex(chosen);
            });
        });
    });
    auto* sumCaption = new QLabel(QStringLiteral("Summe Menge:"), sheet);
    bar->addWidget(sumCaption);
    bar->addWidget(Make<QLabel>(QStringLiteral("lbBLagerSumM"), sheet));
    auto* menge = Make<QLineEdit>(QStringLiteral("edBLMenge"), sheet);
    menge->setReadOnly(true);
    menge->setMaximumWidth(90);
    bar->addWidget(menge);
    // panBLagerPM with edLagerMani, btnLagerManiM and btnLagerManiP
    bar->addWidget(ManiPanel(QStringLiteral("Lager"), sheet));
    auto* sideToggle = Make<TSpeedButton>(QStringLiteral("spBVarKiste"), sheet);
    sideToggle->setText(QStringLiteral("Lager"));
    sideToggle->setToolTip(QStringLiteral("Lagerplätze der Variante anzeigen"));
    sideToggle->setCheckable(true);
    sideToggle->setChecked(true);
    sideToggle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(sideToggle);
    // opens popBarcode for the variant (the main window's barcode menus)
    auto* barFormat = Make<TSpeedButton>(QStringLiteral("spBLBarFormat"), sheet);
    barFormat->setText(QStringLiteral("Barcode"));
    barFormat->setToolTip(QStringLiteral("Barcode"));
    barFormat->setToolButtonStyle(Qt::ToolButtonTextOnly);
    barFormat->setEnabled(false);
    bar->addWidget(barFormat);
    bar->addStretch(1);

    auto* split = new QSplitter(Qt::Vertical, sheet);
    TDBGrid* variants = Grid(QStringLiteral("grdBVari"), split, &L.dsBVari);
    SetVariantCellDrawing(*variants);
    {
        // Has the page as direct parent on purpose: the destructor finds the editors that way and
        // makes them release their sources.
        auto* shared = new GridEditors(this);
        auto* choice = new VariantGridEditors(shared, this);
        // The editor object gets its access to the page through these functions, each asked at the
        // time of use, so mode, combos and registered routines are always the current ones.
        choice->ReadOnlyMode = [this] { return ReadOnlyMode(); };
        choice->Guard = [](const std::function<void()>& fn) { Guarded(fn); };
        choice->FindCombo = [this](const QString& name) { return FindAs<QComboBox>(name); };
        choice->CallNamed = [this](const QString& name, QObject* sender) { return CallHandler(Owner(), name, sender); };
        choice->HasNamed = [this](const QString& name) { return HasHandler(Owner(), name); };
        choice->AppendNew = [this, variants](TDataSet& ds) {
            if (!CallHandler(Owner(), QStringLiteral("spNewClick"), variants)) ds.Append();
        };
        auto* delegate = new GridEditorDelegate(shared, variants);
        // The delegate passes the editor by reference; the called method fills it in for the field
        // that is about to be edited.
        delegate->OnSelectEditor = [choice](QAbstractItemView* g, TField* f, QWidget*& e) { choice->grdBVariSelectEditor(g, f, e); };
        variants->setItemDelegate(delegate);
    }
    split->addWidget(variants);
    auto* side = Make<TPanel>(QStringLiteral("panBVarKiste"), split);
    TDBGrid* sideGrid = Grid(QStringLiteral("grdBVarKiste"), side, &L.qLagerBVar.Source);
    // The variant is asked for at each use and not stored, so the colouring follows the row that
    // is current at that time.
    SetStockCellDrawing(*sideGrid, [&L] { return std::optional<qint64>(L.VariID()); });
    Column(side)->addWidget(sideGrid);
    split->addWidget(side);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    Column(sheet)->addWidget(split, 1);

    auto act = [this](const char* name, std::function<void()> fn) {
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(name)))
            QObject::connect(b, &QAbstractButton::clicked, this, [this, fn] { Guarded(fn); });
    };
    act("spBVarKiste", [this] { CallHandler(Owner(), QStringLiteral("spBVarKisteClick"), Find(QStringLiteral("spBVarKiste"))); });
    act("spBNew1", [&L] {
        // Appending needs an open list that may be written; in other cases the click has no
        // effect.
        if (L.qBVari.Active() && !L.qBVari.ReadOnly()) L.qBVari.Append();
    });
    act("spBSave1", [this, &L] {
        if (!CallHandler(Owner(), QStringLiteral("spSaveClick"), Find(QStringLiteral("spBSave1"))) && Editing(L.qBVari))
            L.qBVari.Post();
    });
}

// Makes the amount field with its minus and plus buttons. The prefix selects both the control
// names and the stock that is booked: "Lager" goes to LagerMani, any other prefix to KisteMani.
// The panel and its three controls are registered with the window, since the booking methods find
// the field by name.
TStockManiPanel* TPageBauteil::ManiPanel(const QString& prefix, QWidget* parent) {
    auto* mani = new TStockManiPanel(prefix, parent);
    for (QObject* o : std::initializer_list<QObject*>{mani, mani->amountEdit(), mani->minusButton(), mani->plusButton()})
        RegisterComponent(Owner(), o);
    mani->minusButton()->setMaximumWidth(28);
    mani->plusButton()->setMaximumWidth(28);
    mani->amountEdit()->setMaximumWidth(70);
    const bool lager = prefix == QLatin1String("Lager");
    // buttons and the "+"/"-" keys of the amount field run the same routines
    QObject::connect(mani, &TStockManiPanel::minusRequested, this, [this, lager] {
        Guarded([this, lager] { lager ? LagerMani(-1) : KisteMani(-1); });
    });
    QObject::connect(mani, &TStockManiPanel::plusRequested, this, [this, lager] {
        Guarded([this, lager] { lager ? LagerMani(+1) : KisteMani(+1); });
    });
    // Only the panel of the stock rows has the transfer menu; on the "Lager" panel a right click
    // on plus is not connected.
    if (!lager)
        QObject::connect(mani, &TStockManiPanel::plusRightClicked, this, [this] { Guarded([this] { KisteManiPopup(); }); });
    return mani;
}

void TPageBauteil::BuildLists() {
    TPartsPage& L = *logic_;
    // stock rows of the variant
    TTabSheet* kiste = Sheet(QStringLiteral("tabBKiste"));
    QBoxLayout* kb = Bar(kiste);
    auto* kc = Make<QLineEdit>(QStringLiteral("edKisteCase"), kiste);
    kc->setReadOnly(true);
    // panBKistePM with edKisteMani, btnKisteManiM and btnKisteManiP; a right click on "+"
    // offers the other rows as sources of a transfer (popKisteMani)
    kb->addWidget(ManiPanel(QStringLiteral("Kiste"), kiste));
    AddOrderButton(Owner(), "btnBestellBauteil8", kiste, kb);
    kb->addStretch(1);
    // Created empty; KisteManiPopup finds it by name and fills it each time it opens.
    Make<QMenu>(QStringLiteral("popKisteMani"), kiste);
    TDBGrid* stock = Grid(QStringLiteral("grdBKiste"), kiste, &L.dsBKiste);
    SetStockCellDrawing(*stock, [&L] { return std::optional<qint64>(L.VariID()); });
    Column(kiste)->addWidget(stock, 1);
    // Has to follow SetStockCellDrawing, because it takes over the grid's delegate of that moment
    // to keep painting the cells.
    BuildStockRowButtons(kiste, stock);

    // supplier offers
    TTabSheet* lief = Sheet(QStringLiteral("tabBLief"));
    QBoxLayout* lb = TopPanel(lief, TopPanelOf(lief->objectName()));
    auto* lc = Make<QLineEdit>(QStringLiteral("edLagerCase"), lief);
    lc->setReadOnly(true);
    BuildOfferButtons(lief, lb);
    lb->addWidget(Make<QLabel>(QStringLiteral("lbBLiefSum"), lief));
    auto* web = Make<TSpeedButton>(QStringLiteral("spBLiefWeb"), lief);
    web->setText(QStringLiteral("Web"));
    lb->addWidget(web);
    auto* nexar = Make<TSpeedButton>(QStringLiteral("spBLiefNexar"), lief);
    nexar->setText(QStringLiteral("Nexar"));
    nexar->setToolTip(QString::fromUtf8("Öffne Nexar Preisabfrage"));
    lb->addWidget(nexar);
    QObject::connect(nexar, &QAbstractButton::clicked, this,
                     [this, nexar] { Guarded([&] { CallHandler(Owner(), QStringLiteral("spBLiefNexarClick"), nexar); }); });
    auto* chart = Make<TSpeedButton>(QStringLiteral("spBChart"), lief);
    chart->setText(QStringLiteral("Chart"));
    chart->setToolTip(QStringLiteral("Preis Chart"));
    lb->addWidget(chart);
    AddWebButton("spBLiefOctopart", lief, lb, "Octopart", "Öffne Octopart Teileabfrage");
    AddWebButton("spGotoLiefOnline", lief, lb, "Lieferant", "Gehe zu Homepage Lieferant");
    AddWebButton("spGotoLiefArtikelNrOnline", lief, lb, "Lieferant ArtNr", "Gehe zu Homepage Lieferant");
    AddPrintButton("spBPrint2", lief, lb);
    AddOrderButton(Owner(), "btnBestellBauteil3", lief, lb);
    lb->addStretch(1);
    TDBGrid* offers = Grid(QStringLiteral("grdBLief"), lief, &L.dsBAdr);
    // the supplier's name column chooses the supplier through its in-grid combo
    offers->Model().SetEditableCalculated({QStringLiteral("Adr")});
    Column(lief)->addWidget(offers, 1);
    // Like the stock grid, this one needs its own choice of editors, here for the supplier column.
    BuildOfferGridEditors(offers);

    // orders, projects and movements of the part with their variant choice
    struct ListPage {
        const char* tab;
        const char* combo;
        const char* grid;
        TDataSource* ds;
    };
    // One row per sub-page: its sheet, its variant combo, its grid and the source of its list. The
    // second row, for example, puts cboBProjektCase above grdBProjekt on tabBProjekt.
    const ListPage pages[] = {{"tabBBestell", "cboBBestellCase", "grdBBestell", &L.dsBBestell},
                              {"tabBProjekt", "cboBProjektCase", "grdBProjekt", &L.dsBProjekt},
                              {"tabBBeweg", "cboBBewegCase", "grdBBew", &L.dsBBew}};
    for (const ListPage& p : pages) {
        TTabSheet* s = Sheet(QLatin1String(p.tab));
        // the sheet's top bar holds the variant choice and the sheet's buttons
        QBoxLayout* b = TopPanel(s, TopPanelOf(s->objectName()));
        b->addWidget(Combo(QLatin1String(p.combo), s));
        if (QLatin1String(p.tab) == QLatin1String("tabBProjekt")) {
            auto* akt = Make<QCheckBox>(QStringLiteral("chkBProjektAkt"), s);
            akt->setText(QStringLiteral("Nur aktuelle Projekte"));
            b->addWidget(akt);
            QObject::connect(akt, &QCheckBox::toggled, this,
                             [this, akt] { CallHandler(Owner(), QStringLiteral("chkBProjektAktChange"), akt); });
        }
        b->addStretch(1);
        auto* g = Grid(QLatin1String(p.grid), s, p.ds);
        // These three lists only display; no key or click opens a cell editor.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // a reopened list starts at its first column
        if (TDataSet* d = p.ds->DataSet())
            d->AfterOpen = [g, prev = d->AfterOpen](TDataSet& set) {
                // This hook wraps the one set in Grid, so on opening the logic's own handler runs
                // first, then the columns are rebuilt, and only then is the scroll position reset.
                if (prev) prev(set);
                g->horizontalScrollBar()->setValue(0);
                // The second reset waits for the event loop, since layout work still pending after
                // the open can move the scroll bar again. With the grid as context the call is
                // dropped if the grid is destroyed first.
                QTimer::singleShot(0, g, [g] { g->horizontalScrollBar()->setValue(0); });
            };
        Column(s)->addWidget(g, 1);
    }
    // a variant chosen on a sub-page reopens its list when that is open
    const std::pair<const char*, const char*> variantCombos[] = {
        {"cboBBestellCase", "cboBBestellCaseChange"}, {"cboBProjektCase", "cboBProjektCaseChange"},
        {"cboBBewegCase", "cboBBewegCaseChange"}};
    // currentIndexChanged fires for changes from code too. SetItems and SetItemIndex block the
    // signal for that reason; code that fills these combos in another way would reopen the list.
    for (const auto& [combo, handler] : variantCombos)
        if (auto* c = FindAs<QComboBox>(QLatin1String(combo)))
            QObject::connect(c, &QComboBox::currentIndexChanged, this,
                             [this, c, h = QLatin1String(handler)] { CallHandler(Owner(), h, c); });
}

// The stock rows' own buttons (the generic New, Save, Abort and Delete on panTopBKiste) and
// grdBKisteSelectEditor's box column: a copy of the box combo cboKiste whose choice is the
// row's Kiste_ID. The central check stores the row on Save.
void TPageBauteil::BuildStockRowButtons(TTabSheet* kiste, TDBGrid* stock) {
    TPartsPage& L = *logic_;
    auto* top = Make<TPanel>(QStringLiteral("panTopBKiste"), kiste);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, const char*> buttons[] = {
        {"spBKNew", "Neu"}, {"spBKCopy", "Kopieren"}, {"spBKSave", "Speichern"}, {"spBKAbort", "Abbrechen"}, {"spBKDelete", "Löschen"}, {"spBKFach", "Fächer"}};
    for (const auto& [name, text] : buttons) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), top);
        b->setText(QString::fromUtf8(text));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    }
    AddPrintButton("spBKPrint", top, bar);
    MakeInfoLabelButton(Owner(), "spBKInfoEtikett", top, bar);
    bar->addStretch(1);
    // Inserted at position 0, so this panel stands above the bar that BuildLists has made for the
    // booking controls.
    Column(kiste)->insertWidget(0, top);
    // the box and compartment window on the current stock row
    if (auto* fach = FindAs<QAbstractButton>(QStringLiteral("spBKFach"))) {
        fach->setToolTip(QStringLiteral("Kisten und Fächer"));
        QObject::connect(fach, &QAbstractButton::clicked, this,
                         [this, fach] { Guarded([&] { CallHandler(Owner(), QStringLiteral("spFachClick"), fach); }); });
    }
    // Only New and Save are connected in this loop: spBKNew runs spNewClick and spBKSave runs
    // spSaveClick. The button goes along as sender to show which list is meant.
    for (const char* n : {"spBKNew", "spBKSave"}) {
        auto* b = FindAs<QAbstractButton>(QLatin1String(n));
        const QString handler = QLatin1String(n) == QLatin1String("spBKNew") ? QStringLiteral("spNewClick") : QStringLiteral("spSaveClick");
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b, handler] { Guarded([&] { CallHandler(Owner(), handler, b); }); });
    }
    RegisterHandler(Owner(), QStringLiteral("cboBKisteProjektChange"),
                    [this](QObject* s) { Guarded([&] { cboBKisteProjektChange(s); }); });
    auto* editors = new GridEditors(this);
    // the cells keep the stock colours
    auto* delegate = new CellPaintingEditorDelegate(editors, stock, stock->itemDelegate());
    // A shared slot for the grade combo. It outlives this method and is common to all copies of
    // the lambda, so a combo stored in it at one call is found again at the next.
    auto bwareHolder = std::make_shared<QComboBox*>(nullptr);
    // Chooses the editor for a cell of the stock grid by field name, ignoring case. editor is null
    // at first and stays null in read-only mode, without a field, and for fields that no branch
    // names.
    delegate->OnSelectEditor = [this, editors, stock, bwareHolder, &L](QAbstractItemView* grid, TField* field,
                                                                       QWidget*& editor) {
        editor = nullptr;
        if (ReadOnlyMode() || !field) return;
        // keys and the remark: read-only
        if (editors->grdSelectEditor(grid, field, editor)) return;
        const QString n = field->FieldName();
        // Used when a choice is made and there is no row yet: the generic New runs with the grid
        // as sender, and a plain Append is the fallback.
        const auto appendRow = [this, stock](TDataSet& ds) {
            if (!CallHandler(Owner(), QStringLiteral("spNewClick"), stock)) ds.Append();
        };
        if (n.compare(QLatin1String("BWare"), Qt::CaseInsensitive) == 0) {
            editor = StockGradeEditor(editors, *bwareHolder, field, appendRow);
            return;
        }
        if (n.compare(QLatin1String("LagerNr"), Qt::CaseInsensitive) == 0) {
            editor = StockCompartmentEditor(editors, FindAs<QComboBox>(QStringLiteral("cboLagerNr")), field);
            return;
        }
        if (n.compare(QLatin1String("Einzel"), Qt::CaseInsensitive) == 0) {
            editors->SelectEditorJaNein(
                [this, stock, &L](QObject* sender) {
                    Guarded([&] {
                        qBKisteEinzelEdit(sender, L.qBKisteQ.FindField(QStringLiteral("Einzel")), [this, stock](TDataSet& ds) {
                            if (!CallHandler(Owner(), QStringLiteral("spNewClick"), stock)) ds.Append();
                        });
                    });
                },
                field, editor);
            return;
        }
        if (n.compare(QLatin1String("Projekt_ID"), Qt::CaseInsensitive) == 0 ||
            n.compare(QLatin1String("Projekt"), Qt::CaseInsensitive) == 0) {
            editor = StockProjectEditor(editors, field);
            return;
        }
        if (n.compare(QLatin1String("Kiste_ID"), Qt::CaseInsensitive) != 0 && n.compare(QLatin1String("Kiste"), Qt::CaseInsensitive) != 0)
            return;
        auto* source = FindAs<QComboBox>(QStringLiteral("cboKiste"));
        QComboBox* c = editors->GetGridCombo();
        if (!source) return;
        // the box combo (made with the window's named controls) writes the chosen box
        // into the current stock row
        HandlersOf(source).OnChange = [&L](QObject* sender) {
            Guarded([&] {
                auto* box = qobject_cast<QComboBox*>(sender);
                if (!box || !L.qBKisteQ.Active()) return;
                EditIfBrowsing(L.qBKisteQ);
                TField* f = L.qBKisteQ.FieldByName(QStringLiteral("Kiste_ID"));
                // An item without data converts to 0, and the field is then cleared to NULL
                // instead of storing a box number 0.
                const qint64 id = box->currentData().toLongLong();
                if (id > 0)
                    f->SetAsLargeInt(id);
                else
                    f->Clear();
            });
        };
        CopyObject(source, c, editors->FocusedCellRect);
        // Looks for the item whose data is the row's box. With a NULL field, or a box that is not
        // in the list, index stays -1 and the combo shows no choice.
        const QVariant id = field->IsNull() ? QVariant() : QVariant(field->AsLargeInt());
        int index = -1;
        for (int i = 0; id.isValid() && i < c->count(); ++i)
            if (c->itemData(i).toLongLong() == id.toLongLong()) index = i;
        // Positioning the combo on the row's value must not count as a choice, or merely opening
        // the cell would put the row into edit.
        const QSignalBlocker block(c);
        c->setCurrentIndex(index);
        // cboGrdKisteKeyDown: the arrow keys choose a box only while the row is edited
        if (!c->property("arrowGuard").toBool()) {
            c->installEventFilter(new TComboArrowGuard(c, &L.qBKisteQ));
            c->setProperty("arrowGuard", true);
        }
        editor = c;
    };
    stock->setItemDelegate(delegate);
    WireStockRowButtons(stock);
}

// The project of a stock row in the grid: a copy of the orders page's project combo, on the
// row's project; its change writes the chosen project (cboBKisteProjektChange).
QWidget* TPageBauteil::StockProjectEditor(GridEditors* editors, TField* field) {
    // Returns null if the orders page's combo does not exist. Otherwise one hidden combo is
    // created on first use, found by name afterwards and filled afresh from the source each time,
    // so new projects show up at the next opening.
    auto* source = FindAs<QComboBox>(QStringLiteral("cboBestellProjekt"));
    if (!source) return nullptr;
    auto* c = FindAs<QComboBox>(QStringLiteral("cboBKisteProjekt"));
    if (!c) {
        c = Make<QComboBox>(QStringLiteral("cboBKisteProjekt"), Owner());
        c->hide();
        editors->KeepShared(c);
    }
    CopyObject(source, c, editors->FocusedCellRect);
    HandlersOf(c).OnChange = [this](QObject* s) { CallHandler(Owner(), QStringLiteral("cboBKisteProjektChange"), s); };
    // 0 stands for no project. It is not searched for, so such a row opens with index -1.
    const qint64 id = field->IsNull() ? 0 : field->AsLargeInt();
    int index = -1;
    for (int i = 0; id > 0 && i < c->count(); ++i)
        if (c->itemData(i).toLongLong() == id) index = i;
    const QSignalBlocker block(c);
    c->setCurrentIndex(index);
    return c;
}

// Writes the chosen project into the current stock row. No selection, an item without data and a
// negative value all become 0, which means no project and is stored as NULL. On a row with project
// 7, choosing the empty item opens the edit and clears the field.
void TPageBauteil::cboBKisteProjektChange(QObject* sender) {
    auto* c = qobject_cast<QComboBox*>(sender);
    TZQuery& stock = Logic().qBKisteQ;
    if (!c || !stock.Active()) return;
    TraceScope t(QStringLiteral("TfrmMain.cboBKisteProjektChange"));
    qint64 id = c->currentIndex() >= 0 ? c->currentData().toLongLong() : 0;
    if (id < 0) id = 0;
    TField* f = stock.FieldByName(QStringLiteral("Projekt_ID"));
    const qint64 now = f->IsNull() ? 0 : f->AsLargeInt();
    // An unchanged choice ends here, so the row does not go into edit for nothing. NULL and 0
    // count as equal.
    if (id == now) return;
    // A new row stays in insert state; only a row that is merely browsed is opened for editing.
    if (stock.State() != TDataSetState::Edit && stock.State() != TDataSetState::Insert) stock.Edit();
    if (id > 0)
        f->SetAsLargeInt(id);
    else
        f->Clear();
}

void TPageBauteil::BuildOfferGridEditors(TDBGrid* offers) {
    // Kept as a member because grdBLiefSelectEditor is a method of its own and needs the same
    // editors at every call.
    offerEditors_ = new GridEditors(this);
    auto* delegate = new GridEditorDelegate(offerEditors_, offers);
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        Guarded([&] { grdBLiefSelectEditor(g, field, editor); });
    };
    offers->setItemDelegate(delegate);
}

// Offers a copy of the supplier combo for the supplier columns of the offers grid. Other fields
// get what the general grdSelectEditor chooses, or no editor from here.
void TPageBauteil::grdBLiefSelectEditor(QAbstractItemView* grid, TField* field, QWidget*& editor) {
    editor = nullptr;
    if (ReadOnlyMode() || !field || !offerEditors_) return;
    offerEditors_->ReadOnlyMode = false;
    // Unlike in the stock grid, a true result ends the choice only if an editor was set. A
    // supplier column that the general rule settles without an editor still gets its combo below.
    if (offerEditors_->grdSelectEditor(grid, field, editor) && editor) return;
    editor = nullptr;
    const QString n = field->FieldName();
    if (n.compare(QLatin1String("Adr_ID"), Qt::CaseInsensitive) != 0 && n.compare(QLatin1String("Adr"), Qt::CaseInsensitive) != 0)
        return;
    auto* source = FindAs<QComboBox>(QStringLiteral("cboAdr"));
    if (!source) return;
    // the suppliers as they are now, as the combo's own list shows them
    if (HasHandler(Owner(), QStringLiteral("cboAdrDropDown"))) CallHandler(Owner(), QStringLiteral("cboAdrDropDown"), source);
    QComboBox* c = offerEditors_->GetGridCombo();
    CopyObject(source, c, offerEditors_->FocusedCellRect);
    // the copy chooses as the page's combo does: cboAdrChange takes the choice over
    HandlersOf(c).OnChange = [this](QObject* sender) {
        Guarded([&] { CallHandler(Owner(), QStringLiteral("cboAdrChange"), sender); });
    };
    editor = c;
}

// ---- controls by name ------------------------------------------------------------------

QString TPageBauteil::ShownMainTab() const {
    // Without the page control or an active sheet, the page reports its own tab as the shown one;
    // ShownSubTab likewise falls back to the parts list.
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"));
    TTabSheet* s = pg ? pg->ActivePage() : nullptr;
    return s ? s->objectName() : QStringLiteral("tabBauteil");
}

QString TPageBauteil::ShownSubTab() const {
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgBauteil"));
    TTabSheet* s = pg ? pg->ActivePage() : nullptr;
    return s ? s->objectName() : QStringLiteral("tabBBauteil");
}

void TPageBauteil::SetTabVisible(const QString& tab, bool visible) {
    if (auto* s = Sheet(tab)) s->setTabVisible(visible);
}

void TPageBauteil::ShowSubPage(const QString& tab) {
    // Works through the sheet's own page control, so it can bring up a sheet on any level. That is
    // why ShowMainPage can simply pass its tab on to this method.
    if (auto* s = Sheet(tab); s && s->PageControl()) s->PageControl()->setActivePage(s);
}

void TPageBauteil::ShowMainPage(const QString& tab) { ShowSubPage(tab); }

void TPageBauteil::SetEnabled(const QString& name, bool on) {
    if (auto* w = FindAs<QWidget>(name)) w->setEnabled(on);
}

bool TPageBauteil::Enabled(const QString& name) const {
    auto* w = FindAs<QWidget>(name);
    // A control that does not exist counts as disabled.
    return w && w->isEnabled();
}

void TPageBauteil::SetText(const QString& name, const QString& text) {
    // Serves labels and line edits; any other control is left as it is. Setting a line edit fires
    // its textChanged, as no signal is blocked here.
    QObject* o = Find(name);
    if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
    if (auto* e = qobject_cast<QLineEdit*>(o)) e->setText(text);
}

void TPageBauteil::SetHint(const QString& name, const QString& hint) {
    if (auto* w = FindAs<QWidget>(name)) w->setToolTip(hint);
}

void TPageBauteil::SetColor(const QString& name, TColor color) {
    auto* w = FindAs<QWidget>(name);
    if (!w) return;
    QPalette p = w->palette();
    const QColor c = ToQColor(color);
    // An invalid colour means "back to normal": the Base colour of a default palette replaces one
    // set earlier.
    p.setColor(QPalette::Base, c.isValid() ? c : QPalette().color(QPalette::Base));
    w->setPalette(p);
}

void TPageBauteil::FocusLater(const QString& name) {
    // The queued call runs after the current event has been handled, so a focus change still in
    // progress cannot override it. If the control is destroyed before that, Qt drops the call.
    if (auto* w = FindAs<QWidget>(name)) QMetaObject::invokeMethod(w, [w] { w->setFocus(); }, Qt::QueuedConnection);
}

// Adds a library name once, compared with its case. It goes to position 1, just under the empty
// item; in a combo without items min(1, 0) gives position 0, as a larger index would lie past the
// end.
void TPageBauteil::AddLibraryItem(const QString& combo, const QString& library) {
    auto* c = FindAs<QComboBox>(combo);
    if (!c || c->findText(library) >= 0) return;
    const QSignalBlocker block(c);
    c->insertItem(std::min(1, c->count()), library);
}

// Replaces all items without a change signal. The old selection is lost, so the caller has to set
// the index it wants and do what the signal would have started.
void TPageBauteil::SetItems(const QString& combo, const TLagerCaseList& items) {
    auto* c = FindAs<QComboBox>(combo);
    if (!c) return;
    const QSignalBlocker block(c);
    c->clear();
    for (const auto& [text, id] : items) c->addItem(text, id);
}

TLagerCaseList TPageBauteil::Items(const QString& combo) const {
    TLagerCaseList out;
    // Items without data come back with the ID 0, and a missing combo gives an empty list.
    if (auto* c = FindAs<QComboBox>(combo))
        for (int i = 0; i < c->count(); ++i) out.append({c->itemText(i), c->itemData(i).toInt()});
    return out;
}

int TPageBauteil::ItemIndex(const QString& combo) const {
    auto* c = FindAs<QComboBox>(combo);
    // -1 means both "nothing selected" and "no such combo"; callers cannot tell these apart.
    return c ? c->currentIndex() : -1;
}

void TPageBauteil::SetItemIndex(const QString& combo, int index) {
    auto* c = FindAs<QComboBox>(combo);
    if (!c) return;
    // Blocked so that the combo's change routine, which reopens a list, does not run when the
    // logic itself sets the index.
    const QSignalBlocker block(c);
    c->setCurrentIndex(index);
}

bool TPageBauteil::Checked(const QString& name) const {
    auto* b = FindAs<QAbstractButton>(name);
    return b && b->isChecked();
}

void TPageBauteil::spBLagerS0Click(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spBLagerS0Click"));
    // The tag of the sender is the status to set, so a call without a button as sender has nothing
    // to offer and is ignored.
    if (!qobject_cast<QAbstractButton*>(sender)) return;
    TPartsPage& L = *logic_;
    // The two callbacks let StatusButtonClick refresh the display of the variant and have the
    // active control's input handled by the named routine, without knowing this page.
    StatusButtonClick(
        L.qBVari, Tag(sender), [&L] { L.dsBVariDataChange(nullptr); },
        [this, sender] { CallHandler(Owner(), QStringLiteral("CheckActiveControlToDB"), sender); });
}

void TPageBauteil::SetDown(const QString& button, bool down) {
    auto* b = FindAs<QAbstractButton>(button);
    if (!b) return;
    // Only the look of the button changes; the action behind it does not run.
    const QSignalBlocker block(b);
    b->setChecked(down);
}

// Without a host instance the page counts as writable.
bool TPageBauteil::ReadOnlyMode() const { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

// Gives the type for a new part: the one selected in the tree, or else the root type with the
// lowest ID. With root types 3 and 9 and type 5 below 3, the fallback is 3. Without root types the
// result is 0.
qint64 TPageBauteil::SelectedBTypID() const {
    if (auto* tv = FindAs<QTreeWidget>(QStringLiteral("tvBTyp")))
        if (QTreeWidgetItem* sel = tv->currentItem(); sel && sel->data(0, Qt::UserRole).toLongLong() > 0)
            return sel->data(0, Qt::UserRole).toLongLong();
    // until the type tree selects one, a new part gets the first root type
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(logic_ ? &logic_->Conn() : &DB()));
    q->SQL().SetText(QStringLiteral("SELECT ID FROM tree_typ WHERE ID_ID IS NULL OR ID_ID=0 ORDER BY ID"));
    q->Open();
    return q->IsEmpty() ? 0 : q->Fields(0)->AsLargeInt();
}

void TPageBauteil::CommonBeforeClose(TDataSet& ds) {
    // A registered qryBeforeClose replaces the base class handling; the base runs only if the call
    // by name returns false.
    if (!CallHandler(Owner(), QStringLiteral("qryBeforeClose"), &ds)) PartsPageControls::CommonBeforeClose(ds);
}

QString TPageBauteil::TypPath(qint64 typId) const {
    // Takes the path from the types page's tree, not from the filter copy tvBTyp. As long as that
    // tree does not exist, the path is empty.
    auto* tv = dynamic_cast<TTypTreeView*>(Find(QStringLiteral("tvTyp")));
    return tv ? tv->Index().Path(typId) : QString();
}

// Connects each picture list of the logic to the strip that the caller's function returns for its
// name. It must run after CreateComponents, which makes the logic.
void TPageBauteil::AttachPictureStrips(const std::function<TBildList*(const char* name)>& strip) {
    TPartsPage& L = *logic_;
    L.BildBauteil.SetDisplay(strip("BildBauteil"));
    L.BildBVari.SetDisplay(strip("BildCaseBauteil"));
    L.BildBAdr.SetDisplay(strip("BildBauteilAdr"));
    L.qLagerBVar.Strip.SetDisplay(strip("BildBVarKiste"));
    L.qLagerBestell.Strip.SetDisplay(strip("BildBestellKiste"));
    L.qLagerKKiste.Strip.SetDisplay(strip("BildKKiste"));
    L.qLagerPPos.Strip.SetDisplay(strip("BildPPosKiste"));
    L.qLagerPGPos.Strip.SetDisplay(strip("BildPGPosKiste"));
}

void TPageBauteil::RefreshKeepIDOf(const QString& dataset) {
    auto* ds = dynamic_cast<TDataSet*>(Find(dataset));
    // A closed dataset stays closed; it reads current data when it is opened anyway.
    if (ds && ds->Active()) RefreshKeepID(*ds);
}

void TPageBauteil::QueueRoutine(const QString& name) {
    // Runs the routine after the current event has finished, which lets a handler ask for a
    // refresh of the very dataset it is called from. The name is copied into the lambda, the
    // routine gets a null sender, and the call lapses if the page is destroyed first.
    QTimer::singleShot(0, this, [this, name] { Guarded([this, name] { CallHandler(Owner(), name, nullptr); }); });
}

void TPageBauteil::RefreshTyp() { CallHandler(Owner(), QStringLiteral("RefreshTyp"), nullptr); }

void TPageBauteil::UnfilterBauteil() { CallHandler(Owner(), QStringLiteral("UnfilterBauteil"), nullptr); }

bool TPageBauteil::TypDatasetEmpty() const {
    auto* t = dynamic_cast<TDataSet*>(Find(QStringLiteral("qTyp")));
    // False also covers a missing or closed dataset, so true means that the types were really read
    // and there are none.
    return t && t->Active() && t->IsEmpty();
}

}  // namespace vorak
