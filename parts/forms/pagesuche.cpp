/*
 * Searches parts, history or knowledge records from one text field and shows the hits in a single
 * grid. edSuchChange is the hub: it closes the three queries, decides whether there is anything to
 * look for and passes a pattern to the search method of the checked radio button, which fills and
 * opens its query and points dsSuch_ at it. Technical-data rows, the scan condition and the value
 * sum belong to the parts search alone. A double click or Enter finds the hit in its page's
 * dataset and switches the sheets. CreateComponents must run first: the rest uses its queries.
 */
#include "parts/forms/pagesuche.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTimer>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "parts/forms/gridcolors.h"
#include "techdata/forms/fSuchTecDataInline.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "techdata/tecdataframe.h"
#include "ui/datasource.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

struct SuchFieldPlan {
    const char* name;
    const char* label;  // nullptr: the field name
    const char* format;
    bool visible;
};

// The parts search's fields in their order.
const SuchFieldPlan kSuchFields[] = {
    {"ID", nullptr, nullptr, false},          {"VID", nullptr, nullptr, false},
    {"tree_typ_ID", "Typ", nullptr, true},    {"Bezeichnung", "Bauteil", nullptr, true},
    {"BBeschr", "Beschreibung", nullptr, true}, {"BInfo", "Bauteil Info", nullptr, true},
    {"VBez", "Variante", nullptr, true},      {"VBemerk", "Variante Bemerkung", nullptr, true},
    {"VInfo", "Variante Info", nullptr, true}, {"CBez", "Gehäuse", nullptr, true},
    {"SMD", nullptr, nullptr, true},          {"SMD_Text", "SMD Aufdruck", nullptr, true},
    {"Pinout", nullptr, nullptr, false},      {"KBez", "Kiste", nullptr, true},
    {"LagerNr", nullptr, nullptr, true},      {"Menge", nullptr, "0.####", true},
    {"Einheit", nullptr, nullptr, false},     {"Haltbar", nullptr, nullptr, true},
    {"ArtikelNr", nullptr, nullptr, true},    {"ArtikelNr2", nullptr, nullptr, true},
    {"Barcode", nullptr, nullptr, true},      {"LBarcode", "Lager Barcode", nullptr, true},
    {"EAN", nullptr, nullptr, false},         {"AdrBez", "Lieferant", nullptr, true},
    {"BestellNr", nullptr, nullptr, true},    {"EPreis", nullptr, "0.00###", true},
    {"GPreis", nullptr, "0.00###", true},     {"EPMenge", "Ab Menge", nullptr, true},
    {"VPEMenge", "VPE", "0.####", true},      {"BAendDatum", "Bauteil AendDatum", nullptr, false},
    {"VAendDatum", "Variante AendDatum", nullptr, false},
};

// The history search's fields in their order.
const SuchFieldPlan kSuchHFields[] = {
    {"ID", nullptr, nullptr, false},          {"Projekt_ID", "Projekt", nullptr, true},
    {"Foto_ID", nullptr, nullptr, false},     {"Datum", nullptr, nullptr, true},
    {"Status", nullptr, nullptr, true},       {"FStatus", "B/F", nullptr, true},
    {"Projekt", "Projekt Bez.", nullptr, true}, {"Bezeichnung", nullptr, nullptr, true},
    {"Beschreibung", nullptr, nullptr, true}, {"Version", nullptr, nullptr, true},
    {"SNr", "Seriennummer", nullptr, true},   {"GNr", "Gerätenummer", nullptr, true},
    {"FDatum", "Datum fertig", nullptr, true}, {"FVersion", "Version fertig", nullptr, true},
    {"Aufwand", nullptr, "0.00###", true},    {"Kennz", nullptr, nullptr, true},
    {"Handbuch", nullptr, nullptr, true},     {"AendDatum", nullptr, nullptr, false},
    {"Adr_ID", "Adresse", nullptr, false},
};

// The knowledge search's fields in their order.
const SuchFieldPlan kSuchWFields[] = {
    {"ID", nullptr, nullptr, false},         {"Foto_ID", nullptr, nullptr, false},
    {"Bezeichnung", nullptr, nullptr, true}, {"Beschreibung", nullptr, nullptr, true},
    {"Thema", nullptr, nullptr, true},       {"Kennz", nullptr, nullptr, true},
    {"Handbuch", nullptr, nullptr, true},    {"AendDatum", nullptr, nullptr, false},
};

