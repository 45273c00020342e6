// The project page following its current record in the window the program shows: the
// details locked on a version row, read-only mode, the delete button, the deadline and
// status display, the dependent lists reopened on a record change, the grids' editors,
// clicks and drag mode, and the buttons of the detail panel.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "database/dataset.h"
#include "mainwindow_fixture.h"
#include "projectpage_fixture.h"
#include "projects/data/forms/projektrecords_form.h"
#include "projects/pages/forms/pageprojekt.h"
#include "testutil.h"
#include "ui/auswahl.h"
#include "ui/colors.h"
#include "ui/components.h"
#include "ui/forms/dbcontrols.h"
#include "ui/forms/dbgrid.h"
#include "ui/pagebuttons_new.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

// The part picker answering with one part and variant, or cancelled.
class StatePartPicker : public AuswahlPicker {
public:
    // Registers itself as the program's picker for its own lifetime, so a test only has to declare
    // it as a local. The destructor sets the instance to null rather than to an earlier one, so
    // two of these must not overlap.
    StatePartPicker() { AuswahlPicker::setInstance(this); }
    ~StatePartPicker() override { AuswahlPicker::setInstance(nullptr); }
    // Logs the request before looking at the answer, so cancelled picks are counted too. The
    // result is a copy of the request with just the two IDs replaced; the other parameters come
    // back as they were asked.
    std::optional<TAuswahlParams> pick(const TAuswahlParams& p) override {
        asked << p;
        if (!answer) return std::nullopt;
        TAuswahlParams r = p;
        r.BauteilID = answer->first;
        r.VarianteID = answer->second;
        return r;
    }
    std::optional<std::pair<int, int>> answer;
    QList<TAuswahlParams> asked;
};

// Adds two recorders to the page fixture: calls_ takes the names of faked open routines,
// statements_ the SQL text run on the database. Both only grow, so a test clears them itself
// between steps.
class ProjectPageStateWindow : public test::ProjectPageTest {
protected:
    void TearDown() override {
        // The listener's lambda captures this fixture, so it is removed before the base class
        // tears down. An ID of -1 means that no listener was added; zero counts as a valid ID.
        if (listener_ >= 0) DB().RemoveStatementListener(listener_);
        ProjectPageTest::TearDown();
    }
    TProjektRecords& records(RecordKind k = RecordKind::Project) { return *frm_->PageProjekt->Records(k); }
    bool enabled(const char* name) {
        // A null widget counts as disabled, so a false result alone does not tell a missing widget
        // from a locked one.
        auto* w = control<QWidget>(name);
        return w && w->isEnabled();
    }
    QColor base(const char* name) { return control<QWidget>(name)->palette().color(QPalette::Base); }
    // The calls of the dependent lists' open routines from now on (recording fakes).
    void recordOpenings(const QStringList& routines) {
        for (const QString& r : routines)
            RegisterHandler(frm_, r, [this, r](QObject*) {
                // The history query is looked up at the moment of the call, not at registration,
                // because its state at that moment is what gets recorded. If it is still active,
                // the entry becomes "DoOpenHist1(open)" and no longer equals the plain name the
                // tests expect.
                TDataSet* hist = dataset("qHist1");
                calls_ << (r == QLatin1String("DoOpenHist1") && hist && hist->Active() ? r + QStringLiteral("(open)") : r);
            });
    }
    void countStatements() {
        // Counting starts here and runs until TearDown. Only one listener ID is kept, so call this
        // once per test; a second call would overwrite the first ID and leave that listener
        // registered.
        listener_ = DB().AddStatementListener([this](const QString& sql, StatementKind) { statements_ << sql; });
    }

    QStringList calls_, statements_;
    int listener_ = -1;
};

// Contains the orders routine as well, although it is expected only with the orders tab showing.
// Being faked along with the others, it would show up in calls_ if it were opened on another tab.
const QStringList kProjectLists = {"qPVersDoOpen", "qPPosDoOpen", "DoOpenHist1", "DoOpenPDoku", "DoOpenKosten",
                                   "DoOpenPBestell"};

}  // namespace

