/*
 * Checks how SMD codes are read as values, how the code table is parsed and shown, and how codes
 * are matched against a search text. The table takes the longest path: SmdLines cuts the file's
 * bytes into lines, and ParseSmdTable turns them into field names and sorted rows. TakeSmdField is
 * tested on its own as the step that eats one field after another off a line. The value texts
 * depend on the decimal separator, so that test sets it before comparing anything.
 */
#include <gtest/gtest.h>

#include "extras/smdcodes.h"
#include "testutil.h"

using namespace vorak;

TEST(SmdCodes, ValueAsResistorAndCapacitor) {
    // The expected texts are written with a decimal comma, so the result must not depend on the
    // separator set elsewhere.
    const vorak::test::ScopedDecimalSeparator comma(QLatin1Char(','));
    struct Case {
        // In a digit code the last digit is the power of ten: "4702" is 470 times 100, so 47000. A
        // letter followed by a digit takes its factor from the letter: "S3" is 4.7 times 1000, and
        // the digit 9 stands for a tenth. The limit is 2147483647: "214745" gives 2147400000 and
        // fits, "214755" gives 2147500000 and shows nothing.
        const char* code;
        // The same number is shown twice, once in ohms and once in picofarads, one line each. An
        // empty text means that the code has no value.
        const char* shown;
    } const cases[] = {
        {"103", "10 KOhm\n10 nF"},
        {"4702", "47 KOhm\n47 nF"},
        {"102", "1000 Ohm\n1000 pF"},  // strictly greater than 1000 scales
        {"10011", "10,01 KOhm\n10,01 nF"},
        {"105", "1000 KOhm\n1000 nF"},
        {"225", "2,2 MOhm\n2,2 µF"},
        {"1", ""},    // the only digit is the power of ten of nothing
        {"10", "1 Ohm\n1 pF"},
        {"x5", ""},   // a non-digit counts 0
        {"1x", "1 Ohm\n1 pF"},
        {"A2", "100 Ohm\n100 pF"},
        {"A9", "0,1 Ohm\n0,1 pF"},
        {"S3", "4,7 KOhm\n4,7 nF"},
        {"a0", "2,5 Ohm\n2,5 pF"},
        {"y7", "90 MOhm\n90 µF"},
        {"A8", ""},
        {"I2", ""},   // no letter I
        {"s2", ""},   // letters are case-sensitive
        {"AB", ""},
        {"ABC", ""},
        {"", ""},
        // R as the decimal point of a digit code
        {"4R7", "4,7 Ohm\n4,7 pF"},
        {"R47", "0,47 Ohm\n0,47 pF"},
        {"47R", "47 Ohm\n47 pF"},
        {"1R0K", "100 Ohm\n100 pF"},  // not a decimal code: the digit rule
        // beyond the 32-bit range
        {"999999", ""},
        {"214745", "2147,4 MOhm\n2147,4 µF"},
        {"214755", ""},
        {"2147484", "2147,48 MOhm\n2147,48 µF"},
        {"2147494", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SmdValueText(QString::fromUtf8(c.code)), QString::fromUtf8(c.shown)) << c.code;
}

TEST(SmdCodes, FieldsTakenOffTheLine) {
    QString line = QStringLiteral("\"1A\";NULL;\"BC846&plusmn;A\";\"SOT-23\";NULL\"x\"");
    QStringList fields;
    // Each call returns the first field and shortens the line, so the order of the calls is the
    // order of the columns. NULL becomes an empty field and the entity becomes its character.
    for (int i = 0; i < 5; ++i) fields << TakeSmdField(line);
    EXPECT_EQ(fields, (QStringList{"1A", "", QString::fromUtf8("BC846±A"), "SOT-23", ""}));
    // The last NULL had no semicolon after it; only the word itself was taken and the rest stayed.
    EXPECT_EQ(line, QStringLiteral("\"x\""));
    EXPECT_EQ(TakeSmdField(line), QStringLiteral("x"));  // the last field: the rest minus its quote
    EXPECT_TRUE(line.isEmpty());
    // An exhausted line also gives an empty field, so the result alone does not tell a NULL from
    // the end of the line.
    EXPECT_EQ(TakeSmdField(line), QString());
    // A quote ends the field only when the separator follows it, so the one after the a belongs to
    // the text.
    QString quoteInside = QStringLiteral("\"a\"b\";\"c\"");
    EXPECT_EQ(TakeSmdField(quoteInside), QStringLiteral("a\"b"));
    EXPECT_EQ(TakeSmdField(quoteInside), QStringLiteral("c"));
}

TEST(SmdCodes, TableFromTheFileText) {
    const QByteArray csv =
        "\"stempel\";\"typ\";\"hersteller\";\"base\";\"gehaeuse\";\"beschreibung\"\r\n"
        "\"zz\";\"BZX84\";\"Phi\";NULL;\"SOT-23\";\"Z-Diode\"\r\n"
        "\"short\";\"x\"\r\n"
        "\"1A\";\"BC846A\";\"Phi\";\"N\";\"SOT-23\";\"npn &plusmn;\"\r\n"
        "\"01Y\";\"1Ω\";\"EIA-96\";\"EIA-96\";\"EIA-96\";\"EIA-96\"\r\n";
    // The same table is used for all parses below, which also shows that a failed parse leaves no
    // old names or rows behind.
    SmdTable t;
    ASSERT_TRUE(ParseSmdTable(SmdLines(csv), &t));
    EXPECT_EQ(t.names, (QStringList{"stempel", "typ", "hersteller", "base", "gehaeuse", "beschreibung"}));
    ASSERT_EQ(t.rows.size(), 3u);  // the line under 17 characters is skipped
    // The rows come out sorted by their first column, not in file order: "zz" stands first in the
    // file and last here.
    EXPECT_EQ(t.rows[0], (QStringList{"01Y", QString::fromUtf8("1Ω"), "EIA-96", "EIA-96", "EIA-96", "EIA-96"}));
    EXPECT_EQ(t.rows[1], (QStringList{"1A", "BC846A", "Phi", "N", "SOT-23", QString::fromUtf8("npn ±")}));
    EXPECT_EQ(t.rows[2], (QStringList{"zz", "BZX84", "Phi", "", "SOT-23", "Z-Diode"}));

    EXPECT_FALSE(ParseSmdTable(SmdLines(""), &t));
    EXPECT_TRUE(t.names.isEmpty());
    // The first line has to hold the field names. Here it is empty, so the parse fails although a
    // long enough data line follows.
    EXPECT_FALSE(ParseSmdTable(SmdLines("\r\n\"1A\";\"BC846A\";\"Phi\";\"N\"\r\n"), &t));
    EXPECT_TRUE(t.rows.empty());
    ASSERT_TRUE(ParseSmdTable(SmdLines("\"stempel\"\n\"0123456789abcdef\"\n"), &t));  // LF alone, 18 characters
    EXPECT_EQ(t.rows, (std::vector<QStringList>{{"0123456789abcdef"}}));
}

TEST(SmdCodes, FieldDisplay) {
    struct Case {
        const char* name;
        const char* label;
        int width;
        bool visible;
    } const cases[] = {
        {"stempel", "Stempel", 6, true},      {"typ", "Typ", 9, true},
        {"hersteller", "Hersteller", 6, true}, {"base", "Base", 10, false},
        {"gehaeuse", "Gehaeuse", 9, true},    {"beschreibung", "Beschreibung", 25, true},
        {"BID", "BID", 10, false},            {"LID", "LID", 10, false},
        {"extra", "Extra", 10, true},
    };
    // A field the table of looks does not know, such as "extra", gets a capital first letter,
    // width 10 and stays visible.
    for (const Case& c : cases) {
        const SmdFieldLook l = SmdFieldDisplay(QLatin1String(c.name));
        EXPECT_EQ(l.label, QLatin1String(c.label)) << c.name;
        EXPECT_EQ(l.width, c.width) << c.name;
        EXPECT_EQ(l.visible, c.visible) << c.name;
    }
}

TEST(SmdCodes, MatchingCodesOfAPartAndTableRows) {
    EXPECT_EQ(MatchingSmdCodes("1A; 1B", "1A"), QStringList{"1A"});
    // The blank after the semicolon turns into an underscore and stays part of the code. The
    // second code is thus "_1B", which does not start with "1B" but is found by "_1" in the next
    // check.
    EXPECT_EQ(MatchingSmdCodes("1A; 1B", "1B"), QStringList());
    EXPECT_EQ(MatchingSmdCodes("1A; 1B", "_1"), QStringList{"_1B"});
    // Codes match from their start and regardless of case, so "x1A" is left out.
    EXPECT_EQ(MatchingSmdCodes("1a;1Ab;x1A", "1A"), (QStringList{"1a", "1Ab"}));
    EXPECT_EQ(MatchingSmdCodes("W1 T", "W1"), QStringList{"W1_T"});
    EXPECT_TRUE(SmdRowMatches("1ab", "1A"));
    EXPECT_TRUE(SmdRowMatches("anything", "?"));
    EXPECT_FALSE(SmdRowMatches("x1A", "1A"));
    EXPECT_FALSE(SmdRowMatches("?x", "??"));
}
