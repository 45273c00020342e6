// The candidate rule of the project bookings and the production check and booking: which
// stock rows each statement sees on every engine, the plan of a run through the scripted
// picker, its apply in one transaction, and the report after it.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <deque>
#include <optional>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "parts/stock.h"
#include "projects/data/posbooking.h"
#include "projects/data/prodstock.h"
#include "stockbooking_fixture.h"
#include "testutil.h"
#include "ui/auswahl.h"

using namespace vorak;
using BookF = vorak::test::StockBookingFixture;

namespace {

using QueuePicker = test::ScriptedStockPicker;

// The log lines written while it lives.
class LogLines {
public:
    // The hook is global and holds a pointer to this object, so the object must neither be moved
    // nor copied while it is set.
    LogLines() {
        SetLogHook([this](const QString& m, int, TColor c) {
            lines << m;
            colours << c;
        });
    }
    // Without this the hook would go on writing into a destroyed object. It is cleared, not put
    // back to an earlier one, so two of these must not overlap.
    ~LogLines() { SetLogHook({}); }
    // The prefix is escaped and so taken literally, and the anchor keeps out lines that merely
    // contain it.
    QStringList starting(const QString& prefix) const { return lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(prefix))); }
    QStringList lines;
    QList<TColor> colours;
};

// Extra variants of the production cases: X (no group) with rows 4 and 2; Y of V's group
// without rows; S1, S2 without rows and S3 with row F 5 in group 8; PI with one row (1,
// MengeV 5); PN without rows.
constexpr int X = 560, Y = 563, S1 = 564, S2 = 565, S3 = 566, PI = 568, PN = 570;
// These numbers repeat the IDs written in the statements below; both have to be changed together.
constexpr qint64 X1 = 561, X2 = 562, Frow = 567, PIrow = 569;
// Variants with the same BauteilVerwandt_ID are related. 563 joins group 7, and 564 to 566 form
// group 8, where only 566 has stock; 560, 568 and 570 have no group, so only their own rows can
// serve them.
const char* const kExtra[] = {
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, Art, Bezeichnung) VALUES (560, 500, 0, 'X')",
    "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeV) VALUES (561, 500, 560, 4, 0)",
    "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeV) VALUES (562, 500, 560, 2, 0)",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, Bezeichnung) VALUES (563, 500, 7, 0, 'Y')",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, Bezeichnung) VALUES (564, 500, 8, 0, 'S1')",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, Bezeichnung) VALUES (565, 500, 8, 0, 'S2')",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, BauteilVerwandt_ID, Art, Bezeichnung) VALUES (566, 500, 8, 0, 'S3')",
    "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeV) VALUES (567, 500, 566, 5, 0)",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, Art, Bezeichnung) VALUES (568, 500, 0, 'PI')",
    "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeV) VALUES (569, 500, 568, 1, 5)",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, Art, Bezeichnung) VALUES (570, 500, 0, 'PN')",
};

// Sorts a copy, so the comparison checks which rows were found and not the order in which the
// engine returned them.
QString ids(const QList<qint64>& l) {
    QStringList s;
    QList<qint64> sorted = l;
    std::sort(sorted.begin(), sorted.end());
    for (qint64 i : sorted) s << QString::number(i);
    return s.join(QLatin1Char(','));
}

