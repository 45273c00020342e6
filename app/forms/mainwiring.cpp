/*
 * Builds the main window and ties it to the subsystems around it. Create constructs the TfrmMain,
 * lets the window call back to read the configuration, hands the pages, pickers, labels, jumps and
 * scans their callbacks, and connects the background machine to the window's timer. The same
 * TMainWiring object is also the host through which configuration, background start and shutdown
 * reach the window, so many methods below are short answers given through frm_. Until frm_ is set
 * those methods do nothing or fall back, and log lines wait in early_. Shutdown runs once when the
 * application quits, and the destructor takes back the global hooks that hold this object or the
 * window.
 */
#include "app/forms/mainwiring.h"
#include "orders/preisstaffel.h"
#include "config/forms/fParam.h"
#include "config/forms/fVersion.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QTranslator>
#include <exception>

#include "app/appentry.h"
#include "app/forms/fMain.h"
#include "orders/forms/fAdrInline.h"
#include "orders/forms/pageadr.h"
#include "app/forms/upgradeprogress.h"
#include "app/forms/mainwiring_barcode.h"
#include "parts/forms/labels_form.h"
#include "app/forms/mainwiring_transfer.h"
#include "parts/forms/pricechart_form.h"
#include "app/forms/mainwiring_extras.h"
#include "projects/pages/forms/entrymove_form.h"
#include "app/forms/mainwiring_jumps.h"
#include "ui/forms/inputfilters_edit.h"
#include "ui/forms/gridreplace.h"
#include "app/jumps.h"
#include "projects/data/forms/stockcheck_form.h"
#include "app/forms/mainwiring_scan.h"
#include "labels/forms/scancommand_form.h"
#include "app/forms/mainkeys.h"
#include "app/forms/mainwiring_ui.h"
#include "database/creators.h"
#include "labels/forms/infolabel_form.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "database/queryfactory.h"
#include "database/upgrade.h"
#include "database/version.h"
#include "orders/articlelink.h"
#include "orders/bestell.h"
#include "projects/data/positionlist.h"
#include "parts/bauteil.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/partstools_form.h"
#include "app/forms/mainhandlers.h"
#include "ui/mainutils.h"
#include "projects/pages/forms/pageprojekt.h"
#include "techdata/tecdataframe.h"
#include "techdata/forms/webaccess_form.h"
#include "app/mainshell.h"
#include "ui/forms/fTypAuswahl.h"
#include "extras/forms/listwindows_form.h"
#include "extras/forms/reloadall_form.h"
#include "projects/data/forms/pickerhooks_form.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/logmsg.h"
#include "foundation/paths.h"
#include "foundation/startvalues.h"
#include "ui/mainutils.h"
#include "media/forms/fBild.h"
#include "media/picturecache.h"
#include "media/mp3player.h"
#include "media/mp3records.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/translateform.h"
#include "ui/translate.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

QString errorText(const std::exception& e) { return ExceptionMessage(e); }

}  // namespace

TMainWiring::TMainWiring() : log_(std::make_unique<TMainLog>()) { SetKonfigDialogHost(this); }

TMainWiring::~TMainWiring() {
    // The host slot is global. A later TMainWiring may have put itself there, so the slot is
    // emptied only if it still holds this object.
    if (KonfigDialogHost() == this) SetKonfigDialogHost(nullptr);
    // The statement listener hangs on the global connection, not on this object, so it has to be
    // taken off explicitly.
    SetSqlMonitor(false);
    // A default set replaces the hooks because sqlMonitorActive captures this and would otherwise
    // read sqlMonitor_ of a destroyed object.
    MainWindow() = MainWindowHooks{};
    if (qtTranslator_) QCoreApplication::removeTranslator(qtTranslator_.get());
    UninstallPickers();
    // The functions stored here by Create capture this and read log_, so they must go before log_
    // does.
    UpgradeLog() = {};
    InstallUpgradeProgressWindow(nullptr);
    ViewerHooks() = {};
    // Without a Shutdown the log hook from Create is still installed, and its lambda captures
    // this.
    if (!shutDown_) SetLogHook({});
}

// An exception that RunGuarded catches from fn becomes a log line starting with "E: ". Callers
// such as the timer slot go on with their next step, and the exception does not travel into Qt's
// event loop.
void TMainWiring::Guarded(const std::function<void()>& fn) {
    RunGuarded(fn, [this](const std::exception& e) { LogMsg(QStringLiteral("E: ") + errorText(e), 0, clLogError); });
}

// Web access: the web handlers of techdata/forms/webaccess_form.cpp, with the supplier's
// article address by the orders' rule for the web price window.
void TMainWiring::WireWeb() {
    WireWebAccess(*frm_, {[this](const QString& text) { frm_->SetStatusText(text); }, ChangeFileNameFilter,
                          [this](const std::function<void()>& fn) { Guarded(fn); },
                          [](qint64 adrId, const QString& nr) { return GetUrlBestnr(vorak::DB(), adrId, nr); }});
}

