// Lists read on demand: the first rows at Open, the others as they are needed; whatever
// needs the whole result gives what a list read at once gives; writes, transactions and
// closing on the connection while a list is partly read.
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

struct Listed {
    std::unique_ptr<dstest::Db> db = dstest::sqliteDb();
    Listed() {
        TZConnection& c = *db->conn;
        c.ExecSQL(QStringLiteral("CREATE TABLE teil (ID INTEGER PRIMARY KEY, Name VARCHAR(20), Menge INTEGER)"));
        c.ExecSQL(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                                 "INSERT INTO teil SELECT x, 'T' || x, x % 7 FROM n")
                      .arg(kRows));
    }
    std::unique_ptr<TZQuery> open(bool onDemand = true) {
        auto q = std::make_unique<TZQuery>();
        q->SetConnection(db->conn.get());
        q->SQL().SetText(QStringLiteral("SELECT ID, Name, Menge FROM teil ORDER BY ID"));
        q->SetFetchOnDemand(onDemand);
        q->Open();
        return q;
    }
};

int id(TDataSet& q) { return q.FieldByName(QStringLiteral("ID"))->AsInteger(); }

}  // namespace

TEST(DatasetOnDemand, OpenReadsTheFirstRowsOnly) {
    Listed l;
    auto q = l.open();
    EXPECT_TRUE(q->HasMoreRows());
    EXPECT_LT(q->ViewRowCount(), kRows);
    EXPECT_FALSE(q->IsEmpty());
    EXPECT_TRUE(q->HasMoreRows()) << "IsEmpty needs no more rows";
    EXPECT_EQ(id(*q), 1);
    EXPECT_EQ(q->RecNo(), 1);

    // the whole list, one step at a time, as a full read gives it
    int expected = 1;
    for (q->First(); !q->Eof(); q->Next()) ASSERT_EQ(id(*q), expected++);
    EXPECT_EQ(expected, kRows + 1);
    EXPECT_FALSE(q->HasMoreRows());
}

TEST(DatasetOnDemand, WholeResultOperationsGiveTheFullReadsResults) {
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
        Listed full, onDemand;
        auto a = full.open(false);
        auto b = onDemand.open(true);
        ASSERT_FALSE(a->HasMoreRows());
        ASSERT_TRUE(b->HasMoreRows());
        EXPECT_EQ(c.run(*b), c.run(*a)) << c.what;
    }
}

TEST(DatasetOnDemand, AnEditReadsTheRestFirstAndWrites) {
    Listed l;
    auto q = l.open();
    q->Next();
    q->Edit();
    EXPECT_FALSE(q->HasMoreRows());
    q->FieldByName("Name")->SetAsString("geändert");
    q->Post();
    EXPECT_EQ(q->RecordCount(), kRows);
    QSqlQuery r = l.db->conn->Handle().exec("SELECT Name FROM teil WHERE ID=2");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), QString::fromUtf8("geändert"));
    q->Last();
    EXPECT_EQ(id(*q), kRows);
    q->Append();
    q->FieldByName("ID")->SetAsInteger(kRows + 1);
    q->Post();
    EXPECT_EQ(q->RecordCount(), kRows + 1);
}

TEST(DatasetOnDemand, WritesAndTransactionsOnTheConnectionSeeTheListRead) {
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
        Listed l;
        auto q = l.open();
        ASSERT_TRUE(q->HasMoreRows());
        c.act(*l.db->conn);
        EXPECT_FALSE(q->HasMoreRows()) << c.what;
        // the list holds the rows as they were when it was opened
        EXPECT_EQ(q->RecordCount(), kRows) << c.what;
        q->Last();
        EXPECT_EQ(q->FieldByName("Name")->AsString(), QStringLiteral("T%1").arg(kRows)) << c.what;
    }
}

TEST(DatasetOnDemand, ClosingLetsGoOfTheResult) {
    Listed l;
    TZConnection& c = *l.db->conn;
    {
        auto q = l.open();
        ASSERT_TRUE(q->HasMoreRows());
        q->Close();
        EXPECT_FALSE(q->HasMoreRows());
        q->Open();
        EXPECT_EQ(q->RecordCount(), kRows);
        auto gone = l.open();  // destroyed partly read
        ASSERT_TRUE(gone->HasMoreRows());
    }
    // a table with a statement still reading it cannot be dropped
    EXPECT_NO_THROW(c.ExecSQL("DROP TABLE teil"));
}

TEST(DatasetOnDemand, ReadAtOnceWhereTheResultCannotWait) {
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
        Listed l;
        TZQuery q;
        q.SetConnection(l.db->conn.get());
        q.SQL().SetText(QStringLiteral("SELECT ID, Name, Menge FROM teil ORDER BY ID"));
        q.SetFetchOnDemand(true);
        c.before(q, *l.db->conn);
        q.Open();
        EXPECT_FALSE(q.HasMoreRows()) << c.what;
        EXPECT_EQ(q.ViewRowCount(), q.RecordCount()) << c.what;
        q.Close();
        if (l.db->conn->InTransaction()) l.db->conn->Rollback();
    }
}

TEST(DatasetOnDemand, DisconnectReadsTheRest) {
    Listed l;
    auto q = l.open();
    l.db->conn->Disconnect();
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
TEST(DatasetOnDemand, IdleTimeReadsTheRestInSlices) {
    Listed l;
    auto q = l.open();
    auto closed = l.open();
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
