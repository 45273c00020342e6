#pragma once
// A field of a list's current row: nullptr while the list is closed or has no row (a new row
// being entered counts); its value, as an ID (0 for NULL) or as text.
#include "database/dataset.h"

namespace vorak {

inline const TField* RowField(const TDataSet* ds, const char* name) {
    if (!ds || !ds->Active() || (ds->IsEmpty() && ds->State() == TDataSetState::Browse)) return nullptr;
    return ds->FindField(QLatin1String(name));
}

inline QVariant RowValue(const TDataSet* ds, const char* name) {
    const TField* f = RowField(ds, name);
    return f ? f->AsVariant() : QVariant();
}

inline qint64 RowInt(const TDataSet* ds, const char* name) {
    const TField* f = RowField(ds, name);
    return f && !f->IsNull() ? f->AsLargeInt() : 0;
}

inline QString RowText(const TDataSet* ds, const char* name) {
    const TField* f = RowField(ds, name);
    return f ? f->AsString() : QString();
}

}  // namespace vorak
