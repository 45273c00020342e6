// Price tiers of an order line and what the supplier combos, the variant combo and the
// "bestellt" button write into the line.
#include <gtest/gtest.h>

#include "orders/preisstaffel.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Art 1 marks an offer, as opposed to the plain supplier with Art 2 in Table. The defaults
// describe packs of one piece, an order step of one and no discount, so a test spells out just
// what it is about.
TBestellAngebot Offer(qint64 id, qint64 adr, const char* bz, const char* nr, int ep, double price, double vpe = 1.0,
                      double div = 1.0, double aRabatt = 0, double bRabatt = 0) {
    TBestellAngebot a;
    a.Art = 1;
    a.ID = id;
    a.Adr_ID = adr;
    a.Bz = QString::fromUtf8(bz);
    a.BestellNr = QString::fromUtf8(nr);
    a.EPMenge = ep;
    a.EPreis = price;
    a.VPEMenge = vpe;
    a.DivMenge = div;
    a.ARabatt = aRabatt;
    a.BRabatt = bRabatt;
    return a;
}

// The table as the fill leaves it: the empty entry, the offers, the separator, a supplier.
TBestellAngebote Table(std::initializer_list<TBestellAngebot> offers) {
    // The empty entry takes index 0, so the first offer is index 1, and the combo values expected
    // below are indexes into this table. Three offers give 0 empty, 1 to 3 offers, 4 separator, 5
    // supplier.
    TBestellAngebote t{TBestellAngebot{}};
    for (const TBestellAngebot& a : offers) t.push_back(a);
    // Without offers there is no separator, and Table({}) holds just the empty entry and supplier
    // 99.
    if (offers.size() > 0) t.push_back(TBestellAngebot{});
    TBestellAngebot plain;
    plain.Art = 2;
    plain.Adr_ID = 99;
    plain.Bz = QStringLiteral("Ohne");
    t.push_back(plain);
    return t;
}

// Status 0 is an open line. UseLief12 says which supplier is ordered from: 1 or 2, or 0 for
// neither.
TPreisLine Line(double menge, int status = 0, int use = 0) {
    TPreisLine l;
    l.Menge = menge;
    l.Status = status;
    l.UseLief12 = use;
    return l;
}

TPreisResult Calc(const TBestellAngebote& t, const TPreisLine& l, bool log = false,
                 std::function<std::optional<double>(qint64)> variantPrice = {}) {
    TPreisInput in;
    // The input holds a pointer, not a copy, so the table must outlive the call. A temporary such
    // as Table({}) in the argument list does, since it lives until the end of the full expression.
    in.offers = &t;
    // An index, not a count: the last entry that belongs to the table.
    in.lastItem = int(t.size()) - 1;
    in.combo1 = in.combo2 = 0;
    in.logOn = log;
    in.variantPrice = std::move(variantPrice);
    return CalcPreisstaffelLine(in, l);
}

// An invalid QVariant and a typed null both count as nothing, so the tests do not depend on which
// of them the calculation stores.
bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

TEST(PriceTier, OutgrownTierDroppedAndTheCheapestTotalWins) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    const TBestellAngebote t =
        Table({Offer(11, 3, "Muster", "123", 1, 1.00), Offer(12, 3, "Muster", "123", 10, 0.80), Offer(13, 3, "Muster", "123", 100, 0.30)});
    // For 50 pieces the tier of 10 replaces the tier of 1. The tier of 100 stays a candidate with
    // the quantity raised to its minimum: 100 * 0.30 = 30 beats 50 * 0.80 = 40, so twice the
    // needed amount is ordered.
    const TPreisResult r = Calc(t, Line(50), true);
    const TPreisLief& l1 = r.line.L[0];
    // BauteilAdr_ID takes the ID of the chosen offer, while Adr_ID takes its supplier.
    EXPECT_EQ(l1.BauteilAdr_ID.toLongLong(), 13);
    EXPECT_DOUBLE_EQ(l1.MengeVPE.toDouble(), 100);
    EXPECT_DOUBLE_EQ(l1.GPreis.toDouble(), 30.0);
    EXPECT_EQ(l1.Adr_ID.toLongLong(), 3);
    EXPECT_EQ(l1.BestellNr.toString(), QStringLiteral("123"));
    EXPECT_TRUE(IsNull(l1.Rabatt));
    EXPECT_EQ(r.combo1, 3);
    // one line per remaining candidate, cheapest first; the tier of 1 is gone
    EXPECT_EQ(r.log, (QStringList{"Muster 123 EPM:100 VPEM:1 MVPE:100 GP:30", "Muster 123 EPM:10 VPEM:1 MVPE:50 GP:40"}));
    // supplier 2 never names supplier 1's address
    EXPECT_TRUE(IsNull(r.line.L[1].Adr_ID));
    // With no second supplier the slot still gets the line's own quantity, not the 100 of supplier
    // 1.
    EXPECT_DOUBLE_EQ(r.line.L[1].MengeVPE.toDouble(), 50);
    EXPECT_EQ(r.pieces[0].label, QStringLiteral("* 1 ="));
    EXPECT_EQ(r.pieces[0].text, QStringLiteral("100"));
    EXPECT_TRUE(Calc(t, Line(50), false).log.isEmpty());
}

