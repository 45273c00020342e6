// Generic New/Save buttons, the refresh hook, the calendar button and the date double click.
#include "ui/pagebuttons_new.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

#include "database/connection.h"
#include "foundation/uErrMessages.h"
#include "testutil.h"

using namespace vorak;

namespace {

struct Node {
    QString text;
    qint64 id = 0;
    Node* parent = nullptr;
};

// The main window as the buttons see it: one dataset per sender, a small type tree.
class Host : public PageButtonsHost {
public:
    // The tests pass the dataset itself as the sender. A plain QObject fails the cast and gives
    // null, which stands for a button without a dataset.
    TDataSet* FindQuery(QObject* sender) override { return dynamic_cast<TDataSet*>(sender); }
    bool ReadOnlyMode() const override { return readOnly; }
    // Gives null both for no selection and for a selected top-level node, so the two cases look
    // alike to the caller and both lead to a new top-level entry.
    void* TypSelectedParentNode() override { return selected ? selected->parent : nullptr; }
    QVariant TypNodeData(void* node) override { return static_cast<Node*>(node)->id; }
    // Selects the new node and records it as being edited, so a test can read from "editing" what
    // the click created.
    void TypAddNodeAndEdit(void* parent, const QString& text, qint64 id) override {
        nodes.push_back(std::make_unique<Node>(Node{text, id, static_cast<Node*>(parent)}));
        selected = nodes.back().get();
        editing = selected;
    }
    void TypTreeCopyToBTyp() override { ++copies; }
    void qPPosDoOpen() override { ++ppos; }
    void qPGPosDoOpen() override { ++pgpos; }

    Node* add(const QString& text, qint64 id, Node* parent) {
        nodes.push_back(std::make_unique<Node>(Node{text, id, parent}));
        return nodes.back().get();
    }
    // Owns the nodes. Each sits in its own allocation, so the raw pointers in parent, selected,
    // top and second stay valid when the vector grows.
    std::vector<std::unique_ptr<Node>> nodes;
    Node* selected = nullptr;
    Node* editing = nullptr;
    bool readOnly = false;
    int copies = 0, ppos = 0, pgpos = 0;
};

// Runs the clicks against a real SQLite file with two seeded types and a matching node tree.
// Members are destroyed in reverse order, so the query goes before its connection, and the
// connection before the directory that holds the file.
class GenericButtons : public ::testing::Test {
protected:
    void SetUp() override {
        conn.SetProtocol("sqlite-3");
        conn.SetDatabase(dir.file("t.db"));
        conn.Connect();
        conn.ExecSQL("CREATE TABLE tree_typ (ID INTEGER PRIMARY KEY, ID_ID INTEGER, Bezeichnung VARCHAR(100))");
        conn.ExecSQL("INSERT INTO tree_typ VALUES (1, NULL, 'Widerstand'), (2, 1, 'SMD')");
        qTyp.SetName("qTyp");
        qTyp.SetConnection(&conn);
        qTyp.SQL().SetText("SELECT * FROM tree_typ\nORDER BY ID, ID_ID");
        qTyp.Open();
        top = host.add("Widerstand", 1, nullptr);
        second = host.add("SMD", 2, top);
    }
    // Reads the row with the highest ID through a second query, so the answer comes from the table
    // and not from what qTyp holds in memory. This relies on a new row getting a higher ID than
    // the rows already there.
    QVariant ParentOfNewRow() {
        TZQuery q;
        q.SetConnection(&conn);
        q.SQL().SetText("SELECT ID_ID FROM tree_typ WHERE ID = (SELECT MAX(ID) FROM tree_typ)");
        q.Open();
        return q.Fields(0)->AsVariant();
    }