void TMainWiring::WireReload() {
    // The vorak:: prefix is needed: inside this member the plain name would find the method itself
    // and not the free function. DB, CheckDBUpdate, DBCheckRefusalLines and TranslateFormDB below
    // are qualified for the same reason.
    vorak::WireReload(frm_, {[this](bool on) { TimerSetEnabled(on); }, [this](const QString& name) { OpenDataset(name); },
                             [this] { OpenBauteil(); }, [this](const QString& text, TColor colour) { LogMsg(text, colour); },
                             [this](const QString& text) { frm_->LogMsg(text, 0, int(clLogError)); }});
}

// The order of the steps matters. The log hook and the language texts come first because the
// window's construction already uses them, then the window itself, then what needs both frm_ and
// config_, then the Wire calls, and near the end the timer connection. A step moved above the
// construction would find frm_ unset.
TfrmMain* TMainWiring::Create(const Input& in) {
    // day log: lines of the creation go to the log list once the window exists
    if (LogPath.isEmpty()) LogPath = DataDirFor(in.programPath) + QLatin1Char('/');
    SetLogHook([this](const QString& msg, int kind, TColor color) { LogMsg(msg, kind, color); });
    StartLangTexts();  // the configuration's language files replace entries of these

    // The window reads the command line and the configuration file as a step of its
    // creation (after its start lines), then sets up the connection.
    TfrmMain::Options opt;
    opt.programPath = in.programPath;
    // The time is taken from Clock when the line arrives here, not when its cause happened.
    opt.logSink = [this](const QString& text, int kind, int colour) {
        TLogMsgData d;
        d.Msg = text;
        d.Kind = kind;
        d.Color = TColor(colour);
        d.Time = Clock::instance().now();
        log_->WriteLogMsg(d);
    };
    QString configError;
    // configError is a local of Create captured by reference, so this callback must run before
    // Create returns. The input is captured by value and has no such limit.
    opt.readConfiguration = [this, in, &configError](TfrmMain& f) {
        // Set while the TfrmMain constructor is still running, because reading the configuration
        // uses this object as its host. From here on LogMsg writes to the window and no longer to
        // early_.
        frm_ = &f;
        setParent(frm_);
        f.AttachLogList(&log_->model());
        const QString iniName =
            ScanMainArguments(in.args, [this](const QString& m, int k, TColor c) { LogMsg(m, k, c); });
        ConfigInput ci;
        ci.programPath = in.programPath;
        ci.backupMode = BackupMode;
        ci.iniFileName = iniName;
        ci.etcDir = in.etcDir;
        ci.shareVorlageDir = in.shareVorlageDir;
        try {
            config_ = ReadConfigFile(*this, ci, vorak::DB());
        } catch (const std::exception& e) {
            // A failed read does not stop the start. config_ keeps the values it had, the text is
            // logged now and, once the window is built, also appended to StartupErrors.
            configError = QStringLiteral("E: ") + errorText(e);
            LogMsg(configError, 0, clLogError);
        }
        // the debug level as configured when the connection opens
        vorak::DB().BeforeConnect = [](TZConnection& c) { DBBeforeConnect(&c, LogLevel); };
        vorak::DBExp().BeforeConnect = [](TZConnection& c) { DBBeforeConnect(&c, LogLevel); };
        // a server database without a stored password asks for it (never in the
        // unattended backup: nobody is there to answer)
        if (BackupMode)
            vorak::DB().OnLogin = nullptr;
        else
            BindLogin(vorak::DB());
        // The fields are taken over one by one, so everything else in f.Config stays as the window
        // has it.
        const TfrmMain::Options read = MainOptionsFromConfig();
        f.Config.backupMode = read.backupMode;
        f.Config.iso9001 = read.iso9001;
        f.Config.tableFile = read.tableFile;
        f.Config.tableSaveSort = read.tableSaveSort;
        f.Config.languageFile = read.languageFile;
        f.Config.languageFile2 = read.languageFile2;
        f.Config.startReadOnly = config_.StartReadOnly;
        f.Config.startRO = config_.StartRO;
    };
    frm_ = new TfrmMain(opt);
    // As a child of the window this object is deleted together with it, which is why
    // CreateWiredMainWindow can create it with new and keep no pointer.
    setParent(frm_);
    if (frm_->PageAdr) {
        TelSettings& tel = frm_->PageAdr->Tel;
        tel.Waehlart = config_.TelWaehlart;
        tel.Port = config_.TelPort;
        tel.ATStart = config_.TelATStart;
        tel.DialPrefix = config_.TelDialPrefix;
        tel.EXE = config_.TelEXE;
        tel.EXEParam = config_.TelEXEParam;
        // The returned text is the result: empty means saved, or that no ini file is in use, and a
        // failure gives a message starting with "E: ".
        frm_->PageAdr->SaveTelefonSettings = [](const TelSettings& s) -> QString {
            if (IniFileName.isEmpty()) return QString();
            // a file the user made read-only stays as it is
            if (QFileInfo fi(IniFileName); fi.exists() && !fi.isWritable())
                return QStringLiteral("E: Cannot save phone configuration into ini file.");
            QString error;
            if (!WriteIniValues(IniFileName, QStringLiteral("Telefon"),
                                {{QStringLiteral("Waehlart"), QString::number(s.Waehlart)},
                                 {QStringLiteral("Port"), s.Port},
                                 {QStringLiteral("ATStart"), s.ATStart},
                                 {QStringLiteral("DialPrefix"), s.DialPrefix},
                                 {QStringLiteral("EXE"), s.EXE},
                                 {QStringLiteral("EXEParam"), s.EXEParam}},
                                &error))
                return QStringLiteral("E: ") + error;
            return QString();
        };
    }
    // Lines that LogMsg parked before frm_ was set are replayed in the order they came, but after
    // those the window logged during its construction. They all get kind 0, as early_ holds only
    // text and colour.
    for (const auto& [text, color] : early_) frm_->LogMsg(text, 0, int(color));
    early_.clear();
    // Each entry of StartupErrors ends with a line break, as in AppendStartupError, so further
    // errors can simply be added.
    if (!configError.isEmpty()) frm_->StartupErrors += configError + QLatin1Char('\n');
    frm_->stBar->setEnabled(config_.StatusBarEnabled);
    MainState().QueryCancel = config_.QueryCancel;
    SetQueryOwner(frm_);
    SetDefaultBeforePost(qryBeforePost);
    RegisterUpgradeSteps();  // before the first schema check of the background start
    InstallUpgradeProgressWindow(frm_);
    // The result decides about closing: false keeps the window open. It is false only when the
    // user declines to lose a record that could not be saved.
    frm_->CanClose = [this] { return PostPendingBeforeClose(); };
    // what the database code asks of the window: paint while it works, redraw after the
    // login prompt, the monitor's state and the numbered texts
    MainWindow().processMessages = ProcessPaintEvents;
    // The hook sits in a global structure and may be called when the window is gone, so the
    // QPointer is tested first. Pending paint events are processed in either case.
    MainWindow().redraw = [frm = QPointer<TfrmMain>(frm_)] {
        if (frm) frm->update();
        ProcessPaintEvents();
    };
    MainWindow().sqlMonitorActive = [this] { return sqlMonitor_ != 0; };
    // A number outside the list gives an empty text, so GetLangText is called with valid indexes
    // only.
    MainWindow().langText = [](int n) { return n >= 0 && n < slLanguage().size() ? GetLangText(n) : QString(); };
    InstallPickers(frm_, [main = QPointer<TfrmMain>(frm_)](QWidget* w) {
        if (main) main->OpenDialogForm = w;
        TMainKeys::installScanForwarding(w);  // a scan typed while it is open goes to the main window
    });
    // Upgrade steps switch the log file on and copy the log list into it once.
    UpgradeLog() = {[this] {
                        QStringList lines;
                        for (int i = 0; i < log_->model().count(); ++i) lines << log_->model().line(i);
                        return lines;
                    },
                    [this] { return log_->LogToFile; }, [this](bool on) { log_->LogToFile = on; }};

    // a new SQLite file got its schema in the window's creation (its database test)

    WireBauteilPage();
    WireWeb();
    WireMainUi(frm_, UiStart());
    WireLabels(frm_);
    InstallTransferHosts(frm_);
    WireReload();
    // The jumps are looked up at the moment of the call and not captured, since WireJumps comes
    // only further down. A null result means that nothing happens.
    WirePriceChart(frm_, {[frm = frm_](qint64 part, qint64 variant, qint64 box) {
                       if (TJumps* j = MainJumps(frm)) j->GotoBauteil(part, variant, box);
                   }});
    WireEntryMove(frm_, {[frm = frm_] { return frm->PageBauteil; }, [frm = frm_] { return frm->PageProjekt; },
                         [frm = frm_] { return frm->PageAdr; },
                         [frm = frm_](qint64 foto, bool withSet) { return frm->Foto_Copy(foto, withSet); },
                         [frm = frm_](QMenu* menu, const QPoint& at, bool remember) {
                             // The position is stored before the menu is shown, and only when the
                             // caller asks for it. Without a ShowPopup handler the menu opens
                             // itself at the same point.
                             TMainHandlers* h = TMainHandlers::Of(frm);
                             if (h && remember) h->LastPopupPos = at;
                             if (h && h->ShowPopup) h->ShowPopup(menu, at);
                             else menu->popup(at);
                         }});
    WireJumps(frm_);
    WireStockCheck(frm_, {[frm = QPointer<TfrmMain>(frm_)] { return frm ? frm->PageBestell : nullptr; },
                          [frm = frm_](qint64 part, qint64 variant, qint64 box) {
                              if (TJumps* j = MainJumps(frm)) j->GotoBauteil(part, variant, box);
                          }});
    WireExtras(frm_);
    WireGridMenus(frm_);
    WireScan(frm_);
    WireScanCommands(frm_, MakeScanCommandHost(frm_));
    WireStorage();
    InstallBarcodeMenus(frm_);
    WireInfoLabels(frm_, MakeInfoLabelHost(frm_));
    WirePrints(frm_);
    InstallListWindows(frm_, [frm = frm_](qint64 part, qint64 variant, qint64 row) {
        if (TJumps* j = MainJumps(frm)) j->GotoBauteil(part, variant, row);
    });
    SetLedButtonsVisible(!COMPort.isEmpty());  // the project page's buttons exist only now
    InstallParamEditor();  // the configuration dialog's "Design" buttons
    InstallVersionWindow(frm_, [this] { machine_.VersionCheckOn = false; });

    // The machine works with its own values of these settings. They are filled in before the
    // timeout is connected, so no tick can run with unset ones.
    machine_.BackupMode = BackupMode;
    machine_.StartReadOnly = config_.StartReadOnly;
    machine_.VersionCheckOn = config_.VersionCheckOn;
    machine_.DataBaseTypeIndex = DataBaseTypeIndex;
    machine_.IniFileName = IniFileName;
    machine_.IniCaption = IniCaption;
    machine_.ISO9001Konform = ISO9001Konform;
    // AfterTick stands outside the guard and runs after a failed tick too, whose error has then
    // been logged.
    connect(frm_->tmrBackground, &QTimer::timeout, this, [this] {
        Guarded([this] { machine_.Tick(); });
        AfterTick();
    });
    WireBackground();
    // after a cancelled login the closed configuration dialog is the user's request to
    // connect again (this runs after the dialog's own handler, once it is closed)
    if (auto* b = FindComponentAs<QAbstractButton>(frm_, QStringLiteral("btnKonfig")))
        connect(b, &QAbstractButton::clicked, this, [this] {
            // In the ordinary case, with a connection or without a cancelled login, the click adds
            // nothing here. Otherwise RetryConnect comes before the timer start, so the next tick,
            // 20 ms later, already works on its result.
            if (!machine_.LoginCancelled || vorak::DB().Connected()) return;
            machine_.RetryConnect();
            TimerSetInterval(20);
            TimerSetEnabled(true);
        });
    // the first activation starts the timer too; a window that is never activated (no window
    // manager) must still connect
    QTimer::singleShot(0, frm_, [this] {
        // This runs on the first pass of the event loop. If the activation has already started the
        // timer, it is left alone, so its countdown and interval are not reset; a stopped machine
        // is not woken either.
        if (!machine_.Stopped && !frm_->tmrBackground->isActive()) {
            frm_->tmrBackground->setInterval(20);
            frm_->tmrBackground->start();
        }
    });
    if (auto* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { Shutdown(); });
    // the date and number inputs on the data edits the wiring made after the window's creation
    if (frm_) InstallDataEditInputs(frm_);
    return frm_;
}

