/*
 * Ties a checkable speed button and a popup menu of checkable items to the filter of a list.
 * BindFilterButton registers named handlers on the owner for the click, the right release and, if
 * named, the menu item; the button's signals reach them through CallHandler. The ticks in the menu
 * are the filter's only store: handlers read them into a FilterMenuState, let it decide, write
 * them back and then either set a dataset filter or reopen the list. Menu and list are looked up
 * by name at each use, so they may be created after the binding.
 */
#include "projects/pages/forms/filterbutton.h"

#include <QAction>
#include <QMouseEvent>

#include "database/dataset.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"

namespace vorak {

namespace {

// The right button's release on a speed button runs its "MouseUp" routine by name.
class RightReleaseFilter : public QObject {
public:
    RightReleaseFilter(QObject* owner, QString handler, QObject* parent)
        : QObject(parent), owner_(owner), handler_(std::move(handler)) {}
    // Returns false so that the button still gets its own release event; the watched button goes
    // along as the sender, which the MouseUp handler needs to place the menu.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            CallHandler(owner_, handler_, watched);
        return false;
    }

private:
    QObject* owner_;
    QString handler_;
};

}  // namespace

// Entries that are not checkable are left out, so positions in the state count checkable items
// only. Without a menu the state is empty.
FilterMenuState ReadFilterMenu(const TPopupMenu* menu) {
    QList<FilterMenuItem> items;
    if (menu)
        for (const QAction* a : menu->actions())
            if (a->isCheckable()) items.push_back({Tag(a), a->isChecked()});
    return FilterMenuState(items);
}

// Counts the same way as ReadFilterMenu, so the item order must not change between reading and
// writing. If the state is shorter than the menu, the remaining ticks stay as they are. setChecked
// emits toggled but not triggered.
void WriteFilterMenu(TPopupMenu* menu, const FilterMenuState& state) {
    if (!menu) return;
    qsizetype i = 0;
    for (QAction* a : menu->actions()) {
        if (!a->isCheckable()) continue;
        if (i >= state.items().size()) break;
        a->setChecked(state.items()[i++].checked);
    }
}

// Joins one equality term per ticked tag with OR: tags 1 and 3 give field = 1 OR field = 3. With
// no tag the filter stays null, and filtering is switched off even while the button is down.
void ApplyDatasetFilter(TDataSet& list, const QString& field, const FilterMenuState& state, bool buttonDown) {
    TFilter filter;
    for (int tag : state.checkedTags()) {
        TFilter term = TFilterExpr::Compare(field, TFilterExpr::Op::Eq, tag);
        filter = filter ? TFilterExpr::Or(filter, term) : term;
    }
    list.SetFilter(buttonDown ? filter : TFilter());
    list.SetFiltered(buttonDown && filter);
}

// A button at (10, 20) with height 24 gives the parent point (10, 44), then mapped to the screen.
// A button without a parent maps from its own coordinates, and null gives (0, 0).
QPoint BelowButton(const QWidget* button) {
    if (!button) return {};
    const QWidget* parent = button->parentWidget();
    const QPoint corner(button->x(), button->y() + button->height());
    return parent ? parent->mapToGlobal(corner) : button->mapToGlobal(QPoint(0, button->height()));
}

FilterButtonBinding ReopenFilterBinding(QObject* owner, const QString& button, const QString& menu,
                                        const QString& itemHandler, const QString& list, std::function<void()> reopen) {
    // Looked up on each call rather than once, so a list that is missing at that moment only makes
    // the click disallowed and the status 0.
    auto data = [owner, list] { return dynamic_cast<TDataSet*>(FindComponent(owner, list)); };
    FilterButtonBinding f;
    f.button = button;
    f.menu = menu;
    f.itemHandler = itemHandler;
    f.currentStatus = [data]() -> QVariant {
        const TDataSet* d = data();
        const TField* s = d && d->Active() && !d->IsEmpty() ? d->FindField(QStringLiteral("Status")) : nullptr;
        return s && !s->IsNull() ? s->Value() : QVariant(0);
    };
    f.clickAllowed = [data] {
        const TDataSet* d = data();
        return d && d->Active();
    };
    f.reopen = std::move(reopen);
    return f;
}

void BindFilterButton(QObject* owner, FilterButtonBinding binding) {
    auto* b = qobject_cast<TSpeedButton*>(FindComponent(owner, binding.button));
    if (!b) return;
    b->setCheckable(true);
    // The registered handlers outlive this call, so they share the binding through a shared
    // pointer.
    auto bind = std::make_shared<FilterButtonBinding>(std::move(binding));
    auto menuOf = [owner, bind] { return qobject_cast<TPopupMenu*>(FindComponent(owner, bind->menu)); };
    // the filter as the ticks stand: the dataset's filter, or the list reopened
    auto apply = [bind, b, menuOf] {
        // A set dataset function decides the kind: if it returns null nothing happens, and reopen
        // is not tried instead.
        if (bind->dataset) {
            if (TDataSet* d = bind->dataset()) ApplyDatasetFilter(*d, bind->field, ReadFilterMenu(menuOf()), b->Down());
        } else if (bind->reopen) {
            bind->reopen();
        }
    };
    const QString click = bind->button + QStringLiteral("Click");
    RegisterHandler(owner, click, [bind, b, menuOf, apply](QObject* sender) {
        RunLogged([&] {
            if (sender) {
                if (sender != b) return;
                if (bind->clickAllowed && !bind->clickAllowed()) return;
                TPopupMenu* m = menuOf();
                FilterMenuState s = ReadFilterMenu(m);
                // Qt has already toggled the button when clicked arrives, so Down() is the new
                // position here. The state may settle on another one, which is why it is written
                // back to the button below.
                s.buttonClicked(b->Down(), bind->currentStatus ? bind->currentStatus() : QVariant());
                WriteFilterMenu(m, s);
                b->setDown(s.buttonDown());
                if (s.buttonDown() && bind->pressed) bind->pressed();
            }
            apply();
        });
    });
    QObject::connect(b, &QAbstractButton::clicked, b, [owner, b, click] { CallHandler(owner, click, b); });

    const QString mouseUp = bind->button + QStringLiteral("MouseUp");
    RegisterHandler(owner, mouseUp, [bind, menuOf](QObject* sender) {
        RunLogged([&] {
            auto* button = qobject_cast<TSpeedButton*>(sender);
            TPopupMenu* m = menuOf();
            if (!button || !m) return;
            const QPoint at = BelowButton(button);
            if (bind->showPopup) bind->showPopup(m, at);
            else m->popup(at);
        });
    });
    // Parented to the button, so the filter object goes when the button does.
    b->installEventFilter(new RightReleaseFilter(owner, mouseUp, b));
    b->setProperty("popupOnMouseUp", true);

    if (!bind->itemHandler.isEmpty())
        RegisterHandler(owner, bind->itemHandler, [owner, bind, b, menuOf, apply, click](QObject*) {
            RunLogged([&] {
                // the item has inverted its own tick
                b->setDown(ReadFilterMenu(menuOf()).buttonDown());
                // The null sender skips the click step, which would otherwise overwrite the tick
                // the user has just changed.
                if (bind->dataset) CallHandler(owner, click, nullptr);
                else apply();
            });
        });
}

}  // namespace vorak
