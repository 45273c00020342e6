#include "app/forms/fMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "app/forms/mainhandlers.h"
#include "app/mainshell.h"
#include "extras/forms/pageextras.h"
#include "orders/forms/pageadr.h"
#include "orders/forms/pagebestell.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/pagegehause.h"
#include "parts/forms/pagekiste.h"
#include "parts/forms/pagesuche.h"
#include "parts/forms/pagetyp.h"
#include "projects/pages/forms/pageprojekt.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/startvalues.h"
#include "foundation/dialogs.h"
#include "ui/components_dataset.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/mainpage.h"
#include "ui/forms/translateform.h"
#include "ui/tablefile.h"
#include "ui/translate.h"

namespace vorak {

// ---- status bar --------------------------------------------------------------------

class TStatusPanel : public QWidget {
public:
    explicit TStatusPanel(TStatusBar* bar) : QWidget(bar), bar_(bar) { setMinimumWidth(50); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (bar_->OnDrawPanel) bar_->OnDrawPanel(p, rect());
    }

private:
    TStatusBar* bar_;
};

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
    panel0_ = new QLabel(QStringLiteral("RW"), this);
    panel0_->setObjectName(QStringLiteral("stBarPanel0"));
    panel0_->setFixedWidth(50);
    panel0_->setAlignment(Qt::AlignCenter);
    panel0_->setFrameShape(QFrame::StyledPanel);
    panel1_ = new TStatusPanel(this);
    addWidget(panel0_);
    addWidget(panel1_, 1);
    setSizeGripEnabled(false);
}

QString TStatusBar::PanelText(int i) const { return i == 0 ? panel0_->text() : text1_; }

void TStatusBar::SetPanelText(int i, const QString& text) {
    if (i == 0) {
        panel0_->setText(text);
    } else {
        text1_ = text;
        panel1_->update();
    }
}

void TStatusBar::mouseDoubleClickEvent(QMouseEvent* e) {
    QStatusBar::mouseDoubleClickEvent(e);
    emit DblClick();
}

// ---- creation ----------------------------------------------------------------------

namespace {

// Names the generic code of the main window addresses besides the page tables, the
// read-only rules, the grids, memos and the table file.
const char* const kSingles[] = {
    "tmrBackground", "lstDebug", "chkDebugPause", "grdDebug", "memDebugSQL", "btnClearErrMsg", "spDebugClear",
    "btnKonfig", "btnHelp", "oDlg", "oPic", "popBild", "popTyp", "tvTyp", "tvBTyp", "tvDatenbank", "imges",
    "chkDebErwIns", "mnDBExport", "spDExp", "spGetErrorCode", "dbedH1ErrCode", "dbedH1GerNr", "lbDInfoTranslatedBy",
    "lbAdrGebDatum", "edSchnellsuche", "edSuch", "spBKVerwandt", "lbTermParam", "lstTermSend", "rbTermAnsi",
    "rbTermHex", "rbTermCustom", "cboTermCustom", "chkTermZWms", "edTermZWms", "edExKurs", "edExVal",
    "mnBBarcodeWebcam", "popTel", "spTel1"};

const char* const kDatasets[] = {
    "qBauteil", "qBVari", "qBKiste", "qBAdr", "qBBew", "qProjekt", "qPPos", "qPGeraet", "qPVers", "qPEinzel",
    "qPKost", "qPKostPos", "qPGKost", "qHist", "qHist1", "qHist2", "qHist3", "qBestell", "qGehause", "qKiste",
    "qTyp", "qAdr", "qAdrK", "qWissen", "qMP3", "qDoku", "qTermin", "qDebug"};

bool isQuery(QObject* o) { return dynamic_cast<TZQuery*>(o) || (o && o->property("pageQuery").toBool()); }

class MainRuleEnv : public TRuleEnv {
public:
    MainRuleEnv(const TfrmMain* f, bool rw) : f_(f), rw_(rw) {}
    bool rw() const override { return rw_; }
    TDsView ds(const QString& name) const override {
        TDsView v;
        auto* d = dynamic_cast<TDataSet*>(f_->FindMainComponent(name));
        if (!d) return v;
        v.open = d->Active();
        v.empty = !v.open || d->IsEmpty();
        v.writable = v.open && !d->ReadOnly();
        v.editing = d->State() == TDataSetState::Edit || d->State() == TDataSetState::Insert;
        v.field = [d](const QString& n) {
            TField* fld = d->Active() && !d->IsEmpty() ? d->FindField(n) : nullptr;
            return fld ? fld->AsVariant() : QVariant();
        };
        return v;
    }
    int comboCount(const QString& name) const override {
        auto* c = qobject_cast<QComboBox*>(f_->FindMainComponent(name));
        return c ? c->count() : 0;
    }

private:
    const TfrmMain* f_;
    bool rw_;
};

}  // namespace

