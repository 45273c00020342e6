// Every control the window's rule tables name (read-only rules, layout rules, shortcut and
// delete tables, page tables, the table file and the jump wiring) is made by its page and
// placed on it: no name is left to a hidden holder or to nobody.
#include <QAction>
#include <QMenu>
#include <QSet>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "app/forms/mainwiring_jumps.h"
#include "mainwindow_fixture.h"
#include "ui/deletepolicy.h"
#include "ui/layoutrules.h"
#include "ui/mainkeys_rules.h"
#include "ui/mainpages.h"
#include "ui/readonlyrules.h"
#include "ui/tablefile.h"

using namespace vorak;

namespace {

// The names of each table, with the table's name for the failure message.
std::vector<std::pair<QString, QString>> NamedInTables() {
    std::vector<std::pair<QString, QString>> names;
    auto add = [&](const char* table, const QString& name) {
        if (!name.isEmpty())
            names.emplace_back(QLatin1String(table), name);
    };
    for (const TEnableRule& r : ReadOnlyEnableRules())
        add("read-only rules", r.control);
    for (const QString& g : ReadOnlyGrids())
        add("read-only grids", g);
    for (const QString& m : ReadOnlyMemos())
        add("read-only memos", m);
    for (const TMasterRow& r : MasterRows()) {
        for (const QString& n : {r.master, r.topBar, r.detail2, r.firstEdit})
            add("layout master rows", n);
        for (const QString& d : r.details)
            add("layout master rows", d);
    }
    for (const TBarRow& r : BarRows()) {
        add("layout bars", QLatin1String(r.panel));
        add("layout bars", QLatin1String(r.control));
    }
    for (const TDetailArea& a : DetailAreas()) {
        add("detail areas", QLatin1String(a.toggle));
        add("detail areas", QLatin1String(a.enclosing));
        for (const auto& [part, shown] : a.parts)
            add("detail areas", QLatin1String(part));
        for (const char* n : a.summed)
            add("detail areas", QLatin1String(n));
    }
    for (const QString& n : DeleteCopyButtonNames())
        add("shortcut buttons", n);
    for (const QString& n : DeleteControlNames())
        add("delete policy", n);
    for (const TDatasetPlace& p : DatasetPlaces())
        add("dataset places", QLatin1String(p.topPanel));
    for (const auto& [d, g] : DatasetGrids())
        add("dataset grids", QLatin1String(g));
    for (const TPictureStripHost& h : PictureStripHosts())
        add("picture strips", QLatin1String(h.host));
    for (const TTecDataHost& h : TecDataHosts())
        add("technical data", QLatin1String(h.host));
    for (const TFilterPopup& p : FilterPopups())
        for (const char* c : p.controls)
            add("filter popups", QLatin1String(c));
    for (const TTableEntry& e : TableEntries())
        if (e.kind != TTableKind::Special)
            add("table file", QLatin1String(e.component));
    for (const QString& n : JumpButtonNames())
        add("jump wiring", n);
    return names;
}

class NamedControlsWindowTest : public test::MainWindowTest {};

TEST_F(NamedControlsWindowTest, EveryNameTheTablesUseIsAControlOnItsPage) {
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(FindComponent(frm_, QStringLiteral("panNamedComponents")), nullptr);
    QSet<QString> reported;
    for (const auto& [table, name] : NamedInTables()) {
        if (reported.contains(name)) continue;
        QObject* o = FindComponent(frm_, name);
        QString fault;
        if (!o) {
            fault = QStringLiteral("no control");
        } else if (qobject_cast<QAction*>(o) || qobject_cast<QMenu*>(o)) {
            // menu items and popups: the table file keeps their ticks
        } else if (auto* w = qobject_cast<QWidget*>(o)) {
            // placed on a page: a sheet of a page control above it
            bool onPage = false;
            for (QWidget* p = w->parentWidget(); p && !onPage; p = p->parentWidget())
                onPage = dynamic_cast<TTabSheet*>(p) != nullptr;
            if (!onPage)
                fault = QStringLiteral("on no page");
        } else {
            fault = QStringLiteral("not a control");
        }
        if (fault.isEmpty())
            continue;
        reported.insert(name);
        ADD_FAILURE() << table.toStdString() << ": " << name.toStdString() << ": " << fault.toStdString();
    }
    // each history list's manual edit under its own name, none taking another page's
    const std::pair<const char*, const char*> manuals[] = {
        {"dbedHandbuch3", "panPHistDet"},  {"dbedHandbuch19", "panPGHistDet"}, {"dbedHandbuch27", "panPEHistDet"},
        {"dbedHandbuch4", "panHistDet"},   {"dbedHandbuch9", "panBestellInfo"}, {"dbedHandbuch7", "panKisteDetail"}};
    for (const auto& [edit, panel] : manuals) {
        auto* w = FindComponentAs<QWidget>(frm_, QLatin1String(edit));
        auto* p = FindComponentAs<QWidget>(frm_, QLatin1String(panel));
        ASSERT_TRUE(w && p) << edit;
        EXPECT_TRUE(p->isAncestorOf(w)) << edit << " not on " << panel;
    }
}

} // namespace
