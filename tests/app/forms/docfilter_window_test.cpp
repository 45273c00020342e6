// The status buttons, status filters and document choice of the document register and the
// project documents in the window the program shows, and the register released of its views.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <QTreeView>
#include <QResizeEvent>
#include <QSplitter>
#include <QUrl>
#include <gtest/gtest.h>

#include "../../projects/data/doku_fixture.h"
#include "database/connection.h"
#include "app/forms/mainhandlers.h"
#include "mainwindow_fixture.h"
#include "partpicker_fake.h"
#include "topicpicker_fake.h"
#include "ui/linkfieldtag.h"
#include "projects/pages/forms/pageprojekt.h"
#include "foundation/KvUtilK.h"
#include "ui/auswahl.h"
#include "ui/typauswahl.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// The document picker as a user answers it.
class DocPicker : public AuswahlPicker {
public:
    // The request is stored before the answer is looked at, so a test can check what the page
    // asked for even when the pick is cancelled. The result is a copy of the request with DokuID
    // replaced; the other settings go back as they came.
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        asked = p;
        if (!answer) return std::nullopt;
        TAuswahlParams r = p;
        r.DokuID = *answer;
        return r;
    }
    // Unset stands for a cancelled picker. 0 is a real answer: it means "no document" and clears
    // the link of the row.
    std::optional<int> answer;
    TAuswahlParams asked;
};

// The desktop as the program asks it to open things.
class DocLauncher : public ExternalLauncher {
public:
    // Nothing is run. The program name is noted, the arguments are dropped, and true tells the
    // caller that the start worked.
    bool startDetached(const QString& program, const QStringList&) override {
        started << program;
        return true;
    }
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
    // Kept apart so that a test can tell a folder opened as a URL from a program that was started.
    QStringList started, opened;
};

// Each test goes in through openRegister or openProject, which start the window and seed the rows.
// Helpers that reach for datasets or controls need one of them to have run first.
class DocFilterWindow : public test::MainWindowTest {
protected:
    // Pickers and launchers are locals of the test bodies and are gone by the time this runs. The
    // static pointers to them are cleared before the base class tears the window down, so that
    // nothing called on the way out reaches a dead object.
    void TearDown() override {
        AuswahlPicker::setInstance(nullptr);
        ExternalLauncher::setInstance(nullptr);
        test::MainWindowTest::TearDown();
    }
    // The rows are seeded after start and before the register's sheet is shown, so they exist when
    // its list comes up. Ends on the register with no filter pressed.
    void openRegister() {
        start();
        test::DokuFixture::seed([this](const QString& sql) { exec(sql); });
        frm_->show();
        showTab("pgMain", "tabProjekt");
        showTab("pgProjMain", "tabPDoku");
        settle();
    }
    // Goes on from openRegister to the documents of "Netzteil". A failed ASSERT leaves just this
    // helper, not the test, so callers wrap it in ASSERT_NO_FATAL_FAILURE; otherwise a test would
    // go on with no project chosen.
    void openProject() {
        openRegister();
        showTab("pgProjMain", "tabPProjekt");
        auto* tv = control<QTreeView>("tvProjekt");
        // A node below a collapsed parent has an empty visualRect, and the click further down
        // would miss it.
        tv->expandAll();
        // The search begins at the first top row, goes down into the children and stops at the
        // first exact hit.
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole,
                                                        QStringLiteral("Netzteil"), 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty());
        // An item view gets its mouse events on the viewport, so the click goes there, in the
        // viewport's coordinates.
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
        showTab("pgProjekt", "tabPPDoku");
        settle();
    }
    // Several passes, because handling one event can post the next. It does not wait, so work
    // behind a timer that is not yet due is not covered.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Reads the rows by index and leaves the cursor where it is, so a check between two clicks
    // does not change the current row. The names come in the list's order, so comparing them
    // checks the sorting too.
    QStringList names(const char* ds = "qDoku") {
        TDataSet* d = dataset(ds);
        QStringList out;
        TField* f = d->FieldByName(QStringLiteral("Bezeichnung"));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowValue(r, f).toString();
        return out;
    }
    // Finds the row by its ID, so it works with whatever sorting is in force, but it fails when a
    // filter hides the row. Filters and status buttons take their value from the current row, so
    // most tests place it here first.
    void go(const char* ds, qint64 id) {
        ASSERT_TRUE(dataset(ds)->Locate(QStringLiteral("ID"), qlonglong(id)));
        settle();
    }
    bool down(const char* name) { return control<TSpeedButton>(name)->Down(); }
    // One flag per checkable entry, in menu order; other entries are skipped. Six times true means
    // that no status is filtered out, and {false, false, true, false, false, false} that just the
    // third status is shown.
    QList<bool> checks(const char* menu) {
        QList<bool> out;
        for (QAction* a : control<TPopupMenu>(menu)->actions())
            if (a->isCheckable()) out << a->isChecked();
        return out;
    }
};

