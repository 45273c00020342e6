// What the new part dialog recognises for a bill-of-materials line and what it creates, on
// the program's schema: part, variant, package and article number found without regard to
// case and without patterns, and the creation in one transaction.
#include <gtest/gtest.h>

#include "bauteil_fixture.h"
#include "database/connection.h"
#include "parts/bauteilneu.h"
#include "tablerows.h"

using namespace vorak;

namespace {

// Every test runs on its own copy of the schema, seeded with one part, one package and two
// variants. The tests follow the dialog's path: check() turns the typed line into a
// BauteilNeuState, and BauteilNeuWrite then takes the same line together with that state, so the
// state has to come from the same input and connection.
class BauteilNeuTest : public ::testing::Test {
protected:
    // The copy has to be connected before the inserts run. The fixed IDs matter, because the tests
    // expect part 1, type 5, package 3 and variant 10 by number.
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (5, 'Transistor')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 5, 'BC547')",
                 "INSERT INTO gehause (ID, Bezeichnung) VALUES (3, 'TO92')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, ArtikelNr) VALUES (10, 1, 'B', 'A-1')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, ArtikelNr2) VALUES (11, 1, '100', '1234')",
             })
            conn.ExecSQL(QString::fromLatin1(sql));
    }
    // The lookup is the only step here that gets the connection; the check works from the typed
    // line and what the lookup found.
    BauteilNeuState check(const BauteilNeuInput& in) { return BauteilNeuCheck(in, BauteilNeuLookup(conn, in)); }
    QStringList rows(const QString& sql) { return test::tableRows(conn, sql); }

    // Declared before conn, so it is destroyed after it: the connection goes away before the
    // directory that holds its database file.
    test::TempDir dir;
    TZConnection conn{QStringLiteral("bauteilneu_test")};
};

