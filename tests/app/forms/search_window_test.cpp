// The search page in the main window the program builds: typing waits for the search timer,
// the hits are the stock places (and offers) of the matching variants, the sum, the
// history search, copying the statement, and the double click that shows the hit's part.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "database/dataset.h"
#include "../../../bench/parts_page_db.h"
#include "mainwindow_fixture.h"
#include "parts/forms/pagesuche.h"
#include "techdata/forms/fSuchTecDataInline.h"
#include "techdata/forms/fTecDataShowInline.h"
#include "techdata/tecdataframe.h"
#include "testutil.h"
#include "ui/deferredtimer.h"
#include "ui/components.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Drives the search page of a started main window against a small seeded database. A test types
// into edSuch, fires the search timer by hand through runTimer() and reads the hits from qSuch, or
// from qSuchH for the history, as lists of field texts. The seed is chosen so that the results can
// be worked out by hand: variant 10 lies in two boxes and has one offer, variant 20 has neither.
// Derived fixtures change the engine or the data and keep these helpers.
class SearchPage : public MainWindowTest {
protected:
    // The order matters: the engine is chosen before start(), and the rows are inserted once the
    // window has started. The ASSERT wrappers leave SetUp at the first fatal failure, so nothing
    // is inserted when the server or the window did not come up.
    void SetUp() override {
        MainWindowTest::SetUp();
        // DataBaseTypeIndex outlives the test, so its value is kept before useServer() and put
        // back in TearDown; otherwise a server test could pass its engine on to the next test.
        savedType_ = DataBaseTypeIndex;
        // Compared as QLatin1String because == on two const char* would compare addresses, not the
        // names.
        if (QLatin1String(engine()) != QLatin1String("sqlite")) {
            VORAK_REQUIRE_SERVER(server, engine());
            ASSERT_NO_FATAL_FAILURE(useServer(server));
        }
        ASSERT_NO_FATAL_FAILURE(start());
        // BC547B: 10 pieces in Box 4 and 1 in Regal 1, offered at 10 for a pack of 4. That makes
        // 2.5 a piece, stock values of 25 and 2.5 and a sum of 27.50, the figures the tests
        // expect. NE555P has no box and no offer, so it shows that a variant without stock is
        // still found.
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
              "INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (1, 'BC547', 1)",
              "INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (2, 'NE555', 1)",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, EPreis) VALUES (10, 1, 'BC547B', 0.3)",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (20, 2, 'NE555P')",
              "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4')",
              "INSERT INTO kiste (ID, Bezeichnung) VALUES (2, 'Regal 1')",
              "INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge) VALUES (1, 10, 1, 10)",
              "INSERT INTO bauteilkiste (Bauteil_ID, BauteilVariante_ID, Kiste_ID, Menge) VALUES (1, 10, 2, 1)",
              "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Shop')",
              "INSERT INTO bauteiladr (Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPreis, VPEMenge) "
              "VALUES (1, 10, 1, 'BC-4', 10, 4)"});
        // The rows went in behind the window's back, so the part list is read again; without this
        // a jump from a hit could miss its part.
        if (TDataSet* b = dataset("qBauteil")) b->Refresh();
        showTab("pgMain", "tabSuche");
    }
    // The base class tears down first, while DataBaseTypeIndex still names the engine the test ran
    // on; the old value comes back after that.
    void TearDown() override {
        MainWindowTest::TearDown();
        DataBaseTypeIndex = savedType_;
    }
    // Called from SetUp, not from a constructor, so the override of a derived fixture takes
    // effect.
    virtual const char* engine() const { return "sqlite"; }
    TDataSet* such() { return dataset("qSuch"); }
    // Calls the timer's handler directly, so no test has to wait for the delay. The events are
    // processed afterwards so that work the handler posts is done before the test looks at the
    // result.
    void runTimer() {
        TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
        QCoreApplication::processEvents();
    }
    // "in Historie" chosen and the text typed; the history hits once the timer fired.
    TDataSet* searchHistory(const QString& text) {
        // The kind is switched before the text is typed, so the timer finds the history already
        // chosen. The hits are in qSuchH, a dataset of its own beside qSuch.
        control<QRadioButton>("rbSuchHist")->setChecked(true);
        QCoreApplication::processEvents();
        type("edSuch", text);
        runTimer();
        return dataset("qSuchH");
    }
    // A closed dataset and one without hits both give an empty list; a test that has to tell them
    // apart checks Active() as well. The cursor is put back on the first record, so fields read
    // after the call belong to the first hit.
    QStringList rows(TDataSet* q, const char* field) {
        QStringList out;
        if (!q->Active()) return out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName(QLatin1String(field))->AsString();
        q->First();
        return out;
    }
    // the statement orders by name only: rows of one variant come in any order
    static QStringList sorted(QStringList l) {
        // Sorts as text, not by number: "2.5" comes before "25" because the dot sorts before the
        // digit 5. Expected lists have to be written in that order.
        l.sort();
        return l;
    }
    int savedType_ = 0;
};

