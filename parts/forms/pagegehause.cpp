/*
 * Runs the packages page: a list with detail edits over the table gehause, and below it a grid of
 * the part variants that use the current package. CreateComponents comes first, as it creates both
 * queries and ties their events to the methods here; other code calls the page through handlers
 * registered by name. Filter buttons, quick search and type tree lead to DoOpenGehause, which
 * rebuilds the SQL and reopens the list. A change of row reaches dsGehauseDataChange, which
 * rereads the variants when LastGehauseID differs. A save passes the checks in qGehauseBeforePost,
 * then the writes in qGehauseBeforePostWrite.
 */
#include "parts/forms/pagegehause.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <exception>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/gridcolors.h"
#include "parts/forms/statusbuttons.h"
#include "parts/gehause.h"
#include "parts/kiste.h"
#include "parts/partspage.h"
#include "parts/partsrecords.h"
#include "techdata/tecdataframe.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/inputfilters_edit.h"
#include "ui/forms/statusbutton.h"
#include "ui/mainhost.h"
#include "ui/typauswahl.h"

namespace vorak {

namespace {

bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// Writes a read-only field with its flag lifted for the change.
void WriteLocked(TField* f, const QVariant& v) {
    // The former flag is put back at the end rather than a fixed true, so a field that was
    // writable before stays writable.
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    // An absent value goes through Clear, so the field becomes NULL instead of receiving a
    // converted empty value.
    if (!v.isValid() || v.isNull())
        f->Clear();
    else
        f->SetAsVariant(v);
    f->SetReadOnly(ro);
}

// Leaves by exception, so nothing after the call runs. qGehauseBeforePost uses it to stop a save
// once the user has seen the message or answered the question.
void RefuseSilently() {
    TraceClear();
    throw SilentAbort();
}

// Enter without modifier keys on a part-list grid runs the grid's double-click handler.
class GotoBautKeys : public QObject {
public:
    // The parent owns the filter through Qt's object tree, so it goes when the grid goes. The form
    // is held just to look up the handlers and is not owned.
    GotoBautKeys(QObject* form, QObject* parent) : QObject(parent), form_(form) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        // The Enter key of the number pad carries KeypadModifier, so that bit is masked out before
        // the test. Ctrl+Enter still fails the test and goes on to the grid.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) ||
            (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        // The handler's name is built from the grid's object name: grdCaseBaut gives
        // grdCaseBautDblClick. The result of the call decides whether the key is swallowed here or
        // goes on to the grid.
        return CallHandler(form_, watched->objectName() + QStringLiteral("DblClick"), watched);
    }

private:
    QObject* form_;
};

// One column of the package grid. The place of an entry in kGridFields sets the column's position,
// so moving an entry moves the column.
struct FieldLayout {
    const char* name;
    int width;  // display width, 0 keeps it
};

// The grid's columns in order with their display widths.
const FieldLayout kGridFields[] = {{"Bezeichnung", 30}, {"Status", 6},   {"Typ", 20},     {"Normbez", 15},
                                   {"Herstellerbez", 15}, {"Library", 15}, {"LibraryRef", 0}, {"Pins", 8},
                                   {"Raster", 8},        {"Gewicht", 8},  {"SMD", 8},       {"Bemerkung", 30},
                                   {"Handbuch", 15},     {"Info", 15}};
const char* const kHiddenFields[] = {"ID",        "Foto_ID", "VersatzX", "VersatzY", "VersatzZ", "VersatzRZ",
                                     "TecData",   "AendDatum", "IDGUID", "IDGUIDT"};

}  // namespace

// The memo dialog and the popup menu are reached through function members that can be replaced.
// These defaults differ in kind: exec waits until the dialog is closed, while popup returns at
// once.
TPageGehause::TPageGehause(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {
    RunMemoEdit = [](TfrmMemoEdit& f) { return f.exec() == QDialog::Accepted; };
    ShowPopup = [](QMenu* m, const QPoint& at) { m->popup(at); };
}

// The data-change and close handlers come off before the members are destroyed, since a close
// during destruction would otherwise call back into a page that is being torn down. The null
// checks cover a page whose CreateComponents has not run.
TPageGehause::~TPageGehause() {
    if (dsGehause_) dsGehause_->OnDataChange = nullptr;
    if (qGehause_) {
        qGehause_->AfterClose = nullptr;
        qGehause_->BeforeClose = nullptr;
    }
}

// The order of the steps matters. Controls and datasets get their names first, because the
// editors, the key filters and the event wiring further down find them by name. The buttons are
// set to their closed state at the very end.
void TPageGehause::CreateComponents() {
    CreatePageControls();
    qGehause_ = std::make_unique<TZQuery>();
    qGehause_->SetName(QStringLiteral("qGehause"));
    qGehause_->SetConnection(&DB());
    // Serves an opening that does not come through DoOpenGehause; that method replaces the text
    // before it opens the query.
    qGehause_->SQL().SetText(QStringLiteral("SELECT * FROM gehause\nORDER BY Bezeichnung"));
    qGehauseB_ = std::make_unique<TZReadOnlyQuery>();
    qGehauseB_->SetName(QStringLiteral("qGehauseB"));
    qGehauseB_->SetConnection(&DB());
    dsGehause_ = std::make_unique<TDataSource>();
    dsGehause_->setObjectName(QStringLiteral("dsGehause"));
    dsGehause_->SetDataSet(qGehause_.get());
    dsGehause_->SetAutoEdit(true);
    dsGehauseB_ = std::make_unique<TDataSource>();
    dsGehauseB_->setObjectName(QStringLiteral("dsGehauseB"));
    dsGehauseB_->SetDataSet(qGehauseB_.get());
    // Datasets and data sources are not widgets on the page, so they are entered with the owner by
    // hand and can then be found by name, as the window's generic handlers need.
    for (QObject* o : std::initializer_list<QObject*>{qGehause_.get(), qGehauseB_.get(), dsGehause_.get(), dsGehauseB_.get()})
        RegisterComponent(Owner(), o);
    dsGehause_->OnDataChange = [this](TDataSource&, TField* f) { Guarded([this, f] { dsGehauseDataChange(f); }); };

    QWidget* page = Tab();
    // the top panel holds the page buttons: the generic handlers find qGehause through it
    auto* top = Make<TPanel>(QStringLiteral("panTopCase"), page);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* text, const char* hint, bool checkable = false) {
        return MakeBarButton(Owner(), name, text, hint, top, bar, checkable);
    };
    button("spCNew", "Neu", "Neuer Datensatz");
    button("spCCopy", "Kopieren", "Kopiere Datensatz");
    button("spCSave", "Speichern", "Speichern");
    button("spCAbort", "Abbrechen", "Abbrechen");
    button("spCDelete", "Löschen", "Lösche Datensatz");
    button("spCPrint", "Drucken", "Drucken");
    MakeInfoLabelButton(Owner(), "spCInfoEtikett", top, bar);
    auto* exp = button("spCExp", "Import/Export", "Import/Export");
    auto* filter = button("spFilterCase", "Filter", "Filter auf Gehäuse", true);
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsucheCase"), top);
    quick->setPlaceholderText(QStringLiteral("Schnellsuche"));
    bar->addWidget(quick, 1);
    AddStatusButtons(Owner(), top, bar, PackageStatusButtons());
    Column(page)->addWidget(top);

    auto* popCExp = Make<TPopupMenu>(QStringLiteral("popCExp"), page);
    auto* mnImpExp = Make<QAction>(QStringLiteral("mnCaseImpExport"), popCExp);
    mnImpExp->setText(QStringLiteral("Import Export Gehäuse"));
    mnImpExp->setCheckable(true);
    popCExp->addAction(mnImpExp);
    (void)exp;

    auto* split = new QSplitter(Qt::Vertical, page);
    auto* grid = Make<TDBGrid>(QStringLiteral("grdCase"), split);
    grid->SetDataSource(dsGehause_.get());
    grid->SetDrawMode(TGridDrawMode::Generic);
    // The colour depends on the cell's own column and on the Status of the row being painted,
    // which need not be the current record. No dataset or no field gives no colour of its own; a
    // list without a Status column passes an invalid value on.
    grid->OnPageColor = [](TDBGrid& g, TField* field, int row) -> std::optional<TColor> {
        TDataSet* ds = g.DataSet();
        if (!ds || !field) return std::nullopt;
        TField* status = ds->FindField(QStringLiteral("Status"));
        return GehauseCellColor(field->FieldName(), status ? ds->RowValue(row, status) : QVariant());
    };

    // details of the current package
    // the list and the details make the master panel; the remark stands right of the edits
    auto* master = Make<TPanel>(QStringLiteral("Panel14"), split);
    master->setFrameShape(QFrame::NoFrame);
    auto* detail = Make<TPanel>(QStringLiteral("panCaseDet"), master);
    auto* detailRow = new QHBoxLayout(detail);
    detailRow->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    detailRow->addLayout(form, 3);
    auto edit = [&](const char* name, const char* field) {
        auto* e = Make<TDBEdit>(QLatin1String(name), detail);
        e->SetDataSource(dsGehause_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto label = [&](const char* name, const char* text, QWidget* buddy) {
        auto* l = Make<QLabel>(QLatin1String(name), detail);
        l->setText(QString::fromUtf8(text));
        l->setBuddy(buddy);
        return l;
    };
    auto row = [&](std::initializer_list<QWidget*> widgets) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : widgets) h->addWidget(w);
        return h;
    };
    auto* name = edit("DBEdit14", "Bezeichnung");
    form->addRow(label("lbCaseBez", "&Bezeichnung", name), name);
    auto* pins = edit("DBEdit15", "Pins");
    auto* smd = Make<TDBCheckBox>(QStringLiteral("DBCheckBox2"), detail);
    smd->setText(QStringLiteral("SMD"));
    smd->SetDataSource(dsGehause_.get());
    smd->SetDataField(QStringLiteral("SMD"));
    auto* raster = edit("DBEdit28", "Raster");
    InstallNumberKeys(raster, NumberEdit::Float);
    auto* mm = new QLabel(QStringLiteral("mm"), detail);
    form->addRow(label("lbCasePin", "Pins", pins), row({pins, smd, label("lbCaseRaster", "Raster", raster), raster, mm}));
    auto* typ = Make<TDBComboBox>(QStringLiteral("cboCaseTyp"), detail);
    typ->SetDataSource(dsGehause_.get());
    typ->SetDataField(QStringLiteral("Typ"));
    auto* filterTyp = Make<TSpeedButton>(QStringLiteral("spFilterCaseTyp"), detail);
    filterTyp->setText(QStringLiteral("Typ"));
    filterTyp->setToolTip(QStringLiteral("Filter auf Typ"));
    filterTyp->setCheckable(true);
    form->addRow(label("lbCaseBez1", "Typ", typ), row({typ, filterTyp}));
    auto* lib = Make<TDBComboBox>(QStringLiteral("cboCaseLib"), detail);
    lib->SetDataSource(dsGehause_.get());
    lib->SetDataField(QStringLiteral("Library"));
    // Keeps Qt from adding typed text to the list by itself. A new library name joins the list in
    // qGehauseBeforePost, when the record is saved.
    lib->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(label("lbCaseLibrary", "&Footprints", lib), lib);
    auto* ref = edit("DBEdit176", "LibraryRef");
    // The reference is not typed here; the button beside it opens the line editor in
    // spCaseLibRefClick.
    ref->setReadOnly(true);
    auto* refButton = Make<TSpeedButton>(QStringLiteral("spCaseLibRef"), detail);
    refButton->setText(QStringLiteral("..."));
    refButton->setToolTip(QStringLiteral("Auswahl LibraryRef"));
    form->addRow(label("lbCaseFootprint", "F&ootprintRef", ref), row({ref, refButton}));
    auto* norm = edit("DBEdit111", "Normbez");
    form->addRow(label("lbCaseNormbez", "Normbezeichnung", norm), norm);
    auto* herst = edit("DBEdit112", "Herstellerbez");
    form->addRow(label("lbCaseHerstellerBez", "Herstellerbezeichnung", herst), herst);
    auto* handbuch = edit("dbedHandbuch6", "Handbuch");
    auto* choose = Make<TSpeedButton>(QStringLiteral("spHandbuch6"), detail);
    choose->setText(QStringLiteral("..."));
    auto* open = Make<TSpeedButton>(QStringLiteral("spHandbuch6Exec"), detail);
    open->setText(QStringLiteral(">"));
    form->addRow(label("lbCaseHandbuch", "Handbuch", handbuch), row({handbuch, choose, open}));
    auto* info = edit("dbedCaseInfo", "Info");
    form->addRow(label("lbCaseInfo", "Info", info), info);
    auto* memo = Make<TDBMemo>(QStringLiteral("DBMemoCase"), detail);
    memo->SetDataSource(dsGehause_.get());
    memo->SetDataField(QStringLiteral("Bemerkung"));
    auto* side = Make<TPanel>(QStringLiteral("Panel13"), detail);
    side->setFrameShape(QFrame::NoFrame);
    Column(side)->setContentsMargins(0, 0, 0, 0);
    Column(side)->addWidget(label("lbCaseBemerkung", "Bemerkung", memo));
    memo->setParent(side);
    Column(side)->addWidget(memo, 1);
    detailRow->addWidget(side, 2);

    // below the details: the variants that use the package, or in their place the exchange
    auto* bottom = new QWidget(split);
    auto* bottomColumn = new QVBoxLayout(bottom);
    bottomColumn->setContentsMargins(0, 0, 0, 0);
    auto* variants = Make<TPanel>(QStringLiteral("panCaseBBauteil"), bottom);
    variants->setCaption(QStringLiteral("Bauteile mit ausgewähltem Gehäuse"));
    Column(variants)->addWidget(new QLabel(variants->caption(), variants));
    auto* used = Make<TDBGrid>(QStringLiteral("grdCaseBaut"), variants);
    Column(variants)->addWidget(used, 1);
    bottomColumn->addWidget(variants, 1);
    used->SetDataSource(dsGehauseB_.get());
    // A double click on this grid jumps to the part, so it must not start a cell editor as well.
    used->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetVariantCellDrawing(*used);
    CreateExchangePanel(bottom);
    // The grid was created as a child of the splitter before the master panel existed. It moves
    // into the panel so that the list and the details form one half of the splitter.
    grid->setParent(master);
    Column(master)->setContentsMargins(0, 0, 0, 0);
    Column(master)->addWidget(grid, 1);
    Column(master)->addWidget(detail);
    // Adding a widget that is already in the splitter moves it to the end, so these two calls fix
    // the order: master at index 0, bottom at index 1. The stretch factors below rely on these
    // indexes and give the upper half three parts to one.
    split->addWidget(master);
    split->addWidget(bottom);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    Column(page)->addWidget(split, 1);
    // The field settings come first, then the grid is attached again and sized, so that it works
    // with the settings of this opening. The package list follows the same order in its own
    // AfterOpen.
    qGehauseB_->AfterOpen = [used](TDataSet& ds) {
        ApplyGehauseBFields(ds);
        BindVariantStatusText(ds);
        used->SetDataSource(used->DataSource());
        used->ApplyColumnWidths();
    };
    SetupGridEditors();
    InstallGotoBautKeys();

    // dataset events of qGehause
    TZQuery& q = *qGehause_;
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q.AfterOpen = [this, grid](TDataSet&) {
        ApplyFieldProperties();
        grid->SetDataSource(grid->DataSource());
        grid->ApplyColumnWidths();
        qGehauseAfterOpen();
    };
    q.AfterClose = [this](TDataSet&) { qGehauseAfterClose(); };
    q.AfterEdit = [this](TDataSet&) { qGehauseAfterEdit(); };
    q.AfterInsert = q.AfterEdit;
    q.AfterPost = [this](TDataSet&) { qGehauseAfterPost(); };
    // Cancel and delete also leave the dataset without a pending edit, so they share the handler
    // of the post. A step added to qGehauseAfterPost therefore runs in all three cases.
    q.AfterCancel = q.AfterPost;
    q.AfterDelete = q.AfterPost;
    q.OnNewRecord = [this](TDataSet&) { qGehauseNewRecord(); };
    // the checks and questions before the write transaction, the writes in it
    q.BeforePostAsk = [this](TDataSet&) { qGehauseBeforePost(); };
    q.BeforePost = [this](TDataSet&) { qGehauseBeforePostWrite(); };
    q.BeforeDeleteAsk = [this](TDataSet&) { qGehauseBeforeDeleteAsk(); };
    q.BeforeDelete = [this](TDataSet&) { qGehauseBeforeDelete(); };
    q.BeforeCancel = [this](TDataSet&) { qGehauseBeforeCancel(); };

    auto click = [this](QAbstractButton* b, std::function<void()> fn) {
        QObject::connect(b, &QAbstractButton::clicked, this, [fn] { Guarded(fn); });
    };
    // New and Save are the window's generic buttons by name; Abort, Copy and Delete are
    // bound by the main window's handlers
    for (const auto& [n, h] : {std::pair{"spCNew", "spNewClick"}, {"spCSave", "spSaveClick"}, {"spCPrint", "spPrintClick"}}) {
        auto* b = FindAs<QAbstractButton>(QLatin1String(n));
        const QString handler = QLatin1String(h);
        click(b, [this, b, handler] { CallHandler(Owner(), handler, b); });
    }
    // Both filter buttons lead to the same handler, because DoOpenGehause reads the pressed state
    // of each button itself.
    click(filter, [this] { spFilterCaseClick(); });
    click(filterTyp, [this] { spFilterCaseClick(); });
    click(refButton, [this] { spCaseLibRefClick(); });
    click(FindAs<QAbstractButton>(QStringLiteral("spCExp")), [this] { spCExpClick(); });
    QObject::connect(mnImpExp, &QAction::triggered, this,
                     [this, mnImpExp] { Guarded([this, mnImpExp] { CallHandler(Owner(), QStringLiteral("mnCaseImpExportClick"), mnImpExp); }); });
    // the right button on the type filter opens the type tree
    filterTyp->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(filterTyp, &QWidget::customContextMenuRequested, this, [this] {
        if (QApplication::keyboardModifiers() == Qt::NoModifier) Guarded([this] { mnCaseFilterClick(); });
    });
    // Each status button passes itself on as the sender, since spCaseS0Click reads the status
    // value from the sender's tag.
    for (const PartsStatusButton& s : PackageStatusButtons())
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(s.name))) click(b, [this, b] { spCaseS0Click(b); });
    QObject::connect(quick, &QLineEdit::textChanged, this, [this, quick] { Guarded([this, quick] { edSchnellsucheCaseChange(quick); }); });
    // The keys of the quick search and of both combos now pass through eventFilter below, which
    // tells the three apart by looking them up by name.
    quick->installEventFilter(this);
    for (QWidget* c : {static_cast<QWidget*>(typ), static_cast<QWidget*>(lib)}) c->installEventFilter(this);
    QObject::connect(used, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { grdCaseBautDblClick(); }); });
    // the main window's page change opens the list through "DoOpenGehause"

    // names the main window and the background start-up call
    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        // The sender reaches the function unchanged and can be null, so a method registered here
        // has to cope with that.
        RegisterHandler(Owner(), QLatin1String(n), [fn](QObject* s) { Guarded([&] { fn(s); }); });
    };
    named("DoOpenGehause", [this](QObject*) { DoOpenGehause(QString()); });
    named("FillcboCaseLib", [this](QObject*) { FillcboCaseLib(); });
    named("edSchnellsucheCaseChange", [this](QObject* s) { edSchnellsucheCaseChange(s); });
    named("spFilterCaseClick", [this](QObject*) { spFilterCaseClick(); });
    named("UnfilterGehause", [this](QObject*) { UnfilterGehause(); });
    named("dsGehauseDataChange", [this](QObject*) {
        // A package ID is compared with this member and an empty list counts as 0, so -1 matches
        // neither. The variants are thus read again even if the same package is still current.
        LastGehauseID = -1;
        dsGehauseDataChange(nullptr);
    });
    named("grdCaseBautDblClick", [this](QObject*) { grdCaseBautDblClick(); });
    named("mnCaseFilterClick", [this](QObject*) { mnCaseFilterClick(); });
    SetButtonStates(false);
}

