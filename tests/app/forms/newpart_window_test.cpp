// The part generator "Bauteile automatisch generieren" from the parts page's tools menu, on
// the real main window with the demo rows: a range of parts with a variant per package and a
// stock row per variant, all or nothing.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "parts/forms/fBauteilErzeuge.h"
#include "parts/forms/pagetyp.h"
#include "parts/forms/typtreeview.h"
#include "ui/typauswahl.h"

using namespace vorak;

namespace {

class OneTypePicker : public TypAuswahlPicker {
public:
    // The instance is global, so it is cleared before this object is gone.
    ~OneTypePicker() override { setInstance(nullptr); }
    std::optional<TypAuswahlResult> pick(const TypAuswahlRequest& r) override {
        // Each request is kept, so a test can check how often the picker was asked and with which
        // type tree.
        asked << r;
        TypAuswahlResult res;
        res.TypID = typ;
        return res;
    }
    int typ = 2;  // "Widerstand"
    QList<TypAuswahlRequest> asked;
};

class NewPartWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The seam looks at drive when the dialog is opened, not now, so a test may set or replace
        // it between two runs. With an empty drive the dialog is left untouched.
        BauteilErzeugeExecSeam() = [this](TfrmBauteilErzeuge& w) { if (drive) drive(w); };
    }
    void TearDown() override {
        // Puts the modal exec back for later tests; the lambda from SetUp holds this fixture's
        // pointer and must not outlive it.
        BauteilErzeugeExecSeam() = [](TfrmBauteilErzeuge& w) { w.exec(); };
        MainWindowTest::TearDown();
    }
    // Brings the window to the parts page with demo data. The order counts: the rows are written
    // after the start, so the types are read again before the tree is built from them, and the
    // parts are opened last.
    void openDemo() {
        ASSERT_NO_FATAL_FAILURE(start());
        TypAuswahlPicker::setInstance(&types);  // after the window installed its own
        bench::FillDemoDb(DB());
        // the types seeded after the start
        if (TDataSet* typ = dataset("qTyp"); typ && typ->Active()) typ->Refresh();
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("TypTreeOpen"), nullptr));
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->resize(1100, 760);
        frm_->show();
        showTab("pgMain", "tabBauteil");
        showTab("pgBauteil", "tabBBauteil");
    }
    // E3 in K, the type through the picker, the packages TO-92 and 0805, box "Kiste 1"; then "Anlegen".
    static void e3(TfrmBauteilErzeuge& w) {
        // E3 has the three values 1.0, 2.2 and 4.7. With two packages that makes 3 parts, 6
        // variants and, with a box chosen, 6 stock rows.
        w.cboReihe->setCurrentText("E3");
        // The click asks the installed picker, which answers with type 2. Without a type "Anlegen"
        // stays disabled.
        QTest::mouseClick(w.spBauteilTyp, Qt::LeftButton);
        for (const char* p : {"TO-92", "0805"}) {
            w.cboCase->setCurrentIndex(w.cboCase->findText(p));
            ASSERT_TRUE(w.spCaseAdd->isEnabled()) << p;
            QTest::mouseClick(w.spCaseAdd, Qt::LeftButton);
        }
        w.cboKiste->setCurrentIndex(w.cboKiste->findText("Kiste 1"));
        ASSERT_TRUE(w.btnAnlegen->isEnabled());
        QTest::mouseClick(w.btnAnlegen, Qt::LeftButton);
    }
    void generate() {
        // trigger() returns after the seam has run, so the parts are written or rolled back by
        // then. The events processed next let queued updates follow.
        control<QAction>("mnBGen")->trigger();
        QCoreApplication::processEvents();
    }
    // Gives one row, "parts|variants|stock rows in Kiste 1", for the names that start with "R "
    // and end in "KOhm". A full E3 run reads "3|6|6"; parts made with another prefix are not
    // counted.
    QStringList counts() {
        return table("SELECT (SELECT COUNT(*) FROM bauteil WHERE Bezeichnung LIKE 'R %KOhm'),"
                     " (SELECT COUNT(*) FROM bauteilvariante v JOIN bauteil b ON b.ID=v.Bauteil_ID WHERE b.Bezeichnung LIKE 'R %KOhm'),"
                     " (SELECT COUNT(*) FROM bauteilkiste k JOIN kiste x ON x.ID=k.Kiste_ID JOIN bauteil b ON b.ID=k.Bauteil_ID"
                     "  WHERE x.Bezeichnung='Kiste 1' AND b.Bezeichnung LIKE 'R %KOhm')");
    }
    std::function<void(TfrmBauteilErzeuge&)> drive;
    OneTypePicker types;
};

