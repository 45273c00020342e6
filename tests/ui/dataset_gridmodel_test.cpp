// Grid model over a data source: structure under the model tester, texts, edits, current
// row in step with the selection.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include "database/dataset.h"
#include "ui/datasource.h"
#include "ui/gridmodel.h"
#include "testutil.h"

using namespace vorak;

namespace {

// Four records with ID 1 to 4, Name n1 to n4 and Menge 10 to 40, shown through a data source by
// the model. The member order matters: destruction runs backwards, so the tester goes before the
// model it watches, and the dataset goes last.
struct Grid {
    TMemDataset m;
    TDataSource ds;
    TDBGridModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    Grid() {
        m.AddField("ID", TFieldKind::Integer);
        m.AddField("Name", TFieldKind::String, 20);
        m.AddField("Menge", TFieldKind::Integer);
        m.Open();
        for (int i = 1; i <= 4; ++i) {
            m.Append();
            m.FieldByName("ID")->SetAsInteger(i);
            m.FieldByName("Name")->SetAsString(QStringLiteral("n%1").arg(i));
            m.FieldByName("Menge")->SetAsInteger(10 * i);
            m.Post();
        }
        // The appends leave the cursor on the fourth record; the tests expect to start on the
        // first.
        m.First();
        ds.SetDataSet(&m);
        model.SetDataSource(&ds);
        // In fatal mode the tester ends the run at the first inconsistent signal or index, so each
        // test using this struct also checks the model's structure without further assertions.
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    QString cell(int r, int c) { return model.data(model.index(r, c)).toString(); }
};

}  // namespace

TEST(GridModel, StructureFollowsDatasetOperations) {
    Grid g;
    EXPECT_EQ(g.model.rowCount(), 4);
    EXPECT_EQ(g.model.columnCount(), 3);
    g.m.Next();
    // Insert puts the new record before the current one, so it appears as row 1 with an empty
    // name.
    g.m.Insert();
    EXPECT_EQ(g.model.rowCount(), 5);
    EXPECT_EQ(g.cell(1, 1), "");
    g.m.Cancel();
    EXPECT_EQ(g.model.rowCount(), 4);
    g.m.Append();
    g.m.FieldByName("ID")->SetAsInteger(5);
    g.m.FieldByName("Name")->SetAsString("neu");
    EXPECT_EQ(g.cell(4, 1), "neu") << "the edit buffer shows while inserting";
    g.m.Post();
    EXPECT_EQ(g.model.rowCount(), 5);
    g.m.First();
    // ID 1 goes, so ID 2 moves up to row 0.
    g.m.Delete();
    EXPECT_EQ(g.model.rowCount(), 4);
    EXPECT_EQ(g.cell(0, 0), "2");
    // Sort type 1 is descending: of the IDs 2 to 5, 5 comes first.
    g.m.SetSortType(1);
    g.m.SetSortedFields("ID");
    EXPECT_EQ(g.cell(0, 0), "5");
    g.m.SetFilter(TFilterExpr::Compare("ID", TFilterExpr::Op::Le, 3));
    g.m.SetFiltered(true);
    EXPECT_EQ(g.model.rowCount(), 2);
    // The filter is removed and an append is begun and cancelled while the controls are disabled.
    // The model has to agree with the dataset again once they are enabled.
    g.m.DisableControls();
    g.m.SetFiltered(false);
    g.m.Append();
    g.m.Cancel();
    g.m.EnableControls();
    EXPECT_EQ(g.model.rowCount(), 4);
    // Closing empties the model but not the memory dataset, so the four records are back after
    // Open.
    g.m.Close();
    EXPECT_EQ(g.model.rowCount(), 0);
    g.m.Open();
    EXPECT_EQ(g.model.rowCount(), 4);
}

TEST(GridModel, ColumnsTextsAndAlignment) {
    Grid g;
    // Model columns follow the visible fields in field order. With ID hidden and Menge moved to
    // the front, column 0 is Menge and column 1 is Name.
    g.m.FieldByName("ID")->SetVisible(false);
    g.m.FieldByName("Menge")->SetIndex(0);
    g.m.FieldByName("Menge")->SetDisplayLabel("Anzahl");
    // Only the display text is changed, so an editor asking with display false would still get n3
    // rather than N3.
    g.m.FieldByName("Name")->OnGetText = [](TField& f, QString& text, bool display) {
        if (display) text = f.AsString().toUpper();
    };
    ASSERT_EQ(g.model.columnCount(), 2);
    EXPECT_EQ(g.model.headerData(0, Qt::Horizontal).toString(), "Anzahl");
    EXPECT_EQ(g.model.headerData(1, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(g.cell(2, 1), "N3");
    EXPECT_EQ(g.cell(2, 0), "30");
    // The mask drops the vertical flags, so only the horizontal side is compared: numbers right,
    // text left.
    EXPECT_EQ(g.model.data(g.model.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(g.model.data(g.model.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    // The field is 20 characters wide: 20 times 7 pixels plus 8 extra makes 148.
    EXPECT_EQ(g.model.DisplayWidthPx(1, 7), 20 * 7 + 8);
}

TEST(GridModel, EditsGoThroughSetTextAndPostOnRowChange) {
    Grid g;
    QStringList seen;
    // The handler notes the raw text and stores it trimmed, which shows that the model hands over
    // what was typed instead of setting the value itself.
    g.m.FieldByName("Name")->OnSetText = [&](TField& f, const QString& text) {
        seen << text;
        f.SetAsString(text.trimmed());
    };
    QSignalSpy changed(&g.model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(g.model.flags(g.model.index(2, 1)) & Qt::ItemIsEditable);
    // Editing a cell first moves the dataset to that row. Rows count from 0 and RecNo from 1, so
    // row 2 is record 3.
    EXPECT_TRUE(g.model.setData(g.model.index(2, 1), "  neu "));
    EXPECT_EQ(seen, QStringList{"  neu "});
    EXPECT_EQ(g.m.State(), TDataSetState::Edit);
    EXPECT_EQ(g.m.RecNo(), 3);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_FALSE(g.model.setData(g.model.index(2, 2), "abc")) << "bad number refused, nothing thrown";
    EXPECT_TRUE(g.model.setData(g.model.index(0, 2), "7"));  // moving to another row posts the first
    EXPECT_EQ(g.cell(2, 1), "neu");
    EXPECT_EQ(g.m.RecNo(), 1);
    g.m.Post();
    EXPECT_EQ(g.cell(0, 2), "7");
    // After Post the dataset is only browsing, and without AutoEdit the grid may not start an
    // edit, so both the flag and setData refuse.
    g.ds.SetAutoEdit(false);
    EXPECT_FALSE(g.model.flags(g.model.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(g.model.setData(g.model.index(0, 1), "x"));
    // AutoEdit is switched on again below, so that the read-only field alone accounts for the
    // refusal.
    g.m.FieldByName("Name")->SetReadOnly(true);
    g.ds.SetAutoEdit(true);
    EXPECT_FALSE(g.model.flags(g.model.index(0, 1)) & Qt::ItemIsEditable);
}

TEST(GridModel, SelectionAndCurrentRowInStep) {
    Grid g;
    QItemSelectionModel sel(&g.model);
    g.model.AttachSelectionModel(&sel);
    // Attaching already takes over the dataset's current record, before any move.
    EXPECT_EQ(sel.currentIndex().row(), 0);
    g.m.Last();
    EXPECT_EQ(sel.currentIndex().row(), 3);
    EXPECT_TRUE(sel.isRowSelected(3, {}));
    // The opposite direction: choosing row 1 in the selection moves the dataset to record 2.
    sel.setCurrentIndex(g.model.index(1, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(g.m.RecNo(), 2);
    // a handler refusing the scroll puts the selection back
    g.m.BeforeScroll = [](TDataSet&) { throw SilentAbort(); };
    // The selection model has already moved to row 3 when the dataset refuses, so the model must
    // set it back to row 1. The abort must not escape from this call either, or the test would
    // fail.
    sel.setCurrentIndex(g.model.index(3, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(g.m.RecNo(), 2);
    EXPECT_EQ(sel.currentIndex().row(), 1);
    g.m.BeforeScroll = {};
    QSignalSpy centre(&g.model, &TDBGridModel::centreRowRequested);
    g.m.RequestCentreRow();
    ASSERT_EQ(centre.size(), 1);
    // The signal carries the row counted from 0, so record 2 arrives as 1.
    EXPECT_EQ(centre.at(0).at(0).toInt(), 1);
}

TEST(GridModel, DeletingTheCurrentRowKeepsTheRowThatFollows) {
    Grid g;
    QItemSelectionModel sel(&g.model);
    g.model.AttachSelectionModel(&sel);
    // the view moves its current index off the removed row; the dataset keeps its own choice
    g.m.SetRecNo(2);
    // ID 2 in row 1 is deleted and ID 3 slides into its place, so the current row number stays the
    // same while the record changes.
    g.m.Delete();
    EXPECT_EQ(g.m.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(sel.currentIndex().row(), 1);
    g.m.Last();
    // Of the IDs 1, 3 and 4 the last is deleted. No record follows it, so the one before becomes
    // current.
    g.m.Delete();
    EXPECT_EQ(g.m.FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(sel.currentIndex().row(), 1);
}

TEST(DataSource, EventsAndEnabled) {
    TMemDataset m;
    m.AddField("ID", TFieldKind::Integer);
    m.Open();
    TDataSource ds;
    int data = 0, state = 0;
    std::vector<TField*> fields;
    // The field is set when a single value changed and null when the record as a whole did, as
    // after Post.
    ds.OnDataChange = [&](TDataSource&, TField* f) {
        ++data;
        fields.push_back(f);
    };
    ds.OnStateChange = [&](TDataSource&) { ++state; };
    ds.SetDataSet(&m);
    // Connecting may raise events of its own; the counts start from here.
    data = state = 0;
    fields.clear();
    m.Append();
    EXPECT_EQ(state, 1);
    m.FieldByName("ID")->SetAsInteger(1);
    EXPECT_EQ(fields.back(), m.FieldByName("ID"));
    m.Post();
    EXPECT_EQ(state, 2);
    EXPECT_EQ(fields.back(), nullptr);
    // A disabled source passes on no events and reports Inactive, although the dataset itself
    // stays open and can be edited.
    ds.SetEnabled(false);
    data = state = 0;
    m.Edit();
    m.Cancel();
    EXPECT_EQ(data + state, 0);
    EXPECT_EQ(ds.State(), TDataSetState::Inactive);
    ds.SetEnabled(true);
    // Enabling raises one data change, so that controls can catch up with what they missed.
    EXPECT_EQ(data, 1);
    EXPECT_TRUE(ds.Edit());
    EXPECT_EQ(m.State(), TDataSetState::Edit);
}

TEST(GridModel, ListReadOnDemandGrowsAsTheViewFetches) {
    // Declared before the connection, so the directory is removed only after the connection to the
    // file in it is gone.
    test::TempDir dir;
    TZConnection c(QStringLiteral("gridmodel_ondemand"));
    c.SetProtocol(QStringLiteral("sqlite-3"));
    c.SetDatabase(dir.file(QStringLiteral("g.db")));
    c.Connect();
    c.ExecSQL(QStringLiteral("CREATE TABLE t (ID INTEGER PRIMARY KEY, Name VARCHAR(10))"));
    // One recursive statement fills the table with 1000 rows, n1 to n1000.
    c.ExecSQL(QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000) "
                             "INSERT INTO t SELECT x, 'n' || x FROM n"));
    TZReadOnlyQuery q;
    q.SetConnection(&c);
    q.SQL().SetText(QStringLiteral("SELECT ID, Name FROM t ORDER BY ID"));
    // Set before Open, so that opening reads only the first part of the rows; the bounds below
    // make sure that something is left to fetch.
    q.SetFetchOnDemand(true);
    q.Open();
    TDataSource ds;
    ds.SetDataSet(&q);
    TDBGridModel model;
    model.SetDataSource(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int first = model.rowCount();
    ASSERT_GT(first, 0);
    ASSERT_LT(first, 1000);
    // The spy starts after the first rows are there, so it counts only insertions caused by
    // fetching.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    while (model.canFetchMore({})) model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_GT(inserted.count(), 0) << "rows read on demand are inserted, not a reset";
    EXPECT_EQ(model.data(model.index(999, 1)).toString(), "n1000");

    // moving the cursor past the rows read reaches the grid too
    q.Close();
    // Reopening brings back a partly read list. With all 1000 rows still loaded the move below
    // would prove nothing.
    q.Open();
    ASSERT_LT(model.rowCount(), 1000);
    // From record 1 the move ends on 601, which forces at least 601 rows to be read, and the model
    // must show them without being asked to fetch.
    q.MoveBy(600);
    EXPECT_EQ(q.RecNo(), 601);
    EXPECT_GT(model.rowCount(), 600);
    EXPECT_EQ(model.data(model.index(600, 0)).toString(), "601");
}
