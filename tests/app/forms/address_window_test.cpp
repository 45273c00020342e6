// The addresses page in the real main window: entering an address with its birthday, the
// filter with contact persons, deleting a supplier with everything that names it, the
// checks before posting, the parts and orders lists, the move menu and the clipboard text.
#include <QAbstractItemModel>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/clock.h"
#include "foundation/dialogs.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"
#include "mainwindow_fixture.h"
#include "testutil.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// Drives the addresses page of the started main window through its buttons, edits and handlers,
// then checks the outcome in the database, in the qAdr dataset and in the grid model. A test first
// calls open(), which starts the window and fetches the dataset behind q. Rows written with plain
// SQL reach the list only through a following refilter(), after which locate() makes one of them
// the current record the page works on. Dialogs, popups, the record picker and the label device
// are replaced by recorders or prepared answers, so nothing waits for a user.
class AddressWindow : public test::MainWindowTest {
protected:
    // ASSERT macros only leave the function they stand in. Wrapping start() this way stops here
    // when the window could not be started, instead of searching it for qAdr.
    void open() {
        ASSERT_NO_FATAL_FAILURE(start());
        q = dataset("qAdr");
        ASSERT_NE(q, nullptr);
    }
    // Activating a tab may queue work in the event loop; processing the events lets it finish
    // before a test reads the page.
    void showPage() {
        frm_->pgMain->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabAdr")));
        QCoreApplication::processEvents();
    }
    // Calls the filter handler directly without a sender, so the list is read again while the
    // check state of spFilterAdr stays as it is. click("spFilterAdr") in the filter test goes
    // through the button instead.
    void refilter() { ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spFilterAdrClick"), nullptr)); }
    qint64 id(const QString& sql) { return value(sql).toLongLong(); }
    // Fails when the address is not in the current list, so a contact person can be located only
    // while the filter lists contacts too.
    void locate(qint64 adr) { ASSERT_TRUE(q->Locate(QStringLiteral("ID"), qlonglong(adr))); }
    // The column texts of grdAddr, row by row ("a|b").
    QStringList gridRows(const QStringList& columns) {
        auto* g = control<TDBGrid>("grdAddr");
        QAbstractItemModel* m = g->model();
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            // The requested columns set the order of the cells, not the grid. An empty cell still
            // gives its separator ("|Reichelt"), while a header the grid does not have adds no
            // cell at all.
            for (const QString& col : columns)
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->headerData(c, Qt::Horizontal).toString() == col) cells << m->data(m->index(r, c)).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QString firstColumn() { return control<TDBGrid>("grdAddr")->model()->headerData(0, Qt::Horizontal).toString(); }

    // A supplier with two offers of one variant used by order lines, a contact person, and
    // the rows of another address that name it or its contact.
    struct Supplier {
        // IDs of the address to delete, of the supplier that must survive, and of the contact
        // person belonging to the first.
        qint64 adr, other, contact;
    };
    // Rows are inserted before those that name them, which also satisfies foreign keys where the
    // database enforces them. The two orders name supplier 101 in opposite places, 601 as Lief1
    // and 602 as Lief2, so both pairs of columns have to be cleared. History row 801 belongs to
    // 102 and names only the contact 103.
    Supplier seedSupplier() {
        exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant, Hersteller) VALUES (101, 'Reichelt', 1, 1)",
              "INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (102, 'Conrad', 1)",
              "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (103, 101, 'Frau Sander')",
              "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Transistoren')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (201, 1, 'BC547')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Adr_ID) VALUES (301, 201, 'TO92', 101)",
              "INSERT INTO foto (ID, Bezeichnung, BildTyp) VALUES (501, 'offer picture', 0)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, Foto_ID) "
              "VALUES (401, 201, 301, 101, 'BC 547', 501)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (402, 201, 301, 101, 'BC 547B')",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (403, 201, 301, 102, '1234')",
              "INSERT INTO bestellen (ID, Bezeichnung, Menge, Status, Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief2_Adr_ID, "
              "Lief2_BauteilAdr_ID) VALUES (601, 'BC547', 10, 0, 101, 401, 102, 403)",
              "INSERT INTO bestellen (ID, Bezeichnung, Menge, Status, Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief2_Adr_ID, "
              "Lief2_BauteilAdr_ID) VALUES (602, 'BC547B', 5, 0, 102, 403, 101, 402)",
              "INSERT INTO projekt (ID, Bezeichnung, Adr_ID) VALUES (701, 'Netzteil', 101)",
              "INSERT INTO historie (ID, Bezeichnung, Adr_ID, AdrK_ID) VALUES (801, 'Anruf', 102, 103)",
              "INSERT INTO historie (ID, Bezeichnung, Adr_ID, AdrK_ID) VALUES (802, 'Besuch', 101, 103)"});
        return {101, 102, 103};
    }
    // Shared by the tests for the default database and for both servers, so the expectations must
    // hold for every SQL dialect used. No answer is queued for the question; the deletion goes
    // ahead on the fixture's default reply.
    void deleteCases() {
        const Supplier s = seedSupplier();
        showPage();
        refilter();
        locate(s.adr);
        click("spADelete");
        EXPECT_EQ(dialogs_.questions.value(0), QStringLiteral("Wollen Sie wirklich den Datensatz löschen?"));
        // The contact 103 hangs on 101 through ID_ID and has to go with it.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM adr WHERE ID IN (101, 103)")).toInt(), 0);
        // Offers 401 and 402 belong to the deleted supplier, 403 to Conrad.
        EXPECT_EQ(table(QStringLiteral("SELECT ID, Adr_ID FROM bauteiladr ORDER BY ID")), QStringList{"403|102"});
        // Picture 501 was attached to offer 401 only, so it must not stay behind without an owner.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto")).toInt(), 0);
        // Only the pair naming the deleted supplier is emptied and the other one keeps its place:
        // 601 goes from 101|401|102|403 to NULL|NULL|102|403. Supplier 2 does not move up to
        // supplier 1.
        EXPECT_EQ(table(QStringLiteral("SELECT ID, Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief2_Adr_ID, Lief2_BauteilAdr_ID "
                                       "FROM bestellen ORDER BY ID")),
                  (QStringList{"601|NULL|NULL|102|403", "602|102|403|NULL|NULL"}));
        // Variants and projects are kept and lose just the reference to the address.
        EXPECT_EQ(table(QStringLiteral("SELECT ID, Adr_ID FROM bauteilvariante")), QStringList{"301|NULL"});
        EXPECT_EQ(table(QStringLiteral("SELECT ID, Adr_ID FROM projekt")), QStringList{"701|NULL"});
        // the contact of the deleted address is no longer named by another address's history
        EXPECT_EQ(table(QStringLiteral("SELECT ID, Adr_ID, AdrK_ID FROM historie ORDER BY ID")),
                  (QStringList{"801|102|NULL", "802|NULL|NULL"}));
        // Conrad alone is left. The contact was not counted in this list before either, as the
        // unfiltered list holds main addresses only.
        EXPECT_EQ(q->RecordCount(), 1);
    }

    // Null until open() has found it; the tests use it but do not delete it.
    TDataSet* q = nullptr;
};

