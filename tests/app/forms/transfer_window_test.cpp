// The database transfer from the main window: the console page's "Import/Export" button
// and its menu entry open the transfer window; an export and an import through it; the
// unattended backup ("-b") on SQLite and on a server, with its journal and exit status.
#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/background.h"
#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/tabledefs.h"
#include "exchange/forms/fImportExport.h"
#include "exchange/transfer.h"
#include "foundation/clock.h"
#include "foundation/startvalues.h"
#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"
#include "testutil.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Gives the SHA-256 of the file as hex text. A file that cannot be opened gives an empty array, so
// comparing a hash taken before with one taken after also notices a file that has vanished in
// between.
QByteArray sha(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

class TransferWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // BackupMode is a global and outlives a single test, so it is put back both here and in
        // TearDown.
        BackupMode = false;
    }
    void TearDown() override {
        // Removed before the window is torn down, because
        // ServerBackupExportsEveryTableOrFailsWithoutABox leaves a hook behind that throws; the
        // next export in the same process would run into it.
        SetTransferRowHook({});
        MainWindowTest::TearDown();
        BackupMode = false;
    }
    // Opens the window through the menu entry, as the console page's menu does, runs fn
    // while it is shown, then presses its close button. False when it did not open.
    bool withWindow(const std::function<void(TfrmImportExport&)>& fn) {
        bool ran = false;
        // Queued before the menu entry is triggered, since trigger() does not return until the
        // window has closed. The zero timer fires in the event loop that runs meanwhile, does the
        // test's work and closes the window, which lets trigger() return.
        QTimer::singleShot(0, frm_, [&] {
            TfrmImportExport* w = CurrentImportExport();
            if (!w) return;
            ran = true;
            fn(*w);
            w->btnClose->click();
        });
        auto* item = control<QAction>("mnDBExport");
        if (!item) return false;
        item->trigger();
        // The flag is read straight after trigger(), so it is true only if the window was up
        // during the call. The second condition makes sure that the close button really ended it.
        return ran && !CurrentImportExport();
    }
    // Starts the main window and adds the rows the tests count on: parts 1 and 7, and variant 10,
    // which hangs on part 7. They are written after the start, so lists opened by the start do not
    // hold them yet.
    void starts() {
        ASSERT_NO_FATAL_FAILURE(start());
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Widerstand')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'R 10k'), (7, 1, 'R 22k')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (10, 7, '0805')"});
        // the reload the window asks for after an import
        RegisterHandler(frm_, QStringLiteral("btnDebugOeffnenClick"), [this](QObject*) { ++reloads; });
    }
    // Counted by the handler that starts() registers under the name of the reload button's click.
    // A test that needs the real reload calls start() instead.
    int reloads = 0;
};

TEST_F(TransferWindow, TheConsolePageButtonOffersTheTransfer) {
    starts();
    auto* sp = control<TSpeedButton>("spDExp");
    ASSERT_NE(sp, nullptr);
    // Climbs from the button through its parents until it meets the sheet. If the button sits
    // anywhere else the climb ends at null and the expectation below fails.
    QWidget* sheet = sp;
    while (sheet && sheet->objectName() != QLatin1String("tabExtraDatabase")) sheet = sheet->parentWidget();
    EXPECT_NE(sheet, nullptr);  // on the console page, not among the hidden components
    EXPECT_TRUE(sp->isEnabled());
    EXPECT_EQ(sp->text(), QStringLiteral("Import/Export"));
    auto* pop = control<QMenu>("popExp");
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->actions().contains(control<QAction>("mnDBExport")));
    EXPECT_EQ(control<QAction>("mnDBExport")->text(), QStringLiteral("Exportiere/Importiere Datenbank"));
    frm_->show();
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraDatabase");
    click("spDExp");
    EXPECT_TRUE(pop->isVisible());
    // Closed by hand so that the popup does not stay open into the teardown.
    pop->hide();
}

