#pragma once
// Schema version of a database: parsing, the steps an old version needs, the check that
// runs them, and the lines the start-up shows when a database cannot be used.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vorak {

class TZConnection;

// Program version; only its major number takes part in the checks.
QString ProgramVersionText();  // "4.2.24827"
// Address of the download page named in the too-old lines (build setting
// VORAK_DOWNLOAD_URL).
QString DownloadPageUrl();

struct DBVersion {
    int major = -1;
    int minor = -1;
    int build = -1;  // five hexadecimal digits (fewer when the text is shorter)
};
// One leading "V" is optional; compared in upper case. nullopt when a "." is missing or
// a part is no number.
std::optional<DBVersion> ParseDBVersion(const QString& text);
// The upgrade steps a version needs, ascending (66…74).
std::vector<int> StepsForVersion(const DBVersion& v);
// Target version each step writes ("V4.0.19C31" for 66 …).
QString StepTargetVersion(int step);

// Why a check ended as it did.
struct DBCheckCause {
    enum Kind { Usable, Busy, Unreadable, Malformed, NewerThanMain, TooOld, NewerThanProgram, StepFailed };
    Kind kind = Usable;
    int step = 0;      // StepFailed
    QString version;   // the version text read (Malformed)
    bool operator==(const DBCheckCause& o) const { return kind == o.kind && step == o.step; }
};

// The framed lines the start-up writes for a refused database: an empty line, 31 "-",
// the cause's lines, 31 "-", an empty line. Empty for Usable.
QStringList DBCheckRefusalLines(const DBCheckCause& cause);
// The five too-old lines.
QStringList TooOldLines();

// Appends the step's log lines to the upgrade log (each "yy.mm.dd " + line) and drops
// whole lines from the front while the text is longer than 60000 characters.
QString AppendUpgradeLog(const QString& memo, const QStringList& lines, const QDate& day);

// Upgrade steps are registered by number; a needed step that is not registered fails.
using UpdateStepFn = std::function<void(TZConnection& conn, int type)>;
void SetUpdateStep(int step, UpdateStepFn fn);

// Build number of the version the running check read (-1 outside a check); step 69
// needs it.
int CheckedBuild();

// Checks the version of the database behind conn (main database DB() when nullptr) and
// runs the steps it needs. True only when the result is Usable; no exception leaves it.
bool CheckDBUpdate(TZConnection* conn, int type, DBCheckCause* cause = nullptr);

}  // namespace vorak
