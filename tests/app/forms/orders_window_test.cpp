// The orders page in the window the program shows: the order-number tree, the list's
// filters, the totals and the order line dataset, clicked and typed as a user does and
// the rows read back from the database.
#include <QAbstractButton>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "foundation/clock.h"
#include "foundation/numberformat.h"
#include "mainwindow_fixture.h"
#include "orders/forms/pagebestell.h"
#include "ui/forms/focustimer.h"
#include "ui/layoutrules.h"

using namespace vorak;

namespace {

// The tests share this fixture: start() brings up the main window, seed() fills the order table
// and opens the orders page, and the helpers then drive real widgets. Checks run on two sides,
// with shown(), texts() and label() reading what the page displays, and value() and number()
// reading what a save left in the database. Rows changed through exec() bypass the page's dataset,
// so those tests call Refresh() or rebuild the tree before looking. The aliases below the class
// only give the test suites their names.
class OrdersWindow : public test::MainWindowTest {
protected:
    void seed() {
        exec({
            "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, UseLief12, Menge, Lief1_GPreis, Archiv) "
            "VALUES (1, 'Widerstand', '2024/05/EK000123', 0, 1, 10, 12.0, 0)",
            "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, UseLief12, Menge, Archiv) "
            "VALUES (2, 'Kondensator', '2024/05/EK000123', 1, 0, 5, 0)",
            "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, UseLief12, Menge, Archiv) "
            "VALUES (3, 'Diode', '2024/06/EK000200', 2, 0, 1, 0)",
            "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, UseLief12, Menge, Lief1_MengeVPE, Lief_MengeVPESum, "
            "Lager_MengeVPESum, Archiv) VALUES (4, 'Transistor', 'A/B', 5, 1, 10, 10, 4, 2, 0)",
            "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Archiv) VALUES (5, 'Ohne Auftrag', 0, 0, 1, 0)",
            "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, UseLief12, Menge, Archiv) "
            "VALUES (6, 'Alt', '2023/01/X', 3, 0, 1, 1)",
        });
        frm_->show();
        showTab("pgMain", "tabBestell");
    }
    TDataSet& list() { return *dataset("qBestell"); }
    // The IDs the list shows, in its order.
    QList<qint64> shown() {
        // Rows are read by view index through RowValue, so the result follows the filters in force
        // and leaves out rows they hide.
        TDataSet& q = list();
        QList<qint64> ids;
        TField* id = q.FieldByName("ID");
        for (int r = 0; r < q.ViewRowCount(); ++r) ids << q.RowValue(r, id).toLongLong();
        return ids;
    }
    // Takes its list by value, so the caller's copy keeps its order. Tests use it where only the
    // set of lines matters; where the order counts they compare shown() directly.
    QList<qint64> sorted(QList<qint64> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    QTreeWidget* tree() { return control<QTreeWidget>("tvBestell"); }
    // Walks down one caption at a time, with a null item standing for the root. Captions must
    // match exactly, blanks included, and the first match on a level wins. A missing step or an
    // empty path gives null, which tests also use to prove that a node is absent.
    QTreeWidgetItem* node(const QStringList& path) {
        QTreeWidgetItem* it = nullptr;
        for (const QString& s : path) {
            QTreeWidgetItem* found = nullptr;
            const int n = it ? it->childCount() : tree()->topLevelItemCount();
            for (int i = 0; i < n && !found; ++i) {
                QTreeWidgetItem* c = it ? it->child(i) : tree()->topLevelItem(i);
                if (c->text(0) == s) found = c;
            }
            if (!found) return nullptr;
            it = found;
        }
        return it;
    }
    // A null parent means the top level, so texts(nullptr) lists the root nodes. A node() lookup
    // that fails therefore yields the root captions here, and the comparison fails instead of
    // crashing.
    QStringList texts(QTreeWidgetItem* parent) {
        QStringList out;
        const int n = parent ? parent->childCount() : tree()->topLevelItemCount();
        for (int i = 0; i < n; ++i) out << (parent ? parent->child(i) : tree()->topLevelItem(i))->text(0);
        return out;
    }
    void clickNode(const QStringList& path) {
        QTreeWidgetItem* it = node(path);
        // A fatal assertion in a helper leaves only the helper: the test goes on with the old
        // selection and its next checks fail too.
        ASSERT_NE(it, nullptr) << path.join("/").toStdString();
        // An item inside a collapsed branch has no visible rectangle, so the parents are opened
        // and the item scrolled into view before its centre is taken. The click goes to the
        // viewport because visualItemRect uses viewport coordinates.
        for (QTreeWidgetItem* p = it->parent(); p; p = p->parent()) p->setExpanded(true);
        tree()->scrollToItem(it);
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(it).center());
        QCoreApplication::processEvents();
    }
    QString label(const char* name) { return control<QLabel>(name)->text(); }
    // Finds the action by its visible caption, compared as UTF-8, and gives null when no entry has
    // it.
    QAction* statusItem(const char* caption) {
        for (QAction* a : control<QMenu>("popBestell")->actions())
            if (a->text() == QString::fromUtf8(caption)) return a;
        return nullptr;
    }
    void save() { click("spOSave"); }
    // A right click on a button: the menu it shows, recorded instead of opened.
    QMenu* rightClick(const char* button) {
        QMenu* shown = nullptr;
        frm_->PageBestell->ShowPopup = [&shown](QMenu* m, const QPoint&) { shown = m; };
        auto* w = control<QWidget>(button);
        QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        // sendEvent delivers the event before it returns, so the recorder has already run when
        // shown is returned. Null means that no menu was offered through ShowPopup.
        QCoreApplication::sendEvent(w, &ev);
        return shown;
    }
    QStringList captions(QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions()) out << a->text();
        return out;
    }
};
using OrderTreeWindow = OrdersWindow;
using OrderFilterWindow = OrdersWindow;
using OrderDatasetWindow = OrdersWindow;
using OrderTotalsWindow = OrdersWindow;

