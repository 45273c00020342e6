/*
 * Builds the page for storage boxes: the box list with details and status buttons, the content of
 * the current box, and the stock places of the chosen content variant. A new box row runs
 * dsKisteDataChange, which sets the buttons and reopens the content list; a new content row passes
 * its variant to the side list, which belongs to the parts page. edKKorrChange then decides from
 * all three lists which correction buttons are enabled. The last box, picture and variant are
 * remembered so that repeated events do not load them again. The parts page has to exist first for
 * the side list to be built.
 */
#include "parts/forms/pagekiste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/forms/bildstrip.h"
#include "parts/bewegung.h"
#include "parts/bkiste.h"
#include "parts/forms/fKisteTausch.h"
#include "parts/forms/gridcolors.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/statusbuttons.h"
#include "parts/gehause.h"
#include "parts/kiste.h"
#include "parts/partspage.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/inputfilters_edit.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {
// The window's picture strip shown in a panel (nullptr when the panel has none).
TBildList* HostedStrip(const QObject* host) {
    // The void pointer was stored from a TBildStrip, so it goes back to exactly that type before
    // it becomes its base class; casting straight to TBildList could give a wrong address.
    void* p = host ? host->property("BildList").value<void*>() : nullptr;
    return p ? static_cast<TBildList*>(static_cast<TBildStrip*>(p)) : nullptr;
}
}  // namespace

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// Throwing is what stops a post or delete from inside its before event. The special exception type
// marks an end that the user already knows about.
[[noreturn]] void EndSilently() {
    TraceClear();
    throw SilentAbort();
}

// The box status buttons (group 4): Tag = status, hint = status text, colour = status colour.
const QList<PartsStatusButton>& KisteStatusButtons() {
    // The number is both what spKClick writes to the field Status and what dsKisteDataChange
    // compares to find the button to press. The name must match the control, because the buttons
    // are looked up by it.
    static const QList<PartsStatusButton> b = {
        {0, "spKFrei", "F", "Freigabe", KisteStatusColor(0)},
        {5, "spKBest", "B", "Bestücker Kiste", KisteStatusColor(5)},
        {6, "spKExt", "X", "Bestücker Kiste Extern", KisteStatusColor(6)},
        {7, "spKPruefen", "P", "Bestücker Kiste prüfen", KisteStatusColor(7)},
        {8, "spKGesperrt", "G", "Gesperrt", KisteStatusColor(8)},
    };
    return b;
}

// A width of 0 leaves the field's own display width as it is.
struct FieldLayout {
    const char* name;
    int width;
};
// The order of the entries is the order of the columns in the list.
const FieldLayout kGridFields[] = {{"Bezeichnung", 30}, {"Lagerort", 20}, {"Nummer", 8}, {"Status", 12},
                                   {"PosX", 6},         {"PosY", 6},      {"Groesse", 10}, {"Bemerkung", 30},
                                   {"Handbuch", 15},    {"Info", 15},     {"AendDatum", 0}};
const char* const kHiddenFields[] = {"ID", "ID_ID", "Foto_ID", "Status", "Barcode", "IDGUID", "IDGUIDT", "ParEtikett"};

}  // namespace

// One set of hooks for the whole program. An unset hook is simply passed over, since each call
// here tests it first.
KisteLabelItems& KisteLabelDialog() {
    static KisteLabelItems items;
    return items;
}

