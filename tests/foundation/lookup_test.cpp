/*
 * Checks the cached lookup lists against a real SQLite table, from the SQL text to the reload
 * decision. GetLookupList asks the installed reader for a table's newest change stamp and row
 * count, and fetches the rows again only when these call for it. The reader runs its SQL through a
 * callback of the fixture, which records the statements. Lists and reader are global, so the
 * fixture installs the reader before a test and clears both afterwards, before the database
 * closes.
 */
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include "foundation/uErrMessages.h"
#include "foundation/uLookup.h"
#include "testutil.h"

using namespace vorak;

namespace {

class Lookup : public ::testing::Test {
protected:
    void SetUp() override {
        // The connection has a name of its own, so the default connection is not touched; TearDown
        // removes it under the same name.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lookup_test"));
        db.setDatabaseName(dir.file("lookup.sq3"));
        ASSERT_TRUE(db.open());
        exec("CREATE TABLE adr (ID INTEGER PRIMARY KEY, ID_ID INTEGER, Name TEXT, Kurz TEXT, Lieferant INTEGER, "
             "Hersteller INTEGER, AendDatum TEXT)");
        // The names sort in a different order from the IDs: ordered by Name the rows give IDs 2,
        // 3, 1. A list that pairs a name with the wrong ID is thus noticed.
        exec("INSERT INTO adr VALUES (1, NULL, 'Zeta', 'z', 1, 0, '2026-03-01 10:00:00')");
        exec("INSERT INTO adr VALUES (2, NULL, 'Alpha', 'a', 0, 1, '2026-03-02 10:00:00')");
        exec("INSERT INTO adr VALUES (3, NULL, 'Mitte', 'm', 1, 1, '2026-03-03 10:00:00')");
        // The first callable returns the number that selects the SQL form: with 0 the stamp query
        // ends in LIMIT 1, while StampSql(3, ...) gives the MAX form. The second runs a statement
        // and returns its rows, each with its columns in SELECT order.
        reader = std::make_unique<TSqlLookupReader>([] { return 0; }, [this](const QString& sql) {
            statements << sql;
            QSqlQuery q(db);
            // An SQL error has to leave as an Exception; FailedReloadKeepsOldListAndStamp depends
            // on it.
            if (!q.exec(sql)) throw Exception(q.lastError().text());
            std::vector<QVariantList> rows;
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i) row << q.value(i);
                rows.push_back(row);
            }
            return rows;
        });
        SetLookupReader(reader.get());
        ClearLookupLists();
    }
    void TearDown() override {
        // The lists and the reader go first, so nothing can query the connection once it is
        // closed.
        ClearLookupLists();
        SetLookupReader(nullptr);
        db.close();
        // Qt warns that a connection is still in use if a QSqlDatabase object refers to it at
        // removal, so the member is emptied beforehand.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("lookup_test"));
    }
    void exec(const char* sql) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QString::fromUtf8(sql))) << q.lastError().text().toStdString();
    }
    static QStringList names(const TLookupDat* d) { return d->List.toQStringList(); }
    // The ID of each entry is kept as the object that belongs to its text.
    static QList<qint64> ids(const TLookupDat* d) {
        QList<qint64> out;
        for (int i = 0; i < d->List.Count(); ++i) out << d->List.Objects(i).toLongLong();
        return out;
    }

    test::TempDir dir;
    QSqlDatabase db;
    std::unique_ptr<TSqlLookupReader> reader;
    QStringList statements;
};

TEST_F(Lookup, NewListLoadsAndUntouchedTableDoesNotReload) {
    TLookupDat* d = GetLookupList("adr", "", "Name", false);
    EXPECT_TRUE(d->Changed);
    EXPECT_EQ(names(d), (QStringList{"Alpha", "Mitte", "Zeta"}));
    EXPECT_EQ(ids(d), (QList<qint64>{2, 3, 1}));
    EXPECT_EQ(d->IDField, QStringLiteral("ID"));
    statements.clear();
    // An empty ID field stands for "ID", so naming it here must find the same list and not create
    // a second one.
    EXPECT_EQ(GetLookupList("adr", "ID", "Name", false), d);
    EXPECT_FALSE(d->Changed);
    // only the stamp and the count were read
    EXPECT_EQ(statements, (QStringList{"SELECT AendDatum FROM adr\nORDER BY AendDatum DESC LIMIT 1",
                                       "SELECT COUNT(*) FROM adr"}));
    EXPECT_EQ(names(d).size(), 3);
    EXPECT_EQ(TSqlLookupReader::StampSql(3, *d), QStringLiteral("SELECT MAX(AendDatum) FROM adr"));
}

TEST_F(Lookup, NewerStampOrDeletedRowReloads) {
    struct Case {
        const char* change;
        QStringList expected;
    } const cases[] = {
        {"UPDATE adr SET Name='Beta', AendDatum='2026-03-05 08:00:00' WHERE ID=2", {"Beta", "Mitte", "Zeta"}},
        {"DELETE FROM adr WHERE ID=1", {"Beta", "Mitte"}},  // the newest stamp does not move
        {"UPDATE adr SET Name='Gamma' WHERE ID=3", {"Beta", "Mitte"}},  // stamp and count unchanged
    };
    TLookupDat* d = GetLookupList("adr", "", "Name", false);
    // The changes build on each other. Deleting ID 1 leaves the newest stamp at 5 March, and only
    // the count falling from 3 to 2 triggers the reload. Renaming ID 3 without a new stamp changes
    // neither, so the list goes on showing "Mitte".
    for (const Case& c : cases) {
        exec(c.change);
        GetLookupList("adr", "", "Name", false);
        EXPECT_EQ(names(d), c.expected) << c.change;
    }
}

