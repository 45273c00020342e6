// Technical-data names over the TecData columns of two SQLite tables (variants and packages).
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "config/konfig_tecdata.h"
#include "database/tabledefs.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Every test starts with a fresh SQLite file holding just the two tables and with an empty list of
// log lines. The helpers write and read the raw TecData text, blanks included.
class TecDataNames : public ::testing::Test {
protected:
    void SetUp() override {
        db = ScratchDb::sqlite(dir.file(QStringLiteral("t.sq3")));
        createTables(*db, {QStringLiteral("bauteilvariante"), QStringLiteral("gehause")});
        InitTableList();
        // The hook is installed through a free function and captures this, so TearDown has to
        // replace it before the fixture is gone.
        SetLogHook([this](const QString& line, int, TColor) { log << line; });
    }
    void TearDown() override { SetLogHook({}); }
    // A variant row also needs a Bauteil_ID, so %2 and %3 add that column and its value 1; for
    // gehause both stay empty. When the insert fails, ASSERT_TRUE leaves just this helper and the
    // test runs on, marked as failed.
    void put(const char* table, int id, const QString& tecData) {
        const bool variant = QLatin1String(table) == QLatin1String("bauteilvariante");
        QSqlQuery q(db->conn->Handle());
        q.prepare(QStringLiteral("INSERT INTO %1 (ID, Bezeichnung, %2TecData) VALUES (?, 'x', %3?)")
                      .arg(QLatin1String(table))
                      .arg(variant ? QStringLiteral("Bauteil_ID, ") : QString(), variant ? QStringLiteral("1, ") : QString()));
        q.addBindValue(id);
        q.addBindValue(tecData);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QString tec(const char* table, int id) {
        return db->column(QStringLiteral("SELECT TecData FROM %1 WHERE ID=%2").arg(QLatin1String(table)).arg(id)).value(0);
    }
    test::TempDir dir;
    FakeClock clock;
    std::unique_ptr<ScratchDb> db;
    QStringList log;
};

}  // namespace

TEST_F(TecDataNames, TheTablesAreThoseWithATecDataColumn) {
    const QStringList tables = TecDataTables(*db->conn);
    EXPECT_EQ(tables, (QStringList{"bauteilvariante", "gehause"}));
}

// "Tol" and "tol" count as one name, and the form met first, in the variants, stays. The "x"
// inside "A" is not listed, and neither the blank text nor the array adds a name. A plain
// character sort would give A, Tol, b.
TEST_F(TecDataNames, RefreshListsEachNameOnceInItsFirstFormSortedWithoutCase) {
    put("bauteilvariante", 1, QStringLiteral("{ \"Tol\" : \"5%\", \"b\" : 1 }"));
    put("bauteilvariante", 2, QStringLiteral("   "));
    put("gehause", 3, QStringLiteral("{ \"tol\" : \"1%\", \"A\" : {\"x\": 1} }"));
    put("gehause", 4, QStringLiteral("[1,2]"));
    put("gehause", 5, QStringLiteral("not json"));
    EXPECT_EQ(CollectTecDataNames(*db->conn), (QStringList{"A", "b", "Tol"}));
    EXPECT_TRUE(log.contains(QStringLiteral("W: TecData not JSON: gehause"))) << log.join('\n').toStdString();
}

// Names match with their case here: in row 1 "Spannung" is renamed while "spannung" stays beside
// it. The value 5 stays a number and true stays a boolean.
TEST_F(TecDataNames, RenameKeepsPlaceAndValueTypesAndLogsPerTable) {
    put("bauteilvariante", 1, QStringLiteral("{ \"a\" : \"1\", \"Spannung\" : 5, \"spannung\" : \"x\", \"X\" : { \"a\" : [1, 2] } }"));
    put("bauteilvariante", 2, QStringLiteral("{ \"Spannung\" : \"12V\" }"));
    put("gehause", 3, QStringLiteral("{ \"Spannung\" : true }"));
    put("gehause", 4, QStringLiteral("{ \"Wert\" : \"Spannung\" }"));  // only as a value
    const QString untouched = QStringLiteral("{\"Wert\":\"Spannung\"}");
    // This text has no blanks, so a rewrite in the spaced form would show even though the name is
    // unchanged.
    put("gehause", 5, untouched);
    const auto counts = RenameTecData(*db->conn, QStringLiteral("Spannung"), QStringLiteral("Spannung max"));
    EXPECT_EQ(counts, (std::vector<std::pair<QString, int>>{{"bauteilvariante", 2}, {"gehause", 1}}));
    EXPECT_EQ(tec("bauteilvariante", 1),
              QStringLiteral("{ \"a\" : \"1\", \"Spannung max\" : 5, \"spannung\" : \"x\", \"X\" : { \"a\" : [1, 2] } }"));
    EXPECT_EQ(tec("bauteilvariante", 2), QStringLiteral("{ \"Spannung max\" : \"12V\" }"));
    EXPECT_EQ(tec("gehause", 3), QStringLiteral("{ \"Spannung max\" : true }"));
    EXPECT_EQ(tec("gehause", 5), untouched);
    EXPECT_EQ(log, (QStringList{"Rename bauteilvariante.TecData from: Spannung to: Spannung max Count: 2",
                                "Rename gehause.TecData from: Spannung to: Spannung max Count: 1"}));
}

