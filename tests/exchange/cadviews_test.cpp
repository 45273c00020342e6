// The CAD views: the KiCad view SQL and library file, the Altium view SQL, byte for byte
// against the files of tests/exchange/data; the SQL run for real on SQLite (also without
// double-quoted strings) and on MariaDB under ANSI_QUOTES; the library file read back with
// nlohmann, against the views it names and through the SQLite ODBC driver; the file
// rotation and its failure; the footprint counts and the menu's items.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "../database/schema_testdb.h"
#include "cadviews_fixture.h"
#include "database/connection.h"
#include "database/creators.h"
#include "database/dbtypes.h"
#include "database/queryfactory.h"
#include "database/tabledefs.h"
#include "exchange/cadviews.h"
#include "foundation/uErrMessages.h"
#include "programdb.h"
#include "testutil.h"

namespace vorak {
namespace {

using test::ScratchDb;

// Rows as "a|b|c" lines read straight from the driver, NULL for a null value.
QStringList rawRows(const QSqlDatabase& c, const QString& sql) {
    // A statement that fails gives one line that starts with "<error>" and carries the driver's
    // text. Compared with the expected rows, it then shows the cause of the failure, where an
    // empty list could pass for a view without rows.
    QSqlQuery q(c);
    if (!q.exec(sql)) return {QStringLiteral("<error> ") + q.lastError().text()};
    QStringList out;
    while (q.next()) {
        QStringList row;
        // NULL is spelled out so that a null value and an empty text stay apart: a row with an
        // empty second column reads "1020||C 100n | X7R", one with a null there "1020|NULL|...".
        // Values may hold "|" themselves ("A1 | A2"), so the lines serve for comparing whole and
        // cannot be split back into columns.
        for (int i = 0; i < q.record().count(); ++i) row << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Set VORAK_WRITE_CAD_DATA=1 to write the files from the builders after a reviewed change.
void compareWithFile(const QString& name, const QByteArray& produced) {
    // The file is written before the comparison below reads it, so a run with the variable set
    // compares the new text with itself. Only a run without it checks the builders against the
    // stored files.
    if (qEnvironmentVariableIntValue("VORAK_WRITE_CAD_DATA") == 1) test::writeFileBytes(test::CadDataPath(name), produced);
    // A file that cannot be opened reads as "<missing name>", so the comparison fails and names
    // it. EXPECT lets the caller's loop go on to the remaining files.
    EXPECT_EQ(produced.toStdString(), test::ReadCadData(name).toStdString()) << name.toStdString();
}

// The texts are compared whole, so a change in the builders that alters a blank, the order of
// columns or a line end shows up here. The later tests then check what such texts do in a
// database.
TEST(KiCadViews, TextsEqualTheirFiles) {
    const QStringList macros = PathMacroTexts(test::FixtureMacroDirs());
    test::TempDir dir;
    // User and password are filled in for SQLite too, so the compared file also pins down what the
    // library document does with them for a database that is a plain file.
    TKiCadSource sqlite{dbtSQLite, QStringLiteral("/srv/vorak/vorak.sq3"), QStringLiteral("ignored"), QStringLiteral("ignored")};
    TKiCadSource mysql{dbtMySQL, QStringLiteral("vorak"), QStringLiteral("kicad"), QStringLiteral("s3cret")};
    const QStringList types = {QStringLiteral("Halbleiter"), QStringLiteral("Mechanik"), QStringLiteral("Passiv")};
    // The footprint number is passed in directly here and does not come from package rows: 5 and
    // 10 are the results that KiCadFootprintCount gives for two and for seven members. The Altium
    // view takes the member count itself, once without technical data names and once with two.
    const std::pair<const char*, QByteArray> cases[] = {
        {"kicad_sqlite_n5.sql", test::LinesText(test::FixtureKiCadLines(dbtSQLite, 5))},
        {"kicad_sqlite_n10.sql", test::LinesText(test::FixtureKiCadLines(dbtSQLite, 10))},
        {"kicad_mysql_n10.sql", test::LinesText(test::FixtureKiCadLines(dbtMySQL, 10))},
        {"altium_c1.sql", test::LinesText(AltiumViewSql(1, macros, {}))},
        {"altium_c3_td2.sql",
         test::LinesText(AltiumViewSql(3, macros, {QStringLiteral("Spannung [V]"), QStringLiteral("Tol [%]")}))},
        {"Vorak_sqlite.kicad_dbl", KiCadLibraryText(KiCadLibraryDocument(sqlite, types))},
        {"Vorak_mysql.kicad_dbl", KiCadLibraryText(KiCadLibraryDocument(mysql, types))},
    };
    for (const auto& [file, text] : cases) compareWithFile(QLatin1String(file), text);
}

TEST(KiCadViews, FootprintCountsAndTheIdListsOfTheTree) {
    // The four pairs fit "three more than the largest package, but at least five": 1 member gives
    // 5 and not 4, 2 gives 5, 3 gives 6, 7 gives 10.
    const std::tuple<int, int> counts[] = {{1, 5}, {2, 5}, {3, 6}, {7, 10}};
    for (const auto& [members, n] : counts) EXPECT_EQ(KiCadFootprintCount(members), n) << members;

    const TTypTree tree = test::FixtureTree();
    QStringList lists;
    // The expected lists show that siblings come sorted by their text and not in the order of the
    // rows: Mechanik (20) stands before Passiv (10), and Kondensator (12) before Widerstand (11),
    // which makes "10,12,11". The view texts and the library entries follow from this order.
    for (qint64 top : tree.Children(0)) lists << tree.Text(top) + QLatin1Char('=') + TypeIdList(tree, top);
    // tree order; each node before its children
    EXPECT_EQ(lists, (QStringList{QStringLiteral("Halbleiter=1,2,3,4"), QStringLiteral("Mechanik=20"),
                                  QStringLiteral("Passiv=10,12,11")}));
}

TEST(KiCadViews, TheMenuShowsTheItemsOfTheDatabaseType) {
    // The loop runs over plain numbers to cover types that have no CAD views as well. Types 0 and
    // 1 show the KiCad item together with the separator, type 1 alone adds the Altium item, and 2
    // to 7 show none of the three.
    for (int type = 0; type <= 7; ++type) {
        const TCadMenuItems m = CadMenuItems(type);
        EXPECT_EQ(m.kicad, type == 0 || type == 1) << type;
        EXPECT_EQ(m.altium, type == 1) << type;
        EXPECT_EQ(m.separator, type == 0 || type == 1) << type;
    }
}

// Type names and technical data names are user data that end up inside SQL text. An identifier
// gets its backticks doubled; a technical data name also goes into a JSON path within a string
// literal, where some characters cannot be carried, so such a name is left out and reported.
TEST(KiCadViews, IdentifiersFromDataAreQuoted) {
    EXPECT_EQ(BacktickQuoted(QStringLiteral("vorak_ka`bel")), QStringLiteral("`vorak_ka``bel`"));
    // The view name is the type's text in lower case behind "vorak_", quoted as a whole: "Ka`Bel"
    // becomes `vorak_ka``bel`. The DROP is the first line of the result, which is what lets the
    // same lines run again on a database that already has the view.
    const QStringList lines = KiCadViewSql(dbtSQLite, 5, PathMacroTexts({}), QStringLiteral("Ka`Bel"), QStringLiteral("7"));
    EXPECT_EQ(lines.value(0), QStringLiteral("DROP VIEW IF EXISTS `vorak_ka``bel`"));

    struct Case {
        QString name;
        bool kept;
    };
    // Each name is placed into '$."name"'. A single quote would end the SQL literal, a double
    // quote the path member, and a backslash or a line break would change how the text is read.
    // Blanks, brackets, the percent sign and the backtick have no such effect there, so names with
    // them are kept.
    const Case names[] = {{QStringLiteral("Spannung [V]"), true}, {QStringLiteral("Wid`er"), true},
                          {QStringLiteral("Tol 'x'"), false},     {QStringLiteral("Zoll \""), false},
                          {QStringLiteral("a\\b"), false},        {QStringLiteral("Zeile\nzwei"), false}};
    QStringList all;
    for (const Case& c : names) all << c.name;
    QStringList skipped;
    const QString text = AltiumViewSql(1, PathMacroTexts({}), all, &skipped).join(QLatin1Char('\n'));
    for (const Case& c : names) {
        // Both sides are checked for each name: a name reported as skipped must also be absent
        // from the SQL, and a name that is kept must not be reported.
        EXPECT_EQ(skipped.contains(c.name), !c.kept) << c.name.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("'$.\"") + c.name + QStringLiteral("\"'")), c.kept) << c.name.toStdString();
    }
    // The backtick is doubled only in the column names, while the JSON path checked above holds it
    // once, since there it stands within a string and not within a quoted identifier.
    EXPECT_TRUE(text.contains(QStringLiteral("`TD Wid``er`")));
    EXPECT_TRUE(text.contains(QStringLiteral("`TD_Wid``er`")));
}

// A database as the program creates it, on an SQLite file, with the fixture rows.
class KiCadSqlite : public ::testing::Test {
protected:
    // Opens the program's global database, DB(), on a new file for each test, so a test may add or
    // delete rows without regard to the others. The rows go in after the open because they need
    // the tables to exist.
    void SetUp() override {
        file_ = dir_.file(QStringLiteral("vorak.sq3"));
        test::OpenProgramSqlite(file_);
        for (const QString& s : test::FixtureSeed()) DB().ExecSQL(s);
    }
    void TearDown() override {
        // Closed here because dir_ is a member and is destroyed only after TearDown, so the
        // connection is gone before the directory object is.
        test::CloseProgramSqlite();
    }
    // Runs the statements of lines on c; the first error, empty when all ran.
    static QString run(QSqlDatabase c, const QStringList& lines) {
        // The lines are split into statements first because Qt's SQLite driver runs one statement
        // per exec() call. The first error ends the run, so the views that would have followed are
        // not made.
        QSqlQuery q(c);
        for (const QString& s : test::SqlStatements(lines))
            if (!q.exec(s)) return q.lastError().text();
        return {};
    }
    QStringList rows(const QString& sql) { return rawRows(DB().Handle(), sql); }
    test::TempDir dir_;
    QString file_;
};

// The rows show how columns are chosen. Value takes the short name ("10k" for 1000), else the
// variant's name ("axial" for 1001), else the article number ("B1" for 1010). Datasheet takes the
// variant's own path before the part's, with ($H) replaced by its directory. Alternative joins the
// article numbers of the other variants with the same BauteilVerwandt_ID: 1000 lists A1 and A2,
// although A2 belongs to variant 1002, which gets no row itself.
TEST_F(KiCadSqlite, TheViewsListTheVariantsOfEachTopLevelType) {
    // The two members of R0805 are the maximum; Axial has no LibraryRef at all and must not
    // disturb the count.
    EXPECT_EQ(MaxFootprintMembers(DB()), 2);
    ASSERT_EQ(run(DB().Handle(), test::FixtureKiCadLines(dbtSQLite, KiCadFootprintCount(2))), QString());
    // Passiv and its sub-types; Art 1 and variants without symbol library or name are left out
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Description, DetailDescr, Value, MPN, Manufakturer, `Case`, SMD, Pins, Symbol, "
                                  "Footprint, Alternative, Datasheet FROM vorak_passiv ORDER BY ID")),
              (QStringList{
                  QStringLiteral("1000|Widerstand 10k|0805 1%|10k|X0|Vishay|R0805|yes|2|Device:R|fp1;fp2|A1 | A2|"
                                 "/srv/vorak/Handbuch/r10k.pdf"),
                  QStringLiteral("1001|Widerstand 10k|axial|axial|A1|NULL|Axial|no|2|Device:R|NULL|X0 | A2|"
                                 "/srv/vorak/Handbuch/axial.pdf"),
                  QStringLiteral("1010|R 22k|NULL|B1|B1|NULL|R0805|yes|2|Device:R_Small|fp1;fp2|NULL|NULL"),
                  QStringLiteral("1020|C 100n|X7R|X7R|C1|NULL|R0805|yes|2|Device:C|fp1;fp2|NULL|NULL"),
              }));
    // The part of variant 1030 hangs directly on the top node (type 1), so the row also proves
    // that the ID list includes the top type and not just the types below it.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Symbol FROM vorak_halbleiter")),
              QStringList{QStringLiteral("1030|Transistor_BJT:BC547")});
    // Variant 1040 has no package. It must still be listed, with a null footprint, so a join that
    // drops variants without a package would fail here.
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Footprint FROM vorak_mechanik")), QStringList{QStringLiteral("1040|NULL")});
    // run twice: the views are dropped and made again
    EXPECT_EQ(run(DB().Handle(), test::FixtureKiCadLines(dbtSQLite, 5)), QString());
}

