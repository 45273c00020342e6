// The label sheet dialog from the main window: the parts page's label button opens it,
// choosing a box fills the compartments, the fixed format fills its sizes, and a print
// stores the box's settings.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include "database/dblog.h"
#include "labels/forms/fDruckEtikett.h"
#include "labels/forms/labelprinter_qt.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"
#include "mainwindow_fixture.h"
#include "printer_catalog_fake.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Drives the label sheet dialog from the real main window: a test seeds one stock place in Box 4,
// opens the dialog by a button, works its controls and checks the fields, the kiste row or the
// recorded drawing. open() has to come first, since it starts the program and sets form, which
// in() searches. LabelPrintWindow builds on it with prepare(), which also installs a device
// factory whose recordings end up in ops. The print run, device, catalog and dialog hooks are set
// through free functions, not through the fixture, so they are put back before the test is over.
class LabelDialogWindow : public test::MainWindowTest {
protected:
    // Starts the program, inserts the rows, shows the parts page and presses the button.
    // GTEST_SKIP and ASSERT_NE leave only this function, not the test, so a caller whose button
    // may be absent has to ask IsSkipped() before it touches form.
    void open(const char* button) {
        start();
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Widerstand')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'R 10k')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (10, 1, '0805')",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 1'), (4, 'Box 4')",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosX, LagerPosY, Menge) "
            "VALUES (100, 1, 10, 4, 'A3', 2, 5, 10)",
        });
        frm_->show();
        showTab("pgMain", "tabBauteil");
        if (FindComponent(frm_, QStringLiteral("tabBBauteil"))) showTab("pgBauteil", "tabBBauteil");
        if (!FindComponent(frm_, QLatin1String(button))) GTEST_SKIP() << button << " is not on the window yet";
        click(button);
        form = DruckEtikettForm();
        ASSERT_NE(form, nullptr);
    }
    // Looks a control up below the dialog by name and type. The ASSERT macros need a void
    // function, so a miss is recorded with EXPECT and null is returned to the caller.
    template <class T>
    T* in(const char* name) {
        auto* c = FindComponentAs<T>(form, QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    TfrmDruckEtikett* form = nullptr;
};

TEST_F(LabelDialogWindow, PartsPageButtonOpensTheDialogAndAPrintStoresTheSettings) {
    // The sizes are compared as text below, so the separator is pinned to a comma for the whole
    // test; with a point, 39,5 would not match.
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    open("spBEtikett");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vorak - Etikettendruck"));
    auto* boxes = in<QComboBox>("cboKiste");
    ASSERT_EQ(boxes->count(), 1);  // Box 1 has no stock place
    boxes->setCurrentIndex(boxes->findText(QStringLiteral("Box 4")));
    EXPECT_EQ(form->FachTexts(), QStringList{QStringLiteral("A3 X:2 Y:5")});
    EXPECT_TRUE(in<QComboBox>("cboFach")->isEnabled());

    auto* format = in<TRadioGroup>("rgrpAuswahl");
    format->button(1)->click();
    EXPECT_EQ(in<QLineEdit>("edWidth")->text(), QStringLiteral("39,5"));
    EXPECT_EQ(in<QLineEdit>("edHeight")->text(), QStringLiteral("17,5"));
    EXPECT_FALSE(in<QLineEdit>("edWidth")->isEnabled());
    auto* print = in<QAbstractButton>("btnPrint");
    ASSERT_TRUE(print->isEnabled());

    int runs = 0;
    // Takes the place of the print run, so nothing is drawn. The lambda answers Printed, and the
    // dialog then stores the settings as after a real print.
    SetLabelSheetPrintRun([&](const LabelSheetSettings& s, TZReadOnlyQuery*) {
        ++runs;
        EXPECT_EQ(s.kisteId, 4);
        LabelSheetResult printed;
        printed.outcome = LabelSheetResult::Printed;
        return printed;
    });
    QTest::mouseClick(print, Qt::LeftButton);
    // The lambda refers to the local runs, so it is removed before that variable goes away; a
    // later print would otherwise write through a dead reference.
    SetLabelSheetPrintRun({});
    EXPECT_EQ(runs, 1);
    const QString stored = value(QStringLiteral("SELECT ParEtikett FROM kiste WHERE ID = 4")).toString();
    // Checks the start of the text against fixed characters, because the comparison after it uses
    // the program's own writer on both sides and would not notice a changed format.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("1;9;"))) << stored.toStdString();
    EXPECT_EQ(stored, WriteParEtikett(form->Settings()));

    // closing hides; the button shows the same dialog again
    form->close();
    EXPECT_FALSE(form->isVisible());
    click("spBEtikett");
    EXPECT_EQ(DruckEtikettForm(), form);
    EXPECT_TRUE(form->isVisible());
    // boxes was fetched before the close, so reading it here relies on the dialog having been
    // hidden and not destroyed.
    EXPECT_EQ(boxes->currentText(), QStringLiteral("Box 4"));
}

// A recording printer whose drawing outlives the run.
class KeptLabelRecording : public RecordingLabelDevice {
public:
    // Works in tenths of a millimetre: 254 dots per inch are 10 per millimetre, so a 210 x 297 mm
    // sheet becomes 2100 x 2970.
    KeptLabelRecording(std::vector<LabelOp>* keep, QSize mm) : RecordingLabelDevice(254, 254), keep_(keep) {
        const QRect paper(0, 0, mm.width() * 10, mm.height() * 10);
        setPaper(paper, paper);
    }
    // ops belongs to the base part, which is still whole while this body runs. The assignment
    // replaces what the target held, so after several devices only the last drawing is left.
    ~KeptLabelRecording() override { *keep_ = ops; }

private:
    std::vector<LabelOp>* keep_;
};

class LabelPrintWindow : public LabelDialogWindow {
protected:
    void prepare(QSize paperMm, bool failing = false) {
        open("spBEtikett");
        auto* boxes = in<QComboBox>("cboKiste");
        boxes->setCurrentIndex(boxes->findText(QStringLiteral("Box 4")));
        in<TRadioGroup>("rgrpAuswahl")->button(1)->click();
        in<QLineEdit>("edVersAnz")->setText(QStringLiteral("7"));
        // Each call makes a new device, and all of them copy into the same ops when destroyed, so
        // ops is filled only once the run has let go of its device.
        SetLabelSheetDevice([this, paperMm, failing] {
            auto d = std::make_unique<KeptLabelRecording>(&ops, paperMm);
            d->failBegin = failing;
            return d;
        });
    }
    // The factory holds this fixture's address, so it has to go before the fixture does.
    void TearDown() override {
        SetLabelSheetDevice({});
        LabelDialogWindow::TearDown();
    }
    std::vector<LabelOp> ops;
};

TEST_F(LabelPrintWindow, APrintMovesTheFirstPositionOnAndStoresTheSettings) {
    prepare(QSize(210, 297));
    QTest::mouseClick(in<QAbstractButton>("btnPrint"), Qt::LeftButton);
    EXPECT_EQ(in<QLineEdit>("edVersAnz")->text(), QStringLiteral("8"));  // one label at position 7
    const QString stored = value(QStringLiteral("SELECT ParEtikett FROM kiste WHERE ID = 4")).toString();
    // The settings are stored after the position moved on, so the row holds 8 and no longer the 7
    // typed in prepare().
    EXPECT_EQ(stored, WriteParEtikett(form->Settings()));
    EXPECT_TRUE(stored.contains(QStringLiteral(";8;"))) << stored.toStdString();
    QStringList texts;
    for (const LabelOp& op : ops)
        if (op.kind == LabelOp::Text) texts << op.text;
    // The first text joins box, LagerNr, LagerPosX and LagerPosY, each followed by a point: Box 4,
    // A3, 2 and 5 give [Box 4.A3.2.5.]. The second is part and variant.
    EXPECT_TRUE(texts.contains(QStringLiteral("[Box 4.A3.2.5.]"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("R 10k: 0805"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(dialogs_.messages.isEmpty());
}

// The sheet goes through the run's label printer too: the label printer among two installed
// printers first, then the printer and copies of the last print dialog.
TEST_F(LabelPrintWindow, SheetsPrintOnTheChosenLabelPrinter) {
    prepare(QSize(210, 297));
    // The downcast holds because the factory from prepare() makes a KeptLabelRecording, which
    // derives from RecordingLabelDevice.
    SetLabelPrinterCatalog([](LabelDevice& d) -> std::unique_ptr<PrinterCatalog> {
        return std::make_unique<test::NamedPrinters>(static_cast<RecordingLabelDevice&>(d),
                                                     QStringList{QStringLiteral("Laser A4"), QStringLiteral("QL-700")});
    });
    QStringList asked;
    // Stands in for the print dialog: it notes the printer and copies it was offered, then sets 3
    // copies and accepts. The second print must therefore be offered QL-700/3.
    Dialogs::setPrintDialogRunner([&asked](LabelDevice& d) {
        asked << d.printerName() + QLatin1Char('/') + QString::number(d.copies());
        d.setCopies(3);
        return true;
    });
    QTest::mouseClick(in<QAbstractButton>("btnPrint"), Qt::LeftButton);
    QTest::mouseClick(in<QAbstractButton>("btnPrint"), Qt::LeftButton);
    // Both hooks are reset before the ASSERT below, which would leave the test at once on a
    // failure and keep a lambda that refers to the local asked.
    Dialogs::setPrintDialogRunner(RunLabelPrintDialog);
    SetLabelPrinterCatalog({});
    ASSERT_EQ(asked.size(), 2);
    // Only the printer is settled at the first dialog; the number after the slash is the device's
    // own starting value, so it is not compared.
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("QL-700/"))) << asked[0].toStdString();
    EXPECT_EQ(asked[1], QStringLiteral("QL-700/3"));
}

TEST_F(LabelPrintWindow, ARefusedPrintChangesNothing) {
    prepare(QSize(30, 30));  // narrower than the 39,5 mm label
    QTest::mouseClick(in<QAbstractButton>("btnPrint"), Qt::LeftButton);
    EXPECT_EQ(dialogs_.messages, QStringList{QStringLiteral("Papier zu klein, kann Etikett nicht drucken.\n\r (30x30 mm)")});
    EXPECT_EQ(in<QLineEdit>("edVersAnz")->text(), QStringLiteral("7"));
    // The insert in open() names no ParEtikett, so NULL means that nothing was written to the
    // column.
    EXPECT_TRUE(value(QStringLiteral("SELECT ParEtikett FROM kiste WHERE ID = 4")).isNull());
    for (const LabelOp& op : ops) EXPECT_NE(op.kind, LabelOp::Text);
}

TEST_F(LabelPrintWindow, WithTracingTheLogPaneShowsTheRun) {
    // Reads the debug mode when constructed, before the ini below can change it, and sets it back
    // on leaving the test, also after a failed ASSERT.
    struct Restore {
        int mode = dblog::DebugMode();
        ~Restore() { dblog::SetDebugMode(mode); }
    } restore;
    // Has to be written before prepare(), which starts the program.
    writeIni("[Debug]\nMode=1\n");  // trace level 1
    prepare(QSize(210, 297));
    ASSERT_EQ(dblog::DebugMode(), 1);
    auto* memLog = in<QPlainTextEdit>("memLog");
    ASSERT_FALSE(memLog->isHidden());
    QTest::mouseClick(in<QAbstractButton>("btnPrint"), Qt::LeftButton);
    const QString sep = QStringLiteral("---------------");
    EXPECT_EQ(memLog->toPlainText().split(QLatin1Char('\n')),
              (QStringList{QStringLiteral("S: 1"), QStringLiteral("T: 1"), sep, QStringLiteral("[Box 4.A3.2.5.]"),
                           QStringLiteral("R 10k: 0805"), sep}));
}

TEST_F(LabelPrintWindow, AFailingPrinterReachesTheErrorHandlerAndStoresNothing) {
    prepare(QSize(210, 297), true);
    QTest::mouseClick(in<QAbstractButton>("btnPrint"), Qt::LeftButton);
    const QStringList log = logLines();
    // The failure does not leave the click as an exception: it shows up as a log line that names
    // the handler.
    EXPECT_TRUE(log.filter(QStringLiteral("TfrmDruckEtikett.btnPrintClick")).size() > 0) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(in<QLineEdit>("edVersAnz")->text(), QStringLiteral("7"));
    EXPECT_TRUE(value(QStringLiteral("SELECT ParEtikett FROM kiste WHERE ID = 4")).isNull());
}

TEST_F(LabelDialogWindow, ASavedStockRowWithANewCompartmentRefreshesTheList) {
    open("spBEtikett");
    auto* boxes = in<QComboBox>("cboKiste");
    boxes->setCurrentIndex(boxes->findText(QStringLiteral("Box 4")));
    ASSERT_EQ(form->FachTexts(), QStringList{QStringLiteral("A3 X:2 Y:5")});
    wiring_->OpenDataset(QStringLiteral("qBauteil"));  // the part inserted after the start
    showTab("pgBauteil", "tabBKiste");
    TDataSet* rows = dataset("qBKiste");
    ASSERT_TRUE(rows && rows->Active() && !rows->IsEmpty());
    // The row must be in edit state before a field is set; the value reaches the table through the
    // save button pressed below.
    rows->Edit();
    rows->FieldByName(QStringLiteral("Lagernr"))->SetAsString(QStringLiteral("B7"));
    click("spBKSave");
    EXPECT_EQ(value(QStringLiteral("SELECT Lagernr FROM bauteilkiste WHERE ID = 100")).toString(), QStringLiteral("B7"));
    // The dialog was open with Box 4 chosen all along and nobody touched it, so the new text shows
    // that the save itself refreshed its list.
    EXPECT_EQ(form->FachTexts(), QStringList{QStringLiteral("B7 X:2 Y:5")});
}

TEST_F(LabelDialogWindow, BoxesPageButtonOpensTheSameDialog) {
    open("spKEtikett");
    if (IsSkipped()) return;  // the boxes page brings the button
    EXPECT_TRUE(form->isVisible());
}

}  // namespace
