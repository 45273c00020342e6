// Staging new music files: the action each file gets against the library view, the tree read
// into the staging table, the staged list's in-memory filter and the seven frames written
// back into a staged file.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "mp3_fixture.h"
#include "media/mp3import.h"
#include "media/mp3tags.h"
#include "tablerows.h"
#include "testutil.h"

namespace vorak {
namespace {

using test::FrameOf;
using test::TagV1;
using test::TagV2;
using test::WriteSilentMp3;

// A library on an SQLite file and a staging table on an in-memory connection.
class Mp3Import : public ::testing::Test {
protected:
    // The order matters: a connection must be open and its table created before a query on it
    // opens. qMem_ gets an update table and a key because staging writes its rows through it;
    // Handbuch holds the file's path, which differs from file to file.
    void SetUp() override {
        lib_ = std::make_unique<TZConnection>(QStringLiteral("mp3import_lib"));
        lib_->SetDatabase(dir_.file(QStringLiteral("lib.sq3")));
        lib_->Connect();
        CreateTableMP3(*lib_, 0);
        mem_ = std::make_unique<TZConnection>(QStringLiteral("mp3import_mem"));
        mem_->SetDatabase(QStringLiteral(":memory:"));
        mem_->Connect();
        mem_->ExecSQL(MP3ImpCreateSQL().join(QLatin1Char('\n')));
        library_.SetConnection(lib_.get());
        qMem_.SetConnection(mem_.get());
        qMem_.SetUpdateTable(QStringLiteral("mp3imp"));
        qMem_.SetKeyField(QStringLiteral("Handbuch"));
        qMem_.SQL().SetText(MP3MemSQL());
        qMem_.Open();
        // Each entry is the message, a bar and the colour as a number, which is why the log test
        // looks for an ending of |0.
        SetLogHook([this](const QString& msg, int, TColor colour) { log_ << msg + "|" + QString::number(colour); });
    }
    void TearDown() override {
        // The hook captures this fixture and has to go before the fixture is destroyed.
        SetLogHook({});
        qMem_.Close();
        library_.Close();
    }
    // kind goes into FileTyp, where 1 puts the record into the music view; a null bitrate is
    // stored as NULL.
    void record(qint64 id, const char* artist, const char* album, const char* title, QVariant bitrate, int kind = 1) {
        lib_->ExecSQL(QStringLiteral("INSERT INTO mp3 (ID, FileTyp, IDV2Artist, IDV2Album, IDV2Titel, FileBitrate) "
                                     "VALUES (:id, :k, :a, :b, :t, :r)"),
                      {{"id", id}, {"k", kind}, {"a", artist}, {"b", album}, {"t", title}, {"r", bitrate}});
    }
    // Writes one second of silence, 44100 / 1152 = 38.28 and so 38 frames, below the folder that
    // stage() reads. An empty map leaves the file without a tag.
    QString song(const QString& name, const std::map<std::string, std::string>& frames) {
        const QString path = dir_.file(QStringLiteral("new/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(WriteSilentMp3(path, 1));  // 128 kbit/s
        if (!frames.empty()) {
            EXPECT_TRUE(TagV2(path, frames));
        }
        return path;
    }
    void openLibrary(const QString& sql = MP3LibrarySQL()) {
        library_.Close();
        library_.SQL().SetText(sql);
        library_.Open();
    }
    int stage() { return MP3StageVerz(dir_.file(QStringLiteral("new")), qMem_, library_); }
    // Reads the table by SQL instead of through qMem_, so a filter set there hides nothing.
    QStringList staged(const QString& columns = QStringLiteral("IDV2Titel, Action, MP3_ID")) {
        return test::tableRows(*mem_, QStringLiteral("SELECT %1 FROM mp3imp ORDER BY IDV2Titel").arg(columns));
    }

    test::TempDir dir_;
    std::unique_ptr<TZConnection> lib_, mem_;
    TZQuery library_, qMem_;
    QStringList log_;
};

TEST_F(Mp3Import, EachFileGetsItsActionFromTheLibraryView) {
    record(1, "Band", "Platte", "Gleich", 128);
    record(2, "Band", "Platte", "Besser", 64);
    record(3, "O'Brien", "Live", "Irish", 320);
    record(4, "Band", "Platte", "Video", 64, 2);  // a video record is not in the music view
    record(5, "Band", "Platte", "Leer", QVariant());  // no bit rate counts as 0
    record(6, "Band", "Platte", "Zweimal", 320);
    record(7, "Band", "Platte", "zweimal", 32);  // the view's first twin decides
    openLibrary();
    // Action 1 means no match in the view, 2 a match with at least the file's 128 kbit/s, 3 a
    // match with less, and only 3 stores the record's ID in MP3_ID. Gleich with 128 gets 2, Besser
    // with 64 gets 3 and ID 2. Artist, album and title match regardless of case. For Zweimal
    // record 6 with 320 decides; record 7 with 32 would have given 3.
    struct Case {
        const char* title;
        const char* artist;
        const char* expected;
    } cases[] = {
        {"Gleich", "Band", "Gleich|2|NULL"},   {"Besser", "Band", "Besser|3|2"},  {"Irish", "o'brien", "Irish|2|NULL"},
        {"Neu", "Band", "Neu|1|NULL"},         {"Video", "Band", "Video|1|NULL"}, {"Leer", "Band", "Leer|3|5"},
        {"Zweimal", "BAND", "Zweimal|2|NULL"},
    };
    QStringList expected;
    for (const Case& c : cases) {
        song(QLatin1String(c.title) + QStringLiteral(".mp3"),
             {{"TPE1", c.artist}, {"TALB", c.artist == std::string("o'brien") ? "LIVE" : "Platte"}, {"TIT2", c.title}});
        expected << QLatin1String(c.expected);
    }
    // staged() orders by title, the cases don't.
    expected.sort();
    EXPECT_EQ(stage(), int(std::size(cases)));
    EXPECT_EQ(staged(), expected);
    // the view as it is filtered now: without the twin the file is new
    openLibrary(QStringLiteral("SELECT * FROM mp3 WHERE FileTyp=1 AND ID <> 1"));
    // Staging again replaces the rows of the first run and compares with the view as reopened,
    // which lacks record 1.
    stage();
    EXPECT_EQ(staged().filter(QStringLiteral("Gleich")), QStringList{"Gleich|1|NULL"});
}

TEST_F(Mp3Import, StagingReplacesEveryRowAndReadsOnlyMusicFiles) {
    openLibrary();
    song(QStringLiteral("a.mp3"), {{"TPE1", "A"}, {"TALB", "B"}, {"TIT2", "Eins"}, {"TRCK", "0"}, {"TDRC", "1999"},
                                   {"TCON", "Rock"}, {"COMM", "gut"}, {"TCOP", "(c)"}});
    // Without a tag the values come from the path: the folders give artist and album, the file
    // name the title. The album is cut at its dot, from "Best of Vol. 2" to "Best of Vol".
    song(QStringLiteral("Artist/Best of Vol. 2/x.m4a"), {});
    song(QStringLiteral("clip.mpg"), {});
    song(QStringLiteral("_old/alt.mp3"), {{"TIT2", "Alt"}});
    // an old row that the filter hides goes too
    mem_->ExecSQL(QStringLiteral("INSERT INTO mp3imp (IDV2Titel, Handbuch) VALUES ('vorher', '/x/vorher.mp3')"));
    // The row was inserted past the dataset, so qMem_ has to reload before the filter can hide it.
    qMem_.Refresh();
    qMem_.SetFilter(MP3StagedFilter(true, QStringLiteral("nobody"), false, {}));
    qMem_.SetFiltered(true);
    // clip.mpg and the file below _old are passed over, which leaves a.mp3 and x.m4a. The track
    // number 0 of a.mp3 ends up as NULL.
    EXPECT_EQ(stage(), 2);
    qMem_.SetFiltered(false);
    const QString a = dir_.file(QStringLiteral("new/a.mp3"));
    const QString x = dir_.file(QStringLiteral("new/Artist/Best of Vol. 2/x.m4a"));
    EXPECT_EQ(staged(QStringLiteral("IDV2Artist, IDV2Album, IDV2Titel, IDV2Year, IDV2Track, IDV2Genre, IDV2Comment, "
                                    "FileBitrate, FileSize, Action, Handbuch")),
              (QStringList{"A|B|Eins|1999|NULL|Rock|gut|128|" + QString::number(QFileInfo(a).size()) + "|1|" + a,
                           "Artist|Best of Vol|x|NULL|NULL|NULL|NULL|NULL|" + QString::number(QFileInfo(x).size()) +
                               "|1|" + x}));
    EXPECT_EQ(qMem_.RecordCount(), 2);
}

TEST_F(Mp3Import, ARejectedRowIsLoggedAndTheOthersStaged) {
    openLibrary();
    mem_->ExecSQL(QStringLiteral("CREATE TRIGGER no_b BEFORE INSERT ON mp3imp WHEN NEW.IDV2Titel = 'b' "
                                 "BEGIN SELECT RAISE(ABORT, 'kein b'); END"));
    song(QStringLiteral("a.mp3"), {{"TIT2", "a"}});
    song(QStringLiteral("b.mp3"), {{"TIT2", "b"}});
    song(QStringLiteral("c.mp3"), {{"TIT2", "c"}});
    // Counts stored rows only: the trigger turns b away, and a and c are still staged.
    EXPECT_EQ(stage(), 2);
    EXPECT_EQ(staged(QStringLiteral("IDV2Titel")), (QStringList{"a", "c"}));
    ASSERT_EQ(log_.size(), 1) << log_.join('\n').toStdString();
    EXPECT_TRUE(log_[0].startsWith(QStringLiteral("E: "))) << log_[0].toStdString();
    EXPECT_TRUE(log_[0].contains(QStringLiteral("kein b")));
    EXPECT_TRUE(log_[0].endsWith(QStringLiteral(" File: ") + dir_.file(QStringLiteral("new/b.mp3")) +
                                 QStringLiteral(" (MP3ReadVerzM)|0")))
        << log_[0].toStdString();
    // The pending insert of the rejected row has been given up, so the dataset is ready for
    // further work.
    EXPECT_EQ(qMem_.State(), TDataSetState::Browse);
}

TEST_F(Mp3Import, StagedListFiltersByTypedValues) {
    // An empty artist is stored as NULL. The title also serves as Handbuch, which gives each row
    // its own key.
    for (const auto& [artist, album, title] : {std::tuple{"O'Brien", "Live", "1"}, std::tuple{"O'Brien", "Studio", "2"},
                                               std::tuple{"o'brien", "Live", "3"}, std::tuple{"Other", "Live", "4"},
                                               std::tuple{"", "Live", "5"}})
        mem_->ExecSQL(QStringLiteral("INSERT INTO mp3imp (IDV2Artist, IDV2Album, IDV2Titel, Handbuch) VALUES (:a, :b, :t, :t)"),
                      {{"a", *artist ? QVariant(QString::fromUtf8(artist)) : QVariant()}, {"b", album}, {"t", title}});
    qMem_.Refresh();
    // The comparison is exact, so O'Brien finds 1 and 2 but not 3 with its small o, unlike the
    // match against the library. Quotes in the typed text are compared as characters, so the last
    // case finds no row.
    struct Case {
        bool artist;
        const char* artistText;
        bool album;
        const char* albumText;
        QStringList titles;
    } cases[] = {
        {true, "O'Brien", false, "", {"1", "2"}},
        {true, "O'Brien", true, "Live", {"1"}},
        {false, "", true, "Live", {"1", "3", "4", "5"}},
        {true, "", false, "", {"5"}},  // an empty artist finds the rows without one
        {true, "' OR '1'='1", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.artistText);
        qMem_.SetFilter(MP3StagedFilter(c.artist, QString::fromUtf8(c.artistText), c.album, QString::fromUtf8(c.albumText)));
        qMem_.SetFiltered(true);
        QStringList titles;
        for (qMem_.First(); !qMem_.Eof(); qMem_.Next()) titles << qMem_.FieldByName(QStringLiteral("IDV2Titel"))->AsString();
        titles.sort();
        EXPECT_EQ(titles, c.titles);
        qMem_.SetFiltered(false);
    }
    // With neither box ticked the texts don't matter, and no filter comes back at all.
    EXPECT_EQ(MP3StagedFilter(false, QStringLiteral("x"), false, QStringLiteral("y")), nullptr);
}

// A staged row as the writing sees it.
class TagRow : public Mp3TagSource {
public:
    // A column missing from the map reads as a null value, which is how the test leaves out the
    // year and the comment.
    std::map<QString, QVariant> values;
    QVariant Value(const QString& column) const override {
        const auto it = values.find(column);
        return it == values.end() ? QVariant() : it->second;
    }
};

TEST_F(Mp3Import, StagedFileGetsOnlyTheSevenFrames) {
    const QString path = song(QStringLiteral("s.mp3"), {{"TPE1", "A"}, {"TALB", "B"}, {"TIT2", "Alt"}, {"TCOP", "(c) A"},
                                                        {"USLT", "la la"}, {"TLAN", "deu"}});
    // Adds a v1 tag so that its removal can be seen after the writing.
    ASSERT_TRUE(TagV1(path, {.artist = "A", .album = "B", .title = "Alt"}));
    TagRow row;
    // Artist and album equal the file's frames; the title differs, and track and genre are new to
    // it.
    row.values = {{"IDV2Artist", "A"}, {"IDV2Album", "B"}, {"IDV2Titel", "Neu"}, {"IDV2Track", 3}, {"IDV2Genre", "Pop"}};
    // no kind: a staged row has none, and the file is written all the same
    EXPECT_TRUE(MP3WriteStagedTags(row, path));
    EXPECT_EQ(FrameOf(path, "TIT2"), "Neu");
    EXPECT_EQ(FrameOf(path, "TRCK"), "3");
    EXPECT_EQ(FrameOf(path, "TCON"), "Pop");
    EXPECT_EQ(FrameOf(path, "TCOP"), "(c) A");
    EXPECT_EQ(FrameOf(path, "TLAN"), "deu");
    EXPECT_EQ(FrameOf(path, "USLT"), "la la");
    // An ID3v1 tag takes up the last 128 bytes of a file and begins with TAG. The bytes are also
    // kept for the comparison after the second call.
    const QByteArray bytes = test::FileBytes(path);
    EXPECT_NE(bytes.right(128).left(3), QByteArray("TAG"));  // the v1 tag is gone
    // the same values again: the file is not touched
    EXPECT_FALSE(MP3WriteStagedTags(row, path));
    EXPECT_EQ(test::FileBytes(path), bytes);
    // another extension or no file: nothing
    EXPECT_FALSE(MP3WriteStagedTags(row, dir_.file(QStringLiteral("none.mp3"))));
}

}  // namespace
}  // namespace vorak
