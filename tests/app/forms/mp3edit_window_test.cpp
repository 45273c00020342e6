// The music page's editing rules and file actions as the window runs them: the name check
// and the automatic tag writing of a post, the rating buttons, the file menu's enabling,
// the file button's tag reading, tag saving over the list, the global change of the listed
// records and deleting a record with its file.
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "../../media/mp3_fixture.h"
#include "../../media/mp3player_fake.h"
#include "ui/mainutils.h"
#include "mainwindow_fixture.h"
#include "media/forms/fMP3Aend.h"
#include "media/forms/pagemp3.h"
#include "ui/forms/linkbuttons.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// SetUp already starts the window, but with no songs. A test adds its records and files first and
// then calls showPage(), so that the list opens with them.
class Mp3EditWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Set before start(), so that a player created by the window is the fake one. Every fake
        // writes to the same log, which the test reads.
        SetMp3PlayerFactory([this] { return std::make_unique<FakeMp3Player>(player_); });
        QDir(dir_.path()).mkpath(QStringLiteral("hb"));
        // The setting has to be on disk before start(), which brings the window up with the music
        // page switched on.
        writeIni("[Programm]\nMP3=1\n");
        ASSERT_NO_FATAL_FAILURE(start());
    }
    void TearDown() override {
        // The base goes first. Then the hooks that outlive the window are cleared; the player
        // factory in particular holds this fixture's address and must not reach the next test.
        MainWindowTest::TearDown();
        SetMp3PlayerFactory(nullptr);
        SetLinkMacroDirs({});
        TfrmMP3Aend::SetRunner({});
    }
    // A tagged file and its record (kind 1, artist "Art", album "Alb", title "One").
    QString song(qint64 id, const QString& name, int kind = 1, const QString& stored = {}) {
        // File and record carry the same values at first, so a later difference comes from the
        // test. With stored given, the record holds that text as its path, while the file still
        // lies at the path returned.
        const QString path = dir_.file(name);
        // EXPECT and not ASSERT, because an ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(WriteSilentMp3(path, 1));
        EXPECT_TRUE(TagV2(path, {{"TPE1", "Art"}, {"TALB", "Alb"}, {"TIT2", "One"}}));
        exec(QStringLiteral("INSERT INTO mp3 (ID, FileTyp, IDV2Artist, IDV2Album, IDV2Titel, Handbuch) "
                            "VALUES (%1, %2, 'Art', 'Alb', 'One', '%3')")
                 .arg(id)
                 .arg(kind)
                 .arg(stored.isEmpty() ? path : stored));
        return path;
    }
    void showPage() {
        showTab("pgMain", "tabExtras");
        // Going through the log page makes the last call a real page change even if the music page
        // was already in front.
        showTab("pgExtra", "tabExtraLog");
        showTab("pgExtra", "tabExtraMP3");
    }
    TDataSet* q() { return dataset("qMP3"); }
    void at(qint64 id) { ASSERT_TRUE(q()->Locate(QStringLiteral("ID"), qlonglong(id))); }
    // Starts an edit only from Browse. In Edit or Insert the value joins the pending change, so
    // several calls make up one post. Posting is left to the caller.
    void set(const char* field, const QVariant& v) {
        if (q()->State() == TDataSetState::Browse) q()->Edit();
        q()->FieldByName(QLatin1String(field))->SetAsVariant(v);
    }
    // Kept in the fixture so that it can be read after the player has stopped.
    FakeMp3Player::Log player_;
};

