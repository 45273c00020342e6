/*
 * Runs the history lists over the table historie: for a project, a device, a single device and for
 * all entries, each with its own query, data source, detail controls and grid. CreateComponents
 * makes query and source, builds the sheet and wires the events; DoOpen composes the SQL from the
 * owner and the filter buttons. After that the dataset's events lead: opening sets up the fields,
 * DataChange fills the controls from the row, and combos, effort edit and stamps write back
 * through the row's edit state. The project and global lists are linked, so a change posted in one
 * refreshes the other.
 */
#include "projects/data/forms/history_form.h"

#include <utility>

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QMenu>
#include <algorithm>
#include <optional>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/clock.h"
#include "foundation/extlibs.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "parts/forms/listfillers_form.h"
#include "projects/data/projektrecords.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "projects/data/forms/currentrow.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/inputfilters_edit.h"
#include "ui/forms/mainpage.h"
#include "ui/forms/widgetrow.h"
#include "ui/pagebuttons_new.h"

namespace vorak {

namespace {

// A closed list counts as empty. A list without rows that is in insert state does not, because its
// new row is being filled and its controls must stay usable.
bool ListEmpty(const TDataSet& ds) { return !ds.Active() || (ds.IsEmpty() && ds.State() == TDataSetState::Browse); }

// Items of a filter menu in menu order: its checkable items (the status menu's change
// sub-menu at its end is never a filter item).
HistMenuItems MenuItems(QObject* menu) {
    // Carries each item's Tag and tick, which is what the SQL builder gets of the menu. A missing
    // object, or one that is no menu, gives an empty list.
    HistMenuItems out;
    auto* m = qobject_cast<QMenu*>(menu);
    if (!m) return out;
    for (QAction* a : m->actions())
        if (a->isCheckable() && !a->menu()) out << std::pair<int, bool>(Tag(a), a->isChecked());
    return out;
}

// The fields only code writes and those the grids leave out.
const char* const kReadOnly[] = {"ID", "Foto_ID", "Status", "FStatus", "AendDatum", "IDGUID", "IDGUIDT"};
// Only hides the columns; the fields stay in the dataset and are still read by name, as DataChange
// does with Foto_ID and Adr_ID.
const char* const kHidden[] = {"ID", "Foto_ID", "Adr_ID", "GPreis", "AendDatum", "IDGUID", "IDGUIDT", "Geloescht"};
// The grids' column titles of the entries' fields.
const std::pair<const char*, const char*> kTitles[] = {
    {"Projekt_ID", "Projekt"},        {"ProjektPos_ID", "ProjektPos"},     {"Projekteinzel_ID", "Einzelgerät"},
    {"Kosten_ID", "Kostenv."},        {"Adr_ID", "Adresse"},               {"AdrK_ID", "Kontakt"},
    {"Projekt", "Projekt Bez."},      {"FStatus", "B/F"},                  {"SNr", "Seriennummer"},
    {"GNr", "Gerätenummer"},          {"FDatum", "Datum fertig"},          {"FVersion", "Version fertig"},
    {"KundeBes", "Fehlerreport Kunde"}, {"RepNr", "RMA"},                  {"RepFehler", "Fehlercode"},
    {"RepBes", "Reparaturreport"}};

// The detail labels' names, by list (project, device, single device, extras page) and caption.
struct HistLabelNames {
    // The names stand in the order ListIndex gives, 0 to 3. A null name means that this list's
    // label is made without a component name and cannot be found by one.
    const char* caption;
    const char* names[4];
};
// Searched by caption in BuildDetail with a byte comparison, so a caption changed there must be
// changed here too, or its label loses its name. Captions without an entry, such as "Info" or
// "Aufwand", get unnamed labels.
const HistLabelNames kLabelNames[] = {
    {"Datum", {"lbProjektHistDatum", "lbProjektGHistDatum", "lbProjektEHistDatum", "lbProjektTermin2"}},
    {"Bezeichnung", {"lbProjektHistBez", "lbProjektGHistBez", "lbProjektEHistBez", "lbHistExBez"}},
    {"Datum fertig", {"lbProjektHistFDatum", "lbProjektGHistFDatum", "lbProjektEHistFDatum", "lbHistExFDatum"}},
    {"Handbuch", {"lbProjektHistHandbuch", "lbProjektGHistHandbuch", "lbProjektEHistHandbuch", "lbHistExHandbuch"}},
    {"Seriennummer", {"lbProjektHistSN", "lbProjektGHistSN", nullptr, "lbHistExSN"}},
    {"Gerätenummer", {"lbProjektHistGN", "lbProjektGHistGN", nullptr, "lbHistExGN"}},
    {"Vorgehen", {"lbProjektHistVorgehen", "lbProjektGHistVorgehen", "lbProjektEHistVorgehen", "lbHistExVorgehen"}},
    {"Adresse", {"lbHist1AdrKont", "lbHist2AdrKont", "lbHist3AdrKont", "lbHistAdrKont"}},
    {"Fehlerreport Kunde",
     {"lbProjektHistFehlerreport", "lbProjektHistGFehlerreport", "lbProjektEHistFehlerreport", "lbHistExFehlerreport"}},
    {"RMA", {"lbProjektHistRMA", "lbProjektGHistRMA", "lbProjektEHistRMA", "lbHistExRMA"}},
    {"Reparaturreport", {"lbProjektHistRepReport", "lbProjektGHistRepReport", "lbProjektEHistRepReport", "lbHistExtRepReport"}},
    {"Abrechnung", {"lbProjektHistAbrechnung", "lbProjektGHistAbrechnung", "lbProjektEHistAbrechnung", "lbHistExAbrechnung"}},
    {"Kostenv.", {"lbProjektHistKostenv", "lbProjektGHistKostenv", nullptr, "lbHistExKostenv"}},
    {"Fehlercode", {"lbProjektHistFehlercode", "lbProjektGHistFehlercode", nullptr, "lbHistExFehlercode"}},
};
// Column number for the name tables of this file (kLabelNames, kDateEdits and the static arrays in
// BuildDetail). It is spelled out rather than cast from the enum, so the tables do not depend on
// the order of the enum's values.
int ListIndex(HistoryList l) {
    return l == HistoryList::Project ? 0 : l == HistoryList::Device ? 1 : l == HistoryList::Single ? 2 : 3;
}
// The entry's date and done-date edits (the done date of a single device's entry keeps its own name).
const char* const kDateEdits[4][2] = {
    {"DBEdit56", "DBEdit73"}, {"DBEdit148", "DBEdit155"}, {"DBEdit179", "dbedH3FDatum"}, {"DBEdit61", "DBEdit139"}};

}  // namespace

// Only stores its list; query, source and controls come with CreateComponents. The owner is also
// the QObject parent and therefore deletes the list.
THistoryList::THistoryList(QWidget* owner, HistoryList list) : QObject(owner), owner_(owner), list_(list) {}

// Query and source are destroyed after this body, and their handlers would then call into an
// object half gone, so they are cut first. With BeforeClose cleared, a close during destruction no
// longer posts a row in edit either.
THistoryList::~THistoryList() {
    if (ds_) ds_->OnDataChange = nullptr;
    if (q_) {
        q_->AfterClose = nullptr;
        q_->BeforeClose = nullptr;
    }
}

// Accepts a null name and gives null for it. Entries of Info() that a list does not have can
// therefore be passed without a check, here as well as through SetEnabled and Down.
QObject* THistoryList::Find(const char* name) const {
    return name ? FindComponent(owner_, QLatin1String(name)) : nullptr;
}

// Serves widgets and menu actions alike. A missing component is passed over, which lets the events
// run before the sheet is built, as with the global list.
void THistoryList::SetEnabled(const char* name, bool on) {
    QObject* o = Find(name);
    if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(on);
}

// A filter button that the list does not have counts as not pressed.
bool THistoryList::Down(const char* name) const {
    auto* b = FindAs<TSpeedButton>(name);
    return b && b->Down();
}

// spHNew1, spHSave1, ...: the record buttons of the list.
QString THistoryList::Button(const char* what) const {
    return QStringLiteral("spH") + QLatin1String(what) + QLatin1String(Info().recordSuffix);
}

// The ID that the list's entries hang on, used for the SQL and for new rows. DoOpen refuses to
// open with 0 or less, except for the global list, which has no owner and is opened without this
// test.
qint64 THistoryList::OwnerId() const {
    switch (list_) {
    case HistoryList::Project:
        return ProjektBaseId(dynamic_cast<const TDataSet*>(Find("qProjekt")));
    case HistoryList::Device:
        return ProjektBaseId(dynamic_cast<const TDataSet*>(Find("qPGeraet")));
    case HistoryList::Single: {
        // A set SingleDevices hook decides which unit list is current; qPEinzel is asked only
        // without it. ProjectName makes the same choice, and the two must agree so that ID and
        // name come from one row.
        const TDataSet* units = SingleDevices ? SingleDevices() : dynamic_cast<const TDataSet*>(Find("qPEinzel"));
        return RowInt(units, "ID");
    }
    case HistoryList::Global:
        return 0;
    }
    return 0;
}

// Used for the Projekt text of new rows and for the decision about a version stamp; the global
// list gives an empty name.
QString THistoryList::ProjectName() const {
    switch (list_) {
    case HistoryList::Project:
        return RowText(dynamic_cast<const TDataSet*>(Find("qProjekt")), "Bezeichnung");
    case HistoryList::Device:
        return RowText(dynamic_cast<const TDataSet*>(Find("qPGeraet")), "Bezeichnung");
    case HistoryList::Single: {
        // the calculated project name of the single device
        const TDataSet* units = SingleDevices ? SingleDevices() : dynamic_cast<const TDataSet*>(Find("qPEinzel"));
        return RowText(units, "Projekt");
    }
    case HistoryList::Global:
        return {};
    }
    return {};
}

void THistoryList::CreateComponents() {
    const HistoryListInfo& k = Info();
    q_ = std::make_unique<TZQuery>();
    q_->SetName(QLatin1String(k.query));
    q_->SetConnection(&DB());
    q_->SetUpdateTable(QStringLiteral("historie"));
    // The lists with an owner start with a condition that no row meets, so opening the query
    // before DoOpen has set the owner shows nothing instead of foreign entries.
    q_->SQL().SetText(list_ == HistoryList::Global ? QStringLiteral("SELECT * FROM historie\nORDER BY Datum DESC")
                                                   : QStringLiteral("SELECT * FROM historie WHERE 0=1"));
    // the work log lists every entry: the grid shows the first ones at once, the rest comes as it is reached
    if (list_ == HistoryList::Global) q_->SetFetchOnDemand(true);
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QLatin1String(k.dataSource));
    ds_->SetDataSet(q_.get());
    // With automatic edit, typing in a bound control puts the row into edit state; AfterEdit then
    // enables Save and Abort.
    ds_->SetAutoEdit(true);
    // Registered under their names because other code reaches query and source through
    // FindComponent rather than through this object.
    RegisterComponent(owner_, q_.get());
    RegisterComponent(owner_, ds_.get());
    // the global list's sheet belongs to the extras page, which builds it later (BuildGlobalTab)
    if (list_ != HistoryList::Global) BuildTab();
    WireEvents();
    // Brings the controls into the state of a closed list without waiting for a first close.
    AfterClose();
}

