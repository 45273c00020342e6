// Moves between stock rows and the project's box without widgets: the statements of the
// page's lists, its button states, and the three moves on SQLite and the servers. Every
// move keeps the stock summed over both rows and its journal rows sum to 0.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "production_fixture.h"
#include "projects/data/projectbox.h"
#include "testdb.h"
#include "testutil.h"

using namespace vorak;
using F = test::ProductionFixture;

TEST(ProjBox, Statements) {
    EXPECT_EQ(ProjectBoxProjectsSQL({851, 852, 851}), QStringLiteral("SELECT ID, Kiste_ID, BKiste_ID FROM projekt WHERE ID IN (851,852)"));
    // Zeros are dropped and a repeated box counts once: the first pair gives 905 and 906, the
    // second adds nothing, the third adds 907.
    EXPECT_EQ(ProjectBoxIds({{905, 906}, {0, 905}, {907, 0}}), (QList<qint64>{905, 906, 907}));
    // An empty list still has to give valid SQL, as IN () is a syntax error on several servers; IN
    // (0) matches no box.
    EXPECT_EQ(ProjectBoxKisteSQL({}), QStringLiteral("SELECT * FROM kiste WHERE ID IN (0)"));
    EXPECT_EQ(ProjectBoxKisteSQL({905, 906}), QStringLiteral("SELECT * FROM kiste WHERE ID IN (905,906)"));
    EXPECT_EQ(ProjectBoxRowsSQL(823, false), QStringList{"SELECT b.* FROM bauteilkiste b WHERE b.BauteilVariante_ID=823"});
    const QStringList related = ProjectBoxStockSQL(823, true);
    // The flag widens the condition to the variants that share BauteilVerwandt_ID with 823.
    // Variant 823 is named apart because a NULL BauteilVerwandt_ID matches nothing in the
    // sub-select, and its own rows must still come.
    EXPECT_EQ(related.mid(3), (QStringList{"WHERE b.BauteilVariante_ID=823", "OR (", " b.BauteilVariante_ID IN", " (",
                                           "   SELECT ID FROM bauteilvariante", "   WHERE BauteilVerwandt_ID =", "   (",
                                           "     SELECT BauteilVerwandt_ID FROM bauteilvariante  WHERE ID = 823", "   )",
                                           "))"}));
    // the label's data: grouped except on Firebird, which sums by sub-selects
    const QString grouped = ProjectBoxLabelSQL(0).join(QLatin1Char('\n'));
    EXPECT_TRUE(grouped.contains(QLatin1String("GROUP BY b.ID, c.ID, v.ID, a.Bezeichnung")));
    EXPECT_TRUE(grouped.startsWith(QLatin1String("SELECT b.*, SUM(l.Menge) AS Menge, SUM(l.MengeMin) AS MengeMin,")));
    // Type 2 sums in sub-selects, so neither the GROUP BY nor the join to bauteilkiste may appear;
    // the join left in would repeat the variant's row once per stock row.
    const QString fb = ProjectBoxLabelSQL(2).join(QLatin1Char('\n'));
    EXPECT_FALSE(fb.contains(QLatin1String("GROUP BY")));
    EXPECT_FALSE(fb.contains(QLatin1String("LEFT JOIN bauteilkiste l")));
    EXPECT_TRUE(fb.contains(QLatin1String("(SELECT SUM(l.Menge) FROM bauteilkiste l WHERE l.BauteilVariante_ID = b.ID) AS Menge")));
}