TEST_F(TransferWindow, OpensWithEveryTableCheckedAndADatedProposal) {
    starts();
    const bool opened = withWindow([&](TfrmImportExport& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Exportiere/Importiere Datenbank"));
        EXPECT_TRUE(w.windowFlags() & Qt::Tool);
        EXPECT_EQ(w.property("HelpContext").toInt(), 9750);
        QStringList expected = TableList();
        expected.removeAll(QStringLiteral("mp3"));  // no music library here
        EXPECT_EQ(w.Tables(), expected);
        EXPECT_EQ(w.CheckedTables(), expected);
        // The proposal is compared by its end alone; the folder before the name is left open. The
        // date in the name is today's date by the program's Clock, not by the system directly.
        EXPECT_TRUE(w.edFile->text().endsWith(TransferProposalName(Clock::instance().today()))) << w.edFile->text().toStdString();
        EXPECT_TRUE(w.btnExport->isEnabled());
        EXPECT_FALSE(w.btnImport->isEnabled());  // no such file yet
        // Each box starts checked, so one click on each leaves none checked.
        for (int i = 0; i < int(expected.size()); ++i) w.TableBox(expected[i])->click();
        EXPECT_FALSE(w.btnExport->isEnabled());  // nothing chosen
        // One table is chosen again, so a disabled export button after the next line can only come
        // from the file name, here a network path with two leading backslashes.
        w.TableBox(QStringLiteral("bauteil"))->click();
        w.edFile->setText(QStringLiteral("\\\\server\\share\\x.sq3"));
        EXPECT_FALSE(w.btnExport->isEnabled());
    });
    EXPECT_TRUE(opened);
    EXPECT_EQ(reloads, 0);
    EXPECT_TRUE(frm_->tmrBackground->isActive());  // back on after the window
}