// ---- the tab --------------------------------------------------------------------------------

void THistoryList::BuildGlobalTab() {
    // Callable more than once: grid_ is set at the end of a successful BuildTab and blocks a
    // second build. Without the sheet BuildTab leaves grid_ null, so a later call can still
    // succeed.
    if (list_ == HistoryList::Global && !grid_) BuildTab();
}

void THistoryList::BuildTab() {
    const HistoryListInfo& k = Info();
    auto* sheet = FindAs<TTabSheet>(k.sheet);
    if (!sheet) return;
    // A vertical layout already on the sheet is kept and extended; the panels go in at its top and
    // the grid at its end.
    auto* col = qobject_cast<QVBoxLayout*>(sheet->layout());
    if (!col) {
        col = new QVBoxLayout(sheet);
        col->setContentsMargins(2, 2, 2, 2);
    }
    const QString n = QLatin1String(k.recordSuffix);
    // the outer panel: the top bar and the two detail panels
    const QString outerName = QStringLiteral("panHist") + n;
    // The pattern of this method: a component that already exists under the name is taken over and
    // given its new parent, otherwise it is made. This keeps one control per name.
    auto* outer = qobject_cast<QWidget*>(FindComponent(owner_, outerName));
    if (!outer) outer = MakeComponent<TPanel>(owner_, outerName, sheet);
    outer->setParent(sheet);
    auto* outerCol = new QVBoxLayout(outer);
    outerCol->setContentsMargins(0, 0, 0, 0);

    auto* top = qobject_cast<QWidget*>(Find(k.topPanel));
    if (!top) top = MakeComponent<TPanel>(owner_, QLatin1String(k.topPanel), outer);
    top->setParent(outer);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    struct B {
        const char* what;
        const char* text;
        const char* hint;
        const char* handler;
    };
    const B buttons[] = {{"New", "Neu", "Neuer Eintrag", "spNewClick"},
                         {"Copy", "Kopie", "Eintrag kopieren", nullptr},
                         {"Save", "Speichern", "Eintrag speichern", "spSaveClick"},
                         {"Abort", "Abbruch", "Änderung verwerfen", nullptr},
                         {"Delete", "Löschen", "Eintrag löschen", nullptr},
                         {"Print", "Drucken", "Drucken", "spPrintClick"},
                         {"Exp", "Import/Export", "Import/Export", nullptr}};
    for (const B& b : buttons) {
        // The byte array must be a named variable, because constData is only valid while it lives.
        const QByteArray name = Button(b.what).toLatin1();
        TSpeedButton* btn = MakeBarButton(owner_, name.constData(), b.text, b.hint, top, bar);
        // Stays off until AfterOpen releases it. The global list's bar can be built after its
        // AfterClose has run, so the state is set here and not left to that event.
        btn->setEnabled(false);
        // Buttons without a handler in the table are made here but not connected here.
        if (!b.handler) continue;
        // Copied out of the loop variable so that the lambda holds the literal's address and no
        // reference to b.
        const char* handler = b.handler;
        QObject::connect(btn, &QAbstractButton::clicked, this,
                         [this, btn, handler] { RunLogged([&] { CallHandler(owner_, QLatin1String(handler), btn); }); });
    }
    // the filters: status and kind (their menus and clicks are the page's filter pattern),
    // done date and done version, and the quick search
    MakeBarButton(owner_, k.statusFilter, "Y", "Filter auf aktuellen Status", top, bar, true);
    MakeBarButton(owner_, k.kindFilter, "Y", "Filter auf B/F", top, bar, true);
    // Lists without a date or version filter have null names in Info(), and Down then reports
    // these filters as off.
    if (k.dateFilter) MakeBarButton(owner_, k.dateFilter, "D", "Filter auf Datum fertig", top, bar, true);
    if (k.versionFilter) MakeBarButton(owner_, k.versionFilter, "V", "Filter auf Version fertig", top, bar, true);
    auto* search = qobject_cast<QLineEdit*>(Find(k.searchEdit));
    if (!search) search = MakeComponent<QLineEdit>(owner_, QLatin1String(k.searchEdit), top);
    search->setParent(top);
    search->setMaximumWidth(200);
    bar->addWidget(search);
    TSpeedButton* searchButton = MakeBarButton(owner_, k.searchButton, "Y", "Filter auf Projekt", top, bar, true);
    // the toggle of the list's second detail panel (spHist1Det ... spHistDet, the projects page's
    // rule): the projects page connects the three lists built with it; the extras page's list is
    // built after that and connects its own
    const QString detName = QStringLiteral("spHist") + n + QStringLiteral("Det");
    TSpeedButton* toggle = MakeBarButton(owner_, detName.toLatin1().constData(), "▼", "", top, bar, true);
    // Only the global list connects its toggle here; doing so for the others as well would run
    // their handler twice per click and fold the panel back at once.
    if (list_ == HistoryList::Global)
        QObject::connect(toggle, &QAbstractButton::clicked, this, [this, toggle, detName] {
            RunLogged([&] { CallHandler(owner_, detName + QStringLiteral("Click"), toggle); });
        });
    // Reopens on every click, for pressing and for releasing, so that releasing the button brings
    // the unfiltered list back.
    QObject::connect(searchButton, &QAbstractButton::clicked, this, [this] { RunLogged([this] { DoOpen(); }); });
    // Return starts a new search only while the filter button is down; otherwise the text is kept
    // for the moment the button is pressed.
    QObject::connect(search, &QLineEdit::returnPressed, this, [this, searchButton] {
        if (searchButton->Down()) RunLogged([this] { DoOpen(); });
    });
    bar->addStretch(1);
    outerCol->addWidget(top);

    const QString det = list_ == HistoryList::Project  ? QStringLiteral("panPHistDet")
                        : list_ == HistoryList::Device ? QStringLiteral("panPGHistDet")
                        : list_ == HistoryList::Single ? QStringLiteral("panPEHistDet")
                                                       : QStringLiteral("panHistDet");
    auto* first = qobject_cast<QWidget*>(FindComponent(owner_, det));
    if (!first) first = MakeComponent<TPanel>(owner_, det, outer);
    first->setParent(outer);
    // the extras page's list: the project's part of the details (panHistDet2, shown with a
    // project) between the first panel and the toggled one (panHistDet3)
    const bool global = list_ == HistoryList::Global;
    // Example: the device list gets panPGHistDet and panPGHistDet2, the global list panHistDet,
    // panHistDet2 in the middle and panHistDet3 as the toggled one.
    const QString secondName = det + (global ? QStringLiteral("3") : QStringLiteral("2"));
    auto* second = qobject_cast<QWidget*>(FindComponent(owner_, secondName));
    if (!second) second = MakeComponent<TPanel>(owner_, secondName, outer);
    second->setParent(outer);
    // Stays null for the three lists of projects, devices and single devices. BuildDetail takes it
    // as the sign which of its two arrangements to build.
    QWidget* middle = nullptr;
    if (global) {
        middle = qobject_cast<QWidget*>(FindComponent(owner_, det + QStringLiteral("2")));
        if (!middle) middle = MakeComponent<TPanel>(owner_, det + QStringLiteral("2"), outer);
        middle->setParent(outer);
    }
    BuildDetail(first, second, middle);
    outerCol->addWidget(first);
    if (middle) outerCol->addWidget(middle);
    outerCol->addWidget(second);
    if (middle) {
        // the room the outer panel grows by stays below the panels; the bar keeps its height
        top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        outerCol->addStretch(1);
    }
    // Panels go above whatever the sheet's layout holds; the grid added below with stretch 1 takes
    // the remaining height.
    col->insertWidget(0, outer);

    // From here on grid_ is set, which BuildGlobalTab reads as "already built".
    grid_ = qobject_cast<TDBGrid*>(Find(k.grid));
    if (!grid_) grid_ = MakeComponent<TDBGrid>(owner_, QLatin1String(k.grid), sheet);
    grid_->setParent(sheet);
    grid_->SetDataSource(ds_.get());
    grid_->SetDrawMode(TGridDrawMode::Generic);
    col->addWidget(grid_, 1);
    WireGridEditors();
}

