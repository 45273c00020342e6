// The order list's SQL: its lines per filter and database, and the lines it selects on
// every engine the program runs on.
#include "orders/bestell.h"

#include <QMap>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "database/queryfactory.h"
#include "parts/bauteil.h"
#include "testutil.h"

using namespace vorak;

namespace {

// The index of the list's archive condition, the first line after the select list and joins.
qsizetype WhereAt(const QStringList& lines) {
    // The prefix includes "(b." because the project demand's sub-select sits above this line and
    // brings conditions of its own on other aliases.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(" WHERE (b.")) return i;
    // A caller that uses the result as an index has to rule this value out first, as
    // ConditionLinesOfTheList does with its ASSERT_GE.
    return -1;
}

// A star typed by the user becomes the SQL wildcard, a typed percent sign is doubled, and one % is
// appended unless the text already ended in a star. So "50%" gives "50%%" plus "%", and "abc*"
// gives just "abc%". Text made up only of blanks or stars would match everything and therefore
// adds no condition.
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
        // The pattern occurs in several OR lines but is bound once, under a single name. The
        // ASSERT also stops the test before params[0] is read from an empty list.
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

// A filter value takes effect only while its button is down, which is why "status checked, button
// up" expects no lines. A button that is down with no status checked restricts nothing either,
// instead of producing an empty pair of brackets. The scanned IDs have no button: setting them is
// enough.
TEST(OrderFilter, ConditionLinesOfTheList) {
    struct Case {
        const char* what;
        std::function<void(TBestellFilter&)> set;
        QStringList lines;  // between " AND (b.Geloescht IS NULL)" and the grouping
        // A null string means that the parameter must not be bound, an empty one that it is bound
        // to "". The case "no order number" needs this difference.
        QString auftr;      // the :Auftr value, when bound
    };
    // The order number has three forms: plain equality, LIKE when the text ends in %, and equality
    // plus IS NULL when it is empty, so that lines saved with NULL are found as well as those
    // saved with "". The full status list appears in menu order, with 5 between 1 and 2.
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
        const qsizetype w = WhereAt(s.lines);
        // Also catches the -1 of a missing condition line before w is used as an index below.
        ASSERT_GE(w, 12) << c.what;
        ASSERT_GE(s.lines.size(), w + 3) << c.what;
        EXPECT_EQ(s.lines.at(w), " WHERE (b.Archiv=0 OR b.Archiv IS NULL)") << c.what;
        EXPECT_EQ(s.lines.at(w + 1), " AND (b.Geloescht IS NULL)");
        // Cuts out what lies between the two fixed conditions and the closing GROUP BY. With no
        // filter the list has w + 3 lines, so the length is 0 and the comparison is with an empty
        // list.
        EXPECT_EQ(s.lines.mid(w + 2, s.lines.size() - w - 3), c.lines) << c.what;
        EXPECT_EQ(s.lines.last(), "GROUP BY b.ID, l.ID");
        // Looked up by name, because a filter may bind no parameter at all and then there is no
        // position to read.
        const auto auftr = std::find_if(s.params.begin(), s.params.end(), [](const auto& p) { return p.first == "Auftr"; });
        EXPECT_EQ(auftr != s.params.end(), !c.auftr.isNull()) << c.what;
        if (auftr != s.params.end()) {
            EXPECT_EQ(auftr->second.toString(), c.auftr) << c.what;
        }
    }
    TBestellFilter archive;
    archive.archiv = true;
    const QStringList archived = BestellListSQL(archive, 0, {}).lines;
    EXPECT_EQ(archived.at(WhereAt(archived)), " WHERE (b.Archiv=1)");
}

