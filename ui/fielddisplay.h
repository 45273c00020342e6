#pragma once
// Display texts of coded columns: flags, option numbers, kinds, dates, change times,
// memos and reference IDs. Pure functions; the main window's field handlers
// (qJaNeinGetText, qDatumGetText, ...) are thin adapters over them.
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "foundation/dateformat.h"

namespace vorak {

// ---- splitting of option lists -------------------------------------------------

// Splits at Delimiter; an entry starting with Quote runs to the closing quote (a doubled
// quote inside stands for one). Strict: only the delimiter separates. Loose: unquoted
// blanks (and control characters) separate entries as well. An empty text gives no entry.
QStringList SplitStrict(const QString& text, QChar delimiter = QLatin1Char('|'), QChar quote = QLatin1Char('"'));
QStringList SplitLoose(const QString& text, QChar delimiter = QLatin1Char('|'), QChar quote = QLatin1Char('"'));

// ---- date values ---------------------------------------------------------------

// Day number counted from 30 Dec 1899 (day 0), fraction = time of day. Accepts the
// storage forms of a date column (date, date-time, number, numeric or ISO text).
// nullopt for NULL or an unreadable value.
std::optional<double> DayNumber(const QVariant& value);
QDateTime DateTimeFromDayNumber(double days);
double DayNumberFromDateTime(const QDateTime& t);

// FormatDateTimePattern: foundation/dateformat.h

// ---- handlers' rules -----------------------------------------------------------

// qJaNeinGetText: empty dataset "", value 0 or NULL -> no, else yes.
QString JaNeinText(bool datasetEmpty, const QVariant& value, const QString& yesText, const QString& noText);
// qJaNeinSetText: 1 when text equals the yes text ignoring case, else 0.
int JaNeinValue(const QString& text, const QString& yesText);

// qAendDatumGetText / qIDGUIDTGetText.
QString ChangeTimeText(const QVariant& value, const QDate& today);

// qDatumGetText: "" for NULL; dateFormat "a" (any case) gives the compact code.
QString DateText(const QVariant& value, const QString& dateFormat);

// qDatumSetText's four attempts on the trimmed text. nullopt: not a date.
// The locale supplies the order of day/month/year and the separator.
std::optional<QDate> ParseDateInput(const QString& text, const QLocale& locale, const QDate& today);
// One attempt: day and month 1-2 digits in the locale's order, year 4 digits, 2 digits
// (nearest century to today) or left out (this year).
std::optional<QDate> ParseShortDate(const QString& text, const QLocale& locale, const QDate& today);
QChar LocaleDateSeparator(const QLocale& locale);

// qArtGetText: kindList is UI text 84 (strict split).
QString ArtText(bool datasetEmpty, const QVariant& value, const QString& kindList);
// qslLanguageGetText: optionList is the UI text named by the field's tag (loose split).
QString OptionText(const QVariant& value, const QString& optionList);

// ---- service history codes -----------------------------------------------------

// The current text of a history button of the window: its hint, or with caption its
// caption; nullopt when the window has no such button.
using HistButtonLookup = std::function<std::optional<QString>(const QString& button, bool caption)>;
// The work status of a history entry: "" for NULL; 0 to 6 the hint of the list's button
// (prefix "spHist" the extras list, "spHist3" the single devices; without the button its
// default word "Historie", "offen", ...); any other code its number.
QString HistStatusText(const QVariant& status, const QString& prefix, const HistButtonLookup& lookup);
// The kind ("B/F"): "" for an empty list; NULL reads 0; 0, 1 and 3 the hint of the button,
// 4 its caption ("OPL"); any other code its number.
QString HistFStatusText(bool listEmpty, const QVariant& kind, const QString& prefix, const HistButtonLookup& lookup);

// Variant texts from name, order number and package.
QString VariantLongText(const QString& bz, const QString& artikelNr, const QString& ca);
QString VariantShortText(const QString& bz, const QString& artikelNr, const QString& ca);

// The one-line form of a memo. Characters: LF and CR -> "¶", longer than 250 characters
// -> first 250 characters + "...". Bytes: CR -> "¶", LF removed, longer than 250 UTF-8
// bytes -> cut at the last character boundary at or below 250 bytes + "...".
enum class MemoCut { Characters, Bytes };
QString MemoOneLine(const QString& text, MemoCut mode = MemoCut::Characters);

// ---- reference caches ----------------------------------------------------------

// An ID -> text list that keeps its fill order (the ID as the entry's object) and
// a hash index for the per-cell lookup.
class IdTextCache {
public:
    bool isEmpty() const { return ids_.isEmpty(); }
    int count() const { return ids_.size(); }
    void clear();
    void reserve(int n);
    void add(qint64 id, const QString& text);  // an ID already present keeps its first text
    std::optional<QString> find(qint64 id) const;
    qint64 idAt(int i) const { return ids_.at(i); }
    QString textAt(int i) const { return texts_.at(i); }

private:
    QVector<qint64> ids_;
    QStringList texts_;
    QHash<qint64, int> index_;
};

// Runs a read-only query (lines joined by newline) with its named parameters bound and
// hands every row to the sink, columns by name. Errors are thrown by the runner.
using CacheRow = QHash<QString, QVariant>;
using CacheParams = QList<QPair<QString, QVariant>>;
using CacheQueryRunner =
    std::function<void(const QString& sql, const CacheParams& params, const std::function<void(const CacheRow&)>& sink)>;

// The SQL lines of the cache queries.
QStringList PartNameCacheSql(bool archivedOrdersShown);
// One part of the part-name query (parameter :ID).
QStringList PartNameRowSql(bool archivedOrdersShown);
QStringList VariantCacheSql();
// One variant of the cache query (parameter :ID).
QStringList VariantRowSql();

// A combo box's entries (text, object ID) as the part-name fallbacks see them.
struct ComboEntries {
    std::function<int()> count;
    std::function<std::optional<QString>(qint64 id)> textFor;
};

// qAdr_IDGetText: "" for id <= 0; else the main-address list, then the contact list,
// each filled first (fill callbacks) when empty.
QString AddressText(qint64 id, IdTextCache& mainList, const std::function<void()>& fillMain,
                    IdTextCache& contactList, const std::function<void()>& fillContacts);
// qBauteilKiste_IDGetText: "" for 0; a missing ID rebuilds the list once.
QString BoxRowText(qint64 id, IdTextCache& list, const std::function<void()>& rebuild);

// The main window's reference caches with their fill rules.
class FieldTextCaches {
public:
    explicit FieldTextCaches(CacheQueryRunner runner = {}) : runner_(std::move(runner)) {}
    void setRunner(CacheQueryRunner runner) { runner_ = std::move(runner); }

