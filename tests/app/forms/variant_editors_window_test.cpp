// The in-place editors of the variants grid in the window the program shows: each option
// list in its own combo, the choice stored in the variant, a new variant on an empty grid
// and the grid's own editor in read-only mode.
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include "mainwindow_fixture.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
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
        // the focus the sheet asks for arrives now, not in the middle of an edit
        if (TFocusTimer* focus = MainFocusTimer(); focus && focus->Target()) focus->tmrFocusOnTimer();
        variants = dataset("qBVari");
        grid = control<TDBGrid>("grdBVari");
        ASSERT_TRUE(variants && variants->Active() && grid);
    }
    // Starts editing the field's cell of the row; the editor the grid shows.
    QWidget* editCell(const char* field, int row = 0) {
        const int column = grid->Model().ColumnOf(variants->FieldByName(QLatin1String(field)));
        const QModelIndex cell = grid->model()->index(row, column);
        EXPECT_TRUE(cell.isValid()) << field;
        grid->setFocus();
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

// A pinout typed on one variant is offered as item 1 the next time the editor shows it, and
// in the detail combo; the library editor offers the page's libraries; both store through
// their binding.
TEST_F(VariantGridEditorsWindow, PinoutAndLibraryEditorsWriteTheField) {
    start();
    exec({"INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Pinout, Library) VALUES (11, 1, 'SOT-23', 0, 'EBC', 'Device')"});
    seed(true);
    wiring_->OpenDataset(QStringLiteral("FillcboBLagerLib"));
    ASSERT_TRUE(variants->Locate("ID", 10));
    const int row = variants->RecNo() - 1;
    auto* pinout = qobject_cast<TDBComboBox*>(editCell("Pinout", row));
    ASSERT_NE(pinout, nullptr);
    EXPECT_EQ(items(pinout), (QStringList{"", "EBC"}));
    // the arrow keys do not step to another pinout while the variant is not being edited
    QTest::keyClick(pinout, Qt::Key_Down);
    EXPECT_EQ(pinout->currentIndex(), 0);
    EXPECT_EQ(variants->State(), TDataSetState::Browse);
    pinout->setEditText(QStringLiteral("CBE"));
    variants->Post();
    EXPECT_EQ(value(QStringLiteral("SELECT Pinout FROM bauteilvariante WHERE ID=10")).toString(), "CBE");

    // the next use, after another variant's cell
    ASSERT_TRUE(variants->Locate("ID", 11));
    ASSERT_EQ(qobject_cast<TDBComboBox*>(editCell("Pinout", variants->RecNo() - 1)), pinout) << "one editor for the window's lifetime";
    EXPECT_EQ(pinout->currentText(), QStringLiteral("EBC"));
    ASSERT_TRUE(variants->Locate("ID", 10));
    ASSERT_EQ(qobject_cast<TDBComboBox*>(editCell("Pinout", variants->RecNo() - 1)), pinout);
    EXPECT_EQ(items(pinout), (QStringList{"", "CBE", "EBC"}));
    EXPECT_EQ(pinout->currentIndex(), 1);

    // the library column, shown by the user's column choice
    variants->FieldByName(QStringLiteral("Library"))->SetVisible(true);
    ASSERT_TRUE(variants->Locate("ID", 10));
    auto* lib = qobject_cast<TDBComboBox*>(editCell("Library", variants->RecNo() - 1));
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(items(lib), (QStringList{"", "Device"}));
    lib->setEditText(QStringLiteral("Device"));
    variants->Post();
    EXPECT_EQ(value(QStringLiteral("SELECT Library FROM bauteilvariante WHERE ID=10")).toString(), "Device");
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// The variant's pin-out on the variants tab: the pin-outs of all variants to choose from,
// the current variant's shown (also after a refill), typed text stored with the variant,
// arrow keys ignored while the variant is not edited, and a pin-out the grid's editor
// shows added to the list.
TEST_F(VariantGridEditorsWindow, PinoutComboOfTheVariantsTab) {
    start();
    exec({"INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Pinout) VALUES (11, 1, 'SOT-23', 0, 'EBC')"});
    seed(true);
    wiring_->OpenDataset(QStringLiteral("FillcboBLagerLib"));
    auto* detail = control<TDBComboBox>("cboBVariPinout");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(items(detail), (QStringList{"", "EBC"}));
    ASSERT_TRUE(variants->Locate("ID", 11));
    EXPECT_EQ(detail->currentText(), QStringLiteral("EBC"));
    wiring_->OpenDataset(QStringLiteral("FillcboBLagerLib"));
    EXPECT_EQ(detail->currentText(), QStringLiteral("EBC"));
    EXPECT_EQ(variants->State(), TDataSetState::Browse);

    ASSERT_TRUE(variants->Locate("ID", 10));
    EXPECT_EQ(detail->currentText(), QString());
    QTest::keyClick(detail, Qt::Key_Down);
    EXPECT_EQ(detail->currentText(), QString());
    EXPECT_EQ(variants->State(), TDataSetState::Browse);
    detail->setFocus();
    QTest::keyClicks(detail->lineEdit(), QStringLiteral("CBE"));
    variants->Post();
    EXPECT_EQ(value(QStringLiteral("SELECT Pinout FROM bauteilvariante WHERE ID=10")).toString(), "CBE");
    EXPECT_EQ(value(QStringLiteral("SELECT Pinout FROM bauteilvariante WHERE ID=11")).toString(), "EBC");

    ASSERT_TRUE(variants->Locate("ID", 10));
    ASSERT_NE(qobject_cast<TDBComboBox*>(editCell("Pinout", variants->RecNo() - 1)), nullptr);
    EXPECT_EQ(items(detail), (QStringList{"", "CBE", "EBC"}));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// The package column edits through a copy of the page's package combo, on the variant's
// entry, and a choice runs the package handler of the main window.
TEST_F(VariantGridEditorsWindow, PackageColumnOffersThePackagesOnTheVariantsOne) {
    start();
    exec({"INSERT INTO gehause (ID, Bezeichnung) VALUES (1, 'TO-92'), (2, 'SOT-23')"});
    seed(true);
    exec("UPDATE bauteilvariante SET Gehause_ID=2 WHERE ID=10");
    wiring_->OpenDataset(QStringLiteral("qGehause"));
    variants->Refresh();
    auto* source = control<QComboBox>("cboCase");
    ASSERT_NE(source, nullptr);
    ASSERT_GT(source->count(), 2);
    const bool idShown = grid->Model().ColumnOf(variants->FieldByName(QStringLiteral("Gehause_ID"))) >= 0;
    const char* column = idShown ? "Gehause_ID" : "Gehause";

    QList<qint64> chosen;  // what the main window's handler is given
    RegisterHandler(frm_, QStringLiteral("cboCaseChange"),
                    [&](QObject* sender) { chosen << qobject_cast<QComboBox*>(sender)->currentData().toLongLong(); });
    auto* copy = qobject_cast<QComboBox*>(editCell(column));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(items(copy), items(source));
    EXPECT_EQ(copy->currentData().toLongLong(), 2);
    const int to92 = copy->findData(qlonglong(1)) >= 0 ? copy->findData(qlonglong(1)) : copy->findData(1);
    ASSERT_GE(to92, 0);
    choose(copy, to92);
    EXPECT_EQ(chosen, QList<qint64>{1});
}

// The stock grid's Einzel column: the Ja/Nein combo stores its choice in the stock row, a new
// row first when the variant has none.
TEST_F(VariantGridEditorsWindow, StockRowEinzelFlagFromTheJaNeinCombo) {
    start();
    exec({"INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4')",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, Einzel) VALUES (100, 1, 10, 1, 5, 0)"});
    seed(true);
    showTab("pgBauteil", "tabBKiste");
    TDataSet* stock = dataset("qBKiste");
    grid = control<TDBGrid>("grdBKiste");
    ASSERT_TRUE(stock && stock->Active() && grid);
    variants = stock;
    auto* flag = qobject_cast<QComboBox*>(editCell("Einzel"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(items(flag), (QStringList{"Nein", "Ja"}));
    choose(flag, 1);
    EXPECT_EQ(stock->FieldByName(QStringLiteral("Einzel"))->AsInteger(), 1);
    click("spBKSave");
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Einzel FROM bauteilkiste WHERE ID=100")).toInt(), 1);
}

// The offer grid's supplier column: a copy of the supplier combo at the cell with the
// suppliers as they are now (these came after the window filled it); choosing in it stores
// the supplier in the offer as the page's combo does. Read-only mode: no copy.
TEST_F(VariantGridEditorsWindow, OfferGridSupplierColumnChoosesThroughACopyOfTheSupplierCombo) {
    start();
    exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (30, 'Muster', 1, 0), (31, 'Conrad', 1, 0)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) "
          "VALUES (50, 1, 10, 30, 'M-1', 1, 0.40, 1)"});
    seed(true);
    showTab("pgBauteil", "tabBLief");
    TDataSet* offers = dataset("qBAdr");
    grid = control<TDBGrid>("grdBLief");
    ASSERT_TRUE(offers && offers->Active() && grid);
    ASSERT_TRUE(grid->isVisible());
    ASSERT_EQ(offers->RecordCount(), 1);
    variants = offers;
    auto* source = control<QComboBox>("cboAdr");
    ASSERT_NE(source, nullptr);
    const char* column = grid->Model().ColumnOf(offers->FieldByName(QStringLiteral("Adr_ID"))) >= 0 ? "Adr_ID" : "Adr";

    auto* copy = qobject_cast<QComboBox*>(editCell(column));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(items(copy), items(source));
    const int conrad = copy->findData(qlonglong(31));
    ASSERT_GE(conrad, 0) << items(copy).join(',').toStdString();
    choose(copy, conrad);
    EXPECT_EQ(source->currentIndex(), conrad) << "the page's combo takes the choice over";
    EXPECT_EQ(offers->FieldByName(QStringLiteral("Adr_ID"))->AsLargeInt(), 31);
    offers->Post();
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Adr_ID FROM bauteiladr WHERE ID=50")).toLongLong(), 31);

    // another column keeps the grid's own editor; read-only mode gives no copy
    EXPECT_FALSE(qobject_cast<QComboBox*>(editCell("BestellNr")));
    frm_->ToggleReadOnly();
    EXPECT_FALSE(qobject_cast<QComboBox*>(editCell(column)));
    EXPECT_EQ(value(QStringLiteral("SELECT Adr_ID FROM bauteiladr WHERE ID=50")).toLongLong(), 31);
}

}  // namespace