// Row 5 has no status yet and may be changed, row 6 is released and may not.
TEST_F(DocFilterWindow, StatusButtonsWriteOnlyOnRowsInWork) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    go("qDoku", 5);
    click("spPDokuPrototyp");
    click("spPDSave");
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM doku WHERE ID=5")), 3);
    // the released "Layout" keeps its status, the buttons show it again
    go("qDoku", 6);
    click("spPDokuStorno");
    // Browse shows that the refused click did not even begin an edit, so no later save can carry
    // the status along.
    EXPECT_EQ(dataset("qDoku")->State(), TDataSetState::Browse);
    EXPECT_TRUE(down("spPDokuFrgAktiv"));
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM doku WHERE ID=6")), 1);
}

TEST_F(DocFilterWindow, StatusFilterAndItsMenu) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    // Gives "Handbuch" the cancelled status that the last step of this test filters out.
    exec("UPDATE doku SET Status=4 WHERE ID=5");
    // The UPDATE went straight to the database, so the list has to be opened again before it knows
    // the new status.
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenDoku"), nullptr));
    go("qDoku", 1);
    // The filter takes the status of the current row, here "Schaltplan". Its entry alone stays
    // ticked, and "Layout" leaves although it is released as well, because its status is a
    // different one.
    click("spPDokuFilter");
    EXPECT_TRUE(down("spPDokuFilter"));
    EXPECT_EQ(checks("popPDokuStatus"), (QList<bool>{false, false, true, false, false, false}));
    EXPECT_EQ(names(), QStringList{"Schaltplan"});
    // The second click releases the filter: the six entries are ticked again and the three rows
    // are back.
    click("spPDokuFilter");
    EXPECT_FALSE(down("spPDokuFilter"));
    EXPECT_EQ(checks("popPDokuStatus"), QList<bool>(6, true));
    EXPECT_EQ(names(), (QStringList{"Handbuch", "Layout", "Schaltplan"}));
    // "storniert" unchecked from all: the button goes down and the status 4 row leaves
    QAction* storno = control<TPopupMenu>("popPDokuStatus")->actions().value(4);
    // trigger toggles the entry as a user's click would. Five of six stay ticked, which already
    // counts as a filter.
    storno->trigger();
    settle();
    EXPECT_TRUE(down("spPDokuFilter"));
    EXPECT_EQ(names(), (QStringList{"Layout", "Schaltplan"}));
}

TEST_F(DocFilterWindow, FilterButtonsOpenTheirMenusBelowThemAndANoneStatusCountsAsNotReleased) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    QStringList shown;
    // The hook takes the place of showing the menu, so no popup opens over the window and the test
    // can read which menu was meant.
    frm_->PageProjekt->ShowPopup = [&shown](QMenu* m, const QPoint&) { shown << m->objectName(); };
    showTab("pgProjMain", "tabPDoku");
    settle();
    auto* filter = control<TSpeedButton>("spPDokuFilter");
    // Just the release is sent, with no press before it, so the menu has to come from the release
    // of the right button.
    QTest::mouseRelease(filter, Qt::RightButton);
    // x and y of the button are relative to its parent, so the parent does the mapping. A button
    // at (10, 5) with a height of 22 gives the parent's point (10, 27), its lower left corner.
    EXPECT_EQ(frm_->PageProjekt->LastPopupPos,
              filter->parentWidget()->mapToGlobal(QPoint(filter->x(), filter->y() + filter->height())));
    EXPECT_FALSE(down("spPDokuFilter")) << "the right button changes no filter";
    // "Handbuch" has no status: the click keeps "nicht freigegeben" and its rows
    go("qDoku", 5);
    click("spPDokuFilter");
    // An empty status is matched by the first entry, so the row that set the filter does not
    // vanish from its own result.
    EXPECT_EQ(checks("popPDokuStatus"), (QList<bool>{true, false, false, false, false, false}));
    EXPECT_EQ(names(), QStringList{"Handbuch"});
    // the project documents' button has its own menu
    showTab("pgProjMain", "tabPProjekt");
    settle();
    QTest::mouseRelease(control<TSpeedButton>("spPPDokuFilter"), Qt::RightButton);
    // The exact list also shows that the left click on the filter button in between opened no
    // menu.
    EXPECT_EQ(shown, (QStringList{"popPDokuStatus", "popPPDokuStatus"}));
}

