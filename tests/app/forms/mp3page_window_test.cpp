// The music page as the program shows it with the library switched on: the table made on
// first show, the tree, the list narrowed by the tree and the quick search, the player on a
// fake back end and the read-only rule of the file button.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

#include "../../media/mp3_fixture.h"
#include "../../media/mp3player_fake.h"
#include "mainwindow_fixture.h"
#include "foundation/numberformat.h"
#include "media/forms/pagemp3.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Runs the music page inside a started main window and checks what the user would see in its tree,
// list, combos and buttons. A test fills the table with seed() before showPage(), because the tree
// is built from the rows present at that moment; the server fixture further down inserts later and
// therefore has to rebuild the tree itself. Selecting tree nodes and typing in the quick search
// change the rows of qMP3, which listedIds() reads back. Playback goes to a fake player that
// writes its calls to player_, so no sound device is needed. The server fixture repeats filtering,
// searching and folder scanning on PostgreSQL and MariaDB.
class Mp3PageWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The page owns the fake it gets from this factory, so the test looks at the calls through
        // player_ instead. The factory is in place before start(), as is the ini entry that
        // switches the library on.
        SetMp3PlayerFactory([this] { return std::make_unique<FakeMp3Player>(player_); });
        writeIni("[Programm]\nMP3=1\n");
        ASSERT_NO_FATAL_FAILURE(start());
    }
    void TearDown() override {
        // The window goes first, while the factory still works. The factory is then cleared
        // because its lambda holds this fixture's pointer, which would dangle in the next test.
        MainWindowTest::TearDown();
        SetMp3PlayerFactory(nullptr);
    }
    // Four records chosen to differ in one respect each: 1 and 3 share artist and album but not
    // FileTyp (1 is music, 2 is video), 2 has another album, and 4 has no artist at all.
    void seed() {
        ASSERT_TRUE(WriteSilentMp3(dir_.file(QStringLiteral("t1.mp3")), 2));
        const QString t1 = dir_.file(QStringLiteral("t1.mp3"));
        exec({"INSERT INTO mp3 (ID, FileTyp, IDV2Artist, IDV2Album, IDV2Titel, IDV2Genre, FileSize, Rating) "
              "VALUES (1, 1, 'Art', 'Alb', 'One', 'Rock', 4096, 3)",
              "INSERT INTO mp3 (ID, FileTyp, IDV2Artist, IDV2Album, IDV2Titel, IDV2Genre) "
              "VALUES (2, 1, 'Art', 'Other', 'Two', 'Pop')",
              "INSERT INTO mp3 (ID, FileTyp, IDV2Artist, IDV2Album, IDV2Titel, IDV2Genre) "
              "VALUES (3, 2, 'Art', 'Alb', 'abc clip', 'Doku')",
              "INSERT INTO mp3 (ID, FileTyp, IDV2Album, IDV2Titel) VALUES (4, 1, 'Nobody', 'No artist')"});
        // Record 1 alone gets a file, the one written above, so tests that play something or use
        // the file button have to stand on it.
        exec(QStringLiteral("UPDATE mp3 SET Handbuch = '%1' WHERE ID = 1").arg(t1));
    }
    void showPage() {
        showTab("pgMain", "tabExtras");
        // The stop at another sheet makes the next call a real change of tab, even if the music
        // sheet was already the current one.
        showTab("pgExtra", "tabExtraLog");
        showTab("pgExtra", "tabExtraMP3");
    }
    // Walks down the tree by node text, one path segment per level, and takes the first match on
    // each level. A missing segment gives nullptr, and so does an empty path. An empty segment is
    // valid and finds a node without text.
    QTreeWidgetItem* node(const QStringList& path) {
        auto* tv = control<QTreeWidget>("tvMP3");
        QTreeWidgetItem* found = nullptr;
        for (const QString& seg : path) {
            QTreeWidgetItem* next = nullptr;
            // Nothing is found yet in the first round, so that round searches the top-level items
            // and later rounds search the children of the last match.
            const int n = found ? found->childCount() : tv->topLevelItemCount();
            for (int i = 0; i < n && !next; ++i) {
                QTreeWidgetItem* c = found ? found->child(i) : tv->topLevelItem(i);
                if (c->text(0) == seg) next = c;
            }
            if (!next) return nullptr;
            found = next;
        }
        return found;
    }
    // Moves the dataset's cursor to the end while reading, so a test that needs a certain record
    // has to call Locate afterwards.
    QList<qint64> listedIds() {
        QList<qint64> ids;
        TDataSet* q = dataset("qMP3");
        for (q->First(); !q->Eof(); q->Next()) ids << q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        return ids;
    }
    FakeMp3Player::Log player_;
};

