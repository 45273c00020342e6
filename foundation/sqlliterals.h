#pragma once
// SQL literals, number parsing with either decimal separator, durations, remainders and
// technical values with SI prefixes ("4.7k", "100n").
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace vorak {

// SQL string literal of the trimmed text ('' when empty), single quotes doubled.
QString SQLQuote(const QString& s);
// "'yyyy-mm-dd'"
QString SQLDate(const QDate& d);
QString SQLDate(const QDateTime& d);
// "x'" + two upper-case hex digits per byte + "'"
QString SQLHexBlob(const QByteArray& data);

// The number of s with either "." or "," as decimal separator; def when it does not read.
double StrToFloatDefAny(const QString& s, double def);
// StrToFloatDefAny(s, 0) when that is above 0, else def.
double StrToFloatAny(const QString& s, double def);
// "h:mm" (or a plain number) as a duration in days.
double StrToDurationDef(const QString& s, double def);
double FirstPositive(double a, double b);
// Remainder of a / b; whole numbers (at four decimals) use the integer remainder with the
// sign of a. Throws Exception("Division by zero") when that integer divisor is 0.
double FloatMod(double a, double b);

// The SI prefixes, index 0..10 for the factors 1000^(i-5); index 5 is a blank.
QString SIPrefix(int index);
bool UnitTakesPrefix(const QString& unitText);
QString FormatSIValue(const QString& s, bool withPrefix);
QString ParseSIValue(const QString& s);
// Removes floating-point noise ("0.30000000000000004" -> "0.3") from a number text written
// with the process decimal separator.
QString RemoveFloatNoise(const QString& t);

}  // namespace vorak
