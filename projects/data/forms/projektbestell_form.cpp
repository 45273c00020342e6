/*
 * Lists the order lines of the current project or device in a read-only grid and leads from a line
 * to the same order on the orders page. One class serves both tabs, with ordersKindInfo supplying
 * the component names for each kind. CreateComponents must run first, as it makes the query and
 * wires the handlers, but it leaves the query closed. DoOpen then fills it for the current record
 * and has to be called again when the record or the archive box changes. DataChange keeps the two
 * jump buttons in step with the row, and GotoOrder does the jump.
 */
#include "projects/data/forms/projektbestell_form.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <functional>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "orders/bestell.h"
#include "projects/data/projektrecords.h"
#include "projects/data/versions.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/datasource.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/mainpage.h"

namespace vorak {

// The entries are filled by position, so a field added to OrdersKindInfo needs its value at the
// same place in both. The returned reference stays valid, because the tables are static.
const OrdersKindInfo& ordersKindInfo(RecordKind kind) {
    static const OrdersKindInfo project{"qPBestell",      "dsPBestell",       "grdPBestell",    "tabPBestell",
                                        "pgProjekt",      "panTopPBestell",   "chkPBestellArchiv", "spGotoBestell1",
                                        "spGotoLager3",   "DoOpenPBestell",   "grdPBestellDblClick"};
    static const OrdersKindInfo device{"qPGBestell",     "dsPGBestell",      "grdPGBestell",   "tabPGBestell",
                                       "pgGeraet",       "panTopPGBestell",  "chkPGBestellArchiv", "spGotoBestell3",
                                       "spGotoLager5",   "DoOpenPGBestell",  "grdPGBestellDblClick"};
    return kind == RecordKind::Project ? project : device;
}

namespace {

QVariant Value(const TDataSet* ds, const char* name) {
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    const TField* f = ds->FindField(QLatin1String(name));
    return f ? f->AsVariant() : QVariant();
}

// No row, no such field and NULL all become 0, which is why the callers ask for an id above 0.
qint64 IntValue(const TDataSet* ds, const char* name) {
    const QVariant v = Value(ds, name);
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

// The order lines as the orders page shows them: its field order and titles, keys and GUIDs
// hidden, the part, variant and suppliers by name; the project is the page's own.
void ShowOrderFields(TDataSet& ds) {
    // The shared setup comes first so that the hiding below has the last word. All of this runs
    // after each opening, because DoOpen replaces the statement and opens the query anew.
    ApplyBestellFieldProperties(ds);
    for (const char* n : {"Geloescht", "Projekt", "Lief1_BauteilAdr", "Lief2_BauteilAdr"})
        if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
    if (TField* f = ds.FindField(QStringLiteral("Status")))
        f->OnGetText = [](TField& field, QString& text, bool) { text = BestellStatusText(field.AsVariant()); };
}

}  // namespace

TProjektBestell::TProjektBestell(QWidget* owner, RecordKind kind) : QObject(owner), owner_(owner), kind_(kind) {}

// The callback captures this object. It is cleared before the members are destroyed, so that a
// change reported while the query goes down cannot reach DataChange.
TProjektBestell::~TProjektBestell() {
    if (ds_) ds_->OnDataChange = nullptr;
}

QObject* TProjektBestell::Find(const char* name) const { return FindComponent(owner_, QLatin1String(name)); }

qint64 TProjektBestell::BaseId() const {
    return ProjektBaseId(dynamic_cast<TDataSet*>(Find(kindInfo(kind_).query)));
}

void TProjektBestell::CreateComponents() {
    const OrdersKindInfo& k = ordersKindInfo(kind_);
    q_ = std::make_unique<TZReadOnlyQuery>();
    q_->SetName(QLatin1String(k.query));
    q_->SetConnection(&DB());
    // Gives the query a valid statement that selects by ID 0; DoOpen puts the real one in its
    // place before opening.
    q_->SQL().SetText(QStringLiteral("SELECT * FROM bestellen WHERE ID=0"));
    q_->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
    AddBestellCalcFields(*q_);
    q_->OnCalcFields = [](TDataSet& ds) { CalcOrderLineNames(ds); };
    q_->AfterOpen = [](TDataSet& ds) { ShowOrderFields(ds); };
    SetTag(q_.get(), 0);
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QLatin1String(k.dataSource));
    ds_->SetDataSet(q_.get());
    // Registered as plain pointers so that others find them by name; ownership stays with the two
    // members.
    RegisterComponent(owner_, q_.get());
    RegisterComponent(owner_, ds_.get());

