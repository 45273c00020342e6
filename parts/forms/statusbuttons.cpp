/*
 * Turns a list of button descriptions into the status buttons of a bar; a second call with the
 * same names restyles the existing buttons instead of making duplicates.
 */
#include "parts/forms/statusbuttons.h"

#include <QBoxLayout>

#include "parts/partspage.h"
#include "ui/forms/components.h"
#include "ui/forms/statusbutton.h"

namespace vorak {

void AddStatusButtons(QObject* owner, QWidget* parent, QBoxLayout* bar, const QList<PartsStatusButton>& buttons) {
    for (const PartsStatusButton& s : buttons) {
        const QString name = QLatin1String(s.name);
        auto* b = dynamic_cast<TStatusButton*>(FindComponent(owner, name));
        if (!b) b = MakeComponent<TStatusButton>(owner, name, parent);
        b->setText(QLatin1String(s.caption));
        // Hints are read as UTF-8, names and captions as Latin-1.
        b->setToolTip(QString::fromUtf8(s.hint));
        b->SetColor(s.color);
        b->setCheckable(true);
        b->setAutoExclusive(true);
        SetTag(b, s.value);
        bar->addWidget(b);
    }
}

}  // namespace vorak
