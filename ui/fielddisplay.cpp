/*
 * Turns stored field values into display text and parses typed dates. Dates to be shown pass
 * through a day number counted from 30 December 1899, which DayNumber reads from several value
 * types and ChangeTimeText and DateText format. Kind and option lists are split into entries and
 * indexed by the stored number. Names behind an id come from caches filled on demand:
 * FieldTextCaches reads single rows through runner_ at first and the whole list after too many
 * misses, while AddressText and BoxRowText call fill functions handed in by the caller.
 */
#include "ui/fielddisplay.h"

#include <cmath>

namespace vorak {

namespace {

// Counts control characters such as tab and line breaks as blanks, not just the space.
bool isBlank(QChar c) { return c.unicode() <= 32; }

// Reads a quoted entry starting at s[i] == quote; a doubled quote stands for one.
// Leaves i after the closing quote (or at the end).
QString readQuoted(const QString& s, int& i, QChar quote) {
    QString out;
    ++i;
    while (i < s.size()) {
        // With " as the quote, "a""b" yields a"b: the pair adds one quote and reading goes on,
        // while a single quote ends the entry.
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote) {
                out += quote;
                i += 2;
                continue;
            }
            ++i;
            break;
        }
        out += s[i++];
    }
    return out;
}

// Day 0 of the day numbers; 1 January 1900 is therefore day 2.
const QDate& baseDate() {
    static const QDate base(1899, 12, 30);
    return base;
}

// Tries the exact key first and scans all keys ignoring case only when that misses. A column that
// is absent gives an invalid QVariant, which the callers read as empty text or 0.
QVariant columnValue(const CacheRow& row, const QString& name) {
    auto it = row.constFind(name);
    if (it != row.constEnd()) return it.value();
    for (auto j = row.constBegin(); j != row.constEnd(); ++j)
        if (j.key().compare(name, Qt::CaseInsensitive) == 0) return j.value();
    return {};
}

// Length of the first `count` code points in UTF-16 units (a surrogate pair is one).
int codePointPrefix(const QString& s, int count, int* total = nullptr) {
    int n = 0, i = 0, cut = -1;
    while (i < s.size()) {
        // The cut is noted before the code point at i is consumed, so it never falls inside a
        // surrogate pair. The loop still runs to the end because total needs the full count; a
        // string shorter than count returns its whole size.
        if (n == count) cut = i;
        i += (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) ? 2 : 1;
        ++n;
    }
    if (n == count) cut = i;
    if (total) *total = n;
    return cut < 0 ? int(s.size()) : cut;
}

}  // namespace

// ---- splitting -----------------------------------------------------------------

QStringList SplitStrict(const QString& s, QChar delimiter, QChar quote) {
    QStringList out;
    if (s.isEmpty()) return out;
    int i = 0;
    for (;;) {
        QString item;
        if (i < s.size() && s[i] == quote) item = readQuoted(s, i, quote);
        while (i < s.size() && s[i] != delimiter) item += s[i++];
        out << item;
        if (i < s.size() && s[i] == delimiter) {
            ++i;
            continue;
        }
        break;
    }
    return out;
}

// Blanks separate entries too and are dropped around them, so "a b;c" gives three entries when ;
// is the delimiter. An entry containing a blank must be quoted.
QStringList SplitLoose(const QString& s, QChar delimiter, QChar quote) {
    QStringList out;
    int i = 0;
    const int n = int(s.size());
    while (i < n && isBlank(s[i])) ++i;
    while (i < n) {
        QString item;
        if (s[i] == quote) {
            item = readQuoted(s, i, quote);
        } else {
            const int start = i;
            while (i < n && !isBlank(s[i]) && s[i] != delimiter) ++i;
            item = s.mid(start, i - start);
        }
        out << item;
        while (i < n && isBlank(s[i])) ++i;
        if (i < n && s[i] == delimiter) {
            ++i;
            // The loop ends here, so the empty entry after a final delimiter has to be added now.
            if (i == n) out << QString();
            while (i < n && isBlank(s[i])) ++i;
        }
    }
    return out;
}

// ---- dates ---------------------------------------------------------------------

double DayNumberFromDateTime(const QDateTime& t) {
    // The time of day is the fraction: noon on 1 January 1900 becomes 2.5.
    return double(baseDate().daysTo(t.date())) + double(t.time().msecsSinceStartOfDay()) / 86400000.0;
}

