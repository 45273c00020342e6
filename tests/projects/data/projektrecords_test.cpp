// Project and device records without widgets: the base ID, display texts and version
// captions, the name check, the delete cascade, the list statement and its execution on
// every engine, the tree, the drag rule and the reparent service.
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "projekt_fixture.h"
#include "projects/data/projektrecords.h"
#include "testdb.h"
#include "testutil.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

const QStringList kProjectTables = {QStringLiteral("projekt"),     QStringLiteral("projektversion"), QStringLiteral("projektpos"),
                             QStringLiteral("projekteinzel"), QStringLiteral("kosten"),       QStringLiteral("kostenpos"),
                             QStringLiteral("bestellen"),   QStringLiteral("historie"),       QStringLiteral("bauteil"),
                             QStringLiteral("bauteilvariante"), QStringLiteral("bauteilkiste"), QStringLiteral("foto")};

// The fixture on one engine: "sqlite", "postgresql", "mysql" or "firebird".
class ProjektDb : public ::testing::TestWithParam<const char*> {
protected:
    // Builds the shared project rows on the engine named by the test parameter. The global
    // DataBaseTypeIndex has to match that engine while the test runs, and TearDown restores it.
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "projekte.db");
        conn = db->conn.get();
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        test::createTables(*db, kProjectTables);
        ProjektFixture::seed([this](const QString& sql) { conn->ExecSQL(sql); });
    }
    void TearDown() override { DataBaseTypeIndex = savedType; }
    // Reads the first column straight through Qt, past the dataset classes, so a check does not
    // lean on the code it checks. A failing statement marks the test as failed and yields an empty
    // list.
    QVariantList column(const QString& sql) {
        QSqlQuery r(conn->Handle());
        EXPECT_TRUE(r.exec(sql)) << sql.toStdString();
        QVariantList out;
        while (r.next()) out << r.value(0);
        return out;
    }
    int count(const QString& sql) { return column(sql).value(0).toInt(); }
    // The list as the page opens it, as (ID, MengeLager) rows.
    QList<std::pair<qint64, QVariant>> list(const ProjektListInput& in) {
        const SqlText sql = ProjektListSQL(in);
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
        q->SQL().SetText(sql.text());
        // The values travel apart from the text and are bound by name, which covers :Like1
        // although the statement uses it three times.
        for (const auto& [n, v] : sql.params) q->ParamByName(n)->SetValue(v);
        q->Open();
        QList<std::pair<qint64, QVariant>> rows;
        for (q->First(); !q->Eof(); q->Next())
            rows.push_back({q->FieldByName(QStringLiteral("ID"))->AsLargeInt(), q->FieldByName(QStringLiteral("MengeLager"))->AsVariant()});
        return rows;
    }
    QList<qint64> ids(const QList<std::pair<qint64, QVariant>>& rows) {
        QList<qint64> out;
        for (const auto& r : rows) out << r.first;
        return out;
    }

    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
    int savedType = 0;
};

}  // namespace

// ID_ID_Version names the base of a version row, so ID 7 with 3 there gives 3. NULL or 0 there
// means the record is its own base, so 5 with 0 gives 5. No dataset, or a closed one, gives 0.
TEST(ProjektRecord, BaseIdIsTheVersionsBaseOrTheOwnId) {
    TMemDataset ds;
    ds.AddField(QStringLiteral("ID"), TFieldKind::Integer);
    ds.AddField(QStringLiteral("ID_ID_Version"), TFieldKind::Integer);
    EXPECT_EQ(ProjektBaseId(&ds), 0);  // closed
    EXPECT_EQ(ProjektBaseId(nullptr), 0);
    ds.Open();
    struct Row {
        QVariant id, version;
        qint64 base;
    };
    const Row rows[] = {{7, 3, 3}, {3, QVariant(), 3}, {5, 0, 5}};
    for (const Row& r : rows) {
        ds.Append();
        ds.FieldByName(QStringLiteral("ID"))->SetAsVariant(r.id);
        // A NULL version is not assigned, which leaves the field empty in the appended row. After
        // Post the dataset stands on that row, so ProjektBaseId reads the case just added.
        if (!r.version.isNull()) ds.FieldByName(QStringLiteral("ID_ID_Version"))->SetAsVariant(r.version);
        ds.Post();
        EXPECT_EQ(ProjektBaseId(&ds), r.base) << r.id.toInt();
    }
}

