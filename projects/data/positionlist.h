#pragma once
// The position lists of the project and device pages without widgets: the filter the
// page's controls carry as one value, the list, total and refresh statements built over
// it and the version restriction of the index, the assembly-variant names and the stored
// choice, the unit price of a position and the two totals.
//
//   PositionListInput in{RecordKind::Project, projektId, idx.GetSQL(v, "p."), filter, true, ...};
//   q.SQL().SetText(PositionListSQL(in).text());
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "parts/partsrecords.h"
#include "projects/data/RecordKind.h"

namespace vorak {

class TDataSet;
class TField;
class TZConnection;

// The filter state of one position list as the page's controls hold it.
struct PositionFilter {
    qint64 versionShown = 0;  // mnPVersZeig.Tag
    // spFilterGehVariante down, with the variant of its Tag
    bool relatedDown = false;
    qint64 relatedVariant = 0;
    // the items of popPPosV in menu order ("" = positions without variant)
    struct Variant {
        QString name;
        bool ticked = false;
    };
    std::vector<Variant> variants;
    // spFilterPPStatus down, with the Tags of the ticked items of popPPStat
    bool statusDown = false;
    QList<int> statusTicked;
    // spPPFilterSMD / spPPFilterTop down, with their Tags (project page only)
    bool smdDown = false;
    int smdTag = 0;
    bool topDown = false;
    int topTag = 0;

    bool anyVariantTicked() const;
};

struct PositionListInput {
    RecordKind kind = RecordKind::Project;
    qint64 projektId = 0;
    QString versionClause;   // TPositionIndex::GetSQL with the prefix "p." (or "" for the totals)
    PositionFilter filter;
    bool filtered = false;   // the reopen with all filters (assembly, status, SMD, side)
    QList<qint64> related;   // the related group of filter.relatedVariant without it
    int dbType = 0;
    QString fieldList;       // GetFieldList("projektpos", "p.") for the types 4..7
};

// The list statement with its Like parameters.
SqlText PositionListSQL(const PositionListInput& in);
// The refresh statement of uPPos / uPGPos: one row by :ID with the list's columns.
QStringList PositionRefreshSQL(int dbType, const QString& fieldList);
// The grouping line of the list and of its refresh ("" on Firebird, which groups nothing).
QString PositionGroupingLine(int dbType, const QString& fieldList);
// The price total's statement (SUM(GPreis)); PositionQuantitySQL turns it into the
// quantity total's (SUM(Menge)) with the same parameters.
SqlText PositionTotalSQL(const PositionListInput& in);
SqlText PositionQuantitySQL(const SqlText& priceSql);

// The related group of variant v: the other variants of its BauteilVerwandt_ID in the order
// the database returns them; empty when it has none.
QList<qint64> RelatedVariants(TZConnection& conn, qint64 v);

// The assembly-variant names of the project's Variante values, each once in first-seen
// order: "/" and "|" separate, leading separators are dropped.
QStringList VariantNames(const QStringList& values);
// The stored choice split into names: "|" and blanks separate, double quotes group.
QStringList SplitStoredChoice(const QString& stored);
// The choice text of the ticked names: a name with a blank in double quotes, joined by "|".
QString ChoiceText(const QStringList& tickedNames);

// qPPosGetBauteilEP: the unit price of the current row of ds from its variant or the
// supplier offers of its part, written into EPreis; GPreis is set by calcTotal (price,
// quantity, discount or nullptr, total). Nothing happens when a field is missing, the set
// is closed or empty, or the price is unchanged.
using CalcTotalFn = std::function<void(TField* price, TField* quantity, TField* discount, TField* total)>;
void PositionUnitPrice(TDataSet& ds, const CalcTotalFn& calcTotal);
// One supplier offer as the price rule reads it (NULL as an invalid QVariant).
struct UnitPriceOffer {
    QVariant ePreis, epMenge, vpeMenge;
};
// The price of the tier of a quantity over offers sorted by EPMenge descending and EPreis
// ascending: the first offer whose EPMenge (NULL: any) is not above the quantity rounded to a
// whole number, else the last; divided by VPEMenge when that rounds to more than 1.
// nullopt without offers.
std::optional<double> OfferTierPrice(const std::vector<UnitPriceOffer>& offers, double menge);

// Status text of a position: 0 and NULL empty, 1..7 the status names, others the number.
QString PositionStatusText(const QVariant& status);

// The totals under a list: the labels' texts and the price total.
struct PositionTotals {
    QString price;     // lbPPosSumme
    QString quantity;  // lbPPosSummeM
    double value = 0;
};
// Runs the two aggregate statements on one query; texts with the process decimal separator.
PositionTotals ComputePositionTotals(TZConnection& conn, const SqlText& priceSql);
// The texts of a closed list.
PositionTotals ClosedPositionTotals();

}  // namespace vorak
