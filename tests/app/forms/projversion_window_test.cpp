// Versions, copies, moves and directories of projects and devices on the window the program
// shows: the extras menus' items, the copy button's menu and the rows they leave behind.
#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "projects/pages/forms/fVersNew.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

// Drives the program's main window through its menus, trees and buttons and checks the result in
// both the database and the bound datasets. Each test calls open, which seeds the projects and
// four positions and clicks a tree row, then sets answer_ if the version dialog is expected, runs
// a menu item through choose and reads the rows back with table or intValue. The version dialog
// never appears, because SetUp swaps its exec function for one that fills the form from answer_
// and records the proposed values in shown_. Some tests add an SQL trigger that aborts a write
// halfway, to prove that nothing of the command stays behind.
class ProjVersionWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The seam is a global function object, so the old value is kept for TearDown; otherwise
        // later tests would run this replacement.
        savedSeam_ = VersNewExecSeam();
        VersNewExecSeam() = [this](TfrmVersNew& f) {
            // The proposals are read before the fields are overwritten. The plus signs bind
            // tighter than <<, so each opening of the dialog adds one string, for example "Rev
            // A|1|2".
            shown_ << f.edBezeichnung->text() + QLatin1Char('|') + f.edVersionOld->text() + QLatin1Char('|') +
                          f.edVersion->text();
            // With no answer set the dialog counts as cancelled, so a test that expects a version
            // must fill answer_ before it triggers the item.
            if (answer_.isEmpty()) return int(QDialog::Rejected);
            f.edBezeichnung->setText(answer_.value(0));
            f.edVersion->setText(answer_.value(1));
            // value() gives an empty string past the end of the list, so an answer of two entries
            // means a version without a revision.
            f.edRevision->setText(answer_.value(2));
            return int(QDialog::Accepted);
        };
    }
    void TearDown() override {
        // The replacement captures this fixture and must be gone before the fixture is destroyed.
        VersNewExecSeam() = savedSeam_;
        MainWindowTest::TearDown();
    }
    // Netzteil: P1 in work, P2 released under Rev A, P3 deleted, P4 the version copy of P1.
    void open(const char* tree = "tvProjekt", const char* name = "Netzteil") {
        start();
        ProjektFixture::seed([this](const QString& sql) { exec(sql); });
        // The rows differ in the columns the commands filter by: 701 has no version mark, 702
        // carries mark 301, 703 is flagged Geloescht, and 704 has the name P1 too but points to
        // 701 through ID_ID_Version. The quantities 1 to 4 tell them apart in the results.
        exec({"INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Menge) VALUES (701, 101, 'P1', 1)",
              "INSERT INTO projektpos (ID, Projekt_ID, ProjektVersion_ID, Bezeichnung, Menge) VALUES (702, 101, 301, 'P2', 2)",
              "INSERT INTO projektpos (ID, Projekt_ID, Geloescht, Bezeichnung, Menge) VALUES (703, 101, 1, 'P3', 3)",
              "INSERT INTO projektpos (ID, Projekt_ID, ID_ID_Version, ProjektVersion_ID, Bezeichnung, Menge) "
              "VALUES (704, 101, 701, 301, 'P1', 4)"});
        // The window has to be visible and the right tab in front before select, which clicks at
        // real widget coordinates.
        frm_->show();
        showTab("pgMain", "tabProjekt");
        if (QLatin1String(tree) == QLatin1String("tvPGeraet")) showTab("pgProjMain", "tabPGeraet");
        else showTab("pgProjMain", "tabPProjekt");
        // A fatal assertion leaves only the function it stands in. The wrapper ends this helper as
        // well, and the tests wrap their calls to open, select and choose for the same reason.
        ASSERT_NO_FATAL_FAILURE(select(tree, name));
    }
    void select(const char* tree, const char* name) {
        settle();
        auto* tv = control<QTreeView>(tree);
        ASSERT_NE(tv, nullptr);
        // A row under a collapsed parent has no visual rectangle, so everything is expanded before
        // the click position is computed.
        tv->expandAll();
        // The exact match keeps "Netzteil" from hitting "Netzteil (copy)"; the search goes through
        // all levels and stops at the first hit.
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QString::fromUtf8(name), 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty()) << name;
        tv->scrollTo(hits.first());
        // A real click takes the path a user's selection takes; the settle after it lets events
        // queued by the selection run before the test goes on.
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
    }
    // Asks the model and not the view, so collapsed or scrolled-out rows are found too.
    bool treeHas(const char* tree, const QString& name) {
        auto* tv = control<QTreeView>(tree);
        return !tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    }
    // Handling one event can post another, so a single pass may leave work open; three passes
    // cover short chains.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Opens the menu as its button does and triggers the item.
    void choose(const char* menu, const char* item) {
        auto* m = control<QMenu>(menu);
        ASSERT_NE(m, nullptr);
        // The signal is sent without showing the menu, so the handlers that set up the items run
        // while no popup opens.
        emit m->aboutToShow();
        settle();
        auto* a = control<QAction>(item);
        ASSERT_NE(a, nullptr);
        // trigger() does nothing on a disabled action, so without this check a locked item would
        // pass unnoticed and the test would fail later for an unclear reason.
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
        settle();
    }
    // Returns the submenu's entries in menu order, with " *" after a checked one. It does not
    // refresh the submenu, so callers emit aboutToShow on the parent menu first.
    QStringList versionItems(const char* show) {
        QStringList out;
        for (QAction* a : control<QAction>(show)->menu()->actions())
            out << a->text() + (a->isChecked() ? QStringLiteral(" *") : QString());
        return out;
    }
    // NULL or an empty result turns into 0, which is why the tests check a looked-up ID with
    // ASSERT_GT before using it.
    qint64 intValue(const QString& sql) { return value(sql).toLongLong(); }

    std::function<int(TfrmVersNew&)> savedSeam_;
    // Name, version and revision for the dialog, in this order; empty means cancel.
    QStringList answer_;
    QStringList shown_;
};

