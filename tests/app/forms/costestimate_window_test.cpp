// The actions of the cost-estimate tabs in the window the program shows: the status filters,
// the copy with all lines (and its rollback), the bill-of-materials take-over, renumbering,
// the price refreshes and the part picker of a line.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "partpicker_fake.h"
#include "testutil.h"
#include "ui/auswahl.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/fPBar.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

// (the search text the user typed: "modul*")
class EstimatePicker : public test::PartPickerFake {
public:
    // The search text given to the base comes back as AuswahlSuchText() once a pick has gone
    // through; PartPickerAndPositionLink compares it with the same "modul*".
    EstimatePicker() : PartPickerFake(QStringLiteral("modul*")) {}
};

// Fixture over the real main window. A test calls openNetzteil() first, which starts the program,
// seeds the rows and leaves the estimate list on 801; the helpers then read either the datasets or
// the database, so a test can tell a value that is merely set from one that is stored.
class CostEstimateWindow : public test::MainWindowTest {
protected:
    // The picker a test installs lives on the stack of its test body and is already gone when
    // TearDown runs. The pointer is cleared before the base takes the window down, so nothing can
    // reach the dead object during that.
    void TearDown() override {
        AuswahlPicker::setInstance(nullptr);
        test::MainWindowTest::TearDown();
    }
    // "Netzteil" (101) with "KV Netzteil" (801, lines Nr 5, 2, 9 of status 0, 1, 0; one with the
    // variant 201) and "KV alt" (802, status 5); its bill of materials: the variant 201 twice
    // (3 and 2), the part 402 without variant twice, a position named by its symbol only and
    // one without any text.
    void seed() {
        // The type row may be there already, and a second insert with ID 1 would collide with it.
        // Part 402 below refers to this row.
        if (number(QStringLiteral("SELECT COUNT(*) FROM tree_typ WHERE ID=1")) == 0)
            exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Typ')");
        // The shared seed hands over its statements one at a time. With scratch_ set, those that
        // mention 'Waise' are left out; without it every statement runs.
        ProjektFixture::seed([this](const QString& sql) {
            if (!scratch_ || !sql.contains(QLatin1String("'Waise'"))) exec(sql);
        });
        exec({"UPDATE bauteilvariante SET VPreis=4.5 WHERE ID=201",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (402, 1, 'Kondensator')",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, Menge, EPreis, Bauteil_ID, BauteilVariante_ID) "
              "VALUES (721, 101, 'Modul', 'M1', 3, 4, 401, 201)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, Menge, EPreis, Bauteil_ID, BauteilVariante_ID) "
              "VALUES (722, 101, 'Modul', 'M2', 2, 4, 401, 201)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, Menge, Bauteil_ID) VALUES (723, 101, 'C', 'C1', 1, 402)",
              "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, Menge, Bauteil_ID) VALUES (724, 101, 'C', 'C2', 1, 402)",
              "INSERT INTO projektpos (ID, Projekt_ID, Symbol, Menge) VALUES (725, 101, 'J1', 1)",
              "INSERT INTO projektpos (ID, Projekt_ID, Menge) VALUES (726, 101, 1)",
              "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status, Rabatt) VALUES (801, 101, 'KV Netzteil', 0, 10)",
              "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (802, 101, 'KV alt', 5)",
              "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Status, Menge, VPreis, VPSum, Rabatt, "
              "Termin, Bauteil_ID, BauteilVariante_ID) VALUES (811, 101, 801, 5, 'Modul', 0, 1, 15, 15, NULL, '2026-06-01', 401, 201)",
              "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Status, Menge, VPreis, VPSum, Rabatt) "
              "VALUES (812, 101, 801, 2, 'Arbeit', 1, 2, 10, 15, 25)",
              "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Nr, Bezeichnung, Status, Menge) "
              "VALUES (813, 101, 801, 9, 'Kleinteile', 0, 1)"});
    }
    // Handling one event can queue another, so a single pass may leave work behind; three passes
    // let such follow-ups run as well.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // The rows are written before the project page is shown, so its lists find them when they
    // open. An ASSERT in here ends only this helper and not the test that called it, though the
    // test is still marked as failed.
    void openNetzteil() {
        start();
        seed();
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        auto* tv = control<QTreeView>("tvProjekt");
        ASSERT_NE(tv, nullptr);
        // A node below a collapsed parent has no usable visualRect(), and the click further down
        // is aimed at the centre of that rectangle.
        tv->expandAll();
        // The search goes through all levels but wants the whole text, so a node that only
        // contains "Netzteil" is no hit; it stops after the first one.
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Netzteil"),
                                                        1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty());
        // An item view receives its mouse events on the viewport, and visualRect() is in viewport
        // coordinates too.
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
        showTab("pgProjekt", "tabPKost");
        settle();
        ASSERT_TRUE(kost()->Locate(QStringLiteral("ID"), 801));
    }
    TDataSet* kost() { return dataset("qPKost"); }
    TDataSet* lines() { return dataset("qPKostPos"); }
    // Goes by the rows of the view, so a list narrowed by a status filter yields just the rows
    // still shown, in their shown order.
    QStringList rows(TDataSet* d, const char* field) {
        QStringList out;
        TField* f = d->FieldByName(QLatin1String(field));
        for (int r = 0; r < d->ViewRowCount(); ++r) out << d->RowValue(r, f).toString();
        return out;
    }
    // QAction::trigger() does nothing on a disabled action and reports nothing either; a test that
    // depends on the action being available asserts isEnabled() beforehand. The events are settled
    // here so that callers can read the database right away.
    void trigger(const char* action) {
        auto* a = control<QAction>(action);
        ASSERT_NE(a, nullptr) << action;
        a->trigger();
        settle();
    }
    // The callers join several columns with || into one text per row. A NULL in any part would
    // turn the whole text into NULL, hence the COALESCE in their queries for the columns that may
    // be empty.
    QStringList texts(const QString& sql) {
        QStringList out;
        for (const QVariant& v : column(sql)) out << v.toString();
        return out;
    }
    // Gives nullptr for an unknown name as well as for a component that is no menu, which is why
    // the places that merely hide a menu test the result first.
    QMenu* menu(const char* name) { return qobject_cast<QMenu*>(frm_->FindMainComponent(QLatin1String(name))); }
    // Separators and plain commands are not checkable and stay out, so the result is the set of
    // statuses the filter lets through.
    QStringList ticked(const char* name) {
        QStringList out;
        for (QAction* a : menu(name)->actions())
            if (a->isCheckable() && a->isChecked()) out << a->text();
        return out;
    }
};

}  // namespace

