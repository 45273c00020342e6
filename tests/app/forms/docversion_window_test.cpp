// The version menu of the document register in the window the program shows: the menu on a
// released and on a version row, "Version ändern" with its frozen copy and the numbered file,
// a failing write that keeps everything, and "Version erzeugen" through TfrmVersNew.
#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../../projects/data/doku_fixture.h"
#include "database/connection.h"
#include "mainwindow_fixture.h"
#include "projects/pages/forms/fVersNew.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Drives the version menu of the document register on one prepared document, row 20 "Plan", and
// checks its rows and its numbered file on disk. open() starts the program, writes the file,
// inserts the row and makes it current; the two case methods then act on that row and run alike on
// SQLite, PostgreSQL and MariaDB. The version dialog is never run for real: VersNewExecSeam() is
// replaced by a function that fills in the fields and returns the result. A server test has to
// choose its server before open().
class DocVersionWindow : public test::MainWindowTest {
protected:
    // The seam outlives the single test, and the replacement set in newVersionThroughTheDialog()
    // refers to local variables there. The normal exec is put back so that no later test calls it.
    void TearDown() override {
        VersNewExecSeam() = [](TfrmVersNew& w) { return w.exec(); };
        test::MainWindowTest::TearDown();
    }
    // "Plan" (20): numbered file Plan_3.pdf in the test folder, released "1.0".
    void open() {
        start();
        test::DokuFixture::seed([this](const QString& sql) { exec(sql); });
        // The number in the file name matches Nr 3 in the row below; the change step has to
        // advance both to 4.
        file_ = QDir(dir_.path()).filePath(QStringLiteral("Plan_3.pdf"));
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plan");
        f.close();
        // Status 2 with version "1.0" makes the row a released one, which the first menu check
        // relies on.
        exec(QStringLiteral("INSERT INTO doku (ID, Bezeichnung, Status, Version, Revision, AutoNr, Nr, Handbuch) "
                            "VALUES (20, 'Plan', 2, '1.0', 'a', 1, 3, '%1')").arg(file_));
        frm_->show();
        showTab("pgMain", "tabProjekt");
        showTab("pgProjMain", "tabPDoku");
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // The menu and its actions work on the current row, so the cursor must stand on 20 before
        // any case begins.
        ASSERT_TRUE(dataset("qDoku")->Locate(QStringLiteral("ID"), 20));
    }
    // The menu as the right release on the version button shows it.
    QMap<QString, bool> menu() {
        auto* button = control<QWidget>("spPDokuVersion");
        // The release alone is sent, as the menu opens on it and needs no press before.
        QTest::mouseRelease(button, Qt::RightButton);
        auto* pop = control<TPopupMenu>("popPDVers");
        QMap<QString, bool> items;
        // A menu that did not open gives an empty map, which matches none of the expected ones.
        if (!pop || !pop->isVisible()) return items;
        for (QAction* a : pop->actions()) items.insert(a->text(), a->isEnabled());
        // Hidden again, so that the next call cannot mistake this menu for a newly opened one.
        pop->hide();
        return items;
    }
    // "Version ändern" on the released "Plan": the frozen copy, the renumbered file, the menu.
    void changeReleasedDocument() {
        EXPECT_EQ(menu(), (QMap<QString, bool>{{"Version erzeugen", false}, {"Version ändern", true}, {"Version Zeigen", true}}));
        // One No for the first trigger; the second one finds the list used up and goes through.
        dialogs_.yesAnswers = {false};
        control<QAction>("mnPDVersAend")->trigger();
        // ID_ID_Version holds the document a version row belongs to, so this counts the frozen
        // copies of 20.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku WHERE ID_ID_Version=20")), 0) << "No changes nothing";
        control<QAction>("mnPDVersAend")->trigger();
        // One question for each trigger, the refused one included.
        ASSERT_EQ(dialogs_.questions.size(), 2);
        EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, Version, Handbuch FROM doku WHERE ID_ID_Version=20")),
                  QStringList{QStringLiteral("Plan|1.0|") + file_}) << "the frozen state keeps the old file";
        const QString next = QDir(dir_.path()).filePath(QStringLiteral("Plan_4.pdf"));
        // The document keeps its ID: row 20 itself goes on with an empty version and Nr 4, while
        // the copy holds "1.0".
        EXPECT_EQ(table(QStringLiteral("SELECT Version, Nr, Handbuch FROM doku WHERE ID=20")),
                  QStringList{QStringLiteral("NULL|4|") + next});
        EXPECT_TRUE(QFile::exists(next));
        // the row is in work now: only a new version is offered
        EXPECT_EQ(menu(), (QMap<QString, bool>{{"Version erzeugen", true}, {"Version ändern", false}, {"Version Zeigen", true}}));
    }
    // "Version erzeugen" on a row in work: the dialog's proposal, the stored version; Cancel.
    void newVersionThroughTheDialog() {
        // Without a version row 20 counts as in work, and row 21 stands as its earlier version
        // "1.0".
        exec("UPDATE doku SET Version=NULL WHERE ID=20");
        exec("INSERT INTO doku (ID, ID_ID_Version, Bezeichnung, Version, Revision) VALUES (21, 20, 'Plan', '1.0', 'a')");
        // The rows were changed by SQL behind the open list, so it is reopened and row 20 located
        // anew.
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenDoku"), nullptr));
        ASSERT_TRUE(dataset("qDoku")->Locate(QStringLiteral("ID"), 20));
        QString old, proposal;
        // Starts as true, so that the check below also fails when the dialog is never reached.
        bool okAtStart = true;
        VersNewExecSeam() = [&](TfrmVersNew& w) {
            old = w.edVersionOld->text();
            proposal = w.edVersion->text();
            // Clearing the proposal must switch OK off; the typed "1.1" has to switch it on again.
            w.edVersion->clear();
            okAtStart = w.btnOK->isEnabled();
            w.edVersion->setText(QStringLiteral("1.1"));
            w.edBearbeiter->setText(QStringLiteral("kb"));
            // Accepts only when the user could have pressed OK, so a disabled button counts as a
            // cancelled dialog.
            return w.btnOK->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
        control<QAction>("mnPDVersNew")->trigger();
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(old, QStringLiteral("1.0"));
        EXPECT_EQ(proposal, QStringLiteral("1.1"));
        EXPECT_FALSE(okAtStart) << "no version, no OK";
        EXPECT_EQ(table(QStringLiteral("SELECT Version, Bearbeiter FROM doku WHERE ID=20")), QStringList{"1.1|kb"});
        // Six rows of the fixture plus 20 and 21: the new version is written into the row itself.
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku")), 8) << "no row added";
        // Cancel leaves the row
        exec("UPDATE doku SET Version=NULL WHERE ID=20");
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenDoku"), nullptr));
        ASSERT_TRUE(dataset("qDoku")->Locate(QStringLiteral("ID"), 20));
        // Closes the dialog as Cancel would, without touching a field.
        VersNewExecSeam() = [](TfrmVersNew&) { return int(QDialog::Rejected); };
        control<QAction>("mnPDVersNew")->trigger();
        EXPECT_EQ(table(QStringLiteral("SELECT Version FROM doku WHERE ID=20")), QStringList{"NULL"});
    }
    // Path of Plan_3.pdf, set by open(); the frozen copy must still name it after the change.
    QString file_;
};

