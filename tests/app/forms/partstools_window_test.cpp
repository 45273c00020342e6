// The parts page's tools from the main window: the "Import/Export" menu and its items, the
// directory trees of a part, the bulk barcodes, the duplicate search, the package picker of
// a variant, the movements tab and the stock tab's columns.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "partsdemo_fixture.h"
#include "parts/ledport.h"
#include "foundation/configvalues.h"
#include "parts/forms/partstoolwindows.h"
#include "parts/movements.h"
#include "ui/forms/fCalcDialog.h"
#include "ui/forms/dbgrid.h"
#include "ui/uitexts.h"

using namespace vorak;

namespace {

// The list window as a fake: keeps what it was asked, answers with a chosen row or Cancel.
class FakeToolWindows : public PartsToolWindows {
public:
    // The fake registers itself as the window provider for as long as it lives and passes null
    // back on destruction, so a test declares it as a local before the click that would open a
    // tool window.
    FakeToolWindows() { setInstance(this); }
    ~FakeToolWindows() override { setInstance(nullptr); }
    // The answer is not used up: every call gets the same choice until the test changes it, and an
    // unset choice stands for Cancel.
    std::optional<PartListChoice> ShowList(QWidget*, const PartListRequest& r) override {
        requests << r;
        return choice;
    }
    // Answers are taken from the front of the queue, one per call; once it is empty, a
    // default-constructed answer is returned, so a test may press the button more often than it
    // has queued answers.
    VerwandtAnswer ShowVerwandt(QWidget*, qint64 variant, qint64 preset) override {
        verwandtAsked << std::pair{variant, preset};
        VerwandtAnswer a = answers.empty() ? VerwandtAnswer{} : answers.front();
        if (!answers.empty()) answers.pop_front();
        return a;
    }
    QList<PartListRequest> requests;
    std::optional<PartListChoice> choice;
    std::deque<VerwandtAnswer> answers;
    // Holds variant and preset group of each call, in call order.
    QList<std::pair<qint64, qint64>> verwandtAsked;
};

// Adds to the demo window the two sides of a column comparison (what a grid shows, what its field
// table promises) and a shortcut for opening the tools menu.
class PartsToolsWindow : public test::PartsDemoWindowTest {
protected:
    // Reads the titles in model order, not in the order a user may have dragged the columns to,
    // because the section index passed here is the logical one.
    QStringList visibleTitles(const char* grid) {
        auto* g = control<TDBGrid>(grid);
        QStringList out;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->horizontalHeader()->isSectionHidden(c))
                out << g->model()->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // The expected counterpart of visibleTitles: a field without a label is titled by its column
    // name, and fields not marked as shown are left out.
    static QStringList shownLabels(const std::vector<ListField>& table) {
        QStringList out;
        for (const ListField& f : table)
            if (f.shown) out << QString::fromUtf8(f.label ? f.label : f.column);
        return out;
    }
    // Presses the real button and then hides the popup, since the tests trigger the actions
    // directly. The result is null if the menu does not exist, so callers that use it have to
    // check it.
    QMenu* openTools() {
        click("spBExp");
        auto* pop = control<QMenu>("popBExp");
        if (pop) pop->hide();
        return pop;
    }
};

TEST_F(PartsToolsWindow, ToolsMenuHoldsItsItemsInOrder) {
    // A fatal failure inside openDemo would only leave openDemo itself; the macro ends the test as
    // well, before it touches a window that was not set up.
    ASSERT_NO_FATAL_FAILURE(openDemo());
    QMenu* pop = openTools();
    ASSERT_NE(pop, nullptr);
    QStringList names;
    // Separators are turned into "-" so that the comparison covers the grouping as well as the
    // order of the items.
    for (QAction* a : pop->actions()) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    EXPECT_EQ(names, (QStringList{"mnBExpCsv", "mnBExpXML", "-", "mnBInventar", "mnBLagbew", "mnBBarcodeTest", "-", "mnBGen",
                                  "mnBVerz", "mnBBarcodeErzeuge", "mnBKBarcodeErzeuge", "mnBBarcodeWebcam",
                                  "mnBEinzelgerat", "mnBEinzelgeratGo"}));
    EXPECT_EQ(control<QAction>("mnBKBarcodeErzeuge")->text(), "Barcode Kiste/Lager generieren");
    EXPECT_TRUE(control<QAction>("mnBInventar")->isEnabled());
    EXPECT_TRUE(control<QAction>("mnBGen")->isEnabled());
    EXPECT_FALSE(control<QAction>("mnBVerz")->isEnabled()) << "no directory pattern";
    EXPECT_FALSE(control<QAction>("mnBEinzelgeratGo")->isEnabled()) << "no single device of the part";
    // The menu carries the index of the main page it was opened on in its Tag.
    EXPECT_EQ(Tag(pop), control<TPageControl>("pgMain")->currentIndex());
}

TEST_F(PartsToolsWindow, DirectoriesOfThePartAndItsManualLink) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    const QString base = dir_.file(QStringLiteral("docs"));
    // The pattern has two lines, and arg() fills in both %1. For part 1, named BC547, they become
    // base/BC547/pdf and base/1. It is stored before the menu is opened, because the item is
    // enabled only with a pattern.
    exec(QStringLiteral("INSERT INTO param (ParNr, ParName, ValMemo) VALUES (17, 'VerzBauteil', '%1/$BEZEICHNUNG$/pdf\n%1/$ID$')")
             .arg(base));
    openTools();
    ASSERT_TRUE(control<QAction>("mnBVerz")->isEnabled());
    control<QAction>("mnBVerz")->trigger();
    QCoreApplication::processEvents();
    // Both directories are created, but only the one from the first line becomes the manual link.
    EXPECT_EQ(dataset("qBauteil")->FieldByName("Handbuch")->AsString(), base + "/BC547/pdf");
    EXPECT_TRUE(QDir(base + "/BC547/pdf").exists());
    EXPECT_TRUE(QDir(base + "/1").exists());
    EXPECT_EQ(dataset("qBauteil")->State(), TDataSetState::Edit) << "the post is left to the user";
    EXPECT_TRUE(control<QWidget>("spBSave")->isEnabled());
    click("spBSave");
    EXPECT_EQ(dataset("qBauteil")->State(), TDataSetState::Browse) << dialogs_.messages.join("\n").toStdString();
    // Read from the database rather than the dataset, to show that the link arrived there with the
    // save.
    EXPECT_EQ(table("SELECT Handbuch FROM bauteil WHERE ID=1"), QStringList{base + "/BC547/pdf"});
    EXPECT_TRUE(logLines().contains("CreateDirs: " + base + "/1"));
}

