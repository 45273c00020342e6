/*
 * Turns a text into a matrix of dark and light modules through libzint and paints such a matrix
 * into images. EncodeBarcode holds the zint symbol just for the call and copies the modules out,
 * so a BarcodeSymbol owns its data. A refusal comes back in its error text, and both renderers
 * answer a symbol that is not ok() with a null image.
 */
#include "labels/barcodeencoder.h"

#include <algorithm>
#include <cstring>

#include <QPainter>
#include <memory>
#include <zint.h>

namespace vorak {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// Accepts ASCII digits in pairs, the form code set C packs: "1234" passes, while "123", "12A4" and
// an empty text fail.
bool evenDigits(const QByteArray& b) {
    if (b.isEmpty() || b.size() % 2 != 0) return false;
    for (char c : b)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

BarcodeSymbol EncodeBarcode(BarcodeKind kind, const QString& text) {
    BarcodeSymbol out;
    const QByteArray data = text.toUtf8();
    if (data.isEmpty()) {
        out.error = QStringLiteral("No input data");
        return out;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> sym(ZBarcode_Create());
    if (!sym) {
        out.error = QStringLiteral("Out of memory");
        return out;
    }
    // The UTF-8 bytes are encoded as they stand, without zint converting them to another character
    // set.
    sym->input_mode = DATA_MODE;
    switch (kind) {
        case BarcodeKind::Interleaved2of5:
            sym->symbology = BARCODE_C25INTER;
            sym->option_2 = 1;  // modulo-10 check digit
            break;
        case BarcodeKind::Code128:
            // "1234" leaves the choice of code set to zint, "123" is fixed to set B.
            sym->symbology = evenDigits(data) ? BARCODE_CODE128 : BARCODE_CODE128B;
            break;
        case BarcodeKind::Code128B: sym->symbology = BARCODE_CODE128B; break;
        case BarcodeKind::Code128C:
            // BARCODE_CODE128 would also take letters or an odd count by using other code sets, so
            // the limits of set C are checked here.
            if (!evenDigits(data)) {
                out.error = QStringLiteral("Code 128 C needs an even number of digits");
                return out;
            }
            sym->symbology = BARCODE_CODE128;
            break;
        case BarcodeKind::Ean13: sym->symbology = BARCODE_EANX; break;
        case BarcodeKind::Code39:
            sym->symbology = BARCODE_CODE39;
            sym->option_2 = 0;
            break;
        case BarcodeKind::DataMatrix:
            sym->symbology = BARCODE_DATAMATRIX;
            sym->option_3 = DM_SQUARE;
            break;
    }
    const int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Codes below ZINT_ERROR are warnings and still leave a usable symbol.
    if (rc >= ZINT_ERROR) {
        out.error = QString::fromUtf8(sym->errtxt);
        if (out.error.isEmpty()) out.error = QStringLiteral("Error %1").arg(rc);
        return out;
    }
    out.width = sym->width;
    out.rows = sym->rows;
    out.text = QString::fromUtf8(reinterpret_cast<const char*>(sym->text));
    out.modules.resize(std::size_t(out.width) * std::size_t(out.rows));
    // zint packs eight modules into a byte, lowest bit first: x = 10 is bit 2 of byte 1. The copy
    // has one byte per module, in the row order that dark() expects.
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.width; ++x)
            out.modules[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
                (sym->encoded_data[y][x >> 3] >> (x & 7)) & 1;
    if (out.width <= 0 || out.rows <= 0) out.error = QStringLiteral("Empty symbol");
    return out;
}

// An index outside 1 to 4 returns false and leaves *kind untouched.
bool LinearKindFromIndex(int index, BarcodeKind* kind) {
    switch (index) {
        case 1: *kind = BarcodeKind::Interleaved2of5; return true;
        case 2: *kind = BarcodeKind::Code128; return true;
        case 3: *kind = BarcodeKind::Ean13; return true;
        case 4: *kind = BarcodeKind::Code39; return true;
        default: return false;
    }
}

// A symbol 100 modules wide with 10 quiet modules on each side and module 2 gives (100 + 20) * 2 =
// 240 pixels; its first module covers pixels 20 and 21.
QImage RenderLinear(const BarcodeSymbol& s, int module, int height, int quietModules) {
    if (!s.ok() || module < 1 || height < 1) return {};
    const int w = (s.width + 2 * quietModules) * module;
    QImage img(w, height, QImage::Format_RGB32);
    if (img.isNull()) return {};
    // one row of bars, copied into every row below it
    auto* first = reinterpret_cast<QRgb*>(img.scanLine(0));
    std::fill(first, first + w, qRgb(255, 255, 255));
    for (int x = 0; x < s.width; ++x)
        if (s.dark(x, 0)) std::fill(first + (x + quietModules) * module, first + (x + quietModules + 1) * module, qRgb(0, 0, 0));
    for (int y = 1; y < height; ++y) std::memcpy(img.scanLine(y), first, std::size_t(w) * sizeof(QRgb));
    return img;
}

// A 10 x 10 symbol at module 3 gives 36 x 36 pixels, with the first module starting at pixel 3.
QImage RenderMatrix(const BarcodeSymbol& s, int module) {
    if (!s.ok() || module < 1) return {};
    QImage img((s.width + 2) * module, (s.rows + 2) * module, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the light modules and the border depend on this fill.
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < s.rows; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.dark(x, y)) p.fillRect((x + 1) * module, (y + 1) * module, module, module, Qt::black);
    return img;
}

}  // namespace vorak