// The two empty subclasses only give the tests separate suite names, so either group can be run by
// itself with a gtest filter.
class AddressPage : public AddressWindow {};
class AddressRecords : public AddressWindow {};

}  // namespace

// ---- records -------------------------------------------------------------------------------

TEST_F(AddressRecords, DeleteClearsEveryReferenceOfTheSupplier) {
    open();
    deleteCases();
}

TEST_F(AddressRecords, DeleteOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // Has to come before open(), because that starts the window and with it the work on the
    // database.
    useServer(server);
    open();
    deleteCases();
}

TEST_F(AddressRecords, DeleteOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    open();
    deleteCases();
}

TEST_F(AddressRecords, FailingCleanUpLeavesEverythingAsItWas) {
    open();
    const Supplier s = seedSupplier();
    // RAISE(ABORT) is SQLite trigger syntax, so this test stays on the default database. The
    // trigger fires per updated row, which is why it needs the seeded project 701 that names the
    // supplier.
    exec("CREATE TRIGGER projekt_locked BEFORE UPDATE ON projekt BEGIN SELECT RAISE(ABORT, 'projekt gesperrt'); END");
    // Taken after seeding and before the delete, so the later comparison shows that the orders are
    // back to exactly this state.
    const QStringList before = table(QStringLiteral("SELECT ID, Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief2_Adr_ID, "
                                                    "Lief2_BauteilAdr_ID FROM bestellen ORDER BY ID"));
    showPage();
    refilter();
    locate(s.adr);
    click("spADelete");
    // The counts are those of the seed: three addresses, three offers, one picture. Whatever the
    // delete had already done when the project update failed must be rolled back with it.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM adr")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM bauteiladr")).toInt(), 3);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto")).toInt(), 1);
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief2_Adr_ID, Lief2_BauteilAdr_ID "
                                   "FROM bestellen ORDER BY ID")),
              before);
    EXPECT_EQ(table(QStringLiteral("SELECT ID, Adr_ID FROM bauteilvariante")), QStringList{"301|101"});
    // the error is reported in the log
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QLatin1String("E: SQL error: projekt gesperrt")));
}

