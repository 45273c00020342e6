#include "database/updatestatements.h"

namespace vorak {

namespace {

// Everything after the first `word` when it begins at position 11 or later (counted
// from 1), without the closing line break.
void keepAfter(QString& text, const QString& word) {
    const qsizetype at = text.indexOf(word, 0, Qt::CaseInsensitive);
    if (at < 10) return;
    QString rest = text.mid(at + word.size());
    if (rest.endsWith(QLatin1Char('\n'))) rest.chop(1);
    text = rest;
}

// The first occurrence of " <word><end>" at position 3 or later gets the word quoted.
void quoteWord(QString& text, const QString& word, QChar end) {
    const QString plain = QLatin1Char(' ') + word + end;
    const qsizetype at = text.indexOf(plain, 0, Qt::CaseSensitive);
    if (at < 2) return;
    text.replace(at, plain.size(), QStringLiteral(" \"") + word + QLatin1Char('"') + end);
}

}  // namespace

void RewriteUpdateStatements(TUpdateStatements& s, int dbType) {
    if (dbType == 0 || dbType == 1 || dbType == 3) {
        if (!s.refreshSQL.isEmpty() && !s.refreshSQL.endsWith(QLatin1Char('\n'))) s.refreshSQL += QLatin1Char('\n');
        s.refreshSQL += QStringLiteral("LIMIT 1 OFFSET 0");
        return;
    }
    if (dbType < 4 || dbType > 7) return;
    keepAfter(s.refreshSQL, QStringLiteral("UNION ALL"));
    keepAfter(s.refreshSQL, QStringLiteral("UNION"));
    for (const char* w : {"Top", "Status", "Login", "Version", "Current"}) {
        quoteWord(s.insertSQL, QLatin1String(w), QLatin1Char(','));
        quoteWord(s.modifySQL, QLatin1String(w), QLatin1Char(' '));
    }
}

}  // namespace vorak
