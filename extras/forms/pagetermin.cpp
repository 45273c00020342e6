/*
 * Fills and serves the list of appointments. A change of the search text or a click on a box runs
 * edTerminSuchChange, which closes the query, gathers the inputs, has the statement built and
 * opens the query again; the open and close hooks switch the Print button. The grid reads the same
 * query through ds_ and colours its date cells row by row. A double click or Return takes ID and
 * Typ of the current row and jumps to the record. CreateComponents must come first, because it
 * creates the query that the other methods use unchecked.
 */
#include "extras/forms/pagetermin.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dialect.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "extras/extrashost.h"
#include "extras/termine.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/datasource.h"
#include "ui/dbgridrules.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

namespace {

// Drops the first ampersand, which marks the shortcut key: "B&estellung" becomes "Bestellung". A
// null object gives an empty text.
QString CaptionOf(const QObject* o) {
    QString text = o ? ComponentCaption(o) : QString();
    if (const qsizetype amp = text.indexOf(QLatin1Char('&')); amp >= 0) text.remove(amp, 1);
    return text;
}

// A box that cannot be found counts as not ticked.
bool Ticked(const TMainPage& page, const char* name) {
    auto* c = page.FindAs<QCheckBox>(QLatin1String(name));
    return c && c->isChecked();
}

}  // namespace

// Defined here because the header only forward-declares the query and the data source, and
// unique_ptr needs the complete types to delete them. ds_ is declared after q_ and so goes first,
// before the dataset it points to.
TPageTermin::~TPageTermin() = default;

