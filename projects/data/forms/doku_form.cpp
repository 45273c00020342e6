/*
 * Runs the tab of the document register: it creates the query on doku and a second one for the
 * projects using the current document, builds the controls and ties them to the dataset events.
 * Opening goes from DoOpenDoku to AfterOpen, which prepares the fields; each row change then goes
 * through DataChange, which sets locks, buttons, pictures and the project list. A post passes
 * BeforePostAsk, which may refuse, then BeforePost and AfterPost. Controls are found by name
 * through the owner, so the names must stay as they are. CreateComponents must run before anything
 * else.
 */
#include "projects/data/forms/doku_form.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSplitter>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "parts/forms/listfillers_form.h"
#include "projects/data/forms/currentrow.h"
#include "projects/data/forms/listhelpers.h"
#include "projects/data/doku.h"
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
#include "ui/mainhost.h"

namespace vorak {

namespace {

QVariant Value(const TDataSet& ds, const char* name) { return DokuValue(ds, name); }
qint64 IntValue(const TDataSet& ds, const char* name) { return DokuIntValue(ds, name); }

// Ends the running action by exception, so nothing after the call is executed. A caller that wants
// to explain the refusal shows its message first.
[[noreturn]] void Refuse() {
    TraceClear();
    throw SilentAbort();
}

// The value indexes the status table without a check, so it must be a code the table holds;
// DataChange tests for 0..5 before it calls.
QString StatusButton(int value) { return QStringLiteral("spPDoku") + QLatin1String(VersionStatuses()[size_t(value)].suffix); }

// The fields of the register that only code writes, and those the grid leaves out.
const char* const kReadOnly[] = {"ID", "ID_ID_Version", "Foto_ID", "Status", "Version", "AendDatum", "IDGUID", "IDGUIDT"};
const char* const kHidden[] = {"ID", "ID_ID_Version", "Foto_ID", "DirZiel", "Archiv", "OptA", "OptB", "OptC",
                               "Kennz", "IDGUID", "IDGUIDT", "Geloescht"};
const char* const kCentred[] = {"Status", "Archiv", "AutoNr", "Nr"};

// Runs fn after each resize of the watched widget.
class ResizeWatch : public QObject {
public:
    ResizeWatch(std::function<void()> fn, QObject* parent) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) fn_();
        // False passes the resize on to the widget itself; true would swallow it.
        return false;
    }

private:
    std::function<void()> fn_;
};

// The watcher is a child of the widget and is deleted with it. Whatever fn captures must stay
// valid for as long as the widget can be resized.
void OnResize(QWidget* w, std::function<void()> fn) { w->installEventFilter(new ResizeWatch(std::move(fn), w)); }

}  // namespace

QVariant DokuValue(const TDataSet& ds, const char* name) { return RowValue(&ds, name); }

qint64 DokuIntValue(const TDataSet& ds, const char* name) { return RowInt(&ds, name); }

void FillDokuTopics(QComboBox* combo, TZConnection* conn, const QString& table) {
    if (!combo) return;
    // Clearing and refilling changes the current item several times; with signals blocked none of
    // this looks like a choice by the user.
    const QSignalBlocker block(combo);
    const QString current = combo->currentText();
    combo->clear();
    combo->addItem(QString());
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(conn));
    // A table name cannot be bound as a parameter and goes into the text as it is, so pass only
    // names fixed in the code.
    r->SQL().SetText(QStringLiteral("SELECT DISTINCT Thema FROM ") + table + QStringLiteral("\nORDER BY Thema"));
    r->Open();
    QString before;
    for (r->First(); !r->Eof(); r->Next()) {
        const QString v = r->Fields(0)->AsString();
        // The rows arrive sorted, so equal texts are neighbours and comparing with the previous
        // one is enough. Empty topics are skipped because the list already begins with an empty
        // item.
        if (v.isEmpty() || v == before) continue;
        combo->addItem(v);
        before = v;
    }
    // Puts back the text shown before the refill, which clear() had removed.
    combo->setCurrentText(current);
}

void MakeDokuStatusButtons(QWidget* owner, const char* prefix, QWidget* panel, QBoxLayout* row) {
    for (const VersionStatusInfo& s : VersionStatuses()) {
        auto* b = MakeComponent<TSpeedButton>(owner, QLatin1String(prefix) + QLatin1String(s.suffix), panel);
        b->setText(QString::fromUtf8(s.caption));
        b->setToolTip(QString::fromUtf8(s.hint));
        b->setCheckable(true);
        // Qt groups auto-exclusive buttons by their parent widget, so a second set of status
        // buttons needs a panel of its own. The filter button on the same panel stays independent
        // because it is not auto-exclusive.
        b->setAutoExclusive(true);
        SetTag(b, s.value);
        QPalette pal = b->palette();
        pal.setColor(QPalette::Button, TColorToQColor(s.color));
        b->setPalette(pal);
        b->setAutoFillBackground(true);
        row->addWidget(b);
    }
}

bool DokuReadOnlyMode() {
    // Either source is enough to lock. The host is tested first because there may be no instance.
    return MainState().ReadOnlyMode || (TMainHost::instance() && TMainHost::instance()->ReadOnlyMode());
}

TDokuRegister::TDokuRegister(QWidget* owner) : QObject(owner), owner_(owner) {}

TDokuRegister::~TDokuRegister() {
    // The handlers capture this object. Should the query close while it is being destroyed,
    // AfterClose would reach into an object half gone and BeforeClose would post an edit that is
    // still open.
    if (ds_) ds_->OnDataChange = nullptr;
    if (q_) {
        q_->AfterClose = nullptr;
        q_->BeforeClose = nullptr;
    }
}

QObject* TDokuRegister::Find(const QString& name) const { return FindComponent(owner_, name); }

void TDokuRegister::SetEnabled(const char* name, bool on) { EnableNamed(owner_, QLatin1String(name), on); }

bool TDokuRegister::Down(const char* name) const { return NamedButtonDown(owner_, QLatin1String(name)); }

