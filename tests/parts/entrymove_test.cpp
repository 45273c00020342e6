// Moving a variant to another part, merging two variants, the free name of a copied part,
// the value transfer of a copied entry and the parts quick filter: on an SQLite file, and
// the move and merge also on the PostgreSQL and MariaDB test servers.
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "database/connection.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "foundation/uErrMessages.h"
#include "parts/bauteil.h"
#include "parts/entrymove.h"
#include "parts/partsrecords.h"

using namespace vorak;

namespace {

// The tables a moved variant takes along (bauteilvariante itself moves by its ID).
const char* const kMoveTables[] = {"bauteilkiste", "bauteiladr",    "bauteilbewegung", "bestellen",
                                   "projekt",      "projektpos",    "projekteinzel",   "projektdoku",
                                   "kostenpos",    "projektversion", "storeteile"};

// The parameter is an engine name. There is no SetUp: a test calls Open() itself and then checks
// for a fatal failure and for a skip, because both leave just the helper and the test body would
// run on with conn still null.
class MoveMergeEngines : public ::testing::TestWithParam<const char*> {
protected:
    // A null engine means the suite's parameter. MoveMergeFailure has to pass "sqlite" here, since
    // its own parameter is "move" or "merge" and names no engine.
    void Open(const char* engine = nullptr) {
        const QString kind = QString::fromLatin1(engine ? engine : GetParam());
        VORAK_OPEN_ENGINE(db, kind, dir, "move.sq3");
        // A plain pointer into db, which keeps the ownership; it is valid as long as db lives.
        conn = db->conn.get();
        test::createTables(*db);
        // parts 1 and 2; part 1 has the variants 10 (the one that moves) and 11
        exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')");
        exec("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')");
        exec("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'BC548')");
        exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (10, 1, 'TO-92', 0, 0)");
        exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (11, 1, 'SOT-23', 0, 0)");
        exec("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status) VALUES (20, 2, 'TO-92', 0, 0)");
        exec("INSERT INTO adr (ID, Bezeichnung) VALUES (5, 'Lief A')");
    }
    void exec(const QString& sql) { conn->ExecSQL(sql); }
    void exec(const char* sql) { conn->ExecSQL(QString::fromUtf8(sql)); }
    // A row of table for part and variant, its NOT NULL columns filled.
    void row(const char* table, qint64 id, qint64 part, qint64 variant, const QString& extraCols = {},
             const QString& extraVals = {}) {
        // The column list comes from the program's own table definition, so a new NOT NULL column
        // is filled without touching the tests. An unknown table name ends just this helper, which
        // is why some callers wrap it in ASSERT_NO_FATAL_FAILURE.
        const TableDef* t = FindTableDef(QLatin1String(table));
        ASSERT_NE(t, nullptr) << table;
        QStringList cols{QStringLiteral("ID"), QStringLiteral("Bauteil_ID"), QStringLiteral("BauteilVariante_ID")};
        QStringList vals{QString::number(id), QString::number(part), QString::number(variant)};
        // Columns that are already listed or may be NULL are passed over. What remains gets a
        // dummy that fits its declared type: 'x' for a definition starting with VARCHAR, otherwise
        // 1.
        for (const ColumnDef& c : t->columns) {
            const QString n = QLatin1String(c.name), def = QLatin1String(c.definition);
            if (cols.contains(n, Qt::CaseInsensitive) || extraCols.contains(n) || !def.contains(QLatin1String("NOT NULL")))
                continue;
            cols << n;
            vals << (def.startsWith(QLatin1String("VARCHAR")) ? QStringLiteral("'x'") : QStringLiteral("1"));
        }
        // Names and values are split at commas and paired by position, so both strings need the
        // same number of entries and a value must not contain a comma. "2.4" passes as one value
        // because of its dot.
        if (!extraCols.isEmpty()) {
            cols << extraCols.split(QLatin1Char(','));
            vals << extraVals.split(QLatin1Char(','));
        }
        exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(table), cols.join(QLatin1Char(',')),
                                                                 vals.join(QLatin1Char(','))));
    }
    // The first value of the first column, or 0 when the query returns no row. A stored 0 and a
    // missing row therefore look alike, so expectations of 0 are meaningful mainly for COUNT(*).
    qint64 count(const QString& sql) { return SelectIDs(*conn, sql).value(0); }
    QList<qint64> ids(const QString& sql) { return SelectIDs(*conn, sql); }
    // Bauteil_ID of the rows of variant v in every table, in the order of kMoveTables.
    QList<qint64> partsOf(qint64 v) {
        QList<qint64> out;
        // A table without a row for v contributes 0 through value(0) instead of shortening the
        // list. The positions stay aligned with kMoveTables, and a lost row shows up as a 0 among
        // the part IDs.
        for (const char* t : kMoveTables)
            out << ids(QStringLiteral("SELECT Bauteil_ID FROM %1 WHERE BauteilVariante_ID=%2").arg(QLatin1String(t)).arg(v)).value(0);
        // The variant's own row comes last, which makes twelve entries: eleven from kMoveTables
        // and this one.
        out << ids(QStringLiteral("SELECT Bauteil_ID FROM bauteilvariante WHERE ID=%1").arg(v)).value(0);
        return out;
    }

    // Members are destroyed in reverse order, so db goes before the directory it was opened with.
    // Keep dir declared first.
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
};

