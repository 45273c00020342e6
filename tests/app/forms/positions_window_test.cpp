// The position lists in the window the program shows: the positions tab of a project
// opened as a user opens it, the stock sums and totals under the list, the variant menu
// with the choice stored in the project, the status, related-variant and side filters,
// the unit price, the picture pick and the device twin; rows read back from the database.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "../../projects/data/positions_fixture.h"
#include "../../projects/data/projekt_fixture.h"
#include "app/forms/mainhandlers.h"
#include "app/forms/mainwiring_scan.h"
#include "labels/forms/scancommand_form.h"
#include "database/updatestatements.h"
#include "labels/scanroutes.h"
#include "media/forms/bildstrip.h"
#include "mainwindow_fixture.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "projects/data/forms/positions_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "techdata/tecdataframe.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;
using test::PositionFixture;
using test::ProjektFixture;

namespace {

class PPosListWindow : public test::MainWindowTest {
protected:
    // The window with the fixtures, "Netzteil Platine" chosen in the tree, its positions tab shown.
    void openPositions() {
        start();
        ProjektFixture::seed([this](const QString& sql) { exec(sql); });
        PositionFixture::seed([this](const QString& sql) { exec(sql); });
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        clickNode("tvProjekt", QStringLiteral("Netzteil Platine"));
        showTab("pgProjekt", "tabPPos");
        settle();
    }
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void clickNode(const char* name, const QString& text) {
        auto* tv = control<QTreeView>(name);
        tv->expandAll();
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, text, 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty()) << text.toStdString();
        tv->scrollTo(hits.first());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
    }
    QStringList rows(const char* ds = "qPPos") {
        TDataSet* d = dataset(ds);
        QStringList out;
        if (!d || !d->Active()) return out;
        TField* f = d->FieldByName(QStringLiteral("Bezeichnung"));
        for (int r = 0; r < d->RecordCount(); ++r) out << d->RowValue(r, f).toString();
        return out;
    }
    QString text(const char* label) { return control<QLabel>(label)->text(); }
    QStringList menu(const char* popup = "popPPosV") {
        QStringList out;
        for (QAction* a : control<TPopupMenu>(popup)->actions()) out << (a->isChecked() ? QStringLiteral("+") : QString()) + a->text();
        return out;
    }
    QAction* item(const char* popup, const QString& caption) {
        for (QAction* a : control<TPopupMenu>(popup)->actions())
            if (a->text() == caption) return a;
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }
    bool down(const char* button) { return control<TSpeedButton>(button)->Down(); }
    QString stored(qint64 id) { return value(QStringLiteral("SELECT Variante FROM projekt WHERE ID=%1").arg(id)).toString(); }
    // The stored status of positions 701 … 706 ("-" for none).
    QStringList statuses() {
        QStringList out;
        for (int id = 701; id <= 706; ++id) {
            const QVariant v = value(QStringLiteral("SELECT Status FROM projektpos WHERE ID=%1").arg(id));
            out << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        return out;
    }
    void locate(const char* name) { ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("Bezeichnung"), QString::fromUtf8(name))); }
};

}  // namespace

TEST_F(PPosListWindow, PositionsTabListsTheProjectWithStockAndTotals) {
    openPositions();
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T3", "T4", "T5", "T6"}));
    TDataSet* q = dataset("qPPos");
    ASSERT_TRUE(q->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("T1")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("LMenge"))->AsFloat(), 11.0);
    EXPECT_EQ(q->FieldByName(QStringLiteral("LMenge"))->DisplayLabel(), QStringLiteral("Lager Menge"));
    ASSERT_TRUE(q->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("T4")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("n.v. CSV Import"));
    // status 6 counts in neither total while the status filter is up
    EXPECT_EQ(text("lbPPosSumme"), QStringLiteral("7.75"));
    EXPECT_EQ(text("lbPPosSummeM"), QStringLiteral("24"));
    EXPECT_EQ(text("lbPPosSuchIn"), QStringLiteral("(Bezeichnung)"));
    EXPECT_EQ(menu(), (QStringList{"", "A", "AB", "B", "C"}));
    EXPECT_FALSE(down("spFilterVariante"));
    // the stock side grid follows the current position
    ASSERT_TRUE(q->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("T2")));
    const SideGridMaster m = frm_->PageBauteil->Logic().PPosMaster();
    EXPECT_EQ(m.variant, PositionFixture::BC547C);
    EXPECT_TRUE(m.useVerwandt);
    // the refresh statement re-reads a row by its ID, the same for both lists
    auto* u = dynamic_cast<TZUpdateSQL*>(frm_->FindMainComponent(QStringLiteral("uPPos")));
    auto* ug = dynamic_cast<TZUpdateSQL*>(frm_->FindMainComponent(QStringLiteral("uPGPos")));
    ASSERT_TRUE(u && ug);
    EXPECT_TRUE(u->Statements.refreshSQL.contains(QStringLiteral("WHERE (p.ID = :ID )")));
    EXPECT_EQ(ug->Statements.refreshSQL, u->Statements.refreshSQL);
}