TEST(ProjektRecord, StatusAndTypeTexts) {
    // NULL gives an empty text while 0 has a text of its own. A number outside the known texts,
    // such as 8 or -1, is shown as the number, so an unexpected status stays visible.
    const std::pair<QVariant, const char*> status[] = {{QVariant(), ""},        {0, "kein Status"}, {2, "Bearbeitung"},
                                                       {7, "Gesperrt"},         {8, "8"},           {-1, "-1"}};
    for (const auto& [v, text] : status) EXPECT_EQ(ProjektStatusText(v), QString::fromUtf8(text)) << v.toInt();
    // A NULL type counts as a project, the same rule the list and the tree follow for record 105.
    // With the first argument true the text is empty even for a known type.
    EXPECT_EQ(ProjektTypText(false, QVariant()), QStringLiteral("Projekte"));
    EXPECT_EQ(ProjektTypText(false, 1), QStringLiteral("Geräte"));
    EXPECT_EQ(ProjektTypText(false, 4), QStringLiteral("4"));
    EXPECT_EQ(ProjektTypText(true, 1), QString());
}

TEST(ProjektRecord, KindTablesDifferWhereTheDeviceFormDoes) {
    const RecordKindInfo& p = kindInfo(RecordKind::Project);
    const RecordKindInfo& d = kindInfo(RecordKind::Device);
    EXPECT_EQ(p.typ, 0);
    EXPECT_EQ(d.typ, 1);
    EXPECT_TRUE(p.unlinkOrdersOnDelete);
    EXPECT_FALSE(d.unlinkOrdersOnDelete);
    // The two lookups part on a tab that belongs to neither kind: the strict one answers nothing,
    // the booking one falls back to the device. A caller that swaps them changes what happens on
    // tabPDoku.
    EXPECT_EQ(activeKindStrict(QStringLiteral("tabPGeraet")), RecordKind::Device);
    EXPECT_EQ(activeKindStrict(QStringLiteral("tabPDoku")), std::nullopt);
    EXPECT_EQ(activeKindBooking(QStringLiteral("tabPDoku")), RecordKind::Device);
    EXPECT_EQ(activeKindBooking(QStringLiteral("tabPProjekt")), RecordKind::Project);
}

TEST(ProjektList, QuickSearchPatterns) {
    // The text matches from the start unless it begins with *. A typed % or _ is escaped so that
    // it stands for itself: R_1 becomes R\_1%. A trailing * adds nothing to the closing %, and a
    // text with nothing left but stars gives no pattern, as % alone would filter out little or
    // nothing.
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"Ab", QStringLiteral("Ab%")}, {"*ab", QStringLiteral("%ab%")}, {"50%", QStringLiteral("50\\%%")},
        {"R_1", QStringLiteral("R\\_1%")},
        {"", std::nullopt},            {"**", std::nullopt},           {"a*", QStringLiteral("a%")}};
    for (const auto& [text, pattern] : cases) EXPECT_EQ(ProjektQuickPattern(QString::fromUtf8(text)), pattern) << text;
    // with the button up the text is not used
    ProjektListInput in;
    // quickSearch keeps its default here, so the filled text must not reach the statement.
    in.quickText = QStringLiteral("Ab");
    EXPECT_FALSE(ProjektListSQL(in).text().contains(QStringLiteral("LIKE")));
}

