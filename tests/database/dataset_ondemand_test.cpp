// Lists read on demand: the first rows at Open, the others as they are needed; whatever
// needs the whole result gives what a list read at once gives; writes, transactions and
// closing on the connection while a list is partly read. SQLite and PostgreSQL keep the
// result open; MariaDB's driver stores the whole result, so its lists are read at once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <functional>

#include "dataset_testutil.h"
#include "database/dataset.h"
#include "database/queryfactory.h"

using namespace vorak;

namespace {

constexpr int kRows = 1000;
const QString kList = QStringLiteral("SELECT ID, Name, Menge FROM teil ORDER BY ID");

struct Listed {
    std::unique_ptr<dstest::Db> db;
    explicit Listed(std::unique_ptr<dstest::Db> d = dstest::sqliteDb()) : db(std::move(d)) {
        TZConnection& c = *db->conn;
        c.ExecSQL(QStringLiteral("CREATE TABLE teil (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Menge INTEGER)"));
        QStringList rows;
        for (int x = 1; x <= kRows; ++x) rows << QStringLiteral("(%1, 'T%1', %2)").arg(x).arg(x % 7);
        c.ExecSQL(QStringLiteral("INSERT INTO teil (ID, Name, Menge) VALUES ") + rows.join(QLatin1Char(',')));
    }
    std::unique_ptr<TZQuery> open(bool onDemand = true, const QString& sql = kList) {
        auto q = std::make_unique<TZQuery>();
        q->SetConnection(db->conn.get());
        q->SQL().SetText(sql);
        q->SetFetchOnDemand(onDemand);
        q->Open();
        return q;
    }
};

int id(TDataSet& q) { return q.FieldByName(QStringLiteral("ID"))->AsInteger(); }

// The cases of each test run on every engine the tests reach.
class DatasetOnDemandOn : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (kind() == QLatin1String("sqlite")) return;
        server_ = test::testServer(QLatin1String(GetParam()));
        if (!server_) {
            if (test::inCI()) FAIL() << "test server " << GetParam() << " not available in CI";
            GTEST_SKIP() << "test server " << GetParam() << " not available";
        }
    }
    QLatin1String kind() const { return QLatin1String(GetParam()); }
    // the engine keeps the result open and reads it as needed
    bool streams() const { return kind() != QLatin1String("mariadb"); }
    std::unique_ptr<Listed> listed() const {
        return std::make_unique<Listed>(server_ ? dstest::serverDb(*server_) : dstest::sqliteDb());
    }

private:
    std::optional<test::ServerParams> server_;
};

}  // namespace

TEST_P(DatasetOnDemandOn, OpenReadsTheFirstRowsOnly) {
    struct Case {
        const char* what;
        QString sql;
        int first;  // the ID of the first row
    };
    const Case cases[] = {
        {"plain", kList, 1},
        {"a bound parameter", QStringLiteral("SELECT ID, Name, Menge FROM teil WHERE ID >= :Von ORDER BY ID"), 3},
    };
    for (const Case& c : cases) {
        auto l = listed();
        auto q = std::make_unique<TZQuery>();
        q->SetConnection(l->db->conn.get());
        q->SQL().SetText(c.sql);
        q->SetFetchOnDemand(true);
        if (c.first > 1) q->ParamByName(QStringLiteral("Von"))->SetAsInteger(c.first);
        q->Open();
        EXPECT_EQ(q->HasMoreRows(), streams()) << c.what;
        if (streams()) {
            EXPECT_LT(q->ViewRowCount(), kRows) << c.what;
        }
        EXPECT_FALSE(q->IsEmpty()) << c.what;
        EXPECT_EQ(q->HasMoreRows(), streams()) << c.what << ": IsEmpty needs no more rows";
        EXPECT_EQ(id(*q), c.first) << c.what;
        EXPECT_EQ(q->RecNo(), 1) << c.what;

        // the whole list, one step at a time, as a full read gives it
        int expected = c.first;
        for (q->First(); !q->Eof(); q->Next()) ASSERT_EQ(id(*q), expected++) << c.what;
        EXPECT_EQ(expected, kRows + 1) << c.what;
        EXPECT_FALSE(q->HasMoreRows()) << c.what;
    }
}

