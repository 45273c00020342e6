/*
 * Builds and runs the tab that lists the versions of a project or a device; one class serves both
 * kinds and takes its component names from a table per kind. CreateComponents makes the queries
 * and data sources, builds the controls and hooks up the events, and DoOpen then loads the list
 * for the record in front. From there the dataset events drive the tab: opening dresses the
 * fields, and moving to another row runs DataChange, which enables controls, sets the two combos
 * and loads the changed positions. Buttons and combos write into the dataset, whose edit events
 * enable Save and Abort. shownId_ remembers the row already displayed; code that changes that
 * row's part resets it to -1 to force a full refresh.
 */
#include "projects/data/forms/versions_form.h"
#include "projects/data/forms/positions_form.h"
#include "projects/data/forms/currentrow.h"
#include "projects/data/forms/listhelpers.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/updatestatements.h"
#include "foundation/uErrMessages.h"
#include "orders/angebote.h"
#include "projects/data/positionlist.h"
#include "projects/data/posrecords.h"
#include "projects/data/projektrecords.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/dbgridrules.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/mainpage.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

// The strings fill the struct by position, so both tables must follow the member order of
// VersionKindInfo and change together when a member is added. The tables are static, so the
// returned reference stays valid and the event lambdas can look it up whenever they run. A kind
// other than Project gets the device table.
const VersionKindInfo& versionKindInfo(RecordKind kind) {
    static const VersionKindInfo project{
        "qPVers", "uPVers", "dsPVers", "grdPVers", "tabPVersion", "panVersionTopMain", "panTopPVers", "panMainPVers",
        "qPVersB", "dsPVersB", "grdPVersB", "panPVersB", "spPVNew", "spPVCopy", "spPVSave", "spPVAbort", "spPVDelete",
        "spPVPrint", "spPVExp", "spPDelete", "spPVers", "spPVersFilter", "popPVersStatus", "spPVersBauteil",
        "spGotoBauteil5", "spGotoBauteilLG5", "cboPVersBauteil", "cboPVersCase", "spHandbuch14", "spHandbuch14Exec",
        "spPVersInfoEtikett", "BildPVers", "DBEdit40", "dbedPVers", "qPVers", "dsPVers", "mnPVers"};
    static const VersionKindInfo device{
        "qPGVers", "uPGVers", "dsPGVers", "grdPGVers", "tabPGVersion", "panVersionTopMain1", "panTopPGVers",
        "panMainPGVers", "qPGVersB", "dsPGVersB", "grdPGVersB", "panPGVersB", "spPGVNew", "spPGVCopy", "spPGVSave",
        "spPGVAbort", "spPGVDelete", "spPGVPrint", "spPGVExp", "spPGDelete", "spPGVers", "spPGVersFilter",
        "popPGVersStatus", "spPGVersBauteil", "spGotoBauteil9", "spGotoBauteilLG9", "cboPGVersBauteil",
        "cboPGVersCase", "spHandbuch22", "spHandbuch22Exec", "spPGVersInfoEtikett", "BildPGVers", "DBEdit157",
        "dbedPGVers", "qPGVers", "dsPGVers", "mnPGVers"};
    return kind == RecordKind::Project ? project : device;
}

namespace {

// Joins a prefix of the kind and a fixed suffix into a component name: "spPVers" and "Termin" give
// "spPVersTermin".
QString Named(const char* prefix, const char* rest) { return QLatin1String(prefix) + QLatin1String(rest); }

QVariant Value(const TDataSet& ds, const char* name) { return RowValue(&ds, name); }
qint64 IntValue(const TDataSet& ds, const char* name) { return RowInt(&ds, name); }

bool IsSpeedButton(QObject* o) { return qobject_cast<TSpeedButton*>(o) != nullptr; }

// Does not return: the throw ends the calling event, so the steps after a failed check, such as
// qryBeforePost, are not reached. The trace is cleared first, because nothing runs here after the
// throw.
[[noreturn]] void Refuse() {
    TraceClear();
    throw SilentAbort();
}

// The date buttons and the field each edits.
struct DateButton {
    // Completes the button name as well as the handler name: with the prefix "spPVers", "Pruefung"
    // gives the button "spPVersPruefung" and the routine "spPVersPruefungClick".
    const char* suffix;
    const char* field;
};
// Suffix and field agree for the first two entries but not for the last two, which is why the
// pairs are spelled out instead of deriving one from the other.
const DateButton kDateButtons[] = {
    {"Datum", "Datum"}, {"Termin", "Termin"}, {"Pruefung", "PrueferD"}, {"DFreig", "FreigeberD"}};

// Field names that also end the edit names, so "Pruefer" leads to "dbedPVersPruefer" on the
// project tab. WireEvents hangs the double click on these edits.
const char* const kUserFields[] = {"Bearbeiter", "Pruefer", "Freigeber"};

// Double clicks on a user-name edit and right-button releases on the filter button.
class ClickFilter : public QObject {
public:
    // The parent owns the filter. WireEvents passes the watched edit itself, so the filter goes
    // when the edit goes.
    ClickFilter(QEvent::Type type, Qt::MouseButton button, std::function<void(QObject*)> fn, QObject* parent)
        : QObject(parent), type_(type), button_(button), fn_(std::move(fn)) {}
    // Returns false in both cases, so the widget still handles the event itself after the callback
    // has run.
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The type is compared before the cast, and the cast holds just for mouse events; a filter
        // must therefore be created with a mouse event type.
        if (e->type() == type_ && static_cast<QMouseEvent*>(e)->button() == button_) RunLogged([&] { fn_(watched); });
        return false;
    }

private:
    QEvent::Type type_;
    Qt::MouseButton button_;
    std::function<void(QObject*)> fn_;
};

}  // namespace

// Enters the login name from the environment variable USER into the field of the edit that was
// double-clicked. It works on the sender alone and needs no TProjektVersions object, so one
// routine serves the edits of both tabs.
void VersionUserDblClick(QObject* sender) {
    auto* edit = qobject_cast<TDBEdit*>(sender);
    if (!edit) return;
    TraceScope t(QStringLiteral("TfrmMain.ebedUserDblClick"));
    TField* field = edit->Field();
    TDataSet* ds = field ? field->DataSet() : nullptr;
    // The null test comes first because the later tests dereference ds, and a non-null ds implies
    // a field. A closed, empty or read-only list, a locked edit or a locked field ends the call
    // without changing anything.
    if (!ds || !ds->Active() || ds->IsEmpty() || ds->ReadOnly() || edit->isReadOnly() || field->ReadOnly()) return;
    // Edit is called just when no edit or insert is under way, so a double click during an insert
    // stays within that insert.
    if (!Editing(*ds)) ds->Edit();
    field->SetAsString(qEnvironmentVariable("USER"));
}

// Stores the arguments and creates nothing; CreateComponents has to run before the other methods,
// which use q_ and ds_ without testing them. shared is kept by reference and must outlive this
// object while its events can still fire.
TProjektVersions::TProjektVersions(QWidget* owner, RecordKind kind, ProjectSharedState& shared)
    : QObject(owner), owner_(owner), kind_(kind), shared_(shared) {}

TProjektVersions::~TProjektVersions() {
    // The callbacks capture this object. Taking them off first keeps the closing of the query from
    // calling back into members that are already being destroyed.
    if (ds_) ds_->OnDataChange = nullptr;
    if (q_) {
        // the list closes with the window; the cache it prunes may be gone by then
        q_->AfterClose = nullptr;
        // This handler would post a pending edit; without it the close at teardown does not start
        // a save.
        q_->BeforeClose = nullptr;
    }
}

