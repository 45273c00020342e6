// The box and compartment window on the program's schema: its tree of boxes and
// compartments, the content of a node, the part list, and the opener's seam.
#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../bauteil_fixture.h"
#include "database/connection.h"
#include "database/dataset.h"
#include "database/queryfactory.h"
#include "foundation/configvalues.h"
#include "foundation/uErrMessages.h"
#include "ui/windowbounds.h"
#include "media/forms/bildstrip.h"
#include "ui/forms/dbgrid.h"
#include "parts/forms/fKisteTausch.h"

using namespace vorak;

namespace {

const QVariant kNull;

// Box 4 holds variant 10 in A3 X:2 (rows 100 and 101), in B1 (102) and without a place
// (103); box 5 is empty; row 104 lies in no box.
class KisteTauschWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::OpenPartsSchemaCopy(conn, dir);
        for (const char* sql : {
                 "INSERT INTO tree_typ (ID, Bezeichnung) VALUES (1, 'Halbleiter')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (1, 1, 'BC547')",
                 "INSERT INTO bauteil (ID, tree_typ_ID, Bezeichnung) VALUES (2, 1, 'NE555')",
                 "INSERT INTO bauteilvariante (ID, Bauteil_ID, Bezeichnung) VALUES (10, 1, 'TO-92')",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (4, 'Box 4')",
                 "INSERT INTO kiste (ID, Bezeichnung) VALUES (5, 'Box 5')",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosX, Menge) "
                 "VALUES (100, 1, 10, 4, 'A3', 2, 10)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosX, Menge) "
                 "VALUES (101, 1, 10, 4, 'A3', 2, 1)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge) "
                 "VALUES (102, 1, 10, 4, 'B1', 4)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Menge) "
                 "VALUES (103, 1, 10, 4, '', 3)",
                 "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Menge) VALUES (104, 1, 10, 5)",
             })
            conn.ExecSQL(QString::fromLatin1(sql));
    }
    static QStringList ids(TDataSet& ds) {
        QStringList out;
        for (ds.First(); !ds.Eof(); ds.Next()) out << ds.FieldByName(QStringLiteral("ID"))->AsString();
        return out;
    }
    test::TempDir dir;
    TZConnection conn{QStringLiteral("kistetausch_test")};
};

TEST_F(KisteTauschWindowTest, TreeHoldsTheBoxesAndTheirCompartments) {
    TfrmKisteTausch w(nullptr, &conn);
    QTreeWidget* tv = w.tvKiste;
    ASSERT_EQ(tv->topLevelItemCount(), 3);
    EXPECT_EQ(tv->topLevelItem(0)->text(0), QStringLiteral("*"));
    EXPECT_EQ(tv->topLevelItem(0)->childCount(), 0);
    QTreeWidgetItem* box4 = tv->topLevelItem(1);
    EXPECT_EQ(box4->text(0), QStringLiteral("Box 4"));
    ASSERT_EQ(box4->childCount(), 2);  // A3 X:2 once, B1; the row without a place is no compartment
    EXPECT_EQ(box4->child(0)->text(0), QStringLiteral("A3 X:2"));
    EXPECT_EQ(box4->child(1)->text(0), QStringLiteral("B1"));
    EXPECT_EQ(tv->topLevelItem(2)->childCount(), 0);
    ASSERT_EQ(w.FachList.size(), 2);
    EXPECT_EQ(w.FachList[0].second, box4->child(0));
    // one row per part, variant and stock row; a part without variant has one
    EXPECT_EQ(w.qBauteil->RecordCount(), 6);
}

