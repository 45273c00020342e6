#include "projects/data/bomexport.h"

#include <QHash>

namespace vorak {

std::vector<BomLine> BuildBomLines(const std::vector<BomPosition>& positions) {
    std::vector<BomLine> lines;
    QHash<qint64, size_t> byVariant;
    QHash<QString, size_t> byValue;  // Wert + '\x1f' + Gehause: exact, case kept
    for (const BomPosition& p : positions) {
        if (p.status == 5) continue;
        size_t* found = nullptr;
        size_t index = 0;
        if (p.varianteId > 0) {
            auto it = byVariant.find(p.varianteId);
            if (it != byVariant.end()) found = &it.value();
        } else {
            auto it = byValue.find(p.wert + QChar(0x1f) + p.gehause);
            if (it != byValue.end()) found = &it.value();
        }
        if (found) {
            index = *found;
        } else {
            index = lines.size();
            BomLine line;
            line.bauteil = p.bauteil;
            line.variante = p.variante;
            line.bauteilId = p.bauteilId;
            line.varianteId = p.varianteId;
            lines.push_back(line);
            if (p.varianteId > 0)
                byVariant.insert(p.varianteId, index);
            else
                byValue.insert(p.wert + QChar(0x1f) + p.gehause, index);
        }
        BomLine& line = lines[index];
        if (found) line.symbol += QStringLiteral(", ");
        line.symbol += p.symbol;
        line.menge += p.menge.isNull() ? 0.0 : p.menge.toDouble();
        line.wert = p.wert;
        line.gehause = p.gehause;
        line.verwandt = p.verwandt;
    }
    return lines;
}

}  // namespace vorak
