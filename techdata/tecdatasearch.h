#pragma once
// One criterion of a search by technical data as SQL on a TecData column, per database type
// (0 SQLite, 1 MySQL/MariaDB, 2 Firebird, 3 PostgreSQL, 4-7 MS SQL and Sybase). The member's
// name never enters the SQL text: its JSON path is the bound parameter ":TDP" + row index.
//
//   TTecDataCriterion c{"Widerstand [Ω]", true, "4,7k", "", "", true, 0};
//   TTecDataSql s = TecDataCriterionSQL(DataBaseTypeIndex, c, "l.");
//   ApplyTecDataSql(query, s);   // " AND (...)" lines and their parameters
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace vorak {

class TZQuery;
class TDataSet;
class TField;

// Firebird and Sybase have no JSON member access the search can use.
bool TecDataSearchSupported(int dbType);
QString TecDataSearchUnsupportedText();

// The text of member `pathParam` (a ":name" marker) of JSON column `column`.
QString SQLJsonValue(int dbType, const QString& column, const QString& pathParam);
QString SQLJsonUnquote(int dbType, const QString& expr);
// A text expression as a floating-point number; a text that is no number gives NULL where the
// database would raise.
QString SQLToDouble(int dbType, const QString& expr);
QString SQLReplace(const QString& expr, const QString& from, const QString& to);
// The value bound to the path parameter for member name.
QString TecDataJsonPath(int dbType, const QString& name);
// A name with " or \ cannot be addressed (and is never stored: the writer removes quotes).
bool TecDataNameAddressable(const QString& name);

struct TTecDataCriterion {
    QString Name;         // the selected parameter; empty: none
    bool Number = true;   // rbZahl
    QString Von, Gleich, Bis;
    bool Aktiv = true;
    int RowIndex = 0;
};

struct TTecDataSql {
    QStringList lines;  // as added to the query
    QString text;       // the lines joined
    std::vector<std::pair<QString, QVariant>> params;
};

// V (text mode) or D (number mode) of the criterion's member.
QString TecDataValueExpr(int dbType, const TTecDataCriterion& c, const QString& prefix);
// The conditions: one line " AND (...)" per non-empty bound (at least, equal, at most).
TTecDataSql TecDataCriterionSQL(int dbType, const TTecDataCriterion& c, const QString& prefix);
// Lines added to q's SQL, parameters set; the path parameter also when q's select list uses it.
void ApplyTecDataSql(TZQuery& q, const TTecDataSql& s);
// Sets the path parameter of the criterion when q's SQL has it.
void SetTecDataPathParam(TZQuery& q, int dbType, const TTecDataCriterion& c);
bool TecDataTestAktiv(int dbType, const TTecDataCriterion& c);

// Result-column name of a parameter name: blanks, digits and ASCII letters kept, trimmed,
// blanks as "_".
QString TecDataSpalte(const QString& name);
// Select expression named alias (empty without a parameter).
QString TecDataSpalteSQL(int dbType, const TTecDataCriterion& c, const QString& alias, const QString& prefix);

// Display text of a result value: text mode as stored; number mode formatted
// "0.##################" and with the SI prefix where the label's unit takes one.
QString TecDataFieldText(const QVariant& value, bool number, const QString& label);
// Sets up result field "TD_" + column of ds: position, label, display text. nullptr when
// the dataset has no such field.
TField* TecDataAddField(TDataSet& ds, int index, const TTecDataCriterion& c);

// The result-column names of stacked rows in their order (each TecDataSpalte of the row's
// parameter): an empty name stays empty; a name already in the list (any case) gets the
// smallest number from 1 that makes it new (Widerstand, Widerstand1, Widerstand2).
QStringList TecDataColumnNames(const std::vector<TTecDataCriterion>& rows);
// After opening a query with the rows' "TD_" columns: the first row of each column sets up
// its field at the next position from 0 (TecDataAddField); every other "TD_" field is
// hidden. Returns the columns shown.
QStringList TecDataSetupFields(TDataSet& ds, const std::vector<TTecDataCriterion>& rows);
// Before a query with the rows' "TD_" columns opens: drops from the in-memory sort of ds
// every "TD_" entry that is not one of names (TecDataColumnNames, any case), so that the
// open does not fail on a removed column; the sort is written back only when it changed.
void DropSortOfGoneTecData(TDataSet& ds, const QStringList& names);

// The lower bound's key filter in number mode.
bool TecDataVonKeyAccepted(QChar key, const QString& text);

}  // namespace vorak
