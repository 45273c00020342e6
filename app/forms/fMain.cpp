/*
 * Builds the main window in code, prepares it for work and then answers showing, activation, mode
 * switching and closing. The constructor makes pages and components under fixed names, wires
 * handlers onto them and ends in FormCreate, a sequence of start steps that records success in
 * CreationComplete. Later steps and rule tables look components up by name, so creation comes
 * before wiring. The first activation starts tmrBackground, while a backup run starts it from
 * FormCreate. Read-only state lives in panel 0 of the status bar, rw_, readOnly_ and MainState()
 * at once; ToggleReadOnly moves them together.
 */
#include "app/forms/fMain.h"
#include "extras/forms/fHilfe.h"
#include "ui/pageswitch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QPointer>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QSslSocket>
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
#include "app/forms/mainwiring_layout.h"
#include "app/forms/mainkeys.h"
#include "orders/forms/fAdrInline.h"
#include "orders/forms/orderbuttons_form.h"
#include "app/forms/mainwiring_jumps.h"
#include "app/jumps.h"
#include "projects/pages/forms/projectpositions_form.h"
#include "projects/pages/forms/posbooking_form.h"
#include "app/mainshell.h"
#include "ui/inputfilters.h"
#include "ui/layoutrules.h"
#include "ui/mainpages.h"
#include "ui/readonlyrules.h"
#include "extras/forms/pageextras.h"
#include "orders/forms/pageadr.h"
#include "orders/forms/pagebestell.h"
#include "orders/preissumme.h"
#include "parts/forms/fKisteTausch.h"
#include "parts/forms/fKisteTauschDlg.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/pagegehause.h"
#include "parts/forms/pagekiste.h"
#include "parts/forms/pagesuche.h"
#include "parts/forms/pagetyp.h"
#include "projects/pages/forms/pageprojekt.h"
#include "app/background.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/updatestatements.h"
#include "foundation/KvUtilK.h"
#include "foundation/extlibs.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "media/bildlist.h"
#include "media/forms/pagemp3.h"
#include "media/fotorecords.h"
#include "media/pictureinsert.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "techdata/tecdataframe.h"
#include "app/appentry.h"
#include "resources/cursors.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/inputfilters_edit.h"
#include "ui/forms/memolinks.h"
#include "ui/uitexts.h"
#include "foundation/clock.h"
#include "foundation/logmsg.h"
#include "foundation/configvalues.h"
#include "foundation/startvalues.h"
#include "foundation/dialogs.h"
#include "ui/components_dataset.h"
#include "ui/forms/formplaceform.h"
#include "ui/forms/mainpage.h"
#include "ui/forms/translateform.h"
#include "ui/forms/fEdit.h"
#include "app/forms/fSplash.h"
#include "techdata/webabfrage.h"
#include "ui/tablefile.h"
#include "ui/translate.h"

namespace vorak {

// ---- status bar --------------------------------------------------------------------

class TStatusPanel : public QWidget {
public:
    // The bar is both Qt parent and stored back pointer: the parent deletes this panel, so bar_
    // does not dangle while the panel lives.
    explicit TStatusPanel(TStatusBar* bar) : QWidget(bar), bar_(bar) { setMinimumWidth(50); }

protected:
    // Drawing is handed to the bar's OnDrawPanel with the panel's own rectangle. Until a callback
    // is set the panel stays blank.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (bar_->OnDrawPanel) bar_->OnDrawPanel(p, rect());
    }

private:
    TStatusBar* bar_;
};

// Panel 0 is a fixed label of 50 pixels and panel 1 takes the remaining width through its stretch
// factor. The initial text "RW" is more than a caption: ToggleReadOnly compares it to decide the
// direction of the switch, so it has to agree with the mode the window starts in.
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

// Index 0 reads the label; any other index answers with the text of panel 1, which is kept in
// text1_ because that panel has no text of its own.
QString TStatusBar::PanelText(int i) const { return i == 0 ? panel0_->text() : text1_; }

// Panel 1 is painted by hand, so a new text becomes visible through update(); the label of panel 0
// repaints itself.
void TStatusBar::SetPanelText(int i, const QString& text) {
    if (i == 0) {
        panel0_->setText(text);
    } else {
        text1_ = text;
        panel1_->update();
    }
}

// The signal carries no position. A receiver that needs to know which panel was hit has to ask for
// the pointer itself, as stBarDblClick does.
void TStatusBar::mouseDoubleClickEvent(QMouseEvent* e) {
    QStatusBar::mouseDoubleClickEvent(e);
    emit DblClick();
}

// ---- creation ----------------------------------------------------------------------

namespace {

// Names the generic code of the main window addresses besides the page tables, the
// read-only rules, the grids, memos and the table file.
const char* const kSingles[] = {
    "tmrBackground", "lstDebug", "chkDebugPause", "btnKonfig", "oDlg", "oPic", "popBild", "popTyp", "tvTyp",
    "tvBTyp", "tvDatenbank", "mnDBExport", "spDExp", "spGetErrorCode", "dbedH1ErrCode", "dbedH1GerNr", "lbDInfoTranslatedBy",
    "lbAdrGebDatum", "edSchnellsuche", "edSuch", "spBKVerwandt",
    "spTel1", "cboPPosBauteil", "cboPPosCase", "cboPGPosBauteil", "cboPGPosCase",
    "spPLED", "spPGLED"};

// Made by CreateNamedComponents after the pages exist. A page that has already created a dataset
// under one of these names keeps it, since add() returns the existing object.
const char* const kDatasets[] = {
    "qBauteil", "qBVari", "qBKiste", "qBAdr", "qBBew", "qProjekt", "qPPos", "qPGeraet", "qPEinzel",
    "qHist", "qHist1", "qHist2", "qHist3", "qBestell", "qGehause", "qKiste",
    "qTyp", "qAdr", "qAdrK", "qWissen", "qMP3", "qTermin", "qDebug"};

// Accepts a TZQuery or an object marked with the property pageQuery. A missing property reads as
// false, and null gives false. A marked object need not be a TDataSet, which is why ToggleReadOnly
// tests its cast for null.
bool isQuery(QObject* o) { return dynamic_cast<TZQuery*>(o) || (o && o->property("pageQuery").toBool()); }

// Gives the rule tables a view of the window. The mode is fixed when the object is made, but
// datasets and combos are looked up at each call; ApplyReadOnlyRules therefore builds it after rw_
// has its new value.
class MainRuleEnv : public TRuleEnv {
public:
    MainRuleEnv(const TfrmMain* f, bool rw) : f_(f), rw_(rw) {}
    bool rw() const override { return rw_; }
    // An unknown name returns the default view. A closed dataset counts as empty and not writable;
    // an open read-only one with rows gives open true, empty false, writable false. The flags are
    // a snapshot, whereas field reads the dataset when called, so the view must not outlive the
    // dataset.
    TDsView ds(const QString& name) const override {
        TDsView v;
        auto* d = dynamic_cast<TDataSet*>(f_->FindMainComponent(name));
        if (!d) return v;
        v.open = d->Active();
        v.empty = !v.open || d->IsEmpty();
        v.writable = v.open && !d->ReadOnly();
        v.editing = d->State() == TDataSetState::Edit || d->State() == TDataSetState::Insert;
        // A closed or empty dataset and an unknown field give the same result, an invalid
        // QVariant. Rules can ask for a field without testing these cases first.
        v.field = [d](const QString& n) {
            TField* fld = d->Active() && !d->IsEmpty() ? d->FindField(n) : nullptr;
            return fld ? fld->AsVariant() : QVariant();
        };
        return v;
    }
    // A missing combo counts as one without entries.
    int comboCount(const QString& name) const override {
        auto* c = qobject_cast<QComboBox*>(f_->FindMainComponent(name));
        return c ? c->count() : 0;
    }

private:
    const TfrmMain* f_;
    bool rw_;
};

// The file names of the TLS and crypto libraries the process has loaded, "libssl.so.N,libcrypto.so.N".
QString TlsLibraryFiles() {
    QString ssl, crypto;
    // Linux lists the mapped files here, with the path as the last blank-separated part of a line.
    // The file name is cut from that path, and the first match for each library is kept, since one
    // library is usually mapped in several pieces.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (maps.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromLocal8Bit(maps.readAll()).split(QLatin1Char('\n'));
        for (const QString& l : lines) {
            const QString file = QFileInfo(l.section(QLatin1Char(' '), -1)).fileName();
            if (ssl.isEmpty() && file.startsWith(QLatin1String("libssl.so"))) ssl = file;
            if (crypto.isEmpty() && file.startsWith(QLatin1String("libcrypto.so"))) crypto = file;
        }
    }
    if (ssl.isEmpty() || crypto.isEmpty()) {
        // not mapped (yet): the names the library version implies
        const QString v = QSslSocket::sslLibraryVersionString().section(QLatin1Char(' '), 1, 1);
        // A version starting with "1." keeps two parts, so 1.x.y gives libssl.so.1.x. Other
        // versions keep the major number alone, so x.y.z gives libssl.so.x. This follows the way
        // OpenSSL names its shared libraries.
        const QString so = v.startsWith(QLatin1String("1.")) ? v.section(QLatin1Char('.'), 0, 1) : v.section(QLatin1Char('.'), 0, 0);
        if (ssl.isEmpty()) ssl = QStringLiteral("libssl.so.") + so;
        if (crypto.isEmpty()) crypto = QStringLiteral("libcrypto.so.") + so;
    }
    return ssl + QLatin1Char(',') + crypto;
}

