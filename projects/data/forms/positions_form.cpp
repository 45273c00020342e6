/*
 * Runs the position list of a project or a device, from its query and data source to buttons, grid
 * and totals. PositionKindInfo supplies the component and handler names, so one class serves both
 * kinds. DoOpen, which starts from the record's stored choice, and VarianteClick, which applies
 * the current filters, close the query, refill the position index and open a statement built from
 * a PositionListInput. Opening runs BeforeOpen and AfterOpen, which set the refresh statement and
 * the field display. The filter state lives in the controls, found by name under the owner.
 * CreateComponents must run first, because the other steps use its query.
 */
#include "projects/data/forms/positions_form.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QSplitter>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/updatestatements.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"
#include "parts/bkiste.h"
#include "parts/partspage.h"
#include "projects/data/projektrecords.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/mainpage.h"
#include "ui/datasetscope.h"
#include "ui/mainhost.h"

namespace vorak {

// The entries are matched to the struct's fields by position, so both lists must keep the order of
// the struct. The device has null for the SMD and top buttons; Find answers a null name with null,
// which leaves those two filters out.
const PositionKindInfo& positionKindInfo(RecordKind kind) {
    static const PositionKindInfo project{
        "qPPos", "uPPos", "dsPPos", "grdPPos", "tabPPos", "panTopProjektPos", "mnPVersZeig", "spFilterGehVariante",
        "popPPosV", "spFilterVariante", "spFilterPPStatus", "popPPStat", "mnPPStatClick", "spPPFilterSMD",
        "spPPFilterTop", "cboPPosVariante", "cboPPosBauteil", "cboPPosCase", "lbPPosSuchIn", "lbPPosSumme",
        "lbPPosSummeM", "spPPos", "qPPosDoOpen", "mnPPosVarianteClick", "CalcProjektPosSumme", "lstPPosDoFill",
        "lstPPosDoClear", "BildOnClickProjekt", "qPPosGetBauteilEP"};
    static const PositionKindInfo device{
        "qPGPos", "uPGPos", "dsPGPos", "grdPGPos", "tabPGPPos", "panTopProjektGPos", "mnPGVersZeig",
        "spPGFilterGehVariante", "popPGPosV", "spPGFilterVariante", "spFilterPGPStatus", "popPGPStat",
        "mnPGPStatClick", nullptr, nullptr, "cboPGPosVariante", "cboPGPosBauteil", "cboPGPosCase", "lbPGPosSuchIn",
        "lbPGPosSumme", "lbPGPosSummeM", "spPGPos", "qPGPosDoOpen", "mnPGPosVarianteClick", "CalcPGeraetPosSumme",
        "lstPGPosDoFill", "lstPGPosDoClear", "BildOnClickPGeraet", "qPGPosGetBauteilEP"};
    return kind == RecordKind::Project ? project : device;
}

namespace {

// The right button's release on a button runs fn.
class RightRelease : public QObject {
public:
    RightRelease(std::function<void()> fn, QObject* parent) : QObject(parent), fn_(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            fn_();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> fn_;
};

// Reads a whole number from the current row and gives 0 for a missing, closed or empty dataset, an
// unknown field and a null value. A stored 0 looks the same, so the callers treat 0 as no ID or an
// unset flag.
qint64 FieldId(const TDataSet* ds, const char* name) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return 0;
    const TField* f = ds->FindField(QLatin1String(name));
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

// The column list of projektpos for the grouping of MS SQL and Sybase, once per run.
const QString& PositionFieldList() {
    static const QString list = GetFieldList(QStringLiteral("projektpos"), QStringLiteral("p."));
    return list;
}

int TypeOf(TZQuery& q) {
    TZConnection& c = q.Connection() ? *q.Connection() : DB();
    const int t = c.TypeIndex();
    return t >= 0 ? t : DataBaseTypeIndex;
}

}  // namespace

QString PositionStatusGetText(const std::function<QString(int)>& hintOf, const QVariant& status) {
    std::optional<TraceScope> trace;
    if (LogLevel == 1) trace.emplace(QStringLiteral("TfrmMain.qPPosStatusGetText"));
    // A null or invalid status counts as 0, which is outside 1 to 5, so it goes straight to
    // PositionStatusText. The same happens when the hint is empty.
    const int s = status.isValid() && !status.isNull() ? status.toInt() : 0;
    if (s >= 1 && s <= 5 && hintOf)
        if (const QString hint = hintOf(s); !hint.isEmpty()) return hint;
    return PositionStatusText(status);
}

// Takes the hints from the project list's status buttons, for device positions too, since
// BindFields uses it for both kinds. Status 3 gives buttons[2], spPPosFertig; the other overload
// has already limited the value to 1 to 5.
QString PositionStatusGetText(const QObject* form, const QVariant& status) {
    static const char* const buttons[] = {"spPPosOffen", "spPPosAktiv", "spPPosFertig", "spPPosPruefen", "spPPosNicht"};
    return PositionStatusGetText(
        [form](int s) {
            auto* b = form ? qobject_cast<QWidget*>(FindComponent(form, QLatin1String(buttons[s - 1]))) : nullptr;
            return b ? b->toolTip() : QString();
        },
        status);
}

TProjektPositions::TProjektPositions(QWidget* owner, RecordKind kind, ProjectSharedState& shared)
    : QObject(owner), owner_(owner), kind_(kind), shared_(shared) {}

TProjektPositions::~TProjektPositions() {
    if (ds_) ds_->OnDataChange = nullptr;
    // The open events capture this, so they are taken off before the query goes and can no longer
    // call into an object being destroyed.
    if (q_) {
        q_->BeforeOpen = nullptr;
        q_->AfterOpen = nullptr;
    }
    // the index belongs to the page's state and goes with it
}

// Also accepts the null names of controls a kind does not have, so callers can pass names from
// PositionKindInfo unchecked.
QObject* TProjektPositions::Find(const char* name) const {
    return name ? FindComponent(owner_, QLatin1String(name)) : nullptr;
}

TDataSet* TProjektPositions::Record() const { return dynamic_cast<TDataSet*>(Find(kindInfo(kind_).query)); }

qint64 TProjektPositions::RecordId() const {
    // GetProjektID / GetPGeraetID: the base record of the list's current row
    const TDataSet* r = Record();
    if (!r || !r->Active() || r->IsEmpty()) return 0;
    // A version row points to its base record: with ID 57 and ID_ID_Version 12 the positions of 12
    // are listed. With 0 or null in that field the row's own ID 57 counts.
    const qint64 v = FieldId(r, "ID_ID_Version");
    return v >= 1 ? v : FieldId(r, "ID");
}

void TProjektPositions::SetButtonDown(const char* name, bool down) {
    if (auto* b = FindAs<TSpeedButton>(name)) b->setDown(down);
}

bool TProjektPositions::ButtonDown(const char* name) const {
    auto* b = FindAs<TSpeedButton>(name);
    return b && b->Down();
}

// Builds the data objects first because the edits and the grid bind to ds_. The controls share one
// bar and are appended to it, so the order of the calls below is their order from left to right.
void TProjektPositions::CreateComponents() {
    const PositionKindInfo& k = positionKindInfo(kind_);
    q_ = std::make_unique<TZQuery>();
    q_->SetName(QLatin1String(k.query));
    q_->SetConnection(&DB());
    q_->SetUpdateTable(QStringLiteral("projektpos"));
    u_ = std::make_unique<TZUpdateSQL>();
    u_->setObjectName(QLatin1String(k.updateObject));
    // 0 marks the refresh statement as not built yet; BeforeOpen sets the Tag to 1.
    SetTag(u_.get(), 0);
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QLatin1String(k.dataSource));
    ds_->SetDataSet(q_.get());
    ds_->SetAutoEdit(true);
    // Registration makes them findable by name, which BeforeOpen depends on to reach the update
    // objects of both lists.
    for (QObject* o : std::initializer_list<QObject*>{q_.get(), u_.get(), ds_.get()}) RegisterComponent(owner_, o);

