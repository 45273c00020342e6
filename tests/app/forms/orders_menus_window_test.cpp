// The right-button menus of the orders page's archive and scanner buttons in the window the
// program shows: "Sichtbare archivieren" archives exactly the listed lines after a question,
// the 2D code menu's print item follows the line; a scan naming several orders lists only
// those until the scanner button releases the filter.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "orders/forms/pagebestell.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Each test calls start() and fills the database before the orders tab is used. The page's
// ShowPopup hook is replaced by one that only stores the menu pointer in shown, so no menu really
// opens and its actions can be triggered directly. Answers to questions are queued in
// dialogs_.yesAnswers beforehand, and results are read both from the list dataset and from the
// database.
class OrderMenusWindow : public test::MainWindowTest {
protected:
    void seed() {
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (5, 1, 'BC547B', 0, 0)",
              "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Auftrag, Status, Archiv, Menge) VALUES "
              "(1, 'Widerstand 10k', 1, 5, 'PO-9', 1, 0, 1), (2, 'Widerstand 22k', 1, 5, 'PO-9', 1, 0, 1), "
              "(3, 'BC547B', 1, 5, 'PO-7', 1, 0, 1), (4, 'alt', NULL, NULL, 'PO-1', 3, 1, 1), "
              "(6, 'Kabel', NULL, NULL, 'PO-5', 1, 0, 1)"});
        frm_->show();
        showTab("pgMain", "tabBestell");
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spBestelltFilterSQLClick"), nullptr));
        page().ShowPopup = [this](QMenu* m, const QPoint&) { shown = m; };
    }
    TPageBestell& page() { return *frm_->PageBestell; }
    TDataSet& list() { return *dataset("qBestell"); }
    // The stored menu is cleared first, so a null result means that this click showed no menu. The
    // action is looked up by name in the whole form, not in the menu, which is why callers also
    // check the menu's object name.
    QAction* rightClick(const char* button, const char* item) {
        shown = nullptr;
        emit control<QWidget>(button)->customContextMenuRequested(QPoint(2, 2));
        return shown ? FindComponentAs<QAction>(frm_, QLatin1String(item)) : nullptr;
    }
    QMenu* shown = nullptr;
};

TEST_F(OrderMenusWindow, SichtbareArchivierenArchivesTheListedLinesOnly) {
    start();
    seed();
    ASSERT_EQ(list().RecordCount(), 4);
    // the quick search filter lists the two resistors
    click("spBestelltFilterSuch");
    type("edSchnellsucheBest", "Widerstand");
    ASSERT_EQ(list().RecordCount(), 2);

    // The first round answers No and the second Yes, so the same menu item is tested without and
    // with effect.
    dialogs_.yesAnswers = {false, true};
    for (bool yes : {false, true}) {
        QAction* item = rightClick("spBestelltArchiv", "mnOArchivSicht");
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(shown->objectName(), "popOAr");
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_EQ(dialogs_.questions.last(), "Wollen Sie wirklich alle sichtbaren Bestellpositionen archivieren?");
        EXPECT_EQ(dialogs_.questionCaptions.last(), "Sichtbare archivieren");
        // The seed has one archived line: No leaves 1, and Yes adds the two listed resistors,
        // giving 3.
        EXPECT_EQ(value("SELECT COUNT(*) FROM bestellen WHERE Archiv=1").toInt(), yes ? 3 : 1);
    }
    EXPECT_EQ(value("SELECT Archiv FROM bestellen WHERE ID=3").toInt(), 0);
    // the filters are released: the lines still open are listed
    EXPECT_FALSE(control<QAbstractButton>("spBestelltFilterSuch")->isChecked());
    EXPECT_EQ(list().RecordCount(), 2);

    // not in the archive view nor in read-only mode
    click("spBestelltArchiv");
    EXPECT_FALSE(rightClick("spBestelltArchiv", "mnOArchivSicht")->isEnabled());
    // This second click leaves the archive view again, so that the next check can only depend on
    // read-only mode.
    click("spBestelltArchiv");
    frm_->ToggleReadOnly();
    EXPECT_FALSE(rightClick("spBestelltArchiv", "mnOArchivSicht")->isEnabled());
}

