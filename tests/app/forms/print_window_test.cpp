// The HTML prints in the window the program shows: the print buttons write their page's list
// into the temporary directory and open it; the grids' "Drucken" and Ctrl+P print the
// grid's own list; the right button opens popHP or popBInfo; the single-record template,
// the print flags and the order form work on the database rows.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "../../projects/data/projekt_fixture.h"
#include "app/forms/mainhandlers.h"
#include "extras/forms/sqleditor.h"
#include "database/dataset.h"
#include "foundation/KvUtilK.h"
#include "foundation/configvalues.h"
#include "foundation/paths.h"
#include "mainwindow_fixture.h"
#include "recording_launcher.h"
#include "orders/forms/fBestellDruck.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/components.h"

using namespace vorak;
using test::ProjektFixture;

namespace {

// One string per list lets gtest show both sides whole when a comparison fails. The separator has
// blanks round it, so it stays distinct from the bare "|" between the columns of a database row,
// as in "1|1|1 | 2|1|2".
std::string joined(const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); }

using test::RecordingLauncher;

// The tests call open() first, because it starts the window and points the two global directories
// into the test's own folder. writeTemplate(), printed() and url() build their paths from those
// globals and are of use only after it.
class PrintWindow : public test::MainWindowTest {
protected:
    // Creates only the folders on disk. The globals that name them are set in open().
    void SetUp() override {
        MainWindowTest::SetUp();
        QDir().mkpath(dir_.file(QStringLiteral("tmp")));
        QDir().mkpath(dir_.file(QStringLiteral("vorlage")));
    }
    // Both the dialog seam and the two directories are globals that outlive the test. orderForm()
    // installs a lambda holding a reference to one of its local variables, so it must be replaced
    // before another test could run it. The directories go back last, after the window's own
    // teardown.
    void TearDown() override {
        BestellDruckExecSeam() = [](TfrmBestellDruck& w) { return w.exec(); };
        MainWindowTest::TearDown();
        vorak::TempDir = keptTemp_;
        vorak::VorlageDir = keptVorlage_;
    }
    // The directories are assigned after start(), so whatever start() leaves in them is replaced.
    // Both values end in a slash because file names are appended to them directly.
    void open() {
        start();
        vorak::TempDir = dir_.file(QStringLiteral("tmp/"));
        vorak::VorlageDir = dir_.file(QStringLiteral("vorlage/"));
        frm_->show();
    }
    // A failed ASSERT here leaves only this helper, and the calling test goes on. The file is
    // closed, and its content flushed, when f goes out of scope, so a print started afterwards
    // reads the whole template.
    void writeTemplate(const QString& name, const QByteArray& text) {
        QFile f(vorak::VorlageDir + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString printed(const QString& name) { return QString::fromUtf8(test::readFileBytes(vorak::TempDir + name)); }
    // Builds the address in the same text form that the launcher recorded, so the two can be
    // compared as strings.
    QString url(const QString& name) { return QUrl::fromLocalFile(vorak::TempDir + name).toString(); }
    // Sends only the release of the right button, which is enough to open the popup. The events
    // are then processed so that the menu is up when the caller looks at it.
    void rightRelease(const char* button) {
        auto* b = control<QWidget>(button);
        ASSERT_NE(b, nullptr);
        QTest::mouseRelease(b, Qt::RightButton);
        QCoreApplication::processEvents();
    }
    // Hidden entries are left out and disabled ones get " (aus)" added, so a single string
    // comparison covers the order, captions, visibility and enabled state of a menu.
    QStringList captions(QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            if (a->isVisible()) out << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (aus)"));
        return out;
    }
    RecordingLauncher launcher_;
    // Initialised when the fixture is constructed, hence before open() changes the globals.
    // TearDown() puts these values back.
    QString keptTemp_ = vorak::TempDir, keptVorlage_ = vorak::VorlageDir;
};

// Every main page's caption, and what is made from it: the page-list print's title and file
// (the key suffix removed) with one table row per list row, and on the parts and project
// pages the XML export's root element (the caption with its blanks as "_").
TEST_F(PrintWindow, PageCaptionsGiveThePrintTitlesAndTheXmlRoot) {
    open();
    // Each list gets names found on no other page, so a print made from the wrong page's list
    // fails the row check.
    exec({"INSERT INTO tree_typ (ID, ID_ID, Bezeichnung) VALUES (2, 1, 'Widerstand')",
          "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (11, 2, 'Teil Alpha'), (12, 2, 'Teil Beta')",
          "INSERT INTO gehause (ID, Bezeichnung) VALUES (21, 'Gehaeuse Eins'), (22, 'Gehaeuse Zwei')",
          "INSERT INTO kiste (ID, Bezeichnung) VALUES (31, 'Kiste Eins'), (32, 'Kiste Zwei')",
          "INSERT INTO bestellen (ID, Bezeichnung, Status, Archiv) VALUES (41, 'Bestellung Eins', 0, 0), (42, 'Bestellung Zwei', 0, 0)"});
    ProjektFixture::seed([this](const QString& sql) { exec(sql); });
    for (const char* ds : {"qBauteil", "qGehause"}) wiring_->OpenDataset(QLatin1String(ds));
    // One row per main page. A null button ends the case after the caption check, and a null
    // xmlItem ends it after the print check, so the fields behind a null are not read.
    struct Case {
        const char* page;
        const char* caption;
        const char* button;  // none: the page prints no list of its own here
        const char* title;
        QStringList rows;
        const char* xmlItem;  // none: no XML export checked on this page
        const char* xmlRoot;
    };
    const Case cases[] = {
        {"tabBauteil", "Bauteil - F2", "spBPrint", "Bauteil", {"Teil Alpha", "Teil Beta"}, "mnExpXML", "Bauteil_-_F2"},
        // the project page's title is its sub-page's
        {"tabProjekt", "Projekt - F3", "spPPrint", "Projekte", {"Netzteil", "Verst&auml;rker"}, "mnExpXML2", "Projekt_-_F3"},
        {"tabBestell", "Bestellung - F4", "spOPrint", "Bestellung", {"Bestellung Eins", "Bestellung Zwei"}, nullptr, nullptr},
        {"tabSuche", "Suche - F5", nullptr, nullptr, {}, nullptr, nullptr},
        {"tabCase", "Gehäuse - F6", "spCPrint", "Gehäuse", {"Gehaeuse Eins", "Gehaeuse Zwei"}, nullptr, nullptr},
        {"tabKiste", "Kiste - F7", "spKPrint", "Kiste", {"Kiste Eins", "Kiste Zwei"}, nullptr, nullptr},
        {"tabTyp", "Typ - F8", "spTPrint", "Typ", {"Widerstand"}, nullptr, nullptr},
        {"tabAdr", "Adresse - F9", nullptr, nullptr, {}, nullptr, nullptr},
        {"tabExtras", "Extras - F10", nullptr, nullptr, {}, nullptr, nullptr},
    };
    // the general export menu is offered once the console has shown a result
    control<TSqlEditor>("memDebugSQL")->setText(QStringLiteral("SELECT 1"));
    click("btnDebugSQL");
    auto* pg = control<TPageControl>("pgMain");
    ASSERT_NE(pg, nullptr);
    // Ties the table to the window: a page added to or removed from pgMain fails here until the
    // table has a matching row.
    ASSERT_EQ(pg->PageCount(), int(std::size(cases)));
    for (const Case& c : cases) {
        showTab("pgMain", c.page);
        // Several rounds, because handling one event can queue another that the page needs before
        // it is complete.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        EXPECT_EQ(pg->ActivePage()->caption(), QString::fromUtf8(c.caption)) << c.page;
        if (!c.button) continue;
        // lists the page opened before the rows were written
        for (const char* ds : {"qKiste", "qTyp"})
            if (TDataSet* d = dataset(ds); d && d->Active()) d->Refresh();
        // The comparison below takes the whole list of opened addresses, so those of earlier cases
        // have to go first.
        launcher_.opened.clear();
        click(c.button);
        // The file name keeps the umlaut while the HTML title has it as an entity: the case page
        // gives "Gehäuse.htm" with "<title>Geh&auml;use</title>". The project page has the caption
        // "Projekt - F3" but prints as "Projekte.htm".
        const QString file = QString::fromUtf8(c.title) + QStringLiteral(".htm");
        EXPECT_EQ(joined(launcher_.opened), joined({url(file)})) << c.button;
        const QString page = printed(file);
        const QString title = QString::fromUtf8(c.title).replace(QStringLiteral("ä"), QStringLiteral("&auml;"));
        EXPECT_TRUE(page.contains(QStringLiteral("<title>") + title + QStringLiteral("</title>")))
            << c.button;
        for (const QString& r : c.rows) EXPECT_TRUE(page.contains(r)) << c.button << " " << r.toStdString();
        if (!c.xmlItem) continue;
        const QString xml = dir_.file(QString::fromUtf8(c.page) + QStringLiteral(".xml"));
        // The answer must be waiting before the action is triggered, because the save dialog is
        // asked for while trigger() is still running.
        dialogs_.saveAnswers.push_back(xml);
        // the general menu exports the focused list, here the parts'; the project menu its own
        TMainHandlers::Of(frm_)->ActiveControlOverride = control<TDBGrid>("grdBauteil");
        control<QAction>(c.xmlItem)->trigger();
        // The override is reset at once, otherwise the next page's handlers would still take the
        // parts grid for the focused control.
        TMainHandlers::Of(frm_)->ActiveControlOverride = nullptr;
        QFile f(xml);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.page;
        QXmlStreamReader r(&f);
        // The loop's condition does the reading, so the body is empty. It stops at the first start
        // element, which is the root. atEnd() also becomes true on a parse error, so an empty or
        // broken file ends the loop and then fails the name check.
        while (!r.atEnd() && r.readNext() != QXmlStreamReader::StartElement) {
        }
        EXPECT_EQ(r.name().toString().toStdString(), c.xmlRoot);
    }
}

// The grids' "Drucken" and Ctrl+P print the grid's own list, here the variants of a part.
TEST_F(PrintWindow, GridMenuAndCtrlPPrintTheGridsOwnList) {
    open();
    exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (11, 1, 'Teil Alpha')",
          "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung, Status) VALUES (111, 11, 'Variante SMD', 0), "
          "(112, 11, 'Variante THT', 0)"});
    showTab("pgMain", "tabBauteil");
    wiring_->OpenDataset(QStringLiteral("qBauteil"));
    showTab("pgBauteil", "tabBGehause");
    auto* grid = control<TDBGrid>("grdBVari");
    ASSERT_NE(grid, nullptr);
    // The click below needs a first row, since without one the index is invalid and its rectangle
    // is empty.
    ASSERT_GT(dataset("qBVari")->RecordCount(), 0);
    const QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
    // The click goes to the viewport because visualRect() gives viewport coordinates and an item
    // view takes its mouse events there.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, cell);
    auto* item = control<QAction>("mnPopPrint");
    ASSERT_NE(item, nullptr);
    item->trigger();
    const QString file = QStringLiteral("Bauteil_GehäuseVariante.htm");
    EXPECT_EQ(joined(launcher_.opened), joined({url(file)}));
    EXPECT_TRUE(printed(file).contains(QStringLiteral("Variante THT")));
    // Without removing the file and the recorded address, the checks after Ctrl+P could be met by
    // what the menu entry left behind.
    QFile::remove(vorak::TempDir + file);
    launcher_.opened.clear();
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(joined(launcher_.opened), joined({url(file)}));
    EXPECT_TRUE(printed(file).contains(QStringLiteral("Variante SMD")));
}