    auto* sheet = FindAs<TTabSheet>(k.sheet);
    auto* col = sheet ? qobject_cast<QVBoxLayout*>(sheet->layout()) : nullptr;
    if (sheet && !col) {
        col = new QVBoxLayout(sheet);
        col->setContentsMargins(2, 2, 2, 2);
    }
    auto* top = MakeComponent<TPanel>(owner_, QLatin1String(k.topPanel), sheet);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char* name, const char* text, const char* hint) {
        return name ? MakeBarButton(owner_, name, text, hint, top, bar, true) : nullptr;
    };
    CreateRecordButtons(top, bar);
    CreateExtrasButton(top, bar);
    TSpeedButton* variantButton = button(k.variantButton, "Variante", "Filter auf Bestückungs Variante");
    TSpeedButton* related = button(k.related, "Verwandt", "Filter auf Gehäuse/Variante");
    // the status button's click follows the page's filter-button pattern (the page wires it)
    button(k.statusButton, "Y", "Filter auf aktuellen Status");
    TSpeedButton* smd = button(k.smdButton, "SMD", "Filter auf SMD");
    TSpeedButton* side = button(k.topButton, "Top", "Filter auf Bestückungsseite");
    // the position's status buttons: their hints and Tags are the status menu's items
    static const char* const statusNames[] = {"Kein", "Offen", "Aktiv", "Fertig", "Pruefen", "Nicht"};
    static const char* const statusHints[] = {"<kein>", "offen", "aktiv", "fertig", "prüfen", "n.v."};
    const bool project = kind_ == RecordKind::Project;
    auto caption = [&](const char* name, const char* text) {
        auto* l = MakeComponent<QLabel>(owner_, QLatin1String(name), top);
        l->setText(QString::fromUtf8(text));
        bar->addWidget(l);
    };
    caption(project ? "lbPPosStatus" : "lbPGPosStatus", "Status");
    // i is the status value itself and goes into the Tag. The name is prefix plus status name, so
    // spPPos and Offen give spPPosOffen, the button PositionStatusGetText asks for status 1.
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = QByteArray(k.statusPrefix) + statusNames[i];
        if (Find(name.constData())) continue;
        // caption the status letter, hint the status name, and 1 to 5 in their grid colours
        const PositionStatusInfo* info = PositionStatusOf(i);
        TSpeedButton* b = MakeBarButton(owner_, name.constData(), info ? info->caption : "-", statusHints[i], top, bar, false);
        SetTag(b, i);
        if (info) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::Button, TColorToQColor(info->gridColor));
            b->setPalette(pal);
            b->setAutoFillBackground(true);
        }
        b->setEnabled(false);
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b] {
            RunLogged([&] {
                CallHandler(owner_, QLatin1String(kind_ == RecordKind::Project ? "spPPosStatusClick" : "spPGPosStatusClick"), b);
            });
        });
    }
    // the project positions' quick search locates in the sort column the label names
    if (project && !Find("edSchnellsucheProjPos")) {
        auto* search = MakeComponent<QLineEdit>(owner_, QStringLiteral("edSchnellsucheProjPos"), top);
        search->setMaximumWidth(160);
        bar->addWidget(search);
    }
    auto* searchIn = MakeComponent<QLabel>(owner_, QLatin1String(k.searchLabel), top);
    bar->addWidget(searchIn);
    bar->addStretch(1);
    if (!Find(k.variantMenu)) MakeComponent<TPopupMenu>(owner_, QLatin1String(k.variantMenu), owner_);
    if (!Find(k.versionMenu)) {
        auto* menu = MakeComponent<QAction>(owner_, QLatin1String(k.versionMenu), owner_);
        menu->setText(QStringLiteral("Version Zeigen"));
        SetTag(menu, 0);
    }
    // FillVariantNames fills this combo, and BuildVariantMenu makes the filter menu from its
    // entries, so it is the source of the variant names.
    auto* variantCombo = MakeComponent<QComboBox>(owner_, QLatin1String(k.variantCombo), top);
    variantCombo->setEditable(true);
    bar->addWidget(variantCombo);
    // the part and variant choice of the current position (the page switch fills the parts)
    for (const auto& [name, hint] : {std::pair{k.partCombo, "Bauteil"}, std::pair{k.caseCombo, "Variante"}}) {
        if (name == k.partCombo)
            caption(project ? "lbPPosBauteil" : "lbPGPosBauteil", hint);
        else
            caption(project ? "lbPPosLagCase" : "lbPGPosLagCase", hint);
        auto* c = FindAs<QComboBox>(name);
        if (!c) c = MakeComponent<QComboBox>(owner_, QLatin1String(name), top);
        c->setEditable(false);
        c->setToolTip(QLatin1String(hint));
        c->setMinimumContentsLength(16);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        bar->addWidget(c);
        c->show();
    }
    CreatePartButtons(top, bar);
    // CreateDetailPanels moves the top bar into its own outer panel, so adding that panel places
    // both above the grid.
    if (col) col->addWidget(CreateDetailPanels(sheet, top));

    // the grid with the technical data of the current position on its right
    auto* split = new QSplitter(Qt::Horizontal, sheet);
    grid_ = MakeComponent<TDBGrid>(owner_, QLatin1String(k.grid), split);
    grid_->SetDataSource(ds_.get());
    grid_->SetDrawMode(TGridDrawMode::Generic);
    split->addWidget(grid_);
    // Needs the grid in the splitter already: it gives stretch to index 0 as the grid and index 1
    // as the panel, and names the handle between them.
    CreateTecDataPanel(split);
    if (col) col->addWidget(split, 1);
    auto* foot = new QWidget(sheet);
    auto* footBar = new QHBoxLayout(foot);
    footBar->setContentsMargins(0, 0, 0, 0);
    footBar->addStretch(1);
    footBar->addWidget(new QLabel(QStringLiteral("Summe:"), foot));
    auto* sum = MakeComponent<QLabel>(owner_, QLatin1String(k.sumLabel), foot);
    footBar->addWidget(sum);
    footBar->addWidget(new QLabel(QStringLiteral("Menge:"), foot));
    auto* sumM = MakeComponent<QLabel>(owner_, QLatin1String(k.sumLabelM), foot);
    footBar->addWidget(sumM);
    sum->setText(QStringLiteral("0"));
    sumM->setText(QStringLiteral("0"));
    if (col) col->addWidget(foot);

    TZQuery& q = *q_;
    q.BeforeOpen = [this](TDataSet&) { BeforeOpen(); };
    q.AfterOpen = [this](TDataSet&) { AfterOpen(); };
    // Columns with a calculated size are added to the query here, ahead of its first opening by
    // DoOpen; CalcFields then supplies their texts.
    for (const PositionFieldInfo& f : PositionFields())
        if (f.calculatedSize > 0) q.AddCalcField(QLatin1String(f.column), TFieldKind::String, f.calculatedSize);
    q.OnCalcFields = [this](TDataSet&) { CalcFields(); };
    WireRecordEvents();

    // the filter buttons reopen with all filters; the variant button shows the menu
    if (variantButton) {
        // spFilterVarianteClick / spFilterVarianteMouseUp: the menu at the lower left corner
        // of the button; popPPosVPopup: the button is down exactly while an item is ticked
        const QString click = variantButton->objectName() + QStringLiteral("Click");
        const QString mouseUp = variantButton->objectName() + QStringLiteral("MouseUp");
        const QString popup = QLatin1String(k.variantMenu) + QStringLiteral("Popup");
        // The popup handler runs first so that the button matches the ticks even when the menu has
        // no items and is not shown.
        auto showMenu = [this, variantButton, k, popup] {
            CallHandler(owner_, popup, FindAs<TPopupMenu>(k.variantMenu));
            if (auto* menu = FindAs<TPopupMenu>(k.variantMenu); menu && !menu->isEmpty())
                menu->popup(variantButton->mapToGlobal(QPoint(0, variantButton->height())));
        };
        RegisterHandler(owner_, click, [showMenu](QObject*) { RunLogged(showMenu); });
        RegisterHandler(owner_, mouseUp, [showMenu](QObject*) { RunLogged(showMenu); });
        // Recomputed from the ticks each time, which also undoes any change the click itself made
        // to the button.
        RegisterHandler(owner_, popup, [this, variantButton, k](QObject*) {
            bool ticked = false;
            if (auto* menu = FindAs<TPopupMenu>(k.variantMenu))
                for (const QAction* a : menu->actions()) ticked = ticked || (a->isCheckable() && a->isChecked());
            variantButton->setDown(ticked);
        });
        QObject::connect(variantButton, &QAbstractButton::clicked, this,
                         [this, variantButton, click] { CallHandler(owner_, click, variantButton); });
        // Qt does not emit clicked for the right mouse button, so its release needs a filter of
        // its own; the button owns that filter.
        variantButton->installEventFilter(new RightRelease(
            [this, variantButton, mouseUp] { CallHandler(owner_, mouseUp, variantButton); }, variantButton));
        if (auto* menu = FindAs<TPopupMenu>(k.variantMenu))
            QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu, popup] { CallHandler(owner_, popup, menu); });
    }
    // spPPFilterSMDClick / spPPFilterTopClick: the Tag is the value of the current position;
    // the list filters on it while the button is down
    auto pressTag = [this](TSpeedButton* b, const char* field) {
        if (!b) return;
        const QString handler = b->objectName() + QStringLiteral("Click");
        // The Tag must be taken before VarianteClick, which closes the query; FieldId would then
        // give 0. On a position with SMD 1 the Tag becomes 1 and Filter passes it on as smdTag.
        auto press = [this, b, field] {
            SetTag(b, int(FieldId(q_.get(), field)));
            VarianteClick(nullptr);
        };
        RegisterHandler(owner_, handler, [press](QObject*) { RunLogged(press); });
        QObject::connect(b, &QAbstractButton::clicked, this, [this, b, handler] { CallHandler(owner_, handler, b); });
    };
    // spFilterGehVarianteClick / spPGFilterGehVarianteClick: the variant of the current
    // position, released without one
    if (related) {
        // A position without a variant gives Tag 0 and releases the button, so the list reopens
        // without this filter. Here too the Tag is read while the query is still open.
        auto relatedClick = [this, related] {
            SetTag(related, int(FieldId(q_.get(), "BauteilVariante_ID")));
            if (Tag(related) < 1) related->setDown(false);
            VarianteClick(nullptr);
        };
        const QString handler = related->objectName() + QStringLiteral("Click");
        RegisterHandler(owner_, handler, [relatedClick](QObject*) { RunLogged(relatedClick); });
        QObject::connect(related, &QAbstractButton::clicked, this,
                         [this, related, handler] { CallHandler(owner_, handler, related); });
    }
    pressTag(smd, "SMD");
    pressTag(side, "Top");

    auto named = [this](const char* n, std::function<void(QObject*)> fn) {
        RegisterHandler(owner_, QLatin1String(n), [fn](QObject* s) { RunLogged([&] { fn(s); }); });
    };
    named(k.doOpen, [this](QObject*) { DoOpen(); });
    named(k.variantClick, [this](QObject* s) { VarianteClick(s); });
    named(k.calcSumme, [this](QObject*) { CalcSumme(); });
    // Without a sender or its ProjektID property the value is 0, which DoFill replaces by the
    // current record.
    named(k.doFill, [this](QObject* s) { DoFill(s ? s->property("ProjektID").toLongLong() : 0); });
    named(k.doClear, [this](QObject*) { DoClear(); });
    named(k.pictureClick, [this](QObject* s) {
        if (!s) return;
        BildOnClick(s->property("Top").toInt(), s->property("X").toDouble(), s->property("Y").toDouble());
    });
    named(k.unitPrice, [this](QObject* s) { GetBauteilEP(dynamic_cast<TDataSet*>(s)); });
    // the status menu: the filter is down while an item is unticked
    named(k.statusMenuClick, [this, k](QObject*) {
        // With no menu, or with only items that cannot be ticked, allTicked stays true and the
        // status filter is off.
        bool allTicked = true;
        if (auto* menu = FindAs<TPopupMenu>(k.statusMenu))
            for (QAction* a : menu->actions())
                if (a->isCheckable() && !a->isChecked()) allTicked = false;
        SetButtonDown(k.statusButton, !allTicked);
        VarianteClick(nullptr);
    });
}

