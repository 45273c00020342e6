/*
 * Checks the rules of a grid as plain calculations without a window: wheel steps, sorting by title
 * clicks, column order and widths, and cell colours. For a cell, GridDrawColor turns the page
 * colour and cell state into brush and font, and GridDrawColorSort then adjusts that result for
 * sorting and memory datasets. GenericPageColor derives a colour from a field and its row, or
 * gives none. The system colours are fixed by a resolver and the current day is passed in, so
 * results depend neither on the desktop nor on the date.
 */
#include <gtest/gtest.h>

#include <map>

#include "ui/dbgridrules.h"

using namespace vorak;

TEST(GridExtWheel, NotchArithmetic) {
    struct Case {
        const char* name;
        WheelDirection dir;
        bool ctrl;
        // The row is the cursor's line on screen, counted from 1 to visible, while before and
        // after count the records on either side of it. The delta is the signed number of records
        // to move, and screenRow is the line the cursor ends on.
        int row, visible, before, after;
        int delta, screenRow;
    };
    const auto D = WheelDirection::Down, U = WheelDirection::Up;
    // With Ctrl a notch moves a page and keeps the cursor's line. On row 5 of 20 there are 15
    // lines below, so a further full page needs 15 + 20 = 35 records after the cursor. With 34 the
    // move goes to the last record on the bottom line instead.
    const Case cases[] = {
        {"plain notch on the last record stays", D, false, 7, 20, 99, 0, 0, 7},
        {"plain notch down", D, false, 7, 20, 10, 50, 1, 8},
        {"plain notch up on the first record stays", U, false, 1, 20, 0, 50, 0, 1},
        {"ctrl down, row 5 of 20, 35 after: one page on row 5", D, true, 5, 20, 4, 35, 20, 5},
        {"ctrl down, row 5 of 20, 200 after", D, true, 5, 20, 4, 200, 20, 5},
        {"ctrl down, bottom row", D, true, 20, 20, 40, 200, 20, 20},
        {"ctrl down, 30 after: the last record", D, true, 5, 20, 4, 30, 30, 20},
        {"ctrl down, 34 after: the last record", D, true, 5, 20, 4, 34, 34, 20},
        {"ctrl up, row 5 of 20, far from the start", U, true, 5, 20, 100, 10, -20, 5},
        {"ctrl up near the start: the first record", U, true, 5, 20, 10, 10, -10, 1},
        {"ctrl up on row 1", U, true, 1, 20, 50, 10, -20, 1},
    };
    for (const Case& c : cases) {
        const WheelOutcome out = WheelNotch(c.dir, c.ctrl, c.row, c.visible, c.before, c.after);
        EXPECT_EQ(out.recordDelta, c.delta) << c.name;
        EXPECT_EQ(out.screenRow, c.screenRow) << c.name;
    }
}

TEST(GridExtWheel, AngleDeltasMakeWholeNotches) {
    WheelAccumulator acc;
    // One notch is 120 units, and the sign turns round: a negative angle scrolls down and gives a
    // positive count.
    EXPECT_EQ(acc.add(-120), 1);
    EXPECT_EQ(acc.add(240), -2);
    // Small steps add up: three times -40 makes one notch, and the first two report nothing.
    EXPECT_EQ(acc.add(-40), 0);
    EXPECT_EQ(acc.add(-40), 0);
    EXPECT_EQ(acc.add(-40), 1);
    EXPECT_EQ(acc.add(60), 0);
    // Drops the 60 units held over. Without the reset the next 60 would complete a notch and
    // return -1.
    acc.reset();
    EXPECT_EQ(acc.add(60), 0);
}

