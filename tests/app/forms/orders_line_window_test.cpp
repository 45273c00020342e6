// The current order line in the window the program shows: the part, variant and supplier
// combos with the price tiers behind them, the status buttons, the write-back of a price
// into the part's offers, the colours and edit permissions of the page and the in-grid
// editors of the order grid.
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "database/dataset.h"
#include "foundation/clock.h"
#include "mainwindow_fixture.h"
#include "orders/bestell.h"
#include "orders/forms/pagebestell.h"
#include "ui/deletepolicy.h"
#include "ui/fielddisplay.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/grideditors.h"
#include "ui/forms/statusbutton.h"
#include "ui/pagebuttons_new.h"

using namespace vorak;

namespace {

// Fixture for tests that work the order page through its widgets. A test calls start() first,
// because seed() needs the form, then seed() inserts rows and opens the orders tab, and Locate()
// makes one line current. Results are checked at two levels: field() reads the list's current
// record, including values not yet saved, while value() and number() query the table and so see
// only what was written.
class OrderLineWindow : public test::MainWindowTest {
protected:
    // Inserts the common rows, then the test's own, and only then shows the form and the orders
    // tab, so whatever the tab reads on showing already includes them. Rows in more may refer to
    // the common ones: suppliers 3 and 4, part 1, variants 5 and 6, offer 10.
    void seed(std::initializer_list<const char*> more = {}) {
        // Referenced rows come before the rows that refer to them: supplier and part, then
        // variant, then offer. Variant 5 has offer 10; variant 6 has none, so tests use it for
        // pricing from the variant itself.
        exec({
            "INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (3, 'Muster', 1, 0)",
            "INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (4, 'Zapf', 1, 0)",
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, EPreis) VALUES (5, 1, 'BC547B', 0, 0, 0.25)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, EPreis) VALUES (6, 1, 'BC547C', 0, 0, 0.5)",
            // three pieces at 10 per pack of 4
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) "
            "VALUES (10, 1, 5, 3, 'M-547', 3, 10, 4)",
        });
        exec(more);
        frm_->show();
        showTab("pgMain", "tabBestell");
    }
    TPageBestell& page() { return *frm_->PageBestell; }
    TDataSet& list() { return *dataset("qBestell"); }
    // A choice in a combo as the user makes it.
    void choose(const char* combo, const QString& text) {
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user, so the signal is emitted by hand to reach the page's handler. The text must match
        // an item exactly. A failing ASSERT leaves only this helper and the calling test runs on.
        auto* c = control<QComboBox>(combo);
        ASSERT_NE(c, nullptr);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << combo << " " << text.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
        QCoreApplication::processEvents();
    }
    // Typing alone leaves the text in the edit; the Return key completes the entry, and pending
    // events are then processed so that the values calculated from it can be read straight after
    // the call.
    void enter(const char* edit, const QString& text) {
        type(edit, text);
        QTest::keyClick(control<QLineEdit>(edit), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Value in the list's current record, so it follows Locate() and shows an open edit before
    // save().
    QVariant field(const char* name) { return list().FieldByName(QLatin1String(name))->AsVariant(); }
    // Asks whether the widget would be visible if the form were, so the answer does not depend on
    // the form itself being on screen.
    bool shown(const char* name) { return control<QWidget>(name)->isVisibleTo(frm_); }
    void save() { click("spOSave"); }

    // A new line: part and variant chosen, the quantity typed, saved, then ordered.
    void newLineFlow();
};

// Shared by the runs on the different databases, so it uses only SQL they all accept. The pricing
// goes by packs: 30 pieces in packs of 4 need 8 packs, which is above the offer's minimum of 3, so
// the line costs 8 × 10 = 80 and delivers 32 pieces.
void OrderLineWindow::newLineFlow() {
    // The offer texts and the log line are compared as strings with a point in the prices, so the
    // separator is fixed while the flow runs.
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed();
    const int oldLevel = LogLevel;
    // The calculation's log line is expected further down, so the level is raised before the first
    // choice and put back once the quantity is entered. No ASSERT stands directly between the two,
    // so the old level is restored even if a choice fails.
    LogLevel = 1;
    click("spONew");
    choose("cboBestellBauteil", "BC547");
    // The variant combo becomes usable once a part is chosen, which is why the part has to come
    // first.
    EXPECT_TRUE(control<QWidget>("cboBestellCase")->isEnabled());
    choose("cboBestellCase", "BC547B");
    EXPECT_EQ(field("Bezeichnung").toString(), "BC547B");
    EXPECT_EQ(field("BauteilVariante_ID").toLongLong(), 5);
    enter("dbedBestellMenge", "30");
    LogLevel = oldLevel;
    EXPECT_DOUBLE_EQ(field("Lief1_MengeVPE").toDouble(), 8);
    EXPECT_DOUBLE_EQ(field("Lief1_GPreis").toDouble(), 80);
    // The supplier was never chosen by hand: it comes from the offer of the chosen variant, and
    // the combo below shows that offer as its text.
    EXPECT_EQ(field("Lief1_Adr_ID").toLongLong(), 3);
    EXPECT_EQ(control<QComboBox>("cboBestellAdr1")->currentText(), QString::fromUtf8("Muster: M-547 [3×10.00] [VPE 4]"));
    EXPECT_EQ(control<QLabel>("lbBestL1Stck")->text(), "* 4 =");
    // Pieces delivered, not pieces asked for: 8 packs × 4 = 32 against the 30 typed.
    EXPECT_EQ(control<QLineEdit>("edBestellMengeStck1")->text(), "32");
    EXPECT_TRUE(shown("lbBestL1Stck"));
    EXPECT_TRUE(logLines().contains("Muster M-547 EPM:3 VPEM:4 MVPE:8 GP:80")) << logLines().join("\n").toStdString();
    save();
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
    // The new line's ID is not known to the test, so the highest one is read; the seed holds no
    // other orders in this flow.
    const QString last = QStringLiteral(" FROM bestellen ORDER BY ID DESC LIMIT 1");
    EXPECT_EQ(value("SELECT Bezeichnung" + last).toString(), "BC547B");
    EXPECT_DOUBLE_EQ(number("SELECT Lief1_MengeVPE" + last), 8);
    EXPECT_DOUBLE_EQ(number("SELECT Lief1_GPreis" + last), 80);
    // A priced line is not an ordered one: the supplier to order from stays 0 until the status
    // click below sets it.
    EXPECT_DOUBLE_EQ(number("SELECT UseLief12" + last), 0);

    // "bestellt": the only supplier given becomes the one ordered from
    click("spBestBestellt");
    save();
    EXPECT_DOUBLE_EQ(number("SELECT UseLief12" + last), 1);
    EXPECT_DOUBLE_EQ(number("SELECT Status" + last), 1);
    // The order date comes from the program's clock, so the comparison uses the same source and
    // not the system date.
    EXPECT_EQ(value("SELECT SDatum" + last).toDate(), Clock::instance().today());
    EXPECT_TRUE(control<QAbstractButton>("spBestBestellt")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("spBestOffen")->isChecked());
}

using PriceTierWindow = OrderLineWindow;
using OrderEditWindow = OrderLineWindow;
using OrderDisplayWindow = OrderLineWindow;

TEST_F(PriceTierWindow, NewLinePricedFromTheVariantsOfferThenOrdered) {
    start();
    newLineFlow();
}

// useServer() has to come before start(), so that the program opens its data on that server. The
// checks are those of newLineFlow().
TEST_F(PriceTierWindow, NewLinePricedOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    start();
    newLineFlow();
}

TEST_F(PriceTierWindow, NewLinePricedOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    start();
    newLineFlow();
}

// Makes the price calculation fail halfway by taking its table away, then checks that nothing
// stays blocked: the page still follows the current line and the next calculation gives correct
// values.
TEST_F(PriceTierWindow, AFailedCalculationLeavesTiersAndRefreshWorking) {
    start();
    seed({"INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Bauteil_ID, BauteilVariante_ID, Archiv) "
          "VALUES (20, 'BC547C', 0, 0, 4, 1, 6, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Archiv) VALUES (21, 'Anderes', 0, 0, 1, 0)"});
    ASSERT_TRUE(list().Locate("ID", 20));
    // Renaming the table makes the variant's price unreadable for the click that follows, and
    // renaming it back restores the rows unchanged.
    exec("ALTER TABLE bauteilvariante RENAME TO bauteilvariante_weg");
    click("spBestellResetStaffel");
    EXPECT_FALSE(dialogs_.messages.isEmpty());  // reported, not swallowed
    exec("ALTER TABLE bauteilvariante_weg RENAME TO bauteilvariante");
    // Drops whatever edit the failed click may have left open, and the messages are emptied so
    // that the last check of the test sees only new ones.
    list().Cancel();
    dialogs_.messages.clear();
    ASSERT_TRUE(list().Locate("ID", 21));
    EXPECT_EQ(page().LastBestellID, 21);  // the refresh of the page runs again
    ASSERT_TRUE(list().Locate("ID", 20));
    EXPECT_EQ(page().LastBestellID, 20);
    enter("dbedBestellMenge", "8");
    EXPECT_DOUBLE_EQ(field("Lief1_EPreis").toDouble(), 0.5);  // the variant's price: no offer
    // Without an offer there is no pack size, so packs equal pieces: 8 × 0.5 = 4. The label with
    // the pack factor stays hidden for the same reason.
    EXPECT_DOUBLE_EQ(field("Lief1_MengeVPE").toDouble(), 8);
    EXPECT_DOUBLE_EQ(field("Lief1_GPreis").toDouble(), 4);
    EXPECT_FALSE(shown("lbBestL1Stck"));
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
}

// Covers writing a line's price back to the offers in three cases: an existing tier, an offer that
// does not exist yet, and a database error in the middle, after which neither price may have
// changed.
TEST_F(PriceTierWindow, PriceWrittenBackToTheReachedTierAndTheVariant) {
    start();
    seed({"INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) "
          "VALUES (31, 1, 5, 4, 'Z-9', 1, 1.0, 10)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge, EPreisM, "
          "MengeEP) VALUES (32, 1, 5, 4, 'Z-9', 10, 0.8, 10, 8, 10)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) "
          "VALUES (33, 1, 5, 4, 'Z-9', 100, 0.3, 10)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Bauteil_ID, BauteilVariante_ID, Lief1_Adr_ID, "
          "Lief1_BestellNr, Lief1_MengeVPE, Lief1_EPreis, Archiv) VALUES (40, 'BC547B', 1, 1, 500, 1, 5, 4, 'Z-9', 50, 0.7, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Bauteil_ID, Lief1_Adr_ID, Lief1_BestellNr, "
          "Lief1_MengeVPE, Lief1_EPreis, Archiv) VALUES (41, 'BC547', 1, 1, 2, 1, 3, 'NEU-1', 2, 1.5, 0)"});
    ASSERT_TRUE(list().Locate("ID", 40));
    ASSERT_TRUE(control<QWidget>("spBestellLief1SetStaffel")->isEnabled());
    click("spBestellLief1SetStaffel");
    ASSERT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
    // Only the reached tier changes, from 0.8 to 0.7; its neighbours keep 1.0 and 0.3.
    EXPECT_EQ(column("SELECT EPreis FROM bauteiladr WHERE ID IN (31, 32, 33) ORDER BY ID"), (QList<QVariant>{1.0, 0.7, 0.3}));
    // EPreisM is kept in step with the price: 0.7 × MengeEP 10 = 7, where the seeded row had 0.8 ×
    // 10 = 8.
    EXPECT_DOUBLE_EQ(number("SELECT EPreisM FROM bauteiladr WHERE ID=32"), 7.0);
    // The offer's price is per pack and the variant's per piece, so 0.7 is divided by the pack of
    // 10.
    EXPECT_DOUBLE_EQ(number("SELECT EPreis FROM bauteilvariante WHERE ID=5"), 0.07);  // per piece
    // The line had no offer ID before; the write-back also links it to the tier it changed.
    EXPECT_DOUBLE_EQ(number("SELECT Lief1_BauteilAdr_ID FROM bestellen WHERE ID=40"), 32);

    // no such offer: a new one with the price
    ASSERT_TRUE(list().Locate("ID", 41));
    click("spBestellLief1SetStaffel");
    const double added = number("SELECT ID FROM bauteiladr WHERE BestellNr='NEU-1' AND Adr_ID=3 AND Bauteil_ID=1");
    ASSERT_GT(added, 0);
    EXPECT_DOUBLE_EQ(number("SELECT EPreis FROM bauteiladr WHERE BestellNr='NEU-1'"), 1.5);
    EXPECT_DOUBLE_EQ(number("SELECT Lief1_BauteilAdr_ID FROM bestellen WHERE ID=41"), added);

    // the variant's price refused: the offer keeps its price too
    exec("CREATE TRIGGER kein_preis BEFORE UPDATE ON bauteilvariante BEGIN SELECT RAISE(ABORT, 'gesperrt'); END");
    // The trigger rejects each update of a variant, so the click can change the offer but not the
    // variant. Both belong together: the offer has to stay at 0.7 although the line now says 0.6.
    ASSERT_TRUE(list().Locate("ID", 40));
    list().Edit();
    list().FieldByName("Lief1_EPreis")->SetAsFloat(0.6);
    // The new price is posted before the click, so the refusal that follows concerns the
    // write-back and not the line's own save.
    list().Post();
    click("spBestellLief1SetStaffel");
    EXPECT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_DOUBLE_EQ(number("SELECT EPreis FROM bauteiladr WHERE ID=32"), 0.7);
    EXPECT_DOUBLE_EQ(number("SELECT EPreis FROM bauteilvariante WHERE ID=5"), 0.07);
}

// Checks the second supplier's combo with and without an offer, the supplier picked by the
// "bestellt" button, and the archive view, where the status buttons must not change a line.
TEST_F(OrderEditWindow, SupplierCombosAndStatusButtons) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    seed({"INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Bauteil_ID, BauteilVariante_ID, Archiv) "
          "VALUES (50, 'BC547B', 0, 0, 9, 1, 5, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Lief2_Adr_ID, Archiv) VALUES (51, 'Nur L2', 0, 0, 1, 4, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Archiv) VALUES (52, 'Alt', 2, 0, 1, 1)"});
    ASSERT_TRUE(list().Locate("ID", 50));
    choose("cboBestellAdr2", QString::fromUtf8("Muster: M-547 [3×10.00] [VPE 4]"));
    EXPECT_EQ(field("Lief2_BauteilAdr_ID").toLongLong(), 10);
    // 9 pieces in packs of 4 round up to 3 packs, which also just meets the minimum of 3: 3 × 10 =
    // 30 for 12 pieces.
    EXPECT_DOUBLE_EQ(field("Lief2_MengeVPE").toDouble(), 3);  // 9 pieces: 3 packs, the tier's minimum
    EXPECT_DOUBLE_EQ(field("Lief2_GPreis").toDouble(), 30);
    EXPECT_EQ(control<QLineEdit>("edBestellMengeStck2")->text(), "12");
    choose("cboBestellAdr2", "Zapf");  // a supplier without offer
    EXPECT_EQ(field("Lief2_Adr_ID").toLongLong(), 4);
    // Moving from an offer to a bare supplier must clear the order number and price of the old
    // offer. They become null, not zero, and the quantity goes back to 9 because no pack size
    // applies.
    EXPECT_TRUE(field("Lief2_BestellNr").isNull());
    EXPECT_TRUE(field("Lief2_EPreis").isNull());
    EXPECT_DOUBLE_EQ(field("Lief2_MengeVPE").toDouble(), 9);
    save();

    // "bestellt" on a line with only supplier 2
    ASSERT_TRUE(list().Locate("ID", 51));
    click("spBestBestellt");
    // With only supplier 2 filled in, the button takes 2, where newLineFlow() got 1 from a line
    // with supplier 1. Both fields are read before save(), so they come from the open edit.
    EXPECT_EQ(field("UseLief12").toInt(), 2);
    EXPECT_EQ(field("Status").toInt(), 1);
    save();

    // the archive view: a status click writes nothing and shows the stored status again
    click("spBestelltArchiv");
    ASSERT_TRUE(list().Locate("ID", 52));
    click("spBestOffen");
    // Browse state shows that the click did not even open an edit; the button checks below show
    // the stored status 2 and not the button clicked.
    EXPECT_EQ(list().State(), TDataSetState::Browse);
    EXPECT_EQ(number("SELECT Status FROM bestellen WHERE ID=52"), 2);
    EXPECT_TRUE(control<QAbstractButton>("spBestGeliefert")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("spBestOffen")->isChecked());
}