// The comma goes with the member, and an object that loses its last member becomes "{}" without
// inner blanks.
TEST_F(TecDataNames, RenameToNothingDropsTheMember) {
    put("bauteilvariante", 1, QStringLiteral("{ \"Tol\" : 1, \"B\" : 2 }"));
    put("gehause", 2, QStringLiteral("{ \"Tol\" : 1 }"));
    RenameTecData(*db->conn, QStringLiteral("Tol"), QString());
    EXPECT_EQ(tec("bauteilvariante", 1), QStringLiteral("{ \"B\" : 2 }"));
    EXPECT_EQ(tec("gehause", 2), QStringLiteral("{}"));
}

// Row 1 would end up with two members called Tol2, row 2 is broken JSON and row 3 is an array.
// None of them stops row 4, the one row counted; gehause, with nothing renamed, does not appear in
// the counts.
TEST_F(TecDataNames, RowsThatCannotBeRenamedAreKeptAndTheOthersRenamed) {
    const QString clash = QStringLiteral("{ \"Tol\" : 1, \"Tol2\" : 2 }");
    put("bauteilvariante", 1, clash);
    put("bauteilvariante", 2, QStringLiteral("{ \"Tol\" : \"broken"));
    put("bauteilvariante", 3, QStringLiteral("[\"Tol\"]"));
    put("bauteilvariante", 4, QStringLiteral("{ \"Tol\" : 3 }"));
    const auto counts = RenameTecData(*db->conn, QStringLiteral("Tol"), QStringLiteral("Tol2"));
    EXPECT_EQ(counts, (std::vector<std::pair<QString, int>>{{"bauteilvariante", 1}}));
    EXPECT_EQ(tec("bauteilvariante", 1), clash);
    EXPECT_EQ(tec("bauteilvariante", 3), QStringLiteral("[\"Tol\"]"));
    EXPECT_EQ(tec("bauteilvariante", 4), QStringLiteral("{ \"Tol2\" : 3 }"));
    EXPECT_TRUE(log.contains(QStringLiteral("W: Rename bauteilvariante.TecData ID 1: Tol2 exists, row kept")));
    EXPECT_TRUE(log.contains(QStringLiteral("W: TecData not JSON: bauteilvariante ID 2")));
    EXPECT_TRUE(log.contains(QStringLiteral("Rename bauteilvariante.TecData from: Tol to: Tol2 Count: 1")));
}

// As an unescaped LIKE pattern 50%_x would also match 50abx: % takes "a" and _ takes "b". Row 3
// holds both names and only the exact one may change.
TEST_F(TecDataNames, LikeWildcardsInTheOldNameMatchThemselvesOnly) {
    put("bauteilvariante", 1, QStringLiteral("{ \"50%_x\" : 1 }"));
    put("bauteilvariante", 2, QStringLiteral("{ \"50abx\" : 1 }"));
    put("bauteilvariante", 3, QStringLiteral("{ \"50%_x\" : 1, \"50abx\" : 2 }"));
    QStringList selects;
    // The listener writes to a local list while the connection belongs to the fixture, so it is
    // removed before the list goes out of scope.
    const int id = db->conn->AddStatementListener([&](const QString& sql, StatementKind) {
        if (sql.contains(QLatin1String("TecData LIKE"))) selects << sql;
    });
    RenameTecData(*db->conn, QStringLiteral("50%_x"), QStringLiteral("p"));
    db->conn->RemoveStatementListener(id);
    EXPECT_EQ(tec("bauteilvariante", 1), QStringLiteral("{ \"p\" : 1 }"));
    EXPECT_EQ(tec("bauteilvariante", 2), QStringLiteral("{ \"50abx\" : 1 }"));
    EXPECT_EQ(tec("bauteilvariante", 3), QStringLiteral("{ \"p\" : 1, \"50abx\" : 2 }"));
    ASSERT_FALSE(selects.isEmpty());
    EXPECT_TRUE(selects.first().contains(QLatin1String("ESCAPE"))) << selects.first().toStdString();
    EXPECT_FALSE(selects.first().contains(QLatin1String("50%"))) << "the name is bound, not written into the statement";
}

// The variants come first, so row 1 has already changed when the trigger stops the update of
// gehause. ABORT undoes just the failing statement; the old text in row 1 needs a rollback of the
// transaction. No count line may be logged for a rename that was undone.
TEST_F(TecDataNames, AFailingTableRollsTheWholeRenameBack) {
    put("bauteilvariante", 1, QStringLiteral("{ \"Tol\" : 1 }"));
    put("gehause", 2, QStringLiteral("{ \"Tol\" : 1 }"));
    ASSERT_TRUE(db->exec(QStringLiteral("CREATE TRIGGER nog BEFORE UPDATE ON gehause BEGIN SELECT RAISE(ABORT, 'no'); END")));
    EXPECT_ANY_THROW(RenameTecData(*db->conn, QStringLiteral("Tol"), QStringLiteral("T")));
    EXPECT_EQ(tec("bauteilvariante", 1), QStringLiteral("{ \"Tol\" : 1 }"));
    EXPECT_TRUE(log.isEmpty());
}

// Unlike RenameTecData, this match ignores case: "tol" finds "Tol" in the second line, and the
// later exact "tol" stays. An empty new name leaves an empty line behind, so the number of lines
// does not change.
TEST_F(TecDataNames, TheFirstListLineOfTheOldNameTakesTheNewOne) {
    EXPECT_EQ(RenameTecDataLine(QStringLiteral("a\nTol\ntol"), QStringLiteral("tol"), QStringLiteral("T")),
              QStringLiteral("a\nT\ntol"));
    EXPECT_EQ(RenameTecDataLine(QStringLiteral("a\nTol"), QStringLiteral("Tol"), QString()), QStringLiteral("a\n"));
}
