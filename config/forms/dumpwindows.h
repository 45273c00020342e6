#pragma once
// The configuration dialog (with its sub-dialogs' texts) and the version window in the text
// dump.
namespace vorak {

void RegisterConfigDumpWindows();

}  // namespace vorak