TEST(ProjBox, ButtonStates) {
    // The base state allows both moves: two different rows with stock, the same variant, both
    // lists open. Each case changes a copy of it in one or two fields, so a failing name points at
    // the condition that broke.
    ProjectBoxState base;
    base.boxRowsOpen = base.stockRowsOpen = true;
    base.stockRowsEmpty = false;
    base.boxRowId = 1;
    base.boxRowMenge = 3;
    base.boxRowVariant = 10;
    base.stockRowId = 2;
    base.stockRowMenge = 4;
    base.stockRowVariant = 10;
    base.partId = 5;
    base.variantId = 10;
    base.boxId = 9;
    base.boxStatus = 5;
    struct Case {
        const char* name;
        std::function<void(ProjectBoxState&)> change;
        // Moving in depends on the amount in the stock row, moving out on the amount in the box
        // row. A related variant may go in, but variant 10 cannot go out onto a stock row of
        // variant 11. The correction follows boxStatus 7 and does not need the lists open.
        bool in, out, corr;
    } cases[] = {
        {"both ways", [](ProjectBoxState&) {}, true, true, false},
        {"related variant below", [](ProjectBoxState& s) { s.stockRowVariant = 11; }, true, false, false},
        {"box row empty", [](ProjectBoxState& s) { s.boxRowMenge = 0; }, true, false, false},
        {"no box row", [](ProjectBoxState& s) { s.boxRowId = 0; }, true, false, false},
        {"stock row empty", [](ProjectBoxState& s) { s.stockRowMenge = 0; }, false, true, false},
        {"same row", [](ProjectBoxState& s) { s.stockRowId = 1; }, false, false, false},
        {"stock list empty", [](ProjectBoxState& s) { s.stockRowsEmpty = true; }, false, false, false},
        {"box list closed", [](ProjectBoxState& s) { s.boxRowsOpen = false; }, false, false, false},
        {"no comparison row", [](ProjectBoxState& s) { s.variantId = 0; }, false, false, false},
        {"box to check", [](ProjectBoxState& s) { s.boxStatus = 7; }, true, true, true},
        {"box to check, lists closed", [](ProjectBoxState& s) { s.boxStatus = 7; s.stockRowsOpen = false; }, false, false, true},
    };
    for (const Case& c : cases) {
        ProjectBoxState s = base;
        c.change(s);
        const ProjectBoxButtons b = ProjectBoxEnabling(s);
        EXPECT_EQ(b.inBox, c.in) << c.name;
        EXPECT_EQ(b.outBox, c.out) << c.name;
        EXPECT_EQ(b.correction, c.corr) << c.name;
    }
}

namespace {

const QStringList kBoxTables = {QStringLiteral("projekt"),      QStringLiteral("projektpos"), QStringLiteral("bauteil"), QStringLiteral("bauteilvariante"),
                             QStringLiteral("bauteilkiste"), QStringLiteral("bauteilbewegung"), QStringLiteral("kiste"),
                             QStringLiteral("param"), QStringLiteral("tree_typ"), QStringLiteral("bauteilverwandt")};

// Gives each test a scratch database on one engine, filled from ProductionFixture. The extra row
// 940, with Menge 5 and MengeV 1, is the starting point of the move-out tests.
class ProjBoxDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "boxes.db");
        conn = db->conn.get();
        savedType = DataBaseTypeIndex;
        // DataBaseTypeIndex is shared by the whole test program, so it is set to this engine's
        // type and put back in TearDown; a value left behind would reach the tests that run
        // afterwards.
        DataBaseTypeIndex = db->type;
        test::createTables(*db, kBoxTables);
        F::seed([this](const QString& sql) { conn->ExecSQL(sql); });
        // the project box already holds 5 of R
        conn->ExecSQL(QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, Status, Menge, "
                                     "MengeV) VALUES (940, 813, 823, 905, 0, 5, 1)"));
    }
    void TearDown() override { DataBaseTypeIndex = savedType; }
    QStringList column(const QString& sql) { return test::tableRows(*conn, sql); }
    // "ID|Kiste|Variante|Menge|MengeV" of the rows of R, V and NT.
    QStringList rows() {
        return column(QStringLiteral("SELECT ID, Kiste_ID, BauteilVariante_ID, Menge, MengeV FROM bauteilkiste ORDER BY ID"));
    }
    // "row|part|variant|change|Menge|project"
    QStringList journal() {
        return column(QStringLiteral("SELECT BauteilKiste_ID, Bauteil_ID, BauteilVariante_ID, PMMenge, Menge, Projekt_ID "
                                     "FROM bauteilbewegung ORDER BY ID"));
    }
    double total() {
        return column(QStringLiteral("SELECT SUM(Menge) FROM bauteilkiste")).value(0).toDouble();
    }
    // A move between two rows books the same amount with both signs, so this sum stays 0. A
    // correction books one row and is not checked with it. SUM over an empty journal is NULL,
    // which arrives here as the text NULL.
    double journalSum() {
        const QString v = column(QStringLiteral("SELECT SUM(PMMenge) FROM bauteilbewegung")).value(0);
        return v == QLatin1String("NULL") ? 0 : v.toDouble();
    }

    // Members are destroyed in reverse order: db goes before tmp, so the database is released
    // before the directory of its file. conn only points into db and owns nothing.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
    int savedType = 0;
};

}  // namespace

