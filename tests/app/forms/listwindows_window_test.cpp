// The parts page's list windows over the built main window: the related-parts window from
// the variant's button, the inventory list from the tools menu with its printed page.
#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <gtest/gtest.h>

#include "../../../bench/parts_page_db.h"
#include "../../projects/data/doku_fixture.h"
#include "database/dataset.h"
#include "foundation/configvalues.h"
#include "mainwindow_fixture.h"
#include "partsdemo_fixture.h"
#include "parts/forms/fBVerwandt.h"
#include "parts/forms/fBauteil.h"
#include "recording_launcher.h"
#include "ui/forms/modalresult.h"

using namespace vorak;

namespace {

// Opens the related-parts and list windows from a real main window over demo data or seeded
// document rows and checks what they show and what they leave behind. A test puts its own lambda
// into an exec seam, then clicks a button or triggers a menu action; the lambda receives the
// window, reads or operates it and returns its result. Values travel out through locals captured
// by reference and are checked after the window has closed. The seams are shared between tests, so
// the earlier one is saved first and put back right after the trigger.
class ListWindowMain : public test::PartsDemoWindowTest {
protected:
    // With VORAK_SHOTS naming a folder: the window as the user sees it.
    static void shot(QWidget& w, const char* name) {
        // Without the variable the helper returns before show(), so an ordinary run neither
        // displays the window nor writes a file.
        const QString shots = qEnvironmentVariable("VORAK_SHOTS");
        if (shots.isEmpty()) return;
        w.show();
        // Handling one round of events can post further layout and paint events, so several rounds
        // run before the picture is taken.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        w.grab().save(shots + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
    }
    template <class T>
    static T* in(QWidget& w, const char* name) {
        // A missing child is recorded as a failure under its name, but the null pointer is still
        // returned, as EXPECT does not leave the function.
        auto* c = w.findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

TEST_F(ListWindowMain, ToolsMenuOpensBelowItsButton) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    auto* button = control<QWidget>("spBExp");
    ASSERT_NE(button, nullptr);
    click("spBExp");
    auto* pop = control<QMenu>("popBExp");
    ASSERT_TRUE(pop && pop->isVisible());
    // The point (0, height) is the button's lower left corner in its own coordinates. The menu is
    // a window of its own with screen coordinates, hence the mapping to global.
    EXPECT_EQ(pop->geometry().topLeft(), button->mapToGlobal(QPoint(0, button->height())));
    if (const QString shots = qEnvironmentVariable("VORAK_SHOTS"); !shots.isEmpty()) {
        // the window with the open menu drawn over it where the screen shows it
        QPixmap all = frm_->grab();
        QPainter p(&all);
        // The menu is not part of the main window's grab, so its own picture is painted in at its
        // screen position mapped back into the window.
        p.drawPixmap(frm_->mapFromGlobal(pop->geometry().topLeft()), pop->grab());
        p.end();
        all.save(shots + QStringLiteral("/tools-menu.png"));
    }
    pop->hide();
}

TEST_F(ListWindowMain, NewGroupTypedAndTakenForTheVariant) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    showTab("pgBauteil", "tabBGehause");
    // The new group is stored on the current variant, so the row is fixed by name before the
    // window opens.
    ASSERT_TRUE(dataset("qBVari")->Locate(QStringLiteral("Bezeichnung"), QStringLiteral("BC547B")));
    QCoreApplication::processEvents();
    const auto saved = BVerwandtExecSeam();
    QString caption, shownFor;
    // The lambda refers to locals of this test and must not stay in the seam after the click.
    BVerwandtExecSeam() = [&](TfrmBVerwandt& w) {
        caption = w.windowTitle();
        shownFor = in<QLineEdit>(w, "edBauteil")->text();
        QTest::mouseClick(in<QAbstractButton>(w, "spVNew"), Qt::LeftButton);
        auto* name = in<QLineEdit>(w, "edBezeichnung");
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Ersatz BC"));
        shot(w, "related-parts");
        QTest::mouseClick(in<QAbstractButton>(w, "btnOK"), Qt::LeftButton);
        return w.result();
    };
    click("spBVerwandt");
    BVerwandtExecSeam() = saved;
    EXPECT_EQ(caption, "Ersatz/Verwandte Bauteile");
    EXPECT_TRUE(shownFor.startsWith("BC547: BC547B/")) << shownFor.toStdString();
    // The join finds a name only if the group row was stored and the variant's BauteilVerwandt_ID
    // points to it, so one query proves both writes.
    EXPECT_EQ(table("SELECT g.Bezeichnung FROM bauteilvariante v JOIN bauteilverwandt g ON g.ID=v.BauteilVerwandt_ID "
                    "WHERE v.Bezeichnung='BC547B'"),
              QStringList{"Ersatz BC"});
}

TEST_F(ListWindowMain, InventoryListOnThePartAndItsPrintedPage) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    test::RecordingLauncher launcher;
    const QString savedTemp = vorak::TempDir;
    // The trailing slash is needed because file names are appended to TempDir directly, as in the
    // path built below.
    vorak::TempDir = dir_.path() + QStringLiteral("/");
    const auto saved = BauteilListExecSeam();
    QString current, caption;
    int rows = 0;
    BauteilListExecSeam() = [&](TfrmBauteil& w) {
        caption = w.windowTitle();
        // Read before any click, so it is the row the list stood on when it opened.
        current = w.List()->FieldByName(QStringLiteral("BBez"))->AsString();
        rows = w.List()->RecordCount();
        shot(w, "inventory-list");
        QTest::mouseClick(in<QAbstractButton>(w, "spPrint"), Qt::LeftButton);
        QTest::mouseClick(in<QAbstractButton>(w, "btnClose"), Qt::LeftButton);
        return w.result();
    };
    control<QAction>("mnBInventar")->trigger();
    BauteilListExecSeam() = saved;
    EXPECT_EQ(caption, "Inventarliste");
    EXPECT_EQ(current, "BC547");
    const QString path = vorak::TempDir + QStringLiteral("Inventarliste.html");
    ASSERT_TRUE(QFileInfo::exists(path));
    // The mask drops Qt's separate owner bits and keeps those for user, group and others. Equality
    // with read and write for the user therefore also proves that group and others have no access.
    EXPECT_EQ(QFile::permissions(path) & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Three rows come on top of the data: a list of 10 records must give 13 row tags.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count(QStringLiteral("<tr")), rows + 3) << "title, heading, rows, sums";
    EXPECT_EQ(launcher.opened, QStringList{path});
    EXPECT_EQ(dataset("qBauteil")->FieldByName(QStringLiteral("Bezeichnung"))->AsString(), "BC547")
        << "closed: the parts page stays";
    vorak::TempDir = savedTemp;
}

