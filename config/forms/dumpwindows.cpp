/*
 * Registers factories that build the configuration dialog and the version window on demand, and
 * for the first a callback that saves its sub-dialogs' texts.
 */
#include "config/forms/dumpwindows.h"

#include "config/forms/fKonfig.h"
#include "config/forms/fVersion.h"
#include "ui/forms/langdump.h"
#include "ui/langfiles.h"

namespace vorak {

void RegisterConfigDumpWindows() {
    RegisterLangDumpWindow(
        QStringLiteral("TfrmKonfig"), [](QWidget* o) { return new TfrmKonfig(o); }, {},
        [](QWidget* w, const QString& file) {
            // The callback gets a plain QWidget, so another class is skipped.
            if (auto* k = qobject_cast<TfrmKonfig*>(w)) k->SaveLangForms(file);
        });
    RegisterLangDumpWindow(QStringLiteral("TfrmVersion"), [](QWidget* o) {
        return MadeBesideOpen(frmVersion(), [o] { return new TfrmVersion(o); });
    });
}

}  // namespace vorak
