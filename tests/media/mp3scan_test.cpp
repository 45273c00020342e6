/*
 * Builds a small folder tree in a temporary directory and checks which files the scan reports,
 * under which kind, and that MP3CountVerz agrees with the walk.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "media/mp3scan.h"
#include "testutil.h"

namespace vorak {
namespace {

// QFile does not create folders, so the parent path is made first.
void Touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(Mp3Scan, WalkCountsTheListedKindsAndLeavesUnderscoreFoldersOut) {
    test::TempDir d;
    // Only a leading underscore shuts a folder out, with all below it; "a_b" and the hidden folder
    // are walked.
    for (const char* f : {"Song.MP3", "clip.mpg", "notes.txt", "README", "_old/x.mp3", "_old/deep/y.mp3",
                          "Artist/Best of Vol. 2/x.m4a", "a_b/z.avi", ".hidden/h.mp3"})
        Touch(d.file(QLatin1String(f)));
    QStringList music, video;
    MP3WalkVerz(d.path() + QStringLiteral("/"), Mp3ScanMember{}, [&](const QFileInfo& f, int kind) {
        (kind == 1 ? music : video) << QDir(d.path()).relativeFilePath(f.filePath());
    });
    // Sorted, so that the test does not depend on the order of the walk.
    music.sort();
    video.sort();
    EXPECT_EQ(music, (QStringList{".hidden/h.mp3", "Artist/Best of Vol. 2/x.m4a", "Song.MP3"}));
    EXPECT_EQ(video, (QStringList{"a_b/z.avi", "clip.mpg"}));
    EXPECT_EQ(MP3CountVerz(d.path()), 5);
    // With the member set to false the two videos drop out: 5 - 2 = 3.
    EXPECT_EQ(MP3CountVerz(d.path(), Mp3ScanMember{false}), 3);
    EXPECT_EQ(MP3CountVerz(d.file(QStringLiteral("missing"))), 0);
}

}  // namespace
}  // namespace vorak
