/*
 * Builds the tabs, panels, datasets and grids of one page of the main window from static tables
 * and registers them with the window by name. CreatePageControls makes the nested sheets first;
 * CreateStandardComponents then fills in what the page has not made, and it skips sheets that do
 * not exist yet, so that order matters. Names decide everything: a component already registered is
 * reused or left alone. The free functions make grids and bar buttons for any owner in the same
 * way.
 */
#include "ui/forms/mainpage.h"

#include <QBoxLayout>
#include <QSet>
#include <QVBoxLayout>
#include <QWidget>
#include <exception>

#include "database/dataset.h"
#include "foundation/dialogs.h"
#include "foundation/guardedrun.h"
#include "foundation/uErrMessages.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/mainhost.h"
#include "ui/mainpages.h"

namespace vorak {

QTableView* MakeDBGrid(QObject* owner, const QString& name, QWidget* parent) {
    // A name taken by something other than a table view gives nullptr, not a second component.
    if (QObject* o = FindComponent(owner, name)) return qobject_cast<QTableView*>(o);
    return MakeComponent<TDBGrid>(owner, name, parent);
}

bool AdaptDataGrid(QObject* obj) {
    auto* g = qobject_cast<TDBGrid*>(obj);
    if (!g) return false;
    g->SetDisableInsert(true);
    g->SetRowHighlight(true);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return true;
}

TMainPage::TMainPage(QWidget* owner, TTabSheet* tab) : QObject(owner), owner_(owner), tab_(tab) {}

void TMainPage::Guarded(const std::function<void()>& fn) {
    RunGuarded(fn, [](const std::exception& e) {
        const QString text = ExceptionMessage(e);
        // The error is logged before the message is shown; without a main host the message is the
        // sole report.
        if (TMainHost* h = TMainHost::instance()) h->LogMsg(QStringLiteral("E: ") + text, 0, int(clLogError));
        Dialogs::instance().message(QStringLiteral("Vorak"), text, DialogKind::Error);
    });
}

TMainPage::~TMainPage() = default;

void TMainPage::CreateComponents() { CreatePageControls(); }

QObject* TMainPage::Find(const QString& name) const { return FindComponent(owner_, name); }

QStringList TMainPage::SheetNames() const {
    QStringList mine;
    if (!tab_) return mine;
    mine << tab_->objectName();
    // One pass is enough only if the table lists outer page controls before inner ones: an entry
    // whose host is on this page adds its tabs to mine, and a later entry hosted on one of those
    // tabs is then found too. An inner entry placed before its outer one would be missed.
    for (const TPageTable& t : MainPageTables())
        if (t.hostTab && mine.contains(QLatin1String(t.hostTab)))
            for (const char* tab : t.tabs) mine << QLatin1String(tab);
    return mine;
}

// Works through the dataset places of this page's sheets and adds what is missing. For a place the
// order is top panel, dataset, grids, then host panels, so in the column the host panels lie below
// a grid added here. A page that wants its own version of a component has to register it under the
// table's name beforehand.
void TMainPage::CreateStandardComponents() {
    const QStringList mine = SheetNames();
    // Top panels go to the top of their sheet's column; grids below take the room, host
    // panels keep the height of a picture strip.
    auto place = [](QWidget* w, TTabSheet* sheet, bool top, int stretch) {
        if (top)
            Column(sheet)->insertWidget(0, w);
        else
            Column(sheet)->addWidget(w, stretch);
    };
    auto panel = [&](const char* name, TTabSheet* sheet, bool top) {
        // An empty name in the table means that the sheet has no such panel.
        if (!*name || Find(QLatin1String(name))) return;
        auto* p = Make<TPanel>(QLatin1String(name), sheet);
        p->setFixedHeight(top ? 28 : 80);
        place(p, sheet, top, 0);
    };
    for (const TDatasetPlace& pl : DatasetPlaces()) {
        if (!mine.contains(QLatin1String(pl.tab))) continue;
        TTabSheet* sheet = Sheet(QLatin1String(pl.tab));
        if (!sheet) continue;
        panel(pl.topPanel, sheet, true);
        // A place without a dataset gets its top panel and nothing more.
        if (!*pl.dataset) continue;
        const QString ds = QLatin1String(pl.dataset);
        // The query is made here but neither filled with SQL nor opened.
        if (!Find(ds)) MakeComponent<TZQuery>(owner_, ds, owner_);
        // The stretch of 1 gives the grid the free height, as the panels are added with 0 and a
        // fixed height.
        for (const auto& [d, grid] : DatasetGrids())
            if (ds == QLatin1String(d) && !Find(QLatin1String(grid))) place(MakeDBGrid(owner_, QLatin1String(grid), sheet), sheet, false, 1);
        for (const TPictureStripHost& h : PictureStripHosts())
            if (ds == QLatin1String(h.dataset)) panel(h.host, sheet, false);
        // The host is matched through its field name: the dataset qBauteil takes the entry whose
        // field is "qBauteilTecData".
        for (const TTecDataHost& h : TecDataHosts())
            if (QLatin1String(h.field) == ds + QStringLiteral("TecData")) panel(h.host, sheet, false);
    }
}

void TMainPage::CreatePageControls() {
    if (!tab_) return;
    // The sheets on this page: its own and those of the page controls made so far.
    QSet<QString> mine{tab_->objectName()};
    // As in SheetNames, outer page controls have to come first in the table, because an inner one
    // needs its host sheet to be made already.
    for (const TPageTable& t : MainPageTables()) {
        if (!t.hostTab || !mine.contains(QLatin1String(t.hostTab))) continue;
        auto* host = FindAs<TTabSheet>(QLatin1String(t.hostTab));
        if (!host) continue;
        auto* pc = Make<TPageControl>(QLatin1String(t.pageControl), host);
        Column(host)->addWidget(pc);
        for (const char* tab : t.tabs) {
            // The caption is the name without its first three characters: "tabProjekt" shows
            // "Projekt".
            Make<TTabSheet>(QLatin1String(tab), pc, QString::fromLatin1(tab).mid(3));
            mine.insert(QLatin1String(tab));
        }
    }
}

TTabSheet* TMainPage::Sheet(const QString& name) const { return FindAs<TTabSheet>(name); }

// The column is shared: page code, bars and the standard components all add to the same layout of
// a widget.
QVBoxLayout* TMainPage::Column(QWidget* w) {
    if (auto* l = qobject_cast<QVBoxLayout*>(w->layout())) return l;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    return l;
}

QBoxLayout* TMainPage::Bar(QWidget* w) {
    auto* bar = new QHBoxLayout;
    // The bar is appended below what the column holds so far, so call this before adding the
    // widgets that belong under it.
    Column(w)->addLayout(bar);
    return bar;
}

TSpeedButton* MakeBarButton(QObject* owner, const char* name, const char* text, const char* hint, QWidget* parent,
                            QBoxLayout* bar, bool checkable) {
    // a name is made once: a button already registered under it is reused
    auto* b = dynamic_cast<TSpeedButton*>(FindComponent(owner, QLatin1String(name)));
    if (!b) b = MakeComponent<TSpeedButton>(owner, QLatin1String(name), parent);
    // Text, hint and checkable state are set on a reused button too, and it is added to the given
    // bar.
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCheckable(checkable);
    bar->addWidget(b);
    return b;
}

TSpeedButton* MakeInfoLabelButton(QObject* owner, const char* name, QWidget* parent, QBoxLayout* bar) {
    return ConnectInfoLabelButton(owner, MakeBarButton(owner, name, "Info", "Info Etikett", parent, bar));
}

TSpeedButton* ConnectInfoLabelButton(QObject* owner, TSpeedButton* b) {
    // The handler is called by name at the time of the click, so the owner may register it after
    // the button is made. Each call of this function adds a connection, so call it once per
    // button.
    QObject::connect(b, &QAbstractButton::clicked, b, [owner, b] { CallHandler(owner, QStringLiteral("spInfoEtikett"), b); });
    return b;
}

}  // namespace vorak