// What the memo links need of the window: its status bar, mode and table file, the jumps,
// the contact frames, the scan forwarding and the shared services' places and popup.
class MainMemoLinksHost : public MemoLinksHost {
public:
    explicit MainMemoLinksHost(TfrmMain* frm) : frm_(frm) {}
    void SetStatusText(const QString& text) override { frm_->SetStatusText(text, 0); }
    bool ReadOnlyMode() const override { return frm_->ReadOnlyMode(); }
    QString TableFile() const override { return frm_->Config.tableFile; }
    void GotoBauteil(qint64 part, qint64 variant, qint64 kiste) override {
        // The jumps are looked up at the moment of the click, so this host can be made before they
        // exist. Without them the name of the jump is noted and the click has no other effect.
        if (TJumps* jumps = MainJumps(frm_))
            jumps->GotoBauteil(part, variant, kiste);
        else
            NoteMissingHandler(QStringLiteral("GotoBauteil"));
    }
    void GotoGehause(qint64 id) override {
        if (TJumps* jumps = MainJumps(frm_))
            jumps->GotoGehause(id);
        else
            NoteMissingHandler(QStringLiteral("GotoGehause"));
    }
    bool IsContactFrame(const QObject* o) const override { return qobject_cast<const TfrmAdrInline*>(o); }
    void InstallScanForwarding(QWidget* dialog) override { TMainKeys::installScanForwarding(dialog); }
    FindQueryHost* Places() override { return TMainHandlers::Of(frm_); }
    void PopupAt(QWidget* menu, const QPoint& global) override {
        if (TMainHandlers* handlers = TMainHandlers::Of(frm_)) handlers->PopupAt(menu, global);
    }

private:
    TfrmMain* frm_;
};

// Ctrl+click in memos, the memo editor, the triple click and the status bar's hints.
void InstallMemoLinks(TfrmMain* frm) {
    // The lookup keeps a window from getting a second TMemoLinks, which would handle the same
    // clicks again.
    if (!TMemoLinks::Of(frm)) new TMemoLinks(frm, std::make_unique<MainMemoLinksHost>(frm));
}

}  // namespace

template <class T, class... A>
T* TfrmMain::add(const QString& name, A&&... a) {
    // A name already taken returns that object and ignores the constructor arguments. If the
    // object has another type the result is null, so callers that use the result at once rely on
    // the name belonging to type T.
    if (QObject* o = FindComponent(this, name)) return dynamic_cast<T*>(o);
    return MakeComponent<T>(this, name, std::forward<A>(a)...);
}

// The order carries dependencies: the page controls come first, CreateNamedComponents fills in the
// names still missing, and the handlers are then installed on what exists. FormCreate comes near
// the end because its steps work on the finished set of components, and the log sink is set early
// so that its lines arrive.
TfrmMain::TfrmMain(const Options& options, QWidget* parent) : QMainWindow(parent), Config(options) {
    setObjectName(QStringLiteral("frmMain"));
    LogSink = options.logSink;
    MainState().ReadOnlyMode = false;  // the window starts in read-write mode
    RegisterDatasetComponents();
    TMainHost::setInstance(this);
    CreatePages();
    CreateNamedComponents();
    TMainHandlers* handlers = InstallMainHandlers(this, this);  // shared services, buttons, page switching
    // The history works on slTabLast through its address. ActivateFirstPages later assigns new
    // contents to the same list object, so the link stays valid.
    handlers->History().Attach(&slTabLast);
    WireLayout(this);  // FormNeuberechnung and the normal bounds
    InstallMainKeys(this);  // the window's key preview: function keys, shortcuts, scan buffer
    InstallMemoLinks(this);  // Ctrl+click in memos, memo editor, triple click, hints
    InstallLanguageHandlers();  // language files, the text dump, the translation editor, caption editing
    if (PageGehause) {
        PageGehause->Fillcbo = [handlers](const QString& table, QComboBox* combo, const QString& where) {
            handlers->Fillcbo(table, combo, where);
        };
        PageGehause->StartSuchTimer = [handlers](int bits) { handlers->StartSuchTimer(bits); };
        PageGehause->InstallGotoBautKeys();
    }
    if (PageSuche) PageSuche->StartSuchTimer = [handlers](int bits) { handlers->StartSuchTimer(bits); };
    if (PageBauteil) PageBauteil->StartSuchTimer = [handlers](int bits) { handlers->StartSuchTimer(bits); };
    // the sub-page switches of the parts, project and extras pages use the shared services
    if (PageBauteil) PageBauteil->PageChange = handlers;
    if (PageProjekt) PageProjekt->PageChange = handlers;
    if (PageExtras) PageExtras->PageChange = handlers;
    if (PageProjekt)
        PageProjekt->SetFillcbo([handlers](const QString& table, QComboBox* combo, const QString& where) {
            handlers->Fillcbo(table, combo, where);
        });
    WireOrdersPage(*this, {PageBestell, PageBauteil, CalcPreisSumme});
    WireProjectPositions(*this, {PageProjekt, PageBauteil, PageTyp,
                                 [this](const QString& name) -> TBildList* {
                                     // The search runs when a strip is asked for. While the
                                     // constructor wires the page PictureStrips is still empty;
                                     // CreatePictureStrips fills it later in FormCreate. An
                                     // unknown name gives null.
                                     for (const auto& s : PictureStrips)
                                         if (s->Name == name) return s.get();
                                     return nullptr;
                                 },
                                 [this](qint64 id) {
                                     if (TJumps* j = MainJumps(this)) j->GotoProjekt(id);
                                 },
                                 [this](qint64 id) {
                                     if (TJumps* j = MainJumps(this)) j->GotoGeraet(id);
                                 },
                                 [this](qint64 id) {
                                     if (TJumps* j = MainJumps(this)) j->GotoEinzelgerat(id);
                                 },
                                 CalcPreisSumme});
    WirePositionBooking(*this, PageProjekt, PageBauteil);
    if (PageKiste)
        PageKiste->Fillcbo = [handlers](const QString& table, QComboBox* combo, const QString& where) {
            handlers->Fillcbo(table, combo, where);
        };
    // This hook belongs to the dialog class and can outlast the window, unlike the hooks stored in
    // the window's pages. The QPointer becomes null once the handlers are destroyed, and the call
    // then does nothing.
    TfrmKisteTauschDlg::Fillcbo() = [handlers = QPointer<TMainHandlers>(handlers)](const QString& table, QComboBox* combo,
                                                                                   const QString& where) {
        if (handlers) handlers->Fillcbo(table, combo, where);
    };
    // the box window is the dialog raised again when the program is activated
    KisteTauschRegisterOpen() = [](QWidget* owner, QWidget* window) {
        // An owner that is not the main window leaves OpenDialogForm as it was. FormActivate and
        // ApplicationActivate raise the window remembered here.
        if (auto* main = dynamic_cast<TfrmMain*>(owner)) main->OpenDialogForm = window;
    };
    FormCreate();
    if (auto* b = FindComponentAs<QAbstractButton>(this, QStringLiteral("btnKonfig")))
        connect(b, &QAbstractButton::clicked, this, [this, b] {
            DispatchGuarded(b, [this] {
                btnKonfigClick();
                return true;
            });
        });
}

