// The help window on the real main window, over an archive the test packs: F1 and the help
// button at the focused control's context, the contents, history, downloads, missing files,
// page links to the window's actions, the search and the online addresses.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <unistd.h>
#include <zip.h>

#include "extras/forms/fHilfe.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"
#include "recordinglauncher.h"
#include "ui/components.h"
#include "ui/forms/fAuswahl.h"

namespace vorak::test {

namespace {

// Builds the archive on disk with libzip and returns its bytes, which is what the help archive
// source hands out. The result is empty when the archive cannot be created or the finished file
// cannot be read, and SetUp stops on that.
QByteArray packZip(const QString& file, const std::vector<std::pair<const char*, QByteArray>>& entries) {
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) return {};
    // zip_source_buffer with 0 as its last argument borrows the bytes, and libzip reads them only
    // when the archive is written. The buffers therefore have to live until after zip_close.
    std::vector<QByteArray> keep;
    keep.reserve(entries.size());
    for (const auto& [name, bytes] : entries) {
        keep.push_back(bytes);
        zip_source_t* src = zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        zip_file_add(z, name, src, ZIP_FL_OVERWRITE);
    }
    // Closing writes the file, so reading it back has to come after this line.
    zip_close(z);
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A null title leaves the title element out altogether. Other.htm is built that way, so the search
// has to name that page by its path.
QByteArray page(const char* title, const char* body) {
    QByteArray t = title ? QByteArray("<title>") + title + "</title>" : QByteArray();
    return "<html><head><meta charset=\"utf-8\">" + t + "</head><body>" + body + "</body></html>";
}

// Gives every test a small help archive of its own and records the addresses that would go to a
// browser. The help window is reached through the program's global frmHilfe, so the helpers below
// return what that window shows at the moment of the call.
class HelpWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Alias.h maps names to pages and Index.h maps the same names to numbers, so context 20
        // leads over IDH_B to Sub\Page.htm. The odd lines are deliberate: a name without "=", a
        // number that is no number, a define without a value, number 30 without a page and a page
        // with number 0. Page.htm names one picture that is packed and one that is not.
        const QByteArray archive = packZip(
            dir_.file(QStringLiteral("help.zip")),
            {{"Alias.h", "IDH_A=Index.htm\r\nIDH_B=Sub\\Page.htm\r\nIDH_NOEQ\r\nIDH_Z=Zero.htm\r\n"},
             {"Index.h", "#define IDH_A 1\n#define IDH_B 20\n#define IDH_Z 0\n#define IDH_X abc\n#define IDH_NOALIAS 30\n"
                         "#define IDH_NOBLANK\n"},
             {"Index.htm", page("Start", "<p>Willkommen</p><a href=\"Sub\\Page.htm\">Seite</a>")},
             {"Sub/Page.htm", page("Seite", "<p>Kisten und F\xc3\xa4" "cher</p><img src=\"Pic.png\"><img src=\"Gone.png\">"
                                            "<p>Noch einmal Kisten</p><a href=\"../Index.htm\">zur\xc3\xbc" "ck</a>")},
             {"Other.htm", page(nullptr, "<p>Auch hier Kisten</p>")},
             {"Zero.htm", page("Null", "<p>ohne Nummer</p>")},
             {"Sub/Pic.png", QByteArray::fromHex("89504E470D0A1A0A0000000D4948445200000001000000010806000000"
                                                 "1F15C4890000000D49444154789C6360000002000001E221BC330000000049454E44AE426082")},
             {"Sub/Notes.txt", "Notizen\n"},
             {"Toc.hhc", "<HTML><BODY>\n<UL>\n<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"Start\">\n"
                         "<param name=\"Local\" value=\"Index.htm\">\n</OBJECT>\n<UL>\n<LI> <OBJECT type=\"text/sitemap\">\n"
                         "<param name=\"Name\" value=\"A &amp; B\">\n<param name=\"Local\" value=\"Other.htm\">\n</OBJECT>\n"
                         "</UL>\n</UL>\n</BODY></HTML>\n"}});
        ASSERT_FALSE(archive.isEmpty());
        // The lambda holds its own copy of the bytes, because the source is asked long after SetUp
        // has returned.
        SetHelpArchiveSource([archive] { return std::optional<QByteArray>(archive); });
        ExternalLauncher::setInstance(&launcher_);
    }
    void TearDown() override {
        // The help window goes first, while its archive source, the launcher and the main window
        // still exist. Deleting null does nothing, so a test that never opened the help passes
        // here too.
        delete frmHilfe.data();
        SetHelpArchiveSource({});
        ExternalLauncher::setInstance(nullptr);
        MainWindowTest::TearDown();
    }
    TfrmHilfe* help() { return frmHilfe.data(); }
    // The last history entry is the page on display. Without a window or a history the result is
    // empty, so a comparison fails instead of crashing.
    QString shown() { return help() && !help()->History().history.isEmpty() ? help()->History().history.last() : QString(); }
    // Needs an open help window, unlike shown().
    QString status() { return help()->stBar->currentMessage(); }
    OpenedLauncher launcher_;
};

}  // namespace

