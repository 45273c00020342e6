// Parts dataset rules on an SQLite file with the program's schema.
#include "parts/bauteil.h"
#include "parts/typtree.h"

#include <QFile>
#include <gtest/gtest.h>

#include "bauteil_fixture.h"
#include "database/queryfactory.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Tests the functions beneath the dataset handlers directly on a connection: the name search, the
// type path, the usage test and the two delete cascades. The cascades leave the transaction and
// the deletion of the main row to the caller, so the tests open a TransactionGuard, run the
// cascade, delete the row and commit.
class PartsDataset : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        // Part 1 is the one to delete, part 2 the one that must survive. Supplier link 30 belongs
        // to variant 10, carries picture 50 with its child 51, and is named twice by order 40.
        // Picture 80 belongs to variant 10 itself, while picture 90 has no owner.
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'Widerstand'), (2, 1, 'SMD'), (3, 2, '0805')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 3, 'R 10k'), (2, 1, 'C 100n'), (3, 1, 'R_10k')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung, Foto_ID) VALUES "
                 "(10, 1, 0, 0, 'R 10k 0805', 80), (11, 1, 0, 0, 'R 10k 1206', NULL), (20, 2, 0, 0, 'C 100n', NULL)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge) VALUES (100, 1, 10, 0, 7.5), (101, 1, 11, 0, 5), (102, 2, 20, 0, 1)",
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, Foto_ID) VALUES (30, 1, 10, 1, 50), (31, 2, 20, 1, NULL)",
                 "INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (50, NULL, 0), (51, 50, 0), (80, NULL, 0), (90, NULL, 0)",
                 "INSERT INTO bauteilbewegung (ID, Bauteil_ID, BauteilVariante_ID) VALUES (200, 1, 10), (201, 2, 20)",
                 "INSERT INTO bestellen (ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung) VALUES (40, 1, 10, 'order R')",
                 "UPDATE bestellen SET Lief1_BauteilAdr_ID = 30, Lief2_BauteilAdr_ID = 30 WHERE ID = 40",
                 "INSERT INTO projekt (ID, Bezeichnung, Typ) VALUES (60, 'Netzteil', 0), (61, 'Messgerät', 1)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Verwandt, Bauteil_ID, BauteilVariante_ID) VALUES (7, 60, 0, 2, 20)",
                 "INSERT INTO projektversion (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID) VALUES (300, 'V1', 1, 10)",
                 "INSERT INTO projektdoku (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID) VALUES (310, 'Doku', 1, 11)",
                 "INSERT INTO kosten (ID, Bezeichnung) VALUES (1, 'K')",
                 "INSERT INTO kostenpos (ID, Kosten_ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID) VALUES (320, 1, 'KP', 1, 10)",
             })
            conn.ExecSQL(QString::fromUtf8(sql));
    }
    // Reads the first field without testing for a row, so the SQL must always return one, as COUNT
    // does.
    qint64 Count(const QString& sql) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
        q->SQL().SetText(sql);
        q->Open();
        return q->Fields(0)->AsLargeInt();
    }
    // Row counts of the tables the cascades delete from, plus the number of links still set in
    // orders and cost positions. Those two are only updated, so a plain row count would not show a
    // half-done cascade.
    QStringList Snapshot() {
        QStringList out;
        for (const char* t : {"bauteil", "bauteilvariante", "bauteilkiste", "bauteiladr", "bauteilbewegung", "foto"})
            out << QString("%1=%2").arg(t).arg(Count(QString("SELECT COUNT(*) FROM %1").arg(t)));
        out << QString("refs=%1").arg(Count("SELECT COUNT(*) FROM bestellen WHERE Bauteil_ID IS NOT NULL"));
        out << QString("kp=%1").arg(Count("SELECT COUNT(*) FROM kostenpos WHERE BauteilVariante_ID IS NOT NULL"));
        return out;
    }

    test::TempDir dir;
    TZConnection conn{"parts"};
};

