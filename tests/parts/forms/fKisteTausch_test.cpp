// The box and compartment window on the program's schema: its tree of boxes and
// compartments, the content of a node, the part list, and the opener's seam.
#include <QLineEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "../bauteil_fixture.h"
#include "database/connection.h"
#include "database/dataset.h"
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

}  // namespace
