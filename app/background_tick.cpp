/*
 * Drives the start-up from a timer: each Tick updates the window, connects the database if needed
 * and then runs reminders, the unattended export or the version check. ConnectSequence opens the
 * database, checks its schema and loads settings and datasets, recording its position in SubStep
 * so that an error can name it. A failure ends in one of three ways: a timed retry, a final halt
 * through Stopped, or a pause through LoginCancelled. All effects on the window go through host_,
 * and the timer is switched off and on around work that must not be entered twice. Backup mode
 * connects without the loading steps and closes the window after success or failure.
 */
#include "app/background_tick.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "app/background.h"
#include "database/connection.h"
#include "database/dberror.h"
#include "database/dbfilecheck.h"
#include "database/dbtypes.h"
#include "database/tabledefs.h"
#include "foundation/clock.h"
#include "ui/uitexts.h"
#include "vorak_version.h"

namespace vorak {

namespace {

QSqlQuery select(QSqlDatabase db, const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql)) throw Exception(q.lastError().text());
    return q;
}

// A statement of the start-up on the connection, seen by its listeners (the SQL monitor).
QSqlQuery select(TZConnection& conn, const QString& sql) {
    // Listeners are told before the statement runs, so they also see one that fails.
    conn.NotifyStatement(sql);
    return select(conn.Handle(), sql);
}

}  // namespace

// The name does double duty: it goes to the log at LogLevel 1 exactly, and ConnectFailureMessage
// later puts it in brackets behind an error. Set it before the work it describes.
void TBackgroundMachine::setSubStep(const QString& name) {
    SubStep = name;
    if (LogLevel == 1 && IsLoggedSubStep(name)) WriteLog(QStringLiteral("tmrBackgroundTimer.") + name, 0, clNone);
}

void TBackgroundMachine::Tick() {
    // Makes a tick harmless that still arrives after the start-up has been halted.
    if (Stopped) return;
    host_.TimerSetEnabled(false);
    TraceScope trace(QStringLiteral("tmrBackgroundTimer(") + QString::number(Tag) + QLatin1Char(')'));
    host_.SetSplashProgress(80);
    host_.WindowPositionStep();
    // Restored on each tick, so the interval ConnectFailure chooses holds only for the wait before
    // the next try.
    host_.TimerSetInterval(6000);
    ++Tag;
    // Switched on again before the real work; the steps below that must not be interrupted by
    // another tick switch it off themselves.
    host_.TimerSetEnabled(true);
    host_.ClearGotoProjektFlag();
    if (!host_.CreationComplete()) {
        IncompleteStart();
        return;
    }
    trace.rename(QStringLiteral("tmrBackgroundTimer1"));
    // An open configuration window or a cancelled login holds back the connect step only; the rest
    // of the tick still runs.
    if (!host_.DB().Connected() && !host_.KonfigOpen() && !LoginCancelled) {
        // False ends the tick here, so a backup cannot reach its export without a connection made
        // by this step.
        if (!ConnectSequence()) return;
    }
    trace.rename(QStringLiteral("tmrBackgroundTimer2"));
    if (host_.DB().Connected() && !BackupMode) host_.RunReminders();
    trace.rename(QStringLiteral("tmrBackgroundTimer6"));
    if (BackupMode) {
        // Both the timer and Stopped are set before the export, so no tick can start a second one
        // while it runs.
        host_.TimerSetEnabled(false);
        Stopped = true;
        const int depth = TraceDepth();
        try {
            host_.Export();
            BackupSucceeded = true;
        } catch (const std::exception& e) {
            // the unattended run must end: report, mark the failure, close anyway
            BackupSucceeded = false;
            host_.LogMsg(QStringLiteral("E: Backup export failed: ") + ExceptionMessage(e), clLogError);
            while (TraceDepth() > depth) TraceLeave();
        }
        // Stands outside the try block so that the window closes after a failed export as well;
        // the outcome travels in BackupSucceeded.
        host_.CloseWindow();
    } else if (VersionCheckOn && Tag == 21 && host_.DB().Connected()) {
        host_.RunVersionCheck();
    }
    if (host_.TerminalShown())
        host_.SetStatus(TerminalCounterText(host_.TerminalReceivePos(), host_.TerminalDisplayPos()), clLogSuccess);
    host_.FreeSplash();
    host_.ProcessMessages();
}

