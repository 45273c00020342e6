// The translation editor, run-time caption editing and the language files, from the main window.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <functional>

#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/startvalues.h"
#include "mainwindow_fixture.h"
#include "recordinglauncher.h"
#include "ui/datasource.h"
#include "ui/deletepolicy.h"
#include "ui/forms/captionedit.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/fEdit.h"
#include "ui/forms/fTranslate.h"
#include "ui/forms/fTranslateDlg.h"
#include "ui/langfiles.h"
#include "ui/translatelist.h"
#include "ui/uitexts.h"

using namespace vorak;

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand in
// Qt's own namespace, which these macros open if Qt was built with one. With it a failed
// comparison shows a list as "1|Neu|NULL", "2|x" and not as a heap of characters.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '"' << l.join(QStringLiteral("\", \"")).toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// The file-open picker answering with the file the test sets.
class LangDialogs : public test::WindowDialogs {
public:
    // Notes what the picker was asked as caption, start and filter joined by "|", then returns
    // openFile. While openFile is unset the answer is that of a user who cancels.
    std::optional<QString> chooseOpenFile(const QString& caption, const QString& start, const QString& filter) override {
        openCaptions << caption + QLatin1Char('|') + start + QLatin1Char('|') + filter;
        return openFile;
    }
    QStringList openCaptions;
    std::optional<QString> openFile;
};

// Answers the next modal dialog of type T when it shows.
template <class T>
void answer(std::function<void(T&)> fn) {
    // Has to be called before the code that opens the dialog, because that code blocks until the
    // dialog is closed; the timer fires inside the dialog's event loop. fn is copied into the
    // timer, but what it captures by reference must live until the dialog has been answered.
    QTimer::singleShot(0, [fn] {
        auto* dlg = qobject_cast<T*>(QApplication::activeModalWidget());
        // Leaves just this lambda, not the test. The failure is recorded either way.
        ASSERT_NE(dlg, nullptr);
        fn(*dlg);
    });
}

class LanguageWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Set after the base setup, so that the windows of these tests ask lang_, which can also
        // answer the file picker.
        Dialogs::setInstance(&lang_);
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        // The protection level is global. The caption test raises it, and a test that stops early
        // must not hand it on.
        SetDeleteProtectionLevel(0);
    }
    void starts() {
        ASSERT_NO_FATAL_FAILURE(start());
        // Each of the six rows has its purpose. Row 4 has another SWTyp and must survive whatever
        // the editor does. Rows 2 and 3 have a Current text that differs from DE, with "abc" at
        // the start of one DE text and inside the other. Row 5 contains a percent sign and row 6
        // has no DE text.
        exec({"DELETE FROM translate",
              "INSERT INTO translate (ID, SWTyp, BezName, Current, DE, EN, FR) VALUES "
              "(1, 1, 'Strings.5', NULL, 'Bauteil', 'Part', 'Pièce'),"
              "(2, 1, 'frmMain.lbA', 'alt', 'Abc Wert', NULL, NULL),"
              "(3, 1, 'frmMain.lbB', 'Kiste', 'xabc', 'Box', 'Boîte'),"
              "(4, 2, 'other', 'keep', 'q', 'r', NULL),"
              "(5, 1, 'frmMain.lbC', NULL, '50% Rabatt', 'Discount', NULL),"
              "(6, 1, 'frmMain.lbD', NULL, NULL, 'Empty', NULL)"});
        // The exported language files, the dump and the printed list are looked for in this
        // folder, so it has to exist first.
        ASSERT_TRUE(QDir().mkpath(vorak::TempDir));
    }
    // Opens the editor through the handler's name, without a click. The main window keeps the
    // editor in frmTranslate, so later calls give the same object; null means it could not be
    // made.
    TfrmTranslate* editor() {
        CallHandler(frm_, QStringLiteral("btnLangTranslateClick"), nullptr);
        return frm_->frmTranslate;
    }
    // The IDs the editor's list shows, in its order.
    QList<int> listed(TfrmTranslate& t) {
        QList<int> ids;
        TZQuery& q = *t.qTrans;
        for (q.First(); !q.Eof(); q.Next()) ids << q.FieldByName(QStringLiteral("ID"))->AsInteger();
        return ids;
    }
    // One string per row, with the columns joined by "|" and a missing value written as NULL, for
    // example "1|Neu|NULL".
    QStringList rows(const char* sql) { return table(QLatin1String(sql)); }
    LangDialogs lang_;
};

}  // namespace

