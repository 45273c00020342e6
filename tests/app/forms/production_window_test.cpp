// The production check and booking in the window the program shows: the quantity menu of the
// project tab run as a user runs it, the questions answered through the dialog seam and the
// storage-place picker scripted; stock rows, journal, history row and counters read back.
#include <QAction>
#include <QTest>
#include <QTreeView>
#include <deque>
#include <gtest/gtest.h>

#include "../../projects/data/production_fixture.h"
#include "projectcheck_fixture.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;
using F = test::ProductionFixture;

namespace {

using test::QueuePicker;

// The verdict a check shows when the stock suffices. Here and in kShort the quoted part is the
// caption of the booking run, so one text serves the check and the booking.
const QString kCovered = QStringLiteral("Genügend Bauteile im Lager für \"Buche Menge nach Produktion\"");
const QString kShort = QStringLiteral("NICHT genügend Bauteile im Lager für \"Buche Menge nach Produktion\"");
// The choice dialog of a run with too little stock, in the "caption|text" form in which the dialog
// seam records choices. It embeds kShort, which the plain check shows alone as a message.
const QString kShortQuestion =
    QStringLiteral("Buche Menge nach Produktion|") + kShort +
    QStringLiteral("\nJa: Lagerbestand ins Negative zulassen\nAbbruch: Keine Lagerbuchung durchführen\nÜbergehen: "
                   "Lagerbestand auf 0 setzen");

// Shared by the tests below and, through ProdBookingServer, by the runs against a database server.
// The helpers read rows back as "a|b|c" strings straight from the tables, so expectations compare
// what was stored and not what the window displays.
class ProdBookingWindow : public test::ProjectCheckWindowTest {
protected:
    // The window with the fixture, "Netzteil N" chosen in the tree, its positions tab shown.
    void openProject(const std::function<void()>& extra = {}) {
        // The order matters: start() installs the program's own picker, so the scripted one has to
        // replace it afterwards, and the rows must be seeded before the tree is shown and searched
        // for the project.
        start();
        AuswahlPicker::setInstance(&picker);  // in place of the window the wiring installed
        F::seed([this](const QString& sql) { exec(sql); });
        // Runs after the seeding and before the project is shown, so a test can alter fixture rows
        // and the window loads them already altered.
        if (extra) extra();
        showProjects();
        ASSERT_NO_FATAL_FAILURE(selectProject(QStringLiteral("Netzteil N")));
        showTab("pgProjekt", "tabPPos");
        settle();
        ASSERT_TRUE(dataset("qPPos") && dataset("qPPos")->Active());
    }
    // "ID|Menge" of every stock row
    QStringList stock() { return table(QStringLiteral("SELECT ID, Menge FROM bauteilkiste ORDER BY ID")); }
    // "row|change|project|position"
    QStringList journal() {
        // One line can cover several positions: V needed by T1 and T3 is a single row with
        // ProjektPos_ID NULL, while R, needed by T2 alone, names position 862.
        return table(QStringLiteral("SELECT BauteilKiste_ID, PMMenge, Projekt_ID, ProjektPos_ID FROM bauteilbewegung ORDER BY ID"));
    }
    // "open|finished" units of the fixture's project. A run of n units moves n from the first to
    // the second: 3|0 becomes 2|1 after one unit.
    QStringList counters() { return table(QStringLiteral("SELECT MengeOffen, MengeFertig FROM projekt WHERE ID=851")); }
    QStringList history() {
        // The two date columns are left out because their values change with each run; the partial
        // run test checks separately that they are filled. There is no ORDER BY, as the tests
        // expect one row at most.
        return table(QStringLiteral("SELECT Bezeichnung, Beschreibung, Projekt_ID, Projekt, Status, FStatus FROM historie"));
    }
    // Nothing at all changed since the fixture.
    void expectUntouched(const QString& why) {
        // These are the unaltered fixture amounts, so a test that changes stock or counters
        // beforehand has to spell out its own expectation instead of calling this.
        EXPECT_EQ(stock(), (QStringList{"931|0", "932|12", "933|8", "934|5", "935|6"})) << why.toStdString();
        EXPECT_TRUE(journal().isEmpty()) << why.toStdString();
        EXPECT_EQ(counters(), QStringList{"3|0"}) << why.toStdString();
        EXPECT_TRUE(history().isEmpty()) << why.toStdString();
    }
    // AuswahlPicker keeps a pointer to this member, so it must live as long as the window can ask
    // for a storage place.
    QueuePicker picker;
};

}  // namespace

