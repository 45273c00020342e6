#include <QPointer>

#include "foundation/startvalues.h"
#include "ui/forms/fPBar.h"

namespace vorak {

void RegisterProgressWindow(TfrmPBar* window) {
    // Deferred: a creator that still owns the window may free it first, which cancels this.
    frmPBar.set(window, [w = QPointer<TfrmPBar>(window)] {
        if (!w) return;
        w->hide();
        w->deleteLater();
    });
}

void UnregisterProgressWindow(TfrmPBar* window) {
    if (frmPBar.get() == window) frmPBar.clear();
}

TfrmPBar* OpenProgressWindow() { return qobject_cast<TfrmPBar*>(frmPBar.get()); }

void FreeProgressWindow() { frmPBar.free(true); }

}  // namespace vorak
