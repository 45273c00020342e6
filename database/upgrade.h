#pragma once
// Frame around one upgrade step: log lines, the SQLite safety copy, the step's
// transaction, the version row and the upgrade log, and the progress window seam.
#include <QString>
#include <QStringList>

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

// One running step. Begin logs "Do Update n from Database.", makes the copy, shows the
// progress window and opens the step's transaction (not on MySQL/MariaDB, which commit
// DDL implicitly). Log() writes a line and keeps it for the upgrade log. End writes the
// version row target, commits, logs "Update n finish." and appends the kept lines to the
// upgrade log in ValMemo. A step that throws before End is rolled back by the caller.
class UpdateStepFrame {
public:
    UpdateStepFrame(TZConnection& conn, int type, int step);
    ~UpdateStepFrame();
    UpdateStepFrame(const UpdateStepFrame&) = delete;
    UpdateStepFrame& operator=(const UpdateStepFrame&) = delete;

    void Log(const QString& line, int colour = 0);
    void Advance();
    const QStringList& Lines() const { return lines_; }
    void End();

private:
    TZConnection& conn_;
    int type_;
    int step_;
    bool progress_ = false;
    bool ended_ = false;
    QStringList lines_;
};

// Writes the step's target version into the version row.
void SetDBVersion(TZConnection& conn, const QString& version);
// Appends dated lines to the upgrade log of the version row.
void AppendToUpgradeLog(TZConnection& conn, const QStringList& lines);

}  // namespace vorak

namespace vorak {
// The upgrade steps built so far, registered with SetUpdateStep (70 … 74).
void Update70(TZConnection& conn, int type);
void Update71(TZConnection& conn, int type);
void Update72(TZConnection& conn, int type);
void Update73(TZConnection& conn, int type);
void Update74(TZConnection& conn, int type);
void RegisterUpgradeSteps();
}  // namespace vorak
