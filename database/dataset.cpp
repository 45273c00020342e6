#include "database/dataset.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "database/columnstore.h"
#include "database/dblog.h"
#include "foundation/dateformat.h"
#include "foundation/numberformat.h"
#include "foundation/uErrMessages.h"

namespace vorak {

namespace {

StoreType storeTypeFor(TFieldKind k) {
    switch (k) {
        case TFieldKind::Smallint: case TFieldKind::Integer: case TFieldKind::Word: case TFieldKind::AutoInc:
        case TFieldKind::Largeint:
            return StoreType::Int;
        case TFieldKind::Boolean: return StoreType::Bool;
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

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

int digits(QStringView s, int at, int n) {
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The stored forms "yyyy-MM-dd" and "yyyy-MM-dd hh:mm[:ss[.fraction]]" (blank or "T"), read
// without the general parser; false for any other text.
bool parseStoredDateTime(QStringView s, qint64* julianDay, int* msOfDay) {
    const int n = int(s.size());
    if (n < 10 || s[4] != u'-' || s[7] != u'-') return false;
    const int y = digits(s, 0, 4), mo = digits(s, 5, 2), d = digits(s, 8, 2);
    if (y < 0 || mo < 0 || d < 0 || !QDate::isValid(y, mo, d)) return false;
    int h = 0, mi = 0, sec = 0, ms = 0;
    if (n > 10) {
        if ((s[10] != u' ' && s[10] != u'T') || n < 16 || s[13] != u':') return false;
        h = digits(s, 11, 2);
        mi = digits(s, 14, 2);
        int at = 16;
        if (n > at) {
            if (s[at] != u':' || n < at + 3) return false;
            sec = digits(s, at + 1, 2);
            at += 3;
            if (n > at) {
                if (s[at] != u'.' || n == at + 1) return false;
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
    return true;
}

constexpr qint64 kMsPerDay = 86400000;

QDateTime parseDateTimeText(const QString& raw) {
    const QString s = raw.trimmed();
    if (s.isEmpty()) return {};
    qint64 jd = 0;
    int ms = 0;
    if (parseStoredDateTime(s, &jd, &ms)) return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms));
    static const char* const formats[] = {"yyyy-MM-dd hh:mm:ss", "yyyy-MM-dd hh:mm:ss.zzz", "yyyy-MM-ddThh:mm:ss",
                                          "yyyy-MM-ddThh:mm:ss.zzz", "yyyy-MM-dd hh:mm", "yyyy-MM-dd",
                                          "dd.MM.yyyy hh:mm:ss", "dd.MM.yyyy hh:mm", "dd.MM.yyyy", "d.M.yyyy"};
    for (const char* f : formats) {
        QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
        if (dt.isValid()) return dt;
        if (QLatin1String(f).size() <= 10) {
            const QDate d = QDate::fromString(s, QLatin1String(f));
            if (d.isValid()) return d.startOfDay();
        }
    }
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (dt.isValid()) return dt.toLocalTime();
    return {};
}

QTime parseTimeText(const QString& raw) {
    const QString s = raw.trimmed();
    for (const char* f : {"hh:mm:ss", "hh:mm:ss.zzz", "hh:mm", "h:mm"}) {
        QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid()) return t;
    }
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

[[noreturn]] void conversionError(const TField& f, const QVariant& v, const char* what) {
    throw EDatabaseError(QStringLiteral("\"%1\" is not a valid %2 value for field '%3'")
                             .arg(v.toString(), QLatin1String(what), f.FieldName()));
}

struct CtxGuard {
    int& slot;
    int old;
    CtxGuard(int& s, int v) : slot(s), old(s) { slot = v; }
    ~CtxGuard() { slot = old; }
};

}  // namespace

QString FieldKindName(TFieldKind k) {
    static const char* const names[] = {
        "Unknown", "String", "Smallint", "Integer", "Word", "Boolean", "Float", "Currency", "BCD", "Date", "Time",
        "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob", "Memo", "Graphic", "FmtMemo", "ParadoxOle", "DBaseOle",
        "TypedBinary", "Cursor", "FixedChar", "WideString", "Largeint", "ADT", "Array", "Reference", "DataSet",
        "OraBlob", "OraClob", "Variant", "Interface", "IDispatch", "Guid", "TimeStamp", "FMTBcd", "FixedWideChar",
        "WideMemo"};
    const int i = int(k);
    return i >= 0 && i < int(std::size(names)) ? QLatin1String(names[i]) : QStringLiteral("Unknown");
}

double DateTimeToDayNumber(const QDateTime& dt) {
    static const QDate base(1899, 12, 30);
    const qint64 days = base.daysTo(dt.date());
    const double frac = dt.time().msecsSinceStartOfDay() / 86400000.0;
    return days >= 0 ? double(days) + frac : double(days) - frac;
}

QDateTime DayNumberToDateTime(double d) {
    static const QDate base(1899, 12, 30);
    const double whole = std::trunc(d);
    const double frac = std::fabs(d - whole);
    qint64 ms = qint64(std::llround(frac * 86400000.0));
    qint64 days = qint64(whole);
    if (ms >= 86400000) { ms -= 86400000; days += d < 0 ? -1 : 1; }
    return QDateTime(base.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// ---------------------------------------------------------------- TField

TField::TField(TDataSet* owner, const QString& name, TFieldKind kind, int size, bool calculated)
    : owner_(owner), name_(name), kind_(kind), size_(size), calculated_(calculated) {}

void TField::SetDisplayLabel(const QString& l) {
    if (label_ == l) return;
    label_ = l;
    if (owner_) owner_->FieldLayoutChanged();
}

int TField::DisplayWidth() const {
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

int TField::Index() const {
    for (int i = 0; i < owner_->FieldCount(); ++i)
        if (owner_->Fields(i) == this) return i;
    return -1;
}

void TField::SetIndex(int i) {
    auto& v = owner_->fields_;
    const int from = Index();
    i = std::clamp(i, 0, int(v.size()) - 1);
    if (from < 0 || from == i) return;
    auto p = std::move(v[from]);
    v.erase(v.begin() + from);
    v.insert(v.begin() + i, std::move(p));
    owner_->FieldLayoutChanged();
}

TFieldAlignment TField::Alignment() const {
    if (alignmentSet_) return alignment_;
    const StoreType t = storeTypeFor(kind_);
    return t == StoreType::Int || t == StoreType::Float ? TFieldAlignment::Right : TFieldAlignment::Left;
}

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
            if (tid == QMetaType::Double) return PlainText(v);
            return v.toString();
        case StoreType::Blob:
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
            QString s = QString::number(v.toDouble(), 'g', 15);
            if (DecimalSeparator() != QLatin1Char('.')) s.replace(QLatin1Char('.'), DecimalSeparator());
            return s;
        }
        case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            if (dt.time() == QTime(0, 0)) return dt.toString(QStringLiteral("dd.MM.yyyy"));
            return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        }
        case QMetaType::QTime: return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QByteArray:
            return storeTypeFor(kind_) == StoreType::Blob ? QStringLiteral("(Blob)") : QString::fromUtf8(v.toByteArray());
        default: return v.toString();
    }
}

bool TField::IsNull() const { return isNull(owner_->CurrentValue(this)); }
QVariant TField::AsVariant() const { return owner_->CurrentValue(this); }
QString TField::AsString() const {
    const QVariant v = AsVariant();
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return PlainText(v);
}
int TField::AsInteger() const { return int(AsLargeInt()); }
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

void TField::SetAsVariant(const QVariant& v) { owner_->SetCurrentValue(this, v); }
void TField::SetAsString(const QString& v) { SetAsVariant(v); }
void TField::SetAsInteger(int v) { SetAsVariant(qlonglong(v)); }
void TField::SetAsLargeInt(qint64 v) { SetAsVariant(qlonglong(v)); }
void TField::SetAsFloat(double v) { SetAsVariant(v); }
void TField::SetAsDateTime(const QDateTime& v) { SetAsVariant(v.isValid() ? QVariant(v) : QVariant()); }
void TField::SetAsBoolean(bool v) { SetAsVariant(v); }
void TField::SetAsBytes(const QByteArray& v) { SetAsVariant(v); }
void TField::Clear() { SetAsVariant(QVariant()); }

QString TField::Text() const {
    QString t = AsString();
    if (OnGetText) OnGetText(const_cast<TField&>(*this), t, false);
    return t;
}
QString TField::DisplayText() const {
    QString t = AsString();
    if (OnGetText) {
        OnGetText(const_cast<TField&>(*this), t, true);
        return t;
    }
    if (displayFormat_.isEmpty() || IsNull()) return t;
    // the display format of a number or date column; an unreadable stored value shows as it is
    try {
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
    if (OnSetText)
        OnSetText(*this, text);
    else
        SetAsString(text);
}

TDataLink::~TDataLink() {
    if (linked_) linked_->RemoveLink(this);
}

// ---------------------------------------------------------------- filters

std::shared_ptr<TFilterExpr> TFilterExpr::Compare(const QString& field, Op op, const QVariant& value) {
    auto e = std::make_shared<TFilterExpr>();
    e->op = op;
    e->field = field;
    e->value = value;
    return e;
}
std::shared_ptr<TFilterExpr> TFilterExpr::Like(const QString& field, const QString& pattern, QChar escape, bool ci) {
    auto e = Compare(field, Op::Like, pattern);
    e->escape = escape;
    e->caseInsensitive = ci;
    return e;
}
std::shared_ptr<TFilterExpr> TFilterExpr::IsNull(const QString& field) { return Compare(field, Op::IsNull, {}); }
std::shared_ptr<TFilterExpr> TFilterExpr::NotNull(const QString& field) { return Compare(field, Op::NotNull, {}); }
std::shared_ptr<TFilterExpr> TFilterExpr::And(std::shared_ptr<TFilterExpr> a, std::shared_ptr<TFilterExpr> b) {
    auto e = std::make_shared<TFilterExpr>();
    e->op = Op::And;
    e->a = std::move(a);
    e->b = std::move(b);
    return e;
}
std::shared_ptr<TFilterExpr> TFilterExpr::Or(std::shared_ptr<TFilterExpr> a, std::shared_ptr<TFilterExpr> b) {
    auto e = And(std::move(a), std::move(b));
    e->op = Op::Or;
    return e;
}
std::shared_ptr<TFilterExpr> TFilterExpr::Not(std::shared_ptr<TFilterExpr> a) {
    auto e = std::make_shared<TFilterExpr>();
    e->op = Op::Not;
    e->a = std::move(a);
    return e;
}

namespace {

const QRegularExpression& likeRegex(const QString& pattern, QChar escape, bool ci) {
    static std::unordered_map<std::string, QRegularExpression> cache;
    const std::string key = (pattern + QChar(0) + escape + (ci ? u'i' : u'c')).toStdString();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    QString rx = QStringLiteral("^");
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            rx += QRegularExpression::escape(QString(pattern.at(++i)));
        } else if (c == QLatin1Char('%')) {
            rx += QStringLiteral(".*");
        } else if (c == QLatin1Char('_')) {
            rx += QLatin1Char('.');
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    rx += QLatin1Char('$');
    QRegularExpression::PatternOptions opts = QRegularExpression::DotMatchesEverythingOption;
    if (ci) opts |= QRegularExpression::CaseInsensitiveOption;
    if (cache.size() > 256) cache.clear();
    return cache.emplace(key, QRegularExpression(rx, opts)).first->second;
}

// -1, 0, 1; both non-null and of the field's canonical kind
int compareCanonical(const QVariant& x, const QVariant& y, bool textNoCase, const QCollator* coll) {
    switch (x.typeId()) {
        case QMetaType::LongLong: case QMetaType::Int: case QMetaType::Bool: {
            const qlonglong a = x.toLongLong(), b = y.toLongLong();
            return a < b ? -1 : a > b ? 1 : 0;
        }
        case QMetaType::Double: {
            const double a = x.toDouble(), b = y.toDouble();
            return a < b ? -1 : a > b ? 1 : 0;
        }
        case QMetaType::QDate: {
            const QDate a = x.toDate(), b = y.toDate();
            return a < b ? -1 : a > b ? 1 : 0;
        }
        case QMetaType::QDateTime: {
            const QDateTime a = x.toDateTime(), b = y.toDateTime();
            return a < b ? -1 : a > b ? 1 : 0;
        }
        case QMetaType::QTime: {
            const QTime a = x.toTime(), b = y.toTime();
            return a < b ? -1 : a > b ? 1 : 0;
        }
        default: {
            if (coll) {
                const int r = coll->compare(x.toString(), y.toString());
                return r < 0 ? -1 : r > 0 ? 1 : 0;
            }
            const int r = QString::compare(x.toString(), y.toString(), textNoCase ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return r < 0 ? -1 : r > 0 ? 1 : 0;
        }
    }
}

QCollator& germanCollator() {
    static QCollator c = [] {
        QCollator k(QLocale(QLocale::German, QLocale::Germany));
        k.setCaseSensitivity(Qt::CaseInsensitive);
        return k;
    }();
    return c;
}

}  // namespace

bool TFilterExpr::Matches(const TDataSet& ds) const {
    switch (op) {
        case Op::And: return a->Matches(ds) && b->Matches(ds);
        case Op::Or: return a->Matches(ds) || b->Matches(ds);
        case Op::Not: return !a->Matches(ds);
        default: break;
    }
    TField* f = ds.FieldByName(field);
    const QVariant v = f->AsVariant();
    if (op == Op::IsNull) return isNull(v);
    if (op == Op::NotNull) return !isNull(v);
    if (isNull(v) || isNull(value)) return false;
    if (op == Op::Like) return likeRegex(value.toString(), escape, caseInsensitive).match(f->AsString()).hasMatch();
    const QVariant cv = f->Convert(value);
    if (isNull(cv)) return false;
    const int r = compareCanonical(v, cv, false, nullptr);
    switch (op) {
        case Op::Eq: return r == 0;
        case Op::Ne: return r != 0;
        case Op::Lt: return r < 0;
        case Op::Le: return r <= 0;
        case Op::Gt: return r > 0;
        case Op::Ge: return r >= 0;
        default: return false;
    }
}

QString TFilterExpr::ToSql(const std::function<QString(const QString&)>& q, QVariantList& binds) const {
    switch (op) {
        case Op::And:
        case Op::Or: {
            const QString left = a->ToSql(q, binds);  // binds follow the text order
            const QString right = b->ToSql(q, binds);
            return QStringLiteral("(") + left + (op == Op::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")) + right +
                   QStringLiteral(")");
        }
        case Op::Not: return QStringLiteral("NOT (") + a->ToSql(q, binds) + QStringLiteral(")");
        case Op::IsNull: return q(field) + QStringLiteral(" IS NULL");
        case Op::NotNull: return q(field) + QStringLiteral(" IS NOT NULL");
        case Op::Like: {
            binds << value;
            QString esc;
            if (!escape.isNull()) {
                esc = QStringLiteral(" ESCAPE '") + (escape == QLatin1Char('\'') ? QStringLiteral("''") : QString(escape)) +
                      QStringLiteral("'");
            }
            if (caseInsensitive) return QStringLiteral("UPPER(") + q(field) + QStringLiteral(") LIKE UPPER(?)") + esc;
            return q(field) + QStringLiteral(" LIKE ?") + esc;
        }
        default: break;
    }
    static const char* const ops[] = {" = ?", " <> ?", " < ?", " <= ?", " > ?", " >= ?"};
    binds << value;
    return q(field) + QLatin1String(ops[int(op)]);
}

// ---------------------------------------------------------------- TDataSet

TDataSet::TDataSet(QObject* owner) : QObject(owner), store_(std::make_unique<ColumnStore>()) {}

TDataSet::~TDataSet() {
    masterLink_.reset();
    for (TDataLink* l : links_) l->linked_ = nullptr;
}

void TDataSet::Fire(const Handler& h) {
    if (h) h(*this);
}

void TDataSet::SetState(TDataSetState s) {
    if (state_ == s) return;
    state_ = s;
    NotifyLinks(TDataEvent::StateChange);
}

void TDataSet::NotifyLinks(TDataEvent e, TField* f, int row) {
    if (disableCount_ > 0) {
        if (e != TDataEvent::UpdateData) pendingChange_ = true;
        return;
    }
    const auto copy = links_;
    for (TDataLink* l : copy)
        if (std::find(links_.begin(), links_.end(), l) != links_.end()) l->DataEvent(e, f, row);
}

void TDataSet::FieldLayoutChanged() {
    if (fieldChangeDepth_ > 0) {
        fieldChangePending_ = true;
        return;
    }
    if (Active()) NotifyLinks(TDataEvent::LayoutChange);
}

void TDataSet::EndFieldChanges() {
    if (fieldChangeDepth_ == 0 || --fieldChangeDepth_ > 0) return;
    const bool pending = fieldChangePending_;
    fieldChangePending_ = false;
    if (pending && Active()) NotifyLinks(TDataEvent::LayoutChange);
}

void TDataSet::AddLink(TDataLink* l) {
    if (!l || std::find(links_.begin(), links_.end(), l) != links_.end()) return;
    if (l->linked_ && l->linked_ != this) l->linked_->RemoveLink(l);
    l->linked_ = this;
    links_.push_back(l);
}

void TDataSet::RemoveLink(TDataLink* l) {
    std::erase(links_, l);
    if (l && l->linked_ == this) l->linked_ = nullptr;
}

void TDataSet::DisableControls() { ++disableCount_; }

void TDataSet::EnableControls() {
    if (disableCount_ == 0) return;
    if (--disableCount_ == 0) {
        pendingChange_ = false;
        NotifyLinks(TDataEvent::LayoutChange);
    }
}

void TDataSet::RequestCentreRow() { NotifyLinks(TDataEvent::CentreRow, nullptr, cur_); }

TField* TDataSet::FindField(const QString& name) const {
    for (const auto& f : fields_)
        if (f->name_.compare(name, Qt::CaseInsensitive) == 0) return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
    TField* f = FindField(name);
    if (!f) throw EDatabaseError(QStringLiteral("%1: Field '%2' not found").arg(Name(), name));
    return f;
}

QStringList TDataSet::FieldNames() const {
    QStringList l;
    for (const auto& f : fields_) l << f->name_;
    return l;
}

TField* TDataSet::AddCalcField(const QString& name, TFieldKind kind, int size) {
    if (FindField(name)) throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(name));
    fields_.push_back(std::make_unique<TField>(this, name, kind, size, true));
    TField* f = fields_.back().get();
    if (Active()) {
        f->column_ = store_->AddColumn(storeTypeFor(kind));
        std::fill(calcValid_.begin(), calcValid_.end(), 0);
        if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) {
            buffer_.resize(store_->ColumnCount());
            old_.resize(store_->ColumnCount());
            changed_.resize(store_->ColumnCount());
        }
        NotifyLinks(TDataEvent::LayoutChange);
    }
    return f;
}

void TDataSet::ResetStore() { store_->Clear(); }

void TDataSet::BeginFieldDefs() {
    store_->Clear();
    fieldSeen_.assign(fields_.size(), false);
    defOrder_.clear();
    for (auto& f : fields_) f->column_ = -1;
}

TField* TDataSet::DefineField(const QString& name, TFieldKind kind, int size, const QString& origin) {
    QString n = name;
    for (int k = 1;; ++k) {
        TField* existing = FindField(n);
        if (!existing) break;
        const int idx = existing->Index();
        if (!existing->calculated_ && idx < int(fieldSeen_.size()) && !fieldSeen_[idx]) {
            existing->kind_ = kind;
            existing->size_ = size;
            existing->origin_ = origin;
            existing->name_ = n;
            existing->column_ = store_->AddColumn(storeTypeFor(kind));
            fieldSeen_[idx] = true;
            defOrder_.push_back(existing);
            return existing;
        }
        n = name + QLatin1Char('_') + QString::number(k);
    }
    fields_.push_back(std::make_unique<TField>(this, n, kind, size, false));
    TField* f = fields_.back().get();
    f->origin_ = origin;
    f->column_ = store_->AddColumn(storeTypeFor(kind));
    fieldSeen_.push_back(true);
    defOrder_.push_back(f);
    return f;
}

void TDataSet::EndFieldDefs() {
    QStringList names;
    for (const TField* f : defOrder_) names << f->name_.toLower();
    // The same columns as at the last open keep the order the program may have given them
    // (Index); another column list takes the order of the new result.
    const bool sameColumns = names == lastDefNames_;
    std::vector<std::unique_ptr<TField>> kept;
    std::vector<std::pair<int, std::unique_ptr<TField>>> calculated;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        auto& f = fields_[i];
        if (f->calculated_) {
            f->column_ = store_->AddColumn(storeTypeFor(f->kind_));
            if (sameColumns)
                kept.push_back(std::move(f));
            else
                calculated.emplace_back(int(i), std::move(f));
        } else if (sameColumns && i < fieldSeen_.size() && fieldSeen_[i]) {
            kept.push_back(std::move(f));
        }
    }
    if (!sameColumns) {
        std::vector<std::unique_ptr<TField>> byDef;
        for (TField* d : defOrder_)
            for (auto& f : fields_)
                if (f.get() == d) byDef.push_back(std::move(f));
        kept = std::move(byDef);
        // calculated fields keep their place among the fields
        for (auto& [at, f] : calculated) kept.insert(kept.begin() + std::min(at, int(kept.size())), std::move(f));
    }
    fields_ = std::move(kept);
    fieldSeen_.clear();
    defOrder_.clear();
    lastDefNames_ = names;
}

void TDataSet::ClearFieldDefs(bool keepCalculated) {
    std::erase_if(fields_, [&](const auto& f) { return !(keepCalculated && f->calculated_); });
}

int TDataSet::StoreRowOf(int viewRow) const {
    if (viewRow < 0 || viewRow >= int(view_.size())) return -1;
    return view_[viewRow];
}

bool TDataSet::IsNewRow(int row) const { return state_ == TDataSetState::Insert && row == insertPos_; }

QVariant TDataSet::StoreValue(int row, const TField* f) const {
    if (row < 0 || f->column_ < 0) return {};
    if (f->calculated_ && !inCalc_) EnsureCalc(row);
    const int c = f->column_;
    const ColumnStore& s = *store_;
    if (s.IsNull(c, row)) return {};
    switch (s.Type(c)) {
        case StoreType::Int: return qlonglong(s.Int(c, row));
        case StoreType::Bool: return s.Int(c, row) != 0;
        case StoreType::Float: return s.Float(c, row);
        case StoreType::Text: return s.Text(c, row);
        case StoreType::Blob: return s.Bytes(c, row);
        case StoreType::Date: return QDate::fromJulianDay(s.Int(c, row));
        case StoreType::Time: return QTime::fromMSecsSinceStartOfDay(int(s.Int(c, row)));
        case StoreType::DateTime: {
            // local date and time as julian day and milliseconds of the day
            const qint64 v = s.Int(c, row);
            const qint64 jd = v >= 0 ? v / kMsPerDay : -((-v + kMsPerDay - 1) / kMsPerDay);
            return QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(int(v - jd * kMsPerDay)));
        }
        case StoreType::Variant: return s.Variant(c, row);
    }
    return {};
}

namespace {
// A date the driver hands back that is none: the value is kept as NULL, and said so.
void invalidDate(ColumnStore& s, int c, int row, const QVariant& v) {
    s.SetNull(c, row);
    dblog::Write(QStringLiteral("W: Invalid date value stored as NULL (column %1, row %2, %3: \"%4\")")
                     .arg(c)
                     .arg(row)
                     .arg(QString::fromLatin1(v.typeName()), v.toString()),
                 0, clLogNote);
}

void putStore(ColumnStore& s, int c, int row, const QVariant& v) {
    if (isNull(v)) {
        s.SetNull(c, row);
        return;
    }
    switch (s.Type(c)) {
        case StoreType::Int: case StoreType::Bool: s.SetInt(c, row, v.toLongLong()); break;
        case StoreType::Float: s.SetFloat(c, row, v.toDouble()); break;
        case StoreType::Text: s.SetText(c, row, v.toString()); break;
        case StoreType::Blob: s.SetBytes(c, row, v.toByteArray()); break;
        case StoreType::Date: {
            const QDate d = v.toDate();
            if (!d.isValid()) return invalidDate(s, c, row, v);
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
            const QDateTime dt = v.toDateTime().toLocalTime();
            if (!dt.isValid() || !dt.date().isValid()) return invalidDate(s, c, row, v);
            s.SetInt(c, row, dt.date().toJulianDay() * kMsPerDay + dt.time().msecsSinceStartOfDay());
            break;
        }
        case StoreType::Variant: s.SetVariant(c, row, v); break;
    }
}
}  // namespace

void TDataSet::StorePut(int column, int row, const QVariant& v) { putStore(*store_, column, row, v); }

void TDataSet::StoreRowReread(int storeRow) {
    if (storeRow >= 0 && storeRow < int(calcValid_.size())) calcValid_[storeRow] = 0;
    NotifyLinks(TDataEvent::RowChanged, nullptr, cur_);
    NotifyLinks(TDataEvent::DataChange);
}

bool TDataSet::StoreDateText(int column, int row, const QString& text) {
    const StoreType t = store_->Type(column);
    if (t != StoreType::Date && t != StoreType::DateTime) return false;
    qint64 jd = 0;
    int ms = 0;
    if (!parseStoredDateTime(text, &jd, &ms)) return false;
    store_->SetInt(column, row, t == StoreType::Date ? jd : jd * kMsPerDay + ms);
    return true;
}

void TDataSet::EnsureCalc(int row) const {
    if (!OnCalcFields || row < 0) return;
    if (row >= int(calcValid_.size())) calcValid_.resize(store_->RowCount(), 0);
    if (calcValid_[row]) return;
    bool any = false;
    for (const auto& f : fields_) any |= f->calculated_;
    if (!any) return;
    calcValid_[row] = 1;
    for (const auto& f : fields_)
        if (f->calculated_) store_->SetNull(f->column_, row);
    RunCalcFields(row);
}

void TDataSet::RunCalcFields(int ctxRow) const {
    auto* self = const_cast<TDataSet*>(this);
    CtxGuard g(self->ctxRow_, ctxRow);
    const bool wasCalc = inCalc_;
    inCalc_ = true;
    try {
        OnCalcFields(*self);
    } catch (...) {
        inCalc_ = wasCalc;
        throw;
    }
    inCalc_ = wasCalc;
}

QVariant TDataSet::CurrentValue(const TField* f) const {
    if (f->column_ < 0) return {};
    if (ctxRow_ == -2) return buffer_[f->column_];
    if (ctxRow_ >= 0) return StoreValue(ctxRow_, f);
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return buffer_[f->column_];
    if (state_ == TDataSetState::Inactive || cur_ < 0) return {};
    return StoreValue(view_[cur_], f);
}

QVariant TDataSet::CurrentOldValue(const TField* f) const {
    if (f->column_ < 0) return {};
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return old_[f->column_];
    return CurrentValue(f);
}

void TDataSet::SetCurrentValue(TField* f, const QVariant& v) {
    if (f->column_ < 0) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (inCalc_) {
        if (!f->calculated_)
            throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified while calculating").arg(f->name_));
        const QVariant cv = f->Convert(v);
        if (ctxRow_ == -2)
            buffer_[f->column_] = cv;
        else if (ctxRow_ >= 0)
            putStore(*store_, f->column_, ctxRow_, cv);
        return;
    }
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name()));
    if (f->readOnly_ || f->calculated_)
        throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(f->name_));
    const QVariant cv = f->Convert(v);
    const QVariant prev = buffer_[f->column_];
    buffer_[f->column_] = cv;
    if (f->OnValidate) {
        try {
            f->OnValidate(*f);
        } catch (...) {
            buffer_[f->column_] = prev;
            throw;
        }
    }
    changed_[f->column_] = true;
    modified_ = true;
    if (OnCalcFields) RunCalcFields(-2);
    if (f->OnChange) f->OnChange(*f);
    NotifyLinks(TDataEvent::RecordChange, f, cur_);
}

