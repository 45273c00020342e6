#pragma once
// The value-range part finder without widgets: the three statements over the variants'
// technical data (grid, packages, values), the package filter line, the list of distinct
// positive values the voltage divider uses in place of the E12 series, and the divider's rows
// over such a list.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace vorak {

struct TValues {
    qint32 ID = 0;
    double Value = 0;
};

struct FinderSql {
    QStringList grid, packages, values;
    // bound in every statement that has them: the member's JSON path and the bounds
    std::vector<std::pair<QString, QVariant>> params;
    QString numericValue;  // the member as a number (decimal commas read as points)
};

// The statements for member name with the bounds as typed ("1k", "4,7"); nothing of the name
// enters the SQL text (its path is the parameter TDP0). The conditions follow as " WHERE "/" AND "
// lines; the grid and values statements still lack their ORDER BY.
FinderSql BuildFinderSql(int dbType, const QString& name, const QString& minText, const QString& maxText);

class TZConnection;
class TZQuery;

// Puts lines into q's SQL and binds the parameters of sql that q has.
void ApplyFinderSql(TZQuery& q, const QStringList& lines, const FinderSql& sql);
// Runs the values statement on conn (ordered by the value) and gives the value list.
std::vector<TValues> ReadFinderValues(TZConnection& conn, const FinderSql& sql);
// The grid statement with the package filter and its order.
QStringList FinderGridSql(const FinderSql& sql, const std::vector<qint64>& tickedPackageIds);

// The line that restricts the grid to the ticked packages (id 0: variants without package);
// empty when none is ticked. prefix is " WHERE " or " AND ".
QString PackageFilterLine(const std::vector<qint64>& tickedPackageIds, const QString& prefix);

// The value list from the rows of the values statement (id, value as read), in their order:
// a leading NULL is skipped, a value close to the previous one is dropped, non-positive ones
// are left out; then sorted ascending (most databases order the values as text).
std::vector<TValues> FinderValueList(const std::vector<std::pair<qint32, QVariant>>& rows);

// A value as the divider and the finder write it: SI prefix, up to 18 decimals.
QString FinderValueText(double v);

struct DividerPickRow {
    QString current, r1, tol;
};
// Row index of the divider's table in picker mode: R2 is values[index], R1 the list value
// closest in ratio to the ideal one (the smaller on a tie).
DividerPickRow DividerPickerRow(double uges, double ufb, const std::vector<double>& values, int index);

}  // namespace vorak
