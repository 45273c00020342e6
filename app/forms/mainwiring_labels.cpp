/*
 * Connects the two label buttons of the main window to the label sheet dialog. WireLabels builds
 * one set of callbacks over the window and stores a copy in a registered handler; both buttons
 * call that handler by name, and it opens the dialog on the shared connection. The dialog can call
 * back to format a storage place or to show a part.
 */
#include "app/forms/mainwiring_labels.h"

#include <QAbstractButton>

#include "app/forms/fMain.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/dialogs.h"
#include "labels/forms/fDruckEtikett.h"
#include "labels/forms/labelprinter_qt.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// The storage place as the lists show it: the number, then each position that is set.
QString fachText(const KisteFach& f) {
    // The Null flags decide, so a coordinate of 0 still shows: place 12 with X 3, Y null and Z 0
    // gives "12 X:3 Z:0".
    QStringList parts;
    if (!f.LagerNrNull) parts << f.LagerNr.trimmed();
    if (!f.LagerPosXNull) parts << QStringLiteral("X:%1").arg(f.LagerPosX);
    if (!f.LagerPosYNull) parts << QStringLiteral("Y:%1").arg(f.LagerPosY);
    if (!f.LagerPosZNull) parts << QStringLiteral("Z:%1").arg(f.LagerPosZ);
    return parts.join(QLatin1Char(' '));
}

}  // namespace

void WireLabels(TfrmMain* frm) {
    Dialogs::setPrintDialogRunner(RunLabelPrintDialog);
    TfrmDruckEtikett::Host host;
    host.readOnly = [frm] { return frm->ReadOnlyMode(); };
    host.fachText = fachText;
    host.showPart = [frm](qint64 id) {
        auto* parts = dynamic_cast<TDataSet*>(frm->FindMainComponent(QStringLiteral("qBauteil")));
        if (!parts || !parts->Active()) return;
        if (HasHandler(frm, QStringLiteral("UnfilterBauteil"))) CallHandler(frm, QStringLiteral("UnfilterBauteil"), frm);
        if (!parts->Locate(QStringLiteral("ID"), id)) return;
        // The page changes last, so a part that is not found leaves the user on the current page.
        if (auto* sheet = FindComponentAs<TTabSheet>(frm, QStringLiteral("tabBauteil"))) frm->pgMain->setActivePage(sheet);
    };
    RegisterHandler(frm, QStringLiteral("spBEtikettClick"), [frm, host](QObject*) { OpenDruckEtikett(frm, DB(), host); });
    for (const char* name : {"spBEtikett", "spKEtikett"}) {
        auto* b = FindComponentAs<QAbstractButton>(frm, QLatin1String(name));
        if (!b) continue;
        b->setToolTip(QStringLiteral("Drucke Etikett"));
        QObject::connect(b, &QAbstractButton::clicked, frm, [frm, b] { CallHandler(frm, QStringLiteral("spBEtikettClick"), b); });
    }
}

}  // namespace vorak
