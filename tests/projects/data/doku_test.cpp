// The document register without widgets: the register statement per view, the duplicate-name
// check, archiving the version rows, unlinking a deleted document, the projects that use a
// document (text and execution on every engine), the lock rules and the status text.
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "doku_fixture.h"
#include "projects/data/doku.h"
#include "testdb.h"
#include "testutil.h"
#include "ui/colors.h"

using namespace vorak;

namespace {

using Items = QList<std::pair<int, bool>>;

Items Checked(std::initializer_list<int> tags) { return test::CheckedStatuses(tags); }

// Without items the menu is an empty list, whereas Checked({}) passes six unchecked entries.
DokuViewInput View(bool archive, bool version, qint64 id, bool filter, Items items = {}) {
    DokuViewInput in;
    in.archive = archive;
    in.versionView = version;
    in.id = id;
    in.filterDown = filter;
    in.items = items;
    return in;
}

// The id matters only in the version view: with 7 the archive view still lists main rows by name,
// while the version view takes row 7 and its versions by ID. Status 0 also matches NULL, so
// checking 0 and 3 gives three conditions. With nothing checked no status line is added, which
// lists all rows instead of none.
TEST(DocRegister, OpenStatementPerView) {
    struct Case {
        DokuViewInput in;
        QStringList lines;
    };
    const Case cases[] = {
        {View(false, false, 0, false),
         {"SELECT * FROM doku", "WHERE (Archiv=0 OR Archiv IS NULL)", "AND (ID_ID_Version IS NULL)", "ORDER BY Bezeichnung"}},
        {View(true, false, 7, false),
         {"SELECT * FROM doku", "WHERE (Archiv=1)", "AND (ID_ID_Version IS NULL)", "ORDER BY Bezeichnung"}},
        {View(false, true, 7, false),
         {"SELECT * FROM doku", "WHERE (Archiv=0 OR Archiv IS NULL)", "AND (ID=7 OR ID_ID_Version=7)", "ORDER BY ID"}},
        {View(false, false, 0, true, Checked({0, 3})),
         {"SELECT * FROM doku", "WHERE (Archiv=0 OR Archiv IS NULL)", "AND (ID_ID_Version IS NULL)",
          " AND (Status=0 OR Status IS NULL OR Status=3)", "ORDER BY Bezeichnung"}},
        {View(false, false, 0, true, Checked({})),
         {"SELECT * FROM doku", "WHERE (Archiv=0 OR Archiv IS NULL)", "AND (ID_ID_Version IS NULL)", "ORDER BY Bezeichnung"}},
        // the filter menu counts only while the filter button is down
        {View(false, false, 0, false, Checked({2})),
         {"SELECT * FROM doku", "WHERE (Archiv=0 OR Archiv IS NULL)", "AND (ID_ID_Version IS NULL)", "ORDER BY Bezeichnung"}},
    };
    for (const Case& c : cases) EXPECT_EQ(DokuOpenSQL(c.in), c.lines) << c.lines.join(QLatin1Char('|')).toStdString();
    // The prefix must reach the NULL test as well, or a join of two tables with a Status column
    // would be ambiguous.
    EXPECT_EQ(DokuStatusLine(Checked({0, 5}), QStringLiteral("p.")),
              QStringLiteral(" AND (p.Status=0 OR p.Status IS NULL OR p.Status=5)"));
}

// A version row leads back to its main row, so (3, 1) gives 1. NULL and 0 as ID_ID_Version both
// mean that the row is a main row itself, and without any row the result is 0.
TEST(DocRegister, ReturnRowIsTheMainRowOfAVersion) {
    EXPECT_EQ(DokuReturnId(3, 1), 1);
    EXPECT_EQ(DokuReturnId(1, QVariant()), 1);
    EXPECT_EQ(DokuReturnId(1, 0), 1);
    EXPECT_EQ(DokuReturnId(QVariant(), QVariant()), 0);
}

// Compares the statement texts exactly, so a changed space or line break fails here even if the
// SQL means the same. What the statements do to the rows is tested in DocRegisterDb.
TEST(DocRegister, StatementsOfPostingAndDeleting) {
    // Id 0 stands for a new document. No row has this ID, so nothing is excluded as the document
    // itself.
    const SqlText dup = DokuDuplicateSQL(0, QStringLiteral("100%"));
    EXPECT_EQ(dup.text(), QStringLiteral("SELECT ID FROM doku WHERE (Archiv=0 OR Archiv IS NULL) AND ID<>0 AND "
                                         "(ID_ID_Version<>0 OR ID_ID_Version IS NULL) AND UPPER(Bezeichnung) = UPPER(:b1) "));
    // params[0] is read next and must exist.
    ASSERT_EQ(dup.params.size(), 1u);
    EXPECT_EQ(dup.params[0].second.toString(), QStringLiteral("100%")) << "the name is a parameter, never statement text";
    EXPECT_EQ(DokuArchiveVersionsSQL(1, 1), QStringLiteral("UPDATE doku SET Archiv=1\nWHERE ID_ID_Version=1"));
    EXPECT_EQ(DokuUnlinkSQL(4), QStringLiteral("UPDATE projektdoku SET Doku_ID = NULL WHERE Doku_ID=4"));
    EXPECT_EQ(DokuUsersReadSQL(1), (QStringList{"SELECT DISTINCT Projekt_ID FROM projektdoku", "WHERE Doku_ID=1",
                                                "AND ID_ID_Version IS NULL"}));
    // An empty list still needs a condition: 0=1 returns no rows, while a statement without WHERE
    // would list every project.
    EXPECT_EQ(DokuUsersSQL({}).join(QString()),
              QStringLiteral("SELECT p.*, l.ArtikelNr, l.ArtikelNr2 FROM projekt p LEFT JOIN bauteilvariante l ON "
                             "(l.ID=p.BauteilVariante_ID) WHERE 0=1 ORDER BY Bezeichnung"));
    // The first two lines are the same as for the empty list, so only the part that depends on the
    // ids is compared.
    EXPECT_EQ(DokuUsersSQL({101, 106}).mid(2), (QStringList{" WHERE p.ID=101", " OR p.ID=106", " ORDER BY Bezeichnung"}));
}

// A version, the archive flag or being a version row closes the row for editing. An empty version
// text counts as no version. The archive box stays usable on an archived main row, so the flag can
// be taken back, and is off only for version rows and in read-only mode. An empty list counts as
// open but has no file buttons, since there is no row to hold a file.
TEST(DocRegister, LockFollowsVersionArchiveAndReadOnlyMode) {
    struct Case {
        const char* what;
        QVariant version, archiv, idIdVersion;
        bool readOnly, empty;
        bool open, pictureRO, fileButtons, archiveBox;
    };
    const Case cases[] = {
        {"plain main row", QVariant(), 0, QVariant(), false, false, true, false, true, true},
        {"empty version text", QStringLiteral(""), QVariant(), QVariant(), false, false, true, false, true, true},
        {"versioned", QStringLiteral("1.0"), 0, QVariant(), false, false, false, true, false, true},
        {"archived", QVariant(), 1, QVariant(), false, false, false, true, false, true},
        {"version row", QStringLiteral("A"), 0, 1, false, false, false, true, false, false},
        {"read-only mode", QVariant(), 0, QVariant(), true, false, false, false, false, false},
        {"empty list", QVariant(), QVariant(), QVariant(), false, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        DokuLockInput in;
        in.version = c.version;
        in.archiv = c.archiv;
        in.idIdVersion = c.idIdVersion;
        in.readOnlyMode = c.readOnly;
        in.empty = c.empty;
        const DokuLock d = DecideDokuLock(in);
        EXPECT_EQ(d.open, c.open) << c.what;
        EXPECT_EQ(d.pictureReadOnly, c.pictureRO) << c.what;
        EXPECT_EQ(d.fileButtons, c.fileButtons) << c.what;
        EXPECT_EQ(d.archiveBox, c.archiveBox) << c.what;
    }
}

// NULL is read as status 0 in the field Status but gives no text in DokuStatus. Status 7 expects
// "7" although the hint function would answer "hint7", so a number without a button must not be
// looked up.
TEST(DocRegister, StatusTextFromTheButtonsHints) {
    // Status 4 gets an empty hint, to show that the text then stays empty and does not fall back
    // to the number.
    const auto hint = [](int v) { return v == 4 ? QString() : QStringLiteral("hint%1").arg(v); };
    struct Case {
        bool empty;
        const char* field;
        QVariant status;
        QString text;
    };
    const Case cases[] = {
        {false, "Status", 2, QStringLiteral("hint2")},
        {false, "Status", QVariant(), QStringLiteral("hint0")},  // NULL counts as not released
        {false, "DokuStatus", QVariant(), QString()},            // a document row without a register link
        {false, "dokustatus", 3, QStringLiteral("hint3")},
        {false, "Status", 4, QString()},                         // an empty hint
        {false, "Status", 7, QStringLiteral("7")},
        {true, "Status", 2, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DokuStatusText(c.empty, QLatin1String(c.field), c.status, hint), c.text)
            << c.field << " " << c.status.toString().toStdString();
}

// Three rules meet here. The Status column shows the status colour even on a frozen row. A frozen
// row greys only the columns marked as edit fields, so AendDatum stays plain. The Archiv column
// goes grey for version rows and in read-only mode. An empty list gets no status colour, although
// a NULL status alone might look like status 0.
TEST(DocGrids, RegisterCellColours) {
    // The starting state handed to the function. clWindow is expected wherever no rule changes the
    // brush.
    const CellState plain;
    struct Case {
        const char* what;
        const char* field;
        QVariant status, version, idIdVersion;
        bool inEditFields, readOnlyMode, empty;
        TColor brush;
    };
    const Case cases[] = {
        {"prototype", "Status", 3, QVariant(), QVariant(), false, false, false, 0x00FFA0A0u},
        {"released", "status", 2, QVariant(), QVariant(), false, false, false, 0x00A0FFA0u},
        {"unknown status", "Status", 7, QVariant(), QVariant(), false, false, false, clBtnFace},
        {"empty list", "Status", QVariant(), QVariant(), QVariant(), false, false, true, clWindow},
        {"frozen row keeps its status colour", "Status", 1, QStringLiteral("1.0"), QVariant(), true, false, false,
         0x00A0FFFFu},
        {"frozen row, lockable column", "Bezeichnung", 1, QStringLiteral("1.0"), QVariant(), true, false, false, clBtnFace},
        {"frozen row, other column", "AendDatum", 1, QStringLiteral("1.0"), QVariant(), false, false, false, clWindow},
        {"open row", "Bezeichnung", 1, QVariant(), QVariant(), true, false, false, clWindow},
        {"archive box of a version row", "Archiv", 1, QVariant(), 1, false, false, false, clBtnFace},
        {"archive box in read-only mode", "Archiv", 1, QVariant(), QVariant(), false, true, false, clBtnFace},
        {"archive box of a main row", "Archiv", 1, QVariant(), QVariant(), false, false, false, clWindow},
    };
    for (const Case& c : cases) {
        DokuCellInput in;
        in.fieldName = QLatin1String(c.field);
        in.status = c.status;
        in.version = c.version;
        in.idIdVersion = c.idIdVersion;
        in.inEditFields = c.inEditFields;
        in.readOnlyMode = c.readOnlyMode;
        in.datasetEmpty = c.empty;
        EXPECT_EQ(DokuRegisterCellColors(in, plain).brush, c.brush) << c.what;
    }
}

// Runs the register statements on each engine against a newly seeded database, so a test may
// change rows without affecting the next one.
class DocRegisterDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "doku.db");
        conn = db->conn.get();
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        // bauteilvariante stays empty but must exist, because the statement for the using projects
        // joins it. The left join keeps the projects without a variant.
        test::createTables(*db, {QStringLiteral("doku"), QStringLiteral("projektdoku"), QStringLiteral("projekt"),
                                 QStringLiteral("bauteilvariante")});
        test::DokuFixture::seed([this](const QString& sql) { conn->ExecSQL(sql); });
    }
    // The engine type is a global and would otherwise leak into later tests.
    void TearDown() override { DataBaseTypeIndex = savedType; }
    // Runs a statement and returns one column in the order delivered. Nothing is sorted here, so
    // the callers also check ORDER BY. The values are trimmed so that padding at their ends does
    // not matter in the comparison. Parameters must be set before Open, which runs the query.
    QStringList rows(const QStringList& lines, const char* field, const std::vector<std::pair<QString, QVariant>>& params = {}) {
        std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(conn));
        q->SQL().SetText(lines.join(QLatin1Char('\n')));
        for (const auto& [n, v] : params) q->ParamByName(n)->SetValue(v);
        q->Open();
        QStringList out;
        for (q->First(); !q->Eof(); q->Next()) out << q->FieldByName(QLatin1String(field))->AsString().trimmed();
        return out;
    }
    // Passes the name on as a parameter, the same way the statement text expects it.
    QStringList duplicates(qint64 id, const QString& name) {
        const SqlText s = DokuDuplicateSQL(id, name);
        return rows(s.lines, "ID", s.params);
    }

    // Must stay before db, so that the database is destroyed first.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
    int savedType = 0;
};

