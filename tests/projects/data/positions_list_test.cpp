// The position lists without widgets: the statement lines and their filters, the
// assembly-variant names and the stored choice, the refresh statement, and the list and
// totals executed on every engine over the position fixture.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "positions_fixture.h"
#include "projekt_fixture.h"
#include "projects/data/positionlist.h"
#include "projects/data/uPPos.h"
#include "testdb.h"
#include "testutil.h"

using namespace vorak;
using test::PositionFixture;

namespace {

// Puts the names into the filter in the order given, each with its ticked state, and leaves the
// other filters at their defaults. An empty name is an item of its own: ticked, it asks for
// positions whose Variante is NULL or ''.
PositionFilter WithVariants(std::initializer_list<std::pair<const char*, bool>> items) {
    PositionFilter f;
    for (const auto& [n, t] : items) f.variants.push_back({QString::fromUtf8(n), t});
    return f;
}

// Input for the fixture's project with filtered on, so that the assembly, status, SMD and side
// clauses are built at all. The restriction stays empty here; a test that needs one sets
// versionClause itself.
PositionListInput Listed(const PositionFilter& f, int dbType = 0) {
    PositionListInput in;
    in.projektId = PositionFixture::Projekt;
    in.filter = f;
    in.filtered = true;
    in.dbType = dbType;
    return in;
}

}  // namespace

TEST(PPosList, StatementLinesWithoutFilters) {
    // The filter is empty although filtered is on, so no clause may appear between the restriction
    // and GROUP BY.
    PositionListInput in = Listed({});
    in.versionClause = QStringLiteral(" AND (p.ID IN (701,702))");
    const QStringList expected = {
        "SELECT p.*, ",
        " SUM(lk.Menge) AS LMenge, v.ArtikelNr AS VArtikelNr, ",
        " v.ArtikelNr2 AS VArtikelNr2,",
        " v.Barcode AS VBarcode, v.Art AS VArt,",
        " v.Einheit AS VEinheit, v.Pinout AS VPinout, v.Status AS VStatus,",
        " a.Bezeichnung AS VHersteller, g.Bezeichnung AS GBez,",
        " b.tree_typ_ID",
        "FROM projektpos p",
        "LEFT JOIN bauteilvariante v ON (v.ID = p.BauteilVariante_ID)",
        "LEFT JOIN bauteilkiste lk ON (lk.BauteilVariante_ID = v.ID) ",
        "LEFT JOIN gehause g ON (g.ID = v.Gehause_ID)",
        "LEFT JOIN adr a ON (a.ID = v.Adr_ID)",
        "LEFT JOIN bauteil b ON (b.ID = p.Bauteil_ID)",
        "WHERE p.Projekt_ID=102",
        " AND (p.ID IN (701,702))",
        "GROUP BY p.ID, v.ID, a.ID, g.ID, b.ID",
        "ORDER BY Bezeichnung"};
    const SqlText sql = PositionListSQL(in);
    EXPECT_EQ(sql.lines, expected);
    EXPECT_TRUE(sql.params.empty());
    // an empty restriction stays as an empty line
    in.versionClause.clear();
    // Because this line is kept even when empty, filter clauses start at index 15 with or without
    // a restriction.
    EXPECT_EQ(PositionListSQL(in).lines.at(14), QString());
}

