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
    // The same number means different things in the two tables: 5 is "bestellt" for an estimate
    // and "testen" for a line, here with one colour. A number missing from the table is shown as
    // itself on clBtnFace, and NULL gives an empty text on the same colour.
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
    // The discount is a percentage: 35 less 10 percent is 31.5, and 100 percent leaves 0. A NULL
    // discount takes nothing off. A NULL or unreadable sum counts as 0, but a number held as text
    // is used.
    const Case cases[] = {
        {35.0, 10.0, 31.5}, {QVariant(), 10.0, 0.0}, {35.0, 0.0, 35.0},
        {35.0, QVariant(), 35.0}, {35.0, 100.0, 0.0}, {QStringLiteral("35.5"), QVariant(), 35.5},
        {QStringLiteral("kaputt"), 10.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KostenTotal(c.sum, c.rabatt), c.total) << c.sum.toString().toStdString();
}

TEST(CostLines, NumbersGrowFromTheHighestInUse) {
    // MAX over an estimate without lines returns NULL, so the first line gets number 1.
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
    // At level 1 the button shows for status 0 alone, and a NULL status is not treated as 0.
    // Levels 0 and 2 show it even for statuses 3 and 4.
    const Case cases[] = {{1, 0, true}, {1, 3, false}, {1, QVariant(), false}, {0, 3, true}, {2, 4, true}};
    for (const Case& c : cases) EXPECT_EQ(KostenDeleteVisible(c.level, c.status), c.visible) << c.level;
}

