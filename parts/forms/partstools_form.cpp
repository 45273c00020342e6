/*
 * Builds the tools around the parts page: the export menu, the sheet buttons, the double clicks of
 * the lists and the cell texts of their columns. Build finds or makes these components by name on
 * the owner window and registers handlers there by name, so most clicks travel through CallHandler
 * back into a method here, wrapped in Guarded. The methods read the current rows of the datasets
 * in L, ask a dialog or a window behind PartsToolWindows, and then move or edit those rows. Menu
 * states are worked out when a menu opens. The webcam scan shares ZBarThread and WebcamCodes,
 * which live outside the object.
 */
#include "parts/forms/partstools_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "media/zbarthread.h"
#include "parts/barcodetools.h"
#include "parts/bkiste.h"
#include "parts/partsrecords.h"
#include "parts/bverwandt.h"
#include "parts/forms/fBauteilErzeuge.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/partstoolwindows.h"
#include "parts/liftedfield.h"
#include "parts/movements.h"
#include "parts/partspage.h"
#include "parts/partstools.h"
#include "ui/auswahl.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/deletepolicy.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fCalcDialog.h"
#include "ui/forms/fPBar.h"
#include "ui/langfiles.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// What the webcam item says, and the log gets, when no camera is there (the words of the
// webcam thread when zbar finds none).
constexpr const char* kNoWebcam = "E: Webcam nicht gefunden oder angeschlossen!";

// Borrowed pointer that is not deleted here: whoever installs the windows keeps them alive until
// another object, or null, takes their place.
PartsToolWindows* gWindows = nullptr;

// A row being inserted counts as well, so callers that ask this before Edit() do not call it on a
// new, unsaved row.
bool Editing(const TDataSet& ds) { return ds.State() == TDataSetState::Edit || ds.State() == TDataSetState::Insert; }

// Active() is asked first, so a closed dataset is never asked whether it is empty.
bool Usable(const TDataSet& ds) { return ds.Active() && !ds.IsEmpty(); }

// Closed dataset, no row, missing column and null value all come back as 0, so one test against 0
// covers every case in which there is no row to work on.
qint64 IdOf(const TDataSet& ds, const char* field) {
    if (!Usable(ds)) return 0;
    const TField* f = ds.FindField(QLatin1String(field));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// Without a main host the text is dropped, so callers need no check of their own.
void Log(const QString& text, int colour = 0) {
    if (TMainHost* h = TMainHost::instance()) h->LogMsg(text, 0, colour);
}

// When no main host exists the answer is false, which means writable.
bool ReadOnlyMain() { return TMainHost::instance() && TMainHost::instance()->ReadOnlyMode(); }

// The statement must be complete, as no parameters are bound here. It is cut to one row because
// only the existence of a row matters.
bool QueryHasRow(TZConnection& conn, const QString& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(sql);
    SQLAddLimitOne(*q, DataBaseTypeIndex);
    q->Open();
    return !q->IsEmpty();
}

// An empty result means either that the param row is missing or that its memo is empty;
// popBExpPopup and mnBVerzClick treat both as having no pattern.
QString VerzPattern(TZConnection& conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ValMemo FROM param WHERE ParNr=17"));
    SQLAddLimitOne(*q, DataBaseTypeIndex);
    q->Open();
    return q->IsEmpty() ? QString() : q->Fields(0)->AsString();
}

// The name serves both as the component name on the owner window and as the key by which Item
// finds the handler; a caption of "-" turns the action into a separator.
struct MenuItem {
    const char* name;
    const char* caption;
    const char* handler;  // nullptr: a separator; "": wired by its subsystem
};
// The order of this table is the order of the menu, for Build as well as for OrderPopBExp. Names
// must stay unique because both components and handlers are looked up by them.
const MenuItem kPopBExp[] = {
    {"mnBExpCsv", "Export CSV-Format", ""},
    {"mnBExpXML", "Export XML-Format", ""},
    {"popBExpSep1", "-", nullptr},
    {"mnBInventar", "Inventarliste", "mnBInventarClick"},
    {"mnBLagbew", "Letzte Lagerbewegungen", "mnBLagbewClick"},
    {"mnBBarcodeTest", "Finde doppelte Barcodes", "mnBBarcodeTestClick"},
    {"popBExpSep2", "-", nullptr},
    {"mnBGen", "Bauteile generieren", "mnBGenClick"},
    {"mnBVerz", "Verzeichnisse anlegen", "mnBVerzClick"},
    {"mnBBarcodeErzeuge", "Barcode Gehäuse/Variante generieren", "mnBBarcodeErzeugeClick"},
    {"mnBKBarcodeErzeuge", "Barcode Kiste/Lager generieren", "mnBKBarcodeErzeugeClick"},
    {"mnBBarcodeWebcam", "Barcode mit Webcam einlesen", "mnBBarcodeWebcamClick"},
    {"mnBEinzelgerat", "Einzelgeräte erzeugen", "mnEinzelgeratClick"},
    {"mnBEinzelgeratGo", "Einzelgeräte zeigen", "mnBEinzelgeratGoClick"},
};

}  // namespace

// Fallback for when no windows are installed: no choice comes back, so the callers skip
// ApplyListChoice and the rows stay where they are.
std::optional<PartListChoice> PartsToolWindows::ShowList(QWidget*, const PartListRequest&) { return std::nullopt; }
// Only shownLast is filled. spBVerwandtClick stores it in LastVerwandtID, so echoing the preset
// keeps the remembered id: preset 7 comes back as 7.
VerwandtAnswer PartsToolWindows::ShowVerwandt(QWidget*, qint64, qint64 preset) {
    VerwandtAnswer a;
    a.shownLast = preset;
    return a;
}
// Callers get a usable object even before setInstance has run; the fallback is built on the first
// call and lives until the program ends.
PartsToolWindows& PartsToolWindows::instance() {
    static PartsToolWindows none;
    return gWindows ? *gWindows : none;
}
// Passing null brings back the fallback that answers without showing a window.
void PartsToolWindows::setInstance(PartsToolWindows* windows) { gWindows = windows; }

// Handed out as a changeable reference: the default camera check reads it at each call, so another
// directory takes effect with the next check.
QString& TPartsTools::CameraDeviceDir() {
    static QString dir = QStringLiteral("/dev");
    return dir;
}

// The returned reference can be assigned to replace the check. The default one decides from the
// file names in CameraDeviceDir alone and opens no camera.
std::function<bool()>& TPartsTools::CameraPresentSeam() {
    static std::function<bool()> seam = [] {
        // On Unix, device nodes are listed by QDir only with the System filter; with Files alone
        // an entry such as /dev/video0 would not be found and the camera would count as absent.
        return !QDir(CameraDeviceDir())
                    .entryList({QStringLiteral("video*")}, QDir::System | QDir::Files | QDir::Hidden)
                    .isEmpty();
    };
    return seam;
}

