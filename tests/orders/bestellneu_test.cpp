// The rules of a new order line: its name, the search for an open line and the quantity
// of the supplier tab's order button.
#include <gtest/gtest.h>

#include "orders/bestellneu.h"

using namespace vorak;

// Fixes what a new order line is called, when an existing open line is found again, and how many
// pieces the offer button proposes. The functions only build strings and numbers, so the SQL is
// compared as text. A variant name replaces the part name when it starts with it, as BC547B does
// for BC547. The comparison is case-sensitive, so bc547b is appended instead.
TEST(DoBestellenRules, LineNames) {
    const struct {
        const char *part, *variant, *name;
    } cases[] = {{"BC547", "BC547B", "BC547B"}, {"BC547", "TO92", "BC547 TO92"}, {"BC547", "bc547b", "BC547 bc547b"},
                 {"BC547", "", "BC547"}};
    for (const auto& c : cases)
        EXPECT_EQ(BestellLineName(QString::fromLatin1(c.part), QString::fromLatin1(c.variant)), QString::fromLatin1(c.name));
    EXPECT_EQ(BestellPosName("", "10k", "0805"), "10k/0805");
    EXPECT_EQ(BestellPosName("", "10k", ""), "10k");
    EXPECT_EQ(BestellPosName("R1", "10k", "0805"), "R1");
}

TEST(DoBestellenRules, OpenLineSearchMatchesMissingReferencesAsEmpty) {
    EXPECT_EQ(BestellOpenLineSql(1, 5, 0, true).join('\n'),
              "SELECT ID FROM bestellen WHERE Status=0\n AND (Archiv=0 OR Archiv IS NULL)\n AND Bauteil_ID=1\n"
              "AND BauteilVariante_ID=5\nAND (Projekt_ID IS NULL OR Projekt_ID=0)");
    // Without a part the line can be recognised only by its name, so the :Bez parameter joins the
    // conditions. With a part ID, as above, it is absent. mid(2) skips the two leading entries
    // already checked there.
    EXPECT_EQ(BestellOpenLineSql(0, 0, 7, true).mid(2).join('\n'),
              "AND (Bauteil_ID IS NULL OR Bauteil_ID=0)\nAND (BauteilVariante_ID IS NULL OR BauteilVariante_ID=0)\n"
              "AND Projekt_ID=7\nAND Bezeichnung= :Bez ");
}

// A factor of 0 counts as 1, so {0, 10} gives 10 and {3, 0} gives 3. A product of 1 proposes
// nothing and returns 0, as {1, 1} and {0, 0} show.
TEST(DoBestellenRules, OfferButtonQuantity) {
    const struct {
        int epm;
        double vpe, menge;
    } cases[] = {{10, 100, 1000}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 10, 10}, {3, 0, 3}, {3, 1, 3}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(BestellOfferMenge(c.epm, c.vpe), c.menge) << c.epm << " " << c.vpe;
}
