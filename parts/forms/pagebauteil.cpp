#include "parts/forms/pagebauteil.h"

#include <QBoxLayout>
#include <QLineEdit>

#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

namespace vorak {

void TPageBauteil::CreateComponents() {
    CreatePageControls();
    // The parts list: New, Copy and Delete, the quick search and the grid.
    TTabSheet* list = Sheet(QStringLiteral("tabBBauteil"));
    QBoxLayout* bar = Bar(list);
    const std::pair<const char*, const char*> buttons[] = {
        {"spBNew", "Neu"}, {"spBCopy", "Kopieren"}, {"spBDelete", "Löschen"}};
    for (const auto& [name, text] : buttons) {
        auto* b = Make<TSpeedButton>(QLatin1String(name), list);
        b->setText(QString::fromUtf8(text));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    }
    auto* quick = Make<QLineEdit>(QStringLiteral("edSchnellsuche"), list);
    quick->setPlaceholderText(QStringLiteral("Schnellsuche"));
    bar->addWidget(quick, 1);
    Column(list)->addWidget(Make<TDBGrid>(QStringLiteral("grdBauteil"), list), 1);
}

}  // namespace vorak
