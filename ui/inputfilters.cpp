/*
 * Filters keys typed into number and time fields and turns the entered text into numbers and back.
 * The key filters judge a key against the text left once the selection is replaced, and return the
 * key to insert, perhaps changed, or nothing to reject it. CalcNumberEntry evaluates a typed
 * expression with EvaluateNumberEntry and writes the result through FormatNumberEntry, while
 * RoundNumberEntry reads a single number with NumberOfText.
 */
#include "ui/inputfilters.h"

#include <QStringList>
#include <cmath>

namespace vorak {

namespace {

// Control characters cover editing keys such as Backspace (8); the null character is not one of
// them.
bool isControl(QChar c) { return c.unicode() >= 1 && c.unicode() <= 31; }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isOperator(QChar c) {
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}
bool holdsOperator(const QString& s) {
    for (QChar c : s)
        if (isOperator(c)) return true;
    return false;
}
QChar decimalMarkAs(QChar key, QChar sep) {
    return (key == QLatin1Char('.') || key == QLatin1Char(',')) ? sep : key;
}

}  // namespace

// Typing replaces the selection, so a separator inside it must not count against the new key.
QString KeyContext::withoutSelection() const {
    QString t = text;
    if (selLength > 0 && selStart >= 0 && selStart < t.size()) t.remove(selStart, selLength);
    return t;
}

std::optional<QChar> FilterFloatKey(const KeyContext& ctx, QChar key) {
    key = decimalMarkAs(key, ctx.decimalSeparator);
    if (!(isControl(key) || isDigit(key) || isOperator(key) || key == ctx.decimalSeparator)) return std::nullopt;
    if (key == ctx.decimalSeparator) {
        // A second separator passes once the text holds an operator, since each operand may have
        // its own: "1,5+2" can become "1,5+2,5".
        const QString t = ctx.withoutSelection();
        if (t.contains(ctx.decimalSeparator) && !holdsOperator(t)) return std::nullopt;
    }
    return key;
}

// Unlike the float filters, it does not convert the other decimal mark: with ',' as separator a
// '.' is rejected.
std::optional<QChar> FilterIntKey(const KeyContext& ctx, QChar key) {
    if (isControl(key) || isDigit(key) || isOperator(key) || key == ctx.decimalSeparator) return key;
    return std::nullopt;
}

std::optional<QChar> FilterFloatTimeKey(const KeyContext& ctx, QChar key) {
    key = decimalMarkAs(key, ctx.decimalSeparator);
    if (!(isControl(key) || isDigit(key) || key == QLatin1Char('-') || key == ctx.decimalSeparator ||
          key == ctx.timeSeparator))
        return std::nullopt;
    // The checks below look at the text without the key, so finding one separator or minus already
    // means the new one would be the second.
    const QString t = ctx.withoutSelection();
    if (key == ctx.decimalSeparator && t.contains(ctx.decimalSeparator)) return std::nullopt;
    if (key == QLatin1Char('-') && t.contains(QLatin1Char('-'))) return std::nullopt;
    // A full time (three separators) takes no further printable key; editing keys pass
    // so that the text can still be corrected.
    if (t.count(ctx.timeSeparator) > 2 && !isControl(key)) return std::nullopt;
    return key;
}

bool FieldKeyValid(FieldChars kind, QChar key, QChar sep, const QString& extra) {
    if (isControl(key) || isDigit(key) || key == QLatin1Char('+') || key == QLatin1Char('-')) return true;
    if (kind == FieldChars::Float &&
        (key == sep || key == QLatin1Char('E') || key == QLatin1Char('e')))
        return true;
    return !key.isNull() && extra.contains(key);
}

QString ConvertPasteText(const QString& clipboard, QChar sep) {
    QString s = clipboard;
    if (sep == QLatin1Char('.') && s.contains(QLatin1Char(','))) s.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (sep == QLatin1Char(',') && s.contains(QLatin1Char('.'))) s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

// Accepts either decimal mark whatever the locale: "2,5" and "2.5" both give 2.5. Empty or
// unreadable text gives the fallback.
double NumberOfText(const QString& text, double fallback) {
    QString s = text.trimmed();
    const auto dot = s.indexOf(QLatin1Char('.'));
    if (dot >= 0) s[dot] = QLatin1Char('.');
    const auto comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0) s[comma] = QLatin1Char('.');
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v : fallback;
}

// Works strictly from left to right without precedence: "2+3*4" gives 20. The leading "0" of each
// operand makes a sign at the start work, as "-5" is read as 0 - 5, and an operator at the end
// takes 0 as its operand.
double EvaluateNumberEntry(const QString& text) {
    // tokens: numbers (digits and the decimal mark) and operators, starting with "0"
    QStringList items{QStringLiteral("0")};
    QVector<bool> isOp{false};
    for (QChar c : text) {
        if (isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            items.last() += (c == QLatin1Char(',') ? QLatin1Char('.') : c);
        } else if (isOperator(c)) {
            items << QString(c);
            isOp << true;
            items << QStringLiteral("0");
            isOp << false;
        }
    }
    double result = 0;
    QChar op;
    for (int i = 0; i < items.size(); ++i) {
        if (isOp[i]) {
            op = items[i][0];
            continue;
        }
        bool ok = false;
        double v = items[i].toDouble(&ok);
        if (!ok) v = 0;
        // No operator has been seen yet, so this is the first operand.
        if (op.isNull()) result = v;
        else if (op == QLatin1Char('+')) result += v;
        else if (op == QLatin1Char('-')) result -= v;
        else if (op == QLatin1Char('*')) result *= v;
        else result /= v;
    }
    return result;
}

QString FormatNumberEntry(double value, QChar sep) {
    const double r = std::round(value * 10000.0) / 10000.0;
    // Always has four decimals, so the loop stops at the point at the latest: 100 becomes
    // "100.0000", "100." and then "100", keeping its own zeros.
    QString s = QString::number(r, 'f', 4);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    // A small negative value such as -0.00001 rounds to minus zero.
    if (s == QLatin1String("-0")) s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), sep);
    return s;
}

QString CalcNumberEntry(const QString& text, QChar sep) {
    const double v = EvaluateNumberEntry(text);
    // a division by zero leaves the typed expression for the user to correct
    if (!std::isfinite(v)) return text;
    return FormatNumberEntry(v, sep);
}

QString RoundNumberEntry(const QString& text, QChar /*decimalSeparator*/) {
    const double v = NumberOfText(text, 0);
    if (!std::isfinite(v)) return text;
    // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
    // Unreadable text gives "0".
    return QString::number(qint64(std::nearbyint(v)));
}

// Lists what FieldKeyValid does not accept by itself: it already takes plus, minus and, for
// floats, the separator, so the other decimal mark is added here.
QString ExtraValidChars(bool isFloat, bool isInt64, QChar sep) {
    if (isInt64) return QStringLiteral("*/");
    if (!isFloat) return {};
    if (sep == QLatin1Char(',')) return QStringLiteral("*/.");
    if (sep == QLatin1Char('.')) return QStringLiteral("*/,");
    return QStringLiteral("*/.,");
}

}  // namespace vorak
