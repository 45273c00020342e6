#pragma once
// The choices of the supplier dialogs (order form print, order-number export): the
// suppliers named by open order lines and the order numbers of one supplier's open lines.
#include <QDate>
#include <QList>
#include <QLocale>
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

// The date typed into the order form's date edit: the first occurrence of each long month
// name of the locale (case-sensitive, months 1–12 in turn) becomes its number, then the
// same for the short names; day, month and year are then read in the locale's order,
// separated by its date separator and/or blanks. A day number (TDateTime), 0.0 for none.
double GetDateTermin(const QString& text, const QLocale& locale, const QDate& today);

// OK of the order form dialog: a supplier chosen, and with "Setze Termin" a readable or
// empty date.
bool BestellDruckOkEnabled(bool supplierChosen, bool setTermin, const QString& dateText, double date);

// What the order form dialog hands back after it closes.
struct BestellDruckResult {
    int modalResult = 0;  // 1 = OK
    qint64 supplierId = 0;
    int auftragIndex = -1;  // 0 "*" = every order number
    QString auftragText;
    bool setTermin = false;
    QString dateText;
    double date = 0.0;
    bool setStatusB = false;
};

}  // namespace vorak
