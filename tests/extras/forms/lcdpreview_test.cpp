// The graphic-LCD preview: block levels, the squeeze into 8 rows and the drawn dot matrix.
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

#include "extras/lcdpreview.h"

using namespace vorak;

namespace {

// Builds one 4 x 4 block whose upper two rows have the first colour and lower two the second, so
// each colour covers half of the pixels.
QImage cellOf(QRgb first8, QRgb last8) {
    QImage c(4, 4, QImage::Format_RGB32);
    for (int i = 0; i < 16; ++i) c.setPixel(i % 4, i / 4, i < 8 ? first8 : last8);
    return c;
}

// A display of 40 x 24 dots; fields not set here keep their defaults.
LcdPreviewOptions options(QStringList lines) {
    LcdPreviewOptions o;
    o.sizeX = 40;
    o.sizeY = 24;
    o.fontFamily = QStringLiteral("DejaVu Sans");
    o.lines = std::move(lines);
    return o;
}

// LCD rows holding a dark pixel.
std::pair<int, int> darkRows(const QImage& img) {
    // Each LCD dot takes 5 x 5 image pixels with the grid on the first row and column, so the
    // sample is taken one pixel further in. Both values stay -1 when no dot is dark.
    int first = -1, last = -1;
    for (int y = 0; y < img.height() / 5; ++y)
        for (int x = 0; x < img.width() / 5; ++x)
            if (img.pixel(5 * x + 1, 5 * y + 1) == qRgb(0, 0, 0)) {
                if (first < 0) first = y;
                last = y;
            }
    return {first, last};
}

}  // namespace

TEST(LcdPreview, BlockLevelCountsTheBackgroundAsLight) {
    const QRgb bg = LcdBackground().rgb();
    // The level is the mean over the 16 pixels, rounded down: half light and half black is 8 * 255
    // / 16 = 127.5, so 127. The second case has different green and blue values but still gives
    // 100, so only red is read.
    struct Case {
        QRgb a, b;
        int level;
    } cases[] = {{bg, bg, 255}, {qRgb(100, 7, 7), qRgb(100, 9, 9), 100}, {bg, qRgb(0, 0, 0), 127},
                 {qRgb(255, 255, 255), qRgb(0, 0, 0), 127}, {qRgb(192, 192, 192), qRgb(192, 192, 192), 192}};
    for (const Case& c : cases) EXPECT_EQ(LcdBlockLevel(cellOf(c.a, c.b), 0, 0), c.level) << std::hex << c.a;
}

// Rows of four columns from the low bits of n.
std::vector<LcdRow> rowsOf(std::initializer_list<int> ns) {
    std::vector<LcdRow> out;
    // Values from 0 to 15 give distinct rows, and 0 is the blank one.
    for (int n : ns) out.push_back({bool(n & 1), bool(n & 2), bool(n & 4), bool(n & 8)});
    return out;
}

