// The packages page without widgets: footprint references, snippets and libraries, cell
// colours, the package-type tree and the delete rule on SQLite and the loopback servers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "../database/schema_testdb.h"
#include "bauteil_fixture.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dataset.h"
#include "database/dbtypes.h"
#include "foundation/uErrMessages.h"
#include "parts/gehause.h"
#include "testdb.h"
#include "testutil.h"
#include "ui/uitexts.h"

using namespace vorak;

namespace {

// Covers the package functions from pure text up to database writes. The first tests feed value
// tables to the functions for library references, footprint files, cell colours and the type tree.
// The delete tests then open a dataset wired to GehauseBeforeDeleteAsk and GehauseBeforeDelete and
// run on SQLite, PostgreSQL and MariaDB. There the question comes first, then the writes on
// variants and pictures, then the delete itself, and the tests check the database after each
// outcome.
QVariant none() { return QVariant(); }

}  // namespace

TEST(PackagesLibraryRef, DisplayJoinsTheStringMembers) {
    QString ten = QStringLiteral("{");
    QStringList tenShown;
    // Ten members are needed to catch sorting by key text, which would put F10 between F1 and F2.
    for (int i = 1; i <= 10; ++i) {
        ten += QStringLiteral("%1\"F%2\":\"L:%2\"").arg(i > 1 ? QStringLiteral(",") : QString()).arg(i);
        tenShown << QStringLiteral("L:%1").arg(i);
    }
    ten += QLatin1Char('}');
    struct Case {
        QVariant stored;
        QString shown;
        QStringList lines;
    };
    // Only string members of an object count: the number 7 under F2 is skipped and leaves no gap
    // between a:x and c:z. Valid JSON that is not an object, such as an array or a bare string,
    // gives nothing.
    const Case cases[] = {
        {QStringLiteral(R"({"F1":"a:x","F2":"b:y"})"), QStringLiteral("a:x|b:y"), {QStringLiteral("a:x"), QStringLiteral("b:y")}},
        {QStringLiteral(R"({ "F1" : "a:x", "F2" : 7, "F3" : "c:z" })"), QStringLiteral("a:x|c:z"),
         {QStringLiteral("a:x"), QStringLiteral("c:z")}},
        {none(), QString(), {}},
        {QStringLiteral("[1,2]"), QString(), {}},
        {QStringLiteral("\"text\""), QString(), {}},
        // a stored text that is no JSON is shown and offered as it is
        {QStringLiteral("not json"), QStringLiteral("not json"), {QStringLiteral("not json")}},
        {ten, tenShown.join(QLatin1Char('|')), tenShown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LibraryRefDisplay(c.stored), c.shown) << c.stored.toString().toStdString();
        EXPECT_EQ(LibraryRefLines(c.stored), c.lines) << c.stored.toString().toStdString();
    }
}

TEST(PackagesLibraryRef, EditorLinesBecomeNumberedMembers) {
    struct Case {
        QStringList lines;
        QVariant stored;
    };
    // Lines are trimmed, empty ones dropped and repeats removed without regard to case, the first
    // spelling staying. Numbers are given after that, so b:y in the fourth line becomes F2. When
    // no line is left the result is NULL and not an empty object.
    const Case cases[] = {
        {{QStringLiteral(" a:x "), QStringLiteral("A:X"), QString(), QStringLiteral("b:y")},
         QStringLiteral(R"({ "F1" : "a:x", "F2" : "b:y" })")},
        {{QStringLiteral(" Pkg:SOIC-8"), QStringLiteral("pkg:soic-8 "), QStringLiteral("PKG:SOIC-8"), QString()},
         QStringLiteral(R"({ "F1" : "Pkg:SOIC-8" })")},
        {{QString(), QStringLiteral("   ")}, none()},
        {{}, none()},
        {{QStringLiteral("q\"uote")}, QStringLiteral(R"({ "F1" : "q\"uote" })")},
    };
    for (const Case& c : cases) {
        const QVariant v = LibraryRefFromLines(c.lines);
        EXPECT_EQ(v.isNull(), c.stored.isNull()) << c.lines.join(QLatin1Char('/')).toStdString();
        EXPECT_EQ(v.toString(), c.stored.toString());
    }
    // ten lines keep their order, F10 after F9
    QStringList many;
    // A round trip through the stored text: the lines must come back in the order they were
    // entered.
    for (int i = 1; i <= 10; ++i) many << QStringLiteral("L:%1").arg(i);
    EXPECT_EQ(LibraryRefLines(LibraryRefFromLines(many)), many);
}