// Saving a stored address raises its kind flags from the rows that name it. Order 601 has 101 as
// its second supplier, so Lieferant turns from 0 to 1, while Hersteller and Projekt have no
// reference and stay 0.
TEST_F(AddressRecords, KindsAreSetFromReferencesOfAStoredAddress) {
    open();
    exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant, Hersteller, Projekt) VALUES (101, 'Pollin', 0, 0, 0)",
          "INSERT INTO bestellen (ID, Bezeichnung, Menge, Lief2_Adr_ID) VALUES (601, 'LED', 1, 101)"});
    showPage();
    refilter();
    locate(101);
    // The kinds are worked out while posting, so some field has to change first to make the save
    // post the record.
    type("dbedAdrOrt", QStringLiteral("Pfoerring"));
    click("spASave");
    EXPECT_EQ(table(QStringLiteral("SELECT Ort, Lieferant, Hersteller, Projekt FROM adr WHERE ID=101")),
              QStringList{"Pfoerring|1|0|0"});
    // a new address is not looked at on its first post
    click("spANew");
    type("DBEdit1", QStringLiteral("Neu"));
    click("spASave");
    EXPECT_EQ(table(QStringLiteral("SELECT Lieferant, Hersteller, Projekt FROM adr WHERE Bezeichnung='Neu'")),
              QStringList{"0|0|0"});
}