// Some of these grids belong to other pages and may not exist yet, so a missing one is skipped.
// The property marks a grid that already has its filter; the method can therefore be called again
// without one key press running the double-click handler twice.
void TPageGehause::InstallGotoBautKeys() {
    // grdGotoBautKeyDown of the part-list grids
    for (const char* n : {"grdCaseBaut", "grdKisteBaut", "grdAdrBaut", "grdAdrBest"}) {
        auto* g = FindAs<QWidget>(QLatin1String(n));
        if (!g || g->property("GotoBautKeys").toBool()) continue;
        g->setProperty("GotoBautKeys", true);
        g->installEventFilter(new GotoBautKeys(Owner(), g));
    }
}

// Needs grdCase to exist already, since the grid is used without a check. The delegate asks
// OnSelectEditor for the editor of a cell, and the answer depends on the column.
void TPageGehause::SetupGridEditors() {
    auto* grid = FindAs<TDBGrid>(QStringLiteral("grdCase"));
    editors_ = new GridEditors(this);
    editors_->spNewClick = [this](TDataSet& ds) { CallHandler(Owner(), QStringLiteral("spNewClick"), &ds); };
    auto* delegate = new GridEditorDelegate(editors_, grid);
    // grdCaseSelectEditor
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        // Null means that no editor is offered. It is set again after the shared selection below,
        // as that may have touched the pointer without settling on an editor.
        editor = nullptr;
        // Without a main host the page counts as writable, so the missing host alone does not
        // block the editors.
        if ((TMainHost::instance() && TMainHost::instance()->ReadOnlyMode()) || !field) return;
        editors_->ReadOnlyMode = false;
        if (editors_->grdSelectEditor(g, field, editor) && editor) return;
        editor = nullptr;
        const QString n = field->FieldName();
        if (n.compare(QLatin1String("SMD"), Qt::CaseInsensitive) == 0) {
            // A pick in this yes/no list arrives in qGehauseSMDEdit, which puts the record into
            // edit state and writes the chosen index.
            editors_->SelectEditorJaNein([this](QObject* s) { Guarded([this, s] { qGehauseSMDEdit(s); }); }, field, editor);
        } else if (n.compare(QLatin1String("Typ"), Qt::CaseInsensitive) == 0 ||
                   n.compare(QLatin1String("Library"), Qt::CaseInsensitive) == 0) {
            auto* source = FindAs<QComboBox>(n.compare(QLatin1String("Typ"), Qt::CaseInsensitive) == 0
                                                 ? QStringLiteral("cboCaseTyp")
                                                 : QStringLiteral("cboCaseLib"));
            // The combo belongs to the grid editors and is used for both columns, so it is set up
            // anew on each call: first modelled on the combo of the detail panel, then bound to
            // the field being edited.
            TDBComboBox* c = editors_->GetGridDBCombo();
            if (source) CopyObject(source, c, editors_->FocusedCellRect);
            c->SetDataSource(dsGehause_.get());
            c->SetDataField(field->FieldName());
            editor = c;
        }
    };
    grid->setItemDelegate(delegate);
}

