#pragma once
// The background start-up of the main window (tmrBackground) without widgets: the texts and
// rules of its steps as plain functions, the daily reminders and GetParamFloat. The window's
// handler (app/forms) runs them tick by tick.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "foundation/uErrMessages.h"

namespace vorak {

struct TLogLine {
    QString text;
    TColor color = clNone;
    bool operator==(const TLogLine& o) const { return text == o.text && color == o.color; }
};

// Tick step 10: the serial terminal's counters.
QString TerminalCounterText(qint64 receivePos, qint64 displayPos);
// The five lines of an incomplete start.
std::vector<TLogLine> IncompleteStartLines();
// The lines of a refused schema check (CheckDBUpdate false) when no cause lines are given.
std::vector<TLogLine> DatabaseNewerLines();
// The sub-step names that are written as "tmrBackgroundTimer." + name at LogLevel 1.
bool IsLoggedSubStep(const QString& name);
// "Error: Cannot open database! " + message [+ " (" + sub-step + ")"]
QString ConnectFailureMessage(const QString& message, const QString& subStep);
// Interval of the next try after a failed connect.
int ConnectRetryInterval(bool anyQueryHadSort);
// Server-version query of a database type ("" for SQLite).
QString ServerVersionQuery(int dbType);
// " / " + type name + ": " + version (or the Part's fall-backs).
QString ServerVersionSuffix(int dbType, bool rowReturned, bool hasColumn, const QString& firstColumn);
// The MySQL packet warning; empty when the value is large enough.
QString PacketWarning(const QString& name, const QString& value);
// Row 8 of param: the external backup's status lines (BackupStateLines of database/params.h).
std::vector<TLogLine> BackupStatusLines(const QDateTime& now, double valFloat, int valInt, const QVariant& valMemo);
// The database caption with "%DB%" replaced.
QString ReplaceDbPlaceholder(const QString& caption, const QString& protocol, const QString& host,
                             const QString& database, bool sqlite);
// The translate statement lines (column "Current" quoted for types 4 to 7).
QString TranslateStatement(int dbType);
// TableList without the tables the database does not have (case ignored), order kept.
QStringList PruneTableList(const QStringList& tableList, const QStringList& dbTables);
// Writes [Programm] Caption through the INI writer (atomic, 0600). Logs the
// "Set parameter [Programm] Caption=" line; errors are ignored. False when nothing written.
bool WriteCaptionToIni(const QString& iniFileName, const QString& caption,
                       const std::function<void(const QString&)>& log);

// Days since 30 Dec 1899 and back.
double DateToDays(const QDate& d);
QDate DaysToDate(double days);
// The birthday of a stored date in the window of the reminders: A in the current year, or
// the previous one when A is after tomorrow; 29 February counts as 28 February in other years.
QDate BirthdayInReminderYear(const QDate& birthday, const QDate& today);

// What the reminders need of the main window.
class TReminderHost {
public:
    virtual ~TReminderHost() = default;
    virtual QString LangText(int n) const = 0;            // slLanguage entry (58: "Termin Erreicht")
    virtual QString Caption(const QString& component) const = 0;  // tabAdr, lbAdrGebDatum, ...
    virtual void SetTimerEnabled(bool on) = 0;
    // Navigation: shows the record and returns its Bezeichnung.
    virtual QString ShowAddress(qint64 id) = 0;
    virtual QString ShowContact(qint64 addressId, qint64 contactId) = 0;
    virtual QString ShowHistory(qint64 id) = 0;
    virtual QString ShowProject(qint64 id) = 0;
    virtual void SetGuidCheckDue() = 0;
};

// The daily reminders on db with the clock's today: param row 2 first, then at most one
// birthday, one history date and one project deadline (messages through the dialog seam).
// Returns true when the checks ran (the first run on a new day).
bool RunDailyReminders(QSqlDatabase db, TReminderHost& host);

// ValFloat of the first param row of ParNr; 0 when none or NULL.
double GetParamFloat(QSqlDatabase db, int ParNr);

// Settings the start-up takes from param (rows 14 and 31 to 34); a missing row leaves them.
extern QString ParamDateFormat;       // 14: date format, empty = the system's
extern QString BauteilVarianteInfo;   // 31: default info text of part variants
extern int BauteilMengeGrund;         // 32
extern QString BauteilKisteInfo;      // 33: default info text of box entries
extern QString EinzelInfo;            // 34: default info text of single devices

// Read by the unattended backup after the main window has closed: true only when the
// background start-up reached the export and it ran.
extern bool BackupSucceeded;

// The unattended backup's file: target with ".sq3" added when it has another extension; an
// existing directory (targetIsDir) gets "yymmdd Backup.sq3" in it; an empty target
// "./Backup/yymmdd Backup.sq3".
QString BackupFileName(const QString& target, bool targetIsDir, const QDate& today);
// The line the backup appends to its journal (the backup file's name + ".END"):
// " Backup finish.", " Error, cannot open database." or " Error, backup failed.".
enum class TBackupOutcome { Finished, CannotOpen, Failed };
QString BackupJournalLine(const QDateTime& now, TBackupOutcome outcome);
inline QString BackupJournalLine(const QDateTime& now, bool succeeded) {
    return BackupJournalLine(now, succeeded ? TBackupOutcome::Finished : TBackupOutcome::CannotOpen);
}
// The unattended backup's resolved file.
extern QString BackupTarget;
// Set when the unattended backup reached the database and its export or copy failed.
extern bool BackupFailed;

// Exit status of the unattended backup.
inline int BackupExitStatus(bool backupSucceeded) { return backupSucceeded ? 0 : 1; }

}  // namespace vorak
