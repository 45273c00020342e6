#pragma once
// The wildcard text of the quick searches as a LIKE pattern, and the clause the lists' open
// routines add for it.
#include <QString>
#include <QStringList>
#include <optional>

namespace vorak {

// "%" doubled, "*" appended unless the text ends with one, then every "*" turned into "%":
// a plain text matches from the start, "*x" anywhere, "a*b" with any run between.
QString WildcardLikePattern(const QString& search);
// The same with "\", "%" and "_" made literal (EscapeLike), for a LIKE with ESCAPE '\': "50%"
// finds "50%..." and not "500"; "*" stays the wildcard.
QString EscapedWildcardLikePattern(const QString& search);

struct QuickSearchMatch {
    QString clause;     // "(c1 LIKE :Like1 OR c2 LIKE :Like1 …)"
    QString like;       // the bound Like1
    QStringList terms;  // "c1 LIKE :Like1", … (for statements that put a term on each line)
};

// Nothing while the button is up, for an empty text and for exactly "**".
std::optional<QuickSearchMatch> QuickSearchClause(bool buttonDown, const QString& text, const QStringList& columns);

}  // namespace vorak
