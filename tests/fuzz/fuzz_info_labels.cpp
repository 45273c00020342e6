// Any template text a user may store, with field values that hold placeholders and JSON of
// their own, through the expansion; and the property that no linked record is read from a
// table outside the schema list.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "labels/infolabel.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromUtf8(bytes);
    InfoLabelSources src;
    src.row = [&text](const QString& name) -> std::optional<QString> {
        if (name.compare(QLatin1String("TecData"), Qt::CaseInsensitive) == 0) return text;
        if (name.endsWith(QLatin1String("_ID"), Qt::CaseInsensitive)) return QStringLiteral("5");
        if (name.compare(QLatin1String("Notiz"), Qt::CaseInsensitive) == 0) return text;
        return std::nullopt;
    };
    src.tables = {QStringLiteral("adr"), QStringLiteral("bauteiladr"), QStringLiteral("bauteil")};
    src.linked = [&src](const QString& table, qint64) -> InfoRowView {
        if (!src.tables.contains(table)) std::abort();
        return src.row;
    };
    src.typePath = [](qint64) { return QStringLiteral("A/B"); };
    src.boxSettings = [&text](qint64) { return text; };
    src.now = QDateTime(QDate(2026, 12, 14), QTime(9, 30));
    const InfoLabel label = ExpandInfoLabel(text, src);
    for (const InfoLine& l : label.lines)
        if (l.kind == InfoLine::Text && l.text.isEmpty()) std::abort();
    return 0;
}
