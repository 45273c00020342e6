// The position menus' template export and stock list in the window the program shows: a
// project chosen in the tree, its positions tab, popPPExp opened as the user opens it, the
// template's item chosen; the written files read back.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>

#include "../../projects/data/positions_fixture.h"
#include "../../projects/data/projekt_fixture.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"
#include "recording_launcher.h"
#include "ui/forms/components.h"

using namespace vorak;
using test::PositionFixture;
using test::ProjektFixture;

namespace {

using test::RecordingLauncher;

// The exports are started through the menu actions and judged by what they leave behind: written
// files, log lines and the addresses that reach launcher_. openPositions points the global
// TempDir, and normally VorlageDir, into dir_ and selects the project "Netzteil Platine" with its
// positions from 701 on, so it must run before writeTemplate and templates. keptTemp_ and
// keptVorlage_ are filled when the fixture is built, before any of this changes the paths.
class PositionExportWindow : public test::MainWindowTest {
protected:
    // TempDir and VorlageDir are globals that outlive the test; without the restore a later test
    // in the same process would start with this test's folders. The base goes first, so its
    // clean-up still runs with the paths the test used.
    void TearDown() override {
        MainWindowTest::TearDown();
        vorak::TempDir = keptTemp_;
        vorak::VorlageDir = keptVorlage_;
    }
    // shipped: the template folder the start made in the fresh data folder, else an empty one
    void openPositions(const char* page = "tabPPos", bool shipped = false) {
        start();
        QDir().mkpath(dir_.file(QStringLiteral("tmp")));
        QDir().mkpath(dir_.file(QStringLiteral("vorlage")));
        QDir().mkpath(dir_.file(QStringLiteral("out")));
        // The slash at the end belongs to the value, because file names are appended directly, as
        // in VorlageDir + name. The paths are set after start, which chooses a template folder of
        // its own.
        vorak::TempDir = dir_.file(QStringLiteral("tmp/"));
        if (!shipped) vorak::VorlageDir = dir_.file(QStringLiteral("vorlage/"));
        ProjektFixture::seed([this](const QString& sql) { exec(sql); });
        PositionFixture::seed([this](const QString& sql) { exec(sql); });
        // designators and placement; T3 is not fitted
        exec(QStringLiteral("UPDATE projektpos SET Symbol='R' || ID, PosX=ID-700, PosY=2, PosR=90, "
                            "Top=CASE WHEN ID IN (702, 704, 705) THEN 0 ELSE 1 END"));
        // Status 5 is what keeps R703 out of the exports and lists checked below.
        exec(QStringLiteral("UPDATE projektpos SET Status=5 WHERE ID=703"));
        frm_->show();
        showTab("pgMain", "tabProjekt");
        settle();
        auto* tv = control<QTreeView>("tvProjekt");
        // A row under a collapsed parent has no rectangle to click, and one scrolled out of view
        // lies outside the viewport, hence expandAll here and scrollTo before the click.
        tv->expandAll();
        const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole,
                                                        QStringLiteral("Netzteil Platine"), 1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(hits.isEmpty());
        tv->scrollTo(hits.first());
        QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
        settle();
        showTab("pgProjekt", page);
        settle();
    }
    // A fixed number of passes: work queued while an event is handled gets its turn, and a
    // repeating timer cannot hold the test up.
    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // WriteOnly empties an existing file, so a second call replaces the template. The file is
    // closed when f goes out of scope, so the text is written out before the caller starts the
    // export.
    void writeTemplate(const QString& name, const QByteArray& text) {
        QFile f(vorak::VorlageDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Emits aboutToShow without popping the menu up, which is enough to have the submenu filled
    // from the template folder; call it again after writing a template. The result is null when
    // the menu or the item is missing. The checks are EXPECT because ASSERT needs a function that
    // returns void.
    QMenu* templates() {
        auto* pop = control<QMenu>("popPPExp");
        EXPECT_NE(pop, nullptr);
        if (!pop) return nullptr;
        emit pop->aboutToShow();
        auto* item = control<QAction>("mnExpVorlage1");
        EXPECT_TRUE(item && pop->actions().contains(item));
        return item ? item->menu() : nullptr;
    }
    static QStringList captions(QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions()) out << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (aus)"));
        return out;
    }
    // An empty name gives the folder itself with its slash, which a template can use as its
    // target; the export then names the file after the project.
    QString out(const QString& name) { return dir_.file(QStringLiteral("out/")) + name; }
    RecordingLauncher launcher_;
    QString keptTemp_ = vorak::TempDir, keptVorlage_ = vorak::VorlageDir;
};

TEST_F(PositionExportWindow, TheMenuListsTheTemplatesBesideTheTechnicalData) {
    ASSERT_NO_FATAL_FAILURE(openPositions());
    QMenu* sub = templates();
    ASSERT_NE(sub, nullptr);
    // an empty directory: one empty item in a disabled submenu
    EXPECT_EQ(captions(sub), QStringList{QString()});
    // The empty item itself is enabled, as its caption lacks the suffix " (aus)"; what is switched
    // off is the action that opens the submenu.
    EXPECT_FALSE(sub->menuAction()->isEnabled());
    auto* tec = control<QAction>("mnPPTecData");
    ASSERT_NE(tec, nullptr);
    EXPECT_TRUE(control<QMenu>("popPPExp")->actions().contains(tec));
    EXPECT_TRUE(tec->isChecked());

    // Written in reverse order to show the sorting. The caption is the file name without
    // "ProjektExp_" and ".ini"; Projekt_Stueckliste.htm has neither and must not appear.
    ASSERT_NO_FATAL_FAILURE(writeTemplate(QStringLiteral("ProjektExp_Bestueckung.ini"), "[Spalte1]\nTitel=A\nFeld=Symbol\n"));
    ASSERT_NO_FATAL_FAILURE(writeTemplate(QStringLiteral("ProjektExp_Agfa.ini"), "[Spalte1]\nTitel=A\nFeld=Symbol\n"));
    ASSERT_NO_FATAL_FAILURE(writeTemplate(QStringLiteral("Projekt_Stueckliste.htm"), "x"));
    sub = templates();
    EXPECT_EQ(captions(sub), (QStringList{"Agfa", "Bestueckung"}));
    EXPECT_TRUE(sub->menuAction()->isEnabled());
    // opened twice: no item twice
    EXPECT_EQ(captions(templates()).size(), 2);
    EXPECT_EQ(control<QAction>("mnPPExpMaterial")->text(), QStringLiteral("Export Lagerliste"));
    EXPECT_EQ(control<QAction>("mnPGPExpMaterial")->text(), QStringLiteral("Export Lagerliste"));
}

TEST_F(PositionExportWindow, ATemplateWritesTheFittedPositionsAndTheBottomSideMirrored) {
    ASSERT_NO_FATAL_FAILURE(openPositions());
    // Both targets are folders, so the files are named after the project: the whole list is
    // Netzteil Platine.csv, the bottom side gets _Bottom added. FlipBottom changes the sign of
    // PosX for bottom positions in both files: R702 has PosX 2 and is written as -2, while R701 on
    // top stays 1. PosY and PosR are left alone. No target is given for the top side, so no _Top
    // file may appear.
    const QByteArray ini = "[General]\nExportDatei=" + out(QString()).toUtf8() + "\nExportDateiBottom=" + out(QString()).toUtf8() +
                           "\nCodierung=UTF-8BOM\n[Calculator]\nFlipBottom=1\n"
                           "[Spalte1]\nTitel=Symbol\nFeld=Symbol\n[Spalte2]\nTitel=PosX\nFeld=PosX\nFormat=0\n"
                           "[Spalte3]\nTitel=PosY\nFeld=PosY\nFormat=0\n[Spalte4]\nTitel=PosR\nFeld=PosR\nFormat=0\n"
                           "[Spalte5]\nTitel=Top\nFeld=Top\n";
    ASSERT_NO_FATAL_FAILURE(writeTemplate(QStringLiteral("ProjektExp_Bestueckung.ini"), ini));
    QMenu* sub = templates();
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(captions(sub), QStringList{"Bestueckung"});
    sub->actions().first()->trigger();
    settle();
    EXPECT_TRUE(dialogs_.messages.isEmpty()) << dialogs_.messages.join(QLatin1Char('\n')).toStdString();
    // The mark that Codierung=UTF-8BOM asks for. A hex escape takes in any hex digits that follow
    // it; the S of Symbol is not one, so the last escape ends where it should.
    const QByteArray header = "\xEF\xBB\xBFSymbol;PosX;PosY;PosR;Top\n";
    EXPECT_EQ(test::readFileBytes(out(QStringLiteral("Netzteil Platine.csv"))),
              header + "R701;1;2;90;1\nR702;-2;2;90;0\nR704;-4;2;90;0\nR705;-5;2;90;0\nR706;6;2;90;1\n");
    EXPECT_EQ(test::readFileBytes(out(QStringLiteral("Netzteil Platine_Bottom.csv"))),
              header + "R702;-2;2;90;0\nR704;-4;2;90;0\nR705;-5;2;90;0\n");
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("Netzteil Platine_Top.csv"))));
    const QString log = logLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("Export into: ") + out(QStringLiteral("Netzteil Platine_Bottom.csv")))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Export Vorlage: ") + vorak::VorlageDir + QStringLiteral("ProjektExp_Bestueckung.ini")));

    // a wrong column: its line, no file
    QFile::remove(out(QStringLiteral("Netzteil Platine.csv")));
    ASSERT_NO_FATAL_FAILURE(writeTemplate(QStringLiteral("ProjektExp_Bestueckung.ini"),
                                          "[General]\nExportDatei=" + out(QString()).toUtf8() + "\n[Spalte1]\nTitel=A\nFeld=Farbe\n"));
    templates()->actions().first()->trigger();
    settle();
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("Netzteil Platine.csv"))));
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QStringLiteral("E: Column configuration [Spalte1] Feld=Farbe not found!")));
}

