// The supplier offers of an order line and the variant list, read from an SQLite file.
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "orders/angebote.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Builds a small SQLite database with suppliers and offers for each test and reads it back through
// the fill functions. A fill returns three things that belong together: the texts of a list, an
// object ID for each text, and the positions to select for the first and second supplier. It also
// writes details to a table whose index is the position in the list. The table belongs to the
// fixture, so a second fill in the same test works on what the first one left.
class OfferFill : public ::testing::Test {
protected:
    void SetUp() override {
        db = test::ScratchDb::sqlite(dir.file("offers.sq3"));
        test::createTables(*db, {"adr", "bauteiladr", "bauteilvariante", "gehause"});
        // Address 5 is no supplier and must not turn up in any list. Address 4 is blocked but
        // still a supplier, so it is listed with the mark. Offer 13 belongs to part 2 and checks
        // the filter by part.
        for (const char* sql : {
                 "INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt, Rabatt) VALUES (3, 'Muster', 1, 0, 2)",
                 "INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt, Rabatt) VALUES (4, 'Zapf', 1, 1, 0)",
                 "INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (5, 'Kein Lieferant', 0, 0)",
                 // part 1 without variant (NULL and 0), with variant 7, and another part
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge, Rabatt) "
                 "VALUES (10, 1, NULL, 3, '123', 10, 0.5, 100, 1)",
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) "
                 "VALUES (11, 1, 0, 4, 'Z-1', 1, 2, 1)",
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, DivMenge) "
                 "VALUES (12, 1, 7, 3, '777', 0, 1.25, 5)",
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BestellNr, EPMenge, EPreis) VALUES (13, 2, 3, 'X', 1, 9)",
             })
            db->conn->ExecSQL(QString::fromUtf8(sql));
    }
    TBestellAngebotItems fill(const TBestellAngebotLine& line) {
        return FillBestellAngebote(*db->conn, line, table, QStringLiteral("Gesperrt"));
    }
    // Members are destroyed in reverse order, so db goes before dir, the directory that holds its
    // file. Swapping them would take the directory away while the database is still open.
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
    TBestellAngebote table;
};

TEST_F(OfferFill, OffersOfTheLineThenASeparatorThenEverySupplier) {
    // The prices in the texts use the decimal separator in force, so it is fixed for the test; a
    // comma would break the comparison.
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    TBestellAngebotLine line;
    line.Bauteil_ID = 1;
    // The first supplier is given by its offer and the second only by its address, to take both
    // ways of finding the selected item.
    line.Lief1_BauteilAdr_ID = 11;
    line.Lief2_Adr_ID = 4;
    const TBestellAngebotItems items = fill(line);
    EXPECT_EQ(items.texts, (QStringList{"", "Muster: 123 [10×0.50] [VPE 100]", "Zapf (Gesperrt): Z-1 [1×2.00]", "--------",
                                        "Muster", "Zapf (Gesperrt)"}));
    // The IDs above the separator are offers and those below are addresses, so an ID alone does
    // not tell what it is. Art in the table does: 1 for an offer, 0 for the separator, 2 for a
    // supplier.
    EXPECT_EQ(items.objects, (QList<qint64>{0, 10, 11, 0, 3, 4}));
    EXPECT_EQ(items.index1, 2);  // by the offer
    EXPECT_EQ(items.index2, 5);  // no offer of that line: by the address
    const TBestellAngebot& a = table[1];
    EXPECT_EQ(a.Art, 1);
    EXPECT_EQ(a.ID, 10);
    EXPECT_EQ(a.Adr_ID, 3);
    // Two discounts are kept apart: ARabatt comes from the address, BRabatt from the offer. A
    // plain supplier entry still carries the first one.
    EXPECT_DOUBLE_EQ(a.ARabatt, 2);
    EXPECT_DOUBLE_EQ(a.BRabatt, 1);
    EXPECT_DOUBLE_EQ(a.DivMenge, 1.0);  // not given: one
    EXPECT_EQ(a.Bauteil_ID, 1);
    EXPECT_EQ(table[3].Art, 0);
    EXPECT_EQ(table[4].Art, 2);
    EXPECT_EQ(table[4].ID, 0);
    EXPECT_DOUBLE_EQ(table[4].ARabatt, 2);
}

