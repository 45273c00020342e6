/*
 * Builds and runs the list of documents linked to one project or one device; the kind passed to
 * the constructor selects the component names. CreateComponents makes the query and its data
 * source first, then the tab bound to them, then the events. DoOpen sets the SQL for the record
 * shown and reopens the query, and AfterOpen prepares fields, buttons and combos. After that, row
 * changes and changes of watched fields run through DataChange, which calls Enable to set the
 * locks before it decides on buttons and pictures. Posting and deleting each have an asking step
 * that can refuse by throwing.
 */
#include "projects/data/forms/dokulist_form.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/updatestatements.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "orders/angebote.h"
#include "parts/forms/listfillers_form.h"
#include "projects/data/doku.h"
#include "projects/data/forms/doku_form.h"
#include "projects/data/forms/listhelpers.h"
#include "projects/data/dokulist.h"
#include "projects/data/posrecords.h"
#include "projects/data/projektrecords.h"
#include "projects/data/versions.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/mainpage.h"

namespace vorak {

// The entries are positional, so both tables must keep the order of the struct's members; one
// entry too many or too few shifts the names behind it. The tables are static, which keeps the
// returned reference valid. A kind other than Project gets the device table.
const DokuListKindInfo& dokuListKindInfo(RecordKind kind) {
    static const DokuListKindInfo project{
        "qPDoku",          "uPDoku",          "dsPDoku",        "grdPPDoku",        "tabPPDoku",
        "panPPDokuTopMain", "panTopPPDoku",   "panMainPPDoku",  "spPPDNew",         "spPPDCopy",
        "spPPDSave",       "spPPDAbort",      "spPPDDelete",    "spPPDPrint",       "spPPDVersion",
        "spPPDokuFilter",  "popPPDokuStatus", "spPPDoku",       "cboPPDoku",        "spGotoDoku1",
        "chkPPDokuQuelle", "cboPPDokuBauteil", "spPPDBauteil",  "spGotoBauteil6",   "cboPPDokuCase",
        "spGotoBauteilLG6", "cboPPDokuThema", "spHandbuch17",   "spHandbuchPDF18",  "dbedHandbuch17",
        "dbedHandbuch18PDF", "spPPDokuDatum", "spPPDokuInfoEtikett", "dbedPPDoku",  "DBMemoPPDoku",
        "BildPDoku",       "panPPDBild",      "qPDoku",         "dsPDoku",          "DoOpenPDoku"};
    static const DokuListKindInfo device{
        "qPGDoku",         "uPGDoku",         "dsPGDoku",       "grdPGDoku",        "tabPGDoku",
        "panPPDokuTopMain1", "panTopPGDoku",  "panMainPGDoku",  "spPGDNew",         "spPGDCopy",
        "spPGDSave",       "spPGDAbort",      "spPGDDelete",    "spPGDPrint",       "spPGDVersion",
        "spPGDokuFilter",  "popPGDokuStatus", "spPGDoku",       "cboPGDoku",        "spGotoDoku2",
        "chkPGDokuQuelle", "cboPGDokuBauteil", "spPGDBauteil",  "spGotoBauteil8",   "cboPGDokuCase",
        "spGotoBauteilLG8", "cboPGDokuThema", "spHandbuch20",   "spHandbuchPDF21",  "dbedHandbuch20",
        "dbedHandbuch21PDF", "spPGDokuDatum", "spPGDokuInfoEtikett", "dbedPGDoku",  "DBMemoPGDoku",
        "BildPGDoku",      "panPGDBild",      "qPGDoku",        "dsPGDoku",         "DoOpenPGDoku"};
    return kind == RecordKind::Project ? project : device;
}

namespace {

QVariant Value(const TDataSet& ds, const char* name) { return DokuValue(ds, name); }
qint64 IntValue(const TDataSet& ds, const char* name) { return DokuIntValue(ds, name); }

// Ends a post or delete from inside its asking event: the exception leaves the event and the
// operation does not go on. The trace is cleared first because the throw skips the normal way out.
[[noreturn]] void Refuse() {
    TraceClear();
    throw SilentAbort();
}

QString Named(const char* prefix, const char* rest) { return QLatin1String(prefix) + QLatin1String(rest); }

// Shades an edit field in the button colour, or gives it back its normal one. The colours come
// from the parent's palette, because the widget's own Base colour may be the one set by an earlier
// call. A null widget is ignored.
void SetFace(QWidget* w, bool face) {
    if (!w) return;
    QPalette pal = w->palette();
    const QPalette base = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    pal.setColor(QPalette::Base, face ? base.color(QPalette::Button) : base.color(QPalette::Base));
    w->setPalette(pal);
}

// The own fields of a list that only code writes, and those the grid leaves out.
const char* const kReadOnly[] = {"ID",         "ID_ID_Version",  "Foto_ID",      "Projekt_ID",   "Status",
                                 "Version",    "AendDatum",      "IDGUID",       "IDGUIDT",      "DokuBez",
                                 "DokuKurzBez", "DokuStatus",    "DokuDatum",    "DokuVersion",  "DokuHandbuch",
                                 "DokuHandbuchPDF", "DokuBemerkung", "DokuInfo",   "DokuThema",    "DokuArchiv",
                                 "DokuNr"};
// Hidden is not the same as locked: Doku_ID, Bauteil_ID and BauteilVariante_ID appear here but not
// in kReadOnly, so the user's choice of document, part and variant can still be written to them.
const char* const kHidden[] = {"ID",         "ID_ID_Version", "Foto_ID",   "Projekt_ID", "ProjektVersion_ID",
                               "Doku_ID",    "Bauteil_ID",    "BauteilVariante_ID", "IDGUID", "IDGUIDT",
                               "Geloescht",  "DokuThema",     "DokuInfo",  "DokuArchiv", "DokuNr"};

}  // namespace

TProjektDokuList::TProjektDokuList(QWidget* owner, RecordKind kind) : QObject(owner), owner_(owner), kind_(kind) {}

// These handlers capture this object. They are removed before the members are destroyed, so a
// query that closes on its way out neither calls back into a half-destroyed list nor posts a
// pending edit through BeforeClose.
TProjektDokuList::~TProjektDokuList() {
    if (ds_) ds_->OnDataChange = nullptr;
    if (q_) {
        q_->AfterClose = nullptr;
        q_->BeforeClose = nullptr;
    }
}

QObject* TProjektDokuList::Find(const char* name) const {
    return name ? FindComponent(owner_, QLatin1String(name)) : nullptr;
}
QObject* TProjektDokuList::Find(const QString& name) const { return FindComponent(owner_, name); }

// Maps a field of the list to the name of its edit control. Five fields have irregular names; the
// rest are prefix plus field name. In the project list Bezeichnung gives dbedPPDokuBez, Thema
// gives cboPPDokuThema and Datum gives dbedPPDokuDatum.
QString TProjektDokuList::EditName(const char* own) const {
    const DokuListKindInfo& k = K();
    const QString n = QLatin1String(own);
    if (n == QLatin1String("Bezeichnung")) return Named(k.editPrefix, "Bez");
    if (n == QLatin1String("Thema")) return QLatin1String(k.topicCombo);
    if (n == QLatin1String("Handbuch")) return QLatin1String(k.manualEdit);
    if (n == QLatin1String("HandbuchPDF")) return QLatin1String(k.pdfEdit);
    if (n == QLatin1String("Bemerkung")) return QLatin1String(k.memo);
    return QLatin1String(k.editPrefix) + n;
}

// The ID of the project or device now shown, read from the main query of this kind. New rows store
// it in Projekt_ID, for devices as well.
qint64 TProjektDokuList::BaseId() const {
    return ProjektBaseId(dynamic_cast<TDataSet*>(Find(kindInfo(kind_).query)));
}

// Null as long as no PictureStrip callback is set, so callers test the result before using it.
TBildList* TProjektDokuList::Strip() const {
    return PictureStrip ? PictureStrip(QLatin1String(K().picture)) : nullptr;
}

void TProjektDokuList::SetEnabled(const char* name, bool on) { EnableNamed(owner_, QLatin1String(name), on); }

bool TProjektDokuList::Down(const char* name) const { return NamedButtonDown(owner_, QLatin1String(name)); }

// The order matters: the controls made in BuildTab bind to ds_, and CreateGridEditors needs the
// grid that BuildTab finds or makes.
void TProjektDokuList::CreateComponents() {
    const DokuListKindInfo& k = K();
    q_ = std::make_unique<TZQuery>();
    q_->SetName(QLatin1String(k.query));
    q_->SetConnection(&DB());
    q_->SetUpdateTable(QStringLiteral("projektdoku"));
    // Only a starting text; DoOpen replaces it before opening, with the record, version view and
    // filter then in force.
    q_->SQL().SetText(PDokuOpenSQL({}).join(QLatin1Char('\n')));
    q_->RefreshSQL().SetText(PDokuRefreshSQL().join(QLatin1Char('\n')));
    u_ = std::make_unique<TZUpdateSQL>();
    u_->setObjectName(QLatin1String(k.updateObject));
    u_->Statements = {PDokuInsertSQL(), PDokuModifySQL(), PDokuRefreshSQL().join(QLatin1Char('\n'))};
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QLatin1String(k.dataSource));
    ds_->SetDataSet(q_.get());
    ds_->SetAutoEdit(true);
    // Registration makes the three objects findable by name, which is how the rest of the window
    // reaches them, for example the double click from the register.
    for (QObject* o : std::initializer_list<QObject*>{q_.get(), u_.get(), ds_.get()}) RegisterComponent(owner_, o);
    // Neither column comes from the SQL; CalcFields fills both through WritePartNames.
    q_->AddCalcField(QStringLiteral("Bauteil"), TFieldKind::String, 100);
    q_->AddCalcField(QStringLiteral("BauteilVariante"), TFieldKind::String, 200)->SetDisplayLabel(QStringLiteral("Variante"));
    q_->OnCalcFields = [this](TDataSet&) { CalcFields(); };
    BuildTab();
    WireEvents();
    CreateGridEditors();
    // The query has not been opened yet, so the buttons are put into the state of a closed list.
    AfterClose();
}

