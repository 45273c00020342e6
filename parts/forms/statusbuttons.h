#pragma once
// The status buttons of the parts and packages lists.
#include <QList>

class QBoxLayout;
class QObject;
class QWidget;

namespace vorak {

struct PartsStatusButton;

// One checkable, mutually exclusive button per entry, registered with the main window (owner)
// under its name (an existing one is reused), its value in Tag, added to bar.
void AddStatusButtons(QObject* owner, QWidget* parent, QBoxLayout* bar, const QList<PartsStatusButton>& buttons);

}  // namespace vorak
