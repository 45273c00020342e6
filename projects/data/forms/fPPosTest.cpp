/*
 * Checks whether the parts needed by ticked projects are covered by the stock in ticked storage
 * places, and passes quantities on to ordering. Opening qProj fills the tree. OpenQ gathers the
 * ticked nodes and places, lets cmp_ compute, and opens qPBauteil with the SQL built from that
 * result; the calculated columns are then looked up in cmp_ by VID. The order buttons read
 * qPBauteil and hand quantities to the host. The flag syncing_ keeps tree and dataset from moving
 * each other in a circle. One window at a time is registered in frmPPosTest(), from construction
 * until it closes.
 */
#include "projects/data/forms/fPPosTest.h"
#include "projects/data/forms/ppostest_kiste.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVBoxLayout>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/numberformat.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "parts/bvari.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/deferredtimer.h"
#include "ui/fielddisplay_handlers.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/statusbutton.h"
#include "ui/gridlayout.h"
#include "ui/mainhost.h"
#include "ui/uitexts.h"
#include "ui/windowbounds.h"

namespace vorak {

namespace {

const QString kFormPosKey = QStringLiteral("frmPPosTest.FormPos");

// Handlers of the window run here: nothing leaves for the event loop.
void Run(const std::function<void()>& fn) {
    RunGuarded(fn, [](const std::exception& e) {
        const QString text = ExceptionMessage(e);
        WriteLog(QStringLiteral("E: ") + text, 0, clLogError);
        Dialogs::instance().message(QStringLiteral("Vorak"), text, DialogKind::Error);
    });
}

// A missing field and a null value both give an invalid QVariant, which converts to 0 or an empty
// text. Callers that must tell null from 0 test isNull first, as FillList does with ID_ID_Version.
QVariant FieldValue(const TDataSet& q, const char* name) {
    TField* f = q.FindField(QLatin1String(name));
    return !f || f->IsNull() ? QVariant() : f->AsVariant();
}

bool HasRows(const TDataSet& q) { return q.Active() && !q.IsEmpty(); }

// Qt stacks override cursors, so each one set must be taken off again. The destructor does this on
// early returns and exceptions too.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Returns a reference to the single slot, so callers assign through it. It is null while no window
// is registered.
TfrmPPosTest*& frmPPosTest() {
    static TfrmPPosTest* current = nullptr;
    return current;
}

// ---- tree ----------------------------------------------------------------------------

TPPosTestTree::TPPosTestTree(QWidget* parent) : QTreeWidget(parent) {}

// The tick box is the item's icon, not a separate column, so the hit area is the left edge of the
// item. With an icon 16 wide it covers 22 pixels; the 6 extra make it easier to hit.
QRect TPPosTestTree::StateImageRect(QTreeWidgetItem* item) const {
    const QRect r = visualItemRect(item);
    const int w = iconSize().isValid() ? iconSize().width() : 16;
    return QRect(r.left(), r.top(), w + 6, r.height());
}

// The hit is worked out before the base class handles the press, because that may scroll or expand
// the tree and shift the item. The callback runs afterwards, when the pressed item has already
// become the current one.
void TPPosTestTree::mousePressEvent(QMouseEvent* e) {
    QTreeWidgetItem* item = itemAt(e->position().toPoint());
    const bool onState = item && e->button() == Qt::LeftButton && StateImageRect(item).contains(e->position().toPoint());
    QTreeWidget::mousePressEvent(e);
    if (onState && OnStateClick) OnStateClick(item);
}

// ---- creation and destruction -----------------------------------------------------

TfrmPPosTest::TfrmPPosTest(QWidget* owner, TZConnection* conn)
    : QWidget(owner, Qt::Window), conn_(conn ? conn : &DB()) {
    TraceScope t(QStringLiteral("TfrmPPosTest.FormCreate"));
    // Qt must not delete the window on close, because closeEvent queues the deletion itself.
    setAttribute(Qt::WA_DeleteOnClose, false);
    frmPPosTest() = this;
    // The order of these steps counts: fillimagelist sets the icon size of tvProj, and the
    // comparison is built on the port, so the widgets and the port have to exist first.
    CreateComponents();
    new TPPosTestKiste(*this, conn_);  // the page "Projektkiste / Bestückerkiste"
    port_ = std::make_unique<TConnectionStockPort>(*conn_);
    cmp_ = std::make_unique<TStockComparison>(*port_, DataBaseTypeIndex);
    fillimagelist();
    TranslateDialog(this);
    SingleProjID = 0;
    pgMain->setActivePage(tabProjekt);
    spRefresh->setVisible(false);
    SetFormFontHeight(this);
    ScaleForm(this, ScaleFormular());
    for (TDBGrid* g : {grdP, grd}) {
        g->SetRowHighlight(true);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    LoadGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));
    // A stored position can raise FormRestore. The flag keeps showEvent from centring the window
    // and makes one background tick set bounds and state.
    if (const std::optional<QString> pos = ReadTableFileValue(TableFile, kFormPosKey))
        FormRestore = SetBoundsFromText(FormRect, this, FormState, *pos);
    spBestAuftragFct->setEnabled(Writable());
    // With this policy a right click emits customContextMenuRequested, which is connected to the
    // same slot as the left click.
    spBestAuftragFct->setContextMenuPolicy(Qt::CustomContextMenu);
}

TfrmPPosTest::~TfrmPPosTest() {
    TraceScope t(QStringLiteral("TfrmPPosTest.FormDestroy"));
    // The layout is read from the grids, so it is saved before they are deleted. Run keeps an
    // exception from leaving the destructor, which would end the program.
    Run([this] {
        SaveGridLayout(this, TableFile, TableSaveSort, ScreenPPI(this));
        SaveFormPos();
    });
    // The slot may already be empty after closeEvent or FreePPosTest, or may hold another window,
    // so it is cleared only if it still points here.
    if (frmPPosTest() == this) frmPPosTest() = nullptr;
    // the grids and data sources go before the queries they show
    delete grdP;
    delete grd;
    delete dsProj;
    delete ds;
    // The query is a child object and is destroyed after this body has run. Should it close then,
    // the callback would reach labels and members that no longer exist.
    qPBauteil->AfterClose = nullptr;
    cmp_->ClearProjects();
}

// Builds widgets and datasets first and connects them last. Neither query is opened here; qProj
// opens in FormShow, and qPBauteil when OpenQ finds ticked projects.
void TfrmPPosTest::CreateComponents() {
    setObjectName(QStringLiteral("frmPPosTest"));
    setWindowTitle(QStringLiteral("Überprüfung Bestand"));
    auto named = [](QObject* o, const char* name) { o->setObjectName(QLatin1String(name)); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    named(Splitter1, "Splitter1");
    layout->addWidget(Splitter1, 1);
    panLeft = new TPanel(Splitter1);
    named(panLeft, "panLeft");
    panLeft->setMinimumWidth(159);
    auto* left = new QVBoxLayout(panLeft);
    left->setContentsMargins(2, 2, 2, 2);
    lbAuswahl = new QLabel(QStringLiteral("Auswahl der zu überprüfenden Projekte"), panLeft);
    named(lbAuswahl, "lbAuswahl");
    lbAuswahl->setWordWrap(true);
    left->addWidget(lbAuswahl);
    auto* kinds = new QHBoxLayout;
    chkProj = new QCheckBox(QStringLiteral("Projekte"), panLeft);
    named(chkProj, "chkProj");
    chkGeraet = new QCheckBox(QStringLiteral("Geräte"), panLeft);
    named(chkGeraet, "chkGeraet");
    // Set before the toggled signals are connected, so chkProjChange does not try to reopen qProj
    // before it has been created.
    chkProj->setChecked(true);
    chkGeraet->setChecked(true);
    kinds->addWidget(chkProj);
    kinds->addWidget(chkGeraet);
    left->addLayout(kinds);
    auto* allNone = new QHBoxLayout;
    btnAll = new QPushButton(QStringLiteral("Alle"), panLeft);
    named(btnAll, "btnAll");
    btnKein = new QPushButton(QStringLiteral("Keine"), panLeft);
    named(btnKein, "btnKein");
    allNone->addWidget(btnAll);
    allNone->addWidget(btnKein);
    left->addLayout(allNone);
    tvProj = new TPPosTestTree(panLeft);
    named(tvProj, "tvProj");
    tvProj->setHeaderHidden(true);
    tvProj->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvProj->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvProj->setRootIsDecorated(true);
    left->addWidget(tvProj, 1);

    pgMain = new TPageControl(Splitter1);
    named(pgMain, "pgMain");
    tabProjekt = new TTabSheet(pgMain, QStringLiteral("Projekt"));
    named(tabProjekt, "tabProjekt");
    tabLagerort = new TTabSheet(pgMain, QStringLiteral("Lagerort"));
    named(tabLagerort, "tabLagerort");
    tabBauteil = new TTabSheet(pgMain, QStringLiteral("Bauteil"));
    named(tabBauteil, "tabBauteil");
    tabKiste = new TTabSheet(pgMain, QStringLiteral("Projektkiste / Bestückerkiste"));
    named(tabKiste, "tabKiste");
    Splitter1->addWidget(panLeft);
    Splitter1->addWidget(pgMain);
    // Index 1 is pgMain, since the two addWidget calls above fix the order. The page area
    // therefore takes the extra width when the window grows.
    Splitter1->setStretchFactor(1, 3);

    auto column = [](QWidget* w) {
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(2, 2, 2, 2);
        return l;
    };
    grdP = new TDBGrid(tabProjekt);
    named(grdP, "grdP");
    grdP->setSelectionBehavior(QAbstractItemView::SelectRows);
    column(tabProjekt)->addWidget(grdP);
    auto* lagerCol = column(tabLagerort);
    panLagerort = new TPanel(tabLagerort, QStringLiteral("Auswahl Lagerorte aus denen die Bauteile entnommen werden dürfen."));
    named(panLagerort, "panLagerort");
    panLagerort->setFixedHeight(28);
    lagerCol->addWidget(panLagerort);
    chkLstLagerort = new QListWidget(tabLagerort);
    named(chkLstLagerort, "chkLstLagerort");
    lagerCol->addWidget(chkLstLagerort, 1);
    grd = new TDBGrid(tabBauteil);
    named(grd, "grd");
    column(tabBauteil)->addWidget(grd);
    // Gives the page its layout; nothing is placed in it here.
    column(tabKiste);

    Panel1 = new TPanel(this);
    named(Panel1, "Panel1");
    // two rows: the order number and the count above the buttons
    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(4, 2, 4, 2);
    auto* top = new QHBoxLayout;
    auto* bottom = new QHBoxLayout;
    rows->addLayout(top);
    rows->addLayout(bottom);
    lbAuftNr = new QLabel(QStringLiteral("Auftrag-Nr für Bestellen"), Panel1);
    named(lbAuftNr, "lbAuftNr");
    edAuftNr = new QLineEdit(Panel1);
    named(edAuftNr, "edAuftNr");
    spBestAuftragFct = new TSpeedButton(Panel1);
    named(spBestAuftragFct, "spBestAuftragFct");
    spBestAuftragFct->setText(QStringLiteral("..."));
    spBestAuftragFct->setToolTip(QStringLiteral("Nächste Auftragsnummer"));
    popOAuft = new TPopupMenu(this);
    named(popOAuft, "popOAuft");
    mnOAuftAutoNum = new QAction(QStringLiteral("Nächste Auftragsnummer"), popOAuft);
    named(mnOAuftAutoNum, "mnOAuftAutoNum");
    popOAuft->addAction(mnOAuftAutoNum);
    chkMMitBestVerw = new QCheckBox(QStringLiteral("Mit \"Menge Bestellt Verwandt\""), Panel1);
    named(chkMMitBestVerw, "chkMMitBestVerw");
    lbSumme = new QLabel(QStringLiteral("Unterschiedliche Bauteile:"), Panel1);
    named(lbSumme, "lbSumme");
    lbSum = new QLabel(QStringLiteral("0"), Panel1);
    named(lbSum, "lbSum");
    btnBestellBauteil = new QPushButton(Panel1);
    named(btnBestellBauteil, "btnBestellBauteil");
    btnBestellBauteil->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    btnBestellBauteil->setToolTip(QStringLiteral("Bauteil in Bestellvorschlag übernehmen"));
    btnBestellBauteilAll = new QPushButton(QStringLiteral("Alle fehlende"), Panel1);
    named(btnBestellBauteilAll, "btnBestellBauteilAll");
    btnBestellBauteilAll->setToolTip(QStringLiteral("Alle offenen Bauteile in Bestellvorschlag übernehmen"));
    btnBestellBauteilAllPos = new QPushButton(QStringLiteral("Alle Positionen"), Panel1);
    named(btnBestellBauteilAllPos, "btnBestellBauteilAllPos");
    btnBestellBauteilAllPos->setToolTip(QStringLiteral("Alle Bauteile in Bestellvorschlag mit der\n benötigten Menge übernehmen"));
    // Kept disabled until dsDataChange finds rows that can be ordered.
    for (QPushButton* b : {btnBestellBauteil, btnBestellBauteilAll, btnBestellBauteilAllPos}) b->setEnabled(false);
    spRefresh = new TSpeedButton(Panel1);
    named(spRefresh, "spRefresh");
    spRefresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    btnClose = new QPushButton(QStringLiteral("Schließen"), Panel1);
    named(btnClose, "btnClose");
    for (QWidget* w : std::initializer_list<QWidget*>{lbAuftNr, edAuftNr, spBestAuftragFct, chkMMitBestVerw, lbSumme, lbSum})
        top->addWidget(w);
    top->addStretch(1);
    bottom->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{btnBestellBauteil, btnBestellBauteilAll, btnBestellBauteilAllPos,
                                                      spRefresh, btnClose})
        bottom->addWidget(w);
    layout->addWidget(Panel1);
    resize(760, 520);

    tmrBackground = new TDeferredTimer(this, QStringLiteral("tmrBackground"), 20);

    // datasets on the program's connection
    qProj = CreateROQuery(conn_);
    qProj->setParent(this);
    qProj->SetName(QStringLiteral("qProj"));
    // This text does not last: qProjBeforeOpen sets the SQL anew for DataBaseTypeIndex at each
    // opening.
    qProj->SQL().SetText(PPosTestProjSQL(0).join(QLatin1Char('\n')));
    qPBauteil = CreateROQuery(conn_);
    qPBauteil->setParent(this);
    qPBauteil->SetName(QStringLiteral("qPBauteil"));
    // These five columns are not read from the database; qPBauteilCalcFields fills them row by row
    // from cmp_.
    qPBauteil->AddCalcField(QStringLiteral("LMenge"), TFieldKind::Float);
    qPBauteil->AddCalcField(QStringLiteral("PMenge"), TFieldKind::Float);
    qPBauteil->AddCalcField(QStringLiteral("LMengeRest"), TFieldKind::Float);
    qPBauteil->AddCalcField(QStringLiteral("CanVerwandt"), TFieldKind::Integer);
    qPBauteil->AddCalcField(QStringLiteral("MengeVerwandt"), TFieldKind::Float);
    dsProj = new TDataSource(this);
    dsProj->setObjectName(QStringLiteral("dsProj"));
    dsProj->SetDataSet(qProj);
    dsProj->SetAutoEdit(false);
    ds = new TDataSource(this);
    ds->setObjectName(QStringLiteral("ds"));
    ds->SetDataSet(qPBauteil);
    ds->SetAutoEdit(false);
    grdP->SetDataSource(dsProj);
    grd->SetDataSource(ds);
    grd->OnCellColors = [this](TDBGrid&, TField*, int row, const CellState& st) -> std::optional<CellColors> {
        const TDataSet& q = *qPBauteil;
        if (!HasRows(q)) return std::nullopt;
        // The grid also paints rows other than the current one, so values are taken by row number.
        // FieldValue would colour those rows by the current record.
        auto v = [&q, row](const char* n) {
            TField* f = q.FindField(QLatin1String(n));
            return f ? q.RowValue(row, f) : QVariant();
        };
        const TStockCellColors c = PPosTestCellColors(v("LMengeRest"), v("MengeVerwandt"), v("PMenge"), v("LMenge"),
                                                      v("MengeBestellt"), v("MengeBestelltV"), st.selected || st.focused);
        return CellColors{c.brush, c.font.value_or(clDefault)};
    };

    qProj->BeforeOpen = [this](TDataSet& d) {
        // Runs first so that qryBeforeOpen receives the dataset with its final SQL and parameters.
        qProjBeforeOpen();
        qryBeforeOpen(d);
    };
    // Labels and display texts are set again after each opening, and FindField lets a column be
    // absent. OnGetText changes what is shown, not the stored value. FillList comes last and
    // rebuilds the tree from the new rows.
    qProj->AfterOpen = [this](TDataSet&) {
        for (const char* n : {"ID", "ID_ID_Version", "ProjektVersion_ID"})
            if (TField* f = qProj->FindField(QLatin1String(n))) f->SetVisible(false);
        if (TField* f = qProj->FindField(QStringLiteral("VBez"))) f->SetDisplayLabel(QStringLiteral("Version Bez"));
        if (TField* f = qProj->FindField(QStringLiteral("VarianteAll"))) {
            f->SetDisplayLabel(QStringLiteral("Alle Varianten"));
            f->OnGetText = [](TField& field, QString& text, bool) { text = PPosTestVarianteAllText(field.IsNull() ? QVariant() : field.AsVariant()); };
        }
        if (TField* f = qProj->FindField(QStringLiteral("Typ")))
            f->OnGetText = [](TField& field, QString& text, bool) {
                // Type 1 reads as devices; other values, null included, read as projects.
                text = !field.IsNull() && field.AsInteger() == 1 ? QStringLiteral("Geräte") : QStringLiteral("Projekte");
            };
        if (TField* f = qProj->FindField(QStringLiteral("Status")))
            f->OnGetText = [](TField& field, QString& text, bool) {
                // Null gets a fixed language text. The host translates the other values, and
                // without a host the raw value is shown.
                if (field.IsNull())
                    text = GetLangText(123);
                else if (TPPosTestHost* h = PPosTestHost())
                    text = h->VersStatusText(field.AsVariant());
                else
                    text = field.AsString();
            };
        if (TField* f = qProj->FindField(QStringLiteral("Beschreibung")))
            f->OnGetText = [](TField& field, QString& text, bool) { text = field.IsNull() ? QString() : field.AsString(); };
        FillList();
    };
    qProj->AfterScroll = [this](TDataSet&) { qProjAfterScroll(); };
    qPBauteil->BeforeOpen = [](TDataSet& d) { qryBeforeOpen(d); };
    qPBauteil->OnCalcFields = [this](TDataSet&) { qPBauteilCalcFields(); };
    qPBauteil->AfterOpen = [this](TDataSet&) { qPBauteilAfterOpen(); };
    qPBauteil->AfterClose = [this](TDataSet&) { qPBauteilAfterClose(); };
    // Called on row moves as well as edits, so the order buttons follow the current row.
    ds->OnDataChange = [this](TDataSource&, TField*) { Run([this] { dsDataChange(); }); };

    // controls
    tvProj->OnStateClick = [this](QTreeWidgetItem* node) { Run([this, node] { tvProjMouseDown(node); }); };
    connect(tvProj, &QTreeWidget::currentItemChanged, this, [this] { Run([this] { tvProjSelectionChanged(); }); });
    connect(btnAll, &QPushButton::clicked, this, [this] { Run([this] { btnAllClick(); }); });
    connect(btnKein, &QPushButton::clicked, this, [this] { Run([this] { btnKeinClick(); }); });
    connect(chkProj, &QCheckBox::toggled, this, [this] { Run([this] { chkProjChange(); }); });
    connect(chkGeraet, &QCheckBox::toggled, this, [this] { Run([this] { chkGeraetChange(); }); });
    connect(chkMMitBestVerw, &QCheckBox::toggled, this, [this] { Run([this] { chkMMitBestVerwChange(); }); });
    connect(chkLstLagerort, &QListWidget::itemClicked, this, [this] { Run([this] { chkLstLagerortClick(); }); });
    connect(chkLstLagerort, &QListWidget::itemChanged, this, [this] { Run([this] { chkLstLagerortClickCheck(); }); });
    connect(pgMain, &QTabWidget::currentChanged, this, [this] { Run([this] { pgMainChange(); }); });
    connect(spRefresh, &QAbstractButton::clicked, this, [this] { Run([this] { spRefreshClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(grd, &QAbstractItemView::doubleClicked, this, [this] { Run([this] { grdDblClick(); }); });
    connect(btnBestellBauteil, &QPushButton::clicked, this, [this] { Run([this] { btnBestellBauteilClick(); }); });
    connect(btnBestellBauteilAll, &QPushButton::clicked, this, [this] { Run([this] { btnBestellBauteilAllClick(); }); });
    connect(btnBestellBauteilAllPos, &QPushButton::clicked, this, [this] { Run([this] { btnBestellBauteilAllPosClick(); }); });
    connect(spBestAuftragFct, &QAbstractButton::clicked, this, [this] { Run([this] { spBestAuftragFctClick(spBestAuftragFct); }); });
    // a right-button release opens the menu as the click does
    connect(spBestAuftragFct, &QWidget::customContextMenuRequested, this,
            [this] { Run([this] { spBestAuftragFctClick(spBestAuftragFct); }); });
    connect(mnOAuftAutoNum, &QAction::triggered, this, [this] { Run([this] { mnOAuftAutoNumClick(); }); });
    connect(tmrBackground, &TDeferredTimer::timeout, this, [this] { Run([this] { tmrBackgroundTimer(); }); });
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WindowShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, [this] { close(); });
}

void TfrmPPosTest::fillimagelist() {
    // The position in this list is the node state, so a repeated call must start from an empty
    // list or the new icons would be appended after the old ones.
    ilTreeView.clear();
    QStyle* s = style();
    const int w = s->pixelMetric(QStyle::PM_IndicatorWidth);
    const int h = s->pixelMetric(QStyle::PM_IndicatorHeight);
    // 0 empty, 1 ticked, 2 mixed, then the same disabled
    for (int i = 0; i < 6; ++i) {
        QPixmap pm(w, h);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        QStyleOptionButton opt;
        opt.rect = QRect(0, 0, w, h);
        opt.state = (i < 3 ? QStyle::State_Enabled : QStyle::State_None);
        // For i = 4 the enabled flag is missing because 4 is not below 3, and 4 % 3 = 1 gives the
        // tick: a disabled, ticked box.
        const int kind = i % 3;
        opt.state |= kind == 0 ? QStyle::State_Off : kind == 1 ? QStyle::State_On : QStyle::State_NoChange;
        s->drawPrimitive(QStyle::PE_IndicatorCheckBox, &opt, &p, this);
        // Painting has to end before the pixmap is copied into the icon.
        p.end();
        ilTreeView << QIcon(pm);
    }
    tvProj->setIconSize(QSize(w, h));
}

bool TfrmPPosTest::Writable() const {
    TMainHost* h = TMainHost::instance();
    // Without a main host the window counts as writable.
    return !(h && h->ReadOnlyMode());
}

// ---- showing, closing, position ------------------------------------------------------

void TfrmPPosTest::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Qt sends show events again, for instance after the window was hidden, but the lists are to
    // be loaded once.
    if (shown_) return;
    shown_ = true;
    if (auto* owner = parentWidget()) {
        const QRect r = owner->frameGeometry();
        // Centres over the owner unless a position entry is stored. With an owner of 1000 x 800 at
        // 0,0 the centres are 499,399 and 379,259 for a 760 x 520 window, so it moves to 120,140.
        if (!FormRestore && !ReadTableFileValue(TableFile, kFormPosKey)) move(r.center() - rect().center());
    }
    Run([this] { FormShow(); });
}

void TfrmPPosTest::FormShow() {
    TraceScope t(QStringLiteral("TfrmPPosTest.FormShow"));
    {
        // Adding items and setting their ticks would emit itemChanged, and
        // chkLstLagerortClickCheck would run for each place.
        const QSignalBlocker block(chkLstLagerort);
        chkLstLagerort->clear();
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn_));
        q->BeforeOpen = [](TDataSet& d) { qryBeforeOpen(d); };
        q->SQL().SetText(QStringLiteral("SELECT DISTINCT Lagerort FROM kiste ORDER BY Lagerort"));
        q->Open();
        // DISTINCT compares database values, while the list needs distinct texts, since OpenQ
        // passes the places on by their text.
        QStringList seen;
        for (q->First(); !q->Eof(); q->Next()) {
            const QString place = q->Fields(0)->AsString();
            if (seen.contains(place)) continue;
            seen << place;
            auto* item = new QListWidgetItem(place, chkLstLagerort);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Places start ticked, so the first comparison draws on the whole list.
            item->setCheckState(Qt::Checked);
        }
    }
    // Opening qProj also fills the tree through AfterOpen. A failure is logged here instead of
    // reaching Run, so the window still gets its page, button and timer.
    try {
        qProj->Close();
        qProj->Open();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: TfrmPPosTest.FormShow() ") + ExceptionMessage(e) + QLatin1Char(' ') + qProj->SQL().Text(), 0,
                 0xC0C0FF);
    }
    pgMain->setActivePage(tabBauteil);
    spRefresh->setVisible(true);
    // Changing the page may already have opened the query through pgMainChange. This covers the
    // case where the page was active before and no change was signalled.
    if (!qPBauteil->Active()) OpenQ();
    tmrBackground->setInterval(20);
    tmrBackground->start();
}

