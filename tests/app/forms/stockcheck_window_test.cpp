// The stock-check window as the user reaches it: the projects page's "Prüfe Menge für
// Produktion" opens it for the current project, the tree ticks that project, the part
// list compares need and stock, ticking in the tree changes the list, the order buttons
// put the missing parts onto the order proposal (rows of bestellen), and the window keeps
// its place in the table file.
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <unistd.h>

#include "../../projects/data/stockcheck_fixture.h"
#include "database/dataset.h"
#include "foundation/clock.h"
#include "foundation/configvalues.h"
#include "projectcheck_fixture.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/formplaceform.h"
#include "ui/deferredtimer.h"
#include "ui/windowbounds.h"

using namespace vorak;
using CheckF = test::StockCheckFixture;

namespace {

const QString kUnknownStock = QStringLiteral(
    "Es sind Bauteile ohne bekanntem Lagerbestand in der Liste. Wollen Sie diese Bauteile ebenfall mit bestellen?");

class StockCheckUi : public test::ProjectCheckWindowTest {
protected:
    // A needs V 3 (1 in stock: short 2), W and X 3 each (no stock row anywhere: unknown);
    // B's version "2 B" needs V 2.
    void openProjects() {
        start();
        CheckF::seed([this](const QString& sql) { exec(sql); });
        for (const QString& sql : {CheckF::pos(101, CheckF::A, CheckF::V, 1, 0), CheckF::pos(102, CheckF::A, CheckF::W, 1, 0), CheckF::pos(103, CheckF::A, CheckF::X, 1, 0),
                                   CheckF::stock(201, CheckF::V, CheckF::KisteA, 1), CheckF::pos(111, CheckF::B, CheckF::V, 1, 0, 0, QString(), 51)})
            exec(sql);
        if (TDataSet* parts = dataset("qBauteil")) parts->Refresh();  // the part list opened before the rows came
        showProjects();
    }
    // The window for project A, opened by its button on the project page.
    TfrmPPosTest* openCheck() {
        openProjects();
        selectProject(QStringLiteral("A"));
        click("spProjMengeTest");
        settle();
        return frmPPosTest();
    }
    static QStringList tree(const TfrmPPosTest& w) {
        QStringList out;
        for (QTreeWidgetItemIterator it(w.tvProj); *it; ++it)
            out << (*it)->text(0) + QLatin1Char('=') + QString::number((*it)->data(0, TfrmPPosTest::kStateRole).toInt());
        return out;
    }
    void tick(TfrmPPosTest& w, const QString& text) {
        const QList<QTreeWidgetItem*> hits = w.tvProj->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty()) << text.toStdString();
        w.tvProj->scrollToItem(hits.first());
        QTest::mouseClick(w.tvProj->viewport(), Qt::LeftButton, {}, w.tvProj->StateImageRect(hits.first()).center());
        settle();
    }
    QStringList orders() {
        QStringList out;
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT BauteilVariante_ID, Menge, Projekt_ID, Auftrag FROM bestellen ORDER BY ID"));
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            out << QStringLiteral("%1 x%2 p%3 %4")
                       .arg(q->Fields(0)->AsInteger())
                       .arg(q->Fields(1)->AsFloat())
                       .arg(q->Fields(2)->IsNull() ? QStringLiteral("-") : q->Fields(2)->AsString(), q->Fields(3)->AsString());
        return out;
    }
};

}  // namespace

TEST_F(StockCheckUi, OpensFromTheProjectPageWithTheProjectTicked) {
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Überprüfung Bestand"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->ProjID, CheckF::A);
    EXPECT_EQ(w->pgMain->ActivePage(), w->tabBauteil);
    // B is open only through its versions: not selectable, its versions unticked
    EXPECT_EQ(tree(*w), (QStringList{"A (3x)=1", "B (0x)=3", "B (2x) V 2 B=0", "B (1x) V 3=0", "C (1x)=0"}));
    EXPECT_EQ(parts(*w), (QStringList{"V: 3/1/-2", "W: 3//", "X: 3//"}));
    EXPECT_EQ(w->lbSum->text(), QStringLiteral("3"));
    EXPECT_EQ(w->SingleProjID, CheckF::A);
    EXPECT_TRUE(w->btnBestellBauteilAll->isEnabled());
    // every storage place allowed at the start
    ASSERT_EQ(w->chkLstLagerort->count(), 2);
    EXPECT_EQ(w->chkLstLagerort->item(0)->checkState(), Qt::Checked);

    // a second use of the command frees the first window
    QPointer<TfrmPPosTest> first(w);
    click("spProjMengeTest");
    settle();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(frmPPosTest(), nullptr);
}

