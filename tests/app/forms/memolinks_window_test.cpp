// The live text fields of the main window as the program shows it: Ctrl+click on words in a
// memo, the document-path edits' Enter, the memo editor, the triple click, the default info
// text and the sayings in the status bar.
#include <QAbstractButton>
#include <QRegularExpression>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "ui/forms/memolinks.h"
#include "ui/mainutils.h"
#include "foundation/KvUtilK.h"
#include "mainwindow_fixture.h"
#include "ui/datasource.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/fMemoEdit.h"
#include "ui/uitexts.h"
#include "ui/forms/linkbuttons.h"

using namespace vorak;

namespace {

// Stands in for the system's program and URL starter: each request is noted and answered with
// success, so a test can compare the lists with what the window asked for while nothing really
// opens.
class MemoLauncher : public ExternalLauncher {
public:
    // The arguments are dropped, so a test can see which program was asked for but not with what.
    bool startDetached(const QString& program, const QStringList&) override {
        started << program;
        return true;
    }
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
    QStringList started, opened;
};

// SetUp only installs the launcher. Each test has to call begin() before it touches links or memo,
// because these stay null until the window is up and the rows are in.
class MemoLinksWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The launcher is installed by address and belongs to the fixture, so TearDown has to take
        // it out again before the fixture object goes.
        ExternalLauncher::setInstance(&launcher);
    }
    void TearDown() override {
        // A test may end in the middle of an edit. The pending change is dropped while the
        // controls bound to it still exist, and before the base takes the window apart.
        for (TDataSet* d : {dataset("qBauteil"), dataset("qBVari")})
            if (d && (d->State() == TDataSetState::Edit || d->State() == TDataSetState::Insert)) d->Cancel();
        // The memo goes before the data source it may be bound to. Either pointer can still be
        // null here, which delete accepts.
        delete memo;
        delete source;
        MainWindowTest::TearDown();
        // Reset only after the base has finished, so that anything requested during its teardown
        // still lands in the recorder.
        ExternalLauncher::setInstance(nullptr);
        // The macro directories are set through a free function and outlive the window, so they
        // are emptied for the next test.
        SetLinkMacroDirs({});
    }
    void begin() {
        ASSERT_NO_FATAL_FAILURE(start());
        // Part 2 mentions part 42 in its description, part 42 has no description, and variant 7
        // belongs to part 42. The tests rely on exactly these links.
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Beschreibung) VALUES (2, 1, 'BC547', 'siehe bauteil.42')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (42, 1, 'BC557')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (7, 42, 'TO-92', 0, 0)",
        });
        // Opened after the inserts, so that the query finds the rows just written.
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        links = TMemoLinks::Of(frm_);
        ASSERT_NE(links, nullptr);
        // Replaces the real jump by a note of its three numbers, so a call with 42, 7 and 0 is
        // kept as "42/7/0".
        links->GotoBauteil = [this](qint64 p, qint64 v, qint64 k) { jumps << QStringLiteral("%1/%2/%3").arg(p).arg(v).arg(k); };
        // The memo starts unbound, and clickWord can put any text into it. Tests that need the
        // stored description call bindDescription() afterwards.
        memo = new TDBMemo(control<QWidget>("tabBauteil"));
        memo->setObjectName(QStringLiteral("dbmTestLinks"));
        memo->show();
    }
    // The part's description in a data memo of the window.
    void bindDescription() {
        // Needs begin() first, since both the memo and the open dataset are used. TearDown deletes
        // the source.
        source = new TDataSource(frm_);
        source->SetDataSet(dataset("qBauteil"));
        memo->SetDataSource(source);
        memo->SetDataField(QStringLiteral("Beschreibung"));
    }
    // A click at the start of word in the memo, with the modifiers.
    void clickWord(const QString& text, const QString& word, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        // A bound memo that already shows the wanted text is left alone, so the click itself is
        // the only thing that can change the record.
        if (memo->toPlainText() != text) {
            const QSignalBlocker quiet(memo);  // an unbound data memo keeps the text the test puts in
            memo->setPlainText(text);
        }
        QTextCursor c = memo->textCursor();
        // One past the start puts the cursor inside the word: in "siehe bauteil.42" the word
        // "bauteil" begins at 6 and the cursor goes to 7.
        c.setPosition(int(text.indexOf(word)) + 1);
        memo->setTextCursor(c);
        // The point (2, 2) is the same for every word, so the text cursor set above decides which
        // word is followed. The event goes to the viewport, which is where a scrolling text widget
        // receives its mouse events.
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(memo->viewport(), &up);
    }
    QString status() { return frm_->stBar->PanelText(1); }
    MemoLauncher launcher;
    TMemoLinks* links = nullptr;
    TDBMemo* memo = nullptr;
    // Created by bindDescription() or by a test itself; TearDown frees it in both cases.
    TDataSource* source = nullptr;
    QStringList jumps;
};