void TDokuRegister::CreateComponents() {
    q_ = std::make_unique<TZQuery>();
    q_->SetName(QStringLiteral("qDoku"));
    q_->SetConnection(&DB());
    q_->SetUpdateTable(QStringLiteral("doku"));
    q_->SQL().SetText(QStringLiteral("SELECT * FROM doku"));
    q_->SetFetchOnDemand(true);  // the register lists every document: the grid shows the first ones at once
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QStringLiteral("dsDoku"));
    ds_->SetDataSet(q_.get());
    ds_->SetAutoEdit(true);
    users_ = std::make_unique<TZReadOnlyQuery>();
    users_->SetName(QStringLiteral("qDokuB"));
    users_->SetConnection(&DB());
    // The tag holds the ID of the document whose projects are listed; -1 means none yet.
    // DataChange compares it with the current row before it queries again.
    SetTag(users_.get(), -1);
    usersDs_ = std::make_unique<TDataSource>();
    usersDs_->setObjectName(QStringLiteral("dsDokuB"));
    usersDs_->SetDataSet(users_.get());
    for (QObject* o : std::initializer_list<QObject*>{q_.get(), ds_.get(), users_.get(), usersDs_.get()})
        RegisterComponent(owner_, o);
    BuildTab();
    // Must follow BuildTab: the archive box is looked up by name here, and if it did not exist yet
    // its click would stay unconnected without any error.
    WireEvents();
    CreateGridEditors();
    // Called by hand to bring the buttons and lastId_ into the state of a closed query. It needs
    // WireEvents first, since calling an empty std::function throws.
    q_->AfterClose(*q_);
}

// ---- the tab --------------------------------------------------------------------------------

void TDokuRegister::BuildTab() {
    auto* sheet = FindAs<TTabSheet>(QStringLiteral("tabPDoku"));
    if (!sheet) return;
    sheet->setCaption(QStringLiteral("Dokumentation"));
    auto* col = qobject_cast<QVBoxLayout*>(sheet->layout());
    if (!col) {
        col = new QVBoxLayout(sheet);
        col->setContentsMargins(2, 2, 2, 2);
    }
    // the upper part: the record bar and the detail panel
    auto* master = MakeComponent<TPanel>(owner_, QStringLiteral("panDokuTopMain"), sheet);
    auto* masterCol = new QVBoxLayout(master);
    masterCol->setContentsMargins(0, 0, 0, 0);
    masterCol->setSpacing(2);
    auto* top = MakeComponent<TPanel>(owner_, QStringLiteral("panTopPDoku"), master);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    struct B {
        const char* name;
        const char* text;
        const char* hint;
        const char* handler;
        bool toggle;
    };
    const B buttons[] = {{"spPDNew", "Neu", "Neues Dokument", "spNewClick", false},
                         {"spPDCopy", "Kopie", "Dokument kopieren", nullptr, false},
                         {"spPDSave", "Speichern", "Dokument speichern", "spSaveClick", false},
                         {"spPDAbort", "Abbruch", "Änderung verwerfen", nullptr, false},
                         {"spPDDelete", "Löschen", "Dokument löschen", nullptr, false},
                         {"spPDPrint", "Drucken", "Drucken", "spPrintClick", false},
                         {"spPDokuArchiv", "Archiv", "Archiv Ansicht", nullptr, true},
                         {"spPDokuVersion", "Versionen", "Version Historie", nullptr, true}};
    for (const B& b : buttons) {
        TSpeedButton* btn = MakeBarButton(owner_, b.name, b.text, b.hint, top, bar, b.toggle);
        // Every bar button starts disabled; AfterOpen and DataChange switch it on once there is
        // something to act on.
        btn->setEnabled(false);
        // Abort, Copy and Delete are the main window's generic buttons by their names
        const char* handler = b.handler;
        if (!handler) continue;
        // The lambda outlives the buttons array, but handler points to a string literal, so
        // copying the pointer is enough.
        QObject::connect(btn, &QAbstractButton::clicked, this,
                         [this, btn, handler] { RunLogged([&] { CallHandler(owner_, QLatin1String(handler), btn); }); });
    }
    bar->addStretch(1);
    top->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);  // the details take the master's rest
    masterCol->addWidget(top);

    auto* panel = MakeComponent<TPanel>(owner_, QStringLiteral("panMainPDoku"), master);
    BuildDetail(panel);
    masterCol->addWidget(panel);
    col->insertWidget(0, master);

    // A grid already registered under this name is taken over and moved to the sheet; a second one
    // would make lookups by name ambiguous.
    grid_ = qobject_cast<TDBGrid*>(Find(QStringLiteral("grdPDoku")));
    if (!grid_) grid_ = MakeComponent<TDBGrid>(owner_, QStringLiteral("grdPDoku"), sheet);
    grid_->setParent(sheet);
    grid_->SetDataSource(ds_.get());
    grid_->SetDrawMode(TGridDrawMode::Generic);
    // grdPDokuDrawColumnCell: status colours, frozen rows and version rows shaded
    grid_->OnCellColors = [this](TDBGrid& g, TField* field, int row, const CellState& state) -> std::optional<CellColors> {
        TDataSet* ds = g.DataSet();
        if (!ds || !field) return std::nullopt;
        // Read once, so that enter and leave stay paired even if the log level changes while the
        // cell is worked out. Cells are drawn often, hence no trace at other levels.
        const bool trace = LogLevel == 1;
        if (trace) TraceEnter(QStringLiteral("TfrmMain.grdPDokuDrawColumnCell"));
        // Reads from the row being painted. Value would read the current row and give all rows the
        // same colours. A column missing from the query yields an invalid value.
        auto at = [ds, row](const char* n) {
            const TField* f = ds->FindField(QLatin1String(n));
            return f ? ds->RowValue(row, f) : QVariant();
        };
        DokuCellInput in;
        in.fieldName = field->FieldName();
        in.status = at("Status");
        in.version = at("Version");
        in.idIdVersion = at("ID_ID_Version");
        // The list is empty from SetUpFields until the next Enable, and in that time no column
        // counts as an edit field.
        in.inEditFields = editFields_.contains(field);
        in.readOnlyMode = DokuReadOnlyMode();
        in.datasetEmpty = ds->IsEmpty();
        in.fieldReadOnly = field->ReadOnly();
        in.fieldIsBlob = field->DataType() == TFieldKind::Memo || field->DataType() == TFieldKind::Blob;
        const CellColors c = DokuRegisterCellColors(in, state);
        if (trace) TraceLeave();
        return c;
    };
    // the register and, on its right behind the splitter, the projects using the document
    auto* split = MakeComponent<QSplitter>(owner_, QStringLiteral("Splitter49"), sheet);
    split->setOrientation(Qt::Horizontal);
    split->setChildrenCollapsible(false);
    split->addWidget(grid_);
    col->addWidget(split, 1);

    auto* usersPanel = MakeComponent<TPanel>(owner_, QStringLiteral("panPDokuB"), sheet);
    auto* usersCol = new QVBoxLayout(usersPanel);
    usersCol->setContentsMargins(0, 0, 0, 0);
    usersCol->addWidget(new QLabel(QStringLiteral("Verwendet in Projekt"), usersPanel));
    auto* users = qobject_cast<TDBGrid*>(Find(QStringLiteral("grdPDokuB")));
    if (!users) users = MakeComponent<TDBGrid>(owner_, QStringLiteral("grdPDokuB"), usersPanel);
    users->setParent(usersPanel);
    users->SetDataSource(usersDs_.get());
    users->SetDrawMode(TGridDrawMode::Generic);
    users->Model().SetReadOnly(true);
    usersCol->addWidget(users, 1);
    split->addWidget(usersPanel);
    // Extra width goes to the register; the project list has no stretch and keeps its size.
    split->setStretchFactor(0, 1);
    // ResizeSheet starts from the panel's present width, so this is the width the first
    // calculation works with.
    usersPanel->resize(250, usersPanel->height());
    // tabPDokuResize: the panel keeps its width while the register has room
    RegisterHandler(owner_, QStringLiteral("tabPDokuResize"), [this](QObject*) { RunLogged([this] { ResizeSheet(); }); });
    // Goes through the registered handler, so a resize and a call by name take the same logged
    // path.
    OnResize(sheet, [this] { CallHandler(owner_, QStringLiteral("tabPDokuResize"), nullptr); });
}