    auto* sheet = FindAs<TTabSheet>(k.sheet);
    auto* col = sheet ? qobject_cast<QVBoxLayout*>(sheet->layout()) : nullptr;
    if (sheet && !col) {
        col = new QVBoxLayout(sheet);
        col->setContentsMargins(2, 2, 2, 2);
    }
    auto* top = MakeComponent<TPanel>(owner_, QLatin1String(k.topBar), sheet);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* archive = MakeComponent<QCheckBox>(owner_, QLatin1String(k.archive), top);
    archive->setText(QStringLiteral("Mit Archi&vierte"));
    bar->addWidget(archive);
    TSpeedButton* gotoOrder = MakeBarButton(owner_, k.gotoOrder, "Gehe zu Bestellung", "Gehe zu Bestellung", top, bar);
    MakeBarButton(owner_, k.gotoVariant, "Gehe zu Gehäuse/Variante", "Gehe zu Gehäuse/Variante", top, bar);
    bar->addStretch(1);
    if (col) col->addWidget(top);
    grid_ = qobject_cast<TDBGrid*>(Find(k.grid));
    // A grid that already exists under this name is reused, then moved to the sheet and bound to
    // the data source like a new one.
    if (!grid_) grid_ = MakeComponent<TDBGrid>(owner_, QLatin1String(k.grid), sheet);
    grid_->setParent(sheet);
    grid_->SetDataSource(ds_.get());
    grid_->SetDrawMode(TGridDrawMode::Generic);
    grid_->Model().SetReadOnly(true);
    if (col) col->addWidget(grid_, 1);

    ds_->OnDataChange = [this](TDataSource&, TField*) { RunLogged([this] { DataChange(); }); };
    auto named = [this](const char* n, std::function<void()> fn) {
        RegisterHandler(owner_, QLatin1String(n), [fn](QObject*) { RunLogged(fn); });
    };
    named(k.doOpen, [this] { DoOpen(); });
    named(k.dblClick, [this] { GotoOrder(); });
    if (kind_ == RecordKind::Project) named("dsPBestellDataChange", [this] { DataChange(); });
    // chkPBestellArchivClick reopens the list (the device tab's selection does so through
    // pgGeraetChange); a double click or the button shows the line on the orders page
    QObject::connect(archive, &QAbstractButton::clicked, this,
                     [this, k] { CallHandler(owner_, QLatin1String(k.doOpen), Find(k.archive)); });
    QObject::connect(gotoOrder, &QAbstractButton::clicked, this,
                     [this, k, gotoOrder] { CallHandler(owner_, QLatin1String(k.dblClick), gotoOrder); });
    QObject::connect(grid_, &QAbstractItemView::doubleClicked, this,
                     [this, k] { CallHandler(owner_, QLatin1String(k.dblClick), grid_.data()); });
    // The query is still closed, so both ids read as 0 and the buttons start disabled.
    DataChange();
}

void TProjektBestell::DoOpen() {
    const OrdersKindInfo& k = ordersKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.doOpen));
    TZReadOnlyQuery& q = *q_;
    // Must be read before Close, since a closed query yields 0.
    const qint64 previous = q.Active() ? IntValue(&q, "ID") : 0;
    const qint64 base = BaseId();
    {
        // The braces end this guard before the old row is sought and centred.
        const ControlsOff off(q);
        q.Close();
        auto* archive = FindAs<QCheckBox>(k.archive);
        q.SQL().SetText(ProjectOrdersSQL(base, archive && archive->isChecked()).join(QLatin1Char('\n')));
        q.Open();
    }
    if (previous > 0 && q.Locate(QStringLiteral("ID"), qlonglong(previous))) q.RequestCentreRow();
    // The tag records the base id the list was opened for; it is 0 until the first opening.
    SetTag(&q, int(base));
    DataChange();
}

void TProjektBestell::DataChange() {
    const OrdersKindInfo& k = ordersKindInfo(kind_);
    auto enable = [this](const char* name, bool on) {
        if (auto* w = FindAs<QWidget>(name)) w->setEnabled(on);
    };
    enable(k.gotoVariant, IntValue(q_.get(), "BauteilVariante_ID") > 0);
    enable(k.gotoOrder, IntValue(q_.get(), "ID") > 0);
}

// Finds the order by its id in qBestell, first as the page stands and then again after lifting
// what may hide it. Without a selected line nothing happens, not even the page change.
void TProjektBestell::GotoOrder() {
    const qint64 id = IntValue(q_.get(), "ID");
    if (id <= 0) return;
    const OrdersKindInfo& k = ordersKindInfo(kind_);
    TraceScope t(QStringLiteral("TfrmMain.") + QLatin1String(k.dblClick));
    // Copied before the page change and the handler calls, so the steps below do not depend on
    // this list's row any more.
    const QVariant archiv = Value(q_.get(), "Archiv");
    auto* main = FindAs<TPageControl>("pgMain");
    auto* orders = FindAs<TTabSheet>("tabBestell");
    if (main && orders) main->setActivePage(orders);
    auto* list = dynamic_cast<TDataSet*>(Find("qBestell"));
    if (!list) return;
    if (list->Active() && list->Locate(QStringLiteral("ID"), qlonglong(id))) {
        if (Editing(*list)) list->Post();
    } else {
        // the line is hidden by a filter of the orders page
        CallHandler(owner_, QStringLiteral("BestellNoFilter"), nullptr);
    }
    if (auto* button = FindAs<TSpeedButton>("spBestelltArchiv"); button && OrdersArchiveToggle(archiv, button->Down())) {
        // The button is switched before its handler is called, so the handler finds the new state.
        button->setDown(!button->Down());
        CallHandler(owner_, QStringLiteral("spBestelltArchivClick"), button);
    }
    // Sought a second time because the handlers above may have changed the list. If the line is
    // still missing, the orders page stays open on its current row.
    if (list->Active() && list->Locate(QStringLiteral("ID"), qlonglong(id))) list->RequestCentreRow();
}

}  // namespace vorak
