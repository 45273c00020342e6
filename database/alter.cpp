/*
 * Changes tables of an existing database on SQLite, MySQL, Firebird, PostgreSQL and the SQL Server
 * family. The functions in altersql only build statement text; their namesakes outside it look
 * first whether the table or column exists, write to the database log and run that text through
 * execLines. SQLite renames and drops a column by a rebuild instead: read the indexes and the
 * CREATE statement, rename the table to "_old", create the edited table, copy the rows, drop
 * "_old" and restore the indexes. That order must be kept, since each step relies on names the
 * previous one left behind.
 */
#include "database/alter.h"

#include <QRegularExpression>
#include <memory>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"

namespace vorak {

// Raised by CreateNewField after it has added a column on SQLite, PostgreSQL or the SQL Server
// family; MySQL and Firebird leave it alone. Nothing here sets it back to false, so whoever acts
// on it has to do that.
bool ReconnectNeeded = false;

namespace {

const QString kMsCollate = QStringLiteral(" COLLATE Latin1_General_100_CI_AS_SC");

QString bq(const QString& s) { return QLatin1Char('`') + s + QLatin1Char('`'); }
QString dq(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }
QString quoted(const QString& s) { return QuoteOpen + s + QuoteClose; }
// Compares the whole text, so "VARCHAR(50)" equals no plain type word; types with a length need
// the separate prefix tests further down.
bool sameWord(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The line feed between the parts also separates words, which is why a builder may return "DEFAULT
// 0" as a part without a leading blank.
void execLines(TZQuery& q, const QStringList& lines) { ExecQuerySQL(q, lines.join(QLatin1Char('\n'))); }

// Index statements of an SQLite table, read before a rebuild.
QStringList sqliteIndexStatements(TZQuery& q, const QString& table) {
    std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(q.Connection()));
    // Indexes that SQLite makes itself for PRIMARY KEY and UNIQUE have a NULL sql. They are
    // skipped because the new CREATE TABLE brings them back on its own.
    r->SQL().SetText(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND tbl_name= :table AND sql IS NOT NULL"));
    r->ParamByName(QStringLiteral("table"))->SetAsString(table);
    r->Open();
    QStringList out;
    for (r->First(); !r->Eof(); r->Next()) out << r->Fields(0)->AsString();
    r->Close();
    return out;
}

// The column list of an index statement ("... ON t(a, b)") mentions the column?
QRegularExpression columnWord(const QString& column) {
    // The look-behind and look-ahead keep the name from matching inside a longer one, and the
    // optional quotes are part of the match. Renaming Nr to Num therefore turns (`Nr`, ParNr) into
    // (Num, ParNr): the quotes go with the old name and ParNr stays.
    return QRegularExpression(QStringLiteral("(?<![A-Za-z0-9_])[`\"\\[]?") + QRegularExpression::escape(column) +
                                  QStringLiteral("[`\"\\]]?(?![A-Za-z0-9_])"),
                              QRegularExpression::CaseInsensitiveOption);
}

// Re-creates the indexes after a rebuild: a renamed column is renamed in them, an index
// that holds a dropped column is left out.
void restoreIndexes(TZQuery& q, const QStringList& statements, const QString& oldName, const QString& newName, bool dropped) {
    for (const QString& sql : statements) {
        // Only the text from the first parenthesis on is searched. The index and table names
        // before it stay as they are, even when the index name contains the column name.
        const qsizetype open = sql.indexOf(QLatin1Char('('));
        if (open < 0) continue;
        QString head = sql.left(open);
        QString cols = sql.mid(open);
        const QRegularExpression word = columnWord(oldName);
        if (dropped) {
            if (cols.contains(word)) continue;
        } else if (oldName.compare(newName, Qt::CaseInsensitive) != 0) {
            cols.replace(word, newName);
        }
        ExecQuerySQL(q, head + cols);
    }
}

// Index of the column line (second line on, trimmed) or -1.
qsizetype findColumnLine(const QStringList& lines, const QString& column) {
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString l = lines[i].trimmed();
        if (l.startsWith(column + QLatin1Char(' '), Qt::CaseInsensitive) ||
            l.indexOf(column + QuoteOpen, 0, Qt::CaseInsensitive) == 1)
            return i;
    }
    return -1;
}

// Moves the table with all its rows out of the way as "<table>_old". The callers must have read
// the CREATE statement and the indexes before this, because SQLite changes the table name in both
// when it renames.
void renameToOld(TZQuery& q, const QString& table) {
    // Legacy mode: views and triggers that name the table keep naming it, so they still
    // work once the rebuilt table has taken the name again.
    ExecQuerySQL(q, QStringLiteral("PRAGMA legacy_alter_table=ON"));
    execLines(q, {QStringLiteral("ALTER TABLE ") + quoted(table), QStringLiteral(" RENAME TO ") + quoted(table + QStringLiteral("_old"))});
    ExecQuerySQL(q, QStringLiteral("PRAGMA legacy_alter_table=OFF"));
}

QStringList columnsOf(TZQuery& q, const QString& table) {
    // The condition is never true, so no rows are read, yet the result still carries the field
    // names. Called after the new table is created, this gives the column order that the INSERT
    // has to match. The text of q is overwritten.
    q.SQL().SetText(QStringLiteral("SELECT * FROM ") + quoted(table) + QStringLiteral(" WHERE 0=1"));
    q.Open();
    QStringList names = q.FieldNames();
    q.Close();
    return names;
}

}  // namespace

// Gives the opening and closing quote: "[]" is split into "[" and "]", a single "[" gets its
// partner "]", and any other single character such as "`" serves as both.
std::pair<QString, QString> QuotePair(const QString& quote) {
    if (quote.size() >= 2) return {quote.left(1), quote.mid(1, 1)};
    if (quote == QLatin1String("[")) return {quote, QStringLiteral("]")};
    return {quote, quote};
}

namespace altersql {

// Returns the parts of one ALTER TABLE statement, or an empty list for an unknown dbType, which
// the caller takes as nothing to do. The position in "after" is used for MySQL only; the other
// databases get the column without it.
QStringList CreateNewField(const QString& table, const QString& column, const QString& typeIn, const QString& after,
                           int dbType, bool nullable, const QString& defaultValue, bool* reconnect) {
    QString type = typeIn;
    QStringList l;
    bool recon = false;
    switch (dbType) {
    case dbtSQLite:
        l << QStringLiteral("ALTER TABLE ") + bq(table) + QStringLiteral(" ADD ") + column + QLatin1Char(' ') + type;
        if (!nullable) l << QStringLiteral(" NOT NULL");
        if (!defaultValue.isEmpty()) l << QStringLiteral("DEFAULT ") + defaultValue;
        recon = true;
        break;
    case dbtMySQL:
        // This column has a fixed definition on MySQL: the type, nullable, default and position
        // arguments are ignored, and the server itself renews the value on each update of the row.
        if (column == QLatin1String("AendDatum") && !table.isEmpty()) {
            l << QStringLiteral("ALTER TABLE  ") + bq(table) + QStringLiteral(" ADD  ") + bq(QStringLiteral("AendDatum")) +
                     QStringLiteral(" TIMESTAMP ON UPDATE CURRENT_TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP");
            break;
        }
        // A plain MySQL BLOB ends at 64 KB, so the larger type is used. Text types get their
        // collation here, before the null and default parts are added, as it belongs directly
        // behind the type.
        if (sameWord(type, "BLOB"))
            type = QStringLiteral("LONGBLOB");
        else if (sameWord(type, "TEXT"))
            type = QStringLiteral("TEXT COLLATE utf8_unicode_ci");
        else if (type.startsWith(QLatin1String("VARCHAR(")))
            dialect::ReplaceFirst(type, QStringLiteral(")"), QStringLiteral(") COLLATE utf8_unicode_ci"));
        l << QStringLiteral("ALTER TABLE ") + bq(table) + QStringLiteral(" ADD ") + bq(column) + QLatin1Char(' ') + type;
        l << (nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
        if (!defaultValue.isEmpty()) l << QStringLiteral("DEFAULT ") + defaultValue;
        if (!after.isEmpty()) l << QStringLiteral(" AFTER ") + bq(after);
        break;
    case dbtFirebird:
        // As the table definitions create them on Firebird.
        if (sameWord(type, "TEXT") || sameWord(type, "JSON"))
            type = QStringLiteral("BLOB SUB_TYPE 1 SEGMENT SIZE 80");
        else if (sameWord(type, "DOUBLE"))
            type = QStringLiteral("DOUBLE PRECISION");
        else if (sameWord(type, "DATETIME"))
            type = QStringLiteral("TIMESTAMP");
        l << QStringLiteral("ALTER TABLE ") + dq(table.toUpper()) + QStringLiteral(" ADD ") + dq(column.toUpper()) +
                 QLatin1Char(' ') + type;
        // Firebird takes the default before the NOT NULL constraint.
        if (!defaultValue.isEmpty()) l << QStringLiteral("DEFAULT ") + defaultValue;
        if (!nullable) l << QStringLiteral(" NOT NULL");
        break;
    case dbtPostgreSQL:
        recon = true;
        if (column == QLatin1String("AendDatum") && !table.isEmpty()) {
            // The current time of every insert, not the time of the ALTER.
            l << QStringLiteral("ALTER TABLE  ") + dq(table) + QStringLiteral(" ADD  AENDDATUM TIMESTAMP NOT NULL DEFAULT CURRENT_TIMESTAMP");
            break;
        }
        // As the table definitions create them on PostgreSQL (it knows neither BLOB nor DATETIME).
        if (sameWord(type, "DOUBLE"))
            type = QStringLiteral("DOUBLE PRECISION");
        else if (sameWord(type, "BLOB"))
            type = QStringLiteral("BYTEA");
        else if (sameWord(type, "DATETIME"))
            type = QStringLiteral("TIMESTAMP");
        // PostgreSQL folds unquoted names to lower case but takes quoted ones literally, so the
        // names are lowered before quoting in order to meet tables that were created without
        // quotes.
        l << QStringLiteral("ALTER TABLE ") + dq(table.toLower()) + QStringLiteral(" ADD ") + dq(column.toLower()) +
                 QLatin1Char(' ') + type;
        if (!nullable) l << QStringLiteral(" NOT NULL");
        if (!defaultValue.isEmpty()) l << QStringLiteral("DEFAULT ") + defaultValue;
        break;
    case dbtMsSQL:
    case dbtFreeTDSMsSQL:
    case dbtSybase:
    case dbtSybaseMsSQL:
        recon = true;
        if (sameWord(type, "DOUBLE"))
            type = QStringLiteral("DOUBLE PRECISION");
        else if (sameWord(type, "DATE"))
            type = QStringLiteral("DATETIME");
        else if (sameWord(type, "BLOB"))
            type = QStringLiteral("VARBINARY(MAX)");
        else if (sameWord(type, "TEXT") || sameWord(type, "JSON"))
            type = QStringLiteral("NVARCHAR(MAX)") + kMsCollate;
        // Comes after the mapping above and cannot hit its results: "NVARCHAR(MAX)" begins with N
        // and "VARBINARY(MAX)" differs within the first eight characters. "VARCHAR(50)" becomes
        // "NVARCHAR(50) COLLATE Latin1_General_100_CI_AS_SC".
        if (type.left(8) == QLatin1String("VARCHAR(")) type = QLatin1Char('N') + type + kMsCollate;
        l << QStringLiteral("ALTER TABLE ") + quoted(table) + QStringLiteral(" ADD ") + quoted(column) + QLatin1Char(' ') + type;
        l << (nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
        if (!defaultValue.isEmpty()) l << QStringLiteral("DEFAULT ") + defaultValue;
        break;
    default: break;
    }
    if (reconnect) *reconnect = recon;
    return l;
}

// Each inner list is one complete statement, and the caller runs them in the given order. A type
// change that follows a rename already addresses the column by its new name, so the two must not
// be swapped. SQLite gets an empty list, as its rename is done by the rebuild.
QList<QStringList> RenameField(const QString& table, const QString& oldName, const QString& newName, const QString& typeIn,
                               int dbType, bool nullable) {
    QList<QStringList> out;
    QString type = typeIn;
    if (dbType == dbtMySQL) {
        QStringList l = {QStringLiteral("ALTER TABLE ") + quoted(table), QStringLiteral(" CHANGE ") + quoted(oldName) + QLatin1Char(' '),
                         quoted(newName) + QLatin1Char(' ')};
        if (!type.isEmpty()) {
            if (sameWord(type, "BLOB")) type = QStringLiteral("LONGBLOB");
            if (!sameWord(type, "TEXT")) {
                if (type.startsWith(QLatin1String("VARCHAR(")))
                    dialect::ReplaceFirst(type, QStringLiteral(")"), QStringLiteral(") COLLATE utf8_unicode_ci"));
                l << type + QLatin1Char(' ');
                l << (nullable ? QStringLiteral("NULL DEFAULT NULL") : QStringLiteral("NOT NULL"));
            } else {
                l << QStringLiteral("TEXT CHARACTER SET utf8 COLLATE utf8_unicode_ci NULL DEFAULT NULL");
            }
        }
        out << l;
    } else if (dbType == dbtPostgreSQL) {
        const QString t = table.toLower(), o = oldName.toLower(), n = newName.toLower();
        // Compared after lowering, so a change of case alone produces no RENAME; PostgreSQL would
        // reject renaming a column to the name it already has.
        if (o != n)
            out << QStringList{QStringLiteral("ALTER TABLE ") + quoted(t), QStringLiteral(" RENAME COLUMN ") + quoted(o),
                               QStringLiteral(" TO ") + quoted(n)};
        if (!type.isEmpty()) {
            if (sameWord(type, "DOUBLE")) type = QStringLiteral("DOUBLE PRECISION");
            // Two actions in one statement, joined by the comma: the first sets the data type, the
            // second sets or drops NOT NULL. With an empty type neither is sent and the column
            // keeps its definition.
            out << QStringList{QStringLiteral("ALTER TABLE ") + quoted(t), QStringLiteral(" ALTER COLUMN ") + quoted(n),
                               QStringLiteral(" SET DATA TYPE ") + type + QStringLiteral(" , "),
                               QStringLiteral(" ALTER COLUMN ") + quoted(n),
                               nullable ? QStringLiteral(" DROP NOT NULL") : QStringLiteral(" SET NOT NULL")};
        }
    } else if (IsMsSQLFamily(dbType)) {
        // sp_rename takes the new name literally. Brackets around it would become part of the
        // column name, so it goes in bare, unlike the quoted names in the ALTER below.
        if (oldName != newName && !newName.isEmpty())
            out << QStringList{QStringLiteral("EXEC sp_rename '") + table + QLatin1Char('.') + oldName + QStringLiteral("', '") +
                               newName + QStringLiteral("', 'COLUMN'")};
        QString t;
        if (type == QLatin1String("DATE"))
            t = QStringLiteral(" DATETIME");
        else if (type == QLatin1String("BLOB"))
            t = QStringLiteral(" VARBINARY(MAX)");
        else if (type == QLatin1String("TEXT") || type == QLatin1String("JSON"))
            t = QStringLiteral(" NVARCHAR(MAX)") + kMsCollate;
        else if (type == QLatin1String("DOUBLE"))
            t = QStringLiteral(" DOUBLE PRECISION");
        else if (type.left(8).compare(QLatin1String("VARCHAR("), Qt::CaseInsensitive) == 0)
            t = QStringLiteral(" N") + type + kMsCollate;
        else
            t = QLatin1Char(' ') + type;
        out << QStringList{QStringLiteral("ALTER TABLE ") + quoted(table) + QStringLiteral(" ALTER COLUMN ") + quoted(newName), t,
                           nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL")};
    }
    return out;
}

// An empty result means that no single statement is offered. That is so for SQLite, where the
// caller rebuilds the table instead, and for an unknown dbType.
QStringList DropField(const QString& table, const QString& column, int dbType) {
    if (dbType == dbtMySQL) return {QStringLiteral("ALTER TABLE ") + quoted(table), QStringLiteral(" DROP ") + quoted(column)};
    if (dbType == dbtFirebird)
        return {QStringLiteral("ALTER TABLE ") + quoted(table.toUpper()), QStringLiteral(" DROP ") + quoted(column.toUpper())};
    if (dbType == dbtPostgreSQL)
        return {QStringLiteral("ALTER TABLE ") + quoted(table.toLower()), QStringLiteral(" DROP ") + quoted(column.toLower())};
    if (IsMsSQLFamily(dbType))
        return {QStringLiteral("ALTER TABLE ") + quoted(table), QStringLiteral(" DROP COLUMN ") + quoted(column)};
    return {};
}

QStringList DropTable(const QString& table, int dbType) {
    switch (dbType) {
    case dbtSQLite:
    case dbtMySQL: return {QStringLiteral("DROP TABLE IF EXISTS ") + quoted(table)};
    case dbtFirebird: return {QStringLiteral("DROP TABLE ") + quoted(table.toUpper())};
    case dbtPostgreSQL: return {QStringLiteral("DROP TABLE IF EXISTS ") + quoted(table.toLower())};
    case dbtMsSQL:
    case dbtFreeTDSMsSQL:
    case dbtSybase:
    case dbtSybaseMsSQL:
        // The SQL Server text contains the parameter :TblName, so it cannot go through execLines;
        // the caller has to bind the table name before running it. The Firebird statement above
        // has no existence test of its own and relies on the caller's TableExists.
        return {QStringLiteral("IF EXISTS(SELECT * FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME = :TblName )"),
                QStringLiteral("DROP TABLE ") + quoted(table)};
    default: return {};
    }
}

// Puts each column on its own line so that a rebuild can replace or remove one. "CREATE TABLE t
// (ID INTEGER, Name VARCHAR(20))" gives "CREATE TABLE t (", " `ID` INTEGER," and " Name
// VARCHAR(20))". Existing line breaks become blanks first, since the callers split the text at
// line feeds again. Text without a parenthesis comes back as a single line.
QStringList CreateTableLines(const QString& sqlIn) {
    QString sql = sqlIn;
    sql.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    sql.replace(QLatin1Char('\r'), QLatin1Char(' '));
    sql.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const qsizetype open = sql.indexOf(QLatin1Char('('));
    if (open < 0) return {sql};
    const QString head = sql.left(open + 1);
    QStringList elements = sql.mid(open + 1).split(QLatin1Char(','));
    QStringList lines{head};
    for (qsizetype i = 0; i < elements.size(); ++i) {
        QString e = elements[i];
        // The last element is kept as it is, without added quotes or comma, because it carries the
        // closing parenthesis of the statement. The rebuilds recognise the last column by that
        // missing comma.
        if (i + 1 < elements.size()) {
            e = (e + QLatin1Char(',')).trimmed();
            if (!e.startsWith(QLatin1Char('`'))) {
                const qsizetype blank = e.indexOf(QLatin1Char(' '));
                e = QLatin1Char('`') + (blank < 0 ? e : e.left(blank) + QLatin1Char('`') + e.mid(blank));
            }
            e = QLatin1Char(' ') + e;
        }
        lines << e;
    }
    return lines;
}

}  // namespace altersql

// Leaves the CREATE TABLE statement as the text of q without running it. The rebuilds read its
// lines, edit them and then execute them on the same query object. When the table is not found the
// text is empty.
void GetCreateTableSQL(TZQuery& q, const QString& table, int) {
    q.SQL().SetText(QStringLiteral("SELECT * FROM sqlite_master WHERE type= :type \nAND tbl_name= :table "));
    q.ParamByName(QStringLiteral("type"))->SetAsString(QStringLiteral("table"));
    q.ParamByName(QStringLiteral("table"))->SetAsString(table);
    q.Open();
    const QString sql = q.IsEmpty() ? QString() : q.FieldByName(QStringLiteral("sql"))->AsString();
    q.Close();
    q.SQL().SetText(altersql::CreateTableLines(sql).join(QLatin1Char('\n')));
}

void CreateNewField(TZQuery& q, const QString& table, const QString& column, const QString& type, const QString& after,
                    int dbType, bool nullable, const QString& defaultValue) {
    const QString text = QStringLiteral("CreateNewField (") + table + QLatin1Char(',') + column + QLatin1Char(',') + type + QLatin1Char(')');
    TraceScope trace(text);
    dblog::Write(text);
    // The SQL Server family gets brackets whatever QuoteOpen holds; elsewhere the closing quote is
    // derived from QuoteOpen.
    const auto [qo, qc] = IsMsSQLFamily(dbType) ? std::pair{QStringLiteral("["), QStringLiteral("]")} : QuotePair(QuoteOpen);
    // Firebird stores unquoted names in upper case; a quoted lower-case name finds nothing.
    const QString tableName = dbType == dbtFirebird ? table.toUpper() : table;
    q.SQL().SetText(QStringLiteral("SELECT * FROM ") + qo + tableName + qc + QStringLiteral(" WHERE 0=1"));
    q.Open();
    const bool exists = q.FindField(column) != nullptr;
    q.Close();
    // An existing column ends the call before any ALTER, whatever its type, so repeating the call
    // changes nothing and does not ask for a reconnect.
    if (exists) return;
    bool reconnect = false;
    const QStringList lines = altersql::CreateNewField(table, column, type, after, dbType, nullable, defaultValue, &reconnect);
    if (lines.isEmpty()) return;
    execLines(q, lines);
    if (reconnect) ReconnectNeeded = true;
}

void RenameField(TZQuery& q, const QString& table, const QString& oldName, const QString& newName, const QString& type,
                 int dbType, bool nullable) {
    const QString text = QStringLiteral("RenameField (") + table + QLatin1Char(',') + oldName + QLatin1Char(',') + newName +
                         QLatin1Char(',') + type + QLatin1Char(')');
    TraceScope trace(text);
    dblog::Write(text);
    // After a successful rename the old name is gone, so a second call stops here.
    if (!TableFieldExists(q, table, oldName, dbType)) return;
    if (dbType != dbtSQLite) {
        for (const QStringList& stmt : altersql::RenameField(table, oldName, newName, type, dbType, nullable)) execLines(q, stmt);
        return;
    }
    // Both the indexes and the CREATE text must be read before renameToOld, while they still name
    // the table by its real name.
    const QStringList indexes = sqliteIndexStatements(q, table);
    std::unique_ptr<TZQuery> second(CreateQuery(q.Connection()));
    GetCreateTableSQL(*second, table, 0);
    QStringList lines = second->SQL().Lines();
    renameToOld(q, table);
    const qsizetype at = findColumnLine(lines, oldName);
    if (at > 0) {
        const QString found = lines[at].trimmed();
        // The column line is built afresh from type and nullable. A DEFAULT or any other clause of
        // the old definition survives only if the caller includes it in type.
        QString line = quoted(newName) + QLatin1Char(' ') + type + (nullable ? QString() : QStringLiteral(" NOT NULL"));
        if (found.endsWith(QLatin1Char(',')))
            line += QLatin1Char(',');
        else if (found.endsWith(QLatin1Char(')')))
            line += QLatin1Char(')');  // the last column carries the statement's closing parenthesis
        lines[at] = line;
    }
    second->SQL().SetText(lines.join(QLatin1Char('\n')));
    ExecQuerySQL(*second);
    // With the same name apart from case, the new table has the same columns in the same order, so
    // SELECT * fits. ORDER BY ID in both branches requires the table to have an ID column.
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0) {
        execLines(q, {QStringLiteral("INSERT INTO ") + quoted(table),
                      QStringLiteral(" SELECT * FROM ") + quoted(table + QStringLiteral("_old")) + QStringLiteral(" ORDER BY ID")});
    } else {
        const QStringList cols = columnsOf(*second, table);
        QStringList stmt{QStringLiteral("INSERT INTO ") + quoted(table), QStringLiteral(" SELECT ")};
        for (qsizetype i = 0; i < cols.size(); ++i) {
            // The list follows the new table, but the rows come from the old one, which still uses
            // the old name. Renaming Name to Title in a table with ID and Title now gives SELECT
            // `ID`, `Name` FROM the "_old" table, and the INSERT matches them by position.
            const QString name = cols[i].compare(newName, Qt::CaseInsensitive) == 0 ? oldName : cols[i];
            stmt << bq(name) + (i + 1 < cols.size() ? QStringLiteral(",") : QString());
        }
        stmt << QStringLiteral(" FROM ") + quoted(table + QStringLiteral("_old")) + QStringLiteral(" ORDER BY ID");
        execLines(q, stmt);
    }
    // Both queries are released before the DROP, because SQLite refuses to drop a table while a
    // statement on the connection is still active.
    second.reset();
    q.Close();
    ExecQuerySQL(q, QStringLiteral("DROP TABLE IF EXISTS") + quoted(table + QStringLiteral("_old")));
    // Index names are unique within an SQLite database, and until the DROP above they still belong
    // to the "_old" table. Creating them any earlier would fail with a name that is already in
    // use.
    restoreIndexes(q, indexes, oldName, newName, false);
}

void DropField(TZQuery& q, const QString& table, const QString& column, int dbType) {
    if (!TableFieldExists(q, table, column, dbType)) return;
    const QString text = QStringLiteral("DropField (") + table + QLatin1Char(',') + column + QLatin1Char(')');
    TraceScope trace(text);
    dblog::Write(text);
    if (dbType != dbtSQLite) {
        const QStringList stmt = altersql::DropField(table, column, dbType);
        if (!stmt.isEmpty()) execLines(q, stmt);
        return;
    }
    const QStringList indexes = sqliteIndexStatements(q, table);
    std::unique_ptr<TZQuery> second(CreateQuery(q.Connection()));
    GetCreateTableSQL(*second, table, 0);
    QStringList lines = second->SQL().Lines();
    renameToOld(q, table);
    const qsizetype at = findColumnLine(lines, column);
    if (at > 0) {
        const QString removed = lines[at].trimmed();
        // A line without a trailing comma is the last column, so the line before it has to become
        // the end of the statement: its comma is cut and the closing parenthesis moves over.
        // Removing "Name VARCHAR(20))" turns "`ID` INTEGER," into "`ID` INTEGER)". The test at > 1
        // keeps the CREATE TABLE line itself from being cut.
        if (!removed.endsWith(QLatin1Char(',')) && at > 1) {
            QString prev = lines[at - 1].trimmed();
            prev.chop(1);
            prev = prev.trimmed();
            if (removed.endsWith(QStringLiteral(");")))
                prev += QStringLiteral(");");
            else if (removed.endsWith(QLatin1Char(')')))
                prev += QLatin1Char(')');
            lines[at - 1] = prev;
        }
        lines.removeAt(at);
    }
    second->SQL().SetText(lines.join(QLatin1Char('\n')));
    ExecQuerySQL(*second);
    // Read from the new table, so the dropped column is missing from the SELECT and the remaining
    // values line up with the INSERT by position.
    const QStringList cols = columnsOf(*second, table);
    QStringList stmt{QStringLiteral("INSERT INTO ") + quoted(table), QStringLiteral(" SELECT ")};
    for (qsizetype i = 0; i < cols.size(); ++i) stmt << cols[i] + (i + 1 < cols.size() ? QStringLiteral(",") : QString());
    stmt << QStringLiteral(" FROM ") + quoted(table + QStringLiteral("_old")) + QStringLiteral(" ORDER BY ID");
    execLines(q, stmt);
    second.reset();
    q.Close();
    ExecQuerySQL(q, QStringLiteral("DROP TABLE IF EXISTS") + quoted(table + QStringLiteral("_old")));
    restoreIndexes(q, indexes, column, {}, true);
}

// Handles SQLite, MySQL, PostgreSQL and the SQL Server family; for Firebird the call is logged and
// nothing else happens. A missing table is skipped without an error.
void RenameTable(TZQuery& q, const QString& oldName, const QString& newName, int dbType) {
    const QString text = QStringLiteral("RenameTable (") + oldName + QLatin1Char(',') + newName + QLatin1Char(')');
    TraceScope trace(text);
    dblog::Write(text);
    if (dbType == dbtSQLite || dbType == dbtMySQL || dbType == dbtPostgreSQL) {
        if (!TableExists(q, oldName, dbType)) return;
        const QString o = dbType == dbtPostgreSQL ? oldName.toLower() : oldName;
        const QString n = dbType == dbtPostgreSQL ? newName.toLower() : newName;
        execLines(q, {QStringLiteral("ALTER TABLE ") + quoted(o), QStringLiteral(" RENAME TO ") + quoted(n)});
        if (dbType == dbtPostgreSQL) {
            // PostgreSQL names the sequence of a serial ID column after its table but does not
            // rename it along with the table: for Param to Par, param_id_seq has to become
            // par_id_seq. The names are already lower case, so they work unquoted.
            const auto seq = [&] {
                ExecQuerySQL(q, QStringLiteral("ALTER SEQUENCE ") + o + QStringLiteral("_id_seq RENAME TO ") + n + QStringLiteral("_id_seq;"));
            };
            if (q.Connection()) {
                // The table may have no such sequence, and in PostgreSQL a failed statement blocks
                // the rest of its transaction. The rename is therefore tried through a savepoint;
                // without a connection object a failure is just swallowed.
                q.Connection()->TrySavepoint(seq);
            } else {
                try {
                    seq();
                } catch (const std::exception&) {
                }
            }
        }
    } else if (IsMsSQLFamily(dbType)) {
        if (!TableExists(q, oldName, dbType)) return;
        ExecQuerySQL(q, QStringLiteral("EXEC sp_rename '") + oldName + QStringLiteral("', '") + newName + QLatin1Char('\''));
    }
}

void DropTable(TZQuery& q, const QString& table, int dbType) {
    if (!TableExists(q, table, dbType)) return;
    const QString text = QStringLiteral("DropTable (") + table + QLatin1Char(')');
    TraceScope trace(text);
    dblog::Write(text);
    const QStringList stmt = altersql::DropTable(table, dbType);
    if (stmt.isEmpty()) return;
    // Only this text has a parameter to fill, hence the separate path with binding and ExecSQL
    // instead of execLines.
    if (IsMsSQLFamily(dbType)) {
        q.SQL().SetText(stmt.join(QLatin1Char('\n')));
        q.ParamByName(QStringLiteral("TblName"))->SetAsString(table);
        q.ExecSQL();
        return;
    }
    execLines(q, stmt);
}

}  // namespace vorak
