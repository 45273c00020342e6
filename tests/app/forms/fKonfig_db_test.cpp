// The page "Datenbank" on the real configuration dialog: its controls, the protocol rules
// through the combo box, the test button on an SQLite file, and the maintenance menu from
// the program's main window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "config/forms/fKonfig.h"
#include "app/forms/fMain.h"
#include "app/forms/mainwiring.h"
#include "config/konfig_db.h"
#include "database/connection.h"
#include "foundation/dialogs.h"
#include "foundation/paths.h"
#include "mainwindow_fixture.h"
#include "testutil.h"
#include "ui/colors.h"
#include "ui/forms/components.h"

using namespace vorak;

namespace {

// The configuration dialog alone, or from the program's main window (start()).
class KonfigDbWindow : public test::MainWindowTest {
protected:
    // An empty argument list is set for each test, after the base fixture is ready. TearDown goes
    // the same way: base fixture first, then ResetKonfigArguments() takes the list back.
    void SetUp() override {
        MainWindowTest::SetUp();
        SetKonfigArguments({});
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        ResetKonfigArguments();
    }
    // Finds a control by object name and type. EXPECT_NE only records a missing one and null still
    // comes back, so a test that goes on to use the pointer at length asserts it first, as with
    // proto and fct.
    template <class T>
    static T* child(const TfrmKonfig& dlg, const char* name) {
        T* w = dlg.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Works with key events instead of setText(), because Qt emits textEdited only for user input.
    // An empty text sends no further keys and leaves the field cleared.
    static void typeInto(QLineEdit* e, const QString& text) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // Types into the line edit of the combo box, so names that are not in the list, such as
    // "oracle", can be entered too. The text grows key by key, and the dialog's rules must end up
    // right for the last state.
    static void chooseProtocol(TfrmKonfig& dlg, const QString& text) {
        QComboBox* c = child<QComboBox>(dlg, "cboProtocol");
        c->lineEdit()->selectAll();
        QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(c->lineEdit(), text);
    }
    // The colour is read from the dynamic property "vorakColor". A frame on which it was never set
    // gives an invalid QVariant, which counts as clDefault.
    static TColor lamp(const TfrmKonfig& dlg) {
        const QVariant v = child<QFrame>(dlg, "shTest")->property("vorakColor");
        return v.isValid() ? TColor(v.toUInt()) : clDefault;
    }
    // The entries popDBFct shows, as its popup would list them.
    static QStringList shownEntries(TfrmKonfig& dlg) {
        QMenu* m = child<QMenu>(dlg, "popDBFct");
        QStringList out;
        // popup() does not block; it emits aboutToShow and returns. The timer runs in
        // processEvents() below, so the menu may be closed again before the actions are read. That
        // does no harm, since QAction::isVisible() is a setting of the action and not of the open
        // menu. The menu is the timer's context, so the timer is dropped if the menu goes first.
        QTimer::singleShot(0, m, [m] { m->close(); });
        m->popup(QPoint(0, 0));
        QApplication::processEvents();
        for (QAction* a : m->actions())
            if (a->isVisible()) out << a->text();
        m->close();
        return out;
    }
};

}  // namespace

// The dialog is built without a main window and is not shown. The protocol steps build on each
// other: the port that the first choice fills in is the one the second choice must leave alone.
TEST_F(KonfigDbWindow, ControlsAndProtocolRulesOnTheDialog) {
    TfrmKonfig dlg;
    QComboBox* proto = child<QComboBox>(dlg, "cboProtocol");
    ASSERT_NE(proto, nullptr);
    EXPECT_TRUE(proto->isEditable());
    EXPECT_EQ(proto->maxVisibleItems(), 10);
    QStringList items;
    for (int i = 0; i < proto->count(); ++i) items << proto->itemText(i);
    // The order counts as well as the names: the tests select "sqlite-3" with setCurrentIndex(1).
    EXPECT_EQ(items, (QStringList{"sqlite", "sqlite-3", "mysql", "mysql-5", "mysqld-5", "MariaDB-10", "postgresql",
                                  "postgresql-9", "FreeTDS_MsSQL>=2005"}));
    const std::pair<const char*, const char*> captions[] = {
        {"btnTestDB", "Teste Verbindung"}, {"btnErzeugeDB", "Erzeuge neue Datenbank"}};
    for (const auto& [name, caption] : captions) EXPECT_EQ(child<QPushButton>(dlg, name)->text(), QString::fromUtf8(caption));
    EXPECT_EQ(child<QAbstractButton>(dlg, "spDatabaseOpen")->text(), QStringLiteral("..."));
    EXPECT_EQ(child<QAbstractButton>(dlg, "spDatabaseFct")->text(), QStringLiteral("..."));
    EXPECT_EQ(child<QLineEdit>(dlg, "edPasswort")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(child<QLabel>(dlg, "lbMsgDB")->text(), QString());
    // isVisibleTo() asks whether the button would show if the dialog did. isVisible() would be
    // false for each control here, as the dialog is never opened. The isHidden() checks below have
    // the same reason.
    EXPECT_FALSE(child<QWidget>(dlg, "spDatabaseFct")->isVisibleTo(&dlg));  // no main window
    for (QWidget* w : {static_cast<QWidget*>(dlg.edHost), static_cast<QWidget*>(dlg.edDatabase)})
        EXPECT_TRUE(dlg.tabDatbase->isAncestorOf(w));
    ASSERT_NE(dlg.dbTest, nullptr);
    EXPECT_EQ(dlg.dbTest->Catalog(), QStringLiteral("vorak"));

    // The port must be empty for the next choice to fill it in.
    typeInto(dlg.edPort, QString());
    chooseProtocol(dlg, QStringLiteral("postgresql-9"));
    EXPECT_EQ(dlg.edPort->text(), QStringLiteral("5432"));
    EXPECT_EQ(dlg.edPort->toolTip(), QStringLiteral("5432"));
    EXPECT_FALSE(dlg.btnErzeugeDB->isHidden());
    EXPECT_FALSE(dlg.spDatabaseOpen->isHidden());
    // A port already present is kept: the field stays at 5432 while the tool tip moves to 3306,
    // the default of the new protocol.
    chooseProtocol(dlg, QStringLiteral("mysql"));
    EXPECT_EQ(dlg.edPort->text(), QStringLiteral("5432"));
    EXPECT_EQ(dlg.edPort->toolTip(), QStringLiteral("3306"));
    proto->setCurrentIndex(1);  // "sqlite-3" from the list
    // An SQLite database is a plain file, so host, port, user and password have no meaning and are
    // disabled.
    for (QWidget* w : {static_cast<QWidget*>(dlg.edHost), static_cast<QWidget*>(dlg.edPort), static_cast<QWidget*>(dlg.edUser),
                       static_cast<QWidget*>(dlg.edPasswort)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(dlg.btnErzeugeDB->isHidden());
    EXPECT_FALSE(dlg.spDatabaseOpen->isHidden());
    // With btnErzeugeDB hidden, the menu button takes over its position.
    EXPECT_EQ(dlg.spDatabaseFct->x(), dlg.btnErzeugeDB->x());
    // A protocol the dialog has no rule for offers no file button and no default port.
    chooseProtocol(dlg, QStringLiteral("oracle"));
    EXPECT_TRUE(dlg.spDatabaseOpen->isHidden());
    EXPECT_EQ(dlg.edPort->toolTip(), QString());
}

TEST_F(KonfigDbWindow, TestButtonShowsTheVersionOfAnSqliteFile) {
    const QString file = dir_.file(QStringLiteral("demo.sq3"));
    {
        // The connection and the query live in this block because removeDatabase() needs both
        // objects gone; otherwise Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("konfigdbwin"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE param (ID INTEGER PRIMARY KEY, ParNr INTEGER, ValText VARCHAR(50))")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO param (ParNr, ValText) VALUES (1, 'V4.2.23A04')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("konfigdbwin"));
    TfrmKonfig dlg;
    dlg.cboProtocol->setCurrentIndex(1);
    // A path that cannot be opened marks the field and leaves the lamp without a colour, so a
    // failure is told apart from a test not yet run by the field alone.
    typeInto(dlg.edDatabase, QStringLiteral("/no/such.sq3"));
    QTest::mouseClick(dlg.btnTestDB, Qt::LeftButton);
    EXPECT_EQ(dlg.edDatabase->property("vorakColor").toUInt(), clFieldWarning);
    EXPECT_EQ(lamp(dlg), clDefault);
    typeInto(dlg.edDatabase, file);
    EXPECT_FALSE(dlg.edDatabase->property("vorakColor").isValid());  // typing takes the warning away
    QTest::mouseClick(dlg.btnTestDB, Qt::LeftButton);
    // The text comes from the row ParNr 1 inserted above.
    EXPECT_EQ(dlg.lbMsgDB->text(), QStringLiteral("DB-Version: V4.2.23A04"));
    EXPECT_EQ(lamp(dlg), clLampDone);
    // The button leaves nothing behind: its connection is closed and the wait cursor, if one was
    // set, has been restored.
    EXPECT_FALSE(dlg.dbTest->Connected());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(KonfigDbWindow, MaintenanceMenuFromTheMainWindow) {
    start();
    // Kept for the end of the test, where the main connection must still point to the same file.
    const QString mainFile = DB().Database();
    TfrmKonfig dlg(frm_);
    dlg.cboProtocol->setCurrentIndex(1);
    typeInto(dlg.edDatabase, mainFile);
    auto* fct = child<TSpeedButton>(dlg, "spDatabaseFct");
    ASSERT_NE(fct, nullptr);
    EXPECT_FALSE(fct->isHidden());
    const QStringList four{"Prüfe Datenintegrität", "Prüfe nicht verwendete Bilder", "Erzeuge Foreign Key's",
                           "Datenbank verkleinern (VACUUM)"};
    EXPECT_EQ(shownEntries(dlg), four);
    chooseProtocol(dlg, QStringLiteral("mysql"));
    // The list is copied before the fifth entry is appended, so four stays as it is for the next
    // comparison.
    EXPECT_EQ(shownEntries(dlg), QStringList(four) << QStringLiteral("phpMyAdmin Designer"));
    chooseProtocol(dlg, QStringLiteral("FreeTDS_MsSQL>=2005"));
    EXPECT_EQ(shownEntries(dlg), QStringList(four) << QStringLiteral("MsSQL Felder überprüfen"));
    dlg.cboProtocol->setCurrentIndex(1);

    // a left and a right click open the menu at the button
    QMenu* menu = child<QMenu>(dlg, "popDBFct");
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton}) {
        QTest::mouseClick(fct, b);
        EXPECT_TRUE(menu->isVisible()) << int(b);
        menu->close();
    }

    // No at the question: nothing runs, nothing is logged
    auto* check = child<QAction>(dlg, "mnCheck");
    // The scripted answer is No. The line count is taken before the trigger, so an unchanged count
    // shows that the check logged nothing.
    dialogs_.defaultYes = false;
    const int linesBefore = frm_->lstDebug->count();
    check->trigger();
    EXPECT_EQ(dialogs_.questionCaptions, QStringList{"Prüfe Datenintegrität"});
    EXPECT_EQ(frm_->lstDebug->count(), linesBefore);

    dialogs_.defaultYes = true;
    check->trigger();
    EXPECT_EQ(dlg.lbMsgDB->text(), QStringLiteral("IO"));
    bool logged = false;
    // Only the end of the line is compared, so whatever the log puts in front does not matter.
    for (const QString& l : logLines()) logged = logged || l.endsWith(QLatin1String(" Check integrity -> IO"));
    EXPECT_TRUE(logged);
    // The check closes the dialog's own connection again and leaves that of the main window open
    // on its file.
    EXPECT_FALSE(dlg.dbTest->Connected());
    EXPECT_TRUE(DB().Connected());
    EXPECT_EQ(DB().Database(), mainFile);
}