TEST(PackagesFootprints, SnippetsComeFromTheLibrarysDirectory) {
    test::TempDir tmp;
    const QString one = tmp.path() + QStringLiteral("/one/"), two = tmp.path() + QStringLiteral("/two/");
    // Creates an empty file with its directories, as only the names matter here. The lambda
    // returns nothing because ASSERT_TRUE leaves the function with a plain return.
    auto touch = [](const QString& file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // Pkg.pretty exists under both directories with different content, so a result shows which
    // directory was read. The text file checks that only .kicad_mod files become snippets.
    touch(one + QStringLiteral("Pkg.pretty/QFN-16.kicad_mod"));
    touch(two + QStringLiteral("Pkg.pretty/SOT-23.kicad_mod"));
    touch(two + QStringLiteral("Pkg.pretty/SOIC-8.kicad_mod"));
    touch(two + QStringLiteral("Pkg.pretty/readme.txt"));
    touch(two + QStringLiteral("Other.pretty/X.kicad_mod"));
    const QStringList dirs{one, two};
    struct Case {
        QStringList dirs;
        int index;
        QString library;
        QStringList snippets;
    };
    // Snippets come out sorted by name: SOT-23 was created before SOIC-8 but is expected after it.
    // The QFN-16 of the first directory must not appear for index 1, since the directories are not
    // merged.
    const Case cases[] = {
        {dirs, 1, QStringLiteral("Pkg"), {QStringLiteral("Pkg:SOIC-8"), QStringLiteral("Pkg:SOT-23")}},
        {dirs, -1, QStringLiteral("Pkg"), {QStringLiteral("Pkg:QFN-16")}},  // not in the list: the first directory
        {dirs, 5, QStringLiteral("Pkg"), {QStringLiteral("Pkg:QFN-16")}},
        {dirs, 0, QStringLiteral("Missing"), {}},
        {dirs, 1, QString(), {}},
        {{}, 0, QStringLiteral("Pkg"), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FootprintSnippets(c.dirs, c.index, c.library), c.snippets) << c.library.toStdString() << c.index;

    // the libraries: the first directory wins a repeated name, the repeat is reported
    TZConnection conn(QStringLiteral("packages_libs"));
    test::OpenPartsSchemaCopy(conn, tmp);
    QStringList ignored;
    // Each item keeps the index of its directory in dirs: Pkg is found at 0 and again at 1, so
    // Pkg@0 stays and the second path goes into ignored.
    const std::vector<CaseLibItem> items = CaseLibItems(conn, dirs, &ignored);
    QStringList got;
    for (const CaseLibItem& i : items) got << QStringLiteral("%1@%2").arg(i.name).arg(i.dir);
    EXPECT_EQ(got, (QStringList{QStringLiteral("Pkg@0"), QStringLiteral("Other@1")}));
    EXPECT_EQ(ignored, QStringList{QStringLiteral("W: KiCAD Footprint file ignored: ") + two + QStringLiteral("Pkg.pretty")});
    // without directories the stored libraries are offered
    conn.ExecSQL(QStringLiteral("INSERT INTO gehause (Bezeichnung, Library) VALUES ('a', 'Zeta'), ('b', 'Alpha'), ('c', NULL), ('d', 'Zeta')"));
    // The name Zeta is stored twice and offered once, NULL is left out and the names are sorted.
    // With no directory behind them the items carry -1.
    got.clear();
    for (const CaseLibItem& i : CaseLibItems(conn, {})) got << QStringLiteral("%1@%2").arg(i.name).arg(i.dir);
    EXPECT_EQ(got, (QStringList{QStringLiteral("Alpha@-1"), QStringLiteral("Zeta@-1")}));
}

TEST(PackagesColours, StatusAndReferenceColumns) {
    struct Case {
        const char* field;
        QVariant status;
        std::optional<TColor> colour;
    };
    // NULL and 0 differ: no status gives the window colour, status 0 the button face. Values
    // outside the known range, here 8 and -1, fall back to the button face as well. The field name
    // is matched without regard to case, and an empty optional means the column gets no colour of
    // its own.
    const Case cases[] = {
        {"Status", none(), clWindow},    {"Status", 0, clBtnFace},       {"Status", 3, TColor(0xA0A0FF)},
        {"Status", 7, TColor(0x00B0FF)}, {"Status", 8, clBtnFace},       {"Status", -1, clBtnFace},
        {"status", 1, TColor(0xA0FFA0)}, {"LibraryRef", 3, clBtnFace},   {"Bezeichnung", 3, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GehauseCellColor(QLatin1String(c.field), c.status), c.colour) << c.field << " " << c.status.toInt();
    EXPECT_EQ(GehauseStatusText(5), QStringLiteral("Wunsch"));
    // A status without a text is shown as its number, while NULL gives an empty text.
    EXPECT_EQ(GehauseStatusText(9), QStringLiteral("9"));
    EXPECT_EQ(GehauseStatusText(none()), QString());
}

namespace {

// Writes the tree as one line so that its shape can be compared in one go: children follow their
// parent in parentheses, as in SMD(0805,1206).
QString describe(const std::vector<TypAuswahlNode>& nodes) {
    QStringList parts;
    for (const TypAuswahlNode& n : nodes)
        parts << (n.children.empty() ? n.text : n.text + QStringLiteral("(") + describe(n.children) + QStringLiteral(")"));
    return parts.join(QLatin1Char(','));
}

// Depth first, a node before its children, and the first match wins. 0 means not found, which also
// ends the search in a subtree, so this relies on node ids that are not 0.
int idOf(const std::vector<TypAuswahlNode>& nodes, const QString& text) {
    for (const TypAuswahlNode& n : nodes) {
        if (n.text == text) return n.id;
        if (int id = idOf(n.children, text)) return id;
    }
    return 0;
}

}  // namespace

TEST(PackagesTypeFilter, TypesBecomeATreeWithTheCurrentTypeSelected) {
    // The values cover the odd spellings: a leading slash gives no empty parent, and blanks around
    // the parts are cut, so " SMD / 2010 " lands under the same SMD node as 0805. The NULL at the
    // front becomes the node of three blanks.
    const QVariantList values{none(), QStringLiteral("SMD/0805"), QStringLiteral("SMD/1206"), QStringLiteral("/THT"),
                              QStringLiteral(" SMD / 2010 ")};
    struct Case {
        QVariant current;
        QString selected;
    };
    const Case cases[] = {{QStringLiteral("SMD/1206"), QStringLiteral("1206")},
                          {none(), QStringLiteral("   ")},
                          {QStringLiteral("/THT"), QStringLiteral("THT")},
                          {QStringLiteral("Unbekannt"), QString()}};
    for (const Case& c : cases) {
        const GehauseTypTree t = BuildGehauseTypTree(values, c.current);
        EXPECT_EQ(describe(t.nodes), QStringLiteral("   ,SMD(0805,1206,2010),THT"));
        // A missing selection becomes -1 and a missing node 0, so two failures cannot compare as
        // equal.
        if (c.selected.isEmpty())
            EXPECT_FALSE(t.selectedId);
        else
            EXPECT_EQ(t.selectedId.value_or(-1), idOf(t.nodes, c.selected)) << c.selected.toStdString();
        // The path is built from the cleaned parts and not copied from the stored value, so /THT
        // gives THT. SMD has a path too, although it is not among the values and exists only as a
        // parent.
        EXPECT_EQ(t.paths.value(idOf(t.nodes, QStringLiteral("0805"))), QStringLiteral("SMD/0805"));
        EXPECT_EQ(t.paths.value(idOf(t.nodes, QStringLiteral("SMD"))), QStringLiteral("SMD"));
        EXPECT_EQ(t.paths.value(idOf(t.nodes, QStringLiteral("THT"))), QStringLiteral("THT"));
        EXPECT_EQ(t.paths.value(idOf(t.nodes, QStringLiteral("   "))), QString());
    }
    // without an empty first value there is no node for packages without type
    EXPECT_EQ(describe(BuildGehauseTypTree({QStringLiteral("A/B")}, none()).nodes), QStringLiteral("A(B)"));
    EXPECT_TRUE(BuildGehauseTypTree({}, none()).nodes.empty());
}

// ---- delete rule on every engine ------------------------------------------------------------

namespace {

// Fixture that runs each delete test once per engine, the engine's name being the test parameter.
// It creates just the four tables the delete rule touches and records the dialogs instead of
// showing them.
class PackagesDelete : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        if (kind == QLatin1String("sqlite")) {
            db = test::ScratchDb::sqlite(tmp.file(QStringLiteral("packages.db")));
        } else {
            VORAK_REQUIRE_SERVER(server, GetParam());
            QString error;
            db = test::ScratchDb::server(server, &error);
            ASSERT_TRUE(db) << error.toStdString();
        }
        conn = db->conn.get();
        test::createTables(*db, {QStringLiteral("bauteil"), QStringLiteral("bauteilvariante"), QStringLiteral("gehause"),
                                 QStringLiteral("foto")});
        // The database type is a global of the program; the old value is kept so that TearDown can
        // put it back for the tests that follow.
        savedType = DataBaseTypeIndex;
        DataBaseTypeIndex = db->type;
        Dialogs::setInstance(&dialogs);
    }
    void TearDown() override {
        Dialogs::setInstance(nullptr);
        DataBaseTypeIndex = savedType;
        // The dataset is closed here, while the connection it uses is still open.
        q.reset();
    }
    // Runs an INSERT and returns the new row's ID. The table name is taken as the third word of
    // the statement, so "INSERT INTO foto (" gives foto; it needs single blanks and a blank before
    // the bracket. MAX(ID) is the new row as long as the IDs ascend and nobody else writes to the
    // scratch database.
    qint64 insert(const QString& sql) {
        conn->ExecSQL(sql);
        QSqlQuery r(conn->Handle());
        r.exec(QStringLiteral("SELECT MAX(ID) FROM ") + sql.section(QLatin1Char(' '), 2, 2));
        return r.next() ? r.value(0).toLongLong() : 0;
    }
    // A failed query gives -1, which no COUNT can return, so a broken statement does not pass for
    // zero rows.
    int count(const QString& sql) {
        QSqlQuery r(conn->Handle());
        return r.exec(sql) && r.next() ? r.value(0).toInt() : -1;
    }
    // The package list as the page has it, with the delete rule's question and its writes.
    void openPackages() {
        q = std::make_unique<TZQuery>();
        q->SetName(QStringLiteral("qGehause"));
        q->SetConnection(conn);
        q->SQL().SetText(QStringLiteral("SELECT * FROM gehause ORDER BY ID"));
        // The two handlers are separate steps of Delete: the first asks and may refuse, the second
        // does the writes that must come before the row goes.
        q->BeforeDeleteAsk = [this](TDataSet& ds) { GehauseBeforeDeleteAsk(ds, *conn); };
        q->BeforeDelete = [this](TDataSet& ds) { GehauseBeforeDelete(ds, *conn); };
        q->Open();
    }
    // Deletes the current package; false when the delete was refused or failed.
    bool deleteCurrent() {
        // A refusal by the user and an error from the database both end as false; a test tells
        // them apart by the recorded questions and the rows left.
        try {
            q->Delete();
            return true;
        } catch (const SilentAbort&) {
            return false;
        } catch (const std::exception&) {
            return false;
        }
    }

    // Declared first and therefore destroyed last, after the database whose file lies in it.
    test::TempDir tmp;
    std::unique_ptr<test::ScratchDb> db;
    // Points into db and owns nothing; it is valid only as long as db lives.
    TZConnection* conn = nullptr;
    std::unique_ptr<TZQuery> q;
    test::RecordingDialogs dialogs;
    int savedType = 0;
};

}  // namespace

TEST_P(PackagesDelete, UsedAndUnusedPackages) {
    const qint64 part = insert(QStringLiteral("INSERT INTO bauteil (Bezeichnung, tree_typ_ID) VALUES ('BC547', 1)"));
    const qint64 foto = insert(QStringLiteral("INSERT INTO foto (Bezeichnung, BildTyp) VALUES ('head', 0)"));
    // ID_ID ties the second picture to the first one, so both belong to the package that refers to
    // the first. The picture 'other' has no such link and has to survive.
    conn->ExecSQL(QStringLiteral("INSERT INTO foto (Bezeichnung, BildTyp, ID_ID) VALUES ('second', 0, %1)").arg(foto));
    const qint64 other = insert(QStringLiteral("INSERT INTO foto (Bezeichnung, BildTyp) VALUES ('other', 0)"));
    const qint64 used = insert(QStringLiteral("INSERT INTO gehause (Bezeichnung, Foto_ID) VALUES ('SOT-23', %1)").arg(foto));
    const qint64 bare = insert(QStringLiteral("INSERT INTO gehause (Bezeichnung) VALUES ('TO-92')"));
    const qint64 unused = insert(QStringLiteral("INSERT INTO gehause (Bezeichnung) VALUES ('SOIC-8')"));
    // Gives two variants to used and one to bare; unused gets none and so takes the other question
    // below.
    for (qint64 g : {used, used, bare})
        conn->ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (Bauteil_ID, Bezeichnung, Art, Gehause_ID) VALUES (%1, 'v', 0, %2)")
                          .arg(part)
                          .arg(g));
    // The expected question as the recorder keeps it, its two texts joined by a bar.
    const QString ui33 = GehauseLangText(32) + QLatin1Char('|') + GehauseLangText(33);
    ASSERT_TRUE(ui33.contains(QStringLiteral("Es sind noch Bauteile vorhanden die dieses Gehäuse benutzen\nWollen Sie wirklich den Datensatz löschen?")));
    openPackages();
    QStringList statements;
    // Added after the setup, so the list holds only what the deletes cause. The lambda refers to
    // the local list and has to be removed before the test ends.
    const int listener = conn->AddStatementListener([&](const QString& sql, StatementKind) { statements << sql; });

    // No: nothing changes
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), used));
    dialogs.answer = false;
    EXPECT_FALSE(deleteCurrent());
    EXPECT_EQ(dialogs.questions, QStringList{ui33});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bauteilvariante WHERE Gehause_ID=%1").arg(used)), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gehause")), 3);

    // Yes on a package with pictures used by two variants
    dialogs.answer = true;
    dialogs.questions.clear();
    // No second Locate is needed: the refused delete left the dataset on the same package.
    EXPECT_TRUE(deleteCurrent());
    EXPECT_EQ(dialogs.questions, QStringList{ui33});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bauteilvariante WHERE Gehause_ID IS NULL")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gehause WHERE ID=%1").arg(used)), 0);
    // Of three pictures the package's own one and the one tied to it are gone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID=%1").arg(other)), 1);

    // a used package without pictures: no statement on foto
    statements.clear();
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), bare));
    EXPECT_TRUE(deleteCurrent());
    // Two references were cleared by the delete before, this one adds the third.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bauteilvariante WHERE Gehause_ID IS NULL")), 3);
    // The list was cleared just before, because the delete of the package with pictures did write
    // to foto.
    for (const QString& s : statements) EXPECT_FALSE(s.contains(QStringLiteral("foto"), Qt::CaseInsensitive)) << s.toStdString();
    EXPECT_TRUE(statements.join(QLatin1Char('\n')).contains(QStringLiteral("UPDATE bauteilvariante SET Gehause_ID = NULL WHERE Gehause_ID = ")));

    // an unused package: the generic question
    dialogs.questions.clear();
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), unused));
    EXPECT_TRUE(deleteCurrent());
    // Without variants the rule asks with texts 8 and 9 and not with 32 and 33.
    EXPECT_EQ(dialogs.questions, QStringList{GehauseLangText(8) + QLatin1Char('|') + GehauseLangText(9)});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gehause")), 0);
    conn->RemoveStatementListener(listener);
}

