/*
 * Pins the colour arithmetic with fixed inputs and results, then percentage scaling and image
 * lists. A TColor keeps red in its low byte, and system colours such as clWindow are symbolic
 * values that a resolver turns into RGB before any arithmetic. That resolver is shared state, so
 * the test that installs one clears it again.
 */
#include <gtest/gtest.h>

#include "ui/colors.h"

using namespace vorak;

namespace {

struct ColorPair {
    TColor in;
    TColor out;
};

}  // namespace

TEST(Colours, ContrastColorPairsAndChannelRule) {
    // The listed pairs are not all symmetric: 0x82CAC9 and 0xA2EAE9 both give 0x024A49, which
    // leads back only to 0x82CAC9. The rows under the channel rule flip the 0x80 bit of each
    // channel, so 0x40 becomes 0xC0 and 0xF0 becomes 0x70.
    const ColorPair cases[] = {
        {0x0050AF, 0xA0D0FF}, {0x005EDF, 0x00B0FF}, {0x00AFAF, 0xA0FFFF}, {0x00B0FF, 0x005EDF}, {0x40E2FF, 0x005EDF},
        {0x024A49, 0x82CAC9}, {0x10107F, 0xA0A0FF}, {0x207F20, 0xA0FFA0}, {0x485054, 0xC8D0D4}, {0x7F007F, 0xFF66FF},
        {0x7F2020, 0xFFA0A0}, {0x7F407F, 0x7F407F}, {0xFFC0FF, 0x7F407F}, {0xFFE0FF, 0x7F407F}, {0x82CAC9, 0x024A49},
        {0xA2EAE9, 0x024A49}, {0xA0A0FF, 0x10107F}, {0xC0C0FF, 0x10107F}, {0xA0D0FF, 0x0050AF}, {0xC0E9FF, 0x0050AF},
        {0xA0FFA0, 0x207F20}, {0xDFFFDF, 0x207F20}, {0xA0FFFF, 0x00AFAF}, {0xD0FFFF, 0x00AFAF}, {0xC8D0D4, 0x485054},
        {0xE0F0F4, 0x485054}, {0xFF66FF, 0x7F007F}, {0xFFA6FF, 0x7F007F}, {0xFFA0A0, 0x7F2020}, {0xFFF0F0, 0x7F2020},
        // channel rule
        {0x404040, 0xC0C0C0}, {0xF0F0F0, 0x707070}, {0x000000, 0x808080}, {0xFFFFFF, 0x7F7F7F},
        // unchanged
        {clWindow, clWindow}, {clBtnFace, clBtnFace}, {clDefault, clDefault},
    };
    for (const ColorPair& c : cases) EXPECT_EQ(ContrastColor(c.in), c.out) << std::hex << c.in;
}

TEST(Colours, ContrastFontColorPicksReadableText) {
    // The greys 0x808080 and 0x818181 pin the cut: brightness 128 still takes white text, 129
    // takes black. System backgrounds answer with their matching symbolic text colour, not with
    // black or white.
    const ColorPair cases[] = {
        {0xA0FFA0, clBlack}, {0x7F2020, clWhite},   {0x808080, clWhite},       {0x818181, clBlack},
        {0x00B0FF, clBlack}, {0x005EDF, clWhite},   {0xFFFFFF, clBlack},       {clNavy, clWhite},
        {clWindow, clWindowText}, {clBtnFace, clBtnText}, {clHighlight, clHighlightText}, {clInfoBk, clInfoText},
        {clMenu, clMenuText},     {clWindowText, clDefault}, {clDefault, clDefault},
    };
    for (const ColorPair& c : cases) EXPECT_EQ(ContrastFontColor(c.in), c.out) << std::hex << c.in;
}

TEST(Colours, BrightnessAndSystemColourResolution) {
    EXPECT_EQ(ColorBrightness(0x808080), 128);
    EXPECT_EQ(ColorBrightness(0x0000FF), 139);  // red alone: sqrt(0.299) * 255
    // Fixed greys keep the results independent of the desktop's palette.
    SetSystemColorResolver([](TColor c) { return c == clWindow ? TColor{0x101010} : TColor{0xFFFFFF}; });
    EXPECT_EQ(ColorBrightness(clWindow), 16);
    // The symbol is resolved before it is darkened: 0x10 less 15 leaves 0x01 in each channel.
    EXPECT_EQ(DarkenColor(clWindow, 15), TColor{0x010101});
    SetSystemColorResolver({});
}