// Two views are switched on together, then released by one call; the number of reopenings is what
// counts here.
TEST_F(DocFilterWindow, UnfilterReleasesEveryViewWithOneReopen) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    go("qDoku", 1);
    click("spPDokuFilter");
    // The archive view is added to the status filter, not put in its place. A row would have to
    // meet both, and no row does.
    click("spPDokuArchiv");
    EXPECT_EQ(names(), QStringList{}) << "no archived released document";
    int opens = 0;
    TDataSet* doku = dataset("qDoku");
    auto before = doku->AfterOpen;
    // The counter wraps the program's own handler and calls it on, so what the program does after
    // opening still happens.
    doku->AfterOpen = [&opens, before](TDataSet& ds) {
        ++opens;
        before(ds);
    };
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("UnfilterDoku"), nullptr));
    // The wrapper refers to the local counter, so the program's handler is put back before the
    // counter goes out of scope.
    doku->AfterOpen = before;
    // Two filters were on, and releasing them one by one with a reopen for each would give 2.
    EXPECT_EQ(opens, 1);
    for (const char* b : {"spPDokuFilter", "spPDokuArchiv", "spPDokuVersion"}) EXPECT_FALSE(down(b)) << b;
    EXPECT_EQ(checks("popPDokuStatus"), QList<bool>(6, true));
    EXPECT_EQ(names(), (QStringList{"Handbuch", "Layout", "Schaltplan"}));
}

TEST_F(DocFilterWindow, ProjectDocumentsTakeTheirDocumentFromComboAndPicker) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    TDataSet* q = dataset("qPDoku");
    click("spPPDNew");
    type("dbedPPDokuBez", QStringLiteral("Anschluss"));
    auto* combo = control<QComboBox>("cboPPDoku");
    // findData looks for the document's ID 1 among the entries' data, not for position 1.
    combo->setCurrentIndex(combo->findData(1));
    // Qt sends activated for a user's choice but not for setCurrentIndex, so the signal is sent by
    // hand to reach the handler.
    emit combo->activated(combo->currentIndex());
    click("spPPDSave");
    EXPECT_EQ(number(QStringLiteral("SELECT Doku_ID FROM projektdoku WHERE Bezeichnung='Anschluss'")), 1);
    EXPECT_TRUE(control<QWidget>("chkPPDokuQuelle")->isEnabled()) << "a linked document";
    EXPECT_EQ(q->FieldByName(QStringLiteral("DokuStatus"))->DisplayText(), QStringLiteral("Freigabe erteilt"));

    DocPicker picker;
    AuswahlPicker::setInstance(&picker);
    // The row is already linked to document 1, so this answer brings no change and must not begin
    // an edit.
    picker.answer = 1;
    click("spPPDoku");
    EXPECT_EQ(picker.asked.Mode, 6);
    // The request carries the link the row has now.
    EXPECT_EQ(picker.asked.DokuID, 1);
    EXPECT_EQ(q->State(), TDataSetState::Browse) << "the linked document again";
    // 0 takes the link away. The field has to become null, as a 0 would point to a document that
    // does not exist.
    picker.answer = 0;
    click("spPPDoku");
    EXPECT_TRUE(q->FieldByName(QStringLiteral("Doku_ID"))->IsNull());
    click("spPPDSave");
    // The condition asks for a real NULL: had 0 been stored, the count would be 0 and the check
    // would fail.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM projektdoku WHERE Bezeichnung='Anschluss' AND Doku_ID IS NULL")), 1);
}

