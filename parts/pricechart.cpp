/*
 * Prepares supplier offers for a price chart: the query text, the curves, the axis and the label
 * and list measures. The rows must reach BuildPriceSeries in the order PriceChartSql asks for,
 * because a curve ends as soon as supplier or order number differs from the row before. Each row
 * passes through PricePointOf, which brings packs to a price per piece. The functions keep no
 * state between calls.
 */
#include "parts/pricechart.h"

#include <cmath>

#include "foundation/numberformat.h"

namespace vorak {

QStringList PriceChartSql(qint64 partId, qint64 variantId, bool withRelated) {
    QStringList sql = {QStringLiteral("SELECT b.ID AS ID, b.Adr_ID, b.EPMenge, b.EPreis, b.VPEMenge, b.BestellNr, a.Bezeichnung, "),
                       QStringLiteral("b.BauteilVariante_ID, b.Bauteil_ID "), QStringLiteral("FROM bauteiladr b"),
                       QStringLiteral("LEFT JOIN adr a ON (a.ID=b.Adr_ID)")};
    if (variantId < 1) {
        sql << QStringLiteral("WHERE b.Bauteil_ID=") + QString::number(partId)
            << QStringLiteral(" AND (b.BauteilVariante_ID IS NULL OR b.BauteilVariante_ID=0)");
    } else {
        sql << QStringLiteral("WHERE b.BauteilVariante_ID=") + QString::number(variantId);
        // The variant's group comes from a subquery on BauteilVerwandt_ID. Where that is NULL, the
        // SQL comparison matches nothing and the variant's own offers remain.
        if (withRelated)
            sql << QStringLiteral("OR (1 = 1") << QStringLiteral(" AND") << QStringLiteral(" b.BauteilVariante_ID IN")
                << QStringLiteral(" ( SELECT ID FROM bauteilvariante") << QStringLiteral("   WHERE BauteilVerwandt_ID =")
                << QStringLiteral("   ( SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID = ") +
                       QString::number(variantId) + QStringLiteral(") )")
                << QStringLiteral(")");
    }
    // Keeps the rows of one supplier and order number together, with rising quantities inside
    // them.
    sql << QStringLiteral("ORDER BY UPPER(a.Bezeichnung), BestellNr, EPMenge");
    return sql;
}

TPricePoint PricePointOf(const TPriceOffer& o) {
    qint64 q = o.EPMenge.toLongLong();
    if (q == 0) q = 1;
    const double vpe = o.VPEMenge.isNull() ? 0 : o.VPEMenge.toDouble();
    const double price = o.EPreis.toDouble();
    // A price is for the whole pack: 5 packs of 10 at 20 become 50 pieces at 2. A pack size of 0,
    // 1 or NULL leaves quantity and price as they are.
    if (vpe > 1) return {double(q) * vpe, price / vpe};
    return {double(q), price};
}

std::vector<TPriceCurve> BuildPriceSeries(const std::vector<TPriceOffer>& rows, qint64 variantId, bool withTags) {
    std::vector<TPriceCurve> curves;
    qint64 supplier = -1;
    QString order;
    // One pass over the rows that take accepts. The supplier and order last seen live outside it
    // and carry over from pass to pass.
    auto run = [&](auto&& take) {
        for (const TPriceOffer& o : rows) {
            if (!take(o)) continue;
            if (curves.empty() || o.Adr_ID != supplier || o.BestellNr != order) {
                supplier = o.Adr_ID;
                order = o.BestellNr;
                TPriceCurve c;
                c.title = o.Bezeichnung;
                if (!o.BestellNr.isEmpty()) c.title += QStringLiteral(": ") + o.BestellNr;
                c.tag = withTags ? o.ID : 0;
                curves.push_back(std::move(c));
            }
            curves.back().points.push_back(PricePointOf(o));
        }
    };
    if (variantId > 0) {
        run([variantId](const TPriceOffer& o) { return o.BauteilVariante_ID == variantId; });
        run([variantId](const TPriceOffer& o) { return o.BauteilVariante_ID != variantId; });
    } else {
        run([](const TPriceOffer&) { return true; });
    }
    return curves;
}

TChartAxis ChartQuantityAxis(double xMin, double xMax) {
    TChartAxis a;
    // Walks down from 1000 by tens until it is no longer above xMin, but not below 0.1: xMin 3
    // gives 1. The upper end climbs from 1 in the same way, so xMax 250 gives 1000.
    double lower = 1000;
    while (lower > 0.1 && lower > xMin) lower /= 10;
    if (lower < 0.1) lower = 0.1;
    double upper = 1;
    while (upper < xMax) upper *= 10;
    // A single quantity of 10 puts both ends at 10; the axis then runs from 10 to 100 and keeps a
    // width.
    if (upper == lower) upper *= 10;
    if (upper < lower) upper = lower * 10;
    a.lower = lower;
    a.upper = upper;
    // compare with a little room: the decades are products of binary fractions
    for (double d = lower; d <= upper * (1 + 1e-9); d *= 10) {
        const std::vector<double> steps = d < 5 ? std::vector<double>{1, 2, 3, 5} : std::vector<double>{1, 2.5, 5};
        for (double s : steps) a.marks.push_back(d * s);
    }
    return a;
}

unsigned ChartPaletteColor(int curve) {
    // 0xRRGGBB: green, red, blue, magenta, dark green, dark red, dark blue, purple
    static constexpr unsigned palette[8] = {0x00FF00, 0xFF0000, 0x0000FF, 0xFF00FF,
                                            0x008000, 0x800000, 0x000080, 0x800080};
    // The second modulo brings a negative number into range: 8 gives entry 0 and -1 gives entry 7.
    return palette[((curve % 8) + 8) % 8];
}

QString ChartPriceLabel(double price) { return FormatFloat(QStringLiteral("0.00##"), price); }

QString ChartMarkLabel(double quantity) { return FormatFloat(QStringLiteral("0.####"), quantity); }

unsigned ChartLabelBackground(unsigned color) { return (color | 0xE0E0E0u) & 0xFFFFFFu; }

int ChartListItemHeight(int textHeight) { return textHeight + 6; }

int ChartListHeight(int itemHeight, int seriesCount) { return itemHeight * (seriesCount / 4) + 8; }

}  // namespace vorak