// Lays the controls out in grids of pairs, label then editor, with one row counter per panel: r
// for the first, mr for the middle, m for the second. With a middle panel, serial and device
// number, procedure, estimate and position move there, and RMA and error code go to the second
// panel; without it those fields share the first and second.
void THistoryList::BuildDetail(QWidget* first, QWidget* second, QWidget* middle) {
    const HistoryListInfo& k = Info();
    // Reuses a button of that name or makes one, and leaves it disabled; DataChange enables it
    // when the row allows. The explicit show is needed because Qt hides a widget that is given a
    // new parent.
    auto speed = [&](const char* name, const char* caption, const char* hint, QWidget* parent) {
        auto* b = FindAs<TSpeedButton>(name);
        if (!b) b = MakeComponent<TSpeedButton>(owner_, QLatin1String(name), parent);
        b->setParent(parent);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setEnabled(false);
        b->show();
        return b;
    };
    // Unlike the buttons and combos, an edit is made new on each call, so its name must not be
    // used by another list.
    auto edit = [&](const char* name, const char* field, QWidget* parent) {
        auto* e = MakeComponent<TDBEdit>(owner_, QLatin1String(name), parent);
        e->SetDataSource(ds_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto combo = [&](const char* name, QWidget* parent) {
        auto* c = FindAs<QComboBox>(name);
        if (!c) c = MakeComponent<QComboBox>(owner_, QLatin1String(name), parent);
        c->setParent(parent);
        c->setEditable(false);
        // Width is fixed at twelve characters plus icon, so a long entry filled in later does not
        // widen the panel.
        c->setMinimumContentsLength(12);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->show();
        return c;
    };
    const auto row = WidgetRow;
    const QString p = QLatin1String(k.prefix);
    auto* grid = new QGridLayout(first);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    // the status buttons (one group, Tag = code) and the kind buttons
    auto* statusRow = new QHBoxLayout;
    // Status and kind buttons are built the same way, named by prefix and suffix and tagged with
    // their code; DataChange finds them again by the same name.
    for (const auto* codes : {&HistStatusCodes(), &HistKindCodes()}) {
        for (const HistCodeInfo& c : *codes) {
            const QString name = p + QLatin1String(c.suffix);
            auto* b = qobject_cast<TSpeedButton*>(FindComponent(owner_, name));
            if (!b) b = MakeComponent<TSpeedButton>(owner_, name, first);
            b->setParent(first);
            b->setText(QString::fromUtf8(c.caption));
            b->setToolTip(QString::fromUtf8(c.hint));
            b->setCheckable(true);
            b->setAutoExclusive(true);
            SetTag(b, c.code);
            b->show();
            statusRow->addWidget(b);
        }
        statusRow->addSpacing(12);
    }
    // the buttons of the two groups exclude each other only within their group
    for (const auto* codes : {&HistStatusCodes(), &HistKindCodes()}) {
        // Auto-exclusive buttons under one parent would all exclude each other, so pressing a kind
        // would release the status. Each code list therefore gets a group of its own, and the
        // automatic rule is switched off before the button joins.
        auto* group = new QButtonGroup(first);
        group->setExclusive(true);
        for (const HistCodeInfo& c : *codes)
            if (auto* b = qobject_cast<QAbstractButton*>(FindComponent(owner_, p + QLatin1String(c.suffix)))) {
                b->setAutoExclusive(false);
                group->addButton(b);
            }
    }
    statusRow->addStretch(1);
    grid->addLayout(statusRow, 0, 0, 1, 4);
    // Captured by reference in add: a call fills the current row, and the code steps r on once
    // both columns are set. Forgetting the step puts two rows on top of each other.
    int r = 1;
    // a label of the detail panels, under its name where the list gives it one
    auto label = [this](const char* caption, QWidget* parent) -> QLabel* {
        for (const HistLabelNames& n : kLabelNames)
            if (qstrcmp(n.caption, caption) == 0 && n.names[ListIndex(list_)]) {
                auto* l = MakeComponent<QLabel>(owner_, QLatin1String(n.names[ListIndex(list_)]), parent);
                l->setText(QString::fromUtf8(caption));
                return l;
            }
        return new QLabel(QString::fromUtf8(caption), parent);
    };
    // Column 0 takes grid columns 0 and 1, column 1 takes 2 and 3; the odd ones hold the editors
    // and get the stretch below.
    auto add = [&](int column, const char* label_, QLayout* l) {
        grid->addWidget(label(label_, first), r, column * 2);
        grid->addLayout(l, r, column * 2 + 1);
    };
    const char* nameEdit = list_ == HistoryList::Project  ? "DBEdit53"
                           : list_ == HistoryList::Device ? "DBEdit106"
                           : list_ == HistoryList::Single ? "DBEdit60"
                                                          : "DBEdit62";
    add(0, "Bezeichnung", row({edit(nameEdit, "Bezeichnung", first)}));
    add(1, "Datum", row({edit(kDateEdits[ListIndex(list_)][0], "Datum", first)}));
    ++r;
    // the extras page's list has a version edit of its own (not the single device's)
    static const char* const versionNames[] = {"DBEdit54", "DBEdit109", "DBEdit70", "dbedHVersion"};
    const char* versionName = versionNames[ListIndex(list_)];
    QWidget* versionEdit = edit(versionName, "Version", first);
    versionEdit->installEventFilter(this);
    // The property tells eventFilter which field a double click stamps, so one filter serves both
    // version edits.
    versionEdit->setProperty("historyStampField", QStringLiteral("Version"));
    add(0, "Version", row({versionEdit}));
    auto* fdatum = edit(kDateEdits[ListIndex(list_)][1], "FDatum", first);
    TSpeedButton* fdatumButton = speed(k.doneDate, "...", "Auswahl Datum", first);
    QObject::connect(fdatumButton, &QAbstractButton::clicked, this, [this] { RunLogged([this] { FDatumClick(); }); });
    add(1, "Datum fertig", row({fdatum, fdatumButton}));
    ++r;
    auto* version = edit(k.versionEdit ? k.versionEdit : "dbedHFVersion", "FVersion", first);
    // The device and global lists leave this filter off, so a double click on their done version
    // does what a plain edit does.
    if (list_ != HistoryList::Device && list_ != HistoryList::Global) {
        // the done-version stamp works on the list the edit shows
        version->installEventFilter(this);
        version->setProperty("historyStampField", QStringLiteral("FVersion"));
    }
    // A plain line edit not bound to the field, as it accepts more than a number. DataChange fills
    // it from Aufwand and EffortExit writes it back.
    effort_ = qobject_cast<QLineEdit*>(Find(k.effortEdit));
    if (!effort_) effort_ = MakeComponent<QLineEdit>(owner_, QLatin1String(k.effortEdit), first);
    effort_->setParent(first);
    effort_->show();
    effort_->installEventFilter(this);
    // Marks the edit for eventFilter, which sends its key presses to EffortKeyPress.
    effort_->setProperty("historyEffortEdit", true);
    QObject::connect(effort_, &QLineEdit::editingFinished, this, [this] { RunLogged([this] { EffortExit(); }); });
    // A list without a sum label leaves sum_ null, and CalcSumme then returns before it queries
    // anything.
    if (k.sumLabel) {
        sum_ = qobject_cast<QLabel*>(Find(k.sumLabel));
        if (!sum_) sum_ = MakeComponent<QLabel>(owner_, QLatin1String(k.sumLabel), first);
        sum_->setParent(first);
        sum_->setText(QStringLiteral("(...)"));
        sum_->show();
    }
    add(0, "Version fertig", row({version}));
    // the sum label stands 6 pixels right of the effort edit
    QHBoxLayout* effortRow = sum_ ? row({effort_, sum_}) : row({effort_});
    effortRow->setSpacing(6);
    effortRow->addStretch(1);
    add(1, "Aufwand", effortRow);
    ++r;
    // the middle panel's grid (the extras page's list); else its rows stay in the first panel
    QGridLayout* mid = nullptr;
    int mr = 0;
    if (middle) {
        mid = new QGridLayout(middle);
        mid->setContentsMargins(2, 2, 2, 2);
        mid->setHorizontalSpacing(8);
    }
    // Usable only with a middle panel, because mid is null otherwise; the calls below stand in
    // branches that test middle.
    auto addMid = [&](int column, const char* label_, QLayout* l) {
        mid->addWidget(label(label_, middle), mr, column * 2);
        mid->addLayout(l, mr, column * 2 + 1);
    };
    QWidget* serialHost = middle ? middle : first;
    QHBoxLayout* serial = row({edit((p + QStringLiteral("SNr")).toLatin1().constData(), "SNr", serialHost)});
    // The project list's edit has a name outside the pattern of prefix plus GNr.
    const QString deviceNr = list_ == HistoryList::Project ? QStringLiteral("dbedH1GerNr") : p + QStringLiteral("GNr");
    QHBoxLayout* deviceRow = row({edit(deviceNr.toLatin1().constData(), "GNr", serialHost)});
    if (middle) {
        addMid(0, "Seriennummer", serial);
        addMid(1, "Gerätenummer", deviceRow);
        ++mr;
    } else {
        add(0, "Seriennummer", serial);
        add(1, "Gerätenummer", deviceRow);
        ++r;
    }
    // RMA and error code: in the toggled panel of the extras page's list
    QWidget* rmaHost = middle ? second : first;
    QHBoxLayout* rmaRow = row({edit((p + QStringLiteral("RepNr")).toLatin1().constData(), "RepNr", rmaHost),
                               speed(k.rmaButton, "...", "RMA Code erzeugen", rmaHost)});
    // the error code: the extension library's, or typed when it offers none
    // each list its own edit and button (a name another list uses would take that list's control)
    static const char* const codeEdits[] = {"dbedH1ErrCode", "dbedH2ErrCode", "dbedH3ErrCode", "dbedHErrCode"};
    static const char* const codeButtons[] = {"spGetErrorCode", "spGetErrorCode2", "spGetErrorCode3", "spGetErrorCode1"};
    QWidget* code = edit(codeEdits[ListIndex(list_)], "RepFehler", rmaHost);
    TSpeedButton* codeFct = speed(codeButtons[ListIndex(list_)], "...", "RMA Code erzeugen", rmaHost);
    codeFct->setVisible(false);  // shown when the library offers its error codes
    QHBoxLayout* codeRow = row({code, codeFct});
    if (!middle) {
        add(0, "RMA", rmaRow);
        add(1, "Fehlercode", codeRow);
        ++r;
    }
    // The edit's name is dbedHandbuch plus whatever follows the first ten characters of the
    // document button's name, so renaming that button changes this name too.
    add(0, "Handbuch",
        row({edit((QStringLiteral("dbedHandbuch") + QLatin1String(k.docButton).mid(10)).toLatin1().constData(),
                  "Handbuch", first),
             speed(k.docButton, "...", "Handbuch wählen", first), speed(k.docExec, ">", "Handbuch öffnen", first)}));
    add(1, "Info", row({edit((p + QStringLiteral("Info")).toLatin1().constData(), "Info", first)}));
    ++r;
    // Named DBMemo plus the prefix without its first two characters; the two memos of the second
    // panel add K and R to the same name.
    auto* memo = MakeComponent<TDBMemo>(owner_, QStringLiteral("DBMemo") + p.mid(2), first);
    memo->SetDataSource(ds_.get());
    memo->SetDataField(QStringLiteral("Beschreibung"));
    memo->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Beschreibung"), first), r, 0);
    // Spans two grid columns, which leaves column 3 of the same row to the picture panel.
    grid->addWidget(memo, r, 1, 1, 2);
    const QString stripHost = QStringLiteral("panHist") + QLatin1String(k.recordSuffix) + QStringLiteral("Bild");
    auto* pictures = qobject_cast<QWidget*>(FindComponent(owner_, stripHost));
    if (!pictures) pictures = MakeComponent<TPanel>(owner_, stripHost, first);
    pictures->setParent(first);
    pictures->setMinimumHeight(60);
    grid->addWidget(pictures, r, 3);
    for (int c : {1, 3}) grid->setColumnStretch(c, 1);

    // the second panel: procedure, billing, cost estimate and position, customer
    auto* more = new QGridLayout(second);
    more->setContentsMargins(2, 2, 2, 2);
    more->setHorizontalSpacing(8);
    int m = 0;
    auto addMore = [&](int column, const char* label_, QLayout* l) {
        more->addWidget(label(label_, second), m, column * 2);
        more->addLayout(l, m, column * 2 + 1);
    };
    // In the global list the procedure goes to the middle panel, so the place beside the billing
    // combo is free and RMA is put there.
    if (middle) {
        addMid(0, "Vorgehen", row({combo(k.procCombo, middle)}));
    } else {
        addMore(0, "Vorgehen", row({combo(k.procCombo, second)}));
    }
    addMore(1, "Abrechnung", row({combo(k.billCombo, second)}));
    if (middle) addMore(0, "RMA", rmaRow);
    ++m;
    if (middle) {
        addMore(0, "Fehlercode", codeRow);
        // the entry's total price, shown only in the work log's toggled panel
        addMore(1, "G-Preis", row({edit("dbedHistGPreis", "GPreis", second)}));
        ++m;
    }
    // Lists without a cost combo get neither estimate nor position controls; their handlers are
    // left out further down by the same test.
    if (k.costCombo) {
        // the jumps run their routines by name (<button>Click), wherever the list's sheet is built
        auto jump = [&](const char* name, const char* hint) {
            TSpeedButton* b = speed(name, ">", hint, middle ? middle : second);
            // speed may hand back a button that exists already, so the property guards against a
            // second connection and thus a second jump per click.
            if (!b->property("jumpConnected").toBool()) {
                const QString handler = QLatin1String(name) + QStringLiteral("Click");
                QObject::connect(b, &QAbstractButton::clicked, this, [this, b, handler] { CallHandler(owner_, handler, b); });
                b->setProperty("jumpConnected", true);
            }
            return b;
        };
        QWidget* costHost = middle ? middle : second;
        QHBoxLayout* cost = row({combo(k.costCombo, costHost), jump(k.costJump, "Gehe zu Kostenvoranschlag")});
        QHBoxLayout* pos = row({combo(k.posCombo, costHost), jump(k.posJump, "Gehe zu Projekt Pos")});
        if (middle) {
            // the procedure's row is the panel's last: the panel ends 2 pixels below it
            addMid(1, "Kostenv.", cost);
            // Back to the top row: the position becomes a third pair, in grid columns 4 and 5,
            // beside serial and device number. Row 2 is empty and takes the spare height.
            mr = 0;
            addMid(2, "ProjektPos", pos);
            mid->setRowStretch(2, 1);
            for (int c : {1, 3, 5}) mid->setColumnStretch(c, 1);
        } else {
            addMore(0, "Kostenv.", cost);
            addMore(1, "ProjektPos", pos);
            ++m;
        }
    }
    addMore(0, "Adresse", row({combo(k.addressCombo, second), speed(k.addressJump, ">", "Gehe zu Adresse", second)}));
    addMore(1, "Kontakt", row({combo(k.contactCombo, second)}));
    ++m;
    auto memoMore = [&](const char* suffix, const char* field, const char* label_, int column) {
        auto* mm = MakeComponent<TDBMemo>(owner_, QStringLiteral("DBMemo") + p.mid(2) + QLatin1String(suffix), second);
        mm->SetDataSource(ds_.get());
        mm->SetDataField(QLatin1String(field));
        mm->setMaximumHeight(50);
        more->addWidget(label(label_, second), m, column * 2);
        more->addWidget(mm, m, column * 2 + 1);
    };
    // the chosen entries go into the row (user choices only; the panel's own selection is quiet)
    auto bind = [this](const char* name, const char* field, bool byId) {
        auto* c = FindAs<QComboBox>(name);
        // A combo that does not exist gets neither handler nor connection.
        if (!c) return;
        const QString handler = QLatin1String(name) + QStringLiteral("Change");
        // Registered by name and given the sender, so that a copy of the combo elsewhere can run
        // the same routine; ComboWrite then takes over the copy's index. name and field are kept
        // as pointers and must outlive this method.
        RegisterHandler(owner_, handler, [this, name, field, byId](QObject* s) {
            RunLogged([&] { byId ? IdComboChange(name, field, s) : CodeComboChange(name, field, s); });
        });
        // activated reports a user's choice and not setCurrentIndex, so filling the panel in
        // DataChange does not write to the row.
        QObject::connect(c, qOverload<int>(&QComboBox::activated), this, [this, c, handler] { CallHandler(owner_, handler, c); });
    };
    bind(k.procCombo, "Vorgehen", false);
    bind(k.billCombo, "Abrechnung", false);
    if (k.costCombo) {
        bind(k.costCombo, "Kosten_ID", true);
        bind(k.posCombo, "ProjektPos_ID", true);
    }
    memoMore("K", "KundeBes", "Fehlerreport Kunde", 0);
    memoMore("R", "RepBes", "Reparaturreport", 1);
    for (int c : {1, 3}) more->setColumnStretch(c, 1);
}

// ---- fields and events ----------------------------------------------------------------------

void THistoryList::SetUpFields(TDataSet& ds) {
    // Runs on each open, since it is called from AfterOpen with the fields of the query just
    // opened. Fields the table does not have are skipped by the null tests.
    const HistoryListInfo& k = Info();
    // The changes are bracketed up to EndFieldChanges at the end; an early return between the two
    // would leave the bracket open.
    ds.BeginFieldChanges();
    for (const char* n : kReadOnly)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetReadOnly(true);
    for (const auto& [n, title] : kTitles)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetDisplayLabel(QString::fromUtf8(title));
    for (const char* n : kHidden)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
    if (k.excludedColumn)
        if (TField* f = ds.FindField(QLatin1String(k.excludedColumn))) f->SetVisible(false);
    // the project and device lists show their own project nowhere; a single device's list has
    // neither project, position nor estimate
    if (list_ != HistoryList::Global)
        if (TField* f = ds.FindField(QStringLiteral("Projekt_ID"))) f->SetVisible(false);
    if (list_ == HistoryList::Single)
        for (const char* n : {"ProjektPos_ID", "Kosten_ID"})
            if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
    // The owner of a single device's entry is fixed: NewRecord writes it with WriteLocked, and the
    // read-only flag keeps it from being typed over.
    if (list_ == HistoryList::Single)
        if (TField* f = ds.FindField(QStringLiteral("Projekteinzel_ID"))) {
            f->SetVisible(false);
            f->SetReadOnly(true);
        }
    // The mask asks for at least two and at most five decimals, so 1.5 is to read 1.50.
    for (const char* n : {"Aufwand", "GPreis"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetDisplayFormat(QStringLiteral("0.00###"));
    // the error code is the extension library's in the project page's lists when it offers one
    if (TField* f = ds.FindField(QStringLiteral("RepFehler")))
        f->SetReadOnly(list_ != HistoryList::Global && ExtFunctionList.contains(QStringLiteral("HistErrorCode")));
    FieldDisplay& fd = MainFieldDisplay();
    fd.BindFieldText(ds, QStringLiteral("Status"), FieldText::HistStatus);
    fd.BindFieldText(ds, QStringLiteral("FStatus"), FieldText::HistFStatus);
    if (list_ == HistoryList::Global) fd.BindFieldText(ds, QStringLiteral("Projekt_ID"), FieldText::HistProjekt_ID);
    fd.BindFieldText(ds, QStringLiteral("Datum"), FieldText::Datum);
    fd.BindFieldText(ds, QStringLiteral("FDatum"), FieldText::Datum);
    fd.BindFieldText(ds, QStringLiteral("Handbuch"), FieldText::Handbuch);
    for (const char* n : {"Beschreibung", "KundeBes", "RepBes"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Beschreibung);
    fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
    const std::pair<const char*, const char*> codes[] = {{"Vorgehen", k.procCombo}, {"Abrechnung", k.billCombo}};
    // Grid and detail panel share their texts: the column asks the panel's combo, so a combo
    // filled later changes what the grid shows. The combo's name is captured, and the combo itself
    // is looked up on each call.
    for (const auto& [field, combo] : codes)
        if (TField* f = ds.FindField(QLatin1String(field)))
            f->OnGetText = [this, combo](TField& fld, QString& text, bool) { text = CodeText(combo, fld.AsVariant()); };
    if (k.costCombo) {
        const std::pair<const char*, const char*> ids[] = {{"Kosten_ID", k.costCombo}, {"ProjektPos_ID", k.posCombo}};
        for (const auto& [field, combo] : ids)
            if (TField* f = ds.FindField(QLatin1String(field)))
                f->OnGetText = [this, combo](TField& fld, QString& text, bool) { text = IdText(combo, fld.AsVariant()); };
    }
    if (list_ == HistoryList::Global)
        if (TField* f = ds.FindField(QStringLiteral("ProjektPos_ID")))
            f->OnGetText = [this](TField& fld, QString& text, bool) {
                // qHistProjektPos_IDGetText: the position's entry, else the number
                const qint64 id = fld.IsNull() ? 0 : fld.AsLargeInt();
                // IdText is empty for an unknown position and for entry 0 of the combo, and then
                // the bare number is shown. A NULL field therefore reads "0".
                const QString item = IdText(Info().posCombo, fld.AsVariant());
                text = item.isEmpty() ? QString::number(id) : item;
            };
    if (list_ == HistoryList::Global)
        if (TField* f = ds.FindField(QStringLiteral("Projekteinzel_ID")))
            f->OnGetText = [this](TField& field, QString& text, bool) {
                // qHistProjektEinzel_IDGetText: the unit's name in the global page's combo
                std::optional<TraceScope> trace;
                // This runs for each painted cell, so the trace is written only at log level 1.
                if (LogLevel == 1) trace.emplace(QStringLiteral("TfrmMain.qHistProjektEinzel_IDGetText"));
                // Cleared first, so that the returns below and an ID missing from the combo leave
                // the cell empty.
                text.clear();
                const qint64 id = field.IsNull() ? 0 : field.AsLargeInt();
                auto* cbo = FindAs<QComboBox>("cboProjektEinzel");
                if (id <= 0 || !cbo) return;
                const int i = cbo->findData(qlonglong(id));
                if (i >= 0) text = cbo->itemText(i);
            };
    // Closes the bracket opened at the top of the method.
    ds.EndFieldChanges();
}

bool THistoryList::eventFilter(QObject* watched, QEvent* event) {
    // only keys and double clicks matter (the edits' own destruction passes here too)
    const QVariant gridList = watched->property("historyGridList");
    // Editors inside a grid carry the number of their list; an editor of another list is not
    // treated as effort entry by this object.
    const bool gridEffort = gridList.isValid() && gridList.toInt() == int(list_);
    if (event->type() == QEvent::KeyPress && (watched->property("historyEffortEdit").toBool() || gridEffort)) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool consumed = false;
        RunLogged([&] { consumed = EffortKeyPress(key, qobject_cast<QLineEdit*>(watched)); });
        // True means the edit does not receive the key at all; EffortKeyPress decides this.
        return consumed;
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched->property("historyStampField").isValid()) {
        // The done version is stamped in this list directly, while the version goes through the
        // named handler, which finds its list from the edit's place on a sheet.
        if (watched->property("historyStampField").toString() == QLatin1String("FVersion"))
            RunLogged([this] { StampVersion("FVersion"); });
        else
            CallHandler(owner_, QStringLiteral("DBEdit54DblClick"), watched);
        // Taken from the edit, which would otherwise select the word under the mouse.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void THistoryList::WireEvents() {
    const HistoryListInfo& k = Info();
    TZQuery& q = *q_;
    const QString ev = QLatin1String(k.eventPrefix);
    q.BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    q.AfterOpen = [this](TDataSet&) { AfterOpen(); };
    q.AfterClose = [this](TDataSet&) { AfterClose(); };
    // Shared by edit and insert: either leaves a row that can be saved or dropped. AfterPost
    // switches both buttons off again.
    auto edited = [this](TDataSet&) {
        SetEnabled(Button("Abort").toLatin1().constData(), true);
        SetEnabled(Button("Save").toLatin1().constData(), true);
    };
    q.AfterEdit = edited;
    q.AfterInsert = edited;
    q.OnNewRecord = [this](TDataSet&) { NewRecord(); };
    q.BeforePostAsk = [this](TDataSet&) { BeforePostAsk(); };
    q.BeforePost = [this](TDataSet&) { BeforePost(); };
    q.AfterPost = [this](TDataSet&) { AfterPost(); };
    // Cancel and delete need the same work as a post: buttons back, sum anew, linked list
    // refreshed.
    q.AfterCancel = [this](TDataSet&) { AfterPost(); };
    q.AfterDelete = [this](TDataSet&) { AfterPost(); };
    q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    UseGenericDelete(q);
    // Closing keeps what was typed. DoOpen closes before every new opening, so a change of filter
    // or owner posts the row in edit first.
    q.BeforeClose = [](TDataSet& ds) {
        if (Editing(ds)) ds.Post();
    };
    {
        ds_->OnDataChange = [this](TDataSource&, TField* f) {
            // a typed key changes one field; the panel follows rows and the fields it shows
            static const QStringList watched{QStringLiteral("Status"),   QStringLiteral("FStatus"),
                                             QStringLiteral("Handbuch"), QStringLiteral("FDatum"),
                                             QStringLiteral("FVersion"), QStringLiteral("Aufwand"),
                                             QStringLiteral("Kosten_ID"), QStringLiteral("ProjektPos_ID"),
                                             QStringLiteral("Adr_ID"),   QStringLiteral("Vorgehen"),
                                             QStringLiteral("Abrechnung"), QStringLiteral("Foto_ID")};
            // A null field means that the row or the whole set changed, and the panel is filled
            // completely. For a single field the work is done only when the panel depends on it,
            // so typing in a text field such as Info costs nothing.
            if (f && !watched.contains(f->FieldName(), Qt::CaseInsensitive)) return;
            RunLogged([&] { DataChange(); });
        };
        // Skips null names, so a list without a sum or another routine registers nothing.
        auto named = [this](const char* n, std::function<void()> fn) {
            if (n) RegisterHandler(owner_, QLatin1String(n), [fn](QObject*) { RunLogged(fn); });
        };
        named(k.openRoutine, [this] { DoOpen(); });
        named(k.sumRoutine, [this] { CalcSumme(); });
        named(k.dataChange, [this] { DataChange(); });
        // Registered by the project list alone; if the others did so too, the one name would stand
        // for several lists.
        if (list_ == HistoryList::Project) named("DBEdit76DblClick", [this] { StampVersion("FVersion"); });
        named((QStringLiteral("sp") + QLatin1String(k.prefix).mid(2) + QStringLiteral("FDatumClick")).toLatin1().constData(),
              [this] { FDatumClick(); });
    }
}

// ---- opening and the sum --------------------------------------------------------------------

HistOpenInput THistoryList::OpenInput() const {
    const HistoryListInfo& k = Info();
    // Gathers owner, filters and search text from the controls at the moment of the call. DoOpen
    // and CalcSumme both use it, so the sum follows the same choices as the rows.
    HistOpenInput in;
    in.list = list_;
    in.owner = OwnerId();
    in.statusDown = Down(k.statusFilter);
    in.statusItems = MenuItems(Find(k.statusMenu));
    in.kindDown = Down(k.kindFilter);
    in.kindItems = MenuItems(Find(k.kindMenu));
    in.searchDown = Down(k.searchButton);
    if (auto* e = FindAs<QLineEdit>(k.searchEdit)) in.search = e->text();
    in.dateDown = Down(k.dateFilter);
    // The day to filter by is kept in the Tag of the date button; without a button the default of
    // HistOpenInput stays.
    if (auto* b = FindAs<QObject>(k.dateFilter)) in.dateDay = Tag(b);
    in.versionDown = Down(k.versionFilter);
    const char* version = list_ == HistoryList::Project ? "Hist1FilterVersion"
                          : list_ == HistoryList::Device ? "Hist2FilterVersion"
                                                         : "Hist3FilterVersion";
    // The version to filter by is a dynamic property of the owner and no control's text; when it
    // is not set, an empty string results.
    in.version = owner_->property(version).toString();
    return in;
}

// Opens the list anew for the current owner and filters and returns to the entry that was current.
// With a list that needs an owner and has none, the query stays closed and the controls keep the
// state AfterClose gave them.
void THistoryList::DoOpen() {
    const HistoryListInfo& k = Info();
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.openRoutine));
    TZQuery& q = *q_;
    qint64 back = 0;
    if (q.Active()) {
        // The ID is read before the close, as no row is left to read afterwards.
        back = RowInt(&q, "ID");
        q.Close();
    }
    // The controls are read after the close, because closing can post a row and run the handlers
    // that follow a post.
    HistOpenInput in = OpenInput();
    // The LIKE escape differs between database types, so it is taken from this query's connection
    // and from the main one only when the query has none.
    in.likeEscape = LikeEscapeClause(q.Connection() ? q.Connection()->TypeIndex() : DB().TypeIndex());
    const SqlText sql = HistOpenSQL(in);
    q.SQL().SetText(sql.text());
    for (const auto& [n, v] : sql.params) q.ParamByName(n)->SetValue(v);
    if (list_ == HistoryList::Global) {
        // every project's entries; the position list follows the current entry's project
        ControlsOff off(q);
        q.Open();
        // An entry that the new filter leaves out is not found; the list then stays where opening
        // put it.
        if (back > 0 && q.Locate(QStringLiteral("ID"), qlonglong(back))) q.RequestCentreRow();
        return;
    }
    if (in.owner <= 0) return;
    if (auto* pos = FindAs<QComboBox>(k.posCombo)) {
        // the owner's positions for the entries' position combo
        const QSignalBlocker block(pos);
        // Done before the open, because DataChange and the grid's texts look the positions up in
        // this combo as soon as rows arrive.
        FillcboHistPPos(int(in.owner), pos, q.Connection() ? *q.Connection() : DB());
    }
    // Controls are off while the list opens and moves back to its row, and come on again when the
    // guard goes out of scope.
    ControlsOff off(q);
    q.Open();
    if (back > 0 && q.Locate(QStringLiteral("ID"), qlonglong(back))) q.RequestCentreRow();
}

void THistoryList::CalcSumme() {
    const HistoryListInfo& k = Info();
    if (!k.sumRoutine || !sum_) return;
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.sumRoutine));
    const SqlText sql = HistSumSQL(OpenInput());
    QVariant value;
    {
        // A separate read-only query, so that summing does not move or close the list.
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q_->Connection()));
        r->SQL().SetText(sql.text());
        for (const auto& [n, v] : sql.params) r->ParamByName(n)->SetValue(v);
        r->Open();
        // Without a result row the value stays invalid, and HistSumLabel has to deal with that.
        if (!r->IsEmpty()) value = r->Fields(0)->AsVariant();
    }
    sum_->setText(HistSumLabel(value));
    // Keeps the label 6 pixels right of the edit, matching the spacing set in BuildDetail.
    if (effort_) sum_->move(effort_->x() + effort_->width() + 6, sum_->y());
}

