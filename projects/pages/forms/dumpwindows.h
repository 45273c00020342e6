#pragma once
// The interval, version and single-device dialogs in the text dump.
namespace vorak {

void RegisterProjectsPagesDumpWindows();

}  // namespace vorak