TEST_F(DocFilterWindow, ProjectDocumentTakesItsPartAndVariantFromThePartPicker) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    // No answer is set yet, so the first click is the cancelled case. "modul" is the search text
    // that AuswahlSuchText has to return after the accepted choice.
    test::PartPickerFake picker(QStringLiteral("modul"));
    AuswahlPicker::setInstance(&picker);
    TDataSet* q = dataset("qPDoku");
    go("qPDoku", 11);
    click("spPPDBauteil");
    EXPECT_EQ(picker.asked.Mode, 1);
    EXPECT_EQ(picker.asked.caption, QStringLiteral("Auswahl Bauteil"));
    EXPECT_EQ(q->State(), TDataSetState::Browse) << "cancelled: nothing";
    // The type row is added just when the seed did not bring it, because a second row with ID 1
    // would clash.
    if (number(QStringLiteral("SELECT COUNT(*) FROM tree_typ WHERE ID=1")) == 0)
        exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Typ')");
    // The part goes in before the variants that point to it. With two variants, the picked 201
    // cannot be right merely for being the sole one.
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (401, 1, 'Verstärker-Modul')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung) VALUES (201, 401, 0, 0, 'Standard')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung) VALUES (202, 401, 0, 0, 'Bestückt')"});
    // (the part list as the combo shows it after the parts were entered)
    auto* parts = control<QComboBox>("cboPPDokuBauteil");
    // Entries are added where they are missing, so the test works whether or not the combo was
    // already filled.
    if (parts->count() == 0) parts->addItem(QString(), qlonglong(0));
    if (parts->findData(qlonglong(401)) < 0) parts->addItem(QStringLiteral("Verstärker-Modul"), qlonglong(401));
    // Part first, then variant, the same order as the two columns read back below.
    picker.answer = std::pair{401, 201};
    click("spPPDBauteil");
    // Both combos have to follow the choice before it is saved. They are compared by the ID behind
    // the entry, not by its text.
    EXPECT_EQ(parts->currentData().toLongLong(), 401);
    EXPECT_EQ(control<QComboBox>("cboPPDokuCase")->currentData().toLongLong(), 201);
    EXPECT_EQ(AuswahlSuchText(), QStringLiteral("modul"));
    click("spPPDSave");
    EXPECT_EQ(table(QStringLiteral("SELECT Bauteil_ID, BauteilVariante_ID FROM projektdoku WHERE ID=11")),
              QStringList{QStringLiteral("401|201")});
    // the same choice again changes nothing
    click("spPPDBauteil");
    // The request now carries the part stored a moment ago.
    EXPECT_EQ(picker.asked.BauteilID, 401);
    EXPECT_EQ(q->State(), TDataSetState::Browse);
}

TEST_F(DocFilterWindow, ProjectDocumentStatusStaysWithTheRegisterOnASourceRow) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    // The flag makes row 12 a source row, which takes its status from the linked register
    // document.
    exec("UPDATE projektdoku SET QuelleDoku=1 WHERE ID=12");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPDoku"), nullptr));
    go("qPDoku", 12);
    click("spPPDokuGesperrt");
    EXPECT_EQ(dataset("qPDoku")->State(), TDataSetState::Browse);
    // The click had already pressed another button, so a refusal has to set the buttons back as
    // well.
    EXPECT_TRUE(down("spPPDokuFreigabe")) << "the register's status shown again";
    go("qPDoku", 11);
    // The same button on a row without a register document does write, which shows that the
    // refusal above came from the source flag.
    click("spPPDokuGesperrt");
    click("spPPDSave");
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektdoku WHERE ID=11")), 5);
}

TEST_F(DocFilterWindow, TheJumpToARegisterRowTheFilterHidesReleasesTheFilter) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    showTab("pgProjMain", "tabPDoku");
    settle();
    go("qDoku", 5);
    click("spPDokuFilter");
    // A precondition: "Schaltplan", the target of the jump, must really be hidden, or the jump
    // would prove nothing about the filter.
    ASSERT_EQ(names(), QStringList{"Handbuch"});
    showTab("pgProjMain", "tabPProjekt");
    showTab("pgProjekt", "tabPPDoku");
    settle();
    // Row 12 is linked to register document 1, which is where the jump has to end.
    go("qPDoku", 12);
    click("spGotoDoku1");
    settle();
    EXPECT_FALSE(down("spPDokuFilter"));
    EXPECT_EQ(dataset("qDoku")->FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    EXPECT_EQ(control<TPageControl>("pgProjMain")->ActivePage()->objectName(), QStringLiteral("tabPDoku"));
    // Reaching the row is not enough: the log must not mention the release by name either.
    for (const QString& line : logLines()) EXPECT_FALSE(line.contains(QLatin1String("UnfilterDoku"))) << line.toStdString();
}