TEST_P(DatasetOnDemandOn, WholeResultOperationsGiveTheFullReadsResults) {
    struct Case {
        const char* what;
        std::function<QString(TZQuery&)> run;
    };
    auto text = [](auto v) { return QString::number(v); };
    const std::vector<Case> cases = {
        {"RecordCount", [&](TZQuery& q) { return text(q.RecordCount()); }},
        {"Last", [&](TZQuery& q) { q.Last(); return text(id(q)) + (q.Eof() ? "/eof" : ""); }},
        {"Locate past the rows read", [&](TZQuery& q) { return text(q.Locate("ID", 900)) + "/" + text(q.RecNo()); }},
        {"Locate of a missing value", [&](TZQuery& q) { return text(q.Locate("ID", kRows + 1)) + "/" + text(q.RecNo()); }},
        {"SetRecNo", [&](TZQuery& q) { q.SetRecNo(700); return text(id(q)); }},
        {"MoveBy", [&](TZQuery& q) { const int moved = q.MoveBy(kRows + 5); return text(moved) + "/" + text(id(q)) + (q.Eof() ? "/eof" : ""); }},
        {"filter", [&](TZQuery& q) {
             q.SetFilter(TFilterExpr::Compare("ID", TFilterExpr::Op::Gt, kRows - 3));
             q.SetFiltered(true);
             return dstest::column(q, "ID").join(',');
         }},
        {"sort", [&](TZQuery& q) {
             q.SetSortType(1);
             q.SetSortedFields("ID");
             return text(id(q)) + "/" + text(q.RecordCount());
         }},
        {"bookmark of a later row", [&](TZQuery& q) {
             q.Locate("ID", 950);
             const TBookmark b = q.GetBookmark();
             q.First();
             return text(q.GotoBookmark(b)) + "/" + text(id(q));
         }},
        {"Refresh", [&](TZQuery& q) {
             q.Locate("ID", 800);
             q.Refresh();
             return text(id(q)) + "/" + text(q.RecordCount());
         }},
    };
    for (const Case& c : cases) {
        auto full = listed(), onDemand = listed();
        auto a = full->open(false);
        auto b = onDemand->open(true);
        ASSERT_FALSE(a->HasMoreRows());
        ASSERT_EQ(b->HasMoreRows(), streams());
        EXPECT_EQ(c.run(*b), c.run(*a)) << c.what;
    }
}

TEST_P(DatasetOnDemandOn, AnEditReadsTheRestFirstAndWrites) {
    auto l = listed();
    auto q = l->open();
    q->Next();
    q->Edit();
    EXPECT_FALSE(q->HasMoreRows());
    q->FieldByName("Name")->SetAsString("geändert");
    q->Post();
    EXPECT_EQ(q->RecordCount(), kRows);
    QSqlQuery r = l->db->conn->Handle().exec("SELECT Name FROM teil WHERE ID=2");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), QString::fromUtf8("geändert"));
    q->Last();
    EXPECT_EQ(id(*q), kRows);
    q->Append();
    q->FieldByName("ID")->SetAsInteger(kRows + 1);
    q->Post();
    EXPECT_EQ(q->RecordCount(), kRows + 1);
}

TEST_P(DatasetOnDemandOn, WritesAndTransactionsOnTheConnectionSeeTheListRead) {
    struct Case {
        const char* what;
        std::function<void(TZConnection&)> act;
    };
    const std::vector<Case> cases = {
        {"an update", [](TZConnection& c) { c.ExecSQL("UPDATE teil SET Name='neu'"); }},
        {"a delete", [](TZConnection& c) { c.ExecSQL("DELETE FROM teil WHERE ID > 500"); }},
        {"a rolled back transaction", [](TZConnection& c) {
             TransactionGuard tx(c);
             c.ExecSQL("DELETE FROM teil");
         }},
    };
    for (const Case& c : cases) {
        auto l = listed();
        auto q = l->open();
        ASSERT_EQ(q->HasMoreRows(), streams());
        c.act(*l->db->conn);
        EXPECT_FALSE(q->HasMoreRows()) << c.what;
        // the list holds the rows as they were when it was opened
        EXPECT_EQ(q->RecordCount(), kRows) << c.what;
        q->Last();
        EXPECT_EQ(q->FieldByName("Name")->AsString(), QStringLiteral("T%1").arg(kRows)) << c.what;
    }
}

TEST_P(DatasetOnDemandOn, ClosingLetsGoOfTheResult) {
    auto l = listed();
    TZConnection& c = *l->db->conn;
    {
        auto q = l->open();
        ASSERT_EQ(q->HasMoreRows(), streams());
        q->Close();
        EXPECT_FALSE(q->HasMoreRows());
        q->Open();
        EXPECT_EQ(q->RecordCount(), kRows);
        auto gone = l->open();  // destroyed partly read
        ASSERT_EQ(gone->HasMoreRows(), streams());
    }
    // a table with a statement still reading it cannot be dropped
    EXPECT_NO_THROW(c.ExecSQL("DROP TABLE teil"));
}

