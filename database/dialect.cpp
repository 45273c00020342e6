/*
 * Adapts SQL to the database type, chiefly the lines of a CREATE TABLE statement. ChgCreateLines
 * picks one rewriter per dialect, which edits the caller's list in place, one column per line, by
 * matching the start of a line or a type name with a blank before it. The matching is textual, so
 * the spelling and order of the incoming lines matter, and so does the order of the replacements.
 * For PostgreSQL and Firebird the result tells whether the probe found the table absent; the other
 * types return true without asking it.
 */
#include "database/dialect.h"

#include <QRegularExpression>
#include <QSet>

#include "foundation/uErrMessages.h"

namespace vorak {

namespace dialect {

bool BeginsWith(const QString& line, const QString& text) { return line.indexOf(text) == 0; }

// The text has to occur after the first character: a match at position 0 gives false. The type
// patterns begin with a blank, so a column name has to come before them.
bool Contains(const QString& line, const QString& text) { return line.indexOf(text) >= 1; }

bool ReplaceFirst(QString& line, const QString& what, const QString& by, Qt::CaseSensitivity cs) {
    const qsizetype at = line.indexOf(what, 0, cs);
    if (at < 0) return false;
    line.replace(at, what.size(), by);
    return true;
}

QString ConstantRowFrom(int dbType) {
    return dbType == dbtFirebird ? QStringLiteral(" FROM RDB$DATABASE") : QString();
}

// Firebird orders a UNION by column numbers, not names. For names Name, ID and positions 2, 1 it
// gets "ORDER BY 2, 1", the others "ORDER BY Name, ID"; the caller must keep both lists in step.
QString UnionOrderBy(const QStringList& names, const QList<int>& positions, int dbType) {
    if (dbType != dbtFirebird) return QStringLiteral("ORDER BY ") + names.join(QStringLiteral(", "));
    QStringList p;
    for (int i : positions) p << QString::number(i);
    return QStringLiteral("ORDER BY ") + p.join(QStringLiteral(", "));
}

// Firebird cannot derive a type for a bare parameter in a select list. ":N1" with length 40
// becomes "CAST(:N1 AS VARCHAR(40))"; the length has to cover the longest value bound.
QString SelectListTextParam(const QString& param, int dbType, int length) {
    if (dbType != dbtFirebird) return param;
    return QStringLiteral("CAST(%1 AS VARCHAR(%2))").arg(param).arg(length);
}

bool IsFirebirdReserved(const QString& name) {
    // Built once, at the first call. The words are in upper case, so the name is raised before the
    // lookup and "Position" is found.
    static const QSet<QString> words = [] {
        const char* list[] = {
            "ADD", "ADMIN", "ALL", "ALTER", "AND", "ANY", "AS", "AT", "AVG", "BEGIN", "BETWEEN", "BIGINT",
            "BIT_LENGTH", "BLOB", "BOOLEAN", "BOTH", "BY", "CASE", "CAST", "CHAR", "CHAR_LENGTH", "CHARACTER",
            "CHARACTER_LENGTH", "CHECK", "CLOSE", "COLLATE", "COLUMN", "COMMIT", "CONNECT", "CONSTRAINT", "CORR",
            "COUNT", "COVAR_POP", "COVAR_SAMP", "CREATE", "CROSS", "CURRENT", "CURRENT_CONNECTION",
            "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_TIME", "CURRENT_TIMESTAMP", "CURRENT_TRANSACTION",
            "CURRENT_USER", "CURSOR", "DATE", "DAY", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DELETE",
            "DELETING", "DETERMINISTIC", "DISCONNECT", "DISTINCT", "DOUBLE", "DROP", "ELSE", "END", "ESCAPE",
            "EXECUTE", "EXISTS", "EXTERNAL", "EXTRACT", "FALSE", "FETCH", "FILTER", "FLOAT", "FOR", "FOREIGN",
            "FROM", "FULL", "FUNCTION", "GDSCODE", "GLOBAL", "GRANT", "GROUP", "HAVING", "HOUR", "IN", "INDEX",
            "INNER", "INSENSITIVE", "INSERT", "INSERTING", "INT", "INTEGER", "INTO", "IS", "JOIN", "LEADING",
            "LEFT", "LIKE", "LONG", "LOWER", "MAX", "MERGE", "MIN", "MINUTE", "MONTH", "NATIONAL", "NATURAL",
            "NCHAR", "NO", "NOT", "NULL", "NUMERIC", "OCTET_LENGTH", "OF", "OFFSET", "ON", "ONLY", "OPEN", "OR",
            "ORDER", "OUTER", "OVER", "PARAMETER", "PLAN", "POSITION", "POST_EVENT", "PRECISION", "PRIMARY",
            "PROCEDURE", "RDB$DB_KEY", "RDB$RECORD_VERSION", "REAL", "RECORD_VERSION", "RECREATE", "RECURSIVE",
            "REFERENCES", "REGR_AVGX", "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT", "REGR_R2", "REGR_SLOPE",
            "REGR_SXX", "REGR_SXY", "REGR_SYY", "RELEASE", "RETURN", "RETURNING_VALUES", "RETURNS", "REVOKE",
            "RIGHT", "ROLLBACK", "ROW", "ROW_COUNT", "ROWS", "SAVEPOINT", "SCROLL", "SECOND", "SELECT",
            "SENSITIVE", "SET", "SIMILAR", "SMALLINT", "SOME", "SQLCODE", "SQLSTATE", "START", "STDDEV_POP",
            "STDDEV_SAMP", "SUM", "TABLE", "THEN", "TIME", "TIMESTAMP", "TO", "TRAILING", "TRIGGER", "TRIM",
            "TRUE", "UNION", "UNIQUE", "UNKNOWN", "UPDATE", "UPDATING", "UPPER", "USER", "USING", "VALUE",
            "VALUES", "VAR_POP", "VAR_SAMP", "VARCHAR", "VARIABLE", "VARYING", "VIEW", "WHEN", "WHERE",
            "WHILE", "WITH", "YEAR"};
        QSet<QString> s;
        for (const char* w : list) s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words.contains(name.toUpper());
}

}  // namespace dialect

using dialect::BeginsWith;
using dialect::Contains;
using dialect::ReplaceFirst;

QString PgTableExistsSQL() { return QStringLiteral("SELECT tablename FROM pg_tables WHERE tablename = :N1"); }

QString FirebirdTableExistsSQL() {
    return QStringLiteral("SELECT 1 FROM rdb$relations WHERE rdb$relation_name = :N1");
}

namespace {

// A line beginning with "FOREIGN KEY " becomes empty; the comma of a non-empty line
// before it goes.
void foreignKeyRule(QStringList& lines, qsizetype i) {
    if (!BeginsWith(lines[i], QStringLiteral("FOREIGN KEY "))) return;
    // The line is emptied rather than removed, so the index of the calling loop stays right. In a
    // run of such lines the first takes the comma of the last column, and the next ones find an
    // empty line before them. This relies on no column following the foreign keys.
    lines[i].clear();
    if (i > 0) {
        QString& prev = lines[i - 1];
        if (!prev.isEmpty() && prev.endsWith(QLatin1Char(','))) prev.chop(1);
    }
}

bool rewriteMySQL(QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        foreignKeyRule(lines, i);
        QString& l = lines[i];
        if (BeginsWith(l, QStringLiteral("ID INTEGER ")))
            l = QStringLiteral("ID int(11) NOT NULL AUTO_INCREMENT PRIMARY KEY,");
        // A MySQL BLOB ends at 65,535 bytes, which pictures easily exceed.
        if (BeginsWith(l, QStringLiteral("Bild BLOB,"))) l = QStringLiteral("Bild LONGBLOB,");
        if (BeginsWith(l, QStringLiteral("AendDatum DATETIME")))
            ReplaceFirst(l, QStringLiteral("AendDatum DATETIME"),
                         QStringLiteral("AendDatum timestamp NOT NULL DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP"));
        // The first closing bracket is the one of the length: "Name VARCHAR(40)," becomes "Name
        // VARCHAR(40) COLLATE utf8_unicode_ci,".
        if (Contains(l, QStringLiteral(" VARCHAR(")))
            ReplaceFirst(l, QStringLiteral(")"), QStringLiteral(") COLLATE utf8_unicode_ci"));
    }
    // The closing line is replaced as a whole by the table options, so it must hold nothing but
    // the end of the statement. An empty list throws as well; value(0) then yields an empty text
    // for the message.
    if (lines.isEmpty() || lines.last().trimmed() != QStringLiteral(");"))
        throw Exception(QStringLiteral("Error: SQL must end with \");\" (") + lines.value(0) + QStringLiteral(")"));
    lines.last() = QStringLiteral(") ENGINE=InnoDB  DEFAULT CHARSET=utf8 COLLATE=utf8_unicode_ci AUTO_INCREMENT=0;");
    return true;
}

// Runs the existence test with lines holding the query; restores text afterwards.
bool probeAbsent(QStringList& lines, const QStringList& text, const QString& sql, const QString& n1,
                 const TableProbe& probe) {
    lines = QStringList{sql};
    // Without a probe the table counts as absent.
    const bool present = probe ? probe(sql, n1) : false;
    lines = text;
    return !present;
}

bool rewritePostgreSQL(QStringList& lines, const QString& table, const TableProbe& probe) {
    // The separate existence test takes over the part of this clause, and the caller learns its
    // outcome from the result.
    if (!lines.isEmpty()) ReplaceFirst(lines[0], QStringLiteral("IF NOT EXISTS "), QString());
    QString whole = lines.join(QLatin1Char('\n'));
    // Done on the joined text, so it reaches the first line too; splitting again also parts an
    // entry that held several lines.
    whole.replace(QStringLiteral(" BLOB"), QStringLiteral(" BYTEA"));
    const QStringList text = whole.split(QLatin1Char('\n'));
    const bool absent = probeAbsent(lines, text, PgTableExistsSQL(), table, probe);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        foreignKeyRule(lines, i);
        QString& l = lines[i];
        if (BeginsWith(l, QStringLiteral("ID INTEGER "))) l = QStringLiteral("ID SERIAL PRIMARY KEY,");
        // 'NOW' as a default would be evaluated once, when the table is created; the
        // current time has to be taken at every insert.
        if (BeginsWith(l, QStringLiteral("AendDatum DATETIME")))
            ReplaceFirst(l, QStringLiteral("AendDatum DATETIME"),
                         QStringLiteral("AENDDATUM TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP"), Qt::CaseInsensitive);
        if (Contains(l.toUpper(), QStringLiteral("DOUBLE")))
            ReplaceFirst(l, QStringLiteral("DOUBLE"), QStringLiteral("DOUBLE PRECISION"), Qt::CaseInsensitive);
        if (l.toUpper().contains(QStringLiteral(" DATETIME")))
            ReplaceFirst(l, QStringLiteral(" DATETIME"), QStringLiteral(" TIMESTAMP"), Qt::CaseInsensitive);
    }
    return absent;
}

bool rewriteMsSQL(QStringList& lines, const QString& table) {
    static const QString collate = QStringLiteral(" COLLATE Latin1_General_100_CI_AS_SC");
    if (lines.isEmpty()) return true;
    // The existence test is part of the statement itself, so no probe is needed. The incoming
    // first line is discarded, hence columns must start on the second.
    lines[0] = QStringLiteral("IF NOT EXISTS (SELECT * FROM sysobjects WHERE id = object_id(N'") + table +
               QStringLiteral("') AND OBJECTPROPERTY(id, N'IsUserTable') = 1) CREATE TABLE \"") + table +
               QStringLiteral("\" (");
    for (qsizetype i = 1; i < lines.size(); ++i) {
        bool explicitNull = true;
        // This may cut the comma of the line before, which by then has already received its NULL
        // in front of that comma.
        foreignKeyRule(lines, i);
        QString& l = lines[i];
        if (BeginsWith(l, QStringLiteral("ID INTEGER "))) {
            l = QStringLiteral("ID int PRIMARY KEY IDENTITY,");
            explicitNull = false;
        }
        if (Contains(l, QStringLiteral(" VARCHAR"))) {
            ReplaceFirst(l, QStringLiteral(" VARCHAR"), QStringLiteral(" NVARCHAR"));
            ReplaceFirst(l, QStringLiteral(")"), QStringLiteral(")") + collate);
        }
        if (Contains(l, QStringLiteral(" INTEGER"))) ReplaceFirst(l, QStringLiteral(" INTEGER"), QStringLiteral(" int"));
        // Without the second test " DATETIME" would match too and turn into " DATETIMETIME".
        if (Contains(l, QStringLiteral(" DATE")) && !l.contains(QStringLiteral(" DATETIME")))
            ReplaceFirst(l, QStringLiteral(" DATE"), QStringLiteral(" DATETIME"));
        if (Contains(l, QStringLiteral(" BLOB")))
            ReplaceFirst(l, QStringLiteral(" BLOB"), QStringLiteral(" VARBINARY(MAX)"));
        if (Contains(l, QStringLiteral(" TEXT")))
            ReplaceFirst(l, QStringLiteral(" TEXT"), QStringLiteral(" NVARCHAR(MAX)") + collate);
        if (Contains(l, QStringLiteral(" DOUBLE")))
            ReplaceFirst(l, QStringLiteral(" DOUBLE"), QStringLiteral(" DOUBLE PRECISION"));
        if (Contains(l, QStringLiteral(" JSON")))
            ReplaceFirst(l, QStringLiteral(" JSON"), QStringLiteral(" NVARCHAR(MAX)") + collate);
        if (BeginsWith(l, QStringLiteral("AendDatum DATETIME"))) {
            ReplaceFirst(l, QStringLiteral("AendDatum DATETIME"), QStringLiteral("AendDatum DATETIME NOT NULL DEFAULT GETDATE()"));
            explicitNull = false;
        }
        // Column quoting: the name up to the first blank goes into double quotes.
        {
            // Quoting has to follow the replacements above, because BeginsWith looks for the bare
            // column name. Leading blanks are dropped with it; a line without a further blank,
            // such as ");", stays as it is.
            qsizetype lead = 0;
            while (lead < l.size() && l[lead] == QLatin1Char(' ')) ++lead;
            const QString body = l.mid(lead);
            const qsizetype blank = body.indexOf(QLatin1Char(' '));
            if (blank >= 0)
                l = QLatin1Char('"') + body.left(blank) + QLatin1Char('"') + body.mid(blank);
        }
        // A column that says nothing about NULL is made nullable explicitly: "Wert INTEGER," ends
        // as "Wert" int NULL, with the comma last. The second branch serves a last column that
        // closes the list itself, "Wert INTEGER)". The test for " NULL" also leaves NOT NULL
        // columns alone.
        if (explicitNull && !l.contains(QStringLiteral(" NULL"))) {
            const qsizetype comma = l.indexOf(QLatin1Char(','));
            if (comma >= 0) {
                l.insert(comma, QStringLiteral(" NULL"));
            } else if (!l.isEmpty() && l.indexOf(QLatin1Char(')')) == l.size() - 1) {
                l.insert(l.size() - 1, QStringLiteral(" NULL"));
            }
        }
    }
    return true;
}

bool rewriteFirebird(QStringList& lines, const QString& table, const TableProbe& probe) {
    static const QString textType = QStringLiteral(" BLOB SUB_TYPE 1 SEGMENT SIZE 80");
    static const QRegularExpression notNullDefault(QStringLiteral("NOT NULL DEFAULT (-?\\d+)"));
    QStringList text = lines;
    if (!text.isEmpty()) text[0] = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (");
    // Firebird stores unquoted names in upper case, so the test has to ask for the raised name.
    // The first line is rebuilt before this call, because probeAbsent puts the prepared text back
    // into lines.
    const bool absent = probeAbsent(lines, text, FirebirdTableExistsSQL(), table.toUpper(), probe);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString& l = lines[i];
        if (BeginsWith(l, QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY,")))
            l = QStringLiteral("ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,");
        // Has to come before the general DATETIME rule, which would leave the column without its
        // default.
        if (BeginsWith(l, QStringLiteral("AendDatum DATETIME")))
            ReplaceFirst(l, QStringLiteral("AendDatum DATETIME"),
                         QStringLiteral("AendDatum TIMESTAMP DEFAULT CURRENT_TIMESTAMP NOT NULL"));
        if (Contains(l, QStringLiteral(" DATETIME"))) ReplaceFirst(l, QStringLiteral(" DATETIME"), QStringLiteral(" TIMESTAMP"));
        if (Contains(l, QStringLiteral(" DOUBLE")))
            ReplaceFirst(l, QStringLiteral(" DOUBLE"), QStringLiteral(" DOUBLE PRECISION"));
        if (Contains(l, QStringLiteral(" TEXT"))) ReplaceFirst(l, QStringLiteral(" TEXT"), textType);
        if (Contains(l, QStringLiteral(" JSON"))) ReplaceFirst(l, QStringLiteral(" JSON"), textType);
        // Firebird expects the default before the constraint: "Anzahl INTEGER NOT NULL DEFAULT 0,"
        // becomes "Anzahl INTEGER DEFAULT 0 NOT NULL,".
        l.replace(notNullDefault, QStringLiteral("DEFAULT \\1 NOT NULL"));
        const qsizetype blank = l.indexOf(QLatin1Char(' '));
        // A column named like a keyword is accepted only in quotes: Position INTEGER becomes
        // "Position" INTEGER. Firebird takes quoted names literally, so other statements must
        // quote such a column in the same spelling.
        if (blank > 0 && dialect::IsFirebirdReserved(l.left(blank)))
            l = QLatin1Char('"') + l.left(blank) + QLatin1Char('"') + l.mid(blank);
    }
    return absent;
}

}  // namespace

// SQLite and unknown types keep their lines unchanged and return true. MySQL throws when the last
// line is not ");", and by then the lines before it are already rewritten.
bool ChgCreateLines(QStringList& lines, const QString& table, int dbType, const TableProbe& probe) {
    TraceScope trace(QStringLiteral("ChgQueryCreateSQL"));
    switch (dbType) {
    case dbtMySQL: return rewriteMySQL(lines);
    case dbtPostgreSQL: return rewritePostgreSQL(lines, table, probe);
    case dbtFirebird: return rewriteFirebird(lines, table, probe);
    case dbtMsSQL:
    case dbtFreeTDSMsSQL:
    case dbtSybase:
    case dbtSybaseMsSQL: return rewriteMsSQL(lines, table);
    default: return true;
    }
}

}  // namespace vorak

namespace vorak {

// Makes a search text match literally in LIKE: "50%_a" becomes "50\%\_a", and a backslash is
// doubled. It works only together with LikeEscapeClause, which declares the backslash as the
// escape character. Quotes pass unchanged.
QString EscapeLike(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// After C++ has read the literals, MySQL receives two backslashes between the quotes and the
// others one; either way the server ends up with a single escape character, the one EscapeLike
// writes.
QString LikeEscapeClause(int dbType) {
    // MySQL and MariaDB read a backslash in a literal as an escape of its own.
    if (dbType == dbtMySQL) return QStringLiteral(" ESCAPE '\\\\'");
    return QStringLiteral(" ESCAPE '\\'");
}

}  // namespace vorak
