// The position version index: which row of a position a version shows, how rows join
// positions, the restriction it gives the list queries, its fill from the database, the
// nearest position on a placement picture, the booking line and the diagnostic table.
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "projects/data/uPPos.h"
#include "testutil.h"

using namespace vorak;

namespace {

// An idv of 0 marks a base row; otherwise it is the ID of the row this one is a copy of. A stamp
// of 0 means unstamped.
struct Row {
    int id, idv, stamp, deleted;
};

// An index of one position made of the rows, read in the given order.
TPositionIndex IndexOf(const std::vector<Row>& rows) {
    TPositionIndex idx;
    // Status, placement and side are the same for each row, so only ID, base, stamp and deletion
    // can influence the choice.
    for (const Row& r : rows) idx.AddRow(r.id, r.idv, r.stamp, r.deleted, 0, 0.0, 0.0, 1);
    return idx;
}

struct VersionCase {
    const char* name;
    std::vector<Row> rows;
    int expected[4];  // row ID shown for the versions 0..3, -1 none
};

}  // namespace

TEST(PPosIndex, ChoosesTheRowOfEachVersion) {
    // The expected rows follow one pattern: a version above 0 shows the row with the highest stamp
    // not above it, the first one read on a tie, and unstamped rows do not count. In the first
    // case version 1 takes row 11, and versions 2 and 3 take row 10. If the chosen row is deleted,
    // the position is gone for that version and no older row steps in: with the deleted base at
    // stamp 3, version 2 still shows 11 but version 3 shows none.
    const VersionCase cases[] = {
        {"base stamp 2, copy stamp 1", {{10, 0, 2, 0}, {11, 10, 1, 0}}, {10, 11, 10, 10}},
        {"base unstamped, copy stamp 2", {{10, 0, 0, 0}, {11, 10, 2, 0}}, {10, -1, 11, 11}},
        {"one unstamped row", {{10, 0, 0, 0}}, {10, -1, -1, -1}},
        {"deleted base stamp 3, copy stamp 1", {{10, 0, 3, 1}, {11, 10, 1, 0}}, {-1, 11, 11, -1}},
        {"two rows stamp 2", {{10, 0, 2, 0}, {11, 10, 2, 0}}, {10, -1, 10, 10}},
    };
    for (const VersionCase& c : cases) {
        const TPositionIndex idx = IndexOf(c.rows);
        ASSERT_EQ(idx.Positions().size(), 1u) << c.name;
        const TPPos& p = *idx.Positions().front();
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(p.GetID(v), c.expected[v]) << c.name << " version " << v;
            const TPPosDet* d = p.GetDet(v);
            // GetID and GetDet have to agree on the row; a null detail stands for the same answer
            // as -1.
            EXPECT_EQ(d ? d->ID : -1, c.expected[v]) << c.name << " version " << v;
        }
        EXPECT_EQ(p.GetID(-1), -1) << c.name;
        EXPECT_EQ(p.GetDet(-1), nullptr) << c.name;
    }
}

TEST(PPosIndex, CopyReadBeforeItsBaseStartsThePositionOfTheBase) {
    // the copy has the lower ID: the position takes the base's ID, the detail keeps its own
    const TPositionIndex idx = IndexOf({{5, 9, 1, 0}, {9, 0, 0, 0}, {12, 0, 0, 0}});
    // Three rows make two positions, and the size is checked first because front() on an empty
    // list is undefined.
    ASSERT_EQ(idx.Positions().size(), 2u);
    const TPPos& p = *idx.Positions().front();
    EXPECT_EQ(p.ID, 9);
    // The details stay in reading order, copy first. Row 9 joins the position its copy has opened
    // instead of starting a second one.
    ASSERT_EQ(p.Det.size(), 2u);
    EXPECT_EQ(p.Det[0]->ID, 5);
    EXPECT_EQ(p.Det[0]->PosID, 9);
    EXPECT_EQ(p.Det[1]->ID, 9);
    EXPECT_EQ(p.GetID(0), 9);
    EXPECT_EQ(p.GetID(1), 5);
    EXPECT_EQ(idx.Positions()[1]->ID, 12);
}