// The item is not disabled without a camera: its tool tip and status tip give the reason instead.
// The result is returned even if the item does not exist, so mnBBarcodeWebcamClick can rely on it
// before a scan.
bool TPartsTools::UpdateWebcamItem() {
    // The seam is tested before it is called, since calling an empty std::function throws; an
    // empty one counts as no camera.
    const bool present = CameraPresentSeam() && CameraPresentSeam()();
    if (auto* webcam = FindComponentAs<QAction>(Owner(), QStringLiteral("mnBBarcodeWebcam"))) {
        const QString why = present ? QString() : QString::fromUtf8(kNoWebcam);
        webcam->setToolTip(why.isEmpty() ? webcam->text() : why);
        webcam->setStatusTip(why);
    }
    return present;
}

// The factory can be replaced. It hands over a raw pointer, which mnBBarcodeWebcamClick fills with
// callbacks and stores in ZBarThread without deleting it.
std::function<TThreadZBar*()>& TPartsTools::WebcamSeam() {
    static std::function<TThreadZBar*()> seam = [] { return new TThreadZBar(); };
    return seam;
}

// Order matters here: refuse a second scan, check the camera, empty the old codes, set both
// callbacks, and only then publish the thread in ZBarThread, which blocks the next click.
void TPartsTools::mnBBarcodeWebcamClick() {
    if (ZBarThread) return;  // one webcam scan at a time: the camera is open
    if (!UpdateWebcamItem()) {  // unplugged since the menu opened, or never there
        if (TMainHost* h = TMainHost::instance()) {
            h->LogMsg(QString::fromUtf8(kNoWebcam));
            h->SetStatusText(QString::fromUtf8(kNoWebcam), 0);
        }
        return;
    }
    if (TMainHost* h = TMainHost::instance()) h->SetStatusText(QStringLiteral("ZBar Start ... "), 0);
    // Codes of the previous scan go before the new one can deliver any, so the list holds the
    // codes of one run.
    WebcamCodes().clear();
    TThreadZBar* t = WebcamSeam()();
    // The scan may outlast this object. The QPointer turns null when the object is destroyed, and
    // the callbacks test it instead of using a dangling this.
    QPointer<TPartsTools> self(this);
    t->OnScan = [self](const QString& text, int type) {
        if (self) self->ZBarDataVisu(text, type);
    };
    // ZBarThread has to be cleared even when the tools are already gone, or the check at the start
    // of mnBBarcodeWebcamClick would refuse every later scan.
    t->OnTerminate = [self] {
        if (self) self->ZBarTerminate();
        else ZBarThread = nullptr;
    };
    ZBarThread = t;
}

// A camera reads the same code again and again, so a text is stored once while the status line
// follows each reading: A, A, B leaves A and B in the list after three status messages.
void TPartsTools::ZBarDataVisu(const QString& text, int symType) {
    if (!WebcamCodes().contains(text)) WebcamCodes() << text;
    if (TMainHost* h = TMainHost::instance())
        h->SetStatusText(QStringLiteral("Barcode Read: ") + ZBarApi::SymbolName(symType) + QLatin1Char(' ') + text, 0);
}

// Clearing the pointer is what lets the next click start a scan.
void TPartsTools::ZBarTerminate() {
    if (TMainHost* h = TMainHost::instance()) h->SetStatusText(QStringLiteral("ZBar End."), 0);
    ZBarThread = nullptr;
}

// The page becomes the QObject parent and so deletes this object with itself. The logic is kept by
// reference and must outlive it.
TPartsTools::TPartsTools(TPageBauteil* page, TPartsPage& logic) : QObject(page), page_(page), L(logic) {
    setObjectName(QStringLiteral("PartsTools"));
    // the text dump makes the generator window of this page as its menu item does
    RegisterLangDumpWindow(QStringLiteral("TfrmBauteilErzeuge"),
                           [this](QWidget* o) { return new TfrmBauteilErzeuge(*page_, L, o); });
}

// The factory registered by the constructor captures this, so its name is registered again with an
// empty function before the object disappears.
TPartsTools::~TPartsTools() { RegisterLangDumpWindow(QStringLiteral("TfrmBauteilErzeuge"), {}); }

QWidget* TPartsTools::Owner() const { return page_->Owner(); }

// Finds or makes one action and puts it at the end of the menu, so the order of the calls gives
// the order of the items. With wire false no click is connected here.
QAction* TPartsTools::Item(QMenu* pop, const char* name, const char* caption, bool wire) {
    auto* a = FindComponentAs<QAction>(Owner(), QLatin1String(name));
    // The owner window is the parent, not the menu, since that is where FindComponentAs looks the
    // action up later.
    if (!a) a = MakeComponent<QAction>(Owner(), QLatin1String(name), Owner());
    if (QLatin1String(caption) == QLatin1String("-"))
        a->setSeparator(true);
    else
        a->setText(QString::fromUtf8(caption));
    // Taking the action out first means that one which is already in the menu moves to the end
    // instead of keeping its old place.
    pop->removeAction(a);
    pop->addAction(a);
    if (wire) {
        // Found through the item's name rather than passed in, so an item that is to be wired
        // needs a row in kPopBExp.
        QString handler;
        for (const MenuItem& m : kPopBExp)
            if (qstrcmp(m.name, name) == 0) handler = QLatin1String(m.handler);
        // The handler name is resolved when the item is triggered. That is why Build may make the
        // items first and register the handlers at its end.
        QObject::connect(a, &QAction::triggered, this, [this, a, handler] {
            TPageBauteil::Guarded([&] { CallHandler(Owner(), handler, a); });
        });
    }
    return a;
}

// The exports put their two items into the menu as well; the menu keeps its order.
void TPartsTools::OrderPopBExp() {
    // Each action named in the table is taken out and appended again in table order. Actions the
    // table does not know therefore end up in front: X between mnBExpCsv and mnBInventar becomes
    // the first entry.
    auto* pop = FindComponentAs<QMenu>(Owner(), QStringLiteral("popBExp"));
    if (!pop) return;
    for (const MenuItem& m : kPopBExp)
        if (auto* a = FindComponentAs<QAction>(Owner(), QLatin1String(m.name))) {
            pop->removeAction(a);
            pop->addAction(a);
        }
}

