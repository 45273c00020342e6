#pragma once
// The translation editor's statements and its language-file exchange, without widgets.
// Language columns are a closed list: a column reaches SQL only as one of these names,
// never as text taken from a grid title (which caption editing and language files change).
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vorak {

enum class TLangColumn { Current, DE, DE_Waren, EN, ES, FR, IT, NL, PL, RU, BezName };

// Current first, then DE … RU: the columns the import and export offer.
const std::vector<TLangColumn>& LangColumns();
// DE … RU: the columns of the copy and difference menus.
const std::vector<TLangColumn>& LanguageColumnsWithoutCurrent();
QString LangColumnName(TLangColumn c);
// The language column of a field name of the list (case ignored); none for any other field.
std::optional<TLangColumn> LangColumnOf(const QString& fieldName);
// The columns the quick search can search in: the language columns and the key BezName.
std::optional<TLangColumn> SearchColumnOf(const QString& fieldName);

// MS SQL Server and Sybase (types 4 to 7) write Current, and a column next to it, in double quotes.
bool QuotesCurrent(int dbType);

// The list's statement: "SELECT * FROM translate WHERE SWTyp=1" [" ORDER BY " col].
QString TranslateListSQL(std::optional<TLangColumn> orderBy);
// The filtered list: four lines with the parameter Like1.
QStringList TranslateFilterSQL(TLangColumn column, bool ordered);
// The quick search's LIKE pattern: "%" doubled, "*" appended unless it ends with one, "*" → "%".
QString TranslateSearchPattern(const QString& text);

// Copy column into Current (only the listed rows, only where column holds a text; :Bez = "").
QStringList CopyIntoCurrentSQL(TLangColumn column, int dbType);
// Copy Current into column (listed rows with a Current; :Bez = "").
QStringList CopyCurrentIntoSQL(TLangColumn column, int dbType);
// The listed rows whose Current is set and differs from column (:Bez = "").
QStringList ShowDifferenceSQL(TLangColumn column, int dbType);
// Current emptied in the listed rows.
QStringList ClearCurrentSQL(int dbType);
// Rows whose column holds :txt, for reusing known translations of a new key.
QString ReuseTranslationSQL(TLangColumn column, int dbType);

// One language file line of an import: the name before the first "=" (at the second
// character or later) and the value after it; none for lines without such a name.
struct TLangLine {
    QString name, value;
};
std::optional<TLangLine> ParseLangLine(const QString& line);

// The export's lines "BezName=text" of (key, text) pairs in list order: no line for an
// empty text, a later key wins in place of an earlier one; keys that hold "=" or a line
// break cannot be written and are returned in skipped.
QStringList ExportLangLines(const std::vector<std::pair<QString, QString>>& rows, QStringList* skipped);

}  // namespace vorak