TEST(PPosList, FilterClauses) {
    struct Case {
        const char* name;
        PositionFilter filter;
        QList<qint64> related;
        RecordKind kind;
        QStringList clauses;  // the lines between the restriction and the grouping
    };
    // The unticked empty name adds no line. A gets the parameter suffix 1 and B the suffix 2, with
    // the leading digit 1 to 4 telling the pattern.
    PositionFilter two = WithVariants({{"", false}, {"A", true}, {"B", true}});
    PositionFilter empty = WithVariants({{"", true}, {"A", false}});
    // A status filter that is down with nothing ticked still restricts: positions with a status of
    // 8 or more remain.
    PositionFilter statusNone;
    statusNone.statusDown = true;
    PositionFilter status0 = statusNone;
    // Ticking 0 has to find NULL as well, so it gives two conditions, while 3 gives one.
    status0.statusTicked = {0, 3};
    // Run twice below: with 212 and 215 as related variants, and with none, where the second line
    // shrinks to the closing bracket instead of an empty IN list.
    PositionFilter related;
    related.relatedDown = true;
    related.relatedVariant = 211;
    // The SMD tag is left at its default, which asks for SMD 0 and takes NULL along. The same
    // filter is used for a device, where both clauses must vanish.
    PositionFilter smd;
    smd.smdDown = true;
    smd.topDown = true;
    smd.topTag = 1;
    const Case cases[] = {
        {"two names", two, {}, RecordKind::Project,
         {"AND (",
          " (p.Variante = :Like11 OR p.Variante LIKE :Like21 OR p.Variante LIKE :Like31 OR p.Variante LIKE :Like41 )",
          "OR (p.Variante = :Like12 OR p.Variante LIKE :Like22 OR p.Variante LIKE :Like32 OR p.Variante LIKE :Like42 )",
          ")"}},
        {"empty name", empty, {}, RecordKind::Project, {"AND (", " (p.Variante IS NULL OR p.Variante='')", ")"}},
        {"status none ticked", statusNone, {}, RecordKind::Project, {"AND (p.Status>=8)"}},
        {"status 0 and 3", status0, {}, RecordKind::Project,
         {"AND (p.Status>=8 OR p.Status=0 OR p.Status IS NULL OR p.Status=3)"}},
        {"related group", related, {212, 215}, RecordKind::Project,
         {"AND ((p.BauteilVariante_ID=211)", " OR (p.Verwandt=1 AND (p.BauteilVariante_ID IN (212,215))))"}},
        {"related alone", related, {}, RecordKind::Project, {"AND ((p.BauteilVariante_ID=211)", " )"}},
        {"SMD and side", smd, {}, RecordKind::Project, {"AND (p.SMD=0 OR p.SMD IS NULL)", "AND (p.Top=1)"}},
        {"device: no SMD or side", smd, {}, RecordKind::Device, {}},
    };
    for (const Case& c : cases) {
        PositionListInput in = Listed(c.filter);
        in.kind = c.kind;
        in.related = c.related;
        const QStringList lines = PositionListSQL(in).lines;
        // Cuts off the 15 lines up to the restriction and the two closing lines. For "two names"
        // that is 21 lines, of which mid(15, 4) is compared; without clauses the length is 0 and
        // the result is empty.
        EXPECT_EQ(lines.mid(15, lines.size() - 17), c.clauses) << c.name;
    }
    // the names go in as parameters: whole name, first, middle and last of a "|" list
    const SqlText sql = PositionListSQL(Listed(two));
    // Order counts in this comparison: the four patterns of A, then those of B. The bar inside the
    // patterns keeps names whole: "A|C" is found through "A|%", whereas "AB" matches none of the
    // patterns of A.
    const std::vector<std::pair<QString, QVariant>> params = {
        {"Like11", "A"}, {"Like21", "A|%"}, {"Like31", "%|A|%"}, {"Like41", "%|A"},
        {"Like12", "B"}, {"Like22", "B|%"}, {"Like32", "%|B|%"}, {"Like42", "%|B"}};
    EXPECT_EQ(sql.params, params);
    // the first open leaves the assembly, status, SMD and side clauses out, not the related one
    PositionListInput first = Listed(two);
    // The status filter is down too, so that there is something to leave out once filtered is off.
    first.filter.relatedDown = true;
    first.filter.relatedVariant = 5;
    first.filter.statusDown = true;
    first.filtered = false;
    EXPECT_EQ(PositionListSQL(first).lines.mid(15, 2), (QStringList{"AND ((p.BauteilVariante_ID=5)", " )"}));
    // 17 lines without filters plus the two of the related clause make 19, so neither the names
    // nor the status added a line.
    EXPECT_EQ(PositionListSQL(first).lines.size(), 19);
}

