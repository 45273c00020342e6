/*
 * Draws a DataMatrix into a bitmap and works out the module size for a printer resolution. Both
 * sources of modules end in one BarcodeSymbol, so a single loop paints either.
 */
#include "labels/datamatrix.h"

#include <QPainter>
#include <cmath>

#include "foundation/extlibs.h"
#include "labels/barcodeencoder.h"

namespace vorak {

int DrawDatamatrix(QImage& bitmap, const QString& text, QString* error) {
    if (bitmap.isNull()) bitmap = QImage(100, 100, QImage::Format_RGB32);
    DatamatrixModules lib;
    BarcodeSymbol sym;
    if (CallBuildDatamatrix(lib, text) > 0) {
        sym.width = lib.width;
        sym.rows = lib.height;
        sym.modules = std::move(lib.modules);
    } else {
        sym = EncodeBarcode(BarcodeKind::DataMatrix, text);
        if (!sym.ok()) {
            if (error) *error = sym.error;
            return 0;
        }
    }
    const int m = sym.width;
    bitmap.fill(Qt::white);
    // Whole pixels only: 16 modules in 100 pixels give 100 / 18 = 5 each, and the rest stays white
    // at the right and bottom.
    const int px = bitmap.width() / (m + 2);
    const int py = bitmap.height() / (sym.rows + 2);
    if (px < 1 || py < 1) return m;  // too small to draw a module; the size is still known
    QPainter p(&bitmap);
    for (int y = 0; y < sym.rows; ++y)
        for (int x = 0; x < m; ++x)
            if (sym.dark(x, y)) p.fillRect((x + 1) * px, (y + 1) * py, px, py, Qt::black);
    return m;
}

}  // namespace vorak

namespace vorak {

// At 8 dots per mm, 0.3 mm gives 2.4, rounded to 2; that is below 2.032, so it becomes 3. The
// automatic size gives 4 there and is raised to 6.
int DatamatrixModule(double dpmm, double moduleMm) {
    const bool automatic = moduleMm < 0.254;
    int d = int(std::lround(dpmm * (automatic ? 0.495 : moduleMm)));
    if (d < dpmm * 0.254) ++d;
    if (automatic && d < 6) d = 6;
    return d;
}

}  // namespace vorak
