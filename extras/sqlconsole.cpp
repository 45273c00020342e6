/*
 * Supplies the text decisions of an SQL console: classifying a statement, cutting scripts, masking
 * the log text, and editing or completing a line. Every function works on its arguments alone, so
 * there is no shared state. IsResultSetStatement and ConsoleLogText take the text as
 * ConsoleOneLine returns it. The three splitters are alternatives for different inputs, not stages
 * of one chain. DropNameIntoLine and CompletionTyped share isWordChar and so agree on letters,
 * digits and "_" as parts of a word.
 */
#include "extras/sqlconsole.h"

#include <QRegularExpression>
#include <algorithm>
#include <sqlite3.h>

namespace vorak {

namespace {

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// Narrower than isWordChar: an umlaut or "_" belongs to a word in a line, yet makes DroppedName
// quote the name.
bool isAsciiAlnum(QChar c) {
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

bool blank(const QString& s) { return s.trimmed().isEmpty(); }

// The closing quote of the literal opened at i (a doubled quote stays inside); the text's
// end when it is not closed.
qsizetype literalEnd(const QString& s, qsizetype i) {
    const QChar q = s[i];
    qsizetype e = i + 1;
    while (e < s.size()) {
        if (s[e] == q) {
            // For 'a''b' opened at 0, the pair at 2 and 3 is skipped together and the result is 5.
            if (e + 1 < s.size() && s[e + 1] == q) {
                e += 2;
                continue;
            }
            break;
        }
        ++e;
    }
    // When the literal is not closed, this is s.size(); the callers then go on at e + 1, which
    // ends their loops.
    return e;
}

}  // namespace

QString ConsoleOneLine(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

bool IsResultSetStatement(const QString& oneLine) {
    // The blank belongs to the compared text, so a longer word such as "SELECTED" does not match.
    // Leading blanks are not skipped.
    const QString head7 = oneLine.left(7).toUpper();
    const QString head5 = oneLine.left(5).toUpper();
    if (head7 == QLatin1String("SELECT ")) return true;
    if (head7 == QLatin1String("PRAGMA ")) return !oneLine.contains(QLatin1Char('='));
    return head5 == QLatin1String("SHOW ") || head5 == QLatin1String("WITH ");
}

bool IsDropDatabase(const QString& sql) {
    // Finds both words anywhere and in either order, even inside literals or longer names.
    const QString u = sql.toUpper();
    return u.contains(QLatin1String("DROP")) && u.contains(QLatin1String("DATABASE"));
}

bool UsesMultiInsert(const QString& text, int dbType, bool boxTickedAndVisible) {
    return dbType == 0 && boxTickedAndVisible && text.toUpper().startsWith(QLatin1String("INSERT INTO "));
}

QStringList SplitConsoleScript(const QString& text) {
    // The lookahead leaves the keyword to the next piece, and group 1 is the line break to drop.
    // Other statements, such as INSERT, cause no cut and stay in the piece before them.
    static const QRegularExpression cut(QStringLiteral(";(\\r?\\n)(?=(CREATE|DROP|DELETE) )"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    qsizetype from = 0;
    for (auto it = cut.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The + 1 keeps the ";". In "DROP TABLE a;" + LF + "CREATE …" the match starts at 12, the
        // piece is 13 characters long and the next one starts at 14.
        out << text.mid(from, m.capturedStart() + 1 - from);
        from = m.capturedEnd(1);
    }
    const QString rest = text.mid(from);
    // An empty text yields one empty piece, so the list has at least one entry.
    if (!rest.isEmpty() || out.isEmpty()) out << rest;
    return out;
}

QStringList SplitCompleteStatements(const QString& text) {
    QStringList out;
    qsizetype from = 0;
    for (qsizetype p = text.indexOf(QLatin1Char(';')); p >= 0; p = text.indexOf(QLatin1Char(';'), p + 1)) {
        const QString piece = text.mid(from, p + 1 - from);
        // from stays put here, so the piece grows to the next ";". With VALUES('a;b'); the first
        // ";" lies in a literal and the second one completes the statement.
        if (!sqlite3_complete(piece.toUtf8().constData())) continue;
        // A lone ";" is dropped, but from still moves past it.
        if (!blank(piece.left(piece.size() - 1))) out << piece.trimmed();
        from = p + 1;
    }
    const QString rest = text.mid(from);
    if (!blank(rest)) out << rest.trimmed();
    return out;
}

QStringList MultiInsertStatements(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    // A CR left at the end would hide a trailing comma from the test below.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    QStringList out;
    // A head without a second line has no values, so nothing is returned.
    if (lines.size() < 2) return out;
    const QString head = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (blank(lines[i])) continue;
        // The head is repeated for each row, so "(1)," and "(2)" become two separate INSERT
        // statements; the comma between them would be a syntax error there.
        QString s = head + QLatin1Char('\n') + lines[i];
        if (s.endsWith(QLatin1Char(','))) s[s.size() - 1] = QLatin1Char(' ');
        out << s;
    }
    return out;
}

QString ConsoleLogText(const QString& oneLine) {
    // the identifiers outside literals decide whether param is named
    bool namesParam = false;
    // A first pass over the whole text is needed because a literal may stand before the table
    // name. Single-quoted text is skipped, so 'param' does not count.
    for (qsizetype i = 0; i < oneLine.size();) {
        const QChar c = oneLine[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype e = literalEnd(oneLine, i);
            // a double-quoted name may be the table itself
            if (c == QLatin1Char('"') && oneLine.mid(i + 1, e - i - 1).compare(QLatin1String("param"), Qt::CaseInsensitive) == 0)
                namesParam = true;
            i = e + 1;
            continue;
        }
        if (isWordChar(c)) {
            qsizetype e = i;
            while (e < oneLine.size() && isWordChar(oneLine[e])) ++e;
            // Compares the whole word: "params" does not count, while param in backquotes or
            // square brackets does, as those are not word characters.
            if (oneLine.mid(i, e - i).compare(QLatin1String("param"), Qt::CaseInsensitive) == 0) namesParam = true;
            i = e;
            continue;
        }
        ++i;
    }
    if (!namesParam) return oneLine;
    QString out;
    out.reserve(oneLine.size());
    for (qsizetype i = 0; i < oneLine.size();) {
        const QChar c = oneLine[i];
        if (c != QLatin1Char('\'') && c != QLatin1Char('"')) {
            out += c;
            ++i;
            continue;
        }
        // For an unclosed literal this is the end of the text, so the whole remainder is replaced.
        const qsizetype e = literalEnd(oneLine, i);
        const QString inner = oneLine.mid(i + 1, e - i - 1);
        // the table's own name in double quotes stays readable
        if (c == QLatin1Char('"') && inner.compare(QLatin1String("param"), Qt::CaseInsensitive) == 0)
            out += oneLine.mid(i, e + 1 - i);
        else
            out += QStringLiteral("'*****'");
        i = e + 1;
    }
    return out;
}

QString DroppedName(const QString& nodeText, int dbType, const std::function<bool(const QString&)>& isKeyword) {
    QString name = nodeText.trimmed();
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    if (paren > 0) name = name.left(paren).trimmed();
    // An empty isKeyword is allowed and means that no name is a keyword; calling it unchecked
    // would throw.
    bool quote = isKeyword && isKeyword(name);
    for (QChar c : name)
        if (!isAsciiAlnum(c)) quote = true;
    if (!quote || name.isEmpty()) return name;
    if (dbType >= 4 && dbType <= 7) return QLatin1Char('[') + name + QLatin1Char(']');
    return QLatin1Char('`') + name + QLatin1Char('`');
}

DropEdit DropNameIntoLine(const QString& line, int col, const QString& name) {
    // Keeps the scans below inside the line when col lies outside it.
    col = std::clamp(col, 0, int(line.size()));
    int start = col, end = col;
    while (start > 0 && isWordChar(line[start - 1])) --start;
    while (end < line.size() && isWordChar(line[end])) ++end;
    const QString word = line.mid(start, end - start);
    DropEdit r;
    QString put;
    int caretInPut = 0;
    // In "SELECT abc" with col 8 the distances are 1 and 2, so x gives "SELECT x abc" with the
    // caret at 8. A tie goes after the word; between blanks the word is empty, and trimmed()
    // removes the joining blank.
    if (col - start < end - col) {
        put = (name + QLatin1Char(' ') + word).trimmed();
        caretInPut = int(name.trimmed().size());
    } else {
        put = (word + QLatin1Char(' ') + name).trimmed();
        caretInPut = int(put.size());
    }
    r.line = line.left(start) + put + line.mid(end);
    r.caret = start + caretInPut;
    return r;
}

QString CompletionTyped(const QString& line, int col) {
    col = std::clamp(col, 0, int(line.size()));
    int start = col;
    // Looks to the left only: with the caret after "na" in "a.name" the result is "a.na".
    while (start > 0) {
        const QChar c = line[start - 1];
        if (!isWordChar(c) && c != QLatin1Char('.') && c != QLatin1Char('`')) break;
        --start;
    }
    return line.mid(start, col - start);
}

QStringList CompletionProposals(const QStringList& words, const QString& typed) {
    // a "." at position 2 or later, counted from 1
    auto dotted = [](const QString& s) { return s.indexOf(QLatin1Char('.')) >= 1; };
    const bool typedDotted = dotted(typed);
    const QString lower = typed.toLower();
    QStringList out;
    for (const QString& w : words) {
        // Dotted and plain words are kept apart, so an empty typed text offers just the plain
        // ones.
        if (dotted(w) != typedDotted) continue;
        if (!w.toLower().startsWith(lower)) continue;
        // For "art.Na" the word "art.Name" is offered as "Name", without the part up to the dot.
        out << (typedDotted ? w.mid(w.indexOf(QLatin1Char('.')) + 1).left(255) : w);
    }
    return out;
}

QString ResultFloatFormat(const QString& fieldName) {
    QString name = fieldName;
    const qsizetype u = name.indexOf(QLatin1Char('_'));
    // Cuts at the first "_" unless it starts or ends the name: "a_EPreis" becomes "epreis", but
    // "x_y_gewicht" becomes "y_gewicht" and gets no format.
    if (u > 0 && u < name.size() - 1) name = name.mid(u + 1);
    name = name.toLower();
    for (const char* n : {"epreis", "gpreis", "vpreis", "aufwand", "raster", "valfloat", "rabatt"})
        if (name == QLatin1String(n)) return QStringLiteral("0.00###");
    if (name == QLatin1String("gewicht")) return QStringLiteral("0.###");
    return {};
}

}  // namespace vorak
