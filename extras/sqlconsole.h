#pragma once
// The SQL console without widgets: how a typed text is run (result set, statements or the
// multi-line insert), how a script is cut into statements, the log text of a run, the
// quoting and placing of a name dropped from the database tree, the completion proposals
// and the display formats of the result's fields.
#include <QString>
#include <QStringList>
#include <functional>

namespace vorak {

// The text with every line feed replaced by a blank (CR stays; the log line and the
// classification read it).
QString ConsoleOneLine(const QString& text);

// A result set: OneLine begins with "SELECT " or "PRAGMA " (a PRAGMA only without "="),
// "SHOW " or "WITH ", ignoring case.
bool IsResultSetStatement(const QString& oneLine);

// The upper-cased text holds both "DROP" and "DATABASE": the console asks first.
bool IsDropDatabase(const QString& sql);

// The multi-line insert: the text begins with "INSERT INTO " (ignoring case) on SQLite
// with the box "MultiInsert" ticked and visible.
bool UsesMultiInsert(const QString& text, int dbType, bool boxTickedAndVisible);

// A script cut at ";" + line break (CR LF or LF) + "CREATE ", "DROP " or "DELETE "
// (the keyword in any case): each piece keeps its ";", the line break goes; the rest
// after the last cut is the last piece.
QStringList SplitConsoleScript(const QString& text);

// SQLite: the complete statements of a text in order, their ends found by SQLite itself
// (a ";" inside a literal, a comment or a trigger body ends nothing). A trailing piece
// without ";" is the last statement; pieces of blanks only are left out.
QStringList SplitCompleteStatements(const QString& text);

// The statements of the multi-line insert: the first line is the head, each further
// non-empty line one row of values: head + LF + line, a trailing "," turned into a blank.
QStringList MultiInsertStatements(const QString& text);

// The text of the "SQL-Exec: " log line: when the statement names the table param, every
// quoted literal ('…' and "…") becomes '*****', so settings such as passwords and tokens
// never reach the day log.
QString ConsoleLogText(const QString& oneLine);

// The name a tree node inserts: the trimmed text cut at a "(" after its first character;
// quoted when it is a keyword or holds anything but ASCII letters and digits (an
// underscore counts as other): backquotes for database types 0-3, square brackets for 4-7.
QString DroppedName(const QString& nodeText, int dbType, const std::function<bool(const QString&)>& isKeyword);

// Inserting name at column col of line: the word at col (letters, digits, "_") becomes
// name + " " + word when col is nearer the word's start than its end (caret right after
// the name), else word + " " + name (caret at the end); the result trimmed.
struct DropEdit {
    QString line;
    int caret = 0;  // column in the new line
};
DropEdit DropNameIntoLine(const QString& line, int col, const QString& name);

// The completion's typed word: the characters before column col of line that are letters,
// digits, "_", "." or quotes of names.
QString CompletionTyped(const QString& line, int col);

// The proposals for typed: the words that have a "." at position 2 or later exactly when
// typed has one and begin with typed (ignoring case); for typed with a "." the part after
// the word's first "." (at most 255 characters).
QStringList CompletionProposals(const QStringList& words, const QString& typed);

// The display format of a float field of the result by its name without a prefix up to a
// middle "_": "0.00###" for prices, efforts, pitches, ValFloat and discounts, "0.###" for
// weights, "" otherwise.
QString ResultFloatFormat(const QString& fieldName);

}  // namespace vorak
