#pragma once
// Schema creation and maintenance: the table creators over the neutral definitions, the
// full creation of a new database, single tables on demand, compaction.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vorak {

class TZConnection;
class TZQuery;

// The schema version a new database gets.
QString CurrentSchemaVersion();  // "V4.2.23A04"

// The nine lines of the PostgreSQL function "IF"(condition, number, number).
QStringList PgIfFunctionLines();

// A new updatable query with the owner, connection, before-open and before-post handlers
// of the given one. The caller frees it.
TZQuery* CloneQuery(TZQuery& q);

// The creator of one table (mp3 excluded; use CreateTableMP3): logs "Create Table \"t\"",
// rewrites and executes the definition, then creates the table's own indexes.
void CreateTable(TZQuery& q, const QString& table, int type);

// Creates the whole schema in an SQLite database that has no table bauteil, inside one
// exclusive transaction; other types do nothing. The connection is disconnected at the
// end. A failure rolls everything back, disconnects and passes the error on.
void CreateTables(TZConnection& conn, int type, bool mp3Option = false);
// Creates all tables, the PostgreSQL function "IF", the full index set, all foreign keys
// and the version row on the query's connection (no transaction of its own). With
// reconnect on MySQL the connection is closed and opened again before the indexes.
void CreateTables2(TZQuery& q, int type, bool reconnect = false, bool mp3Option = false);
// Runs the creator of the named table (names compared without regard to case; mp3
// included). An unknown name does nothing.
void CreateOneTable(TZQuery& q, const QString& table, int type);
// Creates mp3 with its seven indexes on the connection, through a query of its own.
void CreateTableMP3(TZConnection& conn, int type);
// Compacts the database: "VACUUM" (SQLite, PostgreSQL), "OPTIMIZE TABLE" per table (MySQL).
void VaccumDB(TZQuery& q, int type);

// MySQL/MariaDB only: writes a designer page with fixed table positions into the
// phpMyAdmin configuration database (designerDb) of the server: the page found for this
// database, else a new one after the highest. The second connection and its query are
// freed on every path.
void ExportDesignerCoords(TZQuery& q, int type, const QString& designerDb = QStringLiteral("phpmyadmin"));
// The designer positions (table, x, y) in the order they are written.
struct DesignerCoord {
    const char* table;
    int x, y;
};
const std::vector<DesignerCoord>& DesignerCoords();

// Test seam: called with each table name before its creator runs (may throw).
void SetCreatorHook(std::function<void(const QString& table)> hook);

}  // namespace vorak