TEST_F(OrderTreeWindow, OrderNumbersFilterTheListAndTheTotals) {
    start();
    // Fixes the decimal point so that the literal "12.00" holds under any system locale.
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    EXPECT_EQ(sorted(shown()), (QList<qint64>{1, 2, 3, 4, 5}));
    // Order numbers are split at the slashes: 'A/B' gives the root node "A" with "B" below it. The
    // archived 2023 number has no node in this view.
    EXPECT_EQ(texts(nullptr), (QStringList{"*", "      ", "2024", "A"}));
    EXPECT_EQ(texts(node({"2024"})), (QStringList{"05", "06"}));
    EXPECT_EQ(texts(node({"2024", "05"})), (QStringList{"EK000123"}));
    EXPECT_EQ(label("lbBestSumO"), "12.00");
    EXPECT_EQ(label("lbBestSumA"), "1");

    struct Case {
        QStringList path;
        QList<qint64> ids;
        bool filterDown;
    } const cases[] = {
        {{"2024"}, {1, 2, 3}, true},
        {{"2024", "05", "EK000123"}, {1, 2}, true},
        {{"      "}, {5}, true},  // lines without order number
        {{"*"}, {1, 2, 3, 4, 5}, false},
    };
    // The cases run on one window, each starting from the filter the last one left. "*" comes last
    // to show that it releases the button the earlier nodes pressed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join("/").toStdString());
        clickNode(c.path);
        EXPECT_EQ(sorted(shown()), c.ids);
        EXPECT_EQ(control<QAbstractButton>("spBestellFilterAuftrag")->isChecked(), c.filterDown);
    }
    clickNode({"2024", "06"});
    EXPECT_EQ(sorted(shown()), (QList<qint64>{3}));
    EXPECT_EQ(label("lbBestSumO"), "0.00");  // the totals follow the order number
    EXPECT_EQ(label("lbBestSumA"), "0");

    // the archive view: only the archived line, its own tree once the timer let it rebuild
    clickNode({"*"});
    // Calling the handler directly ends the wait without real time passing. While the wait runs a
    // rebuild request is swallowed, and the node 2023/01/X would not appear.
    tmrTVOnTimer(frm_, control<QTimer>("tmrTV"));
    click("spBestelltArchiv");
    EXPECT_EQ(shown(), (QList<qint64>{6}));
    EXPECT_NE(node({"2023", "01", "X"}), nullptr);
}

