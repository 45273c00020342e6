/*
 * Brackets one schema upgrade step in an object whose lifetime is the step. The constructor
 * diverts the log, reconnects if asked, copies an SQLite file and opens the transaction; the step
 * body then calls Log, Advance and Reconnect; End records version and log and commits. The
 * destructor puts the log settings back but neither commits nor rolls back. If End was not
 * completed, the collected lines move to a static list, where TakeUnfinishedStepLines can fetch
 * them after the frame is gone.
 */
#include "database/upgrade.h"

#include <QFile>

#include "database/alter.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/version.h"
#include "foundation/clock.h"
#include "foundation/uErrMessages.h"

#include <memory>
#include <utility>

namespace vorak {

bool VersionChanged = false;
int UpdateStepsBegun = 0;

namespace {
// Not owned and never deleted here. Whoever installs a window must reset this to nullptr before
// destroying it.
UpdateProgress* progressWindow = nullptr;

UpdateStageHook& stageHook() {
    static UpdateStageHook h;
    return h;
}

void processMessages() {
    if (MainWindow().processMessages) MainWindow().processMessages();
}

// Holds the lines of one step at most: the next frame that ends without End overwrites them.
QStringList& unfinishedLines() {
    static QStringList l;
    return l;
}

}  // namespace

QStringList TakeUnfinishedStepLines() { return std::exchange(unfinishedLines(), {}); }

void SetUpdateProgress(UpdateProgress* p) { progressWindow = p; }
void SetUpdateStageHook(UpdateStageHook hook) { stageHook() = std::move(hook); }

UpgradeLogHooks& UpgradeLog() {
    static UpgradeLogHooks h;
    return h;
}

int UpdateProgressMaximum(int step) {
    switch (step) {
        case 66: return 16;
        case 67: return 5;
        case 68:
        case 69:
        case 70: return 2;
        default: return 0;
    }
}

QString CopyBeforeUpdateStep(TZConnection& conn, int type, int step) {
    if (type != dbtSQLite || step == 67) return {};
    const QString file = conn.Database();
    if (file.isEmpty() || !QFile::exists(file)) return {};
    const QString copy = file + QStringLiteral("_UP") + QString::number(step);
    // An existing copy stays as it is, so repeating a failed step does not replace the state saved
    // before the first attempt. For step 66 the file "a.db" is copied to "a.db_UP66".
    if (QFile::exists(copy)) return {};
    if (!QFile::copy(file, copy))
        throw Exception(QStringLiteral("Cannot copy the database to ") + copy);
    return copy;
}

void SetDBVersion(TZConnection& conn, const QString& version) {
    const NamedValues values{{QStringLiteral("v"), version},
                             {QStringLiteral("d"), Clock::instance().now()}};
    // A result of 0 is taken to mean that there is no row with ParNr 1, and the row is then
    // inserted with the same values.
    if (conn.ExecSQL(QStringLiteral("UPDATE param SET ParName='DB-Version', ValText= :v, AendDatum= :d WHERE ParNr=1"), values) == 0)
        conn.ExecSQL(QStringLiteral("INSERT INTO param (ParNr, ParName, ValText, AendDatum) VALUES (1, 'DB-Version', :v, :d)"), values);
}

QString UpgradeLogLine(const QString& text) {
    return Clock::instance().now().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + text;
}

void AppendToUpgradeLog(TZConnection& conn, const QStringList& lines) {
    if (lines.isEmpty()) return;
    QString memo;
    {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(QStringLiteral("SELECT ValMemo FROM param WHERE ParNr=1"));
        q->Open();
        const bool none = q->IsEmpty();
        if (!none && !q->Fields(0)->IsNull()) memo = q->Fields(0)->AsString();
        q->Close();
        // Without a version row there is nowhere to keep the memo, so the lines are dropped. End
        // avoids this by calling SetDBVersion first.
        if (none) return;
    }
    conn.ExecSQL(QStringLiteral("UPDATE param SET ValMemo = :m WHERE ParNr = 1"),
                 {{QStringLiteral("m"), AppendUpgradeLog(memo, lines, Clock::instance().today())}});
}

UpdateStepFrame::UpdateStepFrame(TZConnection& conn, int type, int step)
    : trace_(QStringLiteral("Update") + QString::number(step)), conn_(conn), type_(type), step_(step) {
    // Every line of the database layer while the step runs goes to the upgrade log too.
    savedSink_ = dblog::CurrentSink();
    // Kind 2 is passed on but not collected, which keeps the replay of earlier log lines below out
    // of the upgrade log. The lambda captures this, so the sink must be taken out again before the
    // frame dies.
    dblog::SetSink([this](const QString& text, int kind, int colour) {
        if (kind != 2) lines_ << UpgradeLogLine(text);
        if (savedSink_)
            savedSink_(text, kind, colour);
        else
            WriteLog(text, kind, TColor(colour));
    });
    UpgradeLogHooks& host = UpgradeLog();
    if (host.logToFile && host.setLogToFile) {
        SavedLogToFile = host.logToFile();
        host.setLogToFile(true);
        logFileSwitched_ = true;
        // Has to be tested before UpdateStepsBegun is incremented below, or the earlier log would
        // never be replayed.
        if (UpdateStepsBegun == 0 && !SavedLogToFile) {
            // The log file gets the whole log of the run so far, without the times.
            processMessages();
            dblog::Write(QStringLiteral("---------"), 2);
            const QStringList earlier = host.listLines ? host.listLines() : QStringList();
            for (const QString& l : earlier) {
                // Cuts at the first blank: "12:30:05 Do Update 66" becomes "Do Update 66". A line
                // without a blank is written as empty text.
                const qsizetype blank = l.indexOf(QLatin1Char(' '));
                dblog::Write(blank < 0 ? QString() : l.mid(blank + 1), 2);
            }
        }
    }
    Log(QStringLiteral("Do Update ") + QString::number(step) + QStringLiteral(" from Database."));
    ++UpdateStepsBegun;
    // End of the preceding step sets this flag, so the next step starts on a fresh connection.
    if (ReconnectNeeded) {
        conn_.Disconnect();
        conn_.Connect();
        ReconnectNeeded = false;
    }
    VersionChanged = true;
    if (const int max = UpdateProgressMaximum(step_); max > 0 && progressWindow) {
        const QString n = QString::number(step_);
        progressWindow->Start(QStringLiteral("Mache Update ") + n,
                              QStringLiteral("\nVorak - Datenbankupdate ") + n +
                                  QStringLiteral("\nMache Update der Datenbank, bitte warten."),
                              max);
        progress_ = true;
        processMessages();
    }
    if (type_ == dbtSQLite && step_ != 67) {
        // The copy is taken of the closed file.
        conn_.Disconnect();
        CopyBeforeUpdateStep(conn_, type_, step_);
        conn_.Connect();
    }
    if (!conn_.Connected()) conn_.Connect();
    // If a transaction is already open, the step joins it, and End commits that one.
    if (type_ != dbtMySQL && !conn_.InTransaction()) conn_.BeginExclusive();
}

UpdateStepFrame::~UpdateStepFrame() {
    if (!ended_) unfinishedLines() = lines_;
    if (progress_ && progressWindow) progressWindow->Finish();
    if (logFileSwitched_ && UpgradeLog().setLogToFile) UpgradeLog().setLogToFile(SavedLogToFile);
    dblog::SetSink(savedSink_);
}

void UpdateStepFrame::Log(const QString& line, int colour) { dblog::Write(line, 0, colour); }

void UpdateStepFrame::Advance() {
    // Counted before the hook runs, so the third call in step 66 reports (66, 3). An exception
    // from the hook leaves through here into the step.
    ++stage_;
    if (progress_ && progressWindow) progressWindow->Advance();
    processMessages();
    if (stageHook()) stageHook()(step_, stage_);
}

void UpdateStepFrame::Reconnect() {
    if (type_ != dbtMySQL) return;
    conn_.Disconnect();
    processMessages();
    conn_.Connect();
}

// The order matters: the version row must exist before the log is appended to it, and the finish
// line must be logged before lines_ is stored. Commit comes last, so that where a transaction is
// open, version and log take effect together with the step. ended_ is set after everything else;
// if anything throws earlier, the destructor still saves the lines.
void UpdateStepFrame::End() {
    if (ended_) return;
    ReconnectNeeded = true;
    SetDBVersion(conn_, StepTargetVersion(step_));
    Log(QStringLiteral("Update ") + QString::number(step_) + QStringLiteral(" finish."));
    AppendToUpgradeLog(conn_, lines_);
    if (conn_.InTransaction()) conn_.Commit();
    ended_ = true;
}

}  // namespace vorak
