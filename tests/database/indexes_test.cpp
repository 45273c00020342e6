// Indexes and foreign keys: the sets as data, the statement texts per database type, and
// the operations on SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <QSet>
#include <iostream>

#include "database/indexes.h"
#include "foundation/uErrMessages.h"
#include "schema_testdb.h"

using namespace vorak;
using namespace vorak::test;

namespace {

// Leaves out the names starting with sqlite_, which SQLite gives to the indexes it makes itself
// for keys and unique constraints.
QStringList indexNamesInSqlite(ScratchDb& s) {
    return s.column(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
}

// For comparisons where order does not matter. Duplicates collapse too, so a name listed twice
// would not show up.
QSet<QString> toNameSet(const QStringList& l) { return QSet<QString>(l.begin(), l.end()); }

}  // namespace

TEST(IndexNames, FollowTheNamingRule) {
    struct Case {
        const char* table;
        const char* column;
        const char* column2;
        const char* expected;
    };
    // Blanks become underscores, commas vanish, and a second column is joined on with another
    // underscore. "A, B" with "C D" thus becomes A_B and C_D, and the whole name lager_A_B_C_D_IX.
    const Case cases[] = {
        {"adr", "ID_ID", "", "adr_ID_ID_IX"},
        {"adr", "ID_ID", "Bezeichnung", "adr_ID_ID_Bezeichnung_IX"},
        {"lager", "Teil Nr", "", "lager_Teil_Nr_IX"},
        {"lager", "A,B", "", "lager_AB_IX"},
        {"lager", "A, B", "C D", "lager_A_B_C_D_IX"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IndexName(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.column2)),
                  QLatin1String(c.expected));
    EXPECT_EQ(ForeignKeyName(QStringLiteral("bauteil"), QStringLiteral("tree_typ_ID")), QStringLiteral("bauteil_tree_typ_ID_fkey"));
}

TEST(FKActions, NamesOfTheCodes) {
    // Code 0 stands for no action clause. Codes outside 1 to 5, here 6 and -1, also give an empty
    // name instead of failing.
    const std::pair<int, const char*> cases[] = {{0, ""},         {1, "NO ACTION"}, {2, "RESTRICT"}, {3, "SET NULL"},
                                                 {4, "SET DEFAULT"}, {5, "CASCADE"}, {6, ""},         {-1, ""}};
    for (auto [code, name] : cases) EXPECT_EQ(FKActionName(code), QLatin1String(name)) << code;
}

TEST(IndexSet, EveryIndexAndKeyNamesExistingColumns) {
    for (const IndexDef& d : AllIndexes()) {
        const TableDef* t = FindTableDef(QLatin1String(d.table));
        // ASSERT and not EXPECT, because the table definition is dereferenced right below.
        ASSERT_NE(t, nullptr) << d.table;
        EXPECT_NE(t->column(QLatin1String(d.column)), nullptr) << d.table << "." << d.column;
        // An empty second column means an index on one column; the test looks at the first
        // character of the C string.
        if (*d.column2) {
            EXPECT_NE(t->column(QLatin1String(d.column2)), nullptr) << d.table << "." << d.column2;
        }
        // The indexes of mp3 are kept in a list of their own, Mp3Indexes, and must not appear in
        // the general one.
        EXPECT_STRNE(d.table, "mp3");
    }
    for (const IndexDef& d : Mp3Indexes()) EXPECT_NE(FindTableDef(u"mp3")->column(QLatin1String(d.column)), nullptr) << d.column;
    // Both lists are checked because the one for SQL Server differs from the one for MySQL in some
    // keys.
    for (int type : {dbtMySQL, dbtMsSQL}) {
        for (const ForeignKeyDef& fk : ForeignKeyList(type)) {
            const TableDef* t = FindTableDef(fk.table);
            const TableDef* r = FindTableDef(fk.refTable);
            ASSERT_TRUE(t && r) << fk.table.toStdString();
            EXPECT_NE(t->column(fk.column), nullptr) << fk.table.toStdString() << "." << fk.column.toStdString();
            EXPECT_NE(r->column(fk.refColumn), nullptr);
        }
    }
}

TEST(IndexSet, CreatorsMakeTheirWithTableIndexesInTheirOwnOrder) {
    // Collects the indexes from two sides: those flagged withTable in the full list, and those
    // that TableIndexes returns for the tables that are not optional. If an index is added on one
    // side only, the sets differ.
    QSet<QString> withTable, fromCreators;
    for (const IndexDef& d : AllIndexes())
        if (d.withTable) withTable.insert(d.name());
    for (const TableDef& t : TableDefs())
        if (!t.optional)
            for (const IndexDef& d : TableIndexes(t.tableName())) fromCreators.insert(d.name());
    EXPECT_EQ(withTable, fromCreators);

    // Compared as a list, since here the order of creation is part of what is tested.
    QStringList kiste;
    for (const IndexDef& d : TableIndexes(QStringLiteral("bauteilkiste"))) kiste << QString::fromLatin1(d.column);
    EXPECT_EQ(kiste, (QStringList{"Kiste_ID", "Bauteil_ID", "BauteilVariante_ID", "Lagernr"}));
    // Asking for a table without indexes gives an empty list and not an error.
    for (const char* none : {"doku", "projektdoku", "opl", "wissen", "translate", "storeuser", "storeteile"})
        EXPECT_TRUE(TableIndexes(QLatin1String(none)).empty()) << none;
    EXPECT_EQ(TableIndexes(QStringLiteral("mp3")).size(), 7u);
}

TEST(IndexStatements, TextPerDatabaseType) {
    struct Case {
        int type;
        bool unique;
        const char* column2;
        QStringList expected;
    };
    // A statement comes back as two strings, the CREATE part and the part from the index name on.
    // Only SQLite gets IF NOT EXISTS. Firebird and the unknown type 9 give an empty list, which
    // means there is nothing to run. In the SQL Server text the first column is quoted and the
    // second is not.
    const Case cases[] = {
        {dbtSQLite, true, "Bezeichnung", {"CREATE UNIQUE INDEX IF NOT EXISTS ", "adr_ID_ID_Bezeichnung_IX ON adr(ID_ID,Bezeichnung);"}},
        {dbtMySQL, false, "", {"CREATE INDEX ", "adr_ID_ID_IX ON adr(ID_ID);"}},
        {dbtPostgreSQL, true, "Bezeichnung", {"CREATE UNIQUE INDEX ", "adr_ID_ID_Bezeichnung_IX ON adr(ID_ID,Bezeichnung);"}},
        {dbtMsSQL, true, "Bezeichnung", {"CREATE UNIQUE INDEX ", "\"adr_ID_ID_Bezeichnung_IX\" ON \"adr\" (\"ID_ID\",Bezeichnung)"}},
        {dbtSybase, false, "", {"CREATE INDEX ", "\"adr_ID_ID_IX\" ON \"adr\" (\"ID_ID\")"}},
        {dbtFirebird, true, "", {}},
        {9, false, "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(schemasql::CreateIndex(c.type, QStringLiteral("adr"), QStringLiteral("ID_ID"), c.unique, QLatin1String(c.column2)),
                  c.expected)
            << c.type;
    // The index name is bound as :Name1 in the lookup but written into the DROP itself, since a
    // name of an object cannot be a parameter.
    EXPECT_EQ(schemasql::MsSQLDropIndex(QStringLiteral("adr"), QStringLiteral("adr_ID_ID_IX")),
              QStringLiteral("IF EXISTS (SELECT name FROM sysindexes WHERE name = :Name1 ) DROP INDEX \"adr\".\"adr_ID_ID_IX\""));
    // A column text holding a blank and a comma: blanks go, the comma closes and reopens the quotes.
    EXPECT_EQ(schemasql::CreateIndex(dbtMsSQL, QStringLiteral("t"), QStringLiteral("A, B"), false, {}).value(1),
              QStringLiteral("\"t_A_B_IX\" ON \"t\" (\"A\",\"B\")"));
    // MySQL looks a unique index up by its name, a plain one by its column.
    EXPECT_EQ(schemasql::IndexExistsQuery(dbtMySQL, QStringLiteral("adr"), QStringLiteral("adr_ID_ID_Bezeichnung_IX"), true),
              (QStringList{"SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'adr'",
                           "AND INDEX_NAME = :Name1"}));
    // The index name passed in does not appear in the text for a plain index. The caller has to
    // bind the column in upper case to :Name1 here, and the index name in the unique case above.
    EXPECT_EQ(schemasql::IndexExistsQuery(dbtMySQL, QStringLiteral("adr"), QStringLiteral("adr_ID_ID_IX"), false),
              (QStringList{"SELECT INDEX_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'adr'",
                           "AND UPPER(COLUMN_NAME)= :Name1"}));
    // ILIKE ignores case, which is needed because PostgreSQL folds unquoted names to lower case
    // when it stores them.
    EXPECT_EQ(schemasql::IndexExistsQuery(dbtPostgreSQL, QStringLiteral("adr"), QStringLiteral("adr_ID_ID_IX"), false),
              (QStringList{"SELECT relname FROM pg_class", " WHERE relkind = 'i' AND relname ILIKE 'adr_ID_ID_IX'"}));
}

TEST(ForeignKeyStatements, TextPerDatabaseType) {
    const ForeignKeyDef fk{"bauteil", "tree_typ_ID", "tree_typ", "ID", fkaRestrict, fkaSetNull};
    EXPECT_EQ(schemasql::CreateForeignKey(dbtMySQL, fk),
              (QStringList{"ALTER TABLE `bauteil` ADD CONSTRAINT `bauteil_tree_typ_ID_fkey`",
                           " FOREIGN KEY (`tree_typ_ID`) REFERENCES `tree_typ` (`ID`)", " ON UPDATE RESTRICT",
                           " ON DELETE SET NULL"}));
    // PostgreSQL has no IF NOT EXISTS for ADD CONSTRAINT, so the check and the ALTER are wrapped
    // in a DO block. That makes the statement repeatable.
    EXPECT_EQ(schemasql::CreateForeignKey(dbtPostgreSQL, fk),
              (QStringList{"DO $do$ BEGIN",
                           "IF NOT EXISTS (SELECT 1 FROM pg_constraint WHERE conname ILIKE 'bauteil_tree_typ_ID_fkey') THEN",
                           "ALTER TABLE bauteil", "ADD CONSTRAINT bauteil_tree_typ_ID_fkey",
                           "FOREIGN KEY (tree_typ_ID) REFERENCES tree_typ (ID)", "ON UPDATE RESTRICT",
                           "ON DELETE SET NULL", ";", "END IF;", "END $do$;"}));
    // SQL Server has no RESTRICT, so the actions have to be mapped before the text is built:
    // RESTRICT becomes NO ACTION, while SET NULL stays.
    ForeignKeyDef ms = fk;
    MapMsSQLActions(ms.table, ms.refTable, ms.onUpdate, ms.onDelete);
    EXPECT_EQ(schemasql::CreateForeignKey(dbtMsSQL, ms),
              (QStringList{"IF NOT EXISTS(SELECT NULL FROM INFORMATION_SCHEMA.CONSTRAINT_COLUMN_USAGE",
                           "  WHERE [TABLE_NAME] = 'bauteil' AND [COLUMN_NAME] = 'tree_typ_ID' )", "BEGIN",
                           "    ALTER TABLE [bauteil]", "    ADD FOREIGN KEY ([tree_typ_ID])",
                           "    REFERENCES [tree_typ] ([ID])", "    ON UPDATE NO ACTION", "    ON DELETE SET NULL", "END"}));
    const ForeignKeyDef none{"a", "b_ID", "b", "ID", fkaNone, fkaNone};
    // Without actions only the ALTER part and the FOREIGN KEY part remain; the ON UPDATE and ON
    // DELETE strings are left out and not added empty.
    EXPECT_EQ(schemasql::CreateForeignKey(dbtMySQL, none).size(), 2);
    // Nothing to run for these two types. SQLite cannot add a foreign key to an existing table
    // with ALTER TABLE.
    EXPECT_TRUE(schemasql::CreateForeignKey(dbtSQLite, fk).isEmpty());
    EXPECT_TRUE(schemasql::CreateForeignKey(dbtFirebird, fk).isEmpty());
    // Run ahead of a key: 0 is used as "no reference" in the data, but a constraint would look for
    // a row with ID 0.
    EXPECT_EQ(schemasql::ZeroToNull(QStringLiteral("adr"), QStringLiteral("Foto_ID")),
              QStringLiteral("UPDATE adr SET Foto_ID= NULL WHERE Foto_ID=0"));
}

TEST(ForeignKeyList, MsSqlDeviationsAndActionMapping) {
    struct Mapping {
        const char* table;
        const char* ref;
        int upd, del, expUpd, expDel;
    };
    // A key from a table to itself loses both actions, even CASCADE, as the rows for foto and
    // projektpos show. Between different tables only RESTRICT changes, to NO ACTION, and an
    // explicit NO ACTION is dropped as the default. CASCADE and SET NULL pass unchanged.
    const Mapping maps[] = {
        {"foto", "foto", fkaRestrict, fkaCascade, fkaNoAction, fkaNoAction},
        {"projektpos", "projektpos", fkaCascade, fkaCascade, fkaNoAction, fkaNoAction},
        {"bauteilkiste", "bauteil", fkaRestrict, fkaCascade, fkaNoAction, fkaCascade},
        {"a", "b", fkaNoAction, fkaSetNull, fkaNone, fkaSetNull},
    };
    for (const Mapping& m : maps) {
        // The function changes its last two arguments in place, so it works on copies and the
        // table of cases stays as it is.
        int u = m.upd, d = m.del;
        MapMsSQLActions(QLatin1String(m.table), QLatin1String(m.ref), u, d);
        EXPECT_EQ(u, m.expUpd) << m.table;
        EXPECT_EQ(d, m.expDel) << m.table;
    }
    // Returns a copy of the first match, which stays valid after the list from ForeignKeyList is
    // gone. An empty result means that the database type does not have this key.
    const auto find = [](int type, const char* t, const char* c) -> std::optional<ForeignKeyDef> {
        for (const ForeignKeyDef& fk : ForeignKeyList(type))
            if (fk.table == QLatin1String(t) && fk.column == QLatin1String(c)) return fk;
        return std::nullopt;
    };
    const auto my = find(dbtMySQL, "bauteilbewegung", "BauteilKiste_ID");
    const auto ms = find(dbtMsSQL, "bauteilbewegung", "BauteilKiste_ID");
    ASSERT_TRUE(my && ms);
    EXPECT_EQ(my->onDelete, fkaSetNull);
    // The list itself already differs here, before MapMsSQLActions is applied: SET NULL for MySQL,
    // RESTRICT for SQL Server.
    EXPECT_EQ(ms->onDelete, fkaRestrict);
    // These two keys exist for MySQL and are left out entirely for SQL Server, here asked for with
    // its FreeTDS type.
    for (auto [t, c] : {std::pair{"historie", "Projekteinzel_ID"}, std::pair{"bestellen", "BauteilKiste_ID"}}) {
        EXPECT_TRUE(find(dbtMySQL, t, c).has_value()) << t;
        EXPECT_FALSE(find(dbtFreeTDSMsSQL, t, c).has_value()) << t;
    }
    // The first and the last entry pin down the ends of the list, whose order is the order in
    // which the keys are created.
    EXPECT_EQ(ForeignKeyList(dbtMySQL).front().table, QStringLiteral("foto"));
    EXPECT_EQ(ForeignKeyList(dbtMySQL).back().table, QStringLiteral("storeteile"));
}

// --- SQLite ---------------------------------------------------------------------------

class SqliteIndexes : public ::testing::Test {
protected:
    // Starts with an empty database. Every test creates just the tables it needs, or the full set
    // by calling createTables without a list.
    void SetUp() override { s = ScratchDb::sqlite(dir.file(QStringLiteral("idx.sq3"))); }
    test::TempDir dir;
    std::unique_ptr<ScratchDb> s;
};

TEST_F(SqliteIndexes, CreateIndexTwiceChangesNothing) {
    createTables(*s, {QStringLiteral("adr")});
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    LogCapture log;
    CreateIndex(*q, QStringLiteral("adr"), QStringLiteral("ID_ID"), dbtSQLite, true, QStringLiteral("Bezeichnung"));
    // Keeps name and SQL text of every schema entry, so the second call is compared on definitions
    // and not just on the number of indexes.
    const QStringList once = s->column(QStringLiteral("SELECT name || ':' || sql FROM sqlite_master ORDER BY name"));
    CreateIndex(*q, QStringLiteral("adr"), QStringLiteral("ID_ID"), dbtSQLite, true, QStringLiteral("Bezeichnung"));
    EXPECT_EQ(s->column(QStringLiteral("SELECT name || ':' || sql FROM sqlite_master ORDER BY name")), once);
    // SQLite stores the statement without the IF NOT EXISTS it was sent with, so the expected text
    // lacks it.
    EXPECT_TRUE(once.contains(QStringLiteral("adr_ID_ID_Bezeichnung_IX:CREATE UNIQUE INDEX adr_ID_ID_Bezeichnung_IX ON adr(ID_ID,Bezeichnung)")))
        << once.join('\n').toStdString();
    EXPECT_TRUE(log.has(QStringLiteral("CreateUniqueIndex (adr,ID_ID,Bezeichnung)")));
}

TEST_F(SqliteIndexes, FullPassGivesExactlyTheListedIndexes) {
    createTables(*s);
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    // The pass has to leave the trace as deep as it found it. An entry not taken back would pile
    // up with every call.
    const int depth = TraceDepth();
    CreateAllIndex(*q, dbtSQLite);
    QStringList expected;
    for (const IndexDef& d : AllIndexes()) expected << d.name();
    // Compared in both directions: an index missing in the file fails the test just as an unlisted
    // one does.
    EXPECT_EQ(toNameSet(indexNamesInSqlite(*s)), toNameSet(expected));
    EXPECT_EQ(TraceDepth(), depth);
}

TEST_F(SqliteIndexes, MissingColumnsOnlyWarn) {
    createTables(*s, {QStringLiteral("adr"), QStringLiteral("foto")});
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    LogCapture log;
    CreateIndex(*q, QStringLiteral("adr"), QStringLiteral("Nope"), dbtSQLite);
    // Here the first column exists and only the second is missing. The index must then be left out
    // as a whole and not created on ID_ID alone, which the empty list at the end confirms.
    CreateIndex(*q, QStringLiteral("adr"), QStringLiteral("ID_ID"), dbtSQLite, true, QStringLiteral("Nope"));
    CreateForeignKey(*q, QStringLiteral("adr"), QStringLiteral("Nope"), QStringLiteral("foto"), QStringLiteral("ID"), fkaRestrict,
                     fkaSetNull, dbtSQLite);
    CreateForeignKey(*q, QStringLiteral("adr"), QStringLiteral("Foto_ID"), QStringLiteral("nichtda"), QStringLiteral("ID"), fkaNone,
                     fkaCascade, dbtSQLite);
    // An action of fkaNone leaves its part out of the text, so the last line has OnDelete but no
    // OnUpdate. The text also shows that a missing target table is reported in the same way as a
    // missing column.
    for (const char* text : {"W: FieldMissing: CreateIndex (adr,Nope)", "W: FieldMissing: CreateIndex (adr,ID_ID,Nope)",
                             "W: FieldMissing: CreateForeignKey (adr[Nope] Ref foto[ID]) OnUpdate=RESTRICT OnDelete=SET NULL",
                             "W: FieldMissing: CreateForeignKey (adr[Foto_ID] Ref nichtda[ID]) OnDelete=CASCADE"}) {
        const CapturedLine* l = log.find(QLatin1String(text));
        ASSERT_NE(l, nullptr) << text;
        // A missing column is only a note and does not carry the error colour, since the pass goes
        // on without it.
        EXPECT_EQ(l->colour, int(clLogNote));
    }
    EXPECT_TRUE(indexNamesInSqlite(*s).isEmpty());
}

TEST_F(SqliteIndexes, KeyPassTurnsZerosIntoNullAndAddsNoConstraint) {
    createTables(*s);
    // Row 1 holds zeros that have to become NULL. Row 2 holds real references, among them picture
    // 7, which does not exist in foto; only zeros are changed, so it has to stay.
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Foto_ID, ID_ID) VALUES (1, 'a', 0, 0)")));
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO adr (ID, Bezeichnung, Foto_ID, ID_ID) VALUES (2, 'b', 7, 1)")));
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID) VALUES (1, 5, 0, 0)")));
    // Taken before the pass and compared at the end, to show that on SQLite the data is corrected
    // but no table gets a constraint.
    const QStringList schemaBefore = s->column(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    LogCapture log;
    CreateAllForeignKeys(*q, dbtSQLite);
    EXPECT_EQ(s->column(QStringLiteral("SELECT ID || ':' || IFNULL(Foto_ID,'null') || ':' || IFNULL(ID_ID,'null') FROM adr ORDER BY ID")),
              (QStringList{"1:null:null", "2:7:1"}));
    // NOT NULL column: the 0 stays, the pass warns and goes on.
    EXPECT_EQ(s->column(QStringLiteral("SELECT BauteilVariante_ID || ':' || IFNULL(Kiste_ID,'null') FROM bauteilkiste")),
              QStringList{"0:null"});
    // The text gives the number of rows that still hold 0, here the single row in bauteilkiste.
    const CapturedLine* zero = log.find(QStringLiteral("W: ZeroRef: CreateForeignKey (bauteilkiste[BauteilVariante_ID]) 1 rows"));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->colour, int(clLogNote));
    // The key is logged although SQLite creates none. This one belongs to storeteile, the last
    // table in the key list, so the warning for bauteilkiste did not end the pass.
    EXPECT_TRUE(log.has(QStringLiteral("CreateForeignKey (storeteile[StoreUser_ID] Ref storeuser[ID]) OnUpdate=RESTRICT OnDelete=CASCADE")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")), schemaBefore);
    EXPECT_EQ(log.lines.front().text, QStringLiteral("========================"));
    EXPECT_EQ(log.lines[1].text, QStringLiteral("CreateAllForeignKeys"));
}

TEST_F(SqliteIndexes, PictureLoopSkipsFotoAndMissingTables) {
    // Of the three tables only adr is expected to give a picture key. foto is the target itself,
    // param adds none, and the many tables that were not created must not produce a line either.
    createTables(*s, {QStringLiteral("adr"), QStringLiteral("foto"), QStringLiteral("param")});
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    LogCapture log;
    CreateAllForeignKeys(*q, dbtSQLite);
    QStringList pictureKeys;
    for (const auto& l : log.lines)
        if (l.text.contains(QStringLiteral("[Foto_ID] Ref foto[ID]"))) pictureKeys << l.text;
    // The exact text also fixes the actions of picture keys: RESTRICT on update, SET NULL on
    // delete.
    EXPECT_EQ(pictureKeys, QStringList{"CreateForeignKey (adr[Foto_ID] Ref foto[ID]) OnUpdate=RESTRICT OnDelete=SET NULL"});
}

// --- Servers --------------------------------------------------------------------------

namespace {

struct RefRule {
    QString update, del;
};

// constraint name (lower case) → rules, from information_schema.
QMap<QString, RefRule> referentialRules(ScratchDb& s) {
    QMap<QString, RefRule> out;
    // The two servers need different texts: || joins strings in PostgreSQL, but means OR in
    // MariaDB by default, so CONCAT is used there.
    const QString sql = s.type == dbtPostgreSQL
                            ? QStringLiteral("SELECT constraint_name || '|' || update_rule || '|' || delete_rule FROM "
                                             "information_schema.referential_constraints WHERE constraint_schema = 'public'")
                            : QStringLiteral("SELECT CONCAT(CONSTRAINT_NAME, '|', UPDATE_RULE, '|', DELETE_RULE) FROM "
                                             "information_schema.REFERENTIAL_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = DATABASE()");
    for (const QString& row : s.column(sql)) {
        const QStringList f = row.split(QLatin1Char('|'));
        // The name is the key in lower case, because PostgreSQL stores it folded and MariaDB as
        // written. Callers have to lower their names before looking them up.
        if (f.size() == 3) out.insert(f[0].toLower(), {f[1], f[2]});
    }
    return out;
}

// Creates the full schema and its keys on a server, then compares what the server reports with the
// lists. Being void, it can use ASSERT, which leaves only this helper.
void expectFullKeySet(ScratchDb& s) {
    createTables(s);
    std::unique_ptr<TZQuery> q(CreateQuery(s.conn.get()));
    CreateAllForeignKeys(*q, s.type);
    const QMap<QString, RefRule> rules = referentialRules(s);
    // The list holds the fixed keys only. The picture keys are made in a loop over the tables, so
    // the same rule is rebuilt here: every table with a Foto_ID column except foto and mp3.
    std::vector<ForeignKeyDef> expected = ForeignKeyList(s.type);
    // Called before TableList() is read, so that the list of tables is filled.
    InitTableList();
    for (const QString& t : TableList())
        if (t != QLatin1String("foto") && t != QLatin1String("mp3") && FindTableDef(t)->column(u"Foto_ID"))
            expected.push_back({t, QStringLiteral("Foto_ID"), QStringLiteral("foto"), QStringLiteral("ID"), fkaRestrict, fkaSetNull});
    // Equal size together with the lookup of each expected name rules out additional constraints
    // on the server.
    EXPECT_EQ(rules.size(), qsizetype(expected.size()));
    for (const ForeignKeyDef& fk : expected) {
        const QString name = ForeignKeyName(fk.table, fk.column).toLower();
        ASSERT_TRUE(rules.contains(name)) << name.toStdString();
        // FKActionName spells the rules as information_schema does, "SET NULL" for example, so the
        // strings can be compared directly.
        EXPECT_EQ(rules[name].update, FKActionName(fk.onUpdate)) << name.toStdString();
        EXPECT_EQ(rules[name].del, FKActionName(fk.onDelete)) << name.toStdString();
    }
    // A second pass adds nothing.
    CreateAllForeignKeys(*q, s.type);
    // On a second run each key has to be recognised by its name; otherwise the statement would
    // fail or add another constraint.
    EXPECT_EQ(referentialRules(s).size(), rules.size());
}

}  // namespace

TEST(PostgresKeys, FullPassCreatesTheListedConstraintsWithTheirActions) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    expectFullKeySet(*s);
}

TEST(MariaDbKeys, FullPassCreatesTheListedConstraintsWithTheirActions) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    expectFullKeySet(*s);
}