TEST_F(AddressRecords, DuplicateNameIsAskedOnlyForNewAddresses) {
    open();
    exec({"INSERT INTO adr (ID, Bezeichnung) VALUES (101, 'Mueller')", "INSERT INTO adr (ID, Bezeichnung) VALUES (102, 'Meier')",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (103, 102, 'Schulz')"});
    showPage();
    refilter();
    // The cases build on each other and must run in this order. Mueller has one row at the start
    // and still one after Yes; Schulz gains a main address beside the contact and has two; Mueller
    // gets its second row only with the last No.
    struct Case {
        const char* name;
        // The reply prepared for the question: true is Yes. In the Schulz case it is not used,
        // since nothing is asked.
        bool answer;
        int rows;        // adr rows named so afterwards
        bool asked;
    } const cases[] = {
        {"Mueller", true, 1, true},    // Yes: the new one is dropped, the old one shown
        {"Schulz", true, 2, false},   // a contact person of that name is no main address
        {"Mueller", false, 2, true},   // No: stored beside it
    };
    for (const Case& c : cases) {
        // Cleared in each round so that value(0) is the question of this case and isEmpty() really
        // means that none was asked.
        dialogs_.questions.clear();
        dialogs_.questionCaptions.clear();
        dialogs_.yesAnswers = {c.answer};
        click("spANew");
        type("DBEdit1", QString::fromUtf8(c.name));
        click("spASave");
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM adr WHERE Bezeichnung='%1'").arg(QString::fromUtf8(c.name))).toInt(), c.rows)
            << c.name;
        EXPECT_EQ(!dialogs_.questions.isEmpty(), c.asked) << c.name;
        if (c.asked) {
            EXPECT_EQ(dialogs_.questionCaptions.value(0), QStringLiteral("Adresse existiert"));
            EXPECT_EQ(dialogs_.questions.value(0), QStringLiteral("Adresse existiert bereits. Wollen Sie zu dem Datensatz springen?"));
        }
        // Holds on every path: the new record is either dropped or posted, but never left open.
        EXPECT_EQ(q->State(), TDataSetState::Browse) << c.name;
        // Only the first case jumps to the existing record, which is the seeded Mueller with ID
        // 101.
        if (c.answer && c.asked) {
            EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 101);
        }
    }
    // renaming a stored address to an existing name asks nothing
    dialogs_.questions.clear();
    // The current record is still the one added last, so the stored Meier must be made current
    // before it is renamed.
    locate(102);
    type("DBEdit1", QStringLiteral("Mueller"));
    click("spASave");
    EXPECT_TRUE(dialogs_.questions.isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT Bezeichnung FROM adr WHERE ID=102")).toString(), QStringLiteral("Mueller"));
}

TEST_F(AddressRecords, EmptyNameStatusOnItselfAndFlagInAnEmptyList) {
    open();
    showPage();
    // a flag changed in the grid of an empty list starts a new address
    refilter();
    // The case under test needs a list without any current record for the flag to be written to.
    ASSERT_TRUE(q->IsEmpty());
    // Stands in for the editor of the grid cell, which the handler receives as its sender. Entry
    // 1, "Ja", has to arrive in the field as 1.
    QComboBox combo;
    combo.addItems({QStringLiteral("Nein"), QStringLiteral("Ja")});
    combo.setCurrentIndex(1);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qAdrLieferantEdit"), &combo));
    EXPECT_EQ(q->State(), TDataSetState::Insert);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Lieferant"))->AsInteger(), 1);
    // no name: the message, the record stays in edit
    click("spASave");
    EXPECT_EQ(dialogs_.messages.value(0), QStringLiteral("Bitte Adress-Bezeichnung eingeben!"));
    // The refused save keeps the insert open, so the name typed next goes into the same record.
    // That is why the stored row below still has the Lieferant flag set through the combo box.
    EXPECT_EQ(q->State(), TDataSetState::Insert);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM adr")).toInt(), 0);
    type("DBEdit1", QStringLiteral("Segor"));
    click("spASave");
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, Lieferant, Status FROM adr")), QStringList{"Segor|1|0"});
    // a status button: another status edits, the stored one does nothing
    click("spAdrS2");
    EXPECT_EQ(q->State(), TDataSetState::Edit);
    click("spASave");
    // The button only changes the field; the number reaches the table with the save.
    EXPECT_EQ(value(QStringLiteral("SELECT Status FROM adr")).toInt(), 2);
    // Text() gives the display text for the stored number 2, not the number.
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->Text(), QStringLiteral("Prüfen"));
    // The record already has status 2, so this click must not open an edit that would have nothing
    // to save.
    click("spAdrS2");
    EXPECT_EQ(q->State(), TDataSetState::Browse);
}

// ---- page ----------------------------------------------------------------------------------

TEST_F(AddressPage, NewAddressWithBirthdayBecomesASupplierChoice) {
    open();
    showPage();
    EXPECT_EQ(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabAdr"))->caption(), QStringLiteral("Adresse - F9"));
    click("spANew");
    type("DBEdit1", QStringLiteral("Buerklin"));
    // Read as day, month and two-digit year: 5.3.87 becomes 5 March 1987.
    type("dbedAdrGebDat", QStringLiteral("5.3.87"));
    click("spASave");
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung FROM adr")), QStringList{"Buerklin"});
    EXPECT_EQ(value(QStringLiteral("SELECT GebDatum FROM adr")).toDate(), QDate(1987, 3, 5));
    // This label is filled from the birthday and is empty again once the birthday is cleared, as
    // the end of the test checks.
    EXPECT_EQ(control<QLabel>("lbAdrLv")->text(), QStringLiteral("Lv.6"));
    auto* suppliers = control<QComboBox>("cboAdr");
    // findText returns -1 when there is no such entry. The address is stored but not yet marked as
    // a supplier, so cboAdr must not offer it until the box is ticked and saved.
    EXPECT_EQ(suppliers->findText(QStringLiteral("Buerklin")), -1);
    click("chkAdrLief");
    click("spASave");
    EXPECT_EQ(value(QStringLiteral("SELECT Lieferant FROM adr")).toInt(), 1);
    EXPECT_GE(suppliers->findText(QStringLiteral("Buerklin")), 0);
    // The supplier flag brings the address into cboAdr only, not into this second choice.
    EXPECT_EQ(control<QComboBox>("cboAdrLG")->findText(QStringLiteral("Buerklin")), -1);
    // an unreadable birthday changes nothing, an empty one clears it
    type("dbedAdrGebDat", QStringLiteral("31.4.1990"));
    click("spASave");
    // April has 30 days, so 31.4.1990 is no date and the stored 5 March 1987 has to survive the
    // save.
    EXPECT_EQ(value(QStringLiteral("SELECT GebDatum FROM adr")).toDate(), QDate(1987, 3, 5));
    auto* geb = control<QLineEdit>("dbedAdrGebDat");
    geb->setFocus();
    geb->selectAll();
    // With everything selected, one Backspace empties the edit by keyboard, so it reacts as it
    // would to a user.
    QTest::keyClick(geb, Qt::Key_Backspace);
    click("spASave");
    EXPECT_TRUE(value(QStringLiteral("SELECT GebDatum FROM adr")).isNull());
    EXPECT_EQ(control<QLabel>("lbAdrLv")->text(), QString());
}

TEST_F(AddressPage, BirthdayEditIsMarkedOnTheDayBefore) {
    open();
    // Taken from the application's clock rather than the system date, so the test and the page
    // agree on what today is.
    const QDate tomorrow = Clock::instance().today().addDays(1);
    exec(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, GebDatum) VALUES (101, 'Oma', '%1')")
             .arg(QDate(1950, tomorrow.month(), tomorrow.day()).toString(Qt::ISODate)));
    showPage();
    refilter();
    locate(101);
    // The mark is the background of the edit, the palette's Base colour. It depends on the current
    // record and is therefore read after locate().
    EXPECT_EQ(control<QWidget>("dbedAdrGebDat")->palette().color(QPalette::Base), QColor(0xFF, 0xFF, 0xA0));
}

TEST_F(AddressPage, FilterListsAddressesAndContactPersons) {
    open();
    exec({"INSERT INTO adr (ID, Bezeichnung, Firma) VALUES (101, 'Reichelt', 'Reichelt Elektronik')",
          "INSERT INTO adr (ID, Bezeichnung) VALUES (102, 'Conrad Electronic')",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung, Name) VALUES (103, 102, 'Herr Tronik', 'Tronik')",
          "INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (104, 102, 'Frau Mayer')"});
    showPage();
    refilter();
    // The plain list leaves out contacts 103 and 104 and is sorted by name, not by ID: Conrad
    // Electronic has the higher ID but comes first.
    EXPECT_EQ(gridRows({QStringLiteral("Bezeichnung")}), (QStringList{"Conrad Electronic", "Reichelt"}));
    click("spFilterAdr");
    // The star lets the text start anywhere and case does not count. Reichelt is found through its
    // Firma "Reichelt Elektronik" and the contact through "Tronik"; "Conrad Electronic" ends in
    // "tronic" and appears only as the contact's owner.
    type("edSchnellsucheAdr", QStringLiteral("*tronik"));
    EXPECT_EQ(firstColumn(), QStringLiteral("Kontakt"));
    EXPECT_EQ(gridRows({QStringLiteral("Kontakt"), QStringLiteral("Bezeichnung")}),
              (QStringList{"Kontakt von: Conrad Electronic|Herr Tronik", "|Reichelt"}));
    // a double click on the contact person: its address, the contact on its tab
    locate(103);
    auto* grid = control<TDBGrid>("grdAddr");
    // Emits the grid's signal directly instead of moving the mouse; the row comes from the
    // dataset's current record, which is contact 103.
    emit grid->doubleClicked(grid->model()->index(q->CurrentRow(), 1));
    EXPECT_FALSE(control<QAbstractButton>("spFilterAdr")->isChecked());
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 102);
    // Lets queued work run before the active tab of the address is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(FindComponentAs<TPageControl>(frm_, QStringLiteral("pgAdr"))->ActivePage()->objectName(), QStringLiteral("tabAdrKontakt"));
    TDataSet* k = dataset("qAdrK");
    ASSERT_TRUE(k && k->Active());
    // Both contacts of Conrad are loaded, and the cursor stands on the one that was
    // double-clicked.
    EXPECT_EQ(k->RecordCount(), 2);
    EXPECT_EQ(k->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 103);
    // the filter released lists the main addresses again without the contact column
    EXPECT_EQ(gridRows({QStringLiteral("Bezeichnung")}), (QStringList{"Conrad Electronic", "Reichelt"}));
    EXPECT_NE(firstColumn(), QStringLiteral("Kontakt"));
    // the deletion mark and the keys are no columns of the list
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        for (const char* hidden : {"Geloescht", "ID", "IDGUID", "Foto_ID"})
            EXPECT_NE(grid->model()->headerData(c, Qt::Horizontal).toString(), QLatin1String(hidden));
}

