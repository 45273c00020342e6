// The barcode menus from the main window: the variant's barcode button opens popBarcode,
// "Erzeuge Barcode" writes a new number into the record the user then saves, and
// "Überprüfe Barcode" hands a duplicate over to the part search.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "labels/forms/barcodemenus_form.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// Fixture for the barcode menu tests. A test calls seed first, because that starts the window,
// fills the tables and opens the parts dataset. It then puts both datasets on a part and one of
// its variants, opens the menu and triggers an item. Results are read twice: from the current
// record, which may still be unsaved, and from the database itself.
class BarcodeMenuWindow : public test::MainWindowTest {
protected:
    // Part 1 has two variants without a barcode. Part 2 has 20 and 21 sharing 'DUP' and 22 holding
    // 'ONCE' alone, so a missing, a doubled and a unique barcode are all at hand. The rows go in
    // before qBauteil is opened, so the dataset finds them on its first read.
    void seed(std::initializer_list<const char*> extra = {}) {
        start();
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (7, 'Widerstand')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 7, 'R 10k'), (2, 7, 'R 22k')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Barcode, Art, Status) VALUES "
            "(10, 1, '0805', NULL, 0, 0), (11, 1, '0603', NULL, 0, 0), (20, 2, '0805', 'DUP', 0, 0),"
            "(21, 2, '1206', 'DUP', 0, 0), (22, 2, 'THT', 'ONCE', 0, 0)",
        });
        // The extra rows come after the basic ones and may refer to them, as variant 12 of the
        // counter test refers to part 1.
        exec(extra);
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgMain", "tabBauteil");
        showTab("pgBauteil", "tabBGehause");
    }
    void showVariant(qint64 part, qint64 variant) {
        // The part is located first and the events are processed before the variant is looked up,
        // so that qBVari has followed the part. A failed assertion leaves just this helper, so the
        // test itself goes on.
        ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), part));
        QCoreApplication::processEvents();
        ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), variant));
        QCoreApplication::processEvents();
    }
    // Opens popBarcode by its button, as a click does.
    QMenu* openMenu() {
        // EXPECT is used because the ASSERT macros need a function returning void. The menu
        // pointer is returned even when a check failed, so a caller that uses it tests it for
        // null.
        auto* button = control<QWidget>("spBLBarFormat");
        EXPECT_TRUE(button && button->isVisible() && button->isEnabled());
        click("spBLBarFormat");
        auto* pop = control<QMenu>("popBarcode");
        EXPECT_TRUE(pop && pop->isVisible());
        return pop;
    }
    QAction* action(const char* name) { return control<QAction>(name); }
    void choose(const char* name) {
        QAction* a = action(name);
        // trigger() goes past the menu, so it is checked here that a user could pick the item at
        // all.
        ASSERT_TRUE(a && a->isEnabled() && a->isVisible()) << name;
        // The menu is closed before the item runs, as it would be after a real choice.
        control<QMenu>("popBarcode")->close();
        a->trigger();
        QCoreApplication::processEvents();
    }
    // Reads the current record of the dataset, including values not yet posted, unlike value(),
    // which asks the database.
    QString field(const char* ds, const char* name) { return dataset(ds)->FieldByName(QLatin1String(name))->AsString(); }
};

