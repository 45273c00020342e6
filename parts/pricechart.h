#pragma once
// The price chart of a part's supplier offers, without widgets: the chart statement, the
// rows turned into curves (one per supplier and order number) with points of quantity and
// price per piece, and the quantity axis of the chart window.
//
//   q->SQL().SetText(PriceChartSql(partId, variantId, true).join('\n'));
//   for (const TPriceCurve& c : BuildPriceSeries(rows, variantId, tagsFromOffers)) ...
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace vorak {

// Lines of the read-only chart query. variantId < 1: the offers of the part itself; else
// the variant's, with withRelated also those of its group of related variants.
QStringList PriceChartSql(qint64 partId, qint64 variantId, bool withRelated);

// One row of the chart query.
struct TPriceOffer {
    qint64 ID = 0;
    qint64 Adr_ID = 0;
    QVariant EPMenge, EPreis, VPEMenge;
    QString BestellNr, Bezeichnung;  // order number, supplier's name
    qint64 BauteilVariante_ID = 0, Bauteil_ID = 0;
};

// A point of a curve: the quantity bought and the price per piece from there on.
struct TPricePoint {
    double quantity = 0;
    double price = 0;
};
// EPMenge 0 counts as 1; a packing unit above 1 multiplies the quantity and divides the price.
TPricePoint PricePointOf(const TPriceOffer& o);

struct TPriceCurve {
    QString title;  // supplier, ": " and the order number when there is one
    qint64 tag = 0; // the offer's ID when a click on the curve may select it, else 0
    std::vector<TPricePoint> points;
};
// The rows (in the query's order) as curves: with variantId > 0 the variant's own offers
// first, then those of the other variants; a new curve wherever supplier or order number
// changes. withTags: the curves carry their first offer's ID.
std::vector<TPriceCurve> BuildPriceSeries(const std::vector<TPriceOffer>& rows, qint64 variantId, bool withTags);

// The quantity axis: its ends as powers of ten around the quantities seen and the marks
// (1, 2, 3, 5 per decade below 5; 1, 2.5, 5 from there on).
struct TChartAxis {
    double lower = 0, upper = 0;
    std::vector<double> marks;
};
TChartAxis ChartQuantityAxis(double xMin, double xMax);

// The curve colours taken in turn by curves without a colour of their own (0xRRGGBB).
unsigned ChartPaletteColor(int curve);

// The text of a price label: 0.25 -> "0.25", 0.12345 -> "0.1235".
QString ChartPriceLabel(double price);

// The text of a quantity mark: 1 -> "1", 2.5 -> "2.5".
QString ChartMarkLabel(double quantity);
// The background of a curve's price labels: its colour lightened (colour | 0xE0E0E0).
unsigned ChartLabelBackground(unsigned color);
// The curve list below the chart: a line is as high as "Hj" plus 6; the list holds
// seriesCount div 4 lines and 8 pixels more.
int ChartListItemHeight(int textHeight);
int ChartListHeight(int itemHeight, int seriesCount);

}  // namespace vorak