// The same searches on every engine the program runs on.
class SearchPageEngines : public SearchPage, public ::testing::WithParamInterface<const char*> {
protected:
    // GetParam() is one of the engine names listed at the instantiation at the end; with "sqlite"
    // SetUp skips the server step.
    const char* engine() const override { return GetParam(); }
};

TEST_F(SearchPage, TypingSearchesOnceWhenTheTimerFires) {
    // Gives the search something to clear: the check for tag 0 further down would prove little on
    // a status bar that had shown no message.
    frm_->SetStatusText(QStringLiteral("Fehler"), 255);  // a coloured message before
    type("edSuch", QStringLiteral("bc5"));
    EXPECT_FALSE(such()->Active());  // only queued
    runTimer();
    ASSERT_TRUE(such()->Active());
    // One hit per stock place, not per variant: variant 10 lies in two boxes and so appears twice,
    // with the same VID.
    EXPECT_EQ(sorted(rows(such(), "KBez")), (QStringList{QStringLiteral("Box 4"), QStringLiteral("Regal 1")}));
    EXPECT_EQ(rows(such(), "VID"), (QStringList{QStringLiteral("10"), QStringLiteral("10")}));
    // The variant has an EPreis of its own, 0.3, and 11 pieces in stock, yet the sum stays 0.00 as
    // long as the offers are not joined.
    EXPECT_EQ(control<QLabel>("lbSuchSumme")->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(control<QWidget>("spSPrint")->isEnabled());
    QObject* printed = nullptr;
    // Puts a recording handler in place of the real printing and keeps the sender, so the test
    // sees that the button reaches spPrintClick and passes itself along.
    RegisterHandler(frm_, QStringLiteral("spPrintClick"), [&printed](QObject* s) { printed = s; });
    click("spSPrint");
    EXPECT_EQ(printed, control<QObject>("spSPrint"));  // the window's list printing
    // the elapsed time in seconds and milliseconds, the panel's colour reset
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]{3} s$")).match(frm_->stBar->PanelText(1)).hasMatch())
        << frm_->stBar->PanelText(1).toStdString();
    EXPECT_EQ(Tag(frm_->stBar), 0);
    EXPECT_FALSE(such()->FieldByName(QStringLiteral("ID"))->Visible());
    EXPECT_EQ(such()->FieldByName(QStringLiteral("tree_typ_ID"))->DisplayLabel(), QStringLiteral("Typ"));
    // the joined names under titles a user reads, not the statement's aliases
    for (const auto& [field, title] : {std::pair{"VBez", "Variante"}, {"CBez", "Gehäuse"}, {"KBez", "Kiste"}, {"AdrBez", "Lieferant"},
                                       {"SMD_Text", "SMD Aufdruck"}})
        EXPECT_EQ(such()->FieldByName(QLatin1String(field))->DisplayLabel(), QString::fromUtf8(title)) << field;

    // with supplier: at once, the price per piece and the stock value summed
    control<QCheckBox>("chkSuchMitLieferant")->setChecked(true);
    // No runTimer() here: the check box searches on its own, without the delay that typing has.
    QCoreApplication::processEvents();
    ASSERT_TRUE(such()->Active());
    // 10 for a pack of 4 is 2.5 a piece; times 10 pieces in Box 4 is 25, times 1 in Regal 1 is
    // 2.5, together 27.50.
    EXPECT_EQ(sorted(rows(such(), "GPreis")), (QStringList{QStringLiteral("2.5"), QStringLiteral("25")}));
    EXPECT_EQ(control<QLabel>("lbSuchSumme")->text(), QStringLiteral("27.50"));

    // the quote is matched literally, the empty text shows nothing
    type("edSuch", QStringLiteral("x'y"));
    runTimer();
    // Active but empty means the statement ran and found nothing; a quote that ended the SQL
    // string early would have made it fail.
    ASSERT_TRUE(such()->Active());
    EXPECT_TRUE(such()->IsEmpty());
    type("edSuch", QStringLiteral("*"));
    runTimer();
    // "*" counts as no text: the dataset is closed rather than listing everything, and with it the
    // print button goes off.
    EXPECT_FALSE(such()->Active());
    EXPECT_FALSE(control<QWidget>("spSPrint")->isEnabled());
}