// ---- index ------------------------------------------------------------------------------------

void TProjektPositions::DoFill(qint64 projektId) {
    if (projektId == 0) projektId = RecordId();
    Index().DoFill(q_->Connection() ? *q_->Connection() : DB(), int(projektId),
                   QStringLiteral("TfrmMain.") + QLatin1String(positionKindInfo(kind_).doFill));
}

void TProjektPositions::DoClear() {
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(positionKindInfo(kind_).doClear));
    Index().DoClear();
}

// ---- filter and statement ---------------------------------------------------------------------

PositionFilter TProjektPositions::Filter() const {
    // Takes a snapshot of the controls. A control that is missing counts as not pressed with Tag
    // 0, so a device list carries no SMD or top filter. The ticked statuses are gathered whether
    // or not the status button is down.
    const PositionKindInfo& k = positionKindInfo(kind_);
    PositionFilter f;
    f.versionShown = Find(k.versionMenu) ? Tag(Find(k.versionMenu)) : 0;
    f.relatedDown = ButtonDown(k.related);
    f.relatedVariant = Find(k.related) ? Tag(Find(k.related)) : 0;
    if (auto* menu = FindAs<TPopupMenu>(k.variantMenu))
        for (QAction* a : menu->actions()) f.variants.push_back({a->text(), a->isChecked()});
    f.statusDown = ButtonDown(k.statusButton);
    if (auto* menu = FindAs<TPopupMenu>(k.statusMenu))
        for (QAction* a : menu->actions())
            if (a->isChecked()) f.statusTicked << Tag(a);
    f.smdDown = ButtonDown(k.smdButton);
    f.smdTag = Find(k.smdButton) ? Tag(Find(k.smdButton)) : 0;
    f.topDown = ButtonDown(k.topButton);
    f.topTag = Find(k.topButton) ? Tag(Find(k.topButton)) : 0;
    return f;
}