// ---- events ---------------------------------------------------------------------------------

void THistoryList::AfterOpen() {
    const HistoryListInfo& k = Info();
    TraceScope t(QLatin1String(k.eventPrefix) + QStringLiteral("AfterOpen"));
    TZQuery& q = *q_;
    // First of all, because DataChange below already reads display texts that depend on the field
    // settings.
    SetUpFields(q);
    SetEnabled(Button("Save").toLatin1().constData(), false);
    // New and Copy are possible in an empty list too; Delete below also needs a row.
    SetEnabled(Button("New").toLatin1().constData(), !q.ReadOnly());
    SetEnabled(Button("Copy").toLatin1().constData(), !q.ReadOnly());
    SetEnabled(Button("Delete").toLatin1().constData(), !q.ReadOnly() && !q.IsEmpty());
    SetEnabled(Button("Print").toLatin1().constData(), true);
    SetEnabled(Button("Exp").toLatin1().constData(), true);
    SetEnabled(k.addressCombo, !MainState().ReadOnlyMode);
    if (grid_) grid_->SetDataSource(grid_->DataSource());
    DataChange();
    // The sum belongs to an owner's entries, so the global list is left out.
    if (list_ != HistoryList::Global) CalcSumme();
}

// Also called directly from CreateComponents, without any close, so it must not rely on an open
// query.
void THistoryList::AfterClose() {
    const HistoryListInfo& k = Info();
    for (const char* what : {"Abort", "Save", "New", "Copy", "Delete", "Print", "Exp"})
        SetEnabled(Button(what).toLatin1().constData(), false);
    for (const char* n : {k.doneDate, k.docButton, k.addressCombo, k.contactCombo}) SetEnabled(n, false);
}

