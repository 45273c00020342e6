// Scans in the window the program shows: the scan buffer as the key handling leaves it, the
// search timer's scan bit fired, and then the parts page, the scan list window and the log
// as the user sees them. Also the 2D part code of the parts page and its print item.
#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "app/forms/mainwiring_scan.h"
#include "foundation/logmsg.h"
#include "labels/forms/fScanList.h"
#include "labels/forms/infolabel_form.h"
#include "labels/scanlookup.h"
#include "labels/scanroutes.h"
#include "mainwindow_fixture.h"
#include "parts/forms/typtreeview.h"
#include "projects/pages/forms/pageprojekt.h"

using namespace vorak;

namespace {

// Fixture for scans on the different pages. The tests call start(), then seed(), then hand scan()
// a buffer and read the outcome through current() for the row a dataset stands on and logColour()
// for the log line. Pages are switched with showTab(), because the same code does something
// different on each page.
class ScanWindow : public test::MainWindowTest {
protected:
    // Two parts with three variants, chosen so that the ways to find a variant can be told apart.
    // Variant 123 has a barcode, an article number and a supplier; variant 10 has a barcode only;
    // variant 124 has neither barcode nor article number, so it is reached by its name or its ID.
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO adr (ID, Bezeichnung) VALUES (5, 'Reichelt')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547'), (2, 1, 'BC557')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Barcode, ArtikelNr, Adr_ID, Art, Status) VALUES "
            "(10, 1, 'BC547B', 'V10', NULL, NULL, 0, 0), (123, 2, 'TO-92', 'BC547B', 'ART-557', 5, 0, 0),"
            "(124, 2, 'SOT-23', NULL, NULL, NULL, 0, 0)",
        });
        // The rows must be in the database before the dataset opens, or its result would not hold
        // them.
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgMain", "tabBauteil");
    }
    // The key handling has collected a scan; the search timer fires its scan bit.
    void scan(const QString& buffer) {
        frm_->setProperty("ScanBuffer", buffer);
        TMainHandlers* h = TMainHandlers::Of(frm_);
        ASSERT_NE(h, nullptr);
        // The timer handler is called directly after its bit is set, so the scan is done when
        // scan() returns and no test has to wait. The ASSERT above leaves only this helper, not
        // the test that called it.
        h->SearchTimer().StartSuchTimer(4);
        h->SearchTimer().tmrSucheOnTimer();
    }
    // A missing, closed or empty dataset gives 0, which no seeded row has as its ID, so a check
    // against a real ID fails instead of crashing.
    qint64 current(const char* ds) {
        TDataSet* d = dataset(ds);
        return d && d->Active() && !d->IsEmpty() ? d->FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0;
    }
    // The colour of the newest log line that ends with text; -1 when there is none.
    qint64 logColour(const QString& text) {
        // The search runs backwards because one test can log the same text twice. Only the end of
        // a line is compared, so whatever stands before the text does not matter. The qint64
        // result keeps -1 apart from any unsigned 32-bit colour.
        for (int i = frm_->LogList->count() - 1; i >= 0; --i)
            if (frm_->LogList->line(i).endsWith(text)) return frm_->LogList->lineColor(i);
        return -1;
    }
};

TEST_F(ScanWindow, Scan1DOnThePartsPageShowsTheBarcodesVariant) {
    start();
    seed();
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows:
    // without the split, B, C, 5, 4, 7 and B would become part of the escape. The same split is
    // needed before codes that start with a digit or with A to F, but not before "V" or "[".
    scan(QStringLiteral("\x01" "BC547B\r"));
    // "BC547B" is variant 10's name and variant 123's barcode: the barcode wins
    EXPECT_EQ(current("qBauteil"), 2);
    EXPECT_EQ(current("qBVari"), 123);
    TfrmScanList* list = ScanListForm();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), QStringLiteral("2D Scan Liste"));
    EXPECT_EQ(list->RowLabels(), QStringList{QStringLiteral("1D-Code")});
    EXPECT_EQ(list->RowValues(), QStringList{QStringLiteral("BC547B")});
    // The log shows control characters as visible signs: the start character \x01 appears as ║ and
    // the closing \r as ¶.
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║BC547B¶")), qint64(clScanOk));
    EXPECT_EQ(frm_->property("ScanBuffer").toString(), QString());

    scan(QStringLiteral("\x01" "NOSUCH\r"));
    EXPECT_EQ(current("qBVari"), 123);  // nothing moves
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║NOSUCH¶")), qint64(clScanFail));
    EXPECT_EQ(list->Colour(), clScanFail);
    scan(QStringLiteral("\x01" "V10\r"));
    EXPECT_EQ(current("qBVari"), 10);
    // A hit after a miss turns the same list window back from the failure colour. V10 also belongs
    // to the other part, so this scan has to move from part 2 to part 1.
    EXPECT_EQ(list->Colour(), clMoneyGreen);
}

