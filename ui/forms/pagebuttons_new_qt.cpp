/*
 * Shows a modal date picker, turns a right-button release on a tool button into a click, and adds
 * editable entries to a type tree. The picker is reached through the calendar seam once
 * InstallCalendarDialog has run. The tree helpers pass nodes as untyped pointers, so a caller can
 * take the selected item's parent and hand it back as the place for a new sibling.
 */
#include "ui/forms/pagebuttons_new_qt.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vorak {

std::optional<QDate> ShowCalendarDialog(QWidget* parent, const QDate& initial) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("frmCalendar"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* cal = new QCalendarWidget(&dlg);
    cal->setObjectName(QStringLiteral("Calendar"));
    cal->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setSelectedDate(initial);
    layout->addWidget(cal);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    // A double click or Enter on a day accepts the dialog at once, without the OK button.
    QObject::connect(cal, &QCalendarWidget::activated, &dlg, &QDialog::accept);
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    return cal->selectedDate();
}

void InstallCalendarDialog(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    // The seam may outlive the window; the guarded pointer then yields null and the calendar opens
    // without a parent.
    SetCalendarPicker([owner](const QDate& initial) { return ShowCalendarDialog(owner.data(), initial); });
}

void spMouseUp(QObject* sender, Qt::MouseButton button) {
    auto* b = qobject_cast<QToolButton*>(sender);
    if (!b || button != Qt::RightButton || !b->isEnabled()) return;
    // Emitting the signal directly runs the connected handlers without toggling a checkable
    // button.
    Q_EMIT b->clicked(b->isChecked());
}

namespace {
class RightClickFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::RightButton) spMouseUp(watched, e->button());
        }
        return QObject::eventFilter(watched, event);
    }
};
}  // namespace

void InstallRightClick(QToolButton* button) {
    if (!button) return;
    // The button owns its filter. A second call would add another filter, and one right click
    // would then run the handler twice.
    button->installEventFilter(new RightClickFilter(button));
    button->setProperty("popupOnMouseUp", true);  // shows the popup-menu cursor
}

void* TypTreeSelectedParent(QTreeWidget* tree) {
    if (!tree) return nullptr;
    QTreeWidgetItem* sel = tree->currentItem();
    // Null means either no selection or a top-level item; TypTreeAddAndEdit then adds at the top
    // level.
    return sel ? sel->parent() : nullptr;
}

QVariant TypTreeNodeData(void* node) {
    return node ? static_cast<QTreeWidgetItem*>(node)->data(0, Qt::UserRole) : QVariant();
}

void TypTreeAddAndEdit(QTreeWidget* tree, void* parent, const QString& text, qint64 id) {
    if (!tree) return;
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setData(0, Qt::UserRole, id);
    // Tree items are not editable by default, and editItem below would open no editor without this
    // flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    if (parent) static_cast<QTreeWidgetItem*>(parent)->addChild(item);
    else tree->addTopLevelItem(item);
    tree->setCurrentItem(item);
    tree->editItem(item, 0);
}

}  // namespace vorak
