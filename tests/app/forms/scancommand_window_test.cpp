// The program's own command codes in the window the program shows: a scanned "Vorak:" code
// presses the page's stock buttons (or nothing on another page or in read-only mode), and the
// log page's "2D" button offers the codes to print.
#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "labels/forms/fScaner.h"
#include "labels/forms/labelprinter_qt.h"
#include "labels/labeldevice.h"
#include "labels/labelprinter.h"
#include "labels/forms/scancommand_form.h"
#include "foundation/logmsg.h"
#include "labels/scancommand.h"
#include "mainwindow_fixture.h"

using namespace vorak;

namespace {

// One variant with a stock row of 10 pieces.
class ScanCommandWindow : public test::MainWindowTest {
protected:
    void seed() {
        // A single variant with a single stock row, so every booking has to show up in row 100.
        // Both tabs are shown at the end because the command acts on the page in view.
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4')",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) VALUES (100, 1, 10, 1, 10, 0)",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgMain", "tabBauteil");
        showTab("pgBauteil", "tabBGehause");
    }
    void scan(const QString& buffer) {
        frm_->setProperty("ScanBuffer", buffer);
        TMainHandlers* h = TMainHandlers::Of(frm_);
        ASSERT_NE(h, nullptr);
        // Running the timer handler directly finishes the scan before the helper returns.
        h->SearchTimer().StartSuchTimer(4);
        h->SearchTimer().tmrSucheOnTimer();
    }
    // This reads the database and not the open dataset, so a change that is still being edited
    // does not show here.
    double menge() { return number(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=100")); }
    int journalRows() { return int(number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung"))); }
    bool logged(const QString& text) {
        for (int i = 0; i < frm_->LogList->count(); ++i)
            if (frm_->LogList->line(i).endsWith(text)) return true;
        return false;
    }
};

}  // namespace

TEST_F(ScanCommandWindow, StockCodesPressTheVariantsButtons) {
    start();
    seed();
    scan(QStringLiteral("\x01Vorak:F2>-1\x04"));
    EXPECT_DOUBLE_EQ(menge(), 9.0);
    // Every successful booking adds one journal row, so the count also reveals a booking that was
    // made twice or not at all.
    EXPECT_EQ(journalRows(), 1);
    EXPECT_TRUE(logged(QStringLiteral("Vorak 2D Control: Vorak:F2>-1")));
    scan(QStringLiteral("\x01Vorak:F2>5\x04"));
    // The amounts add up: 10 - 1 = 9, then 9 + 5 = 14.
    EXPECT_DOUBLE_EQ(menge(), 14.0);
    // malformed amounts and other pages: nothing
    scan(QStringLiteral("\x01Vorak:F2>0\x04"));
    scan(QStringLiteral("\x01Vorak:F2>x\x04"));
    showTab("pgMain", "tabKiste");
    scan(QStringLiteral("\x01Vorak:F2>-1\x04"));
    // The zero, the letter and the code scanned on the boxes page must all leave the 14 as it is,
    // with no third journal row.
    EXPECT_DOUBLE_EQ(menge(), 14.0);
    EXPECT_EQ(journalRows(), 2);
}

TEST_F(ScanCommandWindow, StockSubPageCodeChangesTheStockRow) {
    start();
    seed();
    showTab("pgBauteil", "tabBKiste");
    TDataSet* kiste = dataset("qBKiste");
    ASSERT_TRUE(kiste && kiste->Active() && !kiste->IsEmpty());
    // The same command reaches other buttons on this sub-page. The expected 10 - 2 = 8 is read
    // from the dataset, since the database has no new value until the row is saved.
    scan(QStringLiteral("\x01Vorak:F2>-2\x04"));
    // the stock row's own buttons leave it in edit state until it is saved
    EXPECT_DOUBLE_EQ(kiste->FieldByName(QStringLiteral("Menge"))->AsFloat(), 8.0);
}

TEST_F(ScanCommandWindow, ReadOnlyStartIgnoresTheCodeButLogsIt) {
    // The setting has to be in place before start(). The seed rows still get in because the test
    // writes them to the database itself.
    writeIni("[Programm]\nStartRO=1\n");
    start();
    seed();
    // Without this check an unchanged stock could also mean that the program never was in
    // read-only mode.
    ASSERT_TRUE(frm_->ReadOnlyMode());
    scan(QStringLiteral("\x01Vorak:F2>-1\x04"));
    EXPECT_DOUBLE_EQ(menge(), 10.0);
    EXPECT_TRUE(logged(QStringLiteral("Vorak 2D Control: Vorak:F2>-1")));
}

TEST_F(ScanCommandWindow, CodeWhileADialogIsOpenPressesNothing) {
    start();
    seed();
    QMessageBox box;
    box.setModal(true);
    // show() returns at once, while exec() would block the test until somebody closes the box.
    box.show();
    ASSERT_NE(QApplication::activeModalWidget(), nullptr);
    // The command is run directly, without buffer and timer, and is passed without its "Vorak:"
    // prefix.
    RunScanCommand(frm_, QStringLiteral("F2>-1"));
    box.close();
    EXPECT_DOUBLE_EQ(menge(), 10.0);
}

TEST_F(ScanCommandWindow, LogPageButtonOffersTheCodesToPrint) {
    start();
    seed();
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraLog");
    click("spEx2DVorak");
    auto* pop = control<QMenu>("pop2DVorak");
    ASSERT_TRUE(pop && pop->isVisible());
    QStringList captions;
    // Separators have no caption of their own to compare, so they are recorded as "-" to check
    // their place in the menu too.
    for (QAction* a : pop->actions()) captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    pop->close();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Bauteil Lagerbuchung Menge -1"), QStringLiteral("Projekt Lagerbuchung"),
                                     QStringLiteral("ProjektPos setze Status \"aktiv\""), QString::fromUtf8("Einzelgeräte Status"),
                                     QStringLiteral("Projekt Historie Status"), QStringLiteral("Bestellung Geliefert"),
                                     QStringLiteral("Bestellung Eingelagert"), QStringLiteral("-"),
                                     QStringLiteral("Scanner Analyse"), QStringLiteral("Hilfe")}));
    QList<std::pair<QString, QString>> printed;
    // Takes the place of real printing and records each code with its caption. It refers to a
    // local list and is therefore removed again after the loop.
    SetCommandCodePrinter([&](const QString& code, const QString& text) {
        printed.append({code, text});
        return true;
    });
    struct Item {
        const char* name;
        const char* code;
        const char* caption;
    };
    // A sample across the command groups. Some entries, such as status 6, are not among the
    // top-level captions; the actions are found by object name, so no submenu has to be opened.
    const Item items[] = {{"mn2DVorakBL", "Vorak:F2>-1", "Bauteil Lagerbuchung Menge -1"},
                          {"mn2DVorakPES6", "Vorak:F3>PES6", "Einzelgeräte Status 6"},
                          {"mn2DVorakHS0N", "Vorak:F3>HS0N", "Historie Status 0 Neu"},
                          {"mn2DVorakE", "Vorak:F4>E", "Bestellung Eingelagert"}};
    for (const Item& i : items) control<QAction>(i.name)->trigger();
    SetCommandCodePrinter({});
    // The loop below indexes four entries, so a wrong count must stop the test first. In the loop,
    // mid(6) strips "Vorak:", which turns "Vorak:F3>PES6" into the "F3>PES6" that the parser
    // expects.
    ASSERT_EQ(printed.size(), 4);
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(printed[n].first, QString::fromUtf8(items[n].code));
        EXPECT_EQ(printed[n].second, QString::fromUtf8(items[n].caption));
        // every printed code is one the executor understands
        EXPECT_NE(ParseScanCommand(printed[n].first.mid(6)).kind, ScanCommand::None) << items[n].code;
    }
}