// The query is looked up by name at each call. The result is null without a window, without a
// component of that name or when it is not a TZQuery, so callers have to test it.
TZQuery* TMainWiring::Bauteil() const {
    return frm_ ? dynamic_cast<TZQuery*>(frm_->FindMainComponent(QStringLiteral("qBauteil"))) : nullptr;
}

void TMainWiring::WireBauteilPage() {
    // the parts page wires its own datasets, grid and buttons; it gets the article links of
    // the orders subsystem
    if (frm_->PageBauteil) frm_->PageBauteil->SetUrlBestnr(GetUrlBestnr);
    // the web price take-over prices its tiers with the orders' rule
    if (frm_->PageBauteil)
        frm_->PageBauteil->SetPreisSumme([](double price, double packs) {
            // The third argument is passed as a null QVariant, and a missing result of the rule
            // counts as 0.
            return vorak::PreisSumme(QVariant(price), QVariant(packs), QVariant()).value_or(0);
        });
    // the music library opens its files by their paths with the directory macros expanded
    SetMp3PathExpander([](const QString& path) { return ExpandLinkPath(path, false); });
    // the tools menu's barcodes, directory macros and the label menu's datasets
    if (frm_->PageBauteil) {
        TPartsTools& tools = frm_->PageBauteil->Tools();
        // The window's GenerateBarcode delivers through its first parameter; this adapter turns
        // that into a return value, which stays empty if nothing was written.
        tools.GenerateBarcode = [frm = frm_](qint64 variant, qint64 row) {
            QString code;
            frm->GenerateBarcode(code, variant, row);
            return code;
        };
        tools.ExpandLinkPath = [](const QString& path) { return ExpandLinkPath(path, false); };
        tools.OrderStatusText = [](const QVariant& status) { return BestellStatusText(status); };
        tools.PositionStatusText = [](const QVariant& status) { return PositionStatusText(status); };
        tools.FindQuery = [frm = frm_](QObject* sender) -> TDataSet* {
            TMainHandlers* h = TMainHandlers::Of(frm);
            return h ? h->FindQuery(sender) : nullptr;
        };
    }
    // the project column of the stock lists names the project through the projects page
    if (frm_->PageBauteil && frm_->PageProjekt)
        frm_->PageBauteil->SetProjektIdText([p = frm_->PageProjekt](const QVariant& id) { return p->ProjektIdText(id); });
    // picture links and folders are stored with the directory macros
    SetPictureLinkExpander([](const QString& path) { return ExpandLinkPath(path, false); });
    SetPictureLinkShortener([](const QString& path) { return ShortenLinkPath(path); });
    // the picture viewer hands scanned characters and keys on to the window
    TViewerHooks& viewer = ViewerHooks();
    // The viewer hooks are global and look up the key handler at each call. Without a handler this
    // one answers that the character is not wanted, and the two below leave key unchanged, which
    // tells the viewer that it was not consumed. They hold the plain window pointer, so the
    // destructor has to empty them.
    viewer.Check2DFormUTF8KeyPress = [frm = frm_](QChar c) {
        const TMainKeys* keys = TMainKeys::Of(frm);
        return keys && keys->Check2DFormUTF8KeyPress(c);
    };
    viewer.FormUTF8KeyPress = [frm = frm_](QString& key) {
        if (TMainKeys* keys = TMainKeys::Of(frm)) keys->FormUTF8KeyPress(key);
    };
    viewer.FormKeyDown = [frm = frm_](int& key, Qt::KeyboardModifiers shift) {
        if (TMainKeys* keys = TMainKeys::Of(frm)) keys->FormKeyDown(key, shift);
    };
    // Looked up once; OpenBauteil later applies the column widths to this grid.
    grid_ = FindDBGrid(frm_, QStringLiteral("grdBauteil"));
}

