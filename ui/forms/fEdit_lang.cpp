/*
 * Gives a form its texts: named children are registered as components, two language files and,
 * when connected, the database are applied in that order, and the caption-editing hook is called
 * last. The hook is kept in one function-local static, empty until SetCaptionEditHook fills it.
 */
#include <exception>

#include "database/connection.h"
#include "database/dbtypes.h"
#include "foundation/configvalues.h"
#include "foundation/startvalues.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/translateform.h"

namespace vorak {

namespace {

std::function<void(QWidget*)>& captionEditHook() {
    static std::function<void(QWidget*)> hook;
    return hook;
}

}  // namespace

void SetCaptionEditHook(std::function<void(QWidget*)> hook) { captionEditHook() = std::move(hook); }

void FormlbChangeSetEvents(QWidget* form) {
    if (form && captionEditHook()) captionEditHook()(form);
}

void TranslateDialog(QWidget* form) {
    if (!form) return;
    for (QObject* c : form->findChildren<QObject*>())
        if (!c->objectName().isEmpty() && !FindComponent(form, c->objectName())) RegisterComponent(form, c);
    // One try covers the three sources, so a failure in one also skips those after it.
    try {
        TranslateFormFile(form, LanguageFileName);
        TranslateFormFile(form, LanguageFileName2);
        if (DB().Connected()) TranslateFormDB(form, DB().Handle(), DataBaseTypeIndex);
    } catch (const std::exception& e) {
        // a dialog with untranslated texts still works
        WriteLog(QStringLiteral("E: ") + QString::fromUtf8(e.what()) + QStringLiteral(" TranslateDialog ") +
                     form->objectName(),
                 0, clLogError);
    }
    // Outside the try, so the hook is also called after a failed translation.
    FormlbChangeSetEvents(form);
}

}  // namespace vorak