// The button takes its status from the current record: on 802 with status 5 only "bestellt" keeps
// its tick. The second half goes the other way, from a tick in the menu to the state of the
// button.
TEST_F(CostEstimateWindow, StatusFilterOnTheCurrentStatus) {
    openNetzteil();
    ASSERT_TRUE(kost()->Locate(QStringLiteral("ID"), 802));
    click("spPKFilter");
    EXPECT_TRUE(control<TSpeedButton>("spPKFilter")->Down());
    EXPECT_EQ(ticked("popPKFilter"), QStringList{"bestellt"});
    EXPECT_EQ(rows(kost(), "Bezeichnung"), QStringList{"KV alt"});
    // Releasing the button sets all six ticks again, not just those that were set before, and both
    // estimates return.
    click("spPKFilter");
    EXPECT_FALSE(control<TSpeedButton>("spPKFilter")->Down());
    EXPECT_EQ(ticked("popPKFilter").size(), 6);
    EXPECT_EQ(rows(kost(), "Bezeichnung"), (QStringList{"KV alt", "KV Netzteil"}));
    // one tick taken away puts the button down and hides those lines
    ASSERT_TRUE(kost()->Locate(QStringLiteral("ID"), 801));
    for (QAction* a : menu("popPKPFilter")->actions())
        if (a->isCheckable() && a->text() == QLatin1String("aktiv")) a->trigger();
    settle();
    EXPECT_TRUE(control<TSpeedButton>("spPKPFilter")->Down());
    EXPECT_EQ(rows(lines(), "ID"), (QStringList{"811", "813"}));
}