// Base of the stock tests: open() prepares one engine with the seeded stock, and the helpers turn
// table contents into short texts that the case tables can compare.
class StockDbTest : public ::testing::TestWithParam<const char*> {
protected:
    // Schema and fixture on the engine of the parameter; false when skipped.
    void open(const QString& kind) {
        VORAK_OPEN_ENGINE(db, kind, tmp, "stock.sq3");
        conn = db->conn.get();
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        // Set only once the old value has been saved. When open() leaves early for a skipped
        // engine, TearDown would otherwise write the initial 0 into the global.
        restoreType = true;
        test::createTables(*db, {QStringLiteral("bauteil"), QStringLiteral("bauteilvariante"), QStringLiteral("kiste"),
                                 QStringLiteral("bauteilkiste"), QStringLiteral("bauteilbewegung"),
                                 QStringLiteral("projekt"), QStringLiteral("projektpos"), QStringLiteral("bestellen")});
        BookF::seed([this](const QString& sql) { conn->ExecSQL(sql); });
        for (const char* s : kExtra) conn->ExecSQL(QString::fromUtf8(s));
        stock = std::make_unique<StockService>(*conn);
    }
    void TearDown() override {
        // The service holds a reference to the connection and is therefore released before the
        // database.
        stock.reset();
        if (restoreType) DataBaseTypeIndex = savedType;
    }
    QStringList rows(const QString& sql) {
        QStringList out;
        for (const QString& r : db->column(sql)) out << r;
        return out;
    }
    // A row that does not exist reads as 0, the same as an empty one.
    double menge(qint64 row) { return db->column(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=") + QString::number(row)).value(0).toDouble(); }
    // Rows of variants as "Menge/MengeV" in ID order.
    QString stockOf(const QList<int>& variants) {
        // The order of the variants in the argument has no effect, since the result is sorted by
        // variant and row ID. An expected text must follow that order too.
        QStringList v;
        for (int i : variants) v << QString::number(i);
        QSqlQuery q(conn->Handle());
        q.exec(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE BauteilVariante_ID IN (") + v.join(QLatin1Char(',')) +
               QStringLiteral(") ORDER BY BauteilVariante_ID, ID"));
        QStringList out;
        while (q.next()) out << QString::number(q.value(0).toDouble()) + QLatin1Char('/') + QString::number(q.value(1).toDouble());
        return out.join(QLatin1Char(' '));
    }
    // Journal rows as "variant|PMMenge|Menge|Projekt_ID|ProjektPos_ID" in ID order.
    QString journal() {
        // PMMenge is the signed change and Menge the stock left after it: "560|-4|0|540|550" says
        // that four pieces were taken from a row of variant 560 and none remained.
        QSqlQuery q(conn->Handle());
        q.exec(QStringLiteral("SELECT BauteilVariante_ID, PMMenge, Menge, Projekt_ID, ProjektPos_ID FROM bauteilbewegung ORDER BY ID"));
        QStringList out;
        while (q.next())
            out << QStringList{q.value(0).toString(), QString::number(q.value(1).toDouble()), QString::number(q.value(2).toDouble()),
                               q.value(3).toString(), q.value(4).toString()}
                       .join(QLatin1Char('|'));
        return out.join(QLatin1Char(' '));
    }

    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
    std::unique_ptr<StockService> stock;
    int savedType = 0;
    bool restoreType = false;
};

// --- the candidate rule on every engine -----------------------------------------------

struct CandidateCase {
    const char* name;
    int variant;
    int statement;  // 0 position, 1 check, 2 box take-out with stock, 3 box take-out forced, 4 box put-in
    bool related;
    const char* rows;
};

// The variant's own rows are 531 to 535 and 538. Rows 533 and 534 hold stock but are barred, and
// 538 is empty, so a normal take-out sees 531, 532 and 535. Forcing adds the empty row but not the
// barred ones; only a put-in sees all six. Row 536 belongs to a related variant and appears only
// when related parts are allowed.
const CandidateCase kCandidates[] = {
    {"position_own", BookF::V, 0, false, "531,532,535"},
    {"position_related_leaves_out_labour_time", BookF::V, 0, true, "531,532,535,536"},
    {"check_own", BookF::V, 1, false, "531,532,535"},
    {"check_related", BookF::V, 1, true, "531,532,535,536"},
    {"take_out_with_stock", BookF::V, 2, false, "531,532,535"},
    {"take_out_forced_sees_empty_rows", BookF::V, 3, false, "531,532,535,538"},
    {"take_out_related_block", BookF::V, 2, true, "531,532,535,536"},
    {"put_in_sees_every_row", BookF::V, 4, false, "531,532,533,534,535,538"},
    {"labour_time_variant_has_none", BookF::K, 1, false, ""},
};

class StockCandidatesEngines : public StockDbTest {};

TEST_P(StockCandidatesEngines, EachStatementSeesItsRows) {
    ASSERT_NO_FATAL_FAILURE(open(QString::fromLatin1(GetParam())));
    // A skipped engine is no fatal failure, so the macro above lets the test run on. Without a
    // database there is nothing to check.
    if (!db) return;
    for (const CandidateCase& c : kCandidates) {
        SCOPED_TRACE(c.name);
        QStringList sql;
        switch (c.statement) {
            case 0: sql = StockCandidates::PositionSql(c.variant, c.related); break;
            case 1: sql = StockCandidates::CheckSql(c.related); break;
            case 2: sql = StockCandidates::BoxSql(true, true); break;
            case 3: sql = StockCandidates::BoxSql(true, false); break;
            default: sql = StockCandidates::BoxSql(false, false); break;
        }
        // The position and check statements take the related flag as an argument. The box
        // statements get the block of related rows added to their finished text instead.
        if (c.statement >= 2 && c.related) StockCandidates::AddRelatedBlock(sql);
        // PositionSql carries the variant in its text; the check and box statements receive it
        // only here.
        const StockCandidates rows = StockCandidates::Read(*conn, sql, c.variant);
        EXPECT_EQ(ids(rows.Ids()), QString::fromLatin1(c.rows));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockCandidatesEngines, ::testing::Values("sqlite", "postgresql", "mariadb", "firebird"));

// Pins the text of the statement, because the barred rows depend on where the conditions stand and
// on how they treat NULL.
TEST(StockCandidates, PositionStatementKeepsItsLinesAndAddsTheBlockedConditions) {
    const QStringList l = StockCandidates::PositionSql(510, true);
    EXPECT_EQ(l.first(), "SELECT ID, Menge, MengeV, AendDatum, Bauteil_ID, BauteilVariante_ID, Kiste_ID");
    EXPECT_EQ(l.at(2), "WHERE (BauteilVariante_ID=510");
    // In SQL, Art <> 1 is not true for a NULL Art, so without the second half variants with no Art
    // would drop out of the related rows.
    EXPECT_EQ(l.at(l.indexOf("     SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID=510") + 2),
              "   AND ((Art <> 1) OR (Art IS NULL))");
    // The bracket closes the group of own and related rows first. The conditions on stock, status
    // and box then hold for both; inside the group they would bind to the related half only.
    EXPECT_EQ(l.mid(l.size() - 3),
              (QStringList{") AND Menge > 0", " AND (Status IS NULL OR Status NOT IN (1,4))",
                           " AND (Kiste_ID IS NULL OR Kiste_ID NOT IN (SELECT ID FROM kiste WHERE Status = 8))"}));
}

// The block takes the place of the statement's last line: one line goes and eleven come, the first
// of them OR. Tag becomes 1, and the second call sees this, returns false and leaves the text as
// it is.
TEST(StockCandidates, VerwandtSqlClauseAddsTheBlockOnce) {
    ProdBoxQuery q{StockCandidates::BoxSql(true, true), 0};
    const int before = int(q.sql.size());
    EXPECT_EQ(q.sql.at(5), " AND (b.Status IS NULL OR b.Status NOT IN (1,4))");
    EXPECT_TRUE(VerwandtSqlClause(q));
    EXPECT_EQ(q.Tag, 1);
    EXPECT_EQ(q.sql.size(), before - 1 + 11);
    EXPECT_EQ(q.sql.at(before - 1), "OR");
    EXPECT_FALSE(VerwandtSqlClause(q));
    EXPECT_EQ(q.sql.size(), before - 1 + 11);
}

// --- the check --------------------------------------------------------------------------

class ProdStock : public StockDbTest {
protected:
    // The tests of this class run on SQLite only; those that depend on the engine have
    // parameterised classes of their own.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open(QStringLiteral("sqlite"))); }
};

struct CheckLine {
    int vid;
    double menge;
    bool verwandt;
};
struct CheckCase {
    const char* name;
    std::vector<CheckLine> lines;
    // 0 means that all lines are covered, otherwise it is the variant of a line that is short.
    int result;
    const char* mengeLager;
};

// The check adds up the rows that a booking could take and writes the sum into MengeLager of each
// line. It has to use the same candidates as the booking, or a run could pass the check and then
// fall short.
TEST_F(ProdStock, ProjMengePruefeCountsWhatTheBookingMayTake) {
    // Variant 510 has 10 + 6 + 12 = 28 in its own rows, too few for 30; the related 5 raise that
    // to 33. Variant 560 has 4 + 2 = 6, which also covers 6.0000000000001, since a difference that
    // small counts as rounding. A line with nothing to take reports 0 and is not short.
    const CheckCase cases[] = {
        {"own_rows_short", {{BookF::V, 30, false}}, BookF::V, "28"},
        {"related_cover_when_allowed", {{BookF::V, 30, true}}, 0, "33"},
        {"last_short_line", {{X, 10, false}, {BookF::V, 10, false}, {X, 7, false}}, X, "6,28,6"},
        {"nothing_to_take", {{BookF::V, 0, false}}, 0, "0"},
        {"within_tolerance", {{X, 6.0000000000001, false}}, 0, "6"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TPPosMenge> lines;
        // Each line is checked on its own against the full stock: both lines of variant 560 report
        // 6, and the first does not reduce what the second sees.
        for (const CheckLine& l : c.lines) lines << TPPosMenge(BookF::Projekt, 0, BookF::Part, l.vid, l.menge, l.verwandt, 0);
        EXPECT_EQ(ProjMengePruefe(*conn, lines), c.result);
        QStringList lager;
        for (const TPPosMenge& l : lines) lager << QString::number(l.MengeLager);
        EXPECT_EQ(lager.join(QLatin1Char(',')), QString::fromLatin1(c.mengeLager));
    }
}

// --- the booking ------------------------------------------------------------------------

struct BookLine {
    int vid;
    // A positive amount is taken out, a negative one is put in.
    double menge;
    bool verwandt = false;
    // A price above 0 is written to the variant along with the put-in; 0 leaves the price alone.
    double epreis = 0;
};
struct BookCase {
    const char* name;
    std::vector<BookLine> lines;
    bool force;
    qint64 box;
    // The picker's answers in the order of its questions; an empty answer is a cancel.
    std::vector<std::optional<qint64>> picks;
    QList<int> variants;  // whose rows are compared
    const char* stock;    // "Menge/MengeV ..." of those rows after the run
    const char* journal;
    int pickerCalls;
    const char* rests;    // the lines' Menge afterwards
    const char* log;      // a "W:" line written after the commit, or ""
};

// With force, variant 560 gives 4 and 2, and the missing 4 are booked on the row picked last, in a
// journal line of their own: 2 - 2 - 4 = -4. Without force they stay in the line as rest 4. For
// the two lines sharing row 567 the plan starts at the last line: it takes 4 of 5, so the first
// line gets 1 of its 3 and keeps rest 2. The preferred box holds exactly the 12 wanted, so no
// question is asked.
const BookCase kBookings[] = {
    {"force_off_takes_what_is_there", {{X, 10}}, false, 0, {X1, X2}, {X}, "0/4 0/2",
     "560|-4|0|540|550 560|-2|0|540|550", 2, "4", "W: Nicht gebucht: BauteilVariante.ID:560 Rest:4"},
    {"force_on_last_picked_row_below_zero", {{X, 10}}, true, 0, {X1, X2}, {X}, "0/4 -4/6",
     "560|-4|0|540|550 560|-2|0|540|550 560|-4|-4|540|550", 2, "0", "W: Lager negativ: Bauteil.ID:500 BauteilVariante.ID:560"},
    {"one_row_covering_without_picker", {{BookF::R, 3}}, false, 0, {}, {BookF::R}, "2/3", "511|-3|2|540|550", 0, "0", ""},
    {"preferred_box_covering_without_picker", {{BookF::V, 12}}, false, BookF::ProjectBox, {}, {BookF::V},
     "10/0 6/0 50/0 50/0 0/12 0/0", "510|-12|0|540|550", 0, "0", ""},
    {"related_never_offered_without_verwandt", {{BookF::V, 30}}, false, 0, {std::nullopt, std::nullopt, std::nullopt},
     {BookF::V, BookF::R}, "10/0 6/0 50/0 50/0 12/0 0/0 5/0", "", 3, "30", "W: Nicht gebucht: BauteilVariante.ID:510 Rest:30"},
    {"related_added_when_own_rows_empty", {{Y, 3, true}}, false, 0, {BookF::E}, {BookF::R}, "2/3", "511|-3|2|540|550", 1, "0", ""},
    {"two_lines_never_plan_the_same_pieces", {{S1, 3, true}, {S2, 4, true}}, false, 0, {Frow}, {S3}, "0/5",
     "566|-4|1|540|550 566|-1|0|540|550", 1, "2,0", "W: Nicht gebucht: BauteilVariante.ID:564 Rest:2"},
    {"put_in_into_the_one_row", {{PI, -3, false, 7.5}}, false, 0, {}, {PI}, "4/2", "568|3|4|540|550", 0, "0", ""},
    {"put_in_without_row_creates_one", {{PN, -3, false, 2.5}}, false, 0, {}, {PN}, "3/0", "570|3|3|540|550", 0, "0", ""},
};

// Runs each booking from plan to commit and compares all it leaves behind: stock, journal,
// questions to the picker, rests, progress calls, log and prices.
TEST_F(ProdStock, ProjMengeBucheTable) {
    for (const BookCase& c : kBookings) {
        SCOPED_TRACE(c.name);
        conn->ExecSQL(QStringLiteral("DELETE FROM bauteilbewegung"));
        // every case on the fixture's stock
        conn->ExecSQL(QStringLiteral("DELETE FROM bauteilkiste"));
        conn->ExecSQL(QStringLiteral("DELETE FROM bauteilvariante"));
        conn->ExecSQL(QStringLiteral("DELETE FROM kiste"));
        conn->ExecSQL(QStringLiteral("DELETE FROM bauteil"));
        conn->ExecSQL(QStringLiteral("DELETE FROM projekt"));
        conn->ExecSQL(QStringLiteral("DELETE FROM projektpos"));
        BookF::seed([this](const QString& sql) { conn->ExecSQL(sql); });
        for (const char* s : kExtra) conn->ExecSQL(QString::fromUtf8(s));

        // The picker is not passed to the call; it has to exist, with its answers queued, before
        // the booking starts.
        QueuePicker picker;
        for (const auto& p : c.picks) picker.answers.push_back(p);
        // Created for each case, so the warnings compared below come from this run only.
        LogLines log;
        QList<TPPosMenge> lines;
        for (const BookLine& l : c.lines) lines << TPPosMenge(BookF::Projekt, BookF::T1, BookF::Part, l.vid, l.menge, l.verwandt, l.epreis);
        ProdContext ctx;
        ctx.preferredBox = c.box;
        int advanced = 0;
        // Counts the progress steps. One is due for each line, also for a line that could not be
        // booked, or a progress bar would stop short of its end.
        ctx.advance = [&advanced] { ++advanced; };
        const ProdOutcome out = ProjMengeBuche(*stock, lines, ctx, c.force);

        EXPECT_EQ(stockOf(c.variants), QString::fromLatin1(c.stock));
        EXPECT_EQ(journal(), QString::fromLatin1(c.journal));
        EXPECT_EQ(int(picker.asked.size()), c.pickerCalls);
        QStringList rests;
        // The call writes the open amount back into the caller's lines, so 0 means fully booked.
        for (const TPPosMenge& l : lines) rests << QString::number(l.Menge);
        EXPECT_EQ(rests.join(QLatin1Char(',')), QString::fromLatin1(c.rests));
        EXPECT_EQ(advanced, int(c.lines.size()));
        const QStringList warnings = log.starting(QStringLiteral("W: "));
        // The whole list is compared, so a second warning fails the case as well as a missing one.
        if (*c.log) EXPECT_EQ(warnings, QStringList{QString::fromUtf8(c.log)});
        else EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        // Only a positive rest counts as not booked. In the forced case the stock falls below
        // zero, but the rest is 0 and nothing is reported.
        int unbookedExpected = 0;
        for (const TPPosMenge& l : lines) unbookedExpected += l.Menge > 0 ? 1 : 0;
        EXPECT_EQ(int(out.unbooked.size()), unbookedExpected);
        for (const BookLine& l : c.lines) {
            // Lines without a price are left out, as there is no new price to look for.
            if (!(l.epreis > 0)) continue;
            EXPECT_EQ(db->column(QStringLiteral("SELECT EPreis FROM bauteilvariante WHERE ID=") + QString::number(l.vid)).value(0).toDouble(),
                      l.epreis);
        }
    }
}

// Looks at the questions instead of the result: which rows the picker is offered, whether related
// ones are among them, whether cancel is possible and which amount is still open.
TEST_F(ProdStock, PickerIsAskedForTheLineItBooks) {
    // without Verwandt: only the line's own rows, with Cancel; with it after own rows ran
    // out: the related rows, no Cancel, the rest to book shown
    struct Case {
        const char* name;
        BookLine line;
        std::vector<std::optional<qint64>> picks;
        const char* offered;  // of every call, joined by " "
        const char* related;  // UseVerwandt of every call
        const char* cancel;   // ShowCancel of every call
        const char* menge;
    };
    // In the second case no single own row covers 20, so the picker is asked. The cancel adds row
    // 536 and asks again for 20. Picking 531 takes 10 and leaves 10, picking 532 takes 6 and
    // leaves 4. A picked row is gone from the next offer, so the last question shows 535 and 536.
    const Case cases[] = {
        {"own_rows_only", {BookF::V, 30, false}, {std::nullopt, std::nullopt, std::nullopt}, "531,532,535 531,532,535 531,532,535",
         "0 0 0", "1 1 1", "30 30 30"},
        {"cancel_adds_related", {BookF::V, 20, true}, {std::nullopt, BookF::A, BookF::B},
         "531,532,535 531,532,535,536 532,535,536 535,536", "0 1 1 1", "1 0 0 0", "20 20 10 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn->ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Menge = 10 WHERE ID=531"));
        conn->ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Menge = 6 WHERE ID=532"));
        QueuePicker picker;
        for (const auto& p : c.picks) picker.answers.push_back(p);
        QList<TPPosMenge> lines{TPPosMenge(BookF::Projekt, BookF::T1, BookF::Part, c.line.vid, c.line.menge, c.line.verwandt, 0)};
        ProdContext ctx;
        // The caption is built from the line being planned, so the text checked below also shows
        // that the callback received the right line.
        ctx.takeOutCaption = [](const TPPosMenge& l) { return QStringLiteral("T1 Lagerteil V%1").arg(l.VID); };
        // Only the plan is made, without an apply, as the questions are all asked while planning.
        planProduction(*conn, lines, ctx, false);
        QStringList offered, related, cancel, menge;
        for (const TAuswahlParams& p : picker.asked) {
            offered << ids(p.OfferedRows);
            related << QString::number(p.UseVerwandt ? 1 : 0);
            cancel << QString::number(p.ShowCancel ? 1 : 0);
            menge << QString::number(p.Menge);
            EXPECT_EQ(p.Mode, 9);
            EXPECT_TRUE(p.IsMenge);
            EXPECT_EQ(p.caption, QStringLiteral("T1 Lagerteil V510"));
        }
        EXPECT_EQ(offered.join(QLatin1Char(' ')), QString::fromLatin1(c.offered));
        EXPECT_EQ(related.join(QLatin1Char(' ')), QString::fromLatin1(c.related));
        EXPECT_EQ(cancel.join(QLatin1Char(' ')), QString::fromLatin1(c.cancel));
        EXPECT_EQ(menge.join(QLatin1Char(' ')), QString::fromLatin1(c.menge));
    }
}

// The run fails halfway, after the put-in has already written a price and a stock row, so there is
// something to take back.
TEST_F(ProdStock, AFailingJournalInsertLeavesNothingOfTheRun) {
    // The trigger refuses the journal row of variant 511 only; the put-in for variant 568 gets
    // through and has to be undone by the rollback.
    conn->ExecSQL(QStringLiteral("CREATE TRIGGER journal_refused BEFORE INSERT ON bauteilbewegung WHEN NEW.BauteilVariante_ID = 511 "
                                 "BEGIN SELECT RAISE(ABORT, 'Journal gesperrt'); END"));
    // planned last to first: the put-in (price, row), then R's only row, whose journal fails
    QList<TPPosMenge> lines{TPPosMenge(BookF::Projekt, BookF::T1, BookF::Part, BookF::R, 1, false, 0),
                            TPPosMenge(BookF::Projekt, 0, BookF::Part, PI, -3, false, 9)};
    QueuePicker picker;
    EXPECT_THROW(ProjMengeBuche(*stock, lines, ProdContext{}, false), StockError);
    // Both rows show their seeded values. Had the put-in survived, the second would read 4/2.
    EXPECT_EQ(stockOf({BookF::R, PI}), QStringLiteral("5/0 1/5"));
    EXPECT_EQ(journal(), QString());
    // The price 9 was written in the same transaction and is gone too; the empty text is the NULL
    // of the seed.
    EXPECT_TRUE(db->column(QStringLiteral("SELECT EPreis FROM bauteilvariante WHERE ID=568")).value(0).isEmpty());
    // The amounts in the caller's lines must not change when the run fails, so that the same list
    // can be booked again.
    EXPECT_EQ(lines.at(0).Menge, 1);
    EXPECT_EQ(lines.at(1).Menge, -3);
    // The connection must be out of the failed transaction, or the next booking could not begin
    // its own.
    EXPECT_FALSE(conn->InTransaction());
}

// --- a second client between plan and apply --------------------------------------------

class ProdStockEngines : public StockDbTest {};

// The plan is made from stock that may be out of date when it is applied. The apply must work on
// the amount stored at that moment and refuse the run if it no longer suffices.
TEST_P(ProdStockEngines, ARacingClientsChangeIsKept) {
    ASSERT_NO_FATAL_FAILURE(open(QString::fromLatin1(GetParam())));
    if (!db) return;
    struct Case {
        double taken;     // by the other client after the plan
        bool booked;
        double left;      // E afterwards
    };
    // Row 536 starts with 5 and the plan takes 4. If the other client takes 1, the remaining 4 are
    // just enough and 0 is left. If it takes 2, only 3 are there, the booking is refused and the 3
    // stay.
    for (const Case& c : {Case{1, true, 0}, Case{2, false, 3}}) {
        SCOPED_TRACE(c.taken);
        conn->ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Menge = 5 WHERE ID=536"));
        conn->ExecSQL(QStringLiteral("DELETE FROM bauteilbewegung"));
        QList<TPPosMenge> lines{TPPosMenge(BookF::Projekt, BookF::T1, BookF::Part, BookF::R, 4, false, 0)};
        // One row must be planned, without a question: row 536 covers the 4 pieces alone. This
        // reading of 5 is what the other client then makes out of date.
        const ProdPlan plan = planProduction(*conn, lines, ProdContext{}, false);
        ASSERT_EQ(plan.rows.size(), 1);
        {
            // The second connection lives only in this block, so it is closed before the apply and
            // holds no lock on the row.
            std::unique_ptr<TZConnection> other = db->second();
            other->ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Menge = Menge - %1 WHERE ID=536").arg(c.taken));
        }
        bool threw = false;
        try {
            // An exception from the apply skips the commit, and leaving the block then ends the
            // transaction without keeping its changes.
            StockTransaction t(*stock);
            applyProduction(*stock, plan);
            t.commit();
        } catch (const StockError&) {
            threw = true;
        }
        EXPECT_EQ(threw, !c.booked);
        // Writing back the planned amount, 5 - 4 = 1, would lose the other client's change;
        // neither case expects a 1.
        EXPECT_DOUBLE_EQ(menge(BookF::E), c.left);
        // A journal row must exist exactly when the stock was booked.
        EXPECT_EQ(journal().isEmpty(), !c.booked);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProdStockEngines, ::testing::Values("sqlite", "postgresql", "mariadb"));

}  // namespace

namespace {

// The position booking's plan and apply on every engine: the selected row, two picks, and
// a second client taking stock between plan and apply.
class PosBookingEngines : public StockDbTest {};

// Each case plans a need of 2 x 5 = 10 pieces, lets the second client act if the case says so, and
// then applies the plan. Planning and applying are separate calls, so stock can change between
// them.
TEST_P(PosBookingEngines, PlanAndApply) {
    ASSERT_NO_FATAL_FAILURE(open(QString::fromLatin1(GetParam())));
    if (!db) return;
    struct Case {
        const char* name;
        qint64 selected;
        std::vector<std::optional<qint64>> picks;
        double otherTakes;  // from A after the plan
        bool booked;
        const char* stock;  // A B
        const char* journal;
    };
    // The selected row 531 holds exactly 10 and is used without a question. With no selection, 532
    // gives its 6 and 531 the other 4, in the order of the picks, which is also the order of the
    // journal. In the last case 7 pieces are gone before the apply; the 3 left do not cover 10,
    // and nothing is booked.
    const Case cases[] = {
        {"selected_row", BookF::A, {}, 0, true, "0/10 6/0", "510|-10|0|540|550"},
        {"two_picks", 0, {BookF::B, BookF::A}, 0, true, "6/4 0/6", "510|-6|0|540|550 510|-4|6|540|550"},
        {"other_client_first", BookF::A, {}, 7, false, "3/0 6/0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only rows 531 and 532 are touched by these cases, so resetting them and the journal is
        // enough to start anew.
        conn->ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Menge = 10, MengeV = 0 WHERE ID=531"));
        conn->ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Menge = 6, MengeV = 0 WHERE ID=532"));
        conn->ExecSQL(QStringLiteral("DELETE FROM bauteilbewegung"));
        QueuePicker picker;
        for (const auto& p : c.picks) picker.answers.push_back(p);
        PosBookingInput in;
        in.positionId = BookF::T1;
        in.projektId = BookF::Projekt;
        in.bauteilId = BookF::Part;
        in.variantId = BookF::V;
        in.menge = 2;
        in.mengeOffen = 5;
        in.selectedRow = c.selected;
        const PosBookingPlan plan = PlanPositionBooking(*conn, in);
        // The cases below need a complete plan; with another stop reason the apply would have
        // nothing to show.
        ASSERT_EQ(plan.stop, PosBookingStop::Planned);
        if (c.otherTakes > 0) {
            std::unique_ptr<TZConnection> other = db->second();
            other->ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Menge = Menge - %1 WHERE ID=531").arg(c.otherTakes));
        }
        bool booked = true;
        try {
            // No transaction is opened here, unlike in the production test: the function is handed
            // the service and books the whole plan or nothing.
            ApplyPositionBooking(*stock, in, plan);
        } catch (const StockError&) {
            booked = false;
        }
        EXPECT_EQ(booked, c.booked);
        // The status belongs to the plan, so it is 3 even where the apply was refused. A caller
        // must not store it before the booking has succeeded.
        EXPECT_EQ(plan.status(), 3);
        QSqlQuery q(conn->Handle());
        q.exec(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID IN (531, 532) ORDER BY ID"));
        QStringList rowsNow;
        while (q.next()) rowsNow << QString::number(q.value(0).toDouble()) + QLatin1Char('/') + QString::number(q.value(1).toDouble());
        EXPECT_EQ(rowsNow.join(QLatin1Char(' ')), QString::fromLatin1(c.stock));
        EXPECT_EQ(journal(), QString::fromLatin1(c.journal));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PosBookingEngines, ::testing::Values("sqlite", "postgresql", "mariadb", "firebird"));

// An open count below 1 is taken as 1: amount 3 with 0 or -2 open still needs 3. The amount itself
// is not raised, so 0.5 for one unit stays 0.5.
TEST(PosBooking, NeedCountsAtLeastOneUnit) {
    const struct {
        double menge;
        int open;
        double need;
    } cases[] = {{2, 5, 10}, {3, 0, 3}, {3, -2, 3}, {0.5, 1, 0.5}};
    for (const auto& c : cases) EXPECT_EQ(PosBookingNeed(c.menge, c.open), c.need) << c.menge << " x " << c.open;
}

}  // namespace
