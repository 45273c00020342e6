// The SMD marking codes on the calculator page of the real main window: the value of the
// typed code, the result list of the user's parts and the marking-code table (a file in the
// current folder or the built-in one), the jump to a listed part and the online search.
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>

#include "database/dataset.h"
#include "extras/forms/pagecalc.h"
#include "extras/smdcodes.h"
#include "foundation/KvUtilK.h"
#include "mainwindow_fixture.h"
#include "resources/resources.h"
#include "ui/forms/dbgrid.h"

namespace vorak::test {

namespace {

// Types codes into the calculator page of the real window and compares the value label and the
// rows of qSmdCode1. The fixture makes its temporary folder the current one, so a test decides
// between its own table and the built-in one by writing smdcodes.csv before start() or leaving it
// out. typedCases() holds the checks that run unchanged on each database, with the server chosen
// before it is called. The online search ends in a recording launcher, which keeps the address
// instead of opening a browser.
class Launcher : public ExternalLauncher {
public:
    bool openUrl(const QString& url) override {
        opened << url;
        return true;
    }
    QStringList opened;
};

// The rows are chosen for the search: 1Ab stands before 1A so that sorting shows, x1A contains 1A
// without starting with it, one field is a bare NULL, and the entity and the ohm sign test the
// text conversion.
const QByteArray kTable =
    "\"stempel\";\"typ\";\"hersteller\";\"base\";\"gehaeuse\";\"beschreibung\"\r\n"
    "\"1Ab\";\"BC846B\";\"Phi\";\"N\";\"SOT-23\";\"npn &plusmn;\"\r\n"
    "\"1A\";\"BC846A\";\"Phi\";\"N\";\"SOT-23\";\"npn\"\r\n"
    "\"x1A\";\"BAV99\";\"Phi\";NULL;\"SOT-23\";\"Diode\"\r\n"
    "\"01Y\";\"1Ω\";\"EIA-96\";\"EIA-96\";\"EIA-96\";\"EIA-96\"\r\n";

}  // namespace

class SmdCodeWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ExternalLauncher::setInstance(&launcher_);
        oldDir_ = QDir::currentPath();
        QDir::setCurrent(dir_.path());
    }
    // The folder is left before the base class cleans up, as some systems refuse to remove a
    // current directory. The launcher is reset last, so the recorder stays in place while the
    // window goes away.
    void TearDown() override {
        QDir::setCurrent(oldDir_);
        MainWindowTest::TearDown();
        ExternalLauncher::setInstance(nullptr);
    }
    // An ASSERT in here ends only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The file is flushed and closed when f goes out of scope.
    void useTableFile() {
        QFile f(dir_.file(QStringLiteral("smdcodes.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTable);
    }
    // Variant 70 has two codes in one field, separated by ";". Variant 80 has neither maker nor
    // package, which shows how empty columns come out.
    void seedParts() {
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Transistor')",
              "INSERT INTO adr (ID, Bezeichnung) VALUES (3, 'Nexperia')",
              "INSERT INTO gehause (ID, Bezeichnung) VALUES (4, 'SOT-323')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (7, 1, 'BC846 npn')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (8, 1, 'R 10k')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Adr_ID, Gehause_ID, SMD_Text) "
              "VALUES (70, 7, 'BC846AW', 3, 4, '1A; 1B')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, SMD_Text) VALUES (80, 8, 'RC0603', '103')"});
    }
    void openCalc() {
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", "tabExtraCalc");
    }
    // The result list as "code|type|maker|package|description|BID" lines.
    QStringList results() {
        TDataSet* ds = dataset("qSmdCode1");
        QStringList out;
        // A closed list and a list without hits both come back empty, so an empty result does not
        // tell them apart.
        if (!ds || !ds->Active()) return out;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            auto s = [ds](const char* n) { return ds->FieldByName(QLatin1String(n))->AsString(); };
            out << QStringList{s("stempel"), s("typ"), s("hersteller"), s("gehaeuse"), s("beschreibung"), s("BID")}.join('|');
        }
        // Reading moved the current record to the end; it goes back to the first row for whatever
        // the test does next.
        ds->First();
        return out;
    }
    QString value() { return control<QLabel>("lbSMDC")->text(); }
    // A double click on a row of the result list (the row made current first, as the click does).
    void doubleClickRow(int row) {
        auto* grid = control<TDBGrid>("grdSmdCode");
        ASSERT_NE(grid, nullptr);
        TDataSet* ds = grid->DataSet();
        ASSERT_TRUE(ds && ds->Active());
        ds->First();
        for (int i = 0; i < row; ++i) ds->Next();
        emit grid->doubleClicked(grid->Model().index(row, 0));
        QCoreApplication::processEvents();
    }
    QString mainPage() const { return frm_->pgMain->ActivePage()->objectName(); }
    // Typing codes with the table file and two parts of the user.
    void typedCases() {
        // The expected texts are those of a German setup, so the separator is fixed for this scope
        // whatever the machine uses.
        const ScopedDecimalSeparator comma(QLatin1Char(','));
        ASSERT_NO_FATAL_FAILURE(useTableFile());
        ASSERT_NO_FATAL_FAILURE(start());
        seedParts();
        openCalc();
        auto* edit = control<QLineEdit>("edSMDCode");
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->maxLength(), 6);
        EXPECT_EQ(control<QGroupBox>("grpSMDCode")->title(), QStringLiteral("SMD Zahlencode"));

        type("edSMDCode", QStringLiteral("103"));
        // The last digit is the power of ten: 10 x 10^3 = 10000, shown as 10 KOhm and, counted in
        // pF, as 10 nF.
        EXPECT_EQ(value(), QStringLiteral("10 KOhm\n10 nF"));
        EXPECT_EQ(results(), QStringList{"103|RC0603|||R 10k|8"});

        type("edSMDCode", QStringLiteral("1a"));
        EXPECT_EQ(value(), QStringLiteral("1 Ohm\n1 pF"));  // a letter counts 0
        // Upper and lower case are alike. The user's part comes first, then the table with the
        // exact 1A before the longer 1Ab. x1A is missing because a code has to match from its
        // start. The last field is the part's ID, empty for rows of the table.
        EXPECT_EQ(results(), (QStringList{"1A|BC846AW|Nexperia|SOT-323|BC846 npn|7", "1A|BC846A|Phi|SOT-23|npn|",
                                          QString::fromUtf8("1Ab|BC846B|Phi|SOT-23|npn ±|")}));
        // the blank before the second code became part of it
        type("edSMDCode", QStringLiteral("1B"));
        EXPECT_EQ(results(), QStringList());
        // Splitting "1A; 1B" at the semicolon leaves " 1B", and that blank is shown and typed as
        // an underscore.
        type("edSMDCode", QStringLiteral("_1B"));
        EXPECT_EQ(results(), QStringList{"_1B|BC846AW|Nexperia|SOT-323|BC846 npn|7"});

        type("edSMDCode", QStringLiteral("A2"));
        // The 2 gives 10^2 = 100. The letter in front counts 0 but does not turn the product into
        // 0.
        EXPECT_EQ(value(), QStringLiteral("100 Ohm\n100 pF"));
        type("edSMDCode", QStringLiteral("?"));
        // A question mark lists the whole table, here its four rows, without the user's parts.
        EXPECT_EQ(results().size(), 4);
        type("edSMDCode", QString());
        EXPECT_EQ(value(), QString());
        EXPECT_EQ(results(), QStringList());

        // the display of the fields
        TDataSet* ds = dataset("qSmdCode1");
        ASSERT_NE(ds, nullptr);
        EXPECT_EQ(ds->FieldByName(QStringLiteral("stempel"))->DisplayLabel(), QStringLiteral("Stempel"));
        EXPECT_EQ(ds->FieldByName(QStringLiteral("beschreibung"))->DisplayWidth(), 25);
        // These fields are in the dataset for the program's own use, BID for instance as the
        // part's ID, and must not appear as columns.
        for (const char* hidden : {"base", "BID", "LID"}) EXPECT_FALSE(ds->FieldByName(QLatin1String(hidden))->Visible()) << hidden;
    }
    Launcher launcher_;
    QString oldDir_;
};