// Follows three lines through the page: 60 open and due today, 61 with status 3, 62 ordered from
// supplier 1. Cell colours, enabled controls and the delete button have to change with the line,
// its status and the view.
TEST_F(OrderDisplayWindow, ColoursAndPermissionsFollowTheLine) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    const QString today = Clock::instance().today().toString("yyyy-MM-dd");
    // Kept in a named variable because seed() receives only a pointer to its characters, which
    // must stay valid until the insert has run.
    const QByteArray t1 = ("INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Termin1, Archiv) VALUES "
                           "(60, 'Offen', 0, 0, 1, '" + today + "', 0)").toUtf8();
    seed({t1.constData(),
          "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, UseLief12, Menge, Archiv) "
          "VALUES (61, 'Eingelagert', '2024/06/EK000200', 3, 0, 1, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief1_MengeVPE, "
          "Lief1_Rabatt, Bauteil_ID, BauteilVariante_ID, Archiv) VALUES (62, 'Bestellt', 1, 1, 8, 3, 10, 2, 5, 1, 5, 0)"});
    auto* grid = control<TDBGrid>("grdBestell");
    // A delegate of the test's own, asked for the colours of a cell directly, so nothing has to be
    // painted.
    TDBGridDelegate painter(grid);
    // Finds the cell by order ID and field name, so the checks do not depend on sorting or column
    // order. Rows are read by RowValue(), which leaves the current line where it is. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    auto brush = [&](qint64 id, const char* fieldName) {
        TDataSet& q = list();
        TField* idField = q.FieldByName("ID");
        int row = -1;
        for (int r = 0; r < q.ViewRowCount(); ++r)
            if (q.RowValue(r, idField).toLongLong() == id) row = r;
        int col = -1;
        for (int c = 0; c < grid->Model().columnCount(); ++c)
            if (grid->Model().ColumnField(c)->FieldName() == QLatin1String(fieldName)) col = c;
        EXPECT_TRUE(row >= 0 && col >= 0) << id << " " << fieldName;
        return painter.CellColorsFor(grid->Model().index(row, col), false).brush;
    };
    ASSERT_TRUE(list().Locate("ID", 62));  // the cells looked at are not the current ones
    EXPECT_EQ(brush(61, "Status"), TColor(0x00FFA0A0));
    EXPECT_EQ(brush(60, "Status"), TColor(0x00A0A0FF));
    EXPECT_EQ(brush(60, "Lief2_GPreis"), clBtnFace);
    // the part status as its button on the parts page is coloured when the cell is drawn
    exec("UPDATE bauteilvariante SET Status=7 WHERE ID=5");
    // The variant was changed behind the list's back, so the filter handler is run to read the
    // lines again before the colour is checked.
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spBestelltFilterSQLClick"), nullptr));
    ASSERT_TRUE(list().Locate("ID", 60));
    EXPECT_EQ(brush(62, "LStatus"), TColor(0x0000B0FF));
    control<TStatusButton>("spBLagerS7")->SetColor(0x123456);
    // The list is not read again here: the new colour shows at once because it is taken from the
    // button and not stored with the row.
    EXPECT_EQ(brush(62, "LStatus"), TColor(0x123456));

    // status 3: only the general fields
    ASSERT_TRUE(list().Locate("ID", 61));
    // Closed controls appear in two ways, and both are checked: combos and buttons are disabled,
    // while data edits may stay enabled but read-only.
    EXPECT_FALSE(control<QWidget>("cboBestellAdr1")->isEnabled());
    EXPECT_FALSE(control<QWidget>("cboBestellProjekt")->isEnabled());
    EXPECT_TRUE(control<TDBEdit>("dbedBestellBez")->ControlReadOnly());
    EXPECT_TRUE(control<TDBEdit>("dbedBestTerm1")->ControlReadOnly());
    EXPECT_TRUE(control<QWidget>("dbedBestellSDatum")->isEnabled());
    EXPECT_FALSE(control<TDBEdit>("dbedBestInfo")->ControlReadOnly());
    EXPECT_FALSE(control<TDBMemo>("DBMemoBestellen")->ControlReadOnly());
    EXPECT_FALSE(control<QWidget>("spBestTerm1")->isEnabled());

    // an open line: everything, the pieces of its offer with the discount
    ASSERT_TRUE(list().Locate("ID", 60));
    EXPECT_TRUE(control<QWidget>("cboBestellAdr1")->isEnabled());
    EXPECT_FALSE(control<TDBEdit>("dbedBestellBez")->ControlReadOnly());
    EXPECT_EQ(control<QWidget>("dbedBestTerm1")->property("Color").toLongLong(), 0x00A0FFFF);
    EXPECT_FALSE(shown("lbBestL1Stck"));  // no supplier chosen
    ASSERT_TRUE(list().Locate("ID", 62));
    EXPECT_EQ(control<QComboBox>("cboBestellAdr1")->currentIndex(), 1);
    EXPECT_EQ(control<QLabel>("lbBestL1Stck")->text(), "* 4 - 5.0% =");  // the discount as its column shows it ("0.0##")
    // Lief1_MengeVPE 2 × pack of 4 = 8 pieces. The 5 percent discount appears in the label but
    // does not alter the number of pieces.
    EXPECT_EQ(control<QLineEdit>("edBestellMengeStck1")->text(), "8");
    EXPECT_TRUE(control<QWidget>("dbedBestellLief1EP")->isEnabled());  // ordered from supplier 1
    EXPECT_FALSE(control<QWidget>("dbedBestellLief2EP")->isEnabled());

    // delete protection: an ordered line keeps its delete button hidden
    SetDeleteProtectionLevel(1);
    ASSERT_TRUE(list().Locate("ID", 60));
    ASSERT_TRUE(list().Locate("ID", 62));
    EXPECT_FALSE(control<QWidget>("spODelete")->isVisibleTo(frm_));
    // The grid has its own way to delete a line, so its flag must agree with the button's
    // visibility in both directions.
    EXPECT_TRUE(grid->NoDelete());
    ASSERT_TRUE(list().Locate("ID", 60));
    EXPECT_TRUE(control<QWidget>("spODelete")->isVisibleTo(frm_));
    EXPECT_FALSE(grid->NoDelete());
    // Set back to 0, the level the earlier checks of this test do not touch, so the protection
    // does not carry over into what follows.
    SetDeleteProtectionLevel(0);

    // the archived view: every edit closed, the status cell still coloured
    list().Cancel();
    exec("UPDATE bestellen SET Archiv=1 WHERE ID IN (60, 61)");
    click("spBestelltArchiv");
    ASSERT_TRUE(list().Locate("ID", 60));
    EXPECT_FALSE(control<QWidget>("dbedBestellSDatum")->isEnabled());
    EXPECT_TRUE(control<TDBEdit>("dbedBestInfo")->ControlReadOnly());
    EXPECT_EQ(brush(61, "Status"), TColor(0x00FFA0A0));
    EXPECT_EQ(brush(61, "Bezeichnung"), clBtnFace);
}

