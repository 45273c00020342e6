/*
 * Helpers for page switches that set a search edit's selection, open page datasets and rerun a
 * record display.
 */
#include "ui/forms/pagechangehost.h"

#include <QLineEdit>

#include "database/dataset.h"
#include "ui/components.h"
#include "ui/pageswitch.h"

namespace vorak {

void ApplyStarRule(QLineEdit* edit) {
    if (!edit) return;
    const SearchFieldSelection s = StarSearchSelection(edit->text());
    if (edit->text() != s.text) edit->setText(s.text);
    // Set after the text, since setText drops the selection.
    edit->setSelection(s.selStart, s.selLength);
    if (s.selLength == 0) edit->setCursorPosition(s.selStart);
}

bool HasStatement(const TDataSet* ds) {
    // Null and datasets of other classes give false, so OpenIfClosed leaves them alone.
    auto* q = dynamic_cast<const TZQuery*>(ds);
    return q && !q->SQL().Text().trimmed().isEmpty();
}

void OpenIfClosed(TDataSet* ds) {
    if (ds && !ds->Active() && HasStatement(ds)) ds->Open();
}

void RefreshDisplay(QObject* form, const QString& handler, bool force) {
    if (!form) return;
    if (force) form->setProperty((handler + QStringLiteral("LastID")).toUtf8().constData(), -1);
    CallHandler(form, handler, nullptr);
}

}  // namespace vorak