// The right button on a project's print button: popHP with the single template and the
// special templates of the kind, rebuilt on every opening; on the parts page popBInfo.
TEST_F(PrintWindow, PrintPopupOffersTheKindsTemplates) {
    open();
    ProjektFixture::seed([this](const QString& sql) { exec(sql); });
    // The three files cover the three outcomes: "Projekt_1.htm" is the single-record template and
    // gets no entry of its own, "Projekt_Stueckliste.htm" appears as "Stueckliste", and
    // "Hist_Liste.htm" belongs to another kind and must not be offered.
    writeTemplate(QStringLiteral("Projekt_1.htm"), "<p>$BEZEICHNUNG$</p>");
    writeTemplate(QStringLiteral("Projekt_Stueckliste.htm"), "<!-- $START$ -->$BEZEICHNUNG$<!-- $END$ -->");
    writeTemplate(QStringLiteral("Hist_Liste.htm"), "x");
    showTab("pgMain", "tabProjekt");
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    auto* pop = control<QMenu>("popHP");
    ASSERT_NE(pop, nullptr);
    // The left button belongs to the list print, so its release must leave the popup closed.
    QTest::mouseRelease(control<QWidget>("spPPrint"), Qt::LeftButton);
    EXPECT_FALSE(pop->isVisible());
    // The second opening shows that the menu is rebuilt and not extended: a leftover from the
    // first would list "Stueckliste" twice.
    for (int opening = 0; opening < 2; ++opening) {
        rightRelease("spPPrint");
        ASSERT_TRUE(pop->isVisible());
        EXPECT_EQ(joined(captions(pop)), joined({"Drucke aktueller Datensatz", "Drucke Etikett \"Info\" (aus)", "Stueckliste"})) << opening;
        pop->close();
    }
    showTab("pgMain", "tabBauteil");
    rightRelease("spBPrint");
    auto* info = control<QMenu>("popBInfo");
    ASSERT_TRUE(info && info->isVisible());
    EXPECT_EQ(info->actions().size(), 3);
    info->close();
}

