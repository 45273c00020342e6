// The main window's opener of the configuration dialog.
#include <QLineEdit>

#include "app/background.h"
#include "config/forms/fKonfig.h"
#include "app/forms/fMain.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/components.h"

namespace vorak {

void TfrmMain::btnKonfigClick() {
    TraceScope trace(QStringLiteral("TfrmMain.btnKonfigClick"));
    int result = mrNone;
    {
        TfrmKonfig dlg(this);
        result = dlg.exec();
        // the info texts are settings rows: the dialog holds them only when it showed them
        if (dlg.tabGlobal->TabVisible()) {
            BauteilVarianteInfo = dlg.edInfoBauteilV->text();
            BauteilKisteInfo = dlg.edInfoBauteilK->text();
            EinzelInfo = dlg.edInfoEinzelgerat->text();
            if (auto* e = FindComponentAs<QLineEdit>(this, QStringLiteral("dbedBKisteInfo")))
                e->setPlaceholderText(BauteilKisteInfo);
            if (auto* e = FindComponentAs<QLineEdit>(this, QStringLiteral("dbedPEInfo")))
                e->setPlaceholderText(EinzelInfo);
        }
    }
    if (result == mrClose) close();
}

}  // namespace vorak
