// The project export file: a project with what it refers to copied into an SQLite file with
// the program's schema, rows by ID, nothing twice; a failure leaves the file as it was.
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>
#include <map>

#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/dialect.h"
#include "database/tabledefs.h"
#include "exchange/projectexport.h"
#include "foundation/uErrMessages.h"
#include "../database/schema_testdb.h"
#include "database/queryfactory.h"
#include "programdb.h"
#include "testutil.h"

namespace vorak {
namespace {

// Exports projects by ID from a seeded program database and reads the resulting SQLite file back
// through a connection of its own. The fixture opens the database, runs kSeed and names the target
// path, while inFile and ids turn the file's contents into strings that can be compared as a
// whole. The server test puts the same seed into a scratch database and compares row counts. The
// expected IDs and counts follow from kSeed by hand, so a changed seed row needs its expectations
// changed as well.
const QStringList kTables = {"projekt", "projektversion", "projektpos", "historie", "bauteil", "bauteilvariante",
                             "bauteiladr", "tree_typ", "kiste", "gehause", "adr", "foto"};

// The order matters: a row comes after the rows it refers to. projekt and projektversion refer to
// each other, so project 50 is inserted with NULL and gets its ProjektVersion_ID by an UPDATE once
// version 2 exists. The same statements also run on the servers, so they must stay within SQL that
// all the tested engines accept. IDs and values without a use in project 50, such as part 3,
// address 3 and box 3, are there to show what must stay behind.
const char* const kSeed[] = {

                 "INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'Bauteile'), (2, 1, 'Widerstände'), (3, 2, 'SMD'), (4, NULL, 'Andere')",
                 "INSERT INTO kiste (ID, ID_ID, Bezeichnung) VALUES (1, NULL, 'Regal'), (2, 1, 'Kiste A'), (3, NULL, 'Fremd')",
                 "INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (1, NULL, 'jpg'), (2, 1, 'jpg'), (3, 1, 'png'), (4, NULL, 'jpg')",
                 "INSERT INTO gehause (ID, Bezeichnung) VALUES (1, '0805'), (2, 'TO-92')",
                 "INSERT INTO adr (ID, Bezeichnung, Foto_ID) VALUES (1, 'Reichelt', NULL), (2, 'Kunde', 4), (3, 'Fremd', NULL)",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Foto_ID, IDGUID) VALUES (1, 3, 'R 10k', 1, '{g1}'), "
                 "(2, 4, 'BC547', NULL, '{g2}'), (3, 4, 'Fremd', NULL, NULL)",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Gehause_ID, Adr_ID) VALUES "
                 "(10, 1, '0805', 1, 1), (20, 2, 'TO-92', 2, NULL), (30, 3, 'fremd', 2, 3)",
                 // variant 10 lies in two compartments of box 2 (in box 1) and, unboxed, once more;
                 // the variant of the other part in box 3
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge) VALUES "
                 "(80, 1, 10, 2, 'A1', 5), (81, 1, 10, 2, 'A2', 3), (82, 1, 10, NULL, NULL, 1), (83, 3, 30, 3, 'B1', 2)",
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, BestellNr) VALUES "
                 "(100, 1, 1, 10, 'R-0805'), (101, 1, 1, NULL, 'R-any'), (200, 2, 1, NULL, 'BC'), (201, 2, 1, 20, 'BC-TO92'), (300, 3, 3, NULL, 'F')",
                 // P 50 with its version row 51; Q 60 sharing the part 1
                 "INSERT INTO projekt (ID, ID_ID_Version, ProjektVersion_ID, Adr_ID, Bezeichnung, IDGUID) VALUES "
                 "(50, NULL, NULL, 2, 'Netzteil', '{p}'), (51, 50, NULL, NULL, 'Netzteil V1', NULL), (60, NULL, NULL, NULL, 'Verstärker', NULL)",
                 "INSERT INTO projektversion (ID, ID_ID, Projekt_ID, Bezeichnung) VALUES (1, NULL, 50, 'V1'), (2, 1, 50, 'V2')",
                 "UPDATE projekt SET ProjektVersion_ID=2 WHERE ID=50",
                 "INSERT INTO adr (ID, Bezeichnung) VALUES (4, 'Kontakt')",
                 "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung) VALUES (3, 50, 'Angebot')",
                 // position 502: a variant of another part
                 "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Bezeichnung) VALUES "
                 "(501, 50, 1, 10, 'R1'), (502, 50, 2, 30, 'T1'), (511, 51, 3, 30, 'alt'), (601, 60, 1, 10, 'R9')",
                 "INSERT INTO historie (ID, Projekt_ID, ProjektPos_ID, Kosten_ID, Adr_ID, AdrK_ID, Bezeichnung) VALUES "
                 "(700, 50, 501, 3, 2, 4, 'Reparatur')"};

