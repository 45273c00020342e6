#pragma once
// The main window's side of the jumps: TJumpHost over the window's components, the Goto
// operations, and the go-to buttons and handlers registered by name.
//   WireJumps(frm);                  // once, after the pages are built
//   MainJumps(frm)->GotoBauteil(part, variant, 0);
#include <QStringList>

class QObject;

namespace vorak {

class TfrmMain;
class TJumps;

void WireJumps(TfrmMain* frm);
// The grid context menu and the column chooser of every grid (after WireJumps).
void WireGridMenus(TfrmMain* frm);
// The jumps of the main window; nullptr before WireJumps.
TJumps* MainJumps(const QObject* frm);
// The buttons WireJumps connects to their jump routines by name.
QStringList JumpButtonNames();

}  // namespace vorak