// ---- the tab --------------------------------------------------------------------------------

void TProjektDokuList::BuildTab() {
    const DokuListKindInfo& k = K();
    auto* sheet = FindAs<TTabSheet>(k.sheet);
    // Without the sheet nothing is built and grid_ stays null; the code that uses the grid later
    // tests for that.
    if (!sheet) return;
    sheet->setCaption(QStringLiteral("Dokumentation"));
    auto* col = qobject_cast<QVBoxLayout*>(sheet->layout());
    // A vertical layout already on the sheet is kept and extended; a new one is made only if there
    // is none.
    if (!col) {
        col = new QVBoxLayout(sheet);
        col->setContentsMargins(2, 2, 2, 2);
    }
    auto* top = MakeComponent<TPanel>(owner_, QLatin1String(k.topBar), sheet);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    struct B {
        const char* name;
        const char* text;
        const char* hint;
        const char* handler;
        bool toggle;
    };
    // A null handler means that no click is connected here. Versionen is a toggle whose pressed
    // state is read later, by DoOpen for the SQL and by DataChange for the buttons.
    const B buttons[] = {{k.btnNew, "Neu", "Neues Dokument", "spNewClick", false},
                         {k.btnCopy, "Kopie", "Dokument kopieren", nullptr, false},
                         {k.btnSave, "Speichern", "Dokument speichern", "spSaveClick", false},
                         {k.btnAbort, "Abbruch", "Änderung verwerfen", nullptr, false},
                         {k.btnDelete, "Löschen", "Dokument löschen", nullptr, false},
                         {k.btnPrint, "Drucken", "Drucken", "spPrintClick", false},
                         {k.btnVersion, "Versionen", "Version Historie", nullptr, true}};
    for (const B& b : buttons) {
        TSpeedButton* btn = MakeBarButton(owner_, b.name, b.text, b.hint, top, bar, b.toggle);
        // The list is still closed at this point; AfterOpen releases the buttons.
        btn->setEnabled(false);
        // Abort, Copy and Delete are the main window's generic buttons by their names
        const char* handler = b.handler;
        if (!handler) continue;
        QObject::connect(btn, &QAbstractButton::clicked, this,
                         [this, btn, handler] { RunLogged([&] { CallHandler(owner_, QLatin1String(handler), btn); }); });
    }
    bar->addStretch(1);
    // Position 0 puts the bar above whatever the sheet's layout already holds.
    col->insertWidget(0, top);

    auto* panel = MakeComponent<TPanel>(owner_, QLatin1String(k.panel), sheet);
    auto* panelCol = new QVBoxLayout(panel);
    panelCol->setContentsMargins(0, 0, 0, 0);
    auto* detail = MakeComponent<TPanel>(owner_, QLatin1String(k.detail), panel);
    BuildDetail(detail);
    panelCol->addWidget(detail);
    col->addWidget(panel);

    // A grid that already exists under this name is taken over and moved to the sheet. Making a
    // second one would leave two components with the same name.
    grid_ = qobject_cast<TDBGrid*>(Find(k.grid));
    if (!grid_) grid_ = MakeComponent<TDBGrid>(owner_, QLatin1String(k.grid), sheet);
    grid_->setParent(sheet);
    grid_->SetDataSource(ds_.get());
    grid_->SetDrawMode(TGridDrawMode::Generic);
    // grdPPDokuDrawColumnCell (both lists): status colours, frozen rows and the source box shaded
    grid_->OnCellColors = [this](TDBGrid& g, TField* field, int row, const CellState& state) -> std::optional<CellColors> {
        TDataSet* ds = g.DataSet();
        if (!ds || !field) return std::nullopt;
        // This runs for each painted cell, so the trace entries are written only at log level 1.
        // Enter and leave use the same stored flag and stay paired even if the level changes in
        // between.
        const bool trace = LogLevel == 1;
        if (trace) TraceEnter(QStringLiteral("TfrmMain.grdPPDokuDrawColumnCell"));
        // Reads the row being painted, which is usually not the dataset's current row, so the
        // fields' own values cannot be used here. A missing field gives an empty variant.
        auto at = [ds, row](const char* n) {
            const TField* f = ds->FindField(QLatin1String(n));
            return f ? ds->RowValue(row, f) : QVariant();
        };
        PDokuCellInput in;
        in.fieldName = field->FieldName();
        in.status = at("Status");
        in.dokuStatus = at("DokuStatus");
        in.version = at("Version");
        in.dokuId = at("Doku_ID");
        // Enable fills editFields_ after an open; until then no column counts as an edit field for
        // the colouring.
        in.inEditFields = editFields_.contains(field);
        in.datasetEmpty = ds->IsEmpty();
        in.fieldReadOnly = field->ReadOnly();
        in.fieldIsBlob = field->DataType() == TFieldKind::Memo || field->DataType() == TFieldKind::Blob;
        const CellColors c = PDokuCellColors(in, state);
        if (trace) TraceLeave();
        return c;
    };
    // The grid has the only stretch factor in this layout, so it takes the spare height.
    col->addWidget(grid_, 2);
}

