// The settings rows of table param that the configuration dialog shows on its pages
// "Globale Params", "Webabfrage" and the proxy fields of "Extras".
#include "app/forms/fKonfig.h"

#include "foundation/uErrMessages.h"

namespace vorak {

void TfrmKonfig::ReadSettingsRows() { TraceScope trace(QStringLiteral("TfrmKonfig.ReadSettingsRows")); }

void TfrmKonfig::WriteSettingsRows() { TraceScope trace(QStringLiteral("TfrmKonfig.WriteSettingsRows")); }

}  // namespace vorak