TEST_F(LanguageWindow, TranslateEditorOpensOnceAndListsOnlyTheProgramsTexts) {
    starts();
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Translate"));
    EXPECT_EQ(t->property("HelpContext").toInt(), 9850);
    // Row 4 is missing because its SWTyp is 2.
    EXPECT_EQ(listed(*t), (QList<int>{1, 2, 3, 5, 6}));
    EXPECT_EQ(t->lbSuchIn->text(), QStringLiteral("(DE)"));
    EXPECT_TRUE(t->spTNew->isEnabled());
    EXPECT_FALSE(t->spTSave->isEnabled());
    QStringList visible;
    for (int i = 0; i < t->qTrans->FieldCount(); ++i)
        if (t->qTrans->Fields(i)->Visible()) visible << t->qTrans->Fields(i)->FieldName();
    // The query fetches columns such as ID and SWTyp as well, but the list hides them.
    EXPECT_EQ(visible, (QStringList{"BezName", "Current", "DE", "DE_Waren", "EN", "ES", "FR", "IT", "NL", "PL", "RU"}));
    // The picture is there to be looked at; no check depends on it.
    QDir().mkpath(QDir::currentPath() + QStringLiteral("/test-output"));
    t->grab().save(QDir::currentPath() + QStringLiteral("/test-output/frmTranslate.png"));
    // Closing hides the editor but does not destroy it, which is why the next call can return the
    // same pointer.
    t->close();
    EXPECT_FALSE(t->isVisible());
    EXPECT_EQ(editor(), t);  // the same editor again
    EXPECT_TRUE(t->isVisible());
    // a new row: SWTyp 1, its text trimmed
    QTest::keyClick(t->edSchnellsuche, Qt::Key_N, Qt::ControlModifier);
    // The shortcut was sent to the search field, so it has to work while the user is typing there.
    // Saving becomes possible once the new row is started.
    EXPECT_TRUE(t->spTSave->isEnabled());
    t->qTrans->FieldByName(QStringLiteral("BezName"))->SetText(QStringLiteral("frmMain.lbNeu"));
    t->qTrans->FieldByName(QStringLiteral("DE"))->SetText(QStringLiteral("  Neu  "));
    t->qTrans->FieldByName(QStringLiteral("EN"))->SetText(QStringLiteral("   "));
    QTest::keyClick(t->edSchnellsuche, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(t->spTSave->isEnabled());
    // "  Neu  " is stored as "Neu", and the text of nothing but blanks becomes NULL, not an empty
    // string. SWTyp was not entered, so the 1 comes from the editor.
    EXPECT_EQ(rows("SELECT SWTyp, DE, EN FROM translate WHERE BezName='frmMain.lbNeu'"), QStringList{"1|Neu|NULL"});
}

TEST_F(LanguageWindow, TranslateEditorQuickSearchWithAndWithoutFilter) {
    starts();
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* text;
        QList<int> ids;
    };
    // The search runs in DE. Plain text has to stand at the beginning, without regard to case:
    // "abc" finds "Abc Wert" but not "xabc". A leading "*" allows it anywhere, so row 3 joins in.
    // An empty search with the filter on still drops row 6, since a LIKE comparison is not true
    // for NULL.
    const Case filtered[] = {{"abc", {2}}, {"*abc", {2, 3}}, {"50%", {5}}, {"", {1, 2, 3, 5}}};
    t->spFilter->setDown(true);
    for (const Case& c : filtered) {
        t->edSchnellsuche->setText(QLatin1String(c.text));
        EXPECT_EQ(listed(*t), c.ids) << c.text;
    }
    // Enter toggles the filter; the list is whole again and the row begins with the text
    t->edSchnellsuche->setText(QStringLiteral("xab"));
    QTest::keyClick(t->edSchnellsuche, Qt::Key_Return);
    EXPECT_FALSE(t->spFilter->Down());
    // Without the filter the statement is a single line; the filtered one has further lines for
    // its conditions and its order.
    EXPECT_EQ(t->qTrans->SQL().Count(), 1);
    // The search text now moves the cursor and does not shorten the list: "xab" leads to row 3
    // with "xabc".
    EXPECT_EQ(t->qTrans->FieldByName(QStringLiteral("ID"))->AsInteger(), 3);
    QTest::keyClick(t->edSchnellsuche, Qt::Key_Return);
    EXPECT_TRUE(t->spFilter->Down());
    // The second Return switched the filter on and this one switches it off again, so the next
    // check starts from an unpressed button.
    QTest::keyClick(t->edSchnellsuche, Qt::Key_Return);
    t->edSchnellsuche->clear();
    // Typed as a key press into the empty field. A leading "*" turns the filter on by itself,
    // without Return.
    QTest::keyClicks(t->edSchnellsuche, QStringLiteral("*"));
    EXPECT_TRUE(t->spFilter->Down());
}

