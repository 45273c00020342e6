/*
 * Decides whether a database can be opened and brings an older one up to date. CheckDBUpdate reads
 * the version text, parses it, refuses what is too old or too new, and runs the steps that
 * StepsForVersion selects by build number. The steps themselves are functions registered
 * beforehand through SetUpdateStep. The state of a check lives in globals such as UpdateRunning
 * and the checked build, so one check runs at a time and its exits go through finish, which resets
 * them. DBCheckRefusalLines turns the resulting cause into text for the user.
 */
#include "database/version.h"

#include <QDate>
#include <map>
#include <memory>

#include "database/alter.h"
#include "database/connection.h"
#include "database/indexes.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/upgrade.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"

#ifndef VORAK_DOWNLOAD_URL
// A build may define this beforehand. The value must be a plain string literal, because it is
// expanded inside QStringLiteral.
#define VORAK_DOWNLOAD_URL "https://www.vorak.de/download"
#endif

namespace vorak {

namespace {

// Created on first use, so registration works even from the initialiser of another global.
std::map<int, UpdateStepFn>& steps() {
    static std::map<int, UpdateStepFn> s;
    return s;
}

const QString kDashes(31, QLatin1Char('-'));

// A step is due while the build lies below buildBelow. In each row that limit equals the build in
// target, so a database that has reached the target no longer qualifies.
struct StepRow {
    int step;
    int maxMinor;  // runs for major < 4, or major 4 with minor <= maxMinor
    int buildBelow;
    const char* target;
};

// Rows must stay in ascending order, since steps run in the order listed here.
const StepRow kSteps[] = {
    {66, 0, 0x19C31, "V4.0.19C31"}, {67, 0, 0x20101, "V4.0.20101"}, {68, 0, 0x21212, "V4.0.21212"},
    {69, 0, 0x21501, "V4.0.21501"}, {70, 1, 0x21B17, "V4.1.21B17"}, {71, 2, 0x23501, "V4.2.23501"},
    {72, 2, 0x23628, "V4.2.23628"}, {73, 2, 0x23816, "V4.2.23816"}, {74, 2, 0x23A04, "V4.2.23A04"},
};

// First column of the first row of the version statement; nullopt when none or empty.
std::optional<QString> readVersionText(TZConnection& conn) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1"));
    q->Open();
    std::optional<QString> text;
    if (!q->IsEmpty() && !q->Fields(0)->IsNull() && !q->Fields(0)->AsString().isEmpty()) text = q->Fields(0)->AsString();
    q->Close();
    return text;
}

// The callback is optional; without a main window that sets it, nothing happens.
void processMessages() {
    if (MainWindow().processMessages) MainWindow().processMessages();
}

// Parses "major.minor" of a version text; 0 for parts that cannot be found.
std::pair<int, int> majorMinor(const QString& text) {
    // A result of 0.0 stands for "unknown", and CheckDBUpdate then skips the comparison with the
    // main database.
    const auto v = ParseDBVersion(text);
    if (!v) return {0, 0};
    return {std::max(v->major, 0), std::max(v->minor, 0)};
}

// Holds a build only while steps may run; -1 at other times.
int checkedBuild = -1;

// Ends a check: releases the running flag, forgets the build and hands the cause to the caller if
// it wants one. A return that bypassed it would leave later checks reporting Busy.
DBCheckCause finish(DBCheckCause c, DBCheckCause* out) {
    UpdateRunning = false;
    checkedBuild = -1;
    if (out) *out = c;
    return c;
}

}  // namespace

QString ProgramVersionText() { return QStringLiteral("4.2.24827"); }
QString DownloadPageUrl() { return QStringLiteral(VORAK_DOWNLOAD_URL); }

// Example: "v4.2.23A04" gives major 4, minor 2 and build 0x23A04, which is 145924. A text with
// fewer than two dots, such as "4.2", gives nullopt.
std::optional<DBVersion> ParseDBVersion(const QString& textIn) {
    QString t = textIn.trimmed().toUpper();
    if (t.startsWith(QLatin1Char('V'))) t.remove(0, 1);
    const qsizetype d1 = t.indexOf(QLatin1Char('.'));
    if (d1 < 0) return std::nullopt;
    bool ok = false;
    DBVersion v;
    v.major = t.left(d1).toInt(&ok);
    // Failed parts are marked -1 and rejected together below, which also catches negative numbers
    // in the text.
    if (!ok) v.major = -1;
    t.remove(0, d1 + 1);
    const qsizetype d2 = t.indexOf(QLatin1Char('.'));
    if (d2 < 0) return std::nullopt;
    v.minor = t.left(d2).toInt(&ok);
    if (!ok) v.minor = -1;
    t.remove(0, d2 + 1);
    // The build is hexadecimal, and only its first five characters count; anything after them is
    // ignored.
    v.build = t.left(5).toInt(&ok, 16);
    if (!ok) v.build = -1;
    if (v.major < 0 || v.minor < 0 || v.build < 0) return std::nullopt;
    return v;
}