void TPageTermin::CreateComponents() {
    q_ = std::make_unique<TZReadOnlyQuery>();
    q_->SetName(QStringLiteral("qTermin"));
    q_->SetConnection(&DB());
    // WHERE 0=1 yields no rows, so this statement gives just the columns; edTerminSuchChange
    // replaces it before it opens the query.
    q_->SQL().SetText(QStringLiteral("SELECT p.ID, 1 AS Typ, '' AS Bereich, p.Bezeichnung, p.Termin AS Termin1, NULL AS Termin2\n"
                                     "FROM projekt p WHERE 0=1"));
    ds_ = std::make_unique<TDataSource>();
    ds_->setObjectName(QStringLiteral("dsTermin"));
    ds_->SetDataSet(q_.get());
    RegisterComponent(Owner(), q_.get());
    RegisterComponent(Owner(), ds_.get());
    q_->BeforeOpen = qryBeforeOpen;
    // ID and Typ are hidden, not left out: the colouring and grdTerminDblClick still read them.
    // Print is enabled by the opening itself, even if the list has no rows.
    q_->AfterOpen = [this](TDataSet& ds) {
        for (const char* n : {"ID", "Typ"})
            if (TField* f = ds.FindField(QLatin1String(n))) f->SetVisible(false);
        if (auto* b = FindAs<QWidget>(QStringLiteral("spTerminPrint"))) b->setEnabled(true);
    };
    // Since each search closes the query first, a search that stops early leaves Print disabled.
    q_->AfterClose = [this](TDataSet&) {
        if (auto* b = FindAs<QWidget>(QStringLiteral("spTerminPrint"))) b->setEnabled(false);
    };
    Tab()->setCaption(QStringLiteral("Termine"));
    Tab()->setProperty("HelpContext", 9400);

    QWidget* page = Tab();
    auto* top = Make<TPanel>(QStringLiteral("panTopTermin"), page);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("&Suche"), top);
    auto* search = Make<QLineEdit>(QStringLiteral("edTerminSuch"), top);
    search->setMaximumWidth(200);
    label->setBuddy(search);
    bar->addWidget(label);
    bar->addWidget(search);
    QObject::connect(search, &QLineEdit::textChanged, this, [this] { Guarded([this] { edTerminSuchChange(); }); });
    for (auto [name, caption] : {std::pair{"chkTerminProjekt", "&Projekt"}, std::pair{"chkTerminBestellung", "B&estellung"},
                                 std::pair{"chkTerminAdresse", "&Adresse"}, std::pair{"chkTerminEinzelgeraet", "&Einzelgerät"}}) {
        auto* c = Make<QCheckBox>(QLatin1String(name), QString::fromUtf8(caption), top);
        // Ticking the box here starts no search: the connection below is made afterwards and
        // listens to clicked, which setChecked does not emit.
        c->setChecked(true);
        bar->addWidget(c);
        QObject::connect(c, &QAbstractButton::clicked, this, [this] { Guarded([this] { edTerminSuchChange(); }); });
    }
    TSpeedButton* print = MakeBarButton(Owner(), "spTerminPrint", "Drucken", "Drucken", top, bar);
    print->setEnabled(false);
    QObject::connect(print, &QAbstractButton::clicked, this,
                     [this, print] { Guarded([&] { CallHandler(Owner(), QStringLiteral("spPrintClick"), print); }); });
    bar->addStretch(1);
    Column(page)->addWidget(top);
    grid_ = qobject_cast<TDBGrid*>(MakeDBGrid(Owner(), QStringLiteral("grdTermin"), page));
    if (grid_) {
        grid_->SetDataSource(ds_.get());
        grid_->SetDrawMode(TGridDrawMode::Generic);
        grid_->SetDrawTraceName(QStringLiteral("TfrmMain.grdTerminDrawColumnCell"));
        grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The order of the tests decides: a selected or focused cell gets the highlight colours
        // before its column is looked at, then columns other than the two dates fall back to the
        // grid's own colours. Names are compared without case, so the spelling a database returns
        // does not matter.
        grid_->OnCellColors = [](TDBGrid& g, TField* field, int row, const CellState& state) -> std::optional<CellColors> {
            TDataSet* ds = g.DataSet();
            if (!ds || !field) return std::nullopt;
            const QString name = field->FieldName();
            if (state.selected || state.focused) return CellColors{clHighlight, clHighlightText};
            if (name.compare(QLatin1String("Termin1"), Qt::CaseInsensitive) != 0 &&
                name.compare(QLatin1String("Termin2"), Qt::CaseInsensitive) != 0)
                return std::nullopt;
            const QDate today = g.PaintDate().isValid() ? g.PaintDate() : Clock::instance().today();
            // Reads the row being painted, which need not be the current record. A null value
            // stays an invalid date and goes to TerminDateColor as such.
            const QVariant v = ds->RowValue(row, field);
            QDate d = v.isNull() ? QDate() : v.toDate();
            // Address rows carry a birthday, so the date is first converted by BirthdayShown in
            // relation to today; otherwise the year of birth would decide the colour.
            if (d.isValid() && ds->RowValue(row, ds->FindField(QStringLiteral("Typ"))).toInt() == ttAdresse)
                d = BirthdayShown(d, today);
            TColor c = TerminDateColor(d, today);
            if (state.rowHighlight) c = TerminHighlighted(ColorToRGB(c));
            return CellColors{c, clDefault};
        };
        grid_->installEventFilter(this);
        QObject::connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { grdTerminDblClick(); }); });
        Column(page)->addWidget(grid_, 1);
    }
    RegisterHandler(Owner(), QStringLiteral("edTerminSuchChange"),
                    [this](QObject*) { Guarded([this] { edTerminSuchChange(); }); });
}

// Returning true keeps Return from the grid, so it does not handle the key as well. With a
// modifier held the key goes on as usual.
bool TPageTermin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && k->modifiers() == Qt::NoModifier) {
            Guarded([this] { grdTerminDblClick(); });
            return true;
        }
    }
    return TMainPage::eventFilter(watched, event);
}