TEST(CostEstimates, GridColoursByStatusAndDeadline) {
    // The day is passed in, so the expected deadline colours do not depend on the clock.
    const QDate today(2026, 5, 10);
    struct Case {
        const char* field;
        QVariant value;
        bool lines;
        std::optional<TColor> color;
    };
    // Seen from 10 May, a date of yesterday or earlier gets 0x00A0A0FF, today and tomorrow
    // 0x00A0FFFF, and the day after tomorrow 0x00A0FFA0. No value means that the cell gets no
    // colour of its own, which differs from clBtnFace for the unknown status 7. A NULL status
    // therefore has no cell colour, although KostenStatusColor returns clBtnFace for it.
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

// Joining with '|' makes the borders between the list entries part of the expected text, including
// the leading blanks that keep the words apart. In the unlinking, the second statement finds its
// devices through a subselect on kostenpos, so it has to run while the lines of the estimate still
// exist.
TEST(CostEstimates, Statements) {
    EXPECT_EQ(KostenListSQL(5).join('|'), "SELECT * FROM kosten| WHERE Projekt_ID=5| ORDER BY Bezeichnung");
    // The name stays a bound parameter, and the ID handed in is left out of the count, so an
    // estimate does not collide with its own name.
    EXPECT_EQ(KostenNameCheckSQL(5, 0).join('|'),
              "SELECT COUNT(ID) FROM kosten WHERE Bezeichnung= :Bez AND Projekt_ID=5| AND ID<>0");
    // Without lines this sum is NULL, which KostenTotal turns into 0.
    EXPECT_EQ(KostenSumSQL(9).join('|'), "SELECT SUM(VPSum) FROM kostenpos| WHERE Kosten_ID=9");
    // The left join keeps lines that have no variant. The variant's columns get names with a
    // leading L because p.* already fills the result with the line's own columns.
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

namespace {

TEST(CostEstimateCopy, NameSkipsTheTakenOnesWithoutRegardToCase) {
    // "(copy)" is tried first, then the numbers from 1. "OFFER (COPY 1)" blocks "Offer (copy 1)",
    // so 2 is the first free one.
    EXPECT_EQ(KostenCopyName("Offer", {"Offer", "Offer (copy)", "OFFER (COPY 1)"}), "Offer (copy 2)");
    EXPECT_EQ(KostenCopyName("Offer", {"Offer"}), "Offer (copy)");
    EXPECT_EQ(KostenCopyName("Offer", {}), "Offer (copy)");
}

// Builds a position from the fields that decide the target and the name; a test that needs a price
// or a remark sets it afterwards. The texts are read as UTF-8 because "Lötzinn" is not plain
// ASCII.
TakeOverSource Source(qint64 id, qint64 part, qint64 variant, QVariant menge, const char* name, const char* symbol = "") {
    TakeOverSource s;
    s.id = id;
    s.bauteil = part;
    s.variante = variant;
    s.menge = menge;
    s.bezeichnung = QString::fromUtf8(name);
    s.symbol = QString::fromUtf8(symbol);
    return s;
}

TEST(CostEstimateTakeOver, TargetByVariantOrByPartWithoutVariant) {
    TakeOverLine r10k;
    r10k.bauteil = 1;
    r10k.variante = 7;
    TakeOverLine c;
    c.bauteil = 2;
    const QList<TakeOverLine> lines{r10k, c};
    struct Case {
        bool single;
        TakeOverSource src;
        int target;
    };
    // The target is an index into lines, where 0 holds part 1 with variant 7 and 1 holds part 2
    // without a variant; -1 means that no line fits. Position 4 has no part, so it matches
    // nothing. Position 5 equals position 1 except for the single flag, which alone rules out
    // merging.
    const Case cases[] = {
        {false, Source(1, 1, 7, 3, "R"), 0},
        {false, Source(2, 2, 0, 1, "C"), 1},
        {false, Source(3, 1, 0, 1, "R ohne Variante"), -1},  // the part's line has a variant
        {false, Source(4, 0, 0, 1, "Lötzinn"), -1},
        {true, Source(5, 1, 7, 3, "R"), -1},
    };
    for (const Case& c2 : cases) EXPECT_EQ(TakeOverTarget(c2.single, c2.src, lines), c2.target) << c2.src.id;
}

TEST(CostEstimateTakeOver, FillSumsQuantitiesAndTakesTheVariantsPrice) {
    TakeOverSource src = Source(11, 1, 7, 2, "R 10k");
    src.epreis = 0.05;
    src.bemerkung = QStringLiteral("SMD");
    const TakeOverVariant variant{0.12, QStringLiteral("ART-7"), QVariant(), QStringLiteral("r.pdf")};
    TakeOverLine fresh;
    // The flag true marks a new line, which takes its link, name and remark from the position.
    ASSERT_TRUE(TakeOverFill(fresh, true, src, &variant));
    EXPECT_DOUBLE_EQ(fresh.menge.toDouble(), 2);
    EXPECT_EQ(fresh.projektPos.toLongLong(), 11);
    EXPECT_DOUBLE_EQ(fresh.vpreis.toDouble(), 0.12) << "the variant's sales price wins";
    EXPECT_EQ(fresh.bezeichnung.toString(), "R 10k");
    EXPECT_EQ(fresh.beschreibung.toString(), "SMD");
    EXPECT_EQ(fresh.artikelNr.toString(), "ART-7");
    EXPECT_EQ(fresh.handbuch.toString(), "r.pdf");
    EXPECT_EQ(fresh.variante, 7);
    // merged into an existing line: the quantity grows, the link and the name stay
    TakeOverLine merged = fresh;
    // A link other than the position's own 11 shows whether the merge leaves it alone.
    merged.projektPos = 99;
    src.menge = 3;
    // The quantity becomes 2 + 3 = 5. The price is set again even on a merge: with no variant
    // given it changes from 0.12 to the position's 0.05.
    ASSERT_TRUE(TakeOverFill(merged, false, src, nullptr));
    EXPECT_DOUBLE_EQ(merged.menge.toDouble(), 5);
    EXPECT_EQ(merged.projektPos.toLongLong(), 99);
    EXPECT_DOUBLE_EQ(merged.vpreis.toDouble(), 0.05) << "no variant row read: the position's unit price";
    // a position named by its symbol only, and one with no text at all
    TakeOverLine bySymbol;
    EXPECT_TRUE(TakeOverFill(bySymbol, true, Source(12, 0, 0, 1, "", "J1"), nullptr));
    EXPECT_EQ(bySymbol.bezeichnung.toString(), "J1");
    TakeOverLine empty;
    // A name of blanks counts as no text, and the symbol is empty too, so the fill reports false.
    EXPECT_FALSE(TakeOverFill(empty, true, Source(13, 0, 0, 1, "  "), nullptr));
}

TEST(CostEstimateRenumber, OnlyRowsOutOfPlaceAreWritten) {
    // Each row's place in the list gives its number, counted from 1. Row 20 stands second and
    // already has number 2, so it is left out; 90 moves from 9 to 3, and 30, which had no number,
    // gets 4.
    const QList<std::pair<qint64, int>> plan = KostenRenumberPlan({{50, 5}, {20, 2}, {90, 9}, {30, QVariant()}});
    EXPECT_EQ(plan, (QList<std::pair<qint64, int>>{{50, 1}, {90, 3}, {30, 4}}));
}

TEST(CostEstimatePrice, VariantPriceAsNumberOrText) {
    // Text is accepted with a decimal comma or a point; NULL and text that is no number give 0.
    EXPECT_DOUBLE_EQ(KostenPriceOf(QVariant()), 0);
    EXPECT_DOUBLE_EQ(KostenPriceOf(12.5), 12.5);
    EXPECT_DOUBLE_EQ(KostenPriceOf(QStringLiteral("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(KostenPriceOf(QStringLiteral("1.5")), 1.5);
    EXPECT_DOUBLE_EQ(KostenPriceOf(QStringLiteral("teuer")), 0);
}

}  // namespace
