// The Nexar search without a window: query text, request bodies, token expiry and the parts,
// sellers and tiers of a reply.
#include "techdata/nexar.h"

#include <gtest/gtest.h>

#include "foundation/numberformat.h"

using namespace vorak;

namespace {

// Feeds literal JSON and texts to the Nexar functions, with no network involved. One direction
// builds the query text, the search body and the token body; the other goes from a reply to its
// parts with ReadNexarResult, and from one part to its sellers and price tiers. Errors come back
// as text that names the member at fault. Json turns text that does not parse into an empty value,
// so a slip in a literal shows up as a missing member.
OrderedJson Json(const char* text) { return ParseOrderedJson(QString::fromUtf8(text)).value_or(OrderedJson()); }

TEST(Nexar, SearchTextIsOneGraphQLString) {
    struct Case {
        const char* search;
        const char* query;
    };
    for (const Case& c : {Case{"NE555", R"(q: "NE555", c: "EUR")"}, Case{R"(a"b\c)", R"(q: "a\"b\\c", c: "EUR")"},
                          Case{"x\ny\tz\x01", R"(q: "x\ny\tz\u0001", c: "EUR")"}}) {
        EXPECT_EQ(NexarQueryText(R"(q: "$SEEK$", c: "$EUR$")", QString::fromUtf8(c.search), "EUR"),
                  QString::fromUtf8(c.query))
            << c.search;
    }
    // only the first markers are replaced
    EXPECT_EQ(NexarQueryText("$SEEK$ $SEEK$ $EUR$", "a", "USD"), "a $SEEK$ USD");
    // the body is the query as a JSON string: a line break stays valid JSON
    const QByteArray body = NexarSearchBody(NexarQueryText(R"({ s(q: "$SEEK$") })", "x\ny", "EUR"));
    const std::optional<OrderedJson> parsed = ParseOrderedJson(QString::fromUtf8(body));
    ASSERT_TRUE(parsed);
    // The word is escaped twice, for the GraphQL string and for the JSON around it. Parsing the
    // body removes only the outer layer, so \n is still two characters here.
    EXPECT_EQ(JsonText(parsed->at("query")), R"({ s(q: "x\ny") })");
}

TEST(Nexar, TokenBodyAndExpiry) {
    // Unescaped, the & would split the secret into two fields and the + would be read as a blank.
    EXPECT_EQ(NexarTokenBody("a b", "s&c+r%t="),
              "grant_type=client_credentials&client_id=a%20b&client_secret=s%26c%2Br%25t%3D&scope=supply.domain");
    // Times are in days, and 120 seconds are taken off the lifetime: 3600 - 120 = 3480.
    EXPECT_DOUBLE_EQ(NexarTokenExpiry(100, 3600), 100 + 3480 / 86400.0);
    // Without a lifetime one day is assumed, less the same 120 seconds: 86280 / 86400 = 0.99861.
    EXPECT_DOUBLE_EQ(NexarTokenExpiry(100, std::nullopt), 100.9986111111111111);
}

TEST(Nexar, WrongRepliesNameTheirMember) {
    struct Case {
        const char* reply;
        const char* error;
        bool hits;
    };
    for (const Case& c : {Case{"{}", R"(E: Nexar wrong data received "data")", false},
                          Case{R"({"data": {}})", R"(E: Nexar wrong data received "supSearchMpn")", false},
                          Case{R"({"data": {"supSearchMpn": {}}})", R"(E: Nexar wrong data received "hits")", false},
                          Case{R"({"data": {"supSearchMpn": {"hits": 0}}})", R"(E: Nexar wrong data received "hits")", true},
                          Case{R"({"data": {"supSearchMpn": {"hits": 2}}})", R"(E: Nexar wrong data received "results")", true},
                          Case{R"({"data": {"supSearchMpn": {"hits": 1, "results": []}}})", "", true}}) {
        const TNexarResult r = ReadNexarResult(Json(c.reply));
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.reply;
        // hits is set once the number was read, even when it is 0 and the error names "hits" too.
        // That tells a search without a match from a reply that lacks the count.
        EXPECT_EQ(r.hits.has_value(), c.hits) << c.reply;
    }
    QString error;
    EXPECT_TRUE(NexarSellers(Json(R"({"sellers": {}})"), error).empty());
    EXPECT_EQ(error, R"(E: Nexar wrong data received "sellers")");
    EXPECT_TRUE(NexarSellers(Json(R"({"sellers": []})"), error).empty());
    // An empty list gets a different text from a member of the wrong type, which is reported as
    // plain "sellers".
    EXPECT_EQ(error, R"(E: Nexar wrong data received "sellers=0")");
}

TEST(Nexar, PartsSellersAndTiers) {
    // The separator is global and shapes the price texts below, so the old one is kept and put
    // back at the end.
    const QChar old = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char('.'));
    const OrderedJson reply = Json(R"({"data": {"supSearchMpn": {"hits": 2, "results": [
        {"part": {"mpn": "NE555", "sellers": [{"company": {"name": "Nobody"}, "offers": [{"sku": "x", "prices": []}]}]}},
        {"part": {"mpn": "NE555P", "sellers": [
            {"company": {"name": " Mouser "}, "offers": [{"sku": "", "prices": [{"quantity": 1}]},
                                                        {"sku": "595-NE555P", "inventoryLevel": 40,
                                                         "prices": [{"quantity": 1, "convertedPrice": 0.5},
                                                                    {"quantity": 100, "convertedPrice": 0.123456}]}]},
            {"company": {"name": "Arrow"}, "offers": [{"sku": "A1", "inventoryLevel": "many",
                                                       "prices": [{"quantity": 10, "convertedPrice": 0.4}]}]},
            {"company": {"name": ""}, "offers": [{"sku": "Z", "prices": [{"quantity": 1}]}]}]}}]}}})");
    const TNexarResult r = ReadNexarResult(reply);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(r.hits, 2);
    ASSERT_EQ(r.parts.size(), 2u);
    // parts keeps both entries, and listed holds the positions of those worth showing. Part 0 is
    // left out because its only offer has no prices.
    EXPECT_EQ(r.listed, std::vector<int>{1});
    QString error;
    const std::vector<TNexarSeller> sellers = NexarSellers(*r.parts[1], error);
    // The seller with the empty name is dropped. The rest are sorted by trimmed name, while index
    // keeps the position in the reply: Arrow comes first but has index 1. NexarTiers wants that
    // index, not the sorted position.
    ASSERT_EQ(sellers.size(), 2u);
    EXPECT_EQ(sellers[0].name, "Arrow");
    EXPECT_EQ(sellers[0].index, 1);
    EXPECT_EQ(sellers[1].name, "Mouser");
    EXPECT_EQ(sellers[1].stock, "40");
    // The arguments are the part, the seller's index in the reply and a quantity limit, where 0
    // means no limit. The offer with the empty sku still gives a tier, so there are 1 + 2.
    std::vector<TNexarTier> tiers = NexarTiers(*r.parts[1], 1, 0, 0);
    ASSERT_EQ(tiers.size(), 3u);
    EXPECT_EQ(tiers[1].sku, "595-NE555P");
    EXPECT_EQ(tiers[1].price, "0.50");
    // Prices show at least two decimals and are rounded to four at most: 0.5 gives 0.50, 0.123456
    // gives 0.1235.
    EXPECT_EQ(tiers[2].price, "0.1235");
    // Part 1, seller 0, offer 1, price 1, each counted from 0 in the reply.
    EXPECT_EQ(tiers[2].path, "1;0;1;1");
    EXPECT_EQ(tiers[0].stock, "n.v.");
    // Of the quantities 1, 1 and 100, the last is above the limit.
    EXPECT_EQ(NexarTiers(*r.parts[1], 1, 0, 10).size(), 2u);  // "Max Ab Menge" 10
    EXPECT_EQ(NexarTiers(*r.parts[1], 1, 1, 0)[0].stock, "n.v.");  // not a number
    SetDecimalSeparator(old);
}

}  // namespace