// Accepts a null name and returns nullptr, so a lookup through the table needs no test of its own.
QObject* TProjektVersions::Find(const char* name) const {
    return name ? FindComponent(owner_, QLatin1String(name)) : nullptr;
}

QObject* TProjektVersions::Find(const QString& name) const { return FindComponent(owner_, name); }

// Reads the id from the main query of this kind, found by name. The cast turns a missing
// component, or one that is no dataset, into nullptr before ProjektBaseId gets it. DoOpen treats a
// result of zero or less as no record.
qint64 TProjektVersions::BaseId() const {
    return ProjektBaseId(dynamic_cast<TDataSet*>(Find(kindInfo(kind_).query)));
}

void TProjektVersions::SetEnabled(const char* name, bool on) {
    if (name) EnableNamed(owner_, QLatin1String(name), on);
}

// The order matters. The data objects exist before BuildTab, which ties the grids and edits to
// ds_; BuildTab runs before WireEvents, which looks up the finished buttons and combos by name;
// and CreateGridEditors needs the grid_ that BuildTab sets.
void TProjektVersions::CreateComponents() {
    const VersionKindInfo& k = versionKindInfo(kind_);
    q_ = std::make_unique<TZQuery>();
    q_->SetName(QLatin1String(k.query));
    q_->SetConnection(&DB());
    q_->SetUpdateTable(QStringLiteral("projektversion"));
    u_ = std::make_unique<TZUpdateSQL>();
    u_->setObjectName(QLatin1String(k.updateObject));
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QLatin1String(k.dataSource));
    ds_->SetDataSet(q_.get());
    ds_->SetAutoEdit(true);
    changed_ = std::make_unique<TZReadOnlyQuery>();
    changed_->SetName(QLatin1String(k.changed));
    changed_->SetConnection(&DB());
    // The tag holds the id of the version whose positions are loaded. -1 stands for none, so the
    // first row shown triggers a load in DataChange.
    SetTag(changed_.get(), -1);
    changedDs_ = std::make_unique<TDataSource>();
    changedDs_->setObjectName(QLatin1String(k.changedSource));
    changedDs_->SetDataSet(changed_.get());
    // Registration makes the objects reachable by name from the window, which is also how the Find
    // methods here look things up.
    for (QObject* o : std::initializer_list<QObject*>{q_.get(), u_.get(), ds_.get(), changed_.get(), changedDs_.get()})
        RegisterComponent(owner_, o);
    BuildTab();
    BindFields();
    WireEvents();
    CreateGridEditors();
    ButtonsAfterPost();
    // The query has not been opened yet, so its close handler is called by hand to put the buttons
    // into the closed state. WireEvents assigns that handler and must have run before this line.
    q_->AfterClose(*q_);
}

// ---- the tab --------------------------------------------------------------------------------

void TProjektVersions::BuildTab() {
    // Without the sheet, col stays null and the panels are still created but not placed in a
    // layout; the later tests of col cover that case.
    const VersionKindInfo& k = versionKindInfo(kind_);
    auto* sheet = FindAs<TTabSheet>(k.sheet);
    auto* col = sheet ? qobject_cast<QVBoxLayout*>(sheet->layout()) : nullptr;
    if (sheet && !col) {
        col = new QVBoxLayout(sheet);
        col->setContentsMargins(2, 2, 2, 2);
    }
    // the upper part: the record bar and the detail panel
    auto* master = MakeComponent<TPanel>(owner_, QLatin1String(k.panel), sheet);
    auto* masterCol = new QVBoxLayout(master);
    masterCol->setContentsMargins(0, 0, 0, 0);
    masterCol->setSpacing(2);
    // the record buttons: New and Copy stay hidden (versions come from the version menu)
    auto* top = MakeComponent<TPanel>(owner_, QLatin1String(k.topBar), master);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    struct B {
        const char* name;
        const char* text;
        const char* hint;
    };
    const B buttons[] = {{k.btnNew, "Neu", "Neue Version"},           {k.btnCopy, "Kopie", "Version kopieren"},
                         {k.btnSave, "Speichern", "Version speichern"}, {k.btnAbort, "Abbruch", "Änderung verwerfen"},
                         {k.btnDelete, "Löschen", "Version löschen"},   {k.btnPrint, "Drucken", "Drucken"},
                         {k.btnExp, "Export", "Liste exportieren"}};
    for (const B& b : buttons) {
        TSpeedButton* btn = MakeBarButton(owner_, b.name, b.text, b.hint, top, bar, false);
        btn->setEnabled(false);
    }
    // Looks the buttons up by the names given to them in the loop above and uses the result
    // untested, so it has to stay behind that loop.
    for (const char* hidden : {k.btnNew, k.btnCopy}) FindAs<QWidget>(hidden)->setVisible(false);
    // This has an effect beyond the look: BeforeDeleteAsk passes on whether this button is hidden
    // when it asks if the delete is allowed.
    if (kind_ == RecordKind::Project) FindAs<QWidget>(k.btnDelete)->setVisible(false);
    // Save, like Print below, goes to a routine registered by name on the window, with the button
    // as its sender, rather than to a method of this class. Passing this object as the context
    // ends the connection when the object is destroyed.
    if (auto* save = FindAs<QAbstractButton>(k.btnSave))
        QObject::connect(save, &QAbstractButton::clicked, this,
                         [this, save] { RunLogged([&] { CallHandler(owner_, QStringLiteral("spSaveClick"), save); }); });
    if (auto* print = FindAs<QAbstractButton>(k.btnPrint))
        QObject::connect(print, &QAbstractButton::clicked, this,
                         [this, print] { RunLogged([&] { CallHandler(owner_, QStringLiteral("spPrintClick"), print); }); });
    bar->addStretch(1);
    masterCol->addWidget(top);

    auto* panel = MakeComponent<TPanel>(owner_, QLatin1String(k.detail), master);
    BuildDetail(panel);
    masterCol->addWidget(panel);
    // The stretch of 2 here against 1 for the changed parts below shares out spare height: of 300
    // spare pixels the upper part gets about 200, as far as size limits allow.
    if (col) col->addWidget(master, 2);

    // the list below the detail panel, in the same master (its first row counts to the minimum)
    grid_ = qobject_cast<TDBGrid*>(Find(k.grid));
    // A grid already known under this name is reused and moved into the master panel by setParent;
    // otherwise a new one is made. The changed-parts grid below follows the same pattern.
    if (!grid_) grid_ = MakeComponent<TDBGrid>(owner_, QLatin1String(k.grid), master);
    grid_->setParent(master);
    grid_->SetDataSource(ds_.get());
    grid_->SetDrawMode(TGridDrawMode::Generic);
    masterCol->addWidget(grid_, 1);

    auto* changedPanel = MakeComponent<TPanel>(owner_, QLatin1String(k.changedPanel), sheet);
    auto* changedCol = new QVBoxLayout(changedPanel);
    changedCol->setContentsMargins(0, 0, 0, 0);
    changedCol->addWidget(new QLabel(QStringLiteral("Geänderte Bauteile"), changedPanel));
    auto* changedGrid = qobject_cast<TDBGrid*>(Find(k.changedGrid));
    if (!changedGrid) changedGrid = MakeComponent<TDBGrid>(owner_, QLatin1String(k.changedGrid), changedPanel);
    changedGrid->setParent(changedPanel);
    changedGrid->SetDataSource(changedDs_.get());
    changedGrid->SetDrawMode(TGridDrawMode::Generic);
    // The lower grid is for looking only. Its query is a read-only one as well, and DataChange
    // refills it for each version shown.
    changedGrid->Model().SetReadOnly(true);
    // the positions of a version in the colours of the version grids (grdPPosBDrawColumnCell)
    changedGrid->SetDrawTraceName(QStringLiteral("TfrmMain.grdPPosBDrawColumnCell"));
    // The colours depend on the version cache in shared_, the same one that is pruned after a post
    // or delete and emptied when the list closes.
    changedGrid->OnCellColors = [this](TDBGrid& g, TField* field, int row, const CellState& state) {
        return PositionVersionGridCellColors(shared_.Versions, g, field, row, state);
    };
    // the other cells keep the grid's own brush
    changedGrid->OnPageColor = [](TDBGrid&, TField*, int) -> std::optional<TColor> { return std::nullopt; };
    changedCol->addWidget(changedGrid, 1);
    if (col) col->addWidget(changedPanel, 1);
}