// The keys come 300 ms apart, the last at 1200 ms, and each one has to start the 800 ms anew. A
// timer counting from the first key would already be due when the poll at 1999 ms expects nothing;
// the right one fires at 2000 ms.
TEST_F(SearchPage, FiveKeystrokesRunOneSearch800MsAfterTheLast) {
    test::FakeClock clock;
    int searches = 0;
    // Counts just the statements that read bauteilvariante under the alias v, the mark of the
    // parts search, so other queries of the window do not disturb the number.
    const int listener = DB().AddStatementListener([&searches](const QString& sql, StatementKind k) {
        if (k == StatementKind::Statement && sql.contains(QLatin1String("FROM bauteilvariante v"))) ++searches;
    });
    auto* ed = control<QLineEdit>("edSuch");
    ed->setFocus();
    for (QChar c : QStringLiteral("bc547")) {
        QTest::keyClick(ed, c.toLatin1());
        clock.advanceMs(300);
    }
    // The test polls the timer itself instead of using runTimer(), because here the moment of
    // firing is what is tested. poll() returns true when the delay is over and runs the search in
    // the same call.
    TDeferredTimer* timer = TMainHandlers::Of(frm_)->SearchTimer().Timer();
    ASSERT_NE(timer, nullptr);
    clock.advanceMs(499);  // 799 ms after the last keystroke
    EXPECT_FALSE(timer->poll());
    EXPECT_EQ(searches, 0);
    clock.advanceMs(1);
    EXPECT_TRUE(timer->poll());
    QCoreApplication::processEvents();
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(rows(such(), "VID"), (QStringList{QStringLiteral("10"), QStringLiteral("10")}));
    // another kind chosen: the one being unchecked runs nothing, the checked one searches once
    control<QRadioButton>("rbSuchWissen")->setChecked(true);
    control<QRadioButton>("rbSuchBaut")->setChecked(true);
    // From 1 to 2: the knowledge search reads the table wissen and is not counted, and going back
    // to the parts adds exactly one. A button that also searched on being unchecked would push the
    // number higher.
    EXPECT_EQ(searches, 2);
    // The listener holds a reference to the local counter, while the window and its connection
    // live on until TearDown, so it has to go before the test returns.
    DB().RemoveStatementListener(listener);
}

TEST_F(SearchPage, ANumberAlsoFindsTheVariantOfThatID) {
    // No seeded name or order number contains "20", so the hit can come only from the ID of
    // variant 20, the NE555P.
    type("edSuch", QStringLiteral("20"));
    runTimer();
    EXPECT_EQ(rows(such(), "Bezeichnung"), QStringList{QStringLiteral("NE555")});
}

TEST_F(SearchPage, HistorySearchHidesTheSumAndTheCriteria) {
    exec("INSERT INTO historie (Bezeichnung, Beschreibung) VALUES ('Service Tester', 'x')");
    TDataSet* h = searchHistory(QStringLiteral("Serv"));
    ASSERT_TRUE(h->Active());
    EXPECT_EQ(rows(h, "Bezeichnung"), QStringList{QStringLiteral("Service Tester")});
    // Choosing the history closes the parts query, so hits of the two kinds are never open side by
    // side here.
    EXPECT_FALSE(such()->Active());
    EXPECT_FALSE(control<QWidget>("panSuchSum")->isVisible());
    EXPECT_FALSE(control<QWidget>("chkSuchMitLieferant")->isEnabled());
    EXPECT_FALSE(control<QWidget>("spSTecData")->isEnabled());
    // The grid is shared by the kinds of search; one row shows that it has moved to the history
    // dataset.
    EXPECT_EQ(control<QTableView>("grdSuche")->model()->rowCount(), 1);
}

TEST_F(SearchPage, CopySqlPutsTheStatementWithItsParameterOnTheClipboard) {
    auto* copy = control<QAction>("mnCopySQL");
    auto* pop = control<QMenu>("popSuchSQL");
    // The action is enabled or disabled when the menu is about to show, so the signal is sent by
    // hand before each check. Nothing has been searched yet, so there is no statement to copy.
    emit pop->aboutToShow();
    EXPECT_FALSE(copy->isEnabled());
    type("edSuch", QStringLiteral("bc5"));
    runTimer();
    emit pop->aboutToShow();
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("SELECT ")));
    EXPECT_TRUE(text.contains(QStringLiteral("WHERE (b.Bezeichnung LIKE :Like1")));
    // The statement is copied with the placeholder :Like1, not with the value bound to it, so the
    // typed text must not turn up.
    EXPECT_FALSE(text.contains(QStringLiteral("bc5")));
}

TEST_F(SearchPage, DoubleClickShowsTheHitsVariantOnThePartsPage) {
    type("edSuch", QStringLiteral("ne5"));
    runTimer();
    ASSERT_EQ(such()->RecordCount(), 1);
    auto* grid = control<QTableView>("grdSuche");
    // Looks for the first visible column, since hidden ones such as ID stand in the model too and
    // a user could not click them.
    int col = 0;
    while (col < grid->model()->columnCount() && grid->isColumnHidden(col)) ++col;
    const QModelIndex cell = grid->model()->index(0, col);
    emit grid->doubleClicked(cell);  // what the view sends on a double click in a cell
    QCoreApplication::processEvents();
    auto* pg = control<TPageControl>("pgMain");
    EXPECT_EQ(pg->ActivePage()->objectName().toStdString(), "tabBauteil");
    // The jump has to move two datasets: the part list to part 2 and its variants to variant 20.
    // The second check fails if only the part is located.
    EXPECT_EQ(dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 2);
    EXPECT_EQ(dataset("qBVari")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 20);
    EXPECT_EQ(control<TPageControl>("pgBauteil")->ActivePage()->objectName(), QStringLiteral("tabBGehause"));
}

TEST_F(SearchPage, EnterInTheGridJumpsToo) {
    type("edSuch", QStringLiteral("bc5"));
    runTimer();
    // The search for the typed text has already run, so the next call of the timer handles the
    // Enter key alone.
    auto* grid = control<QTableView>("grdSuche");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    // the window's key preview takes Enter on the search page and hands it to the search timer
    EXPECT_EQ(control<TPageControl>("pgMain")->ActivePage(), control<TTabSheet>("tabSuche"));
    runTimer();
    EXPECT_EQ(control<TPageControl>("pgMain")->ActivePage(), control<TTabSheet>("tabBauteil"));
    EXPECT_EQ(dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 1);
}

