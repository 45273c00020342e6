#include "extras/forms/pageextras.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/forms/components.h"

namespace vorak {

void TPageExtras::CreateComponents() {
    CreatePageControls();
    // The log list.
    TTabSheet* log = Sheet(QStringLiteral("tabExtraLog"));
    Column(log)->addWidget(Make<QListWidget>(QStringLiteral("lstDebug"), log));
    auto* pause = Make<QCheckBox>(QStringLiteral("chkDebugPause"), QStringLiteral("&Pause Log"), log);
    Column(log)->addWidget(pause);
    Column(log)->addWidget(Make<QPushButton>(QStringLiteral("btnKonfig"), QStringLiteral("&Optionen"), log));
}

}  // namespace vorak
