// The storage-place picker (the record picker in mode 9), offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "../../ui/auswahl_fixture.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fAuswahl.h"

using namespace vorak;

namespace {

// Runs the record picker against a small SQLite database, first by hand and then through the
// installed picker instance. By hand, mode, variant and quantity are set before FormShow, which
// loads the rows and sets the OK button, and OKClick then copies the current row into the result
// fields. PickStockPlace reaches the dialog through AuswahlPicker instead and hands back a value
// only after OK.
TEST(StockButtonsForm, StorageplacePickerListsTheVariantsRows) {
    test::TempDir dir;
    auto db = test::SqlitePickerDb(dir);
    TfrmAuswahl dlg(nullptr, db->conn.get());
    dlg.Mode = 9;
    dlg.VarianteID = 10;
    dlg.Menge = 2;
    dlg.FormShow();
    EXPECT_EQ(dlg.qAuswahl->RecordCount(), 3);
    EXPECT_TRUE(dlg.btnOK->isEnabled());
    ASSERT_TRUE(dlg.qAuswahl->Locate("ID", 101));
    dlg.OKClick();
    EXPECT_EQ(dlg.BKisteID, 101);
    EXPECT_EQ(dlg.KisteID, 2);

    TfrmAuswahl none(nullptr, db->conn.get());
    none.Mode = 9;
    none.VarianteID = 30;
    none.FormShow();
    EXPECT_EQ(none.qAuswahl->RecordCount(), 0);
    EXPECT_FALSE(none.btnOK->isEnabled());

    // Through the seam: OK gives the first row, Abbruch nothing; the search field's text
    // is told either way.
    TAuswahlWindowPicker picker(nullptr, {}, db->conn.get());
    AuswahlPicker::setInstance(&picker);
    for (const char* button : {"btnOK", "btnAbbruch"}) {
        // Queued before PickStockPlace because that call returns only after the dialog has closed;
        // the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [button] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlgw = qobject_cast<QDialog*>(w); dlgw && dlgw->objectName() == "frmAuswahl") {
                    dlgw->findChild<QLineEdit*>(QStringLiteral("edSuch"))->setText(QString::fromLatin1(button));
                    dlgw->findChild<QPushButton*>(QString::fromLatin1(button))->click();
                }
        });
        const auto got = PickStockPlace(1, 10, 1);
        EXPECT_EQ(picker.SuchTextAtClose, QString::fromLatin1(button));
        if (QByteArray(button) == "btnOK") {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->BKisteID, 100);
            EXPECT_EQ(got->KisteID, 1);
        } else {
            EXPECT_FALSE(got);
        }
    }
    // The instance is a plain pointer to a local object, so it is taken out before picker leaves
    // scope.
    AuswahlPicker::setInstance(nullptr);
}

}  // namespace
