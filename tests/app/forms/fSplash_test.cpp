/*
 * Checks the shape of the splash window and the way progress values reach it. One test measures a
 * window it builds itself, down to its mask; the other registers one in the shared frmSplash and
 * drives it through SplashProgress, which needs that registration first.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include "app/forms/fSplash.h"
#include "foundation/startvalues.h"

using namespace vorak;

TEST(Splash, WindowIsThePictureWithTheBarBelowIt) {
    TfrmSplash s;
    const QImage own(QStringLiteral(":/vorak/res/splash.png"));
    ASSERT_FALSE(own.isNull());
    EXPECT_EQ(own.size(), QSize(272, 272));
    EXPECT_TRUE(own.hasAlphaChannel());
    // The height is the picture's 272 plus 12 for the bar, which is centred with 40 pixels left on
    // either side of its 192.
    EXPECT_EQ(s.size(), QSize(272, 284));
    EXPECT_EQ(s.pBar->geometry(), QRect(40, 272, 192, 12));
    EXPECT_EQ(s.imgSplash->geometry(), QRect(0, 0, 272, 272));
    EXPECT_TRUE(s.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(s.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(s.pBar->value(), 0);
    // the outline: the bar and the opaque middle are in, the transparent corner is out
    const QRegion outline = s.mask();
    EXPECT_TRUE(outline.contains(QPoint(136, 278)));
    EXPECT_TRUE(outline.contains(QPoint(136, 200)));
    EXPECT_FALSE(outline.contains(QPoint(1, 1)));
    EXPECT_FALSE(outline.contains(QPoint(10, 278)));
}

TEST(Splash, ProgressGoesToTheSplashOfTheStartUntilItIsFreed) {
    auto* s = new TfrmSplash;
    s->show();
    frmSplash.set(s);
    SplashProgress(70);
    EXPECT_EQ(s->pBar->value(), 70);
    s->hide();
    EXPECT_EQ(s->pBar->value(), 0);  // hiding starts it afresh
    frmSplash.free(true);
    EXPECT_EQ(CurrentSplash(), nullptr);
    SplashProgress(100);  // no splash: nothing
}
