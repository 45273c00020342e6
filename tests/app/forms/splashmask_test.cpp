// QBitmap needs the GUI application of the window tests.
#include <gtest/gtest.h>

#include <QBitmap>
#include <QImage>

#include "app/splashmask.h"

using namespace vorak;

namespace {

// The set bits of a mask as rows of '#' and '.'.
QStringList bits(const QBitmap& b) {
    const QImage img = b.toImage().convertToFormat(QImage::Format_Mono);
    QStringList rows;
    for (int y = 0; y < img.height(); ++y) {
        QString r;
        for (int x = 0; x < img.width(); ++x) r += img.pixelIndex(x, y) == (qGray(img.color(1)) == 0 ? 1 : 0) ? '#' : '.';
        rows << r;
    }
    return rows;
}

}  // namespace

TEST(Splash, MaskKeepsOnlyOpaquePixelsAndTheBar) {
    // 11 pixels wide (not a multiple of eight), 3 rows, two rows of bar below
    QImage pic(11, 3, QImage::Format_ARGB32);
    pic.fill(qRgba(0, 0, 0, 0));
    pic.setPixel(0, 0, qRgba(9, 9, 9, 255));
    pic.setPixel(10, 0, qRgba(9, 9, 9, 255));
    pic.setPixel(5, 1, qRgba(9, 9, 9, 254));  // nearly opaque is cut away
    pic.setPixel(3, 2, qRgba(0, 0, 0, 255));  // black, but opaque
    const QBitmap m = BuildSplashMask(pic, 2, QRect(2, 3, 7, 2));
    EXPECT_EQ(m.size(), QSize(11, 5));
    EXPECT_EQ(bits(m), (QStringList{"#.........#", "...........", "...#.......", "..#######..", "..#######.."}));
}

TEST(Splash, APictureWithoutOpaquePixelsLeavesOnlyTheBar) {
    QImage pic(16, 2, QImage::Format_ARGB32);
    pic.fill(qRgba(255, 255, 255, 128));
    EXPECT_EQ(bits(BuildSplashMask(pic, 1, QRect(4, 2, 8, 1))),
              (QStringList{"................", "................", "....########...."}));
}
