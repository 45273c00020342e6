// Basket files of the distributor: the slot a line is exported from, the export lines and
// the first incomplete line, the import's line parser, and the import into order lines on
// every engine.
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "exchange/basket.h"
#include "foundation/numberformat.h"
#include "orders/importstatus.h"
#include "testutil.h"

using namespace vorak;

namespace {

// The fixture SQL and the expected strings below spell these address IDs out as plain 7 and 8, so
// a change here has to be made there too.
constexpr qint64 kDist = 7, kOther = 8;

BasketCandidate line(qint64 id, QVariant use, qint64 a1, qint64 a2, double menge = 3) {
    BasketCandidate c;
    c.id = id;
    c.useLief12 = use;
    c.menge = menge;
    c.lief1Adr = a1;
    c.lief2Adr = a2;
    c.lief1Nr = QStringLiteral("N1-%1").arg(id);
    c.lief2Nr = QStringLiteral("N2-%1").arg(id);
    c.lief1MengeVPE = 2;
    c.lief2MengeVPE = 4.5;
    return c;
}

// An unset or 0 choice takes the slot whose address is the distributor, so 0 with addresses 8 and
// 7 gives slot 2. An explicit 1 or 2 counts only if that very slot belongs to the distributor; the
// other slot is no fallback. Slot 0 means the line is not exported, which is also the answer to
// the unknown choice 3.
TEST(Basket, SlotTable) {
    const struct {
        QVariant use;
        qint64 a1, a2;
        int slot;
    } cases[] = {
        {QVariant(), kDist, kOther, 1}, {0, kDist, kOther, 1},  {1, kDist, kDist, 1},   {2, kDist, kDist, 2},
        {2, kDist, kOther, 0},          {0, kOther, kDist, 2},  {1, kOther, kDist, 0},  {2, kOther, kDist, 2},
        {0, kOther, kOther, 0},         {3, kDist, kDist, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BasketSlot(line(1, c.use, c.a1, c.a2), kDist), c.slot)
            << c.use.toString().toStdString() << " " << c.a1 << " " << c.a2;
}

TEST(Basket, ExportLinesAndTheFirstIncompleteLine) {
    BasketCandidate noNumber = line(3, 0, kDist, 0);
    noNumber.lief1Nr.clear();
    const BasketExport e = BuildBasketExport(
        {line(1, 0, kDist, 0), line(2, 2, kDist, kDist), noNumber, line(4, 0, kDist, 0, 0), line(5, 1, kOther, kDist)}, kDist);
    // The quantity is the pack quantity of the chosen slot, not the Menge of 3. The fraction is
    // printed with the separator in force, so the expected text is put together from
    // DecimalSeparator() instead of a fixed comma or point.
    EXPECT_EQ(e.lines, (QStringList{"N1-1;2", QStringLiteral("N2-2;4") + DecimalSeparator() + QLatin1Char('5')}));
    // Each pair holds the line's ID and the slot it was exported from.
    EXPECT_EQ(e.written, (std::vector<std::pair<qint64, int>>{{1, 1}, {2, 2}}));
    EXPECT_EQ(e.firstIncomplete, 3);
    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows: "\xBFA" would be read as one oversized character.
    EXPECT_EQ(BasketFileBytes({"A;1", "B;2"}), QByteArray("\xEF\xBB\xBF" "A;1\nB;2\n"));
    // The pieces are compared exactly, including the blanks at their edges and the double blank
    // before OR.
    const QStringList sql = BasketCandidateSql(7);
    EXPECT_EQ(sql, (QStringList{"SELECT * FROM bestellen WHERE (Archiv=0 OR Archiv IS NULL)", " AND Status=0 ",
                                " AND (Lief1_Adr_ID=7", "  OR  Lief2_Adr_ID=7)"}));
}

// A line needs exactly two fields, an order number and a whole quantity above 0. A file's own
// heading line drops out because MengeVPE is no number. Quantities are cut to six digits rather
// than refused, so 1234567 is read as 123456.
TEST(Basket, LineParser) {
    const struct {
        const char* text;
        bool ok;
        const char* nr;
        int menge;
    } cases[] = {{"ABC;5", true, "ABC", 5},     {"ABC;5\r", true, "ABC", 5},  {"A;5", false, "", 0},
                 {"ABC;5;x", false, "", 0},     {"ABC;0", false, "", 0},      {"ABC;-2", false, "", 0},
                 {"ABC", false, "", 0},         {";5", false, "", 0},         {"AB;1234567", true, "AB", 123456},
                 {"AB;2.5", false, "", 0},      {"BestellNr;MengeVPE", false, "", 0}};
    for (const auto& c : cases) {
        const auto l = ParseBasketLine(QString::fromUtf8(c.text));
        ASSERT_EQ(l.has_value(), c.ok) << c.text;
        if (!l) continue;
        EXPECT_EQ(l->bestellNr, QString::fromUtf8(c.nr));
        EXPECT_EQ(l->menge, c.menge);
    }
    // Both line endings are accepted in one file, the byte order mark does not end up in the first
    // order number, and the final newline adds no empty line.
    EXPECT_EQ(BasketFileLines(QByteArray("\xEF\xBB\xBF" "A1;1\r\nB2;2\n")), (QStringList{"A1;1", "B2;2"}));
}

class BasketImport : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        // SQLite gets a fresh file in the temporary directory; the other names are passed on to a
        // database server.
        if (kind == QLatin1String("sqlite")) {
            db = test::ScratchDb::sqlite(dir.file("basket.sq3"));
        } else {
            VORAK_REQUIRE_SERVER(server, GetParam());
            QString error;
            db = test::ScratchDb::server(server, &error);
            ASSERT_TRUE(db) << error.toStdString();
        }
        test::createTables(*db, {"bestellen", "bauteil", "bauteiladr"});
        // The tests calculate with these rows. Offer ABC costs 0.5 and holds 10 per pack, XYZ
        // costs 2 and holds 4. The first order line is open and has supplier 7 only in slot 2; the
        // second already has Status 1 and names supplier 7 in slot 1.
        for (const char* s : {
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'Widerstand 10k')",
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPreis, VPEMenge) VALUES "
                 "(10, 1, 11, 7, 'ABC', 0.5, 10), (12, 1, 11, 7, 'XYZ', 2, 4)",
                 "INSERT INTO bestellen (Status, Archiv, Menge, Auftrag, Lief1_Adr_ID, Lief1_BestellNr, Lief2_Adr_ID, "
                 "Lief2_BestellNr) VALUES (0, 0, 1, 'A-1', 8, 'OTHER', 7, 'XYZ')",
                 "INSERT INTO bestellen (Status, Archiv, Menge, Auftrag, Lief1_Adr_ID, Lief1_BestellNr) "
                 "VALUES (1, 0, 1, 'a-2', 7, 'ORD')"})
            db->conn->ExecSQL(QString::fromUtf8(s));
    }
    // Runs one import the way a caller has to: open the dataset over bestellen, start the
    // transaction, import, commit. An exception from the import skips the commit.
    int run(const QStringList& lines, const StatusImportResult& r, qint64 supplier = kDist) {
        TZQuery q;
        q.SetConnection(db->conn.get());
        q.SetUpdateTable(QStringLiteral("bestellen"));
        q.SQL().SetText(QStringLiteral("SELECT * FROM bestellen ORDER BY ID"));
        q.Open();
        TransactionGuard tx(*db->conn);
        const int n = ImportBasketLines(*db->conn, q, lines, r, supplier, db->type, [this] { ++tiers; });
        tx.Commit();
        return n;
    }
    QStringList rows(const char* sql) { return db->column(QString::fromUtf8(sql)); }
    // A query without rows yields 0 here, because value(0) of an empty list is an empty string.
    double number(const char* sql) { return rows(sql).value(0).toDouble(); }
    // Members are destroyed in reverse order, so the database goes before the directory that holds
    // its SQLite file.
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
    int tiers = 0;
};

