// The distributor address, the supplier lists of the supplier dialogs and the order-number
// export of one supplier: the walk over plain rows and its statements on SQLite.
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "foundation/clock.h"
#include "orders/bestelldruck.h"
#include "orders/supplierexport.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Gives each test a fresh SQLite file holding just the four tables that the order code reads. A
// test fills them through Exec and then calls the functions on *db->conn; the plain TEST cases
// below need no database and check the row walk and the statement texts alone. db is declared
// after dir and so is destroyed before it, which ends the use of the file before its directory
// object goes.
class SupplierExportDb : public ::testing::Test {
protected:
    void SetUp() override {
        db = test::ScratchDb::sqlite(dir.file("export.sq3"));
        test::createTables(*db, {"adr", "bestellen", "projekt", "param"});
    }
    // ASSERT_TRUE returns from this helper only, so after a failed statement the calling test goes
    // on with the failure already recorded.
    void Exec(const QString& sql) { ASSERT_TRUE(db->exec(sql)) << sql.toStdString(); }
    test::FakeClock clock;
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
};

TEST_F(SupplierExportDb, ReicheltAddress) {
    // Town beats row order: in the third case row 5 wins over row 3, and its capitals do not
    // matter. With two matching names and no matching town the result is 3, the lower ID, and with
    // no match at all it is 0.
    const struct {
        const char* rows;  // ID:Name:Ort:Lieferant;…
        qint64 id;
    } cases[] = {
        {"", 0},
        {"3:Reichelt Elektronik:Sande:1", 3},
        {"3:Reichelt:Köln:1;5:Reichelt Elektronik:SANDE:1", 5},
        {"3:Reichelt:Köln:1;5:Reichelt:Berlin:1", 3},
        {"2:Reichelt:Sande:0;4:Reichelt:Köln:1", 4},  // not a supplier: ignored
        {"2:Conrad:Sande:1", 0},
    };
    for (const auto& c : cases) {
        // The cases share one table and reuse IDs such as 3, so the rows of the case before must
        // go first.
        Exec("DELETE FROM adr");
        // SkipEmptyParts turns the empty text into no rows at all, which makes the first case the
        // empty-table case.
        for (const QString& row : QString::fromUtf8(c.rows).split(';', Qt::SkipEmptyParts)) {
            const QStringList f = row.split(':');
            // The four-argument arg() fills every placeholder in one pass. The values go into the
            // SQL as they are, so a case must not contain an apostrophe, a colon or a semicolon
            // inside a field.
            Exec(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Ort, Lieferant) VALUES (%1, '%2', '%3', %4)")
                     .arg(f[0], f[1], f[2], f[3]));
        }
        EXPECT_EQ(GetReicheltID(*db->conn), c.id) << c.rows;
    }
}