// A post writes to the file only if the box is ticked, the record is music, its path is unchanged
// and a tag value changed. Apart from the box, each unwritten case breaks one of these conditions.
TEST_F(Mp3EditWindow, PostChecksTheNamesAndWritesChangedTags) {
    const QString one = song(1, QStringLiteral("one.mp3"));
    const QString two = song(2, QStringLiteral("two.mp3"));
    const QString vid = song(3, QStringLiteral("video.mp3"), 2);
    // The record stores the macro form, while the file itself lies in the directory "hb" that the
    // macro is set to below.
    const QString macro = song(4, QStringLiteral("hb/macro.mp3"), 1, QStringLiteral("($H)/macro.mp3"));
    LinkMacroDirs dirs;
    dirs.handbuch = dir_.file(QStringLiteral("hb"));
    SetLinkMacroDirs(dirs);
    showPage();
    // The written cases depend on automatic writing being on from the start.
    ASSERT_TRUE(control<QCheckBox>("chkMP3AendInFile")->isChecked());
    struct Case {
        const char* name;
        qint64 id;
        // The first value is compared with the file's title frame, so a case that expects a write
        // has to list the title first.
        std::vector<std::pair<const char*, QVariant>> values;
        QString file;
        bool written;
    } cases[] = {
        {"only Info", 1, {{"Info", "x"}}, one, false},
        {"the title", 1, {{"IDV2Titel", "Neu"}}, one, true},
        {"path and title", 2, {{"IDV2Titel", "Anders"}, {"Handbuch", dir_.file("elsewhere.mp3")}}, two, false},
        {"a video record", 3, {{"IDV2Titel", "Neu"}}, vid, false},
        {"a path with a directory macro", 4, {{"IDV2Titel", "Makro"}}, macro, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        at(c.id);
        // The whole file is compared, so a write that changed something other than the title would
        // show as well.
        const QByteArray before = FileBytes(c.file);
        for (const auto& [f, v] : c.values) set(f, v);
        // The page's save button posts, so the checks run as they do for a user.
        control<QAbstractButton>("spMSave")->click();
        EXPECT_EQ(q()->State(), TDataSetState::Browse);
        EXPECT_EQ(FileBytes(c.file) != before, c.written);
        if (c.written) {
            EXPECT_EQ(QString::fromStdString(FrameOf(c.file, "TIT2")), c.values.front().second.toString());
        }
    }
    // the rating posts without touching the file
    at(1);
    // Read again, because the title case above has already changed this file.
    const QByteArray before = FileBytes(one);
    control<QAbstractButton>("btnMP3RatingP")->click();
    q()->Post();
    // The record had no rating; one step up from nothing gives 1.
    EXPECT_EQ(value(QStringLiteral("SELECT Rating FROM mp3 WHERE ID = 1")).toInt(), 1);
    EXPECT_EQ(FileBytes(one), before);
    // no names: the message and the record stays in edit
    at(2);
    set("IDV2Artist", QString());
    set("IDV2Album", QString());
    set("IDV2Titel", QString());
    // Artist, album and title are all empty now, so the post is refused and the edit stays open
    // until the Cancel below.
    control<QAbstractButton>("spMSave")->click();
    EXPECT_EQ(q()->State(), TDataSetState::Edit);
    ASSERT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_EQ(dialogs_.messages.last(), "Bitte Bezeichnung eingeben! (MP3: Titel)") << dialogs_.messages.last().toStdString();
    q()->Cancel();
}

TEST_F(Mp3EditWindow, RatingButtonsStayWithinTheRange) {
    exec({"INSERT INTO mp3 (ID, FileTyp, IDV2Titel, Rating) VALUES (1, 1, 'a', 10)",
          "INSERT INTO mp3 (ID, FileTyp, IDV2Titel, Rating) VALUES (2, 1, 'b', -10)",
          "INSERT INTO mp3 (ID, FileTyp, IDV2Titel) VALUES (3, 1, 'c')"});
    showPage();
    struct Case {
        qint64 id;
        const char* button;
        int rating;
    } cases[] = {{1, "btnMP3RatingP", 10}, {2, "btnMP3RatingM", -10}, {3, "btnMP3RatingM", -1}, {1, "btnMP3RatingM", 9}};
    // Record 1 is used twice. The first case leaves it at the upper limit of 10, so the step down
    // in the last one gives 9. In record 3 a missing rating counts as 0 and becomes -1.
    for (const Case& c : cases) {
        at(c.id);
        control<QAbstractButton>(c.button)->click();
        // At a limit the click may leave nothing to post.
        if (q()->State() != TDataSetState::Browse) q()->Post();
        EXPECT_EQ(value(QStringLiteral("SELECT Rating FROM mp3 WHERE ID = %1").arg(c.id)).toInt(), c.rating) << c.id;
    }
    // the field itself stays read-only for every other way of editing
    EXPECT_TRUE(q()->FieldByName(QStringLiteral("Rating"))->ReadOnly());
}

TEST_F(Mp3EditWindow, FileButtonReadsTheChosenFilesTags) {
    exec({"INSERT INTO mp3 (ID, FileTyp, IDV2Titel) VALUES (1, 0, 'leer')"});
    const QString path = dir_.file(QStringLiteral("Lied.MP3"));
    ASSERT_TRUE(WriteSilentMp3(path, 2));
    ASSERT_TRUE(TagV2(path, {{"TPE1", "Künstler"}, {"TALB", "Platte"}, {"TIT2", "Lied"}, {"TRCK", "4"}}));
    showPage();
    at(1);
    // Answers the file dialog with the tagged file, so no dialog opens.
    TLinkButtons::Of(frm_)->RunOpenDialog = [&](TOpenDialog&) { return path; };
    control<QAbstractButton>("spHandbuch12")->click();
    // The values are only entered; the record stays open so that they can still be checked or
    // dropped.
    EXPECT_EQ(q()->State(), TDataSetState::Edit);
    q()->Post();
    // Kind 0 became 1 through the extension, in capitals here. The last two columns, "1 3" and
    // 128, describe the audio itself and are not among the tags written above.
    EXPECT_EQ(table(QStringLiteral("SELECT FileTyp, IDV2Artist, IDV2Album, IDV2Titel, IDV2Track, FileVersion, FileBitrate "
                                   "FROM mp3 WHERE ID = 1")),
              QStringList{"1|Künstler|Platte|Lied|4|1 3|128"});
}

TEST_F(Mp3EditWindow, MenuEntriesFollowTheListAndTheMode) {
    song(1, QStringLiteral("one.mp3"));
    showPage();
    auto* menu = control<QMenu>("popMP3");
    auto on = [&](const char* n) { return control<QAction>(n)->isEnabled(); };
    at(1);
    // The entries are switched when the menu is about to show. Without this signal they would keep
    // the state of the last opening.
    emit menu->aboutToShow();
    EXPECT_TRUE(on("mnMP3ID3TagRead"));
    EXPECT_TRUE(on("mnMP3ReadVerz"));
    EXPECT_FALSE(on("mnMP3GlobAend"));  // no filter, the "*" node
    // Filtering by the record's artist narrows the list, and only then is a change of the whole
    // list offered.
    click("spMP3FilterArtist");
    emit menu->aboutToShow();
    EXPECT_TRUE(on("mnMP3GlobAend"));
    frm_->ToggleReadOnly();
    emit menu->aboutToShow();
    EXPECT_FALSE(on("mnMP3ID3TagRead"));
    EXPECT_FALSE(on("mnMP3ReadVerz"));
    EXPECT_FALSE(on("mnMP3GlobAend"));
    // Saving tags stays available in read-only mode, since it writes to the files and not to the
    // records.
    EXPECT_TRUE(on("mnMP3IDTagSave"));
}

TEST_F(Mp3EditWindow, MenusFollowTheKindTheNodeAndAnEmptyList) {
    song(1, QStringLiteral("one.mp3"));
    song(2, QStringLiteral("video.mp3"), 2);
    showPage();
    auto* tv = control<QTreeWidget>("tvMP3");
    // Finds a top entry by its text, or a child below it if one is named. Returns null when there
    // is no match.
    auto node = [&](const QString& root, const QString& child) -> QTreeWidgetItem* {
        for (int i = 0; i < tv->topLevelItemCount(); ++i) {
            QTreeWidgetItem* r = tv->topLevelItem(i);
            if (r->text(0) != root) continue;
            if (child.isEmpty()) return r;
            for (int k = 0; k < r->childCount(); ++k)
                if (r->child(k)->text(0) == child) return r->child(k);
        }
        return nullptr;
    };
    // the entries that are on: the file menu as it opens, the delete menu from the button's right click
    auto on = [&] {
        emit control<QMenu>("popMP3")->aboutToShow();
        QStringList names;
        // The first five letters, "mnMP3", are cut off, so "mnMP3ReadVerz" is listed as
        // "ReadVerz". The names come in the order of this list, and the expected strings have to
        // follow it.
        for (const char* n : {"mnMP3ID3TagRead", "mnMP3Integrieren", "mnMP3ReadVerz", "mnMP3GlobAend", "mnMP3IDTagSave"})
            if (control<QAction>(n)->isEnabled()) names << QLatin1String(n).mid(5);
        // Turned the wrong way round first, so that the state read below must have been set by the
        // right click and is not left over from the step before.
        control<QAction>("mnMP3Del")->setEnabled(!control<QAction>("mnMP3Del")->isEnabled());
        emit control<QWidget>("spMDelete")->customContextMenuRequested(QPoint(1, 1));
        auto* del = control<QMenu>("popMP3Del");
        EXPECT_TRUE(del->isVisible());
        // Closed again so that the next step can tell its own popup from this one.
        del->hide();
        if (control<QAction>("mnMP3Del")->isEnabled()) names << QStringLiteral("Del");
        return names.join(QLatin1Char(' '));
    };
    // Each step builds on the one before: the chosen node, the filter and the mode carry over, so
    // the order cannot be changed. Reading tags needs a music record, the global change needs an
    // artist node, and deleting needs a record.
    struct Step {
        const char* name;
        std::function<void()> to;
        const char* expected;
    } steps[] = {
        {"a video record under *", [&] { at(2); }, "Integrieren ReadVerz IDTagSave Del"},
        {"a music artist node", [&] { tv->setCurrentItem(node(QStringLiteral("Musik"), QStringLiteral("Art"))); },
         "ID3TagRead Integrieren ReadVerz GlobAend IDTagSave Del"},
        {"the music node itself", [&] { tv->setCurrentItem(node(QStringLiteral("Musik"), {})); },
         "ID3TagRead Integrieren ReadVerz IDTagSave Del"},
        {"an empty list with the filter down",
         [&] {
             tv->setCurrentItem(node(QStringLiteral("*"), {}));
             // Opens the filter line, so that the text typed next empties the list.
             click("spFilterMP3");
             type("edSchnellsucheMP3", QStringLiteral("zzz"));
             ASSERT_TRUE(q()->IsEmpty());
         },
         "Integrieren ReadVerz IDTagSave"},
        {"read-only with a record", [&] {
             // Undoes the filter of the step before; otherwise record 1 would not be in the list
             // and could not be found.
             type("edSchnellsucheMP3", QString());
             click("spFilterMP3");
             at(1);
             frm_->ToggleReadOnly();
         },
         "IDTagSave"},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        st.to();
        EXPECT_EQ(on(), st.expected);
    }
}

TEST_F(Mp3EditWindow, ATitleTypedIntoItsEditReachesTheFile) {
    const QString one = song(1, QStringLiteral("one.mp3"));
    showPage();
    at(1);
    ASSERT_TRUE(control<QCheckBox>("chkMP3AendInFile")->isChecked());
    // Goes through the bound edit like a user's typing, where the other tests set the field
    // directly.
    type("dbedMP3Titel", QStringLiteral("Getippt"));
    click("spMSave");
    EXPECT_EQ(q()->State(), TDataSetState::Browse);
    EXPECT_EQ(value(QStringLiteral("SELECT IDV2Titel FROM mp3 WHERE ID = 1")).toString(), "Getippt");
    EXPECT_EQ(FrameOf(one, "TIT2"), "Getippt");
    // with the box cleared the file stays as it is
    control<QCheckBox>("chkMP3AendInFile")->setChecked(false);
    // The list takes the new title, while the file keeps "Getippt" from the save before.
    type("dbedMP3Titel", QStringLiteral("Nur in der Liste"));
    click("spMSave");
    EXPECT_EQ(value(QStringLiteral("SELECT IDV2Titel FROM mp3 WHERE ID = 1")).toString(), "Nur in der Liste");
    EXPECT_EQ(FrameOf(one, "TIT2"), "Getippt");
    // a new record on an existing file: the box ticked, yet the file is not touched
    control<QCheckBox>("chkMP3AendInFile")->setChecked(true);
    const QString other = dir_.file(QStringLiteral("other.mp3"));
    ASSERT_TRUE(WriteSilentMp3(other, 1));
    // The old title differs from the one entered below, so a write would show up in the bytes.
    ASSERT_TRUE(TagV2(other, {{"TIT2", "Alt"}}));
    const QByteArray before = FileBytes(other);
    click("spMNew");
    // The new record has no earlier path to compare with, and its post must leave the file alone,
    // unlike the edit of an existing record.
    ASSERT_EQ(q()->State(), TDataSetState::Insert);
    set("FileTyp", 1);
    set("Handbuch", other);
    type("dbedMP3Titel", QStringLiteral("Neuer Titel"));
    click("spMSave");
    EXPECT_EQ(q()->State(), TDataSetState::Browse);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM mp3 WHERE IDV2Titel = 'Neuer Titel'")), 1);
    EXPECT_EQ(FileBytes(other), before);
}

TEST_F(Mp3EditWindow, TagSavingWritesOnlyMusicFilesThatDiffer) {
    const QString one = song(1, QStringLiteral("one.mp3"));
    const QString vid = song(2, QStringLiteral("video.mp3"), 2);
    // Changed by SQL before the page opens, so records and files differ without a post having
    // written the tags.
    exec({"UPDATE mp3 SET IDV2Titel = 'Neu' WHERE ID IN (1, 2)"});
    showPage();
    const QByteArray video = FileBytes(vid);
    control<QAction>("mnMP3IDTagSave")->trigger();
    EXPECT_EQ(FrameOf(one, "TIT2"), "Neu");
    // The video's title differs from its file as well, but it is not music.
    EXPECT_EQ(FileBytes(vid), video);
    // One line in the log, so one file was written.
    EXPECT_EQ(logLines().filter(QStringLiteral("Change in MP3 file: ")), QStringList{"Change in MP3 file: " + one});
    // declined: nothing
    exec({"UPDATE mp3 SET IDV2Titel = 'Wieder' WHERE ID = 1"});
    // Answers the next question with No.
    dialogs_.yesAnswers = {false};
    // Loads the new title into the list. Without it the record would match the file, and an
    // unchanged file would prove nothing.
    q()->Refresh();
    control<QAction>("mnMP3IDTagSave")->trigger();
    EXPECT_EQ(FrameOf(one, "TIT2"), "Neu");
}

TEST_F(Mp3EditWindow, DeletingTheRecordTakesItsFile) {
    const QString one = song(1, QStringLiteral("one.mp3"));
    const QString two = song(2, QStringLiteral("two.mp3"));
    // A directory with the name of a music file, and a record that points to it.
    QDir(dir_.path()).mkpath(QStringLiteral("folder.mp3"));
    exec(QStringLiteral("INSERT INTO mp3 (ID, FileTyp, IDV2Titel, Handbuch) VALUES (3, 1, 'dir', '%1')")
             .arg(dir_.file(QStringLiteral("folder.mp3"))));
    showPage();
    auto del = [&] { control<QAction>("mnMP3Del")->trigger(); };
    // declined
    at(2);
    // With No, both the record and the file have to stay.
    dialogs_.yesAnswers = {false};
    del();
    EXPECT_TRUE(QFileInfo::exists(two));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM mp3 WHERE ID = 2")), 1);
    // a pending edit is cancelled, record and file kept
    at(2);
    set("Info", "x");
    // During an edit the command drops the pending change and deletes nothing.
    del();
    EXPECT_TRUE(QFileInfo::exists(two));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM mp3 WHERE ID = 2")), 1);
    EXPECT_EQ(q()->State(), TDataSetState::Browse);
    // the playing record: the player stops before the file goes
    at(1);
    control<QAbstractButton>("spMP3Play")->click();
    // The state is 1 while playing and 0 once stopped. It is checked here so that the change to 0
    // below means something.
    ASSERT_EQ(frm_->MP3Player->MP3State, 1);
    del();
    EXPECT_EQ(frm_->MP3Player->MP3State, 0);
    // The player has to let go of the file, not just pause, before it is removed.
    EXPECT_TRUE(player_.calls.contains(QStringLiteral("unload")));
    EXPECT_FALSE(QFileInfo::exists(one));
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM mp3 WHERE ID = 1")), 0);
    // the question names the file that goes with the record
    EXPECT_EQ(dialogs_.questions.last(), QStringLiteral("Wollen Sie wirklich den Datensatz löschen?\n") + one);
    // a directory is never deleted
    at(3);
    del();
    // The record goes even though what it points to is kept.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM mp3 WHERE ID = 3")), 0);
    EXPECT_TRUE(QFileInfo(dir_.file(QStringLiteral("folder.mp3"))).isDir());
    // a link: the record goes, the file it points to stays
    QDir(dir_.path()).mkpath(QStringLiteral("outside"));
    const QString target = dir_.file(QStringLiteral("outside/kept.mp3"));
    ASSERT_TRUE(WriteSilentMp3(target, 1));
    const QString link = dir_.file(QStringLiteral("link.mp3"));
    // The record will hold the link's path. Following it during the deletion would remove a file
    // elsewhere.
    ASSERT_TRUE(QFile::link(target, link));
    exec(QStringLiteral("INSERT INTO mp3 (ID, FileTyp, IDV2Titel, Handbuch) VALUES (4, 1, 'link', '%1')").arg(link));
    // The row was inserted past the open list, which has to load it before at(4) can find it.
    q()->Refresh();
    at(4);
    del();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM mp3 WHERE ID = 4")), 0);
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(Mp3EditWindow, GlobalChangeSetsTheValueOnEveryListedRecord) {
    // The click routine must not be listed among those the program has still to provide.
    EXPECT_FALSE(IsRoutineToCome(QStringLiteral("mnMP3GlobAendClick")));
    const QString one = song(1, QStringLiteral("one.mp3"));
    const QString two = song(2, QStringLiteral("two.mp3"));
    // A song by another artist. It is outside the chosen node and has to keep its values.
    exec({"INSERT INTO mp3 (ID, FileTyp, IDV2Artist, IDV2Album, IDV2Titel, IDV2Year) VALUES (3, 1, 'Other', 'X', 'Y', '1990')"});
    showPage();
    auto* tv = control<QTreeWidget>("tvMP3");
    QTreeWidgetItem* artist = nullptr;
    // Looks for the artist "Art" below "Musik"; choosing it limits the list to records 1 and 2.
    for (int i = 0; i < tv->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* music = tv->topLevelItem(i); music->text(0) == QLatin1String("Musik"))
            for (int k = 0; k < music->childCount(); ++k)
                if (music->child(k)->text(0) == QLatin1String("Art")) artist = music->child(k);
    ASSERT_NE(artist, nullptr);
    tv->setCurrentItem(artist);
    ASSERT_EQ(q()->RecordCount(), 2);
    // The cancelled round comes first, because it needs the original artist both in the records
    // and in the files.
    struct Case {
        const char* name;
        const char* artist;  // typed into edArtist
        bool ok;
        QStringList rows;
        std::string frame;  // TPE1 of both files afterwards
    } cases[] = {
        {"cancelled", "Neu", false, {"1|Art", "2|Art", "3|Other"}, "Art"},
        {"a new artist", "Neu", true, {"1|Neu", "2|Neu", "3|Other"}, "Neu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        TfrmMP3Aend::SetRunner([&](TfrmMP3Aend& d) {
            // Taken before anything is typed, so it shows what the dialog offers at the start: the
            // artist and album that the listed records share.
            shown = d.edArtist->text() + QLatin1Char('|') + d.edAlbum->text();
            // With VORAK_SHOTS naming a folder: the dialog as the user sees it.
            if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty() && c.ok) {
                d.show();
                QCoreApplication::processEvents();
                d.grab().save(shots + QStringLiteral("/mp3-global-change.png"));
            }
            d.edArtist->setText(QLatin1String(c.artist));
            (c.ok ? d.btnOK : d.btnCancel)->click();
            // Returns what the button left behind, as running the dialog would.
            return d.result();
        });
        control<QAction>("mnMP3GlobAend")->trigger();
        EXPECT_EQ(shown, "Art|Alb");
        EXPECT_EQ(table(QStringLiteral("SELECT ID, IDV2Artist FROM mp3 ORDER BY ID")), c.rows);
        // with the automatic tag writing on, each posted record's file follows
        EXPECT_EQ(FrameOf(one, "TPE1"), c.frame);
        EXPECT_EQ(FrameOf(two, "TPE1"), c.frame);
        // No record may be left in edit, whether the dialog was accepted or not.
        EXPECT_EQ(q()->State(), TDataSetState::Browse);
    }
    // records that already carry the value are not posted
    QStringList statements;
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind) { statements << sql; });
    control<QAction>("mnMP3GlobAend")->trigger();
    DB().RemoveStatementListener(listener);
    EXPECT_TRUE(statements.filter(QRegularExpression(QStringLiteral("^\\s*UPDATE"), QRegularExpression::CaseInsensitiveOption)).isEmpty())
        << statements.join('\n').toStdString();
    // read-only: the entry is off and the dialog never opens
    frm_->ToggleReadOnly();
    bool opened = false;
    // Takes the place of the runner above and only notes that a dialog was opened.
    TfrmMP3Aend::SetRunner([&](TfrmMP3Aend& d) {
        opened = true;
        return int(d.result());
    });
    control<QAction>("mnMP3GlobAend")->trigger();
    EXPECT_FALSE(opened);
}

}  // namespace