void TDokuRegister::ResizeSheet() {
    auto* sheet = FindAs<QWidget>(QStringLiteral("tabPDoku"));
    auto* split = FindAs<QSplitter>(QStringLiteral("Splitter49"));
    auto* panel = FindAs<QWidget>(QStringLiteral("panPDokuB"));
    // A resize can arrive before both halves are in the splitter; there is nothing to divide then.
    if (!sheet || !split || !panel || split->count() < 2) return;
    const int width = DokuUsersPanelWidth(panel->width(), sheet->contentsRect().width());
    // The event filter runs before the sheet lays out its children, so the splitter may still have
    // its old width. The larger value is taken: with a splitter of 600, a sheet of 1000, a panel
    // of 250 and a handle of 5 the register gets 745. The lower limit of 1 keeps the size positive
    // on a narrow sheet.
    const int total = std::max(split->width(), sheet->contentsRect().width());
    split->setSizes({std::max(1, total - width - split->handleWidth()), width});
}

void TDokuRegister::BuildDetail(QWidget* panel) {
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(8);
    auto speed = [&](const char* name, const char* caption, const char* hint) {
        auto* b = MakeComponent<TSpeedButton>(owner_, QLatin1String(name), panel);
        b->setText(QString::fromUtf8(caption));
        b->setToolTip(QString::fromUtf8(hint));
        b->setEnabled(false);
        return b;
    };
    // the status buttons (one group, Tag = status) and the status filter
    auto* statusRow = new QHBoxLayout;
    MakeDokuStatusButtons(owner_, "spPDoku", panel, statusRow);
    TSpeedButton* filter = speed("spPDokuFilter", "Y", "Filter auf aktuellen Status");
    filter->setCheckable(true);
    // The speed helper creates its buttons disabled, and neither AfterOpen nor DataChange enables
    // this one, so it has to be done here. The same holds for the topic filter below.
    filter->setEnabled(true);
    statusRow->addWidget(filter);
    auto* archiv = MakeComponent<QCheckBox>(owner_, QStringLiteral("dbPDokuArchiv"), panel);
    archiv->setText(QStringLiteral("Archivieren"));
    statusRow->addWidget(archiv);
    statusRow->addStretch(1);
    grid->addLayout(statusRow, 0, 0, 1, 4);

    auto edit = [&](const char* name, const char* field) {
        auto* e = MakeComponent<TDBEdit>(owner_, QLatin1String(name), panel);
        e->SetDataSource(ds_.get());
        e->SetDataField(QLatin1String(field));
        return e;
    };
    auto row = [](std::initializer_list<QWidget*> widgets) {
        auto* l = new QHBoxLayout;
        l->setContentsMargins(0, 0, 0, 0);
        for (QWidget* w : widgets) l->addWidget(w);
        return l;
    };
    int r = 1;
    // Each logical column takes two grid columns: column 0 puts its label in 0 and its field in 1,
    // column 1 uses 2 and 3. The row counter is captured by reference, so ++r between the calls
    // starts a new line.
    auto add = [&](int column, const char* label, QLayout* l) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), panel), r, column * 2);
        grid->addLayout(l, r, column * 2 + 1);
    };
    add(0, "Bezeichnung", row({edit("dbedDokuBez", "Bezeichnung")}));
    add(1, "Kurzbez.", row({edit("dbedDokuKurzBez", "KurzBez")}));
    ++r;
    auto* topic = MakeComponent<TDBComboBox>(owner_, QStringLiteral("cboDokuThema"), panel);
    topic->SetDataSource(ds_.get());
    topic->SetDataField(QStringLiteral("Thema"));
    auto* topicFilter = speed("spFilterDokuThema", "Y", "Filter auf Thema");
    topicFilter->setCheckable(true);
    topicFilter->setEnabled(true);
    add(0, "Thema", row({topic, topicFilter}));
    auto* version = edit("DBEdit103", "Version");
    // The version number is written by code only; SetUpFields locks the field as well, which
    // covers the grid.
    version->setReadOnly(true);
    add(1, "Version", row({version, edit("dbedDokuNummer", "Nr")}));
    ++r;
    add(0, "Datum", row({edit("dbedDokuDatum", "Datum"), speed("spPDokuDatum", "...", "Auswahl Datum")}));
    add(1, "Info", row({edit("dbedDokuInfo", "Info"), ConnectInfoLabelButton(owner_, speed("spPDokuInfoEtikett", "E", "Info-Etikett drucken"))}));
    ++r;
    add(0, "Handbuch",
        row({edit("dbedHandbuch15", "Handbuch"), speed("spHandbuch15", "...", "Handbuch wählen"),
             speed("spHandbuch15Exec", ">", "Handbuch öffnen")}));
    add(1, "PDF",
        row({edit("dbedHandbuchPDF16", "HandbuchPDF"), speed("spHandbuchPDF16", "...", "PDF wählen"),
             speed("spHandbuchPDF16Exec", ">", "PDF öffnen")}));
    ++r;
    TDBEdit* dirZiel = edit("dbedDirZiel", "DirZiel");
    add(0, "&Zielverzeichnis",
        row({dirZiel, speed("spDirZiel", "...", "Auswahl Zielverzeichnis"), speed("spDirZielExec", ">", "Öffne Zielverzeichnis")}));
    ++r;
    auto* memo = MakeComponent<TDBMemo>(owner_, QStringLiteral("DBMemoPDoku"), panel);
    memo->SetDataSource(ds_.get());
    memo->SetDataField(QStringLiteral("Bemerkung"));
    memo->setMaximumHeight(60);
    grid->addWidget(new QLabel(QStringLiteral("Bemerkung"), panel), r, 0);
    grid->addWidget(memo, r, 1, 1, 2);
    // The pairs name labels by their caption, including the "&". A caption changed in the add
    // calls above must be changed here too, or the label goes without its name. The buddy lookup
    // below needs that name and so must come after this call.
    NameCaptionLabels(owner_, panel, {{"Bezeichnung", "lbPDokuBez"}, {"Kurzbez.", "lbPDokuKurzBez"}, {"Datum", "lbPDokuDatum"},
                                      {"Thema", "lbDokuThema"}, {"Handbuch", "lbPDokuHandbuch"}, {"PDF", "lbPDokuHandbuchPDF"},
                                      {"&Zielverzeichnis", "lbPDokuDirZiel"}, {"Info", "lbPDokuInfo"}});
    // the label's accelerator (Alt+Z) goes to the target directory's edit
    if (auto* dirLabel = FindAs<QLabel>(QStringLiteral("lbPDokuDirZiel"))) dirLabel->setBuddy(dirZiel);
    auto* pictures = qobject_cast<QWidget*>(Find(QStringLiteral("panPDBild")));
    if (!pictures) pictures = MakeComponent<TPanel>(owner_, QStringLiteral("panPDBild"), panel);
    pictures->setParent(panel);
    pictures->setMinimumHeight(60);
    grid->addWidget(pictures, r, 3);
    // Columns 1 and 3 hold the fields, so they share the spare width while the labels stay narrow.
    for (int c : {1, 3}) grid->setColumnStretch(c, 1);
}

