#pragma once
// Cell colouring of the parts grids and of the stock grids, hooked into a TDBGrid's page
// colour step; the rest of the grid's colour pipeline (selection, read-only shade, sort
// tint, font contrast) stays as it is.
#include <QtGlobal>
#include <functional>
#include <optional>

namespace vorak {

class TDBGrid;

// grdBauteilDrawColumnCell (grdBauteil, and grdSuche for the parts search): no page colour,
// the type path column shaded as a read-only column is.
void SetBauteilCellDrawing(TDBGrid& grid);

// grdBKisteDrawColumnCell: quantity against minimum, expiry, row and box status, and the rows
// of the grid's reference variant in light green. reference returns that variant when the
// cell is painted; nullopt (a list the colouring does not know) reports the dataset once
// and paints nothing of its own.
void SetStockCellDrawing(TDBGrid& grid, std::function<std::optional<qint64>()> reference);

// grdKisteDrawColumnCell (the boxes page, the stock check's project boxes): the Status
// column in the colour of its status button.
void SetKisteCellDrawing(TDBGrid& grid);

// grdBVariDrawColumnCell (grdBVari, grdCaseBaut, grdKisteBaut, grdAdrBaut): variant status,
// and stock against minimum and project demand.
void SetVariantCellDrawing(TDBGrid& grid);

}  // namespace vorak
