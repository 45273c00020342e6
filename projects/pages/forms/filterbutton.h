#pragma once
// A status filter button of the project page ("Y") with its menu of checkable status items
// (their Tags the statuses). The button's click ticks the items of the current record's
// status (down) or all of them (up), then the list applies the filter; the right button's
// release pops the menu up below the button; an item's click inverts that item, puts the
// button down while one is unticked and applies the filter again. A list filters either
// by reopening (its open routine reads the ticked items) or as a dataset filter (a typed
// predicate on its status column, on exactly while the button is down).
#include <QPoint>
#include <QString>
#include <QVariant>
#include <functional>

#include "projects/data/filtertoggle.h"

class QMenu;
class QObject;

namespace vorak {

class TDataSet;
class TPopupMenu;

// The menu's checkable items as filter items; their order is kept.
FilterMenuState ReadFilterMenu(const TPopupMenu* menu);
// Ticks the menu's checkable items as the state says (matched by position).
void WriteFilterMenu(TPopupMenu* menu, const FilterMenuState& state);

// The dataset kind: the filter of the ticked items on `field`, switched on exactly while
// the button is down (nothing ticked lets every row pass).
void ApplyDatasetFilter(TDataSet& list, const QString& field, const FilterMenuState& state, bool buttonDown);

struct FilterButtonBinding {
    QString button;  // the speed button
    QString menu;    // its menu, looked up at use (the window makes it after the page)
    // The menu's item handler to register under its name; empty when the list has its own.
    QString itemHandler;
    // The current record's status (invalid when there is none).
    std::function<QVariant()> currentStatus;
    // Reopen kind: the list's open routine, and whether the button's click is handled at
    // all (only while the list is open).
    std::function<void()> reopen;
    std::function<bool()> clickAllowed;
    // Dataset kind (used when `dataset` is set): the list and its status column.
    std::function<TDataSet*()> dataset;
    QString field = QStringLiteral("Status");
    // Runs when the user's click puts the button down, before the filter applies (the other
    // buttons of its group let go).
    std::function<void()> pressed;
    // Pops a menu up at a screen point (the page's popup seam).
    std::function<void(QMenu*, const QPoint&)> showPopup;
};

// The binding of a list named `list` (a dataset among the owner's components) that filters
// by reopening: the current row's status (a row without one counts as status 0), the click
// only while the list is open, the item handler `itemHandler`.
FilterButtonBinding ReopenFilterBinding(QObject* owner, const QString& button, const QString& menu,
                                        const QString& itemHandler, const QString& list, std::function<void()> reopen);

// Wires the button and registers "<button>Click" (Sender the button: the click step, then
// the filter; Sender nil: the filter alone), "<button>MouseUp" (the right release: the menu
// at the button's lower left corner) and, when named, the menu's item handler.
void BindFilterButton(QObject* owner, FilterButtonBinding binding);

// The screen point below a button's lower left corner, where its menus open.
QPoint BelowButton(const QWidget* button);

}  // namespace vorak
