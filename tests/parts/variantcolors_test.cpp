// Cell colours of the variant grids, as a table over the values of one painted row.
#include <gtest/gtest.h>

#include "parts/variantcolors.h"

using namespace vorak;

namespace {

// A default-constructed QVariant is invalid and stands for a database NULL here. That differs from
// 0: status 0 expects clBtnFace, a NULL status expects no colour at all.
const QVariant kNull;

// Each row becomes one VariantCellValues, and std::nullopt means that the rule gives the cell no
// colour of its own. For ProjSum the rest is Menge minus demand: 10 - 5 = 5 equals the minimum and
// is yellow, 10 - 6 = 4 is red, 10 - 4 = 6 is green. With art 1 the rest 0 - 9 is far below 5, yet
// green is expected. Field names are matched whatever their case, as "menge" and "STATUS" show.
TEST(VariantGridColors, CellColourTable) {
    struct Case {
        const char* name;
        const char* field;
        QVariant status, menge, mengeMin, projSum, art;
        // Tells a dataset without the minimum column from one whose minimum is NULL.
        bool hasMengeMin;
        std::optional<TColor> colour;
    } const cases[] = {
        // the rest after the projects' demand against the minimum
        {"demand leaves the minimum", "ProjSum", kNull, 10, 5, 5, 0, true, clVariantYellow},
        {"demand cuts into the minimum", "ProjSum", kNull, 10, 5, 6, 0, true, clVariantRed},
        {"demand leaves more", "ProjSum", kNull, 10, 5, 4, 0, true, clVariantGreen},
        {"demand as text", "ProjSum", kNull, 10, 5, QStringLiteral("6"), 0, true, clVariantRed},
        {"no demand", "ProjSum", kNull, 10, 5, kNull, 0, true, std::nullopt},
        {"no minimum field", "ProjSum", kNull, 10, kNull, 4, 0, false, std::nullopt},
        // work time keeps no stock
        {"work time demand", "ProjSum", kNull, 0, 5, 9, 1, true, clVariantGreen},
        {"work time stock", "Menge", kNull, 10, 5, kNull, 1, true, clBtnFace},
        {"part stock", "menge", kNull, 10, 5, kNull, 0, true, std::nullopt},
        // stock against the minimum
        {"stock at the minimum", "MengeMin", kNull, 5, 5, kNull, 0, true, clVariantYellow},
        {"stock below the minimum", "MengeMin", kNull, 4, 5, kNull, 0, true, clVariantRed},
        {"stock above the minimum", "MengeMin", kNull, 6, 5, kNull, 0, true, std::nullopt},
        {"no minimum", "MengeMin", kNull, 6, kNull, kNull, 0, true, std::nullopt},
        // the status buttons' colours
        {"status 3", "Status", 3, 0, 0, kNull, 0, true, TColor(0x00A0A0FF)},
        {"status 0", "STATUS", 0, 0, 0, kNull, 0, true, clBtnFace},
        {"status 9", "Status", 9, 0, 0, kNull, 0, true, clBtnFace},
        {"status NULL", "Status", kNull, 0, 0, kNull, 0, true, std::nullopt},
        {"other column", "Bezeichnung", 3, 4, 5, 6, 0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariantCellValues v;
        v.fieldName = QString::fromLatin1(c.field);
        // Menge and Art are present in every case, so the table says nothing about datasets that
        // lack them.
        v.hasMenge = true;
        v.hasMengeMin = c.hasMengeMin;
        v.hasArt = true;
        v.status = c.status;
        v.menge = c.menge;
        v.mengeMin = c.mengeMin;
        v.projSum = c.projSum;
        v.art = c.art;
        EXPECT_EQ(grdBVariCellColor(v), c.colour);
    }
}

}  // namespace
