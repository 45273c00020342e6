// The smaller position actions on the real main window: "Projektkiste bevorzugen" from the
// status and the production-quantity menus, the position filter buttons run by their
// names, and the jumps from a stock row and from a part's use to their records.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/positions_fixture.h"
#include "../../projects/data/projekt_fixture.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;
using test::PositionFixture;
using test::ProjektFixture;

namespace {

class PosActionsWindow : public test::MainWindowTest {
protected:
    // "Netzteil Platine" chosen in the project tree, its positions shown.
    void openPositions() {
        start();
        ProjektFixture::seed([this](const QString& sql) { exec(sql); });
        PositionFixture::seed([this](const QString& sql) { exec(sql); });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));  // the parts list holds the seeded part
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
    qint64 current(const char* ds, const char* field = "ID") {
        TDataSet* d = dataset(ds);
        if (!d || !d->Active() || d->IsEmpty()) return -1;
        const TField* f = d->FieldByName(QLatin1String(field));
        return f->IsNull() ? 0 : f->AsLargeInt();
    }
    QString activePage(const char* pageControl) {
        auto* pg = control<TPageControl>(pageControl);
        return pg && pg->ActivePage() ? pg->ActivePage()->objectName() : QString();
    }
    void locate(const char* name) {
        ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("Bezeichnung"), QString::fromUtf8(name)));
        settle();
    }
    bool down(const char* button) { return control<TSpeedButton>(button)->Down(); }
    // The quantity menu as it opens: the state of "Projektkiste bevorzugen" ("-" disabled,
    // "+" ticked, "o" enabled and not ticked).
    QString ownBoxItem() {
        EXPECT_TRUE(CallHandler(frm_, QStringLiteral("popPMengePopup"), control<QObject>("popPMenge")));
        auto* a = control<QAction>("mnPProjKiste");
        if (!a->isEnabled()) return QStringLiteral("-");
        return a->isChecked() ? QStringLiteral("+") : QStringLiteral("o");
    }
    // The device "Messgerät" with a position of variant BC547B and one without a variant.
    void openDevicePositions() {
        exec({"INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Menge, Verwandt) "
              "VALUES (801, 106, 411, 211, 'G1', 2, 0)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Menge, Verwandt) VALUES (802, 106, 'G2', 3, 0)"});
        showTab("pgProjMain", "tabPGeraet");
        settle();
        clickNode("tvPGeraet", QStringLiteral("Messgerät"));
        showTab("pgGeraet", "tabPGPos");
        CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
        settle();
    }
};

// "Projektkiste bevorzugen": disabled while the project has no box; with a box the item puts
// the project into the list and the stock list on the box's row, a second use takes it out.
// The status menu's item runs the same routine; another sheet disables the item.
TEST_F(PosActionsWindow, ProjectBoxIsPreferredFromBothMenus) {
    openPositions();
    QSet<qint64>& list = frm_->PageProjekt->Shared().ProjKisteList;
    ASSERT_EQ(activePage("pgProjMain"), QStringLiteral("tabPProjekt"));
    EXPECT_EQ(ownBoxItem(), QStringLiteral("-"));
    EXPECT_TRUE(control<QAction>("mnProjMengeBuche")->isEnabled());
    frm_->ToggleReadOnly();
    ownBoxItem();
    EXPECT_FALSE(control<QAction>("mnProjMengeBuche")->isEnabled());
    frm_->ToggleReadOnly();
    // the project gets box 5, which holds a stock row of BC547C
    exec({"INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge) VALUES (614, 411, 212, 5, 0, 2)",
          "UPDATE projekt SET Kiste_ID = 5 WHERE ID = 102"});
    dynamic_cast<TZQuery*>(dataset("qProjekt"))->RefreshRecord();
    locate("T6");  // BC547C
    TDataSet* stock = dataset("qLagerPPos");
    ASSERT_TRUE(stock && stock->Active());
    ASSERT_TRUE(stock->Locate(QStringLiteral("ID"), 613));
    EXPECT_EQ(ownBoxItem(), QStringLiteral("o"));

    control<QAction>("mnPProjKiste")->trigger();
    EXPECT_TRUE(list.contains(PositionFixture::Projekt));
    EXPECT_EQ(current("qLagerPPos"), 614);
    EXPECT_EQ(ownBoxItem(), QStringLiteral("+"));
    control<QAction>("mnPProjKiste")->trigger();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(ownBoxItem(), QStringLiteral("o"));
    // the status menu's item is the same routine and follows the same rule
    control<QAction>("mnPPProjKiste")->trigger();
    EXPECT_TRUE(list.contains(PositionFixture::Projekt));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("popPosStatusPopup"), nullptr));
    EXPECT_TRUE(control<QAction>("mnPPProjKiste")->isChecked());
    // off the project and device sheets nothing is preferred from the menu
    showTab("pgProjMain", "tabPDoku");
    EXPECT_EQ(ownBoxItem(), QStringLiteral("-"));
    control<QAction>("mnPProjKiste")->trigger();
    EXPECT_TRUE(list.contains(PositionFixture::Projekt));
}

