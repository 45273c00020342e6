// The neutral definitions: their line form, their oddities, and that SQLite creates
// exactly the listed columns in order.
#include <gtest/gtest.h>

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "database/tabledefs.h"

using namespace vorak;

namespace {

// Each test gets a private in-memory database. Qt keeps connections in a process-wide registry
// under their name, and adding a name a second time replaces the earlier connection, so a fresh
// UUID keeps instances apart.
struct SqliteDb {
    QString name = QStringLiteral("tabledefs_") + QUuid::createUuid().toString(QUuid::Id128);
    QSqlDatabase db;
    SqliteDb() {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        db.open();
    }
    ~SqliteDb() {
        db.close();
        // The member must let go of the connection first: removeDatabase warns and leaves queries
        // unusable while a QSqlDatabase still refers to that name. Queries must be gone by then
        // too, which holds in the test below because each one lives inside the loop body.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

}  // namespace

TEST(TableDefs, EveryTableIsCreatedBySqliteWithItsColumnsInOrder) {
    SqliteDb s;
    for (const TableDef& t : TableDefs()) {
        SCOPED_TRACE(t.name);
        QSqlQuery q(s.db);
        ASSERT_TRUE(q.exec(NeutralCreateSQL(t))) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(") + t.tableName() + QStringLiteral(")")));
        QStringList names;
        while (q.next()) names << q.value(1).toString();
        // Comparing the lists checks order and spelling at once. A missing, extra, swapped or
        // differently cased column makes them unequal.
        EXPECT_EQ(names, t.columnNames());
    }
}

TEST(TableDefs, GeneratedTextKeepsTheLineForm) {
    // Counted over all tables, not per table, because the total is compared after the loop.
    int blankBeforeComma = 0;
    for (const TableDef& t : TableDefs()) {
        SCOPED_TRACE(t.name);
        const QStringList lines = NeutralCreateLines(t);
        // One opening line, one line per column and one closing line. The five columns of
        // bauteilverwandt give 7 lines: 0 opens, 1 to 5 are columns, 6 closes. It is an ASSERT
        // because the indexing below relies on this size.
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(t.columns.size()) + 2);
        EXPECT_EQ(lines.first(), QStringLiteral("CREATE TABLE IF NOT EXISTS ") + t.tableName() + QStringLiteral(" ("));
        EXPECT_EQ(lines[1], QStringLiteral("ID INTEGER NOT NULL PRIMARY KEY,"));
        EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("AendDatum DATETIME"));
        EXPECT_EQ(lines.last(), QStringLiteral(");"));
        EXPECT_EQ(t.tableName(), t.tableName().toLower());
        // Runs over the column lines except the last one, which must have no comma. With 7 lines,
        // i goes from 1 to 4.
        for (qsizetype i = 1; i < lines.size() - 2; ++i) {
            EXPECT_TRUE(lines[i].endsWith(QLatin1Char(','))) << lines[i].toStdString();
            if (lines[i].endsWith(QStringLiteral(" ,"))) ++blankBeforeComma;
        }
        // Column names are unique without regard to case.
        QSet<QString> seen;
        for (const QString& c : t.columnNames()) {
            EXPECT_FALSE(seen.contains(c.toLower())) << c.toStdString();
            seen.insert(c.toLower());
        }
    }
    // The two column lines with a blank before the comma are the ones named next, so a third one
    // anywhere would fail here.
    EXPECT_EQ(blankBeforeComma, 2);
    EXPECT_TRUE(NeutralCreateLines(*FindTableDef(u"param")).contains(QStringLiteral("ParNr INTEGER ,")));
    EXPECT_TRUE(NeutralCreateLines(*FindTableDef(u"projekt")).contains(QStringLiteral("Bezeichnung VARCHAR(100) NOT NULL ,")));
}

