/*
 * Parses and formats floating-point numbers with one process-wide decimal separator, whatever
 * locale the C library is set to. The separator is read again at each call, so a change counts
 * from the next call on; it has no lock, so it must not be set while other threads parse or
 * format. FormatFloat reduces its picture to digit counts, gets rounded digits from roundedDigits,
 * and then trims, pads and groups them as text.
 */
#include "foundation/numberformat.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace vorak {

namespace {
QChar& separatorRef() {
    static QChar separator = [] {
        const QString p = QLocale::system().decimalPoint();
        return p.isEmpty() ? QChar('.') : p.at(0);
    }();
    return separator;
}

bool isPictureChar(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Decimal digits of |value| rounded half away from zero to `decimals` places:
// integer digits and fraction digits.
void roundedDigits(double value, int decimals, QByteArray& intPart, QByteArray& fracPart) {
    // The 40 further places let the rounding see the binary value itself: 1.005 is stored slightly
    // below that, as 1.00499..., and gives "1.00" with two decimals.
    const int extra = 40;
    const int prec = decimals + extra;
    // The largest double has 309 integer digits, so 512 bytes beyond the decimals are enough.
    QByteArray buf(512 + prec, '\0');
    int n = std::snprintf(buf.data(), std::size_t(buf.size()), "%.*f", prec, std::fabs(value));
    buf.truncate(n);
    // the C library writes the decimal point of the process's locale (a comma under a German
    // one once the application has set it): the digits are read with a point
    if (const char* point = std::localeconv()->decimal_point; point && *point && std::strcmp(point, ".") != 0)
        buf.replace(point, ".");
    const qsizetype dot = buf.indexOf('.');
    QByteArray ip = dot >= 0 ? buf.left(dot) : buf;
    QByteArray fp = dot >= 0 ? buf.mid(dot + 1) : QByteArray();
    // One string without the point lets a carry run from the fraction into the integer part. For
    // 9.996 with two decimals, "999" is followed by a 6, turns into "000" and gets a "1" in front;
    // the last two digits are the fraction again, giving "10" and "00".
    QByteArray digits = ip + fp.left(decimals);
    const bool roundUp = fp.size() > decimals && fp.at(decimals) >= '5';
    if (roundUp) {
        qsizetype i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
                --i;
            } else {
                digits[i] = char(digits[i] + 1);
                break;
            }
        }
        if (i < 0) digits.prepend('1');
    }
    intPart = digits.left(digits.size() - decimals);
    fracPart = digits.right(decimals);
    while (intPart.size() > 1 && intPart.at(0) == '0') intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = "0";
}
}  // namespace

QChar DecimalSeparator() { return separatorRef(); }
void SetDecimalSeparator(QChar separator) { separatorRef() = separator; }
QChar ThousandSeparator() { return DecimalSeparator() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','); }

bool TryStrToFloat(const QString& s, double& value) {
    const QString t = s.trimmed();
    if (t.isEmpty()) return false;
    // Escaped because a bare "." in the pattern would match any character.
    const QString sep = QRegularExpression::escape(QString(DecimalSeparator()));
    // The compiled pattern is kept for each thread and rebuilt when the separator has changed,
    // since compiling it on each call would be slow.
    static thread_local QString lastSep;
    static thread_local QRegularExpression re;
    if (lastSep != sep) {
        // Accepts "1", "1.", ".5" and "1e3" under a point separator, but not a lone "." or "1
        // 000".
        re = QRegularExpression(QStringLiteral("^[+-]?(?:[0-9]+(?:%1[0-9]*)?|%1[0-9]+)(?:[eE][+-]?[0-9]+)?$").arg(sep));
        lastSep = sep;
    }
    if (!re.match(t).hasMatch()) return false;
    QString c = t;
    c.replace(DecimalSeparator(), QLatin1Char('.'));
    // read with a point whatever the process's locale says (strtod would follow it)
    bool ok = false;
    const double v = c.toLatin1().toDouble(&ok);
    // The pattern does not limit the size, so "1e999" gets here and fails. value is left untouched
    // on failure.
    if (!ok) return false;
    value = v;
    return true;
}

double StrToFloatDef(const QString& s, double def) {
    double v = 0;
    return TryStrToFloat(s, v) ? v : def;
}

QString FormatFloat(const QString& format, double value) {
    int first = -1, last = -1;
    for (int i = 0; i < int(format.size()); ++i) {
        if (format.at(i) == QLatin1Char('0') || format.at(i) == QLatin1Char('#')) {
            if (first < 0) first = i;
            last = i;
        }
    }
    // A format without "0" or "#" comes back unchanged, and the number is not shown.
    if (first < 0) return format;
    // extend the picture over adjacent separators
    while (first > 0 && isPictureChar(format.at(first - 1))) --first;
    while (last + 1 < int(format.size()) && isPictureChar(format.at(last + 1))) ++last;
    const QString prefix = format.left(first);
    const QString suffix = format.mid(last + 1);
    const QString picture = format.mid(first, last - first + 1);
    const int dot = int(picture.indexOf(QLatin1Char('.')));
    const QString ip = dot >= 0 ? picture.left(dot) : picture;
    const QString dp = dot >= 0 ? picture.mid(dot + 1) : QString();
    // From here on the picture matters just through these counts: "#,##0.00" means at least 1
    // integer digit, grouping, and 2 to 2 decimals.
    const int minInt = int(ip.count(QLatin1Char('0')));
    const bool grouping = ip.contains(QLatin1Char(','));
    const int minDec = int(dp.count(QLatin1Char('0')));
    const int maxDec = minDec + int(dp.count(QLatin1Char('#')));

    // These values have no digits to work on, so they return before roundedDigits, without prefix
    // and suffix.
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    QByteArray intDigits, fracDigits;
    // Rounds to the most decimals allowed, then drops zeros down to the minimum: 1.5 with
    // "0.00###" goes from "50000" to "50" and gives "1.50".
    roundedDigits(value, maxDec, intDigits, fracDigits);
    while (fracDigits.size() > minDec && fracDigits.endsWith('0')) fracDigits.chop(1);
    // Without a "0" before the point the leading zero goes, so 0.5 with "#.##" gives ".5"; a plain
    // zero has no fraction left and stays "0".
    if (intDigits == "0" && minInt == 0 && !fracDigits.isEmpty()) intDigits.clear();
    while (intDigits.size() < minInt) intDigits.prepend('0');
    if (intDigits.isEmpty() && fracDigits.isEmpty()) intDigits = "0";

    QString intText = QString::fromLatin1(intDigits);
    if (grouping) {
        // Inserts from the right so that the positions further left stay valid: "1234567" is split
        // at 4 and then at 1, giving "1,234,567".
        for (int i = int(intText.size()) - 3; i > 0; i -= 3) intText.insert(i, ThousandSeparator());
    }
    const QByteArray allDigits = intDigits + fracDigits;
    // The sign depends on the rounded digits: -0.004 with "0.00" gives "0.00", not "-0.00". It is
    // placed after the prefix, next to the digits.
    const bool zero = allDigits.count('0') == allDigits.size();
    QString out = prefix;
    if (value < 0 && !zero) out += QLatin1Char('-');
    out += intText;
    if (!fracDigits.isEmpty()) out += DecimalSeparator() + QString::fromLatin1(fracDigits);
    out += suffix;
    return out;
}

}  // namespace vorak
