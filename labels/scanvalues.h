#pragma once
// The values of the last scan, one per row of the data identifier table: the program's own
// identifiers for its records (I, B, 1I ... 4B) and those of ANSI MH10.8.2 it knows.
//
//   ScanValues v;
//   ScanElement e = v.Add("11K12345", false);   // e.identifier "11K", e.row 19, e.value "12345"
//   v.value(ScanValues::Q);                      // "" when not scanned
#include <QString>
#include <array>
#include <optional>

namespace vorak {

struct ScanIdentifierRow {
    const char* identifier;
    const char* description;
};
inline constexpr int kScanIdentifierRows = 33;
const std::array<ScanIdentifierRow, kScanIdentifierRows>& ScanIdentifierTable();

struct ScanElement {
    QString identifier;  // as parsed; for a 1D element "?"
    QString value;       // the text after the identifier, blanks trimmed
    int row = -1;        // row of the table, -1 when the identifier is not in it
    QString label;       // "(" identifier ") " description, "(" identifier ") ", or "1D-Code"
};

// The data identifier at the start of an element: a letter; a digit and the next
// character; two digits and the third.
QString ScanIdentifierOf(const QString& element);
// Parses one element; a 1D element always belongs to row 0.
ScanElement ParseScanElement(const QString& text, bool is1D);
// A whole number of digits only that fits in 64 bits; nullopt for anything else (a value
// that is not one counts as not given).
std::optional<qint64> StrictScanNumber(const QString& value);

class ScanValues {
public:
    enum Row { Code1D = 0, I = 1, B = 2, I1 = 3, B1 = 4, I2 = 5, B2 = 6, I3 = 7, B3 = 8, I4 = 9, B4 = 10,
               P1 = 11, P3 = 12, K = 13, Q = 14, P = 15 };

    void Clear() { values_.fill(QString()); }
    // Keeps the value under its row (a later equal identifier wins); an empty text adds nothing.
    std::optional<ScanElement> Add(const QString& text, bool is1D);
    QString value(int row) const { return row >= 0 && row < kScanIdentifierRows ? values_[size_t(row)] : QString(); }
    bool given(int row) const { return !value(row).isEmpty(); }
    // The value as a strict number, 0 when not given or not a number.
    qint64 number(int row) const { return StrictScanNumber(value(row)).value_or(0); }

private:
    std::array<QString, kScanIdentifierRows> values_;
};

}  // namespace vorak
