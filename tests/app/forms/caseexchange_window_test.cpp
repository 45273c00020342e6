// The packages page's exchange with a second database file in the real main window: opening
// a new file from "Import Export Gehäuse", dragging packages between the two grids, the
// refusal of the main database, the quick filter and closing again.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "app/forms/mainhandlers.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/handlers.h"
#include "mainwindow_fixture.h"
#include "parts/caseexchange.h"
#include "parts/forms/pagegehause.h"
#include "tablerows.h"
#include "ui/forms/dbgrid.h"

using namespace vorak;

namespace {

// Exchanges packages between the main database and a second SQLite file through the packages page.
// SetUp puts two packages and two pictures into the main database and opens the list. A test then
// opens the exchange through the menu item, with the file dialog answered in advance. Drags are
// handed to the page's event filter as made-up events, and the outcome is read back from both
// databases. prepareFile() has to run before openExchange() when the file should already hold
// rows.
class CaseExchangeWindow : public test::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(start());
        page = frm_->PageGehause;
        ASSERT_NE(page, nullptr);
        // Picture 9002 hangs on 9001 through ID_ID, and package 9100 refers to 9001, so copying
        // that package has to take two pictures. Its Status 2 is there to show later that this
        // column is not exchanged.
        exec({"INSERT INTO foto (ID, Tabelle, BildTyp, Bild) VALUES (9001, 'gehause', 'PNG', 'png-1')",
              "INSERT INTO foto (ID, ID_ID, Tabelle, BildTyp, Bild) VALUES (9002, 9001, 'gehause', 'JPG', 'jpg-2')",
              "INSERT INTO gehause (ID, Bezeichnung, Pins, SMD, Foto_ID, Status) VALUES (9100, 'SOIC-8', 8, 1, 9001, 2)",
              "INSERT INTO gehause (ID, Bezeichnung, Pins, SMD) VALUES (9101, 'DIP-14', 14, 0)"});
        showTab("pgMain", "tabCase");
        // The list is opened after the inserts, so the new packages are already in it.
        ASSERT_TRUE(CallHandler(frm_, QStringLiteral("DoOpenGehause"), nullptr));
        qGehause = dataset("qGehause");
        ASSERT_NE(qGehause, nullptr);
        // Only a path so far. The file comes into being when prepareFile() or the page opens it.
        file = dir_.file(QStringLiteral("x.sq3"));
    }
    void TearDown() override {
        // The flag is global. Resetting it here covers a test that stops at a failed assertion
        // while read-only is on.
        MainState().ReadOnlyMode = false;
        MainWindowTest::TearDown();
    }
    // "Import Export Gehäuse" of the page's Import/Export menu
    void menuItem() {
        auto* item = control<QAction>("mnCaseImpExport");
        ASSERT_NE(item, nullptr);
        // The item is a toggle: the same call opens the exchange or, when it is open, closes it.
        item->trigger();
        QCoreApplication::processEvents();
    }
    void openExchange(const QString& name) {
        // The answer has to be waiting before the item is triggered, because the dialog asks for
        // it during that call. With no answer queued the dialog counts as cancelled.
        dialogs_.openAnswers.push_back(name);
        ASSERT_NO_FATAL_FAILURE(menuItem());
        ASSERT_TRUE(page->ExchangeOpen());
    }
    // A file prepared as another installation would have it, then closed.
    void prepareFile(std::initializer_list<const char*> sqls) {
        TZConnection c(QStringLiteral("prepare"));
        // Opening also gives a new file its tables, so the inserts below can run on a path that
        // did not exist before.
        OpenCaseExchangeFile(c, file);
        for (const char* s : sqls) c.ExecSQL(QString::fromUtf8(s));
        // The connection is closed so that the page meets the file as one that nobody holds open.
        c.Disconnect();
    }
    // The exchange file read through a connection of its own.
    QStringList fileRows(const QString& sql) {
        // A second connection sees only what has been committed, so rows read here are really in
        // the file and not just in the page's open transaction.
        TZConnection c(QStringLiteral("reader"));
        c.SetProtocol(QStringLiteral("sqlite-3"));
        c.SetDatabase(file);
        c.Connect();
        const QStringList rows = test::tableRows(c, sql);
        c.Disconnect();
        return rows;
    }
    // What a drag from one grid dropped on another gives the target viewport's event filter
    // (a drag in progress is not made outside a real window system).
    void dropOn(const char* target, const char* source) {
        auto* grid = control<TDBGrid>(target);
        ASSERT_NE(grid, nullptr);
        // Called through QObject, where eventFilter is public, whatever access the page gives its
        // own override.
        QObject* filter = page;
        QMimeData data;
        // The data names the source grid and no row. The page therefore has to take the source's
        // current row, and tests position the dataset before dropping.
        data.setData(QStringLiteral("application/x-vorak-package-row"), QByteArray(source));
        const QPoint at(10, 10);
        QDragMoveEvent over(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier, QEvent::DragMove);
        // Ignored beforehand, so the event counts as accepted only if the page accepts it.
        over.ignore();
        filter->eventFilter(grid->viewport(), &over);
        accepted = over.isAccepted();
        // The drop is delivered even when the move was refused. A refusal test thus also shows
        // that the drop itself changes nothing.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        filter->eventFilter(grid->viewport(), &drop);
        QCoreApplication::processEvents();
    }
    // Asks relative to the main window, so the answer holds even while that window is not on
    // screen.
    bool shown(const char* name) { return control<QWidget>(name)->isVisibleTo(frm_); }

    TPageGehause* page = nullptr;
    TDataSet* qGehause = nullptr;
    QString file;
    // Whether the page accepted the drag move of the latest dropOn().
    bool accepted = false;
};

