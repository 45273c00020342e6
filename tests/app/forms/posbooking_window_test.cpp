// Booking a position out of stock from the window the program shows: "Lagerbuchung" of the
// position status menu on the project's positions, with the stock panel under them, the
// storage-place picker and the questions scripted; the rows, journal and status read back.
#include <QAction>
#include <QTest>
#include <QTreeView>
#include <deque>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "../../projects/data/stockbooking_fixture.h"
#include "mainwindow_fixture.h"
#include "parts/forms/pagebauteil.h"
#include "parts/partspage.h"
#include "projects/pages/forms/pageprojekt.h"
#include "ui/auswahl.h"

using namespace vorak;
using BookF = vorak::test::StockBookingFixture;

namespace {

using test::ScriptedStockPicker;

// Tests work on the fixture's position 550 of project 540. Each calls openPositions, sets the
// panel and the selected stock row, scripts the picker, calls book and compares the strings from
// stock, journal and status, which read the database and not the lists on screen. picker is null
// until openPositions has run to its end.
class PosBookingWindow : public test::MainWindowTest {
protected:
    // "Lagerprojekt" chosen in the tree, its positions tab shown, T1 current; setup runs on
    // the fixture before the lists open.
    void openPositions(const std::vector<const char*>& setup = {}) {
        start();
        BookF::seed([this](const QString& sql) { exec(sql); });
        for (const char* s : setup) exec(QString::fromUtf8(s));
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        // A failing ASSERT inside a helper leaves just that helper, so the wrapper is needed to
        // stop here too. Callers wrap openPositions for the same reason.
        ASSERT_NO_FATAL_FAILURE(clickNode("tvProjekt", QStringLiteral("Lagerprojekt")));
        showTab("pgProjekt", "tabPPos");
        settle();
        ASSERT_TRUE(dataset("qPPos")->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("T1")));
        settle();
        picker = std::make_unique<ScriptedStockPicker>();
    }
    TDataSet& stockList() { return frm_->PageBauteil->Logic().qLagerPPos.Query; }
    void selectRow(qint64 id) { ASSERT_TRUE(stockList().Locate(QStringLiteral("ID"), qlonglong(id))) << id; }
    // Visibility decides whether the selected row counts: with A selected and 10 needed, a shown
    // panel books from A at once, while a hidden one sends the same booking through the picker.
    void panel(bool shown) { control<QWidget>("panPPosKiste")->setVisible(shown); }
    void book() {
        control<QAction>("mnPPBuchen")->trigger();
        settle();
    }
    // One number per row in ID order, which is A, B, P, E; untouched stock reads "10 6 12 5".
    // QString::number writes a whole double without a fraction.
    QString stock() {
        QStringList out;
        for (const QVariant& v : column(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID IN (531, 532, 535, 536) ORDER BY ID")))
            out << QString::number(v.toDouble());
        return out.join(QLatin1Char(' '));
    }
    // Entries come in booking order, and the result is empty when nothing was booked. SQLite
    // builds this text, and its || writes a REAL with a fraction, hence "-10.0" where stock()
    // would give "-10".
    QString journal() {
        QStringList out;
        for (const QVariant& v : column(QStringLiteral(
                 "SELECT BauteilKiste_ID || '|' || PMMenge || '|' || Menge || '|' || Projekt_ID || '|' || ProjektPos_ID "
                 "FROM bauteilbewegung ORDER BY ID")))
            out << v.toString();
        return out.join(QLatin1Char(' '));
    }
    QString status() { return value(QStringLiteral("SELECT COALESCE(Status, -1) FROM projektpos WHERE ID=550")).toString(); }

    std::unique_ptr<ScriptedStockPicker> picker;
};

struct BookingCase {
    const char* name;
    // Runs after the seed. Unchanged, the position needs 2 pieces for each of 5 open units, so 10.
    std::vector<const char*> setup;
    bool panelShown;
    qint64 selected;  // 0: none selected
    // Puts the project into ProjKisteList before booking; the 10 pieces then come from P without a
    // question and leave 2 of 12.
    bool preferBox;
    // Answers in the order of the picker calls: the ID of a stock row, or nullopt for cancel. A
    // cancel also drops the picks before it, so B keeps its 6 in that case.
    std::vector<std::optional<qint64>> picks;
    const char* stock;    // A B P E afterwards
    const char* journal;  // "row|PMMenge|Menge|project|position ..."
    const char* status;
    int pickerCalls;
};

// The need is open units times Menge, with 0 open units taken as 1. Selected B holds 6 of the 10,
// so B and A are picked: B falls to 0, A gives the other 4 and keeps 6. With Menge 4 the need is
// 20: A gives 10, B 6 and E 4 of its 5. With Menge 8 it is 40, more than the 33 in the four rows,
// and nothing is asked or booked.
const BookingCase kCases[] = {
    {"no_variant", {"UPDATE projektpos SET BauteilVariante_ID=NULL WHERE ID=550"}, true, 0, false, {}, "10 6 12 5", "",
     "-1", 0},
    {"labour_time_variant", {"UPDATE projektpos SET BauteilVariante_ID=512 WHERE ID=550"}, true, 0, false, {}, "10 6 12 5",
     "", "-1", 0},
    {"selected_row_covers", {}, true, BookF::A, false, {}, "0 6 12 5", "531|-10.0|0.0|540|550", "3", 0},
    {"selected_row_short_picks_two", {}, true, BookF::B, false, {BookF::B, BookF::A}, "6 0 12 5",
     "532|-6.0|0.0|540|550 531|-4.0|6.0|540|550", "3", 2},
    {"panel_hidden_asks_though_row_covers", {}, false, BookF::A, false, {BookF::A}, "0 6 12 5", "531|-10.0|0.0|540|550", "3", 1},
    {"cancel_after_a_pick_books_nothing", {}, true, BookF::B, false, {BookF::B, std::nullopt}, "10 6 12 5", "", "-1", 2},
    {"row_outside_the_candidates_books_nothing", {}, false, 0, false, {BookF::C}, "10 6 12 5", "", "-1", 1},
    {"no_units_open_counts_one", {"UPDATE projekt SET MengeOffen=0 WHERE ID=540", "UPDATE projektpos SET Menge=3 WHERE ID=550"},
     false, 0, false, {BookF::A}, "7 6 12 5", "531|-3.0|7.0|540|550", "3", 1},
    {"blocked_and_labour_time_rows_never_count",
     {"UPDATE projektpos SET Verwandt=1, Menge=8 WHERE ID=550"}, false, 0, false, {}, "10 6 12 5", "", "-1", 0},
    {"related_row_taken", {"UPDATE projektpos SET Verwandt=1, Menge=4 WHERE ID=550"}, false, 0, false, {BookF::A, BookF::B, BookF::E},
     "0 0 12 1", "531|-10.0|0.0|540|550 532|-6.0|0.0|540|550 536|-4.0|1.0|540|550", "3", 3},
    {"preferred_box_without_picker", {}, false, 0, true, {}, "10 6 2 5", "535|-10.0|2.0|540|550", "3", 0},
};

// googletest finds this function by argument-dependent lookup, so it must stay in the namespace of
// BookingCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const BookingCase& c, std::ostream* os) { *os << c.name; }

class PosBookingTable : public PosBookingWindow, public ::testing::WithParamInterface<BookingCase> {};

TEST_P(PosBookingTable, Lagerbuchung) {
    {
        const BookingCase& c = GetParam();
        ASSERT_NO_FATAL_FAILURE(openPositions(c.setup));
        if (c.preferBox) frm_->PageProjekt->Shared().ProjKisteList.insert(BookF::Projekt);
        panel(c.panelShown);
        if (c.selected) selectRow(c.selected);
        for (const auto& p : c.picks) picker->answers.push_back(p);
        book();
        EXPECT_EQ(stock(), QString::fromLatin1(c.stock));
        EXPECT_EQ(journal(), QString::fromLatin1(c.journal));
        EXPECT_EQ(status(), QString::fromLatin1(c.status));
        EXPECT_EQ(int(picker->asked.size()), c.pickerCalls);
        // Booking nothing is silent: the cases without a variant, with too little stock or with a
        // cancel must raise no message either.
        EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(QLatin1Char('\n')).toStdString();
        picker.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PosBookingTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BookingCase>& i) { return std::string(i.param.name); });

// The need is 4 times 5 units = 20. The picker opens on the selected B, which holds 6; then 14 are
// open and B is no longer offered. A brings that to 4, which E covers, keeping 1. P is offered but
// stays at 12, as no answer names it.
TEST_F(PosBookingWindow, PickerOffersTheCandidatesAndPreselects) {
    ASSERT_NO_FATAL_FAILURE(openPositions({"UPDATE projektpos SET Verwandt=1, Menge=4 WHERE ID=550"}));
    panel(true);
    selectRow(BookF::B);
    picker->answers = {BookF::B, BookF::A, BookF::E};
    book();
    ASSERT_EQ(picker->asked.size(), 3u);
    const TAuswahlParams& first = picker->asked.front();
    EXPECT_EQ(first.Mode, 9);
    EXPECT_EQ(first.BKisteID, BookF::B);
    EXPECT_TRUE(first.UseVerwandt);
    EXPECT_TRUE(first.IsMenge);
    EXPECT_TRUE(first.ShowCancel);
    EXPECT_EQ(first.Menge, 20);
    // The outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(first.OfferedRows, (QList<qint64>{BookF::A, BookF::B, BookF::P, BookF::E}));
    EXPECT_EQ(picker->asked.at(1).Menge, 14);
    EXPECT_EQ(picker->asked.at(1).OfferedRows, (QList<qint64>{BookF::A, BookF::P, BookF::E}));
    EXPECT_EQ(stock(), QStringLiteral("0 0 12 1"));
    // the stock list is back on the row it showed
    EXPECT_EQ(stockList().FieldByName(QStringLiteral("ID"))->AsLargeInt(), BookF::B);
}

class PosBookingAgain : public PosBookingWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(PosBookingAgain, OnlyAfterYes) {
    {
        const bool yes = GetParam();
        ASSERT_NO_FATAL_FAILURE(openPositions({"UPDATE projektpos SET Status=3 WHERE ID=550"}));
        panel(true);
        selectRow(BookF::A);
        dialogs_.yesAnswers = {yes};
        book();
        EXPECT_EQ(dialogs_.questionCaptions, QStringList{QStringLiteral("Lagerbuchung")});
        EXPECT_EQ(dialogs_.questions,
                  QStringList{QStringLiteral("Die Position ist bereits gebucht (Status „fertig“). Trotzdem erneut vom Lager abbuchen?")});
        // The stock tells the two answers apart, since the status is 3 before and after in both
        // runs.
        EXPECT_EQ(stock(), yes ? QStringLiteral("0 6 12 5") : QStringLiteral("10 6 12 5"));
        EXPECT_EQ(status(), QStringLiteral("3"));
        picker.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, PosBookingAgain, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return std::string(i.param ? "Yes" : "No"); });

// In double, 0.3 - 0.1 gives 0.19999999999999998 and not 0.2, so boxes of 0.1 and 0.2 need not
// meet a need of 0.3 exactly.
TEST_F(PosBookingWindow, RoundingResidueCountsAsBooked) {
    ASSERT_NO_FATAL_FAILURE(openPositions(
        {"UPDATE projekt SET MengeOffen=1 WHERE ID=540", "UPDATE projektpos SET BauteilVariante_ID=580, Menge=0.3 WHERE ID=550",
         "INSERT INTO bauteilvariante (ID, Bauteil_ID, Art, Bezeichnung) VALUES (580, 500, 0, 'W')",
         "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge, MengeV) VALUES (581, 500, 580, 0, 0.1, 0)",
         "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge, MengeV) VALUES (582, 500, 580, 0, 0.2, 0)"}));
    panel(false);
    // The third answer is a spare: a booking that still saw a remainder after 0.1 and 0.2 would
    // ask again, and asked would hold 3 entries.
    picker->answers = {581, 582, 581};
    book();
    EXPECT_EQ(picker->asked.size(), 2u);
    EXPECT_EQ(status(), QStringLiteral("3"));
    EXPECT_NEAR(number(QStringLiteral("SELECT SUM(Menge) FROM bauteilkiste WHERE BauteilVariante_ID=580")), 0, 1e-12);
}

// race: a second client lowers A to 3 while the picker is open; else the second journal
// insert fails.
class PosBookingFailure : public PosBookingWindow, public ::testing::WithParamInterface<bool> {};

// Neither failure may leave a part of the booking behind: no journal entry, no status, and stock
// as it was without the booking. In the race that means 3 for A, the other client's value.
TEST_P(PosBookingFailure, BooksNothing) {
    {
        struct {
            bool race;
        } c{GetParam()};
        ASSERT_NO_FATAL_FAILURE(openPositions());
        // The trigger refuses A, the second pick. RAISE(ABORT) takes back just the statement that
        // failed, so B standing at 6 afterwards shows that the booking as a whole was rolled back.
        if (!c.race)
            exec(QStringLiteral("CREATE TRIGGER journal_refused BEFORE INSERT ON bauteilbewegung WHEN NEW.BauteilKiste_ID = 531 "
                                "BEGIN SELECT RAISE(ABORT, 'Journal gesperrt'); END"));
        panel(false);
        picker->answers = c.race ? std::deque<std::optional<qint64>>{BookF::A} : std::deque<std::optional<qint64>>{BookF::B, BookF::A};
        if (c.race)
            picker->onPick = [this] {
                // A connection of its own, under its own name, to the same database. Its change
                // lands between the offer of A and the booking, so the amount seen when A was
                // offered is no longer true.
                TZConnection other(QStringLiteral("second_client"));
                other.SetProtocol(DB().Protocol());
                other.SetDatabase(DB().Database());
                other.Connect();
                other.ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Menge = 3 WHERE ID=531"));
                other.Disconnect();
            };
        book();
        EXPECT_EQ(stock(), c.race ? QStringLiteral("3 6 12 5") : QStringLiteral("10 6 12 5"));
        EXPECT_EQ(journal(), QString());
        EXPECT_EQ(status(), QStringLiteral("-1"));
        EXPECT_EQ(dialogs_.messages.size(), 1);
        EXPECT_FALSE(logLines().filter(QStringLiteral("ErrRaise: ")).isEmpty());
        TDataSet* pos = dataset("qPPos");
        // A position left in edit state would carry the failed change along.
        EXPECT_EQ(pos->State(), TDataSetState::Browse);
        picker.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Causes, PosBookingFailure, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "OtherClientTookStock" : "SecondJournalInsertFails");
                         });

}  // namespace