TEST_F(PPosListWindow, TickedVariantsFilterAndAreStoredInTheProject) {
    openPositions();
    item("popPPosV", QStringLiteral("A"))->trigger();
    settle();
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T4"}));  // not "AB"
    EXPECT_TRUE(down("spFilterVariante"));
    EXPECT_EQ(stored(ProjektFixture::Platine), QStringLiteral("A"));
    EXPECT_EQ(text("lbPPosSumme"), QStringLiteral("3.75"));
    EXPECT_EQ(text("lbPPosSummeM"), QStringLiteral("3"));
    // a sender that is no item of the menu changes nothing
    CallHandler(frm_, QStringLiteral("mnPPosVarianteClick"), control<QAction>("mnPVersZeig"));
    EXPECT_EQ(menu(), (QStringList{"", "+A", "AB", "B", "C"}));
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T4"}));
    // the empty item too: the positions without variant join
    item("popPPosV", QString())->trigger();
    settle();
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T4", "T5", "T6"}));
    EXPECT_EQ(stored(ProjektFixture::Platine), QStringLiteral("|A"));
    // a full reopen restores the choice from the project record
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    EXPECT_EQ(menu(), (QStringList{"+", "+A", "AB", "B", "C"}));
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T4", "T5", "T6"}));
    EXPECT_TRUE(down("spFilterVariante"));
    // unticking both: every position, nothing stored
    item("popPPosV", QString())->trigger();
    item("popPPosV", QStringLiteral("A"))->trigger();
    settle();
    EXPECT_EQ(rows().size(), 6);
    EXPECT_FALSE(down("spFilterVariante"));
    EXPECT_EQ(stored(ProjektFixture::Platine), QString());
}

TEST_F(PPosListWindow, NameWithABlankSurvivesTheReopen) {
    openPositions();
    exec("UPDATE projektpos SET Variante='Mit Blank' WHERE ID=705");
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    item("popPPosV", QStringLiteral("Mit Blank"))->trigger();
    settle();
    EXPECT_EQ(rows(), QStringList{"T5"});
    EXPECT_EQ(stored(ProjektFixture::Platine), QStringLiteral("\"Mit Blank\""));
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    EXPECT_EQ(menu(), (QStringList{"", "A", "AB", "B", "C", "+Mit Blank"}));
    EXPECT_EQ(rows(), QStringList{"T5"});
}

TEST_F(PPosListWindow, ReadOnlyProjectKeepsItsStoredChoice) {
    openPositions();
    exec("UPDATE projekt SET Variante='B' WHERE ID=102");
    dataset("qProjekt")->Refresh();
    dataset("qProjekt")->SetReadOnly(true);
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    EXPECT_EQ(rows(), (QStringList{"T2", "T4"}));
    item("popPPosV", QStringLiteral("A"))->trigger();
    settle();
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T4"}));  // the filter applies
    EXPECT_EQ(stored(ProjektFixture::Platine), QStringLiteral("B"));
}

TEST_F(PPosListWindow, StatusRelatedAndSideFilters) {
    openPositions();
    // unticking status 6 in the status menu puts the filter down
    item("popPPStat", QStringLiteral("n.v. CSV Import"))->trigger();
    settle();
    EXPECT_TRUE(down("spFilterPPStatus"));
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T3", "T5", "T6"}));
    // a full reopen puts it up again
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    EXPECT_FALSE(down("spFilterPPStatus"));
    EXPECT_EQ(rows().size(), 6);

    // the related-variant filter takes the current position's variant and stays over a reopen
    locate("T1");
    click("spFilterGehVariante");
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T3"}));
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T3"}));
    click("spFilterGehVariante");
    EXPECT_EQ(rows().size(), 6);

    // the side of the current position
    locate("T2");
    click("spPPFilterTop");
    EXPECT_EQ(rows(), (QStringList{"T2", "T4", "T5"}));
    EXPECT_EQ(text("lbPPosSummeM"), QStringLiteral("8"));  // T4 (status 6) not counted
}

// The extras button opens the list's menu; "Technische Daten" shows and hides the panel of
// the position's technical data with its splitter, on both lists.
TEST_F(PPosListWindow, ExtrasMenuTogglesTheTechnicalDataPanel) {
    openPositions();
    auto* menu = control<TPopupMenu>("popPPExp");
    ASSERT_TRUE(menu);
    ASSERT_TRUE(control<TSpeedButton>("spPPExp")->isEnabled());
    click("spPPExp");
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    struct Side {
        const char *sheet, *menu, *item, *panel, *splitter, *handler;
    };
    const Side sides[] = {{"tabPPos", "popPPExp", "mnPPTecData", "panPPTecData", "spPPTecData", "mnPPTecDataClick"},
                          {"tabPGPPos", "popPGPExp", "mnGPTecData", "panGPTecData", "spGPTecData", "mnGPTecDataClick"}};
    for (const Side& s : sides) {
        SCOPED_TRACE(s.sheet);
        auto* sheet = control<QWidget>(s.sheet);
        auto shown = [&](const char* name) { return control<QWidget>(name)->isVisibleTo(sheet); };
        QAction* tec = item(s.menu, QStringLiteral("Technische Daten"));
        ASSERT_TRUE(tec);
        EXPECT_EQ(tec->objectName(), QLatin1String(s.item));
        EXPECT_TRUE(tec->isChecked());
        EXPECT_TRUE(shown(s.panel));
        EXPECT_TRUE(shown(s.splitter));
        tec->trigger();
        EXPECT_FALSE(tec->isChecked());
        EXPECT_FALSE(shown(s.panel));
        EXPECT_FALSE(shown(s.splitter));
        tec->trigger();
        EXPECT_TRUE(shown(s.panel));
        EXPECT_TRUE(shown(s.splitter));
        // the table file restores the tick and calls without sender
        tec->setChecked(false);
        CallHandler(frm_, QLatin1String(s.handler), nullptr);
        EXPECT_FALSE(tec->isChecked());
        EXPECT_FALSE(shown(s.panel));
        EXPECT_FALSE(shown(s.splitter));
    }
    // the panel holds the read-only frame of the current position
    EXPECT_TRUE(frm_->FindMainComponent(QStringLiteral("panPPTecData"))->findChild<QWidget*>(TecDataFrameName(QStringLiteral("tcsiPPos"))));
}