// Meant to run once per object: the connections and the AfterOpen wrappers are added without
// looking for earlier ones, so a second call would make one click act twice. Components that
// already exist are reused, and sheets or grids that are missing are skipped.
void TPartsTools::Build() {
    QWidget* frm = Owner();
    auto* pop = FindComponentAs<TPopupMenu>(frm, QStringLiteral("popBExp"));
    if (!pop) pop = MakeComponent<TPopupMenu>(frm, QStringLiteral("popBExp"), frm);
    // The null test comes before the look at the first character, because separators carry no
    // handler string; an empty string also leaves the item unwired.
    for (const MenuItem& m : kPopBExp) Item(pop, m.name, m.caption, m.handler && *m.handler);
    UpdateWebcamItem();  // asked again each time the menu opens: a camera may come or go
    QObject::connect(pop, &QMenu::aboutToShow, this,
                     [this] { TPageBauteil::Guarded([&] { CallHandler(Owner(), QStringLiteral("popBExpPopup"), nullptr); }); });

    // the first bar of a sheet (its top row of buttons): the row of its top panel where it has one
    auto TopBar = [frm](QWidget* sheet) -> QBoxLayout* {
        if (const char* panel = TPageBauteil::TopPanelOf(sheet->objectName()))
            if (auto* p = FindComponentAs<QWidget>(frm, QLatin1String(panel)))
                if (auto* bar = qobject_cast<QBoxLayout*>(p->layout())) return bar;
        // Without a top panel the sheet's column is searched from the top. An entry that is a
        // plain widget has no layout and is passed over, so the first row of buttons is found even
        // below other widgets.
        QVBoxLayout* col = TPageBauteil::Column(sheet);
        for (int i = 0; i < col->count(); ++i)
            if (auto* bar = qobject_cast<QBoxLayout*>(col->itemAt(i)->layout())) return bar;
        return TPageBauteil::Bar(sheet);
    };
    // An existing button of that name is taken over and gets the new sheet, text and hint, so a
    // repeated name does not make a second button.
    auto button = [this, TopBar](QWidget* sheet, const char* name, const char* text, const char* hint) {
        auto* b = FindComponentAs<TSpeedButton>(Owner(), QLatin1String(name));
        if (!b) b = MakeComponent<TSpeedButton>(Owner(), QLatin1String(name), sheet);
        // Qt hides a widget whose parent changes, which is why show() has to follow once the
        // button sits in its bar.
        b->setParent(sheet);
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(hint));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        TopBar(sheet)->addWidget(b);
        b->show();
        return b;
    };
    // The lambda keeps a QLatin1String, which points at the characters without copying them, so
    // the handler name must be a string literal or live equally long.
    auto click = [this](QAbstractButton* b, const char* handler) {
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b, h = QLatin1String(handler)] {
            TPageBauteil::Guarded([&] { CallHandler(Owner(), h, b); });
        });
    };
    if (TTabSheet* s = page_->Sheet(QStringLiteral("tabBGehause"))) {
        click(button(s, "spBLCase", "Gehäuse", "Auswahl Gehäuse"), "spBLCaseClick");
        click(button(s, "spBauteilCalc", "Rechner", "Taschenrechner"), "spBauteilCalcClick");
        click(button(s, "spBVerwandt", "Verwandt", "Ersatz/Verwandte Bauteile"), "spBVerwandtClick");
    }
    if (TTabSheet* s = page_->Sheet(QStringLiteral("tabBKiste"))) {
        click(button(s, "spBKBarFormat", "Barcode", "Barcode"), "spBKBarFormatClick");
        click(button(s, "spBauteilKisteCalc", "Rechner", "Taschenrechner"), "spBauteilKisteCalcClick");
    }
    if (TTabSheet* s = page_->Sheet(QStringLiteral("tabBBestell"))) {
        click(button(s, "spGotoLager1", "Gehäuse/Variante", "Gehe zu Gehäuse/Variante"), "spGotoLager1Click");
        // the order line on the orders page (the orders page wires it with the list's double click)
        button(s, "spGotoBestell", "Bestellung", "Gehe zu Bestellung")->setEnabled(false);
    }
    if (TTabSheet* s = page_->Sheet(QStringLiteral("tabBProjekt"))) {
        click(button(s, "spGotoLager2", "Gehäuse/Variante", "Gehe zu Gehäuse/Variante"), "spGotoLager2Click");
        // the position that uses the part: the jumps wire it with the list's double click
        button(s, "spGotoProjekt1", "Projekt", "Gehe zu Projekt")->setEnabled(false);
    }
    // the movement's order and project: the jumps wire these buttons
    if (TTabSheet* s = page_->Sheet(QStringLiteral("tabBBeweg"))) {
        button(s, "spGotoLager4", "Gehäuse/Variante", "Gehe zu Gehäuse/Variante")->setEnabled(false);
        button(s, "spGotoBestell2", "Bestellung", "Gehe zu Bestellung")->setEnabled(false);
        button(s, "spGotoProjekt2", "Projekt", "Gehe zu Projekt")->setEnabled(false);
    }
    // Has to come after the sheets have been filled: a name that is not found is skipped, and a
    // button made later would stay enabled.
    for (const char* n : {"spGotoLager1", "spGotoLager2", "spBVerwandt"})
        if (auto* b = FindComponentAs<QWidget>(frm, QLatin1String(n))) b->setEnabled(false);

    // popBarcode is the window's label menu; its opening runs the shared rule
    auto* barcode = FindComponentAs<QMenu>(frm, QStringLiteral("popBarcode"));
    if (!barcode) barcode = MakeComponent<TPopupMenu>(frm, QStringLiteral("popBarcode"), frm);
    QObject::connect(barcode, &QMenu::aboutToShow, this,
                     [this] { TPageBauteil::Guarded([&] { CallHandler(Owner(), QStringLiteral("popBarcodePopup"), nullptr); }); });

    if (auto* g = FindComponentAs<TDBGrid>(frm, QStringLiteral("grdBauteil")))
        QObject::connect(g, &QAbstractItemView::doubleClicked, this, [this, g] {
            TPageBauteil::Guarded([&] { CallHandler(Owner(), QStringLiteral("grdBauteilDblClick"), g); });
        });
    if (auto* g = FindComponentAs<TDBGrid>(frm, QStringLiteral("grdBBew")))
        QObject::connect(g, &QAbstractItemView::doubleClicked, this, [this, g](const QModelIndex& index) {
            TPageBauteil::Guarded([&] {
                // The column number is turned into a field name, so the handler does not depend on
                // where a column stands. Without a field the name is empty and matches none of its
                // cases.
                TField* f = g->Model().ColumnField(index.column());
                grdBBewDblClick(f ? f->FieldName() : QString());
            });
        });
    if (auto* g = FindComponentAs<TDBGrid>(frm, QStringLiteral("grdBLief"))) {
        g->SetDrawMode(TGridDrawMode::Generic);
        // Colours cells of the EPreis column alone, and only where both MengeEP and EPreisM exist
        // and OfferPriceFromQuantity agrees; every other case answers with no colour.
        g->OnPageColor = [](TDBGrid& grid, TField* field, int) -> std::optional<TColor> {
            TDataSet* ds = grid.DataSet();
            if (!ds || !field || field->FieldName().compare(QLatin1String("EPreis"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            const TField* m = ds->FindField(QStringLiteral("MengeEP"));
            const TField* p = ds->FindField(QStringLiteral("EPreisM"));
            if (m && p && OfferPriceFromQuantity(m->AsVariant(), p->AsVariant())) return TColor(clBtnFace);
            return std::nullopt;
        };
    }

    // the field tables of the movement and stock lists
    L.qBBew.AfterOpen = [this, prev = L.qBBew.AfterOpen](TDataSet& ds) {
        // The earlier handler was captured before this one replaced it. It runs first, so the
        // texts bound afterwards win where both set the same field.
        if (prev) prev(ds);
        BindMovementFields(ds);
    };
    L.qBKisteQ.AfterOpen = [this, prev = L.qBKisteQ.AfterOpen](TDataSet& ds) {
        // Here the own fields come first and the earlier handler last, so that handler finds the
        // columns already set up and may still override them.
        ApplyListFields(ds, BKisteFields(), bkisteOrdered_);
        BindStockFields(ds);
        if (prev) prev(ds);
    };
    // One loop wraps both lists of where a part is used: true stands for the orders, false for the
    // projects. The flag is copied by name because C++17 does not allow a structured binding to be
    // captured directly.
    for (auto [q, orders] : {std::pair<TZQuery*, bool>{&L.qBBestell, true}, {&L.qBProjekt, false}})
        q->AfterOpen = [this, orders = orders, prev = q->AfterOpen](TDataSet& ds) {
            if (prev) prev(ds);
            BindUseFields(ds, orders);
        };

    // Handlers are registered under the owner window, the same key that CallHandler is given.
    // Guarded is built in here, so a handler called by name from elsewhere is wrapped too.
    auto reg = [frm](const char* name, std::function<void(QObject*)> fn) {
        RegisterHandler(frm, QLatin1String(name),
                        [fn = std::move(fn)](QObject* sender) { TPageBauteil::Guarded([&] { fn(sender); }); });
    };
    reg("spBExpClick", [this](QObject* s) { spBExpClick(s); });
    reg("popBExpPopup", [this](QObject*) { popBExpPopup(); });
    reg("mnBGenClick", [this](QObject*) { mnBGenClick(); });
    reg("mnBInventarClick", [this](QObject*) { mnBInventarClick(); });
    reg("mnBLagbewClick", [this](QObject*) { mnBLagbewClick(); });
    reg("mnBVerzClick", [this](QObject*) { mnBVerzClick(); });
    // The two barcode items share one method: false fills variants, true fills stock rows.
    reg("mnBBarcodeErzeugeClick", [this](QObject*) { mnBBarcodeErzeugeClick(false); });
    reg("mnBKBarcodeErzeugeClick", [this](QObject*) { mnBBarcodeErzeugeClick(true); });
    reg("mnBBarcodeTestClick", [this](QObject*) { mnBBarcodeTestClick(); });
    reg("mnBBarcodeWebcamClick", [this](QObject*) { mnBBarcodeWebcamClick(); });
    reg("mnBEinzelgeratGoClick", [this](QObject*) { mnBEinzelgeratGoClick(); });
    reg("spBKBarFormatClick", [this](QObject* s) { spBKBarFormatClick(s); });
    reg("popBarcodePopup", [this](QObject*) { popBarcodePopup(); });
    reg("spBLCaseClick", [this](QObject*) { spBLCaseClick(); });
    reg("grdBauteilDblClick", [this](QObject*) { grdBauteilDblClick(); });
    reg("spBauteilCalcClick", [this](QObject*) { spBauteilCalcClick(false); });
    reg("spBauteilKisteCalcClick", [this](QObject*) { spBauteilCalcClick(true); });
    // The flag picks the list whose row is followed: false reads the orders, true the projects.
    reg("spGotoLager1Click", [this](QObject* s) { spGotoLagerClick(s, false); });
    reg("spGotoLager2Click", [this](QObject* s) { spGotoLagerClick(s, true); });
    reg("spBVerwandtClick", [this](QObject*) { spBVerwandtClick(); });
}

// Runs after each opening and attaches functions that change what a cell shows; the stored values
// stay as they are. Missing columns are skipped, so one method serves both lists.
void TPartsTools::BindUseFields(TDataSet& ds, bool orders) {
    ApplyShownFields(ds, orders ? BBestellFields() : BProjektFields());
    FieldDisplay& fd = MainFieldDisplay();
    fd.BindFieldText(ds, QStringLiteral("BauteilVariante_ID"), FieldText::BauteilVariante_ID);
    for (const char* n : {"Lief1_Adr_ID", "Lief2_Adr_ID"})
        if (TField* f = ds.FindField(QLatin1String(n)))
            f->OnGetText = [&fd](TField& fld, QString& text, bool display) { fd.qAdr_IDGetText(fld, text, display); };
    if (TField* f = ds.FindField(QStringLiteral("Status"))) {
        // The status function is picked and copied at opening time. One that is installed later
        // takes effect at the next opening, and without one the field keeps its own text.
        const auto& status = orders ? OrderStatusText : PositionStatusText;
        if (status) f->OnGetText = [status](TField& fld, QString& text, bool) { text = status(fld.AsVariant()); };
    }
    if (TField* p = ds.FindField(QStringLiteral("Projekt_ID")))
        p->OnGetText = [this, &ds](TField& fld, QString& text, bool) {
            // A null project leaves the text as it was passed in.
            if (fld.IsNull()) return;
            // Unlike the status function, this one is looked up at each display. Only when it is
            // not set is the name read through the dataset's own connection, and without a
            // connection the text is empty.
            if (page_->Logic().ProjektIdText) {
                text = page_->Logic().ProjektIdText(fld.AsVariant());
                return;
            }
            auto* q = dynamic_cast<TZQuery*>(&ds);
            text = q && q->Connection() ? ProjektName(*q->Connection(), fld.AsLargeInt()) : QString();
        };
}

// The box by its name (the box combo's item), the box's status, the flag as Ja/Nein and the grade.
void TPartsTools::BindStockFields(TDataSet& ds) {
    // The functions set here run whenever a cell is shown, so they read the combo box and the
    // neighbouring field at that moment rather than at opening time.
    FieldDisplay& fd = MainFieldDisplay();
    if (TField* f = ds.FindField(QStringLiteral("Kiste_ID")))
        f->OnGetText = [this](TField& fld, QString& text, bool) {
            // Collected again for each cell, so a box combo that has been refilled is followed
            // without opening the list again.
            QList<QPair<QString, int>> items;
            if (auto* c = FindComponentAs<QComboBox>(Owner(), QStringLiteral("cboKiste")))
                for (int i = 0; i < c->count(); ++i) items.append({c->itemText(i), c->itemData(i).toInt()});
            text = qBKisteKiste_IDGetText(fld.AsVariant(), items);
            // A box that the combo does not offer is read from the database by its ID. Null and 0
            // mean no box and cost no query.
            if (text.isEmpty() && !fld.IsNull() && fld.AsLargeInt() > 0) {
                std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&page_->Logic().Conn()));
                q->SQL().SetText(QStringLiteral("SELECT Bezeichnung FROM kiste WHERE ID=") + QString::number(fld.AsLargeInt()));
                q->Open();
                if (!q->IsEmpty()) text = q->Fields(0)->AsString();
            }
        };
    if (TField* f = ds.FindField(QStringLiteral("KStatus")))
        f->OnGetText = [&ds](TField& fld, QString& text, bool) {
            // The function is told separately whether the column exists and what it holds, since a
            // missing Kiste_ID and a null one are different cases.
            const TField* k = ds.FindField(QStringLiteral("Kiste_ID"));
            text = qKisteStatusGetText(fld.AsVariant(), k != nullptr, k ? k->AsVariant() : QVariant());
        };
    if (TField* f = ds.FindField(QStringLiteral("Status")))
        f->OnGetText = [](TField& fld, QString& text, bool) { text = qBKisteStatusGetText(fld.AsVariant()); };
    fd.BindFieldText(ds, QStringLiteral("Einzel"), FieldText::JaNeinDisplay);
    if (TField* f = ds.FindField(QStringLiteral("BWare")))
        f->OnGetText = [](TField& fld, QString& text, bool) { text = BWareGridItems().value(BWareItemIndex(fld.AsVariant())); };
}