TEST_F(LanguageWindow, TranslateEditorSearchColumnIsTheClickedFieldNeverItsLabel) {
    starts();
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    // a language file or caption editing may give the column any label
    t->qTrans->FieldByName(QStringLiteral("DE"))->SetDisplayLabel(QStringLiteral("DE; DROP TABLE translate"));
    auto* grid = t->findChild<QTableView*>(QStringLiteral("grdTranslate"));
    ASSERT_NE(grid, nullptr);
    int column = -1;
    // Looks the column up by the label the user would see. The loop gives a position in the grid,
    // and -1 when no header has that label.
    for (int i = 0; i < grid->model()->columnCount(); ++i)
        if (grid->model()->headerData(i, Qt::Horizontal).toString() == QLatin1String("DE; DROP TABLE translate")) column = i;
    ASSERT_GE(column, 0);
    t->spFilter->setDown(true);
    // Emits the header's signal directly, which spares the test from working out where the header
    // section lies on screen.
    grid->horizontalHeader()->sectionClicked(column);
    EXPECT_EQ(t->lbSuchIn->text(), QStringLiteral("(DE; DROP TABLE translate)"));
    t->edSchnellsuche->setText(QStringLiteral("Bau"));
    // The changed label shows up beside the search field but not in the statement: that uses the
    // field's own name for the condition and the order, and the typed text goes in as a parameter.
    EXPECT_EQ(t->qTrans->SQL().Lines(),
              (QStringList{"SELECT * FROM translate", " WHERE SWTyp=1", " AND DE LIKE :Like1", " ORDER BY DE"}));
    EXPECT_EQ(listed(*t), QList<int>{1});
    // All six rows are still there, so the label was not run as SQL.
    EXPECT_EQ(number("SELECT COUNT(*) FROM translate"), 6);
}