void THistoryList::AfterPost() {
    const HistoryListInfo& k = Info();
    TraceScope t(QLatin1String(k.eventPrefix) + QStringLiteral("AfterPost"));
    TZQuery& q = *q_;
    SetEnabled(Button("Abort").toLatin1().constData(), false);
    SetEnabled(Button("Save").toLatin1().constData(), false);
    // Asked again because a delete may have taken the last row and a post may have added the
    // first.
    SetEnabled(Button("Delete").toLatin1().constData(), !q.ReadOnly() && !q.IsEmpty());
    if (list_ != HistoryList::Global) CalcSumme();
    CrossRefresh();
}

void THistoryList::CrossRefresh() {
    // the project list and the global list show the same rows: the other one is refreshed, and
    // its panel follows when it stands on this list's row
    THistoryList* other = CrossList;
    // A row being edited in the other list must not be disturbed, so the refresh is left out then;
    // the same holds while that list is closed.
    if (!other || !other->q_ || !other->q_->Active() || Editing(*other->q_)) return;
    TZQuery& o = *other->q_;
    // Read before Refresh and compared after it: the other panel follows only when its list stood
    // on the entry changed here.
    const qint64 before = RowInt(&o, "ID");
    o.Refresh();
    if (before == RowInt(q_.get(), "ID"))
        CallHandler(owner_, QLatin1String(other->Info().dataChange), nullptr);
}