// The planned fields first and in their order, labelled and formatted; a column the plan
// does not name stays hidden behind them.
template <size_t N>
void ApplyFieldPlan(TDataSet& q, const SuchFieldPlan (&plan)[N], bool hideOthers) {
    // hideOthers decides between two uses. With true the fields are hidden first, then the planned
    // ones are moved to the front and given their own visibility. With false neither the order nor
    // an unplanned field is touched, which the parts search needs: its TD_ columns are not in the
    // plan and would otherwise disappear.
    q.BeginFieldChanges();
    if (hideOthers)
        for (int i = 0; i < q.FieldCount(); ++i) q.Fields(i)->SetVisible(false);
    int pos = 0;
    for (const SuchFieldPlan& p : plan)
        if (TField* f = q.FindField(QString::fromUtf8(p.name))) {
            // pos advances only for columns that exist, so a missing one leaves no gap. If Foto_ID
            // were absent from the history result, ID would get 0, Projekt_ID 1 and Datum 2.
            if (hideOthers) f->SetIndex(pos++);
            if (p.label) f->SetDisplayLabel(QString::fromUtf8(p.label));
            if (p.format) f->SetDisplayFormat(QLatin1String(p.format));
            f->SetVisible(p.visible);
        }
    q.EndFieldChanges();
}

void SetShown(QWidget* w, bool on) {
    if (w) w->setVisible(on);
}

}  // namespace

TPageSuche::TPageSuche(QWidget* owner, TTabSheet* tab) : TMainPage(owner, tab) {}

TPageSuche::~TPageSuche() {
    // dsSuch_ and the queries are members and go only after this body. Without the reset, a data
    // change raised while they are torn down could still call dsSuchDataChange on a page that is
    // already being destroyed.
    if (dsSuch_) dsSuch_->OnDataChange = nullptr;
}

// The order matters: the queries and dsSuch_ exist before Build, because the grid is attached to
// dsSuch_ there, and Register comes after Build because its handlers use the widgets.
void TPageSuche::CreateComponents() {
    CreatePageControls();
    // The page owns the query through the returned pointer, while RegisterComponent makes it known
    // by name at the owner. Other pages look it up that way: the type page fetches "qSuch" to hang
    // its own AfterOpen step on it.
    auto query = [this](const char* name) {
        auto q = std::make_unique<TZReadOnlyQuery>();
        q->SetName(QLatin1String(name));
        q->SetConnection(&DB());
        q->BeforeOpen = qryBeforeOpen;
        RegisterComponent(Owner(), q.get());
        return q;
    };
    qSuch_ = query("qSuch");
    qSuch_->SetFetchOnDemand(true);  // a short search text finds most of the stock
    qSuchH_ = query("qSuchH");
    qSuchW_ = query("qSuchW");
    dsSuch_ = std::make_unique<TDataSource>();
    dsSuch_->setObjectName(QStringLiteral("dsSuch"));
    dsSuch_->SetDataSet(qSuch_.get());
    RegisterComponent(Owner(), dsSuch_.get());
    // A handler already present is kept and run first. Anyone who wraps AfterOpen later has to do
    // the same, or qSuchAfterOpen no longer runs and the hit list loses its captions, formats and
    // enabled print button.
    qSuch_->AfterOpen = [this, prev = qSuch_->AfterOpen](TDataSet& ds) {
        if (prev) prev(ds);
        qSuchAfterOpen();
    };
    qSuch_->AfterClose = [this](TDataSet&) { qSuchAfterClose(); };
    dsSuch_->OnDataChange = [this](TDataSource&, TField*) { Guarded([this] { dsSuchDataChange(); }); };
    Build();
    Register();
    qSuchAfterClose();
}

