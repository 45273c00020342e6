// Statement adaptation, table tests on each database, small SQL helpers, record copy.
#include <gtest/gtest.h>

#include "dataset_testutil.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "database/recordcopy.h"
#include "foundation/uErrMessages.h"

using namespace vorak;

// The type codes match the table tests further down: 0 is SQLite, 1 MariaDB and 3 PostgreSQL.
// Sorting by Bezeichnung is wrapped in UPPER for all three, while LIKE becomes ILIKE for
// PostgreSQL alone. Matches inside string literals stay untouched, and so do a lower-case "order
// by", a longer column name and a sort with its own COLLATE.
TEST(QueryAdapt, Table) {
    struct Case {
        int type;
        const char* in;
        const char* out;  // nullptr = unchanged
    };
    // The UNION case has to stay as it is because the ORDER BY of a compound select is restricted
    // to result columns in databases such as PostgreSQL. The two digit strings fix the earliest
    // position: ORDER BY at offset 9 is ignored, at offset 10 it is rewritten. With a join the
    // column gets the alias of the main table, since the joined table may have a Bezeichnung too.
    const std::vector<Case> cases = {
        {0, "SELECT * FROM bauteil ORDER BY Bezeichnung", "SELECT * FROM bauteil ORDER BY UPPER(Bezeichnung)"},
        {1, "SELECT * FROM bauteil ORDER BY Bezeichnung", "SELECT * FROM bauteil ORDER BY UPPER(Bezeichnung)"},
        {3, "SELECT * FROM bauteil WHERE Name like 'a%' ORDER BY Bezeichnung",
         "SELECT * FROM bauteil WHERE Name ILIKE 'a%' ORDER BY UPPER(Bezeichnung)"},
        {0, "SELECT * FROM bauteil WHERE Name like 'a%'", nullptr},
        {3, "SELECT * FROM bauteil WHERE Notiz = ' a like b ' OR Name LIKE :n", "SELECT * FROM bauteil WHERE Notiz = ' a like b ' OR Name ILIKE :n"},
        {0, "SELECT * FROM bauteil ORDER BY Bezeichnung COLLATE NOCASE", nullptr},
        {0, "SELECT Name COLLATE NOCASE AS n FROM bauteil ORDER BY Bezeichnung",
         "SELECT Name COLLATE NOCASE AS n FROM bauteil ORDER BY UPPER(Bezeichnung)"},
        {0, "SELECT a FROM x UNION SELECT a FROM y ORDER BY Bezeichnung", nullptr},
        {0, "123456789ORDER BY Bezeichnung", nullptr},
        {0, "1234567890ORDER BY Bezeichnung", "1234567890ORDER BY UPPER(Bezeichnung)"},
        {0, "SELECT * FROM bauteil order by Bezeichnung", nullptr},
        {0, "SELECT * FROM bauteil ORDER BY BezeichnungLang", nullptr},
        {0, "SELECT * FROM bauteil WHERE x = 'ORDER BY Bezeichnung'", nullptr},
        {0, "SELECT b.* FROM bauteil b LEFT JOIN lager l ON l.ID=b.Lager_ID ORDER BY Bezeichnung",
         "SELECT b.* FROM bauteil b LEFT JOIN lager l ON l.ID=b.Lager_ID ORDER BY UPPER(b.Bezeichnung)"},
        {0, "SELECT b.* FROM bauteil AS b LEFT JOIN lager l ON l.ID=b.Lager_ID ORDER BY Bezeichnung",
         "SELECT b.* FROM bauteil AS b LEFT JOIN lager l ON l.ID=b.Lager_ID ORDER BY UPPER(b.Bezeichnung)"},
        {0, "SELECT bt.* FROM bauteil bt LEFT JOIN lager l ON l.ID=bt.Lager_ID ORDER BY Bezeichnung",
         "SELECT bt.* FROM bauteil bt LEFT JOIN lager l ON l.ID=bt.Lager_ID ORDER BY UPPER(bt.Bezeichnung)"},
        {0, "SELECT b.* FROM bauteil b LEFT JOIN (SELECT ID FROM lager lx) l ON l.ID=b.Lager_ID ORDER BY Bezeichnung",
         "SELECT b.* FROM bauteil b LEFT JOIN (SELECT ID FROM lager lx) l ON l.ID=b.Lager_ID ORDER BY UPPER(lx.Bezeichnung)"},
        {0, "SELECT * FROM bauteil LEFT JOIN lager ON lager.ID=bauteil.Lager_ID ORDER BY Bezeichnung",
         "SELECT * FROM bauteil LEFT JOIN lager ON lager.ID=bauteil.Lager_ID ORDER BY UPPER(bauteil.Bezeichnung)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const QString once = AdaptSQL(c.in, c.type);
        EXPECT_EQ(once, c.out ? QString(c.out) : QString(c.in));
        // The rewritten text is stored back in the query and passes through the adaptation again
        // at the next Open, so UPPER(Bezeichnung) must not be wrapped a second time.
        EXPECT_EQ(AdaptSQL(once, c.type), once) << "applied twice changes nothing further";
    }
}

TEST(QueryAdapt, BeforeOpenRewritesAndLogs) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE bauteil (ID INTEGER PRIMARY KEY, Bezeichnung VARCHAR(20))");
    db->conn->ExecSQL("INSERT INTO bauteil VALUES (1,'b'),(2,'A'),(3,'c')");
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
    q->SetName("qryTest");
    q->SQL().SetText("SELECT *\nFROM bauteil ORDER BY Bezeichnung");
    dstest::Log log;
    // The level is global, so the old value is put back right after Open and other tests do not
    // inherit it.
    const int old = QueryLogLevel();
    SetQueryLogLevel(1);
    q->Open();
    SetQueryLogLevel(old);
    // The query keeps its line break, whereas the logged statement has a blank in its place and
    // fits on one line.
    EXPECT_EQ(q->SQL().Text(), "SELECT *\nFROM bauteil ORDER BY UPPER(Bezeichnung)");
    EXPECT_TRUE(log.has("SELECT * FROM bauteil ORDER BY UPPER(Bezeichnung)"));
    EXPECT_EQ(dstest::column(*q, "Bezeichnung"), (QStringList{"A", "b", "c"}));
    EXPECT_THROW(q->Edit(), EDatabaseError);
    EXPECT_EQ(q->parent(), QueryOwner());
    // with the SQL monitor running the statement is not logged here
    MainWindow().sqlMonitorActive = [] { return true; };
    dstest::Log quiet;
    SetQueryLogLevel(1);
    // The statement is adapted and logged when the query opens, so it has to be closed first for
    // Open to go through that step again.
    q->Close();
    q->Open();
    SetQueryLogLevel(old);
    // The hook sits on the shared main window object; left set, it would silence statement logging
    // in later tests.
    MainWindow().sqlMonitorActive = {};
    EXPECT_TRUE(quiet.lines.empty());
}

