#include "foundation/filenames.h"

namespace vorak {

QString MakeFileName(const QString& s, bool keepPath) {
    static const QString bad = QStringLiteral("\"*+;<=>?[]|");
    QString r = s;
    for (int i = int(r.size()) - 1; i >= 0; --i) {
        const QChar c = r.at(i);
        if (c.unicode() < 32 || bad.contains(c)) r.remove(i, 1);
    }
    if (!keepPath) {
        r.remove(QLatin1Char('\\'));
        r.remove(QLatin1Char('/'));
        r.remove(QLatin1Char(':'));
    }
    return r;
}

}  // namespace vorak