TEST_F(Mp3PageWindow, FirstShowMakesTheTableAndTheTree) {
    // Dropped after start() but before the page is shown, so the table can only be back if showing
    // the page creates it.
    exec("DROP TABLE mp3");
    showPage();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM mp3")), 0);
    auto* tv = control<QTreeWidget>("tvMP3");
    QStringList roots;
    for (int i = 0; i < tv->topLevelItemCount(); ++i) roots << tv->topLevelItem(i)->text(0);
    // The order matters too: the server test below reaches "*" and "Musik" by their index, 0 and
    // 1.
    EXPECT_EQ(roots, (QStringList{"*", "Musik", "Video", "Playliste"}));
    EXPECT_TRUE(dataset("qMP3")->Active());
    // With an empty table there is no record to delete or rate.
    EXPECT_FALSE(control<QWidget>("spMDelete")->isEnabled());
    EXPECT_FALSE(control<QWidget>("btnMP3RatingP")->isEnabled());
}

TEST_F(Mp3PageWindow, TreeNodesAndQuickSearchNarrowTheList) {
    seed();
    showPage();
    EXPECT_EQ(listedIds().size(), 4);
    ASSERT_NE(node({"Musik", "Art", "Alb"}), nullptr);
    control<QTreeWidget>("tvMP3")->setCurrentItem(node({"Musik", "Art", "Alb"}));
    // Record 3 has the same artist and album but is a video, and record 2 lies in the album
    // "Other", so the node has to filter by type, artist and album together.
    EXPECT_EQ(listedIds(), QList<qint64>{1});
    // With VORAK_SHOTS naming a folder: the page as the user sees it.
    if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty()) {
        control<QTreeWidget>("tvMP3")->expandAll();
        frm_->show();
        // A few rounds of the event loop let layout and painting finish before the window is
        // grabbed.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        frm_->grab().save(shots + QStringLiteral("/mp3-page.png"));
    }
    // A node on the artist level takes in all albums below it; record 3 is the one video of "Art".
    control<QTreeWidget>("tvMP3")->setCurrentItem(node({"Video", "Art"}));
    EXPECT_EQ(listedIds(), QList<qint64>{3});
    // the artist node of the record without artist lists nothing
    ASSERT_NE(node({"Musik", ""}), nullptr);
    control<QTreeWidget>("tvMP3")->setCurrentItem(node({"Musik", ""}));
    EXPECT_TRUE(listedIds().isEmpty());
    // Back to the root first, or the node without artist would keep the list empty whatever the
    // quick search finds.
    control<QTreeWidget>("tvMP3")->setCurrentItem(node({"*"}));
    click("spFilterMP3");
    type("edSchnellsucheMP3", QStringLiteral("abc"));
    auto* q = dynamic_cast<TZQuery*>(dataset("qMP3"));
    // Plain text is searched as a beginning: "abc" becomes "abc%", which fits "abc clip".
    EXPECT_EQ(q->ParamByName(QStringLiteral("Like1"))->Value().toString(), "abc%");
    EXPECT_EQ(listedIds(), QList<qint64>{3});
    // A leading asterisk lifts the tie to the beginning, so "clip" is found at the end of "abc
    // clip".
    type("edSchnellsucheMP3", QStringLiteral("*clip"));
    EXPECT_EQ(listedIds(), QList<qint64>{3});
    // No title here starts with "50". The server test has "500 Meilen" as well, which tells a
    // literal percent sign from a wildcard.
    type("edSchnellsucheMP3", QStringLiteral("50%"));
    EXPECT_TRUE(listedIds().isEmpty());
}