void TProjektDokuList::BuildDetail(QWidget* panel) {
    const DokuListKindInfo& k = K();
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    // Buttons start disabled and are released by Enable, AfterOpen or DataChange once a row allows
    // it. The two filter buttons are the exception and are enabled right after creation.
    auto speed = [&](const QString& name, const char* caption, const char* hint) {
        auto* b = MakeComponent<TSpeedButton>(owner_, name, panel);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setEnabled(false);
        return b;
    };
    // the status buttons (one group, Tag = status) and the status filter
    auto* statusRow = new QHBoxLayout;
    // These buttons are named prefix plus status suffix. StatusText and DataChange build the same
    // names again to find a button, so the naming must stay the same in these places.
    MakeDokuStatusButtons(owner_, k.statusPrefix, panel, statusRow);
    TSpeedButton* filter = speed(QLatin1String(k.filterButton), "Y", "Filter auf aktuellen Status");
    filter->setCheckable(true);
    filter->setEnabled(true);
    statusRow->addWidget(filter);
    auto* source = MakeComponent<TDBCheckBox>(owner_, QLatin1String(k.sourceBox), panel);
    source->setText(QStringLiteral("Quelle Doku"));
    source->SetDataSource(ds_.get());
    source->SetDataField(QStringLiteral("QuelleDoku"));
    statusRow->addWidget(source);
    statusRow->addStretch(1);
    grid->addLayout(statusRow, 0, 0, 1, 4);

    auto edit = [&](const QString& name, const char* field) {
        auto* e = MakeComponent<TDBEdit>(owner_, name, panel);
        e->SetDataSource(ds_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    // A plain combo without a data source, used for document, part and variant. It does not follow
    // the row by itself, so Enable, AfterPost and AfterCancel have to select its item in code.
    auto combo = [&](const char* name) {
        auto* c = MakeComponent<QComboBox>(owner_, QLatin1String(name), panel);
        c->setMinimumContentsLength(16);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        return c;
    };
    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets) l->addWidget(w);
        return l;
    };
    // Row 0 holds the status buttons. The add helper sees r by reference, so each ++r moves later
    // calls down one row.
    int r = 1;
    // Each logical column takes two grid columns, a label and its controls: column 0 uses 0 and 1,
    // column 1 uses 2 and 3.
    auto add = [&](int column, const char* label, QLayout* l) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), panel), r, column * 2);
        grid->addLayout(l, r, column * 2 + 1);
    };
    // The chooser button bears the bare status prefix as its name, while the status buttons add a
    // suffix. Enabling the prefix name in Enable therefore affects the chooser alone.
    add(0, "Dokument",
        row({combo(k.docCombo), speed(QLatin1String(k.statusPrefix), "...", "Auswahl Dokumentation"),
             speed(QLatin1String(k.gotoDoku), ">", "Gehe zu Dokument")}));
    add(1, "Bezeichnung", row({edit(EditName("Bezeichnung"), "Bezeichnung")}));
    ++r;
    add(0, "Bauteil",
        row({combo(k.partCombo), speed(QLatin1String(k.partButton), "...", "Auswahl Bauteil"),
             speed(QLatin1String(k.gotoPart), ">", "Gehe zu Bauteil")}));
    add(1, "Variante", row({combo(k.caseCombo), speed(QLatin1String(k.gotoVariant), ">", "Gehe zu Gehäuse/Variante")}));
    ++r;
    auto* topic = MakeComponent<TDBComboBox>(owner_, QLatin1String(k.topicCombo), panel);
    topic->SetDataSource(ds_.get());
    topic->SetDataField(QStringLiteral("Thema"));
    auto* topicFilter =
        speed(kind_ == RecordKind::Project ? QStringLiteral("spFilterPDokuThema") : QStringLiteral("spFilterPGDokuThema"), "Y",
              "Filter auf Thema");
    topicFilter->setCheckable(true);
    topicFilter->setEnabled(true);
    add(0, "Thema", row({topic, topicFilter}));
    add(1, "Kurzbez.", row({edit(EditName("KurzBez"), "KurzBez")}));
    ++r;
    auto* version = edit(EditName("Version"), "Version");
    // The version is display only; Enable keeps it read-only and shaded whatever the lock says.
    version->setReadOnly(true);
    add(0, "Datum",
        row({edit(EditName("Datum"), "Datum"), speed(QLatin1String(k.dateButton), "...", "Auswahl Datum")}));
    add(1, "Version", row({version}));
    ++r;
    // The button that opens the file is named after the chooser plus Exec, such as
    // spHandbuch17Exec. DataChange relies on this when it enables the button.
    add(0, "Handbuch",
        row({edit(QLatin1String(k.manualEdit), "Handbuch"), speed(QLatin1String(k.manual), "...", "Handbuch wählen"),
             speed(Named(k.manual, "Exec"), ">", "Handbuch öffnen")}));
    add(1, "PDF",
        row({edit(QLatin1String(k.pdfEdit), "HandbuchPDF"), speed(QLatin1String(k.pdf), "...", "PDF wählen"),
             speed(Named(k.pdf, "Exec"), ">", "PDF öffnen")}));
    ++r;
    add(0, "Info",
        row({edit(EditName("Info"), "Info"), ConnectInfoLabelButton(owner_, speed(QLatin1String(k.infoLabel), "E", "Info-Etikett drucken"))}));
    ++r;
    auto* memo = MakeComponent<TDBMemo>(owner_, QLatin1String(k.memo), panel);
    memo->SetDataSource(ds_.get());
    memo->SetDataField(QStringLiteral("Bemerkung"));
    memo->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Bemerkung"), panel), r, 0);
    grid->addWidget(memo, r, 1, 1, 2);
    // The captions repeat the texts passed to add above, so a caption that is changed there has to
    // be changed in these lists as well.
    if (kind_ == RecordKind::Project)
        NameCaptionLabels(owner_, panel, {{"Dokument", "lbPPDoku"}, {"Bezeichnung", "lbPPDokuBez"}, {"Bauteil", "lbPPDokuBauteil"},
                                          {"Variante", "lbPPDokuLagCase"}, {"Thema", "lbPPDokuThema"}, {"Kurzbez.", "lbPPDokuKurzBez"},
                                          {"Datum", "lbPPDokuDatum"}, {"Handbuch", "lbPPDokuHandbuch"}, {"PDF", "lbPPDokuHandbuchPDF"},
                                          {"Info", "lbPPDokuInfo"}});
    else
        NameCaptionLabels(owner_, panel, {{"Dokument", "lbPGDoku"}, {"Bezeichnung", "lbPGDokuBez"}, {"Bauteil", "lbPGDokuBauteil"},
                                          {"Variante", "lbPGDokuLagCase"}, {"Thema", "lbPGDokuThema"}, {"Kurzbez.", "lbPGDokuKurzBez"},
                                          {"Datum", "lbPGDokuDatum"}, {"Handbuch", "lbPGDokuHandbuch"}, {"PDF", "lbPGDokuHandbuchPDF"},
                                          {"Info", "lbPGDokuInfo"}});
    // As with the grid, an existing picture panel is reused and moved here. It sits beside the
    // memo, which spans columns 1 and 2 and leaves column 3 free.
    auto* pictures = qobject_cast<QWidget*>(Find(k.pictureHost));
    if (!pictures) pictures = MakeComponent<TPanel>(owner_, QLatin1String(k.pictureHost), panel);
    pictures->setParent(panel);
    pictures->setMinimumHeight(60);
    grid->addWidget(pictures, r, 3);
    for (int c : {1, 3}) grid->setColumnStretch(c, 1);
}

