// The combos of the parts page that write the foreign keys of the current variant and
// supplier offer, and the variant choices of its orders, movements and projects sub-pages,
// in the window the program shows.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

#include "database/connection.h"
#include "mainwindow_fixture.h"
#include "ui/components.h"
#include "ui/forms/components.h"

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
            "INSERT INTO adr (ID, Bezeichnung, Gesperrt, Lieferant, Hersteller) VALUES (1, 'Conrad', 0, 1, 1)",
            "INSERT INTO adr (ID, Bezeichnung, Gesperrt, Lieferant, Hersteller) VALUES (2, 'NXP', 0, 1, 1)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, SMD, Gewicht) "
            "VALUES (10, 1, 'BC547B', 0, 0, 0, 0.2)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (50, 1, 10, 2, '123-456')",
        });
        wiring_->OpenDataset(QStringLiteral("qGehause"));
        if (TDataSet* types = dataset("qTyp"); types && types->Active()) types->Refresh();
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
    EXPECT_EQ(cbo->currentText(), QString());  // no package yet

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

// The arrow keys on the page's combos scroll their items only while the dataset behind the
// combo is edited, or with Shift held.
TEST_F(PartStatesWindow, ArrowKeysChangeACombosChoiceOnlyWhileEditing) {
    start();
    seed();
    exec("UPDATE bauteil SET Library='Device' WHERE ID=1");
    exec("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Library) VALUES (2, 1, 'BC557', 'Transistor')");
    exec("INSERT INTO kiste (ID, Bezeichnung, Lagerort) VALUES (4, 'Box 4', 'Regal A')");
    exec("INSERT INTO kiste (ID, Bezeichnung, Lagerort) VALUES (5, 'Box 5', 'Regal B')");
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    wiring_->OpenDataset(QStringLiteral("FillcboBLagerLib"));
    struct Case {
        const char* combo;
        const char* dataset;
        const char* pages;
        const char* sheet;
    } const cases[] = {{"cboCase", "qBVari", "pgBauteil", "tabBGehause"},
                       {"cboAdrLG", "qBVari", "pgBauteil", "tabBGehause"},
                       {"cboAdr", "qBAdr", "pgBauteil", "tabBLief"},
                       {"cboBauteilLib", "qBauteil", "pgBauteil", "tabBBauteil"},
                       {"cboKisteLagerort", "qKiste", "pgMain", "tabKiste"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combo);
        if (QLatin1String(c.pages) == QLatin1String("pgBauteil")) showTab("pgMain", "tabBauteil");
        showTab(c.pages, c.sheet);
        TDataSet* ds = dataset(c.dataset);
        if (ds && QLatin1String(c.dataset) == QLatin1String("qKiste")) ds->Close();  // its places are read as it opens
        if (ds && !ds->Active()) wiring_->OpenDataset(QLatin1String(c.dataset));
        ASSERT_TRUE(ds && ds->Active() && !ds->IsEmpty());
        auto* combo = control<QComboBox>(c.combo);
        ASSERT_TRUE(combo);
        QTest::mouseClick(combo, Qt::LeftButton);  // the address lists fill as they drop down
        combo->hidePopup();
        ASSERT_GE(combo->count(), 2);
        {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(0);
        }
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(ds->State(), TDataSetState::Browse);
        QTest::keyClick(combo, Qt::Key_Down, Qt::ShiftModifier);
        EXPECT_EQ(combo->currentIndex(), 1);
        if (ds->State() == TDataSetState::Browse) ds->Edit();
        {
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(1);
        }
        QTest::keyClick(combo, Qt::Key_Up);
        EXPECT_EQ(combo->currentIndex(), 0);
        ds->Cancel();
    }
}

