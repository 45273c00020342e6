// Search criteria on the TecData column: the SQL per database type (golden), the rules of a
// row (column names, activity, result display, key filter), and the conditions run on real
// SQLite, PostgreSQL and MariaDB databases over one fixture.
#include "techdata/tecdatasearch.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "../database/dataset_testutil.h"
#include "database/dataset.h"
#include "testutil.h"

using namespace vorak;

namespace {

// The name has a blank, brackets and a letter outside ASCII, so a path that does not quote the
// member name would not do for it.
const QString kSearchOhm = QString::fromUtf8("R [Ω]");

// The three bounds stay text here, because turning them into numbers is the job of the code under
// test. The row index becomes the suffix of the parameter names, so row 3 uses :TDP3, :TCV3, :TCG3
// and :TCB3 and several rows can share one statement. The Aktiv flag is left at its default, which
// the tests below rely on being on.
TTecDataCriterion criterion(const QString& name, bool number, const char* von, const char* gleich, const char* bis,
                            int row = 0) {
    TTecDataCriterion c;
    c.Name = name;
    c.Number = number;
    c.Von = QString::fromUtf8(von);
    c.Gleich = QString::fromUtf8(gleich);
    c.Bis = QString::fromUtf8(bis);
    c.RowIndex = row;
    return c;
}

}  // namespace

TEST(TecDataSql, ConditionsPerDatabaseType) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    // SQLite keeps the data in a plain text column, and JSON_EXTRACT raises an error on malformed
    // JSON. The CASE turns such a record into NULL, which matches no condition, so one bad record
    // cannot stop the whole search.
    const QString sqliteV = "CASE WHEN json_valid(l.TecData) THEN JSON_EXTRACT(l.TecData, :TDP3) END";
    // JSON_EXTRACT returns a JSON string with its double quotes here. Without JSON_UNQUOTE a
    // stored "4700" would be compared with the quotes still on it.
    const QString mysqlV = "JSON_UNQUOTE(JSON_EXTRACT(l.TecData, :TDP3))";
    // The ->> operator exists for text keys and for integer indexes, so the cast fixes the type of
    // the bound parameter. The result is text without quotes.
    const QString pgV = "l.TecData ->> CAST(:TDP3 AS text)";
    const QString msV = "JSON_VALUE(l.TecData, :TDP3)";
    // PostgreSQL raises an error when text that is no number is cast, so the pattern is checked
    // first. A stored "4,7" becomes "4.7", matches and is cast; "10%" does not match and gives
    // NULL. Sign, exponent and surrounding blanks are allowed.
    const QString pgD = "CASE WHEN REPLACE(" + pgV +
                        ",',','.') ~ '^\\s*[-+]?[0-9]+([.][0-9]+)?([eE][-+]?[0-9]+)?\\s*$' THEN CAST(REPLACE(" + pgV +
                        ",',','.') AS DOUBLE PRECISION) END";
    // Types 4 and 5 share the JSON_VALUE form, while 2, 6 and 7 have no JSON form here and expect
    // no text. The ESCAPE of type 1 has two backslashes in the SQL, because MySQL also reads the
    // backslash as an escape inside string literals. The other types take a single one.
    struct Case {
        int type;
        bool number;
        QString expected;
    } const cases[] = {
        {0, true,
         " AND (CAST(REPLACE(" + sqliteV + ",',','.') AS DOUBLE) >= :TCV3 ) AND (CAST(REPLACE(" + sqliteV +
             ",',','.') AS DOUBLE) = :TCG3 ) AND (CAST(REPLACE(" + sqliteV + ",',','.') AS DOUBLE) <= :TCB3 )"},
        {0, false, " AND (" + sqliteV + " >= :TCV3 ) AND (" + sqliteV + " LIKE :TCG3 ESCAPE '\\' ) AND (" + sqliteV + " <= :TCB3 )"},
        {1, true,
         " AND ((REPLACE(" + mysqlV + ",',','.') + 0.0) >= :TCV3 ) AND ((REPLACE(" + mysqlV +
             ",',','.') + 0.0) = :TCG3 ) AND ((REPLACE(" + mysqlV + ",',','.') + 0.0) <= :TCB3 )"},
        {1, false, " AND (" + mysqlV + " >= :TCV3 ) AND (" + mysqlV + " LIKE :TCG3 ESCAPE '\\\\' ) AND (" + mysqlV + " <= :TCB3 )"},
        {2, true, ""},
        {2, false, ""},
        {3, true, " AND (" + pgD + " >= :TCV3 ) AND (" + pgD + " = :TCG3 ) AND (" + pgD + " <= :TCB3 )"},
        {3, false, " AND (" + pgV + " >= :TCV3 ) AND (" + pgV + " LIKE :TCG3 ESCAPE '\\' ) AND (" + pgV + " <= :TCB3 )"},
        {4, true,
         " AND (TRY_CAST(REPLACE(" + msV + ",',','.') AS FLOAT) >= :TCV3 ) AND (TRY_CAST(REPLACE(" + msV +
             ",',','.') AS FLOAT) = :TCG3 ) AND (TRY_CAST(REPLACE(" + msV + ",',','.') AS FLOAT) <= :TCB3 )"},
        {5, false, " AND (" + msV + " >= :TCV3 ) AND (" + msV + " LIKE :TCG3 ESCAPE '\\' ) AND (" + msV + " <= :TCB3 )"},
        {6, true, ""},
        {7, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.number ? " number" : " text"));
        // All three bounds are filled, so the golden text shows each operator and their fixed
        // order: lower bound, equal, upper bound.
        const TTecDataSql s = TecDataCriterionSQL(c.type, criterion(kSearchOhm, c.number, "1", "2", "3", 3), "l.");
        EXPECT_EQ(s.text, c.expected);
        // One line per filled bound, so three conditions or none.
        EXPECT_EQ(s.lines.size(), c.expected.isEmpty() ? 0 : 3);
        // The activity check has to agree with the SQL: a criterion that would add no condition
        // for this type must not count as active.
        EXPECT_EQ(TecDataTestAktiv(c.type, criterion(kSearchOhm, c.number, "1", "", "", 3)), !c.expected.isEmpty());
    }
}

