/*
 * Checks how the global delete protection level shows up on a window and in its grid. Each test
 * builds a PolicyWindow over three records, sets a level with SetDeleteProtectionLevel, applies it
 * with SetDeleteBtn, then looks at the controls and sends Ctrl+Del to the grid. The level is
 * shared by the whole process and outlives the window, so the window's destructor puts it back to
 * 0.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <memory>

#include "ui/deletepolicy.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/deletepolicyforms.h"

using namespace vorak;

namespace {

// A main window in small: the parts delete button, the type tree's delete action, the
// extras page with its database tab, and the parts grid over three parts.
struct PolicyWindow {
    TMemDataset ds;
    TDataSource src;
    // Members are destroyed in reverse order of declaration, so this must stay below ds and src.
    // The widgets and the action made in the constructor are its children and are deleted with it.
    QWidget window;  // goes first: the grid leaves before its data source
    QAction* mnTypDelete = nullptr;
    TPageControl* pgExtra = nullptr;
    TDBGrid* grid = nullptr;
    QWidget* spBDelete = nullptr;
    QWidget* spBNew = nullptr;

    PolicyWindow() {
        window.setObjectName(QStringLiteral("frmMain"));
        auto* lay = new QVBoxLayout(&window);
        spBDelete = new TSpeedButton(&window);
        spBDelete->setObjectName(QStringLiteral("spBDelete"));
        spBNew = new TSpeedButton(&window);
        spBNew->setObjectName(QStringLiteral("spBNew"));
        lay->addWidget(spBDelete);
        lay->addWidget(spBNew);
        mnTypDelete = new QAction(QStringLiteral("Löschen"), &window);
        mnTypDelete->setObjectName(QStringLiteral("mnTypDelete"));
        pgExtra = new TPageControl(&window);
        pgExtra->setObjectName(QStringLiteral("pgExtra"));
        for (const char* tab : {"tabExtraLog", "tabExtraDatabase"}) {
            // Drops the eight characters of "tabExtra" for the caption, so "tabExtraLog" becomes
            // "Log".
            auto* sheet = new TTabSheet(pgExtra, QString::fromLatin1(tab).mid(8));
            sheet->setObjectName(QLatin1String(tab));
        }
        lay->addWidget(pgExtra);

        ds.setObjectName(QStringLiteral("qBauteil"));
        ds.AddField(QStringLiteral("ID"), TFieldKind::Integer);
        ds.AddField(QStringLiteral("Bezeichnung"), TFieldKind::String, 40);
        ds.Open();
        for (int i = 1; i <= 3; ++i) {
            ds.Append();
            ds.FieldByName(QStringLiteral("ID"))->SetAsInteger(i);
            ds.FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Teil %1").arg(i));
            ds.Post();
        }
        // Appending leaves the cursor on the last record; the tests start from the first.
        ds.First();
        src.SetDataSet(&ds);
        grid = new TDBGrid(&window);
        grid->setObjectName(QStringLiteral("grdBauteil"));
        grid->SetDataSource(&src);
        lay->addWidget(grid);
        window.resize(400, 400);
        window.show();
        QApplication::processEvents();
    }
    ~PolicyWindow() { SetDeleteProtectionLevel(0); }

    bool tabVisible(const char* name) const {
        // Finds the page by its object name, not by its caption. A name that matches no page also
        // gives false.
        for (int i = 0; i < pgExtra->count(); ++i)
            if (pgExtra->widget(i)->objectName() == QLatin1String(name)) return pgExtra->isTabVisible(i);
        return false;
    }
    void ctrlDel() {
        // Sent straight to the grid and handled before sendEvent returns, so the key needs no
        // focus and the record count can be checked at once.
        QKeyEvent ev(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
        QApplication::sendEvent(grid, &ev);
    }
};

}  // namespace

TEST(DeletePolicyForms, LevelOneHidesEveryListedControlAndGridsDeleteNothing) {
    PolicyWindow w;
    SetDeleteProtectionLevel(1);
    SetDeleteBtn(&w.window);
    EXPECT_TRUE(w.spBDelete->isHidden());
    EXPECT_FALSE(w.mnTypDelete->isVisible());
    EXPECT_FALSE(w.tabVisible("tabExtraDatabase"));
    EXPECT_TRUE(w.tabVisible("tabExtraLog"));
    EXPECT_FALSE(w.spBNew->isHidden());  // not a delete control
    EXPECT_TRUE(w.grid->NoDelete());
    w.ctrlDel();
    EXPECT_EQ(w.ds.RecordCount(), 3);
}

TEST(DeletePolicyForms, LevelsZeroAndTwoShowEverythingAgainAndCtrlDelDeletes) {
    // Level 1 is applied first so that the second call has something to undo. The window is new
    // for each level, so the count goes from 3 to 2 both times.
    for (int level : {0, 2}) {
        PolicyWindow w;
        SetDeleteProtectionLevel(1);
        SetDeleteBtn(&w.window);
        SetDeleteProtectionLevel(level);
        SetDeleteBtn(&w.window);
        EXPECT_FALSE(w.spBDelete->isHidden()) << level;
        EXPECT_TRUE(w.mnTypDelete->isVisible()) << level;
        EXPECT_TRUE(w.tabVisible("tabExtraDatabase")) << level;
        EXPECT_FALSE(w.grid->NoDelete()) << level;
        w.ctrlDel();
        EXPECT_EQ(w.ds.RecordCount(), 2) << level;
    }
}