void TfrmPPosTest::closeEvent(QCloseEvent* e) {
    // FormClose: the window is freed; the global forgets it now
    QWidget::closeEvent(e);
    if (frmPPosTest() == this) frmPPosTest() = nullptr;
    // Deletion waits for the event loop, because the window is still inside its own event handler.
    // The slot was emptied above, so FreePPosTest cannot delete the same window a second time.
    deleteLater();
}

void TfrmPPosTest::paintEvent(QPaintEvent* e) {
    QWidget::paintEvent(e);
    FormPaint();
}

// FormRect holds the last bounds of the normal state. It is left alone while the window is
// maximised or minimised, so that SaveFormPos can still store a usable size.
void TfrmPPosTest::FormPaint() {
    if (WindowStateNo(this) == wsNormal) FormRect = FormBounds(this);
}

void TfrmPPosTest::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange) Run([this] { FormWindowStateChange(); });
}

void TfrmPPosTest::FormWindowStateChange() {
    const int state = WindowStateNo(this);
    if (state == wsNormal) {
        // Fitting comes first, so the bounds recorded next are the ones that fit the monitor.
        FitFormToMonitor(this);
        FormRect = FormBounds(this);
    }
    // Minimised is not remembered, so the window is not stored as minimised and FormState keeps
    // the state it had before.
    if (state != wsMinimized) FormState = state;
}