TEST_F(StockCheckUi, TickingChangesTheListAndTheProjectOfTheOrders) {
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    tick(*w, QStringLiteral("B (0x)"));  // not selectable
    EXPECT_EQ(tree(*w).value(1), QStringLiteral("B (0x)=3"));
    tick(*w, QStringLiteral("B (2x) V 2 B"));
    EXPECT_EQ(parts(*w), (QStringList{"V: 5/1/-4", "W: 3//", "X: 3//"}));
    EXPECT_EQ(w->SingleProjID, 0);
    // one part alone: need minus stock, with no project when several are ticked
    w->qPBauteil->First();
    press(*w, "btnBestellBauteil");
    EXPECT_EQ(orders(), (QStringList{"11 x4 p- "}));
    tick(*w, QStringLiteral("A (3x)"));
    EXPECT_EQ(w->SingleProjID, CheckF::B);
    EXPECT_EQ(parts(*w), (QStringList{"V: 2/1/-1"}));
    tick(*w, QStringLiteral("B (2x) V 2 B"));
    EXPECT_FALSE(w->qPBauteil->Active());
    EXPECT_EQ(w->lbSum->text(), QStringLiteral("0"));
    EXPECT_FALSE(w->btnBestellBauteilAll->isEnabled());
}

TEST_F(StockCheckUi, OrderMissingAsksOnceForUnknownStock) {
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    // No to the unknown-stock question: only the short part
    dialogs_.yesAnswers = {false};
    press(*w, "btnBestellBauteilAll");
    EXPECT_EQ(dialogs_.questions.count(kUnknownStock), 1);
    EXPECT_EQ(orders(), (QStringList{"11 x2 p31 "}));
    // Yes: the unknown parts with their need; V's open line exists, and a No keeps it single
    dialogs_.questions.clear();
    dialogs_.yesAnswers = {false, true};
    press(*w, "btnBestellBauteilAll");
    EXPECT_EQ(dialogs_.questions.count(kUnknownStock), 1);
    EXPECT_EQ(orders(), (QStringList{"11 x2 p31 ", "12 x3 p31 ", "13 x3 p31 "}));
}

TEST_F(StockCheckUi, OrderAllPositionsTakesEveryNeedWithoutAsking) {
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    press(*w, "btnBestellBauteilAllPos");
    EXPECT_EQ(dialogs_.questions.count(kUnknownStock), 0);
    EXPECT_EQ(orders(), (QStringList{"11 x3 p31 ", "12 x3 p31 ", "13 x3 p31 "}));
}

TEST_F(StockCheckUi, UntickedStoragePlaceAndRefresh) {
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    exec({"INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, Status) VALUES (202, 1, 11, 22, 10, 0)"});
    EXPECT_EQ(parts(*w).value(0), QStringLiteral("V: 3/1/-2"));  // the stock is kept until a refresh
    press(*w, "spRefresh");
    EXPECT_EQ(parts(*w).value(0), QStringLiteral("V: 3/11/8"));
    w->pgMain->setActivePage(w->tabLagerort);
    QListWidgetItem* lagerA = w->chkLstLagerort->findItems(QStringLiteral("Lager A"), Qt::MatchExactly).value(0);
    ASSERT_NE(lagerA, nullptr);
    lagerA->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(w->qPBauteil->Active());
    w->pgMain->setActivePage(w->tabBauteil);
    EXPECT_EQ(parts(*w).value(0), QStringLiteral("V: 3/10/7"));
}