// Reloads the parts list from the start. An open query is closed before its statement is replaced,
// so any statement set before is lost, and the field properties, the stored layout and the column
// widths are applied again after the Open. Errors of the query go to the caller.
void TMainWiring::OpenBauteil() {
    TZQuery* q = Bauteil();
    if (!q) return;
    if (q->Active()) q->Close();
    q->SQL().SetText(QStringLiteral("SELECT * FROM bauteil ORDER BY Bezeichnung"));
    q->Open();
    ApplyBauteilFieldProperties(*q);
    RestoreQueryLayout(frm_, q, UiStart());
    ApplyGridColumnWidths(grid_);
}

// Tries to save all records still being edited and returns whether the window may close. There is
// nothing to ask in backup mode, without a connection or in read-only mode. With two pending
// records where both fail, "yes" to the first question discards the first record and goes on; "no"
// to the second returns false, and the window stays open with the first change already cancelled.
bool TMainWiring::PostPendingBeforeClose() {
    if (BackupMode || !frm_ || !vorak::DB().Connected() || ReadOnlyMode()) return true;
    std::vector<TPendingPost> pending = PendingQueries();
    // The contact frames hold queries of their own on the address page, so they are added to the
    // window's list and handled by the same loop.
    for (TPendingPost& p : PendingContactFrames()) pending.push_back(std::move(p));
    for (const TPendingPost& p : pending) {
        QString error;
        // A Post that ends with an exception can leave trace levels open. The depth noted here
        // lets the loop after the handlers close just those: starting at 3 and failing at 5 gives
        // two TraceLeave calls.
        const int depth = TraceDepth();
        try {
            // An entry without a Post function counts as saved.
            if (p.Post) p.Post();
            continue;
        } catch (const SilentAbort&) {
            // the record's check has told the user why
        } catch (const std::exception& e) {
            error = ExceptionMessage(e);
        }
        while (TraceDepth() > depth) TraceLeave();
        // After a SilentAbort the error text is empty, so nothing is logged and the question below
        // appears without a reason.
        if (!error.isEmpty()) LogMsg(QStringLiteral("E: ") + error, 0, clLogError);
        QString text = QStringLiteral("Die Änderung kann nicht gespeichert werden.");
        if (!error.isEmpty()) text += QStringLiteral("\n") + error;
        text += QStringLiteral("\n\nTrotzdem schließen? Die Änderung geht dabei verloren.");
        // On "no" the remaining entries are not tried; their records stay in edit state.
        if (!Dialogs::instance().yesNo(QStringLiteral("Vorak"), text)) return false;
        // The user has already accepted the loss here, so an error while cancelling does not hold
        // up the closing.
        if (p.Cancel) RunGuarded(p.Cancel, [](const std::exception&) {});
    }
    return true;
}

