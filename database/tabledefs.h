#pragma once
// Neutral table definitions of the schema. Each table is a name and its ordered
// (column, definition) pairs; the CREATE TABLE text is generated from this data, so
// table creation, the dialect rewriting, the upgrade fixtures and the field sizes of the
// dataset layer all read one list.
#include <QString>
#include <QAnyStringView>
#include <QStringList>
#include <optional>
#include <span>

namespace vorak {

struct ColumnDef {
    const char* name;        // case as stored in the table
    const char* definition;  // neutral type text, e.g. "VARCHAR(100) NOT NULL"
};

struct TableDef {
    const char* name;  // lower case
    std::span<const ColumnDef> columns;
    bool optional;  // created only on request (mp3)

    QString tableName() const { return QString::fromLatin1(name); }
    QStringList columnNames() const;
    const ColumnDef* column(QAnyStringView name) const;  // without regard to case
};

// All tables in creation order (mp3 included; it is optional).
std::span<const TableDef> TableDefs();
// Looks a table up without regard to case; nullptr when unknown.
const TableDef* FindTableDef(QAnyStringView name);

// The neutral definition as lines: "CREATE TABLE IF NOT EXISTS t (", one line per
// column (name + " " + definition + ","), the last column without comma, ");".
QStringList NeutralCreateLines(const TableDef& table);
QString NeutralCreateSQL(const TableDef& table);  // lines joined by "\n"

// Width of a VARCHAR column from its definition; nullopt for other types or unknown
// columns.
std::optional<int> FieldSize(QAnyStringView table, QAnyStringView column);

// Ordered list of every table name, dependent tables first (the foreign-key pass,
// integrity checks, upgrade steps and delete handlers walk it). Filled once by
// InitTableList; a second call does nothing.
const QStringList& TableList();
void InitTableList();
// Replaces the list (the start-up drops the tables the connected database lacks).
void SetTableList(const QStringList& list);

}  // namespace vorak