TEST_F(LanguageWindow, TranslateEditorCopiesDiffersAndClearsOnlyItsRows) {
    starts();
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    // the menus below "Import/Export": one item per language column but Current, built once
    QTest::keyClick(t->edSchnellsuche, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(t->popExp->isVisible());
    t->popExp->hide();
    // Opens the menu a second time. If the submenus were filled again on each opening, the count
    // below would be 18 and not 9.
    t->spTExpClick();
    t->popExp->hide();
    // Finds a menu item by its text and gives null when there is none, which is how the missing
    // "Current" is checked.
    auto item = [](QMenu* m, const char* text) -> QAction* {
        for (QAction* a : m->actions())
            if (a->text() == QLatin1String(text)) return a;
        return nullptr;
    };
    EXPECT_EQ(t->mnShowDiffMenu->actions().size(), 9);
    EXPECT_EQ(item(t->mnCopyFromMenu, "Current"), nullptr);
    ASSERT_NE(item(t->mnShowDiffMenu, "DE"), nullptr);
    item(t->mnShowDiffMenu, "DE")->trigger();
    // A row counts as different when it has a Current text and that is not its DE text: "alt"
    // against "Abc Wert" and "Kiste" against "xabc". Rows 1, 5 and 6 have no Current text and are
    // left out.
    EXPECT_EQ(listed(*t), (QList<int>{2, 3}));
    EXPECT_TRUE(t->mnShowDiff->isChecked());
    item(t->mnShowDiffMenu, "DE")->trigger();  // the checked item itself: the quick search again
    EXPECT_FALSE(t->mnShowDiff->isChecked());
    EXPECT_EQ(listed(*t), (QList<int>{1, 2, 3, 5, 6}));
    item(t->mnCopyFromMenu, "EN")->trigger();
    // Row 2 has no EN text and keeps "alt", so an empty source does not wipe a text. Row 4 keeps
    // "keep" although it has an EN text, because it is not one of the editor's rows.
    EXPECT_EQ(rows("SELECT ID, Current FROM translate ORDER BY ID"),
              (QStringList{"1|Part", "2|alt", "3|Box", "4|keep", "5|Discount", "6|Empty"}));
    t->CopyCurrentInto(TLangColumn::FR);
    // The opposite direction follows the same limit: FR of row 4 stays NULL, while row 2 now gets
    // "alt".
    EXPECT_EQ(rows("SELECT ID, FR FROM translate ORDER BY ID"),
              (QStringList{"1|Part", "2|alt", "3|Box", "4|NULL", "5|Discount", "6|Empty"}));
    lang_.yesAnswers = {false};
    t->ClearCurrent();
    // The answer was no. After the copy above no row lacks a Current text, so a count of 0 means
    // that nothing was cleared.
    EXPECT_EQ(number("SELECT COUNT(*) FROM translate WHERE Current IS NULL"), 0);
    lang_.yesAnswers = {true};
    t->ClearCurrent();
    EXPECT_EQ(lang_.questions.last(), QStringLiteral("Want you delete all texts from column \"Current\"?"));
    EXPECT_EQ(lang_.questionCaptions.last(), QStringLiteral("Clear Current"));
    // Of all rows just the foreign one still has its Current text after the yes.
    EXPECT_EQ(rows("SELECT ID FROM translate WHERE NOT Current IS NULL"), QStringList{"4"});
}

TEST_F(LanguageWindow, TranslateEditorWritesOneColumnAsALanguageFile) {
    starts();
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    QString proposed;
    // Prepared before ExportLanguage(), which opens the dialog and waits for it. The captured
    // proposed is filled while that call runs.
    answer<TfrmTranslateDlg>([&](TfrmTranslateDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Export Languagefile"));
        EXPECT_FALSE(d.btnOK->isEnabled());
        d.rgrpLang->button(1)->click();  // DE
        // Choosing the language fills in the file name, and before that choice OK is disabled.
        proposed = d.edFile->text();
        d.btnOK->click();
    });
    t->ExportLanguage();
    EXPECT_EQ(proposed, QStringLiteral("Lang_DE.txt"));
    // The proposal is a bare name, and the file ends up in the temporary folder.
    const QByteArray bytes = test::readFileBytes(QDir(vorak::TempDir).filePath(QStringLiteral("Lang_DE.txt")));
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // The first three bytes are the UTF-8 byte order mark checked above. Row 6 has no DE text and
    // gets no line, and row 4 is not exported at all.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              QStringLiteral("Strings.5=Bauteil\nfrmMain.lbA=Abc Wert\nfrmMain.lbB=xabc\nfrmMain.lbC=50% Rabatt\n"));
}

TEST_F(LanguageWindow, TranslateEditorReadsALanguageFileIntoOneColumn) {
    starts();
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    const QString file = dir_.file(QStringLiteral("import.txt"));
    // Each line tries something: a key in another case, a new key whose text row 3 already has, a
    // line without a key, a line without an equals sign, and a plain update. The third and fourth
    // must be passed over without stopping the import.
    test::writeFileBytes(file, "\xEF\xBB\xBFstrings.5=Bauteil neu\nfrmMain.lbNew=xabc\n=x\nno line\nfrmMain.lbA=A\n");
    struct Case {
        bool deleteOld;  // the answer to "Are you sure?"
        QStringList keys;
    };
    // the row found without regard to case takes the file's spelling of its key
    const Case cases[] = {{false, {"frmMain.lbA", "frmMain.lbB", "frmMain.lbC", "frmMain.lbD", "frmMain.lbNew", "other", "strings.5"}},
                          {true, {"frmMain.lbA", "frmMain.lbNew", "other", "strings.5"}}};
    // The rounds build on each other: the second import meets the table the first one left,
    // including frmMain.lbNew.
    for (const Case& c : cases) {
        answer<TfrmTranslateDlg>([&](TfrmTranslateDlg& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Import Languagefile"));
            d.rgrpLang->button(1)->click();  // DE
            d.edFile->setText(file);
            d.btnOK->click();
        });
        // Two answers, used in the order of the questions: yes to deleting the old texts, then the
        // answer to "Are you sure?". A no to the second keeps the old rows, yet the import itself
        // goes on. After a yes the keys absent from the file are gone, but "other" stays because
        // its SWTyp is 2.
        lang_.yesAnswers = {true, c.deleteOld};
        t->ImportLanguage();
        EXPECT_EQ(rows("SELECT BezName FROM translate ORDER BY BezName"), c.keys) << c.deleteOld;
        EXPECT_EQ(lang_.questions.at(lang_.questions.size() - 2),
                  QStringLiteral("Old texts in the Translation table exists.\nWant you delete this texts?"));
        EXPECT_EQ(lang_.questionCaptions.last(), QStringLiteral("Sure?"));
    }
    // the key in another case updated its row; the new key took the translations of "xabc"
    EXPECT_EQ(rows("SELECT ID, DE FROM translate WHERE BezName='strings.5'"), QStringList{"1|Bauteil neu"});
    // The file brings no more than the DE text "xabc". Row 3 had the same DE text, and its "Box"
    // and "Boîte" were taken over for the new key.
    EXPECT_EQ(rows("SELECT SWTyp, EN, FR FROM translate WHERE BezName='frmMain.lbNew'"), QStringList{"1|Box|Boîte"});
    EXPECT_EQ(number("SELECT COUNT(*) FROM translate WHERE BezName='frmMain.lbNew' AND IDGUID IS NOT NULL"), 1);
    // The list stands on its first row after the import, not on the row written last.
    EXPECT_EQ(t->qTrans->RecNo(), 1);
}

TEST_F(LanguageWindow, TranslateEditorPrintsTheListAsEscapedHtml) {
    starts();
    // Contains all the characters that have to be escaped for HTML: angle brackets, an ampersand
    // and quotes.
    exec("UPDATE translate SET DE='<b>fett</b> & \"so\"' WHERE ID=2");
    test::OpenedLauncher launcher;
    // Records what would be opened, so that no browser starts. It is a local object and therefore
    // has to be taken out again before an ASSERT below can leave the test.
    ExternalLauncher::setInstance(&launcher);
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    QTest::keyClick(t->edSchnellsuche, Qt::Key_P, Qt::ControlModifier);
    ExternalLauncher::setInstance(nullptr);
    const QString file = QDir(vorak::TempDir).filePath(QStringLiteral("Translate.htm"));
    const QString html = QString::fromUtf8(test::readFileBytes(file));
    EXPECT_TRUE(html.contains(QStringLiteral("Vorak Translate")));
    EXPECT_TRUE(html.contains(QStringLiteral("&lt;b&gt;fett&lt;/b&gt; &amp; &quot;so&quot;"))) << html.toStdString();
    // The escaped text alone would not rule out a second, raw copy in the page, so the raw tag is
    // checked too.
    EXPECT_FALSE(html.contains(QStringLiteral("<b>fett")));
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened.first().contains(QStringLiteral("Translate.htm")));
}