TEST_F(ProdBookingWindow, PartialRunBooksPartsFinishedUnitsHistoryAndCounters) {
    openProject();
    // the list shows only the related group of T2: the booking books every position all the same
    ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("T2")));
    click("spFilterGehVariante");
    settle();
    // Makes sure the filter really hides the other positions; without that, the booking of V
    // further down would prove nothing about hidden rows.
    ASSERT_EQ(dataset("qPPos")->RecordCount(), 1);
    // Answers are queued before the run, because the dialogs take them while run() is still
    // executing.
    dialogs_.inputs.push_back(QStringLiteral("1"));
    picker.rows.push_back(F::RowV1);
    run("mnProjMengeBucheX");
    EXPECT_EQ(dialogs_.prompts, QStringList{"Bitte geben Sie die produzierte Teil-Menge ein:"});
    // The prompt comes prefilled with the open units, 3 in the fixture, and the typed 1 replaces
    // that.
    EXPECT_EQ(dialogs_.inputValues, QStringList{"3"});
    EXPECT_EQ(dialogs_.questionCaptions, QStringList{"Projekt Bauteile buchen"});
    // V: (T1 2 + T3 3) x 1 from the row picked; R 1 from its only row; "Fertigware" +1
    EXPECT_EQ(stock(), (QStringList{"931|1", "932|7", "933|8", "934|4", "935|6"}));
    QStringList j = journal();
    // Sorted so that the comparison does not depend on the order in which the run writes its
    // journal lines.
    std::sort(j.begin(), j.end());
    EXPECT_EQ(j, (QStringList{"931|1|851|NULL", "932|-5|851|NULL", "934|-1|851|862"}));
    EXPECT_EQ(counters(), QStringList{"2|1"});
    EXPECT_EQ(history(), QStringList{"Buche Menge nach Produktion|Menge: 1|851|Netzteil N|0|0"});
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM historie WHERE FDatum IS NOT NULL AND Datum IS NOT NULL")).toInt(), 1);
    // the finished units' line stores the positions' total as the product's price
    EXPECT_EQ(number(QStringLiteral("SELECT EPreis FROM bauteilvariante WHERE ID=821")), 34.0);
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(QLatin1Char('\n')).toStdString();
    // The window's own dataset already shows the new count although the test never refreshed it,
    // so the run itself has to reload the project.
    EXPECT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("MengeOffen"))->AsInteger(), 2);
}

TEST_F(ProdBookingWindow, RefusedUnitsAndAnswersBookNothing) {
    openProject();
    struct Case {
        const char* name;
        const char* item;
        // Without a value nothing is queued: the partial run then sees a cancelled prompt, and the
        // full run of the last case is declined at its confirmation through defaultYes.
        std::optional<QString> typed;
        bool confirm;
        QString message;
    } cases[] = {
        {"0", "mnProjMengeBucheX", QStringLiteral("0"), true, QStringLiteral("Eingabefehler: Menge kann nicht gebucht werden.")},
        {"4", "mnProjMengeBucheX", QStringLiteral("4"), true, QStringLiteral("Eingabefehler: Menge kann nicht gebucht werden.")},
        {"x", "mnProjMengeBucheX", QStringLiteral("x"), true, QStringLiteral("Eingabefehler: Menge kann nicht gebucht werden.")},
        {"cancelled", "mnProjMengeBucheX", std::nullopt, true, QString()},
        {"covered, No", "mnProjMengeBuche", std::nullopt, false, QString()},
    };
    // All cases share one window and one database. That works only because each must leave the
    // fixture as it was; 4 is refused since just 3 units are open.
    for (const Case& c : cases) {
        dialogs_.messages.clear();
        dialogs_.inputs.clear();
        if (c.typed) dialogs_.inputs.push_back(*c.typed);
        dialogs_.defaultYes = c.confirm;
        // Assigned rather than appended, since a refused run may leave its row in the queue and
        // the next case would start with two.
        picker.rows = {F::RowV1};
        run(c.item);
        EXPECT_EQ(dialogs_.messages, c.message.isEmpty() ? QStringList{} : QStringList{c.message}) << c.name;
        expectUntouched(QString::fromLatin1(c.name));
    }
    // with no open units both runs are refused, saying so: nothing was typed wrong
    exec("UPDATE projekt SET MengeOffen=0 WHERE ID=851");
    // The counter was changed behind the window's back, so the dataset has to be read again before
    // the runs can see 0 open units.
    dataset("qProjekt")->Refresh();
    dialogs_.defaultYes = true;
    for (const char* item : {"mnProjMengeBuche", "mnProjMengeBucheX"}) {
        dialogs_.messages.clear();
        dialogs_.prompts.clear();
        // A valid amount is waiting, yet no prompt may appear: the refusal has to come before the
        // question.
        dialogs_.inputs = {QStringLiteral("1")};
        run(item);
        EXPECT_EQ(dialogs_.messages, QStringList{"Keine offenen Einheiten: es ist nichts zu buchen."}) << item;
        EXPECT_TRUE(dialogs_.prompts.isEmpty()) << item;
        EXPECT_TRUE(history().isEmpty()) << item;
        EXPECT_TRUE(journal().isEmpty()) << item;
    }
}

