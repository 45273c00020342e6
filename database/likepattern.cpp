/*
 * Turns quick-search text into a LIKE pattern and joins one LIKE term per column with OR, all
 * sharing the single bound value :Like1.
 */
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
    // Escaping has to come first: run after the last replace, it would also escape each "%" made
    // from a "*". "a_b" becomes "a\_b%".
    QString s = EscapeLike(search);
    if (!s.endsWith(QLatin1Char('*'))) s += QLatin1Char('*');
    s.replace(QLatin1Char('*'), QLatin1Char('%'));
    return s;
}

std::optional<QuickSearchMatch> QuickSearchClause(bool buttonDown, const QString& text, const QStringList& columns,
                                                  const QString& likeEscape) {
    if (!buttonDown || text.isEmpty() || text == QLatin1String("**") || columns.isEmpty()) return std::nullopt;
    QStringList terms;
    for (const QString& c : columns) terms << c + QStringLiteral(" LIKE :Like1") + likeEscape;
    return QuickSearchMatch{QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                            EscapedWildcardLikePattern(text), terms};
}

}  // namespace vorak