// Called after the dataset's earlier AfterOpen handler. The last step copies the text function
// that Projekt_ID has at that moment to ProjektPos_ID, so the function for Projekt_ID must be in
// place before this method ends.
void TPartsTools::BindMovementFields(TDataSet& ds) {
    ApplyListFields(ds, BBewFields(), bbewOrdered_);
    FieldDisplay& fd = MainFieldDisplay();
    if (TField* f = ds.FindField(QStringLiteral("BauteilVariante_ID")))
        f->OnGetText = [this, &fd](TField& fld, QString& text, bool) {
            // Both candidates are prepared for each cell, the entries of the case combo and the
            // shared text, and qBBewBauteilVariante_IDGetText chooses between them.
            std::vector<ComboEntry> items;
            if (auto* c = FindComponentAs<QComboBox>(Owner(), QStringLiteral("cboBBewegCase")))
                for (int i = 0; i < c->count(); ++i) items.push_back({c->itemText(i), c->itemData(i).toLongLong()});
            QString shared;
            fd.qBauteilVariante_ID2GetText(fld, shared, true);
            text = qBBewBauteilVariante_IDGetText(fld.AsVariant(), items, shared);
        };
    // the project position column reads as the project column
    if (TField* f = ds.FindField(QStringLiteral("ProjektPos_ID")))
        if (TField* p = ds.FindField(QStringLiteral("Projekt_ID"))) f->OnGetText = p->OnGetText;
}