TEST_F(ProjectPageStateWindow, VersionRowLocksTheDetailsButNotTheOrderNumber) {
    openProjects();
    locate(ProjektFixture::Netzteil);
    // The baseline on the current row: these controls start out usable, so the locks checked
    // further down come from moving to the version row.
    EXPECT_FALSE(control<TDBEdit>("dbedProjBez")->isReadOnly());
    EXPECT_TRUE(enabled("cboPAdr"));
    // the version view of "Netzteil", scrolled to its version row
    SetTag(control<QAction>("mnPVersZeig"), int(ProjektFixture::RevA));
    // The open routine has to run after the tag is set, since the version row is looked up in the
    // list that this call loads.
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qProjektDoOpen"), nullptr));
    locate(ProjektFixture::NetzteilRevA);
    const QColor face = ToQColor(clBtnFace);
    for (const char* edit : {"dbedProjBez", "dbedHandbuch2"}) {
        EXPECT_TRUE(control<TDBEdit>(edit)->isReadOnly()) << edit;
        EXPECT_EQ(base(edit), face) << edit;
    }
    EXPECT_TRUE(control<TDBMemo>("DBMemoProjekt")->isReadOnly());
    for (const char* c : {"cboPAdr", "cboProjektBauteil", "cboProjektCase", "spProjektBauteil", "spPDelete"})
        EXPECT_FALSE(enabled(c)) << c;
    // The order number is the exception to the lock. It is checked twice, at the edit and at the
    // dataset field, as is the description with the opposite result.
    EXPECT_FALSE(control<TDBEdit>("dbedProjAuftrag")->isReadOnly());
    TDataSet* q = dataset("qProjekt");
    EXPECT_TRUE(q->FieldByName(QStringLiteral("Bezeichnung"))->ReadOnly());
    EXPECT_FALSE(q->FieldByName(QStringLiteral("Auftrag"))->ReadOnly());
    // the version shown is the row's version
    EXPECT_EQ(Tag(control<QAction>("mnPVersZeig")), int(ProjektFixture::RevA));
    // back on a current row everything is editable again
    SetTag(control<QAction>("mnPVersZeig"), 0);
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qProjektDoOpen"), nullptr));
    // Trafo is used here instead of Netzteil because the delete button is checked as well:
    // Netzteil has sub-projects, and without a selected tree node its button stays disabled even
    // on a current row.
    locate(ProjektFixture::Trafo);
    EXPECT_FALSE(control<TDBEdit>("dbedProjBez")->isReadOnly());
    EXPECT_NE(base("dbedProjBez"), face);
    EXPECT_FALSE(dataset("qProjekt")->FieldByName(QStringLiteral("Bezeichnung"))->ReadOnly());
    EXPECT_TRUE(enabled("spPDelete"));
}