TEST_F(PartsDataset, DuplicateNameIgnoresCaseButNotWildcards) {
    // As a LIKE pattern "R_10k" would also match part 1, yet only part 3 is found, and "R%" finds
    // nothing. "C 100" is merely the start of a name and does not match either.
    struct { const char* name; std::optional<qint64> found; } cases[] = {
        {"R 10k", 1}, {"r 10K", 1}, {"R%", std::nullopt}, {"R_10k", 3}, {"R?10k", std::nullopt}, {"C 100", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FindDuplicatePart(conn, c.name), c.found) << c.name;
    // PostgreSQL compares case-sensitively by default, so both sides are raised to capitals. The
    // MySQL text uses a plain comparison and leaves case to the column's collation.
    EXPECT_EQ(DuplicateNameSQL(SqlFamily::PostgreSQL), "SELECT ID FROM bauteil WHERE UPPER(Bezeichnung) = UPPER(:Bezeichnung)");
    EXPECT_EQ(DuplicateNameSQL(SqlFamily::MySQL), "SELECT ID FROM bauteil WHERE Bezeichnung = :Bezeichnung");
}

TEST_F(PartsDataset, TypePathJoinsFromTheTop) {
    // the tree as the types page builds it from the table's rows
    std::vector<TypRow> rows;
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText("SELECT ID, ID_ID, Bezeichnung FROM tree_typ");
    q->Open();
    for (q->First(); !q->Eof(); q->Next())
        rows.push_back({q->Fields(0)->AsLargeInt(), q->Fields(1)->AsLargeInt(), q->Fields(2)->AsString()});
    TTypTree tree;
    // Built once all rows are read, so the order in which the table returns parents and children
    // does not matter. Node 3 has parent 2, which has parent 1, giving three names from the top
    // down.
    tree.Build(rows);
    EXPECT_EQ(tree.Path(3), "Widerstand/SMD/0805");
    EXPECT_EQ(tree.Path(1), "Widerstand");
    // Neither 0 nor an unknown ID is an error; both give an empty path.
    EXPECT_EQ(tree.Path(0), QString());
    EXPECT_EQ(tree.Path(99), QString());
}

TEST_F(PartsDataset, UsageTestNamesTheFirstUsingRow) {
    const QString text158 = "Dieses Bauteil wird noch in Projekten verwendet und kann daher nicht gelöscht werden.";
    // The last argument limits the test to one variant and 0 means the whole part. Position 7 uses
    // variant 20, so 0 and 20 find it and 21 finds nothing.
    EXPECT_EQ(BauteilUsageMessage(text158, BauteilUsageDetail(conn, 2, 0)),
              text158 + "\r\nProjekte: Netzteil [projektpos.7]");
    EXPECT_EQ(BauteilUsageDetail(conn, 2, 20), "Projekte: Netzteil [projektpos.7]");
    EXPECT_EQ(BauteilUsageDetail(conn, 2, 21), QString());
    // Part 1 is linked from an order, a version, a document and a cost position, and none of these
    // blocks its deletion.
    EXPECT_EQ(BauteilUsageDetail(conn, 1, 0), QString());
    conn.ExecSQL("UPDATE projektpos SET Projekt_ID = 61 WHERE ID = 7");
    // Project 61 has Typ 1, which selects the first caption instead of the second.
    EXPECT_EQ(BauteilUsageDetail(conn, 2, 0, {"Geräte", "Projekte", "Einzelgeräte"}), "Geräte: Messgerät [projektpos.7]");
    // With the positions gone the search reaches projekteinzel, which has the third caption.
    conn.ExecSQL("DELETE FROM projektpos");
    conn.ExecSQL("INSERT INTO projekteinzel (ID, Bezeichnung, Bauteil_ID, BauteilVariante_ID) VALUES (9, 'Gerät 1', 2, 20)");
    EXPECT_EQ(BauteilUsageDetail(conn, 2, 0), "Einzelgeräte: Gerät 1 [projekteinzel.9]");
}

TEST_F(PartsDataset, DeleteCascadeRemovesDependentsAndUnlinksOrders) {
    // Only lists the statements without running them, so their order can be checked before the
    // data changes.
    const QStringList statements = BauteilDeleteStatements(conn, 1);
    // The lower bound is 2 + 20 + 7 = 29, with the factor 2 standing for variants 10 and 11 of
    // this part.
    ASSERT_GE(statements.size(), 2 + 2 * 10 + 7);
    // Orders must let go of supplier link 30 before it is deleted, which happens only at index 11.
    EXPECT_EQ(statements.at(0), "UPDATE bestellen SET Lief1_BauteilAdr_ID = NULL WHERE Lief1_BauteilAdr_ID = 30");
    EXPECT_EQ(statements.at(2), "UPDATE bestellen SET BauteilVariante_ID = NULL WHERE BauteilVariante_ID = 10");
    EXPECT_EQ(statements.at(11), "DELETE FROM bauteiladr WHERE BauteilVariante_ID=10");
    EXPECT_EQ(statements.last(), "UPDATE kostenpos SET Bauteil_ID = NULL WHERE Bauteil_ID = 1");

    {
        TransactionGuard tx(conn);
        RunBauteilDeleteCascade(conn, 1);
        // The cascade clears what hangs on the part but not the part row itself, so the caller
        // deletes that within the same transaction.
        conn.ExecSQL("DELETE FROM bauteil WHERE ID=1");
        tx.Commit();
    }
    for (const char* t : {"bauteilvariante", "bauteilkiste", "bauteiladr", "bauteilbewegung"})
        EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM %1 WHERE Bauteil_ID=1").arg(t)), 0) << t;
    EXPECT_EQ(Count("SELECT COUNT(*) FROM foto WHERE ID = 80"), 0);  // the variant's pictures
    // Picture 90 is linked to nothing here and must stay, which shows that the cascade removes
    // only the pictures it reaches.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM foto WHERE ID = 90"), 1);
    // The order survives with its text; only its four links are cleared.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bestellen WHERE ID = 40 AND Bezeichnung = 'order R' AND Bauteil_ID IS NULL"
                    " AND BauteilVariante_ID IS NULL AND Lief1_BauteilAdr_ID IS NULL AND Lief2_BauteilAdr_ID IS NULL"),
              1);
    for (const char* t : {"projektversion", "projektdoku", "kostenpos"})
        EXPECT_EQ(Count(QString("SELECT COUNT(*) FROM %1 WHERE Bauteil_ID IS NOT NULL OR BauteilVariante_ID IS NOT NULL").arg(t)), 0) << t;
    // the other part is untouched
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilvariante WHERE Bauteil_ID=2"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilbewegung WHERE Bauteil_ID=2"), 1);
}

