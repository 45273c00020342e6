#pragma once
// The variants dataset qBVari: its grouped SQL with the rewrite per database, the refresh
// by ID, the demand text and the part's total stock. Logic only.
#include <QString>
#include <QStringList>
#include <optional>

#include "database/connection.h"
#include "database/dataset.h"

namespace vorak {

// The 18 lines with the parameter :BauteilID.
QStringList BVariSQLLines();
// The demand of open projects for a variant (the expression of its ID): the lines after
// "SELECT " of a statement, also used as the sub-select of the lists.
QStringList ProjSumSelectLines(const QString& variantExpr);
// The same demand for many variants at once: a derived table (PVID, ProjSum) in
// parentheses, one row per variant with counted positions, for a LEFT JOIN on PVID. A
// position counts with its own project row and with that project's version rows of its
// version, as in ProjSumSelectLines; the open quantities of those rows are summed once per
// project and version, so no position is matched against every project row. positionFilter (" AND …" on
// the positions P, may be empty) narrows the positions read, e.g. to the variants listed.
QStringList ProjSumPerVariantLines(const QString& positionFilter);
// Refresh of one row: lines 1-15, "WHERE (b.ID = :ID )", line 17.
QStringList BVariRefreshLines();
// From the last line back, the first line whose first eight characters are "GROUP BY" is
// replaced by "GROUP BY" + fieldList + the joined columns. fieldList as GetFieldList
// gives it (a blank, then the quoted names joined by ", ").
QStringList RewriteBVariGroupBy(const QStringList& lines, const QString& fieldList);
// Firebird cannot group the variant's columns (memo BLOBs, no functional dependency on the
// key): the same columns and rows without GROUP BY, the stock sums as correlated sub-selects.
QStringList UngroupBVariLines(const QStringList& lines);
// Applies the rewrite for the database type index (4..7 grouped by every column, 2
// ungrouped), else returns lines unchanged.
QStringList BVariLinesForType(const QStringList& lines, int typeIndex, const QString& fieldList);

// Field properties of qBVari (labels, formats, visibility, read-only, display tags).
void ApplyBVariFieldProperties(TDataSet& qBVari);

// qBVariProjSumGetText: D, and " (" + rest + " " + R + ")" unless kind 1. stock nullopt:
// R = -D. Numbers in the shortest form with the given separator.
QString ProjSumText(double demand, std::optional<double> stock, bool kindOne, const QString& restText, QChar sep);
// The handler over a field: stock field "LagerMenge" in qBestell, else "Menge", else
// "LMenge"; without one the text stays.
void qBVariProjSumGetText(TField& field, QString& text, bool displayText, const QString& restText, QChar sep);
QString ShortNumber(double v, QChar sep);

// CalcBLagerSumMenge: the part's total stock with "0.####" ("0" without rows).
QString LagerSumText(std::optional<double> sum, QChar sep);
QString CalcBLagerSumMenge(TZConnection& conn, qint64 bauteilId, QChar sep);

}  // namespace vorak
