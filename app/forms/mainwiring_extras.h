#pragma once
// The extras pages' services from the main window: the jumps of the SQL console's result
// grid and the part-type text of its results.
namespace vorak {

class TfrmMain;

// Installs the extras host; once, after WireJumps.
void WireExtras(TfrmMain* frm);

}  // namespace vorak
