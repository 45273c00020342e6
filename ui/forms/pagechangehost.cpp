#include "ui/forms/pagechangehost.h"

#include <QLineEdit>

#include "ui/pageswitch.h"

namespace vorak {

void ApplyStarRule(QLineEdit* edit) {
    if (!edit) return;
    const SearchFieldSelection s = StarSearchSelection(edit->text());
    if (edit->text() != s.text) edit->setText(s.text);
    edit->setSelection(s.selStart, s.selLength);
    if (s.selLength == 0) edit->setCursorPosition(s.selStart);
}

}  // namespace vorak