TEST_F(KisteTauschWindowTest, SelectingANodeShowsItsContent) {
    TfrmKisteTausch w(nullptr, &conn);
    struct Case {
        const char* what;
        std::function<bool()> select;
        QStringList rows;
    };
    const Case cases[] = {
        {"compartment", [&] { return w.SelectFach(FachFromValues(4, QString(), QStringLiteral("A3"), 2, kNull, kNull)); }, {"100", "101"}},
        {"box: its rows without a place", [&] { return w.SelectKiste(4); }, {"103"}},
        {"second compartment", [&] { return w.SelectFach(FachFromValues(4, QString(), QStringLiteral("B1"), kNull, kNull, kNull)); }, {"102"}},
        {"pseudo box", [&] { w.tvKiste->setCurrentItem(w.tvKiste->topLevelItem(0)); return true; }, {"104"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.select());
        EXPECT_EQ(ids(*w.qInhalt), c.rows);
    }
    // a place the tree does not list is not found; the selection stays
    EXPECT_FALSE(w.SelectFach(FachFromValues(4, QString(), QStringLiteral("A3"), kNull, kNull, kNull)));
    EXPECT_FALSE(w.SelectKiste(99));
    EXPECT_EQ(w.tvKiste->currentItem(), w.tvKiste->topLevelItem(0));
}

TEST_F(KisteTauschWindowTest, ContentRowAndSearchLocateThePartList) {
    TfrmKisteTausch w(nullptr, &conn);
    ASSERT_TRUE(w.SelectFach(FachFromValues(4, QString(), QStringLiteral("A3"), 2, kNull, kNull)));
    ASSERT_TRUE(w.LocateInhalt(101));
    w.grdInhaltDblClick();
    EXPECT_EQ(w.qBauteil->FieldByName(QStringLiteral("KID"))->AsInteger(), 101);
    w.edSuch->setText(QStringLiteral("ne5"));
    EXPECT_EQ(w.qBauteil->FieldByName(QStringLiteral("BID"))->AsInteger(), 2);
    w.edSuch->setText(QStringLiteral("xyz"));
    EXPECT_EQ(w.qBauteil->FieldByName(QStringLiteral("BID"))->AsInteger(), 2);
    w.DoSetReadOnly(true);
    EXPECT_TRUE(w.ReadOnly());
    EXPECT_TRUE(w.qInhalt->ReadOnly());
}

// An open window is positioned and raised, not shown a second time; a new one is shown
// and gone afterwards.
TEST_F(KisteTauschWindowTest, OpenerShowsOneWindowAtATime) {
    KisteTauschShow saved = KisteTauschSeam();
    int shown = 0, raised = 0;
    KisteTauschSeam().Create = [this](QWidget*) -> std::unique_ptr<KisteTauschWindow> {
        return std::make_unique<TfrmKisteTausch>(nullptr, &conn);
    };
    KisteTauschSeam().Raise = [&](KisteTauschWindow&) { ++raised; };
    QString inner;
    KisteTauschSeam().Exec = [&](KisteTauschWindow& w) {
        ++shown;
        EXPECT_EQ(frmKisteTausch(), &w);
        EXPECT_FALSE(OpenKisteTausch(nullptr, true, {true, 5, 0, 0, 0, std::nullopt}));
        inner = frmKisteTausch()->tvKiste->currentItem()->text(0);
        EXPECT_TRUE(frmKisteTausch()->ReadOnly());
    };
    EXPECT_TRUE(OpenKisteTausch(nullptr, false, {true, 4, 0, 0, 0, std::nullopt}));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(inner, QStringLiteral("Box 5"));
    EXPECT_EQ(CurrentKisteTausch(), nullptr);
    KisteTauschSeam() = saved;
}

// Compartments are the distinct places of a box's rows: positions apart only in Z are two,
// deleted-marked rows count, and a compartment without LagerNr but with X shows the rows with
// an empty or missing LagerNr at that X.
TEST_F(KisteTauschWindowTest, CompartmentsOfTheTreeAndTheirContent) {
    for (const char* sql : {
             "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosZ, Menge) "
             "VALUES (110, 1, 10, 5, 'C1', 1, 1), (111, 1, 10, 5, 'C1', 2, 1)",
             "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, Geloescht, Menge) "
             "VALUES (112, 1, 10, 5, 'D9', 1, 0)",
             "INSERT INTO bauteilkiste (ID, Bauteil_ID, BauteilVariante_ID, Kiste_ID, LagerNr, LagerPosX, Menge) "
             "VALUES (113, 1, 10, 5, '', 7, 1), (114, 1, 10, 5, NULL, 7, 1), (115, 1, 10, 5, NULL, 8, 1)",
         })
        conn.ExecSQL(QString::fromLatin1(sql));
    TfrmKisteTausch w(nullptr, &conn);
    QTreeWidgetItem* box5 = w.tvKiste->topLevelItem(2);
    ASSERT_EQ(box5->text(0), QStringLiteral("Box 5"));
    QStringList texts;
    for (int c = 0; c < box5->childCount(); ++c) texts << box5->child(c)->text(0);
    EXPECT_TRUE(texts.contains(QStringLiteral("C1 Z:1")) && texts.contains(QStringLiteral("C1 Z:2"))) << texts.join(',').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("D9"))) << "a deleted-marked row makes its compartment";
    ASSERT_TRUE(w.SelectFach(FachFromValues(5, QString(), QString(), 7, kNull, kNull)));
    EXPECT_EQ(ids(*w.qInhalt), (QStringList{"113", "114"}));
}