TEST_F(Mp3PageWindow, MovingToAVideoHidesThePlayerAndSwapsTheGenres) {
    seed();
    showPage();
    TDataSet* q = dataset("qMP3");
    auto* genre = control<QComboBox>("cboMP3Genre");
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 1));
    EXPECT_FALSE(control<QWidget>("panMP3Play")->isHidden());
    EXPECT_TRUE(control<QRadioButton>("rbMP3Musik")->isChecked());
    // The music genres follow from index 1 in alphabetical order. "Doku" is used by the video
    // alone, so findText gives -1 for it here and 1 once the video is current.
    EXPECT_EQ(genre->findText(QStringLiteral("Pop")), 1);
    EXPECT_EQ(genre->findText(QStringLiteral("Rock")), 2);
    EXPECT_EQ(genre->findText(QStringLiteral("Doku")), -1);
    // 4096 bytes / 1024 = 4.00 KB. The separator is asked for, so the check holds under any
    // locale.
    EXPECT_EQ(q->FieldByName(QStringLiteral("FileSize"))->DisplayText(), QStringLiteral("4") + DecimalSeparator() + QStringLiteral("00 KB"));
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 3));
    EXPECT_TRUE(control<QWidget>("panMP3Play")->isHidden());
    EXPECT_FALSE(control<QWidget>("spMP3Play")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>("rbMP3Video")->isChecked());
    EXPECT_EQ(genre->findText(QStringLiteral("Doku")), 1);
    // a new genre posted is offered at once, at the top
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 2));
    // The change goes through the dataset, not through SQL, because the page learns of a new genre
    // from the post.
    q->Edit();
    q->FieldByName(QStringLiteral("IDV2Genre"))->SetAsString(QStringLiteral("Ambient"));
    q->Post();
    EXPECT_EQ(value(QStringLiteral("SELECT IDV2Genre FROM mp3 WHERE ID = 2")).toString(), "Ambient");
    EXPECT_EQ(genre->itemText(1), "Ambient");
    // The page's own genre list must have the entry too, since the combo is filled anew when the
    // record type changes.
    EXPECT_EQ(dynamic_cast<TPageMP3*>(frm_->FindMainComponent(QStringLiteral("PageMP3")))->MP3GenreMusik.value(1), "Ambient");
}

TEST_F(Mp3PageWindow, PlayShowsTheTitleAndCloseMinimises) {
    seed();
    showPage();
    TDataSet* q = dataset("qMP3");
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 1));
    ASSERT_TRUE(control<QWidget>("spMP3Play")->isEnabled());
    control<QAbstractButton>("spMP3Play")->click();
    // The path must be the one stored in the record's Handbuch field. On failure the whole call
    // log is printed.
    EXPECT_TRUE(player_.calls.contains(QStringLiteral("load ") + dir_.file(QStringLiteral("t1.mp3"))))
        << player_.calls.join(',').toStdString();
    EXPECT_EQ(control<QLabel>("lbMP3PlayTitel")->text(), "Art\r\nAlb\r\nOne");
    EXPECT_TRUE(control<QWidget>("spMP3Stop")->isEnabled());
    EXPECT_TRUE(control<QTimer>("tmrMP3")->isActive());
    // playback goes on on a video record; closing the window minimises it
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 3));
    // The label belongs to the title being played, not to the current record.
    EXPECT_EQ(control<QLabel>("lbMP3PlayTitel")->text(), "Art\r\nAlb\r\nOne");
    // False means the window stays open while something plays. After the stop below the same call
    // returns true.
    EXPECT_FALSE(frm_->FormClose());
    control<QAbstractButton>("spMP3Stop")->click();
    EXPECT_EQ(control<QLabel>("lbMP3Zeit")->text(), "0:00");
    EXPECT_TRUE(frm_->FormClose());
}