TEST_F(OrderFilterWindow, SearchStatusMenuAndSupplier) {
    start();
    seed();
    // the quick search moves the cursor while its filter is up, filters when it is down
    type("edSchnellsucheBest", "kond");
    // All five lines stay and only the cursor moves, to "Kondensator". The typed text is in lower
    // case, so the search ignores case.
    EXPECT_EQ(shown().size(), 5);
    EXPECT_EQ(list().FieldByName("ID")->AsInteger(), 2);
    click("spBestelltFilterSuch");
    EXPECT_EQ(shown(), (QList<qint64>{2}));
    type("edSchnellsucheBest", "*o*");  // a wildcard anywhere
    EXPECT_EQ(sorted(shown()), (QList<qint64>{2, 3, 4, 5}));
    type("edSchnellsucheBest", "**");
    EXPECT_EQ(shown().size(), 5);
    // The filter is released and the text cleared so that the search takes no part in the status
    // and supplier steps below.
    click("spBestelltFilterSuch");
    control<QLineEdit>("edSchnellsucheBest")->clear();

    // the status menu: unchecking "offen" presses the status filter
    QAction* offen = statusItem("offen");
    ASSERT_NE(offen, nullptr);
    offen->trigger();
    EXPECT_TRUE(control<QAbstractButton>("spBestelltFilter")->isChecked());
    EXPECT_EQ(sorted(shown()), (QList<qint64>{2, 3, 4}));
    offen->trigger();
    EXPECT_FALSE(control<QAbstractButton>("spBestelltFilter")->isChecked());
    EXPECT_EQ(shown().size(), 5);

    // the status button on a line of status 2: only "geliefert"
    ASSERT_TRUE(list().Locate("ID", 3));
    click("spBestelltFilter");
    EXPECT_EQ(shown(), (QList<qint64>{3}));
    EXPECT_TRUE(statusItem("geliefert")->isChecked());
    EXPECT_FALSE(statusItem("offen")->isChecked());
    click("spBestelltFilter");  // released: every state again
    EXPECT_EQ(shown().size(), 5);
    EXPECT_TRUE(statusItem("offen")->isChecked());

    // the supplier of the current line, both buttons alike
    exec("UPDATE bestellen SET Lief1_Adr_ID = 7 WHERE ID = 1");
    exec("UPDATE bestellen SET Lief2_Adr_ID = 7 WHERE ID = 4");
    list().Refresh();
    ASSERT_TRUE(list().Locate("ID", 1));
    click("spBestellFilterLief1");
    EXPECT_TRUE(control<QAbstractButton>("spBestellFilterLief2")->isChecked());
    EXPECT_EQ(sorted(shown()), (QList<qint64>{1, 4}));
    // Released through the other button than the one pressed, which proves that the two share one
    // state.
    click("spBestellFilterLief2");
    EXPECT_FALSE(control<QAbstractButton>("spBestellFilterLief1")->isChecked());
    EXPECT_EQ(shown().size(), 5);
}

