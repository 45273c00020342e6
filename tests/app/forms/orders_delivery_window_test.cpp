// Booking an order line's delivery in the window the program shows: counted as delivered,
// stored into a stock row of the variant with its journal row and prices, the picker and
// its cancel, a failing journal write, and every visible line at once.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/clock.h"
#include "foundation/numberformat.h"
#include "mainwindow_fixture.h"
#include "orders/forms/pagebestell.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "ui/auswahl.h"
#include "ui/components.h"

using namespace vorak;

namespace {

using test::QueuePicker;

class DeliveryWindow : public test::MainWindowTest {
protected:
    // Part BC547 with variant BC547B (rows 11: 50 pieces in Box 4, 12: empty, 13: deleted
    // with 100) at 1.00 per piece; offer 10 of supplier 3 in packs of 10; line 20 ordered
    // 10 packs (100 pieces) from it at 25 per pack.
    void seed(std::initializer_list<const char*> more = {}) {
        exec({
            "INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (3, 'Muster', 1, 0)",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (4, 'Box 4'), (5, 'Box 5')",
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, EPreis) VALUES (5, 1, 'BC547B', 0, 0, 1.0)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (7, 1, 'BC547W', 1, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) VALUES (11, 1, 5, 4, 50, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) VALUES (12, 1, 5, 5, 0, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, Geloescht) "
            "VALUES (13, 1, 5, 5, 100, 0, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, EPreisM, MengeEP, VPEMenge) "
            "VALUES (10, 1, 5, 3, 'M-547', 1, 20, 200, 10, 10)",
            "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Bauteil_ID, BauteilVariante_ID, Status, UseLief12, Menge, "
            "Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief1_EPreis, Lief1_MengeVPE, Archiv) "
            "VALUES (20, 'BC547B', 'A/1', 1, 5, 1, 1, 100, 3, 10, 25, 10, 0)",
        });
        // A test's own statements run after the common rows, which they may change or delete, and
        // before the page is shown, so the page reads the final state.
        exec(more);
        frm_->show();
        showTab("pgMain", "tabBestell");
        ASSERT_TRUE(list().Locate("ID", 20));
        QCoreApplication::processEvents();
    }
    TDataSet& list() { return *dataset("qBestell"); }
    // The stock rows shown beside the orders list come from a query kept by the parts page, which
    // is why it is reached through PageBauteil.
    TSideGrid& side() { return frm_->PageBauteil->Logic().qLagerBestell; }
    // Reads the current row's buffer, including changes not yet saved; line() asks the database.
    // Comparing the two shows whether a booking has been posted.
    QVariant field(const char* name) { return list().FieldByName(QLatin1String(name))->AsVariant(); }
    double stock(int row) { return number(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(row)); }
    double journalRows() { return number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung")); }
    // Reads each column with a statement of its own, joins the values by '|' and writes an SQL
    // null as NULL, so an untouched sum (NULL) is not mistaken for a 0.
    std::string line(const char* columns, int id = 20) {
        const QStringList cols = QString::fromLatin1(columns).split(QLatin1Char(','));
        QStringList out;
        for (const QString& c : cols) {
            const QVariant v = value(QStringLiteral("SELECT %1 FROM bestellen WHERE ID=%2").arg(c).arg(id));
            out << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        }
        return out.join(QLatin1Char('|')).toStdString();
    }
    void arrive(const QString& packs) { type("dbedBestellMenge1", packs); }
    // the orders side grid on the row
    void sideRow(int row) {
        ASSERT_TRUE(side().Query.Active());
        ASSERT_TRUE(side().Query.Locate("ID", row));
    }
};

TEST_F(DeliveryWindow, DeliveredIsCountedOnceThenStoredIntoTheSideGridsRow) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    arrive("4");
    click("btnBestellLiefBuch");
    EXPECT_DOUBLE_EQ(field("Lief_MengeVPESum").toDouble(), 4);
    // Four of ten packs take the line from status 1 to 5, the part delivery.
    EXPECT_EQ(field("Status").toInt(), 5);
    EXPECT_EQ(field("SDatum").toDate(), Clock::instance().today());
    EXPECT_EQ(line("Status,Lief_MengeVPESum"), "1|NULL");  // not saved
    // the same units are not counted twice: the button is off, the routine does nothing
    EXPECT_FALSE(control<QWidget>("btnBestellLiefBuch")->isEnabled());
    // The button is disabled, so a click would prove nothing about the routine; calling the
    // handler directly tests its own check as well.
    CallHandler(frm_, QStringLiteral("btnBestellLiefBuchClick"), nullptr);
    EXPECT_DOUBLE_EQ(field("Lief_MengeVPESum").toDouble(), 4);
    click("spOSave");
    // Lief_MengeVPE keeps the 4 packs still waiting to be stored. After the save the handler is
    // called again and must still not add them to the sum.
    EXPECT_EQ(line("Status,Lief_MengeVPESum,Lief_MengeVPE"), "5|4|4");
    CallHandler(frm_, QStringLiteral("btnBestellLiefBuchClick"), nullptr);
    EXPECT_DOUBLE_EQ(field("Lief_MengeVPESum").toDouble(), 4);