// The first tick follows soon after showing, the later ones at 500 ms. Restarting at the end keeps
// the ticks going.
void TfrmPPosTest::tmrBackgroundTimer() {
    if (firstTick_) {
        firstTick_ = false;
        tmrBackground->setInterval(500);
    }
    if (FormRestore) {
        FormRestore = false;
        SetFormBounds(this, FormRect);
        FitFormToMonitor(this);
        SetWindowStateNo(this, FormState);
    } else if (WindowStateNo(this) == wsNormal) {
        // Moving a window need not cause a paint event, so its position is also picked up here.
        FormRect = FormBounds(this);
    }
    tmrBackground->start();
}

void TfrmPPosTest::SaveFormPos() {
    if (TableFile.isEmpty()) return;
    const QFileInfo info(TableFile);
    // A file that does not exist yet reports as not writable too, so the check applies to existing
    // files and a new one can still be created.
    if (info.exists() && !info.isWritable()) return;
    // In the normal state the live bounds are stored with state 0, otherwise the last normal
    // bounds with FormState. The text reads left;top;right;bottom;state;monitor, for example
    // 100;80;860;600;0;0.
    const bool normal = WindowStateNo(this) == wsNormal;
    const TBounds b = normal ? FormBounds(this) : FormRect;
    const int state = normal ? 0 : FormState;
    const QString text = QStringList{QString::number(b.Left), QString::number(b.Top), QString::number(b.Right),
                                     QString::number(b.Bottom), QString::number(state),
                                     QString::number(TScreenProvider::instance().monitorOf(this))}
                             .join(QLatin1Char(';'));
    StoreTableFileValue(TableFile, kFormPosKey, text);
}