TEST_F(OrderFilterWindow, MenusOfOrderNumbersAndProjects) {
    start();
    seed();
    exec("INSERT INTO projekt (ID, Bezeichnung) VALUES (4, 'Netzteil')");
    exec("UPDATE bestellen SET Projekt_ID = 4 WHERE ID IN (1, 3)");
    list().Refresh();
    QMenu* numbers = rightClick("spBestellFilterAuftrag");
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(captions(numbers), (QStringList{"", "2024/05/EK000123", "2024/06/EK000200", "A/B"}));
    numbers->actions().at(2)->trigger();
    EXPECT_TRUE(control<QAbstractButton>("spBestellFilterAuftrag")->isChecked());
    EXPECT_EQ(shown(), (QList<qint64>{3}));
    click("spBestellFilterAuftrag");
    EXPECT_EQ(shown().size(), 5);

    QMenu* projects = rightClick("spBestellFilterProjekt");
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(captions(projects), (QStringList{"", "Netzteil"}));
    projects->actions().at(1)->trigger();
    EXPECT_EQ(sorted(shown()), (QList<qint64>{1, 3}));
    projects->actions().at(0)->trigger();  // lines without a project
    EXPECT_EQ(sorted(shown()), (QList<qint64>{2, 4, 5}));

    // Compares the pointers: this button shows the page's own status menu, the one statusItem()
    // searches, and not a menu built for the click.
    EXPECT_EQ(rightClick("spBestelltFilter"), control<QMenu>("popBestell"));
}

TEST_F(OrderFilterWindow, DateAndProjectStayThroughARequery) {
    start();
    seed();
    exec("UPDATE bestellen SET SDatum = '2024-03-01', Projekt_ID = 4 WHERE ID IN (1, 2)");
    exec("UPDATE bestellen SET SDatum = '2024-02-01' WHERE ID = 3");
    list().Refresh();
    ASSERT_TRUE(list().Locate("ID", 1));
    click("spBestellFilterDatum");
    EXPECT_EQ(sorted(shown()), (QList<qint64>{1, 2}));  // its own day counts
    // This test sets no fixed decimal separator, so the expected text is formatted with the same
    // function family the program offers instead of being written as a literal.
    EXPECT_EQ(label("lbBestSumO"), FormatFloat("0.00", 12.0));
    click("spBestelltFilterSuch");  // a re-query keeps the client filter
    EXPECT_EQ(sorted(shown()), (QList<qint64>{1, 2}));
    click("spBestelltFilterSuch");
    click("spBestellFilterDatum");
    EXPECT_EQ(shown().size(), 5);

    ASSERT_TRUE(list().Locate("ID", 5));
    click("spBestellFilterProjekt");  // the line has no project: lines without one
    EXPECT_EQ(sorted(shown()), (QList<qint64>{3, 4, 5}));
    click("spBestellFilterProjekt");
    EXPECT_EQ(shown().size(), 5);
}

