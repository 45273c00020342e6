// Parts page records: packages SQL, sub-page openers, price line, side-grid rules.
#include "parts/partsrecords.h"

#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "bauteil_fixture.h"
#include "database/queryfactory.h"

using namespace vorak;

namespace {

// The leading blank belongs to the value, because the builder appends this text directly to ORDER
// BY.
const QString kSqliteOrder = " Bezeichnung COLLATE NOCASE";
// These conditions share the parameter Like1 with the ones on Bezeichnung and Typ, so one bound
// value serves eight columns.
const QStringList kOrs = {" OR Normbez LIKE :Like1", " OR Herstellerbez LIKE :Like1", " OR Library LIKE :Like1",
                          " OR LibraryRef LIKE :Like1", " OR Info LIKE :Like1", " OR Bemerkung LIKE :Like1"};

// The two flags are the text filter and the type filter. After them come the search text, a type
// passed by the caller, the type of the current package and the order expression. The lines are
// compared literally, blanks included, so a change of spacing in the builder shows up here.
TEST(PartsPageGehause, GoldenLinesAndParameters) {
    {
        const SqlText s = GehauseSQL(true, false, "ab", "", "", kSqliteOrder);
        QStringList expected = {"SELECT * FROM gehause ", "WHERE( Bezeichnung LIKE :Like1", " OR Typ LIKE :Like1"};
        expected << kOrs << ")" << "ORDER BY Bezeichnung COLLATE NOCASE";
        EXPECT_EQ(s.lines, expected);
        ASSERT_EQ(s.params.size(), 1u);
        EXPECT_EQ(s.params[0].first, "Like1");
        EXPECT_EQ(s.params[0].second.toString(), "ab%");
    }
    // The text ** means no restriction: the WHERE part disappears although the text filter is
    // down.
    EXPECT_EQ(GehauseSQL(true, false, "**", "", "", kSqliteOrder).lines,
              QStringList({"SELECT * FROM gehause ", "ORDER BY Bezeichnung COLLATE NOCASE"}));
    // A search text that is a number also looks for that ID, in addition to the text columns.
    EXPECT_TRUE(GehauseSQL(true, false, "10", "", "", kSqliteOrder).lines.contains(" OR ID=10"));
    // The text ab only gets a wildcard at its end, but a lone % also gets one in front.
    EXPECT_EQ(GehauseSQL(true, false, "%", "", "", kSqliteOrder).params[0].second.toString(), "%%%");
    // With the text filter up the search text is ignored, which leaves the SELECT and ORDER BY
    // lines.
    EXPECT_EQ(GehauseSQL(false, false, "ab", "", "", kSqliteOrder).lines.size(), 2);  // filter up

    // both filters down, current package without type
    {
        const SqlText s = GehauseSQL(true, true, "ab", "", "", kSqliteOrder);
        EXPECT_FALSE(s.lines.contains(" OR Typ LIKE :Like1"));
        // When the type filter is down, Typ leaves the text search and becomes a condition of its
        // own. An empty type must also find packages with a null Typ, hence the extra OR line.
        // indexOf gives -1 for a missing line, so the assertion protects the accesses that follow.
        const int i = int(s.lines.indexOf("AND(Typ = :ParTyp "));
        ASSERT_GT(i, 0);
        EXPECT_EQ(s.lines.at(i + 1), " OR Typ IS NULL");
        EXPECT_EQ(s.lines.at(i + 2), ")");
        EXPECT_EQ(s.params.back().second.toString(), "");
    }
    // a type argument: presses the type button when it is up, is ignored when it is down
    {
        // Without a text filter the type condition starts the WHERE instead of continuing with
        // AND. The passed type SMD is used and the button is to be pressed. With the filter
        // already down, the current type THT wins and the button is left alone.
        const SqlText up = GehauseSQL(false, false, "", "SMD", "THT", kSqliteOrder);
        EXPECT_TRUE(up.lines.contains("WHERE(Typ = :ParTyp )"));
        EXPECT_TRUE(up.pressFilterCaseTyp);
        EXPECT_EQ(up.params.back().second.toString(), "SMD");
        const SqlText down = GehauseSQL(false, true, "", "SMD", "THT", kSqliteOrder);
        EXPECT_EQ(down.params.back().second.toString(), "THT");
        EXPECT_FALSE(down.pressFilterCaseTyp);
    }
    EXPECT_EQ(GehauseSQL(false, false, "", "", "", NoCaseExpr(3, "Bezeichnung")).lines.last(), "ORDER BY UPPER(Bezeichnung)");
    EXPECT_EQ(GehauseSQL(false, false, "", "", "", NoCaseExpr(1, "Bezeichnung")).lines.last(), "ORDER BY Bezeichnung");
}

TEST(PartsPageGehause, FindsPackagesByAnyFilterColumn) {
    test::TempDir dir;
    TZConnection conn("gehause");
    test::OpenPartsSchemaCopy(conn, dir);
    // Row 1 matches by its name and row 2 only by its LibraryRef. Both have null columns, which
    // must not spoil the match: in an OR chain a single true condition is enough. Row 3 matches
    // nowhere.
    conn.ExecSQL("INSERT INTO gehause (ID, Bezeichnung, LibraryRef, Typ) VALUES (1, 'abc', NULL, 'SMD'), (2, 'xyz', 'ab-ref', NULL), (3, 'other', NULL, NULL)");
    const SqlText s = GehauseSQL(true, false, "ab", "", "", NoCaseExpr(0, "Bezeichnung"));
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(s.text());
    // The parameters are bound by name once the SQL text is set. Like1 occurs several times in the
    // text but is given its value once.
    for (const auto& [name, value] : s.params) q->ParamByName(name)->SetValue(value);
    q->Open();
    QStringList names;
    for (q->First(); !q->Eof(); q->Next()) names << q->FieldByName("Bezeichnung")->AsString();
    EXPECT_EQ(names, QStringList({"abc", "xyz"}));
}

TEST(PartsPageOpeners, GoldenSubPageSQL) {
    // A variant of 0 means all variants of the part. Another number adds one condition on a line
    // of its own, which starts with a blank.
    EXPECT_EQ(BBestellSQL(5, 0).text(), "SELECT * FROM bestellen WHERE Bauteil_ID=5");
    EXPECT_EQ(BBestellSQL(5, 9).text(), "SELECT * FROM bestellen WHERE Bauteil_ID=5\n AND BauteilVariante_ID=9");
    EXPECT_EQ(BBewegungSQL(5, 9).lines, QStringList({"SELECT w.*,b.Auftrag", "FROM bauteilbewegung w",
                                                      "LEFT JOIN bestellen b ON (b.ID=w.Bestellen_ID) ",
                                                      "WHERE w.Bauteil_ID=5", " AND w.BauteilVariante_ID=9",
                                                      "ORDER BY Datum DESC"}));
    // The variant line is the only one that drops out, so six lines become five.
    EXPECT_EQ(BBewegungSQL(5, 0).lines.size(), 5);
    const QStringList p = BProjektSQL(5, 0, true).lines;
    EXPECT_EQ(p.at(4), " WHERE p.Bauteil_ID=5");
    // The flag true adds the condition that leaves only rows without a version reference. With
    // false the variant condition is the last line.
    EXPECT_EQ(p.last(), "AND p.ID_ID_Version IS NULL");
    EXPECT_EQ(BProjektSQL(5, 9, false).lines.last(), " AND p.BauteilVariante_ID=9");
}

TEST(PartsPagePrices, SupplierPriceLine) {
    // Pins the global separator to a point for this test. The case with the comma shows that the
    // separator passed as an argument decides.
    test::ScopedDecimalSeparator point(QLatin1Char('.'));
    // The numbers are price, minimum quantity and pack size. For 10, 3 and 4 the line shows 10 * 3
    // = 30.00 and 10 / 4 = 2.50. A quantity or pack size of 0 counts as 1, so a price of 1.5
    // appears unchanged on both sides. At least two decimals are shown and at most five in these
    // cases: 0.123456 becomes 0.12346.
    struct { double e, ep, vpe; QChar sep; const char* text; } cases[] = {
        {1.5, 0, 0, '.', "= 1.50 / á 1.50"},
        {10, 3, 4, '.', "= 30.00 / á 2.50"},
        {0.123456, 1, 0, '.', "= 0.12346 / á 0.12346"},
        {10, 3, 4, ',', "= 30,00 / á 2,50"},
        {0, 0, 0, '.', "= 0.00 / á 0.00"},
    };
    for (const auto& c : cases) EXPECT_EQ(LiefSumText(c.e, c.ep, c.vpe, c.sep), QString::fromUtf8(c.text));
}

TEST(SideGridRows, LocationTextAndMark) {
    // Null parts are skipped together with their colon, but a 0 is a real value and stays, as in
    // Regal 1:2:0.
    EXPECT_EQ(LocationText("Box 4", "A3", 2, 5, QVariant()), "Box 4:A3:2:5");
    EXPECT_EQ(LocationText("Regal 1", QVariant(), 2, 0, QVariant()), "Regal 1:2:0");
    EXPECT_EQ(LocationText(QVariant(), "A3", QVariant(), QVariant(), QVariant()), "A3");
    EXPECT_EQ(LocationText(QVariant(), QVariant(), QVariant(), QVariant(), QVariant()), QString());
    // Both positions count from 1 and the mark counts from 0, so 4 and 2 become 3 and 1. A null or
    // a 0 gives no mark, since no cell belongs to it.
    EXPECT_EQ(PositionMark(3, QVariant()), std::nullopt);
    EXPECT_EQ(PositionMark(0, 2), std::nullopt);
    EXPECT_EQ(PositionMark(4, 2), (CellMark{3, 1, 0}));
    EXPECT_EQ(PositionMark(1, 1), (CellMark{0, 0, 0}));
}

TEST(PartsPageCombos, ConditionItems) {
    // The setting is split at the bars, the quotes around an entry are removed, and an empty entry
    // is put in front. Index 0 is therefore the blank choice.
    const QStringList items = BWareItems("Neu|\"2. Wahl\"|gebraucht");
    EXPECT_EQ(items, QStringList({"", "Neu", "2. Wahl", "gebraucht"}));
    // The stored value is the index itself. The four entries allow 0 to 3, so 4, 9, -1 and null
    // all fall back to the blank entry.
    struct { QVariant value; int index; } cases[] = {{2, 2}, {0, 0}, {QVariant(), 0}, {4, 0}, {9, 0}, {-1, 0}};
    for (const auto& c : cases) EXPECT_EQ(BWareIndex(c.value, int(items.size())), c.index) << c.value.toString().toStdString();
}

TEST(SideGridRows, RefreshChoice) {
    // A request of -1 selects the sets marked false, and 7 selects those two that carry the number
    // 7. A request of 0 or -2 selects nothing; 0 does not even select the third set, whose number
    // is 0.
    const std::vector<SideSetState> sets = {{false, 7}, {false, 8}, {true, 0}, {false, 7}};
    EXPECT_EQ(RefreshQLagerChoice(-1, sets), std::vector<bool>({true, true, false, true}));
    EXPECT_EQ(RefreshQLagerChoice(0, sets), std::vector<bool>({false, false, false, false}));
    EXPECT_EQ(RefreshQLagerChoice(7, sets), std::vector<bool>({true, false, false, true}));
    EXPECT_EQ(RefreshQLagerChoice(-2, sets), std::vector<bool>({false, false, false, false}));
}

}  // namespace