// The menus follow the buttons and the rows; their items run the window's routines.
TEST_F(KisteTauschWindowTest, PopupMenusFollowTheSelection) {
    TfrmKisteTausch w(nullptr, &conn);
    auto item = [](QMenu* m, const char* n) { return m->findChild<QAction*>(QLatin1String(n)); };
    w.tvKiste->setCurrentItem(w.tvKiste->topLevelItem(0));  // "*"
    w.popTVPopup();
    EXPECT_FALSE(item(w.popTV, "mnTVAdd")->isEnabled());
    EXPECT_FALSE(item(w.popTV, "mnTVRen")->isEnabled());
    w.popInhPopup();
    EXPECT_FALSE(item(w.popInh, "mnInhaltEntfKiste")->isEnabled());
    EXPECT_TRUE(item(w.popInh, "mnGotoBauteil2")->isEnabled()) << "row 104 lies in no box";
    ASSERT_TRUE(w.SelectFach(FachFromValues(4, QString(), QStringLiteral("A3"), 2, kNull, kNull)));
    w.popTVPopup();
    w.popInhPopup();
    EXPECT_TRUE(item(w.popTV, "mnTVRen")->isEnabled());
    EXPECT_TRUE(item(w.popInh, "mnInhaltEntfFach")->isEnabled());
    // the part list: the row of stock row 102 opens its compartment B1
    ASSERT_TRUE(w.qBauteil->Locate(QStringLiteral("KID"), 102));
    w.popBautPopup();
    EXPECT_TRUE(item(w.popBaut, "mnOpenKiste")->isEnabled());
    EXPECT_TRUE(item(w.popBaut, "mnBauteilInFach")->isEnabled());
    item(w.popBaut, "mnOpenKiste")->trigger();
    EXPECT_EQ(w.tvKiste->currentItem()->text(0), QStringLiteral("B1"));
    EXPECT_EQ(ids(*w.qInhalt), QStringList{"102"});
    // a part without variant lies in no box
    ASSERT_TRUE(w.qBauteil->Locate(QStringLiteral("BID"), 2));
    w.popBautPopup();
    EXPECT_FALSE(item(w.popBaut, "mnOpenKiste")->isEnabled());
    EXPECT_TRUE(item(w.popBaut, "mnGotoBauteil")->isEnabled());
    // a menu item runs the operation
    ASSERT_TRUE(w.qInhalt->Locate(QStringLiteral("ID"), 102));
    item(w.popInh, "mnInhaltEntfFach")->trigger();
    std::unique_ptr<TZReadOnlyQuery> q(CreateROQuery(&conn));
    q->SQL().SetText(QStringLiteral("SELECT Kiste_ID, LagerNr FROM bauteilkiste WHERE ID=102"));
    q->Open();
    EXPECT_EQ(q->Fields(0)->AsInteger(), 4);
    EXPECT_TRUE(q->Fields(1)->IsNull());
}

