/*
 * Writes fields regardless of their read-only flag, and turns errors from a callback into a log
 * line and a dialog.
 */
#include "ui/datasetscope.h"

#include <exception>

#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/mainhost.h"

namespace vorak {

void WriteLocked(TField* f, const QVariant& v) {
    if (!f) return;
    const bool ro = f->ReadOnly();
    f->SetReadOnly(false);
    if (!v.isValid() || v.isNull())
        f->Clear();
    else
        f->SetAsVariant(v);
    // Puts back the flag found on entry, so a field that was writable stays writable.
    f->SetReadOnly(ro);
}

void RunLogged(const std::function<void()>& fn) {
    RunGuarded(fn, [](const std::exception& e) {
        // Without a main host the log line is skipped; the dialog still appears.
        if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: ") + ExceptionMessage(e), 0, 0);
        Dialogs::instance().message(QStringLiteral("Vorak"), ExceptionMessage(e), DialogKind::Error);
    });
}

}  // namespace vorak
