// The document lists of projects and devices without widgets: the list statement per view
// (text and rows on every engine), the re-read by ID, the update object's statements, the
// source-name read, the lock rules, the display of a row and the grid colours.
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "doku_fixture.h"
#include "projects/data/docfilter.h"
#include "projects/data/dokulist.h"
#include "testdb.h"
#include "testutil.h"
#include "ui/colors.h"

using namespace vorak;

namespace {

using ListItems = QList<std::pair<int, bool>>;

// The tags named are the checked ones, so ListChecked({}) stands for a menu with nothing checked,
// a state the view cases below need next to a partly checked one.
ListItems ListChecked(std::initializer_list<int> tags) { return test::CheckedStatuses(tags); }

// The base ends up in the Projekt_ID condition, for devices as well as projects. The main ID
// matters in the version view, so the other cases pass 0 for it.
PDokuViewInput ListView(qint64 base, bool version, qint64 main, bool filter, ListItems items = {}) {
    PDokuViewInput in;
    in.baseId = base;
    in.versionView = version;
    in.mainId = main;
    in.filterDown = filter;
    in.items = items;
    return in;
}

// Drops the six lines of the select head, so a case states just its WHERE and ORDER BY lines. If
// the head grows or shrinks, the 6 here and in the mid() calls below has to change with it, or
// head lines slip into the compared text.
QString Tail(const QStringList& lines) { return lines.mid(6).join(QLatin1Char('|')); }

// The head is checked once, on the plain view; the cases after it compare what follows the head.
// Together they pin the whole statement, line breaks included, because Tail joins the lines with a
// bar.
TEST(DocLists, OpenStatementPerView) {
    const QStringList select = PDokuOpenSQL(ListView(101, false, 0, false)).mid(0, 6);
    EXPECT_EQ(select.first(), QStringLiteral("SELECT p.*,"));
    EXPECT_EQ(select.last(), QStringLiteral("LEFT JOIN doku d ON (d.ID = p.Doku_ID)"));
    EXPECT_EQ(select[4], QStringLiteral("FROM projektdoku p"));
    struct Case {
        const char* what;
        PDokuViewInput in;
        const char* tail;
    };
    // In the version view the main ID replaces the IS NULL condition: with main 12 the list takes
    // row 12 itself and the rows whose ID_ID_Version is 12, sorted by ID instead of Bezeichnung.
    // The status condition needs both a pressed filter and a checked item. Tags 0 and 3 give three
    // alternatives, since 0 also brings in the rows whose Status is NULL.
    const Case cases[] = {
        {"main rows", ListView(101, false, 0, false),
         "WHERE (Projekt_ID=101)|AND (p.ID_ID_Version IS NULL)|ORDER BY Bezeichnung"},
        {"version view", ListView(101, true, 12, false), "WHERE (Projekt_ID=101)|AND (p.ID=12 OR p.ID_ID_Version=12)|ORDER BY ID"},
        {"no record", ListView(0, false, 0, false), "WHERE (Projekt_ID=0)|AND (p.ID_ID_Version IS NULL)|ORDER BY Bezeichnung"},
        {"status 0 takes NULL along", ListView(101, false, 0, true, ListChecked({0, 3})),
         "WHERE (Projekt_ID=101)|AND (p.ID_ID_Version IS NULL)| AND (p.Status=0 OR p.Status IS NULL OR p.Status=3)|"
         "ORDER BY Bezeichnung"},
        {"filter without checked items", ListView(101, false, 0, true, ListChecked({})),
         "WHERE (Projekt_ID=101)|AND (p.ID_ID_Version IS NULL)|ORDER BY Bezeichnung"},
        {"filter up ignores the items", ListView(101, false, 0, false, ListChecked({2})),
         "WHERE (Projekt_ID=101)|AND (p.ID_ID_Version IS NULL)|ORDER BY Bezeichnung"},
    };
    for (const Case& c : cases) EXPECT_EQ(Tail(PDokuOpenSQL(c.in)), QLatin1String(c.tail)) << c.what;
}

TEST(DocLists, StatementsOfTheUpdateObject) {
    const QStringList refresh = PDokuRefreshSQL();
    // The re-read shares the list's select lines, so a refreshed row has the same columns as the
    // rows around it, the joined ones from the register included.
    EXPECT_EQ(refresh.mid(0, 6), PDokuSelectLines());
    // None of the view's conditions is repeated here, so a row can still be re-read after an edit
    // that moves it out of the current view or status filter.
    EXPECT_EQ(refresh.mid(6), QStringList{QStringLiteral("WHERE (p.ID = :ID )")}) << "re-read by ID alone";
    EXPECT_FALSE(refresh.join(QLatin1Char(' ')).contains(QLatin1String("AendDatum")));
    const QStringList cols = PDokuWrittenColumns();
    // The count guards against a column being dropped or added unnoticed; a change to the written
    // columns has to change this number too.
    EXPECT_EQ(cols.size(), 30);
    for (const char* c : {"ProjektVersion_ID", "Geloescht", "QuelleDoku", "IDGUIDT"}) EXPECT_TRUE(cols.contains(QLatin1String(c))) << c;
    // The key is left out of the written columns; the statements find the row through :OLD_ID
    // instead.
    EXPECT_FALSE(cols.contains(QStringLiteral("ID")));
    EXPECT_TRUE(PDokuInsertSQL().contains(QLatin1String(":ProjektVersion_ID")));
    EXPECT_TRUE(PDokuModifySQL().contains(QLatin1String("Geloescht = :Geloescht")));
    // In SQL a comparison of NULL with NULL is not true, hence the separate branch for a NULL key.
    // Modify and delete must both end in this condition, otherwise they would touch rows other
    // than the one edited.
    const QString oldKey = QStringLiteral("((projektdoku.ID IS NULL AND :OLD_ID IS NULL) OR (projektdoku.ID = :OLD_ID))");
    EXPECT_TRUE(PDokuModifySQL().endsWith(oldKey));
    EXPECT_TRUE(PDokuDeleteSQL().startsWith(QLatin1String("DELETE FROM projektdoku")));
    EXPECT_TRUE(PDokuDeleteSQL().endsWith(oldKey));
}

TEST(DocLists, SourceNameIsReadOnlyForALinkedDocument) {
    EXPECT_EQ(PDokuSourceNameSQL(1), QStringLiteral("SELECT Bezeichnung FROM doku WHERE ID=1"));
    // ID 0 yields an empty statement rather than one that finds nothing, so a caller has to test
    // for it before opening a query.
    EXPECT_EQ(PDokuSourceNameSQL(0), QString()) << "a deleted register document leaves no ID";
}

// Read-only mode or a non-empty Version locks the row whatever its source flag says. Without such
// a lock, QuelleDoku=1 makes the edits read-only and takes the file buttons away, but leaves the
// source box and the part combo on.
TEST(DocLists, LockFollowsVersionSourceLinkAndReadOnlyMode) {
    struct Case {
        const char* what;
        bool readOnly;
        QVariant version, quelle, doku;
        bool locked, sourceBox, fileButtons, partCombo, editsReadOnly, editable;
    };
    // The source box needs a link or a source flag already set: a row with neither has it off,
    // while a source row whose document is gone still has it on. A Version that is an empty string
    // counts like NULL; "A" freezes the row.
    const Case cases[] = {
        {"own row without a link", false, QVariant(), 0, QVariant(), false, false, true, true, false, true},
        {"own row with a link", false, QVariant(), 0, 1, false, true, true, true, false, true},
        {"source row", false, QVariant(), 1, 1, false, true, false, true, true, false},
        {"source row whose document went", false, QVariant(), 1, QVariant(), false, true, false, true, true, false},
        {"frozen row", false, QStringLiteral("A"), 0, 1, true, false, false, false, true, false},
        {"empty Version is no freeze", false, QString(), 0, QVariant(), false, false, true, true, false, true},
        {"read-only mode", true, QVariant(), 0, 1, true, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        PDokuLockInput in;
        in.readOnlyMode = c.readOnly;
        in.version = c.version;
        in.quelleDoku = c.quelle;
        in.dokuId = c.doku;
        const PDokuLock d = DecidePDokuLock(in);
        EXPECT_EQ(d.locked, c.locked) << c.what;
        // The picture follows the lock and not editsReadOnly. The two differ on a source row,
        // where locked is false and editsReadOnly is true, so the picture is not read-only there.
        EXPECT_EQ(d.pictureReadOnly, c.locked) << c.what;
        EXPECT_EQ(d.sourceBox, c.sourceBox) << c.what;
        EXPECT_EQ(d.fileButtons, c.fileButtons) << c.what;
        EXPECT_EQ(d.partCombo, c.partCombo) << c.what;
        EXPECT_EQ(d.editsReadOnly, c.editsReadOnly) << c.what;
        EXPECT_EQ(d.editable, c.editable) << c.what;
    }
    // Both sizes are pinned so that a field added to or lost from either list shows up here.
    EXPECT_EQ(PDokuEditFieldNames().size(), 23);
    EXPECT_EQ(PDokuBoundFields().size(), 9);
}

TEST(DocLists, DisplayOfARow) {
    // The base record for the cases below, which copy it and change a few fields. Its own file is
    // a manual and the register's is a PDF, and the statuses are 3 and 2, so the result tells
    // which side was read.
    PDokuDisplayInput own;
    own.listActive = true;
    own.listEmpty = false;
    own.handbuch = QStringLiteral("a.txt");
    own.dokuHandbuchPdf = QStringLiteral("reg.pdf");
    own.status = 3;
    own.dokuStatus = 2;
    own.bauteilId = 5;
    own.varianteId = 7;
    PDokuDisplay d = DecidePDokuDisplay(own);
    EXPECT_TRUE(d.manualOpen);
    EXPECT_FALSE(d.pdfOpen) << "the own row's files count";
    EXPECT_EQ(d.statusButton, 3);
    // No dokuId is set yet, so the jump to the register document is off while part 5 and variant 7
    // can be reached.
    EXPECT_TRUE(d.gotoPart && d.gotoVariant && !d.gotoDoku);
    EXPECT_TRUE(d.newRow && d.copyRow && d.deleteRow);

    PDokuDisplayInput source = own;
    // The flag moves files and status to the register's side: the register has no manual, so
    // manualOpen turns false although the own row still holds a.txt.
    source.quelleDoku = 1;
    source.dokuId = 1;
    d = DecidePDokuDisplay(source);
    EXPECT_FALSE(d.manualOpen);
    EXPECT_TRUE(d.pdfOpen) << "the register document's files count";
    EXPECT_EQ(d.statusButton, 2) << "the register document's status";
    EXPECT_TRUE(d.gotoDoku);

    PDokuDisplayInput versions = own;
    versions.versionView = true;
    d = DecidePDokuDisplay(versions);
    // The three flags are joined by OR inside EXPECT_FALSE, so a single one left on fails the
    // check.
    EXPECT_FALSE(d.newRow || d.copyRow || d.deleteRow) << "version view";
    PDokuDisplayInput versionRow = own;
    // A row that belongs to main row 12 but is shown outside the version view: a new row is still
    // allowed, deleting this one is not. Status 9 and the NULL variant check two more edge cases
    // on the same input.
    versionRow.idIdVersion = 12;
    versionRow.status = 9;
    versionRow.varianteId = QVariant();
    d = DecidePDokuDisplay(versionRow);
    EXPECT_TRUE(d.newRow);
    EXPECT_FALSE(d.deleteRow) << "a version row";
    EXPECT_EQ(d.statusButton, -1) << "an unknown status leaves the buttons";
    EXPECT_FALSE(d.gotoVariant);
}

TEST(DocGrids, ListCellColours) {
    const CellState plain;
    // The expected shade is computed from the window colour and not written as a number, so the
    // cases hold whatever clWindow is.
    const TColor shaded = DarkenColor(clWindow, 15);
    struct Case {
        const char* what;
        const char* field;
        QVariant status, dokuStatus, version, dokuId;
        bool inEditFields, empty;
        TColor brush;
    };
    // The order of the rules shows in the pairs. An empty list gives the window colour before any
    // status is looked at, and a status column keeps its colour on a frozen row. Freezing shades
    // the fields marked as edit fields, so the source box, which is not marked, goes by its link
    // alone. An unknown or missing status falls back to clBtnFace.
    const Case cases[] = {
        {"prototype", "Status", 3, QVariant(), QVariant(), 1, false, false, 0x00FFA0A0u},
        {"unknown status", "Status", 7, QVariant(), QVariant(), 1, false, false, clBtnFace},
        {"empty list", "Status", QVariant(), QVariant(), QVariant(), QVariant(), false, true, clWindow},
        {"register status", "DokuStatus", 0, 5, QVariant(), 1, false, false, 0x00FFC0FFu},
        {"no register document", "DokuStatus", 0, QVariant(), QVariant(), QVariant(), false, false, clBtnFace},
        {"version column", "Version", 0, QVariant(), QVariant(), 1, false, false, shaded},
        {"frozen row, list field", "Bezeichnung", 0, QVariant(), QStringLiteral("A"), 1, true, false, shaded},
        {"frozen row keeps its status colour", "Status", 4, QVariant(), QStringLiteral("A"), 1, true, false, 0x0082CAC9u},
        {"open row, list field", "Bezeichnung", 0, QVariant(), QVariant(), 1, true, false, clWindow},
        {"source box without a link", "QuelleDoku", 0, QVariant(), QVariant(), QVariant(), false, false, shaded},
        {"source box with a link, frozen", "QuelleDoku", 0, QVariant(), QStringLiteral("A"), 1, false, false, clWindow},
    };
    for (const Case& c : cases) {
        PDokuCellInput in;
        in.fieldName = QLatin1String(c.field);
        in.status = c.status;
        in.dokuStatus = c.dokuStatus;
        in.version = c.version;
        in.dokuId = c.dokuId;
        in.inEditFields = c.inEditFields;
        in.datasetEmpty = c.empty;
        EXPECT_EQ(PDokuCellColors(in, plain).brush, c.brush) << c.what;
    }
}

// The fixture runs against a real database of the engine named by the test parameter, with the
// document tables created and seeded anew for a test.
class DocListDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        // The macro has to fill db first, since the next lines take the connection and the engine
        // type from it.
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "dokulist.db");
        conn = db->conn.get();
        // DataBaseTypeIndex is a global that outlives the test. It is saved before it is set to
        // this engine, and TearDown puts it back so that later tests do not run with the wrong
        // type.
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        test::createTables(*db, {QStringLiteral("doku"), QStringLiteral("projektdoku"), QStringLiteral("projekt")});
        test::DokuFixture::seed([this](const QString& sql) { conn->ExecSQL(sql); });
        // Gives row 11 a status of its own, so that the filters on 3 and on 0 return different
        // rows.
        conn->ExecSQL(QStringLiteral("UPDATE projektdoku SET Status=3 WHERE ID=11"));
    }
    void TearDown() override { DataBaseTypeIndex = savedType; }
    // Returns one column in the order the rows arrive, so a comparison also checks the ORDER BY.
    // An invalid id means the statement has no :ID to bind. Values are trimmed, so padding blanks
    // from an engine do not count.
    QStringList rows(const QStringList& lines, const char* field, const QVariant& id = {}) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
        q->SQL().SetText(lines.join(QLatin1Char('\n')));
        if (id.isValid()) q->ParamByName(QStringLiteral("ID"))->SetValue(id);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName(QLatin1String(field))->AsString().trimmed();
        return out;
    }

    // Members are destroyed in reverse order, so db goes before the temporary directory it was set
    // up with; swapping the two lines would reverse that.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    // Borrowed from db, which owns the connection.
    TZConnection* conn = nullptr;
    int savedType = 0;
};