TEST_F(NewPartWindow, SeriesWithPackagesAndBoxOnceOnly) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    QStringList previewed;
    drive = [&](TfrmBauteilErzeuge& w) {
        e3(w);
        // The preview can still be read after "Anlegen", since the dialog lives until the seam
        // returns.
        for (int i = 0; i < w.lstVorschau->count(); ++i) previewed << w.lstVorschau->item(i)->text();
        EXPECT_EQ(w.edTyp->text(), "Widerstand");
    };
    generate();
    EXPECT_EQ(previewed, (QStringList{"R 1.0 KOhm", "R 2.2 KOhm", "R 4.7 KOhm"}));
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questionCaptions.value(0), "Bauteile anlegen");
    EXPECT_EQ(counts(), QStringList{"3|6|6"}) << dialogs_.messages.join("\n").toStdString();
    // One click on the type button, one question to the picker.
    ASSERT_EQ(types.asked.size(), 1);
    EXPECT_FALSE(types.asked[0].nodes.empty()) << "the type tree's copy";
    // Sorted by package name, "0805" comes before "TO-92", so the SMD flag reads 1 and then 0.
    EXPECT_EQ(table("SELECT v.SMD FROM bauteilvariante v JOIN gehause g ON g.ID=v.Gehause_ID JOIN bauteil b ON b.ID=v.Bauteil_ID"
                    " WHERE b.Bezeichnung='R 2.2 KOhm' ORDER BY g.Bezeichnung"),
              (QStringList{"1", "0"}))
        << "the package's SMD";
    EXPECT_EQ(table("SELECT COUNT(*) FROM bauteil WHERE Bezeichnung LIKE 'R %KOhm' AND tree_typ_ID=2"), QStringList{"3"});
    // The open parts list must know the new rows without the test reopening it.
    EXPECT_TRUE(dataset("qBauteil")->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("R 4.7 KOhm")));
    // a second run writes nothing new
    generate();
    // The same names, packages and box again: what exists is not made a second time.
    EXPECT_EQ(counts(), QStringList{"3|6|6"});
}

TEST_F(NewPartWindow, NoWritesNothingAndAnErrorRollsBackTheRun) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    drive = [](TfrmBauteilErzeuge& w) { e3(w); };
    // Answers the confirmation of the first run with No; the run after it is confirmed again.
    dialogs_.yesAnswers = {false};
    generate();
    EXPECT_EQ(counts(), QStringList{"0|0|0"});
    // the third stock row of the run fails (box 6 holds two of the demo): nothing of the run stays
    exec("CREATE TRIGGER full_box BEFORE INSERT ON bauteilkiste WHEN (SELECT COUNT(*) FROM bauteilkiste WHERE Kiste_ID=6) >= 4"
         " BEGIN SELECT RAISE(ABORT, 'box full'); END");
    // The trigger counts before each insert: the first stock row sees 2 in the box, the second 3,
    // the third 4 and is refused. Parts and variants written before it have to go as well.
    generate();
    EXPECT_EQ(counts(), QStringList{"0|0|0"});
    EXPECT_FALSE(dialogs_.messages.isEmpty()) << "the error is reported";
    // The failed run must not leave the parts list in the middle of an insert or edit.
    EXPECT_EQ(dataset("qBauteil")->State(), TDataSetState::Browse);
}

TEST_F(NewPartWindow, TheTypesListFollowsARunOnceAndNotWhatItRolledBack) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    // the types page showing the parts of "Widerstand"
    showTab("pgMain", "tabTyp");
    auto* tv = FindComponentAs<TTypTreeView>(frm_, QStringLiteral("tvTyp"));
    ASSERT_TRUE(tv && tv->ItemOf(2));
    // Selecting the type opens its parts list, qTypB, which stays open while the generator runs
    // from the other page.
    tv->setCurrentItem(tv->ItemOf(2));
    QCoreApplication::processEvents();
    TDataSet& typB = frm_->PageTyp->qTypB();
    ASSERT_TRUE(typB.Active());
    showTab("pgMain", "tabBauteil");
    // Reads the rows the list holds now, without a refresh, and keeps the generated ones by their
    // unit.
    auto names = [&typB] {
        QStringList out;
        for (typB.First(); !typB.Eof(); typB.Next()) out << typB.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        return out.filter(QStringLiteral(" KOhm"));
    };
    int reads = 0;
    // The column alias marks the list's own query among all statements. The lambda counts into a
    // local variable, so the listener is removed before the test ends.
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.contains(QLatin1String("AS LEinheit"))) ++reads;
    });
    drive = [](TfrmBauteilErzeuge& w) { e3(w); };
    generate();
    EXPECT_EQ(counts(), QStringList{"3|6|6"});
    EXPECT_EQ(reads, 1) << "one read of the list for the whole run";
    // The list has a line per variant, so each part appears twice, once for each package.
    EXPECT_EQ(names(), (QStringList{"R 1.0 KOhm", "R 1.0 KOhm", "R 2.2 KOhm", "R 2.2 KOhm", "R 4.7 KOhm", "R 4.7 KOhm"}));
    // a run that fails is rolled back, and the list shows none of it
    exec("CREATE TRIGGER full_box BEFORE INSERT ON bauteilkiste WHEN (SELECT COUNT(*) FROM bauteilkiste WHERE Kiste_ID=6) >= 4"
         " BEGIN SELECT RAISE(ABORT, 'box full'); END");
    drive = [](TfrmBauteilErzeuge& w) {
        w.edPrefix->setText("C");
        e3(w);
    };
    // The box now holds 2 + 6 = 8 rows, so this run fails at its first stock row.
    generate();
    DB().RemoveStatementListener(listener);
    EXPECT_EQ(table("SELECT COUNT(*) FROM bauteil WHERE Bezeichnung LIKE 'C %KOhm'"), QStringList{"0"});
    // One further read for the failed run, which brings the list back in line with the database.
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(names().filter(QStringLiteral("C ")), QStringList{});
    // The six lines of the first run are still there.
    EXPECT_EQ(names().size(), 6);
}

