// Versions, copies and moves of projects and devices: the copy name among rows of one kind,
// the version items' captions and enable rules, the frozen copy with its pictures, the
// marks on positions in work, and the move of a row with its frozen copies.
#include <gtest/gtest.h>

#include "../../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "projects/data/projektrecords.h"
#include "projects/data/projversion.h"
#include "tablerows.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Gives each test fresh projekt, projektpos and foto tables on the engine named by the parameter.
// DataBaseTypeIndex is global, so SetUp saves it before switching and TearDown puts it back;
// otherwise later tests would run with the wrong engine type.
class ProjVersionDb : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        SCHEMA_SCRATCH_ENGINE(db, GetParam(), tmp, "projversion.db");
        conn = db->conn.get();
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        test::createTables(*db, {QStringLiteral("projekt"), QStringLiteral("projektpos"), QStringLiteral("foto")});
    }
    void TearDown() override { DataBaseTypeIndex = savedType; }
    void exec(std::initializer_list<const char*> rows) {
        for (const char* r : rows) conn->ExecSQL(QString::fromUtf8(r));
    }
    QStringList rows(const QString& sql) { return test::tableRows(*conn, sql); }

    // Declared before db and therefore destroyed after it, so the directory outlives the database.
    // conn is only borrowed from db.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    TZConnection* conn = nullptr;
    int savedType = 0;
};

TEST_P(ProjVersionDb, CopyNameCountsOnlyRowsOfTheSameKind) {
    exec({"INSERT INTO projekt (ID, Typ, Bezeichnung) VALUES (1, 0, 'Steuerung')",
          "INSERT INTO projekt (ID, Typ, Bezeichnung) VALUES (2, NULL, 'Steuerung (copy)')",
          "INSERT INTO projekt (ID, Typ, Bezeichnung) VALUES (3, 1, 'Steuerung (copy 1)')"});
    // For kind 0, "Steuerung (copy)" is taken by row 2, whose NULL type counts as 0, so the next
    // name is "(copy 1)"; row 3 has that name but is a device. A source ending in "(copy)" is
    // first cut back to its base name, one ending in "(copy 1)" is not, and neither is " (copy)",
    // which has no name in front. Among devices only "(copy 1)" exists, so "(copy)" is free.
    const struct {
        const char* source;
        const char* kind;
        const char* copy;
    } cases[] = {
        {"Steuerung", "(Typ=0 OR Typ IS NULL)", "Steuerung (copy 1)"},  // the device does not count
        {"Steuerung (copy)", "(Typ=0 OR Typ IS NULL)", "Steuerung (copy 1)"},
        {"Steuerung (copy 1)", "(Typ=0 OR Typ IS NULL)", "Steuerung (copy 1) (copy)"},
        {" (copy)", "(Typ=0 OR Typ IS NULL)", " (copy) (copy)"},
        {"Steuerung", "(Typ=1)", "Steuerung (copy)"},
        {"Steuerung (copy)", "(Typ=1)", "Steuerung (copy)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FreeProjektCopyName(*conn, QLatin1String(c.kind), QString::fromUtf8(c.source)), QString::fromUtf8(c.copy))
            << c.source << " " << c.kind;
}

TEST_P(ProjVersionDb, FrozenCopyKeepsTheMarkAndGetsItsOwnPictures) {
    // Picture 50 is the head of a set and 51 its member through ID_ID; the record refers to the
    // head alone, so copying the set means following that link.
    exec({"INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (50, 0, 'jpg')",
          "INSERT INTO foto (ID, ID_ID, BildTyp) VALUES (51, 50, 'png')",
          "INSERT INTO projekt (ID, IDGUID, Typ, Bezeichnung, ProjektVersion_ID, Foto_ID, SNr) "
          "VALUES (7, '{G7}', 1, 'Serie', 30, 50, 'S-7')"});
    std::unique_ptr<TZReadOnlyQuery> src(CreateROQuery(conn));
    src->SQL().SetText(QStringLiteral("SELECT * FROM projekt WHERE ID=7"));
    src->Open();
    const qint64 copy = InsertFrozenCopy(*conn, QStringLiteral("projekt"), *src, 7);
    // Stops the test here on failure, because the queries below look the copy up by this id.
    ASSERT_GT(copy, 0);
    ASSERT_NE(copy, 7);
    // The copy keeps version mark 30 and the serial number, and ID_ID_Version points back to
    // source row 7.
    EXPECT_EQ(rows(QStringLiteral("SELECT Typ, Bezeichnung, ProjektVersion_ID, ID_ID_Version, SNr FROM projekt WHERE ID=%1")
                       .arg(copy)),
              QStringList{QStringLiteral("1|Serie|30|7|S-7")});
    EXPECT_NE(rows(QStringLiteral("SELECT IDGUID FROM projekt WHERE ID=%1").arg(copy)), QStringList{QStringLiteral("{G7}")});
    // a new head with a new member; the source's set stays as it was
    const QStringList pictures = rows(QStringLiteral("SELECT f.BildTyp FROM foto f, projekt p WHERE p.ID=%1 AND "
                                                     "(f.ID=p.Foto_ID OR f.ID_ID=p.Foto_ID) ORDER BY f.BildTyp")
                                          .arg(copy));
    EXPECT_EQ(pictures, (QStringList{QStringLiteral("jpg"), QStringLiteral("png")}));
    // Two original pictures plus two new ones; sharing the old set would leave the count at 2.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM foto")), QStringList{QStringLiteral("4")});
    EXPECT_NE(rows(QStringLiteral("SELECT Foto_ID FROM projekt WHERE ID=%1").arg(copy)), QStringList{QStringLiteral("50")});
}

TEST_P(ProjVersionDb, MarksGoOnlyOnPositionsInWork) {
    exec({"INSERT INTO projektpos (ID, Projekt_ID, ProjektVersion_ID, Bezeichnung) VALUES (1, 5, NULL, 'a')",
          "INSERT INTO projektpos (ID, Projekt_ID, ProjektVersion_ID, Bezeichnung) VALUES (2, 5, 0, 'b')",
          "INSERT INTO projektpos (ID, Projekt_ID, ProjektVersion_ID, Bezeichnung) VALUES (3, 5, 11, 'c')",
          "INSERT INTO projektpos (ID, Projekt_ID, ProjektVersion_ID, Bezeichnung) VALUES (4, 6, NULL, 'd')"});
    // Marks the positions of project 5 with version 12. NULL and 0 both count as in work, so rows
    // 1 and 2 change; row 3 keeps its earlier version 11 and row 4 belongs to project 6.
    conn->ExecSQL(MarkPositionsSQL(12, 5).join(QLatin1Char('\n')));
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, ProjektVersion_ID FROM projektpos ORDER BY ID")),
              (QStringList{QStringLiteral("1|12"), QStringLiteral("2|12"), QStringLiteral("3|11"), QStringLiteral("4|NULL")}));
}

TEST_P(ProjVersionDb, MoveTakesTheFrozenCopiesAlongAndSeesSubRecords) {
    // Rows 3 and 4 are frozen copies of 2 through ID_ID_Version but hang under parent 1 like 2
    // itself. That is why 2 has no sub-records, and why a move has to find the copies by
    // ID_ID_Version.
    exec({"INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung) VALUES (1, NULL, 1, 'Oben')",
          "INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung) VALUES (2, 1, 1, 'Gerät')",
          "INSERT INTO projekt (ID, ID_ID, ID_ID_Version, Typ, Bezeichnung) VALUES (3, 1, 2, 1, 'Gerät')",
          "INSERT INTO projekt (ID, ID_ID, ID_ID_Version, Typ, Bezeichnung) VALUES (4, 1, 2, 1, 'Gerät')",
          "INSERT INTO projekt (ID, ID_ID, Typ, Bezeichnung) VALUES (5, NULL, 1, 'Andere')"});
    EXPECT_TRUE(HasSubRecords(*conn, 1));
    EXPECT_FALSE(HasSubRecords(*conn, 2));
    conn->ExecSQL(MoveKindSQL(0, 2));
    // Row 2 and both copies get type 0 and lose their parent, since record 1 stays a device; rows
    // 1 and 5 are untouched.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Typ, ID_ID FROM projekt ORDER BY ID")),
              (QStringList{QStringLiteral("1|1|NULL"), QStringLiteral("2|0|NULL"), QStringLiteral("3|0|NULL"),
                           QStringLiteral("4|0|NULL"), QStringLiteral("5|1|NULL")}));
}