TEST(MariaDbIndexes, UniqueTwoColumnIndexesExistAndRejectDuplicates) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    createTables(*s, {QStringLiteral("adr"), QStringLiteral("tree_typ"), QStringLiteral("kosten")});
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    // The order within the list matters on MariaDB. A plain index is looked up by its column, so
    // if (ID_ID, Bezeichnung) were created first, the lookup for ID_ID would already find a hit
    // and the plain index would be skipped.
    for (const QString& t : {QStringLiteral("adr"), QStringLiteral("tree_typ"), QStringLiteral("kosten")})
        for (const IndexDef& d : TableIndexes(t))
            CreateIndex(*q, t, QString::fromLatin1(d.column), s->type, d.unique, QString::fromLatin1(d.column2));
    // Run twice: nothing is added the second time.
    CreateAllIndex(*q, s->type);
    // One row for each column of an index, in key order. Non_unique=0 marks a unique index.
    const QStringList adr = s->column(QStringLiteral("SELECT CONCAT(INDEX_NAME, ' Non_unique=', NON_UNIQUE, ' Column_name=', COLUMN_NAME) "
                                                     "FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() AND "
                                                     "TABLE_NAME = 'adr' ORDER BY INDEX_NAME, SEQ_IN_INDEX"));
    std::cout << "SHOW INDEX FROM adr:\n";
    {
        // Output for the test log only; nothing is checked here. The query runs directly on the
        // connection's handle and ends with this block.
        QSqlQuery show(s->conn->Handle());
        show.exec(QStringLiteral("SHOW INDEX FROM adr"));
        while (show.next())
            std::cout << "  " << show.value(QStringLiteral("Key_name")).toString().toStdString()
                      << " Non_unique=" << show.value(QStringLiteral("Non_unique")).toString().toStdString()
                      << " Column_name=" << show.value(QStringLiteral("Column_name")).toString().toStdString() << "\n";
    }
    EXPECT_TRUE(adr.contains(QStringLiteral("adr_ID_ID_Bezeichnung_IX Non_unique=0 Column_name=ID_ID"))) << adr.join('\n').toStdString();
    struct Dup {
        const char* first;
        const char* second;
    };
    // Both statements of a pair are identical. The first must pass and the second must fail, which
    // shows that the unique index is enforced and not merely listed.
    const Dup dups[] = {
        {"INSERT INTO adr (ID_ID, Bezeichnung) VALUES (1, 'x')", "INSERT INTO adr (ID_ID, Bezeichnung) VALUES (1, 'x')"},
        {"INSERT INTO tree_typ (ID_ID, Bezeichnung) VALUES (1, 'x')", "INSERT INTO tree_typ (ID_ID, Bezeichnung) VALUES (1, 'x')"},
        {"INSERT INTO kosten (Projekt_ID, Bezeichnung) VALUES (1, 'x')", "INSERT INTO kosten (Projekt_ID, Bezeichnung) VALUES (1, 'x')"},
    };
    for (const Dup& d : dups) {
        EXPECT_TRUE(s->exec(QLatin1String(d.first))) << d.first;
        EXPECT_FALSE(s->exec(QLatin1String(d.second))) << d.second;
    }
    // The plain index on ID_ID exists once, created by column test.
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(DISTINCT INDEX_NAME) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                                       "DATABASE() AND TABLE_NAME = 'adr'")),
              QStringList{"4"});  // PRIMARY, ID_ID, Foto_ID, (ID_ID, Bezeichnung)
}

