#pragma once
// Running numbers drawn from a pattern and a counter kept in a settings row of param
// (order numbers, cost-estimate numbers). The pattern never reaches SQL.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace vorak {

class TZConnection;

// Two-digit year, the month as one hexadecimal digit (1–9, A–C), two-digit day:
// 5 December 2024 gives "24C05".
QString RunningDateCode(const QDate& d);

// The text of number n for the pattern: every run of "#" becomes n padded with "0" to the
// run's length (never cut), the first run first; "$D" + f + "$" the date and time in the
// pattern f ("" for an empty or blank f, the date code for "a" or "A"; a "$D" without
// closing "$" stays); every "$A$" the date code.
QString FormatRunningNumber(const QString& format, qint64 n, const QDateTime& now);
// The date step of the above alone: every "$D" + f + "$" and "$A$" of text.
QString ExpandDatePlaceholders(const QString& text, const QDateTime& now);

// Draws the next number of settings row parNr in one transaction: the row is appended
// (parName, ValInt 0, ValText defaultFormat) when missing, the counter raised on the
// server, counter and pattern read back, the text built and stored in ValMemo. Two
// clients never draw the same number. Throws on a database error (all rolled back).
QString DrawRunningNumber(TZConnection& conn, int parNr, const QString& parName, const QString& defaultFormat);

}  // namespace vorak