// ---- project list and tree -----------------------------------------------------------

void TfrmPPosTest::qProjBeforeOpen() {
    // The SQL has to be set first, because the parameters filled below belong to its text.
    qProj->SQL().SetText(PPosTestProjSQL(DataBaseTypeIndex).join(QLatin1Char('\n')));
    // A ticked box sends its own type number, an unticked one -1. With only chkProj ticked the
    // query gets 0 and -1.
    qProj->ParamByName(QStringLiteral("ParTyp0"))->SetValue(chkProj->isChecked() ? 0 : -1);
    qProj->ParamByName(QStringLiteral("ParTyp1"))->SetValue(chkGeraet->isChecked() ? 1 : -1);
}

int TfrmPPosTest::NodeState(QTreeWidgetItem* node) const { return node ? node->data(0, kStateRole).toInt() : 0; }

// The state doubles as index into ilTreeView: 0 open, 1 ticked, 3 greyed out. An index beyond the
// list gives an empty icon.
void TfrmPPosTest::SetNodeState(QTreeWidgetItem* node, int state) {
    node->setData(0, kStateRole, state);
    node->setIcon(0, ilTreeView.value(state));
}

// Searches child nodes as well. The result is null for a dataset row that FillList gave no node,
// so callers must check it.
QTreeWidgetItem* TfrmPPosTest::NodeOf(int id) const {
    for (QTreeWidgetItemIterator it(tvProj); *it; ++it)
        if ((*it)->data(0, kIdRole).toInt() == id) return *it;
    return nullptr;
}

