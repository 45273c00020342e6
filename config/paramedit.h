#pragma once
// The settings-row editor's uniqueness rule, without widgets.
#include <QVariant>
#include <optional>
#include <vector>

namespace vorak {

struct TParamUnique {
    bool parName = false, valText = false, valInt = false;
    bool any() const { return parName || valText || valInt; }
};

// The values of one row of param that the rule compares.
struct TParamRowValues {
    QVariant parName, valText, valInt;
};

enum class TParamClash { ParName, ValText, ValInt };

// The first clash of edited with the other rows of its ParNr, row by row in their order and
// per row ParName, then ValText, then ValInt (each only with its switch): an equal value or a
// NULL in the other row.
std::optional<TParamClash> ParamUniqueClash(const std::vector<TParamRowValues>& others, const TParamRowValues& edited,
                                            const TParamUnique& unique);

}  // namespace vorak
