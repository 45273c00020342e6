#pragma once
// Program entry without widgets: the banner, the command-line tasks, the argument scan of the
// main window's creation and the application exception handler of the main window.
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <exception>
#include <functional>

#include "foundation/guardedrun.h"  // DispatchGuarded
#include "foundation/uErrMessages.h"

class QObject;

namespace vorak {

QString BannerLine1();  // "Vorak - Quelvar"
QString BannerLine2();  // "Copyright (C) Vorak-Autoren, V4.2.24827-64"

// The tasks a command-line option runs instead of the main window. Each returns when its task
// has finished. Until the real tasks exist, each writes one line naming the missing task to
// standard error (TfrmKonfig also into the error log through WriteLog).
class CommandLineTasks {
public:
    virtual ~CommandLineTasks() = default;
    // The configuration dialog alone: created as the application's first window, centred,
    // RunsAlone set; the event loop runs until it closes.
    virtual void TfrmKonfig();
    // The uninstall window; the event loop runs until it closes.
    virtual void TfrmUninstall();
    virtual void LaunchCHMHelp(const QString& fileName, int context);
    virtual void AutoBackup(const QString& target);

    static QString MissingTaskText(const QString& task);
};

// The tasks in use by the program (default: the missing-task lines). Not owned.
CommandLineTasks& Tasks();
void SetTasks(CommandLineTasks* tasks);

// The error log of the configuration mode: "Log/yymmdd Error.log" when ./Log exists, else
// "yymmdd Error.log".
QString ConfigModeErrorLog();

// args: the arguments without the program (argument 1 first). Runs the first task an argument
// asks for and returns true; false when none does. Banner-like lines go to out.
bool HandleCommandLine(const QStringList& args, CommandLineTasks& tasks, QTextStream& out);

// The argument scan of the main window's creation: fills CommandOptions (options without
// their "-" or "/") and returns the configuration file name (ProgramPath with ".ini", or the
// file named on the command line). Lines "EXEParam: ..." go to log with kind 0, no colour.
QString ScanMainArguments(const QStringList& args, const TLogHook& log = {});

// The main window's application exception handler: frees the splash window, re-enables the
// controls of the main window's datasets and frees an open progress window.
void AppExceptionHandler(QObject* sender, const std::exception& e);

}  // namespace vorak