TEST(PriceTier, PacksFollowThePackingUnitAndTheOrderStep) {
    // The quantity is divided by the packing unit and rounded up to a multiple of the order step:
    // 250 / 100 = 2.5 becomes 3 with step 1 and 4 with step 2. With step 0.5 a quantity of 2.5 is
    // already a multiple and stays.
    const struct {
        double vpe, div, menge, packs;
    } cases[] = {
        {100, 1.0, 250, 3},  // whole packs
        {100, 2.0, 250, 4},  // the next multiple of the order step
        {1.0, 1.0, 2.5, 3},  // one piece per pack: the step of 1 lifts it
        {1.0, 0.5, 2.5, 2.5},
    };
    for (const auto& c : cases) {
        const TBestellAngebote t = Table({Offer(21, 4, "Lief", "A", 1, 2.00, c.vpe, c.div)});
        const TPreisResult r = Calc(t, Line(c.menge));
        EXPECT_DOUBLE_EQ(r.line.L[0].MengeVPE.toDouble(), c.packs) << c.vpe << " " << c.div << " " << c.menge;
        // The price is per pack, not per piece: 3 packs of 100 cost 6.00.
        EXPECT_DOUBLE_EQ(r.line.L[0].GPreis.toDouble(), 2.00 * c.packs);
    }
}

TEST(PriceTier, DiscountsOfSupplierAndOfferAddUp) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    const TPreisResult r = Calc(Table({Offer(31, 5, "Lief", "A", 1, 1.00, 1.0, 1.0, 5, 3)}), Line(10));
    // The percentages are added, not applied one after the other: 10 * 0.92 = 9.2, whereas 0.95 *
    // 0.97 would give 9.215, far outside the tolerance.
    EXPECT_NEAR(r.line.L[0].GPreis.toDouble(), 9.2, 1e-9);
    EXPECT_DOUBLE_EQ(r.line.L[0].Rabatt.toDouble(), 8);
    EXPECT_EQ(r.pieces[0].label, QStringLiteral("* 1 - 8% ="));
    const TPreisResult none = Calc(Table({Offer(31, 5, "Lief", "A", 1, 1.00)}), Line(10));
    // No discount is stored as null, not as 0.
    EXPECT_TRUE(IsNull(none.line.L[0].Rabatt));
}

TEST(PriceTier, AnOpenLineOrdersFromTheCheaperSupplier) {
    const TBestellAngebote t = Table({Offer(41, 6, "Billig", "B1", 1, 0.50), Offer(42, 7, "Teuer", "T1", 1, 1.00)});
    // The dearer offer costs 10 * 1.00 = 10 and the cheaper one 10 * 0.50 = 5, so the order of the
    // suppliers has to change.
    TPreisLine open = Line(10, 0, 1);
    open.L[0].Adr_ID = 7;  // the dearer supplier was chosen as supplier 1
    const TPreisResult swapped = Calc(t, open);
    EXPECT_EQ(swapped.line.L[0].Adr_ID.toLongLong(), 6);
    EXPECT_EQ(swapped.line.L[1].Adr_ID.toLongLong(), 7);
    // Supplier 7 moved from slot 1 to slot 2, and UseLief12 goes with it from 1 to 2.
    EXPECT_EQ(swapped.line.UseLief12.toInt(), 2);
    EXPECT_EQ(swapped.combo1, 1);
    EXPECT_EQ(swapped.combo2, 2);

    TPreisLine ordered = open;
    // The same line with status 1: the suppliers keep their slots although the second one is
    // cheaper.
    ordered.Status = 1;
    const TPreisResult kept = Calc(t, ordered);
    EXPECT_EQ(kept.line.L[0].Adr_ID.toLongLong(), 7);
    EXPECT_EQ(kept.line.L[1].Adr_ID.toLongLong(), 6);
    EXPECT_EQ(kept.line.UseLief12.toInt(), 1);
}