// ---- fields and events ----------------------------------------------------------------------

void TDokuRegister::SetUpFields(TDataSet& ds) {
    ds.BeginFieldChanges();
    // This lock is permanent: Enable collects only fields that are still writable, so it never
    // opens these again. Code that has to set such a field, as NewRecord does with Status, goes
    // through WriteLocked.
    for (const char* n : kReadOnly)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetReadOnly(true);
    for (const char* n : kHidden)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
    for (const char* n : kCentred)
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetAlignment(TFieldAlignment::Center);
    if (TField* f = ds.FindField(QStringLiteral("Bezeichnung"))) f->SetRequired(true);
    FieldDisplay& fd = MainFieldDisplay();
    const std::pair<const char*, int> tags[] = {{"OptA", 124}, {"OptB", 125}, {"OptC", 126}};
    for (const auto& [n, tag] : tags)
        if (TField* f = ds.FindField(QLatin1String(n))) {
            f->SetTag(tag);
            fd.BindFieldText(f, FieldText::slLanguage);
        }
    fd.BindFieldText(ds, QStringLiteral("Datum"), FieldText::Datum);
    for (const char* n : {"Handbuch", "HandbuchPDF", "DirZiel"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::Handbuch);
    fd.BindFieldText(ds, QStringLiteral("Bemerkung"), FieldText::Beschreibung);
    for (const char* n : {"Archiv", "AutoNr"}) fd.BindFieldText(ds, QLatin1String(n), FieldText::JaNein);
    fd.BindFieldText(ds, QStringLiteral("AendDatum"), FieldText::AendDatum);
    fd.BindFieldText(ds, QStringLiteral("IDGUIDT"), FieldText::IDGUIDT);
    if (TField* f = ds.FindField(QStringLiteral("Status")))
        f->OnGetText = [this](TField& field, QString& text, bool) { text = StatusText(field); };
    ds.EndFieldChanges();
    // The pointers belong to the field set of an earlier opening and must not be used further.
    // Enable collects the list afresh on its next call.
    editFields_.clear();
}

// The wording comes from the tooltip of the matching status button, so cell and button say the
// same. The table's hint stands in when the button does not exist.
QString TDokuRegister::StatusText(const TField& field) const {
    const bool trace = LogLevel == 1;
    if (trace) TraceEnter(QStringLiteral("TfrmMain.qDokuStatusGetText"));
    const TDataSet* ds = field.DataSet();
    const QString text = DokuStatusText(!ds || ds->IsEmpty(), field.FieldName(), field.AsVariant(), [this](int v) {
        auto* b = FindAs<QWidget>(StatusButton(v));
        return b ? b->toolTip() : QString::fromUtf8(VersionStatuses()[size_t(v)].hint);
    });
    if (trace) TraceLeave();
    return text;
}

void TDokuRegister::WireEvents() {
    TZQuery& q = *q_;
    q.BeforeOpen = [](TDataSet& ds) {
        TraceEnter(QStringLiteral("TfrmMain.qDokuBeforeOpen"));
        qryBeforeOpen(ds);
        TraceLeave();
    };
    q.AfterOpen = [this](TDataSet&) { AfterOpen(); };
    // the using projects show what tells them apart
    users_->AfterOpen = [](TDataSet& ds) {
        static const QStringList shown{QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung"),
                                       QStringLiteral("MengeFertig"), QStringLiteral("MengeOffen"),
                                       QStringLiteral("Kennz"),       QStringLiteral("Termin"),
                                       QStringLiteral("Handbuch"),    QStringLiteral("Info"),
                                       QStringLiteral("OptA"),        QStringLiteral("OptB"),
                                       QStringLiteral("OptC"),        QStringLiteral("Wartung"),
                                       QStringLiteral("Intervall"),   QStringLiteral("SNr")};
        ds.BeginFieldChanges();
        // Works as a list of what to show: a column added to the projects query stays hidden until
        // its name is entered above.
        for (int i = 0; i < ds.FieldCount(); ++i)
            ds.Fields(i)->SetVisible(shown.contains(ds.Fields(i)->FieldName(), Qt::CaseInsensitive));
        ds.EndFieldChanges();
    };
    q.AfterClose = [this](TDataSet&) {
        for (const char* b : {"spPDAbort", "spPDSave", "spPDNew", "spPDCopy", "spPDDelete", "spPDPrint", "spPDokuArchiv",
                              "spPDokuVersion", "spHandbuch15", "spHandbuchPDF16", "spDirZiel", "spPPDoku"})
            SetEnabled(b, false);
        // Makes DataChange look at the first row again after a reopening, even if it has the same
        // ID. If the project list already shows that document, the tag still saves the query.
        lastId_ = -1;
    };
    auto edited = [this](TDataSet&) {
        SetEnabled("spPDAbort", true);
        SetEnabled("spPDSave", true);
    };
    q.AfterEdit = edited;
    q.AfterInsert = edited;
    q.OnNewRecord = [this](TDataSet&) { NewRecord(); };
    // The checks are split in two: questions and refusals belong in BeforePostAsk, before anything
    // is written, while BeforePost carries the writes that must succeed or fail together with the
    // row.
    q.BeforePostAsk = [this](TDataSet&) { BeforePostAsk(); };
    q.BeforePost = [this](TDataSet&) { BeforePost(); };
    q.AfterPost = [this](TDataSet&) { AfterPost(); };
    // Cancel and delete end the editing state just as a post does, so they share its clean-up of
    // the buttons and dependent lists.
    q.AfterCancel = [this](TDataSet&) { AfterPost(); };
    q.AfterDelete = [this](TDataSet&) { AfterPost(); };
    q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
    q.BeforeDeleteAsk = [this](TDataSet&) { BeforeDeleteAsk(); };
    q.BeforeDelete = [this](TDataSet&) { BeforeDelete(); };
    q.BeforeClose = [](TDataSet& ds) {
        // Closing saves an open edit instead of dropping it. A refusal in BeforePostAsk, for
        // example for a missing name, can therefore leave Close as an exception.
        if (Editing(ds)) ds.Post();
    };
    ds_->OnDataChange = [this](TDataSource&, TField* f) {
        // a typed key changes one field; the controls follow rows and the fields they show
        static const QStringList watched{QStringLiteral("Status"),  QStringLiteral("Handbuch"),
                                         QStringLiteral("HandbuchPDF"), QStringLiteral("DirZiel"),
                                         QStringLiteral("Info"),    QStringLiteral("Archiv"),
                                         QStringLiteral("Version")};
        // A null field means the row as a whole has changed, and that is let through.
        if (f && !watched.contains(f->FieldName(), Qt::CaseInsensitive)) return;
        RunLogged([&] { DataChange(); });
    };
    auto named = [this](const char* n, std::function<void()> fn) {
        RegisterHandler(owner_, QLatin1String(n), [fn](QObject*) { RunLogged(fn); });
    };
    named("DoOpenDoku", [this] { DoOpenDoku(); });
    named("dsDokuDataChange", [this] { DataChange(); });
    named("dbPDokuArchivClick", [this] { ArchivClick(); });
    // Uses clicked, not toggled: clicked comes only from an action on the box, so the setChecked
    // in DataChange cannot start an edit.
    if (auto* box = FindAs<QCheckBox>(QStringLiteral("dbPDokuArchiv")))
        QObject::connect(box, &QAbstractButton::clicked, this, [this] { RunLogged([this] { ArchivClick(); }); });
    // the register opens when its tab is first shown
    if (auto* pages = FindAs<TPageControl>(QStringLiteral("pgProjMain")))
        QObject::connect(pages, &QTabWidget::currentChanged, this, [this, pages] {
            // The signal comes for every tab of the page control. Only this tab with a closed
            // query opens the list; later visits keep the rows and the position already there.
            const TTabSheet* sheet = pages->ActivePage();
            if (sheet && sheet->objectName() == QLatin1String("tabPDoku") && !q_->Active())
                CallHandler(owner_, QStringLiteral("DoOpenDoku"), pages);
        });
}

// ---- opening --------------------------------------------------------------------------------

void TDokuRegister::DoOpenDoku() {
    TraceScope t(QStringLiteral("TfrmMain.DoOpenDoku"));
    TZQuery& q = *q_;
    // Must be read before Close, since a closed query has no current row. 0 stands for no row to
    // return to.
    const qint64 back = q.Active() ? DokuReturnId(Value(q, "ID"), Value(q, "ID_ID_Version")) : 0;
    q.Close();
    DokuViewInput in;
    in.archive = Down("spPDokuArchiv");
    in.versionView = Down("spPDokuVersion");
    in.id = back;
    in.filterDown = Down("spPDokuFilter");
    if (auto* menu = FindAs<TPopupMenu>(QStringLiteral("popPDokuStatus")))
        for (QAction* a : menu->actions())
            if (a->isCheckable()) in.items << std::pair<int, bool>(Tag(a), a->isChecked());
    q.SQL().SetText(DokuOpenSQL(in).join(QLatin1Char('\n')));
    // Keeps the controls from following the first row before the old one has been located. Both
    // the normal path and the exception path release them; the loop also undoes nested locks, so
    // the grid cannot stay frozen.
    q.DisableControls();
    try {
        q.Open();
        LocateAndCentreID(q, back);
    } catch (...) {
        while (q.ControlsDisabled()) q.EnableControls();
        throw;
    }
    while (q.ControlsDisabled()) q.EnableControls();
}

void TDokuRegister::AfterOpen() {
    TraceScope t(QStringLiteral("TfrmMain.qDokuAfterOpen"));
    TZQuery& q = *q_;
    SetUpFields(q);
    SetEnabled("spPDSave", false);
    // These are starting values from the dataset alone. DataChange sets New, Copy and Delete
    // again, taking the read-only mode and the version view into account.
    SetEnabled("spPDNew", !q.ReadOnly());
    SetEnabled("spPDCopy", !q.ReadOnly());
    SetEnabled("spPDDelete", !q.ReadOnly() && !q.IsEmpty());
    for (const char* b : {"spPDPrint", "spPDokuArchiv", "spPDokuVersion", "spHandbuch15", "spHandbuchPDF16", "spDirZiel"})
        SetEnabled(b, true);
    FillTopics();
    if (grid_) grid_->SetDataSource(grid_->DataSource());
}

void TDokuRegister::FillTopics() {
    FillDokuTopics(FindAs<QComboBox>(QStringLiteral("cboDokuThema")), q_->Connection(), QStringLiteral("doku"));
}

// ---- record events --------------------------------------------------------------------------

void TDokuRegister::NewRecord() {
    TZQuery& q = *q_;
    // Status was made read-only by SetUpFields, so a plain assignment is not open to code here;
    // WriteLocked is the way for such fields.
    WriteLocked(q.FindField(QStringLiteral("Status")), 0);
    // a new row after a frozen one: the locked fields take their defaults all the same
    WriteLocked(q.FindField(QStringLiteral("Datum")), QDateTime(QDate::currentDate(), QTime(0, 0)));
    for (const char* n : {"Archiv", "AutoNr"}) WriteLocked(q.FindField(QLatin1String(n)), 0);
    // The new row has no picture yet, so the strip is emptied with ID 0; otherwise it would go on
    // showing the picture of the previous row. The callback may be unset or return nothing.
    if (TBildList* strip = PictureStrip ? PictureStrip(QStringLiteral("BildDoku")) : nullptr)
        strip->SetFotoID(false, 0, 0, 0, 0, 0, 0);
}

void TDokuRegister::BeforePostAsk() {
    TraceScope t(QStringLiteral("TfrmMain.qDokuBeforePost"));
    TZQuery& q = *q_;
    // 1. a name is required
    const QString name = q.FieldByName(QStringLiteral("Bezeichnung"))->AsString().trimmed();
    // The name was trimmed, so one made of blanks counts as missing. The post may have been
    // started from another page, so the outer page and then the inner tab are brought forward
    // before the message.
    if (name.isEmpty()) {
        if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain")))
            if (auto* tab = FindAs<TTabSheet>(QStringLiteral("tabProjekt"))) pg->setActivePage(tab);
        if (auto* pg = FindAs<TPageControl>(QStringLiteral("pgProjMain")))
            if (auto* tab = FindAs<TTabSheet>(QStringLiteral("tabPDoku"))) pg->setActivePage(tab);
        if (auto* edit = FindAs<QWidget>(QStringLiteral("dbedDokuBez"))) tmrSetFocus(edit);
        Dialogs::instance().message(QStringLiteral("Vorak"), ProjektLangText(27), DialogKind::Warning);
        Refuse();
    }
    // 2. no second active document of that name
    const qint64 id = IntValue(q, "ID");
    qint64 found = 0;
    {
        const SqlText sql = DokuDuplicateSQL(id, name);
        std::unique_ptr<TZReadOnlyQuery> d(CreateROQuery(q.Connection()));
        d->SQL().SetText(sql.text());
        for (const auto& [n, v] : sql.params) d->ParamByName(n)->SetValue(v);
        d->Open();
        if (!d->IsEmpty()) found = d->Fields(0)->AsLargeInt();
    }
    // Both answers end in Refuse: No leaves the row in editing so the name can be changed, Yes
    // drops the edit and goes to the existing document. The post itself never continues with a
    // duplicate.
    if (found > 0) {
        const bool jump = Dialogs::instance().choose(ProjektLangText(127), ProjektLangText(128), DialogKind::Warning,
                                                     {DialogButton::Yes, DialogButton::No}) == DialogButton::Yes;
        if (jump) {
            ControlsOff off(q);
            // The general cancel handler must not run for this cancel, as the user has already
            // answered the question. It is put back on both paths; without that, later cancels
            // would go unhandled.
            q.BeforeCancel = nullptr;
            try {
                q.Cancel();
            } catch (...) {
                q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
                throw;
            }
            q.BeforeCancel = [](TDataSet& ds) { qryBeforeCancel(ds); };
            // The document found may lie outside the current view, for instance hidden by the
            // status filter or in the other archive state. Then both buttons are released, the
            // list is reopened and the search repeated.
            if (!q.Locate(QStringLiteral("ID"), qlonglong(found))) {
                for (const char* b : {"spPDokuFilter", "spPDokuArchiv"})
                    if (auto* btn = FindAs<TSpeedButton>(QLatin1String(b))) btn->setDown(false);
                DoOpenDoku();
                q.Locate(QStringLiteral("ID"), qlonglong(found));
            }
            q.RequestCentreRow();
        }
        Refuse();
    }
}

void TDokuRegister::BeforePost() {
    TraceScope t(QStringLiteral("TfrmMain.qDokuBeforePost"));
    TZQuery& q = *q_;
    const qint64 id = IntValue(q, "ID");
    // 3. the version rows follow their main row into or out of the archive (in the post's
    // transaction: a failing write takes this back)
    TField* archiv = q.FieldByName(QStringLiteral("Archiv"));
    // NULL and 0 count as the same, so filling an empty Archiv with 0 is not a change and touches
    // no version rows.
    const auto flag = [](const QVariant& v) { return v.isValid() && !v.isNull() ? v.toLongLong() : 0; };
    // Only an edited main row passes on its flag: a new row has no versions, and a version row
    // does not lead others. If Archiv of row 12 goes from 0 to 1, the versions of 12 are set to 1
    // as well.
    if (q.State() == TDataSetState::Edit && flag(archiv->OldValue()) != flag(archiv->AsVariant()) &&
        IntValue(q, "ID_ID_Version") == 0) {
        std::unique_ptr<TZQuery> u(CreateQuery(q.Connection()));
        ExecQuerySQL(*u, DokuArchiveVersionsSQL(id, int(flag(archiv->AsVariant()))));
    }
    // 4.
    qryBeforePost(q);
    // 5. a new topic joins the topic list behind the empty item
    const QString topic = q.FieldByName(QStringLiteral("Thema"))->AsString();
    if (auto* combo = FindAs<QComboBox>(QStringLiteral("cboDokuThema")); combo && !topic.isEmpty() &&
                                                                          combo->findText(topic) < 0) {
        // Inserting before the selected item moves its index, which would be signalled as a change
        // of selection in the middle of the post.
        const QSignalBlocker block(combo);
        combo->insertItem(1, topic);
    }
}

void TDokuRegister::AfterPost() {
    TraceScope t(QStringLiteral("TfrmMain.qDokuAfterPost"));
    TZQuery& q = *q_;
    SetEnabled("spPDAbort", false);
    SetEnabled("spPDSave", false);
    SetEnabled("spPDDelete", !q.ReadOnly() && !q.IsEmpty());
    // 2. a row that left the view gives way to its neighbour
    if (!q.IsEmpty() && DokuLeavesView(Down("spPDokuArchiv"), Value(q, "Archiv"))) {
        qint64 neighbour = 0;
        {
            ControlsOff off(q);
            const qint64 id = IntValue(q, "ID");
            // At the last row Next does not move, which shows by the unchanged ID, and the
            // previous row is taken. With rows 4, 9, 12, leaving 9 leads to 12 and leaving 12
            // leads to 9; a single row leaves 0. All this must precede Refresh, after which the
            // row is gone.
            q.Next();
            if (IntValue(q, "ID") == id) q.Prior();
            if (IntValue(q, "ID") != id) neighbour = IntValue(q, "ID");
            q.Refresh();
        }
        LocateAndCentreID(q, neighbour);
    }
    // 3. the document choices of the project and device documents
    for (const char* c : {"cboPPDoku", "cboPGDoku"})
        if (auto* combo = FindAs<QComboBox>(QLatin1String(c))) {
            // Tells the two names apart by their fifth letter: "cboPPDoku" has P there and belongs
            // to qPDoku, "cboPGDoku" has G and belongs to qPGDoku. Another combo in the loop would
            // need its own case here.
            const char* list = c[3] == 'P' && c[4] == 'P' ? "qPDoku" : "qPGDoku";
            FillcboDoku(combo, *q.Connection(), dynamic_cast<TDataSet*>(Find(QLatin1String(list))));
        }
    // 4. the document lists show the register's columns of the row
    for (const char* n : {"qPDoku", "qPGDoku"}) {
        auto* list = dynamic_cast<TDataSet*>(Find(QLatin1String(n)));
        if (!list || !list->Active()) continue;
        // An edit open in the dependent list is saved first, so the re-read does not discard it.
        // The ID is taken only afterwards, because a newly inserted row may have none before its
        // post.
        if (Editing(*list)) list->Post();
        const qint64 at = IntValue(*list, "ID");
        list->Refresh();
        LocateAndCentreID(*list, at);
    }
}

void TDokuRegister::BeforeDeleteAsk() {
    TraceScope t(QStringLiteral("TfrmMain.qDokuBeforeDelete"));
    TZQuery& q = *q_;
    auto* del = FindAs<QWidget>(QStringLiteral("spPDDelete"));
    // The button's state serves as the permission, so the rules set in DataChange also hold for a
    // delete started in another way, such as from the grid. isHidden asks about the button itself;
    // isVisible would also be false whenever its tab is not in front.
    if (!del || !del->isEnabled() || del->isHidden()) Refuse();
    qryBeforeDeleteAsk(q);
}

void TDokuRegister::BeforeDelete() {
    TraceScope t(QStringLiteral("TfrmMain.qDokuBeforeDelete"));
    TZQuery& q = *q_;
    // Everything that hangs on the row is handled while it still exists, because Foto_ID and ID
    // are read from the current row. The version rows go by their ID_ID_Version, and the
    // references in other tables are released last.
    qryDeleteFoto(q);
    const qint64 id = IntValue(q, "ID");
    qryDeleteSub(QStringLiteral("doku"), QStringLiteral("ID_ID_Version"), id, q.Connection());
    std::unique_ptr<TZQuery> u(CreateQuery(q.Connection()));
    ExecQuerySQL(*u, DokuUnlinkSQL(id));
}

// ---- display --------------------------------------------------------------------------------

bool TDokuRegister::Enable() {
    TZQuery& q = *q_;
    DokuLockInput in;
    // A closed query counts as empty; Value then returns invalid values, so the reads below need
    // no check of their own.
    in.empty = !q.Active() || q.IsEmpty();
    in.readOnlyMode = DokuReadOnlyMode();
    in.version = Value(q, "Version");
    in.archiv = Value(q, "Archiv");
    in.idIdVersion = Value(q, "ID_ID_Version");
    const DokuLock d = DecideDokuLock(in);
    TBildList* strip = PictureStrip ? PictureStrip(QStringLiteral("BildDoku")) : nullptr;
    if (strip) strip->ReadOnly = d.pictureReadOnly;
    for (const char* b : {"spHandbuch15", "spHandbuchPDF16", "spDirZiel", "spPDokuDatum"}) SetEnabled(b, d.fileButtons);
    const QColor face = owner_->palette().color(QPalette::Button);
    const QColor plain = owner_->palette().color(QPalette::Base);
    for (const QString& n : DokuLockedEdits()) {
        QWidget* w = FindAs<QWidget>(n);
        // Read-only instead of disabled, so the text of a locked row can still be selected and
        // copied. The changed background shows the lock.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(!d.open);
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) m->setReadOnly(!d.open);
        if (!w) continue;
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, d.open ? plain : face);
        w->setPalette(pal);
    }
    if (auto* topic = FindAs<QWidget>(QStringLiteral("cboDokuThema"))) {
        // A QComboBox has no read-only state, so the topic is disabled as a whole.
        topic->setEnabled(d.open);
        QPalette pal = topic->palette();
        pal.setColor(QPalette::Base, d.open ? plain : face);
        topic->setPalette(pal);
    }
    if (!q.Active()) return d.open;
    // Collected only once per opening, before the first lock. Building the list on each call would
    // lose fields: a locked row makes them read-only, the test would then skip them, and no later
    // row could open them again.
    if (editFields_.isEmpty()) {
        for (const QString& n : DokuEditFieldNames())
            if (TField* f = q.FindField(n); f && !f->ReadOnly()) editFields_ << f;
    }
    for (TField* f : editFields_) f->SetReadOnly(!d.open);
    return d.open;
}

