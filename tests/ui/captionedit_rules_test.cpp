/*
 * Checks when a caption editor may open and how captions are keyed: two releases close together
 * count as a double click, the modifiers must match exactly, and form and component names are
 * joined by a dot.
 */
#include <gtest/gtest.h>

#include "testutil.h"
#include "ui/captionedit_rules.h"

using namespace vorak;

TEST(CaptionEdit, ASecondReleaseWithinHalfASecondIsADoubleClick) {
    test::FakeClock clock;
    struct Case {
        qint64 afterMs;
        bool system;
        bool expected;
    };
    // each release after the one before it
    const Case cases[] = {{0, false, false}, {400, false, true}, {600, false, false},
                          {499, false, true}, {500, false, false}, {2000, true, true}};
    // One detector serves the whole table, so each row depends on the rows before it. A gap of 499
    // ms still makes a pair and 500 ms does not; the last row comes 2000 ms later and counts only
    // because its system flag is set.
    TDoubleReleaseDetector d;
    for (const Case& c : cases) {
        clock.advanceMs(c.afterMs);
        EXPECT_EQ(d.Release(c.system), c.expected) << c.afterMs;
    }
}

TEST(CaptionEdit, OnlyShiftWithAltOpensTheEditor) {
    EXPECT_TRUE(IsCaptionEditModifiers(Qt::ShiftModifier | Qt::AltModifier));
    for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier),
                                    Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier,
                                    Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier, Qt::KeyboardModifiers()})
        EXPECT_FALSE(IsCaptionEditModifiers(m)) << int(m);
    EXPECT_EQ(CaptionKey(QStringLiteral("frmMain"), QStringLiteral("tabBauteil")), QStringLiteral("frmMain.tabBauteil"));
    // Without a form name the key has no leading dot.
    EXPECT_EQ(CaptionKey(QString(), QStringLiteral("lbX")), QStringLiteral("lbX"));
}