TEST_F(DocFilterWindow, TopicFiltersOfTheRegisterAndTheProjectList) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    // The doubled quote is SQL's way to write one quote, so the stored topic is O'Brien. It checks
    // that a quote in a row's topic does not break the filter built from it.
    exec({"UPDATE doku SET Thema='Normen' WHERE ID=1", "UPDATE doku SET Thema='O''Brien' WHERE ID=6"});
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenDoku"), nullptr));
    go("qDoku", 6);
    // The button filters by the topic of the current row and releases the filter on the next
    // click.
    click("spFilterDokuThema");
    EXPECT_EQ(names(), QStringList{"Layout"});
    click("spFilterDokuThema");
    EXPECT_EQ(names(), (QStringList{"Handbuch", "Layout", "Schaltplan"}));
    go("qDoku", 5);
    click("spFilterDokuThema");
    EXPECT_EQ(names(), QStringList{"Handbuch"}) << "no topic: the rows without one";
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("UnfilterDoku"), nullptr));
    EXPECT_FALSE(down("spFilterDokuThema"));
    EXPECT_EQ(names(), (QStringList{"Handbuch", "Layout", "Schaltplan"}));

    // the project list matches its own topic or the register's
    exec("UPDATE projektdoku SET Thema='Normen' WHERE ID=11");
    showTab("pgProjMain", "tabPProjekt");
    auto* tv = control<QTreeView>("tvProjekt");
    tv->expandAll();
    const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Netzteil"), 1,
                                                    Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(hits.isEmpty());
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
    showTab("pgProjekt", "tabPPDoku");
    settle();
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPDoku"), nullptr));
    control<QComboBox>("cboPPDokuThema")->setCurrentText(QStringLiteral("Normen"));
    TDataSet* list = dataset("qPDoku");
    click("spFilterPDokuThema");
    EXPECT_EQ(list->RecordCount(), 2) << "own topic and the register's";
    click("spFilterPDokuThema");
}

TEST_F(DocFilterWindow, TopicChosenOnTheRightButtonFiltersWithOrWithoutSubTopics) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    // A slash parts a topic from its sub-topic, so "Normen/EMV" lies below "Normen".
    exec({"UPDATE doku SET Thema='Normen/EMV' WHERE ID=1", "UPDATE doku SET Thema='Normen' WHERE ID=6",
          "UPDATE doku SET Thema='O''Brien' WHERE ID=5"});
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenDoku"), nullptr));
    test::TopicPickerFake picker;
    // The right button opens the choice of topics, where a left click would take the topic of the
    // current row.
    auto release = [this](const char* button) {
        QTest::mouseRelease(control<TSpeedButton>(button), Qt::RightButton);
        settle();
    };
    // What the picker answers, whether sub-topics are included, and the names the register must
    // then show.
    struct Case {
        const char* answer;
        bool subItems;
        QStringList rows;
    };
    const Case cases[] = {
        {"Normen", true, {"Layout", "Schaltplan"}},  // the topic and its sub-topics
        {"Normen", false, {"Layout"}},
        {"O'Brien", false, {"Handbuch"}},  // a quote is part of the topic, not of a statement
        {"Normen/EMV", false, {"Schaltplan"}},
    };
    // The filter is not released between the cases, so a new topic has to replace the old one.
    // Going from "Normen" to "O'Brien" would give an empty list if the two added up.
    for (const Case& c : cases) {
        picker.answer = QString::fromUtf8(c.answer);
        picker.subItems = c.subItems;
        release("spFilterDokuThema");
        EXPECT_TRUE(down("spFilterDokuThema")) << c.answer;
        EXPECT_EQ(names(), c.rows) << c.answer;
    }
    // One question per case, so asked[i] belongs to cases[i]. It is an ASSERT because the entries
    // are read by index below.
    ASSERT_EQ(picker.asked.size(), std::size(cases));
    EXPECT_TRUE(picker.asked.front().showSubItems) << "the register offers the sub-topics";
    const QStringList offered = test::TopicPickerFake::texts(picker.asked.front().nodes);
    EXPECT_TRUE(offered.contains(QStringLiteral("Normen")) && offered.contains(QStringLiteral("O'Brien"))) << offered.join(',').toStdString();
    // The request of the second case shows the setting left by the first (true), that of the third
    // the setting left by the second (false).
    EXPECT_TRUE(picker.asked[1].subItems) << "the topic in force came with its sub-topics";
    EXPECT_FALSE(picker.asked[2].subItems);

    // nothing chosen: the filter in force stays
    picker.answer = QStringLiteral("Gibt es nicht");
    // This topic is not among those offered, so the answer counts as no choice and the last case's
    // "Normen/EMV" stays in force.
    release("spFilterDokuThema");
    EXPECT_EQ(names(), QStringList{"Schaltplan"});
    // the status filter of the register lets go when a topic is chosen
    click("spPDokuFilter");
    EXPECT_FALSE(down("spFilterDokuThema"));
    picker.answer = QStringLiteral("Normen");
    release("spFilterDokuThema");
    EXPECT_TRUE(down("spFilterDokuThema"));
    EXPECT_FALSE(down("spPDokuFilter"));
    // The fake still answers without sub-topics, as in the last case, so "Schaltplan" with
    // "Normen/EMV" stays out.
    EXPECT_EQ(names(), QStringList{"Layout"});
}