void TBackgroundMachine::IncompleteStart() {
    host_.TimerSetEnabled(false);
    Stopped = true;
    // Must precede the lines below, or they would be logged before logging to the file is switched
    // on.
    if (BackupMode) host_.SetLogToFile(true);
    for (const TLogLine& l : IncompleteStartLines()) host_.LogMsg(l.text, l.color);
    if (BackupMode) {
        host_.CloseWindow();
        BackupSucceeded = false;
        return;
    }
    host_.ShowLog(true);
    host_.SetCursor(TBackgroundCursor::NoDrop);
    host_.FreeSplash();
}

// Halts the start-up for good while leaving the window open with its log. Empty lines and those
// starting with a space are logged without colour, the others as errors. An empty lines list is
// allowed, for a caller that has already logged the error; an empty mainLine adds no start-up
// error.
void TBackgroundMachine::stopWithLines(const QStringList& lines, const QString& mainLine) {
    for (const QString& l : lines)
        host_.LogMsg(l, (l.isEmpty() || l.startsWith(QLatin1Char(' '))) ? clNone : clLogError);
    if (!mainLine.isEmpty()) host_.AppendStartupError(mainLine);
    host_.ShowLog(true);
    host_.SetCursor(TBackgroundCursor::NoDrop);
    host_.FreeSplash();
    host_.TimerSetEnabled(false);
    Stopped = true;
}

