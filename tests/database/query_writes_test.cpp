// Statements a query writes per dialect, and real round trips on SQLite, PostgreSQL and
// MariaDB.
#include <gtest/gtest.h>

#include "dataset_testutil.h"
#include "database/dataset.h"

using namespace vorak;

// Checks how TZQuery writes to the database: first the statement text built for each SqlFamily,
// then Post, Delete and the refresh calls on live databases. The live tests mostly attach a
// dstest::Statements recorder to the connection, clear it before a step, and compare how many
// statements the step sent and how they begin. roundTrip holds the scenario shared by the engines,
// and each engine's test passes it a CREATE TABLE template in that engine's own syntax. The last
// tests cover a query's own refresh statement, the re-reading of one row and a bound value in a
// select list.
TEST(QueryWrites, GoldenTextsPerDialect) {
    struct Case {
        SqlFamily fam;
        const char* insert;
        const char* update;
        const char* del;
    };
    const QStringList cols = {"Bezeichnung", "Menge"};
    // Table and column names are treated differently: Bauteil becomes bauteil for PostgreSQL and
    // BAUTEIL for Firebird, while the column names keep their case everywhere. The way to the new
    // key differs too: RETURNING for PostgreSQL and Firebird, a second SELECT for MSSQL, and
    // nothing in the text for SQLite and MySQL.
    const std::vector<Case> cases = {
        {SqlFamily::SQLite, "INSERT INTO `Bauteil` (`Bezeichnung`, `Menge`) VALUES (?, ?)",
         "UPDATE `Bauteil` SET `Bezeichnung`=?, `Menge`=? WHERE `ID`=?", "DELETE FROM `Bauteil` WHERE `ID`=?"},
        {SqlFamily::MySQL, "INSERT INTO `Bauteil` (`Bezeichnung`, `Menge`) VALUES (?, ?)",
         "UPDATE `Bauteil` SET `Bezeichnung`=?, `Menge`=? WHERE `ID`=?", "DELETE FROM `Bauteil` WHERE `ID`=?"},
        {SqlFamily::PostgreSQL, "INSERT INTO \"bauteil\" (\"Bezeichnung\", \"Menge\") VALUES (?, ?) RETURNING \"ID\"",
         "UPDATE \"bauteil\" SET \"Bezeichnung\"=?, \"Menge\"=? WHERE \"ID\"=?", "DELETE FROM \"bauteil\" WHERE \"ID\"=?"},
        {SqlFamily::Firebird, "INSERT INTO \"BAUTEIL\" (\"Bezeichnung\", \"Menge\") VALUES (?, ?) RETURNING \"ID\"",
         "UPDATE \"BAUTEIL\" SET \"Bezeichnung\"=?, \"Menge\"=? WHERE \"ID\"=?", "DELETE FROM \"BAUTEIL\" WHERE \"ID\"=?"},
        {SqlFamily::MSSQL, "INSERT INTO \"Bauteil\" (\"Bezeichnung\", \"Menge\") VALUES (?, ?); SELECT SCOPE_IDENTITY()",
         "UPDATE \"Bauteil\" SET \"Bezeichnung\"=?, \"Menge\"=? WHERE \"ID\"=?", "DELETE FROM \"Bauteil\" WHERE \"ID\"=?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insert);
        EXPECT_EQ(BuildInsertSQL(c.fam, "Bauteil", cols).sql, QString::fromUtf8(c.insert));
        EXPECT_EQ(BuildUpdateSQL(c.fam, "Bauteil", cols).sql, QString::fromUtf8(c.update));
        // The column list gives the binding order, so ID comes last, for the marker in the WHERE
        // clause: three names for three markers.
        EXPECT_EQ(BuildUpdateSQL(c.fam, "Bauteil", cols).columns, (QStringList{"Bezeichnung", "Menge", "ID"}));
        EXPECT_EQ(BuildDeleteSQL(c.fam, "Bauteil").sql, QString::fromUtf8(c.del));
    }
    // names are quoted, never spliced raw
    EXPECT_EQ(QuoteIdentFor(SqlFamily::SQLite, "a`b"), "`a``b`");
    // A quote character inside a name is doubled so that it cannot end the identifier early.
    EXPECT_EQ(QuoteIdentFor(SqlFamily::PostgreSQL, "a\"b"), "\"a\"\"b\"");
    // Without columns the usual form would be "() VALUES ()", which SQLite rejects, so the row is
    // built from defaults alone.
    EXPECT_EQ(BuildInsertSQL(SqlFamily::SQLite, "t", {}).sql, "INSERT INTO `t` DEFAULT VALUES");
}

namespace {

// The template must contain %1 for the table name and create ID as a generated key, Bezeichnung
// with length 100, Menge with default 7 and Datum as a date, because the checks below rely on
// these. The steps build on each other: the first row is inserted, changed to 9 and finally
// deleted, and the second row is what remains for the last block.
void roundTrip(dstest::Db& db, const QString& createTemplate) {
    const QString t = db.table("h2ds_rt");
    db.conn->ExecSQL(createTemplate.arg(t));
    // The cache is cleared by a static call, so it is not tied to one query. Column data kept from
    // an earlier table must not be applied to the one just created.
    TZQuery::ClearColumnCache();
    TZQuery q;
    q.SetConnection(db.conn.get());
    q.SQL().SetText("SELECT * FROM " + t + " ORDER BY ID");
    q.Open();
    // The table is still empty, so size and kind can come only from the column declarations, not
    // from data.
    EXPECT_EQ(q.FieldByName("Bezeichnung")->Size(), 100);
    EXPECT_EQ(q.FieldByName("Bezeichnung")->Kind(), TFieldKind::String);
    EXPECT_EQ(q.FieldByName("Datum")->Kind(), TFieldKind::Date);
    // The text mixes characters outside Latin-1 with an emoji that takes four bytes in UTF-8 and
    // two QChar units, so a narrower encoding anywhere on the way would show up in the comparison
    // below.
    const QString text = QString::fromUtf8("Widerstand Ωµ ÄÖÜß € 😀");

    // Attached only after CREATE and Open, so the list starts with the statements of the first
    // Post.
    dstest::Statements st(*db.conn);
    q.Append();
    q.FieldByName("Bezeichnung")->SetAsString(text);
    q.FieldByName("Datum")->SetAsDateTime(QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
    q.Post();
    // ASSERT rather than EXPECT, because the next lines index the list. The re-read is what brings
    // in values that only the database knows: the generated ID and the default 7 of Menge, which
    // is not set here.
    ASSERT_EQ(st.list.size(), 2u);  // the INSERT and the re-read
    EXPECT_TRUE(st.list[0].startsWith("INSERT INTO")) << st.list[0].toStdString();
    EXPECT_TRUE(st.list[1].startsWith("SELECT * FROM")) << st.list[1].toStdString();
    const int id = q.FieldByName("ID")->AsInteger();
    EXPECT_GT(id, 0);
    EXPECT_EQ(q.FieldByName("Menge")->AsInteger(), 7) << "default of the table is visible after insert";

    st.clear();
    q.Edit();
    q.FieldByName("Menge")->SetAsInteger(9);
    q.Post();
    ASSERT_EQ(st.list.size(), 1u);
    EXPECT_TRUE(st.list[0].startsWith("UPDATE")) << st.list[0].toStdString();
    // The search ignores case because the column may come back as bezeichnung or BEZEICHNUNG,
    // depending on the engine.
    EXPECT_FALSE(st.list[0].contains("Bezeichnung", Qt::CaseInsensitive)) << "only the changed column is written";
    // One marker is for Menge and one for the ID in the WHERE clause. A 9 written into the text
    // would leave only one.
    EXPECT_EQ(st.list[0].count(QChar('?')), 2) << "values are bound";

    q.Edit();
    // MySQL and MariaDB by default count only rows whose values really changed, so this update can
    // report 0 rows although the row exists. Post must not take that for a row that has vanished.
    q.FieldByName("Menge")->SetAsInteger(9);  // the same value again still finds its row
    EXPECT_NO_THROW(q.Post());

    q.Append();
    q.FieldByName("Bezeichnung")->SetAsString("zweite");
    q.Post();
    EXPECT_GT(q.FieldByName("ID")->AsInteger(), id) << "new ID from the driver";

    // A second query fetches the row from the database, which proves that the values were stored
    // and are not just held in q's own rows.
    TZQuery check;
    check.SetConnection(db.conn.get());
    check.SQL().SetText("SELECT * FROM " + t + " WHERE ID = :id");
    check.ParamByName("id")->SetAsInteger(id);
    check.Open();
    ASSERT_EQ(check.RecordCount(), 1);
    EXPECT_EQ(check.FieldByName("Bezeichnung")->AsString(), text);
    EXPECT_EQ(check.FieldByName("Menge")->AsInteger(), 9);
    EXPECT_EQ(check.FieldByName("Datum")->AsDate(), QDate(2026, 3, 14));

    // The list is ordered by ID, so the first row is the one whose key is in id. The empty result
    // of check after its Refresh confirms that this row was deleted.
    q.First();
    st.clear();
    q.Delete();
    ASSERT_EQ(st.list.size(), 1u);
    EXPECT_TRUE(st.list[0].startsWith("DELETE FROM"));
    check.Refresh();
    EXPECT_TRUE(check.IsEmpty());
    // q has dropped the deleted row from its own list as well; only "zweite" is left.
    EXPECT_EQ(q.RecordCount(), 1);

    // a joined column is read but never written
    TZQuery j;
    j.SetConnection(db.conn.get());
    j.SQL().SetText("SELECT a.*, 'x' AS Extra FROM " + t + " a ORDER BY a.ID");
    j.Open();
    // Extra is a literal and has no source column, which the empty Origin shows. When it is the
    // only changed field, Post has nothing to set and sends no statement at all.
    EXPECT_TRUE(j.FieldByName("Extra")->Origin().isEmpty());
    st.clear();
    j.Edit();
    j.FieldByName("Extra")->SetAsString("y");
    j.Post();
    EXPECT_TRUE(st.list.empty());
}

}  // namespace

TEST(QueryWrites, RoundTripSQLite) {
    auto db = dstest::sqliteDb();
    roundTrip(*db, "CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bezeichnung VARCHAR(100), "
                   "Menge INTEGER DEFAULT 7, Datum DATE)");
}

TEST(QueryWrites, RoundTripPostgreSQL) {
    VORAK_REQUIRE_SERVER(p, "postgresql");
    auto db = dstest::serverDb(p);
    // PostgreSQL stores these unquoted names in lower case, yet roundTrip asks for "Bezeichnung"
    // and "Menge", so this run also depends on field lookup that ignores case.
    roundTrip(*db, "CREATE TABLE %1 (ID SERIAL PRIMARY KEY, Bezeichnung VARCHAR(100), Menge INTEGER DEFAULT 7, Datum DATE)");
}

TEST(QueryWrites, RoundTripMariaDB) {
    VORAK_REQUIRE_SERVER(p, "mariadb");
    auto db = dstest::serverDb(p);
    // The emoji in the test text needs utf8mb4; MySQL's older three-byte utf8 character set cannot
    // hold it.
    roundTrip(*db, "CREATE TABLE %1 (ID INTEGER AUTO_INCREMENT PRIMARY KEY, Bezeichnung VARCHAR(100), "
                   "Menge INTEGER DEFAULT 7, Datum DATE) DEFAULT CHARSET=utf8mb4");
}

// A client library that spoils the dates of prepared statements: the rows come through the
// text protocol, the values still bound.
TEST(QueryWrites, RoundTripMariaDBThroughTheTextProtocol) {
    VORAK_REQUIRE_SERVER(p, "mariadb");
    auto db = dstest::serverDb(p);
    // Has to be set before roundTrip, so that its queries with parameters, such as the one with
    // :id, already run this way.
    db->conn->ForceTextResultsForParameters(true);
    roundTrip(*db, "CREATE TABLE %1 (ID INTEGER AUTO_INCREMENT PRIMARY KEY, Bezeichnung VARCHAR(100), "
                   "Menge INTEGER DEFAULT 7, Datum DATE) DEFAULT CHARSET=utf8mb4");
}

TEST(QueryWrites, RoundTripFirebird) {
    QString error;
    auto db = dstest::firebirdDb(&error);
    // FAIL and GTEST_SKIP both return from the test, so roundTrip is not reached with a null db.
    if (!db) {
        if (test::inCI()) FAIL() << "Firebird not available in CI: " << error.toStdString();
        GTEST_SKIP() << "Firebird not available: " << error.toStdString();
    }
    roundTrip(*db, "CREATE TABLE %1 (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, Bezeichnung VARCHAR(100), "
                   "Menge INTEGER DEFAULT 7, Datum DATE)");
}

// After an INSERT the row is re-read with RefreshSQL instead of the main statement, so columns
// from joined tables are filled in at once.
TEST(QueryWrites, OwnRefreshStatementRereadsJoinedColumnsAfterInsert) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE gehause (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(50))");
    db->conn->ExecSQL("CREATE TABLE variante (ID INTEGER PRIMARY KEY AUTOINCREMENT, Bauteil_ID INTEGER, "
                      "Gehause_ID INTEGER, Bezeichnung VARCHAR(50), Menge INTEGER DEFAULT 3)");
    db->conn->ExecSQL("CREATE TABLE lager (ID INTEGER PRIMARY KEY, Variante_ID INTEGER, Menge INTEGER)");
    db->conn->ExecSQL("INSERT INTO gehause VALUES (1, 'SOT-23')");
    const QString select = "SELECT b.*, c.Bezeichnung AS Gehause, SUM(l.Menge) AS Lagermenge FROM variante b\n"
                           "LEFT JOIN gehause c ON (c.ID = b.Gehause_ID)\n"
                           "LEFT JOIN lager l ON (l.Variante_ID = b.ID)\n";
    TZQuery q;
    q.SetConnection(db->conn.get());
    q.SQL().SetText(select + "WHERE b.Bauteil_ID = :BauteilID\nGROUP BY b.ID, c.ID ORDER BY b.Bezeichnung");
    q.ParamByName("BauteilID")->SetAsInteger(7);
    // The three parameters have different sources. BauteilID matches no field name (the field is
    // Bauteil_ID) and is set on the query above, while ID and Gehause_ID are set nowhere in the
    // test and have to come from the current row; the new ID exists only after the INSERT.
    q.RefreshSQL().SetText(select + "WHERE (b.ID = :ID ) AND b.Bauteil_ID = :BauteilID AND b.Gehause_ID = :Gehause_ID\n"
                                    "GROUP BY b.ID, c.ID");
    q.Open();
    // Runs for both Posts below, the insert and the update.
    q.AfterPost = [&](TDataSet&) {
        // another part's rows never show up through the re-read
        EXPECT_EQ(q.FieldByName("Bauteil_ID")->AsInteger(), 7);
    };
    dstest::Statements st(*db->conn);
    q.Append();
    q.FieldByName("Bauteil_ID")->SetAsInteger(7);
    q.FieldByName("Gehause_ID")->SetAsInteger(1);
    q.FieldByName("Bezeichnung")->SetAsString("neu");
    q.Post();
    ASSERT_EQ(st.list.size(), 2u);
    EXPECT_TRUE(st.list[0].startsWith("INSERT INTO"));
    // The recorder holds the text with its named parameters, so the refresh statement can be
    // recognised by its own WHERE clause.
    EXPECT_TRUE(st.list[1].contains("WHERE (b.ID = :ID )")) << "the query's own refresh statement";
    EXPECT_EQ(q.FieldByName("Gehause")->AsString(), "SOT-23") << "joined column shown after insert";
    EXPECT_EQ(q.FieldByName("Menge")->AsInteger(), 3) << "default shown after insert";
    // lager is empty, and SUM over no matching rows gives NULL, not 0.
    EXPECT_TRUE(q.FieldByName("Lagermenge")->IsNull());
    EXPECT_GT(q.FieldByName("ID")->AsInteger(), 0);
    // an update sends nothing but the UPDATE
    st.clear();
    q.Edit();
    q.FieldByName("Bezeichnung")->SetAsString("anders");
    q.Post();
    ASSERT_EQ(st.list.size(), 1u);
    EXPECT_TRUE(st.list[0].startsWith("UPDATE"));
    // No re-read followed the UPDATE, so this value is the one kept from the re-read after the
    // insert.
    EXPECT_EQ(q.FieldByName("Gehause")->AsString(), "SOT-23");
}

// Re-reading the current row: its joined and summed columns as the database has them now,
// one statement, the other rows untouched; a row that is gone reads the whole list again.
TEST(QueryWrites, RefreshRecordRereadsOnlyTheCurrentRow) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE variante (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(50))");
    db->conn->ExecSQL("CREATE TABLE lager (ID INTEGER PRIMARY KEY, Variante_ID INTEGER, Menge INTEGER)");
    db->conn->ExecSQL("INSERT INTO variante VALUES (1, 'A'), (2, 'B'), (3, 'C')");
    db->conn->ExecSQL("INSERT INTO lager VALUES (10, 1, 5), (20, 2, 7)");
    const QString select = "SELECT b.*, SUM(l.Menge) AS Lagermenge FROM variante b LEFT JOIN lager l ON (l.Variante_ID = b.ID)\n";
    TZQuery q;
    q.SetConnection(db->conn.get());
    q.SQL().SetText(select + "GROUP BY b.ID ORDER BY b.ID");
    q.RefreshSQL().SetText(select + "WHERE (b.ID = :ID )\nGROUP BY b.ID");
    q.Open();
    ASSERT_TRUE(q.Locate("ID", 2));
    // meanwhile: the current row's stock and name, another row's name
    db->conn->ExecSQL("UPDATE lager SET Menge = 9 WHERE ID = 20");
    // These changes bypass q, which still holds the old values until a refresh.
    db->conn->ExecSQL("UPDATE variante SET Bezeichnung = 'B2' WHERE ID = 2");
    db->conn->ExecSQL("UPDATE variante SET Bezeichnung = 'A2' WHERE ID = 1");
    dstest::Statements st(*db->conn);
    q.RefreshRecord();
    ASSERT_EQ(st.list.size(), 1u);
    EXPECT_TRUE(st.list[0].contains("WHERE (b.ID = :ID )"));
    EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 2);
    EXPECT_EQ(q.FieldByName("Bezeichnung")->AsString(), "B2");
    EXPECT_EQ(q.FieldByName("Lagermenge")->AsInteger(), 9);
    // RowValue reads row 0 without moving the current row. The database already has 'A2' there, so
    // the old 'A' proves that only row 2 was fetched.
    EXPECT_EQ(q.RowValue(0, q.FieldByName("Bezeichnung")).toString(), "A") << "other rows are not read again";
    EXPECT_EQ(q.RecordCount(), 3);

    // the current row deleted meanwhile: the list as the database has it
    db->conn->ExecSQL("DELETE FROM variante WHERE ID = 2");
    st.clear();
    q.RefreshRecord();
    // The refresh statement finds no row for ID 2, so the whole list is read: two rows remain, and
    // row 0 now shows 'A2'.
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.RowValue(0, q.FieldByName("Bezeichnung")).toString(), "A2");
}