// Describes the list to be opened from the current state. The index must already be filled for the
// record, as the version clause comes from it. The filters are gathered in either case; filtered
// tells whether they are to apply.
PositionListInput TProjektPositions::Input(bool filtered) {
    PositionListInput in;
    in.kind = kind_;
    in.projektId = RecordId();
    in.filter = Filter();
    in.filtered = filtered;
    in.dbType = TypeOf(*q_);
    // On Firebird the version clause is built with the limit for IN lists as group size; other
    // databases pass 0.
    const int group = in.dbType == dbtFirebird ? kFirebirdInListLimit : 0;
    in.versionClause = Index().GetSQL(int(in.filter.versionShown), QStringLiteral("p."), group);
    if (in.filter.relatedDown)
        in.related = RelatedVariants(q_->Connection() ? *q_->Connection() : DB(), in.filter.relatedVariant);
    if (in.dbType >= 4 && in.dbType <= 7) in.fieldList = PositionFieldList();
    return in;
}

// The query must be closed at this point, which DoOpen and VarianteClick see to. The text is set
// before the parameters, since those are found by the names in the statement.
void TProjektPositions::Open(const PositionListInput& in) {
    const SqlText sql = PositionListSQL(in);
    q_->SQL().SetText(sql.text());
    for (const auto& [n, v] : sql.params) q_->ParamByName(n)->SetValue(v);
    q_->Open();
}

