/*
 * Decodes Windows cursor data into images with hotspots and makes a QCursor from a compiled-in
 * resource. Loading finds the bytes, parses all images, picks the one whose width suits the dpi
 * and converts it to a pixmap. Parsing is all or nothing: a bad image also discards those read
 * before it, so an empty vector means failure and leads to the arrow cursor.
 */
#include "resources/cursors.h"

#include <QPixmap>
#include <cstdint>
#include <cstdlib>

#include "resources/resources.h"

namespace vorak {

namespace {

// Reads low byte first, independent of host byte order and alignment. There is no range check
// here: callers must have made sure that both bytes exist. The uchar cast keeps bytes from 0x80 up
// from being sign-extended.
std::uint32_t u16(const QByteArray& d, qsizetype at) {
    return std::uint32_t(uchar(d[at])) | std::uint32_t(uchar(d[at + 1])) << 8;
}
std::uint32_t u32(const QByteArray& d, qsizetype at) { return u16(d, at) | u16(d, at + 2) << 16; }

}  // namespace

std::vector<TCurImage> ParseCur(const QByteArray& d, QString* error) {
    std::vector<TCurImage> out;
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("CUR: ") + why;
        out.clear();
        return out;
    };
    if (d.size() < 6) return fail(QStringLiteral("data truncated (%1 bytes, header needs 6)").arg(d.size()));
    if (u16(d, 0) != 0 || u16(d, 2) != 2) return fail(QStringLiteral("not a cursor file"));
    const std::uint32_t count = u16(d, 4);
    if (count == 0) return fail(QStringLiteral("no image"));
    const qsizetype dirEnd = 6 + qsizetype(count) * 16;
    if (d.size() < dirEnd)
        return fail(QStringLiteral("data truncated (%1 bytes, directory needs %2)").arg(d.size()).arg(dirEnd));
    for (std::uint32_t i = 0; i < count; ++i) {
        const qsizetype e = 6 + qsizetype(i) * 16;
        // In a cursor entry these two words are the hotspot. The size bytes of the entry are not
        // read; the size comes from the bitmap header.
        const QPoint hot(int(u16(d, e + 4)), int(u16(d, e + 6)));
        // Held in 64 bits so that the sum cannot wrap: offset 0xFFFFFFF0 plus 0x20 bytes would be
        // 0x10 in 32 bits and pass the check below.
        const std::uint64_t bytes = u32(d, e + 8), offset = u32(d, e + 12);
        if (offset + bytes > std::uint64_t(d.size()))
            return fail(QStringLiteral("data truncated (image %1 needs bytes up to %2, have %3)")
                            .arg(i + 1)
                            .arg(offset + bytes)
                            .arg(d.size()));
        const qsizetype o = qsizetype(offset);
        if (bytes < 40 || u32(d, o) < 40) return fail(QStringLiteral("image %1 has no bitmap header").arg(i + 1));
        const std::int32_t w = std::int32_t(u32(d, o + 4)), h2 = std::int32_t(u32(d, o + 8));
        const std::uint32_t bits = u16(d, o + 14), compression = u32(d, o + 16);
        // The header height counts the colour image and the mask together, so a 32-pixel image
        // says 64. This also turns down non-square images and negative heights; the limit of 256
        // keeps the products below small.
        if (w <= 0 || w > 256 || h2 != 2 * w) return fail(QStringLiteral("image %1 has an unusable size").arg(i + 1));
        if (bits != 32 || compression != 0)
            return fail(QStringLiteral("image %1: only uncompressed 32-bit images are supported").arg(i + 1));
        const int n = w;
        // The header gives its own length, which may exceed 40, so the pixels are found through
        // that field.
        const qsizetype pixels = o + qsizetype(u32(d, o));
        // One bit per pixel, padded to four bytes: n 32 gives 4, n 33 gives 8.
        const qsizetype maskRow = (n + 31) / 32 * 4;
        // For n 32 and a 40-byte header: 40 + 4096 + 128 = 4264. The loops below read no further
        // than this, so they need no checks of their own.
        const qsizetype need = qsizetype(u32(d, o)) + qsizetype(n) * n * 4 + maskRow * n;
        if (qsizetype(bytes) < need) return fail(QStringLiteral("image %1 is shorter than its bitmap").arg(i + 1));
        QImage img(n, n, QImage::Format_ARGB32);
        bool anyAlpha = false;
        for (int y = 0; y < n; ++y) {
            // Rows are stored bottom-up: y 0 reads the last one.
            const qsizetype row = pixels + qsizetype(n - 1 - y) * n * 4;
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < n; ++x) {
                const qsizetype p = row + qsizetype(x) * 4;
                const uint a = uchar(d[p + 3]);
                anyAlpha = anyAlpha || a != 0;
                line[x] = qRgba(uchar(d[p + 2]), uchar(d[p + 1]), uchar(d[p]), int(a));
            }
        }
        if (!anyAlpha) {  // old style: transparency only in the AND mask
            const qsizetype mask = pixels + qsizetype(n) * n * 4;
            for (int y = 0; y < n; ++y) {
                const qsizetype row = mask + qsizetype(n - 1 - y) * maskRow;
                auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
                for (int x = 0; x < n; ++x) {
                    // The leftmost pixel is the highest bit: x 10 is bit 5 of byte 1.
                    const bool transparent = (uchar(d[row + x / 8]) >> (7 - x % 8)) & 1;
                    // Alpha is 0 in the whole image here, so opaque pixels must have it set or
                    // they would stay invisible.
                    line[x] = transparent ? qRgba(0, 0, 0, 0) : (line[x] | 0xFF000000u);
                }
            }
        }
        // The coordinates come from unsigned 16-bit words and cannot be negative, so the upper
        // bound is enough.
        if (hot.x() >= n || hot.y() >= n) return fail(QStringLiteral("image %1 has its hotspot outside").arg(i + 1));
        out.push_back({img, hot});
    }
    if (error) error->clear();
    return out;
}

// For size 48 with widths 32 and 64 both distances are 16 and 64 wins; among equal widths the
// first stays. The pointer is valid only as long as the vector is unchanged.
const TCurImage* PickCurImage(const std::vector<TCurImage>& images, int size) {
    const TCurImage* best = nullptr;
    for (const TCurImage& c : images) {
        if (!best) {
            best = &c;
            continue;
        }
        const int dc = std::abs(c.image.width() - size), db = std::abs(best->image.width() - size);
        if (dc < db || (dc == db && c.image.width() > best->image.width())) best = &c;
    }
    return best;
}

int CursorSizeForDpi(double dpi) { return dpi > 96.0 ? 64 : 32; }

QCursor LoadCursorResource(const QString& name, double dpi, QString* error) {
    const auto data = FindResource(name, QStringLiteral("CUR"));
    if (!data) {
        if (error) *error = QStringLiteral("CUR: resource not found: ") + name;
        return QCursor(Qt::ArrowCursor);
    }
    const std::vector<TCurImage> images = ParseCur(*data, error);
    const TCurImage* img = PickCurImage(images, CursorSizeForDpi(dpi));
    // After a parse failure the vector is empty and the error text is already set.
    if (!img) return QCursor(Qt::ArrowCursor);
    return QCursor(QPixmap::fromImage(img->image), img->hotspot.x(), img->hotspot.y());
}

}  // namespace vorak