TEST(ProjektList, StatementForANodeWithQuickSearchAndVersion) {
    ProjektListInput in;
    // The order of the IDs carries over into the OR lines, and each ID also admits its version
    // rows through ID_ID_Version.
    in.nodeIds = {101, 102, 104, 103};
    in.quickSearch = true;
    in.quickText = QStringLiteral("*pla");
    // With version 301 of record 101 shown, one row has to stand for that record: 101 itself if it
    // carries version 301, otherwise the row based on it with that version. Other records stay as
    // base records. With the fixture's data this picks 108 instead of 101.
    in.versionShown = 301;
    in.previousBase = 101;
    const SqlText sql = ProjektListSQL(in);
    const QStringList expected = {
        "SELECT p.*, v.ArtikelNr, v.ArtikelNr2, SUM(k.Menge) AS MengeLager FROM projekt p",
        " LEFT JOIN bauteilvariante v ON (v.ID=p.BauteilVariante_ID)",
        " LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID=p.BauteilVariante_ID)",
        " WHERE (p.ID=101 OR p.ID_ID_Version=101",
        "OR p.ID=102 OR p.ID_ID_Version=102",
        "OR p.ID=104 OR p.ID_ID_Version=104",
        "OR p.ID=103 OR p.ID_ID_Version=103",
        ")",
        "AND (p.Bezeichnung LIKE :Like1 ESCAPE '\\'",
        " OR p.Beschreibung LIKE :Like1 ESCAPE '\\'",
        " OR p.SNr LIKE :Like1 ESCAPE '\\')",
        "AND ((p.ID_ID_Version IS NULL AND p.ID <> 101)",
        " OR (p.ID = 101 AND p.ProjektVersion_ID = 301)",
        " OR (p.ID_ID_Version = 101 AND p.ProjektVersion_ID = 301))",
        "AND (p.Typ = 0 OR p.Typ IS NULL)",
        "GROUP BY p.ID",
        "ORDER BY Bezeichnung"};
    EXPECT_EQ(sql.lines, expected);
    ASSERT_EQ(sql.params.size(), 1u);
    EXPECT_EQ(sql.params[0].second.toString(), QStringLiteral("%pla%"));

    // without node and search: base records of the kind; devices by their kind line
    ProjektListInput all;
    // A device needs Typ = 1 exactly, while the project line above also takes NULL. mid(3) skips
    // the select and the two joins.
    all.kind = RecordKind::Device;
    const QStringList plain = ProjektListSQL(all).lines;
    EXPECT_EQ(plain.mid(3), (QStringList{"WHERE p.ID_ID_Version IS NULL", "AND (p.Typ = 1)", "GROUP BY p.ID", "ORDER BY Bezeichnung"}));
}

TEST(ProjektList, GroupingAndRefreshPerDatabaseType) {
    const QString fields = QStringLiteral(" p.ID, p.Bezeichnung");
    // Types 0 and 1 group by the key alone, type 3 adds the joined columns, and type 5 names each
    // selected field. Type 2 gives an empty line, as it sums in a sub-select. The last argument is
    // the alias of the joined variant table, v in the list and l in the refresh.
    EXPECT_EQ(ProjektGroupingLine(0, fields, "v"), QStringLiteral("GROUP BY p.ID"));
    EXPECT_EQ(ProjektGroupingLine(1, fields, "v"), QStringLiteral("GROUP BY p.ID"));
    EXPECT_EQ(ProjektGroupingLine(2, fields, "v"), QString());
    EXPECT_EQ(ProjektGroupingLine(3, fields, "v"), QStringLiteral("GROUP BY p.ID, v.ArtikelNr, v.ArtikelNr2"));
    EXPECT_EQ(ProjektGroupingLine(5, fields, "l"), QStringLiteral("GROUP BY  p.ID, p.Bezeichnung, l.ArtikelNr, l.ArtikelNr2"));

    // the refresh reads one row by ID only: no second branch that could return another row
    EXPECT_EQ(ProjektRefreshSQL(3, fields),
              (QStringList{"SELECT p.*, l.ArtikelNr, l.ArtikelNr2, SUM(k.Menge) AS MengeLager FROM projekt p",
                           " LEFT JOIN bauteilvariante l ON (l.ID=p.BauteilVariante_ID)",
                           " LEFT JOIN bauteilkiste k ON (k.BauteilVariante_ID=p.BauteilVariante_ID)",
                           "WHERE (p.ID = :ID )", "GROUP BY p.ID, l.ArtikelNr, l.ArtikelNr2"}));
    EXPECT_EQ(ProjektRefreshSQL(0, fields).last(), QStringLiteral("GROUP BY p.ID"));
    const QStringList firebird = ProjektRefreshSQL(2, fields);
    // Three lines instead of five: without grouping there is no GROUP BY line, and the sub-select
    // replaces the join to bauteilkiste.
    EXPECT_EQ(firebird.size(), 3);
    EXPECT_TRUE(firebird.first().contains(QStringLiteral("(SELECT SUM(k.Menge) FROM bauteilkiste k WHERE k.BauteilVariante_ID=p.BauteilVariante_ID) AS MengeLager")));
    for (int type : {0, 1, 2, 3, 5}) EXPECT_FALSE(ProjektRefreshSQL(type, fields).join(' ').contains(QStringLiteral("UNION")));
}

