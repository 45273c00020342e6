// The parts quick filter, the variant package filter, moving, merging and copying entries
// in the window the program shows: the main window made by the program's wiring, the
// buttons and menu items clicked, the picker and the questions answered by the test, and
// the rows read back from the database.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>

#include <QTreeView>

#include "../../projects/data/positions_fixture.h"
#include "../../projects/data/projekt_fixture.h"
#include "app/forms/mainhandlers.h"
#include "foundation/uErrMessages.h"
#include "mainwindow_fixture.h"
#include "ui/auswahl.h"
#include "ui/uitexts.h"

using namespace vorak;

namespace {

// The record picker answering part and variant from a queue (empty: cancelled).
class TargetPicker : public AuswahlPicker {
public:
    // Registers itself on construction. As a member of the test class it exists before the test
    // body runs.
    TargetPicker() { AuswahlPicker::setInstance(this); }
    // Takes the pointer back, so that nothing can call a picker that is gone.
    ~TargetPicker() override { AuswahlPicker::setInstance(nullptr); }
    // Notes the request before it looks for an answer, so cancelled picks are counted too. The
    // answer is a copy of the request with the IDs replaced: {2, 20} returns part 2 and variant 20
    // and leaves mode and caption as they were.
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        asked << p;
        if (answers.empty()) return std::nullopt;
        TAuswahlParams r = p;
        // mode 4 picks a project or device: the first number
        if (p.Mode == 4) r.ProjektID = answers.front().first;
        // Set in every mode: {104, 0} for a project puts 104 here as well as in ProjektID.
        r.BauteilID = answers.front().first;
        r.VarianteID = answers.front().second;
        answers.pop_front();
        return r;
    }
    // One pair for each pick that is to succeed, used from the front. A second number of 0 means
    // that no variant is chosen.
    std::deque<std::pair<int, int>> answers;
    QList<TAuswahlParams> asked;
};

