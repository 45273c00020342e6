// popPExpPopup: the project list's menu popPExp as it opens. The project tab becomes the
// active control (so the list exports take the project list); the items of the version,
// label, single-device and directory tools follow their rules (one builder for the project
// and the device menu, on the projects page).
#include <QWidget>

#include "exchange/forms/exports_form.h"
#include "foundation/uErrMessages.h"
#include "projects/pages/forms/projversion_form.h"
#include "ui/components.h"
#include "ui/forms/components.h"

namespace vorak {

void PrepareProjectExportMenu(QWidget* form, const TExportsHost&) {
    TraceScope trace(QStringLiteral("TfrmMain.popPExpPopup"));
    if (auto* w = FindComponentAs<QWidget>(form, QStringLiteral("tabProjekt"))) w->setFocus();
    PrepareVersionMenu(form, RecordKind::Project);
}

}  // namespace vorak