void TMainWiring::Shutdown() {
    if (shutDown_ || !frm_) return;
    // Set before FormDestroy runs, so a second call during or after it returns at once. The
    // destructor reads the same flag.
    shutDown_ = true;
    Guarded([this] { FormDestroy(*this, BackupMode); });
}

// ---- ConfigHost ---------------------------------------------------------------------

void TMainWiring::LogMsg(const QString& msg, int kind, TColor color) {
    // Without a window the line waits in early_ until Create replays it. The kind is not kept, and
    // lines of kind 2 are dropped.
    if (frm_)
        frm_->LogMsg(msg, kind, int(color));
    else if (kind != 2)
        early_.emplace_back(msg, color);
}

void TMainWiring::SetCaption(const QString& caption) {
    if (frm_) frm_->setWindowTitle(caption);
}

void TMainWiring::SetApplicationTitle(const QString& title) { QCoreApplication::setApplicationName(title); }

std::optional<QCursor> TMainWiring::PopMenuCursor() const {
    // The count test comes first because at() throws for a missing key; no value tells the caller
    // that there is no such cursor.
    if (!frm_ || !frm_->ScreenCursors.count(-31)) return std::nullopt;
    return frm_->ScreenCursors.at(-31);
}

bool TMainWiring::LogToFile() const { return log_->LogToFile; }