void THistoryList::NewRecord() {
    TraceScope t(QLatin1String(Info().eventPrefix) + QStringLiteral("NewRecord"));
    TZQuery& q = *q_;
    if (list_ == HistoryList::Project || list_ == HistoryList::Device) {
        // Goes through WriteLocked rather than a plain set, so that the value is written whether
        // or not the field is closed to typing.
        WriteLocked(q.FindField(QStringLiteral("Projekt_ID")), qlonglong(OwnerId()));
        // The project's name is copied into the entry, cut to 100 characters. A later change of
        // the project's name does not reach it from here.
        if (TField* f = q.FindField(QStringLiteral("Projekt"))) f->SetAsString(ProjectName().left(100));
    } else if (list_ == HistoryList::Single) {
        WriteLocked(q.FindField(QStringLiteral("Projekteinzel_ID")), qlonglong(OwnerId()));
    }
    if (TField* f = q.FindField(QStringLiteral("Datum")))
        f->SetAsDateTime(QDateTime(Clock::instance().today(), QTime(0, 0)));
    // Both fields are read-only for the user (kReadOnly), hence WriteLocked. Writing 0 fits
    // DataChange, which reads NULL as 0 as well.
    WriteLocked(q.FindField(QStringLiteral("Status")), 0);
    WriteLocked(q.FindField(QStringLiteral("FStatus")), 0);
}