TEST_F(LanguageWindow, TranslateEditorImportIsAllOrNothing) {
    starts();
    // Lets the database itself refuse the key k3. As that is the last line of the file, the import
    // fails after the update of Strings.5 and the insert of k2 have already been tried.
    exec("CREATE TRIGGER no_k3 BEFORE INSERT ON translate WHEN NEW.BezName='k3' BEGIN SELECT RAISE(ABORT, 'k3 refused'); END");
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    const QString file = dir_.file(QStringLiteral("import.txt"));
    test::writeFileBytes(file, "Strings.5=geändert\nk2=b\nk3=c\n");
    answer<TfrmTranslateDlg>([&](TfrmTranslateDlg& d) {
        d.rgrpLang->button(1)->click();
        d.edFile->setText(file);
        d.btnOK->click();
    });
    t->ImportLanguage();
    // The update came before the failing line, so the old text can be back only if the whole
    // import was undone.
    EXPECT_EQ(rows("SELECT DE FROM translate WHERE ID=1"), QStringList{"Bauteil"});
    EXPECT_EQ(number("SELECT COUNT(*) FROM translate WHERE BezName IN ('k2', 'k3')"), 0);
    ASSERT_FALSE(lang_.messages.isEmpty());
    // The user gets to see the database's own reason, here the text raised by the trigger.
    EXPECT_TRUE(lang_.messages.last().contains(QStringLiteral("k3 refused"))) << lang_.messages.last().toStdString();
    EXPECT_EQ(listed(*t), (QList<int>{1, 2, 3, 5, 6}));
    ASSERT_TRUE(t->qTrans->Locate(QStringLiteral("ID"), 1));
    // The open list has to show what is stored, too. A value left over from the failed import
    // would be visible here although the table is right.
    EXPECT_EQ(t->qTrans->FieldByName(QStringLiteral("DE"))->AsString(), QStringLiteral("Bauteil"));
}

namespace {

// A Shift+Alt release on w after ms milliseconds of the fake clock.
void release(test::FakeClock& clock, QWidget* w, qint64 ms, Qt::KeyboardModifiers mods = Qt::ShiftModifier | Qt::AltModifier) {
    // Moves the fake clock before the release, so ms is the time since the previous release. The
    // tests make a double click out of two releases and this clock, not out of a Qt double-click
    // event.
    clock.advanceMs(ms);
    QTest::mouseRelease(w, Qt::LeftButton, mods, QPoint(2, 2));
}

}  // namespace

TEST_F(LanguageWindow, CaptionEditOpensOnlyOnAShiftAltDoubleClick) {
    starts();
    test::FakeClock clock;
    auto* tabs = control<TPageControl>("pgMain");
    ASSERT_NE(tabs, nullptr);
    int opened = 0;
    struct Case {
        // The limit for a double click lies somewhere between the 300 ms that open the dialog and
        // the 600 ms that do not.
        qint64 second;  // ms after the first release; -1: none
        Qt::KeyboardModifiers mods;
        int level;
        bool opens;
    };
    const Qt::KeyboardModifiers shiftAlt = Qt::ShiftModifier | Qt::AltModifier;
    const Case cases[] = {
        {-1, shiftAlt, 0, false},   // a single release
        {600, shiftAlt, 0, false},  // too late for a double click
        {300, shiftAlt | Qt::ControlModifier, 0, false},
        {300, Qt::ShiftModifier, 0, false},
        {300, shiftAlt, 1, false},  // delete protection
        {300, shiftAlt, 0, true},
    };
    for (const Case& c : cases) {
        SetDeleteProtectionLevel(c.level);
        const int before = opened;
        // Queued before the releases, since an opened dialog blocks the call that opened it. It
        // counts and cancels the dialog when there is one and does nothing otherwise, so the same
        // code serves the cases that must stay closed.
        QTimer::singleShot(0, [&] {
            if (auto* d = qobject_cast<TfrmEdit*>(QApplication::activeModalWidget())) {
                ++opened;
                d->btnAbbruch->click();
            }
        });
        // The long gap of 5000 ms keeps the first release of a case from pairing with the last
        // release of the case before.
        release(clock, tabs->tabBar(), 5000, c.mods);
        if (c.second >= 0) release(clock, tabs->tabBar(), c.second, c.mods);
        // When no dialog opened, the timer is still waiting. It has to fire now, before the next
        // case queues its own and the loop's variables are gone.
        QCoreApplication::processEvents();
        EXPECT_EQ(opened > before, c.opens) << c.second << " " << int(c.mods) << " " << c.level;
    }
    // The four are frmMain.lbA to frmMain.lbD from starts(); the cancelled dialog added none.
    EXPECT_EQ(number("SELECT COUNT(*) FROM translate WHERE BezName LIKE 'frmMain.%'"), 4);  // nothing stored
}

