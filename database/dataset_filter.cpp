// Filter, sort and locate: filter expressions (matched in memory or written as SQL), the
// sorted and filtered view of the rows, and Locate over it.
#include "database/dataset.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <unordered_map>

#include "database/columnstore.h"
#include "database/dataset_internal.h"

namespace vorak {

using namespace dsinternal;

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

}  // namespace vorak
