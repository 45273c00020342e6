#pragma once
// The numbered user-interface texts (slLanguage): 178 built-in German entries, replaced
// entry by entry from the two language files, the translate table and a language file
// loaded later. Entries keep their two-character escapes ("\r\n" is four characters);
// GetLangText expands them when a caller reads a text.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QSqlDatabase;

namespace vorak {

inline constexpr int kLangTextCount = 178;

// The built-in text of entry n (0..177), escapes kept.
QString BuiltInLangText(int n);

// Appends the 178 built-in entries in number order. The list is expected to be empty;
// anything already in it is dropped first so the numbering always holds.
void SetLangConstText(QStringList& slLanguage);

// Entry index with "\r\n" and "\n" turned into a line feed, "\r" into a carriage return and
// "\\" into one backslash, in one left-to-right scan. Throws std::out_of_range for an index
// outside the list.
QString GetLangText(const QStringList& slLanguage, int index);
QString ExpandLangEscapes(const QString& text);

// The main window's list (TfrmMain.slLanguage); empty until the main window fills it.
QStringList& slLanguage();
// TfrmMain.GetLangText: GetLangText over slLanguage().
QString GetLangText(int index);

// The entry number of a key "Strings." + n (the up to five characters after the prefix must
// form a whole number 0..177); nullopt for anything else.
std::optional<int> LangStringsNumber(const QString& key);

// Applies the "Strings.<n>" lines of a language file's Name=Value lines: a non-empty value
// replaces entry n, the first line of a key wins. Returns the number of entries replaced.
int ApplyLangLines(QStringList& slLanguage, const QStringList& nameValueLines);

// Reads a language file (UTF-8, byte-order mark optional) and applies it. A missing or
// unreadable file, or "<no File>", changes nothing and returns false.
bool ApplyLangFile(QStringList& slLanguage, const QString& path);

struct TranslateRow {
    int swTyp = 0;
    QString bezName;
    QString current;
};

// Rows with SWTyp 1, a key "Strings." + n and a non-empty Current replace entry n.
int ApplyTranslateRows(QStringList& slLanguage, const std::vector<TranslateRow>& rows);

// Reads the "Strings." rows of table translate over db and applies them. Returns false
// (changing nothing) when the query cannot run; the error text goes to *error.
bool ApplyTranslateTable(QStringList& slLanguage, const QSqlDatabase& db, QString* error = nullptr);

// Steps run while the main window is created: built-ins, then the first and the second
// language file.
void BuildLangTexts(QStringList& slLanguage, const QString& languageFile, const QString& languageFile2);

// Entry point for loading a language file at run time: the same replacement as at start.
inline bool LoadLangTextsFromFile(QStringList& slLanguage, const QString& path) {
    return ApplyLangFile(slLanguage, path);
}

}  // namespace vorak