TEST_F(PositionExportWindow, TheStockListHasOneEntryPerPartWithItsStockRows) {
    ASSERT_NO_FATAL_FAILURE(openPositions());
    auto* item = control<QAction>("mnPPExpMaterial");
    ASSERT_NE(item, nullptr);
    // without the template only the line
    item->trigger();
    settle();
    EXPECT_TRUE(logLines().contains(QStringLiteral("C: File not found: ") + vorak::VorlageDir +
                                    QStringLiteral("MaterialListe_1.htm (mnPPExpMaterialClick)")));
    EXPECT_TRUE(launcher_.opened.isEmpty());

    // A small template that makes the page easy to check: square brackets around an entry and its
    // symbols, braces around its stock rows, and the ID of a stock row in round brackets.
    ASSERT_NO_FATAL_FAILURE(writeTemplate(QStringLiteral("MaterialListe_1.htm"),
                                          "<h1>$MAIN.BEZEICHNUNG$</h1><!-- $START$ -->[$SYMBOL$<!-- $STARTDETMAIN$ -->{"
                                          "<!-- $STARTDET$ -->($DET.ID$)<!-- $ENDDET$ -->}<!-- $ENDDETMAIN$ -->]<!-- $END$ -->"));
    TDataSet* pos = dataset("qPPos");
    // Moves the list to 704 so that the last check can show that the export leaves it on that row.
    ASSERT_TRUE(pos && pos->Locate(QStringLiteral("ID"), 704));
    item->trigger();
    settle();
    ASSERT_EQ(launcher_.opened.size(), 1);
    const QString file = QUrl(launcher_.opened.first()).toLocalFile();
    EXPECT_TRUE(file.startsWith(vorak::TempDir)) << file.toStdString();
    const QString page = QString::fromUtf8(test::readFileBytes(file));
    // BC547B and BC547C are related: each lists the three stock rows of the group
    EXPECT_TRUE(page.contains(QStringLiteral("[R701<!-- $STARTDETMAIN$ -->{"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("[R702, R706<!-- $STARTDETMAIN$ -->{"))) << page.toStdString();
    // R702 and R706 share one entry, so a stock row of the group appears twice and not three
    // times.
    EXPECT_EQ(page.count(QStringLiteral("(611)")), 2);
    EXPECT_EQ(page.count(QStringLiteral("(613)")), 2);
    EXPECT_FALSE(page.contains(QStringLiteral("R703")));
    EXPECT_EQ(pos->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 704);
}

// "Export BOM": one line per variant (else per value and package), the symbols joined, the
// quantities summed, each with the offers of its variant and of its available related ones.
TEST_F(PositionExportWindow, TheBomListsOneLinePerVariantWithItsOffers) {
    ASSERT_NO_FATAL_FAILURE(openPositions());
    auto* item = control<QAction>("mnPPExpBOM");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Export BOM"));
    EXPECT_TRUE(control<QMenu>("popPPExp")->actions().contains(item));
    item->trigger();
    settle();
    EXPECT_TRUE(logLines().contains(QStringLiteral("C: File not found: ") + vorak::VorlageDir +
                                    QStringLiteral("BOM_1.htm (mnPPExpBOMClick)")));
    EXPECT_TRUE(launcher_.opened.isEmpty());

    // BC547C is no longer sold: its own offer is left out, its related BC547B's stays
    exec({"INSERT INTO bauteiladr (ID, Adr_ID, Bauteil_ID, BauteilVariante_ID) VALUES (801, 1, 411, 211)",
          "INSERT INTO bauteiladr (ID, Adr_ID, Bauteil_ID, BauteilVariante_ID) VALUES (802, 1, 411, 212)",
          "UPDATE bauteilvariante SET BWare=7 WHERE ID=212"});
    ASSERT_NO_FATAL_FAILURE(writeTemplate(QStringLiteral("BOM_1.htm"),
                                          "<!-- $START$ -->[$SYMBOL$|$BAUTEILVARIANTE$<!-- $STARTDETMAIN$ -->{"
                                          "<!-- $STARTDET$ -->($DET.ID$)<!-- $ENDDET$ -->}<!-- $ENDDETMAIN$ -->]<!-- $END$ -->"));
    TDataSet* pos = dataset("qPPos");
    ASSERT_TRUE(pos && pos->Locate(QStringLiteral("ID"), 706));
    item->trigger();
    settle();
    ASSERT_EQ(launcher_.opened.size(), 1);
    const QString page = QString::fromUtf8(test::readFileBytes(QUrl(launcher_.opened.first()).toLocalFile()));
    EXPECT_TRUE(page.contains(QStringLiteral("[R701|BC547B<!-- $STARTDETMAIN$ -->{"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("[R702, R706|BC547C<!-- $STARTDETMAIN$ -->{"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("[R704|BC557"))) << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("R703")));
    // 801 comes once in the line of its own variant BC547B and once in that of BC547C, as a
    // related offer. 802 is missing from both, so an unavailable variant adds nothing as a related
    // one either.
    EXPECT_EQ(page.count(QStringLiteral("(801)")), 2);
    EXPECT_EQ(page.count(QStringLiteral("(802)")), 0);
    EXPECT_EQ(pos->FieldByName(QStringLiteral("ID"))->AsLargeInt(), 706);
}

// The copy item of the position tools is on only when a position without part has
// the same value and package; the value is bound, so a quote in it does no harm.
TEST_F(PositionExportWindow, CopyItemValueNeedsAPartlessTwin) {
    ASSERT_NO_FATAL_FAILURE(openPositions());
    auto* copy = control<QAction>("mnPPCopyItemVal");
    ASSERT_NE(copy, nullptr);
    // In SQL the doubled quote stands for a single one, so both rows get the value 1k'5 with the
    // package 0805. 701 has a part and 705 has none, which makes 705 the twin that the item looks
    // for.
    exec(QStringLiteral("UPDATE projektpos SET Wert='1k''5', Gehause='0805' WHERE ID IN (701, 705)"));
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), nullptr);
    settle();
    TDataSet* pos = dataset("qPPos");
    struct Case {
        const char* setup;
        qint64 current;
        bool enabled;
    };
    // Each setup writes the package of 705 anew, so no case depends on the one before. The loop
    // does not reopen the list, so the item has to follow what the database holds: at 701 it is on
    // while 705 has 0805 and off once 705 has 0603.
    const Case cases[] = {
        {"UPDATE projektpos SET Gehause='0805' WHERE ID=705", 701, true},
        {"UPDATE projektpos SET Gehause='0603' WHERE ID=705", 701, false},
        {"UPDATE projektpos SET Gehause='0805' WHERE ID=705", 705, false},  // the position itself has no part
    };
    for (const Case& c : cases) {
        exec(QString::fromUtf8(c.setup));
        ASSERT_TRUE(pos->Locate(QStringLiteral("ID"), c.current));
        emit control<QMenu>("popPPExp")->aboutToShow();
        EXPECT_EQ(copy->isEnabled(), c.enabled) << c.setup << " at " << c.current;
    }
}

