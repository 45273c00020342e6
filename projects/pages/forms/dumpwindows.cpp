/*
 * Hands the language dump a factory under each of three dialog class names; a dialog is built when
 * its factory is called, with the widget passed in as constructor argument.
 */
#include "projects/pages/forms/dumpwindows.h"

#include "projects/pages/forms/fEinzelgeratErz.h"
#include "projects/pages/forms/fIntervall.h"
#include "projects/pages/forms/fVersNew.h"
#include "ui/langfiles.h"

namespace vorak {

void RegisterProjectsPagesDumpWindows() {
    RegisterLangDumpWindow(QStringLiteral("TfrmIntervall"), [](QWidget* o) { return new TfrmIntervall(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmVersNew"), [](QWidget* o) { return new TfrmVersNew(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmEinzelgeratErz"), [](QWidget* o) { return new TfrmEinzelgeratErz(o); });
}

}  // namespace vorak
