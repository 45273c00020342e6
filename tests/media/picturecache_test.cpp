// The picture byte cache over an SQLite file: the linked file against the row's change time,
// warm hits without reading, and the byte budget.
#include "media/picturecache.h"

#include <QFile>
#include <gtest/gtest.h>

#include "../parts/bauteil_fixture.h"
#include "database/queryfactory.h"

using namespace vorak;

namespace {

// Each test gets its own directory and connection over a schema copy. All rows share one clock,
// stamp, so a test decides when a row counts as changed, and the cache gets that time from the
// caller through rowStamp.
class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override { test::OpenPartsSchemaCopy(conn, dir); }
    // The expander is global and the one set below captures a test's locals by reference, so it
    // must not outlive the test.
    void TearDown() override { SetPictureLinkExpander({}); }
    // An empty link is stored as NULL, not as an empty string. The row gets the current stamp, so
    // rows added without a touchRow in between share a change time.
    void addPicture(int id, const QByteArray& bytes, const QString& link = {}) {
        conn.ExecSQL(QStringLiteral("INSERT INTO foto (ID, BildTyp, Bild, BildDatei, AendDatum) VALUES (:ID, 'PNG', :B, :D, :A)"),
                     {{"ID", id}, {"B", bytes}, {"D", link.isEmpty() ? QVariant() : QVariant(link)}, {"A", stamp}});
    }
    // The clock moves on before the update, so the row gets a change time it never had. That
    // difference is what makes the cache read again.
    void touchRow(int id, const QByteArray& bytes) {
        stamp = stamp.addSecs(1);
        conn.ExecSQL(QStringLiteral("UPDATE foto SET Bild = :B, AendDatum = :A WHERE ID = :ID"), {{"B", bytes}, {"A", stamp}, {"ID", id}});
    }
    // A larger ageSeconds means a later file date, not an older file. The dates count from 1
    // January 2026 while stamp starts on 1 February, so these files lie before their rows by date.
    void writeFile(const QString& path, const QByteArray& bytes, int ageSeconds) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // The file is closed and opened again before its time is set, since writing the bytes
        // would otherwise move the modification time to now.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)).addSecs(ageSeconds), QFileDevice::FileModificationTime);
    }
    // The time comes back through the database instead of from stamp, so the cache compares values
    // in the form a query delivers.
    QVariant rowStamp(int id) {
        TZReadOnlyQuery q;
        q.SetConnection(&conn);
        q.SQL().SetText(QStringLiteral("SELECT AendDatum FROM foto WHERE ID = %1").arg(id));
        q.Open();
        return q.Fields(0)->AsVariant();
    }
    // Counts the statements that read the picture column while fn runs. The query in rowStamp
    // selects only AendDatum and does not match, so it may be called inside fn. The listener
    // refers to the local n and has to be removed before the return.
    int blobReads(const std::function<void()>& fn) {
        int n = 0;
        const int id = conn.AddStatementListener([&](const QString& sql, StatementKind) {
            if (sql.contains(QLatin1String("Bild FROM foto"))) ++n;
        });
        fn();
        conn.RemoveStatementListener(id);
        return n;
    }
    // Members are destroyed in reverse order: conn goes before dir, so the database is closed
    // before its directory is removed.
    test::TempDir dir;
    TZConnection conn{"picturecache"};
    QDateTime stamp{QDate(2026, 2, 1), QTime(8, 0)};
};

}  // namespace

TEST_F(PictureCacheTest, AWarmHitReadsNoBlob) {
    TPictureCache cache;
    addPicture(1, "blob-1");
    TPictureBytes first;
    EXPECT_EQ(blobReads([&] { first = cache.Bytes(conn, 1, {}, rowStamp(1)); }), 1);
    EXPECT_EQ(first.bytes, "blob-1");
    EXPECT_FALSE(first.fromCache);
    TPictureBytes again;
    EXPECT_EQ(blobReads([&] { again = cache.Bytes(conn, 1, {}, rowStamp(1)); }), 0);
    EXPECT_EQ(again.bytes, "blob-1");
    EXPECT_TRUE(again.fromCache);
    // a changed row reads the blob again
    touchRow(1, "blob-1b");
    TPictureBytes changed;
    EXPECT_EQ(blobReads([&] { changed = cache.Bytes(conn, 1, {}, rowStamp(1)); }), 1);
    EXPECT_EQ(changed.bytes, "blob-1b");
    EXPECT_FALSE(changed.fromCache);
    // entries are per connection
    EXPECT_TRUE(cache.Holds(conn.Name(), 1));
    EXPECT_FALSE(cache.Holds(QStringLiteral("other"), 1));
    // a dropped row is read again even with the same change time
    conn.ExecSQL(QStringLiteral("UPDATE foto SET Bild = 'blob-1c' WHERE ID = 1"));
    // The update above leaves AendDatum alone, so the cache cannot notice it and still serves the
    // old bytes.
    EXPECT_EQ(cache.Bytes(conn, 1, {}, rowStamp(1)).bytes, "blob-1b");
    const qint64 held = cache.HeldBytes();
    cache.Drop(QStringLiteral("other"), 1);
    EXPECT_TRUE(cache.Holds(conn.Name(), 1));
    cache.Drop(conn.Name(), 1);
    EXPECT_FALSE(cache.Holds(conn.Name(), 1));
    // "blob-1b" has 7 bytes, and dropping the entry takes off exactly these.
    EXPECT_EQ(cache.HeldBytes(), held - 7);
    EXPECT_EQ(cache.Bytes(conn, 1, {}, rowStamp(1)).bytes, "blob-1c");
}

