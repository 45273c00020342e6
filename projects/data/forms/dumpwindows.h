#pragma once
// The stock-check and quick-entry windows in the text dump.
namespace vorak {

void RegisterProjectsDataDumpWindows();

}  // namespace vorak
