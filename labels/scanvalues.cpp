/*
 * Splits a scanned element into its data identifier and value and keeps the value under the
 * identifier's table row. ScanValues::Add hands the text to ParseScanElement, which cuts the
 * prefix with ScanIdentifierOf and searches the table for it; the row found is also the slot in
 * values_. The constants of ScanValues::Row index the same table, so its first sixteen rows must
 * keep their order.
 */
#include "labels/scanvalues.h"

namespace vorak {

const std::array<ScanIdentifierRow, kScanIdentifierRows>& ScanIdentifierTable() {
    static const std::array<ScanIdentifierRow, kScanIdentifierRows> table = {{
        {"?", "1D-Code"},
        {"I", "Vorak BauteilVariante.ID"},
        {"B", "Vorak Barcode BauteilVariante"},
        {"1I", "Vorak BauteilKiste.ID"},
        {"1B", "Vorak Barcode BauteilKiste"},
        {"2I", "Vorak Kiste.ID"},
        {"2B", "Vorak Barcode Kiste"},
        {"3I", "Vorak ProjektPos.ID"},
        {"3B", "Vorak Barcode ProjektPos"},
        {"4I", "Vorak Einzelgerät.ID"},
        {"4B", "Vorak Barcode Einzelgerät"},
        {"1P", "Supplier Part Number"},
        {"3P", "Deliverer Part Number"},
        {"K", "Purchase Order Number"},
        {"Q", "Quantity"},
        {"P", "Customer Part Number"},
        {"2P", "Revision Number"},
        {"33P", "BIN Code"},
        {"4K", "PO Line Number"},
        {"11K", "Packing List Number"},
        {"4L", "Country of Origin"},
        {"7Q", "Weight"},
        {"13Q", "Package Count"},
        {"6D", "Ship Date"},
        {"9D", "Date Code"},
        {"10D", "Date Code"},
        {"1T", "Lot Code"},
        {"1V", "Manufacturer"},
        {"S", "Serial Number"},
        {"3S", "Package ID for Inner Pack"},
        {"4S", "Package ID for Logistic Carton with like items"},
        {"5S", "Package ID for Logistic Carton with mixed items"},
        {"E", "RoHS/CC"},
    }};
    return table;
}

// Goes by the leading digits alone and does not consult the table: "Q5" gives "Q", "1PABC" gives
// "1P", "11K123" gives "11K". A text that ends early is returned whole, so "12" gives "12".
QString ScanIdentifierOf(const QString& element) {
    if (element.isEmpty()) return {};
    qsizetype n = 1;
    if (element.at(0).isDigit() && element.size() > 1) {
        n = 2;
        if (element.at(1).isDigit() && element.size() > 2) n = 3;
    }
    return element.left(n);
}

ScanElement ParseScanElement(const QString& text, bool is1D) {
    ScanElement e;
    e.identifier = ScanIdentifierOf(text);
    e.value = text.mid(e.identifier.size()).trimmed();
    const auto& table = ScanIdentifierTable();
    if (is1D) {
        e.row = 0;
        e.label = QString::fromUtf8(table[0].description);
        return e;
    }
    for (int r = 0; r < kScanIdentifierRows; ++r)
        if (e.identifier == QLatin1String(table[size_t(r)].identifier)) {
            e.row = r;
            e.label = QLatin1Char('(') + e.identifier + QStringLiteral(") ") + QString::fromUtf8(table[size_t(r)].description);
            return e;
        }
    // No row matched, so row keeps its -1 and the description stays empty.
    e.label = QLatin1Char('(') + e.identifier + QStringLiteral(") ");
    return e;
}

std::optional<qint64> StrictScanNumber(const QString& value) {
    // The largest qint64 has 19 digits. A larger number of 19 digits passes here and is refused by
    // toLongLong below.
    if (value.isEmpty() || value.size() > 19) return std::nullopt;
    // Refuses signs and blanks, which toLongLong would accept.
    for (QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

std::optional<ScanElement> ScanValues::Add(const QString& text, bool is1D) {
    if (text.isEmpty()) return std::nullopt;
    ScanElement e = ParseScanElement(text, is1D);
    // An element with an unknown identifier is still returned to the caller, but nothing is stored
    // for it.
    if (e.row >= 0) values_[size_t(e.row)] = e.value;
    return e;
}

}  // namespace vorak