class ProjectExportFile : public ::testing::Test {
protected:
    // The program database must be open before DB() can run the seed. file_ is just a path here;
    // the first export creates the file.
    void SetUp() override {
        test::OpenProgramSqlite(dir_.file(QStringLiteral("main.sq3")));
        for (const char* sql : kSeed) DB().ExecSQL(QString::fromUtf8(sql));
        file_ = dir_.file(QStringLiteral("ProjektExport.sq3"));
    }
    // Runs before the members are destroyed, so the database is closed while dir_ still exists.
    void TearDown() override {
        test::CloseProgramSqlite();
    }
    // Runs sql on the file; the first column of each row, "|"-joined with the rest.
    QStringList inFile(const QString& sql) {
        // A fresh name per call, because addDatabase with a name already in use would replace that
        // connection.
        const QString name = QStringLiteral("check_") + QUuid::createUuid().toString(QUuid::Id128);
        QStringList out;
        {
            // The block ends the life of c and q before removeDatabase, which Qt requires: a
            // connection still referred to cannot be removed cleanly.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(file_);
            if (!c.open()) return {QStringLiteral("<no file>")};
            QSqlQuery q(c);
            // A failed statement yields its error text as a row, so a comparison fails with the
            // reason shown; next() then returns false and the loop is skipped.
            if (!q.exec(sql)) out << QStringLiteral("<error> ") + q.lastError().text();
            while (q.next()) {
                QStringList row;
                // NULL becomes a word of its own, so it cannot be confused with an empty string,
                // as in "NULL|NULL|NULL|NULL|Reparatur".
                for (int i = 0; i < q.record().count(); ++i) row << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                out << row.join(QLatin1Char('|'));
            }
        }
        QSqlDatabase::removeDatabase(name);
        return out;
    }
    // Collects the IDs of the tables in kTables as text. A missing table gives an error text
    // instead of an empty list, so two results are equal only if the tables could be read alike.
    std::map<QString, QStringList> ids() {
        std::map<QString, QStringList> m;
        for (const QString& t : kTables) m[t] = inFile(QStringLiteral("SELECT ID FROM ") + t + QStringLiteral(" ORDER BY ID"));
        return m;
    }
    test::TempDir dir_;
    QString file_;
};

