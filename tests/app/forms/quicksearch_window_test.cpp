// The quick searches of the projects page in the window the program shows: locate mode,
// filter mode switched by "*" and Enter, the reopen through the device tree's queue, and
// the position search in the sort column.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/positions_fixture.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "projectpage_fixture.h"
#include "ui/components.h"
#include "ui/forms/focustimer.h"

using namespace vorak;
using test::PositionFixture;

namespace {

// Runs the quick searches on the real projects page. Typing goes through the edits, settle() lets
// queued reopenings happen, and the result is read from the datasets behind the lists.
class QuickSearchWindow : public test::ProjectPageTest {
protected:
    void openDevices() {
        openProjects();
        exec({"INSERT INTO projekt (ID, Typ, Bezeichnung, Status, SNr) VALUES (120, 1, 'Netzgerät', 0, 'N-7')",
              "INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (121, 1, 'RESISTOR-Box', 0)"});
        showTab("pgProjMain", "tabPGeraet");
        // Opens the list through its own handler after the inserts, so that both new devices are
        // in it. The count of 4 is these two plus two that were there before.
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qPGeraetDoOpen"), nullptr));
        settle();
        ASSERT_EQ(dataset("qPGeraet")->RecordCount(), 4);
    }
    QString current(const char* list = "qPGeraet") {
        return dataset(list)->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
    }
    bool down(const char* button) { return control<QAbstractButton>(button)->isChecked(); }
    // counts the openings of the project and device lists
    int listenOpenings() {
        // Counts by the start of the SQL text, so a list statement that no longer begins with
        // "SELECT p.*" would go uncounted. The lambda holds this, so the returned number must be
        // used to remove the listener before the test object goes.
        return DB().AddStatementListener([this](const QString& sql, StatementKind) {
            if (sql.startsWith(QLatin1String("SELECT p.*"))) ++openings_;
        });
    }
    // Runs on from step to step, so a test sets it to 0 before the step it wants to count.
    int openings_ = 0;

    // "%" and "_" typed into a quick search match themselves in the project list, the
    // project's history and the single devices, whatever the engine.
    void literalSearches() {
        openProjects();
        // The names come in pairs, one to find and one that only a wildcard would match. As a LIKE
        // pattern "50%" would also hit "500 Stück", "R_1" would hit "R21 Platine", and "a%b" would
        // hit "axb Test".
        const char* const names[] = {"50% Rabatt", "500 Stück", "R_1 Platine", "R21 Platine", "a%b Test", "axb Test"};
        for (int i = 0; i < 6; ++i) {
            const QString name = QString::fromUtf8(names[i]);
            exec(QStringLiteral("INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (%1, 0, '%2', 0)").arg(130 + i).arg(name));
            // A later arg() call follows the one that puts the name in, so a name with a percent
            // sign directly before a digit would be taken for a placeholder. The day has a single
            // digit after the fixed 0, which limits the loop to nine names.
            exec(QStringLiteral("INSERT INTO historie (ID, Projekt_ID, Bezeichnung, Datum) VALUES (%1, 101, '%2', '2026-01-0%3')")
                     .arg(830 + i)
                     .arg(name)
                     .arg(i + 1));
            exec(QStringLiteral("INSERT INTO projekteinzel (ID, Bezeichnung, SNr) VALUES (%1, '%2', '%3')").arg(730 + i).arg(name).arg(i));
        }
        struct List {
            const char* mainTab;
            const char* book;  // the sub-page control and its sheet, or nullptr
            const char* sheet;
            const char* edit;
            const char* button;
            const char* opener;
            const char* dataset;
        } lists[] = {
            {"tabPProjekt", nullptr, nullptr, "edSchnellsucheProj", "spFilterProjekt", "qProjektDoOpen", "qProjekt"},
            {"tabPProjekt", "pgProjekt", "tabPHistorie", "edSchnellsuchePHist", "spFilterPHist", "DoOpenHist1", "qHist1"},
            {"tabPEinzelgeraet", "pgProjektEinzel", "tabPEUebers", "edSchnellsuchePEinzel", "spFilterPEinzel", "DoOpenPEinzel",
             "qPEinzel"},
        };
        const std::pair<const char*, const char*> searches[] = {{"50%", "50% Rabatt"}, {"R_1", "R_1 Platine"}, {"a%b", "a%b Test"}};
        for (const List& l : lists) {
            showTab("pgProjMain", l.mainTab);
            // the history of "Netzteil"
            if (QLatin1String(l.dataset) == QLatin1String("qHist1")) locate(ProjektFixture::Netzteil);
            if (l.book) showTab(l.book, l.sheet);
            settle();
            // The single devices inserted above name no project and no part, so these two filters
            // have to be off or the list could leave them out.
            for (const char* b : {"spPEFilterProjekt", "spPEFilterBauteil"})
                if (auto* off = control<QAbstractButton>(b); off && QLatin1String(l.dataset) == QLatin1String("qPEinzel"))
                    off->setChecked(false);
            for (const auto& [text, found] : searches) {
                auto* button = control<QAbstractButton>(l.button);
                ASSERT_NE(button, nullptr) << l.button;
                // The filter is on before the text is typed, since with the button up the text
                // would only move the cursor. It is set once more after settle(), in case typing
                // changed it.
                button->setChecked(true);
                type(l.edit, QString::fromUtf8(text));
                settle();
                button->setChecked(true);
                // Opens the list directly, so the result does not depend on whether the typing has
                // already queued an opening.
                ASSERT_TRUE(CallHandler(frm_, QLatin1String(l.opener), nullptr)) << l.opener;
                settle();
                TDataSet* d = dataset(l.dataset);
                ASSERT_TRUE(d && d->Active()) << l.dataset;
                QStringList shown;
                for (int r = 0; r < d->RecordCount(); ++r) shown << d->RowValue(r, d->FieldByName(QStringLiteral("Bezeichnung"))).toString();
                // Exactly one name may remain. A second one means that % or _ worked as a
                // wildcard, and an empty list means that the escaped text no longer matches
                // itself.
                EXPECT_EQ(shown, QStringList{QString::fromUtf8(found)}) << l.dataset << " " << text;
            }
            // the list unfiltered again for the next one
            control<QAbstractButton>(l.button)->setChecked(false);
            control<QLineEdit>(l.edit)->clear();
            ASSERT_TRUE(CallHandler(frm_, QLatin1String(l.opener), nullptr)) << l.opener;
            settle();
        }
    }
};

}  // namespace

