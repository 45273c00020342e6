// The picture strip widget offscreen, over an SQLite file, with the fake clock driving its
// 150 ms timer: what a request loads, the change check, layout and scrolling, fitting and
// cursors, the mark, clicks, the menu, and the error symbol.
#include "media/forms/bildstrip.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "../../parts/bauteil_fixture.h"
#include "database/queryfactory.h"
#include "foundation/uErrMessages.h"
#include "media/picturecache.h"
#include "media/picturesymbols.h"
#include "ui/deferredtimer.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Drives a real TBildStrip through its whole path: addPicture writes foto rows, SetFotoID places a
// request, and fire moves the fake clock on and polls the timer, which does the loading. Since a
// request alone loads nothing, checks on tiles must come after fire. The tests then read the tiles
// in Details, the widgets, the captured log and the SQL statements sent. Png supplies properly
// encoded images of a chosen size, so decoding and fitting are exercised too. The last test needs
// none of this and checks single pixels of the error symbol.
QByteArray Png(int w, int h, QColor c = Qt::green) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// Builds a fresh database copy, host window, menu and strip for each test. The timer mode, log
// hook, log level and picture cache are shared beyond one test, so they are set or put back here.
class PictureStrip : public ::testing::Test {
protected:
    void SetUp() override {
        // Switched on before the strip and its timer exist; from then on time passes only when a
        // test advances the clock and polls.
        TDeferredTimer::setManualDriving(true);
        test::OpenPartsSchemaCopy(conn, dir);
        // The tests reuse the same IDs and the same AendDatum, so a picture cached by an earlier
        // test could otherwise be taken for the current one.
        PictureCache().Clear();
        // The hook holds a pointer to this fixture and must be removed in TearDown before the
        // fixture is gone.
        SetLogHook([this](const QString& line, int, TColor) { log << line; });
        TBildStrip::SetCursors(QCursor(Qt::CrossCursor), QCursor(Qt::PointingHandCursor));
        host = new QWidget;
        host->resize(332, 100);  // the inner panel is 300 wide
        host->show();
        popup = new TPopupMenu;
        popup->setObjectName(QStringLiteral("popBild"));
        qBauteil.SetConnection(&conn);
        qBauteil.SQL().SetText(QStringLiteral("SELECT * FROM bauteil"));
        strip = std::make_unique<TBildStrip>(host, &conn, &qBauteil, popup, QStringLiteral("BildBauteil"));
    }
    void TearDown() override {
        // The strip goes first because it was built on the host, the menu, the query and the
        // connection.
        strip.reset();
        delete popup;
        delete host;
        SetLogHook({});
        TDeferredTimer::setManualDriving(false);
        // Put back here rather than in the test that raises it, so it is also reset when an ASSERT
        // leaves that test early.
        LogLevel = 0;
    }
    // An empty head makes the row the head of a group; other rows carry the head's ID in ID_ID.
    // With posTop of 0 or 1 the picture gets a scale with its origin at pixel 0,100 and 0.5 mm per
    // pixel; with the default -1 those columns stay null and the picture is unscaled.
    void addPicture(int id, const QVariant& head, const QByteArray& bytes, int posTop = -1) {
        conn.ExecSQL(QStringLiteral("INSERT INTO foto (ID, ID_ID, BildTyp, Bild, AendDatum, PosX0, PosY0, PosXFak, PosYFak, PosTop) "
                                    "VALUES (:ID, :H, 'PNG', :B, '2026-01-02 03:04:05', :X0, :Y0, :F, :F, :T)"),
                     {{"ID", id}, {"H", head}, {"B", bytes}, {"X0", posTop >= 0 ? QVariant(0) : QVariant()},
                      {"Y0", posTop >= 0 ? QVariant(100) : QVariant()}, {"F", posTop >= 0 ? QVariant(0.5) : QVariant()},
                      {"T", posTop}});
    }
    // fires the strip's timer after its 150 ms
    void fire() {
        clock.advanceMs(151);
        strip->Timer->poll();
    }
    // Listens only while fn runs, so statements that prepare or follow a step are not counted. The
    // listener writes into a local list and must be removed before returning.
    QStringList statementsOf(const std::function<void()>& fn) {
        QStringList seen;
        const int id = conn.AddStatementListener([&](const QString& sql, StatementKind) { seen << sql; });
        fn();
        conn.RemoveStatementListener(id);
        return seen;
    }
    // Details may also hold tiles that are no longer used, hence the filter. Pictures from a
    // folder appear with ID 0.
    std::vector<qint64> shownIDs() {
        std::vector<qint64> ids;
        for (const auto& d : strip->Details)
            if (d->InUse) ids.push_back(d->FotoID);
        return ids;
    }
    // Declared first and so destroyed last, after the connection and the query that work on the
    // database copy in it.
    test::TempDir dir;
    test::FakeClock clock;
    TZConnection conn{"bildstrip"};
    TZQuery qBauteil;
    QWidget* host = nullptr;
    TPopupMenu* popup = nullptr;
    std::unique_ptr<TBildStrip> strip;
    QStringList log;
};

}  // namespace