TfrmMain::~TfrmMain() {
    // Another window may have registered itself in the meantime; its registration has to survive
    // the end of this one.
    if (TMainHost::instance() == this) TMainHost::setInstance(nullptr);
}

// The steps run in dependency order: the configuration is read before SetUpDatabase uses the
// protocol text, and DataBaseTypeIndex is settled before the copy, the database test and the
// update statements depend on it. Steps wrapped in Protected log their failure and let the start
// go on; a standard exception from another step ends the sequence in the catch below.
void TfrmMain::FormCreate() {
    CreationComplete = false;
    SplashProgress(60);
    try {
        InstallApplicationEvents();
        StartupErrors.clear();
        OpenDayLog();
        WriteStartLines();
        TraceScope trace(QStringLiteral("FormCreate"));
        LoadCursorsAndTexts();
        ActivateFirstPages();
        ResetRunTimeState();
        ReadConfiguration();
        SetUpDatabase();
        // A backup run needs the connection settings but none of the interface work that follows.
        // It leaves here, so StartBackupRun has to set CreationComplete itself.
        if (Config.backupMode) {
            StartBackupRun();
            return;
        }
        CopyDatabaseAtStart();
        RunProgramAtStart();
        TestDatabase();
        FindHelpFile();
        AdaptComponents();
        SetThanksText();
        SetComponentEvents();
        TranslateWindow();
        SplashProgress(70);
        FormlbChangeSetEvents(this);
        FillHistoryCombos();
        AdjustSizes();
        CreateTecDataFrames();
        RestoreLayout();
        ApplyExtensionFunctions();
        CreatePictureStrips();
        // The list is taken once, directly after CreatePictureStrips. The pointers are borrowed:
        // PictureStrips owns the strips, and a strip added later would not be in this list.
        WirePositionPictureClicks(*this, [this] {
            std::vector<TBildStrip*> strips;
            for (const auto& s : PictureStrips) strips.push_back(s.get());
            return strips;
        }());
        BuildFilterPopups(this, FilterMenus);
        LogTlsLibrary();
        CreationComplete = true;
        SplashProgress(70);
    } catch (const std::exception& e) {
        // the creation ends here; CreationComplete stays false, so nothing connects
        LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, int(clLogError));
    }
}

// Runs one start step so that a standard exception in it costs that step alone. With an empty
// errorLine the exception text is logged with kind 0. Otherwise the exception text goes out with
// kind 1, unless it is a SilentAbort, and errorLine follows with kind 0. Exceptions not derived
// from std::exception pass through to the caller.
void TfrmMain::Protected(const char* errorLine, const std::function<void()>& step) {
    // Remembered so that the trace can be brought back to this level after a failure. With depth 2
    // here and 4 in the catch block, TraceLeave runs twice; without it later trace entries would
    // appear nested below the failed step.
    const int depth = TraceDepth();
    try {
        step();
    } catch (const std::exception& e) {
        while (TraceDepth() > depth) TraceLeave();
        if (!*errorLine) {
            LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, int(clLogError));
            return;
        }
        if (!dynamic_cast<const SilentAbort*>(&e))
            LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), 1, int(clLogError));
        LogMsg(QLatin1String(errorLine), 0, int(clLogError));
    }
}

void TfrmMain::InstallApplicationEvents() {
    // A plain QCoreApplication has no activation state, so the cast fails and nothing is
    // connected. Passing the window as context ends the connection when the window is destroyed.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState st) {
            if (st == Qt::ApplicationActive) ApplicationActivate();
        });
}

void TfrmMain::OpenDayLog() {
    // written only once the configuration asks for it (LogInFile)
    if (Config.programPath.isEmpty()) return;
    const QFileInfo program(Config.programPath);
    // A portable installation gets an ordinary directory, any other a private one.
    // ForcePrivatePath receives the path without its closing slash, "…/Log" instead of "…/Log/",
    // while LogPath keeps the slash so that a file name can be appended.
    LogPath = DataDirFor(Config.programPath) + QStringLiteral("/Log/");
    if (PortableInstall(Config.programPath))
        ForcePath(LogPath);
    else
        ForcePrivatePath(LogPath.chopped(1));
    // One name per day. completeBaseName removes just the last suffix, so a program file "a.b.exe"
    // gives the day's digits, a blank and "a.b.log".
    LogFileName = Clock::instance().now().toString(QStringLiteral("yyMMdd ")) + program.completeBaseName() +
                  QStringLiteral(".log");
}

// The keys -30 and -31 are how later steps refer to these cursors: SetComponentEvents puts -31 on
// the popup buttons and CreatePictureStrips passes both to the strips. This step therefore has to
// run before them. Without a screen the cursors are loaded for 96 dpi.
void TfrmMain::LoadCursorsAndTexts() {
    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    ScreenCursors[-30] = LoadCursorResource(QStringLiteral("Lupe"), dpi);
    ScreenCursors[-31] = LoadCursorResource(QStringLiteral("PopMenu"), dpi);
    SetLangConstText(slLanguage());
}

void TfrmMain::ActivateFirstPages() {
    // A connection already open at this point is noted for the user and then closed. The note
    // waits in StartupErrors until FormActivate shows it, which is why FormCreate clears that text
    // before this step and not after it.
    if (DB().Connected() || DBExp().Connected()) StartupErrors += QStringLiteral("\nDatabase connection aktiv!");
    DB().Disconnect();
    DBExp().Disconnect();
    slTabLast = {QStringLiteral("00")};
    static const std::pair<const char*, const char*> active[] = {
        {"pgMain", "tabBauteil"},   {"pgBauteil", "tabBBauteil"},        {"pgProjMain", "tabPProjekt"},
        {"pgProjekt", "tabPUebers"}, {"pgPKost", "tabPKUeb"},            {"pgGeraet", "tabPGUebers"},
        {"pgPGKost", "tabPGKUeb"},  {"pgProjektEinzel", "tabPEUebers"}, {"pgAdr", "tabAdrUeb"},
        {"pgExtra", "tabExtraCalc"}};
    for (const auto& [pc, tab] : active)
        if (auto* p = FindComponentAs<TPageControl>(this, QLatin1String(pc)))
            p->setActivePage(FindComponentAs<TTabSheet>(this, QLatin1String(tab)));
    if (pgMain->count() > 10)
        Dialogs::instance().message(QStringLiteral("Vorak"),
                                    QStringLiteral("Zu viele Tabs in pgMain! slTabLast-Funktion (Strg+T) umprogrammieren!"));
}