QList<int> TfrmPPosTest::TickedIDs() const {
    QList<int> out;
    for (QTreeWidgetItemIterator it(tvProj); *it; ++it)
        if (NodeState(*it) == 1) out << (*it)->data(0, kIdRole).toInt();
    return out;
}

// Rebuilds the tree in two passes over qProj: rows without a base first, then the versions beneath
// their base. Earlier ticks are lost, apart from the project in ProjID, which is ticked anew.
void TfrmPPosTest::FillList() {
    TraceScope t(QStringLiteral("TfrmPPosTest.FillList"));
    // The loops below scroll qProj row by row; without the flag qProjAfterScroll would move the
    // tree selection each time.
    syncing_ = true;
    const QSignalBlocker block(tvProj);
    tvProj->clear();
    qProj->DisableControls();
    // The row to return to is the project the window was opened for or, if ProjID is negative, the
    // row that is current now.
    const int back = ProjID >= 0 ? ProjID : FieldValue(*qProj, "ID").toInt();
    QTreeWidgetItem* selected = nullptr;
    auto add = [&](QTreeWidgetItem* node) {
        const int id = qProj->FieldByName(QStringLiteral("ID"))->AsInteger();
        node->setText(0, PPosTestNodeText(qProj->FieldByName(QStringLiteral("Bezeichnung"))->AsString(),
                                          FieldValue(*qProj, "MengeOffen").isNull() ? QVariant(0) : FieldValue(*qProj, "MengeOffen"),
                                          qProj->FieldByName(QStringLiteral("Version"))->AsString(),
                                          qProj->FieldByName(QStringLiteral("Revision"))->AsString()));
        node->setData(0, kIdRole, id);
        // With nothing open the node gets state 3, which mouse clicks and btnAllClick pass over. A
        // null MengeOffen counts as 0.
        if (FieldValue(*qProj, "MengeOffen").toInt() > 0) {
            if (id == ProjID) {
                lstProjektAdd(ProjID);
                SetNodeState(node, 1);
                if (!selected) selected = node;
            } else {
                SetNodeState(node, 0);
            }
        } else {
            SetNodeState(node, 3);
        }
    };
    for (qProj->First(); !qProj->Eof(); qProj->Next())
        if (FieldValue(*qProj, "ID_ID_Version").isNull()) add(new QTreeWidgetItem(tvProj));
    for (qProj->First(); !qProj->Eof(); qProj->Next()) {
        const int base = FieldValue(*qProj, "ID_ID_Version").toInt();
        if (base <= 0) continue;
        QTreeWidgetItem* parent = nullptr;
        // The base is looked for among the top-level nodes, which is why the first pass must be
        // complete. A version whose base is not there gets no node.
        for (int i = 0; i < tvProj->topLevelItemCount() && !parent; ++i)
            if (tvProj->topLevelItem(i)->data(0, kIdRole).toInt() == base) parent = tvProj->topLevelItem(i);
        if (parent) add(new QTreeWidgetItem(parent));
    }
    // The loops left the dataset past its last row, so it is brought back to the first before the
    // search.
    qProj->First();
    qProj->Locate(QStringLiteral("ID"), back);
    if (selected) tvProj->setCurrentItem(selected);
    tvProj->expandAll();
    qProj->EnableControls();
    syncing_ = false;
}

void TfrmPPosTest::lstProjektAdd(int id) { cmp_->lstProjektAdd(id); }

// Carries the selection from tree to dataset; qProjAfterScroll does the reverse. The flag stops
// the scroll caused by Locate from setting the tree again.
void TfrmPPosTest::tvProjSelectionChanged() {
    if (syncing_) return;
    QTreeWidgetItem* node = tvProj->currentItem();
    if (!node || !qProj->Active()) return;
    syncing_ = true;
    qProj->DisableControls();
    qProj->Locate(QStringLiteral("ID"), node->data(0, kIdRole).toInt());
    qProj->EnableControls();
    syncing_ = false;
}

void TfrmPPosTest::qProjAfterScroll() {
    // Skipped while the tree is the one moving the dataset, and while FillList or OpenQ walks
    // through the rows.
    if (syncing_ || !HasRows(*qProj)) return;
    QTreeWidgetItem* node = NodeOf(FieldValue(*qProj, "ID").toInt());
    if (!node) return;
    syncing_ = true;
    tvProj->setCurrentItem(node);
    syncing_ = false;
}