TEST_F(CostEstimateWindow, CopyWithAllLinesAndItsRollback) {
    openNetzteil();
    auto* copy = control<QWidget>("spPKCopy");
    QTest::mouseRelease(copy, Qt::RightButton);
    settle();
    // An open popup takes the mouse and keyboard input. The action is triggered directly below, so
    // the menu is not needed any more.
    if (QMenu* m = menu("popPKCopy")) m->hide();
    // the progress window over the lines as each is written, and one transaction for all
    QStringList progress;
    int transactions = 0;
    // The listener holds references to the two locals above and is removed right after the copy;
    // otherwise it would also record the second, refused copy.
    const int listener = DB().AddStatementListener([&](const QString& sql, StatementKind kind) {
        if (kind == StatementKind::Transaction && sql.startsWith(QLatin1String("BEGIN"))) ++transactions;
        // the line's insert, its table name quoted as the dialect does
        if (!sql.startsWith(QLatin1String("INSERT INTO"), Qt::CaseInsensitive) ||
            !sql.section(QLatin1Char(' '), 2, 2).contains(QLatin1String("kostenpos"), Qt::CaseInsensitive))
            return;
        // Looked up anew at every insert, so a window that is missing or not visible shows as
        // "none" in the list instead of passing unnoticed.
        TfrmPBar* bar = OpenProgressWindow();
        progress << (bar && bar->isVisible() ? QStringLiteral("%1/%2").arg(bar->pBar->value()).arg(bar->pBar->maximum())
                                             : QStringLiteral("none"));
    });
    trigger("mnCpPKostMit");
    DB().RemoveStatementListener(listener);
    // The bar counts finished lines at the moment the next one is written: 0 of 3 at the first
    // insert, 2 of 3 at the last. No insert follows the third line, so 3/3 does not appear here.
    EXPECT_EQ(progress, (QStringList{"0/3", "1/3", "2/3"}));
    EXPECT_EQ(OpenProgressWindow(), nullptr) << "the progress window goes with the copy";
    EXPECT_EQ(transactions, 1);
    const QString copied = QStringLiteral("SELECT ID FROM kosten WHERE Bezeichnung='KV Netzteil (copy)'");
    ASSERT_EQ(column(copied).size(), 1);
    const qint64 id = number(copied);
    EXPECT_EQ(texts(QStringLiteral("SELECT Nr || '|' || Status || '|' || Menge || '|' || COALESCE(Rabatt, '') || '|' || "
                                   "COALESCE(Termin, '') || '|' || Projekt_ID FROM kostenpos WHERE Kosten_ID=%1 ORDER BY Nr")
                        .arg(id)),
              (QStringList{"2|1|2.0|25.0||101", "5|0|1.0||2026-06-01|101", "9|0|1.0|||101"}));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Rabatt FROM kosten WHERE ID=%1").arg(id)), 10);
    EXPECT_EQ(kost()->FieldByName(QStringLiteral("ID"))->AsLargeInt(), id);
    // a line the database refuses: neither the estimate nor any line stays
    exec("CREATE TRIGGER no_copy BEFORE INSERT ON kostenpos WHEN NEW.Bezeichnung='Arbeit' "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The list stands on the new copy after the first run, so the original has to be chosen again.
    ASSERT_TRUE(kost()->Locate(QStringLiteral("ID"), 801));
    trigger("mnCpPKostMit");
    // "(copy)" is taken by the first run, so the refused copy would have carried "(copy 1)".
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kosten WHERE Bezeichnung LIKE 'KV Netzteil (copy 1)'")), 0);
    // Three original lines and the three of the first copy. The trigger refuses only 'Arbeit', so
    // a copy without rollback could leave other lines behind and raise this count.
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kostenpos")), 6);
    EXPECT_TRUE(logLines().join('\n').contains(QLatin1String("refused")));
    EXPECT_EQ(kost()->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 801) << "the list read again on the estimate it was on";
}

// Positions 721 to 726 go into an estimate without lines, so the whole result can be compared. The
// three runs show grouping, merging into lines that are already there, and one line per position.
TEST_F(CostEstimateWindow, TakeOverOfTheBillOfMaterials) {
    openNetzteil();
    click("spPKNew");
    type("DBEdit37", QStringLiteral("Angebot 1"));
    click("spPKSave");
    showTab("pgPKost", "tabPKPos");
    click("spPKPExp");
    if (QMenu* m = menu("popPKPExp")) m->hide();
    ASSERT_TRUE(control<QAction>("mnPKPProjPos")->isEnabled());
    trigger("mnPKPProjPos");
    // The Modul line sums 721 and 722 to 3 + 2 = 5 and takes the variant's price 4.5, not the
    // positions' 4. The local name hides the fixture's lines() for the rest of this test.
    const QString lines = QStringLiteral(
        "SELECT k.Bezeichnung || '|' || k.Menge || '|' || COALESCE(k.VPreis, '') FROM kostenpos k JOIN kosten c "
        "ON c.ID=k.Kosten_ID WHERE c.Bezeichnung='Angebot 1' ORDER BY k.Bezeichnung, k.Nr");
    // one line per variant and per part without variant, the symbol-only line, nothing for the empty one
    EXPECT_EQ(texts(lines), (QStringList{"C|2.0|", "J1|1.0|", "Modul|5.0|4.5"}));
    trigger("mnPKPProjPos");
    // The second run adds to the lines it finds by part and variant: C 2 + 2 = 4, Modul 5 + 5 =
    // 10. J1 has no part to be found by and gets a second line.
    EXPECT_EQ(texts(lines), (QStringList{"C|4.0|", "J1|1.0|", "J1|1.0|", "Modul|10.0|4.5"}));
    trigger("mnPKPProjPosEinzeln");
    // The single take-over merges nothing: positions 721 to 725 give five new lines beside the
    // four, and 726 without text gives none.
    EXPECT_EQ(column(lines).size(), 4 + 5);
}

TEST_F(CostEstimateWindow, RenumberAndPrices) {
    openNetzteil();
    showTab("pgPKost", "tabPKPos");
    // the shown order (by Nr: 2, 5, 9) numbered 1, 2, 3; a line already in place is not written
    exec("UPDATE kostenpos SET Nr=2 WHERE ID=811");
    exec("UPDATE kostenpos SET Nr=1 WHERE ID=812");
    // The numbers were changed by plain SQL behind the dataset; the reopen makes it read them
    // before the renumbering compares.
    CallHandler(frm_, QStringLiteral("DoOpenKosten"), nullptr);
    int writes = 0;
    const int listener = DB().AddStatementListener([&writes](const QString& sql, StatementKind) {
        if (sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive) && sql.contains(QLatin1String("kostenpos"), Qt::CaseInsensitive))
            ++writes;
    });
    trigger("mnPKPNr");
    DB().RemoveStatementListener(listener);
    EXPECT_EQ(texts(QStringLiteral("SELECT ID || '|' || Nr FROM kostenpos WHERE Kosten_ID=801 ORDER BY ID")),
              (QStringList{"811|2", "812|1", "813|3"}));
    EXPECT_EQ(writes, 1);
    // all prices from the variants: only the line with part and variant
    trigger("mnPKPVPreis");
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT VPreis FROM kostenpos WHERE ID=811")), 4.5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT VPSum FROM kostenpos WHERE ID=811")), 4.5);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT VPreis FROM kostenpos WHERE ID=812")), 10);
    // the line's own price button: set, not posted
    exec("UPDATE bauteilvariante SET VPreis=6 WHERE ID=201");
    ASSERT_TRUE(lines()->Locate(QStringLiteral("ID"), 811));
    // The button's state follows the current line and may come with queued events; a click on a
    // disabled button would do nothing.
    QCoreApplication::processEvents();
    ASSERT_TRUE(control<QWidget>("spPKPVPreis")->isEnabled());
    click("spPKPVPreis");
    EXPECT_EQ(lines()->State(), TDataSetState::Edit);
    EXPECT_DOUBLE_EQ(lines()->FieldByName(QStringLiteral("VPreis"))->AsFloat(), 6);
    // The database keeps the 4.5 of the earlier refresh while the field already shows 6, because
    // the line is still in edit.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT VPreis FROM kostenpos WHERE ID=811")), 4.5);
}