// "Kiste von Bauteil" shows the stock rows below the positions exactly while it is ticked.
TEST_F(PPosListWindow, ExtrasMenuTogglesTheStockPanel) {
    openPositions();
    const struct {
        const char *sheet, *menu, *item, *panel, *handler, *splitter;
    } sides[] = {{"tabPPos", "popPPExp", "mnPPKisteBauteil", "panPPosKiste", "mnPPKisteBauteilClick", "Splitter79"},
                 {"tabPGPPos", "popPGPExp", "mnPGPKisteBauteil", "panPGPosKiste", "mnPGPKisteBauteilClick", "Splitter81"}};
    for (const auto& s : sides) {
        SCOPED_TRACE(s.sheet);
        auto* sheet = control<QWidget>(s.sheet);
        auto shown = [&] { return control<QWidget>(s.panel)->isVisibleTo(sheet); };
        QAction* box = item(s.menu, QStringLiteral("Kiste von Bauteil"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->objectName(), QLatin1String(s.item));
        EXPECT_TRUE(box->isChecked());
        EXPECT_TRUE(shown());
        box->trigger();
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(shown());
        box->trigger();
        EXPECT_TRUE(shown());
        // the splitter sits directly above the panel and goes with it
        auto* splitter = control<QWidget>(s.splitter);
        ASSERT_NE(splitter, nullptr);
        EXPECT_TRUE(splitter->isVisibleTo(sheet));
        if (sheet->isVisible()) {
            QCoreApplication::processEvents();
            EXPECT_EQ(splitter->geometry().bottom() + 1, control<QWidget>(s.panel)->geometry().top());
        }
        // the table file restores the tick and calls without sender
        box->setChecked(false);
        CallHandler(frm_, QLatin1String(s.handler), nullptr);
        EXPECT_FALSE(box->isChecked());
        EXPECT_FALSE(shown());
        EXPECT_FALSE(splitter->isVisibleTo(sheet));
    }
}

// "Historien-Eintrag erzeugen": the history tab with a new entry for the position; a second
// one for the same position only after the question.
TEST_F(PPosListWindow, HistoryEntryFromAPosition) {
    openPositions();
    locate("T1");
    const qint64 id = dataset("qPPos")->FieldByName(QStringLiteral("ID"))->AsLargeInt();
    QAction* toHist = item("popPPExp", QStringLiteral("Historien-Eintrag erzeugen"));
    ASSERT_TRUE(toHist);
    EXPECT_EQ(toHist->objectName(), QStringLiteral("mnPPosToHist"));
    toHist->trigger();
    settle();
    EXPECT_EQ(control<TPageControl>("pgProjekt")->ActivePage(), control<TTabSheet>("tabPHistorie"));
    TDataSet* hist = dataset("qHist1");
    ASSERT_TRUE(hist && hist->State() == TDataSetState::Insert);
    EXPECT_EQ(hist->FieldByName(QStringLiteral("ProjektPos_ID"))->AsLargeInt(), id);
    hist->FieldByName(QStringLiteral("Bezeichnung"))->SetAsString(QStringLiteral("Getauscht"));
    hist->Post();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM historie WHERE ProjektPos_ID=%1").arg(id)).toInt(), 1);
    // the position has an entry already: No keeps it at one
    showTab("pgProjekt", "tabPPos");
    dialogs_.yesAnswers = {false};
    toHist->trigger();
    settle();
    EXPECT_EQ(dialogs_.questions.value(0),
              QStringLiteral("Dieses Bauteil ist bereits in der Historie vermerkt. Soll ein neuer Historien Eintrag für das "
                             "Bauteil angelegt werden?"));
    EXPECT_EQ(dialogs_.questionCaptions.value(0), QStringLiteral("Position in Historie eintragen"));
    EXPECT_NE(hist->State(), TDataSetState::Insert);
}

// The device positions' menu as it opens: the history item needs a position and no read-only
// mode.
TEST_F(PPosListWindow, DevicePositionMenuFollowsItsRules) {
    openPositions();
    auto* menu = control<TPopupMenu>("popPGPExp");
    ASSERT_TRUE(menu);
    QAction* toHist = control<QAction>("mnPGPosToHist");
    ASSERT_TRUE(toHist);
    EXPECT_TRUE(menu->actions().contains(toHist));
    exec(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Menge) VALUES (799, 106, 'G1', 1)"));
    showTab("pgProjMain", "tabPGeraet");
    ASSERT_NO_FATAL_FAILURE(clickNode("tvPGeraet", QStringLiteral("Messgerät")));
    showTab("pgGeraet", "tabPGPPos");
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    settle();
    TDataSet* pos = dataset("qPGPos");
    ASSERT_EQ(dataset("qPGeraet")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 106);
    ASSERT_TRUE(pos && pos->Active() && pos->Locate(QStringLiteral("ID"), 799));
    emit menu->aboutToShow();
    EXPECT_TRUE(toHist->isEnabled());
    // the unit prices: from the parts while writable, into the device's part only with one
    auto* price = control<QAction>("mnPGPEPreis");
    auto* priceFrom = control<QAction>("mnPGPEPreisVon");
    auto* priceIn = control<QAction>("mnPGPEPreisIn");
    ASSERT_TRUE(price && priceFrom && priceIn);
    EXPECT_EQ(price->text(), QStringLiteral("aktualisiere EPreis"));
    EXPECT_EQ(priceFrom->text(), QStringLiteral("von Bauteil"));
    EXPECT_EQ(priceIn->text(), QStringLiteral("In verknüpftes Bauteil"));
    EXPECT_TRUE(menu->actions().contains(price));
    EXPECT_TRUE(price->isEnabled());
    EXPECT_TRUE(priceFrom->isEnabled());
    EXPECT_FALSE(priceIn->isEnabled());
    exec(QStringLiteral("UPDATE projekt SET BauteilVariante_ID=212 WHERE ID=106"));
    dynamic_cast<TZQuery*>(dataset("qPGeraet"))->RefreshRecord();
    emit menu->aboutToShow();
    EXPECT_TRUE(priceIn->isEnabled());
    // the device side's entry goes to the device's history
    toHist->trigger();
    settle();
    EXPECT_EQ(control<TPageControl>("pgGeraet")->ActivePage(), control<TTabSheet>("tabPGHistorie"));
    TDataSet* hist = dataset("qHist2");
    ASSERT_TRUE(hist && hist->State() == TDataSetState::Insert);
    EXPECT_EQ(hist->FieldByName(QStringLiteral("ProjektPos_ID"))->AsLargeInt(), 799);
    hist->Cancel();
    frm_->ToggleReadOnly();
    emit menu->aboutToShow();
    EXPECT_FALSE(toHist->isEnabled());
    EXPECT_FALSE(price->isEnabled());
    EXPECT_FALSE(priceIn->isEnabled());
    frm_->ToggleReadOnly();
}

// A scan on the positions tab opens the list's filters, goes to the scanned position's project
// and finds the position; a variant alone puts the related-variant filter on it and marks
// the storage row, in the project's own box while the project prefers it.
TEST_F(PPosListWindow, ScanOpensTheFiltersAndFindsThePositionOrItsVariant) {
    openPositions();
    exec({"INSERT INTO kiste (ID, Bezeichnung) VALUES (5, 'Projektkiste')",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge) VALUES (614, 411, 212, 5, 0, 2)",
          "UPDATE projekt SET Kiste_ID = 5 WHERE ID = 102"});
    auto scan = [this](const char* buffer) {
        frm_->setProperty("ScanBuffer", QString::fromUtf8(buffer));
        TMainHandlers::Of(frm_)->SearchTimer().StartSuchTimer(4);
        TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
        settle();
    };
    auto current = [this](const char* ds, const char* field) {
        TDataSet* d = dataset(ds);
        return d && d->Active() && !d->IsEmpty() ? d->FieldByName(QLatin1String(field))->AsLargeInt() : 0;
    };
    // the list filtered by the related variants of T1
    locate("T1");
    click("spFilterGehVariante");
    ASSERT_EQ(rows(), (QStringList{"T1", "T2", "T3"}));

    scan("\x01[)>\x1E" "06\x1D" "3I705\x1E\x04");  // T5: a position without part
    EXPECT_EQ(current("qPPos", "ID"), 705);
    EXPECT_TRUE(down("spFilterPPStatus"));
    EXPECT_FALSE(down("spFilterGehVariante"));
    EXPECT_EQ(menu("popPPStat"), (QStringList{"+<kein>", "+offen", "+aktiv", "+fertig", "+prüfen", "n.v.",
                                              "n.v. CSV Import", "+n.v. Vorak"}));
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T3", "T5", "T6"}));  // T4 has status 6

    // BC547C alone: the related-variant filter on it, the storage list on its row
    TDataSet* stock = dataset("qLagerPPos");
    ASSERT_TRUE(stock);
    scan("\x01[)>\x1E" "06\x1D" "I212\x1E\x04");
    EXPECT_EQ(current("qPPos", "BauteilVariante_ID"), PositionFixture::BC547C);
    EXPECT_TRUE(down("spFilterGehVariante"));
    EXPECT_EQ(Tag(control<QObject>("spFilterGehVariante")), PositionFixture::BC547C);
    EXPECT_EQ(rows(), (QStringList{"T2", "T6"}));  // and none marked for a related variant
    ScanRoutes* routes = MainScanRoutes(frm_);
    ASSERT_TRUE(routes);
    ASSERT_TRUE(stock->Active());
    EXPECT_EQ(routes->state.markVarianteID, PositionFixture::BC547C);
    EXPECT_EQ(routes->state.markKisteID, 0);
    EXPECT_EQ(current("qLagerPPos", "BauteilVariante_ID"), PositionFixture::BC547C);
    // the project prefers its own box: the mark and the storage row are that box's
    frm_->PageProjekt->Shared().ProjKisteList.insert(PositionFixture::Projekt);
    dynamic_cast<TZQuery*>(dataset("qProjekt"))->RefreshRecord();
    scan("\x01[)>\x1E" "06\x1D" "I212\x1E\x04");
    EXPECT_EQ(routes->state.markVarianteID, PositionFixture::BC547C);
    EXPECT_EQ(routes->state.markKisteID, 5);
    EXPECT_EQ(current("qLagerPPos", "ID"), 614);

    // a position of another project: the scan goes to that project first
    clickNode("tvProjekt", QStringLiteral("Netzteil Trafo"));
    showTab("pgProjekt", "tabPPos");
    ASSERT_NE(frm_->PageProjekt->GetProjektID(), PositionFixture::Projekt);
    scan("\x01[)>\x1E" "06\x1D" "3I702\x1E\x04");
    EXPECT_EQ(frm_->PageProjekt->GetProjektID(), PositionFixture::Projekt);
    EXPECT_EQ(current("qPPos", "ID"), 702);
}