// The order list's offer and variant texts are read for the lines that show them, never
// by reading every offer or variant of the database; a cleared cache reads them anew.
TEST_F(OrderDisplayWindow, TextColumnsReadOnlyTheRowsTheyShow) {
    start();
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    QStringList reads;
    // Registered before seed(), so the reads made while the page first fills are recorded too. The
    // lambda writes to the local list reads, which is why the listener is removed at the end of
    // the test.
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.contains(QLatin1String("FROM bauteiladr")) || sql.contains(QLatin1String("FROM bauteilvariante l"))) reads << sql;
    });
    seed({"INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, VPEMenge) "
          "VALUES (11, 1, 6, 4, 'Z-547', 1, 0.5, 1)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief2_Adr_ID, "
          "Lief2_BauteilAdr_ID, Bauteil_ID, BauteilVariante_ID, Archiv) VALUES (62, 'Bestellt', 1, 1, 8, 3, 10, 4, 11, 1, 5, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Lief1_BauteilAdr_ID, BauteilVariante_ID, Archiv) "
          "VALUES (63, 'Gelöscht', 0, 0, 1, 99, 98, 0)"});
    auto text = [&](const char* name) { return list().FieldByName(QLatin1String(name))->AsString(); };
    ASSERT_TRUE(list().Locate("ID", 62));
    // The expected text is built by the program's own function from the offer's number, tier,
    // price and pack size, so this checks which offer is shown, not how it is formatted.
    EXPECT_EQ(text("Lief1_BauteilAdr"), BestellOfferText("M-547", 3, 10.0, 4));
    EXPECT_EQ(text("Lief2_BauteilAdr"), BestellOfferText("Z-547", 1, 0.5, 1));
    EXPECT_EQ(text("BauteilVariante"), VariantLongText("BC547B", "", ""));
    ASSERT_TRUE(list().Locate("ID", 63));  // an offer and a variant that are gone show nothing
    EXPECT_EQ(text("Lief1_BauteilAdr"), QString());
    EXPECT_EQ(text("BauteilVariante"), QString());
    // A statement that reads the whole table is recognised by its ORDER BY ID.
    for (const QString& sql : reads) EXPECT_FALSE(sql.contains(QLatin1String("ORDER BY ID"))) << sql.toStdString();

    exec("UPDATE bauteiladr SET BestellNr='M-548' WHERE ID=10");
    // The offer was changed by plain SQL, which the page's cache does not notice. It is emptied
    // before the refresh, so that the refreshed line has to fetch M-548 again.
    page().ClearOfferCache();
    list().Refresh();
    ASSERT_TRUE(list().Locate("ID", 62));
    EXPECT_EQ(text("Lief1_BauteilAdr"), BestellOfferText("M-548", 3, 10.0, 4));
    DB().RemoveStatementListener(listener);
}

