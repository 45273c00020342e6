// Order numbers and actions on every listed line in the window the program shows: the menu
// of the order-number button ("..."), global changes of an order answered through the
// dialog's seam, the jump to supplier 2's offer and the order-number export of a supplier.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/clock.h"
#include "mainwindow_fixture.h"
#include "orders/forms/fBestellAenderung.h"
#include "orders/forms/fExpBestNr.h"
#include "orders/forms/pagebestell.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// A test seeds the order table, calls open() to show the orders page with its menus captured in
// shown, and then works through the menu actions. Dialogs are not run: the page's
// RunBestellAenderung and RunExpBestNr hooks are given a function that operates the dialog object
// and returns its result. What an action did is read from the tables, and updatesOf() additionally
// records the update statements it sent.
class OrderNumbers : public test::MainWindowTest {
protected:
    // Order A: lines 1–3 (3 before the date filter's day), order B: 4 and 5, line 6 of A
    // archived, line 7 without order number.
    void seed() {
        // Clearing the table first lets a test seed again for each of its cases with the same IDs.
        exec("DELETE FROM bestellen");
        exec({"INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, Archiv, Menge, SDatum) VALUES "
              "(1, 'R 10k', '2024/05/EK000123', 0, 0, 1, '2024-05-10'), (2, 'R 22k', '2024/05/EK000123', 0, 0, 1, '2024-05-12'), "
              "(3, 'C 100n', '2024/05/EK000123', 0, 0, 1, '2024-01-01'), (4, 'R 47k', '2024/05/EK000200', 0, 0, 1, '2024-05-11'), "
              "(5, 'R 1k', '2024/05/EK000200', 0, 0, 1, '2024-05-11'), (6, 'alt', '2024/05/EK000123', 3, 1, 1, '2024-06-01'), "
              "(7, 'R 0R', NULL, 0, 0, 1, '2024-05-20')"});
    }
    // Called after the data is in place. The filter handler at the end is run so that the list
    // shows the seeded lines, also when the page was opened before.
    void open() {
        frm_->show();
        showTab("pgMain", "tabBestell");
        page().ShowPopup = [this](QMenu* m, const QPoint&) { shown = m; };
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spBestelltFilterSQLClick"), nullptr));
    }
    // the status-date filter on line 1's day: line 3 is hidden
    void dateFilter() {
        ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 1));
        click("spBestellFilterDatum");
        ASSERT_EQ(list().RecordCount(), 5);
    }
    TPageBestell& page() { return *frm_->PageBestell; }
    TDataSet& list() { return *dataset("qBestell"); }
    QAction* item(const char* name) { return control<QAction>(name); }
    // The order-line updates the action runs, as the connection sees them.
    std::vector<QString> updatesOf(const std::function<void()>& action) {
        std::vector<QString> updates;
        // The listener fills a local vector and is therefore removed before the function returns.
        // It also reports a statement that then fails, which the test of a refused chunk relies
        // on.
        const int hook = DB().AddStatementListener([&updates](const QString& sql, StatementKind) {
            if (sql.startsWith(QLatin1String("UPDATE bestellen"))) updates.push_back(sql);
        });
        action();
        DB().RemoveStatementListener(hook);
        return updates;
    }
    // The caller sets RunBestellAenderung first, since triggering the item leads straight to the
    // dialog.
    void globalChange() {
        click("spBestAuftragFct");
        item("mnOAuftGlob")->trigger();
    }
    // Covers hidden and archived lines too, so a change that reaches too far shows up as well.
    QStringList statusById() { return table(QStringLiteral("SELECT ID, Status FROM bestellen ORDER BY ID")); }
    QMenu* shown = nullptr;
};

