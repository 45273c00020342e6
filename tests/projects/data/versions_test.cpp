// Versions of a project without widgets: the status table and colours, the status filter, the
// version list with the current-state row (text and execution on every engine), the changed
// positions, the display decisions and the order list of a project with its archive rule.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "projects/data/posrecords.h"
#include "projects/data/versions.h"
#include "testdb.h"
#include "testutil.h"
#include "ui/colors.h"

using namespace vorak;

namespace {

using VersionItems = QList<std::pair<int, bool>>;

// Spells out all six tags, so {0, 2} becomes (0,true) (1,false) (2,true) (3,false) (4,false)
// (5,false). An empty argument gives six unticked items, not an empty list, and a tag outside 0 to
// 5 is dropped.
VersionItems VersionChecked(std::initializer_list<int> tags) {
    VersionItems items;
    for (int t = 0; t <= 5; ++t) items << std::pair<int, bool>(t, std::find(tags.begin(), tags.end(), t) != tags.end());
    return items;
}

// The empty flag reaches only the text function. That is why the last row, status 2 on an empty
// list, expects no text but still the colour of status 2.
TEST(PVersStatus, TextsAndColoursFollowTheTable) {
    struct Case {
        QVariant status;
        bool empty;
        QString text;
        unsigned color;
    };
    // Statuses 0 to 5 have their own text and colour. Outside them, -1 shows the current-state
    // text passed in, 9 shows its bare number and a null status shows nothing, all three on the
    // button face colour.
    const Case cases[] = {
        {0, false, QStringLiteral("nicht freigegeben"), 0x00A0A0FFu}, {1, false, QStringLiteral("Freigabe aktiv"), 0x00A0FFFFu},
        {2, false, QStringLiteral("Freigabe erteilt"), 0x00A0FFA0u},  {3, false, QStringLiteral("Prototyp"), 0x00FFA0A0u},
        {4, false, QStringLiteral("storniert"), 0x0082CAC9u},         {5, false, QStringLiteral("gesperrt"), 0x00FFC0FFu},
        {-1, false, QStringLiteral("<aktuell>"), kClBtnFace},         {9, false, QStringLiteral("9"), kClBtnFace},
        {QVariant(), false, QString(), kClBtnFace},                   {2, true, QString(), 0x00A0FFA0u},
    };
    for (const Case& c : cases) {
        // The empty third argument means no hint function, so the texts come from the status table
        // itself.
        EXPECT_EQ(VersionStatusText(c.empty, c.status, {}, QStringLiteral("<aktuell>")), c.text) << c.status.toString().toStdString();
        EXPECT_EQ(VersionStatusColor(c.status), c.color) << c.status.toString().toStdString();
    }
    // a translated hint is the text
    EXPECT_EQ(VersionStatusText(false, 2, [](int v) { return v == 2 ? QStringLiteral("released") : QString(); }, {}),
              QStringLiteral("released"));
    // Pins suffix, caption and order of the status entries in one string. Renaming or reordering
    // an entry changes the button names or their sequence and fails here.
    QStringList buttons;
    for (const VersionStatusInfo& s : VersionStatuses()) buttons << QStringLiteral("spPVers") + QLatin1String(s.suffix) + QLatin1Char('=') + QLatin1String(s.caption);
    EXPECT_EQ(buttons.join(QLatin1Char(' ')),
              QStringLiteral("spPVersNichtFrg=NF spPVersFrgAktiv=FA spPVersFreigabe=F spPVersPrototyp=P spPVersStorno=S "
                             "spPVersGesperrt=G"));
}

// The brush depends on the field as well as on the row. The Status cell takes the status colour,
// while another cell only tells a stored version from the current state, which has ID 0 and status
// -1.
TEST(PVersStatus, GridShadesTheCurrentStateRow) {
    const CellState plain;
    struct Case {
        const char* field;
        QVariant status, id;
        TColor brush;
    };
    const Case cases[] = {
        {"Status", 2, 7, 0x00A0FFA0u},                      // the status colour
        {"Status", -1, 0, clBtnFace},                       // no colour of its own on the current state
        {"Bezeichnung", -1, 0, DarkenColor(clWindow, 15)},  // the current state drawn darker
        {"Bezeichnung", 2, 7, clWindow},                    // a stored version plain
        {"Status", 9, 7, clBtnFace},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionCellColors(QLatin1String(c.field), c.status, c.id, plain, false, false, false).brush, c.brush)
            << c.field << " " << c.status.toString().toStdString();
    // The fifth argument marks the list as empty and beats the status colour: status 2 would give
    // 0x00A0FFA0, but the plain window colour is expected.
    EXPECT_EQ(VersionCellColors(QStringLiteral("Status"), 2, 7, plain, true, false, false).brush, clWindow) << "empty list";
    CellState selected;
    selected.selected = true;
    // Selection also wins over the status colour, so a selected Status cell looks like the rest of
    // a selected row.
    EXPECT_EQ(VersionCellColors(QStringLiteral("Status"), 2, 7, selected, false, false, false).brush, clNavy);
}

// Ticked items are joined with OR in item order, and tag 0 also brings in rows whose status is
// NULL. With nothing ticked the condition is empty, whereas ticking everything still writes out
// all the terms.
TEST(PVersFilter, ConditionJoinsTheCheckedItems) {
    struct Case {
        VersionItems items;
        QString cond;
    };
    const Case cases[] = {
        {VersionChecked({0, 2}), QStringLiteral("Status=0 OR Status IS NULL OR Status=2")},
        {VersionChecked({3}), QStringLiteral("Status=3")},
        {VersionChecked({}), QString()},
        {VersionChecked({0, 1, 2, 3, 4, 5}), QStringLiteral("Status=0 OR Status IS NULL OR Status=1 OR Status=2 OR Status=3 OR "
                                                     "Status=4 OR Status=5")},
    };
    for (const Case& c : cases) EXPECT_EQ(VersionFilterCondition(c.items), c.cond);
}

TEST(PVersList, StatementLinesByCase) {
    const QStringList columns = {QStringLiteral("ID"), QStringLiteral("Projekt_ID"), QStringLiteral("Bezeichnung"),
                                 QStringLiteral("Status"), QStringLiteral("Termin")};
    // One value per entry of columns, in the same order: ID becomes 0, Projekt_ID the base 5,
    // Bezeichnung the parameter, Status -1, and Termin, which has no value here, NULL. A UNION
    // needs both halves to match column by column.
    const QString union1 = QStringLiteral("SELECT 0, 5,  :BezAkt , -1, NULL");
    struct Case {
        const char* name;
        bool filterDown;
        VersionItems items;
        bool found;
        QVariant baseVersion;
        QStringList lines;
    };
    const QString head = QStringLiteral("SELECT * FROM projektversion\n WHERE Projekt_ID = 5");
    // Two independent choices are covered. The filter line appears only if the button is down and
    // something is ticked, so the first case ignores its ticks. The UNION part appears only if the
    // base record was found and its version mark is null or 0; mark 7 means a version row, which
    // has no current state.
    const Case cases[] = {
        {"no filter", false, VersionChecked({0, 2}), true, QVariant(), {head, "UNION", union1, " ORDER BY ID DESC"}},
        {"filter 0 and 2", true, VersionChecked({0, 2}), true, QVariant(),
         {head, " AND (Status=0 OR Status IS NULL OR Status=2)", "UNION", union1, " ORDER BY ID DESC"}},
        {"filter down, nothing checked", true, VersionChecked({}), true, QVariant(), {head, "UNION", union1, " ORDER BY ID DESC"}},
        {"base mark 0", false, {}, true, 0, {head, "UNION", union1, " ORDER BY ID DESC"}},
        {"version row", false, {}, true, 7, {head, " ORDER BY ID DESC"}},
        {"base not found", false, {}, false, QVariant(), {head, " ORDER BY ID DESC"}},
    };
    for (const Case& c : cases) {
        VersionListInput in;
        in.baseId = 5;
        in.filterDown = c.filterDown;
        in.items = c.items;
        in.baseFound = c.found;
        in.baseVersionId = c.baseVersion;
        in.columns = columns;
        in.currentText = QStringLiteral("<aktuell>");
        const SqlText s = VersionListSQL(in);
        EXPECT_EQ(s.text(), c.lines.join(QLatin1Char('\n'))) << c.name;
        // The expected parameter count follows from the expected lines: the UNION half holds the
        // one placeholder, so without it nothing may be bound. The assertion also stops the test
        // before front() would read an empty container.
        const bool current = c.lines.contains(QStringLiteral("UNION"));
        ASSERT_EQ(s.params.size(), current ? 1u : 0u) << c.name;
        if (current) {
            EXPECT_EQ(s.params.front().second, QVariant(QStringLiteral("<aktuell>")));
        }
    }
}

// Column names are matched without regard to case, as the lower-case names here give the same line
// as the mixed-case ones above. The unlisted datum simply becomes NULL.
TEST(PVersList, CurrentStateLinePerDatabase) {
    const QStringList columns = {QStringLiteral("id"), QStringLiteral("projekt_id"), QStringLiteral("bezeichnung"),
                                 QStringLiteral("status"), QStringLiteral("datum")};
    bool name = false;
    EXPECT_EQ(VersionCurrentStateLine(columns, 5, dbtPostgreSQL, &name), QStringLiteral("SELECT 0, 5,  :BezAkt , -1, NULL"));
    EXPECT_TRUE(name);
    // Firebird needs a FROM clause in every SELECT, hence the one-row RDB$DATABASE, and cannot
    // infer the type of a bare parameter in the select list, hence the CAST.
    EXPECT_EQ(VersionCurrentStateLine(columns, 5, dbtFirebird),
              QStringLiteral("SELECT 0, 5,  CAST(:BezAkt AS VARCHAR(100)) , -1, NULL FROM RDB$DATABASE"));
    VersionListInput in;
    in.baseId = 5;
    in.baseFound = true;
    in.columns = columns;
    in.dbType = dbtFirebird;
    EXPECT_EQ(VersionListSQL(in).lines.last(), QStringLiteral(" ORDER BY 1 DESC")) << "a union sorted by position";
    // A version mark of 7 drops the UNION, so even on Firebird the list can be sorted by column
    // name again.
    in.baseVersionId = 7;
    EXPECT_EQ(VersionListSQL(in).lines.last(), QStringLiteral(" ORDER BY ID DESC"));
    // Without a Bezeichnung column there is no placeholder to bind. The flag is still true from
    // the PostgreSQL call, so the check below shows that the function also clears it.
    EXPECT_EQ(VersionCurrentStateLine({QStringLiteral("ID"), QStringLiteral("Status")}, 5, dbtSQLite, &name),
              QStringLiteral("SELECT 0, -1"));
    EXPECT_FALSE(name);
}

// The panel needs an open, non-empty list on a stored version, that is an ID other than 0. The
// buttons also need a writable list.
TEST(PVersDisplay, PanelAndButtonsFollowTheRow) {
    struct Case {
        const char* name;
        bool open, empty, readOnly;
        QVariant id, status;
        bool panel, buttons;
        int statusButton;
    };
    // The pressed button is decided apart from whether the buttons are enabled: the read-only list
    // still reports 4. Status 9 has no button and gives -1 although the buttons stay enabled.
    const Case cases[] = {
        {"stored version", true, false, false, 7, 2, true, true, 2},
        {"current state", true, false, false, 0, -1, false, false, -1},
        {"read-only list", true, false, true, 7, 4, true, false, 4},
        {"status outside the buttons", true, false, false, 7, 9, true, true, -1},
        {"empty list", true, true, false, QVariant(), QVariant(), false, false, -1},
        {"closed", false, true, false, QVariant(), QVariant(), false, false, -1},
    };
    for (const Case& c : cases) {
        VersionDisplayInput in;
        in.listOpen = c.open;
        in.listEmpty = c.empty;
        in.listReadOnly = c.readOnly;
        in.id = c.id;
        in.status = c.status;
        const VersionDisplay d = DecideVersionDisplay(in);
        EXPECT_EQ(d.panel, c.panel) << c.name;
        EXPECT_EQ(d.buttons, c.buttons) << c.name;
        EXPECT_EQ(d.statusButton, c.statusButton) << c.name;
    }
    // The links follow the row's own values: part 4 can be opened, variant 0 counts as no variant,
    // a file name enables the manual and a null info text hides its label.
    VersionDisplayInput in;
    in.listOpen = true;
    in.listEmpty = false;
    in.id = 7;
    in.bauteilId = 4;
    in.varianteId = 0;
    in.handbuch = QStringLiteral("a.pdf");
    in.info = QString();
    const VersionDisplay d = DecideVersionDisplay(in);
    EXPECT_TRUE(d.gotoPart);
    EXPECT_FALSE(d.gotoVariant);
    EXPECT_TRUE(d.manualOpen);
    EXPECT_FALSE(d.infoLabel);
}

// Without the archive, a NULL in Archiv counts as not archived, so the condition must name it
// explicitly. With the archive the condition is left out altogether, which lists archived and open
// orders together.
TEST(PBestellList, ArchiveRules) {
    EXPECT_EQ(ProjectOrdersSQL(5, false).join(QLatin1Char('\n')),
              QStringLiteral("SELECT * FROM bestellen WHERE Projekt_ID=5\n AND (Archiv=0 OR Archiv IS NULL)"));
    EXPECT_EQ(ProjectOrdersSQL(5, true).join(QLatin1Char('\n')), QStringLiteral("SELECT * FROM bestellen WHERE Projekt_ID=5"));
    struct Case {
        QVariant archiv;
        bool down, toggle;
    };
    // The toggle is due when the record's archive state and the button disagree. Archiv 1 with the
    // button up gives true and with it down false; 0 and NULL both count as not archived.
    const Case cases[] = {{1, false, true}, {1, true, false}, {0, true, true}, {QVariant(), true, true},
                          {QVariant(), false, false}, {0, false, false}};
    for (const Case& c : cases) EXPECT_EQ(OrdersArchiveToggle(c.archiv, c.down), c.toggle) << c.archiv.toString().toStdString() << c.down;
}

// ---- on every engine --------------------------------------------------------------------------

// P (base 5) with versions 7, 9 and 12 (no status) and its version row 8; Q (6) without
// versions; Z (10) whose ProjektVersion_ID is 0. Positions of P stamped 7, 9, 0 and none;
// order lines of P with Archiv NULL, 0 and 1, one of Q.
class PVersDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "versionen.db");
        conn = db->conn.get();
        // The database type is global state shared with other tests, so it is saved before being
        // overwritten and put back in TearDown.
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        test::createTables(*db, {QStringLiteral("projekt"), QStringLiteral("projektversion"), QStringLiteral("projektpos"),
                                 QStringLiteral("bestellen")});
        for (const char* sql : {
                 "INSERT INTO projekt (ID, Typ, Bezeichnung) VALUES (5, 0, 'P')",
                 "INSERT INTO projekt (ID, Typ, Bezeichnung) VALUES (6, 0, 'Q')",
                 "INSERT INTO projekt (ID, ID_ID_Version, ProjektVersion_ID, Typ, Bezeichnung) VALUES (8, 5, 7, 0, 'P')",
                 "INSERT INTO projekt (ID, Typ, Bezeichnung, ProjektVersion_ID) VALUES (10, 0, 'Z', 0)",
                 "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Status) VALUES (7, 5, 'Rev A', 0)",
                 "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung, Status) VALUES (9, 5, 'Rev B', 2)",
                 "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung) VALUES (12, 5, 'Rev C')",
                 "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, ProjektVersion_ID) VALUES (21, 5, 'R1', 'R1', 7)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, ProjektVersion_ID) VALUES (22, 5, 'R2', 'R2', 9)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol) VALUES (23, 5, 'R3', 'R3')",
                 "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, ProjektVersion_ID) VALUES (24, 5, 'R4', 'R4', 0)",
                 "INSERT INTO bestellen (ID, Projekt_ID, Bezeichnung) VALUES (31, 5, 'L1')",
                 "INSERT INTO bestellen (ID, Projekt_ID, Bezeichnung, Archiv) VALUES (32, 5, 'L2', 0)",
                 "INSERT INTO bestellen (ID, Projekt_ID, Bezeichnung, Archiv) VALUES (33, 5, 'L3', 1)",
                 "INSERT INTO bestellen (ID, Projekt_ID, Bezeichnung) VALUES (34, 6, 'L4')",
             })
            conn->ExecSQL(QString::fromUtf8(sql));
    }
    void TearDown() override { DataBaseTypeIndex = savedType; }
    // "ID:Status:Bezeichnung" per row of the list as the tab opens it.
    QStringList versions(qint64 base, bool filterDown = false, VersionItems items = {}) {
        VersionListInput in;
        in.baseId = base;
        in.filterDown = filterDown;
        in.items = items;
        in.dbType = db->type;
        in.currentText = QStringLiteral("<aktuell>");
        // Only the base ID, filter, type and text are set here. Columns and the base record's
        // version mark are left to the builder, which is given the connection for that.
        const SqlText sql = BuildVersionListSQL(*conn, in);
        return rows(sql, {"ID", "Status", "Bezeichnung"});
    }
    QStringList rows(const SqlText& sql, std::initializer_list<const char*> fields) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
        q->SQL().SetText(sql.text());
        // Parameters are bound by name after the text is set, and a statement without parameters
        // just skips the loop.
        for (const auto& [n, v] : sql.params) q->ParamByName(n)->SetValue(v);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) {
            QStringList row;
            for (const char* f : fields) {
                TField* field = q->FieldByName(QLatin1String(f));
                // NULL is written out as a word so that a missing status differs from 0 and from
                // an empty text. Trimming keeps padded values equal across engines.
                row << (field->IsNull() ? QStringLiteral("NULL") : field->AsString().trimmed());
            }
            out << row.join(QLatin1Char(':'));
        }
        return out;
    }

    // Members are destroyed in reverse order, so the database goes before the directory declared
    // ahead of it. Keep tmp first. The connection pointer owns nothing and is valid only while db
    // lives.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
    int savedType = 0;
};