// On a device's positions a variant that only a related variant's position uses finds that
// position; the related-variant filter then carries the scanned variant.
TEST_F(PPosListWindow, ScanOnTheDevicePositionsFindsARelatedVariant) {
    openPositions();
    exec({"INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Menge, Verwandt) "
          "VALUES (801, 106, 411, 212, 'G1', 2, 1)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Menge, Verwandt) "
          "VALUES (802, 106, 411, 213, 'G2', 3, 0)"});
    showTab("pgProjMain", "tabPGeraet");
    settle();
    clickNode("tvPGeraet", QStringLiteral("Messgerät"));
    showTab("pgGeraet", "tabPGPos");
    showTab("pgGeraetPos", "tabPGPPos");
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    ASSERT_EQ(rows("qPGPos"), (QStringList{"G1", "G2"}));
    frm_->setProperty("ScanBuffer", QStringLiteral("\x01[)>\x1E" "06\x1D" "I211\x1E\x04"));  // BC547B
    TMainHandlers::Of(frm_)->SearchTimer().StartSuchTimer(4);
    TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
    settle();
    EXPECT_TRUE(down("spFilterPGPStatus"));
    EXPECT_TRUE(down("spPGFilterGehVariante"));
    EXPECT_EQ(Tag(control<QObject>("spPGFilterGehVariante")), PositionFixture::BC547B);
    EXPECT_EQ(rows("qPGPos"), QStringList{"G1"});
    EXPECT_EQ(dataset("qPGPos")->FieldByName(QStringLiteral("ID"))->AsInteger(), 801);
}

