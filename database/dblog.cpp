/*
 * Passes the database layer's log lines to the installed sink, or to WriteLog while that sink is
 * empty; the trace level is LogLevel itself, not a copy.
 */
#include "database/dblog.h"

#include "foundation/uErrMessages.h"

namespace vorak::dblog {
namespace {
Sink& sink() {
    static Sink s;
    return s;
}
}  // namespace

void SetSink(Sink s) { sink() = std::move(s); }
Sink CurrentSink() { return sink(); }

void Write(const QString& text, int kind, int colour) {
    if (sink())
        sink()(text, kind, colour);
    else
        WriteLog(text, kind, TColor(colour));
}

int DebugMode() { return LogLevel; }
void SetDebugMode(int m) { LogLevel = m; }

}  // namespace vorak::dblog
