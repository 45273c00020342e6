/*
 * Registers two windows with the language text dump under their class names, each with one
 * function that makes a fresh window and one that returns the shared instance.
 */
#include "projects/data/forms/dumpwindows.h"

#include "projects/data/forms/fPPosTest.h"
#include "projects/data/forms/fSchnell.h"
#include "ui/langfiles.h"

namespace vorak {

void RegisterProjectsDataDumpWindows() {
    RegisterLangDumpWindow(
        QStringLiteral("TfrmPPosTest"), [](QWidget* o) { return new TfrmPPosTest(o); },
        [] { return static_cast<QWidget*>(frmPPosTest()); });
    RegisterLangDumpWindow(
        QStringLiteral("TfrmSchnell"), [](QWidget* o) { return new TfrmSchnell(o); },
        [] { return static_cast<QWidget*>(frmSchnell()); });
}

}  // namespace vorak
