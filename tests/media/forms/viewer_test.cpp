// The picture viewer over a strip on an SQLite file, with a fake clock and a work area of
// 1920 x 1040: opening, zoom and its guard, the crosses and their distances, the typed and the
// computed millimetres, the mark, saving the scale, and the keys.
#include "media/forms/fBild.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "../../parts/bauteil_fixture.h"
#include "../picture_images.h"
#include "../../support/tablerows.h"
#include "database/queryfactory.h"
#include "foundation/numberformat.h"
#include "media/forms/bildstrip.h"
#include "media/picturecache.h"
#include "ui/components.h"
#include "ui/deferredtimer.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

using test::PngBytes;

// Each test starts with picture 1, 400 x 300 pixels, already scaled: origin at (10, 290), 0.5 mm
// per pixel both ways and side 1. The viewer is opened from the strip's first tile and runs on the
// fake clock.
class Viewer : public ::testing::Test {
protected:
    void SetUp() override {
        TDeferredTimer::setManualDriving(true);
        test::OpenPartsSchemaCopy(conn, dir);
        PictureCache().Clear();
        oldSep = DecimalSeparator();
        // The separator is global and shapes both the shown numbers and the accepted keys, so it
        // is fixed here and put back in TearDown.
        SetDecimalSeparator(QLatin1Char('.'));
        // A fixed work area makes the window positions and sizes below independent of the screen.
        ViewerHooks().WorkArea = [] { return QRect(0, 0, 1920, 1040); };
        // The change date is a fixed old value, so a save that touched it would show up when the
        // whole rows are compared.
        conn.ExecSQL(QStringLiteral("INSERT INTO foto (ID, BildTyp, Bild, Bezeichnung, Tabelle, PosX0, PosY0, PosXFak, PosYFak, PosTop, "
                                    "AendDatum) VALUES (1, 'PNG', :B, 'BC547', 'bauteil', 10, 290, 0.5, 0.5, 1, '2026-01-02 03:04:05')"),
                     {{"B", PngBytes(400, 300)}});
        host = new QWidget;
        host->resize(432, 100);
        host->show();
        strip = std::make_unique<TBildStrip>(host, &conn, nullptr, nullptr, QStringLiteral("BildBauteil"));
        load();
    }
    void TearDown() override {
        // The strip goes before its host, which was given to it as a plain pointer.
        strip.reset();
        delete host;
        ViewerHooks() = {};
        SetDecimalSeparator(oldSep);
        TDeferredTimer::setManualDriving(false);
    }
    void load() {
        strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
        later(151);
        strip->Timer->poll();
    }
    void later(int ms) { clock.advanceMs(ms); }
    // Opens the viewer as a double click on the tile does. The form is held in a static member of
    // the strip's class, so there is one current viewer.
    TfrmBild* open() {
        strip->Details[0]->btnDblClick();
        return TBildStrip::ViewerForm;
    }
    // scaling mode on, the crosses with their centres at the points (at 100 %)
    void crosses(TfrmBild* v, QPoint origin, QPoint reference) {
        if (!v->mnPos->isChecked()) {
            later(60);
            v->mnPos->trigger();
        }
        v->imgNull->move(PlaceAt(origin.x(), v->Zoom), PlaceAt(origin.y(), v->Zoom));
        v->imgRef->move(PlaceAt(reference.x(), v->Zoom), PlaceAt(reference.y(), v->Zoom));
        // Moving the widgets by code is no drag, so this call makes the viewer work out the
        // distances anew.
        v->ControlMouseMove(nullptr, 0, 0);
    }
    // Left or top edge of a cross whose centre lies on the given picture pixel; 11 is the way from
    // its edge to its centre. At 200 % the centre 300 gives 600 - 11 = 589.
    static int PlaceAt(int centre, int zoom) { return centre * zoom / 100 - 11; }
    // a key as the user types it: at the viewer's focused control
    static void key(TfrmBild* v, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        // QTest sends a key to exactly the widget it is given, so the focused control is looked up
        // first. If the focus is in another window or nowhere, the viewer itself gets the key.
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == v ? focus : static_cast<QWidget*>(v), k, m);
    }
    QStringList row() { return test::tableRows(conn, QStringLiteral("SELECT * FROM foto WHERE ID=1")); }

    test::TempDir dir;
    test::FakeClock clock;
    TZConnection conn{"viewer"};
    QWidget* host = nullptr;
    std::unique_ptr<TBildStrip> strip;
    QChar oldSep;
};

}  // namespace

