/*
 * Drives TMp3PlayerCore through its click, change and timer handlers, with an in-memory record
 * list on one side and the fake back end on the other. The fixture's factory gives the core
 * players that write to one shared log, so a test reads the back end calls there and the visible
 * outcome from the core's fields and Controls(). No real time passes: a title ends when a test
 * sets the log's flag and calls the timer handler itself. The title files hold one byte each, as
 * only their presence matters here.
 */
#include <QFile>
#include <gtest/gtest.h>
#include <vector>

#include "foundation/uErrMessages.h"
#include "media/mp3player.h"
#include "mp3player_fake.h"
#include "testutil.h"

namespace vorak {
namespace {

using test::FakeMp3Player;

// The page's list: records with an ID and a path; Next on the last record sets end-of-data.
class FakeList : public Mp3PlayList {
public:
    struct Row {
        qint64 id;
        QString path;
    };
    std::vector<Row> rows;
    int cur = 0;
    bool eof = false, active = true;
    qint64 located = 0;
    bool Active() const override { return active; }
    int Count() const override { return int(rows.size()); }
    // An empty list answers 0 instead of indexing rows[0]; 0 is also what MP3PlayID holds when
    // nothing plays.
    qint64 CurrentID() const override { return rows.empty() ? 0 : rows[size_t(cur)].id; }
    QString CurrentPath() const override { return rows.empty() ? QString() : rows[size_t(cur)].path; }
    // Column name plus record ID, such as "IDV2Artist2", so an expected text shows both which
    // column and which record was read.
    QString CurrentText(const char* column) const override {
        return QString::fromLatin1(column) + QString::number(CurrentID());
    }
    bool Eof() const override { return eof; }
    void Next() override {
        // On the last row only eof changes and cur stays, so the current record can still be read
        // after the end was reached.
        if (cur + 1 < int(rows.size())) {
            ++cur;
            eof = false;
        } else {
            eof = true;
        }
    }
    void First() override {
        cur = 0;
        eof = false;
    }
    void LocateAndCentre(qint64 id) override { located = id; }
};

class Mp3PlayerCore : public ::testing::Test {
protected:
    void SetUp() override {
        // The old core has to go first: its destruction logs "release", and the fresh Log assigned
        // below drops that entry. This matters because some tests call SetUp again halfway
        // through.
        core.reset();
        list = FakeList();
        log = FakeMp3Player::Log();
        for (int i = 1; i <= 4; ++i) {
            const QString p = dir.file(QStringLiteral("%1.mp3").arg(i));
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
            list.rows.push_back({i, p});
        }
        // The lambda reads the log member through this, and SetUp assigns to that same object, so
        // a player created later still writes where the test looks.
        core = std::make_unique<TMp3PlayerCore>(list, [this] { return std::make_unique<FakeMp3Player>(log); });
    }
    QString path(int i) const { return dir.file(QStringLiteral("%1.mp3").arg(i)); }
    // Set the flag only after a title was loaded, since the fake's Load clears it again.
    void endTitle() {
        log.ended = true;
        core->tmrMP3Timer();
    }
    // Members are destroyed in reverse order, so core goes before the log, the list and the folder
    // it works with. Keep it last.
    test::TempDir dir;
    FakeList list;
    FakeMp3Player::Log log;
    std::unique_ptr<TMp3PlayerCore> core;
};

TEST_F(Mp3PlayerCore, PlayShowsTheTitleAndStartsTheTimer) {
    list.cur = 1;
    core->spMP3PlayClick();
    EXPECT_EQ(log.calls, (QStringList{"init", "load " + path(2), "play"}));
    EXPECT_EQ(core->MP3State, 1);
    EXPECT_EQ(core->MP3PlayID, 2);
    EXPECT_EQ(core->MP3PlayFile, path(2));
    const Mp3PlayerControls& c = core->Controls();
    EXPECT_EQ(c.titleText, "IDV2Artist2\r\nIDV2Album2\r\nIDV2Titel2");
    EXPECT_EQ(c.zeitHint, c.titleText);
    EXPECT_TRUE(c.timerOn && c.pauseEnabled && c.stopEnabled && c.zeitEnabled);
    // The fake's length of 61.4 s becomes a range of 61 whole seconds.
    EXPECT_EQ(c.zeitMax, 61);
    EXPECT_EQ(c.volumePos, 71);  // round(100 × √0.5)
    // The fake does not tie the position to the length. 65.2 s is cut to 65, which is 1 minute and
    // 5 seconds with the seconds padded to two digits.
    log.position = 65.2;
    core->tmrMP3Timer();
    EXPECT_EQ(c.timeText, "1:05");
    EXPECT_EQ(c.zeitPos, 65);
}

TEST_F(Mp3PlayerCore, PlayOnThePausedRecordContinuesAndOnAnotherRestarts) {
    core->spMP3PlayClick();
    core->spMP3PauseClick();
    EXPECT_EQ(core->MP3State, 2);
    core->spMP3PlayClick();
    EXPECT_EQ(core->MP3State, 1);
    // mid(3) skips the "init", "load" and "play" of the first click; resuming must not load the
    // file again.
    EXPECT_EQ(log.calls.mid(3), (QStringList{"pause", "continue"}));
    core->spMP3PauseClick();
    // The paused title is ID 1 and the cursor now stands on ID 3, so the click must start afresh.
    // The back end is kept, hence "unload" but no second "init".
    list.cur = 2;
    log.calls.clear();
    core->spMP3PlayClick();
    EXPECT_EQ(log.calls, (QStringList{"unload", "load " + path(3), "play"}));
    EXPECT_EQ(core->MP3State, 1);
    EXPECT_EQ(core->MP3PlayID, 3);
}

TEST_F(Mp3PlayerCore, TheEndOfATitleMovesOn) {
    struct Case {
        const char* name;
        int rows, start;
        // End-of-data at the moment the title ends. On the last of four records it decides the
        // outcome: false stops, true goes on with the first record, ID 1.
        bool eofBefore;
        qint64 plays;  // 0: stopped
    } cases[] = {
        {"a single record", 1, 0, false, 0},
        {"the next record", 4, 1, false, 3},
        {"the last record, end-of-data not set", 4, 3, false, 0},
        {"the last record, end-of-data set", 4, 3, true, 1},
    };
    for (const Case& c : cases) {
        // Each case needs a new core, an empty log and all four rows again, because the previous
        // one cut the list and moved the cursor.
        SetUp();
        list.rows.resize(size_t(c.rows));
        list.cur = c.start;
        core->spMP3PlayClick();
        list.eof = c.eofBefore;
        endTitle();
        EXPECT_EQ(core->MP3PlayID, c.plays) << c.name;
        EXPECT_EQ(core->MP3State, c.plays ? 1 : 0) << c.name;
        if (!c.plays) {
            EXPECT_EQ(core->Controls().timeText, "0:00") << c.name;
            EXPECT_FALSE(core->Controls().timerOn) << c.name;
            EXPECT_EQ(core->MP3Handle, 0) << c.name;
        }
    }
}

TEST_F(Mp3PlayerCore, FilesThatCannotBePlayedArePassedOver) {
    QFile::remove(path(2));
    log.unloadable << path(3);
    core->spMP3PlayClick();
    endTitle();
    EXPECT_EQ(core->MP3PlayID, 4);
    EXPECT_EQ(core->MP3State, 1);
    // A missing file is passed over before the back end is asked; only a file that exists, like
    // the third, may be refused by Load.
    EXPECT_FALSE(log.calls.contains("load " + path(2)));
}

TEST_F(Mp3PlayerCore, AListOfMissingFilesStopsAfterOneRound) {
    core->spMP3PlayClick();
    for (int i = 1; i <= 4; ++i) QFile::remove(path(i));
    list.eof = true;  // the walk wraps to the first record and comes round again
    endTitle();
    EXPECT_EQ(core->MP3State, 0);
    EXPECT_EQ(core->MP3Handle, 0);
    EXPECT_EQ(core->Controls().timeText, "0:00");
    // the same when the record that played is gone from the list as well
    SetUp();
    core->spMP3PlayClick();
    for (int i = 1; i <= 4; ++i) QFile::remove(path(i));
    // The cursor now stands on ID 2 and ID 1 can no longer be met, so coming back to the title
    // that played cannot be the only thing that ends the walk.
    list.rows.erase(list.rows.begin());
    list.cur = 0;
    endTitle();
    EXPECT_EQ(core->MP3State, 0);
}

TEST_F(Mp3PlayerCore, VolumeOnlyOnceInitialised) {
    core->tbMP3LautChange(50);
    EXPECT_TRUE(log.calls.isEmpty());
    core->spMP3PlayClick();
    core->tbMP3LautChange(50);
    // The slider runs on a square scale: (50 / 100)² = 0.25, the inverse of the root that puts a
    // volume of 0.5 at 71.
    EXPECT_EQ(log.volume, 0.25);
    core->tbMP3ZeitChange(12);
    EXPECT_TRUE(log.calls.contains("seek 12"));
}

TEST_F(Mp3PlayerCore, InitFailureIsLoggedAndPlaysNothing) {
    log.initOk = false;
    QStringList lines;
    SetLogHook([&](const QString& msg, int kind, TColor color) {
        if (kind == 0 && color == 0xC0C0FF) lines << msg;
    });
    core->spMP3PlayClick();
    // The hook holds a reference to the local lines, so it must be taken out before the test
    // returns.
    SetLogHook({});
    EXPECT_EQ(core->MP3BassOK, 0);
    EXPECT_EQ(core->MP3State, 0);
    EXPECT_FALSE(log.calls.join(',').contains("load"));
    EXPECT_TRUE(lines.contains("Error: Cannot init \"QtMultimedia\"!")) << lines.join('|').toStdString();
}

TEST_F(Mp3PlayerCore, StopResetsAndTheDestructionReleases) {
    core->spMP3PlayClick();
    // The cursor leaves the playing record, which shows that the double click locates the title
    // being played (ID 1) and not the current row (ID 4).
    list.cur = 3;
    core->lbMP3PlayTitelDblClick();
    EXPECT_EQ(list.located, 1);
    core->spMP3StopClick();
    EXPECT_EQ(core->MP3PlayID, 0);
    EXPECT_EQ(core->Controls().titleText, "");
    EXPECT_FALSE(core->Controls().pauseEnabled);
    core.reset();
    EXPECT_EQ(log.calls.last(), "release");
}

}  // namespace
}  // namespace vorak
