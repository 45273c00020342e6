#pragma once
// Mouse cursors in the Windows CUR layout: a header, one directory entry per image (size
// and hotspot) and the images as 32-bit device-independent bitmaps followed by their AND
// mask.
//   QString err; auto images = ParseCur(*FindResource("Lupe", "CUR"), &err);
//   const TCurImage* img = PickCurImage(images, CursorSizeForDpi(dpi));
#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

namespace vorak {

struct TCurImage {
    QImage image;   // ARGB32
    QPoint hotspot;
};

// All images of the file; empty with error set when the data are damaged or truncated.
std::vector<TCurImage> ParseCur(const QByteArray& data, QString* error = nullptr);
// The image whose width is nearest to size (the larger one on a tie); nullptr when none.
const TCurImage* PickCurImage(const std::vector<TCurImage>& images, int size);
// 32 pixels up to 96 dpi, 64 above.
int CursorSizeForDpi(double dpi);
// A cursor from a CUR resource (name with type "CUR") for the given screen dpi; the arrow
// cursor with error set when it cannot be read. Needs a QGuiApplication.
QCursor LoadCursorResource(const QString& name, double dpi, QString* error = nullptr);

}  // namespace vorak