TEST_F(PictureCacheTest, ANewerLinkedFileWinsAndALaterRowChangeWinsOverIt) {
    TPictureCache cache;
    const QString file = dir.file("p.png");
    SetPictureLinkExpander([&](const QString& p) { return QString(p).replace(QStringLiteral("($F)"), dir.path()); });
    writeFile(file, "file-v1", 10);
    addPicture(2, "blob", QStringLiteral("($F)/p.png"));
    EXPECT_EQ(cache.Bytes(conn, 2, "($F)/p.png", rowStamp(2)).bytes, "file-v1");
    EXPECT_TRUE(cache.Bytes(conn, 2, "($F)/p.png", rowStamp(2)).fromCache);
    // Only the file date moves, from 10 to 20 seconds; the row's time stays, so the file alone
    // causes this read.
    writeFile(file, "file-v2", 20);
    const TPictureBytes newer = cache.Bytes(conn, 2, "($F)/p.png", rowStamp(2));
    EXPECT_EQ(newer.bytes, "file-v2");
    EXPECT_FALSE(newer.fromCache);
    touchRow(2, "blob-new");
    EXPECT_EQ(cache.Bytes(conn, 2, "($F)/p.png", rowStamp(2)).bytes, "blob-new");
    // the unchanged file does not come back
    EXPECT_EQ(cache.Bytes(conn, 2, "($F)/p.png", rowStamp(2)).bytes, "blob-new");
    // a link to a missing file is ignored
    addPicture(3, "blob-3", QStringLiteral("($F)/missing.png"));
    EXPECT_EQ(cache.Bytes(conn, 3, "($F)/missing.png", rowStamp(3)).bytes, "blob-3");
}

// Three pictures of 3000 bytes make 9000 and fit into 10000; a fourth would make 12000. After the
// last round 6, 7 and 8 are left.
TEST_F(PictureCacheTest, CyclingPicturesKeepsTheHeldBytesWithinTheBudget) {
    TPictureCache cache(10'000);
    const QByteArray kb(3'000, 'x');
    for (int id = 1; id <= 8; ++id) addPicture(id, kb);
    addPicture(9, QByteArray(20'000, 'y'));
    for (int round = 0; round < 3; ++round)
        for (int id = 1; id <= 8; ++id) {
            EXPECT_EQ(cache.Bytes(conn, id, {}, rowStamp(id)).bytes.size(), kb.size());
            EXPECT_LE(cache.HeldBytes(), cache.Budget());
        }
    // the most recent ones stay, the least recently used went first
    EXPECT_TRUE(cache.Holds(conn.Name(), 8));
    EXPECT_TRUE(cache.Holds(conn.Name(), 6));
    EXPECT_FALSE(cache.Holds(conn.Name(), 1));
    // a picture above the budget is served but not kept, and is read each time
    EXPECT_EQ(cache.Bytes(conn, 9, {}, rowStamp(9)).bytes.size(), 20'000);
    EXPECT_FALSE(cache.Holds(conn.Name(), 9));
    EXPECT_EQ(blobReads([&] { cache.Bytes(conn, 9, {}, rowStamp(9)); }), 1);
    EXPECT_LE(cache.HeldBytes(), cache.Budget());
    // Serving the 20000 byte picture must not push out the smaller ones either.
    EXPECT_TRUE(cache.Holds(conn.Name(), 8));
    EXPECT_EQ(TPictureCache().Budget(), 64 * 1024 * 1024);
}