TEST(LcdPreview, SqueezeRemovesBlankAndRepeatedRowsTowardsEight) {
    enum { A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, H = 8, I = 9, J = 10 };
    // The top offset is a budget for rows removed at the top. In the third case, with 2, the blank
    // row and one A use it up, so A, A, B remain. With 0 the blank top row stays and repeats are
    // removed until eight rows are kept. After that, repeats and blank bottom rows go only while
    // more than eight remain.
    struct Case {
        const char* what;
        std::vector<LcdRow> rows;
        int topOffset;
        std::vector<LcdRow> kept;
    } cases[] = {
        {"without a budget only repeats go", rowsOf({0, A, A, B, B, C}), 0, rowsOf({0, A, B, C})},
        {"the budget ends the top pass at exactly 0", rowsOf({0, 0, 0, A}), 2, rowsOf({0, A})},
        {"a repeated row uses the budget too", rowsOf({0, A, A, A, B}), 2, rowsOf({A, A, B})},
        {"blank rows at the bottom go while more than eight remain", rowsOf({A, B, C, D, E, F, G, H, 0, 0}), 0,
         rowsOf({A, B, C, D, E, F, G, H})},
        {"eight kept rows end the top pass, then repeats go while more than eight remain",
         rowsOf({A, B, C, D, E, F, G, H, H, I, I, J}), 0, rowsOf({A, B, C, D, E, F, G, H, I, J})},
        {"eight rows or fewer keep their blank bottom", rowsOf({A, 0, 0}), 0, rowsOf({A, 0})},
        {"no rows", {}, 3, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(LcdSqueezeRows(c.rows, c.topOffset), c.kept) << c.what;

    // rows equal only in their first 32 columns are different rows: a wide glyph keeps them
    LcdRow wide(40, true), wider(40, true);
    wider[36] = false;
    EXPECT_EQ(LcdSqueezeRows({wide, wider, wide}, 0).size(), 3u);
}

TEST(LcdPreview, RowPatternsHaveAColumnPerBlockAndTheFullContrastSetsEvery) {
    // 160 x 8 pixels make 2 rows of 40 blocks. Only block 36 of the upper row is painted black.
    QImage cell(160, 8, QImage::Format_RGB32);
    cell.fill(qRgb(255, 255, 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 4 * 36; x < 4 * 37; ++x) cell.setPixel(x, y, qRgb(0, 0, 0));
    std::vector<LcdRow> rows = LcdRowPatterns(cell, 128);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].size(), 40u);
    EXPECT_TRUE(rows[0][36]);
    EXPECT_EQ(std::count(rows[0].begin(), rows[0].end(), true), 1);
    EXPECT_EQ(std::count(rows[1].begin(), rows[1].end(), true), 0);
    // At contrast 255 even a white block, with level 255, counts as set, so a level equal to the
    // contrast is included.
    rows = LcdRowPatterns(cell, 255);
    EXPECT_EQ(std::count(rows[1].begin(), rows[1].end(), true), 40);
}

TEST(LcdPreview, LineTops) {
    LcdPreviewOptions o;
    o.fontHeight = 11;
    o.topOffset = 2;
    // Line i starts at i * (fontHeight - topOffset) - topOffset: 0 - 2 = -2, 9 - 2 = 7 and 18 - 2
    // = 16. When squeezing, the lines are simply 8 rows apart.
    EXPECT_EQ((std::vector<int>{LcdLineTop(o, 0), LcdLineTop(o, 1), LcdLineTop(o, 2)}), (std::vector<int>{-2, 7, 16}));
    o.squeeze = true;
    EXPECT_EQ((std::vector<int>{LcdLineTop(o, 0), LcdLineTop(o, 1), LcdLineTop(o, 2)}), (std::vector<int>{0, 8, 16}));
    o.pixel = false;
    EXPECT_EQ(LcdLineTop(o, 1), 7) << "squeezing needs the LCD pixels";
}

TEST(LcdPreview, EmptyTextShowsTheGridOnTheBackground) {
    LcdPreviewOptions o = options({});
    o.sizeX = 3;
    o.sizeY = 2;
    const QImage img = DrawLcdPreview(o);
    ASSERT_EQ(img.size(), QSize(15, 10));
    const QRgb grid = LcdGridLine().rgb(), bg = LcdBackground().rgb();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 15; ++x)
            EXPECT_EQ(img.pixel(x, y), x % 5 == 0 || y % 5 == 0 ? grid : bg) << x << "," << y;
    // A side of zero or above the limit yields a null image, so a caller has to test for it before
    // reading pixels.
    for (QSize s : {QSize(0, 5), QSize(5, 0), QSize(kLcdMaxSide + 1, 4), QSize(4000, 4000), QSize(99999, 99999)}) {
        o.sizeX = s.width();
        o.sizeY = s.height();
        EXPECT_TRUE(DrawLcdPreview(o).isNull()) << s.width() << "x" << s.height();
    }
}