QVariant TDataSet::RowValue(int row, const TField* f) const {
    if (row < 0 || row >= int(view_.size())) return {};
    if (row == cur_ && (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)) return buffer_[f->column_];
    return StoreValue(view_[row], f);
}

QString TDataSet::RowDisplayText(int row, TField* f) {
    if (row < 0 || row >= int(view_.size())) return {};
    if (row == cur_ && (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert)) return f->DisplayText();
    if (state_ == TDataSetState::Browse && row == cur_) return f->DisplayText();
    CtxGuard g(ctxRow_, view_[row]);
    return f->DisplayText();
}

bool TDataSet::RowMatchesFilter(int row) {
    if (!filtered_) return true;
    CtxGuard g(ctxRow_, row);
    if (filter_ && !filter_->Matches(*this)) return false;
    if (OnFilterRecord && !OnFilterRecord(*this)) return false;
    return true;
}

void TDataSet::ApplySortToView() {
    const QStringList names = sortedFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.isEmpty() || view_.empty()) return;
    std::vector<TField*> sf;
    for (const QString& n : names) sf.push_back(FieldByName(n.trimmed()));
    const bool down = sortType_ == 1;
    // precomputed keys per field: collation keys for text, values otherwise
    struct Key {
        std::vector<QVariant> vals;
        std::vector<QCollatorSortKey> text;
        bool isText = false;
    };
    std::vector<Key> keys(sf.size());
    const int maxRow = store_->RowCount();
    for (std::size_t k = 0; k < sf.size(); ++k) {
        keys[k].isText = storeTypeFor(sf[k]->kind_) == StoreType::Text;
        keys[k].vals.resize(maxRow);
        for (int r : view_) {
            if (r < 0) continue;
            keys[k].vals[r] = StoreValue(r, sf[k]);
        }
        if (keys[k].isText) {
            keys[k].text.reserve(maxRow);
            for (int r = 0; r < maxRow; ++r)
                keys[k].text.push_back(germanCollator().sortKey(keys[k].vals[r].toString()));
        }
    }
    std::stable_sort(view_.begin(), view_.end(), [&](int x, int y) {
        for (std::size_t k = 0; k < sf.size(); ++k) {
            const QVariant& a = keys[k].vals[x];
            const QVariant& b = keys[k].vals[y];
            const bool na = isNull(a), nb = isNull(b);
            int r;
            if (na || nb)
                r = na == nb ? 0 : na ? -1 : 1;
            else if (keys[k].isText)
                r = keys[k].text[x].compare(keys[k].text[y]);
            else
                r = compareCanonical(a, b, false, nullptr);
            if (r != 0) return down ? r > 0 : r < 0;
        }
        return false;
    });
}