TEST(QueryAdapt, SmallHelpers) {
    struct LimitCase {
        int type;
        bool appended;
    };
    // The clause is added for -1, 0, 1, 3 and 8, and left out for 2, 4 and 7. Type 2 is Firebird,
    // which has no LIMIT clause.
    for (const LimitCase& c : {LimitCase{-1, true}, LimitCase{0, true}, LimitCase{1, true}, LimitCase{2, false},
                               LimitCase{3, true}, LimitCase{4, false}, LimitCase{7, false}, LimitCase{8, true}}) {
        TZQuery q;
        q.SQL().SetText("SELECT * FROM t");
        SQLAddLimitOne(q, c.type);
        EXPECT_EQ(q.SQL().Text(), c.appended ? QString("SELECT * FROM t\nLIMIT 1 OFFSET 0") : QString("SELECT * FROM t"))
            << c.type;
    }
    // The leading blank lets the result be appended directly to a statement. SQLite compares
    // through a collation, PostgreSQL through UPPER, and the other types tested get the bare name.
    EXPECT_EQ(NoCaseExpr(0, "Name"), " Name COLLATE NOCASE");
    EXPECT_EQ(NoCaseExpr(3, "Name"), " UPPER(Name)");
    EXPECT_EQ(NoCaseExpr(1, "Name"), " Name");
    EXPECT_EQ(NoCaseExpr(-1, "Name"), " Name");
    const QStringList lines = IndexFieldSQL().split('\n');
    // The statement uses SQL Server functions such as OBJECT_NAME, and no server of that kind is
    // tested here, so the text itself is checked at its first and last lines.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "SELECT OBJECT_NAME(i.object_id) AS Tabelle");
    EXPECT_EQ(lines[9], "AND i.object_id = OBJECT_ID(:Tab)");
    EXPECT_EQ(lines[10], "AND COL_NAME(ic.object_id,ic.column_id) LIKE :Col");
    TZQuery none;
    // The query has no connection, and for type 0 the answer is simply an empty text.
    EXPECT_EQ(IndexFieldExists(none, "bauteil", "ID", 0), "");
}