TEST_F(ProjectPageStateWindow, ReadOnlyModeAndTheDeleteButton) {
    openProjects();
    locate(ProjektFixture::Trafo);
    EXPECT_TRUE(enabled("spPDelete"));
    // the status bar double-clicked: read-only mode
    QTest::mouseDClick(frm_->stBar, Qt::LeftButton);
    settle();
    // An assertion that stops the test, as the checks below mean nothing unless the double click
    // really switched the mode.
    ASSERT_EQ(frm_->stBar->PanelText(0), QStringLiteral("RO"));
    EXPECT_FALSE(enabled("spPDelete"));
    // Read-only mode goes further than the version lock: the order number, still editable on a
    // version row, is locked here too.
    EXPECT_TRUE(control<TDBEdit>("dbedProjAuftrag")->isReadOnly());
    EXPECT_EQ(base("dbedProjAuftrag"), ToQColor(clBtnFace));
    EXPECT_TRUE(control<TDBEdit>("dbedProjBez")->isReadOnly());
    auto* grid = control<TDBGrid>("grdProjekt");
    for (const char* f : {"BKiste_ID", "Kiste_ID", "Bauteil_ID", "OptA", "VersionTyp"}) {
        // Starts as null for each field, and SelectEditor is expected to leave it that way,
        // meaning that the grid is offered no editor of the page.
        QWidget* editor = nullptr;
        records().SelectEditor(grid, dataset("qProjekt")->FieldByName(QLatin1String(f)), editor);
        EXPECT_EQ(editor, nullptr) << f;
    }
    // a Ctrl drag of a grid row starts nothing in read-only mode
    QTest::mouseMove(grid->viewport(), QPoint(20, 20));
    // Built by hand because QTest::mouseMove takes neither buttons nor modifiers. A move has no
    // changed button, hence NoButton, while the held left button and Ctrl are passed as state. The
    // event is sent again further down in RW mode.
    QMouseEvent move(QEvent::MouseMove, QPointF(22, 22), grid->viewport()->mapToGlobal(QPointF(22, 22)), Qt::NoButton,
                     Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    EXPECT_FALSE(grid->dragEnabled());

    // back in RW: a project with sub-projects with no node selected stays undeletable
    QTest::mouseDClick(frm_->stBar, Qt::LeftButton);
    settle();
    ASSERT_EQ(frm_->stBar->PanelText(0), QStringLiteral("RW"));
    // The same event as before now does enable dragging, which shows that the earlier refusal came
    // from the mode and not from an event the grid ignores.
    QApplication::sendEvent(grid->viewport(), &move);
    EXPECT_TRUE(grid->dragEnabled());
    // The delete button depends on the selected tree node as well as on the record, so the node is
    // cleared first and its absence asserted before the button is checked.
    control<QTreeView>("tvProjekt")->selectionModel()->clearCurrentIndex();
    locate(ProjektFixture::Netzteil);
    ASSERT_FALSE(records().SelectedNodeId());
    EXPECT_FALSE(enabled("spPDelete"));
    click("spPDelete");
    // Two rows carry this name, so the count would drop if the click deleted either of them.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE Bezeichnung='Netzteil'")).toInt(), 2);
    locate(ProjektFixture::Platine);
    EXPECT_FALSE(enabled("spPDelete"));
    locate(ProjektFixture::Trafo);
    EXPECT_TRUE(enabled("spPDelete"));
}

TEST_F(ProjectPageStateWindow, DeadlineStatusAndMissingVariant) {
    // Fixes today at 10 May 2026, so the deadlines set below are one day ahead (11 May) and one
    // day past (9 May) whenever the test runs.
    test::FakeClock clock(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
    openProjects();
    exec({"UPDATE projekt SET Termin='2026-05-11', Status=6, BauteilVariante_ID=NULL WHERE ID=105",
          "UPDATE projekt SET Termin='2026-05-09' WHERE ID=104"});
    // The updates went straight to the database, so the list is reopened to load the new values
    // before a row is located.
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qProjektDoOpen"), nullptr));
    locate(ProjektFixture::Verstaerker);
    // The deadline of 11 May is one day after the fixed date, which gives the yellow background.
    // The text colour is checked too, as it is set together with the background.
    EXPECT_EQ(base("dbedProjTerm"), QColor(255, 255, 160));
    EXPECT_EQ(control<QWidget>("dbedProjTerm")->palette().color(QPalette::Text), QColor(31, 31, 31));
    // The update set BauteilVariante_ID to NULL, and the variant combo turns light red for that.
    // Trafo, whose variant was not touched, is checked below as the counterpart.
    EXPECT_EQ(base("cboProjektCase"), QColor(255, 192, 192));
    EXPECT_TRUE(control<TSpeedButton>("spProjektS6")->Down());
    EXPECT_FALSE(control<TSpeedButton>("spProjektS0")->Down());
    // the grid's deadline cell as the edit
    auto* grid = control<TDBGrid>("grdProjekt");
    TDataSet* q = dataset("qProjekt");
    // Asks the grid's colour callback directly for the current row, so nothing has to be painted.
    // The result is optional and is therefore asserted before it is read.
    const std::optional<CellColors> cell = grid->OnCellColors(*grid, q->FieldByName(QStringLiteral("Termin")), q->CurrentRow(), {});
    ASSERT_TRUE(cell);
    // TColor holds its bytes as blue, green, red: 0xA0FFFF is blue 160, green 255, red 255, the
    // same yellow as QColor(255, 255, 160) in the edit. Read in the usual RGB order it would look
    // like a light blue.
    EXPECT_EQ(cell->brush, TColor(0xA0FFFF));
    EXPECT_EQ(grid->OnCellColors(*grid, q->FieldByName(QStringLiteral("Status")), q->CurrentRow(), {})->brush, TColor(0x82CAC9));
    // yesterday, and no deadline
    locate(ProjektFixture::Trafo);
    EXPECT_EQ(base("dbedProjTerm"), QColor(255, 160, 160));
    EXPECT_TRUE(control<TSpeedButton>("spProjektS0")->Down());
    EXPECT_NE(base("cboProjektCase"), QColor(255, 192, 192));
    locate(ProjektFixture::Netzteil);
    // With no deadline the edit must be back at the application's palette for this kind of widget,
    // not keep the red of the row shown before.
    EXPECT_EQ(base("dbedProjTerm"), QApplication::palette(control<QWidget>("dbedProjTerm")).color(QPalette::Base));
}

TEST_F(ProjectPageStateWindow, RecordChangeReopensTheDependentListsOnce) {
    openProjects();
    showTab("pgProjekt", "tabPPos");
    locate(ProjektFixture::Netzteil);
    // Recording starts after Netzteil is located, so its own openings are not in calls_ and the
    // next change of record is measured alone.
    recordOpenings(kProjectLists);
    auto* hist = dynamic_cast<TZQuery*>(dataset("qHist1"));
    ASSERT_NE(hist, nullptr);
    // With DoOpenHist1 faked nothing fills the history query any more, so the test gives it a
    // statement and opens it by hand. It has to be active for the closing to be seen.
    hist->SQL().SetText(QStringLiteral("SELECT * FROM historie"));
    hist->Open();

    // another project: each list once, the history closed first
    locate(ProjektFixture::Verstaerker);
    // Five of the six faked routines, in this order; the orders are missing because their tab is
    // not showing. The plain "DoOpenHist1" proves that the query was already closed when its
    // routine was called.
    EXPECT_EQ(calls_, (QStringList{"qPVersDoOpen", "qPPosDoOpen", "DoOpenHist1", "DoOpenPDoku", "DoOpenKosten"}));
    EXPECT_FALSE(hist->Active());

    // typing in the description: no opening and no statement
    calls_.clear();
    countStatements();
    auto* memo = control<QPlainTextEdit>("DBMemoProjekt");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("neu"));
    // Lets pending events run, so that an opening put off by the typing would still be recorded
    // before the lists are checked for being empty.
    settle();
    EXPECT_TRUE(calls_.isEmpty()) << calls_.join('|').toStdString();
    EXPECT_TRUE(statements_.isEmpty()) << statements_.join('|').toStdString();
    click("spPAbort");

    // "Aktuell" forgets the opened record: everything again
    calls_.clear();
    // The record itself does not change here. With OpenedID at 0 it no longer counts as opened, so
    // the data change handler called next opens the five lists again.
    records().State().OpenedID = 0;
    CallHandler(frm_, QStringLiteral("dsProjektDataChange"), nullptr);
    EXPECT_EQ(calls_.size(), 5);

    // the orders tab: the orders too, once
    showTab("pgProjekt", "tabPBestell");
    // Cleared after the tab change, so that anything opened by showing the tab is not counted with
    // the change of record.
    calls_.clear();
    locate(ProjektFixture::Trafo);
    EXPECT_EQ(calls_.count(QStringLiteral("DoOpenPBestell")), 1);
    // The five lists from before plus the orders.
    EXPECT_EQ(calls_.size(), 6);

    // on the overview nothing is reopened
    showTab("pgProjekt", "tabPUebers");
    calls_.clear();
    locate(ProjektFixture::Platine);
    EXPECT_TRUE(calls_.isEmpty()) << calls_.join('|').toStdString();
}

TEST_F(ProjectPageStateWindow, DeviceRecordChangeOpensTheSingleDevicesToo) {
    openProjects();
    showTab("pgProjMain", "tabPGeraet");
    locate(ProjektFixture::Sonde, "qPGeraet");
    showTab("pgGeraet", "tabPGPos");
    // Registered once Sonde is located and the positions tab is showing, so calls_ holds just what
    // the move to Messgeraet opens.
    recordOpenings({"qPGVersDoOpen", "qPGPosDoOpen", "DoOpenHist2", "DoOpenPGDoku", "DoOpenPGKosten", "DoOpenPEinzel"});
    locate(ProjektFixture::Messgeraet, "qPGeraet");
    EXPECT_EQ(calls_, (QStringList{"qPGVersDoOpen", "qPGPosDoOpen", "DoOpenHist2", "DoOpenPGDoku", "DoOpenPGKosten",
                                   "DoOpenPEinzel"}));
    // The opened record is remembered per record kind, so the device page has its own OpenedID.
    EXPECT_EQ(records(RecordKind::Device).State().OpenedID, ProjektFixture::Messgeraet);
}

TEST_F(ProjectPageStateWindow, PositionsFollowTheRecordWithOneOpening) {
    openProjects();
    // Unlike the two tests before, this one leaves the real open routines in place and counts the
    // SQL they run, so it needs actual positions for project 105.
    exec({"INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Menge) VALUES (801, 105, 'Endstufe', 2)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Menge) VALUES (802, 105, 'Kühlblech', 1)"});
    locate(ProjektFixture::Netzteil);
    showTab("pgProjekt", "tabPPos");
    // Work left over from showing the tab must finish before counting starts, or its statements
    // would be added to those of the record change.
    settle();
    countStatements();
    locate(ProjektFixture::Verstaerker);
    // Other statements may run on a record change, so only those that start with "SELECT p.*" and
    // mention projektpos count as an opening of the positions.
    const int openings = int(std::count_if(statements_.begin(), statements_.end(), [](const QString& s) {
        return s.startsWith(QLatin1String("SELECT p.*")) && s.contains(QLatin1String("projektpos"));
    }));
    EXPECT_EQ(openings, 1) << statements_.join("\n").toStdString();
    TDataSet* pos = dataset("qPPos");
    ASSERT_TRUE(pos->Active());
    QStringList names;
    for (int r = 0; r < pos->RecordCount(); ++r) names << pos->RowValue(r, pos->FieldByName(QStringLiteral("Bezeichnung"))).toString();
    // Sorted because the test is about which positions were loaded, not about the order the query
    // returns them in.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Endstufe", "Kühlblech"}));
}

TEST_F(ProjectPageStateWindow, ButtonsOpenTheirMenusBelowThem) {
    openProjects();
    // An open quantity of 2 is what enables the booking button on Netzteil (ID 101); Trafo is left
    // alone and shows the disabled case.
    exec("UPDATE projekt SET MengeOffen=2 WHERE ID=101");
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qProjektDoOpen"), nullptr));
    locate(ProjektFixture::Trafo);
    EXPECT_FALSE(enabled("spProjektBuch"));
    locate(ProjektFixture::Netzteil);
    EXPECT_TRUE(enabled("spProjektBuch"));
    QStringList shown;
    for (RecordKind k : {RecordKind::Project, RecordKind::Device})
        records(k).ShowPopup = [&shown](QMenu* m, const QPoint&) { shown << m->objectName(); };
    // the stock-booking menu
    click("spProjektBuch");
    auto* book = control<QWidget>("spProjektBuch");
    EXPECT_EQ(shown, QStringList{"popPMenge"});
    // The menu belongs at the button's lower left corner: x is 0 and y the button's height,
    // converted to screen coordinates.
    EXPECT_EQ(records().LastPopupPos, book->mapToGlobal(QPoint(0, book->height())));
    // The menu is handed the dataset of the page that opened it through this property.
    EXPECT_EQ(control<QMenu>("popPMenge")->property("TagObject").value<QObject*>(), dataset("qProjekt"));
    // the order-number menu: on a right release too, never with a key held
    shown.clear();
    auto* fct = control<QWidget>("spProjAuftragFct");
    QTest::mouseClick(fct, Qt::RightButton);
    EXPECT_EQ(shown, QStringList{"popNrCode"});
    EXPECT_FALSE(control<QAction>("mnHistRMA")->isVisible());
    EXPECT_FALSE(control<QAction>("mnKVAuftrag")->isVisible());
    EXPECT_TRUE(control<QAction>("mnProjAuftrag")->isVisible());
    EXPECT_TRUE(control<QAction>("mnProjAuftrag")->isEnabled());
    QTest::mouseClick(fct, Qt::RightButton, Qt::ControlModifier);
    // Still one entry: the release with Ctrl held opened nothing.
    EXPECT_EQ(shown.size(), 1);
    // a project with an order number: the item is off
    exec("UPDATE projekt SET Auftrag='A-17' WHERE ID=101");
    // The order number was written past the dataset, so the row must be read again before the menu
    // can react to it.
    dataset("qProjekt")->Refresh();
    click("spProjAuftragFct");
    EXPECT_EQ(shown.size(), 2);
    EXPECT_FALSE(control<QAction>("mnProjAuftrag")->isEnabled());
    // the interval menu
    click("spProjIntervall");
    EXPECT_EQ(shown.last(), QStringLiteral("popPIntv"));
    // the dates go through the calendar
    SetCalendarPicker([](const QDate&) -> std::optional<QDate> { return QDate(2026, 7, 1); });
    click("spProjTermin");
    EXPECT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("Termin"))->AsDate(), QDate(2026, 7, 1));
    click("spProjWartung");
    EXPECT_EQ(dataset("qProjekt")->FieldByName(QStringLiteral("Wartung"))->AsDate(), QDate(2026, 7, 1));
    // The picker is set for the whole program, so it is taken out again once both dates are
    // checked. The dates themselves were never saved, and the abort that follows discards them.
    SetCalendarPicker(nullptr);
    click("spPAbort");
    // the calculator
    int calculators = 0;
    records().RunCalculator = [&calculators] { ++calculators; };
    click("spProjektCalc");
    EXPECT_EQ(calculators, 1);
}