TEST_F(Viewer, OpensCentredAt100PercentAndZoomsOnceForTwoQuickWheelNotches) {
    TfrmBild* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), "Bildansicht   100%");
    EXPECT_EQ(v->img->size(), QSize(400, 300));
    // The picture is centred in the work area: (1920 - 400) / 2 = 760 and (1040 - 300) / 2 = 370.
    // The window is one pixel larger than the picture each way.
    EXPECT_EQ(v->geometry(), QRect(760, 370, 401, 301));
    EXPECT_EQ(v->PosTop, 1);
    EXPECT_TRUE(v->mnPos->isEnabled());
    EXPECT_TRUE(v->panMas->isHidden());

    auto wheel = [&](int delta) {
        // A delta of 120 is one notch of a usual wheel. The event goes straight to the picture, so
        // no real pointer is needed.
        QWheelEvent e(QPointF(10, 10), v->img->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v->img, &e);
    };
    later(60);
    wheel(120);
    // Only 30 ms after the first notch, so the second is dropped and the zoom stops at 125. After
    // another 60 ms a notch counts again.
    later(30);
    wheel(120);
    EXPECT_EQ(v->Zoom, 125);
    later(60);
    wheel(120);
    EXPECT_EQ(v->Zoom, 150);
    EXPECT_EQ(v->windowTitle(), "Bildansicht   150%");
    EXPECT_EQ(v->img->size(), QSize(600, 450));
    EXPECT_EQ(v->geometry().size(), QSize(601, 451));

    // a second opening replaces the viewer
    QPointer<TfrmBild> first(v);
    v->close();
    EXPECT_FALSE(v->isVisible());
    TfrmBild* second = open();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->Zoom, 100);
}

TEST_F(Viewer, CrossesGiveDistancesAndMillimetres) {
    TfrmBild* v = open();
    crosses(v, {100, 200}, {300, 50});
    EXPECT_FALSE(v->panMas->isHidden());
    EXPECT_EQ(v->lbPixX->text(), "200");
    EXPECT_EQ(v->lbPixY->text(), "150");
    // the stored factor 0.5: computed millimetres in light blue
    EXPECT_EQ(v->lbFakX->text(), "0.5");
    // 200 pixels x 0.5 = 100.0 mm across, and 150 x 0.5 = 75.0 mm down.
    EXPECT_EQ(v->edXmm->text(), "100.0");
    EXPECT_EQ(v->edXmm->palette().color(QPalette::Base), QColor(160, 160, 255));
    EXPECT_EQ(v->edYmm->text(), "75.0");
    // the same at 200 %
    for (int i = 0; i < 3; ++i) {
        // Each step needs its pause, or the zoom guard would swallow it. The three steps are 125,
        // 150 and 200.
        later(60);
        v->DoZoom(1, -1, -1, false);
    }
    ASSERT_EQ(v->Zoom, 200);
    crosses(v, {100, 200}, {300, 50});
    EXPECT_EQ(v->imgRef->x(), 589);
    // Distances count in picture pixels and not in screen pixels: the crosses are now 400 apart on
    // the screen, which is still 200 in the picture.
    EXPECT_EQ(v->lbPixX->text(), "200");
    EXPECT_EQ(v->lbPixY->text(), "150");

    // typing 50: the factor follows the typed distance
    v->edXmm->setFocus();
    v->edXmm->clear();
    QTest::keyClicks(v->edXmm, QStringLiteral("50"));
    EXPECT_EQ(v->edXmm->text(), "50");
    // 50 mm over 200 pixels gives 0.25.
    EXPECT_EQ(v->lbFakX->text(), "0.25");
    EXPECT_EQ(Tag(v->edXmm), 1);
    EXPECT_TRUE(v->btnSave->isEnabled());
    // with no distance there is no factor
    crosses(v, {100, 200}, {100, 50});
    EXPECT_EQ(v->lbPixX->text(), "0");
    EXPECT_EQ(v->lbFakX->text(), "0");
}