TEST(PPosIndex, PlacementOfTheChosenRow) {
    TPPos p(10);
    // The second and third arguments are stamp and deletion mark, the fifth is the side, and 4.5
    // and 7.25 are the placement.
    p.AddDet(10, 0, 0, 0, 1, 0, 0, 4.5, 7.25, 0.0, QString(), 0);
    p.AddDet(11, 1, 1, 0, 0, 0, 0, 1.0, 2.0, 0.0, QString(), 0);
    const TPPosDetPos now = p.GetDetPos(0);
    EXPECT_EQ(now.ID, 10);
    EXPECT_EQ(now.PosX, 4.5);
    EXPECT_EQ(now.PosY, 7.25);
    EXPECT_EQ(now.Top, 1);
    // version 1 shows the deleted copy: the empty placement
    const TPPosDetPos gone = p.GetDetPos(1);
    EXPECT_EQ(gone.ID, -1);
    EXPECT_EQ(gone.PosX, 0.0);
    EXPECT_EQ(gone.PosY, 0.0);
    EXPECT_EQ(gone.Top, 0);
}

TEST(PPosIndex, RestrictionOfTheListQueries) {
    const TPositionIndex empty;
    // An index without positions adds no restriction at all, so the list query then returns its
    // rows unfiltered.
    EXPECT_EQ(empty.GetSQL(0, QStringLiteral("p.")), QString());

    // a position created after version 1 has no row there
    const TPositionIndex none = IndexOf({{10, 0, 0, 0}});
    // An empty text here would lift the restriction and show positions the version did not have.
    // The NULL test on the key keeps the query valid and matches no row.
    EXPECT_EQ(none.GetSQL(1, QStringLiteral("p.")), QStringLiteral(" AND (p.ID IS NULL)"));

    TPositionIndex idx;
    idx.AddRow(10, 0, 1, 0, 0, 0, 0, 0);
    idx.AddRow(11, 0, 0, 0, 0, 0, 0, 0);
    idx.AddRow(12, 10, 1, 0, 0, 0, 0, 0);  // copy of 10
    idx.AddRow(13, 0, 0, 1, 0, 0, 0, 0);   // deleted now
    // Row 12 is missing because its position is already represented by row 10, and a position
    // contributes one ID at most.
    EXPECT_EQ(idx.GetSQL(0, QStringLiteral("p.")), QStringLiteral(" AND (p.ID IN (10,11))"));
    // Rows 10 and 12 both have stamp 1, and 10 was read first. Row 11 is unstamped, so version 1
    // does not have it.
    EXPECT_EQ(idx.GetSQL(1, QString()), QStringLiteral(" AND (ID IN (10))"));
}

TEST(PPosIndex, LongListsSplitIntoGroupsWhereTheDatabaseLimitsThem) {
    TPositionIndex idx;
    // One ID more than fits a group: the first list takes 1 to 1500, and the second holds 1501
    // alone.
    for (int id = 1; id <= 1501; ++id) idx.AddRow(id, 0, 0, 0, 0, 0, 0, 0);
    const QString grouped = idx.GetSQL(0, QStringLiteral("p."), kFirebirdInListLimit);
    QStringList first;
    for (int id = 1; id <= 1500; ++id) first << QString::number(id);
    // The groups are joined with OR inside one pair of brackets; without it the OR would escape
    // the AND that ties the restriction to the rest of the query.
    EXPECT_EQ(grouped, QStringLiteral(" AND (p.ID IN (") + first.join(u',') + QStringLiteral(") OR p.ID IN (1501))"));
    // without a limit one list
    EXPECT_EQ(idx.GetSQL(0, QStringLiteral("p.")).count(QStringLiteral("IN (")), 1);
}

TEST(PPosIndex, FillStatementNamesTopAsEachDatabaseNeedsIt) {
    EXPECT_EQ(PositionIndexSQL(7, 0), (QStringList{"SELECT ID, ID_ID_Version, ProjektVersion_ID, Geloescht, Status, PosX, PosY, Top",
                                                   "FROM projektpos WHERE Projekt_ID=7", "ORDER BY ID"}));
    // These types need the column name in quotes, while types 0 and 3 take it plain.
    for (int type : {4, 5, 6, 7})
        EXPECT_EQ(PositionIndexSQL(7, type).first(),
                  QStringLiteral("SELECT ID, ID_ID_Version, ProjektVersion_ID, Geloescht, Status, PosX, PosY, \"Top\""))
            << type;
    EXPECT_EQ(PositionIndexSQL(7, 3).first(), PositionIndexSQL(7, 0).first());
}

