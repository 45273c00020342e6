// The part and variant pickers of the project page: per pair of combos the list, its
// data-change handler, what choosing a part writes besides the part and what choosing a
// variant copies; the arrow-key guards of the page's combos and the rule they apply.
#pragma once
#include <QString>
#include <Qt>
#include <vector>

namespace vorak {

enum class PartWrites { Nothing, Positions, Name };
enum class VariantCopy { Nothing, SingleDevice, Version, CostPosition, Position };

struct PickerRow {
    const char* partCombo;
    const char* caseCombo;
    const char* list;
    const char* dataChange;
    PartWrites part;
    VariantCopy variant;
    bool remembersPart;  // the list keeps the part its variant combo was filled for
};

const std::vector<PickerRow>& PickerRows();
// The row of a part or variant combo, or nullptr.
const PickerRow* PickerRowOf(const QString& combo);

// The variants of a part: "SELECT MAX(ID) AS ID, COUNT(ID) AS CNT FROM bauteilvariante WHERE Bauteil_ID = " + P.
QString VariantCountSQL(qint64 part);
// What a variant copies into the record, and the columns in the order they are copied;
// empty for the lists that copy nothing.
QString VariantCopySQL(VariantCopy kind, qint64 variant);

struct KeyGuardRow {
    const char* handler;
    const char* list;
    std::vector<const char*> combos;
};
const std::vector<KeyGuardRow>& KeyGuardRows();
// An arrow key (37..40) without Shift, Ctrl or Alt while the list is browsing is dropped.
bool ArrowKeyBlocked(int key, Qt::KeyboardModifiers shift, bool browsing);

}  // namespace vorak