TEST_F(OrderDatasetWindow, NewLineTakesTheSelectedOrderNumberAndNeedsAName) {
    start();
    seed();
    clickNode({"2024", "05", "EK000123"});
    click("spONew");
    TDataSet& q = list();
    // Fatal, because the field checks and the save below only make sense while a new line is being
    // entered.
    ASSERT_EQ(q.State(), TDataSetState::Insert);
    EXPECT_EQ(q.FieldByName("Auftrag")->AsString(), "2024/05/EK000123");
    save();
    // value(0) gives an empty string when no message was recorded, so a missing warning fails the
    // comparison without an index error.
    EXPECT_EQ(dialogs_.messages.value(0), "Bitte Bezeichnung eingeben!");
    EXPECT_EQ(q.State(), TDataSetState::Insert);  // still being entered
    type("dbedBestellBez", "Test");
    save();
    EXPECT_EQ(q.State(), TDataSetState::Browse);
    // The newest line has the highest ID, so sorting downwards puts it first, and %1 is replaced
    // by the column to read. This finds the row without knowing the ID the database gave it.
    const QString last = "SELECT %1 FROM bestellen ORDER BY ID DESC";
    EXPECT_EQ(value(last.arg("Bezeichnung")).toString(), "Test");
    EXPECT_EQ(value(last.arg("Auftrag")).toString(), "2024/05/EK000123");
    EXPECT_EQ(value(last.arg("Status")).toInt(), 0);
    EXPECT_EQ(value(last.arg("UseLief12")).toInt(), 0);
    EXPECT_EQ(value(last.arg("Archiv")).toInt(), 0);
    // Today's date is taken from the program's Clock, not from the system, so both sides use the
    // same source.
    EXPECT_EQ(value(last.arg("SDatum")).toDate(), Clock::instance().today());
    EXPECT_TRUE(value(last.arg("Lief1_Adr_ID")).isNull());
    EXPECT_EQ(sorted(shown()), (QList<qint64>{1, 2, value(last.arg("ID")).toLongLong()}));

    // "*" is no order number
    q.Edit();
    // "*" is the caption of the tree's node for all lines. Stored as a number it would be mistaken
    // for that node, so NULL is expected in the database.
    q.FieldByName("Auftrag")->SetAsString("*");
    save();
    EXPECT_TRUE(value("SELECT Auftrag FROM bestellen WHERE Bezeichnung = 'Test'").isNull());

    // a new order number joins the tree when saved, once
    auto count = [&] {
        int n = 0;
        for (QTreeWidgetItemIterator it(tree()); *it; ++it) ++n;
        return n;
    };
    const int before = count();
    ASSERT_TRUE(q.Locate("ID", 2));
    q.Edit();
    q.FieldByName("Auftrag")->SetAsString("2025/01/X");
    save();
    EXPECT_NE(node({"2025", "01", "X"}), nullptr);
    EXPECT_EQ(count(), before + 3);
    EXPECT_EQ(value("SELECT Auftrag FROM bestellen WHERE ID = 2").toString(), "2025/01/X");
}

TEST_F(OrderDatasetWindow, ArchivingMovesTheCursorToTheNeighbour) {
    start();
    seed();
    clickNode({"2024"});
    // Compared unsorted, because the neighbour the cursor moves to depends on the order of the
    // list.
    ASSERT_EQ(shown(), (QList<qint64>{1, 2, 3}));
    auto* archiv = control<QCheckBox>("dbBestArchiv");
    struct Case {
        qint64 line;
        qint64 cursor;  // 0: the list is empty
        QList<qint64> left;
    } const cases[] = {
        {2, 3, {1, 3}},  // the middle line: the next one
        {3, 1, {1}},     // the last line: the one before
        {1, 0, {}},      // the only line: nothing left
    };
    // Each case works on what the one before left: 1, 2, 3 becomes 1, 3, then 1, then nothing.
    // Reordering the cases would break the expected neighbours.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(list().Locate("ID", c.line));
        // Starts from an unchecked box so that the one click turns it on, whatever the previous
        // line left there.
        archiv->setChecked(false);
        QTest::mouseClick(archiv, Qt::LeftButton, {}, QPoint(6, archiv->height() / 2));  // on the box
        save();
        EXPECT_EQ(shown(), c.left);
        // An empty list has no current line to compare, so the ID is checked only when a neighbour
        // is expected.
        if (c.cursor) {
            EXPECT_EQ(list().FieldByName("ID")->AsLargeInt(), c.cursor);
        }
        EXPECT_EQ(number(QStringLiteral("SELECT Archiv FROM bestellen WHERE ID=%1").arg(c.line)), 1.0);
    }
    EXPECT_TRUE(list().IsEmpty());
}