// Example: 4.1 with build 0x21B17 is past step 70, whose limit is that same build, and gets steps
// 71 to 74. Version 4.3 or major 5 gets none, whatever the build.
std::vector<int> StepsForVersion(const DBVersion& v) {
    std::vector<int> out;
    for (const StepRow& r : kSteps) {
        const bool range = v.major < 4 || (v.major == 4 && v.minor <= r.maxMinor);
        if (range && v.build < r.buildBelow) out.push_back(r.step);
    }
    return out;
}

QString StepTargetVersion(int step) {
    for (const StepRow& r : kSteps)
        if (r.step == step) return QString::fromLatin1(r.target);
    return QString();
}

QStringList TooOldLines() {
    return {QStringLiteral("Error: Cannot update the database to the current version, the database is too old"),
            QStringLiteral("  Use first Vorak V3.1.xxxxx, this version update your database to V3.1.xxxxx"),
            QStringLiteral("  after then you can use this EXE to update the rest."),
            QStringLiteral("  1.) make a backup"),
            QStringLiteral("  2.) download the Vorak V3.1 from: ") + DownloadPageUrl()};
}

// A usable database gives an empty list without the dashed frame, so callers can test for
// emptiness.
QStringList DBCheckRefusalLines(const DBCheckCause& cause) {
    QStringList lines;
    switch (cause.kind) {
    case DBCheckCause::Usable: return {};
    case DBCheckCause::NewerThanProgram:
        lines << QStringLiteral("E: Database is newer as this Vorak program. Cannot open the database!")
              << QStringLiteral("E: Please update Vorak to a newer version.");
        break;
    case DBCheckCause::TooOld: lines << QStringLiteral("E: Database is too old for this Vorak program. Cannot open the database!"); break;
    case DBCheckCause::Unreadable: lines << QStringLiteral("E: Cannot read the database version. Cannot open the database!"); break;
    case DBCheckCause::Malformed: lines << QStringLiteral("E: Database version is not readable: ") + cause.version; break;
    case DBCheckCause::NewerThanMain: lines << QStringLiteral("E: Database is newer than the main database. Cannot open it!"); break;
    case DBCheckCause::Busy: lines << QStringLiteral("E: Database check is already running."); break;
    case DBCheckCause::StepFailed:
        lines << QStringLiteral("E: Database-Update Nr. ") + QString::number(cause.step) + QStringLiteral(" failed. Cannot open the database!");
        break;
    }
    return QStringList{QString(), kDashes} + lines + QStringList{kDashes, QString()};
}

// Each new line gets the day in front: memo "a" and line "b" on 5 March 2024 give "a", then
// "24.03.05 b".
QString AppendUpgradeLog(const QString& memo, const QStringList& lines, const QDate& day) {
    QStringList all = memo.isEmpty() ? QStringList() : memo.split(QLatin1Char('\n'));
    const QString prefix = day.toString(QStringLiteral("yy.MM.dd")) + QLatin1Char(' ');
    for (const QString& l : lines) all << prefix + l;
    QString text = all.join(QLatin1Char('\n'));
    // Drops the oldest lines until the text has at most 60000 characters. A single line longer
    // than that is dropped too, which leaves an empty text.
    while (text.size() > 60000 && !all.isEmpty()) {
        all.removeFirst();
        text = all.join(QLatin1Char('\n'));
    }
    return text;
}

int CheckedBuild() { return checkedBuild; }

// An empty function removes the step, and registering a number again replaces the earlier
// function.
void SetUpdateStep(int step, UpdateStepFn fn) {
    if (fn)
        steps()[step] = std::move(fn);
    else
        steps().erase(step);
}

