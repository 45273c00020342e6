#pragma once
// Writing a read-only field of a dataset (IDs, GUIDs, stamps kept read-only for the user):
// the flag is lifted for the assignment and set again. A null value clears the field.
#include <QVariant>

#include "database/dataset.h"

namespace vorak {

inline void SetLifted(TField* f, const QVariant& v) {
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    if (v.isNull())
        f->Clear();
    else
        f->SetAsVariant(v);
    f->SetReadOnly(ro);
}

}  // namespace vorak