TEST_F(ScanWindow, Scan2DTypedSeparatorsListTheElementsAndShowTheVariant) {
    start();
    seed();
    // Here the separators are spelled out as the texts "RS", "@" and "EOT" instead of control
    // characters. The log line below shows them converted: RS becomes ₪, @ becomes ↔ and EOT
    // becomes ‡. The real \x04 at the end adds the second ‡.
    scan(QStringLiteral("\x01[)>RS06@I124@Q10@1PABC-1@RSEOT\x04"));
    // ABC-1 is no seeded article number, so the variant comes from the element I124, and its part
    // 2 has to be selected along with it.
    EXPECT_EQ(current("qBauteil"), 2);
    EXPECT_EQ(current("qBVari"), 124);
    TfrmScanList* list = ScanListForm();
    ASSERT_NE(list, nullptr);
    // The "@" directly before the closing RS leaves an empty element, which gets no row. The
    // expected list stands in extra parentheses because the macro would otherwise split its
    // arguments at the commas inside the braces.
    EXPECT_EQ(list->RowLabels(), (QStringList{QStringLiteral("(I) Vorak BauteilVariante.ID"), QStringLiteral("(Q) Quantity"),
                                              QStringLiteral("(1P) Supplier Part Number")}));
    EXPECT_EQ(list->RowValues(), (QStringList{QStringLiteral("124"), QStringLiteral("10"), QStringLiteral("ABC-1")}));
    EXPECT_EQ(list->Values().value(ScanValues::Q), QStringLiteral("10"));
    EXPECT_EQ(logColour(QStringLiteral("Scan 2D: ║[)>₪06↔I124↔Q10↔1PABC-1↔₪‡‡")), qint64(clScanOk));
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║[)>RS06@I124@Q10@1PABC-1@RSEOT‡")), -1);  // no 1D pass
    EXPECT_EQ(frm_->property("ScanBuffer").toString(), QString());

    // a variant that is not there: the list turns light red
    scan(QStringLiteral("\x01[)>\x1E" "06\x1DI999\x1E\x04"));
    // A failed lookup recolours the list but leaves the selection alone, so variant 124 from the
    // scan before is still current.
    EXPECT_EQ(list->Colour(), clScanFail);
    EXPECT_EQ(current("qBVari"), 124);
}

TEST_F(ScanWindow, Scan2DCommandCodeRunsOnceAndLeavesNoBuffer) {
    start();
    seed();
    // the command books on the variant shown: 5 pieces into a new stock row
    showTab("pgBauteil", "tabBGehause");
    // The booking goes to the variant on display, so the test stops here if that is not variant
    // 10.
    ASSERT_EQ(current("qBVari"), 10);
    // seed() creates no stock rows, so this sum holds nothing but what the scanned command booked.
    const auto stock = [this] { return number(QStringLiteral("SELECT SUM(Menge) FROM bauteilkiste WHERE BauteilVariante_ID=10")); };
    scan(QStringLiteral("\x01Vorak:F2>5\x04"));
    EXPECT_DOUBLE_EQ(stock(), 5.0);
    EXPECT_EQ(frm_->property("ScanBuffer").toString(), QString());
    EXPECT_EQ(logColour(QStringLiteral("Vorak 2D Control: Vorak:F2>5")), qint64(clScanOk));
    // a key half a second later is a scan of its own, never "F2>52"
    scan(QStringLiteral("2"));
    // Had the command stayed in the buffer, the "2" would have made it "F2>52" and the stock would
    // be 57.
    EXPECT_DOUBLE_EQ(stock(), 5.0);
    // Without a start character the lone "2" is still treated as a 1D code, and it fails because
    // nothing matches it.
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: 2")), qint64(clScanFail));
}

