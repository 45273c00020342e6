/*
 * Builds and drives the tab that lists the rows of projekteinzel in a grid, with a record bar and
 * two detail panels bound to one query. CreateComponents has to run before the list is opened,
 * because it makes the query and data source, then the widgets, then the events that look those
 * widgets up. DoOpenPEinzel turns the filter buttons into SQL and opens the query; AfterOpen then
 * sets up the fields and calls DataChange, which fits the controls to the current row. Choices go
 * the other way through StatusClick and ProjektChange, which write into the edited row without
 * posting it. Controls are looked up by name on the owner window, so parts made elsewhere can be
 * reused and a missing one is mostly passed over.
 */
#include "projects/data/forms/einzel_form.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <optional>
#include <tuple>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "orders/angebote.h"
#include "projects/data/einzel.h"
#include "projects/data/kostnames.h"
#include "projects/data/posrecords.h"  // TColorToQColor
#include "projects/data/uPPos.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "projects/data/forms/currentrow.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/mainpage.h"
#include "ui/forms/widgetrow.h"

namespace vorak {

namespace {

// Stops the running operation by exception, after clearing the trace. Since it never returns, the
// code behind a call, such as the delete question in BeforeDeleteAsk, isn't reached.
[[noreturn]] void Refuse() {
    TraceClear();
    throw SilentAbort();
}

// The fields only code writes, the grid's hidden ones and the display formats.
const char* const kReadOnly[] = {"ID", "Status", "Foto_ID", "GPreis", "AendDatum", "IDGUID", "IDGUIDT"};
// Seven of these are references whose readable name stands in a calculated field, so the grid
// shows the name and hides the number.
const char* const kHidden[] = {"ID", "Foto_ID", "Projekt_ID", "Bauteil_ID", "BauteilVariante_ID", "Adr_ID",
                               "AdrK_ID", "Kosten_ID", "KostenPos_ID", "IDGUID", "IDGUIDT"};
// Each name is its ID column without the ending: Projekt comes from Projekt_ID, KostenPos from
// KostenPos_ID. CalcFields fills them by these names, so a new entry here needs a matching step
// there.
const char* const kCalculated[] = {"Projekt", "Bauteil", "BauteilVariante", "Adr", "AdrK", "Kosten", "KostenPos"};

// The controls the closed list switches off.
const char* const kClosedOff[] = {"spPEAbort",   "spPESave",          "spPENew",        "spPECopy",
                                  "spPEDelete",  "spPEPrint",         "spPELief",       "spPEBearb",
                                  "spPEPruef",   "spPEService",       "spGotoAdrPE",    "spPEinzelInfoEtikett",
                                  "spGotoProjekt3", "spPEBauteil",    "spGotoBauteil11", "spGotoBauteilLG11",
                                  "spPEBarFormat", "spHandbuch21",    "spHandbuch21Exec"};

}  // namespace

// Both name caches share one way to read: run the SQL they pass in on the main connection and hand
// over each row as ID (column 0) and text (column 1). SQL given to the runner must therefore
// select these two columns in this order. The caches are made here, so KostenText and
// KostenPosText work before CreateComponents has run.
TEinzelList::TEinzelList(QWidget* owner) : QObject(owner), owner_(owner) {
    auto runner = [](const QString& sql, const std::function<void(qint64, const QString&)>& sink) {
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&DB()));
        r->SQL().SetText(sql);
        r->Open();
        for (r->First(); !r->Eof(); r->Next()) sink(r->Fields(0)->AsLargeInt(), r->Fields(1)->AsString());
    };
    kosten_ = std::make_unique<TKostNameCache>(QStringLiteral("kosten"), runner);
    kostenPos_ = std::make_unique<TKostNameCache>(QStringLiteral("kostenpos"), runner);
}

// The callbacks are cut first because they capture this object and reach its members and the
// window's controls. A query that closes while the members are being destroyed then finds nothing
// to call. It also means that this close doesn't post a pending edit through BeforeClose.
TEinzelList::~TEinzelList() {
    if (ds_) ds_->OnDataChange = nullptr;
    if (q_) {
        q_->AfterClose = nullptr;
        q_->BeforeClose = nullptr;
        q_->OnCalcFields = nullptr;
    }
}

// A null name gives null, as does a name the owner doesn't know; callers test the result or use
// the wrappers below.
QObject* TEinzelList::Find(const char* name) const { return name ? FindComponent(owner_, QLatin1String(name)) : nullptr; }

// Takes widgets and menu actions alike, for example spPENew and mnPEBarcFilter. A name that isn't
// found changes nothing, so callers can name controls that are made elsewhere.
void TEinzelList::SetEnabled(const char* name, bool on) {
    QObject* o = Find(name);
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
}

// A missing button counts as not pressed, so its filter is simply off.
bool TEinzelList::Down(const char* name) const {
    auto* b = FindAs<TSpeedButton>(name);
    return b && b->Down();
}

// Signals are blocked because DoOpenPEinzel sets the filter buttons itself; a signal from the
// change could start a second opening inside the first.
void TEinzelList::SetDown(const char* name, bool down) {
    if (auto* b = FindAs<TSpeedButton>(name)) {
        const QSignalBlocker block(b);
        b->setDown(down);
    }
}

QString TEinzelList::KostenText(qint64 id) { return kosten_->Text(id); }
QString TEinzelList::KostenPosText(qint64 id) { return kostenPos_->Text(id); }

// Empties both caches so that the next lookup reads the names again. It is also registered as a
// handler, so the window can call it by name after cost data has changed.
void TEinzelList::ClearKostNameCache() {
    kosten_->Clear();
    kostenPos_->Clear();
}

// The order matters: BuildTab binds the edits and the grid to ds_, so the data source must exist
// by then, and WireEvents connects cboPEProjekt, which BuildTab makes.
void TEinzelList::CreateComponents() {
    q_ = std::make_unique<TZQuery>();
    q_->SetName(QStringLiteral("qPEinzel"));
    q_->SetConnection(&DB());
    q_->SetUpdateTable(QStringLiteral("projekteinzel"));
    q_->SQL().SetText(QStringLiteral("SELECT * FROM projekteinzel"));
    // Added before the first opening; the length of 100 matches the cut that CalcFields makes on
    // each text.
    for (const char* n : kCalculated) q_->AddCalcField(QLatin1String(n), TFieldKind::String, 100);
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QStringLiteral("dsPEinzel"));
    ds_->SetDataSet(q_.get());
    ds_->SetAutoEdit(true);
    // Registering under the object names lets other code of the window find the query and its
    // source by name, in the same way this class finds qPGeraet in NewRecord.
    RegisterComponent(owner_, q_.get());
    RegisterComponent(owner_, ds_.get());
    BuildTab();
    WireEvents();
    WirePartPicker();
    // The query has not been opened yet, so no close event has run; the direct call puts the
    // controls into the same state as after a close.
    AfterClose();
}

