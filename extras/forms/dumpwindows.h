#pragma once
// The calculator and terminal windows in the text dump.
namespace vorak {

void RegisterExtrasDumpWindows();

}  // namespace vorak