// Puts run-time state at its starting values. FirstActivation makes the next FormActivate start
// the background timer; tmrTV is prepared with 400 ms but left stopped. The popup popTel remembers
// spTel1 as its button until something else sets TagObject.
void TfrmMain::ResetRunTimeState() {
    FirstActivation = true;
    tmrTV = add<QTimer>(QStringLiteral("tmrTV"), this);
    tmrTV->setInterval(400);
    tmrTV->stop();
    CollapseDetailAreas();
    if (auto* q = dynamic_cast<TDataSet*>(FindComponent(this, QStringLiteral("qTermin"))))
        q->SetSortedFields(QStringLiteral("Termin1;Bezeichnung"));
    if (auto* pop = FindComponent(this, QStringLiteral("popTel")))
        pop->setProperty("TagObject", QVariant::fromValue(FindComponent(this, QStringLiteral("spTel1"))));
    PageNavigation.fill(0);
}

// Brings the fold-out areas into their starting state from the DetailAreas table. The parts are
// shown or hidden first, then the enclosing widget gets its minimum height from the heights of the
// summed widgets and is shrunk to it with its width unchanged. Names without a widget are left out
// of the sum.
void TfrmMain::CollapseDetailAreas() {
    for (const TDetailArea& a : DetailAreas()) {
        if (auto* b = FindComponentAs<QAbstractButton>(this, QLatin1String(a.toggle))) {
            b->setFont(QFont(QStringLiteral("Arial"), b->font().pointSize()));
            b->setText(QString::fromUtf8(a.caption));
        }
        for (const auto& [part, shown] : a.parts)
            if (auto* w = FindComponentAs<QWidget>(this, QLatin1String(part))) w->setVisible(shown);
        std::vector<int> heights;
        for (const char* n : a.summed)
            if (auto* w = FindComponentAs<QWidget>(this, QLatin1String(n))) heights.push_back(w->height());
        if (auto* enc = FindComponentAs<QWidget>(this, QLatin1String(a.enclosing))) {
            enc->setMinimumHeight(DetailAreaMinHeight(heights));
            enc->resize(enc->width(), enc->minimumHeight());
        }
    }
}

void TfrmMain::ReadConfiguration() {
    // The configuration is read by a callback that receives the window and can fill its fields.
    // Without one the values given in the options stay in force.
    if (Config.readConfiguration) Config.readConfiguration(*this);
}

// A protocol text from the configuration takes precedence over the one already set on the
// connection. The protocol is resolved before the placeholder value is computed, because that
// value is built from the connection's protocol, host and database name. The same value then
// replaces %DB% in the window title and both application names.
void TfrmMain::SetUpDatabase() {
    TZConnection& db = DB();
    const QString text = Config.protocolText.isEmpty() ? db.Protocol() : Config.protocolText;
    SqlConsoleDialect = int(ResolveStartupProtocol(text, db, LogLevel));
    const QString value = ReplaceDbPlaceholder(QStringLiteral("%DB%"), db.Protocol(), db.HostName(), db.Database(),
                                               DataBaseTypeIndex == 0);
    if (windowTitle().contains(QLatin1String("%DB%")))
        setWindowTitle(windowTitle().replace(QLatin1String("%DB%"), value));
    // the name the desktop and screen readers show, as given by the configuration
    if (QCoreApplication::applicationName().contains(QLatin1String("%DB%")))
        QCoreApplication::setApplicationName(QCoreApplication::applicationName().replace(QLatin1String("%DB%"), value));
    // Qt answers with the application name when no display name was set. Since that name has been
    // replaced just above, this case contains no placeholder any more and the display name stays
    // unset.
    if (QGuiApplication::applicationDisplayName().contains(QLatin1String("%DB%")))
        QGuiApplication::setApplicationDisplayName(
            QGuiApplication::applicationDisplayName().replace(QLatin1String("%DB%"), value));
}

// The ticks begin once the event loop runs, so the timer can be started before CreationComplete is
// set. The flag is needed here because FormCreate returns without reaching its own last lines.
void TfrmMain::StartBackupRun() {
    tmrBackground->setInterval(20);
    tmrBackground->start();
    CreationComplete = true;
}

// Applies to a database file (DataBaseTypeIndex 0) with a copy target configured. It runs before
// TestDatabase, so the copy is taken from the database as found, before a missing one would be
// created. A failure is logged and the start continues.
void TfrmMain::CopyDatabaseAtStart() {
    if (DataBaseTypeIndex != 0 || StartCopy.isEmpty()) return;
    Protected("E: Error on copy database!", [this] {
        StartCopyDatabase(DB().Database(), StartCopy, [this](const QString& t, int c) { LogMsg(t, 0, c); });
    });
}

// An empty StartRun means there is no command. A command that fails is logged and does not stop
// the start.
void TfrmMain::RunProgramAtStart() {
    if (StartRun.isEmpty()) return;
    Protected("E: Error on run command!",
              [this] { StartRunProgram(StartRun, [this](const QString& t, int c) { LogMsg(t, 0, c); }); });
}

// Sets the controls that depend on the kind of database, then creates the tables if the configured
// SQLite file does not exist yet. An in-memory database and an empty name are left out, as neither
// names a file that could be tested for.
void TfrmMain::TestDatabase() {
    if (auto* c = FindComponentAs<QCheckBox>(this, QStringLiteral("chkDebErwIns"))) {
        c->setVisible(DataBaseTypeIndex == 0);
        c->setChecked(DataBaseTypeIndex == 0);
    }
    if (auto* a = FindComponentAs<QAction>(this, QStringLiteral("mnDBExport"))) a->setEnabled(true);
    if (auto* b = FindComponentAs<QWidget>(this, QStringLiteral("spDExp"))) b->setEnabled(false);
    TZConnection& db = DB();
    const QString file = db.Database();
    // only a new SQLite file gets its tables here; an existing one is checked on connecting
    if (DataBaseTypeIndex != 0 || file.isEmpty() || file == QLatin1String(":memory:") || QFileInfo::exists(file))
        return;
    // Becomes true after Connect has succeeded. The existence test above has already excluded
    // files that were there before, so the cleanup removes a file that this run has made and
    // leaves an earlier one untouched.
    bool created = false;
    Protected("E: Error on Test Database.", [&] {
        try {
            ForcePath(QFileInfo(file).absolutePath() + QLatin1Char('/'));
            LogMsg(QStringLiteral("Create new database: ") + file, 0, 0);
            db.Connect();
            created = true;
            CreateTables(db, 0, MP3Enabled);
            db.Disconnect();
        } catch (...) {
            // no half-made schema stays open, and an empty file does not pass for a database
            if (db.Connected()) {
                // An open transaction is rolled back before disconnecting, and the connection is
                // closed before the file is removed. The exception is then passed on, so Protected
                // writes the log lines.
                if (db.InTransaction()) db.Rollback();
                db.Disconnect();
            }
            if (created) QFile::remove(file);
            throw;
        }
    });
}

void TfrmMain::FindHelpFile() {
    HelpFile = FindHelpFileFor(Config.programPath.isEmpty() ? ProgramPath : Config.programPath,
                               [](const QString& f) { return QFileInfo::exists(f); });
    // the button opens the help built into the program; HelpFile is the external viewer's file
    if (auto* b = FindComponentAs<QWidget>(this, QStringLiteral("btnHelp"))) b->setEnabled(HelpArchiveAvailable());
}

