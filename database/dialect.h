#pragma once
// Rewriting of the neutral table definitions for each database type.
//
// Line conventions of every rule: a line "begins with" a text when the text's first
// occurrence is at its first character; it "contains" a text when the first occurrence
// lies at the second character or later. A replacement changes the first occurrence
// only, case-sensitive unless said otherwise. Rules run per line, in the given order.
#include <QString>
#include <QStringList>
#include <functional>

namespace vorak {

// Database type index: selects dialect, quoting and code page everywhere.
enum DBTypeIndex : int {
    dbtSQLite = 0,
    dbtMySQL = 1,
    dbtFirebird = 2,
    dbtPostgreSQL = 3,
    dbtMsSQL = 4,
    dbtFreeTDSMsSQL = 5,
    dbtSybase = 6,
    dbtSybaseMsSQL = 7,
};
inline bool IsMsSQLFamily(int type) { return type >= 4 && type <= 7; }

namespace dialect {
bool BeginsWith(const QString& line, const QString& text);
bool Contains(const QString& line, const QString& text);
// Replaces the first occurrence; returns whether there was one.
bool ReplaceFirst(QString& line, const QString& what, const QString& by, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Column names that Firebird reserves; such a name is quoted in its own spelling.
bool IsFirebirdReserved(const QString& name);
// A SELECT of constants and parameters only: the FROM clause the database needs
// (Firebird: " FROM RDB$DATABASE"), empty for the others.
QString ConstantRowFrom(int dbType);
// The ORDER BY of a UNION: Firebird sorts a union only by column positions.
QString UnionOrderBy(const QStringList& names, const QList<int>& positions, int dbType);
// A text parameter in a select list (":TXT"): Firebird needs its type, the others take it as is.
QString SelectListTextParam(const QString& param, int dbType, int length);
}  // namespace dialect

// The existence test of PostgreSQL and Firebird: runs sql with parameter N1 = name and
// answers whether it yields a row. It may throw; the error passes to the caller.
using TableProbe = std::function<bool(const QString& sql, const QString& n1)>;

// Existence queries of the two types that test before creating.
QString PgTableExistsSQL();        // "SELECT tablename FROM pg_tables WHERE tablename = :N1"
QString FirebirdTableExistsSQL();  // "SELECT 1 FROM rdb$relations WHERE rdb$relation_name = :N1"

// Rewrites the definition lines in place for the database type. Result: true = execute
// the text, false = the table exists already (PostgreSQL, Firebird). While the probe
// runs, lines hold the existence query; when it throws they keep it.
// MySQL raises vorak::Exception when the last line is not ");".
bool ChgCreateLines(QStringList& lines, const QString& table, int dbType, const TableProbe& probe);

class TZQuery;
// The same on a query holding the neutral definition as its SQL: the text is rewritten in
// place and the existence test runs on the query itself. The caller executes the SQL
// (ExecQuerySQL) only when the result is true.
bool ChgQueryCreateSQL(TZQuery& q, const QString& table, int dbType);

}  // namespace vorak

namespace vorak {

// LIKE on a literal text: EscapeLike puts "\" before "\", "%" and "_"; LikeEscapeClause
// is the clause " ESCAPE '\'" as the database type writes that literal.
QString EscapeLike(const QString& text);
QString LikeEscapeClause(int dbType);

}  // namespace vorak
