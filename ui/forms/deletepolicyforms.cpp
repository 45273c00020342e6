/*
 * Applies the delete policy to a live window by searching its child widgets, actions, tab pages
 * and grids by object name or type. Without a window nothing happens, and the lookups report
 * false.
 */
#include "ui/forms/deletepolicyforms.h"

#include <QAction>
#include <QTabWidget>
#include <QWidget>

#include "ui/forms/dbgrid.h"

namespace vorak {

bool TWidgetDeletePolicyHost::SetControlVisible(const QString& name, bool visible) {
    if (!window_) return false;
    if (auto* w = window_->findChild<QWidget*>(name)) {
        w->setVisible(visible);
        return true;
    }
    // Reached only when no widget has the name, as actions are not widgets.
    if (auto* a = window_->findChild<QAction*>(name)) {
        a->setVisible(visible);
        return true;
    }
    return false;
}

bool TWidgetDeletePolicyHost::SetTabVisible(const QString& tabName, bool visible) {
    if (!window_) return false;
    for (QTabWidget* tabs : window_->findChildren<QTabWidget*>()) {
        for (int i = 0; i < tabs->count(); ++i) {
            // Compares the page's object name, not the visible tab title.
            if (tabs->widget(i)->objectName() == tabName) {
                tabs->setTabVisible(i, visible);
                return true;
            }
        }
    }
    return false;
}

void TWidgetDeletePolicyHost::SetGridsNoDelete(bool noDelete) {
    if (!window_) return;
    for (TDBGrid* g : window_->findChildren<TDBGrid*>()) g->SetNoDelete(noDelete);
}

void SetDeleteBtn(QWidget* window) {
    TWidgetDeletePolicyHost host(window);
    SetDeleteBtn(DeleteProtectionLevel(), host);
}

}  // namespace vorak