TEST_F(SupplierExportDb, SupplierListAndOrderNumbers) {
    // The first ID comes without OR and each later one with it, so the pieces join to one valid
    // condition.
    EXPECT_EQ(BestellSupplierListSql({3, 7}),
              QStringList({"SELECT ID, Bezeichnung FROM adr ", "WHERE ", " ID=3", " OR ID=7", " ORDER BY Bezeichnung"}));
    // With no IDs the WHERE piece is left out as well, so the statement lists every address
    // instead of none.
    EXPECT_EQ(BestellSupplierListSql({}), QStringList({"SELECT ID, Bezeichnung FROM adr ", " ORDER BY Bezeichnung"}));
    // A line counts as open with Status 0 and an archive flag of 0 or NULL. The order number is
    // compared with a parameter for the empty text and tested for NULL separately, because in SQL
    // a comparison with NULL is never true.
    EXPECT_EQ(BestellOrderNumberSql(7).join('\n'),
              "SELECT DISTINCT Auftrag\n FROM bestellen\n WHERE Status=0 AND (Archiv=0 OR Archiv IS NULL)\n"
              "  AND (Lief1_Adr_ID=7 OR Lief2_Adr_ID=7)\n"
              "  AND ((Lief1_MengeVPE>0 AND NOT(Lief1_BestellNr= :Leer ) AND NOT(Lief1_BestellNr IS NULL))\n"
              "    OR (Lief2_MengeVPE>0 AND NOT(Lief2_BestellNr= :Leer ) AND NOT(Lief2_BestellNr IS NULL)))");

    for (const char* a : {"(3, 'Bauer')", "(7, 'Anker')", "(9, 'Zeta')", "(11, 'Xaver')"})
        Exec(QStringLiteral("INSERT INTO adr (ID, Bezeichnung) VALUES ") + a);
    // no open line names a supplier: every address
    EXPECT_EQ(BestellSupplierItems(*db->conn).size(), 4);
    Exec("INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID, Lief1_MengeVPE, Lief1_BestellNr, Auftrag) "
         "VALUES (1, 0, 0, 7, 2, 'x', 'A/1')");
    Exec("INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID, Lief2_Adr_ID, Lief2_MengeVPE, Lief2_BestellNr, Auftrag) "
         "VALUES (2, 0, NULL, 3, 7, 1, 'y', NULL)");
    Exec("INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID, Lief1_MengeVPE, Lief1_BestellNr, Auftrag) "
         "VALUES (3, 0, 0, 7, 0, 'z', 'B/2')");  // no packs: not offered
    Exec("INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID) VALUES (4, 0, 1, 9)");   // archived
    Exec("INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID) VALUES (5, 1, 0, 11)");  // ordered already
    // Supplier 7 stands on three open lines but is listed once. Suppliers 9 and 11 drop out, as
    // their only lines are archived or ordered. The order is by name, so Anker with ID 7 precedes
    // Bauer with ID 3.
    const auto items = BestellSupplierItems(*db->conn);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0], qMakePair(QString("Anker"), qint64(7)));
    EXPECT_EQ(items[1], qMakePair(QString("Bauer"), qint64(3)));
    QStringList numbers = BestellOrderNumbers(*db->conn, 7);
    // The statement has DISTINCT but no ORDER BY, so the database may return the numbers in any
    // order.
    numbers.sort();
    EXPECT_EQ(numbers, QStringList({"", "A/1"}));
}

// Builds one row for the walk with both supplier slots filled; index 0 is supplier 1 and index 1
// is supplier 2. The default for use is a null QVariant, meaning that no supplier has been chosen
// for the line yet.
ExpBestNrRow ExportLine(qint64 id, qint64 a1, const char* nr1, QVariant vpe1, qint64 a2, const char* nr2, QVariant vpe2,
                  QVariant use = QVariant()) {
    ExpBestNrRow r;
    r.id = id;
    r.useLief12 = use;
    // The pack count is kept as value and as text: the value decides whether there is anything to
    // order, while the text is what gets exported. That is how 0.6 passes the test as 1 and still
    // appears as "0.6".
    r.lief[0] = {a1, vpe1, vpe1.toString(), QString::fromUtf8(nr1)};
    r.lief[1] = {a2, vpe2, vpe2.toString(), QString::fromUtf8(nr2)};
    return r;
}

