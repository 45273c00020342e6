#include "database/likepattern.h"

#include "database/dialect.h"

namespace vorak {

QString WildcardLikePattern(const QString& search) {
    QString s = search;
    s.replace(QStringLiteral("%"), QStringLiteral("%%"));
    if (!s.endsWith(QLatin1Char('*'))) s += QLatin1Char('*');
    s.replace(QLatin1Char('*'), QLatin1Char('%'));
    return s;
}

QString EscapedWildcardLikePattern(const QString& search) {
    QString s = EscapeLike(search);
    if (!s.endsWith(QLatin1Char('*'))) s += QLatin1Char('*');
    s.replace(QLatin1Char('*'), QLatin1Char('%'));
    return s;
}

}  // namespace vorak
