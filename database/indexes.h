#pragma once
// Indexes and foreign keys of the schema: the complete sets as data, the statement
// texts per database type, and the idempotent operations on a query.
//
// SQLite gets indexes but no constraints; MySQL/MariaDB, PostgreSQL and the MS SQL family
// get both; Firebird gets neither. Before every constraint, stored zero references become
// NULL (on every type), except in columns the database declares NOT NULL.
#include <QString>
#include <QStringList>
#include <span>
#include <vector>

namespace vorak {

class TZQuery;
class TZConnection;

// Referential actions.
enum FKAction : int { fkaNone = 0, fkaNoAction = 1, fkaRestrict = 2, fkaSetNull = 3, fkaSetDefault = 4, fkaCascade = 5 };
QString FKActionName(int action);  // "" for 0 and unknown codes

// table + "_" + column [+ "_" + column2] + "_IX", blanks → "_", commas removed.
QString IndexName(const QString& table, const QString& column, const QString& column2 = {});
QString ForeignKeyName(const QString& table, const QString& column);  // table_column_fkey

struct IndexDef {
    const char* table;
    const char* column;
    const char* column2;  // "" for a single-column index
    bool unique;
    bool withTable;  // created by the table's creator right after the table

    QString name() const;
};

// The complete index set in the order of the full pass (mp3 not included).
std::span<const IndexDef> AllIndexes();
// The indexes a table's creator makes, in the creator's order (mp3 included).
std::vector<IndexDef> TableIndexes(const QString& table);
// The seven single-column indexes of mp3.
std::span<const IndexDef> Mp3Indexes();

struct ForeignKeyDef {
    QString table, column, refTable, refColumn;
    int onUpdate = fkaNone;
    int onDelete = fkaNone;
};

// The foreign-key list of the full pass (before the Foto_ID loop) as a database type gets
// it: on the MS SQL family with its deviations (other on-delete actions, two keys not
// created). The MS SQL action mapping is applied later, by CreateForeignKey.
std::vector<ForeignKeyDef> ForeignKeyList(int type);
// The MS SQL mapping of one pair of actions: 1 → 0, then 2 → 1; a self-reference's 5 → 1.
void MapMsSQLActions(const QString& table, const QString& refTable, int& onUpdate, int& onDelete);

// Statement texts (lines). Identifiers are the schema's own names from the lists above.
namespace schemasql {
QString IndexColumnSuffix(const QString& column2);  // "," + column2 or ""
QStringList CreateIndex(int type, const QString& table, const QString& column, bool unique, const QString& column2);
// Existence tests before CREATE INDEX (MySQL: the server's index list, by name for unique
// indexes, by column else; PostgreSQL: pg_class by name). Parameter :Name1 where used.
QStringList IndexExistsQuery(int type, const QString& table, const QString& name, bool unique);
QStringList MySQLIndexByNameQuery(const QString& table);            // parameter :Name1 (upper case)
QString MsSQLDropIndex(const QString& table, const QString& name);  // parameter :Name1
QStringList DropIndex(int type, const QString& table, const QString& name);
QStringList MySQLForeignKeyExists(const QString& constraintName);
QStringList CreateForeignKey(int type, const ForeignKeyDef& fk);  // actions as given (already mapped)
QStringList DropForeignKey(int type, const QString& table, const QString& column);
QStringList MsSQLForeignKeyNameQuery(const QString& table, const QString& column);
QString ZeroToNull(const QString& table, const QString& column);
}  // namespace schemasql

// Operations. They overwrite the query's SQL and open or execute it on its connection.
void CreateIndex(TZQuery& q, const QString& table, const QString& column, int type, bool unique = false,
                 const QString& column2 = {});
void DropIndex(TZQuery& q, const QString& table, const QString& column, const QString& name, int type);
void CreateForeignKey(TZQuery& q, const QString& table, const QString& column, const QString& refTable,
                      const QString& refColumn, int onUpdate, int onDelete, int type);
void DropForeignKey(TZQuery& q, const QString& table, const QString& column, int type);
void CreateAllIndex(TZQuery& q, int type);
void CreateAllForeignKeys(TZQuery& q, int type);

// Indexes of our own, apart from the schema's list: named "vx_…", made where the database
// type can hold them, each for a hot path of large stocks.
struct ExtraIndexDef {
    QString name;    // lower case
    QString table;
    QString create;  // the statement
};
std::vector<ExtraIndexDef> ExtraIndexes(int type);
bool IsExtraIndexName(const QString& name);
// Makes the extra indexes the database lacks (each one checked by name first); the number
// made. A failure is logged and leaves the database as usable as before.
int CreateExtraIndexes(TZConnection& conn, int type);

}  // namespace vorak
