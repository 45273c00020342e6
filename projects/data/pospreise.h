#pragma once
// Parts and prices of bill-of-materials positions: what a chosen variant copies into a
// position, the unit-price refresh of all linked positions of a project or device, the
// positions a new part is given to besides the one it was made from, and the device total
// read from its label.
#include <QList>
#include <QString>
#include <QStringList>

#include "projects/data/positionlist.h"

namespace vorak {

class TDataSet;
class TZConnection;

// What a chosen variant gives the current position of ds (in Edit or Insert): SMD, Barcode,
// ArtikelNr, EPreis from "SELECT SMD, Gehause_ID, Barcode, ArtikelNr, EPreis, Art FROM
// bauteilvariante WHERE ID=" + variant (all NULL when the variant is gone), GPreis by
// calcTotal, Art, the package's name as Gehause (unchanged without package row), then the
// unit-price rule (PositionUnitPrice). Nothing is posted.
void AssignPositionVariant(TZConnection& conn, TDataSet& ds, qint64 variant, const CalcTotalFn& calcTotal);

// The three lines of the refresh's updatable query over the positions of a project or
// device (owner) that have part and variant.
QStringList PositionPriceRefreshSQL(qint64 owner);
// The unit-price rule (OfferTierPrice over the variant's own price and its offers) on every
// row of that query, each changed row written with GPreis := EPreis × Menge (the query reads
// no discount); the number of rows written. The variants' prices and offers are read once for
// all rows. Runs in the caller's transaction (or its own).
int RefreshPositionPrices(TZConnection& conn, qint64 owner);

// The texts a new part is made from.
struct PositionTexts {
    QString bezeichnung, wert, gehause, artikelNr;
};
PositionTexts PositionTextsOf(const TDataSet& ds);
// The rows ds shows, from the last to the first, that have neither part nor variant (NULL
// counts as 0) and all four texts exactly as given (letter case counts); their IDs.
QList<qint64> SameUnlinkedPositions(TDataSet& ds, const PositionTexts& texts);
// The IDs of the rows ds shows, in display order (all read first).
QList<qint64> ShownIds(TDataSet& ds);

// The device's position total as its label shows it; 0 when it cannot be read.
double PositionTotalOfLabel(const QString& text);

}  // namespace vorak