// Goes once over the owned components and adjusts grids, update statements and number inputs. The
// grid grdDebug is left as it is. The statements depend on DataBaseTypeIndex, so the database
// setup has to come first. A data edit gets its key filter when its field is Float or Largeint;
// one whose Field() is null is passed over.
void TfrmMain::AdaptComponents() {
    const QChar sep = QLocale().decimalPoint().at(0);
    for (QObject* o : OwnedComponents(this)) {
        if (o->objectName() != QLatin1String("grdDebug")) AdaptDataGrid(o);
        if (auto* u = dynamic_cast<TZUpdateSQL*>(o)) RewriteUpdateStatements(u->Statements, DataBaseTypeIndex);
        if (auto* e = qobject_cast<TDBEdit*>(o))
            if (TField* f = e->Field()) {
                const bool isFloat = f->DataType() == TFieldKind::Float;
                const bool isInt64 = f->DataType() == TFieldKind::Largeint;
                if (!isFloat && !isInt64) continue;
                e->setProperty("ExtraValidChars", ExtraValidChars(isFloat, isInt64, sep));
                InstallFieldKeys(e, isFloat ? FieldChars::Float : FieldChars::Largeint);
            }
    }
    // date double click and number inputs; the wiring runs it again for the edits made after
    InstallDataEditInputs(this);
}

void TfrmMain::SetThanksText() {
    if (auto* l = FindComponentAs<QLabel>(this, QStringLiteral("lbDInfoTranslatedBy")))
        l->setText(QStringLiteral("Vielen Dank an alle, die Übersetzungen beigetragen haben."));
}

// Works in two passes. The first marks the buttons of the table with popupOnMouseUp, and the
// second finds them by that mark and gives them the popup cursor; in reverse order no button of
// the table would get it. Panels with neither caption nor hint receive the tag -1.
void TfrmMain::SetComponentEvents() {
    for (const char* n : MouseUpSpeedButtons())
        if (auto* b = FindComponentAs<TSpeedButton>(this, QLatin1String(n))) b->setProperty("popupOnMouseUp", true);
    for (QObject* o : OwnedComponents(this)) {
        if (auto* p = qobject_cast<TPanel*>(o); p && p->caption().isEmpty() && !ShowHint(p)) SetTag(p, -1);
        if (auto* d = qobject_cast<TFileDialogDesc*>(o)) ChangeTDialogFilter(*d);
        if (auto* b = qobject_cast<TSpeedButton*>(o); b && b->property("popupOnMouseUp").toBool())
            b->setCursor(ScreenCursors[-31]);
    }
}

void TfrmMain::TranslateWindow() {
    // a broken language file costs its texts, not the start
    for (const QString& f : {Config.languageFile, Config.languageFile2})
        Protected("", [&] { TranslateFormFile(this, f); });
}

// Texts 86 and 87 hold the entries of four combos each. The list is cleared before filling, so a
// repeated call does not double the entries, though it drops the current selection.
void TfrmMain::FillHistoryCombos() {
    const std::pair<int, std::vector<const char*>> combos[] = {
        {86, {"cboHVorg", "cboH1Vorg", "cboH2Vorg", "cboH3Vorg"}},
        {87, {"cboHAbrech", "cboH1Abrech", "cboH2Abrech", "cboH3Abrech"}}};
    for (const auto& [text, names] : combos) {
        const QStringList items = HistoryComboItems(GetLangText(text));
        for (const char* n : names)
            if (auto* c = FindComponentAs<QComboBox>(this, QLatin1String(n))) {
                c->clear();
                c->addItems(items);
            }
    }
}

void TfrmMain::AdjustSizes() {
    if (auto* m = FindComponentAs<QWidget>(this, QStringLiteral("memDebugSQL"))) {
        QFont f = m->font();
        // The memo keeps its own font family and takes over the window's size alone.
        f.setPointSizeF(font().pointSizeF());
        m->setFont(f);
    }
    for (const char* n : {"btnBestellBauteil1", "btnBestellBauteil2", "btnBestellBauteil3"})
        if (auto* b = FindComponentAs<QWidget>(this, QLatin1String(n))) b->setMinimumHeight(b->sizeHint().height() + 3);
}

// Places a technical-data frame into each host widget that exists and connects it by its kind: a
// writable frame is bound to the TecData field of its dataset, while the position and type frames
// follow the variant of the selected row. RegisterComponent makes a frame findable by name, which
// ApplyReadOnlyRules needs to switch its mode.
void TfrmMain::CreateTecDataFrames() {
    for (const TTecDataHost& h : TecDataHosts()) {
        auto* host = FindComponentAs<QWidget>(this, QLatin1String(h.host));
        if (!host) continue;
        auto* frame = TfrmTecDataShowInline::AddTecDataShow(host, QLatin1String(h.name), h.readOnly || readOnly_);
        frame->SetTableFile(Config.tableFile);
        RegisterComponent(this, frame);
        if (!h.readOnly) {
            // "qBVariTecData": the field TecData of the dataset qBVari
            const QString field = QLatin1String(h.field);
            // "TecData" has 7 letters. "qBVariTecData" has 13, so the first 6 remain and give the
            // dataset "qBVari". A host entry that is not read-only must therefore have a field
            // name ending in these 7 letters.
            auto* ds = dynamic_cast<TDataSet*>(FindComponent(this, field.left(field.size() - 7)));
            if (ds) frame->BindTecData(ds, QStringLiteral("TecData"));
        }
        // the positions' and the types page's frames show the variant of the selected row
        const QLatin1String n(h.name);
        const char* positions = n == QLatin1String("tcsiPPos")   ? "qPPos"
                                : n == QLatin1String("tcsiGPos") ? "qPGPos"
                                : n == QLatin1String("tcsiTyp")  ? "qTypB"
                                                                 : nullptr;
        if (positions)
            if (auto* ds = dynamic_cast<TDataSet*>(FindComponent(this, QLatin1String(positions))))
                frame->FeedTecDataI(ds, QStringLiteral("BauteilVariante_ID"));
        TecDataFrames.push_back(frame);
        if (QLatin1String(h.name) == QLatin1String("tcsiBVari")) {
            frame->mnTecVWeb->setVisible(true);
            frame->SetVariantDataSet(dynamic_cast<TDataSet*>(FindComponent(this, QStringLiteral("qBVari"))));
            SetTecDataBVariFrame(frame);
        }
    }
}

void TfrmMain::RestoreLayout() {
    // A table file that cannot be read is logged, and the window starts with the layout it has so
    // far.
    Protected("", [this] { ReadTableFile(this, TableState, Config.tableFile, Config.tableSaveSort); });
}

// Decides whether the error code is fetched or typed. If HistErrorCode is in the list, the fetch
// buttons are shown and both the input and the field RepFehler are read-only. If not, the buttons
// disappear, the input is writable and takes the width of dbedH1GerNr, and RepFehler accepts
// values.
void TfrmMain::ApplyExtensionFunctions() {
    const bool has = IndexOfText(ExtFunctionList, QStringLiteral("HistErrorCode")) >= 0;
    for (const char* button : {"spGetErrorCode", "spGetErrorCode2", "spGetErrorCode3", "spGetErrorCode1"})
        if (auto* b = FindComponentAs<QWidget>(this, QLatin1String(button))) b->setVisible(has);
    auto* code = FindComponentAs<QLineEdit>(this, QStringLiteral("dbedH1ErrCode"));
    auto* nr = FindComponentAs<QWidget>(this, QStringLiteral("dbedH1GerNr"));
    if (code && !has) {
        if (nr) code->resize(nr->width(), code->height());
        code->setPalette(QPalette());
        code->setReadOnly(false);
    } else if (code) {
        code->setReadOnly(true);
    }
    for (const char* ds : {"qHist1", "qHist"})
        if (auto* d = dynamic_cast<TDataSet*>(FindComponent(this, QLatin1String(ds))))
            if (TField* f = d->FindField(QStringLiteral("RepFehler"))) f->SetReadOnly(has);
}

