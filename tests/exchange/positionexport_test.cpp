// Position export templates: placement transforms and rotations, the column list of a
// template, cell texts (floats, members of technical data, replacements, IfNULL), lines,
// file names and encodings; and the stock list's collected rows.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <cmath>

#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "exchange/positionexport.h"
#include "exchange/stocklist.h"
#include "foundation/numberformat.h"
#include "foundation/textencoding.h"
#include "programdb.h"
#include "testutil.h"

namespace vorak {
namespace {

// Follows a position export from its smallest steps to the finished file: placement and text rules
// first, then template columns turned into cells, then bytes on disk. Templates are written as ini
// text inside the tests, and cells are read from the current row of an in-memory dataset. The file
// tests read back what was written and compare log lines as well as bytes. Two more tests run the
// export query on an SQLite file and collect positions into a stock list. The decimal separator
// and the program database are process-wide, so the tests that change them put them back.
struct TransformCase {
    const char* settings;
    PlacementCalc calc;
    Placement in;
    Placement out;
};

TEST(PositionExport, PlacementTransforms) {
    // A positive angle turns counter-clockwise about the origin: 90 takes (10, 5) to (-5, 10). The
    // part's own rotation is added and brought into one turn, so 300 + 180 gives 120 and 0 - 90
    // gives 270. Flip mirrors x and changes the side; FlipBottom mirrors only parts with top 0 and
    // leaves their side alone.
    const TransformCase cases[] = {
        {"Rotate 90", {false, false, 90}, {10, 5, 0, 1}, {-5, 10, 90, 1}},
        {"Flip", {true, false, 0}, {10, 5, 90, 1}, {-10, 5, 270, 0}},
        {"FlipBottom, bottom", {false, true, 0}, {10, 5, 90, 0}, {-10, 5, 90, 0}},
        {"FlipBottom, top", {false, true, 0}, {10, 5, 90, 1}, {10, 5, 90, 1}},
        {"Rotate 180", {false, false, 180}, {10, 5, 300, 1}, {-10, -5, 120, 1}},
        {"Rotate -90", {false, false, -90}, {10, 5, 0, 1}, {5, -10, 270, 1}},
    };
    for (const TransformCase& c : cases) {
        const Placement p = TransformPlacement(c.in, c.calc);
        EXPECT_DOUBLE_EQ(p.x, c.out.x) << c.settings;
        EXPECT_DOUBLE_EQ(p.y, c.out.y) << c.settings;
        EXPECT_DOUBLE_EQ(p.r, c.out.r) << c.settings;
        EXPECT_EQ(p.top, c.out.top) << c.settings;
    }
}

TEST(PositionExport, RotationTexts) {
    // CW negates the number and ccw keeps it, in either letter case. Full turns are removed, so
    // 450 gives 90, but the sign stays: -90 is not turned into 270. Text without a number counts
    // as 0 and is not an error.
    const std::pair<const char*, int> good[] = {{"90CW", -90}, {"450", 90}, {"-90", -90}, {"abc", 0}, {"180ccw", 180}, {"", 0}};
    for (const auto& [text, angle] : good) {
        const std::optional<int> a = ParseRotation(QString::fromUtf8(text));
        ASSERT_TRUE(a.has_value()) << text;
        EXPECT_EQ(*a, angle) << text;
    }
    // Only quarter turns are accepted. The number is handed out even when it is refused, so a
    // caller can name it in a message.
    qint64 raw = 0;
    EXPECT_FALSE(ParseRotation(QStringLiteral("45"), &raw).has_value());
    EXPECT_EQ(raw, 45);
    // the smallest whole number turned clockwise does not overflow
    EXPECT_FALSE(ParseRotation(QStringLiteral("-2147483648CW"), &raw).has_value());
    // 2147483648 is one more than a 32-bit int can hold, which is why raw has 64 bits. It leaves
    // 128 after full turns and is therefore refused.
    EXPECT_EQ(raw, 2147483648LL);
}

TEST(PositionExport, SeparatorsAndReplacements) {
    // The tab is written in the ini as a backslash and a letter, two characters. An empty value
    // falls back to the semicolon, and section and key are found in any letter case.
    const std::pair<const char*, QChar> seps[] = {
        {"[General]\nSeparator=\\t\n", QLatin1Char('\t')}, {"[General]\nSeparator=;x\n", QLatin1Char(';')},
        {"[General]\nSeparator=\n", QLatin1Char(';')},     {"[general]\nseparator=|\n", QLatin1Char('|')}};
    for (const auto& [ini, sep] : seps) EXPECT_EQ(TemplateSeparator(TIniFile(QString::fromUtf8(ini))), sep) << ini;

    struct Split {
        const char* value;
        bool ok;
        const char* search;
        const char* replacement;
    };
    // Exactly one bar outside quotes divides search from replacement; no bar or two bars are
    // refused. Quotes protect a bar in the search text and are removed. An empty search text is
    // valid and is what fills empty cells.
    const Split splits[] = {{"|leer", true, "", "leer"}, {"abc", false, "", ""}, {"\"a|b\"|x", true, "a|b", "x"},
                            {"a|b|c", false, "", ""},    {"Ohm|R", true, "Ohm", "R"}};
    for (const Split& s : splits) {
        QString search, replacement;
        EXPECT_EQ(SplitReplacement(QString::fromUtf8(s.value), &search, &replacement), s.ok) << s.value;
        if (s.ok) {
            EXPECT_EQ(search, QString::fromUtf8(s.search)) << s.value;
            EXPECT_EQ(replacement, QString::fromUtf8(s.replacement)) << s.value;
        }
    }
    // A field is quoted when it contains the separator or a quote, and inner quotes are doubled; a
    // plain "c" stays bare.
    EXPECT_EQ(ExportLine({QStringLiteral("a;b"), QStringLiteral("say \"hi\""), QStringLiteral("c")}, QLatin1Char(';')),
              QStringLiteral("\"a;b\";\"say \"\"hi\"\"\";c"));
}

// A position row as the export query gives it.
class PositionExportCells : public ::testing::Test {
protected:
    // Fixes the comma as decimal separator so that expected texts do not depend on the machine's
    // locale, and keeps the earlier one for TearDown.
    void SetUp() override {
        separator_ = DecimalSeparator();
        SetDecimalSeparator(QLatin1Char(','));
        for (const auto& [n, k] : {std::pair{"Symbol", TFieldKind::String}, {"PosX", TFieldKind::Float},
                                   {"PosY", TFieldKind::Float}, {"PosR", TFieldKind::Float}, {"Top", TFieldKind::Integer},
                                   {"Menge", TFieldKind::Integer}, {"Preis", TFieldKind::BCD},
                                   {"BV_TecData", TFieldKind::Memo}, {"Wert", TFieldKind::String}})
            rows_.AddField(QLatin1String(n), k, 100);
        // The fields have to be defined before the table is created from them; rows can be added
        // only afterwards.
        rows_.CreateTable();
    }
    void TearDown() override { SetDecimalSeparator(separator_); }
    // Menge is 3 and Preis 12.3456 in every row. An invalid QVariant leaves its field untouched
    // and so NULL, which the IfNULL and replacement cases depend on.
    void add(const char* symbol, double x, double y, double r, int top, const QVariant& tec, const QVariant& wert = {}) {
        rows_.Append();
        rows_.FieldByName(QStringLiteral("Symbol"))->SetAsString(QString::fromUtf8(symbol));
        rows_.FieldByName(QStringLiteral("PosX"))->SetAsFloat(x);
        rows_.FieldByName(QStringLiteral("PosY"))->SetAsFloat(y);
        rows_.FieldByName(QStringLiteral("PosR"))->SetAsFloat(r);
        rows_.FieldByName(QStringLiteral("Top"))->SetAsInteger(top);
        rows_.FieldByName(QStringLiteral("Menge"))->SetAsInteger(3);
        rows_.FieldByName(QStringLiteral("Preis"))->SetAsFloat(12.3456);
        if (tec.isValid()) rows_.FieldByName(QStringLiteral("BV_TecData"))->SetAsString(tec.toString());
        if (wert.isValid()) rows_.FieldByName(QStringLiteral("Wert"))->SetAsString(wert.toString());
        rows_.Post();
    }
    // Parses a template against the fields of rows_. On failure the list is emptied, so an empty
    // result means an error. Reading is not free of effects: a column's Format is stored in the
    // dataset's field and stays there for later calls.
    QList<ExportColumn> columns(const QString& ini, QString* error = nullptr) {
        QList<ExportColumn> cols;
        QString e;
        const bool ok = ReadExportColumns(TIniFile(ini), rows_, &cols, &e);
        if (error) *error = e;
        if (!ok) cols.clear();
        return cols;
    }
    // Uses whatever row rows_ stands on; the caller moves the cursor.
    QStringList cells(const QList<ExportColumn>& cols, const CellContext& ctx) {
        QStringList out;
        for (const ExportColumn& c : cols) out << ExportCellText(c, rows_, ctx);
        return out;
    }
    TMemDataset rows_;
    QChar separator_;
};

TEST_F(PositionExportCells, TheColumnListAndItsErrors) {
    add("R1", 1, 2, 0, 1, {});
    // One bad column rejects the whole template: in the first case two good columns come before a
    // third that has a title but neither Feld nor Wert. The type case writes "float" and gets it
    // back as "Float", so the message shows the type's own spelling.
    const std::pair<const char*, const char*> bad[] = {
        {"[Spalte1]\nTitel=A\nFeld=Symbol\n[Spalte2]\nTitel=B\nFeld=Symbol\n[Spalte3]\nTitel=C\n",
         "Column configuration [Spalte3] Feld= / Wert="},
        {"[General]\nSeparator=;\n", "No columns found [Spalte1] Titel="},
        {"[Spalte1]\nTitel=A\nFeld=Nope\n", "Column configuration [Spalte1] Feld=Nope not found!"},
        {"[Spalte1]\nTitel=A\nFeld=Symbol\nTyp=float\n", "Column configuration [Spalte1] Typ=Float bad field type!"},
    };
    for (const auto& [ini, message] : bad) {
        QString error;
        EXPECT_TRUE(columns(QString::fromUtf8(ini), &error).isEmpty()) << ini;
        EXPECT_EQ(error, QString::fromUtf8(message)) << ini;
    }
    // a third column with Feld but no title ends the list quietly
    const QList<ExportColumn> two =
        columns(QStringLiteral("[Spalte1]\nTitel=A\nFeld=Symbol\n[Spalte2]\nTitel= B \nWert=x\n[Spalte3]\nFeld=Symbol\n"));
    ASSERT_EQ(two.size(), 2);
    // Blanks around the title in the ini are not kept. This column has a fixed Wert instead of a
    // Feld.
    EXPECT_EQ(two.at(1).title, QStringLiteral("B"));
    // the Format of a float column becomes its display format
    columns(QStringLiteral("[Spalte1]\nTitel=X\nFeld=PosX\nTyp=Float\nFormat=0.000\n"));
    EXPECT_EQ(rows_.FieldByName(QStringLiteral("PosX"))->DisplayFormat(), QStringLiteral("0.000"));
}

TEST_F(PositionExportCells, FloatsTurnWithTheBoardAndTakeTheTemplatesSeparator) {
    add("R1", 10, 5, 0, 1, {});
    const QList<ExportColumn> cols = columns(QStringLiteral(
        "[Spalte1]\nTitel=X\nFeld=PosX\nFormat=0.0\n[Spalte2]\nTitel=Y\nFeld=PosY\nFormat=0.0\n[Spalte3]\nTitel=R\nFeld=PosR\n"
        "Format=0\n[Spalte4]\nTitel=Preis\nFeld=Preis\n[Spalte5]\nTitel=Menge\nFeld=Menge\nErsetzen1=3|drei\n"));
    ASSERT_EQ(cols.size(), 5);
    CellContext plain;
    // Must agree with the separator set in SetUp, because the numbers are formatted with that one
    // before the template's own takes its place.
    plain.systemDecimal = QLatin1Char(',');
    plain.templateDecimal = QLatin1Char(',');
    // a decimal column is a float column: its value keeps its decimals
    EXPECT_EQ(cells(cols, plain), (QStringList{"10,0", "5,0", "0", "12,3456", "drei"}));
    CellContext turned = plain;
    // X and Y depend on each other here: the X cell shows -5.0, taken from PosY. Each cell
    // therefore needs the whole placement of the row, not just its own column. Preis is no
    // coordinate and changes only its separator.
    turned.calc.angle = 90;
    turned.templateDecimal = QLatin1Char('.');
    EXPECT_EQ(cells(cols, turned), (QStringList{"-5.0", "10.0", "90", "12.3456", "drei"}));
}

TEST_F(PositionExportCells, MembersOfTechnicalDataReplacementsAndIfNull) {
    // The three rows cover a member that is present, technical data without that member, and no
    // technical data at all.
    add("R1", 0, 0, 0, 1, QStringLiteral("{\"R [\u03a9]\":\"4700\",\"P [W]\":\"0.25\"}"));
    add("R2", 0, 0, 0, 0, QStringLiteral("{\"C [F]\":\"1e-7\"}"));
    add("R3", 0, 0, 0, 1, {}, QStringLiteral("x"));
    // The text after the dot names a member of the JSON and matches "R [Ω]" although written with
    // a small r. Ersetzen2 has no bar, so it is no valid pair and changes nothing.
    const QList<ExportColumn> cols = columns(QStringLiteral(
        "[Spalte1]\nTitel=R\nFeld=BV_TecData.r [\u03a9]\nIfNULL=-\n[Spalte2]\nTitel=Wert\nFeld=Wert\nErsetzen1=|leer\n"
        "Ersetzen2=abc\n[Spalte3]\nTitel=Top\nFeld=Top\n"));
    ASSERT_EQ(cols.size(), 3);
    CellContext flip;
    flip.systemDecimal = flip.templateDecimal = QLatin1Char(',');
    // Flip also reaches the Top column: the stored 1, 0, 1 come out as 0, 1, 0.
    flip.calc.flip = true;
    QStringList got;
    // The value 4700 is shown as "4,7k", with the decimal comma inside the shortened number. Wert
    // is NULL in R1 and R2, and the empty search text fills it just the same.
    for (rows_.First(); !rows_.Eof(); rows_.Next()) got << cells(cols, flip).join(QLatin1Char('/'));
    // other members only: the IfNULL text; NULL column: IfNULL; the empty Wert filled
    EXPECT_EQ(got, (QStringList{"4,7k/leer/0", "-/leer/1", "-/x/0"}));

    // text that is no JSON stops the export
    rows_.Last();
    rows_.Edit();
    rows_.FieldByName(QStringLiteral("BV_TecData"))->SetAsString(QStringLiteral("{kein json"));
    rows_.Post();
    bool noJson = false;
    // The broken data is reported through the flag, not by an exception or by the returned text,
    // so a caller has to test it after each cell.
    ExportCellText(cols.at(0), rows_, flip, &noJson);
    EXPECT_TRUE(noJson);
}

// Runs WriteExportFile with a replaced environment: a temporary directory, a fixed project name
// and a log that collects lines. Results are judged by this log and by the files on disk.
class PositionExportFiles : public ::testing::Test {
protected:
    QString write(const QString& ini, const QStringList& lines, const QString& key = QStringLiteral("ExportDatei")) {
        // Cleared for each call, so the returned text holds only the lines of this one export.
        log_.clear();
        ExportWriteEnv env;
        // The trailing slash matters, as in the directory values of the next test: a file name is
        // appended directly to it.
        env.tempDir = dir_.file(QStringLiteral("tmp/"));
        QDir().mkpath(env.tempDir);
        env.mainName = QStringLiteral("Netzteil Platine");
        // The lambda captures this, which is fine because env does not outlive the call. Its
        // second argument is ignored here.
        env.log = [this](const QString& l, bool) { log_ << l; };
        WriteExportFile(lines, key, TIniFile(ini), env);
        return log_.join(QLatin1Char('\n'));
    }
    QByteArray bytes(const QString& name) { return test::readFileBytes(dir_.file(name)); }
    test::TempDir dir_;
    QStringList log_;
};

TEST_F(PositionExportFiles, NamesFromThePathOrTheProject) {
    QDir().mkpath(dir_.file(QStringLiteral("out")));
    const QString out = dir_.file(QStringLiteral("out/"));
    struct Case {
        QString value;
        const char* key;
        QString file;
    };
    // A value ending in a slash is a directory and gets the project's name, with _Top or _Bottom
    // according to the key. A full path keeps only the start of its name and the last ending, so
    // "x.tar.csv" becomes "x.csv". An empty value leads to the temporary directory.
    const Case cases[] = {
        {out, "ExportDatei", out + QStringLiteral("Netzteil Platine.csv")},
        {out, "ExportDateiTop", out + QStringLiteral("Netzteil Platine_Top.csv")},
        {out + QStringLiteral("x.tar.csv"), "ExportDatei", out + QStringLiteral("x.csv")},
        {QString(), "ExportDateiBottom", dir_.file(QStringLiteral("tmp/Netzteil Platine_Bottom.txt"))},
    };
    for (const Case& c : cases) {
        const QString log = write(QStringLiteral("[General]\nDateiendung=txt\n") + QLatin1String(c.key) + QLatin1Char('=') + c.value +
                                      QLatin1Char('\n'),
                                  {QStringLiteral("A;B"), QStringLiteral("1;2")}, QLatin1String(c.key));
        QString expected = c.file;
        // Dateiendung=txt applies where the name is made up, not where the template gives a whole
        // path. The directory cases are listed with .csv and corrected here, while "x.csv" stays.
        if (c.value == out) expected.replace(QStringLiteral(".csv"), QStringLiteral(".txt"));
        EXPECT_EQ(log, QStringLiteral("Export into: ") + expected) << c.key;
        // Every line ends with a line feed, the last one too.
        EXPECT_EQ(test::readFileBytes(expected), QByteArray("A;B\n1;2\n")) << c.key;
    }
    // no key: nothing; a missing directory is not made
    EXPECT_EQ(write(QStringLiteral("[General]\n"), {QStringLiteral("A")}), QString());
    const QString missing = dir_.file(QStringLiteral("nowhere/x.csv"));
    EXPECT_EQ(write(QStringLiteral("[General]\nExportDatei=") + missing + QLatin1Char('\n'), {QStringLiteral("A")}),
              QStringLiteral("E: Cannot create the file: ") + missing);
    EXPECT_FALSE(QDir(dir_.file(QStringLiteral("nowhere"))).exists());
}

TEST_F(PositionExportFiles, Encodings) {
    const QString file = dir_.file(QStringLiteral("e.csv"));
    // All runs write to the same file, so the bytes returned after a failed export are those of
    // the run before.
    auto run = [&](const char* encoding, const QString& text) {
        write(QStringLiteral("[General]\nExportDatei=") + file + QStringLiteral("\nCodierung=") + QString::fromUtf8(encoding) +
                  QLatin1Char('\n'),
              {text});
        return test::readFileBytes(file);
    };
    // The literal is split because a hex escape swallows all hex digits after it; "\xBFab" in one
    // piece would be read as a single, too large character.
    EXPECT_EQ(run("UTF-8BOM", QStringLiteral("ab")), QByteArray("\xEF\xBB\xBF" "ab\n"));
    EXPECT_EQ(run("utf8", QStringLiteral("\u00b5F")), QByteArray("\xC2\xB5" "F\n"));
    // The length is given because the zero bytes would otherwise end the array early: 2 bytes of
    // mark and 3 characters of 2 bytes make 8.
    EXPECT_EQ(run("UCS-2LE", QStringLiteral("ab")), QByteArray("\xFF\xFE" "a\0b\0\n\0", 8));
    EXPECT_EQ(run("UCS-2BE", QStringLiteral("a")), QByteArray("\xFE\xFF\0a\0\n", 6));
    // The micro sign becomes a plain "u" here and not the "?" used for the euro sign below.
    EXPECT_EQ(run("Ansi", QStringLiteral("\u00b5F")), QByteArray("uF\n"));
    EXPECT_EQ(run("cp1250", QStringLiteral("\u0141\u00f3d\u017a")), QByteArray("\xA3\xF3" "d\x9F\n"));
    // a character the code page lacks: "?" and a warning
    EXPECT_EQ(run("ISO-8859-1", QStringLiteral("a\u20acb")), QByteArray("a?b\n"));
    // Has to be read before the next run, which clears the log.
    EXPECT_TRUE(log_.contains(QStringLiteral("W: Export: 1 characters not representable in ISO-8859-1"))) << log_.join('|').toStdString();

    // an unknown name leaves the earlier file as it was
    const QByteArray before = test::readFileBytes(file);
    run("klingon", QStringLiteral("neu"));
    EXPECT_EQ(test::readFileBytes(file), before);
    ASSERT_EQ(log_.size(), 2);
    EXPECT_EQ(log_.at(0), QStringLiteral("E: codepage not found: [General] Codierung=klingon"));
    // Only the start and the end of the name list are compared, so names can be added in the
    // middle without changing this test.
    EXPECT_TRUE(log_.at(1).startsWith(QStringLiteral("   Use one of this: UTF-8,UTF-8BOM,Ansi,cp1250,")));
    EXPECT_TRUE(log_.at(1).endsWith(QStringLiteral(",Macintosh,UCS-2LE,UCS-2BE")));
}

// Ties three places together: the list offered to the user, the mapping to a charset and the
// converter. A name added to the list without the other two fails here.
TEST(PositionExport, EveryListedEncodingIsKnownToTheConverter) {
    for (const QString& name : ExportEncodingNames()) {
        const QString charset = ExportEncodingCharset(name);
        // The UTF-8 names map to an empty charset, which is no name for the converter, so they
        // skip the second half.
        if (name.startsWith(QLatin1String("UTF-8"))) {
            EXPECT_TRUE(charset.isEmpty());
            continue;
        }
        bool ok = false;
        EXPECT_FALSE(EncodeText(QStringLiteral("R1;10k"), charset, nullptr, &ok).isEmpty()) << name.toStdString();
        EXPECT_TRUE(ok) << name.toStdString();
    }
}

// The export query over the program's schema: every column of the joined tables under its
// prefix, the IDs as integers, long lists in groups the database takes; it opens.
TEST(PositionExport, TheExportQueryNamesThePrefixedColumnsAndGroupsLongIdLists) {
    test::TempDir dir;
    test::OpenProgramSqlite(dir.file(QStringLiteral("db.sq3")));
    const QStringList shortSql = PositionExportSql(102, {701, 702});
    ASSERT_EQ(shortSql.size(), 6);
    EXPECT_TRUE(shortSql.at(0).startsWith(QStringLiteral("SELECT PP.*, BV.ID AS BV_ID,"))) << shortSql.at(0).toStdString();
    EXPECT_TRUE(shortSql.at(0).contains(QStringLiteral(",BV.Bezeichnung AS BV_Bezeichnung,")));
    EXPECT_TRUE(shortSql.at(0).contains(QStringLiteral(",PR.Bezeichnung AS PR_Bezeichnung")));
    // The project is joined by its ID as a constant, not through a column of the position, so its
    // columns are the same in each row.
    EXPECT_EQ(shortSql.at(2), QStringLiteral(" LEFT JOIN projekt PR ON (PR.ID=102)"));
    EXPECT_EQ(shortSql.at(5), QStringLiteral("WHERE PP.ID In (701,702)"));
    QList<qint64> ids;
    // 3001 is two full groups of 1500 and one ID left over, which tests both group borders and a
    // last group of one.
    for (qint64 i = 1; i <= 3001; ++i) ids << i;
    const QString where = PositionExportSql(102, ids).at(5);
    EXPECT_EQ(where.count(QStringLiteral("PP.ID In (")), 3);
    // Several groups are joined with OR and need the outer parentheses; the short list above goes
    // without them.
    EXPECT_TRUE(where.startsWith(QStringLiteral("WHERE (PP.ID In (1,2,"))) << where.left(40).toStdString();
    EXPECT_TRUE(where.contains(QStringLiteral(",1500) OR PP.ID In (1501,")));
    EXPECT_TRUE(where.endsWith(QStringLiteral(" OR PP.ID In (3001))")));
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&DB()));
    for (const QString& l : PositionExportSql(102, ids)) q->SQL().Add(l);
    q->Open();
    EXPECT_TRUE(q->FindField(QStringLiteral("GH_Bezeichnung")));
    // The query uses the connection, so it is destroyed before the database is closed.
    q.reset();
    test::CloseProgramSqlite();
}

