// The extras button of a position list with its menu, and the panel of the current
// position's technical data beside the grid, shown and hidden from that menu.
#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <vector>

#include "projects/data/forms/positions_form.h"
#include "ui/components.h"
#include "ui/datasetscope.h"
#include "ui/forms/components.h"
#include "ui/forms/mainpage.h"

namespace vorak {

namespace {

struct ExtrasNames {
    const char* button;        // spPPExp / spPGPExp
    const char* buttonClick;   // spPPExpClick / spPGPExpClick
    const char* menu;          // popPPExp / popPGPExp
    const char* tecItem;       // mnPPTecData / mnGPTecData
    const char* tecClick;      // mnPPTecDataClick / mnGPTecDataClick
    const char* tecPanel;      // panPPTecData / panGPTecData
    const char* tecSplitter;   // spPPTecData / spGPTecData
    const char* boxItem;       // mnPPKisteBauteil / mnPGPKisteBauteil
    const char* boxClick;      // mnPPKisteBauteilClick / mnPGPKisteBauteilClick
    const char* boxPanel;      // panPPosKiste / panPGPosKiste
    const char* boxSplitter;   // Splitter79 / Splitter81
};

const ExtrasNames& extrasOf(RecordKind kind) {
    static const ExtrasNames project{"spPPExp",     "spPPExpClick",     "popPPExp",   "mnPPTecData",
                                     "mnPPTecDataClick", "panPPTecData", "spPPTecData", "mnPPKisteBauteil",
                                     "mnPPKisteBauteilClick", "panPPosKiste", "Splitter79"};
    static const ExtrasNames device{"spPGPExp",    "spPGPExpClick",    "popPGPExp",  "mnGPTecData",
                                    "mnGPTecDataClick", "panGPTecData", "spGPTecData", "mnPGPKisteBauteil",
                                    "mnPGPKisteBauteilClick", "panPGPosKiste", "Splitter81"};
    return kind == RecordKind::Project ? project : device;
}

}  // namespace

void TProjektPositions::CreateExtrasButton(QWidget* top, QHBoxLayout* bar) {
    const ExtrasNames& n = extrasOf(kind_);
    auto* menu = FindAs<TPopupMenu>(n.menu);
    if (!menu) menu = MakeComponent<TPopupMenu>(owner_, QLatin1String(n.menu), owner_);
    if (!Find(n.tecItem)) {
        // ticked at start; the table file restores the tick and calls the handler
        auto* item = MakeComponent<QAction>(owner_, QLatin1String(n.tecItem), QStringLiteral("Technische Daten"), menu);
        item->setCheckable(true);
        item->setChecked(true);
        menu->addAction(item);
        QObject::connect(item, &QAction::triggered, this,
                         [this, item, n] { CallHandler(owner_, QLatin1String(n.tecClick), item); });
    }
    RegisterHandler(owner_, QLatin1String(n.tecClick), [this](QObject* s) { RunLogged([&] { TecDataClick(s); }); });
    // "Kiste von Bauteil": the stock rows of the position's part below the list, ticked at start
    if (!Find(n.boxItem)) {
        auto* item = MakeComponent<QAction>(owner_, QLatin1String(n.boxItem), QStringLiteral("Kiste von Bauteil"), menu);
        item->setCheckable(true);
        item->setChecked(true);
        menu->addAction(item);
        QObject::connect(item, &QAction::triggered, this,
                         [this, item, n] { CallHandler(owner_, QLatin1String(n.boxClick), item); });
    }
    RegisterHandler(owner_, QLatin1String(n.boxClick), [this](QObject* s) { RunLogged([&] { BoxPanelClick(s); }); });
    if (kind_ == RecordKind::Project) CreatePartLinkItems(menu);
    else CreateDevicePriceItems(menu);

    if (!Find(n.button)) {
        TSpeedButton* b = MakeBarButton(owner_, n.button, "Import/Export", "Import/Export", top, bar, false);
        b->setEnabled(false);
        QObject::connect(b, &QAbstractButton::clicked, this,
                         [this, b, n] { CallHandler(owner_, QLatin1String(n.buttonClick), b); });
    }
    // the menu at the lower left corner of the button
    RegisterHandler(owner_, QLatin1String(n.buttonClick), [this, n](QObject*) {
        auto* b = FindAs<QWidget>(n.button);
        auto* m = FindAs<TPopupMenu>(n.menu);
        if (b && m && !m->isEmpty()) m->popup(b->mapToGlobal(QPoint(0, b->height())));
    });
}

// The part-link commands of the project positions: the copy to the positions of the same
// value and package (enabled while there are such positions), and the product price.
void TProjektPositions::CreatePartLinkItems(TPopupMenu* menu) {
    if (Find("mnPPCopyItemVal")) return;
    auto item = [this](const char* name, const char* caption, QMenu* on, const char* click = nullptr) {
        auto* a = MakeComponent<QAction>(owner_, QLatin1String(name), QString::fromUtf8(caption), on);
        on->addAction(a);
        const QString handler = click ? QLatin1String(click) : QLatin1String(name) + QStringLiteral("Click");
        QObject::connect(a, &QAction::triggered, this, [this, a, handler] { CallHandler(owner_, handler, a); });
        return a;
    };
    QAction* copy = item("mnPPCopyItemVal", "Kopiere Bauteil/Gehäuse/Variante", menu);
    copy->setToolTip(QStringLiteral("Kopiere Bauteil/Gehäuse/Variante auf Identische Positionen"));
    copy->setStatusTip(copy->toolTip());
    auto* price = MakeComponent<QMenu>(owner_, QStringLiteral("mnPPEPreisMenu"), QStringLiteral("aktualisiere EPreis"), menu);
    price->menuAction()->setObjectName(QStringLiteral("mnPPEPreis"));
    RegisterComponent(owner_, price->menuAction());
    menu->addMenu(price);
    // "von Bauteil" runs mnPPEPreisClick
    QAction* from = MakeComponent<QAction>(owner_, QStringLiteral("mnPPEPreisVon"), QStringLiteral("von Bauteil"), price);
    price->addAction(from);
    QObject::connect(from, &QAction::triggered, this, [this, from] { CallHandler(owner_, QStringLiteral("mnPPEPreisClick"), from); });
    item("mnPPEPreisIn", "In verknüpftes Bauteil", price);
    item("mnPPSetBauteil", "Setze Bauteil/Gehäuse/Variante", menu);
    item("mnPPSchnell", "Schnelleingabe", menu);
    // the copy is enabled by the menu's popPPExpPopup, only while it has targets
}

// The device positions' price items: "von Bauteil" (mnPGPEPreisClick) and "In verknüpftes
// Bauteil" (mnPGPEPreisInClick) under "aktualisiere EPreis"; popPGPExpPopup enables them.
void TProjektPositions::CreateDevicePriceItems(TPopupMenu* menu) {
    if (Find("mnPGPEPreisVon")) return;
    auto* price = MakeComponent<QMenu>(owner_, QStringLiteral("mnPGPEPreisMenu"), QStringLiteral("aktualisiere EPreis"), menu);
    price->menuAction()->setObjectName(QStringLiteral("mnPGPEPreis"));
    RegisterComponent(owner_, price->menuAction());
    menu->addMenu(price);
    struct Item {
        const char* name;
        const char* caption;
        const char* handler;
    };
    for (const Item& it : {Item{"mnPGPEPreisVon", "von Bauteil", "mnPGPEPreisClick"},
                           Item{"mnPGPEPreisIn", "In verknüpftes Bauteil", "mnPGPEPreisInClick"}}) {
        auto* a = MakeComponent<QAction>(owner_, QLatin1String(it.name), QString::fromUtf8(it.caption), price);
        price->addAction(a);
        const QString handler = QLatin1String(it.handler);
        QObject::connect(a, &QAction::triggered, this, [this, a, handler] { CallHandler(owner_, handler, a); });
    }
}

void TProjektPositions::CreatePartButtons(QWidget* top, QHBoxLayout* bar) {
    const bool project = kind_ == RecordKind::Project;
    struct B {
        const char* name;
        const char* text;
        const char* hint;
    };
    std::vector<B> buttons{{project ? "spPPBauteil" : "spPGPBauteil", "...", "Auswahl Bauteil"}};
    if (project) buttons.push_back({"spBauteilNeu1", "Neues Bauteil", "Neues Bauteil anlegen"});
    for (const B& b : buttons) {
        TSpeedButton* btn = MakeBarButton(owner_, b.name, b.text, b.hint, top, bar, false);
        btn->setEnabled(false);
        btn->show();
        const QString handler = QLatin1String(b.name) + QStringLiteral("Click");
        QObject::connect(btn, &QAbstractButton::clicked, this, [this, btn, handler] { CallHandler(owner_, handler, btn); });
    }
    // the jumps to the position's part and variant (the main window wires them by name)
    const B jumps[] = {{project ? "spGotoBauteil1" : "spGotoBauteil7", ">", "Gehe zu Bauteil"},
                       {project ? "spGotoBauteilLG1" : "spGotoBauteilLG7", ">", "Gehe zu Gehäuse/Variante"}};
    for (const B& b : jumps) {
        TSpeedButton* btn = MakeBarButton(owner_, b.name, b.text, b.hint, top, bar, false);
        btn->setEnabled(false);
        btn->show();
    }
}

void TProjektPositions::CreateTecDataPanel(QSplitter* split) {
    const ExtrasNames& n = extrasOf(kind_);
    if (Find(n.tecPanel)) return;
    auto* panel = MakeComponent<TPanel>(owner_, QLatin1String(n.tecPanel), split);
    panel->setMinimumWidth(120);
    split->addWidget(panel);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    if (QSplitterHandle* h = split->handle(1)) {
        h->setObjectName(QLatin1String(n.tecSplitter));
        RegisterComponent(owner_, h);
    }
}

// mnPPTecDataClick / mnGPTecDataClick: the panel and its splitter are shown exactly while the
// item is ticked. A click on the item has turned its tick already (the item is checkable);
// the table file calls without sender after restoring the tick.
void TProjektPositions::TecDataClick(QObject*) {
    const ExtrasNames& n = extrasOf(kind_);
    auto* item = FindAs<QAction>(n.tecItem);
    if (!item) return;
    const bool shown = item->isChecked();
    if (auto* panel = FindAs<QWidget>(n.tecPanel)) panel->setVisible(shown);
    if (auto* h = FindAs<QWidget>(n.tecSplitter)) h->setVisible(shown);
}

// mnPPKisteBauteilClick / mnPGPKisteBauteilClick: the stock panel and its splitter are shown
// exactly while the item is ticked (the item turned its tick on the click; the table file
// calls without sender after restoring it).
void TProjektPositions::BoxPanelClick(QObject*) {
    const ExtrasNames& n = extrasOf(kind_);
    auto* item = FindAs<QAction>(n.boxItem);
    if (!item) return;
    const bool shown = item->isChecked();
    if (auto* panel = FindAs<QWidget>(n.boxPanel)) panel->setVisible(shown);
    if (auto* h = FindAs<QWidget>(n.boxSplitter)) h->setVisible(shown);
}

}  // namespace vorak
