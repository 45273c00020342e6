// The CAD views from the main window: the export menu shows the items of the database type,
// "CAD KiCAD View SQL erzeugen" fills the SQL console with the views of the type tree and
// writes the library file, "CAD AltiumView SQL erzeugen" (MariaDB) fills it with the Altium
// view; a package text that is no JSON stops the action and names the package.
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../../exchange/cadviews_fixture.h"
#include "database/dbtypes.h"
#include "database/handlers.h"
#include "exchange/cadviews.h"
#include "extras/forms/sqleditor.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"
#include "ui/components.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

int modeOf(const QString& file) {
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

class CadViewsWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        MainState() = TfrmMainState{};
        savedType_ = DataBaseTypeIndex;
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        DataBaseTypeIndex = savedType_;
        MainState() = TfrmMainState{};
    }
    // The configuration's macro directories and temporary directory, after what is there.
    void configure() {
        QFile f(dir_.file(QStringLiteral("vorak.ini")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(test::FixtureMacroIni() + "TempDir=" + dir_.file(QStringLiteral("tmp")).toUtf8() + '\n');
    }
    // The fixture rows, and the type tree read again as the types page does.
    void seed() {
        for (const QString& s : test::FixtureSeed()) DB().ExecSQL(s);
        if (TDataSet* t = dataset("qTyp"); t && t->Active()) t->Refresh();
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("TypTreeOpen"), nullptr));
    }
    // Opens the export menu as a click on its button does.
    QMenu* openMenu() {
        auto* pop = control<QMenu>("popExp");
        if (pop) emit pop->aboutToShow();
        return pop;
    }
    bool visible(const char* item) {
        auto* a = control<QAction>(item);
        return a && a->isVisible();
    }
    QString editorText() {
        auto* m = control<TSqlEditor>("memDebugSQL");
        return m ? m->text() : QStringLiteral("<none>");
    }
    int savedType_ = 0;
};

TEST_F(CadViewsWindow, KiCadViewsFillTheConsoleAndWriteTheLibraryFile) {
    ASSERT_NO_FATAL_FAILURE(configure());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(seed());
    frm_->show();
    QMenu* pop = openMenu();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(visible("mnDBKiCADSQL"));
    EXPECT_FALSE(visible("mnDBAltiumSQL"));
    EXPECT_TRUE(visible("mnDBAltiumTrenn"));
    // the items follow the database transfer in the menu
    QStringList order;
    for (QAction* a : pop->actions()) order << a->objectName();
    EXPECT_EQ(order.mid(order.indexOf(QStringLiteral("mnDBExport")), 4),
              (QStringList{QStringLiteral("mnDBExport"), QStringLiteral("mnDBAltiumTrenn"), QStringLiteral("mnDBAltiumSQL"),
                           QStringLiteral("mnDBKiCADSQL")}));
    EXPECT_EQ(control<QAction>("mnDBKiCADSQL")->text(), QStringLiteral("CAD KiCAD View SQL erzeugen"));

    control<TSqlEditor>("memDebugSQL")->setText(QStringLiteral("SELECT 1"));
    control<QAction>("mnDBKiCADSQL")->trigger();
    const QString text = editorText();
    EXPECT_EQ((text + QLatin1Char('\n')).toUtf8().toStdString(), test::ReadCadData(QStringLiteral("kicad_sqlite_n5.sql")).toStdString());

    // the text runs on the program's connection and makes one view per top-level type
    QSqlQuery q(DB().Handle());
    for (const QString& s : test::SqlStatements(text.split(QLatin1Char('\n')))) ASSERT_TRUE(q.exec(s)) << s.toStdString();
    EXPECT_EQ(table(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view' AND name LIKE 'vorak_%' ORDER BY name")),
              (QStringList{QStringLiteral("vorak_halbleiter"), QStringLiteral("vorak_mechanik"), QStringLiteral("vorak_passiv")}));

    const QString file = vorak::TempDir + QStringLiteral("Vorak.kicad_dbl");
    EXPECT_EQ(QFileInfo(file).absolutePath(), dir_.file(QStringLiteral("tmp")));
    const QByteArray bytes = test::readFileBytes(file);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\n  \"meta\" : {"));
    EXPECT_TRUE(bytes.contains(("DATABASE=" + QFileInfo(DB().Database()).absoluteFilePath()).toUtf8()));
    EXPECT_EQ(modeOf(file), 0600);
    EXPECT_TRUE(logLines().contains(QStringLiteral("KiCAD View file created: ") + file));

    // a second run keeps the first file as the old one
    control<QAction>("mnDBKiCADSQL")->trigger();
    EXPECT_EQ(test::readFileBytes(vorak::TempDir + QStringLiteral("Vorak_OLD.kicad_dbl")), bytes);
}

