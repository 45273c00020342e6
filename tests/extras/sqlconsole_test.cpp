/*
 * Checks the text rules behind the SQL console, and a few of the log and info pages, without a
 * window or a database. A console text is first classified, then cut into statements by one of
 * several splitters that differ in what they take as an end. Further tests cover what is written
 * to the log, the names dropped or completed in the editor, and the number formats of results.
 * Most tests run a table of inputs through one function, so a new rule usually needs just a new
 * row. The decimal separator is the one piece of shared state that is changed, and its test puts
 * it back.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "extras/infopage.h"
#include "extras/logpage.h"
#include "extras/sqlconsole.h"
#include "extras/sqlscript.h"
#include "foundation/numberformat.h"

using namespace vorak;

namespace {
// Reads the literal as UTF-8, which matters for texts such as "Größe".
QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

TEST(SqlConsole, ClassifiesWhatOpensAResultSet) {
    struct Case {
        const char* text;
        bool resultSet;
    } const cases[] = {
        {"select * from t", true},
        {"SELECT*", false},  // the keyword needs its blank
        {"PRAGMA table_info(x)", true},
        {"PRAGMA foreign_keys = ON", false},
        {"with x as (select 1) select * from x", true},
        {"SHOW TABLES", true},
        {"show", false},
        {"UPDATE t SET a=1", false},
        {"INSERT INTO t VALUES(1)", false},
    };
    // The text is put on one line first because the keyword must be followed by a blank; a line
    // break after SELECT would otherwise hide it.
    for (const Case& c : cases) EXPECT_EQ(IsResultSetStatement(ConsoleOneLine(S(c.text))), c.resultSet) << c.text;
    // the classification reads the text as one line
    EXPECT_TRUE(IsResultSetStatement(ConsoleOneLine(S("SELECT\n*\nFROM t"))));
    EXPECT_TRUE(IsDropDatabase(S("drop database x")));
    EXPECT_FALSE(IsDropDatabase(S("DROP TABLE x")));
    EXPECT_TRUE(UsesMultiInsert(S("insert into t (a) VALUES\n(1),"), 0, true));
    EXPECT_FALSE(UsesMultiInsert(S("INSERT INTO t VALUES(1)"), 0, false));
    EXPECT_FALSE(UsesMultiInsert(S("INSERT INTO t VALUES(1)"), 3, true));
}

// This splitter cuts where a ";" is followed by a line break and then CREATE, DROP or DELETE in
// any case. The ";" stays with the piece before it and the line break is lost.
TEST(SqlConsole, SplitsScriptsAtEitherLineBreak) {
    struct Case {
        const char* text;
        QStringList parts;
    } const cases[] = {
        {"CREATE TABLE a(x);\nCREATE TABLE b(y);", {S("CREATE TABLE a(x);"), S("CREATE TABLE b(y);")}},
        {"CREATE TABLE a(x);\r\nCREATE TABLE b(y);", {S("CREATE TABLE a(x);"), S("CREATE TABLE b(y);")}},
        {"DELETE FROM a;\ndrop TABLE b;\nDelete FROM c", {S("DELETE FROM a;"), S("drop TABLE b;"), S("Delete FROM c")}},
        // other statements after a ";" stay with the piece before them
        {"UPDATE a SET x=1;\nUPDATE b SET y=2", {S("UPDATE a SET x=1;\nUPDATE b SET y=2")}},
        {"CREATE TABLE a(x); CREATE TABLE b(y)", {S("CREATE TABLE a(x); CREATE TABLE b(y)")}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitConsoleScript(S(c.text)), c.parts) << c.text;
}

// Here a statement keeps its ";" and may end in the middle of a line. A ";" inside a literal, a
// comment or a trigger body does not end it, and pieces without any content are dropped.
TEST(SqlConsole, SqliteStatementsEndWhereSqliteSaysSo) {
    struct Case {
        const char* text;
        QStringList statements;
    } const cases[] = {
        {"CREATE TABLE a(x);\nCREATE TABLE b(y);", {S("CREATE TABLE a(x);"), S("CREATE TABLE b(y);")}},
        {"INSERT INTO a VALUES('x;y'); SELECT 1", {S("INSERT INTO a VALUES('x;y');"), S("SELECT 1")}},
        {"CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE a SET x=1; DELETE FROM b; END;\nDROP TABLE c;",
         {S("CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE a SET x=1; DELETE FROM b; END;"), S("DROP TABLE c;")}},
        {"-- note; here\nSELECT 1;", {S("-- note; here\nSELECT 1;")}},
        {";;  \n", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitCompleteStatements(S(c.text)), c.statements) << c.text;
}

// Unlike the splitters above, this one leaves off the closing ";". It has to know where a body
// ends: in the trigger, the END of the CASE must not be taken for the one that closes BEGIN, and
// in the procedure neither END IF nor END WHILE may be. Otherwise the body would be cut at one of
// its inner semicolons.
TEST(SqlConsole, ScriptStatementsForDriversOfOneStatementPerCall) {
    struct Case {
        const char* text;
        // A comment stays with the statement it stands before or in, but a piece made only of
        // comments and blanks gives no statement. An unclosed literal runs to the end of the text.
        QStringList statements;
    } const cases[] = {
        {"UPDATE a SET x=1; UPDATE b SET y=2;", {S("UPDATE a SET x=1"), S("UPDATE b SET y=2")}},
        {"INSERT INTO a VALUES('x;y', \"n;m\", `q;r`, [s;t]); SELECT 'it''s;'",
         {S("INSERT INTO a VALUES('x;y', \"n;m\", `q;r`, [s;t])"), S("SELECT 'it''s;'")}},
        {"-- a; b\nUPDATE a SET x=1 /* ; */;\n-- only a note;\n", {S("-- a; b\nUPDATE a SET x=1 /* ; */")}},
        {"CREATE TEMP TRIGGER t AFTER INSERT ON a BEGIN UPDATE a SET x = CASE WHEN x>0 THEN 1 ELSE 2 END; "
         "DELETE FROM b; END; DROP TABLE c",
         {S("CREATE TEMP TRIGGER t AFTER INSERT ON a BEGIN UPDATE a SET x = CASE WHEN x>0 THEN 1 ELSE 2 END; "
            "DELETE FROM b; END"),
          S("DROP TABLE c")}},
        {"CREATE PROCEDURE p() BEGIN IF 1 THEN SELECT 1; END IF; WHILE 0 DO SELECT 2; END WHILE; END;\nCALL p();",
         {S("CREATE PROCEDURE p() BEGIN IF 1 THEN SELECT 1; END IF; WHILE 0 DO SELECT 2; END WHILE; END"),
          S("CALL p()")}},
        {"EXECUTE BLOCK AS BEGIN INSERT INTO a VALUES (1); END; COMMIT", {S("EXECUTE BLOCK AS BEGIN INSERT INTO a VALUES (1); END"), S("COMMIT")}},
        // a transaction's BEGIN and END are statements of their own
        {"BEGIN; UPDATE a SET x=1; END;", {S("BEGIN"), S("UPDATE a SET x=1"), S("END")}},
        {"CREATE FUNCTION f() RETURNS trigger AS $body$ BEGIN NEW.x := 1; RETURN NEW; END; $body$ LANGUAGE plpgsql;"
         " SELECT $$a;b$$, x$y FROM t",
         {S("CREATE FUNCTION f() RETURNS trigger AS $body$ BEGIN NEW.x := 1; RETURN NEW; END; $body$ LANGUAGE plpgsql"),
          S("SELECT $$a;b$$, x$y FROM t")}},
        {"SELECT 'open; literal", {S("SELECT 'open; literal")}},
        {";; \n ; /* */ ;", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(SplitScriptStatements(S(c.text)), c.statements) << c.text;
    // The types 0 to 3 take one statement per call, 4 to 7 do not.
    for (int type = 0; type <= 7; ++type) EXPECT_EQ(RunsOneStatementPerCall(type), type <= 3) << type;
}