TPageKiste::TPageKiste(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {}

// The handlers capture this page. They are taken off before the members are destroyed, so that a
// close or a data change during the teardown does not call into a page that is half gone.
TPageKiste::~TPageKiste() {
    if (dsKiste_) dsKiste_->OnDataChange = nullptr;
    if (dsKisteB_) dsKisteB_->OnDataChange = nullptr;
    if (qKiste_) {
        qKiste_->AfterClose = nullptr;
        qKiste_->BeforeClose = nullptr;
    }
    if (qKisteB_) {
        qKisteB_->AfterClose = nullptr;
        qKisteB_->BeforeClose = nullptr;
    }
    if (TPartsPage* p = Parts()) {
        // The parts logic belongs to another page and may live longer, so its two callbacks into
        // this page are emptied.
        p->KisteID = nullptr;
        p->qLagerKKiste.Content = nullptr;
    }
}

TPartsPage* TPageKiste::Parts() const {
    // Searched anew on each call among the owner's direct children, so no pointer can go stale.
    // Callers must expect null while there is no parts page.
    for (QObject* o : Owner()->children())
        if (auto* page = dynamic_cast<TPageBauteil*>(o)) return &page->Logic();
    return nullptr;
}

void TPageKiste::SetEnabled(const char* name, bool on) {
    // A control that does not exist is passed over.
    if (auto* w = FindAs<QWidget>(QLatin1String(name))) w->setEnabled(on);
}

qint64 TPageKiste::BoxID() const {
    const TZQuery& q = *qKiste_;
    // 0 stands for no box: the list is closed or empty, or the current record has no ID yet.
    // Callers test for a value above 0.
    if (!q.Active() || q.IsEmpty()) return 0;
    const TField* f = q.FindField(QStringLiteral("ID"));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

qint64 TPageKiste::ContentValue(const char* field) const {
    const TZReadOnlyQuery& q = *qKisteB_;
    // Follows the same convention as BoxID: 0 for a closed or empty list, a missing column or a
    // null. A content row without a variant therefore reads as variant 0.
    if (!q.Active() || q.IsEmpty()) return 0;
    const TField* f = q.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// The order counts: queries and sources come first because the controls bind to them, then the
// controls, then the event handlers and clicks, which find the controls by name. The call at the
// end puts the buttons into the state of a closed list.
void TPageKiste::CreateComponents() {
    CreatePageControls();
    qKiste_ = std::make_unique<TZQuery>();
    qKiste_->SetName(QStringLiteral("qKiste"));
    qKiste_->SetConnection(&DB());
    qKiste_->SQL().SetText(QStringLiteral("SELECT * FROM kiste\nORDER BY Bezeichnung"));
    qKiste_->SetFetchOnDemand(true);
    qKisteB_ = std::make_unique<TZReadOnlyQuery>();
    // Gets no statement here; dsKisteDataChange writes one for each box it loads.
    qKisteB_->SetName(QStringLiteral("qKisteB"));
    qKisteB_->SetConnection(&DB());
    dsKiste_ = std::make_unique<TDataSource>();
    dsKiste_->setObjectName(QStringLiteral("dsKiste"));
    dsKiste_->SetDataSet(qKiste_.get());
    dsKiste_->SetAutoEdit(true);
    dsKisteB_ = std::make_unique<TDataSource>();
    dsKisteB_->setObjectName(QStringLiteral("dsKisteB"));
    dsKisteB_->SetDataSet(qKisteB_.get());
    for (QObject* o : std::initializer_list<QObject*>{qKiste_.get(), qKisteB_.get(), dsKiste_.get(), dsKisteB_.get()})
        RegisterComponent(Owner(), o);
    dsKiste_->OnDataChange = [this](TDataSource&, TField* f) { Guarded([this, f] { dsKisteDataChange(f); }); };
    dsKisteB_->OnDataChange = [this](TDataSource&, TField*) { Guarded([this] { dsKisteBDataChange(); }); };

    QWidget* page = Tab();
    // the top panel holds the page buttons: the generic handlers find qKiste through it
    auto* top = Make<TPanel>(QStringLiteral("panTopKiste"), page);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [this](const char* name, const char* text, const char* hint, QWidget* parent, QBoxLayout* layout) {
        return MakeBarButton(Owner(), name, text, hint, parent, layout);
    };
    button("spKNew", "Neu", "Neuer Datensatz", top, bar);
    button("spKCopy", "Kopieren", "Kopiere Datensatz", top, bar);
    button("spKSave", "Speichern", "Speichern", top, bar);
    button("spKAbort", "Abbrechen", "Abbrechen", top, bar);
    button("spKDelete", "Löschen", "Lösche Datensatz", top, bar);
    auto* print = button("spKPrint", "Drucken", "Drucken (rechte Maustaste: Etiketten)", top, bar);
    button("spKEtikett", "Etikett", "Drucke Etikett", top, bar);
    button("spKFach", "Fächer", "Kisten und Fächer", top, bar);
    button("spKBarFormat", "Barcode", "Barcode", top, bar);
    button("spKInfoEtikett", "Info", "Info Etikett", top, bar);
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsucheKiste"), top);
    quick->setPlaceholderText(QStringLiteral("Schnellsuche"));
    quick->setToolTip(QStringLiteral("Schnellsuche"));
    bar->addWidget(quick, 1);
    // the box's information label: offered while a box is open
    if (auto* w = FindAs<QWidget>(QStringLiteral("spKInfoEtikett"))) w->setEnabled(false);
    AddStatusButtons(Owner(), top, bar, KisteStatusButtons());
    if (auto* b = FindAs<QWidget>(QStringLiteral("spKBest"))) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, Qt::white);
        b->setPalette(p);
    }
    Column(page)->addWidget(top);

    auto* split = new QSplitter(Qt::Vertical, page);
    auto* upper = new QSplitter(Qt::Horizontal, split);
    auto* grid = Make<TDBGrid>(QStringLiteral("grdKiste"), upper);
    grid->SetDataSource(dsKiste_.get());
    SetKisteCellDrawing(*grid);

    // details of the current box
    auto* detail = Make<TPanel>(QStringLiteral("Panel4"), upper);
    auto* form = new QFormLayout(detail);
    // each label named, with its edit as buddy (the "&" marks the mnemonic)
    auto label = [&](const char* name, const char* caption, QWidget* buddy) {
        auto* l = Make<QLabel>(QLatin1String(name), detail);
        l->setText(QString::fromUtf8(caption));
        l->setBuddy(buddy);
        return l;
    };
    auto edit = [&](const char* name, const char* field, const char* labelName, const char* caption) {
        auto* e = Make<TDBEdit>(QLatin1String(name), detail);
        e->SetDataSource(dsKiste_.get());
        e->SetDataField(QLatin1String(field));
        form->addRow(label(labelName, caption, e), e);
        return e;
    };
    edit("DBEdit16", "Bezeichnung", "lbKisteBez", "&Bezeichnung");
    auto* lagerort = Make<TDBComboBox>(QStringLiteral("cboKisteLagerort"), detail);
    lagerort->SetDataSource(dsKiste_.get());
    lagerort->SetDataField(QStringLiteral("Lagerort"));
    form->addRow(label("lbKisteLagO", "Lagerort", lagerort), lagerort);
    edit("DBEdit17", "Nummer", "lbKisteNr", "Nummer");
    edit("DBEdit18", "PosX", "lbKistePX", "Pos X");
    edit("DBEdit19", "PosY", "lbKistePY", "Pos Y");
    edit("DBEdit20", "Groesse", "lbKisteSize", "Größe");
    edit("dbedHandbuch7", "Handbuch", "lbKisteHandbuch", "Handbuch");
    auto* links = new QHBoxLayout;
    button("spHandbuch7", "...", "Auswahl Handbuch (Datei)", detail, links);
    button("spHandbuch7Exec", ">", "Öffne Handbuch", detail, links);
    form->addRow(QString(), links);
    edit("dbedBautInfo1", "Info", "lbKisteInfo", "Info");
    auto* memo = Make<TDBMemo>(QStringLiteral("DBMemoKiste"), detail);
    memo->SetDataSource(dsKiste_.get());
    memo->SetDataField(QStringLiteral("Bemerkung"));
    memo->setMaximumHeight(80);
    form->addRow(new QLabel(QStringLiteral("Bemerkung"), detail), memo);
    // grdBeschreibungSelectEditor: the storage place through a copy of cboKisteLagerort, keys
    // and the remark read-only
    {
        // The editors object has the grid as its parent and is deleted with it. The grid's present
        // delegate is handed to the new one before it is replaced, so a further change of the
        // delegate has to come before this line.
        auto* editors = new GridEditors(grid);
        editors->cboKisteLagerort = lagerort;
        auto* delegate = new CellPaintingEditorDelegate(editors, grid, grid->itemDelegate());
        delegate->OnSelectEditor = [editors](QAbstractItemView* g, TField* field, QWidget*& editor) {
            // Read each time an editor is chosen, so a later switch of the read-only mode takes
            // effect without rebuilding the grid.
            editors->ReadOnlyMode = TMainHost::instance() && TMainHost::instance()->ReadOnlyMode();
            editors->grdBeschreibungSelectEditor(g, field, editor);
        };
        grid->setItemDelegate(delegate);
    }
    upper->addWidget(grid);
    upper->addWidget(detail);
    upper->setStretchFactor(0, 3);
    upper->setStretchFactor(1, 1);

    // the content of the box with the correction panel, beside it the stock rows of the
    // content variant in any box
    auto* lower = new QSplitter(Qt::Horizontal, split);
    auto* contents = new QWidget(lower);
    // the correction panel sits directly under the header of the content list
    Column(contents)->setSpacing(0);
    auto* header = Make<TPanel>(QStringLiteral("Panel39"), contents);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(2, 0, 2, 0);
    hl->addWidget(new QLabel(QStringLiteral("Bauteile der Kiste"), header));
    Column(contents)->addWidget(header);
    auto* korr = Make<TPanel>(QStringLiteral("panKBauteil"), contents);
    auto* kl = new QHBoxLayout(korr);
    kl->setContentsMargins(2, 0, 2, 0);
    kl->addWidget(Make<QLabel>(QStringLiteral("lbKKorr"), korr));
    FindAs<QLabel>(QStringLiteral("lbKKorr"))->setText(QStringLiteral("Korrektur: Neue Menge:"));
    auto* amount = Make<QLineEdit>(QStringLiteral("edKKorr"), korr);
    // the new quantity: either decimal mark, pasted numbers converted, Enter evaluates
    InstallNumberKeys(amount, NumberEdit::Float);
    amount->setMaximumWidth(90);
    kl->addWidget(amount);
    button("spKKorr", "Korrektur", "Menge korrigieren", korr, kl);
    button("spKDel", "Entfernen", "Aus der Kiste entfernen", korr, kl);
    button("spKOutBox", "Umbuchen", "Menge auf den gewählten Lagerplatz umbuchen", korr, kl);
    kl->addStretch(1);
    // Stays hidden until dsKisteDataChange meets a box with the status 7.
    korr->hide();
    Column(contents)->addWidget(korr);
    auto* content = Make<TDBGrid>(QStringLiteral("grdKisteBaut"), contents);
    content->SetDataSource(dsKisteB_.get());
    content->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetVariantCellDrawing(*content);
    Column(contents)->addWidget(content, 1);
    // the chosen variant's other stock places
    auto* others = Make<TPanel>(QStringLiteral("panKKiste"), lower);
    auto* ol = new QLabel(QStringLiteral("Die gewählte Variante ist in diesen Kisten"), others);
    Column(others)->addWidget(ol);
    lower->addWidget(contents);
    lower->addWidget(others);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    // The side list's query and source live in the parts logic. When that is not found, the grid,
    // its picture panel and the callbacks are left out, and the other methods cope with the null
    // from Parts.
    if (TPartsPage* parts = Parts()) {
        auto* side = Make<TDBGrid>(QStringLiteral("grdKKiste"), others);
        side->SetDataSource(&parts->qLagerKKiste.Source);
        side->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Passed as a function, so the drawing can ask for the variant of the content row that is
        // current at that moment.
        SetStockCellDrawing(*side, [this] { return std::optional<qint64>(ContentValue("BauteilVariante_ID")); });
        Column(others)->addWidget(side, 1);
        // the pictures of the chosen stock place (the window's strip "BildKKiste")
        auto* pictures = Make<TPanel>(QStringLiteral("panKKisteBild"), others);
        pictures->setFixedHeight(90);
        Column(others)->addWidget(pictures);
        // The side list asks this page for the box and the content row whenever it needs them,
        // which saves keeping a second copy in step. The destructor removes both callbacks.
        parts->KisteID = [this] { return BoxID(); };
        parts->qLagerKKiste.Content = [this] {
            return SideGridContent{ContentValue("BauteilVariante_ID"), ContentValue("Bauteil_ID")};
        };
        // the list's own columns, titles and status texts first, then the grid's widths
        parts->qLagerKKiste.Query.AfterOpen = [side, prev = parts->qLagerKKiste.Query.AfterOpen](TDataSet& ds) {
            if (prev) prev(ds);
            side->SetDataSource(side->DataSource());
            side->ApplyColumnWidths();
        };
        // The capture copies the old handler before the assignment replaces it, so the list's own
        // handling is kept. It runs first, and the buttons are judged on its result.
        parts->qLagerKKiste.Source.OnDataChange = [this, prev = parts->qLagerKKiste.Source.OnDataChange](TDataSource& s,
                                                                                                     TField* f) {
            if (prev) prev(s, f);
            Guarded([this] { dsLagerKKisteDataChange(); });
        };
    }
    split->addWidget(upper);
    split->addWidget(lower);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    Column(page)->addWidget(split, 1);

    // dataset events of qKiste
    TZQuery& q = *qKiste_;
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    // An open edit must not outlive the list: if CallHandler returns false, the edit is cancelled
    // here instead.
    q.BeforeClose = [this](TDataSet& ds) {
        if (!CallHandler(Owner(), QStringLiteral("qryBeforeClose"), &ds) && Editing(ds)) ds.Cancel();
    };
    q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    q.AfterOpen = [this, grid](TDataSet&) {
        TZQuery& k = *qKiste_;
        // columns the list does not name (the deletion mark, columns of a newer schema) are not shown
        for (int i = 0; i < k.FieldCount(); ++i) k.Fields(i)->SetVisible(false);
        // Counts only the columns that exist, so an older table without one of them still gives a
        // list without gaps.
        int index = 0;
        for (const FieldLayout& l : kGridFields)
            if (TField* f = k.FindField(QLatin1String(l.name))) {
                f->SetIndex(index++);
                if (l.width > 0) f->SetDisplayWidth(l.width);
                f->SetVisible(true);
            }
        // Runs after the loop above, so for a name in both lists, such as Status, hiding wins.
        for (const char* n : kHiddenFields)
            if (TField* f = k.FindField(QLatin1String(n))) f->SetVisible(false);
        // Status is closed to typing because it is changed through the status buttons;
        // qKisteNewRecord and spKClick lift the lock for their own write.
        for (const char* n : {"ID", "Foto_ID", "Status", "IDGUIDT"})
            if (TField* f = k.FindField(QLatin1String(n))) f->SetReadOnly(true);
        if (TField* f = k.FindField(QStringLiteral("Groesse"))) f->SetDisplayLabel(QStringLiteral("Größe"));
        if (TField* f = k.FindField(QStringLiteral("Status")))
            f->OnGetText = [](TField& field, QString& text, bool) { text = qKisteStatusGetText(field.AsVariant()); };
        grid->SetDataSource(grid->DataSource());
        grid->ApplyColumnWidths();
        qKisteAfterOpen();
    };
    q.AfterClose = [this](TDataSet&) { qKisteAfterClose(); };
    q.AfterEdit = [this](TDataSet&) { qKisteAfterEdit(); };
    // Assigning copies the handler as it is now, so AfterEdit has to be set before this line. The
    // same holds for the two copies of AfterPost below.
    q.AfterInsert = q.AfterEdit;
    q.AfterPost = [this](TDataSet&) { qKisteAfterPost(); };
    q.AfterCancel = q.AfterPost;
    q.AfterDelete = q.AfterPost;
    q.OnNewRecord = [this](TDataSet&) { qKisteNewRecord(); };
    // The Ask events hold the checks and dialogs and run before the transaction; the plain before
    // events do their writing inside it. In this way no open question holds up a transaction.
    q.BeforePostAsk = [this](TDataSet&) { qKisteBeforePost(); };
    q.BeforePost = qryBeforePost;
    q.BeforeDeleteAsk = [this](TDataSet&) { qKisteBeforeDelete(); };
    q.BeforeDelete = [this](TDataSet&) { qKisteBeforeDeleteWrite(); };

    // dataset events of qKisteB
    TZReadOnlyQuery& b = *qKisteB_;
    b.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    // The current row can be read only while the list is still open, so it is remembered here and
    // looked for again after the next open.
    b.BeforeClose = [this](TDataSet& ds) {
        CallHandler(Owner(), QStringLiteral("qryBeforeClose"), &ds);
        qKisteBBeforeClose();
    };
    // A refresh has events of its own, so remembering and finding the row is hooked up a second
    // time here.
    b.BeforeRefresh = [this](TDataSet&) { KeepContentRow(); };
    b.AfterOpen = [this, content](TDataSet&) {
        content->SetDataSource(content->DataSource());
        content->ApplyColumnWidths();
        qKisteBAfterOpen();
    };
    b.AfterRefresh = [this](TDataSet&) { ReturnToContentRow(); };
    b.AfterClose = [this](TDataSet&) { qKisteBAfterClose(); };

    // controls
    auto click = [this](const char* name, std::function<void()> fn) {
        if (auto* w = FindAs<QAbstractButton>(QLatin1String(name)))
            QObject::connect(w, &QAbstractButton::clicked, this, [fn] { Guarded(fn); });
    };
    // New and Save are the window's generic buttons by name; Abort, Copy and Delete are
    // bound by the main window's handlers
    click("spKNew", [this] { CallHandler(Owner(), QStringLiteral("spNewClick"), Find(QStringLiteral("spKNew"))); });
    click("spKSave", [this] { CallHandler(Owner(), QStringLiteral("spSaveClick"), Find(QStringLiteral("spKSave"))); });
    click("spKPrint", [this] { CallHandler(Owner(), QStringLiteral("spPrintClick"), Find(QStringLiteral("spKPrint"))); });
    click("spKInfoEtikett",
          [this] { CallHandler(Owner(), QStringLiteral("spInfoEtikett"), Find(QStringLiteral("spKInfoEtikett"))); });
    for (const PartsStatusButton& s : KisteStatusButtons())
        if (auto* w = FindAs<QAbstractButton>(QLatin1String(s.name))) click(s.name, [this, w] { spKClick(w); });
    // The button is passed along because spFachClick tells by its sender whether it was called for
    // a box or for a part.
    if (auto* fach = FindAs<QAbstractButton>(QStringLiteral("spKFach"))) click("spKFach", [this, fach] { spFachClick(fach); });
    click("spKDel", [this] { spKDelClick(); });
    click("spKKorr", [this] { spKKorrClick(); });
    click("spKOutBox", [this] { spKOutBoxClick(); });
    QObject::connect(quick, &QLineEdit::textChanged, this, [this] { Guarded([this] { edSchnellsucheKisteChange(); }); });
    QObject::connect(amount, &QLineEdit::textChanged, this, [this] { Guarded([this] { edKKorrChange(); }); });
    // Enter runs the same method as the button but ignores its disabled state, which is why
    // spKKorrClick tests that state itself.
    QObject::connect(amount, &QLineEdit::returnPressed, this, [this] { Guarded([this] { spKKorrClick(); }); });
    QObject::connect(content, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { grdKisteBautDblClick(); }); });
    print->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(print, &QWidget::customContextMenuRequested, this,
                     [this, print] { Guarded([this, print] { spKPrintMouseUp(print); }); });

    // names the main window and the background start-up call
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named("dsKisteDataChange", [this](QObject*) { dsKisteDataChange(nullptr); });
    // Forgetting the shown variant first forces the side list to be set again, even when the
    // variant is the same.
    named("qLagerKKIsteSetVID", [this](QObject*) {
        shownVariant_ = -1;
        qKisteBVIDChange();
    });
    named("grdKisteBautDblClick", [this](QObject*) { grdKisteBautDblClick(); });
    named("spKDelClick", [this](QObject*) { spKDelClick(); });
    named("spKKorrClick", [this](QObject*) { spKKorrClick(); });
    named("spKOutBoxClick", [this](QObject*) { spKOutBoxClick(); });
    named("spKClick", [this](QObject* s) { spKClick(s); });
    named("spFachClick", [this](QObject* s) { spFachClick(s); });
    named("edSchnellsucheKisteChange", [this](QObject*) { edSchnellsucheKisteChange(); });
    // Fills the cached list through the main connection; qKisteAfterPost empties it whenever a box
    // may have changed.
    MainFieldDisplay().FillslKisteLagerNr = [] { vorak::FillslKisteLagerNr(DB(), MainFieldDisplay().slKisteLagerNr); };
    qKisteAfterClose();
}