TEST_F(LanguageWindow, CaptionEditOfATabStoresTheSheetsKeyOnce) {
    starts();
    test::FakeClock clock;
    const QString lang2 = dir_.file(QStringLiteral("lang2.txt"));
    test::writeFileBytes(lang2, "\xEF\xBB\xBFother.key=x\n");
    // A global, cleared at the end of the test, because the file lies in the test's own folder and
    // later tests must not write to it.
    LanguageFileName2 = lang2;
    auto* tabs = control<TPageControl>("pgMain");
    auto* sheet = control<TTabSheet>("tabBauteil");
    ASSERT_TRUE(tabs && sheet);
    showTab("pgMain", "tabBauteil");
    // Two rounds with the same text: the first has to insert the key, the second has to find and
    // update it. A second insert would show as two rows in the query below.
    for (int round = 0; round < 2; ++round) {
        answer<TfrmEdit>([&](TfrmEdit& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("frmMain.tabBauteil"));
            EXPECT_EQ(d.lb1->text(), QStringLiteral("Change caption from TTabSheet"));
            // A tab sheet is not bound to a data field, so the second line of the dialog stays
            // hidden.
            EXPECT_FALSE(d.lb2->isVisibleTo(&d));
            d.ed1->setEditText(QStringLiteral("a\\nb"));
            d.btnOK->click();
        });
        // 1000 ms after the last release is too late for a double click, so the second round
        // starts afresh; the next release, 200 ms later, completes the pair.
        release(clock, tabs->tabBar(), 1000);
        release(clock, tabs->tabBar(), 200);
        QCoreApplication::processEvents();
    }
    // The dialog got the four characters a, backslash, n, b. The tab shows a real line break,
    // while the table and the file keep the backslash form, which fits on one line.
    EXPECT_EQ(tabs->tabText(tabs->indexOf(sheet)), QStringLiteral("a\nb"));
    EXPECT_EQ(rows("SELECT SWTyp, Current FROM translate WHERE BezName='frmMain.tabBauteil'"), QStringList{"1|a\\nb"});
    TLangList l;
    l.loadFromFile(lang2);
    EXPECT_EQ(l.value(QStringLiteral("frmMain.tabBauteil")), QStringLiteral("a\\nb"));
    // The edit adds its key to the second language file and keeps the keys that were there.
    EXPECT_EQ(l.value(QStringLiteral("other.key")), QStringLiteral("x"));
    LanguageFileName2.clear();
}