void TMainWiring::SetLogToFile(bool on) { log_->LogToFile = on; }

QStringList TMainWiring::LogListLines() const {
    // the log list's lines as the log model keeps them (time stamp first)
    QStringList out;
    for (int i = 0; i < log_->model().count(); ++i) out << log_->model().line(i);
    return out;
}

void TMainWiring::LoadStringsLang(const QString& fileName) { LoadLangTextFile(fileName); }

void TMainWiring::InstallTranslator(const QString& qmFile) {
    if (!QCoreApplication::instance()) return;
    // One translator object is reused for all calls. It is taken out before loading, so two
    // languages are not active side by side, and after a failed load no Qt translation from here
    // is installed.
    if (qtTranslator_)
        QCoreApplication::removeTranslator(qtTranslator_.get());
    else
        qtTranslator_ = std::make_unique<QTranslator>();
    if (qtTranslator_->load(qmFile))
        QCoreApplication::installTranslator(qtTranslator_.get());
    else
        LogMsg(QStringLiteral("W: Cannot load the Qt translation ") + qmFile, 0, clLogNote);
}

void TMainWiring::SetDeleteBtn(int iso9001) { ApplyDeleteLevel(frm_, iso9001); }

void TMainWiring::SetClearErrMsgVisible(bool visible) {
    if (auto* b = frm_ ? FindComponentAs<QWidget>(frm_, QStringLiteral("btnClearErrMsg")) : nullptr) b->setVisible(visible);
}

void TMainWiring::SetLedButtonsVisible(bool visible) {
    if (!frm_) return;
    // A button that is not found is passed over, so a call before the project page exists has no
    // effect on its buttons. Create therefore calls this once the pages are wired.
    for (const char* name : {"spBLLED", "spPLED", "spPGLED"})
        if (auto* b = FindComponentAs<QWidget>(frm_, QString::fromLatin1(name))) b->setVisible(visible);
}

// ---- TBackgroundHost ----------------------------------------------------------------

void TMainWiring::TimerSetEnabled(bool on) {
    if (!frm_) return;
    // Starting a QTimer that already runs begins its interval again, so repeated calls put off the
    // next tick.
    if (on)
        frm_->tmrBackground->start();
    else
        frm_->tmrBackground->stop();
}

void TMainWiring::TimerSetInterval(int ms) {
    if (frm_) frm_->tmrBackground->setInterval(ms);
}

// The background host's form of the call, without a kind; it logs with kind 0 through the method
// above.
void TMainWiring::LogMsg(const QString& msg, TColor color) { LogMsg(msg, 0, color); }

TZConnection& TMainWiring::DB() { return vorak::DB(); }

bool TMainWiring::CreationComplete() const { return frm_ && frm_->CreationComplete; }