TEST(Colours, QColorConverterHasRedInTheLowByte) {
    const QColor red = ToQColor(0x0000FF);
    EXPECT_EQ(red, QColor(255, 0, 0));
    EXPECT_EQ(FromQColor(QColor(0x12, 0x34, 0x56)), TColor{0x563412});
    // clDefault has no RGB value, so it converts to an invalid QColor.
    EXPECT_FALSE(ToQColor(clDefault).isValid());
}

TEST(Colours, DarkenAndSortTintFloorAtZero) {
    EXPECT_EQ(DarkenColor(0xFFFFFF, 15), TColor{0xF0F0F0});
    EXPECT_EQ(DarkenColor(DarkenColor(0xFFFFFF, 15), 15), TColor{0xE1E1E1});
    // Channels are floored one by one: 0x0A and 0x0B are below 15 and become 0, while 0x20 becomes
    // 0x11. Without the floor a borrow would spill into the neighbouring channel.
    EXPECT_EQ(DarkenColor(0x0A0B20, 15), TColor{0x000011});
    // The tint lowers red and blue and leaves green alone: 0xFF less 32 is 0xDF.
    EXPECT_EQ(TintSortColor(0xFFFFFF, 32), TColor{0xDFFFDF});
    EXPECT_EQ(TintSortColor(0xFFFFFF, 10), TColor{0xF5FFF5});
    EXPECT_EQ(TintSortColor(0x050505, 10), TColor{0x000500});
}

TEST(Colours, ScaleByPercentTruncates) {
    struct Case {
        int value, percent, scaled;
    };
    // 11 at 150 percent is 16.5 and must give 16, which tells truncation from rounding up.
    const Case cases[] = {{9, 125, 11}, {11, 150, 16}, {16, 125, 20}, {11, 100, 11}, {0, 150, 0}};
    for (const Case& c : cases) EXPECT_EQ(ScaleByPercent(c.value, c.percent), c.scaled) << c.value << "@" << c.percent;
}

TEST(Colours, ImageListScalesEveryPictureAndKeepsEmptyOnes) {
    TImageList list(16, 16);
    list.add(DrawMainImage(9, 16));
    // A null picture takes up index 1. Scaling must keep it, or the picture at index 2 would move
    // down and callers would draw the wrong one.
    list.add(QImage());
    list.add(DrawMainImage(47, 16));
    ScaleImageList(list, 125);
    EXPECT_EQ(list.width(), 20);
    EXPECT_EQ(list.height(), 20);
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.image(0).size(), QSize(20, 20));
    EXPECT_TRUE(list.image(1).isNull());
    EXPECT_EQ(list.image(2).size(), QSize(20, 20));

    TImageList same(16, 16);
    same.add(DrawMainImage(10, 16));
    ScaleImageList(same, 100);
    EXPECT_EQ(same.image(0).size(), QSize(16, 16));
}

TEST(Colours, MainImageListHasPicturesAtEveryUsedIndex) {
    const TImageList& imges = MainImageList();
    for (int i : {9, 10, 11, 25, 26, 27, 37, 38, 43, 44, 46, 47, 57, 58, 68, 69, 56, 59, 60, 61, 62, 63, 64, 65, 76, 77, 53, 70}) {
        const QImage img = imges.image(i);
        ASSERT_FALSE(img.isNull()) << i;
        bool painted = false;
        for (int y = 0; y < img.height() && !painted; ++y)
            for (int x = 0; x < img.width() && !painted; ++x) painted = qAlpha(img.pixel(x, y)) > 0;
        EXPECT_TRUE(painted) << i;
    }
    // The loop above would also pass if one picture were drawn for every index; this comparison
    // rules that out.
    EXPECT_NE(imges.image(9), imges.image(10));
}
