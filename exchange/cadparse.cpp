/*
 * Turns the bytes of a CAD parts or placement list into rows of text and reads typed values from
 * them. DecodeCadBytes yields the text, ParseCadText finds the header and the separator kind and
 * splits each line by repeated calls of NextCadField, and MapCadColumns turns the header names
 * into indexes for those rows. The value readers, the remark builder and the change test work on
 * single results. Apart from constant tables nothing is shared, but NextCadField shortens the line
 * it is given, so fields come strictly from left to right.
 */
#include "exchange/cadparse.h"

#include <algorithm>

#include "foundation/textencoding.h"

namespace vorak {

namespace {

// For kinds 1 to 3 the separator begins with the quote that closes a field; the quote opening the
// next one stays on the line for NextCadField to strip. A kind outside 1 to 6 gives the empty
// text, meaning no separator.
const QString& separatorOf(int kind) {
    static const QString seps[] = {QString(),
                                   QStringLiteral("\";"),
                                   QStringLiteral("\","),
                                   QStringLiteral("\"\t"),
                                   QStringLiteral("\t"),
                                   QStringLiteral(";"),
                                   QStringLiteral(",")};
    return seps[kind >= 1 && kind <= 6 ? kind : 0];
}

bool quotedKind(int kind) { return kind >= 1 && kind <= 3; }

const QString kEllipsis = QStringLiteral("…");

// The header names of each target, in order of preference.
struct ColumnNames {
    int CadColumns::*column;
    std::initializer_list<const char*> names;
};
// The order here decides, not the order in the file: a header Ref;Part maps symbol to column 1,
// because Part stands before Ref.
const ColumnNames kColumnNames[] = {
    {&CadColumns::symbol, {"Name", "Symbol", "Part", "Ref", "refd", "refdes", "refname", "Designator"}},
    {&CadColumns::wert, {"Wert", "Value", "Val", "Comment"}},
    {&CadColumns::kennz, {"Pos", "Index"}},
    {&CadColumns::gehause, {"Gehäuse", "Case", "Gehaeuse", "Package", "Footprint"}},
    {&CadColumns::posX, {"PosX", "Center-X(mm)"}},
    {&CadColumns::posY, {"PosY", "Center-Y(mm)"}},
    {&CadColumns::posZ, {"PosZ"}},
    {&CadColumns::posR, {"PosR", "Rotation", "Rot"}},
    {&CadColumns::top, {"Wo", "Lage", "Layer", "Side"}},
    {&CadColumns::bezeichnung, {"Bezeichnung"}},
    {&CadColumns::bemerkung1, {"Device", "Bemerkung"}},
    {&CadColumns::bemerkung2, {"Description", "Beschreibung", "Bauteil Beschreibung"}},
    {&CadColumns::menge, {"Menge", "Anzahl", "number", "quantity"}},
    {&CadColumns::barcode, {"Barcode"}},
    {&CadColumns::artikelNr, {"ArtikelNr", "Herstellerbezeichnung"}},
    {&CadColumns::variante, {"BestVari", "BestVariante", "Variant"}},
    {&CadColumns::status, {"NichtV", "Fitted"}},
    {&CadColumns::id, {"ID"}},
};

// Columns the change test leaves out: stamps and prices that follow the offers.
bool ignoredInChangeTest(const QString& name) {
    for (const char* n : {"AendDatum", "IDGUIDT", "EPreis", "GPreis"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// The quoted forms are tried first because they contain the plain separators too. The first
// pattern found wins, so a;b,c is kind 5 although it also has a comma.
int CadFileKind(const QString& line) {
    static const QString texts[] = {QStringLiteral("\";\""), QStringLiteral("\",\""), QStringLiteral("\"\t\""),
                                    QStringLiteral("\t"),   QStringLiteral(";"),     QStringLiteral(",")};
    for (int k = 0; k < 6; ++k)
        if (line.indexOf(texts[k], 1) >= 1) return k + 1;
    return 0;
}

// With kind 1 the line "R1";"10k" loses its first quote, is cut at "; and gives R1, leaving "10k".
// The next call finds no separator, chops the last quote and empties the line. A non-empty line
// gets shorter with each call, which ends the caller's loop.
QString NextCadField(QString& line, int kind) {
    const QString& sep = separatorOf(kind);
    bool quoted = false;
    if (line.startsWith(QLatin1Char('"'))) {
        quoted = true;
        line.remove(0, 1);
    }
    // NULL goes together with its closing quote and separator (6 characters) or with the separator
    // alone (5); at the end of the line remove() stops at what is left.
    if (line.startsWith(QLatin1String("NULL"))) {
        line.remove(0, 4 + (quotedKind(kind) ? 2 : 1));
        return QString();
    }
    QString field;
    const int at = sep.isEmpty() ? -1 : int(line.indexOf(sep));
    if (at >= 0) {
        field = line.left(at);
        line.remove(0, at + sep.size());
    } else {
        field = line;
        if (quotedKind(kind) && field.endsWith(QLatin1Char('"'))) field.chop(1);
        line.clear();
    }
    field.replace(QLatin1String("&plusmn;"), QStringLiteral("±"));
    // In a plain kind a closed pair of quotes is dropped, so "10k" gives 10k. Without a closing
    // quote the opening one counts as text and is put back.
    if (quoted) {
        if (field.endsWith(QLatin1Char('"')))
            field.chop(1);
        else if (!quotedKind(kind))
            field.prepend(QLatin1Char('"'));
    }
    return field.left(100);
}

// The three bytes of the ellipsis come on top of the budget, so by default a cut value has at most
// 100 characters but up to 102 bytes. Sixty ä (120 bytes) become 49 ä and the ellipsis.
QString CutUtf8Value(const QString& value, int maxBytes) {
    if (value.toUtf8().size() <= maxBytes) return value;
    const int budget = maxBytes - 1;
    QString out;
    int bytes = 0;
    for (int i = 0; i < value.size();) {
        // A surrogate pair moves as one unit, since half of it has no valid UTF-8 form.
        const int len = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const int n = int(value.mid(i, len).toUtf8().size());
        if (bytes + n > budget) break;
        out += value.mid(i, len);
        bytes += n;
        i += len;
    }
    return out + kEllipsis;
}

QString DecodeCadBytes(const QByteArray& bytes) {
    // Short lists give the guesser little to go on: of its single-byte answers only the
    // Western ones are taken, every other text that is not UTF-8 counts as ISO-8859-1.
    QString guess = GuessTextEncoding(bytes, QStringLiteral("iso-8859-1"));
    const bool taken = guess.startsWith(QLatin1String("utf")) || guess == QLatin1String("windows-1252") ||
                       guess == QLatin1String("iso-8859-15");
    return DecodeText(bytes, taken ? guess : QStringLiteral("iso-8859-1"));
}

std::optional<CadTable> ParseCadText(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    int i = 0;
    while (i < lines.size() && (lines[i].trimmed().isEmpty() || lines[i].startsWith(QLatin1Char(';')))) ++i;
    if (i >= lines.size()) return std::nullopt;
    const QString header = lines[i++].trimmed();
    CadTable t;
    const int headerKind = CadFileKind(header);
    if (headerKind == 0) return std::nullopt;
    t.kind = headerKind;
    while (i < lines.size() && lines[i].trimmed().isEmpty()) ++i;
    // The first data line overrides the header's kind: below a header Name;Wert (5) the line
    // "R1";"10k" sets 1. A line without a separator leaves the header's kind in force.
    if (i < lines.size())
        if (const int k = CadFileKind(lines[i].trimmed()); k > 0) t.kind = k;
    // the header is split as it is written, the data lines by the kind they decide
    QString rest = header;
    while (!rest.isEmpty()) t.header << NextCadField(rest, headerKind).trimmed();
    for (; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        if (line.toUtf8().size() <= 5) continue;
        // the entity's own ";" is no separator
        line.replace(QLatin1String("&plusmn;"), QStringLiteral("±"));
        // Surplus fields are dropped and short rows filled up, so an index from MapCadColumns is
        // valid in every row.
        QStringList row;
        while (!line.isEmpty() && row.size() < t.header.size()) row << CutUtf8Value(NextCadField(line, t.kind));
        while (row.size() < t.header.size()) row << QString();
        t.rows << row;
    }
    return t;
}

double ParseSignedFloat(const QString& input, bool* ok) {
    QString s = input.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    int end = 0;
    while (end < s.size() && (s[end].isDigit() || s[end] == QLatin1Char(',') || s[end] == QLatin1Char('.'))) ++end;
    s.truncate(end);
    // the first "." and then the first "," become the decimal point: a second one of either
    // leaves no number
    if (const int dot = int(s.indexOf(QLatin1Char('.'))); dot >= 0) s[dot] = QLatin1Char('.');
    if (const int comma = int(s.indexOf(QLatin1Char(','))); comma >= 0) s[comma] = QLatin1Char('.');
    bool good = false;
    const double v = s.toDouble(&good);
    if (ok) *ok = good || input.trimmed().isEmpty();
    if (!good) return 0;
    return negative ? -v : v;
}

qint64 ParseSignedInt(const QString& input) {
    QString s = input.trimmed();
    bool negative = false;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    qint64 v = 0;
    // Stopping at 2^58 keeps the last step, at most about 2.9e18, within qint64; the digits after
    // it are ignored.
    for (int i = 0; i < s.size() && s[i].isDigit() && v < (qint64(1) << 58); ++i) v = v * 10 + s[i].digitValue();
    return negative ? -v : v;
}

int CadTopValue(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("oben"), Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("top"), Qt::CaseInsensitive) == 0)
        return 1;
    // toLongLong needs the whole text to be a number: 2 and -1 give 1, while 1.0 and 2a give 0.
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    return ok && n != 0 ? 1 : 0;
}

bool CadNotFitted(const QString& text) { return text.contains(QLatin1String("not"), Qt::CaseInsensitive); }

QVariant CadFieldText(const QString& text, int size) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QVariant();
    if (size > 0 && t.size() > size) return t.left(size - 1) + kEllipsis;
    return t;
}

CadColumns MapCadColumns(const QStringList& header) {
    CadColumns c;
    for (const ColumnNames& target : kColumnNames)
        for (const char* name : target.names) {
            const QString n = QString::fromUtf8(name);
            const int at = int(std::find_if(header.begin(), header.end(),
                                            [&n](const QString& h) { return h.compare(n, Qt::CaseInsensitive) == 0; }) -
                               header.begin());
            if (at < header.size()) {
                c.*target.column = at;
                break;
            }
        }
    return c;
}

QVariant CadBemerkung(const QVariant& old, const std::optional<QString>& first, const std::optional<QString>& second) {
    QVariant v = old;
    const bool hasFirst = first && !first->trimmed().isEmpty();
    if (hasFirst) v = first->trimmed();
    if (second && !second->trimmed().isEmpty()) {
        // Without a first part the old remark has to go, or the second would be appended to it.
        if (!hasFirst) v = QVariant();
        QString s = v.isNull() ? QString() : v.toString();
        if (!s.isEmpty()) s += QLatin1Char('\n');
        v = s + second->trimmed();
    }
    return v;
}

bool CadRowChanged(const QMap<QString, QString>& stored, const QMap<QString, QString>& now) {
    for (auto it = now.begin(); it != now.end(); ++it) {
        if (ignoredInChangeTest(it.key())) continue;
        // The walk replaces a map lookup, which would respect case. A column that stored does not
        // have counts as no change.
        for (auto s = stored.begin(); s != stored.end(); ++s)
            if (s.key().compare(it.key(), Qt::CaseInsensitive) == 0) {
                if (s.value() != it.value()) return true;
                break;
            }
    }
    return false;
}

}  // namespace vorak