template <class T, class... A>
T* TfrmMain::add(const QString& name, A&&... a) {
    if (QObject* o = FindComponent(this, name)) return dynamic_cast<T*>(o);
    return MakeComponent<T>(this, name, std::forward<A>(a)...);
}

TfrmMain::TfrmMain(const Options& options, QWidget* parent) : QMainWindow(parent), Config(options) {
    setObjectName(QStringLiteral("frmMain"));
    RegisterDatasetComponents();
    TMainHost::setInstance(this);
    FormCreate();
}

TfrmMain::~TfrmMain() {
    if (TMainHost::instance() == this) TMainHost::setInstance(nullptr);
}

void TfrmMain::FormCreate() {
    CreationComplete = false;
    StartupErrors.clear();
    setWindowTitle(QStringLiteral("Vorak V4.2.24827-64"));
    CreatePages();
    CreateNamedComponents();
    InstallMainHandlers(this, this)->History().Attach(&slTabLast);  // shared services, buttons, page switching
    WriteStartLines();
    slTabLast = {QStringLiteral("00")};
    for (const TPageTable& t : MainPageTables())
        if (auto* pc = FindComponentAs<TPageControl>(this, QLatin1String(t.pageControl))) pc->setCurrentIndex(0);
    if (pgMain->count() > 10)
        Dialogs::instance().message(QStringLiteral("Vorak"),
                                    QStringLiteral("Zu viele Tabs in pgMain! slTabLast-Funktion (Strg+T) umprogrammieren!"));
    FirstActivation = true;
    tmrTV = add<QTimer>(QStringLiteral("tmrTV"), this);
    tmrTV->setInterval(400);
    if (Config.backupMode) {
        tmrBackground->setInterval(20);
        tmrBackground->start();
        CreationComplete = true;
        return;
    }
    for (const QString& f : {Config.languageFile, Config.languageFile2}) {
        try {
            TranslateFormFile(this, f);
        } catch (const std::exception& e) {
            LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0, 0xC0C0FF);
        }
    }
    try {
        ReadTableFile(this, TableState, Config.tableFile, Config.tableSaveSort);
    } catch (const std::exception& e) {
        LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0, 0xC0C0FF);
    }
    CreationComplete = true;
}

void TfrmMain::CreatePages() {
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(2, 2, 2, 2);
    pgMain = add<TPageControl>(QStringLiteral("pgMain"), central);
    lay->addWidget(pgMain);
    setCentralWidget(central);
    static const char* const captions[] = {"Bauteile (F2)", "Projekte (F3)", "Bestellungen (F4)", "Suche (F5)",
                                           "Gehäuse (F6)",  "Kisten (F7)",   "Typen (F8)",        "Adressen (F9)",
                                           "Extras (F10)"};
    const std::vector<const char*>& tabs = MainPageTables().front().tabs;
    std::vector<TTabSheet*> sheets;
    for (size_t i = 0; i < tabs.size(); ++i)
        sheets.push_back(add<TTabSheet>(QLatin1String(tabs[i]), pgMain, QString::fromUtf8(captions[i])));
    // The pages in tab order; each builds its sheet.
    PageBauteil = new TPageBauteil(this, sheets[0]);
    PageProjekt = new TPageProjekt(this, sheets[1]);
    PageBestell = new TPageBestell(this, sheets[2]);
    PageSuche = new TPageSuche(this, sheets[3]);
    PageGehause = new TPageGehause(this, sheets[4]);
    PageKiste = new TPageKiste(this, sheets[5]);
    PageTyp = new TPageTyp(this, sheets[6]);
    PageAdr = new TPageAdr(this, sheets[7]);
    PageExtras = new TPageExtras(this, sheets[8]);
    for (TMainPage* page : Pages()) page->CreateComponents();
    lstDebug = FindComponentAs<QListWidget>(this, QStringLiteral("lstDebug"));

    stBar = add<TStatusBar>(QStringLiteral("stBar"), this);
    setStatusBar(stBar);
    SetTag(stBar, 0);
    stBar->OnDrawPanel = [this](QPainter& p, const QRect& r) { stBarDrawPanel(p, r); };
    connect(stBar, &TStatusBar::DblClick, this, [this] {
        try {
            stBarDblClick(stBar);
        } catch (const std::exception& e) {
            LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0, 0xC0C0FF);
        }
    });
    tmrBackground = add<QTimer>(QStringLiteral("tmrBackground"), this);
    resize(1200, 800);
}

