// The configuration dialog's texts from the language files and table translate.
#include "config/forms/fKonfig.h"
#include "database/connection.h"
#include "database/dbtypes.h"
#include "foundation/configvalues.h"
#include "foundation/startvalues.h"
#include "foundation/uErrMessages.h"
#include "ui/forms/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/translateform.h"

namespace vorak {

void TfrmKonfig::TranslateTexts() {
    try {
        TranslateFormFile(this, LanguageFileName);
        TranslateFormFile(this, LanguageFileName2);
        if (tabGlobal->TabVisible()) TranslateFormDB(this, DB().Handle(), DataBaseTypeIndex);
    } catch (const std::exception& e) {
        // a dialog with untranslated texts still works
        WriteLog(QStringLiteral("E: ") + ExceptionMessage(e) + QStringLiteral(" TfrmKonfig.TranslateTexts"), 0, clLogError);
    }
    if (tabGlobal->TabVisible()) FormlbChangeSetEvents(this);
}

}  // namespace vorak