TEST_F(DocFilterWindow, TopicChosenForTheProjectListWithoutSubTopics) {
    ASSERT_NO_FATAL_FAILURE(openProject());
    // Two different topics: row 12 has "Normen" from its register document and must drop out when
    // "Intern" is chosen.
    exec({"UPDATE doku SET Thema='Normen' WHERE ID=1", "UPDATE projektdoku SET Thema='Intern' WHERE ID=11"});
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenPDoku"), nullptr));
    test::TopicPickerFake picker;
    picker.answer = QStringLiteral("Intern");
    QTest::mouseRelease(control<TSpeedButton>("spFilterPDokuThema"), Qt::RightButton);
    settle();
    ASSERT_EQ(picker.asked.size(), 1u);
    // Unlike the register, the project list does not offer sub-topics.
    EXPECT_FALSE(picker.asked.front().showSubItems);
    EXPECT_TRUE(test::TopicPickerFake::texts(picker.asked.front().nodes).contains(QStringLiteral("Intern")));
    EXPECT_TRUE(down("spFilterPDokuThema"));
    EXPECT_EQ(names("qPDoku"), QStringList{"Eigenes"});
}

TEST_F(DocFilterWindow, TargetDirectoryChosenAndOpened) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    go("qDoku", 5);
    // The directory the faked dialog returns as the user's choice.
    dialogs_.directory = dir_.path();
    click("spDirZiel");
    ASSERT_EQ(dialogs_.directoryStarts.size(), 1);
    click("spPDSave");
    // The check is just that something was stored. The path is written by a statement below, so
    // that the expected URL is known exactly.
    EXPECT_FALSE(value(QStringLiteral("SELECT DirZiel FROM doku WHERE ID=5")).toString().isEmpty());
    DocLauncher launcher;
    ExternalLauncher::setInstance(&launcher);
    exec(QStringLiteral("UPDATE doku SET DirZiel='%1' WHERE ID=5").arg(dir_.path()));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenDoku"), nullptr));
    go("qDoku", 5);
    click("spDirZielExec");
    EXPECT_EQ(launcher.opened, QStringList{QUrl::fromLocalFile(dir_.path()).toString()}) << "a folder opened, not run";
    EXPECT_TRUE(launcher.started.isEmpty());
    exec("UPDATE doku SET DirZiel='example.org' WHERE ID=5");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenDoku"), nullptr));
    go("qDoku", 5);
    click("spDirZielExec");
    // value(1) returns an empty string when there was no second call, so the check fails instead
    // of reading past the end.
    EXPECT_EQ(launcher.opened.value(1), QStringLiteral("http://example.org"));
    // the right button: the link menu below the button, on the target directory's field
    QWidget* shown = nullptr;
    TMainHandlers::Of(frm_)->ShowPopup = [&shown](QWidget* m, const QPoint&) { shown = m; };
    // From here on the local name hides the fixture's exec.
    auto* exec = control<QWidget>("spDirZielExec");
    QTest::mouseRelease(exec, Qt::RightButton);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), QStringLiteral("popHandb"));
    // Mapped by the button itself, so (0, height) is its own lower left corner.
    EXPECT_EQ(TMainHandlers::Of(frm_)->LastPopupPos, exec->mapToGlobal(QPoint(0, exec->height())));
    // The menu entry carries the field it works on as a tag, which must now name the field of the
    // button that was clicked.
    const TField* field = TagField(control<QAction>("mnHandbOrdner"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->FieldName(), QStringLiteral("DirZiel"));
}

}  // namespace