TEST_F(SearchPage, CriteriaRowsAddColumnsAndConditions) {
    // The parameter names offered in a criteria row come from param, so the entry must exist
    // before spSTecData creates the row. The values 420 and 800 lie on either side of the limits
    // used below.
    exec({"INSERT INTO param (ParNr, ParName, ValMemo) VALUES (23, 'TecData', 'hFE')",
          "UPDATE bauteilvariante SET TecData = '{\"hFE\":\"420\"}' WHERE ID = 10",
          "UPDATE bauteilvariante SET TecData = '{\"hFE\":\"800\"}' WHERE ID = 20"});
    TPageSuche* page = frm_->PageSuche;
    click("spSTecData");
    ASSERT_EQ(page->TecDataRows().size(), 1u);
    EXPECT_FALSE(such()->Active());  // a new row runs nothing
    TfrmSuchTecDataInline* first = page->TecDataRows()[0];
    first->cboParam->setCurrentIndex(first->cboParam->findText(QStringLiteral("hFE")));
    // findText() gives -1 for a missing entry; stopping here keeps a missing parameter from
    // looking like a failed search.
    ASSERT_GE(first->cboParam->currentIndex(), 0);
    first->edVon->setText(QStringLiteral("500"));  // searches at once, the text being empty
    ASSERT_TRUE(such()->Active());
    // The lower limit 500 drops BC547B with 420 and keeps NE555P with 800.
    EXPECT_EQ(rows(such(), "Bezeichnung"), QStringList{QStringLiteral("NE555")});
    TField* hfe = such()->FindField(QStringLiteral("TD_hFE"));
    ASSERT_NE(hfe, nullptr);
    EXPECT_TRUE(hfe->Visible());
    EXPECT_EQ(hfe->AsString(), QStringLiteral("800"));
    // the row's column heads the select list, its condition follows the text conditions
    const QStringList lines = dynamic_cast<TZQuery*>(such())->SQL().Lines();
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines.at(1).endsWith(QStringLiteral(" AS TD_hFE, "))) << lines.at(1).toStdString();
    // A line holding only ")" closes the bracket around the text conditions. The criteria have to
    // come after it: inside, they would be caught up in the OR of the texts and no longer narrow
    // the result.
    const qsizetype close = lines.indexOf(QStringLiteral(")"));
    ASSERT_GT(close, 0);
    EXPECT_TRUE(lines.at(close + 1).startsWith(QStringLiteral(" AND ("))) << lines.at(close + 1).toStdString();
    // The limit is bound as a parameter whose number is that of the row, 0 for the first one.
    EXPECT_TRUE(lines.at(close + 1).contains(QStringLiteral(">= :TCV0"))) << lines.at(close + 1).toStdString();

    // a second row on the same parameter: its own alias without a column, both conditions apply
    click("spSTecData");
    ASSERT_EQ(page->TecDataRows().size(), 2u);
    TfrmSuchTecDataInline* second = page->TecDataRows()[1];
    second->cboParam->setCurrentIndex(second->cboParam->findText(QStringLiteral("hFE")));
    second->edBis->setText(QStringLiteral("600"));
    ASSERT_TRUE(such()->Active());
    // At least 500 and at most 600: 420 fails the first row and 800 the second, so nothing is
    // left. If only one of the rows applied, one variant would remain.
    EXPECT_TRUE(such()->IsEmpty());
    // The fields exist even without a record, so the alias can be checked on the empty result.
    // Without the added 1 both rows would ask for the same column name.
    ASSERT_NE(such()->FindField(QStringLiteral("TD_hFE1")), nullptr);
    EXPECT_FALSE(such()->FindField(QStringLiteral("TD_hFE1"))->Visible());

    // removing it searches again at once, the first row renumbered stays
    QTest::mouseClick(second->spDel, Qt::LeftButton);
    // Lets the removal finish before the rows are counted. The pointer second must not be used
    // from here on.
    QCoreApplication::processEvents();
    ASSERT_EQ(page->TecDataRows().size(), 1u);
    EXPECT_EQ(page->TecDataRows()[0]->RowIndex, 0);
    ASSERT_TRUE(such()->Active());
    // With the upper limit gone, 800 passes again and NE555 is back.
    EXPECT_EQ(rows(such(), "Bezeichnung"), QStringList{QStringLiteral("NE555")});
}

