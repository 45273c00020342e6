#include "ui/forms/mainpage.h"

#include <QBoxLayout>
#include <QSet>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/mainpages.h"

namespace vorak {

QTableView* MakeDBGrid(QObject* owner, const QString& name, QWidget* parent) {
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

TMainPage::~TMainPage() = default;

void TMainPage::CreateComponents() { CreatePageControls(); }

QObject* TMainPage::Find(const QString& name) const { return FindComponent(owner_, name); }

void TMainPage::CreatePageControls() {
    if (!tab_) return;
    // The sheets on this page: its own and those of the page controls made so far.
    QSet<QString> mine{tab_->objectName()};
    for (const TPageTable& t : MainPageTables()) {
        if (!t.hostTab || !mine.contains(QLatin1String(t.hostTab))) continue;
        auto* host = FindAs<TTabSheet>(QLatin1String(t.hostTab));
        if (!host) continue;
        auto* pc = Make<TPageControl>(QLatin1String(t.pageControl), host);
        Column(host)->addWidget(pc);
        for (const char* tab : t.tabs) {
            Make<TTabSheet>(QLatin1String(tab), pc, QString::fromLatin1(tab).mid(3));
            mine.insert(QLatin1String(tab));
        }
    }
}

TTabSheet* TMainPage::Sheet(const QString& name) const { return FindAs<TTabSheet>(name); }

QVBoxLayout* TMainPage::Column(QWidget* w) {
    if (auto* l = qobject_cast<QVBoxLayout*>(w->layout())) return l;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(2, 2, 2, 2);
    return l;
}

QBoxLayout* TMainPage::Bar(QWidget* w) {
    auto* bar = new QHBoxLayout;
    Column(w)->addLayout(bar);
    return bar;
}

}  // namespace vorak
