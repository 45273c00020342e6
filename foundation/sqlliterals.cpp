/*
 * Builds SQL literals and converts between number text and doubles, including durations and values
 * with an SI prefix. The parsers first bring "." or "," to the process's decimal separator and
 * then use TryStrToFloat; text that does not read gives the caller's default or comes back
 * unchanged. FormatSIValue and ParseSIValue are counterparts that share kPrefixes, and both finish
 * plain numbers through RemoveFloatNoise.
 */
#include "foundation/sqlliterals.h"

#include <QStringList>

#include <cmath>
#include <cstdint>

#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {
// Cuts control characters and blanks up to U+0020 at both ends; other Unicode spaces, such as the
// no-break space, stay.
QString trimControl(const QString& s) {
    int a = 0, b = int(s.size());
    while (a < b && s.at(a).unicode() <= ' ') ++a;
    while (b > a && s.at(b - 1).unicode() <= ' ') --b;
    return s.mid(a, b - a);
}

QChar otherSeparator() { return DecimalSeparator() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(','); }

QString replaceFirst(QString s, QChar what, QChar with) {
    const qsizetype p = s.indexOf(what);
    if (p >= 0) s[p] = with;
    return s;
}

bool readFinite(const QString& s, double& v) { return TryStrToFloat(s, v) && std::isfinite(v); }

// "h:m[:s]" with hours 0..23, minutes and seconds 0..59, as a fraction of a day.
bool readTimeOfDay(const QString& s, double& days) {
    const QStringList parts = s.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) return false;
    int v[3] = {0, 0, 0};
    for (int i = 0; i < int(parts.size()); ++i) {
        bool ok = false;
        v[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok || v[i] < 0) return false;
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59) return false;
    // "1:30" gives 5400 / 86400 = 0.0625.
    days = (v[0] * 3600.0 + v[1] * 60.0 + v[2]) / 86400.0;
    return true;
}

// Position carries the meaning: one step is a factor of 1000 and index 5 is the unscaled value, so
// entries cannot be reordered. Case matters, "m" being index 4 and "M" index 7; index 3 is the
// micro sign U+00B5.
const QString kPrefixes[11] = {QStringLiteral("f"), QStringLiteral("p"), QStringLiteral("n"), QString(QChar(0x00B5)),
                               QStringLiteral("m"), QStringLiteral(" "), QStringLiteral("k"), QStringLiteral("M"),
                               QStringLiteral("G"), QStringLiteral("T"), QStringLiteral("P")};
}  // namespace

QString SQLQuote(const QString& s) {
    // Trimming comes before quoting, so outer blanks do not reach the database: " it's " becomes
    // 'it''s'.
    QString t = trimControl(s);
    if (t.isEmpty()) return QStringLiteral("''");
    t.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// An invalid date formats as empty text and gives ''.
QString SQLDate(const QDate& d) { return QLatin1Char('\'') + d.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''); }
QString SQLDate(const QDateTime& d) { return SQLDate(d.date()); }

QString SQLHexBlob(const QByteArray& data) {
    return QStringLiteral("x'") + QString::fromLatin1(data.toHex().toUpper()) + QLatin1Char('\'');
}

double StrToFloatDefAny(const QString& s, double def) {
    // Only the first "." and the first "," are replaced, so "1,5" and "1.5" read alike, while
    // "1,234.5" keeps two separators: it becomes "1.234.5" when the separator is ".".
    QString t = replaceFirst(s, QLatin1Char('.'), DecimalSeparator());
    t = replaceFirst(t, QLatin1Char(','), DecimalSeparator());
    double v = 0;
    return TryStrToFloat(t, v) ? v : def;
}

double StrToFloatAny(const QString& s, double def) {
    const double v = StrToFloatDefAny(s, 0.0);
    return v > 0 ? v : def;
}

double StrToDurationDef(const QString& s, double def) {
    const qsizetype p = s.indexOf(QLatin1Char(':'));
    if (p < 0) return StrToFloatDefAny(s, def);
    bool ok = false;
    int h = s.left(p).trimmed().toInt(&ok);
    if (!ok) h = 0;
    double tod = 0;
    // The "0:" in front lets readTimeOfDay check the minutes while the hours, read separately, may
    // pass 23: "36:30" gives 36/24 + 1800/86400, about 1.5208 days. Hours that do not read count
    // as 0.
    if (!readTimeOfDay(QStringLiteral("0:") + s.mid(p + 1), tod)) tod = def;
    return h / 24.0 + tod;
}

double FirstPositive(double a, double b) { return a > 0 ? a : b; }

double FloatMod(double a, double b) {
    // Whole means equal to an integer after rounding to four decimals: 3.00004 passes as 3, 3.0001
    // does not.
    auto whole = [](double x) { return std::nearbyint(x) == std::round(x * 10000.0) / 10000.0; };
    if (whole(a) && whole(b)) {
        const auto ia = static_cast<std::int64_t>(std::nearbyint(a));
        const auto ib = static_cast<std::int64_t>(std::nearbyint(b));
        if (ib == 0) throw Exception(QStringLiteral("Division by zero"));
        return double(ia % ib);
    }
    const double q = a / b;
    // The fraction of the quotient times the divisor: for 5.5 and 2, q is 2.75 and the result 0.75
    // * 2 = 1.5.
    return (q - std::trunc(q)) * b;
}