TEST_F(LanguageWindow, CaptionEditOfABoundLabelAlsoChangesTheFieldsLabel) {
    starts();
    test::FakeClock clock;
    // Names a file that does not exist. The edit must go through without it and must not create
    // it, as checked further down.
    LanguageFileName2 = dir_.file(QStringLiteral("missing.txt"));
    TfrmTranslate* t = editor();  // open: its list follows the edit
    ASSERT_NE(t, nullptr);
    TDataSet* q = dataset("qBauteil");
    ASSERT_NE(q, nullptr);
    auto* panel = control<QWidget>("tabBauteil");
    auto* ds = new TDataSource(frm_);
    ds->SetDataSet(q);
    auto* edit = MakeComponent<TDBEdit>(frm_, QStringLiteral("dbedTestName"), panel);
    edit->SetDataSource(ds);
    edit->SetDataField(QStringLiteral("Bezeichnung"));
    auto* label = MakeComponent<QLabel>(frm_, QStringLiteral("lbTestName"), QStringLiteral("Bezeichnung"), panel);
    // The buddy is the link from the label to the data: through it the dialog reaches the edit,
    // and from there the dataset and its field. That is why this dialog also offers a second
    // caption.
    label->setBuddy(edit);
    // Called after the label was made, because the events set up during the start could not
    // include it.
    FormlbChangeSetEvents(frm_);
    answer<TfrmEdit>([&](TfrmEdit& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("frmMain.lbTestName"));
        EXPECT_EQ(d.lb1->text(), QStringLiteral("Change caption from TLabel"));
        EXPECT_TRUE(d.lb2->isVisibleTo(&d));
        // The key of the field is the dataset's name followed directly by the field's name:
        // qBauteil and Bezeichnung give qBauteilBezeichnung.
        EXPECT_EQ(d.lb2->text(), QStringLiteral("Change caption from field qBauteilBezeichnung"));
        d.ed1->setEditText(QStringLiteral("Name"));
        d.ed2->setEditText(QStringLiteral("Teilname"));
        d.btnOK->click();
    });
    release(clock, label, 1000);
    release(clock, label, 100);
    QCoreApplication::processEvents();
    // The two texts are independent: the label takes the first, the grid caption of the field the
    // second, and each is stored under its own key.
    EXPECT_EQ(label->text(), QStringLiteral("Name"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Bezeichnung"))->DisplayLabel(), QStringLiteral("Teilname"));
    EXPECT_EQ(rows("SELECT BezName, Current FROM translate WHERE BezName IN ('frmMain.lbTestName', "
                   "'frmMain.qBauteilBezeichnung') ORDER BY BezName"),
              (QStringList{"frmMain.lbTestName|Name", "frmMain.qBauteilBezeichnung|Teilname"}));
    EXPECT_FALSE(QFileInfo::exists(LanguageFileName2));
    // The editor was opened before the edit and has not been opened again, so the new row can be
    // found only if its list was read anew.
    EXPECT_TRUE(t->qTrans->Locate(QStringLiteral("BezName"), QStringLiteral("frmMain.lbTestName")));
    LanguageFileName2.clear();
    // The edit goes before the data source it is bound to, and both go before the main window is
    // torn down.
    delete edit;
    delete ds;
}

TEST_F(LanguageWindow, LangFileLoadedTwiceGivesTheSameTexts) {
    starts();
    const QString file = dir_.file(QStringLiteral("lang_en.txt"));
    test::writeFileBytes(file, "\xEF\xBB\xBFStrings.0=Yes\nfrmMain.tabBauteil=Parts\n");
    lang_.openFile = file;
    for (int round = 0; round < 2; ++round) {
        // Passing a sender makes the handler ask for a file, which lang_ answers with openFile.
        // The second round has to give the same texts as the first.
        CallHandler(frm_, QStringLiteral("btnLangLoadClick"), frm_);
        EXPECT_EQ(slLanguage().value(0), QStringLiteral("Yes"));
        EXPECT_EQ(ComponentCaption(control<TTabSheet>("tabBauteil")), QStringLiteral("Parts"));
        EXPECT_EQ(LanguageFileName, file);
    }
    // The last request came from the second round, so the picker starts at the file that is
    // already loaded.
    EXPECT_TRUE(lang_.openCaptions.last().startsWith(QStringLiteral("Open Language File|") + file + QLatin1Char('|')));
    // without a sender (the editor's "Set language in program") the file stays and is applied again
    SetComponentCaption(control<TTabSheet>("tabBauteil"), QStringLiteral("x"));
    // From here on the picker would cancel. The file can be applied again only if the handler does
    // not depend on an answer.
    lang_.openFile.reset();
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    t->mnSetLang->trigger();
    EXPECT_EQ(LanguageFileName, file);
    EXPECT_EQ(ComponentCaption(control<TTabSheet>("tabBauteil")), QStringLiteral("Parts"));
    // The name is global and the file belongs to this test, so it is cleared for the tests that
    // follow.
    LanguageFileName.clear();
}

TEST_F(LanguageWindow, LangFileDumpKeepsOlderKeysAndWritesNoEmptyTexts) {
    starts();
    const QString path = QDir(vorak::TempDir).filePath(QStringLiteral("Lang_Save.txt"));
    // A file with a key the program does not know. The dump has to merge into it, not start over.
    test::writeFileBytes(path, "\xEF\xBB\xBFonly.mine=kept\n");
    // the MP3 library's windows only with the library switched on
    for (bool mp3 : {false, true}) {
        // The order false, then true matters. The dump keeps older keys, so after a run with the
        // library switched on the key frmMP3Aend would still be in the file and the check for its
        // absence would fail.
        MP3Enabled = mp3;
        CallHandler(frm_, QStringLiteral("btnLangSaveClick"), frm_);
        TLangList l;
        l.loadFromFile(path);
        EXPECT_EQ(l.value(QStringLiteral("only.mine")), QStringLiteral("kept"));
        EXPECT_EQ(l.value(QStringLiteral("Strings.0")), slLanguage().value(0));
        EXPECT_EQ(l.value(QStringLiteral("frmMain.tabBauteil")), QStringLiteral("Bauteil - F2"));
        EXPECT_EQ(l.value(QStringLiteral("frmMP3Aend")), mp3 ? QStringLiteral("MP3 globale Änderungen") : QString()) << mp3;
    }
    MP3Enabled = false;
    const QByteArray bytes = test::readFileBytes(path);
    // First makes sure that these texts are really empty, then that they got no line. The leading
    // line break and the equals sign pin the whole key, so "Strings.5" cannot be taken for
    // "Strings.51".
    for (int n : {51, 52, 53}) {
        EXPECT_TRUE(slLanguage().value(n).isEmpty()) << n;
        EXPECT_FALSE(bytes.contains("\nStrings." + QByteArray::number(n) + "=")) << n;
    }
    EXPECT_TRUE(bytes.contains("frmTecDataShowInline_Lng"));
    TLangList dump;
    dump.loadFromFile(path);
    EXPECT_EQ(dump.value(QStringLiteral("frmTermCustom")), QStringLiteral("Terminal Bearbeiten Datenwandlung"));
    EXPECT_EQ(dump.value(QStringLiteral("frmTermCustom.btnCancel")), QStringLiteral("Abbruch"));
    EXPECT_EQ(dump.value(QStringLiteral("frmTermParam")), QStringLiteral("Terminal Parameter"));
    // these windows write their controls too, not only their caption
    const QStringList lines = QString::fromUtf8(test::readFileBytes(path)).split(QLatin1Char('\n'));
    const struct {
        const char* window;
        const char* key;
        const char* text;
    } controls[] = {
        {"frmKisteTausch", "frmKisteTausch.btnClose", "Schließen"},
        {"frmBauteilErzeuge", "frmBauteilErzeuge.lbReihe", "&Reihe"},
        {"frmWebShop", "frmWebShop.lbLief", "Lieferant:"},
        {"frmVersNew", "frmVersNew.btnOK", "&OK"},
        {"frmTermParam", "frmTermParam.btnOK", "OK"},
    };
    for (const auto& c : controls) {
        // The dot keeps the window's own caption line out of the count and also stops a longer
        // window name with the same beginning from matching.
        const QString prefix = QLatin1String(c.window) + QLatin1Char('.');
        int written = 0;
        for (const QString& l : lines) written += l.startsWith(prefix) ? 1 : 0;
        // One known key could be there by chance of an older list; at least three lines under the
        // prefix show that the window's controls were walked through.
        EXPECT_GE(written, 3) << c.window;
        EXPECT_EQ(dump.value(QLatin1String(c.key)).toStdString(), c.text) << c.key;
    }
    EXPECT_TRUE(QFileInfo(QDir(vorak::TempDir).filePath(QStringLiteral("Vorak_btn.bmp"))).isFile());
    EXPECT_TRUE(logLines().contains(QStringLiteral("Current Language saved into \"") + path + QLatin1Char('"')));
}

namespace {

class LanguageServerWindow : public LanguageWindow, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        LanguageWindow::SetUp();
        // Runs after the base setup and before starts(), so the main window is opened on the
        // server named by the parameter.
        VORAK_REQUIRE_SERVER(server, GetParam());
        ASSERT_NO_FATAL_FAILURE(useServer(server));
    }
};

}  // namespace