TEST_F(Viewer, TheMarkSitsAtTheMillimetresAndHidesOutsideThePicture) {
    TfrmBild* v = open();
    crosses(v, {100, 200}, {300, 50});
    for (int i = 0; i < 3; ++i) {
        later(60);
        v->DoZoom(1, -1, -1, false);
    }
    ASSERT_EQ(v->Zoom, 200);
    crosses(v, {100, 200}, {300, 50});
    strip->SetPosBauteil(1, 10, 0, 0);
    ASSERT_TRUE(v->imgMark);
    EXPECT_FALSE(v->imgMark->isHidden());
    EXPECT_EQ(v->imgMark->width(), 64);
    // Mark and cross may differ in size, so their centres are compared and not their corners.
    auto centre = [](const QWidget* w) { return w->pos() + QPoint(w->width() / 2, w->height() / 2); };
    // 10 mm at 0.5 mm per pixel are 20 picture pixels, which are 40 on the screen at 200 %.
    EXPECT_EQ(centre(v->imgMark).x() - centre(v->imgNull).x(), 40);
    EXPECT_EQ(centre(v->imgMark).y(), centre(v->imgNull).y());
    // 10000 mm would be 20000 pixels from the origin, far beyond a picture 400 pixels wide.
    strip->SetPosBauteil(1, 10000, 0, 0);
    EXPECT_TRUE(v->imgMark->isHidden());
    strip->SetPosBauteil(0, 10, 0, 0);  // the other side
    EXPECT_TRUE(v->imgMark->isHidden());

    // a cross dragged past the left edge keeps its centre one pixel inside
    v->Dragging = true;
    // The drag state is set by hand, with the cross held 11 pixels from its edges, that is at its
    // centre.
    v->DragX = 11;
    v->DragY = 11;
    v->ControlMouseMove(v->imgNull, -500, 11);
    EXPECT_EQ(v->imgNull->x() + v->imgNull->width() / 2, 1);
    EXPECT_TRUE(v->btnSave->isEnabled());
    v->Dragging = false;
}

TEST_F(Viewer, SavingWritesOnlyTheScaleAlsoAfterTheStripReloaded) {
    const QStringList before = row();
    TfrmBild* v = open();
    crosses(v, {100, 200}, {300, 50});
    // The entry "-" is stored as side -1, and the origin and factors are saved as 0 with it,
    // although the crosses still stand in the picture.
    v->cboTop->setCurrentIndex(0);  // "-"
    v->btnSave->click();
    EXPECT_EQ(test::tableRows(conn, QStringLiteral("SELECT PosX0, PosY0, PosXFak, PosYFak, PosTop FROM foto WHERE ID=1")),
              QStringList{"0|0|0|0|-1"});
    EXPECT_EQ(strip->Details[0]->Scale.PosTop, -1);
    QStringList after = row();
    ASSERT_EQ(before.size(), 1);
    ASSERT_EQ(after.size(), 1);
    QStringList a = before[0].split(u'|'), b = after[0].split(u'|');
    ASSERT_EQ(a.size(), b.size());
    int changed = 0;
    for (qsizetype i = 0; i < a.size(); ++i) changed += a[i] != b[i] ? 1 : 0;
    // Every scale column had another value before (10, 290, 0.5, 0.5, 1), so all five differ; a
    // sixth difference would mean that saving touched something else.
    EXPECT_EQ(changed, 5);  // PosX0, PosY0, PosXFak, PosYFak, PosTop

    // the strip shows another row meanwhile: the row is written, the tile is left alone
    conn.ExecSQL(QStringLiteral("INSERT INTO foto (ID, BildTyp, Bild) VALUES (2, 'PNG', :B)"), {{"B", PngBytes(50, 50)}});
    // The tile moves on to picture 2 while the viewer still belongs to picture 1, so saving must
    // go by the viewer's own picture.
    strip->SetFotoID(false, 2, 0, 0, 0, 0, 0);
    later(151);
    strip->Timer->poll();
    ASSERT_EQ(strip->Details[0]->FotoID, 2);
    v->cboTop->setCurrentIndex(2);  // "oben"
    v->edXmm->setText(QStringLiteral("20"));
    v->btnSave->click();
    // The crosses are still 200 pixels apart, so 20 mm give the factor 0.1.
    EXPECT_EQ(test::tableRows(conn, QStringLiteral("SELECT PosXFak, PosTop FROM foto WHERE ID=1")), QStringList{"0.1|1"});
    // The save wrote side 1, so -1 here shows that the tile of picture 2 did not take it over.
    EXPECT_EQ(strip->Details[0]->Scale.PosTop, -1);
    strip.reset();  // the viewer goes with the strip's panel
    EXPECT_TRUE(TBildStrip::ViewerForm.isNull());
}