TEST_F(PPosListWindow, ClosedProjectListAndTotals) {
    openPositions();
    item("popPPosV", QStringLiteral("A"))->trigger();
    settle();
    // no project current (ID 0): the list stays closed, the variant indicator up
    dataset("qProjekt")->Close();
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    EXPECT_FALSE(dataset("qPPos")->Active());
    EXPECT_FALSE(down("spFilterVariante"));
    CallHandler(frm_, QStringLiteral("CalcProjektPosSumme"), nullptr);
    EXPECT_EQ(text("lbPPosSumme"), QStringLiteral("0"));
    EXPECT_EQ(text("lbPPosSummeM"), QStringLiteral("0"));
}

TEST_F(PPosListWindow, UnitPriceWithTheDiscountOfThePosition) {
    openPositions();
    exec({"INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (901, 411, 1, 211, 1.0, 1)",
          "UPDATE projektpos SET Menge=2.5, Rabatt=10, EPreis=NULL WHERE ID=701",
          "UPDATE projektpos SET Menge=3.5, Rabatt=10, EPreis=NULL WHERE ID=703"});
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    TDataSet* q = dataset("qPPos");
    for (const auto& [name, total] : {std::pair{"T1", 2.25}, std::pair{"T3", 3.15}}) {
        locate(name);
        CallHandler(frm_, QStringLiteral("qPPosGetBauteilEP"), q);
        EXPECT_EQ(q->FieldByName(QStringLiteral("EPreis"))->AsFloat(), 1.0) << name;
        EXPECT_NEAR(q->FieldByName(QStringLiteral("GPreis"))->AsFloat(), total, 1e-9) << name;
        EXPECT_TRUE(q->FieldByName(QStringLiteral("GPreis"))->ReadOnly());
        q->Post();
    }
    EXPECT_NEAR(number("SELECT GPreis FROM projektpos WHERE ID=701"), 2.25, 1e-9);
    EXPECT_NEAR(number("SELECT GPreis FROM projektpos WHERE ID=703"), 3.15, 1e-9);
}

