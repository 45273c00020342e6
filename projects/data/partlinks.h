#pragma once
// Part links of positions: the current position's part, variant and prices given to the
// other positions of its project with the same value and package but no part yet (as
// positions from an imported CAD list come).
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace vorak {

class TDataSet;
class TZConnection;

struct PartLinkSource {
    qint64 id = 0, part = 0, variant = 0;
    QString name, wert, gehause;
    QVariant ePreis, smd, barcode, artikelNr, art;
};

// The current position as a source: none unless it has a part and a value and a package.
std::optional<PartLinkSource> PartLinkSourceOf(const TDataSet& position);

// The targets: the project's other positions without part and variant of the same value
// and package (bound as :Wert and :Gehause).
QStringList PartLinkTargetsSQL(qint64 projektId, qint64 positionId);

// How many targets there are.
int CountPartLinkTargets(TZConnection& conn, qint64 projektId, const PartLinkSource& source);

// Gives every target the source's part, variant, unit price, SMD flag, barcode, article
// number and kind, its total from the source's price, its own quantity and discount, and
// the source's name when it has none; all rows in one transaction (an error rolls all back
// and is thrown). Returns the rows written.
int CopyPartLink(TZConnection& conn, qint64 projektId, const PartLinkSource& source);

// "UPDATE bauteilvariante SET EPreis= :EP WHERE ID=" + the variant.
QString ProductPriceSQL(qint64 variant);

}  // namespace vorak