// Line 20 ordered 10 packs of 10 from supplier 3.
TEST_F(ScanCommandWindow, OrderCodesTakeTheQuantityOverAndPressTheBookingButton) {
    start();
    // Pins the decimal separator to a point, so the amounts do not depend on the machine's
    // regional settings.
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    exec({
        "INSERT INTO adr (ID, Bezeichnung, Lieferant, Gesperrt) VALUES (3, 'Muster', 1, 0)",
        "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
        "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
        "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, EPreis) VALUES (5, 1, 'BC547B', 0, 0, 1.0)",
        "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, EPreis, EPreisM, MengeEP, VPEMenge) "
        "VALUES (10, 1, 5, 3, 'M-547', 1, 20, 200, 10, 10)",
        "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Bauteil_ID, BauteilVariante_ID, Status, UseLief12, Menge, "
        "Lief1_Adr_ID, Lief1_BauteilAdr_ID, Lief1_EPreis, Lief1_MengeVPE, Archiv) "
        "VALUES (20, 'BC547B', 'A/1', 1, 5, 1, 1, 100, 3, 10, 25, 10, 0)",
    });
    frm_->show();
    showTab("pgMain", "tabBestell");
    TDataSet& list = *dataset("qBestell");
    // The order commands work on the current row, so the order has to be selected before any of
    // them runs.
    ASSERT_TRUE(list.Locate("ID", 20));
    QCoreApplication::processEvents();
    // Looks the field up anew on each call, so every check sees the value after the latest
    // command.
    const auto field = [&list](const char* name) { return list.FieldByName(QLatin1String(name))->AsVariant(); };

    // any other "F4" code only takes the ordered quantity over
    RunScanCommand(frm_, QStringLiteral("F4>X"));
    // The order is for 10 packs, which make up the 100 pieces in Menge. The 10 is only filled in
    // as the delivered quantity; the running sum stays null until it is booked.
    EXPECT_DOUBLE_EQ(field("Lief_MengeVPE").toDouble(), 10);
    EXPECT_TRUE(field("Lief_MengeVPESum").isNull());  // nothing booked

    // "F4>L": then "Als geliefert buchen"
    RunScanCommand(frm_, QStringLiteral("F4>L"));
    // Booking adds the 10 packs to the sum, and with nothing left open the status goes from 1 to
    // 2.
    EXPECT_DOUBLE_EQ(field("Lief_MengeVPESum").toDouble(), 10);
    EXPECT_EQ(field("Status").toInt(), 2);  // all packs delivered
    // a second code: the button is off now, nothing is counted twice
    ASSERT_FALSE(control<QWidget>("btnBestellLiefBuch")->isEnabled());
    RunScanCommand(frm_, QStringLiteral("F4>L"));
    // A second booking would have raised the sum to 20.
    EXPECT_DOUBLE_EQ(field("Lief_MengeVPESum").toDouble(), 10);
    // on another page an order code does nothing
    list.Cancel();
    showTab("pgMain", "tabBauteil");
    RunScanCommand(frm_, QStringLiteral("F4>X"));
    // The Cancel() above drops whatever was still being edited, so a value left by the earlier
    // codes cannot pass for one filled in here.
    EXPECT_TRUE(list.FieldByName(QStringLiteral("Lief_MengeVPE"))->IsNull());
}

