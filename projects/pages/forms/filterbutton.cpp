#include "projects/pages/forms/filterbutton.h"

#include <QAction>

#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

FilterMenuState ReadFilterMenu(const TPopupMenu* menu) {
    QList<FilterMenuItem> items;
    if (menu)
        for (const QAction* a : menu->actions())
            if (a->isCheckable()) items.push_back({Tag(a), a->isChecked()});
    return FilterMenuState(items);
}

void WriteFilterMenu(TPopupMenu* menu, const FilterMenuState& state) {
    if (!menu) return;
    qsizetype i = 0;
    for (QAction* a : menu->actions()) {
        if (!a->isCheckable()) continue;
        if (i >= state.items().size()) break;
        a->setChecked(state.items()[i++].checked);
    }
}

void BindFilterButton(QObject* owner, const QString& button, const QString& menu,
                      std::function<QVariant()> currentStatus, std::function<void()> apply) {
    auto* b = qobject_cast<TSpeedButton*>(FindComponent(owner, button));
    if (!b) return;
    b->setCheckable(true);
    QObject::connect(b, &QAbstractButton::clicked, b, [owner, b, menu, currentStatus, apply] {
        RunLogged([&] {
            auto* m = qobject_cast<TPopupMenu*>(FindComponent(owner, menu));
            FilterMenuState s = ReadFilterMenu(m);
            s.buttonClicked(b->Down(), currentStatus ? currentStatus() : QVariant());
            WriteFilterMenu(m, s);
            b->setDown(s.buttonDown());
            if (apply) apply();
        });
    });
}

}  // namespace vorak
