#include <gtest/gtest.h>

#include <QFileInfo>

#include "testutil.h"
#include "ui/windowbounds.h"

using namespace vorak;

TEST(SmallDialogsBounds, FittingIntoTheWorkArea) {
    struct Case {
        const char* name;
        WindowBounds stored;
        QRect area;
        WindowBounds fitted;
    };
    const Case cases[] = {
        {"left of the area", {-50, 100, 400, 300}, {0, 0, 1920, 1040}, {0, 100, 400, 300}},
        {"wider than the area", {10, 10, 3000, 300}, {0, 0, 1920, 1040}, {0, 10, 1920, 300}},
        {"past the right edge", {1800, 900, 400, 300}, {0, 0, 1920, 1040}, {1520, 740, 400, 300}},
        {"second screen stays there", {2000, 100, 400, 300}, {1920, 0, 1280, 1024}, {2000, 100, 400, 300}},
        {"second screen, past its right edge", {3100, 100, 400, 300}, {1920, 0, 1280, 1024}, {2800, 100, 400, 300}},
        {"area below a top panel", {10, 0, 400, 300}, {0, 30, 1920, 1010}, {10, 30, 400, 300}},
    };
    for (const Case& c : cases) EXPECT_EQ(FitBoundsToArea(c.stored, c.area), c.fitted) << c.name;
}

TEST(SmallDialogsBounds, StoredOnlyWhenChangedAndReadBack) {
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("Tables.txt"));
    test::writeFileBytes(file, "\xEF\xBB\xBF" "frmMain.Width=900\r\nfrmMemoEdit.Left=abc\r\n");
    const WindowBounds designed{5, 6, 500, 400};
    EXPECT_EQ(ReadStoredBounds(file, QStringLiteral("frmMemoEdit"), designed), designed);

    const WindowBounds b{10, 20, 640, 480};
    EXPECT_TRUE(StoreBounds(file, QStringLiteral("frmMemoEdit"), b));
    const QByteArray written = test::readFileBytes(file);
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF" "frmMain.Width=900\r\nfrmMemoEdit.Left=10\r\n"));
    EXPECT_TRUE(written.contains("frmMemoEdit.Height=480\r\n"));
    EXPECT_EQ(ReadStoredBounds(file, QStringLiteral("frmMemoEdit"), designed), b);

    const QDateTime before = QFileInfo(file).lastModified();
    test::writeFileBytes(dir.file(QStringLiteral("marker")), "x");
    EXPECT_FALSE(StoreBounds(file, QStringLiteral("frmMemoEdit"), b));
    EXPECT_EQ(test::readFileBytes(file), written);
    EXPECT_EQ(QFileInfo(file).lastModified(), before);

    EXPECT_EQ(ReadStoredBounds(dir.file(QStringLiteral("none.txt")), QStringLiteral("frmMemoEdit"), designed),
              designed);
}

TEST(SmallDialogsBounds, PixelsPerInchConversion) {
    EXPECT_EQ(ConvertByPpi(500, 96, 96), 500);
    EXPECT_EQ(ConvertByPpi(500, 96, 120), 400);
    EXPECT_EQ(ConvertByPpi(333, 120, 96), 416);
}