TEST_F(DocFilterWindow, UsersPanelNarrowsWithTheSheetAndLeavesTheRegisterItsRoom) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    auto* sheet = control<QWidget>("tabPDoku");
    auto* panel = control<QWidget>("panPDokuB");
    auto* split = control<QSplitter>("Splitter49");
    ASSERT_EQ(split->indexOf(panel), 1) << "the panel right of the register";
    // A fixed size leaves enough width for the 200-pixel panel and the 30-pixel rest used below.
    frm_->resize(1400, 800);
    settle();
    const int client = sheet->contentsRect().width();
    // a panel wider than the sheet: the next resize of the sheet leaves the register 30 pixels
    split->setSizes({1, 5 * client});
    QResizeEvent resize(sheet->size(), sheet->size());
    // The event has the same old and new size: it runs the resize handling without changing the
    // sheet. With a client width of 1300 the panel may then have at most 1270 pixels and must have
    // more than 650.
    QCoreApplication::sendEvent(sheet, &resize);
    EXPECT_LE(panel->width(), client - 30);
    EXPECT_GT(panel->width(), client / 2) << "the panel as wide as the register lets it";
    // a narrow panel keeps its width
    split->setSizes({client - 200, 200});
    // Measured and not taken as 200, since the splitter may share out the width slightly
    // differently.
    const int narrow = panel->width();
    QCoreApplication::sendEvent(sheet, &resize);
    EXPECT_EQ(panel->width(), narrow);
}

TEST_F(DocFilterWindow, TargetDialogStartsWhereItWasLastClosedUnlessTheRowHasAnExistingPath) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    go("qDoku", 5);
    dialogs_.directory = dir_.path();
    click("spDirZiel");
    ASSERT_EQ(dialogs_.directoryStarts.size(), 1);
    EXPECT_NE(dialogs_.directoryStarts[0], dir_.path());
    // Drops the path just entered, so the next start directory can come from the remembered one
    // and not from the row.
    dataset("qDoku")->Cancel();
    click("spDirZiel");
    ASSERT_EQ(dialogs_.directoryStarts.size(), 2);
    EXPECT_EQ(dialogs_.directoryStarts[1], dir_.path());
    dataset("qDoku")->Cancel();
    // a stored path that exists wins
    exec(QStringLiteral("UPDATE doku SET DirZiel='%1' WHERE ID=5").arg(QDir::tempPath()));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenDoku"), nullptr));
    go("qDoku", 5);
    click("spDirZiel");
    ASSERT_EQ(dialogs_.directoryStarts.size(), 3);
    EXPECT_EQ(dialogs_.directoryStarts[2], QDir::tempPath());
}

TEST_F(DocFilterWindow, StatusAndTopicFiltersOfAListLetEachOtherGo) {
    ASSERT_NO_FATAL_FAILURE(openRegister());
    // "Schaltplan" and "Layout" share the topic but not the status, so the topic leaves two rows
    // and the status one.
    exec("UPDATE doku SET Thema='Normen' WHERE ID IN (1, 6)");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenDoku"), nullptr));
    go("qDoku", 6);
    click("spFilterDokuThema");
    ASSERT_EQ(names(), (QStringList{"Layout", "Schaltplan"}));
    // the status filter pressed: the topic lets go, its rows come back, the status filters
    click("spPDokuFilter");
    EXPECT_TRUE(down("spPDokuFilter"));
    EXPECT_FALSE(down("spFilterDokuThema"));
    // The topic works through the dataset's own filter, which has to be off once the status has
    // taken over.
    EXPECT_FALSE(dataset("qDoku")->Filtered());
    EXPECT_EQ(names(), QStringList{"Layout"});
    // the topic pressed: the status filter lets go with every status ticked again
    click("spFilterDokuThema");
    EXPECT_TRUE(down("spFilterDokuThema"));
    EXPECT_FALSE(down("spPDokuFilter"));
    EXPECT_EQ(checks("popPDokuStatus"), QList<bool>(6, true));
    EXPECT_EQ(names(), (QStringList{"Layout", "Schaltplan"}));
}
