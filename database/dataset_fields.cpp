// Fields and their values: the field kinds, the conversions of a value to a field's kind and to
// text, and how a value is put into the column store.
#include "database/dataset.h"

#include <QTime>
#include <cmath>

#include "database/columnstore.h"
#include "database/dataset_internal.h"
#include "database/dblog.h"
#include "foundation/dateformat.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

// Turns field values between what a driver or user supplies, what a column of the store holds, and
// what is shown as text. A field's kind is reduced to a store type, and that type steers
// conversion, default width and alignment. Reads go through the owning dataset's current value and
// are then shaped by the type the value has at that moment, while writes go back to the dataset as
// a variant. Text that cannot be read raises EDatabaseError, whereas a date that is invalid on its
// way into the store becomes NULL with a log entry. The setters that change a field's look or
// position tell the owner, so the layout can follow.
int digits(QStringView s, int at, int n) {
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

}  // namespace

namespace dsinternal {

// This mapping is the common base for DisplayWidth, Alignment, Convert and PlainText, so moving a
// kind to another store type changes its default look as well as its storage. A kind without a
// case falls to Variant, which Convert passes through unchanged.
StoreType storeTypeFor(TFieldKind k) {
    switch (k) {
        case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word: case TFieldKind::AutoInc:
        case TFieldKind::Largeint:
            return StoreType::Int;
        case TFieldKind::Boolean: return StoreType::Bool;
        // The exact decimal kinds share the store type of Float and go through double, so they
        // carry about 15 significant decimal digits.
        case TFieldKind::Float: case TFieldKind::Currency: case TFieldKind::BCD: case TFieldKind::FMTBcd:
            return StoreType::Float;
        case TFieldKind::Date: return StoreType::Date;
        case TFieldKind::Time: return StoreType::Time;
        case TFieldKind::DateTime: case TFieldKind::TimeStamp: return StoreType::DateTime;
        case TFieldKind::Blob: case TFieldKind::Graphic: case TFieldKind::Bytes: case TFieldKind::VarBytes:
        case TFieldKind::TypedBinary: case TFieldKind::OraBlob:
            return StoreType::Blob;
        case TFieldKind::String: case TFieldKind::Memo: case TFieldKind::FmtMemo: case TFieldKind::WideString:
        case TFieldKind::WideMemo: case TFieldKind::FixedChar: case TFieldKind::FixedWideChar: case TFieldKind::Guid:
        case TFieldKind::OraClob:
            return StoreType::Text;
        default: return StoreType::Variant;
    }
}

// The stored forms "yyyy-MM-dd" and "yyyy-MM-dd hh:mm[:ss[.fraction]]" (blank or "T"), read
// without the general parser; false for any other text.
bool parseStoredDateTime(QStringView s, qint64* julianDay, int* msOfDay) {
    // Positions are fixed: year at 0, month at 5, day at 8, hour at 11, minute at 14, second at
    // 17, fraction from 20. The length is tested before each access, because digits does no bounds
    // check of its own. The two outputs are written only on success.
    const int n = int(s.size());
    if (n < 10 || s[4] != u'-' || s[7] != u'-') return false;
    // digits gives -1 when it meets anything but 0 to 9, which is why the parts are tested for
    // being negative before they are used.
    const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d)) return false;
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (n > 10) {
        // Lengths 11 to 15 are refused here, so a time needs at least hours and minutes.
        if ((s[10] != u' ' && s[10] != u'T') || n < 16 || s[13] != u':') return false;
        h = digits(s, 11, 2);
        mi = digits(s, 14, 2);
        int at = 16;
        if (n > at) {
            if (s[at] != u':' || n < at + 3) return false;
            sec = digits(s, at + 1, 2);
            at += 3;
            if (n > at) {
                // After the seconds only a fraction may follow. A zone suffix such as "Z" or
                // "+02:00" makes the function return false, which leaves such text to the general
                // parser.
                if (s[at] != u'.' || n == at + 1) return false;
                // The first three fraction digits count 100, 10 and 1; after that the scale is 0,
                // so further digits are checked but add nothing. ".5" gives 500 and ".1239" gives
                // 123. The fraction is cut, not rounded, so ms stays at 999 or less and needs no
                // carry into the seconds.
                int scale = 100;
                for (int i = at + 1; i < n; ++i) {
                    const char16_t c = s[i].unicode();
                    if (c < u'0' || c > u'9') return false;
                    ms += (c - u'0') * scale;
                    scale /= 10;
                }
            }
        }
        if (h < 0 || mi < 0 || sec < 0 || !QTime::isValid(h, mi, sec, 0)) return false;
    }
    *julianDay = QDate(y, mo, d).toJulianDay();
    *msOfDay = ((h * 60 + mi) * 60 + sec) * 1000 + ms;
    // For "2024-03-05 01:02:03.5" the time part is ((1 * 60 + 2) * 60 + 3) * 1000 + 500 = 3723500.
    return true;
}