TEST_F(PartsToolsWindow, BulkVariantBarcodesAfterTheQuestion) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    // NULL and the empty string both count as a missing barcode.
    const QString missing = QStringLiteral("SELECT COUNT(*) FROM bauteilvariante WHERE Barcode IS NULL OR Barcode=''");
    // Without a variant lacking a barcode, the checks below could not tell a run that generates
    // from one that does nothing.
    ASSERT_GT(value(missing).toInt(), 0);
    // Only the first question is answered with No; the second trigger is expected to go through
    // and fill every gap.
    dialogs_.yesAnswers = {false};
    control<QAction>("mnBBarcodeErzeuge")->trigger();
    EXPECT_EQ(dialogs_.questions.size(), 1);
    EXPECT_GT(value(missing).toInt(), 0) << "No changes nothing";
    control<QAction>("mnBBarcodeErzeuge")->trigger();
    EXPECT_EQ(value(missing).toInt(), 0);
    ASSERT_EQ(dialogs_.questions.size(), 2);
    const QString text = dialogs_.questions.last();
    // The expected texts are looked up by number, so the check follows the text table; the number
    // is printed if one is absent from the question.
    for (int n : {133, 134, 135}) EXPECT_TRUE(text.contains(GetLangText(n))) << n;
    EXPECT_TRUE(text.contains(QString::fromUtf8("Die Funktion kann nicht rückgängig gemacht werden.")));
    EXPECT_EQ(dialogs_.questionCaptions.last(), QString::fromUtf8("Barcode Gehäuse/Variante generieren"));
    // every variant has one now: no question
    control<QAction>("mnBBarcodeErzeuge")->trigger();
    EXPECT_EQ(dialogs_.questions.size(), 2);
}