TEST_F(AddressPage, KindFilterFromItsMenu) {
    open();
    exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant, Hersteller) VALUES (101, 'Reichelt', 1, 0)",
          "INSERT INTO adr (ID, Bezeichnung, Lieferant, Hersteller) VALUES (102, 'Vishay', 0, 1)",
          "INSERT INTO adr (ID, Bezeichnung, Lieferant, Hersteller) VALUES (103, 'Würth', 1, 1)"});
    showPage();
    auto* menu = control<QMenu>("popAdrChk");
    // The actions are reached by index up to 5 below, so the number of entries is checked before
    // any access.
    ASSERT_EQ(menu->actions().size(), 6);
    EXPECT_EQ(menu->actions().at(3)->text(), QStringLiteral("Projekt/Historie"));
    menu->actions().at(1)->trigger();  // Hersteller
    EXPECT_TRUE(control<QAbstractButton>("spFilterAdrChk")->isChecked());
    EXPECT_EQ(gridRows({QStringLiteral("Bezeichnung")}), (QStringList{"Vishay", "Würth"}));
    menu->actions().at(0)->trigger();  // and Lieferant
    // Ticked kinds are combined with "and": Vishay is a manufacturer only and drops out, Würth is
    // both and stays.
    EXPECT_EQ(gridRows({QStringLiteral("Bezeichnung")}), QStringList{"Würth"});
    // Taken literally, six ticked kinds would leave only addresses having them all, and none of
    // these rows does. Ticking everything switches the filter off instead, so all three are
    // listed.
    for (int i = 2; i < 6; ++i) menu->actions().at(i)->trigger();  // all six: no kind filter
    EXPECT_FALSE(control<QAbstractButton>("spFilterAdrChk")->isChecked());
    EXPECT_EQ(gridRows({QStringLiteral("Bezeichnung")}).size(), 3);
}