// Layout has a version but no ID_ID_Version, so it is a main row and is listed. For the version
// view DokuReturnId(3, 1) gives 1, and rows 1, 2 and 3 carry the same name. Id 0 matches no row,
// so that view is empty. The filter on status 0 finds Handbuch, whose status is NULL.
TEST_P(DocRegisterDb, ViewsListTheirRows) {
    struct Case {
        const char* what;
        DokuViewInput in;
        QStringList names;
    };
    const Case cases[] = {
        {"all up", View(false, false, 0, false), {"Handbuch", "Layout", "Schaltplan"}},
        {"archive down", View(true, false, 0, false), {"Stückliste"}},
        {"version view on a version row's main row", View(false, true, DokuReturnId(3, 1), false),
         {"Schaltplan", "Schaltplan", "Schaltplan"}},
        {"version view, never open before", View(false, true, 0, false), {}},
        {"only 'nicht freigegeben'", View(false, false, 0, true, Checked({0})), {"Handbuch"}},
        {"filter down, nothing checked", View(false, false, 0, true, Checked({})), {"Handbuch", "Layout", "Schaltplan"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rows(DokuOpenSQL(c.in), "Bezeichnung"), c.names) << c.what;
    EXPECT_EQ(rows(DokuOpenSQL(View(false, true, 1, false)), "ID"), (QStringList{"1", "2", "3"})) << "by ID";
}

// Only rows that are not archived are compared, and the whole name must match apart from case. For
// document 1 the statement leaves out row 1 by its ID and rows 2 and 3 by their ID_ID_Version. For
// document 5 all three are found, as they belong to another document.
TEST_P(DocRegisterDb, DuplicateNamesAreWholeNamesAmongActiveOnes) {
    // With LIKE, both "100%" and "100_Ohm" would match this name. The comparison must find
    // neither.
    conn->ExecSQL(QStringLiteral("INSERT INTO doku (ID, Bezeichnung) VALUES (7, '100 Ohm')"));
    struct Case {
        const char* what;
        qint64 id;
        const char* name;
        QStringList found;
    };
    const Case cases[] = {
        {"new namesake of an archived document", 0, "Stückliste", {}},
        {"new, other case", 0, "schaltplan", {"1", "2", "3"}},
        {"a percent sign is a character", 0, "100%", {}},
        {"an underscore is a character", 0, "100_Ohm", {}},
        {"the document itself with its versions", 1, "Schaltplan", {}},
        {"another document's version rows count", 5, "Schaltplan", {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        QStringList found = duplicates(c.id, QString::fromUtf8(c.name));
        // The duplicate statement has no ORDER BY, so the order is made fixed here.
        found.sort();
        EXPECT_EQ(found, c.found) << c.what;
    }
}

// The steps change the same rows, so their order matters: the users are read first, because
// unlinking empties the column they are found by. Document 1 is linked by rows 12, 13 and 14, but
// 14 is a version copy, which leaves projects 101 and 106.
TEST_P(DocRegisterDb, UsersArchivingAndUnlinking) {
    EXPECT_EQ(rows(DokuUsersReadSQL(1), "Projekt_ID").size(), 2) << "version copies of a link do not count";
    QList<qint64> ids;
    // Asked from version row 2, the search has to go through main row 1, because the links in the
    // fixture point there.
    for (const QString& s : rows(DokuUsersReadSQL(DokuReturnId(2, 1)), "Projekt_ID")) ids << s.toLongLong();
    // Ordered by name, so project 106 comes before 101.
    EXPECT_EQ(rows(DokuUsersSQL(ids), "Bezeichnung"), (QStringList{"Messgerät", "Netzteil"}));
    EXPECT_EQ(rows(DokuUsersSQL({}), "Bezeichnung"), QStringList{});
    // Touches the versions 2 and 3 but not main row 1. Row 4 is in the result because the fixture
    // archives it.
    conn->ExecSQL(DokuArchiveVersionsSQL(1, 1));
    EXPECT_EQ(rows({QStringLiteral("SELECT ID FROM doku WHERE Archiv=1 ORDER BY ID")}, "ID"), (QStringList{"2", "3", "4"}));
    // Clears the link in 12, 13 and 14. Row 11 never had one, so no link remains, while all four
    // rows are still there.
    conn->ExecSQL(DokuUnlinkSQL(1));
    EXPECT_EQ(rows({QStringLiteral("SELECT COUNT(*) AS n FROM projektdoku WHERE Doku_ID IS NOT NULL")}, "n"), QStringList{"0"});
    EXPECT_EQ(rows({QStringLiteral("SELECT COUNT(*) AS n FROM projektdoku")}, "n"), QStringList{"4"}) << "rows kept";
}

// The suffix shows which engine a failing test ran on.
INSTANTIATE_TEST_SUITE_P(Engines, DocRegisterDb, ::testing::Values("sqlite", "postgresql", "mysql", "firebird"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

// The panel keeps its wanted width unless that leaves the register less than 30 pixels: 400 in a
// client width of 200 becomes 170, while 100 fits and stays. The result never drops below 1, so a
// client width of 20, where 20 - 30 is negative, and a wanted width of 0 both give 1.
TEST(DocRegister, UsersPanelLeavesTheRegisterItsRoom) {
    struct Case {
        int panel, client, width;
    };
    const Case cases[] = {{400, 200, 170}, {100, 200, 100}, {400, 20, 1}, {0, 500, 1}};
    for (const Case& c : cases) EXPECT_EQ(DokuUsersPanelWidth(c.panel, c.client), c.width) << c.panel << "/" << c.client;
}
