#include "techdata/tecdataonline.h"

#include "foundation/sqlliterals.h"

namespace vorak {

namespace {

void RemoveFirst(QString& s, const QString& part) {
    const qsizetype at = s.indexOf(part);
    if (at >= 0) s.remove(at, part.size());
}

}  // namespace

QString WertText(const QString& ownName, const QString& value) {
    qsizetype open = ownName.indexOf(QLatin1Char('['));
    QChar close = QLatin1Char(']');
    if (open < 0) {
        open = ownName.indexOf(QLatin1Char('('));
        close = QLatin1Char(')');
    }
    if (open < 0) return value;
    qsizetype end = ownName.indexOf(QLatin1Char(']'), open + 1);
    if (end < 0) end = ownName.indexOf(QLatin1Char(')'), open + 1);
    if (end < 0) return value;
    const QString unit = ownName.mid(open + 1, end - open - 1);
    if (unit.isEmpty()) return value;
    QString t = value;
    const qsizetype listed = t.indexOf(unit + QStringLiteral(", "));
    if (listed > 2) t.truncate(listed + unit.size());
    RemoveFirst(t, unit);
    if (unit == QString(QChar(0x2126))) {
        RemoveFirst(t, QStringLiteral("Ohms"));
        RemoveFirst(t, QStringLiteral("Ohm"));
    }
    RemoveFirst(t, QStringLiteral("±"));
    t.remove(QLatin1Char(' '));
    t = ParseSIValue(t);
    if (StrToFloatDefAny(t, 0) != 0) return FormatSIValue(t, true);
    return value;
}

}  // namespace vorak