TEST_F(CaseExchangeWindow, ANewFileOpensBesideTheListAndTakesADraggedPackageWithItsPictures) {
    ASSERT_NO_FATAL_FAILURE(openExchange(file));
    EXPECT_EQ(dialogs_.openCaptions, QStringList{QStringLiteral("Datenbank-Datei auswählen")});
    EXPECT_TRUE(control<QAction>("mnCaseImpExport")->isChecked());
    EXPECT_TRUE(shown("panCaseImport"));
    // The exchange panel takes the place of panCaseBBauteil, which returns when the exchange is
    // closed.
    EXPECT_FALSE(shown("panCaseBBauteil"));
    EXPECT_FALSE(shown("chkSchnellsucheCaseExpSMD"));
    TDataSet* exp = dataset("qGehauseExp");
    ASSERT_TRUE(exp && exp->Active());
    EXPECT_TRUE(exp->IsEmpty());
    EXPECT_TRUE(DBExp().Connected());
    // A new file gets its parameter row 1 as soon as it is opened, before any package is copied.
    EXPECT_EQ(fileRows(QStringLiteral("SELECT COUNT(*) FROM param WHERE ParNr=1")), QStringList{"1"});

    // a package of the main list dragged onto the exchange grid
    ASSERT_TRUE(qGehause->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("SOIC-8")));
    ASSERT_NO_FATAL_FAILURE(dropOn("grdCaseExp", "grdCase"));
    EXPECT_TRUE(accepted);
    // The package has Status 2 in the main list but 0 in the file: the status stays behind.
    EXPECT_EQ(fileRows(QStringLiteral("SELECT Bezeichnung, Pins, SMD, COALESCE(Status, 0) FROM gehause")), QStringList{"SOIC-8|8|1|0"});
    EXPECT_EQ(fileRows(QStringLiteral("SELECT COUNT(*) FROM foto WHERE Tabelle='gehause'")), QStringList{"2"});
    // The copied package must point to the copy of its own main picture, the PNG, under whatever
    // ID that picture got in the file.
    EXPECT_EQ(fileRows(QStringLiteral("SELECT f.BildTyp, f.Bild FROM foto f JOIN gehause g ON g.Foto_ID=f.ID")),
              QStringList{"PNG|png-1"});
    EXPECT_EQ(exp->RecordCount(), 1);
    // the grid shows the exchanged columns only, the first by its name
    auto* grid = control<TDBGrid>("grdCaseExp");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bezeichnung"));
    // The grid may not offer a column that the exchange leaves out, so each title is checked
    // against the page's own rule.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        EXPECT_TRUE(IsCaseExchangeColumn(grid->model()->headerData(c, Qt::Horizontal).toString()))
            << grid->model()->headerData(c, Qt::Horizontal).toString().toStdString();

    // Runs only when the variable names a folder. It saves a picture of the page and checks
    // nothing.
    if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty()) {
        // the page with the exchange open, as the user sees it
        frm_->resize(1280, 900);
        frm_->show();
        // Several rounds, because showing and resizing can post further layout events that must be
        // done before the picture is taken.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        frm_->grab().save(shots + QStringLiteral("/package-exchange.png"));
    }

    // the second click closes the exchange and lets the file go
    ASSERT_NO_FATAL_FAILURE(menuItem());
    EXPECT_FALSE(page->ExchangeOpen());
    EXPECT_FALSE(control<QAction>("mnCaseImpExport")->isChecked());
    EXPECT_FALSE(shown("panCaseImport"));
    EXPECT_TRUE(shown("panCaseBBauteil"));
    // Both the query and the connection have to be closed, otherwise the file would stay in use
    // after the exchange is gone.
    EXPECT_FALSE(exp->Active());
    EXPECT_FALSE(DBExp().Connected());
    EXPECT_EQ(control<QWidget>("grdCase")->property("DragMode").toString(), QStringLiteral("dmManual"));
}