// Gets the editors in two ways: by calling the page's select handler directly and by letting the
// grid open one. It then checks their place, their items, and that a choice reaches the record.
TEST_F(OrderEditWindow, InGridEditorsOfTheOrderGrid) {
    start();
    seed({"INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Archiv) VALUES (70, 'Zeile', 0, 0, 1, 0)"});
    ASSERT_TRUE(list().Locate("ID", 70));
    auto* grid = control<TDBGrid>("grdBestell");
    auto cell = [&](const char* fieldName) {
        for (int c = 0; c < grid->Model().columnCount(); ++c)
            if (grid->Model().ColumnField(c)->FieldName() == QLatin1String(fieldName)) return grid->Model().index(0, c);
        ADD_FAILURE() << fieldName;
        return QModelIndex();
    };
    // every column is titled in words: no key, no column name with its underscore
    for (int c = 0; c < grid->Model().columnCount(); ++c) {
        const QString title = grid->Model().headerData(c, Qt::Horizontal).toString();
        EXPECT_FALSE(title.isEmpty() || title.contains(u'_') || title.startsWith(QLatin1String("ID"))) << title.toStdString();
    }
    const std::pair<const char*, const char*> titles[] = {
        {"Fracht", "Fracht"}, {"Lief2_MengeVPE", "Lief2 Menge VPE"}, {"LStatus", "Variante Status"}};
    for (const auto& [field, title] : titles)
        EXPECT_EQ(grid->Model().headerData(cell(field).column(), Qt::Horizontal).toString(), QLatin1String(title)) << field;
    // The handler hands its editor back through the last argument. It starts as nullptr, so a null
    // result means that no editor was supplied for the column.
    auto editorFor = [&](const char* fieldName) {
        QWidget* editor = nullptr;
        page().grdBestellSelectEditor(grid, list().FieldByName(QLatin1String(fieldName)), editor);
        return editor;
    };
    // the supplier choice at the cell, with the check boxes' captions
    page().Editors()->FocusedCellRect = grid->visualRect(cell("UseLief12"));
    // The handler places the editor by FocusedCellRect, which is set by hand above because no cell
    // has been focused yet.
    auto* use = qobject_cast<QComboBox*>(editorFor("UseLief12"));
    ASSERT_NE(use, nullptr);
    EXPECT_EQ(use->objectName(), "cboGridUseLief12");
    EXPECT_EQ(use->geometry(), grid->visualRect(cell("UseLief12")));
    EXPECT_EQ(use->itemText(1), "Lieferant 1");
    EXPECT_EQ(use->itemText(2), "Lieferant 2");
    // The item's position is the value stored: item 2, "Lieferant 2", writes 2 to UseLief12.
    use->setCurrentIndex(2);
    emit use->activated(2);
    EXPECT_EQ(field("UseLief12").toInt(), 2);
    // the grid itself opens it at the cell
    grid->setCurrentIndex(cell("UseLief12"));
    grid->edit(cell("UseLief12"));
    QCoreApplication::processEvents();
    // The grid shows the same combo object again, now as a child of its viewport, where cell
    // rectangles are measured. It has to show 2, the value still unsaved in the record.
    EXPECT_EQ(use->parentWidget(), grid->viewport());
    EXPECT_EQ(use->geometry(), grid->visualRect(cell("UseLief12")));
    EXPECT_EQ(use->currentIndex(), 2);

    // the part: a copy of the page's combo whose choice runs the page's handler
    auto* part = qobject_cast<QComboBox*>(editorFor("Bauteil"));
    ASSERT_NE(part, nullptr);
    const int i = part->findText("BC547");
    // Position 0 is not accepted, so the part has to stand after the combo's first item.
    ASSERT_GT(i, 0);
    part->setCurrentIndex(i);
    emit part->activated(i);
    EXPECT_EQ(field("Bauteil_ID").toLongLong(), 1);
    // The page's own combo has to show the part chosen in the grid, so the two cannot disagree
    // about the current line.
    EXPECT_EQ(control<QComboBox>("cboBestellBauteil")->currentText(), "BC547");

    // the option columns: the pick list with an empty first item
    auto* opt = qobject_cast<QComboBox*>(editorFor("OptB"));
    ASSERT_NE(opt, nullptr);
    EXPECT_EQ(opt->itemText(0), QString());
    EXPECT_GT(opt->count(), 1);

    // Ends the edit opened by the choices above before the form is switched to read-only, where
    // the handler must supply no editor.
    list().Cancel();
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    EXPECT_EQ(editorFor("UseLief12"), nullptr);
    EXPECT_EQ(editorFor("Bauteil"), nullptr);
    frm_->ToggleReadOnly();
}

}  // namespace

