// The settings rows of table param that the configuration dialog shows on its pages
// "Globale Params", "Webabfrage" and the proxy fields of "Extras".
#include "app/forms/fKonfig.h"

#include "foundation/uErrMessages.h"

namespace vorak {

int TfrmKonfig::ReadSettingsRows() {
    TraceScope trace(QStringLiteral("TfrmKonfig.ReadSettingsRows"));
    return 0;
}

void TfrmKonfig::WriteSettingsRows() { TraceScope trace(QStringLiteral("TfrmKonfig.WriteSettingsRows")); }

}  // namespace vorak