TEST_F(CaseExchangeWindow, ADropOnThePackagesGridReplacesTheSameNameInTheMainDatabase) {
    // The file spells the name in lower case. It must still be matched with the SOIC-8 of the main
    // database.
    ASSERT_NO_FATAL_FAILURE(prepareFile({
        "INSERT INTO foto (ID, Tabelle, BildTyp, Bild) VALUES (5, 'gehause', 'GIF', 'gif-5')",
        "INSERT INTO gehause (ID, Bezeichnung, Pins, SMD, Foto_ID, Typ) VALUES (3, 'soic-8', 8, 1, 5, 'SO')",
    }));
    ASSERT_NO_FATAL_FAILURE(openExchange(file));
    // Taken before the drops: an unchanged count afterwards shows that the package was replaced
    // and not added.
    const int packages = value(QStringLiteral("SELECT COUNT(*) FROM gehause")).toInt();

    // read-only: the drop is refused and nothing reaches the main database
    MainState().ReadOnlyMode = true;
    // The window follows the flag through the toggle, and the next line makes sure that it is
    // read-only before the drop is tried.
    frm_->ToggleReadOnly();
    ASSERT_TRUE(frm_->ReadOnlyMode());
    ASSERT_NO_FATAL_FAILURE(dropOn("grdCase", "grdCaseExp"));
    EXPECT_FALSE(accepted);
    // Typ would be SO if the refused drop had got through.
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, Typ FROM gehause WHERE ID=9100")), QStringList{"SOIC-8|NULL"});
    frm_->ToggleReadOnly();
    MainState().ReadOnlyMode = false;
    ASSERT_FALSE(frm_->ReadOnlyMode());

    // a drop from the package grid itself is no copy
    ASSERT_NO_FATAL_FAILURE(dropOn("grdCase", "grdCase"));
    EXPECT_FALSE(accepted);

    ASSERT_NO_FATAL_FAILURE(dropOn("grdCase", "grdCaseExp"));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM gehause")).toInt(), packages);
    // The row keeps its ID 9100 and its Status 2, so references to it stay valid. The name's
    // spelling and Typ come from the file.
    EXPECT_EQ(table(QStringLiteral("SELECT Bezeichnung, Typ, Status FROM gehause WHERE ID=9100")), QStringList{"soic-8|SO|2"});
    // Exactly one picture is left, the one from the file, entered as a main picture with no
    // parent.
    EXPECT_EQ(table(QStringLiteral("SELECT f.ID_ID, f.Tabelle, f.BildTyp, f.Bild FROM foto f JOIN gehause g ON "
                                   "f.ID=g.Foto_ID OR f.ID_ID=g.Foto_ID WHERE g.ID=9100")),
              QStringList{"NULL|gehause|GIF|gif-5"});
    // The old pair must be gone as well, or pictures without a package would pile up with each
    // exchange.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM foto WHERE ID IN (9001, 9002)")).toInt(), 0);
    // The list must not be left in edit mode after the copy.
    EXPECT_EQ(qGehause->State(), TDataSetState::Browse);
}

