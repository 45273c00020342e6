// The price chart without its window: the statement, offers turned into curves and points,
// the quantity axis and the part search address.
#include <gtest/gtest.h>

#include "parts/pricechart.h"
#include "techdata/webabfrage.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Builds one row as the price query delivers it. The tier, price and pack size are variants, so
// that a test can pass null as well as 0. The default variant 5 is the one the curve test opens
// the chart for.
TPriceOffer offer(qint64 id, qint64 adr, const char* name, const char* order, QVariant ep, QVariant price, QVariant vpe,
                  qint64 variant = 5) {
    TPriceOffer o;
    o.ID = id;
    o.Adr_ID = adr;
    o.Bezeichnung = QString::fromUtf8(name);
    o.BestellNr = QString::fromUtf8(order);
    o.EPMenge = ep;
    o.EPreis = price;
    o.VPEMenge = vpe;
    o.BauteilVariante_ID = variant;
    o.Bauteil_ID = 1;
    return o;
}

// The quantity is tier times pack size, and the price is divided by the pack size. A tier of 0
// counts as 1, and so does a missing or zero pack size, which avoids dividing by zero: tier 0 at
// 30 for a pack of 10 gives 1 x 10 = 10 pieces at 30 / 10 = 3 each.
TEST(PriceChart, PointsArePiecesAndPricePerPiece) {
    struct Case {
        QVariant ep, price, vpe;
        double quantity, perPiece;
    };
    const Case cases[] = {
        {10, 25.0, 100, 1000, 0.25},     // ten packs of 100 at 25 a pack
        {0, 2.0, QVariant(), 1, 2.0},    // no tier: from one piece
        {0, 30.0, 10, 10, 3.0},          // no tier with packs: from one pack
        {5, 1.5, 1, 5, 1.5},             // packs of one
        {5, 1.5, 0, 5, 1.5},             // no packing unit
    };
    for (const Case& c : cases) {
        const TPricePoint p = PricePointOf(offer(1, 3, "A", "", c.ep, c.price, c.vpe));
        EXPECT_DOUBLE_EQ(p.quantity, c.quantity);
        EXPECT_DOUBLE_EQ(p.price, c.perPiece);
    }
}

// Rows with the same supplier and order number share a curve, so the two M-547 tiers become two
// points of one line. "Bauer" leads the query's order but belongs to variant 6, so it moves behind
// the curves of variant 5.
TEST(PriceChart, OneCurvePerSupplierAndOrderNumberOwnVariantFirst) {
    // in the query's order: supplier name, order number, tier
    const std::vector<TPriceOffer> rows = {
        offer(20, 4, "Bauer", "B-1", 1, 0.5, 1, 6),   // a related variant's offer
        offer(10, 3, "Muster", "", 1, 0.3, 1),
        offer(11, 3, "Muster", "M-547", 1, 0.2, 1),
        offer(12, 3, "Muster", "M-547", 100, 0.1, 1),
    };
    // The last argument says that the supplier sub-page is showing, which decides whether the
    // curves get a tag.
    const std::vector<TPriceCurve> curves = BuildPriceSeries(rows, 5, true);
    // The checks below index into the list, so a wrong count has to end the test here.
    ASSERT_EQ(curves.size(), 3u);
    EXPECT_EQ(curves[0].title, "Muster");  // no order number: no ": "
    EXPECT_EQ(curves[1].title, "Muster: M-547");
    EXPECT_EQ(curves[1].points.size(), 2u);
    // The tag is the ID of the curve's first offer: 11, not 12 of the higher tier.
    EXPECT_EQ(curves[1].tag, 11);
    EXPECT_EQ(curves[2].title, "Bauer: B-1");  // the related variant's curve comes last
    EXPECT_EQ(curves[2].tag, 20);
    // away from the supplier sub-page no curve can select an offer
    for (const TPriceCurve& c : BuildPriceSeries(rows, 5, false)) EXPECT_EQ(c.tag, 0);
    // for the part itself every row in the query's order
    EXPECT_EQ(BuildPriceSeries(rows, 0, false).front().title, "Bauer: B-1");
}

// The first four lines (SELECT, its second half, FROM and JOIN) are the same for these calls, so
// mid(4) compares from the WHERE on.
TEST(PriceChart, StatementForThePartForTheVariantAndItsGroup) {
    // Without a variant only offers made for the part itself count, whether their variant is
    // stored as NULL or as 0. The group flag has no effect here.
    EXPECT_EQ(PriceChartSql(7, 0, true).mid(4),
              QStringList({"WHERE b.Bauteil_ID=7", " AND (b.BauteilVariante_ID IS NULL OR b.BauteilVariante_ID=0)",
                           "ORDER BY UPPER(a.Bezeichnung), BestellNr, EPMenge"}));
    EXPECT_EQ(PriceChartSql(7, 5, false).mid(4),
              QStringList({"WHERE b.BauteilVariante_ID=5", "ORDER BY UPPER(a.Bezeichnung), BestellNr, EPMenge"}));
    // With the flag set, offers of the variants sharing the BauteilVerwandt_ID of variant 5 are
    // added. If variant 5 has no group, the inner SELECT yields NULL, the comparison matches
    // nothing, and only its own offers remain.
    EXPECT_EQ(PriceChartSql(7, 5, true).join('\n'),
              "SELECT b.ID AS ID, b.Adr_ID, b.EPMenge, b.EPreis, b.VPEMenge, b.BestellNr, a.Bezeichnung, \n"
              "b.BauteilVariante_ID, b.Bauteil_ID \nFROM bauteiladr b\nLEFT JOIN adr a ON (a.ID=b.Adr_ID)\n"
              "WHERE b.BauteilVariante_ID=5\nOR (1 = 1\n AND\n b.BauteilVariante_ID IN\n ( SELECT ID FROM bauteilvariante\n"
              "   WHERE BauteilVerwandt_ID =\n   ( SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID = 5) )\n)\n"
              "ORDER BY UPPER(a.Bezeichnung), BestellNr, EPMenge");
}