TEST_F(PPosListWindow, PictureClickMovesToTheNearestPosition) {
    openPositions();
    exec({"UPDATE projektpos SET PosX=10, PosY=10 WHERE ID=701", "UPDATE projektpos SET PosX=50, PosY=50 WHERE ID=703",
          "UPDATE projektpos SET PosX=11, PosY=11 WHERE ID=702"});  // T2 lies on the bottom side
    CallHandler(frm_, QStringLiteral("lstPPosDoClear"), nullptr);
    locate("T5");
    QObject click;
    click.setProperty("Top", 1);
    click.setProperty("X", 12.0);
    click.setProperty("Y", 12.0);
    CallHandler(frm_, QStringLiteral("BildOnClickProjekt"), &click);
    EXPECT_EQ(dataset("qPPos")->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("T1"));
    click.setProperty("Top", 0);
    click.setProperty("X", 49.0);
    click.setProperty("Y", 49.0);
    CallHandler(frm_, QStringLiteral("BildOnClickProjekt"), &click);
    EXPECT_EQ(dataset("qPPos")->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("T2"));
    // the project's picture strip reports a click on a scaled picture to the same routine
    TBildStrip* strip = nullptr;
    for (const auto& s : frm_->PictureStrips)
        if (s->Name == QLatin1String("BildProjekt")) strip = s.get();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->OnImageClick);
    strip->OnImageClick(*strip, 1, 49.0, 49.0);
    EXPECT_EQ(dataset("qPPos")->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("T3"));
    // no position on that side: the list stays where it is
    exec("UPDATE projektpos SET Top=1 WHERE Top=0 OR Top IS NULL");
    CallHandler(frm_, QStringLiteral("lstPPosDoClear"), nullptr);
    strip->OnImageClick(*strip, 0, 1.0, 1.0);
    EXPECT_EQ(dataset("qPPos")->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("T3"));
}

TEST_F(PPosListWindow, DeviceTwinHasNoSmdOrSideFilter) {
    openPositions();
    exec({"INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Variante, Menge, GPreis, Verwandt) VALUES (801, 106, 'G1', 'X', 2, 1.5, 0)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Variante, Menge, GPreis, Verwandt) VALUES (802, 106, 'G2', 'Y', 3, 2, 0)"});
    showTab("pgProjMain", "tabPGeraet");
    settle();
    clickNode("tvPGeraet", QStringLiteral("Messgerät"));
    showTab("pgGeraet", "tabPGPos");
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    EXPECT_EQ(rows("qPGPos"), (QStringList{"G1", "G2"}));
    EXPECT_EQ(text("lbPGPosSumme"), QStringLiteral("3.50"));
    EXPECT_EQ(text("lbPGPosSummeM"), QStringLiteral("5"));
    item("popPGPosV", QStringLiteral("Y"))->trigger();
    settle();
    EXPECT_EQ(rows("qPGPos"), QStringList{"G2"});
    EXPECT_EQ(stored(ProjektFixture::Messgeraet), QStringLiteral("Y"));
    EXPECT_EQ(frm_->FindMainComponent(QStringLiteral("spPGFilterSMD")), nullptr);
    EXPECT_EQ(frm_->FindMainComponent(QStringLiteral("spPGFilterTop")), nullptr);
}

TEST_F(PPosListWindow, DemoProjectWithItsVersion) {
    start();
    bench::FillDemoDb(DB());
    frm_->show();
    showTab("pgMain", "tabProjekt");
    settle();
    clickNode("tvProjekt", QStringLiteral("Netzteil"));
    ASSERT_TRUE(dataset("qProjekt")->Locate(QStringLiteral("ID"), 1));
    EXPECT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("MengeOffen"))->AsInteger(), 3);
    showTab("pgProjekt", "tabPPos");
    settle();
    EXPECT_EQ(rows(), (QStringList{"BC547B", "BC547B", "BC547C", "Diode", "Kühlkörper"}));
    TDataSet* q = dataset("qPPos");
    ASSERT_TRUE(q->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("Diode")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("n.v. CSV Import"));
    ASSERT_TRUE(q->Locate(QStringLiteral("Symbol"), QStringLiteral("T3")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("LMenge"))->AsFloat(), 11.0);
    ASSERT_TRUE(q->Locate(QStringLiteral("Symbol"), QStringLiteral("T2")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("LMenge"))->AsFloat(), 4.0);
    EXPECT_EQ(text("lbPPosSumme"), QStringLiteral("13.70"));
    EXPECT_EQ(text("lbPPosSummeM"), QStringLiteral("7"));

    item("popPPosV", QStringLiteral("A"))->trigger();
    settle();
    QStringList symbols;
    for (int r = 0; r < q->RecordCount(); ++r) symbols << q->RowValue(r, q->FieldByName(QStringLiteral("Symbol"))).toString();
    symbols.sort();
    EXPECT_EQ(symbols, (QStringList{"T1", "T2"}));
    EXPECT_EQ(text("lbPPosSumme"), QStringLiteral("5.00"));
    EXPECT_EQ(text("lbPPosSummeM"), QStringLiteral("3"));
    item("popPPosV", QStringLiteral("A"))->trigger();

    // the version "Rev A": T1 with its earlier quantity, T2 and the heat sink
    SetTag(control<QAction>("mnPVersZeig"), 1);
    CallHandler(frm_, QStringLiteral("mnPPosVarianteClick"), nullptr);
    EXPECT_EQ(rows(), (QStringList{"BC547B", "BC547C", "Kühlkörper"}));
    ASSERT_TRUE(q->Locate(QStringLiteral("Symbol"), QStringLiteral("T1")));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Menge"))->AsFloat(), 1.0);
    EXPECT_EQ(text("lbPPosSumme"), QStringLiteral("3.70"));
    EXPECT_EQ(text("lbPPosSummeM"), QStringLiteral("3"));
}

