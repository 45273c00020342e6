// The list exports from the main window: "Export CSV-Format" of a grid's context menu, the
// XML export of the focused list from popExp, the position lists' menus; the save dialog
// answered by the test.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "../../projects/data/positions_fixture.h"
#include "../../projects/data/projekt_fixture.h"
#include "app/forms/mainhandlers.h"
#include "extras/forms/sqleditor.h"
#include "projects/pages/forms/pageprojekt.h"
#include "mainwindow_fixture.h"
#include "ui/components.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/gridmenu.h"

using namespace vorak;
using test::PositionFixture;
using test::ProjektFixture;

namespace {

// Fixture for the export tests. Each test fills the database, brings the list on screen, queues a
// file name in dialogs_ and triggers a menu action; the written file is then read back and
// compared with the rows put in. The name has to be queued before the trigger, because the save or
// open dialog takes its answer while the action runs. The helpers use the window and the database
// connection, so start() comes first in each test.
class ExportsWindow : public test::MainWindowTest {
protected:
    // Seeds three parts that are awkward for CSV: one text with double quotes, one with a
    // semicolon, which is also a field separator, and one NULL. The rows go in before the dataset
    // is opened, so that it loads them, and the two tab pages are then shown from the outside in.
    void seedParts() {
        exec({"INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Transistor')",
              "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung, Info) VALUES (1, 1, 'BC547', 'NPN \"klein\"'), "
              "(2, 1, 'BC557', 'PNP; klein'), (3, 1, 'BD139', NULL)"});
        wiring_->OpenDataset(QStringLiteral("qBauteil"));
        frm_->resize(1000, 700);
        frm_->show();
        showTab("pgMain", "tabBauteil");
        showTab("pgBauteil", "tabBBauteil");
    }
    // Checks the frame of a CSV file and returns its lines. The three BOM bytes are skipped, and
    // the final newline is cut so that the split leaves no empty last entry: "a\nb\n" gives two
    // lines, not three. The split knows nothing of quoting, so a line break inside a field would
    // count as a new line.
    QStringList fileLines(const QString& file) {
        QByteArray bytes = test::readFileBytes(file);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_TRUE(bytes.endsWith('\n'));
        QString text = QString::fromUtf8(bytes.mid(3));
        text.chop(1);
        return text.split(QLatin1Char('\n'));
    }
    // The general menu's list exports are there while the console holds a result.
    void openConsoleResult() {
        // The action must start out disabled, so this helper fits only a test that has not yet run
        // a console query. The step is needed because trigger() does nothing on a disabled
        // QAction: the queued answer would stay unused and no file would be written.
        EXPECT_FALSE(control<QAction>("mnExpCSV")->isEnabled());
        control<TSqlEditor>("memDebugSQL")->setText(QStringLiteral("SELECT 1"));
        click("btnDebugSQL");
        ASSERT_TRUE(control<QAction>("mnExpCSV")->isEnabled());
    }
    // Runs a fixed number of event rounds, so that follow-up events posted by handlers get their
    // turn. It does not wait for timers that are due later.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Selects a tree node as a user would, by a real click in the viewport. All nodes are expanded
    // first, since an item under a collapsed parent has an empty visualRect and the click would
    // miss it. The ASSERT leaves only this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void clickNode(const char* name, const QString& text) {
        auto* tv = control<QTreeView>(name);
        tv->expandAll();
        // The search starts at the first top-level row and descends into the children, comparing
        // whole texts in column 0. It stops at one hit, so of several nodes with the same text the
        // first is taken.
        const QModelIndexList hits =
            tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty()) << text.toStdString();
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
    }
};

