// The frame of the projects page in the window the program shows: tab captions, the device's
// sub-page change, the status buttons of projects, the open-quantity edit, a detail toggle
// and the date buttons.
#include <QAbstractButton>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeView>
#include <QTest>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "projectpage_fixture.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "testutil.h"
#include "ui/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/pagebuttons_new.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

class ProjectFrameWindow : public test::ProjectPageTest {
protected:
    void TearDown() override {
        SetCalendarPicker(nullptr);
        ProjectPageTest::TearDown();
    }
    bool enabled(const char* name) {
        auto* w = control<QWidget>(name);
        return w && w->isEnabled();
    }
    QStringList calls_;
};

}  // namespace

TEST_F(ProjectFrameWindow, TabCaptionsAndTheDevicePositionsSheet) {
    openProjects();
    const std::pair<const char*, const char*> captions[] = {
        {"tabPEinzelgeraet", "Einzelgeräte"}, {"tabPUebers", "Übersicht"},  {"tabPKost", "Kostenvoranschlag"},
        {"tabPGBestell", "Bestellungen"},     {"tabPGPPos", "Bauteile und Projekte"},
        {"tabPGPPPos", "Projektpositionen / Bestückungsvarianten"}, {"tabPEHistorie", "Historie"}};
    for (const auto& [sheet, caption] : captions)
        EXPECT_EQ(control<TTabSheet>(sheet)->caption(), QString::fromUtf8(caption)) << sheet;
    // the device positions' own pages never change
    auto* pg = control<TPageControl>("pgGeraetPos");
    EXPECT_FALSE(pg->tabBar()->isVisible());
    pg->setCurrentIndex(1);
    EXPECT_EQ(pg->ActivePage()->objectName(), QStringLiteral("tabPGPPos"));
}

TEST_F(ProjectFrameWindow, DeviceSubPageOpensItsHistoryOnce) {
    openProjects();
    showTab("pgProjMain", "tabPGeraet");
    locate(ProjektFixture::Messgeraet, "qPGeraet");
    for (const char* r : {"DoOpenPGBestell", "qPGPosDoOpen"}) {
        const QString name = QLatin1String(r);
        RegisterHandler(frm_, name, [this, name](QObject*) { calls_ << name; });
    }
    // the history opens for real, so the next step finds it open
    RegisterHandler(frm_, QStringLiteral("DoOpenHist2"), [this](QObject*) {
        calls_ << QStringLiteral("DoOpenHist2");
        auto* h = dynamic_cast<TZQuery*>(dataset("qHist2"));
        if (!h || h->Active()) return;
        h->SQL().SetText(QStringLiteral("SELECT * FROM historie"));
        h->Open();
    });
    showTab("pgGeraet", "tabPGHistorie");
    EXPECT_EQ(calls_.count(QStringLiteral("DoOpenHist2")), 1) << calls_.join('|').toStdString();
    calls_.clear();
    showTab("pgGeraet", "tabPGBestell");
    showTab("pgGeraet", "tabPGDoku");
    showTab("pgGeraet", "tabPGBestell");
    EXPECT_EQ(calls_.count(QStringLiteral("DoOpenPGBestell")), 2);
    EXPECT_EQ(calls_.count(QStringLiteral("DoOpenHist2")), 0);
}

TEST_F(ProjectFrameWindow, StatusButtonsWriteWithoutPosting) {
    openProjects();
    locate(ProjektFixture::Netzteil);
    TDataSet* q = dataset("qProjekt");
    auto* s0 = control<TSpeedButton>("spProjektS0");
    EXPECT_TRUE(s0->Down());
    EXPECT_EQ(s0->toolTip(), QStringLiteral("kein Status"));
    EXPECT_EQ(control<TSpeedButton>("spProjektS7")->text(), QStringLiteral("X"));
    // the stored value: nothing
    click("spProjektS0");
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    // another button: edit state, the value written, the field locked again, not posted
    click("spProjektS3");
    EXPECT_EQ(q->State(), TDataSetState::Edit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->AsInteger(), 3);
    EXPECT_TRUE(q->FieldByName(QStringLiteral("Status"))->ReadOnly());
    EXPECT_TRUE(control<TSpeedButton>("spProjektS3")->Down());
    EXPECT_EQ(value(QStringLiteral("SELECT Status FROM projekt WHERE ID=101")).toInt(), 0);
    click("spPSave");
    EXPECT_EQ(value(QStringLiteral("SELECT Status FROM projekt WHERE ID=101")).toInt(), 3);
    // not a speed button: ignored
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spProjektS0Click"), control<QWidget>("dbedProjBez")));
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    // a read-only list: no write, the buttons show the stored value
    frm_->ToggleReadOnly();
    click("spProjektS5");
    EXPECT_EQ(q->FieldByName(QStringLiteral("Status"))->AsInteger(), 3);
    EXPECT_TRUE(control<TSpeedButton>("spProjektS3")->Down());
    EXPECT_FALSE(control<TSpeedButton>("spProjektS5")->Down());
    frm_->ToggleReadOnly();
}