// The SMD and side buttons take the current position's value and filter on it while down;
// the device's variant button comes up again on a position without variant.
TEST_F(PosActionsWindow, FilterButtonsTakeTheCurrentPositionsValue) {
    openPositions();
    for (const char* name : {"spPPFilterSMDClick", "spPPFilterTopClick", "spPGFilterGehVarianteClick", "spFilterVarianteClick",
                             "spFilterVarianteMouseUp", "popPPosVPopup", "spPGFilterVarianteClick",
                             "spPGFilterVarianteMouseUp", "popPGPosVPopup"})
        EXPECT_TRUE(HasHandler(frm_, QLatin1String(name))) << name;
    locate("T1");  // SMD
    click("spPPFilterSMD");
    EXPECT_TRUE(down("spPPFilterSMD"));
    EXPECT_EQ(rows(), (QStringList{"T1", "T4", "T6"}));
    click("spPPFilterSMD");
    EXPECT_EQ(rows().size(), 6);
    locate("T2");  // bottom side
    click("spPPFilterTop");
    EXPECT_EQ(Tag(control<QObject>("spPPFilterTop")), 0);
    EXPECT_TRUE(rows().contains(QStringLiteral("T2")));
    EXPECT_TRUE(rows().contains(QStringLiteral("T4")));
    EXPECT_FALSE(rows().contains(QStringLiteral("T1")));
    click("spPPFilterTop");

    openDevicePositions();
    ASSERT_EQ(rows("qPGPos"), (QStringList{"G1", "G2"}));
    ASSERT_TRUE(dataset("qPGPos")->Locate(QStringLiteral("ID"), 802));
    click("spPGFilterGehVariante");
    EXPECT_FALSE(down("spPGFilterGehVariante"));
    EXPECT_EQ(rows("qPGPos").size(), 2);
    ASSERT_TRUE(dataset("qPGPos")->Locate(QStringLiteral("ID"), 801));
    click("spPGFilterGehVariante");
    EXPECT_TRUE(down("spPGFilterGehVariante"));
    EXPECT_EQ(Tag(control<QObject>("spPGFilterGehVariante")), PositionFixture::BC547B);
    EXPECT_EQ(rows("qPGPos"), QStringList{"G1"});
}

// The assembly-variant button shows its menu on a click and on the right button's release;
// as the menu opens the button is down exactly while an item is ticked.
TEST_F(PosActionsWindow, VariantButtonShowsItsMenuAndIsDownWhileAVariantIsTicked) {
    openPositions();
    auto* button = control<TSpeedButton>("spFilterVariante");
    auto* menu = control<TPopupMenu>("popPPosV");
    ASSERT_FALSE(menu->isEmpty());
    click("spFilterVariante");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(down("spFilterVariante"));
    menu->hide();
    QTest::mouseRelease(button, Qt::RightButton);
    settle();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    QAction* a = nullptr;
    for (QAction* it : menu->actions())
        if (it->text() == QLatin1String("A")) a = it;
    ASSERT_NE(a, nullptr);
    a->setChecked(true);
    button->setDown(false);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("popPPosVPopup"), menu));
    EXPECT_TRUE(down("spFilterVariante"));
    a->setChecked(false);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("popPPosVPopup"), menu));
    EXPECT_FALSE(down("spFilterVariante"));
}

