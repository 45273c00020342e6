#pragma once
// The parts windows in the text dump (the label sheet dialog and the part generator register
// themselves where the main window wires them).
namespace vorak {

void RegisterPartsDumpWindows();

}  // namespace vorak