// Parts BC547 (1: variants BC547B 10 and BC547A 12 in package 5, BC547C 11 without
// package), BC557 (2: BC557B 20) and LM317 (3). BC547C lies in "Sperrkiste" with an offer
// "X" that BC557B has as well and an offer "Y" of its own, and has a movement.
class MoveMergeCopyPartsWindow : public test::MainWindowTest {
protected:
    void seed() {
        // Parents go in before the rows that refer to them. The stock quantities differ, 3 and 4,
        // so that the merge test can tell two kept rows from one summed row of 7.
        exec({
            "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
            "INSERT INTO gehause (ID, Bezeichnung) VALUES (5, 'TO-92')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'BC557')",
            "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (3, 1, 'LM317')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, Gehause_ID, Barcode) "
            "VALUES (10, 1, 'BC547B', 0, 0, 5, 'B10')",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (11, 1, 'BC547C', 0, 0)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, Gehause_ID) VALUES (12, 1, 'BC547A', 0, 0, 5)",
            "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (20, 2, 'BC557B', 0, 0)",
            "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Sperrkiste')",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) VALUES (100, 1, 11, 1, 3, 0)",
            "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge, MengeV) VALUES (101, 2, 20, 1, 4, 0)",
            "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID, Menge, PMMenge) VALUES (200, 1, 11, 3, 3)",
            "INSERT INTO adr (ID, Bezeichnung) VALUES (5, 'Lief A')",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, VPEMenge, DivMenge) "
            "VALUES (300, 1, 11, 5, 'X', 10, 1, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, VPEMenge, DivMenge) "
            "VALUES (301, 2, 20, 5, 'X', 10, 1, 1)",
            "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPMenge, VPEMenge, DivMenge) "
            "VALUES (302, 1, 11, 5, 'Y', 10, 1, 1)",
        });
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        // Set again after the start, so that the test's picker is the one in force whatever the
        // start installed.
        AuswahlPicker::setInstance(&picker);
        frm_->show();
        showTab("pgBauteil", "tabBGehause");
    }
    TDataSet& parts() { return *dataset("qBauteil"); }
    TDataSet& variants() { return *dataset("qBVari"); }
    // 0 stands for a closed or empty list; the seeded IDs are all above it.
    qint64 current(TDataSet& ds) { return ds.Active() && !ds.IsEmpty() ? ds.FieldByName(QStringLiteral("ID"))->AsLargeInt() : 0; }
    void onVariant(qint64 part, qint64 variant) {
        ASSERT_TRUE(parts().Locate(QStringLiteral("ID"), qlonglong(part)));
        // The variant list follows the current part, so pending events are handled before a
        // variant is looked up in it.
        QCoreApplication::processEvents();
        ASSERT_TRUE(variants().Locate(QStringLiteral("ID"), qlonglong(variant)));
    }
    // The IDs the list shows; the current row stays where it was.
    QList<qint64> rows(TDataSet& ds) {
        // Remembered because the loop below moves the real cursor to the end.
        const qint64 at = current(ds);
        QList<qint64> out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(QStringLiteral("ID"))->AsLargeInt();
        // With an empty list there is no row to go back to.
        if (at > 0) ds.Locate(QStringLiteral("ID"), qlonglong(at));
        return out;
    }
    // Right click on a copy button, then the menu item as the user picks it.
    void menuItem(const char* button, const char* menu, const char* item) {
        QMenu* shown = nullptr;
        // Hands the menu to the test instead of popping it up. Each call sets its own function,
        // because the function writes into this call's local variable.
        TMainHandlers::Of(frm_)->ShowPopup = [&shown](QWidget* m, const QPoint&) { shown = qobject_cast<QMenu*>(m); };
        auto* b = control<QToolButton>(button);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible()) << button;
        // Stands in for the right click; the handler behind it must choose the menu, which is
        // checked by name below.
        emit b->customContextMenuRequested(QPoint(2, 2));
        ASSERT_NE(shown, nullptr) << button;
        ASSERT_EQ(shown->objectName(), QLatin1String(menu));
        // The menu is never really shown, so the signal is sent by hand. Its handlers decide which
        // items are enabled and visible, and the next check depends on that.
        emit shown->aboutToShow();
        QAction* a = control<QAction>(item);
        ASSERT_NE(a, nullptr);
        // trigger() on a disabled action does nothing, so without this check a case that expects
        // no change could pass for the wrong reason.
        ASSERT_TRUE(a->isEnabled() && a->isVisible()) << item;
        a->trigger();
        QCoreApplication::processEvents();
    }
    // The first value of the query as a number, used for counts and for single IDs alike. NULL
    // reads as 0.
    qint64 count(const QString& sql) { return value(sql).toLongLong(); }
    TargetPicker picker;
};

// Types texts with the filter button down and compares the listed parts, then lets the button up
// and checks that the same field only locates. The three parts are BC547 (1), BC557 (2) and LM317
// (3).
TEST_F(MoveMergeCopyPartsWindow, PartsFilterListsThePartsTheTextBeginsWith) {
    start();
    seed();
    showTab("pgBauteil", "tabBBauteil");
    click("spFilterBauteil");
    // "lm" finds LM317, so case does not matter. "*55" finds BC557 by a text in its middle, while
    // "3" finds part 3, whose name does not begin with it. "**" and the empty text list
    // everything.
    struct Case {
        const char* text;
        QList<qint64> parts;
    } const cases[] = {
        {"BC", {1, 2}}, {"lm", {3}}, {"3", {3}}, {"**", {1, 2, 3}}, {"*55", {2}}, {"", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        type("edSchnellsuche", QString::fromUtf8(c.text));
        // Calls the timer's handler directly, so the test need not wait for the typing delay.
        TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
        EXPECT_EQ(rows(parts()), c.parts);
    }
    // the button up again lists every part whatever the text
    type("edSchnellsuche", QStringLiteral("BC"));
    TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
    // Moves to part 2 first, so that finding it current after the list is reopened means
    // something: it is not the first row.
    ASSERT_TRUE(parts().Locate(QStringLiteral("ID"), 2));
    click("spFilterBauteil");
    EXPECT_EQ(rows(parts()), (QList<qint64>{1, 2, 3}));
    EXPECT_EQ(current(parts()), 2);  // located again
    // without the filter the text locates the part it begins with
    type("edSchnellsuche", QStringLiteral("lm"));
    EXPECT_EQ(current(parts()), 3);
}

// The filter takes the package from the variant that is current when the button goes down, so each
// case sets the current variant before it clicks.
TEST_F(MoveMergeCopyPartsWindow, PackageFilterShowsTheVariantsOfTheCurrentPackage) {
    start();
    seed();
    // Variant 10 lies in package 5 together with 12. Variant 11 has no package, and the filter
    // then shows the variants without one, here 11 alone.
    struct Case {
        qint64 variant;  // current when the button goes down
        QList<qint64> shown;
    } const cases[] = {{10, {10, 12}}, {11, {11}}};
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(onVariant(1, c.variant));
        click("spFilterVGeh");
        QList<qint64> shown = rows(variants());
        // Only which variants are shown matters here, not their order, so the IDs are sorted
        // before the comparison.
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, c.shown) << c.variant;
        click("spFilterVGeh");
        // The second click releases the button, and all three variants of part 1 must be back
        // before the next case starts.
        EXPECT_EQ(rows(variants()).size(), 3);
    }
    // the right click offers the packages below the button
    auto* b = control<QToolButton>("spFilterVGeh");
    emit b->customContextMenuRequested(QPoint(1, 1));
    auto* pop = control<QMenu>("popBVari");
    EXPECT_EQ(Tag(pop), 1);
    // Closed again, so that no open menu is left when the test ends.
    pop->close();
}

