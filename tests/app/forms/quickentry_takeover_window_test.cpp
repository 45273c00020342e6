// "Schnelleingabe" in the project positions' extras menu: the rows collected in the quick
// entry window become positions, an existing designator is updated in place, and a cancel
// writes nothing and keeps the rows.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "../../projects/data/positions_fixture.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "projectpage_fixture.h"
#include "projects/data/forms/fSchnell.h"
#include "ui/components.h"

using namespace vorak;

namespace {

class QuickEntryTakeOver : public test::ProjectPageTest {
protected:
    void SetUp() override {
        ProjectPageTest::SetUp();
        openProjects();
        test::PositionFixture::seed([this](const QString& sql) { exec(sql); });
        exec({"INSERT INTO gehause (ID, Bezeichnung) VALUES (31, 'TO92')",
              "UPDATE bauteilvariante SET Gehause_ID=31, EPreis=0.5, Barcode='B212', ArtikelNr='A212', SMD=1 WHERE ID=212",
              "UPDATE projektpos SET Symbol='Q1' WHERE ID=701"});
        locate(test::ProjektFixture::Platine);
        showTab("pgProjekt", "tabPPos");
        settle();
    }
    // The command from the menu; while the window is up, Q1 … Q2 of BC547C are generated and
    // answer closes it.
    void enter(const char* answer) {
        const QString button = QLatin1String(answer);
        QTimer::singleShot(0, [button] {
            TfrmSchnell* w = frmSchnell();
            ASSERT_NE(w, nullptr);
            w->cboBaut->setCurrentIndex(w->cboBaut->findData(int(test::PositionFixture::Part)));
            w->cboLager->setCurrentIndex(w->cboLager->findData(int(test::PositionFixture::BC547C)));
            w->edBez->setText(QStringLiteral("Q"));
            w->edStart->setText(QStringLiteral("1"));
            w->edEnd->setText(QStringLiteral("2"));
            w->btnErz->click();
            w->findChild<QPushButton*>(button)->click();
        });
        control<QAction>("mnPPSchnell")->trigger();
        settle();
    }
    QStringList positions() {
        return table(QStringLiteral("SELECT Symbol, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Wert, Gehause, SMD, EPreis, "
                                    "Barcode, ArtikelNr, Menge, Top FROM projektpos WHERE Symbol LIKE 'Q%' ORDER BY Symbol"));
    }
};

}  // namespace

TEST_F(QuickEntryTakeOver, OkTurnsTheRowsIntoPositionsAndCancelWritesNothing) {
    auto* item = control<QAction>("mnPPSchnell");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Schnelleingabe"));
    const QStringList before = positions();
    enter("btnCancel");
    EXPECT_EQ(positions(), before);
    ASSERT_NE(frmSchnell(), nullptr);
    EXPECT_FALSE(frmSchnell()->isVisible());
    EXPECT_FALSE(frmSchnell()->qMem->IsEmpty());  // kept for the next time
    frmSchnell()->btnClearClick();
    enter("btnOK");
    const QStringList after = positions();
    ASSERT_EQ(after.size(), 2) << after.join(QLatin1Char(';')).toStdString() << dialogs_.messages.join(QLatin1Char(';')).toStdString();
    // Q1 existed: updated in place, its quantity kept; Q2 new with quantity 1 on top
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("Q1|411|212|Transistor|Transistor|TO92|1|0.5|B212|A212|2|")))
        << after[0].toStdString();
    EXPECT_TRUE(after[1].startsWith(QStringLiteral("Q2|411|212|Transistor|Transistor|TO92|1|0.5|B212|A212|1|1")))
        << after[1].toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE ID=701 AND Symbol='Q1'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT GPreis FROM projektpos WHERE Symbol='Q2'")), 0.5);
    EXPECT_TRUE(frmSchnell()->qMem->IsEmpty());
    EXPECT_FALSE(frmSchnell()->isVisible());
}

// A row the database refuses: no row of the entry is stored (the updated one is as before),
// the error is reported and the rows stay for another try, which stores each of them once.
TEST_F(QuickEntryTakeOver, ARefusedRowStoresNoneAndKeepsTheRowsForTheRetry) {
    const QStringList before = positions();
    exec("CREATE TRIGGER refuse_q2 BEFORE INSERT ON projektpos WHEN NEW.Symbol = 'Q2' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    enter("btnOK");
    EXPECT_EQ(positions(), before);
    EXPECT_FALSE(dialogs_.messages.isEmpty());
    ASSERT_NE(frmSchnell(), nullptr);
    EXPECT_EQ(frmSchnell()->qMem->RecordCount(), 2);
    EXPECT_EQ(dataset("qPPos")->RecordCount(), 6);  // the list shows what is stored
    exec("DROP TRIGGER refuse_q2");
    QTimer::singleShot(0, [] { frmSchnell()->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); });
    control<QAction>("mnPPSchnell")->trigger();
    settle();
    const QStringList after = positions();
    ASSERT_EQ(after.size(), 2) << after.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(after[0].startsWith(QStringLiteral("Q1|411|212|"))) << after[0].toStdString();
    EXPECT_TRUE(after[1].startsWith(QStringLiteral("Q2|411|212|"))) << after[1].toStdString();
    EXPECT_TRUE(frmSchnell()->qMem->IsEmpty());
}