// A right click on a cell opens the grid's own menu; the part list's fields keep what the
// user changed across a reload; Ctrl+F goes to the quick search; the panels keep their
// minimum widths and leave room for the middle.
TEST_F(KisteTauschWindowTest, RightClickFieldsSearchKeyAndPanelWidths) {
    TfrmKisteTausch w(nullptr, &conn);
    QMenu* shown = nullptr;
    w.ShowPopup = [&](QMenu* m, const QPoint&) { shown = m; };
    w.resize(1000, 600);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.SelectFach(FachFromValues(4, QString(), QStringLiteral("A3"), 2, kNull, kNull)));
    const QRect cell = w.grdInhalt->visualRect(w.grdInhalt->model()->index(0, 0));
    QTest::mouseClick(w.grdInhalt->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(shown, w.popInh);
    shown = nullptr;
    QTest::mouseClick(w.grdBauteil->viewport(), Qt::RightButton, Qt::NoModifier,
                      w.grdBauteil->visualRect(w.grdBauteil->model()->index(0, 0)).center());
    EXPECT_EQ(shown, w.popBaut);

    TField* name = w.qBauteil->FieldByName(QStringLiteral("BauteilBez"));
    EXPECT_EQ(name->DisplayWidth(), 12);
    name->SetDisplayWidth(30);
    w.OpenBauteil();
    EXPECT_EQ(w.qBauteil->FieldByName(QStringLiteral("BauteilBez"))->DisplayWidth(), 30);
    EXPECT_EQ(w.qBauteil->FieldByName(QStringLiteral("CBez"))->DisplayLabel(), QStringLiteral("Gehäuse"));

    w.edSuch->setText(QStringLiteral("BC"));
    w.tvKiste->setFocus();
    QTest::keyClick(w.tvKiste, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(w.edSuch->hasFocus());
    EXPECT_EQ(w.edSuch->selectedText(), QStringLiteral("BC"));

    w.resize(600, 400);
    QApplication::processEvents();
    auto* split = qobject_cast<QSplitter*>(w.panLeft->parentWidget());
    ASSERT_NE(split, nullptr);
    split->setSizes({400, 20, 300});
    w.FormShow();
    const QList<int> sizes = split->sizes();
    EXPECT_LE(sizes[0] + sizes[2], 600 - 110) << sizes[0] << " " << sizes[2];
    EXPECT_GE(sizes[0], 50);
    EXPECT_GE(sizes[2], 221);
}

// The layout kept in the table file: a stored panel smaller than designed is ignored, a
// larger one taken, the bounds cut to the work area; closing stores widths at the design
// resolution, the bounds only in the normal state, and rewrites nothing unchanged.
TEST_F(KisteTauschWindowTest, LayoutInTheTableFile) {
    const QString saved = TableFile;
    TableFile = dir.file(QStringLiteral("Tables.txt"));
    auto write = [](const QString& file, const QStringList& lines) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    };
    auto value = [](const char* key) { return ReadTableFileValue(TableFile, QLatin1String(key)).value_or(QString()); };
    write(TableFile, {"frmKisteTausch.panLeft=10", "frmKisteTausch.panRight=400", "frmKisteTausch.Left=50",
                      "frmKisteTausch.Top=20", "frmKisteTausch.Width=5000", "frmKisteTausch.Height=700"});
    {
        TfrmKisteTausch w(nullptr, &conn);
        w.ScreenPpi = 96;
        w.RestoreLayout(QRect(0, 0, 1200, 800));
        EXPECT_EQ(w.geometry(), QRect(0, 20, 1200, 700)) << "cut to the area, moved left to fit";
        auto* split = qobject_cast<QSplitter*>(w.panLeft->parentWidget());
        ASSERT_NE(split, nullptr);
        w.show();
        QApplication::processEvents();
        EXPECT_GE(split->sizes()[0], 50) << "the stored 10 is below the designed width";
        EXPECT_GE(split->sizes()[2], 380) << "the stored 400 is taken";
        w.resize(900, 600);
        w.ScreenPpi = 144;
    }
    EXPECT_EQ(value("frmKisteTausch.Width"), QStringLiteral("600")) << "900 at 144 dpi is 600 at 96";
    EXPECT_EQ(value("frmKisteTausch.Height"), QStringLiteral("400"));
    EXPECT_FALSE(value("frmKisteTausch.panLeft").isEmpty());
    {
        // reopened on the same screen, the window has the size it was closed with
        TfrmKisteTausch w(nullptr, &conn);
        w.ScreenPpi = 144;
        w.RestoreLayout(QRect(0, 0, 2000, 1500));
        EXPECT_EQ(w.size(), QSize(900, 600));
        w.ScreenPpi = 96;
        w.RestoreLayout(QRect(0, 0, 2000, 1500));
        EXPECT_EQ(w.size(), QSize(600, 400));
    }
    {
        TfrmKisteTausch w(nullptr, &conn);
        w.ScreenPpi = 96;
        w.resize(1100, 650);
        w.setWindowState(Qt::WindowMaximized);
    }
    EXPECT_EQ(value("frmKisteTausch.Width"), QStringLiteral("600")) << "no bounds while maximised";
    // nothing changed: the file is not rewritten
    {
        TfrmKisteTausch w(nullptr, &conn);
        w.ScreenPpi = 96;
        w.RestoreLayout(QRect(0, 0, 1200, 800));
        w.SaveLayout();
    }
    const QDateTime before = QFileInfo(TableFile).lastModified();
    QTest::qWait(1100);
    {
        TfrmKisteTausch w(nullptr, &conn);
        w.ScreenPpi = 96;
        w.RestoreLayout(QRect(0, 0, 1200, 800));
    }
    EXPECT_EQ(QFileInfo(TableFile).lastModified(), before);
    TableFile = saved;
}

