/*
 * Connects the label dialog with the main window, mostly through callbacks set once in WireLabels.
 * Calls from the boxes page and from saved stock rows go to the dialog only if it exists at that
 * moment. In the other direction, the dialog gets a host with the read-only state, the storage
 * text and a jump to a part. Both label buttons end in one registered handler, which opens the
 * dialog.
 */
#include "parts/forms/labels_form.h"

#include <QAbstractButton>

#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/dialogs.h"
#include "labels/forms/fDruckEtikett.h"
#include "labels/forms/labelprinter_qt.h"
#include "labels/labelsheetrun.h"
#include "parts/bkiste_handlers.h"
#include "parts/forms/pagekiste.h"
#include "parts/kiste.h"
#include "ui/forms/components.h"
#include "ui/langfiles.h"
#include "ui/mainhost.h"

namespace vorak {

namespace {

// The storage place as every list shows it.
QString fachText(const KisteFach& f) {
    // A column flagged as NULL becomes an invalid QVariant, so its stored number is not shown as a
    // real position.
    auto v = [](bool isNull, const QVariant& value) { return isNull ? QVariant() : value; };
    return BuildFachText1(v(f.LagerNrNull, f.LagerNr), v(f.LagerPosXNull, f.LagerPosX), v(f.LagerPosYNull, f.LagerPosY),
                          v(f.LagerPosZNull, f.LagerPosZ));
}

// What the label sheet dialog asks of the main window frm.
TfrmDruckEtikett::Host labelHost(QWidget* frm) {
    TfrmDruckEtikett::Host host;
    host.readOnly = [] {
        const TMainHost* main = TMainHost::instance();
        return main && main->ReadOnlyMode();
    };
    host.fachText = fachText;
    host.showPart = [frm](qint64 id) {
        const TMainHost* main = TMainHost::instance();
        auto* parts = main ? dynamic_cast<TDataSet*>(main->FindMainComponent(QStringLiteral("qBauteil"))) : nullptr;
        if (!parts || !parts->Active()) return;
        // Runs before Locate, which searches the list as the handler leaves it. If the part is
        // still not found, the page does not change.
        if (HasHandler(frm, QStringLiteral("UnfilterBauteil"))) CallHandler(frm, QStringLiteral("UnfilterBauteil"), frm);
        if (!parts->Locate(QStringLiteral("ID"), id)) return;
        auto* sheet = FindComponentAs<TTabSheet>(frm, QStringLiteral("tabBauteil"));
        if (auto* pg = FindComponentAs<TPageControl>(frm, QStringLiteral("pgMain")); pg && sheet) pg->setActivePage(sheet);
    };
    return host;
}

}  // namespace

// The callbacks keep frm as a plain pointer, so it must outlive their use.
void WireLabels(QWidget* frm) {
    Dialogs::setPrintDialogRunner(RunLabelPrintDialog);
    SetLabelSheetDevice([] { return std::make_unique<PrinterLabelDevice>(); });
    SetLabelPrinterCatalog(PrinterCatalogFor);
    const TfrmDruckEtikett::Host host = labelHost(frm);
    // the boxes page renames and removes the dialog's entry of a box while the dialog exists
    KisteLabelDialog().TestKisteItem = [](qint64 id, const QString& name) {
        // The form is asked for on each call and not kept, because the dialog can come and go
        // between calls.
        if (TfrmDruckEtikett* f = DruckEtikettForm()) f->TestKisteItem(name, id);
    };
    KisteLabelDialog().DeleteKisteItem = [](qint64 id) {
        if (TfrmDruckEtikett* f = DruckEtikettForm()) f->DeleteKisteItem(id);
    };
    SetStockRowSavedHook([](qint64 id, const QVariant& lagernr) {  // qBKisteAfterPost
        if (TfrmDruckEtikett* f = DruckEtikettForm()) f->StockRowSaved(id, lagernr);
    });
    // host is captured by value, as the local one ends with WireLabels.
    RegisterHandler(frm, QStringLiteral("spBEtikettClick"), [frm, host](QObject*) { OpenDruckEtikett(frm, DB(), host); });
    // the text dump takes the open dialog, else makes it as the button does; it stays open
    RegisterLangDumpWindow(
        QStringLiteral("TfrmDruckEtikett"), [](QWidget* o) { return new TfrmDruckEtikett(o, DB(), labelHost(o)); },
        [] { return static_cast<QWidget*>(DruckEtikettForm()); });
    for (const char* name : {"spBEtikett", "spKEtikett"}) {
        auto* b = FindComponentAs<QAbstractButton>(frm, QLatin1String(name));
        // A window without one of the buttons is accepted; the other is still connected.
        if (!b) continue;
        b->setToolTip(QStringLiteral("Drucke Etikett"));
        // Goes through the handler by name, so a click does the same as any other call of
        // spBEtikettClick. With frm as context, the connection ends with the window.
        QObject::connect(b, &QAbstractButton::clicked, frm, [frm, b] { CallHandler(frm, QStringLiteral("spBEtikettClick"), b); });
    }
}

}  // namespace vorak