TEST_F(TransferWindow, ExportThenImportBringsADeletedPartBack) {
    starts();
    // Given without a suffix on purpose: the export has to append ".sq3" and show the full name in
    // the edit field.
    const QString file = dir_.file(QStringLiteral("t"));
    ASSERT_TRUE(withWindow([&](TfrmImportExport& w) {
        w.edFile->setText(file);
        w.btnExport->click();
        EXPECT_EQ(w.edFile->text(), file + QStringLiteral(".sq3"));
        EXPECT_TRUE(w.btnClose->isEnabled());
    }));
    ASSERT_TRUE(QFileInfo::exists(file + QStringLiteral(".sq3")));
    EXPECT_TRUE(logLines().contains(QStringLiteral("H: Start export into \"") + file + QStringLiteral(".sq3\"")))
        << logLines().join('\n').toStdString();
    EXPECT_EQ(reloads, 0);  // an export changes nothing here

    // The variant goes first because its Bauteil_ID points at part 7. After this the rows exist in
    // the exported file alone, so finding them later proves the import.
    exec({"DELETE FROM bauteilvariante", "DELETE FROM bauteil WHERE ID=7"});
    // Taken before the import and compared afterwards: importing has to leave the source file byte
    // for byte as it was.
    const QByteArray hash = sha(file + QStringLiteral(".sq3"));
    ASSERT_TRUE(withWindow([&](TfrmImportExport& w) {
        w.edFile->setText(file + QStringLiteral(".sq3"));
        ASSERT_TRUE(w.btnImport->isEnabled());
        w.btnImport->click();
        // 8 is the result after an import that went through; the declined and the refused import
        // in the tests below end with 2.
        EXPECT_EQ(w.FCloseResult, 8);
    }));
    // value(0) gives an empty string when no question was asked, so a missing question shows up as
    // a failed comparison and not as an index out of range. No answer was prepared, and the import
    // went ahead all the same.
    ASSERT_EQ(dialogs_.questionCaptions.value(0), QStringLiteral("Import Daten"));
    EXPECT_EQ(value(QStringLiteral("SELECT Bezeichnung FROM bauteil WHERE ID=7")).toString(), QStringLiteral("R 22k"));
    EXPECT_EQ(value(QStringLiteral("SELECT Bauteil_ID FROM bauteilvariante WHERE ID=10")).toInt(), 7);
    EXPECT_EQ(sha(file + QStringLiteral(".sq3")), hash);
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

// The parts list opened at the start does not hold rows written later; "Alles Öffnen" on the
// console page, and an import through the window, read every list again.
TEST_F(TransferWindow, AllesOeffnenReadsTheListsAgain) {
    // Uses start() and not starts(): the latter registers a counting handler under the name of
    // this very button's click, and here the window's own handler has to run.
    ASSERT_NO_FATAL_FAILURE(start());
    exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Widerstand')",
          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (7, 1, 'R 22k')"});
    TZQuery* parts = wiring_->Bauteil();
    ASSERT_FALSE(parts->Locate(QStringLiteral("ID"), 7));
    // The count so far is the base, because the log may already hold such a line from the start.
    // The checks below add the reconnects to it.
    const qsizetype connectedBefore = logLines().count(QStringLiteral("Database connected."));

    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraDatabase");
    auto* button = control<QPushButton>("btnDebugOeffnen");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("&Alles Öffnen"));
    EXPECT_TRUE(button->isVisibleTo(frm_));
    click("btnDebugOeffnen");

    EXPECT_TRUE(parts->Active());
    EXPECT_TRUE(parts->Locate(QStringLiteral("ID"), 7));
    EXPECT_EQ(logLines().count(QStringLiteral("Database connected.")), connectedBefore + 1);
    EXPECT_TRUE(frm_->tmrBackground->isActive()) << "the background timer runs again";

    // an import ends with the same reload: a part only the file holds is listed at once
    const QString file = dir_.file(QStringLiteral("r"));
    ASSERT_TRUE(withWindow([&](TfrmImportExport& w) {
        w.edFile->setText(file);
        w.btnExport->click();
    }));
    exec({"DELETE FROM bauteil WHERE ID=7"});
    // Makes the open list forget part 7. Without this step the row could still be found from the
    // earlier reading, and the last Locate would prove nothing about the import.
    click("btnDebugOeffnen");
    ASSERT_FALSE(parts->Locate(QStringLiteral("ID"), 7));
    ASSERT_TRUE(withWindow([&](TfrmImportExport& w) {
        w.edFile->setText(file + QStringLiteral(".sq3"));
        w.btnImport->click();
        EXPECT_EQ(w.FCloseResult, 8);
    }));
    EXPECT_TRUE(parts->Locate(QStringLiteral("ID"), 7));
    // Three reconnects since the base count: the two clicks on the button and the reload that ends
    // the import. The export in between adds none.
    EXPECT_EQ(logLines().count(QStringLiteral("Database connected.")), connectedBefore + 3);
}

TEST_F(TransferWindow, ImportIsRefusedInReadOnlyModeAndWhenTheUserSaysNo) {
    starts();
    const QString file = dir_.file(QStringLiteral("r.sq3"));
    ASSERT_TRUE(withWindow([&](TfrmImportExport& w) {
        w.edFile->setText(file);
        w.btnExport->click();
    }));
    exec("DELETE FROM bauteil WHERE ID=1");
    // One prepared "no" for the question the import asks. The import then ends with 2 and the
    // deleted part stays away.
    dialogs_.yesAnswers = {false};
    ASSERT_TRUE(withWindow([&](TfrmImportExport& w) {
        w.edFile->setText(file);
        w.btnImport->click();
        EXPECT_EQ(w.FCloseResult, 2);
    }));
    EXPECT_EQ(dialogs_.questions.size(), 1);
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    ASSERT_TRUE(withWindow([&](TfrmImportExport& w) {
        w.edFile->setText(file);
        EXPECT_FALSE(w.btnImport->isEnabled());
        // An export only reads the database, so read-only mode leaves it allowed.
        EXPECT_TRUE(w.btnExport->isEnabled());
        // Calls the handler directly, as a click on a disabled button would do nothing. The number
        // of questions stays at 1, so the handler stops before it even asks.
        w.btnImportClick();  // the handler checks again
    }));
    EXPECT_EQ(dialogs_.questions.size(), 1);
    // Part 7 is the one left; part 1 would be back if either attempt had imported anything.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM bauteil")).toInt(), 1);
    EXPECT_EQ(reloads, 0);
}

