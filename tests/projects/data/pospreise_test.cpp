// Parts and prices of positions: what a chosen variant gives a position, the unit-price
// refresh of a project's linked positions (and its rollback), the twins a new part is given
// to, and the device total read from its label.
#include <gtest/gtest.h>

#include <stdexcept>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "projects/data/pospreise.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Variants of part 411: 211 with its own price and package "0805"; 212 without price, offers
// of tiers 1, 10 and 100; 213 without price, 12 per packing unit of 4; 214 with a package
// row that is gone.
const char* const kVariants[] = {
    "INSERT INTO gehause (ID, Bezeichnung) VALUES (31, '0805')",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, SMD, Gehause_ID, Barcode, ArtikelNr, EPreis, Art) "
    "VALUES (211, 411, 1, 31, 'B211', 'A211', 2.5, 1)",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, SMD, EPreis, Art) VALUES (212, 411, 0, 0, 2)",
    "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (1, 411, 1, 212, 0.9, 1)",
    "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (2, 411, 1, 212, 0.5, 10)",
    "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge) VALUES (3, 411, 1, 212, 0.2, 100)",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, SMD, EPreis) VALUES (213, 411, 0, 0)",
    "INSERT INTO bauteiladr (ID, Bauteil_ID, Adr_ID, BauteilVariante_ID, EPreis, EPMenge, VPEMenge) "
    "VALUES (4, 411, 1, 213, 12, 1, 4)",
    "INSERT INTO bauteilvariante (ID, Bauteil_ID, SMD, Gehause_ID, EPreis) VALUES (214, 411, 1, 99, 1)",
};

// Gives each test the variants above on one engine and an otherwise empty projektpos. Tests change
// a row through positions() and check what is stored through value().
class PosPreise : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        VORAK_OPEN_ENGINE(db, QLatin1String(GetParam()), tmp, "pospreise.sq3");
        savedType = DataBaseTypeIndex;
        // Global state, set before the tables are made and put back in TearDown.
        DataBaseTypeIndex = db->type;
        test::createTables(*db, {QStringLiteral("projektpos"), QStringLiteral("bauteilvariante"), QStringLiteral("bauteiladr"),
                                 QStringLiteral("gehause")});
        for (const char* r : kVariants) db->conn->ExecSQL(QString::fromUtf8(r));
    }
    void TearDown() override {
        // Without a database SetUp has not got as far as saving the type; savedType would still be
        // 0 and overwrite the real one.
        if (db) DataBaseTypeIndex = savedType;
    }
    // Opens the positions for editing in ID order; the update table tells the query where a post
    // goes. The default condition keeps the WHERE valid when nothing is to be filtered. The caller
    // owns the query.
    std::unique_ptr<TZQuery> positions(const QString& where = QStringLiteral("1=1")) {
        std::unique_ptr<TZQuery> q(CreateQuery(db->conn.get()));
        q->SetUpdateTable(QStringLiteral("projektpos"));
        q->SQL().SetText(QStringLiteral("SELECT * FROM projektpos WHERE ") + where + QStringLiteral(" ORDER BY ID"));
        q->Open();
        return q;
    }
    // Reads with a statement of its own, so it shows what is stored and not what an open query
    // holds in its edit buffer.
    QVariant value(qint64 id, const char* column) {
        return db->column(QStringLiteral("SELECT %1 FROM projektpos WHERE ID=%2").arg(QLatin1String(column)).arg(id)).value(0);
    }
    // The shared line total, recognisable: price × quantity.
    static void total(TField* p, TField* m, TField*, TField* t) {
        if (p->IsNull() || m->IsNull()) t->Clear();
        else t->SetAsFloat(p->AsFloat() * m->AsFloat());
    }
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    int savedType = 0;
};

}  // namespace