TEST(SupplierExport, WalkTable) {
    const qint64 A = 3, B = 8;
    // A choice is stored only where the walk had to make one: "through 1" stores 1, while
    // "preselected 2" exports its line and stores nothing because the row already holds 2. Where
    // both slots name the same supplier and the first has no number, the second slot is taken and
    // 2 is stored.
    const struct {
        const char* name;
        ExpBestNrRow row;
        qint64 supplier;
        // When set, only rows whose stored choice already points to this supplier are exported; a
        // row without a choice yields nothing.
        bool preselected;
        QStringList lines;
        // ID of the first row without a usable pack count, 0 for none. A count of 0.4 rounds to 0
        // and NULL counts as 0, so rows 5 and 6 are reported and give no line.
        qint64 missing;
        int stored;  // supplier choice to store, 0 none
    } cases[] = {
        {"through 1", ExportLine(1, A, "123-456", 10, B, "b", 1), A, false, {"123-456\t10"}, 0, 1},
        {"not for 2 once 1 is chosen", ExportLine(1, A, "123-456", 10, B, "b", 1, 1), B, false, {}, 0, 0},
        {"open line for 2", ExportLine(1, A, "123-456", 10, B, "b", 1), B, false, {"b\t1"}, 0, 2},
        {"preselected needs a choice", ExportLine(1, A, "123-456", 10, B, "b", 1), A, true, {}, 0, 0},
        {"preselected 2", ExportLine(1, A, "123-456", 10, B, "b", 1, 2), B, true, {"b\t1"}, 0, 0},
        {"1 without number, 2 with", ExportLine(4, A, "", 10, A, "n2", 3), A, false, {"n2\t3"}, 0, 2},
        {"packs 0.4 missing", ExportLine(5, A, "n", 0.4, B, "", 0), A, false, {}, 5, 0},
        {"packs NULL missing", ExportLine(6, A, "n", QVariant(), B, "", 0), A, false, {}, 6, 0},
        {"packs 0.6 rounds to 1", ExportLine(7, A, "n", 0.6, B, "", 0), A, false, {"n\t0.6"}, 0, 1},
    };
    for (const auto& c : cases) {
        // Fresh options for each case; the separator keeps its default, which is why the expected
        // lines contain a tab.
        ExpBestNrOptions o;
        o.supplier = c.supplier;
        o.preselected = c.preselected;
        const ExpBestNrResult r = BuildExpBestNr({c.row}, o);
        EXPECT_EQ(r.lines, c.lines) << c.name;
        EXPECT_EQ(r.firstMissingId, c.missing) << c.name;
        // Must be an ASSERT, since the next check reads choices[0].
        ASSERT_EQ(r.choices.size(), c.stored ? 1u : 0u) << c.name;
        if (c.stored) {
            EXPECT_EQ(r.choices[0].second, c.stored) << c.name;
        }
    }
}

TEST(SupplierExport, QuotesAndInfos) {
    // The row already holds choice 1 for supplier 3, so only the layout of the line is under test
    // here.
    ExpBestNrRow r = ExportLine(1, 3, "n", 10, 0, "", QVariant(), 1);
    r.info = "Ersatz";
    r.pbez = "Netzteil";
    r.auftrag = "EK-7";
    ExpBestNrOptions o;
    o.supplier = 3;
    o.sep = ExpBestNrSeparator(";");
    o.quotes = o.info1 = o.info2 = true;
    // Info, project name and order number share one third column, joined by blanks, and each
    // column gets its own quotes.
    EXPECT_EQ(BuildExpBestNr({r}, o).lines, QStringList{R"("n";"10";"Ersatz Netzteil EK-7")"});
    o.info1 = false;
    // With info1 off and the project name empty only the order number is left, and no stray blank
    // may stand before it.
    r.pbez.clear();
    EXPECT_EQ(BuildExpBestNr({r}, o).lines, QStringList{R"("n";"10";"EK-7")"});
    EXPECT_EQ(ExpBestNrSeparator("TAB"), "\t");
}

TEST(SupplierExport, Statements) {
    // Without an order number there is no filter on Auftrag at all. The LEFT JOIN keeps lines that
    // belong to no project.
    EXPECT_EQ(ExpBestNrSql(7, std::nullopt).join('\n'),
              "SELECT b.ID, b.Menge, b.UseLief12, b.Auftrag, b.Info, p.Bezeichnung AS PBez,\n"
              "  b.Lief1_MengeVPE, b.Lief1_BestellNr, b.Lief1_Adr_ID,\n"
              "  b.Lief2_MengeVPE, b.Lief2_BestellNr, b.Lief2_Adr_ID\n"
              " FROM bestellen b\n"
              " LEFT JOIN projekt p ON (p.ID=b.Projekt_ID)\n"
              " WHERE b.Status=0 AND (b.Archiv=0 OR b.Archiv IS NULL)\n"
              "  AND (b.Lief1_Adr_ID=7 OR b.Lief2_Adr_ID=7)");
    // mid(7) skips the seven fixed pieces checked above and leaves the filter. An empty number
    // also takes lines with NULL; a given number, as in the next check, takes exact matches only.
    EXPECT_EQ(ExpBestNrSql(7, QString()).mid(7), QStringList({"  AND (b.Auftrag= :Auft1 ", "   OR b.Auftrag IS NULL)"}));
    EXPECT_EQ(ExpBestNrSql(7, QString("A/1")).mid(7), QStringList({"  AND (b.Auftrag= :Auft1 ", "  )"}));
    // With 0 as the last argument the statement also sets AendDatum through a parameter; with 3 it
    // leaves the date alone.
    EXPECT_EQ(ExpBestNrChoiceSql(5, 2, 0), QStringList({"UPDATE bestellen SET UseLief12=2", ", AendDatum= :AendDatum ", " WHERE ID=5"}));
    EXPECT_EQ(ExpBestNrChoiceSql(5, 1, 3), QStringList({"UPDATE bestellen SET UseLief12=1", " WHERE ID=5"}));
}