void TPageSuche::Build() {
    QWidget* page = Tab();
    auto* top = Make<TPanel>(QStringLiteral("panTopSuch"), page);
    auto* bar = new QHBoxLayout(top);
    bar->setContentsMargins(0, 0, 0, 0);
    edSuch_ = Make<QLineEdit>(QStringLiteral("edSuch"), top);
    edSuch_->setToolTip(QStringLiteral("Suchtext (* als Platzhalter)"));
    bar->addWidget(edSuch_, 1);
    // The three buttons share the parent top, so Qt keeps them mutually exclusive. rbBaut_ is
    // checked before the toggled signals are connected further down, so building the page starts
    // no search.
    rbBaut_ = Make<QRadioButton>(QStringLiteral("rbSuchBaut"), top);
    rbBaut_->setText(QStringLiteral("in &Bauteile"));
    rbBaut_->setChecked(true);
    rbHist_ = Make<QRadioButton>(QStringLiteral("rbSuchHist"), top);
    rbHist_->setText(QStringLiteral("in &Historie"));
    rbWissen_ = Make<QRadioButton>(QStringLiteral("rbSuchWissen"), top);
    rbWissen_->setText(QStringLiteral("in &Wissen"));
    chkLief_ = Make<QCheckBox>(QStringLiteral("chkSuchMitLieferant"), top);
    chkLief_->setText(QStringLiteral("mit Lieferant"));
    for (QWidget* w : {static_cast<QWidget*>(rbBaut_), static_cast<QWidget*>(rbHist_),
                       static_cast<QWidget*>(rbWissen_), static_cast<QWidget*>(chkLief_)})
        bar->addWidget(w);
    spSTecData_ = MakeBarButton(Owner(), "spSTecData", "TecData", "Technische Daten als Suchkriterium", top, bar);
    spSPrint_ = MakeBarButton(Owner(), "spSPrint", "Drucken", "Drucken", top, bar);
    panSuchSum_ = Make<TPanel>(QStringLiteral("panSuchSum"), top);
    auto* sum = new QHBoxLayout(panSuchSum_);
    sum->setContentsMargins(4, 0, 4, 0);
    auto* lbSum = Make<QLabel>(QStringLiteral("lbSuchSum"), panSuchSum_);
    lbSum->setText(QStringLiteral("Summe:"));
    lbSuchSumme_ = Make<QLabel>(QStringLiteral("lbSuchSumme"), panSuchSum_);
    lbSuchSumme_->setText(QStringLiteral("0,00"));
    sum->addWidget(lbSum);
    sum->addWidget(lbSuchSumme_);
    bar->addWidget(panSuchSum_);
    Column(page)->addWidget(top);

    panSTecData_ = Make<TPanel>(QStringLiteral("panSTecData"), page);
    Column(page)->addWidget(panSTecData_);

    auto* split = new QSplitter(Qt::Horizontal, page);
    split->setObjectName(QStringLiteral("splSuchTecData"));
    grdSuche_ = Make<TDBGrid>(QStringLiteral("grdSuche"), split);
    grdSuche_->SetDataSource(dsSuch_.get());
    AdaptDataGrid(grdSuche_);
    SetBauteilCellDrawing(*grdSuche_);
    grdSuche_->installEventFilter(this);
    panTecDataR_ = Make<TPanel>(QStringLiteral("panSuchTecDataR"), split);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    Column(page)->addWidget(split, 1);

    auto* pop = Make<QMenu>(QStringLiteral("popSuchSQL"), Owner());
    auto* copy = Make<QAction>(QStringLiteral("mnCopySQL"), pop);
    copy->setText(QStringLiteral("Kopiere SQL-Script"));
    pop->addAction(copy);
    QObject::connect(copy, &QAction::triggered, this, [this] { Guarded([this] { mnCopySQLClick(); }); });
    QObject::connect(pop, &QMenu::aboutToShow, this, [this] { Guarded([this] { popSuchSQLPopup(); }); });
    // the context menu of the search field (the appointments' search field takes it too)
    edSuch_->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(edSuch_, &QWidget::customContextMenuRequested, this,
                     [this, pop](const QPoint& p) { pop->popup(edSuch_->mapToGlobal(p)); });
    QObject::connect(edSuch_, &QLineEdit::textChanged, this, [this] { Guarded([this] { edSuchChange(edSuch_); }); });
    for (QRadioButton* rb : {rbBaut_, rbHist_, rbWissen_})
        QObject::connect(rb, &QAbstractButton::toggled, this, [this, rb] { Guarded([this, rb] { edSuchChange(rb); }); });
    QObject::connect(chkLief_, &QAbstractButton::toggled, this, [this] { Guarded([this] { edSuchChange(chkLief_); }); });
    QObject::connect(spSTecData_, &QAbstractButton::clicked, this, [this] { Guarded([this] { spSTecDataClick(); }); });
    // printing of the hit list is the window's list printing
    QObject::connect(spSPrint_, &QAbstractButton::clicked, this,
                     [this] { Guarded([this] { CallHandler(Owner(), QStringLiteral("spPrintClick"), spSPrint_); }); });
    QObject::connect(grdSuche_, &QAbstractItemView::doubleClicked, this, [this] { Guarded([this] { grdSucheDblClick(); }); });
}

