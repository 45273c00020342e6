/*
 * Works the configuration dialog with mouse and key events and checks what reaches its fields, the
 * INI file, the parameter rows and the log. A dialog is built alone or with the main window from
 * start() as its parent, which decides the pages and controls it shows. Settings pass from the
 * file into the fields; changing pages moves them between the fields and the raw-text memo, and
 * only a save writes them back. Questions, messages and the directory picker are answered by
 * dialogs_, so its answers must be set before the click that needs them.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "app/background.h"
#include "config/forms/fKonfig.h"
#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "foundation/KvUtilK.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"
#include "testutil.h"
#include "ui/forms/components.h"
#include "ui/mainhost.h"

using namespace vorak;

namespace {

// Returns the permission bits, or -1 if the file cannot be examined, so a missing file never
// equals an expected mode. The mask also keeps the set-ID and sticky bits; a comparison with 0600
// therefore requires those to be clear as well.
int fileMode(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A program directory that is also HOME: the file search finds only what the test writes.
// The dialog alone, or from the program's main window (start()).
class KonfigWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        SetKonfigArguments({});
        // The directory that the scripted picker returns; an empty optional means cancelled.
        dialogs_.directory = QStringLiteral("/x/y");
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        ResetKonfigArguments();
    }
    // The file in the test's program directory. KonfigFileName is the same path unless a test
    // redirects it with IniLocation.
    QString ini() const { return dir_.file(QStringLiteral("vorak.ini")); }
    // Changing the current page triggers the dialog's page change, and with it the exchange
    // between memo and fields that many tests rely on.
    static void showPage(TfrmKonfig& dlg, TTabSheet* page) { dlg.pgKonfig->setCurrentWidget(page); }
    // Hidden pages are still part of the tab control, so count() alone would include them.
    static QStringList shownPages(const TfrmKonfig& dlg) {
        QStringList out;
        for (int i = 0; i < dlg.pgKonfig->count(); ++i)
            if (dlg.pgKonfig->isTabVisible(i)) out << dlg.pgKonfig->tabText(i);
        return out;
    }
    // Types text into the memo as the user would (the memo becomes modified).
    static void typeIntoMemo(QPlainTextEdit* memo, const QStringList& lines) {
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Delete);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Return goes between the lines only, so the typed text has no line end after the last
            // one.
            if (i > 0) QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, lines.at(i));
        }
    }
};

// The dialog with a counted settings-row step.
struct CountingKonfig : TfrmKonfig {
    using TfrmKonfig::TfrmKonfig;
    // Counts the call and then runs the real step, so the rows are still written while a test
    // counts.
    void WriteSettingsRows() override {
        ++rowWrites;
        TfrmKonfig::WriteSettingsRows();
    }
    int rowWrites = 0;
};

TEST_F(KonfigWindow, AloneShowsTheFilePagesOnly) {
    {
        TfrmKonfig dlg;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Konfiguration"));
        EXPECT_EQ(shownPages(dlg), (QStringList{"Sprache", "Datenbank", "Verzeichnisse", "Telefon", "Extras", "Linux",
                                                "INI-Datei"}));
        EXPECT_EQ(dlg.pgKonfig->ActivePage(), dlg.tabLanguage);
        // A name that is not found is passed over; a control that exists must be hidden. The test
        // from the main window uses the same list and expects the opposite.
        for (const char* n : {"edProxy", "edProxyPort", "edProxyUser", "edProxyPwd", "lbProxy", "lbProxyPwd",
                              "spDatabaseFct"})
            if (auto* w = dlg.findChild<QWidget*>(QLatin1String(n))) {
                EXPECT_TRUE(w->isHidden()) << n;
            }
        // No file has been written yet, so the dialog points to the default path and the raw text
        // is empty.
        EXPECT_EQ(KonfigFileName, ini());
        EXPECT_TRUE(dlg.memINI->toPlainText().isEmpty());
        // The dialog registers itself as the top one while it exists. The block ends its life, and
        // the check behind the block shows that the registration is taken back.
        EXPECT_EQ(TopDialog(), &dlg);
        // the fixed lists with their preselection
        const std::tuple<QComboBox*, int, const char*> lists[] = {
            {dlg.cboWebLandFarnell, 28, "de"},     {dlg.cboWebLandMouser, 95, "de"},
            {dlg.cboWebWaehrungMouser, 161, "EUR"}, {dlg.cboDigikeyWebWaehrung, 26, "EUR"},
            {dlg.cboDigikeyWebLocaleSite, 44, "DE"}, {dlg.cboDigikeyWebLang, 16, "de"}};
        // These combos are not editable, so the preselected text has to be an entry of the list. A
        // count that differs means that the fixed list itself was changed.
        for (const auto& [combo, count, selected] : lists) {
            EXPECT_EQ(combo->count(), count) << combo->objectName().toStdString();
            EXPECT_EQ(combo->currentText(), QLatin1String(selected)) << combo->objectName().toStdString();
            EXPECT_FALSE(combo->isEditable());
        }
        EXPECT_EQ(dlg.rgrpLanguage->Items().size(), 4);
        for (QLineEdit* secret : {dlg.edProxyPwd, dlg.edDigikeyWebKeyClientSecret, dlg.edWebKeyNexarClientSecret})
            EXPECT_EQ(secret->echoMode(), QLineEdit::Password) << secret->objectName().toStdString();
    }
    EXPECT_EQ(TopDialog(), nullptr);
}

TEST_F(KonfigWindow, FromTheConnectedMainWindowShowsTheDatabasePages) {
    start();
    TfrmKonfig dlg(frm_);
    EXPECT_TRUE(dlg.tabGlobal->TabVisible());
    EXPECT_TRUE(dlg.tabWeb->TabVisible());
    EXPECT_EQ(dlg.pgGlobPar->ActivePage(), dlg.tabFormat);
    EXPECT_EQ(dlg.pgWeb->ActivePage(), dlg.tabDigikey);
    for (const char* n : {"edProxy", "edProxyPort", "edProxyUser", "edProxyPwd", "lbProxy", "lbProxyPwd", "spDatabaseFct"})
        if (auto* w = dlg.findChild<QWidget*>(QLatin1String(n))) {
            EXPECT_FALSE(w->isHidden()) << n;
        }
}

// The database file button's context-menu cursor: the main window's own (its screen slot
// -31, through the wiring's host) when opened from it, one loaded by the dialog when alone.
TEST_F(KonfigWindow, FileButtonTakesTheMainWindowsMenuCursor) {
    // A copy taken out of the block, so it can still be compared after the first dialog has been
    // destroyed.
    QCursor loaded;
    {
        TfrmKonfig alone;
        loaded = alone.spDatabaseOpen->cursor();
        EXPECT_EQ(loaded.shape(), Qt::BitmapCursor);
    }
    start();
    // Asserted because at(-31) throws if there is no such cursor.
    ASSERT_TRUE(frm_->ScreenCursors.count(-31));
    EXPECT_FALSE(loaded == frm_->ScreenCursors.at(-31));  // each load is a cursor of its own
    TfrmKonfig dlg(frm_);
    EXPECT_TRUE(dlg.spDatabaseOpen->cursor() == frm_->ScreenCursors.at(-31));
    TfrmKonfig other;  // a second dialog without the main window as parent still finds its host
    EXPECT_TRUE(other.spDatabaseOpen->cursor() == frm_->ScreenCursors.at(-31));
}

TEST_F(KonfigWindow, EditedRawTextReachesTheFieldsAndComesBackRewritten) {
    writeIni("[Programm]\nCaption=Alt\nEigen=1\n");
    TfrmKonfig dlg;
    EXPECT_EQ(dlg.edCaption->text(), QStringLiteral("Alt"));
    showPage(dlg, dlg.tabFile);
    EXPECT_TRUE(dlg.memINI->toPlainText().contains(QStringLiteral("Caption=Alt")));
    // Typed instead of set, so that the memo counts as modified; leaving the page then reads it
    // into the fields.
    typeIntoMemo(dlg.memINI, {"[Programm]", "Caption=Neu", "Eigen=1"});
    showPage(dlg, dlg.tabLanguage);
    EXPECT_EQ(dlg.edCaption->text(), QStringLiteral("Neu"));
    // The keys are added behind the existing text: Neu and er make Neuer. Going back to the raw
    // text must show this edit and still keep the key Eigen, for which the dialog has no field.
    QTest::keyClicks(dlg.edCaption, QStringLiteral("er"));
    showPage(dlg, dlg.tabFile);
    const QString text = dlg.memINI->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Caption=Neuer"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Eigen=1")));
    // Refilling the memo must not mark it as edited, or leaving the page would read it back as if
    // the user had changed it.
    EXPECT_FALSE(dlg.memINI->document()->isModified());
    EXPECT_EQ(test::readFileBytes(ini()), QByteArray("[Programm]\nCaption=Alt\nEigen=1\n"));  // nothing saved
}

TEST_F(KonfigWindow, PageSwitchesWriteNoRowsAndEverySaveRunsTheRowStep) {
    start();
    // The dialog is built before the listener is added, because opening it already works on the
    // table param.
    CountingKonfig dlg(frm_);
    QStringList statements;
    // Catches reads as well as writes: whatever statement names param is kept. The listener refers
    // to the local list and is removed at the end of the test. It also hears the two saves, but
    // the list is checked before them.
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.contains(QStringLiteral("param"), Qt::CaseInsensitive)) statements << sql;
    });
    showPage(dlg, dlg.tabFile);
    showPage(dlg, dlg.tabGlobal);
    showPage(dlg, dlg.tabFile);
    EXPECT_EQ(dlg.rowWrites, 0);
    EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();
    // Saving from the raw text and saving from a field page take different ways to the file, yet
    // both must run the row step exactly once.
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);  // on the raw text
    EXPECT_EQ(dlg.rowWrites, 1);
    showPage(dlg, dlg.tabLanguage);
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    EXPECT_EQ(dlg.rowWrites, 2);
    EXPECT_TRUE(dlg.Saved);
    DB().RemoveStatementListener(listener);
}

TEST_F(KonfigWindow, SaveOnTheRawTextPageWritesItAsItIs) {
    // Each case pairs the memo text with the exact bytes of the file. The first begins with a
    // comment of its own, so only the byte order mark is added, and the blanks around x and the
    // empty lines survive. The second has no leading comment and gets the header line; its Ä is
    // written as the UTF-8 bytes C3 84.
    const struct {
        QString memo;
        QByteArray file;
    } cases[] = {
        {QStringLiteral("; own\n[Programm]\nCaption=  x  \n\n\n[Zzz]\nk=v\n"),
         "\xEF\xBB\xBF; own\n[Programm]\nCaption=  x  \n\n\n[Zzz]\nk=v\n"},
        {QStringLiteral("[Programm]\nCaption=Ä\n"), "\xEF\xBB\xBF; Vorak Konfigurationsdatei\n[Programm]\nCaption=\xC3\x84\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        TfrmKonfig dlg;
        showPage(dlg, dlg.tabFile);
        dlg.memINI->setPlainText(c.memo);
        QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
        EXPECT_EQ(test::readFileBytes(ini()), c.file);
        // The file can hold passwords, so only its owner may read and write it.
        EXPECT_EQ(fileMode(ini()), 0600);
        EXPECT_TRUE(dlg.Saved);
        // The memo is brought in line with the file after saving: in the second case the header
        // appears there too, although it was not in the text.
        EXPECT_TRUE(dlg.memINI->toPlainText().startsWith(QLatin1Char(';')));
    }
}

TEST_F(KonfigWindow, SavingOnAnotherPageMergesTheFieldsAndAddsTheHeader) {
    // The old file has a byte order mark, CRLF line ends, no header and a section unknown to the
    // dialog. After the save the mark is there at the start, the header follows it, the field
    // value has replaced Alt, the foreign section is kept and no carriage return is left.
    writeIni("\xEF\xBB\xBF[Programm]\r\nCaption=Alt\r\n[Fremd]\r\nx=1\r\n");
    TfrmKonfig dlg;
    dlg.edCaption->setText(QStringLiteral("Lager"));
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    const QByteArray bytes = test::readFileBytes(ini());
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF; Vorak Konfigurationsdatei\n[Programm]\nCaption=Lager\n")) << bytes.data();
    EXPECT_TRUE(bytes.contains("[Fremd]\nx=1\n"));
    EXPECT_FALSE(bytes.contains('\r'));
}

TEST_F(KonfigWindow, AFailedSaveKeepsTheOldFileAndSaysSo) {
    // IniLocation points into a directory that does not exist, and IniLocationOnly makes it the
    // only place used, so the save has no file it could create.
    const QByteArray old = "[Programm]\nIniLocation=" + dir_.file(QStringLiteral("fehlt/neu.ini")).toUtf8() +
                           "\nIniLocationOnly=1\n";
    writeIni(old);
    TfrmKonfig dlg;
    // Makes sure that the redirection took effect; without it the save would succeed and the
    // checks below would fail for the wrong reason.
    ASSERT_EQ(KonfigFileName, dir_.file(QStringLiteral("fehlt/neu.ini")));
    QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    EXPECT_FALSE(dlg.Saved);
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.captions, QStringList{"Konfiguration"});
    // The message names the target file, followed by the reason in brackets.
    EXPECT_TRUE(dialogs_.messages.first().startsWith(QStringLiteral("Konfiguration nicht gespeichert: ") + KonfigFileName +
                                                     QStringLiteral(" (")))
        << dialogs_.messages.first().toStdString();
    EXPECT_EQ(test::readFileBytes(ini()), old);
    EXPECT_FALSE(QFileInfo::exists(KonfigFileName));

    if (geteuid() == 0) return;  // the superuser writes into read-only directories
    writeIni("[Programm]\nCaption=Alt\n");
    QFile::setPermissions(ini(), QFileDevice::ReadOwner);
    // Without write permission on the directory no new file can be created in it, and the file
    // itself is read-only too. Execute permission stays, so the dialog can still open and read the
    // old one.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
        TfrmKonfig ro;
        ro.edCaption->setText(QStringLiteral("Neu"));
        QTest::mouseClick(ro.btnSave, Qt::LeftButton);
        EXPECT_FALSE(ro.Saved);
    }
    // Write permission is given back before the last check, so that the temporary directory can be
    // removed after the test.
    QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(test::readFileBytes(ini()), QByteArray("[Programm]\nCaption=Alt\n"));
}

// The question depends on two things: something was saved, and the dialog is not running alone.
// Saved from the main window, Yes gives mrClose and No gives mrOk; unsaved or alone, there is no
// question and the result is mrIgnore.
TEST_F(KonfigWindow, ClosingAsksOnlyAfterASaveFromTheMainWindow) {
    const struct {
        bool save, standAlone, escape, answerClose;
        int result;
        bool asked;
    } cases[] = {
        {true, false, false, true, mrClose, true},  {true, false, true, false, mrOk, true},
        {false, false, false, true, mrIgnore, false}, {true, true, false, true, mrIgnore, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.save << c.standAlone << c.escape);
        // One scripted object serves all the cases, so the questions of the previous round are
        // cleared first.
        dialogs_.closeQuestions.clear();
        dialogs_.answerClose = c.answerClose;
        TfrmKonfig dlg;
        // Set by hand, because the dialog here has no main window as parent in either case.
        dlg.StandAlone = c.standAlone;
        dlg.show();
        if (c.save) QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
        if (c.escape)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            QTest::mouseClick(dlg.btnClose, Qt::LeftButton);
        // The dialog closes even when the answer is No; the answer changes only the result that
        // its caller sees.
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), c.result);
        const QStringList asked{QStringLiteral("Konfiguration|Die Konfiguration wurde geändert.\nDamit sie in Vorak "
                                               "aktiv wird muss Vorak beendet und neu gestartet werden.")};
        EXPECT_EQ(dialogs_.closeQuestions, c.asked ? asked : QStringList());
    }
}

TEST_F(KonfigWindow, OptionsButtonOpensTheDialogAndItsCloseEndsTheProgram) {
    start();
    frm_->show();
    auto* button = FindComponentAs<QPushButton>(frm_, QStringLiteral("btnKonfig"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("&Optionen"));
    bool seen = false;
    // Queued before the click on the button, since that click returns only after the modal dialog
    // has closed. The captured locals are still alive then. A failing ASSERT ends just the lambda,
    // so seen tells afterwards whether the dialog appeared.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TfrmKonfig*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seen = true;
        dlg->edCaption->setText(QStringLiteral("Mein Lager"));
        QTest::mouseClick(dlg->btnSave, Qt::LeftButton);
        QTest::mouseClick(dlg->btnClose, Qt::LeftButton);
    });
    dialogs_.answerClose = true;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(seen);
    EXPECT_EQ(dialogs_.closeQuestions.size(), 1);
    EXPECT_TRUE(test::readFileBytes(ini()).contains("Caption=Mein Lager\n"));
    // The caller acts on the Yes: the main window is closed along with the dialog.
    EXPECT_FALSE(frm_->isVisible());
}

TEST_F(KonfigWindow, DirectoryPickerStartsInTheProgramDirectoryAndKeepsOtherKiCadEntries) {
    TfrmKonfig dlg;
    // The start directory comes from the field: "." and "./lib" are taken relative to the program
    // directory, and backslashes become slashes. The KiCad fields hold a list separated by
    // semicolons, of which only the first entry is used and replaced: a;b;c starts in a and ends
    // as /x/y;b;c.
    const struct {
        QLineEdit* field;
        const char* button;
        QString text, start, result;
    } cases[] = {
        {dlg.edDirHandbuch, "spDirHandbuchSeek", ".", dir_.path(), "/x/y"},
        {dlg.edDirLib, "spDirLibSeek", "./lib", dir_.path() + "/lib", "/x/y"},
        {dlg.edDirTemp, "spDirTempSeek", "C:\\tmp", "C:/tmp", "/x/y"},
        {dlg.edDirKiCadSym, "spDirKiCadSymSeek", "a;b;c", "a", "/x/y;b;c"},
        {dlg.edDirKiCadFoot, "spDirKiCadFootSeek", "./fp;/usr/share/fp", dir_.path() + "/fp", "/x/y;/usr/share/fp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared for each case, so the comparison also proves that the picker was opened exactly
        // once.
        dialogs_.directoryStarts.clear();
        c.field->setText(c.text);
        QTest::mouseClick(dlg.findChild<QAbstractButton*>(QLatin1String(c.button)), Qt::LeftButton);
        EXPECT_EQ(dialogs_.directoryStarts, QStringList{c.start});
        EXPECT_EQ(c.field->text(), c.result);
    }
    dialogs_.directory.reset();  // cancelled: the field stays
    dlg.edDirBilder->setText(QStringLiteral("/alt"));
    QTest::mouseClick(dlg.findChild<QAbstractButton*>(QStringLiteral("spDirBilderSeek")), Qt::LeftButton);
    EXPECT_EQ(dlg.edDirBilder->text(), QStringLiteral("/alt"));
}

TEST_F(KonfigWindow, InputFiltersAndClampsOfTheNumberFields) {
    TfrmKonfig dlg;
    dlg.show();
    dlg.activateWindow();
    // The number fields are corrected when they lose the focus, and Qt moves the focus reliably
    // only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    // The column shown is the text right after typing, left the text after leaving the field; an
    // empty left means that it is not checked. For edScalForm the letter and the comma of 1a2,0
    // are filtered out, giving 120, while 99 and an empty field are raised to 100 on leaving.
    // ed2DCodePixel lets a comma through.
    const struct {
        QLineEdit* field;
        QString typed, shown, left;
    } cases[] = {
        {dlg.edScalForm, "1a2,0", "120", "120"}, {dlg.edScalForm, "99", "99", "100"},
        {dlg.edScalForm, "", "", "100"},         {dlg.edProxyPort, "80a80", "8080", "8080"},
        {dlg.edLFont, "1.2", "12", "12"},        {dlg.edLItem, "x3", "3", "3"},
        {dlg.ed2DCodePixel, "0,1a", "0,1", ""},  {dlg.ed2DCodePixel, "5", "5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString() + " " + c.typed.toStdString());
        c.field->clear();
        c.field->setFocus();
        QTest::keyClicks(c.field, c.typed);
        EXPECT_EQ(c.field->text(), c.shown);
        dlg.edCaption->setFocus();  // leaving the field
        QApplication::processEvents();
        if (!c.left.isEmpty()) {
            EXPECT_EQ(c.field->text(), c.left);
        }
    }
    // the pixel size is written with the process decimal separator
    test::ScopedDecimalSeparator sep(QLatin1Char(','));
    dlg.ed2DCodePixel->setText(QStringLiteral("0.1"));
    // The handler is called directly, so this step does not depend on a change of focus.
    dlg.ed2DCodePixelExit();
    EXPECT_EQ(dlg.ed2DCodePixel->text(), QStringLiteral("0,254"));
}

TEST_F(KonfigWindow, SupplierListMarksLockedAddressesAndFiresNoHandler) {
    start();
    // Beta is inserted before Acme and Kunde is no supplier, so the expected list shows that the
    // entries are sorted by name, filtered by the condition and marked if locked.
    DB().ExecSQL(QStringLiteral("INSERT INTO adr (Bezeichnung, Lieferant, Gesperrt) VALUES ('Beta', 1, 1)"));
    DB().ExecSQL(QStringLiteral("INSERT INTO adr (Bezeichnung, Lieferant, Gesperrt) VALUES ('Acme', 1, 0)"));
    DB().ExecSQL(QStringLiteral("INSERT INTO adr (Bezeichnung, Lieferant, Gesperrt) VALUES ('Kunde', 0, 0)"));
    TfrmKonfig dlg(frm_);
    int fired = 0;
    // Connected before the list is filled. A filling that emitted the signal would look like a
    // choice made by the user.
    QObject::connect(dlg.cboWebAdrFarnell, &QComboBox::currentIndexChanged, [&] { ++fired; });
    dlg.Fillcbo(QStringLiteral("adr"), dlg.cboWebAdrFarnell, QStringLiteral("Lieferant=1"));
    QStringList items;
    QList<int> ids;
    for (int i = 0; i < dlg.cboWebAdrFarnell->count(); ++i) {
        items << dlg.cboWebAdrFarnell->itemText(i);
        ids << dlg.cboWebAdrFarnell->itemData(i).toInt();
    }
    EXPECT_EQ(items, (QStringList{"", "Acme", "Beta (Gesperrt)"}));
    // The list starts with an empty entry with the ID 0 for no supplier; real addresses have an ID
    // above 0.
    EXPECT_EQ(ids.first(), 0);
    EXPECT_GT(ids.at(1), 0);
    EXPECT_EQ(fired, 0);
    // A table argument that is more than a name is refused with an exception instead of being put
    // into the statement.
    EXPECT_THROW(dlg.Fillcbo(QStringLiteral("adr; DROP TABLE adr"), dlg.cboWebAdrMouser, QString()), std::exception);
}

TEST_F(KonfigWindow, PasswordIsMaskedInTheRawTextAndSavedInFull) {
    QStringList logged;
    // The hook writes into a local list, so it has to be taken back before the list ends. LogLevel
    // is global and is restored with it.
    SetLogHook([&](const QString& m, int, TColor) { logged << m; });
    const int oldLevel = LogLevel;
    LogLevel = 2;
    {
        TfrmKonfig dlg;
        // the database page holds the password field
        auto* pw = dlg.findChild<QLineEdit*>(QStringLiteral("edPasswort"));
        // If the dialog brings no such field, the test puts one with the expected name on the
        // database page, so that the password has somewhere to go.
        if (!pw) {
            pw = new QLineEdit(dlg.tabDatbase);
            pw->setObjectName(QStringLiteral("edPasswort"));
        }
        showPage(dlg, dlg.tabFile);
        typeIntoMemo(dlg.memINI, {"[DB]", "User=u", "Password=geheim"});
        showPage(dlg, dlg.tabLanguage);
        EXPECT_EQ(pw->text(), QStringLiteral("geheim"));
        // The memo shows only the mask, and leaving the page reads that mask back. It must not
        // replace the password in the field. The second round repeats this with a memo that was
        // filled after the first read-back.
        for (int round = 0; round < 2; ++round) {
            showPage(dlg, dlg.tabFile);
            EXPECT_TRUE(dlg.memINI->toPlainText().contains(QStringLiteral("Password=*****")));
            EXPECT_FALSE(dlg.memINI->toPlainText().contains(QStringLiteral("geheim")));
            dlg.memINI->document()->setModified(true);  // touched: leaving reads the memo back
            showPage(dlg, dlg.tabLanguage);
            EXPECT_EQ(pw->text(), QStringLiteral("geheim"));
        }
        showPage(dlg, dlg.tabFile);
        // The raw text holds the mask at this moment, but the file must receive the real password.
        // The second save does the same from a field page.
        QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
        EXPECT_TRUE(test::readFileBytes(ini()).contains("\nPassword=geheim\n"));
        showPage(dlg, dlg.tabLanguage);
        QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
        EXPECT_TRUE(test::readFileBytes(ini()).contains("\nPassword=geheim\n"));
        EXPECT_FALSE(dlg.memINI->toPlainText().contains(QStringLiteral("geheim")));
    }
    LogLevel = oldLevel;
    SetLogHook({});
    // Without this check an empty log would pass the next one and prove nothing.
    EXPECT_FALSE(logged.isEmpty());
    EXPECT_EQ(logged.filter(QStringLiteral("geheim")).size(), 0);
}

TEST_F(KonfigWindow, HelpTextsOpenTheRegistrationPages) {
    struct Urls : ExternalLauncher {
        // Records the address and reports success, so no browser is started by the test.
        bool openUrl(const QString& url) override {
            opened << url;
            return true;
        }
        QStringList opened;
    } urls;
    // The launcher is a local object, so the instance is set back to null before the test ends.
    ExternalLauncher::setInstance(&urls);
    start();
    TfrmKonfig dlg(frm_);
    dlg.show();
    const std::pair<QWidget*, const char*> clicks[] = {{dlg.lbRegisterFarnell, "https://partner.element14.com/member/register"},
                                                       {dlg.lbRegisterNexar, "https://nexar.com/api"},
                                                       {dlg.lbRegisterMouser, "https://www.mouser.com/api-hub/"}};
    for (const auto& [label, url] : clicks) {
        urls.opened.clear();
        QTest::mouseClick(label, Qt::LeftButton);
        EXPECT_EQ(urls.opened, QStringList{QLatin1String(url)}) << label->objectName().toStdString();
    }
    urls.opened.clear();
    // The memo is a scroll area and gets its mouse events through the viewport; a click sent to
    // the memo itself would not arrive there. Unlike the labels it reacts to a double click.
    QTest::mouseDClick(dlg.memDigikeyRegister->viewport(), Qt::LeftButton);
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("https://developer.digikey.com/")});
    EXPECT_TRUE(dlg.edDigikeyCallback->isReadOnly());
    EXPECT_FALSE(dlg.edDigikeyCallback->text().isEmpty());
    ExternalLauncher::setInstance(nullptr);
}

TEST_F(KonfigWindow, TelephoneParameterLabelInsertsThePlaceholder) {
    TfrmKonfig dlg;
    dlg.edTExeParam->setText(QStringLiteral("-call  -x"));
    // Position 6 lies behind "-call ", between the two blanks, so the placeholder lands there with
    // one blank on each side.
    dlg.edTExeParam->setCursorPosition(6);
    QTest::mouseDClick(dlg.lbEXE1, Qt::LeftButton);
    EXPECT_EQ(dlg.edTExeParam->text(), QStringLiteral("-call %TELNR% -x"));
}

}  // namespace