namespace {

// Adds a directory tree to scan. tree() builds it and chooses it in the directory dialog, so it
// has to run before scan().
class Mp3ScanWindow : public Mp3EditWindow {
protected:
    void tree() {
        // Files below "_old" are not expected in the list, although x.mp3 there is a valid song.
        QDir(dir_.path()).mkpath(QStringLiteral("tree/_old"));
        QDir(dir_.path()).mkpath(QStringLiteral("tree/Artist/Best of Vol. 2"));
        ASSERT_TRUE(WriteSilentMp3(dir_.file(QStringLiteral("tree/_old/x.mp3")), 1));
        ASSERT_TRUE(WriteSilentMp3(dir_.file(QStringLiteral("tree/Song.MP3")), 1));
        ASSERT_TRUE(TagV2(dir_.file(QStringLiteral("tree/Song.MP3")), {{"TPE1", "Band"}, {"TALB", "Platte"}, {"TIT2", "Lied"}}));
        // The content is the same silent audio as in the songs; only the extension makes it a
        // video of kind 2.
        ASSERT_TRUE(WriteSilentMp3(dir_.file(QStringLiteral("tree/clip.mpg")), 1));
        // Has no tags, so its values can only come from the folder and file names.
        ASSERT_TRUE(WriteSilentMp3(dir_.file(QStringLiteral("tree/Artist/Best of Vol. 2/x.m4a")), 1));
        // The answer given when the window asks for a directory.
        dialogs_.directory = dir_.file(QStringLiteral("tree"));
    }
    void scan() {
        // Opening the menu sets which entries are enabled, and triggering a disabled action does
        // nothing.
        emit control<QMenu>("popMP3")->aboutToShow();
        control<QAction>("mnMP3ReadVerz")->trigger();
    }
    QString status() { return frm_->stBar->PanelText(1); }
};

TEST_F(Mp3ScanWindow, ReadsTheTreeOnceAndCountsWhatWasNotMet) {
    // Its file lies outside the tree, so the scan never meets it, and it is the one counted in the
    // status bar.
    exec({"INSERT INTO mp3 (ID, FileTyp, IDV2Titel, Handbuch) VALUES (1, 1, 'elsewhere', '/nowhere/a.mp3')"});
    showPage();
    tree();
    scan();
    const QString t = dir_.file(QStringLiteral("tree"));
    auto size = [&](const char* f) { return QString::number(QFileInfo(t + QLatin1String(f)).size()); };
    // The tagged song takes its values from the file. For x.m4a the artist is the folder "Artist"
    // and the title the name "x"; its album folder "Best of Vol. 2" is cut at the dot and gives
    // "Best of Vol". The video gets only a title, and artist and album stay NULL.
    EXPECT_EQ(table(QStringLiteral("SELECT FileTyp, IDV2Artist, IDV2Album, IDV2Titel, FileSize, Handbuch FROM mp3 "
                                   "WHERE ID <> 1 ORDER BY Handbuch")),
              (QStringList{"1|Artist|Best of Vol|x|" + size("/Artist/Best of Vol. 2/x.m4a") + "|" + t +
                               "/Artist/Best of Vol. 2/x.m4a",
                           "1|Band|Platte|Lied|" + size("/Song.MP3") + "|" + t + "/Song.MP3",
                           "2|NULL|NULL|clip|" + size("/clip.mpg") + "|" + t + "/clip.mpg"}));
    EXPECT_EQ(value(QStringLiteral("SELECT FileBitrate FROM mp3 WHERE IDV2Titel = 'Lied'")).toInt(), 128);
    EXPECT_EQ(status(), "1");
    // The list has to be open again after the scan.
    EXPECT_TRUE(dataset("qMP3")->Active());
    // the same tree again: nothing posted
    const QVariant changed = value(QStringLiteral("SELECT MAX(AendDatum) FROM mp3"));
    // All columns are kept, so that any change to a row by the second scan is noticed.
    const QStringList rows = table(QStringLiteral("SELECT * FROM mp3 ORDER BY ID"));
    QStringList statements;
    // Listens only during the second scan. Queries are allowed, but no statement may start with
    // INSERT or UPDATE.
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind) { statements << sql; });
    scan();
    DB().RemoveStatementListener(listener);
    EXPECT_TRUE(statements.filter(QRegularExpression(QStringLiteral("^\\s*(INSERT|UPDATE)"), QRegularExpression::CaseInsensitiveOption)).isEmpty())
        << statements.join('\n').toStdString();
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM mp3 ORDER BY ID")), rows);
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(AendDatum) FROM mp3")), changed);
}

}  // namespace

