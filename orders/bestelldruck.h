#pragma once
// The choices of the supplier dialogs (order form print, order-number export): the
// suppliers named by open order lines and the order numbers of one supplier's open lines.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

class TZConnection;

// The distinct supplier IDs of open, not archived lines (which 1: Lief1_Adr_ID, 2: Lief2_Adr_ID).
QStringList BestellSupplierIdSql(int which);
// The addresses of the IDs ordered by name; without IDs every address.
QStringList BestellSupplierListSql(const std::vector<qint64>& ids);
// The order numbers of supplier l's open lines that have packs and an order number at it
// (":Leer" bound to the empty text).
QStringList BestellOrderNumberSql(qint64 l);

// (name, address ID) for the supplier combo; the IDs above 0 of both columns, each once.
QList<QPair<QString, qint64>> BestellSupplierItems(TZConnection& conn);
// The order numbers of supplier l (NULL as "").
QStringList BestellOrderNumbers(TZConnection& conn, qint64 l);

}  // namespace vorak