// Lays the panel out as four grid columns, which are two pairs of caption and controls. The
// component names come from the table of the kind, so WireEvents and DataChange can find the
// controls again later.
void TProjektVersions::BuildDetail(QWidget* panel) {
    const VersionKindInfo& k = versionKindInfo(kind_);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    auto speed = [&](const QString& name, const QString& caption, const QString& hint) {
        auto* b = MakeComponent<TSpeedButton>(owner_, name, panel);
        b->setText(caption);
        b->setToolTip(hint);
        return b;
    };
    // the status buttons (one radio group) and the status filter
    auto* statusRow = new QHBoxLayout;
    for (const VersionStatusInfo& s : VersionStatuses()) {
        TSpeedButton* b = speed(Named(k.statusPrefix, s.suffix), QString::fromUtf8(s.caption), QString::fromUtf8(s.hint));
        b->setCheckable(true);
        // The tag carries the status value. StatusClick writes this number into the Status field,
        // and DataChange compares the same s.value to decide which button is down.
        SetTag(b, s.value);
        QPalette pal = b->palette();
        pal.setColor(QPalette::Button, TColorToQColor(s.color));
        b->setPalette(pal);
        b->setAutoFillBackground(true);
        statusRow->addWidget(b);
    }
    TSpeedButton* filter = speed(QLatin1String(k.filterButton), QStringLiteral("Y"), QStringLiteral("Filter auf aktuellen Status"));
    filter->setCheckable(true);
    statusRow->addWidget(filter);
    statusRow->addStretch(1);
    grid->addLayout(statusRow, 0, 0, 1, 4);

    auto edit = [&](const QString& name, const char* field) {
        auto* e = MakeComponent<TDBEdit>(owner_, name, panel);
        e->SetDataSource(ds_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    // The field name doubles as the end of the component name: "Termin" gives "dbedPVersTermin"
    // bound to Termin. The edit for Bezeichnung does not follow this scheme and is therefore made
    // through edit with its own name.
    auto editOf = [&](const char* field) { return edit(QLatin1String(k.editPrefix) + QLatin1String(field), field); };
    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets) l->addWidget(w);
        return l;
    };
    // Row 0 is taken by the status buttons, which span the four columns.
    int r = 1;
    // Each logical column covers two grid columns: add(1, ...) puts the caption into grid column 2
    // and the controls into column 3. The row r is captured by reference, so ++r between the calls
    // moves the next pair down a line.
    auto add = [&](int column, const char* label, QLayout* l) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), panel), r, column * 2);
        grid->addLayout(l, r, column * 2 + 1);
    };
    auto dateButton = [&](const char* suffix) {
        return speed(Named(k.statusPrefix, suffix), QStringLiteral("..."), QStringLiteral("Auswahl Datum"));
    };
    add(0, "Bezeichnung", row({edit(QLatin1String(k.nameEdit), "Bezeichnung")}));
    add(1, "Version", row({editOf("Version"), editOf("Revision")}));
    ++r;
    auto* part = MakeComponent<QComboBox>(owner_, QLatin1String(k.partCombo), panel);
    auto* variant = MakeComponent<QComboBox>(owner_, QLatin1String(k.caseCombo), panel);
    // The width is fixed by a minimum of 16 characters instead of by the contents, so a long part
    // name in the list does not widen the panel.
    for (QComboBox* c : {part, variant}) {
        c->setMinimumContentsLength(16);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    add(0, "Bauteil",
        row({part, speed(QLatin1String(k.partButton), QStringLiteral("..."), QStringLiteral("Auswahl Bauteil")),
             speed(QLatin1String(k.gotoPart), QStringLiteral(">"), QStringLiteral("Gehe zu Bauteil"))}));
    add(1, "Variante",
        row({variant, speed(QLatin1String(k.gotoVariant), QStringLiteral(">"), QStringLiteral("Gehe zu Gehäuse/Variante"))}));
    ++r;
    add(0, "Datum", row({editOf("Datum"), dateButton("Datum")}));
    add(1, "Termin", row({editOf("Termin"), dateButton("Termin")}));
    ++r;
    add(0, "Bearbeiter", row({editOf("Bearbeiter")}));
    add(1, "Auftrag", row({editOf("Auftrag")}));
    ++r;
    add(0, "Prüfer", row({editOf("Pruefer"), editOf("PrueferD"), dateButton("Pruefung")}));
    add(1, "Freigeber", row({editOf("Freigeber"), editOf("FreigeberD"), dateButton("DFreig")}));
    ++r;
    add(0, "Handbuch",
        row({editOf("Handbuch"), speed(QLatin1String(k.manual), QStringLiteral("..."), QStringLiteral("Handbuch wählen")),
             speed(QLatin1String(k.manualExec), QStringLiteral(">"), QStringLiteral("Handbuch öffnen"))}));
    add(1, "Info",
        row({editOf("Info"), ConnectInfoLabelButton(owner_, speed(QLatin1String(k.infoLabel), QStringLiteral("E"),
                                                                  QStringLiteral("Info-Etikett drucken")))}));
    ++r;
    // The memo spans grid columns 1 and 2 and leaves column 3 of the same row to the picture
    // panel.
    auto* memo = MakeComponent<TDBMemo>(
        owner_, kind_ == RecordKind::Project ? QStringLiteral("DBMemoProjektVers") : QStringLiteral("DBMemoProjektGVers"), panel);
    memo->SetDataSource(ds_.get());
    memo->SetDataField(QStringLiteral("Beschreibung"));
    memo->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Beschreibung"), panel), r, 0);
    grid->addWidget(memo, r, 1, 1, 2);
    if (kind_ == RecordKind::Project)
        NameCaptionLabels(owner_, panel, {{"Bezeichnung", "lbPVersBez"}, {"Datum", "lbPVersDatum"}, {"Bauteil", "lbPVersBauteil"},
                                          {"Variante", "lbPVersLagCase"}, {"Handbuch", "lbPVersHandbuch"}, {"Info", "lbPVersInfo"},
                                          {"Termin", "lbPVersTermin"}, {"Prüfer", "lbPVersPruerfD"}, {"Freigeber", "lbPVersFrgD"}});
    else
        NameCaptionLabels(owner_, panel, {{"Bezeichnung", "lbPGVersBez"}, {"Datum", "lbPGVersDatum"}, {"Bauteil", "lbPGVersBauteil"},
                                          {"Variante", "lbPGVersLagCase"}, {"Handbuch", "lbPGVersHandbuch"}, {"Info", "lbPGVersInfo"},
                                          {"Termin", "lbPGVersTermin"}, {"Prüfer", "lbPGVersPruerfD"}, {"Freigeber", "lbPGVersFrgD"}});
    // the picture strip of the version
    const QString host = kind_ == RecordKind::Project ? QStringLiteral("panPVBild") : QStringLiteral("panPGVBild");
    // An existing picture panel is moved here instead of making a second one under the same name.
    auto* pictures = qobject_cast<QWidget*>(Find(host));
    if (!pictures) pictures = MakeComponent<TPanel>(owner_, host, panel);
    pictures->setParent(panel);
    pictures->setMinimumHeight(60);
    grid->addWidget(pictures, r, 3);
    // Spare width goes to the two control columns; the caption columns 0 and 2 keep their natural
    // width.
    for (int c : {1, 3}) grid->setColumnStretch(c, 1);
}

