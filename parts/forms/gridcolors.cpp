/*
 * Hooks colour callbacks into grids, which ask them for a page colour cell by cell while painting.
 * An empty result means the callback has no colour of its own for that cell. The type path and box
 * status columns are picked here by field name, without regard to case; the rules for stock and
 * variant cells come from shared functions. The callbacks run once per painted cell, so they have
 * to stay cheap.
 */
#include "parts/forms/gridcolors.h"

#include <memory>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "parts/bkiste.h"
#include "parts/variantcolors.h"
#include "ui/colors.h"
#include "ui/forms/dbgrid.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// Enters the trace for one painted cell only at trace level 1.
class CellTrace {
public:
    explicit CellTrace(const char* name) : on_(LogLevel == 1) {
        if (on_) TraceEnter(QLatin1String(name));
    }
    ~CellTrace() {
        if (on_) TraceLeave();
    }
    CellTrace(const CellTrace&) = delete;
    CellTrace& operator=(const CellTrace&) = delete;

private:
    // Decided once in the constructor, so that enter and leave stay paired even if LogLevel
    // changes while the cell is painted.
    bool on_;
};

}  // namespace

void SetBauteilCellDrawing(TDBGrid& grid) {
    grid.SetDrawMode(TGridDrawMode::Generic);
    grid.OnPageColor = [](TDBGrid&, TField* field, int) -> std::optional<TColor> {
        const CellTrace trace("grdBauteilDrawColumnCell");
        // the shade of a read-only column, for the calculated type path
        if (field && field->FieldName().compare(QLatin1String("tree_typ"), Qt::CaseInsensitive) == 0)
            return DarkenColor(clWindow, 15);
        return std::nullopt;
    };
}

void SetStockCellDrawing(TDBGrid& grid, std::function<std::optional<qint64>()> reference) {
    grid.SetDrawMode(TGridDrawMode::Generic);
    // Held by shared pointer so that copies of the callback use one queue. It lives as long as the
    // callback, and each call of SetStockCellDrawing starts a new one.
    auto errors = std::make_shared<StockGridErrorQueue>();
    grid.OnPageColor = [reference = std::move(reference), errors](TDBGrid& g, TField* field,
                                                                   int row) -> std::optional<TColor> {
        const CellTrace trace("grdBKisteDrawColumnCell");
        TDataSet* ds = g.DataSet();
        if (!ds || !field) return std::nullopt;
        const std::optional<qint64> ref = reference ? reference() : std::nullopt;
        if (!ref) {
            if (errors->takeFirst(ds->objectName()))
                if (TMainHost* h = TMainHost::instance())
                    h->LogMsg(QStringLiteral("E: ") + StockGridErrorText(ds->objectName()), 0, int(clLogError));
            return std::nullopt;
        }
        // The painted row is passed explicitly, since it need not be the dataset's current record.
        return StockGridCellColor(*ds, row, *field, *ref, g.PaintDate()).brush;
    };
}

void SetKisteCellDrawing(TDBGrid& grid) {
    grid.SetDrawMode(TGridDrawMode::Generic);
    grid.OnPageColor = [](TDBGrid& g, TField* field, int row) -> std::optional<TColor> {
        TDataSet* ds = g.DataSet();
        if (!ds || !field || field->FieldName().compare(QLatin1String("Status"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        // Reads the value of the painted row without moving the dataset's cursor to it.
        return KisteStatusColor(ds->RowValue(row, field));
    };
}

void SetVariantCellDrawing(TDBGrid& grid) {
    grid.SetDrawMode(TGridDrawMode::Generic);
    grid.OnPageColor = [](TDBGrid& g, TField* field, int row) -> std::optional<TColor> {
        const CellTrace trace("grdBVariDrawColumnCell");
        TDataSet* ds = g.DataSet();
        if (!ds || !field) return std::nullopt;
        return VariantGridCellColor(*ds, row, *field);
    };
}

}  // namespace vorak