// "Drucke aktueller Datensatz" on a project: its template with the name and every picture.
TEST_F(PrintWindow, SingleRecordTemplateOfAProject) {
    open();
    ProjektFixture::seed([this](const QString& sql) { exec(sql); });
    // The two pictures form one group: both rows have ID_ID 900, and the project refers to 900.
    // $IMAGE$ therefore has to yield two embedded images. The ampersand in the description tests
    // the HTML escaping.
    exec({"INSERT INTO foto (ID, ID_ID, BildTyp, Bild) VALUES (900, 900, 'PNG', X'89504E47'), (901, 900, 'jpg', X'FFD8FF')",
          "UPDATE projekt SET Foto_ID=900, Beschreibung='Netz & Teil' WHERE ID=101"});
    writeTemplate(QStringLiteral("Projekt_1.htm"), "<h1>$BEZEICHNUNG$</h1><p>$BESCHREIBUNG$</p>$IMAGE$ $FEHLT$");
    showTab("pgMain", "tabProjekt");
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    TDataSet* proj = dataset("qProjekt");
    // The rows were written by SQL past the dataset, which shows them only after a refresh.
    proj->Refresh();
    ASSERT_TRUE(proj->Locate(QStringLiteral("ID"), ProjektFixture::Netzteil));
    rightRelease("spPPrint");
    auto* pop = control<QMenu>("popHP");
    ASSERT_TRUE(pop && pop->isVisible());
    control<QAction>("mnHPrintEinzel")->trigger();
    pop->close();
    const QString file = QStringLiteral("Projekt_1_101.htm");
    EXPECT_EQ(joined(launcher_.opened), joined({url(file)}));
    const QString page = printed(file);
    // Compared as bytes so that the UTF-8 byte order mark at the start of the file is checked too.
    EXPECT_TRUE(test::readFileBytes(vorak::TempDir + file).startsWith("\xEF\xBB\xBF<h1>Netzteil</h1><p>Netz &amp; Teil</p>"))
        << page.toStdString();
    EXPECT_EQ(page.count(QStringLiteral("data:image/")), 2);
    // The four bytes 89 50 4E 47 are "iVBORw==" in base64, so the picture has arrived unchanged
    // and under the type stored in BildTyp.
    EXPECT_TRUE(page.contains(QStringLiteral("data:image/png;base64,\niVBORw==")));
    // A placeholder that names no field stays in the page as it was written.
    EXPECT_TRUE(page.contains(QStringLiteral("$FEHLT$")));
    // without a template directory only the refusal line
    vorak::VorlageDir.clear();
    launcher_.opened.clear();
    control<QAction>("mnHPrintEinzel")->trigger();
    EXPECT_TRUE(launcher_.opened.isEmpty());
    EXPECT_TRUE(logLines().contains(QStringLiteral("C: No \"[Programm] VorlageDir=\" defined (mnHPrintEinzelClick)")));
}

