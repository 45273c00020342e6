// Stock grid colours, status texts and the button rules of the stock tab.
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "parts/bkiste.h"

using namespace vorak;

namespace {

// Runs the display rules behind the stock grid without a window: cell colours, reference variant,
// status texts, button states and list helpers. Most tests build a small input struct, call one
// function and compare the result, several of them through tables of named cases. "Today" is a
// fixed date, so the expiry cases give the same result on any day. The scan test is the exception:
// it installs a global scan mark source that the grid reads through a dataset, and has to clear it
// again.
const QDate kToday(2026, 3, 14);

// Gives a neutral cell on variant 10 in box 4; a case then changes only the fields it is about.
// The scan cases rely on these two IDs.
StockCell cell(const char* field, bool reference = true) {
    StockCell c;
    c.fieldName = QString::fromLatin1(field);
    c.referenceRow = reference;
    c.today = kToday;
    c.rowVariantId = 10;
    c.rowKisteId = 4;
    return c;
}

TEST(StockGrid, CellColours) {
    struct Case {
        const char* name;
        StockCell cell;
        std::optional<TColor> brush;
        std::optional<TColor> font;
    };
    // Takes the cell by value and returns the changed copy, so that each case fits into one
    // initialiser.
    auto with = [](StockCell c, auto f) {
        f(c);
        return c;
    };
    const QVariant null;
    // The quantity is compared with the minimum: 3 against 5 is red, 3 against 3 yellow, 4 against
    // 3 green. Expiry follows the same pattern: yesterday red, today yellow, tomorrow green. The
    // spelling "mengemin" shows that the column name is matched in any case. A scan mark needs
    // both variant and box: 10/4 colours even a related row teal, while 10/5 leaves the own row
    // light green.
    const Case cases[] = {
        {"min_empty_own_row", with(cell("MengeMin"), [&](StockCell& c) { c.mengeMin = null; }), clStockLightGreen, {}},
        {"min_empty_related_row", with(cell("MengeMin", false), [&](StockCell& c) { c.mengeMin = null; }), {}, {}},
        {"below_min", with(cell("mengemin"), [](StockCell& c) { c.menge = 3; c.mengeMin = 5; }), clStockRed, {}},
        {"at_min", with(cell("MengeMin"), [](StockCell& c) { c.menge = 3; c.mengeMin = 3; }), clStockYellow, {}},
        {"above_min", with(cell("MengeMin"), [](StockCell& c) { c.menge = 4; c.mengeMin = 3; }), clStockGreen, {}},
        {"haltbar_today", with(cell("Haltbar"), [](StockCell& c) { c.haltbar = kToday; }), clStockYellow, {}},
        {"haltbar_yesterday", with(cell("Haltbar"), [](StockCell& c) { c.haltbar = kToday.addDays(-1); }), clStockRed, {}},
        {"haltbar_tomorrow", with(cell("Haltbar"), [](StockCell& c) { c.haltbar = kToday.addDays(1); }), clStockGreen, {}},
        {"status_aktiv", with(cell("Status"), [](StockCell& c) { c.status = 5; }), clStockTeal, clWhite},
        {"status_unknown", with(cell("Status"), [](StockCell& c) { c.status = 9; }), clBtnFace, {}},
        {"box_status_extern", with(cell("KStatus"), [](StockCell& c) { c.kstatus = 6; }), RGBToColor(255, 176, 0), {}},
        {"other_column_own_row", cell("Info"), clStockLightGreen, {}},
        {"other_column_read_only", with(cell("Lagerort"), [](StockCell& c) { c.fieldReadOnly = true; }),
         RGBToColor(208, 240, 208), {}},
        {"other_column_related_row", cell("Info", false), {}, {}},
        {"project_page_scan_marks_row",
         with(cell("Info", false), [](StockCell& c) { c.projectPage = true; c.scanVariantId = 10; c.scanKisteId = 4; }),
         clStockTeal, {}},
        {"project_page_scan_other_box",
         with(cell("Info"), [](StockCell& c) { c.projectPage = true; c.scanVariantId = 10; c.scanKisteId = 5; }),
         clStockLightGreen, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StockCellColor got = grdBKisteCellColor(c.cell);
        // Both sides are optionals: {} in a case demands that no colour is set at all, not merely
        // a default one.
        EXPECT_EQ(got.brush, c.brush);
        EXPECT_EQ(got.font, c.font);
    }
}

TEST(StockGrid, ReferenceVariantAndQueuedError) {
    StockGridSource s;
    s.qBVariID = 10;
    s.qPPosBauteilVariante_ID = 20;
    s.datasetName = "qBKiste";
    EXPECT_EQ(StockGridReferenceVariant(s), 10);
    s.datasetName = "qLagerPPos";
    EXPECT_EQ(StockGridReferenceVariant(s), 20);
    // The dataset is still qLagerPPos, which alone gave 20; a master variant takes precedence over
    // it.
    s.masterVariant = 30;
    EXPECT_EQ(StockGridReferenceVariant(s), 30);
    // Without the reset 30 would still win and the tag would not be reached.
    s.masterVariant.reset();
    s.datasetName = "qSonst";
    s.tag = 7;
    EXPECT_EQ(StockGridReferenceVariant(s), 7);
    // Tag 0 counts as no variant, so the result is empty rather than 0.
    s.tag = 0;
    EXPECT_EQ(StockGridReferenceVariant(s), std::nullopt);
    EXPECT_EQ(StockGridErrorText("qSonst"), "Query Fehler !!! grdBKisteDrawColumnCell() qSonst");
    StockGridErrorQueue q;
    // True comes once per dataset name: a second error of qSonst is held back, while qAnders still
    // gets its own first one.
    EXPECT_TRUE(q.takeFirst("qSonst"));
    EXPECT_FALSE(q.takeFirst("qSonst"));
    EXPECT_TRUE(q.takeFirst("qAnders"));
}

TEST(StockGrid, ScanMarkOfTheProjectStorageLists) {
    TMemDataset ds;
    ds.setObjectName(QStringLiteral("qLagerPPos"));
    ds.AddField(QStringLiteral("BauteilVariante_ID"), TFieldKind::Integer);
    ds.AddField(QStringLiteral("Kiste_ID"), TFieldKind::Integer);
    ds.AddField(QStringLiteral("Info"), TFieldKind::String, 20);
    ds.Open();
    // Rows 1 and 2 each differ from the mark 10/4 in one value, the box or the variant, so both
    // parts of the match are tested.
    for (const auto& [v, k] : {std::pair{10, 4}, std::pair{10, 5}, std::pair{11, 4}}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsInteger(v);
        ds.FieldByName(QStringLiteral("Kiste_ID"))->SetAsInteger(k);
        ds.Post();
    }
    StockScanMark mark;
    // The source is asked with the dataset's object name. It reads mark by reference, so each
    // later assignment takes effect without installing it again, and it derives projectPage from
    // the name alone.
    SetStockScanMarkSource([&](const QString& name) {
        StockScanMark m = mark;
        m.projectPage = name == QLatin1String("qLagerPPos");
        return m;
    });
    const TField& info = *ds.FieldByName(QStringLiteral("Info"));
    auto teal = [&](int row) { return StockGridCellColor(ds, row, info, 99, kToday).brush == std::optional<TColor>(clStockTeal); };
    mark = {false, 10, 4};
    EXPECT_TRUE(teal(0));
    EXPECT_FALSE(teal(1));  // another box
    EXPECT_FALSE(teal(2));  // another variant
    mark = {false, 10, 0};  // any box
    EXPECT_TRUE(teal(0));
    EXPECT_TRUE(teal(1));
    mark = {};
    EXPECT_FALSE(teal(0));
    ds.setObjectName(QStringLiteral("qBKiste"));  // not a list of the project page
    // The same mark coloured row 0 teal before; only the changed object name turns it off.
    mark = {false, 10, 0};
    EXPECT_FALSE(teal(0));
    // The installed lambda refers to locals of this test and must not outlive them.
    SetStockScanMarkSource({});
}

TEST(StockGrid, StatusButtonsAndTexts) {
    QString captions;
    // Joining the captions checks their text and their order in one comparison.
    for (const auto& b : BKisteStatusButtons()) captions += b.caption;
    EXPECT_EQ(captions, "FGLPNAM");
    EXPECT_EQ(qBKisteStatusGetText(QVariant()), "");
    EXPECT_EQ(qBKisteStatusGetText(6), "Menge prüfen");
    // A number without a text is shown as the number itself, whereas null gives an empty text.
    EXPECT_EQ(qBKisteStatusGetText(12), "12");
    EXPECT_EQ(qKisteStatusGetText(QVariant(), true, QVariant()), "---");
    EXPECT_EQ(qKisteStatusGetText(QVariant(), true, 3), "");
    EXPECT_EQ(qKisteStatusGetText(7), "Bestücker Kiste prüfen");
    EXPECT_EQ(qArtProjGetText(false, 3), "Messpunkt");
    EXPECT_EQ(qArtProjGetText(false, 9), "9");
    EXPECT_EQ(qArtProjGetText(true, 1), "");
    // Regal 1 stands second but has ID 1, so the lookup must go by ID and not by position. IDs
    // missing from the list, 2 and 0 here, give an empty text.
    const QList<QPair<QString, int>> boxes{{"Box 4", 4}, {"Regal 1", 1}};
    EXPECT_EQ(qBKisteKiste_IDGetText(1, boxes), "Regal 1");
    EXPECT_EQ(qBKisteKiste_IDGetText(2, boxes), "");
    EXPECT_EQ(qBKisteKiste_IDGetText(0, boxes), "");
}

TEST(StockGrid, StockTabButtonRules) {
    struct Case {
        const char* name;
        BKisteState state;
        BKisteButtons expected;
    };
    // The flags are positional. related_row differs from own_row_browse only in the fifth input,
    // and only the fifth button changes. read_only_editing differs from editing in the fourth
    // input and leaves just two buttons enabled.
    const Case cases[] = {
        {"own_row_browse", {true, false, false, false, true}, {true, true, false, false, true, true, true}},
        {"related_row", {true, false, false, false, false}, {true, true, false, false, false, true, true}},
        {"editing", {true, false, true, false, true}, {true, true, true, true, true, true, true}},
        {"read_only_editing", {true, false, true, true, true}, {false, false, false, true, false, true, false}},
        {"empty", {true, true, false, false, true}, {true, false, false, false, false, false, true}},
        {"closed", {false, true, false, false, true}, {false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BKisteButtons b = qBKisteAfterScrollButtons(c.state);
        // One check per button, so that a failure names the button.
        EXPECT_EQ(b.spBKNew, c.expected.spBKNew);
        EXPECT_EQ(b.spBKCopy, c.expected.spBKCopy);
        EXPECT_EQ(b.spBKSave, c.expected.spBKSave);
        EXPECT_EQ(b.spBKAbort, c.expected.spBKAbort);
        EXPECT_EQ(b.spBKDelete, c.expected.spBKDelete);
        EXPECT_EQ(b.spBKPrint, c.expected.spBKPrint);
        EXPECT_EQ(b.spBKFach, c.expected.spBKFach);
    }
}

TEST(StockGrid, GradeComboAndCompartmentList) {
    EXPECT_EQ(BWareGridItems().size(), 8);
    EXPECT_EQ(BWareGridItems().value(2), "2. Wahl");
    EXPECT_EQ(BWareItemIndex(3), 3);
    // The eight items have indexes 0 to 7; 8 lies outside and falls back to item 0, just as null
    // does.
    EXPECT_EQ(BWareItemIndex(8), 0);
    EXPECT_EQ(BWareItemIndex(QVariant()), 0);
    // Item 0 stands for "no grade" and goes back as null, not as the number 0.
    EXPECT_TRUE(BWareValueOfItem(0).isNull());
    EXPECT_EQ(BWareValueOfItem(7).toInt(), 7);
    QStringList items{"", "A1", "B2"};
    // A new entry goes directly behind the leading empty one. A1 is already there and "" is empty,
    // so neither changes the list.
    AddLagerNr(items, "C9");
    AddLagerNr(items, "A1");
    AddLagerNr(items, "");
    EXPECT_EQ(items, (QStringList{"", "C9", "A1", "B2"}));
}

}  // namespace