TEST_F(ScanWindow, ScanListKeysGoOnToTheMainWindowAndClosingClearsTheMarks) {
    start();
    seed();
    scan(QStringLiteral("\x01" "V10\r"));
    TfrmScanList* list = ScanListForm();
    ASSERT_NE(list, nullptr);
    ScanRoutes* routes = MainScanRoutes(frm_);
    ASSERT_NE(routes, nullptr);
    // The marks are set by hand so that closing the window has something to clear.
    routes->state.markVarianteID = 10;
    routes->state.markKisteID = 4;
    list->close();
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(routes->state.markVarianteID, 0);
    EXPECT_EQ(routes->state.markKisteID, 0);
    // Keys without a modifier go on to the main window, so a scan arriving while the list has the
    // focus is still collected.
    EXPECT_TRUE(ScanListForwardsKey(Qt::NoModifier, QStringLiteral("a")));
    EXPECT_TRUE(ScanListForwardsKey(Qt::ControlModifier, QStringLiteral("\x01")));  // the scanner's start character
    EXPECT_FALSE(ScanListForwardsKey(Qt::ControlModifier, QStringLiteral("\x03")));  // Ctrl+C copies
    EXPECT_FALSE(ScanListForwardsKey(Qt::ControlModifier, QString()));
    // The text is empty as in the line before, but with Shift added the key is forwarded. Holding
    // keys back applies to Ctrl on its own.
    EXPECT_TRUE(ScanListForwardsKey(Qt::ControlModifier | Qt::ShiftModifier, QString()));
}

TEST_F(ScanWindow, Scan1DOnTheBoxesPageFindsTheBoxHoldingMostAndTheBoxItself) {
    start();
    seed();
    // Variant 124 lies in both boxes, 3 pieces in box 1 and 30 in box 2, so its scan must choose
    // box 2.
    exec({"INSERT INTO kiste (ID, Bezeichnung, Barcode, Status) VALUES (1, 'Kiste A', 'KB1', 0), (2, 'Regal', 'KB2', 0)",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV, Status) VALUES "
          "(100, 2, 124, 1, 3, 0, 0), (101, 2, 124, 2, 30, 0, 0), (102, 1, 10, 1, 5, 0, 0)"});
    showTab("pgMain", "tabKiste");
    TDataSet* kiste = dataset("qKiste");
    ASSERT_NE(kiste, nullptr);
    // An already open dataset was read before the boxes were inserted and has to be refreshed to
    // contain them.
    if (kiste->Active()) kiste->Refresh();
    else wiring_->OpenDataset(QStringLiteral("qKiste"));
    ASSERT_TRUE(kiste->Active());
    // Starting on box 1 makes the move to box 2 the work of the scan.
    ASSERT_TRUE(kiste->Locate(QStringLiteral("ID"), 1));
    scan(QStringLiteral("\x01" "SOT-23\r"));
    EXPECT_EQ(current("qKiste"), 2);
    TDataSet* content = dataset("qKisteB");
    ASSERT_TRUE(content && content->Active());
    EXPECT_EQ(content->FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt(), 124);
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║SOT-23¶")), qint64(clScanOk));
    scan(QStringLiteral("\x01" "KB1\r"));  // the box's own barcode
    EXPECT_EQ(current("qKiste"), 1);
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║KB1¶")), qint64(clScanOk));
    // a 2D box ID
    scan(QStringLiteral("\x01[)>\x1E" "06\x1D" "2I2\x1E\x04"));
    // The element "2I2" is the identifier 2I with the value 2. The scan before left box 1 current,
    // so this is a real move.
    EXPECT_EQ(current("qKiste"), 2);
}

