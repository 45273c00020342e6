#include "extras/forms/pageextras.h"

#include <QListWidget>
#include <QVBoxLayout>

#include "ui/forms/components.h"

namespace vorak {

void TPageExtras::CreateComponents() {
    CreatePageControls();
    // The log list.
    TTabSheet* log = Sheet(QStringLiteral("tabExtraLog"));
    Column(log)->addWidget(Make<QListWidget>(QStringLiteral("lstDebug"), log));
}

}  // namespace vorak
