// The main road of a new user, end to end in the window the program shows, on a new
// database: types, a part with its variant and package, a box and its stock, a supplier
// with two price tiers, an order delivered into the box, a project with its bill of
// materials, the stock check and the production booking, a label printed to a PDF and
// read back, the label's code scanned into the window, and a second start that finds it
// all again. Each step clicks and types the controls a user uses, then reads the rows back.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

#include "app/forms/mainhandlers.h"
#include "database/indexes.h"
#include "database/tabledefs.h"
#include "database/version.h"
#include "foundation/clock.h"
#include "labels/forms/fDruckEtikett.h"
#include "labels/labeldevice.h"
#include "labels/labelsheetrun.h"
#include "mainwindow_fixture.h"
#include "road_fixture.h"
#include "orders/forms/pagebestell.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "projectcheck_fixture.h"
#include "ui/auswahl.h"
#include "ui/deferredtimer.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/gridmodel.h"

using namespace vorak;

// Readable lists in failure messages.
static void PrintTo(const QStringList& l, std::ostream* os) { *os << "[" << l.join(QStringLiteral(", ")).toStdString() << "]"; }

namespace {

using test::QueuePicker;

class MainRoad : public test::RoadTest {};

TEST_P(MainRoad, ANewUserFromTheFirstPartToTheProductionAndAgain) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    // 1. start on a new file
    ASSERT_NO_FATAL_FAILURE(open());
    expectCompleteSchema();
    EXPECT_EQ(frm_->pgMain->count(), 9);
    shot("01-new-file");