TEST_F(StockCheckUi, ReadOnlyModeLeavesTheOrderButtonsOff) {
    openProjects();
    selectProject(QStringLiteral("A"));
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    click("spProjMengeTest");
    settle();
    TfrmPPosTest* w = frmPPosTest();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(parts(*w).isEmpty());
    for (QPushButton* b : {w->btnBestellBauteil, w->btnBestellBauteilAll, w->btnBestellBauteilAllPos})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(w->spBestAuftragFct->isEnabled());
}

namespace {

QStringList FormPosLines(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QString& l : QString::fromUtf8(f.readAll()).split(QRegularExpression(QStringLiteral("[\r\n]+"))))
        if (l.contains(QLatin1String("frmPPosTest.FormPos"))) out << l.trimmed().remove(QChar(0xFEFF));
    return out;
}

}  // namespace

TEST_F(StockCheckUi, KeepsItsPlaceInTheTableFile) {
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    const QString file = TableFile;
    ASSERT_FALSE(file.isEmpty());
    SetFormBounds(w, TBounds{10, 20, 610, 420});
    const TBounds closed = FormBounds(w);
    press(*w, "btnClose");
    EXPECT_EQ(frmPPosTest(), nullptr);
    const QStringList saved = FormPosLines(file);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^frmPPosTest\\.FormPos=-?\\d+;-?\\d+;-?\\d+;-?\\d+;0;0$"))
                    .match(saved.first())
                    .hasMatch())
        << saved.first().toStdString();
    EXPECT_EQ(saved.first().section(QLatin1Char('='), 1).section(QLatin1Char(';'), 0, 3),
              QStringLiteral("%1;%2;%3;%4").arg(closed.Left).arg(closed.Top).arg(closed.Right).arg(closed.Bottom));
    // reopening restores the bounds; closing unchanged keeps the one line
    click("spProjMengeTest");
    settle();
    w = frmPPosTest();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FormBounds(w), closed);
    QTest::qWait(20);
    press(*w, "btnClose");
    EXPECT_EQ(FormPosLines(file), saved);
}

TEST_F(StockCheckUi, ReadOnlyTableFileStaysAsItIs) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the super user";
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    const QString file = TableFile;
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("frmPPosTest.FormPos=1;2;603;402;0;0\r\n");
    }
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    SetFormBounds(w, TBounds{50, 60, 700, 500});
    press(*w, "btnClose");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(FormPosLines(file), QStringList{QStringLiteral("frmPPosTest.FormPos=1;2;603;402;0;0")});
}

TEST_F(StockCheckUi, KindBoxesKeepOneKindListed) {
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    struct Step {
        QCheckBox* box;
        bool projects, devices;  // the boxes afterwards
        QStringList top;         // top-level nodes afterwards
    };
    const Step steps[] = {
        {w->chkGeraet, true, false, {"A (3x)", "C (1x)"}},
        {w->chkProj, false, true, {"B (0x)"}},  // both off: devices come back
        {w->chkProj, true, true, {"A (3x)", "B (0x)", "C (1x)"}},
    };
    for (const Step& s : steps) {
        QTest::mouseClick(s.box, Qt::LeftButton, {}, QPoint(4, s.box->height() / 2));
        settle();
        EXPECT_EQ(w->chkProj->isChecked(), s.projects) << s.box->objectName().toStdString();
        EXPECT_EQ(w->chkGeraet->isChecked(), s.devices) << s.box->objectName().toStdString();
        QStringList top;
        for (int i = 0; i < w->tvProj->topLevelItemCount(); ++i) top << w->tvProj->topLevelItem(i)->text(0);
        EXPECT_EQ(top, s.top);
    }
}

TEST_F(StockCheckUi, OrderNumberIsDrawnOnceAndStaysForLaterOrders) {
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    // the orders page's generator: the default pattern on the test's day, the first number
    const QDate today = Clock::instance().today();
    const QString first = QStringLiteral("%1/%2/EK000001").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0'));
    ASSERT_TRUE(w->spBestAuftragFct->isEnabled());
    press(*w, "spBestAuftragFct");
    EXPECT_TRUE(w->mnOAuftAutoNum->isEnabled());
    w->popOAuft->close();
    w->mnOAuftAutoNum->trigger();
    EXPECT_EQ(w->edAuftNr->text(), first);
    EXPECT_FALSE(w->spBestAuftragFct->isEnabled());
    w->mnOAuftAutoNum->trigger();  // the edit holds a number: nothing drawn
    EXPECT_EQ(value("SELECT ValInt FROM param WHERE ParNr=11").toInt(), 1);
    dialogs_.yesAnswers = {false};
    press(*w, "btnBestellBauteilAll");
    w->qPBauteil->Last();
    press(*w, "btnBestellBauteil");
    EXPECT_EQ(orders(), (QStringList{"11 x2 p31 " + first, "13 x3 p31 " + first}));
    EXPECT_FALSE(w->spBestAuftragFct->isEnabled());
}