// Both lists share one refresh statement. Whichever opens first builds it, with the project's
// update object as the marker: its Tag goes from 0 to 1, and the device's object gets the same
// text if it exists.
void TProjektPositions::BeforeOpen() {
    qryBeforeOpen(*q_);
    // the refresh statement of both lists, once per run
    auto* own = dynamic_cast<TZUpdateSQL*>(Find(positionKindInfo(RecordKind::Project).updateObject));
    auto* twin = dynamic_cast<TZUpdateSQL*>(Find(positionKindInfo(RecordKind::Device).updateObject));
    if (own && Tag(own) == 0) {
        const QString refresh = PositionRefreshSQL(TypeOf(*q_), PositionFieldList()).join(QLatin1Char('\n'));
        SetTag(own, 1);
        own->Statements.refreshSQL = refresh;
        if (twin) {
            SetTag(twin, 1);
            twin->Statements.refreshSQL = refresh;
        }
    }
    if (u_ && !u_->Statements.refreshSQL.isEmpty()) q_->RefreshSQL().SetText(u_->Statements.refreshSQL);
}

// The order of steps counts: the fields get their order and display first, and the grid is given
// its data source again after that, so it is attached to fields that are already set up.
void TProjektPositions::AfterOpen() {
    ApplyFieldOrder();
    BindFields();
    if (grid_) grid_->SetDataSource(grid_->DataSource());
    RecordButtonsAfterOpen();
}