TEST_F(PartsDataset, FailingStatementLeavesEveryTableAsItWas) {
    // The first trigger stops the part cascade near its end, when most of its work is done. The
    // other two stop each cascade at the stock rows.
    struct { const char* trigger; bool variant; } cases[] = {
        {"CREATE TRIGGER t_fail BEFORE UPDATE ON kostenpos BEGIN SELECT RAISE(ABORT, 'kostenpos blocked'); END", false},
        {"CREATE TRIGGER t_fail BEFORE DELETE ON bauteilkiste BEGIN SELECT RAISE(ABORT, 'stock blocked'); END", false},
        {"CREATE TRIGGER t_fail BEFORE DELETE ON bauteilkiste BEGIN SELECT RAISE(ABORT, 'stock blocked'); END", true},
    };
    for (const auto& c : cases) {
        conn.ExecSQL(c.trigger);
        // Taken after the trigger exists and before the cascade starts, so the two snapshots
        // differ only by what the cascade left behind.
        const QStringList before = Snapshot();
        bool failed = false;
        try {
            // The guard lives inside the try block. An exception destroys it without Commit before
            // the handler runs, so the second snapshot already sees the state after the rollback.
            TransactionGuard tx(conn);
            if (c.variant) RunBVariDeleteCascade(conn, 10);
            else RunBauteilDeleteCascade(conn, 1);
            tx.Commit();
        } catch (const std::exception&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << c.trigger;
        EXPECT_EQ(Snapshot(), before) << c.trigger;
        // The cases reuse one trigger name, and the next CREATE would fail if it were still there.
        conn.ExecSQL("DROP TRIGGER t_fail");
    }
}

TEST_F(PartsDataset, VariantCascadeKeepsSiblings) {
    {
        TransactionGuard tx(conn);
        // Takes a variant ID, not a part ID, and leaves the bauteilvariante row to the caller.
        RunBVariDeleteCascade(conn, 10);
        conn.ExecSQL("DELETE FROM bauteilvariante WHERE ID=10");
        tx.Commit();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilkiste WHERE BauteilVariante_ID=10"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteiladr WHERE BauteilVariante_ID=10"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilbewegung WHERE BauteilVariante_ID=10"), 0);
    // Picture 50 hangs on the deleted supplier link and 51 on picture 50 through ID_ID, so the
    // cascade has to follow both steps.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM foto WHERE ID IN (50, 51)"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bauteilkiste WHERE BauteilVariante_ID=11"), 1);
    // Order and cost position lose the variant but keep the part, because part 1 still exists with
    // variant 11.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM bestellen WHERE ID=40 AND Bauteil_ID=1 AND BauteilVariante_ID IS NULL"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM kostenpos WHERE ID=320 AND Bauteil_ID=1 AND BauteilVariante_ID IS NULL"), 1);
}

}  // namespace