void THistoryList::BeforePostAsk() {
    TraceScope t(QLatin1String(Info().eventPrefix) + QStringLiteral("BeforePost"));
    // Saving by key or button may leave the focus in the effort edit, so no editingFinished has
    // come. The text is therefore taken over here, before the row is checked and posted.
    EffortExit();
    qryBezBeforePostAsk(*q_);
}

void THistoryList::BeforePost() {
    TraceScope t(QLatin1String(Info().eventPrefix) + QStringLiteral("BeforePost"));
    qryBeforePost(*q_);
}

// ---- record change --------------------------------------------------------------------------

void THistoryList::DataChange() {
    // Fills the panel from the current row and sets what may be used. It writes nothing: each
    // control whose signal could lead back into the row is blocked while it is set.
    const HistoryListInfo& k = Info();
    TZQuery& q = *q_;
    const bool open = q.Active();
    const bool empty = ListEmpty(q);
    const bool rw = !MainState().ReadOnlyMode;
    // 1.
    SetEnabled(k.docExec, !RowText(&q, "Handbuch").isEmpty());
    // 2. and 3. the status and kind buttons (NULL reads as 0)
    const QString p = QLatin1String(k.prefix);
    // Presses the button whose code equals the value; the group releases the others. A value
    // without a button leaves the old one pressed.
    auto press = [&](const std::vector<HistCodeInfo>& codes, qint64 value) {
        for (const HistCodeInfo& c : codes)
            if (c.code == value)
                if (auto* b = qobject_cast<QAbstractButton*>(FindComponent(owner_, p + QLatin1String(c.suffix)))) {
                    // The press only shows the row, so it must not look like a choice.
                    const QSignalBlocker block(b);
                    b->setChecked(true);
                }
    };
    press(HistStatusCodes(), RowInt(&q, "Status"));
    press(HistKindCodes(), RowInt(&q, "FStatus"));
    for (const auto* codes : {&HistStatusCodes(), &HistKindCodes()})
        for (const HistCodeInfo& c : *codes) SetEnabled((p + QLatin1String(c.suffix)).toLatin1().constData(), open && rw);
    // 4.
    const TField* fdatum = RowField(&q, "FDatum");
    // The filter takes its day from the current row, so it is offered only when that row has a
    // done date with a positive day number.
    SetEnabled(k.dateFilter, fdatum && !fdatum->IsNull() && HistDayNumber(fdatum->AsDate()) > 0);
    SetEnabled(k.versionFilter, !RowText(&q, "FVersion").isEmpty());
    // 5.
    const bool editable = rw && !empty;
    // These need a row to write to, while the status and kind buttons above are usable in an open
    // list without rows too.
    for (const char* n : {k.doneDate, k.docButton, k.rmaButton, k.procCombo, k.billCombo, k.costCombo})
        SetEnabled(n, editable);
    // 6.
    SetEnabled(k.costJump, RowInt(&q, "Kosten_ID") > 0);
    SetEnabled(k.posJump, RowInt(&q, "ProjektPos_ID") > 0);
    SetEnabled(k.addressJump, RowInt(&q, "Adr_ID") > 0);
    // 7.
    if (TBildList* strip = PictureStrip ? PictureStrip(QLatin1String(k.strip)) : nullptr)
        strip->SetFotoID(false, RowInt(&q, "Foto_ID"), 0, 0, 0, 0, 0);
    // 8.
    if (auto* pos = FindAs<QComboBox>(k.posCombo)) pos->setEnabled(editable && pos->count() >= 2);
    // 9. the code combos by index, clamped
    for (const auto& [combo, field] : {std::pair{k.procCombo, "Vorgehen"}, std::pair{k.billCombo, "Abrechnung"}})
        if (auto* c = FindAs<QComboBox>(combo); c && c->count() > 0) {
            const QSignalBlocker block(c);
            // NULL reads as 0 and takes the first entry. A value beyond the list takes the last:
            // with 4 entries, 7 gives index 3.
            c->setCurrentIndex(int(std::clamp<qint64>(RowInt(&q, field), 0, c->count() - 1)));
        }
    // 10. the cost estimate and position by item object
    for (const auto& [combo, field] : {std::pair{k.costCombo, "Kosten_ID"}, std::pair{k.posCombo, "ProjektPos_ID"}})
        if (auto* c = FindAs<QComboBox>(combo)) {
            const QSignalBlocker block(c);
            const qint64 id = RowInt(&q, field);
            // An ID that is not among the entries gives -1 from findData, which shows an empty
            // combo just as 0 and NULL do.
            c->setCurrentIndex(id > 0 ? c->findData(qlonglong(id)) : -1);
        }
    // 11. the address combos
    const QString adrSelect = QStringLiteral("cboH") + QLatin1String(k.recordSuffix) + QStringLiteral("AdrSelect");
    // The address combos are filled by a handler registered elsewhere; without one this step is
    // left out.
    if (HasHandler(owner_, adrSelect)) CallHandler(owner_, adrSelect, nullptr);
    // 12.
    if (effort_ && !effort_->hasFocus()) {
        // Left alone while the edit has the focus, because EffortExit itself triggers a data
        // change and would otherwise replace text under the user's cursor.
        const TField* a = RowField(&q, "Aufwand");
        effort_->setText(a ? a->DisplayText() : QString());
    }
    if (open && OnDataChange) OnDataChange();
}