TEST_F(BarcodeMenuWindow, GenerateWritesThePaddedIdAndTheSavedRowKeepsIt) {
    seed();
    showVariant(1, 10);
    QMenu* pop = openMenu();
    ASSERT_NE(pop, nullptr);
    QStringList captions;
    for (QAction* a : pop->actions())
        if (a->isVisible()) captions << a->text();
    // the information-label items stay hidden: never from the barcode button, the variant and
    // stock-place ones only on the boxes page
    EXPECT_EQ(captions, (QStringList{"Erzeuge Barcode", "Überprüfe Barcode", "Drucke 2D Barcode"}));
    EXPECT_FALSE(action("mnLGBarcTest")->isEnabled());  // no barcode yet
    choose("mnLGBarcGen");
    // written into the record, left in edit state for the user to save
    EXPECT_EQ(dataset("qBVari")->State(), TDataSetState::Edit);
    // The id 10 is filled up with zeros to six digits, giving 000010.
    EXPECT_EQ(field("qBVari", "Barcode"), QStringLiteral("000010"));
    // The database still holds NULL here, because the number is in the edited record until Post
    // writes it.
    EXPECT_TRUE(value(QStringLiteral("SELECT Barcode FROM bauteilvariante WHERE ID = 10")).isNull());
    dataset("qBVari")->Post();
    EXPECT_EQ(value(QStringLiteral("SELECT Barcode FROM bauteilvariante WHERE ID = 10")).toString(), QStringLiteral("000010"));

    // with a barcode the item is off: nothing overwrites it
    openMenu();
    EXPECT_FALSE(action("mnLGBarcGen")->isEnabled());
    // pop still comes from the first opening. This works because popBarcode is one lasting menu
    // object that is shown again.
    pop->close();
}

TEST_F(BarcodeMenuWindow, ANewVariantIsSavedFirstToGetItsId) {
    seed();
    showVariant(1, 10);
    click("spBNew1");
    TDataSet* vari = dataset("qBVari");
    // The new record has no saved row yet, so the barcode, which is built from the id, needs the
    // insert first.
    ASSERT_EQ(vari->State(), TDataSetState::Insert);
    vari->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("SMD"));
    openMenu();
    choose("mnLGBarcGen");
    const qint64 id = vari->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    // The highest seeded variant id is 22, so a larger one proves that the database gave out a new
    // id.
    ASSERT_GT(id, 22);
    EXPECT_EQ(value(QStringLiteral("SELECT Bezeichnung FROM bauteilvariante WHERE ID = %1").arg(id)).toString(), QStringLiteral("SMD"));
    // Saving the variant and writing the barcode are separate steps: the row exists by now, while
    // the barcode waits in a new edit. An id of 23 would give 000023.
    EXPECT_EQ(vari->State(), TDataSetState::Edit);
    EXPECT_EQ(field("qBVari", "Barcode"), QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')));
}

TEST_F(BarcodeMenuWindow, CounterNumbersDifferBeforeEitherIsSaved) {
    // The T of the format becomes 7, the tree type of part 1, and the four plus signs become a
    // four-digit counter. Variant 12 already holds 7-0004, so the next number is 0005.
    seed({"INSERT INTO param (ID, ParNr, ParName, ValText) VALUES (500, 10, 'BarFormat', 'T-++++')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Barcode, Art, Status) VALUES "
          "(12, 1, 'alt', '7-0004', 0, 0)"});
    showVariant(1, 10);
    openMenu();
    choose("mnLGBarcGen");
    const QString first = field("qBVari", "Barcode");
    // The first number is thrown away unsaved. Were the counter taken from the saved barcodes
    // alone, the second variant would get 7-0005 again.
    dataset("qBVari")->Cancel();
    showVariant(1, 11);
    openMenu();
    choose("mnLGBarcGen");
    const QString second = field("qBVari", "Barcode");
    EXPECT_EQ(first, QStringLiteral("7-0005"));
    EXPECT_EQ(second, QStringLiteral("7-0006"));
    // The parameter row 35 keeps the last number given out, 6, even though neither barcode was
    // posted.
    EXPECT_EQ(value(QStringLiteral("SELECT ValInt FROM param WHERE ParNr = 35")).toLongLong(), 6);
}

TEST_F(BarcodeMenuWindow, ReadOnlyModeLeavesGenerateOff) {
    seed();
    showVariant(1, 10);
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    // the button follows the variant's dataset; the item is off even when the menu opens
    CallHandler(frm_, QStringLiteral("spBLBarFormatClick"), control<QObject>("spBLBarFormat"));
    EXPECT_FALSE(action("mnLGBarcGen")->isEnabled());
    // Triggered directly, past the menu, to show that the disabled item starts no edit and writes
    // nothing.
    action("mnLGBarcGen")->trigger();
    EXPECT_NE(dataset("qBVari")->State(), TDataSetState::Edit);
    EXPECT_TRUE(value(QStringLiteral("SELECT Barcode FROM bauteilvariante WHERE ID = 10")).isNull());
    control<QMenu>("popBarcode")->close();
}