// With a variant set, offers without a variant are left out too, so of the three offers of part 1
// only number 12 remains.
TEST_F(OfferFill, AVariantSeesOnlyItsOwnOffers) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    TBestellAngebotLine line;
    line.Bauteil_ID = 1;
    line.BauteilVariante_ID = 7;
    const TBestellAngebotItems items = fill(line);
    EXPECT_EQ(items.texts.mid(0, 3), (QStringList{"", "Muster: 777 [0×1.25]", "--------"}));
    // The stored quantity is 0. The text shows it unchanged, but the table raises it to 1.
    EXPECT_EQ(table[1].EPMenge, 1);  // at least one
    EXPECT_DOUBLE_EQ(table[1].VPEMenge, 1.0);
    EXPECT_DOUBLE_EQ(table[1].DivMenge, 5.0);
    EXPECT_EQ(table[1].BauteilVariante_ID, 7);
    // The line names no supplier, so the blank first item is selected.
    EXPECT_EQ(items.index1, 0);
}

TEST_F(OfferFill, NoOffersNoSeparatorAndTheTableKeepsItsLength) {
    TBestellAngebotLine line;
    line.Bauteil_ID = 1;
    fill(line);
    const size_t before = table.size();
    // The first fill uses six entries, the second only three. Without this check the comparison at
    // the end could pass on a table that never grew.
    ASSERT_GE(before, 6u);
    line.Bauteil_ID = 99;
    const TBestellAngebotItems items = fill(line);
    EXPECT_EQ(items.texts, (QStringList{"", "Muster", "Zapf (Gesperrt)"}));
    EXPECT_EQ(table[1].Art, 2);
    // The table does not shrink, so its length says nothing about the number of items; a caller
    // must go by the returned texts.
    EXPECT_EQ(table.size(), before);
}

// Each part of the text appears only if it has a value: no price means no bracket, and a price
// without a quantity stands alone. A packing unit of 1 or 0 is left out, while 2.5 is shown
// without added zeros.
TEST(OfferText, PackingUnitOfOneAddsNothing) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    EXPECT_EQ(BestellAngebotText("Muster", false, "Gesperrt", "123", 10, 0.5, 1.0), QString::fromUtf8("Muster: 123 [10×0.50]"));
    EXPECT_EQ(BestellAngebotText("Muster", false, "Gesperrt", "", QVariant(), QVariant(), 0), QStringLiteral("Muster"));
    EXPECT_EQ(BestellAngebotText("Muster", true, "Gesperrt", "1", QVariant(), 3, 2.5),
              QStringLiteral("Muster (Gesperrt): 1 [3.00] [VPE 2.5]"));
}

TEST_F(OfferFill, VariantItemsNameArticleAndPackage) {
    for (const char* sql : {
             "INSERT INTO gehause (ID, Bezeichnung) VALUES (1, 'TO-92')",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, ArtikelNr, Gehause_ID) VALUES (7, 1, 'BC547B', 'A7', 1)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (8, 1, NULL)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, ArtikelNr) VALUES (9, 1, 'A9')",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (10, 2, 'Fremd')",
         })
        db->conn->ExecSQL(QString::fromUtf8(sql));
    // Variant 10 belongs to part 2, so three variants and the blank first entry are expected.
    const TCaseItems items = FillCaseItems(*db->conn, 1);
    ASSERT_EQ(items.texts.size(), 4);
    EXPECT_EQ(items.texts[0], QString());
    EXPECT_EQ(items.objects[0], 0);
    // The variants are sorted before comparing, so the test does not depend on the order in which
    // the query returns them.
    QStringList rest = items.texts.mid(1);
    rest.sort();
    // Variant 8 has neither name nor article number and shows "-". Variant 9 has only the number,
    // which then stands without brackets.
    EXPECT_EQ(rest, (QStringList{"-", "A9", "BC547B (A7) / TO-92"}));
    EXPECT_EQ(BestellCaseText(QString(), QString(), QStringLiteral("SOT23")), QStringLiteral("SOT23"));
}

}  // namespace