TEST_F(ProjectFrameWindow, OpenQuantityEnablesTheBookingButtons) {
    openProjects();
    locate(ProjektFixture::Netzteil);
    auto* edit = control<TDBEdit>("DBEdit43");
    edit->setText(QString());
    for (const char* b : {"spProjektBuch", "spProjMengeTest", "spProjMengePruefe"}) EXPECT_FALSE(enabled(b)) << b;
    edit->setText(QStringLiteral("2"));
    for (const char* b : {"spProjektBuch", "spProjMengeTest", "spProjMengePruefe"}) EXPECT_TRUE(enabled(b)) << b;
    // raised by a plain edit: the booking button stays, the two follow it
    control<QWidget>("spProjMengeTest")->setEnabled(false);
    QLineEdit plain;
    plain.setText(QString());
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DBEdit43Change"), &plain));
    EXPECT_TRUE(enabled("spProjektBuch"));
    EXPECT_TRUE(enabled("spProjMengeTest"));
    click("spPAbort");
}

TEST_F(ProjectFrameWindow, DeviceDetailToggleShowsThePartPanel) {
    openProjects();
    showTab("pgProjMain", "tabPGeraet");
    settle();
    auto* toggle = control<TSpeedButton>("spPGeraetDet");
    auto* part = control<QWidget>("panPGeraetDetBaut");
    // the heights the click finds: the top, the detail panel and the part panel's own
    auto h = [this](const char* n) { return control<QWidget>(n)->height(); };
    const int own = part->sizeHint().height();
    click("spPGeraetDet");
    EXPECT_EQ(toggle->text(), QStringLiteral("▲"));
    EXPECT_TRUE(part->isVisible());
    // shown, the window's layout pass runs and may add its margin
    const int shown = control<QWidget>("panGeraet")->minimumHeight();
    EXPECT_GE(shown, h("panTopPGeraet") + h("panPGeraetDet") + own + 21);
    settle();
    const int top = h("panTopPGeraet"), detail = h("panPGeraetDet");
    click("spPGeraetDet");
    EXPECT_EQ(toggle->text(), QStringLiteral("▼"));
    EXPECT_FALSE(part->isVisible());
    const int hidden = control<QWidget>("panGeraet")->minimumHeight();
    EXPECT_EQ(hidden, top + detail + 21);
    EXPECT_LE(shown - hidden - own, 2);
}

TEST_F(ProjectFrameWindow, DateButtonsEditTheirFieldThroughTheCalendar) {
    test::FakeClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
    openProjects();
    int asked = 0;
    QDate startedAt;
    std::optional<QDate> answer = QDate(2026, 3, 5);
    SetCalendarPicker([&](const QDate& start) -> std::optional<QDate> {
        ++asked;
        startedAt = start;
        return answer;
    });
    auto* einzel = dynamic_cast<TZQuery*>(dataset("qPEinzel"));
    ASSERT_NE(einzel, nullptr);
    einzel->Close();  // the page opened the list when it was shown
    einzel->SQL().SetText(QStringLiteral("SELECT * FROM projekteinzel WHERE ID=0"));
    einzel->Open();
    // an empty list: no calendar
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spPEBearbClick"), nullptr));
    EXPECT_EQ(asked, 0);
    einzel->Close();
    einzel->SQL().SetText(QStringLiteral("SELECT * FROM projekteinzel"));
    einzel->Open();
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spPEBearbClick"), nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(startedAt, QDate(2026, 5, 10));  // NULL starts at today
    EXPECT_EQ(einzel->State(), TDataSetState::Edit);
    EXPECT_EQ(einzel->FieldByName(QStringLiteral("BearbeiterD"))->AsDate(), QDate(2026, 3, 5));
    einzel->Cancel();
    // cancelled: unchanged, still browsing
    answer.reset();
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spPELiefClick"), nullptr));
    EXPECT_EQ(einzel->State(), TDataSetState::Browse);
    EXPECT_TRUE(einzel->FieldByName(QStringLiteral("DLief"))->IsNull());
    einzel->Close();
}

