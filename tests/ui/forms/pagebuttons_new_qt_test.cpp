// Right-click on tool buttons and the type tree helpers.
#include "ui/forms/pagebuttons_new_qt.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vorak;

namespace {

TEST(GenericButtonsRightClick, RunsTheClickHandlerOnlyForRightButton) {
    QToolButton withHandler, without, disabled;
    int clicks = 0;
    QObject::connect(&withHandler, &QToolButton::clicked, [&] { ++clicks; });
    // Adding 100 tells a wrongly run handler of the disabled button apart from a double run of the
    // first one.
    QObject::connect(&disabled, &QToolButton::clicked, [&] { clicks += 100; });
    disabled.setEnabled(false);
    for (QToolButton* b : {&withHandler, &without, &disabled}) InstallRightClick(b);
    QTest::mouseClick(&withHandler, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&without, Qt::RightButton);  // no handler: nothing happens
    QTest::mouseClick(&disabled, Qt::RightButton);
    EXPECT_EQ(clicks, 1);
    // Called directly, without a mouse event: were the left button handled here too, a normal
    // click would run the handler twice.
    spMouseUp(&withHandler, Qt::LeftButton);  // the left button is the button's own click
    EXPECT_EQ(clicks, 1);
}

TEST(GenericButtonsTypeTree, NewNodeBesideTheSelection) {
    QTreeWidget tree;
    auto* top = new QTreeWidgetItem(QStringList{"Widerstand"});
    top->setData(0, Qt::UserRole, 1);
    tree.addTopLevelItem(top);
    auto* child = new QTreeWidgetItem(QStringList{"SMD"});
    child->setData(0, Qt::UserRole, 2);
    top->addChild(child);

    // Null stands for the top level: it comes back both without a selection and for a selected
    // top-level node.
    EXPECT_EQ(TypTreeSelectedParent(&tree), nullptr);
    tree.setCurrentItem(top);
    EXPECT_EQ(TypTreeSelectedParent(&tree), nullptr);
    tree.setCurrentItem(child);
    // The untyped pointer is the tree item itself. For a child it is the child's parent, so a node
    // added under it becomes the child's sibling.
    void* parent = TypTreeSelectedParent(&tree);
    EXPECT_EQ(parent, top);
    EXPECT_EQ(TypTreeNodeData(parent).toInt(), 1);
    // The new node goes behind "SMD", keeps 9 under Qt::UserRole and becomes the current item.
    TypTreeAddAndEdit(&tree, parent, "<Neuer Eintrag>", 9);
    ASSERT_EQ(top->childCount(), 2);
    EXPECT_EQ(tree.currentItem(), top->child(1));
    EXPECT_EQ(tree.currentItem()->data(0, Qt::UserRole).toInt(), 9);
    // The null parent puts the node beside "Widerstand".
    TypTreeAddAndEdit(&tree, nullptr, "<Neuer Eintrag>", 10);
    EXPECT_EQ(tree.topLevelItemCount(), 2);
}

}  // namespace