TEST_F(PPosListWindow, StatusButtonTicksTheCurrentStatusOnly) {
    openPositions();
    // T3 is "fertig": down, its status alone ticked; 8 and above always pass
    locate("T3");
    click("spFilterPPStatus");
    settle();
    EXPECT_TRUE(down("spFilterPPStatus"));
    EXPECT_EQ(menu("popPPStat"), (QStringList{"<kein>", "offen", "aktiv", "+fertig", "prüfen", "n.v.",
                                              "n.v. CSV Import", "n.v. Vorak"}));
    EXPECT_EQ(rows(), (QStringList{"T3", "T5", "T6"}));
    // up again: every item ticked, every row back
    click("spFilterPPStatus");
    settle();
    EXPECT_FALSE(down("spFilterPPStatus"));
    EXPECT_EQ(rows().size(), 6);
    // a position without status ticks none: only 8 and above are left
    locate("T1");
    click("spFilterPPStatus");
    settle();
    EXPECT_TRUE(down("spFilterPPStatus"));
    EXPECT_EQ(menu("popPPStat"), (QStringList{"<kein>", "offen", "aktiv", "fertig", "prüfen", "n.v.",
                                              "n.v. CSV Import", "n.v. Vorak"}));
    EXPECT_EQ(rows(), (QStringList{"T5", "T6"}));
    // an item's click ticks "<kein>": the positions without status and with 0 come back
    item("popPPStat", QStringLiteral("<kein>"))->trigger();
    settle();
    EXPECT_TRUE(down("spFilterPPStatus"));
    EXPECT_EQ(rows(), (QStringList{"T1", "T2", "T5", "T6"}));
}

TEST_F(PPosListWindow, StatusMenuSetsAllOrTheListedPositions) {
    openPositions();
    auto current = [this] { return dataset("qPPos")->FieldByName(QStringLiteral("Bezeichnung"))->AsString(); };
    QStringList items;
    for (QAction* a : control<TPopupMenu>("popPosStatus")->actions()) items << a->text();
    EXPECT_EQ(items, (QStringList{"Lagerbuchung", "Projektkiste bevorzugen", "", "Alle: lösche Status",
                                  "Alle: setzte Status offen", "Alle: setzte Status aktiv", "Alle: setzte Status fertig",
                                  "Alle: setzte Status prüfen", "Alle: setzte Status nicht Verwendet"}));
    // the "..." button opens it below itself; opening runs the menu's rule: no booking for a
    // done position, booking for an imported one with variant
    auto* booking = control<QAction>("mnPPBuchen");
    locate("T3");
    click("spPPStatus");
    auto* pop = control<TPopupMenu>("popPosStatus");
    EXPECT_TRUE(pop->isVisible());
    pop->hide();
    EXPECT_FALSE(booking->isEnabled());
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("popPosStatusPopup"), nullptr));
    EXPECT_FALSE(booking->isEnabled());
    EXPECT_FALSE(control<QAction>("mnPPProjKiste")->isEnabled());  // the project has no box
    locate("T4");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("popPosStatusPopup"), nullptr));
    EXPECT_TRUE(booking->isEnabled());

    // all positions "aktiv": the imported one (6) kept, the current row kept
    locate("T3");
    control<QAction>("mnPPSetAktiv")->trigger();
    settle();
    EXPECT_EQ(statuses(), (QStringList{"2", "2", "2", "6", "2", "2"}));
    EXPECT_EQ(current(), QStringLiteral("T3"));
    EXPECT_EQ(dataset("qPPos")->FieldByName(QStringLiteral("Status"))->AsInteger(), 2);
    // clearing writes 0
    control<QAction>("mnPPSetLoesch")->trigger();
    settle();
    EXPECT_EQ(statuses(), (QStringList{"0", "0", "0", "6", "0", "0"}));
    // read-only mode: the commands write nothing
    frm_->ToggleReadOnly();
    control<QAction>("mnPPSetOffen")->trigger();
    settle();
    EXPECT_EQ(statuses(), (QStringList{"0", "0", "0", "6", "0", "0"}));
    frm_->ToggleReadOnly();

    // the listed positions only: T2 "offen", the list filtered on T1's status leaves it out
    exec(QStringLiteral("UPDATE projektpos SET Status=1 WHERE ID=702"));
    dataset("qPPos")->Refresh();
    locate("T1");
    click("spFilterPPStatus");
    settle();
    ASSERT_EQ(rows(), (QStringList{"T1", "T3", "T5", "T6"}));
    QObject value4;
    value4.setProperty("Value", 4);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("SetPPosStatus"), &value4));
    settle();
    EXPECT_EQ(statuses(), (QStringList{"4", "1", "4", "6", "4", "4"}));
    EXPECT_TRUE(rows().isEmpty());  // the list refreshed under its filter: no row is at 0 now
    // values above 4 are refused
    QObject value5;
    value5.setProperty("Value", 5);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("SetPPosStatus"), &value5));
    EXPECT_EQ(statuses(), (QStringList{"4", "1", "4", "6", "4", "4"}));
}

