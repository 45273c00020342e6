/*
 * Hands the handler to RunGuarded with a callback that logs the exception's text, provided a main
 * host exists, and then shows it in an error dialog.
 */
#include "parts/forms/dialogguard.h"

#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/colors.h"
#include "ui/mainhost.h"

namespace vorak {

void RunDialogHandler(const std::function<void()>& fn) {
    RunGuarded(fn, [](const std::exception& e) {
        const QString text = ExceptionMessage(e);
        if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: ") + text, 0, int(clLogError));
        Dialogs::instance().message(QStringLiteral("Vorak"), text, DialogKind::Error);
    });
}

}  // namespace vorak