// Runs after each opening. Columns are looked up by name and skipped when absent, so a table
// without one of them still opens.
void TPageGehause::ApplyFieldProperties() {
    TZQuery& q = *qGehause_;
    // columns the list does not name (the deletion mark, columns of a newer schema) are not shown
    for (int i = 0; i < q.FieldCount(); ++i) q.Fields(i)->SetVisible(false);
    // The index advances just for columns that exist, so the positions have no gaps: without Typ,
    // which would be at 2, Normbez moves up from 3 to 2.
    int index = 0;
    for (const FieldLayout& l : kGridFields) {
        TField* f = q.FindField(QLatin1String(l.name));
        if (!f) continue;
        f->SetIndex(index++);
        if (l.width > 0) f->SetDisplayWidth(l.width);
        f->SetVisible(true);
    }
    for (const char* n : kHiddenFields)
        if (TField* f = q.FindField(QLatin1String(n))) {
            f->SetVisible(false);
            if (QLatin1String(n).startsWith(QLatin1String("Versatz"))) f->SetDisplayWidth(6);
        }
    // These fields are not to be typed into. Code that must change one has to lift the flag first,
    // as spCaseLibRefClick does for LibraryRef through WriteLocked.
    for (const char* n : {"ID", "Foto_ID", "Status", "LibraryRef", "IDGUID", "IDGUIDT"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetReadOnly(true);
    // the footprint columns under the words of the detail panel
    if (TField* f = q.FindField(QStringLiteral("Library"))) f->SetDisplayLabel(QStringLiteral("Footprints"));
    if (TField* f = q.FindField(QStringLiteral("LibraryRef"))) f->SetDisplayLabel(QStringLiteral("FootprintRef"));
    if (TField* f = q.FindField(QStringLiteral("Raster"))) f->SetDisplayFormat(QStringLiteral("0.00"));
    if (TField* f = q.FindField(QStringLiteral("Gewicht"))) f->SetDisplayFormat(QStringLiteral("0.0####"));
    // This changes the shown text alone. The stored value stays as it is, which is why
    // spCaseLibRefClick reads the field with AsVariant and not from the display.
    if (TField* f = q.FindField(QStringLiteral("LibraryRef")))
        f->OnGetText = [](TField& field, QString& text, bool) { text = LibraryRefDisplay(field.AsVariant()); };
    if (TField* f = q.FindField(QStringLiteral("Status")))
        f->OnGetText = [](TField& field, QString& text, bool) { text = GehauseStatusText(field.AsVariant()); };
    MainFieldDisplay().BindFieldText(q, QStringLiteral("SMD"), FieldText::JaNein);
    MainFieldDisplay().BindFieldText(q, QStringLiteral("Handbuch"), FieldText::Handbuch);
}

// Qt has already toggled a checkable button when clicked arrives, so reopening with the present
// button states is all that is needed.
void TPageGehause::spFilterCaseClick() { DoOpenGehause(QString()); }

// Reopens the list with the SQL that fits the two filter buttons, the search text and the type,
// then returns to the package that was current. ParTyp holds a type picked in the type tree and is
// empty for the other callers; the type of the current row is handed over separately.
void TPageGehause::DoOpenGehause(const QString& ParTyp) {
    TraceScope t(QStringLiteral("TfrmMain.DoOpenGehause"));
    TZQuery& q = *qGehause_;
    // A pending edit is posted before anything else changes. If qGehauseBeforePost refuses it by
    // exception, the list is still open with its old SQL.
    if (q.State() == TDataSetState::Edit || q.State() == TDataSetState::Insert) q.Post();
    const bool open = q.Active() && !q.IsEmpty();
    // The ID and, below, the type have to be read before Close, as the row is gone afterwards. An
    // ID of 0 says that there is no row to return to.
    const qint64 id = open ? q.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    q.DisableControls();
    const QString typ = open ? q.FieldByName(QStringLiteral("Typ"))->AsString() : QString();
    q.Close();
    auto down = [this](const char* n) {
        auto* b = FindAs<QAbstractButton>(QLatin1String(n));
        return b && b->isChecked();
    };
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheCase"));
    const SqlText sql = GehauseSQL(down("spFilterCase"), down("spFilterCaseTyp"), quick ? quick->text() : QString(), ParTyp, typ,
                                   NoCaseExpr(DataBaseTypeIndex, QStringLiteral("Bezeichnung")));
    q.SQL().SetText(sql.text());
    for (const auto& [name, value] : sql.params) q.ParamByName(name)->SetValue(value);
    // GehauseSQL can ask for the type button to be shown as pressed. The signal blocker makes this
    // a mere change of display that does not report a toggle.
    if (sql.pressFilterCaseTyp)
        if (auto* b = FindAs<QAbstractButton>(QStringLiteral("spFilterCaseTyp"))) {
            const QSignalBlocker block(b);
            b->setChecked(true);
        }
    try {
        q.Open();
    } catch (...) {
        // A failed opening must not leave the controls frozen, so they are released before the
        // error goes on to the caller.
        q.EnableControls();
        throw;
    }
    // Locate fails if the new filter leaves the old package out, and the list then stays on the
    // row where Open put it.
    if (id > 0 && q.Locate(QStringLiteral("ID"), qlonglong(id))) q.RequestCentreRow();
    q.EnableControls();
}

// The field argument is not used, so a change of row and a change of one value take the same path.
// Buttons are updated every time, while the variants are queried just when the ID differs: going
// from package 12 to 13 runs the query, editing the name of 13 does not.
void TPageGehause::dsGehauseDataChange(TField*) {
    TZQuery& q = *qGehause_;
    const bool empty = !q.Active() || q.IsEmpty();
    auto text = [&](const char* n) { return empty ? QString() : q.FieldByName(QLatin1String(n))->AsString(); };
    auto enable = [this](const char* n, bool on) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(on);
    };
    enable("spHandbuch6Exec", !text("Handbuch").isEmpty());
    enable("spHandbuch6", q.Active() && !q.ReadOnly() && !empty);
    enable("spCInfoEtikett", !text("Info").isEmpty());
    if (!empty) {
        const int status = q.FieldByName(QStringLiteral("Status"))->AsInteger();
        // A status value that has no button of its own leaves all the buttons as they are.
        for (const PartsStatusButton& s : PackageStatusButtons())
            if (s.value == status)
                if (auto* b = FindAs<QAbstractButton>(QLatin1String(s.name))) {
                    const QSignalBlocker block(b);
                    b->setChecked(true);
                }
    }
    // A closed or empty list counts as ID 0. It takes the same way as a real package, so the
    // variants grid is refilled by the query for 0 instead of keeping the rows of the last
    // package.
    const qint64 id = empty ? 0 : q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    if (id == LastGehauseID) return;
    LastGehauseID = id;
    qGehauseB_->Close();
    qGehauseB_->SQL().SetText(GehauseBSQL(id).join(QLatin1Char('\n')));
    qGehauseB_->Open();
}

// ---- dataset handlers ---------------------------------------------------------------------

void TPageGehause::SetButtonStates(bool open) {
    TZQuery& q = *qGehause_;
    auto enable = [this](const char* n, bool on) {
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(on);
    };
    const bool rw = open && !q.ReadOnly();
    enable("spCAbort", false);
    enable("spCSave", false);
    enable("spCNew", rw);
    enable("spCCopy", rw);
    enable("spCDelete", rw && !q.IsEmpty());
    enable("spCPrint", open);
    enable("spCExp", open);
    // For an open list this button depends on the current row and is set by dsGehauseDataChange,
    // so here it is just switched off.
    if (!open) enable("spHandbuch6", false);
}

// Refills the package combo of the parts page and selects the package of the current variant
// again. The refill comes first because it can change the position of every entry.
void TPageGehause::RefillCboCase() {
    auto* cbo = FindAs<QComboBox>(QStringLiteral("cboCase"));
    if (!cbo) return;
    if (Fillcbo) Fillcbo(QStringLiteral("gehause"), cbo, QString());
    auto* vari = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBVari")));
    TField* f = vari && vari->Active() && !vari->IsEmpty() ? vari->FindField(QStringLiteral("Gehause_ID")) : nullptr;
    const qint64 id = f && !f->IsNull() ? f->AsLargeInt() : 0;
    const QSignalBlocker block(cbo);
    // The ID is looked up as a 64-bit value first and as an int after that, since the entry may
    // hold either type. If neither is found, or the variant has no package, the result is -1 and
    // nothing stays selected.
    cbo->setCurrentIndex(id > 0 ? cbo->findData(qlonglong(id)) >= 0 ? cbo->findData(qlonglong(id)) : cbo->findData(int(id)) : -1);
}

void TPageGehause::qGehauseAfterOpen() {
    TraceScope t(QStringLiteral("TfrmMain.qGehauseAfterOpen"));
    SetButtonStates(true);
    RefillCboCase();
    if (auto* typ = FindAs<QComboBox>(QStringLiteral("cboCaseTyp"))) {
        const QStringList types = GehauseTypen(*qGehause_->Connection());
        const QSignalBlocker block(typ);
        // Clearing the combo also empties its edit text, so the text is kept and put back. The
        // empty first entry lets the user choose no type.
        const QString shown = typ->currentText();
        typ->clear();
        typ->addItem(QString());
        typ->addItems(types);
        typ->setEditText(shown);
    }
}

void TPageGehause::qGehauseAfterClose() {
    TraceScope t(QStringLiteral("TfrmMain.qGehauseAfterClose"));
    SetButtonStates(false);
    for (const char* n : {"spCNew", "spCCopy", "spCDelete", "spCPrint", "spCExp", "spHandbuch6"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(false);
    if (auto* cbo = FindAs<QComboBox>(QStringLiteral("cboCase"))) {
        // The entries are the packages of this list, so they go when it closes; RefillCboCase
        // brings them back at the next opening.
        const QSignalBlocker block(cbo);
        cbo->clear();
    }
    if (auto* frame = dynamic_cast<TTecDataShowFrame*>(Find(TecDataFrameName(QStringLiteral("tcsiGehause"))))) frame->UpdateTecData(true);
}

void TPageGehause::qGehauseAfterEdit() {
    for (const char* n : {"spCAbort", "spCSave"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(true);
}

// Also runs after a cancel and a delete. The last row may be gone, so Delete is worked out anew,
// and a package may have been added, renamed or removed, so the combo of the parts page is
// refilled.
void TPageGehause::qGehauseAfterPost() {
    TZQuery& q = *qGehause_;
    for (const char* n : {"spCAbort", "spCSave"})
        if (auto* w = FindAs<QWidget>(QLatin1String(n))) w->setEnabled(false);
    if (auto* w = FindAs<QWidget>(QStringLiteral("spCDelete"))) w->setEnabled(!q.ReadOnly() && !q.IsEmpty());
    RefillCboCase();
}

void TPageGehause::qGehauseNewRecord() {
    TField* smd = qGehause_->FindField(QStringLiteral("SMD"));
    // A new package starts with 0 rather than NULL in SMD.
    if (smd) smd->SetAsInteger(0);
    auto* quick = FindAs<QWidget>(QStringLiteral("edSchnellsucheCase"));
    // If the new record was started from the quick search, further typing would still go into the
    // search box, so the focus moves to the name. With the focus anywhere else it is left alone.
    if (quick && quick->hasFocus())
        if (auto* name = FindAs<QWidget>(QStringLiteral("DBEdit14"))) tmrSetFocus(name);
}

// Steps 4 and 5 can refuse the save by exception. By then steps 1 to 3 have already taken effect,
// so the combos may have a new entry and the text of the record is already normalised.
void TPageGehause::qGehauseBeforePost() {
    TraceScope t(QStringLiteral("TfrmMain.qGehauseBeforePost"));
    TZQuery& q = *qGehause_;
    // 1. new values of the type and library join their combos
    const std::pair<const char*, const char*> lists[] = {{"Typ", "cboCaseTyp"}, {"Library", "cboCaseLib"}};
    for (const auto& [field, combo] : lists) {
        const QString v = q.FieldByName(QLatin1String(field))->AsString();
        auto* c = FindAs<QComboBox>(QLatin1String(combo));
        if (v.isEmpty() || !c || c->findText(v, Qt::MatchExactly) >= 0) continue;
        const QSignalBlocker block(c);
        const QString shown = c->currentText();
        // Position 1 lies right behind the empty first entry; in a combo without entries min(1, 0)
        // gives 0. Inserting into an empty combo can change its text, hence the text shown before
        // is put back.
        c->insertItem(std::min(1, c->count()), v);
        if (c->isEditable()) c->setEditText(shown);
    }
    // 2. the cached texts that hold package names
    MainFieldDisplay().ClearVariantCaches();
    // 3. the text as it will be stored (the stamps come in the post's transaction)
    qryNormaliseText(q);
    // 4. a name is required
    if (q.FieldByName(QStringLiteral("Bezeichnung"))->AsString().isEmpty()) {
        // The save may have been started while another page is shown, so this page comes to the
        // front before the name gets the focus.
        if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"))) pg->setActivePage(Tab());
        if (auto* name = FindAs<QWidget>(QStringLiteral("DBEdit14"))) tmrSetFocus(name);
        Dialogs::instance().message(QStringLiteral("Vorak"), GehauseLangText(5), DialogKind::Warning);
        RefuseSilently();
    }
    // 5. a new package named like an existing one
    if (q.State() == TDataSetState::Insert) {
        // The question comes for a new record alone; renaming an existing package does not pass
        // through here. A yes drops the new record and moves to the package that exists, a no lets
        // the save go on under the same name.
        const qint64 existing = GehauseDuplicateID(*q.Connection(), q.FieldByName(QStringLiteral("Bezeichnung"))->AsString());
        if (existing > 0 && Dialogs::instance().yesNo(GehauseLangText(6), GehauseLangText(7))) {
            q.DisableControls();
            try {
                q.BeforeCancel = nullptr;  // no cancel question for this one cancel
                q.Cancel();
                // The handler returns here and also in the catch branch. Otherwise later cancels
                // would skip qGehauseBeforeCancel altogether.
                q.BeforeCancel = [this](TDataSet&) { qGehauseBeforeCancel(); };
                if (q.Locate(QStringLiteral("ID"), qlonglong(existing))) q.RequestCentreRow();
            } catch (...) {
                q.BeforeCancel = [this](TDataSet&) { qGehauseBeforeCancel(); };
                q.EnableControls();
                throw;
            }
            q.EnableControls();
            // The record that was to be saved has just been cancelled, so the running post has to
            // end here.
            RefuseSilently();
        }
    }
}

// Runs after qGehauseBeforePost has let the save pass, so a refused save leaves the pending values
// of the technical data frame unwritten. The frame is looked up by name, and its absence is no
// error.
void TPageGehause::qGehauseBeforePostWrite() {
    TraceScope t(QStringLiteral("TfrmMain.qGehauseBeforePost"));
    qryBeforePost(*qGehause_);
    // 6. the technical data frame's pending values
    if (auto* frame = dynamic_cast<TTecDataShowFrame*>(Find(TecDataFrameName(QStringLiteral("tcsiGehause"))))) frame->TecDataSaveParam();
}

void TPageGehause::qGehauseBeforeDelete() { GehauseBeforeDelete(*qGehause_, *qGehause_->Connection()); }

void TPageGehause::qGehauseBeforeDeleteAsk() { GehauseBeforeDeleteAsk(*qGehause_, *qGehause_->Connection()); }

// qGehauseBeforePost takes this handler off while it drops a duplicate, so a step added here does
// not run for that cancel.
void TPageGehause::qGehauseBeforeCancel() {
    if (auto* frame = dynamic_cast<TTecDataShowFrame*>(Find(TecDataFrameName(QStringLiteral("tcsiGehause"))))) frame->ClearSelection();
    qryBeforeCancel(*qGehause_);
}

// ---- control handlers ---------------------------------------------------------------------

void TPageGehause::spCaseS0Click(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spCaseS0Click"));
    if (!qobject_cast<QAbstractButton*>(sender)) return;
    // The button's tag carries the status value to be set. The first callback goes through
    // dsGehauseDataChange, which presses the button that matches the record's status.
    StatusButtonClick(
        *qGehause_, Tag(sender), [this] { dsGehauseDataChange(nullptr); },
        [this, sender] { CallHandler(Owner(), QStringLiteral("CheckActiveControlToDB"), sender); });
}

void TPageGehause::qGehauseSMDEdit(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.qGehauseSMDEdit"));
    TZQuery& q = *qGehause_;
    if (!q.Active()) return;
    // an empty list gets its new package first (the generic New of the page)
    if (NoRecords(q)) {
        CallHandler(Owner(), QStringLiteral("spNewClick"), FindAs<QObject>(QStringLiteral("spCNew")));
        // The generic New may not have started a record, and the write below needs one in edit
        // state, so a row is appended in that case.
        if (!Editing(q)) q.Append();
    } else {
        EditIfBrowsing(q);
    }
    // The index of the entry is itself the value stored in SMD, so the order of the entries must
    // not change. A data-bound combo is left to its own field binding.
    if (auto* c = qobject_cast<QComboBox*>(sender); c && !dynamic_cast<TDBComboBox*>(c))
        q.FieldByName(QStringLiteral("SMD"))->SetAsInteger(c->currentIndex());
}

// Turns the stored reference into lines, lets the user edit them in the memo dialog and turns them
// back into one value. The record enters edit state just when the dialog was accepted and the
// value differs.
void TPageGehause::spCaseLibRefClick() {
    TraceScope t(QStringLiteral("TfrmMain.spCaseLibRefClick"));
    TZQuery& q = *qGehause_;
    if (!q.Active() || q.IsEmpty()) return;
    TField* ref = q.FieldByName(QStringLiteral("LibraryRef"));
    auto* owner = qobject_cast<QWidget*>(Owner());
    TfrmMemoEdit editor(owner);
    auto* label = FindAs<QLabel>(QStringLiteral("lbCaseFootprint"));
    QString caption = Tab()->caption();
    // The ampersand marks the label's shortcut key and is taken out of the title: "F&ootprintRef"
    // appears as "FootprintRef". text() returns a copy, so the label keeps its shortcut.
    editor.setWindowTitle(caption + QStringLiteral(" - ") + (label ? label->text().remove(QLatin1Char('&')) : QString()));
    const QVariant stored = ref->AsVariant();
    editor.memo->setPlainText(LibraryRefLines(stored).join(QLatin1Char('\n')));
    editor.cboAuswahl->clear();
    const QString library = q.FieldByName(QStringLiteral("Library"))->AsString();
    if (!KiCadFootprintList.isEmpty() && !library.isEmpty()) {
        int dir = 0;
        if (auto* lib = FindAs<QComboBox>(QStringLiteral("cboCaseLib"))) {
            const int i = lib->findText(library, Qt::MatchExactly);
            const QVariant data = i >= 0 ? lib->itemData(i) : QVariant();
            // The entries of cboCaseLib carry their directory number as item data, put there by
            // FillcboCaseLib. A library that is not in the combo falls back to 0.
            dir = data.isValid() ? data.toInt() : 0;
        }
        editor.cboAuswahl->addItems(FootprintSnippets(KiCadFootprintList, dir, library));
        // Filling an empty combo selects its first entry, so the selection is taken away again and
        // no snippet looks chosen.
        editor.cboAuswahl->setCurrentIndex(-1);
    }
    editor.panAuswahl->setVisible(editor.cboAuswahl->count() > 0);
    if (!RunMemoEdit(editor)) return;
    const QVariant value = LibraryRefFromLines(editor.memo->toPlainText().split(QLatin1Char('\n')));
    const QString now = value.isNull() ? QString() : value.toString();
    const QString before = stored.isNull() ? QString() : stored.toString();
    // NULL and an empty text compare as equal here, so accepting an empty memo for an empty
    // reference does not start an edit.
    if (now == before) return;
    EditIfBrowsing(q);
    // LibraryRef was made read-only in ApplyFieldProperties, so the new value has to go in through
    // WriteLocked.
    WriteLocked(ref, value);
}

// Builds a tree from the distinct types in the table, lets the user pick a node and reopens the
// list for that node's path. The types come from a query of their own, so the current filter of
// the list does not limit the choice.
void TPageGehause::mnCaseFilterClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnCaseFilterClick"));
    TZQuery& q = *qGehause_;
    std::unique_ptr<TZReadOnlyQuery> types(CreateROQuery(q.Connection() ? q.Connection() : &DB()));
    types->SQL().SetText(QStringLiteral("SELECT DISTINCT Typ FROM gehause ORDER BY Typ"));
    types->Open();
    if (types->IsEmpty()) return;
    QVariantList values;
    for (types->First(); !types->Eof(); types->Next()) values << types->Fields(0)->AsVariant();
    types->Close();
    const QVariant current = q.Active() && !q.IsEmpty() ? q.FieldByName(QStringLiteral("Typ"))->AsVariant() : QVariant();
    const GehauseTypTree tree = BuildGehauseTypTree(values, current);
    TypAuswahlRequest request;
    request.nodes = tree.nodes;
    request.selectedId = tree.selectedId;
    request.caption = GehauseLangText(60);
    request.LayoutNr = 2;
    request.ShowBild = false;
    auto* button = FindAs<QWidget>(QStringLiteral("spFilterCaseTyp"));
    if (button) request.topLeft = button->mapToGlobal(QPoint(0, button->height()));
    const std::optional<TypAuswahlResult> chosen = TypAuswahlPicker::instance().pick(request);
    // A cancelled pick and a node without a path both end here, before the filter button or the
    // list has changed.
    if (!chosen || !tree.paths.contains(chosen->TypID)) return;
    // DoOpenGehause would post as well, but posting here means that a refused save comes before
    // the type button is released.
    if (Editing(q)) q.Post();
    if (auto* b = qobject_cast<QAbstractButton*>(button)) {
        const QSignalBlocker block(b);
        // With the button released, DoOpenGehause hands the picked type over as ParTyp and the
        // button as not pressed. The button can be pressed again through pressFilterCaseTyp.
        b->setChecked(false);
    }
    DoOpenGehause(tree.paths.value(chosen->TypID));
}

void TPageGehause::spCExpClick() {
    auto* b = FindAs<QWidget>(QStringLiteral("spCExp"));
    auto* menu = FindAs<QMenu>(QStringLiteral("popCExp"));
    if (!b || !menu) return;
    LastPopupPos = b->mapToGlobal(QPoint(0, b->height()));
    ShowPopup(menu, LastPopupPos);
}

// The steps build on each other. The filter goes first, as it could hide the part; the part is
// located before the variant, as the variants belong to the current part; and the sub-page is
// shown last, when the variant is already current.
void ShowPartOnPartsPage(QObject* owner, const QVariant& part, const QVariant& variant) {
    CallHandler(owner, QStringLiteral("UnfilterBauteil"), nullptr);
    // If the part list is not open, the search is skipped but the pages are still switched.
    if (auto* parts = dynamic_cast<TDataSet*>(FindComponent(owner, QStringLiteral("qBauteil"))); parts && parts->Active())
        if (parts->Locate(QStringLiteral("ID"), part)) parts->RequestCentreRow();
    auto* pg = FindComponentAs<TPageControl>(owner, QStringLiteral("pgMain"));
    if (auto* tab = FindComponentAs<TTabSheet>(owner, QStringLiteral("tabBauteil")); pg && tab) pg->setActivePage(tab);
    auto show = [owner](const char* sheet) {
        auto* s = FindComponentAs<TTabSheet>(owner, QLatin1String(sheet));
        if (s && s->PageControl()) s->PageControl()->setActivePage(s);
    };
    // Without a variant there is nothing to show on the package sub-page, so the part's own
    // sub-page comes up. An invalid QVariant counts as null here too.
    if (variant.isNull()) {
        show("tabBBauteil");
    } else {
        if (auto* vari = dynamic_cast<TDataSet*>(FindComponent(owner, QStringLiteral("qBVari"))); vari && vari->Active())
            vari->Locate(QStringLiteral("ID"), variant);
        show("tabBGehause");
    }
}

void TPageGehause::grdCaseBautDblClick() {
    TraceScope t(QStringLiteral("TfrmMain.grdCaseBautDblClick"));
    TZReadOnlyQuery& b = *qGehauseB_;
    if (!b.Active() || b.IsEmpty()) return;
    // Both values are taken out before the jump, so that whatever the page switch does to the
    // lists cannot change them.
    const QVariant part = b.FieldByName(QStringLiteral("Bauteil_ID"))->AsVariant();
    TField* vf = b.FindField(QStringLiteral("BauteilVariante_ID"));
    const QVariant variant = vf ? vf->AsVariant() : QVariant();
    ShowPartOnPartsPage(Owner(), part, variant);
    // Events that the page switch has queued are handled first, so that the recalculation below
    // meets the page after them.
    QApplication::processEvents();
    CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr);
}

// With the filter off, typing moves the cursor to a matching name; with the filter on, or with the
// search text cleared, the list is reopened.
void TPageGehause::edSchnellsucheCaseChange(QObject* sender) {
    auto* quick = FindAs<QLineEdit>(QStringLiteral("edSchnellsucheCase"));
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterCase"));
    const bool down = filter && filter->isChecked();
    // Typing in the search box while the filter is on is handed to StartSuchTimer, so the list is
    // not reopened at every key. A call from another sender, null included, or a page without that
    // callback reopens it at once.
    if (sender && sender == quick && down && StartSuchTimer) {
        StartSuchTimer(16);
        return;
    }
    const QString text = quick ? quick->text() : QString();
    if (down || text.isEmpty()) {
        DoOpenGehause(QString());
        return;
    }
    // The search ignores case and accepts the beginning of a name, so "to2" finds "TO220". Without
    // a match the cursor stays where it is.
    TZQuery& q = *qGehause_;
    if (q.Active() && q.Locate(QStringLiteral("Bezeichnung"), text, loCaseInsensitive | loPartialKey))
        q.RequestCentreRow();
}

// Enter switches the filter on or off and reopens the list. The result is true for this key even
// if the button is missing, so the edit does not get it.
bool TPageGehause::edSchnellsucheCaseKeyDown(int key, Qt::KeyboardModifiers shift) {
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || (shift & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterCase"))) {
        {
            // The button is toggled under a blocker and the click handler is called directly
            // afterwards, so the list is reopened once.
            const QSignalBlocker block(filter);
            filter->setChecked(!filter->isChecked());
        }
        spFilterCaseClick();
    }
    return true;
}

// A typed star switches the filter on but is not swallowed. With "TO" in the box the list is
// reopened for "TO", as the star has not reached the edit yet; the changed text then goes through
// edSchnellsucheCaseChange with the filter on.
void TPageGehause::edSchnellsucheCaseKeyPress(const QString& text) {
    if (text != QLatin1String("*")) return;
    auto* filter = FindAs<QAbstractButton>(QStringLiteral("spFilterCase"));
    if (!filter || filter->isChecked()) return;
    {
        const QSignalBlocker block(filter);
        filter->setChecked(true);
    }
    DoOpenGehause(QString());
}

bool TPageGehause::eventFilter(QObject* o, QEvent* e) {
    // The exchange panel sees the events first, and what it uses never reaches the key handling
    // below.
    if (ExchangeEvent(o, e)) return true;
    if (e->type() == QEvent::KeyPress && (o == Find(QStringLiteral("cboCaseTyp")) || o == Find(QStringLiteral("cboCaseLib")))) {
        // cboCaseKeyDown
        auto* k = static_cast<QKeyEvent*>(e);
        if (ComboArrowSwallowed(*qGehause_, k->key(), k->modifiers())) return true;
    }
    if (e->type() == QEvent::KeyPress && o == Find(QStringLiteral("edSchnellsucheCase"))) {
        auto* k = static_cast<QKeyEvent*>(e);
        bool used = false;
        Guarded([&] {
            used = edSchnellsucheCaseKeyDown(k->key(), k->modifiers());
            // The character is looked at just when the key itself was not used, so Enter does not
            // get here.
            if (!used) edSchnellsucheCaseKeyPress(k->text());
        });
        if (used) return true;
    }
    return TMainPage::eventFilter(o, e);
}

void TPageGehause::UnfilterGehause() {
    TraceScope t(QStringLiteral("TfrmMain.UnfilterGehause"));
    TZQuery& q = *qGehause_;
    // The post comes before the buttons are released, so a refused save leaves the filter and its
    // buttons as they were.
    if (Editing(q)) q.Post();
    bool was = false;
    for (const char* n : {"spFilterCase", "spFilterCaseTyp"})
        if (auto* b = FindAs<QAbstractButton>(QLatin1String(n))) {
            // The state is noted before the button is released. If neither was pressed, the list
            // is not reopened and the current row stays.
            was = was || b->isChecked();
            const QSignalBlocker block(b);
            b->setChecked(false);
        }
    if (was) DoOpenGehause(QString());
}

void TPageGehause::FillcboCaseLib() {
    TraceScope t(QStringLiteral("TfrmMain.FillcboCaseLib"));
    auto* c = FindAs<QComboBox>(QStringLiteral("cboCaseLib"));
    if (!c) return;
    QStringList ignored;
    // The query's own connection is preferred, with the general one as the fallback when none is
    // set.
    const std::vector<CaseLibItem> items = CaseLibItems(qGehause_->Connection() ? *qGehause_->Connection() : DB(),
                                                        KiCadFootprintList, &ignored);
    {
        const QSignalBlocker block(c);
        const QString shown = c->currentText();
        c->clear();
        // The item data holds the directory number that spCaseLibRefClick reads back for its
        // snippets; the empty entry gets -1.
        c->addItem(QString(), -1);
        for (const CaseLibItem& it : items) c->addItem(it.name, it.dir);
        // The shown text can name a library that is not among the entries, so it is put back as
        // text and not by index.
        c->setEditText(shown);
    }
    // Libraries that CaseLibItems left out are reported once the combo is filled; without a main
    // host there is no log to write to.
    if (TMainHost* h = TMainHost::instance())
        for (const QString& line : ignored) h->LogMsg(line, 0, 0xA0FFFF);
}

}  // namespace vorak