void TfrmMain::CreateNamedComponents() {
    // Controls whose pages are not built yet wait, hidden, in one holder.
    holder_ = new QWidget(this);
    holder_->setObjectName(QStringLiteral("panNamedComponents"));
    holder_->hide();
    holder_->setGeometry(0, 0, 1200, 800);
    for (const char* d : kDatasets) add<TZQuery>(QLatin1String(d), this);
    auto makeControl = [this](const QString& n) {
        if (FindComponent(this, n)) return;
        if (n.startsWith(QLatin1String("sp")))
            add<TSpeedButton>(n, holder_);
        else if (n.startsWith(QLatin1String("cbo")))
            add<QComboBox>(n, holder_);
        else if (n.startsWith(QLatin1String("btn")))
            add<QPushButton>(n, holder_);
        else if (n.startsWith(QLatin1String("mn")))
            add<QAction>(n, this);
        else if (n.startsWith(QLatin1String("pop")))
            add<TPopupMenu>(n, this);
        else if (n.startsWith(QLatin1String("ed")) || n.startsWith(QLatin1String("dbed")))
            add<QLineEdit>(n, holder_);
        else if (n.startsWith(QLatin1String("mem")) || n.startsWith(QLatin1String("DBMemo")) ||
                 n.startsWith(QLatin1String("dbmem")))
            add<QPlainTextEdit>(n, holder_);
        else if (n.startsWith(QLatin1String("chk")) || n.startsWith(QLatin1String("db")))
            add<QCheckBox>(n, holder_);
        else if (n.startsWith(QLatin1String("rb")))
            add<QRadioButton>(n, holder_);
        else if (n.startsWith(QLatin1String("lst")))
            add<QListWidget>(n, holder_);
        else if (n.startsWith(QLatin1String("lb")))
            add<QLabel>(n, holder_);
        else if (n.startsWith(QLatin1String("tv")))
            add<QTreeWidget>(n, holder_);
        else if (n.startsWith(QLatin1String("grd")))
            MakeDBGrid(this, n, holder_);
        else if (n.startsWith(QLatin1String("mem")) || n.startsWith(QLatin1String("DBMemo")) ||
                 n.startsWith(QLatin1String("dbmem")))
            add<QPlainTextEdit>(n, holder_);
        else if (n.startsWith(QLatin1String("tmr")))
            add<QTimer>(n, this);
        else if (n.startsWith(QLatin1String("tcsi")))
            add<QTableView>(n, holder_);
        else if (n.startsWith(QLatin1String("o")))
            add<TOpenDialog>(n, this);
        else
            add<TPanel>(n, holder_);
    };
    for (const char* s : kSingles) makeControl(QLatin1String(s));
    for (const TEnableRule& r : ReadOnlyEnableRules()) makeControl(r.control);
    for (const QString& g : ReadOnlyGrids()) makeControl(g);
    for (const QString& m : ReadOnlyMemos()) makeControl(m);
    for (const TTableEntry& e : TableEntries())
        if (e.kind != TTableKind::Special) makeControl(QLatin1String(e.component));
}