// Recomputes at once if the parts page is visible and otherwise just closes the result. A tick set
// on another page thus takes effect when pgMainChange finds the query closed and opens it.
void TfrmPPosTest::OpenOrClose() {
    if (pgMain->ActivePage() == tabBauteil)
        OpenQ();
    else
        qPBauteil->Close();
}

void TfrmPPosTest::tvProjMouseDown(QTreeWidgetItem* node) {
    TraceScope t(QStringLiteral("TfrmPPosTest.tvProjMouseDown"));
    if (!node) return;
    const int state = NodeState(node);
    if (state == 0) {
        SetNodeState(node, 1);
        lstProjektAdd(node->data(0, kIdRole).toInt());
    } else if (state == 1) {
        // Unticking changes just the node. OpenQ takes its projects from the tree, so nothing has
        // to be taken out of cmp_ here.
        SetNodeState(node, 0);
    } else {
        // Greyed nodes cannot be ticked, and the result stays as it is.
        return;
    }
    OpenOrClose();
}

// Unlike a single tick, this runs the comparison whichever page is showing. The wait cursor stays
// until OpenQ has returned.
void TfrmPPosTest::btnAllClick() {
    TraceScope t(QStringLiteral("TfrmPPosTest.btnAllClick"));
    WaitCursor wait;
    for (QTreeWidgetItemIterator it(tvProj); *it; ++it)
        if (NodeState(*it) == 0) {
            SetNodeState(*it, 1);
            lstProjektAdd((*it)->data(0, kIdRole).toInt());
        }
    OpenQ();
}

void TfrmPPosTest::btnKeinClick() {
    TraceScope t(QStringLiteral("TfrmPPosTest.btnKeinClick"));
    for (QTreeWidgetItemIterator it(tvProj); *it; ++it)
        if (NodeState(*it) == 1) SetNodeState(*it, 0);
    // With no node ticked OpenQ closes the parts query and returns, which empties the list.
    OpenQ();
}

// Reopening rebuilds the tree through AfterOpen, so ticks set by hand are gone before the
// comparison runs again.
void TfrmPPosTest::ReopenProj() {
    qProj->Close();
    qProj->Open();
    OpenOrClose();
}

void TfrmPPosTest::chkProjChange() {
    TraceScope t(QStringLiteral("TfrmPPosTest.chkProjChange"));
    // At least one kind stays ticked: clearing the last one ticks the other. The blocker keeps
    // that tick from calling chkGeraetChange and reopening qProj twice.
    if (!chkProj->isChecked() && !chkGeraet->isChecked()) {
        const QSignalBlocker block(chkGeraet);
        chkGeraet->setChecked(true);
    }
    ReopenProj();
}

void TfrmPPosTest::chkGeraetChange() {
    TraceScope t(QStringLiteral("TfrmPPosTest.chkGeraetChange"));
    if (!chkProj->isChecked() && !chkGeraet->isChecked()) {
        const QSignalBlocker block(chkProj);
        chkProj->setChecked(true);
    }
    ReopenProj();
}

void TfrmPPosTest::chkMMitBestVerwChange() { OpenOrClose(); }

void TfrmPPosTest::chkLstLagerortClick() { qPBauteil->Close(); }

void TfrmPPosTest::chkLstLagerortClickCheck() {
    // The stock held in cmp_ belongs to the former choice of places and must go. The result is
    // closed but not reopened here; that happens on refresh or on the next visit to the page.
    cmp_->ClearStock();
    qPBauteil->Close();
}

void TfrmPPosTest::pgMainChange() {
    TraceScope t(QStringLiteral("TfrmPPosTest.pgMainChange"));
    spRefresh->setVisible(pgMain->ActivePage() == tabBauteil);
    if (OnPageChange) OnPageChange();
    // A result that is still open is kept, so switching pages back and forth does not repeat the
    // comparison.
    if (pgMain->ActivePage() == tabBauteil && !qPBauteil->Active()) OpenQ();
}

void TfrmPPosTest::spRefreshClick() {
    // Clearing first makes the next Compute start without the stock figures of the last run.
    cmp_->ClearStock();
    qPBauteil->Close();
    OpenQ();
}

// ---- comparison ----------------------------------------------------------------------

void TfrmPPosTest::SetProjID(int id) {
    TraceScope t(QStringLiteral("TfrmPPosTest.SetProjID"));
    ProjID = id;
    OpenQ();
}

void TfrmPPosTest::OpenQ() {
    TraceScope t(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".0"));
    const QList<int> ids = TickedIDs();
    // Closed before anything is computed, so an early return or an error leaves an empty list
    // rather than an outdated one, and no row is calculated while cmp_ changes.
    qPBauteil->Close();
    if (ids.isEmpty()) return;
    SingleProjID = 0;
    TraceRename(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".1"));
    QList<TTickedRow> rows;
    if (qProj->Active()) {
        const QVariant back = FieldValue(*qProj, "ID");
        // the tree keeps its selection while the rows are visited
        struct Sync {
            bool& on;
            TDataSet& q;
            // Runs on exceptions too. Controls are enabled while the flag is still set, so a
            // scroll reported at that moment does not move the tree.
            ~Sync() {
                q.EnableControls();
                on = false;
            }
        } sync{syncing_, *qProj};
        syncing_ = true;
        qProj->DisableControls();
        for (int id : ids) {
            // A ticked id that the dataset does not contain is left out of the comparison.
            if (!qProj->Locate(QStringLiteral("ID"), id)) continue;
            TTickedRow r;
            r.ID = id;
            r.ID_ID_Version = FieldValue(*qProj, "ID_ID_Version").toInt();
            r.MengeOffen = FieldValue(*qProj, "MengeOffen").toInt();
            r.ProjektVersion_ID = FieldValue(*qProj, "ProjektVersion_ID").toInt();
            r.Variante = FieldValue(*qProj, "Variante").toString();
            rows << r;
        }
        if (back.isValid()) qProj->Locate(QStringLiteral("ID"), back);
    }
    QStringList places;
    for (int i = 0; i < chkLstLagerort->count(); ++i)
        if (chkLstLagerort->item(i)->checkState() == Qt::Checked) places << chkLstLagerort->item(i)->text();
    const TStockRun run = cmp_->Compute(rows, places);
    // The order calls pass this id on, so it has to match the result now being opened.
    SingleProjID = run.SingleProjID;
    for (const QString& e : run.Errors) WriteLog(e, 0, 0xC0C0FF);
    TraceRename(QStringLiteral("TfrmPPosTest.OpenQ"), QStringLiteral(".10"));
    // With no variants to compare there is nothing to query, and the list stays closed.
    if (cmp_->lstPVari.isEmpty()) return;
    qPBauteil->SQL().SetText(cmp_->PBauteilSQL(run, chkMMitBestVerw->isChecked()).join(QLatin1Char('\n')));
    if (LogLevel > 0) WriteLog(qPBauteil->SQL().Text(), 0, 0x40E2FF);
    // An error in the SQL or in the AfterOpen handler is logged along with the statement. The
    // close afterwards returns label and buttons to their empty state.
    try {
        qPBauteil->Open();
    } catch (const std::exception& e) {
        WriteLog(QStringLiteral("E: TfrmPPosTest.OpenQ().9 ") + ExceptionMessage(e) + QLatin1Char(' ') + qPBauteil->SQL().Text(),
                 0, 0xC0C0FF);
        qPBauteil->Close();
    }
}