TEST_F(MoveMergeCopyPartsWindow, MoveTakesTheVariantToThePickedPart) {
    start();
    seed();
    ASSERT_NO_FATAL_FAILURE(onVariant(1, 11));
    // cancelled, or the part it belongs to: nothing changes
    menuItem("spBCopy1", "popPosMove", "mnBauteilMove");
    // The call before this one found no answer queued and was a cancelled pick. This one names
    // part 1, to which the variant already belongs.
    picker.answers.push_back({1, 0});
    menuItem("spBCopy1", "popPosMove", "mnBauteilMove");
    EXPECT_EQ(count("SELECT Bauteil_ID FROM bauteilvariante WHERE ID=11"), 1);
    // Both picks were asked, so the unchanged row is due to the answers and not to a menu that did
    // nothing.
    ASSERT_EQ(picker.asked.size(), 2);
    EXPECT_EQ(picker.asked[0].Mode, 3);
    // The picker opens on the part the variant belongs to now.
    EXPECT_EQ(picker.asked[0].BauteilID, 1);
    EXPECT_EQ(picker.asked[0].caption, QStringLiteral("Verschiebe Eintrag"));

    picker.answers.push_back({2, 0});
    menuItem("spBCopy1", "popPosMove", "mnBauteilMove");
    // Everything that names both variant and part has to follow: stock, movement and offer would
    // otherwise point to part 1 with a variant of part 2.
    for (const char* t : {"bauteilvariante WHERE ID=11", "bauteilkiste WHERE ID=100", "bauteilbewegung WHERE ID=200",
                          "bauteiladr WHERE ID=302"})
        EXPECT_EQ(count(QStringLiteral("SELECT Bauteil_ID FROM ") + QLatin1String(t)), 2) << t;
    // A sibling variant stays with the old part; the move takes one variant, not the whole part.
    EXPECT_EQ(count("SELECT Bauteil_ID FROM bauteilvariante WHERE ID=10"), 1);
    // Both lists go along, so the user still stands on the moved variant, now under part 2.
    EXPECT_EQ(current(parts()), 2);
    EXPECT_EQ(current(variants()), 11);
}

