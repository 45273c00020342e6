// The quick entry's rules: designators, the preview with the generate button's rule, the
// generated range and the variant texts.
#include <gtest/gtest.h>

#include "projects/data/quickentry.h"

using namespace vorak;

// The format sets the least number of digits: "00" turns 5 into 05, while "0" leaves 12 whole
// instead of cutting it. An empty format gives the plain number, and the # in "#00" adds no
// character of its own, so 7 becomes R07.
TEST(QuickEntry, DesignatorFromPrefixFormatAndNumber) {
    const struct {
        const char* prefix;
        const char* format;
        int number;
        const char* text;
    } cases[] = {{"R", "0", 5, "R5"}, {"R", "00", 5, "R05"}, {"R", "0", 12, "R12"}, {"C", "", 3, "C3"}, {"R", "#00", 7, "R07"}};
    for (const auto& c : cases)
        EXPECT_EQ(QuickEntryDesignator(QLatin1String(c.prefix), QLatin1String(c.format), c.number), QLatin1String(c.text))
            << c.prefix << c.format << c.number;
}

// Each row goes through both the preview and the generator, which must agree: a range whose button
// is off also has to generate nothing.
TEST(QuickEntry, GenerateRangeAndPreview) {
    const struct {
        const char* start;
        const char* end;
        const char* format;
        // Passed as the last argument of both calls; false refuses even the valid range 1 to 10.
        bool part;
        bool on;
        QStringList rows;
        const char* next;
        const char* preview;
    } cases[] = {
        {"1", "10", "0", true, true, {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9", "R10"}, "11", "R1 ... R10"},
        {"5", "", "0", true, true, {"R5"}, "6", "R5"},
        {"5", "3", "0", true, false, {}, "", ""},
        {"", "3", "0", true, false, {}, "", ""},
        {"1", "3", "00", true, true, {"R01", "R02", "R03"}, "4", "R01 ... R03"},
        {"1", "10", "0", false, false, {}, "", ""},
    };
    for (const auto& c : cases) {
        const QuickEntryPreview p = DecideQuickEntryPreview(QStringLiteral("R"), QLatin1String(c.format),
                                                            QLatin1String(c.start), QLatin1String(c.end), c.part);
        EXPECT_EQ(p.canGenerate, c.on) << c.start << "-" << c.end;
        EXPECT_EQ(p.text, QLatin1String(c.preview)) << c.start << "-" << c.end;
        const auto run = QuickEntryGenerate(QStringLiteral("R"), QLatin1String(c.format), QLatin1String(c.start),
                                            QLatin1String(c.end), c.part);
        // Has to stop the test on a mismatch, because the lines below read the run's content.
        // Refused ranges end at the continue.
        ASSERT_EQ(run.has_value(), c.on) << c.start << "-" << c.end;
        if (!run) continue;
        EXPECT_EQ(run->designators, c.rows);
        // The next start is a plain number without the format's padding: 01 to 03 gives "4", not
        // "04".
        EXPECT_EQ(run->nextStart, QLatin1String(c.next));
    }
    // the next range continues: its preview starts after the last number
    EXPECT_EQ(DecideQuickEntryPreview(QStringLiteral("R"), QStringLiteral("0"), QStringLiteral("11"), QStringLiteral("11"), true).text,
              QStringLiteral("R11 ... R11"));
}

// The separator appears only between two texts, so a missing value or housing leaves no stray
// slash.
TEST(QuickEntry, VariantTextJoinsWhatIsThere) {
    EXPECT_EQ(QuickEntryVariantText(QStringLiteral("10k"), QStringLiteral("0805")), QStringLiteral("10k / 0805"));
    EXPECT_EQ(QuickEntryVariantText(QString(), QStringLiteral("0805")), QStringLiteral("0805"));
    EXPECT_EQ(QuickEntryVariantText(QStringLiteral("10k"), QString()), QStringLiteral("10k"));
}
