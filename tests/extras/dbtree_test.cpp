/*
 * Tests how database names are quoted, how columns become tree nodes, and how a whole database
 * tree is built. The quoting and node checks compare fixed inputs with expected text and image
 * numbers. The tree checks share one helper, which creates two tables on an open connection,
 * builds the tree through a counting probe, compares nodes and word lists, and drops the tables.
 * One caller runs it on in-memory SQLite, the other on a PostgreSQL server with prefixed table
 * names.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "extras/dbtree.h"
#include "testdb.h"

using namespace vorak;

TEST(DbTree, QuotingAndNodes) {
    EXPECT_EQ(QuoteHighlighterName(QStringLiteral("my table"), 0), QStringLiteral("`my table`"));
    EXPECT_EQ(QuoteHighlighterName(QStringLiteral("my table"), 5), QStringLiteral("[my table]"));
    struct Case {
        const char* name;
        int dbType;
        const char* sql;
    };
    // A closing quote inside a name is doubled, so a]b for type 4 becomes [a]]b]. The condition
    // 0=1 returns no rows, yet the result still describes the columns.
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
    const ColCase cols[] = {
        {"id", QMetaType::LongLong, 0, "id", 59},         {"Menge", QMetaType::Int, 0, "Menge", 60},
        {"EPreis", QMetaType::Double, 0, "EPreis", 61},   {"Bezeichnung", QMetaType::QString, 250, "Bezeichnung (250)", 62},
        {"Info", QMetaType::QString, 0, "Info", 62},      {"AendDatum", QMetaType::QDateTime, 0, "AendDatum", 63},
        {"Bild", QMetaType::QByteArray, 0, "Bild", 64},   {"X", QMetaType::QUuid, 0, "X", 65},
    };
    for (const ColCase& c : cols) {
        // The size is shown only when it is above 0: 250 gives "Bezeichnung (250)", while Info
        // with size 0 stays "Info".
        const DbTreeColumn n = DbColumnNode(QString::fromLatin1(c.name), QMetaType(c.type), c.size);
        EXPECT_EQ(n.text, QString::fromLatin1(c.text));
        EXPECT_EQ(n.image, c.image) << c.name;
    }
}

namespace {

void checkFixtureTree(QSqlDatabase& db, int dbType, const QString& prefix) {
    QSqlQuery q(db);
    const QString t1 = prefix + QStringLiteral("bauteil");
    const QString t2 = prefix + QStringLiteral("my table");
    const QString open = IdentifierOpenQuote(dbType), close = IdentifierCloseQuote(dbType);
    // This table name is not quoted, so PostgreSQL folds it and the column names to lower case;
    // the column text is therefore compared in lower case below.
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE %1 (ID INTEGER, Bezeichnung VARCHAR(250), Menge INTEGER)").arg(t1)))
        << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE %1%2%3 (Info VARCHAR(20))").arg(open, t2, close)))
        << q.lastError().text().toStdString();
    int probes = 0;
    DbTree tree;
    const DbColumnProbe probe = MakeColumnProbe(db);
    // The tables go in as t2, t1 and the function apart, but the nodes come out by name: bauteil,
    // fn, my table. Only the two tables are probed, which is why the count is 2.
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
    // ID and Menge are both declared INTEGER but get images 59 and 60, so the name decides here
    // and not the type.
    EXPECT_EQ(tree.nodes[0].columns[0].image, 59);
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
        // The handle lives in its own block because Qt requires that no copy of a connection is
        // left when removeDatabase is called.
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
        // unique table names: the server is shared with other test runs
        const QString prefix = QStringLiteral("dbtree_") + QUuid::createUuid().toString(QUuid::Id128).left(8) + u'_';
        checkFixtureTree(db, 3, prefix);
    }
    QSqlDatabase::removeDatabase(name);
}