TEST(TableDefs, TablesComeInCreationOrderWithMp3Optional) {
    QStringList names;
    for (const TableDef& t : TableDefs()) {
        names << t.tableName();
        // Checks both directions: mp3 must be optional, and no other table may be.
        EXPECT_EQ(t.optional, t.tableName() == QStringLiteral("mp3"));
    }
    const QStringList expected = {"adr", "bauteil", "bauteiladr", "bauteilkiste", "bauteilverwandt", "bauteilvariante",
                                  "bauteilbewegung", "bestellen", "gehause", "foto", "kiste", "tree_typ", "param",
                                  "doku", "projekt", "projektpos", "projektversion", "projektdoku", "projekteinzel",
                                  "historie", "opl", "wissen", "translate", "kosten", "kostenpos", "mp3", "storeuser",
                                  "storeteile"};
    EXPECT_EQ(names, expected);
}

TEST(TableDefs, ColumnPlacesThatDifferFromTheCommonPattern) {
    struct Case {
        const char* table;
        const char* column;
        int position;  // 1-based; 0 = must be absent
    };
    const Case cases[] = {
        {"kiste", "ID_ID", 2},         {"kiste", "IDGUID", 3},          {"projektpos", "Geloescht", 12},
        {"storeteile", "Geloescht", 8}, {"bauteilverwandt", "Geloescht", 0}, {"translate", "Current", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const TableDef* t = FindTableDef(QLatin1String(c.table));
        ASSERT_NE(t, nullptr);
        // indexOf is zero-based and gives -1 for an absent name, so adding 1 yields the table's
        // 1-based place or 0. ID_ID in kiste has index 1 and so position 2; Geloescht in
        // bauteilverwandt gives -1 + 1 = 0.
        EXPECT_EQ(t->columnNames().indexOf(QLatin1String(c.column)) + 1, c.position);
    }
    EXPECT_EQ(FindTableDef(u"bauteilverwandt")->columns.size(), 5u);
    for (const char* table : {"historie", "opl"})
        for (const char* col : {"Vorgehen", "Abrechnung"})
            EXPECT_STREQ(FindTableDef(QLatin1String(table))->column(QLatin1String(col))->definition, "Integer");
}

TEST(TableDefs, LookupIgnoresCaseAndFieldSizeReadsVarcharWidth) {
    // Compares pointers, so both spellings must lead to the same entry and not just to an equal
    // one.
    EXPECT_EQ(FindTableDef(u"ADR"), FindTableDef(u"adr"));
    EXPECT_EQ(FindTableDef(u"nosuchtable"), nullptr);
    EXPECT_EQ(FieldSize(u"adr", u"bezeichnung"), 100);
    EXPECT_EQ(FieldSize(u"param", u"Land"), 5);
    // No width is reported as nullopt, not as 0. The unknown column below gets the same answer, so
    // a caller cannot tell the two apart from this value.
    EXPECT_EQ(FieldSize(u"adr", u"Bemerkung"), std::nullopt);
    EXPECT_EQ(FieldSize(u"adr", u"NoSuchColumn"), std::nullopt);
}

TEST(TableDefs, TableListHoldsEveryTableOnceWithDependantsFirst) {
    // Called twice so that a list which grows with every call would show up in the size check
    // below.
    InitTableList();
    InitTableList();
    const QStringList& list = TableList();
    QSet<QString> defs;
    for (const TableDef& t : TableDefs()) defs.insert(t.tableName());
    // A set hides duplicates, which is why the sizes are compared as well. Equality also rules out
    // a missing name, whose index of -1 would otherwise pass as "comes earlier" in the order
    // check.
    EXPECT_EQ(QSet<QString>(list.begin(), list.end()), defs);
    EXPECT_EQ(list.size(), defs.size());
    // Tables that hold references come before the tables their keys point at.
    for (auto [dependant, target] : {std::pair{"bauteilbewegung", "bauteilkiste"}, std::pair{"bauteilkiste", "bauteil"},
                                     std::pair{"bauteil", "tree_typ"}, std::pair{"storeteile", "storeuser"},
                                     std::pair{"kostenpos", "kosten"}, std::pair{"adr", "foto"}})
        EXPECT_LT(list.indexOf(QLatin1String(dependant)), list.indexOf(QLatin1String(target))) << dependant;
    EXPECT_EQ(list.first(), QStringLiteral("mp3"));
    EXPECT_EQ(list.last(), QStringLiteral("param"));
}