TEST_F(CostEstimateWindow, PartPickerAndPositionLink) {
    EstimatePicker picker;
    openNetzteil();
    AuswahlPicker::setInstance(&picker);
    showTab("pgPKost", "tabPKPos");
    ASSERT_TRUE(lines()->Locate(QStringLiteral("ID"), 813));
    QCoreApplication::processEvents();
    picker.answer = std::pair{401, 201};
    click("spPKPBauteil");
    EXPECT_EQ(picker.asked.Mode, 1);
    EXPECT_EQ(lines()->State(), TDataSetState::Edit);
    EXPECT_EQ(lines()->FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt(), 401);
    EXPECT_EQ(lines()->FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt(), 201);
    // The answer holds just the two IDs; article number and price are filled in by the program,
    // the price being the variant's 4.5.
    EXPECT_EQ(lines()->FieldByName(QStringLiteral("ArtikelNr"))->AsString(), QStringLiteral("V-100"));
    EXPECT_DOUBLE_EQ(lines()->FieldByName(QStringLiteral("VPreis"))->AsFloat(), 4.5);
    EXPECT_EQ(AuswahlSuchText(), QStringLiteral("modul*"));
    click("spPKPSave");
    // the position combo links the line to a position of the bill of materials
    auto* pos = control<QComboBox>("cboPKPPos");
    ASSERT_NE(pos, nullptr);
    const int at = pos->findData(qlonglong(721));
    // findData() gives -1 for a missing entry; asking for more than 0 also rules out the first
    // entry of the combo.
    ASSERT_GT(at, 0);
    pos->setCurrentIndex(at);
    // setCurrentIndex() does not emit activated(), which Qt sends for a choice made by the user,
    // so the signal is sent by hand.
    emit pos->activated(at);
    CallHandler(frm_, QStringLiteral("cboPKPPosChange"), pos);
    EXPECT_EQ(lines()->FieldByName(QStringLiteral("ProjektPos_ID"))->AsLargeInt(), 721);
    lines()->Post();
    EXPECT_EQ(number(QStringLiteral("SELECT ProjektPos_ID FROM kostenpos WHERE ID=813")), 721);
}