// Returns true only for the cause Usable. Steps that were completed before a later one failed stay
// in the database.
bool CheckDBUpdate(TZConnection* connIn, int type, DBCheckCause* cause) {
    // Returns without finish, which would reset the flag and the build of the check that is still
    // running.
    if (UpdateRunning) {
        if (cause) *cause = {DBCheckCause::Busy, 0, {}};
        return false;
    }
    UpdateRunning = true;
    TZConnection& conn = connIn ? *connIn : DB();
    try {
        SchemaConnection = &conn;
        SchemaDBType = type;
        // The quote characters depend on the database type and are set before any step builds SQL
        // with them.
        if (type == dbtSQLite)
            std::tie(QuoteOpen, QuoteClose) = std::pair{QStringLiteral("`"), QStringLiteral("`")};
        else if (IsMsSQLFamily(type))
            std::tie(QuoteOpen, QuoteClose) = std::pair{QStringLiteral("["), QStringLiteral("]")};
        else
            std::tie(QuoteOpen, QuoteClose) = QuotePair(QuoteChar);
        ReconnectNeeded = false;
        VersionChanged = false;
        bool versionChanged = false;

        // Stays 0.0 if the main database is closed or cannot be read; the comparison below is then
        // left out.
        std::pair<int, int> mainVersion{0, 0};
        try {
            if (DB().Connected()) mainVersion = majorMinor(readVersionText(DB()).value_or(QString()).toUpper());
        } catch (const std::exception&) {
        }
        std::optional<QString> text;
        try {
            text = readVersionText(conn);
        } catch (const std::exception&) {
        }
        if (!text) {
            dblog::Write(QStringLiteral("Error: Cannot read databse version! Abort Update-Feature"), 0, clLogError);
            return finish({DBCheckCause::Unreadable, 0, {}}, cause).kind == DBCheckCause::Usable;
        }
        const QString upper = text->toUpper();
        dblog::Write(QStringLiteral("Database Version: ") + upper);
        const auto v = ParseDBVersion(upper);
        if (!v) return finish({DBCheckCause::Malformed, 0, upper}, cause).kind == DBCheckCause::Usable;
        // Only major and minor are compared. With a main database at 4.1, one at 4.2 is refused,
        // while a different build of 4.1 passes.
        if ((mainVersion.first > 0 || mainVersion.second > 0) && (v->major > 0 || v->minor > 0) &&
            (v->major > mainVersion.first || (v->major == mainVersion.first && v->minor > mainVersion.second)))
            return finish({DBCheckCause::NewerThanMain, 0, upper}, cause).kind == DBCheckCause::Usable;
        if (v->major < 3 || (v->major == 3 && v->minor < 1)) {
            conn.Disconnect();
            processMessages();
            for (const QString& l : TooOldLines()) dblog::Write(l, 0, clLogError);
            ReconnectNeeded = false;
            return finish({DBCheckCause::TooOld, 0, upper}, cause).kind == DBCheckCause::Usable;
        }
        // Set before the loop, because step 69 reads it through CheckedBuild.
        checkedBuild = v->build;
        // The list is computed once from the starting version and is not recalculated after each
        // step.
        for (int step : StepsForVersion(*v)) {
            versionChanged = true;
            const auto it = steps().find(step);
            try {
                // Thrown inside the try, so a missing step takes the same path as one that fails
                // while running.
                if (it == steps().end())
                    throw Exception(QStringLiteral("upgrade step ") + QString::number(step) + QStringLiteral(" is not available"));
                it->second(conn, type);
            } catch (const std::exception& e) {
                // A failing rollback is ignored so that the original error still gets reported.
                if (conn.InTransaction()) {
                    try {
                        conn.Rollback();
                    } catch (const std::exception&) {
                    }
                }
                QStringList memoLines = TakeUnfinishedStepLines();
                Dialogs::instance().message(QStringLiteral("Update Datenbank"),
                                            QStringLiteral("Datenbank-Update Nr. ") + QString::number(step) +
                                                QStringLiteral(" fehlgeschlagen! Führen Sie den Update manuell aus."),
                                            DialogKind::Error);
                const QStringList failure{QStringLiteral("Error: Database-Update Nr. ") + QString::number(step) +
                                              QStringLiteral(" error! Make the update manually."),
                                          QStringLiteral("  SQL: ") + ExceptionMessage(e)};
                for (const QString& l : failure) {
                    dblog::Write(l, 0, clLogError);
                    memoLines << UpgradeLogLine(l);
                }
                // The step's lines and the failure reach the upgrade log in a small
                // transaction of their own.
                try {
                    // A step can fail while the connection is closed, and the log entry needs an
                    // open one.
                    if (!conn.Connected()) conn.Connect();
                    conn.StartTransaction();
                    AppendToUpgradeLog(conn, memoLines);
                    conn.Commit();
                } catch (const std::exception&) {
                    if (conn.InTransaction()) {
                        try {
                            conn.Rollback();
                        } catch (const std::exception&) {
                        }
                    }
                }
                TraceClear();
                // Closed on purpose after a failure, so the caller does not go on with a partly
                // upgraded database.
                conn.Disconnect();
                return finish({DBCheckCause::StepFailed, step, upper}, cause).kind == DBCheckCause::Usable;
            }
        }
        // Compares the major number only: program 4 refuses a database of major 5 but accepts 4.9.
        // No step has run by then, since none applies above major 4.
        const int programMajor = ProgramVersionText().section(QLatin1Char('.'), 0, 0).toInt();
        if (programMajor < v->major) {
            conn.Disconnect();
            processMessages();
            ReconnectNeeded = false;
            return finish({DBCheckCause::NewerThanProgram, 0, upper}, cause).kind == DBCheckCause::Usable;
        }
        // The reconnect that steps ask for happens once here, after the last of them.
        if (ReconnectNeeded) {
            conn.Disconnect();
            processMessages();
            conn.Connect();
            ReconnectNeeded = false;
        }
        if (versionChanged) {
            const auto now = readVersionText(conn);
            if (now) dblog::Write(QStringLiteral("New Database Version: ") + now->toUpper());
        }
        // our own indexes: a database made or changed by another program gets them back
        CreateExtraIndexes(conn, type);
        return finish({DBCheckCause::Usable, 0, upper}, cause).kind == DBCheckCause::Usable;
    } catch (const std::exception& e) {
        // Catches whatever the inner handlers did not, and still passes through finish so that the
        // next check can start.
        dblog::Write(QStringLiteral("E: CheckDBUpdate: ") + ExceptionMessage(e), 0, clLogError);
        return finish({DBCheckCause::Unreadable, 0, {}}, cause).kind == DBCheckCause::Usable;
    }
}

}  // namespace vorak
