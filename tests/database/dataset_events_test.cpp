// Event order of the dataset state machine, silent abort, failing writes.
#include <gtest/gtest.h>

#include "dataset_testutil.h"
#include "database/columnstore.h"
#include "database/dataset.h"
#include "foundation/uErrMessages.h"

using namespace vorak;

namespace {

// Collects the names of the fired events in order. The handlers hold a pointer to this object, so
// it must not be copied or moved to another place once attached.
struct Recorder {
    std::vector<std::string> events;
    void attach(TDataSet& ds) {
        // rec builds one handler per name. Keeping the bare pointer is enough, because the names
        // are string literals and live as long as the program.
        auto rec = [this](const char* n) { return [this, n](TDataSet&) { events.emplace_back(n); }; };
        ds.BeforeOpen = rec("BeforeOpen");
        ds.AfterOpen = rec("AfterOpen");
        ds.BeforeClose = rec("BeforeClose");
        ds.AfterClose = rec("AfterClose");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.OnNewRecord = rec("OnNewRecord");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
    }
};

// Leaves three posted rows, ID 1 to 3 with the names n1 to n3, and the cursor on the first. The
// tests rely on that position when they edit, delete or scroll.
void fill(TMemDataset& m) {
    m.AddField(QStringLiteral("ID"), TFieldKind::Integer);
    m.AddField(QStringLiteral("Name"), TFieldKind::String, 20);
    m.Open();
    for (int i = 1; i <= 3; ++i) {
        m.Append();
        m.FieldByName(QStringLiteral("ID"))->SetAsInteger(i);
        m.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("n%1").arg(i));
        m.Post();
    }
    m.First();
}

// The expected list is compared as a whole, so an extra event fails a case just as a missing or
// misplaced one does.
struct EventCase {
    const char* name;
    std::function<void(TDataSet&)> action;
    std::vector<std::string> expected;
};

}  // namespace