TEST_P(BasketImport, NewLinesWithTheOfferAndUpdatesOfOpenLines) {
    StatusImportResult r;
    r.modalResult = 1;
    r.rGrpIndex = 2;  // "bestellt"
    // "A;5" and "ABC;5;x" are refused by the line parser, which leaves three lines to count,
    // whether they create an order line or update one.
    EXPECT_EQ(run({"ABC;5", "A;5", "ABC;5;x", "xyz;3", "A_C;2"}, r), 3);
    // a new line from the offer of 10 per pack
    EXPECT_EQ(number("SELECT Menge FROM bestellen WHERE Lief1_BestellNr='ABC'"), 50.0);
    EXPECT_EQ(number("SELECT Lief1_MengeVPE FROM bestellen WHERE Lief1_BestellNr='ABC'"), 5.0);
    // The offer price applies per pack: 5 packs at 0.5 make 2.5, while the 50 pieces would make
    // 25.
    EXPECT_DOUBLE_EQ(number("SELECT Lief1_GPreis FROM bestellen WHERE Lief1_BestellNr='ABC'"), 2.5);
    EXPECT_EQ(rows("SELECT Bezeichnung FROM bestellen WHERE Lief1_BestellNr='ABC'"), QStringList{"Widerstand 10k"});
    EXPECT_EQ(rows("SELECT Lief1_BauteilAdr_ID FROM bestellen WHERE Lief1_BestellNr='ABC'"), QStringList{"10"});
    EXPECT_EQ(rows("SELECT Status FROM bestellen WHERE Lief1_BestellNr='ABC'"), QStringList{"1"});
    EXPECT_EQ(tiers, 1);
    // "xyz" is slot 2 of line 1: updated, no new line
    EXPECT_EQ(number("SELECT Lief2_MengeVPE FROM bestellen WHERE Lief1_BestellNr='OTHER'"), 3.0);
    // 3 packs of 4 pieces from offer XYZ. The match ignores case, since the file says "xyz".
    EXPECT_EQ(number("SELECT Menge FROM bestellen WHERE Lief1_BestellNr='OTHER'"), 12.0);
    // "A_C" finds no offer "ABC": a line named by its number
    EXPECT_EQ(rows("SELECT Bezeichnung FROM bestellen WHERE Lief1_BestellNr='A_C'"), QStringList{"A_C"});
    // The underscore stands for any one character in an SQL LIKE, so an unescaped pattern A_C
    // would have found offer ABC.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bestellen WHERE Lief1_BestellNr='A_C' AND Lief1_BauteilAdr_ID IS NULL"), QStringList{"1"});
    // The two fixture lines plus the new ones for ABC and A_C.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bestellen"), QStringList{"4"});
}

