// The picture viewer's arithmetic: zoom steps and their guard, the window on a work area of
// 1920 x 1040, the crosses, the mark, and the texts and characters of the millimetre fields.
#include "media/viewergeometry.h"

#include <gtest/gtest.h>

#include "foundation/numberformat.h"

using namespace vorak;

namespace {

// The decimal separator is global. The scope saves the old one before it sets its own, and puts it
// back at the end of the block, also when an assertion leaves the test early.
struct SeparatorScope {
    explicit SeparatorScope(QChar c) : old(DecimalSeparator()) { SetDecimalSeparator(c); }
    ~SeparatorScope() { SetDecimalSeparator(old); }
    QChar old;
};

}  // namespace

// Only the sign of the step counts, so a wheel delta of 120 moves as far as 1. A zoom between two
// levels goes to the next one, 30 to 50; 20 and 500 are the ends, and 0 changes nothing.
TEST(ViewerGeometry, ZoomStepsStopAtTheEndsAndBurstsWithin50msCountOnce) {
    const struct {
        int zoom, step, expected;
    } cases[] = {{100, 1, 125}, {100, -1, 75}, {500, 1, 500}, {20, -1, 20}, {75, 0, 75}, {30, 120, 50}, {150, -120, 125}};
    for (const auto& c : cases) EXPECT_EQ(NextZoom(c.zoom, c.step), c.expected) << c.zoom << " " << c.step;
    const QDateTime t(QDate(2026, 3, 1), QTime(10, 0));
    // Without an earlier step there is nothing to wait for. Exactly 50 ms is still too early.
    EXPECT_TRUE(ZoomDue(QDateTime(), t));
    EXPECT_FALSE(ZoomDue(t, t.addMSecs(30)));
    EXPECT_FALSE(ZoomDue(t, t.addMSecs(50)));
    EXPECT_TRUE(ZoomDue(t, t.addMSecs(60)));
}

// The window is one pixel larger than the image each way and centred by the image's size: (1920 -
// 400) / 2 = 760 and (1040 - 300) / 2 = 370. A picture larger than the work area gets all of it.
// With scaling on, the width is 320 + 50 = 370 instead of 201, the height is 100 + 80 + 1 = 181,
// and the left is (1920 - 370) / 2 = 775.
TEST(ViewerGeometry, TheWindowFitsThePictureAndTheWorkArea) {
    const QRect work(0, 0, 1920, 1040);
    const struct {
        QSize picture;
        int zoom;
        bool scaling;
        QSize image;
        QRect window;
    } cases[] = {
        {{400, 300}, 100, false, {400, 300}, {760, 370, 401, 301}},
        {{400, 300}, 150, false, {600, 450}, {660, 295, 601, 451}},
        {{3000, 2000}, 100, false, {3000, 2000}, {0, 0, 1920, 1040}},
        // the scaling panel: 80 high, at least 50 beyond the factor label's left
        {{200, 100}, 100, true, {200, 100}, {775, 430, 370, 181}},
    };
    for (const auto& c : cases) {
        TViewerLayoutInput in;
        in.picture = c.picture;
        in.zoom = c.zoom;
        in.workArea = work;
        in.hScrollBar = in.vScrollBar = 16;
        in.scaling = c.scaling;
        in.panMasHeight = 80;
        in.lbFakXLeft = 320;
        const TViewerLayout l = ViewerLayout(in);
        EXPECT_EQ(l.image, c.image) << c.picture.width() << "@" << c.zoom;
        EXPECT_EQ(l.window, c.window) << c.picture.width() << "@" << c.zoom;
    }
}

