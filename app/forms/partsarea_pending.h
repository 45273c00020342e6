#pragma once
// TEMPORARY, until the parts area's own detail panels are merged: the controls of the parts,
// packages, types and boxes pages that their pages do not make yet. The ones the parts area's
// code and tests still look up wait, hidden, in one holder; the named-control check skips the
// whole list. Remove this file, its call in TfrmMain::CreateNamedComponents and its use in the
// named-control test once those pages make them.
#include <QStringList>

class QWidget;

namespace vorak {

// Every parts-area name the rule tables use that no page makes yet.
const QStringList& PendingPartsAreaControls();
// Hidden stand-ins for those of them the parts area's code finds by name.
void MakePendingPartsAreaControls(QWidget* form);

}  // namespace vorak