void TDokuRegister::DataChange() {
    TraceScope t(QStringLiteral("TfrmMain.dsDokuDataChange"));
    TZQuery& q = *q_;
    // 1.
    Enable();
    // 2.
    auto filled = [&q](const char* f) { return !Value(q, f).toString().isEmpty(); };
    // A missing or NULL value reads as empty text, so the button is off when there is nothing to
    // open, also while the query is closed.
    SetEnabled("spHandbuch15Exec", filled("Handbuch"));
    SetEnabled("spHandbuchPDF16Exec", filled("HandbuchPDF"));
    SetEnabled("spDirZielExec", filled("DirZiel"));
    SetEnabled("spPDokuInfoEtikett", filled("Info"));
    // 3.
    const QVariant status = Value(q, "Status");
    // The range test protects the table lookup in StatusButton. For NULL or any other code the
    // previously pressed button stays down.
    if (status.isValid() && !status.isNull() && status.toLongLong() >= 0 && status.toLongLong() <= 5)
        if (auto* b = FindAs<TSpeedButton>(StatusButton(int(status.toLongLong())))) b->setDown(true);
    // 4.
    const bool mayNew = q.Active() && !q.ReadOnly() && !DokuReadOnlyMode() && !Down("spPDokuVersion");
    SetEnabled("spPDNew", mayNew);
    SetEnabled("spPDCopy", mayNew);
    // Also true without a row, because a missing value reads as 0; the delete button therefore
    // tests for an empty list in addition.
    const bool mainRow = IntValue(q, "ID_ID_Version") == 0;
    SetEnabled("spPDDelete", mayNew && mainRow && q.Active() && !q.IsEmpty());
    // 5. the row's pictures
    if (TBildList* strip = PictureStrip ? PictureStrip(QStringLiteral("BildDoku")) : nullptr)
        strip->SetFotoID(false, IntValue(q, "Foto_ID"), 0, 0, 0, 0, 0);
    // 6. the archive box
    if (auto* box = FindAs<QCheckBox>(QStringLiteral("dbPDokuArchiv"))) {
        // Version rows have no archive choice of their own, since BeforePost makes them follow
        // their main row.
        box->setEnabled(mainRow && !DokuReadOnlyMode());
        // A tag of 1 means ArchivClick is at work. Its Edit can trigger this method before the new
        // value is written, and resetting the box to the stored value would then lose the click.
        if (Tag(box) != 1) {
            const QSignalBlocker block(box);
            box->setChecked(IntValue(q, "Archiv") != 0);
        }
        // Gives the grid's Archiv column the same lock as the box. ArchivClick is not affected, as
        // it writes through WriteLocked.
        if (TField* f = q.FindField(QStringLiteral("Archiv"))) f->SetReadOnly(!box->isEnabled());
    }
    // 7. the projects that use the document
    if (!q.Active() || q.IsEmpty()) return;
    const qint64 id = IntValue(q, "ID");
    // A change of Status or of a file name also ends up here; as long as the row is the same, its
    // projects are not read again.
    if (id == lastId_) return;
    lastId_ = id;
    // After a reopening lastId_ is -1, although the list may still show this very document. The
    // tag recognises that and saves both queries.
    if (users_->Active() && Tag(users_.get()) == id) return;
    ShowUsers();
}

