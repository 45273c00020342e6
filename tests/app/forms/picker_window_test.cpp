// The record picker as the parts page opens it: "-" on a variant with two storage places
// asks which place to book from; the answer lands in the stock rows and the journal.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "mainwindow_fixture.h"
#include "media/forms/bildstrip.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/fAuswahl.h"
#include "ui/forms/fTypAuswahl.h"
#include "ui/typauswahl.h"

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

namespace {

// The picture strip a picker panel shows (none before its first request).
const TBildList* StripIn(QWidget* host) { return static_cast<TBildStrip*>(host->property("BildList").value<void*>()); }

// Runs answer inside the picker the main window installed, opened with p.
std::optional<TAuswahlParams> PickWith(QObject* context, TAuswahlParams p, std::function<void(TfrmAuswahl&)> answer) {
    bool answered = false;
    QTimer::singleShot(0, context, [&] {
        answered = true;
        if (!frmAuswahl) return;
        QTimer::singleShot(5000, frmAuswahl, &QDialog::reject);  // a failed check ends the picker, not the run
        answer(*frmAuswahl);
    });
    const std::optional<TAuswahlParams> r = AuswahlPicker::instance().pick(p);
    EXPECT_TRUE(answered);
    return r;
}

}  // namespace

// The place's picture with the box picture and the place marked in it; in the parts mode the
// variant's picture with its package's and the variant's technical data; the status columns
// of packages and documents as their texts.
TEST_F(PickerMainWindow, PicturesTechnicalDataAndStatusTextsFollowTheRow) {
    start();
    seed();
    exec({"UPDATE bauteilkiste SET Foto_ID=7, LagerPosX=3, LagerPosY=2 WHERE ID=101",
          "UPDATE kiste SET Foto_ID=8 WHERE ID=2", "UPDATE bauteilvariante SET Foto_ID=5, Gehause_ID=1, "
          "TecData='{\"hFE\":\"300\"}' WHERE ID=10",
          "INSERT INTO gehause (ID, Bezeichnung, Status, Foto_ID) VALUES (1, 'TO-92', 3, 6)",
          "INSERT INTO doku (ID, Bezeichnung, Status, Thema) VALUES (1, 'Datenblatt', 2, 'Halbleiter')"});
    bookMinus("1", [](TfrmAuswahl& a) {
        QTimer::singleShot(5000, &a, &QDialog::reject);
        TDataSet* q = a.qAuswahl;
        ASSERT_TRUE(q->Locate("ID", 101));
        QCoreApplication::processEvents();
        const TBildList* strip = StripIn(a.bildList);
        ASSERT_NE(strip, nullptr);
        EXPECT_TRUE(strip->ReadOnly);
        EXPECT_EQ(strip->FotoID, 7);
        EXPECT_EQ(strip->FotoID2, 8);
        ASSERT_TRUE(strip->Position.has_value());
        EXPECT_EQ(*strip->Position, (TBildList::Mark{2, 1, 0}));
        ASSERT_TRUE(q->Locate("ID", 100));
        QCoreApplication::processEvents();
        EXPECT_FALSE(strip->Position.has_value()) << "a place without position has no mark";
        QTest::mouseClick(a.btnAbbruch, Qt::LeftButton);
    });

    TAuswahlParams parts;
    parts.Mode = 1;
    parts.BauteilID = 1;
    parts.VarianteID = 10;
    PickWith(frm_, parts, [](TfrmAuswahl& a) {
        QCoreApplication::processEvents();
        const TBildList* strip = StripIn(a.bildList);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->FotoID, 5);
        EXPECT_EQ(strip->FotoID2, 6) << "the package's picture";
        EXPECT_EQ(strip->BauteilID, 1);
        auto* tec = a.tcsiListe->findChild<TfrmTecDataShowInline*>();
        ASSERT_NE(tec, nullptr);
        QStringList values;
        for (int r = 0; r < tec->veTecData->rowCount(); ++r)
            if (tec->veTecData->item(r, 1)) values << tec->veTecData->item(r, 1)->text();
        EXPECT_TRUE(values.contains("300")) << values.join('|').toStdString();
        // the box list's row: its picture and the box's
        ASSERT_TRUE(a.qBKiste->Active());
        ASSERT_TRUE(a.qBKiste->Locate("ID", 101));
        QCoreApplication::processEvents();
        const TBildList* boxStrip = StripIn(a.bildListKiste);
        ASSERT_NE(boxStrip, nullptr);
        EXPECT_EQ(boxStrip->FotoID, 7);
        EXPECT_EQ(boxStrip->FotoID2, 8);
        a.reject();
    });

    TAuswahlParams packages;
    packages.Mode = 2;
    packages.GehauseID = 1;
    PickWith(frm_, packages, [](TfrmAuswahl& a) {
        ASSERT_TRUE(a.qAuswahl->Active());
        ASSERT_TRUE(a.qAuswahl->Locate("ID", 1));
        EXPECT_EQ(a.qAuswahl->FieldByName("Status")->DisplayText(), "Fehler");
        a.reject();
    });
    TAuswahlParams docs;
    docs.Mode = 6;
    docs.DokuID = 1;
    PickWith(frm_, docs, [](TfrmAuswahl& a) {
        ASSERT_TRUE(a.qAuswahl->Active());
        ASSERT_TRUE(a.qAuswahl->Locate("ID", 1));
        EXPECT_EQ(a.qAuswahl->FieldByName("Status")->DisplayText(), "Freigabe erteilt");
        a.reject();
    });
}

// The type picker of the parts page shows the selected type's picture.
TEST_F(PickerMainWindow, TypePickerShowsThePictureOfTheSelectedType) {
    start();
    seed();
    exec("UPDATE tree_typ SET Foto_ID=9 WHERE ID=1");
    TypAuswahlRequest req;
    req.nodes = {TypAuswahlNode{1, QStringLiteral("Halbleiter"), {}}};
    req.ShowBild = true;
    bool answered = false;
    QTimer::singleShot(0, frm_, [&] {
        auto* w = dynamic_cast<TfrmTypAuswahl*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        QTimer::singleShot(5000, w, &QDialog::reject);
        answered = true;
        w->SelectID(1);
        QCoreApplication::processEvents();
        const TBildList* strip = StripIn(w->panBild);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->FotoID, 9);
        w->reject();
    });
    TypAuswahlPicker::instance().pick(req);
    EXPECT_TRUE(answered);
}
