#pragma once
// Popup menus built at run time from a row of status buttons or a group of check boxes, so
// that captions and tags stay in one place: an item per speed button (its hint, else its
// caption, and its tag) and, in mode 1, per data-aware check box (its caption and tag).
// Every item of one menu runs the same handler, which tells the items apart by their tag.
// The filter and status menus of the pages (FilterPopups(), ui/mainpages.h) are built here
// too, each item running the routine registered under the menu's handler name.
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace vorak {

class TPopupMenu;

using TPopupClick = std::function<void(QAction* item)>;

// Builds popup anew: a menu held in popup is freed first (deferred, renamed at once so that
// look-ups by name find the new one), the new menu is owned by owner (and registered with
// it), named name and tagged -1. Mode 1: data-aware check boxes give unchecked items;
// speed buttons give checked items; other controls nothing.
void BuildPopup(QWidget* owner, TPopupMenu*& popup, const QString& name, const TPopupClick& onClick,
                const std::vector<QObject*>& controls, int mode);
// Appends one checkable item; nullptr without a popup.
QAction* AddPopupItemTo(QWidget* owner, TPopupMenu*& popup, const QString& caption, const TPopupClick& onClick,
                        int tag, bool checked);
// Appends a sub-menu captioned caption whose items come from controls as in BuildPopup,
// the speed buttons' items unchecked; nothing (nullptr) without a popup or with an empty caption.
QMenu* AddPopupSubitemTo(QWidget* owner, TPopupMenu*& popup, const QString& caption, const TPopupClick& onClick,
                         const std::vector<QObject*>& controls, int mode);


// A menu handler that calls the routine registered with owner under name, the item as sender.
TPopupClick PopupHandlerFor(QObject* owner, const QString& name);
// Builds every menu of FilterPopups() on owner from the controls it has of the row, in table
// order; menus holds each menu by its name (a place made before is taken over and the new
// menu put there). The address kinds are check boxes; the two position status menus end
// in two more entries (UI texts 76 and 164, tags 6 and 7).
void BuildFilterPopups(QWidget* owner, std::map<QString, TPopupMenu*>& menus);

}  // namespace vorak
