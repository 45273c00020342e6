#pragma once
// The database tree of the SQL console without widgets: tables, views and functions with
// their columns, the table names of the SQL highlighter and the completion words.
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vorak {

// ---- database tree -----------------------------------------------------------------------

enum class DbObjectKind { Table, View, Function };

struct DbTreeColumn {
    QString text;  // field name, for string columns "Name (size)"
    int image = 65;
};

struct DbTreeNode {
    QString name;
    DbObjectKind kind = DbObjectKind::Table;
    int image = 56;
    std::vector<DbTreeColumn> columns;
};

struct DbTree {
    std::vector<DbTreeNode> nodes;  // sorted by name
    QStringList highlighterTables;  // names with a blank quoted
    QStringList completionWords;    // objects and "object.column"
};

// Highlighter quoting: square brackets for the MS SQL and Sybase types (4..7), else backquotes.
QString QuoteHighlighterName(const QString& name, int dbType);
// An identifier quoted with the given quote characters, any closing quote inside doubled.
QString QuoteIdentifierWith(const QString& name, QChar open, QChar close);
QChar IdentifierOpenQuote(int dbType);
QChar IdentifierCloseQuote(int dbType);
// "SELECT * FROM <quoted name> WHERE 0=1" with the dialect's identifier quote.
QString ColumnProbeSQL(const QString& name, int dbType);

int DbObjectImage(DbObjectKind kind);
// Column image and node text from the column's name, value type and declared size.
DbTreeColumn DbColumnNode(const QString& fieldName, QMetaType type, int size);

// Builds the tree: tables, views and functions, sorted; for every table and view the probe
// returns the columns of its empty SELECT (it may throw; nodes built before stay in *out).
using DbColumnProbe = std::function<QSqlRecord(const QString& sql, const QString& objectName)>;
// A probe over a connection: runs the SELECT and takes its record; where the driver reports
// no declared sizes (SQLite) they are read from the table's declaration. Throws
// vorak::Exception when the SELECT fails.
DbColumnProbe MakeColumnProbe(const QSqlDatabase& db);

class TZConnection;
// A probe over the dataset layer: the SELECT runs as a read-only query on conn (so the
// connection's statement listeners see it); the record carries each field's name, value
// type and declared size.
DbColumnProbe MakeDatasetColumnProbe(TZConnection& conn);

void BuildDatabaseTree(const QStringList& tables, const QStringList& views, const QStringList& functions, int dbType,
                       const DbColumnProbe& probe, DbTree& out);

}  // namespace vorak