TEST_F(PartsToolsWindow, DuplicateBarcodesOpenTheList) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    FakeToolWindows windows;
    // Clears the barcodes of all variants first. Several NULLs must not be taken for duplicates of
    // one another.
    exec("UPDATE bauteilvariante SET Barcode=NULL");
    control<QAction>("mnBBarcodeTest")->trigger();
    EXPECT_TRUE(windows.requests.isEmpty()) << "no duplicates: no window";
    // Variants 1 and 3 now share one code, which has to be reported once, not once per variant.
    exec("UPDATE bauteilvariante SET Barcode='4711' WHERE ID IN (1, 3)");
    // The answer names part 2 and its variant 3, so OK has to move the part dataset as well as the
    // variant dataset.
    windows.choice = PartListChoice{2, 3};
    control<QAction>("mnBBarcodeTest")->trigger();
    ASSERT_EQ(windows.requests.size(), 1);
    EXPECT_EQ(windows.requests[0].barcodes, QStringList{"4711"});
    // The SQL refers to the code through the parameter :BC0, while the value itself travels in the
    // barcodes list.
    EXPECT_TRUE(windows.requests[0].sql.join("\n").contains(":BC0"));
    EXPECT_EQ(windows.requests[0].caption, "Finde doppelte Barcodes");
    // OK: the chosen part and its variant
    EXPECT_EQ(dataset("qBauteil")->FieldByName("ID")->AsLargeInt(), 2);
    EXPECT_EQ(dataset("qBVari")->FieldByName("ID")->AsLargeInt(), 3);
    EXPECT_EQ(control<TPageControl>("pgBauteil")->ActivePage()->objectName(), "tabBGehause");
}

TEST_F(PartsToolsWindow, PackagePickerWritesTheVariantsPackage) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    showTab("pgBauteil", "tabBGehause");
    TDataSet* v = dataset("qBVari");
    ASSERT_TRUE(v->Locate(QStringLiteral("ID"), 1));
    test::QueuePicker picker;
    // The picker's lambda holds this by reference, so assigning a new value later changes what the
    // next click gets back.
    int answer = 1;  // the present package first
    picker.answer = [&answer](const TAuswahlParams& p) {
        // Starting from a copy of the request returns everything but the package unchanged.
        TAuswahlParams r = p;
        r.GehauseID = answer;
        return std::optional<TAuswahlParams>(r);
    };
    click("spBLCase");
    ASSERT_EQ(picker.asked.size(), 1);
    EXPECT_EQ(picker.asked[0].Mode, 2);
    EXPECT_EQ(picker.asked[0].GehauseID, 1);
    EXPECT_EQ(picker.asked[0].caption, QString::fromUtf8("Auswahl Gehäuse"));
    EXPECT_EQ(v->State(), TDataSetState::Browse) << "the present package changes nothing";
    answer = 3;  // AB-SOT23, an SMD package
    click("spBLCase");
    click("spBSave1");
    // The columns of a row are joined with "|": package 3 and SMD 1. The test sets only the
    // package, so the SMD flag has to follow from it.
    EXPECT_EQ(table("SELECT Gehause_ID, SMD FROM bauteilvariante WHERE ID=1"), QStringList{"3|1"});
}