// ---- fields and events ----------------------------------------------------------------------

void TProjektVersions::BindFields() {
    // The two names are calculated fields next to the stored ids Bauteil_ID and
    // BauteilVariante_ID. Editing the part therefore means writing the id, after which CalcFields
    // supplies the text.
    TZQuery& q = *q_;
    q.AddCalcField(QStringLiteral("Bauteil"), TFieldKind::String, 100);
    TField* variant = q.AddCalcField(QStringLiteral("BauteilVariante"), TFieldKind::String, 200);
    variant->SetDisplayLabel(QStringLiteral("Variante"));
    q.OnCalcFields = [this](TDataSet&) { CalcFields(); };
}

void TProjektVersions::CalcFields() {
    // qPVersCalcFields: the names of the part and variant
    WritePartNames(*q_);
}

// Hooks up the query, then the data source and the grid colours, and last the controls and the
// routines callable by name. Lambdas that outlive this call copy the local qn and fetch the table
// k anew or use the static one; they must not hold references to other locals.
void TProjektVersions::WireEvents() {
    const VersionKindInfo& k = versionKindInfo(kind_);
    TZQuery& q = *q_;
    const QString qn = QLatin1String(k.qPrefix);
    q.BeforeOpen = [this, qn](TDataSet& ds) {
        // leaves the trace with the statement as its step text (an error unwinds it)
        TraceEnter(QStringLiteral("TfrmMain.") + qn + QStringLiteral("BeforeOpen"));
        qryBeforeOpen(ds);
        // Forgets the row on display, so the first DataChange after a reopen refills the combos
        // even if the cursor lands on the same id.
        shownId_ = -1;
        TraceLeave(q_->SQL().Text());
    };
    q.AfterOpen = [this, qn](TDataSet& ds) {
        TraceScope t(QStringLiteral("TfrmMain.") + qn + QStringLiteral("AfterOpen"));
        const VersionKindInfo& k = versionKindInfo(kind_);
        static const std::pair<const char*, const char*> labels[] = {
            {"Pruefer", "Prüfer"},        {"PrueferD", "Prüfdatum"},     {"FreigeberD", "Freigabedatum"},
            {"MengeFertig", "Menge Fertig"}, {"MengeOffen", "Menge Offen"}};
        for (const auto& [f, l] : labels)
            if (TField* field = ds.FindField(QLatin1String(f))) field->SetDisplayLabel(QString::fromUtf8(l));
        // The user cannot type into these fields. Code that has to set Status or Projekt_ID goes
        // through WriteLocked, as OnNewRecord and StatusClick do.
        for (const char* n : {"ID", "ID_ID", "Projekt_ID", "Status"})
            if (TField* f = ds.FindField(QLatin1String(n))) f->SetReadOnly(true);
        // Hides keys and internal columns from the grid; the fields stay in the dataset and are
        // still read and written by code. FindField lets a column that the query does not deliver
        // pass silently.
        for (const char* n : {"ID", "ID_ID", "Projekt_ID", "Bauteil_ID", "BauteilVariante_ID", "MengeFertig", "MengeOffen",
                              "VPreis", "SNr", "ArtikelNr", "ArtikelNr2", "Barcode", "OptA", "OptB", "OptC", "Kennz"})
            if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
        FieldDisplay& fd = MainFieldDisplay();
        // The tag numbers must match those in CreateGridEditors: 117 belongs to OptA both for the
        // text shown here and for the list offered in the cell.
        const std::pair<const char*, int> tags[] = {{"OptA", 117}, {"OptB", 118}, {"OptC", 119}};
        for (const auto& [n, tag] : tags)
            if (TField* f = ds.FindField(QLatin1String(n))) {
                f->SetTag(tag);
                fd.BindFieldText(f, FieldText::slLanguage);
            }
        for (const char* n : {"Datum", "Termin", "PrueferD", "FreigeberD"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Datum);
        fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
        fd.BindFieldText(ds, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
        fd.BindFieldText(ds, QStringLiteral("Handbuch"), FieldText::Handbuch);
        fd.BindFieldText(ds, QStringLiteral("Beschreibung"), FieldText::Beschreibung);
        // qPVersStatusGetText serves both lists
        if (TField* f = ds.FindField(QStringLiteral("Status")))
            f->OnGetText = [this, &ds](TField& field, QString& text, bool) {
                const VersionKindInfo& k = versionKindInfo(kind_);
                // The trace is written at log level 1 alone, because the text is asked for again
                // and again while the grid paints.
                const bool trace = LogLevel == 1;
                if (trace) TraceEnter(QStringLiteral("TfrmMain.qPVersStatusGetText"));
                text = VersionStatusText(
                    ds.IsEmpty(), field.AsVariant(),
                    [this, &k](int v) {
                        // The status value serves directly as an index, so VersionStatuses must
                        // keep each entry at the position equal to its value. The text shown is
                        // the tooltip of the matching status button, and it is empty when that
                        // button does not exist.
                        auto* b = qobject_cast<QWidget*>(Find(Named(k.statusPrefix, VersionStatuses()[size_t(v)].suffix)));
                        return b ? b->toolTip() : QString();
                    },
                    ProjektLangText(kVersionCurrentText));
                if (trace) TraceLeave();
            };
        SetEnabled(k.btnSave, false);
        // New, Copy and Delete follow the read-only state of the query, and Delete also needs a
        // row. Save stays off until an edit or insert begins.
        SetEnabled(k.btnNew, !ds.ReadOnly());
        SetEnabled(k.btnCopy, !ds.ReadOnly());
        SetEnabled(k.btnDelete, !ds.ReadOnly() && !ds.IsEmpty());
        for (const char* b : {k.btnPrint, k.btnExp, k.manual}) SetEnabled(b, true);
        if (grid_) grid_->SetDataSource(grid_->DataSource());
    };
    // Shared by edit and insert: as soon as a row is being changed it can be saved or dropped.
    // ButtonsAfterPost switches both buttons off again.
    auto edited = [this](TDataSet&) {
        const VersionKindInfo& k = versionKindInfo(kind_);
        SetEnabled(k.btnAbort, true);
        SetEnabled(k.btnSave, true);
    };
    q.AfterEdit = edited;
    q.AfterInsert = edited;
    // Ties the new version to the record in front and starts it with status 0. Both fields are
    // read-only to the user, hence WriteLocked.
    q.OnNewRecord = [this](TDataSet& ds) {
        const VersionKindInfo& k = versionKindInfo(kind_);
        WriteLocked(ds.FindField(QStringLiteral("Projekt_ID")), qlonglong(BaseId()));
        WriteLocked(ds.FindField(QStringLiteral("Status")), 0);
        for (const char* n : {k.partCombo, k.caseCombo})
            if (auto* c = FindAs<QComboBox>(n); c && c->count() > 0) {
                // Signals are blocked so that putting the combo back to its first entry does not
                // count as a choice by the user and write into the new row.
                const QSignalBlocker block(c);
                c->setCurrentIndex(0);
            }
    };
    q.BeforePost = [this, qn](TDataSet& ds) {
        TraceScope t(QStringLiteral("TfrmMain.") + qn + QStringLiteral("BeforePost"));
        // the row of the current state exists only in the list
        if (ds.State() != TDataSetState::Insert && IntValue(ds, "ID") == 0) Refuse();
        qryBeforePost(ds);
    };
    // The cached data of this version is out of date after the save; dropping the one entry leaves
    // the other versions in the cache.
    q.AfterPost = [this](TDataSet& ds) {
        ButtonsAfterPost();
        shared_.Versions.drop(IntValue(ds, "ID"));
    };
    q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    q.AfterCancel = [this](TDataSet&) { AfterCancel(); };
    q.BeforeDeleteAsk = [this](TDataSet&) { BeforeDeleteAsk(); };
    q.BeforeDelete = [this](TDataSet&) { BeforeDelete(); };
    q.AfterDelete = [this](TDataSet&) { ButtonsAfterPost(); };
    // Closing saves a pending edit. DoOpen closes the list before loading it again, so changing
    // the record or the filter in the middle of an edit posts it, with the checks of BeforePost.
    q.BeforeClose = [](TDataSet& ds) {
        if (Editing(ds)) ds.Post();
    };
    // Puts the controls into the state without a list and empties the version cache.
    // CreateComponents also calls it once for the initial state.
    q.AfterClose = [this](TDataSet&) {
        const VersionKindInfo& k = versionKindInfo(kind_);
        for (const char* b : {k.btnAbort, k.btnSave, k.btnNew, k.btnCopy, k.btnDelete, k.btnPrint, k.btnExp, k.manual,
                              k.partButton})
            SetEnabled(b, false);
        shared_.Versions.clear();
    };
    // Without a field the panel is refreshed. With one, a change to Status, Bauteil_ID, Handbuch
    // or Info goes on to DataChange, while typing in Bezeichnung or Termin returns at once.
    ds_->OnDataChange = [this](TDataSource& src, TField* f) {
        // a typed key changes a field; the panel follows rows, the status and the part
        if (f && f->FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) != 0 &&
            f->FieldName().compare(QLatin1String("Bauteil_ID"), Qt::CaseInsensitive) != 0 &&
            f->FieldName().compare(QLatin1String("Handbuch"), Qt::CaseInsensitive) != 0 &&
            f->FieldName().compare(QLatin1String("Info"), Qt::CaseInsensitive) != 0)
            return;
        RunLogged([&] { DataChange(&src); });
    };

    // grdPVersDrawColumnCell: the status colour, the current-state row darker
    if (grid_)
        grid_->OnCellColors = [](TDBGrid& g, TField* field, int row, const CellState& state) -> std::optional<CellColors> {
            TDataSet* ds = g.DataSet();
            if (!ds || !field) return std::nullopt;
            const bool trace = LogLevel == 1;
            if (trace) TraceEnter(QStringLiteral("TfrmMain.grdPVersDrawColumnCell"));
            const TField* status = ds->FindField(QStringLiteral("Status"));
            const TField* id = ds->FindField(QStringLiteral("ID"));
            // Status and ID are read from the row being painted, not from the current row;
            // otherwise the whole grid would take the colour of the selected version. A missing
            // column is passed as an empty value.
            const CellColors c = VersionCellColors(field->FieldName(), status ? ds->RowValue(row, status) : QVariant(),
                                                   id ? ds->RowValue(row, id) : QVariant(), state, ds->IsEmpty(),
                                                   field->ReadOnly(), field->DataType() == TFieldKind::Memo ||
                                                                          field->DataType() == TFieldKind::Blob);
            if (trace) TraceLeave();
            return c;
        };

    // the controls and the routines by name
    auto click = [this](QObject* o, std::function<void(QObject*)> fn) {
        if (auto* b = qobject_cast<QAbstractButton*>(o))
            QObject::connect(b, &QAbstractButton::clicked, this, [fn, b] { RunLogged([&] { fn(b); }); });
    };
    // Registers a routine under its name on the window, from where CallHandler reaches it: the tab
    // change below opens the list through "qPVersDoOpen" or its device counterpart. RunLogged
    // wraps the call.
    auto named = [this](const QString& n, std::function<void(QObject*)> fn) {
        RegisterHandler(owner_, n, [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    const QString sp = QLatin1String(k.statusPrefix);
    named(qn + QStringLiteral("DoOpen"), [this](QObject*) { DoOpen(); });
    named(QLatin1String(k.dsPrefix) + QStringLiteral("DataChange"), [this](QObject* s) { DataChange(s); });
    named(sp + QStringLiteral("StatusClick"), [this](QObject* s) { StatusClick(s); });
    named(sp + QStringLiteral("BauteilClick"), [this](QObject* s) { PartClick(s); });
    named(QLatin1String(k.partCombo) + QStringLiteral("Change"), [this](QObject* s) { PartChange(s); });
    named(QLatin1String(k.caseCombo) + QStringLiteral("Change"), [this](QObject* s) { CaseChange(s); });
    for (const VersionStatusInfo& s : VersionStatuses())
        click(Find(Named(k.statusPrefix, s.suffix)), [this](QObject* b) { StatusClick(b); });
    click(Find(k.partButton), [this](QObject* b) { PartClick(b); });
    // Each date routine can be reached by a click and by name. The lambdas keep the bare field
    // pointer, which is fine because it points to a string literal in the static table.
    for (const DateButton& d : kDateButtons) {
        const char* field = d.field;
        named(sp + QLatin1String(d.suffix) + QStringLiteral("Click"), [this, field](QObject*) { DateClick(field); });
        click(Find(Named(k.statusPrefix, d.suffix)), [this, field](QObject*) { DateClick(field); });
    }
    for (const char* c : {k.partCombo, k.caseCombo})
        if (auto* combo = FindAs<QComboBox>(c)) {
            // Comparing pointers is enough here, since c was copied from this very table entry.
            const bool part = c == k.partCombo;
            HandlersOf(combo).OnChange = [this, part](QObject* s) {
                RunLogged([&] {
                    if (part) PartChange(s);
                    else CaseChange(s);
                });
            };
        }
    // the tab shown opens the list of the record shown
    if (auto* pages = FindAs<TPageControl>(kindInfo(kind_).subTabs))
        QObject::connect(pages, &QTabWidget::currentChanged, this, [this, pages, qn] {
            const TTabSheet* sheet = pages->ActivePage();
            if (!sheet || sheet->objectName() != QLatin1String(versionKindInfo(kind_).sheet)) return;
            // Loads when the list is closed or when its rows belong to another record, for
            // instance Projekt_ID 12 while the record in front is 15. Coming back to the tab with
            // the same record keeps the list and its cursor. An open but empty list has no row to
            // compare and is left as it is.
            if (!q_->Active() || (!q_->IsEmpty() && IntValue(*q_, "Projekt_ID") != BaseId()))
                CallHandler(owner_, qn + QStringLiteral("DoOpen"), pages);
        });
    // The name is the same for both kinds, so just the project instance registers it; the user
    // edits of the device tab call that one too.
    if (kind_ == RecordKind::Project)
        named(QStringLiteral("ebedUserDblClick"), [](QObject* s) { VersionUserDblClick(s); });
    for (const char* f : kUserFields)
        if (QObject* e = Find(QLatin1String(k.editPrefix) + QLatin1String(f)))
            e->installEventFilter(new ClickFilter(QEvent::MouseButtonDblClick, Qt::LeftButton, [this](QObject* w) {
                CallHandler(owner_, QStringLiteral("ebedUserDblClick"), w);
            }, e));
}

// Gives the version grid its cell editors. The editor is chosen when a cell is entered, so the
// combos offer what the panel's combos hold at that moment.
void TProjektVersions::CreateGridEditors() {
    if (!grid_) return;
    editors_ = new GridEditors(this);
    // The delegate in use so far is handed over before it is replaced at the end of this method,
    // so it must be read here and not afterwards.
    auto* delegate = new CellPaintingEditorDelegate(editors_, grid_, grid_->itemDelegate());
    // grdPVersSelectEditor: the combos of the tab in front
    delegate->OnSelectEditor = [this](QAbstractItemView* g, TField* field, QWidget*& editor) {
        editor = nullptr;
        // Leaving editor at nullptr tells the caller that this routine supplies no editor for the
        // cell.
        if (MainState().ReadOnlyMode || !field) return;
        editors_->ReadOnlyMode = false;
        // The general editors get the first chance; the special cases below are for fields they do
        // not serve. The reset afterwards drops whatever a failed attempt may have left in editor.
        if (editors_->grdSelectEditor(g, field, editor) && editor) return;
        editor = nullptr;
        auto* pages = FindAs<TPageControl>("pgProjMain");
        const bool project = pages && pages->ActivePage() &&
                             pages->ActivePage()->objectName() == QLatin1String("tabPProjekt");
        const VersionKindInfo& k = versionKindInfo(project ? RecordKind::Project : RecordKind::Device);
        const QString n = field->FieldName();
        auto is = [&n](const char* name) { return n.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("Bauteil_ID") || is("Bauteil") || is("BauteilVariante_ID") || is("BauteilVariante")) {
            // Id and name columns lead to the same combo: Bauteil_ID and Bauteil to the parts, the
            // two variant columns to the variants.
            auto* source = FindAs<QComboBox>(is("Bauteil_ID") || is("Bauteil") ? k.partCombo : k.caseCombo);
            if (!source) return;
            QComboBox* c = editors_->GetGridCombo();
            CopyObject(source, c, editors_->FocusedCellRect);
            editor = c;
        } else if (is("OptA") || is("OptB") || is("OptC")) {
            // The same numbers as the field tags set in AfterOpen; the two places must stay in
            // step.
            const int text = is("OptA") ? 117 : is("OptB") ? 118 : 119;
            if (!editors_->SelectEditorLangList(optHolder_, editor, field, text, true)) return;
            // Set after the list has been built, and just when building it succeeded, because
            // optHolder_ is the control being offered for this cell.
            HandlersOf(optHolder_).OnChange = [this](QObject* s) { RunLogged([&] { editors_->qOptABCEdit(s); }); };
        }
    };
    grid_->setItemDelegate(delegate);
}

// ---- opening --------------------------------------------------------------------------------

void TProjektVersions::DoOpen() {
    const VersionKindInfo& k = versionKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("DoOpen"));
    TZQuery& q = *q_;
    if (q.Active()) q.Close();
    if (changed_->Active()) changed_->Close();
    const qint64 base = BaseId();
    // Without a saved record there is nothing to list. Both queries are closed by now, so the tab
    // ends up empty instead of showing the versions of the previous record.
    if (base <= 0) return;
    VersionListInput in;
    in.baseId = base;
    auto* filter = FindAs<TSpeedButton>(k.filterButton);
    in.filterDown = filter && filter->Down();
    // Passes each checkable menu entry on as a pair of status number and check mark; separators
    // and plain actions are left out. Unchecked entries go along too, so BuildVersionListSQL sees
    // the complete choice.
    if (auto* menu = FindAs<TPopupMenu>(k.filterMenu))
        for (QAction* a : menu->actions())
            if (a->isCheckable()) in.items << std::pair<int, bool>(Tag(a), a->isChecked());
    // A negative type index means that the connection does not know its type, and the global one
    // is used instead.
    in.dbType = q.Connection()->TypeIndex() >= 0 ? q.Connection()->TypeIndex() : DataBaseTypeIndex;
    in.currentText = ProjektLangText(kVersionCurrentText);
    const SqlText sql = BuildVersionListSQL(*q.Connection(), in);
    q.SQL().SetText(sql.text());
    // The values go in as parameters after the text is set, because the parameters are looked up
    // by their names in that statement.
    for (const auto& [n, v] : sql.params) q.ParamByName(n)->SetValue(v);
    for (const char* n : {k.partCombo, k.caseCombo})
        if (auto* c = FindAs<QComboBox>(n); c && c->count() > 0) {
            // Blocked, so that resetting the combos before the new rows arrive is not taken for a
            // change of part or variant.
            const QSignalBlocker block(c);
            c->setCurrentIndex(0);
        }
    q.Open();
}

// ---- record events --------------------------------------------------------------------------

void TProjektVersions::ButtonsAfterPost() {
    const VersionKindInfo& k = versionKindInfo(kind_);
    SetEnabled(k.btnAbort, false);
    SetEnabled(k.btnSave, false);
    SetEnabled(k.btnDelete, q_->Active() && !q_->ReadOnly() && !q_->IsEmpty());
}

// Cancelling restores the row, but the part and variant combos are not bound to the dataset and
// would go on showing the dropped choice. They are set again from the row here.
void TProjektVersions::AfterCancel() {
    const VersionKindInfo& k = versionKindInfo(kind_);
    ButtonsAfterPost();
    auto* part = FindAs<QComboBox>(k.partCombo);
    auto* variant = FindAs<QComboBox>(k.caseCombo);
    if (q_->IsEmpty()) {
        ResetCombos({part, variant});
        return;
    }
    if (!part) return;
    SelectComboData(part, IntValue(*q_, "Bauteil_ID"));
    // Index 0 is the empty entry and -1 means not found, so just a real part gets its variants
    // loaded. In read-only mode the variant combo is filled but stays disabled.
    if (part->currentIndex() > 0 && variant) {
        variant->setEnabled(!MainState().ReadOnlyMode);
        FillCase(IntValue(*q_, "Bauteil_ID"), IntValue(*q_, "BauteilVariante_ID"));
    }
}

void TProjektVersions::BeforeDeleteAsk() {
    const VersionKindInfo& k = versionKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.qPrefix) + QStringLiteral("BeforeDelete"));
    auto* record = FindAs<QWidget>(k.recordDelete);
    auto* own = FindAs<QWidget>(k.btnDelete);
    // The answer depends on whether the record's own delete button is enabled and whether this
    // tab's delete button is hidden. A missing button counts as not enabled or not visible. A
    // refusal throws before the cache is touched or the common delete step runs.
    if (!VersionDeleteAllowed(record && record->isEnabled(), own && !own->isHidden())) Refuse();
    shared_.Versions.drop(IntValue(*q_, "ID"));
    qryBeforeDeleteAsk(*q_);
}

// Runs before the row is removed, while qryDeleteFoto can still read from it which picture belongs
// to the version.
void TProjektVersions::BeforeDelete() { qryDeleteFoto(*q_); }

// ---- display --------------------------------------------------------------------------------

void TProjektVersions::FillCase(qint64 part, qint64 variant) {
    FillVariantCombo(FindAs<QComboBox>(versionKindInfo(kind_).caseCombo), *q_->Connection(), part, variant);
}

// Works in two parts. The first sets the enabled states and the status buttons on each call; the
// second, behind the test of shownId_, refills the combos and the changed positions for another
// row. A null sender, as SetPart passes it, leaves the part combo as it is.
void TProjektVersions::DataChange(QObject* sender) {
    const VersionKindInfo& k = versionKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.dsPrefix) + QStringLiteral("DataChange"));
    TZQuery& q = *q_;
    VersionDisplayInput in;
    in.listOpen = q.Active();
    // A closed list counts as empty, and IsEmpty is asked just on an open one.
    in.listEmpty = !q.Active() || q.IsEmpty();
    in.listReadOnly = q.ReadOnly();
    // Gathers the row's values into plain variants, so DecideVersionDisplay decides from its input
    // alone and needs no dataset.
    for (auto [field, target] : {std::pair<const char*, QVariant*>{"ID", &in.id}, {"Status", &in.status},
                                 {"Bauteil_ID", &in.bauteilId}, {"BauteilVariante_ID", &in.varianteId},
                                 {"Handbuch", &in.handbuch}, {"Info", &in.info}})
        *target = Value(q, field);
    const VersionDisplay d = DecideVersionDisplay(in);
    SetEnabled(k.manualExec, d.manualOpen);
    SetEnabled(k.detail, d.panel);
    if (grid_) grid_->Model().SetReadOnly(!d.panel);
    SetEnabled(k.partButton, d.buttons);
    // The temporary byte array lives until the end of the full statement, so the pointer is valid
    // during the call. It must not be stored in a variable and used on a later line.
    for (const DateButton& b : kDateButtons) SetEnabled(Named(k.statusPrefix, b.suffix).toLatin1().constData(), d.buttons);
    SetEnabled(k.gotoPart, d.gotoPart);
    SetEnabled(k.gotoVariant, d.gotoVariant);
    SetEnabled(k.infoLabel, d.infoLabel);
    // A negative value means that no status is to be shown, and the buttons stay as they are.
    // Otherwise the one with the equal value goes down and the others come up.
    if (d.statusButton >= 0)
        for (const VersionStatusInfo& s : VersionStatuses())
            if (auto* b = FindAs<TSpeedButton>(Named(k.statusPrefix, s.suffix).toLatin1().constData()))
                b->setDown(s.value == d.statusButton);

    const qint64 id = IntValue(q, "ID");
    // Ends the call for a row already shown: with version 7 on display, a change to its Handbuch
    // updates the buttons above but neither reloads the combos nor reads the positions again.
    if (in.listEmpty || id == shownId_) return;
    shownId_ = id;
    auto* part = FindAs<QComboBox>(k.partCombo);
    auto* variant = FindAs<QComboBox>(k.caseCombo);
    const qint64 partId = IntValue(q, "Bauteil_ID");
    const qint64 variantId = IntValue(q, "BauteilVariante_ID");
    // findData returns -1 for a part the combo does not list, and 0 is the empty entry, so the
    // test for greater than 0 below means a listed part.
    const int at = part ? part->findData(qlonglong(partId)) : -1;
    if (variant) {
        if (at > 0) {
            variant->setEnabled(!MainState().ReadOnlyMode);
            FillCase(partId, variantId);
        } else {
            // No listed part means no choice of variant. Clearing the combo is blocked so that it
            // does not run CaseChange and empty the variant stored in the row.
            const QSignalBlocker block(variant);
            variant->setEnabled(false);
            variant->clear();
        }
    }
    if (sender && part) {
        // The combo follows the row here, not the user, so its signals stay off. With at at -1 the
        // combo shows no selection.
        const QSignalBlocker block(part);
        part->setCurrentIndex(at);
    }
    if (variant && variant->count() > 0) {
        const QSignalBlocker block(variant);
        variant->setCurrentIndex(variant->findData(qlonglong(variantId)));
        // The row has a variant, but the search ended at the empty entry or found nothing; the
        // combo is then filled once more with that variant as its target.
        if (variant->currentIndex() < 1 && variantId > 0) FillCase(partId, variantId);
    }
    // the changed positions, read again only for another version
    TZReadOnlyQuery& changed = *changed_;
    // The tag is compared as well as shownId_, because SetPart resets shownId_ for the same
    // version. After a change of part the combos are refreshed, but the positions of version 7
    // stay loaded.
    if (id != Tag(&changed) || !changed.Active()) {
        changed.Close();
        changed.SQL().SetText(ChangedPositionsSQL(id, BaseId()).join(QLatin1Char('\n')));
        changed.Open();
        if (TField* f = changed.FindField(QStringLiteral("Status")))
            f->OnGetText = [this](TField& field, QString& text, bool) {
                text = PositionStatusGetText(owner_, field.AsVariant());
            };
        // the position's fields as a user reads them: keys hidden, the part and variant by name
        for (const char* n : {"ID", "ID_ID", "IDGUID", "IDGUIDT", "Projekt_ID", "Projekt_Pos_ID", "ProjektPos_ID",
                              "ProjektVersion_ID", "ID_ID_Version", "Foto_ID", "Geloescht", "AendDatum", "OptA", "OptB", "OptC", "Kennz"})
            if (TField* f = changed.FindField(QLatin1String(n))) f->SetVisible(false);
        FieldDisplay& fd = MainFieldDisplay();
        const std::pair<const char*, const char*> names[] = {{"Bauteil_ID", "Bauteil"}, {"BauteilVariante_ID", "Variante"}};
        for (const auto& [n, title] : names)
            if (TField* f = changed.FindField(QLatin1String(n))) {
                // Both columns keep their numeric ids and just display names, which is why the
                // titles and the left alignment are changed along with the text.
                fd.BindFieldText(f, QLatin1String(n) == QLatin1String("Bauteil_ID") ? FieldText::Bauteil_ID
                                                                                     : FieldText::BauteilVariante_ID2);
                f->SetDisplayLabel(QString::fromUtf8(title));
                f->SetAlignment(TFieldAlignment::Left);  // a name, not a number
            }
        if (TField* f = changed.FindField(QStringLiteral("Bemerkung"))) fd.BindFieldText(f, FieldText::Beschreibung);
        // Set after the query has opened and its fields are prepared, so the tag names the version
        // whose rows are actually loaded.
        SetTag(&changed, int(id));
    }
}