TEST_F(SearchPage, TheViewShowsTheTechnicalDataOfTheCurrentHit) {
    exec("UPDATE bauteilvariante SET TecData = '{\"hFE\":\"420\"}' WHERE ID = 10");
    auto* view = dynamic_cast<TfrmTecDataShowInline*>(frm_->FindMainComponent(TecDataFrameName("tcsiSuche")));
    ASSERT_NE(view, nullptr);
    type("edSuch", QStringLiteral("bc5"));
    runTimer();
    // One key in the JSON of variant 10 gives one row, with the value in column 1. Both hits are
    // that variant, so it does not matter which of them is current.
    ASSERT_EQ(view->veTecData->rowCount(), 1);
    EXPECT_EQ(view->veTecData->item(0, 1)->text(), QStringLiteral("420"));
    // a search without hits empties it
    type("edSuch", QStringLiteral("zzz"));
    runTimer();
    // Makes sure the search ran and found nothing, so that the view was emptied by an empty result
    // and not by a closed dataset.
    ASSERT_TRUE(such()->Active());
    EXPECT_EQ(view->veTecData->rowCount(), 0);
}

TEST_F(SearchPage, AScanSelectionNarrowsOneSearchOnly) {
    TPageSuche* page = frm_->PageSuche;
    // The box is set as well to show the precedence: the restriction in the statement is on
    // v.ID=20 alone.
    page->Scan.VID = 20;
    page->Scan.BKisteID = 1;  // the variant wins
    // Called directly and with an empty text: a pending scan is enough to search at once, without
    // the timer.
    page->edSuchChange(nullptr);
    ASSERT_TRUE(such()->Active());
    EXPECT_EQ(rows(such(), "VID"), QStringList{QStringLiteral("20")});
    auto* q = dynamic_cast<TZQuery*>(such());
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->SQL().Lines().contains(QStringLiteral("AND (v.ID=20)")));
    // The search takes the selection with it; were it to stay, later searches would be tied to
    // variant 20.
    EXPECT_FALSE(page->Scan.Pending());
    // the next search with an empty text has nothing to run
    page->edSuchChange(nullptr);
    EXPECT_FALSE(such()->Active());
    type("edSuch", QStringLiteral("bc5"));
    runTimer();
    // The same query object is used again, so its text must have been built anew. There are no
    // criteria rows here, so any "AND (" would be left over from the scan.
    EXPECT_FALSE(q->SQL().Text().contains(QStringLiteral("AND (")));
}

TEST_F(SearchPage, APartHiddenByTheQuickFilterIsShownWithoutIt) {
    showTab("pgMain", "tabBauteil");
    showTab("pgBauteil", "tabBBauteil");
    // The quick filter is switched on before its text is typed; the same timer handler as for the
    // search page then applies it.
    click("spFilterBauteil");
    type("edSchnellsuche", QStringLiteral("BC"));
    TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();
    // The precondition of the test: part 2 must really be missing from the list, or the jump would
    // succeed without touching the filter.
    ASSERT_FALSE(dataset("qBauteil")->Locate(QStringLiteral("ID"), 2));  // NE555 filtered out
    showTab("pgMain", "tabSuche");
    type("edSuch", QStringLiteral("ne5"));
    runTimer();
    // The handler behind the double click is called directly; the way from the grid's signal to it
    // has a test of its own above.
    frm_->PageSuche->grdSucheDblClick();
    QCoreApplication::processEvents();
    // The hit could not be reached with the filter on, so the jump releases the button and then
    // finds part 2 and its variant.
    EXPECT_FALSE(control<QAbstractButton>("spFilterBauteil")->isChecked());
    EXPECT_EQ(dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 2);
    EXPECT_EQ(dataset("qBVari")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 20);
    // The whole text is selected after the jump, so the next thing typed replaces it.
    EXPECT_EQ(control<QLineEdit>("edLagerMani")->selectedText(), control<QLineEdit>("edLagerMani")->text());
}