// ---- stock list ------------------------------------------------------------------------------

TEST(StockList, OneRowPerPartWithTheDesignatorsAndTheSummedQuantity) {
    TMemDataset pos;
    pos.AddField(QStringLiteral("ID"), TFieldKind::Integer);
    pos.AddField(QStringLiteral("BauteilVariante_ID"), TFieldKind::Integer);
    pos.AddField(QStringLiteral("Wert"), TFieldKind::String, 40);
    pos.AddField(QStringLiteral("Gehause"), TFieldKind::String, 40);
    pos.AddField(QStringLiteral("Symbol"), TFieldKind::String, 40);
    pos.AddField(QStringLiteral("Menge"), TFieldKind::Float);
    pos.AddField(QStringLiteral("Status"), TFieldKind::Integer);
    // Format and label are set on the source fields; the label is expected again on the collected
    // list below.
    pos.FieldByName(QStringLiteral("Menge"))->SetDisplayFormat(QStringLiteral("0.##"));
    pos.FieldByName(QStringLiteral("Symbol"))->SetDisplayLabel(QStringLiteral("Bauteil"));
    pos.CreateTable();
    struct Row {
        int id, variant;
        const char *wert, *gehause, *symbol;
        QVariant menge;
        int status;
    };
    // Positions with a variant are grouped by its ID, the others by Wert and Gehause together. R1,
    // R2 and R3 add up to 1 + 2 + 3 = 6. R4 has the same variant but status 5 and is left out,
    // otherwise the sum would be 56. C3 has no quantity, yet its designator is still listed.
    const Row rows[] = {
        {1, 211, "", "", "R1", 1, 0},          {2, 211, "", "", "R2", 2, 0},          {3, 0, "100n", "0805", "C1", 1, 0},
        {4, 211, "", "", "R3", 3, 0},          {5, 0, "100n", "0603", "C2", 1, 0},    {6, 0, "100n", "0805", "C3", QVariant(), 0},
        {7, 211, "", "", "R4", 50, 5},         {8, 0, "100N", "0805", "C4", 1, 0},
    };
    for (const Row& r : rows) {
        pos.Append();
        pos.FieldByName(QStringLiteral("ID"))->SetAsInteger(r.id);
        // Variant 0 in the table above means that the field stays NULL, not that 0 is stored.
        if (r.variant) pos.FieldByName(QStringLiteral("BauteilVariante_ID"))->SetAsInteger(r.variant);
        pos.FieldByName(QStringLiteral("Wert"))->SetAsString(QString::fromUtf8(r.wert));
        pos.FieldByName(QStringLiteral("Gehause"))->SetAsString(QString::fromUtf8(r.gehause));
        pos.FieldByName(QStringLiteral("Symbol"))->SetAsString(QString::fromUtf8(r.symbol));
        if (r.menge.isValid()) pos.FieldByName(QStringLiteral("Menge"))->SetAsFloat(r.menge.toDouble());
        pos.FieldByName(QStringLiteral("Status"))->SetAsInteger(r.status);
        pos.Post();
    }
    TMemDataset list;
    // The list is passed without any fields and receives them from the call. Its rows keep the
    // order in which each part first appears, so C2 comes before C4.
    CollectStockList(pos, list);
    QStringList got;
    for (list.First(); !list.Eof(); list.Next())
        got << list.FieldByName(QStringLiteral("Symbol"))->AsString() + QLatin1Char('=') +
                   list.FieldByName(QStringLiteral("Menge"))->DisplayText();
    // keys are exact: "100N" is its own part; a NULL quantity counts as nothing
    EXPECT_EQ(got, (QStringList{"R1, R2, R3=6", "C1, C3=1", "C2=1", "C4=1"}));
    EXPECT_EQ(list.FieldByName(QStringLiteral("Symbol"))->DisplayLabel(), QStringLiteral("Bauteil"));
    // A row such as "R1, R2, R3" stands for several positions, so the ID field exists but holds no
    // value.
    EXPECT_TRUE(list.FieldByName(QStringLiteral("ID"))->IsNull());
}

}  // namespace
}  // namespace vorak