    test::TempDir dir;
    TZConnection conn{"buttons"};
    TZQuery qTyp;
    Host host;
    Node* top = nullptr;
    Node* second = nullptr;
};

TEST_F(GenericButtons, NewTypeStandsBesideTheSelectedNode) {
    // selection is 0 for none, 1 for the top node and 2 for the node below it. parentNode 1 means
    // the new node must hang under top, 0 that it has no parent.
    struct { int selection; bool parentIsNull; int parentNode; } cases[] = {
        {0, true, 0},   // nothing selected: top level
        {2, false, 1},  // second-level node: under its parent, with the parent's ID
        {1, true, 0},   // top-level node: top level again
    };
    for (const auto& c : cases) {
        host.selected = c.selection == 0 ? nullptr : (c.selection == 1 ? top : second);
        // Both fields are set to the opposite of what the click must leave behind, so a value from
        // the previous round cannot satisfy the checks below.
        host.TypNewPending = false;
        host.TypOldText = "old";
        const int copies = host.copies;
        spNewClick(host, &qTyp);
        EXPECT_EQ(qTyp.State(), TDataSetState::Browse);
        const QVariant parent = ParentOfNewRow();
        EXPECT_EQ(parent.isNull(), c.parentIsNull) << c.selection;
        if (!c.parentIsNull) {
            EXPECT_EQ(parent.toLongLong(), 1);
        }
        ASSERT_NE(host.editing, nullptr);
        EXPECT_EQ(host.editing->text, "<Neuer Eintrag>");
        // The tree node must carry the key of the stored row, so the row has to be posted and
        // current before the node is made. Seeded rows use 1 and 2, hence the check for more than
        // 2.
        EXPECT_EQ(host.editing->id, qTyp.FieldByName("ID")->AsLargeInt());
        EXPECT_GT(host.editing->id, 2);
        EXPECT_EQ(host.editing->parent, c.parentNode == 1 ? top : nullptr);
        EXPECT_TRUE(host.TypNewPending);
        EXPECT_TRUE(host.TypOldText.isEmpty());
        EXPECT_EQ(host.copies, copies + 1);
    }
}

// The key field is read-only, yet the new-record handler has to fill it during the append. The
// click lifts the lock for that moment and puts it back before it returns, while the row is still
// being inserted.
TEST_F(GenericButtons, NewOnVariantsLiftsThePartKeyOnlyForTheAppend) {
    TMemDataset qBVari;
    qBVari.SetName("qBVari");
    qBVari.AddField("ID", TFieldKind::Integer);
    qBVari.AddField("Bauteil_ID", TFieldKind::Integer);
    qBVari.Open();
    qBVari.FieldByName("Bauteil_ID")->SetReadOnly(true);
    bool writableDuringAppend = false;
    qBVari.OnNewRecord = [&](TDataSet& ds) {
        writableDuringAppend = !ds.FieldByName("Bauteil_ID")->ReadOnly();
        ds.FieldByName("Bauteil_ID")->SetAsInteger(7);
    };
    spNewClick(host, &qBVari);
    // Unlike the type tree, where the click posts at once, the new row here stays open until the
    // save click posts it.
    EXPECT_EQ(qBVari.State(), TDataSetState::Insert);
    EXPECT_TRUE(writableDuringAppend);
    EXPECT_TRUE(qBVari.FieldByName("Bauteil_ID")->ReadOnly());
    EXPECT_EQ(qBVari.FieldByName("Bauteil_ID")->AsInteger(), 7);
    spSaveClick(host, &qBVari);
    EXPECT_EQ(qBVari.State(), TDataSetState::Browse);
    EXPECT_EQ(qBVari.RecordCount(), 1);

    // a sender without dataset does nothing
    QObject nothing;
    spNewClick(host, &nothing);
    spSaveClick(host, &nothing);
}

// With the window writable, the stock dataset must accept the new row and must not be left
// read-only by the click.
TEST_F(GenericButtons, NewOnStockRowsFollowsTheReadOnlyMode) {
    TMemDataset qBKiste;
    qBKiste.SetName("qBKiste");
    qBKiste.AddField("ID", TFieldKind::Integer);
    qBKiste.Open();
    host.readOnly = false;
    spNewClick(host, &qBKiste);
    EXPECT_EQ(qBKiste.State(), TDataSetState::Insert);
    EXPECT_FALSE(qBKiste.ReadOnly());
    qBKiste.Cancel();
}

// For the position dataset the hook stops the refresh and queues a reopen through the host. Other
// datasets get their pending edit posted, and then the refresh goes ahead.
TEST_F(GenericButtons, PositionRefreshIsQueuedAsReopen) {
    TZQuery qPPos;
    qPPos.SetName("qPPos");
    qPPos.SetConnection(&conn);
    qPPos.SQL().SetText("SELECT * FROM tree_typ ORDER BY ID");
    qPPos.BeforeRefresh = [&](TDataSet& ds) { qryBeforeRefresh(host, ds); };
    qPPos.Open();
    // Written past the open query, which still holds the two seeded rows. A refresh in place would
    // show three.
    conn.ExecSQL("INSERT INTO tree_typ VALUES (10, NULL, 'Kondensator')");
    // The hook stops the refresh by an exception. The catch lets the test go on whether Refresh
    // passes it on or swallows it.
    try {
        qPPos.Refresh();
    } catch (const SilentAbort&) {
    }
    EXPECT_EQ(qPPos.RecordCount(), 2);  // not refreshed in place
    EXPECT_EQ(host.ppos, 0);            // the reopen waits for the event loop
    QCoreApplication::processEvents();
    EXPECT_EQ(host.ppos, 1);
    EXPECT_EQ(host.pgpos, 0);

    // any other dataset posts its edit and refreshes
    qTyp.BeforeRefresh = [&](TDataSet& ds) { qryBeforeRefresh(host, ds); };
    // The refresh starts with an edit still open. The hook has to post it first, and the reread
    // then finds the two seeded rows plus row 10, three in all.
    qTyp.Edit();
    qTyp.FieldByName("Bezeichnung")->SetAsString("Widerstände");
    qTyp.Refresh();
    EXPECT_EQ(qTyp.State(), TDataSetState::Browse);
    EXPECT_EQ(qTyp.RecordCount(), 3);
}

TEST(GenericButtonsDates, DoubleClickFillsOnlyAnEmptyWritableDate) {
    // Pins today to 14 March 2026, the date that the first case expects to be filled in.
    test::FakeClock clock(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    TMemDataset ds;
    ds.AddField("Termin", TFieldKind::DateTime);
    ds.Open();
    TField* f = ds.FieldByName("Termin");
    dbedDatumDblClick(f, true);  // no record: nothing
    EXPECT_EQ(ds.State(), TDataSetState::Browse);
    // Makes one row with an empty date, which the cases below reuse.
    ds.Append();
    ds.Post();

    // The first row alone allows a fill. Each of the others changes one condition: a date is
    // already there, the dataset is read-only, the field is read-only, or the control is not
    // data-aware. An invalid QDate stands for an empty field.
    struct { QDate stored; bool readOnlyDs; bool readOnlyField; bool dataAware; QDate expected; } cases[] = {
        {QDate(), false, false, true, QDate(2026, 3, 14)},
        {QDate(2020, 1, 1), false, false, true, QDate(2020, 1, 1)},
        {QDate(), true, false, true, QDate()},
        {QDate(), false, true, true, QDate()},
        {QDate(), false, false, false, QDate()},
    };
    for (const auto& c : cases) {
        ds.Edit();
        // The starting value is written and posted before the locks of the case are set, because
        // afterwards the row could not be edited.
        if (c.stored.isValid()) f->SetAsDateTime(c.stored.startOfDay());
        else f->Clear();
        ds.Post();
        ds.SetReadOnly(c.readOnlyDs);
        f->SetReadOnly(c.readOnlyField);
        dbedDatumDblClick(f, c.dataAware);
        EXPECT_EQ(f->AsDate(), c.expected) << c.stored.toString().toStdString();
        // The locks come off before the post, so that an edit opened by the double click can be
        // closed and the next case can start from Browse.
        ds.SetReadOnly(false);
        f->SetReadOnly(false);
        if (ds.State() != TDataSetState::Browse) ds.Post();
    }
}

TEST(GenericButtonsDates, CalendarStartsAtTheFieldDateAndStoresTheChoice) {
    test::FakeClock clock(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    TMemDataset ds;
    ds.AddField("Termin", TFieldKind::DateTime);
    ds.Open();
    QDate shown;
    std::optional<QDate> answer;
    // Stands in for the dialog. It holds shown and answer by reference, so setting answer later
    // changes what the next click gets back, and nullopt plays a cancelled dialog.
    SetCalendarPicker([&](const QDate& initial) {
        shown = initial;
        return answer;
    });
    // shown is still invalid afterwards, which proves that the picker was not called without a
    // record.
    CalendarClick(ds.FieldByName("Termin"));  // empty list: no dialog
    EXPECT_FALSE(shown.isValid());
    ds.Append();
    ds.Post();
    answer = std::nullopt;
    CalendarClick(ds.FieldByName("Termin"));
    // An empty field opens the calendar at today's date from the fake clock. Cancelling must not
    // even start an edit, so the dataset stays in Browse.
    EXPECT_EQ(shown, QDate(2026, 3, 14));
    EXPECT_EQ(ds.State(), TDataSetState::Browse);
    answer = QDate(2026, 5, 1);
    CalendarClick(ds.FieldByName("Termin"));
    EXPECT_EQ(ds.FieldByName("Termin")->AsDate(), QDate(2026, 5, 1));
    ds.Post();
    answer = std::nullopt;
    CalendarClick(ds.FieldByName("Termin"));
    // With a date stored, the calendar opens there and no longer at today.
    EXPECT_EQ(shown, QDate(2026, 5, 1));
    // The picker is shared beyond this test and refers to local variables, so it has to be taken
    // out before they go out of scope.
    SetCalendarPicker({});
}

}  // namespace
