// The distributors' replies mapped for the web price window, on small hand-written replies in
// the services' shapes; the raw reply trees of JSON and XML.
#include "techdata/webshopresult.h"

#include <gtest/gtest.h>

#include "fakehttpserver.h"
#include "foundation/numberformat.h"
#include "techdata/jsontree.h"
#include "techdata/xmltree.h"

using namespace vorak;
using vorak::test::FakeHttpServer;

namespace {

OrderedJson ShopJson(const QString& text) {
    std::optional<OrderedJson> v = ParseOrderedJson(text);
    // EXPECT instead of ASSERT because ASSERT needs a function returning void. Unreadable text
    // marks the test as failed and the caller goes on with a default OrderedJson.
    EXPECT_TRUE(v.has_value()) << text.toStdString();
    return v.value_or(OrderedJson());
}
OrderedJson JsonFixture(const char* name) {
    return ShopJson(QString::fromUtf8(FakeHttpServer::fixture(QStringLiteral("web/") + QLatin1String(name))));
}
QDomDocument XmlFixture(const char* name) {
    QDomDocument doc;
    // setContent's result is turned into bool explicitly, which works whether Qt returns a plain
    // bool or a result object.
    EXPECT_TRUE(bool(doc.setContent(FakeHttpServer::fixture(QStringLiteral("web/") + QLatin1String(name)))));
    return doc;
}

// A Farnell reply with one product whose members are given.
OrderedJson FarnellProduct(const QString& members) {
    // The members land inside the braces of the single product, so they are passed as bare name
    // and value pairs without braces of their own. The count of 1 is what makes the mapping read
    // the product, see FarnellReplyShapes.
    return ShopJson(QStringLiteral(R"({"premierFarnellPartNumberReturn": {"numberOfResults": 1, "products": [{%1}]}})")
                    .arg(members));
}

class ReplyMapping : public ::testing::Test {
protected:
    // The decimal separator outlives a single test, so the old one is kept and put back. The
    // expected price texts such as 0,50 depend on the comma set here.
    void SetUp() override {
        sep_ = DecimalSeparator();
        SetDecimalSeparator(QLatin1Char(','));
    }
    void TearDown() override { SetDecimalSeparator(sep_); }
    QChar sep_;
};

TEST_F(ReplyMapping, FarnellProductFillsTextsPricesAndDatasheets) {
    const TWebShopResult r = MapFarnellReply(JsonFixture("farnell_product.json"), {QStringLiteral("1234567")});
    ASSERT_TRUE(r.Mapped);
    EXPECT_EQ(r.LiefBeschr, "NE555P - Timer, 100 kHz, DIP-8");
    EXPECT_EQ(r.HerstellerBez, "NE555P");
    EXPECT_EQ(r.ProductStatus, "STOCKED");
    EXPECT_EQ(r.InStock, "120");
    EXPECT_TRUE(r.StatusText.isEmpty());
    // {10, 10} is not a break: from must be below to
    ASSERT_EQ(r.Prices.size(), 1u);
    EXPECT_EQ(r.Prices[0].caption, "1");
    // The price comes first, then the order number from the call's list. A price keeps at least
    // two decimals, so a half is written 0,50.
    EXPECT_EQ(r.Prices[0].subItems, (QStringList{"0,50", "1234567", "EACH", "1", "5"}));
    EXPECT_TRUE(r.Prices[0].checked);
    EXPECT_EQ(r.MengeVPE, 5);
    EXPECT_EQ(r.MengeDiv, 1);
    // the element without an address is no row; rows come unchecked, the box checked
    ASSERT_EQ(r.Datasheets.size(), 1u);
    EXPECT_EQ(r.Datasheets[0].caption, "Technical Data Sheet");
    EXPECT_EQ(r.Datasheets[0].url, "https://www.farnell.test/ds/ne555.pdf");
    EXPECT_FALSE(r.Datasheets[0].checked);
    EXPECT_TRUE(r.Boxes.Preis.checked);
    EXPECT_TRUE(r.Boxes.Datenb.checked);
    EXPECT_TRUE(r.Boxes.LiefBeschr.checked);
    EXPECT_TRUE(r.Boxes.HerstellerBez.checked);
    EXPECT_TRUE(r.Boxes.ArtikelNr.checked);
    EXPECT_EQ(r.Diagnostics, (QStringList{"iMengeVPE: 5", "iMengeDiv: 1"}));
    EXPECT_FALSE(r.StatusVisible());
}

// A known negative status replaces the level: level 5 with status -7 reads On Demand, not 5.
// Without such a status the level is shown if it is a whole number other than 0, also when sent as
// a text like "12"; 0 and 2.5 give an empty text.
TEST_F(ReplyMapping, FarnellStockTexts) {
    struct Case {
        const char* stock;
        const char* expected;
    };
    for (const Case& c : {Case{R"({"level": 120})", "120"}, Case{R"({"level": 0, "status": -4})", "Not Stocked"},
                          Case{R"({"level": 5, "status": -7})", "On Demand"},
                          Case{R"({"level": 5, "status": -3})", "No Longer Manufactured"},
                          Case{R"({"status": -2})", "Short Lead Time"}, Case{R"({"status": -1})", "Awaiting for Delivery"},
                          Case{R"({"level": 7, "status": 3})", "7"},  // unknown status keeps the level
                          Case{R"({"level": 0})", ""}, Case{R"({"level": "12"})", "12"},
                          Case{R"({"level": 2.5})", ""}}) {
        const TWebShopResult r =
            MapFarnellReply(FarnellProduct(QStringLiteral(R"("stock": %1)").arg(QLatin1String(c.stock))), {"1"});
        // The stock member's JSON is printed on failure, as the cases share one assertion.
        EXPECT_EQ(r.InStock, QString::fromUtf8(c.expected)) << c.stock;
    }
}

TEST_F(ReplyMapping, FarnellPriceElementsNeedFromToAndCost) {
    // Of the five elements the first has no cost, the third no from, and in the fourth 100 is
    // above 50. The second and the fifth remain, although the second sends its from and cost as
    // texts.
    const TWebShopResult r = MapFarnellReply(
        FarnellProduct(QStringLiteral(R"("prices": [{"from": 1, "to": 9}, {"from": "10", "to": 99, "cost": "0,1234567"},
                                                   {"cost": 1, "to": 5}, {"from": 100, "to": 50, "cost": 1},
                                                   {"from": 100, "to": 500, "cost": 0.03}])")),
        {"A", "B"});
    ASSERT_EQ(r.Prices.size(), 2u);
    EXPECT_EQ(r.Prices[0].caption, "10");  // as received
    // Rounded to four decimals: 0,1234567 becomes 0,1235. The cost 0.03 below needs just two and
    // stays 0,03.
    EXPECT_EQ(r.Prices[0].subItems.value(0), "0,1235");
    // The call passes two order numbers; the first one goes into the row.
    EXPECT_EQ(r.Prices[0].subItems.value(1), "A");
    EXPECT_EQ(r.Prices[1].caption, "100");
    EXPECT_EQ(r.Prices[1].subItems.value(0), "0,03");
}

TEST_F(ReplyMapping, FarnellReplyShapes) {
    // a count other than "1": "No data", texts and boxes still set (empty), the check still runs
    TWebShopResult r = MapFarnellReply(
        ShopJson(R"({"premierFarnellPartNumberReturn": {"numberOfResults": "2", "products": [{"displayName": "x"}]}})"), {"1"});
    // Mapped says that the reply's root was recognized, not that a product was found.
    EXPECT_TRUE(r.Mapped);
    EXPECT_EQ(r.StatusText, "No data");
    EXPECT_TRUE(r.StatusVisible());
    EXPECT_TRUE(r.LiefBeschr.isEmpty());
    EXPECT_FALSE(r.Boxes.LiefBeschr.checked);
    // Both quantities start from 1 and are reported even though no product was read.
    EXPECT_EQ(r.Diagnostics, (QStringList{"iMengeVPE: 1", "iMengeDiv: 1"}));

    // the root member second: tree only
    r = MapFarnellReply(ShopJson(R"({"x": 1, "premierFarnellPartNumberReturn": {"numberOfResults": 1, "products": []}})"),
                        {"1"});
    // The root member has to be the first one. If it isn't, prices and diagnostics stay empty too,
    // unlike the reply with a wrong count above.
    EXPECT_FALSE(r.Mapped);
    EXPECT_TRUE(r.Prices.empty());
    EXPECT_TRUE(r.Diagnostics.isEmpty());

    // Valid JSON without the expected first member: an array, null, a text and an empty object
    // must be turned down without reading further.
    for (const char* other : {"[]", "null", R"("text")", "{}"}) EXPECT_FALSE(MapFarnellReply(ShopJson(other), {"1"}).Mapped);
}

TEST_F(ReplyMapping, FarnellDiscontinuedWithoutPrices) {
    const TWebShopResult r = MapFarnellReply(JsonFixture("farnell_discontinued.json"), {"999"});
    // The product status moves into the visible status text here. In the test with the STOCKED
    // product, which has a price row, that text stays empty.
    EXPECT_EQ(r.StatusText, "NO_LONGER_STOCKED");
    EXPECT_TRUE(r.StatusVisible());
    EXPECT_EQ(r.InStock, "No Longer Manufactured");
    // A pack size that is no number falls back to 1 instead of 0.
    EXPECT_EQ(r.MengeVPE, 1);  // packSize "x"
    EXPECT_EQ(r.MengeDiv, 10);
    EXPECT_TRUE(r.Diagnostics.contains("iMengeVPE: 1"));
    // The boxes are decided one by one: this one is off while the description's box is on.
    EXPECT_FALSE(r.Boxes.HerstellerBez.checked);
    EXPECT_TRUE(r.Boxes.LiefBeschr.checked);
}

// Text before and after the number is dropped, so "ab 2,50 EUR" gives 2.5, and both comma and
// point are taken as decimal sign. A text without a readable number gives 0, as does "1,2,3" with
// its two commas; a caller can't tell these from a real price of 0.
TEST_F(ReplyMapping, PriceCleaning) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"1,23 €", 1.23}, Case{"€0,045", 0.045}, Case{"ab 2,50 EUR", 2.5}, Case{"0.5$", 0.5},
                          Case{"12", 12}, Case{"", 0}, Case{"EUR", 0}, Case{"1,2,3", 0}, Case{"3,10€/Stk", 3.1}}) {
        // fromUtf8 matters for the euro sign, which takes several bytes in UTF-8 but has to arrive
        // as one character.
        EXPECT_DOUBLE_EQ(CleanWebPrice(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST_F(ReplyMapping, MouserRestPart) {
    const TWebShopResult r = MapMouserReply(XmlFixture("mouser_rest.xml"), {"595-NE555DR"});
    ASSERT_TRUE(r.Mapped);
    EXPECT_EQ(r.LiefBeschr, "Precision timer, SO-8");  // a later element of the same name wins
    EXPECT_EQ(r.HerstellerBez, "NE555DR");
    // The stock is kept as text, including the space between the digits.
    EXPECT_EQ(r.InStock, "3 517");
    EXPECT_EQ(r.ProductStatus, "New Product");
    EXPECT_EQ(r.MengeDiv, 2500);
    EXPECT_EQ(r.MengeVPE, 1);
    // quantity 0 and elements of other names are no breaks
    ASSERT_EQ(r.Prices.size(), 2u);
    EXPECT_EQ(r.Prices[0].caption, "1");
    // Two sub items here, price and order number, where a Farnell row has five. Code reading
    // further columns must not count on them.
    EXPECT_EQ(r.Prices[0].subItems, (QStringList{"1,23", "595-NE555DR"}));
    EXPECT_EQ(r.Prices[1].caption, "100");
    EXPECT_EQ(r.Prices[1].subItems.value(0), "0,045");
    EXPECT_TRUE(r.Boxes.Preis.checked);
    ASSERT_EQ(r.Datasheets.size(), 2u);
    EXPECT_EQ(r.Datasheets[0].caption, "DataSheetUrl");
    EXPECT_EQ(r.Datasheets[1].caption, "ImagePath");
    EXPECT_EQ(r.Datasheets[1].url, "https://www.mouser.test/images/ne555.jpg");
    EXPECT_TRUE(r.Boxes.Datenb.checked);
    EXPECT_EQ(r.Diagnostics, (QStringList{"iMengeVPE: 1", "iMengeDiv: 2500"}));
}

TEST_F(ReplyMapping, MouserSoapRestriction) {
    const QDomDocument doc = XmlFixture("mouser_soap.xml");
    // The element under which the part search of the next test begins; for this reply it is the
    // response element.
    EXPECT_EQ(MouserDisplayRoot(doc).tagName(), "SearchByPartNumberResponse");
    const TWebShopResult r = MapMouserReply(doc, {"512-BC547B"});
    EXPECT_TRUE(r.Prices.empty());
    EXPECT_EQ(r.HerstellerBez, "BC547B");
    // With no price rows, the restriction is what the user gets to see as status, while the
    // manufacturer's number is still filled.
    EXPECT_EQ(r.StatusText, "Not available for your region");
    EXPECT_TRUE(r.StatusVisible());
}

// The search looks for the part among an element's children and, if there is none, goes on in the
// last child alone. In the "deep" case it goes from R to L to M and finds the part there. In the
// case after it R's last child is Empty, so the part under L is not reached.
TEST_F(ReplyMapping, MouserPartSearchFollowsLastChildren) {
    struct Case {
        const char* xml;
        const char* part;  // the part's first child's text, or "" for none
    };
    for (const Case& c :
         {Case{"<R><MouserPart><A>top</A></MouserPart></R>", "top"},
          Case{"<R><X/><L><MouserPart><A>two</A></MouserPart></L></R>", "two"},
          Case{"<R><L><MouserPart><A>first</A></MouserPart><E/></L></R>", "first"},
          Case{"<R><L><M><MouserPart><A>deep</A></MouserPart></M></L></R>", "deep"},
          Case{"<R><L><M><MouserPart><A>x</A></MouserPart></M></L><Empty/></R>", ""},  // last child has no children
          Case{"<R/>", ""}}) {
        QDomDocument doc;
        ASSERT_TRUE(bool(doc.setContent(QByteArray(c.xml))));
        const QDomElement part = FindMouserPart(MouserDisplayRoot(doc));
        // A null element is returned when nothing is found. Its first child is null as well and
        // has an empty text, which is why "" stands for no part.
        EXPECT_EQ(part.firstChildElement().text(), QString::fromUtf8(c.part)) << c.xml;
    }
}

TEST_F(ReplyMapping, DigiKeySearchedVariationFirst) {
    const QString searched = QStringLiteral("311-4.70KCRCT-ND");
    const TWebShopResult r = MapDigiKeyReply(JsonFixture("digikey_variations.json"), {searched}, searched, 1, 1);
    ASSERT_TRUE(r.Mapped);
    EXPECT_TRUE(r.ShowPackageColumns);
    // The searched number leads the list, and the numbers found in the reply's variations are
    // appended to it.
    EXPECT_EQ(r.OrderNr, (QStringList{searched, "311-4.70KCRTR-ND", "311-4.70KCRDKR-ND"}));
    struct Row {
        const char* caption;
        const char* price;
        const char* number;
        bool checked;
    };
    // Rows of the searched number are ticked, the others are offered unticked. The price breaks of
    // one variation stay together, so the captions run 1, 10, 5000 and then 1 again.
    const std::vector<Row> expected = {{"1", "0,10", "311-4.70KCRCT-ND", true},
                                       {"10", "0,046", "311-4.70KCRCT-ND", true},
                                       {"5000", "0,0021", "311-4.70KCRTR-ND", false},
                                       {"1", "0,10", "311-4.70KCRDKR-ND", false}};
    // ASSERT stops the test here, as the loop would otherwise index past the end of a shorter
    // list.
    ASSERT_EQ(r.Prices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.Prices[i].caption, expected[i].caption) << i;
        EXPECT_EQ(r.Prices[i].subItems.value(0), expected[i].price) << i;
        EXPECT_EQ(r.Prices[i].subItems.value(1), expected[i].number) << i;
        EXPECT_EQ(r.Prices[i].checked, expected[i].checked) << i;
        EXPECT_EQ(r.Prices[i].subItems.size(), 5) << i;
        EXPECT_EQ(r.Prices[i].subItems.value(4), "") << i;
    }
    EXPECT_EQ(r.Prices[0].subItems.value(2), "Cut Tape (CT)");
    EXPECT_EQ(r.Prices[2].subItems.value(3), "5000");
    EXPECT_TRUE(r.Boxes.Preis.checked);
    EXPECT_EQ(r.HerstellerBez, "RC0805FR-074K7L");
    EXPECT_EQ(r.LiefBeschr, "4.7 kOhms ±1% 0.125W Chip Resistor 0805");
    EXPECT_EQ(r.InStock, "1250000");
    EXPECT_EQ(r.ProductStatus, "Active");
    EXPECT_EQ(r.ProductUrl, "https://www.digikey.test/en/products/detail/yageo/RC0805FR-074K7L/727676");
    ASSERT_EQ(r.Datasheets.size(), 1u);
    EXPECT_EQ(r.Datasheets[0].caption, "DatasheetURL");
    EXPECT_FALSE(r.Datasheets[0].checked);
    // The box stays off although there is a datasheet row, unlike for Farnell and Mouser, where
    // rows turn it on.
    EXPECT_FALSE(r.Boxes.Datenb.checked);
    EXPECT_FALSE(r.Discontinued);
    EXPECT_FALSE(r.EndOfLife);
}

TEST_F(ReplyMapping, DigiKeyMembersOfOtherTypesAreSkipped) {
    struct Case {
        const char* product;
        bool discontinued, endOfLife;
        const char* stock;
        const char* status;
    };
    // Members count only in their expected type: true but not "true", 17 but not "17", and a
    // status inside an object but not as a bare text. Farnell's level is less strict and accepts
    // "12".
    for (const Case& c : {Case{R"("Discontinued": true)", true, false, "", ""},
                          Case{R"("EndOfLife": true, "Discontinued": "true")", false, true, "", ""},
                          Case{R"("QuantityAvailable": "17")", false, false, "", ""},
                          Case{R"("QuantityAvailable": 17, "ProductStatus": {"Status": "Obsolete"})", false, false, "17",
                               "Obsolete"},
                          Case{R"("ProductStatus": "Obsolete")", false, false, "", ""}}) {
        const TWebShopResult r = MapDigiKeyReply(ShopJson(QStringLiteral(R"({"Product": {%1}})").arg(QLatin1String(c.product))),
                                                 {"N"}, "N", 3, 4);
        EXPECT_EQ(r.Discontinued, c.discontinued) << c.product;
        EXPECT_EQ(r.EndOfLife, c.endOfLife) << c.product;
        EXPECT_EQ(r.InStock, QString::fromUtf8(c.stock)) << c.product;
        EXPECT_EQ(r.StatusText, QString::fromUtf8(c.status)) << c.product;  // no prices: the status text
        // None of these products carries quantities, so the 3 and 4 handed to the call come back
        // unchanged.
        EXPECT_EQ(r.MengeVPE, 3);
        EXPECT_EQ(r.MengeDiv, 4);
    }
    // without a usable product the boxes are still decided (all off) and the check runs
    const TWebShopResult r = MapDigiKeyReply(ShopJson(R"({"Product": []})"), {"N"}, "N", 1, 1);
    // Product is an array instead of an object and the reply still counts as mapped.
    EXPECT_TRUE(r.Mapped);
    EXPECT_FALSE(r.Boxes.HerstellerBez.checked);
}

TEST_F(ReplyMapping, DigiKeyNumbersAddedOnceIgnoringCase) {
    const TWebShopResult r = MapDigiKeyReply(
        ShopJson(R"({"Product": {"ProductVariations": [
            {"DigiKeyProductNumber": " abc-nd ", "StandardPricing": [{"BreakQuantity": 1, "UnitPrice": 1}]},
            {"DigiKeyProductNumber": "NOPRICE-ND"},
            {"DigiKeyProductNumber": "X-ND", "StandardPricing": []}]}})"),
        {"ABC-ND"}, "ABC-ND", 1, 1);
    // " abc-nd " equals ABC-ND once blanks and case are ignored, so it isn't added again.
    // NOPRICE-ND is left out for lack of a StandardPricing member, while X-ND has one and is added
    // although its empty list yields no row.
    EXPECT_EQ(r.OrderNr, (QStringList{"ABC-ND", "X-ND"}));
    ASSERT_EQ(r.Prices.size(), 1u);
    // Ticking compares more strictly than the number list does: blanks and case count here. With
    // its single row unticked, the price box is off too.
    EXPECT_FALSE(r.Prices[0].checked);  // " abc-nd " is not the first number as written
    EXPECT_FALSE(r.Boxes.Preis.checked);
}