// ---- box list ---------------------------------------------------------------------------

void TPageKiste::RefillCboKiste() {
    // Refills the combo of box names and then selects the box of the current row of qBKiste, since
    // refilling can lose the selection.
    auto* cbo = FindAs<QComboBox>(QStringLiteral("cboKiste"));
    if (!cbo) return;
    if (Fillcbo) Fillcbo(QStringLiteral("kiste"), cbo, QString());
    // set to the box of the current stock row
    auto* stock = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBKiste")));
    TField* f = stock && stock->Active() && !stock->IsEmpty() ? stock->FindField(QStringLiteral("Kiste_ID")) : nullptr;
    // Without a stock row or box the ID is 0. The loop below then does not run, the index stays -1
    // and nothing is selected.
    const qint64 id = f && !f->IsNull() ? f->AsLargeInt() : 0;
    // Setting the index must not look like a choice by the user to whatever listens to the combo.
    const QSignalBlocker block(cbo);
    int index = -1;
    for (int i = 0; id > 0 && i < cbo->count(); ++i)
        if (cbo->itemData(i).toLongLong() == id) index = i;
    cbo->setCurrentIndex(index);
}

void TPageKiste::RefillLagerorte() {
    auto* c = FindAs<QComboBox>(QStringLiteral("cboKisteLagerort"));
    if (!c) return;
    const QStringList places = KisteLagerorte(*qKiste_->Connection());
    const QSignalBlocker block(c);
    // Clearing an editable combo also clears its text. The shown place is kept and put back, with
    // the signals blocked meanwhile so that the current record does not take the empty text for
    // input.
    const QString shown = c->currentText();
    c->clear();
    // The blank first entry lets a place be taken off again; qKisteBeforePost inserts new places
    // behind it.
    c->addItem(QString());
    c->addItems(places);
    c->setEditText(shown);
}

