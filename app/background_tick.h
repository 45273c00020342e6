#pragma once
// The tick of tmrBackground (TfrmMain.tmrBackgroundTimer) without widgets: tick counting,
// the incomplete start, the connect sequence with its failure path, the reminders, the
// version check on tick 21, the backup run and the terminal counters. The main window
// implements TBackgroundHost (its timer, log, pages and datasets); tests use a fake and
// fire ticks directly.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "database/version.h"
#include "foundation/uErrMessages.h"

namespace vorak {

class TZConnection;

enum class TBackgroundCursor { Default, SQLWait, NoDrop, AppStart };

class TBackgroundHost {
public:
    virtual ~TBackgroundHost() = default;
    // tmrBackground
    virtual void TimerSetEnabled(bool on) = 0;
    virtual void TimerSetInterval(int ms) = 0;
    // TfrmMain.LogMsg (kind 0) and WriteLog
    virtual void LogMsg(const QString& msg, TColor color) = 0;
    virtual TZConnection& DB() = 0;
    virtual TZConnection& DBExp() = 0;

    virtual bool CreationComplete() const { return true; }
    virtual bool KonfigOpen() const { return false; }
    virtual void SetSplashProgress(int /*percent*/) {}
    virtual void FreeSplash() {}
    virtual void WindowPositionStep() {}   // SavedBounds / BoundsRestorePending
    virtual void ClearGotoProjektFlag() {}
    virtual void SetCursor(TBackgroundCursor /*c*/) {}
    virtual void ProcessMessages() {}
    virtual void SetLogToFile(bool /*on*/) {}
    // The log page shown; pgMain, pgExtra, spDebugClear, btnKonfig, chkDebugPause and stBar
    // disabled (with disable) and the no-drop cursor.
    virtual void ShowLog(bool /*disable*/) {}
    virtual void AppendStartupError(const QString& /*line*/) {}
    // Schema check: CheckDBUpdate and DBCheckRefusalLines of database/version.h.
    virtual bool CheckDBUpdate(TZConnection& db, int type, DBCheckCause* cause) = 0;
    virtual QStringList DBCheckRefusalLines(const DBCheckCause& cause) = 0;
    // slLanguage
    virtual int LanguageCount() const { return 0; }
    virtual void SetLanguageText(int /*n*/, const QString& /*text*/) {}
    virtual void AddHistStatusMenus() {}
    virtual void AdrTabCheckAdd() {}
    virtual void SetCaption(const QString& /*caption*/, const QString& /*title*/) {}
    virtual void SetISO9001Konform(int /*value*/) {}   // global + SetDeleteBtn
    virtual void SetDateFormat(const QString& /*format*/) {}
    virtual void SetInfoTexts(const QString& /*bauteilVariante*/, int /*mengeGrund*/, const QString& /*bauteilKiste*/,
                              const QString& /*einzel*/) {}
    virtual void PrepareVersionCheck() {}
    virtual void TranslateFormDB() {}
    // Opens one of the main datasets by its sub-step name (qAdr, qGehause, ...).
    virtual void OpenDataset(const QString& /*name*/) {}
    virtual void AfterConnect() {}       // terminal display, focus, mnDBExport
    virtual void SwitchReadOnly() {}     // stBarDblClick
    // Clears the sorted-fields text of every query of the window; true when one had one.
    virtual bool ClearQuerySorts() { return false; }
    virtual void RunReminders() {}
    virtual void RunVersionCheck() {}
    virtual void Export() {}             // mnDBExportClick; may throw
    virtual void CloseWindow() {}
    virtual bool TerminalShown() const { return false; }
    virtual qint64 TerminalReceivePos() const { return 0; }
    virtual qint64 TerminalDisplayPos() const { return 0; }
    virtual void SetStatus(const QString& /*text*/, TColor /*tag*/) {}
};

class TBackgroundMachine {
public:
    explicit TBackgroundMachine(TBackgroundHost& host) : host_(host) {}

    void Tick();  // tmrBackgroundTimer

    // The longest wait for a database file another program holds locked.
    static constexpr int kLockWaitMs = 5000;

    int Tag = 0;
    bool BackupMode = false;
    bool BackupSucceeded = false;
    bool StartReadOnly = false;
    bool VersionCheckOn = false;
    int DataBaseTypeIndex = 0;
    bool Stopped = false;        // a terminal state: no further tick
    QString IniFileName;
    QString IniCaption;
    int ISO9001Konform = 0;
    QString SubStep;             // the running sub-step of the connect sequence
    // The user cancelled the login prompt: no tick connects until the user asks again
    // (RetryConnect, when the configuration dialog closes).
    bool LoginCancelled = false;
    void RetryConnect() { LoginCancelled = false; }

private:
    void IncompleteStart();
    bool ConnectSequence();
    // An SQLite file that cannot serve stops the start with its cause, before anything
    // connects to it; a locked file is waited for at most kLockWaitMs.
    bool CheckDatabaseFile(const QString& file);
    void ConnectFailure(const QString& message);
    void setSubStep(const QString& name);
    void stopWithLines(const QStringList& lines, const QString& mainLine);

    TBackgroundHost& host_;
};

}  // namespace vorak