TEST_F(SearchPage, AnOfferHitWithoutVariantOpensTheOfferList) {
    // a variant numbered 0 counts as none: the hit opens the part's offer of that number
    exec({"INSERT INTO bauteil (ID, Bezeichnung, tree_typ_ID) VALUES (3, 'LM317', 1)",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (0, 3, 'LM317T')",
          "INSERT INTO bauteiladr (Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPreis) VALUES (3, 0, 1, 'LM-1', 1)",
          "INSERT INTO bauteiladr (Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPreis) VALUES (3, 0, 1, 'LM-2', 2)"});
    dataset("qBauteil")->Refresh();
    // Order numbers are part of the result only with the suppliers joined, so the box is ticked
    // before the text is typed.
    control<QCheckBox>("chkSuchMitLieferant")->setChecked(true);
    type("edSuch", QStringLiteral("LM-2"));
    runTimer();
    ASSERT_EQ(rows(such(), "BestellNr"), QStringList{QStringLiteral("LM-2")});
    frm_->PageSuche->grdSucheDblClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(control<TPageControl>("pgMain")->ActivePage()->objectName(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 3);
    EXPECT_EQ(control<TPageControl>("pgBauteil")->ActivePage()->objectName(), QStringLiteral("tabBLief"));
    // The part has two offers; standing on LM-2 shows that the hit's own offer was located and not
    // just the first one, LM-1.
    EXPECT_EQ(dataset("qBAdr")->FieldByName(QStringLiteral("BestellNr"))->AsString(), QStringLiteral("LM-2"));
}

TEST_F(SearchPage, HistoryAndKnowledgeHitsOpenTheirPageOrStayOnTheSearch) {
    exec({"INSERT INTO historie (ID, Bezeichnung, SNr, Aufwand) VALUES (7, 'Service Tester', 'S-1', 1.5)",
          "INSERT INTO wissen (ID, Bezeichnung) VALUES (8, 'BC547 Pinbelegung')"});
    auto* pg = control<TPageControl>("pgMain");
    struct Case {
        const char* radio;
        const char* text;
        const char* dataSet;
        const char* sheet;
    } const cases[] = {
        {"rbSuchHist", "Serv", "qHist", "tabExtraHistorie"},
        {"rbSuchWissen", "BC547", "qWissen", "tabExtraWissen"},
    };
    // Each round double-clicks the same hit twice: first with the list of the extras page closed
    // and without a statement, then with it open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        auto* target = dynamic_cast<TZQuery*>(dataset(c.dataSet));
        ASSERT_NE(target, nullptr);
        target->Close();
        // Without a statement the list cannot simply be opened again, so the jump has no place to
        // go.
        target->SQL().Clear();
        // The round before ended on the extras page, so the search page is brought up again.
        showTab("pgMain", "tabSuche");
        control<QRadioButton>(c.radio)->setChecked(true);
        QCoreApplication::processEvents();
        type("edSuch", QString::fromLatin1(c.text));
        runTimer();
        // the list of the extras page is not there: the search page again
        frm_->PageSuche->grdSucheDblClick();
        QCoreApplication::processEvents();
        EXPECT_EQ(pg->ActivePage()->objectName(), QStringLiteral("tabSuche"));
        // open, filtered away from the hit: the filter goes, the hit is current
        target->SQL().SetText(QStringLiteral("SELECT * FROM ") + (QLatin1String(c.dataSet) == QLatin1String("qHist") ? "historie" : "wissen"));
        target->Open();
        if (QLatin1String(c.dataSet) == QLatin1String("qWissen")) {
            // No record has the ID 0, so this filter hides the hit with ID 8. The history round
            // goes without a filter and covers the plain case.
            target->SetFilter(TFilterExpr::Compare(QStringLiteral("ID"), TFilterExpr::Op::Eq, 0));
            target->SetFiltered(true);
        }
        frm_->PageSuche->grdSucheDblClick();
        QCoreApplication::processEvents();
        EXPECT_EQ(pg->ActivePage()->objectName(), QStringLiteral("tabExtras"));
        EXPECT_EQ(control<TPageControl>("pgExtra")->ActivePage()->objectName(), QLatin1String(c.sheet));
        EXPECT_FALSE(target->Filtered());
        EXPECT_EQ(target->FieldByName(QStringLiteral("ID"))->AsLargeInt(),
                  QLatin1String(c.dataSet) == QLatin1String("qHist") ? 7 : 8);
    }
}

TEST_F(SearchPage, HistoryHitsShowTheirFieldsUnderTheirLabels) {
    // Entry 7 has all fields filled, entry 9 has no date and uses a status and a kind for which no
    // text is expected.
    exec({"INSERT INTO projekt (ID, Bezeichnung) VALUES (3, 'Netzteil')",
          "INSERT INTO historie (ID, Projekt_ID, Datum, Status, FStatus, Bezeichnung, SNr, GNr, Aufwand) "
          "VALUES (7, 3, '2026-03-14', 5, 4, 'Service Tester', 'S-1', 'G-1', 1.5)",
          "INSERT INTO historie (ID, Projekt_ID, Status, FStatus, Bezeichnung) VALUES (9, 3, 9, 2, 'Service Zwei')"});
    // the history page fills its project choice when it is shown
    showTab("pgMain", "tabExtras");
    showTab("pgExtra", "tabExtraHistorie");
    showTab("pgMain", "tabSuche");
    TDataSet* h = searchHistory(QStringLiteral("Serv"));
    ASSERT_TRUE(h->Active());
    EXPECT_EQ(h->Fields(0)->FieldName(), QStringLiteral("ID"));
    EXPECT_EQ(h->Fields(1)->FieldName(), QStringLiteral("Projekt_ID"));
    EXPECT_EQ(h->FieldByName(QStringLiteral("SNr"))->DisplayLabel(), QStringLiteral("Seriennummer"));
    EXPECT_EQ(h->FieldByName(QStringLiteral("GNr"))->DisplayLabel(), QString::fromUtf8("Gerätenummer"));
    EXPECT_EQ(h->FieldByName(QStringLiteral("Aufwand"))->DisplayFormat(), QStringLiteral("0.00###"));
    EXPECT_FALSE(h->FieldByName(QStringLiteral("Adr_ID"))->Visible());
    EXPECT_FALSE(h->FieldByName(QStringLiteral("IDGUID"))->Visible());  // not among the search's fields
    EXPECT_TRUE(h->FieldByName(QStringLiteral("Bezeichnung"))->Visible());

    // the texts of the history lists: project, date, status and kind
    struct Case {
        // Projekt_ID 3 shows as the project's name, 2026-03-14 as 14.03.2026 and a missing date as
        // an empty text. Status 5 and FStatus 4 have a text, while 9 and 2 have none and show as
        // the plain number.
        int id;
        const char *projekt, *datum, *status, *kind;
    } const cases[] = {{7, "Netzteil", "14.03.2026", "später", "OPL"}, {9, "Netzteil", "", "9", "2"}};
    for (const Case& c : cases) {
        // Located by ID, so the order of the hits plays no part.
        ASSERT_TRUE(h->Locate(QStringLiteral("ID"), c.id)) << c.id;
        EXPECT_EQ(h->FieldByName(QStringLiteral("Projekt_ID"))->DisplayText(), QString::fromUtf8(c.projekt)) << c.id;
        EXPECT_EQ(h->FieldByName(QStringLiteral("Datum"))->DisplayText(), QString::fromUtf8(c.datum)) << c.id;
        EXPECT_EQ(h->FieldByName(QStringLiteral("Status"))->DisplayText(), QString::fromUtf8(c.status)) << c.id;
        EXPECT_EQ(h->FieldByName(QStringLiteral("FStatus"))->DisplayText(), QString::fromUtf8(c.kind)) << c.id;
    }
}