TEST_F(ExportsWindow, TheGridMenuWritesTheShownColumnsOfTheList) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(seedParts());
    TDataSet* parts = dataset("qBauteil");
    ASSERT_TRUE(parts && parts->Active());
    // Puts the cursor on the middle record; the check for ID 2 after the export shows that writing
    // all rows leaves the user's position unchanged.
    ASSERT_TRUE(parts->Locate(QStringLiteral("ID"), 2));
    parts->FieldByName(QStringLiteral("Info"))->SetVisible(false);
    auto* grid = control<TDBGrid>("grdBauteil");
    TGridMenus* menus = GridMenusOf(frm_);
    QString shown;
    // Records the name of the menu in place of opening it, so no popup waits for input during the
    // test.
    menus->ShowPopup = [&shown](QMenu* m, const QPoint&) { shown = m ? m->objectName() : QString(); };
    menus->grdMouseUp(*grid, Qt::RightButton, Qt::NoModifier, grid->visualRect(grid->model()->index(0, 1)).center());
    ASSERT_EQ(shown, QStringLiteral("popPrint"));
    const QString file = dir_.file(QStringLiteral("Teile.csv"));
    dialogs_.saveAnswers.push_back(file);
    menus->Item(QStringLiteral("mnPopExportCsv"))->trigger();
    EXPECT_EQ(dialogs_.saveCaptions, QStringList{QStringLiteral("Exportieren")});

    const QStringList lines = fileLines(file);
    // One header line plus the three seeded parts.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('"')));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("\"Bezeichnung\"")));
    EXPECT_FALSE(lines[0].contains(QStringLiteral("\"Info\"")));  // hidden in the grid
    EXPECT_EQ(lines.filter(QStringLiteral("\"BC557\"")).size(), 1);
    EXPECT_EQ(frm_->stBar->PanelText(1), QStringLiteral("Export abgeschlossen."));
    EXPECT_EQ(parts->FieldByName(QStringLiteral("ID"))->AsInteger(), 2);

    // from the general menu the hidden column is written
    ASSERT_NO_FATAL_FAILURE(openConsoleResult());
    // The same file is used again. Finding "Info" in its first line shows that the second export
    // replaced the content and did not append to it.
    dialogs_.saveAnswers.push_back(file);
    // Names the grid as the active control, so the general menu's handler exports this list
    // whatever really has the focus. It is set back to nullptr at the end.
    TMainHandlers::Of(frm_)->ActiveControlOverride = grid;
    control<QAction>("mnExpCSV")->trigger();
    const QStringList all = fileLines(file);
    EXPECT_TRUE(all.value(0).contains(QStringLiteral("\"Info\"")));
    // A quote inside a field is doubled and the field is enclosed in quotes: NPN "klein" is
    // written as "NPN ""klein""".
    EXPECT_EQ(all.filter(QStringLiteral("\"NPN \"\"klein\"\"\"")).size(), 1);
    TMainHandlers::Of(frm_)->ActiveControlOverride = nullptr;
}

TEST_F(ExportsWindow, TheXmlExportOfTheFocusedListReadsBack) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(seedParts());
    ASSERT_NO_FATAL_FAILURE(openConsoleResult());
    auto* grid = control<TDBGrid>("grdBauteil");
    TMainHandlers::Of(frm_)->ActiveControlOverride = grid;
    const QString file = dir_.file(QStringLiteral("Teile.xml"));
    dialogs_.saveAnswers.push_back(file);
    auto* pop = control<QMenu>("popExp");
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->actions().contains(control<QAction>("mnExpXML")));
    EXPECT_EQ(control<QAction>("mnExpXML")->text(), QStringLiteral("Export XML-Format"));
    control<QAction>("mnExpXML")->trigger();
    TMainHandlers::Of(frm_)->ActiveControlOverride = nullptr;

    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader r(&f);
    int data = 0;
    QString root;
    QStringList names;
    // On malformed XML the reader reports atEnd() as well, so the loop also ends on an error; only
    // the hasError() check afterwards tells the two apart.
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement) continue;
        // The first start element is the root, and its name is kept because later elements find
        // the string already filled.
        if (root.isEmpty()) root = r.name().toString();
        if (r.name() == QLatin1String("Data")) {
            ++data;
            names << r.attributes().value(QLatin1String("Bezeichnung")).toString();
        }
    }
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(data, 3);
    EXPECT_TRUE(names.contains(QStringLiteral("BC557")));
    EXPECT_FALSE(root.contains(QLatin1Char(' ')));
    EXPECT_FALSE(root.isEmpty());
}

