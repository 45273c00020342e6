#pragma once
// Colours as the program stores them: 24-bit $BBGGRR values (red in the low byte), system
// colours with the highest bit set and the palette index below it, clDefault for "no colour
// set". The contrast helpers pick readable text colours and light/dark partners; the
// scaling helpers enlarge sizes by the ScaleFormular percentage.
#include <QColor>
#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "foundation/uErrMessages.h"  // TColor

namespace vorak {

inline constexpr TColor clSystemColor = 0x80000000u;
inline constexpr TColor clDefault = 0x20000000u;
inline constexpr TColor clMenu = clSystemColor | 4;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clMenuText = clSystemColor | 7;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clBtnText = clSystemColor | 18;
inline constexpr TColor clInfoText = clSystemColor | 23;
inline constexpr TColor clInfoBk = clSystemColor | 24;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNavy = 0x800000;

constexpr bool IsSystemColor(TColor c) { return (c & clSystemColor) != 0; }
constexpr int RedOf(TColor c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(TColor c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(TColor c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr TColor RGBToColor(int r, int g, int b) {
    return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// Real $BBGGRR value of a colour: system colours through the application palette (or the
// resolver installed for tests), plain colours unchanged. clDefault resolves to the window
// background.
TColor ColorToRGB(TColor c);
using SystemColorResolver = std::function<TColor(TColor)>;
void SetSystemColorResolver(SystemColorResolver resolver);  // empty restores the palette

QColor ToQColor(TColor c);  // clDefault gives an invalid QColor
TColor FromQColor(const QColor& c);

// Perceived brightness 0..255 (system colours resolved first).
int ColorBrightness(TColor c);
// Readable text colour on a background.
TColor ContrastFontColor(TColor backColor);
// Light or dark partner of a colour; system colours and clDefault unchanged.
TColor ContrastColor(TColor c);

// Each of red, green and blue lowered by amount, never below 0 (plain colours only; a
// system colour is resolved first).
TColor DarkenColor(TColor c, int amount);
// Red and blue lowered by amount (floor 0), green kept: the tint of sorted grid columns.
TColor TintSortColor(TColor c, int amount);

// Value × Percent div 100, truncating.
constexpr int ScaleByPercent(int value, int percent) { return value * percent / 100; }

// The indexed picture list of a window (image lists of toolbuttons, trees and grids).
class TImageList {
public:
    TImageList(int width = 16, int height = 16) : width_(width), height_(height) {}
    int width() const { return width_; }
    int height() const { return height_; }
    int count() const { return static_cast<int>(images_.size()); }
    void clear() { images_.clear(); }
    void setSize(int width, int height) { width_ = width, height_ = height; }
    int add(const QImage& image);
    void set(int index, const QImage& image);  // grows the list with empty pictures
    QImage image(int index) const;             // null image outside the list

private:
    int width_;
    int height_;
    std::vector<QImage> images_;
};

// Resamples every picture to the scaled size; nothing at 100 %. A picture with a side of 0
// is put back unscaled.
void ScaleImageList(TImageList& list, int percent);

// The program's own pictures at the indices the toggle buttons and the database tree use.
TImageList& MainImageList();  // imges
QImage DrawMainImage(int index, int size);

}  // namespace vorak