// Adds the order and position rows used by the popup tests. allPrint() and orderForm() are whole
// test bodies kept as methods, so that the same checks run on the default database, PostgreSQL and
// MariaDB.
class PrintPopupWindow : public PrintWindow {
protected:
    void seedOrders() {
        exec({"INSERT INTO adr (ID, Bezeichnung) VALUES (5, 'Lieferant Fuenf'), (6, 'Lieferant Sechs'), (7, 'Lieferant Sieben')",
              "INSERT INTO bestellen (ID, Auftrag, Bezeichnung, Status, Archiv, UseLief12, Lief1_Adr_ID, Lief2_Adr_ID, Menge, "
              "Lief1_GPreis, Lief2_GPreis, Lief1_BestellNr, Lief2_BestellNr) VALUES "
              "(1, 'A 1', 'Eins', 0, 0, 1, 5, 6, 1, 1.5, 2, 'A1', 'B1'), (2, 'A 1', 'Zwei', 0, 0, 0, 6, 5, 2, 3, 4, 'A2', 'B2'), "
              "(3, 'A 1', 'Drei', 0, 0, 2, 6, 5, 1, 5, 6, 'A3', 'B3'), (4, 'A 1', 'Vier', 0, 0, 1, 6, 7, 1, 7, 8, 'A4', 'B4'), "
              "(5, 'A 1', 'Fuenf', 1, 0, 1, 5, 6, 1, 9, 9, 'A5', 'B5')"});
        showTab("pgMain", "tabBestell");
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        dataset("qBestell")->Refresh();
    }
    void seedPositions() {
        // the part has type 1 (the servers check the keys)
        if (value(QStringLiteral("SELECT COUNT(*) FROM tree_typ WHERE ID=1")).toInt() == 0)
            exec("INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Bauteile')");
        // Written in the order of the references, part before variant and project before its
        // positions, since a server that checks keys refuses a row whose parent is missing.
        exec({"INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (401, 1, 'Modul')",
              "INSERT INTO bauteilvariante (ID, Bauteil_ID, Status, SMD, Bezeichnung, ArtikelNr) VALUES (201, 401, 0, 0, 'Standard', 'V-100')",
              "INSERT INTO projekt (ID, Typ, Bezeichnung, Status) VALUES (101, 0, 'Netzteil', 0)"});
        // R2 has no print flag at all (NULL), while the others have 0. The tests use this to tell
        // an unset flag from a cleared one.
        exec({"INSERT INTO projektpos (ID, Projekt_ID, Bezeichnung, Menge, Druck) VALUES (801, 101, 'R1', 1, 0), "
              "(802, 101, 'R2', 2, NULL), (803, 101, 'R3', 3, 0), (804, 101, 'R4', 4, 0)"});
        showTab("pgMain", "tabProjekt");
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        TDataSet* proj = dataset("qProjekt");
        proj->Refresh();
        ASSERT_TRUE(proj->Locate(QStringLiteral("ID"), ProjektFixture::Netzteil));
        showTab("pgProjekt", "tabPPos");
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        // Loads the positions of the project located above, so the Locate() must come first. The
        // count that follows confirms that all four rows are there before a test relies on them.
        CallHandler(frm_, QStringLiteral("qPPosDoOpen"), dataset("qPPos"));
        ASSERT_EQ(dataset("qPPos")->RecordCount(), 4);
    }
    void allPrint();
    void orderForm();
    // popHP is one menu shared by several print buttons, so its entries fit the button released
    // last. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value. The menu stays open, and closing it is up to the caller.
    QMenu* openPopup(const char* button = "spOPrint") {
        rightRelease(button);
        auto* pop = control<QMenu>("popHP");
        EXPECT_TRUE(pop && pop->isVisible());
        return pop;
    }
};