TEST_F(PositionExportWindow, TheDevicesPositionsWhenTheDeviceIsShown) {
    ASSERT_NO_FATAL_FAILURE(openPositions());
    // Project 106 is the device Messgerät. Both rows use variant 213, so the stock list joins them
    // into one entry with Menge 2 + 3 = 5.
    exec({"INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, BauteilVariante_ID, Menge, Top) "
          "VALUES (801, 106, 'G1', 'D1', 213, 2, 1)",
          "INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Symbol, BauteilVariante_ID, Menge, Top) "
          "VALUES (802, 106, 'G2', 'D2', 213, 3, 1)"});
    showTab("pgProjMain", "tabPGeraet");
    settle();
    auto* tv = control<QTreeView>("tvPGeraet");
    ASSERT_NE(tv, nullptr);
    tv->expandAll();
    const QModelIndexList hits = tv->model()->match(tv->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("Messgerät"), 1,
                                                    Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(hits.isEmpty());
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, tv->visualRect(hits.first()).center());
    settle();
    showTab("pgGeraet", "tabPGPos");
    CallHandler(frm_, QStringLiteral("qPGPosDoOpen"), nullptr);
    settle();
    // ExportDatei is a full file name here and is used as it stands, without the name of the
    // device. There is no Codierung line, and the file comes without the byte order mark of the
    // UTF-8BOM export.
    ASSERT_NO_FATAL_FAILURE(writeTemplate(QStringLiteral("ProjektExp_Liste.ini"),
                                          "[General]\nExportDatei=" + out(QStringLiteral("geraet.txt")).toUtf8() +
                                              "\n[Spalte1]\nTitel=Symbol\nFeld=Symbol\n[Spalte2]\nTitel=Geraet\nFeld=PR_Bezeichnung\n"));
    // This is still popPPExp, the menu of the project's positions; with the device tab in front
    // the same template exports the device's rows.
    templates()->actions().first()->trigger();
    settle();
    EXPECT_EQ(test::readFileBytes(out(QStringLiteral("geraet.txt"))), QByteArray("Symbol;Geraet\nD1;Messgerät\nD2;Messgerät\n"));

    // the device's own stock-list item, with the device as the main record
    ASSERT_NO_FATAL_FAILURE(writeTemplate(QStringLiteral("MaterialListe_1.htm"),
                                          "<h1>$MAIN.BEZEICHNUNG$</h1><!-- $START$ -->[$SYMBOL$ $MENGE$<!-- $STARTDETMAIN$ -->"
                                          "<!-- $STARTDET$ --><!-- $ENDDET$ --><!-- $ENDDETMAIN$ -->]<!-- $END$ -->"));
    auto* item = control<QAction>("mnPGPExpMaterial");
    ASSERT_TRUE(item && control<QMenu>("popPGPExp")->actions().contains(item));
    item->trigger();
    settle();
    ASSERT_EQ(launcher_.opened.size(), 1);
    const QString page = QString::fromUtf8(test::readFileBytes(QUrl(launcher_.opened.first()).toLocalFile()));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>Messger&auml;t</h1>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("[D1, D2 5\n]"))) << page.toStdString();
}

}  // namespace