TEST_F(QuickSearchWindow, PercentAndUnderscoreAreLiteralOnSQLite) { literalSearches(); }

TEST_F(QuickSearchWindow, PercentAndUnderscoreAreLiteralOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // The server has to be chosen before literalSearches(), which starts by opening the projects
    // page on the current database.
    useServer(server);
    literalSearches();
}

TEST_F(QuickSearchWindow, PercentAndUnderscoreAreLiteralOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    literalSearches();
}

TEST_F(QuickSearchWindow, LocateModeMovesToTheFirstNameWithTheText) {
    openDevices();
    auto* edit = control<QLineEdit>("edSchnellsuchePGerat");
    EXPECT_EQ(edit->toolTip(), QStringLiteral("Schnellsuche"));
    EXPECT_EQ(control<QAbstractButton>("spFilterPGerat")->text(), QStringLiteral("Y"));
    EXPECT_EQ(control<QAbstractButton>("spFilterPGerat")->toolTip(), QStringLiteral("Filter auf Projekt"));
    type("edSchnellsuchePGerat", QStringLiteral("res"));
    // Lower case "res" finds the upper case name, and the count of 4 below shows that locating
    // only moves the cursor and leaves no row out.
    EXPECT_EQ(current(), QStringLiteral("RESISTOR-Box"));
    EXPECT_EQ(dataset("qPGeraet")->RecordCount(), 4);
    // no match keeps the cursor; the empty text goes to the first row
    QTest::keyClicks(edit, QStringLiteral("zz"));
    EXPECT_EQ(current(), QStringLiteral("RESISTOR-Box"));
    edit->clear();
    EXPECT_EQ(dataset("qPGeraet")->RecNo(), 1);
}

TEST_F(QuickSearchWindow, StarSwitchesTheFilterOnAndKeystrokesReopenOnce) {
    openDevices();
    // Registered after openDevices(), so the openings made there are not counted.
    const int listener = listenOpenings();
    // "*": the button down, the list reopened once with every row whose columns are set
    type("edSchnellsuchePGerat", QStringLiteral("*"));
    settle();
    EXPECT_TRUE(down("spFilterPGerat"));
    EXPECT_EQ(control<QLineEdit>("edSchnellsuchePGerat")->text(), QStringLiteral("*"));
    EXPECT_EQ(openings_, 1);
    EXPECT_EQ(dataset("qPGeraet")->RecordCount(), 4);
    // three more keys before the queue runs: one opening, with the last text
    openings_ = 0;
    // The keys are added to the star already in the edit, so the filter text is "*n-7". Three
    // keystrokes could mean three openings, but the queue joins them into the one counted after
    // settle().
    QTest::keyClicks(control<QLineEdit>("edSchnellsuchePGerat"), QStringLiteral("n-7"));
    settle();
    EXPECT_EQ(openings_, 1);
    // Only device 120 has the serial number "N-7". Its name does not contain the text, and the
    // case differs, so the filter covers more than the name column and ignores case.
    EXPECT_EQ(dataset("qPGeraet")->RecordCount(), 1);  // the serial number matches
    EXPECT_EQ(current(), QStringLiteral("Netzgerät"));
    // "**" lists without a text condition
    type("edSchnellsuchePGerat", QStringLiteral("**"));
    settle();
    EXPECT_EQ(dataset("qPGeraet")->RecordCount(), 4);
    DB().RemoveStatementListener(listener);
}

