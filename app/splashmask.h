#pragma once
// The outline of the splash window: the picture's fully opaque pixels and the progress bar.
#include <QBitmap>
#include <QImage>
#include <QRect>

namespace vorak {

// A bitmap of picture's width by its height + extraHeight: a bit is set (color1) where the
// picture's pixel has alpha 255 (value & FF000000 = FF000000), in rows 0 … H−1 only, and in
// the whole rectangle bar. Everything else is clear.
QBitmap BuildSplashMask(const QImage& picture, int extraHeight, const QRect& bar);

}  // namespace vorak