namespace {

// Runs the same checks on each database; type must be the code that belongs to db, because it
// selects the catalogue query. The table is created without an index, so the index lookup at the
// end has nothing to report.
void tableTests(dstest::Db& db, int type) {
    const QString t = db.table("h2ds_te");
    db.conn->ExecSQL("CREATE TABLE " + t + " (ID INTEGER, Bezeichnung VARCHAR(20))");
    std::unique_ptr<TZQuery> q(CreateQuery(db.conn.get()));
    EXPECT_TRUE(TableExists(*q, t, type));
    if (type != 1) {  // MySQL servers on Linux keep the case of table names
        EXPECT_TRUE(TableExists(*q, t.toUpper(), type)) << "names compare without case";
    }
    // A name that is one character longer must not match, which guards against a loose pattern
    // comparison.
    EXPECT_FALSE(TableExists(*q, t + "x", type));
    EXPECT_FALSE(TableExists(*q, "x'; DROP TABLE " + t + "; --", type)) << "the name is a value, never SQL";
    EXPECT_TRUE(TableFieldExists(*q, t, "bezeichnung", type));
    EXPECT_FALSE(TableFieldExists(*q, t, "Fehlt", type));
    EXPECT_FALSE(TableFieldExists(*q, t + "x", "ID", type));
    // Recording starts only here, so the list shows what the next two calls send. Types 8 and -1
    // must answer false without any statement reaching the database, even though the table exists.
    dstest::Statements st(*db.conn);
    EXPECT_FALSE(TableExists(*q, t, 8));
    EXPECT_FALSE(TableExists(*q, t, -1));
    EXPECT_TRUE(st.list.empty());
    EXPECT_EQ(IndexFieldExists(*q, t, "ID", type), "");
}

}  // namespace

TEST(QueryTables, SQLite) {
    auto db = dstest::sqliteDb();
    tableTests(*db, 0);
    dstest::Statements st(*db->conn);
    std::unique_ptr<TZQuery> q(CreateQuery(db->conn.get()));
    // The answer does not matter and no such table is needed; the call only produces the statement
    // compared below.
    TableExists(*q, "bauteil", 0);
    ASSERT_FALSE(st.list.empty());
    // The union with sqlite_temp_master makes temporary tables count as existing, and the name
    // travels as parameter Like1 instead of being part of the text.
    EXPECT_EQ(st.list[0], "SELECT tbl_name FROM\n(SELECT * FROM sqlite_master UNION ALL\nSELECT * FROM sqlite_temp_master)\n"
                          "WHERE tbl_name LIKE :Like1 AND type!='meta'\nORDER BY type DESC, name");
    db->conn->ExecSQL("CREATE VIEW v1 AS SELECT 1 AS a");
    QStringList views;
    GetViewList(*q, views, 0);
    // The table that tableTests created on this connection must not appear among the views.
    EXPECT_EQ(views, QStringList{"v1"});
}

TEST(QueryTables, PostgreSQL) {
    VORAK_REQUIRE_SERVER(p, "postgresql");
    auto db = dstest::serverDb(p);
    tableTests(*db, 3);
}