// The order filter is compared with case, unlike the order number, where "ord" finds "ORD".
TEST_P(BasketImport, OrderFilterStatusAndDelivery) {
    StatusImportResult r;
    r.modalResult = 1;
    r.rGrpIndex = 3;  // "geliefert"
    r.auftragF = true;
    r.auftragFText = QStringLiteral("A-2");  // the line says "a-2": no match, a new line
    run({"ord;4"}, r);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM bestellen"), QStringList{"3"});
    EXPECT_EQ(rows("SELECT Status FROM bestellen WHERE Auftrag='a-2'"), QStringList{"1"});
    // auftragFText selects the lines to update, while auftragText is what gets written into them.
    // The line found as "a-2" is therefore called "neu" afterwards, and the checks look it up by
    // that name.
    r.auftragFText = QStringLiteral("a-2");
    r.aendArchiv = r.archiv = true;
    r.auftrag = true;
    r.auftragText = QStringLiteral("neu");
    run({"ord;4"}, r);
    // ordered → delivered: the delivered quantities follow the file
    EXPECT_EQ(rows("SELECT Status FROM bestellen WHERE Auftrag='neu'"), QStringList{"2"});
    EXPECT_EQ(number("SELECT Lief_MengeVPE FROM bestellen WHERE Auftrag='neu'"), 4.0);
    EXPECT_EQ(number("SELECT Lief_MengeVPESum FROM bestellen WHERE Auftrag='neu'"), 4.0);
    EXPECT_EQ(rows("SELECT Archiv FROM bestellen WHERE Auftrag='neu'"), QStringList{"1"});
    EXPECT_EQ(rows("SELECT Auftrag FROM bestellen WHERE Auftrag='neu'"), QStringList{"neu"});
    EXPECT_EQ(number("SELECT Lief1_MengeVPE FROM bestellen WHERE Auftrag='neu'"), 4.0);
}

TEST_P(BasketImport, TheChosenSupplierBooksTheLines) {
    StatusImportResult r;
    r.modalResult = 1;
    r.rGrpIndex = 1;
    // Index 0 is a real choice and must not be taken for "nothing selected"; otherwise the line
    // would be booked on supplier 7.
    r.adrLiefIndex = 0;  // the first entry of the list
    r.adrLiefId = kOther;
    run({"NEU1;2"}, r, ImportSupplier(r, kDist));
    EXPECT_EQ(rows("SELECT Lief1_Adr_ID FROM bestellen WHERE Lief1_BestellNr='NEU1'"), QStringList{"8"});
}

// Each test of the fixture runs once per name. SetUp compares the text "sqlite" exactly.
INSTANTIATE_TEST_SUITE_P(Engines, BasketImport, ::testing::Values("sqlite", "postgresql", "mariadb"));

}  // namespace
