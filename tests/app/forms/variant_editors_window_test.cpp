// The in-place editors of the variants grid in the window the program shows: each option
// list in its own combo, the choice stored in the variant, a new variant on an empty grid
// and the grid's own editor in read-only mode.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include "mainwindow_fixture.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmodel.h"

using namespace vorak;

namespace {

class VariantGridEditorsWindow : public test::MainWindowTest {
protected:
    void seed(bool withVariant = true) {
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')"});
        if (withVariant) exec({"INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art) VALUES (10, 1, 'TO-92', 0)"});
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgMain", "tabBauteil");
        showTab("pgBauteil", "tabBGehause");
        variants = dataset("qBVari");
        grid = control<TDBGrid>("grdBVari");
        ASSERT_TRUE(variants && variants->Active() && grid);
    }
    // Starts editing the field's cell of the first row; the editor the grid shows.
    QWidget* editCell(const char* field) {
        const int column = grid->Model().ColumnOf(variants->FieldByName(QLatin1String(field)));
        const QModelIndex cell = grid->model()->index(0, column);
        EXPECT_TRUE(cell.isValid()) << field;
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QCoreApplication::processEvents();
        return QApplication::focusWidget();
    }
    // The user steps to item i with the keyboard, as a pick from the list.
    static void choose(QComboBox* c, int i) {
        {
            const QSignalBlocker block(c);
            c->setCurrentIndex(i == 0 ? 1 : i - 1);
        }
        QTest::keyClick(c, i == 0 ? Qt::Key_Up : Qt::Key_Down);
        ASSERT_EQ(c->currentIndex(), i);
    }
    QStringList items(QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        return out;
    }
    TDataSet* variants = nullptr;
    TDBGrid* grid = nullptr;
};

TEST_F(VariantGridEditorsWindow, OptionListsStoreTheChoice) {
    start();
    seed(true);
    auto* rohs = qobject_cast<QComboBox*>(editCell("RoHS"));
    ASSERT_NE(rohs, nullptr);
    EXPECT_EQ(items(rohs), (QStringList{"", "ja", "ja-x", "nein", "nicht relevant"}));
    choose(rohs, 1);
    EXPECT_EQ(variants->FieldByName(QStringLiteral("RoHS"))->AsInteger(), 1);
    choose(rohs, 0);
    EXPECT_TRUE(variants->FieldByName(QStringLiteral("RoHS"))->IsNull());

    auto* art = qobject_cast<QComboBox*>(editCell("Art"));
    ASSERT_NE(art, nullptr);
    EXPECT_NE(art, rohs);
    EXPECT_EQ(items(art), (QStringList{"Bauteil", "Arbeitszeit", "Kleinmaterial"}));
    choose(art, 2);
    EXPECT_EQ(variants->FieldByName(QStringLiteral("Art"))->AsInteger(), 2);

    auto* bware = qobject_cast<QComboBox*>(editCell("BWare"));
    ASSERT_NE(bware, nullptr);
    EXPECT_EQ(items(bware).value(0), QString());
    EXPECT_EQ(items(bware).value(2), QStringLiteral("2. Wahl"));
    choose(bware, 2);
    EXPECT_EQ(variants->FieldByName(QStringLiteral("BWare"))->AsInteger(), 2);

    // back on RoHS: its own list again
    rohs = qobject_cast<QComboBox*>(editCell("RoHS"));
    ASSERT_NE(rohs, nullptr);
    EXPECT_EQ(items(rohs).value(1), QStringLiteral("ja"));
    variants->Post();
    EXPECT_TRUE(value(QStringLiteral("SELECT RoHS FROM bauteilvariante WHERE ID=10")).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT Art FROM bauteilvariante WHERE ID=10")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT BWare FROM bauteilvariante WHERE ID=10")).toInt(), 2);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

TEST_F(VariantGridEditorsWindow, ReadOnlyModeKeepsTheGridsOwnEditor) {
    start();
    seed(true);
    frm_->ToggleReadOnly();
    QWidget* editor = editCell("RoHS");
    EXPECT_EQ(qobject_cast<QComboBox*>(editor), nullptr);
    EXPECT_TRUE(variants->FieldByName(QStringLiteral("RoHS"))->IsNull());
}

}  // namespace
