// Any bytes as a distributor basket file: read into lines, each split into order number and
// quantity. A parsed line has an order number of at least 2 characters without ";" and a
// quantity above 0 of at most 6 digits; written back, it parses to the same values.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "exchange/basket.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& text : BasketFileLines(bytes)) {
        const auto line = ParseBasketLine(text);
        if (!line) continue;
        if (line->bestellNr.size() < 2 || line->bestellNr.contains(QLatin1Char(';'))) std::abort();
        if (line->menge <= 0 || line->menge > 999999) std::abort();
        const auto again = ParseBasketLine(line->bestellNr + QLatin1Char(';') + QString::number(line->menge));
        if (!again || again->bestellNr != line->bestellNr || again->menge != line->menge) std::abort();
    }
    return 0;
}
