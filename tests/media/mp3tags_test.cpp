/*
 * Checks reading and writing of MP3 tags on silent files generated in a temporary folder. A
 * MapRecord stands in for the database record on both ways: MP3ReadTags fills it through Store,
 * and MP3WriteTags takes its values through Value. A file must first be written and then tagged,
 * as the tag helpers work on an existing file. Results are judged by the record's values, by the
 * list of stored columns, which shows assignments that a value alone would hide, or by the bytes
 * and frames of the file.
 */
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <map>

#include "media/mp3tags.h"
#include "mp3_fixture.h"
#include "testutil.h"

namespace vorak {
namespace {

using test::TagV1;
using test::TagV2;
using test::TempDir;
using test::V1Tag;
using test::WriteSilentMp3;

// A record as a map of columns; Store counts like a dataset target.
class MapRecord : public Mp3TagTarget, public Mp3TagSource {
public:
    explicit MapRecord(Mp3Assign mode = Mp3Assign::Every) : Mp3TagTarget(mode) {}
    QVariant Value(const QString& c) const override {
        // A column that is absent reads as null, just like one that holds null; a test that must
        // tell them apart looks into values.
        auto it = values.find(c);
        return it == values.end() ? QVariant() : it->second;
    }
    std::map<QString, QVariant> values;
    // Column names in the order of assignment, repeated if a column is assigned twice. Shows
    // whether a column was written even if its value stayed the same.
    QStringList stored;

protected:
    // The value the record holds now, which the ChangedOnly mode needs for its comparison.
    QVariant Current(const QString& c) const override { return Value(c); }
    void Store(const QString& c, const QVariant& v) override {
        values[c] = v;
        stored << c;
    }
};

QString Text(const MapRecord& r, const char* c) { return r.Value(QLatin1String(c)).toString(); }

TEST(Mp3Tags, ReadsV2BeforeV1AndItsExtras) {
    test::TempDir d;
    const QString p = d.file(QStringLiteral("both.mp3"));
    ASSERT_TRUE(WriteSilentMp3(p, 2));
    // Artist, album, title and genre differ from the v2 tag below, so a value taken from the wrong
    // tag shows up at once.
    ASSERT_TRUE(TagV1(p, {.artist = "B", .album = "V1 album", .title = "V1 title", .genre = 17}));
    ASSERT_TRUE(TagV2(p, {{"TPE1", "A"}, {"TALB", "Alb"}, {"TIT2", "Tit"}, {"TDRC", "1999"}, {"TCON", "Jazz"},
                          {"TRCK", "7"}, {"COMM", "note"}, {"TCOP", "(c) me"}, {"TENC", "enc"}, {"TLAN", "deu"},
                          {"WXXX", "https://example.org/a"}, {"USLT", "la la"}}));
    MapRecord r;
    EXPECT_TRUE(MP3ReadTags(p, r));
    EXPECT_EQ(Text(r, "IDV2Artist"), "A");
    EXPECT_EQ(Text(r, "IDV2Album"), "Alb");
    EXPECT_EQ(Text(r, "IDV2Titel"), "Tit");
    EXPECT_EQ(Text(r, "IDV2Year"), "1999");
    EXPECT_EQ(Text(r, "IDV2Genre"), "Jazz");
    EXPECT_EQ(r.Value("IDV2Track").toInt(), 7);
    EXPECT_EQ(Text(r, "IDV2Comment"), "note");
    EXPECT_EQ(Text(r, "IDV2Copyright"), "(c) me");
    EXPECT_EQ(Text(r, "IDV2Encoder"), "enc");
    EXPECT_EQ(Text(r, "IDV2Language"), "deu");
    EXPECT_EQ(Text(r, "IDV2Link"), "https://example.org/a");
    EXPECT_EQ(Text(r, "Bemerkung"), "la la");
    // the header
    EXPECT_EQ(Text(r, "FileVersion"), "1 3");
    EXPECT_EQ(r.Value("FileBitrate").toInt(), 128);
    EXPECT_EQ(r.Value("FileDuration").toDouble(), 2.0);
}

TEST(Mp3Tags, V1OnlyWithItsGenreByte) {
    struct Case {
        // The byte picks a name from the genre list: 125 is the last with a name here, while 126
        // and 255 give an empty text.
        unsigned genre;
        const char* name;
    } cases[] = {{17, "Rock"}, {0, "Blues"}, {125, "Dancehall"}, {126, ""}, {255, ""}};
    test::TempDir d;
    for (const Case& c : cases) {
        const QString p = d.file(QStringLiteral("v1_%1.mp3").arg(c.genre));
        ASSERT_TRUE(WriteSilentMp3(p, 1));
        ASSERT_TRUE(TagV1(p, {.artist = "Art", .album = "Alb", .title = "Tit", .comment = "Com", .year = 1984,
                              .track = 4, .genre = c.genre}));
        MapRecord r;
        EXPECT_TRUE(MP3ReadTags(p, r));
        EXPECT_EQ(Text(r, "IDV2Genre"), QString::fromUtf8(c.name)) << c.genre;
        EXPECT_EQ(Text(r, "IDV2Artist"), "Art");
        EXPECT_EQ(Text(r, "IDV2Year"), "1984");
        EXPECT_EQ(r.Value("IDV2Track").toInt(), 4);
        EXPECT_EQ(Text(r, "IDV2Comment"), "Com");
        // nothing of the v2-only columns
        EXPECT_EQ(r.values.count(QStringLiteral("IDV2Encoder")), 0u);
    }
}

TEST(Mp3Tags, TrackTextsThatAreNoNumberOfOneOrMoreClear) {
    struct Case {
        // The whole trimmed text must be a number of at least 1: " 12 " gives 12, but "3/12" is
        // not cut down to 3, and "0" counts as no track.
        const char* trck;
        QVariant expected;
    } cases[] = {{"3/12", QVariant()}, {"0", QVariant()}, {"x", QVariant()}, {"7", QVariant(7)}, {" 12 ", QVariant(12)}};
    test::TempDir d;
    int i = 0;
    for (const Case& c : cases) {
        const QString p = d.file(QStringLiteral("t%1.mp3").arg(i++));
        ASSERT_TRUE(WriteSilentMp3(p, 1));
        ASSERT_TRUE(TagV2(p, {{"TIT2", "x"}, {"TRCK", c.trck}}));
        MapRecord r;
        // With 99 already there, a null afterwards proves that the column was cleared and not
        // merely left alone.
        r.values[QStringLiteral("IDV2Track")] = 99;
        MP3ReadTags(p, r);
        EXPECT_EQ(r.Value("IDV2Track").isNull(), c.expected.isNull()) << c.trck;
        if (!c.expected.isNull()) {
            EXPECT_EQ(r.Value("IDV2Track").toInt(), c.expected.toInt()) << c.trck;
        }
    }
}

TEST(Mp3Tags, BlankLyricsKeepTheRemark) {
    test::TempDir d;
    const QString p = d.file(QStringLiteral("l.mp3"));
    ASSERT_TRUE(WriteSilentMp3(p, 1));
    ASSERT_TRUE(TagV2(p, {{"TIT2", "x"}, {"USLT", "  "}}));
    MapRecord r;
    r.values[QStringLiteral("Bemerkung")] = QStringLiteral("keep");
    MP3ReadTags(p, r);
    EXPECT_EQ(Text(r, "Bemerkung"), "keep");
    // The value check alone would also pass if the same text had been stored again.
    EXPECT_FALSE(r.stored.contains(QStringLiteral("Bemerkung")));
}

TEST(Mp3Tags, OtherFilesAssignNothing) {
    test::TempDir d;
    const QString ogg = d.file(QStringLiteral("song.ogg"));
    ASSERT_TRUE(WriteSilentMp3(ogg, 1));
    const QString header = d.file(QStringLiteral("noise.mp3"));
    {
        // The block closes the file, so all 2000 bytes are on disk before the reader opens it.
        QFile f(header);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x'));
    }
    // Three ways to fail: a real MP3 stream under another extension, a file that does not exist,
    // and an .mp3 name without an MPEG header.
    for (const QString& p : {ogg, d.file(QStringLiteral("missing.mp3")), header}) {
        MapRecord r;
        // A failed read must not clear what the record already holds, so 320 has to survive.
        r.values[QStringLiteral("FileBitrate")] = 320;
        EXPECT_FALSE(MP3ReadTags(p, r)) << p.toStdString();
        EXPECT_TRUE(r.stored.isEmpty()) << p.toStdString();
        EXPECT_EQ(r.Value("FileBitrate").toInt(), 320);
    }
}

TEST(Mp3Tags, ChangedOnlyModeAssignsNothingForAnUnchangedRecord) {
    test::TempDir d;
    const QString p = d.file(QStringLiteral("c.mp3"));
    ASSERT_TRUE(WriteSilentMp3(p, 59.4));
    ASSERT_TRUE(TagV2(p, {{"TPE1", "A"}, {"TIT2", "T"}, {"TRCK", "2"}}));
    MapRecord first;
    MP3ReadTags(p, first);
    // The file was made 59.4 s long but reads as 59 whole seconds; the duration check at the end
    // builds on this.
    ASSERT_EQ(first.Value("FileDuration").toDouble(), 59.0);
    MapRecord again(Mp3Assign::ChangedOnly);
    again.values = first.values;
    again.values[QStringLiteral("FileBitrate")] = QVariant(qlonglong(128));  // another type, the same number
    MP3ReadTags(p, again);
    EXPECT_EQ(again.Assigned(), 0) << again.stored.join(',').toStdString();
    // 59.4 s stored against a header of 59 s: round(× 86400) differs
    again.values[QStringLiteral("FileDuration")] = 59.4;
    // The read before this stored nothing, so the list shows this read alone. round(59.4 × 86400)
    // = 5132160 against 59 × 86400 = 5097600.
    MP3ReadTags(p, again);
    EXPECT_EQ(again.stored, QStringList{QStringLiteral("FileDuration")});
}

TEST(Mp3Tags, ValueComparisonOfTheChangedOnlyMode) {
    struct Case {
        // Null and an empty text are equal, texts differ by case, and "3" equals the number 3.
        // Durations are multiplied by 86400 and rounded before comparing: 59 s gives 5097600, an
        // added 0.4 / 86400 rounds back to it, and 0.6 / 86400 rounds up to 5097601.
        QVariant current, value;
        Mp3Value kind;
        bool differs;
    } cases[] = {
        {QVariant(), QString(), Mp3Value::Text, false},
        {QStringLiteral("a"), QStringLiteral("A"), Mp3Value::Text, true},
        {QVariant(), QVariant(), Mp3Value::Number, false},
        {QVariant(), 3, Mp3Value::Number, true},
        {QStringLiteral("3"), 3, Mp3Value::Number, false},
        {59.0, 59.0 + 0.4 / 86400.0, Mp3Value::Duration, false},
        {59.0, 59.0 + 0.6 / 86400.0, Mp3Value::Duration, true},
        {QVariant(), 1.0, Mp3Value::Duration, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mp3ValueDiffers(c.current, c.value, c.kind), c.differs)
            << c.current.toString().toStdString() << " / " << c.value.toString().toStdString();
}

// The record mirrors the file's v2 frames one by one, so MP3WriteTags has nothing to do until a
// test changes one side. A frame added to the file needs its column in rec as well, if the writer
// compares it.
class Mp3Write : public ::testing::Test {
protected:
    void SetUp() override {
        path = d.file(QStringLiteral("w.mp3"));
        ASSERT_TRUE(WriteSilentMp3(path, 1));
        ASSERT_TRUE(TagV2(path, {{"TPE1", "A"}, {"TALB", "Alb"}, {"TIT2", "Tit"}, {"TDRC", "2001"}, {"TCON", "Pop"},
                                 {"TRCK", "3"}, {"COMM", "c"}, {"TCOP", "cp"}, {"TLAN", "deu"}, {"WXXX", "u"},
                                 {"USLT", "ly"}, {"TENC", "file enc"}}));
        rec.values = {{QStringLiteral("FileTyp"), 1},          {QStringLiteral("IDV2Artist"), QStringLiteral("A")},
                      {QStringLiteral("IDV2Album"), QStringLiteral("Alb")}, {QStringLiteral("IDV2Titel"), QStringLiteral("Tit")},
                      {QStringLiteral("IDV2Year"), QStringLiteral("2001")}, {QStringLiteral("IDV2Genre"), QStringLiteral("Pop")},
                      {QStringLiteral("IDV2Track"), 3},        {QStringLiteral("IDV2Comment"), QStringLiteral("c")},
                      {QStringLiteral("IDV2Copyright"), QStringLiteral("cp")}, {QStringLiteral("IDV2Language"), QStringLiteral("deu")},
                      {QStringLiteral("IDV2Link"), QStringLiteral("u")}, {QStringLiteral("Bemerkung"), QStringLiteral("ly")},
                      {QStringLiteral("IDV2Encoder"), QStringLiteral("file enc")}};
    }
    test::TempDir d;
    QString path;
    MapRecord rec;
};

TEST_F(Mp3Write, EqualFramesRemoveOnlyTheV1Tag) {
    const QByteArray v2Only = test::FileBytes(path);
    ASSERT_TRUE(TagV1(path, {.artist = "old"}));
    // A v1 tag is a block of 128 bytes at the end of the file. The check makes sure that TagV1
    // only appended it, otherwise the byte comparison below would prove nothing. Removing the
    // block counts as a write, so the result is true although no v2 frame differs.
    ASSERT_EQ(test::FileBytes(path).size(), v2Only.size() + 128);
    EXPECT_TRUE(MP3WriteTags(rec, path));
    EXPECT_EQ(test::FileBytes(path), v2Only);
}

TEST_F(Mp3Write, OnlyTheEncoderDiffersNoWrite) {
    rec.values[QStringLiteral("IDV2Encoder")] = QStringLiteral("another");
    const QByteArray before = test::FileBytes(path);
    const QDateTime mtime = QFileInfo(path).lastModified();
    // Without the pause, a rewrite could fall within the same time stamp and go unnoticed.
    QThread::msleep(20);
    EXPECT_FALSE(MP3WriteTags(rec, path));
    EXPECT_EQ(test::FileBytes(path), before);
    EXPECT_EQ(QFileInfo(path).lastModified(), mtime);
}

TEST_F(Mp3Write, AChangedTitleWritesAllFramesFromTheRecord) {
    rec.values[QStringLiteral("IDV2Titel")] = QStringLiteral("Neu ä");
    rec.values[QStringLiteral("IDV2Track")] = QVariant();
    // The encoder is not taken from the record even when the other frames are written: TENC must
    // still read "file enc" afterwards.
    rec.values[QStringLiteral("IDV2Encoder")] = QStringLiteral("not written");
    EXPECT_TRUE(MP3WriteTags(rec, path));
    EXPECT_EQ(test::FrameOf(path, "TIT2"), "Neu ä");
    EXPECT_EQ(test::FrameOf(path, "TPE1"), "A");
    // A null track leaves no track text in the file.
    EXPECT_EQ(test::FrameOf(path, "TRCK"), "");
    EXPECT_EQ(test::FrameOf(path, "TENC"), "file enc");
    MapRecord back;
    MP3ReadTags(path, back);
    EXPECT_EQ(Text(back, "IDV2Comment"), "c");
    EXPECT_EQ(Text(back, "IDV2Link"), "u");
    EXPECT_EQ(Text(back, "Bemerkung"), "ly");
    EXPECT_EQ(Text(back, "IDV2Year"), "2001");
    // a second write finds nothing to change
    EXPECT_FALSE(MP3WriteTags(rec, path));
}

TEST_F(Mp3Write, TrackRuleAgainstTheTagText) {
    // The track is compared as text, so "03" and "3/12" both differ from 3 and are rewritten. Null
    // and 0 both mean no track and match a missing or blank frame, whereas a null against "1"
    // needs a write.
    struct Case {
        QVariant track;
        std::string tagTrack;
        bool writes;
    } cases[] = {{QVariant(), "", false}, {QVariant(), " ", false}, {QVariant(), "1", true}, {0, "", false},
                 {3, "3", false},         {3, "03", true},          {3, "3/12", true}};
    for (const Case& c : cases) {
        // The file is made anew for each case, since a case that writes would leave its frames to
        // the next. TENC is left out on purpose of the comparison: rec still holds "file enc", yet
        // the false cases must not write.
        ASSERT_TRUE(WriteSilentMp3(path, 1));
        std::map<std::string, std::string> frames{{"TPE1", "A"}, {"TALB", "Alb"}, {"TIT2", "Tit"}, {"TDRC", "2001"},
                                                  {"TCON", "Pop"}, {"COMM", "c"}, {"TCOP", "cp"}, {"TLAN", "deu"},
                                                  {"WXXX", "u"}, {"USLT", "ly"}};
        // An empty text stands for a file without a TRCK frame.
        if (!c.tagTrack.empty()) frames["TRCK"] = c.tagTrack;
        ASSERT_TRUE(TagV2(path, frames));
        rec.values[QStringLiteral("IDV2Track")] = c.track;
        EXPECT_EQ(MP3WriteTags(rec, path), c.writes) << c.track.toString().toStdString() << "/" << c.tagTrack;
    }
}

TEST_F(Mp3Write, OtherKindsAndFilesAreNotTouched) {
    // The changed title makes a write due, so each false below comes from the kind or the file and
    // not from a lack of differences.
    rec.values[QStringLiteral("IDV2Titel")] = QStringLiteral("changed");
    const QByteArray before = test::FileBytes(path);
    MapRecord video = rec;
    video.values[QStringLiteral("FileTyp")] = 2;
    EXPECT_FALSE(MP3WriteTags(video, path));
    MapRecord none = rec;
    // A record without a kind is treated like one of another kind: only FileTyp 1 is written here.
    none.values[QStringLiteral("FileTyp")] = QVariant();
    EXPECT_FALSE(MP3WriteTags(none, path));
    EXPECT_EQ(test::FileBytes(path), before);
    // Only the last extension counts, so ".MP3" in the middle of the name does not make this an
    // MP3 file.
    const QString other = d.file(QStringLiteral("w.MP3.bak"));
    ASSERT_TRUE(QFile::copy(path, other));
    EXPECT_FALSE(MP3WriteTags(rec, other));
    EXPECT_EQ(test::FileBytes(other), before);
    EXPECT_FALSE(MP3WriteTags(rec, d.file(QStringLiteral("gone.mp3"))));
    // the extension in any case
    const QString upper = d.file(QStringLiteral("W2.MP3"));
    // The same record and the same bytes as in the refused cases; only the name differs, and now
    // the title is written.
    ASSERT_TRUE(QFile::copy(path, upper));
    EXPECT_TRUE(MP3WriteTags(rec, upper));
    EXPECT_EQ(test::FrameOf(upper, "TIT2"), "changed");
}

}  // namespace
}  // namespace vorak