// ---- buttons --------------------------------------------------------------------------------

void TProjektVersions::StatusClick(QObject* sender) {
    if (!IsSpeedButton(sender)) return;
    const VersionKindInfo& k = versionKindInfo(kind_);
    TraceScope t(QLatin1String(k.statusPrefix) + QStringLiteral("StatusClick"));
    TZQuery& q = *q_;
    if (!q.Active()) return;
    if (q.ReadOnly()) {
        // The click has already moved the pressed state of the buttons. Running DataChange puts
        // the button of the stored status down again.
        DataChange(ds_.get());
        return;
    }
    const int tag = Tag(sender);
    const QVariant status = Value(q, "Status");
    // Clicking the current status starts no edit. The null test matters because a null converts to
    // 0: without it, a click on the status with value 0 would be ignored on a row that has no
    // status yet.
    if (status.isValid() && !status.isNull() && status.toLongLong() == tag) return;
    if (!Editing(q)) q.Edit();
    CallHandler(owner_, QStringLiteral("CheckActiveControlToDB"), nullptr);
    // The field is read-only for the user, hence WriteLocked. The change to Status passes the
    // filter in OnDataChange, so the buttons follow the new value.
    WriteLocked(q.FindField(QStringLiteral("Status")), tag);
}

// Asks the database rather than the combo, which may have been filled before the variant was
// deleted. The id is an integer, so it goes into the statement without quoting.
bool TProjektVersions::VariantExists(qint64 variant) const {
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q_->Connection()));
    r->SQL().SetText(QStringLiteral("SELECT ID FROM bauteilvariante WHERE ID=") + QString::number(variant));
    r->Open();
    return !r->IsEmpty();
}