// Starts on part 2 with another page in front, so a followed link shows both as a page change and
// as a move to another record.
TEST_F(MemoLinksWindow, CtrlClickFollowsTheWord) {
    begin();
    QStringList unfilter;
    RegisterHandler(frm_, QStringLiteral("UnfilterBauteil"), [&](QObject*) { unfilter << QStringLiteral("x"); });
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    showTab("pgMain", "tabKiste");

    clickWord(QStringLiteral("Daten: www.x.de hier"), QStringLiteral("www"));
    EXPECT_EQ(launcher.opened, QStringList{QStringLiteral("http://www.x.de")});
    EXPECT_EQ(status(), QStringLiteral("Öffne Link: http://www.x.de"));

    // What follows the dot is not a number, so there is no record to go to: the page stays and the
    // filter is not touched.
    clickWord(QStringLiteral("siehe bauteil.x"), QStringLiteral("bauteil"));
    EXPECT_EQ(frm_->pgMain->ActivePage()->objectName(), QStringLiteral("tabKiste"));
    EXPECT_TRUE(unfilter.isEmpty());

    // Capital letters are accepted in the table name. The filter is released once, and then the
    // page and the record change.
    clickWord(QStringLiteral("siehe BAUTEIL.42"), QStringLiteral("BAUTEIL"));
    EXPECT_EQ(unfilter.size(), 1);
    EXPECT_EQ(frm_->pgMain->ActivePage()->objectName(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(parts->FieldByName(QStringLiteral("ID"))->AsInteger(), 42);

    // The text gives only the variant's number. The part in "42/7/0" comes from the row of variant
    // 7, and 99 has no row to take it from.
    clickWord(QStringLiteral("bauteilvariante.7 und bauteilvariante.99"), QStringLiteral("bauteilvariante.7"));
    clickWord(QStringLiteral("bauteilvariante.7 und bauteilvariante.99"), QStringLiteral("bauteilvariante.99"));
    EXPECT_EQ(jumps, QStringList{QStringLiteral("42/7/0")});  // no such variant: nothing

    // without Ctrl a click is a click
    launcher.opened.clear();
    clickWord(QStringLiteral("www.y.de"), QStringLiteral("www"), Qt::NoModifier);
    EXPECT_TRUE(launcher.opened.isEmpty());
}

TEST_F(MemoLinksWindow, CtrlClickOpensFilesThroughTheCheckedOpener) {
    begin();
    LinkMacroDirs dirs;
    // This directory replaces "($H)" in a link, so "($H)/ds.pdf" leads to ds.pdf in the test's own
    // directory.
    dirs.handbuch = dir_.path();
    SetLinkMacroDirs(dirs);
    const QString pdf = dir_.file(QStringLiteral("ds.pdf"));
    {
        // The inner block closes the file before the click, so it is complete on disk when the
        // window looks for it.
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF");
    }
    clickWord(QStringLiteral("Datenblatt ($H)/ds.pdf"), QStringLiteral("($H)"));
    EXPECT_EQ(status(), QStringLiteral("Öffne Datei: ") + pdf);
    // A local file reaches the launcher as a file URL through openUrl, not as a program start.
    EXPECT_EQ(launcher.opened, QStringList{QUrl::fromLocalFile(pdf).toString()});

    // The message shows the resolved path instead of the macro, and the list checked above gains
    // nothing that would matter later because it is cleared below.
    clickWord(QStringLiteral("($H)/fehlt.pdf"), QStringLiteral("($H)"));
    EXPECT_EQ(status(), QStringLiteral("Datei nicht gefunden: \"") + dir_.file(QStringLiteral("fehlt.pdf")) + QLatin1Char('"'));

    // a script is started only after the question, here answered No
    const QString script = dir_.file(QStringLiteral("run.sh"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        // The execute permission makes the file a runnable script, not just one with a telling
        // name.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    dialogs_.defaultYes = false;
    launcher.opened.clear();
    clickWord(script, QStringLiteral("/"));
    // This counts all questions since the start of the test, so the two clicks on PDF links asked
    // none.
    EXPECT_EQ(dialogs_.questions.size(), 1);
    EXPECT_TRUE(launcher.opened.isEmpty());
    EXPECT_TRUE(launcher.started.isEmpty());
}

// Here the memo shows the field of the very dataset that the click moves, so the text under the
// cursor changes while the link is being followed.
TEST_F(MemoLinksWindow, DescriptionWordSelectsThePart) {
    begin();
    bindDescription();
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    ASSERT_EQ(memo->toPlainText(), QStringLiteral("siehe bauteil.42"));
    // The jump calls this handler by name; an empty one is enough because the list is not filtered
    // here.
    RegisterHandler(frm_, QStringLiteral("UnfilterBauteil"), [](QObject*) {});
    clickWord(memo->toPlainText(), QStringLiteral("bauteil"));
    EXPECT_EQ(parts->FieldByName(QStringLiteral("ID"))->AsInteger(), 42);
}

TEST_F(MemoLinksWindow, ShiftDoubleClickEditsTheMemoInTheEditor) {
    begin();
    bindDescription();
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    bool okEnabled = false;
    // Runs in place of the modal dialog. It notes whether OK was available and always answers
    // Accepted, which the read-only step below depends on.
    links->RunMemoEditor = [&](TfrmMemoEdit& f) {
        okEnabled = f.btnOK->isEnabled();
        EXPECT_EQ(f.memo->toPlainText(), QStringLiteral("siehe bauteil.42"));
        // Selecting everything first makes the inserted text replace the old one instead of being
        // added to it.
        f.memo->selectAll();
        f.memo->insertPlainText(QStringLiteral("neu"));  // as typed
        return int(QDialog::Accepted);
    };
    links->DBMemoDblClick(memo, Qt::ShiftModifier);
    EXPECT_TRUE(okEnabled);
    // Accepting the editor changes the field but does not post, so Cancel below can bring the
    // stored description back for the next step.
    EXPECT_EQ(parts->State(), TDataSetState::Edit);
    EXPECT_EQ(parts->FieldByName(QStringLiteral("Beschreibung"))->AsString(), QStringLiteral("neu"));
    parts->Cancel();
    // read-only mode: OK disabled, nothing written
    frm_->ToggleReadOnly();
    // The same runner types "neu" and accepts again, so the unchanged field shows that the mode
    // blocks the write. okEnabled was true from the first run and can only turn false if the
    // editor opened a second time.
    links->DBMemoDblClick(memo, Qt::ShiftModifier);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(parts->State(), TDataSetState::Browse);
    EXPECT_EQ(parts->FieldByName(QStringLiteral("Beschreibung"))->AsString(), QStringLiteral("siehe bauteil.42"));
    frm_->ToggleReadOnly();
    // without Shift, or an empty list: no editor
    int runs = 0;
    // One counter serves both cases below, so it must still be zero after the second of them.
    links->RunMemoEditor = [&](TfrmMemoEdit&) { return ++runs, int(QDialog::Rejected); };
    links->DBMemoDblClick(memo, Qt::NoModifier);
    // Variants go before parts, so that none is left pointing at a deleted part.
    exec("DELETE FROM bauteilvariante");
    exec("DELETE FROM bauteil");
    // The rows were deleted past the dataset, which has to run its query again to become empty.
    parts->Close();
    parts->Open();
    ASSERT_TRUE(parts->IsEmpty());
    links->DBMemoDblClick(memo, Qt::ShiftModifier);
    EXPECT_EQ(runs, 0);
}

TEST_F(MemoLinksWindow, DeleteInAMemoStartsTheEdit) {
    begin();
    bindDescription();
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    // The key alone must open the edit; no other call prepares the dataset for it. TearDown
    // cancels the change.
    QTest::keyClick(memo->viewport(), Qt::Key_Delete);
    EXPECT_EQ(parts->State(), TDataSetState::Edit);
}

TEST_F(MemoLinksWindow, TripleClickSelectsTheText) {
    // Created before the window, so that click times come from this clock and not from the speed
    // of the machine.
    test::FakeClock clock;
    begin();
    auto* e = new QLineEdit(control<QWidget>("tabBauteil"));
    auto* other = new QLineEdit(control<QWidget>("tabBauteil"));
    e->setText(QStringLiteral("Widerstand"));
    e->show();
    other->show();
    // Each click is followed by 400 ms, so two calls in a row are 400 ms apart unless a test adds
    // more.
    auto click = [&](QLineEdit* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
        clock.advanceMs(400);
    };
    // The click on the other edit breaks the series. Of the three clicks on this edit so far only
    // the last two count, and nothing is selected yet.
    click(e);
    click(other);
    click(e);
    click(e);
    EXPECT_FALSE(e->hasSelectedText());
    click(e);  // the third in a row on this edit
    EXPECT_EQ(e->selectedText(), QStringLiteral("Widerstand"));
    // a 0.6 s gap before the third click: no selection
    e->deselect();
    // Starts a new series. After two clicks the extra 200 ms raise the gap from 400 to 600 ms,
    // which is too long for the third to count.
    click(other);
    click(e);
    click(e);
    clock.advanceMs(200);
    click(e);
    EXPECT_FALSE(e->hasSelectedText());
    delete e;
    delete other;
}

TEST_F(MemoLinksWindow, EnterInADocumentEditPressesOnlyAnEnabledButton) {
    begin();
    auto* sheet = control<QWidget>("tabBauteil");
    auto* edit = new QLineEdit(sheet);
    // The name ties the edit to its buttons: "dbedHandbuch27" belongs to "spHandbuch27" and
    // "spHandbuch27Exec".
    edit->setObjectName(QStringLiteral("dbedHandbuch27"));
    QStringList pressed;
    for (const char* n : {"spHandbuch27", "spHandbuch27Exec"}) {
        auto* b = FindComponentAs<QToolButton>(frm_, QLatin1String(n));
        // A button the window lacks is created under the expected name, so the test does not
        // depend on the page having it.
        if (!b) b = MakeComponent<QToolButton>(frm_, QLatin1String(n));
        // Drops the window's own connections, so a press is recorded and does nothing else.
        b->disconnect();
        // both buttons on, whatever the (empty) part in front says
        b->setEnabled(true);
        QObject::connect(b, &QToolButton::clicked, [&pressed, n] { pressed << QLatin1String(n); });
    }
    edit->show();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    // Enter alone presses the opening button, Ctrl+Enter the choosing one.
    EXPECT_EQ(pressed, (QStringList{QStringLiteral("spHandbuch27Exec"), QStringLiteral("spHandbuch27")}));
    pressed.clear();
    // With the opening button off, Enter does nothing; it does not fall back to the other button,
    // which is still enabled.
    FindComponentAs<QToolButton>(frm_, QStringLiteral("spHandbuch27Exec"))->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(pressed.isEmpty());
    delete edit;
}

TEST_F(MemoLinksWindow, DefaultInfoTextFillsAnEmptyFieldOnly) {
    begin();
    TDataSet* parts = dataset("qBauteil");
    // Part 42 was inserted without a description, so its field is empty and takes the placeholder
    // text.
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 42));
    source = new TDataSource(frm_);
    source->SetDataSet(parts);
    auto* e = new TDBEdit(control<QWidget>("tabBauteil"));
    e->setObjectName(QStringLiteral("dbedBVarInfo"));
    e->SetDataSource(source);
    e->SetDataField(QStringLiteral("Beschreibung"));
    e->setPlaceholderText(QStringLiteral("Standard"));
    links->dbedTextHintSetDB(e);
    EXPECT_EQ(parts->FieldByName(QStringLiteral("Beschreibung"))->AsString(), QStringLiteral("Standard"));
    // Ends the edit that the filling started, so moving to part 2 begins from a clean state.
    parts->Cancel();
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    links->dbedTextHintSetDB(e);
    // The text is already there, so not even an edit is started.
    EXPECT_EQ(parts->State(), TDataSetState::Browse);
    EXPECT_EQ(parts->FieldByName(QStringLiteral("Beschreibung"))->AsString(), QStringLiteral("siehe bauteil.42"));
    delete e;
}

TEST_F(MemoLinksWindow, DocumentPopupOffersWhatTheFieldAllows) {
    begin();
    // the choose and open buttons of the document fields, on every page, carry the same hints
    static const QRegularExpression docButton(QStringLiteral("^sp(Handbuch(PDF)?\\d*|DirZiel)(Exec)?$"));
    int documentButtons = 0;
    for (QAbstractButton* b : frm_->findChildren<QAbstractButton*>()) {
        if (!docButton.match(b->objectName()).hasMatch()) continue;
        ++documentButtons;
        EXPECT_EQ(b->toolTip(), b->objectName().endsWith(QLatin1String("Exec")) ? QStringLiteral("Öffne Handbuch")
                                                                                : QStringLiteral("Auswahl Handbuch (Datei)"))
            << b->objectName().toStdString();
    }
    // Without this the loop would also pass if no button name matched.
    EXPECT_GT(documentButtons, 0);
    exec("INSERT INTO gehause (ID, Bezeichnung) VALUES (5, 'SOT-23')");
    wiring_->OpenDataset(QStringLiteral("qGehause"));
    showTab("pgMain", "tabCase");
    TDataSet* cases = dataset("qGehause");
    ASSERT_TRUE(cases && cases->Active());
    ASSERT_TRUE(cases->Locate(QStringLiteral("ID"), 5));
    auto* button = control<QAbstractButton>("spHandbuch6Exec");
    ASSERT_NE(button, nullptr);
    button->setEnabled(true);
    int shown = 0;
    // Counts the popup instead of showing it, so no open menu holds up the test.
    TMainHandlers::Of(frm_)->ShowPopup = [&](QWidget* menu, const QPoint&) {
        EXPECT_EQ(menu->objectName(), QStringLiteral("popHandb"));
        ++shown;
    };
    auto rightClick = [&] {
        button->setEnabled(true);  // the page's own rules are not the subject here
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::NoButton, {});
        QApplication::sendEvent(button, &up);
    };
    QAction* folder = nullptr;
    auto* download = control<QAction>("mnHandbDownload");
    ASSERT_TRUE(download);
    struct Case {
        const char* field;
        const char* clipboard;
        bool folderVisible, downloadVisible, downloadEnabled;
    };
    // The folder entry needs a filled field. The download entry shows for an empty field, where
    // the clipboard must hold a link, or for a web address, which serves by itself even with an
    // empty clipboard. A local path hides it whatever the clipboard holds.
    const Case cases_[] = {
        {"", "https://a/b.pdf", false, true, true},
        {"", "kein Link", false, true, false},
        {"/srv/x.pdf", "https://a/b.pdf", true, false, false},
        {"http://host/d.PDF", "", true, true, true},
    };
    for (const Case& c : cases_) {
        QGuiApplication::clipboard()->setText(QLatin1String(c.clipboard));
        // Posted before the right click, so the menu is decided from a stored record and not from
        // a pending edit.
        cases->Edit();
        cases->FieldByName(QStringLiteral("Handbuch"))->SetAsString(QLatin1String(c.field));
        cases->Post();
        shown = 0;
        rightClick();
        // Assigns and checks for null in one step. The entry is fetched after the popup, so it
        // need not exist before the first one.
        ASSERT_TRUE(folder = control<QAction>("mnHandbOrdner"));
        EXPECT_EQ(folder->isVisible(), c.folderVisible) << c.field;
        EXPECT_EQ(download->isVisible(), c.downloadVisible) << c.field;
        EXPECT_EQ(download->isEnabled(), c.downloadEnabled) << c.field;
        EXPECT_EQ(shown, 1) << c.field;
    }
    // "Ordner öffnen" on a stored file opens its folder
    const QString file = dir_.file(QStringLiteral("x.pdf"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    cases->Edit();
    cases->FieldByName(QStringLiteral("Handbuch"))->SetAsString(file);
    cases->Post();
    rightClick();
    folder->trigger();
    EXPECT_EQ(status(), QStringLiteral("Öffne Datei: ") + dir_.path());
    // Exactly one entry, so none of the popups before it opened anything.
    EXPECT_EQ(launcher.opened, QStringList{QUrl::fromLocalFile(dir_.path()).toString()});
}

TEST_F(MemoLinksWindow, HintOrSayingInTheStatusBar) {
    test::FakeClock clock;
    begin();
    links->Sayings.SetLines({QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")});
    links->Random = [](int) { return 0; };  // always line 1
    links->ShowHint(QStringLiteral("Neues Bauteil"));
    EXPECT_EQ(status(), QStringLiteral("Neues Bauteil"));
    // An empty hint asks for a saying. It stays the same after 4 minutes and has changed after 6,
    // so the change falls between the two.
    links->ShowHint(QString());
    EXPECT_EQ(status(), QStringLiteral("zwei"));
    clock.advanceMs(4 * 60 * 1000);
    links->ShowHint(QString());
    EXPECT_EQ(status(), QStringLiteral("zwei"));
    clock.advanceMs(2 * 60 * 1000);
    links->ShowHint(QString());
    EXPECT_EQ(status(), QStringLiteral("eins"));
    // the hint comes from the control the mouse enters
    auto* b = new QToolButton(control<QWidget>("tabBauteil"));
    b->setToolTip(QStringLiteral("Kopieren"));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(status(), QStringLiteral("Kopieren"));
    delete b;
    // With no sayings loaded, an empty hint falls back to a fixed text of the program.
    links->Sayings.SetLines({});
    links->ShowHint(QString());
    EXPECT_EQ(status(), GetLangText(132));
}

}  // namespace

// The music page's file button: a chosen ".mp3" file marks the record as music and reads
// its tags; another file or a cancelled choice leaves the kind alone.
TEST_F(MemoLinksWindow, MusicFileButtonMarksAnMp3File) {
    begin();
    // the music table is made only on request
    CreateTableMP3(DB(), DB().TypeIndex());
    exec({"INSERT INTO mp3 (ID, FileTyp, IDV2Titel) VALUES (1, 0, 'Lied')"});
    // The cast is needed to reach the SQL text, which the base dataset type used elsewhere in the
    // tests does not offer here.
    auto* q = dynamic_cast<TZQuery*>(dataset("qMP3"));
    ASSERT_NE(q, nullptr);
    // A plain query without conditions, so the single record is in the list whatever the page
    // would filter by.
    q->SQL().SetText(QStringLiteral("SELECT * FROM mp3 ORDER BY ID"));
    q->Open();
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraMP3");
    int tagReads = 0;
    // Counts the calls in place of reading tags, so the chosen paths need not exist.
    RegisterHandler(frm_, QStringLiteral("mnMP3ID3TagReadClick"), [&](QObject*) { ++tagReads; });
    QString chosen;
    // An empty name stands for a cancelled choice.
    TLinkButtons::Of(frm_)->RunOpenDialog = [&](TOpenDialog&) { return chosen; };
    auto* button = control<QAbstractButton>("spHandbuch12");
    ASSERT_NE(button, nullptr);
    const struct {
        const char* file;
        int kind;
    } cases[] = {{"", 0}, {"/musik/notizen.txt", 0}, {"/musik/Lied.MP3", 1}};
    // The cases share one record, so the order matters: the kind must still be 0 when ".MP3"
    // comes, and would stay 1 for cases after it. The capitals show that the extension's case is
    // ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        chosen = QLatin1String(c.file);
        button->click();
        // A cancelled choice need not start an edit, and only a pending one is posted.
        if (q->State() == TDataSetState::Edit) q->Post();
        EXPECT_EQ(value(QStringLiteral("SELECT FileTyp FROM mp3 WHERE ID=1")).toInt(), c.kind);
        if (*c.file) {
            EXPECT_EQ(value(QStringLiteral("SELECT Handbuch FROM mp3 WHERE ID=1")).toString(), chosen);
        }
    }
    // Three clicks, three calls: the text file and the cancelled choice reach the handler too.
    EXPECT_EQ(tagReads, 3);
    q->Close();
}