void TPageSuche::Register() {
    auto reg = [this](const char* name, std::function<void(QObject*)> fn) {
        RegisterHandler(Owner(), QLatin1String(name), [fn](QObject* s) { Guarded([fn, s] { fn(s); }); });
    };
    reg("edSuchChange", [this](QObject* s) { edSuchChange(s); });
    reg("grdSucheDblClick", [this](QObject*) { grdSucheDblClick(); });
    // the barcode check of the label menus: the text of edSuch is the barcode
    reg("edSuchBauteil", [this](QObject*) { edSuchBauteil(edSuch_->text(), true); });
    reg("spSTecDataClick", [this](QObject*) { spSTecDataClick(); });
    reg("mnCopySQLClick", [this](QObject*) { mnCopySQLClick(); });
    reg("popSuchSQLPopup", [this](QObject*) { popSuchSQLPopup(); });
}

TDataSet* TPageSuche::ChosenQuery() const {
    if (rbHist_->isChecked()) return qSuchH_.get();
    if (rbWissen_->isChecked()) return qSuchW_.get();
    return qSuch_.get();
}

// ---- the search --------------------------------------------------------------------------

void TPageSuche::edSuchChange(QObject* sender) {
    // a radio button being unchecked runs nothing; the newly checked one does
    if (auto* rb = qobject_cast<QRadioButton*>(sender); rb && !rb->isChecked()) return;
    // Typing only requests a search from the timer, so a word typed quickly need not be searched
    // letter by letter. The delayed call must come in with another sender than edSuch_, for
    // instance nullptr, otherwise it would just request the timer again. With no timer set the
    // search runs at once.
    if (sender == edSuch_ && StartSuchTimer) {
        StartSuchTimer(1);
        return;
    }
    TraceScope t(QStringLiteral("TfrmMain.edSuchChange"));
    const bool parts = rbBaut_->isChecked();
    chkLief_->setEnabled(parts);
    spSTecData_->setEnabled(parts);
    SetShown(panSTecData_, spSTecData_->isEnabled());
    SetShown(panTecDataR_, parts);
    // The queries are closed before the text is looked at, so clearing the field empties the list
    // and hits of the previous kind do not linger. Closing an open qSuch_ also switches the print
    // button off through qSuchAfterClose.
    qSuch_->Close();
    qSuchH_->Close();
    qSuchW_->Close();

    const QString text = edSuch_->text();
    // An empty text alone does not end the search: a pending scan or, for parts, one active
    // technical-data row is reason enough to run it. Only when these are missing too is the
    // technical-data display emptied and the list left closed.
    if (SuchTextEmpty(text) && !Scan.Pending()) {
        bool aktiv = false;
        if (parts)
            for (TfrmSuchTecDataInline* row : rows_) aktiv = aktiv || row->TestAktiv();
        if (!aktiv) {
            if (auto* v = dynamic_cast<TfrmTecDataShowInline*>(Find(TecDataFrameName(QStringLiteral("tcsiSuche"))))) v->SetTecDataS(QString());
            return;
        }
    }
    QElapsedTimer clock;
    clock.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Override cursors form a stack in Qt, so each set needs its restore. The destructor does that
    // also when a search method throws, and the early returns above come before the cursor is set.
    struct RestoreCursor {
        ~RestoreCursor() { QApplication::restoreOverrideCursor(); }
    } restore;
    const QString pattern = SuchPattern(text);
    SetShown(panSuchSum_, parts);
    if (parts) {
        SetBauteilCellDrawing(*grdSuche_);
    } else {
        grdSuche_->SetDrawMode(TGridDrawMode::Generic);
        grdSuche_->OnPageColor = nullptr;
    }
    if (parts) edSuchBauteil(pattern, false);
    else if (rbHist_->isChecked()) edSuchHistorie(pattern);
    else edSuchWissen(pattern);
    if (TMainHost* host = TMainHost::instance()) host->SetStatusText(SuchElapsedText(clock.elapsed()), 0);
}