TEST(TecDataSql, BoundValuesAndPaths) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    struct Case {
        int type;
        bool number;
        const char *von, *gleich, *bis;
        // The order is part of the check: the bounds come first and the path last. An empty bound
        // adds no parameter, so the first case has TCV0 and TCB0 but no TCG0. There " 4,7k " is
        // trimmed and scaled to 4700. In the last case "1N4_4*%" becomes "1N4\_4%\%", where only
        // the star has turned into a live wildcard.
        std::vector<std::pair<QString, QVariant>> params;
    } const cases[] = {
        // SI prefixes and either separator become the number; no number gives 0
        {0, true, " 4,7k ", "", "x", {{"TCV0", 4700.0}, {"TCB0", 0.0}, {"TDP0", QString::fromUtf8("$.\"R [Ω]\"")}}},
        {1, true, "", "0.5", "", {{"TCG0", 0.5}, {"TDP0", QString::fromUtf8("$.\"R [Ω]\"")}}},
        // PostgreSQL binds the bare name
        {3, false, "a", "", "", {{"TCV0", "a"}, {"TDP0", kSearchOhm}}},
        // the user's % and _ are literal, * is the wildcard
        {4, false, "", "1N4_4*%", "", {{"TCG0", "1N4\\_4%\\%"}, {"TDP0", QString::fromUtf8("$.\"R [Ω]\"")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const TTecDataSql s = TecDataCriterionSQL(c.type, criterion(kSearchOhm, c.number, c.von, c.gleich, c.bis), "");
        EXPECT_EQ(s.params, c.params);
    }
}

// The column uses the same value expression and the same :TDP2 name as a condition of that row, so
// the path needs binding once for both. Types without a JSON form select NULL, which keeps the
// column in the result.
TEST(TecDataSql, SelectExpressionPerType) {
    const TTecDataCriterion num = criterion(kSearchOhm, true, "", "", "", 2);
    const TTecDataCriterion txt = criterion(kSearchOhm, false, "", "", "", 2);
    const struct {
        int type;
        QString number, text;
    } cases[] = {
        {0, "CAST(REPLACE(CASE WHEN json_valid(l.TecData) THEN JSON_EXTRACT(l.TecData, :TDP2) END,',','.') AS DOUBLE) AS TD_R",
         "CASE WHEN json_valid(l.TecData) THEN JSON_EXTRACT(l.TecData, :TDP2) END AS TD_R"},
        {1, "(REPLACE(JSON_UNQUOTE(JSON_EXTRACT(l.TecData, :TDP2)),',','.') + 0.0) AS TD_R",
         "JSON_UNQUOTE(JSON_EXTRACT(l.TecData, :TDP2)) AS TD_R"},
        {2, "NULL AS TD_R", "NULL AS TD_R"},
        {3,
         "CASE WHEN REPLACE(l.TecData ->> CAST(:TDP2 AS text),',','.') ~ "
         "'^\\s*[-+]?[0-9]+([.][0-9]+)?([eE][-+]?[0-9]+)?\\s*$' THEN CAST(REPLACE(l.TecData ->> CAST(:TDP2 AS "
         "text),',','.') AS DOUBLE PRECISION) END AS TD_R",
         "l.TecData ->> CAST(:TDP2 AS text) AS TD_R"},
        {4, "TRY_CAST(REPLACE(JSON_VALUE(l.TecData, :TDP2),',','.') AS FLOAT) AS TD_R", "JSON_VALUE(l.TecData, :TDP2) AS TD_R"},
        {5, "TRY_CAST(REPLACE(JSON_VALUE(l.TecData, :TDP2),',','.') AS FLOAT) AS TD_R", "JSON_VALUE(l.TecData, :TDP2) AS TD_R"},
        {6, "NULL AS TD_R", "NULL AS TD_R"},
        {7, "NULL AS TD_R", "NULL AS TD_R"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TecDataSpalteSQL(c.type, num, "TD_R", "l."), c.number) << c.type;
        EXPECT_EQ(TecDataSpalteSQL(c.type, txt, "TD_R", "l."), c.text) << c.type;
    }
    // Without a parameter name there is no column at all, not even a NULL one, so a caller must
    // not add a comma for it.
    EXPECT_EQ(TecDataSpalteSQL(0, criterion("", true, "", "", ""), "TD_", "l."), "");
}

TEST(TecDataSearchRow, NothingWithoutParameterBoundsOrActivity) {
    struct Case {
        const char* what;
        TTecDataCriterion c;
    };
    // A bound is set, so the cleared flag alone is what switches this row off.
    TTecDataCriterion inactive = criterion(kSearchOhm, true, "1", "", "");
    inactive.Aktiv = false;
    const Case cases[] = {
        {"no parameter", criterion("", true, "1", "2", "3")},
        {"all bounds blank", criterion(kSearchOhm, true, " ", "", "  ")},
        {"not active", inactive},
    };
    for (const Case& c : cases) {
        // Type 0 does support conditions, so an empty result here comes from the row and not from
        // the database type. Bounds made of blanks count as empty.
        EXPECT_TRUE(TecDataCriterionSQL(0, c.c, "l.").lines.isEmpty()) << c.what;
        EXPECT_FALSE(TecDataTestAktiv(0, c.c)) << c.what;
    }
}

// Characters outside the allowed set are dropped, not replaced, and inner blanks become
// underscores. " Kapazität bei 25 °C [µF] " loses the ä, the degree sign, the brackets and the µ
// and gives "Kapazitt_bei_25_C_F". "Widerstand [Ω]" shows that the blank left at the end is
// trimmed as well, so no underscore trails. A name may end up empty.
TEST(TecDataSearchRow, ColumnNamesKeepOnlyAsciiLettersDigitsAndBlanks) {
    const std::pair<QString, QString> cases[] = {
        {QString::fromUtf8("Ω"), ""},
        {QString::fromUtf8("Widerstand [Ω]"), "Widerstand"},
        {QString::fromUtf8(" Kapazität bei 25 °C [µF] "), "Kapazitt_bei_25_C_F"},
        {"U max", "U_max"},
    };
    for (const auto& [name, col] : cases) EXPECT_EQ(TecDataSpalte(name), col) << name.toStdString();
}

TEST(TecDataSearchRow, ResultFieldShowsTheValueWithItsPrefix) {
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    TMemDataset ds;
    ds.AddField("ID", TFieldKind::Integer);
    ds.AddField("TD_R", TFieldKind::Float);
    ds.AddField("TD_", TFieldKind::String, 20);
    ds.Open();
    ds.Append();
    ds.FieldByName("TD_R")->SetAsFloat(4700);
    ds.FieldByName("TD_")->SetAsString("4700");
    ds.Post();
    // The field was added second and has to end up at index 0. Its label is the full parameter
    // name, not the shortened column name.
    TField* r = TecDataAddField(ds, 0, criterion("R [Ω]", true, "", "", ""));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Index(), 0);
    EXPECT_EQ(r->DisplayLabel(), QString::fromUtf8("R [Ω]"));
    EXPECT_EQ(r->DisplayText(), "4,7k");
    // a name of non-ASCII letters only gives the field "TD_"; text mode shows the value as stored
    TField* t = TecDataAddField(ds, 2, criterion(QString::fromUtf8("Ω"), false, "", "", ""));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FieldName(), "TD_");
    EXPECT_EQ(t->DisplayText(), "4700");
    EXPECT_EQ(TecDataAddField(ds, 0, criterion("", true, "", "", "")), nullptr);

    // In number mode 0.022 is shown as "22m" for farad, but as "0,022" for percent, which takes no
    // prefix. Text that arrives in number mode, such as "10%", is shown as it is, and NULL gives
    // an empty text. Text mode leaves "0,1" alone even though the label has a unit.
    const struct {
        QVariant v;
        bool number;
        const char* label;
        QString shown;
    } texts[] = {
        {QVariant(), true, "R [Ω]", ""},
        {0.022, true, "C [F]", "22m"},
        {0.022, true, "Tol [%]", "0,022"},
        {"10%", true, "Tol [%]", "10%"},
        {"0,1", false, "C [F]", "0,1"},
    };
    for (const auto& c : texts)
        EXPECT_EQ(TecDataFieldText(c.v, c.number, QString::fromUtf8(c.label)), c.shown) << c.label;
}

