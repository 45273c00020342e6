// The maintenance menu of the project and device sub-pages in the window the program shows:
// the interval set through the dialog, "&Löschen", the enabling of both items and the next
// maintenance date stored from today.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "database/handlers.h"
#include "projectpage_fixture.h"
#include "projects/pages/forms/fIntervall.h"
#include "testutil.h"
#include "ui/components.h"

using namespace vorak;

namespace {

using test::ProjektFixture;

// Calls the menu's popup routine, checks which items it enables, then triggers them and reads the
// result from the dataset and the table. The interval dialog is answered by a runner that operates
// its controls, and a fake clock fixes today's date. The popup has to be called again after each
// change of record, page or mode, because the items are enabled there.
class IntervalWindow : public test::ProjectPageTest {
protected:
    // Takes the runner back before the window goes, so that no later test gets this answer.
    void TearDown() override {
        TfrmIntervall::SetRunner({});
        test::ProjectPageTest::TearDown();
    }
    void openNetzteil() {
        openProjects();
        showTab("pgProjMain", "tabPProjekt");
        locate(ProjektFixture::Netzteil);
    }
    // Calls the routine by name without opening the menu.
    void popup() { ASSERT_TRUE(CallHandler(frm_, QStringLiteral("popPIntvPopup"), nullptr)); }
    bool enabled(const char* item) { return control<QAction>(item)->isEnabled(); }
    TDataSet* projekt() { return dataset("qProjekt"); }
};

TEST_F(IntervalWindow, DialogSetsTheIntervalAndMaintenanceCountsFromToday) {
    test::FakeClock clock(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    openNetzteil();
    popup();
    EXPECT_TRUE(enabled("mnPIntvEinstell"));
    EXPECT_FALSE(enabled("mnPIntvWart")) << "no interval yet";
    QString shownWith;
    TfrmIntervall::SetRunner([&](TfrmIntervall& d) {
        shownWith = d.IntervalText;
        EXPECT_FALSE(d.btnOK->isEnabled()) << "no unit checked for an empty code";
        d.rbMonat->setChecked(true);
        d.edAnzahl->setText(QStringLiteral("3"));
        EXPECT_TRUE(d.btnOK->isEnabled());
        d.btnOKClick();
        return d.result();
    });
    control<QAction>("mnPIntvEinstell")->trigger();
    EXPECT_EQ(shownWith, QString());
    EXPECT_EQ(projekt()->State(), TDataSetState::Edit) << "stored, not posted";
    EXPECT_EQ(projekt()->FieldByName(QStringLiteral("Intervall"))->AsString(), QStringLiteral("M3"));
    EXPECT_TRUE(projekt()->FieldByName(QStringLiteral("Intervall"))->ReadOnly());
    // A date other than today, to tell the two bases apart: three months from 15.11.2026 would be
    // 15.02.2027, from the clock's 01.12.2026 it is 01.03.2027.
    projekt()->FieldByName(QStringLiteral("Wartung"))->SetAsDateTime(QDateTime(QDate(2026, 11, 15), QTime(0, 0)));
    popup();
    EXPECT_TRUE(enabled("mnPIntvWart"));
    control<QAction>("mnPIntvWart")->trigger();
    projekt()->Post();
    EXPECT_EQ(table(QStringLiteral("SELECT Intervall, Wartung FROM projekt WHERE ID=101")), (QStringList{"M3|01.03.2027"}));
    // the same code again: no edit state
    TfrmIntervall::SetRunner([](TfrmIntervall& d) {
        EXPECT_TRUE(d.rbMonat->isChecked());
        EXPECT_EQ(d.edAnzahl->text(), QStringLiteral("3"));
        d.btnOKClick();
        return d.result();
    });
    control<QAction>("mnPIntvEinstell")->trigger();
    // Confirming an unchanged interval must not leave the record in edit state.
    EXPECT_EQ(projekt()->State(), TDataSetState::Browse);
    // "&Löschen": NULL, the date stays
    TfrmIntervall::SetRunner([](TfrmIntervall& d) {
        d.btnDelete->click();
        return d.result();
    });
    control<QAction>("mnPIntvEinstell")->trigger();
    projekt()->Post();
    EXPECT_EQ(table(QStringLiteral("SELECT Intervall, Wartung FROM projekt WHERE ID=101")), (QStringList{"NULL|01.03.2027"}));
}

TEST_F(IntervalWindow, InvalidOrOversizedCodesOfferNoMaintenanceAndReadOnlyNothing) {
    test::FakeClock clock(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    openNetzteil();
    exec(QStringLiteral("UPDATE projekt SET Intervall='m3', Wartung='2026-11-15' WHERE ID=101"));
    // The update went past the dataset, so the rows are read again and the record is located once
    // more.
    projekt()->Refresh();
    locate(ProjektFixture::Netzteil);
    popup();
    EXPECT_FALSE(enabled("mnPIntvWart")) << "lower-case unit";
    exec(QStringLiteral("UPDATE projekt SET Intervall='Y99999999999' WHERE ID=101"));
    projekt()->Refresh();
    locate(ProjektFixture::Netzteil);
    popup();
    EXPECT_FALSE(enabled("mnPIntvWart")) << "past the calendar";
    // The mode is shared state, so it is on only while the popup routine runs; the items keep what
    // was set then.
    MainState().ReadOnlyMode = true;
    popup();
    MainState().ReadOnlyMode = false;
    EXPECT_FALSE(enabled("mnPIntvEinstell"));
    EXPECT_FALSE(enabled("mnPIntvWart"));
    // another sub-page: nothing is meant
    showTab("pgProjMain", "tabPDoku");
    popup();
    EXPECT_FALSE(enabled("mnPIntvEinstell"));
}

}  // namespace
