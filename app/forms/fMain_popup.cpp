// The main window's popup menus built from the pages' status buttons and check boxes.
#include <QAction>
#include <QMenu>

#include "app/forms/fMain.h"
#include "app/mainshell.h"
#include "ui/components.h"
#include "ui/uitexts.h"

namespace vorak {

// popup is a reference to the caller's pointer: the menu that BuildPopup puts there is what the
// caller holds afterwards.
void TfrmMain::CreatePopup(QWidget* owner, TPopupMenu*& popup, const QString& name, const TPopupClick& onClick,
                           const std::vector<QObject*>& controls, int mode) {
    BuildPopup(owner, popup, name, onClick, controls, mode);
}

QAction* TfrmMain::AddPopupItem(QWidget* owner, TPopupMenu*& popup, const QString& caption,
                                const TPopupClick& onClick, int tag, bool checked) {
    return AddPopupItemTo(owner, popup, caption, onClick, tag, checked);
}

QMenu* TfrmMain::AddPopupSubitem(QWidget* owner, TPopupMenu*& popup, const QString& caption,
                                 const TPopupClick& onClick, const std::vector<QObject*>& controls, int mode) {
    return AddPopupSubitemTo(owner, popup, caption, onClick, controls, mode);
}

// The name is captured by value and looked up at the click, not here, so a menu can be built
// before its handler is registered. The clicked item arrives there as the sender.
TPopupClick TfrmMain::PopupHandler(const QString& name) {
    return [this, name](QAction* item) { CallHandler(this, name, item); };
}

// Keeps the order of the names but drops those without a component: three names with the second
// missing give two entries, so positions in the result need not match positions in names.
std::vector<QObject*> TfrmMain::ComponentsNamed(const std::vector<const char*>& names) const {
    std::vector<QObject*> out;
    for (const char* n : names)
        if (QObject* c = FindComponent(this, QLatin1String(n))) out.push_back(c);
    return out;
}

void TfrmMain::CreateFilterPopups() {
    for (const TFilterPopup& p : FilterPopups()) {
        const QString name = QLatin1String(p.popup);
        // The reference stays valid while further menus are added, since std::map does not move
        // its elements. A first access creates a null entry.
        TPopupMenu*& pop = FilterMenus[name];
        if (!pop) pop = FindComponentAs<TPopupMenu>(this, name);  // a place made before
        // the address kinds are check boxes; every other menu comes from status buttons
        const int mode = name == QLatin1String("popAdrChk") ? 1 : 0;
        const TPopupClick click = PopupHandler(QLatin1String(p.handler));
        CreatePopup(this, pop, name, click, ComponentsNamed(p.controls), mode);
        // These two menus get two more entries after those of their buttons, with tags 6 and 7 and
        // checked from the start. They share the click handler of the other entries.
        if (name == QLatin1String("popPPStat") || name == QLatin1String("popPGPStat")) {
            AddPopupItem(this, pop, GetLangText(76), click, 6, true);
            AddPopupItem(this, pop, GetLangText(164), click, 7, true);
        }
    }
}

}  // namespace vorak
