// The TecData column: reading rows (with SI prefixes), writing them back in the one-line
// layout (untouched values exactly as stored), the name registry in param 23, the template
// codec, and member order on a MariaDB server.
#include "techdata/tecdata.h"

#include <gtest/gtest.h>

#include "../database/dataset_testutil.h"
#include "../parts/bauteil_fixture.h"
#include "database/queryfactory.h"

using namespace vorak;

namespace {

// Covers the way of the TecData text into rows and back. ReadTecData turns the members into rows
// with SI prefixes, and WriteTecData builds the text from the rows. The writer needs the old text
// as well, because the distributor's array is taken from there and not from the rows. Edited
// decides whether a value is parsed or written as it was stored; typed builds a row in the edited
// state. The registry tests collect parameter names in row ParNr 23 of param, on a copy of the
// parts schema.
TTecDataRow typed(const QString& name, const QString& value) { return TTecDataRow{name, value, {}, true, false}; }

const QString kOhm = QString::fromUtf8("Widerstand [Ω]");

}  // namespace

TEST(TecDataColumn, WritesRowsInTheOneLineLayout) {
    // Values are parsed with the current decimal separator: "4,7k" is 4.7 times 1000 only while
    // the comma is set.
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    struct Case {
        const char* what;
        QString oldText;
        std::vector<TTecDataRow> rows;
        QString expected;
    };
    // The layout in which the array is written back. The old text below holds it without blanks,
    // so it is formatted anew and not copied.
    const QString block = QStringLiteral(R"([{ "ID" : "1", "Name" : "x", "Value" : "y" }])");
    // Plain members come from the rows alone, so "old" disappears, while the first array survives
    // although no row mentions it. A row with an empty name is dropped even if it has a value.
    const Case cases[] = {
        {"prefix parsed, percent kept",
         {},
         {typed(kOhm, "4,7k"), typed("Tol [%]", "10%")},
         QString::fromUtf8(R"({ "Widerstand [Ω]" : "4700", "Tol [%]" : "10%" })")},
        {"all names empty", {}, {typed("", "1"), typed("", "")}, "{}"},
        {"quotes leave the name, blanks stay", {}, {typed("A\"b", "1"), typed(" 'c ", "")}, R"({ "Ab" : "1", " c " : "" })"},
        {"the first array of the old text last, the second dropped",
         R"({"$Farnell$":[{"ID":"1","Name":"x","Value":"y"}],"old":"1","$Mouser$":[]})",
         {typed("Bauform", "SOT-23")},
         R"({ "Bauform" : "SOT-23", "$Farnell$" : )" + block + " }"},
        {"an old text that is not JSON gives way", "not json", {typed("a", "b")}, R"({ "a" : "b" })"},
    };
    for (const Case& c : cases) EXPECT_EQ(WriteTecData(c.oldText, c.rows), c.expected) << c.what;
}

TEST(TecDataColumn, UntouchedValuesAreWrittenAsStoredEditedOnesParsed) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    const QString stored = QString::fromUtf8(R"({ "C [F]" : "0,1234567", "L [H]" : "1234,5678", "R [Ω]" : "4700" })");
    TTecDataRead r = ReadTecData(stored, false);
    ASSERT_TRUE(r.error.isEmpty());
    ASSERT_EQ(r.rows.size(), 3u);
    // nobody touched them: a save keeps every digit
    EXPECT_EQ(WriteTecData(stored, r.rows), stored);
    // the edited cell goes through ParseSIValue, the others stay
    r.rows[2].Value = QStringLiteral("2,2k");
    // Set together with Value: it marks the cell whose text is parsed, so 2,2k becomes 2200.
    r.rows[2].Edited = true;
    EXPECT_EQ(WriteTecData(stored, r.rows),
              QString::fromUtf8(R"({ "C [F]" : "0,1234567", "L [H]" : "1234,5678", "R [Ω]" : "2200" })"));
}

TEST(TecDataColumn, ReadsRowsWithPrefixesAndDistributorRowsInDisplayMode) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    const QString text = QString::fromUtf8(
        R"({"Widerstand [Ω]":"4700","Tol [%]":"10%","n":3,"z":null,"$Farnell$":[{"ID":"7","Name":"Pins","Value":"3"}]})");
    // With false the distributor's array is left out and only the four plain members become rows.
    // With true, as further down, its entries follow as additional rows.
    const TTecDataRead edit = ReadTecData(text, false);
    ASSERT_TRUE(edit.error.isEmpty());
    ASSERT_EQ(edit.rows.size(), 4u);
    EXPECT_EQ(edit.rows[0].Name, kOhm);
    EXPECT_EQ(edit.rows[0].Value, "4,7k");
    EXPECT_EQ(edit.rows[1].Value, "10%");
    EXPECT_EQ(edit.rows[2].Value, "3");  // a number reads as its JSON text
    EXPECT_EQ(edit.rows[3].Value, "");   // null reads empty
    const TTecDataRead shown = ReadTecData(text, true);
    ASSERT_EQ(shown.rows.size(), 5u);
    EXPECT_EQ(shown.rows[4].Name, "Pins");
    EXPECT_EQ(shown.rows[4].Value, "3");
    // The writer leaves read-only rows out, since the block comes from the old text. Otherwise
    // "Pins" would appear a second time as a plain member.
    EXPECT_TRUE(shown.rows[4].ReadOnly);
    // and a save of the shown rows keeps the block once, as the last member
    EXPECT_EQ(WriteTecData(text, shown.rows),
              QString::fromUtf8(R"({ "Widerstand [Ω]" : "4700", "Tol [%]" : "10%", "n" : "3", "z" : "", "$Farnell$" : )"
                                R"([{ "ID" : "7", "Name" : "Pins", "Value" : "3" }] })"));
}

