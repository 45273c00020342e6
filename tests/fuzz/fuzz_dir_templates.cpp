// Any bytes as a directory template line (first line) with a field value (second line): the
// fields, date parts and compact date. A line without "$" comes back unchanged; a value with
// a ".." segment always refuses the line it is put into.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "projects/data/projdirs.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    const QString line = nl < 0 ? text : text.left(nl);
    const QString value = nl < 0 ? QString() : text.mid(nl + 1);
    const DirFieldLookup fields = [&value](const QString& name) -> std::optional<QString> {
        if (name == QLatin1String("BEZEICHNUNG")) return value;
        return std::nullopt;
    };
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 5, 7));
    const DirLine d = ExpandDirTemplate(line, fields, now, {});
    if (!line.contains(QLatin1Char('$')) && (d.path != line || d.refused)) std::abort();
    const DirLine out = ExpandDirTemplate(QStringLiteral("/p/$BEZEICHNUNG$/x"), fields, now, {});
    if (value.split(QLatin1Char('/')).contains(QStringLiteral("..")) && !out.refused) std::abort();
    return 0;
}