TEST(ProjektTree, DropRules) {
    struct Case {
        qint64 source;
        std::optional<qint64> target;
        // The chain above the target, nearest first. Record 101 dropped on 103 finds itself in
        // {102, 101} and is refused, since the move would close its subtree into a ring. Target 0
        // is the * node and valid, whereas a missing target is refused.
        QList<qint64> ancestors;
        bool accepted;
        const char* what;
    };
    const Case cases[] = {
        {102, 105, {}, true, "onto another top-level record"},
        {102, 0, {}, true, "onto *"},
        {101, 103, {102, 101}, false, "onto its own descendant"},
        {101, 101, {}, false, "onto itself"},
        {0, 105, {}, false, "* as source"},
        {102, std::nullopt, {}, false, "no node under the mouse"},
    };
    for (const Case& c : cases) EXPECT_EQ(ProjektDropAccepted(c.source, c.target, c.ancestors), c.accepted) << c.what;
}

TEST_P(ProjektDb, ListOpensOnEveryEngine) {
    // three levels below the node, version rows of it left out
    const QList<qint64> collected = CollectSubRecords(*conn, ProjektFixture::Netzteil);
    EXPECT_EQ(collected, (QList<qint64>{101, 102, 104, 103}));
    ProjektListInput in;
    in.dbType = db->type;
    in.nodeIds = collected;
    if (db->type >= 4) in.fieldList = GetFieldList(QStringLiteral("projekt"), QStringLiteral("p."));
    // Sorted by name, Kühlkörper (103) comes before Platine (102) and Trafo (104).
    EXPECT_EQ(ids(list(in)), (QList<qint64>{101, 103, 102, 104}));

    // all projects: stock summed over the variant's boxes, empty without a variant
    in.nodeIds.clear();
    // Record 105 has Typ NULL and still counts as a project. The orphan 109 is listed although its
    // parent 999 is missing; the tree leaves it out.
    const auto all = list(in);
    EXPECT_EQ(ids(all), (QList<qint64>{101, 103, 102, 104, 105, 109}));
    for (const auto& [id, menge] : all) {
        // Two stock rows of 10 and 1 add up to 11. Records without a variant join no stock row,
        // and SUM over nothing gives NULL, which is not the same as a stock of 0.
        if (id == ProjektFixture::Verstaerker)
            EXPECT_EQ(menge.toInt(), 11);
        else
            EXPECT_TRUE(menge.isNull()) << id;
    }

    // version 301 shown while Netzteil was current: Netzteil as its version row
    in.versionShown = ProjektFixture::RevA;
    in.previousBase = ProjektFixture::Netzteil;
    EXPECT_EQ(ids(list(in)), (QList<qint64>{108, 103, 102, 104, 105, 109}));

    // quick search: names that begin with the text, or contain it after "*"
    in.versionShown = 0;
    in.quickSearch = true;
    in.quickText = QStringLiteral("*Kühl");
    EXPECT_EQ(ids(list(in)), (QList<qint64>{103}));
    in.quickText = QStringLiteral("T-");
    EXPECT_EQ(ids(list(in)), (QList<qint64>{104}));  // serial number

    // a cycle in the parents ends: each record is expanded once
    conn->ExecSQL(QStringLiteral("UPDATE projekt SET ID_ID=103 WHERE ID=101"));
    // The parents now run from 103 to 102 to 101 and back to 103. The result equals the one before
    // the change, as 101 is already collected when 103 leads to it.
    EXPECT_EQ(CollectSubRecords(*conn, ProjektFixture::Netzteil), (QList<qint64>{101, 102, 104, 103}));
}

