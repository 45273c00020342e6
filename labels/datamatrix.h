#pragma once
// The DataMatrix of a text drawn into a bitmap. The optional "Barcode.so" draws when it is
// present and loads (foundation/extlibs.h); otherwise libzint draws the same symbol, so a
// 2D code never depends on an outside library.
#include <QImage>
#include <QString>

namespace vorak {

// Draws the symbol scaled to the bitmap: m x m modules plus one light module on each side,
// each bitmap.width()/(m+2) pixels. Returns m, 0 when the text cannot be encoded (error
// gets zint's text then). A null bitmap is made 100 x 100 first.
int DrawDatamatrix(QImage& bitmap, const QString& text, QString* error = nullptr);

}  // namespace vorak

namespace vorak {

// The module size of a 2D code in device pixels: Round(dpmm x moduleMm), or Round(dpmm x
// 0.495) when moduleMm (the setting "2DCodePixelSize") is below 0.254 mm; one more when
// that falls below 0.254 mm, and at least 6 on the automatic size.
int DatamatrixModule(double dpmm, double moduleMm);

}  // namespace vorak
