// The order list's SQL: its lines per filter and database, and the lines it selects on
// every engine the program runs on.
#include "orders/bestell.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "database/queryfactory.h"
#include "parts/bauteil.h"
#include "testutil.h"

using namespace vorak;

namespace {

TEST(OrderFilter, SearchPatternAndWhenItApplies) {
    const struct {
        const char* text;
        const char* pattern;  // nullptr: no search condition
    } cases[] = {
        {"abc", "abc%"}, {"a*c", "a%c%"}, {"abc*", "abc%"}, {"50%", "50%%%"}, {"   ", nullptr}, {"**", nullptr}, {"", nullptr},
        {" ab ", " ab %"},  // the pattern keeps the blanks; only the test trims
    };
    for (const auto& c : cases) {
        TBestellFilter f;
        f.suchDown = true;
        f.such = QString::fromUtf8(c.text);
        const SqlText list = BestellListSQL(f, 0, {});
        const SqlText totals = BestellFilterSQL(f);
        if (!c.pattern) {
            EXPECT_FALSE(list.text().contains("Like1")) << c.text;
            EXPECT_FALSE(totals.text().contains("Like1")) << c.text;
            continue;
        }
        ASSERT_EQ(list.params.size(), 1u) << c.text;
        EXPECT_EQ(list.params[0].second.toString(), c.pattern);
        ASSERT_EQ(totals.params.size(), 1u);
        EXPECT_EQ(totals.params[0].second.toString(), c.pattern);
        EXPECT_TRUE(list.lines.contains("   OR b.Lief2_BestellNr LIKE :Like1"));
    }
    TBestellFilter up;  // the button up: never a search
    up.such = "abc";
    EXPECT_FALSE(BestellListSQL(up, 0, {}).text().contains("Like1"));
}

TEST(OrderFilter, ConditionLinesOfTheList) {
    struct Case {
        const char* what;
        std::function<void(TBestellFilter&)> set;
        QStringList lines;  // between " AND (b.Geloescht IS NULL)" and the grouping
        QString auftr;      // the :Auftr value, when bound
    };
    const std::vector<Case> cases = {
        {"nothing", [](TBestellFilter&) {}, {}, {}},
        {"supplier 7", [](TBestellFilter& f) { f.liefDown = true; f.liefID = 7; },
         {" AND", " (b.Lief1_Adr_ID = 7", "  OR b.Lief2_Adr_ID = 7)"}, {}},
        {"status 1, 5", [](TBestellFilter& f) { f.statusDown = true; f.checked = {1, 5}; },
         {" AND ( b.Status=1 OR b.Status=5)"}, {}},
        {"all statuses", [](TBestellFilter& f) { f.statusDown = true; f.checked = BestellStatusMenuOrder(); },
         {" AND ( b.Status=0 OR b.Status=1 OR b.Status=5 OR b.Status=2 OR b.Status=3 OR b.Status=4 OR b.Status=6)"}, {}},
        {"no status checked", [](TBestellFilter& f) { f.statusDown = true; }, {}, {}},
        {"status checked, button up", [](TBestellFilter& f) { f.checked = {2}; }, {}, {}},
        {"order leaf", [](TBestellFilter& f) { f.auftragDown = true; f.auftrag = "A/B"; },
         {" AND ( b.Auftrag = :Auftr ", "  )"}, "A/B"},
        {"order prefix", [](TBestellFilter& f) { f.auftragDown = true; f.auftrag = "A%"; },
         {" AND ( b.Auftrag LIKE :Auftr ) "}, "A%"},
        {"no order number", [](TBestellFilter& f) { f.auftragDown = true; },
         {" AND ( b.Auftrag = :Auftr ", "    OR b.Auftrag IS NULL ", "  )"}, ""},
        {"scanned 3, 9", [](TBestellFilter& f) { f.scanIDs = std::vector<qint64>{3, 9}; }, {" AND (b.ID IN (3, 9))"}, {}},
        // date and project are the client filter's: the list's SQL leaves them out
        {"date and project", [](TBestellFilter& f) { f.datumDown = f.projektDown = true; f.datumTag = 45000; f.projektTag = 4; },
         {}, {}},
    };
    for (const Case& c : cases) {
        TBestellFilter f;
        c.set(f);
        const SqlText s = BestellListSQL(f, 0, {});
        ASSERT_GE(s.lines.size(), 15) << c.what;
        EXPECT_EQ(s.lines.at(12), " WHERE (b.Archiv=0 OR b.Archiv IS NULL)") << c.what;
        EXPECT_EQ(s.lines.at(13), " AND (b.Geloescht IS NULL)");
        EXPECT_EQ(s.lines.mid(14, s.lines.size() - 15), c.lines) << c.what;
        EXPECT_EQ(s.lines.last(), "GROUP BY b.ID, l.ID");
        const auto auftr = std::find_if(s.params.begin(), s.params.end(), [](const auto& p) { return p.first == "Auftr"; });
        EXPECT_EQ(auftr != s.params.end(), !c.auftr.isNull()) << c.what;
        if (auftr != s.params.end()) {
            EXPECT_EQ(auftr->second.toString(), c.auftr) << c.what;
        }
    }
    TBestellFilter archive;
    archive.archiv = true;
    EXPECT_EQ(BestellListSQL(archive, 0, {}).lines.at(12), " WHERE (b.Archiv=1)");
}

TEST(OrderFilter, GroupingPerDatabase) {
    const QString fields = " b.\"ID\", b.\"IDGUID\", b.\"Bemerkung\"";
    const SqlText sqlite = BestellListSQL({}, 0, fields);
    ASSERT_EQ(sqlite.lines.size(), 15);
    EXPECT_EQ(sqlite.lines.at(0), "SELECT b.*, l.ArtikelNr, l.ArtikelNr2, l.Barcode, l.Einheit AS LEinheit,");
    EXPECT_EQ(sqlite.lines.at(1), "  SUM(k.Menge) AS LagerMenge, SUM(k.MengeMin) AS LagerMengeMin, l.Status AS LStatus,");
    EXPECT_EQ(sqlite.lines.at(9), " FROM bestellen b");
    EXPECT_EQ(sqlite.lines.at(11), " LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID=b.BauteilVariante_ID)");
    EXPECT_EQ(BestellListSQL({}, 3, fields).lines, sqlite.lines);
    const QString longGroup = "GROUP BY " + fields + ", l.ID, l.ArtikelNr, l.ArtikelNr2, l.Barcode, l.Einheit, l.Status";
    for (int type : {4, 5, 6, 7}) {
        const SqlText ms = BestellListSQL({}, type, fields);
        EXPECT_EQ(ms.lines.mid(0, 14), sqlite.lines.mid(0, 14)) << type;
        EXPECT_EQ(ms.lines.last(), longGroup) << type;
        EXPECT_EQ(BestellRefreshSQL(type, fields).last(), longGroup) << type;
    }
    // Firebird and MariaDB refuse b.* grouped by the key: no grouping and no stock join,
    // the stock sums per line
    for (int type : {1, 2}) {
        const SqlText fb = BestellListSQL({}, type, fields);
        EXPECT_FALSE(fb.text().contains("GROUP BY")) << type;
        EXPECT_FALSE(fb.text().contains("LEFT JOIN bauteilkiste")) << type;
        EXPECT_TRUE(fb.lines.at(1).contains(
            "(SELECT SUM(k.Menge) FROM bauteilkiste k WHERE k.BauteilVariante_ID=b.BauteilVariante_ID) AS LagerMenge"));
        EXPECT_EQ(fb.lines.at(11), sqlite.lines.at(12));
        EXPECT_FALSE(BestellRefreshSQL(type, {}).join("\n").contains("GROUP BY")) << type;
    }

    const QStringList refresh = BestellRefreshSQL(0, {});
    EXPECT_EQ(refresh.mid(0, 12), sqlite.lines.mid(0, 12));
    EXPECT_EQ(refresh.at(12), " WHERE (b.ID = :ID)");
    EXPECT_EQ(refresh.last(), "GROUP BY b.ID, l.ID");
}

TEST(OrderFilter, TotalsConditionsInTheirOrder) {
    TBestellFilter f;
    f.suchDown = true;
    f.such = "x";
    f.liefDown = true;
    f.liefID = 7;
    f.projektDown = true;
    f.projektTag = 0;
    f.auftragDown = true;
    f.auftrag = "";
    f.datumDown = true;
    f.datumTag = 45292;  // 2024-01-01
    f.statusDown = true;
    f.checked = {0, 2};
    f.archiv = true;
    const SqlText s = BestellFilterSQL(f);
    const QStringList expected = {" AND (Bezeichnung LIKE :Like1", " OR Bemerkung LIKE :Like1", " OR Info LIKE :Like1",
                                  " OR Lief1_BestellNr LIKE :Like1", " OR Lief2_BestellNr LIKE :Like1 )",
                                  "AND (Lief1_Adr_ID = 7", "   OR Lief2_Adr_ID = 7)", "AND (Projekt_ID = 0",
                                  " OR Projekt_ID IS NULL)", " AND (Auftrag = :Auft ", " OR Auftrag IS NULL)",
                                  "AND SDatum >= :Dat ", " AND ( Status=0 OR Status=2)", "AND (Archiv=1)"};
    EXPECT_EQ(s.lines, expected);
    ASSERT_EQ(s.params.size(), 3u);
    EXPECT_EQ(s.params[2].first, "Dat");
    EXPECT_EQ(s.params[2].second, QVariant(QDate(2024, 1, 1)));  // a date, not a date-time

    TBestellFilter g;
    g.projektDown = true;
    g.projektTag = 4;
    g.auftragDown = true;
    g.auftrag = "2024%";
    EXPECT_EQ(BestellFilterSQL(g).lines,
              QStringList({"AND (Projekt_ID = 4", ")", " AND (Auftrag LIKE :Auft ", ")", "AND (Archiv=0 OR Archiv IS NULL)"}));
    g.scanIDs = std::vector<qint64>{1};
    EXPECT_FALSE(BestellFilterSQL(g).text().contains(" IN "));  // scanned lines do not restrict the totals
}

TEST(OrderFilter, ClientFilterTextAndPredicate) {
    TBestellClientFilter f;
    EXPECT_FALSE(f.Active());
    EXPECT_EQ(f.Text(), "");
    f.datum = 45292;
    EXPECT_EQ(f.Text(), "SDatum>=45292");
    f.projekt = 0;
    EXPECT_EQ(f.Text(), "SDatum>=45292 AND (Projekt_ID=0 OR Projekt_ID IS NULL)");
    f.datum.reset();
    f.projekt = 7;
    EXPECT_EQ(f.Text(), "Projekt_ID=7");

    TMemDataset ds;
    ds.AddField("ID", TFieldKind::Integer);
    ds.AddField("SDatum", TFieldKind::Date);
    ds.AddField("Projekt_ID", TFieldKind::Integer);
    ds.Open();
    const struct {
        int id;
        QVariant datum, projekt;
    } rows[] = {{1, QDate(2023, 12, 31), 7}, {2, QDate(2024, 1, 1), 7}, {3, QDate(2024, 2, 1), QVariant()},
                {4, QDate(2024, 2, 1), 0},   {5, QVariant(), 7}};
    for (const auto& r : rows) {
        ds.Append();
        ds.FieldByName("ID")->SetAsInteger(r.id);
        ds.FieldByName("SDatum")->SetAsVariant(r.datum);
        ds.FieldByName("Projekt_ID")->SetAsVariant(r.projekt);
        ds.Post();
    }
    auto ids = [&](const TBestellClientFilter& c) {
        ds.SetFilter(c.Predicate());
        ds.SetFiltered(c.Active());
        QList<int> out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("ID")->AsInteger();
        return out;
    };
    TBestellClientFilter day;
    day.datum = 45292;  // the filter's own day is in
    EXPECT_EQ(ids(day), QList<int>({2, 3, 4}));
    TBestellClientFilter none;
    none.projekt = 0;
    EXPECT_EQ(ids(none), QList<int>({3, 4}));
    TBestellClientFilter both;
    both.datum = 45292;
    both.projekt = 7;
    EXPECT_EQ(ids(both), QList<int>({2}));
    EXPECT_EQ(ids({}), QList<int>({1, 2, 3, 4, 5}));
}

// The same filters on every engine: the list returns the same lines.
class OrderFilterEngines : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        QString error;
        if (kind == "sqlite") {
            db = test::ScratchDb::sqlite(dir.file("orders.sq3"));
        } else if (kind == "firebird") {
            db = test::ScratchDb::firebird(dir.path(), &error);
        } else {
            const auto p = test::testServer(kind);
            if (!p) {
                if (test::inCI()) FAIL() << "test server " << kind.toStdString() << " not available in CI";
                GTEST_SKIP() << "test server not available";
            }
            db = test::ScratchDb::server(*p, &error);
        }
        if (!db) {
            if (test::inCI()) FAIL() << error.toStdString();
            GTEST_SKIP() << error.toStdString();
        }
        test::createTables(*db, {"bestellen", "bauteilvariante", "bauteilkiste", "projekt", "projektpos"});
        if (kind == "mariadb") db->conn->ExecSQL("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ONLY_FULL_GROUP_BY')");
        for (const char* sql : {
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, ArtikelNr) VALUES (10, 1, 'R 0805', 'A-10')",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeMin) VALUES (100, 1, 10, 7.5, 1)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge, MengeMin) VALUES (101, 1, 10, 5, 2)",
                 "INSERT INTO bestellen (ID, BauteilVariante_ID, Bezeichnung, Auftrag, Status, Archiv, Lief1_Adr_ID, Bemerkung) "
                 "VALUES (1, 10, 'Widerstand', 'A/B', 0, 0, 7, 'lang')",
                 "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, Archiv, Lief2_Adr_ID) VALUES (2, '50 Ohm', 'A/C', 1, NULL, 7)",
                 "INSERT INTO bestellen (ID, Bezeichnung, Status, Archiv) VALUES (3, '150 Ohm', 5, 0)",
                 "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, Archiv) VALUES (4, 'Archiviert', 'A/B', 3, 1)",
                 "INSERT INTO bestellen (ID, Bezeichnung, Auftrag, Status, Archiv) VALUES (5, 'Ohne Status', 'D', NULL, 0)",
                 "INSERT INTO bestellen (ID, Bezeichnung, Status, Archiv, Geloescht) VALUES (6, 'Weg', 0, 0, 1)",
             })
            db->conn->ExecSQL(QString::fromUtf8(sql));
    }
    QList<qint64> ids(const TBestellFilter& f) {
        const SqlText s = BestellListSQL(f, db->type, {});
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
        q->SQL().SetText(s.text());
        for (const auto& [name, value] : s.params) q->ParamByName(name)->SetValue(value);
        q->Open();
        QList<qint64> out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName("ID")->AsLargeInt();
        std::sort(out.begin(), out.end());
        return out;
    }
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
};