TEST_F(AddressPage, PartsAndOrdersAreLoadedOncePerAddress) {
    open();
    exec({"INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (101, 'Reichelt', 1)",
          "INSERT INTO adr (ID, Bezeichnung, Lieferant) VALUES (102, 'Conrad', 1)",
          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (201, 1, 'BC547')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (301, 201, 'TO92')",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (401, 201, 301, 101)",
          "INSERT INTO bestellen (ID, Bezeichnung, Menge, UseLief12, Lief1_Adr_ID, Lief2_Adr_ID) VALUES (601, 'via 2', 1, 2, 101, 102)",
          "INSERT INTO bestellen (ID, Bezeichnung, Menge, UseLief12, Lief1_Adr_ID, Lief2_Adr_ID) VALUES (602, 'any', 1, 0, 102, 101)"});
    // Count the loads of the two detail lists by watching the SQL text, as the datasets themselves
    // do not show how often they were read.
    int partsLoads = 0, orderLoads = 0;
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind) {
        // Depends on the exact wording of both queries: when one of them is rewritten, its search
        // text here has to follow or the counter stands still.
        if (sql.contains(QLatin1String("FROM bauteiladr a"))) ++partsLoads;
        if (sql.contains(QLatin1String("SELECT * FROM bestellen"))) ++orderLoads;
    });
    showPage();
    refilter();  // Conrad first
    // How many loads opening the page takes is not fixed here. The test only requires both lists
    // to have been loaded equally often and counts on from there.
    const int first = partsLoads;
    EXPECT_EQ(orderLoads, first);
    locate(101);
    locate(101);
    // Two calls of locate(101) add one load: the second stays on the same address and must not
    // read again.
    EXPECT_EQ(partsLoads, first + 1);
    EXPECT_EQ(orderLoads, first + 1);
    TDataSet* parts = dataset("qAdrB");
    TDataSet* orders = dataset("qAdrB1");
    ASSERT_TRUE(parts && parts->Active() && orders && orders->Active());
    EXPECT_EQ(parts->RecordCount(), 1);
    EXPECT_EQ(parts->FieldByName(QStringLiteral("LBez"))->AsString(), QStringLiteral("TO92"));
    {
        QAbstractItemModel* m = control<TDBGrid>("grdAdrBaut")->model();
        QStringList headers;
        for (int c = 0; c < m->columnCount(); ++c) headers << m->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(headers, (QStringList{"Bauteil", "Beschreibung", "Variante", "Preis", "Gehäuse", "Bemerkung", "Status"}));
    }
    // UseLief12 decides whose order it is. Order 601 has chosen supplier 2, so it belongs to 102
    // and is not listed for 101, although 101 is its supplier 1. Order 602 has 0, no choice, and
    // counts for both.
    EXPECT_EQ(orders->RecordCount(), 1);
    EXPECT_EQ(orders->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("any"));
    // away and back to the same address: nothing reloaded
    frm_->pgMain->setActivePage(FindComponentAs<TTabSheet>(frm_, QStringLiteral("tabBauteil")));
    showPage();
    EXPECT_EQ(partsLoads, first + 1);
    locate(102);
    EXPECT_EQ(partsLoads, first + 2);
    EXPECT_EQ(orders->RecordCount(), 2);  // chosen supplier 2, and named as supplier 1
    // The listener holds references to the two local counters and has to be removed before they go
    // out of scope.
    DB().RemoveStatementListener(listener);
    // the grid menu's two views
    auto* partsPanel = control<QWidget>("panAdrBBauteil");
    auto* ordersPanel = control<QWidget>("panAdrBBestellung");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("mnAdrAnsBestClick"), nullptr));
    // isHidden() tells whether the panel itself was hidden; isVisible() would also depend on its
    // parents and the window being shown.
    EXPECT_TRUE(partsPanel->isHidden());
    EXPECT_FALSE(ordersPanel->isHidden());
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("mnAdrAnsBautClick"), nullptr));
    EXPECT_FALSE(partsPanel->isHidden());
    EXPECT_TRUE(ordersPanel->isHidden());
}

TEST_F(AddressPage, RightButtonOnCopyOpensTheMoveMenu) {
    open();
    exec("INSERT INTO adr (ID, Bezeichnung) VALUES (101, 'Reichelt')");
    showPage();
    refilter();
    QMenu* shown = nullptr;
    // The hook takes the place of showing the menu, so no open popup holds up the test, and it
    // keeps the menu for the checks.
    TMainHandlers::Of(frm_)->ShowPopup = [&shown](QWidget* m, const QPoint&) { shown = qobject_cast<QMenu*>(m); };
    auto* b = control<QToolButton>("spACopy");
    emit b->customContextMenuRequested(QPoint(2, 2));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->objectName(), QStringLiteral("popPosMove"));
    EXPECT_EQ(Tag(shown), 3);
    // The menu is not really shown, so its signal is sent by hand. The enabled state and the text
    // of the entry are checked after it because they are set up for each showing.
    emit shown->aboutToShow();
    EXPECT_TRUE(control<QAction>("mnBauteilMove")->isEnabled());
    EXPECT_EQ(control<QAction>("mnBauteilMove")->text(), QStringLiteral("Verschiebe Eintrag"));
}