QDateTime DateTimeFromDayNumber(double days) {
    const double whole = std::trunc(days);
    const double frac = std::fabs(days - whole);
    // Rounded to whole milliseconds because most times have no exact binary fraction. Adding them
    // to midnight lets a fraction that rounds up to a full day carry into the next date.
    const qint64 ms = qint64(std::llround(frac * 86400000.0));
    QDateTime t(baseDate().addDays(qint64(whole)), QTime(0, 0));
    return t.addMSecs(ms);
}

// Gives nullopt for invalid, null, blank or unreadable values, so callers can tell "no date" from
// day 0.
std::optional<double> DayNumber(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QDate:
        return double(baseDate().daysTo(value.toDate()));
    case QMetaType::QDateTime:
        return DayNumberFromDateTime(value.toDateTime());
    case QMetaType::QString: {
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) return std::nullopt;
        bool ok = false;
        // A plain number is taken as a day number before any date format is tried. Otherwise the
        // space becomes the T of ISO 8601: "2024-01-15 06:00" ends up as 45306.25.
        const double d = s.toDouble(&ok);
        if (ok) return d;
        QString iso = s;
        iso.replace(QLatin1Char(' '), QLatin1Char('T'));
        QDateTime t = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!t.isValid()) t = QDateTime::fromString(iso, Qt::ISODate);
        if (t.isValid()) return DayNumberFromDateTime(t);
        const QDate d2 = QDate::fromString(s, Qt::ISODate);
        if (d2.isValid()) return double(baseDate().daysTo(d2));
        return std::nullopt;
    }
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (ok) return d;
        return std::nullopt;
    }
    }
}

QString JaNeinText(bool datasetEmpty, const QVariant& value, const QString& yesText, const QString& noText) {
    if (datasetEmpty) return {};
    // A null value converts to 0 and so reads as noText; any other number, negative ones included,
    // gives yesText.
    return value.toLongLong() == 0 ? noText : yesText;
}

int JaNeinValue(const QString& text, const QString& yesText) {
    return text.compare(yesText, Qt::CaseInsensitive) == 0 ? 1 : 0;
}

QString ChangeTimeText(const QVariant& value, const QDate& today) {
    const auto dn = DayNumber(value);
    // Day 0 counts as "no change time" and stays blank, like a missing value.
    if (!dn || *dn == 0) return {};
    const QDateTime t = DateTimeFromDayNumber(*dn);
    if (t.date() == today) return FormatDateTimePattern(QStringLiteral("hh:nn:ss"), t);
    // Exactly 90 days back still shows the time: with today 31 March 2024, 1 January 2024 has it
    // and 31 December 2023 does not. Future dates show it as well.
    if (t.date() < today.addDays(-90)) return FormatDateTimePattern(QStringLiteral("dd.mm.yy"), t);
    return FormatDateTimePattern(QStringLiteral("dd.mm.yy hh:nn"), t);
}

QString DateText(const QVariant& value, const QString& dateFormat) {
    const auto dn = DayNumber(value);
    if (!dn) return {};
    const QDateTime t = DateTimeFromDayNumber(*dn);
    if (dateFormat.compare(QLatin1String("a"), Qt::CaseInsensitive) != 0) {
        // Day 367 is 1 January 1901, so earlier dates are shown without their year: "dd.mm.yyyy"
        // shrinks to "dd.mm.". Lower-casing first lets the removal catch an upper-case Y too.
        if (*dn < 367) {
            QString f = dateFormat.toLower();
            f.remove(QLatin1Char('y'));
            return FormatDateTimePattern(f, t);
        }
        return FormatDateTimePattern(dateFormat, t);
    }
    // Format "a" is a five-character code of two-digit year, one month digit and two-digit day;
    // the month is the index into this string, so 15 October 2024 becomes 24A15.
    static const char hex[] = "0123456789ABC";
    return QString::number(t.date().year() % 100).rightJustified(2, QLatin1Char('0')) +
           QLatin1Char(hex[t.date().month()]) + QString::number(t.date().day()).rightJustified(2, QLatin1Char('0'));
}