TEST(PPosIndex, NearestPositionOnAPicture) {
    TPositionIndex idx;
    idx.AddRow(10, 0, 0, 0, 0, 10.0, 0.0, 1);  // top
    idx.AddRow(11, 0, 0, 0, 0, 0.0, 10.0, 1);  // top, as far from (0,0) as 10
    idx.AddRow(12, 0, 0, 0, 0, 1.0, 1.0, 0);   // bottom, nearest of all
    idx.AddRow(13, 0, 0, 0, 0, 3.0, 4.0, 1);   // top, nearer: distance 5
    idx.AddRow(14, 0, 0, 1, 0, 0.0, 0.0, 1);   // deleted: no candidate
    // Row 13 wins with distance 5 against 10 for rows 10 and 11. Row 12 at about 1.4 lies on the
    // other side, and row 14 at distance 0 is deleted.
    EXPECT_EQ(idx.Nearest(0, 1, 0.0, 0.0), 13);
    // Rows 10 and 11 are both about 22.4 away, and row 13 is farther at about 23.3.
    EXPECT_EQ(idx.Nearest(0, 1, 20.0, 20.0), 10);  // 10 and 11 equally near: the earlier
    // Rows 13, 10 and 11 are all nearer to this point than row 12 at about 11.3, so the side is
    // what decides.
    EXPECT_EQ(idx.Nearest(0, 0, 9.0, 9.0), 12);    // a bottom picture never picks a top position
    EXPECT_EQ(idx.Nearest(1, 1, 0.0, 0.0), -1);    // version 1: none of them existed
}

TEST(PPosIndex, BookingLineSumsLoseTheirPosition) {
    TPPosMenge m(101, 701, 411, 211, 2.0, true, 0.5);
    EXPECT_EQ(m.MengeLager, 0.0);
    EXPECT_EQ(m.ProjektPos_ID, 701);
    // After adding, the line stands for more than one position, so its link is set to 0 while the
    // project stays.
    m.AddMenge(3.5);
    EXPECT_EQ(m.Menge, 5.5);
    EXPECT_EQ(m.ProjektPos_ID, 0);
    EXPECT_EQ(m.Projekt_ID, 101);
    EXPECT_TRUE(m.Verwandt);
}

TEST(PPosIndex, DetailListOfAProjectAndItsLogTable) {
    TProjects prj(101);
    prj.Pos.push_back(std::make_unique<TPPos>(10));
    prj.Pos.back()->AddDet(10, 0, 0, 0, 0, 411, 211, 0, 0, 2.5, QStringLiteral("A"), 1);
    prj.Pos.push_back(std::make_unique<TPPos>(11));
    prj.Pos.back()->AddDet(11, 0, 1, 0, 0, 411, 212, 0, 0, 1.0, QString(), 0);  // deleted now
    prj.Pos.push_back(std::make_unique<TPPos>(12));
    prj.Pos.back()->AddDet(12, 0, 0, 0, 0, 0, 0, 0, 0, 3.0, QString(), 0);
    QList<TPPosDet*> list;
    // The list receives plain pointers to details that the project's positions own, so it must not
    // be used after Clear(). Position 11 is left out because its row is deleted.
    prj.GetDetList(0, list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0]->ID, 10);
    EXPECT_EQ(list[0]->Variante, QStringLiteral("A"));
    EXPECT_EQ(list[1]->ID, 12);

    std::vector<std::tuple<QString, int, TColor>> lines;
    // The hook writes to the local lines through a reference, so it has to be removed before the
    // test ends.
    SetLogHook([&](const QString& m, int k, TColor c) { lines.emplace_back(m, k, c); });
    LogPPosDetList(list, QStringLiteral("Bedarf"));
    LogPPosDetList(list, QString());
    SetLogHook({});
    // A title adds a coloured line in front, and an empty title drops it, which leaves seven lines
    // from the two calls. The detail without a part is still logged, with 0 for part and variant.
    const std::vector<std::tuple<QString, int, TColor>> expected = {
        {"Bedarf", 0, TColor(0xE0F0F4)}, {"BID,VID,PosMenge", 0, 0}, {"411,211,2.5", 0, 0}, {"0,0,3", 0, 0},
        {"BID,VID,PosMenge", 0, 0},      {"411,211,2.5", 0, 0},      {"0,0,3", 0, 0}};
    EXPECT_EQ(lines, expected);
    prj.Clear();
    EXPECT_TRUE(prj.Pos.empty());
}