// Opens the menu under the button. Anything other than a speed button as sender is ignored,
// because the button gives the position.
void TPartsTools::spBExpClick(QObject* sender) {
    auto* b = qobject_cast<TSpeedButton*>(sender);
    auto* pop = FindComponentAs<QMenu>(Owner(), QStringLiteral("popBExp"));
    if (!b || !pop) return;
    TraceScope t(QStringLiteral("TfrmMain.spBExpClick"));
    // Index of the main page that is showing, handed to the menu as its tag; it stays 0 when the
    // page control is not found.
    int index = 0;
    if (auto* pg = FindComponentAs<TPageControl>(Owner(), QStringLiteral("pgMain"))) index = pg->currentIndex();
    SetTag(pop, index);
    OrderPopBExp();
    pop->popup(b->mapToGlobal(QPoint(0, b->height())));
}

// Collects the facts, lets PopBExpEnabled decide and then applies its answer. It runs from
// aboutToShow, so it also covers a menu that was opened without spBExpClick.
void TPartsTools::popBExpPopup() {
    TraceScope t(QStringLiteral("TfrmMain.popBExpPopup"));
    OrderPopBExp();
    UpdateWebcamItem();
    ToolsMenuState s;
    s.readOnly = ReadOnlyMain();
    s.partsOpen = L.qBauteil.Active();
    // A closed list counts as empty and is not asked for its rows.
    s.partsEmpty = !s.partsOpen || L.qBauteil.IsEmpty();
    s.deleteLevel = DeleteProtectionLevel();
    TZConnection& conn = L.Conn();
    // The connection is tested first, so opening the menu without a database sends no query; the
    // single device query also needs a current part.
    s.verzPattern = conn.Connected() && !VerzPattern(conn).isEmpty();
    const qint64 part = IdOf(L.qBauteil, "ID");
    s.singleDevice = conn.Connected() && part > 0 && QueryHasRow(conn, EinzelgeratOfPartSql(part, L.VariID()));
    auto* einzel = dynamic_cast<TDataSet*>(TMainHost::instance() ? TMainHost::instance()->FindMainComponent(QStringLiteral("qPEinzel")) : nullptr);
    // When the dataset or the main host cannot be found, single devices count as read-only, the
    // cautious answer.
    s.singleDevicesReadOnly = !einzel || einzel->ReadOnly();
    const ToolsMenuEnabled e = PopBExpEnabled(s);
    // Only these six items are switched. The others, the webcam item among them, keep the state
    // they have.
    const std::pair<const char*, bool> states[] = {{"mnBInventar", e.inventar},           {"mnBVerz", e.verz},
                                                   {"mnBEinzelgeratGo", e.einzelgeratGo}, {"mnBGen", e.gen},
                                                   {"mnBBarcodeErzeuge", e.barcodeErzeuge}, {"mnBEinzelgerat", e.einzelgerat}};
    for (const auto& [name, on] : states)
        if (auto* a = FindComponentAs<QAction>(Owner(), QLatin1String(name))) a->setEnabled(on);
}

// An open list is enough, even one without rows: generating parts does not need a current part.
void TPartsTools::mnBGenClick() {
    if (!L.qBauteil.Active()) return;
    TraceScope t(QStringLiteral("TfrmMain.mnBGenClick"));
    OpenBauteilErzeuge(*page_, L, Owner());
}

// Moves the page to the part and variant picked in a list window. If the part is not among the
// loaded rows nothing moves, not even the visible page.
void TPartsTools::ApplyListChoice(const PartListChoice& c) {
    if (!L.qBauteil.Locate(QStringLiteral("ID"), qlonglong(c.partId))) return;
    L.qBauteil.RequestCentreRow();
    page_->ShowMainPage(QStringLiteral("tabBauteil"));
    // Lets pending events run between the change of page and the search for the variant, so work
    // queued by the new part row can finish first.
    QCoreApplication::processEvents();
    page_->ShowSubPage(QStringLiteral("tabBGehause"));
    // The variant is optional: if it is not found, the part and the sheet stay selected.
    if (L.qBVari.Active() && L.qBVari.Locate(QStringLiteral("ID"), qlonglong(c.variantId))) L.qBVari.RequestCentreRow();
}

// Needs a current part with a positive ID. The window reports its choice instead of moving rows
// itself, and an answer without a choice changes nothing.
void TPartsTools::mnBInventarClick() {
    const qint64 part = IdOf(L.qBauteil, "ID");
    if (part <= 0) return;
    TraceScope t(QStringLiteral("TfrmMain.mnBInventarClick"));
    PartListRequest r;
    r.kind = PartListRequest::Inventory;
    r.partId = part;
    if (auto* a = FindComponentAs<QAction>(Owner(), QStringLiteral("mnBInventar"))) r.caption = a->text();
    if (const std::optional<PartListChoice> c = PartsToolWindows::instance().ShowList(Owner(), r)) ApplyListChoice(*c);
}

// Same course as mnBInventarClick with the movements kind; the two differ in the request, not in
// how the answer is applied.
void TPartsTools::mnBLagbewClick() {
    const qint64 part = IdOf(L.qBauteil, "ID");
    if (part <= 0) return;
    TraceScope t(QStringLiteral("TfrmMain.mnBLagbewClick"));
    PartListRequest r;
    r.kind = PartListRequest::Movements;
    r.partId = part;
    if (auto* a = FindComponentAs<QAction>(Owner(), QStringLiteral("mnBLagbew"))) r.caption = a->text();
    if (const std::optional<PartListChoice> c = PartsToolWindows::instance().ShowList(Owner(), r)) ApplyListChoice(*c);
}