TEST_F(PartsToolsWindow, MovementsTabColumnsAndTheReason) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    // The row has both an order and a project, which is what lets the display rule below be seen:
    // the order column reads "Ja" and the project column stays empty.
    exec("INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Menge, PMMenge, Grund, Bestellen_ID, Projekt_ID) "
         "VALUES (900, 1, 1, 5, 5, 'Alt', 3, 4)");
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), 1));
    showTab("pgBauteil", "tabBBeweg");
    TDataSet* bew = dataset("qBBew");
    ASSERT_TRUE(bew && bew->Active());
    ASSERT_TRUE(bew->Locate(QStringLiteral("ID"), 900));
    EXPECT_EQ(visibleTitles("grdBBew"), shownLabels(BBewFields()));
    EXPECT_EQ(bew->FieldByName("Bestellen_ID")->DisplayText(), "Ja");
    EXPECT_EQ(bew->FieldByName("Projekt_ID")->DisplayText(), "") << "an order row shows Ja only in the order column";
    // the variant column reads as the tab's variant choice
    auto* variants = control<QComboBox>("cboBBewegCase");
    EXPECT_EQ(bew->FieldByName("BauteilVariante_ID")->DisplayText(), variants->itemText(variants->findData(qlonglong(1))));
    EXPECT_TRUE(bew->FieldByName("BauteilVariante_ID")->DisplayText().startsWith("BC547B"));
    // Grund is hidden by default: the user shows it, then double-clicks its cell
    bew->FieldByName("Grund")->SetVisible(true);
    auto* grid = control<TDBGrid>("grdBBew");
    // The grid is given its own source again after the visibility change. The column has to be
    // found from then on, or the test stops before it builds a cell from a negative index.
    grid->SetDataSource(grid->DataSource());
    const int col = grid->Model().ColumnOf(bew->FieldByName("Grund"));
    ASSERT_GE(col, 0);
    // The row has to be that of movement 900, located above; row 0 is the fallback when the grid
    // has no current cell.
    const QModelIndex cell = grid->model()->index(grid->currentIndex().isValid() ? grid->currentIndex().row() : 0, col);
    dialogs_.inputs = {"Inventur"};
    // Emitting the signal spares the test from scrolling to the cell and working out its position
    // on screen.
    emit grid->doubleClicked(cell);
    QCoreApplication::processEvents();
    // The input box has to start with the old reason, and the new one reaches the table without a
    // press on a save button.
    EXPECT_EQ(dialogs_.inputValues, QStringList{"Alt"});
    EXPECT_EQ(table("SELECT Grund FROM bauteilbewegung WHERE ID=900"), QStringList{"Inventur"});
}

TEST_F(PartsToolsWindow, StockTabShowsTheVisibleFieldsOfItsTable) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    showTab("pgBauteil", "tabBKiste");
    TDataSet* k = dataset("qBKiste");
    ASSERT_TRUE(k && k->Active());
    EXPECT_EQ(visibleTitles("grdBKiste"), shownLabels(BKisteFields()));
    // In the usual number-format notation this shows up to four decimals and drops trailing zeros:
    // 2.5 stays 2.5 and 3 stays 3.
    EXPECT_EQ(k->FieldByName("MengeMin")->DisplayFormat(), "0.####");
}

