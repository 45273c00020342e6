// Any bytes as serial data shown by the terminal in each display mode (the view never loses
// the text it had and hex lines stay within 48 characters), and as a stored conversion table:
// what a table reads back to writes out and reads back to the same entries.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "extras/terminal.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    static const TTermTable hex = TermTemplate(QStringLiteral("HEX"), QStringLiteral("HEX"));
    for (TermMode mode : {TermMode::Ansi, TermMode::Hex, TermMode::Custom, TermMode::None}) {
        TTermChunkInput in;
        in.mode = mode;
        in.lastLine = QStringLiteral("ab");
        in.chunk = bytes;
        in.table = mode == TermMode::Custom ? &hex : nullptr;
        const QStringList lines = TermConvertChunk(in);
        if (lines.isEmpty() || !lines.first().startsWith(QLatin1String("ab"))) std::abort();
        if (mode == TermMode::Hex)
            for (const QString& l : lines.mid(1))
                if (l.size() > 48) std::abort();
    }
    TTermTable t;
    TermTableFromText(QString::fromUtf8(bytes), t);
    TTermTable back;
    TermTableFromText(TermTableText(t), back);
    if (back.texts != t.texts || back.breaks != t.breaks) std::abort();
    (void)TermSendBytes(QString::fromUtf8(bytes), true, true);
    return 0;
}