// The XML layout as the program writes it, with the clock and the locale pinned: the root
// named after the page, the date stamp, one Data element per row, escapes and line breaks.
TEST_F(ExportsWindow, TheXmlLayoutIsTheGoldenOne) {
    ASSERT_NO_FATAL_FAILURE(start());
    // the stamp names the time zone: the one of the test environment, pinned here as well
    const QByteArray keptTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The date lies outside summer time, so Berlin is one hour ahead of UTC.
    test::FakeClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 5, 7)));
    // A default-constructed QLocale takes over the current default, so this copy must be made
    // before setDefault() changes it.
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    frm_->show();
    // The first row holds characters that XML must escape and a CR LF pair; the second has an
    // empty text and a NULL, so the golden file pins how each of these is written.
    control<TSqlEditor>("memDebugSQL")->setText(
        QStringLiteral("SELECT 1 AS Nr, 'a&<b \"c\"' AS Text, 'x' || char(13) || char(10) || 'y' AS Memo UNION ALL "
                       "SELECT 2, '', NULL"));
    click("btnDebugSQL");
    TMainHandlers::Of(frm_)->ActiveControlOverride = control<TDBGrid>("grdDebug");
    const QString file = dir_.file(QStringLiteral("Konsole.xml"));
    dialogs_.saveAnswers.push_back(file);
    control<QAction>("mnExpXML")->trigger();
    TMainHandlers::Of(frm_)->ActiveControlOverride = nullptr;
    // The locale and time zone are put back before the ASSERT below, which could leave the test
    // early.
    QLocale::setDefault(kept);
    qputenv("TZ", keptTz);
    const QString golden = test::SourceDir() + QStringLiteral("/tests/app/forms/golden/export_console.xml");
    const QByteArray got = test::readFileBytes(file);
    // With this variable set, the golden file is overwritten with the new output and then read
    // back, so the comparison passes by itself. A changed layout has to be checked in the file's
    // diff.
    if (qEnvironmentVariableIsSet("VORAK_UPDATE_GOLDEN")) test::writeFileBytes(golden, got);
    const QByteArray want = test::readFileBytes(golden);
    ASSERT_FALSE(want.isEmpty()) << "missing " << golden.toStdString();
    EXPECT_EQ(got.toStdString(), want.toStdString());
}

TEST_F(ExportsWindow, ThePositionMenusWriteTheirLists) {
    ASSERT_NO_FATAL_FAILURE(start());
    ProjektFixture::seed([this](const QString& sql) { exec(sql); });
    PositionFixture::seed([this](const QString& sql) { exec(sql); });
    frm_->show();
    showTab("pgMain", "tabProjekt");
    settle();
    // The click picks the project whose positions the next tab lists, so it comes before the
    // switch to tabPPos.
    ASSERT_NO_FATAL_FAILURE(clickNode("tvProjekt", QStringLiteral("Netzteil Platine")));
    showTab("pgProjekt", "tabPPos");
    settle();
    TDataSet* positions = dataset("qPPos");
    ASSERT_TRUE(positions && positions->Active() && !positions->IsEmpty());
    auto* pop = control<QMenu>("popPPExp");
    ASSERT_NE(pop, nullptr);
    ASSERT_TRUE(pop->actions().contains(control<QAction>("mnExpCSV1")));
    const QString file = dir_.file(QStringLiteral("Positionen.csv"));
    dialogs_.saveAnswers.push_back(file);
    control<QAction>("mnExpCSV1")->trigger();
    const QStringList lines = fileLines(file);
    // One line per position plus the header; this holds as long as no exported field contains a
    // line break.
    EXPECT_EQ(lines.size(), positions->RecordCount() + 1);
    for (const char* menu : {"popPExp", "popPGExp", "popPGPExp"}) {
        auto* m = control<QMenu>(menu);
        ASSERT_NE(m, nullptr) << menu;
        QStringList texts;
        for (QAction* a : m->actions()) texts << a->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Export CSV-Format")) && texts.contains(QStringLiteral("Export XML-Format"))) << menu;
    }
}