// Copies the three codes of the variant into the version row. If the variant is not found, an
// empty value is written instead, so the codes of the previous variant do not remain. The caller
// must have the query in edit state already.
void TProjektVersions::CopyVariantCodes(qint64 variant) {
    TZQuery& q = *q_;
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection()));
    r->SQL().SetText(QStringLiteral("SELECT ID, Barcode, ArtikelNr, ArtikelNr2 FROM bauteilvariante WHERE ID=") +
                     QString::number(variant));
    r->Open();
    for (const char* n : {"Barcode", "ArtikelNr", "ArtikelNr2"}) {
        TField* f = q.FindField(QLatin1String(n));
        if (!f) continue;
        const QVariant v = r->IsEmpty() ? QVariant() : r->FieldByName(QLatin1String(n))->AsVariant();
        WriteLocked(f, v);
    }
}

// Lets the user pick part and variant in one step and then brings fields and combos into line.
// Cancelling, or choosing the same pair again, leaves the row untouched and out of edit state.
void TProjektVersions::PartClick(QObject* sender) {
    const VersionKindInfo& k = versionKindInfo(kind_);
    TraceScope t(QLatin1String(k.statusPrefix) + QStringLiteral("BauteilClick"));
    TZQuery& q = *q_;
    if (!q.Active() || q.IsEmpty()) return;
    TAuswahlParams p;
    p.BauteilID = int(IntValue(q, "Bauteil_ID"));
    p.VarianteID = int(IntValue(q, "BauteilVariante_ID"));
    // captioned as the positions' part button
    auto* chooser = qobject_cast<QWidget*>(Find("spPPBauteil"));
    const std::optional<TAuswahlParams> r = PickPartBelow(qobject_cast<QWidget*>(sender), p.BauteilID, p.VarianteID,
                                                          chooser ? chooser->toolTip() : QString());
    if (!r) return;
    if (r->BauteilID != p.BauteilID || r->VarianteID != p.VarianteID) {
        if (!Editing(q)) q.Edit();
        auto* part = FindAs<QComboBox>(k.partCombo);
        const int at = part ? part->findData(qlonglong(r->BauteilID)) : -1;
        if (at >= 0) {
            {
                // The combo is moved with its signals off and PartChange is called directly
                // afterwards, so the change is handled once and not twice.
                const QSignalBlocker block(part);
                part->setCurrentIndex(at);
            }
            PartChange(part);
        } else {
            // a part the combo does not list yet keeps the version's name
            SetPart(r->BauteilID, QString());
        }
        TField* variant = q.FindField(QStringLiteral("BauteilVariante_ID"));
        // Has to come after the part is set, because SetPart clears the variant or takes the
        // part's single one, which need not be the one picked. A pick without a variant is stored
        // as null, not as 0.
        auto setVariant = [&] {
            if (r->VarianteID > 0) variant->SetAsLargeInt(r->VarianteID);
            else variant->Clear();
        };
        setVariant();
        if (auto* c = FindAs<QComboBox>(k.caseCombo)) {
            // The combo is filled again just when it does not list the picked variant; the
            // selection is then set without signals, so CaseChange does not run on top of this.
            if (c->findData(qlonglong(r->VarianteID)) < 0) FillCase(r->BauteilID, r->VarianteID);
            const QSignalBlocker block(c);
            c->setCurrentIndex(c->findData(qlonglong(r->VarianteID)));
        }
        setVariant();
        CopyVariantCodes(r->VarianteID);
    }
}