// Expands each line of the pattern memo into a directory for the current part, creates it where
// needed and enters the first one as the part's manual path. A part without Bezeichnung is left
// alone.
void TPartsTools::mnBVerzClick() {
    if (!Usable(L.qBauteil) || L.qBauteil.FieldByName(QStringLiteral("Bezeichnung"))->AsString().isEmpty()) return;
    TraceScope t(QStringLiteral("TfrmMain.mnBVerzClick"));
    QMap<QString, QString> fields;
    for (int i = 0; i < L.qBauteil.FieldCount(); ++i) {
        TField* f = L.qBauteil.Fields(i);
        // The shown text is taken, not the raw value, so a column with a text function puts its
        // readable form into the path instead of an ID.
        fields.insert(f->FieldName(), f->DisplayText());
    }
    // Taken once for all lines, so directories made in one run carry the same time even if the
    // clock passes midnight meanwhile.
    const QDateTime now = Clock::instance().now();
    QString first;
    // The two-character line end stands first in the expression; otherwise "a\r\nb" would split
    // into three lines, with an empty one in the middle.
    const QStringList lines = VerzPattern(L.Conn()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines) {
        const QString macros = KorrectPath(ExpandLinkPath ? ExpandLinkPath(line) : line);
        const PartDirExpansion e = ExpandPartDirPattern(macros, fields, now);
        if (e.path.isEmpty()) continue;
        // A path that does not lie inside its base is logged and skipped, and it cannot become the
        // manual path. The remaining lines are still handled.
        if (!PartDirInside(e.path, e.base)) {
            Log(QStringLiteral("E: CreateDirs refused: ") + e.path, int(clLogError));
            continue;
        }
        Log(QStringLiteral("CreateDirs: ") + e.path);
        // A path that begins with a dot is logged and can still become the first one, but no
        // directory is made for it; existing directories are left as they are.
        if (!e.path.startsWith(QLatin1Char('.')) && !QFileInfo::exists(e.path)) ForcePath(e.path);
        if (first.isEmpty()) first = e.path;
    }
    TField* manual = L.qBauteil.FieldByName(QStringLiteral("Handbuch"));
    // A manual path already entered is kept, so running the item again does not replace it.
    if (first.isEmpty() || !manual->AsString().isEmpty()) return;
    // The row is put into edit state and not posted here, so the new path stays an unsaved change
    // of the part.
    if (!Editing(L.qBauteil)) L.qBauteil.Edit();
    manual->SetAsString(first);
}

// Fills in missing barcodes after a question, with a progress window, and then reloads the list
// concerned. Nothing happens in read-only mode or while the parts list is closed.
void TPartsTools::mnBBarcodeErzeugeClick(bool stockRows) {
    if (ReadOnlyMain() || !L.qBauteil.Active()) return;
    TraceScope t(stockRows ? QStringLiteral("TfrmMain.mnBKBarcodeErzeugeClick") : QStringLiteral("TfrmMain.mnBBarcodeErzeugeClick"));
    const BarcodeTarget target = stockRows ? BarcodeTarget::StockRows : BarcodeTarget::Variants;
    TZConnection& conn = L.Conn();
    // Counted before the question, so the user is not asked when there is nothing to write; the
    // number also sets the length of the bar.
    const int rows = CountMissingBarcodes(conn, target);
    if (rows == 0) return;
    QString caption;
    if (auto* a = FindComponentAs<QAction>(Owner(), stockRows ? QStringLiteral("mnBKBarcodeErzeuge")
                                                              : QStringLiteral("mnBBarcodeErzeuge")))
        caption = a->text();
    const QString text = GetLangText(stockRows ? 159 : 133) + QLatin1Char('\n') + GetLangText(134) + QLatin1Char('\n') +
                         GetLangText(135);
    if (!Dialogs::instance().yesNo(caption, text)) return;
    // Hides the progress window on every way out of the method, including an exception that the
    // handler below does not catch.
    struct Bar {
        std::unique_ptr<TfrmPBar> w;
        ~Bar() {
            if (w) w->hide();
        }
    } bar{std::make_unique<TfrmPBar>(Owner())};
    bar.w->HideMessage();
    // The bar moves by one per progress call: with 3 missing codes it runs from 0 to 3.
    bar.w->pBar->setRange(0, rows);
    bar.w->pBar->setValue(0);
    bar.w->show();
    try {
        WriteMissingBarcodes(
            conn, target,
            [this](qint64 variant, qint64 row) {
                // With no generator installed the code is empty; calling the empty function would
                // throw.
                if (!GenerateBarcode) return QString();
                return GenerateBarcode(variant, row);
            },
            [&bar] { bar.w->pBar->setValue(bar.w->pBar->value() + 1); });
    } catch (const std::exception& e) {
        Log(QStringLiteral("E: ") + caption + QStringLiteral(": ") + QString::fromUtf8(e.what()), int(clLogError));
        Dialogs::instance().message(caption, QString::fromUtf8(e.what()), DialogKind::Error);
    }
    // The window goes before the list is reloaded; the destructor then finds a null pointer and
    // does nothing.
    bar.w.reset();
    TZQuery& q = stockRows ? L.qBKisteQ : L.qBVari;
    // Reached after a failure too, so the list shows what the database holds by then.
    if (q.Active()) q.Refresh();
}

// Shows the variants whose barcode occurs more than once. Without duplicates no window opens.
void TPartsTools::mnBBarcodeTestClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnBBarcodeTestClick"));
    const QStringList codes = DuplicateVariantBarcodes(L.Conn());
    if (codes.isEmpty()) return;
    PartListRequest r;
    r.kind = PartListRequest::Barcodes;
    // The statement is built from the number of codes alone and the codes travel beside it in the
    // request, so the two must come from the same list.
    r.sql = DuplicateBarcodeListSql(int(codes.size()));
    r.barcodes = codes;
    if (auto* a = FindComponentAs<QAction>(Owner(), QStringLiteral("mnBBarcodeTest"))) r.caption = a->text();
    if (const std::optional<PartListChoice> c = PartsToolWindows::instance().ShowList(Owner(), r)) ApplyListChoice(*c);
}

// Goes to the single devices sheet from outside in: main page, inner page, then the handlers that
// open its data, and the focus last.
void TPartsTools::mnBEinzelgeratGoClick() {
    TraceScope t(QStringLiteral("TfrmMain.mnBEinzelgeratGoClick"));
    QWidget* frm = Owner();
    auto show = [frm](const char* pg, const char* sheet) {
        auto* p = FindComponentAs<TPageControl>(frm, QLatin1String(pg));
        auto* s = FindComponentAs<TTabSheet>(frm, QLatin1String(sheet));
        if (p && s) p->setActivePage(s);
        // Runs after each change of page, so what the change has triggered is done before the next
        // page is chosen.
        QCoreApplication::processEvents();
    };
    show("pgMain", "tabProjekt");
    show("pgProjMain", "tabPEinzelgeraet");
    CallHandler(frm, QStringLiteral("pgProjMainChange"), nullptr);
    CallHandler(frm, QStringLiteral("DoOpenPEinzel"), nullptr);
    // The focus is set through the event queue, after the current click has been handled, and only
    // if the field can take it by then. As the field is the context object, the call is dropped if
    // the field is destroyed first.
    if (auto* w = FindComponentAs<QWidget>(frm, QStringLiteral("edSchnellsuchePEinzel")))
        QMetaObject::invokeMethod(w, [w] { if (w->isEnabled() && w->isVisible()) w->setFocus(); }, Qt::QueuedConnection);
}