// Looks up the figures by VID in what Compute left in cmp_, so OpenQ has to compute before it
// opens the query.
void TfrmPPosTest::qPBauteilCalcFields() {
    const int vid = qPBauteil->FieldByName(QStringLiteral("VID"))->AsInteger();
    if (LogLevel > 0) WriteLog(QStringLiteral("Calc: ") + QString::number(vid));
    const TStockCalc c = cmp_->Calc(vid);
    // An invalid value clears the field, so an unknown quantity shows as null and not as 0.
    auto set = [this](const char* name, const QVariant& v) {
        TField* f = qPBauteil->FieldByName(QLatin1String(name));
        if (v.isValid())
            f->SetAsVariant(v);
        else
            f->Clear();
    };
    set("LMenge", c.LMenge);
    set("PMenge", c.PMenge);
    set("LMengeRest", c.LMengeRest);
    set("CanVerwandt", c.CanVerwandt);
    set("MengeVerwandt", c.MengeVerwandt);
}

void TfrmPPosTest::SetPBauteilFields() {
    TDataSet& q = *qPBauteil;
    // Brackets the whole rearrangement of fields; an early return in between would leave the
    // change open.
    q.BeginFieldChanges();
    const char* order[] = {"BID",        "VID",           "BBez",           "VBez",    "CBez",      "LMenge",
                           "PMenge",     "LMengeRest",    "CanVerwandt",    "MengeVerwandt", "MengeBestellt",
                           "MengeBestelltV", "BestellTermin2", "Barcode", "ArtikelNr", "ArtikelNr2", "ProjSum",
                           "LagerMengeMin"};
    // The position counts fields that exist, so a missing one leaves no gap. Without CBez, LMenge
    // gets index 4 instead of 5.
    int at = 0;
    for (const char* n : order)
        if (TField* f = q.FindField(QLatin1String(n))) f->SetIndex(at++);
    struct Title {
        const char* field;
        const char* title;
    };
    const Title titles[] = {{"BBez", "Bauteil"},          {"VBez", "Variante"},          {"CBez", "Gehäuse"},
                            {"LMenge", "Lager Menge"},    {"PMenge", "Pos Menge"},       {"LMengeRest", "Lager Rest"},
                            {"CanVerwandt", "Verwandt erl."}, {"MengeVerwandt", "Menge Verwandt"},
                            {"MengeBestellt", "Menge Bestellt"}, {"MengeBestelltV", "Menge Bestellt Verw."},
                            {"BestellTermin2", "BestellTermin"}, {"ProjSum", "Menge Proj"}};
    // The titles contain umlauts in UTF-8, so a Latin-1 conversion as used for the field names
    // would garble them.
    for (const Title& t : titles)
        if (TField* f = q.FindField(QLatin1String(t.field))) f->SetDisplayLabel(QString::fromUtf8(t.title));
    for (const char* n : {"BID", "VID", "Barcode", "ArtikelNr", "ArtikelNr2", "ProjSum", "LagerMengeMin"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetVisible(false);
    for (const char* n : {"BBez", "VBez"})
        if (TField* f = q.FindField(QLatin1String(n))) f->SetDisplayWidth(12);
    for (const char* n : {"LMenge", "PMenge", "LMengeRest", "MengeVerwandt"})
        if (TField* f = q.FindField(QLatin1String(n))) {
            f->SetAlignment(TFieldAlignment::Center);
            // Shows up to four decimals and no trailing zeros: 3 stays 3, and 2.50 becomes 2.5
            // with the decimal separator in use.
            f->SetDisplayFormat(QStringLiteral("0.####"));
        }
    auto plain = [](TField& field, QString& text, bool) { text = field.IsNull() ? QString() : field.AsString(); };
    for (const char* n : {"BBez", "VBez", "CBez", "MengeBestellt", "Barcode", "ArtikelNr", "ArtikelNr2"})
        if (TField* f = q.FindField(QLatin1String(n))) f->OnGetText = plain;
    if (TField* f = q.FindField(QStringLiteral("MengeBestelltV")))
        f->OnGetText = [this, plain](TField& field, QString& text, bool d) {
            // The checkbox also goes into PBauteilSQL. While it is off, the column shows a
            // question mark so that its content is not read as a real quantity.
            if (!chkMMitBestVerw->isChecked())
                text = QStringLiteral("?");
            else
                plain(field, text, d);
        };
    if (TField* f = q.FindField(QStringLiteral("BestellTermin2")))
        f->OnGetText = [](TField& field, QString& text, bool) {
            // Without a host the date format comes from the general field display.
            TPPosTestHost* h = PPosTestHost();
            text = PPosTestTerminText(field.IsNull() ? QVariant() : field.AsVariant(),
                                      h ? h->DateFormat() : MainFieldDisplay().DateFormat);
        };
    if (TField* f = q.FindField(QStringLiteral("CanVerwandt"))) MainFieldDisplay().BindFieldText(f, FieldText::JaNeinDisplay);
    if (TField* f = q.FindField(QStringLiteral("ProjSum"))) {
        f->SetDisplayFormat(QStringLiteral("0.####"));
        f->OnGetText = [](TField& field, QString& text, bool display) {
            qBVariProjSumGetText(field, text, display, MainFieldDisplay().LangText(107), DecimalSeparator());
        };
    }
    q.EndFieldChanges();
}

// Default order, titles and widths come first and the stored layout after them, so that the user's
// own settings win. The buttons are updated last, when the rows are ready.
void TfrmPPosTest::qPBauteilAfterOpen() {
    SetPBauteilFields();
    grd->SetDataSource(ds);
    grd->ApplyColumnWidths();
    LoadGridLayoutOf(this, qPBauteil, TableFile, TableSaveSort, ScreenPPI(this));
    lbSum->setText(QString::number(qPBauteil->RecordCount()));
    if (OnPBauteilAfterOpen) OnPBauteilAfterOpen();
    dsDataChange();
}

void TfrmPPosTest::qPBauteilAfterClose() {
    lbSum->setText(QStringLiteral("0"));
    if (OnPBauteilAfterClose) OnPBauteilAfterClose();
    // With the query closed HasRows is false, so this disables the order buttons.
    dsDataChange();
}

void TfrmPPosTest::grdDblClick() {
    if (!HasRows(*qPBauteil)) return;
    if (TPPosTestHost* h = PPosTestHost())
        h->GotoBauteil(FieldValue(*qPBauteil, "BID").toLongLong(), FieldValue(*qPBauteil, "VID").toLongLong(), 0);
}

// ---- ordering ------------------------------------------------------------------------

void TfrmPPosTest::dsDataChange() {
    const bool rows = HasRows(*qPBauteil);
    const bool writable = Writable();
    // Ordering one part needs a valid BID in the current row. The other two buttons need only
    // rows, because OrderAll skips those without a part.
    btnBestellBauteil->setEnabled(writable && rows && FieldValue(*qPBauteil, "BID").toInt() > 0);
    btnBestellBauteilAll->setEnabled(writable && rows);
    btnBestellBauteilAllPos->setEnabled(writable && rows);
    // A number is offered only while the field is empty. Typing in edAuftNr does not call this
    // method, so the click handlers test the field again.
    spBestAuftragFct->setEnabled((btnBestellBauteil->isEnabled() || btnBestellBauteilAll->isEnabled()) &&
                                 edAuftNr->text().isEmpty());
}

// Quantities stay variants, so the functions that work out the order can tell null from 0. The ids
// turn into 0 when missing.
TStockOrderRow TfrmPPosTest::CurrentOrderRow() const {
    TStockOrderRow r;
    r.BID = FieldValue(*qPBauteil, "BID").toInt();
    r.VID = FieldValue(*qPBauteil, "VID").toInt();
    r.PMenge = FieldValue(*qPBauteil, "PMenge");
    r.LMenge = FieldValue(*qPBauteil, "LMenge");
    r.LMengeRest = FieldValue(*qPBauteil, "LMengeRest");
    r.MengeVerwandt = FieldValue(*qPBauteil, "MengeVerwandt");
    return r;
}

void TfrmPPosTest::btnBestellBauteilClick() {
    if (!qPBauteil->Active()) {
        TraceScope t(QStringLiteral("TfrmPPosTest.btnBestellBauteilClickErr"));
        return;
    }
    TraceScope t(QStringLiteral("TfrmPPosTest.btnBestellBauteilClick"));
    TPPosTestHost* h = PPosTestHost();
    if (qPBauteil->IsEmpty() || !h) return;
    const TStockOrderRow r = CurrentOrderRow();
    h->DoBestellen(r.BID, r.VID, 0, SingleProjID, 0, edAuftNr->text(), PPosTestSingleOrderMenge(r));
    h->RefreshBestell();
    // Without an order number the order tree is not recalculated.
    if (!edAuftNr->text().isEmpty()) h->CalcBestellTree();
}

// Walks the result and orders row by row: with positions the full PMenge, otherwise the quantity
// PPosTestMissingMenge returns, where an empty result means the row is not ordered.
void TfrmPPosTest::OrderAll(bool positions) {
    TPPosTestHost* h = PPosTestHost();
    if (qPBauteil->IsEmpty() || !h) return;
    WaitCursor wait;
    const TBookmark back = qPBauteil->GetBookmark();
    h->BestellBegin();
    struct End {
        TPPosTestHost* h;
        // Pairs with BestellBegin even if an order throws, and runs before the wait cursor is
        // taken off.
        ~End() { h->BestellEnd(); }
    } end{h};
    std::optional<bool> unknown;  // the answer to the question, asked once
    // Handed on as a callback, so the question appears only if a row calls for it. The answer then
    // holds for the remaining rows of this run.
    auto ask = [this, &unknown] {
        if (!unknown) unknown = Dialogs::instance().yesNo(windowTitle(), GetLangText(177));
        return *unknown;
    };
    const QString auftrag = edAuftNr->text();
    for (qPBauteil->First(); !qPBauteil->Eof(); qPBauteil->Next()) {
        const TStockOrderRow r = CurrentOrderRow();
        if (r.BID <= 0) continue;
        std::optional<double> menge;
        if (positions) {
            menge = FieldValue(*qPBauteil, "PMenge").toDouble();
        } else {
            menge = PPosTestMissingMenge(r, ask);
        }
        if (menge) h->DoBestellen(r.BID, r.VID, 0, SingleProjID, 0, auftrag, *menge);
        grd->viewport()->update();
    }
    // Returns to the row the user stood on, provided the bookmark still fits the result.
    if (qPBauteil->BookmarkValid(back)) qPBauteil->GotoBookmark(back);
}

void TfrmPPosTest::btnBestellBauteilAllClick() {
    if (!qPBauteil->Active()) {
        TraceScope t(QStringLiteral("TfrmPPosTest.btnBestellBauteilAllClickErr"));
        return;
    }
    TraceScope t(QStringLiteral("TfrmPPosTest.btnBestellBauteilAllClick"));
    OrderAll(false);
}

void TfrmPPosTest::btnBestellBauteilAllPosClick() {
    if (!qPBauteil->Active()) {
        TraceScope t(QStringLiteral("TfrmPPosTest.btnBestellBauteilAllPosClickErr"));
        return;
    }
    TraceScope t(QStringLiteral("TfrmPPosTest.btnBestellBauteilAllPosClick"));
    OrderAll(true);
}

void TfrmPPosTest::spBestAuftragFctClick(QObject* sender) {
    if (!qobject_cast<TSpeedButton*>(sender) || !HasRows(*qPBauteil)) return;
    // Tested at the moment the menu opens, since text typed after the last dsDataChange may have
    // left the button enabled.
    mnOAuftAutoNum->setEnabled((btnBestellBauteil->isEnabled() || btnBestellBauteilAll->isEnabled()) &&
                               edAuftNr->text().isEmpty() && Writable());
    popOAuft->popup(spBestAuftragFct->mapToGlobal(QPoint(0, spBestAuftragFct->height())));
}

void TfrmPPosTest::mnOAuftAutoNumClick() {
    TraceScope t(QStringLiteral("TfrmPPosTest.mnOAuftAutoNumClick"));
    // A number already entered is not overwritten.
    if (!edAuftNr->text().isEmpty() || !Writable()) return;
    TPPosTestHost* h = PPosTestHost();
    QString auftrag;
    if (!h || !h->GetOAuftAutoNum(auftrag)) return;
    edAuftNr->setText(auftrag);
    // The field is filled now, which is the same condition under which dsDataChange disables the
    // button.
    spBestAuftragFct->setEnabled(false);
}

// ---- opening -------------------------------------------------------------------------

TfrmPPosTest* OpenPPosTest(QWidget* owner, int baseId) {
    // The old window goes first: its destructor stores layout and position, which the new
    // constructor then reads, and the new window takes over the slot.
    FreePPosTest();
    auto* w = new TfrmPPosTest(owner);
    w->SetProjID(baseId);
    if (!w->Writable())
        for (QPushButton* b : {w->btnBestellBauteil, w->btnBestellBauteilAll, w->btnBestellBauteilAllPos}) b->setEnabled(false);
    w->show();
    // Lets the window show and paint before the caller goes on, while user input waits in the
    // queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Read afresh instead of returning w, because the window may have been closed while events
    // were processed; the caller then gets null.
    return frmPPosTest();
}

// Deletes at once, unlike closeEvent, so it must not be called from one of the window's own
// handlers. The slot is emptied first, so nobody finds the window while it is being destroyed.
void FreePPosTest() {
    if (TfrmPPosTest* w = frmPPosTest()) {
        frmPPosTest() = nullptr;
        delete w;
    }
}

}  // namespace vorak