// The ends are moved out to powers of ten: 5000 to 20000 becomes 1000 to 100000. The decade that
// starts at the upper end still gets its marks, so 1 to 1000 has four marks from 1 and three each
// from 10, 100 and 1000, which makes 13.
TEST(PriceChart, QuantityAxisSpansWholeDecades) {
    struct Case {
        double xMin, xMax, lower, upper;
        size_t marks;
    };
    const Case cases[] = {
        {1, 1000, 1, 1000, 3 * 3 + 4},  // 1 (1 2 3 5), 10, 100, 1000 (1 2.5 5)
        {0.05, 3, 0.1, 10, 4 + 4 + 3},  // not below 0.1
        {5000, 20000, 1000, 100000, 9},  // lower end starts at 1000
        {1, 1, 1, 10, 4 + 3},           // equal ends: one decade more
    };
    for (const Case& c : cases) {
        const TChartAxis a = ChartQuantityAxis(c.xMin, c.xMax);
        EXPECT_DOUBLE_EQ(a.lower, c.lower) << c.xMin;
        EXPECT_DOUBLE_EQ(a.upper, c.upper) << c.xMax;
        EXPECT_EQ(a.marks.size(), c.marks) << c.xMin << ".." << c.xMax;
    }
    // Index 5 is the second mark of the decade from 10: 1, 2, 3, 5, 10, 25.
    EXPECT_DOUBLE_EQ(ChartQuantityAxis(1, 100).marks[5], 25);
    EXPECT_EQ(ChartPaletteColor(0), 0x00FF00u);
    EXPECT_EQ(ChartPaletteColor(9), 0xFF0000u);
}

TEST(PriceChart, PartSearchAddress) {
    // The micro sign is sent as the single Latin-1 byte B5, not as the two bytes of UTF-8.
    EXPECT_EQ(OctopartSearchUrl("https://octopart.com", QString::fromUtf8("BC 547µ")),
              "https://octopart.com/search?q=BC%20547%B5&start=0");
    // Umlauts and the sharp s are spelled out before the encoding; a capital umlaut gets a small
    // "e" even inside a word in capitals.
    EXPECT_EQ(OctopartSearchUrl("https://o.test", QString::fromUtf8("MAß ÖL ÜBEL ÄPFEL")),
              "https://o.test/search?q=MAss%20OeL%20UeBEL%20AePFEL&start=0");
    // Nothing to search for gives no address at all, rather than one with an empty query.
    EXPECT_EQ(OctopartSearchUrl("https://o.test", QString()), QString());
    // The price label uses the program's decimal separator, so the test fixes it instead of
    // relying on the machine's setting.
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    EXPECT_EQ(ChartPriceLabel(0.25), "0.25");
    EXPECT_EQ(ChartPriceLabel(0.123456), "0.1235");
}

}  // namespace

TEST(PriceChart, MarkTextsLabelShadeAndListHeight) {
    QStringList marks;
    for (double m : ChartQuantityAxis(1, 100).marks) marks << ChartMarkLabel(m);
    // The axis holds ten marks here; 250 and 500 lie beyond its upper end of 100 and are cut off
    // before the comparison.
    EXPECT_EQ(marks.mid(0, 8), (QStringList{"1", "2", "3", "5", "10", "25", "50", "100"}));
    EXPECT_EQ(ChartMarkLabel(0.25), "0.25");
    // The background is the curve colour with the bits of E0 set in each channel, which lightens
    // it: 00 becomes E0 and FF stays FF.
    EXPECT_EQ(ChartLabelBackground(0x00FF00), 0xE0FFE0u);
    // 80 is already contained in E0, so this colour ends up as plain E0E0E0.
    EXPECT_EQ(ChartLabelBackground(0x800080), 0xE0E0E0u | 0x800080u);
    // The item is the text height plus 6.
    EXPECT_EQ(ChartListItemHeight(13), 19);
    struct Case {
        int series, height;
    } cases[] = {{2, 8}, {4, 27}, {6, 27}, {8, 46}};
    // The four heights fit 8 plus one item height of 19 for each full four series: 6 series give 8
    // + 19 = 27, and 8 give 8 + 2 x 19 = 46.
    for (const Case& c : cases) EXPECT_EQ(ChartListHeight(19, c.series), c.height) << c.series;
}
