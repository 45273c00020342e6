#pragma once
// A status filter button of the project page with its menu of checkable status items
// (their Tags the statuses): the button's click ticks the items of the current record's
// status (down) or all of them (up), then the list applies the filter. An item's click
// inverts that item; the list's item handler puts the button down while one is unticked.
#include <QString>
#include <QVariant>
#include <functional>

#include "projects/pages/filtertoggle.h"

class QObject;

namespace vorak {

class TPopupMenu;

// The menu's checkable items as filter items; their order is kept.
FilterMenuState ReadFilterMenu(const TPopupMenu* menu);
// Ticks the menu's checkable items as the state says (matched by position).
void WriteFilterMenu(TPopupMenu* menu, const FilterMenuState& state);

// Connects the named button of `owner` to the named menu. The menu is looked up at click
// time (the window may make it after the page). `currentStatus` reads the current record's
// status (invalid when there is none); `apply` filters the list.
void BindFilterButton(QObject* owner, const QString& button, const QString& menu,
                      std::function<QVariant()> currentStatus, std::function<void()> apply);

}  // namespace vorak