// The edit has no context itself, its parent panel has 20, so the page is found only by walking up
// the parents. The second half sets that context to 0 and checks the log line instead.
TEST_F(HelpWindow, F1AndTheHelpButtonOpenTheContextOfTheFocusedControl) {
    ASSERT_NO_FATAL_FAILURE(start());
    frm_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm_));
    EXPECT_TRUE(control<QWidget>("btnHelp")->isEnabled()) << "the archive opens";
    auto* box = new QWidget(frm_);
    box->setObjectName(QStringLiteral("panHelpTest"));
    box->setProperty("HelpContext", 20);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QStringLiteral("edHelpTest"));
    box->show();
    // F1 depends on the focus widget, and Qt reports one only for an active window. The events
    // have to run before the focus is checked.
    frm_->activateWindow();
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_F1);
    ASSERT_NE(help(), nullptr);
    EXPECT_TRUE(help()->isVisible());
    EXPECT_EQ(help()->windowTitle(), QStringLiteral("Vorak - Hilfe"));
    // 20 is IDH_B, whose alias is written with a backslash. The history holds the name with a
    // slash, as the archive does.
    EXPECT_EQ(shown(), QStringLiteral("Sub/Page.htm"));
    EXPECT_TRUE(help()->pgMain->isTabVisible(0)) << "the contents tab, the archive has an .hhc";
    EXPECT_EQ(help()->tvHilfe->topLevelItem(0)->child(0)->text(0), QStringLiteral("A & B"));

    // no context up the chain: the log names the path and no page changes
    help()->hide();
    box->setProperty("HelpContext", 0);
    // The help window took the activation when it opened, so the main window has to get it back
    // before the edit can have the focus again.
    frm_->activateWindow();
    edit->setFocus();
    QCoreApplication::processEvents();
    // Calling the handler directly leaves the focus on the edit, and the logged path starts at the
    // focused control.
    CallHandler(frm_, QStringLiteral("btnHelpClick"), nullptr);
    const QStringList log = logLines();
    ASSERT_FALSE(log.isEmpty());
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EXPECT_TRUE(log.last().startsWith(QStringLiteral("E: Cannot open help, ContextID=0! edHelpTest > panHelpTest")))
        << log.last().toStdString();
    // Only the page of the first F1 is in the history.
    EXPECT_EQ(help()->History().history.size(), 1);
}

