#pragma once
// The guarded run of a dialog's handler: a silent abort (a refused post) ends it quietly;
// any other error is logged and shown, and the dialog stays as it is.
#include <functional>

namespace vorak {

void RunDialogHandler(const std::function<void()>& fn);

}  // namespace vorak