TEST_F(KiCadSqlite, TheLibraryFileNamesTheViewsAndTheirColumns) {
    ASSERT_EQ(run(DB().Handle(), test::FixtureKiCadLines(dbtSQLite, 5)), QString());
    const QStringList types = {QStringLiteral("Halbleiter"), QStringLiteral("Mechanik"), QStringLiteral("Passiv")};
    // The file path goes into the connection string; user and password stay empty, and the member
    // list below expects them as empty strings, not as missing members.
    const QByteArray bytes = KiCadLibraryText(KiCadLibraryDocument({dbtSQLite, file_, {}, {}}, types));
    // The byte order mark is asserted first because the parse below cuts off three bytes without
    // looking at them.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_FALSE(bytes.contains('\r'));
    // With exceptions turned off, a syntax error gives a discarded value, which the next line
    // turns into a test failure. The ordered variant of the JSON type keeps the members as
    // written; the plain one would sort them and make the order checks below meaningless.
    const auto doc = nlohmann::ordered_json::parse(bytes.mid(3).toStdString(), nullptr, false);
    ASSERT_FALSE(doc.is_discarded());

    using J = nlohmann::ordered_json;
    struct Member {
        const char* pointer;
        J value;
    };
    // Library indexes follow the order of types above: 0 is Halbleiter, 1 is Mechanik, 2 is
    // Passiv. Changing that list means changing the pointers here.
    const Member members[] = {
        {"/meta/version", 0},
        {"/name", "Vorak Database Library"},
        {"/description", "Vorak components"},
        {"/source/type", "odbc"},
        {"/source/dsn", ""},
        {"/source/username", ""},
        {"/source/password", ""},
        {"/source/timeout_seconds", 10},
        {"/source/connection_string", ("DRIVER=SQLite3 ODBC Driver;DATABASE=" + file_).toStdString()},
        {"/libraries/0/name", "Halbleiter"},
        {"/libraries/2/table", "vorak_passiv"},
        {"/libraries/1/key", "ID"},
        {"/libraries/1/symbols", "Symbol"},
        {"/libraries/1/footprints", "Footprint"},
        {"/libraries/0/fields/4/column", "Value"},
        {"/libraries/0/fields/4/name", "Value"},
        {"/libraries/0/fields/4/visible_on_add", true},
        {"/libraries/0/fields/3/visible_on_add", false},
        {"/libraries/0/fields/3/visible_in_chooser", true},
        {"/libraries/0/fields/3/show_name", false},
    };
    for (const Member& m : members) {
        const J::json_pointer p(m.pointer);
        // Asserted before the lookup because at() throws for a pointer that leads nowhere.
        ASSERT_TRUE(doc.contains(p)) << m.pointer;
        // Compares the kind of value by name, so a timeout written as "10" fails with "string"
        // against "number", which is easier to read than two values that look alike.
        EXPECT_EQ(doc.at(p).type_name(), std::string(m.value.type_name())) << m.pointer;
        EXPECT_EQ(doc.at(p), m.value) << m.pointer;
    }
    // member order of the document, the source, a library and a field
    const auto keys = [](const J& o) {
        std::vector<std::string> k;
        for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
        return k;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(keys(doc), (V{"meta", "name", "description", "source", "libraries"}));
    EXPECT_EQ(keys(doc["source"]), (V{"type", "dsn", "username", "password", "timeout_seconds", "connection_string"}));
    EXPECT_EQ(keys(doc["libraries"][0]), (V{"name", "table", "key", "symbols", "footprints", "fields"}));
    EXPECT_EQ(keys(doc["libraries"][0]["fields"][0]), (V{"column", "name", "visible_on_add", "visible_in_chooser", "show_name"}));

    // every table is a view of the database; key, symbols, footprints and each field are its columns
    ASSERT_EQ(doc["libraries"].size(), 3u);
    for (const J& lib : doc["libraries"]) {
        const QString table = QString::fromStdString(lib["table"].get<std::string>());
        EXPECT_EQ(rows(QStringLiteral("SELECT type FROM sqlite_master WHERE name='") + table + QLatin1Char('\'')),
                  QStringList{QStringLiteral("view")});
        const QStringList columns = rows(QStringLiteral("SELECT name FROM pragma_table_info('") + table +
                                                              QStringLiteral("')"));
        QStringList named = {QString::fromStdString(lib["key"].get<std::string>()),
                             QString::fromStdString(lib["symbols"].get<std::string>()),
                             QString::fromStdString(lib["footprints"].get<std::string>())};
        for (const J& f : lib["fields"]) named << QString::fromStdString(f["column"].get<std::string>());
        // Key, symbols and footprints make three, the fields twelve. The fixed number keeps the
        // loop below from passing on a list that has lost entries.
        EXPECT_EQ(named.size(), 15);
        for (const QString& c : named) EXPECT_TRUE(columns.contains(c)) << table.toStdString() << " " << c.toStdString();
    }
}

// The Part's own text wrote the string literals in double quotes; SQLite without
// double-quoted strings reads those as column names.
TEST_F(KiCadSqlite, TheViewsRunWithoutDoubleQuotedStrings) {
    // The same view lines are used in two forms: as built, and with the string literals rewritten
    // to double quotes. The first must work and the second must fail, which shows that the
    // settings made below really take effect.
    const QStringList ours = test::FixtureKiCadLines(dbtSQLite, 5);
    QStringList doubleQuoted;
    for (QString l : ours) {
        for (const char* lit : {"'yes'", "'no'", "':'", "';'", "'($H)'", "'($L)'", "'($P)'", "'($G)'", "'($D)'", "'($F)'"}) {
            QString d = QString::fromLatin1(lit);
            d.front() = QLatin1Char('"');
            d.back() = QLatin1Char('"');
            l.replace(QLatin1String(lit), d);
        }
        // The empty literal is matched only together with the text around it, since a bare pair of
        // single quotes can also be a doubled quote inside a longer literal.
        l.replace(QStringLiteral(", '')"), QStringLiteral(", \"\")")).replace(QStringLiteral("<> ''"), QStringLiteral("<> \"\""));
        doubleQuoted << l;
    }
    // If the builder's text no longer held any of these literals, the replacements would do
    // nothing and both runs below would use the same SQL.
    ASSERT_NE(doubleQuoted, ours);
    for (const auto& [lines, runs] : {std::pair{ours, true}, std::pair{doubleQuoted, false}}) {
        // A second connection to the fixture's file, under a name of its own, so the settings
        // below apply to it alone and DB() keeps its behaviour.
        const QString name = QStringLiteral("dqs_") + QUuid::createUuid().toString(QUuid::Id128);
        {
            // The inner block ends the life of c before removeDatabase is called; Qt warns about a
            // connection still in use when a copy of it is alive at that point.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(file_);
            ASSERT_TRUE(c.open());
            const QVariant h = c.driver()->handle();
            // The driver hands out its handle in a QVariant. The type name is checked first
            // because the cast in the next line reads the stored bytes as an sqlite3 pointer
            // without any check of its own.
            ASSERT_STREQ(h.typeName(), "sqlite3*");
            sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
            // Both switches are needed: SQLite has one for queries and data changes and another
            // for schema statements, and the views touch both kinds.
            ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr), SQLITE_OK);
            ASSERT_EQ(sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr), SQLITE_OK);
            QString error = run(c, lines);
            // Making a view is not enough as a test: SQLite does not resolve the column names of a
            // view's body when it is created, so a double-quoted text may only fail once the view
            // is read.
            if (error.isEmpty()) {
                QSqlQuery q(c);
                if (!q.exec(QStringLiteral("SELECT * FROM vorak_passiv"))) error = q.lastError().text();
            }
            EXPECT_EQ(error.isEmpty(), runs) << error.toStdString();
            c.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

// Runs the quoting against a real database: type 30 is a new top-level type with one part and one
// variant, and its view must be found under the name with the doubled backtick. The variant has no
// package, which must not keep it out.
TEST_F(KiCadSqlite, ATypeNameWithABacktickMakesItsView) {
    DB().ExecSQL(QStringLiteral("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (30, 'Ka`bel')"));
    DB().ExecSQL(QStringLiteral("INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (300, 30, 'NYM')"));
    DB().ExecSQL(QStringLiteral("INSERT INTO bauteilvariante (ID, Bauteil_ID, ArtikelNr, Library, LibraryRef) "
                                "VALUES (3000, 300, 'K1', 'Cable', 'NYM')"));
    ASSERT_EQ(run(DB().Handle(), KiCadViewSql(dbtSQLite, 5, PathMacroTexts({}), QStringLiteral("Ka`bel"), QStringLiteral("30"))),
              QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT ID, Symbol FROM `vorak_ka``bel`")), QStringList{QStringLiteral("3000|Cable:NYM")});
}

TEST_F(KiCadSqlite, FootprintCountsComeFromTheLargestPackage) {
    // QFN has seven members and beats the two of R0805, while "{}" counts as a package with none.
    // Seven members then give ten footprints.
    DB().ExecSQL(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, LibraryRef) VALUES "
                                "(3, 'QFN', '{\"F1\":\"a\",\"F2\":\"b\",\"F3\":\"c\",\"F4\":\"d\",\"F5\":\"e\",\"F6\":\"f\",\"F7\":\"g\"}'),"
                                "(4, 'Leer', '{}')"));
    EXPECT_EQ(MaxFootprintMembers(DB()), 7);
    EXPECT_EQ(KiCadFootprintCount(MaxFootprintMembers(DB())), 10);
    DB().ExecSQL(QStringLiteral("DELETE FROM gehause"));
    // Without package rows the result is 1 and not 0, so the number handed on always stands for at
    // least one footprint, and the count for KiCad stays at its floor of 5.
    EXPECT_EQ(MaxFootprintMembers(DB()), 1);
    EXPECT_EQ(KiCadFootprintCount(MaxFootprintMembers(DB())), 5);
}