void TMainWiring::ShowLog(bool disable) {
    if (!frm_) return;
    // The inner page is chosen before the outer one, so the log is already the current sub-page
    // when tabExtras comes up.
    if (auto* pg = FindComponentAs<TPageControl>(frm_, QStringLiteral("pgExtra")))
        pg->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabExtraLog")));
    frm_->pgMain->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabExtras")));
    // The listed controls are only switched off here; a later call with disable false does not
    // switch them on again. Names without a matching widget are skipped.
    if (disable)
        for (const char* n : {"pgMain", "pgExtra", "spDebugClear", "btnKonfig", "chkDebugPause", "stBar", "spBNew",
                              "spBCopy", "spBDelete", "grdBauteil"})
            if (auto* w = FindComponentAs<QWidget>(frm_, QLatin1String(n))) w->setEnabled(false);
}

void TMainWiring::AppendStartupError(const QString& line) {
    if (frm_) frm_->StartupErrors += line + QLatin1Char('\n');
}

bool TMainWiring::CheckDBUpdate(TZConnection& db, int type, DBCheckCause* cause) {
    return vorak::CheckDBUpdate(&db, type, cause);
}

QStringList TMainWiring::DBCheckRefusalLines(const DBCheckCause& cause) { return vorak::DBCheckRefusalLines(cause); }

void TMainWiring::SetCaption(const QString& caption, const QString& title) {
    if (frm_) frm_->setWindowTitle(caption);
    QCoreApplication::setApplicationName(title);
}

void TMainWiring::SetISO9001Konform(int value) {
    // The global and the window's Config both hold the level, so they are changed together before
    // the controls follow the new value.
    ISO9001Konform = value;
    if (frm_) frm_->Config.iso9001 = value;
    ApplyDeleteLevel(frm_, value);
}

int TMainWiring::LanguageCount() const { return int(slLanguage().size()); }

void TMainWiring::SetLanguageText(int n, const QString& text) {
    // translate rows with an empty text change nothing
    if (n >= 0 && n < slLanguage().size() && !text.isEmpty()) slLanguage()[n] = text;
}

void TMainWiring::TranslateFormDB() {
    // The window's own texts come first, then those of the technical data frames, which read
    // theirs themselves. Widgets in the list that are of another type are left out.
    if (frm_) vorak::TranslateFormDB(frm_, vorak::DB().Handle(), DataBaseTypeIndex);
    if (frm_)
        for (QWidget* w : frm_->TecDataFrames)
            if (auto* f = dynamic_cast<TTecDataShowFrame*>(w)) f->ReadLanguageDB();
}

// Maps a name to the step that fills it. Some names run a page handler, qKiste is opened directly
// if it is closed and has a statement, and qBauteil is reloaded in full. Any other name is taken
// as the name of a handler: "TypTreeOpen" matches no case and so calls the handler TypTreeOpen.
// The handlers get a null sender, so they must not rely on one.
void TMainWiring::OpenDataset(const QString& name) {
    if (!frm_) return;
    auto query = [this](const char* n) { return dynamic_cast<TZQuery*>(frm_->FindMainComponent(QLatin1String(n))); };
    auto page = [this](const char* n) { CallHandler(frm_, QLatin1String(n), nullptr); };
    if (name == QLatin1String("qAdr")) {
        page("spFilterAdrClick");
    } else if (name == QLatin1String("qGehause")) {
        page("DoOpenGehause");
    } else if (name == QLatin1String("qKiste")) {
        // the boxes page sets the statement of its query
        if (TZQuery* q = query("qKiste"); q && !q->Active() && !q->SQL().Text().trimmed().isEmpty()) q->Open();
    } else if (name == QLatin1String("qBauteil")) {
        OpenBauteil();
    } else if (name == QLatin1String("FillcboBLagerLib")) {
        // This one name stands for two steps: the type list is filled right after the storage
        // list.
        page("FillcboBLagerLib");
        page("FillcboTypLib");
    } else {
        // The byte array from toLatin1 lives until the end of this statement, so the pointer stays
        // valid for the whole call.
        page(name.toLatin1().constData());  // FillcboCaseLib, TypTreeOpen
    }
}

void TMainWiring::SwitchReadOnly() {
    if (!frm_) return;
    // the start's request toggles wherever the pointer is; afterwards a double click toggles
    // only on the mode panel and shows the log elsewhere
    frm_->stBarDblClick(frm_->stBar);
    // Cleared only after the double click handler has run, because that call must still see the
    // request.
    frm_->Config.startReadOnly = false;
}

// Removes the sorting from all datasets owned by the window and returns true if at least one of
// them was sorted.
bool TMainWiring::ClearQuerySorts() {
    bool had = false;
    if (!frm_) return had;
    for (QObject* o : OwnedComponents(frm_))
        if (auto* d = dynamic_cast<TDataSet*>(o); d && !d->SortedFields().isEmpty()) {
            had = true;
            d->SetSortedFields(QString());
        }
    return had;
}

