// The project list's menu popPExp as it opens on the window the program shows: the project tab
// becomes the active control, and the items of the version, directory and single-device tools
// follow their rules.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "database/dataset.h"
#include "foundation/dialogs.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"
#include "mainwindow_fixture.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

// Drives the project menu through a live main window over a seeded database and compares the state
// of its actions with the rows behind them. open() must run first in a test: it starts the window,
// collects the actions in actions_, finds the version submenu and selects project 101. The tests
// then change rows by SQL, let popup() run the menu's preparation and read the outcome through
// states() and versionItems(). Tests call open() and showVersion() inside ASSERT_NO_FATAL_FAILURE
// because a failed ASSERT in a helper leaves just that helper.
class ProjectMenuWindow : public test::MainWindowTest {
protected:
    void open() {
        start();
        ProjektFixture::seed([this](const QString& sql) { exec(sql); });
        exec(QStringLiteral("INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Version, Revision, Status) "
                            "VALUES (302, 101, 'Rev B', '2', '', 0)"));
        for (const char* n : {"mnPVersNew", "mnPVersAend", "mnPVerz", "mnPEinzelgeratGo", "mnPVersZeigAktuell", "mnPVersZeig"}) {
            actions_[n] = control<QAction>(n);
            ASSERT_NE(actions_[n], nullptr) << n;
            // mnPVersZeigAktuell is exempt because it is an entry of the submenu under
            // mnPVersZeig, not of popPExp itself.
            EXPECT_TRUE(control<QMenu>("popPExp")->actions().contains(actions_[n]) || QLatin1String(n) == "mnPVersZeigAktuell") << n;
        }
        versions_ = actions_["mnPVersZeig"]->menu();
        ASSERT_NE(versions_, nullptr);
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        auto* tv = control<QTreeView>("tvProjekt");
        // A node below a collapsed parent has an empty visualRect(), so the tree is expanded
        // before a click position is taken from it.
        tv->expandAll();
        // The exact match keeps the search from stopping at a longer name such as "Netzteil
        // Platine".
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Netzteil"), 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
        ASSERT_TRUE(dataset("qProjekt")->Locate(QStringLiteral("ID"), 101));
    }
    void settle() {
        // Several rounds, because a handler run in one round may post events that the next has to
        // deliver.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void popup() {
        // Emitting the signal runs the connected preparation without putting a popup on screen.
        emit control<QMenu>("popPExp")->aboutToShow();
        settle();
    }
    // "on"/"off" per item, in the order asked
    QStringList states(std::initializer_list<const char*> names) {
        QStringList out;
        // The names must be among those open() stored: operator[] would add a null action for
        // another name, and isEnabled() would be called on it.
        for (const char* n : names) out << QLatin1String(n) + (actions_[n]->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
        return out;
    }
    QStringList versionItems() {
        QStringList out;
        // The "Aktuell" entry is recognised by its pointer, so its real caption does not matter
        // here; " *" marks a checked entry.
        for (QAction* a : versions_->actions())
            out << (a == actions_["mnPVersZeigAktuell"] ? QStringLiteral("Aktuell") : a->text()) + (a->isChecked() ? QStringLiteral(" *") : QString());
        return out;
    }
    void showVersion(qint64 version) {
        // The row is written behind the dataset's back, hence the Refresh() and the return to
        // project 101. Version 0 stands for the current state.
        exec(QStringLiteral("UPDATE projekt SET ProjektVersion_ID=%1 WHERE ID=101").arg(version));
        TDataSet* p = dataset("qProjekt");
        p->Refresh();
        ASSERT_TRUE(p->Locate(QStringLiteral("ID"), 101));
    }
    std::map<std::string, QAction*> actions_;
    QMenu* versions_ = nullptr;
};

TEST_F(ProjectMenuWindow, VersionItemsFollowTheShownVersion) {
    ASSERT_NO_FATAL_FAILURE(open());
    popup();
    EXPECT_EQ(states({"mnPVersNew", "mnPVersAend", "mnPVersZeig"}), (QStringList{"mnPVersNew on", "mnPVersAend off", "mnPVersZeig on"}));
    // Newest version first. The row with version '2' and an empty revision gives "Rev B (2)",
    // without a trailing blank; version 1 with revision A gives "Rev A (1 A)".
    EXPECT_EQ(versionItems(), (QStringList{"Aktuell *", "Rev B (2)", "Rev A (1 A)"}));
    // The action's tag carries the ID of the shown version, 0 for the current state and later 302
    // or 301.
    EXPECT_EQ(Tag(actions_["mnPVersZeig"]), 0);

    // the newest version shown: it may be changed; opened again, no item twice
    ASSERT_NO_FATAL_FAILURE(showVersion(302));
    popup();
    popup();
    EXPECT_EQ(states({"mnPVersNew", "mnPVersAend"}), (QStringList{"mnPVersNew off", "mnPVersAend on"}));
    EXPECT_EQ(versionItems(), (QStringList{"Aktuell", "Rev B (2) *", "Rev A (1 A)"}));
    EXPECT_EQ(Tag(actions_["mnPVersZeig"]), 302);

    // an older one: not
    ASSERT_NO_FATAL_FAILURE(showVersion(301));
    popup();
    EXPECT_EQ(states({"mnPVersAend"}), QStringList{"mnPVersAend off"});
    EXPECT_EQ(Tag(actions_["mnPVersZeig"]), 301);

    // read-only mode: no writing item
    ASSERT_NO_FATAL_FAILURE(showVersion(0));
    frm_->ToggleReadOnly();
    popup();
    EXPECT_EQ(states({"mnPVersNew", "mnPVersAend"}), (QStringList{"mnPVersNew off", "mnPVersAend off"}));
}

TEST_F(ProjectMenuWindow, DirectoriesAndSingleDevicesNeedTheirRows) {
    ASSERT_NO_FATAL_FAILURE(open());
    popup();
    EXPECT_EQ(states({"mnPVerz", "mnPEinzelgeratGo"}), (QStringList{"mnPVerz off", "mnPEinzelgeratGo off"}));
    exec({"INSERT INTO param (ParNr, ParName, ValMemo) VALUES (18, 'ProjVerz', 'Doku')",
          "INSERT INTO projekteinzel (ID, Projekt_ID, Bezeichnung) VALUES (502, 101, 'Netzteil 1')"});
    // No dataset is refreshed after the inserts: the items must follow the tables as they stand
    // when the menu opens.
    popup();
    EXPECT_EQ(states({"mnPVerz", "mnPEinzelgeratGo"}), (QStringList{"mnPVerz on", "mnPEinzelgeratGo on"}));
}

// The record bar's "Import/Export" button opens the menu below itself, prepared for the project.
TEST_F(ProjectMenuWindow, TheRecordBarsButtonOpensTheMenu) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto* pop = control<QMenu>("popPExp");
    ASSERT_NE(pop, nullptr);
    int prepared = 0;
    // Connected after open(), so the count covers the button click alone; a value of 2 would mean
    // the menu was prepared twice.
    QObject::connect(pop, &QMenu::aboutToShow, pop, [&prepared] { ++prepared; });
    click("spPExp");
    settle();
    EXPECT_TRUE(pop->isVisible());
    EXPECT_EQ(prepared, 1);
    EXPECT_TRUE(actions_["mnPVersNew"]->isEnabled());
    // The click really opened the popup, unlike popup(), so it is closed before the window is torn
    // down.
    pop->hide();
}

