#pragma once
// The bill-of-materials lines of a position list without widgets or datasets: positions of
// one variant form one line, positions without variant one line per exact value + case.
#include <QString>
#include <QVariant>
#include <vector>

namespace vorak {

// One position as the export reads it (list order).
struct BomPosition {
    QString symbol;
    QString wert;
    QString gehause;
    QString bauteil;
    QString variante;  // the variant's text (field bauteilvariante)
    QVariant menge;    // NULL adds 0
    qint64 bauteilId = 0;
    qint64 varianteId = 0;  // < 1: no variant
    int verwandt = 0;
    int status = 0;  // 5 is left out
};

// One line of the list: Symbol joined with ", ", Menge summed; Wert, Gehause and Verwandt of
// the line's last position, Bauteil/bauteilvariante and the IDs of its first.
struct BomLine {
    QString symbol;
    QString wert;
    QString gehause;
    QString bauteil;
    QString variante;
    double menge = 0;
    qint64 bauteilId = 0;
    qint64 varianteId = 0;
    int verwandt = 0;
};

// The lines in the order of their first position.
std::vector<BomLine> BuildBomLines(const std::vector<BomPosition>& positions);

}  // namespace vorak