// Each row lists the five typed values (part, variant, package, article, type ID) and then the
// expected state. A stored part shows its stored spelling and switches the type button off. The
// line is ok only if the variant is new, the part has a name and a type is known, either chosen or
// taken from the stored part.
TEST_F(BauteilNeuTest, WhatTheLineFinds) {
    struct Case {
        BauteilNeuInput in;
        QString partShown;
        TColor part, typ, package, variant, article;
        bool typButton, exists, newPackage, newVariant, warning, ok;
    } cases[] = {
        // the stored part in another case, a new variant in the known package
        {{"bc547", "C", "to92", "", 0}, "BC547", kNeuFound, clBtnFace, kNeuFound, clDefault, clDefault,
         false, true, false, true, false, true},
        // the variant exists: nothing to create
        {{"bc547", "b", "TO92", "", 0}, "BC547", kNeuFound, clBtnFace, kNeuFound, kNeuMissing, clDefault,
         false, true, false, false, false, false},
        // a new part without type
        {{"New", "x", "", "", 0}, "New", clDefault, kNeuMissing, clDefault, clDefault, clDefault,
         true, false, false, true, false, false},
        {{"New", "x", "", "", 5}, "New", clDefault, clBtnFace, clDefault, clDefault, clDefault,
         true, false, false, true, false, true},
        // a new package; the article number is used already, which only warns
        {{"New", "x", "SOT23", "a-1", 5}, "New", clDefault, clBtnFace, clDefault, clDefault, kNeuArticle,
         true, false, true, true, true, true},
        // "%" and "_" are plain characters: "1%" is not "100", "12_4" is not "1234"
        {{"BC547", "1%", "", "12_4", 0}, "BC547", kNeuFound, clBtnFace, clDefault, clDefault, clDefault,
         false, true, false, true, false, true},
        {{"", "x", "", "", 5}, "", kNeuMissing, clBtnFace, clDefault, clDefault, clDefault,
         true, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        const BauteilNeuState s = check(c.in);
        // Names the table row in a failure message, since the expectations all sit in one loop.
        const std::string at = (c.in.part + "/" + c.in.variant + "/" + c.in.package + "/" + c.in.article).toStdString();
        EXPECT_EQ(s.partName, c.partShown) << at;
        EXPECT_EQ(s.partColor, c.part) << at;
        EXPECT_EQ(s.typColor, c.typ) << at;
        EXPECT_EQ(s.packageColor, c.package) << at;
        EXPECT_EQ(s.variantColor, c.variant) << at;
        EXPECT_EQ(s.articleColor, c.article) << at;
        EXPECT_EQ(s.typButtonOn, c.typButton) << at;
        EXPECT_EQ(s.partExists, c.exists) << at;
        EXPECT_EQ(s.newPackage, c.newPackage) << at;
        EXPECT_EQ(s.newVariant, c.newVariant) << at;
        EXPECT_EQ(s.articleWarning, c.warning) << at;
        EXPECT_EQ(s.ok, c.ok) << at;
    }
    // Here the typed type ID is 0, yet TypID becomes 5, because it is read from the stored part.
    // The package name likewise takes the stored spelling, "to92" giving "TO92".
    const BauteilNeuState found = check({"bc547", "b", "to92", "", 0});
    EXPECT_EQ(found.BauteilID, 1);
    EXPECT_EQ(found.TypID, 5);
    EXPECT_EQ(found.VariID, 10);
    EXPECT_EQ(found.GehauseID, 3);
    EXPECT_EQ(found.packageName, "TO92");
}

// The cases share one database, so parts and variants pile up from case to case; only the packages
// are reset.
TEST_F(BauteilNeuTest, CreatesWhatIsMissing) {
    struct Case {
        BauteilNeuInput in;
        QStringList packages, variant;  // gehause rows; the new variant: part|name|package|article
    } cases[] = {
        {{"BF245", "A", "SOT23", "X-1", 5}, {"3|TO92", "4|SOT23"}, {"BF245|A|SOT23|X-1"}},
        {{"BF246", "", "", "", 5}, {"3|TO92"}, {"BF246|NULL|NULL|NULL"}},
        {{"bc547", "C", "TO92", "", 0}, {"3|TO92"}, {"BC547|C|TO92|NULL"}},  // only a variant
    };
    for (const Case& c : cases) {
        // Leaves only the seeded TO92. Without it the SOT23 made by the first case would still be
        // listed in the second, which expects TO92 alone.
        conn.ExecSQL(QStringLiteral("DELETE FROM gehause WHERE ID<>3"));
        const BauteilNeuState s = check(c.in);
        const BauteilNeuIds ids = BauteilNeuWrite(conn, c.in, s);
        EXPECT_GT(ids.BauteilID, 0);
        EXPECT_EQ(rows(QStringLiteral("SELECT ID, Bezeichnung FROM gehause ORDER BY ID")), c.packages) << c.in.part.toStdString();
        // The LEFT JOIN keeps a variant without a package in the result. Fields left empty in the
        // dialog are expected as NULL, not as empty strings.
        EXPECT_EQ(rows(QStringLiteral("SELECT b.Bezeichnung, v.Bezeichnung, g.Bezeichnung, v.ArtikelNr FROM bauteilvariante v "
                                      "JOIN bauteil b ON b.ID=v.Bauteil_ID LEFT JOIN gehause g ON g.ID=v.Gehause_ID "
                                      "WHERE v.ID=") +
                       QString::number(ids.VariID)),
                  c.variant);
        // The type is compared only for a part made in this case; for the stored BC547 the typed
        // type ID is 0.
        if (!s.partExists) {
            EXPECT_EQ(rows(QStringLiteral("SELECT tree_typ_ID FROM bauteil WHERE ID=") + QString::number(ids.BauteilID)),
                      QStringList{"5"});
        }
    }
    // One seeded part plus BF245 and BF246 gives 3; the bc547 case added only a variant.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteil")), QStringList{"3"}) << "an existing part is not made again";
}

TEST_F(BauteilNeuTest, AFailingVariantLeavesNoPackageNorPart) {
    // In SQLite, RAISE(ABORT) undoes only the failing statement and leaves the transaction open.
    // Package and part rows written earlier therefore vanish only if the writer rolls back itself.
    conn.ExecSQL(QStringLiteral("CREATE TRIGGER no_variant BEFORE INSERT ON bauteilvariante BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const BauteilNeuInput in{"BF245", "A", "SOT23", "", 5};
    EXPECT_ANY_THROW(BauteilNeuWrite(conn, in, check(in)));
    // The seeded row alone remains, so SOT23 was not kept; the count of parts below shows the same
    // for BF245.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM gehause")), QStringList{"1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bauteil")), QStringList{"1"});
}

}  // namespace