TEST(LcdPreview, LinePitchAndWhereTheGlyphsFall) {
    struct Case {
        const char* what;
        bool squeeze, grey;
        int fontHeight, topOffset;
        // The first is the lowest row allowed and the second an exclusive end, one font height (or
        // 8 squeezed rows) further: 7 + 11 = 18.
        int firstRow, lastRowBelow;
    } cases[] = {
        {"second line at F", false, false, 11, 0, 11, 22},
        {"second line at F - 2T", false, false, 11, 2, 7, 18},
        {"squeezed lines every 8 rows", true, false, 11, 0, 8, 16},
    };
    for (const Case& c : cases) {
        // The first line is empty, so dark dots can come only from the second. Only limits are
        // checked, because the exact shape depends on the font installed.
        LcdPreviewOptions o = options({QString(), QStringLiteral("HX")});
        o.squeeze = c.squeeze;
        o.grey = c.grey;
        o.fontHeight = c.fontHeight;
        o.topOffset = c.topOffset;
        const auto [first, last] = darkRows(DrawLcdPreview(o));
        // If nothing were drawn, the first row would be -1 and fail here.
        EXPECT_GE(first, c.firstRow) << c.what;
        EXPECT_LT(last, c.lastRowBelow) << c.what;
        EXPECT_GE(last, first) << c.what << ": something is drawn";
    }
}

TEST(LcdPreview, PixelsCoverTheGridAndTheFifthColumnKeepsTheBackground) {
    const QRgb bg = LcdBackground().rgb(), grid = LcdGridLine().rgb();
    for (bool pixel : {true, false}) {
        LcdPreviewOptions o = options({QStringLiteral("W")});
        o.pixel = pixel;
        const QImage img = DrawLcdPreview(o);
        EXPECT_NE(img.pixel(0, 0), grid) << "the glyph cell is drawn over the grid, pixel " << pixel;
        for (int y = 1; y < img.height(); ++y) {
            // Horizontal grid lines cross the fifth column too, so their rows are left out.
            if (y % 5 == 0) continue;
            EXPECT_EQ(img.pixel(4, y), bg) << "row " << y << " pixel " << pixel;
        }
    }
}

TEST(LcdPreview, GreyLevelsAndTheFullContrastInSqueezeMode) {
    LcdPreviewOptions o = options({QStringLiteral("@")});
    o.grey = true;
    o.fontHeight = 16;
    QImage img = DrawLcdPreview(o);
    bool between = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 10; ++x) {
            // Samples inside the dot, since the grid pixels would disturb the check for grey.
            const QRgb p = img.pixel(5 * x + 1, 5 * y + 1);
            EXPECT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << "," << y;
            between = between || (qRed(p) > 0 && qRed(p) < 255);
        }
    EXPECT_TRUE(between) << "grey levels between black and white";
    // Grey display has no threshold to set and no on/off rows to compare, so contrast and
    // squeezing are both off.
    EXPECT_FALSE(LcdContrastAvailable(o));
    EXPECT_FALSE(LcdSqueezeAvailable(o));

    // every block counts as set: one dark row is left of each glyph cell, light below it
    o = options({QStringLiteral("x")});
    o.squeeze = true;
    // With all blocks set, the rows of a glyph cell are equal and squeezing reduces them to one.
    // LCD row 0 is dark, while rows 1 (pixel 6) and 7 (pixel 36) are light.
    o.contrast = 255;
    img = DrawLcdPreview(o);
    EXPECT_EQ(img.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(1, 6), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(1, 5 * 7 + 1), qRgb(255, 255, 255));
    EXPECT_TRUE(LcdSqueezeAvailable(o));
    // Squeezing also needs a font height above 0.
    o.fontHeight = 0;
    EXPECT_FALSE(LcdSqueezeAvailable(o));
}

TEST(LcdPreview, EditNumbers) {
    EXPECT_EQ(LcdNumber(QStringLiteral("132")), 132);
    EXPECT_EQ(LcdNumber(QString()), 0);
    // Text that is not a number gives the fallback, as does an empty one; the fallback is 0 if
    // none is passed.
    EXPECT_EQ(LcdNumber(QStringLiteral("x"), 8), 8);
    EXPECT_EQ(LcdNumber(QStringLiteral(""), 8), 8);
}
