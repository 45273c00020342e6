#pragma once
// Cutting a typed SQL script into the statements it holds, for drivers that run one
// statement per call.
#include <QString>
#include <QStringList>

namespace vorak {

// The engines whose driver refuses several statements in one call: SQLite, MySQL/MariaDB
// (the connection does not ask for multi-statements) and Firebird. The console runs a script
// on them statement by statement.
bool RunsOneStatementPerCall(int dbType);

// The statements of a script in order, each trimmed and without its closing ";" (comments
// stay in the statement they stand in). A ";" ends
// a statement only outside literals ('…', "…", `…`, […]), comments (-- to the line's end,
// /* … */) and the BEGIN … END body of a CREATE TRIGGER, PROCEDURE or FUNCTION or of an
// EXECUTE BLOCK (CASE … END counts inside such a body, END IF/LOOP/WHILE/REPEAT close
// nothing). Pieces holding only blanks and comments are left out; an unclosed literal,
// comment or body runs to the text's end.
QStringList SplitScriptStatements(const QString& text);

}  // namespace vorak