TEST(QueryTables, MariaDB) {
    VORAK_REQUIRE_SERVER(p, "mariadb");
    auto db = dstest::serverDb(p);
    tableTests(*db, 1);
}

TEST(QueryTables, Firebird) {
    QString error;
    auto db = dstest::firebirdDb(&error);
    if (!db) {
        // In CI a missing Firebird is a failure, because a skip there could go unnoticed; on other
        // machines the test is skipped with the reason.
        if (test::inCI()) FAIL() << "Firebird not available in CI: " << error.toStdString();
        GTEST_SKIP() << "Firebird not available: " << error.toStdString();
    }
    tableTests(*db, 2);
}

TEST(QueryTables, FieldListsUseQuoteChar) {
    auto db = dstest::sqliteDb();
    db->conn->ExecSQL("CREATE TABLE fl (ID INTEGER, Name VARCHAR(10))");
    // the field lists run on DB()
    TZConnection& main = DB();
    main.SetProtocol("sqlite-3");
    // The shared connection opens the same database as db, otherwise it would not see the table fl
    // created above.
    main.SetDatabase(db->conn->Database());
    main.Connect();
    QuoteChar = "`";
    // The prefix goes in front of the quote character, giving a.`ID`, and the list starts with a
    // blank.
    EXPECT_EQ(GetFieldList("fl", "a."), " a.`ID`, a.`Name`");
    QStringList l{"x"};
    // Names are appended to what the list already holds, here "x", and are not quoted. A null
    // list, as in the next call, has to be tolerated.
    GetFieldList2("fl", "p_", &l);
    EXPECT_EQ(l, (QStringList{"x", "p_ID", "p_Name"}));
    GetFieldList2("fl", "p_", nullptr);
    main.Disconnect();
}

// ---------------------------------------------------------------- record copy

namespace {
// The case of the name field differs between source and target, which shows that fields are paired
// without regard to case. The dataset is open on return, so a caller that adds a field closes it
// first.
void defineCopyFields(TMemDataset& m, bool lowerName) {
    m.AddField("ID", TFieldKind::Integer);
    m.AddField("Foto_ID", TFieldKind::Integer);
    m.AddField("IDGUID", TFieldKind::String, 38);
    m.AddField("IDGUIDT", TFieldKind::Float);
    m.AddField("AendDatum", TFieldKind::DateTime);
    m.AddField(lowerName ? "name" : "Name", TFieldKind::String, 20);
    m.AddField("Menge", TFieldKind::Integer);
    m.AddField("Preis", TFieldKind::Float);
    m.AddField("Datum", TFieldKind::Date);
    m.AddField("G", TFieldKind::Guid, 38);
    m.Open();
}
}  // namespace

