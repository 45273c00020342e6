#include "database/likepattern.h"

namespace vorak {

QString WildcardLikePattern(const QString& search) {
    QString s = search;
    s.replace(QStringLiteral("%"), QStringLiteral("%%"));
    if (!s.endsWith(QLatin1Char('*'))) s += QLatin1Char('*');
    s.replace(QLatin1Char('*'), QLatin1Char('%'));
    return s;
}

}  // namespace vorak
