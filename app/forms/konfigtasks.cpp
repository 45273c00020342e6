// The command-line tasks that run a window of their own: the configuration dialog alone
// ("-k") and the uninstall window ("-uninstall").
#include "config/forms/fKonfig.h"
#include "config/forms/fUninstall.h"
#include "app/forms/mainwiring.h"
#include "extras/forms/fHilfe.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/dialogs_qt.h"

namespace vorak {

void TProgramTasks::TfrmKonfig() {
    TraceScope trace(QStringLiteral("TfrmKonfig"));
    vorak::TfrmKonfig dlg;
    dlg.StandAlone = true;
    SetMainForm(&dlg);
    dlg.exec();
    SetMainForm(nullptr);
}

void TProgramTasks::TfrmUninstall() {
    TraceScope trace(QStringLiteral("TfrmUninstall"));
    vorak::TfrmUninstall dlg;
    SetMainForm(&dlg);
    dlg.exec();
    SetMainForm(nullptr);
}

}  // namespace vorak

namespace vorak {

void TProgramTasks::LaunchCHMHelp(const QString& fileName, int context) { vorak::LaunchCHMHelp(fileName, context); }

}  // namespace vorak