TEST_F(ProdBookingWindow, ShortStockAbortIgnoreOrForce) {
    openProject([this] {
        // V: 1 + 1 in its boxes against 15 for the three open units
        exec("UPDATE bauteilkiste SET Menge=1 WHERE ID IN (932, 933)");
    });
    // Abort goes first because it must leave the two boxes at 1 each, which the Ignore run then
    // starts from.
    dialogs_.choiceAnswers = {DialogButton::Abort};
    run("mnProjMengeBuche");
    EXPECT_EQ(dialogs_.choices, QStringList{kShortQuestion});
    EXPECT_EQ(stock(), (QStringList{"931|0", "932|1", "933|1", "934|5", "935|6"}));
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(counters(), QStringList{"3|0"});

    // Ignore: what the boxes hold is booked, the rest is listed, the counters advance
    dialogs_.choiceAnswers = {DialogButton::Ignore};
    // Both boxes of V are scripted, as emptying only one would leave a part unbooked that is in
    // stock.
    picker.rows = {F::RowV1, F::RowV2};
    run("mnProjMengeBuche");
    // Three units need 15 of V and 3 of R. V has 1 + 1, so both boxes end at 0 and 13 are
    // reported; R goes from 5 to 2 and the product from 0 to 3.
    EXPECT_EQ(stock(), (QStringList{"931|3", "932|0", "933|0", "934|2", "935|6"}));
    EXPECT_EQ(counters(), QStringList{"0|3"});
    EXPECT_EQ(dialogs_.captions.last(), QStringLiteral("Buche Menge nach Produktion"));
    EXPECT_EQ(dialogs_.messages.last(), QStringLiteral("Nicht gebucht:\nKondensator V: 13"));
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QLatin1String("W: Nicht gebucht: BauteilVariante.ID:822")));
}

TEST_F(ProdBookingWindow, ForcedRunGoesNegative) {
    openProject([this] {
        // Leaves V a single row holding 1, so the shortage cannot be spread: one unit needs 5 and
        // the row ends at 1 - 5 = -4.
        exec("DELETE FROM bauteilkiste WHERE ID=933");
        exec("UPDATE bauteilkiste SET Menge=1 WHERE ID=932");
    });
    dialogs_.choiceAnswers = {DialogButton::Yes};
    picker.rows = {F::RowV1};
    dialogs_.inputs.push_back(QStringLiteral("1"));
    run("mnProjMengeBucheX");
    EXPECT_EQ(stock(), (QStringList{"931|1", "932|-4", "934|4", "935|6"}));
    EXPECT_EQ(counters(), QStringList{"2|1"});
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QLatin1String("W: Lager negativ: Bauteil.ID:812 BauteilVariante.ID:822")));
}