TEST_F(CaseExchangeWindow, TheMainDatabaseUnderAnotherNameIsRefused) {
    const QString mainFile = DB().Database();
    ASSERT_TRUE(QFileInfo::exists(mainFile));
    QDir().mkpath(dir_.file(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(mainFile, dir_.file(QStringLiteral("link.sq3"))));
    // The detour over "/./" names the same file with a different string, and the link reaches it
    // under another file name. A plain comparison of paths would miss both.
    const QString byPath = QFileInfo(mainFile).absolutePath() + QStringLiteral("/./") + QFileInfo(mainFile).fileName();
    for (const QString& name : {byPath, dir_.file(QStringLiteral("link.sq3"))}) {
        // Emptied in each round, so the check below finds exactly one message for this name.
        dialogs_.messages.clear();
        dialogs_.openAnswers.push_back(name);
        ASSERT_NO_FATAL_FAILURE(menuItem());
        EXPECT_EQ(dialogs_.messages, QStringList{CaseExchangeMainRefusedText()}) << name.toStdString();
        EXPECT_FALSE(page->ExchangeOpen());
        EXPECT_FALSE(control<QAction>("mnCaseImpExport")->isChecked());
        EXPECT_FALSE(shown("panCaseImport"));
        EXPECT_FALSE(DBExp().Connected());
    }
    // a cancelled dialog changes nothing either
    ASSERT_NO_FATAL_FAILURE(menuItem());
    // No answer was queued this time, which the dialog reports as cancelled. The item must not
    // stay ticked.
    EXPECT_FALSE(page->ExchangeOpen());
    EXPECT_FALSE(control<QAction>("mnCaseImpExport")->isChecked());
}

TEST_F(CaseExchangeWindow, QuickFilterAndSmdBoxNarrowTheExchangeList) {
    // DIP-8 has SO only in its remark and TO-220 has it nowhere, so the two show which columns the
    // quick filter searches.
    ASSERT_NO_FATAL_FAILURE(prepareFile({
        "INSERT INTO gehause (ID, Bezeichnung, SMD) VALUES (1, 'SOIC-8', 1)",
        "INSERT INTO gehause (ID, Bezeichnung, SMD) VALUES (2, 'SOT-23', 1)",
        "INSERT INTO gehause (ID, Bezeichnung, SMD, Bemerkung) VALUES (3, 'DIP-8', 0, 'SO-Ersatz')",
        "INSERT INTO gehause (ID, Bezeichnung, SMD) VALUES (4, 'TO-220', 0)",
    }));
    ASSERT_NO_FATAL_FAILURE(openExchange(file));
    TDataSet* exp = dataset("qGehauseExp");
    // Reads the exchange list from first to last and leaves the cursor at the end.
    auto names = [exp] {
        QStringList out;
        for (exp->First(); !exp->Eof(); exp->Next()) out << exp->FieldByName(QStringLiteral("Bezeichnung"))->AsString();
        return out;
    };
    EXPECT_EQ(names(), (QStringList{"DIP-8", "SOIC-8", "SOT-23", "TO-220"}));
    click("spFilterCaseExp");
    EXPECT_TRUE(shown("chkSchnellsucheCaseExpSMD"));
    type("edSchnellsucheCaseExp", QStringLiteral("SO"));
    TMainHandlers::Of(frm_)->SearchTimer().tmrSucheOnTimer();  // the typing's delay ends
    // SOIC-8 and SOT-23 match by name, DIP-8 by its remark.
    EXPECT_EQ(names(), (QStringList{"DIP-8", "SOIC-8", "SOT-23"}));
    auto* smd = control<QCheckBox>("chkSchnellsucheCaseExpSMD");
    ASSERT_EQ(smd->checkState(), Qt::PartiallyChecked);  // grayed: no condition yet
    smd->click();  // grayed → ticked
    ASSERT_EQ(smd->checkState(), Qt::Checked);
    EXPECT_EQ(names(), (QStringList{"SOIC-8", "SOT-23"}));
    smd->click();  // ticked → unticked
    ASSERT_EQ(smd->checkState(), Qt::Unchecked);
    // Unticked asks for packages that are not SMD. TO-220 is one too, but the text filter still
    // holds and keeps it out.
    EXPECT_EQ(names(), QStringList{"DIP-8"});
    smd->click();  // unticked → grayed
    EXPECT_EQ(names(), (QStringList{"DIP-8", "SOIC-8", "SOT-23"}));
    // Enter releases the filter button at once: every package, the box hidden
    auto* edit = control<QLineEdit>("edSchnellsucheCaseExp");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(control<QAbstractButton>("spFilterCaseExp")->isChecked());
    EXPECT_FALSE(shown("chkSchnellsucheCaseExpSMD"));
    EXPECT_EQ(names(), (QStringList{"DIP-8", "SOIC-8", "SOT-23", "TO-220"}));
}

TEST_F(CaseExchangeWindow, RowsDragOnlyAwayFromTheTitlesWhileTheExchangeIsOpen) {
    auto* grid = control<TDBGrid>("grdCase");
    // the titles: the footprint columns as the detail panel names them, no deletion mark
    QStringList titles;
    // Titles are taken from the model, so the check covers what the user reads and not the field
    // names behind it.
    for (int c = 0; c < grid->Model().columnCount(); ++c) titles << grid->Model().headerData(c, Qt::Horizontal).toString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Footprints")) && titles.contains(QStringLiteral("FootprintRef")))
        << titles.join(u'|').toStdString();
    for (const char* hidden : {"Geloescht", "Library", "LibraryRef", "ID"}) EXPECT_FALSE(titles.contains(QLatin1String(hidden))) << hidden;
    // Sends a move without a pressed button straight to the given widget. The page sets the drag
    // mode from where the pointer is, before any button goes down.
    auto move = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    // With the exchange closed there is nowhere to drop, so the rows must stay undraggable.
    move(grid->viewport());
    EXPECT_EQ(grid->property("DragMode").toString(), QStringLiteral("dmManual"));
    ASSERT_NO_FATAL_FAILURE(openExchange(file));
    // Over the titles the mode stays manual, so that pressing there can still sort or resize
    // columns.
    move(grid->horizontalHeader());
    EXPECT_EQ(grid->property("DragMode").toString(), QStringLiteral("dmManual"));
    move(grid->viewport());
    EXPECT_EQ(grid->property("DragMode").toString(), QStringLiteral("dmAutomatic"));
    auto* expGrid = control<TDBGrid>("grdCaseExp");
    // The exchange grid follows the same rule for its titles.
    move(expGrid->horizontalHeader());
    EXPECT_EQ(expGrid->property("DragMode").toString(), QStringLiteral("dmManual"));
}

}  // namespace
