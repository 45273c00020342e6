/*
 * Covers the helpers around the main window: the word at a memo's caret, the language texts with
 * their escapes, the filling of a combo box from a table, and the delayed search timer. The combo
 * box is tested twice, first as the statement text for different databases and then by running it
 * on an in-memory SQLite table. The timer tests replace real time with a fake clock and call
 * poll() themselves. The language list and the timer's manual mode are shared by the process, so
 * the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include "ui/mainutils.h"
#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"
#include "ui/uitexts.h"

using namespace vorak;

TEST(LinkPath, WordAtMemoCaret) {
    struct Case {
        const char* text;
        int caret;
        const char* word;
    };
    // The caret counts characters, not UTF-8 bytes. A caret touching either end of a word still
    // selects it, and blanks and line breaks end a word. In "R12\r\n10k" position 5 lies behind
    // both characters of the break, so the second word is taken.
    const Case cases[] = {
        {"R12 10k\xC3\xBC 0805", 6, "10k\xC3\xBC"},   // inside
        {"R12 10k 0805", 7, "10k"},                   // right after the last letter
        {"R12 10k 0805", 0, "R12"},                   // at the start
        {"R12\n10k", 3, "R12"},                       // before a line break
        {"R12\r\n10k", 5, "10k"},                     // after a line break
        {"a  b", 2, ""},                              // between blanks
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSelWordMemo(QString::fromUtf8(c.text), c.caret), QString::fromUtf8(c.word)) << c.text;
}

TEST(LangText, ProcessListExpandsEscapesLeftToRight) {
    // Fills the shared list with the built-in texts first, so that entry 11 can be read and entry
    // 51 can be overwritten below.
    SetLangConstText(slLanguage());
    EXPECT_EQ(GetLangText(11), QStringLiteral("Öffne Link:"));
    struct Case {
        const char* stored;
        const char* shown;
    };
    // The source doubles each backslash once more. The last case stores two backslashes and an n:
    // read from the left, the pair becomes one backslash and the n stays a letter. Replacing "\n"
    // first would wrongly produce a line break. A stored "\r\n" is shown as a single line feed.
    const Case cases[] = {{"C:\\\\root", "C:\\root"}, {"a\\r\\nb", "a\nb"}, {"\\n", "\n"}, {"\\\\n", "\\n"}};
    for (const Case& c : cases) {
        slLanguage()[51] = QString::fromLatin1(c.stored);
        EXPECT_EQ(GetLangText(51), QString::fromLatin1(c.shown)) << c.stored;
    }
    // An index beyond the list throws instead of giving an empty text.
    EXPECT_THROW(GetLangText(178), std::out_of_range);
    // The list outlives this test, so it is emptied again for whatever runs next.
    slLanguage().clear();
}

// The last argument picks the sorting for the database: 3 gives UPPER(), 0 gives SQLite's COLLATE
// NOCASE, and 1 a plain ORDER BY. The statement comes in pieces joined without a separator, so
// each piece must bring its own blanks. Table adr also selects Gesperrt, projekt does not.
TEST(Fillcbo, StatementText) {
    EXPECT_EQ(FillcboSQL(QStringLiteral("adr"), QString(), 3).join(QString()),
              QStringLiteral("SELECT ID, Bezeichnung, Gesperrt FROM adr ORDER BY UPPER(Bezeichnung)"));
    EXPECT_EQ(FillcboSQL(QStringLiteral("projekt"), QStringLiteral("ID_ID_Version IS NULL"), 0).join(QString()),
              QStringLiteral("SELECT ID, Bezeichnung FROM projekt WHERE ID_ID_Version IS NULL ORDER BY Bezeichnung "
                             "COLLATE NOCASE"));
    EXPECT_EQ(FillcboSQL(QStringLiteral("bauteil"), QString(), 1).last(), QStringLiteral(" ORDER BY Bezeichnung"));
}

TEST(Fillcbo, SqliteAddressesWithBlockedRow) {
    // A fresh name for the connection, since Qt keeps connections in one list for the process and
    // would replace one of the same name.
    const QString name = QUuid::createUuid().toString();
    {
        // The database and query objects live in an inner block. They must be gone before
        // removeDatabase, which otherwise finds the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE adr (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(100), "
                                          "Gesperrt INTEGER)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO adr VALUES (1,'reichelt',0),(2,'Conrad',1),(3,'Bürklin',NULL)")));
        const auto items = FillcboItems(db, 0, QStringLiteral("adr"), QString(), QStringLiteral("Gesperrt"));
        // An empty entry with ID 0 comes first, then the rows sorted by name. Only the row with
        // Gesperrt = 1 gets the suffix; NULL counts as not blocked, like 0.
        const std::vector<FillcboItem> expected = {{QString(), 0},
                                                   {QStringLiteral("Bürklin"), 3},
                                                   {QStringLiteral("Conrad (Gesperrt)"), 2},
                                                   {QStringLiteral("reichelt"), 1}};
        EXPECT_EQ(items, expected);
        // A failing statement surfaces as an Exception, not as an empty list.
        EXPECT_THROW(FillcboItems(db, 0, QStringLiteral("missing"), QString(), QString()), Exception);
    }
    QSqlDatabase::removeDatabase(name);
}

// Runs the timer without an event loop: a test moves the clock and then calls poll(), which
// reports whether the timer fired. Manual driving is a static switch, so TearDown turns it off for
// other tests.
class SearchTimerTest : public ::testing::Test {
protected:
    void SetUp() override { TDeferredTimer::setManualDriving(true); }
    void TearDown() override { TDeferredTimer::setManualDriving(false); }
    test::FakeClock clock;
    TSearchTimer timer;
    QStringList runs;
    // Gives a bit an action that only notes its number, so runs shows which actions ran and in
    // what order.
    void record(int bit) {
        timer.SetAction(bit, [this, bit] { runs << QString::number(bit); });
    }
};

TEST_F(SearchTimerTest, SearchTimerRunsOnce800MsAfterTheLastRequest) {
    record(1);
    // Each request starts the 800 ms anew. The polls come 300 ms after each request, and after the
    // last one 300+499 = 799 ms is still too early; one more millisecond fires it.
    for (int i = 0; i < 3; ++i) {
        timer.StartSuchTimer(1);
        clock.advanceMs(300);
        EXPECT_FALSE(timer.Timer()->poll());
    }
    clock.advanceMs(499);
    EXPECT_FALSE(timer.Timer()->poll());
    clock.advanceMs(1);
    EXPECT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(runs, QStringList{QStringLiteral("1")});
    // The firing has cleared the pending bits and the timer does not repeat, so even 5 seconds
    // later nothing runs.
    EXPECT_EQ(timer.Tag(), 0);
    clock.advanceMs(5000);
    EXPECT_FALSE(timer.Timer()->poll());
    EXPECT_EQ(timer.Timer()->objectName(), QStringLiteral("tmrSuche"));
}

TEST_F(SearchTimerTest, SearchTimerBitsRunInOrder) {
    for (int bit : TSearchTimer::kBits) record(bit);
    // Requests add up until the timer fires, and the actions run in the order of the bits, not of
    // the requests: 8 was asked for first but 1 runs first. A request for 0 adds no action.
    timer.StartSuchTimer(8);
    timer.StartSuchTimer(1);
    timer.StartSuchTimer(0);
    clock.advanceMs(800);
    ASSERT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(runs, (QStringList{QStringLiteral("1"), QStringLiteral("8")}));
}

// Each bit is tested in its turn: a later bit an action asks for runs in the same firing, an
// earlier one at the next firing, and the running bit's own request goes with it.
TEST_F(SearchTimerTest, SearchTimerRequestDuringAnActionRunsInItsTurn) {
    record(2);
    timer.SetAction(1, [this] {
        runs << QStringLiteral("1");
        timer.StartSuchTimer(1);  // its own bit: dropped with it
    });
    timer.SetAction(4, [this] {
        runs << QStringLiteral("4");
        timer.StartSuchTimer(16);  // a later bit: this firing
        timer.StartSuchTimer(2);   // an earlier bit: the next firing
    });
    record(16);
    // Bits 4 and 1 are pending. Bit 1 runs and its repeated request is dropped, then 4 runs and
    // adds 16 and 2. The pass still has 16 ahead of it but is already beyond 2.
    timer.StartSuchTimer(4);
    timer.StartSuchTimer(1);
    clock.advanceMs(800);
    ASSERT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(runs, (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("16")}));
    // Tag still holds bit 2, and the request made inside the action has started the timer again,
    // so 2 runs after another 800 ms without a new request.
    EXPECT_EQ(timer.Tag(), 2);
    EXPECT_TRUE(timer.Timer()->isActive());
    clock.advanceMs(800);
    ASSERT_TRUE(timer.Timer()->poll());
    EXPECT_EQ(runs, (QStringList{QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("16"), QStringLiteral("2")}));
    EXPECT_EQ(timer.Tag(), 0);
}
