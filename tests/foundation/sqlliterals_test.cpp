// SQL literals, numbers with either separator, durations, remainders and SI values.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "foundation/numberformat.h"
#include "foundation/sqlliterals.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;

namespace {
// This is the micro sign U+00B5, not the Greek letter U+03BC, which looks the same but would not
// compare equal.
const QString mu = QString(QChar(0x00B5));

// Writes a point-separated text with the given separator.
QString withSep(QString s, QChar sep) {
    // The tables are written once with a point and serve the runs with either separator.
    if (sep == QLatin1Char(',')) s.replace('.', ',');
    return s;
}
}  // namespace

// White space at both ends is removed before the quotes are doubled. A text of two quotes becomes
// four and, with the enclosing pair, six. A date drops its time of day, and an empty blob is still
// a valid literal.
TEST(SqlLiterals, QuoteDateHex) {
    EXPECT_EQ(SQLQuote("  "), "''");
    EXPECT_EQ(SQLQuote("it's"), "'it''s'");
    EXPECT_EQ(SQLQuote(" O'Neil\t\n"), "'O''Neil'");
    EXPECT_EQ(SQLQuote("''"), "''''''");
    EXPECT_EQ(SQLDate(QDateTime(QDate(2026, 2, 3), QTime(23, 59))), "'2026-02-03'");
    EXPECT_EQ(SQLHexBlob(QByteArray()), "x''");
    // The explicit length keeps the zero byte in the array: A, B, 0 and 255 give 41, 42, 00 and
    // FF.
    EXPECT_EQ(SQLHexBlob(QByteArray("AB\x00\xff", 4)), "x'414200FF'");
}

TEST(Numbers, StrToFloatAnyWithBothSeparators) {
    struct Case {
        const char* text;
        double def;
        double point;  // result with "." as decimal separator
        double comma;  // result with ","
    };
    // Point and comma are both read as the decimal sign whatever the current setting is. A text
    // with a thousands separator, such as 1.234,5 or 1'000, is not guessed at but gives the
    // default.
    const Case cases[] = {
        {"1.5", -1, 1.5, 1.5},      {"1,5", -1, 1.5, 1.5},       {"1.234,5", -1, -1, -1},
        {"-2.25e2", -1, -225, -225}, {" 7 ", -1, 7, 7},          {"x", -1, -1, -1},
        {"", -1, -1, -1},           {"1'000", -1, -1, -1},       {"+.5", -1, 0.5, 0.5},
    };
    for (QChar sep : {QChar('.'), QChar(',')}) {
        test::ScopedDecimalSeparator s(sep);
        for (const auto& c : cases)
            EXPECT_DOUBLE_EQ(StrToFloatDefAny(c.text, c.def), sep == '.' ? c.point : c.comma) << c.text;
        // This variant also replaces zero and negative numbers by the second argument, so its
        // result stays usable where only a positive value makes sense.
        EXPECT_DOUBLE_EQ(StrToFloatAny("0", 1.0), 1.0);
        EXPECT_DOUBLE_EQ(StrToFloatAny("-2", 1.0), 1.0);
        EXPECT_DOUBLE_EQ(StrToFloatAny("x", 1.0), 1.0);
        EXPECT_DOUBLE_EQ(StrToFloatAny("2,5", 1.0), 2.5);
    }
}

TEST(Numbers, StrToDurationDef) {
    struct Case {
        const char* text;
        double expected;
    };
    // The result is in days: 2:15 is 2.25 hours, divided by 24. Without a colon the number already
    // counts as days. An unreadable hour counts as 0, so a:15 is 15 of the 1440 minutes of a day,
    // while 90 minutes are out of range and give the default of 0.5.
    const Case cases[] = {
        {"2:15", 2.25 / 24}, {"1,5", 1.5}, {"a:15", 15.0 / 1440}, {"0:90", 0.5}, {"x", 0.5}, {"10:00", 10.0 / 24},
    };
    for (const auto& c : cases) EXPECT_NEAR(StrToDurationDef(c.text, 0.5), c.expected, 1e-12) << c.text;
}

