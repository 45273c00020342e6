/*
 * Converts text to percent-encoded UTF-8, to HTML content or attribute values, and back from named
 * character references. Both directions of the Latin-1 names rest on one array: HTMLEncode indexes
 * it by code point, while HTMLDecode goes through HTMLEntityChar to a hash built from it.
 * HTMLEncode first asks encodesToItself whether the text needs work, then runs its replacements in
 * a fixed order, since later steps insert characters that earlier ones would escape.
 */
#include "foundation/htmlcodec.h"

#include <QHash>
#include <QStringList>

namespace vorak {

namespace {
// Names of U+00A1 .. U+00FF in code-point order.
const char* const kLatin1Names[] = {
    "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",
    "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34",
    "iquest", "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave",
    "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve",
    "Oacute", "Ocirc",  "Otilde", "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",
    "Yacute", "THORN",  "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",
    "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave", "uacute",
    "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};
// The index is the code point minus 0xA1, giving 95 entries with "yuml" at 94. A lost or doubled
// name would shift those after it, in both directions.
static_assert(std::size(kLatin1Names) == 0xFF - 0xA1 + 1);

const QHash<QString, QChar>& entityTable() {
    // Built on the first call and constant afterwards; C++ guards the initialisation of a local
    // static against concurrent first calls.
    static const QHash<QString, QChar> table = [] {
        QHash<QString, QChar> t;
        t.insert(QStringLiteral("quot"), QLatin1Char('"'));
        t.insert(QStringLiteral("amp"), QLatin1Char('&'));
        t.insert(QStringLiteral("lt"), QLatin1Char('<'));
        t.insert(QStringLiteral("gt"), QLatin1Char('>'));
        // Decodes to an ordinary blank, so the " &nbsp;" that HTMLEncode writes for two blanks
        // comes back as two blanks.
        t.insert(QStringLiteral("nbsp"), QLatin1Char(' '));
        for (int i = 0; i < int(std::size(kLatin1Names)); ++i)
            t.insert(QString::fromLatin1(kLatin1Names[i]), QChar(char16_t(0xA1 + i)));
        return t;
    }();
    return table;
}
}  // namespace

QString URLEncode(const QString& s) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    const QByteArray bytes = s.toUtf8();
    out.reserve(bytes.size() * 3);
    for (const char ch : bytes) {
        // Plain char may be signed. A byte from 0x80 up would then be negative and index hex out
        // of range.
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
            c == '.' || c == '_' || c == '@') {
            out += QLatin1Char(char(c));
        } else {
            // A blank gives "%20"; "é" is the two bytes C3 A9 and gives "%C3%A9".
            out += QLatin1Char('%');
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 15]);
        }
    }
    return out;
}

QString HTMLEntityChar(const QString& name) {
    // The failure result is a string of length one holding QChar(0), not an empty string, so
    // HTMLDecode can read at(0) without a length check.
    if (name.size() < 2 || name.size() > 6) return QString(QChar(0));
    const auto it = entityTable().constFind(name);
    return it == entityTable().constEnd() ? QString(QChar(0)) : QString(it.value());
}

QString HTMLDecode(const QString& s) {
    QString r = s;
    // Starts four from the end because the shortest reference, "&lt;", has four characters;
    // shorter texts skip the loop. Going right to left keeps the indexes still to be visited valid
    // after a replacement, and replaced text is not read again: "&amp;lt;" becomes "&lt;" and
    // stays so.
    for (int i = int(r.size()) - 4; i >= 0; --i) {
        if (r.at(i) != QLatin1Char('&')) continue;
        const int semi = int(r.indexOf(QLatin1Char(';'), i + 2));
        // The longest names have six characters, which puts the semicolon seven places after the
        // ampersand, as in "&frac12;".
        if (semi < 0 || semi - i > 7) continue;
        const QString name = r.mid(i + 1, semi - i - 1);
        if (name.size() < 2 || name.size() > 6) continue;
        const QString ch = HTMLEntityChar(name);
        if (ch.at(0).unicode() == 0) continue;
        r.replace(i, semi - i + 1, ch);
    }
    return r;
}

namespace {
// True when HTMLEncode leaves s as it is: printable ASCII without & < >, no two blanks in a
// row, and no line break when those become "<br>". Most cells of a long list are such texts.
bool encodesToItself(const QString& s, bool lineBreaks) {
    // Has to refuse whatever HTMLEncode would change. A new replacement there needs its test here,
    // or the text is returned unescaped.
    char16_t prev = 0;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u'&' || u == u'<' || u == u'>') return false;
        if (lineBreaks && (u == u'\r' || u == u'\n')) return false;
        if (u == u' ' && prev == u' ') return false;
        prev = u;
    }
    return true;
}
}  // namespace

QString HTMLEncode(const QString& s, bool lineBreaks) {
    if (encodesToItself(s, lineBreaks)) return s;
    QString r = s;
    // The ampersand goes first; otherwise the "&" of an inserted "&lt;" would itself be escaped to
    // "&amp;lt;".
    r.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    r.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    r.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    // Pairs are taken from the left without overlap, so three blanks become " &nbsp; ".
    r.replace(QStringLiteral("  "), QStringLiteral(" &nbsp;"));
    QString named;
    named.reserve(r.size());
    for (QChar c : r) {
        const char16_t u = c.unicode();
        // U+00A0 lies just below the array and ends up as "&#160;" in the last loop.
        if (u >= 0xA1 && u <= 0xFF)
            named += QLatin1Char('&') + QString::fromLatin1(kLatin1Names[u - 0xA1]) + QLatin1Char(';');
        else
            named += c;
    }
    r = named;
    if (lineBreaks) {
        // In a text with a CR the "<br>" goes before CRs alone, so a CR LF pair yields one break
        // and not two. This runs after "<" was escaped, so the tag survives.
        if (r.contains(QLatin1Char('\r')))
            r.replace(QLatin1Char('\r'), QStringLiteral("<br>\r"));
        else
            r.replace(QLatin1Char('\n'), QStringLiteral("<br>\n"));
    }
    QString out;
    out.reserve(r.size());
    // UCS-4 joins surrogate pairs into one code point: U+1F600 gives "&#128512;" instead of two
    // references for its halves.
    for (const char32_t cp : r.toUcs4()) {
        if (cp < 0x80)
            out += QChar(char16_t(cp));
        else
            out += QStringLiteral("&#") + QString::number(quint32(cp)) + QLatin1Char(';');
    }
    return out;
}

// Single quotes are left alone, so the value belongs between double quotes.
QString HTMLAttributeEscape(const QString& s) {
    QString r = s;
    r.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    r.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    r.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    r.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return r;
}

}  // namespace vorak
