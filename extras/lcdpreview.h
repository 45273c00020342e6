#pragma once
// How a few lines of text look on a monochrome graphic LCD: each character is drawn at four
// times the LCD resolution, reduced to LCD pixels (4×4 blocks against a contrast threshold, or
// grey levels), optionally squeezed into rows of 8 pixels, and shown as an enlarged dot matrix
// (5 screen pixels per LCD pixel, 4 of them lit) over grid lines.
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

namespace vorak {

struct LcdPreviewOptions {
    int sizeX = 132;      // LCD width in pixels
    int sizeY = 32;       // LCD height in pixels
    QString fontFamily;
    int fontHeight = 11;  // text height in LCD pixels (F)
    int contrast = 128;   // threshold 0..255 (K)
    int topOffset = 0;    // rows cut at the top of each text line (T)
    bool bold = false;
    bool pixel = true;    // reduce to LCD pixels
    bool grey = false;    // grey levels instead of black and white
    bool squeeze = false; // each text line into 8 pixel rows
    QStringList lines;
};

// The colours of the preview (red, green, blue).
QColor LcdBackground();  // 192, 220, 192
QColor LcdGridLine();    // 192, 192, 192

// An edit's number: digits only, anything else counts as fallback.
int LcdNumber(const QString& text, int fallback = 0);

// The largest LCD the preview draws: 4,096 pixels a side and 32 million screen pixels in all;
// a larger one gives an empty picture, as a side of 0 does.
constexpr int kLcdMaxSide = 4096;
constexpr qint64 kLcdMaxScreenPixels = 32'000'000;

// The preview bitmap, (sizeX × 5) × (sizeY × 5) screen pixels; a null image when empty.
QImage DrawLcdPreview(const LcdPreviewOptions& o);

// The top LCD row of text line l (0 = first): l × 8 when squeezed into 8-pixel rows, else
// l × F − T × (l + 1).
int LcdLineTop(const LcdPreviewOptions& o, int l);

// The mean level (0..255) of block (col, row) of a glyph cell: 255 for a pixel in the
// background colour, the red component for every other one.
int LcdBlockLevel(const QImage& cell, int col, int row);

// One pattern per LCD row of a glyph cell, one entry per column: set when the block has a
// level of at most contrast. Rows of any width (a wide glyph keeps all its columns).
using LcdRow = std::vector<bool>;
std::vector<LcdRow> LcdRowPatterns(const QImage& cell, int contrast);

// Squeezes the row patterns of a glyph cell towards 8 rows: blank and repeated rows go first at
// the top (within the budget topOffset), then blank rows at the bottom, then repeated rows.
std::vector<LcdRow> LcdSqueezeRows(std::vector<LcdRow> rows, int topOffset);

// Whether the squeeze box and the contrast edit are available for the options.
bool LcdSqueezeAvailable(const LcdPreviewOptions& o);
bool LcdContrastAvailable(const LcdPreviewOptions& o);

}  // namespace vorak
