/*
 * Checks what the user meets in the main window: which delete controls appear, the texts in the
 * chosen language, the layout and sort of the parts grid, and handlers reached by name. A test
 * writes its configuration, calls start() to build the window and the database file, and may then
 * add rows with sql() or addParts(). connect() runs the background steps, which read those rows.
 * Settings therefore act at start(), and database rows from connect() on.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "testutil.h"
#include "ui/components.h"
#include "ui/deletepolicy.h"
#include "ui/forms/components.h"
#include "ui/forms/dbgrid.h"
#include "ui/forms/focustimer.h"
#include "ui/forms/statusbutton.h"
#include "ui/uitexts.h"

using namespace vorak;

namespace {

// Shows nothing and answers yes, so a confirmed delete goes through without a window that would
// hold up the test.
class QuietDialogs : public Dialogs {
public:
    void message(const QString&, const QString&, DialogKind) override {}
    bool yesNo(const QString&, const QString&) override { return true; }
};

// The program in a fresh directory with a configuration the test writes; rows can be put
// into the new database file before the background start connects.
class MainUi : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = std::make_unique<vorak::test::ScopedHome>(dir_.path());
        ProgramPath = dir_.file(QStringLiteral("vorak"));
        // A global that may still name the log folder of an earlier test.
        LogPath.clear();
        Dialogs::setInstance(&dialogs_);
    }
    void TearDown() override {
        // Comes first, so that messages during the shutdown still reach dialogs_ and HOME still
        // points to the test directory.
        stop();
        Dialogs::setInstance(nullptr);
        home_.reset();
        // The delete protection is process-wide; a level raised by one test would hide the buttons
        // in the next.
        SetDeleteProtectionLevel(0);
        ISO9001Konform = 0;
    }
    // The ASSERT leaves just this helper, not the calling test. The text reaches the disk when f
    // closes at the end.
    void writeFile(const QString& name, const QByteArray& text) {
        QFile f(dir_.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The extra text follows the [Programm] keys directly, so its lines belong to that section
    // unless it opens another. TableSaveSort=1 is needed for the sort to survive a restart.
    void writeIni(const QByteArray& extra) {
        writeFile(QStringLiteral("vorak.ini"), "[Programm]\nTableFile=" + dir_.file(QStringLiteral("Tables.txt")).toUtf8() +
                                                   "\nTableSaveSort=1\n" + extra);
    }
    void start() {
        wiring_ = new TMainWiring;
        TMainWiring::Input in;
        in.programPath = ProgramPath;
        in.etcDir = dir_.file(QStringLiteral("etc/"));
        in.shareVorlageDir = dir_.file(QStringLiteral("none"));
        frm_ = wiring_->Create(in);
        ASSERT_NE(frm_, nullptr);
    }
    // Can be called twice, as when a test stops the window and TearDown does so again: the
    // pointers are null by then. Shutdown() has to run before the window is deleted.
    void stop() {
        if (wiring_) wiring_->Shutdown();
        delete frm_;
        frm_ = nullptr;
        wiring_ = nullptr;
        DB().Disconnect();
    }
    // Needs start() first. Runs up to five ticks and stops early once the parts dataset is open,
    // because the connection is made in steps; false means it did not open in that time.
    bool connect() {
        for (int i = 0; i < 5 && !(wiring_->Bauteil() && wiring_->Bauteil()->Active()); ++i) wiring_->Machine().Tick();
        return wiring_->Bauteil() && wiring_->Bauteil()->Active();
    }
    // Statements on the database file through a connection of its own.
    void sql(const QStringList& statements) {
        {
            // The inner block ends the handle before the connection is removed by name below. The
            // database file is known after start().
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("mainui_side"));
            db.setDatabaseName(DB().Database());
            ASSERT_TRUE(db.open());
            for (const QString& s : statements) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(s)) << s.toStdString();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("mainui_side"));
    }
    void addParts(int n) {
        // The parts below refer to this type as ID 1, which holds for the first row of a new
        // table, so call this once for a fresh database.
        QStringList s{QStringLiteral("INSERT INTO tree_typ (Bezeichnung) VALUES ('Halbleiter')")};
        // Both places in the statement take the same number, padded to three digits: for 7 the
        // part is 'Teil 007' with Info 'i007'. Sorted as text, the parts thus keep their numeric
        // order.
        for (int i = 1; i <= n; ++i)
            s << QStringLiteral("INSERT INTO bauteil (Bezeichnung, Info, tree_typ_ID) VALUES ('Teil %1', 'i%1', 1)")
                     .arg(i, 3, 10, QChar(u'0'));
        sql(s);
    }
    QWidget* widget(const char* name) const { return FindComponentAs<QWidget>(frm_, QLatin1String(name)); }
    TDBGrid* grid() const { return FindComponentAs<TDBGrid>(frm_, QStringLiteral("grdBauteil")); }
    // A tab that is not found counts as not visible.
    bool tabVisible(const char* name) const {
        auto* tab = FindComponentAs<TTabSheet>(frm_, QLatin1String(name));
        return tab && tab->TabVisible();
    }
    bool logHas(const QString& part) const {
        for (int i = 0; i < frm_->lstDebug->count(); ++i)
            if (frm_->lstDebug->item(i)->text().contains(part)) return true;
        return false;
    }
    // sendEvent delivers the key at once and straight to the widget, so the window needs no focus
    // and the result can be checked on the next line.
    void key(QWidget* w, int k, Qt::KeyboardModifiers mods) {
        QKeyEvent ev(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(w, &ev);
    }

    // Declared first and so destroyed last, after the object that points HOME into this directory.
    test::TempDir dir_;
    QuietDialogs dialogs_;
    std::unique_ptr<vorak::test::ScopedHome> home_;
    TMainWiring* wiring_ = nullptr;
    TfrmMain* frm_ = nullptr;
};

}  // namespace

TEST_F(MainUi, DeletePolicyConfiguredOneHidesDeletingAndCtrlDelDeletesNothing) {
    writeIni("ISO9001Konform=1\n");
    start();
    addParts(3);
    ASSERT_TRUE(connect());
    EXPECT_TRUE(widget("spBDelete")->isHidden());
    EXPECT_FALSE(tabVisible("tabExtraDatabase"));
    EXPECT_TRUE(grid()->NoDelete());
    key(grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(wiring_->Bauteil()->RecordCount(), 3);
}

TEST_F(MainUi, DeletePolicyRow12RaisesTheLevelAfterConnect) {
    writeIni("ISO9001Konform=0\n");
    start();
    // An existing row 12 is removed first, so that the inserted one is the only one read.
    sql({QStringLiteral("DELETE FROM param WHERE ParNr=12"),
         QStringLiteral("INSERT INTO param (ParNr, ParName, ValInt) VALUES (12, 'ISO9001Konform', 1)")});
    // Before connect() the configured 0 still applies and deleting is offered; the row in the
    // database raises the level to 1 afterwards.
    EXPECT_FALSE(widget("spBDelete")->isHidden());
    EXPECT_TRUE(tabVisible("tabExtraDatabase"));
    ASSERT_TRUE(connect());
    EXPECT_TRUE(widget("spBDelete")->isHidden());
    EXPECT_FALSE(tabVisible("tabExtraDatabase"));
    EXPECT_TRUE(logHas(QStringLiteral("Parameter param.ISO9001Konform=1")));
}

TEST_F(MainUi, DeletePolicyLevelZeroDeletesThroughTheDatasetAndInsertNeverAppends) {
    writeIni("ISO9001Konform=5\n");  // counts as 2: deleting allowed
    start();
    addParts(3);
    ASSERT_TRUE(connect());
    EXPECT_EQ(DeleteProtectionLevel(), 2);
    EXPECT_FALSE(widget("spBDelete")->isHidden());
    TZQuery* q = wiring_->Bauteil();
    key(grid(), Qt::Key_Insert, Qt::NoModifier);
    // Still Browse: the Insert key must not open a new record. The Ctrl+Del that follows does work
    // here and takes the count from 3 to 2.
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    key(grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(q->RecordCount(), 2);
}

TEST_F(MainUi, UiTextsTakeTheLanguageFilesThenTheTranslateRows) {
    writeFile(QStringLiteral("lang1.txt"), "Strings.1=No\nStrings.3=Box exists\n");
    writeFile(QStringLiteral("lang2.txt"), "Strings.1=\nStrings.2=X\n");
    writeIni("LanguageFile=" + dir_.file(QStringLiteral("lang1.txt")).toUtf8() +
             "\nLanguageFile2=" + dir_.file(QStringLiteral("lang2.txt")).toUtf8() + "\n");
    start();
    // The second file comes after the first, but its empty entry for 1 does not replace "No"; it
    // just adds text 2.
    EXPECT_EQ(GetLangText(1), QStringLiteral("No"));
    EXPECT_EQ(GetLangText(2), QStringLiteral("X"));
    // Row 1 overrides the text from the files. "Strings.500" lies beyond the list and "Strings.3x"
    // has no proper number, so both are ignored: text 3 stays "Box exists" and the list keeps its
    // size.
    sql({QStringLiteral("INSERT INTO translate (SWTyp, BezName, Current) VALUES (1, 'Strings.1', 'Nein!')"),
         QStringLiteral("INSERT INTO translate (SWTyp, BezName, Current) VALUES (1, 'Strings.500', 'zu gross')"),
         QStringLiteral("INSERT INTO translate (SWTyp, BezName, Current) VALUES (1, 'Strings.3x', 'kein Eintrag')")});
    ASSERT_TRUE(connect());
    EXPECT_EQ(GetLangText(1), QStringLiteral("Nein!"));
    EXPECT_EQ(GetLangText(2), QStringLiteral("X"));
    EXPECT_EQ(GetLangText(3), QStringLiteral("Box exists"));
    EXPECT_EQ(slLanguage().size(), kLangTextCount);
}

TEST_F(MainUi, GridExtLayoutAndSortOfThePartsGridSurviveARestart) {
    writeIni("");
    start();
    addParts(5);
    ASSERT_TRUE(connect());
    TDBGrid* g = grid();
    TZQuery* q = wiring_->Bauteil();
    const int bez = g->Model().ColumnOf(q->FieldByName(QStringLiteral("Bezeichnung")));
    const int info = g->Model().ColumnOf(q->FieldByName(QStringLiteral("Info")));
    ASSERT_GE(bez, 0);
    ASSERT_GT(info, bez);
    // Moves Info to the place of Bezeichnung, the reverse of the original order, so a layout that
    // was not restored would be noticed.
    g->grdColumnMoved(info, bez);
    // The column is looked up again, since the move has shifted its index. The click sorts by
    // Bezeichnung, with ID added as the second field.
    g->grdTitleClick(g->Model().ColumnOf(q->FieldByName(QStringLiteral("Bezeichnung"))));
    EXPECT_EQ(q->SortedFields(), QStringLiteral("Bezeichnung;ID"));
    stop();

    QFile f(dir_.file(QStringLiteral("Tables.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("frmMain.qBauteil=Bezeichnung;ID;0"))) << text.toStdString();

    start();
    ASSERT_TRUE(connect());
    // Dataset and grid are fetched anew; the pointers from before stop() belonged to the deleted
    // window.
    q = wiring_->Bauteil();
    g = grid();
    EXPECT_LT(g->Model().ColumnOf(q->FieldByName(QStringLiteral("Info"))),
              g->Model().ColumnOf(q->FieldByName(QStringLiteral("Bezeichnung"))));
    EXPECT_EQ(q->SortedFields(), QStringLiteral("Bezeichnung;ID"));
}

TEST_F(MainUi, GridExtMainGridsAndTheSharedHandlersAreWired) {
    writeIni("");
    start();
    for (TDBGrid* g : frm_->findChildren<TDBGrid*>()) {
        // The log grid is left out of the rule that the data grids refuse inserting and highlight
        // the row.
        if (g->objectName() == QLatin1String("grdDebug")) continue;
        EXPECT_TRUE(g->DisableInsert()) << g->objectName().toStdString();
        EXPECT_TRUE(g->RowHighlight()) << g->objectName().toStdString();
    }
    // the focus request of the pages goes to the main window's focus timer
    QWidget* quick = widget("edSchnellsuche");
    ASSERT_NE(quick, nullptr);
    EXPECT_TRUE(CallHandler(frm_, QStringLiteral("tmrSetFocus"), quick));
    ASSERT_NE(MainFocusTimer(), nullptr);
    EXPECT_EQ(MainFocusTimer()->Target(), quick);
    // a page's filter button gets its pictures through the handler name
    QToolButton button;
    EXPECT_TRUE(CallHandler(frm_, QStringLiteral("spFilterPaint"), &button));
    // An index of -1 would mean that the handler gave the button no pictures. Checking the button
    // must then select a different one.
    const int up = PictureToggleCurrentIndex(&button);
    button.setChecked(true);
    EXPECT_NE(up, -1);
    EXPECT_NE(PictureToggleCurrentIndex(&button), up);
}