// ---- fields and events ----------------------------------------------------------------------

void TProjektDokuList::SetUpFields(TDataSet& ds) {
    // Runs after each open. Fields are looked up by name and missing ones skipped, so a changed
    // column list in the SQL raises no error here.
    ds.BeginFieldChanges();
    for (const char* n : kReadOnly)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetReadOnly(true);
    for (const char* n : kHidden)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
    for (const char* n : {"QuelleDoku", "AutoNr"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetAlignment(TFieldAlignment::Center);
    if (TField* f = ds.FindField(QStringLiteral("Bezeichnung"))) f->SetRequired(true);
    const std::pair<const char*, const char*> labels[] = {{"Doku_ID", "Dokumentation"}, {"BauteilVariante_ID", "Variante ID"}};
    for (const auto& [n, l] : labels)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetDisplayLabel(QLatin1String(l));
    FieldDisplay& fd = MainFieldDisplay();
    // The tags are the numbers that the project grid's editor also uses as its fallback, 124 plus
    // the column index, so display and editing refer to the same lists.
    const std::pair<const char*, int> tags[] = {{"OptA", 124}, {"OptB", 125}, {"OptC", 126}};
    for (const auto& [n, tag] : tags)
        if (TField* f = ds.FindField(QLatin1String(n))) {
            f->SetTag(tag);
            fd.BindFieldText(f, FieldText::slLanguage);
        }
    for (const char* n : {"Datum", "DokuDatum"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Datum);
    for (const char* n : {"Handbuch", "HandbuchPDF"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Handbuch);
    fd.BindFieldText(ds, QStringLiteral("Bemerkung"), FieldText::Beschreibung);
    for (const char* n : {"QuelleDoku", "AutoNr"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::JaNein);
    fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
    fd.BindFieldText(ds, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    for (const char* n : {"Status", "DokuStatus"})
        if (TField* f = ds.FindField(QLatin1String(n)))
            f->OnGetText = [this](TField& field, QString& text, bool) { text = StatusText(field); };
    if (TField* f = ds.FindField(QStringLiteral("Doku_ID")))
        f->OnGetText = [this](TField& field, QString& text, bool) { text = DokuIdText(field); };
    ds.EndFieldChanges();
    // The pointers collected for the former open are dropped, and Enable collects the edit fields
    // anew on its next run with the query open.
    editFields_.clear();
    editFieldsBuilt_ = false;
    sourceBound_ = false;
}

QString TProjektDokuList::StatusText(const TField& field) const {
    // qPDokuStatusGetText for the own status of both lists (the project buttons' hints),
    // qDokuStatusGetText for the register's (empty without a register document)
    const bool own = field.FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) == 0;
    const bool trace = LogLevel == 1;
    if (trace) TraceEnter(own ? QStringLiteral("TfrmMain.qPDokuStatusGetText") : QStringLiteral("TfrmMain.qDokuStatusGetText"));
    const TDataSet* ds = field.DataSet();
    const char* prefix = own ? "spPPDoku" : "spPDoku";
    // DokuStatusText decides what is shown and calls back for the words. The callback turns the
    // index into a button name and returns that button's tooltip, or an empty text if there is no
    // such button.
    const QString text = DokuStatusText(!ds || ds->IsEmpty(), field.FieldName(), field.AsVariant(), [this, prefix](int v) {
        auto* b = qobject_cast<QWidget*>(Find(Named(prefix, VersionStatuses()[size_t(v)].suffix)));
        return b ? b->toolTip() : QString();
    });
    if (trace) TraceLeave();
    return text;
}

QString TProjektDokuList::DokuIdText(const TField& field) const {
    // qPDokuDoku_IDGetText: the document combo's item (not the empty one) of the link
    const qint64 id = field.IsNull() ? 0 : field.AsLargeInt();
    auto* combo = FindAs<QComboBox>(K().docCombo);
    if (id <= 0 || !combo) return QString();
    // Item 0 is the empty entry, so only positions from 1 on yield a text. A link whose document
    // is not in the combo shows as empty, not as a bare number.
    const int at = combo->findData(qlonglong(id));
    return at >= 1 ? combo->itemText(at) : QString();
}

void TProjektDokuList::CalcFields() {
    WritePartNames(*q_);
}

void TProjektDokuList::WireEvents() {
    const DokuListKindInfo& k = K();
    TZQuery& q = *q_;
    const QString qn = QLatin1String(k.qPrefix);
    // The handler outlives this method, so it holds its own copy of the prefix.
    q.BeforeOpen = [qn](TDataSet& ds) {
        TraceEnter(QStringLiteral("TfrmMain.") + qn + QStringLiteral("BeforeOpen"));
        qryBeforeOpen(ds);
        TraceLeave();
    };
    q.AfterOpen = [this](TDataSet&) { AfterOpen(); };
    q.AfterClose = [this](TDataSet&) { AfterClose(); };
    // A changed row and a new row both leave something to save or discard, so both events share
    // this. AfterPost switches the two buttons off again, and AfterCancel does so by calling it.
    auto edited = [this](TDataSet&) {
        SetEnabled(K().btnAbort, true);
        SetEnabled(K().btnSave, true);
    };
    q.AfterEdit = edited;
    q.AfterInsert = edited;
    q.OnNewRecord = [this](TDataSet&) { NewRecord(); };
    // The numbered steps run on across two events: BeforePostAsk holds 1 and 2 and may refuse the
    // post, BeforePost holds 3 to 5 and only adjusts the row and the topic list.
    q.BeforePostAsk = [this](TDataSet&) { BeforePostAsk(); };
    q.BeforePost = [this](TDataSet&) { BeforePost(); };
    q.AfterPost = [this](TDataSet&) { AfterPost(); };
    // After a delete the buttons and the document combo must follow the row that is now current,
    // which is the same work as after a post.
    q.AfterDelete = [this](TDataSet&) { AfterPost(); };
    q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    q.AfterCancel = [this](TDataSet&) { AfterCancel(); };
    q.BeforeDeleteAsk = [this](TDataSet&) { BeforeDeleteAsk(); };
    q.BeforeDelete = [this](TDataSet&) { BeforeDelete(); };
    // Closing saves a pending edit instead of dropping it. If BeforePostAsk refuses, its exception
    // comes out of Close, and DoOpen passes it on after switching the controls back on.
    q.BeforeClose = [](TDataSet& ds) {
        if (Editing(ds)) ds.Post();
    };
    ds_->OnDataChange = [this](TDataSource&, TField* f) {
        // a typed key changes a field; the panel follows rows and the fields it shows
        static const QStringList watched{
            QStringLiteral("Status"),     QStringLiteral("Handbuch"), QStringLiteral("HandbuchPDF"),
            QStringLiteral("Info"),       QStringLiteral("Version"),  QStringLiteral("QuelleDoku"),
            QStringLiteral("Doku_ID"),    QStringLiteral("Bauteil_ID"), QStringLiteral("BauteilVariante_ID")};
        // A null field means that the row has changed and is let through. A change to Bemerkung,
        // for instance, returns here, which spares the panel a full update on typing.
        if (f && !watched.contains(f->FieldName(), Qt::CaseInsensitive)) return;
        RunLogged([&] { DataChange(); });
    };
    auto named = [this](const QString& n, std::function<void()> fn) {
        RegisterHandler(owner_, n, [fn](QObject*) { RunLogged(fn); });
    };
    named(QLatin1String(k.doOpen), [this] { DoOpen(); });
    named(QLatin1String(k.dsPrefix) + QStringLiteral("DataChange"), [this] { DataChange(); });
    // the tab shown opens the list of the record shown
    if (auto* pages = FindAs<TPageControl>(kindInfo(kind_).subTabs))
        QObject::connect(pages, &QTabWidget::currentChanged, this, [this, pages] {
            const TTabSheet* sheet = pages->ActivePage();
            if (!sheet || sheet->objectName() != QLatin1String(K().sheet)) return;
            // Reopens when the list is closed or its current row belongs to another record. Coming
            // back to the tab of the same record therefore keeps the position in the list.
            if (!q_->Active() || (!q_->IsEmpty() && IntValue(*q_, "Projekt_ID") != BaseId()))
                CallHandler(owner_, QLatin1String(K().doOpen), pages);
        });
}

// ---- opening --------------------------------------------------------------------------------

void TProjektDokuList::DoOpen() {
    // Also serves as the refresh after a change of filter or version view, since the SQL is built
    // from the state of the buttons and the menu each time.
    const DokuListKindInfo& k = K();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.doOpen));
    TZQuery& q = *q_;
    q.DisableControls();
    qint64 back = 0, main = 0;
    try {
        if (q.Active()) {
            // Both IDs have to be read before Close, after which there is no row to read from.
            // back is used to find the row again; main goes into the SQL as the main row of the
            // version view. Both stay 0 if the list was closed.
            back = IntValue(q, "ID");
            main = DokuReturnId(Value(q, "ID"), Value(q, "ID_ID_Version"));
            q.Close();
        }
        PDokuViewInput in;
        in.baseId = BaseId();
        in.versionView = Down(k.btnVersion);
        in.mainId = main;
        in.filterDown = Down(k.filterButton);
        // Each checkable menu entry contributes its Tag and its tick. The entries are passed on
        // whether or not the filter button is down; filterDown tells the SQL builder that
        // separately.
        if (auto* menu = FindAs<TPopupMenu>(k.filterMenu))
            for (QAction* a : menu->actions())
                if (a->isCheckable()) in.items << std::pair<int, bool>(Tag(a), a->isChecked());
        q.SQL().SetText(PDokuOpenSQL(in).join(QLatin1Char('\n')));
        q.Open();
        LocateAndCentreID(q, back);
    } catch (...) {
        while (q.ControlsDisabled()) q.EnableControls();
        // The error travels on only after the controls are released, otherwise grid and panel
        // would stay frozen on the failed open. The loop also undoes nested disables.
        throw;
    }
    while (q.ControlsDisabled()) q.EnableControls();
}

void TProjektDokuList::AfterOpen() {
    const DokuListKindInfo& k = K();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("AfterOpen"));
    TZQuery& q = *q_;
    // Comes first because it also resets the state that Enable rebuilds for the new set of fields.
    SetUpFields(q);
    SetEnabled(k.btnSave, false);
    SetEnabled(k.btnNew, !q.ReadOnly());
    SetEnabled(k.btnCopy, !q.ReadOnly());
    // New and Copy need only a writable list, but Delete needs a row as well.
    SetEnabled(k.btnDelete, !q.ReadOnly() && !q.IsEmpty());
    for (const char* b : {k.btnPrint, k.btnVersion, k.manual, k.pdf}) SetEnabled(b, true);
    FillTopics();
    if (auto* combo = FindAs<QComboBox>(k.docCombo)) {
        FillcboDoku(combo, *q.Connection(), &q);
        // The Tag remembers which document the combo stands for. Enable compares it with the row's
        // Doku_ID and moves the combo only when the two differ.
        SetTag(combo, int(IntValue(q, "Doku_ID")));
    }
    if (grid_) grid_->SetDataSource(grid_->DataSource());
}

void TProjektDokuList::AfterClose() {
    const DokuListKindInfo& k = K();
    for (const char* b : {k.btnAbort, k.btnSave, k.btnNew, k.btnCopy, k.btnDelete, k.btnPrint, k.btnVersion, k.manual, k.pdf})
        SetEnabled(b, false);
}

void TProjektDokuList::FillTopics() {
    FillDokuTopics(FindAs<QComboBox>(K().topicCombo), q_->Connection(), QStringLiteral("projektdoku"));
}

// ---- record events --------------------------------------------------------------------------

void TProjektDokuList::NewRecord() {
    // Fills the defaults of a row that has just been inserted, with display updates held back
    // until the method ends.
    const DokuListKindInfo& k = K();
    TZQuery& q = *q_;
    ControlsOff off(q);
    if (kind_ == RecordKind::Device) Enable();
    // Projekt_ID and Status are read-only for the user, so the values go in through WriteLocked
    // and not by a plain assignment.
    WriteLocked(q.FindField(QStringLiteral("Projekt_ID")), qlonglong(BaseId()));
    WriteLocked(q.FindField(QStringLiteral("Status")), 0);
    // a new row after a frozen one: the locked fields take their defaults all the same
    WriteLocked(q.FindField(QStringLiteral("Datum")), QDateTime(Clock::instance().today(), QTime(0, 0)));
    WriteLocked(q.FindField(QStringLiteral("QuelleDoku")), 0);
    for (const char* c : {k.partCombo, k.caseCombo})
        if (auto* combo = FindAs<QComboBox>(c); combo && combo->count() > 0) {
            // Going back to the empty item is only display for the new row. The signals are
            // blocked so that it does not count as a choice by the user.
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(0);
        }
    // Zero IDs empty the picture strip, so the pictures of the row shown before do not seem to
    // belong to the new one.
    if (TBildList* strip = Strip()) strip->SetFotoID(false, 0, 0, 0, 0, 0, 0);
}

void TProjektDokuList::BeforePostAsk() {
    const DokuListKindInfo& k = K();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("BeforePost"));
    TZQuery& q = *q_;
    // Looked up with FieldByName and used without a null test, so the SQL has to deliver
    // Bezeichnung.
    TField* name = q.FieldByName(QStringLiteral("Bezeichnung"));
    const bool source = IntValue(q, "QuelleDoku") != 0;
    // 1. the name of the register document when the row takes it as its source (a deleted
    // register document leaves no ID to read)
    if (name->AsString().isEmpty() && source) {
        const QString sql = PDokuSourceNameSQL(IntValue(q, "Doku_ID"));
        // An empty SQL text means that there is nothing to look up. In that case, and when the
        // document is not found, the name stays empty and step 2 refuses the post.
        if (!sql.isEmpty()) {
            std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection()));
            r->SQL().SetText(sql);
            r->Open();
            if (!r->IsEmpty()) {
                // The name is written with the controls off and through WriteLocked, since Enable
                // may have locked the field on a source row.
                ControlsOff off(q);
                WriteLocked(name, r->Fields(0)->AsString());
            }
        }
    }
    // 2. a name is required
    if (name->AsString().isEmpty()) {
        const RecordKindInfo& rk = kindInfo(kind_);
        // The pages are switched from the outermost to the innermost, so that the name field is
        // visible before it gets the focus. Missing pages are skipped.
        const std::pair<const char*, const char*> pages[] = {
            {"pgMain", "tabProjekt"}, {"pgProjMain", rk.tab}, {rk.subTabs, k.sheet}};
        for (const auto& [pc, tab] : pages)
            if (auto* pg = FindAs<TPageControl>(pc))
                if (auto* sheet = FindAs<TTabSheet>(tab)) pg->setActivePage(sheet);
        if (auto* edit = qobject_cast<QWidget*>(Find(EditName("Bezeichnung")))) tmrSetFocus(edit);
        Dialogs::instance().message(QStringLiteral("Vorak"), ProjektLangText(27), DialogKind::Warning);
        // The user has already seen the message, so the post ends with the silent exception and
        // the row is not saved.
        Refuse();
    }
}