TEST(PPosList, GroupingAndRefreshPerDatabase) {
    // Stands in for the column list of projektpos. Of the types tried here only 5 puts it into the
    // grouping.
    const QString fields = QStringLiteral("p.ID, p.Bezeichnung");
    struct Case {
        int type;
        const char* grouping;
    };
    // Types 0 and 3 group by the keys alone, type 5 names the selected columns as well. Type 2
    // needs no grouping, as its stock comes from a subselect and no aggregate is left in the outer
    // statement.
    const Case cases[] = {
        {0, "GROUP BY p.ID, v.ID, a.ID, g.ID, b.ID"},
        {3, "GROUP BY p.ID, v.ID, a.ID, g.ID, b.ID"},
        {5, "GROUP BY p.ID, p.Bezeichnung, v.ID, a.ID, g.ID, b.ID, v.ArtikelNr, v.ArtikelNr2, v.Barcode, v.Art, "
            "v.Einheit, v.Pinout, v.Status, a.Bezeichnung, g.Bezeichnung, b.tree_typ_ID"},
        {2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PositionGroupingLine(c.type, fields), QString::fromLatin1(c.grouping)) << c.type;
        const QStringList refresh = PositionRefreshSQL(c.type, fields);
        // by ID only, no second branch
        EXPECT_FALSE(refresh.join(u'\n').contains(QStringLiteral("UNION"))) << c.type;
        EXPECT_FALSE(refresh.join(u'\n').contains(QStringLiteral("AendDatum"))) << c.type;
        // The search is for the whole line, blank before the bracket included. It gives -1 if the
        // line is missing, and mid(0, -1) would then return the entire list, hence the assertion
        // before it is used.
        const int where = int(refresh.indexOf(QStringLiteral("WHERE (p.ID = :ID )")));
        ASSERT_GE(where, 0) << c.type;
        // the list's head, but for the manufacturer line's two blanks before the package
        QStringList head = PositionListSQL(Listed({}, c.type)).lines.mid(0, where);
        const int maker = int(head.indexOf(QStringLiteral(" a.Bezeichnung AS VHersteller, g.Bezeichnung AS GBez,")));
        ASSERT_GE(maker, 0) << c.type;
        // Only this one line is adapted. Any other difference between the list and the refresh
        // statement fails, which keeps a refreshed row in step with the listed ones.
        head[maker] = QStringLiteral(" a.Bezeichnung AS VHersteller,  g.Bezeichnung AS GBez,");
        EXPECT_EQ(refresh.mid(0, where), head) << c.type;
        // After the ID condition comes the grouping or, for type 2, nothing at all: an empty
        // grouping must not leave an empty line here.
        EXPECT_EQ(refresh.mid(where + 1), c.type == 2 ? QStringList() : QStringList{QString::fromLatin1(c.grouping)})
            << c.type;
    }
    // Firebird sums the stock in the select line and has no stock join
    const QStringList fb = PositionRefreshSQL(2, fields);
    // The subselect is tied to the position's own variant, so it yields one sum per row without
    // multiplying rows.
    EXPECT_EQ(fb.at(1), QStringLiteral(" (SELECT SUM(lk.Menge) FROM bauteilkiste lk WHERE lk.BauteilVariante_ID = "
                                       "p.BauteilVariante_ID) AS LMenge, v.ArtikelNr AS VArtikelNr, "));
    EXPECT_FALSE(fb.join(u'\n').contains(QStringLiteral("LEFT JOIN bauteilkiste")));
}

TEST(PPosList, VariantNamesOfTheProject) {
    struct Case {
        QStringList values;
        QStringList names;
    };
    // Each value is split by itself. If it has a slash, the slash separates and a bar stays part
    // of the name: "A|B/C" gives "A|B" and "C". Without a slash the bar separates. Empty pieces
    // are dropped, and of "b" and "B" the first spelling is kept.
    const Case cases[] = {
        {{"A/B", "B|C"}, {"A", "B", "C"}},
        {{"|A"}, {"A"}},
        {{"A|B/C"}, {"A|B", "C"}},
        {{"//X"}, {"X"}},
        {{"", "b", "B", "a"}, {"a", "b"}},  // each name once, sorted without regard to case
        {{"Mit Blank|Z"}, {"Mit Blank", "Z"}},
    };
    for (const Case& c : cases) EXPECT_EQ(VariantNames(c.values), c.names) << c.values.join(u',').toStdString();
}

TEST(PPosList, StoredChoiceSurvivesStoringAndReading) {
    const QStringList ticked = {"", "A", "Mit Blank"};
    const QString text = ChoiceText(ticked);
    // The leading bar is the ticked empty name. The name with a blank is quoted because an
    // unquoted blank separates names when the text is read back.
    EXPECT_EQ(text, QStringLiteral("|A|\"Mit Blank\""));
    EXPECT_EQ(SplitStoredChoice(text), ticked);
    // "A|" ends in an empty name and keeps it, whereas an empty text means no names at all, not
    // one empty name.
    const std::pair<const char*, QStringList> cases[] = {
        {"A|B", {"A", "B"}}, {"A B", {"A", "B"}}, {"A|", {"A", ""}}, {"", {}}, {"\"x y\"|z", {"x y", "z"}}};
    for (const auto& [stored, names] : cases) EXPECT_EQ(SplitStoredChoice(QString::fromUtf8(stored)), names) << stored;
}

TEST(PPosList, StatusTexts) {
    EXPECT_EQ(PositionStatusText(QVariant()), QString());
    // Status 0 reads like NULL, as no text. A number without a text of its own, such as 12 below,
    // is shown as the number.
    EXPECT_EQ(PositionStatusText(0), QString());
    EXPECT_EQ(PositionStatusText(6), QStringLiteral("n.v. CSV Import"));
    EXPECT_EQ(PositionStatusText(4), QStringLiteral("prüfen"));
    EXPECT_EQ(PositionStatusText(12), QStringLiteral("12"));
}