TEST(PostgresIndexes, DropIndexFallbackInsideATransactionLeavesItUsable) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    createTables(*s, {QStringLiteral("adr")});
    // The constraint makes an index of its own name, the one DropIndex will look for: adr_Firma_IX
    // in lower case. PostgreSQL refuses DROP INDEX for an index that belongs to a constraint, so
    // the constraint itself has to be dropped.
    ASSERT_TRUE(s->exec(QStringLiteral("ALTER TABLE adr ADD CONSTRAINT adr_firma_ix UNIQUE (Firma)")));
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    {
        TransactionGuard tx(*s->conn);
        // In PostgreSQL a failed statement blocks the rest of its transaction until a rollback, at
        // least to a savepoint. The fallback therefore has to get past the refused DROP INDEX
        // without leaving the transaction in that state.
        DropIndex(*q, QStringLiteral("adr"), QStringLiteral("Firma"), {}, dbtPostgreSQL);
        // Two rows with the same Firma: they go in only if the constraint is gone and the
        // transaction still accepts statements.
        ExecQuerySQL(*q, QStringLiteral("INSERT INTO adr (Bezeichnung, Firma) VALUES ('a', 'same')"));
        ExecQuerySQL(*q, QStringLiteral("INSERT INTO adr (Bezeichnung, Firma) VALUES ('b', 'same')"));
        tx.Commit();
    }
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM adr WHERE Firma = 'same'")), QStringList{"2"});
    EXPECT_EQ(s->column(QStringLiteral("SELECT COUNT(*) FROM pg_class WHERE relname = 'adr_firma_ix'")), QStringList{"0"});
}