void TProjektDokuList::BeforePost() {
    const DokuListKindInfo& k = K();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("BeforePost"));
    TZQuery& q = *q_;
    // Read again here, because this is a separate event from the asking step and shares no
    // variables with it.
    const bool source = IntValue(q, "QuelleDoku") != 0;
    // 3. a row without a link is never a source row
    if (IntValue(q, "Doku_ID") == 0 && source) WriteLocked(q.FindField(QStringLiteral("QuelleDoku")), 0);
    // 4.
    qryBeforePost(q);
    // 5. a new topic joins the topic list behind the empty item
    const QString topic = q.FieldByName(QStringLiteral("Thema"))->AsString();
    // The topic box lists topics already in use. findText compares whole texts with regard to
    // case, so a topic that differs only in case is added as a new one.
    if (auto* combo = FindAs<QComboBox>(k.topicCombo); combo && !topic.isEmpty() && combo->findText(topic) < 0) {
        // Inserting must not look like a choice of topic while the row is being posted.
        const QSignalBlocker block(combo);
        combo->insertItem(1, topic);
    }
}

// Shared end of post, delete and cancel: nothing is pending any more, so Save and Abort go off,
// and Delete depends on whether a row is left.
void TProjektDokuList::AfterPost() {
    const DokuListKindInfo& k = K();
    TZQuery& q = *q_;
    SetEnabled(k.btnAbort, false);
    SetEnabled(k.btnSave, false);
    SetEnabled(k.btnDelete, !q.ReadOnly() && !q.IsEmpty());
    // the document combo follows the row without writing it back
    SelectComboData(FindAs<QComboBox>(k.docCombo), IntValue(q, "Doku_ID"));
}