// Each request starts the 150 ms wait anew. At the second poll 200 ms have passed in all, but only
// 100 since the latest request, so the timer must still stay quiet.
TEST_F(PictureStrip, RequestsWithin150msLoadOnceTheLastOne) {
    for (int id : {1, 2, 3}) addPicture(id, QVariant(), Png(20, 20));
    addPicture(4, 3, Png(20, 20));
    const QStringList seen = statementsOf([&] {
        strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
        clock.advanceMs(100);
        EXPECT_FALSE(strip->Timer->poll());
        strip->SetFotoID(false, 2, 0, 0, 0, 0, 0);
        clock.advanceMs(100);
        EXPECT_FALSE(strip->Timer->poll());
        strip->SetFotoID(false, 3, 0, 0, 0, 0, 0);
        EXPECT_TRUE(seen.isEmpty());  // nothing is read on a request
        fire();
    });
    EXPECT_EQ(seen.filter(QStringLiteral("ID, ID_ID FROM foto")).size(), 1);
    // Picture 4 comes along because its ID_ID names 3 as its head.
    EXPECT_EQ(shownIDs(), (std::vector<qint64>{3, 4}));
    EXPECT_FALSE(strip->Timer->isActive());
}

TEST_F(PictureStrip, TheSameHeadTwiceIsShownOnceAndFolderPicturesFollow) {
    addPicture(1, QVariant(), Png(20, 20));
    addPicture(2, 1, Png(20, 20));
    // All three files hold the same PNG data, so only the name can decide: the upper-case ending
    // is accepted and c.gif is left out.
    for (const char* name : {"A.JPG", "b.png", "c.gif"}) {
        QFile f(dir.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Png(10, 10));
    }
    // Picture 1 is passed in two places of the request, yet its group must appear once, followed
    // by the files of the folder.
    strip->SetFotoID(false, 1, 0, 0, 0, 1, 0, dir.path());
    fire();
    EXPECT_EQ(shownIDs(), (std::vector<qint64>{1, 2, 0, 0}));
    std::vector<QString> files;
    for (const auto& d : strip->Details)
        if (d->InUse && d->FotoID == 0) files.push_back(QFileInfo(d->FileName).fileName());
    EXPECT_EQ(files, (std::vector<QString>{"A.JPG", "b.png"}));
    for (const auto& d : strip->Details) EXPECT_EQ(d->Foreign, d->FotoID == 0);
}

