/*
 * Builds the one-bit window outline, marking the opaque picture pixels first and the bar second.
 */
#include "app/splashmask.h"

namespace vorak {

QBitmap BuildSplashMask(const QImage& picture, int extraHeight, const QRect& bar) {
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width(), h = argb.height();
    QImage mask(w, h + extraHeight, QImage::Format_MonoLSB);
    mask.setColorCount(2);
    mask.setColor(0, qRgb(255, 255, 255));  // color0: cut away
    mask.setColor(1, qRgb(0, 0, 0));        // color1: part of the window
    mask.fill(0);
    // Only picture rows are scanned: with 300 rows and extraHeight 20, rows 300 to 319 stay 0
    // unless the bar covers them.
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if ((line[x] & 0xFF000000u) == 0xFF000000u) mask.setPixel(x, y, 1);
    }
    // Keeps setPixel inside the image; an empty overlap has bottom less than top, so the loops do
    // nothing.
    const QRect r = bar.intersected(mask.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) mask.setPixel(x, y, 1);
    return QBitmap::fromImage(mask, Qt::MonoOnly | Qt::ThresholdDither);
}

}  // namespace vorak
