// The stored label settings of a box both ways, the numeric-sort limit, the print-enable
// rule, and the box, compartment and data lists on a small database.
#include <gtest/gtest.h>

#include "labels/labelsheet.h"
#include "labels_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Writes the switches in array order, fields[0] leftmost, which is the form of the
// eleven-character item in the stored text.
std::string fieldsOf(const LabelSheetSettings& s) {
    std::string out;
    for (bool b : s.fields) out += b ? '1' : '0';
    return out;
}
// Does the same for the four grouping switches, the last item of the stored text.
std::string groupsOf(const LabelSheetSettings& s) {
    std::string out;
    for (bool b : s.groupBy) out += b ? '1' : '0';
    return out;
}

TEST(ParEtikett, RoundTripsOfBothFormats) {
    // Sizes are stored and compared as text with a decimal comma, so the separator is pinned
    // rather than taken from the machine's locale.
    ScopedDecimalSeparator comma(QLatin1Char(','));
    LabelSheetSettings fixed;
    // The format is applied before the single values are set, so that whatever it fills in cannot
    // overwrite them.
    ApplyLabelFormat(fixed, 1);
    fixed.fontName = QStringLiteral("DejaVu Sans");
    fixed.codeKind = 2;
    fixed.sort = 3;
    fixed.marginX = QStringLiteral("2,5");
    fixed.groupBy = {true, false, true, false};
    const QString stored = WriteParEtikett(fixed);
    // Format 1 stores no width or height: the font size 9 follows the format directly. The font
    // name is quoted because of its blank, unlike Arial below. The sort 3 stands between the two
    // counts, which are blank here.
    EXPECT_EQ(stored, QStringLiteral("1;9;\"DejaVu Sans\";2;1;1;1;1;11111111100;;3;;1;2,5;;;1010"));

    LabelSheetSettings custom;
    ApplyLabelFormat(custom, 0);
    custom.width = QStringLiteral("25,4");
    custom.height = QStringLiteral("12");
    custom.fontSize = 14;
    custom.fontName = QStringLiteral("Arial");
    custom.codeText = false;
    custom.alignment = 0;
    custom.fields = {false, true, false, false, false, true, true, false, true, true, false};
    custom.countX = QStringLiteral("4");
    custom.countY = QStringLiteral("10");
    custom.raster = false;
    custom.marginY = QStringLiteral("8");
    custom.firstPos = QStringLiteral("5");
    const QString stored19 = WriteParEtikett(custom);
    // Format 0 puts width and height after the format, which makes nineteen items instead of
    // seventeen and moves all later ones by two. The field list above appears as 01000110110.
    EXPECT_EQ(stored19, QStringLiteral("0;25,4;12;14;Arial;0;1;1;0;0;01000110110;4;0;10;0;;8;5;1000"));

    // Comparing the rewritten texts covers all stored items at once. The width is checked apart,
    // because the text of format 1 does not contain it and reading has to restore it from the
    // format number.
    for (const LabelSheetSettings* original : {&fixed, &custom}) {
        LabelSheetSettings back;
        ReadParEtikett(WriteParEtikett(*original), back);
        EXPECT_EQ(WriteParEtikett(back), WriteParEtikett(*original));
        EXPECT_EQ(back.fontName, original->fontName);
        EXPECT_EQ(back.width, original->width);
    }
}

