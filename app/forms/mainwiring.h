#pragma once
// The start-up of the program around the main window: day log, configuration file, a new
// SQLite database with its schema, the background connect (tmrBackground), the parts page
// over qBauteil and the shutdown sequence. TMainWiring implements the hosts the start-up
// and shutdown code of app/ asks for, over one TfrmMain.
//
//   QWidget* w = CreateWiredMainWindow();   // RunMainBlock's main window factory
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "app/appentry.h"
#include "app/background_tick.h"
#include "config/config.h"
#include "app/shutdown.h"
#include "config/versioncheck.h"
#include "foundation/uLookup.h"
#include "database/connection.h"

class QTranslator;
class QWidget;

namespace vorak {

class TDBGrid;
class TMainLog;
class TZQuery;
class TfrmMain;
class TLibs;
struct TMainUiStart;

class TMainWiring : public QObject, public ConfigHost, public TBackgroundHost, public TShutdownHost {
public:
    struct Input {
        QString programPath;            // ProgramPath
        QStringList args;               // command line without the program
        QString etcDir = QStringLiteral("/etc/");
        QString shareVorlageDir = QStringLiteral("/usr/share/vorak/Vorlage");
    };
    TMainWiring();
    ~TMainWiring() override;

    // Steps of the creation: log, configuration, main window, new database, parts page and
    // the background timer. Returns the main window (which owns this object).
    TfrmMain* Create(const Input& in);

    TfrmMain* Main() const { return frm_; }
    TBackgroundMachine& Machine() { return machine_; }
    const ConfigResult& Config() const { return config_; }
    TZQuery* Bauteil() const;
    TDBGrid* BauteilGrid() const { return grid_; }
    // Shutdown (FormDestroy); runs once, also when the application quits.
    void Shutdown();
    // Before the window closes: every pending edit is stored; one that cannot be is shown
    // with its error and the user is asked whether to close anyway ("Ja": the edit is
    // discarded; "Nein": false, the window stays with the record in edit).
    bool PostPendingBeforeClose();

    // ConfigHost
    void LogMsg(const QString& msg, int kind, TColor color) override;
    void SetCaption(const QString& caption) override;
    void SetApplicationTitle(const QString& title) override;
    bool LogToFile() const override;
    QString CreateSymbolLibs(const QString& dirs) override;  // mainwiring_storage.cpp
    void SetLogToFile(bool on) override;
    QStringList LogListLines() const override;
    // The SQL monitor on DB: every statement's text (never its values) as "SqlMon: " lines.
    void SetSqlMonitor(bool on) override;
    bool SqlMonitorOn() const { return sqlMonitor_ != 0; }
    void LoadStringsLang(const QString& fileName) override;
    // Qt's own texts in the program's language (removed again with this object).
    void InstallTranslator(const QString& qmFile) override;
    void SetDeleteBtn(int iso9001) override;
    void SetClearErrMsgVisible(bool visible) override;  // btnClearErrMsg on the log page
    // spBLLED, spPLED and spPGLED; applied again once the pages are wired.
    void SetLedButtonsVisible(bool visible) override;
    std::optional<QCursor> PopMenuCursor() const override;  // the window's screen slot -31

