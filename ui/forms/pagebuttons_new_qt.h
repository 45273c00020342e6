#pragma once
// Widget side of the generic page buttons: the calendar dialog, the right-click on tool
// buttons, and the type tree adapter for spNewClick.
#include <QDate>
#include <QObject>
#include <optional>

#include "ui/pagebuttons_new.h"

class QToolButton;
class QTreeWidget;
class QWidget;

namespace vorak {

// The modal calendar with ISO week numbers; nullopt when cancelled.
std::optional<QDate> ShowCalendarDialog(QWidget* parent, const QDate& initial);
// Installs ShowCalendarDialog as the calendar seam (the program does this at start).
void InstallCalendarDialog(QWidget* parent);

// spMouseUp: releasing the right button on a tool button runs its click handler.
void spMouseUp(QObject* sender, Qt::MouseButton button);
// Installs spMouseUp on a button.
void InstallRightClick(QToolButton* button);

// Type tree helpers over a QTreeWidget whose items carry the type ID in Qt::UserRole.
void* TypTreeSelectedParent(QTreeWidget* tree);
QVariant TypTreeNodeData(void* node);
void TypTreeAddAndEdit(QTreeWidget* tree, void* parent, const QString& text, qint64 id);

}  // namespace vorak