TEST(SqlConsole, MultiInsertMakesOneStatementPerValueLine) {
    // The line up to VALUES is repeated before each value line. The comma that joined the rows
    // becomes a blank, so the last row, which had none, ends without it. Empty lines give no
    // statement.
    EXPECT_EQ(MultiInsertStatements(S("INSERT INTO t (a,b) VALUES\n(1,'x'),\r\n(2,'y'),\n\n(3,'z')")),
              (QStringList{S("INSERT INTO t (a,b) VALUES\n(1,'x') "), S("INSERT INTO t (a,b) VALUES\n(2,'y') "),
                           S("INSERT INTO t (a,b) VALUES\n(3,'z')")}));
    // Values on the same line as VALUES are not the form this function splits, and the empty list
    // says so.
    EXPECT_TRUE(MultiInsertStatements(S("INSERT INTO t VALUES (1)")).isEmpty());
}

// Once a statement names the settings table, each literal in it is masked, because a setting's
// value may be a secret. The replacement is always in single quotes, whichever quotes the literal
// had, and a doubled quote inside does not end it early.
TEST(SqlConsole, LogTextHidesLiteralsOfTheSettingsTable) {
    struct Case {
        const char* text;
        const char* logged;
    } const cases[] = {
        {"UPDATE param SET ValText='geheim' WHERE ParNr=41", "UPDATE param SET ValText='*****' WHERE ParNr=41"},
        {"update PARAM set ValMemo=\"a'b\", ValText='it''s' where ParNr=4",
         "update PARAM set ValMemo='*****', ValText='*****' where ParNr=4"},
        {"SELECT * FROM \"param\" WHERE ParName='NexarAPI'", "SELECT * FROM \"param\" WHERE ParName='*****'"},
        // other tables, and param only inside a literal, keep their text
        {"UPDATE bauteil SET Bezeichnung='R 10k'", "UPDATE bauteil SET Bezeichnung='R 10k'"},
        {"UPDATE bauteil SET Bezeichnung='param'", "UPDATE bauteil SET Bezeichnung='param'"},
        {"SELECT paramx FROM t WHERE a='b'", "SELECT paramx FROM t WHERE a='b'"},
    };
    for (const Case& c : cases) EXPECT_EQ(ConsoleLogText(S(c.text)), S(c.logged)) << c.text;
}

