/*
 * Fills the callbacks through which the parts list windows and the document version menus reach
 * the main window.
 */
#include "app/forms/mainwiring_lists.h"

#include "app/forms/fMain.h"
#include "app/forms/mainwiring_jumps.h"
#include "app/jumps.h"
#include "parts/forms/fBVerwandt.h"
#include "parts/forms/fBauteil.h"
#include "parts/forms/partslistwindows.h"
#include "projects/pages/forms/docversion_form.h"
#include "ui/forms/fAuswahl.h"

namespace vorak {

void InstallListWindows(TfrmMain* frm) {
    InstallPartsListWindows();
    // MainJumps is asked at each call, so the hook may be set before the jumps exist; until then
    // it does nothing.
    TfrmBVerwandt::GotoBauteil() = [frm](qint64 part, qint64 variant, qint64 row) {
        if (TJumps* j = MainJumps(frm)) j->GotoBauteil(part, variant, row);
    };
    // This copies the hook, so AuswahlHooks must already hold it.
    ListWindowHooks().DokuStatusText = AuswahlHooks().DokuStatusText;
    for (QObject* c : frm->children())
        if (auto* versions = dynamic_cast<TDocVersions*>(c))
            versions->ShowVersionList = [frm](const QString& caption, const QStringList& sql, int helpContext) {
                ShowDocumentVersionList(frm, caption, sql, helpContext);
            };
}

}  // namespace vorak