// The sender decides what the window opens with: the box button gives the current box, while
// another sender gives the part, its variant and its stock row. If there is no parts page either,
// the target stays empty.
void TPageKiste::spFachClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spFachClick"));
    KisteTauschTarget target;
    auto* stock = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBKiste")));
    if (sender && sender == Find(QStringLiteral("spKFach"))) {
        target.fromBoxes = true;
        target.boxId = BoxID();
    } else if (TPartsPage* parts = Parts()) {
        // the parts page's stock tab: the part, its variant and the current stock row
        target.partId = parts->Data.PartID();
        target.variantId = parts->VariID();
        if (stock && stock->Active() && !stock->IsEmpty()) {
            // A null or missing field gives an empty variant, which converts to 0 below, so a
            // stock row without a box passes its ID but no place.
            auto value = [stock](const char* n) {
                const TField* f = stock->FindField(QLatin1String(n));
                return f && !f->IsNull() ? f->AsVariant() : QVariant();
            };
            target.stockRowId = value("ID").toLongLong();
            const qint64 box = value("Kiste_ID").toLongLong();
            if (box > 0)
                target.stockPlace = FachFromValues(box, QString(), value("LagerNr"), value("LagerPosX"), value("LagerPosY"),
                                                   value("LagerPosZ"));
        }
    }
    auto* parts = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBauteil")));
    // A false result ends the method here, so the box list is brought up to date only after a true
    // one.
    if (!OpenKisteTausch(Owner(), parts && parts->ReadOnly(), target)) return;
    // the window may have changed the boxes' content: bring the box list up to date
    TZQuery& q = *qKiste_;
    if (!q.Active()) return;
    // Stepping away and back needs a second row. With one row or none, closing and opening takes
    // its place.
    if (q.RecordCount() < 2) {
        q.Close();
        q.Open();
        return;
    }
    // The bookmark corrects the ends of the list: on the last of five rows Next stays put and
    // Prior goes to the fourth, so only the mark leads back to the fifth. The controls are off
    // meanwhile, so the grid does not jump.
    const TBookmark mark = q.GetBookmark();
    q.DisableControls();
    q.Next();
    q.Prior();
    if (q.BookmarkValid(mark)) q.GotoBookmark(mark);
    q.EnableControls();
}