// The information label of the project: on the menu, enabled by the project's Info, and printed
// with the project's values.
TEST_F(ProjectMenuWindow, InformationLabelOfTheProject) {
    std::vector<QStringList> printed;
    // The device is handed over as a unique_ptr, so the test cannot look into it after printing;
    // it delivers its texts to the outer vector when it is destroyed.
    class Recording : public RecordingLabelDevice {
    public:
        explicit Recording(std::vector<QStringList>* out) : RecordingLabelDevice(300, 300), out_(out) {
            setPaper(QRect(0, 0, 752, 3000), QRect(10, 0, 732, 3000));
        }
        // The inherited ops and jobs are still alive in this body, as the base is destroyed after
        // it. A device that never started a job adds no entry.
        ~Recording() override {
            QStringList texts;
            for (const LabelOp& op : ops)
                if (op.kind == LabelOp::Text) texts << op.text;
            if (jobs > 0) out_->push_back(texts);
        }

    private:
        std::vector<QStringList>* out_;
    };
    ASSERT_NO_FATAL_FAILURE(open());
    // The factory refers to the local vector printed, so it must be replaced before that vector
    // goes out of scope; the empty values at the end do this.
    SetLabelSheetDevice([&printed] { return std::make_unique<Recording>(&printed); });
    // Answers as if the print dialog had been accepted, so no modal dialog holds up the test.
    Dialogs::setPrintDialogRunner([](LabelDevice&) { return true; });
    auto* item = control<QAction>("mnPInfoEtikett");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(control<QMenu>("popPExp")->actions().contains(item));
    EXPECT_TRUE(control<QMenu>("popPGExp")->actions().contains(control<QAction>("mnPGInfoEtikett")));
    popup();
    EXPECT_FALSE(item->isEnabled()) << "no Info text";
    // The placeholder is filled from the project's Bezeichnung: "Projekt $BEZEICHNUNG$" is printed
    // as "Projekt Netzteil".
    exec(QStringLiteral("UPDATE projekt SET Info='Projekt $BEZEICHNUNG$' WHERE ID=101"));
    dataset("qProjekt")->Refresh();
    ASSERT_TRUE(dataset("qProjekt")->Locate(QStringLiteral("ID"), 101));
    popup();
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    settle();
    // One entry means one device with a job; the ASSERT also guards the access to printed[0].
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_TRUE(printed[0].contains(QStringLiteral("Projekt Netzteil"))) << printed[0].join('|').toStdString();
    SetLabelSheetDevice({});
    Dialogs::setPrintDialogRunner({});
}

}  // namespace
