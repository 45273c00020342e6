// The project positions' part links in the window the program shows: the copy of the
// current position's part to the positions of the same value and package, and the
// positions' total stored as the price of the project's variant.
#include <QAction>
#include <QLabel>
#include <gtest/gtest.h>

#include "../../projects/data/positions_fixture.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "projectpage_fixture.h"
#include "projects/data/forms/positions_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Drives the part-link menu items of the project positions list in the real main window and checks
// the outcome in the database rather than in the list. SetUp seeds one source position and four
// others that differ from it in name, package, discount or project, then leaves the list on the
// source. The copy tests trigger the menu action, let the scripted dialogs answer its question and
// read the rows back with SQL. The price tests link the project to a part variant, trigger the
// price action and read that variant's price.
class PartLinksWindow : public test::ProjectPageTest {
protected:
    // The rows are written before the project is located and its positions tab shown, and the
    // closing Locate makes 701 the copy's source. A fatal failure here keeps gtest from running
    // the test body.
    void SetUp() override {
        ProjectPageTest::SetUp();
        openProjects();
        test::PositionFixture::seed([this](const QString& sql) { exec(sql); });
        // T1 the source; T5 and T7 targets (T7 with its own discount); T8 another package;
        // T9 of another project
        exec({"UPDATE projektpos SET Wert='10k', Gehause='0805', EPreis=0.25, Barcode='B1', ArtikelNr='A1', Art=2 "
              "WHERE ID=701",
              "UPDATE projektpos SET Wert='10k', Gehause='0805', Menge=4 WHERE ID=705",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, Menge, Rabatt, Verwandt) "
              "VALUES (707, 102, '', '10k', '0805', 4, 10, 0)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, Menge, Verwandt) "
              "VALUES (708, 102, 'T8', '10k', '1206', 4, 0)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, Menge, Verwandt) "
              "VALUES (709, 104, 'T9', '10k', '0805', 4, 0)"});
        locate(test::ProjektFixture::Platine);
        showTab("pgProjekt", "tabPPos");
        settle();
        ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("ID"), 701));
    }
    // Reads the stored row, so an edit still pending in the list does not count. The column name
    // is pasted into the SQL because an identifier cannot be bound.
    QVariant value(qint64 id, const char* column) {
        return MainWindowTest::value(QStringLiteral("SELECT %1 FROM projektpos WHERE ID=%2").arg(QLatin1String(column)).arg(id));
    }
    // Acts on the current row of qPPos, so a test has to locate its source first. Settling
    // afterwards lets queued work finish before the checks.
    void copy() {
        control<QAction>("mnPPCopyItemVal")->trigger();
        settle();
    }
};

}  // namespace

TEST_F(PartLinksWindow, YesGivesThePartToThePositionsOfTheSameValueAndPackage) {
    auto* item = control<QAction>("mnPPCopyItemVal");
    EXPECT_EQ(item->text(), QStringLiteral("Kopiere Bauteil/Gehäuse/Variante"));
    // The menu is never opened here, so its popup handler is called directly to bring the item's
    // enabled state up to date.
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("popPPExpPopup"), item));
    EXPECT_TRUE(item->isEnabled());
    copy();
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questionCaptions.value(0), QStringLiteral("Vorak"));
    EXPECT_EQ(value(705, "Bauteil_ID").toLongLong(), 411);
    EXPECT_EQ(value(705, "BauteilVariante_ID").toLongLong(), 211);
    EXPECT_EQ(value(705, "Bezeichnung").toString(), QStringLiteral("T5"));  // its own name kept
    // Quantity 4 times the copied unit price 0.25 gives 1.0.
    EXPECT_DOUBLE_EQ(value(705, "GPreis").toDouble(), 1.0);
    EXPECT_EQ(value(705, "ArtikelNr").toString(), QStringLiteral("A1"));
    EXPECT_EQ(value(705, "Art").toInt(), 2);
    EXPECT_EQ(value(707, "Bezeichnung").toString(), QStringLiteral("T1"));  // the empty name filled
    // 4 * 0.25 = 1.0, less this position's own 10 percent, gives 0.9.
    EXPECT_DOUBLE_EQ(value(707, "GPreis").toDouble(), 0.9);  // with its discount
    // 708 shares the value but has package 1206; 709 matches in both but belongs to project 104.
    EXPECT_TRUE(value(708, "Bauteil_ID").isNull());
    EXPECT_TRUE(value(709, "Bauteil_ID").isNull());
    // the list was read again; no targets are left
    EXPECT_TRUE(dataset("qPPos")->Active());
    ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("ID"), 701));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("popPPExpPopup"), item));
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(PartLinksWindow, NoOrNoSourceWritesNothing) {
    // Answers the first question with no; the position must then stay without a part.
    dialogs_.yesAnswers.push_back(false);
    copy();
    EXPECT_TRUE(value(705, "Bauteil_ID").isNull());
    // a "%" in the value is bound: it matches only itself
    exec("UPDATE projektpos SET Wert='1%' WHERE ID=701");
    // The UPDATE went past the dataset, which holds the old value until it is read again.
    dataset("qPPos")->Refresh();
    ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("ID"), 701));
    // Taken as a LIKE pattern, "1%" would also match the "10k" of 705 and 707, which share the
    // package 0805, and a second question would appear.
    copy();
    EXPECT_EQ(dialogs_.questions.size(), 1);  // no targets, no question
    // a position without part asks nothing
    ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("ID"), 705));
    // 707 still has the same value and package as 705, so only the missing part keeps the question
    // away.
    copy();
    EXPECT_EQ(dialogs_.questions.size(), 1);
}