TEST(GridExtSort, TitleClickCycle) {
    struct Case {
        SortState before;
        const char* field;
        bool hasId;
        SortState after;
    };
    // Clicking the same title goes from ascending to descending to unsorted. With an ID field, ID
    // stays as the last key, so the third click leaves "ID" instead of an empty list. Another
    // title goes to the front, keeps the earlier fields behind it and starts ascending again. The
    // last row shows that names are compared here with their case: "bezeichnung" counts as another
    // field.
    const Case cases[] = {
        {{"", 0}, "Bezeichnung", true, {"Bezeichnung;ID", 0}},
        {{"Bezeichnung;ID", 0}, "Bezeichnung", true, {"Bezeichnung;ID", 1}},
        {{"Bezeichnung;ID", 1}, "Bezeichnung", true, {"ID", 0}},
        {{"Bezeichnung;ID", 0}, "Menge", true, {"Menge;Bezeichnung;ID", 0}},
        {{"Bezeichnung;ID", 1}, "Menge", true, {"Menge;Bezeichnung;ID", 0}},
        {{"", 0}, "Bezeichnung", false, {"Bezeichnung", 0}},
        {{"Bezeichnung", 1}, "Bezeichnung", false, {"", 0}},
        {{"bezeichnung;ID", 0}, "Bezeichnung", true, {"Bezeichnung;bezeichnung;ID", 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextSortOnTitleClick(c.before, QString::fromLatin1(c.field), c.hasId), c.after)
            << c.before.sortedFields.toStdString() << " + " << c.field;
}

TEST(GridExtSort, SortRankIgnoresCase) {
    // The rank is the position in the list counted from 0, and -1 means not sorted by this field.
    // Unlike the title click, it ignores case.
    EXPECT_EQ(SortFieldRank(QStringLiteral("Bezeichnung;ID"), QStringLiteral("bezeichnung")), 0);
    EXPECT_EQ(SortFieldRank(QStringLiteral("Bezeichnung;ID"), QStringLiteral("id")), 1);
    EXPECT_EQ(SortFieldRank(QStringLiteral("Bezeichnung;ID"), QStringLiteral("Menge")), -1);
    EXPECT_EQ(SortFieldRank(QString(), QStringLiteral("ID")), -1);
}

TEST(GridExtColumns, MoveAndWidth) {
    const QStringList visible = {QStringLiteral("Bezeichnung"), QStringLiteral("Menge"), QStringLiteral("Info")};
    EXPECT_EQ(MovedColumnOrder(visible, 2, 0),
              (QStringList{QStringLiteral("Info"), QStringLiteral("Bezeichnung"), QStringLiteral("Menge")}));
    // The target is the position in the finished order, so moving 0 to 2 puts the column last.
    EXPECT_EQ(MovedColumnOrder(visible, 0, 2),
              (QStringList{QStringLiteral("Menge"), QStringLiteral("Info"), QStringLiteral("Bezeichnung")}));
    // A source index beyond the three columns leaves the order as it was.
    EXPECT_EQ(MovedColumnOrder(visible, 5, 0), visible);

    struct Case {
        int pixels, mx;
        const char* label;
        int current, width;
    };
    // The character width is half of mx, so 300 pixels at mx 20 give 300 / 10 = 30 characters. The
    // label's length is the lower limit, counted in UTF-8 bytes: the third label needs 34. For mx
    // 0 or 1 the character width is 0, and the current width is kept instead of dividing by it.
    const Case cases[] = {
        {300, 20, "Menge", 12, 30},
        {300, 20, "Eine sehr lange Spaltenbeschriftung", 12, 35},
        {300, 20, "Gr\xC3\xB6\xC3\x9F" "e Geh\xC3\xA4use Lagerbest\xC3\xA4nde ab", 12, 34},  // 30 letters, 34 bytes
        {300, 0, "Menge", 12, 12},
        {300, 1, "Menge", 12, 12},
        {35, 14, "", 3, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnDisplayWidth(c.pixels, CharWidthFromMX(c.mx), QString::fromUtf8(c.label), c.current), c.width)
            << c.label << " mx=" << c.mx;
    EXPECT_EQ(ColumnPixelWidth(30, 10), 300);
}

namespace {

// A row held in a map. Names are found regardless of case by going through the entries, because
// the map's own lookup is case sensitive. A missing field and a null value both read as an invalid
// or null variant, so hasField has to tell them apart.
class FakeRow : public GridRowView {
public:
    std::map<QString, QVariant> fields;
    int records = 1;
    bool hasField(const QString& name) const override {
        for (const auto& [k, v] : fields)
            if (k.compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    }
    QVariant value(const QString& name) const override {
        for (const auto& [k, v] : fields)
            if (k.compare(name, Qt::CaseInsensitive) == 0) return v;
        return {};
    }
    bool hasRecords() const override { return records > 0; }
};

}  // namespace

// Makes clWindow white and other system colours grey, so that shading has fixed results. TearDown
// also runs after a failed assertion, so the resolver does not stay behind for later tests.
class GridExtColourStep : public ::testing::Test {
protected:
    void SetUp() override {
        SetSystemColorResolver([](TColor c) { return c == clWindow ? clWhite : TColor{0xC0C0C0}; });
    }
    void TearDown() override { SetSystemColorResolver({}); }
};

TEST_F(GridExtColourStep, BackgroundAndSortSteps) {
    struct Case {
        const char* name;
        TColor page;
        // The three flags are selected, focused and row highlight, in this order.
        CellState state;
        bool readOnly, blob, inMemory;
        const char* sorted;
        const char* field;
        TColor brush, font;
    };
    // Read-only and memo cells on white are darkened by 15, from 0xFF to 0xF0, and the row
    // highlight takes off another 15 to give 0xE1. The first sort column is tinted by 32 to
    // 0xDFFFDF and later ones by 10 to 0xF5FFF5. Selection and focus override the page colour, and
    // memory datasets get no sort tint.
    const Case cases[] = {
        {"read-only int on white", clWindow, {}, true, false, false, "", "ID", 0xF0F0F0, clBlack},
        {"read-only with row highlight", clWindow, {false, false, true}, true, false, false, "", "ID", 0xE1E1E1,
         clBlack},
        {"memo column", clWindow, {}, false, true, false, "", "Bemerkung", 0xF0F0F0, clBlack},
        {"page colour is not shaded for read-only", 0xA0FFA0, {}, true, false, false, "", "ID", 0xA0FFA0, clBlack},
        {"selected", 0x00B0FF, {true, false, false}, false, false, false, "ID", "ID", clNavy, clWhite},
        {"focused", clWindow, {false, true, false}, false, false, false, "", "ID", clNavy, clWhite},
        {"selected, in-memory dataset", clWindow, {true, false, false}, false, false, true, "", "ID", clNavy,
         clWindow},
        {"first sort column on white", clWindow, {}, false, false, false, "Bezeichnung;ID", "bezeichnung", 0xDFFFDF,
         clBlack},
        {"later sort column on white", clWindow, {}, false, false, false, "Bezeichnung;ID", "ID", 0xF5FFF5, clBlack},
        {"sort tint ignored in memory", clWindow, {}, false, false, true, "Bezeichnung;ID", "ID", clWindow,
         clDefault},
    };
    for (const Case& c : cases) {
        CellColors colors = GridDrawColor(c.page, c.state, false, true, c.readOnly, c.blob, false);
        // Takes the colours of the first step as its input, so the two calls cannot be swapped.
        colors = GridDrawColorSort(colors, c.state, c.inMemory, QString::fromLatin1(c.sorted),
                                   QString::fromLatin1(c.field));
        EXPECT_EQ(colors.brush, c.brush) << c.name;
        EXPECT_EQ(colors.font, c.font) << c.name;
    }
    // With the third argument true the page colour gives way to plain clWindow, and the read-only
    // shading is left out too.
    EXPECT_EQ(GridDrawColor(0xA0FFA0, {}, true, true, true, false, false).brush, clWindow);
}

TEST_F(GridExtColourStep, StatusAndReferenceColumns) {
    FakeRow address;
    // The mere presence of GebDatum makes the row an address, even with a null value. Status 7 is
    // then 0x00B0FF, while a row without that field gets clBtnFace.
    address.fields = {{QStringLiteral("GebDatum"), QVariant()}, {QStringLiteral("Status"), 7}};
    FakeRow other;
    other.fields = {{QStringLiteral("Status"), 7}};
    const QDate today(2025, 6, 1);
    EXPECT_EQ(GenericPageColor(QStringLiteral("Status"), address, today), TColor{0x00B0FF});
    EXPECT_EQ(GenericPageColor(QStringLiteral("status"), other, today), clBtnFace);
    other.fields[QStringLiteral("Status")] = 3;
    EXPECT_EQ(GenericPageColor(QStringLiteral("Status"), other, today), TColor{0xA0FFA0});
    // A null status gives no colour at all, unlike status 0 below, which gives clBtnFace.
    other.fields[QStringLiteral("Status")] = QVariant();
    EXPECT_EQ(GenericPageColor(QStringLiteral("Status"), other, today), std::nullopt);

    struct StatusCase {
        int status;
        TColor address, other;
    };
    // The values -1, 0 and 8 lie outside the coloured statuses and fall back to clBtnFace in both
    // functions.
    const StatusCase statuses[] = {{-1, clBtnFace, clBtnFace}, {0, clBtnFace, clBtnFace}, {1, 0xA0FFA0, 0xA0A0FF},
                                   {6, 0x82CAC9, 0xFFC0FF},   {7, 0x00B0FF, clBtnFace}, {8, clBtnFace, clBtnFace}};
    for (const StatusCase& s : statuses) {
        EXPECT_EQ(AddressStatusColor(s.status), s.address) << s.status;
        EXPECT_EQ(OtherStatusColor(s.status), s.other) << s.status;
    }

    FakeRow refs;
    // In one row, the reference holding 0 gets clBtnFace and the one holding 4 gets no colour.
    refs.fields = {{QStringLiteral("Projekt_ID"), 4}, {QStringLiteral("Projekteinzel_ID"), 0}};
    EXPECT_EQ(GenericPageColor(QStringLiteral("Projekteinzel_ID"), refs, today), clBtnFace);
    EXPECT_EQ(GenericPageColor(QStringLiteral("Projekt_ID"), refs, today), std::nullopt);
    FakeRow rep;
    rep.fields = {{QStringLiteral("RepBes"), QStringLiteral("x")}};
    EXPECT_EQ(GenericPageColor(QStringLiteral("RepBes"), rep, today), clBtnFace);
    // Without records there is no colour, although the field would still return its text.
    rep.records = 0;
    EXPECT_EQ(GenericPageColor(QStringLiteral("RepBes"), rep, today), std::nullopt);
}

TEST(GridExtBirthday, DayColoursWithFixedToday) {
    struct Case {
        QDate today;
        std::optional<QDate> birthday;
        TColor color;
    };
    // Only day and month count: today is green, tomorrow yellow and yesterday red. A birthday on
    // 29 February falls on the 28th in a common year, so 1 March 2025 is the day after it; in the
    // leap year 2024 the 28th is the day before.
    const Case cases[] = {
        {QDate(2025, 6, 10), QDate(1980, 6, 10), 0xA0FFA0},
        {QDate(2025, 6, 10), QDate(1980, 6, 11), 0xA0FFFF},
        {QDate(2025, 6, 10), QDate(1980, 6, 9), 0xA0A0FF},
        {QDate(2025, 6, 10), QDate(1980, 6, 12), clWhite},
        {QDate(2025, 2, 28), QDate(1980, 2, 29), 0xA0FFA0},
        {QDate(2025, 3, 1), QDate(1980, 2, 29), 0xA0A0FF},
        {QDate(2024, 2, 29), QDate(1980, 2, 29), 0xA0FFA0},
        {QDate(2024, 2, 28), QDate(1980, 2, 29), 0xA0FFFF},
        {QDate(2025, 6, 10), std::nullopt, clWhite},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BirthdayColor(c.birthday, c.today), c.color) << c.today.toString(Qt::ISODate).toStdString();

    FakeRow row;
    // A null variant of type date: the field exists, so the answer is clWhite rather than no
    // colour.
    row.fields = {{QStringLiteral("GebDatum"), QVariant(QMetaType(QMetaType::QDate))}};
    EXPECT_EQ(GenericPageColor(QStringLiteral("GebDatum"), row, QDate(2025, 12, 30)), clWhite);
}