void TProjektDokuList::AfterCancel() {
    const DokuListKindInfo& k = K();
    // The common part first; what follows brings back the part and variant combos, which are not
    // bound to the data and would go on showing the discarded choice.
    AfterPost();
    auto* part = FindAs<QComboBox>(k.partCombo);
    auto* variant = FindAs<QComboBox>(k.caseCombo);
    // Cancelling the first insert into an empty list leaves no row to take values from, so both
    // combos are reset.
    if (q_->IsEmpty()) {
        ResetCombos({part, variant});
        return;
    }
    if (!part) return;
    SelectComboData(part, IntValue(*q_, "Bauteil_ID"));
    // Variants exist only for a real part. Index 0 is the empty item and -1 means not found, so in
    // both cases the variant combo is left alone.
    if (part->currentIndex() > 0 && variant) {
        variant->setEnabled(!DokuReadOnlyMode());
        FillCase(IntValue(*q_, "Bauteil_ID"), IntValue(*q_, "BauteilVariante_ID"));
    }
}

void TProjektDokuList::BeforeDeleteAsk() {
    const DokuListKindInfo& k = K();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("BeforeDelete"));
    TZQuery& q = *q_;
    auto* del = FindAs<QWidget>(k.btnDelete);
    // The state of the Delete button is the permission. A delete started in another way is refused
    // as well if the button is missing, disabled or hidden.
    if (!del || !del->isEnabled() || del->isHidden()) Refuse();
    qryBeforeDeleteAsk(q);
}

