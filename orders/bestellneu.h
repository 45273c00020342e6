#pragma once
// Putting something onto the order proposal list: the name of the new line, the search
// for an open line of the same thing and the quantity the supplier tab's button passes.
// The page routine (TPageBestell::DoBestellen) runs these over qBestell.
#include <QString>
#include <QStringList>

namespace vorak {

// Name of a part line: the variant's name alone when it contains the part's name
// (case-sensitive), else part + " " + variant; the part's name without a variant name.
QString BestellLineName(const QString& part, const QString& variant);
// Name of a project position without a name of its own: "Wert/Gehause", or Wert.
QString BestellPosName(const QString& bezeichnung, const QString& wert, const QString& gehause);

// The statement looking for a matching open line; byName adds ":Bez" (lines without part).
QStringList BestellOpenLineSql(qint64 part, qint64 variant, qint64 projekt, bool byName);

// Quantity of the supplier tab's order button: max(EPM, 1) x (VPE when above 0, else 1);
// 0 when EPM <= 1 and VPE is 1 or not above 0 (the variant's usual quantity applies).
double BestellOfferMenge(int epMenge, double vpeMenge);

// The supplier offers of a part picked for a line: by variant (or by part when variant is
// 0). With a quantity above 0 only tiers up to it (":EPMenge", the quantity as integer),
// the largest first; else every tier, the smallest first.
QStringList BestellPickOfferSql(qint64 part, qint64 variant, bool byMenge);

}  // namespace vorak
