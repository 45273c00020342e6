// The text side of the position export templates: flags, separators, rotation, the placement
// transform, replacement values, lines and the encoding names; no datasets.
#include <QStringList>

#include "exchange/positionexport.h"

namespace vorak {

namespace {
// Local to this file through the anonymous namespace, so it does not clash with the constant of
// the same name on the dataset side.
const QString kGeneral = QStringLiteral("General");
}  // namespace

bool TemplateFlag(const TIniFile& ini, const QString& section, const QString& key) {
    const QString v = ini.ReadString(section, key, QString());
    // Only the first character counts: "0" and "01" are off, while any other text is on, even
    // "false" or "no".
    return !v.isEmpty() && !v.startsWith(QLatin1Char('0'));
}

QChar TemplateSeparator(const TIniFile& ini) {
    const QString v = ini.ReadString(kGeneral, QStringLiteral("Separator"), QStringLiteral(";"));
    // The template holds a backslash and a "t" as two characters; this test must come first, or
    // the backslash would become the separator.
    if (v.startsWith(QLatin1String("\\t"))) return QLatin1Char('\t');
    return v.isEmpty() ? QLatin1Char(';') : v.at(0);
}

QChar TemplateDecimalSeparator(const TIniFile& ini, QChar system) {
    const QString v = ini.ReadString(kGeneral, QStringLiteral("DecimalSeparator"), QString());
    return v.isEmpty() ? system : v.at(0);
}

std::optional<int> ParseRotation(const QString& text, qint64* raw) {
    QString t = text.toUpper();
    // "CCW" has to go before the search for "CW", which it contains; otherwise "CCW90" would be
    // read as clockwise.
    const qsizetype ccw = t.indexOf(QLatin1String("CCW"));
    if (ccw >= 0) t.remove(ccw, 3);
    bool clockwise = false;
    const qsizetype cw = t.indexOf(QLatin1String("CW"));
    if (cw >= 0) {
        t.remove(cw, 2);
        clockwise = true;
    }
    bool ok = false;
    qint64 angle = t.trimmed().toInt(&ok);  // a 32-bit whole number, else 0
    if (!ok) angle = 0;
    // "CW 90" gives -90. In 64 bits even the smallest 32-bit number can be negated without
    // overflow.
    if (clockwise) angle = -angle;
    if (raw) *raw = angle;
    if (angle % 90 != 0) return std::nullopt;
    // The remainder keeps its sign in C++: 450 gives 90 and -450 gives -90, so results lie between
    // -270 and 270. TransformPlacement has a case for each of them.
    return int(angle % 360);
}

Placement TransformPlacement(const Placement& in, const PlacementCalc& calc) {
    const bool bottomMirror = calc.flipBottom && in.top == 0;
    // One negation serves both flags; a bottom row under Flip and FlipBottom is not mirrored back.
    const double x = calc.flip || bottomMirror ? -in.x : in.x;
    Placement out = in;
    // Turns the already mirrored point counterclockwise: (10, 5) at 90 becomes (-5, 10), and
    // mirrored first it becomes (-5, -10). Angles that are no multiple of 90 would fall into the
    // default and leave X and Y unturned, so ParseRotation rejects them.
    switch (calc.angle) {
        case 90:
        case -270:
            out.x = -in.y;
            out.y = x;
            break;
        case 180:
        case -180:
            out.x = -x;
            out.y = -in.y;
            break;
        case 270:
        case -90:
            out.x = in.y;
            out.y = -x;
            break;
        default:
            out.x = x;
            out.y = in.y;
            break;
    }
    double r = in.r;
    if (bottomMirror)
        r = -r - 180;
    else if (calc.flip)
        r = r + 180;
    // The angle is added after the mirroring, then the sum is brought into range. With R 30 and
    // angle 90, the bottom mirror gives -210, -120 and finally 240; Flip alone gives 210 and 300.
    r += calc.angle;
    while (r < 0) r += 360;
    while (r >= 360) r -= 360;
    out.r = r;
    // FlipBottom mirrors the coordinates but leaves the side unchanged.
    if (calc.flip) out.top = in.top == 0 ? 1 : 0;
    return out;
}

// Scans once from left to right and collects the parts between bars. The outputs are set only on
// success.
bool SplitReplacement(const QString& value, QString* search, QString* replacement) {
    QStringList parts;
    int i = 0;
    const int n = int(value.size());
    while (true) {
        QString part;
        // A quote counts only at the start of a part and protects bars: "a|b" in quotes followed
        // by |c gives the search a|b and the replacement c. Text after the closing quote is still
        // added, up to the next bar.
        if (i < n && value.at(i) == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (value.at(i) == QLatin1Char('"')) {
                    // A doubled quote inside a quoted part stands for one quote and does not end
                    // it.
                    if (i + 1 < n && value.at(i + 1) == QLatin1Char('"')) {
                        part += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += value.at(i++);
            }
        }
        while (i < n && value.at(i) != QLatin1Char('|')) part += value.at(i++);
        parts << part;
        // Tested after the part is stored, so "a|" yields "a" and an empty replacement, which
        // deletes the search text.
        if (i >= n) break;
        ++i;  // the bar
    }
    // "a" and "a|b|c" are refused for giving one and three parts.
    if (parts.size() != 2) return false;
    *search = parts.at(0);
    *replacement = parts.at(1);
    return true;
}

QString ExportLine(const QStringList& cells, QChar separator) {
    QStringList out;
    out.reserve(cells.size());
    for (const QString& c : cells) {
        if (c.contains(separator) || c.contains(QLatin1Char('"'))) {
            QString q = c;
            // The cell 3" is written as "3""", so a CSV reader gets the single quote back.
            q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            out << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            out << c;
        }
    }
    return out.join(separator);
}

// Built once on the first call; the returned reference stays valid for the rest of the program.
const QStringList& ExportEncodingNames() {
    static const QStringList names = {
        QStringLiteral("UTF-8"),       QStringLiteral("UTF-8BOM"),    QStringLiteral("Ansi"),        QStringLiteral("cp1250"),
        QStringLiteral("cp1251"),      QStringLiteral("cp1252"),      QStringLiteral("cp1253"),      QStringLiteral("cp1254"),
        QStringLiteral("cp1255"),      QStringLiteral("cp1256"),      QStringLiteral("cp1257"),      QStringLiteral("cp1258"),
        QStringLiteral("cp437"),       QStringLiteral("cp850"),       QStringLiteral("cp852"),       QStringLiteral("cp865"),
        QStringLiteral("cp866"),       QStringLiteral("cp874"),       QStringLiteral("cp932"),       QStringLiteral("cp936"),
        QStringLiteral("cp949"),       QStringLiteral("cp950"),       QStringLiteral("ISO-8859-1"),  QStringLiteral("ISO-8859-2"),
        QStringLiteral("ISO-8859-3"),  QStringLiteral("ISO-8859-4"),  QStringLiteral("ISO-8859-5"),  QStringLiteral("ISO-8859-7"),
        QStringLiteral("ISO-8859-9"),  QStringLiteral("ISO-8859-10"), QStringLiteral("ISO-8859-13"), QStringLiteral("ISO-8859-14"),
        QStringLiteral("ISO-8859-15"), QStringLiteral("ISO-8859-16"), QStringLiteral("KOI8-R"),      QStringLiteral("KOI8-U"),
        QStringLiteral("KOI8-RU"),     QStringLiteral("Macintosh"),   QStringLiteral("UCS-2LE"),     QStringLiteral("UCS-2BE")};
    return names;
}

QString ExportEncodingCharset(const QString& name) {
    for (const QString& n : ExportEncodingNames()) {
        if (n.compare(name, Qt::CaseInsensitive) != 0) continue;
        // Covers "UTF-8BOM" too. Unknown names also give an empty text, so a caller has to handle
        // the UTF-8 names first, as WriteExportFile does.
        if (n.startsWith(QLatin1String("UTF-8"))) return QString();
        // "Ansi": the 8-bit code page of the program's Windows users
        if (n == QLatin1String("Ansi")) return QStringLiteral("CP1252");
        // Returns the listed spelling in capitals and not the caller's; WriteExportFile relies on
        // this when it compares with "UCS-2LE" and "UCS-2BE".
        return n.toUpper();
    }
    return QString();
}

}  // namespace vorak
