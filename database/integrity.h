#pragma once
// Integrity checks and repair: missing tables, dangling or zero references, parts
// without a type, duplicate names, NULL flags, orphaned pictures.
//
// Each check runs in one transaction (joining the caller's); an error rolls it back and
// passes on. Values are bound or written from integer fields; table and column names
// come from TableList and the naming rule only.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace vorak {

class TZQuery;

// The error that stops the check when a part has no valid type.
QString IntegrityStopText();  // "E: STOP CheckIntegrity(bauteil.tree_typ_ID = 0)"

bool CheckIntegrity(TZQuery& q, int type, bool mp3Option = false);
bool CheckDoubleEntry(TZQuery& q, int type);
bool CheckDefaultValue(TZQuery& q, int type);
bool CheckFotos(TZQuery& q, int type);
// MS SQL family only (types 4 to 7): text, ntext and varchar columns and text columns of
// another collation are declared anew as national text with the collation
// Latin1_General_100_CI_AS_SC; an index over such a column is dropped first and created
// again afterwards. A failing column is logged and the next one is tried.
void CheckMsSQLFields(TZQuery& q, int type);

namespace msfields {
// The column list statement, one entry a line, over the given tables.
QStringList ColumnQueryLines(const QStringList& tables);
struct Column {
    QString table, column, typeName;
    int maxLength = 0;  // bytes as the server reports them; -1 for MAX
    bool nullable = true;
};
// The neutral type a column is declared anew with: "TEXT" for text, ntext, MAX and
// anything longer than national text can hold, else "VARCHAR(n)" with n characters.
QString NeutralType(const Column& c);
// The database work of the check, replaceable for tests.
struct Ops {
    std::function<std::vector<Column>(TZQuery& q, const QStringList& sqlLines)> columns;
    std::function<QString(TZQuery& q, const QString& table, const QString& column)> indexOf;
    std::function<void(TZQuery& q, const QString& table, const QString& indexName)> dropIndex;
    std::function<void(TZQuery& q, const QString& table, const QString& column, const QString& type, bool nullable)> redefine;
    std::function<void(TZQuery& q, const QString& table, const QString& column, bool unique, const QString& column2)> createIndex;
};
Ops DefaultOps(int type);
void SetOpsForTest(const Ops* ops);  // nullptr: the real ones
}  // namespace msfields

}  // namespace vorak