TEST_F(ProjectPageStateWindow, PartPickerWritesThroughThePartCombo) {
    openProjects();
    StatePartPicker picker;
    locate(ProjektFixture::Netzteil);
    TDataSet* q = dataset("qProjekt");
    // cancelled: nothing
    click("spProjektBauteil");
    // Asserted before asked[0] is read. The cancelled request is already in the list because the
    // picker logs it first.
    ASSERT_EQ(picker.asked.size(), 1);
    EXPECT_EQ(picker.asked[0].Mode, 1);
    EXPECT_EQ(picker.asked[0].caption, QStringLiteral("Auswahl Bauteil"));
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    // a part and its variant
    picker.answer = std::pair<int, int>(int(ProjektFixture::Bauteil), int(ProjektFixture::Variante));
    click("spProjektBauteil");
    // The choice is only written into the record being edited; it reaches the database with the
    // save below, which the final query confirms.
    EXPECT_EQ(q->State(), TDataSetState::Edit);
    EXPECT_EQ(q->FieldByName(QStringLiteral("Bauteil_ID"))->AsLargeInt(), ProjektFixture::Bauteil);
    EXPECT_EQ(q->FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt(), ProjektFixture::Variante);
    EXPECT_EQ(control<QComboBox>("cboProjektCase")->currentData().toLongLong(), ProjektFixture::Variante);
    click("spPSave");
    EXPECT_EQ(value(QStringLiteral("SELECT BauteilVariante_ID FROM projekt WHERE ID=101")).toLongLong(), ProjektFixture::Variante);
}

