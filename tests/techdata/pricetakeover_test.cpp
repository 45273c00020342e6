// The plan of the price take-over: which tiers update, append or delete supplier price rows.
#include "techdata/pricetakeover.h"

#include <gtest/gtest.h>

using namespace vorak;

namespace {

// Plans are computed from plain values, without a database. PlanPriceTakeOver takes a shop reply,
// the index of one of its order numbers and the price rows stored for it, and gives the rows to
// write and the ids to delete. Stored rows are matched to checked tiers by quantity: a match is
// written under its old id, a new tier under id 0, and what stays unmatched is deleted. Index 0 is
// the searched number, and the later ones came with the reply. Tier builds one tier row, with the
// order number as second sub-item if nr is given.
TWebPriceRow Tier(const char* qty, const char* price, const char* nr = nullptr, bool checked = true) {
    TWebPriceRow r{QString::fromLatin1(qty), {QString::fromLatin1(price)}, checked};
    if (nr) r.subItems << QString::fromLatin1(nr) << "Cut Tape" << "" << "";
    return r;
}

TEST(PriceTakeOver, TiersOfTheSearchedNumber) {
    struct Case {
        const char* name;
        std::vector<TExistingPrice> existing;
        std::vector<TWebPriceRow> tiers;
        std::vector<qint64> updated;  // existing ids written, 0 for an appended row
        std::vector<qint64> deleted;
    };
    // In the first case quantities 1 and 10 find ids 11 and 12, and nothing matches 100, so 13
    // goes. In the last, the caption "x" counts as quantity 0 and therefore meets the stored row
    // with 0.
    const std::vector<Case> cases = {
        {"two of three kept", {{11, 1}, {12, 10}, {13, 100}}, {Tier("1", "0,5"), Tier("10", "0,4")}, {11, 12}, {13}},
        {"none checked: all go", {{11, 1}, {12, 10}}, {Tier("1", "0,5", nullptr, false)}, {}, {11, 12}},
        {"stored 1.0 matches 1", {{11, 1}}, {Tier("1", "0,5")}, {11}, {}},
        {"new tier appended", {}, {Tier("5", "1")}, {0}, {}},
        {"caption not a number", {{11, 0}}, {Tier("x", "1")}, {11}, {}},
    };
    for (const Case& c : cases) {
        TWebShopResult r;
        r.OrderNr = {"A"};
        r.Prices = c.tiers;
        const TPriceNumberPlan plan = PlanPriceTakeOver(r, 0, c.existing);
        std::vector<qint64> updated;
        for (const TPriceRowWrite& w : plan.writes) updated.push_back(w.id);
        EXPECT_EQ(updated, c.updated) << c.name;
        EXPECT_EQ(plan.deletes, c.deleted) << c.name;
        EXPECT_EQ(plan.bestellNr, "A");
    }
}

TEST(PriceTakeOver, RowValuesAndWindowDefaults) {
    TWebShopResult r;
    r.OrderNr = {"A"};
    r.MengeVPE = 7;
    r.MengeDiv = 3;
    // Prices are read with a comma as well as with a point.
    r.Prices = {TWebPriceRow{"10", {"0,0456", "A"}, true},                          // fewer than 4: window values
                TWebPriceRow{"100", {"0.03", "A", "EACH", "25", "x"}, true}};       // "x": 1
    const TPriceNumberPlan plan = PlanPriceTakeOver(r, 0, {});
    ASSERT_EQ(plan.writes.size(), 2u);
    EXPECT_DOUBLE_EQ(plan.writes[0].ePreisM, 0.0456);
    EXPECT_EQ(plan.writes[0].epMenge, 10);
    EXPECT_EQ(plan.writes[0].vpeMenge, 7);
    EXPECT_EQ(plan.writes[0].divMenge, 3);
    EXPECT_DOUBLE_EQ(plan.writes[1].ePreisM, 0.03);
    EXPECT_EQ(plan.writes[1].divMenge, 25);
    // The fourth sub-item is divMenge, the fifth vpeMenge. An unreadable fifth one falls back to
    // 1, not to the 7 of the window, which serves only rows that are too short.
    EXPECT_EQ(plan.writes[1].vpeMenge, 1);
}

TEST(PriceTakeOver, NumbersTheReplyAdded) {
    TWebShopResult r;
    r.OrderNr = {"A", "B", "C"};
    // With the package columns shown, the number in the second sub-item decides which order number
    // a tier belongs to. It is trimmed, so " B " counts for "B".
    r.ShowPackageColumns = true;
    r.Prices = {Tier("1", "0,1", "A", false), Tier("10", "0,05", " B "), Tier("25", "0,02", "C", false)};
    // "B" has a checked tier: 10 appended, its tier 5 goes
    TPriceNumberPlan b = PlanPriceTakeOver(r, 1, {{21, 5}});
    ASSERT_EQ(b.writes.size(), 1u);
    EXPECT_EQ(b.writes[0].epMenge, 10);
    EXPECT_EQ(b.writes[0].id, 0);
    EXPECT_EQ(b.deletes, std::vector<qint64>{21});
    // "C" without a checked tier keeps its rows
    TPriceNumberPlan c = PlanPriceTakeOver(r, 2, {{31, 25}});
    EXPECT_TRUE(c.writes.empty());
    EXPECT_TRUE(c.deletes.empty());
    // the searched number without a checked tier loses its rows
    TPriceNumberPlan a = PlanPriceTakeOver(r, 0, {{41, 1}});
    EXPECT_TRUE(a.writes.empty());
    EXPECT_EQ(a.deletes, std::vector<qint64>{41});
}

TEST(PriceTakeOver, RowsBelongingToANumber) {
    const TWebPriceRow named{"1", {"0,1", " B "}, true};
    const TWebPriceRow unnamed{"1", {"0,1"}, true};
    EXPECT_TRUE(PriceRowBelongs(named, false, "B"));
    EXPECT_FALSE(PriceRowBelongs(named, false, "A"));
    // With the column hidden the number in the row is ignored, so a row naming B is accepted for
    // A.
    EXPECT_TRUE(PriceRowBelongs(named, true, "A"));  // column hidden
    // No second sub-item means there is no number to compare, so the row is accepted.
    EXPECT_TRUE(PriceRowBelongs(unnamed, false, "A"));
}

}  // namespace
