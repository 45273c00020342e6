/*
 * Checks how nested pages are addressed and how the database tree is built. The first tests turn
 * tab indices into a path of one character per level, read it back, and try the capped history and
 * the star rule of search fields on fixed values. The tree tests begin with the plain helpers for
 * quoting and column nodes, then run one shared fixture over real connections, in-memory SQLite
 * and a PostgreSQL server. That fixture creates its own tables, builds the tree through a counted
 * column probe and drops the tables again.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "app/pageswitch.h"
#include "testdb.h"

using namespace vorak;

// The index of each level decides which field is read for the next one. The cases are copied from
// each other, so fields of pages that are not open stay filled and must not show up in the path.
TEST(PageSwitch, PagePathsPerLevel) {
    struct Case {
        PageIndices p;
        const char* path;
    };
    PageIndices partsSuppliers;
    partsSuppliers.main = tabBauteil;
    partsSuppliers.bauteil = 3;
    PageIndices projectCost;
    projectCost.main = tabProjekt;
    projectCost.projMain = kTabPProjekt;
    projectCost.projekt = kTabPKost;
    projectCost.pkost = 1;
    PageIndices devicePos = projectCost;
    devicePos.projMain = kTabPGeraet;
    devicePos.geraet = kTabPGPos;
    devicePos.geraetPos = 1;
    PageIndices deviceCost = devicePos;
    deviceCost.geraet = kTabPGKost;
    deviceCost.pgkost = 1;
    // projekt and pkost keep their values from projectCost, yet the path is "12": main gives 1,
    // projMain gives 2, and nothing below is read.
    PageIndices singleDevices = projectCost;
    singleDevices.projMain = 2;
    PageIndices addresses;
    addresses.main = tabAdr;
    addresses.adr = 12;
    PageIndices extras;
    extras.main = tabExtras;
    extras.extra = 6;
    PageIndices orders;
    orders.main = tabBestell;
    orders.bauteil = 4;
    const Case cases[] = {
        {partsSuppliers, "03"}, {projectCost, "1051"}, {devicePos, "1111"}, {deviceCost, "1151"},
        {singleDevices, "12"},  {addresses, "7C"},     {extras, "86"},       {orders, "2"},
    };
    for (const Case& c : cases) EXPECT_EQ(PagePath(c.p), QString::fromLatin1(c.path));
}

// Indices above 9 go on with capital letters, so 12 becomes 'C' and a level still takes one
// character. Lower case is refused as a path, and 36, the first index past the range, gives '?'.
TEST(PageSwitch, TabIndexTwelveRoundTrips) {
    PageIndices p;
    p.main = tabAdr;
    p.adr = 12;
    const auto levels = DecodePagePath(PagePath(p));
    ASSERT_TRUE(levels);
    EXPECT_EQ(*levels, (std::vector<int>{7, 12}));
    for (int i = 0; i <= 35; ++i) EXPECT_EQ(PageIndexFromChar(PageIndexChar(i)), i);
    EXPECT_FALSE(DecodePagePath(QStringLiteral("0a")));
    EXPECT_EQ(PageIndexChar(36), u'?');
}

TEST(PageSwitch, HistoryKeepsFiftyAndHonoursTheGuard) {
    TPageHistory h;
    ASSERT_EQ(h.Entries(), QStringList{QStringLiteral("00")});
    // With the initial "00" this makes 61 entries, 11 over the cap, and the oldest go first.
    for (int i = 0; i < 60; ++i) h.Record(QStringLiteral("p%1").arg(i), 0);
    ASSERT_EQ(h.Entries().size(), 50);
    EXPECT_EQ(h.Entries().first(), QStringLiteral("p10"));  // "00" and p0..p9 gone
    EXPECT_EQ(h.Entries().last(), QStringLiteral("p59"));
    // The second argument is the guard: 0 let the entries above through, -1 leaves the list as it
    // was.
    h.Record(QStringLiteral("x"), -1);
    EXPECT_EQ(h.Entries().last(), QStringLiteral("p59"));
    EXPECT_EQ(h.TakeLast(), QStringLiteral("p59"));
    EXPECT_EQ(h.Entries().size(), 49);

    EXPECT_TRUE(RecordsPageHistory(QStringLiteral("pgExtra")));
    EXPECT_TRUE(RecordsPageHistory(QStringLiteral("pgPGKost")));
    EXPECT_FALSE(RecordsPageHistory(QStringLiteral("pgAdr")));
    EXPECT_FALSE(RecordsPageHistory(QStringLiteral("pgGeraetPos")));
    // By the paths above tabExtras is 8 and tabBauteil is 0; both contexts fit (index + 1) * 1000.
    EXPECT_EQ(MainPageHelpContext(tabExtras), 9000);
    EXPECT_EQ(MainPageHelpContext(tabBauteil), 1000);
}

// A leading star stays outside the selection, so typing replaces only the text after it: "*abc"
// selects 3 characters from position 1. An empty field gets the star with the cursor behind it,
// while "abc" is selected whole and gets no star.
TEST(PageSwitch, StarRuleOfSearchFields) {
    struct Case {
        const char* text;
        SearchFieldSelection sel;
    };
    const Case cases[] = {
        {"", {QStringLiteral("*"), 1, 0}},
        {"*abc", {QStringLiteral("*abc"), 1, 3}},
        {"abc", {QStringLiteral("abc"), 0, 3}},
        {"*", {QStringLiteral("*"), 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(StarSearchSelection(QString::fromLatin1(c.text)), c.sel) << c.text;
}

TEST(DbTree, QuotingAndNodes) {
    EXPECT_EQ(QuoteHighlighterName(QStringLiteral("my table"), 0), QStringLiteral("`my table`"));
    EXPECT_EQ(QuoteHighlighterName(QStringLiteral("my table"), 5), QStringLiteral("[my table]"));
    struct Case {
        const char* name;
        int dbType;
        const char* sql;
    };
    // The probe has its own quoting rule: type 0 gives double quotes here but backticks for the
    // highlighter. A closing quote inside the name is doubled, so a]b becomes [a]]b] and does not
    // end the identifier early. WHERE 0=1 matches no row, but the result still describes the
    // columns.
    const Case cases[] = {
        {"bauteil", 0, "SELECT * FROM \"bauteil\" WHERE 0=1"},
        {"bauteil", 3, "SELECT * FROM \"bauteil\" WHERE 0=1"},
        {"bauteil", 2, "SELECT * FROM \"bauteil\" WHERE 0=1"},
        {"my table", 1, "SELECT * FROM `my table` WHERE 0=1"},
        {"a]b", 4, "SELECT * FROM [a]]b] WHERE 0=1"},
        {"a\"b", 3, "SELECT * FROM \"a\"\"b\" WHERE 0=1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnProbeSQL(QString::fromLatin1(c.name), c.dbType), QString::fromLatin1(c.sql)) << c.name;

    struct ColCase {
        const char* name;
        QMetaType::Type type;
        int size;
        const char* text;
        int image;
    };
    // A string column shows its size only when that is above 0: Bezeichnung becomes "Bezeichnung
    // (250)", Info stays bare.
    const ColCase cols[] = {
        {"id", QMetaType::LongLong, 0, "id", 59},         {"Menge", QMetaType::Int, 0, "Menge", 60},
        {"EPreis", QMetaType::Double, 0, "EPreis", 61},   {"Bezeichnung", QMetaType::QString, 250, "Bezeichnung (250)", 62},
        {"Info", QMetaType::QString, 0, "Info", 62},      {"AendDatum", QMetaType::QDateTime, 0, "AendDatum", 63},
        {"Bild", QMetaType::QByteArray, 0, "Bild", 64},   {"X", QMetaType::QUuid, 0, "X", 65},
    };
    for (const ColCase& c : cols) {
        const DbTreeColumn n = DbColumnNode(QString::fromLatin1(c.name), QMetaType(c.type), c.size);
        EXPECT_EQ(n.text, QString::fromLatin1(c.text));
        EXPECT_EQ(n.image, c.image) << c.name;
    }
}

namespace {

// prefix has to be lower case: the first table is created without quotes, which PostgreSQL folds
// to lower case, while the probe asks for the quoted name. A failed ASSERT leaves only this
// function, not the calling test.
void checkFixtureTree(QSqlDatabase& db, int dbType, const QString& prefix) {
    QSqlQuery q(db);
    const QString t1 = prefix + QStringLiteral("bauteil");
    const QString t2 = prefix + QStringLiteral("my table");
    const QString open = IdentifierOpenQuote(dbType), close = IdentifierCloseQuote(dbType);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER, Bezeichnung VARCHAR(250), Menge INTEGER)").arg(t1)))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE %1%2%3 (Info VARCHAR(20))").arg(open, t2, close)))
        << q.lastError().text().toStdString();
    int probes = 0;
    DbTree tree;
    const DbColumnProbe probe = MakeColumnProbe(db);
    // The tables go in out of order and the function separately, yet the nodes must come out
    // sorted by name. The wrapper counts the calls; 2 shows that the function is not probed for
    // columns.
    BuildDatabaseTree({t2, t1}, {}, {prefix + QStringLiteral("fn")}, dbType,
                      [&](const QString& sql, const QString& object) {
                          ++probes;
                          return probe(sql, object);
                      },
                      tree);
    EXPECT_EQ(probes, 2);
    ASSERT_EQ(tree.nodes.size(), 3u);
    EXPECT_EQ(tree.nodes[0].name, t1);
    EXPECT_EQ(tree.nodes[0].image, 56);
    EXPECT_EQ(tree.nodes[1].name, prefix + QStringLiteral("fn"));
    EXPECT_EQ(tree.nodes[1].image, 77);
    EXPECT_TRUE(tree.nodes[1].columns.empty());
    EXPECT_EQ(tree.nodes[2].name, t2);
    ASSERT_EQ(tree.nodes[0].columns.size(), 3u);
    // ID and Menge are declared with the same type, so 59 here against 60 below shows that the
    // image does not depend on the type alone.
    EXPECT_EQ(tree.nodes[0].columns[0].image, 59);
    // PostgreSQL reports the unquoted column in lower case and SQLite keeps the capital, so case
    // is ignored here and in the word check below.
    EXPECT_EQ(tree.nodes[0].columns[1].text.toLower(), QStringLiteral("bezeichnung (250)"));
    EXPECT_EQ(tree.nodes[0].columns[1].image, 62);
    EXPECT_EQ(tree.nodes[0].columns[2].image, 60);
    EXPECT_EQ(tree.highlighterTables,
              (QStringList{t1, prefix + QStringLiteral("fn"), QuoteHighlighterName(t2, dbType)}));
    EXPECT_TRUE(tree.completionWords.contains(t2 + QStringLiteral(".info"), Qt::CaseInsensitive));
    q.exec(QStringLiteral("DROP TABLE %1").arg(t1));
    q.exec(QStringLiteral("DROP TABLE %1%2%3").arg(open, t2, close));
}

}  // namespace

TEST(DbTree, BuildsOnSqlite) {
    const QString name = QUuid::createUuid().toString();
    {
        // The block ends the life of db before removeDatabase, because Qt warns when a connection
        // is removed while a handle to it still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        checkFixtureTree(db, 0, QString());
    }
    QSqlDatabase::removeDatabase(name);
}

TEST(DbTree, BuildsOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(pg, "postgresql");
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(pg.host);
        db.setPort(pg.port);
        db.setDatabaseName(pg.database);
        db.setUserName(pg.user);
        db.setPassword(pg.password);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        checkFixtureTree(db, 3, QStringLiteral("h6tree_"));
    }
    QSqlDatabase::removeDatabase(name);
}