TEST_P(ProjBoxDb, MoveInTakesWhatTheSourceHoldsNow) {
    StockService s(*conn);
    ProjectBoxMoves moves(s);
    const double before = total();
    // want 10 of V from a row holding 8: a new row in the box, Status 0 and Einzel 0
    ProjectBoxMove m = moves.moveIn(F::RowV2, F::ProjBox, 10, int(F::Projekt));
    EXPECT_EQ(m.moved, 8);
    EXPECT_FALSE(m.vanished);
    ASSERT_GT(m.boxRowId, 0);
    EXPECT_NE(m.boxRowId, 940);
    EXPECT_EQ(column(QStringLiteral("SELECT Kiste_ID, Bauteil_ID, BauteilVariante_ID, Menge, Status, Einzel FROM bauteilkiste "
                                    "WHERE ID=") + QString::number(m.boxRowId)),
              QStringList{"905|812|822|8|0|0"});
    const QString box = QString::number(m.boxRowId);
    // The receiving row is booked first, then the giving one. The fifth column is the stock of
    // that row after the move: 8 in the box, 0 left in 933.
    EXPECT_EQ(journal(), (QStringList{box + "|812|822|8|8|851", "933|812|822|-8|0|851"}));
    // a second move of V goes into that row; another client lowered the source to 1 meanwhile
    conn->ExecSQL(QStringLiteral("UPDATE bauteilkiste SET Menge=1 WHERE ID=932"));
    const double lowered = total();
    // Three are wanted, but the row now holds 1, so 1 moves and the box row goes from 8 to 9.
    // Taking the caller's amount as it is would drive the source to -2. Project 0 is written to
    // the journal as NULL.
    m = moves.moveIn(F::RowV1, F::ProjBox, 3, 0);
    EXPECT_EQ(m.moved, 1);
    EXPECT_EQ(m.boxRowId, box.toLongLong());
    EXPECT_EQ(column(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=932")), QStringList{"0|1"});
    EXPECT_EQ(column(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=") + box), QStringList{"9|0"});
    // several projects ticked: the journal names none
    EXPECT_EQ(journal().mid(2), (QStringList{box + "|812|822|1|9|NULL", "932|812|822|-1|0|NULL"}));
    // the related variant R2 gets its own row beside R's
    m = moves.moveIn(F::RowR2, F::ProjBox, 2, int(F::Projekt));
    EXPECT_NE(m.boxRowId, 940);
    EXPECT_EQ(column(QStringLiteral("SELECT BauteilVariante_ID, Menge FROM bauteilkiste WHERE Kiste_ID=905 ORDER BY BauteilVariante_ID")),
              (QStringList{"822|9", "823|5", "824|2"}));
    EXPECT_EQ(total(), lowered);
    EXPECT_NE(before, lowered);
    EXPECT_EQ(journalSum(), 0);
}

TEST_P(ProjBoxDb, MoveOutAndCorrection) {
    StockService s(*conn);
    ProjectBoxMoves moves(s);
    const double before = total();
    // The cases build on each other and must keep their order. Row 940 starts at 5|1: moving 2 out
    // leaves 3 and raises MengeV to 3. The second case asks for 10, gets the remaining 3 and ends
    // at 0|6. Row 934 goes from 5 to 7 to 10. The last argument decides whether an emptied row is
    // deleted.
    struct Case {
        const char* name;
        std::function<ProjectBoxMove()> move;
        QStringList boxRow;   // "Menge|MengeV" of row 940, empty when deleted
        QStringList destRow;  // "Menge|MengeV" of row 934
        QStringList journal;  // the rows the move wrote
    } cases[] = {
        {"part out", [&] { return moves.moveOut(940, F::RowR, 2, int(F::Projekt), true); }, {"3|3"}, {"7|0"},
         {"940|813|823|-2|3|851", "934|813|823|2|7|851"}},
        {"the whole rest, kept", [&] { return moves.moveOut(940, F::RowR, 10, int(F::Projekt), false); }, {"0|6"}, {"10|0"},
         {"940|813|823|-3|0|851", "934|813|823|3|10|851"}},
    };
    for (const Case& c : cases) {
        const int had = int(journal().size());
        c.move();
        EXPECT_EQ(column(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=940")), c.boxRow) << c.name;
        EXPECT_EQ(column(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=934")), c.destRow) << c.name;
        EXPECT_EQ(journal().mid(had), c.journal) << c.name;
        EXPECT_EQ(total(), before) << c.name;
        EXPECT_EQ(journalSum(), 0) << c.name;
    }
    // nothing left to move: nothing written
    EXPECT_EQ(moves.moveOut(940, F::RowR, 1, 0, true).moved, 0);
    EXPECT_EQ(journal().size(), 4);

    // correction of a counted row: 10 -> 7 books -3 and gives MengeV 3 back; then 7 -> 0 deletes it
    ProjectBoxMove m = moves.correct(F::RowR, 7, int(F::Projekt), true);
    EXPECT_EQ(m.moved, -3);
    EXPECT_EQ(column(QStringLiteral("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=934")), QStringList{"7|3"});
    // Counting 7 again is no difference and books nothing, so the journal check below finds just
    // two new rows, -3 and -7.
    EXPECT_EQ(moves.correct(F::RowR, 7, int(F::Projekt), true).moved, 0);
    m = moves.correct(F::RowR, 0, int(F::Projekt), true);
    EXPECT_TRUE(m.boxRowDeleted);
    EXPECT_TRUE(column(QStringLiteral("SELECT ID FROM bauteilkiste WHERE ID=934")).isEmpty());
    EXPECT_EQ(journal().mid(4), (QStringList{"934|813|823|-3|7|851", "934|813|823|-7|0|851"}));
    // a row without chkKDel stays at 0; a negative count counts 0
    moves.correct(F::RowR2, -4, 0, false);
    EXPECT_EQ(column(QStringLiteral("SELECT Menge FROM bauteilkiste WHERE ID=935")), QStringList{"0"});
}

TEST_P(ProjBoxDb, WholeRowOutWithDeleteAndVanishedRows) {
    StockService s(*conn);
    ProjectBoxMoves moves(s);
    const double before = total();
    ProjectBoxMove m = moves.moveOut(940, F::RowR, 5, int(F::Projekt), true);
    EXPECT_TRUE(m.boxRowDeleted);
    EXPECT_TRUE(column(QStringLiteral("SELECT ID FROM bauteilkiste WHERE ID=940")).isEmpty());
    // the journal row of the deleted row carries its real ID
    EXPECT_EQ(journal(), (QStringList{"940|813|823|-5|0|851", "934|813|823|5|10|851"}));
    EXPECT_EQ(total(), before);

    // a source or destination deleted meanwhile: nothing changes
    const QStringList had = rows();
    EXPECT_TRUE(moves.moveIn(940, F::ProjBox, 2, 0).vanished);
    // The giving row exists and holds 10 here; the move still may not take from it when the
    // destination is missing, or the amount would be lost.
    EXPECT_TRUE(moves.moveOut(F::RowR, 940, 2, 0, true).vanished);
    EXPECT_TRUE(moves.correct(940, 2, 0, true).vanished);
    EXPECT_EQ(rows(), had);
    EXPECT_EQ(journal().size(), 2);
    // The early returns must end their transaction too; one left open would swallow the next
    // writes on this connection.
    EXPECT_FALSE(s.inTransaction());
}

TEST_P(ProjBoxDb, FailingSecondJournalRowTakesTheMoveBack) {
    StockService s(*conn);
    ProjectBoxMoves moves(s);
    const QStringList had = rows();
    int journalRows = 0;
    // A move writes two journal rows. Failing at the second is the late case: the first has been
    // written by then, and only a rollback of the whole move removes it. The counter rises on
    // journal inserts alone, as && skips it for other statements.
    s.setStatementHook([&journalRows](const QString& sql) {
        if (sql.startsWith(QLatin1String("INSERT INTO bauteilbewegung")) && ++journalRows == 2)
            throw StockError("journal refused");
    });
    EXPECT_THROW(moves.moveIn(F::RowV1, F::ProjBox, 4, 0), StockError);
    EXPECT_FALSE(s.inTransaction());
    EXPECT_EQ(rows(), had) << "no new box row, the source unchanged";
    EXPECT_TRUE(journal().isEmpty());
    // Without the reset the counter would go on from 2 without meeting it again, and the second
    // move would succeed.
    journalRows = 0;
    EXPECT_THROW(moves.moveOut(940, F::RowR, 5, 0, true), StockError);
    EXPECT_EQ(rows(), had) << "the deleted row is back";
    EXPECT_TRUE(journal().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ProjBoxDb, ::testing::Values("sqlite", "postgresql", "mysql"),
                         [](const auto& info) { return std::string(info.param); });
