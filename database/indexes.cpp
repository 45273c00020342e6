/*
 * Builds the SQL for indexes and foreign keys in each supported database dialect and runs it on a
 * caller's query object. The functions in schemasql only compose text, returned as lists of lines.
 * The functions after them check that the columns exist, look up what is already there where the
 * dialect's statement cannot do so itself, and execute the joined lines. Both halves derive index
 * and constraint names from the same helpers, so an object created here can be found again. The
 * query object is shared by all steps of a call, so each lookup is closed before the next
 * statement is set.
 */
#include "database/indexes.h"

#include <QSqlField>
#include <QSqlRecord>

#include "database/dataset.h"
#include "database/dblog.h"
#include "database/dialect.h"
#include "database/indexes_data.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "foundation/uErrMessages.h"

namespace vorak {

using namespace indexdata;

// A value without a case gives an empty string. The callers rely on that to leave out the ON
// UPDATE or ON DELETE clause.
QString FKActionName(int action) {
    switch (action) {
    case fkaNoAction: return QStringLiteral("NO ACTION");
    case fkaRestrict: return QStringLiteral("RESTRICT");
    case fkaSetNull: return QStringLiteral("SET NULL");
    case fkaSetDefault: return QStringLiteral("SET DEFAULT");
    case fkaCascade: return QStringLiteral("CASCADE");
    default: return QString();
    }
}

// Joins the parts with underscores: table "t" with columns "A" and "B" gives "t_A_B_IX". A column
// argument may itself be a list, and "A, B" gives the same name because the space becomes an
// underscore and the comma is dropped. Changing this scheme would make existing indexes impossible
// to find by name.
QString IndexName(const QString& table, const QString& column, const QString& column2) {
    QString name = table + QLatin1Char('_') + column;
    if (!column2.isEmpty()) name += QLatin1Char('_') + column2;
    name += QStringLiteral("_IX");
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.remove(QLatin1Char(','));
    return name;
}

// Table "t" and column "Foto_ID" give "t_Foto_ID_fkey". MySQL and PostgreSQL constraints are
// created, looked up and dropped under this name; the SQL Server family does not use it.
QString ForeignKeyName(const QString& table, const QString& column) {
    return table + QLatin1Char('_') + column + QStringLiteral("_fkey");
}

// An empty column2 stays empty after the conversion, so the name then has no second column part.
QString IndexDef::name() const {
    return IndexName(QString::fromLatin1(table), QString::fromLatin1(column), QString::fromLatin1(column2));
}

std::span<const IndexDef> AllIndexes() { return kIndexes; }
std::span<const IndexDef> Mp3Indexes() { return kMp3Indexes; }

// Returns the indexes of one table in the order of kCreatorOrder, not that of kIndexes. An unknown
// table gives an empty vector.
std::vector<IndexDef> TableIndexes(const QString& table) {
    std::vector<IndexDef> out;
    // The mp3 table has its own list, which is returned whole and in its stored order.
    if (table.compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0) {
        out.assign(std::begin(kMp3Indexes), std::end(kMp3Indexes));
        return out;
    }
    for (const CreatorRow& r : kCreatorOrder) {
        if (table.compare(QLatin1String(r.table), Qt::CaseInsensitive) != 0) continue;
        for (const IndexDef& d : kIndexes) {
            // The user's table name was compared without regard to case, but the two built-in
            // tables must agree exactly. A creator row without a matching definition adds nothing,
            // and the break takes the first match only.
            if (qstrcmp(d.table, r.table) == 0 && qstrcmp(d.column, r.column) == 0 && qstrcmp(d.column2, r.column2) == 0) {
                out.push_back(d);
                break;
            }
        }
    }
    return out;
}

// Rewrites both actions in place for the SQL Server family, which has no RESTRICT.
void MapMsSQLActions(const QString& table, const QString& refTable, int& onUpdate, int& onDelete) {
    for (int* a : {&onUpdate, &onDelete}) {
        // The order of these tests matters. NO ACTION is cleared first, and only then does
        // RESTRICT become NO ACTION; the other way round, RESTRICT would end up as no action
        // clause at all.
        if (*a == fkaNoAction) *a = fkaNone;
        if (*a == fkaRestrict) *a = fkaNoAction;
        // SQL Server refuses a cascade from a table onto itself, so a self-reference gets NO
        // ACTION instead. The two names are compared with case.
        if (table == refTable && *a == fkaCascade) *a = fkaNoAction;
    }
}

// Turns the constant rows into definitions for one database type. All of them refer to the column
// ID of the target table.
std::vector<ForeignKeyDef> ForeignKeyList(int type) {
    std::vector<ForeignKeyDef> out;
    const bool ms = IsMsSQLFamily(type);
    for (const FKRow& r : kForeignKeys) {
        // Rows marked msSkip get no constraint on the SQL Server family, while other types keep
        // them.
        if (ms && r.msSkip) continue;
        ForeignKeyDef d;
        d.table = QString::fromLatin1(r.table);
        d.column = QString::fromLatin1(r.column);
        d.refTable = QString::fromLatin1(r.refTable);
        d.refColumn = QStringLiteral("ID");
        d.onUpdate = r.onUpdate;
        // A negative msOnDelete means there is no special value, so the general onDelete applies.
        // There is no such override for onUpdate.
        d.onDelete = (ms && r.msOnDelete >= 0) ? r.msOnDelete : r.onDelete;
        out.push_back(d);
    }
    return out;
}

namespace schemasql {

// Gives ",B" for "B" and nothing for an empty name, so it can be appended to a column list without
// a further test.
QString IndexColumnSuffix(const QString& column2) {
    return column2.isEmpty() ? QString() : QLatin1Char(',') + column2;
}

// Composes the statement without running it. Only the SQLite form tolerates an existing index; for
// the other types the caller has to check or drop first. A type without a case gives an empty
// list.
QStringList CreateIndex(int type, const QString& table, const QString& column, bool unique, const QString& column2) {
    const QString keyword = unique ? QStringLiteral("UNIQUE ") : QString();
    const QString name = IndexName(table, column, column2);
    const QString suffix = IndexColumnSuffix(column2);
    switch (type) {
    case dbtSQLite:
        return {QStringLiteral("CREATE ") + keyword + QStringLiteral("INDEX IF NOT EXISTS "),
                name + QStringLiteral(" ON ") + table + QLatin1Char('(') + column + suffix + QStringLiteral(");")};
    case dbtMySQL:
    case dbtPostgreSQL:
        return {QStringLiteral("CREATE ") + keyword + QStringLiteral("INDEX "),
                name + QStringLiteral(" ON ") + table + QLatin1Char('(') + column + suffix + QStringLiteral(");")};
    case dbtMsSQL:
    case dbtFreeTDSMsSQL:
    case dbtSybase:
    case dbtSybaseMsSQL: {
        // Quotes each column of a list separately: "A, B" loses its space, the comma becomes a
        // quote, comma, quote sequence, and with the outer quotes the result is "A","B". A column2
        // follows outside the quotes.
        QString cols = column;
        cols.remove(QLatin1Char(' '));
        cols.replace(QLatin1Char(','), QStringLiteral("\",\""));
        return {QStringLiteral("CREATE ") + keyword + QStringLiteral("INDEX "),
                QLatin1Char('"') + name + QStringLiteral("\" ON \"") + table + QStringLiteral("\" (\"") + cols +
                    QLatin1Char('"') + suffix + QLatin1Char(')')};
    }
    default: return {};
    }
}

// The text depends on the dialect in what must be bound: the MySQL forms contain :Name1, the
// PostgreSQL form has the name written in. Other types give an empty list.
QStringList IndexExistsQuery(int type, const QString& table, const QString& name, bool unique) {
    if (type == dbtMySQL) {
        // The server's index list (what SHOW INDEX shows) read from information_schema,
        // where the values can be bound. A unique index is looked up by its name: an
        // index on its first column alone must not keep it from being created.
        const QString head = QStringLiteral("SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '") + table + QLatin1Char('\'');
        if (unique) return {head, QStringLiteral("AND INDEX_NAME = :Name1")};
        // For a plain index, an index that contains the column in any position counts as present.
        // The column name is upper-cased on the server side, so the bound value must be upper case
        // too.
        return {head, QStringLiteral("AND UPPER(COLUMN_NAME)= :Name1")};
    }
    // The index is created with an unquoted name, which PostgreSQL folds to lower case, so the
    // comparison has to ignore case.
    if (type == dbtPostgreSQL)
        return {QStringLiteral("SELECT relname FROM pg_class"),
                QStringLiteral(" WHERE relkind = 'i' AND relname ILIKE '") + name + QLatin1Char('\'')};
    return {};
}

// Looks for the index name itself, unlike the column lookup used before creating a plain index.
// The caller binds the name in upper case.
QStringList MySQLIndexByNameQuery(const QString& table) {
    return {QStringLiteral("SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '") +
                table + QLatin1Char('\''),
            QStringLiteral("AND UPPER(INDEX_NAME)= :Name1")};
}

// One batch that checks and drops, so a missing index is no error. :Name1 must be bound to the
// same name that is written into the DROP part.
QString MsSQLDropIndex(const QString& table, const QString& name) {
    return QStringLiteral("IF EXISTS (SELECT name FROM sysindexes WHERE name = :Name1 ) DROP INDEX \"") + table +
           QStringLiteral("\".\"") + name + QLatin1Char('"');
}

// Only the SQLite and SQL Server forms check for the index themselves. The SQL Server form still
// contains :Name1, so it cannot be run without binding it.
QStringList DropIndex(int type, const QString& table, const QString& name) {
    switch (type) {
    case dbtSQLite: return {QStringLiteral("DROP INDEX IF EXISTS ") + name};
    case dbtMySQL: return {QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP INDEX ") + name};
    case dbtFirebird:
    case dbtPostgreSQL: return {QStringLiteral("DROP INDEX ") + name};
    case dbtMsSQL:
    case dbtFreeTDSMsSQL:
    case dbtSybase:
    case dbtSybaseMsSQL: return {MsSQLDropIndex(table, name)};
    default: return {};
    }
}

// DATABASE() limits the search to the current schema; a constraint of the same name in another
// database on the server does not count.
QStringList MySQLForeignKeyExists(const QString& constraintName) {
    return {QStringLiteral("SELECT * FROM information_schema.TABLE_CONSTRAINTS WHERE"),
            QStringLiteral(" CONSTRAINT_SCHEMA = DATABASE() AND "),
            QStringLiteral(" CONSTRAINT_NAME   = '") + constraintName + QStringLiteral("' AND "),
            QStringLiteral(" CONSTRAINT_TYPE   = 'FOREIGN KEY'")};
}

// Gives an empty list for types outside the three branches, which the caller takes as nothing to
// run. An action clause is added only when the action is not 0 and has a name.
QStringList CreateForeignKey(int type, const ForeignKeyDef& fk) {
    const QString cn = ForeignKeyName(fk.table, fk.column);
    const QString upd = FKActionName(fk.onUpdate);
    const QString del = FKActionName(fk.onDelete);
    QStringList l;
    // This statement has no existence test of its own, so it must follow a MySQLForeignKeyExists
    // lookup that found nothing.
    if (type == dbtMySQL) {
        const auto bq = [](const QString& s) { return QLatin1Char('`') + s + QLatin1Char('`'); };
        l << QStringLiteral("ALTER TABLE ") + bq(fk.table) + QStringLiteral(" ADD CONSTRAINT ") + bq(cn);
        l << QStringLiteral(" FOREIGN KEY (") + bq(fk.column) + QStringLiteral(") REFERENCES ") + bq(fk.refTable) +
                 QStringLiteral(" (") + bq(fk.refColumn) + QLatin1Char(')');
        if (fk.onUpdate != 0 && !upd.isEmpty()) l << QStringLiteral(" ON UPDATE ") + upd;
        if (fk.onDelete != 0 && !del.isEmpty()) l << QStringLiteral(" ON DELETE ") + del;
    } else if (type == dbtPostgreSQL) {
        // The DO block makes test and ALTER TABLE one statement, so it can be repeated without a
        // lookup beforehand.
        l << QStringLiteral("DO $do$ BEGIN")
          << QStringLiteral("IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname ILIKE '") + cn +
                 QStringLiteral("') THEN")
          << QStringLiteral("ALTER TABLE ") + fk.table << QStringLiteral("ADD CONSTRAINT ") + cn
          << QStringLiteral("FOREIGN KEY (") + fk.column + QStringLiteral(") REFERENCES ") + fk.refTable +
                 QStringLiteral(" (") + fk.refColumn + QLatin1Char(')');
        if (fk.onUpdate != 0 && !upd.isEmpty()) l << QStringLiteral("ON UPDATE ") + upd;
        if (fk.onDelete != 0 && !del.isEmpty()) l << QStringLiteral("ON DELETE ") + del;
        // The semicolon stands on its own line because the optional action clauses must come
        // before the end of the ALTER TABLE.
        l << QStringLiteral(";") << QStringLiteral("END IF;") << QStringLiteral("END $do$;");
    } else if (IsMsSQLFamily(type)) {
        // The test asks for a constraint on the column, not for a name, because the constraint
        // below is added without one. The server then makes up the name, which is why dropping it
        // needs MsSQLForeignKeyNameQuery.
        l << QStringLiteral("IF NOT EXISTS(SELECT NULL FROM INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE")
          << QStringLiteral("  WHERE [TABLE_NAME] = '") + fk.table + QStringLiteral("' AND [COLUMN_NAME] = '") +
                 fk.column + QStringLiteral("' )")
          << QStringLiteral("BEGIN") << QStringLiteral("    ALTER TABLE [") + fk.table + QLatin1Char(']')
          << QStringLiteral("    ADD FOREIGN KEY ([") + fk.column + QStringLiteral("])")
          << QStringLiteral("    REFERENCES [") + fk.refTable + QStringLiteral("] ([") + fk.refColumn +
                 QStringLiteral("])");
        if (fk.onUpdate != 0 && !upd.isEmpty()) l << QStringLiteral("    ON UPDATE ") + upd;
        if (fk.onDelete != 0 && !del.isEmpty()) l << QStringLiteral("    ON DELETE ") + del;
        l << QStringLiteral("END");
    }
    return l;
}

// The MySQL form must only be run when the constraint exists; the PostgreSQL form tests that
// itself. The SQL Server family gets an empty list here, since its constraint name is not known in
// advance.
QStringList DropForeignKey(int type, const QString& table, const QString& column) {
    const QString cn = ForeignKeyName(table, column);
    if (type == dbtMySQL)
        return {QStringLiteral("ALTER TABLE `") + table + QStringLiteral("` DROP FOREIGN KEY `") + cn + QLatin1Char('`')};
    if (type == dbtPostgreSQL)
        return {QStringLiteral("DO $do$ BEGIN"),
                QStringLiteral("IF EXISTS (SELECT 1 FROM pg_constraint WHERE conname ILIKE '") + cn +
                    QStringLiteral("') THEN"),
                QStringLiteral("ALTER TABLE \"") + table + QLatin1Char('"'),
                QStringLiteral("DROP CONSTRAINT ") + cn,
                QStringLiteral(";"),
                QStringLiteral("END IF;"),
                QStringLiteral("END $do$;")};
    return {};
}

// Finds the server-generated name by the referencing table and column. The result column FKName is
// the one DropForeignKey reads.
QStringList MsSQLForeignKeyNameQuery(const QString& table, const QString& column) {
    return {QStringLiteral("SELECT"),
            QStringLiteral("   f.name AS FKName,"),
            QStringLiteral("   OBJECT_NAME(f.parent_object_id) TableName,"),
            QStringLiteral("   COL_NAME(fc.parent_object_id,fc.parent_column_id) ColName"),
            QStringLiteral("FROM"),
            QStringLiteral("   sys.foreign_keys AS f"),
            QStringLiteral("INNER JOIN"),
            QStringLiteral("   sys.foreign_key_columns AS fc"),
            QStringLiteral("      ON f.OBJECT_ID = fc.constraint_object_id"),
            QStringLiteral("INNER JOIN"),
            QStringLiteral("   sys.tables t"),
            QStringLiteral("      ON t.OBJECT_ID = fc.referenced_object_id"),
            QStringLiteral("WHERE"),
            QStringLiteral("   OBJECT_NAME (f.parent_object_id) = '") + table + QLatin1Char('\''),
            QStringLiteral("   AND COL_NAME(fc.parent_object_id,fc.parent_column_id) = '") + column + QLatin1Char('\'')};
}

// A 0 in a reference column would need a row with ID 0 in the target table, so it has to become
// NULL before the constraint is added.
QString ZeroToNull(const QString& table, const QString& column) {
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column + QStringLiteral("= NULL WHERE ") + column +
           QStringLiteral("=0");
}

}  // namespace schemasql

namespace {

// Sets the text without running it, so that parameters can be bound before the query is opened or
// executed.
void setLines(TZQuery& q, const QStringList& lines) { q.SQL().SetText(lines.join(QLatin1Char('\n'))); }

void execLines(TZQuery& q, const QStringList& lines) { ExecQuerySQL(q, lines.join(QLatin1Char('\n'))); }

// Opens the lines (with :Name1 bound when given) and tells whether a row came back;
// the value of valueField in the first row goes to firstValue.
bool openHasRow(TZQuery& q, const QStringList& lines, const QString& name1 = {}, bool bindName1 = false,
                QVariant* firstValue = nullptr, const QString& valueField = QStringLiteral("FirstValue")) {
    setLines(q, lines);
    // Binding is controlled by its own flag because several lookups have no :Name1 in their text.
    if (bindName1) q.ParamByName(QStringLiteral("Name1"))->SetAsString(name1);
    q.Open();
    const bool any = !q.IsEmpty();
    // The first column of the statement (the query may still hold fields of an earlier one).
    if (any && firstValue) {
        // The value must be read before Close. With no row, firstValue keeps what it had; with a
        // row but no such field it becomes an invalid QVariant.
        TField* f = q.FindField(valueField);
        *firstValue = f ? f->AsVariant() : QVariant();
    }
    q.Close();
    return any;
}

// The database's own record of the column: declared NOT NULL?
bool columnDeclaredNotNull(TZQuery& q, const QString& table, const QString& column) {
    // Without a connection, or when the column is not in the record, the answer is false and the
    // column is treated as nullable.
    TZConnection* c = q.Connection();
    if (!c) return false;
    const QSqlRecord rec = c->Handle().record(table);
    for (int i = 0; i < rec.count(); ++i)
        if (rec.fieldName(i).compare(column, Qt::CaseInsensitive) == 0)
            return rec.field(i).requiredStatus() == QSqlField::Required;
    return false;
}

}  // namespace

// Creates the index when its columns exist; a missing column is logged and skipped, so a run over
// many indexes goes on with the next one.
void CreateIndex(TZQuery& q, const QString& table, const QString& column, int type, bool unique, const QString& column2) {
    const QString suffix = schemasql::IndexColumnSuffix(column2);
    const QString args = table + QLatin1Char(',') + column + suffix;
    if ((!column2.isEmpty() && !TableFieldExists(q, table, column2, type)) || !TableFieldExists(q, table, column, type)) {
        dblog::Write(QStringLiteral("W: FieldMissing: CreateIndex (") + args + QLatin1Char(')'), 0, clLogNote);
        return;
    }
    TraceScope trace(QStringLiteral("CreateIndex (") + args + QLatin1Char(')'));
    dblog::Write((unique ? QStringLiteral("CreateUniqueIndex (") : QStringLiteral("CreateIndex (")) + args + QLatin1Char(')'));
    const QString name = IndexName(table, column, column2);
    const QStringList create = schemasql::CreateIndex(type, table, column, unique, column2);
    switch (type) {
    case dbtSQLite: execLines(q, create); break;
    case dbtMySQL: {
        // The bound value must fit the query variant: the exact index name for a unique index, the
        // upper-case column name for a plain one.
        const QString key = unique ? name : column.toUpper();
        if (!openHasRow(q, schemasql::IndexExistsQuery(type, table, name, unique), key, true)) execLines(q, create);
        break;
    }
    case dbtPostgreSQL:
        if (!openHasRow(q, schemasql::IndexExistsQuery(type, table, name, unique))) execLines(q, create);
        break;
    case dbtMsSQL:
    case dbtFreeTDSMsSQL:
    case dbtSybase:
    case dbtSybaseMsSQL:
        // There is no test for an existing index here. It is dropped and built again on every
        // call, so the DROP has to run before the CREATE.
        setLines(q, {schemasql::MsSQLDropIndex(table, name)});
        q.ParamByName(QStringLiteral("Name1"))->SetAsString(name);
        q.ExecSQL();
        execLines(q, create);
        break;
    default: break;
    }
}

// Drops an index by the given name, or by one derived from table and column. For types without a
// case nothing is run.
void DropIndex(TZQuery& q, const QString& table, const QString& column, const QString& indexName, int type) {
    QString name = indexName;
    // The derived name covers a single column: "t" and "A" give "t_A_IX". An index with a second
    // column, such as "t_A_B_IX", has to be passed by name.
    if (name.isEmpty() && !column.isEmpty()) name = table + QLatin1Char('_') + column + QStringLiteral("_IX");
    TraceScope trace(QStringLiteral("DropIndex (") + table + QLatin1Char(',') + column + QLatin1Char(',') + name + QLatin1Char(')'));
    dblog::Write(QStringLiteral("DropIndex (") + table + QLatin1Char(',') + column + QLatin1Char(',') + name + QLatin1Char(')'));
    switch (type) {
    case dbtSQLite:
    case dbtFirebird: execLines(q, schemasql::DropIndex(type, table, name)); break;
    case dbtMySQL:
        if (openHasRow(q, schemasql::MySQLIndexByNameQuery(table), name.toUpper(), true))
            execLines(q, schemasql::DropIndex(type, table, name));
        break;
    case dbtPostgreSQL: {
        QVariant relname;
        if (openHasRow(q, schemasql::IndexExistsQuery(type, table, name, false), {}, false, &relname, QStringLiteral("relname"))) {
            // The name as stored in the catalog goes into the first attempt, not the one the
            // caller passed.
            const QString found = relname.toString();
            // A failed first attempt must not abort an open transaction: it runs under a
            // savepoint, and the constraint form is tried after it.
            TZConnection* c = q.Connection();
            // PostgreSQL refuses DROP INDEX for an index that belongs to a constraint, which is
            // the case the second form is for.
            const auto first = [&] { ExecQuerySQL(q, QStringLiteral("DROP INDEX ") + found); };
            bool dropped = false;
            if (c) {
                dropped = c->TrySavepoint(first);
            } else {
                // Without a connection object there is no savepoint; a failure is only noted by
                // dropped staying false.
                try {
                    first();
                    dropped = true;
                } catch (const std::exception&) {
                }
            }
            if (!dropped) {
                // The upper-case name is unquoted, so PostgreSQL folds it to lower case again.
                const auto second = [&] {
                    ExecQuerySQL(q, QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" DROP CONSTRAINT ") + name.toUpper());
                };
                // The outcome of this last attempt is not passed on, so the caller cannot tell
                // from the return whether the index is gone.
                if (c) {
                    c->TrySavepoint(second);
                } else {
                    try {
                        second();
                    } catch (const std::exception&) {
                    }
                }
            }
        }
        break;
    }
    case dbtMsSQL:
    case dbtFreeTDSMsSQL:
    case dbtSybase:
    case dbtSybaseMsSQL:
        setLines(q, {schemasql::MsSQLDropIndex(table, name)});
        q.ParamByName(QStringLiteral("Name1"))->SetAsString(name);
        q.ExecSQL();
        break;
    default: break;
    }
}

// Works in a fixed order: check both columns, deal with stored zeros, then add the constraint
// unless it is there. The zeros are handled before the type is looked at, so they are set to NULL
// even for types that get no constraint.
void CreateForeignKey(TZQuery& q, const QString& table, const QString& column, const QString& refTable,
                      const QString& refColumn, int onUpdate, int onDelete, int type) {
    QString actions;
    if (!FKActionName(onUpdate).isEmpty()) actions += QStringLiteral(" OnUpdate=") + FKActionName(onUpdate);
    if (!FKActionName(onDelete).isEmpty()) actions += QStringLiteral(" OnDelete=") + FKActionName(onDelete);
    // The closing bracket belongs to the one opened in each log text, so the actions follow it:
    // "CreateForeignKey (t[Foto_ID] Ref foto[ID]) OnUpdate=RESTRICT OnDelete=SET NULL". The
    // actions are logged as passed in, before any mapping for SQL Server.
    const QString args = table + QLatin1Char('[') + column + QStringLiteral("] Ref ") + refTable + QLatin1Char('[') +
                         refColumn + QStringLiteral("])") + actions;
    if (!TableFieldExists(q, table, column, type) || !TableFieldExists(q, refTable, refColumn, type)) {
        dblog::Write(QStringLiteral("W: FieldMissing: CreateForeignKey (") + args, 0, clLogNote);
        return;
    }
    TraceScope trace(QStringLiteral("CreateForeignKey (") + args);
    dblog::Write(QStringLiteral("CreateForeignKey (") + args);
    // A column declared NOT NULL cannot take NULL: a stored 0 there stays and keeps the
    // constraint from being added (the integrity check repairs such rows).
    if (columnDeclaredNotNull(q, table, column)) {
        QVariant zeros;
        // The alias FirstValue is the field name openHasRow reads by default; with another alias
        // the count would come back as 0.
        openHasRow(q, {QStringLiteral("SELECT COUNT(*) AS FirstValue FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral("=0")},
                   {}, false, &zeros);
        if (zeros.toLongLong() > 0) {
            dblog::Write(QStringLiteral("W: ZeroRef: CreateForeignKey (") + table + QLatin1Char('[') + column +
                             QStringLiteral("]) ") + QString::number(zeros.toLongLong()) + QStringLiteral(" rows"),
                         0, clLogNote);
            return;
        }
    } else {
        ExecQuerySQL(q, schemasql::ZeroToNull(table, column));
    }
    q.SQL().Clear();
    // Not const, because the SQL Server branch rewrites its actions.
    ForeignKeyDef fk{table, column, refTable, refColumn, onUpdate, onDelete};
    QStringList lines;
    if (type == dbtMySQL) {
        if (!openHasRow(q, schemasql::MySQLForeignKeyExists(ForeignKeyName(table, column))))
            lines = schemasql::CreateForeignKey(type, fk);
    } else if (type == dbtPostgreSQL) {
        lines = schemasql::CreateForeignKey(type, fk);
    } else if (IsMsSQLFamily(type)) {
        // With RESTRICT for update and SET NULL for delete, the statement gets ON UPDATE NO ACTION
        // and ON DELETE SET NULL.
        MapMsSQLActions(table, refTable, fk.onUpdate, fk.onDelete);
        lines = schemasql::CreateForeignKey(type, fk);
    }
    // Empty lines mean the MySQL constraint already exists or the type has no foreign key
    // statement here.
    if (!lines.isEmpty()) execLines(q, lines);
}

// Removes the constraint on one column. A constraint that does not exist is passed over in all
// three branches.
void DropForeignKey(TZQuery& q, const QString& table, const QString& column, int type) {
    TraceScope trace(QStringLiteral("DropForeignKey (") + table + QLatin1Char('[') + column + QStringLiteral("])"));
    dblog::Write(QStringLiteral("DropForeignKey (") + table + QLatin1Char('[') + column + QStringLiteral("])"));
    if (type == dbtMySQL) {
        if (openHasRow(q, schemasql::MySQLForeignKeyExists(ForeignKeyName(table, column))))
            execLines(q, schemasql::DropForeignKey(type, table, column));
    } else if (type == dbtPostgreSQL) {
        execLines(q, schemasql::DropForeignKey(type, table, column));
    } else if (IsMsSQLFamily(type)) {
        setLines(q, schemasql::MsSQLForeignKeyNameQuery(table, column));
        q.Open();
        QString fkName;
        // Only the first row is used, so one call drops one constraint. The name is copied before
        // Close because the result is gone afterwards.
        if (!q.IsEmpty()) fkName = q.FieldByName(QStringLiteral("FKName"))->AsString();
        q.Close();
        if (!fkName.isEmpty())
            execLines(q, {QStringLiteral("ALTER TABLE [") + table + QStringLiteral("] DROP CONSTRAINT ") + fkName});
    }
}

// Goes through kIndexes only; the separate mp3 list is not created here.
void CreateAllIndex(TZQuery& q, int type) {
    TraceScope trace(QStringLiteral("CreateAllIndex"));
    for (const IndexDef& d : AllIndexes())
        CreateIndex(q, QString::fromLatin1(d.table), QString::fromLatin1(d.column), type, d.unique,
                    QString::fromLatin1(d.column2));
}

// Adds the listed constraints first, then one to foto for each table that has a Foto_ID column. If
// a column is in both sets, the existence test of each dialect keeps it from getting a second
// constraint.
void CreateAllForeignKeys(TZQuery& q, int type) {
    dblog::Write(QStringLiteral("========================"));
    dblog::Write(QStringLiteral("CreateAllForeignKeys"));
    for (const ForeignKeyDef& fk : ForeignKeyList(type))
        CreateForeignKey(q, fk.table, fk.column, fk.refTable, fk.refColumn, fk.onUpdate, fk.onDelete, type);
    // Comes before the loop because TableList is read right after it.
    InitTableList();
    for (const QString& table : TableList()) {
        // foto is the target of these references and gets none to itself.
        if (table == QLatin1String("foto")) continue;
        // CreateForeignKey would also stop at a missing column, but with a warning in the log for
        // each table without Foto_ID.
        if (!TableFieldExists(q, table, QStringLiteral("Foto_ID"), type)) continue;
        // A foto row that is deleted leaves the referencing rows in place with Foto_ID set to
        // NULL, while its ID cannot be changed as long as it is referenced.
        CreateForeignKey(q, table, QStringLiteral("Foto_ID"), QStringLiteral("foto"), QStringLiteral("ID"), fkaRestrict,
                         fkaSetNull, type);
    }
}

}  // namespace vorak