// Runs each TEST_P once per engine and puts the engine name into the test name, which allows only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, ProjVersionDb, ::testing::Values("sqlite", "postgresql", "mysql", "firebird"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ProjVersion, ItemCaptions) {
    EXPECT_EQ(VersionItemCaption(QStringLiteral("Serie"), QStringLiteral("V2"), QStringLiteral("A")), QStringLiteral("Serie (V2 A)"));
    EXPECT_EQ(VersionItemCaption(QStringLiteral("Serie"), QStringLiteral("V2"), QString()), QStringLiteral("Serie (V2)"));
}

// Creating needs a row without a mark, changing needs a mark equal to the newest version, and
// read-only mode forbids both. In the last case mark 8 is the newest, but idIdVersion 5 makes the
// row a frozen copy, so changing stays off. Showing needs just a row.
TEST(ProjVersion, MenuRules) {
    const struct {
        bool rows, readOnly;
        qint64 mark, idIdVersion, newest;
        bool create, change, show;
    } cases[] = {
        {false, false, 0, 0, 0, false, false, false},  // empty list
        {true, false, 0, 0, 0, true, false, true},     // in work, no version
        {true, false, 0, 0, 9, true, false, true},     // in work after "Version ändern"
        {true, true, 0, 0, 0, false, false, true},     // read-only
        {true, false, 9, 0, 9, false, true, true},     // released under the newest
        {true, true, 9, 0, 9, false, false, true},
        {true, false, 8, 0, 9, false, false, true},    // released under an older version
        {true, false, 8, 5, 8, false, false, true},    // frozen copy
    };
    for (const auto& c : cases) {
        VersionMenuInput in;
        in.rows = c.rows;
        in.readOnlyMode = c.readOnly;
        in.mark = c.mark;
        in.idIdVersion = c.idIdVersion;
        in.newest = c.newest;
        const VersionMenu m = DecideVersionMenu(in);
        EXPECT_EQ(std::tuple(m.create, m.change, m.show), std::tuple(c.create, c.change, c.show))
            << c.rows << c.readOnly << " mark " << c.mark << " frozen " << c.idIdVersion << " newest " << c.newest;
    }
}

}  // namespace