    // 2. "Typ - F8": a new type and its sub-type
    page("tabTyp");
    press("spTNew");
    ASSERT_NO_FATAL_FAILURE(nameNode(QStringLiteral("Halbleiter")));
    press("spTCopy");
    ASSERT_NO_FATAL_FAILURE(nameNode(QStringLiteral("Transistoren")));
    const qint64 halbleiter = id(QStringLiteral("SELECT ID FROM tree_typ WHERE Bezeichnung='Halbleiter'"));
    const qint64 transistoren = id(QStringLiteral("SELECT ID FROM tree_typ WHERE Bezeichnung='Transistoren'"));
    EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, COALESCE(ID_ID, 0) FROM tree_typ ORDER BY ID")),
              (QStringList{"Halbleiter|0", QStringLiteral("Transistoren|%1").arg(halbleiter)}));
    {
        auto* tv = control<QTreeWidget>("tvTyp");
        ASSERT_EQ(tv->topLevelItemCount(), 1);
        ASSERT_EQ(tv->topLevelItem(0)->childCount(), 1);
        EXPECT_EQ(tv->topLevelItem(0)->text(0), QStringLiteral("Halbleiter"));
        EXPECT_EQ(tv->topLevelItem(0)->child(0)->text(0), QStringLiteral("Transistoren"));
        EXPECT_EQ(tv->currentItem(), tv->topLevelItem(0)->child(0));
    }
    noMessages();
    shot("02-types");

    // 3. "Bauteil - F2": the part of that type, its variant and its package
    const qint64 to92 = newNamed("tabCase", "spCNew", "DBEdit14", QStringLiteral("TO-92"), "spCSave", "gehause");
    ASSERT_GT(to92, 0);
    ASSERT_NO_FATAL_FAILURE(newPartAndVariant(QStringLiteral("Transistoren"), QStringLiteral("BC547"), QStringLiteral("BC547B"), [&] {
        // the variant's package combo is not on the page yet: the package goes in as it would write it
        dataset("qBVari")->FieldByName(QStringLiteral("Gehause_ID"))->SetAsLargeInt(to92);
    }));
    const qint64 part = id(QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung='BC547'"));
    ASSERT_GT(part, 0);
    const qint64 variant = id(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bezeichnung='BC547B'"));
    EXPECT_EQ(rows(QStringLiteral("SELECT tree_typ_ID, Bezeichnung FROM bauteil")), QStringList{QStringLiteral("%1|BC547").arg(transistoren)});
    EXPECT_EQ(rows(QStringLiteral("SELECT Bauteil_ID, Bezeichnung, Gehause_ID, Art FROM bauteilvariante")),
              QStringList{QStringLiteral("%1|BC547B|%2|0").arg(part).arg(to92)});
    EXPECT_EQ(shown("qBauteil", "Bezeichnung"), QStringList{"BC547"});
    EXPECT_EQ(shown("qBVari", "Bezeichnung"), QStringList{"BC547B"});
    noMessages();
    shot("03-part-variant-package");

    // 4. a new box "Kiste 1"; the variant put into its compartment 1/1 with nothing in it
    const qint64 box = newNamed("tabKiste", "spKNew", "DBEdit16", QStringLiteral("Kiste 1"), "spKSave", "kiste");
    ASSERT_GT(box, 0);
    page("tabBauteil");
    sub("pgBauteil", "tabBKiste");
    press("spBKNew");
    ASSERT_NO_FATAL_FAILURE(cellChoice("grdBKiste", "Kiste_ID", QStringLiteral("Kiste 1")));
    ASSERT_NO_FATAL_FAILURE(cell("grdBKiste", "LagerPosX", QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(cell("grdBKiste", "LagerPosY", QStringLiteral("1")));
    press("spBKSave");
    const qint64 stockRow = id(QStringLiteral("SELECT ID FROM bauteilkiste WHERE Kiste_ID=%1").arg(box));
    EXPECT_EQ(rows(QStringLiteral("SELECT Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerPosX, LagerPosY, Menge FROM bauteilkiste")),
              QStringList{QStringLiteral("%1|%2|%3|1|1|0").arg(part).arg(variant).arg(box)});
    EXPECT_TRUE(rows(QStringLiteral("SELECT ID FROM bauteilbewegung")).isEmpty());
    noMessages();
    shot("04-box-compartment");

    // 5. amount 25, "+"
    sub("pgBauteil", "tabBGehause");
    type("edLagerMani", QStringLiteral("25"));
    press("btnLagerManiP");
    EXPECT_EQ(rows(QStringLiteral("SELECT Menge FROM bauteilkiste")), QStringList{"25"});
    EXPECT_EQ(rows(QStringLiteral("SELECT BauteilKiste_ID, BauteilVariante_ID, PMMenge, Menge FROM bauteilbewegung")),
              QStringList{QStringLiteral("%1|%2|25|25").arg(stockRow).arg(variant)});
    sub("pgBauteil", "tabBBeweg");
    EXPECT_EQ(shown("qBBew", "PMMenge"), QStringList{"25"});
    noMessages();
    shot("05-stock-plus-25");

    // 6. a supplier entered on the addresses page, and its offer of the variant in two price tiers
    page("tabAdr");
    press("spANew");
    type("DBEdit1", QStringLiteral("Reichelt"));
    press("chkAdrLief");
    press("spASave");
    EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, Lieferant, Gesperrt, Status FROM adr")), QStringList{"Reichelt|1|0|0"});
    const qint64 supplier = id(QStringLiteral("SELECT ID FROM adr WHERE Bezeichnung='Reichelt'"));
    noMessages();
    page("tabBauteil");
    sub("pgBauteil", "tabBLief");
    ASSERT_NO_FATAL_FAILURE(addOffers(supplier, QStringLiteral("BC 547B"), {{1, 0.10}, {100, 0.05}}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Adr_ID, Bauteil_ID, BauteilVariante_ID, BestellNr, EPMenge, EPreis FROM bauteiladr "
                                  "ORDER BY EPMenge")),
              (QStringList{QStringLiteral("%1|%2|%3|BC 547B|1|0.1").arg(supplier).arg(part).arg(variant),
                           QStringLiteral("%1|%2|%3|BC 547B|100|0.05").arg(supplier).arg(part).arg(variant)}));
    noMessages();
    shot("06-supplier-tiers");

    // 7. order 100 of the variant from the parts page; the delivery of 100 into "Kiste 1"
    sub("pgBauteil", "tabBGehause");
    press("btnBestellBauteil2");
    EXPECT_EQ(frm_->pgMain->ActivePage()->objectName(), QStringLiteral("tabBestell"));
    enter("dbedBestellMenge", QStringLiteral("100"));
    {
        auto* tiers = control<QComboBox>("cboBestellAdr1");
        ASSERT_NE(tiers, nullptr);
        // the order page offers both tiers; 100 pieces reach the second one
        EXPECT_EQ(items(tiers).filter(QString::fromUtf8("×")).size(), 2) << items(tiers).join('|').toStdString();
        EXPECT_TRUE(tiers->currentText().contains(QStringLiteral("100"))) << tiers->currentText().toStdString();
    }
    press("spOSave");
    press("spBestBestellt");
    press("spOSave");
    const qint64 line = id(QStringLiteral("SELECT ID FROM bestellen"));
    EXPECT_EQ(rows(QStringLiteral("SELECT BauteilVariante_ID, Menge, Status, Lief1_Adr_ID, Lief1_EPreis FROM bestellen")),
              QStringList{QStringLiteral("%1|100|1|%2|0.05").arg(variant).arg(supplier)});
    // the 100 pieces arrive: counted as delivered, saved, then stored into the box's row
    type("dbedBestellMenge1", QStringLiteral("100"));
    press("btnBestellLiefBuch");
    press("spOSave");
    EXPECT_EQ(rows(QStringLiteral("SELECT Status, Lief_MengeVPESum FROM bestellen")), QStringList{"2|100"});
    {
        TSideGrid& side = frm_->PageBauteil->Logic().qLagerBestell;
        ASSERT_TRUE(side.Query.Active());
        ASSERT_TRUE(side.Query.Locate(QStringLiteral("ID"), stockRow));
    }
    press("btnBestellLagerBuch");
    noMessages();
    EXPECT_EQ(rows(QStringLiteral("SELECT Status, Lager_MengeVPESum FROM bestellen")), QStringList{"3|100"});
    EXPECT_EQ(rows(QStringLiteral("SELECT Menge FROM bauteilkiste")), QStringList{"125"});
    EXPECT_EQ(rows(QStringLiteral("SELECT PMMenge, Menge, Bestellen_ID, BauteilKiste_ID FROM bauteilbewegung ORDER BY ID")),
              (QStringList{"25|25|NULL|" + QString::number(stockRow),
                           QStringLiteral("100|125|%1|%2").arg(line).arg(stockRow)}));
    shot("07-order-delivered");

    // 8. project "Netzteil" for 4 boards with a bill of three positions, one variant twice;
    // the third is a resistor nobody has in stock yet
    ASSERT_NO_FATAL_FAILURE(newPartAndVariant(QStringLiteral("Halbleiter"), QStringLiteral("R 10k"), QStringLiteral("0805")));
    const qint64 resistor = id(QStringLiteral("SELECT ID FROM bauteil WHERE Bezeichnung='R 10k'"));
    const qint64 r0805 = id(QStringLiteral("SELECT ID FROM bauteilvariante WHERE Bezeichnung='0805'"));
    ASSERT_TRUE(resistor > 0 && r0805 > 0);
    const qint64 project = newNamed("tabProjekt", "spPNew", "dbedProjBez", QStringLiteral("Netzteil"), "spPSave", "projekt");
    ASSERT_GT(project, 0);
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    {
        // the boards to build (no edit on the page for it yet)
        TDataSet* p = dataset("qProjekt");
        p->Edit();
        p->FieldByName(QStringLiteral("MengeOffen"))->SetAsFloat(4);
        p->Post();
    }
    sub("pgProjekt", "tabPPos");
    const struct {
        const char* name;
        double perBoard;
    } bom[] = {{"T1", 2}, {"T2", 1}, {"R1", 3}};
    for (const auto& b : bom) {
        press("spPNew1");
        TDataSet* pos = dataset("qPPos");
        ASSERT_EQ(pos->State(), TDataSetState::Insert);
        pos->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QLatin1String(b.name));
        const bool transistor = QLatin1String(b.name).startsWith(QLatin1Char('T'));
        pos->FieldByName(QStringLiteral("Bauteil_ID"))->SetAsLargeInt(transistor ? part : resistor);
        pos->FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(transistor ? variant : r0805);
        pos->FieldByName(QStringLiteral("Menge"))->SetAsFloat(b.perBoard);
        press("spPSave1");
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Bezeichnung, COALESCE(BauteilVariante_ID, 0), Menge FROM projektpos "
                                  "WHERE Projekt_ID=%1 ORDER BY Bezeichnung").arg(project)),
              (QStringList{QStringLiteral("R1|%1|3").arg(r0805), QStringLiteral("T1|%1|2").arg(variant),
                           QStringLiteral("T2|%1|1").arg(variant)}));
    EXPECT_EQ(rows(QStringLiteral("SELECT MengeOffen FROM projekt WHERE ID=%1").arg(project)), QStringList{"4"});
    {
        TDataSet* pos = dataset("qPPos");
        ASSERT_TRUE(pos->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("T1")));
        EXPECT_DOUBLE_EQ(pos->FieldByName(QStringLiteral("LMenge"))->AsFloat(), 125);  // the variant's stock
    }
    noMessages();
    shot("08-project-bom");

    // 9. the stock check for the 4 boards: the resistor is missing; "order missing" orders it
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    press("spProjMengeTest");
    {
        TfrmPPosTest* check = frmPPosTest();
        ASSERT_NE(check, nullptr);
        EXPECT_EQ(check->windowTitle(), QStringLiteral("Überprüfung Bestand"));
        ASSERT_TRUE(check->qPBauteil->Active());
        // need per board times 4: 2 + 1 transistors, 3 resistors; 125 transistors in the box
        EXPECT_EQ(test::ProjectCheckWindowTest::parts(*check), (QStringList{"BC547B: 12/125/113", "0805: 12//"}));
        dialogs_.yesAnswers = {true};  // the part without stock is ordered too
        auto* all = check->findChild<QAbstractButton*>(QStringLiteral("btnBestellBauteilAll"));
        ASSERT_TRUE(all && all->isEnabled());
        QTest::mouseClick(all, Qt::LeftButton);
        settle();
        FreePPosTest();
        activate();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT BauteilVariante_ID, Menge, Projekt_ID, Status FROM bestellen WHERE ID<>%1").arg(line)),
              QStringList{QStringLiteral("%1|12|%2|0").arg(r0805).arg(project)});
    noMessages();
    shot("09-stock-check-ordered");

    // 10. the production of the 4 boards booked: the transistors out of the box, the missing
    // resistors left over (the booking books what the boxes hold)
    sub("pgProjekt", "tabPPos");
    dialogs_.choiceAnswers = {DialogButton::Ignore};
    {
        QueuePicker picker;  // asked only when a part lies in more than one place
        picker.rows = {stockRow};
        control<QAction>("mnProjMengeBuche")->trigger();
        settle();
    }
    EXPECT_EQ(rows(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=%1").arg(stockRow)), QStringList{"113"});
    EXPECT_EQ(rows(QStringLiteral("SELECT PMMenge, Menge, Projekt_ID FROM bauteilbewegung WHERE BauteilKiste_ID=%1 AND ID > "
                                  "(SELECT MIN(ID) + 1 FROM bauteilbewegung) ORDER BY ID")
                       .arg(stockRow)),
              QStringList{QStringLiteral("-12|113|%1").arg(project)});
    EXPECT_TRUE(rows(QStringLiteral("SELECT ID FROM bauteilbewegung WHERE BauteilVariante_ID=%1").arg(r0805)).isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT MengeOffen, MengeFertig FROM projekt WHERE ID=%1").arg(project)), QStringList{"0|4"});
    dialogs_.messages.clear();
    shot("10-production-booked");

    // 11. a label of the box, printed into a PDF; its code read back from the printed page
    page("tabBauteil");
    sub("pgBauteil", "tabBGehause");
    ASSERT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), part));  // the user picks BC547 in the list
    settle();
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("ID"), variant));
    settle();
    click("spBLBarFormat");
    control<QMenu>("popBarcode")->close();
    control<QAction>("mnLGBarcGen")->trigger();
    press("spBSave1");
    const QString code = QStringLiteral("%1").arg(variant, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(value(QStringLiteral("SELECT Barcode FROM bauteilvariante WHERE ID=%1").arg(variant)).toString(), code);
    const QString pdf = dir_.file(QStringLiteral("Kiste 1.pdf"));
    const QString png = dir_.file(QStringLiteral("Kiste 1.png"));
    int prints = 0;
    SetLabelSheetDevice([&]() -> std::unique_ptr<LabelDevice> {
        const LabelPaper a4{QStringLiteral("A4"), QSizeF(210, 297), 300, 300, {}};
        if (prints++ == 0) return std::make_unique<PdfLabelDevice>(pdf, a4);
        return std::make_unique<ImageLabelDevice>(png, a4);
    });
    press("spBEtikett");
    TfrmDruckEtikett* labels = DruckEtikettForm();
    ASSERT_NE(labels, nullptr);
    auto in = [labels](const char* name) { return FindComponent(labels, QLatin1String(name)); };
    auto* boxes = qobject_cast<QComboBox*>(in("cboKiste"));
    ASSERT_NE(boxes, nullptr);
    boxes->setCurrentIndex(boxes->findText(QStringLiteral("Kiste 1")));
    auto* kind = qobject_cast<QComboBox*>(in("cboBarcode"));
    ASSERT_NE(kind, nullptr);
    kind->setCurrentIndex(kind->findText(QStringLiteral("CODE128")));
    qobject_cast<TRadioGroup*>(in("rgrpAuswahl"))->button(1)->click();
    auto* print = qobject_cast<QAbstractButton*>(in("btnPrint"));
    ASSERT_TRUE(print && print->isEnabled());
    for (int i = 0; i < 2; ++i) {
        qobject_cast<QLineEdit*>(in("edVersAnz"))->setText(QStringLiteral("1"));
        QTest::mouseClick(print, Qt::LeftButton);
        settle();
    }
    labels->close();
    activate();
    noMessages();
    ASSERT_EQ(prints, 2);
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    }
    EXPECT_EQ(readCodes(png), QStringList{code});
    shot("11-label-printed");
    if (const QString shots = qEnvironmentVariable("VORAK_ROAD_SHOTS"); !shots.isEmpty())
        QFile::copy(png, QStringLiteral("%1/%2-11-label-page.png").arg(shots, QLatin1String(GetParam())));

    // 12. that code scanned into the main window: the parts page shows the variant
    // another part is current, as after the next new part
    page("tabBauteil");
    press("spBNew");
    ASSERT_NO_FATAL_FAILURE(cell("grdBauteil", "Bezeichnung", QStringLiteral("BC557")));
    dataset("qBauteil")->Post();
    settle();
    ASSERT_NE(current("qBauteil"), part);
    {
        test::FakeClock clock;
        TDeferredTimer::setManualDriving(true);
        control<QWidget>("grdBauteil")->setFocus();
        scanKeys(code, clock);
        clock.advanceMs(1000);
        TMainHandlers* h = TMainHandlers::Of(frm_);
        ASSERT_NE(h, nullptr);
        if (h->SearchTimer().Timer()) h->SearchTimer().Timer()->poll();
        settle();
        TDeferredTimer::setManualDriving(false);
    }
    EXPECT_EQ(current("qBauteil"), part);
    EXPECT_EQ(current("qBVari"), variant);
    shot("12-scanned");

    // 13. close and start again: every row is still there
    const char* const everything[] = {
        "SELECT ID, COALESCE(ID_ID, 0), Bezeichnung FROM tree_typ ORDER BY ID",
        "SELECT ID, tree_typ_ID, Bezeichnung FROM bauteil ORDER BY ID",
        "SELECT ID, Bauteil_ID, Bezeichnung, Gehause_ID, Barcode FROM bauteilvariante ORDER BY ID",
        "SELECT ID, Bezeichnung FROM gehause ORDER BY ID",
        "SELECT ID, Bezeichnung FROM kiste ORDER BY ID",
        "SELECT ID, Kiste_ID, BauteilVariante_ID, Menge FROM bauteilkiste ORDER BY ID",
        "SELECT ID, BauteilKiste_ID, PMMenge, Menge FROM bauteilbewegung ORDER BY ID",
        "SELECT ID, Bezeichnung FROM adr ORDER BY ID",
        "SELECT ID, Adr_ID, EPMenge, EPreis FROM bauteiladr ORDER BY ID",
        "SELECT ID, BauteilVariante_ID, Status, Menge, Lager_MengeVPESum FROM bestellen ORDER BY ID",
        "SELECT ID, Bezeichnung, MengeOffen, MengeFertig FROM projekt ORDER BY ID",
        "SELECT ID, Projekt_ID, Bezeichnung, Menge FROM projektpos ORDER BY ID",
    };
    QList<QStringList> before;
    for (const char* sql : everything) before << rows(QLatin1String(sql));
    stop();
    ASSERT_NO_FATAL_FAILURE(open());
    for (size_t i = 0; i < std::size(everything); ++i) EXPECT_EQ(rows(QLatin1String(everything[i])), before[int(i)]) << everything[i];
    if (onSqlite()) {
        EXPECT_EQ(rows(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    }
    EXPECT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("ID"), part));
    noMessages();
    shot("13-started-again");

}

INSTANTIATE_TEST_SUITE_P(Engines, MainRoad, ::testing::Values("sqlite", "postgresql"));

}  // namespace