QChar LocaleDateSeparator(const QLocale& locale) {
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    // Letters and the quotes around literal text are skipped; the first other character is the
    // separator, for example / in "M/d/yy".
    for (QChar c : f)
        if (!c.isLetter() && c != QLatin1Char('\'')) return c;
    return QLatin1Char('.');
}

// Accepts two or three numeric parts in the locale's field order and gives nullopt for everything
// else, including dates that do not exist, such as 31 February.
std::optional<QDate> ParseShortDate(const QString& text, const QLocale& locale, const QDate& today) {
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    // order of the three fields in the locale's short format
    QVector<QChar> order;
    for (QChar c : f) {
        const QChar u = c.toLower();
        // Only the first occurrence of a letter counts, so "dd.MM.yyyy" yields d, m, y. A format
        // without all three falls back to that order below.
        if ((u == QLatin1Char('d') || u == QLatin1Char('m') || u == QLatin1Char('y')) && !order.contains(u))
            order << u;
    }
    if (order.size() != 3) order = {QLatin1Char('d'), QLatin1Char('m'), QLatin1Char('y')};
    const QChar sep = LocaleDateSeparator(locale);
    const QStringList parts = text.trimmed().split(sep);
    if (parts.size() != 2 && parts.size() != 3) return std::nullopt;
    QVector<QChar> fields = order;
    // With two parts the year is left out of the order and stays at today's, so "15.3" in a d, m,
    // y locale means 15 March of this year.
    if (parts.size() == 2) fields.removeAll(QLatin1Char('y'));
    int day = 0, month = 0, year = today.year();
    for (int k = 0; k < parts.size(); ++k) {
        const QString p = parts[k].trimmed();
        // A trailing separator leaves an empty third part, so "15.3." is rejected.
        if (p.isEmpty()) return std::nullopt;
        for (QChar c : p)
            if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        // Only ASCII digits get this far, so signs cannot slip through toInt.
        const int v = p.toInt();
        if (fields[k] == QLatin1Char('d')) {
            if (p.size() > 2) return std::nullopt;
            day = v;
        } else if (fields[k] == QLatin1Char('m')) {
            if (p.size() > 2) return std::nullopt;
            month = v;
        } else {
            if (p.size() == 4) {
                year = v;
            } else if (p.size() == 2) {
                // nearest century to this year
                const int base = today.year() - today.year() % 100;
                int best = base + v;
                // In 2024, 80 starts as 2080, which is 56 years away, and moves to 1980 at 44. The
                // strict comparison keeps the current century on a tie: 74 is 50 years away both
                // ways and stays 2074.
                for (int cand : {base - 100 + v, base + 100 + v})
                    if (std::abs(cand - today.year()) < std::abs(best - today.year())) best = cand;
                year = best;
            } else {
                return std::nullopt;
            }
        }
    }
    const QDate d(year, month, day);
    if (!d.isValid()) return std::nullopt;
    return d;
}

// Tries the text as typed first and then with other separators swapped for the locale's. Where
// that is a dot, 15-3-24 passes only in the last step, as 15.3.24.
std::optional<QDate> ParseDateInput(const QString& input, const QLocale& locale, const QDate& today) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const QString sep = LocaleDateSeparator(locale);
    if (auto d = ParseShortDate(text, locale, today)) return d;
    QString t = text;
    if (auto d = ParseShortDate(t.replace(QLatin1Char('.'), sep), locale, today)) return d;
    // replace() changes t in place, so each attempt starts again from the typed text.
    t = text;
    if (auto d = ParseShortDate(t.replace(QLatin1Char('/'), sep), locale, today)) return d;
    t = text;
    t.replace(QLatin1Char('/'), QLatin1Char('.')).replace(QLatin1Char('-'), QLatin1Char('.'));
    return ParseShortDate(t, locale, today);
}

// ---- kinds and options ---------------------------------------------------------

QString ArtText(bool datasetEmpty, const QVariant& value, const QString& kindList) {
    if (datasetEmpty) return {};
    const qint64 v = value.toLongLong();
    const QStringList list = SplitStrict(kindList);
    if (v >= 0 && v < list.size()) return list.at(int(v));
    return QString::number(v);
}