// Rebuilds the whole list. The query is closed before the connection is tested, so without a
// connection no stale rows stay on show.
void TPageTermin::edTerminSuchChange() {
    TraceScope t(QStringLiteral("TfrmMain.edTerminSuchChange"));
    TZReadOnlyQuery& q = *q_;
    q.Close();
    if (!q.Connection() || !q.Connection()->Connected()) return;
    TerminInput in;
    if (auto* e = FindAs<QLineEdit>(QStringLiteral("edTerminSuch"))) in.search = e->text();
    in.projekt = Ticked(*this, "chkTerminProjekt");
    in.bestellung = Ticked(*this, "chkTerminBestellung");
    in.adresse = Ticked(*this, "chkTerminAdresse");
    in.einzel = Ticked(*this, "chkTerminEinzelgeraet");
    in.bezProjekt = CaptionOf(Find(QStringLiteral("chkTerminProjekt")));
    in.bezBestellung = CaptionOf(Find(QStringLiteral("chkTerminBestellung")));
    in.bezAdresse = CaptionOf(Find(QStringLiteral("chkTerminAdresse")));
    in.bezEinzel = CaptionOf(Find(QStringLiteral("chkTerminEinzelgeraet")));
    // Devices have no box of their own here; their caption comes from the tab tabPGeraet.
    in.bezGeraet = CaptionOf(Find(QStringLiteral("tabPGeraet")));
    in.today = Clock::instance().today();
    in.likeEscape = LikeEscapeClause(q.Connection()->TypeIndex());
    const SqlText sql = TerminListSQL(*q.Connection(), in);
    // With no statement the query simply stays closed and the grid empty.
    if (sql.lines.isEmpty()) return;
    q.SQL().SetText(sql.text());
    for (const auto& [n, v] : sql.params) q.ParamByName(n)->SetValue(v);
    q.Open();
}

// Needs an open query with a current row and a positive ID.
void TPageTermin::grdTerminDblClick() {
    TZReadOnlyQuery& q = *q_;
    if (!q.Active() || q.IsEmpty()) return;
    const qint64 id = q.FieldByName(QStringLiteral("ID"))->AsLargeInt();
    if (id <= 0) return;
    const int typ = q.FieldByName(QStringLiteral("Typ"))->AsInteger();
    TExtrasHost* host = ExtrasHost();
    // The switch uses host unchecked for projects and devices, so these two stop here without one.
    // The other three kinds work by component and handler names and go on.
    if (!host && (typ == ttProjekt || typ == ttGeraet)) return;
    switch (typ) {
    case ttProjekt: host->GotoProjekt(id); break;
    case ttBestellung: JumpToOrder(id); break;
    case ttAdresse: JumpToAddress(id); break;
    case ttGeraet: host->GotoGeraet(id); break;
    case ttEinzel: JumpToSingleUnit(id); break;
    default: break;
    }
}

}  // namespace vorak

