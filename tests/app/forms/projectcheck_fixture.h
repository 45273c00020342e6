#pragma once
// Window tests on the projects page and its stock-check window: a project chosen in the
// tree as the user clicks it, the check window opened by the page's button on its part
// list, buttons and menu items pressed as the user presses them.
#include <QAbstractButton>
#include <QAction>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "projects/data/forms/fPPosTest.h"

namespace vorak::test {

class ProjectCheckWindowTest : public MainWindowTest {
protected:
    void TearDown() override {
        FreePPosTest();
        MainWindowTest::TearDown();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // The window shown on the projects page.
    void showProjects() {
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
    }
    // A click on the node of the project tree with that text, as the user selects the project.
    void selectProject(const QString& text) {
        auto* tv = control<QTreeView>("tvProjekt");
        ASSERT_NE(tv, nullptr);
        tv->expandAll();
        const QModelIndexList hits =
            tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty()) << text.toStdString();
        tv->scrollTo(hits.first());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
    }
    // The check window of the current project, opened by its button, on its part list.
    TfrmPPosTest* openCheck() {
        click("spProjMengeTest");
        settle();
        TfrmPPosTest* w = frmPPosTest();
        EXPECT_NE(w, nullptr);
        if (w) {
            w->pgMain->setActivePage(w->tabBauteil);
            settle();
        }
        return w;
    }
public:
    // The part list as "Variante: Pos Menge/Lager Menge/Lager Rest" in display texts.
    static QStringList parts(TfrmPPosTest& w) {
        QStringList out;
        TDataSet& q = *w.qPBauteil;
        if (!q.Active()) return out;
        for (int r = 0; r < q.RecordCount(); ++r) {
            auto text = [&](const char* f) { return q.RowDisplayText(r, q.FieldByName(QLatin1String(f))); };
            out << text("VBez") + QStringLiteral(": ") + text("PMenge") + QLatin1Char('/') + text("LMenge") + QLatin1Char('/') +
                       text("LMengeRest");
        }
        return out;
    }

protected:
    // A click on a shown and enabled button inside a window or panel, by its name.
    void press(QWidget& in, const char* name) {
        auto* b = in.findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // A menu item of the main window run as its click runs it.
    void run(const char* item) {
        auto* a = control<QAction>(item);
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        settle();
    }
};

}  // namespace vorak::test