// Positions start at 1 here, unlike in ArtText, because 0 and null mean "nothing chosen" and give
// empty text. With two entries, 2 shows the second one and 3 shows "3".
QString OptionText(const QVariant& value, const QString& optionList) {
    if (value.isNull()) return {};
    const qint64 v = value.toLongLong();
    if (v == 0) return {};
    if (v < 0) return QString::number(v);
    const QStringList list = SplitLoose(optionList);
    if (list.isEmpty() || v > list.size()) return QString::number(v);
    return list.at(int(v - 1));
}

// ---- service history codes -----------------------------------------------------

namespace {

// Maps a stored code to a button whose name is the caller's prefix plus suffix, so that the text
// shown can follow the button's own.
struct HistButton {
    int code;
    const char* suffix;
    const char* word;  // the button's default text
    bool caption;      // shown by its caption instead of its hint
};
const HistButton kHistStatus[] = {{0, "Hist", "Historie", false},         {1, "Offen", "offen", false},
                                  {2, "Aktiv", "aktiv", false},           {3, "Fertig", "fertig", false},
                                  {4, "Nicht", "nicht bearbeiten", false}, {5, "Spaeter", "später", false},
                                  {6, "Testen", "testen", false}};
// There is no entry for code 2, so it is shown as the plain number.
const HistButton kHistKind[] = {
    {0, "BugN", "n.v.", false}, {1, "Bug", "Bug", false}, {3, "BugF", "Feature", false}, {4, "BugO", "OPL", true}};

template <size_t N>
QString HistButtonText(qint64 code, const HistButton (&buttons)[N], const QString& prefix,
                       const HistButtonLookup& lookup) {
    // The text supplied by lookup wins; without a lookup, or when it returns nullopt, the default
    // word is used. Codes missing from the table appear as numbers.
    for (const HistButton& b : buttons) {
        if (b.code != code) continue;
        if (lookup)
            if (auto t = lookup(prefix + QLatin1String(b.suffix), b.caption)) return *t;
        return QString::fromUtf8(b.word);
    }
    return QString::number(code);
}

}  // namespace

QString HistStatusText(const QVariant& status, const QString& prefix, const HistButtonLookup& lookup) {
    if (status.isNull()) return {};
    return HistButtonText(status.toLongLong(), kHistStatus, prefix, lookup);
}

QString HistFStatusText(bool listEmpty, const QVariant& kind, const QString& prefix, const HistButtonLookup& lookup) {
    if (listEmpty) return {};
    // A null kind counts as code 0, whereas HistStatusText leaves a null status blank.
    return HistButtonText(kind.isNull() ? 0 : kind.toLongLong(), kHistKind, prefix, lookup);
}

// Joins the filled parts only: R1, 4711 and 0805 give "R1 (4711) / 0805", without the first part
// "4711 / 0805", and with nothing at all "-".
QString VariantLongText(const QString& bz, const QString& artikelNr, const QString& ca) {
    QString s = bz;
    if (!artikelNr.isEmpty()) {
        if (!s.isEmpty()) s += QStringLiteral(" (") + artikelNr + QLatin1Char(')');
        else s = artikelNr;
    }
    if (!ca.isEmpty()) {
        if (!s.isEmpty()) s += QStringLiteral(" / ");
        s += ca;
    }
    return s.isEmpty() ? QStringLiteral("-") : s;
}

QString VariantShortText(const QString& bz, const QString& artikelNr, const QString& ca) {
    if (!bz.isEmpty()) return bz;
    if (!artikelNr.isEmpty()) return artikelNr;
    return ca;
}

QString MemoOneLine(const QString& text, MemoCut mode) {
    static const QChar pilcrow(0x00B6);
    static const QString dots = QStringLiteral("...");
    QString s = text;
    if (mode == MemoCut::Characters) {
        // Both line-break characters are marked, so a CR LF pair shows two pilcrows. The limit of
        // 250 counts code points, not UTF-16 units.
        s.replace(QLatin1Char('\n'), pilcrow).replace(QLatin1Char('\r'), pilcrow);
        int total = 0;
        const int cut = codePointPrefix(s, 250, &total);
        if (total > 250) return s.left(cut) + dots;
        return s;
    }
    // A CR LF pair shows one pilcrow here and a lone LF vanishes. The limit is 250 UTF-8 bytes, of
    // which each pilcrow takes two.
    s.replace(QLatin1Char('\r'), pilcrow);
    s.remove(QLatin1Char('\n'));
    const QByteArray utf8 = s.toUtf8();
    if (utf8.size() <= 250) return s;
    int cut = 250;
    while (cut > 0 && (uchar(utf8[cut]) & 0xC0) == 0x80) --cut;
    return QString::fromUtf8(utf8.left(cut)) + dots;
}