    // qBauteilVariante_IDGetText / qBauteilVariante_ID2GetText. The texts are read as the
    // cells ask for them, one variant per read (both forms at once); after
    // kVariantRowReads such reads the rest of the table is read in one go.
    QString VariantLong(qint64 id);
    QString VariantShort(qint64 id);
    static constexpr int kVariantRowReads = 256;

    // qBauteil_IDGetText. archivedShown: the orders page's archive switch. The fallbacks
    // are the orders page's and the project page's part combos, then the current part.
    // Names are read per part as the cells ask for them; after kVariantRowReads such reads
    // the rest in one go.
    struct PartFallbacks {
        ComboEntries cboBestellBauteil;
        ComboEntries cboProjektBauteil;
        std::function<std::optional<std::pair<qint64, QString>>()> currentPart;
    };
    QString PartName(qint64 id, bool archivedShown, const PartFallbacks& fallbacks = {});

    // Clear calls for the owners of the data (never called by the handlers).
    void ClearVariantCaches();
    void ClearPartNameCache() {
        partName_.clear();
        partAbsent_.clear();
        partReads_ = 0;
        partWhole_ = false;
    }

    IdTextCache& VariantTextCache() { return variantText_; }
    IdTextCache& VariantNameCache() { return variantName_; }
    IdTextCache& PartNameCache() { return partName_; }

private:
    // Reads the variant's texts into both caches unless known; false without a runner.
    bool readVariant(qint64 id);
    void addVariant(const CacheRow& row);
    CacheQueryRunner runner_;
    IdTextCache variantText_, variantName_, partName_;
    QSet<qint64> variantAbsent_;  // read and not in the table
    int variantReads_ = 0;
    bool variantWhole_ = false;   // the whole table is read
    QSet<qint64> partAbsent_;     // read and not in an order of the list
    int partReads_ = 0;
    bool partWhole_ = false;
};

}  // namespace vorak