// The print flags of the positions of a project: every row's Druck in one transaction.
TEST_F(PrintPopupWindow, AllPrintSetsEveryRowAndKeepsTheCurrentRow) {
    open();
    // Leaves all four flags at 1, the starting point for the failing run below.
    allPrint();
    // a trigger failing on the third row: nothing changes, the error is reported
    exec("CREATE TRIGGER druck_kaputt BEFORE UPDATE OF Druck ON projektpos WHEN NEW.ID=803 BEGIN "
         "SELECT RAISE(ABORT, 'Druck kaputt'); END");
    openPopup("spPPrint1")->close();
    control<QAction>("mnDruckKein")->trigger();
    EXPECT_EQ(joined(table(QStringLiteral("SELECT Druck FROM projektpos ORDER BY ID"))), joined({"1", "1", "1", "1"}));
    // The message may arrive in the log or in a dialog, and either counts as reported.
    EXPECT_TRUE(logLines().join(QLatin1Char('\n')).contains(QStringLiteral("Druck kaputt")) ||
                dialogs_.messages.join(QLatin1Char('\n')).contains(QStringLiteral("Druck kaputt")))
        << joined(logLines());
}

TEST_F(PrintPopupWindow, AllPrintOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    // The server has to be chosen before open(), which starts the program.
    useServer(server);
    open();
    allPrint();
}

TEST_F(PrintPopupWindow, AllPrintOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    open();
    allPrint();
}

void PrintPopupWindow::allPrint() {
    seedPositions();
    TDataSet* pos = dataset("qPPos");
    // A row in the middle is made current, so that a run over the rows that stops at the first or
    // last one shows up in the ID check at the end.
    ASSERT_TRUE(pos->Locate(QStringLiteral("ID"), 803));
    QMenu* pop = openPopup("spPPrint1");
    // Only the first two entries are compared, as the templates that follow them are not the
    // subject here.
    EXPECT_EQ(joined(captions(pop).mid(0, 2)), joined({"Alle drucken", "Keine drucken"}));
    control<QAction>("mnDruckAlle")->trigger();
    pop->close();
    EXPECT_EQ(joined(table(QStringLiteral("SELECT Druck FROM projektpos ORDER BY ID"))), joined({"1", "1", "1", "1"}));
    EXPECT_EQ(pos->FieldByName(QStringLiteral("ID"))->AsInteger(), 803);
}

TEST_F(PrintPopupWindow, ReadOnlyModeShowsTheFlagsDisabledAndInert) {
    open();
    seedPositions();
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    QMenu* pop = openPopup("spPPrint1");
    EXPECT_EQ(joined(captions(pop).mid(0, 2)), joined({"Alle drucken (aus)", "Keine drucken (aus)"}));
    pop->close();
    // The handler is called directly, past the disabled entry, to show that it refuses by itself
    // in read-only mode.
    CallHandler(frm_, QStringLiteral("mnDruckAlleClick"), control<QAction>("mnDruckAlle"));
    // The NULL of R2 must survive as well, which proves that nothing was written, not even a 0 in
    // place of the unset flag.
    EXPECT_EQ(joined(table(QStringLiteral("SELECT Druck FROM projektpos ORDER BY ID"))), joined({"0", "NULL", "0", "0"}));
}

// The order form for supplier 5: the dialog answered, the file written, the undecided line
// naming 5 assigned to it and the status set on exactly its open lines.
TEST_F(PrintPopupWindow, OrderFormSetsStatusOfTheSuppliersLines) {
    open();
    orderForm();
}

TEST_F(PrintPopupWindow, OrderFormOnPostgreSQL) {
    VORAK_REQUIRE_SERVER(server, "postgresql");
    useServer(server);
    open();
    orderForm();
}

TEST_F(PrintPopupWindow, OrderFormOnMariaDB) {
    VORAK_REQUIRE_SERVER(server, "mariadb");
    useServer(server);
    open();
    orderForm();
}