TEST(Numbers, FloatModAndFirstPositive) {
    struct Case {
        double a, b, expected;
    };
    // The result takes the sign of the first number, so -7 and 3 give -1. A plain remainder of
    // 10.00001 and 3 would be 1.00001; the expected 1 shows that such a small fraction is dropped.
    const Case cases[] = {{7, 3, 1}, {7.5, 2, 1.5}, {-7, 3, -1}, {10.00001, 3, 1}, {2.5, 0.5, 0}, {6, 4, 2}};
    for (const auto& c : cases) EXPECT_NEAR(FloatMod(c.a, c.b), c.expected, 1e-9) << c.a << " " << c.b;
    // A divisor this small counts as zero and raises an Exception instead of giving a meaningless
    // remainder.
    EXPECT_THROW(FloatMod(5, 0.00001), Exception);
    EXPECT_EQ(FirstPositive(0, 1.0), 1.0);
    EXPECT_EQ(FirstPositive(3, 1.0), 3.0);
}

TEST(Numbers, FormatFloatPictures) {
    struct Case {
        const char* picture;
        double value;
        const char* expected;  // with "." as separator
    };
    // A 0 in the picture is a digit that is always written, a # one that appears only when needed:
    // "0.00###" writes 2 as 2.00 and 1.234567 with five decimals. A negative value that rounds to
    // zero loses its minus sign. Rounding works on the exact binary value, so the sum of 0.1 and
    // 0.2 shows its digits up to the nineteenth decimal.
    const Case cases[] = {
        {"0.######", 4.7, "4.7"},
        {"0.######", 0.1234567, "0.123457"},
        {"0.######", -0.0000001, "0"},
        {"0.######", 1000, "1000"},
        {"0.00###", 2, "2.00"},
        {"0.00###", 1.234567, "1.23457"},
        {"0.0####", 12345.5, "12345.5"},
        {"0.0####", 0, "0.0"},
        {"0.###################", 1e-7, "0.0000001"},
        {"0.###################", 0.1 + 0.2, "0.3000000000000000444"},
        {"0", 2.5, "3"},
        {"0.00", 1.005, "1.00"},  // the binary value lies below 1.005
        {"0.0", 0.25, "0.3"},     // exact tie: away from zero
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"0.00 EUR", 3, "3.00 EUR"},
    };
    // the C library's own locale as the application sets it from the system: a German one
    // writes and reads its numbers with a comma
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    for (const char* cLocale : {"C", "de_DE.UTF-8"}) {
        if (!std::setlocale(LC_NUMERIC, cLocale)) continue;  // not installed here
        for (QChar sep : {QChar('.'), QChar(',')}) {
            test::ScopedDecimalSeparator s(sep);
            for (const auto& c : cases) {
                QString exp = QString::fromLatin1(c.expected);
                if (sep == ',') {
                    // Points and commas are swapped by way of "#", which occurs in none of the
                    // expected texts: 1,234,567.89 becomes 1#234#567.89, then 1#234#567,89, then
                    // 1.234.567,89. Without this step the second replacement would also hit the
                    // new commas.
                    exp.replace(',', '#').replace('.', ',').replace('#', '.');
                }
                EXPECT_EQ(FormatFloat(c.picture, c.value), exp) << c.picture << " " << c.value << " " << cLocale;
            }
            double v = 0;
            EXPECT_TRUE(TryStrToFloat(withSep(QStringLiteral("1234.5"), sep), v)) << cLocale;
            EXPECT_EQ(v, 1234.5) << cLocale;
        }
    }
    // The locale applies to the whole process, so later tests would inherit the last one set. The
    // old name was copied into a string because further setlocale calls may overwrite the returned
    // text.
    std::setlocale(LC_NUMERIC, before.c_str());
}