void TfrmMain::CreatePictureStrips() {
    // the picture dialog and the query the strips write their rows through
    if (auto* oPic = FindComponentAs<TOpenDialog>(this, QStringLiteral("oPic"))) {
        oPic->Title = QStringLiteral("Vorhandenes Bild auswählen");
        oPic->Filter = PictureDialogFilter();
        ChangeTDialogFilter(*oPic);
    }
    if (!FindComponent(this, QStringLiteral("qFoto"))) {
        auto* qFoto = add<TZQuery>(QStringLiteral("qFoto"), this);
        qFoto->SetConnection(&DB());
        // The condition 0=1 matches no row: opening the query yields the fields of the table
        // without loading any pictures.
        qFoto->SQL().SetText(QStringLiteral("SELECT * FROM foto WHERE  0=1"));
        qFoto->BeforeOpen = [](TDataSet& ds) { qryBeforeOpen(ds); };
        qFoto->BeforePost = [](TDataSet& ds) { qryBeforePost(ds); };
    }
    auto* popBild = FindComponentAs<QMenu>(this, QStringLiteral("popBild"));
    TBildStrip::BuildPictureMenu(popBild);
    if (ScreenCursors.count(-30) && ScreenCursors.count(-31)) TBildStrip::SetCursors(ScreenCursors[-30], ScreenCursors[-31]);
    for (const TPictureStripHost& h : PictureStripHosts()) {
        auto* host = FindComponentAs<QWidget>(this, QLatin1String(h.host));
        // An empty dataset name marks a strip for the export database. It uses DBExp and gets
        // neither a dataset nor the picture menu, while the other strips work on DB with both.
        const bool exp = !*h.dataset;
        auto strip = std::make_unique<TMainBildList>(
            host, exp ? &DBExp() : &DB(), exp ? nullptr : dynamic_cast<TDataSet*>(FindComponent(this, QLatin1String(h.dataset))),
            exp ? nullptr : popBild, QLatin1String(h.name));
        if (host) {
            // The tag is the strip's position counted from 1: the first gets 1, and with three
            // strips present the next gets 4. It has to be computed before push_back, since the
            // size changes there. The property BildList holds a bare pointer, which is valid as
            // long as PictureStrips owns the strip.
            SetTag(host, int(PictureStrips.size()) + 1);
            host->setProperty("BildList", QVariant::fromValue(static_cast<void*>(strip.get())));
        }
        PictureStrips.push_back(std::move(strip));
    }
    // the parts page's strips show in the window's strips of their panels
    if (PageBauteil) {
        auto strip = [this](const char* name) -> TBildList* {
            for (const auto& s : PictureStrips)
                if (s->Name == QLatin1String(name)) return s.get();
            return nullptr;
        };
        PageBauteil->AttachPictureStrips(strip);
        if (PageTyp) PageTyp->AttachPictureStrips(strip);
    }
}

qint64 TfrmMain::Foto_Copy(qint64 fotoID, bool withSet) { return FotoCopy(DB(), fotoID, withSet); }

void TfrmMain::LogTlsLibrary() {
    // Both flags are set even if TLS is unavailable; in that case the method ends without a log
    // line, as there is no library to name.
    OpenSSLFound = QSslSocket::supportsSsl();
    SSLAvailable = OpenSSLFound;
    if (!OpenSSLFound) return;
    LogMsg(QStringLiteral("OpenSSL \"") + QSslSocket::sslLibraryVersionString() + QStringLiteral("\" found (") +
               TlsLibraryFiles() + QLatin1Char(')'),
           0, 0);
}

void TfrmMain::CreatePages() {
    auto* central = new QWidget(this);
    auto* lay = new QVBoxLayout(central);
    lay->setContentsMargins(2, 2, 2, 2);
    pgMain = add<TPageControl>(QStringLiteral("pgMain"), central);
    pgMain->setProperty("HelpContext", MainPageHelpContext(0));  // F1 before the first page change
    lay->addWidget(pgMain);
    setCentralWidget(central);
    static const char* const captions[] = {"Bauteil - F2", "Projekt - F3", "Bestellung - F4", "Suche - F5",
                                           "Gehäuse - F6", "Kiste - F7",   "Typ - F8",        "Adresse - F9",
                                           "Extras - F10"};
    // The captions and the page constructors below are tied to this table by position. It has to
    // supply exactly nine tabs in this order: fewer would leave sheets[8] out of range, more would
    // read past the end of captions.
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
    // The nine page objects exist before the first of them creates its components. Lookups such as
    // lstDebug follow after the loop because the controls are made in it.
    for (TMainPage* page : Pages()) {
        page->CreateComponents();
        page->CreateStandardComponents();
    }
    lstDebug = FindComponentAs<QListWidget>(this, QStringLiteral("lstDebug"));
    // Points into the player held by the page and is not owned here. Without the MP3 page it keeps
    // its value, and FormClose tests it for null before use.
    if (auto* mp3 = dynamic_cast<TPageMP3*>(FindComponent(this, QStringLiteral("PageMP3")))) MP3Player = &mp3->Player();

    stBar = add<TStatusBar>(QStringLiteral("stBar"), this);
    setStatusBar(stBar);
    SetTag(stBar, 0);
    stBar->OnDrawPanel = [this](QPainter& p, const QRect& r) { stBarDrawPanel(p, r); };
    connect(stBar, &TStatusBar::DblClick, this, [this] {
        // The double click can post pending edits and refresh datasets, which may throw. An
        // exception must not escape into Qt's event handling, so it ends as a log line.
        try {
            stBarDblClick(stBar);
        } catch (const std::exception& e) {
            LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0, 0xC0C0FF);
        }
    });
    // Created idle. FormActivate or StartBackupRun sets the interval and starts it.
    tmrBackground = add<QTimer>(QStringLiteral("tmrBackground"), this);
    resize(1200, 800);
}

void TfrmMain::CreateNamedComponents() {
    // The non-visual components the rule tables and handlers find by name: the page datasets,
    // the connections, menu items, popups, timers and file dialogs. Every control is made and
    // shown by its page.
    for (const char* d : kDatasets) add<TZQuery>(QLatin1String(d), this);
    add<TConnectionComponent>(QStringLiteral("DB"), DB(), this);
    add<TConnectionComponent>(QStringLiteral("DBExp"), DBExp(), this);
    // The prefix of a name decides its type: "mnDBExport" becomes an action, "popBild" a popup
    // menu and "tmrBackground" a timer. Two names give file dialogs. Names such as "btnKonfig"
    // match no branch and create nothing, so whole rule tables can be passed in without sorting
    // out the controls.
    auto makeNonVisual = [this](const QString& n) {
        if (n.isEmpty() || FindComponent(this, n)) return;
        if (n.startsWith(QLatin1String("mn")))
            add<QAction>(n, this);
        else if (n.startsWith(QLatin1String("pop")))
            add<TPopupMenu>(n, this);
        else if (n.startsWith(QLatin1String("tmr")))
            add<QTimer>(n, this);
        else if (n == QLatin1String("oDlg") || n == QLatin1String("oPic"))
            add<TOpenDialog>(n, this);
    };
    for (const char* s : kSingles) makeNonVisual(QLatin1String(s));
    auto dataset = [this](const char* d) {
        // The tables may hold an empty name, as the strips of the export database do, and may
        // repeat a dataset. Both cases are skipped.
        if (*d && !FindComponent(this, QLatin1String(d))) add<TZQuery>(QLatin1String(d), this);
    };
    for (const TDatasetPlace& p : DatasetPlaces()) dataset(p.dataset);
    for (const char* d : {"qSuch", "qSuchH", "qSuchW"}) dataset(d);
    for (const auto& [d, g] : DatasetGrids()) dataset(d);
    for (const TPictureStripHost& h : PictureStripHosts()) dataset(h.dataset);
    for (const TFilterPopup& p : FilterPopups())
        for (const char* c : p.controls) makeNonVisual(QLatin1String(c));
    for (const TEnableRule& r : ReadOnlyEnableRules()) makeNonVisual(r.control);
}

