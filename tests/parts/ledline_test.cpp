// The storage LED line: box, compartment and positions, the reply wait, the candidates of a
// project position and the log lines.
#include <gtest/gtest.h>

#include "parts/ledline.h"

using namespace vorak;

namespace {

// Checks the texts around the LED line: the line built from box, compartment and positions, the
// wait worked out from its length, the candidate query and the log lines. A missing box is sent as
// 0 and the compartment is trimmed. The positions are left out when all three are missing, but one
// that is set brings in all of them, so missing, 4, 7 becomes 0;4;7.
TEST(LedLine, BoxCompartmentAndPositions) {
    const QVariant none;
    const struct {
        QVariant box;
        const char* fach;
        QVariant x, y, z;
        const char* line;
    } cases[] = {
        {12, "A3", none, none, none, "K;12;A3\r"},
        {12, "A3", 2, none, none, "K;12;A3;2;0;0\r"},
        {12, "  A3 ", none, 4, 7, "K;12;A3;0;4;7\r"},
        {none, "B1", none, none, none, "K;0;B1\r"},
        {7, "", 0, 0, 0, "K;7;;0;0;0\r"},
        {QVariant(qlonglong(1200)), "X", 10, 20, 30, "K;1200;X;10;20;30\r"},
        {3, "A\r1\n", none, none, none, "K;3;A1\r"},  // control characters of the compartment dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildLedLine(c.box, c.fach, c.x, c.y, c.z), QString::fromUtf8(c.line)) << c.line;
}

// The values fit 3 ms per character without the closing CR, but at least 100 ms: 40 characters
// give 120, 10 would give 30 and are raised to 100, and 34 give 102.
TEST(LedLine, ReplyWaitGrowsWithTheLine) {
    EXPECT_EQ(LedReplyWaitMs(QString(40, 'x') + '\r'), 120);
    EXPECT_EQ(LedReplyWaitMs(QString(10, 'x') + '\r'), 100);
    EXPECT_EQ(LedReplyWaitMs(QString(34, 'x')), 102);
}

TEST(LedLine, CandidatesAndLogLines) {
    EXPECT_EQ(LedCandidatesSql(5, false).join('\n'),
              "SELECT ID, Kiste_ID, LagerNr, LagerPosX, LagerPosY, LagerPosZ, Bauteil_ID, BauteilVariante_ID\n"
              "FROM bauteilkiste\nWHERE BauteilVariante_ID=5");
    // The first three lines are the plain query and the other eleven add the related variants, so
    // index 10 is the innermost SELECT.
    const QStringList related = LedCandidatesSql(5, true);
    EXPECT_EQ(related.size(), 14);
    EXPECT_EQ(related[10], "SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID=5");
    // the device positions' statement as it is written there, nested lines indented
    EXPECT_EQ(LedCandidatesSql(5, true, true).mid(3),
              (QStringList{"OR", "(", " BauteilVariante_ID IN", " (", "   SELECT ID FROM bauteilvariante",
                           "   WHERE BauteilVerwandt_ID =", "   (",
                           "     SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID=5", "   )", " )", ")"}));
    EXPECT_EQ(LedSentLogLine("/dev/ttyUSB0", "K;12;A3\r"), QString::fromUtf8("Send to /dev/ttyUSB0: K;12;A3¶"));
    EXPECT_EQ(LedPortErrorLogLine("/dev/ttyS9"), "Send to /dev/ttyS9 Error! Cannot open COM-Port");
}

}  // namespace