void PrintPopupWindow::orderForm() {
    // The sum is expected as "11,50", so the comma must be in force while the page is written.
    test::ScopedDecimalSeparator comma(QLatin1Char(','));
    seedOrders();
    writeTemplate(QStringLiteral("Bestellen_Liste.htm"),
                  "<h1>$MAIN.BEZEICHNUNG$</h1><!-- $START$ --><p>$N$ $BEZEICHNUNG$ $LIEF?_BestellNr$</p><!-- $END$ -->"
                  "<p>$GPREIS.SUM$</p>");
    QStringList suppliers;
    // Runs in place of the modal dialog, inside entry->trigger(), and returns what exec() would.
    // The list of suppliers is copied out for the check afterwards. Ticking chkSetStatusB asks for
    // the change of status along with the print.
    BestellDruckExecSeam() = [&suppliers](TfrmBestellDruck& w) {
        for (int i = 0; i < w.cboLief->count(); ++i) suppliers << w.cboLief->itemText(i);
        w.cboLief->setCurrentIndex(w.cboLief->findText(QStringLiteral("Lieferant Fuenf")));
        EXPECT_EQ(w.cboAuftrag->currentText().toStdString(), "*");
        w.chkSetStatusB->setChecked(true);
        EXPECT_TRUE(w.btnOK->isEnabled());
        return int(QDialog::Accepted);
    };
    QMenu* pop = openPopup();
    QAction* entry = nullptr;
    // The entry comes from the template "Bestellen_Liste.htm" and is found by its caption.
    for (QAction* a : pop->actions())
        if (a->text() == QLatin1String("Liste")) entry = a;
    ASSERT_NE(entry, nullptr) << captions(pop).join(QLatin1Char(',')).toStdString();
    entry->trigger();
    pop->close();
    EXPECT_EQ(joined(suppliers), joined({"Lieferant Fuenf", "Lieferant Sechs", "Lieferant Sieben"}));
    // The name is made of the kind, the template and the order "A 1", with the blank as "_".
    const QString file = QStringLiteral("Bestellen_Liste_A_1.htm");
    EXPECT_EQ(joined(launcher_.opened), joined({url(file)}));
    const QString page = printed(file);
    EXPECT_TRUE(page.contains(QStringLiteral("<p>1 Eins A1</p>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<p>2 Zwei B2</p>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<p>3 Drei B3</p>")));
    EXPECT_FALSE(page.contains(QStringLiteral("Vier")));
    EXPECT_TRUE(page.contains(QStringLiteral("<p>11,50</p>")));
    EXPECT_EQ(joined(table(QStringLiteral("SELECT ID, Status, UseLief12 FROM bestellen ORDER BY ID"))), joined({"1|1|1", "2|1|2", "3|1|2", "4|0|1", "5|1|1"}));
}

TEST_F(PrintPopupWindow, OrderFormFailureChangesNothingAndOpensNothing) {
    open();
    seedOrders();
    writeTemplate(QStringLiteral("Bestellen_Liste.htm"), "<!-- $START$ -->$BEZEICHNUNG$<!-- $END$ -->");
    // Fires on a change of Status only, so an assignment of the supplier made by a statement of
    // its own would still go through and has to be taken back.
    exec("CREATE TRIGGER status_kaputt BEFORE UPDATE OF Status ON bestellen BEGIN SELECT RAISE(ABORT, 'Status kaputt'); END");
    BestellDruckExecSeam() = [](TfrmBestellDruck& w) {
        w.cboLief->setCurrentIndex(w.cboLief->findText(QStringLiteral("Lieferant Fuenf")));
        w.chkSetStatusB->setChecked(true);
        return int(QDialog::Accepted);
    };
    QMenu* pop = openPopup();
    for (QAction* a : pop->actions())
        if (a->text() == QLatin1String("Liste")) a->trigger();
    pop->close();
    EXPECT_TRUE(launcher_.opened.isEmpty());
    EXPECT_EQ(joined(table(QStringLiteral("SELECT ID, Status, UseLief12 FROM bestellen ORDER BY ID"))), joined({"1|0|1", "2|0|0", "3|0|2", "4|0|1", "5|1|1"}));
}

}  // namespace