void TfrmMain::WriteStartLines() {
    TStartInfo s;
    s.date = Clock::instance().today();
    s.qtVersion = QString::fromLatin1(qVersion());
#if defined(__clang__)
    // Clang defines __GNUC__ as well, so it has to be tested first; the other order would report
    // it as GCC.
    s.compiler = QStringLiteral("Clang ") + QStringLiteral(__clang_version__);
#elif defined(__GNUC__)
    s.compiler = QStringLiteral("GCC %1.%2.%3").arg(__GNUC__).arg(__GNUC_MINOR__).arg(__GNUC_PATCHLEVEL__);
#endif
    s.dataLayerVersion = QStringLiteral("QtSql ") + QString::fromLatin1(qVersion());
    // These macros give the time at which this source file was compiled. A build that leaves it
    // unchanged keeps the earlier time.
    s.buildDateTime = QStringLiteral(__DATE__ " " __TIME__);
    s.platform = QGuiApplication::platformName();
#ifdef VORAK_GIT_REVISION
    s.revision = QStringLiteral(VORAK_GIT_REVISION);
#endif
    QScreen* scr = screen();
    s.actualDpi = scr ? qRound(scr->logicalDotsPerInch()) : 96;
    for (const QString& l : FormatStartLines(s)) LogMsg(l, 0, 0);
}

// The order is that of the tabs, and CreatePages creates the components in it.
std::vector<TMainPage*> TfrmMain::Pages() const {
    return {PageBauteil, PageProjekt, PageBestell, PageSuche, PageGehause, PageKiste, PageTyp, PageAdr, PageExtras};
}

// ---- host --------------------------------------------------------------------------

namespace {
// The item belongs to the caller until a list takes it. A negative result of StatusPanelRgb means
// that the colour needs no background, so the list's normal one remains.
QListWidgetItem* LogItem(const QString& text, int colour) {
    auto* it = new QListWidgetItem(text);
    it->setData(TLogListModel::ColorRole, TColor(colour));  // the log page paints by it
    if (const int rgb = StatusPanelRgb(colour); rgb >= 0) it->setBackground(QColor::fromRgb(QRgb(rgb)));
    return it;
}
}  // namespace

// Kind 2 does not go to the list. Once a log model is attached, the list is filled by the model's
// signals, and adding the line here too would show it twice. The sink receives the line whatever
// its kind.
void TfrmMain::LogMsg(const QString& text, int kind, int colour) {
    if (kind != 2 && lstDebug && !LogList) lstDebug->addItem(LogItem(text, colour));
    if (LogSink) LogSink(text, kind, colour);
}

// Makes lstDebug a mirror of the model. Lines listed so far are replaced by those of the model,
// and later changes arrive through its signals. Setting LogList first stops LogMsg from writing to
// the list directly; a null model switches that back on.
void TfrmMain::AttachLogList(TLogListModel* model) {
    LogList = model;
    if (!lstDebug || !model) return;
    QListWidget* list = lstDebug;
    // the log page empties the model through its list
    list->setProperty("LogListModel", QVariant::fromValue<QObject*>(model));
    auto fill = [list, model] {
        list->clear();
        for (int i = 0; i < model->count(); ++i) list->addItem(LogItem(model->line(i), int(model->lineColor(i))));
        list->setCurrentRow(model->selectedIndex());
    };
    fill();
    connect(model, &QAbstractItemModel::rowsInserted, list, [list, model](const QModelIndex&, int first, int last) {
        for (int i = first; i <= last; ++i) list->insertItem(i, LogItem(model->line(i), int(model->lineColor(i))));
    });
    connect(model, &QAbstractItemModel::rowsRemoved, list, [list](const QModelIndex&, int first, int last) {
        // Removal runs from the end so that the remaining row numbers stay valid: for rows 2 to 4
        // it takes 4, then 3, then 2. takeItem hands the item over to the caller, hence the
        // delete.
        for (int i = last; i >= first; --i) delete list->takeItem(i);
    });
    connect(model, &QAbstractItemModel::modelReset, list, fill);
    // Together with the connection below this links the selection in both directions. It does not
    // run in circles, because setting a row that is already current emits no further signal from
    // the list.
    connect(model, &TLogListModel::selectedIndexChanged, list, [list](int row) { list->setCurrentRow(row); });
    // the user's choice of a line goes to the model: an earlier line selected stops the list
    // from following new lines, the last one selected lets it follow again
    connect(list, &QListWidget::currentRowChanged, model, [model](int row) { model->setSelectedIndex(row); });
    // a ticked pause box stops the listing (the day log goes on)
    if (auto* pause = FindComponentAs<QCheckBox>(this, QStringLiteral("chkDebugPause"))) {
        // toggled reports later changes alone, so the present state of the box has to be passed on
        // once.
        model->setPaused(pause->isChecked());
        connect(pause, &QCheckBox::toggled, model, [model](bool on) { model->setPaused(on); });
    }
}

bool TfrmMain::RefuseEdit(EditKind kind) const { return RefuseEditRule(readOnly_, Config.iso9001, kind); }

QObject* TfrmMain::FindMainComponent(const QString& name) const { return FindComponent(this, name); }

// The colour is kept as the tag of the bar and the text in panel 1; stBarDrawPanel reads both when
// the repaint requested by SetPanelText comes.
void TfrmMain::SetStatusText(const QString& text, int colour) {
    SetTag(stBar, colour);
    stBar->SetPanelText(1, text);
}

// ---- read-only mode ----------------------------------------------------------------

void TfrmMain::stBarDblClick(QObject*) {
    // PointerPos can replace the real mouse position. The signal brings no coordinates, so the
    // point is read here and converted to those of the bar to find the panel.
    const QPoint global = PointerPos ? PointerPos() : QCursor::pos();
    const QPoint local = stBar->mapFromGlobal(global);
    // A double click left of the end of panel 0 switches the mode. With startReadOnly set this
    // holds for the whole bar, and the way to the log page below is then not taken.
    if (local.x() < stBar->PanelWidth(0) || Config.startReadOnly) {
        ToggleReadOnly();
        return;
    }
    if (auto* pg = FindComponentAs<TPageControl>(this, QStringLiteral("pgExtra")))
        pg->setActivePage(FindComponentAs<TTabSheet>(this, QStringLiteral("tabExtraLog")));
    pgMain->setActivePage(FindComponentAs<TTabSheet>(this, QStringLiteral("tabExtras")));
}