    // into stock: 4 packs of 10 into row 11, chosen in the side grid, whose place the page shows
    sideRow(11);
    EXPECT_EQ(control<QLabel>("lbBestInKiste")->text(), QStringLiteral("Box 4"));
    ASSERT_TRUE(control<QWidget>("btnBestellLagerBuch")->isEnabled());
    click("btnBestellLagerBuch");
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
    // 4 packs of 10 are 40 pieces, on top of the 50 in row 11.
    EXPECT_DOUBLE_EQ(stock(11), 90);
    // The journal row reads: 40 pieces in, 90 in the row afterwards, 25 / 10 = 2.5 per piece, then
    // order line, stock row and variant.
    EXPECT_EQ(column("SELECT PMMenge || '|' || Menge || '|' || EPreis || '|' || Bestellen_ID || '|' || BauteilKiste_ID "
                     "|| '|' || BauteilVariante_ID FROM bauteilbewegung"),
              (QList<QVariant>{"40.0|90.0|2.5|20|11|5"}));
    // Storing clears the waiting packs to NULL, adds them to the stored sum and notes the stock
    // row; 4 of 10 stored leaves the status at 5.
    EXPECT_EQ(line("Lager_MengeVPESum,Status,Lief_MengeVPE,BauteilKiste_ID"), "4|5|NULL|11");
    EXPECT_NE(list().State(), TDataSetState::Edit);
    // the price paid goes into the offer (its price for MengeEP too) and the variant's average
    EXPECT_EQ(column("SELECT EPreis || '|' || EPreisM FROM bauteiladr WHERE ID=10"), (QList<QVariant>{"25.0|250.0"}));
    // stock before: rows 11 and 12 (50 at 1.00; the deleted row is not counted), then 40 at 2.50
    EXPECT_NEAR(number("SELECT EPreis FROM bauteilvariante WHERE ID=5"), (50 * 1.0 + 40 * 2.5) / 90, 1e-9);

    // the rest: the line is stored
    arrive("6");
    click("btnBestellLagerBuch");
    EXPECT_DOUBLE_EQ(stock(11), 150);
    EXPECT_EQ(line("Lager_MengeVPESum,Status,Lief_MengeVPE"), "10|3|NULL");
    EXPECT_DOUBLE_EQ(journalRows(), 2);
}

