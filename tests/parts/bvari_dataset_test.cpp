// Variants dataset: grouped SQL and its rewrite, sums, demand and stock texts.
#include "parts/bvari.h"

#include <gtest/gtest.h>

#include "bauteil_fixture.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "testutil.h"

using namespace vorak;

namespace {

// SQL Server accepts a selected column only if it is grouped or aggregated, so b.ID in the GROUP
// BY line is replaced by the full column list of bauteilvariante, and the selected columns of the
// joined tables are added. Types 5 and 7 get this rewrite, 0, 1 and 3 keep the lines, and 2 drops
// the grouping.
TEST(VariantsDatasetSQL, GroupingRewriteOnlyForTheSqlServerFamily) {
    const QStringList lines = BVariSQLLines();
    // The checks below address lines by index, so a different count has to end the test here.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines.at(15), "WHERE b.Bauteil_ID = :BauteilID");
    EXPECT_EQ(lines.at(16), "GROUP BY b.ID, c.ID, v.ID, a.Bezeichnung");
    QString list;
    const TableDef* t = FindTableDef("bauteilvariante");
    ASSERT_NE(t, nullptr);
    // The list starts with a space, so it can follow GROUP BY directly.
    for (const QString& c : t->columnNames()) list += (list.isEmpty() ? " " : ", ") + QString("b.\"%1\"").arg(c);
    for (int type : {0, 1, 3}) EXPECT_EQ(BVariLinesForType(lines, type, list), lines) << type;
    const QStringList rewritten = BVariLinesForType(lines, 5, list);
    EXPECT_EQ(rewritten.mid(0, 16), lines.mid(0, 16));
    EXPECT_EQ(rewritten.at(16), "GROUP BY" + list +
                                    ", c.ID, v.ID, a.Bezeichnung, c.Bezeichnung, c.Gewicht, c.SMD, v.Bezeichnung, a.Bezeichnung");
    EXPECT_TRUE(rewritten.at(16).startsWith("GROUP BY b.\"ID\", "));
    EXPECT_EQ(rewritten.at(17), "ORDER BY Bezeichnung");

    const QStringList refresh = BVariRefreshLines();
    // The refresh statement reads one variant by its ID and has no ORDER BY, which makes it one
    // line shorter. The grouping stays at index 16, so the same rewrite fits.
    ASSERT_EQ(refresh.size(), 17);
    EXPECT_EQ(refresh.at(15), "WHERE (b.ID = :ID )");
    EXPECT_EQ(BVariLinesForType(refresh, 7, list).at(16), rewritten.at(16));

    // Firebird: no grouping, the stock sums per row
    const QStringList fb = BVariLinesForType(lines, 2, QString());
    // 18 lines become 17: the first one is split into two subselects, while the stock join and the
    // grouping drop out.
    ASSERT_EQ(fb.size(), 17);
    EXPECT_EQ(fb.at(0), "SELECT b.*, (SELECT SUM(l.Menge) FROM bauteilkiste l WHERE l.BauteilVariante_ID = b.ID) AS Menge,");
    EXPECT_EQ(fb.at(1), "(SELECT SUM(l.MengeMin) FROM bauteilkiste l WHERE l.BauteilVariante_ID = b.ID) AS MengeMin,");
    // The split moves these eleven lines down by one.
    EXPECT_EQ(fb.mid(2, 11), lines.mid(1, 11));
    EXPECT_FALSE(fb.join("\n").contains("GROUP BY"));
    EXPECT_FALSE(fb.join("\n").contains("LEFT JOIN bauteilkiste"));
    EXPECT_EQ(fb.last(), "ORDER BY Bezeichnung");
    // The WHERE line stays at index 15, because the line added at the top makes up for the join
    // removed above it.
    EXPECT_EQ(BVariLinesForType(refresh, 2, QString()).at(15), "WHERE (b.ID = :ID )");
}

// The rest is stock minus demand: 2.5 - 5 gives -2,5 and 10 - 1.25 gives 8.75. Missing stock
// counts as 0, so a demand of 5 leaves -5. With kindOne set only the demand is shown.
TEST(VariantsDatasetTexts, DemandAndStockSum) {
    struct { double d; std::optional<double> stock; bool kindOne; QChar sep; const char* text; } cases[] = {
        {5, 2.5, false, ',', "5 (Rest -2,5)"},
        {5, std::nullopt, false, ',', "5 (Rest -5)"},
        {5, 2.5, true, ',', "5"},
        {1.25, 10, false, '.', "1.25 (Rest 8.75)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProjSumText(c.d, c.stock, c.kindOne, "Rest", c.sep), QString::fromUtf8(c.text));
    test::ScopedDecimalSeparator sep(QLatin1Char(','));
    // Whole numbers are shown without decimals, a missing sum becomes 0, and 0.123456 is rounded
    // to 0.1235.
    EXPECT_EQ(LagerSumText(12.5, QLatin1Char(',')), "12,5");
    EXPECT_EQ(LagerSumText(12, QLatin1Char(',')), "12");
    EXPECT_EQ(LagerSumText(std::nullopt, QLatin1Char(',')), "0");
    EXPECT_EQ(LagerSumText(0.123456, QLatin1Char('.')), "0.1235");
}

// The handler gets only the demand field and looks for the stock in the same dataset: Menge in
// qBVari, LagerMenge in qBestell, LMenge in qOther. If it finds no stock field, as with Vorrat, it
// leaves the text alone.
TEST(VariantsDatasetTexts, DemandHandlerFindsTheStockField) {
    struct { const char* dsName; const char* stockField; bool withArt; const char* text; } cases[] = {
        {"qBVari", "Menge", true, "5 (Rest -2,5)"},
        {"qBestell", "LagerMenge", false, "5 (Rest -2,5)"},
        {"qOther", "LMenge", false, "5 (Rest -2,5)"},
        {"qOther", "Vorrat", false, "unchanged"},
    };
    for (const auto& c : cases) {
        TMemDataset ds;
        ds.SetName(c.dsName);
        ds.AddField("ProjSum", TFieldKind::Float);
        ds.AddField(c.stockField, TFieldKind::Float);
        if (c.withArt) ds.AddField("Art", TFieldKind::Integer);
        ds.Open();
        ds.Append();
        ds.FieldByName("ProjSum")->SetAsFloat(5);
        ds.FieldByName(c.stockField)->SetAsFloat(2.5);
        // A start value the handler never produces, so an untouched text can be told from an empty
        // one.
        QString text = "unchanged";
        qBVariProjSumGetText(*ds.FieldByName("ProjSum"), text, true, "Rest", QLatin1Char(','));
        EXPECT_EQ(text, c.text) << c.dsName << "/" << c.stockField;
        // Art is still NULL in the first call and the rest is shown; the value 1 leaves only the
        // demand.
        if (c.withArt) {
            ds.FieldByName("Art")->SetAsInteger(1);
            qBVariProjSumGetText(*ds.FieldByName("ProjSum"), text, true, "Rest", QLatin1Char(','));
            EXPECT_EQ(text, "5");
        }
        // An empty demand gives an empty text in the Vorrat case too, so this does not depend on
        // finding a stock field.
        ds.FieldByName("ProjSum")->Clear();
        qBVariProjSumGetText(*ds.FieldByName("ProjSum"), text, true, "Rest", QLatin1Char(','));
        EXPECT_EQ(text, QString());
        // Drops the appended record without posting it.
        ds.Cancel();
    }
}

// Part 1 has two variants: 10 with stock, project positions and orders, and 11 with none of them.
// The rows that must not count carry a quantity of 100, so including one by mistake shows up
// clearly in the sums.
class VariantsDataset : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Widerstand')",
                 "INSERT INTO gehause (ID, Bezeichnung, Gewicht, SMD) VALUES (1, '0805', 0.5, 1)",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'R 10k')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung, Gehause_ID) VALUES "
                 "(10, 1, 0, 0, 'b', 1), (11, 1, 0, 0, 'A', NULL)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Status, Menge, MengeMin) VALUES "
                 "(100, 1, 10, 0, 7.5, 1), (101, 1, 10, 0, 5, 2)",
                 "INSERT INTO projekt (ID, Bezeichnung, MengeOffen) VALUES (60, 'P', 2)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Verwandt, BauteilVariante_ID, Menge, Status) VALUES "
                 "(1, 60, 0, 10, 3, 0), (2, 60, 0, 10, 100, 3), (3, 60, 0, 10, 100, 5), (4, 60, 0, 10, 100, 6), (5, 60, 0, 10, 1, NULL)",
                 "INSERT INTO bestellen (ID, BauteilVariante_ID, Menge, Status, Archiv) VALUES "
                 "(1, 10, 4, 0, 0), (2, 10, 1, 2, NULL), (3, 10, 100, 3, 0), (4, 10, 100, 1, 1), (5, 10, 2, NULL, NULL)",
             })
            conn.ExecSQL(QString::fromUtf8(sql));
    }
    // Declared before the connection, so the connection is destroyed first and the folder is
    // removed after it.
    test::TempDir dir;
    TZConnection conn{"variants"};
};