void TDataSet::BuildView() {
    view_.clear();
    const int n = store_->RowCount();
    calcValid_.resize(n, 0);
    view_.reserve(n);
    for (int r = 0; r < n; ++r)
        if (!store_->Deleted(r) && RowMatchesFilter(r)) view_.push_back(r);
    ApplySortToView();
}

void TDataSet::Open() {
    if (Active()) return;
    Fire(BeforeOpen);
    // field set-up of the handlers below goes out with the layout change at the end
    struct FieldChanges {
        TDataSet& ds;
        explicit FieldChanges(TDataSet& d) : ds(d) { ds.BeginFieldChanges(); }
        ~FieldChanges() {
            if (--ds.fieldChangeDepth_ == 0) ds.fieldChangePending_ = false;
        }
    };
    std::optional<FieldChanges> quiet(std::in_place, *this);
    const bool keep = KeepsRowsOnClose() && store_->ColumnCount() > 0;
    if (!keep) {
        BeginFieldDefs();
        try {
            InternalOpen();
        } catch (...) {
            EndFieldDefs();
            store_->ClearRows();
            throw;
        }
        EndFieldDefs();
        calcValid_.assign(store_->RowCount(), 0);
    } else {
        for (auto& f : fields_)
            if (f->column_ < 0) f->column_ = store_->AddColumn(storeTypeFor(f->kind_));
        calcValid_.assign(store_->RowCount(), 0);
    }
    BuildView();
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    modified_ = false;
    state_ = TDataSetState::Browse;
    Fire(AfterOpen);
    Fire(AfterScroll);
    quiet.reset();
    NotifyLinks(TDataEvent::LayoutChange);
    NotifyLinks(TDataEvent::StateChange);
}

