#pragma once
// Basket files of the distributor's online shop: one article a line, the shop's order number
// and the quantity in packing units separated by ";". The export collects the open order
// lines of the distributor, the import adds or updates order lines from a file.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vorak {

class TDataSet;
class TZConnection;
struct StatusImportResult;

// An open order line as the export reads it.
struct BasketCandidate {
    qint64 id = 0;
    QVariant useLief12;  // NULL counts 0
    double menge = 0;
    qint64 lief1Adr = 0, lief2Adr = 0;
    QString lief1Nr, lief2Nr;
    QVariant lief1MengeVPE, lief2MengeVPE;
};

// The slot a line is ordered from at the distributor: 1 when slot 1 is the distributor's
// and UseLief12 is at most 1, else 2 when slot 2 is and UseLief12 is 0 or 2; 0 for none.
int BasketSlot(const BasketCandidate& line, qint64 distributor);
// A quantity as plain number text: no thousands separator, the system's decimal separator.
QString BasketNumberText(const QVariant& value);

struct BasketExport {
    QStringList lines;                             // "BestellNr;MengeVPE"
    std::vector<std::pair<qint64, int>> written;   // (line ID, slot) of each written line
    qint64 firstIncomplete = 0;                    // the first line without number or quantity
};
BasketExport BuildBasketExport(const std::vector<BasketCandidate>& lines, qint64 distributor);
// The candidates' statement, one SQL line each.
QStringList BasketCandidateSql(qint64 distributor);
std::vector<BasketCandidate> ReadBasketCandidates(TZConnection& conn, qint64 distributor);
// The file's bytes: UTF-8 with byte-order mark, LF after every line.
QByteArray BasketFileBytes(const QStringList& lines);

// One line of a basket file: the order number before the first ";" (at least 2
// characters) and a whole number above 0 in the at most 6 characters after it.
struct BasketLine {
    QString bestellNr;
    int menge = 0;
};
std::optional<BasketLine> ParseBasketLine(const QString& line);
// The file's lines (a BOM skipped, CR LF accepted).
QStringList BasketFileLines(const QByteArray& bytes);

// Adds or updates the order lines of the file on orders (the order list, controls off):
// matched by supplier and order number (case ignored; the order filter of the options
// exact), new lines with the supplier's offer; status, archive and order number as the
// options say. calcPreisstaffel chooses the price tier of the current (new) line. Runs
// inside the caller's transaction; returns the lines written.
int ImportBasketLines(TZConnection& conn, TDataSet& orders, const QStringList& lines, const StatusImportResult& options,
                      qint64 supplier, int dbType, const std::function<void()>& calcPreisstaffel);
// The offer look-up of an order number: its statement and the LIKE pattern bound as Like1,
// so "_" and "%" of the number match only themselves.
QStringList BasketOfferSql(const QString& columns, qint64 supplier, int dbType);

}  // namespace vorak