// The record picker answering addresses from a queue (empty: cancelled).
class AddressPicker : public AuswahlPicker {
public:
    // Registers itself as the picker for as long as it lives, and the destructor takes it out
    // again. It must therefore outlive every move a test triggers, and two of them cannot be in
    // use at once.
    AddressPicker() { AuswahlPicker::setInstance(this); }
    ~AddressPicker() override { AuswahlPicker::setInstance(nullptr); }
    // The request is recorded before the answer is looked up, so a cancelled pick shows up in
    // asked as well. An answer is the request itself with only AdrID replaced.
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        asked << p;
        if (answers.empty()) return std::nullopt;
        TAuswahlParams r = p;
        r.AdrID = answers.front();
        answers.pop_front();
        return r;
    }
    std::deque<int> answers;
    QList<TAuswahlParams> asked;
};

// "Verschiebe Eintrag" on an address makes it a contact of the picked address and takes
// everything that names it along; on a contact it moves the contact to the picked address,
// and the picker's "*" makes the contact an address of its own.
TEST_F(AddressPage, MoveMakesTheAddressAContactOfThePickedOneAndBack) {
    open();
    exec({"INSERT INTO adr (ID, Bezeichnung) VALUES (101, 'Reichelt')",
          "INSERT INTO adr (ID, Bezeichnung) VALUES (102, 'Segor')",
          "INSERT INTO adr (ID, Bezeichnung, ID_ID) VALUES (103, 'Herr Maier', 101)",
          "INSERT INTO historie (ID, Adr_ID, Bezeichnung) VALUES (801, 101, 'Anruf')",
          "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (10, 1, 'BC547B')",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (300, 1, 10, 101, 'X')"});
    showPage();
    refilter();
    AddressPicker picker;
    // Goes the whole way of a user: right button, menu, entry, picker. The picker answers from its
    // queue during trigger(), so answers has to be filled before this is called.
    auto move = [&](const char* button) {
        QMenu* shown = nullptr;
        TMainHandlers::Of(frm_)->ShowPopup = [&shown](QWidget* m, const QPoint&) { shown = qobject_cast<QMenu*>(m); };
        auto* b = control<QToolButton>(button);
        ASSERT_NE(b, nullptr);
        emit b->customContextMenuRequested(QPoint(2, 2));
        ASSERT_NE(shown, nullptr) << button;
        emit shown->aboutToShow();
        QAction* a = control<QAction>("mnBauteilMove");
        ASSERT_TRUE(a->isEnabled()) << button;
        a->trigger();
        QCoreApplication::processEvents();
    };
    // Gives "ID|owner" for each address; NULL as the owner means a main address.
    auto owners = [this] { return table(QStringLiteral("SELECT ID, ID_ID FROM adr ORDER BY ID")); };
    auto active = [this] { return control<TPageControl>("pgAdr")->ActivePage()->objectName(); };

    // cancelled: nothing changes
    locate(101);
    move("spACopy");
    ASSERT_EQ(picker.asked.size(), 1);
    EXPECT_EQ(picker.asked[0].Mode, 5);
    // The picker is opened with the address to be moved. WithNone is false because a main address
    // has no owner that could be taken away.
    EXPECT_EQ(picker.asked[0].AdrID, 101);
    EXPECT_FALSE(picker.asked[0].WithNone);
    EXPECT_EQ(owners(), (QStringList{"101|NULL", "102|NULL", "103|101"}));

    // the address into Segor: it and its contact become Segor's contacts, its rows go along
    picker.answers = {102};
    move("spACopy");
    // Contact 103 follows to 102 instead of staying below 101, which is now a contact itself, so
    // contacts are not nested.
    EXPECT_EQ(owners(), (QStringList{"101|102", "102|NULL", "103|102"}));
    EXPECT_EQ(value(QStringLiteral("SELECT Adr_ID FROM historie WHERE ID=801")).toInt(), 102);
    EXPECT_EQ(value(QStringLiteral("SELECT Adr_ID FROM bauteiladr WHERE ID=300")).toInt(), 102);
    // The page moves to the new owner and its contact list stands on the moved address, so the
    // user still sees the entry that was moved.
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsInteger(), 102);
    EXPECT_EQ(dataset("qAdrK")->FieldByName(QStringLiteral("ID"))->AsInteger(), 101);
    EXPECT_EQ(active(), QStringLiteral("tabAdrKontakt"));

    // the contact back out as an address of its own ("*" of the picker)
    picker.answers = {-1};
    move("spAKCopy");
    EXPECT_TRUE(picker.asked.last().WithNone);
    // This does not undo the first move: only 101 becomes independent, while 103 stays with Segor.
    EXPECT_EQ(owners(), (QStringList{"101|NULL", "102|NULL", "103|102"}));
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsInteger(), 101);
    EXPECT_EQ(active(), QStringLiteral("tabAdrUeb"));
}