void TMainWiring::CloseWindow() {
    // The close is queued and runs from the event loop, so the tick or handler that asks for it
    // can finish first. If the window is deleted before that, the call is dropped.
    if (frm_) QMetaObject::invokeMethod(frm_, &QWidget::close, Qt::QueuedConnection);
}

void TMainWiring::SetStatus(const QString& text, TColor tag) {
    if (frm_) frm_->SetStatusText(text, int(tag));
}

void TMainWiring::ProcessMessages() { ProcessPaintEvents(); }

void TMainWiring::SetSqlMonitor(bool on) {
    // sqlMonitor_ holds the listener's number, and 0 means none. Both tests make repeated calls
    // harmless: a second "on" attaches no second listener, and an "off" without a listener does
    // nothing.
    if (on && sqlMonitor_ == 0) sqlMonitor_ = AttachSqlMonitor(vorak::DB());
    if (!on && sqlMonitor_ != 0) {
        vorak::DB().RemoveStatementListener(sqlMonitor_);
        sqlMonitor_ = 0;
    }
}

void TMainWiring::FreeSqlMonitor() { SetSqlMonitor(false); }

// ---- TShutdownHost ------------------------------------------------------------------

void TMainWiring::FreeMP3AndDialogs() {
    // the open stream freed and the audio output released
    if (frm_ && frm_->MP3Player) frm_->MP3Player->Free();
}

void TMainWiring::WriteTableFile() {
    if (frm_) frm_->WriteLayout();
}

bool TMainWiring::DBConnected() const { return vorak::DB().Connected(); }

bool TMainWiring::ReadOnlyMode() const { return frm_ && frm_->ReadOnlyMode(); }

// Collects the window's open queries that are in Edit or Insert state. Nothing is saved here; each
// entry carries the functions with which the caller posts or cancels.
std::vector<TPendingPost> TMainWiring::PendingQueries() {
    std::vector<TPendingPost> out;
    if (!frm_) return out;
    for (QObject* o : OwnedComponents(frm_)) {
        auto* q = dynamic_cast<TZQuery*>(o);
        if (!q || !q->Active()) continue;
        if (q->State() != TDataSetState::Edit && q->State() != TDataSetState::Insert) continue;
        QPointer<QObject> guard(o);
        // The functions run later, after other records have been posted. If the query has been
        // deleted by then, guard is null and the plain pointer q is not touched.
        out.push_back({q->objectName(), [q, guard] { if (guard) q->Post(); }, [q, guard] { if (guard) q->Cancel(); }});
    }
    return out;
}

std::vector<TPendingPost> TMainWiring::PendingContactFrames() {
    std::vector<TPendingPost> out;
    if (!frm_ || !frm_->PageAdr) return out;
    for (TfrmAdrInline* f : frm_->PageAdr->AdrInlineList) {
        TZQuery* q = &f->qAdrK();
        if (!q->Active() || (q->State() != TDataSetState::Edit && q->State() != TDataSetState::Insert)) continue;
        // The query is reached through the frame, so the guard watches the frame and not the
        // query.
        QPointer<QObject> guard(f);
        out.push_back({f->objectName(), [q, guard] { if (guard) q->Post(); }, [q, guard] { if (guard) q->Cancel(); }});
    }
    return out;
}

void TMainWiring::DisconnectDB() {
    // The parts query is closed while the connection still stands.
    if (TZQuery* q = Bauteil(); q && q->Active()) q->Close();
    vorak::DB().Disconnect();
}

void TMainWiring::ClearMainForm() {
    // Takes back global registrations, among them the log hook and the query owner that Create
    // set, so that later log lines and queries no longer reach the window through them.
    SetLookupReader(nullptr);
    SetLogHook({});
    SetQueryOwner(nullptr);
}

TMainUiStart TMainWiring::UiStart() const {
    // Filled from the global settings at each call, so the result shows their current state. It
    // must therefore not be asked before the configuration has been read.
    TMainUiStart s;
    s.scalePercent = ScalePercent;
    s.fontHeight = ScaledFontHeight;
    s.comboItemHeight = ScaledComboItemHeight;
    s.tableFile = TableFile;
    s.tableSaveSort = TableSaveSort;
    return s;
}

// ---- factory ------------------------------------------------------------------------

QWidget* CreateWiredMainWindow() {
    // The function reads the global when it is called, so it can be registered before Create has
    // read the configuration and still gives the scaled height afterwards.
    SetTranslateFontHeightProvider([] { return ScaledFontHeight; });
    auto* w = new TMainWiring;
    TMainWiring::Input in;
    in.programPath = ProgramPath;
    // The first argument is the program's own name and is left out.
    in.args = QCoreApplication::arguments().mid(1);
    return w->Create(in);
}

}  // namespace vorak