// Such stamps are read as 0, which cannot prove that a table is unchanged, so the rows are fetched
// on each request. An empty table behaves the same way, and with the empty entry requested its
// list holds just that one.
TEST_F(Lookup, NullOrUnreadableStampsReloadEveryTime) {
    for (const char* stamp : {"NULL", "'kein Datum'"}) {
        // There is no WHERE, so all three rows lose their usable stamp; one good stamp left over
        // would be found as the newest.
        exec((QByteArray("UPDATE adr SET AendDatum=") + stamp).constData());
        ClearLookupLists();
        TLookupDat* d = GetLookupList("adr", "", "Name", false);
        EXPECT_TRUE(d->Changed);
        GetLookupList("adr", "", "Name", false);
        EXPECT_TRUE(d->Changed) << stamp;
    }
    exec("DELETE FROM adr");
    ClearLookupLists();
    TLookupDat* d = GetLookupList("adr", "", "Name", true);
    GetLookupList("adr", "", "Name", true);
    EXPECT_TRUE(d->Changed);
    EXPECT_EQ(names(d), QStringList{""});
}

// Filter, ID field and the wish for an empty entry each count when a list is looked up. If one of
// them were ignored, two callers would share a list with the wrong rows or IDs.
TEST_F(Lookup, DistinctRequestsGetDistinctLists) {
    TLookupDat* lief = GetLookupList("adr", "", "Name", "(ID_ID IS NULL OR ID_ID=0) AND Lieferant=1", false);
    TLookupDat* herst = GetLookupList("adr", "", "Name", "(ID_ID IS NULL OR ID_ID=0) AND Hersteller=1", false);
    TLookupDat* byKurz = GetLookupList("adr", "Kurz", "Name", "(ID_ID IS NULL OR ID_ID=0) AND Lieferant=1", false);
    TLookupDat* withEmpty = GetLookupList("adr", "", "Name", "(ID_ID IS NULL OR ID_ID=0) AND Lieferant=1", true);
    EXPECT_NE(lief, herst);
    EXPECT_NE(lief, byKurz);
    EXPECT_NE(lief, withEmpty);
    EXPECT_EQ(names(lief), (QStringList{"Mitte", "Zeta"}));
    EXPECT_EQ(names(herst), (QStringList{"Alpha", "Mitte"}));
    EXPECT_EQ(LookupLists().size(), 4u);
    // Lists are numbered from 0 in the order of their creation, and this is the third.
    EXPECT_EQ(byKurz->Index, 2);
    // the empty entry carries no ID
    ASSERT_EQ(withEmpty->List.Count(), 3);
    EXPECT_EQ(withEmpty->List[0], QString());
    EXPECT_FALSE(withEmpty->List.Objects(0).isValid());
    // The empty entry pushes the rows down by one, so index 1 is "Mitte" with ID 3.
    EXPECT_EQ(withEmpty->List.Objects(1).toLongLong(), 3);
    EXPECT_EQ(GetLookupList("adr", "", "Name", "(ID_ID IS NULL OR ID_ID=0) AND Hersteller=1", false), herst);
    EXPECT_EQ(TSqlLookupReader::RowsSql(*byKurz),
              QStringLiteral("SELECT Kurz,Name\n FROM adr\n WHERE (ID_ID IS NULL OR ID_ID=0) AND Lieferant=1\n ORDER BY Name"));
}

TEST_F(Lookup, FailedReloadKeepsOldListAndStamp) {
    TLookupDat* d = GetLookupList("adr", "", "Name", false);
    const double stamp = d->LastAendDatum;
    EXPECT_GT(stamp, 0);
    exec("ALTER TABLE adr RENAME COLUMN Name TO Firma");
    // The newer stamp forces a reload, and the renamed column then makes the row query fail.
    exec("UPDATE adr SET AendDatum='2026-04-01 00:00:00' WHERE ID=1");
    EXPECT_THROW(GetLookupList("adr", "", "Name", false), Exception);
    EXPECT_EQ(names(d), (QStringList{"Alpha", "Mitte", "Zeta"}));
    // Because the old stamp is kept, the next request still sees a newer one in the table and does
    // not take the old rows for current.
    EXPECT_EQ(d->LastAendDatum, stamp);
    EXPECT_THROW(GetLookupList("fehlt", "", "Name", false), Exception);
    // A request that fails on its first load must not leave an empty list behind.
    EXPECT_EQ(LookupLists().size(), 1u);
    TraceClear();
}

// Stamps are days since 30 December 1899 with the time as a fraction: noon on the 31st is 1.5, and
// six in the morning on 1 January 1900 is 2.25. A number passes through unchanged; null and
// unreadable text give 0.
TEST(LookupStamp, ValuesOfTheColumnKinds) {
    EXPECT_DOUBLE_EQ(LookupStampValue(QVariant(QDateTime(QDate(1899, 12, 31), QTime(12, 0)))), 1.5);
    EXPECT_DOUBLE_EQ(LookupStampValue(QVariant(QStringLiteral("1900-01-01 06:00:00"))), 2.25);
    EXPECT_DOUBLE_EQ(LookupStampValue(QVariant(46000.5)), 46000.5);
    EXPECT_EQ(LookupStampValue(QVariant()), 0);
    EXPECT_EQ(LookupStampValue(QVariant(QStringLiteral("kein Datum"))), 0);
}

}  // namespace