TEST_F(OrderDatasetWindow, DeliveredAmountColoursAndFillsTheRest) {
    start();
    seed();
    ASSERT_TRUE(list().Locate("ID", 4));  // status 5, 10 packs from supplier 1, 4 delivered, 2 stored
    auto* edit = control<QLineEdit>("dbedBestellMenge1");
    const struct {
        const char* typed;
        QVariant colour;
        bool lief, lager;
    } cases[] = {{"7", qlonglong(0x00A0FFFF), true, true}, {"9", qlonglong(0x00A0A0FF), true, true}, {"5", QVariant(), true, true},
                 {"", QVariant(), false, false}};
    // Of 10 packs 4 are delivered, so 6 are open. Typing 7 makes 11, one too many, and gives the
    // first colour; 9 makes 13 and gives the second; 5 makes 9 and stays uncoloured. An empty
    // field also switches both booking buttons off. QVariant() stands for a Color property that is
    // not set.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type("dbedBestellMenge1", QString::fromLatin1(c.typed));
        EXPECT_EQ(edit->property("Color"), c.colour);
        EXPECT_EQ(control<QWidget>("btnBestellLiefBuch")->isEnabled(), c.lief);
        EXPECT_EQ(control<QWidget>("btnBestellLagerBuch")->isEnabled(), c.lager);
    }
    // Drops the typed amount, so the double click starts from the stored values and fills in 10 -
    // 4 = 6.
    list().Cancel();
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(list().FieldByName("Lief_MengeVPE")->AsFloat(), 6);  // left to deliver
    list().Cancel();

    ASSERT_TRUE(list().Locate("ID", 2));  // no supplier chosen: nothing to fill
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_TRUE(list().FieldByName("Lief_MengeVPE")->IsNull());

    // the supplier boxes write UseLief12 and show it (an open line: an ordered one keeps its choice)
    ASSERT_TRUE(list().Locate("ID", 5));
    // The two boxes exclude each other: checking one writes its number and clears the other, and
    // clicking the checked one again returns to 0, no supplier.
    click("chkBestellLief2");
    EXPECT_EQ(list().FieldByName("UseLief12")->AsInteger(), 2);
    EXPECT_FALSE(control<QCheckBox>("chkBestellLief1")->isChecked());
    click("chkBestellLief1");
    EXPECT_EQ(list().FieldByName("UseLief12")->AsInteger(), 1);
    EXPECT_FALSE(control<QCheckBox>("chkBestellLief2")->isChecked());
    click("chkBestellLief1");
    EXPECT_EQ(list().FieldByName("UseLief12")->AsInteger(), 0);
    save();
    EXPECT_EQ(number("SELECT UseLief12 FROM bestellen WHERE ID=5"), 0.0);
}

TEST_F(OrderTreeWindow, RebuildsOnceWithinTheTimersWait) {
    start();
    seed();
    clickNode({"2024", "05"});
    tree()->currentItem()->setExpanded(true);
    auto* timer = control<QTimer>("tmrTV");
    // Ends any wait still running from the opening of the page, so that the next request really
    // rebuilds.
    tmrTVOnTimer(frm_, timer);
    exec("INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, Archiv) VALUES (9, 'Neu', 'B/1', 0, 0)");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("CalcBestellTree"), nullptr));
    EXPECT_NE(node({"B", "1"}), nullptr);
    // The node is looked up again after the rebuild, so the check is by path and does not depend
    // on an item pointer taken earlier.
    EXPECT_EQ(tree()->currentItem(), node({"2024", "05"}));  // the selection survives with its expansion
    EXPECT_TRUE(tree()->currentItem()->isExpanded());
    EXPECT_TRUE(timer->isActive());
    exec("INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, Archiv) VALUES (10, 'Neu', 'C/1', 0, 0)");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("CalcBestellTree"), nullptr));
    EXPECT_EQ(node({"C"}), nullptr);  // swallowed
    tmrTVOnTimer(frm_, timer);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("CalcBestellTree"), nullptr));
    EXPECT_NE(node({"C", "1"}), nullptr);
}

