// The parts of a type on the types page of the real main window (with sub-types, criteria
// rows on technical data, the package filter, moving a part onto another type by drag and
// drop, also on PostgreSQL and MariaDB), the type tree's filter of the parts list, renaming
// in place, the variant status buttons and the package quick search.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "app/forms/mainwiring.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "mainwindow_fixture.h"
#include "typtree_fixture.h"
#include "parts/forms/pagebauteil.h"
#include "parts/forms/pagetyp.h"
#include "parts/forms/typtreeview.h"
#include "parts/partspage.h"
#include "techdata/forms/fSuchTecDataInline.h"
#include "ui/components.h"
#include "ui/colors.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Halbleiter > Transistoren > NPN, a type Widerstand and a type without parts.
constexpr qint64 Halbleiter = 1, Transistoren = 2, NPN = 3, Widerstand = 4, Leer = 5;

// Fixture shared by the tests below. Seed() supplies a small type tree with parts, variants and
// packages. The other members drive the real widgets (tree selection, criteria rows) and read the
// result back as plain string lists, so a test compares what the page shows with literal names.
// shown() and parts() move the record cursor, so the order of calls matters.
class TypeParts : public TypeTreeWindowTest {
protected:
    // IDs are fixed because the tests use them directly. NPN holds BC547 with variants of hFE 300
    // and 800, Transistoren holds BC337 with one of hFE 400, and Widerstand holds R1k with a
    // variant and R2k without one. Variants 200 and 300 name no Status, which the tests later see
    // as 0. The doubled quotes in the second package store the name QFN 'x', quotes included.
    QStringList Seed() const override {
        return {"INSERT INTO tree_typ (ID, ID_ID, Bezeichnung, VInfo) VALUES (1, NULL, 'Halbleiter', 'Typ ($B)')",
                "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (2, 1, 'Transistoren')",
                "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung, VInfo) VALUES (3, 2, 'NPN', 'NPN ($B)')",
                "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (4, NULL, 'Widerstand')",
                "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung, VInfo) VALUES (5, NULL, 'Leer', 'x')",
                "INSERT INTO gehause (ID, Bezeichnung) VALUES (1, 'TO-92')",
                "INSERT INTO gehause (ID, Bezeichnung) VALUES (2, 'QFN ''x''')",
                "INSERT INTO gehause (ID, Bezeichnung) VALUES (3, 'SOT-23')",
                "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (10, 3, 'BC547')",
                "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (20, 2, 'BC337')",
                "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (30, 4, 'R1k')",
                "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID, Status, TecData) "
                "VALUES (100, 10, 'BC547B', 1, 1, '{\"hFE\":\"300\"}')",
                "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID, Status, TecData) "
                "VALUES (101, 10, 'BC547C', 2, 9, '{\"hFE\":\"800\"}')",
                "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID, TecData) "
                "VALUES (200, 20, 'BC337-40', 3, '{\"hFE\":\"400\"}')",
                "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (40, 4, 'R2k')",
                "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID) VALUES (300, 30, 'R1k 0805', 3)",
                "INSERT INTO param (ParNr, ParName, ValMemo) VALUES (23, 'TecData', 'hFE')"};
    }
    TPageTyp& page() { return *frm_->PageTyp; }
    TDataSet& typB() { return page().qTypB(); }
    // Goes through the tree's current item, as a user's choice would, and then lets pending events
    // run so that the page has caught up before the caller looks at it. A failed ASSERT leaves
    // this helper but not the calling test, which goes on with the old selection.
    void select(qint64 typ) {
        ASSERT_NE(tv->ItemOf(typ), nullptr) << typ;
        tv->setCurrentItem(tv->ItemOf(typ));
        QApplication::processEvents();
    }
    // The variant names of qTypB as it shows them (its record filter applied).
    QStringList shown() {
        QStringList out;
        TDataSet& b = typB();
        // A closed dataset gives an empty list too, so an empty result alone does not prove that
        // the query ran. Where that matters, a test checks Active() as well.
        if (!b.Active()) return out;
        for (b.First(); !b.Eof(); b.Next()) out << b.FieldByName(QStringLiteral("LBez"))->AsString();
        // Back to the first record: the tests read fields straight after calling shown() and rely
        // on standing on the first name of the returned list.
        b.First();
        return out;
    }
    QStringList packages() { return FindComponentAs<TCheckGroup>(frm_, QStringLiteral("chkTypCase"))->Items(); }
    // Adds a criteria row for hFE through the page's own button; the new row is the last one in
    // TypTecDataRows(). An empty bound leaves that side open: addRow("500", "") keeps 800 but
    // drops 300 and 400.
    TfrmSuchTecDataInline* addRow(const char* from, const char* to) {
        click("spTypFTecData");
        TfrmSuchTecDataInline* row = page().TypTecDataRows().back();
        row->cboParam->setCurrentIndex(row->cboParam->findText(QStringLiteral("hFE")));
        // findText() gives -1 for a missing parameter, which would leave the combo without a
        // choice and the row without a condition, so this is checked before the bounds are typed.
        EXPECT_GE(row->cboParam->currentIndex(), 0);
        row->edVon->setText(QLatin1String(from));
        row->edBis->setText(QLatin1String(to));
        return row;
    }
    QTreeWidget* btyp() { return FindComponentAs<QTreeWidget>(frm_, QStringLiteral("tvBTyp")); }
    QTreeWidgetItem* btypNode(qint64 typ) {
        // Walks the whole tree, nested nodes included, and passes over the "*" node whatever ID it
        // carries. Yields null when the type has no node. The tests look nodes up again at each
        // use instead of keeping the pointer.
        for (QTreeWidgetItemIterator it(btyp()); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toLongLong() == typ && (*it)->text(0) != QLatin1String("*")) return *it;
        return nullptr;
    }
    // Works like shown(), but on the parts list of the part page. It also ends on the first
    // record, so a test that needs a certain part must locate it after this call, not before.
    QStringList parts() {
        QStringList out;
        TDataSet& b = frm_->PageBauteil->Logic().qBauteil;
        for (b.First(); !b.Eof(); b.Next()) out << b.FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        b.First();
        return out;
    }
};

}  // namespace