TEST_F(PictureStrip, TheSameRecordAgainOnlyChecksAndAChangeReloads) {
    // Raised before the first load, because the counts below rely on the Load and AddBild lines in
    // the log.
    LogLevel = 2;
    addPicture(1, QVariant(), Png(20, 20));
    addPicture(2, 1, Png(20, 20));
    addPicture(3, 1, Png(20, 20));
    strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
    fire();
    ASSERT_EQ(shownIDs(), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(log.filter(QStringLiteral(" Load ID: ")).size(), 3);
    EXPECT_EQ(log.filter(QStringLiteral(" AddBild 1: ")).size(), 3);

    log.clear();
    QStringList seen = statementsOf([&] {
        strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
        fire();
    });
    // An unchanged group costs exactly one statement, which compares IDs and dates and fetches no
    // picture data.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen[0].startsWith(QLatin1String("SELECT ID, AendDatum FROM foto"))) << seen[0].toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral(" Load ID: ")).isEmpty());

    // a new AendDatum reloads, and the bytes come again from the database
    conn.ExecSQL(QStringLiteral("UPDATE foto SET AendDatum = '2026-05-05 05:05:05' WHERE ID = 2"));
    seen = statementsOf([&] {
        strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
        fire();
    });
    EXPECT_EQ(seen.filter(QStringLiteral("ID, ID_ID FROM foto")).size(), 1);
    // Only row 2 has a new date, so it alone is loaded again although the whole group is rebuilt.
    EXPECT_EQ(log.filter(QStringLiteral(" Load ID: 2")).size(), 1);
    EXPECT_TRUE(strip->Details[0]->img->toolTip().endsWith(QLatin1String(" Cache")));  // unchanged row: from the cache

    // the last member deleted: its tile leaves
    conn.ExecSQL(QStringLiteral("DELETE FROM foto WHERE ID = 3"));
    strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
    fire();
    EXPECT_EQ(shownIDs(), (std::vector<qint64>{1, 2}));
    // The tile is hidden but stays in Details, which is why index 2 can still be read here.
    EXPECT_FALSE(strip->Details[2]->img->isVisible());
}

// The inner panel is 300 wide and the pictures 200. The first tile starts at 1 and the second at 1
// + 200 + 1 = 202, so it is shown though cut off; a third would start at 403 and stays hidden.
TEST_F(PictureStrip, ScrollButtonsFollowWhatFits) {
    for (int id = 1; id <= 5; ++id) addPicture(id, id == 1 ? QVariant() : QVariant(1), Png(200, 100));
    strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
    fire();
    EXPECT_TRUE(strip->spRight->isEnabled());
    EXPECT_FALSE(strip->spLeft->isEnabled());
    EXPECT_TRUE(strip->Details[0]->img->isVisible());
    EXPECT_TRUE(strip->Details[1]->img->isVisible());
    EXPECT_EQ(strip->Details[0]->img->x(), 1);
    EXPECT_EQ(strip->Details[1]->img->x(), 202);
    EXPECT_FALSE(strip->Details[2]->img->isVisible());
    QTest::mouseClick(strip->spRight, Qt::LeftButton);
    EXPECT_EQ(strip->FirstIndex, 1);
    EXPECT_TRUE(strip->spRight->isEnabled());
    EXPECT_TRUE(strip->spLeft->isEnabled());
    EXPECT_FALSE(strip->Details[0]->img->isVisible());
    // Five tiles need about 1006 pixels and now all fit, so the strip must scroll back to the
    // first one by itself and disable both buttons.
    host->resize(1400, 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(strip->FirstIndex, 0);
    EXPECT_FALSE(strip->spRight->isEnabled());
    EXPECT_FALSE(strip->spLeft->isEnabled());
}

// The strip is 100 high: a 40x30 picture keeps its size and is centred at y = (100 - 30) / 2 = 35,
// while 400x200 is halved to 200x100. The cursor tells them apart: reduced pictures get the first
// one given to SetCursors, the others the second.
TEST_F(PictureStrip, SmallPicturesKeepTheirSizeLargeOnesAreReduced) {
    addPicture(1, QVariant(), Png(40, 30));
    addPicture(2, 1, Png(400, 200));
    strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
    fire();
    const TBildDetail& small = *strip->Details[0];
    const TBildDetail& large = *strip->Details[1];
    EXPECT_EQ(small.img->size(), QSize(40, 30));
    EXPECT_EQ(small.img->y(), 35);
    EXPECT_EQ(small.img->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(large.img->size(), QSize(200, 100));
    EXPECT_EQ(large.img->cursor().shape(), Qt::CrossCursor);
}

TEST_F(PictureStrip, TheMarkShowsOnTheSideItNamesAndAClickGivesMillimetres) {
    addPicture(1, QVariant(), Png(100, 100), 1);  // origin at the bottom left, 2 px per mm
    addPicture(2, 1, Png(100, 100), 0);
    addPicture(3, 1, Png(100, 100));
    strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
    fire();
    // At 0.5 mm per pixel, 10 mm is 20 pixels from the left, and 20 mm is 40 pixels up from the
    // origin at 100, so y is 60. Only the tile whose PosTop equals the first argument may show the
    // mark.
    strip->SetPosBauteil(1, 10, 20, 0);
    const auto& d = strip->Details;
    ASSERT_EQ(d[0]->Scale, (TFotoScale{1, 0, 100, 0.5, 0.5}));
    ASSERT_TRUE(d[0]->imgHint->isVisible());
    EXPECT_EQ(d[0]->imgHint->pos() + QPoint(15, 15), QPoint(d[0]->img->x() + 20, 60));  // centred on the point
    EXPECT_FALSE(d[1]->imgHint->isVisible());
    EXPECT_FALSE(d[2]->imgHint->isVisible());
    // 80 mm would be pixel 160 of a picture only 100 wide.
    strip->SetPosBauteil(1, 80, 20, 0);  // outside the picture
    EXPECT_FALSE(d[0]->imgHint->isVisible());
    strip->SetPosBauteil(-1, 0, 0, 0);
    EXPECT_FALSE(d[0]->imgHint->isVisible());

    std::vector<std::tuple<int, double, double>> clicks;
    strip->OnImageClick = [&](TBildStrip&, int top, double x, double y) { clicks.emplace_back(top, x, y); };
    // The way back from pixels: x is 30 * 0.5 = 15 mm, y is (100 - 40) * 0.5 = 30 mm, and the side
    // reported is the picture's PosTop, 0.
    QTest::mouseClick(d[1]->img, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseClick(d[2]->img, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));  // not scaled: no event
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], std::make_tuple(0, 15.0, 30.0));
}

TEST_F(PictureStrip, ALockedRecordOffersNoChangesAndAnEmptyLockedStripNoMenu) {
    conn.ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Foto_ID) VALUES (1, 1, 'BC547', 1)"));
    qBauteil.Open();
    addPicture(1, QVariant(), Png(40, 30));
    // With an image on the clipboard, a disabled insert menu can only come from the lock, not from
    // having nothing to paste.
    QApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    strip->Locked = true;
    QTest::mouseClick(strip->panPic, Qt::RightButton, Qt::NoModifier, QPoint(100, 50));
    EXPECT_FALSE(strip->LastPopup().open);
    EXPECT_FALSE(popup->isVisible());

    strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
    fire();
    QTest::mouseClick(strip->Details[0]->img, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(popup->isVisible());
    auto* einfg = popup->findChild<QMenu*>(QStringLiteral("mnBildEinfg"));
    ASSERT_NE(einfg, nullptr);
    EXPECT_FALSE(einfg->menuAction()->isEnabled());
    EXPECT_FALSE(popup->findChild<QAction*>(QStringLiteral("mnBildEinfgUebZW"))->isVisible());
    EXPECT_FALSE(popup->findChild<QAction*>(QStringLiteral("mnBildEinfgUebDatei"))->isVisible());
    EXPECT_FALSE(popup->findChild<QAction*>(QStringLiteral("mnBildDel"))->isVisible());
    QAction* copy = popup->findChild<QAction*>(QStringLiteral("mnBildCopy"));
    EXPECT_TRUE(copy->isVisible() && copy->isEnabled());
    QAction* view = popup->findChild<QAction*>(QStringLiteral("mnBildAnsicht"));
    EXPECT_TRUE(view->isVisible() && view->isEnabled());
    EXPECT_EQ(copy->text(), "Kopieren in Zwischenablage");
    popup->hide();
    copy->trigger();
    // The size has changed from the 4x4 image put there at the start, which proves that the copy
    // replaced it.
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(40, 30));
}