void TPageKiste::edSchnellsucheKisteChange() {
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheKiste"));
    TZQuery& q = *qKiste_;
    if (!quick || !q.Active()) return;
    const QString text = quick->text();
    // This search only moves within the open list and does not filter it. An empty text goes to
    // the first row; a text that is not found leaves the current row alone.
    if (text.isEmpty()) {
        q.First();
        return;
    }
    // a name beginning with the text (any case), else a barcode beginning with it (same case)
    if (q.Locate(QStringLiteral("Bezeichnung"), text, loCaseInsensitive | loPartialKey) ||
        q.Locate(QStringLiteral("Barcode"), text, loPartialKey))
        q.RequestCentreRow();
}

void TPageKiste::qKisteAfterOpen() {
    TraceScope t(QStringLiteral("TfrmMain.qKisteAfterOpen"));
    // In a read-only list New and Copy stay off, while printing and the box window are still
    // offered.
    const bool rw = !qKiste_->ReadOnly();
    SetEnabled("spKAbort", false);
    SetEnabled("spKSave", false);
    SetEnabled("spKNew", rw);
    SetEnabled("spKCopy", rw);
    for (const char* n : {"spKPrint", "spKFach", "spKInfoEtikett"}) SetEnabled(n, true);
    RefillCboKiste();
    LastKisteID = -1;  // the first data change loads the content
    // Since -1 differs even from the 0 of an empty list, this call loads the content in either
    // case, as long as the page is shown.
    dsKisteDataChange(nullptr);
    RefillLagerorte();
}

void TPageKiste::qKisteAfterClose() {
    for (const char* n : {"spKAbort", "spKSave", "spKNew", "spKCopy", "spKDelete", "spKPrint", "spKFach",
                          "spHandbuch7", "spKBarFormat", "spKInfoEtikett"})
        SetEnabled(n, false);
    if (auto* cbo = FindAs<QComboBox>(QStringLiteral("cboKiste"))) {
        // Emptying the combo must not pass for a choice of no box.
        const QSignalBlocker block(cbo);
        cbo->clear();
    }
}

void TPageKiste::qKisteAfterEdit() {
    SetEnabled("spKAbort", true);
    SetEnabled("spKSave", true);
}

// Also runs after a cancel and a delete, so the record may be unchanged, or the current row may be
// another box than the one just handled.
void TPageKiste::qKisteAfterPost() {
    TraceScope t(QStringLiteral("TfrmMain.qKisteAfterPost"));
    SetEnabled("spKAbort", false);
    SetEnabled("spKSave", false);
    RefillCboKiste();
    MainFieldDisplay().slKisteLagerNr.clear();
    // After the last box has been deleted BoxID is 0, and the hook is not called.
    if (const auto& rename = KisteLabelDialog().TestKisteItem; rename && BoxID() > 0)
        rename(BoxID(), qKiste_->FieldByName(QStringLiteral("Bezeichnung"))->AsString());
    // For the same box this only brings the buttons and the picture up to date; the content is
    // reloaded only when the ID has changed.
    dsKisteDataChange(nullptr);
}

void TPageKiste::qKisteNewRecord() {
    if (TField* s = qKiste_->FindField(QStringLiteral("Status"))) {
        // Status is read-only after opening, so the lock is lifted for this one write and then put
        // back as it was. The 0 is the value of the button spKFrei.
        const bool ro = s->ReadOnly();
        s->SetReadOnly(false);
        s->SetAsInteger(0);
        s->SetReadOnly(ro);
    }
    auto* quick = FindAs<QWidget>(QStringLiteral("edSchnellsucheKiste"));
    // The focus moves to the name only if it is still in the quick search; a user who is already
    // in another field is not disturbed.
    if (quick && quick->hasFocus())
        if (auto* name = FindAs<QWidget>(QStringLiteral("DBEdit16"))) tmrSetFocus(name);
}