TEST_F(ReplyMapping, VariantCheck) {
    // Starts with the four boxes ticked, so a box found unticked later was changed by
    // ApplyVariantCheck.
    auto fresh = [] {
        TWebShopBoxes b;
        b.HerstellerBez.checked = b.ArtikelNr.checked = b.LiefBeschr.checked = b.Datenb.checked = true;
        return b;
    };
    TWebShopBoxes b = fresh();
    // The targets are given in the order of the boxes below: manufacturer's number, article
    // number, description, datasheet. A target that already has a value unticks its box but leaves
    // it enabled.
    ApplyVariantCheck(b, TWebVariantTargets{"Bez", "Art", "Bem", "ds.pdf"});
    for (const TWebBox* box : {&b.HerstellerBez, &b.ArtikelNr, &b.LiefBeschr, &b.Datenb}) {
        EXPECT_FALSE(box->checked);
        EXPECT_TRUE(box->enabled);
    }
    b = fresh();
    // Just the second target is filled, so the article number's box alone loses its tick.
    ApplyVariantCheck(b, TWebVariantTargets{"", "Art", "", ""});
    EXPECT_TRUE(b.HerstellerBez.checked);
    EXPECT_FALSE(b.ArtikelNr.checked);
    EXPECT_TRUE(b.LiefBeschr.checked);
    EXPECT_TRUE(b.Datenb.checked);

    b = fresh();
    // Without a variant three boxes are unticked and disabled. The article number's box is
    // unticked as well but stays enabled.
    ApplyVariantCheck(b, std::nullopt);
    for (const TWebBox* box : {&b.HerstellerBez, &b.LiefBeschr, &b.Datenb}) {
        EXPECT_FALSE(box->checked);
        EXPECT_FALSE(box->enabled);
    }
    EXPECT_FALSE(b.ArtikelNr.checked);
    EXPECT_TRUE(b.ArtikelNr.enabled);
    // a later query with a variant enables them again
    ApplyVariantCheck(b, TWebVariantTargets{});
    EXPECT_TRUE(b.HerstellerBez.enabled && b.LiefBeschr.enabled && b.Datenb.enabled);
}