TEST_F(PartLinksWindow, FailingTargetRollsAllBack) {
    // In SQLite, RAISE(ABORT) undoes only the failing statement. If 705 was written by an earlier
    // statement, it goes back to NULL only when the whole copy is rolled back.
    exec("CREATE TRIGGER t_fail BEFORE UPDATE OF Bauteil_ID ON projektpos WHEN OLD.ID = 707 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    copy();
    EXPECT_TRUE(value(705, "Bauteil_ID").isNull());
    EXPECT_TRUE(value(707, "Bauteil_ID").isNull());
    EXPECT_FALSE(dialogs_.messages.isEmpty());  // reported
    EXPECT_TRUE(dataset("qPPos")->Active());
    exec("DROP TRIGGER t_fail");
}

TEST_F(PartLinksWindow, ProductPriceIsTheShownTotal) {
    // "Netzteil Platine" linked to a variant of its own
    exec("UPDATE projekt SET Bauteil_ID=401, BauteilVariante_ID=201 WHERE ID=102");
    dataset("qProjekt")->Refresh();
    locate(test::ProjektFixture::Platine);
    showTab("pgProjekt", "tabPPos");
    settle();
    const double total = frm_->PageProjekt->Positions(RecordKind::Project)->CalcSumme();
    // A total of 0 would make the comparison below prove little.
    ASSERT_GT(total, 0);
    control<QAction>("mnPPEPreisIn")->trigger();
    EXPECT_DOUBLE_EQ(MainWindowTest::value(QStringLiteral("SELECT EPreis FROM bauteilvariante WHERE ID=201")).toDouble(), total);
    // a closed list writes nothing
    exec("UPDATE bauteilvariante SET EPreis=0 WHERE ID=201");
    // The price was set to 0 just before, so a write from the closed list would show as a nonzero
    // value.
    dataset("qPPos")->Close();
    control<QAction>("mnPPEPreisIn")->trigger();
    EXPECT_DOUBLE_EQ(MainWindowTest::value(QStringLiteral("SELECT EPreis FROM bauteilvariante WHERE ID=201")).toDouble(), 0);
}

TEST_F(PartLinksWindow, ProductPriceRefreshesThePartsPageOnlyOnTheSamePart) {
    int refreshed = 0;
    // Counts the calls for a refresh of the parts page instead of looking at the page itself.
    RegisterHandler(frm_, QStringLiteral("RefreshBauteil"), [&refreshed](QObject*) { ++refreshed; });
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (412, 1, 'Diode')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (214, 412, '1N4148')",
          "UPDATE projekt SET Bauteil_ID=411, BauteilVariante_ID=212 WHERE ID=102"});
    dataset("qBauteil")->Refresh();
    dataset("qProjekt")->Refresh();
    locate(test::ProjektFixture::Platine);
    showTab("pgProjekt", "tabPPos");
    settle();
    struct Case { qint64 shownPart; int calls; };
    // The project is linked to part 411. With 412 shown on the parts page, storing the price must
    // not call the refresh.
    for (const Case c : {Case{test::PositionFixture::Part, 1}, Case{412, 0}}) {
        // Reset before the Locate, so a refresh caused by merely changing the part would be
        // counted too.
        refreshed = 0;
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), c.shownPart));
        settle();
        control<QAction>("mnPPEPreisIn")->trigger();
        EXPECT_EQ(refreshed, c.calls) << c.shownPart;
    }
    // The call counts alone would not show that a price reached the linked variant.
    EXPECT_GT(MainWindowTest::value(QStringLiteral("SELECT EPreis FROM bauteilvariante WHERE ID=212")).toDouble(), 0);
}