// Runs before the post's transaction. Each refusal ends with an exception, which leaves the record
// unposted; returning normally lets the post go on.
void TPageKiste::qKisteBeforePost() {
    TraceScope t(QStringLiteral("TfrmMain.qKisteBeforePost"));
    TZQuery& q = *qKiste_;
    // 1. the cached texts that hold box names; the text as it will be stored (the checks and
    // questions come before the post's transaction, the stamps in it)
    MainFieldDisplay().ClearVariantCaches();
    qryNormaliseText(q);
    // 2. a name is required
    const QString name = q.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    if (name.isEmpty()) {
        // The post may have been started while another page is shown, so this page is brought
        // forward before the focus goes to its name field.
        if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"))) pg->setActivePage(Tab());
        if (auto* e = FindAs<QWidget>(QStringLiteral("DBEdit16"))) tmrSetFocus(e);
        Dialogs::instance().message(QStringLiteral("Vorak"), GehauseLangText(2), DialogKind::Warning);
        EndSilently();
    }
    // 3. a new box named like an existing one: jump to it, or store the second one
    if (q.State() == TDataSetState::Insert) {
        const qint64 existing = KisteDuplicateID(*q.Connection(), name);
        if (existing > 0 && Dialogs::instance().yesNo(GehauseLangText(3), GehauseLangText(4))) {
            q.DisableControls();
            // The handler is put back on both paths, after the cancel and in the catch block;
            // otherwise later cancels would go through without their question. The controls are
            // switched on again on both paths too.
            const TDataSet::Handler cancel = q.BeforeCancel;
            try {
                q.BeforeCancel = nullptr;  // no cancel question for this one cancel
                q.Cancel();
                q.BeforeCancel = cancel;
                if (q.Locate(QStringLiteral("ID"), qlonglong(existing))) q.RequestCentreRow();
            } catch (...) {
                q.BeforeCancel = cancel;
                q.EnableControls();
                throw;
            }
            q.EnableControls();
            // The new record is gone after the cancel, so the post that brought us here has to be
            // stopped as well.
            EndSilently();
        }
    }
    // 4. a new storage location joins its combo
    const QString place = q.FieldByName(QStringLiteral("Lagerort"))->AsString();
    auto* c = FindAs<QComboBox>(QStringLiteral("cboKisteLagerort"));
    // The comparison is exact, so a place that differs only in case counts as new.
    if (!place.isEmpty() && c && c->findText(place, Qt::MatchExactly) < 0) {
        const QSignalBlocker block(c);
        const QString shown = c->currentText();
        // Index 1 is directly behind the blank entry; in an empty combo min(1, 0) gives 0, the
        // only valid position.
        c->insertItem(std::min(1, c->count()), place);
        c->setEditText(shown);
    }
}

void TPageKiste::qKisteBeforeDelete() {
    TraceScope t(QStringLiteral("TfrmMain.qKisteBeforeDelete"));
    auto* del = FindAs<QWidget>(QStringLiteral("spKDelete"));
    // A delete can also be asked for by other ways than the button. Its state holds the rule set
    // by dsKisteDataChange, so a disabled button refuses them too; without a button the questions
    // follow directly.
    if (del && !del->isEnabled()) EndSilently();
    qryBeforeDeleteAsk(*qKiste_);
}

void TPageKiste::qKisteBeforeDeleteWrite() {
    TraceScope t(QStringLiteral("TfrmMain.qKisteBeforeDelete"));
    TZQuery& q = *qKiste_;
    qryDeleteFoto(q);
    // inside the delete transaction: the stock rows stay, without their box
    const qint64 id = q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    // Uses the connection of the box list, so that the update belongs to the same transaction as
    // the delete and is undone with it if the delete fails.
    std::unique_ptr<TZQuery> u(CreateQuery(q.Connection()));
    ExecQuerySQL(*u, QStringLiteral("UPDATE bauteilkiste SET Kiste_ID = NULL WHERE Kiste_ID = ") + QString::number(id));
    // Called while the box record still exists, since this runs before the delete itself.
    if (const auto& remove = KisteLabelDialog().DeleteKisteItem) remove(id);
}

// Runs on row changes and edits and is also called directly by other methods, so it must bear
// repetition. The content and the picture are loaded only when their remembered IDs differ; the
// buttons are set every time.
void TPageKiste::dsKisteDataChange(TField*) {
    TZQuery& q = *qKiste_;
    const bool empty = !q.Active() || q.IsEmpty();
    const qint64 id = BoxID();
    // The empty case is decided first, because an open but empty list has no row to read a status
    // from. The invalid value then skips the status button and hides the correction panel.
    const QVariant status = empty ? QVariant() : q.FieldByName(QStringLiteral("Status"))->AsVariant();
    const bool writable = q.Active() && !q.ReadOnly() && !empty;
    // a box is deleted only while no stock row refers to it, deleted-marked ones included
    SetEnabled("spKDelete", writable && !KisteHasStockRows(*q.Connection(), id));
    auto text = [&q, empty](const char* name) {
        const TField* f = empty ? nullptr : q.FindField(QLatin1String(name));
        return f && !f->IsNull() ? f->AsString() : QString();
    };
    const bool readOnlyMode = TMainHost::instance() && TMainHost::instance()->ReadOnlyMode();
    SetEnabled("spHandbuch7Exec", !text("Handbuch").isEmpty());
    SetEnabled("spHandbuch7", !readOnlyMode && !empty);
    SetEnabled("spKInfoEtikett", !text("Info").isEmpty());
    SetEnabled("spKBarFormat", writable);
    // the status button of the box
    if (status.isValid() && !status.isNull())
        for (const PartsStatusButton& s : KisteStatusButtons())
            if (s.value == status.toInt())
                if (auto* b = FindAs<QAbstractButton>(QLatin1String(s.name))) {
                    // Pressing the button here only shows the stored status. The block keeps
                    // listeners on its toggled signal from taking it for a change.
                    const QSignalBlocker block(b);
                    b->setChecked(true);
                }
    // the correction panel for boxes in checking
    auto* korr = FindAs<QWidget>(QStringLiteral("panKBauteil"));
    // 7 is the value of the button spKPruefen; a null status counts as not checking.
    const bool checking = status.isValid() && !status.isNull() && status.toInt() == 7;
    if (korr) {
        korr->setEnabled(checking);
        korr->setVisible(checking);
    }
    if (checking) edKKorrChange();
    // the content of the box, only while the page is shown
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"));
    // The ID is remembered only inside this branch. If the box changes while another page is
    // shown, the difference remains and the next call with this page in front loads the content.
    if (id != LastKisteID && pg && pg->ActivePage() == Tab()) {
        LastKisteID = id;
        // Setting an invalid variant removes a dynamic property in Qt, so with an empty list the
        // owner carries no last ID at all.
        Owner()->setProperty("dsKisteDataChangeLastID",
                             empty ? QVariant() : q.FieldByName(QStringLiteral("ID"))->AsVariant());
        // Closing comes first: its event remembers the content row while the old rows are still
        // there. The fields are set up after each open, because the statement is a new one.
        qKisteB_->Close();
        qKisteB_->SQL().SetText(KisteBSQL(id).join(QLatin1Char('\n')));
        qKisteB_->Open();
        ApplyKisteBFields(*qKisteB_);
        BindVariantStatusText(*qKisteB_);
    }
    // the box's picture, asked for only when it changed
    const TField* foto = empty ? nullptr : q.FindField(QStringLiteral("Foto_ID"));
    const qint64 fotoId = foto && !foto->IsNull() ? foto->AsLargeInt() : 0;
    // A box without a picture gives 0, which is passed on too, so that the strip hears of the
    // change from a box with a picture.
    if (fotoId != LastKisteFotoID) {
        LastKisteFotoID = fotoId;
        if (TBildList* strip = HostedStrip(Find(QStringLiteral("panKisteBild"))))
            strip->SetFotoID(false, fotoId, 0, 0, 0, 0, 0);
    }
}