// ---- caches --------------------------------------------------------------------

void IdTextCache::clear() {
    ids_.clear();
    texts_.clear();
    index_.clear();
}

void IdTextCache::reserve(int n) {
    ids_.reserve(n);
    texts_.reserve(n);
    index_.reserve(n);
}

void IdTextCache::add(qint64 id, const QString& text) {
    ids_ << id;
    texts_ << text;
    // A repeated id is still appended to both lists, but the index keeps its first position, so
    // find() returns the first text added.
    if (!index_.contains(id)) index_.insert(id, int(ids_.size() - 1));
}

std::optional<QString> IdTextCache::find(qint64 id) const {
    auto it = index_.constFind(id);
    if (it == index_.constEnd()) return std::nullopt;
    return texts_.at(it.value());
}

QString AddressText(qint64 id, IdTextCache& mainList, const std::function<void()>& fillMain,
                    IdTextCache& contactList, const std::function<void()>& fillContacts) {
    if (id <= 0) return {};
    // Each list is filled only when it is needed and empty, the contacts only after the main list
    // has no match. The main list wins when both know the id.
    if (mainList.isEmpty() && fillMain) fillMain();
    if (auto t = mainList.find(id)) return *t;
    if (contactList.isEmpty() && fillContacts) fillContacts();
    if (auto t = contactList.find(id)) return *t;
    return {};
}

QString BoxRowText(qint64 id, IdTextCache& list, const std::function<void()>& rebuild) {
    if (id == 0) return {};
    if (auto t = list.find(id)) return *t;
    // A miss rebuilds the list and looks once more. An id still unknown then gives empty text and
    // triggers the rebuild again on the next call.
    if (rebuild) rebuild();
    return list.find(id).value_or(QString());
}

// PartNameRowSql edits this result: the WHERE line must stay at index 3 with its wording up to the
// AND, and ORDER BY must stay last.
QStringList PartNameCacheSql(bool archivedOrdersShown) {
    return {QStringLiteral("SELECT DISTINCT o.Bauteil_ID AS ID, b.Bezeichnung AS Bz"),
            QStringLiteral("FROM bestellen o "),
            QStringLiteral("LEFT JOIN bauteil b ON (o.Bauteil_ID = b.ID)"),
            QStringLiteral("WHERE o.Bauteil_ID > 0 AND ") +
                (archivedOrdersShown ? QStringLiteral("Archiv = 1") : QStringLiteral("(Archiv = 0 OR Archiv IS NULL)")),
            QStringLiteral("ORDER BY ID")};
}

QStringList PartNameRowSql(bool archivedOrdersShown) {
    QStringList sql = PartNameCacheSql(archivedOrdersShown);
    sql[3].replace(QStringLiteral("WHERE o.Bauteil_ID > 0 AND "), QStringLiteral("WHERE o.Bauteil_ID = :ID AND "));
    sql.removeLast();
    return sql;
}

QStringList VariantCacheSql() {
    return {QStringLiteral("SELECT l.ID AS ID, l.Bezeichnung AS Bz,"), QStringLiteral("l.ArtikelNr,"),
            QStringLiteral("c.Bezeichnung AS Ca"),          QStringLiteral("FROM bauteilvariante l"),
            QStringLiteral("LEFT JOIN gehause c ON (l.Gehause_ID = c.ID)"), QStringLiteral("ORDER BY ID")};
}

QStringList VariantRowSql() {
    QStringList sql = VariantCacheSql();
    // Overwrites the ORDER BY, which must therefore remain the last line of VariantCacheSql.
    sql.last() = QStringLiteral("WHERE l.ID = :ID");
    return sql;
}

void FieldTextCaches::ClearVariantCaches() {
    variantText_.clear();
    variantName_.clear();
    // The absent ids, the read count and the whole-list flag are reset with the texts; otherwise
    // readVariant would go on refusing ids or skip the single reads.
    variantAbsent_.clear();
    variantReads_ = 0;
    variantWhole_ = false;
}