// A date the driver hands back that is none: the value is kept as NULL, and said so.
void invalidDate(ColumnStore& s, int c, int row, const QVariant& v) {
    s.SetNull(c, row);
    dblog::Write(QStringLiteral("W: Invalid date value stored as NULL (column %1, row %2, %3: \"%4\")")
                     .arg(c)
                     .arg(row)
                     .arg(QString::fromLatin1(v.typeName()), v.toString()),
                 0, clLogNote);
}

// The column's type decides the conversion, not the type of the value. NULL is handled first, so
// the cases below deal only with real values.
void putStore(ColumnStore& s, int c, int row, const QVariant& v) {
    if (isNull(v)) {
        s.SetNull(c, row);
        return;
    }
    switch (s.Type(c)) {
        // Booleans share the integer slot, as 1 for true and 0 for false.
        case StoreType::Int: case StoreType::Bool: s.SetInt(c, row, v.toLongLong()); break;
        case StoreType::Float: s.SetFloat(c, row, v.toDouble()); break;
        case StoreType::Text: s.SetText(c, row, v.toString()); break;
        case StoreType::Blob: s.SetBytes(c, row, v.toByteArray()); break;
        case StoreType::Date: {
            const QDate d = v.toDate();
            if (!d.isValid()) return invalidDate(s, c, row, v);
            // A date is held as its Julian day number, a time as milliseconds since midnight, and
            // a date with time as both combined into one integer.
            s.SetInt(c, row, d.toJulianDay());
            break;
        }
        case StoreType::Time: {
            const QTime t = v.toTime();
            if (!t.isValid()) return invalidDate(s, c, row, v);
            s.SetInt(c, row, t.msecsSinceStartOfDay());
            break;
        }
        case StoreType::DateTime: {
            // The value is moved to local time before it is split, because the stored number holds
            // only a calendar day and a time of day, with no zone. Code that reads it back must
            // take it as local time.
            const QDateTime dt = v.toDateTime().toLocalTime();
            if (!dt.isValid() || !dt.date().isValid()) return invalidDate(s, c, row, v);
            // Day and time share one integer, so the day is the quotient by kMsPerDay and the time
            // of day is the remainder. Comparing two such integers also orders the moments by
            // local date and time.
            s.SetInt(c, row, dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay());
            break;
        }
        case StoreType::Variant: s.SetVariant(c, row, v); break;
    }
}

}  // namespace dsinternal

using namespace dsinternal;

namespace {

// Blank or unreadable text gives an invalid QDateTime, and it is left to the callers to decide
// whether that is an error. The stored form is tried first, since it avoids the slower
// format-driven parsing.
QDateTime parseDateTimeText(const QString& raw) {
    const QString s = raw.trimmed();
    if (s.isEmpty()) return {};
    qint64 jd = 0;
    int ms = 0;
    if (parseStoredDateTime(s, &jd, &ms)) return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms));
    static const char* const formats[] = {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                                          "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd hh:mm", "yyyy-MM-dd",
                                          "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy", "d.M.yyyy"};
    // The first format that fits wins. Dotted dates are read day first, so "03.04.2024" is 3
    // April.
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid()) return dt;
        // The patterns of at most 10 characters are the date-only ones. They get a second try as a
        // plain date, where startOfDay yields the first moment that exists on that day, even in a
        // zone whose clocks skip midnight.
        if (QLatin1String(f).size() <= 10) {
            const QDate d = QDate::fromString(s, QLatin1String(f));
            if (d.isValid()) return d.startOfDay();
        }
    }
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    // ISO text may carry a zone or offset; converting to local time puts it on the same footing as
    // the results above, which are local.
    if (dt.isValid()) return dt.toLocalTime();
    return {};
}