TEST_F(SmdCodeWindow, TypedCodeShowsItsValueAndListsPartsBeforeTheTable) { typedCases(); }

TEST_F(SmdCodeWindow, TypedCodeOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // The server has to be set before typedCases() calls start(), which opens the database.
    useServer(server);
    typedCases();
}

TEST_F(SmdCodeWindow, TypedCodeOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    typedCases();
}

TEST_F(SmdCodeWindow, BuiltInTableWithoutAFile) {
    // The expected number of rows is obtained by parsing the same resource, so the test holds when
    // the built-in table grows.
    const std::optional<QByteArray> csv = FindResource(QStringLiteral("smdcodes"), QStringLiteral("CSV"));
    ASSERT_TRUE(csv.has_value());
    SmdTable builtIn;
    ASSERT_TRUE(ParseSmdTable(SmdLines(*csv), &builtIn));
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    type("edSMDCode", QStringLiteral("?"));
    EXPECT_EQ(results().size(), qsizetype(builtIn.rows.size()));
    type("edSMDCode", QStringLiteral("01Y"));
    const QStringList eia = results();
    ASSERT_FALSE(eia.isEmpty());
    EXPECT_TRUE(eia.first().startsWith(QStringLiteral("01Y|"))) << eia.first().toStdString();
}