// The scanned command "Vorak:F3>PPS2" on the project positions: the status command of the menu,
// for the listed positions; elsewhere on the project page it does nothing.
TEST_F(PPosListWindow, StatusCommandCodeSetsTheListedPositions) {
    openPositions();
    const QStringList before = statuses();
    showTab("pgProjekt", "tabPVersion");
    settle();
    RunScanCommand(frm_, QStringLiteral("F3>PPS2"));
    settle();
    EXPECT_EQ(statuses(), before);
    showTab("pgProjekt", "tabPPos");
    settle();
    RunScanCommand(frm_, QStringLiteral("F3>PPS2"));
    settle();
    EXPECT_EQ(statuses(), (QStringList{"2", "2", "2", "6", "2", "2"}));
    // a seventh character that is no digit: nothing
    RunScanCommand(frm_, QStringLiteral("F3>PPSx"));
    RunScanCommand(frm_, QStringLiteral("F3>PPS1"));
    settle();
    EXPECT_EQ(statuses(), (QStringList{"1", "1", "1", "6", "1", "1"}));
}

TEST_F(PPosListWindow, DetailEditsShowTheCurrentPositionAndTheToggleIsKept) {
    openPositions();
    locate("T2");
    settle();
    auto* name = control<QLineEdit>("DBEdit46");
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->text(), QStringLiteral("T2"));
    EXPECT_EQ(control<QLineEdit>("DBEdit47")->text(), dataset("qPPos")->FieldByName(QStringLiteral("Symbol"))->AsString());
    auto* second = control<QWidget>("panPPosDet2");
    EXPECT_FALSE(second->isVisible());
    click("spPPosDet");
    EXPECT_EQ(control<TSpeedButton>("spPPosDet")->text(), QStringLiteral("▲"));
    EXPECT_TRUE(second->isVisible());
    EXPECT_TRUE(control<QWidget>("dbedHandbuch8")->isVisible());
    // typing into the name edits the row, nothing is posted
    type("DBEdit46", QStringLiteral("T2 neu"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(dataset("qPPos")->State(), TDataSetState::Edit);
    EXPECT_EQ(dataset("qPPos")->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("T2 neu"));
    dataset("qPPos")->Cancel();
    // the next start finds the toggle down and the panel shown
    stop();
    start();
    frm_->show();
    showTab("pgMain", "tabProjekt");
    clickNode("tvProjekt", QStringLiteral("Netzteil Platine"));
    showTab("pgProjekt", "tabPPos");
    settle();
    EXPECT_TRUE(down("spPPosDet"));
    EXPECT_EQ(control<TSpeedButton>("spPPosDet")->text(), QStringLiteral("▲"));
    EXPECT_TRUE(control<QWidget>("panPPosDet2")->isVisible());
}

TEST_F(PPosListWindow, RightButtonOpensTheStatusAndFilterMenusBelowTheirButtons) {
    openPositions();
    QStringList shown;
    frm_->PageProjekt->ShowPopup = [&shown](QMenu* m, const QPoint&) { shown << m->objectName(); };
    auto* status = control<TSpeedButton>("spPPStatus");
    EXPECT_EQ(status->text(), QStringLiteral("..."));
    EXPECT_EQ(status->toolTip(), QStringLiteral("Auswahl Status"));
    auto* filter = control<TSpeedButton>("spFilterPPStatus");
    for (TSpeedButton* b : {status, filter}) {
        settle();
        const QPoint below = b->parentWidget()->mapToGlobal(QPoint(b->x(), b->y() + b->height()));
        QTest::mouseRelease(b, Qt::RightButton);
        EXPECT_EQ(frm_->PageProjekt->LastPopupPos, below) << b->objectName().toStdString();
        settle();
    }
    EXPECT_EQ(shown, (QStringList{"popPosStatus", "popPPStat"}));
    // the right button changes no filter; the left click on "..." opens the status menu too
    EXPECT_FALSE(down("spFilterPPStatus"));
    EXPECT_EQ(rows().size(), 6);
    click("spPPStatus");
    EXPECT_EQ(shown.last(), QStringLiteral("popPosStatus"));
    // a closed list: the filter button's click ticks nothing
    dataset("qPPos")->Close();
    click("spFilterPPStatus");
    EXPECT_EQ(menu("popPPStat").filter(QStringLiteral("+")).size(), 8);
}

TEST_F(PPosListWindow, VariantFilterTakesTheCurrentVariantAndStaysUpWithoutOne) {
    openPositions();
    auto* related = control<TSpeedButton>("spFilterGehVariante");
    EXPECT_EQ(related->toolTip(), QStringLiteral("Filter auf Gehäuse/Variante"));
    TDataSet* q = dataset("qPPos");
    // a position without a variant: the button comes up again, every row stays
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 705));
    click("spFilterGehVariante");
    EXPECT_FALSE(down("spFilterGehVariante"));
    EXPECT_EQ(rows().size(), 6);
    // "T1" with BC547B: the rows of its related variants
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 701));
    click("spFilterGehVariante");
    EXPECT_TRUE(down("spFilterGehVariante"));
    EXPECT_EQ(Tag(related), 211);
    EXPECT_FALSE(rows().contains(QStringLiteral("T4")));
    EXPECT_TRUE(rows().contains(QStringLiteral("T1")));
    // by name, as the menus call it: up again, all rows back
    related->setDown(false);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spFilterGehVarianteClick"), related));
    EXPECT_EQ(rows().size(), 6);
}