namespace {

// The side-grid and package-variant queries on SQLite and the test servers.
class SideGridQueries : public ::testing::TestWithParam<const char*> {
protected:
    // SQLite only needs a file in the temporary directory. A missing test server skips the test on
    // a developer machine but fails it in CI, where a silent skip would hide lost coverage. Both
    // leave SetUp at once, and the test body does not run.
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        QString error;
        if (kind == "sqlite") {
            db = test::ScratchDb::sqlite(dir.file("side.sq3"));
        } else {
            const auto p = test::testServer(kind);
            if (!p) {
                if (test::inCI()) FAIL() << "test server " << kind.toStdString() << " not available in CI";
                GTEST_SKIP() << "test server not available";
            }
            db = test::ScratchDb::server(*p, &error);
            ASSERT_TRUE(db) << error.toStdString();
        }
        conn = db->conn.get();
        // Only the tables that these queries need are created, which keeps the setup on the
        // servers short.
        test::createTables(*db, {"bauteil", "bauteilverwandt", "bauteilvariante", "kiste", "bauteilkiste"});
        // Variants 10 and 11 share the group 5, while 12 has none. Box 2 has status 8, box 3 has a
        // null status, and stock row 103 has no box. These rows separate the rules for related
        // variants from those for blocked boxes.
        for (const char* sql : {
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
                 "INSERT INTO bauteilverwandt (ID, Bezeichnung) VALUES (5, 'BC547x')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung, BauteilVerwandt_ID, Gehause_ID, EPreis) VALUES "
                 "(10, 1, 0, 0, 'BC547B', 5, 7, 2), (11, 1, 0, 0, 'BC547C', 5, NULL, 1), (12, 1, 0, 0, 'BC547A', NULL, 7, 0.5)",
                 "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (1, 'Box 4', 0), (2, 'Sperrkiste', 8), (3, 'Ohne', NULL)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Kiste_ID, Menge) VALUES "
                 "(100, 1, 10, 0, 1, 10), (101, 1, 10, 0, 2, 1), (102, 1, 10, 0, 3, 2), (103, 1, 10, 0, NULL, 3),"
                 "(110, 1, 11, 0, 1, 4), (111, 1, 11, 0, 2, 4), (120, 1, 12, 0, 1, 9)",
             })
            conn->ExecSQL(QString::fromUtf8(sql));
    }
    // Runs the SQL of one grid and returns the stock IDs. An ORDER BY is appended to fix the row
    // order across engines, so the grid text must not end with one of its own.
    QList<qint64> Rows(SideGrid grid, qint64 variant, int useVerwandt) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
        q->SQL().SetText(SideGridSQL(grid).join("\n") + "\nORDER BY b.ID");
        const bool pos = grid == SideGrid::PPos || grid == SideGrid::PGPos;
        // The position grids name their variant parameter differently from the other grids.
        q->ParamByName(pos ? "ParBauteilVariante_ID" : "VID")->SetAsInteger(variant);
        // Not each grid has to know the switch for related variants; FindParam gives null for a
        // missing parameter, and the value is then not set.
        if (TParam* p = q->FindParam("ParUseVerwandt")) p->SetAsInteger(useVerwandt);
        q->Open();
        QList<qint64> ids;
        for (q->First(); !q->Eof(); q->Next()) ids << q->FieldByName("ID")->AsLargeInt();
        return ids;
    }
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
};

