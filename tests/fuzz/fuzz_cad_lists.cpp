// Any bytes as a CAD parts or placement list: decoded, split into header and staging rows,
// every value read by each reader. Every row has as many values as the header has names,
// no value is longer than 99 UTF-8 bytes and "…", and the splitter always shortens its line.
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "exchange/cadparse.h"

using namespace vorak;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = DecodeCadBytes(bytes);
    if (const auto table = ParseCadText(text)) {
        if (table->kind < 1 || table->kind > 6) std::abort();
        (void)MapCadColumns(table->header);
        for (const QStringList& row : table->rows) {
            if (row.size() != table->header.size()) std::abort();
            for (const QString& v : row) {
                if (v.toUtf8().size() > 102) std::abort();  // 99 bytes and the ellipsis
                (void)ParseSignedFloat(v);
                (void)ParseSignedInt(v);
                (void)CadTopValue(v);
                (void)CadFieldText(v, 20);
            }
        }
    }
    for (int kind = 1; kind <= 6; ++kind) {
        QString line = text.left(400);
        while (!line.isEmpty()) {
            const qsizetype before = line.size();
            (void)NextCadField(line, kind);
            if (line.size() >= before) std::abort();
        }
    }
    return 0;
}
