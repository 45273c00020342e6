// The settings-row editor's first language file.
#include <QString>

#include "foundation/startvalues.h"

namespace vorak {
QString FirstLanguageFile() { return LanguageFileName; }
}  // namespace vorak