// The database type decides how the statement may group. Types 0 and 3 group by the two keys, 4 to
// 7 must name each selected column, and 1 and 2 do without grouping. The SQLite text serves as the
// yardstick, and the other types are compared with it line by line.
TEST(OrderFilter, GroupingPerDatabase) {
    const QString fields = " b.\"ID\", b.\"IDGUID\", b.\"Bemerkung\"";
    const SqlText sqlite = BestellListSQL({}, 0, fields);
    const qsizetype w = WhereAt(sqlite.lines);
    // Without a filter nothing follows the archive condition but the deleted condition and the
    // grouping, hence w + 3.
    ASSERT_EQ(sqlite.lines.size(), w + 3);
    EXPECT_EQ(sqlite.lines.at(0), "SELECT b.*, l.ArtikelNr, l.ArtikelNr2, l.Barcode, l.Einheit AS LEinheit,");
    EXPECT_EQ(sqlite.lines.at(1), "  SUM(k.Menge) AS LagerMenge, SUM(k.MengeMin) AS LagerMengeMin, l.Status AS LStatus,");
    // the list joins the project demand summed once per variant
    EXPECT_EQ(sqlite.lines.at(2), "  MAX(ps.ProjSum) AS ProjSum,");
    EXPECT_EQ(sqlite.lines.at(6), " FROM bestellen b");
    EXPECT_EQ(sqlite.lines.at(8), " LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID=b.BauteilVariante_ID)");
    EXPECT_EQ(sqlite.lines.at(9), " LEFT JOIN");
    EXPECT_EQ(sqlite.lines.at(w - 1), "   GROUP BY P.BauteilVariante_ID) ps ON (ps.PVID = l.ID)");
    EXPECT_EQ(BestellListSQL({}, 3, fields).lines, sqlite.lines);
    // Besides the order's own fields this names the columns that the select list takes from l
    // outside an aggregate. A column added to that select list has to be added here too, or these
    // databases reject the statement.
    const QString longGroup = "GROUP BY " + fields + ", l.ID, l.ArtikelNr, l.ArtikelNr2, l.Barcode, l.Einheit, l.Status";
    for (int type : {4, 5, 6, 7}) {
        const SqlText ms = BestellListSQL({}, type, fields);
        // The first w + 2 lines reach through the deleted condition, so only the grouping may
        // differ between these types and SQLite.
        EXPECT_EQ(ms.lines.mid(0, w + 2), sqlite.lines.mid(0, w + 2)) << type;
        EXPECT_EQ(ms.lines.last(), longGroup) << type;
        EXPECT_EQ(BestellRefreshSQL(type, fields).last(), longGroup) << type;
    }
    // Firebird and MariaDB refuse b.* grouped by the key: no grouping and no stock join,
    // the stock sums per line
    for (int type : {1, 2}) {
        const SqlText fb = BestellListSQL({}, type, fields);
        // The test looks for "GROUP BY b." and not for any GROUP BY, since the joined demand
        // sub-select still groups by P.BauteilVariante_ID. The refresh further down has no such
        // join, so there the words must be missing altogether.
        EXPECT_FALSE(fb.text().contains("GROUP BY b.")) << type;
        EXPECT_FALSE(fb.text().contains("LEFT JOIN bauteilkiste")) << type;
        EXPECT_TRUE(fb.lines.at(1).contains(
            "(SELECT SUM(k.Menge) FROM bauteilkiste k WHERE k.BauteilVariante_ID=b.BauteilVariante_ID) AS LagerMenge"));
        // MAX is needed only where the outer statement groups. Here there is one demand row per
        // variant and no grouping, so the column is read directly.
        EXPECT_EQ(fb.lines.at(2), "  ps.ProjSum AS ProjSum,") << type;
        EXPECT_EQ(fb.lines.at(WhereAt(fb.lines)), sqlite.lines.at(w));
        EXPECT_FALSE(BestellRefreshSQL(type, {}).join("\n").contains("GROUP BY")) << type;
    }

    // one line's refresh keeps the demand's sub-select
    const QStringList refresh = BestellRefreshSQL(0, {});
    // Fixes the length first, because the checks below address lines by number up to 12.
    ASSERT_EQ(refresh.size(), 14);
    EXPECT_EQ(refresh.mid(0, 2), sqlite.lines.mid(0, 2));
    EXPECT_EQ(refresh.at(2), "  (SELECT SUM(P.Menge * K.MengeOffen) AS ProjSum FROM projektpos P");
    EXPECT_EQ(refresh.at(4), "     WHERE P.BauteilVariante_ID = l.ID AND (NOT(P.Status IN (3, 5, 6)) OR P.Status IS NULL)");
    EXPECT_EQ(refresh.mid(6, 6), sqlite.lines.mid(3, 6));
    EXPECT_EQ(refresh.at(12), " WHERE (b.ID = :ID)");
    EXPECT_EQ(refresh.last(), "GROUP BY b.ID, l.ID");
}