// Puts the SELECT together in pieces: technical-data columns, fixed columns, WHERE lines,
// criteria, scan condition, ORDER BY. text goes unchanged into Like1. edSuchChange passes a
// pattern and barcodeOnly false; the handler "edSuchBauteil" passes the plain field text and true,
// which sets the number to 0 and leaves out the conditions of the technical-data rows but still
// selects their columns.
void TPageSuche::edSuchBauteil(const QString& text, bool barcodeOnly) {
    TraceScope t(QStringLiteral("TfrmMain.edSuchBauteil"));
    const int type = DataBaseTypeIndex;
    const bool lief = chkLief_->isChecked();
    // The number is taken from the field itself, not from text, which has already been turned into
    // a pattern on this path.
    const qint64 number = barcodeOnly ? 0 : SuchNumber(edSuch_->text());
    TZReadOnlyQuery& q = *qSuch_;
    // the grid follows once, when the search is done (also when it fails)
    q.DisableControls();
    // DisableControls and EnableControls must pair up. As the struct is destroyed on leaving the
    // method, the grid is released after the summing loop and the switch of dsSuch_, and also when
    // Open throws.
    struct Resume {
        TDataSet& ds;
        ~Resume() { ds.EnableControls(); }
    } resume{q};
    q.Close();
    q.SQL().Clear();
    q.SQL().Add(QStringLiteral("SELECT "));
    // the technical-data columns, a repeated column name numbered from 1
    std::vector<TTecDataCriterion> criteria;
    // criteria and names run parallel to rows_: entry i of each belongs to row i. Keep it that
    // way, since names is read by row index; an empty name marks a row that adds no column.
    for (TfrmSuchTecDataInline* row : rows_) criteria.push_back(row->Criterion());
    const QStringList names = TecDataColumnNames(criteria);
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (names.at(qsizetype(i)).isEmpty()) continue;
        QString sql;
        // A technical-data column is written with a trailing comma, which is valid only because
        // the fixed columns of SuchBauteilColumns follow. The TD_ prefix is what the width loop
        // after Open recognises these fields by.
        rows_[i]->GetSpalteSQL(sql, QStringLiteral("TD_") + names.at(qsizetype(i)), QStringLiteral("v."));
        if (!sql.isEmpty()) q.SQL().Add(sql + QStringLiteral(", "));
    }
    for (const QString& l : SuchBauteilColumns(type, lief)) q.SQL().Add(l);
    for (const QString& l : SuchBauteilWhere(type, lief, barcodeOnly, number)) q.SQL().Add(l);
    if (!barcodeOnly)
        for (TfrmSuchTecDataInline* row : rows_) {
            QString sql;
            row->GetSQL(sql, q, QStringLiteral("v."));
        }
    // The scan condition must come before ORDER BY too. When it yields nothing, Scan is reset, so
    // no leftover selection reaches a later search.
    if (const QString scan = TakeSuchScanCondition(Scan); !scan.isEmpty()) q.SQL().Add(scan);
    else Scan = TSuchScan();
    q.SQL().Add(QStringLiteral("ORDER BY Bezeichnung"));
    for (TfrmSuchTecDataInline* row : rows_) row->SetPathParam(q);
    q.ParamByName(QStringLiteral("Like1"))->SetAsString(text);
    // a sort on a column that is gone is dropped
    DropSortOfGoneTecData(q, names);
    q.Open();

    // the technical-data fields: the first row of a parameter sets up its column, a
    // repeated one stays without a field and is not shown
    TecDataSetupFields(q, criteria);
    q.BeginFieldChanges();
    for (int i = 0; i < q.FieldCount(); ++i) {
        TField* f = q.Fields(i);
        if (!f->FieldName().startsWith(QLatin1String("TD_"), Qt::CaseInsensitive)) continue;
        f->SetAlignment(TFieldAlignment::Left);
        if (f->DisplayWidth() > 15) f->SetDisplayWidth(15);
    }
    q.EndFieldChanges();

    // the sum of the stock values, walked with the grid kept still
    double sum = 0.0;
    // GPreis is looked up with FindField, so a result without it gives a sum of 0. NULL values are
    // skipped: rows with 1.50, NULL and 2.25 add up to 3.75. The loop leaves the cursor at the
    // end, hence First afterwards to start the list on the top hit.
    TField* g = q.FindField(QStringLiteral("GPreis"));
    for (q.First(); !q.Eof(); q.Next())
        if (g && !g->IsNull()) sum += g->AsFloat();
    q.First();
    lbSuchSumme_->setText(SuchSummeText(sum));
    dsSuch_->SetDataSet(&q);
}