TEST_F(BarcodeMenuWindow, CheckIsOfferedOnlyForABarcodeUsedTwice) {
    seed();
    // Variant 22 is the sole holder of 'ONCE', while 20 shares 'DUP' with 21.
    const std::pair<qint64, bool> cases[] = {{22, false}, {20, true}};
    for (const auto& [variant, offered] : cases) {
        showVariant(2, variant);
        openMenu();
        EXPECT_EQ(action("mnLGBarcTest")->isEnabled(), offered) << variant;
        control<QMenu>("popBarcode")->close();
    }
}

TEST_F(BarcodeMenuWindow, CheckHandsTheBarcodeToThePartSearchWithoutChangeEvents) {
    seed();
    auto* ed = control<QLineEdit>("edSuch");
    auto* hist = control<QRadioButton>("rbSuchHist");
    auto* baut = control<QRadioButton>("rbSuchBaut");
    ASSERT_TRUE(ed && hist && baut);
    // Starting on the other radio button makes the switch to rbSuchBaut a real change. It is set
    // before the counters are connected, so this step is not counted.
    hist->setChecked(true);
    int changes = 0;
    QObject::connect(ed, &QLineEdit::textChanged, frm_, [&] { ++changes; });
    for (QRadioButton* rb : {baut, hist}) QObject::connect(rb, &QRadioButton::toggled, frm_, [&] { ++changes; });
    showVariant(2, 20);
    openMenu();
    choose("mnLGBarcTest");
    EXPECT_EQ(ed->text(), QStringLiteral("DUP"));
    EXPECT_TRUE(baut->isChecked());
    // The text and the radio button did change, so zero means that their signals were held back
    // during the handover.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(frm_->pgMain->ActivePage(), control<TTabSheet>("tabSuche"));
    // the variants of that barcode only, by the barcode alone
    TDataSet* such = dataset("qSuch");
    ASSERT_TRUE(such && such->Active());
    QStringList found;
    for (such->First(); !such->Eof(); such->Next()) found << such->FieldByName(QStringLiteral("VID"))->AsString();
    // Sorted so that the check doesn't depend on the order in which the search returns the rows.
    found.sort();
    EXPECT_EQ(found, (QStringList{QStringLiteral("20"), QStringLiteral("21")}));
    EXPECT_TRUE(dynamic_cast<TZQuery*>(such)->SQL().Lines().contains(QStringLiteral("WHERE v.Barcode LIKE :Like1")));
    // the handlers are attached again afterwards
    ed->setText(QStringLiteral("x"));
    EXPECT_EQ(changes, 1);
}

TEST_F(BarcodeMenuWindow, GenerateAndCheckAreHiddenOutsideThePartsPage) {
    seed();
    showVariant(1, 10);
    // The record stays on variant 10, which has no barcode and would allow generating on the parts
    // page. What hides the items is therefore the page, not the record.
    showTab("pgMain", "tabKiste");
    CallHandler(frm_, QStringLiteral("spBLBarFormatClick"), control<QObject>("spBLBarFormat"));
    EXPECT_FALSE(action("mnLGBarcGen")->isVisible());
    EXPECT_FALSE(action("mnLGBarcTest")->isVisible());
    EXPECT_TRUE(action("mnLGBarcDruck")->isVisible());
    control<QMenu>("popBarcode")->close();
}