// Crosses are placed on the zoomed picture, but their centres are measured at 100 percent, so the
// distances must not depend on the zoom. The second cross lies 150 above the first and the result
// is still positive.
TEST(ViewerGeometry, CrossesMarkAndDistancesAtEveryZoom) {
    for (int zoom : {100, 200, 50}) {
        const int leftNull = PlaceAtZoom(100, 23, zoom), topNull = PlaceAtZoom(200, 23, zoom);
        const int leftRef = PlaceAtZoom(300, 23, zoom), topRef = PlaceAtZoom(50, 23, zoom);
        const QPoint o(CentreAt100(leftNull, 23, zoom), CentreAt100(topNull, 23, zoom));
        const QPoint r(CentreAt100(leftRef, 23, zoom), CentreAt100(topRef, 23, zoom));
        EXPECT_EQ(CrossDistances(o, r), QPoint(200, 150)) << zoom;
    }
    // a dragged cross stops with its centre one pixel inside
    EXPECT_EQ(ClampCrossStart(-50, 23, 400) + 11, 1);
    EXPECT_EQ(ClampCrossStart(500, 23, 400) + 11, 399);
    EXPECT_EQ(ClampCrossStart(100, 23, 400), 100);

    const struct {
        int zoom, size;
    } sizes[] = {{20, 26}, {50, 26}, {75, 46}, {150, 46}, {200, 64}, {300, 96}, {500, 96}};
    for (const auto& s : sizes) EXPECT_EQ(MarkSizeFor(s.zoom), s.size) << s.zoom;
    // 10 mm / 0.5 is 20 pixels, doubled by a zoom of 200 percent.
    EXPECT_EQ(ViewerMarkCentre({0, 0}, 10, 0, 0.5, 0.5, 200, 1, 1), QPoint(40, 0));
    // 10 + 10 / 0.5 = 30; y counts upwards, so 100 - 20 / 0.25 = 20.
    EXPECT_EQ(ViewerMarkCentre({10, 100}, 10, 20, 0.5, 0.25, 100, 0, 0), QPoint(30, 20));
    EXPECT_FALSE(ViewerMarkCentre({0, 0}, 10, 0, 0.5, 0.5, 100, 1, 0));   // another side
    // A factor of 0 would be a divisor here, so there is no mark.
    EXPECT_FALSE(ViewerMarkCentre({0, 0}, 10, 0, 0, 0.5, 100, 1, 1));     // no factor
    // Both sides are equal, yet -1 stands for no side and must not count as a match.
    EXPECT_FALSE(ViewerMarkCentre({0, 0}, 10, 0, 0.5, 0.5, 100, -1, -1)); // not scaled
}

TEST(ViewerGeometry, FactorAndDistanceTexts) {
    SeparatorScope point(QLatin1Char('.'));
    EXPECT_EQ(DistanceText(0.5, 200), "100.0");
    EXPECT_EQ(DistanceText(0.5, 0), "0.0");
    EXPECT_EQ(DistanceText(0.123, 10), "1.23");
    // A missing factor gives no text at all, unlike a distance of 0, which gives "0.0".
    EXPECT_FALSE(DistanceText(0, 200));
    // The typed millimetres are divided by the distance in pixels: 50 / 200 = 0.25. An empty field
    // keeps the factor passed in, while text that is no number gives 0.
    EXPECT_EQ(FactorOfTyped(QStringLiteral("50"), 200, 0.5), "0.25");
    EXPECT_EQ(FactorOfTyped(QString(), 200, 0.5), "0.5");
    EXPECT_EQ(FactorOfTyped(QStringLiteral("0"), 200, 0.5), "0");
    EXPECT_EQ(FactorOfTyped(QStringLiteral("abc"), 200, 0.5), "0");
    EXPECT_EQ(FactorOfTyped(QStringLiteral("20"), 0, 0.5), "0");  // no distance: no division
    // The factor is written with 15 significant digits.
    EXPECT_EQ(FactorText(1.0 / 3.0), "0.333333333333333");
    EXPECT_DOUBLE_EQ(NumberOf(QStringLiteral("0.25")), 0.25);
    EXPECT_EQ(NumberOf(QStringLiteral("---")), 0.0);
    // This scope lies inside the first one and ends before it, so the point comes back first and
    // then the separator from before the test.
    SeparatorScope comma(QLatin1Char(','));
    EXPECT_EQ(FactorText(0.1), "0,1");
    EXPECT_EQ(DistanceText(0.5, 3), "1,5");
}

// rest is the field's text without the typed character. A point or a comma becomes the current
// separator, and one is allowed per number: "1.5" refuses a second, while "1.5+2" takes one for
// the 2. Backspace passes through, or the field could not be corrected.
TEST(ViewerGeometry, MillimetreFieldsTakeNumbersOperatorsAndOneSeparator) {
    EXPECT_EQ(PasteForSeparator(QStringLiteral("1,5"), QLatin1Char('.')), "1.5");
    EXPECT_EQ(PasteForSeparator(QStringLiteral("1.5"), QLatin1Char(',')), "1,5");
    const struct {
        const char* rest;
        char typed;
        char sep;
        char expected;  // 0: dropped
    } cases[] = {
        {"1", ',', '.', '.'},   {"1", '.', ',', ','},   {"1.5", '.', '.', 0}, {"1.5+2", '.', '.', '.'},
        {"", '7', '.', '7'},    {"2", '*', '.', '*'},   {"", 'a', '.', 0},    {"", ' ', '.', 0},
        {"1.5", '\b', '.', '\b'}, {"1,5", ',', ',', 0},
    };
    for (const auto& c : cases) {
        const std::optional<QChar> got = FilterMillimetreKey(QLatin1String(c.rest), QLatin1Char(c.typed), QLatin1Char(c.sep));
        if (c.expected == 0)
            EXPECT_FALSE(got) << c.rest << " + " << c.typed;
        else
            EXPECT_EQ(got, QChar(QLatin1Char(c.expected))) << c.rest << " + " << c.typed;
    }
}
