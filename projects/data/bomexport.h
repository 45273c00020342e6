#pragma once
// The bill-of-materials lines of a position list without widgets or datasets: positions of
// one variant form one line, positions without variant one line per exact value + case.
#include <QString>
#include <QStringList>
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

class TDataSet;
class TMemDataset;
// The positions of a list in its order (the caller holds its row and controls): a position
// with a variant names its part and variant; without, its part and package, or without a
// part its value and package.
std::vector<BomPosition> ReadBomPositions(TDataSet& positions);
// The BOM list the print reads: Symbol, Wert, Gehause, Menge, Bauteil, bauteilvariante, then
// the hidden Bauteil_ID, BauteilVariante_ID, Verwandt; labels and alignments from positions.
void FillBomList(const TDataSet& positions, const std::vector<BomLine>& lines, TMemDataset& list);
// The offers of a line's variant and of its available related variants (parameter VID).
QStringList BomDetailSql();

}  // namespace vorak
