#pragma once
// Texts of the language files and of table "translate" as they apply to windows, without
// widgets: escapes, the numbered built-in texts ("Strings." n) and the SQL of the table.
// The widget side (apply, dump) is in ui/forms/translateform.h.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

#include "ui/translatelist.h"

namespace vorak {

// File form of a text: "\" as "\\", CR LF and a lone LF as "\r\n", a lone CR as "\r".
QString LangEscape(const QString& text);
// One left-to-right scan: "\\" gives "\", "\r" CR, "\n" LF; any other backslash stays.
QString LangUnescape(const QString& text);

// "Strings." n := list[n] for every entry; the file is loaded first when it exists.
void SaveStringsLang(const QStringList& list, const QString& fileName);
// Replaces list[n] by a non-empty "Strings." n of an existing file; never grows list.
void LoadStringsLang(QStringList& list, const QString& fileName);

// Window names whose caption the dump never writes; only "frmMain" is never applied.
bool IsUndumpedCaptionWindow(const QString& formName);
bool IsMainWindowName(const QString& formName);

// SQL of the window's rows of table "translate" for a database type index; the caller
// binds :Bez to "" and :Bez2 to TranslateLikePattern(formName).
QString TranslateSQL(int dbType);
// formName with "\", "%" and "_" escaped by "\", followed by ".%".
QString TranslateLikePattern(const QString& formName);
// Reads the rows as "BezName=Current" lines (first row of a key wins on lookup).
// Throws std::runtime_error when the query fails.
TLangList ReadTranslateRows(QSqlDatabase db, int dbType, const QString& formName);

// Pixel height of window fonts applied with every translation (0 = leave the font).
// The configuration installs its scaled font height here.
void SetTranslateFontHeightProvider(std::function<int()> provider);
int TranslateFontHeight();

}  // namespace vorak