// Prepares the shared barcode menu for the stock row and opens it under the button. Two items get
// their enabled state here, while popBarcodePopup decides the rest as the menu opens.
void TPartsTools::spBKBarFormatClick(QObject* sender) {
    auto* b = qobject_cast<TSpeedButton*>(sender);
    auto* pop = FindComponentAs<QMenu>(Owner(), QStringLiteral("popBarcode"));
    if (!b || !pop) return;
    TraceScope t(QStringLiteral("TfrmMain.spBKBarFormatClick"));
    TZQuery& k = L.qBKisteQ;
    const QString code = Usable(k) ? k.FieldByName(QStringLiteral("Barcode"))->AsString() : QString();
    // Generating is offered only while there is no code yet, and only if neither the dataset nor
    // the program is read-only.
    if (auto* gen = FindComponentAs<QAction>(Owner(), QStringLiteral("mnLGBarcGen")))
        gen->setEnabled(code.isEmpty() && !k.ReadOnly() && !ReadOnlyMain());
    bool twice = false;
    if (!code.isEmpty()) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&L.Conn()));
        q->SQL().SetText(QStringLiteral("SELECT COUNT(ID) FROM bauteilkiste WHERE Barcode= :Barcode "));
        q->ParamByName(QStringLiteral("Barcode"))->SetAsString(code);
        q->Open();
        // The current row is counted as well, so a single hit is normal and a duplicate starts at
        // 2.
        twice = !q->IsEmpty() && q->Fields(0)->AsLargeInt() > 1;
    }
    if (auto* test = FindComponentAs<QAction>(Owner(), QStringLiteral("mnLGBarcTest"))) test->setEnabled(twice);
    // Tag and button must be stored before popup(), because opening the menu runs popBarcodePopup,
    // which reads both.
    SetTag(pop, Tag(b));
    pop->setProperty("PopupComponent", QVariant::fromValue<QObject*>(b));
    pop->popup(b->mapToGlobal(QPoint(0, b->height())));
}

// Works out what the barcode menu offers from the active page, the variants and the button that
// opened it. The state is gathered first and PopBarcodeItems decides from it alone.
void TPartsTools::popBarcodePopup() {
    TraceScope t(QStringLiteral("TfrmMain.popBarcodePopup"));
    QWidget* frm = Owner();
    auto* pop = FindComponentAs<QMenu>(frm, QStringLiteral("popBarcode"));
    if (!pop) return;
    BarcodeMenuState s;
    auto* pg = FindComponentAs<TPageControl>(frm, QStringLiteral("pgMain"));
    QWidget* active = pg ? pg->ActivePage() : nullptr;
    // The test for a null page is needed: without it, a missing page control and a missing sheet
    // would compare as equal, and the page would count as active.
    s.partsPage = active && active == FindComponent(frm, QStringLiteral("tabBauteil"));
    s.boxesPage = active && active == FindComponent(frm, QStringLiteral("tabKiste"));
    s.variantsEmpty = !Usable(L.qBVari);
    // Null when no button has been stored for the menu; the checks that depend on the button are
    // then skipped.
    QObject* button = pop->property("PopupComponent").value<QObject*>();
    if (button) {
        const QString n = button->objectName();
        s.formatButton = n == QLatin1String("spBLBarFormat") || n == QLatin1String("spBKBarFormat");
        TDataSet* ds = nullptr;
        if (FindQuery) ds = FindQuery(button);
        if (ds && ds->Active()) {
            const TField* info = ds->FindField(QStringLiteral("Info"));
            // Tells whether the column exists at all, apart from its content: with no rows hasInfo
            // is true and the text empty.
            s.hasInfo = info != nullptr;
            s.info = info && !ds->IsEmpty() ? info->AsString() : QString();
        }
    }
    const BarcodeMenuItems m = PopBarcodeItems(s);
    // An empty optional leaves that property of the item alone, so a call can change the
    // visibility without touching the enabled state, or the other way round.
    auto set = [frm](const char* name, std::optional<bool> visible, std::optional<bool> enabled) {
        auto* a = FindComponentAs<QAction>(frm, QLatin1String(name));
        if (!a) return;
        if (visible) a->setVisible(*visible);
        if (enabled) a->setEnabled(*enabled);
    };
    set("mnLGBarcGen", m.genTestVisible, std::nullopt);
    set("mnLGBarcTest", m.genTestVisible, std::nullopt);
    set("mnDruckInfoVari", m.boxItemsVisible, std::nullopt);
    set("mnDruckInfoKiste", m.boxItemsVisible, std::nullopt);
    set("mnLGBarcDruck", std::nullopt, m.druckEnabled);
    set("mnDruckInfo2", m.info2Visible, m.info2Enabled);
    if (auto* a = FindComponentAs<QAction>(frm, QStringLiteral("mnDruckInfo2"))) {
        // The item receives the menu's tag and button, so its own handler can read them from its
        // sender.
        SetTag(a, Tag(pop));
        a->setProperty("PopupComponent", QVariant::fromValue<QObject*>(button));
    }
}

// Lets the user pick another case for the current variant. The choice goes through the case combo
// and its change handler, as if it had been made there.
void TPartsTools::spBLCaseClick() {
    if (!Usable(L.qBVari)) return;
    TraceScope t(QStringLiteral("TfrmMain.spBLCaseClick"));
    auto* b = FindComponentAs<QWidget>(Owner(), QStringLiteral("spBLCase"));
    TAuswahlParams p;
    p.Mode = 2;
    p.BauteilID = int(IdOf(L.qBauteil, "ID"));
    p.VarianteID = int(IdOf(L.qBVari, "ID"));
    p.GehauseID = int(IdOf(L.qBVari, "Gehause_ID"));
    p.caption = b ? b->toolTip() : QString::fromUtf8("Auswahl Gehäuse");
    if (b) p.topLeft = b->mapToGlobal(QPoint(0, b->height()));
    const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    // A cancelled dialog and an unchanged case both end here, before the row is put into edit
    // state.
    if (!r || r->GehauseID == p.GehauseID) return;
    if (!Editing(L.qBVari)) L.qBVari.Edit();
    auto* combo = FindComponentAs<QComboBox>(Owner(), QStringLiteral("cboCase"));
    if (!combo) return;
    const int index = combo->findData(QVariant::fromValue<qlonglong>(r->GehauseID));
    // If findData has no match, the entries are compared as 64-bit numbers, which also finds an ID
    // kept in another type. Should several match, the last one wins.
    int found = index;
    if (found < 0)
        for (int i = 0; i < combo->count(); ++i)
            if (combo->itemData(i).toLongLong() == r->GehauseID) found = i;
    if (found < 0) return;
    // The index is set before the handler is called, because the handler receives the combo as its
    // sender.
    combo->setCurrentIndex(found);
    CallHandler(Owner(), QStringLiteral("cboCaseChange"), combo);
}

