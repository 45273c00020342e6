// The column chooser on a window of its own: the print flag of the project positions becomes
// a check-box column while it is shown.
#include <QAction>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "ui/components.h"
#include "ui/datasource.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/gridmenu.h"

using namespace vorak;

TEST(GridMenuChooser, PrintFlagOfThePositionsIsACheckBoxColumnWhileShown) {
    QWidget owner;
    TMemDataset positions(&owner);
    positions.SetName(QStringLiteral("qPPos"));
    RegisterComponent(&owner, &positions);
    positions.AddField(QStringLiteral("ID"), TFieldKind::Integer);
    positions.AddField(QStringLiteral("Druck"), TFieldKind::Integer);
    positions.Open();
    positions.Append();
    positions.FieldByName(QStringLiteral("Druck"))->SetAsInteger(1);
    positions.Post();
    // Hidden before the grid is attached, so the chooser's item has to start unchecked and its
    // first trigger has to show the column.
    positions.FieldByName(QStringLiteral("Druck"))->SetVisible(false);
    TDataSource source;
    source.SetDataSet(&positions);
    auto* grid = new TDBGrid(&owner);
    grid->setObjectName(QStringLiteral("grdPPos"));
    RegisterComponent(&owner, grid);
    grid->SetDataSource(&source);
    owner.resize(300, 200);
    owner.show();
    TGridMenus menus(&owner, {});
    QString shown;
    // The callback just notes the menu's name and opens nothing, so the test runs on without a
    // user closing a popup.
    menus.ShowPopup = [&](QMenu* m, const QPoint&) { shown = m->objectName(); };
    menus.grdMouseUp(*grid, Qt::RightButton, Qt::NoModifier, QPoint(5, -5));
    ASSERT_EQ(shown, "popTbl");
    QAction* druck = nullptr;
    // The item is found by its tool tip, which carries the field name; druck stays null when none
    // matches, and the assertion below stops before it is used.
    for (QAction* a : menus.ChooserItems())
        if (a->toolTip() == QLatin1String("Druck")) druck = a;
    ASSERT_NE(druck, nullptr);
    EXPECT_FALSE(druck->isChecked());
    druck->trigger();
    EXPECT_TRUE(positions.FieldByName(QStringLiteral("Druck"))->Visible());
    // Asked in lower case although the field is "Druck", so the style has to be found under that
    // spelling as well.
    EXPECT_EQ(grid->ButtonStyle(QStringLiteral("druck")), TColumnButtonStyle::CheckBox);
    grid->grab();  // the check box paints
    druck->trigger();
    EXPECT_FALSE(positions.FieldByName(QStringLiteral("Druck"))->Visible());
    EXPECT_EQ(grid->ButtonStyle(QStringLiteral("Druck")), TColumnButtonStyle::Auto);
    // a grid without an open dataset gets no menu
    positions.Close();
    // Still "popTbl" from the first click; without clearing it the check below could not tell that
    // no menu came.
    shown.clear();
    menus.grdMouseUp(*grid, Qt::RightButton, Qt::NoModifier, QPoint(5, -5));
    EXPECT_TRUE(shown.isEmpty());
    // The owner was declared first and is destroyed last, so as its child the grid would outlive
    // both source and positions. Deleting it here also takes it off the owner's children.
    delete grid;  // before its dataset
}