// Replaces the whole statement, then binds the pattern twice: Like1 takes it as it is, Like2 a
// variant derived by SuchLike2. The field plan and the display texts come after Open because they
// work on the fields of the opened result.
void TPageSuche::edSuchHistorie(const QString& text) {
    TZReadOnlyQuery& q = *qSuchH_;
    q.Close();
    q.SQL().SetText(SuchHistorieSql(DataBaseTypeIndex).join(QLatin1Char('\n')));
    q.ParamByName(QStringLiteral("Like1"))->SetAsString(text);
    q.ParamByName(QStringLiteral("Like2"))->SetAsString(SuchLike2(text));
    q.Open();
    ApplyFieldPlan(q, kSuchHFields, true);
    // the texts of the history lists
    FieldDisplay& fd = MainFieldDisplay();
    q.BeginFieldChanges();
    const std::pair<const char*, FieldText> texts[] = {
        {"Projekt_ID", FieldText::HistProjekt_ID}, {"Status", FieldText::HistStatus},
        {"FStatus", FieldText::HistFStatus},       {"Datum", FieldText::DatumDisplay},
        {"FDatum", FieldText::DatumDisplay},       {"Beschreibung", FieldText::Beschreibung},
        {"Handbuch", FieldText::HandbuchDisplay},  {"Adr_ID", FieldText::Adr_ID},
        {"AendDatum", FieldText::AendDatum}};
    for (const auto& [name, kind] : texts) fd.BindFieldText(q, QLatin1String(name), kind);
    q.EndFieldChanges();
    dsSuch_->SetDataSet(&q);
}

void TPageSuche::edSuchWissen(const QString& text) {
    TZReadOnlyQuery& q = *qSuchW_;
    q.Close();
    q.SQL().SetText(SuchWissenSql(DataBaseTypeIndex).join(QLatin1Char('\n')));
    q.ParamByName(QStringLiteral("Like1"))->SetAsString(text);
    q.ParamByName(QStringLiteral("Like2"))->SetAsString(SuchLike2(text));
    q.Open();
    ApplyFieldPlan(q, kSuchWFields, true);
    MainFieldDisplay().BindFieldText(q, QStringLiteral("Handbuch"), FieldText::HandbuchDisplay);
    dsSuch_->SetDataSet(&q);
}