// The editor's statements and its import on the server engines.
TEST_P(LanguageServerWindow, TranslateEditorStatementsAndImport) {
    // The rows are inserted with explicit IDs, which does not move PostgreSQL's sequence: the next
    // insert would ask for an ID already taken. Setting it to 100 makes the next one 101.
    starts();
    // the rows above came with their IDs; new ones follow them
    if (QLatin1String(GetParam()) == QLatin1String("postgresql"))
        exec("SELECT setval(pg_get_serial_sequence('translate', 'id'), 100)");
    TfrmTranslate* t = editor();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(listed(*t), (QList<int>{1, 2, 3, 5, 6}));
    t->ShowDifference(TLangColumn::DE);
    // The same rows as on SQLite. A NULL in Current must not count as a difference on the servers
    // either.
    EXPECT_EQ(listed(*t), (QList<int>{2, 3}));
    t->spFilter->setDown(true);
    t->edSchnellsuche->setText(QStringLiteral("*abc"));
    // LIKE is case-sensitive in PostgreSQL, so finding "Abc Wert" with "*abc" shows that the
    // editor's statement allows for that.
    EXPECT_EQ(listed(*t), (QList<int>{2, 3}));
    t->CopyIntoCurrent(TLangColumn::EN);
    t->CopyCurrentInto(TLangColumn::FR);
    // Both copies in a row: EN goes to Current, then Current goes to FR. Row 2 has no EN text and
    // passes on its "alt"; row 4 is left alone in both steps.
    EXPECT_EQ(rows("SELECT ID, Current, FR FROM translate ORDER BY ID"),
              (QStringList{"1|Part|Part", "2|alt|alt", "3|Box|Box", "4|keep|NULL", "5|Discount|Discount", "6|Empty|Empty"}));
    lang_.yesAnswers = {true};
    t->ClearCurrent();
    EXPECT_EQ(rows("SELECT ID FROM translate WHERE NOT Current IS NULL"), QStringList{"4"});
    const QString file = dir_.file(QStringLiteral("import.txt"));
    // Written without a byte order mark, unlike the file of the SQLite import test, so the reader
    // must manage without one.
    test::writeFileBytes(file, "Strings.5=Teil\nfrmMain.lbNew=xabc\n");
    answer<TfrmTranslateDlg>([&](TfrmTranslateDlg& d) {
        d.rgrpLang->button(1)->click();
        d.edFile->setText(file);
        d.btnOK->click();
    });
    // Yes to both questions: the rows whose keys the file does not hold are deleted.
    lang_.yesAnswers = {true, true};
    t->ImportLanguage();
    EXPECT_TRUE(lang_.messages.isEmpty()) << lang_.messages.join(QLatin1Char('\n')).toStdString();
    QStringList left = rows("SELECT BezName, DE, EN FROM translate WHERE SWTyp=1");
    left.sort();  // the servers' collations order the keys differently
    // Row 3 is deleted by this import, and yet the new key has its "Box". The translation
    // therefore has to be taken over before the old row is lost.
    EXPECT_EQ(left, (QStringList{"Strings.5|Teil|Part", "frmMain.lbNew|xabc|Box"}));
}

// The server's name becomes the end of the test's name, so it may consist of letters, digits and
// underscores only, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Servers, LanguageServerWindow, ::testing::Values("postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });
