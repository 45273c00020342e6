// CAD parts and placement lists: file kinds, field splitting, readers of values, the column
// mapping, and the import into a project's positions on every engine.
#include <gtest/gtest.h>

#include "../database/schema_testdb.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "exchange/cadimport.h"
#include "testutil.h"

using namespace vorak;

namespace {

// NextCadField cuts the field it returns off the front of the line, so the loop ends once the line
// is used up. The line is passed by value, which keeps the caller's text whole.
QStringList fields(QString line, int kind) {
    QStringList out;
    while (!line.isEmpty()) out << NextCadField(line, kind);
    return out;
}

// Kinds 1 to 3 are quoted fields separated by semicolon, comma or tab; 4 to 6 are plain fields
// separated by tab, semicolon or comma. A tab wins over a semicolon in the same header, hence kind
// 4 for "Name\tWert;x". Kind 0 means no usable header: it starts with a separator or has none.
TEST(CadParse, FileKindsAndFields) {
    const struct {
        const char* header;
        int kind;
    } kinds[] = {{"\"Name\";\"Wert\"", 1}, {"\"Name\",\"Wert\"", 2}, {"\"Name\"\t\"Wert\"", 3},
                 {"Name\tWert;x", 4},       {"Name;Wert", 5},         {"Name,Wert", 6},
                 {";Name", 0},              {"Name", 0}};
    for (const auto& c : kinds) EXPECT_EQ(CadFileKind(QString::fromUtf8(c.header)), c.kind) << c.header;

    // In kind 5 quotes are ordinary characters, so "a;b" falls apart at its semicolon. The word
    // NULL becomes an empty field, quoted or not, and &plusmn; turns into the sign it stands for.
    const struct {
        const char* line;
        int kind;
        QStringList expected;
    } splits[] = {
        {"\"NULL\";\"10k\"", 1, {"", "10k"}},
        {"\"R1\";\"10k\";\"0805\"", 1, {"R1", "10k", "0805"}},
        {"\"a;b\";c", 5, {"\"a", "b\"", "c"}},
        {"\"R1\";\"&plusmn;5%\"", 1, {"R1", "±5%"}},
        {"\"R1\"\t4,7k", 4, {"R1", "4,7k"}},
        {"NULL;x", 5, {"", "x"}},
    };
    for (const auto& c : splits) EXPECT_EQ(fields(QString::fromUtf8(c.line), c.kind), c.expected) << c.line;
    // A single field is limited to 100 characters. The text has to be a variable because
    // NextCadField changes it.
    QString longLine = QString(150, QLatin1Char('x'));
    EXPECT_EQ(NextCadField(longLine, 5).size(), 100);
}

// Lines that start with a semicolon and blank lines are skipped ahead of the header, and blank
// lines are skipped after it as well.
TEST(CadParse, LineStructure) {
    const auto t = ParseCadText(QStringLiteral("; comment\n\n;another\nName;Wert;Gehäuse\n\nR1;10k;0805\nC1\nC2;100n\n  \n"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->kind, 5);
    EXPECT_EQ(t->header, (QStringList{"Name", "Wert", "Gehäuse"}));
    // "C1" is no data line (5 bytes or fewer); missing fields are empty
    ASSERT_EQ(t->rows.size(), 2);
    // The short row is filled up to the three columns of the header, so a column index found in
    // the header is valid in every row.
    EXPECT_EQ(t->rows[1], (QStringList{"C2", "100n", ""}));
    // the first data line decides over the header's kind
    const auto q = ParseCadText(QStringLiteral("Name;Wert\n\"R1\";\"1k;x\"\n"));
    ASSERT_TRUE(q);
    // The header alone would give kind 5, which would split "1k;x" in two. Kind 1 from the data
    // line keeps it whole, and the unquoted header is still split correctly.
    EXPECT_EQ(q->kind, 1);
    EXPECT_EQ(q->header, (QStringList{"Name", "Wert"}));
    EXPECT_EQ(q->rows[0], (QStringList{"R1", "1k;x"}));
    // "&plusmn;" in a ";" file stays one value
    const auto pm = ParseCadText(QStringLiteral("Name;Wert;Gehause\nR1;&plusmn;5%;0805\n"));
    ASSERT_TRUE(pm);
    // The semicolon that ends the entity is also the separator of this file. Splitting there would
    // push 0805 one column to the right.
    EXPECT_EQ(pm->rows[0], (QStringList{"R1", "±5%", "0805"}));
    // Texts that give no table: nothing but lines starting with a semicolon, with or without blank
    // lines, and a header without any separator.
    EXPECT_FALSE(ParseCadText(QStringLiteral(";Name\n")));
    EXPECT_FALSE(ParseCadText(QStringLiteral("; only\n\n")));
    EXPECT_FALSE(ParseCadText(QStringLiteral(";x\nName\nR1\n")));
}

// The limit counts UTF-8 bytes, not characters. The 60 letters a take 60 bytes and each ü takes 2,
// so 19 of them reach 98 bytes and a twentieth would make 100. Cutting at exactly 99 bytes would
// split a character, which is why the test accepts 98 or 99.
TEST(CadParse, LongValuesAreCutToWholeCharacters) {
    const QString value = QString(60, QLatin1Char('a')) + QString(60, QChar(0xFC));  // 180 UTF-8 bytes
    const QString cut = CutUtf8Value(value);
    EXPECT_TRUE(cut.endsWith(QStringLiteral("…")));
    // The ellipsis is one QChar, so dropping one leaves just the part kept from the value.
    const QString kept = cut.chopped(1);
    EXPECT_LE(kept.toUtf8().size(), 99);
    EXPECT_GE(kept.toUtf8().size(), 98);
    EXPECT_TRUE(value.startsWith(kept));
    EXPECT_EQ(CutUtf8Value(QStringLiteral("kurz")), QStringLiteral("kurz"));
}

TEST(CadParse, Readers) {
    // Comma and point both work as the decimal sign, but only one of them and only once: "1,234.5"
    // and "3.4.5" fail. Units after the number are ignored. Empty text is a valid 0, whereas "abc"
    // gives 0 with ok set to false, so callers must look at ok to tell the two apart.
    const struct {
        const char* text;
        double value;
        bool ok;
    } floats[] = {{"-12,5°", -12.5, true}, {"+5.0", 5, true},    {"1,234.5", 0, false}, {"3.4.5", 0, false},
                  {"", 0, true},           {"7mm", 7, true},     {"abc", 0, false},     {" -0.25 ", -0.25, true}};
    for (const auto& c : floats) {
        bool ok = false;
        EXPECT_DOUBLE_EQ(ParseSignedFloat(QString::fromUtf8(c.text), &ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    // Reads the leading whole number and drops the rest, so -3.7 becomes -3 and is not rounded to
    // -4. Text without a leading number is 0, with no sign of failure.
    const std::pair<const char*, qint64> ints[] = {{"12ab", 12}, {"-3.7", -3}, {"", 0}, {"x1", 0}, {"+4", 4}};
    for (const auto& [text, value] : ints) EXPECT_EQ(ParseSignedInt(QString::fromUtf8(text)), value) << text;
    // Only words for the top side and "1" give 1; the other texts here, including an empty one,
    // count as bottom.
    const std::pair<const char*, int> layers[] = {{"Bottom", 0}, {"top", 1}, {"TOP", 1}, {"oben", 1},
                                                  {"1", 1},      {"0", 0},   {"", 0}};
    for (const auto& [text, top] : layers) EXPECT_EQ(CadTopValue(QString::fromUtf8(text)), top) << text;
    EXPECT_TRUE(CadNotFitted(QStringLiteral("Not fitted")));
    EXPECT_FALSE(CadNotFitted(QStringLiteral("Fitted")));
    // Blank text becomes a null value, not an empty string.
    EXPECT_TRUE(CadFieldText(QStringLiteral("  "), 10).isNull());
    // The text is trimmed first and the ellipsis counts towards the limit: three letters plus "…"
    // make 4. A text of exactly 4 characters stays as it is.
    EXPECT_EQ(CadFieldText(QStringLiteral(" abcdef "), 4), QVariant(QStringLiteral("abc…")));
    EXPECT_EQ(CadFieldText(QStringLiteral("abcd"), 4), QVariant(QStringLiteral("abcd")));
}

TEST(CadParse, ColumnsAndRemark) {
    // Each member holds the zero-based index of its column in the header, or -1 if the header has
    // none. Names match regardless of case, as "designator" would.
    const CadColumns c = MapCadColumns({"designator", "Value", "Footprint", "Center-X(mm)", "Layer", "Ref", "Rot"});
    EXPECT_EQ(c.symbol, 5);  // "Ref" comes before "Designator" in the order of preference
    EXPECT_EQ(c.wert, 1);
    EXPECT_EQ(c.gehause, 2);
    EXPECT_EQ(c.posX, 3);
    EXPECT_EQ(c.top, 4);
    EXPECT_EQ(c.posR, 6);
    EXPECT_EQ(c.menge, -1);
    // Without a designator column symbol is -1, and an import of such a table changes nothing; see
    // NotFittedAndNoDesignatorColumn.
    EXPECT_EQ(MapCadColumns({"Wert"}).symbol, -1);

    // The device text comes first, then the description on a new line. A missing value and an
    // empty one are treated alike, so no stray line break appears. The old remark survives only if
    // both are empty.
    const QVariant old(QStringLiteral("alt"));
    const QString dev = QStringLiteral("Device text"), desc = QStringLiteral("Description text");
    EXPECT_EQ(CadBemerkung(old, dev, desc), QVariant(QStringLiteral("Device text\nDescription text")));
    EXPECT_EQ(CadBemerkung(old, std::nullopt, desc), QVariant(desc));
    EXPECT_EQ(CadBemerkung(old, QString(), desc), QVariant(desc));
    EXPECT_EQ(CadBemerkung(old, dev, std::nullopt), QVariant(dev));
    EXPECT_EQ(CadBemerkung(old, QString(), QString()), old);

    // The stored row has lower-case keys and is compared without regard to case. A different
    // EPreis or AendDatum does not count as a change, nor does Calc, which the stored row lacks.
    // Without this every import would write every row again.
    const QMap<QString, QString> stored{{"id", "1"}, {"wert", "10k"}, {"epreis", "1"}, {"aenddatum", "x"}};
    EXPECT_FALSE(CadRowChanged(stored, {{"ID", "1"}, {"Wert", "10k"}, {"EPreis", "2"}, {"AendDatum", "y"}, {"Calc", "z"}}));
    EXPECT_TRUE(CadRowChanged(stored, {{"ID", "1"}, {"Wert", "22k"}}));
}

// The byte E4 followed by "n" is not valid UTF-8, so the whole text is read as Latin-1. Valid
// UTF-8 must not take that path, or "ä" would turn into two characters. A byte order mark is
// removed so that it does not become part of the first column name.
TEST(CadParse, Latin1FileReadsAsUtf8) {
    EXPECT_EQ(DecodeCadBytes(QByteArray("Name;Wert\nR1;Widerst\xE4nde\n")), QStringLiteral("Name;Wert\nR1;Widerstände\n"));
    EXPECT_EQ(DecodeCadBytes(QByteArray("\xEF\xBB\xBFName;Wert")), QStringLiteral("Name;Wert"));
    EXPECT_EQ(DecodeCadBytes(QStringLiteral("Gehäuse").toUtf8()), QStringLiteral("Gehäuse"));
}

// ---- the import on every engine --------------------------------------------------------------

class CadImport : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const QString kind = QString::fromLatin1(GetParam());
        // The test parameter picks the engine: SQLite works on a file in the temporary directory,
        // the others on a server database.
        if (kind == QLatin1String("sqlite")) {
            db = test::ScratchDb::sqlite(dir.file("cad.sq3"));
        } else {
            VORAK_REQUIRE_SERVER(server, GetParam());
            QString error;
            db = test::ScratchDb::server(server, &error);
            ASSERT_TRUE(db) << error.toStdString();
        }
        test::createTables(*db, {"projekt", "projektpos", "bauteil", "bauteilvariante", "bauteiladr", "gehause"});
        // Project 1 owns positions 100 to 102, and project 2 has its own R1 that no import may
        // touch. Barcode B-DUP belongs to two variants on purpose. The offer for variant 20 costs
        // 10 per pack of 100, which is 0.1 per piece.
        for (const char* s : {
                 "INSERT INTO projekt (ID, Bezeichnung) VALUES (1, 'Platine'), (2, 'Andere')",
                 "INSERT INTO gehause (ID, Bezeichnung) VALUES (5, 'SOT-23')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (10, 1, 'BC847')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Barcode, ArtikelNr, ArtikelNr2, Gehause_ID, SMD) "
                 "VALUES (20, 10, 'BC847B', 'B-20', 'BC847B-NXP', 'ALT-20', 5, 1), (21, 10, 'BC847C', 'B-DUP', NULL, NULL, NULL, 1), "
                 "(22, 10, 'BC847A', 'B-DUP', NULL, NULL, NULL, 1)",
                 "INSERT INTO bauteiladr (ID, Bauteil_ID, BauteilVariante_ID, Adr_ID, EPreis, EPMenge, VPEMenge) "
                 "VALUES (30, 10, 20, 1, 10, NULL, 100)",
                 "INSERT INTO projektpos (ID, Projekt_ID, Symbol, Wert, Status, Menge, Bemerkung) VALUES "
                 "(100, 1, 'r1', '1k', 0, 2, 'alt'), (101, 1, 'C9', '1n', 6, 1, NULL), (102, 1, 'X1', 'Stecker', 0, 1, NULL), "
                 "(200, 2, 'R1', 'fremd', 0, 1, NULL)"})
            db->conn->ExecSQL(QString::fromUtf8(s));
    }
    CadImportResult run(const QString& text) {
        const auto table = ParseCadText(text);
        EXPECT_TRUE(table);
        // EXPECT_TRUE reports the failure but carries on, so the function has to leave before the
        // empty result is dereferenced. ASSERT_TRUE cannot be used in a function that returns a
        // value.
        if (!table) return {};
        TZQuery q;
        q.SetConnection(db->conn.get());
        q.SetUpdateTable(QStringLiteral("projektpos"));
        q.SQL().SetText(QStringLiteral("SELECT * FROM projektpos WHERE Projekt_ID=1 ORDER BY ID"));
        // The dataset shows only project 1, and rows appended through it get the same project
        // here. The ID in the SELECT, in this handler and in the call to ImportCadTable must
        // agree.
        q.OnNewRecord = [](TDataSet& ds) { ds.FieldByName(QStringLiteral("Projekt_ID"))->SetAsLargeInt(1); };
        q.Open();
        CadImportHost host;
        host.log = [this](const QString& l) { log << l; };
        // The import does not commit by itself as used here: its changes last only if the call
        // returns and Commit is reached.
        TransactionGuard tx(*db->conn);
        const CadImportResult r = ImportCadTable(*db->conn, q, 1, *table, host);
        tx.Commit();
        return r;
    }
    QStringList rows(const char* sql) { return db->column(QString::fromUtf8(sql)); }
    test::TempDir dir;
    // Declared after dir and therefore destroyed before it, so the database is gone before its
    // directory.
    std::unique_ptr<test::ScratchDb> db;
    // Collects the messages of every run within a test until it is cleared.
    QStringList log;
};

TEST_P(CadImport, MatchesByDesignatorAndPostsOnlyChanges) {
    // "; " separators leave a blank before every designator; "R1" matches "r1"
    const QString file = QStringLiteral("Value; Designator; Footprint; Center-X(mm); Layer; Device; Description\n"
                                        "10k; R1; 0805; +5.0; Bottom; Dev; Desc\n"
                                        "22k; R2; 0603; -1,5; top; ; \n"
                                        "Stecker; X1; ; 1,234.5; oben; ; \n");
    CadImportResult r = run(file);
    // Only R2 is new. R1 goes to position 100 and X1 to 102.
    EXPECT_EQ(r.created, 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM projektpos WHERE Projekt_ID=1"), QStringList{"4"});
    EXPECT_EQ(rows("SELECT Wert FROM projektpos WHERE ID=100"), QStringList{"10k"});
    EXPECT_EQ(rows("SELECT Gehause FROM projektpos WHERE ID=100"), QStringList{"0805"});
    // "+5.0" and "-1,5" below show that both decimal signs end up as the same kind of number in
    // the database.
    EXPECT_EQ(rows("SELECT PosX FROM projektpos WHERE ID=100").value(0).toDouble(), 5.0);
    EXPECT_EQ(rows("SELECT Top FROM projektpos WHERE ID=100"), QStringList{"0"});
    // The old remark "alt" is replaced because the file supplies both texts.
    EXPECT_EQ(rows("SELECT Bemerkung FROM projektpos WHERE ID=100"), QStringList{"Dev\nDesc"});
    // Without a quantity column an existing position keeps its own quantity of 2; the default of 1
    // is for new positions only.
    EXPECT_EQ(rows("SELECT Menge FROM projektpos WHERE ID=100").value(0).toDouble(), 2.0);
    // new position: trimmed designator, quantity 1 without quantity column, a GUID
    EXPECT_EQ(rows("SELECT Symbol FROM projektpos WHERE Projekt_ID=1 AND Wert='22k'"), QStringList{"R2"});
    EXPECT_EQ(rows("SELECT Menge FROM projektpos WHERE Symbol='R2'").value(0).toDouble(), 1.0);
    EXPECT_EQ(rows("SELECT PosX FROM projektpos WHERE Symbol='R2'").value(0).toDouble(), -1.5);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM projektpos WHERE Symbol='R2' AND IDGUID IS NOT NULL"), QStringList{"1"});
    // C9 is missing from the file
    EXPECT_EQ(rows("SELECT Status FROM projektpos WHERE ID=101"), QStringList{"6"});
    // The position of the same name in project 2 shows that designators are matched within the
    // project only.
    EXPECT_EQ(rows("SELECT Wert FROM projektpos WHERE ID=200"), QStringList{"fremd"});
    // A number that cannot be read does not stop the import. The warning names the text, the
    // column as written in the header and the designator, so the place can be found in the file.
    EXPECT_TRUE(log.contains(QStringLiteral("W: CAD import: not a number: 1,234.5 (Center-X(mm), X1)"))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Import:  R1")));

    // the same file again writes nothing
    log.clear();
    r = run(file);
    EXPECT_EQ(r.posted, 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM projektpos WHERE Projekt_ID=1"), QStringList{"4"});

    // listed again, the missing position is back to 0
    r = run(QStringLiteral("Name;Wert\nC9 ;1n\nR1;10k\nR2;22k\nX1;Stecker\n"));
    EXPECT_EQ(rows("SELECT Status FROM projektpos WHERE ID=101"), QStringList{"0"});
    // The other three lines repeat stored values, so only C9 is written. Columns this file lacks,
    // such as Gehause, are left alone and do not count as changes.
    EXPECT_EQ(r.posted, 1);
}

TEST_P(CadImport, VariantsByIdBarcodeAndArticleNumber) {
    // ID and barcode: the pack price per piece; article number: the price as offered
    run(QStringLiteral("Name;ID;Barcode;ArtikelNr\nQ1;20;;\nQ2;;B-20;\nQ3;;;BC847B-NXP\nQ4;;;ALT-20\nQ5;;B-DUP;\nQ6;;NONE;\n"));
    for (const char* s : {"Q1", "Q2", "Q3", "Q4"}) {
        // Each query is a temporary string that lives until its statement ends, so the pointer
        // from c_str() stays valid while rows() copies it.
        const std::string where = std::string(" FROM projektpos WHERE Symbol='") + s + "'";
        EXPECT_EQ(rows(("SELECT BauteilVariante_ID" + where).c_str()), QStringList{"20"}) << s;
        EXPECT_EQ(rows(("SELECT Gehause" + where).c_str()), QStringList{"SOT-23"}) << s;
        EXPECT_EQ(rows(("SELECT Status" + where).c_str()).value(0).toInt(), 0) << s;
    }
    // 10 for a pack of 100 makes 0.1 per piece. Q3, found by its article number, keeps the 10.
    EXPECT_DOUBLE_EQ(rows("SELECT EPreis FROM projektpos WHERE Symbol='Q1'").value(0).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(rows("SELECT EPreis FROM projektpos WHERE Symbol='Q2'").value(0).toDouble(), 0.1);
    EXPECT_DOUBLE_EQ(rows("SELECT EPreis FROM projektpos WHERE Symbol='Q3'").value(0).toDouble(), 10.0);
    // Q4 was found through the variant's second number, ArtikelNr2. The position keeps the number
    // from the file and does not take over BC847B-NXP.
    EXPECT_EQ(rows("SELECT ArtikelNr FROM projektpos WHERE Symbol='Q4'"), QStringList{"ALT-20"});
    // two variants with the barcode, or none: no variant, status 7
    EXPECT_EQ(rows("SELECT Status FROM projektpos WHERE Symbol IN ('Q5','Q6') ORDER BY Symbol"), (QStringList{"7", "7"}));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM projektpos WHERE Symbol='Q5' AND BauteilVariante_ID IS NULL"), QStringList{"1"});
    // a later single match takes the variant and clears the mark
    db->conn->ExecSQL(QStringLiteral("UPDATE bauteilvariante SET Barcode='NONE' WHERE ID=22"));
    run(QStringLiteral("Name;ID;Barcode;ArtikelNr\nQ1;20;;\nQ2;;B-20;\nQ3;;;BC847B-NXP\nQ4;;;ALT-20\nQ5;;B-DUP;\nQ6;;NONE;\n"));
    EXPECT_EQ(rows("SELECT Status FROM projektpos WHERE Symbol IN ('Q5','Q6') ORDER BY Symbol"), (QStringList{"0", "0"}));
    EXPECT_EQ(rows("SELECT BauteilVariante_ID FROM projektpos WHERE Symbol IN ('Q5','Q6') ORDER BY Symbol"),
              (QStringList{"21", "22"}));
    // a changed offer price alone is no change
    db->conn->ExecSQL(QStringLiteral("UPDATE bauteiladr SET EPreis=20 WHERE ID=30"));
    const CadImportResult r =
        run(QStringLiteral("Name;ID;Barcode;ArtikelNr\nQ1;20;;\nQ2;;B-20;\nQ3;;;BC847B-NXP\nQ4;;;ALT-20\nQ5;;B-DUP;\nQ6;;NONE;\n"));
    EXPECT_EQ(r.posted, 0);
}

TEST_P(CadImport, NotFittedAndNoDesignatorColumn) {
    // Status 5 marks the position as not fitted; the quantity from the same line is still taken
    // over.
    run(QStringLiteral("Name;Fitted;Menge\nR1;Not fitted;3\n"));
    EXPECT_EQ(rows("SELECT Status FROM projektpos WHERE ID=100"), QStringList{"5"});
    EXPECT_EQ(rows("SELECT Menge FROM projektpos WHERE ID=100").value(0).toDouble(), 3.0);
    // Taken after the first import, so that the comparison covers only what the second one does.
    const QStringList before = rows("SELECT Status FROM projektpos ORDER BY ID");
    // With no designators to match, no position may be treated as missing from the file. The
    // statuses must stay the same, and R1 keeps 1k although the file says 10k.
    const CadImportResult r = run(QStringLiteral("Wert;Gehause\n10k;0805\n"));
    EXPECT_EQ(r.posted, 0);
    EXPECT_EQ(rows("SELECT Status FROM projektpos ORDER BY ID"), before);
    EXPECT_EQ(rows("SELECT Wert FROM projektpos WHERE ID=100"), QStringList{"1k"});
}

// Runs on SQLite only, because the trigger below uses that engine's RAISE syntax.
TEST(CadImportFailure, AnErrorLeavesEveryPositionAsBefore) {
    test::TempDir dir;
    auto db = test::ScratchDb::sqlite(dir.file("fail.sq3"));
    test::createTables(*db, {"projekt", "projektpos", "bauteilvariante", "bauteiladr", "gehause"});
    db->conn->ExecSQL(QStringLiteral("INSERT INTO projektpos (ID, Projekt_ID, Symbol, Wert) VALUES (1, 1, 'R1', '1k'), (2, 1, 'R2', '2k')"));
    // Refuses the insert of R3. R1 and R2 come earlier in the file, so the error strikes after
    // their new values have been processed.
    db->conn->ExecSQL(QStringLiteral("CREATE TRIGGER no_r3 BEFORE INSERT ON projektpos WHEN NEW.Symbol = 'R3' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const auto table = ParseCadText(QStringLiteral("Name;Wert\nR1;10k\nR2;20k\nR3;30k\n"));
    ASSERT_TRUE(table);
    TZQuery q;
    q.SetConnection(db->conn.get());
    q.SetUpdateTable(QStringLiteral("projektpos"));
    q.SQL().SetText(QStringLiteral("SELECT * FROM projektpos WHERE Projekt_ID=1"));
    q.OnNewRecord = [](TDataSet& ds) { ds.FieldByName(QStringLiteral("Projekt_ID"))->SetAsLargeInt(1); };
    q.Open();
    // The guard lives inside this block, so the exception destroys it before the check below. That
    // matters because the check reads through the same connection, which would still see
    // uncommitted values. The empty host shows that the import also runs without a log function.
    EXPECT_ANY_THROW({
        TransactionGuard tx(*db->conn);
        ImportCadTable(*db->conn, q, 1, *table, {});
        tx.Commit();
    });
    // All or nothing: the two positions that came before the refused one have their old values as
    // well.
    EXPECT_EQ(db->column(QStringLiteral("SELECT Wert FROM projektpos ORDER BY ID")), (QStringList{"1k", "2k"}));
}

// The names are passed to SetUp through GetParam(), and each TEST_P above runs once for each of
// them.
INSTANTIATE_TEST_SUITE_P(Engines, CadImport, ::testing::Values("sqlite", "postgresql", "mariadb"));

}  // namespace