TEST_P(PosPreise, ChosenVariantGivesItsColumnsPackageAndUnitPrice) {
    struct Case {
        const char* name;
        qint64 variant;
        double menge;
        // A value left invalid means the column must be NULL afterwards.
        QVariant smd, barcode, artikelNr, ePreis, art;
        QString gehause;
    };
    // Quantity 25 lies below tier 100 and reaches tier 10, so 0.5. Quantity 0.5 rounds to 0, below
    // every tier, and falls back to the smallest, 0.9. Variant 213 costs 12 for 4 pieces, so 3.0
    // each. For 214 and 999 there is no package to look up, and the old text stays.
    const Case cases[] = {
        {"own price and package", 211, 3, 1, "B211", "A211", 2.5, 1, "0805"},
        {"tier of 25 is 10", 212, 25, 0, {}, {}, 0.5, 2, "alt"},
        {"0.5 counts as 0: the smallest tier", 212, 0.5, 0, {}, {}, 0.9, 2, "alt"},
        {"12 per 4", 213, 1, 0, {}, {}, 3.0, {}, "alt"},
        {"package row gone: Gehause kept", 214, 1, 1, {}, {}, 1.0, {}, "alt"},
        {"variant gone: the columns empty", 999, 1, {}, {}, {}, {}, {}, "alt"},
    };
    for (const Case& c : cases) {
        db->conn->ExecSQL(QStringLiteral("DELETE FROM projektpos"));
        // The row starts with a barcode, article number, price and Art that no case expects, so a
        // column the assignment forgets shows up as a failure.
        db->conn->ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, Menge, Gehause, SMD, Barcode, "
                                         "ArtikelNr, EPreis, Art) VALUES (1, 1, 411, %1, 'alt', 1, 'x', 'y', 7, 3)")
                              .arg(c.menge));
        auto q = positions();
        // The fields can be set only while the row is being edited, so this precedes the choice of
        // the variant.
        q->Edit();
        q->FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsLargeInt(c.variant);
        AssignPositionVariant(*db->conn, *q, c.variant, &PosPreise::total);
        auto field = [&q](const char* n) { return q->FieldByName(QLatin1String(n))->AsVariant(); };
        // Expected nothing matches only NULL. Other values are compared as text, because the
        // engines may return the same number in different types.
        auto same = [](const QVariant& got, const QVariant& want) {
            if (want.isNull() || !want.isValid()) return got.isNull() || !got.isValid();
            return got.toString() == want.toString();
        };
        EXPECT_TRUE(same(field("SMD"), c.smd)) << c.name;
        EXPECT_TRUE(same(field("Barcode"), c.barcode)) << c.name;
        EXPECT_TRUE(same(field("ArtikelNr"), c.artikelNr)) << c.name;
        EXPECT_TRUE(same(field("Art"), c.art)) << c.name;
        EXPECT_EQ(field("Gehause").toString(), c.gehause) << c.name;
        // Only the missing variant has no price, and then the total has to go with it instead of
        // keeping a stale sum.
        if (c.ePreis.isValid()) {
            EXPECT_DOUBLE_EQ(field("EPreis").toDouble(), c.ePreis.toDouble()) << c.name;
            // The total uses the quantity as entered, not the rounded one that picked the tier:
            // 0.5 pieces at 0.9 make 0.45.
            EXPECT_DOUBLE_EQ(field("GPreis").toDouble(), c.ePreis.toDouble() * c.menge) << c.name;
        } else {
            EXPECT_TRUE(field("EPreis").isNull()) << c.name;
            EXPECT_TRUE(field("GPreis").isNull()) << c.name;
        }
        // nothing is posted
        EXPECT_EQ(q->State(), TDataSetState::Edit) << c.name;
        // For variant 211 the edit buffer already says 0805 while the table still has the old
        // text, so saving is left to the caller.
        EXPECT_EQ(value(1, "Gehause").toString(), QStringLiteral("alt")) << c.name;
        q->Cancel();
    }
}