// Positions with status 3, 5 or 6 are left out, as are orders with status 3 or the archive flag 1.
// NULL in Status or Archiv counts as open, so such rows stay in the sums.
TEST_F(VariantsDataset, SumsLeaveOutClosedPositionsAndArchivedOrders) {
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(BVariSQLLines().join("\n"));
    q->ParamByName("BauteilID")->SetAsInteger(1);
    q->Open();
    ASSERT_EQ(q->RecordCount(), 2);
    ASSERT_TRUE(q->Locate("ID", 10));
    // 7.5 + 5 from the two stock rows, and 1 + 2 for the minimum below.
    EXPECT_DOUBLE_EQ(q->FieldByName("Menge")->AsFloat(), 12.5);
    EXPECT_DOUBLE_EQ(q->FieldByName("MengeMin")->AsFloat(), 3);
    // The factor 2 is the project's MengeOffen. Joining the two stock rows must not multiply the
    // demand, or it would come out as 16.
    EXPECT_DOUBLE_EQ(q->FieldByName("ProjSum")->AsFloat(), 8);     // (3 + 1) * 2
    EXPECT_DOUBLE_EQ(q->FieldByName("BestellSum")->AsFloat(), 7);  // 4 + 1 + 2
    EXPECT_EQ(q->FieldByName("Gehause")->AsString(), "0805");
    ASSERT_TRUE(q->Locate("ID", 11));
    // A variant without stock rows stays in the result, with NULL sums rather than 0.
    EXPECT_TRUE(q->FieldByName("Menge")->IsNull());
    EXPECT_TRUE(q->FieldByName("MengeMin")->IsNull());
    ApplyBVariFieldProperties(*q);
    EXPECT_EQ(q->FieldByName("ProjSum")->DisplayLabel(), "Menge Proj");
    EXPECT_EQ(q->FieldByName("Gehause")->DisplayLabel(), QString::fromUtf8("Gehäuse"));
    EXPECT_EQ(q->FieldByName("RoHS")->Tag(), 63);
    EXPECT_TRUE(q->FieldByName("Bauteil_ID")->ReadOnly());

    test::ScopedDecimalSeparator sep(QLatin1Char(','));
    // The stock is summed over the part, here 7.5 + 5. A part without stock and the part id 0 both
    // give the text 0.
    EXPECT_EQ(CalcBLagerSumMenge(conn, 1, QLatin1Char(',')), "12,5");
    EXPECT_EQ(CalcBLagerSumMenge(conn, 2, QLatin1Char(',')), "0");
    EXPECT_EQ(CalcBLagerSumMenge(conn, 0, QLatin1Char(',')), "0");
}

}  // namespace