namespace {

// Follows an order from the parts page to the orders page: a double click in the part's order list
// has to switch the tab, change to the view that contains the line and make it current.
TEST_F(OrderDisplayWindow, PartsPageOrderShownOnTheOrdersPage) {
    start();
    seed({"INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Bauteil_ID, BauteilVariante_ID, Archiv) "
          "VALUES (80, 'BC547B', 3, 0, 1, 1, 5, 1)"});
    showTab("pgMain", "tabBauteil");
    TDataSet* parts = dataset("qBauteil");
    ASSERT_NE(parts, nullptr);
    parts->Close();  // the part came after the list was read
    parts->Open();
    ASSERT_TRUE(parts->Locate("ID", 1));
    // Fills the part's order grid for the current part, so the part must be located first.
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenBBestell"), nullptr));
    auto* grid = control<TDBGrid>("grdBBestell");
    TDataSet* orders = grid->DataSet();
    ASSERT_TRUE(orders && orders->Active());
    ASSERT_TRUE(orders->Locate("ID", 80));
    emit grid->doubleClicked(grid->Model().index(0, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(control<TPageControl>("pgMain")->ActivePage(), control<TTabSheet>("tabBestell"));
    EXPECT_TRUE(control<QAbstractButton>("spBestelltArchiv")->isChecked());  // an archived line: the archive view
    EXPECT_EQ(list().FieldByName("ID")->AsInteger(), 80);
}

// The arrow on the button and the info panel have to change together, and a second click must
// restore both.
TEST_F(OrderDisplayWindow, DetailToggleShowsAndHidesTheInfoPanel) {
    start();
    seed();
    auto* det = control<QAbstractButton>("spBestellDet");
    EXPECT_EQ(det->text(), QString::fromUtf8("▲"));
    click("spBestellDet");
    EXPECT_EQ(det->text(), QString::fromUtf8("▼"));
    // isVisible() also needs the window and the tab to be showing, which seed() takes care of.
    EXPECT_FALSE(control<QWidget>("panBestellInfo")->isVisible());
    int three = 21;
    for (const char* n : {"panTopBestell", "panBestell", "panBestellLief"}) three += control<QWidget>(n)->height();
    // With the info panel hidden, the main panel's minimum height is the sum of the three
    // remaining panels plus 21. The heights are read after the click, so they are those of the
    // collapsed page.
    EXPECT_EQ(control<QWidget>("panBestMain")->minimumHeight(), three);
    click("spBestellDet");
    EXPECT_EQ(det->text(), QString::fromUtf8("▲"));
    EXPECT_TRUE(control<QWidget>("panBestellInfo")->isVisible());
    EXPECT_EQ(det->font().family(), "Arial");
}

}  // namespace

namespace {

// A combo box normally steps to the next item on a cursor key, which on a line merely being looked
// at would show a supplier that is not stored. The key may therefore act only while the line is
// being edited.
TEST_F(OrderEditWindow, CursorKeysLeaveTheCombosAloneWhileBrowsing) {
    start();
    seed({"INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Bauteil_ID, BauteilVariante_ID, Archiv) "
          "VALUES (90, 'BC547B', 0, 0, 1, 1, 5, 0)"});
    ASSERT_TRUE(list().Locate("ID", 90));
    auto* combo = control<QComboBox>("cboBestellAdr1");
    // Makes sure there are items to step to; otherwise an unchanged index would prove nothing.
    ASSERT_GT(combo->count(), 2);
    combo->setFocus();
    const int before = combo->currentIndex();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->currentIndex(), before);
    EXPECT_EQ(list().State(), TDataSetState::Browse);
    list().Edit();
    // The same key on the same combo now has to move it, which shows that the edit state alone
    // makes the difference.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_NE(combo->currentIndex(), before);
    list().Cancel();
}

}  // namespace

namespace {

// The calculator and the calendar are replaced by functions that answer at once, so no dialog
// waits for input. An empty optional stands for a cancelled dialog.
TEST_F(OrderEditWindow, CalculatorAndCalendarWriteTheLine) {
    start();
    seed({"INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Archiv) VALUES (95, 'Zeile', 0, 0, 3, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, UseLief12, Menge, Archiv) VALUES (96, 'Bestellt', 1, 0, 3, 0)"});
    ASSERT_TRUE(list().Locate("ID", 95));
    double shown = 0;
    // Records the value the page hands over, which must be the line's quantity 3, and returns more
    // decimals than the field keeps: 12.3456789 becomes 12.3457.
    page().RunCalculator = [&shown](double v) -> std::optional<double> {
        shown = v;
        return 12.3456789;
    };
    click("spBestellCalc");
    EXPECT_DOUBLE_EQ(shown, 3);
    EXPECT_DOUBLE_EQ(field("Menge").toDouble(), 12.3457);  // four decimals
    // Back to browse state, so that the cancelled run after it can show that it opens no edit.
    list().Cancel();
    page().RunCalculator = [](double) -> std::optional<double> { return std::nullopt; };
    click("spBestellCalc");
    EXPECT_EQ(list().State(), TDataSetState::Browse);  // cancelled: nothing written

    const QDate day(2025, 2, 3);
    SetCalendarPicker([day](const QDate&) { return std::optional<QDate>(day); });
    click("spBestTerm2");
    EXPECT_EQ(field("Termin2").toDate(), day);
    save();
    EXPECT_EQ(value("SELECT Termin2 FROM bestellen WHERE ID=95").toDate(), day);
    // Takes the test's picker out again, since it was set by a free function and not on this page.
    SetCalendarPicker({});

    // an ordered line: no calculator
    ASSERT_TRUE(list().Locate("ID", 96));
    shown = 0;
    page().RunCalculator = [&shown](double v) -> std::optional<double> {
        shown = v;
        return 1.0;
    };
    // The handler is called directly instead of through the button, so its own check of the line's
    // status is reached whatever state the button is in. The quantity stays 3 and does not become
    // the 1.0 offered.
    page().spBestellCalcClick();
    EXPECT_DOUBLE_EQ(shown, 0);
    EXPECT_DOUBLE_EQ(field("Menge").toDouble(), 3);
}

}  // namespace
