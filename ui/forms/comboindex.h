#pragma once
// The row of an ID in a combo whose items carry IDs as their data, as findData(qlonglong(id))
// gives it (the first row with that ID, -1 when none), from a hash the combo keeps until its
// items change: a step through a list that selects its part in a combo of 100,000 parts
// looks the part up instead of comparing every item.
//   SelectComboRow(cboPKPBauteil, partId);   // setCurrentIndex(ComboRowOf(...)), signals blocked
#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <utility>

class QComboBox;

namespace vorak {

int ComboRowOf(QComboBox* combo, qint64 id);
// The combo's current row set to ComboRowOf(combo, id) without its change signals.
void SelectComboRow(QComboBox* combo, qint64 id);

// The combo's items replaced by items (text, data; an invalid data carries none), as clear()
// and addItem(text, data) for each would leave them, in one change of its model: a combo of
// 10,000 entries is filled in a few milliseconds. The combo's signals stay quiet.
using ComboItems = QList<std::pair<QString, QVariant>>;
void SetComboItems(QComboBox* combo, const ComboItems& items);

}  // namespace vorak