TEST_P(ProjektDb, TreeOfEachKind) {
    // Children are attached by ID_ID, here over three levels. Record 109 names a parent that does
    // not exist, so no branch reaches it and it does not become a root either.
    const std::vector<ProjektTreeNode> projects = LoadProjektTree(*conn, RecordKind::Project);
    ASSERT_EQ(projects.size(), 2u);  // no device, version row or orphan
    EXPECT_EQ(projects[0].text, QStringLiteral("Netzteil"));
    ASSERT_EQ(projects[0].children.size(), 2u);
    EXPECT_EQ(projects[0].children[0].text, QStringLiteral("Netzteil Platine"));
    ASSERT_EQ(projects[0].children[0].children.size(), 1u);
    EXPECT_EQ(projects[0].children[0].children[0].text, QStringLiteral("Netzteil Kühlkörper"));
    EXPECT_EQ(projects[0].children[1].text, QStringLiteral("Netzteil Trafo"));
    EXPECT_EQ(projects[1].text, QStringLiteral("Verstärker"));
    const std::vector<ProjektTreeNode> devices = LoadProjektTree(*conn, RecordKind::Device);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].text, QStringLiteral("Messgerät"));
    ASSERT_EQ(devices[0].children.size(), 1u);
    EXPECT_EQ(devices[0].children[0].id, ProjektFixture::Sonde);
}

