// The orders page's number and export menus, the statements of a global change and of
// archiving, and their chunked run in one transaction on every engine.
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "orders/ordernumbers.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Starts with rules on plain flags, goes on to the text of the UPDATE statements and ends with
// running them on a real database. An IdUpdate holds the statement lines and the bound values,
// IdChunkStatements appends the ID lists, and RunIdUpdate executes the chunks within one
// transaction. The OrderArchive tests repeat this for each engine in the list at the end.
TEST(GlobalOrderChange, MenuRules) {
    const struct {
        bool readOnly, empty, auftragEmpty, glob, autoNum;
    } cases[] = {
        {false, false, true, true, true},   {false, false, false, true, false}, {true, false, true, false, false},
        {false, true, true, false, false},  {true, true, false, false, false},
    };
    for (const auto& c : cases) {
        const OAuftMenuEnable e = OAuftMenuRules(c.readOnly, c.empty, c.auftragEmpty);
        EXPECT_EQ(e.glob, c.glob) << c.readOnly << c.empty << c.auftragEmpty;
        EXPECT_EQ(e.autoNum, c.autoNum) << c.readOnly << c.empty << c.auftragEmpty;
    }
}

// The rows switch one condition at a time where they can. Exporting works in read-only mode, but
// booking into stock does not. The minimum quantity entry stays available on an empty list, as the
// fourth row shows, while the archive view needs an open, writable, filled list outside the
// archive.
TEST(GlobalOrderChange, ExportMenuRules) {
    const struct {
        bool readOnly, open, empty, archive;
        bool archivSicht, exp, lager, min;
    } cases[] = {
        {false, true, false, false, true, true, true, true},   {false, true, false, true, false, true, true, true},
        {true, true, false, false, false, true, false, false}, {false, true, true, false, false, false, false, true},
        {false, false, true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        const OExpMenuEnable e = OExpMenuRules(c.readOnly, c.open, c.empty, c.archive);
        EXPECT_EQ(e.archivSicht, c.archivSicht) << c.readOnly << c.open << c.empty << c.archive;
        EXPECT_EQ(e.expReichelt, c.exp);
        EXPECT_EQ(e.expBestNr, c.exp);
        EXPECT_EQ(e.bucheLager, c.lager);
        EXPECT_EQ(e.bestMengeMin, c.min);
    }
}

TEST(GlobalOrderChange, StatementLinesInTheirOrder) {
    BestellAenderungResult r;
    r.aendStatus = r.aendArchiv = r.aendAuftrag = r.aendTermin1 = r.aendTermin2 = r.aendFracht = r.aendBemerkung = true;
    r.status = 2;
    r.archiv = true;
    r.auftrag = "A/1";
    r.termin2 = QDate(2025, 3, 15);
    const IdUpdate all = GlobalChangeUpdate(r);
    // The state and the archive flag are written into the text as numbers, while the other five
    // fields are bound as parameters. That is why values has five entries and index 1 is Termin1.
    EXPECT_EQ(all.head, QStringList({"UPDATE bestellen SET", " Status=2", ", Archiv=1", ", Auftrag= :Auft ",
                                     ", Termin1= :Termin1 ", ", Termin2= :Termin2 ", ", Fracht= :Fracht ",
                                     ", Bemerkung= :Bemerkung "}));
    ASSERT_EQ(all.values.size(), 5u);
    EXPECT_TRUE(all.values[1].second.isNull());  // no date: NULL
    EXPECT_EQ(all.values[2].second.toDate(), QDate(2025, 3, 15));

    BestellAenderungResult one;
    one.aendAuftrag = one.aendTermin1 = true;
    one.auftrag = "EK-7";
    // The comma depends on the position and not on the field: Auftrag comes first here and has
    // none, although it carried one above.
    EXPECT_EQ(GlobalChangeUpdate(one).head, QStringList({"UPDATE bestellen SET", " Auftrag= :Auft ", ", Termin1= :Termin1 "}));
    EXPECT_FALSE(BestellAenderungResult{}.AnyChange());

    EXPECT_EQ(IdChunkStatements({"UPDATE bestellen SET Archiv=1"}, {4, 9, 12}, 2),
              QStringList({"UPDATE bestellen SET Archiv=1\n WHERE ID IN (4,9)", "UPDATE bestellen SET Archiv=1\n WHERE ID IN (12)"}));
    // No IDs must give no statement, because an UPDATE without its WHERE part would change the
    // whole table.
    EXPECT_TRUE(IdChunkStatements({"UPDATE bestellen SET Archiv=1"}, {}).isEmpty());
}

// Runs once per engine with 2500 unarchived lines in state 0, numbered from 1. The parameter is
// both the engine kind and the name used to find the server.
class OrderArchive : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        if (kind == QLatin1String("sqlite")) {
            db = test::ScratchDb::sqlite(dir.file("chunks.sq3"));
        } else {
            VORAK_REQUIRE_SERVER(server, GetParam());
            QString error;
            db = test::ScratchDb::server(server, &error);
            ASSERT_TRUE(db) << error.toStdString();
        }
        test::createTables(*db, {"bestellen"});
        // One transaction around the inserts lets the engine commit once instead of 2500 times.
        TransactionGuard tx(*db->conn);
        for (int i = 1; i <= 2500; ++i)
            db->conn->ExecSQL(QStringLiteral("INSERT INTO bestellen (ID, Status, Archiv) VALUES (%1, 0, 0)").arg(i));
        tx.Commit();
    }
    std::vector<qint64> Ids(int n) {
        std::vector<qint64> ids;
        for (int i = 1; i <= n; ++i) ids.push_back(i);
        return ids;
    }
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
};