// Descending IDs put the current state last because its ID is 0. Rev C has no status, so it passes
// the filter on 0 and 2 but not the one on 2 alone.
TEST_P(PVersDb, ListsVersionsNewestFirstAndTheCurrentStateLast) {
    EXPECT_EQ(versions(5), (QStringList{"12:NULL:Rev C", "9:2:Rev B", "7:0:Rev A", "0:-1:<aktuell>"}));
    EXPECT_EQ(versions(5, true, VersionChecked({0, 2})), (QStringList{"12:NULL:Rev C", "9:2:Rev B", "7:0:Rev A", "0:-1:<aktuell>"}));
    EXPECT_EQ(versions(5, true, VersionChecked({2})), (QStringList{"9:2:Rev B", "0:-1:<aktuell>"})) << "the current state stays";
    EXPECT_EQ(versions(5, true, VersionChecked({})), versions(5)) << "nothing checked: no condition";
    EXPECT_EQ(versions(6), QStringList{"0:-1:<aktuell>"}) << "a project without versions";
    EXPECT_EQ(versions(10), QStringList{"0:-1:<aktuell>"}) << "ProjektVersion_ID 0 is a base record";
    EXPECT_EQ(versions(8), QStringList{}) << "a version row has no current state";
}

// Project 6 has no versions, so the single row comes entirely from the UNION half and its
// Projekt_ID must be the base ID.
TEST_P(PVersDb, CurrentStateRowCarriesTheBaseIdAndNullsElsewhere) {
    VersionListInput in;
    in.baseId = 6;
    in.dbType = db->type;
    in.currentText = QStringLiteral("<aktuell>");
    const SqlText sql = BuildVersionListSQL(*conn, in);
    EXPECT_EQ(rows(sql, {"ID", "Projekt_ID", "Status", "Version", "Termin", "Bauteil_ID"}),
              QStringList{"0:6:-1:NULL:NULL:NULL"});
}

