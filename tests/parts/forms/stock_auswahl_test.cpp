// The storage-place picker window, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

#include "ui/forms/auswahl_stockplace.h"

using namespace vorak;

namespace {

struct BewegungIds {
    static constexpr int P = 1, V = 10, W = 40;
    static constexpr qint64 A = 1, B = 2;
};

// Stock rows A (box 1 "Box 4") and B (box 2 "Regal 1") of variant V, row C of another variant.
struct PickerDb {
    PickerDb() {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("picker_test"));
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
        QSqlQuery q(db);
        q.exec("CREATE TABLE kiste (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(100), Lagerort VARCHAR(100),"
               " Nummer VARCHAR(40), PosX INTEGER, PosY INTEGER, Foto_ID INTEGER)");
        q.exec("CREATE TABLE bauteilkiste (ID INTEGER PRIMARY KEY, Bauteil_ID INTEGER, BauteilVariante_ID INTEGER,"
               " Kiste_ID INTEGER, Lagernr VARCHAR(40), Menge DOUBLE, MengeV DOUBLE)");
        q.exec("INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4'), (2, 'Regal 1')");
        q.exec("INSERT INTO bauteilkiste VALUES (1, 1, 10, 1, 'A3', 10, 0), (2, 1, 10, 2, NULL, 1, 0),"
               " (3, 2, 60, 2, NULL, 4, 0)");
    }
    ~PickerDb() {
        QSqlDatabase::database(QStringLiteral("picker_test")).close();
        QSqlDatabase::removeDatabase(QStringLiteral("picker_test"));
    }
    QSqlDatabase db() const { return QSqlDatabase::database(QStringLiteral("picker_test")); }
};

TEST(StockButtonsForm, StorageplacePickerListsTheVariantsRows) {
    PickerDb pdb;
    auto* d = &pdb;
    TfrmAuswahlStockPlace dlg(d->db(), BewegungIds::P, BewegungIds::V, 2);
    EXPECT_EQ(dlg.rowCount(), 2);
    EXPECT_TRUE(dlg.okButton()->isEnabled());
    dlg.selectRow(1);
    const auto place = dlg.currentPlace();
    ASSERT_TRUE(place);
    // Ordered by box name: "Box 4" (row A) before "Regal 1" (row B).
    EXPECT_EQ(place->BKisteID, BewegungIds::B);
    EXPECT_EQ(place->KisteID, 2);

    TfrmAuswahlStockPlace none(d->db(), BewegungIds::P, BewegungIds::W, 0);
    EXPECT_EQ(none.rowCount(), 0);
    EXPECT_FALSE(none.okButton()->isEnabled());
    EXPECT_FALSE(none.currentPlace());

    // Through the seam: OK gives the row, Abbruch nothing.
    TAuswahlStockPlacePicker picker(d->db(), nullptr);
    for (const char* button : {"btnOK", "btnAbbruch"}) {
        QTimer::singleShot(0, [button] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlgw = qobject_cast<TfrmAuswahlStockPlace*>(w))
                    dlgw->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
        const auto got = picker.pickStockPlace(BewegungIds::P, BewegungIds::V, 1);
        if (QByteArray(button) == "btnOK") {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->BKisteID, BewegungIds::A);
            EXPECT_EQ(got->KisteID, 1);
        } else {
            EXPECT_FALSE(got);
        }
    }
}

}  // namespace