TEST_P(TypeParts, SubTypesAndTechnicalDataRowsNarrowTheListAndItsPackages) {
    select(Transistoren);
    // In the initial view the type's own parts are listed and those of NPN below it are not. The
    // switch to rbTypAnsichtAlle then adds the sub-type's BC547B and BC547C.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("BC337-40")});
    EXPECT_EQ(packages(), QStringList{QStringLiteral("SOT-23")});
    control<QRadioButton>("rbTypAnsichtAlle")->setChecked(true);
    EXPECT_EQ(shown(), (QStringList{"BC337-40", "BC547B", "BC547C"}));
    EXPECT_EQ(packages(), (QStringList{"QFN 'x'", "SOT-23", "TO-92"}));
    // shown() left the cursor on BC337-40, which was seeded without a Status; that displays as
    // "Lager".
    EXPECT_EQ(typB().FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("Lager"));

    // a row hFE >= 500: one variant, its value as a column, the packages it uses
    addRow("500", "");
    EXPECT_EQ(shown(), QStringList{QStringLiteral("BC547C")});
    TField* hfe = typB().FindField(QStringLiteral("TD_hFE"));
    ASSERT_NE(hfe, nullptr);
    EXPECT_TRUE(hfe->Visible());
    EXPECT_EQ(hfe->AsString(), QStringLiteral("800"));
    // Status 9 has no text of its own here and is displayed as the bare number.
    EXPECT_EQ(typB().FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("9"));
    EXPECT_EQ(packages(), QStringList{QStringLiteral("QFN 'x'")});

    // a second row on the same parameter: no column of its own, both conditions apply
    addRow("", "600");
    // Together the two rows ask for 500 to 600. The seeded values are 300, 400 and 800, so nothing
    // is left, although BC547C still meets the first row alone.
    EXPECT_TRUE(shown().isEmpty());
    ASSERT_NE(typB().FindField(QStringLiteral("TD_hFE1")), nullptr);
    EXPECT_FALSE(typB().FindField(QStringLiteral("TD_hFE1"))->Visible());
    EXPECT_TRUE(packages().isEmpty());

    // a third, then the middle one removed: the rest renumbered, the list rebuilt
    addRow("", "");
    ASSERT_EQ(page().TypTecDataRows().size(), 3u);
    // Sorts on the third row's column before a row is removed. Removing the middle row renumbers
    // the third from 2 to 1, so TD_hFE2 no longer exists and a sort that still named it would
    // refer to a missing field.
    typB().SetSortedFields(QStringLiteral("TD_hFE2;Bezeichnung"));
    QTest::mouseClick(page().TypTecDataRows()[1]->spDel, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(page().TypTecDataRows().size(), 2u);
    EXPECT_EQ(page().TypTecDataRows()[0]->RowIndex, 0);
    EXPECT_EQ(page().TypTecDataRows()[1]->RowIndex, 1);
    // With the upper bound of 600 gone and the remaining second row empty, only the condition from
    // 500 upwards counts, so 800 is back in the list.
    EXPECT_EQ(shown(), QStringList{QStringLiteral("BC547C")});
    EXPECT_EQ(typB().FindField(QStringLiteral("TD_hFE2")), nullptr);
    EXPECT_EQ(typB().SortedFields(), QStringLiteral("Bezeichnung")) << "the sort on the gone column is dropped";

    // the view switched back rebuilds on the same type
    control<QRadioButton>("rbTypAnsichtNur")->setChecked(true);
    // The criteria rows survive the switch of view. Without sub-types only BC337-40 is a
    // candidate, and its 400 is below 500.
    EXPECT_TRUE(shown().isEmpty()) << "BC337-40 has hFE 400";
}

// Calls the drag handlers directly instead of simulating the mouse. The part that moves is the one
// of the grid's current record; shown() has left that on BC547B, so part 10 is dragged.
TEST_P(TypeParts, DraggingAPartOntoATypeMovesIt) {
    select(NPN);
    ASSERT_EQ(shown(), (QStringList{"BC547B", "BC547C"}));
    QObject* grid = FindComponent(frm_, QStringLiteral("grdTypBaut"));
    QObject* other = FindComponent(frm_, QStringLiteral("grdBauteil"));
    EXPECT_FALSE(page().tvTypDragOver(other, tv->ItemOf(Halbleiter))) << "only from the part list of the type";
    EXPECT_FALSE(page().tvTypDragOver(grid, nullptr)) << "empty space";
    ASSERT_TRUE(page().tvTypDragOver(grid, tv->ItemOf(Halbleiter)));

    // Two drops that must change nothing: one on no node and one on the type the part already has.
    // The database is read after both, so either one writing a different type would be noticed.
    page().tvTypDragDrop(grid, nullptr);
    page().tvTypDragDrop(grid, tv->ItemOf(NPN));  // its own type
    EXPECT_EQ(value("SELECT tree_typ_ID FROM bauteil WHERE Bezeichnung='BC547'").toLongLong(), NPN);
    page().tvTypDragDrop(grid, tv->ItemOf(Halbleiter));
    EXPECT_EQ(value("SELECT tree_typ_ID FROM bauteil WHERE Bezeichnung='BC547'").toLongLong(), Halbleiter);
    // The drag starts from one variant but moves the part, so BC547B and BC547C both leave the
    // list of NPN.
    EXPECT_TRUE(shown().isEmpty()) << "the list of NPN is refreshed";
    TDataSet& b = frm_->PageBauteil->Logic().qBauteil;
    ASSERT_TRUE(b.Locate(QStringLiteral("ID"), 10));
    EXPECT_EQ(b.FieldByName(QStringLiteral("tree_typ_ID"))->AsLargeInt(), Halbleiter) << "the parts list is reloaded";
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join("\n").toStdString();
}

// Runs each TypeParts test once per backend, with the backend's name as the suffix of the test
// name.
INSTANTIATE_TEST_SUITE_P(Backends, TypeParts, ::testing::Values("sqlite", "postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });

namespace {

// A suite name of its own, so that these tests can be instantiated separately: the ones on
// TypeParts run on three backends, those on TypePartsWindow on SQLite alone. Fixture and seed are
// the same.
class TypePartsWindow : public TypeParts {};

}  // namespace

TEST_P(TypePartsWindow, PackageFilterLabelButtonAndStatusColours) {
    select(Transistoren);
    control<QRadioButton>("rbTypAnsichtAlle")->setChecked(true);
    auto* group = FindComponentAs<TCheckGroup>(frm_, QStringLiteral("chkTypCase"));
    // The position is looked up by name because the group is filled anew for each type; an index
    // kept from one type may mean another package in the next.
    const int quoted = int(packages().indexOf(QStringLiteral("QFN 'x'")));
    ASSERT_GE(quoted, 0);
    group->button(quoted)->click();
    EXPECT_EQ(shown(), QStringList{QStringLiteral("BC547C")}) << "the quote is no end of the name";
    // NPN has parts in the same package: it stays checked; SOT-23 is gone
    select(NPN);
    // The group lists the packages of the type's parts, not of the filtered rows: TO-92 is offered
    // although the checked package hides BC547B.
    EXPECT_EQ(packages(), (QStringList{"QFN 'x'", "TO-92"}));
    EXPECT_TRUE(group->Checked(int(packages().indexOf(QStringLiteral("QFN 'x'")))));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("BC547C")});
    EXPECT_TRUE(control<QWidget>("spTypInfoEtikett")->isEnabled()) << "rows and a VInfo of the type";

    auto* grid = control<TDBGrid>("grdTypBaut");
    ASSERT_TRUE(grid->OnPageColor);
    TField* status = typB().FieldByName(QStringLiteral("Status"));
    // Row 0 is BC547C, the one row the package filter leaves. The colour belongs to the Status
    // cell; the name cell of the same row gets no colour from the handler.
    EXPECT_EQ(grid->OnPageColor(*grid, status, 0), std::optional<TColor>(clBtnFace)) << "status 9";
    EXPECT_EQ(grid->OnPageColor(*grid, typB().FieldByName(QStringLiteral("LBez")), 0), std::nullopt);

    // a part without variants: no status, the grid's normal colours
    select(Widerstand);
    // The package checked before does not occur in this type, so it no longer filters. R2k has no
    // variant and still has a row, with an empty variant name.
    ASSERT_EQ(shown(), (QStringList{"R1k 0805", ""}));
    typB().Last();
    EXPECT_EQ(typB().FieldByName(QStringLiteral("Status"))->DisplayText(), QString());
    // Row 1 is R2k without a status, row 0 is R1k 0805 with status 0. The dataset stands on the
    // last record for both calls, so the answer follows the row passed in and not the current
    // record.
    EXPECT_EQ(grid->OnPageColor(*grid, typB().FieldByName(QStringLiteral("Status")), 1), std::nullopt);
    EXPECT_EQ(grid->OnPageColor(*grid, typB().FieldByName(QStringLiteral("Status")), 0), std::optional<TColor>(clBtnFace))
        << "status 0";

    // a type without parts: empty grid and group, no label
    select(Leer);
    EXPECT_TRUE(typB().Active());
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(packages().isEmpty());
    // Leer does have a VInfo, so it is the lack of rows that disables the label button here; NPN
    // above had both.
    EXPECT_FALSE(control<QWidget>("spTypInfoEtikett")->isEnabled());
}

TEST_P(TypePartsWindow, TypeTreeFiltersThePartsListAndTheTypeEditTogglesIt) {
    QTreeWidget* b = btyp();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->topLevelItem(0)->text(0), QStringLiteral("*"));
    b->setCurrentItem(btypNode(Halbleiter));
    // No part hangs directly on Halbleiter. Both names come from types below it, so this filter
    // takes in the whole subtree, unlike the initial view of the types page.
    EXPECT_EQ(parts(), (QStringList{"BC337", "BC547"}));
    b->setCurrentItem(btypNode(Widerstand));
    EXPECT_EQ(parts(), (QStringList{"R1k", "R2k"}));
    b->setCurrentItem(b->topLevelItem(0));
    EXPECT_EQ(parts(), (QStringList{"BC337", "BC547", "R1k", "R2k"}));

    // Enter in dbedTyp: the part's type, then back to "*"
    TDataSet& q = frm_->PageBauteil->Logic().qBauteil;
    // parts() ended on BC337, so BC547 has to be made current again before its type path is read
    // from the edit.
    ASSERT_TRUE(q.Locate(QStringLiteral("ID"), 10));
    auto* edit = control<QLineEdit>("dbedTyp");
    EXPECT_EQ(edit->text(), QStringLiteral("Halbleiter/Transistoren/NPN"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(b->currentItem(), btypNode(NPN));
    EXPECT_EQ(parts(), QStringList{QStringLiteral("BC547")});
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(b->currentItem(), b->topLevelItem(0));
    EXPECT_EQ(parts().size(), 4);
    // Ctrl+Enter with the picker's button disabled does nothing
    control<QWidget>("spBauteilTyp")->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    // Still browsing means that the shortcut neither opened an edit nor changed the part's type.
    EXPECT_EQ(q.State(), TDataSetState::Browse);
}

TEST_P(TypePartsWindow, RenamingInPlaceKeepsThePartFilter) {
    select(NPN);
    // Sets the filter of the parts page to a different node than the one being renamed, so that a
    // filter lost or moved when the name changes in both trees would show up.
    btyp()->setCurrentItem(btypNode(Transistoren));
    QString text = QStringLiteral("NPN-Transistor");
    // The two handlers belong together in this order: the first puts the type into edit state, the
    // second takes the text and stores it.
    page().tvTypEditing(tv->ItemOf(NPN));
    page().tvTypEdited(tv->ItemOf(NPN), text);
    EXPECT_EQ(value("SELECT COUNT(*) FROM tree_typ WHERE Bezeichnung='NPN-Transistor'").toInt(), 1);
    EXPECT_EQ(tv->ItemOf(NPN)->text(0), QStringLiteral("NPN-Transistor"));
    ASSERT_NE(btypNode(NPN), nullptr);
    EXPECT_EQ(btypNode(NPN)->text(0), QStringLiteral("NPN-Transistor"));
    EXPECT_EQ(btyp()->currentItem(), btypNode(Transistoren)) << "the part filter stays";
    EXPECT_EQ(parts(), (QStringList{"BC337", "BC547"}));

    // an empty text is refused, the type stays in edit state
    QString empty;
    select(Widerstand);
    page().tvTypEditing(tv->ItemOf(Widerstand));
    // The text is passed by reference: on refusal the handler writes the old name back into it, so
    // the tree goes on showing "Widerstand" and not an empty node.
    page().tvTypEdited(tv->ItemOf(Widerstand), empty);
    ASSERT_EQ(dialogs_.messages.size(), 1);
    EXPECT_EQ(dialogs_.messages.first(), QStringLiteral("Bitte Typ-Bezeichnung eingeben!"));
    EXPECT_EQ(empty, QStringLiteral("Widerstand"));
    EXPECT_EQ(page().qTyp().State(), TDataSetState::Edit);
    // a click on another node cancels it first; on empty space the selection goes
    page().tvTypMouseDown(tv->ItemOf(Leer));
    EXPECT_EQ(page().qTyp().State(), TDataSetState::Browse);
    EXPECT_EQ(page().qTyp().FieldByName(QStringLiteral("ID"))->AsLargeInt(), Leer);
    page().tvTypMouseDown(nullptr);
    EXPECT_TRUE(tv->selectedItems().isEmpty());
}

TEST_P(TypePartsWindow, StatusButtonsOfTheVariant) {
    showTab("pgMain", "tabBauteil");
    TPartsPage& L = frm_->PageBauteil->Logic();
    // The part comes first, since variant 100 belongs to part 10 and is looked for among the
    // variants of the current part.
    ASSERT_TRUE(L.qBauteil.Locate(QStringLiteral("ID"), 10));
    showTab("pgBauteil", "tabBGehause");
    ASSERT_TRUE(L.qBVari.Locate(QStringLiteral("ID"), 100));
    QApplication::processEvents();
    TField* status = L.qBVari.FieldByName(QStringLiteral("Status"));
    EXPECT_EQ(status->DisplayText(), QStringLiteral("Freigabe"));
    EXPECT_TRUE(control<QAbstractButton>("spBLagerS1")->isChecked());

    // Pressing the status that is already stored must not open an edit, otherwise a click without
    // effect would leave an unsaved change. A different status opens one, and the value reaches
    // the database with Post().
    click("spBLagerS1");  // the stored status
    EXPECT_EQ(L.qBVari.State(), TDataSetState::Browse);
    click("spBLagerS7");
    EXPECT_EQ(L.qBVari.State(), TDataSetState::Edit);
    EXPECT_EQ(status->AsInteger(), 7);
    EXPECT_TRUE(status->ReadOnly()) << "only the buttons write it";
    L.qBVari.Post();
    EXPECT_EQ(value("SELECT Status FROM bauteilvariante WHERE Bezeichnung='BC547B'").toInt(), 7);

    // read-only: the stored status is pressed again, nothing written
    L.qBVari.SetReadOnly(true);
    click("spBLagerS3");
    EXPECT_EQ(L.qBVari.State(), TDataSetState::Browse);
    // A click checks the button before the dataset can refuse, so the page has to put the buttons
    // back to the stored 7.
    EXPECT_TRUE(control<QAbstractButton>("spBLagerS7")->isChecked());
    EXPECT_FALSE(control<QAbstractButton>("spBLagerS3")->isChecked());
    EXPECT_EQ(value("SELECT Status FROM bauteilvariante WHERE ID=100").toInt(), 7);
    // Needed for the Edit() further down, which a read-only dataset would not allow.
    L.qBVari.SetReadOnly(false);

    // the offer of the variant shows its article number as it is being edited
    exec({"INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Shop')",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr) VALUES (1, 10, 100, 1, 'R-1')"});
    // The offer was inserted by SQL behind the dataset's back, so it is reopened to see the row.
    L.qBAdrQ.Close();
    L.qBAdrQ.Open();
    ASSERT_FALSE(L.qBAdrQ.IsEmpty());
    L.qBVari.Edit();
    L.qBVari.FieldByName(QStringLiteral("ArtikelNr"))->SetAsString(QStringLiteral("BC 547B neu"));
    // The variant has not been posted yet, so the offer's display must come from the value being
    // edited and not from the database. Cancel() then drops that value.
    EXPECT_EQ(L.qBAdrQ.FieldByName(QStringLiteral("ArtikelNr"))->DisplayText(), QStringLiteral("BC 547B neu"));
    L.qBVari.Cancel();
}

TEST_P(TypePartsWindow, PackageQuickSearch) {
    showTab("pgMain", "tabCase");
    TDataSet* q = dataset("qGehause");
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenGehause"), nullptr));
    auto* filter = control<QAbstractButton>("spFilterCase");
    auto* edit = control<QLineEdit>("edSchnellsucheCase");
    // The steps below toggle this button relative to its state, so they hold only if it starts
    // raised.
    ASSERT_FALSE(filter->isChecked());
    // filter up: a prefix in any case is located, no reopen
    type("edSchnellsucheCase", QStringLiteral("so"));
    EXPECT_EQ(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("SOT-23"));
    // All three packages are still there: the search moved the cursor to SOT-23 without narrowing
    // the list.
    EXPECT_EQ(q->RecordCount(), 3);
    // the variants in the package show their status as text
    QApplication::processEvents();
    TDataSet* used = dataset("qGehauseB");
    ASSERT_TRUE(used && used->Active() && !used->IsEmpty());
    EXPECT_EQ(used->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("Lager"));
    // the text emptied with the filter up reopens at once
    exec("INSERT INTO gehause (ID, Bezeichnung) VALUES (4, 'DIP-8')");
    edit->clear();
    EXPECT_EQ(q->RecordCount(), 4);
    // Enter toggles the filter and runs it
    type("edSchnellsucheCase", QStringLiteral("to"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(filter->isChecked());
    EXPECT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), QStringLiteral("TO-92"));
    // with the filter down the emptied text waits for the timer
    edit->clear();
    EXPECT_EQ(q->RecordCount(), 1);
    // Calls the timer's handler directly, so the test does not depend on waiting. The count of 1
    // just before shows that clearing alone did not reopen the list.
    TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
    EXPECT_EQ(q->RecordCount(), 4);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(filter->isChecked());
    // "*" presses the filter and stays typed
    QTest::keyClicks(edit, QStringLiteral("*"));
    EXPECT_TRUE(filter->isChecked());
    EXPECT_EQ(edit->text(), QStringLiteral("*"));
    // the package's type combo keeps its choice against the arrow keys while browsing
    auto* typ = control<QComboBox>("cboCaseTyp");
    ASSERT_EQ(q->State(), TDataSetState::Browse);
    {
        // Fills the combo without signals, so that the preparation does not look like a user's
        // choice to the page. The blocker ends with this scope, and the key press below is handled
        // with signals on again.
        const QSignalBlocker block(typ);
        typ->addItems({QStringLiteral("THT"), QStringLiteral("SMD")});
        typ->setCurrentIndex(0);
    }
    QTest::keyClick(typ, Qt::Key_Down);
    // An ordinary combo box would move from THT to SMD on this key. Staying at index 0 means the
    // page held the key back while the dataset was not being edited.
    EXPECT_EQ(typ->currentIndex(), 0);
    EXPECT_EQ(q->State(), TDataSetState::Browse);
}

// The TypePartsWindow suite needs its own instantiation; the one for TypeParts does not extend to
// the derived fixture.
INSTANTIATE_TEST_SUITE_P(SQLite, TypePartsWindow, ::testing::Values("sqlite"),
                         [](const auto& info) { return std::string(info.param); });