TEST_F(SearchPage, CopySqlTakesTheChosenKindOrTheAppointmentsOnTheExtrasPage) {
    auto* copy = control<QAction>("mnCopySQL");
    auto* pop = control<QMenu>("popSuchSQL");
    control<QRadioButton>("rbSuchWissen")->setChecked(true);
    QCoreApplication::processEvents();
    type("edSuch", QStringLiteral("x"));
    runTimer();
    emit pop->aboutToShow();
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    // The statement of the chosen kind is copied, here the knowledge search, with its lines
    // separated by CR and LF.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("SELECT * FROM wissen\r\nWHERE Bezeichnung LIKE :Like1")));

    auto* termin = dynamic_cast<TZQuery*>(dataset("qTermin"));
    ASSERT_NE(termin, nullptr);
    termin->Close();
    // A short statement of the test's own, so that the copied text can be compared as a whole.
    termin->SQL().SetText(QStringLiteral("SELECT ID, Bezeichnung, Termin1 FROM bestellen"));
    showTab("pgMain", "tabExtras");
    emit pop->aboutToShow();
    // On the extras page the menu looks at qTermin alone: the action is off although the knowledge
    // search could be copied a moment ago.
    EXPECT_FALSE(copy->isEnabled());  // the appointments are closed
    termin->Open();
    emit pop->aboutToShow();
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("SELECT ID, Bezeichnung, Termin1 FROM bestellen"));
}

TEST_F(SearchPage, AScannedVariantIDListsThatVariantOnceAtOnce) {
    // a 2D code with only the variant's ID: the text becomes "*", the search runs without the timer
    frm_->setProperty("ScanBuffer", QStringLiteral("\x01[)>\x1E" "06\x1D" "I20\x1E\x04"));
    TMainHandlers* h = TMainHandlers::Of(frm_);
    h->SearchTimer().StartSuchTimer(4);
    // One call has to do it all: it reads the scan, sets the text and searches. Were the search
    // only queued by the change of text, qSuch would still be closed below.
    h->SearchTimer().tmrSucheOnTimer();
    QCoreApplication::processEvents();
    EXPECT_EQ(control<QLineEdit>("edSuch")->text(), QStringLiteral("*"));
    ASSERT_TRUE(such()->Active());
    EXPECT_EQ(rows(such(), "VID"), QStringList{QStringLiteral("20")});
    EXPECT_FALSE(frm_->PageSuche->Scan.Pending());
    // the restriction is used up: the same text again shows nothing
    frm_->PageSuche->edSuchChange(nullptr);
    EXPECT_FALSE(such()->Active());
}

// LIKE tells upper from lower case on PostgreSQL, while SQLite ignores it for ASCII letters. The
// small "bc5" and "serv" therefore check that the statements give the same hits on the engines
// listed below.
TEST_P(SearchPageEngines, PartsWithOffersAndHistoryWithoutRegardToCase) {
    exec("INSERT INTO historie (Bezeichnung, Beschreibung, Datum) VALUES ('Service Tester', 'Netzteil', '2024-01-02')");
    exec("INSERT INTO historie (Bezeichnung, Beschreibung, Datum) VALUES ('Reparatur', 'Service am Tester', '2024-03-04')");
    control<QCheckBox>("chkSuchMitLieferant")->setChecked(true);
    type("edSuch", QStringLiteral("bc5"));
    runTimer();
    ASSERT_TRUE(such()->Active());
    EXPECT_EQ(sorted(rows(such(), "KBez")), (QStringList{QStringLiteral("Box 4"), QStringLiteral("Regal 1")}));
    EXPECT_EQ(rows(such(), "EPreis"), (QStringList{QStringLiteral("2.5"), QStringLiteral("2.5")}));
    EXPECT_EQ(control<QLabel>("lbSuchSumme")->text(), QStringLiteral("27.50"));
    type("edSuch", QStringLiteral("10"));  // the variant's ID
    runTimer();
    EXPECT_EQ(rows(such(), "VID"), (QStringList{QStringLiteral("10"), QStringLiteral("10")}));

    // the name from its start, the other columns anywhere; newest first
    EXPECT_EQ(rows(searchHistory(QStringLiteral("serv")), "Bezeichnung"), (QStringList{QStringLiteral("Reparatur"), QStringLiteral("Service Tester")}));
    EXPECT_FALSE(such()->Active());
}