TEST(PostgresIndexes, CreateIndexSkipsAnExistingNameAndCreatesTheRest) {
    SCHEMA_SCRATCH_SERVER(s, "postgresql");
    createTables(*s, {QStringLiteral("adr")});
    std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
    // The statement for PostgreSQL has no IF NOT EXISTS, so in the second round only the lookup by
    // name keeps CreateIndex from sending it again.
    for (int round = 0; round < 2; ++round)
        for (const IndexDef& d : TableIndexes(QStringLiteral("adr")))
            CreateIndex(*q, QStringLiteral("adr"), QString::fromLatin1(d.column), s->type, d.unique, QString::fromLatin1(d.column2));
    // The pattern leaves out the index of the primary key. The names are in lower case because
    // they were sent without quotes.
    EXPECT_EQ(s->column(QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename = 'adr' AND indexname LIKE '%_ix' ORDER BY indexname")),
              (QStringList{"adr_foto_id_ix", "adr_id_id_bezeichnung_ix", "adr_id_id_ix"}));
    EXPECT_TRUE(s->exec(QStringLiteral("INSERT INTO adr (ID_ID, Bezeichnung) VALUES (1, 'x')")));
    EXPECT_FALSE(s->exec(QStringLiteral("INSERT INTO adr (ID_ID, Bezeichnung) VALUES (1, 'x')")));
}