// Version 0 stands for the current state and collects positions stamped 0 as well as unstamped
// ones, hence R4 and R3. Positions belong to base project 5, so asking with the version row's ID 8
// finds nothing.
TEST_P(PVersDb, ChangedPositionsOfAVersionAndOfTheCurrentState) {
    auto changed = [this](qint64 version, qint64 project) {
        SqlText s;
        s.lines = ChangedPositionsSQL(version, project);
        return rows(s, {"Bezeichnung"});
    };
    EXPECT_EQ(changed(7, 5), QStringList{"R1"});
    EXPECT_EQ(changed(9, 5), QStringList{"R2"});
    EXPECT_EQ(changed(0, 5), (QStringList{"R3", "R4"}));
    EXPECT_EQ(changed(7, 8), QStringList{}) << "the version row's own ID carries no positions";
}

TEST_P(PVersDb, OrderLinesWithAndWithoutTheArchive) {
    auto lines = [this](qint64 base, bool archive) {
        SqlText s;
        s.lines = ProjectOrdersSQL(base, archive);
        // The statement has no order of its own, and the comparison below depends on row order, so
        // the sort is added here.
        s.lines << QStringLiteral(" ORDER BY ID");
        return rows(s, {"Bezeichnung"});
    };
    EXPECT_EQ(lines(5, false), (QStringList{"L1", "L2"}));
    EXPECT_EQ(lines(5, true), (QStringList{"L1", "L2", "L3"}));
    EXPECT_EQ(lines(6, false), QStringList{"L4"});
}

// Each engine name serves twice: SetUp reads it through GetParam, and it becomes the test name's
// suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, PVersDb, ::testing::Values("sqlite", "postgresql", "mysql", "firebird"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