namespace {

// The copy and the take-over as the servers run them (their foreign keys in place).
class CostEstimateServerWindow : public CostEstimateWindow {
protected:
    // Runs on the estimate 801 that openNetzteil() leaves current. The checks use COUNT and SUM
    // rather than joined texts, since || means OR in MariaDB's default mode.
    void serverCases() {
        trigger("mnCpPKostMit");
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kostenpos k JOIN kosten c ON c.ID=k.Kosten_ID "
                                        "WHERE c.Bezeichnung='KV Netzteil (copy)'")),
                  3);
        // 2 + 5 + 9: the copied lines keep their numbers.
        EXPECT_EQ(number(QStringLiteral("SELECT SUM(k.Nr) FROM kostenpos k JOIN kosten c ON c.ID=k.Kosten_ID "
                                        "WHERE c.Bezeichnung='KV Netzteil (copy)'")),
                  16);
        // The list stands on the copy after the action, so the take-over goes into the copy and
        // not into 801.
        showTab("pgPKost", "tabPKPos");
        click("spPKPExp");
        if (QMenu* m = menu("popPKPExp")) m->hide();
        trigger("mnPKPProjPos");
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM kostenpos k JOIN kosten c ON c.ID=k.Kosten_ID "
                                        "WHERE c.Bezeichnung='KV Netzteil (copy)'")),
                  3 + 2) << "the variant merges into its copied line; the part without variant and J1 are new";
        // The copied line of variant 201 brings quantity 1, positions 721 and 722 add 3 + 2.
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT SUM(k.Menge) FROM kostenpos k JOIN kosten c ON c.ID=k.Kosten_ID "
                                               "WHERE c.Bezeichnung='KV Netzteil (copy)' AND k.BauteilVariante_ID=201")),
                         1 + 5);
    }
};

}  // namespace

// The server is set before openNetzteil(), because that one calls start() and seeds at once.
TEST_F(CostEstimateServerWindow, CopyAndTakeOverOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    openNetzteil();
    serverCases();
}

// The same cases on the second engine, so a difference between the two shows as a failure of one
// test alone.
TEST_F(CostEstimateServerWindow, CopyAndTakeOverOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mysql");
    useServer(server);
    openNetzteil();
    serverCases();
}