TEST_P(SideGridQueries, VariantGridWithAndWithoutRelated) {
    EXPECT_EQ(Rows(SideGrid::BVar, 10, 0), QList<qint64>({100, 101, 102, 103}));
    // Variant 11 is in the same group as 10, so its rows 110 and 111 join in.
    EXPECT_EQ(Rows(SideGrid::BVar, 10, 1), QList<qint64>({100, 101, 102, 103, 110, 111}));
    EXPECT_EQ(Rows(SideGrid::BVar, 12, 1), QList<qint64>({120}));  // no group: only its own rows
    EXPECT_EQ(Rows(SideGrid::KKiste, 11, 1), QList<qint64>({100, 101, 102, 103, 110, 111}));
    // The order grid keeps to the rows of its own variant even with the switch at 1, unlike the
    // box grid above.
    EXPECT_EQ(Rows(SideGrid::Bestell, 11, 1), QList<qint64>({110, 111}));
}

TEST_P(SideGridQueries, PositionGridsLeaveOutBlockedBoxesForEveryRow) {
    for (SideGrid g : {SideGrid::PPos, SideGrid::PGPos}) {
        // Rows 101 and 111 lie in box 2, which has status 8. Row 102, whose box has a null status,
        // and row 103 without a box must stay, so a plain comparison of the status with 8 would
        // lose them. The rule holds for the variant's own rows and for those of the related one.
        EXPECT_EQ(Rows(g, 10, 1), QList<qint64>({100, 102, 103, 110}));
        EXPECT_EQ(Rows(g, 10, 0), QList<qint64>({100, 102, 103}));
        EXPECT_EQ(Rows(g, 11, 1), QList<qint64>({100, 102, 103, 110}));
    }
}

