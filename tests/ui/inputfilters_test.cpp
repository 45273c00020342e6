// Key decisions of the number edits and the number-entry arithmetic.
#include "ui/inputfilters.h"

#include <gtest/gtest.h>

using namespace vorak;

namespace {

// Control keys reach the filters as characters. They have to come back unchanged, or editing and
// leaving the field would stop working.
constexpr QChar kBackspace(8), kTab(9), kEnter(13);

// One key press: the text before it, the selection (length 0 means a bare caret), the key, and the
// outcome. An empty result means the key is refused; otherwise it is the character to insert,
// which may differ from the one typed.
struct KeyCase {
    const char* text;
    int selStart, selLength;
    QChar key;
    std::optional<QChar> result;
};

TEST(InputFilterFloat, GermanLocale) {
    // One decimal mark is allowed per number, not per text: in "1,5" a second comma is refused,
    // but in "1,5+2" the operator has begun a new number and the comma is accepted. Selected text
    // counts as already gone, since the key will replace it.
    const KeyCase cases[] = {
        {"", 0, 0, QLatin1Char('.'), QLatin1Char(',')},
        {"", 0, 0, QLatin1Char(','), QLatin1Char(',')},
        {"1,5", 3, 0, QLatin1Char(','), std::nullopt},
        {"1,5", 3, 0, QLatin1Char('.'), std::nullopt},
        {"1,5+2", 5, 0, QLatin1Char(','), QLatin1Char(',')},
        {"1,5", 1, 1, QLatin1Char('.'), QLatin1Char(',')},  // the selected comma is replaced
        {"12", 2, 0, QLatin1Char('a'), std::nullopt},
        {"12", 2, 0, QLatin1Char(' '), std::nullopt},
        {"12", 2, 0, QLatin1Char('*'), QLatin1Char('*')},
        {"12", 2, 0, QLatin1Char('7'), QLatin1Char('7')},
        {"1,5", 3, 0, kBackspace, kBackspace},
        {"1,5", 3, 0, kTab, kTab},
    };
    for (const auto& c : cases) {
        KeyContext ctx{QString::fromUtf8(c.text), c.selStart, c.selLength, QLatin1Char(','), QLatin1Char(':')};
        EXPECT_EQ(FilterFloatKey(ctx, c.key), c.result) << c.text << " + " << c.key.toLatin1();
    }
}

// The typed mark is translated in this direction too, so either key yields the mark of the locale.
TEST(InputFilterFloat, PointLocaleTurnsCommaIntoPoint) {
    KeyContext ctx{"3", 1, 0, QLatin1Char('.'), QLatin1Char(':')};
    EXPECT_EQ(FilterFloatKey(ctx, QLatin1Char(',')), QLatin1Char('.'));
}

// Marks are exchanged one for one and none is dropped. "1.234" becomes "1,234" and is not read as
// a thousands group, and "1,5,6" keeps both its marks.
TEST(InputFilterPaste, ConvertsToTheLocaleMark) {
    EXPECT_EQ(ConvertPasteText("1.234", QLatin1Char(',')), "1,234");
    EXPECT_EQ(ConvertPasteText("1,5,6", QLatin1Char('.')), "1.5.6");
    EXPECT_EQ(ConvertPasteText("1,5", QLatin1Char(',')), "1,5");
}

TEST(InputFilterInt, DigitsOperatorsAndControlKeys) {
    // With the same comma locale, this filter refuses the point instead of translating it as
    // FilterFloatKey does, while the comma passes unchanged.
    KeyContext ctx{"12", 2, 0, QLatin1Char(','), QLatin1Char(':')};
    for (QChar k : {QChar(u'0'), QChar(u'9'), QChar(u'+'), QChar(u'/'), QChar(u','), kEnter})
        EXPECT_EQ(FilterIntKey(ctx, k), k);
    for (QChar k : {QLatin1Char('a'), QLatin1Char('.'), QLatin1Char(' ')}) EXPECT_EQ(FilterIntKey(ctx, k), std::nullopt);
}

TEST(InputFilterEffort, SeparatorsAndFullTime) {
    // A second minus is refused. Three colons fill the entry: after "1:2:3:" a further digit is
    // refused and only a key such as Backspace gets through. With the last colon selected, typing
    // 4 leaves "1:2:34", which has two colons, so it is accepted.
    const KeyCase cases[] = {
        {"-1", 2, 0, QLatin1Char('-'), std::nullopt},
        {"1", 1, 0, QLatin1Char('-'), QLatin1Char('-')},
        {"1,5", 3, 0, QLatin1Char('.'), std::nullopt},
        {"1", 1, 0, QLatin1Char('.'), QLatin1Char(',')},
        {"1:2", 3, 0, QLatin1Char(':'), QLatin1Char(':')},
        {"1:2:3:", 6, 0, kBackspace, kBackspace},
        {"1:2:3:", 6, 0, QLatin1Char('4'), std::nullopt},
        {"1:2:3:", 5, 1, QLatin1Char('4'), QLatin1Char('4')},  // replacing a separator
        {"1", 1, 0, QLatin1Char('x'), std::nullopt},
    };
    // The key is printed as a number because Backspace has no visible form.
    for (const auto& c : cases) {
        KeyContext ctx{QString::fromUtf8(c.text), c.selStart, c.selLength, QLatin1Char(','), QLatin1Char(':')};
        EXPECT_EQ(FilterFloatTimeKey(ctx, c.key), c.result) << c.text << " + " << int(c.key.unicode());
    }
}

TEST(InputFilterField, FieldCharactersAndTheEditsExtraOnes) {
    struct C {
        FieldChars kind;
        char key, sep;
        const char* extra;
        bool valid;
    } cases[] = {
        {FieldChars::Float, '7', ',', "", true},      {FieldChars::Float, 'E', ',', "", true},
        {FieldChars::Float, ',', ',', "", true},      {FieldChars::Float, '.', ',', "", false},
        {FieldChars::Float, '.', ',', "*/.", true},   {FieldChars::Float, '*', ',', "", false},
        {FieldChars::Float, '*', ',', "*/.", true},   {FieldChars::Float, 'x', ',', "*/.", false},
        {FieldChars::Largeint, '-', '.', "", true},   {FieldChars::Largeint, '/', '.', "*/", true},
        {FieldChars::Largeint, '.', '.', "*/", false}, {FieldChars::Largeint, 'e', '.', "*/", false},
        {FieldChars::Largeint, '\b', '.', "", true},
    };
    for (const C& c : cases)
        EXPECT_EQ(FieldKeyValid(c.kind, QLatin1Char(c.key), QLatin1Char(c.sep), QLatin1String(c.extra)), c.valid)
            << int(c.kind) << c.key << c.extra;
}

// Operators apply in the order they are written, so 2+3*4 is (2+3)*4 = 20.
TEST(InputFilterArithmetic, LeftToRightWithoutPrecedence) {
    // The result of "2*-3" fits a missing operand counting as 0: 2*0 = 0, then 0-3 = -3.
    // Characters outside numbers and operators are dropped, which joins "2 x 3" to 23. Both marks
    // are read as decimal marks, results have at most four decimals here, and a number with two
    // marks, "1,2,3", gives 0.
    struct { const char* text; const char* result; } cases[] = {
        {"2+3*4", "20"}, {"-5", "-5"}, {"2*-3", "-3"}, {"1,5+1.5", "3"}, {"10/4", "2,5"},
        {"1/3", "0,3333"}, {"2 x 3", "23"}, {"", "0"}, {"7", "7"}, {"1,2,3", "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(CalcNumberEntry(QString::fromUtf8(c.text), QLatin1Char(',')), c.result) << c.text;
    EXPECT_EQ(CalcNumberEntry("10/4", QLatin1Char('.')), "2.5");
    EXPECT_EQ(CalcNumberEntry("5/0", QLatin1Char(',')), "5/0");  // left for correction
}

// The integer edit works in two steps: the expression is evaluated to a text with decimals, and
// that text is then rounded.
TEST(InputFilterArithmetic, IntegerEditRoundsHalvesToEven) {
    // 15/2 = 7,5 goes up to 8 and 5/2 = 2,5 goes down to 2, each to the even neighbour; -5/2 =
    // -2,5 gives -2.
    struct { const char* text; const char* result; } cases[] = {
        {"15/2", "8"}, {"7/2", "4"}, {"5/2", "2"}, {"2+3*4", "20"}, {"2*-3", "-3"}, {"-5/2", "-2"}, {"abc", "0"},
    };
    for (const auto& c : cases) {
        const QString evaluated = CalcNumberEntry(QString::fromUtf8(c.text), QLatin1Char(','));
        EXPECT_EQ(RoundNumberEntry(evaluated, QLatin1Char(',')), c.result) << c.text;
    }
}

// A float edit adds the operators and whichever of point and comma is not already its decimal
// mark, or both if the mark is neither. A 64-bit integer edit adds the operators only, and other
// fields add nothing. These are the extra strings that FieldKeyValid takes.
TEST(InputFilterDataEdit, AcceptsArithmeticAndTheOtherSeparator) {
    struct C {
        bool isFloat, isInt64;
        char sep;
        const char* extra;
    } cases[] = {{true, false, ',', "*/."}, {true, false, '.', "*/,"}, {true, false, '\'', "*/.,"},
                 {false, true, ',', "*/"},  {false, false, ',', ""}};
    for (const C& c : cases)
        EXPECT_EQ(ExtraValidChars(c.isFloat, c.isInt64, QLatin1Char(c.sep)), QLatin1String(c.extra)) << c.sep;
}

}  // namespace
