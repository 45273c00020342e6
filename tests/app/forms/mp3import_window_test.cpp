// The import window as the music page opens it: one window for the program run, a folder
// staged with an action per file, staged tags written into the files, the two lists
// filtered, staged rows deleted with their files, the final step refused and the library
// panel's width kept in the table file.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>

#include "../../media/mp3_fixture.h"
#include "../../media/mp3player_fake.h"
#include "database/connection.h"
#include "mainwindow_fixture.h"
#include "media/forms/fMP3Aend.h"
#include "media/forms/fMP3Integrieren.h"
#include "media/forms/pagemp3.h"
#include "media/mp3import.h"
#include "tablerows.h"
#include "ui/colors.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;
using namespace vorak::test;

namespace {

class Mp3ImportWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        SetMp3PlayerFactory([this] { return std::make_unique<FakeMp3Player>(player_); });
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        SetMp3PlayerFactory(nullptr);
        TfrmMP3Aend::SetRunner({});
    }
    // Starts the window with the music library on (after useServer: on that server).
    void begin(const QByteArray& programLines = {}) {
        QFile ini(dir_.file(QStringLiteral("vorak.ini")));
        const QByteArray db = scratch_ && ini.open(QIODevice::ReadOnly) ? ini.readAll() + "\n" : QByteArray();
        ini.close();
        writeIni(db + "[Programm]\nMP3=1\n" + programLines);
        ASSERT_NO_FATAL_FAILURE(start());
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraLog");
        showTab("pgExtra", "tabExtraMP3");
    }
    // "Neue Dateien integrieren" of the page's file menu.
    TfrmMP3Integrieren* openWindow() {
        emit control<QMenu>("popMP3")->aboutToShow();
        auto* entry = control<QAction>("mnMP3Integrieren");
        EXPECT_TRUE(entry->isEnabled());
        entry->trigger();
        QCoreApplication::processEvents();
        return frmMP3Integrieren.data();
    }
    // A tagged file of the folder to stage (128 kbit/s).
    QString song(const QString& name, const char* artist, const char* album, const char* title) {
        const QString path = dir_.file(QStringLiteral("neu/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(WriteSilentMp3(path, 1));
        EXPECT_TRUE(TagV2(path, {{"TPE1", artist}, {"TALB", album}, {"TIT2", title}}));
        return path;
    }
    void libraryRecord(qint64 id, const char* artist, const char* album, const char* title, int bitrate) {
        DB().ExecSQL(QStringLiteral("INSERT INTO mp3 (ID, FileTyp, IDV2Artist, IDV2Album, IDV2Titel, FileBitrate) "
                                    "VALUES (:id, 1, :a, :b, :t, :r)"),
                     {{"id", id}, {"a", artist}, {"b", album}, {"t", title}, {"r", bitrate}});
    }
    // Types the folder into the directory edit and accepts it with Enter.
    void stage(TfrmMP3Integrieren* w) {
        w->edDir->setFocus();
        w->edDir->clear();
        QTest::keyClicks(w->edDir, dir_.file(QStringLiteral("neu")));
        QTest::keyClick(w->edDir, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    template <class T>
    T* in(TfrmMP3Integrieren* w, const char* name) {
        auto* c = FindComponentAs<T>(w, QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // The staged list as the grid shows it: "title|action text" in view order.
    QStringList shown(TfrmMP3Integrieren* w) {
        QStringList out;
        TDataSet& q = *w->qMem;
        TField* title = q.FieldByName(QStringLiteral("IDV2Titel"));
        TField* action = q.FieldByName(QStringLiteral("Action"));
        for (int r = 0; r < q.ViewRowCount(); ++r) out << q.RowDisplayText(r, title) + "|" + q.RowDisplayText(r, action);
        return out;
    }
    bool at(TfrmMP3Integrieren* w, const char* title) {
        return w->qMem->Locate(QStringLiteral("IDV2Titel"), QString::fromUtf8(title));
    }
    QStringList memRows(TfrmMP3Integrieren* w, const char* columns) {
        return tableRows(*w->Conn, QStringLiteral("SELECT %1 FROM mp3imp ORDER BY IDV2Titel").arg(QLatin1String(columns)));
    }
    void filterCases();
    FakeMp3Player::Log player_;
};

TEST_F(Mp3ImportWindow, OneWindowStagesTheFolderWithAnActionPerFile) {
    begin();
    libraryRecord(1, "Band", "Platte", "Bekannt", 128);
    libraryRecord(2, "Band", "Platte", "Besser", 64);
    song(QStringLiteral("Bekannt.mp3"), "Band", "Platte", "Bekannt");
    song(QStringLiteral("Besser.mp3"), "band", "platte", "besser");
    song(QStringLiteral("Neu.mp3"), "Band", "Platte", "Neu");
    const QStringList library = table(QStringLiteral("SELECT * FROM mp3 ORDER BY ID"));
    TfrmMP3Integrieren* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Neue Dateien integrieren"));
    EXPECT_EQ(openWindow(), w);  // the second click raises the same window
    // the library view beside the staged list: the music records
    EXPECT_EQ(w->qMP3->RecordCount(), 2);
    // a folder that does not exist stages nothing
    w->edDir->setText(dir_.file(QStringLiteral("fehlt")));
    QTest::keyClick(w->edDir, Qt::Key_Return);
    EXPECT_EQ(w->StagedCount(), 0);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
    // the folder chosen in the directory dialog
    dialogs_.directory = dir_.file(QStringLiteral("neu"));
    w->edDirBrowse->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->edDir->text(), dir_.file(QStringLiteral("neu")));
    // in the list's order: artist, album, track, title
    EXPECT_EQ(shown(w), (QStringList{"Bekannt|nicht Kopieren", "Neu|Kopieren", "besser|Überschreibe bestehende Datei"}));
    EXPECT_EQ(memRows(w, "IDV2Titel, Action, MP3_ID, FileBitrate"),
              (QStringList{"Bekannt|2|NULL|128", "Neu|1|NULL|128", "besser|3|2|128"}));
    // the action column's colours: green to copy, red not to copy, yellow to overwrite
    TField* action = w->qMem->FieldByName(QStringLiteral("Action"));
    for (const auto& [row, colour] : {std::pair{0, TColor(0xA0A0FF)}, std::pair{1, TColor(0xA0FFA0)}, std::pair{2, TColor(0xA0FFFF)}}) {
        const std::optional<CellColors> c = w->grdMP3DrawColumnCell(action, row, CellState{});
        ASSERT_TRUE(c);
        EXPECT_EQ(c->brush, colour) << row;
        const std::optional<CellColors> lit = w->grdMP3DrawColumnCell(action, row, CellState{false, false, true});
        EXPECT_EQ(lit->brush, colour ^ 0x1F1F1FU) << row;
    }
    // the grid shows the labels, not the column names, and hides the twin's ID
    TDBGrid* grid = w->grdMP3;
    QStringList headers;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c)) headers << grid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_TRUE(headers.contains(QStringLiteral("Aktion"))) << headers.join(',').toStdString();
    EXPECT_TRUE(headers.contains(QStringLiteral("Dateigröße")));
    EXPECT_FALSE(headers.contains(QStringLiteral("Action")));
    EXPECT_FALSE(headers.contains(QStringLiteral("MP3 ID")));
    EXPECT_FALSE(headers.contains(QStringLiteral("MP3_ID")));

    if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty()) {
        w->showNormal();
        w->resize(1400, 700);
        // the action column in sight
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Aktion"))
                grid->scrollTo(grid->model()->index(1, c));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        w->grab().save(shots + QStringLiteral("/mp3-import.png"));
        w->showMaximized();
    }

    // "Start integrieren": the message only
    QTest::mouseClick(w->btnStart, Qt::LeftButton);
    ASSERT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_EQ(dialogs_.messages.last(), QStringLiteral("Leider derzeit nicht unterstützt."));
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM mp3 ORDER BY ID")), library);
    // closing hides the window; the menu shows it again with its rows
    w->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(openWindow(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->StagedCount(), 3);
    EXPECT_EQ(table(QStringLiteral("SELECT * FROM mp3 ORDER BY ID")), library);
}

TEST_F(Mp3ImportWindow, EditingAStagedRowWritesItsFileOnce) {
    begin();
    const QString path = song(QStringLiteral("a.mp3"), "A", "B", "Alt");
    ASSERT_TRUE(TagV1(path, {.artist = "A", .album = "B", .title = "Alt"}));
    ASSERT_TRUE(TagV2(path, {{"TCOP", "(c) A"}}));
    // the library's music genres, as the page lists them
    exec("INSERT INTO mp3 (ID, FileTyp, IDV2Titel, IDV2Genre) VALUES (9, 1, 'x', 'Rock')");
    CallHandler(frm_, QStringLiteral("MP3Open"), nullptr);
    TfrmMP3Integrieren* w = openWindow();
    ASSERT_NE(w, nullptr);
    stage(w);
    ASSERT_TRUE(at(w, "Alt"));
    // the genre cell is edited in a copy of the genre combo; other cells in the grid's own editor
    QWidget* editor = nullptr;
    w->grdMP3SelectEditor(w->qMem->FieldByName(QStringLiteral("IDV2Genre")), editor);
    auto* genre = qobject_cast<TDBComboBox*>(editor);
    ASSERT_NE(genre, nullptr);
    EXPECT_EQ(genre->findText(QStringLiteral("Rock")), 1);
    EXPECT_EQ(genre->maxVisibleItems(), 16);
    editor = nullptr;
    w->grdMP3SelectEditor(w->qMem->FieldByName(QStringLiteral("IDV2Titel")), editor);
    EXPECT_EQ(editor, nullptr);
    // an action button puts the row into edit without posting it
    QTest::mouseClick(w->spAkCopyNo, Qt::LeftButton);
    EXPECT_EQ(w->qMem->State(), TDataSetState::Edit);
    EXPECT_TRUE(w->spMSave->isEnabled());
    EXPECT_EQ(memRows(w, "Action"), QStringList{"1"});
    QTest::mouseClick(w->spMAbort, Qt::LeftButton);
    EXPECT_EQ(w->qMem->State(), TDataSetState::Browse);
    EXPECT_FALSE(w->spMSave->isEnabled());
    // the title typed into its edit and saved: the file's title, its v1 tag gone, other frames kept
    auto* title = in<TDBEdit>(w, "dbedMP3Titel");
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Neu"));
    QTest::mouseClick(w->spMSave, Qt::LeftButton);
    EXPECT_EQ(w->qMem->State(), TDataSetState::Browse);
    EXPECT_EQ(memRows(w, "IDV2Titel"), QStringList{"Neu"});
    EXPECT_EQ(FrameOf(path, "TIT2"), "Neu");
    EXPECT_EQ(FrameOf(path, "TCOP"), "(c) A");
    const QByteArray bytes = FileBytes(path);
    EXPECT_NE(bytes.right(128).left(3), QByteArray("TAG"));
    // an action alone changes no tag: the file stays as it is
    QTest::mouseClick(w->spAkOverwrite, Qt::LeftButton);
    QTest::mouseClick(w->spMSave, Qt::LeftButton);
    EXPECT_EQ(memRows(w, "Action"), QStringList{"3"});
    EXPECT_EQ(FileBytes(path), bytes);
}

// The filters and the quick search on the engine the window runs on (the library view is read
// on the main connection; the staged list is always SQLite).
void Mp3ImportWindow::filterCases() {
    if (scratch_) {
        EXPECT_NE(DB().Family(), SqlFamily::SQLite);
    }
    libraryRecord(1, "O'Brien", "Live", "Alt", 128);
    libraryRecord(2, "Other", "Live", "Fremd", 128);
    song(QStringLiteral("1.mp3"), "O'Brien", "Live", "Eins");
    song(QStringLiteral("2.mp3"), "O'Brien", "Studio", "Zwei");
    song(QStringLiteral("3.mp3"), "Other", "Live", "Drei");
    song(QStringLiteral("4.mp3"), "o'brien", "live", "alt");  // the library's twin
    TfrmMP3Integrieren* w = openWindow();
    ASSERT_NE(w, nullptr);
    stage(w);
    EXPECT_EQ(memRows(w, "IDV2Titel, Action"), (QStringList{"Drei|1", "Eins|1", "Zwei|1", "alt|2"}));
    auto titles = [&] {
        QStringList t;
        for (const QString& line : shown(w)) t << line.section(QLatin1Char('|'), 0, 0);
        t.sort();
        return t;
    };
    auto library = [&] {
        QStringList t;
        for (w->qMP3->First(); !w->qMP3->Eof(); w->qMP3->Next()) t << w->qMP3->FieldByName(QStringLiteral("IDV2Titel"))->AsString();
        t.sort();
        return t;
    };
    ASSERT_TRUE(at(w, "Eins"));
    QTest::mouseClick(w->spMP3FilterArtist, Qt::LeftButton);
    EXPECT_EQ(titles(), (QStringList{"Eins", "Zwei"}));
    EXPECT_EQ(library(), QStringList{"Alt"});
    ASSERT_TRUE(at(w, "Eins"));
    QTest::mouseClick(w->spMP3FilterAlbum, Qt::LeftButton);
    EXPECT_TRUE(w->spMP3FilterArtist->Down());
    EXPECT_EQ(titles(), QStringList{"Eins"});
    QTest::mouseClick(w->spMP3FilterArtist, Qt::LeftButton);
    QTest::mouseClick(w->spMP3FilterAlbum, Qt::LeftButton);
    EXPECT_EQ(titles(), (QStringList{"Drei", "Eins", "Zwei", "alt"}));
    EXPECT_EQ(library(), (QStringList{"Alt", "Fremd"}));
    // the quick search: a prefix locates, Enter makes it the view's filter
    w->edSchnellsucheMP3->setFocus();
    QTest::keyClicks(w->edSchnellsucheMP3, QStringLiteral("oth"));
    EXPECT_EQ(w->qMP3->FieldByName(QStringLiteral("IDV2Titel"))->AsString(), QStringLiteral("Fremd"));
    QTest::keyClick(w->edSchnellsucheMP3, Qt::Key_Return);
    EXPECT_TRUE(w->spFilterMP3->Down());
    EXPECT_EQ(library(), QStringList{"Fremd"});
}

TEST_F(Mp3ImportWindow, FilterButtonsNarrowTheStagedListAndTheLibrary) {
    begin();
    filterCases();
}

TEST_F(Mp3ImportWindow, FiltersOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    begin();
    filterCases();
}

TEST_F(Mp3ImportWindow, FiltersOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    begin();
    filterCases();
}

TEST_F(Mp3ImportWindow, GlobalChangeOverTheFilteredStagedRows) {
    begin();
    const QString one = song(QStringLiteral("1.mp3"), "O'Brien", "Live", "Eins");
    const QString two = song(QStringLiteral("2.mp3"), "O'Brien", "Studio", "Zwei");
    const QString three = song(QStringLiteral("3.mp3"), "Other", "Live", "Drei");
    TfrmMP3Integrieren* w = openWindow();
    ASSERT_NE(w, nullptr);
    stage(w);
    ASSERT_TRUE(at(w, "Zwei"));
    QTest::mouseClick(w->spMP3FilterArtist, Qt::LeftButton);
    ASSERT_EQ(w->StagedCount(), 2);
    QString prefilled;
    TfrmMP3Aend::SetRunner([&](TfrmMP3Aend& d) {
        prefilled = d.edArtist->text() + "|" + d.edAlbum->text();
        EXPECT_FALSE(d.btnOK->isEnabled());
        d.edArtist->setText(QStringLiteral("Neu"));
        d.btnOK->click();
        return d.result();
    });
    const QByteArray other = FileBytes(three);
    QTest::mouseClick(w->btnGlobAend, Qt::LeftButton);
    EXPECT_EQ(prefilled, QStringLiteral("O'Brien|Studio"));
    // every filtered row changed and its file written; the filter keeps the old artist: the view is empty
    EXPECT_EQ(memRows(w, "IDV2Titel, IDV2Artist"), (QStringList{"Drei|Other", "Eins|Neu", "Zwei|Neu"}));
    EXPECT_EQ(FrameOf(one, "TPE1"), "Neu");
    EXPECT_EQ(FrameOf(two, "TPE1"), "Neu");
    EXPECT_EQ(FileBytes(three), other);
    EXPECT_EQ(w->StagedCount(), 0);
    // the artist every row already has: nothing is written
    QTest::mouseClick(w->spMP3FilterArtist, Qt::LeftButton);
    ASSERT_EQ(w->StagedCount(), 3);
    ASSERT_TRUE(at(w, "Eins"));
    TfrmMP3Aend::SetRunner([&](TfrmMP3Aend& d) {
        d.edAlbum->setText(QStringLiteral("Live"));
        d.chkAlbum->setChecked(true);
        d.btnOK->click();
        return d.result();
    });
    QStringList statements;
    const int listener = w->Conn->AddStatementListener([&](const QString& sql, StatementKind) { statements << sql; });
    const QByteArray before = FileBytes(one);
    QTest::mouseClick(w->btnGlobAend, Qt::LeftButton);
    w->Conn->RemoveStatementListener(listener);
    EXPECT_EQ(statements.filter(QStringLiteral("UPDATE")).size(), 1) << statements.join('\n').toStdString();  // only "Zwei"
    EXPECT_EQ(FileBytes(one), before);
    EXPECT_EQ(FrameOf(two, "TALB"), "Live");
    TfrmMP3Aend::SetRunner({});
}

TEST_F(Mp3ImportWindow, DeletingAStagedRowTakesItsFileOnlyWhenTheRowGoes) {
    begin();
    const QString one = song(QStringLiteral("1.mp3"), "A", "B", "Eins");
    const QString two = song(QStringLiteral("2.mp3"), "A", "B", "Zwei");
    const QString three = song(QStringLiteral("3.mp3"), "A", "B", "Drei");
    TfrmMP3Integrieren* w = openWindow();
    ASSERT_NE(w, nullptr);
    stage(w);
    auto del = [&] {
        emit w->popMP3Del->aboutToShow();
        ASSERT_TRUE(w->mnMP3Del->isEnabled());
        w->mnMP3Del->trigger();
    };
    // declined: row and file stay
    ASSERT_TRUE(at(w, "Eins"));
    dialogs_.yesAnswers = {false};
    del();
    EXPECT_EQ(dialogs_.questionCaptions.last(), QStringLiteral("Löschen"));
    EXPECT_TRUE(dialogs_.questions.last().startsWith(QStringLiteral("Wollen Sie wirklich den Datensatz löschen?")));
    EXPECT_TRUE(dialogs_.questions.last().contains(one)) << dialogs_.questions.last().toStdString();
    EXPECT_TRUE(QFileInfo::exists(one));
    EXPECT_EQ(w->StagedCount(), 3);
    // a pending edit is cancelled: row and file stay
    ASSERT_TRUE(at(w, "Eins"));
    QTest::mouseClick(w->spAkCopyNo, Qt::LeftButton);
    del();
    EXPECT_EQ(w->qMem->State(), TDataSetState::Browse);
    EXPECT_TRUE(QFileInfo::exists(one));
    EXPECT_EQ(w->StagedCount(), 3);
    // yes: the row and its file
    ASSERT_TRUE(at(w, "Eins"));
    del();
    EXPECT_FALSE(QFileInfo::exists(one));
    EXPECT_EQ(memRows(w, "IDV2Titel"), (QStringList{"Drei", "Zwei"}));
    // "Lösche Datensatz" deletes the row without asking and keeps the file
    const int asked = int(dialogs_.questions.size());
    ASSERT_TRUE(at(w, "Zwei"));
    QTest::mouseClick(w->spMDelete, Qt::LeftButton);
    EXPECT_EQ(int(dialogs_.questions.size()), asked);
    EXPECT_EQ(memRows(w, "IDV2Titel"), QStringList{"Drei"});
    EXPECT_TRUE(QFileInfo::exists(two));
    // in read-only mode the entry is off
    frm_->ToggleReadOnly();
    emit w->popMP3Del->aboutToShow();
    EXPECT_FALSE(w->mnMP3Del->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(three));
}

TEST_F(Mp3ImportWindow, LibraryPanelWidthIsKeptInTheTableFile) {
    const QString tables = dir_.file(QStringLiteral("Tables.txt"));
    struct Case {
        const char* stored;
        int shown;  // -1: the designed width
    } cases[] = {{"frmMP3Integrieren=300;1\n", 300}, {"frmMP3Integrieren=breit\n", -1}, {"frmMP3Integrieren=100000\n", -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        writeFileBytes(tables, c.stored);
        begin("TableFile=" + tables.toUtf8() + "\n");
        TfrmMP3Integrieren* w = openWindow();
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        const int width = w->splitRight->sizes().value(1);
        if (c.shown > 0) {
            EXPECT_EQ(width, c.shown);
        }
        if (c.shown == -2) {
            EXPECT_LE(width, w->screen()->geometry().width() - 200);
        }
        EXPECT_GT(width, 0);
        // the user's width goes back into the table file when the window goes
        const int total = w->splitRight->sizes().value(0) + width;
        w->splitRight->setSizes({total - 250, 250});
        stop();
        EXPECT_TRUE(QString::fromUtf8(readFileBytes(tables)).contains(QStringLiteral("frmMP3Integrieren=250")))
            << readFileBytes(tables).toStdString();
        EXPECT_EQ(frmMP3Integrieren.data(), nullptr);
    }
}

}  // namespace