// At trace level 1 a selection logs the node and the compartment's entry; at 0 nothing.
TEST_F(KisteTauschWindowTest, SelectionTraceLines) {
    QStringList lines;
    SetLogHook([&lines](const QString& line, int, TColor) { lines << line; });
    const int saved = LogLevel;
    TfrmKisteTausch w(nullptr, &conn);
    LogLevel = 1;
    ASSERT_TRUE(w.SelectFach(FachFromValues(4, QString(), QStringLiteral("A3"), 2, kNull, kNull)));
    ASSERT_TRUE(w.SelectKiste(5));
    LogLevel = 0;
    const qsizetype atLevel1 = lines.size();
    ASSERT_TRUE(w.SelectKiste(4));
    LogLevel = saved;
    SetLogHook({});
    auto has = [&lines](const QString& text) {
        return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
    };
    EXPECT_TRUE(has(QStringLiteral("KT: Box 4|A3 X:2"))) << lines.join('\n').toStdString();
    EXPECT_TRUE(has(QStringLiteral("KT: Data: 0 L: A3 X:2")));
    EXPECT_TRUE(has(QStringLiteral("KT: Box 5")));
    EXPECT_TRUE(has(QStringLiteral("KT: Data nil")));
    for (qsizetype i = atLevel1; i < lines.size(); ++i) EXPECT_FALSE(lines[i].contains(QStringLiteral("KT:")));
}

// The picture panel follows the part-list row: the part's pictures, then the package's.
TEST_F(KisteTauschWindowTest, PicturePanelFollowsThePartList) {
    conn.ExecSQL(QStringLiteral("INSERT INTO gehause (ID, Bezeichnung, Foto_ID) VALUES (3, 'TO-92', 71)"));
    conn.ExecSQL(QStringLiteral("UPDATE bauteil SET Foto_ID=70 WHERE ID=1"));
    conn.ExecSQL(QStringLiteral("UPDATE bauteilvariante SET Gehause_ID=3 WHERE ID=10"));
    TfrmKisteTausch w(nullptr, &conn);
    ASSERT_NE(w.PictureList, nullptr);
    EXPECT_EQ(w.PictureList->parent(), w.panImg);
    ASSERT_TRUE(w.qBauteil->Locate(QStringLiteral("VID"), 10));
    EXPECT_TRUE(w.PictureList->ReadOnly);
    EXPECT_EQ(w.PictureList->BauteilID, 1);
    EXPECT_EQ(w.PictureList->FotoID, 70);
    EXPECT_EQ(w.PictureList->FotoID2, 71);
    ASSERT_TRUE(w.qBauteil->Locate(QStringLiteral("BID"), 2));
    EXPECT_EQ(w.PictureList->BauteilID, 2);
    EXPECT_EQ(w.PictureList->FotoID2, 0);
}

TEST_F(KisteTauschWindowTest, CloseButtonEndsWithTheCancelResult) {
    TfrmKisteTausch w(nullptr, &conn);
    w.show();
    w.btnClose->click();
    EXPECT_EQ(w.result(), 2);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
