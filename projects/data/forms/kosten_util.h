#pragma once
// Small helpers the cost-estimate files share: field values of the current row, the silent
// refusal, a combo's selection by item ID, the display's field guard and the grid colours.
#include <QComboBox>
#include <QSignalBlocker>
#include <QVariant>
#include <initializer_list>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "projects/data/kosten.h"
#include "ui/forms/comboindex.h"
#include "ui/forms/dbgrid.h"

namespace vorak::kosten_util {

inline QVariant Value(const TDataSet& ds, const char* name) {
    if (!ds.Active() || (ds.IsEmpty() && ds.State() != TDataSetState::Insert)) return {};
    const TField* f = ds.FindField(QLatin1String(name));
    return f ? f->AsVariant() : QVariant();
}

inline qint64 IntValue(const TDataSet& ds, const char* name) {
    const QVariant v = Value(ds, name);
    return v.isValid() && !v.isNull() ? v.toLongLong() : 0;
}

inline bool NoRows(const TDataSet& ds) { return !ds.Active() || (ds.IsEmpty() && ds.State() != TDataSetState::Insert); }

[[noreturn]] inline void Refuse() {
    TraceClear();
    throw SilentAbort();
}

inline void SelectById(QComboBox* combo, qint64 id) { SelectComboRow(combo, id); }

inline QString Named(const char* prefix, const char* rest) { return QLatin1String(prefix) + QLatin1String(rest); }

// A data change the display follows: a row change (no field) or one of the named fields.
inline bool DisplayField(const TField* f, std::initializer_list<const char*> names) {
    if (!f) return true;
    for (const char* n : names)
        if (f->FieldName().compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The page step of the grids' colours (status and deadlines).
inline void SetKostenGridColours(TDBGrid* grid, bool lines, const QString& traceName) {
    if (!grid) return;
    grid->SetDrawTraceName(traceName);
    grid->OnPageColor = [lines](TDBGrid& g, TField* field, int row) -> std::optional<TColor> {
        TDataSet* ds = g.DataSet();
        if (!ds || !field) return std::nullopt;
        return KostenCellColor(field->FieldName(), ds->RowValue(row, field), lines, g.PaintDate(), ds->IsEmpty());
    };
}

}  // namespace vorak::kosten_util
