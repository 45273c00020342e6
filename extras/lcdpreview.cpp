/*
 * Draws text as it would look on a pixel display. Each character is painted at four times the
 * display's size, and every 4 × 4 block of that cell stands for one display pixel. Depending on
 * the options, pixelate reduces the blocks to a single shade and squeezed shortens the cell to
 * eight rows. copyBlock then places the blocks on a preview with five screen pixels per display
 * pixel, where the grid has been drawn beforehand. DrawLcdPreview runs these steps in that order
 * for each character.
 */
#include "extras/lcdpreview.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace vorak {

namespace {

constexpr QRgb kBackground = 0xFFC0DCC0;  // 192, 220, 192
constexpr QRgb kGrid = 0xFFC0C0C0;        // 192, 192, 192
constexpr QRgb kLight = 0xFFFFFFFF;
constexpr QRgb kDark = 0xFF000000;

// Rounds up to a multiple of four, 13 to 16 for instance, so that a cell divides into whole
// blocks. Callers pass no negative values.
int upToFour(int v) { return v % 4 == 0 ? v : v + 4 - v % 4; }

// The measuring font: four times the text height, made smaller until «Ag» fits.
QFont measuringFont(const LcdPreviewOptions& o, QPaintDevice* device) {
    QFont f(o.fontFamily);
    f.setBold(o.bold);
    const int limit = 4 * o.fontHeight;
    int size = limit;
    while (size > 0) {
        f.setPixelSize(size);
        // A font's line height can exceed its pixel size, so the size shrinks until the height
        // measured for this device fits. A text height of 8 allows 32 pixels.
        if (QFontMetrics(f, device).height() <= limit) break;
        --size;
    }
    if (size <= 0) {
        f = QFont(o.fontFamily);  // the toolkit's default size
        f.setBold(o.bold);
    }
    return f;
}

void fillBlock(QImage& cell, int col, int row, QRgb colour) {
    for (int y = row * 4; y < row * 4 + 4 && y < cell.height(); ++y) {
        // The cast relies on 32 bits per pixel, which holds for the Format_RGB32 cells made in
        // this code.
        auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
        for (int x = col * 4; x < col * 4 + 4 && x < cell.width(); ++x) line[x] = colour;
    }
}

QImage glyphCell(const QString& ch, const QFont& font, const QFontMetrics& fm) {
    const int textW = fm.horizontalAdvance(ch);
    const int textH = fm.height();
    QImage cell(upToFour(std::max(textW, 0)), upToFour(std::max(textH, 0)), QImage::Format_RGB32);
    // A character without any advance width gives an image of width 0, which is null; the caller
    // skips it.
    if (cell.isNull()) return cell;
    cell.fill(kBackground);
    QPainter p(&cell);
    // Only the measured text area turns light. The strip added by rounding up keeps the background
    // colour, which LcdBlockLevel recognises.
    p.fillRect(0, 0, textW, textH, QColor(kLight));  // the light text background
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(0, fm.ascent(), ch);
    return cell;
}

void pixelate(QImage& cell, const LcdPreviewOptions& o) {
    for (int r = 0; r < cell.height() / 4; ++r)
        for (int c = 0; c < cell.width() / 4; ++c) {
            const int level = LcdBlockLevel(cell, c, r);
            const QRgb colour = o.grey ? qRgb(level, level, level) : (level < o.contrast ? kDark : kLight);
            fillBlock(cell, c, r, colour);
        }
}

bool blank(const LcdRow& row) { return std::none_of(row.begin(), row.end(), [](bool b) { return b; }); }

QImage squeezed(const QImage& cell, const LcdPreviewOptions& o) {
    // pixelate has run before without grey, so blocks are purely black or white here, and a
    // contrast from 0 to 254 gives exactly its dark blocks as the pattern.
    const std::vector<LcdRow> rows = LcdSqueezeRows(LcdRowPatterns(cell, o.contrast), o.topOffset);
    QImage out(cell.width(), 32, QImage::Format_RGB32);
    out.fill(kLight);  // below the kept rows the cell is light
    const int cols = cell.width() / 4;
    for (int r = 0; r < 8 && r < int(rows.size()); ++r)
        for (int c = 0; c < cols; ++c) {
            const bool dark = c < int(rows[r].size()) && rows[r][c];
            fillBlock(out, c, r, dark ? kDark : kLight);
        }
    return out;
}

// Block (c, r) of the cell into the square of LCD pixel (x, y) of the preview.
void copyBlock(const QImage& cell, int c, int r, QImage& preview, int x, int y) {
    // Lines may begin above the preview and text may run past its edges, so blocks outside are
    // dropped here.
    if (x < 0 || y < 0 || 5 * x >= preview.width() || 5 * y >= preview.height()) return;
    for (int dy = 0; dy < 4; ++dy) {
        const int py = 5 * y + dy;
        if (py >= preview.height()) break;
        const auto* src = reinterpret_cast<const QRgb*>(cell.constScanLine(4 * r + dy));
        auto* dst = reinterpret_cast<QRgb*>(preview.scanLine(py));
        for (int dx = 0; dx < 4; ++dx) {
            const int px = 5 * x + dx;
            if (px >= preview.width()) break;
            // The block fills offsets 0 to 3 of its square. It therefore covers the grid line at
            // offset 0, while offset 4 keeps the background.
            dst[px] = src[4 * c + dx];
        }
    }
}

}  // namespace

QColor LcdBackground() { return QColor(kBackground); }
QColor LcdGridLine() { return QColor(kGrid); }

int LcdNumber(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // Text that isn't a number, overflows an int or is negative gives the fallback.
    return ok && v >= 0 ? v : fallback;
}