TEST_F(OrderNumbers, NextNumberFillsTheEmptyOrderNumberOfTheLine) {
    start();
    seed();
    open();
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 7));
    click("spBestAuftragFct");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), "popOAuft");
    EXPECT_EQ(item("mnOAuftGlob")->text(), "Globale Änderungen Auftrag");
    EXPECT_EQ(item("mnOAuftAutoNum")->text(), "Nächste Auftragsnummer");
    EXPECT_EQ(control<QWidget>("spBestAuftragFct")->toolTip(), "Auftrag Funktionen");
    ASSERT_TRUE(item("mnOAuftAutoNum")->isEnabled());
    item("mnOAuftAutoNum")->trigger();
    const QDate today = Clock::instance().today();
    // The number is year, two-digit month and a six-digit counter, for example 2024/05/EK000001 in
    // May 2024. The seeded orders already reach EK000200, but the count starts at 1 because it is
    // kept in param and not taken from the existing orders.
    const QString first = QStringLiteral("%1/%2/EK000001").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0'));
    EXPECT_EQ(list().FieldByName(QStringLiteral("Auftrag"))->AsString(), first);
    // The counter's row keeps the last count and the full text of the last number.
    EXPECT_EQ(table("SELECT ValInt, ValMemo FROM param WHERE ParNr=11"), QStringList{"1|" + first});
    // a drawn number stays drawn when the line is cancelled
    list().Cancel();
    // The number had only been put into the line being edited, so cancelling brings back the empty
    // field.
    EXPECT_TRUE(list().FieldByName(QStringLiteral("Auftrag"))->IsNull());
    EXPECT_EQ(value("SELECT ValInt FROM param WHERE ParNr=11").toInt(), 1);

    // a line with an order number: no next number
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 1));
    click("spBestAuftragFct");
    EXPECT_TRUE(item("mnOAuftGlob")->isEnabled());
    EXPECT_FALSE(item("mnOAuftAutoNum")->isEnabled());
    // not from another sender, nothing in read-only mode
    shown = nullptr;
    // Without a sender the handler must not show a menu.
    page().spBestAuftragFctClick(nullptr);
    EXPECT_EQ(shown, nullptr);
    frm_->ToggleReadOnly();
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 7));
    EXPECT_FALSE(control<QWidget>("spBestAuftragFct")->isEnabled());
    page().spBestAuftragFctClick(control<QWidget>("spBestAuftragFct"));
    EXPECT_FALSE(item("mnOAuftGlob")->isEnabled());
    EXPECT_FALSE(item("mnOAuftAutoNum")->isEnabled());
    // The action is called directly, past its disabled menu item, and still must not draw a
    // number: the counter stays at 1.
    page().mnOAuftAutoNumClick();
    EXPECT_EQ(value("SELECT ValInt FROM param WHERE ParNr=11").toInt(), 1);
}

TEST_F(OrderNumbers, RefusedDrawLeavesLineAndCounter) {
    start();
    seed();
    open();
    // The trigger makes the database refuse an update of the counter row, which stands for a
    // failure in the middle of drawing a number.
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON param WHEN NEW.ParNr = 11 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // COALESCE turns the missing counter row into 0, so the comparison works whether or not the
    // row exists.
    const int before = value("SELECT COALESCE(MAX(ValInt), 0) FROM param WHERE ParNr=11").toInt();
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 7));
    click("spBestAuftragFct");
    item("mnOAuftAutoNum")->trigger();
    EXPECT_TRUE(list().FieldByName(QStringLiteral("Auftrag"))->AsString().isEmpty());
    EXPECT_EQ(value("SELECT COALESCE(MAX(ValInt), 0) FROM param WHERE ParNr=11").toInt(), before);
    EXPECT_TRUE(dialogs_.messages.join('\n').contains("refused")) << dialogs_.messages.join('\n').toStdString();
    // A failed draw must not leave its transaction open, or later changes would end up inside it.
    EXPECT_FALSE(DB().InTransaction());
}

// ---- global changes ----------------------------------------------------------------------

using Answer = std::function<int(TfrmBestellAenderung&)>;

// Builds an answer for the change dialog: it ticks the named boxes, then runs more, then returns
// the result, where 1 accepts and 0 cancels. The boxes come first because ticking one may enable
// the field that more fills in. The arguments are captured by value, so the answer can be kept and
// used for several runs.
Answer Tick(std::vector<const char*> boxes, std::function<void(TfrmBestellAenderung&)> more = {}, int result = 1) {
    return [boxes, more, result](TfrmBestellAenderung& f) {
        for (const char* b : boxes) f.findChild<QCheckBox*>(QLatin1String(b))->setChecked(true);
        if (more) more(f);
        return result;
    };
}
void Press(TfrmBestellAenderung& f, const char* button) { f.findChild<QAbstractButton*>(QLatin1String(button))->click(); }