// Follows one project through a whole cycle: release under a new version, reopening for changes,
// viewing an old version and returning to the current one.
TEST_F(ProjVersionWindow, CreatingAndChangingAVersion) {
    ASSERT_NO_FATAL_FAILURE(open());
    click("spPExp");
    settle();
    // The click has opened the real popup; it is closed again because choose works without a
    // visible menu.
    control<QMenu>("popPExp")->hide();
    answer_ = {QStringLiteral("Serie"), QStringLiteral("V2"), QStringLiteral("A")};
    ASSERT_NO_FATAL_FAILURE(choose("popPExp", "mnPVersNew"));
    // the newest version's name and version, the next number proposed
    EXPECT_EQ(shown_, QStringList{QStringLiteral("Rev A|1|2")});
    const qint64 v2 = intValue(QStringLiteral("SELECT MAX(ID) FROM projektversion WHERE Projekt_ID=101"));
    ASSERT_GT(v2, ProjektFixture::RevA);
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, Version, Revision, Status FROM projektversion WHERE ID=%1").arg(v2)),
              QStringList{QStringLiteral("Serie|V2|A|0")});
    // The new mark is checked in the table and then in the open dataset, since the page must show
    // it without a reload.
    EXPECT_EQ(intValue(QStringLiteral("SELECT ProjektVersion_ID FROM projekt WHERE ID=101")), v2);
    EXPECT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("ProjektVersion_ID"))->AsLargeInt(), v2);
    // only the position in work gets the new mark; the frozen copy keeps its own
    EXPECT_EQ(table(QStringLiteral("SELECT ID, ProjektVersion_ID FROM projektpos WHERE Projekt_ID=101 ORDER BY ID")),
              (QStringList{QStringLiteral("701|%1").arg(v2), QStringLiteral("702|301"), QStringLiteral("703|%1").arg(v2),
                           QStringLiteral("704|301")}));
    EXPECT_EQ(intValue(QStringLiteral("SELECT ProjektVersion_ID FROM projekt WHERE ID=108")), ProjektFixture::RevA);
    EXPECT_EQ(dataset("qPVers")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), v2);

    emit control<QMenu>("popPExp")->aboutToShow();
    settle();
    // The list runs from the newest version to the oldest, as name followed by version and
    // revision in brackets; the star is on the version the project now carries.
    EXPECT_EQ(versionItems("mnPVersZeig"), (QStringList{QStringLiteral("Aktuell"), QStringLiteral("Serie (V2 A) *"),
                                                         QStringLiteral("Rev A (1 A)")}));
    EXPECT_FALSE(control<QAction>("mnPVersNew")->isEnabled());

    // "Version ändern": one frozen copy more, the row back in work
    dialogs_.yesAnswers = {true};
    ASSERT_NO_FATAL_FAILURE(choose("popPExp", "mnPVersAend"));
    EXPECT_EQ(dialogs_.questionCaptions.value(0), QStringLiteral("Version für Änderungen freischalten"));
    EXPECT_EQ(dialogs_.questions.value(0), QStringLiteral("Wollen Sie wirklich das versionierte Projekt ändern?"));
    // Releasing alone froze nothing new: the copy for the new version appears when the project is
    // reopened, beside the one already there for 301.
    EXPECT_EQ(table(QStringLiteral("SELECT ProjektVersion_ID, Bezeichnung FROM projekt WHERE ID_ID_Version=101 ORDER BY ID")),
              (QStringList{QStringLiteral("301|Netzteil"), QStringLiteral("%1|Netzteil").arg(v2)}));
    EXPECT_EQ(table(QStringLiteral("SELECT ProjektVersion_ID, ID_ID_Version FROM projekt WHERE ID=101")),
              QStringList{QStringLiteral("NULL|NULL")});

    // viewing the older version, then "Aktuell" again
    emit control<QMenu>("popPExp")->aboutToShow();
    settle();
    QAction* revA = nullptr;
    for (QAction* a : control<QAction>("mnPVersZeig")->menu()->actions())
        if (a->text() == QLatin1String("Rev A (1 A)")) revA = a;
    ASSERT_NE(revA, nullptr);
    revA->trigger();
    settle();
    // The tag of the submenu's action holds the ID of the version on view, and 0 stands for the
    // current state.
    EXPECT_EQ(Tag(control<QAction>("mnPVersZeig")), int(ProjektFixture::RevA));
    control<QAction>("mnPVersZeigAktuell")->trigger();
    settle();
    EXPECT_EQ(Tag(control<QAction>("mnPVersZeig")), 0);
    EXPECT_TRUE(control<QAction>("mnPVersZeigAktuell")->isChecked());
    EXPECT_FALSE(revA->isChecked());
    // Position 701 can be found again, so the position list has followed the switch back.
    EXPECT_TRUE(dataset("qPPos")->Locate(QStringLiteral("ID"), 701));
}