void TfrmMain::WriteStartLines() {
    TStartInfo s;
    s.date = Clock::instance().today();
    s.qtVersion = QString::fromLatin1(qVersion());
#if defined(__clang__)
    s.compiler = QStringLiteral("Clang ") + QStringLiteral(__clang_version__);
#elif defined(__GNUC__)
    s.compiler = QStringLiteral("GCC %1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#endif
    s.dataLayerVersion = QStringLiteral("QtSql ") + QString::fromLatin1(qVersion());
    s.buildDateTime = QStringLiteral(__DATE__ " " __TIME__);
    s.platform = QGuiApplication::platformName();
#ifdef VORAK_GIT_REVISION
    s.revision = QStringLiteral(VORAK_GIT_REVISION);
#endif
    QScreen* scr = screen();
    s.actualDpi = scr ? qRound(scr->logicalDotsPerInch()) : 96;
    for (const QString& l : FormatStartLines(s)) LogMsg(l, 0, 0);
}

std::vector<TMainPage*> TfrmMain::Pages() const {
    return {PageBauteil, PageProjekt, PageBestell, PageSuche, PageGehause, PageKiste, PageTyp, PageAdr, PageExtras};
}

// ---- host --------------------------------------------------------------------------

void TfrmMain::LogMsg(const QString& text, int kind, int colour) {
    if (kind != 2 && lstDebug) {
        auto* it = new QListWidgetItem(text, lstDebug);
        if (const int rgb = StatusPanelRgb(colour); rgb >= 0) it->setBackground(QColor::fromRgb(QRgb(rgb)));
    }
    if (LogSink) LogSink(text, kind, colour);
}

bool TfrmMain::RefuseEdit(EditKind kind) const { return RefuseEditRule(readOnly_, Config.iso9001, kind); }

QObject* TfrmMain::FindMainComponent(const QString& name) const { return FindComponent(this, name); }

void TfrmMain::SetStatusText(const QString& text, int colour) {
    SetTag(stBar, colour);
    stBar->SetPanelText(1, text);
}

// ---- read-only mode ----------------------------------------------------------------

void TfrmMain::stBarDblClick(QObject*) {
    const QPoint global = PointerPos ? PointerPos() : QCursor::pos();
    const QPoint local = stBar->mapFromGlobal(global);
    if (local.x() < stBar->PanelWidth(0) || Config.startReadOnly) {
        ToggleReadOnly();
        return;
    }
    if (auto* pg = FindComponentAs<TPageControl>(this, QStringLiteral("pgExtra")))
        pg->setActivePage(FindComponentAs<TTabSheet>(this, QStringLiteral("tabExtraLog")));
    pgMain->setActivePage(FindComponentAs<TTabSheet>(this, QStringLiteral("tabExtras")));
}

void TfrmMain::ToggleReadOnly() {
    std::vector<TDataSet*> queries;
    for (QObject* o : OwnedComponents(this))
        if (isQuery(o)) queries.push_back(dynamic_cast<TDataSet*>(o));
    auto* tv = FindComponentAs<QTreeWidget>(this, QStringLiteral("tvTyp"));
    if (stBar->PanelText(0).compare(QLatin1String("RW"), Qt::CaseInsensitive) == 0) {
        // Every pending edit is posted before anything switches; a failure leaves RW.
        for (TDataSet* q : queries)
            if (q && (q->State() == TDataSetState::Edit || q->State() == TDataSetState::Insert)) q->Post();
        stBar->SetPanelText(0, QStringLiteral("RO"));
        for (TDataSet* q : queries)
            if (q) q->SetReadOnly(true);
        if (tv) tv->setContextMenuPolicy(Qt::NoContextMenu);
        rw_ = false;
    } else {
        if (Config.startRO >= 2) return;  // locked by the configuration
        stBar->SetPanelText(0, QStringLiteral("RW"));
        for (TDataSet* q : queries)
            if (q) q->SetReadOnly(false);
        if (tv) tv->setContextMenuPolicy(Qt::DefaultContextMenu);
        rw_ = true;
    }
    readOnly_ = !rw_;
    ApplyReadOnlyRules();
    if (rw_) {
        CallHook("RefreshBauteil");
        for (const char* n : {"qHist", "qHist1", "qHist2", "qHist3", "qProjekt", "qPGeraet", "qBestell", "qDebug",
                              "qWissen", "qBBew", "qPKost", "qPGKost"})
            if (auto* d = dynamic_cast<TDataSet*>(FindComponent(this, QLatin1String(n))); d && d->Active()) d->Refresh();
    }
    CallHook("qProjektEnable");
    CallHook("qPGeraetEnable");
}

void TfrmMain::ApplyReadOnlyRules() {
    const MainRuleEnv env(this, rw_);
    bool related = false;
    for (const TDatasetRule& r : DatasetReadOnlyRules(env, readOnly_, &related))
        if (auto* d = dynamic_cast<TDataSet*>(FindComponent(this, r.dataset))) d->SetReadOnly(r.readOnly);
    if (auto* b = FindComponentAs<QWidget>(this, QStringLiteral("spBKVerwandt"))) b->setVisible(related);
    setAcceptDrops(rw_);
    const MainRuleEnv env2(this, rw_);  // sees the datasets as the rules left them
    for (const auto& [name, on] : EvaluateEnableRules(env2)) {
        QObject* c = FindComponent(this, name);
        if (auto* w = qobject_cast<QWidget*>(c)) w->setEnabled(on);
        if (auto* a = qobject_cast<QAction*>(c)) a->setEnabled(on);
    }
    for (const QString& g : ReadOnlyGrids())
        if (auto* v = FindComponentAs<QAbstractItemView>(this, g)) {
            v->setEditTriggers(readOnly_ ? QAbstractItemView::NoEditTriggers
                                         : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::AnyKeyPressed);
            v->setProperty("ReadOnly", readOnly_);
            v->setAcceptDrops(!readOnly_);
        }
    for (const QString& m : ReadOnlyMemos())
        if (auto* e = FindComponentAs<QPlainTextEdit>(this, m)) e->setReadOnly(readOnly_);
    CallHook("edLagerManiChange");
    CallHook("dsKisteDataChange");
    CallHook("SetspPDeleteEnable");
    CallHook("dsPEinzelDataChange");
    CallHook("spBestelltArchivClick");
    CallHook("dsPDokuDataChange");
}

void TfrmMain::CallHook(const char* name) { CallHandler(this, QLatin1String(name), nullptr); }

void TfrmMain::stBarDrawPanel(QPainter& p, const QRect& rect) {
    const int rgb = StatusPanelRgb(Tag(stBar));
    p.fillRect(rect, rgb >= 0 ? QColor::fromRgb(QRgb(rgb)) : stBar->palette().color(QPalette::Window));
    p.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, stBar->PanelText(1));
}

