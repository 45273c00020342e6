#pragma once
// Function trace and log writer.
//
// Every routine announces itself on a process-wide trace when it starts and removes itself
// when it ends (TraceScope does both). When an exception reaches the application, the
// trace tells which routines were running; the exception handler logs it and empties it.
// WriteLog is the program's log entry point: it hands lines to the installed hook (the
// main window's LogMsg) or, without hook, appends them to LogPath + LogFileName.
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include "foundation/sourcelocation.h"
#include <stdexcept>
#include <string>

namespace vorak {

// Colour values in blue-green-red byte order (as stored and passed around by the program).
using TColor = quint32;
inline constexpr TColor clNone = 0;
inline constexpr TColor clLogError = 0xC0C0FF;    // light red
inline constexpr TColor clLogNote = 0xA0FFFF;     // notes and warnings
inline constexpr TColor clLogSuccess = 0xA0FFA0;  // success
inline constexpr TColor clLogTrace = 0xFFF0F0;    // very light blue
QColor bgrToQColor(TColor color);

// Base of the program's own exceptions: keeps where it was thrown.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message, SourceLocation where = SourceLocation::current());
    QString message() const { return message_; }
    // "file:line" of the throw (file name without directories); empty when unknown.
    QString location() const { return location_; }

private:
    QString message_;
    QString location_;
};

// The silent abort: ends the current user action without any message. Never logged by
// the application's exception handlers.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// Message text of any exception (UTF-8 of what() for foreign ones).
QString ExceptionMessage(const std::exception& e);

// Log hook: Msg, Kind, Color.
using TLogHook = std::function<void(const QString&, int, TColor)>;

// Globals of the unit.
extern int LogLevel;        // trace level; 2 or more writes "F" lines
extern QString LogPath;     // directory of the log files with trailing "/", empty = current dir
extern QString LogFileName; // file used by WriteLog without hook; default "yymmdd Log.txt"

void TraceEnter(const QString& name, const QString& step = {});
void TraceLeave(const QString& step = {});
void TraceRename(const QString& name, const QString& step = {});
void TraceClear();
// For handlers that catch and go on: logs "ErrRaise: " + message + text + trace path,
// empties the trace and writes the pending step text. e may be nullptr.
void TraceRaise(const std::exception* e, const QString& text);
void WriteLog(const QString& msg, int kind = 0, TColor color = clNone);
void SetLogHook(TLogHook hook);  // empty function removes the hook
// LogPath := directory part of fileName (with trailing "/"), LogFileName := its name part;
// removes the hook.
void SetLogFile(const QString& fileName, bool flag = false);

// Names on the trace, outermost first (diagnostics and tests).
QStringList TraceNames();
int TraceDepth();
QString TraceStep();

// Resets the screen cursor to the default (drops every override cursor of the application).
void ResetScreenCursor();

// The trace stack with its application exception handler.
class TErrMsgCls {
public:
    static TErrMsgCls& instance();
    // The application exception handler: logs "En: " continuation lines and the "E: " line
    // with the trace path and the location of the throw, empties the trace, writes the step.
    void AppException(QObject* sender, const std::exception& e);
    // Same with an explicit location text (as the platform's back-trace would give it).
    void AppException(QObject* sender, const QString& message, const QString& locationText);

private:
    TErrMsgCls();
};

// Application exception handlers: every exception that escapes an event handler runs all of
// them in order (TErrMsgCls::AppException is registered first at start).
using TExceptionEvent = std::function<void(QObject* sender, const std::exception& e)>;
int AddApplicationExceptionHandler(TExceptionEvent handler, bool asFirst = false);
void RemoveApplicationExceptionHandler(int id);
// Runs all registered handlers; an exception thrown by a handler is dropped.
void HandleApplicationException(QObject* sender, const std::exception& e);

// Enters the trace in its constructor; its destructor leaves only when no new exception is
// in flight, so an exception keeps the names for the exception handler.
class TraceScope {
public:
    explicit TraceScope(const QString& name, const QString& step = {});
    ~TraceScope();
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;
    // Leaves now (with a step text); the destructor then does nothing.
    void leave(const QString& step = {});
    void rename(const QString& name, const QString& step = {}) { TraceRename(name, step); }

private:
    int uncaught_;
    bool left_ = false;
};

}  // namespace vorak
