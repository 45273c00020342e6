/*
 * Cleans outside text for use in file names and rewrites dialog filters to match both letter
 * cases; both functions work on copies.
 */
#include "foundation/filenames.h"

#include <QStringList>

namespace vorak {

QString MakeFileName(const QString& s, bool keepPath) {
    static const QString bad = QStringLiteral("\"*+;<=>?[]|");
    QString r = s;
    // Runs backwards so that a removal shifts only characters already checked.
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

QString ChangeFileNameFilter(const QString& filter) {
    QStringList items = filter.split(QLatin1Char('|'));
    // "Text|*.x" keeps the description and turns the pattern into "*.[xX]".
    for (qsizetype i = 1; i < items.size(); i += 2) {
        QString out;
        for (const QChar c : items.at(i)) {
            // Letters outside ASCII are copied unchanged.
            if (c.unicode() < 128 && c.isLetter())
                out += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
            else
                out += c;
        }
        items[i] = out;
    }
    return items.join(QLatin1Char('|'));
}

}  // namespace vorak