void TDataSet::Close() {
    if (!Active()) return;
    Fire(BeforeClose);
    InternalClose();
    if (!KeepsRowsOnClose()) store_->ClearRows();
    view_.clear();
    buffer_.clear();
    old_.clear();
    changed_.clear();
    cur_ = -1;
    insertPos_ = -1;
    eof_ = bof_ = true;
    modified_ = false;
    state_ = TDataSetState::Inactive;
    Fire(AfterClose);
    NotifyLinks(TDataEvent::LayoutChange);
    NotifyLinks(TDataEvent::StateChange);
}

void TDataSet::RecalcFields() {
    if (!Active()) return;
    std::fill(calcValid_.begin(), calcValid_.end(), 0);
    if ((state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) && OnCalcFields) RunCalcFields(-2);
    NotifyLinks(TDataEvent::LayoutChange);
}

void TDataSet::Refresh() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    CheckBrowseMode();
    Fire(BeforeRefresh);
    const TBookmark b = GetBookmark();
    const int oldCur = cur_;
    if (!KeepsRowsOnClose()) {
        BeginFieldDefs();
        try {
            InternalRefresh();
            // the row to return to may be anywhere in the result
            while (InternalHasMoreRows()) InternalFetchRows(std::numeric_limits<int>::max());
        } catch (...) {
            EndFieldDefs();
            store_->ClearRows();
            view_.clear();
            cur_ = -1;
            eof_ = bof_ = true;
            NotifyLinks(TDataEvent::LayoutChange);
            throw;
        }
        EndFieldDefs();
        calcValid_.assign(store_->RowCount(), 0);
    } else {
        std::fill(calcValid_.begin(), calcValid_.end(), 0);
    }
    BuildView();
    cur_ = -1;
    if (b.Valid()) {
        for (int i = 0; i < int(view_.size()) && cur_ < 0; ++i) {
            if (b.id.isValid()) {
                if (TField* idf = FindField(QStringLiteral("ID")); idf && StoreValue(view_[i], idf) == b.id) cur_ = i;
            } else if (view_[i] == b.row) {
                cur_ = i;
            }
        }
    }
    if (cur_ < 0 && !view_.empty()) cur_ = std::clamp(oldCur, 0, int(view_.size()) - 1);
    eof_ = bof_ = view_.empty();
    Fire(AfterRefresh);
    NotifyLinks(TDataEvent::LayoutChange);
}

