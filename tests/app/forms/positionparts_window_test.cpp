// The parts and prices of positions in the window the program shows: the part button of a
// project or device position and of the device itself, the part for all positions the
// package-variant filter shows, "Neues Bauteil anlegen" from an unlinked position, the unit
// prices from the parts and the device total into its variant.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/positions_fixture.h"
#include "database/dataset.h"
#include "foundation/sqlliterals.h"
#include "mainwindow_fixture.h"
#include "parts/forms/fBauteilNeu.h"
#include "partpicker_fake.h"
#include "projectpage_fixture.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/modalresult.h"

using namespace vorak;
using test::PositionFixture;
using test::ProjektFixture;

namespace {

// Runs the program's main window on a seeded database and checks how parts and prices reach the
// positions of a project and of a device. Tests open the page through openPlatine or openDevice,
// make a row current with at, set the fake picker's answer and then click a button or trigger a
// menu item. Results are read in two ways: field gives the dataset's current row with its unposted
// edits, stored gives what the database holds. The picker instance, the search text and the dialog
// seam are global, so the fixture sets them up per test and puts them back.
class PositionPartsWindow : public test::ProjectPageTest {
protected:
    // The search text is global. Starting from a known value lets a test see both directions:
    // "vorher" must arrive at the picker as its preset, and the text typed there must replace it.
    void SetUp() override {
        ProjectPageTest::SetUp();
        AuswahlSuchText() = QStringLiteral("vorher");
    }
    // Puts the globals back before the window goes. The picker is a member of this fixture, so its
    // address must not stay registered after the test, and a seam set by a test may hold
    // references to that test's locals.
    void TearDown() override {
        AuswahlPicker::setInstance(nullptr);
        AuswahlSuchText().clear();
        BauteilNeuExecSeam() = [](TfrmBauteilNeu& w) { return w.exec(); };
        ProjectPageTest::TearDown();
    }
    // "Netzteil Platine" with the position fixture; variant 215 of the transistor with package
    // "SOT23", no own price and the offers 1, 10 and 100; its positions tab shown.
    void openPlatine(std::initializer_list<const char*> extraRows = {}) {
        openProjects();
        AuswahlPicker::setInstance(&picker);  // after the window installed its own
        PositionFixture::seed([this](const QString& sql) { exec(sql); });
        // Variant 215 has the price 0, so a unit price for it has to come from the three offers:
        // 0.9 from 1 piece, 0.5 from 10 and 0.2 from 100.
        exec({"INSERT INTO gehause (ID, Bezeichnung) VALUES (31, 'SOT23')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Gehause_ID, SMD, Barcode, ArtikelNr, EPreis, Art, Bezeichnung) "
              "VALUES (215, 411, 31, 1, 'B215', 'A215', 0, 1, 'BC847')",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (901, 411, 1, 215, 0.9, 1)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (902, 411, 1, 215, 0.5, 10)",
              "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (903, 411, 1, 215, 0.2, 100)"});
        // The caller's rows go in after the fixture's, so they may change positions such as 705,
        // and before the page changes and the reopen below, so the combos and the list read them.
        exec(extraRows);
        // the part combos learn the transistor on the page change
        showTab("pgMain", "tabBauteil");
        showTab("pgMain", "tabProjekt");
        locate(ProjektFixture::Platine);
        showTab("pgProjekt", "tabPPos");
        // Runs the list's full open by its handler name, without a sender, once all rows are in
        // and the project is current.
        CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
        settle();
    }
    // "Messgerät" with two linked positions (totals 5 and 7.5), its positions tab shown.
    void openDevice() {
        // Builds on openPlatine, so the picker and variant 215 with its offers are there for the
        // device tests too. Position 803 is added without part, price or total, as the target for
        // a first assignment.
        openPlatine();
        exec({"INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Menge, EPreis, GPreis, Verwandt) "
              "VALUES (801, 106, 411, 212, 'G1', 2, 2.5, 5, 0)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Menge, EPreis, GPreis, Verwandt) "
              "VALUES (802, 106, 411, 213, 'G2', 3, 2.5, 7.5, 0)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Menge, Verwandt) VALUES (803, 106, 'G3', 1, 0)"});
        showTab("pgProjMain", "tabPGeraet");
        settle();
        auto* tv = control<QTreeView>("tvPGeraet");
        // An item in a collapsed branch has an empty visualRect, so without expanding the tree the
        // click below would miss the device.
        tv->expandAll();
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Messgerät"), 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        // The fatal check leaves this helper at once, so hits.first() is not reached with an empty
        // list.
        ASSERT_FALSE(hits.isEmpty());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
        showTab("pgGeraet", "tabPGPos");
        showTab("pgGeraetPos", "tabPGPPos");
        CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
        settle();
    }
    // Buttons and menu items work on the current row, so tests call this first. Locate also fails
    // for a row that the list's filter hides, which ends the helper with the ID in the message.
    void at(qint64 id, const char* list = "qPPos") {
        ASSERT_TRUE(dataset(list)->Locate(QStringLiteral("ID"), qlonglong(id))) << id;
        settle();
    }
    QVariant field(const char* name, const char* list = "qPPos") { return dataset(list)->FieldByName(QLatin1String(name))->AsVariant(); }
    // Reads past the dataset, so an edit that is not posted yet does not show here. Table and
    // column are put into the text because SQL cannot bind names as parameters.
    QVariant stored(qint64 id, const char* column, const char* table = "projektpos") {
        return MainWindowTest::value(QStringLiteral("SELECT %1 FROM %2 WHERE ID=%3").arg(QLatin1String(column), QLatin1String(table)).arg(id));
    }
    // The extras menu as it opens, then one of its items.
    void menuItem(const char* popupHandler, const char* item) {
        auto* a = control<QAction>(item);
        ASSERT_NE(a, nullptr);
        // The popup handler decides which items are enabled, so it has to run before the check. A
        // disabled action ignores trigger(), and without the check a test would go on as if the
        // command had run.
        ASSERT_TRUE(CallHandler(frm_, QLatin1String(popupHandler), a));
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
        settle();
    }
    // With VORAK_SHOTS naming a folder: the window as the user sees it.
    void shot(const char* name) {
        const QString shots = qEnvironmentVariable("VORAK_SHOTS");
        if (shots.isEmpty()) return;
        frm_->resize(1400, 800);
        settle();
        frm_->grab().save(shots + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
    // The constructor's text is what the picker reports as typed in the search field. An answer
    // holds the part ID and the variant ID; a reset answer means that the choice was cancelled.
    test::PartPickerFake picker{QStringLiteral("bc8*")};
};

}  // namespace

TEST_F(PositionPartsWindow, PartButtonGivesTheVariantItsPackageAndTierPrice) {
    openPlatine();
    // A quantity of 25 lies between the offers for 10 and 100, so the price must be 0.5 and the
    // total 25 * 0.5 = 12.5. The update bypasses the dataset, hence the refresh before the row is
    // used.
    exec("UPDATE projektpos SET Menge=25 WHERE ID=705");
    dataset("qPPos")->Refresh();
    at(705);  // T5 without part
    auto* button = control<QAbstractButton>("spPPBauteil");
    EXPECT_EQ(button->toolTip(), QStringLiteral("Auswahl Bauteil"));
    EXPECT_TRUE(button->isVisible()) << "on the positions' bar";
    ASSERT_TRUE(button->isEnabled());
    picker.answer = {{int(PositionFixture::Part), 215}};
    click("spPPBauteil");
    EXPECT_EQ(picker.asked.Mode, 1);
    EXPECT_EQ(picker.asked.caption, QStringLiteral("Auswahl Bauteil"));
    EXPECT_EQ(picker.asked.BauteilID, 0);
    EXPECT_EQ(picker.asked.SuchText, QStringLiteral("vorher"));
    EXPECT_EQ(AuswahlSuchText(), QStringLiteral("bc8*"));
    TDataSet* q = dataset("qPPos");
    // The choice only fills the row's edit buffer. Nothing reaches the database until Post, which
    // the check of the stored part below relies on.
    EXPECT_EQ(q->State(), TDataSetState::Edit);
    EXPECT_EQ(field("Bauteil_ID").toLongLong(), PositionFixture::Part);
    EXPECT_EQ(field("BauteilVariante_ID").toLongLong(), 215);
    EXPECT_EQ(field("Gehause").toString(), QStringLiteral("SOT23"));
    EXPECT_EQ(field("Barcode").toString(), QStringLiteral("B215"));
    EXPECT_EQ(field("ArtikelNr").toString(), QStringLiteral("A215"));
    EXPECT_EQ(field("SMD").toInt(), 1);
    EXPECT_EQ(field("Art").toInt(), 1);
    EXPECT_DOUBLE_EQ(field("EPreis").toDouble(), 0.5);  // the tier of 10
    EXPECT_DOUBLE_EQ(field("GPreis").toDouble(), 12.5);
    EXPECT_EQ(control<QComboBox>("cboPPosBauteil")->currentText(), QStringLiteral("Transistor"));
    // This combo carries the variant's ID as item data, so the check does not depend on how the
    // entry is worded.
    EXPECT_EQ(control<QComboBox>("cboPPosCase")->currentData().toLongLong(), 215);
    EXPECT_TRUE(stored(705, "Bauteil_ID").isNull()) << "not posted";
    shot("positionparts_project");
    q->Post();
    EXPECT_EQ(stored(705, "BauteilVariante_ID").toLongLong(), 215);
    // the same choice again changes nothing, the search text is still kept
    picker.typed = QStringLiteral("bc*");
    click("spPPBauteil");
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    EXPECT_EQ(AuswahlSuchText(), QStringLiteral("bc*"));
    // cancelled: nothing, the text stays
    picker.answer.reset();
    picker.typed = QStringLiteral("anders");
    click("spPPBauteil");
    EXPECT_EQ(AuswahlSuchText(), QStringLiteral("bc*"));
}

TEST_F(PositionPartsWindow, DeviceButtonsTakeThePartOfThePositionAndOfTheDevice) {
    openDevice();
    at(803, "qPGPos");
    picker.answer = {{int(PositionFixture::Part), 215}};
    click("spPGPBauteil");
    EXPECT_EQ(field("BauteilVariante_ID", "qPGPos").toLongLong(), 215);
    EXPECT_EQ(field("Gehause", "qPGPos").toString(), QStringLiteral("SOT23"));
    EXPECT_DOUBLE_EQ(field("EPreis", "qPGPos").toDouble(), 0.9);  // quantity 1: the smallest tier
    dataset("qPGPos")->Post();
    EXPECT_EQ(stored(803, "Bauteil_ID").toLongLong(), PositionFixture::Part);
    // the device itself: part and variant only
    const QString name = field("Bezeichnung", "qPGeraet").toString();
    picker.answer = {{int(PositionFixture::Part), 212}};
    click("spPGeraetBauteil");
    EXPECT_EQ(picker.asked.caption, QStringLiteral("Auswahl Bauteil"));
    TDataSet* device = dataset("qPGeraet");
    EXPECT_EQ(device->State(), TDataSetState::Edit);
    EXPECT_EQ(field("Bauteil_ID", "qPGeraet").toLongLong(), PositionFixture::Part);
    EXPECT_EQ(field("BauteilVariante_ID", "qPGeraet").toLongLong(), 212);
    // The name was read before the click. Unlike a position, which also takes package, price and
    // other fields, the device must keep its own texts.
    EXPECT_EQ(field("Bezeichnung", "qPGeraet").toString(), name);
    EXPECT_EQ(control<QComboBox>("cboPGeraetCase")->currentData().toLongLong(), 212);
}

TEST_F(PositionPartsWindow, MassAssignmentTouchesOnlyTheFilteredPositions) {
    openPlatine();
    at(702);  // T2, BC547C of the related group of BC547B and BC547C
    picker.answer = {{int(PositionFixture::Part), 215}};
    auto* setItem = control<QAction>("mnPPSetBauteil");
    EXPECT_EQ(setItem->text(), QStringLiteral("Setze Bauteil/Gehäuse/Variante"));
    // with the filter up nothing is asked
    setItem->trigger();
    EXPECT_EQ(picker.calls, 0);
    click("spFilterGehVariante");
    ASSERT_TRUE(control<TSpeedButton>("spFilterGehVariante")->Down());
    TDataSet* q = dataset("qPPos");
    // The IDs are noted before the assignment, since it gives these rows another variant. The
    // checks afterwards go by ID against the database and do not depend on what the filter shows
    // then.
    QList<qint64> shown;
    for (int r = 0; r < q->ViewRowCount(); ++r) shown << q->RowValue(r, q->FieldByName(QStringLiteral("ID"))).toLongLong();
    ASSERT_FALSE(shown.contains(704));  // BC557 is not related
    // With a single row shown, a command that changed just the current position would pass as
    // well.
    ASSERT_GE(shown.size(), 2);
    at(702);
    menuItem("popPPExpPopup", "mnPPSetBauteil");
    EXPECT_EQ(picker.calls, 1);
    for (qint64 id : shown) {
        EXPECT_EQ(stored(id, "BauteilVariante_ID").toLongLong(), 215) << id;
        EXPECT_EQ(stored(id, "Gehause").toString(), QStringLiteral("SOT23")) << id;
    }
    EXPECT_EQ(stored(704, "BauteilVariante_ID").toLongLong(), PositionFixture::BC557);
    EXPECT_TRUE(stored(705, "BauteilVariante_ID").isNull());
    EXPECT_EQ(field("ID").toLongLong(), 702) << "the current row kept";
}

TEST_F(PositionPartsWindow, MassAssignmentRefusedOnOneRowChangesNone) {
    openPlatine();
    at(701);
    click("spFilterGehVariante");
    // ABORT undoes only the statement that fails. Rows written by earlier statements would keep
    // variant 215 unless the command rolls them back, so the count of 0 below shows that the
    // assignment is all or nothing.
    exec("CREATE TRIGGER t_refuse BEFORE UPDATE OF BauteilVariante_ID ON projektpos WHEN OLD.ID = 703 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    picker.answer = {{int(PositionFixture::Part), 215}};
    menuItem("popPPExpPopup", "mnPPSetBauteil");
    EXPECT_FALSE(dialogs_.messages.isEmpty());  // reported
    EXPECT_EQ(MainWindowTest::value(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE BauteilVariante_ID=215")).toInt(), 0);
    EXPECT_TRUE(dataset("qPPos")->Active());
    EXPECT_EQ(field("ID").toLongLong(), 701);
    exec("DROP TRIGGER t_refuse");
}

TEST_F(PositionPartsWindow, NewPartGoesToThePositionsWithTheSameTexts) {
    // Positions 705, 710 and 711 agree in name, value and package, so one new part must serve all
    // three. Position 712 differs only in the lower-case "r1" and must be left out.
    openPlatine({"UPDATE projektpos SET Bezeichnung='R1', Wert='10k', Gehause='0805' WHERE ID=705",
                 "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, Menge, Status, Verwandt) "
                 "VALUES (710, 102, 'R1', '10k', '0805', 1, 8, 0)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, Menge, Status, Verwandt) "
                 "VALUES (711, 102, 'R1', '10k', '0805', 1, 8, 0)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, Menge, Status, Verwandt) "
                 "VALUES (712, 102, 'r1', '10k', '0805', 1, 8, 0)"});
    at(705);
    auto* button = control<QAbstractButton>("spBauteilNeu1");
    EXPECT_EQ(button->toolTip(), QStringLiteral("Neues Bauteil anlegen"));
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    QStringList presets;
    int result = mrCancel;
    // Stands in for the dialog's exec(). It captures by reference, so changing result between the
    // clicks turns the same seam from Cancel to OK, and presets shows what the dialog was opened
    // with.
    BauteilNeuExecSeam() = [&](TfrmBauteilNeu& w) {
        presets = {w.BauteilBez, w.VariBez, w.GehauseBez, w.VariArtikelNr};
        if (result != mrOk) return result;
        // what the dialog's OK writes
        DB().ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (450, 1, 'R1')"));
        DB().ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (250, 450, '10k')"));
        // The caller takes the new part and variant from these two members, so they have to match
        // the rows inserted above.
        w.BauteilID = 450;
        w.VariID = 250;
        return result;
    };
    click("spBauteilNeu1");  // cancelled
    EXPECT_EQ(presets, (QStringList{"R1", "10k", "0805", ""}));
    EXPECT_TRUE(stored(705, "Bauteil_ID").isNull());
    result = mrOk;
    click("spBauteilNeu1");
    for (qint64 id : {705, 710, 711}) {
        EXPECT_EQ(stored(id, "Bauteil_ID").toLongLong(), 450) << id;
        EXPECT_EQ(stored(id, "BauteilVariante_ID").toLongLong(), 250) << id;
    }
    EXPECT_TRUE(stored(712, "Bauteil_ID").isNull()) << "another letter case";
    EXPECT_EQ(field("ID").toLongLong(), 705);
    EXPECT_EQ(control<QComboBox>("cboPPosBauteil")->currentText(), QStringLiteral("R1")) << "the lookups know the new part";
    EXPECT_FALSE(button->isVisible()) << "the position has its part now";
}

TEST_F(PositionPartsWindow, UnitPricesFromThePartsAfterTheQuestion) {
    openPlatine();
    // The price 9 occurs in no part, so a position still showing it was not written. Status 0
    // everywhere removes status 6, which the list's totals leave out; the label can then be
    // compared with a plain SUM.
    exec({"UPDATE bauteilvariante SET EPreis=0.25 WHERE ID=211", "UPDATE bauteilvariante SET EPreis=1.5 WHERE ID=212",
          "UPDATE projektpos SET EPreis=9 WHERE Projekt_ID=102", "UPDATE projektpos SET Status=0"});
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    at(702);
    // A text that is no number makes sure that the sum compared at the end was calculated again
    // and not left over.
    control<QLabel>("lbPPosSumme")->setText(QStringLiteral("alt"));
    // One "No" is queued for the first question. The second run finds the queue empty, which the
    // fake dialogs answer with Yes.
    dialogs_.yesAnswers.push_back(false);
    menuItem("popPPExpPopup", "mnPPEPreisVon");
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questionCaptions.value(0), QStringLiteral("EPreis aktualisieren"));
    EXPECT_EQ(dialogs_.questions.value(0), QStringLiteral("Wollen Sie wirklich alle E-Preise aus Bauteile-Tabelle aktualisieren?"));
    EXPECT_DOUBLE_EQ(stored(701, "EPreis").toDouble(), 9) << "No changes nothing";
    menuItem("popPPExpPopup", "mnPPEPreisVon");
    EXPECT_DOUBLE_EQ(stored(701, "EPreis").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(stored(703, "EPreis").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(stored(702, "EPreis").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(stored(706, "EPreis").toDouble(), 1.5);
    // A part without any price clears the old 9, while position 705, which has no part, keeps it.
    EXPECT_TRUE(stored(704, "EPreis").isNull()) << "no price and no offers";
    EXPECT_DOUBLE_EQ(stored(705, "EPreis").toDouble(), 9) << "without part";
    EXPECT_DOUBLE_EQ(stored(702, "GPreis").toDouble(), 1.5);
    EXPECT_EQ(field("ID").toLongLong(), 702);
    EXPECT_DOUBLE_EQ(field("EPreis").toDouble(), 1.5) << "the list read again";
    const double sum = MainWindowTest::value(QStringLiteral("SELECT SUM(GPreis) FROM projektpos WHERE Projekt_ID=102")).toDouble();
    // The default of -1 makes a label that cannot be read as a number fail the comparison.
    EXPECT_NEAR(StrToFloatDefAny(control<QLabel>("lbPPosSumme")->text(), -1), sum, 1e-9);
}

TEST_F(PositionPartsWindow, UnitPriceRefreshRefusedOnOneRowWritesNone) {
    openPlatine();
    // Positions 701 and 703 both use variant 211. The trigger refuses 703, so 701 must stay at 9
    // instead of taking 0.25.
    exec({"UPDATE bauteilvariante SET EPreis=0.25 WHERE ID=211", "UPDATE projektpos SET EPreis=9 WHERE Projekt_ID=102",
          "CREATE TRIGGER t_refuse BEFORE UPDATE OF EPreis ON projektpos WHEN OLD.ID = 703 "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END"});
    at(702);
    menuItem("popPPExpPopup", "mnPPEPreisVon");
    EXPECT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_DOUBLE_EQ(stored(701, "EPreis").toDouble(), 9);
    EXPECT_TRUE(dataset("qPPos")->Active());
    EXPECT_EQ(field("ID").toLongLong(), 702);
    exec("DROP TRIGGER t_refuse");
}

TEST_F(PositionPartsWindow, DeviceTotalIntoItsVariant) {
    openDevice();
    // The device needs a linked variant, or the menu item stays disabled. The price starts at 1,
    // so that the total 5 + 7.5 = 12.5 is seen to replace it; position 803 has no total and adds
    // nothing.
    exec({"UPDATE projekt SET Bauteil_ID=411, BauteilVariante_ID=212 WHERE ID=106", "UPDATE bauteilvariante SET EPreis=1 WHERE ID=212"});
    dataset("qPGeraet")->Refresh();
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    settle();
    // Emptying the label shows that the command works out the total itself and does not store
    // whatever text was displayed.
    control<QLabel>("lbPGPosSumme")->setText(QString());
    menuItem("popPGPExpPopup", "mnPGPEPreisIn");
    EXPECT_DOUBLE_EQ(stored(212, "EPreis", "bauteilvariante").toDouble(), 12.5);
    // positions without totals: the sum routine shows 0, and 0 is stored
    exec("UPDATE projektpos SET GPreis=NULL WHERE Projekt_ID=106");
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    menuItem("popPGPExpPopup", "mnPGPEPreisIn");
    EXPECT_DOUBLE_EQ(StrToFloatDefAny(control<QLabel>("lbPGPosSumme")->text(), -1), 0);
    EXPECT_DOUBLE_EQ(stored(212, "EPreis", "bauteilvariante").toDouble(), 0);
    // closed positions write nothing
    exec("UPDATE bauteilvariante SET EPreis=1 WHERE ID=212");
    dataset("qPGPos")->Close();
    // Triggered without the popup handler, so the item keeps its state from the last opening and
    // the command meets the closed list. The totals are NULL by now, so a stray write would turn
    // the 1 into 0.
    control<QAction>("mnPGPEPreisIn")->trigger();
    EXPECT_DOUBLE_EQ(stored(212, "EPreis", "bauteilvariante").toDouble(), 1);
    // and the device positions' own price refresh
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    menuItem("popPGPExpPopup", "mnPGPEPreisVon");
    // Position 801 uses variant 212, so its price goes from 2.5 to that variant's 1. Position 803
    // has no part and stays without a price.
    EXPECT_DOUBLE_EQ(stored(801, "EPreis").toDouble(), 1);
    EXPECT_TRUE(stored(803, "EPreis").isNull());
}

// A part made after the page last filled its combos is stored all the same.
TEST_F(PositionPartsWindow, PartNotYetInTheComboIsStored) {
    openPlatine();
    // Inserted after openPlatine has filled the combos, so neither ID is among their entries. The
    // variant has no offers, so its own price of 2 is the one expected in the position.
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (460, 1, 'Neu')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, EPreis) VALUES (260, 460, 2)"});
    at(705);
    picker.answer = {{460, 260}};
    click("spPPBauteil");
    EXPECT_EQ(field("Bauteil_ID").toLongLong(), 460);
    EXPECT_EQ(field("BauteilVariante_ID").toLongLong(), 260);
    EXPECT_DOUBLE_EQ(field("EPreis").toDouble(), 2);
}
