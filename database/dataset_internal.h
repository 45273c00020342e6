#pragma once
// Helpers the parts of the dataset (database/dataset*.cpp) share; not for use elsewhere.
#include <QStringView>
#include <QVariant>

#include "database/columnstore.h"
#include "database/dataset.h"

namespace vorak::dsinternal {

inline constexpr qint64 kMsPerDay = 86400000;

inline bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

StoreType storeTypeFor(TFieldKind k);

// The stored forms "yyyy-MM-dd" and "yyyy-MM-dd hh:mm[:ss[.fraction]]" (blank or "T"), read
// without the general parser; false for any other text.
bool parseStoredDateTime(QStringView s, qint64* julianDay, int* msOfDay);

// A value into the store's column c, row row (NULL for a null value; an invalid date is logged).
void putStore(ColumnStore& s, int c, int row, const QVariant& v);

struct CtxGuard {
    int& slot;
    int old;
    CtxGuard(int& s, int v) : slot(s), old(s) { slot = v; }
    ~CtxGuard() { slot = old; }
};

}  // namespace vorak::dsinternal