void TProjektPositions::BindFields() {
    TZQuery& q = *q_;
    FieldDisplay& fd = MainFieldDisplay();
    using T = PositionFieldText;
    // only the list's own fields are columns: the table's other links (ID_ID, Projekt_Pos_ID) stay hidden
    for (int i = 0; i < q.FieldCount(); ++i) q.Fields(i)->SetVisible(false);
    // All fields were hidden above, so a column shows only when it is listed here with shown set.
    // Listed columns the statement did not deliver are skipped.
    for (const PositionFieldInfo& info : PositionFields()) {
        TField* f = q.FindField(QLatin1String(info.column));
        if (!f) continue;
        f->SetDisplayLabel(PositionFieldLabel(info, kind_ == RecordKind::Device));
        f->SetVisible(info.shown);
        f->SetReadOnly(info.readOnly);
        if (*info.format) f->SetDisplayFormat(QLatin1String(info.format));
        switch (info.text) {
            case T::None: break;
            case T::ProjektName:
                f->OnGetText = [this](TField& field, QString& text, bool) {
                    text = field.IsNull() || !ProjektName ? QString() : ProjektName(field.AsVariant());
                };
                break;
            case T::VersionCaption:
                f->OnGetText = [this](TField& field, QString& text, bool) {
                    text = ProjektVersionText(shared_.Versions, *q_->Connection(), field.AsVariant());
                };
                break;
            case T::Status:
                f->OnGetText = [this](TField& field, QString& text, bool) {
                    text = PositionStatusGetText(owner_, field.AsVariant());
                };
                break;
            case T::Memo: fd.BindFieldText(f, FieldText::Beschreibung); break;
            case T::ArtProj:
                // The capture refers to the query behind q_, not to the local name, so it stays
                // valid after BindFields returns for as long as q_ lives.
                f->OnGetText = [&q](TField& field, QString& text, bool) { text = qArtProjGetText(q.IsEmpty(), field.AsVariant()); };
                break;
            case T::Art: fd.BindFieldText(f, FieldText::Art); break;
            case T::JaNein: fd.BindFieldText(f, FieldText::JaNein); break;
            case T::JaNeinDisplay: fd.BindFieldText(f, FieldText::JaNeinDisplay); break;
            case T::Handbuch: fd.BindFieldText(f, FieldText::Handbuch); break;
            case T::VariantStatus:
                f->OnGetText = [](TField& field, QString& text, bool) { text = VariantStatusText(field.AsVariant()); };
                break;
            case T::AendDatum: fd.BindFieldText(f, FieldText::AendDatum); break;
            case T::IDGUIDT: fd.BindFieldText(f, FieldText::IDGUIDT); break;
        }
    }
}

void TProjektPositions::CalcFields() {
    // qPPosCalcFields: the names of the part and the variant, the type's path
    TZQuery& q = *q_;
    FieldDisplay& fd = MainFieldDisplay();
    // An empty text clears the field, so a row without a part has null there and not an empty
    // string.
    auto put = [&q](const char* target, const QString& text) {
        if (TField* out = q.FindField(QLatin1String(target))) text.isEmpty() ? out->Clear() : out->SetAsString(text);
    };
    auto textOf = [&q](const char* idField, const std::function<void(TField&, QString&)>& fn) {
        TField* id = q.FindField(QLatin1String(idField));
        QString t;
        if (id && !id->IsNull()) fn(*id, t);
        return t;
    };
    put("Bauteil", textOf("Bauteil_ID", [&fd](TField& f, QString& t) { fd.qBauteil_IDGetText(f, t, true); }));
    put("BauteilVariante",
        textOf("BauteilVariante_ID", [&fd](TField& f, QString& t) { fd.qBauteilVariante_ID2GetText(f, t, true); }));
    put("tree_typ", textOf("tree_typ_ID", [this](TField& f, QString& t) { t = TypPath ? TypPath(f.AsLargeInt()) : QString(); }));
}

// ---- opening ----------------------------------------------------------------------------------

void TProjektPositions::FillVariantNames(qint64 id) {
    auto* combo = FindAs<QComboBox>(positionKindInfo(kind_).variantCombo);
    if (!combo) return;
    QStringList values;
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q_->Connection()));
    r->SQL().SetText(QStringLiteral("SELECT DISTINCT Variante FROM projektpos\nWHERE Projekt_ID=") + QString::number(id));
    r->Open();
    for (r->First(); !r->Eof(); r->Next()) values << (r->Fields(0)->IsNull() ? QString() : r->Fields(0)->AsString());
    // Blocked only after the names are read; if the query fails with an exception, the combo keeps
    // its old entries.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItem(QString());
    combo->addItems(VariantNames(values));
}

