// Every table created from its rewritten definition on the real servers: column order in
// the catalogue, generated keys, change-time defaults, Firebird's quoted reserved name.
#include <gtest/gtest.h>

#include <QThread>

#include "schema_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Creates the tables of TableDefs() in scratch databases and asks each engine's own catalogue what
// was made. expectEveryTableInOrder is the scenario shared by three engines: it creates every
// table, compares the columns read by catalogueColumns with the defined names as spelled by
// stored, creates everything again and then inserts rows into param. An engine type without a
// catalogue query yields an empty list, so the comparison fails rather than passing unnoticed. The
// remaining tests each look at one behaviour of a single engine.
QStringList catalogueColumns(ScratchDb& s, const QString& table) {
    switch (s.type) {
    case dbtPostgreSQL:
        return s.column(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = 'public' AND "
                                       "table_name = '%1' ORDER BY ordinal_position")
                            .arg(table));
    case dbtMySQL:
        // information_schema covers all databases on the server, so DATABASE() limits the result
        // to the scratch database.
        return s.column(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                                       "TABLE_NAME = '%1' ORDER BY ORDINAL_POSITION")
                            .arg(table));
    case dbtFirebird: {
        // Firebird pads names in its system tables with blanks, which TRIM removes, and stores
        // unquoted table names in upper case, hence toUpper.
        QStringList l = s.column(QStringLiteral("SELECT TRIM(rdb$field_name) FROM rdb$relation_fields WHERE rdb$relation_name = '%1' "
                                                "ORDER BY rdb$field_position")
                                     .arg(table.toUpper()));
        return l;
    }
    default: return {};
    }
}

// How the catalogue spells a column created unquoted (Firebird keeps "Current" as written).
QString stored(int type, const QString& column) {
    // AendDatum, for example, is expected as aenddatum on PostgreSQL, as AENDDATUM on Firebird and
    // unchanged elsewhere.
    if (type == dbtPostgreSQL) return column.toLower();
    if (type == dbtFirebird) return column == QLatin1String("Current") ? column : column.toUpper();
    return column;
}

void expectEveryTableInOrder(ScratchDb& s) {
    QStringList all;
    // The names are passed explicitly because createTables leaves out optional tables when its
    // list is empty.
    for (const TableDef& t : TableDefs()) all << t.tableName();  // mp3 included
    createTables(s, all);
    for (const TableDef& t : TableDefs()) {
        QStringList expected;
        for (const QString& c : t.columnNames()) expected << stored(s.type, c);
        EXPECT_EQ(catalogueColumns(s, t.tableName()), expected) << t.name;
    }
    // Creating again changes nothing and raises nothing.
    createTables(s, all);
    // An insert without ID gets one from the database.
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (77, 'x')")));
    ASSERT_TRUE(s.exec(QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (77, 'y')")));
    const QStringList ids = s.column(QStringLiteral("SELECT ID FROM param WHERE ParNr = 77 ORDER BY ID"));
    // On an error column() returns a single "<error>" entry, so a size of 2 also shows that the
    // query ran.
    ASSERT_EQ(ids.size(), 2);
    EXPECT_GT(ids[0].toLongLong(), 0);
    // The query sorts by ID, so the strict comparison proves that the two generated keys differ.
    EXPECT_GT(ids[1].toLongLong(), ids[0].toLongLong());
    // The change time has a not-null default.
    EXPECT_EQ(s.column(QStringLiteral("SELECT COUNT(*) FROM param WHERE AendDatum IS NULL")), QStringList{"0"});
}

}  // namespace

TEST(SchemaOnServers, PostgresCreatesEveryTableInDefinitionOrder) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    expectEveryTableInOrder(*s);
}

TEST(SchemaOnServers, MariaDbCreatesEveryTableInDefinitionOrder) {
    // "mariadb" selects the server, but the scratch database has the type dbtMySQL, so the MySQL
    // branches apply.
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    expectEveryTableInOrder(*s);
}

TEST(SchemaOnServers, FirebirdCreatesEveryTableInDefinitionOrder) {
    // Declared before s so that it is destroyed after it: the connection closes before the
    // directory with the database file goes away.
    test::TempDir dir;
    SCHEMA_SCRATCH_FIREBIRD(s, dir);
    expectEveryTableInOrder(*s);
}

TEST(SchemaOnServers, PostgresStampsTheInsertTimeNotTheCreationTime) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    createTables(*s, {QStringLiteral("param")});
    // The pause separates the two possible times. A default fixed when the table was created would
    // give an age of at least 2 seconds, above the limit of 1.5; one evaluated at the insert gives
    // an age near 0.
    QThread::sleep(2);
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ParNr) VALUES (1)")));
    // The server computes the difference from its own clock, so the clock of the test machine
    // plays no part.
    const QStringList age =
        s->column(QStringLiteral("SELECT EXTRACT(EPOCH FROM (LOCALTIMESTAMP - AendDatum)) FROM param WHERE ParNr = 1"));
    ASSERT_EQ(age.size(), 1);
    EXPECT_LT(age[0].toDouble(), 1.5) << age[0].toStdString();
}

TEST(SchemaOnServers, FirebirdReadsAndWritesTheQuotedCurrentColumn) {
    test::TempDir dir;
    SCHEMA_SCRATCH_FIREBIRD(s, dir);
    createTables(*s, {QStringLiteral("translate")});
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    // Firebird treats quoted names as case-sensitive, so every statement has to write "Current"
    // exactly as the table was created, while BezName needs no quotes.
    ExecQuerySQL(*q, QStringLiteral("INSERT INTO translate (BezName, \"Current\") VALUES ('Titel', 'Aktuell')"));
    ExecQuerySQL(*q, QStringLiteral("UPDATE translate SET \"Current\" = 'Neu' WHERE BezName = 'Titel'"));
    q->SQL().SetText(QStringLiteral("SELECT ID, \"Current\" FROM translate"));
    q->Open();
    ASSERT_FALSE(q->IsEmpty());
    EXPECT_EQ(q->FieldByName(QStringLiteral("Current"))->AsString(), QStringLiteral("Neu"));
    EXPECT_GT(q->FieldByName(QStringLiteral("ID"))->AsInteger(), 0);
    q->Close();
}

TEST(SchemaOnServers, PostgresExistingTableIsReportedAndNotCreatedAgain) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    createTables(*s, {QStringLiteral("foto")});
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    q->SQL().SetText(NeutralCreateSQL(*FindTableDef(u"foto")));
    // False tells the caller not to run the statement; createTables executes the text only on
    // true.
    EXPECT_FALSE(ChgQueryCreateSQL(*q, QStringLiteral("foto"), dbtPostgreSQL));
    // The text is rewritten for PostgreSQL even when the table already exists, here with SERIAL
    // for the key and BYTEA for the image column.
    EXPECT_TRUE(q->SQL().Text().startsWith(QStringLiteral("CREATE TABLE foto (\nID SERIAL PRIMARY KEY,")));
    EXPECT_TRUE(q->SQL().Text().contains(QStringLiteral("Bild BYTEA,")));
    q->SQL().SetText(NeutralCreateSQL(*FindTableDef(u"param")));
    // param was not created in this scratch database, so the same call returns true.
    EXPECT_TRUE(ChgQueryCreateSQL(*q, QStringLiteral("param"), dbtPostgreSQL));
}
