#pragma once
// The record picker and the type picker behind their seams while a wired main window
// exists: the windows, the type tree of the types page, the stock painter, the status
// texts and the registration of the open picker for re-activation.
#include <functional>

class QWidget;

namespace vorak {

// frm: the main window (its components by name); registerOpenDialog: the open picker as the
// window raised again on activation.
void InstallPickers(QWidget* frm, const std::function<void(QWidget*)>& registerOpenDialog);
void UninstallPickers();

}  // namespace vorak
