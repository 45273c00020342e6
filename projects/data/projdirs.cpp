/*
 * Expands one directory template line into a path. The order of the steps matters: macros run
 * first, then fields, then dates, and the field step leaves closed placeholders it cannot resolve
 * in place so that the date step still finds them. A refused line still carries a path, so callers
 * have to look at the flag before using it.
 */
#include "projects/data/projdirs.h"

#include <QStringList>

#include "orders/runningnumber.h"

namespace vorak {

namespace {

bool IsFieldName(const QString& name) {
    if (name.isEmpty() || name.trimmed() != name) return false;
    // Digits and underscores pass, since upper-casing leaves them alone; "Name" does not.
    return name == name.toUpper();
}

// A value that would climb out of the directory it is put into.
bool LeadsOut(const QString& value) {
    const QString v = value.trimmed();
    if (v == QLatin1String(".") || v == QLatin1String("..")) return true;
    QString slashed = value;
    // Both slashes count as separators, so "a\..\b" is caught, while "a..b" is not a parent
    // segment and passes.
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = slashed.split(QLatin1Char('/'));
    for (const QString& p : parts)
        if (p.trimmed() == QLatin1String("..")) return true;
    return false;
}

}  // namespace

DirLine ExpandDirFields(const QString& text, const DirFieldLookup& fields) {
    DirLine out;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('$')) {
            out.path += c;
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char('$'), i + 1);
        if (close < 0) {
            // an unclosed "$" is dropped
            ++i;
            continue;
        }
        const QString name = text.mid(i + 1, close - i - 1);
        // Scanning goes on behind the closing sign, so an inserted value is not searched for
        // further fields.
        i = close + 1;
        if (name.isEmpty()) {
            out.path += QLatin1Char('$');
            continue;
        }
        const std::optional<QString> value = IsFieldName(name) && fields ? fields(name) : std::nullopt;
        if (!value) {
            out.path += QLatin1Char('$') + name + QLatin1Char('$');
            continue;
        }
        if (LeadsOut(*value)) out.refused = true;
        QString v = *value;
        v.replace(QLatin1Char(' '), QLatin1Char('_'));
        out.path += v;
    }
    return out;
}

DirLine ExpandDirTemplate(const QString& line, const DirFieldLookup& fields, const QDateTime& now,
                          const DirMacroExpander& macros) {
    DirLine out = ExpandDirFields(macros ? macros(line) : line, fields);
    out.path = ExpandDatePlaceholders(out.path, now);
    return out;
}

}  // namespace vorak