void TProjektVersions::PartChange(QObject* sender) {
    // cboPVersBauteilChange
    auto* combo = qobject_cast<QComboBox*>(sender);
    TZQuery& q = *q_;
    if (!combo || !q.Active() || q.ReadOnly()) return;
    const VersionKindInfo& k = versionKindInfo(kind_);
    TraceScope t(QLatin1String(k.partCombo) + QStringLiteral("Change"));
    // No selection counts as part 0, which SetPart stores as a cleared field.
    const qint64 part = combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0;
    // Choosing the part already stored changes nothing. The comparison is waived when the list is
    // empty and no insert is under way, since there is no row whose part could be compared.
    if (part == IntValue(q, "Bauteil_ID") && !(q.IsEmpty() && q.State() != TDataSetState::Insert)) return;
    SetPart(part, combo->currentText());
}

// Writes the part and what depends on it: the name, the list of variants and the variant itself.
// PartChange and PartClick share it. A part of 0 clears the field, and an empty name keeps the
// Bezeichnung already entered.
void TProjektVersions::SetPart(qint64 part, const QString& name) {
    const VersionKindInfo& k = versionKindInfo(kind_);
    TZQuery& q = *q_;
    if (!Editing(q)) q.Edit();
    TField* partField = q.FieldByName(QStringLiteral("Bauteil_ID"));
    if (part > 0) {
        partField->SetAsLargeInt(part);
        if (!name.isEmpty()) q.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(name);
    } else {
        partField->Clear();
    }
    FillCase(part, 0);
    auto* variants = FindAs<QComboBox>(k.caseCombo);
    // A combo with the empty entry and one variant has two items, which gives 1. A missing combo
    // gives 0, and the variant is then cleared below.
    const int count = variants ? variants->count() - 1 : 0;  // without the empty item
    if (part > 0 && count == 1) {
        {
            const QSignalBlocker block(variants);
            variants->setCurrentIndex(1);
        }
        // A part with a single variant needs no choice: the variant is selected and stored right
        // away. The call is direct because the selection above was made with signals blocked, and
        // CaseChange reads it from the combo.
        CaseChange(variants);
        return;
    }
    // With several variants or none, the old one belongs to the previous part and must not stay in
    // the row.
    q.FieldByName(QStringLiteral("BauteilVariante_ID"))->Clear();
    // The id of the row has not changed, so without this reset DataChange would stop at its test
    // and leave the variant combo as it was. The null sender keeps it from moving the part combo
    // that the user has just set.
    shownId_ = -1;
    DataChange(nullptr);
}

