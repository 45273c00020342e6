/*
 * Runs Mp3GlobalChangeAll over an in-memory dataset and checks which records it edits and posts.
 * The fixture fills the dataset first and hooks AfterPost last, so that posts_ can be held against
 * the number returned. The records are then read back as text that keeps NULL and empty apart. One
 * test goes through single and combined values, the other makes a post fail half-way and looks at
 * the state left behind.
 */
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "media/mp3globalchange.h"

namespace vorak {
namespace {

// Records of the music table with the columns the change touches.
struct Row {
    // A null pointer leaves the field NULL, while an empty text is stored as such.
    const char *artist, *album, *year, *genre, *comment;
};

class Mp3GlobalChangeTest : public ::testing::Test {
protected:
    void fill(std::initializer_list<Row> rows) {
        for (const char* n : {"IDV2Artist", "IDV2Album", "IDV2Year", "IDV2Genre", "IDV2Comment"})
            ds_.AddField(QLatin1String(n), TFieldKind::String, 100);
        ds_.Open();
        for (const Row& r : rows) {
            ds_.Append();
            const char* values[] = {r.artist, r.album, r.year, r.genre, r.comment};
            for (int i = 0; i < 5; ++i)
                if (values[i]) ds_.Fields(i)->SetAsString(QString::fromUtf8(values[i]));
            ds_.Post();
        }
        ds_.AfterPost = [this](TDataSet&) { ++posts_; };
    }
    QStringList rows() {
        QStringList out;
        for (ds_.First(); !ds_.Eof(); ds_.Next()) {
            QStringList cells;
            for (int i = 0; i < 5; ++i) cells << (ds_.Fields(i)->IsNull() ? QStringLiteral("NULL") : ds_.Fields(i)->AsString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    TMemDataset ds_;
    int posts_ = 0;
};

TEST_F(Mp3GlobalChangeTest, SetsTheTickedValuesWhereTheyDifferAndPostsOnlyThoseRecords) {
    struct Case {
        const char* name;
        Mp3GlobalChange change;
        QStringList expected;
        int posted;
    };
    auto artist = [] {
        Mp3GlobalChange c;
        c.artist = QStringLiteral("Neu");
        return c;
    };
    auto emptyYear = [] {
        Mp3GlobalChange c;
        // Assigning an empty text still counts as ticked; a year that isn't assigned is left
        // alone.
        c.year = QString();
        return c;
    };
    auto comment = [] {
        Mp3GlobalChange c;
        c.clearComment = true;
        return c;
    };
    auto albumAndGenre = [] {
        Mp3GlobalChange c;
        c.album = QStringLiteral("Platte");
        c.genre = QStringLiteral("Rock");
        return c;
    };
    // A record is posted once, however many of its values differ. For the empty year NULL already
    // counts as equal, so only 1999 and 2001 change. Clearing the comment turns "c" into NULL but
    // leaves the record with an empty one unposted.
    const Case cases[] = {
        {"the artist, one record already equal", artist(),
         {"Neu|A|1999|Pop|c", "Neu|Platte|NULL|Rock|NULL", "Neu|B|2001|NULL|"}, 2},
        {"an empty year empties every year", emptyYear(),
         {"Alt|A||Pop|c", "Neu|Platte|NULL|Rock|NULL", "Alt|B||NULL|"}, 2},
        {"the comment alone: only non-empty comments", comment(),
         {"Alt|A|1999|Pop|NULL", "Neu|Platte|NULL|Rock|NULL", "Alt|B|2001|NULL|"}, 1},
        {"album and genre together", albumAndGenre(),
         {"Alt|Platte|1999|Rock|c", "Neu|Platte|NULL|Rock|NULL", "Alt|Platte|2001|Rock|"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ds_.Close();
        ds_.ClearFields();
        posts_ = 0;
        fill({{"Alt", "A", "1999", "Pop", "c"}, {"Neu", "Platte", nullptr, "Rock", nullptr}, {"Alt", "B", "2001", nullptr, ""}});
        // From the second round on, the hook of the round before is still assigned while fill
        // posts its three rows, so the count starts again here.
        posts_ = 0;
        EXPECT_EQ(Mp3GlobalChangeAll(ds_, c.change), c.posted);
        EXPECT_EQ(posts_, c.posted);
        EXPECT_EQ(rows(), c.expected);
        EXPECT_EQ(ds_.State(), TDataSetState::Browse);
    }
}

TEST_F(Mp3GlobalChangeTest, AFailingPostStopsTheLoopAndKeepsTheEarlierRecords) {
    fill({{"Alt", "A", "", "", ""}, {"Alt", "B", "", "", ""}, {"Alt", "C", "", "", ""}});
    ds_.BeforePost = [](TDataSet& ds) {
        if (ds.FieldByName(QStringLiteral("IDV2Album"))->AsString() == QLatin1String("B")) throw Exception(QStringLiteral("rejected"));
    };
    Mp3GlobalChange c;
    c.artist = QStringLiteral("Neu");
    EXPECT_THROW(Mp3GlobalChangeAll(ds_, c), Exception);
    // The loop stops on B without cancelling it: A is stored, B is still being edited and C was
    // not reached. The Cancel below is the caller's part and brings back "Alt".
    EXPECT_EQ(ds_.State(), TDataSetState::Edit);
    EXPECT_EQ(ds_.FieldByName(QStringLiteral("IDV2Album"))->AsString(), "B");
    ds_.BeforePost = nullptr;
    ds_.Cancel();
    EXPECT_EQ(rows(), (QStringList{"Neu|A|||", "Alt|B|||", "Alt|C|||"}));
    // nothing ticked: nothing touched
    posts_ = 0;
    EXPECT_EQ(Mp3GlobalChangeAll(ds_, Mp3GlobalChange{}), 0);
    EXPECT_EQ(posts_, 0);
}

}  // namespace
}  // namespace vorak
