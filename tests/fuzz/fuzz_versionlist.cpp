// Any bytes as the version server's list: the entries read, their local file names built
// (never outside the temporary directory) and their links judged.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "config/versionlist.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString temp = QStringLiteral("/tmp/vorak-fuzz");
    for (const TVersionEntry& e : ReadVersionEntries(bytes)) {
        const QString file = VersionLocalFile(temp + QLatin1Char('/'), e.version, e.link);
        if (!file.isEmpty() && !file.startsWith(temp + QLatin1Char('/'))) std::abort();
        if (file.mid(temp.size() + 1).contains(QLatin1Char('/'))) std::abort();
        (void)IsAllowedDownloadLink(e.link);
        (void)SizeText(e.size);
        (void)DownloadDigestMatches(bytes, e.md5);
    }
    return 0;
}
