#pragma once
// Generated pictures for the picture tests: a plain colour, noise that no encoder shrinks,
// and their bytes in a file format.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRandomGenerator>

namespace vorak::test {

inline QImage FilledPicture(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

inline QImage NoisePicture(int w, int h, quint32 seed = 7) {
    QRandomGenerator gen(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, gen.generate() | 0xff000000u);
    return img;
}

inline QByteArray EncodedPicture(const QImage& img, const char* format = "PNG") {
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format);
    return out;
}

inline QByteArray PngBytes(int w, int h, QColor c = Qt::blue) { return EncodedPicture(FilledPicture(w, h, c)); }

}  // namespace vorak::test