TEST(ParEtikett, ReadRulesOfMissingAndOddItems) {
    ScopedDecimalSeparator comma(QLatin1Char(','));
    // typedFirstPos is what the settings already hold before the read, as if entered in the
    // dialog; check then looks at the result.
    struct Case {
        const char* name;
        QString stored;
        QString typedFirstPos;
        std::function<void(const LabelSheetSettings&)> check;
    };
    const Case cases[] = {
        {"EightFieldCharactersEndingWithTheRaster", QStringLiteral("1;9;Arial;0;1;1;1;1;11111111;;0;;1"), {},
         [](const LabelSheetSettings& s) {
             // Eight stored characters are spread over eleven switches: 2, 3 and 4 stay off and
             // the other eight are on. The text ends with the raster item, so the margin keeps its
             // preset and the grouping falls back to the first switch alone.
             EXPECT_EQ(fieldsOf(s), "11000111111");
             EXPECT_EQ(s.marginX, QStringLiteral("3"));  // kept
             EXPECT_EQ(s.firstPos, QString());
             EXPECT_EQ(groupsOf(s), "1000");
             // The size comes from format 1, which also replaces the preset height h0.
             EXPECT_EQ(s.width, QStringLiteral("39,5"));
             EXPECT_EQ(s.height, QStringLiteral("17,5"));
         }},
        {"MissingRasterAndGroupingRead", QStringLiteral("1;9;Arial;0;1;1;1;1;11111111111;;2"), {},
         [](const LabelSheetSettings& s) {
             // The text stops after the sort item, and a missing raster item counts as checked;
             // just an explicit 0, as in the next case, clears it.
             EXPECT_TRUE(s.raster);
             EXPECT_EQ(s.sort, 2);
             EXPECT_EQ(groupsOf(s), "1000");
             EXPECT_EQ(s.countX, QString());
         }},
        {"RasterZeroUnchecks", QStringLiteral("1;9;Arial;0;1;1;1;1;11111111111;;0;;0;1;2;9;0110"), {},
         [](const LabelSheetSettings& s) {
             EXPECT_FALSE(s.raster);
             EXPECT_EQ(s.marginX, QStringLiteral("1"));
             EXPECT_EQ(s.marginY, QStringLiteral("2"));
             EXPECT_EQ(s.firstPos, QStringLiteral("9"));
             EXPECT_EQ(groupsOf(s), "0110");
         }},
        {"ATypedFirstPositionIsKept", QStringLiteral("1;9;Arial;0;1;1;1;1;11111111111;;0;;1;;;9;1000"), QStringLiteral("4"),
         [](const LabelSheetSettings& s) { EXPECT_EQ(s.firstPos, QStringLiteral("4")); }},
        {"TextsThatAreNoNumbers", QStringLiteral("x;y;Arial;k;h;w;1;a;1"), {},
         [](const LabelSheetSettings& s) {
             // Unreadable numbers have their own fallbacks: -1 for the format, which means none
             // chosen, 5 for the font size, 0 for the code kind and 1 for the rest. A missing font
             // size gives 9 instead, as the short value below shows.
             EXPECT_EQ(s.format, -1);
             EXPECT_EQ(s.fontSize, 5);
             EXPECT_EQ(s.codeKind, 0);
             EXPECT_EQ(s.codeHeight, 1);
             EXPECT_EQ(s.codeWidth, 1);
             EXPECT_EQ(s.alignment, 1);
         }},
        {"ShortValueReadsAsFarAsItGoes", QStringLiteral("0;25"), {},
         [](const LabelSheetSettings& s) {
             EXPECT_EQ(s.format, 0);
             EXPECT_EQ(s.width, QStringLiteral("25"));
             EXPECT_EQ(s.height, QStringLiteral("h0"));  // kept
             EXPECT_EQ(s.fontSize, 9);
         }},
        {"FontNotOfferedLeavesNone", QStringLiteral("1;12;Helvetica"), {},
         [](const LabelSheetSettings& s) {
             // Helvetica is not in the list of offered fonts passed to the read, so no name is
             // set, yet the size before it is still taken.
             EXPECT_EQ(s.fontName, QString());
             EXPECT_EQ(s.fontSize, 12);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelSheetSettings s;
        // These presets show which members a read leaves alone. The text h0 cannot come from a
        // stored size, so finding it afterwards proves that the height was not written.
        s.marginX = QStringLiteral("3");
        s.height = QStringLiteral("h0");
        // A first position that is already typed wins over the stored one: 4 stays although the
        // text holds 9.
        s.firstPos = c.typedFirstPos;
        ReadParEtikett(c.stored, s, {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
        c.check(s);
    }
}

TEST(ParEtikett, AValueCutInsideAQuoteReads) {
    LabelSheetSettings s;
    ApplyLabelFormat(s, 0);
    s.width = QStringLiteral("30");
    s.height = QStringLiteral("20");
    // The name has 29 + 150 characters, so a cut at 150 is sure to fall inside the quoted name and
    // remove its closing quote.
    s.fontName = QStringLiteral("A Font With A Very Long Name ") + QString(150, QLatin1Char('x'));
    // 150 is also the length of the ParEtikett column in the test tables.
    const QString cut = WriteParEtikett(s).left(150);
    LabelSheetSettings back;
    ReadParEtikett(cut, back);
    EXPECT_EQ(back.format, 0);
    EXPECT_EQ(back.width, QStringLiteral("30"));
    EXPECT_EQ(back.height, QStringLiteral("20"));
    EXPECT_TRUE(back.fontName.startsWith(QStringLiteral("A Font With")));
}

TEST(LabelDialogLogic, NumericSortNeedsHexadecimalNumbers) {
    const QVariant null;
    struct Case {
        const char* name;
        // Numbers are read as hexadecimal, so A, f and even "1 0" with a blank pass and keep the
        // limit at 3. One hyphen, null or blank among them lowers it to 1. 98967F has valid digits
        // but is the mark for not a number, so it lowers the limit too.
        std::vector<QVariant> numbers;
        int limit;
    } const cases[] = {
        {"NoNumbers", {}, 3},
        {"OneToTwentyFour", [] { std::vector<QVariant> v; for (int i = 1; i <= 24; ++i) v.emplace_back(QString::number(i)); return v; }(), 3},
        {"Hexadecimal", {QStringLiteral("A"), QStringLiteral("f"), QStringLiteral("1 0")}, 3},
        {"Hyphen", {QStringLiteral("1"), QStringLiteral("1-2")}, 1},
        {"Null", {QStringLiteral("1"), null}, 1},
        {"Empty", {QStringLiteral("1"), QStringLiteral(" ")}, 1},
        {"TheNotANumberMark", {QStringLiteral("98967F")}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(LabelSortLimit(c.numbers), c.limit) << c.name;
    // This is not a clamp: under limit 1 a sort of 2 becomes 0 and 3 becomes 1, so the choice
    // moves down by two. Under limit 3 it stays.
    EXPECT_EQ(LimitLabelSort(2, 1), 0);
    EXPECT_EQ(LimitLabelSort(3, 1), 1);
    EXPECT_EQ(LimitLabelSort(3, 3), 3);
}

TEST(LabelDialogLogic, PrintNeedsContentFormatBoxAndSize) {
    ScopedDecimalSeparator comma(QLatin1Char(','));
    LabelSheetSettings s;
    ApplyLabelFormat(s, 1);
    s.kisteId = 4;
    EXPECT_TRUE(LabelPrintEnabled(s));
    // Changes a copy, so each check breaks a single rule of settings that are otherwise printable,
    // and no change leaks into the next check.
    auto with = [&](auto change) {
        LabelSheetSettings t = s;
        change(t);
        return LabelPrintEnabled(t);
    };
    EXPECT_FALSE(with([](LabelSheetSettings& t) { t.kisteId = 0; }));
    EXPECT_FALSE(with([](LabelSheetSettings& t) { t.format = -1; }));
    EXPECT_FALSE(with([](LabelSheetSettings& t) { t.width = QStringLiteral("abc"); }));
    // A height of 0 is a readable number but still no printable size.
    EXPECT_FALSE(with([](LabelSheetSettings& t) { t.height = QStringLiteral("0"); }));
    EXPECT_FALSE(with([](LabelSheetSettings& t) { t.fields.fill(false); }));
    // With all fields off, either a code kind other than 0 or the last field alone is content
    // enough.
    EXPECT_TRUE(with([](LabelSheetSettings& t) { t.fields.fill(false); t.codeKind = 5; }));
    EXPECT_TRUE(with([](LabelSheetSettings& t) { t.fields.fill(false); t.fields[10] = true; }));
}

class LabelDialogLists : public ::testing::Test {
protected:
    void SetUp() override {
        db = ScratchDb::sqlite(dir.file(QStringLiteral("l.sq3")));
        CreateLabelTables(*db);
        // Columns that an INSERT leaves out are NULL; the tests below depend on this for LagerPosZ
        // and for the place without a number.
        ExecAll(*db, {
            QStringLiteral("INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 1'), (4, 'Box 4'), (5, 'Box 5')"),
            QStringLiteral("INSERT INTO bauteil (ID, Bezeichnung) VALUES (1, 'R 10k'), (2, 'C 100n'), (3, 'LED')"),
            QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (1, 1, '0805'), (2, 2, '0603'), (3, 3, '3mm')"),
            // box 1: no compartment numbers or positions
            QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr) VALUES (1, 1, 1, '')"),
            // box 4: one place A3 X:2 Y:5, one row without a number
            QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr, LagerPosX, LagerPosY) VALUES (4, 1, 1, 'A3', 2, 5)"),
            QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr, LagerPosX, LagerPosY) VALUES (4, 2, 2, 'A3', 2, 5)"),
            QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr) VALUES (4, 3, 3, NULL)"),
            QStringLiteral("INSERT INTO bauteilkiste (Kiste_ID, Bauteil_ID, BauteilVariante_ID, LagerNr) VALUES (5, 3, 3, '7')"),
        });
    }
    // Runs the statement for one compartment, or for the whole box when fach is null, and returns
    // the part names in result order.
    QStringList dataRows(const KisteFach* fach, std::array<bool, kLabelGroupCount> group, qint64 box) {
        QSqlQuery q(db->conn->Handle());
        EXPECT_TRUE(q.prepare(DataListSQL(fach, group))) << q.lastError().text().toStdString();
        q.bindValue(QStringLiteral(":Kiste_ID"), box);
        // The number is bound under the same condition in which the statement is expected to
        // contain :LagerNr: a compartment is given and grouping by number is on. No positions are
        // bound here.
        if (fach && group[0]) q.bindValue(QStringLiteral(":LagerNr"), fach->LagerNr);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next()) out << q.value(QStringLiteral("Bezeichnung")).toString();
        return out;
    }
    // Declared before db so that the database is destroyed first, before the directory that holds
    // its file.
    test::TempDir dir;
    std::unique_ptr<ScratchDb> db;
};

TEST_F(LabelDialogLists, BoxesWithoutPlacesAreNotListed) {
    const auto boxes = ReadLabelBoxes(*db->conn);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].second, QStringLiteral("Box 4"));
    EXPECT_EQ(boxes[1].second, QStringLiteral("Box 5"));
    // A3 alone would pass as hexadecimal; the NULL beside it lowers the limit for the whole box.
    EXPECT_EQ(ReadLabelSortLimit(*db->conn, 4), 1);  // a row without a number
    EXPECT_EQ(ReadLabelSortLimit(*db->conn, 5), 3);
}