// Changing 2400 of 2500 lines shows both sides: the last ID list must not be cut short, and the
// remaining 100 lines must stay as they are. The archive run then covers the whole table.
TEST_P(OrderArchive, ManyLinesInOneTransaction) {
    BestellAenderungResult r;
    r.aendStatus = r.aendBemerkung = true;
    r.status = 4;
    // Contains both kinds of quotes, so it arrives intact only if the value is bound or escaped
    // correctly on every engine.
    r.bemerkung = "it's \"quoted\"";
    RunIdUpdate(*db->conn, GlobalChangeUpdate(r), Ids(2400));
    EXPECT_EQ(db->column("SELECT COUNT(*) FROM bestellen WHERE Status=4"), QStringList{"2400"});
    EXPECT_EQ(db->column("SELECT COUNT(*) FROM bestellen WHERE Bemerkung='it''s \"quoted\"'"), QStringList{"2400"});
    RunIdUpdate(*db->conn, ArchiveUpdate(), Ids(2500));
    EXPECT_EQ(db->column("SELECT COUNT(*) FROM bestellen WHERE Archiv=1"), QStringList{"2500"});
}

TEST_P(OrderArchive, FailureInTheSecondChunkChangesNothing) {
    const QString kind = QString::fromLatin1(GetParam());
    // line 1500 is refused: it lies in the second chunk
    if (kind == QLatin1String("sqlite"))
        ASSERT_TRUE(db->exec("CREATE TRIGGER refuse BEFORE UPDATE ON bestellen WHEN OLD.ID = 1500 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    else if (kind == QLatin1String("postgresql")) {
        // In PostgreSQL a trigger calls a function, which has to exist before the trigger is
        // created.
        ASSERT_TRUE(db->exec("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF OLD.ID = 1500 THEN "
                             "RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        ASSERT_TRUE(db->exec("CREATE TRIGGER refuse BEFORE UPDATE ON bestellen FOR EACH ROW EXECUTE FUNCTION refuse()"));
    } else {
        ASSERT_TRUE(db->exec("CREATE TRIGGER refuse BEFORE UPDATE ON bestellen FOR EACH ROW BEGIN IF OLD.ID = 1500 THEN "
                             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'; END IF; END"));
    }
    std::vector<QString> seen;
    // Records the updates that reach the connection. The refused statement is counted as well,
    // which makes two. The lambda refers to the local vector, so the listener is removed before
    // the test ends.
    const int hook = db->conn->AddStatementListener([&seen](const QString& sql, StatementKind) {
        if (sql.startsWith(QLatin1String("UPDATE bestellen"))) seen.push_back(sql);
    });
    EXPECT_ANY_THROW(RunIdUpdate(*db->conn, ArchiveUpdate(), Ids(2500)));
    db->conn->RemoveStatementListener(hook);
    EXPECT_EQ(seen.size(), 2u);  // the third chunk never ran
    EXPECT_EQ(db->column("SELECT COUNT(*) FROM bestellen WHERE Archiv=1"), QStringList{"0"});
    // The failed run must also close its transaction, or later statements on this connection would
    // still belong to it.
    EXPECT_FALSE(db->conn->InTransaction());
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderArchive, ::testing::Values("sqlite", "postgresql", "mariadb"));

}  // namespace
