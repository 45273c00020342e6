// The scan buffer on a clock of its own: what a scanner's burst, a person's Ctrl+A and the
// gaps between characters do to it.
#include <gtest/gtest.h>

#include "ui/scancollector.h"

using namespace vorak;

namespace {

using ScanKind = ScanCollector::Kind;
const QChar kStart(char16_t(1));
const QDateTime t0(QDate(2026, 3, 14), QTime(10, 30, 0));

QDateTime at(int ms) { return t0.addMSecs(ms); }

TEST(ScanBuffer, ScannerBurstIsCollectedWhole) {
    ScanCollector s;
    EXPECT_EQ(s.offer(kStart, at(0)).kind, ScanKind::Pending);
    EXPECT_TRUE(s.check(QLatin1Char('A')));  // other windows forward while the #1 is held
    int t = 0;
    for (QChar c : QStringLiteral("A12345")) {
        t += 10;
        const ScanCollector::Result r = s.offer(c, at(t));
        EXPECT_EQ(r.kind, ScanKind::Collected) << c.toLatin1();
        EXPECT_FALSE(r.releasePending);
    }
    EXPECT_EQ(s.buffer(), QString(kStart) + QStringLiteral("A12345"));
    EXPECT_EQ(s.time(), at(60));
    EXPECT_FALSE(s.pendingDue(at(500)));  // nothing held any more
}

TEST(ScanBuffer, HeldCtrlAIsHandedBack) {
    struct Case {
        const char* what;
        int gapMs;      // the next character this long after the #1; <0: none
        QChar next;
        bool viaTimer;  // the 50 ms timer fires before the next character
    };
    const Case cases[] = {
        {"alone", -1, QChar(), true},
        {"typed after a person's pause", 200, QLatin1Char('x'), false},
        {"timer first, then typed", 200, QLatin1Char('x'), true},
        {"just too slow for a scanner", ScanCollector::kScannerGapMs + 1, QLatin1Char('x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScanCollector s;
        ASSERT_EQ(s.offer(kStart, at(0)).kind, ScanKind::Pending);
        int released = 0;
        if (c.viaTimer) {
            EXPECT_FALSE(s.pendingDue(at(ScanCollector::kScannerGapMs - 1)));
            EXPECT_TRUE(s.pendingDue(at(ScanCollector::kScannerGapMs)));
            ++released;
        }
        if (c.gapMs >= 0) {
            const ScanCollector::Result r = s.offer(c.next, at(c.gapMs));
            EXPECT_EQ(r.kind, ScanKind::Pass);
            released += r.releasePending ? 1 : 0;
        }
        EXPECT_EQ(released, 1);
        EXPECT_TRUE(s.buffer().isEmpty());
        EXPECT_FALSE(s.pending());
    }
}

TEST(ScanBuffer, CtrlAHeldDownNeverStartsAScan) {
    ScanCollector s;
    int released = 0;
    for (int i = 0; i < 5; ++i) {
        const ScanCollector::Result r = s.offer(kStart, at(33 * i));
        EXPECT_EQ(r.kind, ScanKind::Pending);
        released += r.releasePending ? 1 : 0;
    }
    released += s.pendingDue(at(33 * 4 + ScanCollector::kScannerGapMs)) ? 1 : 0;
    EXPECT_EQ(released, 5);
    EXPECT_TRUE(s.buffer().isEmpty());
}

TEST(ScanBuffer, GapOfMoreThanASecondStartsAfresh) {
    ScanCollector s;
    s.offer(kStart, at(0));
    s.offer(QLatin1Char('A'), at(10));
    // within a second the scan goes on, even slowly
    EXPECT_EQ(s.offer(QLatin1Char('1'), at(1010)).kind, ScanKind::Collected);
    // 1.5 s later: the buffer is emptied and the character is an ordinary one
    EXPECT_EQ(s.offer(QLatin1Char('A'), at(2510)).kind, ScanKind::Pass);
    EXPECT_TRUE(s.buffer().isEmpty());
    EXPECT_FALSE(s.check(QLatin1Char('A')));
    // a #1 after such a gap is held again, not appended
    s.offer(kStart, at(2600));
    s.offer(QLatin1Char('B'), at(2610));
    EXPECT_EQ(s.buffer(), QString(kStart) + QLatin1Char('B'));
}

TEST(ScanBuffer, OrdersScannerOpensWithBracketOrGreater) {
    struct Case {
        QChar c;
        bool scannerDown;
        ScanKind expected;
    };
    const Case cases[] = {
        {QLatin1Char('['), true, ScanKind::Collected}, {QLatin1Char('>'), true, ScanKind::Collected},
        {QLatin1Char('['), false, ScanKind::Pass},     {QLatin1Char('a'), true, ScanKind::Pass},
    };
    for (const Case& c : cases) {
        ScanCollector s;
        EXPECT_EQ(s.offer(c.c, at(0), c.scannerDown).kind, c.expected) << c.c.toLatin1() << c.scannerDown;
    }
    // a buffer emptied by the gap does not reopen with "["
    ScanCollector s;
    s.offer(QLatin1Char('['), at(0), true);
    EXPECT_EQ(s.offer(QLatin1Char('['), at(1500), true).kind, ScanKind::Pass);
}

TEST(ScanBuffer, DecodingEmptiedBufferEndsTheScan) {
    ScanCollector s;
    s.offer(kStart, at(0));
    s.offer(QLatin1Char('A'), at(10));
    s.setBuffer(QString());  // the decoding took it
    EXPECT_EQ(s.offer(QLatin1Char('b'), at(20)).kind, ScanKind::Pass);
}

}  // namespace