void FieldTextCaches::addVariant(const CacheRow& row) {
    const QString bz = columnValue(row, QStringLiteral("Bz")).toString();
    const QString nr = columnValue(row, QStringLiteral("ArtikelNr")).toString();
    const QString ca = columnValue(row, QStringLiteral("Ca")).toString();
    const qint64 id = columnValue(row, QStringLiteral("ID")).toLongLong();
    // One row serves both caches, so a read for the long text also answers VariantShort. Texts
    // already cached are kept.
    if (!variantText_.find(id)) variantText_.add(id, VariantLongText(bz, nr, ca));
    if (!variantName_.find(id)) variantName_.add(id, VariantShortText(bz, nr, ca));
}

// Returns true when a query ran, not when the id was found, so callers must look in the cache
// again.
bool FieldTextCaches::readVariant(qint64 id) {
    if (!runner_ || variantWhole_ || variantAbsent_.contains(id)) return false;
    if (variantReads_ < kVariantRowReads) {
        ++variantReads_;
        bool found = false;
        runner_(VariantRowSql().join(QLatin1Char('\n')), {{QStringLiteral("ID"), id}}, [&](const CacheRow& row) {
            found = true;
            addVariant(row);
        });
        // Remembers ids without a row, so repeated painting or sorting does not query them again.
        if (!found) variantAbsent_.insert(id);
        return true;
    }
    // a list that asks for this many variants (a sort or filter over a text column) reads them all
    variantWhole_ = true;
    runner_(VariantCacheSql().join(QLatin1Char('\n')), {}, [&](const CacheRow& row) { addVariant(row); });
    return true;
}

QString FieldTextCaches::VariantLong(qint64 id) {
    if (id == 0) return {};
    if (auto t = variantText_.find(id)) return *t;
    if (readVariant(id)) return variantText_.find(id).value_or(QString());
    return {};
}

QString FieldTextCaches::VariantShort(qint64 id) {
    if (id == 0) return {};
    if (auto t = variantName_.find(id)) return *t;
    if (readVariant(id)) return variantName_.find(id).value_or(QString());
    return {};
}

// Looks in the cache, then the orders in the database, then one combo box and last the current
// part. Whatever is found is cached under the id.
QString FieldTextCaches::PartName(qint64 id, bool archivedShown, const PartFallbacks& fb) {
    if (id == 0) return {};
    if (auto t = partName_.find(id)) return *t;
    if (runner_ && !partWhole_ && !partAbsent_.contains(id)) {
        auto add = [&](const CacheRow& row) {
            const qint64 found = columnValue(row, QStringLiteral("ID")).toLongLong();
            if (!partName_.find(found)) partName_.add(found, columnValue(row, QStringLiteral("Bz")).toString());
        };
        if (++partReads_ <= kVariantRowReads) {
            runner_(PartNameRowSql(archivedShown).join(QLatin1Char('\n')), {{QStringLiteral("ID"), id}}, add);
            // Stops further queries for this id only; the fallbacks below are still tried on later
            // calls.
            if (!partName_.find(id)) partAbsent_.insert(id);
        } else {
            partWhole_ = true;
            runner_(PartNameCacheSql(archivedShown).join(QLatin1Char('\n')), {}, add);
        }
    }
    if (auto t = partName_.find(id)) return *t;
    if (id > 0) {
        const ComboEntries* combo = nullptr;
        // The second combo box is consulted only when the first has no entries, not when the first
        // lacks the id.
        if (fb.cboBestellBauteil.count && fb.cboBestellBauteil.count() > 0) combo = &fb.cboBestellBauteil;
        else if (fb.cboProjektBauteil.count && fb.cboProjektBauteil.count() > 0) combo = &fb.cboProjektBauteil;
        if (combo && combo->textFor) {
            if (auto t = combo->textFor(id)) partName_.add(id, *t);
        }
        if (auto t = partName_.find(id)) return *t;
    }
    if (fb.currentPart) {
        // Used only when the current part is the one asked for; unlike the combo boxes, this step
        // also accepts negative ids.
        if (auto cur = fb.currentPart(); cur && cur->first == id) {
            partName_.add(id, cur->second);
            return cur->second;
        }
    }
    return {};
}

}  // namespace vorak