TEST(DatasetEvents, OrderPerOperation) {
    // The lists fix some rules that are easy to break. Opening and deleting end with AfterScroll
    // but have no BeforeScroll. An insert sends BeforeInsert first, then BeforeScroll, and fills
    // defaults in OnNewRecord before AfterInsert. Leaving a row in edit state posts it if a field
    // was changed and cancels it if not, and this is finished before the events of the move or the
    // append begin.
    const std::vector<EventCase> cases = {
        {"close", [](TDataSet& d) { d.Close(); }, {"BeforeClose", "AfterClose"}},
        {"open", [](TDataSet& d) { d.Close(); d.Open(); }, {"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen", "AfterScroll"}},
        {"scroll", [](TDataSet& d) { d.Next(); }, {"BeforeScroll", "AfterScroll"}},
        {"edit+post",
         [](TDataSet& d) { d.Edit(); d.FieldByName("Name")->SetAsString("x"); d.Post(); },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost"}},
        {"insert+post",
         [](TDataSet& d) { d.Insert(); d.FieldByName("ID")->SetAsInteger(9); d.Post(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforePost", "AfterPost"}},
        {"insert+cancel",
         [](TDataSet& d) { d.Insert(); d.Cancel(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll", "BeforeCancel", "AfterCancel"}},
        {"delete", [](TDataSet& d) { d.Delete(); }, {"BeforeDelete", "AfterDelete", "AfterScroll"}},
        {"scroll while editing, modified",
         [](TDataSet& d) { d.Edit(); d.FieldByName("Name")->SetAsString("y"); d.Next(); },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"scroll while editing, unmodified",
         [](TDataSet& d) { d.Edit(); d.Next(); },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
        {"append while editing posts first",
         [](TDataSet& d) { d.Edit(); d.FieldByName("Name")->SetAsString("z"); d.Append(); },
         {"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert",
          "AfterScroll"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemDataset m;
        // Filling comes before attaching, so the events of the setup do not enter the record. A
        // new dataset per case keeps the changes of one action out of the next.
        fill(m);
        Recorder r;
        r.attach(m);
        c.action(m);
        EXPECT_EQ(r.events, c.expected);
    }
}

TEST(DatasetEvents, EditPostKeepsValuesAndState) {
    TMemDataset m;
    fill(m);
    m.Next();
    m.Edit();
    m.FieldByName("Name")->SetAsString(QStringLiteral("Größe"));
    // During an edit the field still gives access to the value from before it, here n2, the second
    // row's name.
    EXPECT_EQ(m.FieldByName("Name")->OldValue().toString(), QStringLiteral("n2"));
    EXPECT_TRUE(m.Modified());
    m.Post();
    EXPECT_EQ(m.State(), TDataSetState::Browse);
    EXPECT_EQ(dstest::column(m, "Name"), (QStringList{"n1", "Größe", "n3"}));
    // a new row inserted before the current one, cancelled, leaves the rows as they were
    m.First();
    m.Insert();
    // The pending row is not yet a record, so RecordCount stays at 3, while the view already shows
    // it as a fourth row. Cancel must take it out again and return to record 1.
    EXPECT_EQ(m.RecordCount(), 3);
    EXPECT_EQ(m.ViewRowCount(), 4);
    m.Cancel();
    EXPECT_EQ(m.RecNo(), 1);
    EXPECT_EQ(dstest::column(m, "ID"), (QStringList{"1", "2", "3"}));
}

TEST(DatasetEvents, ReadOnlyDatasetRefusesEdits) {
    TMemDataset m;
    fill(m);
    // Set after fill, since fill itself appends rows and would be refused.
    m.SetReadOnly(true);
    EXPECT_THROW(m.Edit(), EDatabaseError);
    EXPECT_THROW(m.Append(), EDatabaseError);
    EXPECT_THROW(m.Delete(), EDatabaseError);
    EXPECT_EQ(m.State(), TDataSetState::Browse);
    EXPECT_EQ(m.RecordCount(), 3);
}

TEST(DatasetEvents, WritingNeedsEditState) {
    TMemDataset m;
    fill(m);
    // Three separate refusals follow. Here the dataset is still in Browse state; next the field
    // itself is read-only although the dataset is being edited; last, a text that is no number is
    // offered to an integer field, which must keep its value 1.
    EXPECT_THROW(m.FieldByName("Name")->SetAsString("x"), EDatabaseError);
    m.FieldByName("Name")->SetReadOnly(true);
    m.Edit();
    EXPECT_THROW(m.FieldByName("Name")->SetAsString("x"), EDatabaseError);
    EXPECT_THROW(m.FieldByName("ID")->SetAsString("zwölf"), EDatabaseError);
    EXPECT_EQ(m.FieldByName("ID")->AsInteger(), 1);
}

// ---------------------------------------------------------------- on SQLite

namespace {

// An open query on a two-row table, plus a journal table for what handlers write. db is declared
// before q, so the query is destroyed while its connection still exists.
struct SqliteTable {
    std::unique_ptr<dstest::Db> db = dstest::sqliteDb();
    TZQuery q;
    SqliteTable() {
        // The constraints supply the failing writes: UNIQUE on Name for a duplicate, NOT NULL for
        // a cleared field. The two rows get the keys 1 and 2.
        db->conn->ExecSQL("CREATE TABLE teil (ID INTEGER PRIMARY KEY AUTOINCREMENT, Name VARCHAR(20) NOT NULL UNIQUE, Menge INTEGER)");
        db->conn->ExecSQL("CREATE TABLE journal (ID INTEGER PRIMARY KEY AUTOINCREMENT, Text VARCHAR(50))");
        db->conn->ExecSQL("INSERT INTO teil (Name, Menge) VALUES ('a', 1), ('b', 2)");
        q.SetConnection(db->conn.get());
        q.SQL().SetText("SELECT * FROM teil ORDER BY ID");
        q.Open();
    }
    // Asks the database through a query of its own, so the result shows what was stored and not
    // what q holds in its buffer. It shares the connection and therefore also sees rows that are
    // not yet committed there.
    int count(const QString& table) {
        TZReadOnlyQuery c;
        c.SetConnection(db->conn.get());
        c.SQL().SetText("SELECT COUNT(*) AS n FROM " + table);
        c.Open();
        return c.FieldByName("n")->AsInteger();
    }
};

// The test runs prepare, then arm, then act, which differs from the order of the members. The
// aborting handler is thus in place for the action and not for the setup.
struct AbortCase {
    const char* name;
    std::function<void(SqliteTable&)> arm;     // sets the aborting handler
    std::function<void(SqliteTable&)> prepare; // brings the dataset into the state
    std::function<void(SqliteTable&)> act;
    TDataSetState stateAfter;
};

}  // namespace

TEST(DatasetEvents, SilentAbortKeepsStateAndSendsNothing) {
    const std::vector<AbortCase> cases = {
        {"BeforePost", [](SqliteTable& t) { t.q.BeforePost = [](TDataSet&) { throw SilentAbort(); }; },
         [](SqliteTable& t) { t.q.Edit(); t.q.FieldByName("Menge")->SetAsInteger(42); },
         [](SqliteTable& t) { t.q.Post(); }, TDataSetState::Edit},
        {"BeforeDelete", [](SqliteTable& t) { t.q.BeforeDelete = [](TDataSet&) { throw SilentAbort(); }; },
         [](SqliteTable&) {}, [](SqliteTable& t) { t.q.Delete(); }, TDataSetState::Browse},
        {"BeforeCancel", [](SqliteTable& t) { t.q.BeforeCancel = [](TDataSet&) { throw SilentAbort(); }; },
         [](SqliteTable& t) { t.q.Edit(); t.q.FieldByName("Menge")->SetAsInteger(42); },
         [](SqliteTable& t) { t.q.Cancel(); }, TDataSetState::Edit},
        {"BeforeInsert", [](SqliteTable& t) { t.q.BeforeInsert = [](TDataSet&) { throw SilentAbort(); }; },
         [](SqliteTable&) {}, [](SqliteTable& t) { t.q.Append(); }, TDataSetState::Browse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SqliteTable t;
        c.prepare(t);
        c.arm(t);
        // Recording begins after the setup, so the list must stay empty for the aborted action
        // alone.
        dstest::Statements st(*t.db->conn);
        // The abort is silent towards the user but not towards the caller: the exception passes
        // through the dataset method.
        EXPECT_THROW(c.act(t), SilentAbort);
        // front() on an empty vector would be undefined, but gtest evaluates the streamed part
        // just when the check fails, and then the list has an entry.
        EXPECT_TRUE(st.list.empty()) << st.list.front().toStdString();
        EXPECT_EQ(t.q.State(), c.stateAfter);
        EXPECT_EQ(t.q.RecordCount(), 2);
        if (c.stateAfter == TDataSetState::Edit) {
            // The value typed before the abort has to survive, so the user can go on editing
            // instead of starting over.
            EXPECT_EQ(t.q.FieldByName("Menge")->AsInteger(), 42);
        }
        EXPECT_FALSE(t.db->conn->InTransaction());
    }
}

TEST(DatasetEvents, ConstraintErrorKeepsBuffer) {
    SqliteTable t;
    t.q.Append();
    t.q.FieldByName("Name")->SetAsString("a");  // duplicate
    t.q.FieldByName("Menge")->SetAsInteger(5);
    EXPECT_THROW(t.q.Post(), EDatabaseError);
    // A refused insert leaves the row in Insert state with its values. Correcting the name is then
    // enough, and Post is called again without a new Append.
    EXPECT_EQ(t.q.State(), TDataSetState::Insert);
    EXPECT_EQ(t.q.FieldByName("Menge")->AsInteger(), 5);
    EXPECT_FALSE(t.db->conn->InTransaction());
    t.q.FieldByName("Name")->SetAsString("c");
    t.q.Post();
    EXPECT_EQ(t.count("teil"), 3);
    // The key that SQLite assigned must have been read back into the record. 1 and 2 are taken by
    // the first rows, so anything above 2 proves it.
    EXPECT_GT(t.q.FieldByName("ID")->AsInteger(), 2);
    // same for an edit: NOT NULL violated
    t.q.First();
    t.q.Edit();
    t.q.FieldByName("Name")->Clear();
    EXPECT_THROW(t.q.Post(), EDatabaseError);
    EXPECT_EQ(t.q.State(), TDataSetState::Edit);
    // The buffer keeps even the value that caused the refusal, here the NULL, instead of falling
    // back to the stored name.
    EXPECT_TRUE(t.q.FieldByName("Name")->IsNull());
}

TEST(DatasetEvents, HandlerWritesRollBackWithFailingDelete) {
    SqliteTable t;
    // The trigger blocks just the row named 'a', so the same test can show a failing and a working
    // delete.
    t.db->conn->ExecSQL("CREATE TRIGGER nodel BEFORE DELETE ON teil WHEN old.Name = 'a' BEGIN SELECT RAISE(ABORT, 'locked'); END");
    t.q.BeforeDelete = [&](TDataSet&) { t.db->conn->ExecSQL("INSERT INTO journal (Text) VALUES ('deleted')"); };
    EXPECT_THROW(t.q.Delete(), EDatabaseError);
    // RAISE(ABORT) undoes the DELETE statement but not earlier statements of the same transaction.
    // The journal row from the handler can be gone just because the dataset rolled the whole
    // transaction back.
    EXPECT_EQ(t.count("journal"), 0);
    EXPECT_EQ(t.count("teil"), 2);
    EXPECT_EQ(t.q.RecordCount(), 2);
    // The cursor must still stand on the refused row, which is what lets Next move to 'b' below.
    EXPECT_EQ(t.q.FieldByName("Name")->AsString(), "a");
    // the other row deletes, with the journal row kept
    t.q.Next();
    t.q.Delete();
    EXPECT_EQ(t.count("journal"), 1);
    EXPECT_EQ(t.count("teil"), 1);
    EXPECT_EQ(t.q.RecordCount(), 1);
}

TEST(DatasetEvents, HandlerWritesRollBackWithFailingPost) {
    SqliteTable t;
    t.q.BeforePost = [&](TDataSet&) { t.db->conn->ExecSQL("INSERT INTO journal (Text) VALUES ('posted')"); };
    t.q.Edit();
    t.q.FieldByName("Name")->SetAsString("b");  // unique violation
    EXPECT_THROW(t.q.Post(), EDatabaseError);
    EXPECT_EQ(t.count("journal"), 0);
    // inside a transaction of the caller, the post joins it
    t.db->conn->StartTransaction();
    // No new Edit is needed, because the failed Post left the dataset in Edit state.
    t.q.FieldByName("Name")->SetAsString("q");
    t.q.Post();
    // Post must not commit a transaction that it did not start. The caller's Rollback then removes
    // the handler's journal row along with the change to the record.
    EXPECT_TRUE(t.db->conn->InTransaction());
    t.db->conn->Rollback();
    EXPECT_EQ(t.count("journal"), 0);
}

TEST(DatasetEvents, HandlerWritingTheRecordRunsOutsideTheWriteTransaction) {
    SqliteTable t;
    // With this switch the handlers run before the dataset begins its transaction, whereas in the
    // two tests above their writes belong to it.
    t.q.SetHandlerWritesRecord(true);
    std::vector<bool> handlerInTransaction;
    // the handler stores the row itself in its own transaction and stops the post
    t.q.BeforePost = [&](TDataSet& ds) {
        handlerInTransaction.push_back(t.db->conn->InTransaction());
        // The guard can open a transaction of its own here because none is running; the flag
        // recorded just before confirms that.
        TransactionGuard tx(*t.db->conn);
        t.db->conn->ExecSQL("UPDATE teil SET Menge = :m WHERE ID = :id",
                            {{"m", ds.FieldByName("Menge")->AsInteger()}, {"id", ds.FieldByName("ID")->AsInteger()}});
        t.db->conn->ExecSQL("INSERT INTO journal (Text) VALUES ('booked')");
        tx.Commit();
        // The row is already stored by the UPDATE above, so the abort keeps the dataset from
        // writing it a second time.
        throw SilentAbort();
    };
    t.q.BeforeDelete = [&](TDataSet&) {
        handlerInTransaction.push_back(t.db->conn->InTransaction());
        t.db->conn->ExecSQL("INSERT INTO journal (Text) VALUES ('deleting')");
    };
    t.q.Edit();
    t.q.FieldByName("Menge")->SetAsInteger(42);
    EXPECT_THROW(t.q.Post(), SilentAbort);
    EXPECT_FALSE(t.db->conn->InTransaction());
    EXPECT_EQ(t.count("journal"), 1) << "the handler's own commit is kept";
    t.q.Cancel();
    // Cancel drops the edited buffer and Refresh reads the table again, so the 42 checked next
    // comes from the handler's UPDATE and not from the typed value.
    t.q.Refresh();
    EXPECT_EQ(t.q.FieldByName("Menge")->AsInteger(), 42);

    // a handler that lets the dataset write: the write still runs in a transaction
    t.q.BeforePost = [&](TDataSet&) { handlerInTransaction.push_back(t.db->conn->InTransaction()); };
    dstest::Statements st(*t.db->conn);
    t.q.Edit();
    t.q.FieldByName("Menge")->SetAsInteger(43);
    t.q.Post();
    // Exactly one pair: the dataset still wraps its own write in a transaction when the handler
    // does not abort.
    EXPECT_EQ(st.transactions, (std::vector<QString>{"BEGIN", "COMMIT"}));
    // a failing delete rolls back its own statement only; what the handler wrote stays
    t.db->conn->ExecSQL("CREATE TRIGGER nodel BEFORE DELETE ON teil BEGIN SELECT RAISE(ABORT, 'locked'); END");
    EXPECT_THROW(t.q.Delete(), EDatabaseError);
    // One row 'booked' from the first post and one row 'deleting' from this handler, which ran
    // outside the transaction and so was not rolled back with the failed delete.
    EXPECT_EQ(t.count("journal"), 2);
    EXPECT_EQ(t.count("teil"), 2);
    // Three handler calls, two posts and one delete, each with no transaction open at that moment.
    EXPECT_EQ(handlerInTransaction, (std::vector<bool>{false, false, false}));
}

namespace {

// Rows as a driver hands them to the store when the dataset opens.
class DriverRows : public TMemDataset {
public:
    std::vector<std::vector<QVariant>> rows;

protected:
    // The rows are not kept over a close; InternalOpen puts them into the store again, as a fetch
    // would.
    bool KeepsRowsOnClose() const override { return false; }
    void InternalOpen() override {
        // The base class opens first, and the rows are appended to the store after that. Values
        // are matched to fields by position, so a row must not hold more values than there are
        // fields.
        TMemDataset::InternalOpen();
        for (const auto& r : rows) {
            const int row = Store().AppendRow();
            for (int i = 0; i < int(r.size()); ++i) StorePut(ColumnOf(Fields(i)), row, r[i]);
        }
    }
};

}  // namespace

// A value the driver hands back as an invalid date, time or date-time is kept as NULL
// with a note in the log, never turned into a day number; valid values stay as they are.
TEST(DatasetStore, InvalidDatesFromTheDriverAreStoredAsNullAndLogged) {
    dstest::Log log;
    DriverRows d;
    d.AddField(QStringLiteral("D"), TFieldKind::Date);
    d.AddField(QStringLiteral("T"), TFieldKind::DateTime);
    d.AddField(QStringLiteral("Z"), TFieldKind::Time);
    const QDateTime valid(QDate(2026, 3, 14), QTime(10, 30));
    // QTime(25, 0) is invalid because of its hour, and a default-constructed date or time is
    // invalid as well. In the last row the date-time has a valid time but no date, which makes the
    // whole value invalid.
    d.rows = {{QVariant(QDate()), QVariant(QDateTime()), QVariant(QTime(25, 0))},
              {QVariant(QDate(2026, 3, 14)), QVariant(valid), QVariant(QTime(10, 30))},
              {QVariant(QDate(2026, 3, 14)), QVariant(QDateTime(QDate(), QTime(10, 0))), QVariant(QTime())}};
    d.Open();
    struct Row {
        bool dateNull, dateTimeNull, timeNull;
    } const expected[] = {{true, true, true}, {false, false, false}, {false, true, true}};
    int notes = 0;
    for (const auto& l : log.lines)
        if (l.text.startsWith(QStringLiteral("W: Invalid date value stored as NULL"))) ++notes;
    // One note per invalid value: three in the first row, none in the second, two in the third.
    EXPECT_EQ(notes, 5);
    d.First();
    for (const Row& r : expected) {
        // Stops the test if a row is missing, instead of reading fields past the end.
        ASSERT_FALSE(d.Eof());
        EXPECT_EQ(d.FieldByName(QStringLiteral("D"))->IsNull(), r.dateNull);
        EXPECT_EQ(d.FieldByName(QStringLiteral("T"))->IsNull(), r.dateTimeNull);
        EXPECT_EQ(d.FieldByName(QStringLiteral("Z"))->IsNull(), r.timeNull);
        d.Next();
    }
    d.First();
    d.Next();
    // The cursor is on the second row, whose valid values must come back unchanged, the date-time
    // including its time of 10:30.
    EXPECT_EQ(d.FieldByName(QStringLiteral("D"))->AsDate(), QDate(2026, 3, 14));
    EXPECT_EQ(d.FieldByName(QStringLiteral("T"))->AsDateTime(), valid);
}
