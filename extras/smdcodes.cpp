/*
 * Turns SMD marking codes into values and reads and filters the texts that list such codes.
 * SmdValueText tries the decimal R form, then digits with a power of ten, then the two-character
 * letter form, and passes the number to withUnits. For the table, SmdLines splits the file's bytes
 * into lines and ParseSmdTable cuts these up by calling TakeSmdField repeatedly, each call
 * shortening the line it is given. The functions keep no state between calls.
 */
#include "extras/smdcodes.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>

#include "orders/preisstaffel.h"

namespace vorak {

namespace {

constexpr qint64 kMax32 = std::numeric_limits<qint32>::max();

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

QString withUnits(double v) {
    QString r = QStringLiteral(" Ohm"), c = QStringLiteral(" pF");
    // The comparison is strict, so 1000 stays 1000 Ohm, while 4700 becomes 4.7 KOhm and 4.7 nF.
    // Both units move together, as one number serves for both lines.
    if (v > 1000) {
        v /= 1000;
        r = QStringLiteral(" KOhm");
        c = QStringLiteral(" nF");
        if (v > 1000) {
            v /= 1000;
            r = QStringLiteral(" MOhm");
            c = QString::fromUtf8(" µF");
        }
    }
    const QString n = DefaultFloatText(v);
    return n + r + QLatin1Char('\n') + n + c;
}

// "4R7", "R47", "47R": digits with one upper-case R as the decimal point.
bool decimalR(const QString& code, double* value) {
    // The length test rules out a lone "R", which has no digits.
    if (code.count(QLatin1Char('R')) != 1 || code.size() < 2) return false;
    for (QChar c : code)
        if (c != QLatin1Char('R') && !isDigit(c)) return false;
    QString number = code;
    number.replace(QLatin1Char('R'), QLatin1Char('.'));
    if (number.startsWith(QLatin1Char('.'))) number.prepend(QLatin1Char('0'));
    bool ok = false;
    *value = number.toDouble(&ok);
    return ok;
}

}  // namespace

QString SmdValueText(const QString& code) {
    if (code.isEmpty()) return {};
    double rValue = 0;
    if (decimalR(code, &rValue)) return rValue > 0 ? withUnits(rValue) : QString();
    // digits, the last one the power of ten; a non-digit counts 0
    qint64 value = 0;
    bool beyond = false;
    // Stops before the last character, which is the exponent: "472" gives 47 here and 4700 after
    // two multiplications below.
    for (qsizetype i = 0; i + 1 < code.size(); ++i) {
        value = value * 10 + (isDigit(code[i]) ? code[i].unicode() - '0' : 0);
        // Holding value just above the limit keeps a long code from overflowing 64 bits; beyond
        // remembers that the result is void.
        if (value > kMax32) beyond = true, value = kMax32 + 1;
    }
    const QChar last = code.back();
    const int power = isDigit(last) ? last.unicode() - '0' : 0;
    for (int i = 0; i < power && !beyond; ++i) {
        value *= 10;
        if (value > kMax32) beyond = true;
    }
    if (beyond) return {};
    if (value > 0) return withUnits(double(value));
    // A letter code arrives here because its letter counted 0 and left value at 0.
    if (code.size() != 2) return {};
    // EIA-198 capacitor letters
    static const QString letters = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabdefmnty");
    static const double values[] = {1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0, 3.3, 3.6, 3.9, 4.3, 4.7,
                                    5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1, 2.5, 3.5, 4.0, 4.5, 5.0, 6.0, 7.0, 8.0, 9.0};
    const qsizetype at = letters.indexOf(code[0]);
    if (at < 0 || !isDigit(code[1])) return {};
    const int d = code[1].unicode() - '0';
    double v = values[at];
    // Digits 0 to 7 are powers of ten, 9 means a tenth and 8 has no value: "S3" is 4.7 * 1000 =
    // 4700, "A9" is 0.1.
    if (d <= 7)
        v *= std::pow(10.0, d);
    else if (d == 9)
        v /= 10;
    else
        return {};
    // the letter values are tenths: round off the binary noise of the multiplication
    v = std::round(v * 1e6) / 1e6;
    return withUnits(v);
}

QString TakeSmdField(QString& line) {
    if (line.startsWith(QLatin1Char('"'))) line.remove(0, 1);
    QString field;
    if (line.startsWith(QLatin1String("NULL"))) {
        line.remove(0, 4);
        if (line.startsWith(QLatin1Char(';'))) line.remove(0, 1);
    } else {
        const qsizetype end = line.indexOf(QLatin1String("\";"));
        if (end >= 0) {
            field = line.left(end);
            line.remove(0, end + 2);
        } else {
            // The last field has no separator after it, so its closing quote is cut off by length.
            // An exhausted line gives an empty field.
            field = line.left(std::max<qsizetype>(0, line.size() - 1));
            line.clear();
        }
    }
    field.replace(QLatin1String("&plusmn;"), QString::fromUtf8("±"));
    return field;
}

QStringList SmdLines(const QByteArray& utf8) {
    QString text = QString::fromUtf8(utf8);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool ParseSmdTable(const QStringList& lines, SmdTable* table) {
    *table = {};
    if (lines.isEmpty()) return false;
    QString header = lines.first();
    if (header.isEmpty()) return false;
    QStringList rest = lines.mid(1);
    // The header is set apart first, so sorting cannot move it.
    std::sort(rest.begin(), rest.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    while (!header.isEmpty()) table->names << TakeSmdField(header);
    // Works on a copy, since TakeSmdField consumes the line. A line with too few fields is filled
    // up with empty texts, and surplus fields are dropped.
    for (QString line : rest) {
        if (line.size() < 17) continue;
        QStringList row;
        for (qsizetype i = 0; i < table->names.size(); ++i) row << TakeSmdField(line);
        table->rows.push_back(row);
    }
    return true;
}

SmdFieldLook SmdFieldDisplay(const QString& name) {
    SmdFieldLook l;
    l.label = name.isEmpty() ? name : name.left(1).toUpper() + name.mid(1);
    l.width = 10;
    l.visible = true;
    // Lower case for the comparisons only; the label keeps the spelling after its first letter.
    const QString n = name.toLower();
    if (n == QLatin1String("stempel") || n == QLatin1String("hersteller")) l.width = 6;
    if (n == QLatin1String("typ") || n == QLatin1String("gehaeuse")) l.width = 9;
    if (n == QLatin1String("beschreibung")) l.width = 25;
    if (n == QLatin1String("base") || n == QLatin1String("bid") || n == QLatin1String("lid")) l.visible = false;
    return l;
}

QStringList MatchingSmdCodes(const QString& smdText, const QString& input) {
    QString text = smdText;
    // Applies to the stored text but not to input, so a code with a blank is found by typing "_".
    // Empty input matches every piece.
    text.replace(QLatin1Char(' '), QLatin1Char('_'));
    QStringList out;
    for (const QString& code : text.split(QLatin1Char(';')))
        if (code.startsWith(input, Qt::CaseInsensitive)) out << code;
    return out;
}

bool SmdRowMatches(const QString& stempel, const QString& input) {
    return input == QLatin1String("?") || stempel.toUpper().startsWith(input.toUpper());
}

}  // namespace vorak