TEST_F(Mp3PageWindow, FileButtonIsOffInReadOnlyMode) {
    seed();
    showPage();
    ASSERT_TRUE(dataset("qMP3")->Locate(QStringLiteral("ID"), 1));
    EXPECT_TRUE(control<QWidget>("spHandbuch12")->isEnabled());
    EXPECT_TRUE(control<QWidget>("spHandbuch12Exec")->isEnabled());
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    // Moving to another record makes the page set its buttons again, and this must not switch the
    // file button back on.
    dataset("qMP3")->Next();
    EXPECT_FALSE(control<QWidget>("spHandbuch12")->isEnabled());
}

}  // namespace

namespace {

// The list's statements, the quick search's escaping and the scan on the server databases.
class Mp3ServerWindow : public MainWindowTest {
protected:
    void TearDown() override {
        // Window first, then the factory, as its lambda holds this fixture's pointer. It also runs
        // when run() has stopped early at a fatal assertion.
        MainWindowTest::TearDown();
        SetMp3PlayerFactory(nullptr);
    }
    void run(const ServerParams& server) {
        SetMp3PlayerFactory([this] { return std::make_unique<FakeMp3Player>(player_); });
        // The server is chosen before the ini section is added and the window started.
        // ASSERT_NO_FATAL_FAILURE is needed because a fatal assertion in a called function does
        // not by itself end this one.
        ASSERT_NO_FATAL_FAILURE(useServer(server));
        {
            // Append keeps what the ini already holds. The block closes the file, and so flushes
            // it, before start() runs.
            QFile ini(dir_.file(QStringLiteral("vorak.ini")));
            ASSERT_TRUE(ini.open(QIODevice::Append));
            ini.write("[Programm]\nMP3=1\n");
        }
        ASSERT_NO_FATAL_FAILURE(start());
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraMP3");
        // the keys from the database's own generator, as the scan's rows get theirs
        exec({"INSERT INTO mp3 (FileTyp, IDV2Artist, IDV2Album, IDV2Titel) VALUES (1, 'Art', 'Alb', '50% mehr')",
              "INSERT INTO mp3 (FileTyp, IDV2Artist, IDV2Album, IDV2Titel) VALUES (1, 'Art', 'Other', '500 Meilen')",
              "INSERT INTO mp3 (FileTyp, IDV2Artist, IDV2Album, IDV2Titel) VALUES (2, 'Art', 'Alb', 'clip')"});
        auto* page = dynamic_cast<TPageMP3*>(frm_->FindMainComponent(QStringLiteral("PageMP3")));
        ASSERT_NE(page, nullptr);
        // The rows came in by SQL after the page was shown, so the tree has to be rebuilt by hand.
        page->MP3Tree(0);
        auto* tv = control<QTreeWidget>("tvMP3");
        QTreeWidgetItem* music = tv->topLevelItem(1);
        // One artist with the albums "Alb" and "Other"; the clip has FileTyp 2 and must not appear
        // under music.
        ASSERT_TRUE(music && music->childCount() == 1 && music->child(0)->childCount() == 2);
        tv->setCurrentItem(music->child(0)->child(0));  // Musik / Art / Alb
        TDataSet* q = dataset("qMP3");
        EXPECT_EQ(q->RecordCount(), 1);
        tv->setCurrentItem(tv->topLevelItem(0));
        click("spFilterMP3");
        type("edSchnellsucheMP3", QStringLiteral("50%"));
        // The typed percent sign has to count as a character. As a wildcard it would find "500
        // Meilen" too and give two rows.
        ASSERT_EQ(q->RecordCount(), 1);
        EXPECT_EQ(q->FieldByName(QStringLiteral("IDV2Titel"))->AsString(), "50% mehr");
        // "eil" stands inside "Meilen" and in neither of the other titles.
        type("edSchnellsucheMP3", QStringLiteral("*eil"));
        ASSERT_EQ(q->RecordCount(), 1);
        EXPECT_EQ(q->FieldByName(QStringLiteral("IDV2Titel"))->AsString(), "500 Meilen");
        // a scan, twice: the second posts nothing
        QDir(dir_.path()).mkpath(QStringLiteral("tree/A/B"));
        ASSERT_TRUE(WriteSilentMp3(dir_.file(QStringLiteral("tree/A/B/song.mp3")), 1));
        // The content is the same silent MP3; the file name's ending is what makes it a video.
        ASSERT_TRUE(WriteSilentMp3(dir_.file(QStringLiteral("tree/clip.avi")), 1));
        // The answer to the folder question that the scan asks.
        dialogs_.directory = dir_.file(QStringLiteral("tree"));
        control<QAction>("mnMP3ReadVerz")->trigger();
        // The condition on Handbuch leaves out the three rows inserted above. The song takes
        // artist A and album B from its folders, while the clip lies directly in the scanned
        // folder and gets neither, nor a bitrate.
        EXPECT_EQ(table(QStringLiteral("SELECT FileTyp, IDV2Artist, IDV2Album, IDV2Titel, FileBitrate FROM mp3 "
                                       "WHERE Handbuch IS NOT NULL ORDER BY FileTyp")),
                  (QStringList{"1|A|B|song|128", "2|NULL|NULL|clip|NULL"}));
        EXPECT_TRUE(logLines().filter(QStringLiteral("(MP3ReadVerz)")).isEmpty()) << logLines().join('\n').toStdString();
        // Whole rows are compared, so a second scan that rewrote a value would be noticed as well
        // as one that added a row.
        const QStringList rows = table(QStringLiteral("SELECT * FROM mp3 ORDER BY ID"));
        control<QAction>("mnMP3ReadVerz")->trigger();
        EXPECT_EQ(table(QStringLiteral("SELECT * FROM mp3 ORDER BY ID")), rows);
    }
    FakeMp3Player::Log player_;
};

TEST_F(Mp3ServerWindow, PostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    run(server);
}

TEST_F(Mp3ServerWindow, MariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    run(server);
}

}  // namespace