bool TDataSet::HasMoreRows() const { return Active() && InternalHasMoreRows(); }

void TDataSet::AppendFetchedRows() {
    const int first = int(view_.size());
    const int n = store_->RowCount();
    calcValid_.resize(n, 0);
    // rows are read on demand only without sort or filter, so the view is the store's order
    for (int r = view_.empty() ? 0 : view_.back() + 1; r < n; ++r) view_.push_back(r);
    if (int(view_.size()) > first) NotifyLinks(TDataEvent::RowsFetched, nullptr, first);
}

int TDataSet::FetchMoreRows(int rows) {
    if (rows <= 0 || !HasMoreRows()) return 0;
    const int before = int(view_.size());
    try {
        InternalFetchRows(rows);
    } catch (...) {
        AppendFetchedRows();  // the rows read before the failure stay
        throw;
    }
    AppendFetchedRows();
    return int(view_.size()) - before;
}

void TDataSet::FetchAllRows() {
    while (HasMoreRows()) FetchMoreRows(std::numeric_limits<int>::max());
}

void TDataSet::EnsureRowsRead(int rows) {
    constexpr int kBatch = 256;
    while (int(view_.size()) < rows && HasMoreRows()) FetchMoreRows(std::max(kBatch, rows - int(view_.size())));
}