TEST(SqlConsole, DroppedNamesAreQuotedByTheRule) {
    // The keyword test is passed in, so one known word is enough here and no database's own list
    // is needed.
    const auto keyword = [](const QString& w) { return w.compare(QLatin1String("select"), Qt::CaseInsensitive) == 0; };
    struct Case {
        // The node text can carry leading blanks and a length in brackets; both are removed before
        // the name is judged.
        const char* node;
        // The type picks the quoting: backticks for the lower numbers tested here, square brackets
        // for 4 and 7. Plain names stay bare, while a keyword or a name with an underscore or an
        // umlaut is quoted.
        int dbType;
        const char* name;
    } const cases[] = {
        {"Bezeichnung", 0, "Bezeichnung"},
        {"  Bezeichnung (100)", 0, "Bezeichnung"},
        {"Bauteil_ID", 0, "`Bauteil_ID`"},
        {"Bauteil_ID", 3, "`Bauteil_ID`"},
        {"Bauteil_ID", 4, "[Bauteil_ID]"},
        {"Bauteil_ID", 7, "[Bauteil_ID]"},
        {"Select", 1, "`Select`"},
        {"Größe", 0, "`Größe`"},
        {"(x)", 0, "`(x)`"},  // a "(" first is part of the name
    };
    for (const Case& c : cases) EXPECT_EQ(DroppedName(S(c.node), c.dbType, keyword), S(c.name)) << c.node;
}

TEST(SqlConsole, DropPutsTheNameBeforeOrAfterTheNearerEnd) {
    struct Case {
        const char* line;
        // The column counts from 0, so FROM covers 9 to 12 and ends at 13. Column 11 is two away
        // from both ends, and the tie goes to the end.
        int col;
        const char* result;
        // The caret ends up right behind the inserted name: dropped at 9, the 11 letters take it
        // to 20; dropped at 13, the added blank comes first and it lands on 25.
        int caret;
    } const cases[] = {
        {"SELECT * FROM ", 9, "SELECT * Bezeichnung FROM ", 20},   // start of FROM
        {"SELECT * FROM ", 13, "SELECT * FROM Bezeichnung ", 25},  // its end
        {"SELECT * FROM ", 14, "SELECT * FROM Bezeichnung", 25},   // after the last blank: no word
        {"SELECT * FROM ", 0, "Bezeichnung SELECT * FROM ", 11},
        {"SELECT * FROM ", 11, "SELECT * FROM Bezeichnung ", 25},  // the middle counts as the end
    };
    for (const Case& c : cases) {
        const DropEdit e = DropNameIntoLine(S(c.line), c.col, S("Bezeichnung"));
        EXPECT_EQ(e.line, S(c.result)) << c.line << " @" << c.col;
        EXPECT_EQ(e.caret, c.caret) << c.line << " @" << c.col;
    }
}