// Runs while the row still exists, because its picture and its ID are needed to remove what
// depends on it.
void TProjektDokuList::BeforeDelete() {
    const DokuListKindInfo& k = K();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("BeforeDelete"));
    TZQuery& q = *q_;
    qryDeleteFoto(q);
    // the version rows and their pictures go with the row; the register document stays
    qryDeleteSub(QStringLiteral("projektdoku"), QStringLiteral("ID_ID_Version"), IntValue(q, "ID"), q.Connection());
}

// ---- display --------------------------------------------------------------------------------

void TProjektDokuList::FillCase(qint64 part, qint64 variant) {
    // Loads the variants of the given part and passes the variant that is to be shown.
    FillVariantCombo(FindAs<QComboBox>(K().caseCombo), *q_->Connection(), part, variant);
}

// Applies the lock of the current row to panel, grid fields and picture strip, and returns whether
// the row is editable. DecidePDokuLock makes the decision; this method only carries it out. It
// also runs with the list closed and then stops before the grid fields.
bool TProjektDokuList::Enable() {
    const DokuListKindInfo& k = K();
    TZQuery& q = *q_;
    PDokuLockInput in;
    in.readOnlyMode = DokuReadOnlyMode();
    in.version = Value(q, "Version");
    in.quelleDoku = Value(q, "QuelleDoku");
    in.dokuId = Value(q, "Doku_ID");
    const PDokuLock d = DecidePDokuLock(in);
    // 1. the source box only with a linked document
    SetEnabled(k.sourceBox, d.sourceBox);
    // The field is locked together with the check box, otherwise the grid column could still
    // change what the panel refuses.
    if (TField* f = q.Active() ? q.FindField(QStringLiteral("QuelleDoku")) : nullptr) f->SetReadOnly(!d.sourceBox);
    // 2., 3.
    if (TBildList* strip = Strip()) strip->ReadOnly = d.pictureReadOnly;
    for (const char* b : {k.dateButton, k.manual, k.pdf}) SetEnabled(b, d.fileButtons);
    // 4. the part combo and its chooser
    auto* part = FindAs<QComboBox>(k.partCombo);
    auto* variant = FindAs<QComboBox>(k.caseCombo);
    if (part) {
        part->setEnabled(d.partCombo);
        // The shading follows the lock, while the enabled state has a decision of its own.
        SetFace(part, d.locked);
    }
    SetEnabled(k.partButton, d.partCombo);
    // 5., 6. the variants of the row's part
    const qint64 partId = IntValue(q, "Bauteil_ID");
    const qint64 variantId = IntValue(q, "BauteilVariante_ID");
    // The variant list is reloaded only when the part differs from the last one handled. Moving
    // between two rows that both use part 12 skips this block and only selects another variant
    // below.
    if (partId != LastBauteilID) {
        LastBauteilID = partId;
        const int at = part ? part->findData(qlonglong(partId)) : -1;
        if (variant) {
            // Position 0 is the empty item, so only a higher one is a known part. For no part or
            // an unknown one the variants are cleared and switched off, with signals blocked so
            // that clearing writes nothing back.
            if (at > 0) {
                variant->setEnabled(!d.locked);
                FillCase(partId, variantId);
            } else {
                const QSignalBlocker block(variant);
                variant->setEnabled(false);
                variant->clear();
            }
        }
        SelectComboData(part, partId);
    }
    if (variant && variant->count() > 0) {
        SelectComboData(variant, variantId);
        // The same part can need a variant that is not in the loaded list. If nothing real is
        // selected although the row names a variant, the list is loaded again for that variant.
        if (variant->currentIndex() < 1 && variantId > 0) FillCase(partId, variantId);
    }
    // 7. the document combo on the row's document
    if (auto* doc = FindAs<QComboBox>(k.docCombo)) {
        const qint64 dokuId = IntValue(q, "Doku_ID");
        // Selecting only on a real change avoids needless work, as this runs for changes of other
        // fields too. The Tag is set before the selection and so already holds the new document.
        if (dokuId != Tag(doc)) {
            SetTag(doc, int(dokuId));
            SelectComboData(doc, dokuId);
        }
        // 10.
        doc->setEnabled(!d.locked);
        SetFace(doc, d.locked);
        SetEnabled(k.statusPrefix, !d.locked);
    }
    // 8.
    if (variant) SetFace(variant, !variant->isEnabled());
    // 9. a source row shows the register document
    if (d.source != sourceBound_) {
        // Rebinding happens only when the row changes between being a source row and not. The
        // control is found by the own field's name in both directions, because its component name
        // stays the same while its data field changes.
        sourceBound_ = d.source;
        for (const PDokuBoundControl& c : PDokuBoundFields()) {
            const QString field = QLatin1String(d.source ? c.joined : c.own);
            QObject* o = Find(EditName(c.own));
            if (auto* e = qobject_cast<TDBEdit*>(o)) e->SetDataField(field);
            else if (auto* m = qobject_cast<TDBMemo*>(o)) m->SetDataField(field);
            else if (auto* cb = qobject_cast<TDBComboBox*>(o)) cb->SetDataField(field);
        }
    }
    // Unlike the rebinding this runs on each call, since the lock can change without the source
    // state changing. Line edits and memos become read-only; another kind of widget, such as the
    // topic combo, is disabled instead.
    for (const PDokuBoundControl& c : PDokuBoundFields()) {
        auto* w = qobject_cast<QWidget*>(Find(EditName(c.own)));
        const bool version = QLatin1String(c.own) == QLatin1String("Version");
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(version || d.editsReadOnly);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setReadOnly(d.editsReadOnly);
        else if (w) w->setEnabled(!d.editsReadOnly);
        // The version box looks locked at all times, in keeping with its fixed read-only state.
        SetFace(w, version || d.faceColour);
    }
    // 11. the fields of the grid follow the lock (a source row keeps its own columns)
    if (!q.Active()) return d.editable;
    // The list is built once per open and before the loop below locks anything. Fields that
    // SetUpFields made read-only are left out here, so unlocking a row later does not open them to
    // the user.
    if (!editFieldsBuilt_) {
        editFieldsBuilt_ = true;
        for (const QString& n : PDokuEditFieldNames())
            if (TField* f = q.FindField(n); f && !f->ReadOnly()) editFields_ << f;
    }
    // The same loop locks and unlocks, so moving from a frozen row to a free one gives the columns
    // back.
    for (TField* f : editFields_) f->SetReadOnly(d.locked);
    return d.editable;
}

