// Integrity checks on SQLite: deleted, nulled and reported references, the stop on parts
// without a type, numbered duplicate names, NULL flags and orphaned pictures.
#include <gtest/gtest.h>

#include "database/integrity.h"
#include "schema_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

class Integrity : public ::testing::Test {
protected:
    void SetUp() override {
        s = ScratchDb::sqlite(dir.file(QStringLiteral("i.sq3")));
        createTables(*s);
        for (const char* sql : {"INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'Widerstände')",
                                "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'R1')",
                                "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (1, 1, 'SMD')",
                                "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Lieferant')",
                                "INSERT INTO projekt (ID, Bezeichnung) VALUES (1, 'P1')",
                                "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'K1')"})
            ASSERT_TRUE(s->exec(QString::fromUtf8(sql))) << sql;
        q.reset(CreateQuery(s->conn.get()));
    }
    void exec(std::initializer_list<const char*> sqls) {
        for (const char* sql : sqls) ASSERT_TRUE(s->exec(QString::fromUtf8(sql))) << sql;
    }
    TempDir dir;
    std::unique_ptr<ScratchDb> s;
    std::unique_ptr<TZQuery> q;
};

}  // namespace

TEST_F(Integrity, CleanDatabasePasses) {
    LogCapture log;
    EXPECT_TRUE(CheckIntegrity(*q, dbtSQLite));
    EXPECT_TRUE(log.has(QStringLiteral("Start check integrity")));
    EXPECT_FALSE(s->conn->InTransaction());
}

TEST_F(Integrity, BrokenReferencesAreDeletedNulledOrLeftAsTheirKindAsks) {
    exec({"INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID) VALUES (1, 1, 0), (2, 1, 1)",
          "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID) SELECT 3, 1, NULL WHERE 0",  // NOT NULL column: no NULL row possible
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID) VALUES (1, 99, 1, 1), (2, 1, 1, 1)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID) VALUES (1, 1, 0)",
          "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, AdrK_ID) VALUES (1, 1, 'KV', 77)",
          "INSERT INTO bestellen (ID, Lief2_Adr_ID, Lief1_Adr_ID) VALUES (1, 55, 1)"});
    LogCapture log;
    EXPECT_FALSE(CheckIntegrity(*q, dbtSQLite));
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM bauteiladr")), QStringList{"2"});
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity: delete bauteiladr.ID[1] Adr_ID is 0")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM bauteilkiste")), QStringList{"2"});
    const CapturedLine* del = log.find(QStringLiteral("CheckIntegrity W: Del bauteilkiste: bauteil_ID=99"));
    ASSERT_NE(del, nullptr);
    EXPECT_EQ(del->colour, 0x00AFAF);
    EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(Bauteil_ID, 'null') FROM projektpos")), QStringList{"null"});
    EXPECT_EQ(log.countStartingWith(QStringLiteral("CheckIntegrity W: projektpos")), 0);
    EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(AdrK_ID, 'null') FROM kosten")), QStringList{"null"});
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity W: kosten: adrK_ID=77")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(Lief2_Adr_ID, 'null') || ':' || Lief1_Adr_ID FROM bestellen")), QStringList{"null:1"});
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity W: bestellen: Lief2_adr_ID=55")));
    // Repaired: the next run finds nothing.
    EXPECT_TRUE(CheckIntegrity(*q, dbtSQLite));
}

TEST_F(Integrity, PartWithoutTypeStopsTheCheckAndIsKept) {
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 42, 'Ohne Typ')",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID) VALUES (7, 99, 1)"});
    LogCapture log;
    try {
        CheckIntegrity(*q, dbtSQLite);
        ADD_FAILURE() << "no stop";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), IntegrityStopText());
    }
    TraceClear();
    EXPECT_TRUE(log.has(QStringLiteral("CheckIntegrity E: Nicht alle \"Bauteile-F2\" sind mit Typen hinterlegt!")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM bauteil")), QStringList{"2"});
    // Everything of the stopped run is rolled back.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM bauteilkiste")), QStringList{"1"});
    EXPECT_FALSE(s->conn->InTransaction());
}

TEST_F(Integrity, ReferencesIntoAnEmptyTableAreTested) {
    exec({"INSERT INTO historie (ID, Bezeichnung, Kosten_ID) VALUES (1, 'H', 5)"});
    EXPECT_FALSE(CheckIntegrity(*q, dbtSQLite));
    EXPECT_EQ(s->column(QStringLiteral("SELECT IFNULL(Kosten_ID, 'null') FROM historie")), QStringList{"null"});
}

TEST_F(Integrity, DuplicateNamesGetTheNextFreeNumbers) {
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'C'), (3, 1, 'C'), (4, 1, 'C'), (5, 1, 'C 2')",
          "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (2, NULL, 'Widerstände'), (3, 1, 'SMD'), (4, 1, 'SMD')"});
    LogCapture log;
    EXPECT_FALSE(CheckDoubleEntry(*q, dbtSQLite));
    EXPECT_EQ(s->column(QStringLiteral("SELECT Bezeichnung FROM bauteil WHERE ID BETWEEN 2 AND 5 ORDER BY ID")),
              (QStringList{"C 1", "C 3", "C 4", "C 2"}));
    EXPECT_TRUE(log.has(QStringLiteral("Error in \"Bauteil-F2\", same description found!")));
    EXPECT_TRUE(log.has(QStringLiteral("   -> \"C\"")));
    EXPECT_TRUE(log.has(QStringLiteral("     - Rename: ID.3 \"C\" to \"C 3\"")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT Bezeichnung FROM tree_typ ORDER BY ID")).join('|').toStdString(),
              "Widerstände 1|Widerstände 2|SMD 1|SMD 2");
    EXPECT_TRUE(CheckDoubleEntry(*q, dbtSQLite));
}

TEST_F(Integrity, NullFlagsAreCorrectedWithTheirLine) {
    exec({"INSERT INTO adr (ID, Bezeichnung, Kunde) VALUES (2, 'X', NULL)", "UPDATE adr SET Privat = NULL"});
    LogCapture log;
    EXPECT_TRUE(CheckDefaultValue(*q, dbtSQLite));
    EXPECT_TRUE(log.has(QStringLiteral("Table adr.Kunde has NULL values -> corrected")));
    EXPECT_TRUE(log.has(QStringLiteral("Table adr.Privat has NULL values -> corrected")));
    EXPECT_FALSE(log.has(QStringLiteral("Table adr.Lieferant has NULL values -> corrected")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM adr WHERE Kunde IS NULL OR Privat IS NULL")), QStringList{"0"});
}

TEST_F(Integrity, UnreferencedPicturesGoWithTheirChain) {
    exec({"INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (1, NULL, 'png'), (2, 1, 'png'), (3, NULL, 'png'), (4, 3, 'png')",
          "UPDATE adr SET Foto_ID = 3"});
    LogCapture log;
    EXPECT_FALSE(CheckFotos(*q, dbtSQLite));
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID FROM foto ORDER BY ID")), (QStringList{"3", "4"}));
    EXPECT_TRUE(log.has(QStringLiteral(" Foto delete: 1")));
    EXPECT_TRUE(CheckFotos(*q, dbtSQLite));
}