int TDataSet::RecordCount() const {
    const_cast<TDataSet*>(this)->FetchAllRows();
    const int n = int(view_.size());
    return state_ == TDataSetState::Insert ? n - 1 : n;
}

bool TDataSet::IsEmpty() const {
    // a result still being read has rows in the view already (its first read gave some)
    const int n = int(view_.size());
    return (state_ == TDataSetState::Insert ? n - 1 : n) == 0;
}

int TDataSet::RecNo() const {
    if (cur_ < 0 || state_ == TDataSetState::Insert) return 0;
    return cur_ + 1;
}

void TDataSet::SetRecNo(int recNo) {
    if (!Active() || view_.empty()) return;
    EnsureRowsRead(recNo);
    GotoRow(recNo - 1);
}

void TDataSet::GotoRow(int row) {
    const int before = int(view_.size());
    const bool inserting = state_ == TDataSetState::Insert;
    const int insPos = insertPos_;
    CheckBrowseMode();
    if (inserting && int(view_.size()) < before && row > insPos) --row;  // the empty new row was dropped
    if (view_.empty()) return;
    EnsureRowsRead(row < std::numeric_limits<int>::max() ? row + 1 : row);
    MoveTo(std::clamp(row, 0, int(view_.size()) - 1), true);
}

void TDataSet::LeaveRowIfEditing() {
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) {
        NotifyLinks(TDataEvent::UpdateData);
        if (modified_)
            Post();
        else
            Cancel();
    }
}

void TDataSet::CheckBrowseMode() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    LeaveRowIfEditing();
}

void TDataSet::MoveTo(int target, bool events) {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (events) Fire(BeforeScroll);
    const int n = int(view_.size());
    cur_ = n == 0 ? -1 : std::clamp(target, 0, n - 1);
    eof_ = bof_ = n == 0;
    if (events) Fire(AfterScroll);
    NotifyLinks(TDataEvent::Scroll, nullptr, cur_);
}

void TDataSet::First() {
    CheckBrowseMode();
    MoveTo(0, true);
    bof_ = true;
}

void TDataSet::Last() {
    CheckBrowseMode();
    FetchAllRows();
    MoveTo(int(view_.size()) - 1, true);
    eof_ = true;
}

int TDataSet::MoveBy(int distance) {
    const int before = cur_;
    const int oldSize = int(view_.size());
    CheckBrowseMode();
    int start = cur_;
    if (int(view_.size()) < oldSize && distance > 0) --start;  // an empty new row was dropped
    if (distance > 0) EnsureRowsRead(int(std::min<qint64>(qint64(start) + distance + 1, std::numeric_limits<int>::max())));
    const int n = int(view_.size());
    const int want = start + distance;
    MoveTo(want, true);
    if (distance > 0 && want > n - 1) eof_ = true;
    if (distance < 0 && want < 0) bof_ = true;
    if (n == 0) eof_ = bof_ = true;
    return cur_ - (before < 0 ? 0 : before);
}

void TDataSet::Next() { MoveBy(1); }
void TDataSet::Prior() { MoveBy(-1); }

void TDataSet::Edit() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (state_ == TDataSetState::Edit || state_ == TDataSetState::Insert) return;
    if (readOnly_) throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
    FetchAllRows();  // a list being written holds all its rows
    if (view_.empty()) {
        Insert();
        return;
    }
    Fire(BeforeEdit);
    const int row = view_[cur_];
    EnsureCalc(row);
    const int cols = store_->ColumnCount();
    buffer_.assign(cols, {});
    for (const auto& f : fields_) buffer_[f->column_] = StoreValue(row, f.get());
    old_ = buffer_;
    changed_.assign(cols, false);
    modified_ = false;
    SetState(TDataSetState::Edit);
    Fire(AfterEdit);
}

