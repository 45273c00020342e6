/*
 * Keeps a stack of the names of running routines with one pending step text, and writes the
 * program's log lines to a hook or a file. TraceEnter pushes a name and TraceLeave pops it; a
 * TraceScope left through an exception keeps its name there. AppException or TraceRaise then joins
 * the remaining names into a path, logs it and empties the stack. HandleApplicationException hands
 * an exception to the registered handlers in list order. The stack has no lock and belongs to the
 * UI thread, while the hook is guarded by a mutex.
 */
#include "foundation/uErrMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <vector>

#include "foundation/clock.h"

namespace vorak {

int LogLevel = 0;
QString LogPath;
QString LogFileName;

// The lowest byte is red, so 0xC0C0FF becomes red 255, green 192, blue 192.
QColor bgrToQColor(TColor color) {
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

namespace {

QString locationText(const SourceLocation& where) {
    const char* file = where.file_name();
    if (!file || !*file || where.line() == 0) return {};
    return QFileInfo(QString::fromUtf8(file)).fileName() + QLatin1Char(':') + QString::number(where.line());
}

// Counts bytes, not characters, so "ä" is 2; the line limits in AppException are measured this
// way.
int utf8Len(const QString& s) { return int(s.toUtf8().size()); }

struct TraceState {
    std::vector<QString> names;  // bottom (outermost) first
    // One text for the whole stack, not one per level: entering, leaving and renaming each
    // overwrite it, even with an empty text.
    QString step;
};

TraceState& state() {
    static TraceState s;
    return s;
}

// Guards the unlocked trace state. It passes while no application object exists, and Q_ASSERT does
// nothing in builds that define QT_NO_DEBUG.
void assertUiThread() {
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
}

QString indent(std::size_t depth) { return QString(int(depth) * 2, QLatin1Char(' ')); }

void traceLine(const QString& line) {
    if (LogLevel >= 2) WriteLog(line, 0, clLogTrace);
}

// Reading also clears, so a step is reported with one exception only.
QString takeStep() {
    QString s = state().step;
    state().step.clear();
    return s;
}

QMutex& hookMutex() {
    static QMutex m;
    return m;
}

TLogHook& hookRef() {
    static TLogHook hook;
    return hook;
}

struct HandlerEntry {
    int id;
    TExceptionEvent fn;
};

struct HandlerList {
    std::vector<HandlerEntry> entries;
    // Counts up without reusing numbers, so an old id cannot remove a handler added later.
    int nextId = 1;
};

HandlerList& handlers() {
    static HandlerList list;
    return list;
}

}  // namespace

// The text is held twice: as UTF-8 for what(), so that plain std::exception handlers can read it,
// and as QString for message().
Exception::Exception(const QString& message, SourceLocation where)
    : std::runtime_error(message.toStdString()), message_(message), location_(locationText(where)) {}

QString ExceptionMessage(const std::exception& e) {
    if (auto* own = dynamic_cast<const Exception*>(&e)) return own->message();
    return QString::fromUtf8(e.what());
}

void TraceEnter(const QString& name, const QString& step) {
    assertUiThread();
    auto& st = state();
    // Measured before the push, while TraceLeave measures after the pop, so both lines of a
    // routine get the same indent.
    const QString ind = indent(st.names.size());
    st.names.push_back(name);
    traceLine(QStringLiteral("F:  ") + ind + name);
    st.step = step;
}

void TraceLeave(const QString& step) {
    assertUiThread();
    auto& st = state();
    // Happens when a leave follows a handler that already emptied the stack; it is only logged,
    // and the step is still stored.
    if (st.names.empty()) {
        traceLine(QStringLiteral("F:REMOVE"));
    } else {
        const QString name = st.names.back();
        st.names.pop_back();
        traceLine(QStringLiteral("F: ") + indent(st.names.size()) + QLatin1Char('-') + name);
    }
    st.step = step;
}

void TraceRename(const QString& name, const QString& step) {
    assertUiThread();
    auto& st = state();
    if (!st.names.empty()) st.names.back() = name;
    traceLine(QStringLiteral("Fx: ") + indent(st.names.size()) + name);
    st.step = step;
}

void TraceClear() {
    assertUiThread();
    auto& st = state();
    st.step.clear();
    if (st.names.empty()) {
        traceLine(QStringLiteral("F:CLEAR"));
        return;
    }
    QString text;
    for (const QString& n : st.names) text += n + QLatin1Char('|');
    st.names.clear();
    traceLine(QStringLiteral("F:CLEAR ") + text);
}

void TraceRaise(const std::exception* e, const QString& text) {
    assertUiThread();
    auto& st = state();
    const QString step = takeStep();
    traceLine(QStringLiteral("F:RAISE"));
    QString path;
    while (!st.names.empty()) {
        // Names are popped innermost first and put in front, so A, B, C reads "A|B|C|"; chopping
        // the last bar gives " (A|B|C)".
        path = st.names.back() + QLatin1Char('|') + path;
        st.names.pop_back();
    }
    if (!path.isEmpty()) path = QStringLiteral(" (") + path.chopped(1) + QLatin1Char(')');
    QString line = text;
    if (e) line = ExceptionMessage(*e) + QLatin1Char(' ') + text;
    WriteLog(QStringLiteral("ErrRaise: ") + line + path, 0, clLogError);
    ResetScreenCursor();
    if (!step.isEmpty()) WriteLog(step, 0, clLogError);
}

void WriteLog(const QString& msg, int kind, TColor color) {
    // The hook is copied under the lock and called after its release. A hook that itself calls
    // WriteLog or SetLogHook would otherwise block on the non-recursive mutex.
    TLogHook hook;
    {
        QMutexLocker lock(&hookMutex());
        hook = hookRef();
    }
    if (hook) {
        hook(msg, kind, color);
        return;
    }
    const QDateTime now = Clock::instance().now();
    // The name is fixed at the first write and then kept, so a run past midnight stays in the same
    // file.
    if (LogFileName.isEmpty()) LogFileName = now.toString(QStringLiteral("yyMMdd")) + QStringLiteral(" Log.txt");
    // Joined without a separator, hence LogPath has to end in "/" unless it is empty.
    QFile f(LogPath + LogFileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;  // not reported: the program goes on
    f.write((now.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + msg + QLatin1Char('\r')).toUtf8());
}

void SetLogHook(TLogHook hook) {
    QMutexLocker lock(&hookMutex());
    hookRef() = std::move(hook);
}

void SetLogFile(const QString& fileName, bool) {
    // "logs/a.txt" is split into "logs/" and "a.txt"; a name without a slash leaves LogPath empty,
    // meaning the current directory.
    const int slash = int(fileName.lastIndexOf(QLatin1Char('/')));
    LogPath = slash >= 0 ? fileName.left(slash + 1) : QString();
    LogFileName = slash >= 0 ? fileName.mid(slash + 1) : fileName;
    SetLogHook({});
}

QStringList TraceNames() {
    QStringList out;
    for (const QString& n : state().names) out << n;
    return out;
}

int TraceDepth() { return int(state().names.size()); }
QString TraceStep() { return state().step; }

void ResetScreenCursor() {
    // Override cursors exist only with a GUI application, so a console run returns here.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
}

// Registers itself at the front of the handler list. The constructor is private and runs once,
// through instance().
TErrMsgCls::TErrMsgCls() {
    AddApplicationExceptionHandler(
        [this](QObject* sender, const std::exception& e) { AppException(sender, e); }, true);
}

TErrMsgCls& TErrMsgCls::instance() {
    static TErrMsgCls inst;
    return inst;
}

void TErrMsgCls::AppException(QObject* sender, const std::exception& e) {
    QString where;
    if (auto* own = dynamic_cast<const Exception*>(&e)) where = own->location();
    AppException(sender, ExceptionMessage(e), where);
}

void TErrMsgCls::AppException(QObject*, const QString& message, const QString& locationText) {
    auto& st = state();
    const QString step = takeStep();
    // Locations of 11 bytes or fewer are left out: "a.cpp:12" has 8 and is dropped, "main.cpp:120"
    // has 12 and is kept.
    const QString location = utf8Len(locationText) > 11 ? QLatin1Char('(') + locationText + QLatin1Char(')') : QString();
    QString path;
    while (!st.names.empty()) {
        const QString name = st.names.back();
        st.names.pop_back();
        // Keeps each line short. With 150 bytes gathered and a name of 100, the sum of 250 reaches
        // the limit, so the gathered inner part is logged first and the outer names start a new
        // path.
        if (utf8Len(name) + utf8Len(path) >= 245) {
            WriteLog(QStringLiteral("En: ") + path, 0, clLogError);
            path.clear();
        }
        path = name + QLatin1Char('|') + path;
    }
    if (!path.isEmpty()) {
        if (utf8Len(path) + utf8Len(location) >= 245) {
            WriteLog(QStringLiteral("En: ") + path + (location.isEmpty() ? QString() : QLatin1Char(' ') + location), 0,
                     clLogError);
            path.clear();
        } else {
            path = QStringLiteral(" (") + path.chopped(1) + QLatin1Char(')');
            if (!location.isEmpty()) path += QLatin1Char('/') + location;
        }
    }
    // When message and path together reach 250 bytes, the path goes on its own line ahead of the
    // message, which is not cut.
    if (utf8Len(message) + utf8Len(path) >= 250) {
        WriteLog(QStringLiteral("En: ") + path, 0, clLogError);
        path.clear();
    }
    WriteLog(QStringLiteral("E: ") + message + path, 0, clLogError);
    if (!step.isEmpty()) WriteLog(step, 0, clLogError);
    ResetScreenCursor();
}

int AddApplicationExceptionHandler(TExceptionEvent handler, bool asFirst) {
    auto& h = handlers();
    const int id = h.nextId++;
    if (asFirst)
        h.entries.insert(h.entries.begin(), HandlerEntry{id, std::move(handler)});
    else
        h.entries.push_back(HandlerEntry{id, std::move(handler)});
    return id;
}

void RemoveApplicationExceptionHandler(int id) {
    auto& e = handlers().entries;
    e.erase(std::remove_if(e.begin(), e.end(), [id](const HandlerEntry& x) { return x.id == id; }), e.end());
}

void HandleApplicationException(QObject* sender, const std::exception& e) {
    TErrMsgCls::instance();  // its handler is always the first one
    // Iterating over a copy lets a handler add or remove handlers; such changes apply from the
    // next exception on.
    const auto copy = handlers().entries;
    for (const auto& h : copy) {
        try {
            h.fn(sender, e);
        } catch (...) {
        }
    }
}

TraceScope::TraceScope(const QString& name, const QString& step) : uncaught_(std::uncaught_exceptions()) {
    TraceEnter(name, step);
}

TraceScope::~TraceScope() {
    // Compares with the count at construction instead of zero. A scope created in a destructor
    // during unwinding starts at 1 and still leaves normally; only a further exception raises the
    // count and keeps the name.
    if (left_ || std::uncaught_exceptions() > uncaught_) return;
    TraceLeave();
}

void TraceScope::leave(const QString& step) {
    if (left_) return;
    // Set before the pop, so neither a second call nor the destructor can remove the caller's
    // name.
    left_ = true;
    TraceLeave(step);
}

}  // namespace vorak