void TDokuRegister::ShowUsers() {
    TZQuery& q = *q_;
    const qint64 id = IntValue(q, "ID");
    // Recorded before the queries run, so the tag names the document the list is meant for.
    SetTag(users_.get(), int(id));
    const qint64 document = DokuReturnId(id, Value(q, "ID_ID_Version"));
    // Done in two steps: the project IDs are collected first, skipping NULL, and the visible list
    // is then built from them. The reading query is already released when users_ opens.
    QList<qint64> projects;
    {
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection()));
        r->SQL().SetText(DokuUsersReadSQL(document).join(QLatin1Char('\n')));
        r->Open();
        for (r->First(); !r->Eof(); r->Next())
            if (!r->Fields(0)->IsNull()) projects << r->Fields(0)->AsLargeInt();
    }
    users_->Close();
    users_->SQL().SetText(DokuUsersSQL(projects).join(QLatin1Char('\n')));
    users_->Open();
}

void TDokuRegister::ArchivClick() {
    TraceScope t(QStringLiteral("TfrmMain.dbPDokuArchivClick"));
    auto* box = FindAs<QCheckBox>(QStringLiteral("dbPDokuArchiv"));
    TZQuery& q = *q_;
    if (!box || !q.Active()) return;
    // the read-only mode holds here too, not only through the disabled box
    if (DokuReadOnlyMode() || IntValue(q, "ID_ID_Version") > 0) return;
    // Guards the click against DataChange, which would otherwise set the box back while the edit
    // begins. The tag must return to 0 on both paths, or the box would stop following the rows.
    SetTag(box, 1);
    try {
        // The box is a plain check box without a data field, so the click has to start the edit
        // itself; in an empty list it begins a new row. The row stays in editing afterwards, and
        // the change is stored only with the next post.
        if (!Editing(q)) {
            if (q.IsEmpty()) q.Append();
            else q.Edit();
        }
        WriteLocked(q.FieldByName(QStringLiteral("Archiv")), box->isChecked() ? 1 : 0);
    } catch (...) {
        SetTag(box, 0);
        throw;
    }
    SetTag(box, 0);
}

}  // namespace vorak
