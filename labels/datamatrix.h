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