TEST_F(NewPartWindow, TheOtherPagesPartCombosOfferTheNewParts) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    // the project and orders pages shown once: their part combos hold the parts as they were
    showTab("pgMain", "tabProjekt");
    showTab("pgMain", "tabBestell");
    auto* line = control<QComboBox>("cboPKPBauteil");
    auto* order = control<QComboBox>("cboBestellBauteil");
    auto* project = control<QComboBox>("cboProjektBauteil");
    ASSERT_TRUE(line && order && project);
    // The three combos offer the same parts, so one count serves for all of them.
    const int before = line->count();
    ASSERT_GT(before, 1);
    EXPECT_EQ(line->findText(QStringLiteral("R 2.2 KOhm")), -1);
    // The selected part is remembered by its data, because new entries may move it to another
    // index.
    const QVariant shownPart = project->currentData();
    const int shownRow = project->currentIndex();
    showTab("pgMain", "tabBauteil");
    drive = [](TfrmBauteilErzeuge& w) { e3(w); };
    generate();
    ASSERT_EQ(counts(), QStringList{"3|6|6"});
    // without another page switch every page's part combo offers the new parts, each still
    // showing the part it showed
    for (QComboBox* c : {line, order, project}) {
        SCOPED_TRACE(c->objectName().toStdString());
        // Three more entries, not six: the combos list parts, not variants.
        EXPECT_EQ(c->count(), before + 3);
        for (const char* n : {"R 1.0 KOhm", "R 2.2 KOhm", "R 4.7 KOhm"}) EXPECT_GE(c->findText(QLatin1String(n)), 0) << n;
    }
    EXPECT_EQ(project->currentData(), shownPart);
    // Compares only whether something is selected, as the index itself may have moved.
    EXPECT_EQ(project->currentIndex() < 0, shownRow < 0);
    // and the cost estimate's line still offers them once its page is shown again
    showTab("pgMain", "tabProjekt");
    EXPECT_GE(line->findText(QStringLiteral("R 4.7 KOhm")), 0);
    EXPECT_EQ(line->count(), before + 3);
}

TEST_F(NewPartWindow, TicksAndPackageList) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    drive = [](TfrmBauteilErzeuge& w) {
        EXPECT_FALSE(w.btnAnlegen->isEnabled()) << "no type yet";
        // The dialog opens with a series of 24 values, 1.0, 1.1, 1.2, 1.3 and so on, so item 3 is
        // 1.3.
        ASSERT_EQ(w.lstVorschau->count(), 24);
        w.lstVorschau->item(3)->setCheckState(Qt::Unchecked);
        w.lstVorschau->item(7)->setCheckState(Qt::Unchecked);
        w.edPrefix->setText("C");
        EXPECT_EQ(w.lstVorschau->item(3)->text(), "C 1.3 KOhm");
        // A new prefix renames the entries but keeps the ticks, as the values behind them are the
        // same.
        EXPECT_EQ(w.lstVorschau->item(3)->checkState(), Qt::Unchecked);
        EXPECT_EQ(w.lstVorschau->item(7)->checkState(), Qt::Unchecked);
        w.cboReihe->setCurrentText("E12");
        // Another series has other values, so the old ticks are dropped and all entries start
        // ticked.
        for (int i = 0; i < w.lstVorschau->count(); ++i) EXPECT_EQ(w.lstVorschau->item(i)->checkState(), Qt::Checked) << i;
        w.cboReihe->setCurrentText("0..99");
        EXPECT_FALSE(w.cboEinheit->isEnabled());
        // This series is plain numbers with two digits, so 7 becomes "07" and there is no unit to
        // choose.
        EXPECT_EQ(w.lstVorschau->item(7)->text(), "C07Ohm");
        // a package listed once; removed by a double click and offered again
        w.cboCase->setCurrentIndex(w.cboCase->findText("TO-92"));
        QTest::mouseClick(w.spCaseAdd, Qt::LeftButton);
        EXPECT_FALSE(w.spCaseAdd->isEnabled());
        ASSERT_EQ(w.lstCase->count(), 1);
        // The double click's handler is called directly with the row, here the first.
        w.lstCaseDblClick(0);
        EXPECT_EQ(w.lstCase->count(), 0);
        EXPECT_TRUE(w.spCaseAdd->isEnabled());
    };
    generate();
}

}  // namespace