// ---- effort entry ---------------------------------------------------------------------------

namespace {

// A list not being edited goes into edit state; an empty one gets a new row.
bool EnterEdit(TDataSet& q) {
    // False means that nothing may be typed: closed, read-only mode or read-only query. On true
    // the row is in edit or insert state.
    if (!q.Active() || MainState().ReadOnlyMode || q.ReadOnly()) return false;
    if (Editing(q)) return true;
    if (q.IsEmpty()) q.Append();
    else q.Edit();
    return true;
}

}  // namespace

bool THistoryList::EffortKeyPress(QKeyEvent* e, QLineEdit* edit) {
    TZQuery& q = *q_;
    // Sorts the keys: those without a character pass to the edit, those that change the text first
    // need a row in edit state, and the rest is judged by edFloatTimeKeyPress.
    const QChar c = TypedCharacter(*e);
    if (c.isNull()) {
        // keys that type nothing: the list goes into edit state for Delete
        if (e->key() == Qt::Key_Delete) EffortKeyDown();
        return false;
    }
    // Control characters change nothing and pass, except 8 (backspace) and 22 (Ctrl+V), which
    // alter the text and so need the edit state below.
    if (c.unicode() < 32 && c != QChar(8) && c != QChar(22)) return false;
    if (!EnterEdit(q)) return true;  // closed or read-only: the key is dropped
    // An editor inside the grid is handled itself; without one the detail edit is meant.
    return edFloatTimeKeyPress(edit ? edit : effort_.data(), e);
}

void THistoryList::EffortKeyDown() { EnterEdit(*q_); }

void THistoryList::EffortExit() {
    TZQuery& q = *q_;
    // Writes only into a row already in edit or insert state. Leaving the edit after mere looking
    // must not start an edit, and nothing is written while the controls are off, since the text
    // may belong to another row.
    if (!effort_ || !q.Active() || !Editing(q) || q.ControlsDisabled()) return;
    TField* f = q.FindField(QStringLiteral("Aufwand"));
    if (!f) return;
    const std::optional<double> hours = ParseEffortHours(effort_->text(), LocaleDecimalSeparator(), LocaleTimeSeparator());
    if (!hours) {
        // Text that gives no hours sets the field to NULL, not to 0.
        if (!f->IsNull()) f->Clear();
    } else if (f->IsNull() || f->AsFloat() != *hours) {
        // Reached only when the value differs from the stored one, so an unchanged text does not
        // mark the row as changed.
        f->SetAsFloat(*hours);
    }
}

void THistoryList::EffortChange(QObject* sender) {
    auto* twin = qobject_cast<QLineEdit*>(sender);
    // Mirrors text typed in a second effort editor into the detail edit, from which EffortExit
    // reads. The test against effort_ keeps the edit from being set from itself.
    if (!twin || twin == effort_ || !effort_ || !Editing(*q_)) return;
    effort_->setText(twin->text());
}

// ---- done version and done date -------------------------------------------------------------

void THistoryList::StampVersion(const char* field) {
    // Decides the trace name only; the field to write is taken from the argument below.
    const bool done = qstrcmp(field, "FVersion") == 0;
    TraceScope t(QLatin1String(done ? "TfrmMain.DBEdit76DblClick" : "TfrmMain.DBEdit54DblClick"));
    TZQuery& q = *q_;
    if (!q.Active() || MainState().ReadOnlyMode || q.ReadOnly()) return;
    // Decided from the emptiness of the list, the field's present text and the project's name,
    // before the row is put into edit, so a refused stamp leaves no edit behind.
    if (!HistStampsVersion(ListEmpty(q), RowText(&q, field), ProjectName())) return;
    if (!Editing(q)) q.Edit();
    q.FieldByName(QLatin1String(field))->SetAsString(HistVersionStamp());
}

void THistoryList::FDatumClick() {
    TraceScope t(QStringLiteral("TfrmMain.") + QStringLiteral("sp") + QLatin1String(Info().prefix).mid(2) +
                 QStringLiteral("FDatumClick"));
    if (MainState().ReadOnlyMode) return;
    // Only read-only mode is tested here; whether the list is open is left to CalendarClick, which
    // gets the field as it is found.
    CalendarClick(q_->FindField(QStringLiteral("FDatum")));
}

// ---- code lists -----------------------------------------------------------------------------

QString THistoryList::CodeText(const char* combo, const QVariant& value) const {
    auto* c = FindAs<QComboBox>(combo);
    if (!c) return {};
    const qint64 i = value.isValid() && !value.isNull() ? value.toLongLong() : 0;  // NULL: entry 0
    // Outside the list the text is empty. This differs from the detail combo, which clamps: with 4
    // entries, 7 shows nothing in the grid but the last entry in the panel.
    return i >= 0 && i < c->count() ? c->itemText(int(i)) : QString();
}

QString THistoryList::IdText(const char* combo, const QVariant& value) const {
    auto* c = FindAs<QComboBox>(combo);
    if (!c || !value.isValid() || value.isNull()) return {};
    const int i = c->findData(qlonglong(value.toLongLong()));
    // Entry 0 counts as "nothing chosen" and gives no text, the same as an ID that is not found
    // (-1).
    return i > 0 ? c->itemText(i) : QString();
}

namespace {

// The detail combo takes the index of an in-grid copy; true when the row may be written.
bool ComboWrite(TDataSet& q, QComboBox* detail, QObject* sender) {
    if (auto* copy = qobject_cast<QComboBox*>(sender); copy && detail && copy != detail) {
        // The detail combo only takes over the index; its own signals would start the change a
        // second time.
        const QSignalBlocker block(detail);
        detail->setCurrentIndex(copy->currentIndex());
    }
    if (!q.Active() || q.ReadOnly() || MainState().ReadOnlyMode) return false;
    // Only an empty list at rest gets a new row; one already in insert state keeps the row it has.
    if (q.IsEmpty() && q.State() == TDataSetState::Browse) q.Append();
    else if (!Editing(q)) q.Edit();
    return true;
}

}  // namespace

void THistoryList::CodeComboChange(const char* combo, const char* field, QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(combo) + QStringLiteral("Change"));
    auto* c = FindAs<QComboBox>(combo);
    if (!c || !ComboWrite(*q_, c, sender)) return;
    TField* f = q_->FindField(QLatin1String(field));
    // Without a selection the index is -1, and 0 is stored. An equal value is not written again,
    // but a NULL field is written even for entry 0.
    if (f && (f->IsNull() || f->AsInteger() != c->currentIndex())) f->SetAsInteger(std::max(0, c->currentIndex()));
}

void THistoryList::IdComboChange(const char* combo, const char* field, QObject* sender) {
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(combo) + QStringLiteral("Change"));
    auto* c = FindAs<QComboBox>(combo);
    if (!c || !ComboWrite(*q_, c, sender)) return;
    TField* f = q_->FindField(QLatin1String(field));
    if (!f) return;
    // The entry's item data holds the ID; no selection counts as 0.
    const qint64 id = c->currentIndex() >= 0 ? c->currentData().toLongLong() : 0;
    if (id < 1) {
        // Entries with an ID below 1 mean "none" and are stored as NULL, so the column holds
        // either a real ID or nothing.
        if (!f->IsNull()) f->Clear();
    } else if (f->IsNull() || f->AsLargeInt() != id) {
        f->SetAsLargeInt(id);
    }
}

// ---- the family -----------------------------------------------------------------------------

THistoryLists::THistoryLists(QWidget* owner) : QObject(owner), owner_(owner) {}

void THistoryLists::CreateComponents() {
    for (HistoryList l : {HistoryList::Project, HistoryList::Device, HistoryList::Single, HistoryList::Global}) {
        // Stored at the enum's value. The owner deletes the lists as their QObject parent, so
        // lists_ itself has nothing to free.
        lists_[int(l)] = new THistoryList(owner_, l);
        lists_[int(l)]->CreateComponents();
    }
    // Linked in both directions once both lists exist; CrossRefresh refreshes without posting, so
    // the two do not call each other in a circle.
    List(HistoryList::Project)->CrossList = List(HistoryList::Global);
    List(HistoryList::Global)->CrossList = List(HistoryList::Project);
    // Comes last, because it connects the buttons by name and skips those that the lists have not
    // made.
    CreateActions();
}

void THistoryLists::SetPictureStrips(const std::function<TBildList*(const QString&)>& strips) {
    // Handed over as a function and asked again on each row change, so the strips themselves may
    // be made later.
    for (THistoryList* l : lists_)
        if (l) l->PictureStrip = strips;
}

}  // namespace vorak
