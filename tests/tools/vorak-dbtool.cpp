// Developer tool for the schema code (built with the tests, not installed).
//   vorak-dbtool ddl <dialect> <table>   prints the rewritten definition; the existence
//                                        test of PostgreSQL and Firebird answers "absent".
//   vorak-dbtool create <file> [--mp3]   creates the schema of a new SQLite file (log to stdout)
//   vorak-dbtool schema <file>           prints every table with its columns in order and
//                                        the schema version row
//   vorak-dbtool check <file>            runs the integrity check (log to stdout) and its result line
//   vorak-dbtool fixture <version> <file> builds a new SQLite file at an old schema version
//   vorak-dbtool upgrade <file>          runs the version check and upgrade steps (log to stdout);
//                                        a refused file prints the start-up's refusal lines
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>
#include <memory>

#include "database/connection.h"
#include "database/creators.h"
#include "database/integrity.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "database/upgrade.h"
#include "database/upgrade_fixture.h"
#include "database/version.h"
#include "foundation/uErrMessages.h"

using namespace vorak;

namespace {

// Matches names without regard to case, then falls back to a plain number, so "PG" gives
// dbtPostgreSQL and "3" gives 3. Text that is neither gives -1. A number comes back unchecked, so
// the caller must test the range.
int dialectType(const QString& name) {
    const QString n = name.toLower();
    if (n == QLatin1String("sqlite")) return dbtSQLite;
    if (n == QLatin1String("mysql") || n == QLatin1String("mariadb")) return dbtMySQL;
    if (n == QLatin1String("firebird")) return dbtFirebird;
    if (n == QLatin1String("postgresql") || n == QLatin1String("pg")) return dbtPostgreSQL;
    if (n == QLatin1String("mssql")) return dbtMsSQL;
    if (n == QLatin1String("freetds")) return dbtFreeTDSMsSQL;
    if (n == QLatin1String("sybase")) return dbtSybase;
    if (n == QLatin1String("sybasemssql")) return dbtSybaseMsSQL;
    bool ok = false;
    const int v = n.toInt(&ok);
    return ok ? v : -1;
}

// Returns 2 so that a command can end with "return usage(err)". Exit code 2 stands for wrong
// arguments, 1 for a command that failed while working.
int usage(QTextStream& err) {
    err << "usage: vorak-dbtool ddl <sqlite|mysql|firebird|postgresql|mssql|freetds|sybase|sybasemssql> <table>\n"
           "       vorak-dbtool create <file.sq3> [--mp3]\n"
           "       vorak-dbtool schema <file.sq3>\n"
           "       vorak-dbtool check <file.sq3>\n"
           "       vorak-dbtool fixture <version> <file.sq3>\n"
           "       vorak-dbtool upgrade <file.sq3>\n";
    return 2;
}

int cmdDdl(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) return usage(err);
    const int type = dialectType(args[0]);
    // One test covers both ways to fail: an unknown name arrives as -1, and a number such as "9"
    // passes dialectType unchanged and stops here.
    if (type < 0 || type > 7) {
        err << "unknown dialect: " << args[0] << "\n";
        return 2;
    }
    const TableDef* t = FindTableDef(args[1]);
    if (!t) {
        err << "unknown table: " << args[1] << "\n";
        return 2;
    }
    QStringList lines = NeutralCreateLines(*t);
    try {
        // Rewrites lines in place for the dialect. The callback answers false without asking a
        // database, which is why this command needs no connection. Output starts only after the
        // call has succeeded, so an exception leaves nothing half printed on stdout.
        ChgCreateLines(lines, t->tableName(), type, [](const QString&, const QString&) { return false; });
    } catch (const std::exception& e) {
        err << ExceptionMessage(e) << "\n";
        return 1;
    }
    for (const QString& l : lines) out << l << "\n";
    return 0;
}

// The sink keeps a reference to out, so the stream must outlive each log call; the commands pass
// the one that main owns. Flushing after each line lets the log appear while a long step is still
// running. The two numbers that come with the text are ignored.
void logToStdout(QTextStream& out) {
    dblog::SetSink([&out](const QString& text, int, int) {
        out << text << "\n";
        out.flush();
    });
}

// Hands the connection over without calling Connect itself, unlike the schema, check and upgrade
// commands. The log sink is set first, so that messages from CreateTables reach stdout.
int cmdCreate(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.isEmpty() || args.size() > 2) return usage(err);
    logToStdout(out);
    TZConnection conn(QStringLiteral("dbtool"));
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetDatabase(args[0]);
    try {
        CreateTables(conn, dbtSQLite, args.size() == 2 && args[1] == QLatin1String("--mp3"));
    } catch (const std::exception& e) {
        err << "E: " << ExceptionMessage(e) << "\n";
        return 1;
    }
    return 0;
}