// The demo database as the program writes it: the searches a new user tries first.
class SearchPageDemo : public SearchPage {
protected:
    // Goes straight to MainWindowTest::SetUp and leaves out that of SearchPage, whose hand-made
    // rows would mix with the demo data.
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(start());
        bench::FillDemoDb(DB());
        showTab("pgMain", "tabSuche");
    }
    // Skips SearchPage::TearDown as well: savedType_ was not filled here, and its 0 would be
    // written to DataBaseTypeIndex.
    void TearDown() override { MainWindowTest::TearDown(); }
    // "variant|box|EPreis|GPreis" of the hits (prices as numbers, empty for none), sorted
    QStringList hits() {
        QStringList out;
        TDataSet* q = such();
        if (!q->Active()) return out;
        for (q->First(); !q->Eof(); q->Next()) {
            // An empty price and a price of 0 stay apart: NULL gives an empty text, 0 gives "0".
            // Going through the number makes 2.50 and 2.5 the same text, as in "BC547B|Box
            // 4|2.5|25".
            auto price = [&](const char* f) {
                TField* p = q->FieldByName(QLatin1String(f));
                return p->IsNull() ? QString() : QString::number(p->AsFloat());
            };
            out << QStringList{q->FieldByName(QStringLiteral("VBez"))->AsString(), q->FieldByName(QStringLiteral("KBez"))->AsString(),
                               price("EPreis"), price("GPreis")}
                       .join(QLatin1Char('|'));
        }
        q->First();
        return sorted(out);
    }
};

TEST_F(SearchPageDemo, PartsOffersCriteriaAndHistoryOfTheDemo) {
    test::ScopedDecimalSeparator sep(QLatin1Char('.'));
    type("edSuch", QStringLiteral("bc5"));
    runTimer();
    // BC547A lies in two places of the placement box "Kiste 1"
    EXPECT_EQ(hits(), (QStringList{"BC547A|Kiste 1||", "BC547A|Kiste 1||", "BC547B|Box 4||", "BC547B|Regal 1||",
                                   "BC547C|Sperrkiste||"}));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+\\.[0-9]{3} s$")).match(frm_->stBar->PanelText(1)).hasMatch());

    // with the supplier: 10 per pack of 4 is 2.50 a piece; the sum is that of the stock values
    control<QCheckBox>("chkSuchMitLieferant")->setChecked(true);
    QCoreApplication::processEvents();
    const QStringList offered = hits();
    EXPECT_TRUE(offered.contains("BC547B|Box 4|2.5|25")) << offered.join(' ').toStdString();
    EXPECT_TRUE(offered.contains("BC547B|Regal 1|2.5|2.5")) << offered.join(' ').toStdString();
    double sum = 0;
    for (const QString& g : rows(such(), "GPreis")) sum += g.toDouble();
    EXPECT_EQ(control<QLabel>("lbSuchSumme")->text(), QString::number(sum, 'f', 2));
    control<QCheckBox>("chkSuchMitLieferant")->setChecked(false);
    QCoreApplication::processEvents();

    // a criteria row "hFE" from 500, the text empty: only BC547C, its gain in the column "hFE"
    type("edSuch", QString());
    // The emptied text is searched first, which clears the old hits; what the criteria row then
    // finds is its own work.
    runTimer();
    click("spSTecData");
    TfrmSuchTecDataInline* row = frm_->PageSuche->TecDataRows().at(0);
    row->cboParam->setCurrentIndex(row->cboParam->findText(QStringLiteral("hFE")));
    row->edVon->setText(QStringLiteral("500"));
    ASSERT_TRUE(such()->Active());
    EXPECT_EQ(rows(such(), "VBez"), QStringList{QStringLiteral("BC547C")});
    TField* hfe = such()->FindField(QStringLiteral("TD_hFE"));
    ASSERT_NE(hfe, nullptr);
    // The prefix TD_ belongs to the alias in the statement; the column's title is the bare
    // parameter name.
    EXPECT_EQ(hfe->DisplayLabel(), QStringLiteral("hFE"));
    EXPECT_EQ(hfe->DisplayText(), QStringLiteral("800"));

    // the history: the service note, no sum, no criteria
    TDataSet* h = searchHistory(QStringLiteral("Serv"));
    EXPECT_EQ(rows(h, "Bezeichnung"), QStringList{QStringLiteral("Service Tester")});
    EXPECT_EQ(h->FieldByName(QStringLiteral("Status"))->DisplayText(), QStringLiteral("Historie"));
    EXPECT_FALSE(control<QWidget>("panSuchSum")->isVisible());
    EXPECT_FALSE(control<QWidget>("spSTecData")->isEnabled());
}

// The names go to engine() and, through the lambda, into the test names, as in ".../postgresql".
// GoogleTest wants these suffixes unique and made of letters, digits and underscores, so a new
// engine name has to keep to that.
INSTANTIATE_TEST_SUITE_P(Backends, SearchPageEngines, ::testing::Values("sqlite", "postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
