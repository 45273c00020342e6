/*
 * Supplies the start-up with its log texts, SQL statements and small decisions, and runs the
 * once-a-day reminders against the database. Most functions depend on their arguments alone, so
 * the caller decides when to log, query or wait. RunDailyReminders is the stateful part: it moves
 * the date stored in param forward first and then shows birthdays, history dates and project
 * deadlines through the host it is given. Failed statements surface as Exception from the local
 * run helper. The variables at the top carry settings and the backup's result to other code.
 */
#include "app/background.h"

#include "database/params.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <QSqlError>
#include <QSqlQuery>

#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "foundation/inifile.h"
#include "vorak_version.h"

namespace vorak {

// Starts false, so a backup run that ends before its export gives exit status 1 through
// BackupExitStatus.
bool BackupSucceeded = false;
bool BackupFailed = false;
QString BackupTarget;
QString ParamDateFormat;
QString BauteilVarianteInfo;
int BauteilMengeGrund = 0;
QString BauteilKisteInfo;
QString EinzelInfo;

namespace {
// Day 0 of the dates kept as floating-point numbers; 1 January 1900 is therefore day 2.
const QDate kEpoch(1899, 12, 30);
const QString kRule = QStringLiteral("-------------------------------");

// Throws on a failed prepare or execute, so callers need no error check. The query comes back
// before its first row: call next() before reading a value. The names in binds include their
// colon.
QSqlQuery run(QSqlDatabase& db, const QString& sql, const std::vector<std::pair<QString, QVariant>>& binds = {}) {
    QSqlQuery q(db);
    if (!q.prepare(sql)) throw Exception(q.lastError().text());
    for (const auto& [k, v] : binds) q.bindValue(k, v);
    if (!q.exec()) throw Exception(q.lastError().text());
    return q;
}

// Accepts a date, a date with time or ISO text, of which the first ten characters count. NULL or
// unreadable text gives an invalid date, which callers have to test for.
QDate storedDate(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}
}  // namespace

QString TerminalCounterText(qint64 receivePos, qint64 displayPos) {
    return QStringLiteral("E: ") + QString::number(receivePos) + QStringLiteral(" / A: ") + QString::number(displayPos);
}

std::vector<TLogLine> IncompleteStartLines() {
    return {{QString(), clNone},
            {kRule, clNone},
            {QStringLiteral("E: Error on INIT EXE. Sorry cannot use Vorak!"), clLogError},
            {kRule, clNone},
            {QString(), clNone}};
}

std::vector<TLogLine> DatabaseNewerLines() {
    return {{QString(), clNone},
            {kRule, clLogError},
            {QStringLiteral("E: Database is newer as this Vorak program. Cannot open the database!"), clLogError},
            {QStringLiteral("E: Please update Vorak to a newer version."), clLogError},
            {kRule, clLogError},
            {QString(), clNone}};
}

bool IsLoggedSubStep(const QString& name) {
    static const QStringList names = {"DB-Connect", "Test/Update",    "Load translate slLanguage", "qAdr",
                                      "qGehause",   "FillcboCaseLib", "qKiste",                    "TypTreeOpen",
                                      "qBauteil",   "FillcboBLagerLib"};
    return names.contains(name);
}

QString ConnectFailureMessage(const QString& message, const QString& subStep) {
    QString m = QStringLiteral("Error: Cannot open database! ") + message;
    if (!subStep.isEmpty()) m += QStringLiteral(" (") + subStep + QLatin1Char(')');
    return m;
}

// The short wait suits a failure after which sort orders were dropped, since the next try then
// runs under changed conditions; otherwise the same failure is likely and the wait is long.
int ConnectRetryInterval(bool anyQueryHadSort) { return anyQueryHadSort ? 100 : 15000; }

QString ServerVersionQuery(int dbType) {
    switch (dbType) {
        case 1:
        case 3: return QStringLiteral("SELECT VERSION();");
        case 2: return QStringLiteral("SELECT rdb$get_context('SYSTEM', 'ENGINE_VERSION') from rdb$database;");
        case 4:
        case 5:
        case 6:
        case 7: return QStringLiteral("SELECT @@version");
        default: return {};
    }
}

// Type 1 with the column text "abc" gives " / MySQL: abc". Without a row even a known type is
// written as "UnknownDB Typ", and no version part follows.
QString ServerVersionSuffix(int dbType, bool rowReturned, bool hasColumn, const QString& firstColumn) {
    static const QStringList typeNames = {"SQLite", "MySQL",         "Firebird", "PostgreSQL",
                                          "MsSQL",  "FreeTDS MsSQL", "Sybase",   "Sybase MsSQL"};
    QString s = QStringLiteral(" / ");
    s += (dbType >= 0 && dbType < typeNames.size() && rowReturned) ? typeNames[dbType] : QStringLiteral("UnknownDB Typ");
    if (rowReturned) s += hasColumn ? QStringLiteral(": ") + firstColumn : QStringLiteral(" : Unknown Version");
    return s;
}

QString PacketWarning(const QString& name, const QString& value) {
    bool ok = false;
    const qint64 v = value.trimmed().toLongLong(&ok);
    // Text that is not a number gives no warning, nor does exactly 16777216; 4194304 does.
    if (!ok || v >= 16777216) return {};
    return QStringLiteral("W: ") + name + QLatin1Char('=') + value + QStringLiteral(" >> Vorak need a value with: 16777216");
}

// An invalid date becomes 0, the same number as 30 December 1899 itself.
double DateToDays(const QDate& d) { return d.isValid() ? double(kEpoch.daysTo(d)) : 0; }

// The fraction is the time of day and is dropped: 2.75 gives 1 January 1900. Rounding down keeps
// this right before day 0 too, where -0.5 belongs to 29 December 1899.
QDate DaysToDate(double days) { return kEpoch.addDays(qint64(std::floor(days))); }

std::vector<TLogLine> BackupStatusLines(const QDateTime& now, double valFloat, int valInt, const QVariant& valMemo) {
    // the settings registry formats the state; the start-up only logs its lines
    std::vector<TLogLine> out;
    for (const ParamLogLine& l : BackupStateLines(valFloat, valInt, valMemo, now)) out.push_back({l.text, l.color});
    return out;
}

QString ReplaceDbPlaceholder(const QString& caption, const QString& protocol, const QString& host,
                             const QString& database, bool sqlite) {
    const QString value = sqlite ? protocol + QLatin1Char(':') + database
                                 : protocol + QLatin1Char(':') + host + QLatin1Char(':') + database;
    QString c = caption;
    return c.replace(QStringLiteral("%DB%"), value);
}

// The caller has to bind :sString and :sEmpty. It reads the name as column 1 and the text as
// column 2, so the order of the selected columns matters.
QString TranslateStatement(int dbType) {
    // the schema quotes the column on Firebird (a reserved word there) and the MS SQL family
    const bool quoted = dbType == 2 || (dbType >= 4 && dbType <= 7);
    const QString col = quoted ? QStringLiteral("\"Current\"") : QStringLiteral("Current");
    return QStringLiteral("SELECT ID, BezName, ") + col + QStringLiteral(" FROM translate \n") +
           QStringLiteral("WHERE (SWTyp=1) AND (BezName LIKE :sString ) \n") + QStringLiteral(" AND NOT (") + col +
           QStringLiteral(" IS NULL) AND (") + col + QStringLiteral(" <> :sEmpty) ");
}

QStringList PruneTableList(const QStringList& tableList, const QStringList& dbTables) {
    QStringList out = tableList;
    // Runs backwards, so a removal does not shift the entries still to be checked.
    for (qsizetype i = out.size() - 1; i >= 0; --i)
        if (!dbTables.contains(out[i], Qt::CaseInsensitive)) out.removeAt(i);
    return out;
}

bool WriteCaptionToIni(const QString& iniFileName, const QString& caption,
                       const std::function<void(const QString&)>& log) {
    const QFileInfo fi(iniFileName);
    if (!fi.isFile() || !fi.isWritable()) return false;
    QFile f(iniFileName);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The whole file is loaded because it is written back as a whole; the other entries must
    // survive the change of one.
    const QByteArray bytes = f.readAll();
    f.close();
    // the configuration step has converted the file already; anything else is taken as UTF-8
    TIniFile ini;
    ini.LoadFromUtf8(bytes);
    if (log) log(QStringLiteral("Set parameter [Programm] Caption=") + caption);
    ini.WriteString(QStringLiteral("Programm"), QStringLiteral("Caption"), caption);
    return SaveIniFile(iniFileName, ini);
}

// The directory test precedes the one for the extension, so a directory named "x.sq3" still gets
// the dated file inside it. An extension is added, not replaced: "data.db" becomes "data.db.sq3",
// while "data.SQ3" stays.
QString BackupFileName(const QString& target, bool targetIsDir, const QDate& today) {
    const QString dayName = today.toString(QStringLiteral("yyMMdd")) + QStringLiteral(" Backup.sq3");
    if (target.isEmpty()) return QStringLiteral("./Backup/") + dayName;
    if (targetIsDir) return target + (target.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + dayName;
    if (QFileInfo(target).suffix().compare(QLatin1String("sq3"), Qt::CaseInsensitive) == 0) return target;
    return target + QStringLiteral(".sq3");
}

QString BackupJournalLine(const QDateTime& now, TBackupOutcome outcome) {
    const QString time = now.toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
    switch (outcome) {
        case TBackupOutcome::Finished: return time + QStringLiteral(" Backup finish.");
        case TBackupOutcome::Failed: return time + QStringLiteral(" Error, backup failed.");
        // Leaves the switch for the return below it, which thus also covers a value outside the
        // enum.
        case TBackupOutcome::CannotOpen: break;
    }
    return time + QStringLiteral(" Error, cannot open database.");
}

// With today 10 March 2024, a birthday on 11 March gives 11 March 2024, but one on 12 March lies
// after tomorrow and gives 12 March 2023. The day is worked out afresh for the year before,
// because 29 February may exist in only one of the two.
QDate BirthdayInReminderYear(const QDate& birthday, const QDate& today) {
    auto inYear = [&](int year) {
        int day = birthday.day();
        if (birthday.month() == 2 && day == 29 && !QDate::isLeapYear(year)) day = 28;
        return QDate(year, birthday.month(), day);
    };
    QDate a = inYear(today.year());
    if (a > today.addDays(1)) a = inYear(today.year() - 1);
    return a;
}

// The new date is stored before any message appears. If a later check throws, the reminders are
// therefore not repeated on the same day: the next call reads today's date and returns false.
bool RunDailyReminders(QSqlDatabase db, TReminderHost& host) {
    TraceScope trace(QStringLiteral("tmrBackgroundTimer2"));
    const QDate today = Clock::instance().today();
    QDate last;
    {
        QSqlQuery q = run(db, QStringLiteral("SELECT ValFloat FROM param WHERE ParNr=2"));
        if (!q.next()) {
            run(db, QStringLiteral("INSERT INTO param (ParNr, ParName, ValFloat) VALUES (2, 'LastTestTermin', :Today)"),
                {{QStringLiteral(":Today"), DateToDays(today)}});
            // The very first run only sets the starting date, so nothing is reported and the
            // result is false.
            last = today;
        } else {
            last = DaysToDate(q.value(0).toDouble());
            if (last < today)
                run(db, QStringLiteral("UPDATE param SET ValFloat=:Today WHERE ParNr=2"),
                    {{QStringLiteral(":Today"), DateToDays(today)}});
        }
    }
    trace.rename(QStringLiteral("tmrBackgroundTimer3"));
    if (!(last < today)) return false;
    const QString head = host.LangText(58) + QLatin1Char('\n');

    // birthdays: the first one in the window is shown
    {
        QSqlQuery q = run(db, QStringLiteral("SELECT ID, ID_ID, GebDatum FROM adr\nWHERE NOT(GebDatum IS NULL)"));
        while (q.next()) {
            const QDate b = storedDate(q.value(2));
            if (!b.isValid()) continue;
            const QDate a = BirthdayInReminderYear(b, today);
            // Both bounds are exclusive: with last on 9 March and today 10 March only 11 March
            // fits, so a birthday is announced the day before. With last on 7 March the days 9 to
            // 11 fit, which makes up for days without a run.
            if (!(a > last.addDays(1) && a < today.addDays(2))) continue;
            host.SetTimerEnabled(false);
            QString label = host.Caption(QStringLiteral("lbAdrGebDatum"));
            const qsizetype amp = label.indexOf(QLatin1Char('&'));
            if (amp >= 0) label.remove(amp, 1);
            QString msg = head + host.Caption(QStringLiteral("tabAdr")) + QStringLiteral(", ") + label + QLatin1Char('\n');
            const qint64 id = q.value(0).toLongLong();
            // A positive ID_ID marks a contact that belongs to another address; NULL counts as 0,
            // an address of its own.
            const qint64 parent = q.value(1).isNull() ? 0 : q.value(1).toLongLong();
            if (parent > 0)
                msg += host.ShowAddress(parent) + QStringLiteral(", ") + host.ShowContact(parent, id);
            else
                msg += host.ShowAddress(id);
            Dialogs::instance().message(QString(), msg);
            host.SetTimerEnabled(true);
            break;
        }
    }
    trace.rename(QStringLiteral("tmrBackgroundTimer4"));
    {
        // Dates are reported on the day itself, unlike birthdays: with last on 9 March and today
        // 10 March, only 10 March fits. The sort order makes the single row read below the
        // earliest.
        QSqlQuery q = run(db, QStringLiteral("SELECT ID, Datum FROM historie\nWHERE Datum > :L\nAND Datum < :T\nORDER BY Datum"),
                          {{QStringLiteral(":L"), last}, {QStringLiteral(":T"), today.addDays(1)}});
        if (q.next()) {
            host.SetTimerEnabled(false);
            const QString name = host.ShowHistory(q.value(0).toLongLong());
            Dialogs::instance().message(QString(), head + host.Caption(QStringLiteral("tabExtraHistorie")) +
                                                       QLatin1Char('\n') + name);
            host.SetTimerEnabled(true);
        }
    }
    trace.rename(QStringLiteral("tmrBackgroundTimer5"));
    {
        QSqlQuery q = run(db,
                          QStringLiteral("SELECT ID, Termin FROM projekt\nWHERE (Typ=0 OR Typ IS NULL) AND Termin > :L\n"
                                         "AND Termin < :T\nORDER BY Termin"),
                          {{QStringLiteral(":L"), last}, {QStringLiteral(":T"), today.addDays(1)}});
        if (q.next()) {
            host.SetTimerEnabled(false);
            const QString name = host.ShowProject(q.value(0).toLongLong());
            Dialogs::instance().message(QString(), head + host.Caption(QStringLiteral("tabProjekt")) + QLatin1Char('\n') + name);
            host.SetTimerEnabled(true);
        }
    }
    host.SetGuidCheckDue();
    return true;
}

double GetParamFloat(QSqlDatabase db, int ParNr) {
    TraceScope trace(QStringLiteral("GetParamFloat(") + QString::number(ParNr) + QLatin1Char(')'));
    QSqlQuery q = run(db, QStringLiteral("SELECT ParNr, ValFloat FROM param WHERE ParNr=:ParNr"),
                      {{QStringLiteral(":ParNr"), ParNr}});
    // A missing row and a NULL value both give 0.0, so callers cannot tell them from a stored
    // zero.
    if (!q.next() || q.value(1).isNull()) return 0.0;
    return q.value(1).toDouble();
}

}  // namespace vorak
