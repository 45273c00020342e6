#include "projects/data/docfilter.h"

namespace vorak {

namespace {

bool Null(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

bool DocStatusClickWrites(const DocStatusClickInput& in) {
    if (in.listReadOnly) return false;
    if (in.registerList)
        return (Null(in.archiv) || in.archiv.toLongLong() == 0) && (Null(in.version) || in.version.toString().isEmpty());
    return Null(in.quelleDoku) || in.quelleDoku.toLongLong() == 0;
}

QList<bool> DocStatusFilterChecks(bool down, const QVariant& status, const QList<int>& tags) {
    // a NULL status counts as "nicht freigegeben"
    const qint64 s = Null(status) ? 0 : status.toLongLong();
    QList<bool> checks;
    for (int t : tags) checks << (!down || t == s);
    return checks;
}

QString DirTargetLink(const QString& text) {
    for (const char* scheme : {"ftp://", "http://", "https://"})
        if (text.startsWith(QLatin1String(scheme), Qt::CaseInsensitive)) return text;
    return QStringLiteral("http://") + text;
}

QString DirTargetStartMacro(const QString& projectSheet) {
    if (projectSheet == QLatin1String("tabPGeraet")) return QStringLiteral("($G)");
    if (projectSheet == QLatin1String("tabPDoku")) return QStringLiteral("($D)");
    return QStringLiteral("($P)");
}

}  // namespace vorak
