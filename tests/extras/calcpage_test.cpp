/*
 * Checks the logic of a calculator page through plain functions and a small state class, without
 * creating any widgets. Typed text goes in and seconds, display strings or sets of enabled
 * controls come out. The stopwatch advances only when the test calls Tick, so no real time passes.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "extras/calcpage.h"
#include "foundation/numberformat.h"

using namespace vorak;

// Several separators count as a colon, and other stray characters are dropped, so 1:3x0 reads as
// 1:30. Results are capped at the largest int: 596523:14:07 is 2147482800 + 840 + 7 = 2147483647
// exactly, and one second more gives the same value.
TEST(CalcPage, StartTimeFromTheTypedText) {
    struct Case {
        const char* text;
        int seconds;
    } const cases[] = {
        {"1:30", 90},          {"1:00:00", 3600},  {"90", 90},     {"00:00", 0},   {"", 0},
        {" 1 : 30 ", 90},      {"1,30", 90},       {"1-30", 90},   {"1.30", 90},   {"1;30", 90},
        {"1:3x0", 90},         {"99999999:", 2147483647},          {"999999999", 999999999},
        {"596523:14:07", 2147483647}, {"596523:14:08", 2147483647}, {"596523:14:06", 2147483646},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseStartTime(QString::fromUtf8(c.text)), c.seconds) << c.text;
}

// The start value picks the direction: 0 counts up, anything above it in this test counts down.
TEST(Stopwatch, CountsUpDownAndBeepsAtZero) {
    using C = TStopwatch::Controls;
    auto same = [](const C& a, const C& b) {
        return a.edTime == b.edTime && a.start == b.start && a.pause == b.pause && a.stop == b.stop;
    };
    TStopwatch up;
    EXPECT_TRUE(same(up.Enabling(), C{true, true, false, false}));  // idle
    up.Start(0);
    EXPECT_TRUE(same(up.Enabling(), C{false, false, true, true}));  // running
    for (int expected : {1, 2, 3}) {
        EXPECT_FALSE(up.Tick());
        EXPECT_EQ(up.Counter(), expected);
    }

    TStopwatch down;
    down.Start(5);
    EXPECT_EQ(down.Counter(), 5);
    std::vector<int> counts;
    int beeps = 0;
    for (int i = 0; i < 7; ++i) {
        beeps += down.Tick() ? 1 : 0;
        counts.push_back(down.Counter());
    }
    EXPECT_EQ(counts, (std::vector<int>{4, 3, 2, 1, 0, 0, 0}));
    // The counter reads 0 after the fifth, sixth and seventh tick, which gives three beeps: the
    // alarm repeats until it is stopped, and the counter never goes negative.
    EXPECT_EQ(beeps, 3);
    EXPECT_TRUE(down.Finished());
    EXPECT_TRUE(same(down.Enabling(), C{false, false, false, true}));  // alarm

    // pause keeps the counter, start goes on, stop and start begin again
    TStopwatch p;
    p.Start(5);
    p.Tick();
    p.Tick();
    p.Pause();
    EXPECT_TRUE(same(p.Enabling(), C{false, true, false, true}));  // paused
    EXPECT_FALSE(p.Tick());
    EXPECT_EQ(p.Counter(), 3);
    // After a pause the argument is ignored: counting resumes at 3, so the next tick gives 2. Only
    // after Stop does Start load 5 again.
    p.Start(5);
    p.Tick();
    EXPECT_EQ(p.Counter(), 2);
    p.Stop();
    EXPECT_TRUE(same(p.Enabling(), C{true, true, false, false}));
    p.Start(5);
    EXPECT_EQ(p.Counter(), 5);
}

// From 60 seconds on, the total follows in brackets. The clock part wraps after 24 hours, so 86400
// shows 00:00:00 and only the total tells it from zero.
TEST(Stopwatch, DisplayText) {
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        int counter;
        const char* text;
    } const cases[] = {
        {59, "00:00:59"}, {60, "00:01:00 (60 sec)"}, {3600, "01:00:00 (3600 sec)"}, {86400, "00:00:00 (86400 sec)"},
    };
    for (const Case& c : cases) EXPECT_EQ(StopwatchText(c.counter, de), QString::fromUtf8(c.text)) << c.counter;
}

TEST(CalcPage, CurrencyConverter) {
    // The separator is shared state, so the old one is kept and put back at the end. An ASSERT
    // added in between could leave the test early and skip that.
    const QChar sep = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char(','));
    // A zero, empty or unreadable rate gives the fixed text 0.00, with a point even though the
    // separator is a comma. A typed point is accepted as well: 2.0 gives the same as 2.
    struct Case {
        const char* rate;
        const char* amount;
        const char* divided;
        const char* multiplied;
    } const cases[] = {
        {"1,00", "0", "0.00", "0.00"}, {"0", "10", "0.00", "0.00"},    {"", "10", "0.00", "0.00"},
        {"2", "10", "5,00", "20,00"},  {"2.0", "10", "5,00", "20,00"}, {"3", "10", "3,3333", "30,00"},
        {"abc", "10", "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        const ExchangeResult r = ExchangeResults(QString::fromUtf8(c.rate), QString::fromUtf8(c.amount));
        EXPECT_EQ(r.divided, QString::fromUtf8(c.divided)) << c.rate << " " << c.amount;
        EXPECT_EQ(r.multiplied, QString::fromUtf8(c.multiplied)) << c.rate << " " << c.amount;
    }
    SetDecimalSeparator(sep);
}

TEST(CalcPage, SpecialCharacterHints) {
    EXPECT_EQ(CodePointHint(0x2126), QStringLiteral("8486\n0x2126"));
    EXPECT_EQ(CodePointHint(0xB6), QStringLiteral("182\n0xB6"));
    const char32_t expected[] = {0x2126, 0xB6, 0x2264, 0x2265, 0xB1, 0x2248, 0xD8, 0x221E, 0xA9, 0x24C7, 0x2122};
    // The sizes must match before both lists are walked with one index.
    ASSERT_EQ(SpecialCharacters().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(SpecialCharacters()[i].code, expected[i]);
        // The first edit name carries no number; the later ones run from edDemo1 to edDemo10.
        EXPECT_EQ(QString::fromLatin1(SpecialCharacters()[i].edit),
                  i == 0 ? QStringLiteral("edDemo") : QStringLiteral("edDemo") + QString::number(i));
    }
}
