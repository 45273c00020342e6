#pragma once
// Schema alteration helpers used by the upgrade steps: add, rename/re-declare and drop
// columns, rename and drop tables, read an SQLite table's CREATE statement.
//
// They run inside the caller's transaction and never commit, disconnect or reconnect on
// their own; ReconnectNeeded is set where a later reconnect is asked for. On SQLite a
// column is renamed or dropped by rebuilding the table; the table's indexes are carried
// over to the rebuilt table.
#include <QString>
#include <QStringList>

namespace vorak {

class TZQuery;

// Set by CreateNewField (types 0, 3, 4–7): the next upgrade step reconnects first.
extern bool ReconnectNeeded;

// Opening and closing quote from one quote text: two or more characters give the first
// and the second; "[" gives "]"; anything else serves as both.
std::pair<QString, QString> QuotePair(const QString& quote);

namespace altersql {
// The ADD COLUMN statement lines for a type; reconnect tells whether it sets ReconnectNeeded.
QStringList CreateNewField(const QString& table, const QString& column, const QString& type, const QString& after,
                           int dbType, bool nullable, const QString& defaultValue, bool* reconnect = nullptr);
// The column-change statements of RenameField for types 1, 3 and 4–7 (each a list of lines).
QList<QStringList> RenameField(const QString& table, const QString& oldName, const QString& newName, const QString& type,
                               int dbType, bool nullable);
QStringList DropField(const QString& table, const QString& column, int dbType);
QStringList DropTable(const QString& table, int dbType);
// The CREATE TABLE text of sqlite_master as GetCreateTableSQL lays it out.
QStringList CreateTableLines(const QString& sqliteMasterSql);
}  // namespace altersql

void CreateNewField(TZQuery& q, const QString& table, const QString& column, const QString& type, const QString& after,
                    int dbType, bool nullable = true, const QString& defaultValue = {});
void RenameField(TZQuery& q, const QString& table, const QString& oldName, const QString& newName, const QString& type,
                 int dbType, bool nullable = true);
void DropField(TZQuery& q, const QString& table, const QString& column, int dbType);
void RenameTable(TZQuery& q, const QString& oldName, const QString& newName, int dbType);
void DropTable(TZQuery& q, const QString& table, int dbType);
// Replaces the query's SQL by the SQLite table's CREATE TABLE statement, one column a line.
void GetCreateTableSQL(TZQuery& q, const QString& table, int dbType = 0);

}  // namespace vorak
