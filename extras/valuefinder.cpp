/*
 * Builds SQL that finds part variants by one member of their technical data, and picks divider
 * resistors from the values found. BuildFinderSql gives three unfinished statements with the same
 * conditions and one shared parameter list. FinderGridSql completes the grid statement;
 * ReadFinderValues completes and runs the values statement and passes its rows to FinderValueList.
 * The resulting values, positive and ascending, are the kind of list DividerPickerRow chooses
 * from.
 */
#include "extras/valuefinder.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"
#include "techdata/tecdatasearch.h"

namespace vorak {

namespace {

constexpr const char* kPath = ":TDP0";

// Text that does not read as a number counts as 0.
double boundValue(const QString& text) { return StrToFloatDefAny(ParseSIValue(text.trimmed()), 0); }

}  // namespace

// The member appears in two forms: v is what TD_Wert shows, a number for dbType 3 and the unquoted
// text otherwise, while number is the converted form used for the bounds and for the grid's order.
// A decimal comma is replaced before converting, so a stored "4,7" compares as 4.7.
FinderSql BuildFinderSql(int dbType, const QString& name, const QString& minText, const QString& maxText) {
    FinderSql s;
    const QString path = QLatin1String(kPath);
    const QString j = SQLJsonUnquote(dbType, SQLJsonValue(dbType, QStringLiteral("v.TecData"), path));
    const QString v = dbType == 3 ? SQLToDouble(dbType, SQLReplace(SQLJsonValue(dbType, QStringLiteral("v.TecData"), path),
                                                                   QStringLiteral(","), QStringLiteral(".")))
                                  : j;
    s.grid << QStringLiteral("SELECT ") << v + QStringLiteral(" AS TD_Wert")
           << QStringLiteral(", b.Bezeichnung AS Bauteil, v.*, g.Bezeichnung AS Gehause FROM bauteilvariante v")
           << QStringLiteral("LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)")
           << QStringLiteral("LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)");
    s.packages << QStringLiteral("SELECT DISTINCT ")
               << QStringLiteral("v.Gehause_ID, g.Bezeichnung AS Gehause FROM bauteilvariante v")
               << QStringLiteral("LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)");
    s.values << QStringLiteral("SELECT DISTINCT v.ID, ") << v + QStringLiteral(" AS TD_Wert")
             << QStringLiteral("FROM bauteilvariante v");
    s.params.emplace_back(QStringLiteral("TDP0"), TecDataJsonPath(dbType, name));

    QStringList conditions;
    const QString number = SQLToDouble(dbType, SQLReplace(j, QStringLiteral(","), QStringLiteral(".")));
    s.numericValue = number;
    if (!minText.isEmpty()) {
        conditions << QStringLiteral("(") + number + QStringLiteral(" >= :TCVMIN )");
        s.params.emplace_back(QStringLiteral("TCVMIN"), boundValue(minText));
    }
    if (!maxText.isEmpty()) {
        conditions << QStringLiteral("(") + number + QStringLiteral(" <= :TCVMAX )");
        s.params.emplace_back(QStringLiteral("TCVMAX"), boundValue(maxText));
    }
    // With no bounds the value must at least be present. This also means there is always one
    // condition, which FinderGridSql relies on when it goes on with " AND ".
    if (minText.isEmpty() && maxText.isEmpty())
        conditions << QStringLiteral("(NOT ") + SQLReplace(j, QStringLiteral(","), QStringLiteral(".")) +
                          QStringLiteral(" IS NULL )");
    // The same lines go to all three statements, so the packages offered are those of variants
    // that pass the value conditions.
    for (int i = 0; i < conditions.size(); ++i) {
        const QString line = (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + conditions[i];
        s.grid << line;
        s.packages << line;
        s.values << line;
    }
    return s;
}

// IDs 0 and 5 with " AND " give " AND ((Gehause_ID IS NULL OR Gehause_ID=0) OR (Gehause_ID=5))".
// The outer brackets are needed because AND binds tighter than OR; without them the second package
// would bypass the value conditions.
QString PackageFilterLine(const std::vector<qint64>& tickedPackageIds, const QString& prefix) {
    QStringList terms;
    for (qint64 id : tickedPackageIds)
        terms << (id == 0 ? QStringLiteral("(Gehause_ID IS NULL OR Gehause_ID=0)")
                          : QStringLiteral("(Gehause_ID=") + QString::number(id) + QLatin1Char(')'));
    if (terms.isEmpty()) return {};
    return prefix + QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

// Only neighbouring rows are compared, so equal values must arrive next to each other, which the
// ORDER BY in ReadFinderValues provides. Of a run of equal values the first row's ID is kept.
std::vector<TValues> FinderValueList(const std::vector<std::pair<qint32, QVariant>>& rows) {
    std::vector<TValues> out;
    std::size_t first = 0;
    if (!rows.empty() && rows.front().second.isNull()) first = 1;
    if (first >= rows.size()) return out;
    // Starting one above the first value makes that value count as new: with 100 first, previous
    // is 101 and the difference of 1 exceeds the tolerance.
    double previous = StrToFloatDefAny(rows[first].second.toString(), -1234567.0) + 1.0;
    for (std::size_t i = first; i < rows.size(); ++i) {
        const double value = StrToFloatDefAny(rows[i].second.toString(), 0);
        // The tolerance is relative, about 4.7e-9 near 4700, with a floor of 1e-12 that applies
        // once the smaller magnitude is 1 or less.
        const double eps = std::max(1e-12 * std::min(std::fabs(value), std::fabs(previous)), 1e-12);
        if (std::fabs(value - previous) > eps) {
            // Text that is no number was read as 0 and drops out here. previous moves on even for
            // values left out.
            if (value > 0) out.push_back({rows[i].first, value});
            previous = value;
        }
    }
    // Rows ordered as text may come as 100, 1000, 47; the divider needs them as 47, 100, 1000.
    std::stable_sort(out.begin(), out.end(), [](const TValues& a, const TValues& b) { return a.Value < b.Value; });
    return out;
}

void ApplyFinderSql(TZQuery& q, const QStringList& lines, const FinderSql& sql) {
    q.SQL().Clear();
    for (const QString& l : lines) q.SQL().Add(l);
    for (const auto& [name, value] : sql.params)
        if (TParam* p = q.FindParam(name)) p->SetValue(value);
}

std::vector<TValues> ReadFinderValues(TZConnection& conn, const FinderSql& sql) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    // The ORDER BY goes onto a copy, so sql can be used for further calls.
    ApplyFinderSql(*q, QStringList(sql.values) << QStringLiteral("ORDER BY TD_Wert"), sql);
    q->Open();
    std::vector<std::pair<qint32, QVariant>> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.emplace_back(qint32(q->FieldByName(QStringLiteral("ID"))->AsLargeInt()),
                          q->FieldByName(QStringLiteral("TD_Wert"))->AsVariant());
    return FinderValueList(rows);
}

QStringList FinderGridSql(const FinderSql& sql, const std::vector<qint64>& tickedPackageIds) {
    QStringList lines = sql.grid;
    // the grid statement always has a condition, so the filter follows with AND
    const QString filter = PackageFilterLine(tickedPackageIds, QStringLiteral(" AND "));
    if (!filter.isEmpty()) lines << filter;
    // by the value as a number: most databases give TD_Wert as text, which would put 10000
    // before 4700; the text breaks ties (and orders what is no number)
    lines << QStringLiteral("ORDER BY ") + sql.numericValue + QStringLiteral(", TD_Wert");
    return lines;
}

QString FinderValueText(double v) { return FormatSIValue(FormatFloat(QStringLiteral("0.##################"), v), true); }

// With uges 5, ufb 1.25 and R2 = 1000 the current is 1.25 mA and the ideal R1 is 3.75 V / 1.25 mA
// = 3000. From 1000, 2200 and 3300 the choice is 3300, whose ratio is off by 0.09 against 0.36 for
// 2200. tol is then about 9.09; a positive tol means the chosen R1 is larger than the ideal one.
DividerPickRow DividerPickerRow(double uges, double ufb, const std::vector<double>& values, int index) {
    DividerPickRow row;
    if (index < 0 || index >= int(values.size())) return row;
    const double r2 = values[std::size_t(index)];
    if (r2 == 0) return row;
    const double i = ufb / r2;
    row.current = FinderValueText(i);
    const double d = uges - ufb;
    // With no voltage left across R1 there is nothing to choose: the current stays filled in, r1
    // and tol stay empty.
    if (d <= 0) return row;
    const double ideal = d / i;
    double chosen = 0, best = 0;
    bool any = false;
    for (double v : values) {
        if (v == 0) continue;
        const double dist = std::fabs(1 - ideal / v);
        // The strict comparison keeps the earlier value on a tie, which is the smaller one only if
        // values is ascending, as FinderValueList returns it.
        if (!any || dist < best) {
            any = true;
            best = dist;
            chosen = v;
        }
    }
    if (!any) return row;
    row.r1 = FinderValueText(chosen);
    row.tol = FormatFloat(QStringLiteral("0.##"), (1 - ideal / chosen) * 100);
    return row;
}

}  // namespace vorak