TEST_F(StockCheckUi, DoubleClickShowsThePartAndUntickedColumnShowsUnknown) {
    TfrmPPosTest* w = openCheck();
    ASSERT_NE(w, nullptr);
    TField* bestelltV = w->qPBauteil->FieldByName(QStringLiteral("MengeBestelltV"));
    EXPECT_EQ(w->qPBauteil->RowDisplayText(0, bestelltV), QStringLiteral("?"));
    QTest::mouseClick(w->chkMMitBestVerw, Qt::LeftButton, {}, QPoint(4, w->chkMMitBestVerw->height() / 2));
    settle();
    ASSERT_TRUE(w->qPBauteil->Active());
    bestelltV = w->qPBauteil->FieldByName(QStringLiteral("MengeBestelltV"));
    EXPECT_EQ(w->qPBauteil->RowDisplayText(0, bestelltV), QString());
    emit w->grd->doubleClicked(w->grd->model()->index(0, 0));  // what the view sends on a double click
    settle();
    auto* pg = control<TPageControl>("pgMain");
    ASSERT_NE(pg, nullptr);
    EXPECT_EQ(pg->ActivePage()->objectName(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsInteger(), 1);
    EXPECT_NE(frmPPosTest(), nullptr);  // the window stays open
}

namespace {
// A screen set whose window lies on the primary monitor or on a second one.
class TwoMonitors : public TScreenProvider {
public:
    int monitor = 0;
    int logicalDpi(const QWidget*) const override { return 96; }
    TBounds workArea(const QWidget*) const override { return TBounds{0, 0, 1600, 1000}; }
    int monitorOf(const QWidget*) const override { return monitor; }
    int primaryMonitor() const override { return 0; }
};
}  // namespace

TEST_F(StockCheckUi, StoredWindowStateOnAnotherMonitorWaitsForTheFirstTick) {
    struct Installed {
        TwoMonitors screens;
        Installed() { TScreenProvider::setInstance(&screens); }
        ~Installed() { TScreenProvider::setInstance(nullptr); }
    } installed;
    TwoMonitors& screens = installed.screens;
    struct Case {
        int monitor;
        bool pending;  // bounds and state applied again by the timer
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monitor);
        screens.monitor = c.monitor;
        if (!frm_) openProjects();
        StoreTableFileValue(TableFile, QStringLiteral("frmPPosTest.FormPos"), QStringLiteral("100;80;900;680;2;0"));
        ASSERT_EQ(ReadTableFileValue(TableFile, QStringLiteral("frmPPosTest.FormPos")), QStringLiteral("100;80;900;680;2;0"));
        selectProject(QStringLiteral("A"));
        // the window's timer fires only when polled
        TDeferredTimer::setManualDriving(true);
        click("spProjMengeTest");
        settle();
        TDeferredTimer::setManualDriving(false);
        TfrmPPosTest* w = frmPPosTest();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->FormRestore, c.pending);
        EXPECT_EQ(w->FormRect, (TBounds{100, 80, 900, 680}));
        EXPECT_EQ(WindowStateNo(w) == 2, !c.pending) << "the stored maximised state waits on another monitor";
        QTest::qWait(30);  // the first tick (20 ms) restores what waited
        ASSERT_TRUE(w->tmrBackground->poll());
        EXPECT_FALSE(w->FormRestore);
        EXPECT_EQ(w->tmrBackground->interval(), 500);
        EXPECT_EQ(WindowStateNo(w), 2);
        FreePPosTest();
        settle();
    }
}