bool LcdSqueezeAvailable(const LcdPreviewOptions& o) { return o.fontHeight >= 1 && o.pixel && !o.grey; }
bool LcdContrastAvailable(const LcdPreviewOptions& o) { return o.pixel && !o.grey; }

// Averages the red channel of 16 pixels, which is enough for grey shades: 4 black and 12 white
// ones give 3060 / 16 = 191. The block must lie fully inside the cell.
int LcdBlockLevel(const QImage& cell, int col, int row) {
    int sum = 0;
    for (int y = row * 4; y < row * 4 + 4; ++y)
        for (int x = col * 4; x < col * 4 + 4; ++x) {
            const QRgb px = cell.pixel(x, y) | 0xFF000000;
            // The padding counts as white. Its own red value of 192 would darken the blocks at the
            // right and bottom edges.
            sum += px == kBackground ? 255 : qRed(px);
        }
    return sum / 16;
}

std::vector<LcdRow> LcdRowPatterns(const QImage& cell, int contrast) {
    std::vector<LcdRow> rows;
    const int cols = cell.width() / 4;
    for (int r = 0; r < cell.height() / 4; ++r) {
        LcdRow bits(std::size_t(cols), false);
        for (int c = 0; c < cols; ++c) bits[std::size_t(c)] = LcdBlockLevel(cell, c, r) <= contrast;
        rows.push_back(std::move(bits));
    }
    return rows;
}

std::vector<LcdRow> LcdSqueezeRows(std::vector<LcdRow> rows, int topOffset) {
    // the top pass: blank rows within the budget, then repeated rows; the previous pattern
    // starts as a blank row
    std::vector<LcdRow> kept;
    int budget = topOffset;
    LcdRow previous;
    std::size_t i = 0;
    for (; i < rows.size(); ++i) {
        const LcdRow& row = rows[i];
        bool removed = false;
        if (blank(row) && budget > 0) {
            --budget;
            removed = true;
            // With a blank row as the previous pattern, a row equal to the one above the removed
            // blank counts as new and is kept.
            previous = LcdRow(row.size(), false);
        } else if (kept.empty() || row != previous) {  // the topmost remaining row, or a new one
            previous = row;
            kept.push_back(row);
        } else {
            --budget;
            removed = true;
        }
        // The end test follows removals only. break skips the loop's own increment, so i is
        // advanced by hand; otherwise the removed row would come back with the remaining rows
        // below.
        if (removed && (budget == 0 || kept.size() >= 8)) {
            ++i;
            break;
        }
    }
    kept.insert(kept.end(), rows.begin() + std::ptrdiff_t(i), rows.end());
    // blank rows at the bottom
    while (kept.size() > 8 && blank(kept.back())) kept.pop_back();
    // repeated rows from the second row down
    if (!kept.empty()) {
        LcdRow p = kept.front();
        std::size_t j = 1;
        while (kept.size() > 8 && j < kept.size()) {
            if (kept[j] == p) {
                // Erasing moves the next row to position j, so j stays where it is. If too few
                // rows repeat, more than eight remain, and squeezed draws the first eight.
                kept.erase(kept.begin() + std::ptrdiff_t(j));
            } else {
                p = kept[j];
                ++j;
            }
        }
    }
    return kept;
}

int LcdLineTop(const LcdPreviewOptions& o, int l) {
    // Squeezed lines are eight rows apart. Otherwise each line loses topOffset rows: with height
    // 10 and offset 1 the lines start at -1, 8 and 17.
    return o.pixel && o.squeeze ? l * 8 : l * o.fontHeight - o.topOffset * (l + 1);
}

QImage DrawLcdPreview(const LcdPreviewOptions& o) {
    // The product is computed in 64 bits and checked before the image is allocated. A display of
    // 128 × 64 needs 640 × 320 pixels.
    if (o.sizeX <= 0 || o.sizeY <= 0 || o.sizeX > kLcdMaxSide || o.sizeY > kLcdMaxSide ||
        qint64(o.sizeX) * 5 * o.sizeY * 5 > kLcdMaxScreenPixels)
        return {};
    QImage preview(o.sizeX * 5, o.sizeY * 5, QImage::Format_RGB32);
    if (preview.isNull()) return preview;
    preview.fill(kBackground);
    // The last index lies just past the image and is skipped by the width test, so the right edge
    // has no line.
    for (int i = 0; i <= o.sizeX; ++i)
        for (int y = 0; y < preview.height() && 5 * i < preview.width(); ++y)
            reinterpret_cast<QRgb*>(preview.scanLine(y))[5 * i] = kGrid;
    for (int j = 0; j <= o.sizeY && 5 * j < preview.height(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(preview.scanLine(5 * j));
        std::fill(line, line + preview.width(), kGrid);
    }
    const QFont font = measuringFont(o, &preview);
    const QFontMetrics fm(font, &preview);
    const bool squeezing = o.pixel && o.squeeze && !o.grey;
    // Going from the last line to the first lets an upper line paint over the one below it where
    // their cells overlap.
    for (int l = int(o.lines.size()) - 1; l >= 0; --l) {
        const int top = LcdLineTop(o, l);
        int x = 0;
        // Splitting into code points keeps a character made of two UTF-16 units together as one
        // glyph.
        const QList<uint> codePoints = o.lines[l].toUcs4();
        for (uint cp : codePoints) {
            const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
            QImage cell = glyphCell(ch, font, fm);
            if (cell.isNull()) continue;
            if (o.pixel) pixelate(cell, o);
            if (squeezing) cell = squeezed(cell, o);
            for (int r = 0; r < cell.height() / 4; ++r)
                for (int c = 0; c < cell.width() / 4; ++c) copyBlock(cell, c, r, preview, x + c, top + r);
            x += cell.width() / 4;
        }
    }
    return preview;
}

}  // namespace vorak