// The part's library is typed or chosen in cboBauteilLib and follows the current part.
TEST_F(PartStatesWindow, PartLibraryFollowsThePart) {
    start();
    seed();
    exec("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Library) VALUES (2, 1, 'BC557', 'Transistor')");
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    wiring_->OpenDataset(QStringLiteral("FillcboBLagerLib"));
    showTab("pgBauteil", "tabBBauteil");
    TDataSet* parts = dataset("qBauteil");
    auto* lib = control<QComboBox>("cboBauteilLib");
    ASSERT_TRUE(parts && lib && lib->isVisibleTo(frm_));
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(lib->currentText(), QStringLiteral("Transistor"));
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 1));
    QCoreApplication::processEvents();
    EXPECT_EQ(lib->currentText(), QString());
    const int at = lib->findText(QStringLiteral("Transistor"));
    ASSERT_GE(at, 0);
    lib->setCurrentIndex(at);
    emit lib->textActivated(lib->itemText(at));
    EXPECT_EQ(parts->State(), TDataSetState::Edit);
    EXPECT_EQ(parts->FieldByName(QStringLiteral("Library"))->AsString(), QStringLiteral("Transistor"));
    click("spBSave");
    EXPECT_EQ(parts->State(), TDataSetState::Browse) << dialogs_.messages.join('\n').toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT Library FROM bauteil WHERE ID=1")).toString(), QStringLiteral("Transistor"));
}

// Enter toggles the name filter of the parts list and runs it; Shift+Enter shows the
// variants without touching the filter; "*" puts an up filter down and is typed.
TEST_F(PartStatesWindow, QuickSearchKeysToggleTheNameFilter) {
    start();
    seed();
    exec("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'LM317')");
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showTab("pgBauteil", "tabBBauteil");
    auto* quick = control<QLineEdit>("edSchnellsuche");
    auto* filter = control<QAbstractButton>("spFilterBauteil");
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(quick && filter && parts);
    type("edSchnellsuche", QStringLiteral("bc"));
    ASSERT_FALSE(filter->isChecked());
    EXPECT_EQ(parts->RecordCount(), 2);
    EXPECT_EQ(parts->FieldByName(QStringLiteral("ID"))->AsInteger(), 1);  // located, nothing filtered

    QTest::keyClick(quick, Qt::Key_Return);
    EXPECT_TRUE(filter->isChecked());
    EXPECT_EQ(parts->RecordCount(), 1);
    QTest::keyClick(quick, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(filter->isChecked());
    auto* pg = FindComponentAs<TPageControl>(frm_, QStringLiteral("pgBauteil"));
    ASSERT_TRUE(pg && pg->ActivePage());
    EXPECT_EQ(pg->ActivePage()->objectName(), QStringLiteral("tabBGehause"));
    showTab("pgBauteil", "tabBBauteil");
    QTest::keyClick(quick, Qt::Key_Return);
    EXPECT_FALSE(filter->isChecked());
    EXPECT_EQ(parts->RecordCount(), 2);

    quick->clear();
    QTest::keyClicks(quick, QStringLiteral("*"));
    EXPECT_TRUE(filter->isChecked());
    EXPECT_EQ(quick->text(), QStringLiteral("*"));
}

// The package menu of the variant list offers the part's packages by name; an item finds the
// package's variant also behind the package filter and filters the list to that package.
TEST_F(PartStatesWindow, PackageMenuGoesToAVariantOfThePackage) {
    start();
    seed();
    exec("UPDATE bauteilvariante SET Gehause_ID=8 WHERE ID=10");
    exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, Gehause_ID) VALUES (11, 1, 'BC547C', 0, 0, 7)");
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showTab("pgBauteil", "tabBGehause");
    TDataSet* vari = dataset("qBVari");
    ASSERT_TRUE(vari && vari->Locate(QStringLiteral("ID"), 10));
    click("spFilterVGeh");  // only TO-92
    ASSERT_EQ(vari->RecordCount(), 1);
    auto* pop = control<QMenu>("popBVari");
    ASSERT_TRUE(pop);
    emit pop->aboutToShow();
    QStringList names;
    for (QAction* a : pop->actions()) names << a->text();
    EXPECT_EQ(names, (QStringList{"SOT-23", "TO-92"}));
    pop->actions().at(0)->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(control<QAbstractButton>("spFilterVGeh")->isChecked());
    EXPECT_EQ(vari->RecordCount(), 1);
    EXPECT_EQ(vari->FieldByName(QStringLiteral("ID"))->AsInteger(), 11);
}