TEST(PriceTier, WithoutOffersTheSameSupplierTwiceIsCleared) {
    TPreisLine l = Line(10);
    // Both slots get the same supplier and order number, which makes the second a duplicate of the
    // first.
    for (TPreisLief& s : l.L) {
        s.Adr_ID = 8;
        s.BestellNr = QStringLiteral("X");
        s.MengeVPE = 10.0;
        s.EPreis = 1.0;
    }
    const TPreisResult r = Calc(Table({}), l);
    const TPreisLief& l2 = r.line.L[1];
    for (const QVariant* v : {&l2.Adr_ID, &l2.BauteilAdr_ID, &l2.BestellNr, &l2.EPreis, &l2.Rabatt}) EXPECT_TRUE(IsNull(*v));
    // The total of the cleared slot becomes 0 rather than null, and the quantity falls back to the
    // line's 10.
    EXPECT_DOUBLE_EQ(l2.GPreis.toDouble(), 0.0);
    EXPECT_DOUBLE_EQ(l2.MengeVPE.toDouble(), 10);
    EXPECT_EQ(r.line.L[0].Adr_ID.toLongLong(), 8);
    EXPECT_DOUBLE_EQ(r.line.L[0].GPreis.toDouble(), 10.0);
}

TEST(PriceTier, WithoutOffersTheVariantGivesThePrice) {
    TPreisLine l = Line(4);
    l.BauteilVariante_ID = 5;
    qint64 asked = 0;
    // The callback records which variant it was asked for. Its price of 0.25 goes into slot 1, and
    // 4 * 0.25 gives the total of 1.
    const TPreisResult r = Calc(Table({}), l, false, [&asked](qint64 v) -> std::optional<double> {
        asked = v;
        return 0.25;
    });
    EXPECT_EQ(asked, 5);
    EXPECT_DOUBLE_EQ(r.line.L[0].EPreis.toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(r.line.L[0].MengeVPE.toDouble(), 4);
    EXPECT_DOUBLE_EQ(r.line.L[0].GPreis.toDouble(), 1.0);
    EXPECT_TRUE(r.pieces[0].touched);
    // The calculation did set this display, but to hidden; touched tells that apart from one it
    // left alone.
    EXPECT_FALSE(r.pieces[0].visible);
}

TEST(PriceTier, ChangedCombosLoseAnOfferOfAnotherPart) {
    // the combo still points at an offer the line no longer has
    const TBestellAngebote t = Table({Offer(51, 3, "Muster", "1", 1, 1.0)});
    TPreisLine l = Line(2, 0, 1);
    l.L[0].BauteilAdr_ID = 77;
    l.L[0].Adr_ID = 3;
    // Built by hand because Calc starts both combos at 0 and lets lastItem reach the end of the
    // table, whereas this case needs a stale combo and an empty range.
    TPreisInput in;
    in.offers = &t;
    in.lastItem = 0;  // only the empty item: no candidates
    in.combo1 = 1;
    // Combo 1 points at offer 51 but the line holds offer 77. With no candidate left, the combo
    // returns to the empty entry, offer and address are cleared, and UseLief12 drops from 1 to 0.
    in.checkCombos = true;
    const TPreisResult r = CalcPreisstaffelLine(in, l);
    EXPECT_EQ(r.combo1, 0);
    EXPECT_TRUE(IsNull(r.line.L[0].BauteilAdr_ID));
    EXPECT_TRUE(IsNull(r.line.L[0].Adr_ID));
    EXPECT_EQ(r.line.UseLief12.toInt(), 0);
}

// ---- supplier combos, variant names and the ordered status --------------------------------

TEST(OrderEdit, PackingUnitsOfASupplierChoice) {
    // EPMenge is a minimum counted in packs: 50 pieces need one pack of 100 but are lifted to 5.
    // DivMenge rounds up to its multiple, so 550 pieces are 5.5 packs and become 10; 0 means no
    // step. A packing unit of 0 counts as 1, so 2.5 becomes 3.
    const struct {
        double vpe, ep, div, menge, packs;
    } cases[] = {
        {100, 1, 0, 200, 2}, {100, 1, 0, 201, 3}, {100, 1, 0, 250, 3}, {100, 5, 0, 50, 5},
        {100, 1, 5, 450, 5}, {100, 1, 5, 550, 10}, {0, 1, 0, 2.5, 3},
    };
    for (const auto& c : cases) {
        TBestellAngebot a = Offer(1, 1, "L", "N", int(c.ep), 1.0, c.vpe, c.div);
        EXPECT_DOUBLE_EQ(BestellPackUnits(c.menge, a), c.packs) << c.vpe << "/" << c.ep << "/" << c.div << " " << c.menge;
        for (int s : {0, 1}) {
            const std::optional<TAngebotChoice> ch = ChooseAngebot(Line(c.menge), s, a);
            // The optional is empty when a choice changes nothing, so it is checked before it is
            // dereferenced.
            ASSERT_TRUE(ch);
            EXPECT_DOUBLE_EQ(ch->line.L[s].MengeVPE.toDouble(), c.packs);
        }
    }
}

TEST(OrderEdit, SupplierChoiceWithoutOffer) {
    TPreisLine l = Line(7, 0, 1);
    l.L[0].Adr_ID = 3;
    l.L[0].BauteilAdr_ID = 11;
    l.L[0].BestellNr = QStringLiteral("123");
    l.L[0].EPreis = 0.5;
    l.L[0].GPreis = 3.5;
    // the empty item: the offer goes and the line no longer orders from supplier 1
    const std::optional<TAngebotChoice> empty = ChooseAngebot(l, 0, TBestellAngebot{});
    ASSERT_TRUE(empty);
    const TPreisLief& e = empty->line.L[0];
    // The address becomes 0, while order number and prices become null.
    EXPECT_EQ(e.Adr_ID.toLongLong(), 0);
    for (const QVariant* v : {&e.BestellNr, &e.EPreis, &e.GPreis}) EXPECT_TRUE(IsNull(*v));
    EXPECT_DOUBLE_EQ(e.MengeVPE.toDouble(), 7);
    EXPECT_EQ(empty->line.UseLief12.toInt(), 0);
    // a supplier without offer: its address, the offer cleared, the line's quantity
    TBestellAngebot plain;
    plain.Art = 2;
    plain.Adr_ID = 9;
    const std::optional<TAngebotChoice> other = ChooseAngebot(l, 0, plain);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->line.L[0].Adr_ID.toLongLong(), 9);
    EXPECT_EQ(other->line.L[0].BauteilAdr_ID.toLongLong(), 0);
    EXPECT_TRUE(IsNull(other->line.L[0].BestellNr));
    EXPECT_DOUBLE_EQ(other->line.L[0].MengeVPE.toDouble(), 7);
    // The line still has a supplier 1, so it goes on ordering from it; only the empty entry resets
    // this.
    EXPECT_EQ(other->line.UseLief12.toInt(), 1);
    // the same address and offer again changes nothing
    TBestellAngebot same = Offer(11, 3, "L", "123", 1, 0.5);
    // Supplier 3 and offer 11 are what slot 1 already holds, so there is no new line to return.
    EXPECT_FALSE(ChooseAngebot(l, 0, same));
}

