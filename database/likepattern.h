#pragma once
// The wildcard text of the quick searches as a LIKE pattern.
#include <QString>

namespace vorak {

// "%" doubled, "*" appended unless the text ends with one, then every "*" turned into "%":
// a plain text matches from the start, "*x" anywhere, "a*b" with any run between.
QString WildcardLikePattern(const QString& search);
// The same with "\", "%" and "_" made literal (EscapeLike), for a LIKE with ESCAPE '\': "50%"
// finds "50%..." and not "500"; "*" stays the wildcard.
QString EscapedWildcardLikePattern(const QString& search);

}  // namespace vorak
