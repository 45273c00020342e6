/*
 * Connects the list windows and pickers to the controls that open them, mostly by filling function
 * hooks. After the shared hooks are set, each document filter and version menu among frm's
 * children gets a function that opens its window with frm's help. Only direct children that exist
 * at the time of the call are reached, so the pages must be built first.
 */
#include "extras/forms/listwindows_form.h"

#include "database/connection.h"
#include "extras/forms/topicpicker.h"
#include "parts/forms/fBVerwandt.h"
#include "parts/forms/fBauteil.h"
#include "parts/forms/partslistwindows.h"
#include "projects/pages/forms/docfilter_form.h"
#include "projects/pages/forms/docversion_form.h"
#include "ui/forms/fAuswahl.h"

namespace vorak {

void InstallListWindows(QWidget* frm, const std::function<void(qint64, qint64, qint64)>& gotoBauteil) {
    InstallPartsListWindows();
    TfrmBVerwandt::GotoBauteil() = gotoBauteil;
    ListWindowHooks().DokuStatusText = AuswahlHooks().DokuStatusText;
    for (QObject* c : frm->children())
        if (auto* filters = dynamic_cast<TDocFilters*>(c))
            filters->ChooseTopic = [frm](QObject* button, const QString& table, const QString& current, bool withSub,
                                         qint64 owner, QString& chosen) {
                // Filled anew on each call, so DB() is asked when the picker opens and not when
                // the hook is installed.
                TThemaPickerArgs args;
                args.sender = button;
                args.table = table;
                args.current = current;
                args.allowSubItems = withSub;
                args.conn = &DB();
                args.projektId = owner;
                return BuildThemaFilterMenu(args, chosen);
            };
    for (QObject* c : frm->children())
        if (auto* versions = dynamic_cast<TDocVersions*>(c))
            versions->ShowVersionList = [frm](const QString& caption, const QStringList& sql, int helpContext) {
                ShowDocumentVersionList(frm, caption, sql, helpContext);
            };
}

}  // namespace vorak
