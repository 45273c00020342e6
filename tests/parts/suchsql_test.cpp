// The search page's statements: the pattern and number rule, the lines per database type,
// the scan selection, the history and knowledge patterns, and the parts search run on a
// small SQLite database (rows per stock place and offer, the packing-unit division, the sum).
#include "parts/suchsql.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "testutil.h"

using namespace vorak;

namespace {

// Each star becomes a percent sign and one more is appended, so a text matches from the start
// unless it begins with a star. "12*" therefore ends in two percent signs, which match the same as
// one. The number is read from the leading digits: "12*" gives 12, and a text without any gives 0.
TEST(SearchPageSql, PatternAndNumberRule) {
    struct Case {
        const char* text;
        const char* like;
        qint64 number;
    };
    const Case cases[] = {
        {"abc", "abc%", 0},         {"*abc", "%abc%", 0}, {"a*c", "a%c%", 0},  {"1234", "1234%", 1234},
        {"12*", "12%%", 12},         {"O'Brien", "O'Brien%", 0}, {"50%", "50%%", 0}, {"-3", "-3%", -3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SuchPattern(QString::fromUtf8(c.text)), QString::fromUtf8(c.like)) << c.text;
        EXPECT_EQ(SuchNumber(QString::fromUtf8(c.text)), c.number) << c.text;
    }
    // A lone star counts as empty input, because its pattern would match any text. Only the single
    // star is treated this way; two of them are a search.
    EXPECT_TRUE(SuchTextEmpty(QString()));
    EXPECT_TRUE(SuchTextEmpty(QStringLiteral("*")));
    EXPECT_FALSE(SuchTextEmpty(QStringLiteral("**")));
}

TEST(SearchPageSql, ConditionsPerDatabaseAndMode) {
    const QStringList sqlite = SuchBauteilWhere(0, false, false, 1234);
    // The first line opens a bracket that the last one closes. It holds the OR lines together, so
    // an AND condition appended afterwards applies to the whole search and not just to its last
    // alternative.
    EXPECT_EQ(sqlite.first(), QStringLiteral("WHERE (b.Bezeichnung LIKE :Like1"));
    EXPECT_EQ(sqlite.at(sqlite.size() - 2), QStringLiteral("OR v.ID = 1234"));
    EXPECT_EQ(sqlite.last(), QStringLiteral(")"));
    EXPECT_FALSE(sqlite.contains(QStringLiteral("OR a.BestellNr LIKE :Like1")));
    // the supplier's order number only when offers are joined; no number search below 1
    const QStringList lief = SuchBauteilWhere(0, true, false, -5);
    EXPECT_TRUE(lief.contains(QStringLiteral("OR a.BestellNr LIKE :Like1")));
    EXPECT_FALSE(lief.join(QString()).contains(QStringLiteral("v.ID =")));
    // The sizes agree because two changes cancel out: the joined offers add the order number line,
    // and -5 drops the line for the variant id.
    EXPECT_EQ(lief.size(), sqlite.size());
    // PostgreSQL compares without case
    for (const QString& l : SuchBauteilWhere(3, true, false, 0))
        if (l != QLatin1String(")")) {
            EXPECT_TRUE(l.contains(QStringLiteral(" ILIKE :Like1"))) << l.toStdString();
        }
    // In barcode mode one condition replaces the whole list. The number 77 and the joined offers
    // have no effect, and there is no bracket to close.
    EXPECT_EQ(SuchBauteilWhere(0, true, true, 77), QStringList{QStringLiteral("WHERE v.Barcode LIKE :Like1")});
    EXPECT_EQ(SuchBauteilWhere(3, false, true, 0), QStringList{QStringLiteral("WHERE v.Barcode ILIKE :Like1")});
}

TEST(SearchPageSql, ColumnsWithAndWithoutSupplier) {
    const QStringList without = SuchBauteilColumns(0, false);
    // Without offers the price columns are still selected, as NULL under the same names, so code
    // reading the result can use one set of column names in both modes.
    EXPECT_TRUE(without.contains(QStringLiteral("NULL AS EPreis, NULL AS GPreis, NULL AS EPMenge, NULL AS VPEMenge")));
    EXPECT_FALSE(without.join(QString()).contains(QStringLiteral("bauteiladr")));
    const QStringList with = SuchBauteilColumns(1, true);
    // The start value -1 remains when no line matches, and the ASSERT below then stops the test
    // before the position is compared.
    int offers = -1;
    for (int i = 0; i < with.size(); ++i)
        if (with.at(i).startsWith(QStringLiteral("LEFT JOIN bauteiladr a "))) offers = i;
    ASSERT_GT(offers, 0);
    // the offer join comes before the package and box joins, the address join last
    EXPECT_LT(offers, with.indexOf(QStringLiteral("LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)")));
    EXPECT_EQ(with.last(), QStringLiteral("LEFT JOIN adr ON (adr.ID = a.Adr_ID)"));
    // Firebird takes the offer's price as it is and the variant's beside it
    EXPECT_EQ(SuchPriceColumns(2), (QStringList{QStringLiteral("a.EPreis, (a.EPreis * l.Menge) AS GPreis,"),
                                                QStringLiteral("v.EPreis AS VEPreis, (v.EPreis * l.Menge) AS VGPreis")}));
    // The quotes belong to the function name: PostgreSQL folds unquoted names to lower case, so
    // without them a different function would be looked up.
    EXPECT_TRUE(SuchPriceColumns(3).first().startsWith(QStringLiteral("\"IF\"(a.EPreis IS NULL")));
    // Type 2 is left out because its columns take the offer's price without dividing it by the
    // packing quantity.
    for (int type : {0, 1, 3, 4, 7})
        EXPECT_TRUE(SuchPriceColumns(type).join(QString()).contains(QStringLiteral("COALESCE(a.VPEMenge,1)"))) << type;
}

// The expected price expressions are written out per dialect. Each falls back to the variant's
// price when the offer has none. Otherwise it divides by the packing quantity, with NULL read as 1
// and values below 1 raised to 1, so the division can't hit zero.
TEST(SearchPageSql, PriceColumnsPerDatabaseType) {
    // an offer without packing quantity counts one per pack, on every database that divides
    const QString sqlite = QStringLiteral("(CASE WHEN a.EPreis IS NULL THEN v.EPreis ELSE a.EPreis / MAX(1,COALESCE(a.VPEMenge,1)) END)");
    const QString my = QStringLiteral("IF(a.EPreis IS NULL, v.EPreis, a.EPreis / if(COALESCE(a.VPEMenge,1)<1,1,COALESCE(a.VPEMenge,1)))");
    const QString pg = QStringLiteral("\"IF\"(a.EPreis IS NULL, v.EPreis, a.EPreis / \"IF\"(COALESCE(a.VPEMenge,1)<1,1,COALESCE(a.VPEMenge,1)))");
    const QString ms = QStringLiteral("(CASE WHEN a.EPreis IS NULL THEN v.EPreis ELSE a.EPreis / (CASE WHEN COALESCE(a.VPEMenge,1) < 1 "
                                      "THEN 1 ELSE COALESCE(a.VPEMenge,1) END) END)");
    // GPreis repeats the whole price expression instead of using EPreis, since a column alias
    // can't be referred to within the same select list. Types 4 and 6 share one wording.
    const struct {
        int type;
        QStringList lines;
    } cases[] = {
        {0, {sqlite + " AS EPreis,", "(" + sqlite + " * l.Menge) AS GPreis"}},
        {1, {my + " AS EPreis, (" + my + " * l.Menge) AS GPreis"}},
        {3, {pg + " AS EPreis, (" + pg + " * l.Menge) AS GPreis"}},
        {4, {ms + " AS EPreis,", "(" + ms + " * l.Menge) AS GPreis"}},
        {6, {ms + " AS EPreis,", "(" + ms + " * l.Menge) AS GPreis"}},
        {2, {"a.EPreis, (a.EPreis * l.Menge) AS GPreis,", "v.EPreis AS VEPreis, (v.EPreis * l.Menge) AS VGPreis"}},
    };
    // The type is printed on failure, as the lines alone would not tell which entry of the table
    // was wrong.
    for (const auto& c : cases) EXPECT_EQ(SuchPriceColumns(c.type), c.lines) << c.type;
}

// Compares the finished statement line by line, so a changed order fails as well as a changed
// text. The order matters: the price lines end without a comma and the next line begins with one,
// and the address join uses the alias a, which the offer join has to introduce first.
TEST(SearchPageSql, WholeStatementWithSupplier) {
    QStringList sql = {QStringLiteral("SELECT ")};
    // SuchBauteilColumns delivers the joins as well as the columns, so the conditions can follow
    // directly. SELECT at the front and the sorting at the end are added by the caller.
    sql << SuchBauteilColumns(0, true) << SuchBauteilWhere(0, true, false, 42) << QStringLiteral("ORDER BY Bezeichnung");
    const QString price = QStringLiteral("(CASE WHEN a.EPreis IS NULL THEN v.EPreis ELSE a.EPreis / MAX(1,COALESCE(a.VPEMenge,1)) END)");
    const QStringList golden = {
        "SELECT ",
        "b.ID, v.ID AS VID, b.tree_typ_ID, b.Bezeichnung AS Bezeichnung,",
        "b.Beschreibung AS BBeschr, b.Info as BInfo,",
        "v.Bezeichnung AS VBez, v.Bemerkung AS VBemerk, v.Info as VInfo,",
        "g.Bezeichnung AS CBez, v.SMD, v.SMD_Text, v.Pinout,",
        "k.Bezeichnung AS KBez, l.LagerNr, l.Menge, v.Einheit, l.Haltbar, v.ArtikelNr, v.ArtikelNr2,",
        "v.Barcode, l.Barcode AS LBarcode, v.EAN,",
        "adr.Bezeichnung AS AdrBez, a.BestellNr,",
        price + " AS EPreis,",
        "(" + price + " * l.Menge) AS GPreis",
        ",a.EPMenge, a.VPEMenge",
        ", b.AendDatum AS BAendDatum, v.AendDatum AS VAendDatum",
        "FROM bauteilvariante v",
        "LEFT JOIN bauteil b ON (b.ID = v.Bauteil_ID)",
        "LEFT JOIN bauteilkiste l ON (v.ID = l.BauteilVariante_ID)",
        "LEFT JOIN bauteiladr a ON ((b.ID = a.Bauteil_ID) AND (a.BauteilVariante_ID=v.ID OR a.BauteilVariante_ID IS NULL OR "
        "a.BauteilVariante_ID=0))",
        "LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)",
        "LEFT JOIN kiste k ON (k.ID = l.Kiste_ID)",
        "LEFT JOIN adr ON (adr.ID = a.Adr_ID)",
        "WHERE (b.Bezeichnung LIKE :Like1",
        "OR b.Beschreibung LIKE :Like1",
        "OR b.Info LIKE :Like1",
        "OR v.Bezeichnung LIKE :Like1",
        "OR v.Bemerkung LIKE :Like1",
        "OR v.Info LIKE :Like1",
        "OR v.SMD_Text LIKE :Like1",
        "OR l.LagerNr LIKE :Like1",
        "OR v.ArtikelNr LIKE :Like1",
        "OR v.ArtikelNr2 LIKE :Like1",
        "OR v.Barcode LIKE :Like1",
        "OR v.EAN LIKE :Like1",
        "OR l.Barcode LIKE :Like1",
        "OR a.BestellNr LIKE :Like1",
        "OR v.ID = 42",
        ")",
        "ORDER BY Bezeichnung",
    };
    EXPECT_EQ(sql, golden);
}

// The ids are tried in the order variant, stock row, box, and the first one that is not 0 wins.
// With {7, 8, 9} only the variant is used; 8 and 9 are dropped and not kept for the next search.
TEST(SearchPageSql, ScanSelectionTakesTheFirstAndResetsAll) {
    struct Case {
        TSuchScan scan;
        const char* condition;
    };
    const Case cases[] = {{{7, 8, 9}, "AND (v.ID=7)"},
                          {{0, 8, 9}, "AND (l.ID=8)"},
                          {{0, 0, 9}, "AND (l.Kiste_ID=9)"},
                          {{0, 0, 0}, ""}};
    // The case is copied on purpose: taking the condition changes the scan, and the table itself
    // is const.
    for (Case c : cases) {
        EXPECT_EQ(TakeSuchScanCondition(c.scan), QLatin1String(c.condition));
        EXPECT_FALSE(c.scan.Pending());
        // The second call returns nothing, so one scan narrows one search and does not leak into
        // the next.
        EXPECT_EQ(TakeSuchScanCondition(c.scan), QString());
    }
}

TEST(SearchPageSql, HistoryAndKnowledge) {
    // The second pattern matches anywhere in a text. It puts a percent sign in front unless one is
    // there already, so "%x%" stays as it is.
    EXPECT_EQ(SuchLike2(QStringLiteral("abc%")), QStringLiteral("%abc%"));
    EXPECT_EQ(SuchLike2(QStringLiteral("%x%")), QStringLiteral("%x%"));
    const QStringList h = SuchHistorieSql(0);
    EXPECT_EQ(h.at(1), QStringLiteral("WHERE Bezeichnung LIKE :Like1"));
    EXPECT_EQ(h.last(), QStringLiteral("ORDER BY Datum DESC"));
    EXPECT_TRUE(SuchHistorieSql(3).contains(QStringLiteral("OR FVersion ILIKE :Like2")));
    const QStringList w = SuchWissenSql(0);
    // The two patterns are mixed: title and info are compared with the pattern as typed, the
    // description with the one that matches anywhere. The caller therefore has to bind both.
    EXPECT_EQ(w, (QStringList{QStringLiteral("SELECT * FROM wissen"), QStringLiteral("WHERE Bezeichnung LIKE :Like1"),
                              QStringLiteral("OR Beschreibung LIKE :Like2"), QStringLiteral("OR Info LIKE :Like1"),
                              QStringLiteral("ORDER BY Bezeichnung")}));
}

TEST(SearchPageSql, ElapsedTimeAndSum) {
    EXPECT_EQ(SuchElapsedText(270), QStringLiteral("0.270 s"));
    EXPECT_EQ(SuchElapsedText(5), QStringLiteral("0.005 s"));
    EXPECT_EQ(SuchElapsedText(12034), QStringLiteral("12.034 s"));
    EXPECT_EQ(SuchSummeText(12.5), QStringLiteral("12.50"));
    EXPECT_EQ(SuchSummeText(0), QStringLiteral("0.00"));
    EXPECT_EQ(SuchSummeText(1.23456), QStringLiteral("1.23456"));
}

// One part with one variant in two stock places, an offer of the variant and one of the part.
class SearchPageSqlite : public ::testing::Test {
protected:
    // The connection has a name of its own, so the default connection is left alone. The tables
    // contain no offers, which the tests add themselves. Variant 20 has neither a price nor a
    // stock row, so it is found only because the joins keep variants without stock.
    void SetUp() override {
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("suchsql"));
        db_.setDatabaseName(dir_.file(QStringLiteral("s.db")));
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs on a database
        // that is not open.
        ASSERT_TRUE(db_.open());
        for (const char* s : {
                 "CREATE TABLE bauteil (ID INTEGER PRIMARY KEY, Bezeichnung TEXT, Beschreibung TEXT, Info TEXT, "
                 "tree_typ_ID INTEGER, AendDatum TEXT)",
                 "CREATE TABLE bauteilvariante (ID INTEGER PRIMARY KEY, Bauteil_ID INTEGER, Bezeichnung TEXT, "
                 "Bemerkung TEXT, Info TEXT, Gehause_ID INTEGER, SMD INTEGER, SMD_Text TEXT, Pinout TEXT, Einheit TEXT, "
                 "ArtikelNr TEXT, ArtikelNr2 TEXT, Barcode TEXT, EAN TEXT, EPreis REAL, AendDatum TEXT)",
                 "CREATE TABLE bauteilkiste (ID INTEGER PRIMARY KEY, BauteilVariante_ID INTEGER, Kiste_ID INTEGER, "
                 "LagerNr TEXT, Menge REAL, Haltbar TEXT, Barcode TEXT)",
                 "CREATE TABLE bauteiladr (ID INTEGER PRIMARY KEY, Bauteil_ID INTEGER, BauteilVariante_ID INTEGER, "
                 "Adr_ID INTEGER, BestellNr TEXT, EPreis REAL, EPMenge REAL, VPEMenge REAL)",
                 "CREATE TABLE gehause (ID INTEGER PRIMARY KEY, Bezeichnung TEXT)",
                 "CREATE TABLE kiste (ID INTEGER PRIMARY KEY, Bezeichnung TEXT)",
                 "CREATE TABLE adr (ID INTEGER PRIMARY KEY, Bezeichnung TEXT)",
                 "INSERT INTO bauteil (ID, Bezeichnung) VALUES (1, 'BC547'), (2, 'O''Brien Relais')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, EPreis) VALUES (10, 1, 'BC547B', 0.3), "
                 "(20, 2, 'R1', NULL)",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (1, 'Box 4'), (2, 'Regal 1')",
                 "INSERT INTO bauteilkiste (ID, BauteilVariante_ID, Kiste_ID, Menge) VALUES (1, 10, 1, 10), (2, 10, 2, 1)",
                 "INSERT INTO adr (ID, Bezeichnung) VALUES (1, 'Shop')",
             })
            exec(QString::fromUtf8(s));
    }
    void TearDown() override {
        db_.close();
        // The member has to let go of the connection before removeDatabase is called, otherwise Qt
        // warns that the connection is still in use.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("suchsql"));
    }
    // The ASSERT leaves only this helper, not the test calling it. The test is marked as failed
    // but goes on with its next statement.
    void exec(const QString& sql) {
        QSqlQuery q(db_);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
    }
    // Rows of the parts search as "VID|KBez|EPreis|GPreis", in result order.
    QStringList search(const QString& text, bool lief, const QString& scan = QString()) {
        // Builds the statement in the same order as the real search: columns and joins,
        // conditions, an optional scan condition, sorting. The sorting by box and order number
        // makes the row order predictable, which the expected lists rely on.
        QStringList sql = {QStringLiteral("SELECT ")};
        sql << SuchBauteilColumns(0, lief) << SuchBauteilWhere(0, lief, false, SuchNumber(text));
        if (!scan.isEmpty()) sql << scan;
        sql << QStringLiteral("ORDER BY Bezeichnung, KBez, BestellNr");
        QSqlQuery q(db_);
        // EXPECT is used because ASSERT returns without a value and would not compile in a
        // function that returns a list.
        EXPECT_TRUE(q.prepare(sql.join(QLatin1Char('\n'))));
        // The placeholder occurs in many conditions but is bound once by name. Since the text is a
        // bound value, the apostrophe in "o'brien" needs no escaping.
        q.bindValue(QStringLiteral(":Like1"), SuchPattern(text));
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next()) {
            auto num = [&](const char* f) {
                const QVariant v = q.value(QLatin1String(f));
                return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble());
            };
            out << q.value(QStringLiteral("VID")).toString() + QLatin1Char('|') + q.value(QStringLiteral("KBez")).toString() +
                       QLatin1Char('|') + num("EPreis") + QLatin1Char('|') + num("GPreis");
        }
        return out;
    }
    // Declared before the database handle, so it is destroyed after it and the directory outlives
    // the handle to the file.
    vorak::test::TempDir dir_;
    QSqlDatabase db_;
};