TEST_F(OrderNumbers, GlobalChangeTable) {
    start();
    const struct {
        const char* name;
        qint64 line;
        Answer answer;
        std::function<void(TDataSet&)> edit;  // typed into the line before
        QStringList status;                   // "ID|Status" afterwards
    } cases[] = {
        {"status B on a line of A: its shown lines", 1,
         Tick({"chkAendStatus"}, [](TfrmBestellAenderung& f) { Press(f, "spBestBestellt"); }), {},
         {"1|1", "2|1", "3|0", "4|0", "5|0", "6|3", "7|0"}},
        {"every shown line", 4,
         Tick({"chkAendStatus", "chkAlleSichtbare"}, [](TfrmBestellAenderung& f) { Press(f, "spBestGeliefert"); }), {},
         {"1|2", "2|2", "3|0", "4|2", "5|2", "6|3", "7|2"}},
        {"no box ticked", 1, Tick({}), {}, {"1|0", "2|0", "3|0", "4|0", "5|0", "6|3", "7|0"}},
        {"cancelled", 1, Tick({"chkAendStatus"}, [](TfrmBestellAenderung& f) { Press(f, "spBestStorno"); }, 0), {},
         {"1|0", "2|0", "3|0", "4|0", "5|0", "6|3", "7|0"}},
        {"order number typed *: the lines without one", 2,
         Tick({"chkAendStatus"}, [](TfrmBestellAenderung& f) { Press(f, "spBestSpaeter"); }),
         [](TDataSet& q) {
             q.Edit();
             q.FieldByName(QStringLiteral("Auftrag"))->SetAsString(QStringLiteral("*"));
         },
         {"1|0", "2|4", "3|0", "4|0", "5|0", "6|3", "7|4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        open();
        // The date filter is a toggle that may still be on from the previous case; without this
        // reset the click in dateFilter() could switch it off.
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("BestellNoFilter"), nullptr));
        dateFilter();
        ASSERT_TRUE(list().Locate(QStringLiteral("ID"), qlonglong(c.line)));
        if (c.edit) c.edit(list());
        int asked = 0;
        page().RunBestellAenderung = [&](TfrmBestellAenderung& f) {
            ++asked;
            // The dialog is opened with the order number as it stands in the line, including a
            // typed one that is not saved.
            EXPECT_EQ(f.edAuftrag->text(), list().FieldByName(QStringLiteral("Auftrag"))->AsString());
            return c.answer(f);
        };
        const std::vector<QString> updates = updatesOf([this] { globalChange(); });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(statusById(), c.status);
        // The change goes by the IDs of the lines and not by a condition on the order number,
        // which would also hit the hidden ones.
        for (const QString& sql : updates) EXPECT_TRUE(sql.contains(QLatin1String("WHERE ID IN ("))) << sql.toStdString();
        // Compared with the statuses seed() writes. For the cases without a ticked box and with a
        // cancelled dialog both sides are false, so no update may have been sent.
        const bool changed = c.status != QStringList({"1|0", "2|0", "3|0", "4|0", "5|0", "6|3", "7|0"});
        EXPECT_EQ(!updates.empty(), changed) << "a statement only for a change";
        EXPECT_EQ(list().FieldByName(QStringLiteral("ID"))->AsLargeInt(), c.line) << "the line stays current";
        // The function refers to variables of this loop round, so it is taken off the page before
        // they go out of scope.
        page().RunBestellAenderung = {};
    }
}

TEST_F(OrderNumbers, GlobalChangeOfOrderNumberAndDateIsBound) {
    start();
    seed();
    open();
    dateFilter();
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 4));
    exec("UPDATE bestellen SET Termin1='2024-07-01'");
    page().RunBestellAenderung = Tick({"chkAendAuftrag", "chkAendTermin1"}, [](TfrmBestellAenderung& f) {
        EXPECT_TRUE(f.edAuftrag->isEnabled());
        // The quote and the semicolon would break a statement into which the text was pasted; as a
        // bound value they arrive unchanged in the table.
        f.edAuftrag->setText(QStringLiteral("B'2; DROP"));
    });
    const std::vector<QString> updates = updatesOf([this] { globalChange(); });
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].toStdString(), "UPDATE bestellen SET\n Auftrag= :Auft \n, Termin1= :Termin1 \n WHERE ID IN (4,5)");
    // The date was ticked but not filled in, so it becomes NULL for the two changed lines.
    EXPECT_EQ(table("SELECT ID, Auftrag, Termin1 FROM bestellen WHERE ID IN (4, 5, 1) ORDER BY ID"),
              (QStringList{"1|2024/05/EK000123|01.07.2024", "4|B'2; DROP|NULL", "5|B'2; DROP|NULL"}));
}

