// Whatever a scanner types into the scanner analysis window: the hex dump shows every byte once
// in lines of at most 16, the memo and the character lines never crash and show no control
// character raw.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "labels/scaneranalysis.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList dump = ScanerHexDump(bytes);
    if (dump.size() != (bytes.size() + 15) / 16) std::abort();
    for (const QString& line : dump)
        if (line.size() < 49 || line.size() > 65) std::abort();
    const QString memo = ScanerMemoText(bytes);
    for (QChar c : memo)
        if (c.unicode() < 32) std::abort();
    const QString text = QString::fromUtf8(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString line = ScanerKeyPressLine(text.mid(i, n));
        if (!line.startsWith(QLatin1String("KP: "))) std::abort();
        for (QChar c : line)
            if (c.unicode() < 32) std::abort();
        i += n - 1;
    }
    (void)ScanerCodeCaption(text);
    return 0;
}
