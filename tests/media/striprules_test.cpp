// The picture strip's rules without widgets: duplicate sets, folder pictures, layout and
// scrolling, fitting, the mark, clicks in millimetres, the menu, and the texts.
#include "media/striprules.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "testutil.h"

using namespace vorak;

// A head equal to an earlier one becomes 0, whether or not they are neighbours: 5, 6, 5 gives 5,
// 6, 0. The others keep their places, so 5, 6, 6, 7 becomes 5, 6, 0, 7 and does not close up.
TEST(PictureStripRules, DuplicateHeadsAreShownOnce) {
    struct Case {
        std::array<qint64, 4> in, out;
    };
    const Case cases[] = {
        {{5, 6, 5, 0}, {5, 6, 0, 0}},
        {{5, 5, 5, 5}, {5, 0, 0, 0}},
        {{5, 6, 6, 7}, {5, 6, 0, 7}},
        {{0, 6, 6, 6}, {0, 6, 0, 0}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        TStripRequest r;
        r.FotoID = c.in[0], r.FotoID2 = c.in[1], r.FotoID3 = c.in[2], r.FotoID4 = c.in[3];
        // The request is changed in place, so its heads are compared afterwards.
        DropDuplicateHeads(r);
        EXPECT_EQ(r.Heads(), c.out) << c.in[0] << c.in[1] << c.in[2] << c.in[3];
    }
}

TEST(PictureStripRules, FolderPicturesAreRegularFilesWithThreeExtensions) {
    test::TempDir dir;
    // Mixed case in A.JPG and d.Bmp shows that the extension is compared without regard to case.
    // The GIF is left out here, although the insert dialog's filter offers that type.
    for (const char* name : {"A.JPG", "b.png", "c.gif", "d.Bmp", "e.txt"}) {
        QFile f(dir.file(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // A directory and a link without a target both carry fitting names, so a check of the
    // extension alone would let them through.
    QDir(dir.path()).mkdir(QStringLiteral("folder.png"));
    QFile::link(dir.file("gone.jpg"), dir.file("dangling.jpg"));
    const QStringList files = FolderPictures(dir.path());
    QStringList names;
    for (const QString& f : files) names << QFileInfo(f).fileName();
    EXPECT_EQ(names, (QStringList{"A.JPG", "b.png", "d.Bmp"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(FolderPictures(dir.file("missing")).isEmpty());
}

// A left of -1 stands for a tile that is not placed. The first tile starts at 1, and each next one
// a pixel after the end of the one before: 1, 1 + 100 + 1 = 102, 203.
TEST(PictureStripRules, LayoutShowsTilesUntilOneDoesNotFitAndFillsFromTheLeft) {
    struct Case {
        const char* what;
        std::vector<int> widths;
        int first, panel;
        int expectFirst;
        std::vector<int> left;
        bool leftOn, rightOn;
    };
    const std::vector<int> five(5, 100);
    // In the 250 pixel panel the third tile would end at 303. It is still placed, cut off at the
    // edge, and ends the row; the right button stays on because the strip goes on. In the 350
    // pixel panel first moves back from 4 to 2: three tiles end at 303, and a fourth would not
    // fit. A width of 0 takes neither room nor gap, so the tile after it starts at 102.
    const Case cases[] = {
        {"five wide pictures in a narrow panel", five, 0, 250, 0, {1, 102, 203, -1, -1}, false, true},
        {"after one step right", five, 1, 250, 1, {-1, 1, 102, 203, -1}, true, true},
        {"a panel wide enough for all", five, 0, 600, 0, {1, 102, 203, 304, 405}, false, false},
        {"free space on the right is filled from the left", five, 4, 350, 2, {-1, -1, 1, 102, 203}, true, false},
        {"tiles out of use take no room", {100, 0, 100}, 0, 250, 0, {1, -1, 102}, false, false},
        {"no tiles", {}, 0, 250, 0, {}, false, false},
    };
    for (const Case& c : cases) {
        // Widths are asked for by index through a callback, so the layout needs no pictures. Left
        // has one entry per tile, including those not shown.
        const TStripLayout l = LayoutStrip(int(c.widths.size()), c.first, c.panel, [&](int j) { return c.widths[size_t(j)]; });
        EXPECT_EQ(l.FirstIndex, c.expectFirst) << c.what;
        EXPECT_EQ(l.Left, c.left) << c.what;
        EXPECT_EQ(l.LeftEnabled, c.leftOn) << c.what;
        EXPECT_EQ(l.RightEnabled, c.rightOn) << c.what;
    }
}

// The usable width is the panel's less 2 pixels, so 302 gives 300. If the height is still too
// large after that, the panel's height decides. Top is half of the free height: (100 - 30) / 2 =
// 35.
TEST(PictureStripRules, FittingKeepsTheAspectAndCentresVertically) {
    struct Case {
        QSize picture, panel;
        QSize size;
        int top;
        bool reduced;
    };
    const Case cases[] = {
        {{50, 40}, {300, 100}, {50, 40}, 30, false},     // small: own size, centred
        {{50, 98}, {300, 100}, {50, 98}, 0, false},      // less than 3 px left: at the top
        {{400, 200}, {300, 100}, {200, 100}, 0, true},   // too high after fitting the width: by the height
        {{1000, 100}, {302, 100}, {300, 30}, 35, true},  // by the width
        {{256, 16}, {202, 100}, {200, 12}, 44, true},    // 200 * 16/256 = 12.5: half to even, down
        {{512, 64}, {302, 100}, {300, 38}, 31, true},    // 300 * 64/512 = 37.5: half to even, up
    };
    for (const Case& c : cases) {
        const TTileFit f = FitTile(c.picture, c.panel);
        EXPECT_EQ(f.Size, c.size) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(f.Top, c.top) << c.picture.width() << "x" << c.picture.height();
        EXPECT_EQ(f.Reduced, c.reduced) << c.picture.width() << "x" << c.picture.height();
    }
}

// The millimetre y axis points up while pixels count down. 10 mm / 0.5 is 20 pixels right of the
// origin, at 120, shown at 60; 20 mm is 40 pixels above it, at 60, shown at 30. The tile's own
// left of 10 is then added to x.
TEST(PictureStripRules, TheMarkSitsOnTheSideAndInsideThePicture) {
    const TFotoScale top{1, 100, 100, 0.5, 0.5};  // 2 px per mm, origin at 100/100
    const QRect tile(10, 0, 100, 100);            // the 200 px picture shown at half size
    EXPECT_EQ(MarkCentre(top, 1, 10, 20, tile, 200), QPoint(10 + 60, 30));
    EXPECT_FALSE(MarkCentre(top, 0, 10, 20, tile, 200));    // the other side
    EXPECT_FALSE(MarkCentre(top, -1, 10, 20, tile, 200));   // no mark
    // 60 mm is pixel 100 + 120 = 220, beyond the picture's width of 200.
    EXPECT_FALSE(MarkCentre(top, 1, 60, 20, tile, 200));    // right of the picture
    EXPECT_FALSE(MarkCentre(TFotoScale{}, -1, 0, 0, tile, 200));  // not scaled
}

TEST(PictureStripRules, AClickGivesMillimetres) {
    const TFotoScale s{0, 100, 100, 0.5, 0.25};
    // control shows the 200 x 200 picture at 100 x 100: the click at 75/25 is pixel 150/50
    EXPECT_EQ(ClickToMm(s, QPoint(75, 25), QSize(100, 100), QSize(200, 200)), QPointF(25.0, 12.5));
}

TEST(PictureStripRules, MenuItemsFollowLockOwnershipAndClipboard) {
    struct Case {
        const char* what;
        TPopupInput in;
        TPopupState out;
    };
    TPopupInput tile;
    // The base case has everything a tile can offer. The next three inputs each change one flag of
    // it, so a difference in the result belongs to that flag.
    tile.hasTile = true, tile.hasField = true, tile.tileFotoID = 5, tile.tileHasPicture = true, tile.clipboardPicture = true;
    TPopupInput lockedTile = tile;
    lockedTile.locked = true;
    TPopupInput partsPicture = tile;  // the part's pictures standing in: foreign tiles
    partsPicture.foreign = true;
    TPopupInput typePicture = tile;
    typePicture.ownFirstSet = false;
    TPopupInput empty;
    empty.hasField = true, empty.clipboardPicture = false;
    TPopupInput emptyLocked = empty;
    emptyLocked.locked = true;
    TPopupInput noDataset;
    // The expected values are filled in by position. They depend on the order of the members in
    // TPopupState, and a new member in the middle would shift the rows without an error from the
    // compiler. A part's picture and a type's picture expect the same result although different
    // flags cause it.
    const Case cases[] = {
        {"own picture", tile, {true, true, true, true, true, true, true, true, true}},
        {"locked record", lockedTile, {true, true, false, false, false, false, false, true, false}},
        {"part's picture", partsPicture, {true, true, true, true, true, false, false, true, false}},
        {"type's picture", typePicture, {true, true, true, true, true, false, false, true, false}},
        {"empty strip", empty, {true, true, true, false, true, false, false, false, false}},
        {"empty locked strip: no menu", emptyLocked, {false, true, false, false, false, false, false, false, false}},
        {"no dataset", noDataset, {true, false, false, false, false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        // Members are compared one at a time so that a failure names the menu item as well as the
        // case.
        const TPopupState s = PopupRules(c.in);
        EXPECT_EQ(s.open, c.out.open) << c.what;
        EXPECT_EQ(s.einfgVisible, c.out.einfgVisible) << c.what;
        EXPECT_EQ(s.einfgEnabled, c.out.einfgEnabled) << c.what;
        EXPECT_EQ(s.einfZWEnabled, c.out.einfZWEnabled) << c.what;
        EXPECT_EQ(s.einfDateiEnabled, c.out.einfDateiEnabled) << c.what;
        EXPECT_EQ(s.uebZWEnabled, c.out.uebZWEnabled) << c.what;
        EXPECT_EQ(s.uebVisible, c.out.uebVisible) << c.what;
        EXPECT_EQ(s.copyVisible, c.out.copyVisible) << c.what;
        EXPECT_EQ(s.delVisible, c.out.delVisible) << c.what;
    }
}

// The hint's second line starts after a carriage return and line feed, and the link and cache
// marks follow the ID in that order. In the status text each ID is followed by a space and sets
// are parted by " | ", which explains the two spaces before the bar and the one at the end.
TEST(PictureStripRules, HintAndStatusTexts) {
    EXPECT_EQ(TileHint(QString::fromUtf8("Bildgröße:"), "Byte", 1234, "PNG", 7, false, false),
              QString::fromUtf8("Bildgröße: 1234 Byte PNG\r\nID:7"));
    EXPECT_EQ(TileHint("S:", "B", 1, "JPG", 8, true, true), "S: 1 B JPG\r\nID:8 Link Cache");
    EXPECT_EQ(StripStatusText({{1, 2}, {5}}, false, {}), "Foto_ID: 1 2  | 5 ");
    // In this mode the folder's files follow the IDs as a group of their own.
    EXPECT_EQ(StripStatusText({{1}}, true, {"/p/a.png"}), "Foto_ID: 1  | /p/a.png ");
    EXPECT_EQ(StripStatusText({}, false, {}), "Foto_ID: ");
}