// ---- on every engine --------------------------------------------------------------------------

namespace {

// The tables the list statement reads, and with them projekt, projektversion and projekteinzel,
// which it does not join.
const QStringList kListTables = {QStringLiteral("projekt"),  QStringLiteral("projektversion"), QStringLiteral("projektpos"),
                             QStringLiteral("projekteinzel"), QStringLiteral("bauteil"), QStringLiteral("bauteilvariante"),
                             QStringLiteral("bauteilkiste"),  QStringLiteral("gehause"), QStringLiteral("adr")};

// Runs the built statements against a real database. input() turns a filter into the statement's
// input, open() executes it and listed() reads the names, while totals() takes the same input to
// the sums.
class PPosListDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "positions.db");
        conn = db->conn.get();
        // The type index is global and outlives the test, so the old value is kept for TearDown
        // before the engine's own is set.
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        test::createTables(*db, kListTables);
        test::ProjektFixture::seed([this](const QString& sql) { conn->ExecSQL(sql); });
        PositionFixture::seed([this](const QString& sql) { conn->ExecSQL(sql); });
        // Has to come after the seeding, since the index is filled from the database and would
        // otherwise miss the positions.
        index.DoFill(*conn, int(PositionFixture::Projekt));
    }
    void TearDown() override { DataBaseTypeIndex = savedType; }
    PositionListInput input(const PositionFilter& f) {
        PositionListInput in = Listed(f, db->type);
        // The condition goes into a statement where projektpos has the alias p, hence the prefix.
        // Firebird gets its limit for the length of an IN list; 0 is passed for the others.
        in.versionClause = index.GetSQL(int(f.versionShown), QStringLiteral("p."),
                                        db->type == dbtFirebird ? kFirebirdInListLimit : 0);
        if (f.relatedDown) in.related = RelatedVariants(*conn, f.relatedVariant);
        return in;
    }
    // The parameters have to be set between the text and Open. The caller owns the query, which
    // works on the fixture's connection and must not outlive it.
    std::unique_ptr<TZReadOnlyQuery> open(const PositionListInput& in) {
        const SqlText sql = PositionListSQL(in);
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
        q->SQL().SetText(sql.text());
        for (const auto& [n, v] : sql.params) q->ParamByName(n)->SetValue(v);
        qryBeforeOpen(*q);
        q->Open();
        return q;
    }
    // The names of the listed positions, in list order.
    QStringList listed(const PositionFilter& f) {
        auto q = open(input(f));
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        return out;
    }
    PositionTotals totals(const PositionFilter& f) {
        PositionListInput in = input(f);
        // Replaces the restriction made by input() with one without the "p." prefix for the totals
        // statement.
        in.versionClause = index.GetSQL(int(f.versionShown), QString(), db->type == dbtFirebird ? kFirebirdInListLimit : 0);
        // The expected texts have a decimal comma, so the separator is fixed while the totals are
        // computed, whatever the machine's locale.
        const test::ScopedDecimalSeparator comma(QLatin1Char(','));
        return ComputePositionTotals(*conn, PositionTotalSQL(in));
    }

    // Declared before db on purpose: members are destroyed in reverse order, so the database goes
    // before its directory.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    // Borrowed from db, which owns the connection.
    TZConnection* conn = nullptr;
    int savedType = 0;
    TPositionIndex index;
};

}  // namespace

TEST_P(PPosListDb, FiltersListTheirPositions) {
    struct Case {
        const char* name;
        PositionFilter filter;
        QStringList listed;
    };
    PositionFilter statusNone;
    statusNone.statusDown = true;
    PositionFilter status0 = statusNone;
    status0.statusTicked = {0};
    PositionFilter related;
    related.relatedDown = true;
    related.relatedVariant = PositionFixture::BC547B;
    PositionFilter alone = related;
    alone.relatedVariant = PositionFixture::BC557;
    PositionFilter smd;
    smd.smdDown = true;
    PositionFilter top;
    top.topDown = true;
    top.topTag = 1;
    // The fixture's rows can be read from the results: T5 and T6 have no assembly name and a
    // status of 8 or more, T1 and T2 have status 0 or none. "AB" must not turn up under A, so T3
    // is missing there.
    const Case cases[] = {
        {"no filter", {}, {"T1", "T2", "T3", "T4", "T5", "T6"}},
        {"assembly A", WithVariants({{"", false}, {"A", true}, {"AB", false}}), {"T1", "T2", "T4"}},
        {"assembly AB", WithVariants({{"A", false}, {"AB", true}}), {"T3"}},
        {"only the empty item", WithVariants({{"", true}, {"A", false}}), {"T5", "T6"}},
        {"A and C", WithVariants({{"A", true}, {"C", true}}), {"T1", "T2", "T4"}},
        {"status down, nothing ticked", statusNone, {"T5", "T6"}},
        {"status down, Tag 0 ticked", status0, {"T1", "T2", "T5", "T6"}},
        {"related group", related, {"T1", "T2", "T3"}},
        {"related, group of one", alone, {"T4"}},
        {"SMD down Tag 0", smd, {"T2", "T3", "T5"}},
        {"top side", top, {"T1", "T3", "T6"}},
    };
    for (const Case& c : cases) EXPECT_EQ(listed(c.filter), c.listed) << c.name;
}