TEST_F(ListWindowMain, MovementListChoiceShowsItsVariant) {
    ASSERT_NO_FATAL_FAILURE(openDemo());
    const auto saved = BauteilListExecSeam();
    qint64 variant = 0;
    BauteilListExecSeam() = [&](TfrmBauteil& w) {
        TDataSet* list = w.List();
        // The ID is noted before the double click, which makes the choice, and is later compared
        // with the variant the parts page shows.
        variant = list->FieldByName(QStringLiteral("BauteilVariante_ID"))->AsLargeInt();
        w.grdDblClick();
        return w.result();
    };
    control<QAction>("mnBLagbew")->trigger();
    BauteilListExecSeam() = saved;
    // A value still at 0 means the lambda did not run or the row had no variant; the comparison
    // below would then say nothing.
    ASSERT_GT(variant, 0);
    EXPECT_EQ(dataset("qBVari")->FieldByName(QStringLiteral("ID"))->AsLargeInt(), variant);
}

TEST_F(ListWindowMain, DocumentVersionsShownInTheListWindow) {
    ASSERT_NO_FATAL_FAILURE(start());
    test::DokuFixture::seed([this](const QString& sql) { exec(sql); });
    exec(QStringLiteral("INSERT INTO doku (ID, Bezeichnung, Status, Version, Revision) VALUES (20, 'Plan', 2, '1.0', 'a')"));
    // ID_ID_Version 20 ties this row to the document above as another of its versions, so the list
    // must show both.
    exec(QStringLiteral("INSERT INTO doku (ID, ID_ID_Version, Bezeichnung, Status, Version) VALUES (21, 20, 'Plan', 5, '0.9')"));
    frm_->show();
    showTab("pgMain", "tabProjekt");
    showTab("pgProjMain", "tabPDoku");
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_TRUE(dataset("qDoku")->Locate(QStringLiteral("ID"), 20));
    const auto saved = BauteilListExecSeam();
    QString caption;
    QStringList versions, shown;
    BauteilListExecSeam() = [&](TfrmBauteil& w) {
        caption = w.windowTitle();
        TDataSet* list = w.List();
        for (list->First(); !list->Eof(); list->Next()) versions << list->FieldByName(QStringLiteral("Version"))->AsString();
        // The names are gathered in field order, so the comparison below checks the order of the
        // visible columns as well as their choice.
        for (int i = 0; i < list->FieldCount(); ++i)
            if (list->Fields(i)->Visible()) shown << list->Fields(i)->FieldName();
        // The lambda ends the window's run by returning a result itself, without clicking a
        // button.
        return int(mrCancel);
    };
    control<QAction>("mnPDVersZeig")->trigger();
    BauteilListExecSeam() = saved;
    EXPECT_EQ(caption, "Dokumentation - Version Zeigen");
    // The order of the rows is not under test; sorted as text, \"0.9\" comes before \"1.0\".
    versions.sort();
    EXPECT_EQ(versions, (QStringList{"0.9", "1.0"}));
    EXPECT_EQ(shown, (QStringList{"Bezeichnung", "KurzBez", "Thema", "Status", "Datum", "Version", "Revision", "Bearbeiter",
                                  "Handbuch", "HandbuchPDF", "Bemerkung"}));
}

}  // namespace