    // TBackgroundHost
    void TimerSetEnabled(bool on) override;
    void TimerSetInterval(int ms) override;
    void LogMsg(const QString& msg, TColor color) override;
    TZConnection& DB() override;
    TZConnection& DBExp() override { return vorak::DBExp(); }
    bool CreationComplete() const override;
    void ShowLog(bool disable) override;
    void AppendStartupError(const QString& line) override;
    bool CheckDBUpdate(TZConnection& db, int type, DBCheckCause* cause) override;
    QStringList DBCheckRefusalLines(const DBCheckCause& cause) override;
    void SetCaption(const QString& caption, const QString& title) override;
    void SetISO9001Konform(int value) override;
    int LanguageCount() const override;
    void SetLanguageText(int n, const QString& text) override;
    void TranslateFormDB() override;
    void OpenDataset(const QString& name) override;
    void SwitchReadOnly() override;
    bool ClearQuerySorts() override;
    void CloseWindow() override;
    void SetStatus(const QString& text, TColor tag) override;
    void ProcessMessages() override;
    // background start-up beyond the parts page (mainwiring_background.cpp)
    void SetCursor(TBackgroundCursor c) override;
    void AddHistStatusMenus() override;
    void AdrTabCheckAdd() override;
    void PrepareVersionCheck() override;
    void SetDateFormat(const QString& format) override;
    void SetInfoTexts(const QString& bauteilVariante, int mengeGrund, const QString& bauteilKiste,
                      const QString& einzel) override;
    void AfterConnect() override;
    void RunReminders() override;
    void RunVersionCheck() override;
    void Export() override;
    void FreeSplash() override;
    // ConfigHost and TBackgroundHost: the splash's bar (nothing once it is freed).
    void SetSplashProgress(int percent) override;
    void WindowPositionStep() override;
    // The version check of the running program (nullptr before tick 21 or when switched off).
    TVersionCheck* VersionCheckRequest() const { return versionCheck_; }

    // TShutdownHost
    void FreeKeptWindows() override;
    void FreeMP3AndDialogs() override;
    void WriteTableFile() override;
    bool DBExpConnected() const override { return vorak::DBExp().Connected(); }
    void DisconnectDBExp() override { vorak::DBExp().Disconnect(); }
    bool DBConnected() const override;
    bool ReadOnlyMode() const override;
    std::vector<TPendingPost> PendingQueries() override;
    std::vector<TPendingPost> PendingContactFrames() override;
    void DisconnectDB() override;
    void ClearMainForm() override;
    void FreeSqlMonitor() override;
    // the serial terminal's port and threads (mainwiring_terminal.cpp)
    bool TerminalConnected() const override;
    void CloseTerminalPort() override;
    TShutdownWorker* ReceiveThread() override;
    TShutdownWorker* DisplayThread() override;
    TShutdownWorker* WebcamThread() override;
    void FreeTerminalPort() override;

private:
    void WireBackground();       // lookup reader, timer, backup status (mainwiring_background.cpp)
    void AfterTick();
    void WireBauteilPage();
    void WireWeb();  // the web handlers' host (techdata/forms/webaccess_form.cpp)
    void WireStorage();  // symbol libraries, storage sub-page (mainwiring_storage.cpp)
    void OpenBauteil();
    void WireReload();  // "Alles Öffnen" (extras/forms/reloadall_form.cpp) over the start-up
    void Guarded(const std::function<void()>& fn);
    TMainUiStart UiStart() const;

    TfrmMain* frm_ = nullptr;  // owns this object
    std::unique_ptr<TMainLog> log_;
    TBackgroundMachine machine_{*this};
    ConfigResult config_;
    std::vector<std::pair<QString, TColor>> early_;  // lines logged before the window exists
    TDBGrid* grid_ = nullptr;
    bool shutDown_ = false;
    int sqlMonitor_ = 0;  // the monitor's statement listener on DB (0: none)
    std::unique_ptr<QTranslator> qtTranslator_;
    std::unique_ptr<TLookupReader> lookupReader_;
    std::unique_ptr<TVersionStore> versionStore_;
    TVersionCheck* versionCheck_ = nullptr;
    std::shared_ptr<TLibs> symbolLibs_;  // the KiCad symbol index; none without Symbols
};

// The program's main window factory.
QWidget* CreateWiredMainWindow();

// The command-line tasks of the program. AutoBackup runs the unattended backup: the hidden
// main window in backup mode; an SQLite file is copied, a server database is exported by
// the background start-up. BackupSucceeded tells the outcome afterwards. TfrmKonfig and
// TfrmUninstall run their windows until they close.
class TProgramTasks : public CommandLineTasks {
public:
    void AutoBackup(const QString& target) override;
    // The configuration dialog alone and the uninstall window (konfigtasks.cpp).
    void TfrmKonfig() override;
    void TfrmUninstall() override;
    // The external viewer of a compiled help file (the command line's "-h").
    void LaunchCHMHelp(const QString& fileName, int context) override;
};

}  // namespace vorak