// The lower-case text finds BC547 because LIKE in SQLite ignores the case of ASCII letters. Two
// stock places and two offers give four rows. For offer A the price is 10 / 4 = 2.5, which makes
// 25 for the 10 pieces in Box 4 and 2.5 for the single piece in Regal 1.
TEST_F(SearchPageSqlite, RowsPerStockPlaceAndOffer) {
    EXPECT_EQ(search(QStringLiteral("bc5"), false),
              (QStringList{QStringLiteral("10|Box 4|NULL|NULL"), QStringLiteral("10|Regal 1|NULL|NULL")}));
    exec(QStringLiteral("INSERT INTO bauteiladr (Bauteil_ID, BauteilVariante_ID, Adr_ID, BestellNr, EPreis, VPEMenge) "
                        "VALUES (1, 10, 1, 'A', 10, 4), (1, NULL, 1, 'B', 3, NULL)"));
    // 10 per pack of 4; the part's offer without packing quantity counts one per pack
    EXPECT_EQ(search(QStringLiteral("bc5"), true),
              (QStringList{QStringLiteral("10|Box 4|2.5|25"), QStringLiteral("10|Box 4|3|30"),
                           QStringLiteral("10|Regal 1|2.5|2.5"), QStringLiteral("10|Regal 1|3|3")}));
}

