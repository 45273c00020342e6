// The combos of the parts page that write the foreign keys of the current variant and
// supplier offer, and the variant choices of its orders, movements and projects sub-pages,
// in the window the program shows.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

#include "database/connection.h"
#include "mainwindow_fixture.h"

using namespace vorak;

namespace {

// Part BC547 with variant BC547B (10, no package, SMD 0, weight 0.2) and its offer 50 of
// "NXP" (2); supplier "Conrad" (1); package "SOT-23" (7, SMD, 0.5 g) and "TO-92" (8, no weight).
class PartStatesWindow : public test::MainWindowTest {
protected:
    void seed() {
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO gehause (ID, Bezeichnung, SMD, Gewicht, Status) VALUES (7, 'SOT-23', 1, 0.5, 0)",
            "INSERT INTO gehause (ID, Bezeichnung, SMD, Gewicht, Status) VALUES (8, 'TO-92', 0, NULL, 0)",
            "INSERT INTO adr (ID, Bezeichnung, Gesperrt) VALUES (1, 'Conrad', 0)",
            "INSERT INTO adr (ID, Bezeichnung, Gesperrt) VALUES (2, 'NXP', 0)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, SMD, Gewicht) "
            "VALUES (10, 1, 'BC547B', 0, 0, 0, 0.2)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (50, 1, 10, 2, '123-456')",
        });
        wiring_->OpenDataset(QStringLiteral("qGehause"));
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
    }
    // Opens the combo's list and chooses the item with the object id, as the mouse does.
    void choose(const char* combo, qint64 id) {
        auto* c = control<QComboBox>(combo);
        ASSERT_TRUE(c);
        QTest::mouseClick(c, Qt::LeftButton);
        c->hidePopup();
        const int at = c->findData(qlonglong(id)) >= 0 ? c->findData(qlonglong(id)) : c->findData(int(id));
        ASSERT_GE(at, 0) << combo << " has no item " << id;
        c->setCurrentIndex(at);
        emit c->activated(at);
        QCoreApplication::processEvents();
    }
    QString variant() {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
        q->SQL().SetText(QStringLiteral("SELECT Gehause_ID, SMD, Gewicht, Adr_ID FROM bauteilvariante WHERE ID=10"));
        q->Open();
        QStringList out;
        for (int i = 0; i < q->FieldCount(); ++i)
            out << (q->Fields(i)->IsNull() ? QStringLiteral("NULL") : QString::number(q->Fields(i)->AsFloat()));
        return out.join(QLatin1Char('|'));
    }
};

TEST_F(PartStatesWindow, PackageBringsItsSmdFlagAndWeight) {
    start();
    seed();
    TDataSet* vari = dataset("qBVari");
    ASSERT_TRUE(vari && vari->Active());
    auto* cbo = control<QComboBox>("cboCase");
    ASSERT_TRUE(cbo && cbo->isVisibleTo(frm_));
    EXPECT_EQ(cbo->currentIndex(), -1);  // no package yet

    choose("cboCase", 7);
    EXPECT_EQ(vari->State(), TDataSetState::Edit);
    EXPECT_EQ(vari->FieldByName(QStringLiteral("Gehause"))->AsString(), QStringLiteral("SOT-23"));
    click("spBSave1");
    EXPECT_EQ(variant(), QStringLiteral("7|1|0.5|NULL"));

    // a package without weight leaves the weight; the empty item clears the package only
    choose("cboCase", 8);
    click("spBSave1");
    EXPECT_EQ(variant(), QStringLiteral("8|0|0.5|NULL"));
    choose("cboCase", 0);
    click("spBSave1");
    EXPECT_EQ(variant(), QStringLiteral("NULL|0|0.5|NULL"));

    // the package it has already: no edit state
    choose("cboCase", 0);
    EXPECT_EQ(vari->State(), TDataSetState::Browse);
}

TEST_F(PartStatesWindow, ManufacturerAndSupplierFollowTheirRecords) {
    start();
    seed();
    auto* lg = control<QComboBox>("cboAdrLG");
    ASSERT_TRUE(lg);
    choose("cboAdrLG", 2);
    EXPECT_EQ(dataset("qBVari")->FieldByName(QStringLiteral("Adr"))->AsString(), QStringLiteral("NXP"));
    click("spBSave1");
    EXPECT_EQ(variant(), QStringLiteral("NULL|0|0.2|2"));
    // the combo shows the stored manufacturer after a reopen
    lg->setCurrentIndex(-1);
    dataset("qBVari")->Refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(lg->currentText(), QStringLiteral("NXP"));

    showTab("pgBauteil", "tabBLief");
    TDataSet* offers = dataset("qBAdr");
    ASSERT_TRUE(offers && offers->Active());
    auto* adr = control<QComboBox>("cboAdr");
    ASSERT_TRUE(adr && adr->isVisibleTo(frm_));
    choose("cboAdr", 1);
    EXPECT_EQ(offers->State(), TDataSetState::Edit);
    offers->Post();
    EXPECT_EQ(value(QStringLiteral("SELECT Adr_ID FROM bauteiladr WHERE ID=50")).toInt(), 1);
    choose("cboAdr", 1);
    EXPECT_EQ(offers->State(), TDataSetState::Browse);
}

// A variant chosen on a sub-page reopens that page's list when it is open and leaves a
// closed one closed.
TEST_F(PartStatesWindow, SubPageVariantChoiceReopensOnlyAnOpenList) {
    start();
    seed();
    TDataSet* projects = dataset("qBProjekt");
    ASSERT_TRUE(projects);
    if (projects->Active()) projects->Close();
    auto* combo = control<QComboBox>("cboBProjektCase");
    auto* current = control<QCheckBox>("chkBProjektAkt");
    ASSERT_TRUE(combo && current);
    combo->addItem(QStringLiteral("*"), 0);
    combo->addItem(QStringLiteral("BC547B"), 10);
    combo->setCurrentIndex(1);
    current->toggle();
    EXPECT_FALSE(projects->Active());

    showTab("pgBauteil", "tabBProjekt");
    ASSERT_TRUE(projects->Active());
    ASSERT_EQ(combo->currentData().toLongLong(), 10);  // the current variant
    int reopened = 0;
    const int id = DB().AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.contains(QLatin1String("projekt"), Qt::CaseInsensitive)) ++reopened;
    });
    combo->setCurrentIndex(0);  // every variant
    QCoreApplication::processEvents();
    EXPECT_GE(reopened, 1);
    EXPECT_EQ(combo->currentIndex(), 0);
    reopened = 0;
    current->toggle();
    EXPECT_GE(reopened, 1);
    EXPECT_TRUE(projects->Active());
    DB().RemoveStatementListener(id);
}

}  // namespace