// Writes the button's value into the current record but does not post it; the box keeps its old
// status in the table until the record is saved.
void TPageKiste::spKClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spKClick"));
    TZQuery& q = *qKiste_;
    auto* b = qobject_cast<TStatusButton*>(sender);
    if (!q.Active() || q.ReadOnly() || !b || (q.IsEmpty() && !Editing(q))) {
        // The click has already pressed the button, so the display is set back to the status the
        // box really has.
        dsKisteDataChange(nullptr);
        return;
    }
    TField* status = q.FieldByName(QStringLiteral("Status"));
    const int value = Tag(b);
    // Pressing the button of the present status must not open an edit, which would enable Save for
    // nothing.
    if (!status->IsNull() && status->AsInteger() == value) return;
    EditIfBrowsing(q);
    CallHandler(Owner(), QStringLiteral("CheckActiveControlToDB"), sender);
    const bool ro = status->ReadOnly();
    // The lock is lifted only around the one assignment and then restored to what it was.
    status->SetReadOnly(false);
    status->SetAsInteger(value);
    status->SetReadOnly(ro);
    // Choosing 7 asks whether the box's stock rows should be marked as well; for other values and
    // for a no, the method ends here.
    if (value != 7 || !Dialogs::instance().yesNo(b->toolTip(), GehauseLangText(165))) return;
    // every stock row of the box is to be counted again, at once
    const qint64 id = BoxID();
    std::unique_ptr<TZQuery> u(CreateQuery(q.Connection()));
    // This status belongs to the stock rows in bauteilkiste and not to the box, so its 6 has
    // nothing to do with the button of the value 6. Unlike the box's status it is written
    // immediately.
    ExecQuerySQL(*u, QStringLiteral("UPDATE bauteilkiste SET Status=6 WHERE Kiste_ID=") + QString::number(id));
    // Refreshed only while browsing, so that an edit under way in the stock list is left alone.
    if (auto* stock = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBKiste"))); stock && stock->State() == TDataSetState::Browse)
        stock->Refresh();
    if (TPartsPage* p = Parts(); p && p->qLagerKKiste.Query.Active()) p->qLagerKKiste.RefreshKeepingRow();
}

// ---- content list -----------------------------------------------------------------------

void TPageKiste::KeepContentRow() {
    // Both keys are kept because the stock row itself may be gone after a reload while its variant
    // is still in the list.
    keptVariant_ = ContentValue("BauteilVariante_ID");
    keptRow_ = ContentValue("BauteilKiste_ID");
}

void TPageKiste::ReturnToContentRow() {
    TZReadOnlyQuery& b = *qKisteB_;
    if (!b.Active() || b.IsEmpty()) return;
    // the same stock row when it is still there, else the first row of the variant
    if (keptRow_ > 0 && b.Locate(QStringLiteral("BauteilKiste_ID"), qlonglong(keptRow_))) return;
    if (keptVariant_ > 0) b.Locate(QStringLiteral("BauteilVariante_ID"), qlonglong(keptVariant_));
}

void TPageKiste::qKisteBBeforeClose() { KeepContentRow(); }

void TPageKiste::qKisteBAfterOpen() {
    ReturnToContentRow();
    // Finding the row again may already have reported its variant. With -1 the side list is set
    // once more in any case, since it has to match the newly opened content.
    shownVariant_ = -1;
    qKisteBVIDChange();
}

void TPageKiste::qKisteBAfterClose() {
    // 0 is also what ContentValue gives for a closed list, so further events before the next open
    // change nothing.
    shownVariant_ = 0;
    if (TPartsPage* p = Parts()) p->qLagerKKIsteSetVID(0, true);
}

void TPageKiste::qKisteBVIDChange() {
    const qint64 variant = ContentValue("BauteilVariante_ID");
    // Several content rows can hold the same variant; moving between them leaves the side list and
    // its row untouched.
    if (variant == shownVariant_) return;
    shownVariant_ = variant;
    if (TPartsPage* p = Parts()) p->qLagerKKIsteSetVID(variant, true);
    edKKorrChange();
}

void TPageKiste::dsKisteBDataChange() {
    TZReadOnlyQuery& b = *qKisteB_;
    const bool rows = b.Active() && !b.IsEmpty();
    if (auto* e = FindAs<QLineEdit>(QStringLiteral("edKKorr"))) {
        // The row's own quantity is put in, so the correction starts from an unchanged value and
        // its button is off. The signals are blocked because edKKorrChange runs once at the end
        // anyway.
        const QSignalBlocker block(e);
        e->setText(rows ? b.FieldByName(QStringLiteral("Menge"))->DisplayText() : QString());
    }
    qKisteBVIDChange();
    edKKorrChange();
    // the row's place on the box's pictures
    TBildList* strip = HostedStrip(Find(QStringLiteral("panKisteBild")));
    if (!strip) return;
    // Without a content row or a usable position there is no mark. The strip is still told, with
    // -1 as its first argument, so that it does not go on working with the previous row's place.
    const auto mark = rows ? PositionMark(b.FieldByName(QStringLiteral("LagerPosX"))->AsVariant(),
                                          b.FieldByName(QStringLiteral("LagerPosY"))->AsVariant())
                           : std::nullopt;
    if (mark)
        strip->SetPosBauteil(0, mark->x, mark->y, 0);
    else
        strip->SetPosBauteil(-1, 0, 0, 0);
}

// The current row of the side list is the target of spKOutBox, so each move there has to judge the
// buttons again.
void TPageKiste::dsLagerKKisteDataChange() { edKKorrChange(); }