QTime parseTimeText(const QString& raw) {
    const QString s = raw.trimmed();
    for (const char* f : {"hh:mm:ss", "hh:mm:ss.zzz", "hh:mm", "h:mm"}) {
        QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid()) return t;
    }
    // Text that is no bare time may still be a full date with time, from which only the time part
    // is kept.
    const QDateTime dt = parseDateTimeText(s);
    return dt.isValid() ? dt.time() : QTime();
}

bool parseFloatText(const QString& raw, double* out) {
    QString s = raw.trimmed();
    const QChar sep = DecimalSeparator();
    if (sep != QLatin1Char('.')) s.replace(sep, QLatin1Char('.'));
    bool ok = false;
    *out = s.toDouble(&ok);
    return ok;
}

// Being noreturn, it lets the callers use the parsed value right after the check, with no further
// branch for failure.
[[noreturn]] void conversionError(const TField& f, const QVariant& v, const char* what) {
    throw EDatabaseError(QStringLiteral("\"%1\" is not a valid %2 value for field '%3'")
                             .arg(v.toString(), QLatin1String(what), f.FieldName()));
}

}  // namespace

QString FieldKindName(TFieldKind k) {
    // The table is indexed by the numeric value of the kind, so its order must match the enum; a
    // kind inserted in the enum needs its name at the same position. Values outside the table give
    // "Unknown".
    static const char* const names[] = {
        "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date", "Time",
        "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle", "DBaseOle",
        "TypedBinary", "Cursor", "FixedChar", "WideString", "Largeint", "ADT", "Array", "Reference", "DataSet",
        "OraBlob", "OraClob", "Variant", "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd", "FixedWideChar",
        "WideMemo"};
    const int i = int(k);
    return i >= 0 && i < int(std::size(names)) ? QLatin1String(names[i]) : QStringLiteral("Unknown");
}

