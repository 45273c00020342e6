#pragma once
// Groups of related (substitute) parts: what the opener of the group window does with its
// answer. No widgets.
#include <QtGlobal>

namespace vorak {

// The group window's results: OK (1, "In Gruppe aufnehmen"), Cancel (2), No (7, "Aus Gruppe
// entfernen").
constexpr int kVerwandtOk = 1;
constexpr int kVerwandtCancel = 2;
constexpr int kVerwandtNo = 7;

struct VerwandtChange {
    enum Kind { Nothing, Set, Clear } kind = Nothing;
    qint64 group = 0;  // for Set
};
// OK with a group > 0 other than the variant's: set it; No, or OK with group 0: leave the
// group when the variant has one; anything else: nothing.
VerwandtChange ApplyVerwandtResult(int result, qint64 verwandtId, qint64 currentGroup);

}  // namespace vorak