TEST(TecDataColumn, TextThatIsNotAnObjectGivesAnErrorAndNoRows) {
    EXPECT_TRUE(ReadTecData("", true).rows.empty());
    // Empty text stands for a record without data, not for a broken one.
    EXPECT_TRUE(ReadTecData("", true).error.isEmpty());
    // Only the first is broken JSON. The other three parse, but are not objects and so have no
    // members to show.
    for (const char* bad : {"{\"a\":", "[1,2]", "\"x\"", "42"}) {
        const TTecDataRead r = ReadTecData(QString::fromUtf8(bad), true);
        EXPECT_FALSE(r.error.isEmpty()) << bad;
        EXPECT_TRUE(r.rows.empty()) << bad;
    }
}

TEST(TecDataColumn, TemplateDefaultsAreTrimmedAndStoredAsTyped) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    // Unlike WriteTecData this keeps "4,7k" and does not turn it into 4700. The entry without a
    // name is dropped, the one without a value stays.
    const QString text = WriteTecDataDefaults({{kOhm, " 4,7k "}, {"", "x"}, {"U [V]", ""}});
    EXPECT_EQ(text, QString::fromUtf8(R"({ "Widerstand [Ω]" : "4,7k", "U [V]" : "" })"));
    const auto back = ReadTecDataDefaults(text);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], (std::pair<QString, QString>(kOhm, "4,7k")));
    QString error;
    EXPECT_TRUE(ReadTecDataDefaults("[1]", &error).empty());
    EXPECT_FALSE(error.isEmpty());
}

// Gives each test its own copy of the parts schema, so the row ParNr 23 starts out the same each
// time.
class TecDataRegistry : public ::testing::Test {
protected:
    void SetUp() override { test::OpenPartsSchemaCopy(conn, dir); }
    // Gives an invalid time if the row does not exist, so a test comparing two stamps has to check
    // first that one is valid.
    QDateTime stamp() {
        TZReadOnlyQuery q;
        q.SetConnection(&conn);
        q.SQL().SetText(QStringLiteral("SELECT AendDatum FROM param WHERE ParNr = 23"));
        q.Open();
        return q.IsEmpty() ? QDateTime() : q.Fields(0)->AsDateTime();
    }
    int registryRows() {
        TZReadOnlyQuery q;
        q.SetConnection(&conn);
        q.SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM param WHERE ParNr = 23"));
        q.Open();
        return q.Fields(0)->AsInteger();
    }
    // Declared before conn: members are destroyed in reverse order, so the connection goes before
    // the directory with its database.
    test::TempDir dir;
    TZConnection conn{"tecdata_registry"};
};

TEST_F(TecDataRegistry, CreatesTheRowAndKeepsEachNameOnceSortedWithoutCase) {
    // Stands in for the time that is written to AendDatum, so the stamp can be compared exactly.
    test::FakeClock clock;
    // Of two spellings that differ only in case the first one stays. The blank name is skipped.
    RegisterTecDataNames(conn, {"Spannung [V]", "spannung [V]", "  ", "A\"b", "bauform"});
    EXPECT_EQ(registryRows(), 1);
    TZReadOnlyQuery q;
    q.SetConnection(&conn);
    q.SQL().SetText(QStringLiteral("SELECT ParName FROM param WHERE ParNr = 23"));
    q.Open();
    EXPECT_EQ(q.Fields(0)->AsString(), "TecData");
    // the name is appended as given; quotes leave the whole list
    EXPECT_EQ(TecDataNames(conn), (QStringList{"Ab", "bauform", "Spannung [V]"}));
    EXPECT_EQ(stamp(), clock.now());
}

TEST_F(TecDataRegistry, NothingNewLeavesTheRowUntouched) {
    test::FakeClock clock;
    RegisterTecDataNames(conn, {"Strom [A]"});
    const QDateTime before = stamp();
    ASSERT_TRUE(before.isValid());
    // Moved on by a minute, so that a rewrite of the row would show in its stamp.
    clock.advanceMs(60000);
    int writes = 0;
    // Counts statements that do not start with SELECT, which also catches a write that leaves the
    // stamp alone.
    const int id = conn.AddStatementListener([&](const QString& sql, StatementKind) {
        if (!sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) ++writes;
    });
    RegisterTecDataNames(conn, {"STROM [A]", ""});
    // The listener holds a reference to the local writes, while conn lives longer than this
    // function, so it must be removed here.
    conn.RemoveStatementListener(id);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(stamp(), before);
    EXPECT_EQ(registryRows(), 1);
}

TEST(TecDataServer, MariaDBKeepsMemberOrder) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    auto db = dstest::serverDb(server);
    TZConnection& c = *db->conn;
    const QString t = db->table("tecdata_order");
    // In MariaDB the JSON type is an alias for LONGTEXT, so the text is kept as written.
    c.ExecSQL("CREATE TABLE " + t + " (ID INTEGER, TecData JSON)");
    // The names are deliberately out of alphabetical order, so a server that sorts members would
    // be noticed.
    const QString text = QString::fromUtf8(R"({ "Z [V]" : "5", "A [Ω]" : "4700", "M" : "x" })");
    c.ExecSQL("INSERT INTO " + t + " (ID, TecData) VALUES (1, :T)", {{"T", text}});
    TZReadOnlyQuery q;
    q.SetConnection(&c);
    q.SQL().SetText("SELECT TecData FROM " + t + " WHERE ID = 1");
    q.Open();
    const TTecDataRead r = ReadTecData(q.Fields(0)->AsString(), false);
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].Name, "Z [V]");
    EXPECT_EQ(r.rows[2].Name, "M");
    EXPECT_EQ(WriteTecData(q.Fields(0)->AsString(), r.rows), text);
}
