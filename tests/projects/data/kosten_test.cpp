// Cost estimates without widgets: the status texts and colours, the total with its discount,
// the line numbering, the delete buttons under the delete protection, the grid colours and
// the statements of the lists.
#include <gtest/gtest.h>

#include "projects/data/kosten.h"
#include "ui/colors.h"

using namespace vorak;

namespace {

TEST(CostEstimates, StatusTextsAndColours) {
    struct Case {
        QVariant status;
        bool lines;
        QString text;
        TColor color;
    };
    const Case cases[] = {
        {QVariant(), false, "", clBtnFace},
        {0, false, "Angebot", 0x00A0A0FF},
        {1, false, "Angebot gesendet", 0x00A0FFFF},
        {5, false, "bestellt", 0x00FFC0FF},
        {7, false, "7", clBtnFace},
        {-1, false, "-1", clBtnFace},
        {3, true, "nicht bearbeiten", 0x00FFA0A0},
        {4, true, "storniert", 0x0082CAC9},
        {5, true, "testen", 0x00FFC0FF},
    };
    for (const Case& c : cases) {
        const auto& table = c.lines ? KostenPosStatuses() : KostenStatuses();
        EXPECT_EQ(KostenStatusText(c.status, table), c.text) << c.status.toString().toStdString();
        EXPECT_EQ(KostenStatusColor(c.status, table), c.color) << c.status.toString().toStdString();
    }
    // a renamed button's hint wins over the built-in text
    EXPECT_EQ(KostenStatusText(2, KostenStatuses(), [](int) { return QStringLiteral("erledigt"); }), "erledigt");
}

TEST(CostEstimates, TotalIsTheLinesSumLessTheDiscount) {
    struct Case {
        QVariant sum, rabatt;
        double total;
    };
    const Case cases[] = {
        {35.0, 10.0, 31.5}, {QVariant(), 10.0, 0.0}, {35.0, 0.0, 35.0},
        {35.0, QVariant(), 35.0}, {35.0, 100.0, 0.0}, {QStringLiteral("35.5"), QVariant(), 35.5},
        {QStringLiteral("kaputt"), 10.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KostenTotal(c.sum, c.rabatt), c.total) << c.sum.toString().toStdString();
}

TEST(CostLines, NumbersGrowFromTheHighestInUse) {
    EXPECT_EQ(KostenPosNextNr(QVariant()), 1);
    EXPECT_EQ(KostenPosNextNr(5), 6);
    EXPECT_EQ(KostenPosMaxNrSQL(12), "SELECT MAX(Nr) AS Mx FROM kostenpos WHERE Kosten_ID=12");
}

TEST(CostEstimates, DeleteButtonsUnderTheProtectionLevel) {
    struct Case {
        int level;
        QVariant status;
        bool visible;
    };
    const Case cases[] = {{1, 0, true}, {1, 3, false}, {1, QVariant(), false}, {0, 3, true}, {2, 4, true}};
    for (const Case& c : cases) EXPECT_EQ(KostenDeleteVisible(c.level, c.status), c.visible) << c.level;
}

TEST(CostEstimates, GridColoursByStatusAndDeadline) {
    const QDate today(2026, 5, 10);
    struct Case {
        const char* field;
        QVariant value;
        bool lines;
        std::optional<TColor> color;
    };
    const Case cases[] = {
        {"DGueltig", QDate(2026, 5, 10), false, 0x00A0FFFF},
        {"DGueltig", QDate(2026, 5, 11), false, 0x00A0FFFF},
        {"DGueltig", QDate(2026, 5, 9), false, 0x00A0A0FF},
        {"DGueltig", QDate(2026, 5, 12), false, 0x00A0FFA0},
        {"DAbnahme", QVariant(), false, std::nullopt},
        {"Status", 7, false, clBtnFace},
        {"Status", 2, false, 0x00A0FFA0},
        {"Status", QVariant(), false, std::nullopt},
        {"Termin", QDate(2026, 5, 1), true, 0x00A0A0FF},
        {"DAngebot", QDate(2026, 5, 1), true, std::nullopt},  // not a date column of the lines
        {"Bezeichnung", QStringLiteral("x"), false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KostenCellColor(QLatin1String(c.field), c.value, c.lines, today, false), c.color)
            << c.field << " " << c.value.toString().toStdString();
}

TEST(CostEstimates, Statements) {
    EXPECT_EQ(KostenListSQL(5).join('|'), "SELECT * FROM kosten| WHERE Projekt_ID=5| ORDER BY Bezeichnung");
    EXPECT_EQ(KostenNameCheckSQL(5, 0).join('|'),
              "SELECT COUNT(ID) FROM kosten WHERE Bezeichnung= :Bez AND Projekt_ID=5| AND ID<>0");
    EXPECT_EQ(KostenSumSQL(9).join('|'), "SELECT SUM(VPSum) FROM kostenpos| WHERE Kosten_ID=9");
    EXPECT_EQ(KostenPosListSQL().join('|'),
              "SELECT p.*, | l.ArtikelNr As LArtikelNr, l.ArtikelNr2 As LArtikelNr2, l.Barcode AS LBarcode, l.Art AS "
              "LArt,| l.ZNummer As LZNummer, l.ZHersteller As LZHersteller, l.ZULand As LZULand, l.ZURegion As "
              "LZURegion| FROM kostenpos p| LEFT JOIN bauteilvariante l ON (l.ID=p.BauteilVariante_ID)|ORDER BY Nr, "
              "Bezeichnung");
    // the unlinking goes first: single devices on the estimate, then on its lines, then the history
    EXPECT_EQ(KostenDeleteUnlinkSQL(9).join('|'),
              "UPDATE projekteinzel SET Kosten_ID=NULL, KostenPos_ID=NULL WHERE Kosten_ID=9|"
              "UPDATE projekteinzel SET KostenPos_ID=NULL WHERE KostenPos_ID IN (SELECT ID FROM kostenpos WHERE "
              "Kosten_ID=9)|UPDATE historie SET Kosten_ID=NULL WHERE Kosten_ID=9");
}

}  // namespace