void TProjektPositions::BuildVariantMenu() {
    const PositionKindInfo& k = positionKindInfo(kind_);
    auto* menu = FindAs<TPopupMenu>(k.variantMenu);
    auto* combo = FindAs<QComboBox>(k.variantCombo);
    if (!menu) return;
    // QMenu deletes the actions it owns here, with their connections. VarianteClick does not call
    // this method, so the item whose click it handles survives the reopening.
    menu->clear();
    TDataSet* rec = Record();
    const QString stored = rec && rec->Active() && !rec->IsEmpty() && rec->FindField(QStringLiteral("Variante"))
                               ? rec->FieldByName(QStringLiteral("Variante"))->AsString()
                               : QString();
    // The ticks come from the names stored in the record, written there by StoreChoice, and are
    // compared without regard to case. The combo's blank first entry becomes a menu item as well.
    const QStringList chosen = SplitStoredChoice(stored);
    for (int i = 0; combo && i < combo->count(); ++i) {
        const QString name = combo->itemText(i);
        QAction* a = menu->addAction(name);
        a->setCheckable(true);
        a->setChecked(chosen.contains(name, Qt::CaseInsensitive));
        // Qt has already flipped the tick when triggered arrives. An unticked item is therefore
        // ticked on entry, set back to unticked here and ticked again in VarianteClick, so the
        // click ends with one change.
        QObject::connect(a, &QAction::triggered, this, [this, a] {
            // the routine toggles the item itself
            a->setChecked(!a->isChecked());
            RunLogged([&] { VarianteClick(a); });
        });
    }
}

void TProjektPositions::SelectFirstItems() {
    const PositionKindInfo& k = positionKindInfo(kind_);
    for (const char* n : {k.partCombo, k.caseCombo})
        if (auto* c = FindAs<QComboBox>(n); c && c->count() > 0) {
            const QSignalBlocker block(c);
            c->setCurrentIndex(0);
        }
}

void TProjektPositions::SetSearchLabel() {
    auto* label = FindAs<QLabel>(positionKindInfo(kind_).searchLabel);
    if (!label) return;
    // A sort text such as "Wert DESC;Symbol" is cut at semicolons and blanks, and only the first
    // piece, Wert, is used. Unsorted lists, or a first piece that is no field, fall back to
    // Bezeichnung.
    const QStringList sorted = q_->SortedFields().split(QRegularExpression(QStringLiteral("[; ]")), Qt::SkipEmptyParts);
    TField* f = sorted.isEmpty() ? nullptr : q_->FindField(sorted.first());
    if (!f) f = q_->FindField(QStringLiteral("Bezeichnung"));
    label->setText(QStringLiteral("(") + (f ? f->DisplayLabel() : QStringLiteral("Bezeichnung")) + QStringLiteral(")"));
}

void TProjektPositions::SyncPartCombo() {
    auto* c = FindAs<QComboBox>(positionKindInfo(kind_).partCombo);
    if (!c || c->count() == 0) return;
    const QSignalBlocker block(c);
    if (c->currentIndex() < 0) {
        c->setCurrentIndex(0);
        return;
    }
    const qint64 part = FieldId(q_.get(), "Bauteil_ID");
    if (c->currentData().toLongLong() == part) return;
    if (part == 0) {
        c->setCurrentIndex(0);
        return;
    }
    // findData gives -1 for a part that the combo does not list, and the first item is shown
    // instead.
    const int i = c->findData(qlonglong(part));
    c->setCurrentIndex(i >= 0 ? i : 0);
}

// Opens the list for the current record: the variant, status, SMD and top buttons are released and
// the variant ticks are read back from the record. With stored ticks VarianteClick does the
// opening, otherwise the unfiltered statement runs. Without a record the query stays closed.
void TProjektPositions::DoOpen() {
    const PositionKindInfo& k = positionKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.doOpen));
    TZQuery& q = *q_;
    // Lasts to the end of the method, so the controls do not follow the closing, opening and
    // moving in between.
    const ControlsOff off(q);
    // Read before closing, because FieldId gives 0 for a closed query.
    const qint64 previous = FieldId(&q, "ID");
    if (q.Active()) q.Close();
    const qint64 id = RecordId();
    DoFill(id);
    FillVariantNames(id);
    for (const char* b : {k.variantButton, k.statusButton, k.topButton, k.smdButton}) SetButtonDown(b, false);
    // Must follow FillVariantNames, whose combo entries become the menu items, and precede the
    // test for ticks.
    BuildVariantMenu();
    const bool ticked = Filter().anyVariantTicked();
    if (ticked) {
        VarianteClick(nullptr);
    } else if (id > 0) {
        SelectFirstItems();
        Open(Input(false));
        CalcSumme();
        SetSearchLabel();
        if (previous > 0 && q.Locate(QStringLiteral("ID"), qlonglong(previous))) q.RequestCentreRow();
    }
    SetButtonDown(k.variantButton, ticked);
    SyncPartCombo();
}

