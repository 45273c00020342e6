#pragma once
// Frame around one upgrade step: log lines, the SQLite safety copy, the step's
// transaction, the version row and the upgrade log, and the progress window seam.
#include <QString>
#include <QStringList>
#include <functional>

#include "database/dblog.h"
#include "foundation/uErrMessages.h"

namespace vorak {

class TZConnection;

// Progress window shown while a long step runs. database/ knows only this interface;
// the window layer installs an implementation.
class UpdateProgress {
public:
    virtual ~UpdateProgress() = default;
    virtual void Start(const QString& caption, const QString& label, int maximum) = 0;
    virtual void Advance() = 0;
    virtual void Finish() = 0;
};
void SetUpdateProgress(UpdateProgress* p);  // nullptr: none
// Stages of steps 66–70 (16, 5, 2, 2, 2); 0 for steps without a progress window.
int UpdateProgressMaximum(int step);

// Copies an SQLite file to "<file>_UPnn" before step n (never for 67, never overwriting).
// Returns the copy's path, or an empty text when no copy was made.
QString CopyBeforeUpdateStep(TZConnection& conn, int type, int step);

// The main window's side of the upgrade log. Installed by the main window; without it
// (tools, tests) the log file handling is left out.
struct UpgradeLogHooks {
    std::function<QStringList()> listLines;  // the log list's lines as shown (time first)
    std::function<bool()> logToFile;
    std::function<void(bool)> setLogToFile;
};
UpgradeLogHooks& UpgradeLog();

// Set by every step that begins; cleared at the start of each check.
extern bool VersionChanged;
// Steps begun since the program started; the earlier log list goes to the log file only
// before the first of them.
extern int UpdateStepsBegun;

// Test seam: called after every stage of a step (step number, stages done so far); a
// throwing hook makes the step fail there.
using UpdateStageHook = std::function<void(int step, int stage)>;
void SetUpdateStageHook(UpdateStageHook hook);

// One running step. Begin enters the trace ("Update66" …), switches the log file on,
// logs "Do Update n from Database.", reconnects when asked, makes the copy, shows the
// progress window and opens the step's transaction (not on MySQL/MariaDB, which commit
// DDL implicitly). Every line the database layer logs while the step runs is kept for
// the upgrade log. End writes the version row target and the upgrade log, commits and
// logs "Update n finish.". A step that throws before End is rolled back by the caller.
class UpdateStepFrame {
public:
    UpdateStepFrame(TZConnection& conn, int type, int step);
    ~UpdateStepFrame();
    UpdateStepFrame(const UpdateStepFrame&) = delete;
    UpdateStepFrame& operator=(const UpdateStepFrame&) = delete;

    void Log(const QString& line, int colour = 0);
    // Ends a stage: advances the progress window, lets pending messages run.
    void Advance();
    // MySQL/MariaDB only: closes and opens the connection so that later statements see
    // the changed tables. Other types keep the step in its one transaction.
    void Reconnect();
    const QStringList& Lines() const { return lines_; }
    void End();

private:
    TraceScope trace_;
    TZConnection& conn_;
    int type_;
    int step_;
    int stage_ = 0;
    bool progress_ = false;
    bool ended_ = false;
    bool logFileSwitched_ = false;
    dblog::Sink savedSink_;
    QStringList lines_;
};

// Writes the version row (ParName "DB-Version", the version, the change time); appends
// the row when there is none.
void SetDBVersion(TZConnection& conn, const QString& version);
// The kept lines of the last step that ended without End (once; then empty).
QStringList TakeUnfinishedStepLines();
// A log line as the log list shows it: the time of day, a blank, the text.
QString UpgradeLogLine(const QString& text);
// Appends dated lines to the upgrade log of the version row.
void AppendToUpgradeLog(TZConnection& conn, const QStringList& lines);

}  // namespace vorak

namespace vorak {
// The upgrade steps, registered with SetUpdateStep by RegisterUpgradeSteps.
void Update66(TZConnection& conn, int type);
void Update67(TZConnection& conn, int type);
void Update68(TZConnection& conn, int type);
void Update69(TZConnection& conn, int type, int build);  // build of the checked version
void Update70(TZConnection& conn, int type);
void Update71(TZConnection& conn, int type);
void Update72(TZConnection& conn, int type);
void Update73(TZConnection& conn, int type);
void Update74(TZConnection& conn, int type);
void RegisterUpgradeSteps();
}  // namespace vorak