TEST_F(DocVersionWindow, ChangingAReleasedDocumentFreezesItAndAdvancesTheFile) {
    ASSERT_NO_FATAL_FAILURE(open());
    changeReleasedDocument();
}

// Inserting explicit IDs does not advance a PostgreSQL sequence. After setval to 100 the next row
// gets 101, clear of the fixture's IDs and of 20.
TEST_F(DocVersionWindow, ChangingAReleasedDocumentOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(open());
    // the fixture's rows carry their IDs: the new rows' numbers start above them
    exec("SELECT setval(pg_get_serial_sequence('doku', 'id'), 100)");
    changeReleasedDocument();
}

TEST_F(DocVersionWindow, ChangingAReleasedDocumentOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mysql");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(open());
    changeReleasedDocument();
}

TEST_F(DocVersionWindow, AFailingWriteLeavesNoFrozenCopy) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Only updates of row 20 are refused, while the insert of the frozen copy passes. That no copy
    // is found afterwards shows that both belong to one transaction.
    exec("CREATE TRIGGER doku_refuse BEFORE UPDATE ON doku WHEN OLD.ID=20 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    control<QAction>("mnPDVersAend")->trigger();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM doku WHERE ID_ID_Version=20")), 0);
    EXPECT_EQ(table(QStringLiteral("SELECT Version, Nr FROM doku WHERE ID=20")), QStringList{"1.0|3"});
    // The disk must match the row: as Nr stays at 3, no file numbered 4 may be left.
    EXPECT_FALSE(QFile::exists(QDir(dir_.path()).filePath(QStringLiteral("Plan_4.pdf"))));
}

TEST_F(DocVersionWindow, NewVersionThroughTheDialog) {
    ASSERT_NO_FATAL_FAILURE(open());
    newVersionThroughTheDialog();
}

// No sequence has to be moved here, because this way adds no row through the program.
TEST_F(DocVersionWindow, NewVersionOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(open());
    newVersionThroughTheDialog();
}

TEST_F(DocVersionWindow, NewVersionOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mysql");
    useServer(server);
    ASSERT_NO_FATAL_FAILURE(open());
    newVersionThroughTheDialog();
}

}  // namespace