// Keeps the ticked variants in the record, where BuildVariantMenu finds them at the next opening.
// Does nothing without a writable current row or a Variante field.
void TProjektPositions::StoreChoice() {
    TDataSet* rec = Record();
    if (!rec || !rec->Active() || rec->IsEmpty() || rec->ReadOnly()) return;
    TField* field = rec->FindField(QStringLiteral("Variante"));
    if (!field) return;
    QStringList names;
    for (const PositionFilter::Variant& v : Filter().variants)
        if (v.ticked) names << v.name;
    const QString text = ChoiceText(names);
    // An unchanged choice writes nothing, so merely reapplying the filters does not change the
    // record.
    if (text == field->AsString()) return;
    // An edit that was already open stays open with the new choice in it; only an edit started
    // here is posted here.
    const bool started = !Editing(*rec);
    if (started) rec->Edit();
    field->SetAsString(text);
    if (started) rec->Post();
}

// With a menu item as sender its tick is turned first; a null sender just reapplies the current
// filters, as the filter buttons and DoOpen do. Afterwards the list is reopened with all filters
// and the choice is stored.
void TProjektPositions::VarianteClick(QObject* sender) {
    const PositionKindInfo& k = positionKindInfo(kind_);
    if (sender) {
        auto* a = qobject_cast<QAction*>(sender);
        auto* menu = FindAs<TPopupMenu>(k.variantMenu);
        // Actions of other menus, and senders that are not actions, are ignored before anything is
        // closed.
        if (!a || !menu || !menu->actions().contains(a)) return;
        a->setChecked(!a->isChecked());
    }
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.variantClick));
    TZQuery& q = *q_;
    const ControlsOff off(q);
    qint64 previous = 0;
    if (q.Active()) {
        previous = FieldId(&q, "ID");
        q.Close();
    }
    const qint64 id = RecordId();
    DoFill(id);
    if (id > 0) {
        // Gathered after DoFill, since the version clause is taken from the index just filled.
        const PositionListInput in = Input(true);
        SelectFirstItems();
        Open(in);
        CalcSumme();
        SetButtonDown(k.variantButton, in.filter.anyVariantTicked());
        StoreChoice();
        if (previous > 0 && q.Locate(QStringLiteral("ID"), qlonglong(previous))) q.RequestCentreRow();
    } else {
        SetButtonDown(k.variantButton, false);
    }
}

// ---- totals and prices ------------------------------------------------------------------------

double TProjektPositions::CalcSumme() {
    // The totals come from a separate statement over the current filters, not from the rows in the
    // grid. Without a record or an open list the labels show the values for a closed list.
    const PositionKindInfo& k = positionKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.calcSumme));
    auto* sum = FindAs<QLabel>(k.sumLabel);
    auto* sumM = FindAs<QLabel>(k.sumLabelM);
    PositionTotals totals = ClosedPositionTotals();
    const qint64 id = RecordId();
    if (id > 0 && q_->Active()) {
        // Comes before Input, which already asks the index for the version clause.
        if (Index().Empty()) DoFill(0);
        PositionListInput in = Input(true);
        // Input built this clause with the p. prefix for the list statement; the totals use it
        // without a prefix, so it is made anew.
        in.versionClause = Index().GetSQL(int(in.filter.versionShown), QString(),
                                          in.dbType == dbtFirebird ? kFirebirdInListLimit : 0);
        totals = ComputePositionTotals(q_->Connection() ? *q_->Connection() : DB(), PositionTotalSQL(in));
    }
    if (sum) sum->setText(totals.price);
    if (sumM) sumM->setText(totals.quantity);
    return totals.value;
}

void TProjektPositions::GetBauteilEP(TDataSet* ds) {
    if (!ds) return;
    PositionUnitPrice(*ds, CalcTotal);
}

SideGridMaster TProjektPositions::Master() const {
    // Without a current row both reads give 0, so the variant is 0 and useVerwandt false. Only
    // exactly 1 in Verwandt sets the flag.
    SideGridMaster m;
    m.variant = FieldId(q_.get(), "BauteilVariante_ID");
    m.useVerwandt = FieldId(q_.get(), "Verwandt") == 1;
    return m;
}

// ---- placement pictures -----------------------------------------------------------------------

void TProjektPositions::BildOnClick(int top, double x, double y) {
    // Jumps from a click in a placement picture to the position the index finds nearest for the
    // shown version, the given side and the coordinates. A click while the list is closed is
    // ignored.
    const PositionKindInfo& k = positionKindInfo(kind_);
    TZQuery& q = *q_;
    if (!q.Active()) return;
    if (Index().Empty()) DoFill(0);
    if (Index().Empty()) return;
    const int version = Find(k.versionMenu) ? Tag(Find(k.versionMenu)) : 0;
    const int chosen = Index().Nearest(version, top, x, y);
    if (chosen <= 0) return;
    // An open edit is posted before the row changes, so it is saved on the position it was made
    // for.
    if (Editing(q)) q.Post();
    // A position that the filters keep out of the list is not found, and no centring is requested.
    if (q.Locate(QStringLiteral("ID"), chosen)) q.RequestCentreRow();
}

}  // namespace vorak