TEST_F(ProjectPageStateWindow, GridEditorsOnVersionRowsAndKinds) {
    openProjects();
    exec({"INSERT INTO kiste (ID, Bezeichnung) VALUES (901, 'Regal 1')",
          "INSERT INTO kiste (ID, Bezeichnung) VALUES (902, 'Regal 2')"});
    // the box combo of the parts page is filled when it is empty
    control<QComboBox>("cboKiste")->clear();
    auto* grid = control<TDBGrid>("grdProjekt");
    TDataSet* q = dataset("qProjekt");
    auto editorFor = [&](const char* f) {
        QWidget* editor = nullptr;
        records().SelectEditor(grid, q->FieldByName(QLatin1String(f)), editor);
        // Gives null both when no editor was set and when the editor is not a combo box. On the
        // version row further down, null for Bauteil_ID stands for the grid's own editor.
        return qobject_cast<QComboBox*>(editor);
    };
    locate(ProjektFixture::Trafo);
    QComboBox* kinds = editorFor("VersionTyp");
    ASSERT_NE(kinds, nullptr);
    QStringList items;
    for (int i = 0; i < kinds->count(); ++i) items << kinds->itemText(i);
    EXPECT_EQ(items, (QStringList{"", "Einzel-/Unterbaugruppe", "Komplettgerät"}));
    // choosing a box writes BKiste_ID, the first item clears it
    QComboBox* boxes = editorFor("BKiste_ID");
    ASSERT_NE(boxes, nullptr);
    const int at = boxes->findData(qlonglong(902));
    // findData returns -1 when the box is missing, and index 0 is the empty item, so a real box
    // has to be above 0.
    ASSERT_GT(at, 0);
    boxes->setCurrentIndex(at);
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user. The test emits it itself, or the write to the field would not be triggered.
    emit boxes->activated(at);
    EXPECT_EQ(q->FieldByName(QStringLiteral("BKiste_ID"))->AsLargeInt(), 902);
    boxes->setCurrentIndex(0);
    emit boxes->activated(0);
    // The empty item must store NULL, not the number 0.
    EXPECT_TRUE(q->FieldByName(QStringLiteral("BKiste_ID"))->IsNull());
    click("spPAbort");
    // a version row: the box still, the part column the grid's own editor
    locate(ProjektFixture::Netzteil);
    SetTag(control<QAction>("mnPVersZeig"), int(ProjektFixture::RevA));
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("qProjektDoOpen"), nullptr));
    locate(ProjektFixture::NetzteilRevA);
    EXPECT_NE(editorFor("BKiste_ID"), nullptr);
    EXPECT_EQ(editorFor("Bauteil_ID"), nullptr);
    SetTag(control<QAction>("mnPVersZeig"), 0);
}