TEST_P(ProjektDb, NameCheckWithinOneKind) {
    // Base 101 and version row 108 start with the same name. Renaming 108 separates them, so each
    // of the two excluded cases has exactly one record that could wrongly be reported.
    conn->ExecSQL(QStringLiteral("UPDATE projekt SET Bezeichnung='Netzteil alt' WHERE ID=108"));
    struct Case {
        RecordKind kind;
        const char* name;
        // id is the record being named, 0 for a new one, and idIdVersion its base. Record 101 may
        // take Netzteil alt because the one holder, 108, is its own version row.
        qint64 id, idIdVersion;
        bool found;
        const char* what;
    };
    const Case cases[] = {
        {RecordKind::Project, "Netzteil", 105, 0, true, "another project's name"},
        {RecordKind::Project, "Netzteil", 0, 0, true, "a new project"},
        {RecordKind::Project, "Netzteil alt", 101, 0, false, "the base takes its version row's name"},
        {RecordKind::Project, "Netzteil", 108, 101, false, "the version row takes its base's name"},
        {RecordKind::Device, "Netzteil", 0, 0, false, "a device named like a project"},
        {RecordKind::Device, "Messgerät Sonde", 106, 0, true, "another device's name"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindDuplicateName(*conn, c.kind, QString::fromUtf8(c.name), c.id, c.idIdVersion) > 0, c.found) << c.what;
    // the name is bound, never part of the text
    EXPECT_EQ(FindDuplicateName(*conn, RecordKind::Project, QStringLiteral("x' OR '1'='1"), 0, 0), 0);
}

TEST_P(ProjektDb, ReparentMovesOnlyTheRecordAndNeverIntoItsSubtree) {
    using R = ReparentService::Result;
    EXPECT_EQ(ReparentService::move(*conn, RecordKind::Project, 103, 105, true), R::ReadOnly);
    // 103 lies below 101 through 102, so this move would close a ring that no root reaches.
    EXPECT_EQ(ReparentService::move(*conn, RecordKind::Project, 101, 103, false), R::OwnSubtree);
    EXPECT_EQ(ReparentService::move(*conn, RecordKind::Project, 101, 101, false), R::OwnSubtree);
    EXPECT_EQ(ReparentService::move(*conn, RecordKind::Project, 108, 105, false), R::NoRecord);  // a version row
    // 103 is a project, and the move looks for the record within the given kind.
    EXPECT_EQ(ReparentService::move(*conn, RecordKind::Device, 103, 106, false), R::NoRecord);
    EXPECT_EQ(column(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=103")).value(0).toLongLong(), 102);
    EXPECT_EQ(ReparentService::move(*conn, RecordKind::Project, 103, 105, false), R::Moved);
    EXPECT_EQ(column(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=103")).value(0).toLongLong(), 105);
    EXPECT_EQ(ReparentService::move(*conn, RecordKind::Project, 103, 0, false), R::Moved);
    // Target 0 is stored as NULL, the value top-level records have in ID_ID; a stored 0 would name
    // a parent that does not exist.
    EXPECT_TRUE(column(QStringLiteral("SELECT ID_ID FROM projekt WHERE ID=103")).value(0).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE ID_ID=102")), 0);
    // 102 and 104 are still under 101: moving one record leaves the parents of the others alone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM projekt WHERE ID_ID=101")), 2);
}

TEST_P(ProjektDb, DeleteCascadeAndItsRollback) {
    // Record 104 gets one row in each dependent table. Row 702 belongs to 101 and is the control
    // that must survive.
    const char* const rows[] = {
        "INSERT INTO projektpos (ID, Projekt_ID, Verwandt) VALUES (701, 104, 0)",
        "INSERT INTO kosten (ID, Projekt_ID, Bezeichnung) VALUES (711, 104, 'Angebot')",
        "INSERT INTO kostenpos (ID, Projekt_ID, Kosten_ID, Bezeichnung) VALUES (721, 104, 711, 'Zeile')",
        "INSERT INTO projektversion (ID, Projekt_ID, Bezeichnung) VALUES (731, 104, 'V1')",
        "INSERT INTO projekt (ID, ID_ID_Version, ProjektVersion_ID, Typ, Bezeichnung) VALUES (741, 104, 731, 0, 'Netzteil Trafo')",
        "INSERT INTO bestellen (ID, Projekt_ID, Bezeichnung) VALUES (751, 104, 'Kern')",
        "INSERT INTO historie (ID, Projekt_ID, Bezeichnung) VALUES (761, 104, 'Prüfung')",
        "UPDATE bauteilkiste SET Projekt_ID=104 WHERE ID=601",
        "INSERT INTO projektpos (ID, Projekt_ID, Verwandt) VALUES (702, 101, 0)",
    };
    for (const char* r : rows) conn->ExecSQL(QString::fromUtf8(r));
    EXPECT_TRUE(HasSingleDevices(*conn, ProjektFixture::Verstaerker));
    EXPECT_FALSE(HasSingleDevices(*conn, ProjektFixture::Trafo));
    EXPECT_TRUE(HasSubRecords(*conn, ProjektFixture::Platine));
    EXPECT_FALSE(HasSubRecords(*conn, ProjektFixture::Trafo));  // its version row is no sub-record

    // Nine counts in a fixed order, joined into one comparable text. For orders and history a 0
    // means just that the link is gone, whether the row was deleted or unlinked; the two COUNT
    // checks at the end tell these apart.
    auto state = [this] {
        QStringList s;
        for (const char* q : {"SELECT COUNT(*) FROM projektpos WHERE Projekt_ID=104", "SELECT COUNT(*) FROM kosten",
                              "SELECT COUNT(*) FROM kostenpos", "SELECT COUNT(*) FROM projektversion WHERE Projekt_ID=104",
                              "SELECT COUNT(*) FROM projekt WHERE ID_ID_Version=104",
                              "SELECT COUNT(*) FROM bestellen WHERE Projekt_ID=104",
                              "SELECT COUNT(*) FROM historie WHERE Projekt_ID=104",
                              "SELECT COUNT(*) FROM bauteilkiste WHERE Projekt_ID=104",
                              "SELECT COUNT(*) FROM projektpos WHERE Projekt_ID=101"})
            s << QString::number(count(QString::fromLatin1(q)));
        return s.join(QLatin1Char(' '));
    };
    const QString before = state();
    EXPECT_EQ(before, QStringLiteral("1 1 1 1 1 1 1 1 1"));
    // the device form has no statement of its own for the orders (the general Projekt_ID
    // pass still unlinks them)
    {
        QStringList statements;
        const int listener = conn->AddStatementListener([&](const QString& sql, StatementKind) { statements << sql; });
        // Without Commit the guard rolls back at the end of this block. The state check inside
        // still sees the deletions because it runs on the same connection.
        TransactionGuard tx(*conn);
        DeleteProjektDependants(RecordKind::Device, *conn, ProjektFixture::Trafo);
        // Removed before state() so that its queries are not collected, and before the block ends
        // because the listener holds a reference to statements.
        conn->RemoveStatementListener(listener);
        EXPECT_EQ(state(), QStringLiteral("0 0 0 0 0 0 0 0 1"));
        EXPECT_FALSE(statements.join(QLatin1Char('\n')).contains(QStringLiteral("UPDATE bestellen SET Projekt_ID=NULL WHERE Projekt_ID=104")));
    }  // rolled back
    EXPECT_EQ(state(), before);
    {
        TransactionGuard tx(*conn);
        DeleteProjektDependants(RecordKind::Project, *conn, ProjektFixture::Trafo);
        tx.Commit();
    }
    EXPECT_EQ(state(), QStringLiteral("0 0 0 0 0 0 0 0 1"));
    // The order and the history entry outlive the delete; only their Projekt_ID is cleared.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bestellen WHERE ID=751 AND Projekt_ID IS NULL")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM historie WHERE ID=761 AND Projekt_ID IS NULL")), 1);
}

// Firebird is the engine on which the list sums by sub-selects, so leaving it out would leave that
// form of the statement built but not executed.
INSTANTIATE_TEST_SUITE_P(Engines, ProjektDb, ::testing::Values("sqlite", "postgresql", "mysql", "firebird"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

TEST(ProjektRecord, VersionCaptionsComeFromTheCache) {
    test::TempDir tmp;
    auto db = test::ScratchDb::sqlite(tmp.file(QStringLiteral("versions.db")));
    test::createTables(*db, {QStringLiteral("projektversion")});
    TZConnection& conn = *db->conn;
    conn.ExecSQL(QStringLiteral("INSERT INTO projektversion (ID, Bezeichnung, Version, Revision, Status) VALUES (1, 'Serie', '2', '', 3)"));
    conn.ExecSQL(QStringLiteral("INSERT INTO projektversion (ID, Bezeichnung, Version, Revision, Status) VALUES (2, 'Muster', '1', 'B', 1)"));
    QStringList statements;
    const int listener = conn.AddStatementListener([&](const QString& sql, StatementKind k) {
        // the column look-up of a table's first open is no query of the captions
        if (k == StatementKind::Statement && sql.startsWith(QLatin1String("SELECT"))) statements << sql;
    });
    VersionTextCache cache;
    // ID 0 (a base record) runs no statement, on an empty cache or a filled one
    EXPECT_EQ(ProjektVersionText(cache, conn, 0), QStringLiteral("<aktuell>"));
    EXPECT_EQ(ProjektVersionText(cache, conn, QVariant()), QStringLiteral("<aktuell>"));
    EXPECT_TRUE(statements.isEmpty());
    // the first miss loads every version with one query
    EXPECT_EQ(ProjektVersionText(cache, conn, 2), QStringLiteral("Muster (1 B)"));
    EXPECT_EQ(ProjektVersionText(cache, conn, 1), QStringLiteral("Serie (2)"));
    ASSERT_EQ(statements.size(), 1) << statements.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(cache.statuses.value(cache.indexOf(1)), 3);
    // a later miss asks for the one row; an unknown ID stays "<aktuell>"
    conn.ExecSQL(QStringLiteral("INSERT INTO projektversion (ID, Bezeichnung, Version, Revision, Status) VALUES (3, 'Neu', '3', NULL, 0)"));
    statements.clear();
    // Version 3 was added after the first load, so the cache misses it and asks by ID. No version
    // 9 exists, and finding that out costs a query as well.
    EXPECT_EQ(ProjektVersionText(cache, conn, 3), QStringLiteral("Neu (3)"));
    EXPECT_EQ(ProjektVersionText(cache, conn, 9), QStringLiteral("<aktuell>"));
    EXPECT_EQ(statements.size(), 2);
    EXPECT_TRUE(statements.value(0).contains(QStringLiteral("WHERE ID=3")));
    EXPECT_EQ(ProjektVersionText(cache, conn, 0), QStringLiteral("<aktuell>"));
    EXPECT_EQ(statements.size(), 2);
    // The listener refers to statements, which is destroyed before db, so it has to go while both
    // exist.
    conn.RemoveStatementListener(listener);
}