// Repeats the number filter, the sum and the archive view against a PostgreSQL server. The server
// is chosen before start(), and the expected values are those of the same seed.
TEST_F(OrderTotalsWindow, TreeAndTotalsOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    EXPECT_EQ(sorted(shown()), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(texts(node({"2024"})), (QStringList{"05", "06"}));
    clickNode({"2024", "05", "EK000123"});
    EXPECT_EQ(sorted(shown()), (QList<qint64>{1, 2}));
    EXPECT_EQ(label("lbBestSumO"), "12.00");
    clickNode({"*"});
    click("spBestelltArchiv");
    EXPECT_EQ(shown(), (QList<qint64>{6}));
}

}  // namespace

// The order sums' font: the fourteen sum labels get one pixel height, at most a seventh of the
// sums box and never above the order name's label; recalculating again keeps it.
TEST_F(OrderTotalsWindow, SumLabelsTakeOneFontHeightWithinTheirBox) {
    start();
    seed();
    // A set window size gives the sums box a definite height for the font to be worked out from.
    frm_->resize(1400, 900);
    QCoreApplication::processEvents();
    auto heights = [this] {
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(CallHandler(frm_, QStringLiteral("FormNeuberechnung"), nullptr));
        QCoreApplication::processEvents();
        // Sizes are gathered in a set, so one entry at the end means that all labels agree.
        QSet<int> seen;
        for (const char* n : OrderSumLabels()) seen.insert(control<QLabel>(n)->font().pixelSize());
        return seen;
    };
    const QSet<int> first = heights();
    // Fatal, because taking the first element of an empty set below would be invalid.
    ASSERT_EQ(first.size(), 1);
    const int h = *first.begin();
    // pixelSize() is -1 for a font set in points, so this also catches labels that never got a
    // pixel height.
    EXPECT_GT(h, 0);
    EXPECT_LE(h, control<QWidget>("grpSum")->contentsRect().height() / 7);
    EXPECT_LE(h, QFontMetrics(control<QLabel>("lbBestBez")->font()).height());
    // A second run must give the same height; a size derived from its own last result would drift
    // with each recalculation.
    EXPECT_EQ(heights(), first);
}

// The order line's jump buttons: each shows the page of the record the line names.
TEST_F(OrderDatasetWindow, JumpButtonsShowTheLinesPartAndVariant) {
    start();
    // The IDs 21, 31, 41 and 7 all differ, so landing on the wrong kind of record cannot pass by
    // chance.
    exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (21, 1, 'BC547')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (31, 21, 'TO-92', 0, 0)",
          "INSERT INTO adr (ID, Bezeichnung) VALUES (41, 'Lieferant Eins')",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Archiv, Bauteil_ID, BauteilVariante_ID, "
          "Lief1_Adr_ID) VALUES (7, 'Mit Bezug', 0, 1, 1, 0, 21, 31, 41)"});
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    frm_->show();
    const struct {
        const char* button;
        const char* page;
        const char* dataset;
        qint64 id;
    } cases[] = {{"spGotoBauteil", "tabBauteil", "qBauteil", 21},
                 {"spGotoBauteilLG", "tabBauteil", "qBVari", 31}};
    for (const auto& c : cases) {
        showTab("pgMain", "tabBestell");
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 7, {})) << c.button;
        QCoreApplication::processEvents();
        auto* b = control<QAbstractButton>(c.button);
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_TRUE(b->isVisibleTo(frm_)) << c.button;
        ASSERT_TRUE(b->isEnabled()) << c.button;
        b->click();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        auto* pg = control<TPageControl>("pgMain");
        // Converted to std::string so that the names are compared by their text and not as
        // pointers.
        EXPECT_EQ(pg->ActivePage()->objectName().toStdString(), c.page) << c.button;
        TDataSet* d = dataset(c.dataset);
        // Guards the field access below: a missing or closed dataset ends the test here.
        ASSERT_TRUE(d && d->Active()) << c.button;
        EXPECT_EQ(d->FieldByName(QStringLiteral("ID"))->AsLargeInt(), c.id) << c.button;
    }
}