namespace {

TEST_F(Mp3PageWindow, GridEditorsForOptionsAndGenre) {
    seed();
    showPage();
    auto* grid = control<TDBGrid>("grdMP3");
    TDataSet* q = dataset("qMP3");
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 1));
    // Finds a column by its field name, skipping columns without a field, and gives -1 if there is
    // none.
    auto column = [&](const char* name) {
        for (int c = 0; c < grid->Model().columnCount(); ++c)
            if (TField* f = grid->Model().ColumnField(c); f && f->FieldName() == QLatin1String(name)) return c;
        return -1;
    };
    const int opt = column("OptB");
    ASSERT_GE(opt, 0);
    // RecNo counts from 1 and model rows from 0, so record number 1 is row 0.
    grid->setCurrentIndex(grid->model()->index(q->RecNo() - 1, opt));
    grid->edit(grid->currentIndex());
    QComboBox* combo = nullptr;
    // The grid does not hand out its editor, so it is looked up among all widgets by the start of
    // its object name.
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName().startsWith(QLatin1String("GridLangList"))) combo = qobject_cast<QComboBox*>(w);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);  // "", "ja", "nein"
    EXPECT_EQ(combo->itemText(1), "ja");
    combo->setCurrentIndex(1);
    // Qt sends activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand.
    emit combo->activated(1);
    // The editor may have posted already; a post is made only if the dataset is still being
    // edited.
    if (q->State() != TDataSetState::Browse) q->Post();
    EXPECT_EQ(value(QStringLiteral("SELECT OptB FROM mp3 WHERE ID = 1")).toInt(), 1);
}

}  // namespace