// Three attempts on the same variant: refused by the user, refused by the database, and carried
// out. The first two must leave all rows as they were, since the third starts from them.
TEST_F(MoveMergeCopyPartsWindow, MergeFoldsTheVariantIntoThePickedOne) {
    start();
    seed();
    ASSERT_NO_FATAL_FAILURE(onVariant(1, 11));
    // "Nein" to the question, then a trigger refusing a statement: nothing changes
    dialogs_.yesAnswers = {false};
    // Part 2 with variant 20 is the target; variant 11 is the one that will disappear.
    picker.answers.push_back({2, 20});
    menuItem("spBCopy1", "popPosMove", "mnBauteilZusammenfassen");
    ASSERT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(dialogs_.questions[0], GetLangText(154));
    EXPECT_EQ(dialogs_.questionCaptions[0], QStringLiteral("Variante zusammenfassen"));
    EXPECT_EQ(picker.asked[0].Mode, 1);
    // The variant itself is left out of the choice, so it cannot be merged into itself.
    EXPECT_EQ(picker.asked[0].ExclVarianteID, 11);
    // Gives the merge a project position to re-point; without such a row the trigger below would
    // never fire.
    exec("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES (400, 1, 1, 11, 1)");
    exec("CREATE TRIGGER fail_pos BEFORE UPDATE ON projektpos BEGIN SELECT RAISE(ABORT, 'Position gesperrt'); END");
    picker.answers.push_back({2, 20});
    menuItem("spBCopy1", "popPosMove", "mnBauteilZusammenfassen");
    // Variant, stock row and both offers are unchanged, although the trigger refuses project
    // positions only: the merge is one transaction.
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteilvariante WHERE ID=11"), 1);
    EXPECT_EQ(count("SELECT BauteilVariante_ID FROM bauteilkiste WHERE ID=100"), 11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteiladr WHERE BauteilVariante_ID=11"), 2);
    ASSERT_FALSE(dialogs_.messages.isEmpty());
    // The text raised by the trigger must reach the user, and the log gets its own line.
    EXPECT_TRUE(dialogs_.messages.last().contains(QStringLiteral("Position gesperrt")));
    EXPECT_TRUE(logLines().filter(QStringLiteral("ErrRaise: ")).size() > 0);
    EXPECT_EQ(current(variants()), 11);

    exec("DROP TRIGGER fail_pos");
    picker.answers.push_back({2, 20});
    menuItem("spBCopy1", "popPosMove", "mnBauteilZusammenfassen");
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteilvariante WHERE ID=11"), 0);
    // stock rows re-pointed, not summed; journal and position follow; the duplicate offer went
    EXPECT_EQ(column("SELECT Menge FROM bauteilkiste WHERE BauteilVariante_ID=20 AND Bauteil_ID=2 ORDER BY ID"),
              (QList<QVariant>{3.0, 4.0}));
    EXPECT_EQ(count("SELECT BauteilVariante_ID FROM bauteilbewegung WHERE ID=200"), 20);
    EXPECT_EQ(count("SELECT BauteilVariante_ID FROM projektpos WHERE ID=400"), 20);
    // Offer 300 has the same address 5 and order number "X" as 301, so it is dropped. 302 with "Y"
    // has no counterpart and moves over.
    EXPECT_EQ(column("SELECT ID FROM bauteiladr WHERE BauteilVariante_ID=20 ORDER BY ID"), (QList<QVariant>{301, 302}));
    EXPECT_EQ(current(parts()), 2);
    // The merged variant is gone, so the cursor has to land on its target.
    EXPECT_EQ(current(variants()), 20);
}

// Copies part 1 with its variants, first with a trigger that stops the copy midway and then
// without it. The counts after the failed run equal the seeded ones, so the second run starts
// clean and its new rows can be counted exactly.
TEST_F(MoveMergeCopyPartsWindow, CopyWithVariantsMakesAPartOfItsOwn) {
    start();
    seed();
    // Pictures 501 and 502 hang on 500 through ID_ID. The part refers to the head 500 and variant
    // 11 to 501. The remark holds a carriage return and a line feed, to show that the line break
    // survives the copy.
    exec({
        "INSERT INTO foto (ID, Bezeichnung, BildTyp) VALUES (500, 'Kopf', 0)",
        "INSERT INTO foto (ID, ID_ID, Bezeichnung, BildTyp) VALUES (501, 500, 'Zwei', 0)",
        "INSERT INTO foto (ID, ID_ID, Bezeichnung, BildTyp) VALUES (502, 500, 'Drei', 0)",
        "UPDATE bauteil SET Foto_ID=500 WHERE ID=1",
        "UPDATE bauteilvariante SET Bemerkung='Zeile 1' || char(13) || char(10) || 'Zeile 2', Foto_ID=501 WHERE ID=11",
        // a copy of the second variant is refused
        "CREATE TRIGGER fail_copy BEFORE INSERT ON bauteilvariante WHEN NEW.Bezeichnung='BC547C' "
        "BEGIN SELECT RAISE(ABORT, 'Variante gesperrt'); END",
    });
    // The changes were written by SQL behind the open list, so it has to read them again before
    // the copy takes its values from it.
    parts().Refresh();
    if (TDataSet* typ = dataset("qTyp"); typ && typ->Active()) typ->Refresh();  // the type seeded after the start
    showTab("pgBauteil", "tabBBauteil");
    ASSERT_TRUE(parts().Locate(QStringLiteral("ID"), 1));
    menuItem("spBCopy", "popBautCopy", "mnCpBautMit");
    // The trigger lets the new part and the other variants pass. Seeing 3 parts, 3 pictures and 4
    // variants as before means that the whole copy was taken back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteil"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteilvariante"), 4);
    ASSERT_FALSE(dialogs_.messages.isEmpty());
    EXPECT_TRUE(dialogs_.messages.last().contains(QStringLiteral("Variante gesperrt"))) << dialogs_.messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(current(parts()), 1);

    exec("DROP TRIGGER fail_copy");
    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBBauteil");
    menuItem("spBCopy", "popBautCopy", "mnCpBautMit");
    const qint64 copy = count("SELECT ID FROM bauteil WHERE Bezeichnung='BC547 (copy)'");
    // The seeded parts end at 3, and a missing copy would read as 0, so this also fails when no
    // row has the new name.
    ASSERT_GT(copy, 3);
    EXPECT_EQ(current(parts()), copy);
    // Shared end of the queries below, limited to the variants of the copy.
    const QString of = QStringLiteral(" FROM bauteilvariante WHERE Bauteil_ID=%1").arg(copy);
    EXPECT_EQ(column("SELECT Bezeichnung" + of + " ORDER BY Bezeichnung"),
              (QList<QVariant>{QStringLiteral("BC547A"), QStringLiteral("BC547B"), QStringLiteral("BC547C")}));
    // Barcode "B10" and the variant's picture 501 must not be carried over: a barcode marks one
    // variant, and the pictures are copied for the part.
    EXPECT_EQ(count("SELECT COUNT(*)" + of + " AND (Barcode IS NOT NULL OR Foto_ID IS NOT NULL)"), 0);
    // All three copied variants have an identifier, and none of them is shared with a variant of
    // the original.
    EXPECT_EQ(count("SELECT COUNT(*)" + of + " AND IDGUID IS NOT NULL AND IDGUID NOT IN (SELECT IDGUID FROM bauteilvariante "
                    "WHERE Bauteil_ID=1 AND IDGUID IS NOT NULL)"),
              3);
    EXPECT_EQ(value("SELECT Bemerkung" + of + " AND Bezeichnung='BC547C'").toString(), QStringLiteral("Zeile 1\r\nZeile 2"));
    // A copy starts without stock, offers or movements, as those rows describe the original.
    for (const char* t : {"bauteilkiste", "bauteiladr", "bauteilbewegung"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Bauteil_ID=%2").arg(QLatin1String(t)).arg(copy)), 0) << t;
    // three new pictures, a head of their own
    const qint64 head = count(QStringLiteral("SELECT Foto_ID FROM bauteil WHERE ID=%1").arg(copy));
    EXPECT_NE(head, 500);
    // The new head and the two rows that refer to it make three, so the copied pictures hang
    // together and not on 500.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID=%1 OR ID_ID=%1").arg(head)), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto"), 6);
}

// Unlike the copy of a whole part, this one only opens a new variant with filled fields; nothing
// is stored until it is posted.
TEST_F(MoveMergeCopyPartsWindow, CopyEntryStartsANewVariantOfThePickedPart) {
    start();
    seed();
    ASSERT_NO_FATAL_FAILURE(onVariant(1, 10));
    // The variant's own part as target: no insert may start, and the list stays in browse state.
    picker.answers.push_back({1, 0});
    menuItem("spBCopy1", "popPosMove", "mnBauteilCopy");
    EXPECT_EQ(variants().State(), TDataSetState::Browse);
    EXPECT_EQ(current(parts()), 1);

    picker.answers.push_back({2, 0});
    menuItem("spBCopy1", "popPosMove", "mnBauteilCopy");
    EXPECT_EQ(picker.asked.last().caption, QStringLiteral("Kopiere Eintrag"));
    EXPECT_EQ(current(parts()), 2);
    ASSERT_EQ(variants().State(), TDataSetState::Insert);
    EXPECT_EQ(variants().FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("BC547B"));
    EXPECT_EQ(variants().FieldByName(QStringLiteral("Gehause_ID"))->AsLargeInt(), 5);
    // The original has "B10"; the field stays empty so that the barcode does not appear twice.
    EXPECT_TRUE(variants().FieldByName(QStringLiteral("Barcode"))->IsNull());
    // A field that cannot be set leaves a line in the log and does not stop the copy, as the
    // filled row above shows.
    EXPECT_FALSE(logLines().filter(QStringLiteral("mnBauteilCopyClick.1 Error Field: ")).isEmpty());
    // The post goes straight to the dataset, which proves that the prepared row can be stored as
    // it is.
    variants().Post();
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteilvariante WHERE Bauteil_ID=2 AND Bezeichnung='BC547B'"), 1);
}

TEST_F(MoveMergeCopyPartsWindow, PositionMovesAndCopiesToThePickedProject) {
    start();
    test::ProjektFixture::seed([this](const QString& sql) { exec(sql); });
    test::PositionFixture::seed([this](const QString& sql) { exec(sql); });
    // Position 701 gets a picture, an identifier and a version reference, the three values that
    // the copy must treat differently.
    exec({"INSERT INTO foto (ID, Bezeichnung, BildTyp) VALUES (800, 'Platine', 0)",
          "UPDATE projektpos SET Foto_ID=800, IDGUID='{P701}', ProjektVersion_ID=301 WHERE ID=701"});
    AuswahlPicker::setInstance(&picker);
    frm_->show();
    showTab("pgMain", "tabProjekt");
    auto* tv = control<QTreeView>("tvProjekt");
    // Nested rows have a rectangle to click only when their parents are open.
    tv->expandAll();
    // Searches the whole tree for the exact name and stops at the first hit.
    const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Netzteil Platine"),
                                                    1, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(hits.isEmpty());
    // A mouse click needs the row inside the visible area, otherwise its centre may lie outside
    // the viewport.
    tv->scrollTo(hits.first());
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
    QCoreApplication::processEvents();
    showTab("pgProjekt", "tabPPos");
    TDataSet* pos = dataset("qPPos");
    ASSERT_TRUE(pos && pos->Active());
    ASSERT_TRUE(pos->Locate(QStringLiteral("ID"), 701));
    // a copy into "Netzteil Trafo": new identity, own picture, version reference kept
    picker.answers.push_back({104, 0});
    menuItem("spPCopy1", "popPosMove", "mnBauteilCopy");
    EXPECT_EQ(picker.asked.last().Mode, 4);
    // The picker starts from the project the position is in, 102.
    EXPECT_EQ(picker.asked.last().ProjektID, 102);
    const QString copy = QStringLiteral(" FROM projektpos WHERE Projekt_ID=104 AND Bezeichnung='T1'");
    EXPECT_EQ(count("SELECT COUNT(*)" + copy), 1);
    EXPECT_EQ(count("SELECT ProjektVersion_ID" + copy), 301);
    EXPECT_NE(value("SELECT IDGUID" + copy).toString(), QStringLiteral("{P701}"));
    EXPECT_FALSE(value("SELECT IDGUID" + copy).toString().isEmpty());
    // A new picture row has a number above 800, the only one inserted here by hand. Had the copy
    // kept the reference, it would read 800 and fail the next check.
    const qint64 foto = count("SELECT Foto_ID" + copy);
    EXPECT_GT(foto, 800);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID=%1").arg(foto)), 1);
    // the position itself moves into "Netzteil Trafo"
    showTab("pgMain", "tabProjekt");
    // Back to the source project, so that the list shows position 702 again whatever the copy left
    // selected.
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
    showTab("pgProjekt", "tabPPos");
    ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("ID"), 702));
    picker.answers.push_back({104, 0});
    menuItem("spPCopy1", "popPosMove", "mnBauteilMove");
    EXPECT_EQ(count("SELECT Projekt_ID FROM projektpos WHERE ID=702"), 104);
    // The neighbour 703 stays in 102: only the current position moves.
    EXPECT_EQ(count("SELECT Projekt_ID FROM projektpos WHERE ID=703"), 102);
}

TEST_F(MoveMergeCopyPartsWindow, MenuItemsFollowTheListAndTheReadOnlyMode) {
    start();
    seed();
    ASSERT_NO_FATAL_FAILURE(onVariant(1, 11));
    auto* menu = control<QMenu>("popPosMove");
    // The tag tells the menu which list it was opened for. With tag 1 both items follow the
    // read-only mode, while the merge item stays visible in either mode.
    struct Case {
        int tag;
        bool readOnly;
        bool move, copy, mergeShown;
    } const cases[] = {
        {1, false, true, true, true},
        {3, false, false, false, false},  // no address list open; copying an address is never offered
        {1, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // ToggleReadOnly() flips the mode, so it is called only when the mode differs from the one
        // the case wants.
        if (frm_->ReadOnlyMode() != c.readOnly) frm_->ToggleReadOnly();
        SetTag(menu, c.tag);
        // The handler reads the tag and the mode at this moment, so both must be set before the
        // signal.
        emit menu->aboutToShow();
        EXPECT_EQ(control<QAction>("mnBauteilMove")->isEnabled(), c.move);
        EXPECT_EQ(control<QAction>("mnBauteilCopy")->isEnabled(), c.copy);
        EXPECT_EQ(control<QAction>("mnBauteilZusammenfassen")->isVisible(), c.mergeShown);
        EXPECT_FALSE(control<QAction>("mnMoveAdrKontakt")->isVisible());
    }
}

// Move and merge as one transaction each on the server databases.
class MoveMergeServerWindow : public MoveMergeCopyPartsWindow, public ::testing::WithParamInterface<const char*> {};

// Runs both steps in a row on one database: the move brings variant 11 to part 2, and the merge
// then folds it into 20 under the same part.
TEST_P(MoveMergeServerWindow, MoveThenMergeOnTheServer) {
    VORAK_REQUIRE_SERVER(server, GetParam());
    useServer(server);
    start();
    seed();
    ASSERT_NO_FATAL_FAILURE(onVariant(1, 11));
    picker.answers.push_back({2, 0});
    menuItem("spBCopy1", "popPosMove", "mnBauteilMove");
    EXPECT_EQ(count("SELECT Bauteil_ID FROM bauteilvariante WHERE ID=11"), 2);
    EXPECT_EQ(count("SELECT Bauteil_ID FROM bauteilkiste WHERE ID=100"), 2);
    // The merge acts on the current variant, so the test stops here if the move left another one
    // current.
    ASSERT_EQ(current(variants()), 11);
    picker.answers.push_back({2, 20});
    menuItem("spBCopy1", "popPosMove", "mnBauteilZusammenfassen");
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteilvariante WHERE ID=11"), 0);
    // The stock row keeps its ID 100 and only changes its variant, first moved along with 11 and
    // then re-pointed to 20.
    EXPECT_EQ(count("SELECT BauteilVariante_ID FROM bauteilkiste WHERE ID=100"), 20);
    EXPECT_EQ(count("SELECT BauteilVariante_ID FROM bauteilbewegung WHERE ID=200"), 20);
    EXPECT_EQ(column("SELECT ID FROM bauteiladr WHERE BauteilVariante_ID=20 ORDER BY ID"), (QList<QVariant>{301, 302}));
    EXPECT_EQ(current(variants()), 20);
}

// Creates one test for each server name. The same string goes to VORAK_REQUIRE_SERVER and becomes
// the test's suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, MoveMergeServerWindow, ::testing::Values("postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