TEST_F(LabelDialogLists, CompartmentsAndTheirDataRows) {
    const auto places = ReadFachList(*db->conn, 4);
    // Box 4 has three stock rows but two places, because two rows share A3 with X 2 and Y 5.
    ASSERT_EQ(places.size(), 2u);
    EXPECT_TRUE(places[0].LagerNrNull);  // NULL sorts first
    EXPECT_EQ(places[1].LagerNr, QStringLiteral("A3"));
    EXPECT_FALSE(places[1].LagerPosXNull);
    EXPECT_EQ(places[1].LagerPosY, 5);
    EXPECT_TRUE(places[1].LagerPosZNull);

    // Without a compartment the grouping switch has no effect and all three rows of the box are
    // listed.
    EXPECT_EQ(dataRows(nullptr, {true, false, false, false}, 4),
              (QStringList{QStringLiteral("LED"), QStringLiteral("C 100n"), QStringLiteral("R 10k")}));
    // Both rows of A3 have no Z position. They must still be found with all four groupings on,
    // although an SQL equality with NULL matches nothing.
    EXPECT_EQ(dataRows(&places[1], {true, true, true, true}, 4), (QStringList{QStringLiteral("C 100n"), QStringLiteral("R 10k")}));
    KisteFach empty = places[0];
    // The LED row has NULL as its number, which no equality can match, so it is found through the
    // IS NULL branch checked below.
    empty.LagerNr.clear();
    EXPECT_EQ(dataRows(&empty, {true, false, false, false}, 4), QStringList{QStringLiteral("LED")});
    EXPECT_TRUE(DataListSQL(&empty, {true, false, false, false}).contains(QStringLiteral("OR k.LagerNr IS NULL)")));
}

}  // namespace