// ---- the tab --------------------------------------------------------------------------------

void TEinzelList::BuildTab() {
    // Without the sheet no widget is built. grid_ then stays null, which is why AfterOpen tests
    // it.
    auto* sheet = FindAs<TTabSheet>("tabPEUebers");
    if (!sheet) return;
    auto* col = qobject_cast<QVBoxLayout*>(sheet->layout());
    if (!col) {
        col = new QVBoxLayout(sheet);
        col->setContentsMargins(2, 2, 2, 2);
    }
    auto* outer = MakeComponent<TPanel>(owner_, QStringLiteral("panPEMain"), sheet);
    auto* outerCol = new QVBoxLayout(outer);
    outerCol->setContentsMargins(0, 0, 0, 0);
    // the record bar: record buttons, status, filters and the detail toggle
    auto* top = FindAs<QWidget>("panTopPEinzelg1");
    // The same pattern is used throughout this method: take a component already registered under
    // the name, else make it, then move it to its place here. This avoids two controls with one
    // name, between which a lookup couldn't choose.
    if (!top) top = MakeComponent<TPanel>(owner_, QStringLiteral("panTopPEinzelg1"), outer);
    top->setParent(outer);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    struct B {
        const char* name;
        const char* text;
        const char* hint;
        const char* handler;
    };
    const B buttons[] = {{"spPENew", "Neu", "Neues Einzelgerät", "spNewClick"},
                         {"spPECopy", "Kopie", "Einzelgerät kopieren", nullptr},
                         {"spPESave", "Speichern", "Einzelgerät speichern", "spSaveClick"},
                         {"spPEAbort", "Abbruch", "Änderung verwerfen", nullptr},
                         {"spPEDelete", "Löschen", "Einzelgerät löschen", nullptr},
                         {"spPEPrint", "Drucken", "Drucken", "spPrintClick"}};
    for (const B& b : buttons) {
        // The buttons start disabled; AfterOpen, AfterPost and the edit events switch them
        // according to the state of the list.
        TSpeedButton* btn = MakeBarButton(owner_, b.name, b.text, b.hint, top, bar);
        btn->setEnabled(false);
        // Abort, Copy and Delete are the main window's generic buttons by their names
        const char* handler = b.handler;
        if (!handler) continue;
        QObject::connect(btn, &QAbstractButton::clicked, this,
                         [this, btn, handler] { RunLogged([&] { CallHandler(owner_, QLatin1String(handler), btn); }); });
    }
    bar->addSpacing(8);
    // the status buttons (one group, Tag = status) in their colours
    auto* group = new QButtonGroup(top);
    for (const PEinzelStatusInfo& s : PEinzelStatuses()) {
        auto* b = FindAs<TSpeedButton>(s.button);
        if (!b) b = MakeComponent<TSpeedButton>(owner_, QLatin1String(s.button), top);
        // Qt hides a widget when it gets another parent, so a reused button needs the show()
        // further down to appear again.
        b->setParent(top);
        b->setText(QString::fromUtf8(s.caption));
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setCheckable(true);
        // The tag carries the status code that StatusClick reads back and writes to the row, so
        // the handler needs no table of its own.
        SetTag(b, s.code);
        // clBtnFace stands for no colour of its own; such a button keeps the look of the current
        // style.
        if (s.color != clBtnFace) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::Button, TColorToQColor(s.color));
            b->setPalette(pal);
            b->setAutoFillBackground(true);
        }
        b->setEnabled(false);
        b->show();
        group->addButton(b);
        bar->addWidget(b);
        // The click signal comes from the user and not from setChecked, and statusSetting_ adds a
        // second guard while StatusChange presses a button. Showing the status of a row thus can't
        // write it back.
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b] {
            if (!statusSetting_) RunLogged([&] { StatusClick(b); });
        });
    }
    // This button is not connected here; its work is done by ApplyStatusFilter, which WireEvents
    // registers as spPEFilterClick. Unlike the two filters after it, it filters the open list and
    // doesn't reopen it.
    MakeBarButton(owner_, "spPEFilter", "Y", "Filter auf aktuellen Status", top, bar, true);
    bar->addSpacing(8);
    // the list's filters: project, part, the quick search
    for (const auto& [name, text, hint] :
         {std::tuple{"spPEFilterProjekt", "P", "Filter auf Projekt"}, std::tuple{"spPEFilterBauteil", "B", "Filter auf Bauteil"}}) {
        TSpeedButton* b = MakeBarButton(owner_, name, text, hint, top, bar, true);
        // Three zeros mean that no particular record is asked for: DoOpenPEinzel then leaves the
        // buttons as they are and takes the IDs from the current row.
        QObject::connect(b, &QAbstractButton::clicked, this, [this] { RunLogged([this] { DoOpenPEinzel(0, 0, 0); }); });
    }
    auto* search = FindAs<QLineEdit>("edSchnellsuchePEinzel");
    if (!search) search = MakeComponent<QLineEdit>(owner_, QStringLiteral("edSchnellsuchePEinzel"), top);
    search->setParent(top);
    search->setMaximumWidth(200);
    bar->addWidget(search);
    TSpeedButton* searchButton = MakeBarButton(owner_, "spFilterPEinzel", "Y", "Filter auf Einzelgeräte", top, bar, true);
    QObject::connect(searchButton, &QAbstractButton::clicked, this, [this] { RunLogged([this] { DoOpenPEinzel(0, 0, 0); }); });
    // Return reopens the list only while the search button is down. With the button up the typed
    // text has no effect yet, so a reopening would be wasted.
    QObject::connect(search, &QLineEdit::returnPressed, this, [this, searchButton] {
        if (searchButton->Down()) RunLogged([this] { DoOpenPEinzel(0, 0, 0); });
    });
    TSpeedButton* barFormat = MakeBarButton(owner_, "spPEBarFormat", "|||", "Barcode", top, bar);
    QObject::connect(barFormat, &QAbstractButton::clicked, this, [this, barFormat] { RunLogged([&] { BarFormatClick(barFormat); }); });
    // the barcode menu's filter item (the generating item is the barcode wiring's)
    auto* barcodes = FindAs<QMenu>("popPEBarcode");
    if (!barcodes) barcodes = MakeComponent<TPopupMenu>(owner_, QStringLiteral("popPEBarcode"), owner_);
    auto* barcFilter = MakeComponent<QAction>(owner_, QStringLiteral("mnPEBarcFilter"), barcodes);
    barcFilter->setText(QStringLiteral("Filter auf Barcode"));
    barcFilter->setCheckable(true);
    barcodes->addAction(barcFilter);
    // Qt toggles a checkable action before it sends triggered, so DoOpenPEinzel already reads the
    // new state. The setChecked(false) in there doesn't send triggered, so it can't call this
    // again.
    QObject::connect(barcFilter, &QAction::triggered, this, [this] { RunLogged([this] { DoOpenPEinzel(0, 0, 0); }); });
    // The stretch takes up the free width and pushes the detail toggle to the right edge.
    bar->addStretch(1);
    // the second detail panel's toggle (the project page's detail toggles wire it by name)
    auto* toggle = FindAs<TSpeedButton>("spPEinzelDet");
    if (!toggle) toggle = MakeComponent<TSpeedButton>(owner_, QStringLiteral("spPEinzelDet"), top);
    toggle->setParent(top);
    toggle->setText(QStringLiteral("▼"));
    toggle->setToolTip(QStringLiteral("Details"));
    toggle->setCheckable(true);
    toggle->show();
    bar->addWidget(toggle);
    outerCol->addWidget(top);

    // the detail panel: its fields in panPEDetail; the second panel panPEDet2 below it
    auto* det0 = FindAs<QWidget>("panPEDet");
    if (!det0) det0 = MakeComponent<TPanel>(owner_, QStringLiteral("panPEDet"), outer);
    det0->setParent(outer);
    auto* detRow = new QHBoxLayout(det0);
    detRow->setContentsMargins(0, 0, 0, 0);
    auto* det = MakeComponent<TPanel>(owner_, QStringLiteral("panPEDetail"), det0);
    detRow->addWidget(det, 1);
    auto* det2 = MakeComponent<TPanel>(owner_, QStringLiteral("panPEDet2"), outer);
    auto* grid = new QGridLayout(det);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    auto* grid2 = new QGridLayout(det2);
    grid2->setContentsMargins(2, 2, 2, 2);
    grid2->setHorizontalSpacing(8);
    // The helpers speed, edit and add capture this variable by reference. Changing it to det2
    // further down sends the later controls to the second panel without a second set of helpers;
    // combo is the exception and stays on det.
    QWidget* on = det;  // the panel the next controls go on
    auto speed = [&](const char* name, const char* caption, const char* hint) {
        auto* b = FindAs<TSpeedButton>(name);
        if (!b) b = MakeComponent<TSpeedButton>(owner_, QLatin1String(name), on);
        b->setParent(on);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        // Disabled until DataChange finds a row the button can work on.
        b->setEnabled(false);
        b->show();
        return b;
    };
    // Binding the edit to ds_ and a column is enough to show and change the value, so these edits
    // need no code in DataChange. The column name must exist in projekteinzel, since the query
    // selects from that table.
    auto edit = [&](const char* name, const char* field) {
        auto* e = MakeComponent<TDBEdit>(owner_, QLatin1String(name), on);
        e->SetDataSource(ds_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto combo = [&](const char* name) {
        auto* c = FindAs<QComboBox>(name);
        if (!c) c = MakeComponent<QComboBox>(owner_, QLatin1String(name), det);
        c->setParent(det);
        c->setEditable(false);
        // With this size policy the width hint follows 14 characters and not the longest item, so
        // a long project or part name can't widen the panel.
        c->setMinimumContentsLength(14);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->show();
        return c;
    };
    const auto row = WidgetRow;
    int r = 0;
    QGridLayout* into = grid;
    // a labelled row; the label under its name where it has one
    auto add = [&](int column, const char* label, QLayout* l, const char* labelName = nullptr) {
        QLabel* lb = labelName ? MakeComponent<QLabel>(owner_, QLatin1String(labelName), on) : new QLabel(on);
        lb->setText(QString::fromUtf8(label));
        into->addWidget(lb, r, column * 2);
        into->addLayout(l, r, column * 2 + 1);
    };
    QComboBox* projekt = combo("cboPEProjekt");
    add(0, "Projekt/Gerät", row({projekt, speed("spGotoProjekt3", ">", "Gehe zu Projekt")}), "lbPEProjekt");
    add(1, "Bezeichnung", row({edit("dbedPEinzelBez", "Bezeichnung")}), "lbPEBez");
    ++r;
    add(0, "Bauteil",
        row({combo("cboPEBauteil"), speed("spPEBauteil", "...", "Auswahl Bauteil"), speed("spGotoBauteil11", ">", "Gehe zu Bauteil")}),
        "lbPEBauteil");
    add(1, "Variante", row({combo("cboPECase"), speed("spGotoBauteilLG11", ">", "Gehe zu Variante")}), "lbPELagCase");
    ++r;
    add(0, "Seriennummer", row({edit("dbedPESerNr", "SNr")}), "lbPESN");
    add(1, "Gerätenummer", row({edit("dbedPEGNr", "GNr")}), "lbPEGerateNr");
    ++r;
    add(0, "Barcode", row({edit("dbedPEBarcode", "Barcode")}));
    add(1, "Artikelnummer", row({edit("dbedPEArtikelNr", "ArtikelNr")}));
    ++r;
    add(0, "Menge", row({edit("dbedPEMenge", "Menge")}));
    add(1, "Preis", row({edit("dbedPEEPreis", "EPreis"), new QLabel(QStringLiteral("Rabatt"), det), edit("dbedPERabatt", "Rabatt"),
                         new QLabel(QStringLiteral("Summe"), det), edit("dbedPEGPreis", "GPreis")}));
    ++r;
    add(0, "Adresse", row({combo("cboPEAdr"), speed("spGotoAdrPE", ">", "Gehe zu Adresse")}), "lbPEAdrKont");
    add(1, "Kontakt", row({combo("cboPEAdrK")}));
    ++r;
    add(0, "Handbuch",
        row({edit("dbedHandbuch21", "Handbuch"), speed("spHandbuch21", "...", "Handbuch wählen"),
             speed("spHandbuch21Exec", ">", "Handbuch öffnen")}),
        "lbPEHandbuch");
    add(1, "Info", row({edit("dbedPEInfo", "Info"), ConnectInfoLabelButton(owner_, speed("spPEinzelInfoEtikett", "E", "Info-Etikett drucken"))}),
        "lbPEInfo");
    // Grid columns 1 and 3 hold the controls, so they take the spare width and the labels keep
    // theirs.
    for (int c : {1, 3}) grid->setColumnStretch(c, 1);
    outerCol->addWidget(det0);

    // the second panel: version, processing, test, delivery and service, the two memos
    on = det2;
    into = grid2;
    r = 0;
    add(0, "Version fertig", row({edit("DBEdit182PE", "FVersion")}), "lbPEVersion");
    add(1, "Variante Text", row({edit("dbedPEVariante", "Variante")}));
    ++r;
    add(0, "Bearbeitet",
        row({edit("dbedPEBearbeiter", "Bearbeiter"), edit("dbedPEBearbeiterD", "BearbeiterD"), speed("spPEBearb", "...", "Auswahl Datum")}),
        "lbPEBearb");
    add(1, "Geprüft",
        row({edit("dbedPEPruefer", "Pruefer"), edit("dbedPEPrueferD", "PrueferD"), speed("spPEPruef", "...", "Auswahl Datum")}),
        "lbPEPruef");
    ++r;
    add(0, "Geliefert", row({edit("dbedPEDLief", "DLief"), speed("spPELief", "...", "Auswahl Datum")}));
    add(1, "Service", row({edit("dbedPEServiceD", "ServiceD"), speed("spPEService", "...", "Auswahl Datum")}), "lbPEService");
    ++r;
    for (const auto& [name, field, label, column] :
         {std::tuple{"DBMemoPEinzel", "Bemerkung", "Bemerkung", 0}, std::tuple{"DBMemoPEinzelService", "Service", "Service", 1}}) {
        auto* m = MakeComponent<TDBMemo>(owner_, QLatin1String(name), det2);
        m->SetDataSource(ds_.get());
        m->SetDataField(QLatin1String(field));
        m->setMaximumHeight(50);
        grid2->addWidget(new QLabel(QString::fromUtf8(label), det2), r, column * 2);
        grid2->addWidget(m, r, column * 2 + 1);
    }
    for (int c : {1, 3}) grid2->setColumnStretch(c, 1);
    det2->hide();  // shown by the detail toggle
    outerCol->addWidget(det2);
    // Put in at position 0, so the detail block stands above anything the sheet's layout already
    // holds.
    col->insertWidget(0, outer);

    auto* split = new QSplitter(Qt::Horizontal, sheet);
    grid_ = FindAs<TDBGrid>("grdPGEinzel");
    if (!grid_) grid_ = MakeComponent<TDBGrid>(owner_, QStringLiteral("grdPGEinzel"), split);
    grid_->setParent(split);
    grid_->SetDataSource(ds_.get());
    grid_->SetDrawMode(TGridDrawMode::Generic);
    grid_->SetDrawTraceName(QStringLiteral("TfrmMain.grdPGEinzelDrawColumnCell"));
    // grdPGEinzelDrawColumnCell: the status cell in the status colour on a non-empty list
    grid_->OnPageColor = [](TDBGrid& g, TField* field, int row) -> std::optional<TColor> {
        // An empty result means no special colour for the cell. The value is taken from the row
        // being painted and not from the current row, otherwise the whole column would show one
        // colour.
        TDataSet* ds = g.DataSet();
        if (!ds || !field || ds->IsEmpty() || field->FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        return PEinzelStatusColor(ds->RowValue(row, field));
    };
    split->addWidget(grid_);
    WireGridEditors();
    auto* pictures = FindAs<QWidget>("panPGEBild");
    if (!pictures) pictures = MakeComponent<TPanel>(owner_, QStringLiteral("panPGEBild"), split);
    pictures->setParent(split);
    split->addWidget(pictures);
    // The grid is item 0 of the splitter and gets most of the extra width when the window grows;
    // the picture panel keeps the default factor.
    split->setStretchFactor(0, 4);
    col->addWidget(split, 1);
}

// ---- fields and events ----------------------------------------------------------------------

void TEinzelList::SetUpFields(TDataSet& ds) {
    // Each column is looked up by name and passed over when it is not in the result, so a table
    // without one of them still opens. The changes are bracketed by BeginFieldChanges and
    // EndFieldChanges, so new settings belong between the two.
    ds.BeginFieldChanges();
    for (const char* n : kReadOnly)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetReadOnly(true);
    for (const char* n : kHidden)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
    // Hidden in the grid but required all the same; the label gives the column a readable name in
    // place of the raw one.
    if (TField* f = ds.FindField(QStringLiteral("Projekt_ID"))) {
        f->SetRequired(true);
        f->SetDisplayLabel(QStringLiteral("Projekt/Gerät"));
    }
    const std::pair<const char*, const char*> formats[] = {
        {"Menge", "0.####"}, {"EPreis", "0.00###"}, {"GPreis", "0.00###"}, {"Rabatt", "0.0##"}};
    for (const auto& [n, fmt] : formats)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetDisplayFormat(QLatin1String(fmt));
    FieldDisplay& fd = MainFieldDisplay();
    const std::pair<const char*, int> options[] = {{"OptA", 64}, {"OptB", 65}, {"OptC", 66}};
    for (const auto& [n, tag] : options)
        if (TField* f = ds.FindField(QLatin1String(n))) {
            f->SetTag(tag);
            fd.BindFieldText(f, FieldText::slLanguage);
        }
    for (const char* n : {"FDatum", "BearbeiterD", "PrueferD", "DLief", "ServiceD"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Datum);
    fd.BindFieldText(ds, QStringLiteral("Handbuch"), FieldText::Handbuch);
    for (const char* n : {"Bemerkung", "Service"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Beschreibung);
    fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
    if (TField* f = ds.FindField(QStringLiteral("Status")))
        f->OnGetText = [this](TField& field, QString& text, bool) {
            // qPEinzelStatusGetText
            std::optional<TraceScope> trace;
            // The scope is only built at log level 1, because this runs for each status text that
            // is asked for.
            if (LogLevel == 1) trace.emplace(QStringLiteral("TfrmMain.qPEinzelStatusGetText"));
            // The text comes from the tooltip of the status button and not from the table, so a
            // tooltip changed at run time, for instance by a language switch, also changes the
            // list.
            text = PEinzelStatusText(field.AsVariant(), [this](int code) {
                auto* b = FindAs<QWidget>(PEinzelStatuses()[size_t(code)].button);
                return b ? b->toolTip() : QString();
            });
        };
    // qPEinzelEPreisChange: the total follows quantity, price and discount
    for (const char* n : {"Menge", "EPreis", "Rabatt"})
        if (TField* f = ds.FindField(QLatin1String(n)))
            f->OnChange = [this](TField&) {
                TZQuery& q = *q_;
                // The total is worked out only while the row is being edited or inserted, and only
                // if the CalcTotal hook is set.
                if (!Editing(q) || !CalcTotal) return;
                TField* total = q.FindField(QStringLiteral("GPreis"));
                // GPreis is in kReadOnly, so its lock is lifted for the write and put back as it
                // was. GPreis has no change handler of its own here, so writing it doesn't start
                // this one again.
                const bool locked = total && total->ReadOnly();
                if (total) total->SetReadOnly(false);
                CalcTotal(q.FindField(QStringLiteral("EPreis")), q.FindField(QStringLiteral("Menge")),
                          q.FindField(QStringLiteral("Rabatt")), total);
                if (total) total->SetReadOnly(locked);
            };
    ds.EndFieldChanges();
}

// Filled once and then kept: a combo with items is left alone, which makes the call cheap enough
// for CalcFields and DataChange. Signals are blocked because a filled combo selects its first
// item, which would otherwise run ProjektChange.
void TEinzelList::FillProjekte() {
    auto* cbo = FindAs<QComboBox>("cboPEProjekt");
    if (!cbo || cbo->count() > 0 || !Fillcbo) return;
    const QSignalBlocker block(cbo);
    Fillcbo(QStringLiteral("projekt"), cbo, QStringLiteral("ID_ID_Version IS NULL"));
}

// Unlike the project combo, this one is refilled on each call, because it lists the records of
// this very table; it is called after opening, posting, cancelling and deleting.
void TEinzelList::FillProjektEinzel() {
    auto* cbo = FindAs<QComboBox>("cboProjektEinzel");
    if (!cbo || !Fillcbo) return;
    const QSignalBlocker block(cbo);
    Fillcbo(QStringLiteral("projekteinzel"), cbo, QString());
}

void TEinzelList::CalcFields() {
    // qPEinzelCalcFields: the names of the referenced rows; NULL for a NULL ID or an empty text
    TZQuery& q = *q_;
    // Runs for one row at a time, reading the IDs and writing the calculated fields of the same
    // row. References go through the project combo, the shared field display or the two caches, so
    // the SQL needs no joins for the names.
    FieldDisplay& fd = MainFieldDisplay();
    auto put = [&](const char* target, const QString& text) {
        // Cuts the text to the 100 characters declared in CreateComponents; an empty text becomes
        // NULL and not an empty string.
        if (TField* f = q.FindField(QLatin1String(target))) {
            if (text.isEmpty()) f->Clear();
            else f->SetAsString(text.left(100));
        }
    };
    auto id = [&](const char* source) -> TField* {
        TField* f = q.FindField(QLatin1String(source));
        return f && !f->IsNull() ? f : nullptr;
    };
    QString text;
    if (TField* f = id("Projekt_ID")) {
        FillProjekte();
        auto* cbo = FindAs<QComboBox>("cboPEProjekt");
        // The name is taken from the combo's items. A project that the combo's condition leaves
        // out is not found, gives -1 and leaves the name NULL.
        const int i = cbo ? cbo->findData(qlonglong(f->AsLargeInt())) : -1;
        put("Projekt", i >= 0 ? cbo->itemText(i) : QString());
    } else {
        put("Projekt", {});
    }
    // The shared text routine is passed as a member pointer. It is called only for an ID that
    // isn't NULL; otherwise the text stays empty and put clears the target.
    auto viaDisplay = [&](const char* source, const char* target, void (FieldDisplay::*get)(TField&, QString&, bool)) {
        text.clear();
        if (TField* f = id(source)) (fd.*get)(*f, text, true);
        put(target, text);
    };
    viaDisplay("Bauteil_ID", "Bauteil", &FieldDisplay::qBauteil_IDGetText);
    viaDisplay("BauteilVariante_ID", "BauteilVariante", &FieldDisplay::qBauteilVariante_IDGetText);
    viaDisplay("Adr_ID", "Adr", &FieldDisplay::qAdr_IDGetText);
    viaDisplay("AdrK_ID", "AdrK", &FieldDisplay::qAdr_IDGetText);
    TField* k = id("Kosten_ID");
    put("Kosten", k ? kosten_->Text(k->AsLargeInt()) : QString());
    TField* kp = id("KostenPos_ID");
    put("KostenPos", kp ? kostenPos_->Text(kp->AsLargeInt()) : QString());
}

void TEinzelList::WireEvents() {
    TZQuery& q = *q_;
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q.AfterOpen = [this](TDataSet&) { AfterOpen(); };
    q.AfterClose = [this](TDataSet&) { AfterClose(); };
    // The first change to a row or a new row makes Abort and Save available; AfterPost takes both
    // back.
    auto edited = [this](TDataSet&) {
        SetEnabled("spPEAbort", true);
        SetEnabled("spPESave", true);
    };
    q.AfterEdit = edited;
    q.AfterInsert = edited;
    q.OnNewRecord = [this](TDataSet&) { NewRecord(); };
    q.BeforePost = [](TDataSet& ds) {
        TraceScope t(QStringLiteral("TfrmMain.qPEinzelBeforePost"));
        qryBeforePost(ds);
    };
    q.AfterPost = [this](TDataSet&) { AfterPost(); };
    // Cancel and delete end in the same state as a post: nothing is pending, and the list may have
    // become empty.
    q.AfterCancel = [this](TDataSet&) { AfterPost(); };
    q.AfterDelete = [this](TDataSet&) { AfterPost(); };
    q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    q.BeforeDeleteAsk = [this](TDataSet&) { BeforeDeleteAsk(); };
    q.BeforeDelete = [this](TDataSet&) { BeforeDelete(); };
    // Closing saves a pending edit. If the post fails with an exception, the close doesn't go on
    // and the input stays in the row.
    q.BeforeClose = [](TDataSet& ds) {
        if (Editing(ds)) ds.Post();
    };
    q.AfterScroll = [this](TDataSet&) { CallHandler(owner_, QStringLiteral("pgProjektEinzelChange"), q_.get()); };
    q.OnCalcFields = [this](TDataSet&) { CalcFields(); };
    // A null field means that the row as a whole changed, and then the controls are updated. A
    // single field counts only if a control depends on it: a new Status passes, a new Menge
    // returns at once. A field that DataChange starts to use must be added to this list.
    ds_->OnDataChange = [this](TDataSource& src, TField* f) {
        static const QStringList watched{QStringLiteral("Status"),   QStringLiteral("Projekt_ID"),
                                         QStringLiteral("Bauteil_ID"), QStringLiteral("BauteilVariante_ID"),
                                         QStringLiteral("Adr_ID"),   QStringLiteral("Handbuch"),
                                         QStringLiteral("Info"),     QStringLiteral("Foto_ID")};
        if (f && !watched.contains(f->FieldName(), Qt::CaseInsensitive)) return;
        RunLogged([&] { DataChange(&src); });
    };
    // The window reaches these routines by name. The registered DoOpenPEinzel passes zeros, so
    // callers who want a certain project, part or variant must use the method itself.
    RegisterHandler(owner_, QStringLiteral("DoOpenPEinzel"), [this](QObject*) { RunLogged([this] { DoOpenPEinzel(0, 0, 0); }); });
    RegisterHandler(owner_, QStringLiteral("dsPEinzelDataChange"), [this](QObject* s) { RunLogged([this, s] { DataChange(s); }); });
    RegisterHandler(owner_, QStringLiteral("qPEinzelStatusChange"), [this](QObject*) { RunLogged([this] { StatusChange(); }); });
    RegisterHandler(owner_, QStringLiteral("ClearKostNameCache"), [this](QObject*) { ClearKostNameCache(); });
    RegisterHandler(owner_, QStringLiteral("spPGEinzelStatusClick"), [this](QObject* s) { RunLogged([&] { StatusClick(s); }); });
    RegisterHandler(owner_, QStringLiteral("spPEBarFormatClick"), [this](QObject* s) { RunLogged([&] { BarFormatClick(s); }); });
    // the list's filter buttons and the barcode item (it ticks itself) reopen the list
    RegisterHandler(owner_, QStringLiteral("spFilterPEinzelClick"), [this](QObject*) { RunLogged([this] { DoOpenPEinzel(0, 0, 0); }); });
    RegisterHandler(owner_, QStringLiteral("spPEFilterClick"), [this](QObject*) { RunLogged([this] { ApplyStatusFilter(); }); });
    // currentIndexChanged also reports changes made by code, so code that merely shows a project
    // has to block the signals, as FillProjekte and DataChange do.
    if (auto* cbo = FindAs<QComboBox>("cboPEProjekt"))
        QObject::connect(cbo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
            // an emptied combo chooses nothing
            if (index >= 0) RunLogged([this] { ProjektChange(); });
        });
}

// ---- opening --------------------------------------------------------------------------------

void TEinzelList::DoOpenPEinzel(qint64 projektId, qint64 bauteilId, qint64 variantId) {
    // Has two ways in. With an ID above 0 the call sets the filters itself: (12, 0, 0) presses the
    // project button, releases the part button and drops barcode and search. With three zeros the
    // buttons stay as the user set them and the IDs come from the current row. All row values must
    // be read before Close, after which there is no row to read.
    TraceScope t(QStringLiteral("TfrmMain.DoOpenPEinzel"));
    TZQuery& q = *q_;
    PEinzelOpenInput in;
    if (projektId > 0 || bauteilId > 0 || variantId > 0) {
        SetDown("spPEFilterProjekt", projektId > 0);
        SetDown("spPEFilterBauteil", bauteilId > 0);
        // Barcode and search filters are released so that leftovers from earlier work can't hide
        // the records asked for.
        if (auto* a = FindAs<QAction>("mnPEBarcFilter")) a->setChecked(false);
        SetDown("spFilterPEinzel", false);
        in.projekt = projektId;
        in.bauteil = bauteilId;
        in.variante = variantId;
    } else {
        in.projekt = RowInt(&q, "Projekt_ID");
        in.bauteil = RowInt(&q, "Bauteil_ID");
        in.variante = RowInt(&q, "BauteilVariante_ID");
    }
    in.barcode = RowText(&q, "Barcode");
    qint64 back = 0;
    if (q.Active()) {
        // Posting comes before reading the ID, so the position to return to is that of the saved
        // row. An exception from the post leaves the list open and the input in place.
        if (Editing(q)) q.Post();
        back = RowInt(&q, "ID");
        q.Close();
    }
    // Read after the block above, which may just have changed these buttons.
    in.projektDown = Down("spPEFilterProjekt");
    in.bauteilDown = Down("spPEFilterBauteil");
    auto* barc = FindAs<QAction>("mnPEBarcFilter");
    in.barcodeChecked = barc && barc->isChecked();
    in.searchDown = Down("spFilterPEinzel");
    if (auto* e = FindAs<QLineEdit>("edSchnellsuchePEinzel")) in.search = e->text();
    // The escape clause for LIKE differs between databases, so it follows the query's connection,
    // or the main one if the query has none.
    in.likeEscape = LikeEscapeClause(q.Connection() ? q.Connection()->TypeIndex() : DB().TypeIndex());
    const SqlText sql = PEinzelOpenSQL(in);
    q.SQL().SetText(sql.text());
    // The values travel as parameters and not as part of the SQL text, so quotes in the search
    // text can't break the statement.
    for (const auto& [n, v] : sql.params) q.ParamByName(n)->SetValue(v);
    q.SetReadOnly(MainState().ReadOnlyMode);
    // Held until the method ends, so the controls see the open and the jump back as one change.
    ControlsOff off(q);
    q.Open();
    // Returns to the row that was current before. If the new filters leave it out, Locate fails
    // and the position after opening stays.
    if (back > 0 && q.Locate(QStringLiteral("ID"), qlonglong(back))) q.RequestCentreRow();
}

// ---- events ---------------------------------------------------------------------------------

void TEinzelList::AfterOpen() {
    TraceScope t(QStringLiteral("TfrmMain.qPEinzelAfterOpen"));
    TZQuery& q = *q_;
    // The field settings come first, because DataChange and the grid below work with the fields
    // they configure.
    SetUpFields(q);
    SetEnabled("spPESave", false);
    SetEnabled("spPENew", !q.ReadOnly());
    SetEnabled("spPECopy", !q.ReadOnly());
    SetEnabled("spPEDelete", !q.ReadOnly() && !q.IsEmpty());
    SetEnabled("spPEPrint", !q.IsEmpty());
    // No record has the ID -1, and a missing reference counts as less than that neither; the two
    // values thus force DataChange to refill the variant combo for the first row.
    shownBauteil_ = -1;
    shownVariante_ = -1;
    // The null sender tells DataChange not to touch the selection of the part combo.
    DataChange(nullptr);
    SetEnabled("spPEBauteil", !q.ReadOnly());
    FillProjektEinzel();
    if (grid_) grid_->SetDataSource(grid_->DataSource());
}

void TEinzelList::AfterClose() {
    // DataChange returns at once on a closed query, so it can't switch these off; that has to
    // happen here.
    for (const char* n : kClosedOff) SetEnabled(n, false);
    if (auto* cbo = FindAs<QComboBox>("cboProjektEinzel")) {
        const QSignalBlocker block(cbo);
        cbo->clear();
    }
}

void TEinzelList::AfterPost() {
    TraceScope t(QStringLiteral("TfrmMain.qPEinzelAfterPost"));
    TZQuery& q = *q_;
    // Shared by post, cancel and delete. Delete and Print are tested again, because removing the
    // last row, or cancelling the first new one, leaves an empty list.
    SetEnabled("spPEAbort", false);
    SetEnabled("spPESave", false);
    SetEnabled("spPEDelete", !q.ReadOnly() && !q.IsEmpty());
    SetEnabled("spPEPrint", !q.IsEmpty());
    FillProjektEinzel();
}

void TEinzelList::NewRecord() {
    TraceScope t(QStringLiteral("TfrmMain.qPEinzelNewRecord"));
    TZQuery& q = *q_;
    {
        // The inner block ends the pause early, so the controls are live again before the part and
        // variant are set.
        ControlsOff off(q);
        // Status is read-only for the user, so the start value 0 goes through WriteLocked, as in
        // StatusClick.
        WriteLocked(q.FindField(QStringLiteral("Status")), 0);
        if (TField* f = q.FindField(QStringLiteral("Menge"))) f->SetAsFloat(1);
    }
    // the part and variant of the device the device page shows
    const auto* device = dynamic_cast<const TDataSet*>(Find("qPGeraet"));
    // The variant is looked at only if there is a part, because a variant without its part would
    // point to nothing the variant combo can list. If the device query doesn't exist the cast
    // gives null and both steps fall away.
    if (const qint64 part = RowInt(device, "Bauteil_ID"); part > 0) {
        q.FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(part);
        if (const qint64 variant = RowInt(device, "BauteilVariante_ID"); variant > 0)
            q.FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(variant);
    }
    // A new record has no pictures yet; the zeros clear those of the row shown before.
    if (TBildList* strip = PictureStrip ? PictureStrip(QStringLiteral("BildPGEinzel")) : nullptr)
        strip->SetFotoID(false, 0, 0, 0, 0, 0, 0);
}

void TEinzelList::BeforeDeleteAsk() {
    TraceScope t(QStringLiteral("TfrmMain.qPEinzelBeforeDelete"));
    // 1. the delete button is unavailable: refused without a word
    auto* button = FindAs<QWidget>("spPEDelete");
    // isHidden tells whether the button itself was hidden, so a button on a tab that isn't in
    // front still counts as available. isEnabled also covers a disabled parent.
    if (!button || !button->isEnabled() || button->isHidden()) Refuse();
    // 2. the question, before the delete's transaction
    qryBeforeDeleteAsk(*q_);
}

void TEinzelList::BeforeDelete() {
    TraceScope t(QStringLiteral("TfrmMain.qPEinzelBeforeDelete"));
    // Photos and history go first, while the row and its ID can still be read. The history is
    // deleted on the query's own connection, so that it shares the transaction of the row.
    qryDeleteFoto(*q_);
    // 3. the unit's history with its pictures (in the delete's transaction)
    qryDeleteSub(QStringLiteral("historie"), QStringLiteral("Projekteinzel_ID"), RowInt(q_.get(), "ID"),
                 q_->Connection());
}

// ---- record change --------------------------------------------------------------------------

void TEinzelList::DataChange(QObject* sender) {
    TZQuery& q = *q_;
    // Fields of a closed query can't be read; the disabled state then comes from AfterClose.
    if (!q.Active()) return;
    const bool rw = !q.ReadOnly() && !MainState().ReadOnlyMode;
    // While the first record is typed into an empty list, IsEmpty can still be true; the insert
    // state makes it count as a row, so status and manual can be chosen before the first post.
    const bool hasRow = !q.IsEmpty() || q.State() == TDataSetState::Insert;
    // 1.
    const bool dates = !q.ReadOnly() && !q.IsEmpty();
    for (const char* n : {"spPELief", "spPEBearb", "spPEPruef", "spPEService"}) SetEnabled(n, dates);
    // 2. and 3.
    SetEnabled("spGotoAdrPE", RowInt(&q, "Adr_ID") > 0);
    auto* info = FindAs<QLineEdit>("dbedPEInfo");
    SetEnabled("spPEinzelInfoEtikett", !RowText(&q, "Info").isEmpty() || (info && !info->placeholderText().isEmpty()));
    // 4.
    SetEnabled("cboPEAdrK", rw && RowInt(&q, "Adr_ID") >= 1);
    SetEnabled("cboPEAdr", rw);
    SetEnabled("cboPECase", rw && RowInt(&q, "Bauteil_ID") >= 1);
    SetEnabled("cboPEProjekt", rw);
    SetEnabled("cboPEBauteil", rw);
    // 5.
    SetEnabled("spGotoProjekt3", RowInt(&q, "Projekt_ID") > 0);
    // 6.
    StatusChange();
    // StatusChange above decides which button is pressed, this line whether it can be used; in a
    // read-only list the status stays visible but can't be clicked.
    for (const PEinzelStatusInfo& s : PEinzelStatuses()) SetEnabled(s.button, rw && hasRow);
    // 7.
    SetEnabled("spGotoBauteil11", RowInt(&q, "Bauteil_ID") > 0);
    SetEnabled("spGotoBauteilLG11", RowInt(&q, "BauteilVariante_ID") > 0);
    // 8.
    SetEnabled("spHandbuch21", rw && hasRow);
    SetEnabled("spPEBarFormat", rw && hasRow);
    SetEnabled("spHandbuch21Exec", !RowText(&q, "Handbuch").isEmpty());
    // 9. the variant combo is refilled only for another part or variant
    const qint64 part = RowInt(&q, "Bauteil_ID"), variant = RowInt(&q, "BauteilVariante_ID");
    // FillCaseItems works on the connection, so it is skipped when nothing changed: moving between
    // two units with part 5 and variant 2 keeps the items, while a change to variant 3 refills
    // them.
    if (part != shownBauteil_ || variant != shownVariante_) {
        shownBauteil_ = part;
        shownVariante_ = variant;
        if (auto* cbo = FindAs<QComboBox>("cboPECase")) {
            const TCaseItems items = FillCaseItems(q.Connection() ? *q.Connection() : DB(), part);
            // Clearing and refilling move the current index several times; blocked signals keep
            // this from looking like a choice by the user.
            const QSignalBlocker block(cbo);
            cbo->clear();
            for (int i = 0; i < items.texts.size(); ++i) cbo->addItem(items.texts[i], qlonglong(items.objects[i]));
            // findData gives -1 for a variant that isn't among the items, and index -1 shows the
            // combo without a selection.
            cbo->setCurrentIndex(cbo->findData(qlonglong(variant)));
        }
        if (sender)
            if (auto* cbo = FindAs<QComboBox>("cboPEBauteil")) {
                const QSignalBlocker block(cbo);
                cbo->setCurrentIndex(cbo->findData(qlonglong(part)));
            }
    }
    // 10.
    if (auto* cbo = FindAs<QComboBox>("cboPEProjekt")) {
        FillProjekte();
        const qint64 shown = cbo->currentIndex() >= 0 ? cbo->currentData().toLongLong() : 0;
        const qint64 projekt = RowInt(&q, "Projekt_ID");
        // The combo is set only if it shows another project, and without signals, since showing a
        // row must not run ProjektChange. A project missing from the items leaves the combo empty.
        if (shown != projekt) {
            const QSignalBlocker block(cbo);
            cbo->setCurrentIndex(cbo->findData(qlonglong(projekt)));
        }
    }
    // 11.
    if (HasHandler(owner_, QStringLiteral("cboPEinzelAdrSelect")))
        CallHandler(owner_, QStringLiteral("cboPEinzelAdrSelect"), nullptr);
    // 12. the strip: the unit's own pictures, then the project's, the variant's and the part's
    if (TBildList* strip = PictureStrip ? PictureStrip(QStringLiteral("BildPGEinzel")) : nullptr) {
        // The references are looked up only for IDs above 0; a missing one passes 0 in its place,
        // so the positions of the arguments keep their meaning.
        TZConnection& c = q.Connection() ? *q.Connection() : DB();
        const qint64 projekt = RowInt(&q, "Projekt_ID");
        const qint64 projektFoto = projekt > 0 ? TBildList::GetProjektFotoID(c, projekt) : 0;
        const qint64 variantFoto = variant > 0 ? TBildList::GetBVarianteFotoID(c, variant) : 0;
        qint64 partFoto = part > 0 ? TBildList::GetBauteilFotoID(c, part) : 0;
        // A part without a picture of its own falls back to the picture of its part type.
        if (part > 0 && partFoto <= 0) partFoto = TBildList::GetBauteilTypFotoID(c, part);
        strip->SetFotoID(false, RowInt(&q, "Foto_ID"), 0, 0, projektFoto, variantFoto, partFoto);
    }
}

void TEinzelList::ApplyStatusFilter() {
    TraceScope t(QStringLiteral("TfrmMain.spPEFilterClick"));
    TZQuery& q = *q_;
    // Collects the ticked states and joins them with OR: the tags 2 and 4 give Status = 2 OR
    // Status = 4. The tags of the menu items must therefore be status codes.
    QList<int> checked;
    if (auto* menu = FindAs<QMenu>("popPEFilter"))
        for (const QAction* a : menu->actions())
            if (a->isCheckable() && a->isChecked()) checked << Tag(a);
    TFilter f;
    for (const int tag : checked) {
        TFilter one = TFilterExpr::Compare(QStringLiteral("Status"), TFilterExpr::Op::Eq, tag);
        // The first condition has nothing to be joined to, so it becomes the filter itself.
        f = f ? TFilterExpr::Or(f, one) : one;
    }
    // Posted before the filter changes, because the edited row may not match the new filter and
    // would drop out of the list with its input pending.
    if (Editing(q)) q.Post();
    ControlsOff off(q);
    q.SetFilter(f);
    // With no state ticked f is empty and the list stays unfiltered even if the button is down.
    // With the button up the filter is stored but not applied.
    q.SetFiltered(Down("spPEFilter") && f);
}

void TEinzelList::BarFormatClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spPEBarFormatClick"));
    auto* menu = FindAs<QMenu>("popPEBarcode");
    auto* button = qobject_cast<QWidget*>(sender);
    // Without the menu or a widget as sender there is no place to open it, so nothing happens.
    if (!menu || !button) return;
    TZQuery& q = *q_;
    const bool rw = !MainState().ReadOnlyMode && !q.ReadOnly();
    // A barcode can be generated only for an open, writable list and a row without one, so an
    // existing code isn't overwritten from this menu.
    if (auto* gen = FindAs<QAction>("mnPEBarcGen")) gen->setEnabled(rw && q.Active() && RowText(&q, "Barcode").isEmpty());
    SetEnabled("mnPEBarcFilter", true);
    // Hands the query to the menu as a property, so that code behind its items can find out which
    // dataset the menu was opened for.
    menu->setProperty("TagDataSet", QVariant::fromValue<QObject*>(&q));
    // Opens at the lower left corner of the button. popup returns at once and doesn't wait for a
    // choice, so no result can be read after this line.
    menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Presses the button that belongs to the status of the current row. It is called for each row
// shown and also by StatusClick to undo a press that isn't allowed.
void TEinzelList::StatusChange() {
    const TField* f = RowField(q_.get(), "Status");
    if (!f || f->IsNull()) return;
    const qint64 code = f->AsLargeInt();
    // The code is used as an index into the status table in the next step, so values outside 0 to
    // 6 must stop here.
    if (code < 0 || code > 6) return;
    if (auto* b = FindAs<TSpeedButton>(PEinzelStatuses()[size_t(code)].button)) {
        // pressed without its click: no status change follows
        statusSetting_ = true;
        const QSignalBlocker block(b);
        b->setChecked(true);
        statusSetting_ = false;
    }
}

void TEinzelList::StatusClick(QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.spPGEinzelStatusClick"));
    TZQuery& q = *q_;
    // The click has already pressed the button by now, so a refusal must put the display back;
    // StatusChange presses the one that matches the row. A new record in an empty list is allowed.
    if (!q.Active() || q.ReadOnly() || MainState().ReadOnlyMode || (q.IsEmpty() && q.State() != TDataSetState::Insert)) {
        StatusChange();
        return;
    }
    const int code = Tag(sender);
    // The same status again doesn't open an edit. The test for NULL is needed because a row
    // without a status would otherwise look the same as code 0, and a click on that button would
    // be lost.
    if (RowInt(&q, "Status") == code && !RowField(&q, "Status")->IsNull()) return;
    if (!Editing(q)) q.Edit();
    // Written but not posted: the user still decides with Save or Abort.
    WriteLocked(q.FindField(QStringLiteral("Status")), code);
}

void TEinzelList::ProjektChange() {
    TZQuery& q = *q_;
    auto* cbo = FindAs<QComboBox>("cboPEProjekt");
    if (!cbo || !q.Active() || q.ReadOnly() || MainState().ReadOnlyMode) return;
    const qint64 id = cbo->currentIndex() >= 0 ? cbo->currentData().toLongLong() : 0;
    // The same project changes nothing, so the cost estimate, its line and the unit price are
    // kept.
    if (id == RowInt(&q, "Projekt_ID")) return;
    if (q.IsEmpty() && q.State() != TDataSetState::Insert) return;
    if (!Editing(q)) q.Edit();
    // another project: the unit's cost estimate and line belonged to the old one
    for (const char* n : {"Projekt_ID", "Kosten_ID", "KostenPos_ID"})
        if (TField* f = q.FindField(QLatin1String(n))) f->Clear();
    // The three fields were just cleared, so with no project chosen Projekt_ID stays NULL and the
    // method ends before the price.
    if (id != 0) q.FieldByName(QStringLiteral("Projekt_ID"))->SetAsLargeInt(id);
    if (id <= 0) return;
    // the unit price: the project's current positions of its variants
    TZConnection& conn = q.Connection() ? *q.Connection() : DB();
    QString variants;
    {
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
        // Variante holds several entries in one text, separated by a bar, and is split below: 3|7
        // gives 3 and 7. The inner block frees this query before the next one is made.
        r->SQL().SetText(QStringLiteral("SELECT Variante FROM projekt WHERE ID=") + QString::number(id));
        r->Open();
        if (!r->IsEmpty()) variants = r->Fields(0)->AsString();
    }
    TPositionIndex index;
    index.DoFill(conn, int(id));
    const SqlText sql = PEinzelPriceSQL(id, index.GetSQL(0, QString()), variants.split(QLatin1Char('|')));
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(&conn));
    r->SQL().SetText(sql.text());
    for (const auto& [n, v] : sql.params) r->ParamByName(n)->SetValue(v);
    r->Open();
    // No row and a NULL sum both count as 0, and then the unit price already in the record stays
    // as it is.
    const double total = r->IsEmpty() || r->Fields(0)->IsNull() ? 0 : r->Fields(0)->AsFloat();
    // Writing EPreis runs the change handler from SetUpFields, which brings GPreis up to date with
    // the new price. Like the project itself, the price is not yet posted.
    if (total > 0) q.FieldByName(QStringLiteral("EPreis"))->SetAsFloat(total);
}

}  // namespace vorak
