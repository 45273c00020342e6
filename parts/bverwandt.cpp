#include "parts/bverwandt.h"

namespace vorak {

VerwandtChange ApplyVerwandtResult(int result, qint64 verwandtId, qint64 currentGroup) {
    if (result == kVerwandtOk && verwandtId > 0)
        return verwandtId == currentGroup ? VerwandtChange{} : VerwandtChange{VerwandtChange::Set, verwandtId};
    if (result == kVerwandtNo || (result == kVerwandtOk && verwandtId <= 0))
        return currentGroup > 0 ? VerwandtChange{VerwandtChange::Clear, 0} : VerwandtChange{};
    return {};
}

}  // namespace vorak