TEST_F(SupplierExportDb, ReadsTheOpenLinesAndStoresChoicesTogether) {
    Exec("INSERT INTO projekt (ID, Bezeichnung) VALUES (1, 'Netzteil')");
    Exec("INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID, Lief1_MengeVPE, Lief1_BestellNr, Auftrag, Projekt_ID) "
         "VALUES (1, 0, 0, 3, 10, '123-456', 'EK-7', 1)");
    Exec("INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID, Lief1_MengeVPE, Lief1_BestellNr, Auftrag) "
         "VALUES (2, 0, 0, 3, 2, 'x', '')");
    Exec("INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID, Lief1_MengeVPE, Lief1_BestellNr) "
         "VALUES (3, 0, 0, 3, 1, 'y')");
    Exec("INSERT INTO bestellen (ID, Status, Archiv, Lief1_Adr_ID, Lief1_MengeVPE, Lief1_BestellNr) "
         "VALUES (4, 0, 1, 3, 1, 'archived')");
    // Sorts the IDs, because the statement sets no order and the comparison must not depend on
    // one.
    auto ids = [](const std::vector<ExpBestNrRow>& rows) {
        QList<qint64> out;
        for (const auto& r : rows) out << r.id;
        std::sort(out.begin(), out.end());
        return out;
    };
    const auto all = ReadExpBestNrRows(*db->conn, 3, std::nullopt);
    EXPECT_EQ(ids(all), QList<qint64>({1, 2, 3}));
    EXPECT_EQ(ids(ReadExpBestNrRows(*db->conn, 3, QString())), QList<qint64>({2, 3}));
    EXPECT_EQ(ids(ReadExpBestNrRows(*db->conn, 3, QString("EK-7"))), QList<qint64>({1}));
    ExpBestNrOptions o;
    o.supplier = 3;
    o.info2 = true;
    // Reading and building run together here: the project name comes from the joined table and
    // ends up before the order number in the third column.
    const ExpBestNrResult r = BuildExpBestNr(ReadExpBestNrRows(*db->conn, 3, QString("EK-7")), o);
    EXPECT_EQ(r.lines, QStringList{"123-456\t10\tNetzteil EK-7"});

    // the second choice refused: none stored
    Exec("CREATE TRIGGER refuse BEFORE UPDATE ON bestellen WHEN OLD.ID = 2 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_ANY_THROW(WriteExpBestNrChoices(*db->conn, {{1, 1}, {2, 1}}));
    EXPECT_EQ(db->column("SELECT COUNT(*) FROM bestellen WHERE UseLief12 > 0"), QStringList{"0"});
    Exec("DROP TRIGGER refuse");
    WriteExpBestNrChoices(*db->conn, {{1, 1}, {3, 2}});
    EXPECT_EQ(db->column("SELECT ID || ':' || UseLief12 FROM bestellen WHERE UseLief12 > 0 ORDER BY ID"), QStringList({"1:1", "3:2"}));
    // Exactly the two stored lines carry a date, so the refused attempt left none behind.
    EXPECT_EQ(db->column("SELECT COUNT(*) FROM bestellen WHERE AendDatum IS NOT NULL"), QStringList{"2"});
}

}  // namespace