// Makes sure that the variants belong to the part that was double-clicked, then shows their sheet.
void TPartsTools::grdBauteilDblClick() {
    if (!Usable(L.qBauteil)) return;
    TraceScope t(QStringLiteral("TfrmMain.grdBauteilDblClick"));
    const qint64 part = IdOf(L.qBauteil, "ID");
    TZQuery& v = L.qBVari;
    // An open list whose current row names another part is stale. An open list without rows does
    // not count as foreign, as the part may have no variants.
    const bool foreign = v.Active() && !v.IsEmpty() && IdOf(v, "Bauteil_ID") != part;
    if (!v.Active() || foreign) {
        // Closed before the parameter changes and opened after it, so that the rows are fetched
        // for the new part.
        v.Close();
        v.ParamByName(QStringLiteral("BauteilID"))->SetValue(qlonglong(part));
        v.Open();
    }
    // The scroll and data change handlers have not yet dealt with this part, so they are called by
    // hand; for the part last handled they are skipped.
    if (part != L.LastBauteilID) {
        CallHandler(Owner(), QStringLiteral("qBauteilAfterScroll"), nullptr);
        CallHandler(Owner(), QStringLiteral("dsBauteilDataChange"), nullptr);
    }
    if (TTabSheet* s = page_->Sheet(QStringLiteral("tabBGehause")); s && s->TabVisible())
        page_->ShowSubPage(QStringLiteral("tabBGehause"));
}

// The calculator starts with the quantity of the current stock row or variant, if there is one.
// Its result is not written back here.
void TPartsTools::spBauteilCalcClick(bool stockRow) {
    TraceScope t(stockRow ? QStringLiteral("TfrmMain.spBauteilKisteCalcClick") : QStringLiteral("TfrmMain.spBauteilCalcClick"));
    TfrmCalcDialog dlg(Owner());
    TDataSet& ds = stockRow ? static_cast<TDataSet&>(L.qBKisteQ) : static_cast<TDataSet&>(L.qBVari);
    if (Usable(ds))
        if (const TField* f = ds.FindField(QStringLiteral("Menge"))) dlg.SetValue(f->AsFloat());
    // Run through a seam, so the modal call can be replaced.
    CalcDialogExecSeam()(dlg);
}

// Follows an order or project row to its variant. Only the variants already loaded are searched;
// if the variant is not among them, the sheet does not change.
void TPartsTools::spGotoLagerClick(QObject* sender, bool projects) {
    TZQuery& list = projects ? L.qBProjekt : L.qBBestell;
    const qint64 variant = IdOf(list, "BauteilVariante_ID");
    if (variant <= 0) return;
    TraceScope t(projects ? QStringLiteral("TfrmMain.spGotoLager2Click") : QStringLiteral("TfrmMain.spGotoLager1Click"));
    // Takes the focus away from the button before the sheet is left.
    if (auto* b = qobject_cast<TSpeedButton*>(sender); b && b->parentWidget()) b->parentWidget()->setFocus();
    if (!L.qBVari.Active() || !L.qBVari.Locate(QStringLiteral("ID"), qlonglong(variant))) return;
    L.qBVari.RequestCentreRow();
    page_->ShowSubPage(QStringLiteral("tabBGehause"));
}

// Asks for the group of related parts and writes it into the variant. The ID is remembered at the
// start because the window and the refresh may both move the current row.
void TPartsTools::spBVerwandtClick() {
    const qint64 variant = IdOf(L.qBVari, "ID");
    if (variant == 0) return;
    TraceScope t(QStringLiteral("TfrmMain.spBVerwandtClick"));
    const VerwandtAnswer a = PartsToolWindows::instance().ShowVerwandt(Owner(), variant, LastVerwandtID);
    TZQuery& v = L.qBVari;
    // The group now stored is passed along with the answer, so the outcome can be to do nothing,
    // to set a group or to clear it.
    const VerwandtChange c = ApplyVerwandtResult(a.result, a.group, IdOf(v, "BauteilVerwandt_ID"));
    // The variant is located again before the edit, so the change lands in the row the window was
    // opened for.
    if (c.kind != VerwandtChange::Nothing && v.Active() && v.Locate(QStringLiteral("ID"), qlonglong(variant))) {
        if (!Editing(v)) v.Edit();
        SetLifted(v.FieldByName(QStringLiteral("BauteilVerwandt_ID")),
                  c.kind == VerwandtChange::Set ? QVariant(qlonglong(c.group)) : QVariant());
        v.Post();
        v.Refresh();
        // The refresh reloads the rows, so the variant is looked up once more to stay selected.
        if (v.Locate(QStringLiteral("ID"), qlonglong(variant))) v.RequestCentreRow();
    }
    // Stored even when nothing was changed, so the next call offers what was shown last.
    LastVerwandtID = a.shownLast;
}

// What a double click does depends on the column: the reason is edited in place, while order and
// project columns act like their buttons. Other columns do nothing.
void TPartsTools::grdBBewDblClick(const QString& column) {
    TZQuery& b = L.qBBew;
    const qint64 id = IdOf(b, "ID");
    if (id <= 0) return;
    TraceScope t(QStringLiteral("TfrmMain.grdBBewDblClick"));
    if (column.compare(QLatin1String("Grund"), Qt::CaseInsensitive) == 0) {
        const std::optional<QString> text = Dialogs::instance().input(
            GetLangText(91), GetLangText(92), b.FieldByName(QStringLiteral("Grund"))->AsString());
        // A cancelled dialog has no value and ends here; an emptied text is an answer and is
        // written.
        if (!text) return;
        if (!WriteMovementReason(L.Conn(), id, *text, Clock::instance().now())) return;
        // Display updates are held back during refresh and search. The struct turns them on again
        // when the block is left, even if Refresh throws.
        b.DisableControls();
        struct Resume {
            TZQuery& q;
            ~Resume() { q.EnableControls(); }
        } resume{b};
        b.Refresh();
        if (b.Locate(QStringLiteral("ID"), qlonglong(id))) b.RequestCentreRow();
        return;
    }
    // The jumps depend on the button's state, so a double click does no more than the button would
    // allow; a missing button counts as disabled.
    auto enabled = [this](const char* n) {
        auto* w = FindComponentAs<QWidget>(Owner(), QLatin1String(n));
        return w && w->isEnabled();
    };
    if (column.compare(QLatin1String("Bestellen_ID"), Qt::CaseInsensitive) == 0) {
        if (enabled("spGotoBestell2"))
            CallHandler(Owner(), QStringLiteral("spGotoBestell2Click"), FindComponent(Owner(), QStringLiteral("spGotoBestell2")));
        return;
    }
    if (column.compare(QLatin1String("Projekt_ID"), Qt::CaseInsensitive) == 0 ||
        column.compare(QLatin1String("ProjektPos_ID"), Qt::CaseInsensitive) == 0)
        if (enabled("spGotoProjekt2"))
            CallHandler(Owner(), QStringLiteral("spGotoProjekt2Click"), FindComponent(Owner(), QStringLiteral("spGotoProjekt2")));
}

}  // namespace vorak