// The single-device page is not on the window yet: the test opens its dataset and shows the
// menu as that page's button does.
TEST_F(BarcodeMenuWindow, SingleDeviceMenuWritesTheDeviceBarcode) {
    seed({"INSERT INTO projekteinzel (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID) VALUES (3, 2, 0, 11)"});
    auto* q = dynamic_cast<TZQuery*>(dataset("qPEinzel"));
    ASSERT_NE(q, nullptr);
    // The test gives the dataset its own statement, which makes the seeded device the current row
    // after Open.
    q->SQL().SetText(QStringLiteral("SELECT * FROM projekteinzel ORDER BY ID"));
    q->Open();
    auto* button = control<QWidget>("spBLBarFormat");
    ShowPEBarcodeMenu(frm_, button, q);
    auto* pop = control<QMenu>("popPEBarcode");
    ASSERT_TRUE(pop && pop->isVisible());
    // choose() can't be used here, since it closes popBarcode and not this menu.
    pop->close();
    // The project 2 gives 0002, the part 0 gives nothing, the variant 11 gives 000011 and the last
    // run gives 000003, matching the device's id 3. The result has 16 characters instead of the 22
    // of the pattern.
    control<QAction>("mnPEBarcGen")->trigger();
    // "PPPPBBBBBBVVVVVV######": no part, so the B run adds nothing
    EXPECT_EQ(q->FieldByName(QStringLiteral("Barcode"))->AsString(), QStringLiteral("0002000011000003"));
    // Generating fills the field without saving it, so the test posts the record before reading
    // the table.
    q->Post();
    EXPECT_EQ(value(QStringLiteral("SELECT Barcode FROM projekteinzel WHERE ID = 3")).toString(),
              QStringLiteral("0002000011000003"));
}

// The extra length of single labels: the right button on an information-label button offers
// it; the value goes into the configuration file at once.
TEST_F(BarcodeMenuWindow, ExtraLabelLengthIsAskedInMillimetresAndSavedAtOnce) {
    // The comma is fixed for this test, because both the typed 1,5 and the value offered by the
    // dialog depend on the decimal separator.
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    // The setting is a global variable that outlives the test, so its old value is kept and put
    // back at the end.
    const int kept = DruckInfoEtikettAdd;
    // Written before seed, whose start() brings up the program that reads it. The 1 means one
    // tenth of a millimetre and appears as 0,1 in the first dialog.
    writeIni("[Programm]\nDruckInfoEtikettAdd=1\n");
    seed();
    ASSERT_FALSE(IniFileName.isEmpty());
    showTab("pgMain", "tabKiste");
    auto* button = control<QWidget>("spKInfoEtikett");
    ASSERT_NE(button, nullptr);
    button->setEnabled(true);  // its own click comes with the information labels
    QTest::mouseClick(button, Qt::RightButton);
    auto* pop = control<QMenu>("popInfo");
    ASSERT_TRUE(pop && pop->isVisible());
    pop->close();

    // A missing typed value stands for a cancelled dialog. The tenths are the value expected after
    // the round, not the change it makes.
    struct Case {
        std::optional<QString> typed;
        int tenths;
    };
    // The rounds build on each other: 1,5 mm becomes 15 tenths, and the invalid text and the
    // cancelled dialog both leave that 15. 20 mm would be 200 tenths but is limited to 100. The
    // last round shows that a point is accepted beside the comma.
    const Case cases[] = {{QStringLiteral("1,5"), 15}, {QStringLiteral("abc"), 15}, {std::nullopt, 15}, {QStringLiteral("20"), 100},
                          {QStringLiteral("0.3"), 3}};
    for (const Case& c : cases) {
        // Emptied each round so that no answer is left over. With nothing queued, the dialog
        // counts as cancelled.
        dialogs_.inputs.clear();
        if (c.typed) dialogs_.inputs.push_back(*c.typed);
        control<QAction>("mnInfoEtikettAdd")->trigger();
        EXPECT_EQ(DruckInfoEtikettAdd, c.tenths) << (c.typed ? c.typed->toStdString() : "cancelled");
        QFile f(IniFileName);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains(QStringLiteral("DruckInfoEtikettAdd=%1").arg(c.tenths).toUtf8()));
    }
    EXPECT_EQ(dialogs_.prompts.value(0), QStringLiteral("Zusätzliche Etikett Länge"));
    // Each dialog starts from the current value: 0,1 from the configuration file, then 1,5 from
    // the first round.
    EXPECT_EQ(dialogs_.inputValues.mid(0, 2), (QStringList{"0,1", "1,5"}));
    DruckInfoEtikettAdd = kept;
}

}  // namespace