namespace {

// A project template of popHP: the project as main record, the positions the page shows as
// rows (but those flagged not to print), with the joined variant columns.
TEST_F(PrintPopupWindow, ProjectTemplatePrintsTheShownPositions) {
    open();
    seedPositions();
    // Gives the three ways a row can be printed: R1 and R3 are flagged 1, and R2 keeps its NULL,
    // which counts as printable. R4 stays at 0. Only R2 gets a variant, so the article number is
    // empty for the others.
    exec({"UPDATE projektpos SET BauteilVariante_ID=201 WHERE ID=802", "UPDATE projektpos SET Druck=1 WHERE ID IN (801, 803)"});
    // The positions were loaded before the update, and the print takes what the page shows, so
    // they are loaded again.
    CallHandler(frm_, QStringLiteral("qPPosDoOpen"), dataset("qPPos"));
    writeTemplate(QStringLiteral("Projekt_Stueckliste.htm"),
                  "<h1>$MAIN.BEZEICHNUNG$</h1><!-- $START$ -->[$N$ $BEZEICHNUNG$ $MENGE$ $BV_ARTIKELNR$]<!-- $END$ -->"
                  "<p>$MENGE.SUM$</p>");
    showTab("pgProjekt", "tabPUebers");
    QMenu* pop = openPopup("spPPrint");
    QAction* entry = nullptr;
    for (QAction* a : pop->actions())
        if (a->text() == QLatin1String("Stueckliste")) entry = a;
    ASSERT_NE(entry, nullptr) << joined(captions(pop));
    entry->trigger();
    pop->close();
    ASSERT_EQ(launcher_.opened.size(), 1);
    // The path is taken from the opened address, so the test does not depend on the rest of the
    // file name.
    const QString page = QString::fromUtf8(test::readFileBytes(QUrl(launcher_.opened.front()).toLocalFile()));
    EXPECT_TRUE(page.contains(QStringLiteral("<h1>Netzteil</h1>"))) << page.toStdString();
    // R4 is flagged not to print
    for (const char* row : {"[1 R1 1 &nbsp;]", "[2 R2 2 V-100]", "[3 R3 3 &nbsp;]"})
        EXPECT_TRUE(page.contains(QLatin1String(row))) << row << "\n" << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("R4")));
    // 1 + 2 + 3 for the printed rows. With R4 it would be 10.
    EXPECT_TRUE(page.contains(QStringLiteral("<p>6</p>")));
}

}  // namespace

