// Any text typed into the SQL console, cut into statements: no statement is empty or carries
// blanks at its ends, and each is a piece of the text as typed, the pieces in the text's order.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "extras/sqlscript.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype from = 0;
    for (const QString& s : SplitScriptStatements(text)) {
        if (s.isEmpty() || s != s.trimmed()) std::abort();
        const qsizetype at = text.indexOf(s, from);
        if (at < 0) std::abort();
        from = at + s.size();
    }
    return 0;
}
