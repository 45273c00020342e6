/*
 * Paints two small fixed images with QPainter and returns them by value.
 */
#include "media/picturesymbols.h"

#include <QPainter>

namespace vorak {

namespace {

// A shape from (x1, y1) to (x2, y2), the far edges excluded.
QRect Box(int x1, int y1, int x2, int y2) { return QRect(x1, y1, x2 - x1, y2 - y1); }

}  // namespace

QImage PictureErrorSymbol(const QColor& face) {
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(face);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    const QColor red(255, 0, 0);
    const QColor blue(160, 160, 255);
    p.setBrush(red);
    p.drawEllipse(Box(5, 5, 95, 95));
    // Outlines are made by painting a smaller shape in the face colour over a filled one; here
    // that leaves a ring 5 pixels wide. The bar comes before the camera, whose inside covers the
    // bar's middle.
    p.setBrush(face);
    p.drawEllipse(Box(10, 10, 90, 90));
    p.setPen(QPen(red, 4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(78, 18, 18, 78);
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawRect(Box(20, 30, 80, 70));
    p.setBrush(face);
    p.drawRect(Box(23, 33, 77, 67));
    p.setBrush(blue);
    p.drawEllipse(Box(36, 36, 64, 64));
    p.setBrush(face);
    p.drawEllipse(Box(38, 38, 62, 62));
    return img;
}

QImage PositionMarkImage() {
    QImage img(30, 30, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 1 so that the pen, 2 wide and centred on the edge, stays inside the 30 x 30 image.
    p.drawRoundedRect(QRectF(1, 1, 28, 28), 10, 10);
    return img;
}

}  // namespace vorak