TEST_F(PartsToolsWindow, BarcodeMenuOfTheVariantsNeverOffersTheInfoLabel) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    showTab("pgBauteil", "tabBGehause");
    click("spBLBarFormat");
    auto* pop = control<QMenu>("popBarcode");
    ASSERT_TRUE(pop);
    QCoreApplication::processEvents();
    EXPECT_TRUE(control<QAction>("mnLGBarcGen")->isVisible());
    // The item may be absent altogether, which satisfies the rule too; if it exists, it has to be
    // hidden.
    if (auto* info = FindComponentAs<QAction>(frm_, QStringLiteral("mnDruckInfo2"))) {
        EXPECT_FALSE(info->isVisible());
    }
    pop->hide();
    // the boxes page: generating and checking are the parts page's
    wiring_->OpenDataset(QStringLiteral("qKiste"));
    showTab("pgMain", "tabKiste");
    // The same handler and the same popup serve both pages, so the boxes page's button is passed
    // as the sender.
    CallHandler(frm_, QStringLiteral("spBLBarFormatClick"), control<QWidget>("spKBarFormat"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(control<QAction>("mnLGBarcGen")->isVisible());
    pop->hide();
}

TEST_F(PartsToolsWindow, LedLineOfTheStockRow) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    // Port name and seam are global. Both are put back at the end, as the lambdas below refer to
    // locals of this test.
    const QString savedPort = COMPort;
    const auto savedSeam = LedPortSeam();
    QStringList sent, opened;
    bool opens = true;
    // The seam is a factory that builds a fresh LedPort on each call. Since opens is captured by
    // reference, the test can make later attempts fail.
    LedPortSeam() = [&] {
        LedPort p;
        p.open = [&](const QString& port) {
            opened << port;
            return opens;
        };
        p.sendAndWait = [&](const QByteArray& bytes, int wait) {
            // Bytes and wait time are recorded as one text, joined by "/"; the empty return value
            // stands for no reply.
            sent << QString::fromLatin1(bytes) + "/" + QString::number(wait);
            return QString();
        };
        p.close = [] {};
        return p;
    };
    COMPort = QStringLiteral("/dev/ttyLED");
    wiring_->SetLedButtonsVisible(true);
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), 1));
    QCoreApplication::processEvents();
    showTab("pgBauteil", "tabBKiste");
    TDataSet* k = dataset("qBKiste");
    ASSERT_TRUE(k && k->Active());
    ASSERT_TRUE(k->Locate(QStringLiteral("ID"), 1));  // box 1, A3, X 2, Y 5
    QCoreApplication::processEvents();
    click("spBLLED");
    click("spBLLED");
    EXPECT_EQ(opened, (QStringList{"/dev/ttyLED", "/dev/ttyLED"})) << "a new port per press";
    // Box 1, place A3, X 2 and Y 5 of the located row appear in this order, closed by a carriage
    // return; "/100" is the wait time appended by the fake. value(0) yields an empty string if
    // nothing was sent, so the check fails without an index error.
    EXPECT_EQ(sent.value(0), "K;1;A3;2;5;0\r/100");
    // The log shows the carriage return as a visible paragraph sign.
    EXPECT_TRUE(logLines().contains(QString::fromUtf8("Send to /dev/ttyLED: K;1;A3;2;5;0¶")));
    opens = false;
    click("spBLLED");
    // The third press cannot open the port, so the count stays at the two earlier sends.
    EXPECT_EQ(sent.size(), 2);
    EXPECT_TRUE(logLines().contains("Send to /dev/ttyLED Error! Cannot open COM-Port"));
    // no port configured: the button goes
    wiring_->SetLedButtonsVisible(false);
    EXPECT_TRUE(control<QWidget>("spBLLED")->isHidden());
    COMPort = savedPort;
    LedPortSeam() = savedSeam;
}

TEST_F(PartsToolsWindow, CalculatorsStartWithTheQuantityAndWriteNothing) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    const auto saved = CalcDialogExecSeam();
    QStringList shown;
    // Takes the place of the modal run. Each opening adds three texts: the start value, the result
    // after "=" (12*3+4 gives 36+4 = 40) and the field after clearing.
    CalcDialogExecSeam() = [&](TfrmCalcDialog& d) {
        shown << d.Text();
        d.edValue->setText("12*3+4");
        QTest::mouseClick(d.btnEquals, Qt::LeftButton);
        shown << d.Text();
        QTest::mouseClick(d.btnClear, Qt::LeftButton);
        shown << d.Text();
    };
    showTab("pgBauteil", "tabBGehause");
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), 1));
    click("spBauteilCalc");
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], QString::number(dataset("qBVari")->FieldByName("Menge")->AsFloat())) << "the variant's quantity";
    EXPECT_EQ(shown[1], "40");
    EXPECT_EQ(shown[2], "");
    showTab("pgBauteil", "tabBKiste");
    ASSERT_TRUE(dataset("qBKiste")->Locate(QStringLiteral("ID"), 1));
    click("spBauteilKisteCalc");
    // The second dialog appends to the same list, so its start value is at index 3.
    ASSERT_EQ(shown.size(), 6);
    EXPECT_EQ(shown[3], "10") << "the stock row's quantity";
    // The dialog ended with a cleared field, yet the stock quantity has to stay 10.
    EXPECT_EQ(table("SELECT Menge FROM bauteilkiste WHERE ID=1"), QStringList{"10"});
    CalcDialogExecSeam() = saved;
}