// Returns true only when the connection is open and the steps have run through; on false the
// caller must end its tick. The timer is off meanwhile. Success, a cancelled login and a retry
// switch it on again, while a refused database leaves it off with Stopped set.
bool TBackgroundMachine::ConnectSequence() {
    TZConnection& db = host_.DB();
    SubStep.clear();
    const int depth = TraceDepth();
    // an exception skips the leaves of the routines it passed: drop their names again
    auto restoreTrace = [depth] {
        while (TraceDepth() > depth) TraceLeave();
    };
    try {
        host_.TimerSetEnabled(false);
        WriteLog(QStringLiteral("Connect database..."), 0, clNone);
        host_.SetCursor(TBackgroundCursor::SQLWait);
        host_.ProcessMessages();
        // Type 0 is a plain SQLite file without a login. For the others the prompt is asked for
        // when no password is stored, except with "ado", where it is switched off.
        if (DataBaseTypeIndex != 0) {
            if (db.Protocol().compare(QLatin1String("ado"), Qt::CaseInsensitive) == 0)
                db.SetLoginPrompt(false);
            else if (db.Password().isEmpty())
                db.SetLoginPrompt(true);
        }
        setSubStep(QStringLiteral("DB-Connect"));
        // The file is examined before it is opened. CheckDatabaseFile has already reported the
        // problem and halted the start-up when it returns false, so no retry is armed here.
        if (DataBaseTypeIndex == 0 && !CheckDatabaseFile(db.Database())) {
            restoreTrace();
            return false;
        }
        db.Connect();
        host_.SetSplashProgress(95);

        // client version on the in-memory connection
        QString version;
        TZConnection& exp = host_.DBExp();
        // The export connection is borrowed to ask for the library version. One that is already
        // open is used as it is.
        if (!exp.Connected()) {
            exp.SetProtocol(QStringLiteral("sqlite-3"));
            exp.SetDatabase(QStringLiteral(":memory:"));
            exp.Connect();
        }
        {
            // The block ends the query's life before the connection is closed below; Qt expects no
            // query to be active on a connection at that point.
            QSqlQuery q = select(exp.Handle(), QStringLiteral("SELECT sqlite_version()"));
            if (q.next()) version = QStringLiteral("SQLite-DLL: ") + q.value(0).toString();
        }
        // Closes only the in-memory database; a connection open on another database stays open.
        if (exp.Database() == QLatin1String(":memory:")) exp.Disconnect();

        TraceRename(QStringLiteral("tmrBackgroundTimer11"));
        const QString serverSql = ServerVersionQuery(DataBaseTypeIndex);
        if (!serverSql.isEmpty()) {
            QSqlQuery q = select(db, serverSql);
            const bool row = q.next();
            const bool hasColumn = q.record().count() > 0;
            version += ServerVersionSuffix(DataBaseTypeIndex, row, hasColumn, row && hasColumn ? q.value(0).toString() : QString());
        }
        QString warning;
        if (DataBaseTypeIndex == 1) {
            QSqlQuery q = select(db, QStringLiteral("SHOW VARIABLES LIKE 'max_allowed_packet';"));
            if (q.next()) warning = PacketWarning(q.value(0).toString(), q.value(1).toString());
        }
        if (!version.isEmpty()) host_.LogMsg(QStringLiteral("DB.Version: ") + version, clNone);
        if (!warning.isEmpty()) host_.LogMsg(warning, clLogNote);

        TraceRename(QStringLiteral("tmrBackgroundTimer12"));
        // A backup needs just the open connection: schema check, translations, settings and
        // datasets are passed over.
        if (!BackupMode) {
            setSubStep(QStringLiteral("Test/Update"));
            bool usable = false;
            DBCheckCause cause;
            // Handled here and not by the outer handlers, which would arm a retry: a failed schema
            // update halts the start-up instead. An open transaction is rolled back before the
            // connection closes.
            try {
                usable = host_.CheckDBUpdate(db, DataBaseTypeIndex, &cause);
            } catch (const std::exception& e) {
                // roll back and stop as for a refused database
                host_.LogMsg(QStringLiteral("E: Error on Test/Update Database. (") + ExceptionMessage(e) + QLatin1Char(')'),
                             clLogError);
                if (db.InTransaction()) db.Rollback();
                db.Disconnect();
                restoreTrace();
                stopWithLines({}, QStringLiteral("E: Error on Test/Update Database. (") + ExceptionMessage(e) + QLatin1Char(')'));
                return false;
            }
            if (!usable) {
                QStringList lines = host_.DBCheckRefusalLines(cause);
                QString main;
                qsizetype at = -1;
                // Finds the first line marked "E: ", which becomes the start-up error; its
                // position also tells where a further cause line belongs.
                for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
                    if (lines[i].startsWith(QLatin1String("E: "))) {
                        main = lines[i];
                        at = i;
                    }
                // an SQLite file without the version row: the cause is a line of its own
                if (DataBaseTypeIndex == 0 && cause.kind == DBCheckCause::Unreadable && at >= 0) {
                    if (db.Connected()) db.Disconnect();
                    if (const DBFileProblem p = CheckSQLiteVersionRow(db.Database())) {
                        lines.insert(at + 1, DBFileProblemLine(p));
                        main += QLatin1Char('\n') + DBFileProblemLine(p);
                    }
                }
                stopWithLines(lines, main);
                return false;
            }
            // Covers a check that returns with the connection closed; the steps below need it
            // open.
            if (!db.Connected()) db.Connect();

            TraceRename(QStringLiteral("tmrBackgroundTimer13"));
            setSubStep(QStringLiteral("Load translate slLanguage"));
            // Translations are optional: an error is logged and the start-up goes on with the
            // texts it has.
            try {
                QSqlQuery q(db.Handle());
                db.NotifyStatement(TranslateStatement(DataBaseTypeIndex));
                if (!q.prepare(TranslateStatement(DataBaseTypeIndex))) throw Exception(q.lastError().text());
                q.bindValue(QStringLiteral(":sString"), QStringLiteral("Strings.%"));
                q.bindValue(QStringLiteral(":sEmpty"), QStringLiteral(""));  // empty text, not NULL
                if (!q.exec()) throw Exception(q.lastError().text());
                while (q.next()) {
                    // Names without a usable number are passed over, as are numbers at or beyond
                    // LanguageCount, which have no place in the list.
                    const auto n = LangStringsNumber(q.value(1).toString());
                    if (n && *n < host_.LanguageCount()) host_.SetLanguageText(*n, q.value(2).toString());
                }
            } catch (const std::exception& e) {
                host_.LogMsg(QStringLiteral("E: Cannot load language \"current\" : ") + ExceptionMessage(e), clLogError);
            }
            host_.AddHistStatusMenus();

            TraceRename(QStringLiteral("tmrBackgroundTimer14"));
            setSubStep(QStringLiteral("Load param AdrKontakt"));
            host_.AdrTabCheckAdd();
            setSubStep(QStringLiteral("Load param"));
            {
                QSqlQuery q = select(db, QStringLiteral("SELECT ValText FROM param WHERE ParNr=5"));
                if (q.next()) {
                    const QString text = q.value(0).toString();
                    // The caption in the database wins over the one in the configuration file. The
                    // comparison avoids rewriting the file on each start.
                    if (!text.isEmpty() && text != IniCaption) {
                        IniCaption = text;
                        // The result is not used: if the file cannot be written, the new caption
                        // still applies to this run.
                        WriteCaptionToIni(IniFileName, text, [this](const QString& l) { host_.LogMsg(l, clNone); });
                        const bool sqlite = DataBaseTypeIndex == 0;
                        // "%DB%" is replaced only in the displayed titles; IniCaption and the file
                        // keep the placeholder, so it follows a later change of database.
                        auto fill = [&](const QString& s) {
                            return ReplaceDbPlaceholder(s, db.Protocol(), db.HostName(), db.Database(), sqlite);
                        };
                        host_.SetCaption(fill(text + QStringLiteral(" - Vorak V") + QStringLiteral(VORAK_VERSION_FULL)),
                                         fill(QStringLiteral("Vorak - ") + text));
                    }
                }
            }
            TraceRename(QStringLiteral("tmrBackgroundTimer15"));
            {
                // Pruning can only remove names, so the list is set up anew first; otherwise a
                // second connect would start from the shortened list.
                InitTableList();
                SetTableList(PruneTableList(TableList(), db.Handle().tables()));
            }
            host_.SetSplashProgress(100);
            {
                // An empty optional means that the row is missing, which differs from a row
                // holding empty text.
                auto text = [&](int nr) {
                    QSqlQuery q = select(db, QStringLiteral("SELECT ValText FROM param WHERE ParNr=%1").arg(nr));
                    return q.next() ? std::optional<QString>(q.value(0).toString()) : std::nullopt;
                };
                auto number = [&](int nr) {
                    QSqlQuery q = select(db, QStringLiteral("SELECT ValInt FROM param WHERE ParNr=%1").arg(nr));
                    return q.next() ? std::optional<int>(q.value(0).toInt()) : std::nullopt;
                };
                // The database can raise this level but not lower it: a stored 1 leaves a current
                // 2 as it is.
                if (auto iso = number(12); iso && *iso > ISO9001Konform) {
                    ISO9001Konform = *iso;
                    host_.LogMsg(QStringLiteral("Parameter param.ISO9001Konform=") + QString::number(*iso), clNone);
                    host_.SetISO9001Konform(*iso);
                }
                if (auto f = text(14); f && !f->isEmpty()) {
                    host_.SetDateFormat(*f);
                    host_.LogMsg(QStringLiteral("Parameter param.DateFormat=") + *f, clNone);
                }
                host_.SetInfoTexts(text(31).value_or(QString()).trimmed(), number(32).value_or(0),
                                   text(33).value_or(QString()).trimmed(), text(34).value_or(QString()).trimmed());
            }
            host_.PrepareVersionCheck();
            host_.TranslateFormDB();
            if (DataBaseTypeIndex == 0) {
                // SQLite keeps both settings per connection, so they have to be made after the
                // last connect above.
                select(db, QStringLiteral("PRAGMA foreign_keys = ON"));
                select(db, QStringLiteral("PRAGMA ignore_check_constraints = 0"));
            }
            {
                QSqlQuery q = select(db, QStringLiteral("SELECT ValFloat, ValInt, ValMemo FROM param WHERE ParNr=8"));
                if (q.next())
                    for (const TLogLine& l :
                         BackupStatusLines(Clock::instance().now(), q.value(0).toDouble(), q.value(1).toInt(), q.value(2)))
                        host_.LogMsg(l.text, l.color);
            }
            TraceRename(QStringLiteral("tmrBackgroundTimer16"));
            for (const char* name : {"qAdr", "qGehause", "FillcboCaseLib", "qKiste", "TypTreeOpen", "qBauteil"}) {
                // Named before the dataset opens, so an exception from "qKiste" is reported with "
                // (qKiste)". It then reaches the outer handler, which disconnects and starts the
                // whole sequence again later.
                setSubStep(QString::fromLatin1(name));
                host_.OpenDataset(SubStep);
            }
            setSubStep(QStringLiteral("BauteilOpen"));
            setSubStep(QStringLiteral("FillcboBLagerLib"));
            host_.OpenDataset(SubStep);
        }
        SubStep.clear();
        host_.TimerSetEnabled(true);
        host_.LogMsg(QStringLiteral("Database connected."), clLogSuccess);
        host_.AfterConnect();
        // The wish is used up by the first successful connect; a later reconnect does not switch
        // to read-only again.
        if (StartReadOnly) {
            host_.SwitchReadOnly();
            StartReadOnly = false;
        }
        TraceRename(QStringLiteral("tmrBackgroundTimer17"));
        host_.SetCursor(TBackgroundCursor::Default);
        return true;
    } catch (const ELoginCancelled& e) {
        // the user's own choice: one line, no retry until the user asks again
        restoreTrace();
        // Tick tests this flag before connecting, so the timer can be switched on again below
        // without bringing the login back.
        LoginCancelled = true;
        host_.SetCursor(TBackgroundCursor::Default);
        host_.LogMsg(ConnectFailureMessage(e.Message(), SubStep), clNone);
        host_.TimerSetEnabled(true);
        host_.ShowLog(false);
        host_.FreeSplash();
        return false;
    } catch (const std::exception& e) {
        restoreTrace();
        ConnectFailure(ExceptionMessage(e));
        return false;
    }
}