void TDataSet::Insert() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (readOnly_) throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
    CheckBrowseMode();
    FetchAllRows();
    Fire(BeforeInsert);
    Fire(BeforeScroll);
    const int pos = cur_ < 0 ? 0 : cur_;
    // Append sets insertPos_ beforehand through the flag below
    const int at = appendPending_ ? int(view_.size()) : pos;
    appendPending_ = false;
    view_.insert(view_.begin() + at, -1);
    insertPos_ = at;
    cur_ = at;
    eof_ = bof_ = false;
    const int cols = store_->ColumnCount();
    buffer_.assign(cols, {});
    old_.assign(cols, {});
    changed_.assign(cols, false);
    state_ = TDataSetState::Insert;
    try {
        Fire(OnNewRecord);
        if (OnCalcFields) RunCalcFields(-2);
    } catch (...) {
        view_.erase(view_.begin() + at);
        insertPos_ = -1;
        cur_ = view_.empty() ? -1 : std::min(at, int(view_.size()) - 1);
        state_ = TDataSetState::Browse;
        throw;
    }
    modified_ = false;
    NotifyLinks(TDataEvent::RowInserted, nullptr, at);
    NotifyLinks(TDataEvent::StateChange);
    Fire(AfterInsert);
    Fire(AfterScroll);
    NotifyLinks(TDataEvent::DataChange);
}

void TDataSet::Append() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    CheckBrowseMode();
    appendPending_ = true;
    try {
        Insert();
    } catch (...) {
        appendPending_ = false;
        throw;
    }
}

void TDataSet::Post() {
    // an editor that hands its value over by posting, or a handler that posts, while this Post
    // runs: the value is in the record buffer, which this Post writes once
    if (posting_) return;
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert)
        throw EDatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(Name()));
    posting_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{posting_};
    NotifyLinks(TDataEvent::UpdateData);
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return;  // a control cancelled the edit
    const bool inserting = state_ == TDataSetState::Insert;
    std::vector<QVariant> reread;
    {
        std::optional<TransactionGuard> tx;
        if (!handlerWritesRecord_) OpenWriteTransaction(tx);
        Fire(BeforePost);
        for (const auto& f : fields_)
            if (f->required_ && !f->calculated_ && isNull(buffer_[f->column_]))
                throw EDatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->DisplayLabel()));
        if (handlerWritesRecord_) OpenWriteTransaction(tx);
        InternalPost(inserting, buffer_, changed_, reread);
        if (tx) tx->Commit();
    }
    if (reread.size() != buffer_.size()) reread = buffer_;
    int row;
    if (inserting) {
        row = store_->AppendRow();
        calcValid_.resize(store_->RowCount(), 0);
        view_[insertPos_] = row;
        cur_ = insertPos_;
        insertPos_ = -1;
    } else {
        row = view_[cur_];
    }
    for (const auto& f : fields_)
        if (!f->calculated_) putStore(*store_, f->column_, row, reread[f->column_]);
    calcValid_[row] = 0;
    buffer_.clear();
    old_.clear();
    changed_.clear();
    modified_ = false;
    state_ = TDataSetState::Browse;
    posting_ = false;  // what follows the write may edit and post the record again
    NotifyLinks(TDataEvent::RowChanged, nullptr, cur_);
    NotifyLinks(TDataEvent::StateChange);
    Fire(AfterPost);
    NotifyLinks(TDataEvent::DataChange);
}

void TDataSet::Cancel() {
    if (state_ != TDataSetState::Edit && state_ != TDataSetState::Insert) return;
    Fire(BeforeCancel);
    const bool inserting = state_ == TDataSetState::Insert;
    int removed = -1;
    if (inserting) {
        removed = insertPos_;
        view_.erase(view_.begin() + insertPos_);
        insertPos_ = -1;
        const int n = int(view_.size());
        cur_ = n == 0 ? -1 : std::min(removed, n - 1);
        eof_ = bof_ = n == 0;
    }
    buffer_.clear();
    old_.clear();
    changed_.clear();
    modified_ = false;
    state_ = TDataSetState::Browse;
    if (removed >= 0) NotifyLinks(TDataEvent::RowRemoved, nullptr, removed);
    NotifyLinks(TDataEvent::StateChange);
    Fire(AfterCancel);
    NotifyLinks(TDataEvent::DataChange);
}

void TDataSet::Delete() {
    if (!Active()) throw EDatabaseError(QStringLiteral("%1: Dataset not open").arg(Name()));
    if (state_ == TDataSetState::Insert) {
        Cancel();
        return;
    }
    if (readOnly_) throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
    FetchAllRows();
    if (view_.empty()) throw EDatabaseError(QStringLiteral("%1: Cannot delete from an empty dataset").arg(Name()));
    const int pos = cur_;
    const int row = view_[pos];
    {
        std::optional<TransactionGuard> tx;
        if (!handlerWritesRecord_) OpenWriteTransaction(tx);
        Fire(BeforeDelete);
        if (handlerWritesRecord_) OpenWriteTransaction(tx);
        InternalDelete(row);
        if (tx) tx->Commit();
    }
    store_->SetDeleted(row);
    view_.erase(view_.begin() + pos);
    const int n = int(view_.size());
    cur_ = n == 0 ? -1 : std::min(pos, n - 1);
    eof_ = n == 0 || pos >= n;
    bof_ = n == 0;
    buffer_.clear();
    old_.clear();
    changed_.clear();
    modified_ = false;
    const bool wasEdit = state_ != TDataSetState::Browse;
    state_ = TDataSetState::Browse;
    NotifyLinks(TDataEvent::RowRemoved, nullptr, pos);
    if (wasEdit) NotifyLinks(TDataEvent::StateChange);
    Fire(AfterDelete);
    Fire(AfterScroll);
    NotifyLinks(TDataEvent::DataChange);
}

void TDataSet::OpenWriteTransaction(std::optional<TransactionGuard>& tx) {
    TZConnection* c = TransactionConnection();
    if (c && c->Connected()) tx.emplace(*c);
}

void TDataSet::InternalPost(bool, const std::vector<QVariant>&, const std::vector<bool>&, std::vector<QVariant>&) {
    throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
}

void TDataSet::InternalDelete(int) {
    throw EDatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(Name()));
}

bool TDataSet::Locate(const QString& fieldNames, const QVariant& value, TLocateOptions options) {
    if (value.typeId() == QMetaType::QVariantList) return Locate(fieldNames, value.toList(), options);
    return Locate(fieldNames, QVariantList{value}, options);
}