namespace {

// A fresh data folder: the start puts the templates that come with the program into its
// Vorlage/, and every print and template export of the project page finds its template.
TEST_F(PositionExportWindow, TheShippedTemplatesServeEveryPrintOfTheProjectPage) {
    // Passing true keeps the VorlageDir that start has set, so the test runs on the templates
    // installed there and writes none itself.
    ASSERT_NO_FATAL_FAILURE(openPositions("tabPPos", true));
    EXPECT_TRUE(vorak::VorlageDir.endsWith(QStringLiteral("/Vorlage/"))) << vorak::VorlageDir.toStdString();
    EXPECT_TRUE(QFile::exists(vorak::VorlageDir + QStringLiteral("BOM_1.htm")));
    for (const QString& l : logLines()) EXPECT_FALSE(l.contains(QStringLiteral("dir not found"))) << l.toStdString();
    // Gives the BOM an offer with a BestellNr to print, which the first case looks for in its
    // page.
    exec({"INSERT INTO bauteiladr (ID, Adr_ID, Bauteil_ID, BauteilVariante_ID, BestellNr, EPreis) "
          "VALUES (801, 1, 411, 211, 'BC-547-B', 0.12)"});
    auto itemOf = [this](QMenu* menu, const QString& caption) -> QAction* {
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (a->text() == caption) return a;
        return nullptr;
    };
    struct Case {
        const char* what;
        // A function and not a pointer, so the action is looked up when its case runs. templates()
        // has the submenu filled again on each call, and an action fetched in advance would come
        // from an earlier filling.
        std::function<QAction*()> item;
        const char* file;      // the new file in the temporary folder begins so
        const char* contains;  // a piece of the written file
    };
    const Case cases[] = {
        {"Export BOM", [this] { return control<QAction>("mnPPExpBOM"); }, "BOM_1_Netzteil_Platine", "BC-547-B"},
        {"Export Lagerliste", [this] { return control<QAction>("mnPPExpMaterial"); },
         "MaterialListe_1_Netzteil_Platine", "Lagerliste: Netzteil Platine"},
        {"Stueckliste", [&] { return itemOf(templates(), QStringLiteral("Stueckliste")); },
         "Netzteil Platine.Stueckliste.csv", "Symbol;Wert;Gehäuse;Menge"},
        {"Bestueckung", [&] { return itemOf(templates(), QStringLiteral("Bestueckung")); },
         "Netzteil Platine_Bottom.Bestueckung.csv", "Designator,Value,Footprint,Mid X,Mid Y,Rotation,Layer"},
        {"Lagerliste", [&] { return itemOf(templates(), QStringLiteral("Lagerliste")); },
         "Netzteil Platine.Lagerliste.csv", "Symbol;Menge;Variante;Artikelnummer;Barcode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QAction* item = c.item();
        ASSERT_NE(item, nullptr);
        // The files present before the export are remembered, so one left by an earlier case is
        // not taken for the new one. If no new file has the expected beginning, file stays empty
        // and the check after the loop stops the test.
        const QStringList before = QDir(vorak::TempDir).entryList(QDir::Files);
        item->trigger();
        settle();
        QString file;
        for (const QString& f : QDir(vorak::TempDir).entryList(QDir::Files))
            if (!before.contains(f) && f.startsWith(QString::fromUtf8(c.file))) file = vorak::TempDir + f;
        ASSERT_FALSE(file.isEmpty()) << QDir(vorak::TempDir).entryList(QDir::Files).join(u',').toStdString();
        const QString text = QString::fromUtf8(test::readFileBytes(file));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.contains))) << text.toStdString();
        // A placeholder still in the text would mean that the template names a field the export
        // did not fill.
        EXPECT_FALSE(text.contains(QStringLiteral("$MAIN.")) || text.contains(QStringLiteral("$DET."))) << text.toStdString();
    }
    for (const QString& l : logLines()) EXPECT_FALSE(l.contains(QStringLiteral("File not found"))) << l.toStdString();
}

}  // namespace