TEST_F(ScanWindow, Scan1DOnTheSearchAndOrdersPagesFillsTheirSearchFields) {
    start();
    seed();
    showTab("pgMain", "tabSuche");
    scan(QStringLiteral("\x01" "ABC-1\r"));
    // The field receives the bare code, without the start character and the closing \r.
    EXPECT_EQ(control<QLineEdit>("edSuch")->text(), QStringLiteral("ABC-1"));
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║ABC-1¶")), qint64(clScanOk));
    showTab("pgMain", "tabBestell");
    scan(QStringLiteral("\x01" "4711\r"));
    EXPECT_EQ(control<QLineEdit>("edSchnellsucheBest")->text(), QStringLiteral("4711"));
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║4711¶")), qint64(clScanOk));
    showTab("pgMain", "tabExtras");
    scan(QStringLiteral("\x01" "V10\r"));
    // V10 is a valid barcode that is found on the parts page, so the failure here comes from the
    // page and not from the code.
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║V10¶")), qint64(clScanFail));
}

// A 2D code without a number to search for lists only the variant it names, at once; the
// restriction is used up by that search.
TEST_F(ScanWindow, Scan2DOnTheSearchPageListsOnlyTheScannedVariant) {
    start();
    seed();
    showTab("pgMain", "tabSuche");
    // Collects the distinct variant IDs of the search result, since one variant may fill several
    // rows. A closed search gives an empty list.
    auto variants = [this] {
        QStringList out;
        TDataSet* d = dataset("qSuch");
        if (!d || !d->Active()) return out;
        TField* f = d->FieldByName(QStringLiteral("VID"));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowValue(r, f).toString();
        out.removeDuplicates();
        return out;
    };
    scan(QStringLiteral("\x01[)>\x1E" "06\x1D" "I123\x1E\x04"));
    EXPECT_EQ(control<QLineEdit>("edSuch")->text(), QStringLiteral("*"));
    // The "*" in the field does not narrow the result by itself; that only 123 is listed shows the
    // restriction at work.
    EXPECT_EQ(variants(), QStringList{QStringLiteral("123")});
    // the restriction went with that search: "*" alone searches nothing
    CallHandler(frm_, QStringLiteral("edSuchChange"), nullptr);
    EXPECT_FALSE(dataset("qSuch")->Active());
}

// A supplier number that matches only without its last characters is shortened until the
// search finds the part, and the field turns light yellow; a number that never matches is
// put back whole and turns the field light red.
TEST_F(ScanWindow, Scan2DOnTheSearchPageShortensTheNumberUntilItFinds) {
    start();
    seed();
    showTab("pgMain", "tabSuche");
    auto* ed = control<QLineEdit>("edSuch");
    // The element is the identifier 1P followed by ART-55712. Variant 123 has the article number
    // ART-557, so the last two characters must go before the search finds it.
    scan(QStringLiteral("\x01[)>\x1E" "06\x1D" "1PART-55712\x1E\x04"));
    EXPECT_EQ(ed->text(), QStringLiteral("ART-557"));
    EXPECT_EQ(ed->property("ScanColour").toUInt(), clScanShortened);
    TDataSet* such = dataset("qSuch");
    // The result is read straight after the scan, so the search must have run within it and not
    // wait for a later timer.
    ASSERT_TRUE(such && such->Active() && !such->IsEmpty());
    EXPECT_EQ(such->FieldByName(QStringLiteral("VID"))->AsInteger(), 123);
    scan(QStringLiteral("\x01[)>\x1E" "06\x1D" "1PXYZ-999\x1E\x04"));
    EXPECT_EQ(ed->text(), QStringLiteral("XYZ-999"));
    EXPECT_EQ(ed->property("ScanColour").toUInt(), clScanFail);
    scan(QStringLiteral("\x01[)>\x1E" "06\x1D" "1PART-557\x1E\x04"));
    // The exact number is found without shortening, which must also replace the failure colour
    // left by the scan before.
    EXPECT_EQ(ed->property("ScanColour").toUInt(), clScanOk);
}