TEST_F(ProjectPageStateWindow, ClicksOnTheGridAndTheDetailToggle) {
    openProjects();
    auto* tv = control<QTreeView>("tvProjekt");
    auto* grid = control<TDBGrid>("grdProjekt");
    // Everything starts collapsed, so the two expanded nodes checked below can only come from the
    // Shift click on the row.
    tv->collapseAll();
    locate(ProjektFixture::Kuehlkoerper);
    const QModelIndex cell = grid->model()->index(dataset("qProjekt")->CurrentRow(), 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->visualRect(cell).center());
    settle();
    auto* model = qobject_cast<QStandardItemModel*>(tv->model());
    const QModelIndex netzteil =
        model->match(model->index(0, 0), Qt::DisplayRole, QStringLiteral("Netzteil"), 1, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    const QModelIndex platine = model->match(model->index(0, 0), Qt::DisplayRole, QStringLiteral("Netzteil Platine"), 1,
                                             Qt::MatchExactly | Qt::MatchRecursive).value(0);
    EXPECT_TRUE(tv->isExpanded(netzteil));
    EXPECT_TRUE(tv->isExpanded(platine));

    // a double click on a new record without base ID changes no tab
    auto* pg = control<TPageControl>("pgProjekt");
    click("spPNew");
    records().GridDblClick();
    EXPECT_EQ(pg->ActivePage()->objectName(), QStringLiteral("tabPUebers"));
    // The unsaved new record is dropped before another one is located.
    click("spPAbort");
    // on a stored record it shows the positions
    locate(ProjektFixture::Trafo);
    records().GridDblClick();
    EXPECT_EQ(pg->ActivePage()->objectName(), QStringLiteral("tabPPos"));
    showTab("pgProjekt", "tabPUebers");

    // the detail toggle: the part panel and the panel's heights
    auto* toggle = control<TSpeedButton>("spProjektDet");
    auto* outer = control<QWidget>("panProjekt");
    auto* part = control<QWidget>("panProjektDetBaut");
    auto h = [this](const char* n) { return control<QWidget>(n)->height(); };
    EXPECT_FALSE(part->isVisible());
    const int before = outer->height();
    click("spProjektDet");
    EXPECT_EQ(toggle->text(), QStringLiteral("▲"));
    EXPECT_EQ(toggle->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(part->isVisible());
    // Opened, the minimum is the top part, the detail panel, the part panel's size hint and the
    // height of one edit line. Closed, the same sum applies without the part panel, as checked
    // after the second click.
    EXPECT_EQ(outer->minimumHeight(), h("panTopProjekt") + h("panProjektDet") + part->sizeHint().height() + h("dbedProjBez"));
    EXPECT_GE(outer->height(), before);
    click("spProjektDet");
    EXPECT_EQ(toggle->text(), QStringLiteral("▼"));
    EXPECT_FALSE(part->isVisible());
    EXPECT_EQ(outer->minimumHeight(), h("panTopProjekt") + h("panProjektDet") + h("dbedProjBez"));
    // the layout restore: no sender, no resize
    toggle->setDown(true);
    // setDown and the direct handler call replace the click here, with a null sender. The symbol
    // and the part panel must still follow the button's state, and the outer panel must not end up
    // lower than this height.
    const int restored = outer->height();
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("spProjektDetClick"), nullptr));
    EXPECT_EQ(toggle->text(), QStringLiteral("▲"));
    EXPECT_TRUE(part->isVisible());
    EXPECT_GE(outer->height(), restored);
}
