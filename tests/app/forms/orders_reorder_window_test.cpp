// The reorder window from the orders page's Import/Export menu: the stock rows at or below
// their minimum, marked and ordered, in the window the program shows.
#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "foundation/numberformat.h"
#include "mainwindow_fixture.h"
#include "orders/forms/fBestellMin.h"
#include "orders/forms/pagebestell.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

class ReorderWindow : public test::MainWindowTest {
protected:
    // Variant 5 (BC547B): Box 4 holds 12 of minimum 30, two open lines in status 1 and one
    // in status 2; variant 6 (BC547C): 20 of 20; variant 8: no minimum; variant 9: 0 of 5,
    // no order, and a project needing 30 of it.
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547'), (2, 1, 'BC337')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, MengeBestellen) VALUES "
            "(5, 1, 'BC547B', 0, 0, NULL), (6, 1, 'BC547C', 0, 0, NULL), (8, 1, 'BC547A', 0, 0, NULL), (9, 2, 'BC337-40', 0, 0, 25)",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (4, 'Box 4'), (5, 'Box 5')",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeMin) VALUES "
            "(11, 1, 5, 4, 12, 30), (12, 1, 6, 5, 20, 20), (13, 1, 8, 5, 0, 0), (14, 2, 9, 4, 0, 5)",
            "INSERT INTO bestellen (ID, Bezeichnung, BauteilVariante_ID, Bauteil_ID, Status, Menge, Archiv) VALUES "
            "(1, 'a', 5, 1, 1, 10, 0), (2, 'b', 5, 1, 1, 5, 0), (3, 'c', 5, 1, 2, 7, 0), (4, 'd', 5, 1, 1, 99, 1)",
            "INSERT INTO projekt (ID, Bezeichnung, MengeOffen) VALUES (7, 'Netzteil', 3)",
            "INSERT INTO projektpos (ID, Projekt_ID, BauteilVariante_ID, Menge, Status) VALUES (70, 7, 9, 10, 0)",
        });
        frm_->show();
        showTab("pgMain", "tabBestell");
    }
    // Opens the window from the menu, runs drive on it and returns the window's result.
    int open(const std::function<void(TfrmBestellMin&)>& drive) {
        int result = 0;
        frm_->PageBestell->RunBestellMin = [&](TfrmBestellMin& w) {
            drive(w);
            result = w.Result();
            return result;
        };
        auto* item = FindComponentAs<QAction>(frm_, QStringLiteral("mnBestMengeMin"));
        EXPECT_NE(item, nullptr);
        if (item) item->trigger();
        QCoreApplication::processEvents();
        return result;
    }
    void listsRows();
    static QStringList rows(TfrmBestellMin& w) {
        auto* g = w.findChild<QTableWidget*>(QStringLiteral("grd"));
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) {
            QStringList cells;
            cells << (g->item(r, 0)->checkState() == Qt::Checked ? "x" : "-");
            for (int c : {2, 3, 5, 6, 7, 8, 9, 11}) cells << g->item(r, c)->text();
            out << cells.join('|');
        }
        return out;
    }
};

void ReorderWindow::listsRows() {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    QStringList shown, sorted;
    QVariant minColour;
    const int result = open([&](TfrmBestellMin& w) {
        EXPECT_EQ(w.windowTitle(), "Nachbestellen Min-Mengen unterschritten");
        shown = rows(w);
        auto* g = w.findChild<QTableWidget*>(QStringLiteral("grd"));
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 3)->text() == "BC547C") minColour = g->item(r, 6)->data(Qt::UserRole);
        // a sort by box keeps every mark with its row
        g->horizontalHeader()->sectionClicked(9);
        sorted = rows(w);
    });
    EXPECT_EQ(result, 2);  // closed without ordering
    EXPECT_EQ(shown, (QStringList{"x|BC337|BC337-40|0|5|0|n. Best.|Box 4|30 (Rest -30)", "-|BC547|BC547B|12|30|15|bestellt|Box 4|",
                                  "-|BC547|BC547B|12|30|7|geliefert|Box 4|", "-|BC547|BC547C|20|20|0|n. Best.|Box 5|"}));
    EXPECT_EQ(minColour, qlonglong(0x00A0FFFF));  // at its minimum: listed, not marked, yellow
    QStringList a = shown, b = sorted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_TRUE(sorted.last().endsWith("|Box 5|"));
}

TEST_F(ReorderWindow, ListsRowsAtOrBelowMinimumOncePerOrderStatus) {
    start();
    listsRows();
}

TEST_F(ReorderWindow, ListsRowsOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    start();
    listsRows();
}

TEST_F(ReorderWindow, ListsRowsOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    start();
    exec("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ONLY_FULL_GROUP_BY')");
    listsRows();
}

TEST_F(ReorderWindow, OrdersTheMarkedRowsAsSavedLines) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    // "Keine" orders nothing but still counts as ordered
    EXPECT_EQ(open([](TfrmBestellMin& w) {
                  w.findChild<QPushButton*>(QStringLiteral("spNix"))->click();
                  w.findChild<QPushButton*>(QStringLiteral("btnBestell"))->click();
              }),
              1);
    EXPECT_DOUBLE_EQ(number("SELECT COUNT(*) FROM bestellen"), 4);
    // the marked row and one more marked by hand: two saved lines
    EXPECT_EQ(open([](TfrmBestellMin& w) {
                  auto* g = w.findChild<QTableWidget*>(QStringLiteral("grd"));
                  for (int r = 0; r < g->rowCount(); ++r)
                      if (g->item(r, 3)->text() == "BC547C") g->item(r, 0)->setCheckState(Qt::Checked);
                  w.findChild<QPushButton*>(QStringLiteral("btnBestell"))->click();
              }),
              1);
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
    EXPECT_EQ(column("SELECT Bezeichnung || '|' || COALESCE(Menge, 0) || '|' || Status FROM bestellen WHERE ID > 4 ORDER BY ID"),
              (QList<QVariant>{"BC337-40|25.0|0", "BC547C|0|0"}));

    // nothing below its minimum: the order button is off
    exec("UPDATE bauteilkiste SET MengeMin = NULL");
    open([](TfrmBestellMin& w) { EXPECT_FALSE(w.findChild<QPushButton*>(QStringLiteral("btnBestell"))->isEnabled()); });
}

}  // namespace