TEST_P(DocListDb, ViewsListTheirRows) {
    struct Case {
        const char* what;
        PDokuViewInput in;
        QStringList ids;
    };
    // Row 14 is a version of row 12: it is missing from the project's list and appears in the
    // version family. Row 12 has no status and is therefore found by the filter on 0.
    const Case cases[] = {
        {"project", ListView(101, false, 0, false), {"11", "12"}},
        {"device", ListView(106, false, 0, false), {"13"}},
        {"no record", ListView(0, false, 0, false), {}},
        {"version family", ListView(101, true, 12, false), {"12", "14"}},
        {"own status 3", ListView(101, false, 0, true, ListChecked({3})), {"11"}},
        {"status 0 lists NULL", ListView(101, false, 0, true, ListChecked({0})), {"12"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rows(PDokuOpenSQL(c.in), "ID"), c.ids) << c.what;
    // Rows 11 and 12 in list order. The left join keeps row 11 although it brings no register
    // name; an inner join would lose it.
    EXPECT_EQ(rows(PDokuOpenSQL(ListView(101, false, 0, false)), "DokuBez"), (QStringList{"", "Schaltplan"}))
        << "the register's columns joined";
    EXPECT_EQ(rows(PDokuRefreshSQL(), "Bezeichnung", 13), QStringList{"Plan"});
    EXPECT_EQ(rows({PDokuSourceNameSQL(1)}, "Bezeichnung"), QStringList{"Schaltplan"});
}

TEST_P(DocListDb, TopicFiltersMatchWholeTopicsAndSubTopics) {
    // The topics are chosen to be confused easily: a topic, its sub-topic after a slash, and a
    // longer word with the same beginning. Row 3 is left untouched and stands for the topic that
    // was never set.
    conn->ExecSQL(QStringLiteral("UPDATE doku SET Thema='Normen' WHERE ID=1"));
    conn->ExecSQL(QStringLiteral("UPDATE doku SET Thema='Normen/DIN' WHERE ID=4"));
    conn->ExecSQL(QStringLiteral("UPDATE doku SET Thema='Normenentwurf' WHERE ID=5"));
    conn->ExecSQL(QStringLiteral("UPDATE doku SET Thema='O''Brien' WHERE ID=6"));
    conn->ExecSQL(QStringLiteral("UPDATE doku SET Thema='' WHERE ID=2"));
    // the filter works on the loaded rows, as the pages use it
    auto matching = [this](const TFilter& f) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
        q->SQL().SetText(QStringLiteral("SELECT ID, Thema FROM doku ORDER BY ID"));
        q->Open();
        // The filter is set before it is switched on, and the loop then starts with First, so the
        // rows read are those that pass.
        q->SetFilter(f);
        q->SetFiltered(true);
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) out << q->Fields(0)->AsString();
        return out;
    };
    EXPECT_EQ(matching(DocTopicFilter(QStringLiteral("Normen"), false, false)), QStringList{"1"});
    // The second argument takes sub-topics along. A bare prefix test would also return row 5,
    // "Normenentwurf"; the match has to end at the name or go on with a slash.
    EXPECT_EQ(matching(DocTopicFilter(QStringLiteral("Normen"), true, false)), (QStringList{"1", "4"}))
        << "sub-topics, not a longer name";
    EXPECT_EQ(matching(DocTopicFilter(QStringLiteral("O'Brien"), false, false)), QStringList{"6"});
    // Read as an SQL pattern this would find rows 1, 4 and 5.
    EXPECT_EQ(matching(DocTopicFilter(QStringLiteral("N%"), true, false)), QStringList{}) << "no wildcard";
    EXPECT_EQ(matching(DocTopicFilter(QString(), false, false)), (QStringList{"2", "3"})) << "empty or NULL";
    // a register row's topic counts on the document lists
    conn->ExecSQL(QStringLiteral("UPDATE projektdoku SET Thema='Normen' WHERE ID=11"));
    std::unique_ptr<TZReadOnlyQuery> list(CreateROQuery(conn));
    list->SQL().SetText(PDokuOpenSQL(ListView(101, false, 0, false)).join(QLatin1Char('\n')));
    list->Open();
    // The third argument lets the joined register topic count too. Row 11 passes by the topic just
    // set on it, row 12 by its linked document 1, whose topic was set to Normen above.
    list->SetFilter(DocTopicFilter(QStringLiteral("Normen"), false, true));
    list->SetFiltered(true);
    EXPECT_EQ(list->RecordCount(), 2) << "own topic and the register's";
}

// Runs the fixture's tests once per engine. The engine name becomes the test name's suffix, so a
// new entry may contain letters, digits and underscores but no hyphen.
INSTANTIATE_TEST_SUITE_P(Engines, DocListDb, ::testing::Values("sqlite", "postgresql", "mysql", "firebird"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