// Returns true when the file can be opened. A locked file gets a second chance: the first check
// does not wait at all, and only then is the user told and the check repeated with a wait of up to
// kLockWaitMs.
bool TBackgroundMachine::CheckDatabaseFile(const QString& file) {
    DBFileProblem p = CheckSQLiteFile(file, 0, StartReadOnly);
    if (p.kind == DBFileProblem::Locked) {
        const QString wait = DBFileWaitLine(file, kLockWaitMs);
        host_.LogMsg(wait, clLogNote);
        host_.SetStatus(wait, clLogNote);
        // Lets the window show the notice before the next check holds up this thread.
        host_.ProcessMessages();
        p = CheckSQLiteFile(file, kLockWaitMs, StartReadOnly);
        host_.SetStatus(QString(), clNone);
    }
    if (!p) return true;
    // The frame of a refused database with the cause as a line of its own: a file whose
    // version cannot be read gets the refusal of an unreadable version, one that cannot be
    // opened at all the line of a failed connection.
    QStringList lines = host_.DBCheckRefusalLines(DBCheckCause{DBCheckCause::Unreadable, 0, {}});
    const bool unreadable = p.kind == DBFileProblem::Locked || p.kind == DBFileProblem::NotADatabase ||
                            p.kind == DBFileProblem::ForeignDatabase;
    qsizetype mainAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QLatin1String("E: "))) {
            mainAt = i;
            break;
        }
    // Without a marked line a frame of the same shape is built, with the main line between two
    // rules at index 2, so that the index used below is valid.
    if (mainAt < 0) {
        lines = {QString(), QString(31, QLatin1Char('-')), QString(), QString(31, QLatin1Char('-')), QString()};
        mainAt = 2;
    }
    // A file that cannot be opened gets the text of a failed connection, including the current
    // sub-step; the unreadable kinds keep the refusal line.
    if (!unreadable) lines[mainAt] = ConnectFailureMessage(p.driverText, SubStep);
    const QString cause = DBFileProblemLine(p);
    lines.insert(mainAt + 1, cause);
    // An unattended run has nobody to read an open log window, so it logs the lines, records the
    // failure and closes.
    if (BackupMode) {
        for (const QString& l : lines) host_.LogMsg(l, l.isEmpty() ? clNone : clLogError);
        host_.TimerSetEnabled(false);
        Stopped = true;
        BackupSucceeded = false;
        host_.CloseWindow();
        return false;
    }
    stopWithLines(lines, lines[mainAt] + QLatin1Char('\n') + cause);
    return false;
}

// Arms the timer for another try, except in backup mode, where the first failure is final and the
// window closes.
void TBackgroundMachine::ConnectFailure(const QString& message) {
    host_.SetCursor(TBackgroundCursor::AppStart);
    TZConnection& db = host_.DB();
    // The failure may have come after a successful connect, for instance while opening a dataset.
    // Tick connects only while the connection is closed, so without this the sequence would not
    // run again.
    if (db.Connected()) db.Disconnect();
    const QString msg = ConnectFailureMessage(message, SubStep);
    host_.LogMsg(msg, clNone);
    host_.AppendStartupError(msg);
    // A remembered sort order can itself make a dataset fail to open, so the sorts are cleared; if
    // there were some, the next try follows after 100 instead of 15000.
    const bool hadSort = host_.ClearQuerySorts();
    host_.TimerSetInterval(ConnectRetryInterval(hadSort));
    host_.TimerSetEnabled(true);
    host_.ShowLog(false);
    host_.FreeSplash();
    host_.ProcessMessages();
    if (BackupMode) {
        host_.TimerSetEnabled(false);
        Stopped = true;
        BackupSucceeded = false;
        host_.CloseWindow();
    }
}

}  // namespace vorak