TEST_F(ScanCommandWindow, ScannerAnalysisOpensFromTheMenuAndKeepsTheKeysToItself) {
    start();
    seed();
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraLog");
    click("spEx2DVorak");
    auto* pop = control<QMenu>("pop2DVorak");
    ASSERT_TRUE(pop && pop->isVisible());
    pop->close();
    // Emptied first, so that the check at the end speaks only about the keys typed into the
    // analysis window.
    frm_->setProperty("ScanBuffer", QString());
    QStringList tabs, log;
    QObject* owner = nullptr;
    bool modal = false;
    QString caption;
    // Replaces the step that runs the dialog. The window is shown without blocking, and everything
    // needed later is copied out while it still exists, because it is gone once the action
    // returns.
    TfrmScaner::RunSeam() = [&](TfrmScaner& w) {
        owner = w.parent();
        modal = w.isModal();
        caption = w.windowTitle();
        w.show();
        QCoreApplication::processEvents();
        auto* pg = w.findChild<TPageControl*>(QStringLiteral("pgMain"));
        for (int i = 0; pg && i < pg->count(); ++i) tabs << pg->tabText(i);
        QWidget* list = w.findChild<QWidget*>(QStringLiteral("logKey"));
        list->setFocus();
        // a scanner's keys: Ctrl+A for the start character, then the code and Enter
        QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(list, QStringLiteral("Vorak:F2>-1"));
        QTest::keyClick(list, Qt::Key_Return);
        auto* l = w.findChild<QListWidget*>(QStringLiteral("logKey"));
        for (int i = 0; i < l->count(); ++i) log << l->item(i)->text();
    };
    control<QAction>("mnScanerAnalyse")->trigger();
    // The replacement refers to locals of this test, so the normal modal run is put back for
    // whoever opens the window next.
    TfrmScaner::RunSeam() = [](TfrmScaner& w) { w.exec(); };
    EXPECT_EQ(owner, frm_);
    EXPECT_TRUE(modal);
    EXPECT_EQ(caption, QStringLiteral("Scanner Analyse"));
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("2D"), QStringLiteral("2D-Sonderzeichen"), QStringLiteral("1D")}));
    // Ctrl+A arrives as the character 1. The log gives its name, then its hexadecimal and decimal
    // value; for Enter these are 0D and 13.
    EXPECT_TRUE(log.contains(QStringLiteral("KP: [SOH]  01 1"))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("KP: [CR]  0D 13")));
    // the window is freed when it closes, and the main window collected none of the keys
    EXPECT_EQ(frm_->findChild<TfrmScaner*>(), nullptr);
    EXPECT_TRUE(frm_->property("ScanBuffer").toString().isEmpty());
    // The typed keys spell a valid booking command, so the unchanged stock shows that it was only
    // displayed and not carried out.
    EXPECT_DOUBLE_EQ(menge(), 10.0);
}