namespace {

// The templates that come with the program, as the first start put them into the data folder:
// every entry of the orders' and the projects' print menus writes its file, no placeholder of
// a field the print has stays behind.
TEST_F(PrintPopupWindow, TheShippedTemplatesServeThePrintMenus) {
    open();
    QString shipped = QDir(UserDataDir()).filePath(QStringLiteral("Vorlage/"));
    // The templates may lie in the user's data folder or in the test's own, and the presence of
    // "Bestellen_1.htm" decides which is used.
    if (!QFile::exists(shipped + QStringLiteral("Bestellen_1.htm"))) shipped = dir_.file(QStringLiteral("Vorlage/"));
    ASSERT_TRUE(QFile::exists(shipped + QStringLiteral("Bestellen_1.htm"))) << shipped.toStdString();
    // Replaces the empty folder that open() has set, so that the menus are built from the shipped
    // files.
    vorak::VorlageDir = shipped;
    for (const QString& l : logLines()) EXPECT_FALSE(l.contains(QStringLiteral("dir not found"))) << l.toStdString();
    seedOrders();
    // The order form asks for a supplier through this dialog, and without the replacement exec()
    // would wait for a user. The status box is not touched here.
    BestellDruckExecSeam() = [](TfrmBestellDruck& w) {
        w.cboLief->setCurrentIndex(w.cboLief->findText(QStringLiteral("Lieferant Fuenf")));
        return int(QDialog::Accepted);
    };
    // the rows the prints of the other pages show
    exec({"INSERT INTO historie (ID, Bezeichnung, Datum, Status) VALUES (901, 'Reparatur Netzteil', '2026-03-02', 0)",
          "INSERT INTO wissen (ID, Bezeichnung, Thema, Status) VALUES (902, 'Schaltregler', 'Bauteile/Netzteile', 3)",
          "INSERT INTO doku (ID, Bezeichnung, Version, Revision) VALUES (903, 'Schaltplan Netzteil', '1.0', 'a')"});
    // Refreshes first, as the rows were inserted by SQL past the datasets. A failed ASSERT leaves
    // only the lambda, so the loop below checks for it after each show().
    auto locate = [this](const char* ds, qint64 id) {
        TDataSet* d = dataset(ds);
        ASSERT_TRUE(d && d->Active()) << ds;
        d->Refresh();
        ASSERT_TRUE(d->Locate(QStringLiteral("ID"), qlonglong(id))) << ds << " " << id;
    };
    // Several cases go through project(), but the rows have fixed IDs and can be inserted only
    // once.
    bool positions = false;
    auto project = [&](const char* sheet) {
        if (!positions) {
            seedPositions();
            exec({"INSERT INTO kosten (ID, Projekt_ID, Bezeichnung, Status) VALUES (904, 101, 'KV Netzteil', 0)",
                  "INSERT INTO kostenpos (ID, Kosten_ID, Bezeichnung, Menge) VALUES (905, 904, 'Trafo 12 V', 2)"});
            positions = true;
        }
        // The tabs are set from the outside in, all three each time, because another case may have
        // left pgProjMain on the documents.
        showTab("pgMain", "tabProjekt");
        showTab("pgProjMain", "tabPProjekt");
        showTab("pgProjekt", sheet);
    };
    auto extras = [&](const char* sheet) {
        showTab("pgMain", "tabExtras");
        showTab("pgExtra", sheet);
    };
    struct Case {
        const char* button;
        std::function<void()> show;  // the page with the record to print
        const char* entry;           // caption in popHP
        const char* file;            // the opened file begins so
        const char* contains;        // a piece of it
    };
    // The file is compared by its beginning. A single record gives kind, template 1 and the
    // record's ID, as in "Projekt_1_101", while for the other templates the part after the name is
    // left open.
    const Case cases[] = {
        {"spOPrint", [&] { showTab("pgMain", "tabBestell"); locate("qBestell", 1); }, "Drucke aktueller Datensatz",
         "Bestellen_1_", "Bestellung: Eins"},
        {"spOPrint", [&] { showTab("pgMain", "tabBestell"); locate("qBestell", 1); }, "Bestellformular",
         "Bestellen_Bestellformular_", "Lieferant Fuenf"},
        {"spPPrint", [&] { project("tabPUebers"); }, "Drucke aktueller Datensatz", "Projekt_1_101", "Projekt: Netzteil"},
        {"spPPrint", [&] { project("tabPUebers"); }, "Stueckliste", "Projekt_Stueckliste_", "Stückliste: Netzteil"},
        {"spPPrint1", [&] { project("tabPPos"); locate("qPPos", 802); }, "Drucke aktueller Datensatz", "ProjektPos_1_802",
         "R2"},
        {"spPKPrint", [&] { project("tabPKost"); showTab("pgPKost", "tabPKUeb"); locate("qPKost", 904); },
         "Drucke aktueller Datensatz", "Kosten_1_904", "Kostenvoranschlag: KV Netzteil"},
        {"spPKPrint", [&] { project("tabPKost"); showTab("pgPKost", "tabPKUeb"); locate("qPKost", 904); }, "Angebot",
         "Kosten_Angebot_", "Trafo 12 V"},
        {"spPDPrint", [&] { showTab("pgMain", "tabProjekt"); showTab("pgProjMain", "tabPDoku"); locate("qDoku", 903); },
         "Drucke aktueller Datensatz", "Doku_1_903", "Dokument: Schaltplan Netzteil"},
        {"spHPrint", [&] { extras("tabExtraHistorie"); locate("qHist", 901); }, "Drucke aktueller Datensatz", "Hist_1_901",
         "Historie: Reparatur Netzteil"},
        {"spHPrint", [&] { extras("tabExtraHistorie"); locate("qHist", 901); }, "Bericht", "Hist_Bericht_",
         "Reparatur Netzteil"},
        {"spWPrint", [&] { extras("tabExtraWissen"); locate("qWissen", 902); }, "Drucke aktueller Datensatz", "Wissen_1_902",
         "Schaltregler"},
    };
    for (const Case& c : cases) {
        // Adds the button and entry to any failure message, since all cases share the same lines.
        SCOPED_TRACE(std::string(c.button) + " " + c.entry);
        // Ends the test if the page or record could not be reached, because the print would then
        // be made from some other record.
        ASSERT_NO_FATAL_FAILURE(c.show());
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QMenu* pop = openPopup(c.button);
        ASSERT_NE(pop, nullptr);
        QAction* entry = nullptr;
        for (QAction* a : pop->actions())
            if (a->text() == QLatin1String(c.entry)) entry = a;
        ASSERT_NE(entry, nullptr) << joined(captions(pop));
        EXPECT_TRUE(entry->isEnabled()) << joined(captions(pop));
        launcher_.opened.clear();
        entry->trigger();
        pop->close();
        ASSERT_EQ(launcher_.opened.size(), 1) << joined(logLines());
        const QString file = QUrl(launcher_.opened.front()).toLocalFile();
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QLatin1String(c.file))) << file.toStdString();
        const QString page = QString::fromUtf8(test::readFileBytes(file));
        EXPECT_TRUE(page.contains(QString::fromUtf8(c.contains))) << page.toStdString();
        // every placeholder of the template was the name of a field, a sum or the clock
        const QRegularExpressionMatch left = QRegularExpression(QStringLiteral("\\$[A-Z0-9_.?]+\\$(?! -->)")).match(page);
        // The pattern skips a name followed by " -->", so the $START$ and $END$ markers inside
        // HTML comments are not counted. A leftover such as "$FEHLT$" would match and be named in
        // the message.
        EXPECT_FALSE(left.hasMatch()) << left.captured(0).toStdString();
    }
    // a list print of a page takes the shipped style sheet
    launcher_.opened.clear();
    // The last case has left the page of this button open with its row, and a plain click prints
    // the list instead of opening the popup.
    click("spWPrint");
    ASSERT_EQ(launcher_.opened.size(), 1) << joined(logLines());
    const QString list = QString::fromUtf8(test::readFileBytes(QUrl(launcher_.opened.front()).toLocalFile()));
    EXPECT_TRUE(list.contains(QStringLiteral("Schaltregler")));
    // This rule is expected from the shipped style sheet, so finding it in the page shows that the
    // sheet was read and put in.
    EXPECT_TRUE(list.contains(QStringLiteral("table.kopf th { background: none;"))) << list.left(600).toStdString();
    for (const QString& l : logLines()) EXPECT_FALSE(l.contains(QStringLiteral("File not found"))) << l.toStdString();
}

}  // namespace