// The "Etikett" button beside the address's Info prints the Info as a label; an address
// without Info leaves the button disabled and prints nothing.
TEST_F(AddressPage, InfoButtonPrintsTheAddresssInfoLabel) {
    // One entry per printed job, each with the drawing operations of that job. It is declared
    // before the guard, so it still exists when the guard removes the device factory that refers
    // to it.
    std::vector<std::vector<LabelOp>> printed;
    class Recording : public RecordingLabelDevice {
    public:
        explicit Recording(std::vector<std::vector<LabelOp>>* out) : RecordingLabelDevice(300, 300), out_(out) {
            setPaper(QRect(0, 0, 800, 3000), QRect(10, 0, 760, 3000));
        }
        // The operations are handed over when the device is destroyed, and only if it has printed.
        // A device that was created but not used leaves no entry.
        ~Recording() override {
            if (jobs > 0) out_->push_back(ops);
        }

    private:
        std::vector<std::vector<LabelOp>>* out_;
    };
    open();
    // the window installs its own print dialog: the test answers it after the start
    SetLabelSheetDevice([&printed] { return std::make_unique<Recording>(&printed); });
    Dialogs::setPrintDialogRunner([](LabelDevice&) { return true; });
    // Takes both replacements out again even when an ASSERT leaves the test early; otherwise a
    // later test would call a factory whose list is gone.
    struct Guard {
        ~Guard() {
            SetLabelSheetDevice({});
            Dialogs::setPrintDialogRunner({});
        }
    } guard;
    // "¶" breaks the lines: a backslash would be an escape on MariaDB
    exec({"INSERT INTO adr (ID, Bezeichnung, Info) VALUES (101, 'Reichelt', 'Lieferant $BEZEICHNUNG$¶Sande')",
          "INSERT INTO adr (ID, Bezeichnung) VALUES (102, 'Segor')"});
    showPage();
    refilter();
    // Keeps just the text operations of a job, in drawing order; at() throws if there is no such
    // job.
    auto texts = [&printed](std::size_t job) {
        QStringList out;
        for (const LabelOp& op : printed.at(job))
            if (op.kind == LabelOp::Text) out << op.text;
        return out;
    };
    locate(101);
    QCoreApplication::processEvents();
    ASSERT_TRUE(control<QAbstractButton>("spAInfoEtikett")->isEnabled());
    click("spAInfoEtikett");
    ASSERT_EQ(printed.size(), 1u);
    // $BEZEICHNUNG$ is replaced by the address's name and "¶" starts a new line, which gives two
    // texts.
    EXPECT_EQ(texts(0), (QStringList{"Lieferant Reichelt", "Sande"}));
    locate(102);
    QCoreApplication::processEvents();
    EXPECT_FALSE(control<QAbstractButton>("spAInfoEtikett")->isEnabled());
    // A disabled button ignores clicks, so the handler is called directly to show that it prints
    // nothing by itself when the Info is empty.
    CallHandler(frm_, QStringLiteral("spInfoEtikett"), control<QAbstractButton>("spAInfoEtikett"));
    EXPECT_EQ(printed.size(), 1u);
}

TEST_F(AddressPage, CopyButtonPutsTheAddressOnTheClipboard) {
    open();
    exec({"INSERT INTO adr (ID, Bezeichnung, Firma, Strasse, PLZ, Ort, Land, Telefon, Telefon2, Mobil, EMail, EMail2, Passwort) "
          "VALUES (101, 'Reichelt', 'Reichelt GmbH', 'Elektronikring 1', '26452', 'Sande', 'DE', '1', '2', '3', 'a@b.de', "
          "'c@d.de', 'geheim')",
          "INSERT INTO adr (ID, Bezeichnung, Telefon2) VALUES (102, 'Segor', '030 1')"});
    showPage();
    refilter();
    QClipboard* cb = QGuiApplication::clipboard();
    locate(101);
    click("spAdrCpy");
    // PLZ and Ort share one line, and a second phone number or mail address is joined to the first
    // by a slash. The password is seeded to show that it is not copied.
    EXPECT_EQ(cb->text(), QStringLiteral("Reichelt\nReichelt GmbH\nElektronikring 1\n26452 Sande\nDE\nT: 1   / 2\nMobil: 3\n"
                                         "Mail: a@b.de   / c@d.de\n"));
    locate(102);
    click("spAdrCpy");
    // Empty fields leave no line behind. With only the second phone number filled, it stands alone
    // after "T:" without the slash.
    EXPECT_EQ(cb->text(), QStringLiteral("Segor\nT: 030 1\n"));
    // the password edit shows dots
    EXPECT_EQ(control<QLineEdit>("dbedAdrPasswort")->echoMode(), QLineEdit::Password);
}