TEST_P(MoveMergeEngines, MoveTakesEveryRowOfTheVariantAlongAndNoOther) {
    ASSERT_NO_FATAL_FAILURE(Open());
    // A skip raised inside Open returns from Open alone; without this line the test would go on
    // without a usable database.
    if (IsSkipped()) return;
    int id = 100;
    // Two rows per table, IDs 100 to 121, both under part 1 and differing in the variant. A
    // statement that filtered by Bauteil_ID alone would drag the rows of variant 11 along and fail
    // the second expectation.
    for (const char* t : kMoveTables) {
        ASSERT_NO_FATAL_FAILURE(row(t, id++, 1, 10));
        ASSERT_NO_FATAL_FAILURE(row(t, id++, 1, 11));
    }
    // Arguments are the old part, the new part and the variant: variant 10 goes from part 1 to
    // part 2 and keeps its ID.
    RunStatements(*conn, MoveVariantStatements(1, 2, 10));
    // Round brackets on purpose: this is twelve times the value 2, whereas braces would make the
    // two-element list 12, 2.
    EXPECT_EQ(partsOf(10), QList<qint64>(12, 2));
    EXPECT_EQ(partsOf(11), QList<qint64>(12, 1));
}

// Variant S = 10 of part 1 is merged into T = 20 of part 2. Most rows just take over T's keys; an
// offer of S is dropped when T already has an equal one, and its picture goes with it.
TEST_P(MoveMergeEngines, MergeRepointsRowsKeepsOnlyDifferentOffersAndCommitsAsOne) {
    ASSERT_NO_FATAL_FAILURE(Open());
    if (IsSkipped()) return;
    // stock and journal of S = 10 and T = 20, a position of S
    row("bauteilkiste", 300, 1, 10, QStringLiteral("Menge"), QStringLiteral("4"));
    // T has stock of its own, so the result shows whether quantities are added up (10) or the rows
    // are kept apart (4 and 6).
    row("bauteilkiste", 301, 2, 20, QStringLiteral("Menge"), QStringLiteral("6"));
    row("bauteilbewegung", 310, 1, 10);
    row("projektpos", 320, 1, 10);
    row("projektversion", 330, 1, 10);
    struct Offer {
        const char* bestellNr;  // nullptr: NULL
        const char* vpeS;       // S's packing unit
        const char* vpeT;       // T's
        bool deleted;           // S's offer is a duplicate of T's
    } const offers[] = {
        {"X", "1", "1", true},     // equal in every compared value
        {"Y", "1", nullptr, false}, // T has no offer "Y"
        {"Z", "2.4", "2", false},  // 2.4 pieces per unit differ from 2
        {nullptr, "1", "1", false}, // no order number on either side
    };
    // The loop gives S's offers the even IDs 400, 402, 404, 406 and T's the odd ones 401, 405,
    // 407; 403 stays free because T has no offer "Y". The picture of an offer has its ID plus 50,
    // so 450 belongs to the duplicate 400.
    int id = 400;
    QList<qint64> kept;
    for (const Offer& o : offers) {
        // The quotes are part of the value, so that a missing order number reaches the statement
        // as the SQL keyword NULL and not as the text 'NULL'.
        const QString nr = o.bestellNr ? QStringLiteral("'%1'").arg(QLatin1String(o.bestellNr)) : QStringLiteral("NULL");
        const QString cols = QStringLiteral("Adr_ID,BestellNr,EPMenge,VPEMenge,DivMenge,Foto_ID");
        exec(QStringLiteral("INSERT INTO foto (ID, Bezeichnung, BildTyp) VALUES (%1, 'f', 0)").arg(id + 50));
        row("bauteiladr", id, 1, 10, cols, QStringLiteral("5,%1,10,%2,1,%3").arg(nr, QLatin1String(o.vpeS)).arg(id + 50));
        // Collects 402, 404 and 406, the offers of S that have to survive the merge, in ascending
        // order like the query that is compared with it.
        if (!o.deleted) kept << id;
        // T's offers get no picture. That difference lets the check further down tell S's moved
        // offers from T's own once both carry the same variant and part.
        if (o.vpeT) row("bauteiladr", id + 1, 2, 20, cols, QStringLiteral("5,%1,10,%2,1,NULL").arg(nr, QLatin1String(o.vpeT)));
        id += 2;
    }
    {
        // MergeVariantRows runs inside the caller's transaction, so its steps become permanent
        // together at Commit. If it throws, the guard is left without a commit and the changes are
        // undone, as the failure test below checks.
        TransactionGuard tx(*conn);
        MergeVariantRows(*conn, 10, 20, 2);
        tx.Commit();
    }
    // stock rows stay rows of their own, with T's keys
    EXPECT_EQ(ids("SELECT Menge FROM bauteilkiste WHERE BauteilVariante_ID=20 ORDER BY ID"), (QList<qint64>{4, 6}));
    EXPECT_EQ(ids("SELECT Bauteil_ID FROM bauteilkiste WHERE ID=300"), QList<qint64>{2});
    for (const char* t : {"bauteilbewegung", "projektpos", "projektversion"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BauteilVariante_ID=20 AND Bauteil_ID=2").arg(QLatin1String(t))), 1)
            << t;
    // None of S's offers may be left behind: each has either moved to T or been deleted as a
    // duplicate.
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteiladr WHERE BauteilVariante_ID=10"), 0);
    // Foto_ID IS NOT NULL picks the rows that came from S, since T's offers were inserted with
    // NULL there. The expected IDs are 402, 404 and 406.
    QList<qint64> moved = ids("SELECT ID FROM bauteiladr WHERE BauteilVariante_ID=20 AND Bauteil_ID=2 AND Foto_ID IS NOT NULL ORDER BY ID");
    EXPECT_EQ(moved, kept);
    // the duplicate went with its picture; T's own offer stayed
    EXPECT_EQ(count("SELECT COUNT(*) FROM foto WHERE ID=450"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteiladr WHERE ID=401"), 1);
}

TEST_P(MoveMergeEngines, AddressMoveRepointsTheSchemaTablesAndMakesContacts) {
    ASSERT_NO_FATAL_FAILURE(Open());
    if (IsSkipped()) return;
    // address 5 with contacts 51 and 52 goes into address 6; x_adr is not a table of ours
    exec("INSERT INTO adr (ID, Bezeichnung) VALUES (6, 'Lief B')");
    exec("INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (51, 5, 'K1')");
    exec("INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (52, 5, 'K2')");
    exec("INSERT INTO adr (ID, ID_ID, Bezeichnung) VALUES (61, 6, 'K3')");
    exec("CREATE TABLE x_adr (ID INTEGER, Adr_ID INTEGER)");
    exec("INSERT INTO x_adr (ID, Adr_ID) VALUES (1, 5)");
    row("bauteiladr", 500, 1, 10, QStringLiteral("Adr_ID"), QStringLiteral("5"));
    QStringList tables;
    // The table list has to be set up before TableList() is read in the loop below.
    InitTableList();
    // The expectation is derived from the schema: each table with an Adr_ID column needs an
    // UPDATE. adr is left out because its rows refer to one another through ID_ID.
    for (const QString& t : TableList())
        if (t != QLatin1String("adr") && FindTableDef(t)->column("Adr_ID")) tables << t;
    // Guards the checks below: with an empty list tables.first() would be invalid and the size
    // comparison would say next to nothing.
    ASSERT_GT(tables.size(), 3);
    const QStringList statements = MoveAddressStatements(5, 6);
    // One statement per collected table and two more. adr itself changes as well, as the query
    // after the run shows.
    EXPECT_EQ(statements.size(), tables.size() + 2);
    EXPECT_EQ(statements.first(), QStringLiteral("UPDATE ") + tables.first() + QStringLiteral(" SET Adr_ID=6 WHERE Adr_ID=5"));
    RunStatements(*conn, statements);
    // The old address 5 is not deleted but becomes a contact of 6, next to its former contacts 51
    // and 52 and the contact 61 that 6 already had.
    EXPECT_EQ(ids("SELECT ID FROM adr WHERE ID_ID=6 ORDER BY ID"), (QList<qint64>{5, 51, 52, 61}));
    EXPECT_EQ(count("SELECT Adr_ID FROM bauteiladr WHERE ID=500"), 6);
    // x_adr has an Adr_ID column too but is missing from the program's table definitions, so its
    // reference keeps the old address 5.
    EXPECT_EQ(count("SELECT Adr_ID FROM x_adr WHERE ID=1"), 5);
    // a contact to "*" becomes an address of its own
    RunStatements(*conn, {MoveContactStatement(51, -1), MoveContactStatement(52, 5)});
    // A target of -1 is stored as NULL in ID_ID, not as the number -1.
    EXPECT_EQ(ids("SELECT COUNT(*) FROM adr WHERE ID=51 AND ID_ID IS NULL"), QList<qint64>{1});
    EXPECT_EQ(count("SELECT ID_ID FROM adr WHERE ID=52"), 5);
}

INSTANTIATE_TEST_SUITE_P(Engines, MoveMergeEngines, ::testing::Values("sqlite", "postgresql", "mariadb"),
                         [](const auto& info) { return std::string(info.param); });

// A failing statement half-way leaves every table as it was (SQLite triggers).
class MoveMergeFailure : public MoveMergeEngines {};

TEST_P(MoveMergeFailure, AnErrorHalfWayLeavesEveryTableAsBefore) {
    // The failure is provoked with a trigger in SQLite syntax, so the engine is fixed here.
    ASSERT_NO_FATAL_FAILURE(Open("sqlite"));
    int id = 100;
    for (const char* t : kMoveTables) ASSERT_NO_FATAL_FAILURE(row(t, id++, 1, 10));
    // projektpos: the seventh statement of a move, the fifth step of a merge
    exec("CREATE TRIGGER fail_upd BEFORE UPDATE ON projektpos BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // The merge needs a guard from outside. EXPECT_THROW swallows the exception, so the
    // uncommitted guard is destroyed at the end of this block and has rolled back before the
    // checks below run. The move has no guard here, so RunStatements itself must undo what it has
    // already done.
    if (QString::fromLatin1(GetParam()) == QLatin1String("merge")) {
        TransactionGuard tx(*conn);
        EXPECT_THROW(MergeVariantRows(*conn, 10, 20, 2), std::exception);
    } else {
        EXPECT_THROW(RunStatements(*conn, MoveVariantStatements(1, 2, 10)), std::exception);
    }
    EXPECT_FALSE(conn->InTransaction());
    // Part 1 in all twelve places: the tables handled before projektpos are back to their old
    // values too.
    EXPECT_EQ(partsOf(10), QList<qint64>(12, 1));
    EXPECT_EQ(count("SELECT COUNT(*) FROM bauteiladr WHERE BauteilVariante_ID=10"), 1);
}

INSTANTIATE_TEST_SUITE_P(SQLite, MoveMergeFailure, ::testing::Values("move", "merge"),
                         [](const auto& info) { return std::string(info.param); });

class CopyPartsSQLite : public ::testing::Test {
protected:
    void SetUp() override {
        db = test::ScratchDb::sqlite(dir.file("copy.sq3"));
        test::createTables(*db);
        conn = db->conn.get();
        conn->ExecSQL(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'T')"));
    }
    // The name is filled in by the last arg() call, so a "%1" inside it, as in the part "R%1", is
    // not taken for a placeholder. It goes into the SQL text unescaped and must not contain an
    // apostrophe.
    void part(int id, const char* name) {
        conn->ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (%1, 1, '%2')").arg(id).arg(QLatin1String(name)));
    }
    test::TempDir dir;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
};

// The first copy gets " (copy)", later ones " (copy 1)", " (copy 2)" and so on until a name is
// free. A source that already ends in " (copy)" is treated like any other name and gets a second
// suffix.
TEST_F(CopyPartsSQLite, FreeNameCountsOnByTheDuplicateRule) {
    struct Case {
        const char* existing;  // parts present besides the source, "|"-separated
        const char* source;
        const char* expected;
    } const cases[] = {
        {"", "X", "X (copy)"},
        {"X (copy)", "X", "X (copy 1)"},
        {"X (copy)|X (copy 1)", "X", "X (copy 2)"},
        {"", "X (copy)", "X (copy) (copy)"},
        {"x (copy)", "X", "X (copy 1)"},  // another case is the same name to the duplicate test
    };
    int id = 1;
    for (const Case& c : cases) {
        // Each case starts from an empty table, so names left by the previous case cannot push the
        // number up. The IDs simply count on.
        conn->ExecSQL(QStringLiteral("DELETE FROM bauteil"));
        part(id++, c.source);
        // SkipEmptyParts matters for the cases with "": without it they would add a part with an
        // empty name.
        for (const QString& n : QString::fromUtf8(c.existing).split(QLatin1Char('|'), Qt::SkipEmptyParts))
            part(id++, n.toUtf8().constData());
        EXPECT_EQ(FreeCopyName(*conn, QString::fromUtf8(c.source)), QString::fromUtf8(c.expected)) << c.existing;
    }
}

TEST_F(CopyPartsSQLite, ValueTransferKeepsTextDatesAndMemoAndReportsRefusals) {
    conn->ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Art, Status, Barcode, Bemerkung, "
                                 "EPreis, IDGUID) VALUES (10, 1, 'TO-92', 0, 0, 'B1', 'Zeile 1\r\nZeile 2', 1.25, '{G}')"));
    conn->ExecSQL(QStringLiteral("UPDATE bauteilvariante SET AendDatum='2024-03-05 10:30:00' WHERE ID=10"));
    std::unique_ptr<TZQuery> q(CreateQuery(conn));
    q->SQL().SetText(QStringLiteral("SELECT * FROM bauteilvariante"));
    q->Open();
    // The values are taken from the current record into a structure of their own, so they are
    // still there after Append has moved the dataset to a new, empty record.
    const TRecordValues v = ReadRecordValues(*q);
    const QDateTime stamp = q->FieldByName(QStringLiteral("AendDatum"))->AsDateTime();
    // Makes the target refuse one value. The transfer has to carry on with the other fields and
    // hand the refused one to the callback.
    q->FieldByName(QStringLiteral("IDGUID"))->SetReadOnly(true);
    q->Append();
    QStringList refused;
    WriteRecordValues(*q, v, {QStringLiteral("ID"), QStringLiteral("Barcode")},
                      [&](const QString& n, const QString& value) { refused << n + QLatin1Char('=') + value; });
    // Exactly one report: the excluded fields ID and Barcode are skipped silently and do not count
    // as refused.
    EXPECT_EQ(refused, QStringList{QStringLiteral("IDGUID={G}")});
    EXPECT_EQ(q->FieldByName(QStringLiteral("Bemerkung"))->AsString(), QStringLiteral("Zeile 1\r\nZeile 2"));
    EXPECT_TRUE(q->FieldByName(QStringLiteral("Barcode"))->IsNull());
    EXPECT_TRUE(q->FieldByName(QStringLiteral("ID"))->IsNull());
    EXPECT_DOUBLE_EQ(q->FieldByName(QStringLiteral("EPreis"))->AsFloat(), 1.25);
    EXPECT_EQ(q->FieldByName(QStringLiteral("AendDatum"))->AsDateTime(), stamp);
    // The new record is discarded; the test is about the field values and does not post anything.
    q->Cancel();
}

class PartsFilterSQLite : public CopyPartsSQLite {};

TEST_F(PartsFilterSQLite, QuickFilterLinesAndRows) {
    part(12, "Q12");
    part(20, "12V Relais");
    part(21, "R%1");
    part(22, "BC547");
    // Part 22 can be found through Info and Beschreibung alone. Its Info contains 12 but does not
    // begin with it, so the pattern "12%" must leave the part out.
    conn->ExecSQL(QStringLiteral("UPDATE bauteil SET Info='abc 12', Beschreibung='enthält x' WHERE ID=22"));
    const QString order = NoCaseExpr(0, QStringLiteral("Bezeichnung"));
    // "12" finds part 20 by its name and part 12 by its ID, while "0" yields no ID line. A leading
    // "*" opens the front of the pattern, so "*x" becomes "%x%". Text consisting of stars, an
    // empty text or a filter that is not down gives no WHERE at all.
    struct Case {
        bool down;
        const char* text;
        const char* like;     // the bound pattern, nullptr: no WHERE
        bool idLine;          // " OR ID=" n
        QList<qint64> rows;   // in name order
    } const cases[] = {
        {true, "12", "12%", true, {20, 12}},
        {true, "0", "0%", false, {}},
        {true, "", nullptr, false, {20, 22, 12, 21}},
        {true, "**", nullptr, false, {20, 22, 12, 21}},
        {true, "*x", "%x%", false, {22}},
        {true, "abc*", "abc%", false, {22}},
        {true, "R%", "R%%%", false, {21}},  // a doubled "%" is still a wildcard
        {false, "12", nullptr, false, {20, 22, 12, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const SqlText s = BauteilFilterSQL(c.down, QString::fromUtf8(c.text), order);
        QStringList expected{QStringLiteral("SELECT * FROM bauteil ")};
        if (c.like)
            expected << QStringLiteral("WHERE Bezeichnung LIKE :Like1") << QStringLiteral(" OR Info LIKE :Like1")
                     << QStringLiteral(" OR Beschreibung LIKE :Like1");
        if (c.idLine) expected << QStringLiteral(" OR ID=12");
        expected << QStringLiteral("ORDER BY Bezeichnung COLLATE NOCASE");
        EXPECT_EQ(s.lines, expected);
        // Fatal on purpose, because params[0] is read next. One parameter is enough although
        // :Like1 stands in three conditions.
        ASSERT_EQ(s.params.size(), c.like ? 1u : 0u);
        if (c.like) {
            EXPECT_EQ(s.params[0].second.toString(), QString::fromUtf8(c.like));
        }
        // The text is also run, with the returned parameters bound by name, so the case covers the
        // rows found as well as the wording of the SQL.
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
        q->SQL().SetText(s.text());
        for (const auto& [n, v] : s.params) q->ParamByName(n)->SetValue(v);
        q->Open();
        QList<qint64> rows;
        for (q->First(); !q->Eof(); q->Next()) rows << q->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        EXPECT_EQ(rows, c.rows);
    }
    // the sort term and LIKE as PostgreSQL reads them
    const SqlText pg = BauteilFilterSQL(true, QStringLiteral("12"), NoCaseExpr(3, QStringLiteral("Bezeichnung")));
    EXPECT_EQ(pg.lines.last(), QStringLiteral("ORDER BY UPPER(Bezeichnung)"));
    // BauteilFilterSQL writes plain LIKE for any engine; AdaptSQL turns it into ILIKE for type 3,
    // where LIKE would respect case.
    EXPECT_TRUE(AdaptSQL(pg.text(), 3).contains(QStringLiteral("Bezeichnung ILIKE :Like1")));
}

TEST(PartsFilter, VariantPackageFilterMatchesThePackageOrTheVariantsWithout) {
    TMemDataset m;
    m.AddField(QStringLiteral("Gehause_ID"), TFieldKind::Integer);
    m.Open();
    // Index 2 holds 0 and index 3 stays NULL, since an invalid QVariant is not written. Both stand
    // for "no package" and have to match together, whether the current package is 0 or NULL.
    const QVariant rows[] = {5, 7, 0, QVariant()};
    for (const QVariant& r : rows) {
        m.Append();
        if (r.isValid()) m.Fields(0)->SetAsVariant(r);
        m.Post();
    }
    struct Case {
        QVariant current;
        QList<int> matched;  // indices of rows
    } const cases[] = {{5, {0}}, {0, {2, 3}}, {QVariant(), {2, 3}}};
    for (const Case& c : cases) {
        const TFilter f = VariantPackageFilter(c.current);
        QList<int> matched;
        int i = 0;
        // i runs along with the cursor, so the result is a list of row indices that can be
        // compared with the positions in rows.
        for (m.First(); !m.Eof(); m.Next(), ++i)
            if (f->Matches(m)) matched << i;
        EXPECT_EQ(matched, c.matched) << c.current.toString().toStdString();
    }
}

}  // namespace