bool TDataSet::Locate(const QString& fieldNames, const QVariantList& values, TLocateOptions options) {
    CheckBrowseMode();
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw EDatabaseError(QStringLiteral("Locate: %1 fields but %2 values").arg(names.size()).arg(values.size()));
    std::vector<TField*> fs;
    std::vector<QVariant> want;
    for (int i = 0; i < names.size(); ++i) {
        TField* f = FieldByName(names[i].trimmed());
        fs.push_back(f);
        const bool text = storeTypeFor(f->kind_) == StoreType::Text;
        try {
            want.push_back(text ? QVariant(values[i].isNull() ? QString() : values[i].toString()) : f->Convert(values[i]));
        } catch (const EDatabaseError&) {
            return false;  // a value the field cannot hold matches no row
        }
        if (isNull(values[i])) want.back() = QVariant();
    }
    const bool partial = options & loPartialKey;
    const auto cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // a text column is compared where it is stored, without a copy of each row's value
    std::vector<QString> wantText(fs.size());
    std::vector<int> inPlace(fs.size(), -1);  // the store column, -1: through StoreValue
    for (std::size_t k = 0; k < fs.size(); ++k) {
        if (storeTypeFor(fs[k]->kind_) != StoreType::Text || isNull(want[k])) continue;
        wantText[k] = want[k].toString();
        const int c = fs[k]->column_;
        if (store_ && c >= 0 && !fs[k]->calculated_ && store_->Type(c) == StoreType::Text) inPlace[k] = c;
    }
    auto textMatches = [&](QStringView s, std::size_t k) {
        return partial ? s.startsWith(wantText[k], cs) : s.compare(wantText[k], cs) == 0;
    };
    for (int i = 0; i < int(view_.size()) || (HasMoreRows() && FetchMoreRows(256) > 0); ++i) {
        bool ok = true;
        for (std::size_t k = 0; k < fs.size() && ok; ++k) {
            if (const int c = inPlace[k]; c >= 0) {
                const int row = view_[i];
                ok = row >= 0 && !store_->IsNull(c, row) && textMatches(store_->TextView(c, row), k);
                continue;
            }
            const QVariant v = StoreValue(view_[i], fs[k]);
            if (isNull(want[k])) {
                ok = isNull(v);
            } else if (isNull(v)) {
                ok = false;
            } else if (storeTypeFor(fs[k]->kind_) == StoreType::Text) {
                ok = textMatches(v.toString(), k);
            } else {
                ok = compareCanonical(v, want[k], false, nullptr) == 0;
            }
        }
        if (ok) {
            MoveTo(i, true);
            return true;
        }
    }
    return false;
}

TBookmark TDataSet::GetBookmark() const {
    TBookmark b;
    if (cur_ < 0 || cur_ >= int(view_.size()) || view_[cur_] < 0) return b;
    b.row = view_[cur_];
    if (TField* idf = FindField(QStringLiteral("ID")); idf && !idf->calculated_) {
        const QVariant v = StoreValue(b.row, idf);
        if (!isNull(v)) b.id = v;
    }
    return b;
}

bool TDataSet::BookmarkValid(const TBookmark& b) const {
    if (!b.Valid()) return false;
    const_cast<TDataSet*>(this)->FetchAllRows();
    TField* idf = b.id.isValid() ? FindField(QStringLiteral("ID")) : nullptr;
    for (int r : view_) {
        if (r < 0) continue;
        if (idf ? StoreValue(r, idf) == b.id : r == b.row) return true;
    }
    return false;
}

bool TDataSet::GotoBookmark(const TBookmark& b) {
    if (!b.Valid() || !Active()) return false;
    CheckBrowseMode();
    FetchAllRows();
    TField* idf = b.id.isValid() ? FindField(QStringLiteral("ID")) : nullptr;
    for (int i = 0; i < int(view_.size()); ++i) {
        const int r = view_[i];
        if (idf ? StoreValue(r, idf) == b.id : r == b.row) {
            MoveTo(i, true);
            return true;
        }
    }
    return false;
}

void TDataSet::SetSortedFields(const QString& f) {
    sortedFields_ = f;
    if (!Active()) return;
    CheckBrowseMode();
    FetchAllRows();  // sorted and filtered views are built from the whole result
    const int row = cur_ >= 0 ? view_[cur_] : -1;
    BuildView();
    cur_ = -1;
    for (int i = 0; i < int(view_.size()); ++i)
        if (view_[i] == row) cur_ = i;
    if (cur_ < 0 && !view_.empty()) cur_ = 0;
    NotifyLinks(TDataEvent::LayoutChange);
}

void TDataSet::SetSortType(int t) {
    sortType_ = t;
    SetSortedFields(sortedFields_);
}

void TDataSet::SetFilter(TFilter f) {
    filter_ = std::move(f);
    if (filtered_) SetSortedFields(sortedFields_);
}

void TDataSet::SetFiltered(bool f) {
    if (filtered_ == f) return;
    filtered_ = f;
    SetSortedFields(sortedFields_);
}

namespace {
class MasterLink : public TDataLink {
public:
    explicit MasterLink(TDataSet* detail) : detail_(detail) {}
    void DataEvent(TDataEvent e, TField*, int) override {
        if (e == TDataEvent::Scroll || e == TDataEvent::LayoutChange || e == TDataEvent::RowChanged ||
            e == TDataEvent::RowRemoved || (e == TDataEvent::DataChange))
            notify_(detail_);
    }
    std::function<void(TDataSet*)> notify_;

private:
    TDataSet* detail_;
};
}  // namespace

void TDataSet::SetMasterDataSet(TDataSet* master) {
    masterLink_.reset();
    master_ = master;
    if (!master) return;
    auto link = std::make_unique<MasterLink>(this);
    link->notify_ = [](TDataSet* d) { d->MasterChanged(); };
    master->AddLink(link.get());
    masterLink_ = std::move(link);
}

void TDataSet::MasterChanged() {
    TDataSet* m = masterLink_ ? masterLink_->LinkedDataSet() : nullptr;
    if (!m) return;
    auto* q = dynamic_cast<TZQuery*>(this);
    if (!q) return;
    if (masterRefreshing_) return;
    masterRefreshing_ = true;
    try {
        for (TParam* p : q->Params()) {
            TField* mf = m->FindField(p->Name());
            if (mf) p->SetValue(m->Active() ? mf->AsVariant() : QVariant());
        }
        if (Active()) {
            CheckBrowseMode();
            Close();
        }
        if (m->Active()) Open();
    } catch (...) {
        masterRefreshing_ = false;
        throw;
    }
    masterRefreshing_ = false;
}

// ---------------------------------------------------------------- TMemDataset

TMemDataset::TMemDataset(QObject* owner) : TDataSet(owner) {}

TField* TMemDataset::AddField(const QString& name, TFieldKind kind, int size) {
    if (Active()) throw EDatabaseError(QStringLiteral("%1: Cannot add fields to an open dataset").arg(Name()));
    defs_.push_back({name, kind, size});
    ResetStore();
    BeginFieldDefs();
    for (const Def& d : defs_) DefineField(d.name, d.kind, d.size);
    EndFieldDefs();
    return FieldByName(name);
}

void TMemDataset::ClearFields() {
    if (Active()) Close();
    defs_.clear();
    ResetStore();
    ClearFieldDefs(true);
}

void TMemDataset::InternalOpen() {
    for (const Def& d : defs_) DefineField(d.name, d.kind, d.size);
}

void TMemDataset::InternalPost(bool, const std::vector<QVariant>& buffer, const std::vector<bool>&,
                               std::vector<QVariant>& reread) {
    reread = buffer;
}

void TMemDataset::InternalDelete(int) {}

}  // namespace vorak
