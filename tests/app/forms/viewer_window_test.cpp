// The picture viewer in the window the program shows: a double click on a part's picture
// opens it, the scaling mode stores the millimetre scale in the picture's row, and closing
// hides it until the next double click opens it again.
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "foundation/numberformat.h"
#include "media/forms/fBild.h"
#include "media/picturecache.h"
#include "picture_window_fixture.h"

using namespace vorak;

namespace {

// Takes a stored picture from the part's strip into the viewer, sets a scale there by hand and
// checks that it reaches the database, the strip and the next opening. The rows must exist before
// the parts dataset is opened, so seed() inserts first and shows the tab afterwards. One routine
// holds the whole round trip and runs on three databases. The viewer is reached through a static
// pointer of the strip, and the decimal separator is global, so the fixture puts the old one back.
class ViewerWindow : public test::PictureWindowTest {
protected:
    void SetUp() override {
        test::MainWindowTest::SetUp();
        oldSep_ = DecimalSeparator();
    }
    void TearDown() override {
        test::MainWindowTest::TearDown();
        SetDecimalSeparator(oldSep_);
    }
    void seed() {
        // The picture goes in as a bound parameter because it is binary. Its 400 by 300 pixels are
        // the size expected of the viewer at 100%.
        DB().ExecSQL(QStringLiteral("INSERT INTO foto (ID, BildTyp, Bild, Tabelle) VALUES (5, 'PNG', :B, 'bauteil')"),
                     {{"B", test::PngBytes(400, 300, Qt::darkCyan)}});
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Foto_ID) VALUES (1, 1, 'BC547', 5)"});
        // Without this, a picture cached under ID 5 by an earlier test could be shown in place of
        // this one.
        PictureCache().Clear();
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBBauteil");
        settle();
        // Numbers are typed and compared as text below, such as "0.1", so the separator must not
        // depend on the system's locale.
        SetDecimalSeparator(QLatin1Char('.'));
    }
    TfrmBild* doubleClick() {
        EXPECT_FALSE(strip()->Details.empty());
        // ASSERT cannot be used in a function that returns a value, so the empty strip is reported
        // above and answered with null here; callers check for it.
        if (strip()->Details.empty()) return nullptr;
        QTest::mouseDClick(strip()->Details[0]->img, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCoreApplication::processEvents();
        return TBildStrip::ViewerForm;
    }
    void scaleAndSave();
    QChar oldSep_;
};

void ViewerWindow::scaleAndSave() {
    TfrmBild* v = doubleClick();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), "Bildansicht   100%");
    EXPECT_EQ(v->img->size(), QSize(400, 300));

    // scaling: the crosses 200 pixels apart, 20 mm typed, the top side
    QTest::qWait(60);
    v->mnPos->trigger();
    ASSERT_TRUE(v->mnPos->isChecked());
    EXPECT_TRUE(v->panMas->isVisible());
    // A cross is placed by its corner, 11 pixels before the point it marks. The marked points are
    // thus (100, 150) and (300, 150), 200 pixels apart.
    v->imgNull->move(100 - 11, 150 - 11);
    v->imgRef->move(300 - 11, 150 - 11);
    // Moving the crosses from code sends no mouse event, so the handler that measures the distance
    // is called directly.
    v->ControlMouseMove(nullptr, 0, 0);
    EXPECT_EQ(v->lbPixX->text(), "200");
    v->cboTop->setCurrentIndex(v->cboTop->findText(QStringLiteral("oben")));
    ASSERT_TRUE(v->edXmm->isEnabled());
    v->edXmm->setFocus();
    v->edXmm->clear();
    QTest::keyClicks(v->edXmm, QStringLiteral("20"));
    // 20 mm over 200 pixels gives 0.1 mm for each pixel.
    EXPECT_EQ(v->lbFakX->text(), "0.1");
    // the strip reads its pictures again meanwhile
    dataset("qBauteil")->Refresh();
    strip()->SetFotoID(false, 5, 1, 0, 0, 0, 0);
    settle();
    QTest::mouseClick(v->btnSave, Qt::LeftButton);
    // The choice "oben" is stored as 1 in PosTop.
    EXPECT_EQ(table(QStringLiteral("SELECT PosXFak, PosTop FROM foto WHERE ID=5")), QStringList{"0.1|1"});
    // The origin is the point marked by the first cross, not the corner of its widget.
    EXPECT_EQ(table(QStringLiteral("SELECT PosX0, PosY0 FROM foto WHERE ID=5")), QStringList{"100|150"});

    // closing hides it; the next double click opens the viewer again
    v->close();
    EXPECT_FALSE(v->isVisible());
    TfrmBild* again = doubleClick();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->windowTitle(), "Bildansicht   100%");
    EXPECT_EQ(again->PosTop, 1);  // the stored scale
    // The strip keeps a scale of its own for each picture, which must follow the save too.
    EXPECT_EQ(strip()->Details[0]->Scale.PosTop, 1);
    int viewers = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) viewers += qobject_cast<TfrmBild*>(w) ? 1 : 0;
    // However often it is opened, just one viewer may exist among the top-level windows.
    EXPECT_EQ(viewers, 1);
}

}  // namespace

TEST_F(ViewerWindow, ADoubleClickOpensTheViewerAndItsScaleIsStored) {
    start();
    seed();
    scaleAndSave();
}

TEST_F(ViewerWindow, TheScaleIsStoredOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    start();
    seed();
    scaleAndSave();
}

TEST_F(ViewerWindow, TheScaleIsStoredOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    start();
    seed();
    scaleAndSave();
}

TEST_F(ViewerWindow, ThePictureMenuOpensTheViewer) {
    start();
    seed();
    ASSERT_FALSE(strip()->Details.empty());
    QTest::mouseClick(strip()->Details[0]->img, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    auto* popBild = control<QMenu>("popBild");
    ASSERT_NE(popBild, nullptr);
    auto* item = popBild->findChild<QAction*>(QStringLiteral("mnBildAnsicht"));
    ASSERT_NE(item, nullptr);
    // The menu is closed and its action triggered directly, so no popup stays open over the
    // viewer.
    popBild->hide();
    item->trigger();
    ASSERT_FALSE(TBildStrip::ViewerForm.isNull());
    EXPECT_TRUE(TBildStrip::ViewerForm->isVisible());
    // read-only mode: no scaling
    TBildStrip::ViewerForm->close();
    // The mode changes while the viewer is closed; the next opening must pick it up.
    frm_->ToggleReadOnly();
    TfrmBild* v = doubleClick();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->mnPos->isEnabled());
}