// The totals read the order table without the alias b, so their conditions are built apart from
// the list's and differ in detail: the parameters are :Auft and :Dat, and date and project are
// part of the SQL here. The expected list pins both the wording and the sequence of the conditions
// with nearly every button down.
TEST(OrderFilter, TotalsConditionsInTheirOrder) {
    TBestellFilter f;
    f.suchDown = true;
    f.such = "x";
    f.liefDown = true;
    f.liefID = 7;
    f.projektDown = true;
    // Project 0 stands for lines without a project, so the condition accepts NULL as well. The
    // empty order number below is treated in the same way.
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
    // Five search lines share one parameter, and the order number and the date add one each.
    // Supplier, project and status are written into the text as numbers and bind nothing.
    ASSERT_EQ(s.params.size(), 3u);
    EXPECT_EQ(s.params[2].first, "Dat");
    EXPECT_EQ(s.params[2].second, QVariant(QDate(2024, 1, 1)));  // a date, not a date-time

    // The counterpart to the filter above: a project other than 0 and an order prefix both close
    // their bracket without an IS NULL branch, and the prefix switches from = to LIKE.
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

// Date and project can change without a new query, because this filter works on rows already
// loaded. It has a text form and a predicate, and the test checks both for the same rules: the
// date includes its own day, and project 0 includes NULL.
TEST(OrderFilter, ClientFilterTextAndPredicate) {
    TBestellClientFilter f;
    EXPECT_FALSE(f.Active());
    EXPECT_EQ(f.Text(), "");
    f.datum = 45292;
    EXPECT_EQ(f.Text(), "SDatum>=45292");
    f.projekt = 0;
    EXPECT_EQ(f.Text(), "SDatum>=45292 AND (Projekt_ID=0 OR Projekt_ID IS NULL)");
    // Clearing one half must also remove the " AND " between them, leaving a plain condition.
    f.datum.reset();
    f.projekt = 7;
    EXPECT_EQ(f.Text(), "Projekt_ID=7");

    TMemDataset ds;
    ds.AddField("ID", TFieldKind::Integer);
    ds.AddField("SDatum", TFieldKind::Date);
    ds.AddField("Projekt_ID", TFieldKind::Integer);
    ds.Open();
    // Each row sits on one side of a boundary: 1 is a day too early, 2 lies exactly on the day, 3
    // has a NULL project, 4 has project 0, and 5 has no date.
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
    // The dataset is shared by the calls, so each one replaces both the predicate and the switch.
    // Passing Active() to SetFiltered turns filtering off for an empty filter, and the last check
    // then sees all five rows.
    auto ids = [&](const TBestellClientFilter& c) {
        ds.SetFilter(c.Predicate());
        ds.SetFiltered(c.Active());
        QList<int> out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName("ID")->AsInteger();
        return out;
    };
    TBestellClientFilter day;
    day.datum = 45292;  // the filter's own day is in
    // Row 5 drops out too: a NULL date does not count as on or after the day.
    EXPECT_EQ(ids(day), QList<int>({2, 3, 4}));
    TBestellClientFilter none;
    none.projekt = 0;
    EXPECT_EQ(ids(none), QList<int>({3, 4}));
    TBestellClientFilter both;
    both.datum = 45292;
    both.projekt = 7;
    // The conditions are joined by AND. Row 1 fails on the date, rows 3 and 4 on the project and
    // row 5 on its missing date, which leaves row 2.
    EXPECT_EQ(ids(both), QList<int>({2}));
    EXPECT_EQ(ids({}), QList<int>({1, 2, 3, 4, 5}));
}

// The same filters on every engine: the list returns the same lines.
class OrderFilterEngines : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        VORAK_OPEN_ENGINE(db, kind, dir, "orders.sq3");
        test::createTables(*db, {"bestellen", "bauteilvariante", "bauteilkiste", "projekt", "projektpos"});
        // With this mode MariaDB rejects a selected column that is neither grouped nor aggregated,
        // so a grouping mistake fails here instead of passing on a lenient server. CONCAT keeps
        // the modes the session already had.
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
    // Runs the statement built for the engine's own type, so each engine gets its own grouping
    // form. Parameters are bound by name before Open.
    QList<qint64> ids(const TBestellFilter& f) {
        const SqlText s = BestellListSQL(f, db->type, {});
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
        q->SQL().SetText(s.text());
        for (const auto& [name, value] : s.params) q->ParamByName(name)->SetValue(value);
        q->Open();
        QList<qint64> out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName("ID")->AsLargeInt();
        // The statement has no ORDER BY, so engines may return the rows in different sequences.
        // Sorting makes the lists comparable.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Declared before db on purpose: members are destroyed in reverse order, so the database is
    // closed before its directory is removed.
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
    // Variant 10 lies in two boxes, yet the line must come back as one row with the sums 7.5 + 5
    // and 1 + 2.
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_DOUBLE_EQ(q->FieldByName("LagerMenge")->AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(q->FieldByName("LagerMengeMin")->AsFloat(), 3);
    EXPECT_EQ(q->FieldByName("ArtikelNr")->AsString(), "A-10");
    EXPECT_EQ(q->FieldByName("Bemerkung")->AsString(), "lang");
}

// The list sums the project demand once for all variants; one line's refresh keeps the
// sub-select per line. Both give each line the same figure: a position counts with its own
// project row and with that project's version rows of its version, finished and deleted
// positions not at all.
TEST_P(OrderFilterEngines, ListDemandEqualsTheSubSelectOfOneLine) {
    // For variant 10 the demand is 2 x 3 = 6 from position 1 plus 1 x 2 = 2 from position 2,
    // together 8. Position 6 is the only one for variant 11, and its project has a NULL amount:
    // the product is NULL, and a SUM over nothing but NULL stays NULL.
    for (const char* sql : {
             "INSERT INTO projekt (ID, Bezeichnung, MengeOffen) VALUES (20, 'Netzteil', 3)",
             "INSERT INTO projekt (ID, Bezeichnung, ID_ID_Version, ProjektVersion_ID, MengeOffen) VALUES (21, 'Netzteil B', 20, 5, 2)",
             "INSERT INTO projekt (ID, Bezeichnung, ID_ID_Version, ProjektVersion_ID, MengeOffen) VALUES (22, 'Netzteil C', 20, 6, 4)",
             "INSERT INTO projekt (ID, Bezeichnung, MengeOffen) VALUES (23, 'Leer', NULL)",
             // 2 x 3 (own row), 1 x 2 (version 5), 5 x 4 (version 6 of 23: no such row), status 3 and 5 left out
             "INSERT INTO projektpos (ID, Projekt_ID, BauteilVariante_ID, Menge, Status) VALUES (1, 20, 10, 2, NULL)",
             "INSERT INTO projektpos (ID, Projekt_ID, ProjektVersion_ID, BauteilVariante_ID, Menge, Status) VALUES (2, 20, 5, 10, 1, 0)",
             "INSERT INTO projektpos (ID, Projekt_ID, ProjektVersion_ID, BauteilVariante_ID, Menge, Status) VALUES (3, 23, 6, 10, 5, 1)",
             "INSERT INTO projektpos (ID, Projekt_ID, BauteilVariante_ID, Menge, Status) VALUES (4, 20, 10, 7, 3)",
             "INSERT INTO projektpos (ID, Projekt_ID, BauteilVariante_ID, Menge, Status) VALUES (5, 20, 10, 7, 5)",
             "INSERT INTO projektpos (ID, Projekt_ID, BauteilVariante_ID, Menge, Status) VALUES (6, 23, 11, 1, 0)",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (11, 1, 'C 0805')",
             "UPDATE bestellen SET BauteilVariante_ID=11 WHERE ID=3",
             "UPDATE bestellen SET BauteilVariante_ID=10 WHERE ID=4",
         })
        db->conn->ExecSQL(QString::fromUtf8(sql));
    // Turns the figure into text so that NULL and 0 remain different results, which a comparison
    // of plain numbers would not guarantee.
    auto demand = [](TDataSet& q) {
        TField* f = q.FieldByName("ProjSum");
        return f->IsNull() ? QStringLiteral("NULL") : QString::number(f->AsFloat());
    };
    QMap<qint64, QString> listed;
    for (bool archive : {false, true}) {
        TBestellFilter f;
        f.archiv = archive;
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(db->conn.get()));
        q->SQL().SetText(BestellListSQL(f, db->type, {}).text());
        q->Open();
        for (q->First(); !q->Eof(); q->Next()) listed[q->FieldByName("ID")->AsLargeInt()] = demand(*q);
    }
    const QMap<qint64, QString> expected{{1, "8"}, {2, "NULL"}, {3, "NULL"}, {4, "8"}, {5, "NULL"}};
    EXPECT_EQ(listed, expected);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        std::unique_ptr<TZReadOnlyQuery> r(CreateROQuery(db->conn.get()));
        r->SQL().SetText(BestellRefreshSQL(db->type, {}).join("\n"));
        r->ParamByName("ID")->SetAsInteger(int(it.key()));
        r->Open();
        ASSERT_EQ(r->RecordCount(), 1) << it.key();
        EXPECT_EQ(demand(*r), it.value()) << "line " << it.key();
    }
}

// The parameter is the engine name that SetUp reads. It also becomes the suffix of the test name,
// so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, OrderFilterEngines, ::testing::Values("sqlite", "postgresql", "mariadb", "firebird"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
