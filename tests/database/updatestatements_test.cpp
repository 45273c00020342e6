/*
 * Checks how RewriteUpdateStatements changes the insert, modify and refresh texts of a
 * TUpdateStatements in place, depending on a numeric database type. The first test runs the same
 * three starting texts through four types. The other two feed hand-made texts to find the limits
 * of cutting at UNION and of quoting words.
 */
#include <gtest/gtest.h>

#include "database/updatestatements.h"

using namespace vorak;

namespace {

const QString kInsert = QStringLiteral("INSERT INTO historie (ID, Status, Bezeichnung, Version, Top)\nVALUES (:ID, :Status, :Bezeichnung, :Version, :Top)\n");
const QString kModify = QStringLiteral("UPDATE historie SET Status = :Status, Version = :Version, Top = :Top\nWHERE ID = :OLD_ID\n");
const QString kRefresh = QStringLiteral(
    "SELECT * FROM historie WHERE ID = :ID\nUNION\nSELECT * FROM historie WHERE AendDatum = :AendDatum\n");

// Types 3 and 0 gain a LIMIT line and type 2 changes nothing. Type 5 quotes certain words and
// keeps just the SELECT after UNION. In its insert text Top stays bare because a bracket follows
// it, while "Top =" in the update is quoted; parameters such as :Status are left alone.
TEST(CreationUpdateStatements, RewrittenPerDatabaseType) {
    struct C {
        int type;
        QString insert, modify, refresh;
    } cases[] = {
        {3, kInsert, kModify, kRefresh + QStringLiteral("LIMIT 1 OFFSET 0")},
        {0, kInsert, kModify, kRefresh + QStringLiteral("LIMIT 1 OFFSET 0")},
        {5,
         QStringLiteral("INSERT INTO historie (ID, \"Status\", Bezeichnung, \"Version\", Top)\nVALUES (:ID, :Status, "
                        ":Bezeichnung, :Version, :Top)\n"),
         QStringLiteral("UPDATE historie SET \"Status\" = :Status, \"Version\" = :Version, \"Top\" = :Top\nWHERE ID = "
                        ":OLD_ID\n"),
         QStringLiteral("\nSELECT * FROM historie WHERE AendDatum = :AendDatum")},
        {2, kInsert, kModify, kRefresh},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.type);
        // Built anew for each case, since the rewrite alters the object it is given.
        TUpdateStatements s{kInsert, kModify, kRefresh};
        RewriteUpdateStatements(s, c.type);
        EXPECT_EQ(s.insertSQL, c.insert);
        EXPECT_EQ(s.modifySQL, c.modify);
        EXPECT_EQ(s.refreshSQL, c.refresh);
    }
}

TEST(CreationUpdateStatements, UnionAllKeepsTheSecondSelectWhole) {
    TUpdateStatements s;
    // The join is found in lower case too, and "all" goes with it. The line break after it stays
    // as the first character, while the one at the end is dropped.
    s.refreshSQL = QStringLiteral("SELECT a FROM t WHERE ID=:ID\nunion all\nSELECT a FROM t WHERE AendDatum=:A\n");
    RewriteUpdateStatements(s, 6);
    EXPECT_EQ(s.refreshSQL, QStringLiteral("\nSELECT a FROM t WHERE AendDatum=:A"));
    TUpdateStatements early;  // a UNION within the first ten characters is not the join
    // UNION starts at index 9 here, so the text comes back untouched, final line break included.
    early.refreshSQL = QStringLiteral("SELECT 1 UNION SELECT 2\n");
    RewriteUpdateStatements(early, 7);
    EXPECT_EQ(early.refreshSQL, QStringLiteral("SELECT 1 UNION SELECT 2\n"));
}

TEST(CreationUpdateStatements, WordsAtTheStartOrWithoutTheirEndStayUnquoted) {
    TUpdateStatements s;
    // Top stands at the start and Login touches brackets, so both stay bare. Current has a blank
    // before it and a comma after it and is quoted.
    s.insertSQL = QStringLiteral(" Top, x (Login) Current,");
    // Status is followed directly by "=" and stays bare; the blank after Login is what gets it
    // quoted.
    s.modifySQL = QStringLiteral("SET Status=1, Login =2");
    RewriteUpdateStatements(s, 4);
    EXPECT_EQ(s.insertSQL, QStringLiteral(" Top, x (Login) \"Current\","));
    EXPECT_EQ(s.modifySQL, QStringLiteral("SET Status=1, \"Login\" =2"));
}

}  // namespace