// A double click on a stock row of a position shows that row on the parts page's stock tab,
// also when the parts filter hides its part.
TEST_F(PosActionsWindow, StockRowDoubleClickShowsTheRowOnThePartsPage) {
    openPositions();
    locate("T1");  // BC547B, stock rows 611 and 612
    TDataSet* stock = dataset("qLagerPPos");
    ASSERT_TRUE(stock && stock->Active());
    ASSERT_TRUE(stock->Locate(QStringLiteral("ID"), 612));
    TDataSet* parts = dataset("qBauteil");
    parts->SetFilter(TFilterExpr::Compare(QStringLiteral("ID"), TFilterExpr::Op::Ne, 411));
    parts->SetFiltered(true);
    ASSERT_FALSE(parts->Locate(QStringLiteral("ID"), 411));
    auto* grid = control<TDBGrid>("grdLagerPPos");
    emit grid->doubleClicked(grid->currentIndex());
    settle();
    EXPECT_FALSE(parts->Filtered());
    EXPECT_EQ(activePage("pgMain"), QStringLiteral("tabBauteil"));
    EXPECT_EQ(activePage("pgBauteil"), QStringLiteral("tabBKiste"));
    EXPECT_EQ(current("qBauteil"), PositionFixture::Part);
    EXPECT_EQ(current("qBVari"), PositionFixture::BC547B);
    EXPECT_EQ(current("qBKiste"), 612);
}

// From the parts page's list of the part's uses to the position in its project, by the
// list's double click and by its jump button.
TEST_F(PosActionsWindow, PartUseJumpsToThePositionInItsProject) {
    openPositions();
    TDataSet& part = frm_->PageBauteil->Logic().qBauteil;
    ASSERT_TRUE(part.Locate(QStringLiteral("ID"), PositionFixture::Part));
    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBProjekt");
    settle();
    TDataSet* uses = dataset("qBProjekt");
    ASSERT_TRUE(uses && uses->Active());
    struct Case {
        qint64 position;
        bool byButton;
    };
    for (const Case c : {Case{703, false}, Case{701, true}}) {
        SCOPED_TRACE(c.position);
        showTab("pgMain", "tabBauteil");
        showTab("pgProjekt", "tabPUebers");
        ASSERT_TRUE(uses->Locate(QStringLiteral("ID"), qlonglong(c.position)));
        settle();
        if (c.byButton) {
            click("spGotoProjekt1");
        } else {
            auto* grid = control<TDBGrid>("grdBProjekt");
            emit grid->doubleClicked(grid->currentIndex());
        }
        settle();
        EXPECT_EQ(activePage("pgMain"), QStringLiteral("tabProjekt"));
        EXPECT_EQ(frm_->PageProjekt->GetProjektID(), PositionFixture::Projekt);
        EXPECT_EQ(activePage("pgProjekt"), QStringLiteral("tabPPos"));
        EXPECT_EQ(current("qPPos"), c.position);
    }
}

