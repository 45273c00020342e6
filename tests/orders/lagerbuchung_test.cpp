// The rules of a delivery booking: packing size, the delivered count and status, the
// variant's average price and the rest a mass booking stores.
#include <gtest/gtest.h>

#include "orders/lagerbuchung.h"

using namespace vorak;

// Follows the arithmetic of booking a delivery, with plain numbers in and out. A pack size feeds
// LiefBuchen, which adds the arriving packs to the delivered sum and derives the new state. The
// price and rest functions are independent of that step. Missing inputs have defined results: no
// offer, an entry index outside the list (-1 or 3 for three entries) and a size of 0 all give a
// pack size of 1.
TEST(DeliveryRules, PackSizeComesFromTheChosenOfferEntry) {
    TBestellAngebote offers(3);
    offers[1].VPEMenge = 10;
    offers[2].VPEMenge = 0;
    const struct {
        qint64 offer;
        int index;
        double pack;
    } cases[] = {{10, 1, 10}, {0, 1, 1}, {10, 2, 1}, {10, -1, 1}, {10, 3, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(BestellPackSize(c.offer, offers, c.index), c.pack) << c.offer << " " << c.index;
}

// Sums are counted in packs and compared with menge in pieces. 4 packs of 10 make 40 of 100, hence
// state 5; another 6 make 10 * 10 = 100, hence state 2. If nothing arrives or the amount is
// negative, there is no result, and the caller has nothing to store.
TEST(DeliveryRules, DeliveredCountSetsStatus) {
    const struct {
        double sum, arriving, pack, menge;
        std::optional<std::pair<double, int>> result;
    } cases[] = {
        {0, 4, 10, 100, std::make_pair(4.0, 5)},   // partly
        {4, 6, 10, 100, std::make_pair(10.0, 2)},  // complete
        {0, 3, 0, 3, std::make_pair(3.0, 2)},      // packing size 0 counts 1
        {0, 0, 10, 100, std::nullopt},             // nothing arriving
        {0, -1, 10, 100, std::nullopt},
    };
    for (const auto& c : cases) {
        TLagerBuchLine l;
        l.status = 1;
        l.liefSum = c.sum;
        l.liefMengeVPE = c.arriving;
        l.packSize = c.pack;
        l.menge = c.menge;
        const auto r = LiefBuchen(l);
        ASSERT_EQ(r.has_value(), c.result.has_value()) << c.sum << " " << c.arriving;
        if (!r) continue;
        EXPECT_DOUBLE_EQ(r->liefSum, c.result->first);
        EXPECT_EQ(r->status, c.result->second);
    }
}

// In the first row (50 * 1.0 + 50 * 2.0) / 100 gives 1.5. Without an old price or a positive
// stock, the new price is taken unchanged. A stock of -50 plus 50 would make the divisor 0.
TEST(DeliveryRules, VariantPriceIsTheWeightedAverage) {
    const struct {
        double before;
        QVariant old;
        double amount, price, expected;
    } cases[] = {
        {50, 1.0, 50, 2.0, 1.5},
        {50, QVariant(), 50, 2.0, 2.0},  // no price yet
        {50, 0.0, 50, 2.0, 2.0},
        {0, 1.0, 50, 2.0, 2.0},    // nothing in stock
        {-50, 1.0, 50, 2.0, 2.0},  // a negative sum never divides by zero
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(LagerBuchVariantPrice(c.before, c.old, c.amount, c.price), c.expected) << c.before;
}

// States 1, 2 and 5 book the difference, for example 10 - 4 = 6. The other states book nothing,
// and 12 stored of 10 ordered gives 0 instead of a negative rest.
TEST(DeliveryRules, MassBookingStoresWhatIsNotStoredYet) {
    const struct {
        int status;
        double ordered, stored, rest;
    } cases[] = {{5, 10, 0, 10}, {2, 10, 4, 6}, {1, 10, 10, 0}, {2, 10, 12, 0}, {0, 10, 0, 0}, {3, 10, 0, 0},
                 {4, 10, 0, 0},  {6, 10, 0, 0}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(LagerBuchRest(c.status, c.ordered, c.stored), c.rest) << c.status;
}