TEST_F(OrderNumbers, FailedChunkChangesNothingAndLeavesTheListUsable) {
    start();
    exec("DELETE FROM bestellen");
    {
        TransactionGuard tx(DB());
        for (int i = 1; i <= 2500; ++i)
            DB().ExecSQL(QStringLiteral("INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, Archiv, Menge) VALUES "
                                        "(%1, 'L%1', 'A', 0, 0, 1)")
                             .arg(i));
        tx.Commit();
    }
    open();
    ASSERT_EQ(list().RecordCount(), 2500);
    exec("CREATE TRIGGER refuse BEFORE UPDATE ON bestellen WHEN OLD.ID = 1500 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    page().RunBestellAenderung = Tick({"chkAendStatus"}, [](TfrmBestellAenderung& f) { Press(f, "spBestBestellt"); });
    EXPECT_EQ(updatesOf([this] { globalChange(); }).size(), 2u);  // the third chunk never runs
    // The first chunk is undone as well, so the chunks have to share one transaction.
    EXPECT_EQ(value("SELECT COUNT(*) FROM bestellen WHERE Status=1").toInt(), 0);
    EXPECT_TRUE(dialogs_.messages.join('\n').contains("refused"));
    // The wait cursor, the list's connection to its controls and the transaction must each be
    // restored on the error path, otherwise the window would stay blocked after the message.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(list().ControlsDisabled());
    EXPECT_FALSE(DB().InTransaction());
    // the trigger gone, the same change goes through
    exec("DROP TRIGGER refuse");
    globalChange();
    EXPECT_EQ(value("SELECT COUNT(*) FROM bestellen WHERE Status=1").toInt(), 2500);
}

TEST_F(OrderNumbers, StatusChangeThatEmptiesTheListReleasesTheStatusFilter) {
    start();
    seed();
    open();
    // the status filter: only the open lines
    click("spBestelltFilter");
    ASSERT_EQ(list().RecordCount(), 6);
    page().RunBestellAenderung = Tick({"chkAendStatus", "chkAlleSichtbare"}, [](TfrmBestellAenderung& f) { Press(f, "spBestBestellt"); });
    globalChange();
    EXPECT_EQ(value("SELECT COUNT(*) FROM bestellen WHERE Status=1").toInt(), 6);
    // After the change no line has the filtered status any more. The filter is released instead of
    // showing an empty list, and the 6 lines appear again with status 1.
    EXPECT_FALSE(control<QAbstractButton>("spBestelltFilter")->isChecked());
    EXPECT_EQ(list().RecordCount(), 6);
}

TEST_F(OrderNumbers, ArchivingTheListedOrderReleasesTheSupplierFilter) {
    start();
    seed();
    exec("UPDATE bestellen SET Lief1_Adr_ID = CASE WHEN ID IN (1, 2, 3) THEN 3 ELSE 8 END");
    open();
    // The filter button carries the supplier's ID in its tag, so it is set before the click.
    SetTag(control<QAbstractButton>("spBestellFilterLief1"), 3);
    click("spBestellFilterLief1");
    ASSERT_EQ(list().RecordCount(), 3);
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 2));
    page().RunBestellAenderung = Tick({"chkAendArchiv"}, [](TfrmBestellAenderung& f) { f.chkArchiv->setChecked(true); });
    globalChange();
    EXPECT_EQ(table("SELECT ID FROM bestellen WHERE Archiv=1 ORDER BY ID"), (QStringList{"1", "2", "3", "6"}));
    EXPECT_FALSE(control<QAbstractButton>("spBestellFilterLief1")->isChecked());
    EXPECT_EQ(list().RecordCount(), 3) << "the open lines of the other orders";
}

// ---- the jump to supplier 2 ----------------------------------------------------------------

TEST_F(OrderNumbers, SecondSupplierButtonShowsItsOffer) {
    start();
    exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
          "INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (3, 'Anker', 1), (4, 'Bauer', 1)",
          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (5, 1, 'BC547B', 0, 0)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES "
          "(50, 1, 5, 3, 'a-1'), (51, 1, 5, 4, 'b-1')",
          "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, Archiv, Menge, "
          "Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief2_Adr_ID, Lief2_BauteilAdr_ID) VALUES (1, 'BC547B', 1, 5, 0, 0, 1, 3, 50, 4, 51)"});
    // The part was added by SQL after start(), so the parts list is read again to contain the
    // target of the jump.
    dataset("qBauteil")->Refresh();
    open();
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 1));
    auto* a2 = control<QAbstractButton>("spGotoBauteilA2");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->toolTip(), "Gehe zu Bauteil-Lieferant");
    ASSERT_TRUE(a2->isEnabled());
    click("spGotoBauteilA2");
    EXPECT_EQ(control<TPageControl>("pgMain")->currentWidget()->objectName(), "tabBauteil");
    EXPECT_EQ(control<TPageControl>("pgBauteil")->currentWidget()->objectName(), "tabBLief");
    // Both offers belong to the same variant. Offer 51 is the line's second one, so stopping at
    // the first offer of the part would give 50.
    EXPECT_EQ(dataset("qBAdr")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 51);
}

