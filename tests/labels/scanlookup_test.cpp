// What a scanned code names in the database: the 1D look-up and the 2D part resolution in
// their orders, deleted rows never found, wildcards matched literally, and filing a boxless
// stock row into a box.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "../database/schema_testdb.h"
#include "foundation/clock.h"
#include "labels/scanlookup.h"
#include "labels/scanvalues.h"

using namespace vorak;
using namespace vorak::test;

namespace {

const QStringList kTables = {QStringLiteral("bauteil"), QStringLiteral("bauteilvariante"), QStringLiteral("bauteiladr"),
                              QStringLiteral("bauteilkiste"), QStringLiteral("projektpos"), QStringLiteral("projekteinzel"),
                              QStringLiteral("kiste"), QStringLiteral("bestellen")};

// The rows are chosen to collide. BC547B is the name of variant 10 and the barcode of variant 11,
// so a look-up shows which column goes first. Variant 13 and order number row 31 are deleted, and
// stock row 72 holds the most pieces but lies in no box. The expected numbers of the tests below
// rest on these rows, so a change here reaches all of them.
void seed(ScratchDb& db) {
    {
        // The block ends the life of this object before the inserts run, so it covers the creation
        // of the tables alone.
        const ScopedQuotes quotes(db.type);
        createTables(db, kTables);
    }
    for (const char* s : {
             "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1,1,'B1'),(2,1,'B2'),(3,1,'B3'),(4,1,'B4'),(5,1,'B5')",
             "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Barcode, ArtikelNr, ArtikelNr2, Geloescht) VALUES "
             "(10,1,'BC547B','V10','ART10','A2-10',NULL),(11,2,'V11','BC547B',NULL,NULL,NULL),"
             "(12,3,'V12','BC12','X_Y','N2-12',NULL),(13,4,'DEL','DEL13','DELART',NULL,1),(14,5,'Cust14','CB14','A14',NULL,NULL)",
             "INSERT INTO bauteiladr (ID, Adr_ID, Bauteil_ID, BauteilVariante_ID, BestellNr, Geloescht) VALUES "
             "(30,1,5,14,'LIEF-777-XYZ',NULL),(31,1,4,13,'GONE',1)",
             "INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID) VALUES (50,7,3,12)",
             "INSERT INTO projekteinzel (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID) VALUES (60,7,2,11)",
             "INSERT INTO kiste (ID, Bezeichnung) VALUES (1,'K1'),(2,'K2')",
             "INSERT INTO bauteilkiste (ID, Kiste_ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES "
             "(70,1,1,10,5),(71,2,1,10,50),(72,NULL,1,10,99)",
         })
        db.conn->ExecSQL(QString::fromUtf8(s));
}

// Reads the box past ScanLookup, straight from the table, so that a test sees what was stored. The
// QVariant keeps NULL apart from a number: isNull() tells that the row has no box.
QVariant boxOf(ScratchDb& db, int row) {
    QSqlQuery q(db.conn->Handle());
    q.exec(QStringLiteral("SELECT Kiste_ID FROM bauteilkiste WHERE ID=%1").arg(row));
    q.next();
    return q.value(0);
}

// Adds the elements in the given order as 2D elements. Of two with the same identifier the later
// one would win, so a case should use each identifier once.
ScanValues valuesOf(const QStringList& elements) {
    ScanValues v;
    for (const QString& e : elements) v.Add(e, false);
    return v;
}

class Scan2DLookupDb : public ::testing::Test {
protected:
    void SetUp() override {
        db = ScratchDb::sqlite(dir.file(QStringLiteral("scan.db")));
        seed(*db);
    }
    ScanValues values(const QStringList& elements) { return valuesOf(elements); }
    // Declared before db, so it is destroyed after it: the database is closed before the directory
    // with its file goes.
    test::TempDir dir;
    std::unique_ptr<ScratchDb> db;
};

// The six numbers are the expected IDs in the order of the checks in the test; 0 means that
// nothing was found for that field.
struct ResolveCase {
    const char* name;
    QStringList elements;
    qint64 bauteil, variant, bkiste, projekt, pos, einzel;
};

// WithParamInterface adds the parameter without a second Test base, as Scan2DLookupDb already is
// one.
class ScanResolve : public Scan2DLookupDb, public ::testing::WithParamInterface<ResolveCase> {};

TEST_P(ScanResolve, FindsInOrder) {
    const ResolveCase& c = GetParam();
    // All six IDs are checked for each case, so a look-up that fills a field it should leave at 0
    // fails as well.
    const ScanIds ids = ScanLookup(*db->conn).ResolvePart(values(c.elements));
    EXPECT_EQ(ids.bauteil, c.bauteil);
    EXPECT_EQ(ids.variant, c.variant);
    EXPECT_EQ(ids.bkiste, c.bkiste);
    EXPECT_EQ(ids.projekt, c.projekt);
    EXPECT_EQ(ids.pos, c.pos);
    EXPECT_EQ(ids.einzel, c.einzel);
}

// The order of the elements in the scan does not count: PCB14 stands before 1PART10, yet the
// supplier number wins. A position replaces the part found by I10: 3I50 gives part 3, variant 12
// and project 7. A stock row does not: after I12 the row 70 is reported, but the part stays 3/12
// although the row belongs to variant 10. The single device leaves projekt at 0 even though its
// row names project 7. 1PA_4 would find A14 if the underscore were a wildcard.
INSTANTIATE_TEST_SUITE_P(
    Scan2DResolution, ScanResolve,
    ::testing::Values(ResolveCase{"I_beats_B", {"I10", "BBC12"}, 1, 10, 0, 0, 0, 0},
                      ResolveCase{"B_alone", {"BBC12"}, 3, 12, 0, 0, 0, 0},
                      ResolveCase{"position_replaces_I", {"I10", "3I50"}, 3, 12, 0, 7, 50, 0},
                      ResolveCase{"single_device", {"4I60"}, 2, 11, 0, 0, 0, 60},
                      ResolveCase{"deliverer_number", {"3PLIEF-777-XYZ"}, 5, 14, 0, 0, 0, 0},
                      ResolveCase{"supplier_ArtikelNr", {"1PART10"}, 1, 10, 0, 0, 0, 0},
                      ResolveCase{"supplier_ArtikelNr2", {"1PN2-12"}, 3, 12, 0, 0, 0, 0},
                      ResolveCase{"supplier_name", {"1PV12"}, 3, 12, 0, 0, 0, 0},
                      ResolveCase{"supplier_order_number_suffix", {"1PXYZ"}, 5, 14, 0, 0, 0, 0},
                      ResolveCase{"customer_by_barcode", {"PCB14"}, 5, 14, 0, 0, 0, 0},
                      ResolveCase{"supplier_number_before_customer", {"PCB14", "1PART10"}, 1, 10, 0, 0, 0, 0},
                      ResolveCase{"stock_row", {"1I70"}, 1, 10, 70, 0, 0, 0},
                      ResolveCase{"stock_row_keeps_found_part", {"I12", "1I70"}, 3, 12, 70, 0, 0, 0},
                      ResolveCase{"deleted_variant", {"I13"}, 0, 0, 0, 0, 0, 0},
                      ResolveCase{"deleted_by_number", {"1PDELART"}, 0, 0, 0, 0, 0, 0},
                      ResolveCase{"deleted_order_number", {"3PGONE"}, 0, 0, 0, 0, 0, 0},
                      ResolveCase{"percent_is_literal", {"1P%"}, 0, 0, 0, 0, 0, 0},
                      ResolveCase{"underscore_is_literal", {"1PX_Y"}, 3, 12, 0, 0, 0, 0},
                      ResolveCase{"underscore_matches_no_other", {"1PA_4"}, 0, 0, 0, 0, 0, 0},
                      ResolveCase{"number_not_strict", {"I10x"}, 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using Scan1DLookup = Scan2DLookupDb;

// A2-10 is the second article number of variant 10. LIEF-777-XYZ stands in no column of the
// variants, so it is found through the order numbers in bauteiladr, and part 5 with variant 14
// come from that row.
TEST_F(Scan1DLookup, BarcodeBeatsNameAndOrderNumberIsTheFallback) {
    ScanLookup look(*db->conn);
    EXPECT_EQ(look.Find1D(QStringLiteral("BC547B")).variant, 11);  // 10's name, 11's barcode
    EXPECT_EQ(look.Find1D(QStringLiteral("A2-10")).variant, 10);
    const ScanIds adr = look.Find1D(QStringLiteral("LIEF-777-XYZ"));
    EXPECT_EQ(adr.bauteil, 5);
    EXPECT_EQ(adr.variant, 14);
    EXPECT_EQ(look.Find1D(QStringLiteral("%")).variant, 0);
    // As a pattern this would match BC547B, and the percent sign above would match anything; both
    // must be compared as plain characters.
    EXPECT_EQ(look.Find1D(QStringLiteral("BC547_")).variant, 0);
    EXPECT_EQ(look.Find1D(QStringLiteral("NOSUCH")).bauteil, 0);
}

TEST_F(Scan2DLookupDb, BoxesOfVariantsAndStockRows) {
    ScanLookup look(*db->conn);
    // Row 70 has 5 pieces in box 1, row 71 has 50 in box 2, and row 72 has 99 but no box. The
    // largest row must be passed over, so the answer is 2. Variant 12 has no stock row at all and
    // gives 0.
    EXPECT_EQ(look.BoxOfVariant(10), 2);  // most pieces
    EXPECT_EQ(look.BoxOfVariant(12), 0);
    EXPECT_EQ(look.BoxOfStockRow(70), 1);
    EXPECT_EQ(look.BoxOfStockRow(72), 0);
}

// The two refusals come before the success, and each is followed by a look at the table: a refused
// filing must leave the stored box as it was, NULL for row 72 and box 1 for row 70.
TEST_F(Scan2DLookupDb, FilingIntoABoxOnlyWhileTheRowHasNone) {
    ScanLookup look(*db->conn);
    auto box = [&](int row) { return boxOf(*db, row); };
    EXPECT_FALSE(look.FileIntoBox(72, 99));  // no such box
    EXPECT_TRUE(box(72).isNull());
    EXPECT_FALSE(look.FileIntoBox(70, 2));  // already boxed
    EXPECT_EQ(box(70).toInt(), 1);
    EXPECT_TRUE(look.FileIntoBox(72, 2));
    EXPECT_EQ(box(72).toInt(), 2);
    // Neither the refused filings nor the successful one may leave a transaction open on the
    // shared connection.
    EXPECT_FALSE(db->conn->InTransaction());
}

// The same look-ups on the server databases: bound values, literal LIKE and the case rule.
class Scan2DLookupServer : public ::testing::TestWithParam<const char*> {};

// Repeats a selection of the SQLite cases on the same seed, in one test for each server. The
// filing into the missing box 99 has to come before the filing into box 2: once row 72 has a box,
// it would be refused for that reason and the check would prove nothing.
TEST_P(Scan2DLookupServer, ResolvesFindsAndFiles) {
    SCHEMA_SCRATCH_SERVER(db, GetParam());
    seed(*db);
    ScanLookup look(*db->conn);
    EXPECT_EQ(look.ResolvePart(valuesOf({"I10", "BBC12"})).variant, 10);
    EXPECT_EQ(look.ResolvePart(valuesOf({"1PXYZ"})).variant, 14);
    EXPECT_EQ(look.ResolvePart(valuesOf({"1PX_Y"})).variant, 12);
    EXPECT_EQ(look.ResolvePart(valuesOf({"1P%"})).variant, 0);
    EXPECT_EQ(look.ResolvePart(valuesOf({"3I50"})).pos, 50);
    EXPECT_EQ(look.ResolvePart(valuesOf({"I13"})).variant, 0);
    EXPECT_EQ(look.Find1D(QStringLiteral("BC547B")).variant, 11);
    EXPECT_EQ(look.Find1D(QStringLiteral("BC547_")).variant, 0);
    EXPECT_EQ(look.BoxOfVariant(10), 2);
    // The seed gives no variant a relation, so the list has to be empty and not contain the
    // variant itself.
    EXPECT_EQ(look.RelatedVariants(12), QList<qint64>{});
    EXPECT_FALSE(look.FileIntoBox(72, 99));
    EXPECT_TRUE(look.FileIntoBox(72, 2));
    EXPECT_EQ(boxOf(*db, 72).toInt(), 2);
}

INSTANTIATE_TEST_SUITE_P(Servers, Scan2DLookupServer, ::testing::Values("postgresql", "mariadb"));

// Lower classes are better matches. With the order number A1 scanned, status 1 or 5 gives class 1,
// status 2 or 3 class 2, and another status class 3; the same number in the archive gives 4. A
// different number gives 5, or 6 in the archive. Two empty numbers do not count as equal: without
// a scanned number an open order is class 5, not 1.
TEST(Scan2DOrderClasses, PurchaseOrderNumberStatusAndArchive) {
    struct C {
        int status;
        const char* auftrag;
        bool archiv;
        const char* k;
        int cls;
    };
    for (const C& c : {C{1, "A1", false, "A1", 1}, C{5, "A1", false, "A1", 1}, C{2, "A1", false, "A1", 2},
                       C{3, "A1", false, "A1", 2}, C{0, "A1", false, "A1", 3}, C{1, "A1", true, "A1", 4},
                       C{1, "A2", false, "A1", 5}, C{1, "", false, "", 5}, C{1, "A2", true, "A1", 6}}) {
        ScanOrderRow r;
        r.status = c.status;
        r.auftrag = QString::fromLatin1(c.auftrag);
        r.archiv = c.archiv;
        EXPECT_EQ(ScanOrderClass(r, QString::fromLatin1(c.k)), c.cls) << c.status << c.auftrag << c.archiv;
    }
}

}  // namespace