// The grade combos store the chosen grade, NULL for the empty item; on an empty list they
// make the variant or the stock row first.
TEST_F(PartStatesWindow, GradeCombosStoreTheGradeAndMakeTheRowOnAnEmptyList) {
    start();
    seed();
    exec("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'LM317')");
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showTab("pgBauteil", "tabBGehause");
    TDataSet* parts = dataset("qBauteil");
    TDataSet* vari = dataset("qBVari");
    ASSERT_TRUE(parts && vari && parts->Locate(QStringLiteral("ID"), 1));
    QCoreApplication::processEvents();
    auto pick = [&](const char* combo, int index) {
        auto* c = control<QComboBox>(combo);
        ASSERT_TRUE(c && c->isEnabled() && c->count() > index) << combo;
        c->setCurrentIndex(index);
        emit c->activated(index);
        QCoreApplication::processEvents();
    };
    pick("cboBVariBWare", 2);
    click("spBSave1");
    EXPECT_EQ(value(QStringLiteral("SELECT BWare FROM bauteilvariante WHERE ID=10")).toInt(), 2);
    pick("cboBVariBWare", 0);
    click("spBSave1");
    EXPECT_TRUE(value(QStringLiteral("SELECT BWare FROM bauteilvariante WHERE ID=10")).isNull());

    // the variant's stock list is empty: the grade makes the row
    showTab("pgBauteil", "tabBKiste");
    TDataSet* stock = dataset("qBKiste");
    ASSERT_TRUE(stock && stock->Active() && stock->IsEmpty());
    pick("cboBKisteBWare", 3);
    EXPECT_EQ(stock->State(), TDataSetState::Insert);
    EXPECT_EQ(stock->FieldByName(QStringLiteral("BWare"))->AsInteger(), 3);
    stock->Cancel();

    // a part without variants: the grade makes the variant
    showTab("pgBauteil", "tabBGehause");
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(vari->Active() && vari->IsEmpty());
    pick("cboBVariBWare", 1);
    EXPECT_EQ(vari->State(), TDataSetState::Insert);
    EXPECT_EQ(vari->FieldByName(QStringLiteral("BWare"))->AsInteger(), 1);
    vari->Cancel();
}

}  // namespace

// The address page's list of a supplier's parts shows the variant status as the status
// buttons' hint, another value as its number and NULL as nothing.
TEST_F(PartStatesWindow, SupplierPartsListShowsTheVariantStatusText) {
    start();
    seed();
    exec({"INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (11, 1, 'BC547C', 0, 7)",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (12, 1, 'BC547A', 0, 9)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (51, 1, 11, 2)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (52, 1, 12, 2)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID) VALUES (53, 1, NULL, 2)"});
    auto* list = dynamic_cast<TZQuery*>(dataset("qAdrB"));
    ASSERT_NE(list, nullptr);
    // the offers of supplier 2 with their variants (offer 53 names no variant)
    list->SQL().SetText(QStringLiteral("SELECT a.ID, v.Bezeichnung, v.Status FROM bauteiladr a\n"
                                       "LEFT JOIN bauteilvariante v ON (v.ID = a.BauteilVariante_ID)\n"
                                       "WHERE a.Adr_ID = 2 ORDER BY a.ID"));
    list->Open();
    QStringList shown;
    for (list->First(); !list->Eof(); list->Next()) shown << list->FieldByName(QStringLiteral("Status"))->DisplayText();
    EXPECT_EQ(shown, (QStringList{control<QAbstractButton>("spBLagerS0")->toolTip(), QStringLiteral("gesperrt"),
                                  QStringLiteral("9"), QString()}));
}