// The project column of the stock rows: the grid's combo writes the chosen project, and its
// empty entry clears it.
TEST_F(PosActionsWindow, StockRowProjectFromTheGridCombo) {
    openPositions();
    TDataSet& part = frm_->PageBauteil->Logic().qBauteil;
    ASSERT_TRUE(part.Locate(QStringLiteral("ID"), PositionFixture::Part));
    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBKiste");
    settle();
    TDataSet* stock = dataset("qBKiste");
    ASSERT_TRUE(stock && stock->Active() && stock->FindField(QStringLiteral("Projekt_ID")));
    auto* source = control<QComboBox>("cboBestellProjekt");
    ASSERT_NE(source, nullptr);
    if (source->findData(qlonglong(PositionFixture::Projekt)) < 0)
        frm_->PageProjekt->ProjektIdText(QVariant(qlonglong(PositionFixture::Projekt)));
    ASSERT_GE(source->findData(qlonglong(PositionFixture::Projekt)), 0);
    const qint64 row = current("qBKiste");
    // the column is hidden at start; the user shows it
    stock->FieldByName(QStringLiteral("Projekt_ID"))->SetVisible(true);
    auto* grid = control<TDBGrid>("grdBKiste");
    const int column = grid->Model().ColumnOf(stock->FieldByName(QStringLiteral("Projekt_ID")));
    ASSERT_GE(column, 0);
    const QModelIndex cell = grid->model()->index(grid->currentIndex().isValid() ? grid->currentIndex().row() : 0, column);
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    auto* combo = grid->findChild<QComboBox*>(QStringLiteral("cboBKisteProjekt"));
    ASSERT_NE(combo, nullptr);
    const int at = combo->findData(qlonglong(PositionFixture::Projekt));
    combo->setCurrentIndex(at);
    emit combo->activated(at);
    EXPECT_EQ(stock->State(), TDataSetState::Edit);
    click("spBKSave");
    EXPECT_EQ(value(QStringLiteral("SELECT Projekt_ID FROM bauteilkiste WHERE ID=%1").arg(row)).toLongLong(),
              PositionFixture::Projekt);
    // no project: NULL
    combo->setCurrentIndex(-1);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("cboBKisteProjektChange"), combo));
    EXPECT_EQ(stock->State(), TDataSetState::Edit);
    click("spBKSave");
    EXPECT_TRUE(value(QStringLiteral("SELECT Projekt_ID FROM bauteilkiste WHERE ID=%1").arg(row)).isNull());
}


// The extras buttons of the records and of their position lists open their own menus below
// themselves.
TEST_F(PosActionsWindow, ExtrasButtonsOpenTheirMenus) {
    openPositions();
    openDevicePositions();
    const struct {
        const char *pages, *sheet, *button, *menu;
    } cases[] = {{"pgProjMain", "tabPProjekt", "spPExp", "popPExp"},
                 {"pgProjMain", "tabPProjekt", "spPPExp", "popPPExp"},
                 {"pgProjMain", "tabPGeraet", "spPGExp", "popPGExp"},
                 {"pgProjMain", "tabPGeraet", "spPGPExp", "popPGPExp"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        showTab(c.pages, c.sheet);
        if (QLatin1String(c.button) == QLatin1String("spPPExp")) showTab("pgProjekt", "tabPPos");
        if (QLatin1String(c.button) == QLatin1String("spPGPExp")) showTab("pgGeraet", "tabPGPos");
        settle();
        auto* button = control<QWidget>(c.button);
        auto* menu = control<TPopupMenu>(c.menu);
        ASSERT_TRUE(button && menu);
        ASSERT_TRUE(button->isEnabled());
        click(c.button);
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->pos(), button->mapToGlobal(QPoint(0, button->height())));
        menu->hide();
    }
}


// The table file's tick of "Kiste von Bauteil" is applied at start: the panel and its
// splitter follow it, through the registered routine.
TEST_F(PosActionsWindow, TheTableFileRestoresTheStockPanelToggle) {
    ASSERT_NO_FATAL_FAILURE(useTableFile("frmMain.mnPPKisteBauteil=0\nfrmMain.mnPGPKisteBauteil=1\n"));
    openPositions();
    auto* sheet = control<QWidget>("tabPPos");
    EXPECT_FALSE(control<QAction>("mnPPKisteBauteil")->isChecked());
    EXPECT_FALSE(control<QWidget>("panPPosKiste")->isVisibleTo(sheet));
    EXPECT_FALSE(control<QWidget>("Splitter79")->isVisibleTo(sheet));
    EXPECT_TRUE(control<QAction>("mnPGPKisteBauteil")->isChecked());
    EXPECT_TRUE(control<QWidget>("panPGPosKiste")->isVisibleTo(control<QWidget>("tabPGPPos")));
    for (const QString& line : logLines()) EXPECT_FALSE(line.contains(QStringLiteral("KisteBauteil"))) << line.toStdString();
}

}  // namespace
