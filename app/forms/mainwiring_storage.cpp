// The symbol index made at start-up (CreateSymbolLibs) and the hosts of the parts page's
// storage sub-page (parts/forms/storagepanel_form.h) and of the LED buttons.
#include <QComboBox>
#include <QPointer>

#include "app/background.h"
#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "parts/ledport.h"
#include "foundation/configvalues.h"
#include "foundation/uLookup.h"
#include "orders/adr.h"
#include "orders/forms/pageadr.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/pagekiste.h"
#include "parts/forms/storagepanel_form.h"
#include "parts/libraries.h"
#include "parts/partspage.h"
#include "projects/pages/forms/storageled_form.h"
#include "ui/components.h"

namespace vorak {

QString TMainWiring::CreateSymbolLibs(const QString& dirs) {
    symbolLibs_ = std::make_shared<TLibs>(dirs);
    return symbolLibs_->DirText;
}

void TMainWiring::WireStorage() {
    if (!frm_ || !frm_->PageBauteil) return;
    TStorageHost host;
    host.libs = [this] { return symbolLibs_.get(); };
    if (frm_->PageKiste && frm_->PageKiste->Fillcbo)
        host.fillKiste = [fill = frm_->PageKiste->Fillcbo](QComboBox* c) { fill(QStringLiteral("kiste"), c, QString()); };
    // the supplier and manufacturer choices from the address page's cached lists
    host.fillAdr = [](QComboBox* c) {
        const QString flag = c->objectName() == QLatin1String("cboAdrLG") ? QStringLiteral("Hersteller") : QStringLiteral("Lieferant");
        if (TLookupDat* d = GetLookupList(QStringLiteral("adr"), QString(), QString(), AdrChoiceWhere(flag), false))
            CopyLookupItems(*d, c);
    };
    host.variantInfo = [] { return BauteilVarianteInfo; };
    host.sendLedLine = [frm = QPointer<TfrmMain>(frm_)](const QString& line) {
        SendLedLine(COMPort, line, [frm](const QString& text) { if (frm) frm->LogMsg(text, 0, 0); });
    };
    WireStoragePage(frm_, frm_->PageBauteil->Logic(), host);
    // the project and device positions' LED buttons send through the same port and log
    LedLineSender() = [frm = QPointer<TfrmMain>(frm_)](const QString& line) {
        if (frm) SendLedLine(COMPort, line, [frm](const QString& text) { if (frm) frm->LogMsg(text, 0, 0); });
    };
}

}  // namespace vorak
