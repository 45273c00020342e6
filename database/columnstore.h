#pragma once
// Typed column store behind the datasets: one vector per column, text in one UTF-16
// arena per column, a null flag per cell. No QVariant per cell.
//
// The store remembers the row count and arena sizes it last held: a fill of the same shape
// (a query opened again) reserves them at once (ReserveLikeLast) instead of growing its
// vectors step by step.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace vorak {

enum class StoreType : std::uint8_t { Int, Float, Text, Blob, Date, Time, DateTime, Bool, Variant };

class ColumnStore {
public:
    struct Column {
        StoreType type = StoreType::Text;
        std::vector<std::int64_t> ints;     // Int, Bool, Date (julian day), Time (ms), DateTime (ms since epoch)
        std::vector<double> floats;
        std::vector<std::uint32_t> start;   // Text/Blob: offset into arena
        std::vector<std::uint32_t> len;
        std::vector<char16_t> text;         // Text arena
        std::vector<char> bytes;            // Blob arena
        std::vector<QVariant> vars;
        std::vector<std::uint8_t> nulls;    // 1: NULL
    };

    int AddColumn(StoreType t) {
        cols_.emplace_back();
        cols_.back().type = t;
        cols_.back().nulls.resize(rows_, 1);
        Column& c = cols_.back();
        switch (t) {
            case StoreType::Float: c.floats.resize(rows_); break;
            case StoreType::Text: case StoreType::Blob: c.start.resize(rows_); c.len.resize(rows_); break;
            case StoreType::Variant: c.vars.resize(rows_); break;
            default: c.ints.resize(rows_); break;
        }
        return int(cols_.size()) - 1;
    }
    void Clear() {
        RememberSizes();
        cols_.clear();
        rows_ = 0;
        deleted_.clear();
    }
    void ClearRows() {
        RememberSizes();
        for (auto& c : cols_) {
            Column n;
            n.type = c.type;
            c = std::move(n);
        }
        rows_ = 0;
        deleted_.clear();
    }
    int ColumnCount() const { return int(cols_.size()); }
    int RowCount() const { return rows_; }
    StoreType Type(int col) const { return cols_[col].type; }

    int AppendRow() {
        for (auto& c : cols_) {
            c.nulls.push_back(1);
            switch (c.type) {
                case StoreType::Float: c.floats.push_back(0); break;
                case StoreType::Text: case StoreType::Blob: c.start.push_back(0); c.len.push_back(0); break;
                case StoreType::Variant: c.vars.emplace_back(); break;
                default: c.ints.push_back(0); break;
            }
        }
        deleted_.push_back(0);
        return rows_++;
    }
    void Reserve(int rows) {
        deleted_.reserve(rows);
        for (auto& c : cols_) {
            c.nulls.reserve(rows);
            switch (c.type) {
                case StoreType::Float: c.floats.reserve(rows); break;
                case StoreType::Text: case StoreType::Blob: c.start.reserve(rows); c.len.reserve(rows); break;
                case StoreType::Variant: c.vars.reserve(rows); break;
                default: c.ints.reserve(rows); break;
            }
        }
    }
    // Room for the rows (and, column by column of the same type, the text and bytes) the
    // store held when it was last cleared; nothing when it held none.
    void ReserveLikeLast() {
        if (lastRows_ <= 0) return;
        Reserve(lastRows_);
        for (std::size_t i = 0; i < cols_.size() && i < last_.size(); ++i) {
            if (cols_[i].type != last_[i].type) continue;
            cols_[i].text.reserve(last_[i].text);
            cols_[i].bytes.reserve(last_[i].bytes);
        }
    }
    // Gives back what a vector holds beyond a quarter more than it uses (the growth of a
    // fill without a fitting reservation).
    void Shrink() {
        auto fit = [](auto& v) {
            if (v.capacity() > v.size() + v.size() / 4 + 64) v.shrink_to_fit();
        };
        fit(deleted_);
        for (auto& c : cols_) {
            fit(c.ints); fit(c.floats); fit(c.start); fit(c.len);
            fit(c.text); fit(c.bytes); fit(c.vars); fit(c.nulls);
        }
    }

    bool IsNull(int col, int row) const { return cols_[col].nulls[row] != 0; }
    bool Deleted(int row) const { return deleted_[row] != 0; }
    void SetDeleted(int row) { deleted_[row] = 1; }

    void SetNull(int col, int row) { cols_[col].nulls[row] = 1; }
    void SetInt(int col, int row, std::int64_t v) { cols_[col].ints[row] = v; cols_[col].nulls[row] = 0; }
    void SetFloat(int col, int row, double v) { cols_[col].floats[row] = v; cols_[col].nulls[row] = 0; }
    void SetText(int col, int row, const QString& s) {
        Column& c = cols_[col];
        c.start[row] = std::uint32_t(c.text.size());
        c.len[row] = std::uint32_t(s.size());
        const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
        c.text.insert(c.text.end(), p, p + s.size());
        c.nulls[row] = 0;
    }
    void SetBytes(int col, int row, const QByteArray& b) {
        Column& c = cols_[col];
        c.start[row] = std::uint32_t(c.bytes.size());
        c.len[row] = std::uint32_t(b.size());
        c.bytes.insert(c.bytes.end(), b.constData(), b.constData() + b.size());
        c.nulls[row] = 0;
    }
    void SetVariant(int col, int row, const QVariant& v) { cols_[col].vars[row] = v; cols_[col].nulls[row] = v.isNull() ? 1 : 0; }

    std::int64_t Int(int col, int row) const { return cols_[col].ints[row]; }
    double Float(int col, int row) const { return cols_[col].floats[row]; }
    QString Text(int col, int row) const {
        const Column& c = cols_[col];
        return QString(reinterpret_cast<const QChar*>(c.text.data() + c.start[row]), qsizetype(c.len[row]));
    }
    // The text in place, valid until the column changes.
    QStringView TextView(int col, int row) const {
        const Column& c = cols_[col];
        return QStringView(c.text.data() + c.start[row], qsizetype(c.len[row]));
    }
    QByteArray Bytes(int col, int row) const {
        const Column& c = cols_[col];
        return QByteArray(c.bytes.data() + c.start[row], qsizetype(c.len[row]));
    }
    const QVariant& Variant(int col, int row) const { return cols_[col].vars[row]; }

    std::size_t MemoryBytes() const {
        std::size_t n = deleted_.capacity();
        for (const auto& c : cols_)
            n += c.ints.capacity() * 8 + c.floats.capacity() * 8 + c.start.capacity() * 4 + c.len.capacity() * 4 +
                 c.text.capacity() * 2 + c.bytes.capacity() + c.vars.capacity() * sizeof(QVariant) + c.nulls.capacity();
        return n;
    }

private:
    struct LastSizes {
        StoreType type;
        std::size_t text, bytes;
    };
    void RememberSizes() {
        if (rows_ == 0) return;
        lastRows_ = rows_;
        last_.clear();
        for (const auto& c : cols_) last_.push_back({c.type, c.text.size(), c.bytes.size()});
    }

    std::vector<Column> cols_;
    std::vector<std::uint8_t> deleted_;
    int rows_ = 0;
    int lastRows_ = 0;
    std::vector<LastSizes> last_;
};

}  // namespace vorak