TEST_F(ProdBookingWindow, PositionsAlreadyFinishedAreAskedFor) {
    openProject([this] {
        exec("DELETE FROM bauteilkiste WHERE ID=931");  // the product has no row yet: one is made
        // Adds T5, a position already marked finished that needs one more V; its presence triggers
        // the question about leaving it out.
        F::seedFinished([this](const QString& sql) { exec(sql); });
    });
    struct Case {
        DialogButton answer;
        QString v1;  // row 932 afterwards
        QString product;
    } cases[] = {
        {DialogButton::Cancel, "12", ""},
        {DialogButton::Yes, "7", "1"},   // T5 left out: 5
        {DialogButton::No, "1", "2"},    // T5 booked too: 6
    };
    // The cases build on each other and must keep this order: row 932 goes 12, then 12 - 5 = 7,
    // then 7 - 6 = 1, and the product from no row to 1 to 2.
    for (const Case& c : cases) {
        dialogs_.choices.clear();
        dialogs_.choiceAnswers = {c.answer};
        dialogs_.inputs = {QStringLiteral("1")};
        picker.rows = {F::RowV1};
        run("mnProjMengeBucheX");
        EXPECT_EQ(dialogs_.choices.value(0),
                  QStringLiteral("Projekt Bauteile buchen|1 Positionen haben bereits den Status „fertig“. Ja: diese auslassen, "
                                 "Nein: mitbuchen, Abbrechen: nichts buchen."));
        EXPECT_EQ(value(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=932")).toString(), c.v1);
        // Looked up by variant, because the row made by the booking gets a new ID. An empty
        // expectation means that no row exists, which differs from a row holding 0.
        EXPECT_EQ(table(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE BauteilVariante_ID=821")),
                  c.product.isEmpty() ? QStringList{} : QStringList{c.product});
    }
    // Cancel counts nothing; the two booked runs of one unit each turn 3|0 into 1|2.
    EXPECT_EQ(counters(), QStringList{"1|2"});
}

TEST_F(ProdBookingWindow, FailingHistoryInsertTakesEverythingBack) {
    openProject();
    // RAISE(ABORT) is SQLite's and undoes just the failing insert. Stock, journal and counters
    // written earlier in the run return to their old values only if the run rolls back its whole
    // transaction.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON historie BEGIN SELECT RAISE(ABORT, 'refused'); END");
    picker.rows = {F::RowV1};
    run("mnProjMengeBuche");
    expectUntouched(QStringLiteral("trigger"));
    ASSERT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(dialogs_.messages.last().contains(QLatin1String("refused"))) << dialogs_.messages.last().toStdString();
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QLatin1String("ErrRaise: ")));
}

TEST_F(ProdBookingWindow, PositionsClosed) {
    openProject();
    dataset("qPPos")->Close();
    run("mnProjMengeBuche");
    // The list's contains() compares whole entries, so this log line must match exactly, unlike
    // the joined text searched in other tests.
    EXPECT_TRUE(logLines().contains(QStringLiteral("E: ProjektPos not active!"))) << logLines().join(QLatin1Char('\n')).toStdString();
    expectUntouched(QStringLiteral("closed"));
}

TEST_F(ProdBookingWindow, CheckReportsCoveredOrShowsTheShortVariant) {
    openProject();
    click("spProjMengePruefe");
    EXPECT_EQ(dialogs_.captions, QStringList{"Prüfe Menge nach Produktion"});
    EXPECT_EQ(dialogs_.messages, QStringList{kCovered});
    EXPECT_FALSE(control<TSpeedButton>("spFilterGehVariante")->Down());

    // Changed directly in the database with no refresh, so the second check must read the stock
    // anew: 2 in the boxes against 15 needed.
    exec("UPDATE bauteilkiste SET Menge=1 WHERE ID IN (932, 933)");
    run("mnProjMengePruefe");
    EXPECT_EQ(dialogs_.messages.last(), kShort);
    auto* related = control<TSpeedButton>("spFilterGehVariante");
    EXPECT_TRUE(related->Down());
    // The filter button carries the variant it filters by in its tag; here the check has set it to
    // V, the short one.
    EXPECT_EQ(Tag(related), int(F::V));
    QStringList shown;
    TDataSet* q = dataset("qPPos");
    for (int r = 0; r < q->RecordCount(); ++r) shown << q->RowValue(r, q->FieldByName(QStringLiteral("Bezeichnung"))).toString();
    // T2 is missing because it uses R, which is covered. T4 is listed since the filter goes by
    // variant, even though a project booking takes V for T1 and T3 only.
    EXPECT_EQ(shown, (QStringList{"T1", "T3", "T4"}));
    // a check books nothing
    EXPECT_TRUE(journal().isEmpty());
    EXPECT_EQ(counters(), QStringList{"3|0"});
    EXPECT_TRUE(history().isEmpty());
}

TEST_F(ProdBookingWindow, DeviceFormBooksEveryStatusAndReportsClosedPositions) {
    start();
    AuswahlPicker::setInstance(&picker);
    F::seed([this](const QString& sql) { exec(sql); });
    // Makes the fixture's project a device, and has to happen before the window is shown so that
    // the device tree lists it. openProject() is not used because it selects in the project tree.
    exec("UPDATE projekt SET Typ=1 WHERE ID=851");
    frm_->show();
    showTab("pgMain", "tabProjekt");
    showTab("pgProjMain", "tabPGeraet");
    settle();
    auto* tv = control<QTreeView>("tvPGeraet");
    ASSERT_NE(tv, nullptr);
    // Items under a collapsed parent have no visible rectangle, so the click below needs the tree
    // expanded.
    tv->expandAll();
    const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Netzteil N"), 1,
                                                    Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(hits.isEmpty());
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
    settle();
    showTab("pgGeraet", "tabPGPos");
    showTab("pgGeraetPos", "tabPGPPos");
    settle();
    // Opens the positions through the form's own handler if showing the tabs has not already done
    // so.
    if (dataset("qPGPos") && !dataset("qPGPos")->Active()) CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    ASSERT_TRUE(dataset("qPGPos") && dataset("qPGPos")->Active());
    ASSERT_EQ(dataset("qPGPos")->RecordCount(), 5);

    dataset("qPGPos")->Close();
    run("mnProjMengeBuche");
    EXPECT_TRUE(logLines().contains(QStringLiteral("E: GerätPos not active!"))) << logLines().join(QLatin1Char('\n')).toStdString();
    expectUntouched(QStringLiteral("closed"));

    // Reopened so that the same window can go on to the real booking, which starts from the
    // untouched fixture.
    dataset("qPGPos")->Open();
    dialogs_.inputs.push_back(QStringLiteral("1"));
    picker.rows = {F::RowV1};
    run("mnProjMengeBucheX");
    // V: T1 2 + T3 3 + T4 1 (status 5 counts on a device); R 1; the product +1
    EXPECT_EQ(stock(), (QStringList{"931|1", "932|6", "933|8", "934|4", "935|6"}));
    EXPECT_EQ(counters(), QStringList{"2|1"});
    EXPECT_EQ(history(), QStringList{"Buche Menge nach Produktion|Menge: 1|851|Netzteil N|0|0"});
}

class ProdBookingServer : public ProdBookingWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(ProdBookingServer, PartialRunInOneTransaction) {
    // Declares `server` for the engine named by the parameter, so it has to precede useServer(),
    // which in turn comes before openProject() starts the window.
    VORAK_REQUIRE_SERVER(server, GetParam());
    useServer(server);
    openProject();
    dialogs_.inputs.push_back(QStringLiteral("1"));
    // The other box of V is picked this time: 933 goes from 8 to 3 while 932 keeps its 12, showing
    // that the picked row decides and not the fuller one.
    picker.rows.push_back(F::RowV2);
    run("mnProjMengeBucheX");
    EXPECT_EQ(stock(), (QStringList{"931|1", "932|12", "933|3", "934|4", "935|6"}));
    EXPECT_EQ(counters(), QStringList{"2|1"});
    EXPECT_EQ(history().join(QLatin1Char(' ')), QStringLiteral("Buche Menge nach Produktion|Menge: 1|851|Netzteil N|0|0"));
    // One line each for the product, V and R; T1 and T3 share the line of V.
    EXPECT_EQ(journal().size(), 3);
}

// The engine name becomes the suffix of the test name, so a failure shows which database it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Engines, ProdBookingServer, ::testing::Values("postgresql", "mysql"),
                         [](const auto& info) { return std::string(info.param); });