TEST_F(ProjVersionWindow, AFailedPositionMarkLeavesNoVersion) {
    ASSERT_NO_FATAL_FAILURE(open());
    // The new version's ID is above 301, so the trigger fires when the positions are marked. By
    // then the command may have written other rows, and these must be undone: only the seeded
    // version may remain.
    exec(QStringLiteral("CREATE TRIGGER no_mark BEFORE UPDATE ON projektpos WHEN NEW.ProjektVersion_ID > 301 "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    answer_ = {QStringLiteral("Serie"), QStringLiteral("V2")};
    ASSERT_NO_FATAL_FAILURE(choose("popPExp", "mnPVersNew"));
    EXPECT_EQ(intValue(QStringLiteral("SELECT COUNT(*) FROM projektversion WHERE Projekt_ID=101")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT ProjektVersion_ID FROM projekt WHERE ID=101")), QVariant());
    // The dataset is checked as well, since a rolled-back table with the new mark still in the
    // open record would show a release that does not exist.
    EXPECT_TRUE(dataset("qProjekt")->FieldByName(QStringLiteral("ProjektVersion_ID"))->IsNull());
    EXPECT_EQ(intValue(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE ProjektVersion_ID > 301")), 0);
}

TEST_F(ProjVersionWindow, DeviceReleasedUnderAnOlderVersionCannotBeChanged) {
    ASSERT_NO_FATAL_FAILURE(open("tvPGeraet", "Messgerät"));
    // The device carries 311 although 312 is newer. Changing is offered only under the newest
    // version, and a new version is not offered while a mark is set.
    exec({"INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Version) VALUES (311, 106, 'G', '1')",
          "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Version) VALUES (312, 106, 'G', '2')",
          "UPDATE projekt SET ProjektVersion_ID=311 WHERE ID=106"});
    TDataSet* g = dataset("qPGeraet");
    // The rows were changed by plain SQL behind the dataset, so it has to be reloaded and put back
    // on the device before the menu reads it.
    g->Refresh();
    ASSERT_TRUE(g->Locate(QStringLiteral("ID"), 106));
    emit control<QMenu>("popPGExp")->aboutToShow();
    settle();
    EXPECT_FALSE(control<QAction>("mnPGVersAend")->isEnabled());
    EXPECT_FALSE(control<QAction>("mnPGVersNew")->isEnabled());
    EXPECT_EQ(versionItems("mnPGVersZeig"), (QStringList{QStringLiteral("Aktuell"), QStringLiteral("G (2)"), QStringLiteral("G (1) *")}));
    EXPECT_EQ(Tag(control<QAction>("mnPGVersZeig")), 311);
    // Now the device carries the newest version, so the same menu item must become available.
    exec(QStringLiteral("UPDATE projekt SET ProjektVersion_ID=312 WHERE ID=106"));
    g->Refresh();
    ASSERT_TRUE(g->Locate(QStringLiteral("ID"), 106));
    emit control<QMenu>("popPGExp")->aboutToShow();
    EXPECT_TRUE(control<QAction>("mnPGVersAend")->isEnabled());
}

TEST_F(ProjVersionWindow, CopyWithPositions) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto* copyButton = control<QWidget>("spPCopy");
    auto* pop = control<QMenu>("popProjCopy");
    ASSERT_TRUE(copyButton && pop);
    // The copy button's menu opens on the release of the right mouse button.
    QTest::mouseRelease(copyButton, Qt::RightButton);
    settle();
    EXPECT_TRUE(pop->isVisible());
    pop->hide();
    ASSERT_NO_FATAL_FAILURE(choose("popProjCopy", "mnCpProjMit"));
    const qint64 copy = intValue(QStringLiteral("SELECT ID FROM projekt WHERE Bezeichnung='Netzteil (copy)'"));
    ASSERT_GT(copy, 0);
    EXPECT_TRUE(treeHas("tvProjekt", QStringLiteral("Netzteil (copy)")));
    EXPECT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), copy);
    // the living main positions, without marks
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, Menge, ProjektVersion_ID, ID_ID_Version FROM projektpos "
                                   "WHERE Projekt_ID=%1 ORDER BY Bezeichnung").arg(copy)),
              (QStringList{QStringLiteral("P1|1|NULL|NULL"), QStringLiteral("P2|2|NULL|NULL")}));
    EXPECT_EQ(table(QStringLiteral("SELECT ProjektVersion_ID, ID_ID_Version FROM projekt WHERE ID=%1").arg(copy)),
              QStringList{QStringLiteral("NULL|NULL")});
    // the second copy gets the next free name
    ASSERT_NO_FATAL_FAILURE(select("tvProjekt", "Netzteil"));
    ASSERT_NO_FATAL_FAILURE(choose("popProjCopy", "mnCpProjMit"));
    EXPECT_EQ(intValue(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Netzteil (copy 1)'")), 1);
}

TEST_F(ProjVersionWindow, ANewVersionLocksTheProjectButNotItsCopyOrANewChild) {
    ASSERT_NO_FATAL_FAILURE(open());
    answer_ = {QStringLiteral("Serie"), QStringLiteral("V2"), QStringLiteral("A")};
    ASSERT_NO_FATAL_FAILURE(choose("popPExp", "mnPVersNew"));
    // The lock covers ID_ID, a field that the copy and the new child below both need filled with
    // 101, so it must not carry over to new records.
    ASSERT_TRUE(dataset("qProjekt")->FieldByName(QStringLiteral("ID_ID"))->ReadOnly()) << "the versioned record is locked";
    // the copy of the versioned project is a living project with its living positions
    ASSERT_NO_FATAL_FAILURE(choose("popProjCopy", "mnCpProjMit"));
    const qint64 copy = intValue(QStringLiteral("SELECT ID FROM projekt WHERE Bezeichnung='Netzteil (copy)'"));
    ASSERT_GT(copy, 0) << dialogs_.messages.join('|').toStdString();
    EXPECT_EQ(table(QStringLiteral("SELECT ID_ID, ProjektVersion_ID FROM projekt WHERE ID=%1").arg(copy)),
              QStringList{QStringLiteral("101|NULL")});
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, ProjektVersion_ID FROM projektpos WHERE Projekt_ID=%1 ORDER BY Bezeichnung")
                        .arg(copy)),
              (QStringList{QStringLiteral("P1|NULL"), QStringLiteral("P2|NULL")}));
    // a new project under the versioned one
    ASSERT_NO_FATAL_FAILURE(select("tvProjekt", "Netzteil"));
    click("spPNew");
    TDataSet* p = dataset("qProjekt");
    ASSERT_EQ(p->State(), TDataSetState::Insert) << dialogs_.messages.join('|').toStdString();
    EXPECT_EQ(p->FieldByName(QStringLiteral("ID_ID"))->AsLargeInt(), 101);
    // Leaves insert mode, so no half-filled record is pending when the window is torn down.
    click("spPAbort");
}

