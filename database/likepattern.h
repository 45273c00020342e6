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
    QString clause;     // "(c1 LIKE :Like1 ESCAPE '\' OR c2 LIKE :Like1 ESCAPE '\' …)"
    QString like;       // the bound Like1, "%" and "_" of the text literal
    QStringList terms;  // "c1 LIKE :Like1 ESCAPE '\'", … (for statements that put a term on each line)
};

// Nothing while the button is up, for an empty text and for exactly "**". likeEscape is the
// dialect's " ESCAPE '\'" (LikeEscapeClause), put after every LIKE.
std::optional<QuickSearchMatch> QuickSearchClause(bool buttonDown, const QString& text, const QStringList& columns,
                                                  const QString& likeEscape);

}  // namespace vorak
