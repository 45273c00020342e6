/*
 * Registers each parts window under its class name with a factory that builds it for a given
 * owner. Two of them also supply a second function that returns the window already in use.
 */
#include "parts/forms/dumpwindows.h"

#include "parts/forms/fBVerwandt.h"
#include "parts/forms/fBauteil.h"
#include "parts/forms/fBauteilNeu.h"
#include "parts/forms/fKisteTausch.h"
#include "parts/forms/fKisteTauschDlg.h"
#include "parts/forms/fKisteTauschFach.h"
#include "ui/langfiles.h"

namespace vorak {

void RegisterPartsDumpWindows() {
    RegisterLangDumpWindow(
        QStringLiteral("TfrmKisteTausch"), [](QWidget* o) { return new TfrmKisteTausch(o); },
        [] { return static_cast<QWidget*>(frmKisteTausch()); });
    RegisterLangDumpWindow(QStringLiteral("TfrmKisteTauschDlg"), [](QWidget* o) { return new TfrmKisteTauschDlg(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmBauteil"), [](QWidget* o) { return new TfrmBauteil(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmKisteTauschFach"), [](QWidget* o) { return new TfrmKisteTauschFach(o); });
    RegisterLangDumpWindow(QStringLiteral("TfrmBauteilNeu"), [](QWidget* o) { return new TfrmBauteilNeu(o); });
    // The second function reads frmBVerwandt when it is called, not at registration, so it follows
    // the pointer as dialogs come and go.
    RegisterLangDumpWindow(
        QStringLiteral("TfrmBVerwandt"), [](QWidget* o) { return new TfrmBVerwandt(o); },
        [] { return static_cast<QWidget*>(frmBVerwandt); });
}

}  // namespace vorak