// ---- the order-number export -------------------------------------------------------------

class SupplierExport : public OrderNumbers {
protected:
    void seedSuppliers() {
        exec({"DELETE FROM bestellen", "INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (3, 'Reichelt', 1), (8, 'Bauer', 1)",
              "INSERT INTO bestellen (ID, Bezeichnung, Status, Archiv, Menge, Lief1_Adr_ID, Lief1_BestellNr, Lief1_MengeVPE, "
              "Lief2_Adr_ID, Lief2_BestellNr, Lief2_MengeVPE, UseLief12) VALUES "
              "(1, 'R 10k', 0, 0, 10, 3, '123-456', 10, 8, 'b-1', 1, NULL), "
              "(2, 'R 22k', 0, 0, 5, 3, '', 5, NULL, NULL, NULL, NULL), "
              "(3, 'C 1u', 0, 0, 5, 3, 'c-9', 2, NULL, NULL, NULL, 1)"});
    }
    // Opens the export from the Import/Export menu and runs script in it.
    void runExport(std::function<void(TfrmExpBestNr&)> script) {
        // The hook runs the script on the dialog object and returns 0 as its result. It is taken
        // off again after the run, since scripts refer to variables of their test.
        page().RunExpBestNr = [script](TfrmExpBestNr& f) {
            script(f);
            return 0;
        };
        click("spOExp");
        ASSERT_NE(shown, nullptr);
        // Sent by hand, as the captured menu never opens by itself and the item's state is checked
        // next.
        emit shown->aboutToShow();
        ASSERT_TRUE(item("mnExpBestNr")->isEnabled());
        item("mnExpBestNr")->trigger();
        page().RunExpBestNr = {};
    }
};

TEST_F(SupplierExport, ListOfASupplierToTheClipboard) {
    start();
    seedSuppliers();
    open();
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 3));
    QString copied;
    runExport([&](TfrmExpBestNr& f) {
        EXPECT_EQ(f.windowTitle(), "Export Bestellnummern");
        EXPECT_EQ(f.cboLief->count(), 2);
        EXPECT_EQ(f.cboLief->currentIndex(), -1);
        EXPECT_FALSE(f.btnErzeuge->isEnabled()) << "no supplier chosen";
        EXPECT_EQ(f.cboTrenn->currentText(), "TAB");
        f.cboLief->setCurrentIndex(f.cboLief->findData(qlonglong(3)));
        EXPECT_TRUE(f.cboAuftrag->isEnabled());
        EXPECT_EQ(f.cboAuftrag->currentText(), "*");
        QTest::mouseClick(f.btnErzeuge, Qt::LeftButton);
        EXPECT_EQ(f.memList->toPlainText(), "123-456\t10\nc-9\t2");
        ASSERT_TRUE(f.btnCopy->isEnabled());
        QTest::mouseClick(f.btnCopy, Qt::LeftButton);
        copied = QApplication::clipboard()->text();
    });
    EXPECT_EQ(copied, "123-456\t10\nc-9\t2");
    // line 1 is now ordered from supplier 1; line 2 has no order number: the warning, the line current
    EXPECT_EQ(table("SELECT ID, UseLief12 FROM bestellen ORDER BY ID"), (QStringList{"1|1", "2|NULL", "3|1"}));
    EXPECT_EQ(dialogs_.captions.last(), "Bestellung");
    EXPECT_EQ(dialogs_.messages.last(), "Es sind Artikel ohne Bestell-Nr/Menge vorhanden.");
    EXPECT_EQ(list().FieldByName(QStringLiteral("ID"))->AsLargeInt(), 2);
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(list().FieldByName(QStringLiteral("UseLief12"))->AsInteger(), 1) << "the list was refreshed";

    // supplier 2 lists nothing now that line 1 is supplier 1's
    runExport([&](TfrmExpBestNr& f) {
        f.cboLief->setCurrentIndex(f.cboLief->findData(qlonglong(8)));
        QTest::mouseClick(f.btnErzeuge, Qt::LeftButton);
        EXPECT_TRUE(f.memList->toPlainText().isEmpty());
        EXPECT_FALSE(f.btnCopy->isEnabled());
    });
}