TEST_F(CadViewsWindow, APackageTextThatIsNoJsonStopsBeforeAnythingIsWritten) {
    ASSERT_NO_FATAL_FAILURE(configure());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(seed());
    exec(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, LibraryRef) VALUES (77, 'Alt', 'not json')"));
    control<TSqlEditor>("memDebugSQL")->setText(QStringLiteral("SELECT 1"));
    openMenu();
    control<QAction>("mnDBKiCADSQL")->trigger();
    EXPECT_EQ(editorText(), QStringLiteral("SELECT 1"));
    EXPECT_FALSE(QFileInfo::exists(vorak::TempDir + QStringLiteral("Vorak.kicad_dbl")));
    const QStringList log = logLines();
    const auto error = std::find_if(log.begin(), log.end(), [](const QString& l) {
        return l.startsWith(QLatin1String("E: LibraryRef is not JSON: gehause ID 77"));
    });
    EXPECT_NE(error, log.end()) << log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(CadViewsWindow, AltiumViewOnMariaDb) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    ASSERT_NO_FATAL_FAILURE(useServer(server));
    ASSERT_NO_FATAL_FAILURE(configure());
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(seed());
    exec(QStringLiteral("INSERT INTO param (ID, ParNr, ParName, ValMemo) VALUES (9001, 23, 'TecData', 'Spannung [V]\nTol [%]\nZoll \"')"));
    frm_->show();
    openMenu();
    EXPECT_TRUE(visible("mnDBAltiumSQL"));
    EXPECT_TRUE(visible("mnDBKiCADSQL"));
    EXPECT_TRUE(visible("mnDBAltiumTrenn"));

    // another console sheet in front; the item brings the first one back
    auto* pg = control<TPageControl>("pgExDbSQL");
    ASSERT_NE(pg, nullptr);
    auto* other = new TTabSheet(pg, QStringLiteral("SQL 2"));
    pg->setActivePage(other);
    control<TSqlEditor>("memDebugSQL")->setText(QStringLiteral("SELECT 1"));
    control<QAction>("mnDBAltiumSQL")->trigger();
    EXPECT_EQ(pg->ActivePage(), control<TTabSheet>("tabSQL1"));
    const QStringList expected = AltiumViewSql(2, PathMacroTexts(test::FixtureMacroDirs()),
                                               {QStringLiteral("Spannung [V]"), QStringLiteral("Tol [%]")});
    EXPECT_EQ(editorText(), expected.join(QLatin1Char('\n')));
    EXPECT_TRUE(logLines().contains(QStringLiteral("W: AltiumView: technical-data name skipped: Zoll \"")));
    // the text makes the view on the database in use
    QSqlQuery q(DB().Handle());
    EXPECT_TRUE(q.exec(editorText()));
    EXPECT_EQ(table(QStringLiteral("SELECT `Part Number`, `Footprint Ref`, `Footprint Ref 3` FROM AltiumView WHERE `Part Number`='1000'")),
              QStringList{QStringLiteral("1000|fp1|NULL")});
}

}  // namespace