TEST_P(SideGridQueries, PackageVariantListSumsStockAndValue) {
    // With 3 and 4 in stock, variant 10 has 7 pieces, and at its price of 2 they are worth 14.
    // Rows 102 and 103 are deleted because they would add another 5 pieces.
    conn->ExecSQL("UPDATE bauteilkiste SET Menge = 3 WHERE ID = 100");
    conn->ExecSQL("UPDATE bauteilkiste SET Menge = 4 WHERE ID = 101");
    conn->ExecSQL("DELETE FROM bauteilkiste WHERE ID IN (102, 103)");
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
    q->SQL().SetText(GehauseBSQL(7).join("\n"));
    q->Open();
    // Package 7 belongs to the variants 10 and 12. Variant 11 has no package and is left out.
    ASSERT_EQ(q->RecordCount(), 2);
    ASSERT_TRUE(q->Locate("BauteilVariante_ID", 10));
    EXPECT_DOUBLE_EQ(q->FieldByName("Menge")->AsFloat(), 7);
    EXPECT_DOUBLE_EQ(q->FieldByName("GPreis")->AsFloat(), 14);
    EXPECT_EQ(q->FieldByName("Bezeichnung")->AsString(), "BC547");
    EXPECT_EQ(q->FieldByName("LBez")->AsString(), "BC547B");
    q->First();
    EXPECT_EQ(q->FieldByName("LBez")->AsString(), "BC547A");  // ordered by part, then variant
}

INSTANTIATE_TEST_SUITE_P(Engines, SideGridQueries, ::testing::Values("sqlite", "postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