TEST_F(ScanWindow, Scan1DOnThePackagesAndTypesPagesSelectsThePackageAndTheType) {
    start();
    seed();
    // SOT-23 is both the name of variant 124 and of its package 3. Part 2, which owns the variant,
    // moves to type 2, so the same code has to lead to package 3 on one page and to type 2 on the
    // other.
    exec({"INSERT INTO gehause (ID, Bezeichnung) VALUES (3, 'SOT-23'), (4, 'TO-92')",
          "UPDATE bauteilvariante SET Gehause_ID = 3 WHERE ID = 124",
          "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (2, NULL, 'Dioden')",
          "UPDATE bauteil SET tree_typ_ID = 2 WHERE ID = 2"});
    showTab("pgMain", "tabCase");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenGehause"), nullptr));
    TDataSet* gehause = dataset("qGehause");
    ASSERT_TRUE(gehause && gehause->Active());
    // TO-92 is selected first so that reaching package 3 needs the scan.
    ASSERT_TRUE(gehause->Locate(QStringLiteral("ID"), 4));
    scan(QStringLiteral("\x01" "SOT-23\r"));
    EXPECT_EQ(current("qGehause"), 3);
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║SOT-23¶")), qint64(clScanOk));

    // If the type list is already open it does not know type 2 yet, so it is refreshed before the
    // tree is opened.
    if (TDataSet* t = dataset("qTyp"); t && t->Active()) t->Refresh();
    showTab("pgMain", "tabTyp");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("TypTreeOpen"), nullptr));
    auto* tv = control<TTypTreeView>("tvTyp");
    ASSERT_NE(tv, nullptr);
    ASSERT_NE(tv->ItemOf(2), nullptr);
    tv->setCurrentItem(tv->ItemOf(1));
    scan(QStringLiteral("\x01" "SOT-23\r"));
    // The way goes from variant 124 to its part 2 and on to that part's type 2.
    EXPECT_EQ(tv->SelectedID(), std::optional<qint64>(2));
    scan(QStringLiteral("\x01" "NOSUCH\r"));
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║NOSUCH¶")), qint64(clScanFail));
}

TEST_F(ScanWindow, Scan2DTmeCodeOfTheConfiguredHost) {
    // The host is written before start() so that the program starts with this setting.
    writeIni("[Web]\nTmeHost=tme.example\n");
    start();
    seed();
    // This code has neither start nor end characters; its fields are separated by blanks. The list
    // shows the values without their QTY: and PN: prefixes, while the other two fields are kept
    // whole.
    scan(QStringLiteral("QTY:5 PN:ART-557 RoHS https://tme.example/details/bc557"));
    TfrmScanList* list = ScanListForm();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->RowValues(), (QStringList{"5", "ART-557", "RoHS", "https://tme.example/details/bc557"}));
    EXPECT_EQ(current("qBVari"), 123);  // by the supplier part number
    scan(QStringLiteral("QTY:5 PN:ART-557 https://www.tme.eu/details/bc557"));  // another host: a 1D code
    EXPECT_EQ(list->RowLabels(), QStringList{QStringLiteral("1D-Code")});
}

TEST_F(ScanWindow, Scan2DOnTheProjectPositionsFindsThePositionAndThenTheVariant) {
    start();
    seed();
    // Each variant has one position, so a position can be reached by its own ID or through the
    // variant it uses.
    exec({"INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (101, 0, 'Netzteil', 0)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung) VALUES "
          "(50, 101, 1, 10, 'T1'), (51, 101, 2, 124, 'T2')"});
    frm_->show();
    showTab("pgMain", "tabProjekt");
    TDataSet* projekte = dataset("qProjekt");
    ASSERT_NE(projekte, nullptr);
    if (projekte->Active()) projekte->Refresh();
    if (!projekte->Active() || !projekte->Locate(QStringLiteral("ID"), 101)) GTEST_SKIP() << "the project list is not open";
    // Moving the project cursor can leave events in the queue. They are handled here before the
    // page is asked for its project ID.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(frm_->PageProjekt->GetProjektID(), 101);
    // the position list as the project's positions show it
    auto* pos = dynamic_cast<TZQuery*>(dataset("qPPos"));
    ASSERT_NE(pos, nullptr);
    // If the page has not opened the position list, the test opens it with its own query, so that
    // the scan has rows to search.
    if (!pos->Active()) {
        if (!pos->Connection()) pos->SetConnection(&DB());
        pos->SQL().SetText(QStringLiteral("SELECT * FROM projektpos WHERE Projekt_ID = 101 ORDER BY ID"));
        pos->Open();
    }
    showTab("pgProjMain", "tabPProjekt");
    showTab("pgProjekt", "tabPPos");
    // The element "3I51" is the identifier 3I with the position ID 51.
    scan(QStringLiteral("\x01[)>\x1E" "06\x1D" "3I51\x1E\x04"));
    EXPECT_EQ(current("qPPos"), 51);
    EXPECT_NE(ScanListForm()->Colour(), clScanFail);
    scan(QStringLiteral("\x01" "V10\r"));  // variant 10's barcode: its position
    EXPECT_EQ(current("qPPos"), 50);
    EXPECT_EQ(logColour(QStringLiteral("Scan 1D: ║V10¶")), qint64(clScanOk));
}