TEST_F(Viewer, KeysZoomCopyCloseAndFillTheMillimetreFields) {
    TfrmBild* v = open();
    later(60);
    key(v, Qt::Key_Plus);
    EXPECT_EQ(v->Zoom, 125);
    later(60);
    key(v, Qt::Key_Minus);
    EXPECT_EQ(v->Zoom, 100);
    QApplication::clipboard()->clear();
    key(v, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(400, 300));

    crosses(v, {100, 200}, {300, 50});
    later(60);
    key(v, Qt::Key_Plus);
    EXPECT_EQ(v->Zoom, 100);  // no zoom while scaling
    v->cboTop->setCurrentIndex(2);
    ASSERT_TRUE(v->edXmm->isEnabled());
    v->edXmm->clear();
    // The comma is turned into the separator set in SetUp when it is pasted, just as when it is
    // typed.
    QApplication::clipboard()->setText(QStringLiteral("1,5"));
    QTest::keyClick(v->edXmm, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(v->edXmm->text(), "1.5");
    // A number takes one separator only, so this key is refused. After the plus sign a new number
    // begins, and the comma typed there is accepted again.
    QTest::keyClick(v->edXmm, Qt::Key_Period);
    EXPECT_EQ(v->edXmm->text(), "1.5");
    QTest::keyClicks(v->edXmm, QStringLiteral("+2,"));
    EXPECT_EQ(v->edXmm->text(), "1.5+2.");
    QTest::keyClick(v->edXmm, Qt::Key_A);
    EXPECT_EQ(v->edXmm->text(), "1.5+2.");
    // Return works out the sum in the field: 1.5 + 2 = 3.5.
    v->edXmm->setText(QStringLiteral("1.5+2"));
    QTest::keyClick(v->edXmm, Qt::Key_Return);
    EXPECT_EQ(v->edXmm->text(), "3.5");

    key(v, Qt::Key_Escape);
    EXPECT_FALSE(v->isVisible());
}

TEST_F(Viewer, DraggingThePicturePansItAndAClickReportsMillimetres) {
    conn.ExecSQL(QStringLiteral("UPDATE foto SET Bild=:B, PosX0=0, PosY0=2000 WHERE ID=1"), {{"B", PngBytes(3000, 2000)}});
    // The row was changed by SQL, so the cached picture has to go and the tile be told to reload;
    // otherwise the strip would go on with the 400 x 300 one.
    PictureCache().Clear();
    strip->Details[0]->Reload = true;
    strip->Layout();
    std::vector<QPointF> clicks;
    strip->OnImageClick = [&](TBildStrip&, int top, double x, double y) {
        EXPECT_EQ(top, 1);
        clicks.emplace_back(x, y);
    };
    TfrmBild* v = open();
    ASSERT_EQ(v->img->size(), QSize(3000, 2000));
    EXPECT_EQ(v->size(), QSize(1920, 1040));  // the work area, with scroll bars
    QScrollBar* hs = v->scrb->horizontalScrollBar();
    ASSERT_GT(hs->maximum(), 0);
    // a press, a move 100 pixels to the left and a release scroll 100 pixels to the right
    QTest::mousePress(v->img, Qt::LeftButton, Qt::NoModifier, QPoint(500, 500));
    EXPECT_TRUE(v->Panning);
    // Built by hand so that the move carries the left button as held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(400, 500), v->img->mapToGlobal(QPointF(400, 500)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->img, &move);
    EXPECT_EQ(hs->value(), 100);
    QTest::mouseRelease(v->img, Qt::LeftButton, Qt::NoModifier, QPoint(400, 500));
    EXPECT_FALSE(v->Panning);
    EXPECT_TRUE(clicks.empty());  // a drag is no click
    // a click: the pixel in millimetres (factor 0.5, origin at the bottom left)
    QTest::mouseClick(v->img, Qt::LeftButton, Qt::NoModifier, QPoint(200, 1800));
    ASSERT_EQ(clicks.size(), 1u);
    // x is (200 - 0) x 0.5 = 100. y counts upwards from the origin at 2000, so it is (2000 - 1800)
    // x 0.5 = 100.
    EXPECT_DOUBLE_EQ(clicks[0].x(), 100);
    EXPECT_DOUBLE_EQ(clicks[0].y(), 100);
}