// The variants are released before the package is deleted, so an error in the second step must
// undo the first. Otherwise the package would stay while its variants had lost it.
TEST_P(PackagesDelete, FailingDeleteKeepsTheVariantsReference) {
    const qint64 part = insert(QStringLiteral("INSERT INTO bauteil (Bezeichnung, tree_typ_ID) VALUES ('BC547', 1)"));
    const qint64 g = insert(QStringLiteral("INSERT INTO gehause (Bezeichnung) VALUES ('SOT-23')"));
    conn->ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (Bauteil_ID, Bezeichnung, Art, Gehause_ID) VALUES (%1, 'v', 0, %2)")
                      .arg(part)
                      .arg(g));
    // a trigger refuses the delete of the package itself
    if (db->type == dbtSQLite) {
        // Each engine needs its own way to raise an error from a trigger. All three fire before
        // the delete, after the rule's own writes.
        conn->ExecSQL(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON gehause BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    } else if (db->type == dbtPostgreSQL) {
        // PostgreSQL triggers call a function, so the function has to exist first.
        conn->ExecSQL(QStringLiteral("CREATE FUNCTION keep() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kept'; END $$ LANGUAGE plpgsql"));
        conn->ExecSQL(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON gehause FOR EACH ROW EXECUTE FUNCTION keep()"));
    } else {
        // SQLSTATE 45000 is the general state for errors raised by the user's own SQL.
        conn->ExecSQL(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON gehause FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'kept'"));
    }
    openPackages();
    // With Yes as the answer, only the trigger can make the delete fail.
    dialogs.answer = true;
    EXPECT_FALSE(deleteCurrent());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM bauteilvariante WHERE Gehause_ID=%1").arg(g)), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM gehause")), 1);
    // The dataset must agree with the table and still show the row.
    EXPECT_EQ(q->RecordCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, PackagesDelete, ::testing::Values("sqlite", "postgresql", "mariadb"));