// Days are counted from 1899-12-30 and the time is the fraction of a day. Before that date the
// fraction is subtracted, so it still measures time from midnight: 1899-12-31 06:00 is 1.25 and
// 1899-12-29 06:00 is -1.25.
double DateTimeToDayNumber(const QDateTime& dt) {
    static const QDate base(1899, 12, 30);
    const qint64 days = base.daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

// The inverse of DateTimeToDayNumber: the whole part is the signed day and the size of the
// fraction is the time of day. So -1.25 splits into day -1 and 0.25, which is 1899-12-29 06:00.
QDateTime DayNumberToDateTime(double d) {
    static const QDate base(1899, 12, 30);
    const double whole = std::trunc(d);
    const double frac = std::fabs(d - whole);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    qint64 days = qint64(whole);
    // Rounding to milliseconds can reach a full day, which QTime cannot hold. For 2.9999999999 the
    // fraction rounds to 86400000 ms, so the time becomes 0 and the day 3.
    if (ms >= 86400000) { ms -= 86400000; days += d < 0 ? -1 : 1; }
    return QDateTime(base.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// ---------------------------------------------------------------- TField

TField::TField(TDataSet* owner, const QString& name, TFieldKind kind, int size, bool calculated)
    : owner_(owner), name_(name), kind_(kind), size_(size), calculated_(calculated) {}

void TField::SetDisplayLabel(const QString& l) {
    // An unchanged value returns early, which spares the owner a needless layout notification; the
    // other layout setters do the same.
    if (label_ == l) return;
    label_ = l;
    if (owner_) owner_->FieldLayoutChanged();
}

int TField::DisplayWidth() const {
    // A negative width means none was set, and a default is derived from the kind. Setting a
    // negative width therefore brings the default back.
    if (displayWidth_ >= 0) return displayWidth_;
    switch (storeTypeFor(kind_)) {
        case StoreType::Text: return size_ > 0 ? size_ : 10;
        case StoreType::Bool: return 5;
        case StoreType::DateTime: return 18;
        default: return 10;
    }
}

void TField::SetDisplayWidth(int w) {
    if (displayWidth_ == w) return;
    displayWidth_ = w;
    if (owner_) owner_->FieldLayoutChanged();
}

void TField::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    if (owner_) owner_->FieldLayoutChanged();
}

// The position is not stored but searched for in the owner's list, so it stays right after
// reordering, at a cost that grows with the number of fields. A field the owner does not list
// gives -1.
int TField::Index() const {
    for (int i = 0; i < owner_->FieldCount(); ++i)
        if (owner_->Fields(i) == this) return i;
    return -1;
}

void TField::SetIndex(int i) {
    auto& v = owner_->fields_;
    const int from = Index();
    // Positions out of range are pulled to the nearest end instead of being refused.
    i = std::clamp(i, 0, int(v.size()) - 1);
    if (from < 0 || from == i) return;
    // The entry is moved out before its slot is erased, since erasing destroys whatever the slot
    // still holds. The target counts as the final position: moving A to 2 in A, B, C, D first
    // leaves B, C, D and then gives B, C, A, D.
    auto p = std::move(v[from]);
    v.erase(v.begin() + from);
    v.insert(v.begin() + i, std::move(p));
    owner_->FieldLayoutChanged();
}

TFieldAlignment TField::Alignment() const {
    // An alignment set explicitly wins; otherwise numbers go right and everything else left.
    if (alignmentSet_) return alignment_;
    const StoreType t = storeTypeFor(kind_);
    return t == StoreType::Int || t == StoreType::Float ? TFieldAlignment::Right : TFieldAlignment::Left;
}

// Brings a value to the type that suits the field's kind. NULL stays NULL, and blank text becomes
// NULL for numbers, booleans, dates and times, while text kinds keep their blanks. Text that does
// not fit raises EDatabaseError through conversionError, naming the field and the value as it was
// given.
QVariant TField::Convert(const QVariant& v) const {
    if (isNull(v)) return {};
    const int tid = v.typeId();
    const bool isText = tid == QMetaType::QString || tid == QMetaType::QByteArray;
    switch (storeTypeFor(kind_)) {
        case StoreType::Int: {
            if (isText) {
                const QString s = v.toString().trimmed();
                if (s.isEmpty()) return {};
                bool ok = false;
                qlonglong n = s.toLongLong(&ok);
                if (!ok) conversionError(*this, v, "integer");
                return n;
            }
            // Halves are rounded away from zero: 2.5 becomes 3 and -2.5 becomes -3. Text is
            // stricter, as "2.5" is not a whole number and raises the error above.
            if (tid == QMetaType::Double || tid == QMetaType::Float) return qlonglong(std::llround(v.toDouble()));
            bool ok = false;
            qlonglong n = v.toLongLong(&ok);
            if (!ok) conversionError(*this, v, "integer");
            return n;
        }
        case StoreType::Bool: {
            if (isText) {
                const QString s = v.toString().trimmed();
                if (s.isEmpty()) return {};
                // Only 1, 0, true and false are accepted as text, the words in either case. Other
                // words raise an error here, whereas AsBoolean reads them as false.
                if (s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
                if (s == QLatin1String("0") || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
                conversionError(*this, v, "boolean");
            }
            return v.toBool();
        }
        case StoreType::Float: {
            if (isText) {
                const QString s = v.toString().trimmed();
                if (s.isEmpty()) return {};
                double d = 0;
                if (!parseFloatText(s, &d)) conversionError(*this, v, "floating point");
                return d;
            }
            bool ok = false;
            double d = v.toDouble(&ok);
            if (!ok) conversionError(*this, v, "floating point");
            return d;
        }
        case StoreType::Date: {
            if (tid == QMetaType::QDate) return v;
            if (tid == QMetaType::QDateTime) return v.toDateTime().date();
            // A double is taken as a day number: 2.75 is 1900-01-01 18:00, of which a date field
            // keeps the day, a time field the time and a date-time field both.
            if (tid == QMetaType::Double) return DayNumberToDateTime(v.toDouble()).date();
            if (v.toString().trimmed().isEmpty()) return {};
            const QDateTime dt = parseDateTimeText(v.toString());
            if (!dt.isValid()) conversionError(*this, v, "date");
            return dt.date();
        }
        case StoreType::DateTime: {
            if (tid == QMetaType::QDateTime) return v;
            if (tid == QMetaType::QDate) return v.toDate().startOfDay();
            if (tid == QMetaType::Double) return DayNumberToDateTime(v.toDouble());
            if (v.toString().trimmed().isEmpty()) return {};
            const QDateTime dt = parseDateTimeText(v.toString());
            if (!dt.isValid()) conversionError(*this, v, "date and time");
            return dt;
        }
        case StoreType::Time: {
            if (tid == QMetaType::QTime) return v;
            if (tid == QMetaType::QDateTime) return v.toDateTime().time();
            if (tid == QMetaType::Double) return DayNumberToDateTime(v.toDouble()).time();
            if (v.toString().trimmed().isEmpty()) return {};
            const QTime t = parseTimeText(v.toString());
            if (!t.isValid()) conversionError(*this, v, "time");
            return t;
        }
        case StoreType::Text:
            if (tid == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
            // Doubles go through PlainText so that the text carries the user's decimal separator.
            if (tid == QMetaType::Double) return PlainText(v);
            return v.toString();
        case StoreType::Blob:
            // Text enters a blob as UTF-8, the same encoding AsString uses to read bytes back.
            if (tid == QMetaType::QString) return v.toString().toUtf8();
            return v.toByteArray();
        case StoreType::Variant: return v;
    }
    return v;
}

QString TField::PlainText(const QVariant& v) const {
    if (isNull(v)) return {};
    switch (v.typeId()) {
        case QMetaType::Double: case QMetaType::Float: {
            // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as
            // 0.3. From 1e15 upward this format switches to exponent notation.
            QString s = QString::number(v.toDouble(), 'g', 15);
            if (DecimalSeparator() != QLatin1Char('.')) s.replace(QLatin1Char('.'), DecimalSeparator());
            return s;
        }
        case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // A time of exactly midnight is left out, so such a value looks like a plain date.
            // Both forms are among those parseDateTimeText reads, though milliseconds are lost on
            // the way.
            if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd.MM.yyyy"));
            return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        }
        case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QByteArray:
            // Bytes in a blob field show as a placeholder; in a field of another kind they are
            // taken as UTF-8 text.
            return storeTypeFor(kind_) == StoreType::Blob ? QStringLiteral("(Blob)") : QString::fromUtf8(v.toByteArray());
        default: return v.toString();
    }
}

bool TField::IsNull() const { return isNull(owner_->CurrentValue(this)); }
QVariant TField::AsVariant() const { return owner_->CurrentValue(this); }
QString TField::AsString() const {
    const QVariant v = AsVariant();
    // Bytes are decoded before PlainText is reached, so a blob field returns its content here and
    // not the "(Blob)" placeholder.
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return PlainText(v);
}
// The cast keeps only what fits an int; larger values need AsLargeInt.
int TField::AsInteger() const { return int(AsLargeInt()); }
// NULL reads as 0, so callers that must tell the two apart need IsNull. A double is rounded, so
// 3.7 gives 4, but the text "3.7" raises an error.
qint64 TField::AsLargeInt() const {
    const QVariant v = AsVariant();
    if (isNull(v)) return 0;
    if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (!ok) conversionError(*this, v, "integer");
        return n;
    }
    return v.toLongLong();
}
double TField::AsFloat() const {
    const QVariant v = AsVariant();
    if (isNull(v)) return 0;
    // Dates come out as day numbers, the scale that AsDateTime accepts when it finds a double.
    if (v.typeId() == QMetaType::QDateTime) return DateTimeToDayNumber(v.toDateTime());
    if (v.typeId() == QMetaType::QDate) return DateTimeToDayNumber(v.toDate().startOfDay());
    if (v.typeId() == QMetaType::QString) {
        double d = 0;
        if (!parseFloatText(v.toString(), &d)) conversionError(*this, v, "floating point");
        return d;
    }
    return v.toDouble();
}
QDateTime TField::AsDateTime() const {
    const QVariant v = AsVariant();
    if (isNull(v)) return {};
    switch (v.typeId()) {
        case QMetaType::QDateTime: return v.toDateTime();
        case QMetaType::QDate: return v.toDate().startOfDay();
        // A bare time is placed on day zero of the day-number scale, so 06:00 gives the same
        // moment as the number 0.25.
        case QMetaType::QTime: return QDateTime(QDate(1899, 12, 30), v.toTime());
        case QMetaType::Double: return DayNumberToDateTime(v.toDouble());
        default: {
            const QDateTime dt = parseDateTimeText(v.toString());
            if (!dt.isValid()) conversionError(*this, v, "date and time");
            return dt;
        }
    }
}
bool TField::AsBoolean() const {
    const QVariant v = AsVariant();
    if (isNull(v)) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // Text other than "1" or "true" counts as false without an error, and so does NULL.
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return v.toBool();
}
QByteArray TField::AsBytes() const {
    const QVariant v = AsVariant();
    if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
    return v.toByteArray();
}
QVariant TField::OldValue() const { return owner_->CurrentOldValue(this); }

// The typed setters below and Clear all end here, so the owner sees their writes in one place.
void TField::SetAsVariant(const QVariant& v) { owner_->SetCurrentValue(this, v); }
void TField::SetAsString(const QString& v) { SetAsVariant(v); }
// Widened to qlonglong so that both integer setters hand over the same variant type.
void TField::SetAsInteger(int v) { SetAsVariant(qlonglong(v)); }
void TField::SetAsLargeInt(qint64 v) { SetAsVariant(qlonglong(v)); }
void TField::SetAsFloat(double v) { SetAsVariant(v); }
// An invalid date is passed on as an empty variant, the same value that Clear sends.
void TField::SetAsDateTime(const QDateTime& v) { SetAsVariant(v.isValid() ? QVariant(v) : QVariant()); }
void TField::SetAsBoolean(bool v) { SetAsVariant(v); }
void TField::SetAsBytes(const QByteArray& v) { SetAsVariant(v); }
void TField::Clear() { SetAsVariant(QVariant()); }

QString TField::Text() const {
    QString t = AsString();
    // The handler receives the default text and may replace it. The last argument is false here
    // and true in DisplayText, which lets one handler serve both uses. The cast is needed because
    // the handler takes a field that is not const.
    if (OnGetText) OnGetText(const_cast<TField&>(*this), t, false);
    return t;
}
QString TField::DisplayText() const {
    QString t = AsString();
    // A handler takes precedence over the display format, which is then not applied at all.
    if (OnGetText) {
        OnGetText(const_cast<TField&>(*this), t, true);
        return t;
    }
    if (displayFormat_.isEmpty() || IsNull()) return t;
    // the display format of a number or date column; an unreadable stored value shows as it is
    try {
        // The choice rests on the field's kind, not on the type of the value, so a number held as
        // text is first parsed by AsFloat. If that fails, the error ends in the catch below and
        // the unformatted text is returned.
        switch (kind_) {
            case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word:
            case TFieldKind::Float: case TFieldKind::Currency: case TFieldKind::BCD:
            case TFieldKind::AutoInc: case TFieldKind::Largeint: case TFieldKind::FMTBcd:
                return FormatFloat(displayFormat_, AsFloat());
            case TFieldKind::Date: case TFieldKind::Time: case TFieldKind::DateTime:
            case TFieldKind::TimeStamp:
                return FormatDateTimePattern(displayFormat_, AsDateTime());
            default:
                return t;
        }
    } catch (const EDatabaseError&) {
        return t;
    }
}
void TField::SetText(const QString& text) {
    // A handler replaces the default completely: the field changes only if the handler itself
    // stores a value.
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

TDataLink::~TDataLink() {
    // The link signs off from the object it is attached to, which would otherwise keep a pointer
    // to a destroyed link.
    if (linked_) linked_->RemoveLink(this);
}
}  // namespace vorak