namespace {

// The device page books its own position with its own units and stock panel.
TEST_F(PosBookingWindow, DevicePageBooksItsPosition) {
    // 2 open units times Menge 3 makes 6, taken from the selected row A: 10 - 6 = 4. The action is
    // the same mnPPBuchen, but panel, stock list and position are the device's, so the helpers
    // panel and selectRow do not fit here.
    start();
    BookF::seed([this](const QString& sql) { exec(sql); });
    exec({"INSERT INTO projekt (ID, Typ, Bezeichnung, Status, MengeOffen) VALUES (541, 1, 'Lagergerät', 0, 2)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung, Status, SMD, Top, Verwandt, "
          "Menge) VALUES (551, 541, 500, 510, 'G1', NULL, 0, 1, 0, 3)"});
    frm_->show();
    showTab("pgMain", "tabProjekt");
    showTab("pgProjMain", "tabPGeraet");
    settle();
    ASSERT_NO_FATAL_FAILURE(clickNode("tvPGeraet", QStringLiteral("Lagergerät")));
    showTab("pgGeraet", "tabPGPos");
    showTab("pgGeraetPos", "tabPGPPos");
    settle();
    // Opens the positions by hand when changing the tabs has not done so, because Locate needs an
    // open list.
    if (!dataset("qPGPos")->Active()) CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    settle();
    ASSERT_TRUE(dataset("qPGPos")->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("G1")));
    settle();
    ScriptedStockPicker scripted;
    control<QWidget>("panPGPosKiste")->setVisible(true);
    TDataSet& list = frm_->PageBauteil->Logic().qLagerPGPos.Query;
    ASSERT_TRUE(list.Active());
    ASSERT_TRUE(list.Locate(QStringLiteral("ID"), qlonglong(BookF::A)));
    control<QAction>("mnPPBuchen")->trigger();
    settle();
    EXPECT_TRUE(scripted.asked.empty());
    EXPECT_EQ(number(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=531")), 4);
    EXPECT_EQ(column(QStringLiteral("SELECT PMMenge || '|' || Projekt_ID || '|' || ProjektPos_ID FROM bauteilbewegung")),
              QList<QVariant>{QStringLiteral("-6.0|541|551")});
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektpos WHERE ID=551")), 3);
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektpos WHERE ID=550")), -1) << "the project's position stays";
}

}  // namespace

namespace {

// The demo database: T1 of "Netzteil" (3 units open) from the selected "Box 4", again only
// after the question; T2 (related allowed) offers the BC547B rows but not the blocked box.
TEST_F(PosBookingWindow, DemoProjectBooksT1AndOffersT2sSubstitutes) {
    // T1 needs 3 units times 2 = 6, which takes Box 4 from 10 to 4.
    start();
    bench::FillDemoDb(DB());
    frm_->show();
    showTab("pgMain", "tabProjekt");
    settle();
    ASSERT_NO_FATAL_FAILURE(clickNode("tvProjekt", QStringLiteral("Netzteil")));
    showTab("pgProjekt", "tabPPos");
    settle();
    TDataSet* pos = dataset("qPPos");
    ASSERT_TRUE(pos->Locate(QStringLiteral("ID"), 1));
    settle();
    ScriptedStockPicker scripted;
    panel(true);
    selectRow(1);
    // Finds the stock row by the name of its box, so the test also confirms that the selected row
    // 1 lies in Box 4.
    const QString box4 = QStringLiteral(
        "SELECT b.Menge FROM bauteilkiste b JOIN kiste k ON k.ID=b.Kiste_ID WHERE k.Bezeichnung='Box 4' AND b.BauteilVariante_ID=1");
    const QString lastMove = QStringLiteral(
        "SELECT PMMenge || '|' || Menge || '|' || (Projekt_ID IS NOT NULL) || '|' || (ProjektPos_ID IS NOT NULL) "
        "FROM bauteilbewegung ORDER BY ID DESC LIMIT 1");
    book();
    EXPECT_EQ(number(box4), 4);
    EXPECT_EQ(value(lastMove).toString(), QStringLiteral("-6.0|4.0|1|1"));
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektpos WHERE ID=1")), 3);
    EXPECT_TRUE(scripted.asked.empty());

    // After a no, stock and journal stay as the first booking left them; the 5 entries include
    // that booking.
    dialogs_.yesAnswers = {false};
    book();
    EXPECT_EQ(dialogs_.questions.size(), 1);
    EXPECT_EQ(number(box4), 4);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung")), 5);

    ASSERT_TRUE(pos->Locate(QStringLiteral("ID"), 3));
    settle();
    // With the panel hidden the booking turns to the picker, which has no scripted answer here:
    // one request is recorded and nothing is booked.
    panel(false);
    book();
    ASSERT_EQ(scripted.asked.size(), 1u);
    EXPECT_EQ(scripted.asked.front().OfferedRows, (QList<qint64>{1, 2}));
    EXPECT_TRUE(scripted.asked.front().UseVerwandt);
    EXPECT_EQ(number(box4), 4);
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM bauteilbewegung")), 5);
    EXPECT_EQ(number(QStringLiteral("SELECT Status FROM projektpos WHERE ID=3")), 0);
}

}  // namespace