TEST(RecordCopy, CopiesAllButIdentityAndLogsUncopyable) {
    TMemDataset src, dst;
    src.SetName("qrySrc");
    defineCopyFields(src, true);
    defineCopyFields(dst, false);
    dst.Close();
    // This field has no counterpart in the source, so CopyRecord must leave its "x" alone and not
    // log it.
    dst.AddField("NurHier", TFieldKind::String, 5);
    const QDateTime stamp(QDate(2026, 3, 14), QTime(10, 30, 15));
    src.Append();
    // Foto_ID is missing from these values on purpose: it stays NULL in the source, while the
    // target starts with 7.
    for (const auto& [f, v] : std::vector<std::pair<const char*, QVariant>>{
             {"ID", 1}, {"IDGUID", "{A}"}, {"IDGUIDT", 4.5}, {"AendDatum", stamp}, {"name", QString::fromUtf8("Ä")},
             {"Menge", 5}, {"Preis", 1.5}, {"Datum", QDate(2026, 1, 2)}, {"G", "{G}"}})
        src.FieldByName(f)->SetAsVariant(v);
    src.Post();
    dst.Close();
    dst.Open();
    dst.Append();
    for (const auto& [f, v] : std::vector<std::pair<const char*, QVariant>>{
             {"ID", 9}, {"Foto_ID", 7}, {"IDGUID", "{B}"}, {"IDGUIDT", 1.0}, {"Name", "alt"}, {"G", "{H}"}, {"NurHier", "x"}})
        dst.FieldByName(f)->SetAsVariant(v);
    // The record is posted before the copy, so the Edit state checked afterwards comes from
    // CopyRecord itself, which leaves posting to its caller.
    dst.Post();
    dst.FieldByName("Name")->SetReadOnly(true);
    dstest::Log log;
    CopyRecord(src, dst);
    EXPECT_EQ(dst.State(), TDataSetState::Edit);
    EXPECT_EQ(dst.FieldByName("ID")->AsInteger(), 9);
    EXPECT_TRUE(dst.FieldByName("Foto_ID")->IsNull()) << "a NULL source clears even the skipped names";
    // ID, IDGUID and IDGUIDT keep the target's values when the source has some, so the copy does
    // not take over the identity of its source. AendDatum is not among them and is copied.
    EXPECT_EQ(dst.FieldByName("IDGUID")->AsString(), "{B}");
    EXPECT_DOUBLE_EQ(dst.FieldByName("IDGUIDT")->AsFloat(), 1.0);
    EXPECT_EQ(dst.FieldByName("AendDatum")->AsDateTime(), stamp);
    EXPECT_EQ(dst.FieldByName("Name")->AsString(), QString::fromUtf8("Ä"));
    EXPECT_TRUE(dst.FieldByName("Name")->ReadOnly()) << "read-only flag restored";
    EXPECT_EQ(dst.FieldByName("Menge")->AsInteger(), 5);
    EXPECT_DOUBLE_EQ(dst.FieldByName("Preis")->AsFloat(), 1.5);
    EXPECT_EQ(dst.FieldByName("Datum")->AsDate(), QDate(2026, 1, 2));
    // A Guid field is not copied: the target keeps {H} and the log names the source field. That is
    // the only line, so the skipped identity fields pass silently.
    EXPECT_EQ(dst.FieldByName("G")->AsString(), "{H}");
    EXPECT_EQ(dst.FieldByName("NurHier")->AsString(), "x");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "E: Cannot decode FieldTyp: qrySrc.G Guid");
}

TEST(RecordCopy, FieldValue) {
    TMemDataset a, b;
    a.AddField("ID", TFieldKind::Integer);
    a.AddField("Wert", TFieldKind::Float);
    a.AddField("Text", TFieldKind::String, 10);
    b.AddField("ID", TFieldKind::Integer);
    b.AddField("Wert", TFieldKind::String, 20);
    b.AddField("Text", TFieldKind::String, 10);
    a.Open();
    b.Open();
    a.Append();
    a.FieldByName("ID")->SetAsInteger(3);
    a.FieldByName("Wert")->SetAsFloat(0.25);
    a.Post();
    b.Append();
    b.FieldByName("ID")->SetAsInteger(4);
    b.FieldByName("Text")->SetAsString("weg");
    // Set while the field is still empty, so that the copy of Wert has to get past the flag.
    b.FieldByName("Wert")->SetReadOnly(true);
    CopyFieldValue(a.FieldByName("ID"), b.FieldByName("ID"));
    CopyFieldValue(a.FieldByName("Wert"), b.FieldByName("Wert"));
    CopyFieldValue(a.FieldByName("Text"), b.FieldByName("Text"));
    CopyFieldValue(nullptr, b.FieldByName("Text"));
    // ID keeps 4 although the source holds 3, so the identity rule applies to single fields as
    // well.
    EXPECT_EQ(b.FieldByName("ID")->AsInteger(), 4);
    // Unlike CopyRecord, which restores the flag, CopyFieldValue leaves the target field writable.
    EXPECT_FALSE(b.FieldByName("Wert")->ReadOnly());
    EXPECT_EQ(b.FieldByName("Wert")->AsString(), "0.25");
    // Text was never set in the source, and that NULL replaces "weg". The later call with a null
    // source field brings nothing back.
    EXPECT_TRUE(b.FieldByName("Text")->IsNull());
}