TEST_F(TransferWindow, ANewerFileIsRefusedWithTheTextOfTheProgram) {
    starts();
    const QString file = dir_.file(QStringLiteral("n.sq3"));
    ASSERT_TRUE(withWindow([&](TfrmImportExport& w) {
        w.edFile->setText(file);
        w.btnExport->click();
    }));
    {
        // Raises the version kept in the file's param row 1. The scratch connection lives in its
        // own block, so it is gone before the window opens the same file.
        auto f = test::ScratchDb::sqlite(file);
        ASSERT_TRUE(f->exec(QStringLiteral("UPDATE param SET ValText='V9.2.23A04' WHERE ParNr=1")));
    }
    exec("DELETE FROM bauteil WHERE ID=1");
    ASSERT_TRUE(withWindow([&](TfrmImportExport& w) {
        w.edFile->setText(file);
        w.btnImport->click();
        EXPECT_EQ(w.FCloseResult, 2);
        // A refusal must leave the window usable: it can be closed, or another file can be tried.
        EXPECT_TRUE(w.btnClose->isEnabled());
        EXPECT_TRUE(w.btnImport->isEnabled());
    }));
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages[0], QStringLiteral("Datenbank ist neuer als die EXE Version und kann nicht importiert werden!"));
    EXPECT_EQ(dialogs_.captions[0], QStringLiteral("Exportiere/Importiere Datenbank"));
    // The part deleted above is still missing, so the refusal came before any row was written.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM bauteil")).toInt(), 1);
    EXPECT_EQ(reloads, 0);
}

// ---- the unattended backup -----------------------------------------------------------

class AutoBackupRun : public TransferWindow {
protected:
    // The journal lies beside the backup under the full file name plus ".END": for x.sq3 it is
    // x.sq3.END.
    QString journal(const QString& file) { return QString::fromUtf8(test::readFileBytes(file + QStringLiteral(".END"))); }
};

// Shows how the target of the backup becomes a file name. An empty target means the Backup folder
// below the current one; a folder, with or without its last slash, gets a dated name, so 14 March
// 2026 gives "260314 Backup.sq3"; anything else is taken as a file and gets ".sq3" unless it ends
// so already in upper or lower case. Another extension does not count: copy.db becomes
// copy.db.sq3.
TEST(AutoBackupNames, Resolution) {
    const QDate day(2026, 3, 14);
    struct Case {
        const char* target;
        bool isDir;
        const char* file;
    } const cases[] = {
        {"", false, "./Backup/260314 Backup.sq3"},
        {"/data/bk", true, "/data/bk/260314 Backup.sq3"},
        {"/data/bk/", true, "/data/bk/260314 Backup.sq3"},
        {"/data/copy", false, "/data/copy.sq3"},
        {"/data/copy.SQ3", false, "/data/copy.SQ3"},
        {"/data/copy.db", false, "/data/copy.db.sq3"},
    };
    for (const Case& c : cases) EXPECT_EQ(BackupFileName(QString::fromUtf8(c.target), c.isDir, day), c.file) << c.target;
}

