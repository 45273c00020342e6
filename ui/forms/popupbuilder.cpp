/*
 * Builds popup menus whose checkable items stand for buttons or check boxes of a window.
 * BuildFilterPopups walks the table of filter menus, collects the controls that exist and lets
 * BuildPopup replace the menu. Each item carries its control's tag, and a click passes the item to
 * a named handler of the owner. Extra items and submenus can be added only once the popup exists.
 */
#include "ui/forms/popupbuilder.h"

#include <QAction>
#include <QMenu>
#include <exception>

#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/mainpages.h"
#include "ui/uitexts.h"

namespace vorak {

namespace {

// The item a control stands for: caption, tag and check mark; false for controls of other kinds.
bool ItemOf(QObject* control, int mode, bool buttonsChecked, QString& caption, int& tag, bool& checked) {
    // Mode 1 accepts check boxes in addition to speed buttons, and their items start unchecked
    // whatever the box shows. Other modes skip check boxes.
    if (mode == 1) {
        if (auto* chk = qobject_cast<TDBCheckBox*>(control)) {
            caption = chk->text();
            tag = Tag(chk);
            checked = false;
            return true;
        }
    }
    if (auto* b = qobject_cast<TSpeedButton*>(control)) {
        const QString hint = ComponentHint(b);
        // The hint is preferred to the button's caption, which serves only when there is no hint.
        caption = hint.isEmpty() ? ComponentCaption(b) : hint;
        tag = Tag(b);
        checked = buttonsChecked;
        return true;
    }
    return false;
}

QAction* AddItem(QMenu* menu, const QString& caption, const TPopupClick& onClick, int tag, bool checked) {
    QAction* a = menu->addAction(caption);
    a->setCheckable(true);
    a->setChecked(checked);
    SetTag(a, tag);
    // The action is the connection's context, so the connection ends with the item. Without a
    // handler the item still toggles its check mark.
    if (onClick)
        QObject::connect(a, &QAction::triggered, a, [onClick, a] {
            // the event loop never sees an exception
            try {
                onClick(a);
            } catch (const std::exception& e) {
                WriteLog(QStringLiteral("E: ") + QString::fromUtf8(e.what()), 0, clLogError);
            }
        });
    return a;
}

}  // namespace

void BuildPopup(QWidget* owner, TPopupMenu*& popup, const QString& name, const TPopupClick& onClick,
                const std::vector<QObject*>& controls, int mode) {
    TraceScope trace(QStringLiteral("CreatePopup(") + name + QLatin1Char(')'));
    if (popup) {
        try {
            // a handler of the old menu may be running: it goes when the events are processed
            TPopupMenu* old = popup;
            popup = nullptr;
            // The old menu lives on until its deferred deletion; clearing its name keeps it from
            // sharing the name with its successor.
            old->setObjectName(QString());
            old->hide();
            old->deleteLater();
        } catch (...) {
        }
    }
    popup = new TPopupMenu(owner);
    popup->setObjectName(name);
    SetTag(popup, -1);
    if (owner) RegisterComponent(owner, popup);
    for (QObject* c : controls) {
        QString caption;
        int tag = 0;
        bool checked = false;
        // Button items start checked here, while AddPopupSubitemTo starts them unchecked. Controls
        // that ItemOf rejects, null included, get no item.
        if (ItemOf(c, mode, true, caption, tag, checked)) AddItem(popup, caption, onClick, tag, checked);
    }
}

QAction* AddPopupItemTo(QWidget*, TPopupMenu*& popup, const QString& caption, const TPopupClick& onClick, int tag,
                        bool checked) {
    if (!popup) return nullptr;
    return AddItem(popup, caption, onClick, tag, checked);
}

QMenu* AddPopupSubitemTo(QWidget*, TPopupMenu*& popup, const QString& caption, const TPopupClick& onClick,
                         const std::vector<QObject*>& controls, int mode) {
    if (!popup || caption.isEmpty()) return nullptr;
    TraceScope trace(QStringLiteral("AddPopupSubitem"));
    QMenu* sub = popup->addMenu(caption);
    for (QObject* c : controls) {
        QString text;
        int tag = 0;
        bool checked = false;
        if (ItemOf(c, mode, false, text, tag, checked)) AddItem(sub, text, onClick, tag, checked);
    }
    return sub;
}

TPopupClick PopupHandlerFor(QObject* owner, const QString& name) {
    // The handler is called by name at click time, so it may be registered after the menu is
    // built. The owner is held as a plain pointer and must outlive the items.
    return [owner, name](QAction* item) { CallHandler(owner, name, item); };
}

void BuildFilterPopups(QWidget* owner, std::map<QString, TPopupMenu*>& menus) {
    for (const TFilterPopup& p : FilterPopups()) {
        const QString name = QLatin1String(p.popup);
        // The reference points into the map entry, so the menu BuildPopup creates is stored there
        // directly; a first visit starts with null.
        TPopupMenu*& pop = menus[name];
        if (!pop) pop = FindComponentAs<TPopupMenu>(owner, name);  // a place made before
        // the address kinds are check boxes; every other menu comes from status buttons
        const int mode = name == QLatin1String("popAdrChk") ? 1 : 0;
        const TPopupClick click = PopupHandlerFor(owner, QLatin1String(p.handler));
        std::vector<QObject*> controls;
        // Names without a component are skipped, so a menu may come out shorter than its table
        // entry, or even empty.
        for (const char* n : p.controls)
            if (QObject* c = FindComponent(owner, QLatin1String(n))) controls.push_back(c);
        BuildPopup(owner, pop, name, click, controls, mode);
        // These two items have no control behind them. They are added after BuildPopup, which
        // starts from a new menu each time, so a rebuild does not double them.
        if (name == QLatin1String("popPPStat") || name == QLatin1String("popPGPStat")) {
            AddPopupItemTo(owner, pop, GetLangText(76), click, 6, true);
            AddPopupItemTo(owner, pop, GetLangText(164), click, 7, true);
        }
    }
}

}  // namespace vorak