TEST_F(OrderMenusWindow, ManyListedLinesAreArchivedTogether) {
    start();
    {
        // One transaction around the 2501 inserts saves a commit for each row.
        TransactionGuard tx(DB());
        for (int i = 1; i <= 2500; ++i)
            DB().ExecSQL(QStringLiteral("INSERT INTO bestellen (ID, Bezeichnung, Status, Archiv, Menge) VALUES (%1, 'L%1', 1, 0, 1)").arg(i));
        DB().ExecSQL(QStringLiteral("INSERT INTO bestellen (ID, Bezeichnung, Status, Archiv, Menge) VALUES (3000, 'X', 1, 0, 1)"));
        tx.Commit();
    }
    frm_->show();
    showTab("pgMain", "tabBestell");
    page().ShowPopup = [this](QMenu* m, const QPoint&) { shown = m; };
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spBestelltFilterSQLClick"), nullptr));
    click("spBestelltFilterSuch");
    // The text fits the names L1 to L2500 but not X, which stays outside the list as the line that
    // must not change.
    type("edSchnellsucheBest", "L");
    ASSERT_EQ(list().RecordCount(), 2500);
    int statements = 0;
    // Only the archiving updates are counted. The listener writes to a local variable, so it is
    // removed again before the test ends.
    const int hook = DB().AddStatementListener([&statements](const QString& sql, StatementKind) {
        if (sql.startsWith(QLatin1String("UPDATE bestellen SET Archiv=1"))) ++statements;
    });
    dialogs_.yesAnswers = {true};
    rightClick("spBestelltArchiv", "mnOArchivSicht")->trigger();
    DB().RemoveStatementListener(hook);
    // The IDs are split over several statements: with equal chunks, a size from 834 to 1249 gives
    // three for 2500 lines.
    EXPECT_EQ(statements, 3);
    EXPECT_EQ(value("SELECT COUNT(*) FROM bestellen WHERE Archiv=1").toInt(), 2500);
    EXPECT_EQ(value("SELECT Archiv FROM bestellen WHERE ID=3000").toInt(), 0);
    EXPECT_EQ(list().RecordCount(), 1);
}

TEST_F(OrderMenusWindow, ImportExportMenuItemsAndTheirEnabling) {
    start();
    seed();
    shown = nullptr;
    click("spOExp");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), "popOExp");
    QStringList names;
    for (QAction* a : shown->actions()) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(names, QStringList({"mnBestMengeMin", "mnExpReichelt", "mnImpBest", "mnExpBestNr", "-", "mnBestBucheLager"}));
    // The menu's tag holds the index of the main page it was opened from.
    EXPECT_EQ(Tag(shown), control<TPageControl>("pgMain")->currentIndex());
    // Archiving the visible lines needs neither read-only mode nor the archive view, the two
    // exports work in each case, and booking to stock and the minimum quantity item are blocked by
    // read-only mode alone.
    const struct {
        bool readOnly, archive;
        bool archivSicht, exp, lager, min;
    } cases[] = {{false, false, true, true, true, true}, {false, true, false, true, true, true}, {true, false, false, true, false, false}};
    for (const auto& c : cases) {
        // Both switches are toggles, so each is operated only when its present state differs from
        // the wanted one.
        if (frm_->ReadOnlyMode() != c.readOnly) frm_->ToggleReadOnly();
        if (control<QAbstractButton>("spBestelltArchiv")->isChecked() != c.archive) click("spBestelltArchiv");
        // As the replaced hook never opens the menu, the signal that precedes opening is sent by
        // hand before the states are read.
        emit shown->aboutToShow();
        EXPECT_EQ(control<QAction>("mnOArchivSicht")->isEnabled(), c.archivSicht) << c.readOnly << c.archive;
        EXPECT_EQ(control<QAction>("mnExpReichelt")->isEnabled(), c.exp);
        EXPECT_EQ(control<QAction>("mnExpBestNr")->isEnabled(), c.exp);
        EXPECT_EQ(control<QAction>("mnBestBucheLager")->isEnabled(), c.lager);
        EXPECT_EQ(control<QAction>("mnBestMengeMin")->isEnabled(), c.min);
    }
}

TEST_F(OrderMenusWindow, ScannerButtonMenuAndTheScanFilterOfSeveralOrders) {
    start();
    seed();
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 6));
    QAction* print = rightClick("spBestelltScanner", "mn2DDruck");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(shown->objectName(), "pop2D");
    EXPECT_EQ(print->text(), "Drucke 2D Barcode");
    EXPECT_FALSE(print->isEnabled()) << "a line without part and variant";
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 3));
    EXPECT_TRUE(rightClick("spBestelltScanner", "mn2DDruck")->isEnabled());

    // in scanner mode, the variant and purchase order number of two open lines: the filters are
    // reset (scanner mode too) and those two are listed
    click("spBestelltScanner");
    // The literal is split before 06 because a hex escape takes in as many hex digits as follow;
    // unsplit, the escape would swallow the 0 and the 6.
    frm_->setProperty("ScanBuffer", QStringLiteral("\x01[)>\x1E" "06\x1DI5\x1DKPO-9\x1E\x04"));
    TMainHandlers* h = TMainHandlers::Of(frm_);
    ASSERT_NE(h, nullptr);
    h->SearchTimer().StartSuchTimer(4);
    // Calling the timer's handler directly runs the search at once instead of waiting for the
    // timeout.
    h->SearchTimer().tmrSucheOnTimer();
    EXPECT_EQ(list().RecordCount(), 2);
    EXPECT_TRUE(page().BestellScanFilter);
    EXPECT_FALSE(control<QAbstractButton>("spBestelltScanner")->isChecked());
    // clearing the order filters lists every line again
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("BestellNoFilter"), nullptr));
    EXPECT_FALSE(page().BestellScanFilter);
    EXPECT_EQ(list().RecordCount(), 4);
}

}  // namespace