// ---- fill from the database -------------------------------------------------------------------

TEST(PPosIndex, FillReadsEachProjectOnce) {
    // Declared before the database, so it is destroyed after it and the directory outlives the
    // connection.
    test::TempDir tmp;
    auto db = test::ScratchDb::sqlite(tmp.file(QStringLiteral("index.db")));
    test::createTables(*db, {QStringLiteral("projektpos")});
    TZConnection& conn = *db->conn;
    // Row 2 is a copy of row 1, so the three rows of project 7 form two positions. Row 4 belongs
    // to project 8 and must not turn up in the first fill.
    for (const char* sql : {
             "INSERT INTO projektpos (ID, Projekt_ID, ProjektVersion_ID, PosX, PosY, Top) VALUES (1, 7, 1, 2.5, 3.5, 1)",
             "INSERT INTO projektpos (ID, Projekt_ID, ID_ID_Version, ProjektVersion_ID) VALUES (2, 7, 1, 1)",
             "INSERT INTO projektpos (ID, Projekt_ID, Geloescht, Status) VALUES (3, 7, 1, 4)",
             "INSERT INTO projektpos (ID, Projekt_ID) VALUES (4, 8)"})
        conn.ExecSQL(QString::fromLatin1(sql));
    int statements = 0;
    const int listener = conn.AddStatementListener([&](const QString& sql, StatementKind) {
        // Counts only the fill's own query, so other statements on the connection do not distort
        // the result.
        if (sql.contains(QLatin1String("FROM projektpos WHERE Projekt_ID="))) ++statements;
    });
    TPositionIndex idx;
    // A new index reports project 0, whereas a cleared one reports -1.
    EXPECT_EQ(idx.ProjektID(), 0);
    idx.DoFill(conn, 7);
    EXPECT_EQ(statements, 1);
    EXPECT_EQ(idx.ProjektID(), 7);
    ASSERT_EQ(idx.Positions().size(), 2u);
    const TPPos& first = *idx.Positions()[0];
    ASSERT_EQ(first.Det.size(), 2u);
    EXPECT_EQ(first.Det[0]->PosX, 2.5);
    EXPECT_EQ(first.Det[0]->PosY, 3.5);
    EXPECT_EQ(first.Det[0]->Top, 1);
    // the deleted row is read too
    const TPPosDet& deleted = *idx.Positions()[1]->Det[0];
    EXPECT_EQ(deleted.Geloescht, 1);
    EXPECT_EQ(deleted.Status, 4);

    idx.DoFill(conn, 7);
    EXPECT_EQ(statements, 1);  // same project: nothing read
    // Another project replaces the content and costs one more query.
    idx.DoFill(conn, 8);
    EXPECT_EQ(statements, 2);
    EXPECT_EQ(idx.ProjektID(), 8);
    idx.DoClear();
    EXPECT_EQ(idx.ProjektID(), -1);
    EXPECT_TRUE(idx.Empty());
    // a project without positions leaves the index empty: every fill reads again
    idx.DoFill(conn, 9);
    idx.DoFill(conn, 9);
    // The two fills of project 9 raise the count from 2 to 4: the project ID alone does not stop a
    // reread while the index is empty.
    EXPECT_EQ(statements, 4);
    EXPECT_EQ(idx.GetSQL(0, QStringLiteral("p.")), QString());
    // The listener refers to the local counter, which is destroyed before the connection, so it
    // has to be removed first.
    conn.RemoveStatementListener(listener);
}