TEST_P(OrderFilterEngines, SameLinesOnEveryEngine) {
    struct Case {
        const char* what;
        std::function<void(TBestellFilter&)> set;
        QList<qint64> ids;
    };
    const std::vector<Case> cases = {
        {"no filter", [](TBestellFilter&) {}, {1, 2, 3, 5}},
        {"archive", [](TBestellFilter& f) { f.archiv = true; }, {4}},
        {"supplier 7", [](TBestellFilter& f) { f.liefDown = true; f.liefID = 7; }, {1, 2}},
        {"search 50%", [](TBestellFilter& f) { f.suchDown = true; f.such = "50%"; }, {2}},
        {"status 1, 5", [](TBestellFilter& f) { f.statusDown = true; f.checked = {1, 5}; }, {2, 3}},
        {"all statuses", [](TBestellFilter& f) { f.statusDown = true; f.checked = BestellStatusMenuOrder(); }, {1, 2, 3}},
        {"order leaf", [](TBestellFilter& f) { f.auftragDown = true; f.auftrag = "A/B"; }, {1}},
        {"order prefix", [](TBestellFilter& f) { f.auftragDown = true; f.auftrag = "A%"; }, {1, 2}},
        {"no order number", [](TBestellFilter& f) { f.auftragDown = true; }, {3}},
        {"scanned 3, 9", [](TBestellFilter& f) { f.scanIDs = std::vector<qint64>{3, 9}; }, {3}},
    };
    for (const Case& c : cases) {
        TBestellFilter f;
        c.set(f);
        EXPECT_EQ(ids(f), c.ids) << c.what;
    }
    // the stock of the line's variant summed over its boxes, one row per line
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
    q->SQL().SetText(BestellRefreshSQL(db->type, {}).join("\n"));
    q->ParamByName("ID")->SetAsInteger(1);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(q->FieldByName("LagerMenge")->AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(q->FieldByName("LagerMengeMin")->AsFloat(), 3);
    EXPECT_EQ(q->FieldByName("ArtikelNr")->AsString(), "A-10");
    EXPECT_EQ(q->FieldByName("Bemerkung")->AsString(), "lang");
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderFilterEngines, ::testing::Values("sqlite", "postgresql", "mariadb", "firebird"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
