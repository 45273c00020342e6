#pragma once
// The statements of the search page, without widgets: the search pattern and number, the
// parts search per database type, the history and knowledge searches, the scan selection,
// the sum and the elapsed-time text. Outside text only ever becomes a bound parameter
// value (Like1/Like2); IDs enter the text as decimal integers.
//
//   QStringList sql = {"SELECT "};
//   sql << SuchBauteilColumns(type, mitLieferant) << SuchBauteilWhere(type, mitLieferant, false, SuchNumber(text));
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace vorak {

// "*" becomes "%", and "%" is appended: "a*c" -> "a%c%". Nothing else changes.
QString SuchPattern(const QString& text);
// The text without "*" read as a whole number; 0 when it is none.
qint64 SuchNumber(const QString& text);
// True when the text asks for no search on its own ("" or "*").
bool SuchTextEmpty(const QString& text);

// The column lines after the technical-data columns, through the joins (no condition yet).
QStringList SuchBauteilColumns(int dbType, bool mitLieferant);
// The price column lines of an offer for the database type.
QStringList SuchPriceColumns(int dbType);
// The text condition: with barcodeOnly only the barcode; number > 0 adds "OR v.ID = n".
QStringList SuchBauteilWhere(int dbType, bool mitLieferant, bool barcodeOnly, qint64 number);

// The scan selection: the first non-zero one gives the condition; all three are reset.
struct TSuchScan {
    qint64 VID = 0;
    qint64 BKisteID = 0;
    qint64 KisteID = 0;
    bool Pending() const { return VID > 0 || BKisteID > 0 || KisteID > 0; }
};
// The condition line of the selection ("" when none) and the selection reset to 0.
QString TakeSuchScanCondition(TSuchScan& scan);

// The second pattern of the history and knowledge searches: t itself when it begins with
// "%", else "%" + t.
QString SuchLike2(const QString& t);
QStringList SuchHistorieSql(int dbType);
QStringList SuchWissenSql(int dbType);

// The elapsed time as seconds and milliseconds: 270 -> "0.270 s".
QString SuchElapsedText(qint64 ms);
// The sum of the stock values: 12.5 -> "12.50".
QString SuchSummeText(double sum);

}  // namespace vorak