// Brings the panel in line with the current row. The values are collected into one input,
// DecidePDokuDisplay judges them, and the rest of the method only applies the result.
void TProjektDokuList::DataChange() {
    const DokuListKindInfo& k = K();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.dsPrefix) + QStringLiteral("DataChange"));
    TZQuery& q = *q_;
    // 1.
    Enable();
    PDokuDisplayInput in;
    in.listActive = q.Active();
    // A closed list counts as empty, so the decision need not treat it as a separate case.
    in.listEmpty = !q.Active() || q.IsEmpty();
    in.listReadOnly = q.ReadOnly();
    in.readOnlyMode = DokuReadOnlyMode();
    in.versionView = Down(k.btnVersion);
    // Pairs each field name with the member that receives it, which keeps the reading in one loop.
    // A field added to the decision needs an entry here.
    for (auto [field, target] : {std::pair<const char*, QVariant*>{"QuelleDoku", &in.quelleDoku},
                                 {"Handbuch", &in.handbuch}, {"HandbuchPDF", &in.handbuchPdf},
                                 {"DokuHandbuch", &in.dokuHandbuch}, {"DokuHandbuchPDF", &in.dokuHandbuchPdf},
                                 {"Info", &in.info}, {"Bauteil_ID", &in.bauteilId},
                                 {"BauteilVariante_ID", &in.varianteId}, {"Doku_ID", &in.dokuId},
                                 {"Status", &in.status}, {"DokuStatus", &in.dokuStatus},
                                 {"ID_ID_Version", &in.idIdVersion}})
        *target = Value(q, field);
    const PDokuDisplay d = DecidePDokuDisplay(in);
    // 2.-4.
    SetEnabled(Named(k.manual, "Exec").toLatin1().constData(), d.manualOpen);
    // The temporary byte array lives until the end of the full statement, so the pointer is valid
    // for this call but must not be stored.
    SetEnabled(Named(k.pdf, "Exec").toLatin1().constData(), d.pdfOpen);
    SetEnabled(k.infoLabel, d.infoLabel);
    SetEnabled(k.gotoPart, d.gotoPart);
    SetEnabled(k.gotoVariant, d.gotoVariant);
    SetEnabled(k.gotoDoku, d.gotoDoku);
    // 5.
    if (d.statusButton >= 0)
        if (auto* b = FindAs<TSpeedButton>(Named(k.statusPrefix, VersionStatuses()[size_t(d.statusButton)].suffix)
                                               .toLatin1()
                                               .constData()))
            b->setDown(true);
    // 6.
    SetEnabled(k.btnNew, d.newRow);
    // These come after Enable and replace what AfterOpen or AfterPost set, now judged by the row
    // itself and by the version view.
    SetEnabled(k.btnCopy, d.copyRow);
    SetEnabled(k.btnDelete, d.deleteRow);
    // 7. the row's pictures and those of its register document
    if (TBildList* strip = Strip()) {
        const qint64 dokuId = IntValue(q, "Doku_ID");
        // The register document's pictures are looked up only for a linked document and with a
        // connection at hand; otherwise the second ID is 0.
        const qint64 second = dokuId > 0 && q.Connection() ? TBildList::GetDokuFotoID(*q.Connection(), dokuId) : 0;
        strip->SetFotoID(false, IntValue(q, "Foto_ID"), 0, 0, second, 0, 0);
    }
}

}  // namespace vorak
