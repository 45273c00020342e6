/*
 * Checks an edited settings row against the other rows and stops at the first clash; with no
 * switch set nothing is compared.
 */
#include "config/paramedit.h"

namespace vorak {

namespace {

// A NULL in the other row clashes even with a NULL of mine, but a NULL of mine never clashes with
// a stored value. Numeric values compare as integers.
bool clashes(const QVariant& other, const QVariant& mine, bool numeric) {
    if (!other.isValid() || other.isNull()) return true;
    if (numeric) return !mine.isNull() && other.toLongLong() == mine.toLongLong();
    return !mine.isNull() && other.toString() == mine.toString();
}

}  // namespace

std::optional<TParamClash> ParamUniqueClash(const std::vector<TParamRowValues>& others, const TParamRowValues& edited,
                                            const TParamUnique& unique) {
    if (!unique.any()) return std::nullopt;
    for (const TParamRowValues& r : others) {
        if (unique.parName && clashes(r.parName, edited.parName, false)) return TParamClash::ParName;
        if (unique.valText && clashes(r.valText, edited.valText, false)) return TParamClash::ValText;
        if (unique.valInt && clashes(r.valInt, edited.valInt, true)) return TParamClash::ValInt;
    }
    return std::nullopt;
}

}  // namespace vorak