// One long walk through a single help window. Each step starts from the page and folder the step
// before it left, so moving or removing a step changes how the later relative links resolve.
TEST_F(HelpWindow, PagesHistoryDownloadsAndMissingFiles) {
    ASSERT_NO_FATAL_FAILURE(start());
    LaunchCHMHelp(1);
    ASSERT_NE(help(), nullptr);
    EXPECT_EQ(shown(), QStringLiteral("Index.htm"));
    EXPECT_EQ(help()->Pages().size(), 4u) << "Index, Sub/Page, Zero and Other from the contents";
    // Index.h defines 30 as IDH_NOALIAS, but Alias.h has no line for that name.
    help()->SetContextID(30);
    EXPECT_EQ(shown(), QStringLiteral("Zero.htm")) << "a context without page: the first page without number";

    // links from Sub/: relative, one level up, the same page twice, back and forward
    help()->htmlHotSpotClick(QStringLiteral("Sub\\Page.htm"));
    EXPECT_EQ(help()->ZipDir(), QStringLiteral("Sub/"));
    EXPECT_TRUE(help()->html->toPlainText().contains(QStringLiteral("Kisten und Fächer")));
    // Pic.png is in the archive and loads, so the status names only the second picture.
    EXPECT_EQ(status(), QStringLiteral("Data not found: Gone.png")) << "the picture that is missing";
    help()->htmlHotSpotClick(QStringLiteral("../Index.htm"));
    help()->htmlHotSpotClick(QStringLiteral("Index.htm"));
    // Four entries after five page requests: the last link leads to Index.htm, which is already
    // shown, and adds nothing.
    EXPECT_EQ(help()->History().history, (QStringList{"Index.htm", "Zero.htm", "Sub/Page.htm", "Index.htm"}));
    help()->spBack->click();
    EXPECT_EQ(shown(), QStringLiteral("Sub/Page.htm"));
    EXPECT_TRUE(help()->spFwd->isEnabled());
    help()->spFwd->click();
    EXPECT_EQ(shown(), QStringLiteral("Index.htm"));
    // Back on Sub/Page.htm there is a forward entry again, which the next link has to drop. The
    // link starts with "../" because it is resolved from Sub/.
    help()->spBack->click();
    help()->htmlHotSpotClick(QStringLiteral("../Zero.htm"));
    EXPECT_EQ(shown(), QStringLiteral("Zero.htm"));
    EXPECT_FALSE(help()->spFwd->isEnabled()) << "a link clears forward";

    // a download: its own file name proposed, written, never in the history
    const int before = int(help()->History().history.size());
    // Queues the file name that the next save dialog returns.
    dialogs_.saveAnswers.push_back(dir_.file(QStringLiteral("Notes.txt")));
    // Zero.htm lies in the root, so this link names the folder. The download also moves the folder
    // for later links to Sub/, although the page stays.
    help()->htmlHotSpotClick(QStringLiteral("Sub/Notes.txt"));
    QFile notes(dir_.file(QStringLiteral("Notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly));
    EXPECT_EQ(notes.readAll(), QByteArray("Notizen\n"));
    EXPECT_EQ(int(help()->History().history.size()), before);

    // over a file in a folder that cannot be written: the old file stays, the status says why
    QDir(dir_.path()).mkdir(QStringLiteral("ro"));
    const QString old = dir_.file(QStringLiteral("ro/Notes.txt"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    // Only the folder loses its write permission, the file keeps its own. The old text survives
    // only if saving has to create or replace an entry in the folder instead of writing into the
    // existing file.
    QFile::setPermissions(dir_.file(QStringLiteral("ro")), QFile::ReadOwner | QFile::ExeOwner);
    dialogs_.saveAnswers.push_back(old);
    help()->htmlHotSpotClick(QStringLiteral("Notes.txt"));  // from Sub/, where the first one was
    // The permissions come back before the checks, so the temporary folder can be removed even
    // when an ASSERT ends the test.
    QFile::setPermissions(dir_.file(QStringLiteral("ro")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile kept(old);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(::geteuid() == 0 ? "Notizen\n" : "alt")) << "(root writes every folder)";
    if (::geteuid() != 0) {
        EXPECT_TRUE(status().startsWith(QStringLiteral("Datei nicht gespeichert: ") + old)) << status().toStdString();
    }
    // a target that cannot be made (its folder is a file): the status and the log say why
    const QString impossible = dir_.file(QStringLiteral("Notes.txt")) + QStringLiteral("/Notes.txt");
    dialogs_.saveAnswers.push_back(impossible);
    help()->htmlHotSpotClick(QStringLiteral("Notes.txt"));
    EXPECT_TRUE(status().startsWith(QStringLiteral("Datei nicht gespeichert: ") + impossible + QStringLiteral(" ("))) << status().toStdString();
    EXPECT_TRUE(logLines().last().startsWith(QStringLiteral("E: Datei nicht gespeichert: "))) << logLines().last().toStdString();
    QFile first(dir_.file(QStringLiteral("Notes.txt")));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    EXPECT_EQ(first.readAll(), QByteArray("Notizen\n")) << "the file in the way is left alone";

    // missing pages and web addresses
    help()->htmlHotSpotClick(QStringLiteral("../Index.htm"));
    // An address of this kind is looked up as a page name and never reaches the launcher. Only the
    // http link below does.
    help()->htmlHotSpotClick(QStringLiteral("javascript:x"));
    EXPECT_EQ(status(), QStringLiteral("Side not found: javascript:x"));
    EXPECT_TRUE(launcher_.opened.isEmpty());
    help()->htmlHotSpotClick(QStringLiteral("http://x.invalid/a"));
    EXPECT_EQ(launcher_.opened, QStringList{"http://x.invalid/a"});
}

TEST_F(HelpWindow, PageLinksRunOnlyTheListedEnabledActions) {
    ASSERT_NO_FATAL_FAILURE(start());
    LaunchCHMHelp(1);
    QStringList ran;
    // the window's own buttons of these names, with a recorder beside their handlers
    auto button = [&](const char* name) {
        auto* b = qobject_cast<QAbstractButton*>(FindComponent(frm_, QLatin1String(name)));
        if (!b) {
            b = new QToolButton(frm_);
            b->setObjectName(QLatin1String(name));
            RegisterComponent(frm_, b);
        }
        return b;
    };
    QAbstractButton* clear = button("spDebugClear");
    QAbstractButton* del = button("spBDelete");
    // Enabled on purpose: when its link runs nothing, the reason can only be that the action is
    // not on the list.
    del->setEnabled(true);
    QObject::connect(clear, &QAbstractButton::clicked, [&] { ran << QStringLiteral("clear"); });
    QObject::connect(del, &QAbstractButton::clicked, [&] { ran << QStringLiteral("delete"); });
    // Four outcomes: a listed action runs, the same action disabled does not, a name without a
    // button does nothing, and an enabled button that is not listed stays untouched.
    struct Case {
        const char* link;
        bool enabled;
        QStringList ran;
    } cases[] = {{"spDebugClear()", true, {"clear"}},
                 {"spDebugClear()", false, {}},
                 {"btnGone()", true, {}},
                 {"spBDelete()", true, {}}};
    for (const Case& c : cases) {
        ran.clear();
        clear->setEnabled(c.enabled);
        help()->htmlHotSpotClick(QLatin1String(c.link));
        EXPECT_EQ(ran, c.ran) << c.link << " enabled " << c.enabled;
    }
}

TEST_F(HelpWindow, SearchAndOnlineAddresses) {
    ASSERT_NO_FATAL_FAILURE(start());
    LaunchCHMHelp(1);
    // Lower case against "Kisten" in the pages, so a hit also shows that case is ignored.
    help()->edSuche->setText(QStringLiteral("kisten"));
    ASSERT_TRUE(help()->spSuche->isEnabled());
    help()->spSuche->click();
    QStringList hits;
    for (int i = 0; i < help()->lstSuche->count(); ++i) hits << help()->lstSuche->item(i)->text();
    EXPECT_EQ(hits, (QStringList{"Seite", "Other.htm"})) << "a page without a title by its path";
    // One load for each of the four pages. A second full search brings the counter to 8, while a
    // search inside the shown page leaves it alone.
    const int loads = help()->searchLoads;
    EXPECT_EQ(loads, 4);
    help()->spSuche->click();
    EXPECT_EQ(help()->searchLoads, 2 * loads) << "the same text again without a click: a new search";
    EXPECT_TRUE(help()->stBar->currentMessage().isEmpty() || !help()->stBar->currentMessage().startsWith("Data not found"))
        << "no missing picture is reported during a search";

    help()->lstSuche->setCurrentRow(0);
    // Setting the current row from code emits no itemClicked, so the click is emitted by hand.
    emit help()->lstSuche->itemClicked(help()->lstSuche->item(0));
    EXPECT_EQ(shown(), QStringLiteral("Sub/Page.htm"));
    const int first = help()->html->textCursor().selectionStart();
    EXPECT_EQ(help()->html->textCursor().selectedText().toLower(), QStringLiteral("kisten"));
    // The page holds "Kisten" twice, so there is a further occurrence to move to.
    help()->spSuche->click();
    EXPECT_EQ(help()->searchLoads, 2 * loads) << "after a click: the next occurrence on the page";
    EXPECT_GT(help()->html->textCursor().selectionStart(), first);

    // while the main window collects a 2D code, typed characters go to it
    QString scanned;
    auto savedHook = AuswahlHooks().Check2DFormUTF8KeyPress;
    // Returning true marks the character as taken, which is why the search field still reads
    // "kisten" afterwards.
    AuswahlHooks().Check2DFormUTF8KeyPress = [&](QChar c) {
        scanned += c;
        return true;
    };
    QTest::keyClicks(help()->edSuche, QStringLiteral("#A1"));
    AuswahlHooks().Check2DFormUTF8KeyPress = savedHook;
    EXPECT_EQ(scanned, QStringLiteral("#A1"));
    EXPECT_EQ(help()->edSuche->text(), QStringLiteral("kisten"));

    const QString saved = OnlineHelpLink;
    OnlineHelpLink = QStringLiteral("https://help.invalid/Hilfe/Index.php?url=$HELPFILE$");
    // $HELPFILE$ is replaced by the path of the page on display, here Sub/Page.htm.
    help()->spOnlineHelp->click();
    OnlineHelpLink = saved;
    EXPECT_EQ(launcher_.opened, QStringList{"https://help.invalid/Hilfe/Index.php?url=Sub/Page.htm"});
}

// Runs against the manual that comes with the program instead of the packed archive, so the page
// names in the table have to exist there.
TEST_F(HelpWindow, F1OnAnExtrasPageOpensItsPageOfTheManual) {
    SetHelpArchiveSource({});  // the program's own manual
    ASSERT_NO_FATAL_FAILURE(start());
    frm_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frm_));
    struct Case {
        const char *sheet, *page;
    } cases[] = {{"tabExtraLog", "Log.htm"}, {"tabExtraInfo", "Info.htm"}, {"tabExtraDatabase", "Datenbank.htm"}};
    for (const Case& c : cases) {
        showTab("pgMain", "tabExtras");
        auto* sheet = control<QWidget>(c.sheet);
        if (!sheet) continue;  // (a page this build does not have)
        showTab("pgExtra", c.sheet);
        frm_->activateWindow();
        QWidget* target = sheet->findChild<QWidget*>();
        ASSERT_NE(target, nullptr) << c.sheet;
        // The first child found may be a plain label or panel that takes no focus, so it is made
        // focusable before it stands in for the user's control.
        target->setFocusPolicy(Qt::StrongFocus);
        target->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : frm_, Qt::Key_F1);
        ASSERT_NE(help(), nullptr) << c.sheet;
        EXPECT_EQ(shown(), QLatin1String(c.page)) << c.sheet;
        // Hidden so that the main window can be activated again for the next page.
        help()->hide();
    }
}

}  // namespace vorak::test