void TPageSuche::qSuchAfterOpen() {
    TZReadOnlyQuery& q = *qSuch_;
    ApplyFieldPlan(q, kSuchFields, false);
    q.BeginFieldChanges();
    for (const char* n : {"VEPreis", "VGPreis"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetVisible(false);
    if (TField* f = q.FindField(QStringLiteral("Haltbar"))) f->SetDisplayFormat(QStringLiteral("dd.mm.yy"));
    MainFieldDisplay().BindFieldText(q, QStringLiteral("SMD"), FieldText::JaNeinDisplay);
    for (const char* n : {"BBeschr", "VBemerk"}) MainFieldDisplay().BindFieldText(q, QLatin1String(n), FieldText::Beschreibung);
    q.EndFieldChanges();
    if (spSPrint_) spSPrint_->setEnabled(true);
    if (edSuch_) edSuch_->setPalette(QPalette());
}

void TPageSuche::qSuchAfterClose() {
    if (spSPrint_) spSPrint_->setEnabled(false);
}

void TPageSuche::dsSuchDataChange() {
    // dsSuch_ also serves the history and knowledge hits, whose field plans have no VID. Without
    // this test a row change there would be answered with data of qSuch_.
    if (dsSuch_->DataSet() != qSuch_.get()) return;
    auto* v = dynamic_cast<TfrmTecDataShowInline*>(Find(TecDataFrameName(QStringLiteral("tcsiSuche"))));
    if (!v) return;
    TZReadOnlyQuery& q = *qSuch_;
    if (!q.Active()) return;
    if (q.IsEmpty()) v->SetTecDataS(QString());
    else v->SetTecDataI(int(q.FieldByName(QStringLiteral("VID"))->AsLargeInt()));
}

// ---- technical-data rows -----------------------------------------------------------------

void TPageSuche::spSTecDataClick() {
    // The new row is told its position, which is the present size of rows_, so it must be appended
    // right after. Its callbacks report back here: a changed criterion goes to edSuchChange and
    // skips the typing timer, as its sender is not edSuch_, and a removal arrives with the row's
    // index.
    auto* row = TfrmSuchTecDataInline::AddRow(
        panSTecData_, int(rows_.size()), [this](QObject* s) { Guarded([this, s] { edSuchChange(s); }); },
        [this](QObject* s, int index) { FreeTecData(s, index); });
    rows_.push_back(row);
}

void TPageSuche::FreeTecData(QObject*, int index) {
    TraceScope t(QStringLiteral("FreeTecData_") + QString::number(index));
    if (!TfrmSuchTecDataInline::RemoveRow(rows_, index, panSTecData_)) return;
    // The search waits for the next turn of the event loop, so the removed row's own handler can
    // return before the search starts. nullptr as sender passes both the radio button and the
    // typing test; this as context drops the call if the page is gone by then.
    QTimer::singleShot(0, this, [this] { Guarded([this] { edSuchChange(nullptr); }); });
}

// ---- the grid ----------------------------------------------------------------------------

namespace {

void ShowSheet(const TMainPage& page, const char* name) {
    if (auto* s = page.FindAs<TTabSheet>(QLatin1String(name)); s && s->PageControl()) s->PageControl()->setActivePage(s);
}

void PostPending(TDataSet* ds) {
    if (ds && (ds->State() == TDataSetState::Edit || ds->State() == TDataSetState::Insert)) ds->Post();
}

// False covers three cases alike: no dataset, a closed one and an ID not found. After true, ds is
// certain to be non-null, which the callers use.
bool LocateId(TDataSet* ds, const QVariant& id) { return ds && ds->Active() && ds->Locate(QStringLiteral("ID"), id); }

}  // namespace

void TPageSuche::grdSucheDblClick() {
    TraceScope t(QStringLiteral("TfrmMain.grdSucheDblClick"));
    if (rbBaut_->isChecked()) OpenPartHit();
    else if (rbHist_->isChecked()) OpenRecordHit(*qSuchH_, "qHist", "tabExtraHistorie", false);
    else if (rbWissen_->isChecked()) OpenRecordHit(*qSuchW_, "qWissen", "tabExtraWissen", true);
    CallHandler(Owner(), QStringLiteral("FormNeuberechnung"), nullptr);
}

void TPageSuche::OpenPartHit() {
    TDataSet& q = *qSuch_;
    if (!q.Active() || q.IsEmpty()) return;
    // The hit's values are copied first. The steps below switch sheets, run handlers and process
    // events, which could move or close the hit list.
    const QVariant part = q.FieldByName(QStringLiteral("ID"))->AsVariant();
    TField* vidField = q.FieldByName(QStringLiteral("VID"));
    const qint64 vid = vidField->IsNull() ? 0 : vidField->AsLargeInt();
    TField* bestellField = q.FindField(QStringLiteral("BestellNr"));
    const QString bestellNr = bestellField && !bestellField->IsNull() ? bestellField->AsString() : QString();
    auto* b = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBauteil")));
    PostPending(b);
    if (!LocateId(b, part)) {
        // hidden by the quick filter: shown again without it
        CallHandler(Owner(), QStringLiteral("UnfilterBauteil"), nullptr);
        // The second lookup is also the null check for b: with no dataset, or a part that is still
        // not found, the method ends here.
        if (!LocateId(b, part)) return;
    }
    b->RequestCentreRow();
    ShowSheet(*this, "tabBauteil");
    QCoreApplication::processEvents();
    // the sub-pages open their lists when shown
    auto* sub = FindAs<TPageControl>(QStringLiteral("pgBauteil"));
    auto showSub = [this, sub](const char* sheet) {
        const bool shown = sub && sub->ActivePage() && sub->ActivePage()->objectName() == QLatin1String(sheet);
        ShowSheet(*this, sheet);
        // the sheet already shown gets no change event: its change handling runs here
        if (shown) CallHandler(Owner(), QStringLiteral("pgBauteilChange"), sub);
    };
    auto* vari = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBVari")));
    if (vid >= 1) {
        showSub("tabBGehause");
        if (vari && vari->Active() && !vari->IsEmpty()) {
            // A variant that cannot be found ends the jump on this sheet. Only an unopened or
            // empty variant list falls through to the order number below.
            if (!LocateId(vari, qlonglong(vid))) return;
            // the variant decides which sub-pages exist; showing one may move the page away
            ShowSheet(*this, "tabBGehause");
            vari->RequestCentreRow();
            if (auto* e = FindAs<QLineEdit>(QStringLiteral("edLagerMani"))) {
                e->selectAll();
                CallHandler(Owner(), QStringLiteral("tmrSetFocus"), e);
            }
            return;
        }
    }
    // a hit without variant: the part's offer of that order number
    if (bestellNr.isEmpty()) return;
    // Reached with VID 0 or without variant rows. Example: VID NULL and BestellNr 4711 opens
    // tabBLief and looks for the row with 4711 in qBAdr; with BestellNr empty the jump has already
    // ended on the part itself.
    showSub("tabBLief");
    auto* offers = dynamic_cast<TDataSet*>(Find(QStringLiteral("qBAdr")));
    if (offers && offers->Active() && !offers->IsEmpty()) offers->Locate(QStringLiteral("BestellNr"), bestellNr);
}

// Shared by history and knowledge hits, which differ in dataset, sheet and whether filters are
// lifted first. The ID is read before a sheet changes, and the lookup comes after the sheets are
// shown and pending events are done, because LocateId fails on a closed dataset.
void TPageSuche::OpenRecordHit(TDataSet& hits, const char* dataSet, const char* sheet, bool unfilter) {
    if (!hits.Active() || hits.IsEmpty()) return;
    const QVariant id = hits.FieldByName(QStringLiteral("ID"))->AsVariant();
    auto* ds = dynamic_cast<TDataSet*>(Find(QLatin1String(dataSet)));
    PostPending(ds);
    if (unfilter) {
        // neither the record filter nor the topic filter may hide the hit
        if (ds) {
            ds->SetFiltered(false);
            ds->SetFilter(nullptr);
        }
        if (auto* topic = FindAs<QAbstractButton>(QStringLiteral("spFilterWissenThema"))) topic->setChecked(false);
    }
    ShowSheet(*this, "tabExtras");
    ShowSheet(*this, sheet);
    QCoreApplication::processEvents();
    if (LocateId(ds, id)) {
        ds->RequestCentreRow();
        return;
    }
    ShowSheet(*this, "tabSuche");
}

// The dataset whose statement the menu copies: the appointments' on the extras page, else
// the one of the chosen search kind; nullptr with no kind chosen.
TZQuery* TPageSuche::SqlMenuQuery() const {
    auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"));
    if (pg && pg->ActivePage() && pg->ActivePage()->objectName() == QLatin1String("tabExtras"))
        return dynamic_cast<TZQuery*>(Find(QStringLiteral("qTermin")));
    if (rbBaut_->isChecked()) return qSuch_.get();
    if (rbHist_->isChecked()) return qSuchH_.get();
    if (rbWissen_->isChecked()) return qSuchW_.get();
    return nullptr;
}

void TPageSuche::popSuchSQLPopup() {
    TZQuery* q = SqlMenuQuery();
    if (!q) {
        // with no kind chosen the item keeps its state, unless nothing can be copied at all
        auto* pg = FindAs<TPageControl>(QStringLiteral("pgMain"));
        if (!(pg && pg->ActivePage() && pg->ActivePage()->objectName() == QLatin1String("tabExtras"))) return;
    }
    // A closed query has no current search behind it, so copying is offered only for an open one.
    // On the extras page without qTermin, q is null and the item is switched off.
    if (auto* copy = FindAs<QAction>(QStringLiteral("mnCopySQL"))) copy->setEnabled(q && q->Active());
}

void TPageSuche::mnCopySQLClick() {
    TZQuery* q = SqlMenuQuery();
    if (!q) return;
    // The copied text is the statement as it was put together; the values set through ParamByName
    // are not in it.
    QGuiApplication::clipboard()->setText(q->SQL().Lines().join(QStringLiteral("\r\n")));
}

bool TPageSuche::eventFilter(QObject* o, QEvent* e) {
    if (o == grdSuche_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the numeric keypad arrives with KeypadModifier, so the test names the three
        // modifiers that rule the key out instead of asking for none at all. Returning true keeps
        // the grid from handling the key as well.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            Guarded([this] { grdSucheDblClick(); });
            return true;
        }
    }
    return TMainPage::eventFilter(o, e);
}

}  // namespace vorak