TEST_F(ProjVersionWindow, AFailedPositionCopyKeepsNoCopy) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Must follow open, whose own insert of P2 the trigger would refuse.
    exec(QStringLiteral("CREATE TRIGGER no_p2 BEFORE INSERT ON projektpos WHEN NEW.Bezeichnung='P2' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const qint64 rows = intValue(QStringLiteral("SELECT COUNT(*) FROM projektpos"));
    ASSERT_NO_FATAL_FAILURE(choose("popProjCopy", "mnCpProjMit"));
    EXPECT_EQ(intValue(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung LIKE 'Netzteil (copy%'")), 0);
    // Comparing the total also catches a P1 that was copied before P2 was refused; the LIKE above
    // covers numbered copy names too.
    EXPECT_EQ(intValue(QStringLiteral("SELECT COUNT(*) FROM projektpos")), rows);
    EXPECT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), ProjektFixture::Netzteil);
}

TEST_F(ProjVersionWindow, MovingADeviceWithItsFrozenCopies) {
    ASSERT_NO_FATAL_FAILURE(open("tvPGeraet", "Messgerät"));
    // a device with a sub-device is refused
    ASSERT_NO_FATAL_FAILURE(choose("popPGExp", "mnPGMoveProjekt"));
    EXPECT_EQ(dialogs_.captions.value(0), QStringLiteral("Verschiebe zu Projekt"));
    EXPECT_EQ(intValue(QStringLiteral("SELECT Typ FROM projekt WHERE ID=106")), 1);

    // Two version copies of device 107 are added, linked by ID_ID_Version. The move must take them
    // along: all three rows change from Typ 1 to 0 and lose their parent 106.
    exec({"INSERT INTO projekt (ID, ID_ID, ID_ID_Version, Typ, Bezeichnung) VALUES (121, 106, 107, 1, 'Messgerät Sonde')",
          "INSERT INTO projekt (ID, ID_ID, ID_ID_Version, Typ, Bezeichnung) VALUES (122, 106, 107, 1, 'Messgerät Sonde')"});
    ASSERT_NO_FATAL_FAILURE(select("tvPGeraet", "Messgerät Sonde"));
    ASSERT_NO_FATAL_FAILURE(choose("popPGExp", "mnPGMoveProjekt"));
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Typ, ID_ID FROM projekt WHERE ID IN (107, 121, 122) ORDER BY ID")),
              (QStringList{QStringLiteral("107|0|NULL"), QStringLiteral("121|0|NULL"), QStringLiteral("122|0|NULL")}));
    EXPECT_TRUE(treeHas("tvProjekt", QStringLiteral("Messgerät Sonde")));
    EXPECT_FALSE(treeHas("tvPGeraet", QStringLiteral("Messgerät Sonde")));

    // read-only mode: nothing moves
    showTab("pgProjMain", "tabPProjekt");
    ASSERT_NO_FATAL_FAILURE(select("tvProjekt", "Messgerät Sonde"));
    frm_->ToggleReadOnly();
    // Calls the handler directly, because choose would stop at a disabled item; this shows that
    // the handler itself refuses in read-only mode.
    CallHandler(frm_, QStringLiteral("mnPMoveGeratClick"), control<QAction>("mnPMoveGerat"));
    EXPECT_EQ(intValue(QStringLiteral("SELECT Typ FROM projekt WHERE ID=107")), 0);
}

