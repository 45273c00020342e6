// The page "Datenbank" of the configuration dialog.
#include "app/forms/fKonfig.h"

namespace vorak {

void TfrmKonfig::CreateDbPage() {}

}  // namespace vorak