TEST_F(ProjectFrameWindow, DeviceTreeOpensOnceForTheLastSelection) {
    openProjects();
    showTab("pgMain", "tabProjekt");
    auto* tv = control<QTreeView>("tvPGeraet");
    tv->expandAll();
    auto node = [tv](const char* text) {
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QString::fromUtf8(text), 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        return hits.value(0);
    };
    ASSERT_TRUE(node("Messgerät Sonde").isValid());
    int openings = 0;
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.startsWith(QLatin1String("SELECT p.*"))) ++openings;
    });
    // three selections before the queue runs: one opening, for the last node
    for (const char* n : {"Messgerät Sonde", "Messgerät", "Messgerät Sonde"}) tv->setCurrentIndex(node(n));
    settle();
    EXPECT_EQ(openings, 1);
    TDataSet* q = dataset("qPGeraet");
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 107);
    // by name, as the filter button does: the selected node is handled again
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("tvPGeraetSelectionChanged"), nullptr));
    settle();
    EXPECT_EQ(openings, 2);
    // a mouse down names the record to select after the next change: the child in the
    // list of its parent's node
    QObject down;
    down.setProperty("NodeID", 107);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("tvPGeraetMouseDown"), &down));
    tv->setCurrentIndex(node("Messgerät"));
    settle();
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 107);
    EXPECT_EQ(tv->currentIndex(), node("Messgerät"));
    DB().RemoveStatementListener(listener);
}

// The queued change of the device tree after the tree was built again, and the drags.
TEST_F(ProjectFrameWindow, DeviceTreeQueueSurvivesARebuildAndDragsMoveTheDraggedDevice) {
    openProjects();
    TProjektRecords& devices = *frm_->PageProjekt->Records(RecordKind::Device);
    auto* tv = control<QTreeView>("tvPGeraet");
    auto node = [tv](const char* text) {
        tv->expandAll();
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QString::fromUtf8(text), 1,
                                                        Qt::MatchExactly | Qt::MatchRecursive);
        return hits.value(0);
    };
    TDataSet* q = dataset("qPGeraet");
    int openings = 0;
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.startsWith(QLatin1String("SELECT p.*"))) ++openings;
    });
    // selected, then the tree built again before the queue runs: the device of that ID
    tv->setCurrentIndex(node("Messgerät Sonde"));
    devices.TreeRefresh();
    settle();
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 107);
    EXPECT_EQ(devices.SelectedNodeId(), std::optional<qint64>(107));
    // its row deleted meanwhile: nothing is opened
    tv->setCurrentIndex(node("Messgerät"));
    settle();
    ASSERT_EQ(openings, 2);
    tv->setCurrentIndex(node("Messgerät Sonde"));
    exec("DELETE FROM projekt WHERE ID=107");
    devices.TreeRefresh();
    settle();
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 106);
    DB().RemoveStatementListener(listener);
    exec("INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung, Status) VALUES (107, 106, 1, 'Messgerät Sonde', 0)");
    devices.TreeRefresh();
    settle();

    // a device never onto its own descendant; onto "*" it becomes a top-level device
    tv->setCurrentIndex(node("Messgerät"));
    settle();
    EXPECT_FALSE(devices.DragOver(false, 107));
    tv->setCurrentIndex(node("Messgerät Sonde"));
    settle();
    EXPECT_TRUE(devices.DragOver(false, 0));
    devices.DragDrop(false, 0);
    EXPECT_TRUE(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=107")).isNull());
    // a row of the grid moves its device: back under "Messgerät"
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), 107));
    devices.DragDrop(true, 106);
    EXPECT_EQ(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=107")).toLongLong(), 106);
    // read-only mode: no drop
    frm_->ToggleReadOnly();
    tv->setCurrentIndex(node("Messgerät Sonde"));
    settle();
    devices.DragDrop(false, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=107")).toLongLong(), 106);
    frm_->ToggleReadOnly();
}