TEST(SqlConsole, CompletionProposesTablesOrTheFieldsOfOne) {
    // Tables stand alone and fields carry their table before the dot. The entry ".odd" has nothing
    // before its dot and is therefore offered like a table.
    const QStringList words = {S("bauteil"), S("bauteil.ID"), S("bauteil.Bezeichnung"), S("bauteilvariante"),
                               S("bauteilvariante.EPreis"), S("kiste"), S("kiste.ID"), S(".odd")};
    struct Case {
        const char* typed;
        // Without a dot only tables are proposed. With one, the part before it must be the whole
        // table name, so "BAUTEIL." brings no field of "bauteilvariante", and only the field's own
        // name is offered.
        QStringList proposals;
    } const cases[] = {
        {"bau", {S("bauteil"), S("bauteilvariante")}},
        {"BAUTEIL.", {S("ID"), S("Bezeichnung")}},
        {"bauteil.be", {S("Bezeichnung")}},
        {"kiste.", {S("ID")}},
        {"", {S("bauteil"), S("bauteilvariante"), S("kiste"), S(".odd")}},
        {"x", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CompletionProposals(words, S(c.typed)), c.proposals) << c.typed;
    // The second argument is the caret. The typed part reaches back from there to a blank or an
    // opening bracket, and the dot belongs to it.
    EXPECT_EQ(CompletionTyped(S("SELECT * FROM bauteil.Be"), 24), S("bauteil.Be"));
    EXPECT_EQ(CompletionTyped(S("SELECT (bau"), 11), S("bau"));
}

TEST(SqlConsole, FloatFormatsFollowTheNameAfterAMiddleUnderscore) {
    struct Case {
        // The name is looked up from behind the first underscore, so "x_EPreis" counts as
        // "EPreis". An underscore at the very start or end does not cut, and the name as a whole
        // is then unknown. "a_b_Aufwand" leaves "b_Aufwand", which has no format either.
        const char* name;
        const char* format;
    } const cases[] = {
        {"EPreis", "0.00###"}, {"x_EPreis", "0.00###"}, {"_EPreis", ""},      {"EPreis_", ""},
        {"v_rabatt", "0.00###"}, {"ValFloat", "0.00###"}, {"Gewicht", "0.###"}, {"Menge", ""},
        {"a_b_Aufwand", ""},     // only the first "_" cuts
    };
    for (const Case& c : cases) EXPECT_EQ(ResultFloatFormat(S(c.name)), S(c.format)) << c.name;
}

TEST(LogPage, LineColoursByKind) {
    struct Case {
        const char* line;
        // An own colour of 0 means that none was given, and the letters after the time then
        // decide. Kinds without a colour, such as W, return 0 as well.
        TColor own;
        TColor colour;
    } const cases[] = {
        {"12:00:00 E: x", 0, clLogError},
        {"12:00:00 En: x", 0, clLogError},
        {"12:00:00 F: x", 0, clLogTrace},
        {"12:00:00 Fn: x", 0, clLogTrace},
        {"12:00:00 W: x", 0, 0},
        {"12:00:00 Ende: x", 0, 0},   // the ": " too far on
        {"12:00:00  E: x", 0, 0},     // not at the ninth character
        {"12:00:00 E: x", 0x00FF00, 0x00FF00},  // an own colour wins
        {"12:00:00 W: x", 0xA0FFA0, 0xA0FFA0},
    };
    for (const Case& c : cases) EXPECT_EQ(LogLineColor(S(c.line), c.own), c.colour) << c.line;
}

TEST(InfoPage, StatisticsValues) {
    // Keeps the current separator, as the setting is shared with the other tests. The checks up to
    // the restoring line must stay EXPECT: a failing ASSERT would leave the test and skip it.
    const QChar sep = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char(','));
    struct Case {
        // Whole numbers are shown without decimals and others with two, so 2.345 becomes "2,35".
        // Text that reads as a number is treated alike with either separator, other text is left
        // as it is, and a null value gives an empty text.
        QVariant value;
        const char* text;
    } const cases[] = {
        {QVariant(qlonglong(42)), "42"},
        {QVariant(12.0), "12"},
        {QVariant(2.345), "2,35"},
        {QVariant(-99999.0), "-99999"},
        {QVariant(S("3,5")), "3,50"},
        {QVariant(S("3.5")), "3,50"},  // a decimal column as SQL writes it
        {QVariant(S("17")), "17"},
        {QVariant(S("R 10k")), "R 10k"},
        {QVariant(), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(StatisticsValueText(c.value), S(c.text)) << c.value.toString().toStdString();
    SetDecimalSeparator(sep);
    // The line break in the statement becomes a blank, so that the error takes up a single line in
    // the log.
    EXPECT_EQ(StatisticsErrorLine(3, S("SELECT\nx")), S("E: Statistik SQL Error[3]: SELECT x"));
    // A null first value falls back to the second statement; otherwise the first one wins.
    EXPECT_EQ(StatisticsStatement(QVariant(), S("b")), S("b"));
    EXPECT_EQ(StatisticsStatement(S("a"), S("b")), S("a"));
}
