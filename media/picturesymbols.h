#pragma once
// The two pictures the strip draws itself: the error symbol of a picture that cannot be
// decoded (100 x 100: a red ring with a diagonal bar over a light-blue camera outline on
// the button face colour) and the position mark (30 x 30, transparent, red rounded frame).
#include <QColor>
#include <QImage>

namespace vorak {

QImage PictureErrorSymbol(const QColor& face);
QImage PositionMarkImage();

}  // namespace vorak
