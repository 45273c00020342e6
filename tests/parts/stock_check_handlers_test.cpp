// The qBKiste handlers on the program's dataset layer: nil call, event call, failures.
#include <gtest/gtest.h>

#include "bewegung_fixture.h"
#include "database/dataset.h"
#include "foundation/uErrMessages.h"
#include "parts/bkiste_handlers.h"

using namespace vorak;
using vorak::test::BewegungIds;
using vorak::test::StockDb;

namespace {

// Two connections share one SQLite file: d fills and reads it directly, and conn belongs to the
// dataset under test. What d reads back has therefore really been committed and is not just held
// in the dataset.
class StockCheckPage : public ::testing::Test {
protected:
    void SetUp() override {
        d = StockDb::open("sqlite");
        test::fillBewegungFixture(*d);
        conn = std::make_unique<TZConnection>(QStringLiteral("bkiste_page_test"));
        conn->SetProtocol(QStringLiteral("sqlite-3"));
        conn->SetDatabase(d->db().databaseName());
        conn->Connect();
        q = std::make_unique<TZQuery>();
        q->SetName(QStringLiteral("qBKiste"));
        q->SetConnection(conn.get());
        q->SQL().SetText(qBKisteSQL().join('\n'));
        // The query is limited to one variant, so its parameter must be set before Open.
        q->ParamByName(QStringLiteral("BauteilVarianteID"))->SetAsInteger(BewegungIds::V);
        q->SetUpdateTable(QStringLiteral("bauteilkiste"));
        service = std::make_unique<StockService>(*conn);
        // The handlers get the page's current part and variant through these callbacks. addLagerNr
        // only records what it is given, so that a test can compare it.
        BKistePageContext ctx;
        ctx.qBVariID = [] { return BewegungIds::V; };
        ctx.qBauteilID = [] { return BewegungIds::P; };
        ctx.qBVariArt = [] { return 0; };
        ctx.addLagerNr = [this](const QString& l) { lagerNr << l; };
        handlers = std::make_unique<TBKisteHandlers>(*service, *q, ctx);
        // Installed before Open, so the handlers are already in place for the events of opening.
        handlers->install();
        q->Open();
    }
    void TearDown() override {
        // The query uses the connection and has to go before it is disconnected.
        q.reset();
        conn->Disconnect();
    }
    // Changes the row with stock 10 and leaves it unposted. The blanks around "A4" show that the
    // Lagernr is trimmed on saving. An ASSERT in here ends only this helper, not the calling test.
    void editRowA(double menge) {
        ASSERT_TRUE(q->Locate(QStringLiteral("ID"), BewegungIds::A));
        q->Edit();
        q->FieldByName(QStringLiteral("Menge"))->SetAsFloat(menge);
        q->FieldByName(QStringLiteral("Lagernr"))->SetAsString(QStringLiteral(" A4 "));
    }
    // Declared before the handlers and the service, so the clock and the scripted answers are
    // destroyed after them.
    test::FakeClock clock;
    test::ScriptedDialogs dialogs;
    std::unique_ptr<StockDb> d;
    std::unique_ptr<TZConnection> conn;
    std::unique_ptr<TZQuery> q;
    std::unique_ptr<StockService> service;
    std::unique_ptr<TBKisteHandlers> handlers;
    QStringList lagerNr;
};

// Called directly with nullptr, the handler saves the pending edit itself and returns normally
// with the dataset in Browse, still on the same row.
TEST_F(StockCheckPage, StockCheckNilCallCommitsPendingEdit) {
    editRowA(4);
    // The old quantity is remembered when editing begins; the booked difference is worked out from
    // it.
    EXPECT_EQ(handlers->BKisteMengeOld, 10);
    handlers->qBKisteBeforePost(nullptr);
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    EXPECT_EQ(q->FieldByName("ID")->AsLargeInt(), BewegungIds::A);
    EXPECT_EQ(q->FieldByName("Menge")->AsFloat(), 4);
    // Going from 10 to 4 takes out 6, which is added to MengeV. The journal gets the signed change
    // and the new stock: -6 and 4.
    EXPECT_EQ(q->FieldByName("MengeV")->AsFloat(), 6);
    EXPECT_TRUE(handlers->BVariRefreshPending);
    EXPECT_EQ(lagerNr, QStringList{"A4"});
    EXPECT_EQ(d->rows("SELECT Menge, MengeV, Lagernr FROM bauteilkiste WHERE ID=1"), QStringList{"4|6|A4"});
    EXPECT_EQ(d->rows("SELECT PMMenge, Menge FROM bauteilbewegung"), QStringList{"-6|4"});
}

TEST_F(StockCheckPage, StockCheckEventCallEndsSilentlyWithTheRowWritten) {
    editRowA(4);
    // Here the handler runs as the event of Post. It has already written the row, so it ends with
    // SilentAbort to keep the dataset from posting a second time. The exception is the normal
    // outcome and means success.
    EXPECT_THROW(q->Post(), SilentAbort);
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    EXPECT_EQ(q->FieldByName("Menge")->AsFloat(), 4);
    EXPECT_EQ(d->rows("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=1"), QStringList{"4|6"});
    EXPECT_EQ(d->rows("SELECT PMMenge, Menge FROM bauteilbewegung"), QStringList{"-6|4"});
}

TEST_F(StockCheckPage, StockCheckNewRowThroughTheDataset) {
    q->Append();
    // The new row gets its variant and a MengeV of 0 from the handlers, before anything is
    // entered.
    EXPECT_EQ(q->FieldByName("BauteilVariante_ID")->AsInteger(), BewegungIds::V);
    EXPECT_EQ(q->FieldByName("MengeV")->AsFloat(), 0);
    q->FieldByName("Menge")->SetAsFloat(5);
    q->FieldByName("Kiste_ID")->SetAsInteger(2);
    handlers->qBKisteBeforePost(nullptr);
    // The ID can only be read after saving, when the row has been written and the dataset stands
    // on it.
    const qint64 id = q->FieldByName("ID")->AsLargeInt();
    EXPECT_GT(id, BewegungIds::C);
    EXPECT_EQ(q->State(), TDataSetState::Browse);
    EXPECT_EQ(d->rows(QStringLiteral("SELECT Menge, MengeV, Kiste_ID FROM bauteilkiste WHERE ID=%1").arg(id)),
              QStringList{"5|0|2"});
    // An increase from nothing books +5 with stock 5 and leaves MengeV at 0. The journal entry
    // must point to the ID of the row just created.
    EXPECT_EQ(d->rows("SELECT PMMenge, Menge, BauteilKiste_ID FROM bauteilbewegung"),
              QStringList{QStringLiteral("5|5|%1").arg(id)});
}

TEST_F(StockCheckPage, StockCheckFailureKeepsTheEdit) {
    // Makes the journal insert fail inside the database, so the stock change has to be rolled back
    // with it.
    d->exec("CREATE TRIGGER t BEFORE INSERT ON bauteilbewegung BEGIN SELECT RAISE(ABORT, 'kein Journal'); END");
    editRowA(4);
    EXPECT_THROW(handlers->qBKisteBeforePost(nullptr), StockError);
    // The dataset stays in Edit with the entered 4, so the input is not lost, while the table
    // still holds 10 and 0.
    EXPECT_EQ(q->State(), TDataSetState::Edit);
    EXPECT_EQ(q->FieldByName("Menge")->AsFloat(), 4);
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(d->rows("SELECT Menge, MengeV FROM bauteilkiste WHERE ID=1"), QStringList{"10|0"});
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM bauteilbewegung").toInt(), 0);
}

// Both answers end in SilentAbort, so the exception does not tell them apart; only the table does.
// After "no" the row is still there. After "yes" the handler has deleted it itself and stops the
// dataset from deleting it again.
TEST_F(StockCheckPage, StockCheckDeleteAsksFirst) {
    ASSERT_TRUE(q->Locate(QStringLiteral("ID"), BewegungIds::B));
    dialogs.yesAnswer = false;
    EXPECT_THROW(q->Delete(), SilentAbort);
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM bauteilkiste WHERE ID=2").toInt(), 1);
    dialogs.yesAnswer = true;
    EXPECT_THROW(q->Delete(), SilentAbort);
    EXPECT_FALSE(conn->InTransaction());
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM bauteilkiste WHERE ID=2").toInt(), 0);
    // Deleting this row leaves no entry in the journal.
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM bauteilbewegung").toInt(), 0);
    EXPECT_FALSE(q->Locate(QStringLiteral("ID"), BewegungIds::B));
}

}  // namespace