TEST_F(AutoBackupRun, SqliteBackupReplacesTheOldOneAndKeepsTheJournal) {
    // The fake clock stands at 14.03.26 10:30:00, which makes the time stamps in the journal
    // predictable.
    test::FakeClock clock;
    starts();
    const QString db = DB().Database();
    stop();
    const QString target = dir_.file(QStringLiteral("x"));
    const QString file = target + QStringLiteral(".sq3");
    // Both files exist beforehand with known contents: the backup has to be replaced, the journal
    // has to be continued.
    test::writeFileBytes(file, "old backup");
    test::writeFileBytes(file + QStringLiteral(".END"), "earlier run\n");
    TProgramTasks().AutoBackup(target);
    EXPECT_TRUE(BackupSucceeded);
    EXPECT_EQ(BackupExitStatus(BackupSucceeded), 0);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".tmp")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // Readable and writable for the owner and nobody else, as the backup holds the whole database.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        auto f = test::ScratchDb::sqlite(file);
        // The old content was plain text, so a passing integrity check also shows that the file
        // was really replaced.
        EXPECT_EQ(f->column("PRAGMA integrity_check"), QStringList{"ok"});
        EXPECT_EQ(f->column("SELECT Bezeichnung FROM bauteil ORDER BY ID"), (QStringList{"R 10k", "R 22k"}));
    }
    EXPECT_EQ(journal(file), QStringLiteral("earlier run\n14.03.26 10:30:00 Backup finish.\n"));
    EXPECT_TRUE(dialogs_.messages.isEmpty());
    (void)db;
}

TEST_F(AutoBackupRun, AnUnreachableServerKeepsTheOldBackup) {
    test::FakeClock clock;
    // Nothing is expected to listen on port 1 of the local machine, so the connection fails at
    // once. starts() is left out, since there is no database to open.
    writeIni("[DB]\nProtocol=postgresql-9\nHostName=127.0.0.1\nPort=1\nDatabase=vorak\nUser=vorak\nPassword=x\n");
    const QString file = dir_.file(QStringLiteral("x.sq3"));
    test::writeFileBytes(file, "old backup");
    test::writeFileBytes(file + QStringLiteral(".END"), "earlier run\n");
    const QByteArray hash = sha(file);
    TProgramTasks().AutoBackup(dir_.file(QStringLiteral("x")));
    EXPECT_FALSE(BackupSucceeded);
    EXPECT_EQ(BackupExitStatus(BackupSucceeded), 1);
    EXPECT_EQ(sha(file), hash);
    EXPECT_EQ(journal(file), QStringLiteral("earlier run\n14.03.26 10:30:00 Error, cannot open database.\n"));
    // Nobody sits in front of an unattended run, so the failure goes to the journal and the exit
    // status, not into a message box.
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

TEST_F(AutoBackupRun, ServerBackupExportsEveryTableOrFailsWithoutABox) {
    VORAK_REQUIRE_SERVER(pg, "postgresql");
    test::FakeClock clock;
    useServer(pg);
    ASSERT_NO_FATAL_FAILURE(starts());
    stop();
    const QString file = dir_.file(QStringLiteral("srv.sq3"));
    TProgramTasks().AutoBackup(file);
    ASSERT_TRUE(BackupSucceeded) << journal(file).toStdString();
    {
        auto f = test::ScratchDb::sqlite(file);
        EXPECT_EQ(f->column("SELECT Bezeichnung FROM bauteil ORDER BY ID"), (QStringList{"R 10k", "R 22k"}));
        // The version row has to travel with the data; an import looks at it to tell whether the
        // file is newer than the program.
        EXPECT_EQ(f->column("SELECT COUNT(*) FROM param WHERE ParNr=1"), QStringList{"1"});
    }
    const QByteArray hash = sha(file);
    // a failure in the middle of the export: the last good backup stays
    SetTransferRowHook([](const QString& table, qint64) {
        // Throws as soon as the export reaches a row of bauteil. The first backup above succeeded
        // with the same data, so the hook is the one difference.
        if (table == QLatin1String("bauteil")) throw Exception(QStringLiteral("injected"));
    });
    TProgramTasks().AutoBackup(file);
    EXPECT_FALSE(BackupSucceeded);
    EXPECT_EQ(BackupExitStatus(BackupSucceeded), 1);
    EXPECT_EQ(sha(file), hash);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".tmp")));
    // Both runs are in the journal, in their order. The time stamps are equal because the fake
    // clock does not move by itself.
    EXPECT_EQ(journal(file), QStringLiteral("14.03.26 10:30:00 Backup finish.\n14.03.26 10:30:00 Error, backup failed.\n"));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join('\n').toStdString();
}

}  // namespace