// The totals box after each booking follows the booked line's share: no statement sums
// every order line, and the box shows what the full sums over the lines give.
TEST_F(DeliveryWindow, TotalsAfterBookingsEqualTheirFullRecomputation) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed({"UPDATE bestellen SET Lief1_GPreis=250 WHERE ID=20",
          "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, UseLief12, Menge, Lief2_Adr_ID, "
          "Lief2_EPreis, Lief2_GPreis, Lief2_MengeVPE, Archiv) VALUES (21, 'zweite', 1, 5, 2, 2, 30, 3, 4, 120, 30, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, UseLief12, Menge, Lief1_GPreis, "
          "Lief2_GPreis, Lief1_MengeVPE, Archiv) VALUES (22, 'dritte', 1, 5, 0, 0, 8, 30, 40, 8, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, Menge, Lief1_GPreis, Archiv) VALUES (23, 'archiviert', 1, 5, 70, 1)"});
    const char* const boxes[] = {"lbBestSumO", "lbBestSumB", "lbBestSumG", "lbBestSumAlle", "lbBestSumA", "lbBestSumM", "lbBestSumV"};
    auto shown = [&] {
        QStringList out;
        for (const char* n : boxes) out << control<QLabel>(n)->text();
        return out.join(QLatin1Char(' ')).toStdString();
    };
    int wholeSums = 0;  // statements summing over every line
    // Counts statements grouped by status that are not limited to one line by "(ID=". The lambda
    // holds a reference to a local, so the listener has to be removed before the test ends.
    const int listener = DB().AddStatementListener([&wholeSums](const QString& sql, StatementKind) {
        if (sql.contains(QLatin1String("GROUP BY Status")) && !sql.contains(QLatin1String("(ID="))) ++wholeSums;
    });
    struct Case {
        const char* name;
        int line;
        const char* packs;
        const char* button;  // then saved when it leaves the line in edit
        const char* before;  // the box before the booking, as the full sums give it
    };
    const Case cases[] = {
        {"counted as delivered and saved: ordered becomes partly delivered", 20, "4", "btnBestellLiefBuch",
         "30.00 250.00 120.00 400.00 3 138 48"},
        {"stored from the side grid", 20, "4", "btnBestellLagerBuch", "30.00 0.00 120.00 400.00 3 138 48"},
        {"stored for supplier 2: the line is stored in full", 21, "30", "btnBestellLagerBuch", "30.00 0.00 120.00 400.00 3 138 48"},
        {"the rest of the first line", 20, "6", "btnBestellLagerBuch", "30.00 0.00 0.00 400.00 3 138 48"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A full recomputation first, so that each case starts from known boxes and not from what
        // the previous booking left.
        frm_->PageBestell->CalcBestellSumme();
        EXPECT_EQ(shown(), c.before);
        ASSERT_TRUE(list().Locate("ID", c.line));
        QCoreApplication::processEvents();
        if (QString::fromLatin1(c.button) == QLatin1String("btnBestellLagerBuch")) sideRow(11);
        arrive(QString::fromLatin1(c.packs));
        // Reset here because CalcBestellSumme() above sums over all lines itself; from now on only
        // the booking and its save are counted.
        wholeSums = 0;
        click(c.button);
        // Counting as delivered leaves the line in edit and needs the save; storing has already
        // posted it.
        if (list().State() == TDataSetState::Edit) click("spOSave");
        ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
        EXPECT_NE(list().State(), TDataSetState::Edit);
        EXPECT_EQ(wholeSums, 0);
        // Takes the boxes as the booking left them, then recomputes them in full; any difference
        // means the share was moved wrongly.
        const std::string kept = shown();
        frm_->PageBestell->CalcBestellSumme();
        EXPECT_EQ(kept, shown());
    }
    EXPECT_EQ(line("Status", 21), "3");
    EXPECT_EQ(line("Status", 20), "3");
    DB().RemoveStatementListener(listener);
}