TEST_P(PPosListDb, StockIsSummedOverAllBoxes) {
    auto q = open(input({}));
    // Keyed by name, so the checks below do not depend on the row order.
    QMap<QString, QVariant> stock;
    for (q->First(); !q->Eof(); q->Next())
        stock.insert(q->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), q->FieldByName(QStringLiteral("LMenge"))->AsVariant());
    EXPECT_EQ(stock.value("T1").toDouble(), 11.0);  // a blocked box counts too
    EXPECT_EQ(stock.value("T2").toDouble(), 4.0);
    // A SUM over no rows is NULL in SQL, not 0, so no stock record stays distinct from an empty
    // box.
    EXPECT_TRUE(stock.value("T4").isNull());  // no box row
    EXPECT_TRUE(stock.value("T5").isNull());  // no variant
    // The grouping keeps one row per position, however many boxes its variant has.
    EXPECT_EQ(q->RecordCount(), 6);
}

TEST_P(PPosListDb, TotalsSumTheListedRows) {
    // T1 and T2 together give 3.75 and 3 pieces, T3 gives 4.00 and 3, T5 and T6 no price and 18
    // pieces. That makes 7.75 and 24; T4 would add 8.00 and 5.
    PositionTotals all = totals({});
    // status 6 (T4) counts neither in the price nor in the quantity while the filter is up
    EXPECT_EQ(all.price, QStringLiteral("7,75"));
    EXPECT_EQ(all.value, 7.75);
    EXPECT_EQ(all.quantity.toDouble(), 24.0);
    // assembly A: T1, T2 and T4 are listed, T4 has status 6; "AB" is not summed
    const PositionTotals a = totals(WithVariants({{"A", true}}));
    EXPECT_EQ(a.price, QStringLiteral("3,75"));
    EXPECT_EQ(a.quantity.toDouble(), 3.0);
    // the status filter down with status 6 ticked counts it
    PositionFilter six;
    six.statusDown = true;
    six.statusTicked = {6};
    // Lists T4 by its status 6 and T5 and T6 by a status of 8 or more: 5 + 18 = 23 pieces, and the
    // price is that of T4 alone.
    const PositionTotals s = totals(six);
    EXPECT_EQ(s.price, QStringLiteral("8,00"));
    EXPECT_EQ(s.quantity.toDouble(), 23.0);
    // shown positions without a line total: the zero text and still a quantity
    const PositionTotals none = totals(WithVariants({{"", true}}));
    EXPECT_EQ(none.price, QStringLiteral("0,00"));
    EXPECT_EQ(none.value, 0.0);
    EXPECT_EQ(none.quantity.toDouble(), 18.0);
}

TEST_P(PPosListDb, LongProjectsListOnEveryEngine) {
    // 2,000 positions: the restriction passes the database's limit of an IN list
    {
        // One transaction around the 2,000 inserts, committed before the list is read.
        TransactionGuard tx(*conn);
        for (int i = 0; i < 2000; ++i)
            conn->ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Verwandt) VALUES (%1, 110, 'P%1', 0)")
                              .arg(10000 + i));
        tx.Commit();
    }
    // The fixture's index is filled for another project, so this one needs its own.
    TPositionIndex big;
    big.DoFill(*conn, 110);
    PositionListInput in = Listed({}, db->type);
    in.projektId = 110;
    in.versionClause = big.GetSQL(0, QStringLiteral("p."), db->type == dbtFirebird ? kFirebirdInListLimit : 0);
    auto q = open(in);
    // A restriction cut off at the limit, or split so that parts get lost, would show fewer rows.
    EXPECT_EQ(q->RecordCount(), 2000);
}

INSTANTIATE_TEST_SUITE_P(Engines, PPosListDb, ::testing::Values("sqlite", "postgresql", "mysql", "firebird"),
                         [](const auto& info) { return std::string(info.param); });