TEST_F(ProjVersionWindow, DirectoriesFromTheTemplate) {
    ASSERT_NO_FATAL_FAILURE(open());
    const QString root = dir_.path() + QStringLiteral("/projekte");
    // The template has one directory per line and starts with a blank one. Only the upper-case
    // placeholder is replaced by the project name, so the last line creates a folder literally
    // called $bezeichnung$.
    exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValMemo) VALUES (18, 'VerzProjekt', '\n%1/$BEZEICHNUNG$/Doku\n%1/$bezeichnung$')")
             .arg(root));
    ASSERT_NO_FATAL_FAILURE(choose("popPExp", "mnPVerz"));
    EXPECT_TRUE(QDir(root + QStringLiteral("/Netzteil/Doku")).exists());
    EXPECT_TRUE(QDir(root + QStringLiteral("/$bezeichnung$")).exists());
    EXPECT_TRUE(logLines().contains(QStringLiteral("CreateDirs: ") + root + QStringLiteral("/Netzteil/Doku")));
    TDataSet* p = dataset("qProjekt");
    // The first directory of the template becomes the link, not the last one.
    EXPECT_EQ(p->FieldByName(QStringLiteral("Handbuch"))->AsString(), root + QStringLiteral("/Netzteil/Doku"));
    // Stores the link, so the next run meets a record whose Handbuch is already filled.
    p->Post();
    // a link already set is kept
    exec(QStringLiteral("UPDATE param SET ValMemo='%1/$BEZEICHNUNG$/Neu' WHERE ParNr=18").arg(root));
    ASSERT_NO_FATAL_FAILURE(choose("popPExp", "mnPVerz"));
    EXPECT_TRUE(QDir(root + QStringLiteral("/Netzteil/Neu")).exists());
    EXPECT_EQ(p->FieldByName(QStringLiteral("Handbuch"))->AsString(), root + QStringLiteral("/Netzteil/Doku"));
    // a name that climbs out is refused
    exec(QStringLiteral("UPDATE projekt SET Bezeichnung='../../weg' WHERE ID=101"));
    p->Refresh();
    ASSERT_TRUE(p->Locate(QStringLiteral("ID"), 101));
    ASSERT_NO_FATAL_FAILURE(choose("popPExp", "mnPVerz"));
    EXPECT_TRUE(logLines().contains(QStringLiteral("W: path refused")));
    EXPECT_FALSE(QDir(dir_.path() + QStringLiteral("/../weg")).exists());
}

}  // namespace