TEST_F(DeliveryWindow, PickerChoosesTheRowAndACancelWritesNothing) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed({"UPDATE bestellen SET Status=2, Lief_MengeVPESum=10 WHERE ID=20"});
    ASSERT_TRUE(list().Locate("ID", 20));
    // the side grid off: two rows of the variant, so the picker asks
    auto* kiste = control<QAbstractButton>("spBestelltKiste");
    // The button toggles, so it is clicked only when the side grid is on.
    if (kiste->isChecked()) click("spBestelltKiste");
    QueuePicker picker;
    const struct {
        std::optional<qint64> picked;  // nullopt: cancelled
        bool booked;
    } cases[] = {{std::nullopt, false}, {13, false}, {12, true}};
    // Nothing picked and the deleted row 13 must both end as a cancelled booking; row 12, empty
    // but valid, is booked. The failures come first, so the last case also shows that they left
    // nothing behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked.value_or(0));
        dialogs_.messages.clear();
        picker.rows.clear();
        // An empty queue stands for the user's cancel.
        if (c.picked) picker.rows.push_back(*c.picked);
        arrive("3");
        click("btnBestellLagerBuch");
        if (!c.booked) {
            EXPECT_EQ(dialogs_.messages, QStringList{QString::fromUtf8("Einlagern abgebrochen: kein Lagerplatz der Variante gewählt.")});
            EXPECT_EQ(list().State(), TDataSetState::Edit);
            // The typed packs stay in the buffer after a cancel, so the user can try again without
            // entering them anew, while the stored line is unchanged.
            EXPECT_DOUBLE_EQ(field("Lief_MengeVPE").toDouble(), 3);
            EXPECT_EQ(line("Lager_MengeVPESum,Status,Lief_MengeVPE"), "NULL|2|NULL");
            EXPECT_DOUBLE_EQ(journalRows(), 0);
            EXPECT_EQ(number("SELECT EPreis FROM bauteiladr WHERE ID=10"), 20);
        } else {
            EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
            // 3 packs of 10 go into the picked row 12, and row 11 keeps its 50.
            EXPECT_DOUBLE_EQ(stock(12), 30);
            EXPECT_DOUBLE_EQ(stock(11), 50);
            EXPECT_EQ(line("Lager_MengeVPESum,Status"), "3|2");
        }
    }
    ASSERT_FALSE(picker.asked.isEmpty());
    EXPECT_EQ(picker.asked.front().Mode, 9);
    EXPECT_EQ(picker.asked.front().VarianteID, 5);
    // The picker is told pieces, 3 packs times 10, not packs.
    EXPECT_DOUBLE_EQ(picker.asked.front().Menge, 30);
}

TEST_F(DeliveryWindow, LinesWithoutStockKeptVariantCountOnly) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed({"INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, UseLief12, Menge, Archiv) "
          "VALUES (21, 'Muster W', 1, 7, 5, 0, 4, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Archiv) VALUES (22, 'Frei', 2, 0, 4, 0)"});
    for (int id : {21, 22}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(list().Locate("ID", id));
        arrive("4");
        click("btnBestellLagerBuch");
        // 4 of 4 stored gives status 3 although no place is noted; the journal and row 11 must
        // stay as they were.
        EXPECT_EQ(line("Lager_MengeVPESum,Status,Lief_MengeVPE,BauteilKiste_ID", id), "4|3|NULL|NULL");
    }
    EXPECT_DOUBLE_EQ(journalRows(), 0);
    EXPECT_DOUBLE_EQ(stock(11), 50);
}

// Checks that stock, journal, prices and line change together or not at all, with the write
// refused at two different points, and that the same click works once the cause is gone.
TEST_F(DeliveryWindow, FailureRollsEverythingBackAndARetryStoresOnce) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed({"UPDATE bestellen SET Status=2, Lief_MengeVPESum=10 WHERE ID=20"});
    // the journal row refused (before the line is written), the line's own update refused (after)
    const char* triggers[] = {
        "CREATE TRIGGER refused BEFORE INSERT ON bauteilbewegung BEGIN SELECT RAISE(ABORT, 'write refused'); END",
        "CREATE TRIGGER refused BEFORE UPDATE ON bestellen WHEN NEW.Lager_MengeVPESum IS NOT NULL "
        "BEGIN SELECT RAISE(ABORT, 'write refused'); END"};
    for (const char* trigger : triggers) {
        SCOPED_TRACE(trigger);
        exec(QString::fromUtf8(trigger));
        dialogs_.messages.clear();
        sideRow(11);
        arrive("4");
        click("btnBestellLagerBuch");
        ASSERT_EQ(dialogs_.messages.size(), 1);
        EXPECT_TRUE(dialogs_.messages.front().contains("write refused")) << dialogs_.messages.front().toStdString();
        // Stock, journal, both prices and the line are each looked at, since every one of them is
        // written by a successful booking.
        EXPECT_DOUBLE_EQ(stock(11), 50);
        EXPECT_DOUBLE_EQ(journalRows(), 0);
        EXPECT_EQ(number("SELECT EPreis FROM bauteiladr WHERE ID=10"), 20);
        EXPECT_EQ(number("SELECT EPreis FROM bauteilvariante WHERE ID=5"), 1);
        EXPECT_EQ(line("Lager_MengeVPESum,Status,Lief_MengeVPE,BauteilKiste_ID"), "NULL|2|NULL|NULL");
        // the buffer as before the click, still in edit
        EXPECT_EQ(list().State(), TDataSetState::Edit);
        EXPECT_DOUBLE_EQ(field("Lief_MengeVPE").toDouble(), 4);
        EXPECT_TRUE(field("Lager_MengeVPESum").isNull());
        EXPECT_EQ(field("Status").toInt(), 2);
        EXPECT_TRUE(field("BauteilKiste_ID").isNull());
        // Both triggers share one name, so it must be free before the next round, and the retry
        // after the loop needs the table to accept writes again.
        exec("DROP TRIGGER refused");
    }
    dialogs_.messages.clear();
    // Nothing is typed again: the 4 packs left in the buffer are booked, and 50 + 40 = 90 with one
    // journal row proves that the failed tries added nothing.
    click("btnBestellLagerBuch");
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
    EXPECT_DOUBLE_EQ(stock(11), 90);
    EXPECT_DOUBLE_EQ(journalRows(), 1);
    EXPECT_EQ(line("Lager_MengeVPESum,Status,Lief_MengeVPE"), "4|2|NULL");
}