TEST_F(PictureStrip, ThePartsPicturesStandInReadOnlyWithInsertStillOffered) {
    conn.ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Foto_ID) VALUES (1, 1, 'BC547', 1)"));
    qBauteil.Open();
    addPicture(1, QVariant(), Png(40, 30));
    strip->SetFotoID(false, 0, 1, 0, 0, 0, 0);  // a variant without own pictures of part 1
    fire();
    ASSERT_EQ(shownIDs(), (std::vector<qint64>{1}));
    // Foreign marks a picture that is shown but does not belong to the record, so the menu below
    // may offer inserting but neither replacing nor deleting.
    EXPECT_TRUE(strip->Details[0]->Foreign);
    EXPECT_TRUE(strip->Details[0]->img->toolTip().contains(QLatin1String(" Link")));
    QTest::mouseClick(strip->Details[0]->img, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    popup->hide();
    // The state filled in when the menu opened is still readable after the menu has been hidden.
    const TPopupState& s = strip->LastPopup();
    EXPECT_TRUE(s.einfgVisible && s.einfgEnabled && s.einfDateiEnabled);
    EXPECT_FALSE(s.uebVisible);
    EXPECT_FALSE(s.delVisible);
}

TEST_F(PictureStrip, AnUndecodablePictureShowsTheErrorSymbol) {
    // The row claims to be a PNG but its bytes are no image, so the failure comes from decoding
    // and not from a missing picture.
    addPicture(1, QVariant(), "not a picture");
    strip->SetFotoID(false, 1, 0, 0, 0, 0, 0);
    fire();
    const TBildDetail& d = *strip->Details[0];
    // The tile still gets a picture, the 100x100 symbol, so it keeps a place in the strip and its
    // tooltip names the ID.
    EXPECT_EQ(d.Picture.size(), QSize(100, 100));
    EXPECT_EQ(d.img->toolTip(), "Error ID:1");
    EXPECT_EQ(log.filter(QStringLiteral("E: Picture ID:1 ")).size(), 1);
}

TEST(PictureErrorSymbol, RingBarAndCamera) {
    // A light grey instead of white, so that a symbol ignoring the passed colour would fail at the
    // background points.
    const QColor face(240, 240, 240);
    const QImage img = PictureErrorSymbol(face);
    ASSERT_EQ(img.size(), QSize(100, 100));
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(160, 160, 255), bg = face.rgb();
    struct Point {
        int x, y;
        QRgb colour;
    };
    // The two bar points mirror each other across the diagonal, which fixes the bar's direction:
    // from the upper right to the lower left.
    const Point points[] = {
        {2, 2, bg},     {7, 50, red},   {50, 7, red},   {15, 50, bg},  // outside, the ring, inside it
        {74, 22, red},  {22, 74, red},                                 // the bar outside the camera
        {21, 50, blue}, {50, 31, blue}, {30, 50, bg},                  // camera body and its inside
        {50, 37, blue}, {50, 50, bg},                                  // lens ring and its centre
    };
    for (const Point& p : points) EXPECT_EQ(img.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
}