// All three quantities lead to the divisor 1, so the price stays 2 and the 10 pieces in Box 4 cost
// 20. Without the lower limit, 0.5 would double the price.
TEST_F(SearchPageSqlite, PackingQuantityBelowOneDividesByOneAndAMissingPriceFallsBack) {
    for (const char* vpe : {"0", "0.5", "NULL"}) {
        // The offer of the previous round is removed first; otherwise each stock place would
        // appear once per offer and the first row could belong to an older quantity.
        exec(QStringLiteral("DELETE FROM bauteiladr"));
        exec(QStringLiteral("INSERT INTO bauteiladr (Bauteil_ID, BauteilVariante_ID, Adr_ID, EPreis, VPEMenge) "
                            "VALUES (1, 10, 1, 2, %1)").arg(QLatin1String(vpe)));
        EXPECT_EQ(search(QStringLiteral("bc547"), true).first(), QStringLiteral("10|Box 4|2|20")) << vpe;
    }
    // The offer left from the last round loses its price. The variant's 0.3 is then used
    // undivided, and 10 pieces make 3.
    exec(QStringLiteral("UPDATE bauteiladr SET EPreis = NULL"));
    EXPECT_EQ(search(QStringLiteral("bc547"), true).first(), QStringLiteral("10|Box 4|0.3|3"));
}

TEST_F(SearchPageSqlite, TextMatchesLiterallyAndANumberFindsTheVariant) {
    // The box name is empty because variant 20 has no stock row, and the prices are NULL because
    // offers are not joined.
    EXPECT_EQ(search(QStringLiteral("o'brien"), false), QStringList{QStringLiteral("20||NULL|NULL")});
    EXPECT_EQ(search(QStringLiteral("*relais"), false), QStringList{QStringLiteral("20||NULL|NULL")});
    // Without a leading star the pattern is tied to the start of the text, and "O'Brien Relais"
    // does not start with the word.
    EXPECT_TRUE(search(QStringLiteral("relais"), false).isEmpty());
    // No text in the tables starts with "20", so the row can only come from the comparison with
    // the variant id.
    EXPECT_EQ(search(QStringLiteral("20"), false), QStringList{QStringLiteral("20||NULL|NULL")});
    // the scan selection narrows to one stock place
    EXPECT_EQ(search(QStringLiteral("bc"), false, QStringLiteral("AND (l.ID=2)")),
              QStringList{QStringLiteral("10|Regal 1|NULL|NULL")});
}

}  // namespace