TEST_P(DatasetOnDemandOn, ReadAtOnceWhereTheResultCannotWait) {
    struct Case {
        const char* what;
        std::function<void(TZQuery&, TZConnection&)> before;
    };
    const std::vector<Case> cases = {
        {"not asked for", [](TZQuery& q, TZConnection&) { q.SetFetchOnDemand(false); }},
        {"inside a transaction", [](TZQuery&, TZConnection& c) { c.StartTransaction(); }},
        {"sorted", [](TZQuery& q, TZConnection&) { q.SetSortedFields("Name"); }},
        {"filtered", [](TZQuery& q, TZConnection&) {
             q.SetFilter(TFilterExpr::Compare("Menge", TFilterExpr::Op::Eq, 3));
             q.SetFiltered(true);
         }},
    };
    for (const Case& c : cases) {
        auto l = listed();
        TZQuery q;
        q.SetConnection(l->db->conn.get());
        q.SQL().SetText(kList);
        q.SetFetchOnDemand(true);
        c.before(q, *l->db->conn);
        q.Open();
        EXPECT_FALSE(q.HasMoreRows()) << c.what;
        EXPECT_EQ(q.ViewRowCount(), q.RecordCount()) << c.what;
        q.Close();
        if (l->db->conn->InTransaction()) l->db->conn->Rollback();
    }
}

TEST_P(DatasetOnDemandOn, DisconnectReadsTheRest) {
    auto l = listed();
    auto q = l->open();
    l->db->conn->Disconnect();
    EXPECT_FALSE(q->HasMoreRows());
    EXPECT_EQ(q->RecordCount(), kRows);
}

TEST(DatasetOnDemand, RowsReadForwardOnceWithoutADataset) {
    Listed l;
    QStringList seen;
    ReadRowsForward(*l.db->conn, QStringLiteral("SELECT ID, Name FROM teil WHERE ID <= 3 ORDER BY ID DESC"),
                    [&](const QSqlQuery& row) { seen << row.value(0).toString() + row.value(1).toString(); });
    EXPECT_EQ(seen, (QStringList{"3T3", "2T2", "1T1"}));
    try {
        ReadRowsForward(*l.db->conn, QStringLiteral("SELECT Nichts FROM teil"), [](const QSqlQuery&) {});
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("SELECT Nichts FROM teil")) << e.Message().toStdString();
    }
}

// The engine's values read straight from SQLite are those the driver hands over: the same
// null test, text and numbers for every storage type.
TEST(DatasetOnDemand, RawRowsReadAsTheDriverReads) {
    Listed l;
    TZConnection& c = *l.db->conn;
    c.ExecSQL(QStringLiteral("CREATE TABLE v (k INTEGER, x)"));
    struct {
        const char* what;
        const char* value;
    } cases[] = {
        {"integer", "3000000000"}, {"negative", "-7"},          {"real", "2.5"},          {"whole real", "4.0"},
        {"large real", "1e300"},  {"rounding", "2.675"},        {"text", "'Kästchen 7'"}, {"number as text", "' 12.5'"},
        {"empty text", "''"},     {"blob", "x'4142'"},          {"empty blob", "x''"},    {"null", "NULL"},
    };
    int k = 0;
    for (const auto& cs : cases) c.ExecSQL(QStringLiteral("INSERT INTO v VALUES (%1, %2)").arg(++k).arg(QLatin1String(cs.value)));
    const QString sql = QStringLiteral("SELECT k, x FROM v ORDER BY k");
    QStringList driver, raw;
    ReadRowsForward(c, sql, [&](const QSqlQuery& q) {
        const QVariant v = q.value(1);
        driver << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString()).arg(v.isNull()).arg(v.toString()).arg(v.toDouble()).arg(v.toLongLong());
    });
    ReadRawRows(c, sql, [&](const TRawRow& r) {
        raw << QStringLiteral("%1|%2|%3|%4|%5").arg(r.Text(0)).arg(r.IsNull(1)).arg(r.Text(1)).arg(r.Number(1)).arg(r.Integer(1));
    });
    ASSERT_EQ(raw.size(), std::size(cases));
    for (int i = 0; i < raw.size(); ++i) EXPECT_EQ(raw[i], driver.value(i)) << cases[i].what;

    try {
        ReadRawRows(c, QStringLiteral("SELECT Nichts FROM teil"), [](const TRawRow&) {});
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("SELECT Nichts FROM teil")) << e.Message().toStdString();
    }
}