// The decision depends on the key and on the text already there. Either separator is accepted, but
// only one in all, so "," is refused after "4.7" too. Prefix letters are case-sensitive: "k" and
// "M" pass and "K" does not. Backspace, character 8, must pass or the user could not correct the
// entry. Minus and blank are refused.
TEST(TecDataSearchRow, LowerBoundKeyFilter) {
    const struct {
        QChar key;
        const char* text;
        bool accepted;
    } cases[] = {
        {QChar(8), "12", true},  {'7', "", true},       {'k', "4", true},     {'M', "", true},
        {QChar(0x00B5), "", true}, {',', "4", true},   {'.', "4", true},     {',', "4,7", false},
        {'.', "4.7", false},     {',', "4.7", false},  {'x', "", false},     {'K', "", false},
        {'-', "", false},        {' ', "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TecDataVonKeyAccepted(c.key, QString::fromLatin1(c.text)), c.accepted)
            << QString(c.key).toStdString() << " after " << c.text;
}

namespace {

// One fixture for every engine: a value with a decimal comma, a plain number, a percentage, a
// type text, a record without data and (SQLite only: the servers refuse it) a malformed text.
void RunSearchCases(dstest::Db& db, int dbType, bool malformed) {
    // The bounds "4,7k" and "4,7" in the cases below are written with a comma, so the separator is
    // fixed for the whole run and put back at its end.
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    TZConnection& c = *db.conn;
    const QString t = db.table("tecsearch");
    c.ExecSQL("CREATE TABLE " + t + " (ID INTEGER, TecData " + (dbType == 0 ? "TEXT" : "JSON") + ")");
    const std::pair<int, QString> rows[] = {
        {1, QString::fromUtf8(R"({ "R [Ω]" : "4700", "Typ" : "1N4148" })")},
        {2, QString::fromUtf8(R"({ "R [Ω]" : "4,7", "Typ" : "1N4007" })")},
        {3, QString::fromUtf8(R"({ "R [Ω]" : "10%" })")},
        {4, QString::fromUtf8(R"({ "Typ" : "BC547B", "$Digi-Key$" : [{ "Name" : "x", "Value" : "y" }] })")},
    };
    for (const auto& [id, text] : rows) c.ExecSQL("INSERT INTO " + t + " (ID, TecData) VALUES (:I, :T)", {{"I", id}, {"T", text}});
    // Record 5 has NULL in TecData. No case may return it, and it must not make the query fail.
    c.ExecSQL("INSERT INTO " + t + " (ID) VALUES (5)");
    if (malformed) c.ExecSQL("INSERT INTO " + t + " (ID, TecData) VALUES (6, :T)", {{"T", QString::fromUtf8(R"({ "R [Ω]" : )")}});

    // The conditions begin with " AND ", so the statement needs a WHERE with something in it, and
    // "1=1" serves for that. ApplyTecDataSql has to come between setting the text and Open,
    // because it brings both the conditions and their bound values.
    auto run = [&](const TTecDataCriterion& crit) {
        TZReadOnlyQuery q;
        q.SetConnection(&c);
        q.SQL().SetText("SELECT l.ID FROM " + t + " l WHERE 1=1");
        ApplyTecDataSql(q, TecDataCriterionSQL(dbType, crit, "l."));
        q.Open();
        QList<int> ids;
        for (q.First(); !q.Eof(); q.Next()) ids << q.Fields(0)->AsInteger();
        // The statement has no ORDER BY and engines may return rows in different order, so the
        // numbers are sorted before they are compared.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // The range 4.5 to 5 finds record 2 only: its "4,7" is read as 4.7, while 4700 lies above the
    // range. The bound "4,7k" is 4700 and includes record 1, since the comparison is >=. Between
    // "1N4100" and "1N4200" only "1N4148" sorts as text; "1N4007" comes before and "BC547B" after.
    // The last two names match no member and show that quotes in a name neither break the
    // statement nor the path.
    const struct {
        const char* what;
        TTecDataCriterion crit;
        QList<int> ids;
    } cases[] = {
        {"a stored 4,7 is the number 4.7", criterion(QString::fromUtf8("R [Ω]"), true, "4.5", "", "5"), {2}},
        {"a bound with a prefix", criterion(QString::fromUtf8("R [Ω]"), true, "4,7k", "", ""), {1}},
        {"equal as a number", criterion(QString::fromUtf8("R [Ω]"), true, "", "4,7", ""), {2}},
        {"text with the wildcard", criterion("Typ", false, "", "1N41*", ""), {1}},
        {"the user's _ is no wildcard", criterion("Typ", false, "", "1N4_48", ""), {}},
        {"text bounds compare as text", criterion("Typ", false, "1N4100", "", "1N4200"), {1}},
        {"a name with a double quote", criterion("R\"x", false, "", "*", ""), {}},
        {"a name with an apostrophe", criterion("it's", true, "0", "", ""), {}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        QList<int> ids;
        // An SQL error is reported with the name of the case instead of ending the test with a
        // bare exception. The ASSERT returns from this helper, so the remaining cases are then not
        // run.
        ASSERT_NO_THROW(ids = run(cs.crit));
        EXPECT_EQ(ids, cs.ids);
    }

    // the result column takes the same path parameter
    TTecDataCriterion col = criterion(QString::fromUtf8("R [Ω]"), true, "1000", "", "");
    TZReadOnlyQuery q;
    q.SetConnection(&c);
    q.SQL().SetText("SELECT l.ID, " + TecDataSpalteSQL(dbType, col, "TD_R", "l.") + " FROM " + t + " l WHERE 1=1");
    ApplyTecDataSql(q, TecDataCriterionSQL(dbType, col, "l."));
    ASSERT_NO_THROW(q.Open());
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(q.FieldByName("TD_R")->AsFloat(), 4700.0);
}

}  // namespace

TEST(TecDataSearchEngine, SQLite) {
    auto db = dstest::sqliteDb();
    // The type number has to fit the engine, as it selects the SQL form. SQLite is 0 and is the
    // only run with the malformed record.
    RunSearchCases(*db, 0, true);
}

TEST(TecDataSearchEngine, PostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    auto db = dstest::serverDb(server);
    // Type 3 runs the pattern check and the ->> form on a real server, where the "10%" of record 3
    // would otherwise stop the numeric cases with a cast error.
    RunSearchCases(*db, 3, false);
}

TEST(TecDataSearchEngine, MariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    auto db = dstest::serverDb(server);
    RunSearchCases(*db, 1, false);
}

TEST(TecDataSearchEngine, FirebirdAddsNoConditionAndTheSearchStillRuns) {
    QString error;
    auto db = dstest::firebirdDb(&error);
    if (!db) {
        // On a developer machine a missing Firebird only skips the test. In CI it counts as a
        // failure, so the engine cannot drop out of the runs unnoticed.
        if (test::inCI()) FAIL() << "Firebird not available in CI: " << error.toStdString();
        GTEST_SKIP() << "Firebird not available: " << error.toStdString();
    }
    const QString t = db->table("tecsearch");
    db->conn->ExecSQL("CREATE TABLE " + t + " (ID INTEGER, TecData BLOB SUB_TYPE TEXT)");
    db->conn->ExecSQL("INSERT INTO " + t + " (ID, TecData) VALUES (1, '{ \"Typ\" : \"1N4148\" }')");
    const TTecDataCriterion c = criterion("Typ", false, "", "1N41*", "");
    EXPECT_FALSE(TecDataTestAktiv(2, c));
    // Type 2 has no JSON form, so a filled criterion still gives no lines, and the record is
    // returned as if the row were not there.
    const TTecDataSql s = TecDataCriterionSQL(2, c, "l.");
    EXPECT_TRUE(s.lines.isEmpty());
    TZReadOnlyQuery q;
    q.SetConnection(db->conn.get());
    // The column expression is "NULL AS TD_Typ" here. The field can still be looked up by name
    // below, and it is NULL although the record has a "Typ" member.
    q.SQL().SetText("SELECT l.ID, " + TecDataSpalteSQL(2, c, "TD_Typ", "l.") + " FROM " + t + " l WHERE 1=1");
    ApplyTecDataSql(q, s);
    ASSERT_NO_THROW(q.Open());
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_TRUE(q.FieldByName("TD_Typ")->IsNull());
}
