#pragma once
// The standard value series of the part generator: IEC 60063 E3 ... E192 and the counting
// ranges "0..9" and "0..99", and the part names made from them. No widgets.
//
//   ESeriesNames("E24", 1, "K", "R", "Ohm", '.')   // "R 1.0 KOhm" ... "R 9.1 KOhm"
#include <QChar>
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

// The series the generator offers, in its list order.
const QStringList& ESeriesList();
// The values of a series (the mantissas of one decade, or the integers of a counting
// range); empty for an unknown name.
std::vector<double> ESeriesValues(const QString& series);
// True for "0..9" and "0..99": names without blanks and without unit prefix.
bool ESeriesCounting(const QString& series);
// The number format of a series and factor ("#.0", "#", "#.00", "0", "00").
QString ESeriesFormat(const QString& series, int factor);
// The names of a series: prefix + " " + value + " " + unit prefix + unit, or for the counting
// ranges prefix + value + unit; values multiplied by factor and written with the separator.
QStringList ESeriesNames(const QString& series, int factor, const QString& unitPrefix, const QString& prefix,
                         const QString& unit, QChar decimalSeparator);

}  // namespace vorak