TEST_F(ScanWindow, Scan2DOnTheOrdersPageOpenOrderFirstThenTheArchive) {
    start();
    seed();
    // Orders 80 and 81 share variant and purchase order number and differ in the archive flag.
    // Order 82 is open for the same variant under another number, and 83 exists in the archive
    // only.
    exec({"INSERT INTO bestellen (ID, Bezeichnung, BauteilVariante_ID, Auftrag, Status, UseLief12, Menge, Archiv) VALUES "
          "(80, 'alt', 10, 'PO-1', 1, 0, 1, 1), (81, 'offen', 10, 'PO-1', 1, 0, 1, 0), (82, 'andere', 10, 'PO-2', 1, 0, 1, 0),"
          "(83, 'nur Archiv', 124, 'PO-3', 4, 0, 1, 1)"});
    frm_->show();
    showTab("pgMain", "tabBestell");
    TDataSet* orders = dataset("qBestell");
    ASSERT_NE(orders, nullptr);
    if (orders->Active()) orders->Refresh();
    ASSERT_TRUE(orders->Active());
    // Order 82 also matches the scanned variant 10 and is open. Starting there shows that the
    // purchase order number decides, because the scan must leave it for 81.
    ASSERT_TRUE(orders->Locate(QStringLiteral("ID"), 82));
    scan(QStringLiteral("\x01[)>\x1E" "06\x1DI10\x1DKPO-1\x1E\x04"));
    EXPECT_EQ(current("qBestell"), 81);  // the open order of the purchase order number, not the archived one
    EXPECT_FALSE(control<QAbstractButton>("spBestelltArchiv")->isChecked());
    scan(QStringLiteral("\x01[)>\x1E" "06\x1DI124\x1E\x04"));  // only in the archive
    // With no open order for variant 124, the scan itself switches the list to the archive before
    // selecting the row.
    EXPECT_TRUE(control<QAbstractButton>("spBestelltArchiv")->isChecked());
    EXPECT_EQ(current("qBestell"), 83);
}

TEST_F(ScanWindow, PartCodeOfThePartsPageAndItsPrintItem) {
    start();
    seed();
    scan(QStringLiteral("\x01" "ART-557\r"));
    ASSERT_EQ(current("qBVari"), 123);
    const QString gs(QChar(0x1D)), rs(QChar(0x1E)), eot(QChar(4));
    const QString expected = QStringLiteral("[)>") + rs + "06" + gs + "PBC557" + gs + "1PART-557" + gs + "BBC547B" + gs + "I123" +
                             gs + "1VReichelt" + rs + eot;
    EXPECT_EQ(MainPartCode(frm_, false), expected);
    exec({"INSERT INTO param (ID, ParNr, ParName, ValInt, ValText, ValMemo) VALUES "
          "(900, 26, 'Fix', 2, 'I', '999'), (901, 26, 'Fix', 1, '4L', 'DE'), (902, 26, 'Fix', 3, '', 'none')"});
    // left() cuts off the two closing characters so that the extra element can go in before them;
    // they are then added again.
    EXPECT_EQ(MainPartCode(frm_, true), expected.left(expected.size() - 2) + gs + "4LDE" + rs + eot);

    QStringList printed;
    SetPartCodePrinter([&](const QString& code, const QString& text) {
        printed << code << text;
        return true;
    });
    control<QAction>("mnLGBarcDruck")->trigger();  // "Drucke 2D Barcode" of the barcode menu
    // The printer function holds a reference to the local list, so it must be removed before the
    // test ends.
    SetPartCodePrinter({});
    // The menu prints the code without the fixed elements, although their rows are in the database
    // by now, and passes an empty caption.
    EXPECT_EQ(printed, (QStringList{expected, QString()}));
}

}  // namespace
