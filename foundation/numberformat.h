#pragma once
// The process number format: the decimal separator that number parsing and formatting
// use. Taken from the system locale at start; settable (configuration, tests).
#include <QChar>
#include <QString>

namespace vorak {

QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);
// The grouping character of FormatFloat patterns with ",": the point under a comma
// separator, else the comma.
QChar ThousandSeparator();

// Reads [blanks] [sign] digits [separator digits] [e|E [sign] digits] [blanks] with the
// process decimal separator; no thousands separators. False when the text does not read.
bool TryStrToFloat(const QString& s, double& value);
double StrToFloatDef(const QString& s, double def);

// Formats value by a picture such as "0.######", "0.00###", "#,##0.00" or "0": the "0"s of
// the integer part give its minimum digits ("#" only: at least one digit anyway), a "," there
// asks for grouping; after the "." each "0" is a decimal always written and each "#" one
// written only when not zero. Rounding is exact decimal rounding of the binary value, half
// away from zero. Text before the first and after the last picture character is copied.
QString FormatFloat(const QString& format, double value);

}  // namespace vorak