// The demo database on the road of order numbers: a new line numbered, a global change of
// order 2024/05/EK000123, the order-number export of Reichelt and archiving its list.
TEST_F(SupplierExport, DemoRoad) {
    start();
    bench::FillDemoDb(DB());
    open();
    const int lines = list().RecordCount();
    click("spONew");
    ASSERT_TRUE(list().State() == TDataSetState::Insert);
    list().FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Kabelbinder"));
    click("spBestAuftragFct");
    ASSERT_TRUE(item("mnOAuftAutoNum")->isEnabled());
    item("mnOAuftAutoNum")->trigger();
    const QString number = list().FieldByName(QStringLiteral("Auftrag"))->AsString();
    // Only the end is compared, because year and month follow the current date.
    EXPECT_TRUE(number.endsWith("/EK000001")) << number.toStdString();
    click("spOSave");
    EXPECT_EQ(table("SELECT ValInt, ValMemo FROM param WHERE ParNr=11"), QStringList{"1|" + number});
    EXPECT_EQ(value("SELECT COUNT(*) FROM bestellen WHERE Auftrag='" + number + "'").toInt(), 1);
    EXPECT_EQ(list().RecordCount(), lines + 1);

    // Taken before the change, to show afterwards that no line of another order became ordered.
    // Lines without order number are in neither count, as a comparison with NULL is not true.
    const int orderedElsewhere = value("SELECT COUNT(*) FROM bestellen WHERE Status=1 AND Auftrag<>'2024/05/EK000123'").toInt();
    ASSERT_TRUE(list().Locate(QStringLiteral("ID"), 3));
    page().RunBestellAenderung = Tick({"chkAendStatus"}, [](TfrmBestellAenderung& f) { Press(f, "spBestBestellt"); });
    globalChange();
    EXPECT_EQ(table("SELECT DISTINCT Status FROM bestellen WHERE Auftrag='2024/05/EK000123'"), QStringList{"1"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM bestellen WHERE Status=1 AND Auftrag<>'2024/05/EK000123'").toInt(), orderedElsewhere);

    // Reichelt's open lines: lines 1 and 3 are ordered (status 1) now, line 2 is Conrad's, the
    // new line names no supplier; so two more, one of them without packs
    exec("INSERT INTO bestellen (ID, Bezeichnung, Menge, Status, Archiv, Lief1_Adr_ID, Lief1_BestellNr, Lief1_MengeVPE) VALUES "
         "(20, 'Lötzinn 1 mm', 1, 0, 0, 1, 'LZ 1', NULL), (21, 'Entlötlitze', 2, 0, 0, 1, 'EL 2', 2)");
    // The two lines were added by SQL, so the list has to be read again before the export.
    RefreshKeepID(list());
    QString copied;
    runExport([&](TfrmExpBestNr& f) {
        f.cboLief->setCurrentIndex(f.cboLief->findText("Reichelt"));
        QTest::mouseClick(f.btnErzeuge, Qt::LeftButton);
        QTest::mouseClick(f.btnCopy, Qt::LeftButton);
        copied = QApplication::clipboard()->text();
    });
    EXPECT_EQ(copied, "EL 2\t2");
    EXPECT_EQ(dialogs_.messages.last(), "Es sind Artikel ohne Bestell-Nr/Menge vorhanden.");
    EXPECT_EQ(list().FieldByName(QStringLiteral("ID"))->AsLargeInt(), 20);

    // "Sichtbare archivieren" on Reichelt's list
    SetTag(control<QAbstractButton>("spBestellFilterLief1"), 1);
    click("spBestellFilterLief1");
    const int shownNow = list().RecordCount();
    // With an empty list the last comparison would hold without anything being archived.
    ASSERT_GT(shownNow, 0);
    const int archived = value("SELECT COUNT(*) FROM bestellen WHERE Archiv=1").toInt();
    dialogs_.yesAnswers = {true};
    emit control<QWidget>("spBestelltArchiv")->customContextMenuRequested(QPoint(2, 2));
    item("mnOArchivSicht")->trigger();
    // The demo data may hold archived lines already, so the expected number is the earlier count
    // plus the lines that were listed.
    EXPECT_EQ(value("SELECT COUNT(*) FROM bestellen WHERE Archiv=1").toInt(), archived + shownNow);
}

}  // namespace
