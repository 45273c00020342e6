// The record picker as the parts page opens it: "-" on a variant with two storage places
// asks which place to book from; the answer lands in the stock rows and the journal.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "mainwindow_fixture.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fAuswahl.h"

using namespace vorak;

namespace {

// One part, one variant with 10 pieces in "Box 4" (row 100) and 1 piece in "Regal 1" (row 101).
class PickerMainWindow : public test::MainWindowTest {
protected:
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547B')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4')",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (2, 'Regal 1')",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
            "VALUES (100, 1, 10, 1, 10, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) "
            "VALUES (101, 1, 10, 2, 1, 0)",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
        // with the side grid of the places hidden, "-" has no row to book from and asks
        auto* side = control<QAbstractButton>("spBVarKiste");
        ASSERT_NE(side, nullptr);
        if (side->isChecked()) click("spBVarKiste");
        ASSERT_FALSE(side->isChecked());
    }
    double menge(qint64 row) { return number(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(row)); }
    QList<double> journal() {
        QList<double> out;
        for (const QVariant& v : column(QStringLiteral("SELECT PMMenge FROM bauteilbewegung ORDER BY ID"))) out << v.toDouble();
        return out;
    }
    // Books "-" of text on the variant sub-page; answer runs inside the open picker.
    void bookMinus(const QString& text, std::function<void(TfrmAuswahl&)> answer) {
        auto* edit = control<QLineEdit>("edLagerMani");
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, text);
        bool answered = false;
        QTimer::singleShot(0, frm_, [&] {
            ASSERT_NE(frmAuswahl, nullptr);
            answered = true;
            answer(*frmAuswahl);
        });
        QTest::mouseClick(control<QAbstractButton>("btnLagerManiM"), Qt::LeftButton);
        EXPECT_TRUE(answered) << "the picker was not shown";
        EXPECT_EQ(frmAuswahl, nullptr);
    }
};

TEST_F(PickerMainWindow, MinusAsksForThePlaceAndBooksFromTheChosenOne) {
    start();
    seed();
    bookMinus("1", [this](TfrmAuswahl& a) {
        EXPECT_EQ(a.Mode, 9);
        EXPECT_EQ(frm_->OpenDialogForm, &a) << "re-activation raises the picker";
        EXPECT_TRUE(a.lbMenge->isVisible());
        EXPECT_EQ(a.edMenge->text(), "1");
        TDataSet* q = a.qAuswahl;
        ASSERT_EQ(q->RecordCount(), 2);
        QStringList boxes;
        int row101 = -1;
        int i = 0;
        for (q->First(); !q->Eof(); q->Next(), ++i) {
            boxes << q->FieldByName("KBez")->AsString();
            if (q->FieldByName("ID")->AsLargeInt() == 101) row101 = i;
        }
        EXPECT_EQ(boxes.size(), 2);
        EXPECT_TRUE(boxes.contains("Box 4") && boxes.contains("Regal 1"));
        ASSERT_GE(row101, 0);
        // the user clicks the place holding 1 and then OK
        const QModelIndex cell = a.grdAuswahl->model()->index(row101, 0);
        QTest::mouseClick(a.grdAuswahl->viewport(), Qt::LeftButton, {}, a.grdAuswahl->visualRect(cell).center());
        EXPECT_EQ(q->FieldByName("ID")->AsLargeInt(), 101);
        EXPECT_EQ(a.edMenge->palette().color(QPalette::Base), QColor(0xFF, 0xC0, 0xC0)) << "holds no more than booked";
        QTest::mouseClick(a.btnOK, Qt::LeftButton);
    });
    EXPECT_DOUBLE_EQ(menge(101), 0.0);
    EXPECT_DOUBLE_EQ(menge(100), 10.0);
    EXPECT_EQ(journal(), QList<double>{-1.0});
    EXPECT_EQ(frm_->OpenDialogForm, nullptr);
}

TEST_F(PickerMainWindow, CancelledPickBooksNothing) {
    start();
    seed();
    bookMinus("2", [](TfrmAuswahl& a) { QTest::mouseClick(a.btnAbbruch, Qt::LeftButton); });
    EXPECT_DOUBLE_EQ(menge(100), 10.0);
    EXPECT_DOUBLE_EQ(menge(101), 1.0);
    EXPECT_TRUE(journal().isEmpty());
    // a double click on a row answers like OK
    bookMinus("2", [](TfrmAuswahl& a) {
        QTimer::singleShot(3000, &a, &QDialog::reject);  // a double click that does nothing fails, not hangs
        TDataSet* q = a.qAuswahl;
        int row = 0;
        for (q->First(); !q->Eof() && q->FieldByName("ID")->AsLargeInt() != 100; q->Next()) ++row;
        const QModelIndex cell = a.grdAuswahl->model()->index(row, 0);
        QTest::mouseClick(a.grdAuswahl->viewport(), Qt::LeftButton, {}, a.grdAuswahl->visualRect(cell).center());
        QCoreApplication::processEvents();
        QTest::mouseDClick(a.grdAuswahl->viewport(), Qt::LeftButton, {}, a.grdAuswahl->visualRect(cell).center());
    });
    EXPECT_DOUBLE_EQ(menge(100), 8.0);
    EXPECT_EQ(journal(), QList<double>{-2.0});
}

}  // namespace