TEST_F(SmdCodeWindow, DoubleClickOnAPartRowGoesToThePart) {
    ASSERT_NO_FATAL_FAILURE(useTableFile());
    ASSERT_NO_FATAL_FAILURE(start());
    seedParts();
    TDataSet* parts = dataset("qBauteil");
    ASSERT_NE(parts, nullptr);
    parts->Close();  // the parts came after the list was read
    parts->Open();
    openCalc();
    type("edSMDCode", QStringLiteral("1A"));
    // Row 0 is the user's part, rows 1 and 2 come from the table file.
    ASSERT_EQ(results().size(), 3);
    // a row of the table has no part: nothing happens
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(1));
    // The table row is tried first, while the calculator page is still showing; after the jump to
    // the part this check would mean nothing.
    EXPECT_EQ(mainPage(), QStringLiteral("tabExtras"));
    ASSERT_NO_FATAL_FAILURE(doubleClickRow(0));
    EXPECT_EQ(mainPage(), QStringLiteral("tabBauteil"));
    EXPECT_EQ(dataset("qBauteil")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 7);
    // The jump has to select the variant that bears the code as well as its part.
    EXPECT_EQ(dataset("qBVari")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 70);
}

TEST_F(SmdCodeWindow, OnlineSearchOpensTheMarkingCodePage) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    EXPECT_EQ(control<QPushButton>("btnSmdCodeElKo")->text(), QStringLiteral("Online suchen"));
    click("btnSmdCodeElKo");
    ASSERT_EQ(launcher_.opened.size(), 1);
    // Only the scheme and the end of the address are fixed here; the host may change without
    // touching the test.
    EXPECT_TRUE(launcher_.opened.first().startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(launcher_.opened.first().endsWith(QStringLiteral("/service/smdcode.php")));
}

}  // namespace vorak::test

namespace vorak::test {

TEST_F(SmdCodeWindow, NoteFontFollowsTheGroupWidthBothWays) {
    ASSERT_NO_FATAL_FAILURE(start());
    openCalc();
    auto* group = control<QGroupBox>("grpSMDCode");
    auto* note = control<QLabel>("lbSMDCodeHalblDesc");
    ASSERT_TRUE(group && note);
    // QFontInfo reports the size really used, also for a font that was set in points.
    const int full = QFontInfo(group->font()).pixelSize();
    group->resize(60, group->height());
    // The layout handler is called by name, so the new width is taken into account at once.
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("FormNeuberechnung"), frm_));
    EXPECT_LT(QFontInfo(note->font()).pixelSize(), full);
    group->resize(4000, group->height());
    ASSERT_TRUE(CallHandler(frm_, QStringLiteral("FormNeuberechnung"), frm_));
    // 4000 pixels would have room for larger text, but the group's own font size is the upper
    // limit.
    EXPECT_EQ(QFontInfo(note->font()).pixelSize(), full);  // a narrow layout once does not keep it small
}

}  // namespace vorak::test