namespace {

TEST_F(Mp3ScanWindow, ARejectedRowIsLoggedAndTheOthersStored) {
    // The trigger refuses the row titled "clip", which the scan makes from clip.mpg. ABORT undoes
    // only that one statement.
    exec({"CREATE TRIGGER no_clips BEFORE INSERT ON mp3 WHEN NEW.IDV2Titel = 'clip' "
          "BEGIN SELECT RAISE(ABORT, 'no clips'); END"});
    showPage();
    tree();
    scan();
    const QString clip = dir_.file(QStringLiteral("tree/clip.mpg"));
    // The suffix picks out the scan's own messages, and exactly one is expected for the one
    // refused row.
    const QStringList lines = logLines().filter(QStringLiteral(" (MP3ReadVerz)"));
    ASSERT_EQ(lines.size(), 1) << logLines().join('\n').toStdString();
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("E: "))) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral(" File: ") + clip + QStringLiteral(" (MP3ReadVerz)")));
    // The database's own message is passed on, so the log tells why the row was refused.
    EXPECT_TRUE(lines.first().contains(QStringLiteral("no clips")));
    // Both other files are stored, so neither the failure nor its message ended the scan or took
    // back its rows.
    EXPECT_EQ(column(QStringLiteral("SELECT IDV2Titel FROM mp3 ORDER BY IDV2Titel")), (QList<QVariant>{"Lied", "x"}));
}

}  // namespace