// While the program waits for input, a list still being read reads on in slices until it
// holds the whole result; the current row stays and the rows are those of a full read. A list
// closed meanwhile is let go of.
TEST_P(DatasetOnDemandOn, IdleTimeReadsTheRestInSlices) {
    if (!streams()) GTEST_SKIP() << "the list is read at once";
    auto l = listed();
    auto closed = l->open();  // opened first: on PostgreSQL the next list's statement reads it out
    auto q = l->open();
    ASSERT_TRUE(q->HasMoreRows());
    q->MoveBy(5);
    closed->Close();
    const int first = q->ViewRowCount();
    QElapsedTimer waited;
    waited.start();
    while (q->HasMoreRows() && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_FALSE(q->HasMoreRows());
    EXPECT_GT(q->ViewRowCount(), first);
    EXPECT_EQ(id(*q), 6);
    EXPECT_FALSE(closed->Active());
    int expected = 1;
    for (q->First(); !q->Eof(); q->Next()) ASSERT_EQ(id(*q), expected++);
    EXPECT_EQ(expected, kRows + 1);
    EXPECT_EQ(q->RecordCount(), kRows);
}

// Two lists on one connection, and statements read through the connection while a list is
// partly read (a detail list, a look-up): the list reads on where its engine lets it, and each
// list ends with the rows of a full read, in order. PostgreSQL streams one list at a time.
TEST_P(DatasetOnDemandOn, OtherReadsOnTheConnectionLeaveTheListWhole) {
    struct Case {
        const char* what;
        std::function<void(Listed&)> read;
        bool oneStreamAtATime;  // the list is read out first where only one list streams
    };
    const std::vector<Case> cases = {
        {"a second list read at once", [](Listed& l) {
             auto other = l.open(false, QStringLiteral("SELECT ID, Name, Menge FROM teil WHERE Menge = 3 ORDER BY ID"));
             EXPECT_EQ(other->RecordCount(), (kRows - 3) / 7 + 1);
         }, false},
        {"a second list read on demand", [](Listed& l) {
             auto other = l.open(true, QStringLiteral("SELECT ID, Name, Menge FROM teil WHERE Menge = 3 ORDER BY ID"));
             EXPECT_EQ(other->RecordCount(), (kRows - 3) / 7 + 1);
         }, true},
        {"a statement read forward", [](Listed& l) {
             int n = 0;
             ReadRowsForward(*l.db->conn, QStringLiteral("SELECT ID FROM teil"), [&](const QSqlQuery&) { ++n; });
             EXPECT_EQ(n, kRows);
         }, false},
        {"a statement on the driver's handle", [](Listed& l) {
             QSqlQuery q(l.db->conn->Handle());
             ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM teil")) && q.next());
             EXPECT_EQ(q.value(0).toInt(), kRows);
         }, false},
        {"a value looked up", [](Listed& l) {
             TZQuery one;
             one.SetConnection(l.db->conn.get());
             one.SQL().SetText(QStringLiteral("SELECT Name FROM teil WHERE ID = :ID"));
             one.ParamByName(QStringLiteral("ID"))->SetAsInteger(kRows);
             one.Open();
             EXPECT_EQ(one.FieldByName(QStringLiteral("Name"))->AsString(), QStringLiteral("T%1").arg(kRows));
         }, false},
    };
    for (const Case& c : cases) {
        auto l = listed();
        auto q = l->open();
        q->MoveBy(2);
        ASSERT_EQ(q->HasMoreRows(), streams()) << c.what;
        c.read(*l);
        EXPECT_EQ(q->HasMoreRows(), streams() && (kind() == QLatin1String("sqlite") || !c.oneStreamAtATime)) << c.what;
        EXPECT_EQ(id(*q), 3) << c.what;
        int expected = 1;
        for (q->First(); !q->Eof(); q->Next()) ASSERT_EQ(id(*q), expected++) << c.what;
        EXPECT_EQ(expected, kRows + 1) << c.what;
        EXPECT_EQ(q->RecordCount(), kRows) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DatasetOnDemandOn, ::testing::Values("sqlite", "postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });

// The server ends the session a list streams from while the list is partly read: the list
// raises an error instead of ending short, and the connection opens the next list as before.
TEST(DatasetOnDemandOnPostgreSQL, AReadCutShortRaisesAnError) {
    VORAK_REQUIRE_SERVER(p, "postgresql");
    Listed l(dstest::serverDb(p));
    TZConnection& c = *l.db->conn;
    // more rows than the socket holds: the server is still sending when its session ends
    auto q = l.open(true, QStringLiteral("SELECT g AS ID, repeat('x', 200) AS Name FROM generate_series(1, 2000000) g"));
    ASSERT_TRUE(q->HasMoreRows());
    ReadRowsForward(c, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
                                      "AND state = 'active' AND pid <> pg_backend_pid()"),
                    [](const QSqlQuery& r) { EXPECT_TRUE(r.value(0).toBool()); });
    EXPECT_THROW(q->Last(), EDatabaseError);
    EXPECT_FALSE(q->HasMoreRows());
    EXPECT_LT(q->ViewRowCount(), 2000000);
    auto next = l.open();
    EXPECT_EQ(next->RecordCount(), kRows);
}