// The references are followed from project 50. Positions 501 and 502 lead to parts 1 and 2; part 1
// has type 3, whose parents are 2 and 1, and part 2 has type 4. Address 2 comes from the project,
// address 1 from variant 10 and the offers. Address 4 is named by the history row alone and stays
// out.
TEST_F(ProjectExportFile, TheProjectWithWhatItRefersTo) {
    ExportProject(DB(), file_, 50);
    const auto m = ids();
    const std::map<QString, QStringList> expected = {
        {"projekt", {"50", "51"}},        // the version row with the project
        {"projektversion", {"1", "2"}},   // the version and its parent
        {"projektpos", {"501", "502"}},   // the base project's positions only
        {"historie", {"700"}},
        {"bauteil", {"1", "2"}},
        {"bauteilvariante", {"10"}},      // 30 belongs to another part than position 502's
        {"bauteiladr", {"100", "200"}},   // 1 with its variant 10; 2 without a variant
        {"tree_typ", {"1", "2", "3", "4"}},
        {"kiste", {"1", "2"}},            // the box of variant 10's stock places and its parent
        {"gehause", {"1"}},
        {"adr", {"1", "2"}},
        {"foto", {"1", "2", "3", "4"}},   // the head with its two members, the address's picture
    };
    for (const auto& [table, rows] : expected) EXPECT_EQ(m.at(table), rows) << table.toStdString();
    // The seed row holds 501, 3, 2 and 4 in these columns. They arrive as NULL even though
    // position 501 and address 2 are in the file.
    EXPECT_EQ(inFile(QStringLiteral("SELECT ProjektPos_ID, Kosten_ID, Adr_ID, AdrK_ID, Bezeichnung FROM historie")),
              QStringList{QStringLiteral("NULL|NULL|NULL|NULL|Reparatur")});
    // Parts 1 and 2 and project 50 have an IDGUID in the seed, so a count of 0 shows that it was
    // dropped on the way. Both columns must exist in each table, or the answer is an error text
    // rather than "0".
    for (const QString& t : kTables)
        EXPECT_EQ(inFile(QStringLiteral("SELECT COUNT(*) FROM ") + t + QStringLiteral(" WHERE IDGUID IS NOT NULL OR IDGUIDT IS NOT NULL")),
                  QStringList{QStringLiteral("0")})
            << t.toStdString();
    // the file has the whole schema
    EXPECT_EQ(inFile(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name IN ('wissen', 'opl', 'bestellen')")),
              QStringList{QStringLiteral("3")});
}

TEST_F(ProjectExportFile, ASecondRunAndASecondProjectAddOnlyWhatIsNew) {
    ExportProject(DB(), file_, 50);
    const auto first = ids();
    ExportProject(DB(), file_, 50);
    // Compares the ID lists of the tables in kTables, so a row added twice or lost in one of them
    // shows up.
    EXPECT_EQ(ids(), first);
    // Project 60 has one position, 601, on part 1 with variant 10, which the file already has.
    // What is new is therefore project 60, position 601 and offer 101, the offer of part 1 that
    // names no variant.
    ExportProject(DB(), file_, 60);
    const auto both = ids();
    EXPECT_EQ(both.at("projekt"), (QStringList{"50", "51", "60"}));
    EXPECT_EQ(both.at("projektpos"), (QStringList{"501", "502", "601"}));
    // the shared part, its variant and its offers once
    EXPECT_EQ(both.at("bauteil"), first.at("bauteil"));
    EXPECT_EQ(both.at("bauteilvariante"), first.at("bauteilvariante"));
    // a variant already in the file takes the offers of no variant along
    EXPECT_EQ(both.at("bauteiladr"), (QStringList{"100", "101", "200"}));
}

// The file starts with project 60, so there is content to lose. Project 60 has no history row;
// project 50 has one, and that is where the export is made to fail.
TEST_F(ProjectExportFile, AFailureLeavesTheFileAsItWasAndTheNextRunWorks) {
    ExportProject(DB(), file_, 60);
    const auto before = ids();
    {
        // a trigger of the file refuses the history row
        const QString name = QStringLiteral("trig_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(file_);
            ASSERT_TRUE(c.open());
            QSqlQuery q(c);
            // The trigger is stored in the file itself, so it also fires for the connection the
            // export opens. RAISE(ABORT) makes the INSERT into historie fail.
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON historie BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        }
        QSqlDatabase::removeDatabase(name);
    }
    EXPECT_THROW(ExportProject(DB(), file_, 50), std::exception);
    // Rows of project 50 written before the refused one would appear here if the export did not
    // take them back.
    EXPECT_EQ(ids(), before);
    {
        const QString name = QStringLiteral("trig_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(file_);
            ASSERT_TRUE(c.open());
            QSqlQuery q(c);
            // Closing the first connection did not remove the trigger, so it has to be dropped
            // before the export can succeed.
            ASSERT_TRUE(q.exec(QStringLiteral("DROP TRIGGER refuse")));
        }
        QSqlDatabase::removeDatabase(name);
    }
    ExportProject(DB(), file_, 50);
    EXPECT_EQ(ids().at("historie"), QStringList{QStringLiteral("700")});
}

// The database in use on a test server: the same rows arrive in the SQLite file.
class ProjectExportServer : public ::testing::TestWithParam<const char*> {};

TEST_P(ProjectExportServer, TheProjectArrivesFromTheServer) {
    SCHEMA_SCRATCH_SERVER(s, GetParam());
    InitTableList();
    DataBaseTypeIndex = s->type;
    {
        // The quotes object lives as long as this block, so the quoting for the server's type
        // covers the creation of the tables.
        const test::ScopedQuotes quotes(s->type);
        SchemaConnection = s->conn.get();
        SchemaDBType = s->type;
        std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
        CreateTables2(*q, s->type, false, false);
        // The global pointer is cleared here, because the connection belongs to s and ends with
        // this test.
        SchemaConnection = nullptr;
        SchemaDBType = 0;
    }
    ResetSchemaState();
    // Set once more after the reset, so the export runs with the server's type.
    DataBaseTypeIndex = s->type;
    TZQuery::ClearColumnCache();
    // ASSERT, since later statements refer to rows of earlier ones and would fail for a misleading
    // reason.
    for (const char* sql : kSeed) ASSERT_TRUE(s->exec(QString::fromUtf8(sql))) << sql;
    test::TempDir dir;
    const QString file = dir.file(QStringLiteral("ProjektExport.sq3"));
    ExportProject(*s->conn, file, 50);
    // The second export makes the counts below also prove that nothing is added twice.
    ExportProject(*s->conn, file, 50);
    const QString name = QStringLiteral("srv_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(file);
        ASSERT_TRUE(c.open());
        QSqlQuery q(c);
        // The numbers match the ID lists of the SQLite test: projekt has 50 and 51, bauteiladr has
        // 100 and 200.
        const std::pair<const char*, int> counts[] = {{"projekt", 2}, {"projektpos", 2}, {"historie", 1}, {"bauteil", 2},
                                                      {"bauteilvariante", 1}, {"bauteiladr", 2}, {"tree_typ", 4}, {"foto", 4}};
        for (const auto& [table, n] : counts) {
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), n) << table;
        }
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Bezeichnung, ProjektPos_ID FROM historie")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("Reparatur"));
        EXPECT_TRUE(q.value(1).isNull());
    }
    QSqlDatabase::removeDatabase(name);
    ResetSchemaState();
    // The type is global to the process, so it is put back for the tests that follow.
    DataBaseTypeIndex = 0;
}

// Each name becomes GetParam() and selects the server for one run of the test.
INSTANTIATE_TEST_SUITE_P(Servers, ProjectExportServer, ::testing::Values("postgresql", "mariadb"));

}  // namespace
}  // namespace vorak