// The printed command code is one a scanner reads back: the DataMatrix on the label holds the
// code, the caption stands under it.
TEST_F(ScanCommandWindow, PrintedStockCodeReadsBackAsItsCommand) {
    // Reading the code back needs an external program; where it is not installed the test is
    // skipped and does not fail.
    if (QStandardPaths::findExecutable(QStringLiteral("dmtxread")).isEmpty()) GTEST_SKIP() << "dmtxread missing (dmtx-utils)";
    start();
    seed();
    // A catalog with one made-up printer, so the test does not depend on the printers set up on
    // the machine.
    class OnePrinter : public PrinterCatalog {
    public:
        QStringList printers() const override { return {QStringLiteral("Recorder")}; }
        QString current() const override { return QStringLiteral("Recorder"); }
        bool select(const QString&) override { return true; }
    } catalog;
    // Records the drawing operations instead of printing them, so the image and the texts can be
    // picked out afterwards.
    RecordingLabelDevice device(300, 300);
    device.setPaper(QRect(0, 0, 720, 4000), QRect(10, 30, 700, 3900));
    SetMainLabelDevice(&device, &catalog);
    // Answers the print dialog with yes at once, as a real dialog would wait for a user.
    MainLabelPrinter().printDialog = [](LabelDevice&) { return true; };
    control<QAction>("mn2DVorakBL")->trigger();
    // The device and the catalog are locals, so the program must let go of them before they are
    // destroyed. The recorded operations stay readable.
    SetMainLabelDevice(nullptr, nullptr);
    QImage code;
    QStringList texts;
    for (const LabelOp& op : device.ops) {
        if (op.kind == LabelOp::Image) code = op.image;
        if (op.kind == LabelOp::Text) texts << op.text;
    }
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(texts, QStringList{QStringLiteral("Bauteil Lagerbuchung Menge -1")});
    const QString file = dir_.file(QStringLiteral("code.png"));
    // A DataMatrix needs an empty margin to be found. The image grows by 40 pixels each way, and
    // drawing it at 20, 20 leaves 20 white pixels on every side.
    QImage framed(code.width() + 40, code.height() + 40, QImage::Format_RGB32);
    framed.fill(Qt::white);
    // The painter is a temporary that ends with this statement, so drawing is finished before the
    // image is saved.
    QPainter(&framed).drawImage(20, 20, code);
    ASSERT_TRUE(framed.save(file));
    QProcess read;
    read.start(QStringLiteral("dmtxread"), {file});
    ASSERT_TRUE(read.waitForFinished(30000));
    // The output must match byte for byte, so a start character or line end inside the printed
    // code would fail here.
    EXPECT_EQ(read.readAllStandardOutput(), QByteArray("Vorak:F2>-1"));
}
