/*
 * Turns the program's arguments into either a stand-alone task or the set-up of the main window,
 * and tidies up after an exception. HandleCommandLine looks for an option that replaces the main
 * window and runs it on the CommandLineTasks object passed in; the base class methods here only
 * report the task's name. ScanMainArguments makes its own pass over the arguments, filling the
 * shared CommandOptions and picking the configuration file. Tasks and SetTasks share one pointer,
 * with a built-in object in its place while it is null.
 */
#include "app/appentry.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include "foundation/KvUtilK.h"
#include "foundation/clock.h"
#include "foundation/paths.h"
#include "foundation/startvalues.h"
#include "vorak_version.h"

namespace vorak {

QString BannerLine1() { return QStringLiteral("Vorak - Quelvar"); }
QString BannerLine2() { return QStringLiteral("Copyright (C) Vorak-Autoren, V" VORAK_VERSION_FULL); }

namespace {
void missing(const QString& task, bool alsoLog) {
    const QString text = CommandLineTasks::MissingTaskText(task);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    if (alsoLog) WriteLog(text, 0, clLogError);
}

CommandLineTasks g_defaultTasks;
CommandLineTasks* g_tasks = nullptr;
}  // namespace

QString CommandLineTasks::MissingTaskText(const QString& task) {
    return QStringLiteral("Task not available in this build: ") + task;
}

void CommandLineTasks::TfrmKonfig() { missing(QStringLiteral("TfrmKonfig"), true); }
void CommandLineTasks::TfrmUninstall() { missing(QStringLiteral("TfrmUninstall"), false); }
void CommandLineTasks::LaunchCHMHelp(const QString&, int) { missing(QStringLiteral("LaunchCHMHelp"), false); }
void CommandLineTasks::AutoBackup(const QString&) { missing(QStringLiteral("AutoBackup"), false); }

CommandLineTasks& Tasks() { return g_tasks ? *g_tasks : g_defaultTasks; }
// Stores the pointer alone, so the object must outlive its use; null goes back to g_defaultTasks.
void SetTasks(CommandLineTasks* tasks) { g_tasks = tasks; }

QString ConfigModeErrorLog() {
    const QString name = Clock::instance().now().toString(QStringLiteral("yyMMdd")) + QStringLiteral(" Error.log");
    return DirectoryExistsU8(QStringLiteral("Log")) ? QStringLiteral("Log/") + name : name;
}

// Options of the first loop win over a backup wherever they stand: "-b x -h" starts the help and
// no backup.
bool HandleCommandLine(const QStringList& args, CommandLineTasks& tasks, QTextStream& out) {
    TraceScope trace(QStringLiteral("HandleCommandLine"));
    for (const QString& raw : args) {
        const QString a = raw.toLower();
        if (a == QLatin1String("-k") || a == QLatin1String("--konfig") || a == QLatin1String("/k")) {
            // Comes before the task, so that what TfrmKonfig writes through WriteLog follows the
            // switch of the log file.
            SetLogFile(ConfigModeErrorLog(), false);
            ScaledComboItemHeight = 0;
            ScaledFontHeight = 0;
            LanguageFileName.clear();
            tasks.TfrmKonfig();
            return true;
        }
        if (a == QLatin1String("-uninstall")) {
            tasks.TfrmUninstall();
            return true;
        }
        if (a == QLatin1String("-h") || a == QLatin1String("--help") || a == QLatin1String("/h")) {
            out << " Start help with KChmViewer..." << '\n';
            out.flush();
            tasks.LaunchCHMHelp(ChangeFileExt(ProgramPath, QStringLiteral(".chm")), 1);
            return true;
        }
    }
    // A backup option counts only as first or second argument; in third place it is passed over.
    const int n = int(std::min<qsizetype>(args.size(), 2));
    for (int i = 0; i < n; ++i) {
        const QString a = args.at(i).toLower();
        if (a == QLatin1String("-b") || a == QLatin1String("--backup") || a == QLatin1String("/b")) {
            // Taken from args and not from the lowered copy, so the path keeps its case; empty
            // when the option comes last.
            const QString target = i + 1 < int(args.size()) ? args.at(i + 1) : QString();
            out << "AutoBackup: " << target << '\n';
            out.flush();
            tasks.AutoBackup(target);
            return true;
        }
    }
    return false;
}

QString ScanMainArguments(const QStringList& args, const TLogHook& log) {
    TraceScope trace(QStringLiteral("ScanMainArguments"));
    auto logLine = [&](const QString& s) {
        if (log)
            log(s, 0, clNone);
        else
            WriteLog(s, 0, clNone);
    };
    QString iniFileName = ChangeFileExt(ProgramPath, QStringLiteral(".ini"));
    CommandOptions.Clear();
    for (int idx = 0; idx < int(args.size()); ++idx) {
        const int i = idx + 1;
        QString a = args.at(idx);
        // "/" also starts options; an absolute path of an existing file or directory is a path
        if (a.startsWith(QLatin1Char('-')) || (a.startsWith(QLatin1Char('/')) && !QFileInfo::exists(a))) {
            // Just one character goes, so "--konfig" is kept as "-konfig".
            a.remove(0, 1);
            if (a.isEmpty()) continue;
            CommandOptions.Add(a);
            logLine(QStringLiteral("EXEParam: ") + a);
            continue;
        }
        a = CommandLinePath(a);
        if (a.isEmpty()) continue;
        if (!FileExistsU8(a)) continue;
        // Outside backup mode the last existing file wins. In backup mode only argument 1 counts,
        // so in "-b old.sq3" an existing target is not taken for the configuration.
        if (!BackupMode || i == 1) iniFileName = a;
        logLine(QStringLiteral("EXEParam: ") + a);
    }
    return iniFileName;
}

void AppExceptionHandler(QObject*, const std::exception&) {
    frmSplash.free(true);
    MainDataSets::EnableAllControls();
    frmPBar.free(true);
}

}  // namespace vorak