void TProjektVersions::CaseChange(QObject* sender) {
    // cboPVersCaseChange
    auto* combo = qobject_cast<QComboBox*>(sender);
    TZQuery& q = *q_;
    if (!combo || !q.Active() || q.ReadOnly()) return;
    TraceScope t(QLatin1String(versionKindInfo(kind_).caseCombo) + QStringLiteral("Change"));
    const qint64 variant = combo->currentIndex() >= 0 ? combo->currentData().toLongLong() : 0;
    // Compares with the stored variant, so a choice that changes nothing does not put the row into
    // edit state or read the codes again.
    if (variant == IntValue(q, "BauteilVariante_ID")) return;
    // a variant deleted meanwhile is not stored: the row keeps its variant and codes, the
    // combo shows the row's variant again
    if (variant > 0 && !VariantExists(variant)) {
        FillCase(IntValue(q, "Bauteil_ID"), IntValue(q, "BauteilVariante_ID"));
        return;
    }
    if (!Editing(q)) q.Edit();
    TField* f = q.FieldByName(QStringLiteral("BauteilVariante_ID"));
    if (variant > 0) {
        // The codes are copied in the same step, so Barcode and the article numbers in the row
        // belong to the variant just stored.
        f->SetAsLargeInt(variant);
        CopyVariantCodes(variant);
    } else {
        f->Clear();
    }
}

// The field is looked up by name at the click and not kept from the wiring, which runs before the
// list has been opened for the first time.
void TProjektVersions::DateClick(const char* field) {
    TZQuery& q = *q_;
    if (!q.Active()) return;
    CalendarClick(q.FindField(QLatin1String(field)));
}

}  // namespace vorak