int cmdSchema(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) return usage(err);
    // SQLite by default creates a missing file when it is opened, so a mistyped path would
    // otherwise look like an empty database.
    if (!QFileInfo::exists(args[0])) {
        err << "E: file not found: " << args[0] << "\n";
        return 1;
    }
    TZConnection conn(QStringLiteral("dbtool"));
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetDatabase(args[0]);
    try {
        conn.Connect();
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        // Leaves out SQLite's internal tables such as sqlite_sequence. The underscore is itself a
        // LIKE wildcard for one character, so a table named sqliteXdata would be left out as well.
        q->SQL().SetText(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
        q->Open();
        // All names are collected before the loop below, because that loop reuses q for the column
        // queries and would lose the position in this result.
        QStringList tables;
        for (q->First(); !q->Eof(); q->Next()) tables << q->Fields(0)->AsString();
        q->Close();
        for (const QString& t : tables) {
            q->SQL().SetText(QStringLiteral("SELECT name FROM pragma_table_info(:Tab)"));
            q->ParamByName(QStringLiteral("Tab"))->SetAsString(t);
            q->Open();
            QStringList cols;
            for (q->First(); !q->Eof(); q->Next()) cols << q->Fields(0)->AsString();
            q->Close();
            out << t << ": " << cols.join(QStringLiteral(", ")) << "\n";
        }
        if (tables.contains(QStringLiteral("param"))) {
            q->SQL().SetText(QStringLiteral("SELECT ValText FROM param WHERE ParNr=1"));
            q->Open();
            out << "param 1: " << (q->IsEmpty() ? QStringLiteral("<none>") : q->Fields(0)->AsString()) << "\n";
            q->Close();
        }
    } catch (const std::exception& e) {
        err << "E: " << ExceptionMessage(e) << "\n";
        return 1;
    }
    return 0;
}

// The exit code is 0 for both results of the check and 1 only for a missing file or an exception.
// A script that wants to know whether errors were found has to read the result line.
int cmdCheck(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) return usage(err);
    if (!QFileInfo::exists(args[0])) {
        err << "E: file not found: " << args[0] << "\n";
        return 1;
    }
    logToStdout(out);
    TZConnection conn(QStringLiteral("dbtool"));
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetDatabase(args[0]);
    try {
        conn.Connect();
        // Takes a TZQuery, not the read-only kind used by cmdSchema: the result line for false
        // says that errors were fixed, so the check may write to the file.
        std::unique_ptr<TZQuery> q(CreateQuery(&conn));
        const bool ok = CheckIntegrity(*q, dbtSQLite);
        out << (ok ? QStringLiteral(" Check integrity -> IO")
                   : QStringLiteral(" Check integrity -> Errors are fixed, please close and reopen Vorak"))
            << "\n";
    } catch (const std::exception& e) {
        err << "E: " << ExceptionMessage(e) << "\n";
        return 1;
    }
    return 0;
}

int cmdFixture(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 2) return usage(err);
    // Refuses an existing file, so the old schema is never built over tables that are already
    // there. The version text goes to BuildUpgradeFixture as typed.
    if (QFileInfo::exists(args[1])) {
        err << "E: file exists: " << args[1] << "\n";
        return 1;
    }
    logToStdout(out);
    TZConnection conn(QStringLiteral("dbtool"));
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetDatabase(args[1]);
    try {
        BuildUpgradeFixture(conn, dbtSQLite, args[0]);
        // Closes inside the try block, so an error raised while closing is also reported and gives
        // exit code 1.
        conn.Disconnect();
    } catch (const std::exception& e) {
        err << "E: " << ExceptionMessage(e) << "\n";
        return 1;
    }
    return 0;
}

int cmdUpgrade(const QStringList& args, QTextStream& out, QTextStream& err) {
    if (args.size() != 1) return usage(err);
    if (!QFileInfo::exists(args[0])) {
        err << "E: file not found: " << args[0] << "\n";
        return 1;
    }
    logToStdout(out);
    // The table list and the upgrade steps are set up before CheckDBUpdate is called below.
    InitTableList();
    RegisterUpgradeSteps();
    TZConnection conn(QStringLiteral("dbtool"));
    conn.SetProtocol(QStringLiteral("sqlite-3"));
    conn.SetDatabase(args[0]);
    // The file comes from outside: its stored SQL and triggers are not trusted.
    conn.SetUntrusted(true);
    // Passed by pointer to CheckDBUpdate and then turned into the printed lines.
    DBCheckCause cause;
    try {
        conn.Connect();
    } catch (const std::exception& e) {
        err << "E: " << ExceptionMessage(e) << "\n";
        return 1;
    }
    const bool usable = CheckDBUpdate(&conn, dbtSQLite, &cause);
    // The lines depend on cause alone and the exit code on usable alone: 0 for a usable database,
    // 1 otherwise.
    for (const QString& l : DBCheckRefusalLines(cause)) out << l << "\n";
    return usable ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // arguments() needs the application object made above. mid(1) drops the program name and
    // takeFirst then removes the command, so each command counts its own arguments only: "create
    // a.sq3 --mp3" reaches cmdCreate with two.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return usage(err);
    const QString cmd = args.takeFirst();
    if (cmd == QLatin1String("ddl")) return cmdDdl(args, out, err);
    if (cmd == QLatin1String("create")) return cmdCreate(args, out, err);
    if (cmd == QLatin1String("schema")) return cmdSchema(args, out, err);
    if (cmd == QLatin1String("check")) return cmdCheck(args, out, err);
    if (cmd == QLatin1String("fixture")) return cmdFixture(args, out, err);
    if (cmd == QLatin1String("upgrade")) return cmdUpgrade(args, out, err);
    return usage(err);
}