// The one place that decides on the three correction buttons. It reads the lists afresh each time,
// so it can be called after any change, in any order.
void TPageKiste::edKKorrChange() {
    auto* e = FindAs<QLineEdit>(QStringLiteral("edKKorr"));
    TZReadOnlyQuery& b = *qKisteB_;
    const bool rows = b.Active() && !b.IsEmpty();
    const QString shown = rows ? b.FieldByName(QStringLiteral("Menge"))->DisplayText() : QString();
    const bool rw = !(TMainHost::instance() && TMainHost::instance()->ReadOnlyMode());
    // The typed text is compared with the quantity as displayed: an empty field or the same
    // quantity leaves the button off.
    SetEnabled("spKKorr", rw && rows && e && !e->text().isEmpty() && edKKorrEnabled(e->text(), shown));
    SetEnabled("spKDel", rw && rows);
    // Collects the box, the content row and the side row as plain values; the rule itself is in
    // KisteOutBoxEnabled. With an empty side list the side fields keep their defaults.
    KisteOutBoxInput out;
    out.contentRows = rows;
    out.shownBoxId = BoxID();
    out.contentVariantId = ContentValue("BauteilVariante_ID");
    if (TPartsPage* p = Parts(); p && !p->qLagerKKiste.Empty()) {
        const TDataSet& side = p->qLagerKKiste.Query;
        out.sideRows = true;
        auto id = [&side](const char* n) {
            const TField* f = side.FindField(QLatin1String(n));
            return f && !f->IsNull() ? f->AsLargeInt() : 0;
        };
        out.sideBoxId = id("Kiste_ID");
        out.sideVariantId = id("BauteilVariante_ID");
    }
    SetEnabled("spKOutBox", rw && KisteOutBoxEnabled(out));
}

// Every stock action ends here, because it writes past the open lists. The content comes first, as
// the side list takes its variant from the content row; the buttons come last, as they depend on
// both.
void TPageKiste::AfterContentAction() {
    if (qKisteB_->Active()) qKisteB_->Refresh();
    CallHandler(Owner(), QStringLiteral("RefreshBauteil"), nullptr);
    if (TPartsPage* p = Parts()) {
        // An open side list is refreshed on its current row; a closed one is opened through its
        // variant instead.
        if (p->qLagerKKiste.Query.Active()) p->qLagerKKiste.RefreshKeepingRow();
        else p->qLagerKKIsteSetVID(ContentValue("BauteilVariante_ID"), true);
    }
    edKKorrChange();
}

void TPageKiste::spKDelClick() {
    TraceScope t(QStringLiteral("TfrmMain.spKDelClick"));
    TPartsPage* p = Parts();
    if (!p || !qKisteB_->Active() || qKisteB_->IsEmpty()) return;
    // The content query is read-only, so the change goes through the parts page's stock object,
    // addressed by the stock row's ID together with the project of the box.
    KisteContent(p->Stock).remove(ContentValue("BauteilKiste_ID"), KisteProjekt(*qKiste_->Connection(), BoxID()));
    AfterContentAction();
}

void TPageKiste::spKKorrClick() {
    TraceScope t(QStringLiteral("TfrmMain.spKKorrClick"));
    TPartsPage* p = Parts();
    auto* e = FindAs<QLineEdit>(QStringLiteral("edKKorr"));
    auto* button = FindAs<QWidget>(QStringLiteral("spKKorr"));
    if (!p || !e || e->text().isEmpty() || !qKisteB_->Active() || qKisteB_->IsEmpty()) return;
    if (button && !button->isEnabled()) return;  // the shown quantity again: nothing to change
    // The quantity is passed as typed; evaluating it is left to correct.
    KisteContent(p->Stock).correct(ContentValue("BauteilKiste_ID"), e->text(), KisteProjekt(*qKiste_->Connection(), BoxID()));
    AfterContentAction();
}

void TPageKiste::spKOutBoxClick() {
    TraceScope t(QStringLiteral("TfrmMain.spKOutBoxClick"));
    TPartsPage* p = Parts();
    auto* button = FindAs<QWidget>(QStringLiteral("spKOutBox"));
    if (!p || !qKisteB_->Active() || qKisteB_->IsEmpty() || (button && !button->isEnabled())) return;
    // A row with no quantity has nothing to move. Written as a negation, the test also refuses a
    // value that is not a number.
    if (!(qKisteB_->FieldByName(QStringLiteral("Menge"))->AsFloat() > 0)) return;
    const TDataSet& side = p->qLagerKKiste.Query;
    // The target is the stock row chosen in the side list; 0 is passed when none is chosen.
    const TField* target = side.Active() && !side.IsEmpty() ? side.FindField(QStringLiteral("ID")) : nullptr;
    KisteContent(p->Stock).moveOut(ContentValue("BauteilKiste_ID"), target && !target->IsNull() ? target->AsLargeInt() : 0,
                                   KisteProjekt(*qKiste_->Connection(), BoxID()));
    AfterContentAction();
}

void TPageKiste::grdKisteBautDblClick() {
    TraceScope t(QStringLiteral("TfrmMain.grdKisteBautDblClick"));
    TPartsPage* p = Parts();
    if (!p || !qKisteB_->Active() || qKisteB_->IsEmpty()) return;
    // Both IDs are read before anything else, since the filter, the search and the page changes
    // that follow can set off events that move the content row.
    const qint64 part = ContentValue("Bauteil_ID");
    const qint64 variant = ContentValue("BauteilVariante_ID");
    // With a filter on, the part might not be in the list and could not be found.
    p->UnfilterBauteil();
    if (p->qBauteil.Locate(QStringLiteral("ID"), qlonglong(part))) p->qBauteil.RequestCentreRow();
    if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain")))
        if (auto* s = FindAs<TTabSheet>(QStringLiteral("tabBauteil"))) pg->setActivePage(s);
    // A content row without a variant has 0 here and leads to the part's own sub-page.
    if (auto* s = FindAs<TTabSheet>(variant > 0 ? QStringLiteral("tabBGehause") : QStringLiteral("tabBBauteil"));
        s && s->PageControl())
        s->PageControl()->setActivePage(s);
    if (variant > 0 && p->qBVari.Active() && p->qBVari.Locate(QStringLiteral("ID"), qlonglong(variant)))
        p->qBVari.RequestCentreRow();
    // Lets the pending events of the page change run first, so that FormNeuberechnung meets the
    // new page as it is shown.
    QCoreApplication::processEvents();
    CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr);
}

void TPageKiste::spKPrintMouseUp(QObject* sender) {
    auto* b = qobject_cast<QWidget*>(sender);
    auto* pop = FindAs<QMenu>(QStringLiteral("popBarcode"));
    if (!b || !pop) return;  // the label menu comes with the label printing
    if (auto* info = FindAs<QAction>(QStringLiteral("mnDruckInfoKiste"))) {
        auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"));
        TPartsPage* p = Parts();
        // The entry for the box's information is offered only while this page is in front and the
        // side list has rows.
        info->setVisible(pg && pg->ActivePage() == Tab() && p && !p->qLagerKKiste.Empty());
    }
    // The menu is shared by several places, so the tag and the button are left on it for the code
    // that handles its entries.
    SetTag(pop, Tag(b));
    pop->setProperty("PopupComponent", QVariant::fromValue<QObject*>(b));
    // The point (0, height) is the button's lower left corner, so the menu opens below the button
    // and not at the mouse.
    pop->popup(b->mapToGlobal(QPoint(0, b->height())));
}

}  // namespace vorak
