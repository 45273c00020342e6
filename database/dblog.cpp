#include "database/dblog.h"

namespace vorak::dblog {
namespace {
Sink& sink() {
    static Sink s;
    return s;
}
int& mode() {
    static int m = 0;
    return m;
}
}  // namespace

void SetSink(Sink s) { sink() = std::move(s); }

void Write(const QString& text, int kind, int colour) {
    if (sink()) sink()(text, kind, colour);
}

int DebugMode() { return mode(); }
void SetDebugMode(int m) { mode() = m; }

}  // namespace vorak::dblog
