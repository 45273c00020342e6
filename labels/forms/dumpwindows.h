#pragma once
// The scanner window in the text dump (the label sheet dialog is registered where the main
// window's labels are wired, with the main window's host).
namespace vorak {

void RegisterLabelsDumpWindows();

}  // namespace vorak