TEST(OrderEdit, LineNameFromPartVariantAndPackage) {
    // A variant that contains the part's text replaces it; otherwise it is appended after a space.
    // The package comes last. The part's text is passed for both of the first two arguments.
    const struct {
        const char *part, *variant, *package, *name;
    } cases[] = {
        {"BC547", "BC547B", "", "BC547B"},
        {"BC547", "TO92", "", "BC547 TO92"},
        {"BC547", "BC547B", "TO-92", "BC547B TO-92"},
        {"bc547", "BC547B", "", "bc547 BC547B"},  // the part's text is looked for with its case
    };
    for (const auto& c : cases)
        EXPECT_EQ(BestellVariantName(QString::fromUtf8(c.part), QString::fromUtf8(c.part), QString::fromUtf8(c.variant),
                                     QString::fromUtf8(c.package)),
                  QString::fromUtf8(c.name));
    // A null variant adds nothing, not even a second space.
    EXPECT_EQ(BestellVariantName(QStringLiteral("BC547"), QStringLiteral("BC547"), QVariant(), QStringLiteral("TO-92")),
              QStringLiteral("BC547 TO-92"));
}

// A supplier counts as given by its ID or by its name alone. The result names the one filled slot
// and is empty when both or neither are filled, since then there is nothing to decide by.
TEST(OrderEdit, OrderedStatusChoosesTheOneSupplierGiven) {
    EXPECT_EQ(UseLief12ForOrdered(QVariant(), QString(), 4, QString()), 2);
    EXPECT_EQ(UseLief12ForOrdered(3, QString(), QVariant(), QString()), 1);
    EXPECT_EQ(UseLief12ForOrdered(QVariant(), QStringLiteral("X"), QVariant(), QString()), 1);
    EXPECT_FALSE(UseLief12ForOrdered(3, QString(), 4, QString()));
    EXPECT_FALSE(UseLief12ForOrdered(QVariant(), QString(), QVariant(), QString()));
}

}  // namespace

TEST(PriceTier, LineTotals) {
    struct Case {
        QVariant price, qty, discount;
        std::optional<double> total;
    };
    // A null that still has the type double, as opposed to the invalid QVariant() in the third
    // case. Both mean no discount.
    const QVariant null = QVariant(QMetaType(QMetaType::Double));
    // A missing discount counts as 0, but a missing price or quantity gives no total at all. With
    // 10 percent, 2.5 * 4 = 10 becomes 9.
    const Case cases[] = {
        {2.5, 4, 0, 10.0}, {2.5, 4, null, 10.0}, {2.5, 4, QVariant(), 10.0}, {2.5, 4, 10, 9.0},
        {2.5, null, 10, std::nullopt}, {null, 4, 0, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CalcPreisSummeValue(c.price, c.qty, c.discount), c.total);
}