TEST_F(PartsToolsWindow, RelatedPartsGroupOfTheVariant) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    FakeToolWindows windows;
    // Group 7 has to exist before the second answer can assign it.
    exec("INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (7, 'Ersatz 7')");
    showTab("pgBauteil", "tabBGehause");
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), 1));  // BC547B in group 1
    QCoreApplication::processEvents();
    const QString group = QStringLiteral("SELECT BauteilVerwandt_ID FROM bauteilvariante WHERE ID=1");
    // The change date reveals a write that leaves the group itself as it was.
    const QString stamp = QStringLiteral("SELECT AendDatum FROM bauteilvariante WHERE ID=1");
    const QStringList before = table(stamp);
    // Each answer holds the button result (1 for OK, 7 for No), the chosen group and the group
    // shown last. The third differs in its last value, 3, so that the next preset can be told from
    // the chosen group 7.
    windows.answers = {VerwandtAnswer{1, 1, 1}, VerwandtAnswer{1, 7, 7}, VerwandtAnswer{7, 7, 3}};
    click("spBVerwandt");
    EXPECT_EQ(table(group), QStringList{"1"});
    EXPECT_EQ(table(stamp), before) << "OK with the same group writes nothing";
    click("spBVerwandt");
    EXPECT_EQ(table(group), QStringList{"7"});
    click("spBVerwandt");
    EXPECT_EQ(table(group), QStringList{"NULL"}) << "No leaves the group";
    // The queue is empty by now; this press only serves to record which group is offered.
    click("spBVerwandt");
    ASSERT_EQ(windows.verwandtAsked.size(), 4);
    // Nothing has been shown before the first press, so the preset is 0.
    EXPECT_EQ(windows.verwandtAsked[0], (std::pair<qint64, qint64>{1, 0}));
    EXPECT_EQ(windows.verwandtAsked[3].second, 3) << "the group shown last is offered next";
}

TEST_F(PartsToolsWindow, OfferPriceShadedWhenItComesFromAPricePerQuantity) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    exec("UPDATE bauteiladr SET MengeEP=10, EPreisM=2.5 WHERE ID=1");
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), 1));
    QCoreApplication::processEvents();
    showTab("pgBauteil", "tabBLief");
    TDataSet* offers = dataset("qBAdr");
    ASSERT_TRUE(offers && offers->Active());
    // The update went past the dataset, so the rows have to be read again; the offer is then
    // located anew, as the colour is asked for the current record.
    offers->Refresh();
    ASSERT_TRUE(offers->Locate(QStringLiteral("ID"), 1));
    auto* grid = control<TDBGrid>("grdBLief");
    ASSERT_TRUE(grid->OnPageColor);
    EXPECT_EQ(grid->OnPageColor(*grid, offers->FieldByName("EPreis"), 0), std::optional<TColor>(TColor(clBtnFace)));
    // No value means the cell keeps its normal colour: the shading belongs to the price column
    // only.
    EXPECT_EQ(grid->OnPageColor(*grid, offers->FieldByName("BestellNr"), 0), std::nullopt);
    // The price per quantity remains 2.5, so the quantity of 0 alone has to switch the shading
    // off.
    exec("UPDATE bauteiladr SET MengeEP=0 WHERE ID=1");
    offers->Refresh();
    ASSERT_TRUE(offers->Locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(grid->OnPageColor(*grid, offers->FieldByName("EPreis"), 0), std::nullopt);
}

}  // namespace