QString SIPrefix(int index) { return index >= 0 && index <= 10 ? kPrefixes[index] : QString(); }

bool UnitTakesPrefix(const QString& unitText) {
    static const QStringList never = {QStringLiteral("[%]"), QStringLiteral("[dB]"),
                                      QStringLiteral("[") + QChar(0x00B0) + QStringLiteral("C]"),
                                      QStringLiteral("[") + QChar(0x00B0) + QStringLiteral("F]"),
                                      QStringLiteral("[") + QChar(0x00B0) + QStringLiteral("K]")};
    for (const QString& n : never)
        if (unitText.contains(n)) return false;
    // A unit counts only in brackets: "[V]" takes a prefix, "V" does not, and the units listed
    // above rule it out wherever they occur in the text.
    const qsizetype open = unitText.indexOf(QLatin1Char('['));
    return open >= 0 && unitText.indexOf(QLatin1Char(']'), open + 1) > open;
}

QString RemoveFloatNoise(const QString& t) {
    const int p = int(t.indexOf(DecimalSeparator()));  // 0-based; the 1-based position is p + 1
    if (p < 0) return t;
    const int L = int(t.size());
    // 1-based: k := L - 1; while k > p1 + 1 and T[k] = '0' do dec(k)
    const int p1 = p + 1;
    int k = L - 1;
    while (k > p1 + 1 && t.at(k - 1) == QLatin1Char('0')) --k;
    // Needs at least four zeros between position k and the last digit. "1.200003" has k = 3 and L
    // = 8, so it is cut to "1.2"; "1.20003" has L = 7 and stays.
    if (L <= k + 4) return t;
    QString r = t.left(L - 1);
    while (r.size() > 1 && r.endsWith(QLatin1Char('0'))) r.chop(1);
    // The zero loop stops at the separator, so zeros of the integer part survive: "10.000000"
    // becomes "10." and then "10".
    if (r.size() > 1 && r.endsWith(DecimalSeparator())) r.chop(1);
    return r;
}

QString FormatSIValue(const QString& s, bool withPrefix) {
    // Text in exponent notation gets no prefix and goes to the plain branch at the end.
    if (s.contains(QLatin1Char('E')) || s.contains(QLatin1Char('e'))) withPrefix = false;
    if (withPrefix && s.size() >= 2) {
        const QString t = replaceFirst(s, otherSeparator(), DecimalSeparator());
        double v = 0;
        if (!readFinite(t, v)) return s;
        double a = std::fabs(v);
        const QString pic = QStringLiteral("0.######");
        int i = 5;
        if (a >= 1000) {
            do {
                // "4700" takes one step to 4.7 at index 6, giving "4.7k". Larger values stop at
                // index 10 and keep the remaining digits.
                a /= 1000;
                ++i;
            } while (a >= 1000 && i < 10);
            return FormatFloat(pic, std::copysign(a, v)) + kPrefixes[i];
        }
        if (a < 0.1) {
            do {
                // Values from 0.1 up to 1000 keep no prefix; smaller ones scale up until they
                // reach 1: 0.0000001 takes three steps to 100 at index 2, "100n".
                a *= 1000;
                --i;
            } while (a < 1 && i > 0);
            return FormatFloat(pic, std::copysign(a, v)) + kPrefixes[i];
        }
        return FormatFloat(pic, v);
    }
    double v = 0;
    if (readFinite(s, v)) return RemoveFloatNoise(s);
    return s;
}

QString ParseSIValue(const QString& s) {
    if (s.toUtf8().size() < 2) return s;
    // the last character, a surrogate pair counted as one
    int lastLen = 1;
    if (s.size() >= 2 && s.at(s.size() - 1).isLowSurrogate() && s.at(s.size() - 2).isHighSurrogate()) lastLen = 2;
    const QString body = replaceFirst(s.left(s.size() - lastLen), otherSeparator(), DecimalSeparator());
    QString last = s.right(lastLen);
    double v = 0;
    if (!TryStrToFloat(body, v)) return s;
    if (last == QLatin1String("u")) last = kPrefixes[3];
    int idx = -1;
    for (int i = 0; i < 11; ++i)
        if (kPrefixes[i] == last) idx = i;
    // A plain number such as "12" ends up here, its last digit being no prefix, and is returned
    // untouched, as is text ending in a blank.
    if (idx < 0 || idx == 5) return s;
    // Only one of the two loops runs: "100n" has index 2 and is divided three times, "4.7k" has
    // index 6 and is multiplied once.
    for (int i = idx; i < 5; ++i) v /= 1000;
    for (int i = idx; i > 5; --i) v *= 1000;
    const QString full = FormatFloat(QStringLiteral("0.###################"), v);
    const QString clean = RemoveFloatNoise(full);
    // RemoveFloatNoise takes the zeros of a tiny value for noise and cuts "0.0000001" to "0"; the
    // full text is returned then, so the value is not lost.
    if (full.contains(DecimalSeparator()) && !clean.contains(DecimalSeparator())) {
        double z = 1;
        if (TryStrToFloat(clean, z) && z == 0) return full;
    }
    return clean;
}

}  // namespace vorak