// A value in the select list of a grouped statement: longer than the marker it stands for, it
// still comes back (the binary protocol would size its column before the value is known).
TEST(QueryWrites, ValueInTheSelectListComesBackWhole) {
    for (const char* engine : {"sqlite", "postgresql", "mariadb"}) {
        SCOPED_TRACE(engine);
        std::unique_ptr<dstest::Db> db;
        if (QLatin1String(engine) == QLatin1String("sqlite")) {
            db = dstest::sqliteDb();
        } else {
            // The lookup is done by hand because the loop must go on: ADD_FAILURE records the
            // problem without returning, and continue moves to the next engine.
            const std::optional<test::ServerParams> p = test::testServer(QLatin1String(engine));
            if (!p) {
                if (test::inCI()) ADD_FAILURE() << "test server " << engine << " not available in CI";
                continue;
            }
            db = dstest::serverDb(*p);
        }
        const QString t = db->table("h2ds_sel");
        const QString s = db->table("h2ds_sub");
        db->conn->ExecSQL("CREATE TABLE " + t + " (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(20))");
        db->conn->ExecSQL("CREATE TABLE " + s + " (ID INTEGER PRIMARY KEY, T_ID INTEGER, Menge INTEGER)");
        db->conn->ExecSQL("INSERT INTO " + t + " (ID, Bezeichnung) VALUES (1, 'a')");
        db->conn->ExecSQL("INSERT INTO " + s + " (ID, T_ID, Menge) VALUES (1, 1, 7), (2, 1, 5)");
        TZReadOnlyQuery q;
        q.SetConnection(db->conn.get());
        // The two lager-like rows 7 and 5 give SUM 12 and COUNT 2. The bound text has 25
        // characters, against the five of ":Text", so a column sized by the marker would cut it
        // off.
        q.SQL().SetText("SELECT b.ID, SUM(l.Menge) AS Menge, (SELECT COUNT(*) FROM " + s + " x WHERE x.T_ID = b.ID) AS N,\n"
                        ":Text AS Text FROM " + t + " b LEFT JOIN " + s + " l ON (l.T_ID = b.ID) WHERE b.ID = :ID GROUP BY b.ID");
        const QString text = QStringLiteral("a template of some length");
        q.ParamByName("Text")->SetAsString(text);
        q.ParamByName("ID")->SetAsInteger(1);
        q.Open();
        ASSERT_FALSE(q.IsEmpty());
        EXPECT_EQ(q.FieldByName("Menge")->AsLargeInt(), 12);
        EXPECT_EQ(q.FieldByName("N")->AsLargeInt(), 2);
        EXPECT_EQ(q.FieldByName("Text")->AsString(), text);
    }
}