// ---- show, activation, close -------------------------------------------------------

void TfrmMain::FormShow() {
    if (WindowStateNo(this) == wsNormal)
        SetFormBounds(this, ClampOnShow(FormBounds(this), TScreenProvider::instance().workArea(this)));
    if (Config.backupMode) QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
    CallHook("FormNeuberechnung");
}

void TfrmMain::FormActivate() {
    if (!StartupErrors.isEmpty()) {
        const QString errors = StartupErrors;
        StartupErrors.clear();
        Dialogs::instance().message(QStringLiteral("Errors"), errors, DialogKind::Error);
    }
    if (FirstActivation) {
        FirstActivation = false;
        tmrBackground->setInterval(20);
        tmrBackground->start();
    }
    if (OpenDialogForm) OpenDialogForm->raise();
    if (vorak::PendingHelpContext > 0) CallHook("tmrSetFocus");  // the pending page of the upgrade steps
    CallHook("FormNeuberechnung");
}

bool TfrmMain::FormClose() {
    if (MP3PlayState == 1) {
        showMinimized();
        return false;
    }
    hide();
    QCoreApplication::processEvents();
    return true;
}

void TfrmMain::ApplicationActivate() {
    try {
        if (OpenDialogForm) OpenDialogForm->raise();
    } catch (...) {
        // a dialog that is going away cannot be raised; nothing to do
    }
}

void TfrmMain::WriteLayout() {
    if (Config.backupMode) return;
    try {
        WriteTableFile(this, TableState, Config.tableFile, Config.tableSaveSort);
    } catch (const std::exception& e) {
        LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0, 0xC0C0FF);
    }
}

void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (!e->spontaneous()) FormShow();
}

void TfrmMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    if (e->type() == QEvent::WindowStateChange) {
        const int st = WindowStateNo(this);
        if (st == wsNormal) {
            FitFormToMonitor(this);
            TableState.SavedBounds = FormBounds(this);
        }
        if (st != wsMinimized) TableState.SavedWindowState = st;
    }
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    if (!FormClose()) {
        e->ignore();
        return;
    }
    WriteLayout();
    QMainWindow::closeEvent(e);
}

void TfrmMain::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_B && e->modifiers() == Qt::ControlModifier) {
        try {
            stBarDblClick(stBar);
        } catch (const std::exception& ex) {
            LogMsg(QStringLiteral("E: ") + QString::fromUtf8(ex.what()), 0, 0xC0C0FF);
        }
        return;
    }
    QMainWindow::keyPressEvent(e);
}

TfrmMain::Options MainOptionsFromConfig() {
    TfrmMain::Options o;
    o.backupMode = BackupMode;
    o.iso9001 = ISO9001Konform;
    o.tableFile = TableFile;
    o.tableSaveSort = TableSaveSort;
    o.languageFile = LanguageFileName;
    o.languageFile2 = LanguageFileName2;
    return o;
}

QWidget* CreateMainWindow() {
    SetTranslateFontHeightProvider([] { return ScaledFontHeight; });
    return new TfrmMain(MainOptionsFromConfig());
}

}  // namespace vorak