// Five positions, of which one may change. The others are left for different reasons: the price is
// already right, there is no variant, there is no part, or the project is another one.
TEST_P(PosPreise, PriceRefreshWritesTheLinkedPositionsOfTheOwnerOnly) {
    db->conn->ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Menge, EPreis) "
                                     "VALUES (1, 5, 411, 211, 2, 1)"));  // 2.5 from the variant
    // Quantity 25 falls into tier 10 at 0.5, which is the stored price, so no statement may be
    // sent for this row.
    db->conn->ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Menge, EPreis) "
                                     "VALUES (2, 5, 411, 212, 25, 0.5)"));  // already right
    // Has a part but no variant and therefore does not count as linked; the next row has neither.
    db->conn->ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, Menge, EPreis) VALUES (3, 5, 411, 2, 4)"));
    db->conn->ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Menge, EPreis) VALUES (4, 5, 2, 4)"));
    db->conn->ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Menge, EPreis) "
                                     "VALUES (5, 6, 411, 211, 2, 1)"));  // another project
    int updates = 0;
    // Counts the UPDATE statements on the connection, so a needless write of an unchanged price is
    // noticed even though the data would look the same.
    const int listener = db->conn->AddStatementListener([&updates](const QString& sql, StatementKind) {
        if (sql.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive)) ++updates;
    });
    // Returns the number of positions changed, here row 1 alone.
    EXPECT_EQ(RefreshPositionPrices(*db->conn, 5), 1);
    // The listener holds a reference to the local counter and has to go before that leaves scope.
    db->conn->RemoveStatementListener(listener);
    EXPECT_EQ(updates, 1);
    EXPECT_DOUBLE_EQ(value(1, "EPreis").toDouble(), 2.5);
    // The refresh fills the total as well, which the insert left out: 2 pieces at 2.5.
    EXPECT_DOUBLE_EQ(value(1, "GPreis").toDouble(), 5.0);
    EXPECT_DOUBLE_EQ(value(2, "EPreis").toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(value(3, "EPreis").toDouble(), 4);
    EXPECT_DOUBLE_EQ(value(4, "EPreis").toDouble(), 4);
    EXPECT_DOUBLE_EQ(value(5, "EPreis").toDouble(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PosPreise, ::testing::Values("sqlite", "postgresql", "mysql"),
                         [](const auto& info) { return std::string(info.param); });

TEST(PosPreiseRules, PriceRefreshRefusedOnARowWritesNone) {
    test::TempDir tmp;
    auto db = test::ScratchDb::sqlite(tmp.file(QStringLiteral("refused.sq3")));
    test::createTables(*db, {QStringLiteral("projektpos"), QStringLiteral("bauteilvariante"), QStringLiteral("bauteiladr")});
    for (const char* r : kVariants)
        if (!QString::fromUtf8(r).contains(QLatin1String("gehause"))) db->conn->ExecSQL(QString::fromUtf8(r));
    // Three equal rows, each due to change from 1 to 2.5, so the refusal in the middle has a
    // neighbour on either side.
    for (int id : {1, 2, 3})
        db->conn->ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bauteil_ID, BauteilVariante_ID, Menge, EPreis) "
                                         "VALUES (%1, 5, 411, 211, 2, 1)")
                              .arg(id));
    // ABORT undoes only the refused statement and leaves earlier ones of the transaction in place.
    // Row 1 is therefore back at its old price only if the refresh rolls back as a whole.
    db->conn->ExecSQL(QStringLiteral("CREATE TRIGGER t_refuse BEFORE UPDATE OF EPreis ON projektpos WHEN OLD.ID = 2 "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_ANY_THROW(RefreshPositionPrices(*db->conn, 5));
    // Row 1 is the telling one: with 2.5 here the project would be left with half of its prices
    // refreshed.
    for (const QString& v : db->column(QStringLiteral("SELECT EPreis FROM projektpos ORDER BY ID")))
        EXPECT_DOUBLE_EQ(v.toDouble(), 1);
}

TEST(PosPreiseRules, NewPartTwinsHaveTheSameTextsExactlyAndNoPart) {
    test::TempDir tmp;
    auto db = test::ScratchDb::sqlite(tmp.file(QStringLiteral("twins.sq3")));
    test::createTables(*db, {QStringLiteral("projektpos")});
    // Rows 1 to 3 are twins, with NULL and 0 both meaning no part or variant. The others differ in
    // one point each: 4 and 7 in upper or lower case, 8 in a trailing blank, 5 has a part and 6 a
    // variant.
    const char* const rows[] = {
        "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, ArtikelNr) VALUES (1, 1, 'R1', '10k', '0805', '')",
        "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause) VALUES (2, 1, 'R1', '10k', '0805')",  // NULL as ''
        "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, ArtikelNr, Bauteil_ID, BauteilVariante_ID) "
        "VALUES (3, 1, 'R1', '10k', '0805', '', 0, 0)",
        "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, ArtikelNr) VALUES (4, 1, 'r1', '10k', '0805', '')",
        "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, ArtikelNr, Bauteil_ID) "
        "VALUES (5, 1, 'R1', '10k', '0805', '', 7)",
        "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, ArtikelNr, BauteilVariante_ID) "
        "VALUES (6, 1, 'R1', '10k', '0805', '', 8)",
        "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, ArtikelNr) VALUES (7, 1, 'R1', '10K', '0805', '')",
        "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Wert, Gehause, ArtikelNr) VALUES (8, 1, 'R1', '10k', '0805 ', '')",
    };
    for (const char* r : rows) db->conn->ExecSQL(QString::fromUtf8(r));
    TZQuery q;
    q.SetConnection(db->conn.get());
    q.SQL().SetText(QStringLiteral("SELECT * FROM projektpos ORDER BY ID"));
    q.Open();
    // Reads the current row, which is the first after opening, so row 1 sets the pattern. It
    // matches itself and is part of the result below.
    const PositionTexts texts = PositionTextsOf(q);
    EXPECT_EQ(texts.bezeichnung, QStringLiteral("R1"));
    EXPECT_EQ(texts.artikelNr, QString());
    // from the last row to the first
    EXPECT_EQ(SameUnlinkedPositions(q, texts), (QList<qint64>{3, 2, 1}));
    // Runs over the rows in list order, linked or not. It also needs the query to be usable again
    // after the backward search before it.
    EXPECT_EQ(ShownIds(q), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(PosPreiseRules, DeviceTotalFromItsLabel) {
    struct Case {
        const char* text;
        double value;
    };
    // Comma and point are both taken as the decimal sign. An empty text or one that is no number
    // gives 0 instead of an error.
    for (const Case c : {Case{"12,50", 12.5}, Case{"12.50", 12.5}, Case{"0", 0}, Case{"", 0}, Case{"n/a", 0}})
        EXPECT_DOUBLE_EQ(PositionTotalOfLabel(QString::fromUtf8(c.text)), c.value) << c.text;
}
