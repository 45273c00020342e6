#pragma once
// Barcode symbols on libzint: the module matrix of a text, drawn later at a whole number of
// pixels per module (so "lower the module until it fits" stays exact).
//
//   BarcodeSymbol s = EncodeBarcode(BarcodeKind::Code128, "123456");
//   if (!s.ok()) log(s.error);
//   QImage img = RenderLinear(s, 2, 40);   // 2 px per module, 40 px high, quiet zone included
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

namespace vorak {

enum class BarcodeKind {
    Interleaved2of5,  // modulo-10 check digit added, padded to an even length
    Code128,          // C for an even-length digit text, else B
    Code128B,
    Code128C,         // digits only, even length
    Ean13,            // 12 digits (check digit added) or 13
    Code39,           // no check digit
    DataMatrix,       // the UTF-8 bytes, square symbols only
};

struct BarcodeSymbol {
    int width = 0;  // modules per row
    int rows = 0;   // 1 for the linear kinds
    std::vector<std::uint8_t> modules;  // rows*width, 1 = dark
    QString text;   // the human-readable text zint gives (check digits and pads shown)
    QString error;  // zint's refusal; empty when encoded
    bool ok() const { return error.isEmpty() && width > 0 && rows > 0; }
    bool dark(int x, int y) const { return modules[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0; }
};

BarcodeSymbol EncodeBarcode(BarcodeKind kind, const QString& text);
// The 1D kinds of the label dialog: 1 "2_5 INTERLEAVED", 2 "CODE128", 3 "EAN13", 4 "CODE39".
bool LinearKindFromIndex(int index, BarcodeKind* kind);

// A linear symbol as black bars on white: module px per module, height px high, quiet zone
// of quietModules on each side.
QImage RenderLinear(const BarcodeSymbol& s, int module, int height, int quietModules = 10);
// A matrix symbol with one light module on each side, module px per module.
QImage RenderMatrix(const BarcodeSymbol& s, int module);

}  // namespace vorak
