// Any bytes a scanner may type, read as Latin-1 and as UTF-8, through the scan decoder; and
// the property that elements without control characters come back unchanged from a part
// code: each input line is one element value under identifier P.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdlib>

#include "labels/partcodebuilder.h"
#include "labels/scandecoder.h"
#include "labels/scanvalues.h"

using namespace vorak;

namespace {

void decode(const QString& text) {
    const ScanDecoded d = ScanDecoder().decode(text);
    ScanValues values;
    for (const QString& e : d.elements) values.Add(e, false);
    (void)Scan1DDisplay(text);
    (void)Scan1DSearch(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    decode(QString::fromLatin1(bytes));
    const QString utf8 = QString::fromUtf8(bytes);
    decode(utf8);

    PartCodeBuilder builder;
    for (const QString& line : utf8.split(QLatin1Char('\n')))
        builder.Add(QStringLiteral("P"), line);
    const ScanDecoded back = ScanDecoder().decode(builder.Text(false));
    if (back.kind != ScanDecoded::Message || back.elements != builder.Elements()) std::abort();
    return 0;
}
