#pragma once
// Cutting a typed SQL script into the statements it holds, for drivers that run one
// statement per call.
#include <QString>
#include <QStringList>

namespace vorak {

// The engines on which the console runs a script statement by statement: SQLite, MySQL/MariaDB
// (the connection does not ask for multi-statements) and Firebird refuse several statements in
// one call; PostgreSQL's driver takes them but reports only the first one's outcome, so an error
// in a later one would undo the whole text without a word.
bool RunsOneStatementPerCall(int dbType);

// The statements of a script in order, each trimmed and without its closing ";" (comments
// stay in the statement they stand in). A ";" ends
// a statement only outside literals ('…', "…", `…`, […], $tag$…$tag$), comments (-- to the line's end,
// /* … */) and the BEGIN … END body of a CREATE TRIGGER, PROCEDURE or FUNCTION or of an
// EXECUTE BLOCK (CASE … END counts inside such a body, END IF/LOOP/WHILE/REPEAT close
// nothing). Pieces holding only blanks and comments are left out; an unclosed literal,
// comment or body runs to the text's end.
QStringList SplitScriptStatements(const QString& text);

}  // namespace vorak
