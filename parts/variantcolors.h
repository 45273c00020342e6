#pragma once
// Cell colours of the grids that list part variants (grdBVari, grdCaseBaut, grdKisteBaut,
// grdAdrBaut): status, and stock against minimum and project demand, without widgets.
#include <QString>
#include <QVariant>
#include <optional>

#include "ui/colors.h"

namespace vorak {

class TDataSet;
class TField;

inline constexpr TColor clVariantGreen = 0x00A0FFA0;
inline constexpr TColor clVariantYellow = 0x00A0FFFF;
inline constexpr TColor clVariantRed = 0x00A0A0FF;

// The values of one painted row that the colours read; has*: the dataset has that field.
struct VariantCellValues {
    QString fieldName;
    bool hasMenge = false, hasMengeMin = false, hasArt = false;
    QVariant status, menge, mengeMin, projSum, art;
};

// grdBVariDrawColumnCell's page colour (nullopt: the cell keeps the shared colour):
// Menge of a work-time variant (Art 1) button face; Status the colour of spBLagerS0..7,
// other numbers button face; ProjSum green for Art 1, else the rest Menge - ProjSum
// against MengeMin: equal yellow, below red, above green; MengeMin against Menge: equal
// yellow, below red.
std::optional<TColor> grdBVariCellColor(const VariantCellValues& v);

// A variant status cell: 0..7 the colour of spBLagerS0..7, other numbers button face,
// NULL nullopt (the grid's normal colours).
std::optional<TColor> VariantStatusColor(const QVariant& status);

// The same for a row of a dataset, its fields looked up by name.
std::optional<TColor> VariantGridCellColor(const TDataSet& ds, int row, const TField& field);

}  // namespace vorak