TEST_F(ExportsWindow, ThePartsPageMenuWritesTheSearchedPartsWithTheirStock) {
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(seedParts());
    // Part 4 has two variants, but only variant 40 has stock in a box. This shows whether a
    // variant without stock still gets its line.
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (4, 1, 'Widerstand 10k')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (40, 4, '0805'), (41, 4, 'axial')",
          "INSERT INTO kiste (ID, Bezeichnung, Status) VALUES (1, 'Kiste A', 0)",
          "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge, Status) VALUES "
          "(400, 4, 40, 1, 'A1', 5, 0)"});
    auto* filter = control<TSpeedButton>("spFilterBauteil");
    ASSERT_NE(filter, nullptr);
    filter->setChecked(true);
    // Typed in lower case while the stored name begins with a capital, so the search has to ignore
    // case.
    type("edSchnellsuche", QStringLiteral("widerstand"));
    auto* pop = control<QMenu>("popBExp");
    ASSERT_NE(pop, nullptr);
    QStringList texts;
    for (QAction* a : pop->actions()) texts << a->text();
    // the exports and the creation of single devices are on the tools menu
    for (const char* item : {"Export CSV-Format", "Export XML-Format", "Einzelgeräte erzeugen"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(item))) << item;
    EXPECT_NE(control<TSpeedButton>("spBExp"), nullptr);

    const QString file = dir_.file(QStringLiteral("Export Bauteil.csv"));
    dialogs_.saveAnswers.push_back(file);
    control<QAction>("mnBExpCsv")->trigger();
    const QStringList lines = fileLines(file);
    // The header and one line per variant of part 4; the three transistors are filtered out.
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Bauteil;LBez;Gehause;SMD;Menge;MengeV;MengeMin;KBez;Kiste;LagerNr;LagerPosX;LagerPosY;"
                                       "LagerPosZ;Barcode;ArtikelNr;ArtikelNr2;KBarcode"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("\"Widerstand 10k\";0805;")));
    // The replace() turns the pattern into ;"Kiste A";A1; where the name with a blank is quoted
    // and the plain storage number is not.
    EXPECT_TRUE(lines[1].contains(QStringLiteral(";Kiste;A1;").replace(QStringLiteral("Kiste"), QStringLiteral("\"Kiste A\""))));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("\"Widerstand 10k\";axial;")));
    EXPECT_EQ(frm_->stBar->PanelText(1), QStringLiteral("Export abgeschlossen."));

    // the XML of the listed parts reads back
    filter->setChecked(false);
    // With the filter released and the search text cleared, the reopened dataset lists all four
    // parts again.
    type("edSchnellsuche", QString());
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    const QString xmlFile = dir_.file(QStringLiteral("Export Bauteil.xml"));
    dialogs_.saveAnswers.push_back(xmlFile);
    control<QAction>("mnBExpXML")->trigger();
    QFile f(xmlFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader r(&f);
    int components = 0;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("Component_Data")) ++components;
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    EXPECT_EQ(components, dataset("qBauteil")->RecordCount());
    // Unlike the CSV, this counts parts and not variants: part 4 gives one element although it has
    // two variants.
    EXPECT_EQ(components, 4);
}

TEST_F(ExportsWindow, TheProjectExportFileHoldsTheProjectsPositionsAfterTwoRuns) {
    ASSERT_NO_FATAL_FAILURE(start());
    ProjektFixture::seed([this](const QString& sql) { exec(sql); });
    PositionFixture::seed([this](const QString& sql) { exec(sql); });
    frm_->show();
    showTab("pgMain", "tabProjekt");
    settle();
    ASSERT_NO_FATAL_FAILURE(clickNode("tvProjekt", QStringLiteral("Netzteil Platine")));
    const qint64 project = frm_->PageProjekt->GetProjektID();
    ASSERT_GT(project, 0);
    const int positions = value(QStringLiteral("SELECT COUNT(*) FROM projektpos WHERE Projekt_ID=%1").arg(project)).toInt();
    ASSERT_GT(positions, 0);
    auto* item = control<QAction>("mnPExport");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(control<QMenu>("popPExp")->actions().contains(item));
    const QString file = dir_.file(QStringLiteral("p.sq3"));
    // Both runs write to the same file. An equal count after the second shows that the positions
    // are not added twice.
    for (int run = 0; run < 2; ++run) {
        dialogs_.openAnswers.push_back(file);
        item->trigger();
        const QString name = QStringLiteral("pexp%1").arg(run);
        {
            // The connection and its query live in this inner block because both must be gone
            // before removeDatabase(); otherwise Qt warns that the connection is still in use.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            c.setDatabaseName(file);
            ASSERT_TRUE(c.open());
            QSqlQuery q(c);
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM projektpos")));
            ASSERT_TRUE(q.next());
            EXPECT_EQ(q.value(0).toInt(), positions) << run;
        }
        QSqlDatabase::removeDatabase(name);
    }
    // value(0) returns an empty string when no dialog was opened, so the check fails cleanly and
    // does not read past the end of the list.
    EXPECT_EQ(dialogs_.openCaptions.value(0), QStringLiteral("Datenbank-Datei auswählen"));
    EXPECT_TRUE(dialogs_.openStarts.value(0).endsWith(QStringLiteral("ProjektExport.sq3")));
}

}  // namespace