// The unit is what stands between the brackets. Degrees, decibels and percent take no prefix, and
// neither does a name without brackets or with the brackets in the wrong order.
TEST(SIValues, UnitTakesPrefix) {
    EXPECT_TRUE(UnitTakesPrefix("R [Ohm]"));
    EXPECT_TRUE(UnitTakesPrefix("C [F]"));
    EXPECT_FALSE(UnitTakesPrefix(QString::fromUtf8("T [°C]")));
    EXPECT_FALSE(UnitTakesPrefix("Gain [dB]"));
    EXPECT_FALSE(UnitTakesPrefix("Toleranz [%]"));
    EXPECT_FALSE(UnitTakesPrefix("Anzahl"));
    EXPECT_FALSE(UnitTakesPrefix("odd ] [ order"));
}

TEST(SIValues, FormatAndParseWithPointAndComma) {
    struct Fmt {
        QString in;
        bool prefix;
        QString out;
    };
    // With the prefix allowed, values are scaled from 1000 upwards and below 0.1: 0.1 stays, 0.099
    // becomes 99m. P is the largest prefix used, so 10 to the 18th gives 1000P. Texts with an
    // exponent or without a number come back unchanged. Without the prefix only long
    // floating-point tails are cut: 2.000001 becomes 2, but 2.00001 stays.
    const Fmt fmt[] = {
        {"4700", true, "4.7k"},
        {"0.0047", true, "4.7m"},
        {"0.0000047", true, "4.7" + mu},
        {"1000", true, "1k"},
        {"999", true, "999"},
        {"0.1", true, "0.1"},
        {"0.099", true, "99m"},
        {"-4700", true, "-4.7k"},
        {"-5", true, "-5"},
        {"1E3", true, "1E3"},
        {"1e21", true, "1e21"},
        {"1000000000000000000", true, "1000P"},
        {"0.0", true, "0f"},
        {"0", true, "0"},
        {"abc", true, "abc"},
        {"4700", false, "4700"},
        {"0.30000000000000004", false, "0.3"},
        {"1.500000", false, "1.5"},
        {"1.2300001", false, "1.23"},
        {"2.000001", false, "2"},
        {"1.5000", false, "1.5000"},
        {"2.00001", false, "2.00001"},
        {"1.230001", false, "1.230001"},
    };
    struct Parse {
        QString in;
        QString out;
    };
    // The case of the suffix matters: M is a million, m a thousandth, and K is not a prefix. Both
    // u and the micro sign mean a millionth. Text without a number before the suffix is returned
    // unchanged, and so is "12 " with its space.
    const Parse parse[] = {
        {"4.7k", "4700"},       {"100n", "0.0000001"}, {"4.7u", "0.0000047"}, {"4.7" + mu, "0.0000047"},
        {"10", "10"},           {"12 ", "12 "},        {"3K", "3K"},          {"k", "k"},
        {"2M", "2000000"},      {"1f", "0.000000000000001"}, {"0.5m", "0.0005"}, {"xk", "xk"},
    };
    for (QChar sep : {QChar('.'), QChar(',')}) {
        test::ScopedDecimalSeparator s(sep);
        for (const auto& c : fmt) {
            EXPECT_EQ(FormatSIValue(withSep(c.in, sep), c.prefix), withSep(c.out, sep))
                << c.in.toStdString() << " sep " << char(sep.unicode());
        }
        for (const auto& c : parse)
            EXPECT_EQ(ParseSIValue(withSep(c.in, sep)), withSep(c.out, sep))
                << c.in.toStdString() << " sep " << char(sep.unicode());
        // the other separator is read too
        EXPECT_EQ(ParseSIValue("4,7u"), withSep("0.0000047", sep));
        // Input may use either separator, but the result is always written with the current one.
        EXPECT_EQ(FormatSIValue("4,7", true), withSep("4.7", sep));
    }
}