// Texts and images of a tree, one line per node, indented by depth.
void Dump(const TReplyNode& n, int depth, QStringList& out) {
    // A node "x" with image 9 at depth 1 becomes two blanks followed by "x (9)", so one string
    // comparison covers text, image and nesting.
    out << QString(depth * 2, QLatin1Char(' ')) + n.text + QStringLiteral(" (%1)").arg(n.image);
    for (const TReplyNode& c : n.children) Dump(c, depth + 1, out);
}

TEST(JsonTree, MembersInReplyOrderWithTypeImages) {
    QStringList lines;
    for (const TReplyNode& n : JsonReplyTree(ShopJson(R"({"z": 1, "b": [true, null], "a": {"s": "x"}, "e": {}})"))) Dump(n, 0, lines);
    // The order z, b, a, e is the reply's, not sorted. A member's node carries its name and the
    // image of its value's type; the value hangs below it with image -1, except null, which keeps
    // 6. Array elements are named by their index, and the empty object e has no children.
    EXPECT_EQ(lines, (QStringList{"z (8)", "  1 (-1)", "b (5)", "  0 (7)", "    true (-1)", "  1 (6)", "    null (6)",
                                  "a (4)", "  s (9)", "    x (-1)", "e (4)"}));
}

TEST(JsonTree, ScalarsAtTheTopAndDeepNesting) {
    std::vector<TReplyNode> top = JsonReplyTree(ShopJson(R"("text")"));
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].text, "text");
    // The top value itself gets no node when it is an array or object, so an empty one leaves an
    // empty list.
    EXPECT_EQ(JsonReplyTree(ShopJson("[]")).size(), 0u);

    // nesting far below any reply's stops at the limit instead of exhausting the stack
    const QString deep = QString(1000, QLatin1Char('[')) + QString(1000, QLatin1Char(']'));
    top = JsonReplyTree(ShopJson(deep));
    int depth = 0;
    // Follows first children in a loop rather than by recursion; the brackets are nested one in
    // another, so this path is the whole depth.
    for (const TReplyNode* n = top.empty() ? nullptr : &top[0]; n; n = n->children.empty() ? nullptr : &n->children[0])
        ++depth;
    // The lower bound keeps an empty or early cut tree from passing the limit check below.
    EXPECT_GT(depth, 100);
    EXPECT_LE(depth, kMaxReplyTreeDepth + 2);
}

TEST(XmlTree, ItemsTextsAndAttributes) {
    QDomDocument doc;
    ASSERT_TRUE(bool(doc.setContent(QByteArray(R"(<Part id="7"><Name>NE555</Name><Empty/><List>head<I>1</I></List></Part>)"))));
    QStringList lines;
    Dump(XmlReplyTree(doc.documentElement()), 0, lines);
    // An element holding just text gets image 9, while one with child elements or without content
    // gets 4. Text beside child elements, like head in List, is a node of its own. Attributes
    // follow after the child elements, each with a name=value node below.
    EXPECT_EQ(lines, (QStringList{"Part (4)", "  Name (9)", "    NE555 (-1)", "  Empty (4)", "  List (4)", "    head (-1)",
                                  "    I (9)", "      1 (-1)", "  id (9)", "    id=7 (-1)"}));
}

}  // namespace