TEST_F(DeliveryWindow, VisibleLinesAreStoredOnceWithTheRestToStore) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    // line 20: 4 of 10 packs delivered, none stored; the others are not booked
    seed({"UPDATE bestellen SET Status=5, Lief_MengeVPESum=4, Lief_MengeVPE=2 WHERE ID=20",
          "DELETE FROM bauteilkiste WHERE ID IN (12, 13)",
          "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, UseLief12, Menge, Archiv) VALUES "
          "(30, 'offen', 1, 5, 0, 0, 5, 0), (31, 'eingelagert', 1, 5, 3, 0, 5, 0), (32, 'spaeter', 1, 5, 4, 0, 5, 0), "
          "(33, 'storniert', 1, 5, 6, 0, 5, 0)"});
    auto* item = FindComponentAs<QAction>(frm_, QStringLiteral("mnBestBucheLager"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Sichtbare in Lager buchen");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        item->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
        // The rest to store is measured against the order: 10 packs less 0 stored are 100 pieces,
        // so 50 + 100 = 150, not just the 4 packs delivered or the 2 waiting.
        EXPECT_DOUBLE_EQ(stock(11), 150);
        EXPECT_EQ(line("Lager_MengeVPESum,Status,Lief_MengeVPE"), "10|3|NULL");
        EXPECT_DOUBLE_EQ(journalRows(), 1);
    }
    EXPECT_EQ(dialogs_.questions.front(),
              "Wollen Sie wirklich alle sichtbaren Positionen (bestellt/Teillieferung/geliefert) in das Lager buchen?");
    for (int id : {30, 31, 32, 33}) EXPECT_EQ(line("Lager_MengeVPESum", id), "NULL") << id;
    // The run goes over several lines but has to leave the list on the line the user was on.
    EXPECT_EQ(field("ID").toInt(), 20);
}

TEST_F(DeliveryWindow, VisibleLinesFailTogether) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    // two lines; the second one's journal row is refused
    seed({"DELETE FROM bauteilkiste WHERE ID IN (12, 13)",
          "UPDATE bestellen SET Status=2, Lief_MengeVPESum=10 WHERE ID=20",
          "INSERT INTO bestellen (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID, Status, UseLief12, Menge, Archiv) VALUES "
          "(21, 'zweite', 1, 5, 2, 0, 7, 0)",
          "CREATE TRIGGER second_refused BEFORE INSERT ON bauteilbewegung WHEN NEW.Bestellen_ID=21 "
          "BEGIN SELECT RAISE(ABORT, 'journal refused'); END"});
    auto* item = FindComponentAs<QAction>(frm_, QStringLiteral("mnBestBucheLager"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    QCoreApplication::processEvents();
    // One message for the whole run, not one for each line.
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_DOUBLE_EQ(stock(11), 50);
    EXPECT_DOUBLE_EQ(journalRows(), 0);
    EXPECT_EQ(number("SELECT EPreis FROM bauteiladr WHERE ID=10"), 20);
    EXPECT_EQ(line("Lager_MengeVPESum,Status"), "NULL|2");
    EXPECT_EQ(line("Lager_MengeVPESum,Status", 21), "NULL|2");
}

}  // namespace