TEST_F(QuickSearchWindow, EnterInvertsTheProjectFilterAndShiftEnterDoesNothing) {
    openProjects();
    auto* edit = control<QLineEdit>("edSchnellsucheProj");
    type("edSchnellsucheProj", QStringLiteral("x"));
    // The first Return switches the filter on with "x" as its text, which no project matches, so
    // the list is empty. The Return without Shift further down switches it off again and the rows
    // come back.
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_TRUE(down("spFilterProjekt"));
    EXPECT_EQ(dataset("qProjekt")->RecordCount(), 0);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    settle();
    EXPECT_TRUE(down("spFilterProjekt"));
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
    EXPECT_FALSE(down("spFilterProjekt"));
    EXPECT_GT(dataset("qProjekt")->RecordCount(), 0);
}

TEST_F(QuickSearchWindow, WildcardEnterKeepsTheFilterOnlyForAStar) {
    openProjects();
    // the project history list's quick search and its filter button
    auto* edit = control<QLineEdit>("edSchnellsuchePHist");
    auto* button = control<TSpeedButton>("spFilterPHist");
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(button, nullptr);
    QList<QObject*> clicks;
    // Puts a recorder under the name of the button's click handler, so the calls can be counted
    // and their sender checked.
    RegisterHandler(frm_, QStringLiteral("spFilterPHistClick"), [&clicks](QObject* s) { clicks << s; });
    auto enter = [this, edit](const QString& text) {
        edit->setText(text);
        // The key handler is called directly, so the key and the Shift state are handed to it as
        // properties of the edit and must be set before the call.
        edit->setProperty("Key", int(Qt::Key_Return));
        edit->setProperty("Shift", 0);
        CallHandler(frm_, QStringLiteral("edSchnellsuchePHistKeyDown"), edit);
    };
    enter(QStringLiteral("ab"));
    EXPECT_TRUE(button->Down());
    // The button is down from the "ab" before, and Return inverts it as usual: a star behind other
    // text makes no difference.
    enter(QStringLiteral("ab*"));
    EXPECT_FALSE(button->Down());
    // Set down by hand so that the lone star has something to keep. A plain inversion would raise
    // the button here.
    button->setDown(true);
    enter(QStringLiteral("*"));
    EXPECT_TRUE(button->Down());
    // The click handler runs once for each Return with the button as sender, also in the last
    // case, where its state stays the same.
    EXPECT_EQ(clicks, (QList<QObject*>{button, button, button}));
}

TEST_F(QuickSearchWindow, PositionSearchLocatesInTheSortColumn) {
    openProjects();
    PositionFixture::seed([this](const QString& sql) { exec(sql); });
    // Three different values for the sort column. Both "100n" and "10k" begin with "10", so only
    // the full search text tells positions 702 and 703 apart.
    exec({"UPDATE projektpos SET Wert='47k' WHERE ID=701", "UPDATE projektpos SET Wert='100n' WHERE ID=702",
          "UPDATE projektpos SET Wert='10k' WHERE ID=703"});
    locate(test::ProjektFixture::Platine);
    showTab("pgProjekt", "tabPPos");
    settle();
    TDataSet* q = dataset("qPPos");
    ASSERT_TRUE(q->Active());
    q->SetSortedFields(QStringLiteral("Wert"));
    // Typed with a capital K to show that case is ignored in this column too.
    type("edSchnellsucheProjPos", QStringLiteral("10K"));
    EXPECT_EQ(current("qPPos"), QStringLiteral("T3"));
    // The label names the column searched, so it has to follow the sort order. Without a sort
    // column it falls back to the name, as the second half checks.
    EXPECT_EQ(control<QLabel>("lbPPosSuchIn")->text(), QStringLiteral("(Wert)"));
    // unsorted: the name
    q->SetSortedFields(QString());
    type("edSchnellsucheProjPos", QStringLiteral("t4"));
    EXPECT_EQ(current("qPPos"), QStringLiteral("T4"));
    EXPECT_EQ(control<QLabel>("lbPPosSuchIn")->text(), QStringLiteral("(Bezeichnung)"));
    // a new position while the search has the focus: the name edit takes it
    control<QLineEdit>("edSchnellsucheProjPos")->setFocus();
    click("spPNew1");
    ASSERT_NE(MainFocusTimer(), nullptr);
    // The focus is requested through the timer and not set at once, so its target is checked
    // instead of the focused widget.
    EXPECT_EQ(MainFocusTimer()->Target(), control<QWidget>("DBEdit46"));
    // Drops the new position, which was never saved, so the dataset is not left in the middle of
    // an insert when the window is closed.
    q->Cancel();
}