// Switches between RW and RO; the text of panel 0 decides the direction. The queries are switched
// first as a whole, and ApplyReadOnlyRules then refines single datasets and controls, so the
// general switch must come before the rules or it would overwrite them. An exception from Post
// leaves the method before the panel, the queries or the flags have changed.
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
        // Tested before anything is changed, so the window stays entirely in RO. The value
        // concerns this direction alone; going from RW to RO remains possible.
        if (Config.startRO >= 2) return;  // locked by the configuration
        stBar->SetPanelText(0, QStringLiteral("RW"));
        for (TDataSet* q : queries)
            if (q) q->SetReadOnly(false);
        if (tv) tv->setContextMenuPolicy(Qt::DefaultContextMenu);
        rw_ = true;
    }
    readOnly_ = !rw_;
    // the state the dataset handlers and the pages' routines read follows the switch: one
    // mode for the window and every routine reached by a key or a command code
    MainState().ReadOnlyMode = readOnly_;
    ApplyReadOnlyRules();
    if (TfrmKisteTausch* box = frmKisteTausch()) box->DoSetReadOnly(readOnly_);
    // On the way back to editing, the listed datasets that are open are read again, so that work
    // continues on current rows. Closed ones stay closed.
    if (rw_) {
        CallHook("RefreshBauteil");
        for (const char* n : {"qHist", "qHist1", "qHist2", "qHist3", "qProjekt", "qPGeraet", "qBestell", "qDebug",
                              "qWissen", "qBBew", "qPKost", "qPGKost"})
            if (auto* d = dynamic_cast<TDataSet*>(FindComponent(this, QLatin1String(n))); d && d->Active()) d->Refresh();
    }
    CallHook("qProjektEnable");
    CallHook("qPGeraetEnable");
    CallHook("PPosTestModeChange");
}

// Carries the mode in rw_ and readOnly_ into datasets, frames, controls, grids and memos. The
// datasets come first because the enable rules look at whether they are writable. Both flags must
// already be set by the caller.
void TfrmMain::ApplyReadOnlyRules() {
    const MainRuleEnv env(this, rw_);
    // Filled by the dataset rules as a by-product and used to show or hide spBKVerwandt.
    bool related = false;
    for (const TDatasetRule& r : DatasetReadOnlyRules(env, readOnly_, &related))
        if (auto* d = dynamic_cast<TDataSet*>(FindComponent(this, r.dataset))) d->SetReadOnly(r.readOnly);
    if (auto* b = FindComponentAs<QWidget>(this, QStringLiteral("spBKVerwandt"))) b->setVisible(related);
    setAcceptDrops(rw_);
    // the bound technical-data frames follow the mode; the fed ones stay read-only
    for (const TTecDataHost& h : TecDataHosts())
        if (auto* f = dynamic_cast<TTecDataShowFrame*>(FindComponent(this, TecDataFrameName(QLatin1String(h.name)))))
            f->SetReadOnly(h.readOnly || readOnly_);
    const MainRuleEnv env2(this, rw_);  // sees the datasets as the rules left them
    for (const auto& [name, on] : EvaluateEnableRules(env2)) {
        // A rule may name a control or a menu action, so both casts are tried. For a name without
        // a component both give null and the rule has no effect.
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
    // The tag set by SetStatusText selects the colour. A negative result stands for no special
    // colour, and the bar's normal window colour is used, which also wipes the previous text.
    const int rgb = StatusPanelRgb(Tag(stBar));
    p.fillRect(rect, rgb >= 0 ? QColor::fromRgb(QRgb(rgb)) : stBar->palette().color(QPalette::Window));
    p.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, stBar->PanelText(1));
}

// ---- show, activation, close -------------------------------------------------------

void TfrmMain::FormShow() {
    TraceScope trace(QStringLiteral("FormShow"));
    // Bounds are corrected for a normal window alone; a maximised or minimised one has its
    // geometry from the window system.
    if (WindowStateNo(this) == wsNormal)
        SetFormBounds(this, ClampOnShow(FormBounds(this), TScreenProvider::instance().workArea(this)));
    // The hide is queued because the window is still inside its show event here. It runs from the
    // event loop after showing has finished.
    if (Config.backupMode) QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
    CallHook("FormNeuberechnung");
}

void TfrmMain::FormActivate() {
    TraceScope trace(QStringLiteral("FormActivate"));
    if (!StartupErrors.isEmpty()) {
        // The text is copied and cleared before the dialog opens. Closing the dialog activates the
        // window again and so re-enters this method, which would otherwise show the same errors a
        // second time.
        const QString errors = StartupErrors;
        StartupErrors.clear();
        Dialogs::instance().message(QStringLiteral("Errors"), errors, DialogKind::Error);
    }
    if (FirstActivation) {
        // Cleared at once so that later activations do not restart the timer and reset its
        // interval to 20 ms.
        FirstActivation = false;
        tmrBackground->setInterval(20);
        tmrBackground->start();
    }
    if (OpenDialogForm) OpenDialogForm->raise();
    if (vorak::PendingHelpContext > 0) CallHook("tmrSetFocus");  // the pending page of the upgrade steps
    CallHook("FormNeuberechnung");
}

// Returns whether the window may close. With MP3State 1 it is minimised and stays open; a CanClose
// callback can also refuse, and a missing one counts as consent. The window is hidden and the
// events are processed before returning, so it leaves the screen before closeEvent writes the
// layout.
bool TfrmMain::FormClose() {
    TraceScope trace(QStringLiteral("FormClose"));
    if (MP3Player && MP3Player->MP3State == 1) {
        showMinimized();
        return false;
    }
    if (CanClose && !CanClose()) return false;
    hide();
    QCoreApplication::processEvents();
    return true;
}

void TfrmMain::ApplicationActivate() {
    TraceScope trace(QStringLiteral("ApplicationActivate"));
    try {
        if (OpenDialogForm) OpenDialogForm->raise();
    } catch (...) {
        // a dialog that is going away cannot be raised; nothing to do
    }
}

void TfrmMain::WriteLayout() {
    // A backup run leaves FormCreate before RestoreLayout, so TableState was not filled from the
    // file. Writing it now would replace the stored layout with that of an unprepared window.
    if (Config.backupMode) return;
    try {
        WriteTableFile(this, TableState, Config.tableFile, Config.tableSaveSort);
    } catch (const std::exception& e) {
        LogMsg(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0, 0xC0C0FF);
    }
}

void TfrmMain::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. FormShow is meant for showing by the program and is left out then.
    if (!e->spontaneous()) FormShow();
}

void TfrmMain::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
    if (e->type() == QEvent::WindowStateChange) {
        const int st = WindowStateNo(this);
        // Bounds are stored in the normal state alone, so the size of a maximised window does not
        // replace the one to return to. Minimising does not change the saved state: a window
        // maximised and then minimised is still remembered as maximised.
        if (st == wsNormal) {
            FitFormToMonitor(this);
            TableState.SavedBounds = FormBounds(this);
        }
        if (st != wsMinimized) TableState.SavedWindowState = st;
    }
}

void TfrmMain::closeEvent(QCloseEvent* e) {
    // Refusal has to be reported through ignore(), otherwise Qt would close the window. The layout
    // is written after consent, so a refused close leaves the file unchanged.
    if (!FormClose()) {
        e->ignore();
        return;
    }
    WriteLayout();
    QMainWindow::closeEvent(e);
}

// Copies the global configuration values as they are at the time of the call. Options not set here
// keep their defaults, and later changes to the globals do not reach the window through this
// object.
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
    // Set before the window is made because its constructor already translates the form. The
    // function reads ScaledFontHeight when called, so it follows later changes of the value. The
    // window has no parent, so the caller has to delete it.
    SetTranslateFontHeightProvider([] { return ScaledFontHeight; });
    return new TfrmMain(MainOptionsFromConfig());
}

}  // namespace vorak