namespace vorak {

void TPageTermin::ShowSheet(const char* pageControl, const char* sheet) {
    auto* pc = FindAs<TPageControl>(QLatin1String(pageControl));
    auto* tab = FindAs<TTabSheet>(QLatin1String(sheet));
    if (pc && tab) pc->setActivePage(tab);
}

// An order list that is already open only loses its filter. Otherwise showing the page has to open
// it, so events are processed and the dataset is looked up again before the search.
void TPageTermin::JumpToOrder(qint64 id) {
    // the whole open order list (the orders page opens it when it is shown)
    auto* orders = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBestell")));
    if (orders && orders->Active()) {
        CallHandler(Owner(), QStringLiteral("BestellNoFilter"), nullptr);
    } else {
        ShowSheet("pgMain", "tabBestell");
        QCoreApplication::processEvents();
        orders = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBestell")));
    }
    if (orders && orders->Active() && orders->Locate(QStringLiteral("ID"), qlonglong(id))) {
        orders->RequestCentreRow();
        ShowSheet("pgMain", "tabBestell");
    } else {
        ShowSheet("pgMain", "tabExtras");
    }
}

// The steps build on each other: project page, its inner sheet, the change handler called by hand,
// and after that the dataset. A unit that is not found leaves the sheet open on its current row.
void TPageTermin::JumpToSingleUnit(qint64 id) {
    ShowSheet("pgMain", "tabProjekt");
    QCoreApplication::processEvents();
    ShowSheet("pgProjMain", "tabPEinzelgeraet");
    CallHandler(Owner(), QStringLiteral("pgProjMainChange"), Find(QStringLiteral("pgProjMain")));
    QCoreApplication::processEvents();
    auto* units = dynamic_cast<TDataSet*>(Find(QStringLiteral("qPEinzel")));
    if (!units) return;
    if (!units->Active()) {
        // all projects' single units
        CallHandler(Owner(), QStringLiteral("DoOpenPEinzel"), nullptr);
        if (auto* e = FindAs<QWidget>(QStringLiteral("edSchnellsuchePEinzel")); e && e->isVisible() && e->isEnabled())
            e->setFocus();
    }
    auto* filter = FindAs<TSpeedButton>(QStringLiteral("spPEFilter"));
    if (units->Filtered() || (filter && filter->Down())) {
        // The button is released before its handler runs, so the handler finds it up and the
        // filter off; Locate could otherwise miss a unit that is filtered out.
        if (filter) filter->setDown(false);
        CallHandler(Owner(), QStringLiteral("spPEFilterClick"), filter);
        QCoreApplication::processEvents();
    }
    if (units->Active() && units->Locate(QStringLiteral("ID"), qlonglong(id))) units->RequestCentreRow();
}

void TPageTermin::JumpToAddress(qint64 id) {
    // the whole address list, then the main address or the contact below its address
    if (auto* filter = FindAs<TSpeedButton>(QStringLiteral("spFilterAdr")); filter && filter->Down()) {
        filter->setDown(false);
        CallHandler(Owner(), QStringLiteral("spFilterAdrClick"), nullptr);
    }
    qint64 owner = 0;
    {
        // A query of its own reads the parent without moving the address list. No row leaves owner
        // at 0.
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q_->Connection()));
        r->SQL().SetText(QStringLiteral("SELECT ID_ID FROM adr WHERE ID=") + QString::number(id));
        r->Open();
        if (!r->IsEmpty()) owner = r->Fields(0)->AsLargeInt();
    }
    auto* adr = dynamic_cast<TDataSet*>(Find(QStringLiteral("qAdr")));
    if (!adr) return;
    if (!adr->Active()) adr->Open();
    auto show = [this](const char* pageControl, const char* sheet) {
        auto* pc = FindAs<TPageControl>(QLatin1String(pageControl));
        auto* tab = FindAs<TTabSheet>(QLatin1String(sheet));
        if (pc && tab) pc->setActivePage(tab);
    };
    // Below 1 means a main address, found directly by id. For a contact with ID 57 and ID_ID 12,
    // the code below locates 12 in qAdr first and then 57 in qAdrK.
    if (owner < 1) {
        if (adr->Locate(QStringLiteral("ID"), qlonglong(id))) {
            adr->RequestCentreRow();
            show("pgMain", "tabAdr");
        }
        return;
    }
    if (!adr->Locate(QStringLiteral("ID"), qlonglong(owner))) return;
    adr->RequestCentreRow();
    show("pgMain", "tabAdr");
    // Lets the reactions to the new address and sheet run before the contacts are searched.
    QCoreApplication::processEvents();
    auto* contacts = dynamic_cast<TDataSet*>(Find(QStringLiteral("qAdrK")));
    if (contacts && contacts->Active() && contacts->Locate(QStringLiteral("ID"), qlonglong(id))) {
        contacts->RequestCentreRow();
        auto* tab = FindAs<TTabSheet>(QStringLiteral("tabAdrKontakt"));
        if (tab && tab->PageControl()) tab->PageControl()->setActivePage(tab);
    }
}

}  // namespace vorak