TEST_F(KiCadSqlite, APackageTextThatIsNoJsonNamesItsPackage) {
    DB().ExecSQL(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, LibraryRef) VALUES (77, 'Alt', 'not json')"));
    try {
        // FAIL is reached only when the call returns. The message must hold the package's ID,
        // since that is how a user finds the row to correct among many packages.
        MaxFootprintMembers(DB());
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), QStringLiteral("LibraryRef is not JSON: gehause ID 77"));
    }
}

// ODBC key=value pairs: values in braces may hold ";" ("}}" is one "}").
std::map<QString, QString> odbcPairs(const QString& text, bool* ok) {
    std::map<QString, QString> out;
    *ok = true;
    int i = 0;
    while (i < text.size()) {
        // Keys run up to the next "=", so a ";" without a later "=" makes the text invalid. This
        // is what exposes a path that was not put in braces: "DATABASE=/home/u/a;b.sq3" ends its
        // value at "a", and "b.sq3" is left over without an "=".
        const int eq = int(text.indexOf(QLatin1Char('='), i));
        if (eq < 0) {
            *ok = false;
            return out;
        }
        // ODBC keywords do not depend on case, so the keys are stored in upper case and looked up
        // that way. A repeated key overwrites the earlier value, which the check on the number of
        // pairs would show.
        const QString key = text.mid(i, eq - i).toUpper();
        i = eq + 1;
        QString value;
        // Only a brace at the very start of a value opens the braced form; one further on is an
        // ordinary character.
        if (i < text.size() && text[i] == QLatin1Char('{')) {
            ++i;
            for (;;) {
                if (i >= text.size()) {
                    *ok = false;
                    return out;
                }
                if (text[i] == QLatin1Char('}')) {
                    // A doubled closing brace stands for one and the value goes on; a single one
                    // ends it. "{/home/u/{x}}.sq3}" therefore reads as "/home/u/{x}.sq3", and the
                    // inner opening brace needs no doubling.
                    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            // After the closing brace only ";" or the end may follow. Anything else marks the text
            // as wrong, but the pair is still stored and the loop goes on.
            if (i < text.size() && text[i] != QLatin1Char(';')) *ok = false;
        } else {
            const int semi = int(text.indexOf(QLatin1Char(';'), i));
            value = text.mid(i, semi < 0 ? -1 : semi - i);
            i = semi < 0 ? int(text.size()) : semi;
        }
        out[key] = value;
        if (i < text.size()) ++i;  // the ";"
    }
    return out;
}

TEST(KiCadLibrary, TheConnectionStringNamesTheDriverAndTheFile) {
    struct Case {
        const char* file;
        const char* text;
    };
    // The first two paths need no braces, a blank in the middle or an umlaut included. The other
    // three do: one holds ";", one holds braces, and one ends in a blank.
    const Case cases[] = {
        {"/home/u/vorak.sq3", "DRIVER=SQLite3 ODBC Driver;DATABASE=/home/u/vorak.sq3"},
        {"/home/u/Bauteile Ä/vorak.sq3", "DRIVER=SQLite3 ODBC Driver;DATABASE=/home/u/Bauteile Ä/vorak.sq3"},
        {"/home/u/a;b.sq3", "DRIVER=SQLite3 ODBC Driver;DATABASE={/home/u/a;b.sq3}"},
        {"/home/u/{x}.sq3", "DRIVER=SQLite3 ODBC Driver;DATABASE={/home/u/{x}}.sq3}"},
        {"/home/u/x.sq3 ", "DRIVER=SQLite3 ODBC Driver;DATABASE={/home/u/x.sq3 }"},
    };
    for (const Case& c : cases) {
        const QString file = QString::fromUtf8(c.file);
        const QString text = KiCadOdbcConnectionString(file);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        bool ok = false;
        const auto pairs = odbcPairs(text, &ok);
        EXPECT_TRUE(ok) << c.text;
        // Exactly two pairs means that nothing in the path was taken for a separator or a further
        // key.
        EXPECT_EQ(pairs.size(), 2u) << c.text;
        EXPECT_EQ(pairs.at(QStringLiteral("DRIVER")), QStringLiteral("SQLite3 ODBC Driver"));
        EXPECT_EQ(pairs.at(QStringLiteral("DATABASE")), file);
    }
}

// The files in dir: name -> content ("" for none), and the library file's mode.
struct Files {
    QByteArray current, old;
};
Files filesIn(const QString& dir) {
    // The names are appended directly, so dir must end in a slash, as the callers in these tests
    // pass it both here and to WriteKiCadLibraryFile.
    return {test::readFileBytes(dir + QLatin1String(kKiCadLibraryFile)), test::readFileBytes(dir + QLatin1String(kKiCadLibraryOldFile))};
}
int modeOf(const QString& file) {
    struct stat st {};
    // Only the permission bits are returned. A file that cannot be examined gives -1, which equals
    // no mode, so a missing file fails the comparison.
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

TEST(KiCadLibrary, EachRunKeepsThePreviousFileAsOld) {
    test::TempDir t;
    const QString dir = t.path() + QLatin1Char('/');
    for (const char* text : {"first", "second", "third"}) WriteKiCadLibraryFile(dir, text), void();
    // third run: the second is the old file; the first is gone
    const Files f = filesIn(dir);
    EXPECT_EQ(f.current, QByteArray("third"));
    EXPECT_EQ(f.old, QByteArray("second"));
    // Readable by the owner alone, since the document has members for the database user and
    // password. The old file holds the same kind of text and must keep the same mode.
    EXPECT_EQ(modeOf(dir + QLatin1String(kKiCadLibraryFile)), 0600);
    EXPECT_EQ(modeOf(dir + QLatin1String(kKiCadLibraryOldFile)), 0600);
    // nothing else is left in the directory
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);

    test::TempDir fresh;
    // The first run has nothing to keep, and it must not create an empty old file.
    WriteKiCadLibraryFile(fresh.path() + QLatin1Char('/'), "only");
    EXPECT_EQ(filesIn(fresh.path() + QLatin1Char('/')).current, QByteArray("only"));
    EXPECT_FALSE(QFileInfo::exists(fresh.file(QLatin1String(kKiCadLibraryOldFile))));
}

// A write that fails leaves both files as they were and says so.
TEST(KiCadLibrary, AFailedWriteKeepsBothFiles) {
    const QByteArray big(64 * 1024, 'x');
    // the directory read-only (not for root, who writes anyway); then a file-size limit the
    // new text exceeds, which holds for root too
    const std::function<void(const QString&, const std::function<void()>&)> failing[] = {
        [](const QString& dir, const std::function<void()>& write) {
            // Returns without calling write, which leaves ran false in the loop below, so this way
            // of failing is passed over and not counted as tried.
            if (::geteuid() == 0) return;
            ::chmod(QFile::encodeName(dir).constData(), 0500);
            write();
            ::chmod(QFile::encodeName(dir).constData(), 0700);
        },
        [](const QString&, const std::function<void()>& write) {
            struct rlimit old {};
            ::getrlimit(RLIMIT_FSIZE, &old);
            struct rlimit small = old;
            // Only the soft limit is lowered, because a process without privileges can raise it
            // again up to the hard limit. At 4096 bytes it lies well below the 64 KiB of the new
            // text.
            small.rlim_cur = 4096;
            // By default SIGXFSZ ends the process. Once it is ignored, the write call returns an
            // error instead, which is the case to be tested; it has to be set before the limit is
            // lowered.
            auto* previous = ::signal(SIGXFSZ, SIG_IGN);
            ::setrlimit(RLIMIT_FSIZE, &small);
            // The callback catches the program's Exception itself, so control comes back here and
            // the limit and the signal handler are restored for the tests that follow.
            write();
            ::setrlimit(RLIMIT_FSIZE, &old);
            ::signal(SIGXFSZ, previous);
        },
    };
    int tried = 0;
    for (const auto& fail : failing) {
        test::TempDir t;
        const QString dir = t.path() + QLatin1Char('/');
        WriteKiCadLibraryFile(dir, "one");
        // Two runs leave "two" as the current file and "one" as the old one, so a rotation that
        // happens before the failure is noticed would change at least one of them.
        WriteKiCadLibraryFile(dir, "two");
        QString error;
        bool ran = false;
        fail(t.path(), [&] {
            ran = true;
            try {
                WriteKiCadLibraryFile(dir, big);
            } catch (const Exception& e) {
                error = e.message();
            }
        });
        if (!ran) continue;
        ++tried;
        // Only the start of the message is fixed, up to the full file name; the rest may differ
        // between the two ways of failing.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write ") + dir + QLatin1String(kKiCadLibraryFile))) << error.toStdString();
        const Files f = filesIn(dir);
        EXPECT_EQ(f.current, QByteArray("two"));
        EXPECT_EQ(f.old, QByteArray("one"));
        EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }
    // Run as root only the size limit is left, so at least one way must have been tried; otherwise
    // the test would pass without checking anything.
    EXPECT_GE(tried, 1);
}

// The library file opened as KiCad opens it: its connection string through unixODBC and the
// SQLite ODBC driver, reading the views' columns it names.
TEST(KiCadOdbc, OpenThroughDriver) {
    // Asks unixODBC for its entry "SQLite3" and takes the library's path from the "Driver=" line.
    // If the tool is missing or gives an error, the path stays empty and the test is skipped, or
    // fails in CI.
    QProcess q;
    q.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d"), QStringLiteral("-n"), QStringLiteral("SQLite3")});
    QString driver;
    if (q.waitForFinished(10000) && q.exitCode() == 0)
        for (const QString& l : QString::fromLocal8Bit(q.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("Driver="))) driver = l.mid(7).trimmed();
    if (driver.isEmpty()) {
        if (test::inCI()) FAIL() << "SQLite ODBC driver not installed";
        GTEST_SKIP() << "SQLite ODBC driver not installed";
    }
    test::TempDir t;
    // a private driver list that registers the name the library file uses
    test::writeFileBytes(t.file(QStringLiteral("odbcinst.ini")),
                   ("[SQLite3 ODBC Driver]\nDescription=SQLite3 ODBC Driver\nDriver=" + driver + "\n").toUtf8());
    test::writeFileBytes(t.file(QStringLiteral("odbc.ini")), QByteArray());
    // unixODBC looks for odbcinst.ini in the directory named by ODBCSYSINI and reads the user's
    // data sources from the file named by ODBCINI. Both are set before the connection is opened,
    // so the entries of the machine play no part.
    qputenv("ODBCSYSINI", t.path().toLocal8Bit());
    qputenv("ODBCINI", t.file(QStringLiteral("odbc.ini")).toLocal8Bit());

    // the views made on an SQLite file whose name holds a blank and an umlaut (the driver
    // 0.9998 does not read the braced form of a name with ";")
    const QString file = t.file(QStringLiteral("Bauteile Ä kicad.sq3"));
    // Sets up the program's database by hand because the file name matters here. The table list
    // and the database type are global state that the creation of the tables relies on, so they
    // come first.
    InitTableList();
    DataBaseTypeIndex = dbtSQLite;
    DB().SetProtocol(QStringLiteral("sqlite-3"));
    DB().SetDatabase(file);
    CreateTables(DB(), dbtSQLite);
    DB().Connect();
    TZQuery::ClearColumnCache();
    for (const QString& s : test::FixtureSeed()) DB().ExecSQL(s);
    {
        // The query lives in a block of its own so that it is gone before DB() is disconnected
        // below.
        QSqlQuery make(DB().Handle());
        for (const QString& s : test::SqlStatements(test::FixtureKiCadLines(dbtSQLite, 5))) ASSERT_TRUE(make.exec(s)) << s.toStdString();
    }
    const QStringList types = {QStringLiteral("Halbleiter"), QStringLiteral("Mechanik"), QStringLiteral("Passiv")};
    const QByteArray bytes = KiCadLibraryText(KiCadLibraryDocument({dbtSQLite, file, {}, {}}, types));
    // The program's own connection is closed before the driver opens the file, and the global
    // schema state and type are put back for later tests. What follows needs only the bytes of the
    // library file.
    DB().Disconnect();
    ResetSchemaState();
    DataBaseTypeIndex = 0;

    const auto doc = nlohmann::json::parse(bytes.mid(3).toStdString());
    const QString name = QStringLiteral("odbc_") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name);
        // The connection string is taken from the parsed file and not built anew, so the test
        // covers its way through the JSON as well. Qt's ODBC driver accepts a full connection
        // string in place of a data source name.
        c.setDatabaseName(QString::fromStdString(doc["source"]["connection_string"].get<std::string>()));
        ASSERT_TRUE(c.open()) << c.lastError().text().toStdString();
        int passivRows = 0;
        for (const auto& lib : doc["libraries"]) {
            QStringList columns = {QString::fromStdString(lib["key"].get<std::string>()),
                                   QString::fromStdString(lib["symbols"].get<std::string>()),
                                   QString::fromStdString(lib["footprints"].get<std::string>())};
            for (const auto& f : lib["fields"]) columns << QString::fromStdString(f["column"].get<std::string>());
            QStringList quoted;
            // The names are quoted because one of them may be an SQL keyword, such as the view's
            // column Case.
            for (const QString& col : columns) quoted << QLatin1Char('"') + col + QLatin1Char('"');
            const QString table = QString::fromStdString(lib["table"].get<std::string>());
            QSqlQuery sel(c);
            ASSERT_TRUE(sel.exec(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM \"") + table +
                                 QLatin1Char('"')))
                << table.toStdString() << ": " << sel.lastError().text().toStdString();
            EXPECT_EQ(sel.record().count(), 15);
            while (sel.next()) {
                if (table != QLatin1String("vorak_passiv")) continue;
                ++passivRows;
                // The positions follow from the list built above: 0 is the key, 1 the symbol, 2
                // the footprint.
                if (sel.value(0).toInt() == 1000) {
                    EXPECT_EQ(sel.value(2).toString(), QStringLiteral("fp1;fp2"));
                }
            }
        }
        // The four listed variants 1000, 1001, 1010 and 1020. Counting them makes sure that the
        // check on row 1000 did not pass over an empty result.
        EXPECT_EQ(passivRows, 4);
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// MariaDB under ANSI_QUOTES: the KiCad view and the Altium view are made and list their rows.
TEST(KiCadMariaDb, TheViewsRunUnderAnsiQuotes) {
    SCHEMA_SCRATCH_SERVER(s, "mariadb");
    InitTableList();
    DataBaseTypeIndex = dbtMySQL;
    {
        // The quoting style and the two schema globals are set for this block only. The globals
        // are cleared at its end, since s owns the connection and they would otherwise point to it
        // after the test.
        const test::ScopedQuotes quotes(dbtMySQL);
        SchemaConnection = s->conn.get();
        SchemaDBType = dbtMySQL;
        std::unique_ptr<TZQuery> q(CreateQuery(s->conn.get()));
        CreateTables2(*q, dbtMySQL, false, false);
        SchemaConnection = nullptr;
        SchemaDBType = 0;
    }
    ResetSchemaState();
    TZQuery::ClearColumnCache();
    for (const QString& sql : test::FixtureSeed()) ASSERT_TRUE(s->exec(sql)) << sql.toStdString();
    // A package with three members that no variant uses: it raises the maximum to 3 and so widens
    // both views, while the listed rows still have the two footprints of R0805.
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, LibraryRef) VALUES "
                                       "(3, 'SOT-23', '{\"F1\":\"s1\",\"F2\":\"s2\",\"F3\":\"s3\"}')")));
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO param (ID, ParNr, ParName, ValMemo) VALUES (9001, 23, 'TecData', 'Spannung [V]\nTol [%]')")));
    ASSERT_TRUE(s->exec(QStringLiteral("UPDATE bauteilvariante SET TecData='{\"Spannung [V]\":\"50\",\"Tol [%]\":\"1\"}', EPreis=0.12, "
                                       "Gewicht=0.5 WHERE ID=1000")));
    // Two boxes for the same variant, 25 and 5 pieces, to show that In Stock is their sum, 30, and
    // that the variant still appears as one row.
    ASSERT_TRUE(s->exec(QStringLiteral("INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES (1, 100, 1000, 25), "
                                       "(2, 100, 1000, 5)")));
    // Appended to the current modes, so the server's others stay in force. It holds for this
    // session only, which is why the views are made and read through the same connection. In this
    // mode a text in double quotes is an identifier, so a string literal written that way would
    // fail.
    ASSERT_TRUE(s->exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',ANSI_QUOTES')")));
    EXPECT_EQ(s->column(QStringLiteral("SELECT @@sql_mode LIKE '%ANSI_QUOTES%'")), QStringList{QStringLiteral("1")});

    const int members = MaxFootprintMembers(*s->conn);
    ASSERT_EQ(members, 3);
    QSqlQuery q(s->conn->Handle());
    for (const QString& st : test::SqlStatements(test::FixtureKiCadLines(dbtMySQL, KiCadFootprintCount(members))))
        ASSERT_TRUE(q.exec(st)) << q.lastError().text().toStdString() << "\n" << st.toStdString();
    // The columns match the SQLite test except in the order of alternatives: 1001 gives "A2 | X0"
    // here and "X0 | A2" there, so the expected rows cannot be shared between the two.
    EXPECT_EQ(rawRows(s->conn->Handle(), QStringLiteral("SELECT ID, Value, SMD, Symbol, Footprint, Alternative, Datasheet FROM "
                                                       "vorak_passiv ORDER BY ID")),
              (QStringList{QStringLiteral("1000|10k|yes|Device:R|fp1;fp2|A1 | A2|/srv/vorak/Handbuch/r10k.pdf"),
                           QStringLiteral("1001|axial|no|Device:R|NULL|A2 | X0|/srv/vorak/Handbuch/axial.pdf"),
                           QStringLiteral("1010|B1|yes|Device:R_Small|fp1;fp2|NULL|NULL"),
                           QStringLiteral("1020|X7R|yes|Device:C|fp1;fp2|NULL|NULL")}));

    const QStringList altium =
        AltiumViewSql(members, PathMacroTexts(test::FixtureMacroDirs()), {QStringLiteral("Spannung [V]"), QStringLiteral("Tol [%]")});
    // Unlike the KiCad lines, these are joined and sent as a single statement, without a split at
    // ";" lines.
    ASSERT_TRUE(q.exec(altium.join(QLatin1Char('\n')))) << q.lastError().text().toStdString();
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM AltiumView WHERE `Part Number`='1000'"))) << q.lastError().text().toStdString();
    const QSqlRecord r = q.record();
    QStringList footprintColumns;
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).startsWith(QLatin1String("Footprint Ref"))) footprintColumns << r.fieldName(i);
    // Three members give four columns, and the first has no number. The names are collected from
    // the result in column order, so a gap or a swap would show.
    EXPECT_EQ(footprintColumns, (QStringList{QStringLiteral("Footprint Ref"), QStringLiteral("Footprint Ref 2"),
                                             QStringLiteral("Footprint Ref 3"), QStringLiteral("Footprint Ref 4")}));
    ASSERT_TRUE(q.next());
    const auto at = [&](const char* column) { return q.value(QLatin1String(column)).toString(); };
    EXPECT_EQ(at("Part Name"), QStringLiteral("Widerstand 10k | 0805 1%"));
    // R0805 has two members, so the third column is empty. toString turns a null into an empty
    // text as well, so this comparison does not tell the two apart.
    EXPECT_EQ(at("Footprint Ref") + QLatin1Char('|') + at("Footprint Ref 2") + QLatin1Char('|') + at("Footprint Ref 3"),
              QStringLiteral("fp1|fp2|"));
    EXPECT_EQ(at("In Stock"), QStringLiteral("30"));
    EXPECT_EQ(at("RoHS"), QStringLiteral("Yes"));
    EXPECT_EQ(at("ComponentLink1URL"), QStringLiteral("/srv/vorak/Handbuch/r10k.pdf"));
    // The link's description is the last part of its path.
    EXPECT_EQ(at("ComponentLink1Description"), QStringLiteral("r10k.pdf"));
    EXPECT_EQ(at("TD Spannung [V]") + QLatin1Char('|') + at("TD Tol [%]"), QStringLiteral("50|1"));
    // The Altium view lists the related variants by name, where the KiCad view above gives their
    // article numbers ("A1 | A2") for the same variant.
    EXPECT_EQ(at("Alternative"), QStringLiteral("alt | axial"));
    // RoHS of the others: 3 "No", 2 "Yes-X", none ""
    EXPECT_EQ(rawRows(s->conn->Handle(), QStringLiteral("SELECT ID, RoHS, `Part Name` FROM AltiumView WHERE `Part Number` IN ('1001', '1010', '1020') "
                                                       "ORDER BY ID")),
              (QStringList{QStringLiteral("1001|No|Widerstand 10k | axial"), QStringLiteral("1010|Yes-X|R 22k"),
                           QStringLiteral("1020||C 100n | X7R")}));
    DataBaseTypeIndex = 0;
}

}  // namespace
}  // namespace vorak
