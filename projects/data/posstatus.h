#pragma once
// Setting the status of many positions at once and the rule of the position status menu.
// The statements never touch statuses 6 and 7 (set by the imports) and touch 5 ("not
// used") only when asked to; they run in one transaction of their caller.
//
//   QStringList sql = AllPositionsStatusSQL(3, projektId, false, index.GetSQL(v, ""));
//   QStringList sql = ListedPositionsStatusSQL(1, ids, kFirebirdInListLimit);
#include <QList>
#include <QStringList>
#include <QVariant>

namespace vorak {

// Status of every position of one project or device: value 0..5; `includeNotUsed` when the
// current position itself has status 5; `versionClause` the shown version's restriction
// without column prefix (" AND (ID IN (...))" or empty). Empty for an owner ID of 0 or a
// value outside 0..5.
QStringList AllPositionsStatusSQL(int value, qint64 ownerId, bool includeNotUsed, const QString& versionClause);

// Status of the listed positions: value 0..4 only, statuses 5..7 kept. The IDs go into IN
// lists of at most groupSize entries each (0: one list), joined by OR. Empty for no IDs
// or a value outside 0..4.
QStringList ListedPositionsStatusSQL(int value, const QList<qint64>& ids, int groupSize = 0);

// The status menu's first two items for the position shown.
struct PositionStatusMenuInput {
    bool positionsPage = false;  // the project's or the device's positions are the list shown
    QVariant status;             // of the current position (invalid: no position)
    qint64 variantId = 0;        // BauteilVariante_ID of the current position
    qint64 ownBox = 0;           // Kiste_ID of the project or device
    bool inBoxList = false;      // the base record's ID is in ProjKisteList
    bool readOnlyMode = false;
};
// "Projektkiste bevorzugen" (mnPPProjKiste in the status menu, mnPProjKiste in the quantity
// menu): enabled on the project's or device's sheet when its box (Kiste_ID) is 1 or more,
// ticked when enabled and the record is in ProjKisteList; off elsewhere.
struct OwnBoxItem {
    bool enabled = false;
    bool checked = false;
};
OwnBoxItem DecideOwnBoxItem(bool recordSheet, qint64 ownBox, bool inBoxList);

struct PositionStatusMenu {
    bool bookingEnabled = false;  // mnPPBuchen
    bool ownBoxEnabled = false;   // mnPPProjKiste
    bool ownBoxChecked = false;
};
PositionStatusMenu DecidePositionStatusMenu(const PositionStatusMenuInput& in);

}  // namespace vorak
