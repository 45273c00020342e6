#pragma once
// The orders and address windows in the text dump (the contact frame registers itself with
// the address page).
namespace vorak {

void RegisterOrdersDumpWindows();

}  // namespace vorak
